#pragma once

#include "app/obra.h"

#include <QString>

namespace quimbal {

// El guion completo de la pieza en el lenguaje en castellano, armado desde sus bloques.
QString guionMiTolvo(const Obra& obra, const Pieza& pieza);

}  // namespace quimbal
