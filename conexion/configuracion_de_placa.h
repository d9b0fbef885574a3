#pragma once

#include "conexion/modelos_de_placa.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace quimbal {

// Un sensor que el chico dice que enchufó, y dónde.
struct SensorElegido {
    QString tipo;  // el id de un TipoDeSensor
    QString pata;  // con dos patas, "disparo/eco"
};

// "dht11@4,luz@A0,distancia@7/8": lo que se guarda en placa/sensores y se le manda a la placa.
// Los sensores de un tipo desconocido no entran.
QString configuracionDePlaca(const QList<SensorElegido>& elegidos);

// El mensaje de la primera regla que no se cumple, o vacío cuando la elección sirve.
QString problemaDeConfiguracion(const QList<SensorElegido>& elegidos);

// El texto de configuración leído de vuelta: del id del tipo al texto de su pata (o patas);
// si un id aparece dos veces, queda el último.
QMap<QString, QString> leerConfiguracionDePlaca(const QString& texto);

// Las patas que se ofrecen para un tipo en un modelo: un sensor analógico solo va en las
// analógicas; uno digital también puede ir en una analógica.
QStringList patasPara(const TipoDeSensor& tipo, const ModeloDePlaca& modelo);

}  // namespace quimbal
