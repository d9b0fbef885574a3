#include "plataforma/teclado_del_juego.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

namespace quimbal::plataforma {

TecladoDelJuego::TecladoDelJuego(QObject* parent) : QObject(parent) {
    atento = new QTimer(this);
    atento->setInterval(50);
    connect(atento, &QTimer::timeout, this, &TecladoDelJuego::mirarF8);
}

TecladoDelJuego::~TecladoDelJuego() {
    terminar();
}

void TecladoDelJuego::usar(QWidget* widget) {
    terminar();
    anfitrion = widget;
}

void TecladoDelJuego::empezar(Ventana ventana, bool f8) {
    if (!anfitrion || ventana == 0)
        return;
    juego = ventana;
    conF8 = f8;
    // Los toques llegan a cada widget, no a la ventana: se miran todos desde la aplicación.
    qApp->installEventFilter(this);
    if (conF8) {
        tomarF8(juego);
        atento->start();
    }
    alJuego();
}

void TecladoDelJuego::terminar() {
    if (juego == 0)
        return;
    qApp->removeEventFilter(this);
    atento->stop();
    if (conF8)
        soltarF8(juego);
    // Si el chico se fue a otro programa mientras jugaba, el teclado se queda allá.
    const Ventana ahora = conElTeclado();
    const bool enElPrograma = anfitrion && (ahora == juego || ahora == Ventana(anfitrion->winId()) ||
                                            ahora == Ventana(anfitrion->window()->winId()));
    if (loTieneElJuego && enElPrograma)
        alPrograma();
    loTieneElJuego = false;
    juego = 0;
}

void TecladoDelJuego::insistir() {
    if (juego != 0 && loTieneElJuego && anfitrion && conElTeclado() == Ventana(anfitrion->window()->winId()))
        darTeclado(juego);
}

bool TecladoDelJuego::eventFilter(QObject* objeto, QEvent* evento) {
    if (juego == 0 || !anfitrion || !objeto->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(objeto);
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
        // El toque que el anfitrión no usa sigue hacia sus padres: esos no le sacan el teclado.
        if (widget == anfitrion || anfitrion->isAncestorOf(widget))
            alJuego();
        else if (widget->window() == anfitrion->window() && !widget->isAncestorOf(anfitrion))
            alPrograma();
        break;
    case QEvent::Show:
        // Qt avisa antes de mostrar la ventana nativa, y el teclado no puede ir a una ventana
        // que todavía no se ve: se le da un rato después.
        if (widget == anfitrion) {
            QTimer::singleShot(100, this, [this] {
                if (juego != 0 && anfitrion && anfitrion->isVisible())
                    alJuego();
            });
        }
        break;
    case QEvent::FocusIn:
        // Al volver a la ventana Qt le devuelve el foco al mismo widget: eso no es que el chico
        // eligió el juego (si no, tocar otra parte nunca le sacaría el teclado).
        if (widget == anfitrion && static_cast<QFocusEvent*>(evento)->reason() != Qt::ActiveWindowFocusReason)
            alJuego();
        break;
    case QEvent::Hide:
        if (widget == anfitrion && loTieneElJuego)
            alPrograma();
        break;
    default:
        break;
    }
    return false;
}

void TecladoDelJuego::alJuego() {
    loTieneElJuego = true;
    darTeclado(juego);
}

void TecladoDelJuego::alPrograma() {
    loTieneElJuego = false;
    if (anfitrion)
        darTeclado(anfitrion->window()->winId());
}

void TecladoDelJuego::mirarF8() {
    if (seApretoF8(juego))
        emit pidioDetener();
}

}  // namespace quimbal::plataforma
