#pragma once

#include "lenguaje/proyecto.h"

#include <QSet>
#include <QString>

namespace tolvo {

// La carpeta donde se arma el juego de un proyecto: "mi-tolvo-<cuenta>/juego/" y el nombre de
// archivo del proyecto, dentro de la carpeta temporal (plataforma::deEstaCuenta: en una
// computadora de la escuela cada cuenta tiene la suya). Queda entre corridas para que el motor
// no vuelva a importar lo que ya importó.
QString carpetaDelJuego(const QString& nombreDeArchivo);

// Deja la carpeta del juego (y las dos de arriba) como carpetas de verdad, nuestras y que
// nadie más puede escribir: la carpeta temporal puede ser de todos, y un enlace puesto ahí haría
// que limpiarla borre o pise archivos del chico. false si no se puede.
bool hacerPrivadaLaCarpetaDelJuego(const QString& nombreDeArchivo);

// Lo que la descripción va a escribir en la carpeta, relativo y con "/": project.godot, cada
// archivo (un .tlv como su .gd) y cada copia.
QSet<QString> rutasQueQuedan(const quimbal::Proyecto& descripcion);

// Borra de la carpeta lo que ya no está en `quedan`, salvo lo del motor (".godot/") y las
// notas ".import" y ".uid" de lo que queda. Las carpetas no se borran.
void limpiarCarpetaDelJuego(const QString& carpeta, const QSet<QString>& quedan);

// Si alguna imagen, sonido o letra copiada no tiene su ".import" al día en la carpeta.
bool hayQueImportar(const quimbal::Proyecto& descripcion, const QString& carpeta);

}  // namespace tolvo
