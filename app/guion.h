#pragma once

#include "app/bloques.h"

#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPainter;
class QMediaPlayer;

namespace quimbal {

class Acciones;
class Guion;
struct Obra;
struct Pieza;

// El lienzo de las pilas de la pieza elegida: las mide, las pinta y las edita con el mouse.
// Cada cambio va directo a la obra y se avisa con Guion::cambio.
class LienzoGuion : public QWidget {
public:
    // La caja de un bloque puesto; solo `rect` (la banda de arriba) se puede tocar.
    struct Caja {
        int pila = -1;            // −1 en las cajas de lo arrastrado
        QList<int> ruta;          // índice en la pila y en cada cuerpo; el último, en su lista
        const DefBloque* def = nullptr;
        QStringList valores;
        QRectF rect;
        double altoDentro = 0;
        double arribaDentro = 0;
        double abajo = 0;
    };
    // tipo 0: después del bloque de `ruta`; 1: al principio de su adentro; 2: encima de la pila.
    struct Destino {
        int pila = -1;
        QList<int> ruta;
        int tipo = 0;
    };

    LienzoGuion(Obra* obra, Acciones* acciones, Guion* guion, QWidget* parent = nullptr);

    void medir();
    void buscarDestino();
    void soltar(std::optional<QPoint> global);
    void editarHueco(const Caja& caja, int n, const QRectF& pill, const QPoint& global);
    // El editor abierto guarda lo tecleado y se cierra, como al perder el foco.
    void cerrarEditor();
    void olvidarArrastre();
    // Los bloques levantados del lienzo vuelven a su pieza como una pila nueva.
    void devolverLevantados();

    Obra* obra = nullptr;
    Acciones* acciones = nullptr;
    Guion* guion = nullptr;
    QString idPieza;
    QList<Caja> cajas;
    QList<Bloque> arrastre;
    QList<Caja> cajasArrastre;
    QPointF posArrastre;
    QPointF agarre;
    double altoArrastre = 0;
    Destino destino;
    QPointF sombra;
    QLineEdit* editor = nullptr;
    QMediaPlayer* escuchando = nullptr;  // solo mientras una lista de sonidos está abierta

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;
    void dragEnterEvent(QDragEnterEvent* evento) override;
    void dragMoveEvent(QDragMoveEvent* evento) override;
    void dragLeaveEvent(QDragLeaveEvent* evento) override;
    void dropEvent(QDropEvent* evento) override;

private:
    Pieza* pieza() const;
    const Caja* cajaEn(const QPointF& punto) const;
    void borrar(const Caja& caja);
    void levantar(const Caja& caja);
    // Una pila grande soltada sobre las acciones se tira solo si el chico dice que sí.
    void tirarOGuardar();
    void elegirDeLista(const Caja& caja, int n, const QPoint& global);
    void guardarValor(int pila, const QList<int>& ruta, const QString& idBloque, int n, const QString& valor);
    // Lo que ocupa en pantalla lo arrastrado con su sombra: lo que se repinta al mover.
    QRect zonaArrastre() const;
    void ubicarArrastre();
    // Repinta solo lo que lo arrastrado deja y ocupa.
    void moverArrastre(const QPointF& punto);
    // Lo arrastrado como una pila propia, sin salirse por arriba ni por la izquierda.
    Pila pilaSuelta() const;
    void avisar();

    // De dónde salió lo levantado del lienzo, para devolverlo tal cual tras un clic sin arrastrar.
    struct Origen {
        int pila = -1;
        QList<int> ruta;
        bool pilaEntera = false;  // era el primero de su pila: se llevó la pila entera
        QPointF posicion;         // la de la pila
    };
    // Lo levantado vuelve adonde estaba; false si ese lugar ya no existe.
    bool devolverAlLugar();
    bool lejosDelApreton(const QPointF& punto) const;

    std::function<void()> terminarEditor;
    bool levantados = false;  // lo arrastrado salió de la pieza, no de la paleta
    Origen origen;
    QPointF apreton;       // dónde se apretó el botón para levantar
    bool seMovio = false;  // el mouse se alejó del apretón desde que levantó
    QPointF medidasEn;        // dónde están medidas las cajas de lo arrastrado
    // Lo arrastrado ya dibujado, y dónde cae su esquina respecto de posArrastre: cada
    // movimiento lo copia en vez de volver a trazar (y mezclar, por la transparencia) cada bloque.
    QPixmap dibujoArrastre;
    QPointF dibujoArrastreDesde;
    void dibujarArrastre(QPainter& pintor);
};

// La pestaña del guion: el lienzo dentro de un área que se desplaza.
class Guion : public QScrollArea {
    Q_OBJECT

public:
    Guion(Obra* obra, Acciones* acciones, QWidget* parent = nullptr);

    void mostrar(const QString& idPieza);

    LienzoGuion* lienzo = nullptr;

signals:
    void cambio();
};

}  // namespace quimbal
