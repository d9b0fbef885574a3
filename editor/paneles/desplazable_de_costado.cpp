#include "editor/paneles/desplazable_de_costado.h"

#include <QEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QScrollBar>

namespace tolvo {

DesplazableDeCostado::DesplazableDeCostado(QWidget* panel, QWidget* padre) : QScrollArea(padre) {
    setFrameShape(QFrame::NoFrame);
    // El tamaño del panel lo pone acomodar(): QScrollArea, con un texto que se parte en renglones,
    // le daría el alto preferido de todo (el de las listas llenas) y lo correría hacia abajo.
    setWidgetResizable(false);
    setWidget(panel);
    panel->installEventFilter(this);
}

// Lo menos que el panel necesita a ese ancho, con los textos partidos en renglones.
int DesplazableDeCostado::altoPara(int ancho) const {
    const QWidget* panel = widget();
    const QLayout* capas = panel->layout();
    if (capas && capas->hasHeightForWidth())
        return qMax(capas->totalMinimumHeightForWidth(ancho), panel->minimumSize().height());
    return panel->minimumSizeHint().expandedTo(panel->minimumSize()).height();
}

QSize DesplazableDeCostado::minimumSizeHint() const {
    QSize minimo = QScrollArea::minimumSizeHint();
    const QWidget* panel = widget();
    if (!panel || !isVisible())
        return minimo;
    const int disponible = width() - 2 * frameWidth();
    const int anchoDelPanel = panel->minimumSizeHint().width();
    int alto = altoPara(qMax(disponible, anchoDelPanel)) + 2 * frameWidth();
    // Si no entra a lo ancho, la barra de abajo también ocupa su alto.
    if (anchoDelPanel > disponible)
        alto += horizontalScrollBar()->sizeHint().height();
    minimo.setHeight(qMax(minimo.height(), alto));
    return minimo;
}

// El panel llena lo que se ve del área; si necesita más, lo que le falta se desplaza.
void DesplazableDeCostado::acomodar() {
    QWidget* panel = widget();
    if (!panel)
        return;
    const int ancho = qMax(viewport()->width(), panel->minimumSizeHint().width());
    panel->resize(ancho, qMax(viewport()->height(), altoPara(ancho)));
}

bool DesplazableDeCostado::eventFilter(QObject* objeto, QEvent* evento) {
    // El panel se rearmó (una fila que aparece, un canal nuevo): puede pedir otro alto.
    if (objeto == widget() && evento->type() == QEvent::LayoutRequest) {
        updateGeometry();
        acomodar();
    }
    return QScrollArea::eventFilter(objeto, evento);
}

void DesplazableDeCostado::resizeEvent(QResizeEvent* evento) {
    QScrollArea::resizeEvent(evento);
    // Con otro ancho, los textos se parten en otros renglones.
    if (evento->size().width() != evento->oldSize().width())
        updateGeometry();
    acomodar();
}

void DesplazableDeCostado::showEvent(QShowEvent* evento) {
    QScrollArea::showEvent(evento);
    updateGeometry();
    acomodar();
}

void DesplazableDeCostado::hideEvent(QHideEvent* evento) {
    QScrollArea::hideEvent(evento);
    updateGeometry();
}

bool DesplazableDeCostado::viewportEvent(QEvent* evento) {
    // Una barra que aparece o se va cambia lo que se ve sin cambiar el área.
    if (evento->type() == QEvent::Resize)
        acomodar();
    return QScrollArea::viewportEvent(evento);
}

}  // namespace tolvo
