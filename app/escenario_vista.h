#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QStackedWidget>
#include <QString>

#include <functional>

class QGraphicsItem;
class QPainter;
class QGraphicsScene;
class QGraphicsView;

namespace quimbal {

class Motor;
struct Obra;

// La página del ensayo: una ventana nativa donde el motor mete la ventana del juego.
class Ensayo : public QWidget {
public:
    explicit Ensayo(QWidget* parent = nullptr);

    Motor* motor = nullptr;  // null hasta el primer ensayo

protected:
    void resizeEvent(QResizeEvent* evento) override;
};

// Un tamaño en píxeles del dispositivo: cada lado por la proporción, redondeado
// (las mitades lejos del cero) y dentro de lo que entra en un int.
QSize enPixelesDelDispositivo(const QSize& tamano, qreal proporcion);

// El escenario de 960×540 de la escena elegida, con sus piezas para elegir y mover;
// durante un ensayo, la página donde corre el juego.
class EscenarioVista : public QStackedWidget {
    Q_OBJECT

public:
    explicit EscenarioVista(QWidget* parent = nullptr);
    ~EscenarioVista() override;

    void mostrar(const Obra& obra);
    void seleccionar(const QString& id);
    void enfocar(const QString& id);
    void ajustar();
    QPixmap imagen(const Obra& obra, const QString& nombre) const;
    // `imagen` ya achicada o agrandada a `tamano` (en píxeles del dispositivo), suavizada.
    QPixmap escalada(const QPixmap& imagen, const QSize& tamano) const;
    // Lo que dibuja `dibujar` en una imagen de `tamano` píxeles, hecho una vez por `clave`.
    QPixmap dibujada(const QString& clave, const QSize& tamano, qreal escala,
                     const std::function<void(QPainter&)>& dibujar) const;
    QWidget* empezarEnsayo();
    void terminarEnsayo();

    // Llamado por la pieza al soltarla.
    void soltoPieza(const QString& id, const QPointF& posicion);

    Motor* motor = nullptr;
    QString carpeta;
    QGraphicsScene* escena = nullptr;
    QGraphicsView* vista = nullptr;
    Ensayo* ensayo = nullptr;
    QString enFoco;

signals:
    void elegida(QString id);
    void movida(QString id, QPointF posicion);

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void cambioLaSeleccion();
    void borrarViejos();

    bool ocupado = false;
    QList<QGraphicsItem*> porBorrar;
    // Suavizar una imagen al dibujarla cuesta en cada cuadro; se guarda suavizada por tamaño.
    mutable QHash<QPair<qint64, QSize>, QPixmap> escaladas;
    mutable QHash<QString, QPixmap> dibujadas;
};

}  // namespace quimbal
