/*
 * Lists the COM ports present by walking the device set of the ports setup class. Each device's
 * name comes from its own registry key and decides whether it is kept; only then are its
 * description and hardware id read. Texts pass through fixed, zeroed buffers and leave as UTF-8.
 */
#include "plataforma/serie.h"

// Win32 puro: CI lo revisa con x86_64-w64-mingw32-g++ -fsyntax-only, sin Qt.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <setupapi.h>

namespace quimbal::plataforma {

namespace {

// La clase de instalación "Ports" (COM y LPT).
const GUID kClasePuertos = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

// The length includes the terminator: "COM3" measures 5, is converted into 5 bytes and cut to 4. A
// result of 1 is an empty text and 0 a failed conversion; both return empty.
std::string utf8(const wchar_t* texto) {
    const int largo = WideCharToMultiByte(CP_UTF8, 0, texto, -1, nullptr, 0, nullptr, nullptr);
    if (largo <= 1)
        return {};
    std::string salida(static_cast<std::size_t>(largo), '\0');
    WideCharToMultiByte(CP_UTF8, 0, texto, -1, salida.data(), largo, nullptr, nullptr);
    salida.resize(static_cast<std::size_t>(largo - 1));
    return salida;
}

std::string nombreDelPuerto(HDEVINFO conjunto, SP_DEVINFO_DATA* dispositivo) {
    HKEY clave = SetupDiOpenDevRegKey(conjunto, dispositivo, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    // This call reports failure with INVALID_HANDLE_VALUE, not null. The empty name then fails the
    // caller's COM check, so the device is skipped.
    if (clave == INVALID_HANDLE_VALUE)
        return {};
    // 126 bytes ofrecidos en 128 en cero: el nombre siempre queda terminado.
    wchar_t nombre[64] = {};
    DWORD tamano = 126;
    DWORD tipo = 0;
    RegQueryValueExW(clave, L"PortName", nullptr, &tipo, reinterpret_cast<BYTE*>(nombre), &tamano);
    RegCloseKey(clave);
    return utf8(nombre);
}

// De un REG_MULTI_SZ queda el primer texto.
std::string propiedad(HDEVINFO conjunto, SP_DEVINFO_DATA* dispositivo, DWORD cual) {
    wchar_t texto[512] = {};
    // Offering 1022 of the 1024 bytes keeps the last character zero, so utf8 finds an end. A
    // property the device lacks leaves the text empty.
    SetupDiGetDeviceRegistryPropertyW(conjunto, dispositivo, cual, nullptr, reinterpret_cast<BYTE*>(texto),
                                      1022, nullptr);
    return utf8(texto);
}

}  // namespace

std::vector<PuertoDelSistema> puertosDelSistema() {
    std::vector<PuertoDelSistema> puertos;
    HDEVINFO conjunto = SetupDiGetClassDevsW(&kClasePuertos, nullptr, nullptr, DIGCF_PRESENT);
    if (conjunto == INVALID_HANDLE_VALUE)
        return puertos;
    SP_DEVINFO_DATA dispositivo{};
    // SetupAPI rejects the structure unless its size is filled in before the first call.
    dispositivo.cbSize = sizeof(dispositivo);
    for (DWORD i = 0; SetupDiEnumDeviceInfo(conjunto, i, &dispositivo); ++i) {
        PuertoDelSistema puerto;
        puerto.nombre = nombreDelPuerto(conjunto, &dispositivo);
        // Las impresoras (LPT) son de la misma clase.
        if (puerto.nombre.rfind("COM", 0) != 0)
            continue;
        puerto.descripcion = propiedad(conjunto, &dispositivo, SPDRP_FRIENDLYNAME);
        puerto.idDeHardware = propiedad(conjunto, &dispositivo, SPDRP_HARDWAREID);
        puertos.push_back(puerto);
    }
    // The set must outlive the loop, since each lookup uses it.
    SetupDiDestroyDeviceInfoList(conjunto);
    return puertos;
}

}  // namespace quimbal::plataforma
