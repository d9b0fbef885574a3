#pragma once

#include <QString>

namespace quimbal::suplente {

struct Orden;

// --import: un archivo .import al lado de cada imagen, sonido o letra; devuelve el código de salida.
int importar(const QString& carpeta);

// --export-release: el ejecutable (más de un millón de bytes) con la plantilla que nombra
// export_presets.cfg; sin configuración o sin plantilla falla con líneas de error.
int exportar(const Orden& orden);

}  // namespace quimbal::suplente
