// La obra como documento obra.json: lo que se escribe y cómo se lee de vuelta.
#include "app/obra.h"

#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace quimbal {

namespace {

// --- Escritura ---

QString colorAJson(const QColor& color) {
    // Sin alfa; el color inválido sale negro.
    return color.isValid() ? color.name(QColor::HexRgb) : QStringLiteral("#000000");
}

// piezaDeJson reads these back by position: x or width first, then y or height.
QJsonArray par(qreal a, qreal b) {
    return QJsonArray{a, b};
}

// These words are the file format: Obra::deJson compares against the same ones and takes anything
// else as side view. Changing one here alone would make saved works come back with another type.
QString tipoDeJuegoAJson(TipoDeJuego t) {
    switch (t) {
    case TipoDeJuego::DesdeArriba: return QStringLiteral("desde_arriba");
    case TipoDeJuego::EnElEspacio: return QStringLiteral("en_el_espacio");
    default: return QStringLiteral("de_costado");
    }
}

// Must match the words leerRecursos compares; there too, whatever isn't recognised becomes music.
QString tipoRecursoAJson(TipoRecurso t) {
    switch (t) {
    case TipoRecurso::Imagen: return QStringLiteral("imagen");
    case TipoRecurso::Sonido: return QStringLiteral("sonido");
    default: return QStringLiteral("musica");
    }
}

// Goes down into nested blocks by calling itself. "dentro" is written only when it holds
// something; when reading, a missing key gives an empty array, so an empty container comes back
// the same.
QJsonArray bloquesAJson(const QList<Bloque>& bloques) {
    QJsonArray arreglo;
    for (const Bloque& b : bloques) {
        QJsonObject objeto{{QStringLiteral("def"), b.id},
                           {QStringLiteral("valores"), QJsonArray::fromStringList(b.valores)}};
        if (!b.dentro.isEmpty()) objeto.insert(QStringLiteral("dentro"), bloquesAJson(b.dentro));
        arreglo.append(objeto);
    }
    return arreglo;
}

// Each key has its counterpart in piezaDeJson, and a new field has to be added in both. Note that
// masDisfraces is stored as "disfraces".
QJsonObject piezaAJson(const Pieza& p) {
    return QJsonObject{
        {QStringLiteral("id"), p.id},
        {QStringLiteral("nombre"), p.nombre},
        {QStringLiteral("modelo"), p.modelo},
        {QStringLiteral("posicion"), par(p.posicion.x(), p.posicion.y())},
        {QStringLiteral("tamano"), par(p.tamano.width(), p.tamano.height())},
        {QStringLiteral("color"), colorAJson(p.color)},
        {QStringLiteral("choca"), p.choca},
        {QStringLiteral("velocidad"), p.velocidad},
        {QStringLiteral("letra"), p.letra},
        {QStringLiteral("texto"), p.texto},
        {QStringLiteral("guion"), pilasAJson(p.guion)},
        {QStringLiteral("codigo"), p.codigo},
        {QStringLiteral("imagen"), p.imagen},
        {QStringLiteral("disfraces"), QJsonArray::fromStringList(p.masDisfraces)},
    };
}

// --- Lectura ---

QString texto(const QJsonObject& o, const QString& clave, const QString& porOmision = QString()) {
    // The default covers a missing key or a value of another type. An empty string is a string and
    // is kept as it is.
    const QJsonValue v = o.value(clave);
    return v.isString() ? v.toString() : porOmision;
}

// Only a real true or false counts; a 1 or a "true" in the file gives the default.
bool booleano(const QJsonObject& o, const QString& clave, bool porOmision) {
    const QJsonValue v = o.value(clave);
    return v.isBool() ? v.toBool() : porOmision;
}

// Un número entero que entra en 32 bits; si no, el valor por omisión.
int entero(const QJsonObject& o, const QString& clave, int porOmision) {
    const QJsonValue v = o.value(clave);
    if (!v.isDouble()) return porOmision;
    const double d = v.toDouble();
    // 2.5 fails the comparison with its floor and gives the default. The range has to be checked
    // before the cast, since converting a double that doesn't fit in an int is undefined
    // behaviour.
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return porOmision;
    return static_cast<int>(d);
}

// Anything that isn't a number gives 0, including the undefined value QJsonArray::at returns past
// the end.
double numero(const QJsonValue& v) {
    return v.isDouble() ? v.toDouble() : 0.0;
}

// The default applies only when there is no string. A string that names no colour gives an invalid
// QColor, which colorAJson later writes as black.
QColor color(const QJsonObject& o, const QString& clave, const QString& porOmision) {
    const QJsonValue v = o.value(clave);
    return QColor::fromString(v.isString() ? v.toString() : porOmision);
}

QList<Bloque> bloquesDeJson(const QJsonArray& arreglo) {
    QList<Bloque> bloques;
    for (const QJsonValue& elemento : arreglo) {
        const QJsonObject o = elemento.toObject();
        const QString id = texto(o, QStringLiteral("def"));
        const DefBloque* def = defBloque(id);
        // A block whose definition isn't known is dropped together with everything it had inside;
        // its siblings are still read.
        if (!def) continue;
        Bloque b = bloqueNuevo(id);
        const QJsonArray valores = o.value(QStringLiteral("valores")).toArray();
        // Stops at the shorter list. With two holes and ["5"] in the file, the first gets "5" and
        // the second keeps what bloqueNuevo gave it; extra values are ignored. Writing by index
        // relies on bloqueNuevo having made one value for each hole.
        for (int i = 0; i < def->huecos.size() && i < valores.size(); ++i)
            b.valores[i] = valores.at(i).isString() ? valores.at(i).toString() : QString();
        b.dentro = bloquesDeJson(o.value(QStringLiteral("dentro")).toArray());
        bloques.append(b);
    }
    return bloques;
}

// Replaces the scenes obra had and leaves at least one: if none can be read, it builds "escena_1"
// from the backdrop keys at the top level of the document.
void leerEscenas(Obra& obra, const QJsonObject& o) {
    obra.escenas.clear();
    for (const QJsonValue& elemento : o.value(QStringLiteral("escenas")).toArray()) {
        const QJsonObject e = elemento.toObject();
        const QString id = texto(e, QStringLiteral("id"));
        // If two scenes share an id, the first one read stays.
        if (id.isEmpty() || obra.escena(id)) continue;
        obra.escenas.append(Escena{id, texto(e, QStringLiteral("nombre"), id),
                                   color(e, QStringLiteral("color"), QStringLiteral("#CDEBF7")),
                                   texto(e, QStringLiteral("imagen"))});
    }
    // Las obras viejas tenían un solo telón y ninguna escena.
    if (obra.escenas.isEmpty())
        obra.escenas.append(Escena{QStringLiteral("escena_1"), QStringLiteral("Escena 1"),
                                   color(o, QStringLiteral("color_telon"), QStringLiteral("#CDEBF7")),
                                   texto(o, QStringLiteral("imagen_telon"))});
}

// El archivo de un recurso se copia después a la carpeta del juego: tiene que
// ser un nombre suelto, sin carpetas que lo saquen de "recursos".
bool esNombreSuelto(const QString& archivo) {
    // Rejects both slashes, the colon and control characters. "fondo.png" passes, while
    // "otra/fondo.png" and "C:fondo.png" don't. The expression is built once and reused.
    static const QRegularExpression separadores(QStringLiteral("[/\\\\:\\x00-\\x1f]"));
    return !archivo.isEmpty() && archivo != QLatin1String(".") && archivo != QLatin1String("..")
        && !archivo.contains(separadores);
}

// Unlike leerEscenas, it appends to what obra already has. An unknown type is read as music, but a
// resource whose file isn't a loose name is left out.
void leerRecursos(Obra& obra, const QJsonObject& o) {
    for (const QJsonValue& elemento : o.value(QStringLiteral("recursos")).toArray()) {
        const QJsonObject r = elemento.toObject();
        const QString tipo = texto(r, QStringLiteral("tipo"));
        Recurso recurso;
        recurso.nombre = texto(r, QStringLiteral("nombre"));
        recurso.tipo = tipo == QLatin1String("imagen")   ? TipoRecurso::Imagen
                     : tipo == QLatin1String("sonido") ? TipoRecurso::Sonido
                                                       : TipoRecurso::Musica;
        recurso.archivo = texto(r, QStringLiteral("archivo"));
        if (esNombreSuelto(recurso.archivo)) obra.recursos.append(recurso);
    }
}

// Never rejects a piece: whatever is missing or has the wrong type takes a default. The id isn't
// checked here; darIdsSeguros does that once all the pieces are read.
Pieza piezaDeJson(const QJsonObject& o) {
    Pieza p;
    p.id = texto(o, QStringLiteral("id"));
    p.nombre = texto(o, QStringLiteral("nombre"));
    p.modelo = texto(o, QStringLiteral("modelo"));
    const QJsonArray posicion = o.value(QStringLiteral("posicion")).toArray();
    // A missing or short array is no problem: the absent coordinates come out as 0.
    p.posicion = QPointF(numero(posicion.at(0)), numero(posicion.at(1)));
    const QJsonArray tamano = o.value(QStringLiteral("tamano")).toArray();
    p.tamano = QSizeF(numero(tamano.at(0)), numero(tamano.at(1)));
    const QJsonValue c = o.value(QStringLiteral("color"));
    // Without a colour string the piece gets an invalid QColor, not a fixed default as with
    // scenes.
    p.color = c.isString() ? QColor::fromString(c.toString()) : QColor();
    p.choca = booleano(o, QStringLiteral("choca"), true);
    p.velocidad = entero(o, QStringLiteral("velocidad"), 250);
    p.letra = entero(o, QStringLiteral("letra"), 26);
    p.texto = texto(o, QStringLiteral("texto"));
    p.guion = pilasDeJson(o.value(QStringLiteral("guion")).toArray());
    p.codigo = texto(o, QStringLiteral("codigo"));
    p.imagen = texto(o, QStringLiteral("imagen"));
    // An entry that isn't a string is kept as an empty one, so the costumes after it don't change
    // position.
    for (const QJsonValue& d : o.value(QStringLiteral("disfraces")).toArray())
        p.masDisfraces << (d.isString() ? d.toString() : QString());
    return p;
}

// Con un "siguiente" viejo o faltante, la próxima pieza repetiría un id; con uno
// negativo, el id llevaría un "-" y la pieza se perdería al volver a leer.
int siguienteLibre(const QList<Pieza>& piezas, int siguiente) {
    // With siguiente = 2 and the pieces pieza_3 and pieza_7, it goes to 4 and then to 8. Ids of
    // any other shape don't count.
    static const QRegularExpression numerada(QStringLiteral("^pieza_([0-9]+)$"));
    siguiente = qMax(siguiente, 1);
    for (const Pieza& p : piezas) {
        const QRegularExpressionMatch m = numerada.match(p.id);
        bool ok = false;
        // Read in 64 bits so that a number too big for an int can be recognised and skipped. The
        // largest int is skipped as well, because adding 1 to it would overflow.
        const qlonglong n = m.hasMatch() ? m.captured(1).toLongLong(&ok) : 0;
        if (ok && n >= siguiente && n < std::numeric_limits<int>::max()) siguiente = static_cast<int>(n) + 1;
    }
    return siguiente;
}

// Only touches values in holes of type Pieza, so a text that happens to equal an old id stays the
// same. It goes down into nested blocks, even those of a block whose definition isn't found.
void cambiarPiezasNombradas(QList<Bloque>& bloques, const QHash<QString, QString>& cambiados) {
    for (Bloque& b : bloques) {
        if (const DefBloque* def = defBloque(b.id)) {
            for (int i = 0; i < def->huecos.size() && i < b.valores.size(); ++i) {
                if (def->huecos.at(i).tipo == TipoHueco::Pieza && cambiados.contains(b.valores.at(i)))
                    b.valores[i] = cambiados.value(b.valores.at(i));
            }
        }
        cambiarPiezasNombradas(b.dentro, cambiados);
    }
}

// Una pieza cuyo id el juego no puede usar, o que repite uno (sin distinguir mayúsculas, como
// los archivos en Windows), recibe uno nuevo en vez de perderse al guardar; los bloques que la
// nombraban la siguen nombrando.
void darIdsSeguros(Obra& obra) {
    // Two passes: first the ids that can stay are gathered, and only then are new ones handed out.
    // In a single pass, a new id could take one that belongs to a piece further down the list.
    QSet<QString> usados;
    QList<int> sinId;
    for (int i = 0; i < obra.piezas.size(); ++i) {
        const QString& id = obra.piezas.at(i).id;
        // Compared in lower case: after "Pieza_1", a "pieza_1" counts as repeated and goes to
        // sinId.
        if (esIdDePiezaSeguro(id) && !usados.contains(id.toLower()))
            usados.insert(id.toLower());
        else
            sinId.append(i);
    }
    // From old id to new, only for ids the game can't use. If several pieces share one of those,
    // the blocks follow the first.
    QHash<QString, QString> cambiados;
    for (int i : std::as_const(sinId)) {
        Pieza& p = obra.piezas[i];
        QString nuevo;
        // siguienteLibre isn't enough on its own: it doesn't count "Pieza_9", for instance, which
        // in lower case does clash with pieza_9. The new id is already in lower case, so it can be
        // looked up directly.
        do {
            nuevo = QStringLiteral("pieza_%1").arg(obra.siguiente++);
        } while (usados.contains(nuevo));
        usados.insert(nuevo);
        // Un id repetido sigue nombrando a la primera pieza que lo tenía.
        if (!p.id.isEmpty() && !esIdDePiezaSeguro(p.id) && !cambiados.contains(p.id))
            cambiados.insert(p.id, nuevo);
        // Only now, since the lines above still need the old id as the key of cambiados.
        p.id = nuevo;
    }
    if (cambiados.isEmpty()) return;
    // The scripts of all the pieces are walked, not just those of the renamed ones, because a
    // block can name another piece.
    for (Pieza& p : obra.piezas) {
        for (Pila& pila : p.guion) cambiarPiezasNombradas(pila.bloques, cambiados);
    }
}

}  // namespace

QJsonArray pilasAJson(const QList<Pila>& pilas) {
    QJsonArray arreglo;
    for (const Pila& pila : pilas)
        arreglo.append(QJsonObject{{QStringLiteral("x"), pila.posicion.x()},
                                   {QStringLiteral("y"), pila.posicion.y()},
                                   {QStringLiteral("bloques"), bloquesAJson(pila.bloques)}});
    return arreglo;
}

// A stack left without blocks, because it came empty or none of its blocks was recognised, is
// dropped. Positions that aren't numbers become 0.
QList<Pila> pilasDeJson(const QJsonArray& arreglo) {
    QList<Pila> pilas;
    for (const QJsonValue& elemento : arreglo) {
        const QJsonObject o = elemento.toObject();
        Pila pila{QPointF(numero(o.value(QStringLiteral("x"))), numero(o.value(QStringLiteral("y")))),
                  bloquesDeJson(o.value(QStringLiteral("bloques")).toArray())};
        if (!pila.bloques.isEmpty()) pilas.append(pila);
    }
    return pilas;
}

// Scenes, resources and pieces go into arrays in the order they have in memory, and deJson appends
// them in that order. For pieces this matters, as it is their drawing order.
QJsonObject Obra::aJson() const {
    QJsonArray listaEscenas;
    for (const Escena& e : escenas)
        listaEscenas.append(QJsonObject{{QStringLiteral("id"), e.id},
                                        {QStringLiteral("nombre"), e.nombre},
                                        {QStringLiteral("color"), colorAJson(e.color)},
                                        {QStringLiteral("imagen"), e.imagen}});
    QJsonArray listaRecursos;
    for (const Recurso& r : recursos)
        listaRecursos.append(QJsonObject{{QStringLiteral("nombre"), r.nombre},
                                         {QStringLiteral("tipo"), tipoRecursoAJson(r.tipo)},
                                         {QStringLiteral("archivo"), r.archivo}});
    QJsonArray listaPiezas;
    for (const Pieza& p : piezas) listaPiezas.append(piezaAJson(p));
    return QJsonObject{
        {QStringLiteral("formato"), 1},
        {QStringLiteral("nombre"), nombre},
        {QStringLiteral("tipo"), tipoDeJuegoAJson(tipo)},
        {QStringLiteral("piso"), piso},
        {QStringLiteral("altura_piso"), alturaPiso},
        {QStringLiteral("color_piso"), colorAJson(colorPiso)},
        {QStringLiteral("gravedad"), gravedad},
        {QStringLiteral("escenas"), listaEscenas},
        {QStringLiteral("recursos"), listaRecursos},
        {QStringLiteral("siguiente"), siguiente},
        {QStringLiteral("piezas"), listaPiezas},
    };
}

// Has no way to report failure: each value that can't be used takes its default, so even an empty
// object gives a work with one scene and no pieces.
Obra Obra::deJson(const QJsonObject& o) {
    Obra obra;
    obra.nombre = texto(o, QStringLiteral("nombre"), obra.nombre);
    const QString tipo = texto(o, QStringLiteral("tipo"));
    obra.tipo = tipo == QLatin1String("desde_arriba")    ? TipoDeJuego::DesdeArriba
              : tipo == QLatin1String("en_el_espacio") ? TipoDeJuego::EnElEspacio
                                                       : TipoDeJuego::DeCostado;
    obra.piso = booleano(o, QStringLiteral("piso"), true);
    obra.alturaPiso = entero(o, QStringLiteral("altura_piso"), 60);
    obra.colorPiso = color(o, QStringLiteral("color_piso"), QStringLiteral("#6D4C41"));
    obra.gravedad = booleano(o, QStringLiteral("gravedad"), true);
    leerEscenas(obra, o);
    leerRecursos(obra, o);
    // Taken as it comes, even if it is negative or behind the pieces; it is corrected once they
    // are read.
    obra.siguiente = entero(o, QStringLiteral("siguiente"), 1);
    for (const QJsonValue& elemento : o.value(QStringLiteral("piezas")).toArray()) {
        // Lo que no es un objeto no tiene nada de una pieza que se pueda guardar.
        if (elemento.isObject()) obra.piezas.append(piezaDeJson(elemento.toObject()));
    }
    // Goes after reading the pieces, whose ids it examines, and before darIdsSeguros, which hands
    // out numbers starting from this one.
    obra.siguiente = siguienteLibre(obra.piezas, obra.siguiente);
    darIdsSeguros(obra);
    return obra;
}

}  // namespace quimbal
