#pragma once

#include <QList>
#include <QString>

namespace quimbal {

// El guion sin comentarios, sin blancos al final de las líneas y sin líneas vacías de más.
// Si mapa no es nulo recibe, por cada línea del original, la línea mostrada (desde 1)
// en que quedó; una línea que se saca apunta a la siguiente que queda.
QString sinComentarios(const QString& texto, QList<int>* mapa = nullptr);

}  // namespace quimbal
