#include "plataforma/ventanas.h"

// Win32 puro: CI lo revisa con x86_64-w64-mingw32-g++ -fsyntax-only, sin Qt.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace quimbal::plataforma {

namespace {

struct Busqueda {
    DWORD proceso = 0;
    HWND hallada = nullptr;
};

HWND aHwnd(Ventana ventana) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(ventana));
}

Ventana deHwnd(HWND hwnd) {
    return static_cast<Ventana>(reinterpret_cast<std::uintptr_t>(hwnd));
}

// Se queda con la primera ventana visible del proceso y corta la enumeración.
BOOL CALLBACK porVentana(HWND hwnd, LPARAM parametro) {
    auto* busqueda = reinterpret_cast<Busqueda*>(parametro);
    DWORD proceso = 0;
    GetWindowThreadProcessId(hwnd, &proceso);
    if (proceso == busqueda->proceso && IsWindowVisible(hwnd)) {
        busqueda->hallada = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

Ventana buscarEntreHijas(Ventana anfitrion, std::int64_t proceso) {
    Busqueda busqueda;
    busqueda.proceso = static_cast<DWORD>(proceso);
    EnumChildWindows(aHwnd(anfitrion), porVentana, reinterpret_cast<LPARAM>(&busqueda));
    return deHwnd(busqueda.hallada);
}

Ventana buscarEntreLasDeArriba(std::int64_t proceso) {
    Busqueda busqueda;
    busqueda.proceso = static_cast<DWORD>(proceso);
    EnumWindows(porVentana, reinterpret_cast<LPARAM>(&busqueda));
    return deHwnd(busqueda.hallada);
}

Ventana padreDe(Ventana ventana) {
    return deHwnd(GetParent(aHwnd(ventana)));
}

void meterEn(Ventana ventana, Ventana anfitrion) {
    const HWND hwnd = aHwnd(ventana);
    const auto estilo = static_cast<std::uint32_t>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(estiloDeHija(estilo)));
    SetParent(hwnd, aHwnd(anfitrion));
}

Area areaDe(Ventana ventana) {
    RECT rect{};
    if (!GetClientRect(aHwnd(ventana), &rect))
        return {};
    return {static_cast<int>(rect.right - rect.left), static_cast<int>(rect.bottom - rect.top)};
}

bool seVe(Ventana ventana) {
    return IsWindowVisible(aHwnd(ventana)) != FALSE;
}

void mostrar(Ventana ventana) {
    ShowWindow(aHwnd(ventana), SW_SHOW);
}

void mover(Ventana ventana, int x, int y, int ancho, int alto) {
    MoveWindow(aHwnd(ventana), x, y, ancho, alto, TRUE);
}

void ponerTitulo(Ventana ventana, const std::u16string& titulo) {
    // wchar_t es UTF-16 en Windows: el texto pasa tal cual.
    const std::wstring ancho(titulo.begin(), titulo.end());
    SetWindowTextW(aHwnd(ventana), ancho.c_str());
}

// La ventana del juego es hija de la nuestra: su hilo comparte la cola de entrada con el
// nuestro y SetFocus vale aunque sea de otro proceso.
void darTeclado(Ventana ventana) {
    SetFocus(aHwnd(ventana));
}

Ventana conElTeclado() {
    return deHwnd(GetFocus());
}

// Windows no necesita captura: las teclas del juego pasan por la cola compartida y se miran
// con GetAsyncKeyState mientras la ventana de arriba es la nuestra.
void tomarF8(Ventana) {}

void soltarF8(Ventana) {}

bool seApretoF8(Ventana juego) {
    static bool antes = false;
    const HWND hwnd = aHwnd(juego);
    const bool abajo = (GetAsyncKeyState(VK_F8) & 0x8000) != 0;
    const bool nuestra = hwnd && GetForegroundWindow() == GetAncestor(hwnd, GA_ROOT);
    // Si el teclado lo tenía el programa, el atajo de la ventana también frena: frenar dos
    // veces no hace nada.
    const bool apretada = abajo && !antes && nuestra;
    antes = abajo;
    return apretada;
}

}  // namespace quimbal::plataforma
