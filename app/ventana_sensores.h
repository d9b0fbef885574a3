#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace quimbal {

class Placa;
class PlacaSimulada;
class Puente;

// La ventana "Sensores": con qué se conecta el juego y lo que miden. No tiene placa propia:
// cambia la del puente y muestra lo que el puente cuenta.
class VentanaSensores : public QDialog {
    Q_OBJECT

public:
    VentanaSensores(Puente* puente, QWidget* parent);
    ~VentanaSensores() override;

    // Al arrancar: le pone al puente la placa que quedó guardada.
    static void usarLaGuardada(Puente* puente);
    static void ponerIniciales(PlacaSimulada* placa);
    static QString ordenEnPalabras(const QString& clave, const QString& valor);

    void mostrarEstado();
    void usarPrueba();
    void usarUsb();
    // El robot todavía no se ofrece.
    void usarRobot();
    void escuchar(Placa* placa);

private:
    void armarFilas(QGridLayout* grilla);
    void valorDelPuente(const QString& clave, const QString& valor);
    void deslizadorMovido(const QString& clave, int valor);
    void ponerBoton(const QString& valor);
    void abrirPreparar();
    void soltarPuerto();
    void placaLista();
    void preparacionCerrada();

    Puente* puente = nullptr;
    QRadioButton* opcionPrueba = nullptr;
    QRadioButton* opcionUsb = nullptr;
    QRadioButton* opcionRobot = nullptr;
    QWidget* zonaUsb = nullptr;
    QWidget* zonaRobot = nullptr;
    QLineEdit* direccionRobot = nullptr;
    QPushButton* botonConectar = nullptr;
    QLabel* etiquetaEstado = nullptr;
    QWidget* zonaOrden = nullptr;
    QLabel* ultimaOrden = nullptr;
    QHash<QString, QSlider*> deslizadores;
    QHash<QString, QLabel*> numeros;
    QPushButton* botonPlaca = nullptr;
};

}  // namespace quimbal
