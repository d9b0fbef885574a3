/*
 * Shows the chosen scene of an Obra as a 960×540 QGraphicsScene and reports what the user does on
 * it through signals. mostrar rebuilds all the items from the data; each piece becomes an
 * ItemPieza, which paints itself with help from the pixmap caches in EscenarioVista and calls
 * soltoPieza on mouse release. The flag ocupado mutes elegida while the code itself changes the
 * selection, and removed items wait in porBorrar until control is back in the event loop. A second
 * page, Ensayo, is a native widget that tells the motor its size in device pixels.
 */
#include "app/escenario_vista.h"

#include "app/obra.h"
#include "lenguaje/motor.h"

#include <QCursor>
#include <QDir>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include <cmath>
#include <limits>

namespace quimbal {

namespace {

constexpr double kAncho = 960;
constexpr double kAlto = 540;
const QColor kFondoVista(0xE9, 0xE2, 0xEC);

// Un número que no es número deja a la pieza en el borde de arriba a la izquierda.
double dentroDe(double v, double hasta) {
    // Comparisons with NaN are false, so std::clamp would hand the NaN back. Infinities need no
    // test: clamp takes them to 0 or to `hasta`.
    if (std::isnan(v)) return 0;
    return std::clamp(v, 0.0, hasta);
}

// Un tamaño sin sentido (negativo, infinito, NaN) no tiene área: la pieza queda de 0×0.
double lado(double v) {
    return std::isfinite(v) && v > 0 ? v : 0;
}

class ItemPieza : public QGraphicsRectItem {
public:
    // Sign pieces keep only their text and the others only their image, so paint can choose by
    // what is present. A sign with empty text has neither and is drawn as a box.
    ItemPieza(EscenarioVista* vista, const Pieza& pieza, const QPixmap& imagen)
        : vista(vista), id(pieza.id), color(pieza.color), nombre(pieza.nombre),
          texto(esCartel(pieza.modelo) ? pieza.texto : QString()), simbolo(pieza.simbolo()),
          imagen(esCartel(pieza.modelo) ? QPixmap() : imagen), letra(pieza.letra) {
        const double w = lado(pieza.tamano.width());
        const double h = lado(pieza.tamano.height());
        // The rectangle is centred on the item's origin, so posicion is the middle of the piece:
        // 100×60 gives a corner at (-50, -30).
        setRect(-w / 2, -h / 2, w, h);
        const QPointF p = pieza.posicion;
        // Only non-finite coordinates are replaced here. A finite position outside the stage is
        // kept until the piece is released.
        setPos(std::isfinite(p.x()) ? p.x() : 0, std::isfinite(p.y()) ? p.y() : 0);
        // Slot 0 holds the id by which seleccionar, enfocar and mostrar find pieces. Backdrop,
        // photo and floor leave it unset and read as an empty string.
        setData(0, id);
        setFlags(ItemIsMovable | ItemIsSelectable);
        setCursor(Qt::OpenHandCursor);
    }

    QRectF boundingRect() const override {
        // Has to cover all that paint draws, or moving a piece leaves traces. The selection frame
        // reaches 5 plus half a pen (6.5, under 8), the name ends 28 below the piece (under 32),
        // and the 160-wide strip makes room for the name of a narrow piece.
        return rect().adjusted(-8, -8, 8, 32).united(QRectF(-80, 0, 160, 1));
    }

    void paint(QPainter* pintor, const QStyleOptionGraphicsItem*, QWidget*) override {
        pintor->setRenderHint(QPainter::Antialiasing, true);
        const QRectF r = rect();
        if (!texto.isEmpty()) {
            QFont fuente = pintor->font();
            fuente.setPixelSize(std::clamp(letra, 8, 200));
            pintor->setFont(fuente);
            pintor->setPen(color);
            pintor->drawText(r, Qt::AlignCenter, texto);
        } else if (imagen.isNull()) {
            dibujarCaja(pintor, r);
        } else {
            dibujarImagen(pintor, r);
        }
        if (!isSelected())
            return;
        pintor->setBrush(Qt::NoBrush);
        pintor->setPen(QPen(QColor(0x9B, 0x2F, 0xA6), 3, Qt::DashLine));
        pintor->drawRoundedRect(r.adjusted(-5, -5, 5, 5), 7, 7);
        QFont fuente = pintor->font();
        fuente.setWeight(QFont::Bold);
        fuente.setPixelSize(14);
        pintor->setFont(fuente);
        pintor->setPen(QColor(0x6A, 0x1B, 0x76));
        pintor->drawText(QRectF(r.center().x() - 80, r.bottom() + 8, 160, 20), Qt::AlignTop | Qt::AlignHCenter,
                         nombre);
    }

protected:
    // True for at most a shift and a positive scale. Mirrored or turned views fail, because a
    // ready-made upright pixmap can't stand in for them.
    static bool sinGiro(const QTransform& t) {
        return t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0;
    }

    // Copia `dibujo` en pantalla píxel a píxel, sin el transformar del pintor.
    static void copiar(QPainter* pintor, const QPoint& donde, QPixmap dibujo, qreal escala) {
        // `dibujo` is a copy, so setting its ratio leaves the cached pixmap as it was. With the
        // ratio set, a 200-pixel-wide pixmap at 2 covers 100 units.
        dibujo.setDevicePixelRatio(escala);
        pintor->save();
        // `donde` has already gone through the painter's transform; without the reset it would be
        // applied twice.
        pintor->resetTransform();
        pintor->drawPixmap(donde, dibujo);
        pintor->restore();
    }

    void dibujarImagen(QPainter* pintor, const QRectF& r) const {
        const QTransform t = pintor->transform();
        if (!sinGiro(t)) {
            pintor->setRenderHint(QPainter::SmoothPixmapTransform, true);
            pintor->drawPixmap(r, imagen, QRectF(imagen.rect()));
            return;
        }
        // Sin giro: se copia la imagen ya suavizada a su tamaño en pantalla.
        const QRect enPantalla = t.mapRect(r).toAlignedRect();
        const qreal escala = pintor->device() ? pintor->device()->devicePixelRatioF() : 1.0;
        // The size asked for is in device pixels: 100×50 on screen at ratio 2 requests 200×100,
        // and copiar shows it at 100×50 again.
        copiar(pintor, enPantalla.topLeft(), vista->escalada(imagen, (QSizeF(enPantalla.size()) * escala).toSize()),
               escala);
    }

    // Una pieza sin imagen: la caja redondeada de su color. Con cientos en el escenario, trazar
    // cada curva suavizada en cada cuadro cuesta; se dibuja una vez por color y tamaño.
    void dibujarCaja(QPainter* pintor, const QRectF& r) const {
        const QTransform t = pintor->transform();
        const auto trazar = [this](QPainter* q, const QRectF& caja) {
            q->setPen(QPen(color.darker(140), 1.5, Qt::SolidLine));
            q->setBrush(color);
            q->drawRoundedRect(caja, 5, 5);
        };
        // An empty box has nothing worth caching, and a turned one can't be copied upright, so
        // both are drawn directly.
        if (!sinGiro(t) || r.isEmpty()) {
            trazar(pintor, r);
            return;
        }
        // El borde sale un poco de la caja: se deja un margen alrededor.
        constexpr int kMargen = 2;
        const qreal escala = pintor->device() ? pintor->device()->devicePixelRatioF() : 1.0;
        const QSizeF enPantalla(r.width() * t.m11(), r.height() * t.m22());
        // The margin counts on both sides and one more pixel absorbs rounding: a 100×50 box at
        // scale 1 and ratio 1 gets a 105×55 pixmap.
        const QSize tamano = ((enPantalla + QSizeF(2 * kMargen, 2 * kMargen)) * escala).toSize() + QSize(1, 1);
        // The key must name everything that changes the drawing. Position is left out on purpose,
        // so equal boxes in different places share one pixmap; a new visual property in trazar has
        // to be added here.
        const QString clave = QStringLiteral("%1 %2 %3 %4 %5 %6")
                                  .arg(color.rgba())
                                  .arg(r.width())
                                  .arg(r.height())
                                  .arg(t.m11())
                                  .arg(t.m22())
                                  .arg(escala);
        const QPixmap hecha = vista->dibujada(clave, tamano, escala, [&](QPainter& q) {
            q.setRenderHint(QPainter::Antialiasing, true);
            // Painter transforms act on points in reverse order of these calls: the box corner
            // goes to the origin, is scaled, and then moves to (2, 2), inside the margin.
            q.translate(kMargen, kMargen);
            q.scale(t.m11(), t.m22());
            q.translate(-r.topLeft());
            trazar(&q, r);
        });
        // Takes the margin off again so that the box, not the pixmap's corner, lands on the piece.
        copiar(pintor, t.map(r.topLeft()).toPoint() - QPoint(kMargen, kMargen), hecha, escala);
    }

    void mousePressEvent(QGraphicsSceneMouseEvent* evento) override {
        setCursor(Qt::ClosedHandCursor);
        QGraphicsRectItem::mousePressEvent(evento);
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent* evento) override {
        setCursor(Qt::OpenHandCursor);
        // The base class ends the drag first, so pos() below is final. A plain click also passes
        // through here and reports the position unchanged if it was inside the stage.
        QGraphicsRectItem::mouseReleaseEvent(evento);
        const QPointF lugar(dentroDe(pos().x(), kAncho), dentroDe(pos().y(), kAlto));
        setPos(lugar);
        // Kept last because whoever hears the signal may rebuild the stage and take this item out
        // of the scene.
        vista->soltoPieza(id, lugar);
    }

private:
    // Not owned; it gives access to the caches and receives the drop.
    EscenarioVista* vista;
    QString id;
    QColor color;
    QString nombre;
    QString texto;
    QString simbolo;  // no se dibuja: una pieza sin imagen se ve como su color
    QPixmap imagen;
    int letra = 26;
};

}  // namespace

Ensayo::Ensayo(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NativeWindow);
    // Needed for the palette's Window colour to be painted behind a plain child widget.
    setAutoFillBackground(true);
    QPalette colores = palette();
    colores.setColor(QPalette::Window, kFondoVista);
    setPalette(colores);
}

void Ensayo::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    // Resizes that arrive before empezarEnsayo has handed over a motor are ignored.
    if (!motor)
        return;
    // Qt reports logical sizes: 800×450 at ratio 1.5 reaches the motor as 1200×675.
    const QSize enDispositivo = enPixelesDelDispositivo(evento->size(), devicePixelRatioF());
    motor->acomodar(enDispositivo.width(), enDispositivo.height());
}

QSize enPixelesDelDispositivo(const QSize& tamano, qreal proporcion) {
    const auto convertir = [proporcion](int v) {
        const double d = std::round(double(v) * proporcion);  // std::round: mitades lejos del cero
        if (std::isnan(d)) return 0;
        // The clamp happens while the value is still a double, since converting one that doesn't
        // fit in an int is undefined. NaN passes through clamp, so it is dealt with first.
        // Example: 3 × 1.5 = 4.5 becomes 5.
        return int(std::clamp(d, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    };
    return QSize(convertir(tamano.width()), convertir(tamano.height()));
}

EscenarioVista::EscenarioVista(QWidget* parent) : QStackedWidget(parent) {
    vista = new QGraphicsView(this);
    // The view is the scene's parent, so the scene dies with it.
    escena = new QGraphicsScene(0, 0, kAncho, kAlto, vista);
    vista->setScene(escena);
    vista->setRenderHint(QPainter::Antialiasing, true);
    vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista->setFrameShape(QFrame::NoFrame);
    vista->setBackgroundBrush(kFondoVista);
    addWidget(vista);

    ensayo = new Ensayo(this);
    addWidget(ensayo);
    setCurrentIndex(0);

    connect(escena, &QGraphicsScene::selectionChanged, this, &EscenarioVista::cambioLaSeleccion);
}

// The selection is remembered by id because the items are all replaced. If that piece is gone,
// nothing ends up selected and no elegida is sent.
void EscenarioVista::mostrar(const Obra& obra) {
    QString antes;
    for (QGraphicsItem* item : escena->selectedItems())
        antes = item->data(0).toString();

    // Removing a selected item changes the selection; the flag keeps that from being announced.
    ocupado = true;
    // Los items viejos se borran después: quien escucha `movida` o `elegida` puede rearmar el
    // escenario desde adentro del evento del item mismo.
    const QList<QGraphicsItem*> viejos = escena->items();
    for (QGraphicsItem* item : viejos)
        escena->removeItem(item);
    // removeItem gives ownership back to the caller, so this list must free them. If mostrar runs
    // twice before the timer, the first shot empties the list and the second finds nothing.
    porBorrar += viejos;
    QTimer::singleShot(0, this, &EscenarioVista::borrarViejos);

    const Escena& elegidaAhora = obra.escenaElegida();
    auto* telon = escena->addRect(0, 0, kAncho, kAlto, Qt::NoPen, elegidaAhora.color);
    // Stacking from the back: backdrop -10, photo -9.5, then floor and pieces from -0.5 up.
    telon->setZValue(-10);
    const QPixmap deFondo = imagen(obra, elegidaAhora.imagen);
    if (!deFondo.isNull()) {
        auto* foto = escena->addPixmap(escalada(deFondo, QSize(int(kAncho), int(kAlto))));
        foto->setZValue(-9.5);
    }
    const QList<const Pieza*> orden = obra.enOrden();
    if (obra.piso) {
        int deTelon = 0;
        for (const Pieza* p : orden)
            if (p->grupo() == Grupo::Telon) ++deTelon;
        // Una altura escrita a mano fuera del escenario no saca el piso de su lugar.
        const double alto = std::clamp(double(obra.alturaPiso), 0.0, kAlto);
        auto* piso = escena->addRect(0, kAlto - alto, kAncho, alto, Qt::NoPen, obra.colorPiso);
        // Puts the floor just above the Telon pieces, relying on enOrden listing them first. With
        // two of them at 0 and 1 the floor is at 1.5 and the next piece at 2; with none it is at
        // -0.5.
        piso->setZValue(deTelon - 0.5);
    }

    for (int i = 0; i < orden.size(); ++i) {
        const Pieza& p = *orden.at(i);
        auto* item = new ItemPieza(this, p, imagen(obra, p.imagen));
        item->setZValue(i);
        escena->addItem(item);
        item->setVisible(enFoco.isEmpty() || enFoco == p.id);
    }
    ocupado = false;
    seleccionar(antes);
    ajustar();
}

EscenarioVista::~EscenarioVista() {
    // La escena, al morir, borra los items elegidos y avisa el cambio: nadie tiene que oírlo.
    disconnect(escena, nullptr, this, nullptr);
    // Items already removed from the scene are no longer freed by it, and the pending timer won't
    // fire for a destroyed object.
    borrarViejos();
}

void EscenarioVista::borrarViejos() {
    qDeleteAll(porBorrar);
    porBorrar.clear();
}

void EscenarioVista::seleccionar(const QString& id) {
    ocupado = true;
    escena->clearSelection();
    if (!id.isEmpty()) {
        for (QGraphicsItem* item : escena->items())
            if (item->data(0).toString() == id) item->setSelected(true);
    }
    ocupado = false;
}

// An empty id shows everything. The id is stored so that the next mostrar hides the same pieces.
// Hiding the selected piece deselects it, and as ocupado isn't raised, elegida is sent.
void EscenarioVista::enfocar(const QString& id) {
    enFoco = id;
    for (QGraphicsItem* item : escena->items()) {
        const QString suyo = item->data(0).toString();
        if (!suyo.isEmpty())
            item->setVisible(id.isEmpty() || id == suyo);
    }
}

void EscenarioVista::ajustar() {
    vista->resetTransform();
    vista->fitInView(escena->sceneRect(), Qt::KeepAspectRatio);
}

// Returns a null pixmap for an empty name, an unset folder, an unknown resource or a file that
// can't be loaded; callers test isNull.
QPixmap EscenarioVista::imagen(const Obra& obra, const QString& nombre) const {
    if (nombre.isEmpty() || carpeta.isEmpty())
        return QPixmap();
    const Recurso* recurso = obra.recurso(nombre, TipoRecurso::Imagen);
    if (!recurso)
        return QPixmap();
    return QPixmap(QDir(carpeta).filePath(recurso->archivo));
}

QPixmap EscenarioVista::escalada(const QPixmap& imagen, const QSize& tamano) const {
    // cacheKey is shared by copies of the same pixmap, so pieces holding copies of one image find
    // the same entry.
    const QPair<qint64, QSize> clave(imagen.cacheKey(), tamano);
    const auto it = escaladas.constFind(clave);
    if (it != escaladas.constEnd())
        return *it;
    // Pocas imágenes a pocos tamaños; si se juntan muchas (acercar y alejar) se empieza de nuevo.
    if (escaladas.size() > 64)
        escaladas.clear();
    const QPixmap hecha = imagen.scaled(tamano, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    escaladas.insert(clave, hecha);
    return hecha;
}

QPixmap EscenarioVista::dibujada(const QString& clave, const QSize& tamano, qreal escala,
                                  const std::function<void(QPainter&)>& dibujar) const {
    // `dibujar` runs only when the key is missing; on a hit, tamano and escala are ignored.
    const auto it = dibujadas.constFind(clave);
    if (it != dibujadas.constEnd())
        return *it;
    if (dibujadas.size() > 256)
        dibujadas.clear();
    QPixmap hecha(tamano);
    hecha.setDevicePixelRatio(escala);
    // A new pixmap has undefined contents, and the rounded corners must stay see-through.
    hecha.fill(Qt::transparent);
    QPainter q(&hecha);
    dibujar(q);
    // Painting has to be finished before the pixmap is copied into the cache.
    q.end();
    dibujadas.insert(clave, hecha);
    return hecha;
}

QWidget* EscenarioVista::empezarEnsayo() {
    // Set before the page changes, so a resize caused by showing it already reaches the motor.
    ensayo->motor = motor;
    setCurrentWidget(ensayo);
    return ensayo;
}

void EscenarioVista::terminarEnsayo() {
    setCurrentWidget(vista);
}

void EscenarioVista::soltoPieza(const QString& id, const QPointF& posicion) {
    emit movida(id, posicion);
}

void EscenarioVista::resizeEvent(QResizeEvent* evento) {
    QStackedWidget::resizeEvent(evento);
    // En diferido: el encaje tiene que ver el tamaño final de la vista.
    QTimer::singleShot(0, this, &EscenarioVista::ajustar);
}

void EscenarioVista::cambioLaSeleccion() {
    if (ocupado)
        return;
    const QList<QGraphicsItem*> elegidos = escena->selectedItems();
    // An empty id tells listeners that nothing is selected.
    emit elegida(elegidos.isEmpty() ? QString() : elegidos.first()->data(0).toString());
}

}  // namespace quimbal
