/*
 * Puts the serial port interface on top of the platform layer and lists the ports that are plugged
 * in. PuertoNativo owns one platform handle, where kSerieCerrada means closed, and reading or
 * writing fails until abrir has succeeded. For the list, each system entry passes through
 * puertoEncontrado, which takes the USB ids out of the hardware id text. queChipEs works apart
 * from both, from the vendor id alone.
 */
#include "conexion/puerto_serie.h"

#include "plataforma/serie.h"

#include <QRegularExpression>

namespace quimbal {

namespace {

constexpr std::size_t kLecturaMaxima = 8192;

// El puerto del sistema: lo que cambia de un sistema a otro está en la plataforma.
class PuertoNativo : public PuertoSerie {
public:
    ~PuertoNativo() override { cerrar(); }

    bool abrir(const QString& nombre, int baudios) override {
        cerrar();
        serie = plataforma::abrirSerie(nombre.toStdString(), baudios);
        return abierto();
    }

    void cerrar() override {
        // abrir and the destructor come through here even when nothing is open, so cerrarSerie
        // also receives kSerieCerrada. Resetting the handle afterwards keeps a second call from
        // closing the same port twice.
        plataforma::cerrarSerie(serie);
        serie = plataforma::kSerieCerrada;
    }

    bool abierto() const override { return serie != plataforma::kSerieCerrada; }

    QByteArray leer(bool& ok) override {
        ok = abierto();
        if (!ok)
            return {};
        // The buffer starts at full size with undefined contents, so it must be cut to the bytes
        // really read before it is returned. An open port with nothing waiting can thus give an
        // empty result with ok true, unlike a failure.
        QByteArray bytes(qsizetype(kLecturaMaxima), Qt::Uninitialized);
        std::size_t leidos = 0;
        ok = plataforma::leerSerie(serie, bytes.data(), kLecturaMaxima, &leidos);
        bytes.resize(ok ? qsizetype(leidos) : 0);
        return bytes;
    }

    bool escribir(const QByteArray& bytes) override {
        if (!abierto())
            return false;
        return plataforma::escribirSerie(serie, bytes.constData(), std::size_t(bytes.size()));
    }

private:
    plataforma::Serie serie = plataforma::kSerieCerrada;
};

const QRegularExpression& idsUsb() {
    static const QRegularExpression ids = [] {
        // Not anchored, so the ids can sit anywhere in the text, but the two parts must be next to
        // each other and in this order.
        QRegularExpression r(QStringLiteral("VID_([0-9A-Fa-f]{4})&PID_([0-9A-Fa-f]{4})"));
        r.optimize();
        return r;
    }();
    return ids;
}

}  // namespace

std::unique_ptr<PuertoSerie> puertoDeVerdad() {
    return std::make_unique<PuertoNativo>();
}

PuertoEncontrado puertoEncontrado(const QString& puerto, const QString& descripcion,
                                  const QString& idDeHardware) {
    PuertoEncontrado encontrado{puerto, descripcion};
    const QRegularExpressionMatch ids = idsUsb().match(idDeHardware);
    if (ids.hasMatch()) {
        // Four hexadecimal digits fit exactly in 16 bits, so the cast loses nothing: "2341"
        // becomes 0x2341, which is 9025.
        encontrado.vid = quint16(ids.captured(1).toUInt(nullptr, 16));
        encontrado.pid = quint16(ids.captured(2).toUInt(nullptr, 16));
    }
    return encontrado;
}

QList<PuertoEncontrado> puertosEnchufados() {
    QList<PuertoEncontrado> lista;
    for (const plataforma::PuertoDelSistema& puerto : plataforma::puertosDelSistema()) {
        lista.append(puertoEncontrado(QString::fromStdString(puerto.nombre),
                                      QString::fromStdString(puerto.descripcion),
                                      QString::fromStdString(puerto.idDeHardware)));
    }
    return lista;
}

QString queChipEs(quint16 vid) {
    switch (vid) {
    case 0x0403:
        return QStringLiteral("placa con chip FTDI");
    case 0x10C4:
        return QStringLiteral("placa con chip CP210x");
    case 0x1A86:
        return QStringLiteral("placa con chip CH340 (Arduino compatible)");
    case 0x2341:
    case 0x2A03:
        return QStringLiteral("Arduino");
    case 0x2E8A:
        return QStringLiteral("Raspberry Pi Pico");
    case 0x303A:
        return QStringLiteral("ESP32");
    default:
        return QStringLiteral("placa USB");
    }
}

}  // namespace quimbal
