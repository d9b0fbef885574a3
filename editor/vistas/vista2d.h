#pragma once

#include "modelo/baldosas.h"
#include "modelo/escena.h"
#include "modelo/nodo.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVariant>
#include <QWidget>

#include <climits>
#include <functional>
#include <memory>

class QPainter;
// Las pruebas miran la geometría por dentro.
class Vista2DGeometriaPrueba;
class Vista2DPinturaPrueba;
class Vista2DEdicionPrueba;

namespace tolvo {

class EscenaAbierta;
struct Proyecto;

// La escena abierta como se verá en el juego: se eligen y arrastran sus nodos,
// se pintan baldosas y se navega con la rueda. Dibuja una copia de la escena
// con las escenas instanciadas abiertas adentro y los valores de la vista
// previa puestos, pero siempre escribe en los nodos de la escena editada.
class Vista2D : public QWidget {
    Q_OBJECT

public:
    enum Modo { Seleccionar = 0, Mover = 1, Rotar = 2, Escalar = 3 };
    Q_ENUM(Modo)

    // Pinta (o borra) una celda del TileMapLayer elegido.
    using Pincel = std::function<void(const QPoint& celda, bool borrar)>;
    using ValoresPrevios = QHash<Nodo*, QMap<QString, QVariant>>;

    explicit Vista2D(QWidget* parent = nullptr);
    ~Vista2D() override;

    void mostrar(EscenaAbierta* abierta, const Proyecto* proyecto);
    void zoomHacia(double factor, const QPointF& punto);
    void setPincel(Pincel pincel);
    void setVistaPrevia(const ValoresPrevios& valores);

public slots:
    void setModo(tolvo::Vista2D::Modo modo);
    void setCuadricula(bool prendida);
    void encuadrar();
    void acercar();
    void alejar();
    void tamanoReal();

signals:
    void modoCambio(tolvo::Vista2D::Modo modo);
    void zoomCambio(double zoom);
    void soltaronArchivo(const QString& res, const QPointF& enLaEscena);

public:
    // El estado de la vista: se lee desde afuera, se cambia con los métodos de arriba.
    QPointer<EscenaAbierta> abierta;
    const Proyecto* proyecto = nullptr;
    Modo modo = Seleccionar;
    bool cuadricula = true;
    double zoom = 0.5;                           // píxeles por unidad de la escena, 0.05..16
    QPointF desplazamiento = QPointF(40, 40);    // dónde cae el origen de la escena
    bool encuadrado = false;                     // ya se encuadró la pantalla del juego desde mostrar
    int arrastre = 0;                            // 0 nada, 1 editar el elegido, 2 mover la vista, 3 pintar
    QPointF apretadoEn;
    QPointF apretadoEnEscena;
    QPointF posicionInicial;
    double rotacionInicial = 0;
    QPointF escalaInicial = QPointF(1, 1);
    QPointF desplazamientoInicial;
    // Ruta en disco → (fecha de modificación, imagen).
    mutable QHash<QString, QPair<qint64, QPixmap>> imagenes;
    // La copia para dibujar y, en las dos direcciones, qué nodo editado representa cada copia.
    std::unique_ptr<Nodo> resuelta;
    QHash<const Nodo*, Nodo*> origen;
    QHash<const Nodo*, Nodo*> copia;
    // Ruta res:// tal como la escribe el nodo → (fecha de modificación, escena o nula).
    mutable QHash<QString, QPair<qint64, std::shared_ptr<Escena>>> escenas;
    // Las celdas ya leídas de cada "tile_map_data", con el rectángulo que ocupan (en celdas).
    // Leerlas cuesta milisegundos por cuadro; el valor guardado mantiene vivos sus datos
    // compartidos, así que el mismo puntero siempre es el mismo contenido.
    // Una pincelada cambia una celda: los bytes leídos dicen cuál, y las celdas, el rectángulo
    // y el dibujo se arreglan solo ahí en vez de leer y dibujar la capa de nuevo.
    struct CeldasLeidas {
        QVariant dato;
        QByteArray bytes;
        QHash<QPoint, Celda> celdas;
        QRect limite;
        bool sinRepetidas = false;    // cada celda de los bytes una sola vez
        // La capa ya dibujada a escala 1 con esa imagen (cacheKey) y ese tamaño de baldosa,
        // para ese rectángulo, y las celdas que cambiaron desde entonces.
        mutable QPixmap dibujo;
        mutable qint64 imagenDelDibujo = 0;
        mutable QSizeF baldosaDelDibujo;
        mutable QRect limiteDelDibujo;
        mutable QList<QPoint> sinDibujar;
        // El dibujo llevado a su tamaño en la vista (en píxeles del dispositivo), retocado con él.
        mutable QPixmap enPantalla;
    };
    mutable QList<CeldasLeidas> celdasLeidas;
    // El fondo ya dibujado (con la cuadrícula, los ejes y el marco) y para qué vista.
    mutable QPixmap fondo;
    struct FondoDe {
        QSize tamano;
        bool cuadricula = false;
        QTransform vista;
        QSize pantalla;
        qreal escala = 0;
        bool operator==(const FondoDe& o) const {
            return tamano == o.tamano && cuadricula == o.cuadricula && vista == o.vista && pantalla == o.pantalla &&
                   escala == o.escala;
        }
    };
    mutable FondoDe fondoDe;
    // Fechas de archivos e imágenes (por su ruta res://) ya preguntadas en el cuadro que se está pintando.
    mutable QHash<QString, qint64> fechasDelCuadro;
    mutable QHash<QString, QPixmap> imagenesDelCuadro;
    // Imágenes ya llevadas a su tamaño en pantalla (y dadas vuelta), para copiarlas sin escalar
    // en cada cuadro: por imagen (cacheKey), parte de la imagen, tamaño y vueltas.
    struct ClaveEscalada {
        qint64 imagen = 0;
        QRect fuente;
        QSize tamano;
        bool horizontal = false;
        bool vertical = false;
        bool operator==(const ClaveEscalada& o) const {
            return imagen == o.imagen && fuente == o.fuente && tamano == o.tamano && horizontal == o.horizontal &&
                   vertical == o.vertical;
        }
    };
    friend size_t qHash(const ClaveEscalada& c, size_t semilla = 0) {
        return qHashMulti(semilla, c.imagen, c.fuente.x(), c.fuente.y(), c.fuente.width(), c.fuente.height(),
                          c.tamano.width(), c.tamano.height(), c.horizontal, c.vertical);
    }
    mutable QHash<ClaveEscalada, QPixmap> escaladas;
    mutable qint64 pixelesEscalados = 0;
    bool pintando = false;
    Pincel pincel;
    bool borrando = false;
    QPoint ultimaCelda = QPoint(INT_MIN, INT_MIN);
    ValoresPrevios vistaPrevia;

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    friend class ::Vista2DGeometriaPrueba;
    friend class ::Vista2DPinturaPrueba;
    friend class ::Vista2DEdicionPrueba;

    // Geometría: vista2d_geometria.cpp.
    QTransform vista() const;
    QTransform local(const Nodo* nodo) const;
    QTransform global(const Nodo* nodo) const;
    QSize pantalla() const;
    std::shared_ptr<Escena> escenaCompartida(const QString& ruta) const;
    const Nodo* escenaDeAdentro(const QString& ruta) const;
    QPixmap imagen(const QString& ruta) const;
    QPixmap imagenEnDisco(const QString& archivo) const;
    QPixmap cuadroActual(const Nodo* nodo) const;
    QRectF limites(const Nodo* nodo) const;
    const CeldasLeidas& celdasDe(const Nodo* nodo) const;
    bool cambiarUnaCelda(CeldasLeidas& leidas, const QByteArray& bytes) const;
    qint64 fechaDe(const QString& archivo) const;
    QRectF limitesConHijos(const Nodo* nodo) const;
    bool celdaEn(const QPointF& punto, QPoint* celda) const;
    void resolver();
    Nodo* copiarNodo(const Nodo* nodo, int hondura, Nodo* representa);
    void ponerVistaPrevia(Nodo* copia, const Nodo* editado) const;

    // Pintura: vista2d_pintura.cpp.
    void dibujar(QPainter& p, const Nodo* nodo, const QTransform& padre) const;
    void dibujarSegunTipo(QPainter& p, const Nodo* nodo, const QRectF& r, const QTransform& t, bool control) const;
    void dibujarFondoDeVista(QPainter& p) const;
    void copiarEscalada(QPainter& p, const QRectF& r, const QPixmap& img, const QRectF& fuente) const;
    void copiarCapa(QPainter& p, const CeldasLeidas& leidas, const QRectF& ocupa) const;
    void retocarCopia(const CeldasLeidas& leidas, const QList<QRectF>& lugares) const;
    void dibujarCuadricula(QImage& img) const;
    void dibujarSeleccion(QPainter& p) const;
    void dibujarImagen(QPainter& p, const Nodo* nodo, const QRectF& r) const;
    void dibujarDadaVuelta(QPainter& p, const Nodo* nodo, const QRectF& r, const QPixmap& img,
                           const QRectF& fuente) const;
    void dibujarBaldosas(QPainter& p, const Nodo* nodo, const QTransform& t) const;
    bool retocarCapa(const CeldasLeidas& leidas, const QSizeF& baldosa, const QPixmap& img) const;
    void dibujarCapa(const CeldasLeidas& leidas, const QSizeF& baldosa, const QPixmap& img) const;
    void retocarCeldas(const CeldasLeidas& leidas, const QList<QPoint>& cambiadas, const QSizeF& baldosa,
                       const QPixmap& img) const;
    void dibujarControl(QPainter& p, const Nodo* nodo, const QRectF& r) const;

    // Edición: vista2d_edicion.cpp.
    Nodo* tocado(const QPointF& punto) const;
    void ponerPosicion(Nodo* nodo, const QPointF& posicion);
    void arrastrar(const QPointF& punto, Qt::KeyboardModifiers teclas);
    bool moverConFlecha(const QPointF& paso);
};

}  // namespace tolvo
