#pragma once

// Los puertos serie del sistema, para las placas por USB: abrir, leer sin esperar, escribir con
// una espera corta, y la lista de los puertos enchufados. Una implementación por sistema,
// elegida al construir: kernel32 y setupapi en Windows, termios y sysfs en Linux. Sin tipos de
// Qt, para que la de Windows se pueda revisar con mingw sin Qt. Los textos van en UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quimbal::plataforma {

// HANDLE en Windows, descriptor de archivo en Linux.
using Serie = std::intptr_t;
constexpr Serie kSerieCerrada = -1;

// Abre el puerto para este programa solo, a esa velocidad, 8N1 sin control de flujo y con DTR
// y RTS prendidas, y tira lo que hubiera pendiente. kSerieCerrada cuando algo falla.
Serie abrirSerie(const std::string& nombre, int baudios);
void cerrarSerie(Serie serie);
// Lo que ya llegó, hasta `tope` bytes, sin esperar. false cuando el puerto falló (por ejemplo,
// se desenchufó el adaptador); true con `*leidos` 0 cuando no llegó nada.
bool leerSerie(Serie serie, char* destino, std::size_t tope, std::size_t* leidos);
// true solo si salieron todos los bytes; un puerto trabado no la frena más de unos 100 ms.
bool escribirSerie(Serie serie, const char* datos, std::size_t largo);

struct PuertoDelSistema {
    std::string nombre;        // "COM3", "/dev/ttyACM0"
    std::string descripcion;   // el nombre que da el sistema; vacío si no da ninguno
    std::string idDeHardware;  // con "VID_xxxx&PID_xxxx" cuando es un adaptador USB
};

// Los puertos serie que hay ahora, en el orden del sistema.
std::vector<PuertoDelSistema> puertosDelSistema();

#ifndef _WIN32
// Los mismos, leídos de un sysfs montado en `raiz` ("/sys" en el sistema de verdad).
std::vector<PuertoDelSistema> puertosEnSys(const std::string& raiz);
#endif

}  // namespace quimbal::plataforma
