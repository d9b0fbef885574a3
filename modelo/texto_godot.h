#pragma once

#include "modelo/escena.h"
#include "modelo/valores.h"

#include <QString>

// Los recursos de texto de Godot (.tres). Las escenas (.tscn) se leen y se
// escriben con tolvo::Escena::leer y tolvo::Escena::escribir.
namespace tolvo {

// Un texto sin secciones conocidas da un tipo vacío y nada más. Uno de Godot 3
// da lo mismo y el motivo en `error`: escrito de vuelta perdería sus partes,
// así que quien lo leyó no lo tiene que escribir.
Interno leerRecurso(const QString& texto, QString* tipo = nullptr, QString* error = nullptr);
QString escribirRecurso(const Interno& recurso);

}  // namespace tolvo
