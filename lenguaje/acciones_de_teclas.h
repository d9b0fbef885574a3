#pragma once

#include <QString>

namespace quimbal {

// La sección "[input]" de project.godot con las acciones fijas de todo juego: una por letra,
// dígito y tecla común, y cuatro del mouse. Empieza con un salto de línea.
QString accionesDeTeclas();

}  // namespace quimbal
