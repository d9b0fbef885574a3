#include "plataforma/ventanas.h"

#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

namespace quimbal::plataforma {

namespace {

// Una conexión propia al mismo servidor que usa Qt; vale para todo el proceso.
xcb_connection_t* conexion() {
    static xcb_connection_t* const propia = [] {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return static_cast<xcb_connection_t*>(nullptr);
        }
        return c;
    }();
    return propia;
}

template <typename T>
using Respuesta = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Respuesta<T> respuesta(T* r) {
    return Respuesta<T>(r, &std::free);
}

xcb_atom_t atomo(xcb_connection_t* c, const char* nombre) {
    const auto pedido = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::char_traits<char>::length(nombre)), nombre);
    const auto r = respuesta(xcb_intern_atom_reply(c, pedido, nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

struct Atomos {
    xcb_atom_t pid = XCB_ATOM_NONE;
    xcb_atom_t nombre = XCB_ATOM_NONE;
    xcb_atom_t utf8 = XCB_ATOM_NONE;
    xcb_atom_t motif = XCB_ATOM_NONE;
};

const Atomos& atomos(xcb_connection_t* c) {
    static const Atomos todos{atomo(c, "_NET_WM_PID"), atomo(c, "_NET_WM_NAME"), atomo(c, "UTF8_STRING"),
                              atomo(c, "_MOTIF_WM_HINTS")};
    return todos;
}

// Las hijas directas, de la de más arriba a la de más abajo, como las enumera Windows.
std::vector<xcb_window_t> hijas(xcb_connection_t* c, xcb_window_t ventana) {
    const auto r = respuesta(xcb_query_tree_reply(c, xcb_query_tree(c, ventana), nullptr));
    if (!r)
        return {};
    const xcb_window_t* v = xcb_query_tree_children(r.get());
    const int n = xcb_query_tree_children_length(r.get());
    return std::vector<xcb_window_t>(std::make_reverse_iterator(v + n), std::make_reverse_iterator(v));
}

bool esDelProcesoYSeVe(xcb_connection_t* c, xcb_get_property_cookie_t pedidoPid,
                       xcb_get_window_attributes_cookie_t pedidoAtributos, std::int64_t proceso) {
    const auto pid = respuesta(xcb_get_property_reply(c, pedidoPid, nullptr));
    const auto atributos = respuesta(xcb_get_window_attributes_reply(c, pedidoAtributos, nullptr));
    if (!pid || !atributos || pid->format != 32 || xcb_get_property_value_length(pid.get()) < 4)
        return false;
    const auto valor = *static_cast<const uint32_t*>(xcb_get_property_value(pid.get()));
    return valor == proceso && atributos->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Recorre las descendientes en preorden y se queda con la primera que sirve. Los pedidos de
// cada nivel salen juntos: una sola espera al servidor por nivel y no una por ventana.
xcb_window_t buscarDebajo(xcb_connection_t* c, xcb_window_t raiz, std::int64_t proceso) {
    const std::vector<xcb_window_t> lista = hijas(c, raiz);
    std::vector<xcb_get_property_cookie_t> pids;
    std::vector<xcb_get_window_attributes_cookie_t> atributos;
    for (const xcb_window_t hija : lista) {
        pids.push_back(xcb_get_property(c, 0, hija, atomos(c).pid, XCB_ATOM_CARDINAL, 0, 1));
        atributos.push_back(xcb_get_window_attributes(c, hija));
    }
    std::vector<bool> sirve(lista.size());
    for (size_t i = 0; i < lista.size(); ++i)
        sirve[i] = esDelProcesoYSeVe(c, pids[i], atributos[i], proceso);
    for (size_t i = 0; i < lista.size(); ++i) {
        if (sirve[i])
            return lista[i];
        if (const xcb_window_t hallada = buscarDebajo(c, lista[i], proceso))
            return hallada;
    }
    return 0;
}

constexpr uint32_t kF8 = 0xFFC5;  // el keysym XK_F8

// La tecla de F8 en el teclado del servidor (la primera que la tiene, sin importar el nivel).
xcb_keycode_t teclaF8(xcb_connection_t* c) {
    static const xcb_keycode_t tecla = [c] {
        const xcb_setup_t* setup = xcb_get_setup(c);
        const auto cuantas = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        const auto r = respuesta(
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, cuantas), nullptr));
        if (!r || r->keysyms_per_keycode == 0)
            return xcb_keycode_t(0);
        const xcb_keysym_t* simbolos = xcb_get_keyboard_mapping_keysyms(r.get());
        const int total = xcb_get_keyboard_mapping_keysyms_length(r.get());
        for (int i = 0; i < total; ++i) {
            if (simbolos[i] == kF8)
                return static_cast<xcb_keycode_t>(setup->min_keycode + i / r->keysyms_per_keycode);
        }
        return xcb_keycode_t(0);
    }();
    return tecla;
}

}  // namespace

Ventana buscarEntreHijas(Ventana anfitrion, std::int64_t proceso) {
    xcb_connection_t* c = conexion();
    if (!c || anfitrion == 0 || proceso <= 0)
        return 0;
    return buscarDebajo(c, static_cast<xcb_window_t>(anfitrion), proceso);
}

// Con un gestor de ventanas las de arriba quedan dentro de sus marcos: se busca en todo el árbol.
Ventana buscarEntreLasDeArriba(std::int64_t proceso) {
    xcb_connection_t* c = conexion();
    if (!c || proceso <= 0)
        return 0;
    const xcb_screen_iterator_t pantallas = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (auto it = pantallas; it.rem > 0; xcb_screen_next(&it)) {
        if (const xcb_window_t hallada = buscarDebajo(c, it.data->root, proceso))
            return hallada;
    }
    return 0;
}

Ventana padreDe(Ventana ventana) {
    xcb_connection_t* c = conexion();
    if (!c || ventana == 0)
        return 0;
    const auto r =
        respuesta(xcb_query_tree_reply(c, xcb_query_tree(c, static_cast<xcb_window_t>(ventana)), nullptr));
    return r ? r->parent : 0;
}

void meterEn(Ventana ventana, Ventana anfitrion) {
    xcb_connection_t* c = conexion();
    if (!c || ventana == 0 || anfitrion == 0)
        return;
    const auto v = static_cast<xcb_window_t>(ventana);
    // Sin decoraciones, como el estilo sin marco ni título de Windows.
    const uint32_t sinMarco[5] = {2, 0, 0, 0, 0};
    const xcb_atom_t motif = atomos(c).motif;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, v, motif, motif, 32, 5, sinMarco);
    xcb_unmap_window(c, v);
    xcb_reparent_window(c, v, static_cast<xcb_window_t>(anfitrion), 0, 0);
    xcb_map_window(c, v);
    xcb_flush(c);
}

Area areaDe(Ventana ventana) {
    xcb_connection_t* c = conexion();
    if (!c || ventana == 0)
        return {};
    const auto r =
        respuesta(xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_window_t>(ventana)), nullptr));
    return r ? Area{r->width, r->height} : Area{};
}

bool seVe(Ventana ventana) {
    xcb_connection_t* c = conexion();
    if (!c || ventana == 0)
        return false;
    const auto r = respuesta(xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(ventana)), nullptr));
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

void mostrar(Ventana ventana) {
    xcb_connection_t* c = conexion();
    if (!c || ventana == 0)
        return;
    xcb_map_window(c, static_cast<xcb_window_t>(ventana));
    xcb_flush(c);
}

void mover(Ventana ventana, int x, int y, int ancho, int alto) {
    xcb_connection_t* c = conexion();
    if (!c || ventana == 0 || ancho <= 0 || alto <= 0)
        return;
    const auto v = static_cast<xcb_window_t>(ventana);
    const uint32_t valores[4] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(ancho),
                                 static_cast<uint32_t>(alto)};
    xcb_configure_window(c, v,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         valores);
    xcb_clear_area(c, 1, v, 0, 0, 0, 0);  // 1: que llegue un Expose y se redibuje
    xcb_flush(c);
}

void ponerTitulo(Ventana ventana, const std::u16string& titulo) {
    xcb_connection_t* c = conexion();
    if (!c || ventana == 0)
        return;
    const QByteArray utf8 = QString::fromStdU16String(titulo).toUtf8();
    const auto v = static_cast<xcb_window_t>(ventana);
    const Atomos& a = atomos(c);
    const auto largo = static_cast<uint32_t>(utf8.size());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, v, a.nombre, a.utf8, 8, largo, utf8.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, v, XCB_ATOM_WM_NAME, a.utf8, 8, largo, utf8.constData());
    xcb_flush(c);
}

void darTeclado(Ventana ventana) {
    xcb_connection_t* c = conexion();
    if (!c || ventana == 0)
        return;
    // Sin gestor de ventanas las teclas siguen al puntero, y con uno van a la ventana de arriba:
    // en los dos casos hay que pedir el teclado para la ventana misma.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(ventana), XCB_CURRENT_TIME);
    xcb_flush(c);
}

Ventana conElTeclado() {
    xcb_connection_t* c = conexion();
    if (!c)
        return 0;
    const auto r = respuesta(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return r ? r->focus : 0;
}

// Una captura pasiva en la ventana del juego: F8 (con cualquier modificador) llega a esta
// conexión y no al juego, tenga o no tenga el teclado un gestor de ventanas.
void tomarF8(Ventana juego) {
    xcb_connection_t* c = conexion();
    if (!c || juego == 0 || teclaF8(c) == 0)
        return;
    xcb_grab_key(c, 1, static_cast<xcb_window_t>(juego), XCB_MOD_MASK_ANY, teclaF8(c), XCB_GRAB_MODE_ASYNC,
                 XCB_GRAB_MODE_ASYNC);
    xcb_flush(c);
}

void soltarF8(Ventana juego) {
    xcb_connection_t* c = conexion();
    if (!c || juego == 0 || teclaF8(c) == 0)
        return;
    xcb_ungrab_key(c, teclaF8(c), static_cast<xcb_window_t>(juego), XCB_MOD_MASK_ANY);
    xcb_flush(c);
}

bool seApretoF8(Ventana juego) {
    xcb_connection_t* c = conexion();
    if (!c || juego == 0)
        return false;
    bool apretada = false;
    // Lo único que pide esta conexión son las teclas capturadas; los errores (una ventana que
    // ya se cerró) se descartan.
    while (xcb_generic_event_t* evento = xcb_poll_for_event(c)) {
        if ((evento->response_type & 0x7F) == XCB_KEY_PRESS) {
            const auto* tecla = reinterpret_cast<const xcb_key_press_event_t*>(evento);
            apretada = apretada || tecla->detail == teclaF8(c);
        }
        std::free(evento);
    }
    return apretada;
}

}  // namespace quimbal::plataforma
