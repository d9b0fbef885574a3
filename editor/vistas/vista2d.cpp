// La vista 2D como widget: mostrar una escena, herramientas, cuadrícula,
// zoom y encuadre, rueda y pellizco, pincel de baldosas, vista previa y los
// archivos del proyecto que se sueltan encima.
#include "editor/vistas/vista2d.h"

#include "editor/escena_abierta.h"
#include "modelo/proyecto.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tolvo {

namespace {

const QString kMimeRecurso = QStringLiteral("application/x-mi-tolvo-res");

constexpr double kZoomMinimo = 0.05;
constexpr double kZoomMaximo = 16;
constexpr double kZoomEncuadreMaximo = 4;
constexpr double kPasoRueda = 1.15;
constexpr double kPanRueda = 0.6;

}  // namespace

Vista2D::Vista2D(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    setMinimumSize(200, 150);
}

Vista2D::~Vista2D() = default;

void Vista2D::mostrar(EscenaAbierta* nueva, const Proyecto* proyectoNuevo) {
    if (abierta)
        disconnect(abierta, nullptr, this, nullptr);
    abierta = nueva;
    proyecto = proyectoNuevo;
    if (nueva) {
        // QWidget::update has several overloads; this picks the one without arguments, which can
        // be connected to signals whatever they carry.
        const auto repintar = qOverload<>(&QWidget::update);
        connect(nueva, &EscenaAbierta::eligio, this, repintar);
        connect(nueva, &EscenaAbierta::arbolCambio, this, repintar);
        connect(nueva, &EscenaAbierta::nodoCambio, this, repintar);
    }
    // Zoom and offset stay as they were; the flag only records that this scene has not been framed
    // yet, until encuadrar sets it.
    encuadrado = false;
    update();
}

void Vista2D::setModo(Modo m) {
    // Stopping here when nothing changes keeps a listener of modoCambio that calls setModo back
    // from looping.
    if (m == modo)
        return;
    modo = m;
    emit modoCambio(m);
    update();
}

void Vista2D::setCuadricula(bool prendida) {
    cuadricula = prendida;
    update();
}

void Vista2D::zoomHacia(double factor, const QPointF& punto) {
    // The scene point under punto is taken before zoom changes, and the offset is then solved so
    // that it stays there. With zoom 0.5, offset (40, 40) and punto (140, 90), the scene point is
    // (200, 100); a factor of 2 gives zoom 1 and offset (-60, -10). Using the clamped zoom keeps
    // the point still at the limits too.
    const QPointF enLaEscena = vista().inverted().map(punto);
    zoom = std::clamp(zoom * factor, kZoomMinimo, kZoomMaximo);
    desplazamiento = punto - enLaEscena * zoom;
    emit zoomCambio(zoom);
    update();
}

void Vista2D::encuadrar() {
    const QSize p = pantalla();
    // The 60 leaves 30 pixels on each side of the tighter axis. An 860x660 widget and a 1600x900
    // screen give 0.5 and 0.67; the smaller wins, and the offset becomes (30, 105).
    const double porAncho = (width() - 60.0) / p.width();
    const double porAlto = (height() - 60.0) / p.height();
    zoom = std::clamp(std::min(porAncho, porAlto), kZoomMinimo, kZoomEncuadreMaximo);
    desplazamiento = QPointF((width() - p.width() * zoom) / 2, (height() - p.height() * zoom) / 2);
    encuadrado = true;
    emit zoomCambio(zoom);
    update();
}

void Vista2D::acercar() {
    // 1.25 and 0.8 are inverses, so acercar followed by alejar returns to the same zoom unless a
    // limit was reached.
    zoomHacia(1.25, QPointF((width() - 1) / 2, (height() - 1) / 2));
}

void Vista2D::alejar() {
    zoomHacia(0.8, QPointF((width() - 1) / 2, (height() - 1) / 2));
}

void Vista2D::tamanoReal() {
    zoomHacia(1 / zoom, QPointF((width() - 1) / 2, (height() - 1) / 2));
}

void Vista2D::setPincel(Pincel nuevo) {
    // An empty function removes the brush and brings back the arrow. The cursor test must look at
    // pincel, since nuevo has been moved from.
    pincel = std::move(nuevo);
    setCursor(pincel ? Qt::CrossCursor : Qt::ArrowCursor);
    update();
}

void Vista2D::setVistaPrevia(const ValoresPrevios& valores) {
    vistaPrevia = valores;
    update();
}

bool Vista2D::event(QEvent* e) {
    if (e->type() == QEvent::NativeGesture) {
        auto* gesto = static_cast<QNativeGestureEvent*>(e);
        if (gesto->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture brings an increment, so 0.1 means a factor of 1.1.
            zoomHacia(1 + gesto->value(), gesto->position());
            return true;
        }
    }
    return QWidget::event(e);
}

void Vista2D::wheelEvent(QWheelEvent* e) {
    const QPoint pixeles = e->pixelDelta();
    const QPoint angulo = e->angleDelta();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool mayusculas = e->modifiers() & Qt::ShiftModifier;
    // One notch is 120: up multiplies by 1.15, down divides by it, and a half step of 60 gives
    // about 1.07.
    const double factor = std::pow(kPasoRueda, angulo.y() / 120.0);
    e->accept();
    if (pixeles.x() != 0 || pixeles.y() != 0 || angulo.x() != 0) {
        // Panel táctil o rueda de dos ejes: se desliza, con Ctrl se acerca.
        if (ctrl)
            zoomHacia(factor, e->position());
        else if (!pixeles.isNull())
            desplazamiento += QPointF(pixeles);
        else
            desplazamiento += kPanRueda * QPointF(angulo);
        update();
        return;
    }
    if (angulo.y() % 120 == 0) {
        // Una rueda común con muescas acerca; con Mayúsculas (sin Ctrl) corre de costado.
        if (mayusculas && !ctrl) {
            desplazamiento.rx() += kPanRueda * angulo.y();
            update();
        } else {
            zoomHacia(factor, e->position());
        }
        return;
    }
    // Steps that are not whole notches come from finer devices, so they scroll vertically and zoom
    // only with Ctrl.
    if (ctrl) {
        zoomHacia(factor, e->position());
    } else {
        desplazamiento.ry() += kPanRueda * angulo.y();
        update();
    }
}

void Vista2D::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasFormat(kMimeRecurso))
        e->acceptProposedAction();
}

void Vista2D::dropEvent(QDropEvent* e) {
    // Without data in this format the path is empty, and the drop is left unaccepted.
    const QString ruta = QString::fromUtf8(e->mimeData()->data(kMimeRecurso));
    if (ruta.isEmpty())
        return;
    emit soltaronArchivo(ruta, vista().inverted().map(e->position()));
    e->acceptProposedAction();
}

}  // namespace tolvo
