/*
 * Parses a JSON guide into nested structs and answers lookups by text. The first lookup loads the
 * embedded resource through desdeJson, and the result is kept as a constant for the rest of the
 * run, shared by the later lookups. Searches walk the categories in file order and the first match
 * wins. Bad input raises no error: it leaves empty lists or empty texts.
 */
#include "modelo/datos_guia.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace tolvo {

namespace {

// Una lista de textos; lo que no es texto queda como texto vacío en su lugar.
QStringList lista(const QJsonValue& valor) {
    QStringList salida;
    const QJsonArray arreglo = valor.toArray();
    salida.reserve(arreglo.size());
    for (const QJsonValue& elemento : arreglo)
        salida.append(elemento.toString());
    return salida;
}

FichaGuia leerFicha(const QJsonObject& o) {
    FichaGuia f;
    f.id = o.value(QLatin1String("id")).toString();
    f.nombre = o.value(QLatin1String("nombre")).toString();
    f.tipo = o.value(QLatin1String("tipo")).toString();
    f.nodo = o.value(QLatin1String("nodo")).toString();
    f.enGodot = o.value(QLatin1String("en_godot")).toString();
    f.hereda = lista(o.value(QLatin1String("hereda")));
    f.queEs = o.value(QLatin1String("que_es")).toString();
    f.paraQue = o.value(QLatin1String("para_que")).toString();
    f.comoSeUsa = o.value(QLatin1String("como_se_usa")).toString();
    f.ojo = o.value(QLatin1String("ojo")).toString();
    f.estado = o.value(QLatin1String("estado")).toString();
    f.tags = lista(o.value(QLatin1String("tags")));
    f.cuando = lista(o.value(QLatin1String("cuando")));
    f.relacionado = lista(o.value(QLatin1String("relacionado")));
    return f;
}

// A resource that cannot be opened gives an empty guide. la() keeps that result, so the load is
// not tried again and lookups simply find nothing.
DatosGuia cargar() {
    QFile archivo(QStringLiteral(":/tolvo/guia.json"));
    if (!archivo.open(QIODevice::ReadOnly))
        return DatosGuia();
    return DatosGuia::desdeJson(archivo.readAll());
}

// El nombre hasta el primer "(", sin blancos en las puntas: "rebotar(...)" → "rebotar".
QString nombreSinParentesis(const QString& nombre) {
    const int parentesis = nombre.indexOf(QLatin1Char('('));
    return (parentesis < 0 ? nombre : nombre.left(parentesis)).trimmed();
}

}  // namespace

// Malformed JSON gives a null document, whose object is empty, so the loops below do not run and
// the result has no categories.
DatosGuia DatosGuia::desdeJson(const QByteArray& json) {
    DatosGuia g;
    const QJsonObject raiz = QJsonDocument::fromJson(json).object();
    const QJsonArray categorias = raiz.value(QLatin1String("categorias")).toArray();
    g.categorias.reserve(categorias.size());
    for (const QJsonValue& valor : categorias) {
        const QJsonObject o = valor.toObject();
        CategoriaGuia c;
        c.id = o.value(QLatin1String("id")).toString();
        c.nombre = o.value(QLatin1String("nombre")).toString();
        c.pregunta = o.value(QLatin1String("pregunta")).toString();
        const QJsonArray entradas = o.value(QLatin1String("entradas")).toArray();
        c.entradas.reserve(entradas.size());
        // An entry that is not an object becomes a blank record, so the list keeps the length and
        // order of the array.
        for (const QJsonValue& entrada : entradas)
            c.entradas.append(leerFicha(entrada.toObject()));
        g.categorias.append(c);
    }
    return g;
}

const DatosGuia& DatosGuia::la() {
    static const DatosGuia g = cargar();
    return g;
}

// The pointer leads into the static guide: it stays valid during the run and the caller must not
// delete it. Without a match it is null.
const FichaGuia* DatosGuia::ficha(const QString& clave) {
    const DatosGuia& g = la();
    // Tres pasadas completas: un id en cualquier categoría gana a un nombre anterior.
    for (const CategoriaGuia& c : g.categorias)
        for (const FichaGuia& f : c.entradas)
            if (f.id == clave)
                return &f;
    for (const CategoriaGuia& c : g.categorias)
        for (const FichaGuia& f : c.entradas)
            if (f.nombre == clave)
                return &f;
    // Here "rebotar" finds an entry named "rebotar(...)". Just the stored name is cut, so a key
    // that itself contains "(" cannot match in this pass.
    for (const CategoriaGuia& c : g.categorias)
        for (const FichaGuia& f : c.entradas)
            if (nombreSinParentesis(f.nombre) == clave)
                return &f;
    return nullptr;
}

// Compares whole names, parentheses included. The final trim removes the joining space when one of
// the two texts is empty.
QString DatosGuia::descripcionDeNodo(const QString& nombre) {
    for (const CategoriaGuia& c : la().categorias) {
        if (c.id != QLatin1String("nodos"))
            continue;
        for (const FichaGuia& f : c.entradas)
            if (f.nombre == nombre)
                return (f.queEs + QLatin1Char(' ') + f.paraQue).trimmed();
    }
    return QString();
}

}  // namespace tolvo
