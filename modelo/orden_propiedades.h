#pragma once

#include "modelo/nodo.h"

#include <QString>
#include <QStringList>

namespace tolvo {

// Dónde escribe el motor cada propiedad de una clase de nodo: las de la clase
// base primero, después "script" y al final las variables del guion. Sale de
// tablas/orden_propiedades.json, que arma el motor mismo. Una clase que la
// tabla no conoce pone todo después de "script".
int lugarDePropiedad(const QString& clase, const QString& clave);

// Las claves de un nodo en el orden en que se escriben, con "script" si tiene
// guion: las leídas en el orden del archivo, y cada una que agregó el editor
// donde la pondría el motor.
QStringList ordenDeEscritura(const Nodo& nodo);
QStringList ordenDeEscritura(const QString& clase, const QMap<QString, QVariant>& propiedades, const QStringList& orden,
                             bool conGuion);

}  // namespace tolvo
