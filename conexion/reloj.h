#pragma once

#include <QtGlobal>

#include <functional>

namespace quimbal {

// Milisegundos de un reloj que solo avanza: los plazos de las placas y del puente no se corren
// cuando alguien atrasa o adelanta la hora de la máquina.
using Reloj = std::function<qint64()>;

qint64 relojMonotono();

}  // namespace quimbal
