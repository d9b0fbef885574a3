/*
 * Implements the serial port calls on synchronous Win32 handles. Opening configures the port
 * before handing it out, and the timeouts set there are what keep later reads and writes from
 * blocking for long. The handle travels as an integer, and the caller must return it to
 * cerrarSerie.
 */
#include "plataforma/serie.h"

// Win32 puro: CI lo revisa con x86_64-w64-mingw32-g++ -fsyntax-only, sin Qt.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

namespace quimbal::plataforma {

namespace {

HANDLE aHandle(Serie serie) {
    return reinterpret_cast<HANDLE>(serie);
}

// An empty text returns early because MultiByteToWideChar treats a zero length as an error. The
// explicit size means no terminator is counted.
std::wstring ancho(const std::string& utf8) {
    if (utf8.empty())
        return {};
    const int largo = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring texto(static_cast<std::size_t>(largo), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), texto.data(), largo);
    return texto;
}

bool configurar(HANDLE handle, int baudios) {
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    // Starts from the driver's current settings, so fields not assigned below keep their values.
    GetCommState(handle, &dcb);
    dcb.BaudRate = static_cast<DWORD>(baudios);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    if (!SetCommState(handle, &dcb))
        return false;
    // Leer devuelve enseguida lo que haya; escribir no espera más de 100 ms.
    COMMTIMEOUTS tiempos{};
    // MAXDWORD here with both read totals at zero is the Win32 combination for returning at once,
    // even with nothing received.
    tiempos.ReadIntervalTimeout = MAXDWORD;
    tiempos.ReadTotalTimeoutMultiplier = 0;
    tiempos.ReadTotalTimeoutConstant = 0;
    tiempos.WriteTotalTimeoutMultiplier = 0;
    // With the multiplier at zero the limit doesn't grow with the length: 10 bytes or 1000 both
    // get 100 ms.
    tiempos.WriteTotalTimeoutConstant = 100;
    return SetCommTimeouts(handle, &tiempos) != FALSE;
}

}  // namespace

Serie abrirSerie(const std::string& nombre, int baudios) {
    // Con "\\.\" adelante también abren COM10 y los que siguen.
    const std::wstring ruta = L"\\\\.\\" + ancho(nombre);
    // Share mode 0 makes the open exclusive: it fails if the port is already open, and blocks
    // later opens until the handle is closed.
    HANDLE handle = CreateFileW(ruta.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return kSerieCerrada;
    if (!configurar(handle, baudios)) {
        CloseHandle(handle);
        return kSerieCerrada;
    }
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
    return reinterpret_cast<Serie>(handle);
}

void cerrarSerie(Serie serie) {
    if (serie != kSerieCerrada)
        CloseHandle(aHandle(serie));
}

bool leerSerie(Serie serie, char* destino, std::size_t tope, std::size_t* leidos) {
    *leidos = 0;
    if (serie == kSerieCerrada)
        return false;
    DWORD errores = 0;
    COMSTAT estado{};
    // Así se nota un adaptador desenchufado.
    if (!ClearCommError(aHandle(serie), &errores, &estado))
        return false;
    if (estado.cbInQue == 0)
        return true;
    // With 300 bytes queued and a tope of 256 it asks for 256; the other 44 wait for the next
    // call.
    const DWORD pedir = static_cast<DWORD>(std::min<std::size_t>(estado.cbInQue, tope));
    DWORD llegaron = 0;
    if (!ReadFile(aHandle(serie), destino, pedir, &llegaron, nullptr))
        return false;
    *leidos = llegaron;
    return true;
}

bool escribirSerie(Serie serie, const char* datos, std::size_t largo) {
    if (serie == kSerieCerrada)
        return false;
    DWORD escritos = 0;
    if (!WriteFile(aHandle(serie), datos, static_cast<DWORD>(largo), &escritos, nullptr))
        return false;
    // A write that times out can still succeed with fewer bytes, so the count is compared too.
    return escritos == largo;
}

}  // namespace quimbal::plataforma
