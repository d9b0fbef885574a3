#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace tolvo {

class EscenaAbierta;
struct Baldosas;
struct Nodo;
struct Proyecto;

// La pestaña «Baldosas»: el juego de baldosas del MapaBaldosas elegido, su
// paleta con las que chocan y el pincel con que la vista 2D pinta celdas.
// Lo único guardado es lo del nodo: "tile_set" y "tile_map_data".
class PanelBaldosas : public QWidget {
    Q_OBJECT
public:
    explicit PanelBaldosas(QWidget* padre = nullptr);
    ~PanelBaldosas() override;

    void mostrar(EscenaAbierta* escena, const Proyecto* proyecto);
    void rehacer();
    Nodo* mapa() const;
    bool pintando() const;
    // La llama el pincel de la vista 2D: pinta la baldosa elegida o borra la celda.
    void pintar(const QPoint& celda, bool borrar);
    void crearBaldosas(const QString& ruta, QPoint tamano, bool choque);
    void elegirBaldosa(QPoint baldosa);
    void cambiarChoque(QPoint baldosa);

signals:
    void pincel(bool prendido);

private:
    QPointer<EscenaAbierta> escena;
    const Proyecto* proyecto = nullptr;
    QLabel* ayuda = nullptr;
    QStackedWidget* paginas = nullptr;
    QComboBox* cajaImagen = nullptr;
    QSpinBox* cajaAncho = nullptr;
    QSpinBox* cajaAlto = nullptr;
    QCheckBox* cajaChoque = nullptr;
    QToolButton* botonPintar = nullptr;
    QListWidget* paleta = nullptr;
    QPoint elegida;
    // Lo que muestra la paleta: con lo mismo, cada cambio del árbol no la vuelve a armar.
    struct Mostrada {
        qint64 imagen = 0;
        QPoint tamano;
        QList<QPoint> baldosas;
        QSet<QPoint> choques;
        QPoint elegida;
    };
    Mostrada mostrada;
    // El mapa y el juego de baldosas con que se rehízo el panel por última vez.
    struct MapaMostrado {
        const Nodo* nodo = nullptr;
        QString nombre;
        QVariant juego;
    };
    MapaMostrado mostrado;

    QWidget* paginaArmar();
    QWidget* paginaPintar();
    void alCambiarElArbol();
    void mostrarArmar(const Nodo* nodo);
    void rehacerPaleta(const Baldosas& baldosas);
    void usarImagen();
    void cambiarImagen();
    void menuDeChoque(const QPoint& donde);
};

}  // namespace tolvo
