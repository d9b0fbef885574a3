#pragma once

#include <QByteArray>

#include <cstdint>

struct xcb_connection_t;

namespace quimbal::suplente {

// La ventana del juego, hecha con X11 (xcb) sin Qt: una ventana de verdad del proceso del
// motor, con _NET_WM_PID, adentro de --wid cuando llega.
class Ventana {
public:
    Ventana() = default;
    ~Ventana();
    Ventana(const Ventana&) = delete;
    Ventana& operator=(const Ventana&) = delete;

    // false cuando no hay servidor X: el juego sigue sin ventana.
    bool abrir(std::uint32_t padre, int x, int y, int ancho, int alto, const QByteArray& titulo);
    void titular(const QByteArray& titulo);
    // Espera atendiendo los eventos de X, para que el servidor no se atore.
    void esperar(int milisegundos);

private:
    void atender();

    xcb_connection_t* conexion = nullptr;
    std::uint32_t id = 0;
};

}  // namespace quimbal::suplente
