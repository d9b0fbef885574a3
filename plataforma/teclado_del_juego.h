#pragma once

#include "plataforma/ventanas.h"

#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

namespace quimbal::plataforma {

// El teclado de un juego metido en un widget anfitrión: va al juego cuando arranca, cuando su
// página se vuelve a mostrar y cuando el chico toca el anfitrión; vuelve al programa cuando el
// chico toca otra parte de la ventana. Solo mover el foco de Qt no alcanza: la ventana del
// juego es de otro proceso y el sistema le da las teclas a la ventana nativa que tiene el foco.
class TecladoDelJuego : public QObject {
    Q_OBJECT

public:
    explicit TecladoDelJuego(QObject* parent = nullptr);
    ~TecladoDelJuego() override;

    // El widget donde va a ir el juego que se lanza (ninguno: el juego tiene su propia ventana).
    void usar(QWidget* anfitrion);
    // El juego quedó adentro del anfitrión en la ventana `juego`: el teclado va al juego.
    // Con `conF8`, F8 avisa `pidioDetener` aunque el teclado lo tenga el juego.
    void empezar(Ventana juego, bool conF8);
    // El juego terminó: si tenía el teclado, vuelve al programa.
    void terminar();
    // Si el teclado era del juego pero lo tiene la ventana del programa (un gestor de ventanas se
    // lo devolvió al soltar la ventana del juego), vuelve al juego.
    void insistir();

signals:
    void pidioDetener();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void alJuego();
    void alPrograma();
    void mirarF8();

    QPointer<QWidget> anfitrion;
    Ventana juego = 0;
    bool conF8 = false;
    bool loTieneElJuego = false;
    QTimer* atento = nullptr;
};

}  // namespace quimbal::plataforma
