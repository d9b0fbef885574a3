#pragma once

#include <QString>

namespace quimbal::plataforma {

// El nombre de una carpeta nuestra dentro de la carpeta temporal para la cuenta que corre el
// programa ("mi-tolvo" → "mi-tolvo-1000"). En Linux la carpeta temporal es de todas las cuentas
// de la computadora (una sala de la escuela): la carpeta del primer chico que juega no la puede
// usar otro, así que cada cuenta tiene la suya. En Windows la carpeta temporal ya es de cada uno.
QString deEstaCuenta(const QString& nombre);

}  // namespace quimbal::plataforma
