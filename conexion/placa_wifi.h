#pragma once

#include "conexion/placa.h"

#include <QByteArray>
#include <QString>

class QTcpSocket;
class QTimer;

namespace quimbal {

// El robot, por su propia red Wi-Fi: una conexión TCP que habla el mismo protocolo de líneas.
// Se mantiene sola: reintenta a los 2000 ms de perderse y corta la que calla 4000 ms.
class PlacaWifi : public Placa {
    Q_OBJECT

public:
    PlacaWifi(const QString& host, quint16 puerto, QObject* parent = nullptr);

    void conectar() override;
    void desconectar() override;
    void mandar(const QString& clave, const QString& valor) override;
    // Bytes crudos a la conexión de ahora, si hay.
    void escribir(const QByteArray& bytes);

    const QString host;
    const quint16 puertoTcp;

private:
    void intentar();
    void nuevoSocket();
    void conecto();
    void leer();
    void seCorto();
    void fallo();
    QString buscandoTexto() const;

    QTcpSocket* socket = nullptr;
    QTimer* reintento = nullptr;
    QTimer* vigia = nullptr;
    QByteArray recibido;
    bool activa = false;
};

}  // namespace quimbal
