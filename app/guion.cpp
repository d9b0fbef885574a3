#include "app/guion.h"

#include "app/acciones.h"
#include "app/obra.h"

#include <QLineEdit>

namespace quimbal {

LienzoGuion::LienzoGuion(Obra* obra, Acciones* acciones, Guion* guion, QWidget* parent)
    : QWidget(parent), obra(obra), acciones(acciones), guion(guion) {
    setAcceptDrops(true);
}

void LienzoGuion::medir() {}
void LienzoGuion::buscarDestino() {}
void LienzoGuion::soltar(std::optional<QPoint>) {}
void LienzoGuion::editarHueco(const Caja&, int, const QRectF&, const QPoint&) {}
void LienzoGuion::cerrarEditor() {}
void LienzoGuion::olvidarArrastre() {}
void LienzoGuion::mousePressEvent(QMouseEvent*) {}
void LienzoGuion::mouseReleaseEvent(QMouseEvent*) {}
void LienzoGuion::mouseMoveEvent(QMouseEvent*) {}
void LienzoGuion::paintEvent(QPaintEvent*) {}
void LienzoGuion::dragEnterEvent(QDragEnterEvent*) {}
void LienzoGuion::dragMoveEvent(QDragMoveEvent*) {}
void LienzoGuion::dragLeaveEvent(QDragLeaveEvent*) {}
void LienzoGuion::dropEvent(QDropEvent*) {}

Guion::Guion(Obra* obra, Acciones* acciones, QWidget* parent) : QScrollArea(parent) {
    lienzo = new LienzoGuion(obra, acciones, this);
    setWidget(lienzo);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
}

void Guion::mostrar(const QString& idPieza) {
    lienzo->idPieza = idPieza;
}

}  // namespace quimbal
