#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pruebas {

// El motor Godot 4.6 de verdad que usan las pruebas de la etiqueta motor_real: MI_TOLVO_MOTOR_REAL
// del entorno, si no el lanzador que instala hacer.sh.
QString motorReal();

// Vacío cuando el motor está y es 4.6; si no, por qué no (la prueba falla con ese texto, nunca se salta).
QString faltaElMotorReal();

struct Corrida {
    QByteArray salida;  // la salida y los errores juntos, en el orden en que llegaron
    int codigo = -1;
    bool termino = false;  // false: se lo mató al pasar el tiempo
};

// Corre el motor con esos argumentos y espera a que termine, a lo sumo msMaximo.
Corrida correrMotorReal(const QStringList& argumentos, int msMaximo = 120000);

// Importa las imágenes y sonidos de un proyecto (escribe su .godot/); true si el motor terminó bien.
bool importarConMotorReal(const QString& carpeta, QByteArray* salida = nullptr);

}  // namespace pruebas

// En una prueba: falla (no se salta) cuando falta el motor de verdad.
#define MI_TOLVO_PIDE_MOTOR_REAL()                                         \
    do {                                                                   \
        const QString falta = pruebas::faltaElMotorReal();                 \
        if (!falta.isEmpty())                                              \
            QFAIL(qPrintable(falta));                                      \
    } while (false)
