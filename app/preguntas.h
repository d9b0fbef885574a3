#pragma once

#include "app/bloques.h"

#include <QList>
#include <QString>

class QWidget;

namespace quimbal {

// Hasta tantos bloques se tiran sin preguntar: rehacerlos es más corto que leer la pregunta.
constexpr int kPocosBloques = 3;

// Los bloques de la lista con los de sus cuerpos.
int contarBloques(const QList<Bloque>& bloques);

// Antes de tirar trabajo del chico: true solo cuando contesta que sí. El «no» es el botón de
// Enter y de Escape, para que una tecla apurada no borre nada.
bool preguntarSiSacarPieza(QWidget* padre, const QString& nombre, int bloques);
bool preguntarSiTirarBloques(QWidget* padre, int bloques);

}  // namespace quimbal
