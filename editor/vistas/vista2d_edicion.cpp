// Elegir y cambiar nodos en la vista 2D con el ratón y el teclado. Se toca la
// copia para dibujar, pero se escribe en el nodo editado que ella representa,
// y cada cambio se avisa al documento (que junta un arrastre en un solo paso).
#include "editor/vistas/vista2d.h"

#include "editor/escena_abierta.h"
#include "editor/vistas/geometria_2d.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace tolvo {

using geometria::prop;

namespace {

// Menos que esto (en píxeles, sumando x e y) es un clic, no un arrastre.
constexpr double kUmbralArrastre = 3;
// With Ctrl held, rotation lands on multiples of this many degrees.
constexpr double kGradosDeSalto = 15;
constexpr double kPi = 3.14159265358979323846;

// Preorder walk: a parent is appended before its children, the order in which they are painted. A
// hidden 2D or control node returns before its children are visited, so its whole branch cannot be
// clicked.
void juntar(const Nodo* nodo, QList<const Nodo*>& lista) {
    if ((geometria::es2D(nodo) || geometria::esControl(nodo)) && !geometria::visible(nodo))
        return;
    lista.append(nodo);
    for (const Nodo* hijo : nodo->hijos)
        juntar(hijo, lista);
}

bool seArrastra(const Nodo* c) {
    return geometria::es2D(c) || geometria::esControl(c);
}

}  // namespace

// Hit test on the resolved copy, answered with the edited node that the copy stands for, or null
// over empty space. Callers run resolver() first so that the copy and its maps match the scene.
Nodo* Vista2D::tocado(const QPointF& punto) const {
    if (!abierta || !resuelta)
        return nullptr;
    QList<const Nodo*> lista;
    juntar(resuelta.get(), lista);
    const QTransform v = vista();
    const Nodo* hallado = nullptr;
    // Walking the list backwards tries what was painted last first, so the topmost of several
    // overlapping nodes wins.
    for (auto it = lista.crbegin(); it != lista.crend() && !hallado; ++it) {
        const Nodo* n = *it;
        const QRectF r = limites(n);
        // Nodes without an area cannot be hit, and a camera is skipped because its screen-sized
        // frame would catch clicks meant for what lies under it.
        if (r.isNull() || n->tipo == QLatin1String("Camera2D"))
            continue;
        if (geometria::esquinas(r, global(n) * v).containsPoint(punto, Qt::OddEvenFill))
            hallado = n;
    }
    if (!hallado)
        return nullptr;
    Nodo* o = origen.value(hallado);
    const Nodo* padre = hallado->padre;
    // Adentro de una escena instanciada: se elige el nodo que la instancia.
    if (padre && o == origen.value(padre))
        return o;
    // La imagen o la forma de un cuerpo eligen el cuerpo, salvo que ya estén elegidas.
    const bool parteDeCuerpo =
        hallado->tipo == QLatin1String("CollisionShape2D") || hallado->tipo == QLatin1String("Sprite2D");
    // Requiring a grandparent means the body is not the scene root. When the root itself is the
    // body, clicking its sprite or shape selects that child, since otherwise each such click would
    // select the root.
    if (parteDeCuerpo && padre && padre->padre && geometria::es2D(padre) && o != abierta->elegido)
        return origen.value(padre);
    return o;
}

// Writes to the edited node without telling the document; both callers follow it with
// cambioUnNodo.
void Vista2D::ponerPosicion(Nodo* nodo, const QPointF& posicion) {
    nodo->propiedades.insert(QStringLiteral("position"),
                             QPointF(geometria::redondear(posicion.x(), 10), geometria::redondear(posicion.y(), 10)));
}

void Vista2D::mousePressEvent(QMouseEvent* e) {
    const QPointF p = e->position();
    const Qt::MouseButton boton = e->button();
    setFocus(Qt::MouseFocusReason);
    apretadoEn = p;
    // The pressed point is kept in scene coordinates too, because moving, rotating and scaling are
    // all computed from it and not from the previous mouse event.
    apretadoEnEscena = vista().inverted().map(p);
    resolver();

    QPoint celda;
    // The brush goes before panning: the right button erases when celdaEn finds a cell, and falls
    // through to panning when there is no brush or no tile layer is selected.
    if (pincel && (boton == Qt::LeftButton || boton == Qt::RightButton) && celdaEn(p, &celda)) {
        arrastre = 3;
        borrando = boton == Qt::RightButton;
        ultimaCelda = celda;
        pincel(celda, borrando);
        return;
    }
    if (boton == Qt::RightButton || boton == Qt::MiddleButton) {
        arrastre = 2;
        desplazamientoInicial = desplazamiento;
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (boton != Qt::LeftButton || !abierta)
        return;
    resolver();
    Nodo* h = tocado(p);
    // Con las otras herramientas, arrastrar en el vacío edita lo ya elegido.
    if (!h && modo != Seleccionar)
        h = abierta->elegido;
    abierta->elegir(h);
    const Nodo* c = h ? copia.value(h) : nullptr;
    // The root has no parent and can be selected but not dragged, so arrastre stays untouched for
    // it.
    if (!abierta || !c || !seArrastra(c) || !h->padre)
        return;
    arrastre = 1;
    // Starting values come from the copy, not the edited node: for an instance the copy also holds
    // what the root of its scene defines, which the edited node may lack.
    posicionInicial = prop(c, QStringLiteral("position"), QPointF()).toPointF();
    rotacionInicial = prop(c, QStringLiteral("rotation"), 0.0).toDouble();
    escalaInicial = prop(c, QStringLiteral("scale"), QPointF(1, 1)).toPointF();
}

void Vista2D::mouseMoveEvent(QMouseEvent* e) {
    const QPointF p = e->position();
    if (arrastre == 3) {
        QPoint celda;
        // Movement inside the same cell is ignored, so the brush runs once on entering a cell and
        // not on each mouse event.
        if (pincel && celdaEn(p, &celda) && celda != ultimaCelda) {
            ultimaCelda = celda;
            pincel(celda, borrando);
        }
    } else if (arrastre == 2) {
        desplazamiento = desplazamientoInicial + (p - apretadoEn);
        update();
    } else if (arrastre == 1) {
        arrastrar(p, e->modifiers());
    }
}

void Vista2D::arrastrar(const QPointF& p, Qt::KeyboardModifiers teclas) {
    Nodo* elegido = abierta ? abierta->elegido : nullptr;
    if (!elegido)
        return;
    // A press that shifts by (1, 1) adds up to 2 and changes nothing; (2, 1) adds up to 3 and
    // starts editing.
    if (std::abs(p.x() - apretadoEn.x()) + std::abs(p.y() - apretadoEn.y()) < kUmbralArrastre)
        return;
    resolver();
    const Nodo* c = copia.value(elegido);
    if (!c)
        return;
    const QPointF s = vista().inverted().map(p);
    const QPointF o = global(c).map(QPointF(0, 0));
    if (modo == Seleccionar || modo == Mover) {
        // Both points go through the inverse of the parent's transform because position is
        // relative to the parent. Under a parent scaled by 2, dragging 10 scene units adds 5 to
        // the position.
        const QTransform m = c->padre ? global(c->padre).inverted() : QTransform();
        ponerPosicion(elegido, m.map(s) - m.map(apretadoEnEscena) + posicionInicial);
    } else if (modo == Rotar) {
        const QPointF a = s - o;
        const QPointF b = apretadoEnEscena - o;
        // The turn is the difference between the angles of the current and the pressed point
        // around the node's origin, added to the initial rotation, so grabbing the node anywhere
        // causes no jump.
        double angulo = std::atan2(a.y(), a.x()) - std::atan2(b.y(), b.x()) + rotacionInicial;
        if (teclas & Qt::ControlModifier) {
            // The final angle is snapped, not the turn: starting at 10 degrees and turning 12
            // gives 22, which rounds to 15.
            const double grados = std::round(angulo * 180 / kPi / kGradosDeSalto) * kGradosDeSalto;
            angulo = grados * kPi / 180;
        }
        // En una instancia, 0 es "sin giro" solo si la raíz de su escena no trae el suyo.
        const Nodo* suya = elegido->instancia.isEmpty() ? nullptr : escenaDeAdentro(elegido->instancia);
        const bool raizGirada = suya && suya->propiedades.contains(QStringLiteral("rotation"));
        if (std::abs(angulo) < 1e-9 && !raizGirada)
            elegido->propiedades.remove(QStringLiteral("rotation"));
        else
            elegido->propiedades.insert(QStringLiteral("rotation"), angulo);
    } else if (modo == Escalar) {
        const double d0 = std::hypot(apretadoEnEscena.x() - o.x(), apretadoEnEscena.y() - o.y());
        const double d = std::hypot(s.x() - o.x(), s.y() - o.y());
        // Pressing within one unit of the origin would make the ratio explode, so no scale is
        // written then. Otherwise both axes share one factor: pressed at 50 and now at 75
        // multiplies the initial scale by 1.5.
        if (d0 > 1) {
            const QPointF escala = escalaInicial * (d / d0);
            elegido->propiedades.insert(
                QStringLiteral("scale"),
                QPointF(geometria::redondear(escala.x(), 100), geometria::redondear(escala.y(), 100)));
        }
    }
    abierta->cambioUnNodo(elegido, this);
}

void Vista2D::mouseReleaseEvent(QMouseEvent*) {
    arrastre = 0;
    if (pincel)
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

// Returns false when there is nothing movable, including the root, so that keyPressEvent can pass
// the arrow on to QWidget.
bool Vista2D::moverConFlecha(const QPointF& paso) {
    Nodo* elegido = abierta ? abierta->elegido : nullptr;
    if (!elegido || !elegido->padre)
        return false;
    resolver();
    const Nodo* c = copia.value(elegido);
    if (!c || !seArrastra(c))
        return false;
    // The step is added to the copy's position, so an instance without a position of its own
    // starts from the one its scene gives it.
    ponerPosicion(elegido, prop(c, QStringLiteral("position"), QPointF()).toPointF() + paso);
    abierta->cambioUnNodo(elegido, this);
    return true;
}

void Vista2D::keyPressEvent(QKeyEvent* e) {
    const double paso = e->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (e->key()) {
    case Qt::Key_Q: setModo(Seleccionar); return;
    case Qt::Key_W: setModo(Mover); return;
    case Qt::Key_E: setModo(Rotar); return;
    case Qt::Key_S: setModo(Escalar); return;
    case Qt::Key_F: encuadrar(); return;
    case Qt::Key_Left:
        if (moverConFlecha(QPointF(-paso, 0)))
            return;
        break;
    case Qt::Key_Right:
        if (moverConFlecha(QPointF(paso, 0)))
            return;
        break;
    case Qt::Key_Up:
        if (moverConFlecha(QPointF(0, -paso)))
            return;
        break;
    case Qt::Key_Down:
        if (moverConFlecha(QPointF(0, paso)))
            return;
        break;
    default: break;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace tolvo
