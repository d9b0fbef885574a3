#pragma once

#include "modelo/escena.h"
#include "modelo/valores.h"

#include <QString>

// Los recursos de texto de Godot (.tres). Las escenas (.tscn) se leen y se
// escriben con tolvo::Escena::leer y tolvo::Escena::escribir.
namespace tolvo {

// Nunca falla: un texto sin secciones conocidas da un tipo vacío y nada más.
Interno leerRecurso(const QString& texto, QString* tipo = nullptr);
QString escribirRecurso(const Interno& recurso);

}  // namespace tolvo
