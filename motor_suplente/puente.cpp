#include "motor_suplente/puente.h"

#include <QDateTime>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quimbal::suplente {

PuenteDelJuego::PuenteDelJuego(const QStringList& delJuego) {
    for (const QString& argumento : delJuego) {
        if (argumento.startsWith(QLatin1String("--quimbal=")))
            puerto = argumento.mid(10).toUShort();
    }
    // Sin Qt Network: un QUdpSocket sin ciclo de eventos se queja por la salida de errores,
    // que es la salida del juego que mira la prueba.
    if (puerto != 0)
        socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    atender();
}

PuenteDelJuego::~PuenteDelJuego() {
    if (socket >= 0)
        ::close(socket);
}

void PuenteDelJuego::mandar(const QByteArray& bytes) {
    if (socket < 0)
        return;
    sockaddr_in destino{};
    destino.sin_family = AF_INET;
    destino.sin_port = htons(puerto);
    destino.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(socket, bytes.constData(), size_t(bytes.size()), 0, reinterpret_cast<const sockaddr*>(&destino),
             sizeof destino);
}

void PuenteDelJuego::atender() {
    const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
    if (socket < 0 || ahora - saludado < 1000)
        return;
    saludado = ahora;
    mandar("hola:juego\n");
}

}  // namespace quimbal::suplente
