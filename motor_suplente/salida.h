#pragma once

#include <QString>
#include <QStringList>

namespace quimbal::suplente {

// Una línea a la salida estándar, y a la de errores, como las escribe Godot.
void decir(const QString& linea);
void quejarse(const QStringList& lineas);
// La presentación del motor; con pantalla también la línea del dibujo.
void saludar(bool conPantalla);

}  // namespace quimbal::suplente
