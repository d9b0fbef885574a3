/*
 * Talks to a board over TCP and keeps looking for it until told to stop. Each attempt opens a new
 * socket; once connected it greets the board and hands incoming messages to the base class. A lost
 * connection or a failed attempt starts the retry timer, which leads back to a new attempt. The
 * watch timer cuts a connection that has gone silent, and activa decides whether the cycle
 * continues.
 */
#include "conexion/placa_wifi.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace quimbal {

namespace {

// Lo que tarda en cerrarse del todo la conexión vieja, para que "parar" alcance a salir.
constexpr int kDespedida = 400;

}  // namespace

PlacaWifi::PlacaWifi(const QString& host, quint16 puerto, QObject* parent)
    : Placa(parent), host(host.trimmed()), puertoTcp(puerto) {
    reintento = new QTimer(this);
    reintento->setInterval(2000);
    // Single shot, so a restart replaces the pending wait: an error and a disconnection close
    // together lead to one attempt, not two.
    reintento->setSingleShot(true);
    connect(reintento, &QTimer::timeout, this, &PlacaWifi::intentar);
    vigia = new QTimer(this);
    vigia->setInterval(4000);
    vigia->setSingleShot(true);
    connect(vigia, &QTimer::timeout, this, [this] {
        if (socket)
            socket->abort();  // la desconexión trae el reintento
    });
}

QString PlacaWifi::buscandoTexto() const {
    return QStringLiteral("Buscando el robot en %1…").arg(host);
}

void PlacaWifi::conectar() {
    activa = true;
    ponerEstado(Buscando, buscandoTexto());
    intentar();
}

void PlacaWifi::intentar() {
    if (!activa)
        return;
    // Ya hay un intento o una conexión en marcha.
    if (socket && socket->state() != QAbstractSocket::UnconnectedState)
        return;
    nuevoSocket();
    socket->connectToHost(host, puertoTcp, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void PlacaWifi::nuevoSocket() {
    if (socket) {
        // The signals are cut before the abort; otherwise closing the old socket would call
        // seCorto and schedule a retry in the middle of this attempt.
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        socket->deleteLater();
    }
    socket = new QTcpSocket(this);
    connect(socket, &QTcpSocket::connected, this, &PlacaWifi::conecto);
    connect(socket, &QTcpSocket::readyRead, this, &PlacaWifi::leer);
    connect(socket, &QTcpSocket::disconnected, this, &PlacaWifi::seCorto);
    connect(socket, &QTcpSocket::errorOccurred, this, &PlacaWifi::fallo);
}

void PlacaWifi::conecto() {
    // Drops the unfinished bytes of the previous connection, which would otherwise be joined to
    // the first ones of this one.
    recibido.clear();
    escribir(escribirMensaje(QStringLiteral("hola"), QStringLiteral("mi-quimbal")));
    // The name survives a disconnection, so on reconnecting it is shown before the board sends a
    // new "soy".
    ponerEstado(Conectada, nombre.isEmpty() ? QStringLiteral("Conectado al robot")
                                            : QStringLiteral("Conectado a «") + nombre + u'»');
    vigia->start();
}

void PlacaWifi::leer() {
    // Any data restarts the 4 seconds, even part of a message or a "latido" that nobody else is
    // told about.
    vigia->start();
    recibido += socket->readAll();
    // Quien escucha una medida puede desconectar la placa; entonces el resto ya no es de esta.
    const QPointer<QTcpSocket> de(socket);
    for (const Mensaje& mensaje : leerMensajes(recibido)) {
        recibir(mensaje);
        if (!de || de != socket)
            return;
    }
}

void PlacaWifi::seCorto() {
    vigia->stop();
    if (!activa)
        return;
    ponerEstado(Buscando, QStringLiteral("Se perdió el robot: lo sigo buscando…"));
    // Waits 2 seconds before the next attempt. The text about the lost robot stays until that
    // attempt connects or fails.
    reintento->start();
}

void PlacaWifi::fallo() {
    // Con la conexión todavía abierta, después viene la desconexión.
    if (socket->state() != QAbstractSocket::UnconnectedState || !activa)
        return;
    if (estado != Conectada)
        ponerEstado(Buscando, buscandoTexto());
    // An attempt that never connected emits no disconnected signal, so seCorto won't run and the
    // retry has to start here.
    reintento->start();
}

void PlacaWifi::mandar(const QString& clave, const QString& valor) {
    if (socket && socket->state() == QAbstractSocket::ConnectedState)
        escribir(escribirMensaje(clave, valor));
}

void PlacaWifi::escribir(const QByteArray& bytes) {
    if (!socket)
        return;
    socket->write(bytes);
    // Tries to send at once instead of waiting for the event loop.
    socket->flush();
}

void PlacaWifi::desconectar() {
    activa = false;
    reintento->stop();
    vigia->stop();
    if (QTcpSocket* viejo = socket) {
        // Cleared before anything else is done with the socket: if a listener called this from
        // inside leer, its loop sees that the socket changed and drops the remaining messages.
        socket = nullptr;
        disconnect(viejo, nullptr, this, nullptr);
        if (viejo->state() == QAbstractSocket::ConnectedState) {
            viejo->write(escribirMensaje(QStringLiteral("parar"), QStringLiteral("1")));
            viejo->flush();
            // Ya no es de la placa: si se la borra enseguida, el socket termina igual.
            viejo->setParent(nullptr);
            // The old socket is the timer's context, so if it is destroyed earlier the lambda does
            // not run.
            QTimer::singleShot(kDespedida, viejo, [viejo] {
                viejo->abort();
                viejo->deleteLater();
            });
        } else {
            viejo->abort();
            viejo->deleteLater();
        }
    }
    ponerEstado(SinConectar, QStringLiteral("Sin conectar"));
}

}  // namespace quimbal
