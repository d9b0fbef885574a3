#pragma once

#include <QString>

namespace quimbal {

// El motor que usan los dos frentes: el pedido (MI_TOLVO_MOTOR o --motor); si no, "motor/motor.exe"
// al lado del programa cuando existe; si no, el de fábrica (en Linux, el lanzador /opt/mi-tolvo/godot). No se mira si el
// archivo pedido existe: el que corre avisa cuando no arranca.
QString rutaDelMotor(const QString& pedido, const QString& carpetaDelPrograma);

}  // namespace quimbal
