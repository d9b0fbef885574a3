#pragma once

#include <QStringList>

namespace quimbal {

struct Obra;

// Los avisos sobre los bloques de la obra, pieza por pieza; cada uno empieza "Cuidado: ".
QStringList cuidados(const Obra& obra);

}  // namespace quimbal
