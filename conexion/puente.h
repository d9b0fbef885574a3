#pragma once

#include "conexion/placa.h"
#include "conexion/reloj.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTimer;
class QUdpSocket;

namespace quimbal {

// Une la placa de ahora con los juegos que corren: cada juego saluda por UDP en la dirección de
// vuelta y desde entonces recibe cada valor que cambia; sus órdenes van a la placa.
class Puente : public QObject {
    Q_OBJECT

public:
    struct Juego {
        QHostAddress direccion;
        quint16 puerto = 0;
        qint64 visto = 0;  // su último "hola", en ms del reloj del puente
    };

    explicit Puente(QObject* parent = nullptr);

    // 0 cuando no se pudo tomar un puerto.
    quint16 puerto() const;
    // "--quimbal=" y el puerto, para pasarle al juego; vacía sin puerto.
    QStringList argumentosDelJuego() const;
    // Deja la placa de antes (la desconecta y la borra) y se queda con esta, que puede ser nula.
    void usar(Placa* nueva);
    // Que la placa pare: terminó el juego.
    void juegoTermino();
    // La respuesta a un juego nuevo: "listo" y cada valor conocido.
    QByteArray todo() const;
    void mandarAlJuego(const QByteArray& bytes);
    void leerDelJuego();
    // De dónde toma la hora para la vida de los juegos (las pruebas la adelantan).
    void setReloj(Reloj nuevo);

    QPointer<Placa> placa;            // nula cuando no hay o se borró sola
    QHash<QString, QString> valores;  // el último de cada clave
    QList<Juego> juegos;              // en el orden en que saludaron

signals:
    void valorCambio(const QString& clave, const QString& valor);
    void orden(const QString& clave, const QString& valor);

private:
    void valorDeLaPlaca(const QString& clave, const QString& valor);
    void saludoDe(const QHostAddress& direccion, quint16 puertoDelJuego);
    void cuidar();

    QUdpSocket* socket = nullptr;
    QTimer* reloj = nullptr;
    Reloj hora = relojMonotono;
};

}  // namespace quimbal
