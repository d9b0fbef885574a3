#pragma once

#include "modelo/cuadros.h"

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QTimer;

namespace tolvo {

class EscenaAbierta;
struct Nodo;
struct Proyecto;

// La miniatura de 64 × 64 de la tira de cuadros y de los diálogos de imágenes.
QIcon miniatura(const QPixmap& imagen);
// Las imágenes del proyecto, con "res://", en el orden de Proyecto::archivos.
QStringList imagenesDe(const Proyecto* proyecto);

// La pestaña «Cuadros»: las animaciones de cuadros de la ImagenAnimada2D
// elegida. No guarda copia de nada: cada lectura decodifica "sprite_frames"
// del nodo y cada cambio lo escribe entero y avisa a la escena abierta.
class PanelCuadros : public QWidget {
    Q_OBJECT
public:
    explicit PanelCuadros(QWidget* padre = nullptr);
    ~PanelCuadros() override;

    void mostrar(EscenaAbierta* escena, const Proyecto* proyecto);
    void rehacer();
    Nodo* nodo() const;
    QList<AnimacionDeCuadros> animaciones() const;
    int animacionElegida() const;
    void mostrarCuadros();
    void guardar(const QList<AnimacionDeCuadros>& lista);
    void nuevaAnimacion(const QString& nombre);

    // Cuadros desde imágenes del proyecto o cortados de una hoja.
    void elegirImagenes();
    void agregarImagenes(const QStringList& rutas);
    void elegirHoja();
    void agregarDeHoja(const QString& ruta, int columnas, int filas, const QList<int>& celdas);

private:
    QPointer<EscenaAbierta> escena;
    const Proyecto* proyecto = nullptr;
    QLabel* ayuda = nullptr;
    QWidget* contenido = nullptr;
    QListWidget* listaAnimaciones = nullptr;
    QListWidget* tira = nullptr;
    QDoubleSpinBox* cajaVelocidad = nullptr;
    QCheckBox* cajaRepite = nullptr;
    QCheckBox* cajaArranca = nullptr;
    QDoubleSpinBox* cajaDuracion = nullptr;
    QLabel* previa = nullptr;
    QTimer* reloj = nullptr;
    int indicePrevia = 0;
    bool actualizando = false;

    QWidget* columnaAnimaciones();
    QWidget* columnaCuadros();
    void conectar();
    // La animación elegida, o la "default" nueva cuando no hay ninguna elegida; -1 sin nodo.
    int animacionParaAgregar();

    void pedirNueva();
    void renombrar();
    void borrar();
    void cambiarVelocidad(double velocidad);
    void cambiarRepite(bool repite);
    void cambiarArranca(bool arranca);
    void quitarCuadro();
    void moverCuadro(int paso);
    void elegirCuadro(int fila);
    void cambiarDuracion(double duracion);
    void avanzarPrevia();
};

}  // namespace tolvo
