/*
 * Turns the chosen sensors into the text "type@pin,type@pin" and back, and checks a choice against
 * the limits of the board. The writer and the checker look each type up in the catalogue of sensor
 * types and skip unknown ids, while the reader accepts whatever id it finds. The functions share
 * no state, and writing does not run the check.
 */
#include "conexion/configuracion_de_placa.h"

#include <QHash>

namespace quimbal {

namespace {

constexpr int kSensoresMaximos = 8;

}  // namespace

QString configuracionDePlaca(const QList<SensorElegido>& elegidos) {
    QStringList entradas;
    for (const SensorElegido& sensor : elegidos) {
        if (tipoDeSensor(sensor.tipo))
            entradas.append(sensor.tipo + u'@' + sensor.pata);
    }
    return entradas.join(u',');
}

QString problemaDeConfiguracion(const QList<SensorElegido>& elegidos) {
    // Counts the whole list, so entries of unknown type use up places too.
    if (elegidos.size() > kSensoresMaximos)
        return QStringLiteral("Son muchos sensores: la placa maneja hasta 8.");
    QHash<QString, QString> quienEnPata;
    QHash<QString, QString> quienMide;
    for (const SensorElegido& sensor : elegidos) {
        const TipoDeSensor* tipo = tipoDeSensor(sensor.tipo);
        if (!tipo)
            continue;
        // Se parte en "/" aunque el tipo tenga una sola pata: "7/8" ocupa dos.
        for (const QString& pata : sensor.pata.split(u'/')) {
            // With distancia on "7/8" and boton on "8", the second sensor finds pin 8 taken and
            // the message names both.
            const auto ya = quienEnPata.constFind(pata);
            if (ya != quienEnPata.constEnd()) {
                return QStringLiteral("«%1» y «%2» están en la misma pata (%3).")
                    .arg(*ya, tipo->nombre, pata);
            }
            quienEnPata.insert(pata, tipo->nombre);
        }
        // Two types can share one measure under different ids: dht11 and lm35 both give
        // "temperatura", so they can't be chosen together.
        for (const QString& medida : tipo->mide) {
            const auto ya = quienMide.constFind(medida);
            if (ya != quienMide.constEnd()) {
                return QStringLiteral("«%1» y «%2» miden lo mismo: dejá uno solo.")
                    .arg(*ya, tipo->nombre);
            }
            quienMide.insert(medida, tipo->nombre);
        }
    }
    return QString();
}

QMap<QString, QString> leerConfiguracionDePlaca(const QString& texto) {
    QMap<QString, QString> leida;
    for (const QString& entrada : texto.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype arroba = entrada.indexOf(u'@');
        // An entry without "@" keeps its id with an empty pin. Otherwise the first "@" splits it:
        // "luz@A0" gives luz and A0.
        if (arroba < 0)
            leida.insert(entrada, QString());
        else
            leida.insert(entrada.left(arroba), entrada.mid(arroba + 1));
    }
    return leida;
}

QStringList patasPara(const TipoDeSensor& tipo, const ModeloDePlaca& modelo) {
    if (tipo.analogica)
        return modelo.patasAnalogicas;
    return modelo.patasDigitales + modelo.patasAnalogicas;
}

}  // namespace quimbal
