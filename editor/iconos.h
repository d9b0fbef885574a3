#pragma once

#include <QIcon>
#include <QString>

namespace tolvo {

// Íconos de la interfaz dibujados en código la primera vez que se piden
// (32 × 32) y guardados para siempre. Un nombre desconocido da una hoja.
QIcon icono(const QString& nombre);

// El ícono de un tipo de nodo de Godot, con el color de su familia
// (2D, Control u otra). Todo tipo recibe uno.
QIcon iconoDeNodo(const QString& tipo);

}  // namespace tolvo
