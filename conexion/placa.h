#pragma once

#include "conexion/protocolo.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace quimbal {

// De dónde vienen las medidas de un juego y adónde van sus órdenes. El puente tiene una sola
// placa a la vez; la ventana de sensores muestra su texto y la colorea por su estado.
class Placa : public QObject {
    Q_OBJECT

public:
    enum Estado {
        SinConectar = 0,
        Buscando = 1,  // buscándola, o probando un puerto
        Conectada = 2,
    };
    Q_ENUM(Estado)

    explicit Placa(QObject* parent = nullptr);

    // Empieza a hablar con la placa (buscándola si hace falta).
    virtual void conectar() = 0;
    // Deja de hablar, suelta el dispositivo y queda "Sin conectar".
    virtual void desconectar() = 0;
    virtual void mandar(const QString& clave, const QString& valor) = 0;
    // Solo los sensores de prueba se mueven con el mouse.
    virtual bool esSimulada() const;

    Estado estado = SinConectar;
    QString texto = QStringLiteral("Sin conectar");
    QString nombre;        // el del último "soy", hasta 32 caracteres
    QStringList sensores;  // las medidas del último "tiene"

signals:
    void cambioEstado();
    void llego(const QString& clave, const QString& valor);

protected:
    void ponerEstado(Estado nuevo, const QString& nuevoTexto);
    // "soy", "tiene" y "latido" son de la conversación con la placa; lo demás es una medida.
    void recibir(const Mensaje& mensaje);
};

// Los sensores de prueba: sus valores los pone la ventana de sensores con los deslizadores.
class PlacaSimulada : public Placa {
    Q_OBJECT

public:
    explicit PlacaSimulada(QObject* parent = nullptr);

    void conectar() override;
    void desconectar() override;
    void mandar(const QString& clave, const QString& valor) override;
    bool esSimulada() const override;

    // Como si la placa hubiera mandado el mensaje.
    void poner(const QString& clave, const QString& valor);

signals:
    void ordenRecibida(const QString& clave, const QString& valor);
};

}  // namespace quimbal
