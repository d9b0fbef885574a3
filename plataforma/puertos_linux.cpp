/*
 * Lists serial ports by walking class/tty under a sysfs root, so the same scan works on a
 * directory tree laid out like /sys. Entries without a device and those of the platform bus are
 * dropped; for the rest, the code climbs the device tree to find a USB device and reads its
 * identity from small text files.
 */
#include "plataforma/serie.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace quimbal::plataforma {

namespace fs = std::filesystem;

namespace {

// A file that is missing or can't be read gives an empty string, which callers treat as no data.
std::string primeraLinea(const fs::path& archivo) {
    std::ifstream entrada(archivo);
    std::string linea;
    std::getline(entrada, linea);
    while (!linea.empty() && (linea.back() == ' ' || linea.back() == '\r' || linea.back() == '\t'))
        linea.pop_back();
    return linea;
}

// El dispositivo USB (el que tiene idVendor e idProduct) del que cuelga la terminal, si hay.
fs::path dispositivoUsb(fs::path desde, const fs::path& raiz) {
    std::error_code error;
    // Both paths arrive with links resolved, so comparing with raiz ends the climb at devices.
    // From .../1-1/1-1:1.0, which has no ids, it steps up to .../1-1, which does.
    for (; !desde.empty() && desde != raiz && desde != desde.root_path(); desde = desde.parent_path()) {
        if (fs::exists(desde / "idVendor", error) && fs::exists(desde / "idProduct", error))
            return desde;
    }
    return {};
}

std::string descripcion(const fs::path& usb) {
    const std::string fabricante = primeraLinea(usb / "manufacturer");
    const std::string producto = primeraLinea(usb / "product");
    // Avoids repeating the maker: "Foo" with "Foo Uno" stays "Foo Uno", while "Foo" with "Uno" is
    // joined.
    if (fabricante.empty() || producto.rfind(fabricante, 0) == 0)
        return producto;
    return producto.empty() ? fabricante : fabricante + " " + producto;
}

}  // namespace

std::vector<PuertoDelSistema> puertosEnSys(const std::string& raiz) {
    std::vector<PuertoDelSistema> puertos;
    std::error_code error;
    const fs::path base = fs::path(raiz);
    const fs::path dispositivos = fs::weakly_canonical(base / "devices", error);
    // If the directory can't be opened, the iterator starts at its end and the list comes back
    // empty.
    for (const fs::directory_entry& entrada : fs::directory_iterator(base / "class" / "tty", error)) {
        const fs::path enlace = entrada.path() / "device";
        const fs::path dispositivo = fs::canonical(enlace, error);
        if (error) {
            error.clear();  // las terminales virtuales no tienen dispositivo
            continue;
        }
        // Los 8250 de la plataforma son lugares vacíos que el núcleo reserva, no puertos.
        if (fs::canonical(enlace / "subsystem", error).filename() == "platform")
            continue;
        error.clear();
        PuertoDelSistema puerto;
        puerto.nombre = "/dev/" + entrada.path().filename().string();
        const fs::path usb = dispositivoUsb(dispositivo, dispositivos);
        if (!usb.empty()) {
            puerto.descripcion = descripcion(usb);
            puerto.idDeHardware = "USB\\VID_" + primeraLinea(usb / "idVendor") + "&PID_" +
                                  primeraLinea(usb / "idProduct");
        }
        puertos.push_back(puerto);
    }
    // sysfs no da un orden fijo.
    std::sort(puertos.begin(), puertos.end(),
              [](const PuertoDelSistema& a, const PuertoDelSistema& b) { return a.nombre < b.nombre; });
    return puertos;
}

std::vector<PuertoDelSistema> puertosDelSistema() {
    return puertosEnSys("/sys");
}

}  // namespace quimbal::plataforma
