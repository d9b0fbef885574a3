#pragma once

// La escena de Godot de cada pieza de una obra de bloques: el nodo de la pieza según su
// modelo, sus formas de choque, su aspecto, el área que detecta toques y su guion.

#include "app/obra.h"

#include <QString>

namespace quimbal {

// El nombre del nodo de una pieza: sin blancos en las puntas, sin los seis caracteres que
// Godot no acepta en un nombre (. : @ / " %) ni caracteres de control; "Pieza" si no queda nada.
QString nombreDeNodo(const QString& nombre);

// El texto de la escena de la pieza. En `guion` deja el guion de la pieza (el código escrito
// a mano, o si no el armado desde los bloques); la escena lo nombra solo si no está vacío.
QString escenaDePieza(const Obra& obra, const Pieza& pieza, QString* guion);

}  // namespace quimbal
