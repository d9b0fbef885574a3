/*
 * Holds the two fixed catalogues, board models and sensor types, and finds entries in them by id.
 * It also picks a likely model from the USB vendor and product numbers. The lists are built on
 * first use and never change afterwards, so the lookups can hand out pointers into them instead of
 * copies.
 */
#include "conexion/modelos_de_placa.h"

#include <QSet>

namespace quimbal {

namespace {

// Las patas 0 y 1 son las de la conexión serie: nunca se ofrecen.
QStringList patas(const QString& prefijo, int desde, int hasta) {
    // Both ends are included: prefix "A" from 0 to 5 gives A0 to A5. If desde is greater than
    // hasta, the list comes out empty.
    QStringList lista;
    for (int i = desde; i <= hasta; ++i)
        lista.append(prefijo + QString::number(i));
    return lista;
}

// Packs both numbers into one set key: 0x2341 and 0x0042 give 0x23410042. The cast comes before
// the shift because a quint16 would be promoted to a signed int, which a vid of 0x8000 or more
// would overflow.
quint32 clave(quint16 vid, quint16 pid) {
    return (quint32(vid) << 16) | pid;
}

}  // namespace

const QList<ModeloDePlaca>& modelosDePlaca() {
    static const QList<ModeloDePlaca> modelos = {
        {QStringLiteral("uno_nano"), QStringLiteral("Arduino Uno o Nano (y compatibles)"),
         QStringLiteral("atmega328p"), QStringLiteral("arduino"), {115200, 57600},
         patas(QString(), 2, 13), patas(QStringLiteral("A"), 0, 5)},
        {QStringLiteral("mega"), QStringLiteral("Arduino Mega"), QStringLiteral("atmega2560"),
         QStringLiteral("wiring"), {115200}, patas(QString(), 2, 53), patas(QStringLiteral("A"), 0, 15)},
    };
    return modelos;
}

// Returns nullptr for an unknown id, so callers must check. A found pointer stays valid until the
// static list is destroyed at program exit.
const ModeloDePlaca* modeloDePlaca(const QString& id) {
    for (const ModeloDePlaca& modelo : modelosDePlaca()) {
        if (modelo.id == id)
            return &modelo;
    }
    return nullptr;
}

// Both numbers must match a pair in the set. Any other device, even one with the same vid, is
// suggested as "uno_nano", so the result is always an id that modeloDePlaca finds.
QString modeloSugerido(quint16 vid, quint16 pid) {
    static const QSet<quint32> megas = {clave(0x2341, 0x0010), clave(0x2341, 0x0042),
                                        clave(0x2341, 0x0242), clave(0x2A03, 0x0010),
                                        clave(0x2A03, 0x0042)};
    return megas.contains(clave(vid, pid)) ? QStringLiteral("mega") : QStringLiteral("uno_nano");
}

const QList<TipoDeSensor>& tiposDeSensor() {
    // The strings in the last braces are the measures, and a repeated one makes two sensors
    // incompatible in problemaDeConfiguracion. The default pins don't overlap except for dht11 and
    // dht22, which already exclude each other by what they measure.
    static const QList<TipoDeSensor> tipos = {
        {QStringLiteral("dht11"), QStringLiteral("Temperatura y humedad del aire (DHT11, el azul)"),
         false, false, QStringLiteral("4"), {QStringLiteral("temperatura"), QStringLiteral("humedad")}},
        {QStringLiteral("dht22"), QStringLiteral("Temperatura y humedad del aire (DHT22, el blanco)"),
         false, false, QStringLiteral("4"), {QStringLiteral("temperatura"), QStringLiteral("humedad")}},
        {QStringLiteral("agua"), QStringLiteral("Temperatura del agua (DS18B20, sonda)"), false, false,
         QStringLiteral("5"), {QStringLiteral("temperatura_agua")}},
        {QStringLiteral("luz"), QStringLiteral("Luz (fotorresistencia)"), true, false,
         QStringLiteral("A0"), {QStringLiteral("luz")}},
        {QStringLiteral("sonido"), QStringLiteral("Sonido (micrófono)"), true, false,
         QStringLiteral("A1"), {QStringLiteral("sonido")}},
        {QStringLiteral("lm35"), QStringLiteral("Temperatura (LM35)"), true, false,
         QStringLiteral("A2"), {QStringLiteral("temperatura")}},
        {QStringLiteral("inclinacion"), QStringLiteral("Inclinación (potenciómetro)"), true, false,
         QStringLiteral("A3"), {QStringLiteral("inclinacion")}},
        {QStringLiteral("distancia"), QStringLiteral("Distancia (ultrasonido HC-SR04)"), false, true,
         QStringLiteral("7/8"), {QStringLiteral("distancia")}},
        {QStringLiteral("boton"), QStringLiteral("Botón"), false, false, QStringLiteral("2"),
         {QStringLiteral("boton")}},
    };
    return tipos;
}

const TipoDeSensor* tipoDeSensor(const QString& id) {
    for (const TipoDeSensor& tipo : tiposDeSensor()) {
        if (tipo.id == id)
            return &tipo;
    }
    return nullptr;
}

}  // namespace quimbal
