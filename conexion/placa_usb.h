#pragma once

#include "conexion/placa.h"
#include "conexion/puerto_serie.h"
#include "conexion/reloj.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

class QTimer;

namespace quimbal {

// Una placa de sensores por USB que se busca sola: prueba cada puerto de un adaptador USB, lo
// saluda y espera su "soy"; conectada, la vigila y, si calla o se desenchufa, la vuelve a buscar.
class PlacaUsb : public Placa {
    Q_OBJECT

public:
    // Con los puertos de verdad.
    explicit PlacaUsb(QObject* parent = nullptr);
    // Con otra lista de puertos y otra fábrica (las dos hacen falta).
    PlacaUsb(ListaDePuertos listar, FabricaDePuertos nuevoPuerto, QObject* parent = nullptr);
    ~PlacaUsb() override;

    void conectar() override;
    void desconectar() override;
    void mandar(const QString& clave, const QString& valor) override;

    // En milisegundos: cuánto espera para saludar, para la respuesta y entre búsquedas.
    void setTiempos(int saludo, int respuesta, int busqueda);
    // De dónde toma la hora para el descanso de los puertos fallidos (las pruebas lo adelantan).
    void setReloj(Reloj nuevo);

private:
    void buscar();
    void leer();
    void saludar();
    void sinRespuesta();
    void soltar(const QString& textoNuevo);
    void atender(const Mensaje& mensaje);

    ListaDePuertos listar;
    FabricaDePuertos nuevoPuerto;
    std::unique_ptr<PuertoSerie> puerto;
    QString nombreDelPuerto;
    QString textoDelChip;
    QTimer* busqueda = nullptr;
    QTimer* lectura = nullptr;
    QTimer* saludo = nullptr;
    QTimer* respuesta = nullptr;
    QTimer* vigia = nullptr;
    Reloj hora = relojMonotono;
    QHash<QString, qint64> fallidos;  // cuándo falló cada puerto, en ms del reloj
    QByteArray recibido;
    bool activa = false;
    bool respondio = false;
};

}  // namespace quimbal
