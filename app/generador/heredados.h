#pragma once

#include <QString>
#include <QStringList>

namespace quimbal {

// Un miembro que el tipo base le presta al guion sin que lo declare.
struct MiembroHeredado {
    QString nombre;       // como se escribe en el guion
    QString clase;        // la clase que lo presta; "2D" es la base 2D de la cadena
    QString firma;        // lo que muestra el comentario
    QString descripcion;  // qué es, para un chico
};

// Los 20 miembros de la tabla, en su orden.
const QList<MiembroHeredado>& heredados();

// Los nombres que presta el tipo base (los marca el resaltador).
QStringList nombresHeredados(const QString& base);

// Las líneas de comentario sobre lo heredado que usan las líneas de código dadas;
// vacío cuando no usan nada. El generador las ubica después del encabezado.
QStringList loHeredado(const QString& base, const QStringList& lineas);

}  // namespace quimbal
