#pragma once

#include "conexion/configuracion_de_placa.h"
#include "conexion/puerto_serie.h"

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace quimbal {

class Cargador;

// "Preparar una placa": se elige el puerto, el modelo y los sensores con sus patas, y el
// cargador le pone el programa y la configuración a la placa.
class PrepararPlaca : public QDialog {
    Q_OBJECT

public:
    explicit PrepararPlaca(QWidget* parent);
    // Para las pruebas: otra lista de puertos y solo el avrdude de esa carpeta.
    PrepararPlaca(ListaDePuertos listar, const QString& carpetaDeAvrdude, QWidget* parent);

signals:
    void soltarPuerto();
    void lista();

private:
    // Una fila de la lista de sensores; sus widgets son de la fila del área con barras.
    struct Fila {
        QString tipo;
        QCheckBox* casilla = nullptr;
        QComboBox* pata = nullptr;
        QComboBox* segundaPata = nullptr;  // el eco, solo con dos patas
    };

    void armar();
    void buscarPuertos();
    void armarFilas();
    void empezar();
    void guardarEleccion();
    QList<SensorElegido> eleccion() const;
    void mostrarPaso(const QString& texto);
    void mostrarFin(bool bien, const QString& texto);

    ListaDePuertos listar;
    Cargador* cargador = nullptr;
    QComboBox* puertos = nullptr;
    QComboBox* modelos = nullptr;
    QVBoxLayout* filasLayout = nullptr;
    QList<Fila> filas;
    QCheckBox* cargarPrograma = nullptr;
    QPushButton* botonPreparar = nullptr;
    QProgressBar* progreso = nullptr;
    QLabel* lineaDeEstado = nullptr;
};

}  // namespace quimbal
