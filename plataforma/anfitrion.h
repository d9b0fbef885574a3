#pragma once

#include <qwindowdefs.h>

class QWidget;

namespace quimbal::plataforma {

// Lo que el que corre el motor necesita de un widget anfitrión: su ventana nativa y su
// tamaño en píxeles del dispositivo. Así el lenguaje no depende de los widgets.
struct Anfitrion {
    WId ventana = 0;
    int ancho = 0;
    int alto = 0;
};

// Pedir la ventana nativa la crea cuando el widget todavía no tiene una.
Anfitrion anfitrionDe(QWidget* widget);

}  // namespace quimbal::plataforma
