#pragma once

// Las operaciones de ventanas nativas que necesita el que corre el motor para meter la ventana
// del juego adentro de la del programa. Una sola implementación por sistema, elegida al
// construir: user32 en Windows, X11 (xcb) en Linux. Sin tipos de Qt, para que la de Windows se
// pueda revisar con mingw sin Qt.

#include <cstdint>
#include <string>

namespace quimbal::plataforma {

// HWND en Windows, identificador de ventana de X en Linux; 0 es ninguna.
using Ventana = std::uint64_t;

struct Area {
    int ancho = 0;
    int alto = 0;
};

// La primera ventana visible del proceso entre todas las descendientes de `anfitrion`.
Ventana buscarEntreHijas(Ventana anfitrion, std::int64_t proceso);
// La primera ventana visible del proceso entre las de arriba de todo.
Ventana buscarEntreLasDeArriba(std::int64_t proceso);

Ventana padreDe(Ventana ventana);
// Le saca marco y título, la deja visible y la hace hija de `anfitrion`.
void meterEn(Ventana ventana, Ventana anfitrion);
Area areaDe(Ventana ventana);
// Si se ve en pantalla (ella y todas sus madres), y mostrarla.
bool seVe(Ventana ventana);
void mostrar(Ventana ventana);
// Mueve y cambia el tamaño, pidiendo que se vuelva a dibujar.
void mover(Ventana ventana, int x, int y, int ancho, int alto);
void ponerTitulo(Ventana ventana, const std::u16string& titulo);

// El teclado va a esa ventana: la del juego, o la de arriba del programa para devolvérselo.
void darTeclado(Ventana ventana);
Ventana conElTeclado();
// Mientras el juego tiene el teclado, F8 igual llega al programa (para frenarlo).
void tomarF8(Ventana juego);
void soltarF8(Ventana juego);
// true cuando se apretó F8 en el juego desde la última vez que se preguntó.
bool seApretoF8(Ventana juego);

// El estilo de Windows de una ventana hija sin marco: se quitan WS_POPUP, WS_CAPTION,
// WS_SYSMENU, WS_THICKFRAME y los botones de minimizar y maximizar, se ponen WS_CHILD y
// WS_VISIBLE; los 16 bits bajos de la clase quedan.
constexpr std::uint32_t estiloDeHija(std::uint32_t estilo) {
    return (estilo & 0x7F30FFFFu) | 0x50000000u;
}

}  // namespace quimbal::plataforma
