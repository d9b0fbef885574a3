#include "plataforma/serie.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace quimbal::plataforma {

namespace {

constexpr auto kEsperaDeEscritura = std::chrono::milliseconds(100);

bool velocidad(int baudios, speed_t* resultado) {
    static const struct {
        int baudios;
        speed_t velocidad;
    } tabla[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},   {9600, B9600},
                 {19200, B19200},   {38400, B38400},   {57600, B57600}, {115200, B115200},
                 {230400, B230400}, {460800, B460800}, {500000, B500000}, {921600, B921600},
                 {1000000, B1000000}};
    for (const auto& fila : tabla) {
        if (fila.baudios == baudios) {
            *resultado = fila.velocidad;
            return true;
        }
    }
    return false;
}

bool configurar(int fd, int baudios) {
    speed_t v;
    termios modo{};
    if (!velocidad(baudios, &v) || tcgetattr(fd, &modo) != 0)
        return false;
    cfmakeraw(&modo);
    modo.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    modo.c_cflag |= CS8 | CLOCAL | CREAD;
    modo.c_iflag &= ~(IXON | IXOFF | IXANY);
    // Sin esperas: read devuelve lo que haya.
    modo.c_cc[VMIN] = 0;
    modo.c_cc[VTIME] = 0;
    cfsetispeed(&modo, v);
    cfsetospeed(&modo, v);
    return tcsetattr(fd, TCSANOW, &modo) == 0;
}

}  // namespace

Serie abrirSerie(const std::string& nombre, int baudios) {
    // Como el "\\.\" de Windows: "ttyACM0" es "/dev/ttyACM0".
    const std::string ruta = nombre.rfind('/', 0) == 0 ? nombre : "/dev/" + nombre;
    const int fd = open(ruta.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return kSerieCerrada;
    // Exclusivo como en Windows: el candado no deja que otro lo abra con el mismo cuidado, y
    // TIOCEXCL frena a los que no miran candados.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0 || !configurar(fd, baudios)) {
        close(fd);
        return kSerieCerrada;
    }
    // Un pseudoterminal no tiene líneas de módem: que falle no impide usarlo.
    int lineas = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &lineas);
    tcflush(fd, TCIOFLUSH);
    return fd;
}

void cerrarSerie(Serie serie) {
    if (serie == kSerieCerrada)
        return;
    // La exclusividad es de la terminal, no del descriptor: si alguien más la tiene abierta
    // quedaría puesta y no se la podría volver a abrir.
    ioctl(static_cast<int>(serie), TIOCNXCL);
    close(static_cast<int>(serie));
}

bool leerSerie(Serie serie, char* destino, std::size_t tope, std::size_t* leidos) {
    *leidos = 0;
    if (serie == kSerieCerrada)
        return false;
    const int fd = static_cast<int>(serie);
    // Con el adaptador desenchufado la terminal queda colgada y esto falla.
    int esperando = 0;
    if (ioctl(fd, FIONREAD, &esperando) != 0)
        return false;
    if (esperando <= 0) {
        pollfd mirar{fd, POLLIN, 0};
        return poll(&mirar, 1, 0) >= 0 && (mirar.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
    }
    const ssize_t llegaron = read(fd, destino, std::min<std::size_t>(std::size_t(esperando), tope));
    if (llegaron < 0)
        return errno == EAGAIN || errno == EINTR;
    if (llegaron == 0)
        return false;  // fin de archivo de una terminal colgada
    *leidos = std::size_t(llegaron);
    return true;
}

bool escribirSerie(Serie serie, const char* datos, std::size_t largo) {
    if (serie == kSerieCerrada)
        return false;
    const int fd = static_cast<int>(serie);
    const auto limite = std::chrono::steady_clock::now() + kEsperaDeEscritura;
    std::size_t hecho = 0;
    while (hecho < largo) {
        const ssize_t salieron = write(fd, datos + hecho, largo - hecho);
        if (salieron > 0) {
            hecho += std::size_t(salieron);
            continue;
        }
        if (salieron < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(
            limite - std::chrono::steady_clock::now());
        if (falta.count() <= 0)
            return false;
        pollfd mirar{fd, POLLOUT, 0};
        poll(&mirar, 1, int(falta.count()));
    }
    return true;
}

}  // namespace quimbal::plataforma
