/*
 * Decides the order in which a node's property keys are written. A table read from a JSON resource
 * links each class to its base and lists its own properties; from it each key gets a numeric rank.
 * Keys that came from the file keep their order, and ranks serve only to slot in the ones missing
 * from it.
 */
#include "modelo/orden_propiedades.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace tolvo {

namespace {

const QString kGuion = QStringLiteral("script");

struct Clase {
    QString base;
    QStringList propias;
};

struct Tabla {
    QHash<QString, Clase> clases;
    // Por clase, el lugar de cada propiedad con las de sus bases: se arma la primera vez que se pide.
    mutable QHash<QString, QHash<QString, int>> lugares;

    Tabla() {
        QFile f(QStringLiteral(":/tolvo/orden_propiedades.json"));
        // Without the resource the table stays empty, so for any class "script" ranks 0 and every
        // other key 1.
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QJsonObject todas = QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String("clases")).toObject();
        for (auto it = todas.constBegin(); it != todas.constEnd(); ++it) {
            const QJsonObject c = it.value().toObject();
            Clase clase{c.value(QLatin1String("base")).toString(), {}};
            for (const QJsonValue& p : c.value(QLatin1String("propiedades")).toArray())
                clase.propias.append(p.toString());
            clases.insert(it.key(), clase);
        }
    }

    // The reference points into the cache, and a later insert can move it: finish with it before
    // asking for another class.
    const QHash<QString, int>& de(const QString& clase) const {
        auto it = lugares.constFind(clase);
        if (it != lugares.constEnd())
            return *it;
        QList<const Clase*> cadena;
        // Climbs until a name the table lacks, prepending so that the topmost base is numbered
        // first.
        for (auto c = clases.constFind(clase); c != clases.constEnd(); c = clases.constFind(c->base))
            cadena.prepend(&*c);
        QHash<QString, int> lugar;
        for (const Clase* c : cadena)
            for (const QString& p : c->propias)
                lugar.insert(p, lugar.size());
        return *lugares.insert(clase, lugar);
    }
};

const Tabla& tabla() {
    static const Tabla t;
    return t;
}

}  // namespace

int lugarDePropiedad(const QString& clase, const QString& clave) {
    const QHash<QString, int>& lugar = tabla().de(clase);
    // Known properties rank from 0, so with three of them "script" gets 3 and an unknown key 4.
    const int guion = int(lugar.size());
    if (clave == kGuion)
        return guion;
    auto it = lugar.constFind(clave);
    // These keys share one wildcard entry, so they tie with each other.
    if (it == lugar.constEnd() && clave.startsWith(QLatin1String("theme_override_")))
        it = lugar.constFind(QStringLiteral("theme_override_*"));
    return it == lugar.constEnd() ? guion + 1 : *it;
}

QStringList ordenDeEscritura(const Nodo& nodo) {
    return ordenDeEscritura(nodo.tipo, nodo.propiedades, nodo.orden, !nodo.guion.isEmpty());
}

QStringList ordenDeEscritura(const QString& clase, const QMap<QString, QVariant>& propiedades, const QStringList& orden,
                             bool conGuion) {
    const auto tiene = [&](const QString& k) { return propiedades.contains(k) || (k == kGuion && conGuion); };
    // A "script" already among the properties must not be counted twice.
    const bool guionAparte = conGuion && !propiedades.contains(kGuion);
    const int total = int(propiedades.size()) + (guionAparte ? 1 : 0);
    // Lo común: un nodo leído al que nadie le agregó ni le sacó nada. El lector
    // no repite claves en el orden, así que contar alcanza.
    int presentes = 0;
    for (const QString& k : orden)
        presentes += tiene(k) ? 1 : 0;
    // The second test catches leftover keys: three properties and four keys in the order means one
    // was removed.
    if (presentes == total && presentes == orden.size())
        return orden;
    QStringList claves;
    claves.reserve(total);
    QSet<QString> puestas;
    for (const QString& k : orden)
        if (tiene(k) && !puestas.contains(k)) {
            claves.append(k);
            puestas.insert(k);
        }
    if (claves.size() == total)
        return claves;
    QList<std::pair<int, QString>> nuevas;
    for (auto it = propiedades.cbegin(); it != propiedades.cend(); ++it)
        if (!puestas.contains(it.key()))
            nuevas.append({lugarDePropiedad(clase, it.key()), it.key()});
    if (guionAparte && !puestas.contains(kGuion))
        nuevas.append({lugarDePropiedad(clase, kGuion), kGuion});
    // Stable, so tied keys stay in the alphabetical order of the map.
    std::stable_sort(nuevas.begin(), nuevas.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<int> lugares;
    for (const QString& k : claves)
        lugares.append(lugarDePropiedad(clase, k));
    // Cada nueva va después de la última que el motor escribiría antes que ella.
    for (const auto& [lugar, clave] : nuevas) {
        // Read keys may not be sorted by rank, hence the full scan: with 5, 1, 7 a new 3 lands
        // between 1 and 7. With no rank at or below its own it goes first.
        int donde = 0;
        for (int k = 0; k < lugares.size(); ++k)
            if (lugares[k] <= lugar)
                donde = k + 1;
        claves.insert(donde, clave);
        // Kept parallel to the keys, so the next new one sees this one.
        lugares.insert(donde, lugar);
    }
    return claves;
}

}  // namespace tolvo
