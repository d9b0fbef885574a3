/*
 * Supplies the choices for the list slots of blocks, as pairs of shown text and stored value, and
 * turns stored values back into text or file locations. Fixed lists are built in code; those that
 * depend on the game come from one process-wide record, which recordarPiezas fills from an Obra
 * and recordarCarpetaRecursos completes with a folder. opciones reads that record and textoDeValor
 * searches what opciones returns, so both show the game as last recorded, not later edits to it.
 */
#include "app/opciones.h"

#include "app/obra.h"

#include <QDir>
#include <QHash>
#include <QUrl>

namespace quimbal {

namespace {

// Lo que se recuerda de la última obra para armar las listas que dependen de ella.
struct Recordado {
    // Until a game is recorded this default holds, so ejes offers just the horizontal choice.
    TipoDeJuego tipo = TipoDeJuego::DeCostado;
    Opciones piezas;
    Opciones escenas;
    Opciones imagenes;
    Opciones sonidosPropios;
    Opciones musicaPropia;
    QHash<QString, QString> archivos;   // nombre del recurso → archivo
    QHash<QString, QString> fotos;      // lo mismo para las imágenes, que pueden llamarse igual
    QString carpeta;
};

// The record is built on the first call and handed out as a modifiable reference. Nothing locks
// it, so writers and readers must share one thread.
Recordado& recordado() {
    static Recordado r;
    return r;
}

// Each word serves as both label and stored value, so rewording one here also changes the value
// that saved blocks are matched against.
Opciones iguales(std::initializer_list<const char*> textos) {
    Opciones lista;
    for (const char* t : textos) lista << Opcion(QString::fromUtf8(t), QString::fromUtf8(t));
    return lista;
}

const Opciones& sonidosDeFabrica() {
    static const Opciones lista = [] {
        Opciones l = iguales({"moneda", "salto", "golpe", "ganar", "perder", "disparo"});
        // Label and value differ here because the value also becomes a file name:
        // archivoParaEscuchar turns "explosion" into qrc:/sonidos/explosion.wav, without the
        // accent.
        l << Opcion(QStringLiteral("explosión"), QStringLiteral("explosion"));
        l << iguales({"clic", "campana", "burbuja"});
        return l;
    }();
    return lista;
}

const Opciones& musicaDeFabrica() {
    static const Opciones lista = iguales({"alegre", "aventura", "misterio"});
    return lista;
}

// Any type other than Musica gets the sounds, so callers must pass just Sonido or Musica.
// propiosRecordados makes the same split, and the two must agree for opciones to join matching
// lists.
const Opciones& bibliotecaDe(TipoHueco tipo) {
    return tipo == TipoHueco::Musica ? musicaDeFabrica() : sonidosDeFabrica();
}

Opciones& propiosRecordados(TipoHueco tipo) {
    return tipo == TipoHueco::Musica ? recordado().musicaPropia : recordado().sonidosPropios;
}

const Opciones& teclas() {
    static const Opciones lista = [] {
        Opciones l = iguales({"espacio", "intro", "escape", "flecha arriba", "flecha abajo", "flecha izquierda",
                              "flecha derecha"});
        l << Opcion(QStringLiteral("clic izquierdo"), QStringLiteral("clic_izquierdo"));
        l << Opcion(QStringLiteral("clic derecho"), QStringLiteral("clic_derecho"));
        // Walks the 26 unaccented letters: 'a' gives the label "letra A" and the value "letra_a".
        // The digits below follow the same pattern, so 7 gives "número 7" and "numero_7".
        for (char letra = 'a'; letra <= 'z'; ++letra)
            l << Opcion(QStringLiteral("letra %1").arg(QChar(letra).toUpper()),
                        QStringLiteral("letra_%1").arg(QChar(letra)));
        for (int digito = 0; digito <= 9; ++digito)
            l << Opcion(QStringLiteral("número %1").arg(digito), QStringLiteral("numero_%1").arg(digito));
        return l;
    }();
    return lista;
}

const Opciones& colores() {
    static const Opciones lista{
        {QStringLiteral("verde"), QStringLiteral("#2F9E44")},
        {QStringLiteral("azul"), QStringLiteral("#1C7ED6")},
        {QStringLiteral("rojo"), QStringLiteral("#C62828")},
        {QStringLiteral("amarillo"), QStringLiteral("#F2C230")},
        {QStringLiteral("naranja"), QStringLiteral("#E8590C")},
        {QStringLiteral("violeta"), QStringLiteral("#7B2CBF")},
        {QStringLiteral("rosa"), QStringLiteral("#E64980")},
        {QStringLiteral("marrón"), QStringLiteral("#8D6E63")},
        {QStringLiteral("gris"), QStringLiteral("#9E9E9E")},
        {QStringLiteral("negro"), QStringLiteral("#2C2C2C")},
        {QStringLiteral("blanco"), QStringLiteral("#FFFFFF")},
    };
    return lista;
}

Opciones ejes() {
    const Opcion horizontal(QStringLiteral("izquierda y derecha"), QStringLiteral("horizontal"));
    // En un juego de costado solo se camina a los lados.
    if (recordado().tipo == TipoDeJuego::DeCostado) return {horizontal};
    return {Opcion(QStringLiteral("para todos lados"), QStringLiteral("todos")), horizontal,
            Opcion(QStringLiteral("arriba y abajo"), QStringLiteral("vertical"))};
}

}  // namespace

const Opciones& sensoresConocidos() {
    static const Opciones lista{
        {QStringLiteral("la luz"), QStringLiteral("luz")},
        {QStringLiteral("la distancia"), QStringLiteral("distancia")},
        {QStringLiteral("el sonido"), QStringLiteral("sonido")},
        {QStringLiteral("la temperatura"), QStringLiteral("temperatura")},
        {QStringLiteral("la humedad"), QStringLiteral("humedad")},
        {QStringLiteral("la temperatura del agua"), QStringLiteral("temperatura_agua")},
        {QStringLiteral("la inclinación"), QStringLiteral("inclinacion")},
    };
    return lista;
}

// Copies what the lists need, so no pointer into the Obra is kept, and it has to be called again
// after the type, pieces, scenes or resources change. Each list and map is cleared before it is
// refilled, which keeps removed items from lingering. The resource folder is left as it was.
void recordarPiezas(const Obra& obra) {
    Recordado& r = recordado();
    r.tipo = obra.tipo;
    r.sonidosPropios.clear();
    r.musicaPropia.clear();
    r.archivos.clear();
    for (const Recurso& recurso : obra.recursos) {
        if (recurso.tipo == TipoRecurso::Imagen) continue;
        Opciones& propios = recurso.tipo == TipoRecurso::Musica ? r.musicaPropia : r.sonidosPropios;
        // The suffix is for display only: a resource "perro" is shown as "perro (mío)" but stored
        // as "perro", the key that archivos uses just below.
        propios << Opcion(recurso.nombre + QStringLiteral(" (mío)"), recurso.nombre);
        r.archivos.insert(recurso.nombre, recurso.archivo);
    }
    r.escenas.clear();
    // Scenes, like pieces below, are stored by id. Renaming one changes its label at the next
    // recording while blocks that point to it keep working.
    for (const Escena& e : obra.escenas) r.escenas << Opcion(e.nombre, e.id);
    r.imagenes.clear();
    r.fotos.clear();
    for (const Recurso& recurso : obra.recursos) {
        if (recurso.tipo != TipoRecurso::Imagen) continue;
        r.imagenes << Opcion(recurso.nombre, recurso.nombre);
        r.fotos.insert(recurso.nombre, recurso.archivo);
    }
    r.piezas.clear();
    // Carteles are left out, so blocks cannot pick them as a target and textoDeValor finds no name
    // for their ids.
    for (const Pieza& p : obra.piezas)
        if (!esCartel(p.modelo)) r.piezas << Opcion(p.nombre, p.id);
}

void recordarCarpetaRecursos(const QString& carpeta) {
    recordado().carpeta = carpeta;
}

// Returns a list of its own, so a caller may keep it while the record is rewritten. A type without
// a case gets an empty list.
Opciones opciones(TipoHueco tipo) {
    switch (tipo) {
    case TipoHueco::Tecla: return teclas();
    case TipoHueco::Direccion:
        return {Opcion(QStringLiteral("la derecha"), QStringLiteral("derecha")),
                Opcion(QStringLiteral("la izquierda"), QStringLiteral("izquierda")),
                Opcion(QStringLiteral("arriba"), QStringLiteral("arriba")),
                Opcion(QStringLiteral("abajo"), QStringLiteral("abajo"))};
    case TipoHueco::Color: return colores();
    case TipoHueco::Pieza: return recordado().piezas;
    case TipoHueco::Variable: return iguales({"puntos", "vidas", "nivel", "segundos"});
    case TipoHueco::Comparacion:
        return {Opcion(QStringLiteral("llega a"), QStringLiteral(">=")),
                Opcion(QStringLiteral("es menos que"), QStringLiteral("<")),
                Opcion(QStringLiteral("es igual a"), QStringLiteral("=="))};
    case TipoHueco::Ejes: return ejes();
    case TipoHueco::Sonido:
    // Built-in entries come first. textoDeValor takes the first match, so a game's own sound
    // stored as "salto" is labelled like the built-in one.
    case TipoHueco::Musica: return bibliotecaDe(tipo) + propiosRecordados(tipo);
    case TipoHueco::Sensor: return sensoresConocidos();
    case TipoHueco::DireccionRobot:
        return {Opcion(QStringLiteral("adelante"), QStringLiteral("adelante")),
                Opcion(QStringLiteral("atrás"), QStringLiteral("atras")),
                Opcion(QStringLiteral("la izquierda (girando)"), QStringLiteral("izquierda")),
                Opcion(QStringLiteral("la derecha (girando)"), QStringLiteral("derecha"))};
    case TipoHueco::Escena: return recordado().escenas;
    case TipoHueco::Disfraz: return recordado().imagenes;
    default: return {};
    }
}

QString textoDeValor(TipoHueco tipo, const QString& valor) {
    // In a side-view game ejes offers a single choice, so a stored "vertical" would not be found
    // and would show as the raw value. This answers with the one direction that such a game
    // offers.
    if (tipo == TipoHueco::Ejes && recordado().tipo == TipoDeJuego::DeCostado)
        return QStringLiteral("izquierda y derecha");
    for (const Opcion& o : opciones(tipo))
        if (o.second == valor) return o.first;
    // A piece, scene or costume that is no longer listed becomes a question, since its id would
    // mean nothing to the reader. Other types fall back to the value itself, so an unlisted
    // variable name still shows.
    if (tipo == TipoHueco::Pieza) return QStringLiteral("¿a quién?");
    if (tipo == TipoHueco::Escena || tipo == TipoHueco::Disfraz) return QStringLiteral("¿cuál?");
    return valor;
}

// Built-in names are tried first and win over a game's own sound of the same name, the same
// precedence that the labels have.
QString archivoParaEscuchar(TipoHueco tipo, const QString& valor) {
    for (const Opcion& o : bibliotecaDe(tipo))
        if (o.second == valor) return QStringLiteral("qrc:/sonidos/%1.wav").arg(valor);
    const Recordado& r = recordado();
    const QString archivo = r.archivos.value(valor);
    if (archivo.isEmpty() || r.carpeta.isEmpty()) return QString();
    // A full URL is returned in both branches, qrc or local file; fromLocalFile also takes care of
    // special characters in the path.
    return QUrl::fromLocalFile(QDir(r.carpeta).filePath(archivo)).toString();
}

// Looks in fotos, not archivos, so a sound with the same name cannot be returned. Unlike
// archivoParaEscuchar, the result is a plain path, not a URL.
QString archivoDeImagen(const QString& nombre) {
    const Recordado& r = recordado();
    const QString archivo = r.fotos.value(nombre);
    if (archivo.isEmpty() || r.carpeta.isEmpty()) return QString();
    return QDir(r.carpeta).filePath(archivo);
}

}  // namespace quimbal
