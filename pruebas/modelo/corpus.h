/*
 * Searches the shared folder of example projects for scenes and resources and hands tests the
 * parsed pieces they ask for. Everything starts with a plain text search in archivosCon;
 * escenasCon parses the scenes among those files, while recursosDeTipo also takes resources and
 * lets recorrer and buscarEn dig for one type. Nothing is cached, so each call walks the folder
 * and reads the files again.
 */
#pragma once

// Lo que escribió el editor de Godot en el corpus de proyectos de ejemplo,
// para las pruebas de los códecs de recursos.
#include "modelo/escena.h"
#include "modelo/texto_godot.h"

#include "comun/prueba.h"

#include <QDirIterator>
#include <QFile>

#include <functional>
#include <memory>

namespace corpus {

inline QString carpeta() {
    return pruebas::compartido() + QStringLiteral("/corpus/godot-demo-projects");
}

// A file that can't be opened gives a null string, so archivosCon won't find a non-empty mark in
// it.
inline QString leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Los .tscn y .tres cuyo texto menciona `marca`, ordenados.
inline QStringList archivosCon(const QString& marca) {
    QStringList lista;
    QDirIterator it(carpeta(), {QStringLiteral("*.tscn"), QStringLiteral("*.tres")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        if (leer(ruta).contains(marca))
            lista.append(ruta);
    }
    // QDirIterator promises no order; sorting gives the same list on each run.
    lista.sort();
    return lista;
}

inline void recorrer(const tolvo::Nodo* nodo, const std::function<void(const tolvo::Nodo*)>& hacer) {
    hacer(nodo);
    for (const tolvo::Nodo* hijo : nodo->hijos)
        recorrer(hijo, hacer);
}

// Las escenas leídas que mencionan `marca`, con su nombre corto.
inline QList<std::pair<QString, std::shared_ptr<tolvo::Escena>>> escenasCon(const QString& marca) {
    QList<std::pair<QString, std::shared_ptr<tolvo::Escena>>> lista;
    for (const QString& ruta : archivosCon(marca)) {
        if (!ruta.endsWith(QLatin1String(".tscn")))
            continue;
        std::shared_ptr<tolvo::Escena> escena = tolvo::Escena::leer(leer(ruta));
        // A scene that comes back null is dropped without failing, so a test should check the size
        // of the list.
        if (escena)
            lista.append({ruta.mid(carpeta().size() + 1), escena});
    }
    return lista;
}

struct Hallado {
    QString donde;
    QVariant valor;
};

inline void buscarEn(const QVariant& v, const QString& tipo, const QString& donde, QList<Hallado>& hallados) {
    if (v.metaType() == QMetaType::fromType<tolvo::Interno>()) {
        const tolvo::Interno interno = v.value<tolvo::Interno>();
        if (interno.tipo == tipo) {
            hallados.append({donde, v});
            // A match ends this branch: a resource of the same type nested inside it isn't
            // reported apart.
            return;
        }
        for (const auto& par : interno.propiedades)
            buscarEn(par.second, tipo, donde, hallados);
    } else if (v.metaType() == QMetaType::fromType<QVariantList>()) {
        for (const QVariant& e : v.toList())
            buscarEn(e, tipo, donde, hallados);
    } else if (v.metaType() == QMetaType::fromType<tolvo::Diccionario>()) {
        // Only the values of the pairs are searched, not the keys.
        for (const auto& par : v.value<tolvo::Diccionario>().pares)
            buscarEn(par.second, tipo, donde, hallados);
    }
}

// Cada subrecurso de ese tipo en las escenas, y cada .tres que es de ese tipo.
inline QList<Hallado> recursosDeTipo(const QString& tipo) {
    QList<Hallado> hallados;
    const QString marca = QStringLiteral("type=\"%1\"").arg(tipo);
    for (const QString& ruta : archivosCon(marca)) {
        const QString corta = ruta.mid(carpeta().size() + 1);
        const QString texto = leer(ruta);
        if (ruta.endsWith(QLatin1String(".tres"))) {
            buscarEn(QVariant::fromValue(tolvo::leerRecurso(texto)), tipo, corta, hallados);
            continue;
        }
        const std::unique_ptr<tolvo::Escena> escena = tolvo::Escena::leer(texto);
        if (!escena)
            continue;
        // A resource held by properties of two nodes is listed twice, once under each node's name.
        recorrer(escena->raiz.get(), [&](const tolvo::Nodo* n) {
            for (auto it = n->propiedades.constBegin(); it != n->propiedades.constEnd(); ++it)
                buscarEn(it.value(), tipo, corta + QLatin1Char(':') + n->nombre, hallados);
        });
    }
    return hallados;
}

}  // namespace corpus
