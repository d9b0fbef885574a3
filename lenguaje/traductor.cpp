/*
 * Fills the translator's tables from one JSON object and answers lookups on them. cargarIncluida
 * reads the embedded file and hands its bytes to cargar, which replaces the tables and then
 * derives the reverse one, alCastellano, from several of them. The class lookups start at an
 * engine class and climb jerarquia until something matches or the chain ends, so they find nothing
 * before a load. The last two methods lend the loaded keywords and virtual functions to lexico.
 */
#include "lenguaje/traductor.h"

#include "lenguaje/lexico.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quimbal {

namespace {

// Tope de pasos al subir por la jerarquía: corta también una jerarquía con ciclos.
constexpr int kMaxPasos = 64;

// A value that is not an object gives an empty table, so a missing section needs no check. An
// entry that is not text stays in, with an empty string: {"a": 3} becomes a → "".
QHash<QString, QString> tablaDeTextos(const QJsonValue& valor) {
    QHash<QString, QString> tabla;
    const QJsonObject objeto = valor.toObject();
    tabla.reserve(objeto.size());
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        tabla.insert(it.key(), it.value().toString());
    return tabla;
}

// Elements that are not text become empty strings instead of being skipped, so the list keeps the
// length of the array.
QStringList listaDeTextos(const QJsonValue& valor) {
    QStringList lista;
    const QJsonArray arreglo = valor.toArray();
    lista.reserve(arreglo.size());
    for (const QJsonValue& elemento : arreglo)
        lista.append(elemento.toString());
    return lista;
}

QHash<QString, QStringList> tablaDeListas(const QJsonValue& valor) {
    QHash<QString, QStringList> tabla;
    const QJsonObject objeto = valor.toObject();
    tabla.reserve(objeto.size());
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        tabla.insert(it.key(), listaDeTextos(it.value()));
    return tabla;
}

// Un nombre del motor ya anotado nunca se pisa: gana la primera tabla que lo nombra.
void anotar(QHash<QString, QString>& inversa, const QHash<QString, QString>& tabla) {
    for (auto it = tabla.begin(); it != tabla.end(); ++it) {
        // Between tables the order of the calls decides who wins; inside one table, two words with
        // the same engine name are settled by QHash iteration order, which Qt does not fix.
        if (!inversa.contains(it.value()))
            inversa.insert(it.value(), it.key());
    }
}

// Each candidate leads back to its word: m → [x, y] adds x → m and y → m, except where x or y is
// already taken.
void anotar(QHash<QString, QString>& inversa, const QHash<QString, QStringList>& tabla) {
    for (auto it = tabla.begin(); it != tabla.end(); ++it) {
        for (const QString& candidato : it.value()) {
            if (!inversa.contains(candidato))
                inversa.insert(candidato, it.key());
        }
    }
}

}  // namespace

bool Traductor::cargarIncluida() {
    QFile archivo(QStringLiteral(":/traductor/traduccion.json"));
    if (!archivo.open(QIODevice::ReadOnly))
        return false;
    return cargar(archivo.readAll());
}

bool Traductor::cargar(const QByteArray& json) {
    // Malformed text, a top-level array and {} all end up as an empty object here, and leave
    // before any table is touched.
    const QJsonObject raiz = QJsonDocument::fromJson(json).object();
    if (raiz.isEmpty())
        return false;
    // From here on the previous tables are lost, even if the result turns out false for lack of
    // keywords.
    palabrasClave = tablaDeTextos(raiz.value(QLatin1String("palabras_clave")));
    tipos = tablaDeTextos(raiz.value(QLatin1String("tipos")));
    clases = tablaDeTextos(raiz.value(QLatin1String("clases")));
    virtuales = tablaDeTextos(raiz.value(QLatin1String("virtuales")));
    funcionesGlobales = tablaDeTextos(raiz.value(QLatin1String("funciones_globales")));
    metodos = tablaDeListas(raiz.value(QLatin1String("metodos")));
    propiedades = tablaDeListas(raiz.value(QLatin1String("propiedades")));
    avisos = tablaDeListas(raiz.value(QLatin1String("avisos")));
    preferidas = tablaDeTextos(raiz.value(QLatin1String("preferidas")));
    acciones = tablaDeTextos(raiz.value(QLatin1String("acciones")));

    // This table is filled by inserting, not by assignment, so without the clear a second load
    // would keep classes from the first.
    constantes.clear();
    const QJsonObject deConstantes = raiz.value(QLatin1String("constantes")).toObject();
    for (auto it = deConstantes.begin(); it != deConstantes.end(); ++it)
        constantes.insert(it.key(), tablaDeTextos(it.value()));

    jerarquia = tablaDeTextos(raiz.value(QLatin1String("jerarquia")));

    miembros.clear();
    const QJsonObject deMiembros = raiz.value(QLatin1String("miembros")).toObject();
    miembros.reserve(deMiembros.size());
    for (auto it = deMiembros.begin(); it != deMiembros.end(); ++it) {
        const QStringList nombres = listaDeTextos(it.value());
        miembros.insert(it.key(), QSet<QString>(nombres.begin(), nombres.end()));
    }

    // This order is the precedence: an engine name found in both tipos and metodos keeps the word
    // from tipos. It must run after the tables above are filled, since it reads them.
    alCastellano.clear();
    anotar(alCastellano, tipos);
    anotar(alCastellano, clases);
    anotar(alCastellano, virtuales);
    anotar(alCastellano, funcionesGlobales);
    anotar(alCastellano, propiedades);
    anotar(alCastellano, metodos);
    anotar(alCastellano, avisos);
    anotar(alCastellano, palabrasClave);

    return !palabrasClave.isEmpty();
}

bool Traductor::tieneMiembro(QString clase, const QString& miembro) const {
    // The class itself is tried first. Both a root and a class unknown to jerarquia give "" as
    // mother, which ends the loop.
    for (int pasos = 0; !clase.isEmpty() && pasos < kMaxPasos; ++pasos) {
        const auto it = miembros.constFind(clase);
        if (it != miembros.constEnd() && it->contains(miembro))
            return true;
        clase = jerarquia.value(clase);
    }
    return false;
}

QString Traductor::constante(QString clase, const QString& nombre) const {
    for (int pasos = 0; !clase.isEmpty() && pasos < kMaxPasos; ++pasos) {
        const auto it = constantes.constFind(clase);
        if (it != constantes.constEnd()) {
            // An empty translation counts as absent and the climb goes on; otherwise the class
            // nearest to the starting one wins.
            const QString valor = it->value(nombre);
            if (!valor.isEmpty())
                return valor;
        }
        clase = jerarquia.value(clase);
    }
    return {};
}

QStringList Traductor::constantesDe(const QString& nombre) const {
    // Solo nombres en castellano: "Key" no es una clase del lenguaje.
    QString clase = clases.contains(nombre) ? clases.value(nombre) : tipos.value(nombre);
    QStringList nombres;
    for (int pasos = 0; !clase.isEmpty() && pasos < kMaxPasos; ++pasos) {
        const auto it = constantes.constFind(clase);
        // Names come out nearest class first, and one declared at two levels appears twice.
        if (it != constantes.constEnd())
            nombres.append(it->keys());
        clase = jerarquia.value(clase);
    }
    return nombres;
}

QSet<QString> Traductor::nombresDeclarados(const QString& guion) const {
    return lexico::buscarDeclarados(guion, lexico::separar(guion, palabrasClave), virtuales).globales;
}

QSet<QString> Traductor::nombresDelScript(const QString& guion) const {
    return lexico::buscarDeclarados(guion, lexico::separar(guion, palabrasClave), virtuales).todos;
}

}  // namespace quimbal
