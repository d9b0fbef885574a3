/*
 * Keeps the state, name and sensor list common to every board, and sorts incoming messages into
 * those that update this data and those passed on as measures. The simulated board feeds its
 * values through the same path, so listeners get them just as they would from a real one.
 */
#include "conexion/placa.h"

namespace quimbal {

namespace {

constexpr int kNombreMaximo = 32;

}  // namespace

Placa::Placa(QObject* parent) : QObject(parent) {}

bool Placa::esSimulada() const {
    return false;
}

void Placa::ponerEstado(Estado nuevo, const QString& nuevoTexto) {
    // Setting the same state and text again emits nothing. A new text alone is enough to signal.
    if (estado == nuevo && texto == nuevoTexto)
        return;
    estado = nuevo;
    texto = nuevoTexto;
    emit cambioEstado();
}

void Placa::recibir(const Mensaje& mensaje) {
    if (mensaje.clave == u"soy") {
        nombre = mensaje.valor.left(kNombreMaximo);
        // Before the connection is established the name is stored silently, and no signal goes
        // out.
        if (estado == Conectada)
            ponerEstado(Conectada, QStringLiteral("Conectado a «") + nombre + u'»');
    } else if (mensaje.clave == u"tiene") {
        // Primero se sacan los pedazos vacíos y después se recorta: " " queda como una entrada vacía.
        sensores.clear();
        for (const QString& pedazo : mensaje.valor.split(u',', Qt::SkipEmptyParts))
            sensores.append(pedazo.trimmed());
        emit cambioEstado();
    } else if (mensaje.clave != u"latido") {
        emit llego(mensaje.clave, mensaje.valor);
    }
}

PlacaSimulada::PlacaSimulada(QObject* parent) : Placa(parent) {}

void PlacaSimulada::conectar() {
    ponerEstado(Conectada, QStringLiteral("Sensores de prueba: movelos con el mouse"));
}

void PlacaSimulada::desconectar() {
    ponerEstado(SinConectar, QStringLiteral("Sin conectar"));
}

void PlacaSimulada::mandar(const QString& clave, const QString& valor) {
    // Greeting and heartbeat belong to the link itself, so they are not reported as orders.
    if (clave != u"latido" && clave != u"hola")
        emit ordenRecibida(clave, valor);
}

bool PlacaSimulada::esSimulada() const {
    return true;
}

void PlacaSimulada::poner(const QString& clave, const QString& valor) {
    recibir({clave, valor});
}

}  // namespace quimbal
