/*
 * Relays messages between one board and the games that greet it on a loopback UDP socket. A board
 * value enters through valorDeLaPlaca, is kept in valores and goes out to the games in juegos; a
 * game's datagram enters through leerDelJuego, where "hola" registers the sender and other keys go
 * to the board. The timer runs cuidar, which forgets silent games, stops the board when the last
 * one goes and otherwise sends it a heartbeat. Changing the board leaves valores as it was.
 */
#include "conexion/puente.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace quimbal {

namespace {

constexpr qint64 kDatagramaMaximo = 4096;
constexpr int kCuidado = 500;
// Un juego que no saludó en este tiempo se dio por terminado.
constexpr qint64 kSilencioDelJuego = 3000;

}  // namespace

Puente::Puente(QObject* parent) : QObject(parent) {
    socket = new QUdpSocket(this);
    // Port 0 lets the system choose a free one. If the bind fails localPort stays 0, the case
    // argumentosDelJuego tests for.
    socket->bind(QHostAddress::LocalHost, 0);
    connect(socket, &QUdpSocket::readyRead, this, &Puente::leerDelJuego);
    reloj = new QTimer(this);
    reloj->setInterval(kCuidado);
    connect(reloj, &QTimer::timeout, this, &Puente::cuidar);
    reloj->start();
}

quint16 Puente::puerto() const {
    return socket->localPort();
}

QStringList Puente::argumentosDelJuego() const {
    if (puerto() == 0)
        return {};
    return {QStringLiteral("--quimbal=") + QString::number(puerto())};
}

void Puente::usar(Placa* nueva) {
    // Con la misma placa no hay nada que cambiar; soltarla la dejaría borrándose en uso.
    if (nueva && nueva == placa)
        return;
    if (placa) {
        // The signals are cut before desconectar, so nothing the old board emits while closing
        // reaches valores. deleteLater keeps the object alive if one of its own signals is still
        // being handled.
        disconnect(placa, nullptr, this, nullptr);
        placa->desconectar();
        placa->deleteLater();
    }
    placa = nueva;
    if (!nueva)
        return;
    nueva->setParent(this);
    // Connected before conectar, so a value that arrives during the connection is not missed.
    connect(nueva, &Placa::llego, this, &Puente::valorDeLaPlaca);
    nueva->conectar();
}

void Puente::setReloj(Reloj nuevo) {
    hora = std::move(nuevo);
}

void Puente::juegoTermino() {
    if (placa)
        placa->mandar(QStringLiteral("parar"), QStringLiteral("1"));
}

QByteArray Puente::todo() const {
    QByteArray bytes = escribirMensaje(QStringLiteral("listo"), QStringLiteral("1"));
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        bytes += escribirMensaje(it.key(), it.value());
    return bytes;
}

void Puente::mandarAlJuego(const QByteArray& bytes) {
    for (const Juego& juego : std::as_const(juegos))
        socket->writeDatagram(bytes, juego.direccion, juego.puerto);
}

void Puente::valorDeLaPlaca(const QString& clave, const QString& valor) {
    const auto ya = valores.constFind(clave);
    // An unseen key counts as empty: a first "" is dropped, but going from "5" to "" is stored and
    // sent.
    if (ya == valores.constEnd() ? valor.isEmpty() : *ya == valor)
        return;  // lo repetido no se vuelve a mandar
    valores.insert(clave, valor);
    mandarAlJuego(escribirMensaje(clave, valor));
    emit valorCambio(clave, valor);
}

void Puente::leerDelJuego() {
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagrama = socket->receiveDatagram(kDatagramaMaximo);
        // Solo los juegos de esta máquina le pueden dar órdenes a la placa.
        if (!datagrama.senderAddress().isLoopback())
            continue;
        QByteArray bytes = datagrama.data();
        // leerMensajes only returns lines that end in a newline, so "luz:1" sent without one would
        // be lost with this local buffer.
        if (!bytes.endsWith('\n'))
            bytes.append('\n');
        for (const Mensaje& mensaje : leerMensajes(bytes)) {
            if (mensaje.clave == u"hola") {
                saludoDe(datagrama.senderAddress(), quint16(datagrama.senderPort()));
                continue;
            }
            if (placa)
                placa->mandar(mensaje.clave, mensaje.valor);
            emit orden(mensaje.clave, mensaje.valor);
        }
    }
}

void Puente::saludoDe(const QHostAddress& direccion, quint16 puertoDelJuego) {
    const qint64 ahora = hora();
    // A repeated greeting only renews visto; the full state goes out just when the game is added.
    // A game that cuidar dropped counts as new when it greets again.
    for (Juego& juego : juegos) {
        if (juego.direccion == direccion && juego.puerto == puertoDelJuego) {
            juego.visto = ahora;
            return;
        }
    }
    juegos.append({direccion, puertoDelJuego, ahora});
    socket->writeDatagram(todo(), direccion, puertoDelJuego);
}

void Puente::cuidar() {
    const qint64 ahora = hora();
    // Remembers whether there were games before the removal, so the stop is sent once, on the
    // change to none, and not on each tick. With visto at 1000, a game stays at 4000 and goes at
    // 4001.
    const bool habia = !juegos.isEmpty();
    juegos.removeIf([ahora](const Juego& juego) { return ahora - juego.visto > kSilencioDelJuego; });
    if (habia && juegos.isEmpty())
        juegoTermino();
    if (!juegos.isEmpty() && placa)
        placa->mandar(QStringLiteral("latido"), QStringLiteral("1"));
}

}  // namespace quimbal
