#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quimbal {

// Un modelo de placa que se puede preparar.
struct ModeloDePlaca {
    QString id;           // el que se guarda en placa/modelo
    QString nombre;       // el que ve el usuario
    QString chip;         // el -p de avrdude y el nombre del programa :/placas/%1.hex
    QString programador;  // el -c de avrdude
    QList<int> velocidades;  // de carga, en baudios, en el orden en que se prueban
    QStringList patasDigitales;
    QStringList patasAnalogicas;
};

// Lo que un chico puede enchufar en una placa.
struct TipoDeSensor {
    QString id;      // el del texto de configuración
    QString nombre;  // el que ve el usuario
    bool analogica = false;  // va en una pata analógica
    bool dosPatas = false;   // disparo y eco
    QString pata;            // la de siempre; con dos patas, "disparo/eco"
    QStringList mide;        // las claves de las medidas que manda la placa
};

const QList<ModeloDePlaca>& modelosDePlaca();
const ModeloDePlaca* modeloDePlaca(const QString& id);
// "mega" para las placas USB que se sabe que son Mega; si no, "uno_nano".
QString modeloSugerido(quint16 vid, quint16 pid);

const QList<TipoDeSensor>& tiposDeSensor();
const TipoDeSensor* tipoDeSensor(const QString& id);

}  // namespace quimbal
