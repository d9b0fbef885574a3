#include "app/generador/armado.h"
#include "app/generador/guion_mi_tolvo.h"
#include "lenguaje/traductor.h"

#include "comun/prueba.h"
#include "comun/tablas.h"
#include "comun/revisor_gdscript.h"
#include "valores_dificiles.h"

#include <QRegularExpression>

using namespace quimbal;
using pruebas::kTextoDificil;
using pruebas::valorDificil;

namespace {

struct Caso {
    QString nombre;
    Obra obra;
    QString debeEstar;  // el literal del texto difícil, cuando el bloque tiene un hueco de texto
};

bool tieneTexto(const DefBloque& def) {
    for (const Hueco& hueco : def.huecos) {
        if (hueco.tipo == TipoHueco::Texto)
            return true;
    }
    return false;
}

Bloque bloqueDe(const DefBloque& def, bool dificil) {
    Bloque bloque = bloqueNuevo(def.id);
    if (dificil) {
        for (int i = 0; i < def.huecos.size(); ++i)
            bloque.valores[i] = valorDificil(def.huecos.at(i).tipo);
    }
    // De fábrica el cuerpo queda vacío; el difícil lleva además un bloque que casi nadie puede usar.
    if (def.forma == 2 && dificil)
        bloque.dentro = {bloqueNuevo(QStringLiteral("mostrar")), bloqueNuevo(QStringLiteral("saltar"))};
    return bloque;
}

// Las pilas de la pieza: el bloque bajo cada evento o, si es un evento, encabezando una pila.
QList<Pila> pilasCon(const DefBloque& def, bool dificil) {
    const Bloque bloque = bloqueDe(def, dificil);
    if (def.forma == 0)
        return {Pila{{}, {bloque, bloqueNuevo(QStringLiteral("mostrar"))}}, Pila{{}, {bloque}}};
    return pruebas::bajoCadaEvento(bloque, dificil);
}

Obra obraPara(const Modelo& modelo, int tipo, const DefBloque& def, bool dificil) {
    Obra obra;
    obra.cambiarTipo(static_cast<TipoDeJuego>(tipo));
    obra.escenas.append(Escena{"escena_2", "Escena 2", QColor(Qt::white), {}});
    obra.recursos = {Recurso{"gato", TipoRecurso::Imagen, "gato.png"},
                     Recurso{"ladrido", TipoRecurso::Sonido, "ladrido.ogg"},
                     Recurso{"tema", TipoRecurso::Musica, "tema.mp3"}};
    Pieza pieza;
    pieza.id = QStringLiteral("pieza_1");
    pieza.nombre = modelo.nombre;
    pieza.modelo = modelo.id;
    pieza.tamano = modelo.tamano;
    pieza.imagen = dificil ? QStringLiteral("gato") : QString();
    pieza.guion = pilasCon(def, dificil);
    Pieza otra;
    otra.id = QStringLiteral("pieza_2");
    otra.nombre = QStringLiteral("Otra");
    otra.modelo = QStringLiteral("personaje");
    obra.piezas = {pieza, otra};
    return obra;
}

// Cada bloque × cada modelo al que sirve × cada tipo de juego, con valores de fábrica y difíciles.
const QList<Caso>& casos() {
    static const QList<Caso> lista = [] {
        QList<Caso> todos;
        for (const DefBloque& def : catalogo()) {
            for (const Modelo& modelo : biblioteca()) {
                if (!sirveEn(def, modelo.id))
                    continue;
                for (int tipo = 0; tipo < 3; ++tipo) {
                    for (const bool dificil : {false, true}) {
                        todos.append({QStringLiteral("%1-%2-%3%4").arg(def.id, modelo.id).arg(tipo).arg(dificil ? "-raro" : ""),
                                      obraPara(modelo, tipo, def, dificil),
                                      dificil && tieneTexto(def) ? comillas(kTextoDificil) : QString()});
                    }
                }
            }
        }
        return todos;
    }();
    return lista;
}

// Los nombres que declaran los guiones del juego que las plantillas llaman por nombre (los
// autocargados y el guion de la imagen). En el juego el traductor los recibe de esos archivos;
// sin ellos, «Sensores.medida» se tomaría por la propiedad «medida» de los nodos.
QSet<QString> declaradosDelJuego(const Traductor& t, const QString& guion) {
    static const QStringList kDelJuego = {
        "medida", "hay_datos", "hay_medida", "mandar", "avisar", "de_nuevo", "pausa", "ir_a", "siguiente", "decir", "decir_un_rato", "pensar", "hacer_sonar",
        "volumen_efectos", "parar_efectos", "reproducir_musica", "pausar_musica", "seguir_musica", "parar_musica",
        "volumen_musica", "puntos", "vidas", "nivel", "segundos", "poner_imagen", "siguiente_imagen", "pintar"};
    QSet<QString> nombres = t.nombresDeclarados(guion);
    for (const QString& nombre : kDelJuego)
        nombres.insert(nombre);
    return nombres;
}

// La plantilla de `girar` dice «rotacion», que en todo nodo 2D puede ser la rotación en radianes
// o en grados: el traductor elige la preferida, en grados, y siempre lo avisa. Es el único aviso
// que puede salir de un guion de bloques, y elige bien.
bool esperado(const Traductor::Aviso& aviso) {
    return aviso.nombre == QLatin1String("rotacion") && aviso.texto.endsWith(QStringLiteral("se usó «rotation_degrees»."));
}

// Lo que falla de la forma del guion; vacío si está bien.
QString problemaDeForma(const QString& guion) {
    static const QRegularExpression kMarca(QStringLiteral("\\{(\\d+|etiqueta\\d+|nombre|n|alto|cuerpo)\\}"));
    static const QRegularExpression kSangriaConBlancos(QStringLiteral("^\\t*[ \\f\\v]"));
    if (!guion.endsWith(QLatin1Char('\n')) || guion.endsWith(QLatin1String("\n\n")))
        return QStringLiteral("no termina con un solo salto de línea");
    if (guion.contains(QLatin1String("\n\n\n")))
        return QStringLiteral("dos líneas vacías seguidas");
    QString sinTextos = guion;
    sinTextos.remove(comillas(kTextoDificil));
    const QRegularExpressionMatch marca = kMarca.match(sinTextos);
    if (marca.hasMatch())
        return QStringLiteral("quedó la marca ") + marca.captured();
    const QStringList lineas = guion.split(QLatin1Char('\n'));
    for (int i = 0; i < lineas.size(); ++i) {
        const QString& linea = lineas.at(i);
        if (kSangriaConBlancos.match(linea).hasMatch() || linea.contains(QLatin1Char('\r')))
            return QStringLiteral("sangría que no es de tabuladores en la línea %1").arg(i + 1);
        // Todo bloque que se abre tiene algo adentro ("pendiente" si no había nada).
        if (linea.endsWith(QLatin1Char(':')) && !linea.trimmed().startsWith(QLatin1Char('#'))) {
            const int sangria = int(linea.size() - QStringView(linea).trimmed().size());
            const QString& siguiente = lineas.value(i + 1);
            if (!siguiente.startsWith(QString(sangria + 1, QLatin1Char('\t'))))
                return QStringLiteral("cuerpo vacío tras la línea %1").arg(i + 1);
        }
    }
    return QString();
}

}  // namespace

class GuionMiTolvoBarridoPrueba : public QObject {
    Q_OBJECT
private slots:
    void forma() {
        QVERIFY(casos().size() > 1000);
        QStringList fallas;
        for (const Caso& caso : casos()) {
            const QString guion = guionMiTolvo(caso.obra, caso.obra.piezas.first());
            QString problema = problemaDeForma(guion);
            if (!guion.contains(caso.debeEstar))
                problema = QStringLiteral("el texto del chico no quedó entero");
            if (!problema.isEmpty())
                fallas << caso.nombre + QStringLiteral(": ") + problema;
        }
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.mid(0, 20).join(QLatin1Char('\n'))));
    }

    // Cada guion se traduce sin avisos, con las mismas líneas, a GDScript que se entiende.
    void traducidos() {
        const Traductor& t = pruebas::traductorIncluido();
        QVERIFY2(!t.palabrasClave.isEmpty(), "no se cargó la tabla del traductor");
        const QString prueba = QStringLiteral("funcion f():\n\tpendiente\n");
        QCOMPARE(t.traducir(prueba, t.nombresDeclarados(prueba)).texto, QStringLiteral("func f():\n\tpass\n"));
        QStringList fallas;
        QList<QPair<QString, QString>> aRevisar;
        QSet<QString> vistos;
        for (const Caso& caso : casos()) {
            const QString guion = guionMiTolvo(caso.obra, caso.obra.piezas.first());
            if (vistos.contains(guion))
                continue;
            vistos.insert(guion);
            const Traductor::Traduccion gd = t.traducir(guion, declaradosDelJuego(t, guion));
            for (const Traductor::Aviso& aviso : gd.avisos) {
                if (esperado(aviso))
                    continue;
                fallas << QStringLiteral("%1:%2: «%3» %4").arg(caso.nombre).arg(aviso.linea).arg(aviso.nombre, aviso.texto);
            }
            if (gd.texto.count(QLatin1Char('\n')) != guion.count(QLatin1Char('\n')))
                fallas << caso.nombre + QStringLiteral(": cambió la cantidad de líneas");
            aRevisar.append({caso.nombre + QStringLiteral(".gd"), gd.texto});
        }
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.mid(0, 20).join(QLatin1Char('\n'))));
        QVERIFY(aRevisar.size() > 1000);
        QList<pruebas::ErrorGdscript> errores;
        QString falla;
        QVERIFY2(pruebas::revisarTextosGdscript(aRevisar, &errores, &falla), qPrintable(falla));
        QVERIFY2(errores.isEmpty(), qPrintable(pruebas::describir(errores.mid(0, 20))));
    }
};

MI_TOLVO_PRUEBA(GuionMiTolvoBarridoPrueba)
#include "guion_mi_tolvo_barrido_prueba.moc"
