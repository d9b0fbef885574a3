/*
 * Turns the blocks of a piece's guion into lines of script code. cuerpoDe gathers the piles of one
 * event and hands each to generar, which picks a template per block, fills its marks with expandir
 * and lets escribirLineas indent the result and call generar again for nested blocks. Armado
 * travels through the whole walk and is changed on the way: it knows whether the code runs in each
 * frame, whether the piece is known to be on the floor, how many pauses were written and which
 * blocks were used. Stored values pass through valorEnCodigo, which replaces unknown choices with
 * a default.
 */
#include "app/generador/armado.h"

#include "app/generador/disfraces.h"
#include "app/opciones.h"

#include <QColor>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace quimbal {

namespace {

// Stands in for a nested body that produced no lines.
const QString kPendiente = QStringLiteral("pendiente");

// Las teclas que el traductor conoce como acciones del juego.
const QRegularExpression& patronDeTecla() {
    static const QRegularExpression patron(QStringLiteral(
        "^(espacio|intro|escape|flecha_(arriba|abajo|izquierda|derecha)|clic_(izquierdo|derecho)|letra_[a-z]|numero_[0-9])$"));
    return patron;
}

// The vertical axis grows downwards, so arriba is -1.
const QHash<QString, QString>& direcciones() {
    static const QHash<QString, QString> tabla = {
        {QStringLiteral("derecha"), QStringLiteral("Par(1, 0)")},
        {QStringLiteral("izquierda"), QStringLiteral("Par(-1, 0)")},
        {QStringLiteral("arriba"), QStringLiteral("Par(0, -1)")},
        {QStringLiteral("abajo"), QStringLiteral("Par(0, 1)")},
    };
    return tabla;
}

// Going through a number means free text in the slot never reaches the code as it was typed. Ten
// significant digits, without trailing zeros: 2.50 comes out as 2.5.
QString numeroEnCodigo(const QString& valor) {
    return QString::number(numeroDeHueco(valor), 'g', 10);
}

// The first entry is the default, so the list can't be empty and its order matters.
QString unaDe(const QString& valor, const QStringList& permitidos) {
    return permitidos.contains(valor) ? valor : permitidos.first();
}

// Un valor de la biblioteca propia del programa: el único que se escucha desde qrc:.
bool esDeFabrica(TipoHueco tipo, const QString& valor) {
    return archivoParaEscuchar(tipo, valor).startsWith(QLatin1String("qrc:/sonidos/"));
}

// Tried in order: a built-in sound is written as it is, one of the Obra's own by its file name
// without folder or last extension (audio/risa.wav gives "risa"), and anything else becomes the
// first option of that type.
QString sonidoEnCodigo(TipoHueco tipo, const QString& valor, const Obra& obra) {
    if (esDeFabrica(tipo, valor))
        return comillas(valor);
    const TipoRecurso clase = tipo == TipoHueco::Musica ? TipoRecurso::Musica : TipoRecurso::Sonido;
    if (const Recurso* recurso = obra.recurso(valor, clase))
        return comillas(QFileInfo(recurso->archivo).completeBaseName());
    // Las opciones empiezan por las de fábrica.
    return comillas(opciones(tipo).value(0).second);
}

QString sensorEnCodigo(const QString& valor) {
    for (const auto& opcion : sensoresConocidos()) {
        if (opcion.second == valor)
            return comillas(valor);
    }
    return comillas(QStringLiteral("luz"));
}

QString escenaEnCodigo(const QString& valor, const Obra& obra) {
    if (obra.escena(valor))
        return comillas(valor);
    // A scene that no longer exists becomes the first one; with no scenes at all the code gets "".
    return comillas(obra.escenas.isEmpty() ? QString() : obra.escenas.first().id);
}

// El valor guardado del hueco i: el del bloque o, si no lo tiene, el de la definición.
QString valorDelHueco(const DefBloque& def, const Bloque& bloque, int i) {
    return i < bloque.valores.size() ? bloque.valores.at(i) : def.huecos.at(i).valor;
}

// The blocks whose code waits. In each-frame code none of them does: generar drops esperar and
// plantillaDe rewrites the other two.
bool esPausa(const QString& id) {
    return id == QLatin1String("esperar") || id == QLatin1String("sonar_esperar") ||
           id == QLatin1String("decir_segundos");
}

QString caminarConFlechas(const Bloque& bloque, const Armado& armado) {
    const QString h = QStringLiteral("EntradaDatos.obtener_eje(\"flecha_izquierda\", \"flecha_derecha\")");
    const QString v = QStringLiteral("EntradaDatos.obtener_eje(\"flecha_arriba\", \"flecha_abajo\")");
    // The comparisons below use the enum's position, so reordering its values changes the code
    // produced here.
    const int tipo = static_cast<int>(armado.obra->tipo);
    // Only x is assigned, so vertical velocity is left alone, and the Ejes slot isn't read.
    if (tipo == 0)
        return QStringLiteral("velocidad.x = ") + h + QStringLiteral(" * VELOCIDAD");
    const QString ejes = valorEnCodigo(TipoHueco::Ejes, bloque.valores.value(0), armado);
    QString hacia;
    if (ejes == QLatin1String("horizontal"))
        hacia = QStringLiteral("Par(") + h + QStringLiteral(", 0)");
    else if (ejes == QLatin1String("vertical"))
        hacia = QStringLiteral("Par(0, ") + v + QStringLiteral(")");
    else
        hacia = QStringLiteral("Par(") + h + QStringLiteral(", ") + v + QStringLiteral(").limitar_longitud(1.0)");
    if (tipo == 1)
        return QStringLiteral("velocidad = ") + hacia + QStringLiteral(" * VELOCIDAD");
    // The remaining types approach the target speed little by little instead of taking it at once.
    return QStringLiteral("velocidad = velocidad.mover_hacia(") + hacia + QStringLiteral(" * VELOCIDAD, 500 * delta)");
}

// El código del bloque antes de poner los valores: la plantilla, o lo que la reemplaza
// según dónde está el bloque y de qué pieza es.
QString plantillaDe(const DefBloque& def, const Bloque& bloque, Armado& armado) {
    const QString& id = def.id;
    const bool personaje = esPersonaje(armado.pieza->modelo);
    // enPiso means the surrounding code has already settled that the piece is on the floor, so the
    // jump is written as a bare assignment.
    if (id == QLatin1String("saltar") && armado.enPiso)
        return QStringLiteral("velocidad.y = SALTO");
    if (id == QLatin1String("sonar_esperar") && armado.enFisica)
        return QStringLiteral("Sonidos.hacer_sonar({0})");
    if (id == QLatin1String("decir_segundos") && armado.enFisica) {
        QString texto = def.codigo;
        return texto.replace(QStringLiteral("esperar Globos.decir_un_rato"), QStringLiteral("Globos.decir_un_rato"));
    }
    if (id == QLatin1String("color") && aspectoConImagen(*armado.obra, *armado.pieza))
        return QStringLiteral("$Aspecto.pintar({0})");
    // En cada cuadro la copia entra enseguida, así cuenta para el tope de copias en ese mismo
    // cuadro; en los demás eventos la pieza (o el escenario) puede estar armándose todavía.
    if (id == QLatin1String("copia") && armado.enFisica)
        return QStringLiteral("_crear_copia(verdadero)");
    if (id == QLatin1String("caminar_flechas"))
        return caminarConFlechas(bloque, armado);
    // Como la velocidad de un personaje, el rumbo queda puesto: la función de cada cuadro lo sigue
    // moviendo aunque el bloque corra una sola vez («Al empezar», «Cuando soy una copia»).
    if (id == QLatin1String("solo"))
        return personaje ? QStringLiteral("velocidad = {0} * VELOCIDAD")
                         : QStringLiteral("%1 = {0} * VELOCIDAD").arg(kRumboSolo);
    if (id == QLatin1String("seguir")) {
        // usados holds helper names next to block ids, so _pieza shows up there like a block
        // would.
        armado.usados.insert(QStringLiteral("_pieza"));
        // Sin nadie a quien seguir (se fue, lo escondieron) un personaje se queda quieto: con la
        // última velocidad seguiría de largo fuera del escenario.
        return QStringLiteral("variable objetivo{n}: Nodo2D = _pieza({0})\nsi objetivo{n} != nulo:\n\t") +
               (personaje ? QStringLiteral("velocidad = (objetivo{n}.posicion_global - posicion_global).normalizado() * VELOCIDAD\n"
                                           "sino:\n\tvelocidad = Par(0, 0)")
                          : QStringLiteral("posicion_global = posicion_global.mover_hacia(objetivo{n}.posicion_global, VELOCIDAD * delta)"));
    }
    return def.codigo;
}

// Lo que va en lugar de una marca de la plantilla; nulo si la marca no es de las conocidas.
QString reemplazoDe(const QString& marca, const DefBloque& def, const Bloque& bloque, const Armado& armado) {
    if (marca == QLatin1String("alto"))
        return QString::number(armado.pieza->tamano.height(), 'f', 1);
    if (marca == QLatin1String("nombre"))
        return comillas(armado.pieza->nombre);
    if (marca == QLatin1String("n"))
        return QString::number(armado.contador);
    const bool etiqueta = marca.startsWith(QLatin1String("etiqueta"));
    bool esNumero = false;
    // The 8 is the length of "etiqueta": {etiqueta0} gives the visible text of slot 0, {0} its
    // value as code.
    const int i = marca.mid(etiqueta ? 8 : 0).toInt(&esNumero);
    // toInt also accepts forms like "01" or "+1"; comparing with the plain number rejects them, so
    // {01} stays as text.
    if (!esNumero || i < 0 || i >= def.huecos.size() || marca.mid(etiqueta ? 8 : 0) != QString::number(i))
        return QString();
    const TipoHueco tipo = def.huecos.at(i).tipo;
    const QString valor = valorDelHueco(def, bloque, i);
    if (!etiqueta)
        return valorEnCodigo(tipo, valor, armado);
    QString visto = textoDeValor(tipo, valor);
    if (!visto.isEmpty())
        visto[0] = visto.at(0).toUpper();
    return comillas(visto);
}

// Pone los valores en la plantilla de una sola pasada: lo que se inserta no se vuelve a
// mirar, así un texto del chico como «Soy {nombre}» queda tal cual.
QString expandir(const QString& plantilla, const DefBloque& def, const Bloque& bloque, const Armado& armado) {
    QString texto;
    texto.reserve(plantilla.size() + 32);
    int i = 0;
    while (i < plantilla.size()) {
        const int abre = plantilla.indexOf(QLatin1Char('{'), i);
        if (abre < 0)
            break;
        texto += QStringView(plantilla).mid(i, abre - i);
        const int cierra = plantilla.indexOf(QLatin1Char('}'), abre + 1);
        const QString reemplazo =
            cierra < 0 ? QString() : reemplazoDe(plantilla.mid(abre + 1, cierra - abre - 1), def, bloque, armado);
        // An unknown or unclosed mark gives up only its brace and the search goes on right after
        // it. With 5 in slot 0, "{a {0}" becomes "{a 5". This is also how {cuerpo} survives for
        // escribirLineas.
        if (reemplazo.isNull()) {
            texto += QLatin1Char('{');
            i = abre + 1;
        } else {
            texto += reemplazo;
            i = cierra + 1;
        }
    }
    texto += QStringView(plantilla).mid(i);
    return texto;
}

// Looks ahead without writing anything, because a loop has to know about its pause before its body
// is generated. Each-frame code doesn't wait, so there the answer is false.
bool hayPausa(const QList<Bloque>& bloques, const Armado& armado) {
    bool hay = false;
    if (!armado.enFisica)
        recorrer(bloques, [&hay](const Bloque& bloque) { hay = hay || esPausa(bloque.id); });
    return hay;
}

// Escribe las líneas del código de un bloque; la línea "{cuerpo}" se vuelve su cuerpo.
void escribirLineas(const QString& codigo, const Bloque& bloque, int profundidad, Armado& armado,
                    QStringList& lineas) {
    const QString sangria(profundidad, QLatin1Char('\t'));
    for (const QString& linea : codigo.split(QLatin1Char('\n'))) {
        if (linea != QLatin1String("{cuerpo}")) {
            lineas.append(sangria + linea);
            continue;
        }
        // Both are saved before the body, which may change them.
        const bool enPiso = armado.enPiso;
        const int pausas = armado.pausas;
        if (bloque.id == QLatin1String("si_piso"))
            armado.enPiso = true;
        else if (bloque.id == QLatin1String("repetir") && hayPausa(bloque.dentro, armado))
            armado.enPiso = false;  // desde la segunda vuelta, el cuerpo viene después de su pausa
        QStringList cuerpo;
        generar(bloque.dentro, profundidad + 1, armado, cuerpo);
        // Después de un cuerpo que hizo una pausa la pieza ya no se sabe en el piso.
        armado.enPiso = enPiso && armado.pausas == pausas;
        if (cuerpo.isEmpty())
            cuerpo.append(sangria + QLatin1Char('\t') + kPendiente);
        lineas += cuerpo;
    }
}

}  // namespace

// Meaningful only after the bodies have been generated, since generar fills usados.
bool usaRumboSolo(const Armado& armado) {
    return armado.usados.contains(QStringLiteral("solo")) && !esPersonaje(armado.pieza->modelo);
}

// Backslashes go first; done later, the ones added before the quotes would be doubled. Line breaks
// become spaces, so a typed text can't split a generated line or form a {cuerpo} line of its own.
QString comillas(QString texto) {
    texto.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    texto.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

QString valorEnCodigo(TipoHueco tipo, const QString& valor, const Armado& armado) {
    const Obra& obra = *armado.obra;
    switch (tipo) {
    case TipoHueco::Numero:
        return numeroEnCodigo(valor);
    case TipoHueco::Texto:
        return comillas(valor);
    case TipoHueco::Tecla: {
        QString tecla = valor;
        // The stored form may have spaces: "flecha arriba" becomes "flecha_arriba", and a key
        // outside the pattern becomes "espacio".
        tecla.replace(QLatin1Char(' '), QLatin1Char('_'));
        return comillas(patronDeTecla().match(tecla).hasMatch() ? tecla : QStringLiteral("espacio"));
    }
    case TipoHueco::Direccion:
        return direcciones().value(valor, QStringLiteral("Par(1, 0)"));
    case TipoHueco::Color: {
        const QColor color = QColor::isValidColorName(valor) ? QColor::fromString(valor) : QColor();
        // name() writes any accepted spelling as #rrggbb: "red" gives "#ff0000". Transparency is
        // dropped.
        return QStringLiteral("Color(%1)").arg(comillas(color.isValid() ? color.name() : QStringLiteral("#888888")));
    }
    case TipoHueco::Pieza:
        return obra.pieza(valor) ? comillas(valor) : QStringLiteral("\"\"");
    case TipoHueco::Variable:
        // Written without quotes, as a name in the code, so nothing outside this list may pass.
        return unaDe(valor, {QStringLiteral("puntos"), QStringLiteral("vidas"), QStringLiteral("nivel"),
                             QStringLiteral("segundos")});
    case TipoHueco::Comparacion:
        return unaDe(valor, {QStringLiteral(">="), QStringLiteral("<"), QStringLiteral("==")});
    case TipoHueco::Ejes:
        return unaDe(valor, {QStringLiteral("todos"), QStringLiteral("horizontal"), QStringLiteral("vertical")});
    case TipoHueco::Sonido:
    case TipoHueco::Musica:
        return sonidoEnCodigo(tipo, valor, obra);
    case TipoHueco::Sensor:
        return sensorEnCodigo(valor);
    case TipoHueco::DireccionRobot:
        return unaDe(valor, {QStringLiteral("adelante"), QStringLiteral("atras"), QStringLiteral("izquierda"),
                             QStringLiteral("derecha")});
    case TipoHueco::Escena:
        return escenaEnCodigo(valor, obra);
    case TipoHueco::Disfraz: {
        const Recurso* recurso = obra.recurso(valor, TipoRecurso::Imagen);
        // The code receives the resource's file, not the name shown to the user; a missing one
        // becomes "".
        return recurso ? comillas(recurso->archivo) : QStringLiteral("\"\"");
    }
    }
    return valor;
}

void generar(const QList<Bloque>& bloques, int profundidad, Armado& armado, QStringList& lineas) {
    for (const Bloque& bloque : bloques) {
        const DefBloque* def = defBloque(bloque.id);
        // Blocks that are unknown, don't fit the model or have forma 0 are skipped along with
        // everything nested in them, and don't count as used.
        if (!def || !sirveEn(*def, armado.pieza->modelo) || def->forma == 0)
            continue;
        if (def->id == QLatin1String("esperar") && armado.enFisica)
            continue;
        armado.usados.insert(def->id);
        // Done before choosing the template: after a wait the piece may have left the floor, so a
        // later saltar needs its ordinary code again.
        if (!armado.enFisica && esPausa(def->id)) {
            armado.enPiso = false;
            ++armado.pausas;
        }
        const QString codigo = expandir(plantillaDe(*def, bloque, armado), *def, bloque, armado);
        // Raised after the block's marks are filled but before its body is written: if a block got
        // 4, the first one inside it gets 5.
        ++armado.contador;
        escribirLineas(codigo, bloque, profundidad, armado, lineas);
    }
}

// With todas at 0 only piles whose event block has `valor` in its first slot are taken; otherwise
// `valor` is ignored. The lines of all matching piles are joined in guion order.
QStringList cuerpoDe(const Pieza& pieza, const QString& evento, int profundidad, Armado& armado, bool fisica,
                     const QString& valor, int todas) {
    const bool enFisica = armado.enFisica;
    armado.enFisica = fisica;
    QStringList lineas;
    for (const Pila& pila : pieza.guion) {
        if (!esPilaDe(pila, evento, pieza))
            continue;
        if (todas == 0 && pila.bloques.first().valores.value(0) != valor)
            continue;
        // The first block is the event itself and gives no code here, so it is left out.
        generar(pila.bloques.mid(1), profundidad, armado, lineas);
    }
    // Restored so that a call made in the middle of another body doesn't change how the rest of it
    // is written.
    armado.enFisica = enFisica;
    return lineas;
}

bool esPilaDe(const Pila& pila, const QString& evento, const Pieza& pieza) {
    // The empty test comes first because first() needs at least one block.
    if (pila.bloques.isEmpty() || pila.bloques.first().id != evento)
        return false;
    const DefBloque* def = defBloque(evento);
    return def && sirveEn(*def, pieza.modelo);
}

// Each value appears once, in order of first use, ready to be passed to cuerpoDe with todas at 0.
// An event block without values counts as an empty string.
QStringList valoresDe(const Pieza& pieza, const QString& evento) {
    QStringList valores;
    for (const Pila& pila : pieza.guion) {
        if (!esPilaDe(pila, evento, pieza))
            continue;
        const QString valor = pila.bloques.first().valores.value(0);
        if (!valores.contains(valor))
            valores.append(valor);
    }
    return valores;
}

// Names without an image resource are dropped, so positions may not match pieza.disfraces(): three
// names with the second missing give two files.
QStringList archivosDeDisfraces(const Obra& obra, const Pieza& pieza) {
    QStringList archivos;
    for (const QString& nombre : pieza.disfraces()) {
        if (const Recurso* recurso = obra.recurso(nombre, TipoRecurso::Imagen))
            archivos.append(recurso->archivo);
    }
    return archivos;
}

// A piece with no image of its own still counts if one of its blocks changes the disguise.
// plantillaDe relies on this to decide how the color block paints.
bool aspectoConImagen(const Obra& obra, const Pieza& pieza) {
    if (!archivosDeDisfraces(obra, pieza).isEmpty())
        return true;
    bool cambiaDisfraz = false;
    for (const Pila& pila : pieza.guion) {
        recorrer(pila.bloques, [&cambiaDisfraz](const Bloque& bloque) {
            if (bloque.id == QLatin1String("cambiar_disfraz") || bloque.id == QLatin1String("siguiente_disfraz"))
                cambiaDisfraz = true;
        });
    }
    return cambiaDisfraz;
}

}  // namespace quimbal
