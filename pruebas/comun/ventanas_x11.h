#pragma once

#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// Lo que el servidor X sabe de una ventana, para ver si el juego quedó metido adentro.
namespace pruebas {

inline xcb_connection_t* conexionX11() {
    static xcb_connection_t* const c = xcb_connect(nullptr, nullptr);
    return c;
}

// Cuántas ventanas hijas tiene esa ventana en el servidor X.
inline int hijasDe(WId ventana) {
    xcb_connection_t* c = conexionX11();
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> r(
        xcb_query_tree_reply(c, xcb_query_tree(c, xcb_window_t(ventana)), nullptr), &std::free);
    return r ? xcb_query_tree_children_length(r.get()) : 0;
}

}  // namespace pruebas
