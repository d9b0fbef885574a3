#pragma once

// El juego de Godot que sale de una obra de bloques: una escena y un guion por pieza, el
// escenario, los cinco autoloads, el guion de las imágenes, los sonidos incluidos y los
// archivos de la obra. No escribe nada en el disco: eso lo hace Motor::preparar.

#include "app/obra.h"
#include "lenguaje/proyecto.h"

#include <QString>

namespace quimbal {

// `carpeta` es la de los archivos traídos a la obra; vacía, no se copia ninguno.
Proyecto generarProyecto(const Obra& obra, const QString& carpeta);

}  // namespace quimbal
