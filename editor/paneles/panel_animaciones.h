#pragma once

#include "modelo/animaciones.h"
#include "modelo/nodo.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace tolvo {

class EscenaAbierta;
class LineaDeTiempo;
struct Proyecto;

// Los valores que la vista 2D muestra en lugar de los del nodo mientras se
// mira una animación; vacía, cada nodo vuelve a lo suyo.
using ValoresDePrevia = QHash<Nodo*, QMap<QString, QVariant>>;

// La propiedad que anima una pista: lo que sigue a los primeros dos puntos.
QString propiedadDePista(const Pista& pista);

// Las animaciones de un EditorAnimacion (AnimationPlayer) de la escena abierta.
// No guarda copia: cada operación las lee del nodo y cada cambio las escribe
// enteras y avisa a la escena, que guarda el paso para deshacer.
class PanelAnimaciones : public QWidget {
    Q_OBJECT

public:
    explicit PanelAnimaciones(QWidget* padre = nullptr);
    ~PanelAnimaciones() override;

    void mostrar(EscenaAbierta* escena, const Proyecto* proyecto);
    void rehacer();

    Nodo* reproductor() const;
    QList<Animacion> animaciones() const;
    int elegida() const;
    void guardar(const QList<Animacion>& lista);

    void nuevaAnimacion(const QString& nombre);
    void agregarPista(const QString& ruta);
    void agregarPistaPreguntando();
    void fotogramaClave(double tiempo, int pista);

    Nodo* nodoDePista(const Pista& pista) const;
    QString nombreDePista(const Pista& pista) const;
    QVariant valorActual(const Pista& pista) const;

    // El cursor de tiempo y la reproducción en el editor.
    void irA(double tiempo);
    void reproducir(bool si);
    void mostrarPrevia();

    // Los lee la línea de tiempo; `pistaElegida` también lo cambia ella.
    double cursor = 0;
    int pistaElegida = -1;

signals:
    void vistaPrevia(const tolvo::ValoresDePrevia& valores);

private:
    void armarFilaDeAnimacion(QVBoxLayout* capas);
    void armarFilaDePistas(QVBoxLayout* capas);
    void conectar();

    void alElegirNodo(Nodo* nodo);
    void alCambiarNodo(Nodo* nodo, QObject* quien);
    void alCambiarArbol();
    void alElegirAnimacion();
    void nuevaPreguntando();
    void duplicar();
    void renombrar();
    void borrar();
    void cambiarDuracion(double segundos);
    void cambiarBucle(int indice);
    void cambiarArranque(bool si);
    void quitarPista();
    void cambiarInterpolacion(int indice);
    void tocarFotogramaClave();
    void llenarCombos(const QList<Animacion>& lista, int e);

    // Reproducción (reproduccion_animacion.cpp).
    void avanzar();
    void detener();
    void terminarPrevia();
    void mostrarTiempo();

    Nodo* base() const;
    QString textoDeArranque() const;

    QPointer<EscenaAbierta> escena;
    QString rutaReproductor;

    QLabel* ayuda = nullptr;
    QWidget* contenido = nullptr;
    QComboBox* comboAnimaciones = nullptr;
    QToolButton* botonReproducir = nullptr;
    QDoubleSpinBox* cajaDuracion = nullptr;
    QComboBox* comboBucle = nullptr;
    QCheckBox* cajaArranca = nullptr;
    QComboBox* comboInterpolacion = nullptr;
    QLabel* etiquetaTiempo = nullptr;
    LineaDeTiempo* linea = nullptr;
    QTimer* reloj = nullptr;

    bool mostrandoPrevia = false;
    bool actualizando = false;

    // Se crean en el constructor; los guarda para conectarlos en orden.
    QPushButton* botonNueva = nullptr;
    QPushButton* botonDuplicar = nullptr;
    QPushButton* botonRenombrar = nullptr;
    QPushButton* botonBorrar = nullptr;
    QToolButton* botonDetener = nullptr;
    QPushButton* botonAgregarPista = nullptr;
    QPushButton* botonQuitarPista = nullptr;
    QPushButton* botonClave = nullptr;
};

}  // namespace tolvo
