/*
 * Opens a real X11 window over a private xcb connection and keeps it attended. abrir connects,
 * creates the window, sets its properties and maps it; afterwards esperar has to be called
 * regularly, because that is where events are drained. Without a connection, titular and atender
 * do nothing and esperar still waits, so the caller need not check whether abrir worked.
 */
#include "motor_suplente/ventana.h"

#include <QThread>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace quimbal::suplente {

namespace {

// Waits for the server's answer. The reply belongs to the caller and is released with free, which
// accepts the null of a failed request.
xcb_atom_t atomo(xcb_connection_t* c, const char* nombre) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(nombre)), nombre), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

}  // namespace

Ventana::~Ventana() {
    if (conexion)
        xcb_disconnect(conexion);
}

bool Ventana::abrir(std::uint32_t padre, int x, int y, int ancho, int alto, const QByteArray& titulo) {
    conexion = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, and it must be disconnected too. Clearing the
    // pointer is what the other methods check.
    if (xcb_connection_has_error(conexion)) {
        xcb_disconnect(conexion);
        conexion = nullptr;
        return false;
    }
    const xcb_screen_t* pantalla = xcb_setup_roots_iterator(xcb_get_setup(conexion)).data;
    if (padre == 0)
        padre = pantalla->root;
    id = xcb_generate_id(conexion);
    // El azul de Godot de fondo: el servidor lo pinta solo en cada Expose.
    const uint32_t valores[2] = {0x478CBF, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    // The checked request brings an error, such as a parent that does not exist, back to this
    // method instead of the event queue. Sizes are raised to 1 because X rejects zero, and the
    // values follow the order of the mask bits.
    const auto cookie = xcb_create_window_checked(
        conexion, XCB_COPY_FROM_PARENT, id, padre, static_cast<int16_t>(x), static_cast<int16_t>(y),
        static_cast<uint16_t>(qMax(1, ancho)), static_cast<uint16_t>(qMax(1, alto)), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, pantalla->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, valores);
    if (xcb_generic_error_t* error = xcb_request_check(conexion, cookie)) {
        std::free(error);
        return false;
    }
    const uint32_t pid = static_cast<uint32_t>(getpid());
    xcb_change_property(conexion, XCB_PROP_MODE_REPLACE, id, atomo(conexion, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32,
                        1, &pid);
    // WM_CLASS holds two texts, each ended by a zero byte; sizeof counts all 19 bytes, where
    // strlen would stop at 12.
    static const char clase[] = "Godot_Engine\0Godot";
    xcb_change_property(conexion, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof(clase),
                        clase);
    // Set before mapping, so the window manager finds the title, pid and class when the window
    // appears.
    titular(titulo);
    xcb_map_window(conexion, id);
    xcb_flush(conexion);
    return true;
}

void Ventana::titular(const QByteArray& titulo) {
    if (!conexion)
        return;
    const xcb_atom_t utf8 = atomo(conexion, "UTF8_STRING");
    const auto largo = static_cast<uint32_t>(titulo.size());
    xcb_change_property(conexion, XCB_PROP_MODE_REPLACE, id, atomo(conexion, "_NET_WM_NAME"), utf8, 8, largo,
                        titulo.constData());
    xcb_change_property(conexion, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, utf8, 8, largo, titulo.constData());
    xcb_flush(conexion);
}

void Ventana::esperar(int milisegundos) {
    const auto hasta = std::chrono::steady_clock::now() + std::chrono::milliseconds(milisegundos);
    // Runs at least once, so even a wait of 0 drains the events and sleeps 10 ms.
    do {
        atender();
        QThread::msleep(10);
    } while (std::chrono::steady_clock::now() < hasta);
}

void Ventana::atender() {
    if (!conexion)
        return;
    // Polling does not block and gives null when the queue is empty; each event must be freed.
    while (xcb_generic_event_t* evento = xcb_poll_for_event(conexion))
        std::free(evento);
}

}  // namespace quimbal::suplente
