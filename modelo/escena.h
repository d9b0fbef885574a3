#pragma once

#include "modelo/conexion.h"
#include "modelo/nodo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace tolvo {

// Una escena: su árbol de nodos y sus conexiones de señales.
struct Escena {
    std::unique_ptr<Nodo> raiz;      // nulo en una escena vacía
    QList<Conexion> conexiones;      // en el orden del archivo
    // Rutas de los hijos de escenas instanciadas que se editan en esta
    // escena (secciones [editable path="…"]), en el orden del archivo.
    QStringList editables;
    QString uid;                     // el uid://… de su encabezado; vacío en una escena nueva
    QHash<QString, QString> uids;    // los uid://… de sus recursos externos, por ruta res://

    // Lee un .tscn; nulo y el mensaje en `error` cuando no se puede.
    static std::unique_ptr<Escena> leer(const QString& texto, QString* error = nullptr);
    // El .tscn normalizado: el mismo texto para la misma escena; vacío sin raíz.
    QString escribir() const;

    // Después de que un nodo cambió de ruta: corrige los extremos de las
    // conexiones (y las rutas editables).
    void cambioDeRuta(const QString& vieja, const QString& nueva);
    // Antes de borrar un nodo: saca las conexiones (y las rutas editables)
    // suyas y de todo lo de abajo.
    void sacarConexionesDe(const QString& ruta);
};

}  // namespace tolvo
