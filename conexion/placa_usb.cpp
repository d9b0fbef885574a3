#include "conexion/placa_usb.h"

#include <QPointer>
#include <QTimer>

namespace quimbal {

namespace {

constexpr int kBaudios = 115200;
// Un puerto que no contestó no se vuelve a probar hasta pasado esto.
constexpr qint64 kDescansoDelFallido = 9999;
constexpr qint64 kNuncaFallo = -100000;

QString buscandoPorUsb() {
    return QStringLiteral("Buscando una placa enchufada por USB…");
}

QTimer* reloj(QObject* padre, int intervalo, bool unaVez) {
    auto* timer = new QTimer(padre);
    timer->setInterval(intervalo);
    timer->setSingleShot(unaVez);
    return timer;
}

}  // namespace

PlacaUsb::PlacaUsb(QObject* parent) : PlacaUsb(puertosEnchufados, puertoDeVerdad, parent) {}

PlacaUsb::PlacaUsb(ListaDePuertos listar, FabricaDePuertos nuevoPuerto, QObject* parent)
    : Placa(parent), listar(std::move(listar)), nuevoPuerto(std::move(nuevoPuerto)) {
    busqueda = reloj(this, 2000, false);
    lectura = reloj(this, 30, false);
    saludo = reloj(this, 2000, true);
    respuesta = reloj(this, 5000, true);
    vigia = reloj(this, 4000, true);
    connect(busqueda, &QTimer::timeout, this, &PlacaUsb::buscar);
    connect(lectura, &QTimer::timeout, this, &PlacaUsb::leer);
    connect(saludo, &QTimer::timeout, this, &PlacaUsb::saludar);
    connect(respuesta, &QTimer::timeout, this, &PlacaUsb::sinRespuesta);
    connect(vigia, &QTimer::timeout, this, [this] { soltar(QStringLiteral("La placa no responde: la sigo buscando…")); });
}

// El puerto se cierra al destruirse, sin mandar "parar".
PlacaUsb::~PlacaUsb() = default;

void PlacaUsb::setTiempos(int saludoMs, int respuestaMs, int busquedaMs) {
    saludo->setInterval(saludoMs);
    respuesta->setInterval(respuestaMs);
    busqueda->setInterval(busquedaMs);
}

void PlacaUsb::setReloj(Reloj nuevo) {
    hora = std::move(nuevo);
}

void PlacaUsb::conectar() {
    activa = true;
    ponerEstado(Buscando, buscandoPorUsb());
    buscar();
    busqueda->start();
}

void PlacaUsb::buscar() {
    // La búsqueda sigue sonando mientras se prueba o se usa un puerto, y no hace nada.
    if (!activa || puerto)
        return;
    const qint64 ahora = hora();
    QList<PuertoEncontrado> candidatos;
    for (const PuertoEncontrado& encontrado : listar()) {
        if (encontrado.vid != 0)
            candidatos.append(encontrado);
    }
    if (candidatos.isEmpty()) {
        ponerEstado(Buscando, QStringLiteral("Enchufá la placa por USB: todavía no hay ninguna."));
        return;
    }
    for (const PuertoEncontrado& candidato : candidatos) {
        if (ahora - fallidos.value(candidato.puerto, kNuncaFallo) <= kDescansoDelFallido)
            continue;
        std::unique_ptr<PuertoSerie> probado = nuevoPuerto();
        if (!probado->abrir(candidato.puerto, kBaudios)) {
            fallidos.insert(candidato.puerto, ahora);
            continue;
        }
        puerto = std::move(probado);
        nombreDelPuerto = candidato.puerto;
        textoDelChip = queChipEs(candidato.vid);
        respondio = false;
        recibido.clear();
        ponerEstado(Buscando, QStringLiteral("Probando la %1 en %2…").arg(textoDelChip, nombreDelPuerto));
        lectura->start();
        saludo->start();
        respuesta->start();
        return;
    }
}

void PlacaUsb::saludar() {
    if (puerto && puerto->abierto())
        puerto->escribir(escribirMensaje(QStringLiteral("hola"), QStringLiteral("mi-quimbal")));
}

void PlacaUsb::leer() {
    if (!puerto)
        return;
    bool ok = true;
    recibido += puerto->leer(ok);
    if (!ok) {
        // Desenchufada no es lo mismo que callada: el puerto no queda marcado.
        soltar(respondio ? QStringLiteral("Se desenchufó la placa: la sigo buscando…") : buscandoPorUsb());
        return;
    }
    // Quien escucha una medida puede cambiar de placa; entonces el resto ya no es de esta.
    const QPointer<PlacaUsb> yo(this);
    for (const Mensaje& mensaje : leerMensajes(recibido)) {
        atender(mensaje);
        if (!yo || !puerto)
            return;
    }
}

void PlacaUsb::atender(const Mensaje& mensaje) {
    if (mensaje.clave == u"soy") {
        recibir(mensaje);
        if (!puerto)
            return;
        if (!respondio) {
            respondio = true;
            respuesta->stop();
        }
        ponerEstado(Conectada, QStringLiteral("Conectada: «%1» en %2").arg(nombre, nombreDelPuerto));
    } else if (!respondio) {
        return;  // de un puerto que no se presentó solo se cree el "soy"
    } else {
        recibir(mensaje);
    }
    if (puerto)
        vigia->start();
}

void PlacaUsb::sinRespuesta() {
    fallidos.insert(nombreDelPuerto, hora());
    soltar(buscandoPorUsb());
    // El siguiente candidato se prueba ya, sin esperar a la búsqueda.
    buscar();
}

void PlacaUsb::soltar(const QString& textoNuevo) {
    lectura->stop();
    saludo->stop();
    respuesta->stop();
    vigia->stop();
    if (puerto) {
        puerto->cerrar();
        puerto.reset();
    }
    respondio = false;
    if (activa)
        ponerEstado(Buscando, textoNuevo);
}

void PlacaUsb::mandar(const QString& clave, const QString& valor) {
    // Antes de que la placa se presente, órdenes y latidos se pierden.
    if (puerto && puerto->abierto() && respondio)
        puerto->escribir(escribirMensaje(clave, valor));
}

void PlacaUsb::desconectar() {
    if (puerto && puerto->abierto() && respondio)
        puerto->escribir(escribirMensaje(QStringLiteral("parar"), QStringLiteral("1")));
    activa = false;
    busqueda->stop();
    soltar(QString());
    ponerEstado(SinConectar, QStringLiteral("Sin conectar"));
}

}  // namespace quimbal
