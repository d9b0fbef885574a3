#pragma once

#include "app/obra.h"

#include <QStringList>

namespace quimbal {

// Los archivos de las imágenes de los disfraces de la pieza, en orden de disfraz.
QStringList archivosDeDisfraces(const Obra& obra, const Pieza& pieza);
// Si la pieza se dibuja con imágenes (y no como una forma de color).
bool aspectoConImagen(const Obra& obra, const Pieza& pieza);

}  // namespace quimbal
