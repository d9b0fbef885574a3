/*
 * Builds a catalogue of node types from a JSON document and translates Godot names into Spanish
 * ones. The shared catalogue is loaded on the first call to el(), where desdeJson reads the nodes
 * in order and then indexes them by Godot name. Names of values and resources come from a fixed
 * table. The two sources back each other up: nombre asks the catalogue first and then the table,
 * while tipoEnCastellano asks the table first and then the shared catalogue.
 */
#include "modelo/catalogo.h"

#include "modelo/datos_guia.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <iterator>

namespace tolvo {

namespace {

// Lo que falta o viene con otro tipo de JSON se lee con el valor de siempre: el archivo es nuestro.
int nivelDe(const QJsonObject& o) {
    // toInt falls back to 1 when the value is missing, is a string or has a fraction, so a quoted
    // "2" reads as level 1.
    return o.value(QStringLiteral("nivel")).toInt(1);
}

QJsonArray arreglo(const QJsonObject& o, const QString& clave) {
    return o.value(clave).toArray();
}

PropiedadDef leerPropiedad(const QJsonObject& o) {
    PropiedadDef p;
    p.en = o.value(QStringLiteral("en")).toString();
    p.es = o.value(QStringLiteral("es")).toString();
    p.tipo = o.value(QStringLiteral("tipo")).toString();
    p.de = o.value(QStringLiteral("de")).toString();
    p.nivel = nivelDe(o);
    // The default has to be a JSON string: toString gives an empty one for a bare number, so 5
    // would be lost where "5" is kept.
    p.defecto = o.value(QStringLiteral("defecto")).toString();
    for (const QJsonValue& v : arreglo(o, QStringLiteral("opciones"))) {
        const QJsonObject op = v.toObject();
        p.opciones.append({op.value(QStringLiteral("valor")).toInt(0),
                           op.value(QStringLiteral("nombre")).toString()});
    }
    return p;
}

AvisoDef leerAviso(const QJsonObject& o) {
    AvisoDef a;
    a.en = o.value(QStringLiteral("en")).toString();
    a.es = o.value(QStringLiteral("es")).toString();
    a.de = o.value(QStringLiteral("de")).toString();
    for (const QJsonValue& v : arreglo(o, QStringLiteral("args"))) {
        const QJsonObject arg = v.toObject();
        a.args.append({arg.value(QStringLiteral("nombre")).toString(),
                       arg.value(QStringLiteral("tipo")).toString()});
    }
    return a;
}

NodoDef leerNodo(const QJsonObject& o) {
    NodoDef n;
    n.en = o.value(QStringLiteral("en")).toString();
    // es has to be read before the description, which is looked up in the guide by this name.
    n.es = o.value(QStringLiteral("es")).toString();
    n.padreGodot = o.value(QStringLiteral("padre_godot")).toString();
    // La descripción vive en la guía, así un texto se escribe una sola vez.
    n.descripcion = DatosGuia::la().descripcionDeNodo(n.es);
    n.nivel = nivelDe(o);
    for (const QJsonValue& v : arreglo(o, QStringLiteral("hereda")))
        n.hereda.append(v.toString());
    for (const QJsonValue& v : arreglo(o, QStringLiteral("propiedades")))
        n.propiedades.append(leerPropiedad(v.toObject()));
    for (const QJsonValue& v : arreglo(o, QStringLiteral("avisos")))
        n.avisos.append(leerAviso(v.toObject()));
    return n;
}

Catalogo cargarIncluido() {
    QFile archivo(QStringLiteral(":/tolvo/nodos.json"));
    // Without the resource the catalogue is empty: porGodot gives null for every name, and nombre
    // has only the table left.
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    return Catalogo::desdeJson(archivo.readAll());
}

// Several Godot names share one Spanish name (Texture2D and AtlasTexture both give Imagen), so the
// table cannot be used backwards.
const QHash<QString, QString>& tablaDeTipos() {
    static const QHash<QString, QString> tipos = [] {
        static const char* const pares[][2] = {
            {"Vector2", "Par"},
            {"Vector2i", "ParEntero"},
            {"float", "Decimal"},
            {"int", "Entero"},
            {"bool", "VerdaderoFalso"},
            {"String", "Texto"},
            {"StringName", "Texto"},
            {"Color", "Color"},
            {"Texture2D", "Imagen"},
            {"Shape2D", "Forma"},
            {"AudioStream", "Sonido"},
            {"Node", "NodoBase"},
            {"Node2D", "Nodo2D"},
            {"Object", "Objeto"},
            {"CanvasItem", "ElementoVisible"},
            {"Control", "Control"},
            {"TileSet", "ConjuntoBaldosas"},
            {"SpriteFrames", "Cuadros"},
            {"AnimationLibrary", "BibliotecaAnimaciones"},
            {"Animation", "Animacion"},
            {"PackedScene", "EscenaCargada"},
            {"Texture", "Imagen"},
            {"CompressedTexture2D", "Imagen"},
            {"AtlasTexture", "Imagen"},
            {"ImageTexture", "Imagen"},
            {"AudioStreamWAV", "Sonido"},
            {"AudioStreamOggVorbis", "Sonido"},
            {"AudioStreamMP3", "Sonido"},
            {"RectangleShape2D", "Rectángulo"},
            {"CircleShape2D", "Círculo"},
            {"CapsuleShape2D", "Cápsula"},
            {"PhysicsMaterial", "MaterialFisico"},
            {"OccluderPolygon2D", "PoligonoSombra"},
            {"NavigationPolygon", "PoligonoNavegable"},
            {"Curve2D", "Curva"},
            {"Gradient", "Degradado"},
            {"GradientTexture2D", "Degradado"},
            {"StyleBoxFlat", "Estilo"},
            {"Theme", "Tema"},
            {"Font", "Letra"},
            {"FontFile", "Letra"},
            {"Script", "Codigo"},
            {"Resource", "Recurso"},
            {"Area2D", "Area2D"},
        };
        QHash<QString, QString> t;
        t.reserve(int(std::size(pares)));
        for (const auto& par : pares)
            t.insert(QString::fromUtf8(par[0]), QString::fromUtf8(par[1]));
        return t;
    }();
    return tipos;
}

}  // namespace

// The base type is recognised by its own Godot name and its descendants by the Spanish name in
// hereda, so renaming Nodo2D in the JSON means changing it here too.
bool NodoDef::es2D() const {
    return en == QLatin1String("Node2D") || hereda.contains(QStringLiteral("Nodo2D"));
}

bool NodoDef::esControl() const {
    return en == QLatin1String("Control") || hereda.contains(QStringLiteral("Control"));
}

// Nothing that runs during the load may come back to el(), directly or through tipoEnCastellano:
// re-entering the initialisation of a local static is undefined behaviour.
const Catalogo& Catalogo::el() {
    static const Catalogo c = cargarIncluido();
    return c;
}

Catalogo Catalogo::desdeJson(const QByteArray& json) {
    Catalogo c;
    // Broken JSON, or a root that is not an object, passes along this chain as empty values and
    // ends in a catalogue with no nodes.
    const QJsonArray nodos = QJsonDocument::fromJson(json).object().value(QStringLiteral("nodos")).toArray();
    c.nodos.reserve(nodos.size());
    for (const QJsonValue& v : nodos)
        c.nodos.append(leerNodo(v.toObject()));
    // The index holds places, not pointers, so it stays valid when the catalogue is copied. If a
    // Godot name is repeated, the first node keeps it.
    for (qsizetype i = 0; i < c.nodos.size(); ++i)
        if (!c.lugarPorGodot.contains(c.nodos[i].en))
            c.lugarPorGodot.insert(c.nodos[i].en, i);
    return c;
}

// The pointer leads into nodos, so it is good only while this catalogue lives and its list is left
// alone.
const NodoDef* Catalogo::porGodot(const QString& en) const {
    const auto lugar = lugarPorGodot.constFind(en);
    return lugar == lugarPorGodot.constEnd() ? nullptr : &nodos[*lugar];
}

const NodoDef* Catalogo::porNombre(const QString& es) const {
    for (const NodoDef& n : nodos) {
        if (n.es == es)
            return &n;
    }
    return nullptr;
}

QString Catalogo::nombre(const QString& en) const {
    if (const NodoDef* n = porGodot(en))
        return n->es;
    return tipoEnCastellano(en);
}

QString tipoEnCastellano(const QString& godot) {
    const QHash<QString, QString>& tipos = tablaDeTipos();
    const auto it = tipos.constFind(godot);
    if (it != tipos.constEnd())
        return it.value();
    // This asks the shared catalogue even when the call came through nombre on another one.
    if (const NodoDef* n = Catalogo::el().porGodot(godot))
        return n->es;
    return godot;
}

}  // namespace tolvo
