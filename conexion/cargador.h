#pragma once

#include "conexion/configuracion_de_placa.h"
#include "conexion/modelos_de_placa.h"
#include "conexion/puerto_serie.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

#include <memory>

class QTimer;

namespace quimbal {

// Prepara una placa USB de una vez: si se pide, le carga el programa de Mi Quimbal con avrdude
// (probando las velocidades del modelo), y después le manda por el puerto qué sensores tiene y
// espera que confirme y se presente. Cuenta cada paso y el final con frases para el chico.
class Cargador : public QObject {
    Q_OBJECT

public:
    explicit Cargador(QObject* parent = nullptr);
    ~Cargador() override;

    // La carpeta de avrdude y su avrdude.conf, al lado del programa.
    static QString carpetaAvrdude();
    // Fuera de Windows, cuando falta el de esa carpeta sirve el avrdude del sistema.
    bool hayAvrdude() const;
    // Dónde va la copia del programa de la placa que lee avrdude: en la carpeta temporal, que en
    // Linux es de todas las cuentas de la computadora, con un nombre de esta cuenta.
    static QString programaTemporal(const QString& chip);
    // Empieza una preparación; mientras hay una en marcha, no hace nada.
    void preparar(const QString& puerto, const ModeloDePlaca& modelo, const QString& configuracion,
                  bool cargarPrograma);

    // Para las pruebas: otro avrdude y otra espera antes de mandar la configuración.
    void setCarpetaDeAvrdude(const QString& carpeta);
    void setEspera(int milisegundos);
    // El avrdude del sistema y su avrdude.conf (vacíos: no hay); se buscan al crear el cargador.
    void setAvrdudeDelSistema(const QString& ejecutable, const QString& configuracion);

signals:
    void paso(const QString& texto);
    void termino(bool bien, const QString& texto);

private:
    // El de la carpeta manda; el del sistema, solo cuando ese falta.
    bool usaElDelSistema() const;
    QString ejecutable() const;
    QString configuracionDeAvrdude() const;
    void cargar(int intento);
    void cargaTermino(int intento, int codigo, QProcess::ExitStatus como);
    void configurar();
    void mandarConfiguracion();
    void leer();
    void rendirse();
    void terminar(bool bien, const QString& texto);

    QString carpetaDeAvrdude;
    QString avrdudeDelSistema;
    QString confDelSistema;
    FabricaDePuertos fabricaDePuertos;
    int espera = 2500;
    QString puerto;
    ModeloDePlaca modelo;
    QString configuracion;
    QString hexTemporal;
    QProcess* proceso = nullptr;
    QString salida;
    std::unique_ptr<PuertoSerie> puertoSerie;
    QByteArray recibido;
    QTimer* lectura = nullptr;
    QTimer* envio = nullptr;
    QTimer* plazo = nullptr;
    bool configurada = false;
    bool ocupado = false;
    QString nombreDePlaca;  // el del "soy" que vino después de "configurado"
};

}  // namespace quimbal
