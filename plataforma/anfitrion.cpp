/*
 * Pairs a widget's native window with its size in device pixels; a null widget gives zeros.
 */
#include "plataforma/anfitrion.h"

#include <QWidget>

#include <cmath>

namespace quimbal::plataforma {

Anfitrion anfitrionDe(QWidget* widget) {
    if (!widget)
        return {};
    const qreal escala = widget->devicePixelRatioF();
    Anfitrion anfitrion;
    anfitrion.ventana = widget->winId();
    // Qt sizes are logical: 401 wide at scale 1.5 is 601.5, rounded to 602.
    anfitrion.ancho = qRound(widget->width() * escala);
    anfitrion.alto = qRound(widget->height() * escala);
    return anfitrion;
}

}  // namespace quimbal::plataforma
