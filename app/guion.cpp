/*
 * Draws a piece's script as piles of blocks and lets them be dragged, edited and deleted. medir
 * turns the block tree into a flat list of Caja, each with the pile and index path that lead back
 * to its block, and both painting and hit tests work on that list. Lifting moves blocks out of the
 * piece into arrastre; buscarDestino picks where they would snap and soltar puts them back. After
 * the tree changes, medir must rebuild the boxes and avisar tells the rest of the program. Blocks
 * are found again by path before each change, because dialogs and menus let other events run.
 */
#include "app/guion.h"

#include "app/acciones.h"
#include "app/dibujo_bloques.h"
#include "app/obra.h"
#include "app/opciones.h"
#include "app/preguntas.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QLineF>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace quimbal {

namespace {

using Caja = LienzoGuion::Caja;

// Greatest distance at which a carried block snaps to a place; exactly 34 is already too far.
constexpr double kIman = 34;
// Room left inside a container with no blocks, so that there is a visible gap to drop into.
constexpr double kDentroVacio = 26;
// How far the blocks inside a container are shifted to the right.
constexpr double kBrazo = 18;
constexpr double kBarra = 18;
// A block from the palette was never grabbed on this canvas, so this fixed point stands for where
// the cursor holds it.
const QPointF kAgarreDePaleta(24, 20);
const QColor kFondo(0xFB, 0xF8, 0xFC);
const QColor kPuntos(0xE6, 0xDD, 0xEA);

// Stacks the blocks downwards from origen and returns their total height. A container adds its
// content and its closing bar: with a 30 high top and nothing inside it takes 30 + 26 + 18 = 74.
// Each box is added before those inside it, an order that cajaEn relies on.
double medirLista(const QList<Bloque>& bloques, QPointF origen, int pila, const QList<int>& rutaPadre,
                  QList<Caja>& cajas) {
    double y = origen.y();
    for (int k = 0; k < bloques.size(); ++k) {
        const Bloque& b = bloques.at(k);
        const DefBloque* def = defBloque(b.id);
        if (!def)
            continue;  // queda en la obra, pero no ocupa lugar
        // k counts skipped blocks too, so the path always indexes the real list and not the boxes
        // on screen.
        QList<int> ruta = rutaPadre;
        ruta.append(k);
        double h = dibujo::altoArriba(*def);
        // An index and not a reference: the recursive call appends to cajas, which may move its
        // elements.
        const qsizetype esta = cajas.size();
        cajas.append(Caja{pila, ruta, def, b.valores, QRectF(origen.x(), y, dibujo::ancho(*def, b.valores), h)});
        if (def->forma == 2) {
            const double dentro = b.dentro.isEmpty()
                ? kDentroVacio
                : medirLista(b.dentro, QPointF(origen.x() + kBrazo, y + h), pila, ruta, cajas);
            cajas[esta].arribaDentro = y + h;
            cajas[esta].altoDentro = dentro;
            h += dentro + kBarra;
        }
        cajas[esta].abajo = y + h;
        y += h;
    }
    return y - origen.y();
}

// La lista en que está (o estaba) el bloque de la ruta, sin mirar el último índice; null si la
// pila o algún índice ya no existen, así una ruta vieja nunca se sigue a otro lado.
QList<Bloque>* listaHasta(Pieza& pieza, int pila, const QList<int>& ruta) {
    if (pila < 0 || pila >= pieza.guion.size() || ruta.isEmpty())
        return nullptr;
    QList<Bloque>* lista = &pieza.guion[pila].bloques;
    // Every index but the last is a step into a container. The path {2, 0, 1} goes into block 2,
    // then into its block 0, and returns that inner list with the 1 unchecked.
    for (qsizetype j = 0; j + 1 < ruta.size(); ++j) {
        const int i = ruta.at(j);
        if (i < 0 || i >= lista->size())
            return nullptr;
        lista = &(*lista)[i].dentro;
    }
    return lista;
}

// La lista que tiene al bloque de la ruta; null si el bloque ya no está.
QList<Bloque>* listaDe(Pieza& pieza, int pila, const QList<int>& ruta) {
    QList<Bloque>* lista = listaHasta(pieza, pila, ruta);
    if (!lista || ruta.last() < 0 || ruta.last() >= lista->size())
        return nullptr;
    return lista;
}

// Lo que pinta una caja: la banda, y en un contenedor el brazo, el adentro y la barra.
QRectF extension(const Caja& caja) {
    return QRectF(caja.rect.x(), caja.rect.y(), caja.rect.width(), caja.abajo - caja.rect.y());
}

}  // namespace

LienzoGuion::LienzoGuion(Obra* obra, Acciones* acciones, Guion* guion, QWidget* parent)
    : QWidget(parent), obra(obra), acciones(acciones), guion(guion) {
    setAcceptDrops(true);
    // Without tracking, move events come only while a button is held.
    setMouseTracking(false);
}

// Looked up by id each time and never stored, so a piece that has been removed shows up as null
// and not as a dangling pointer.
Pieza* LienzoGuion::pieza() const {
    return obra ? obra->pieza(idPieza) : nullptr;
}

void LienzoGuion::avisar() {
    if (guion)
        emit guion->cambio();
}

// Rebuilds all the boxes, so pointers and references into cajas die here; callers that still need
// a box must hold a copy.
void LienzoGuion::medir() {
    cajas.clear();
    cajasArrastre.clear();
    dibujoArrastre = QPixmap();
    if (const Pieza* p = pieza()) {
        for (int i = 0; i < p->guion.size(); ++i)
            medirLista(p->guion.at(i).bloques, p->guion.at(i).posicion, i, {}, cajas);
    }
    if (!arrastre.isEmpty()) {
        // Pile -1 marks these boxes as belonging to no pile of the piece.
        altoArrastre = medirLista(arrastre, posArrastre, -1, {}, cajasArrastre);
        medidasEn = posArrastre;
    }
    double w = 300;
    double h = 300;
    for (const Caja& c : std::as_const(cajas)) {
        // The margins to the right and below leave empty canvas to drop a new pile on.
        w = std::max(w, c.rect.right() + 60);
        h = std::max(h, c.abajo + 120);
    }
    // Una pila escrita a mano muy lejos no hace un lienzo que no entra en un int.
    setMinimumSize(int(std::min(w, 1e6)), int(std::min(h, 1e6)));
    update();
}

// Drops the carried blocks without returning them to the piece. Whoever wants to keep them must
// put them back first.
void LienzoGuion::olvidarArrastre() {
    arrastre.clear();
    cajasArrastre.clear();
    dibujoArrastre = QPixmap();
    destino = Destino();
    sombra = QPointF();
    levantados = false;
}

void LienzoGuion::devolverLevantados() {
    Pieza* p = pieza();
    // Only blocks taken from the script are given back. One from the palette was never part of it
    // and can simply vanish.
    if (!levantados || arrastre.isEmpty() || !p)
        return;
    p->guion.append(pilaSuelta());
    olvidarArrastre();
    avisar();
}

Pila LienzoGuion::pilaSuelta() const {
    // Keeps the corner at 4 or more on both axes, so a pile let go beyond the top or left edge can
    // still be reached.
    return Pila{QPointF(std::max(posArrastre.x(), 4.0), std::max(posArrastre.y(), 4.0)), arrastre};
}

void LienzoGuion::ubicarArrastre() {
    // Medir otra vez en otro lugar da las mismas cajas corridas: se corren sin volver a medir
    // los textos, que es lo caro de cada movimiento.
    if (cajasArrastre.isEmpty()) {
        altoArrastre = medirLista(arrastre, posArrastre, -1, {}, cajasArrastre);
        medidasEn = posArrastre;
        dibujoArrastre = QPixmap();
        return;
    }
    const QPointF corrida = posArrastre - medidasEn;
    for (Caja& c : cajasArrastre) {
        c.rect.translate(corrida);
        // Only containers have an inner part, so only they have an arribaDentro to shift.
        if (c.def->forma == 2)
            c.arribaDentro += corrida.y();
        c.abajo += corrida.y();
    }
    medidasEn = posArrastre;
}

// The area that the carried blocks and their shadow cover, for repainting just that much.
QRect LienzoGuion::zonaArrastre() const {
    QRectF zona;
    for (const Caja& c : cajasArrastre)
        zona = zona.united(extension(c));
    if (destino.pila >= 0 && !arrastre.isEmpty()) {
        if (const DefBloque* def = defBloque(arrastre.first().id)) {
            const double alto = dibujo::altoArriba(*def) + (def->forma == 2 ? kDentroVacio + kBarra : 0);
            zona = zona.united(QRectF(sombra, QSizeF(dibujo::ancho(*def, arrastre.first().valores), alto)));
        }
    }
    // el sombrero de un evento sube sobre su caja y la pestaña de abajo asoma
    return zona.adjusted(-4, -8, 4, 10).toAlignedRect();
}

// Looks for the nearest place to snap to. Type 0 is below a block, type 1 is first inside a
// container and type 2 is on top of a pile. With nothing in reach destino stays at its default,
// which soltar takes as a new pile.
void LienzoGuion::buscarDestino() {
    ubicarArrastre();
    destino = Destino();
    sombra = QPointF();
    if (!pieza() || arrastre.isEmpty())
        return;
    const DefBloque* primero = defBloque(arrastre.first().id);
    if (!primero)
        return;
    double mejor = kIman;
    const auto probar = [&](const Caja& caja, int tipo, const QPointF& ancla) {
        const double distancia = QLineF(ancla, posArrastre).length();
        // Each success shrinks the limit, so the nearest anchor wins, and on a tie the first one
        // tried stays.
        if (distancia < mejor) {
            destino = Destino{caja.pila, caja.ruta, tipo};
            sombra = ancla;
            mejor = distancia;
        }
    };
    // Nothing can go above an event, so it is never offered a place below or inside another block,
    // only on top of a pile that doesn't start with an event already.
    const bool esEvento = primero->forma == 0;
    for (const Caja& c : std::as_const(cajas)) {
        if (!esEvento) {
            probar(c, 0, QPointF(c.rect.x(), c.abajo));
            if (c.def->forma == 2)
                probar(c, 1, QPointF(c.rect.x() + kBrazo, c.arribaDentro));
        }
        if (c.ruta.size() == 1 && c.ruta.first() == 0 && c.def->forma != 0)
            probar(c, 2, QPointF(c.rect.x(), c.rect.y() - altoArrastre));
    }
}

// global comes from a mouse release and is empty for a drop from the palette. Letting go over the
// actions panel throws the blocks away, since nothing below adds them back; a large group lifted
// from the script is asked about first.
void LienzoGuion::soltar(std::optional<QPoint> global) {
    Pieza* p = pieza();
    const bool encimaDeAcciones = global && acciones && acciones->contiene(*global);
    if (p && encimaDeAcciones && levantados && contarBloques(arrastre) > kPocosBloques) {
        tirarOGuardar();
        return;
    }
    if (p && !encimaDeAcciones) {
        // The destination was worked out on an earlier move, so its path is checked against the
        // piece as it is now.
        QList<Bloque>* lista = listaDe(*p, destino.pila, destino.ruta);
        if (!lista) {
            // sin lugar cerca (o con uno que ya no existe): una pila nueva; nada se pierde
            p->guion.append(pilaSuelta());
        } else {
            const int i = destino.ruta.last();
            if (destino.tipo == 1) {
                QList<Bloque>& cuerpo = (*lista)[i].dentro;
                cuerpo = arrastre + cuerpo;
            } else if (destino.tipo == 2) {
                *lista = arrastre + *lista;
                // The pile now starts with the carried blocks, so its origin moves up to the
                // shadow and the blocks that were there stay in place on screen.
                p->guion[destino.pila].posicion = sombra;
            } else {
                for (qsizetype k = 0; k < arrastre.size(); ++k)
                    lista->insert(i + 1 + k, arrastre.at(k));
            }
        }
    }
    olvidarArrastre();
    medir();
    avisar();
}

void LienzoGuion::tirarOGuardar() {
    // The blocks are copied and the drag is cleared before asking, so events that run during the
    // dialog don't find a drag half done.
    const Pila suelta = pilaSuelta();
    const int cuantos = contarBloques(arrastre);
    olvidarArrastre();
    medir();
    // Con un «no», los bloques se quedan como una pila suelta; el diálogo dejó correr eventos.
    if (!preguntarSiTirarBloques(this, cuantos)) {
        if (Pieza* p = pieza())
            p->guion.append(suelta);
    }
    medir();
    avisar();
}

const Caja* LienzoGuion::cajaEn(const QPointF& punto) const {
    // Backwards, so a block inside a container is found before the container, and a later pile
    // before an earlier one it overlaps.
    for (qsizetype i = cajas.size() - 1; i >= 0; --i)
        if (cajas.at(i).rect.contains(punto))
            return &cajas.at(i);
    return nullptr;
}

// Removes the block with what it holds inside, but not those below it, which move up. levantar, in
// contrast, takes those below along.
void LienzoGuion::borrar(const Caja& caja) {
    Pieza* p = pieza();
    QList<Bloque>* lista = p ? listaDe(*p, caja.pila, caja.ruta) : nullptr;
    if (!lista)
        return;
    const int cuantos = contarBloques({lista->at(caja.ruta.last())});
    if (cuantos > kPocosBloques) {
        if (!preguntarSiTirarBloques(this, cuantos))
            return;
        // el diálogo dejó correr eventos: la pieza y la lista se buscan otra vez
        p = pieza();
        lista = p ? listaDe(*p, caja.pila, caja.ruta) : nullptr;
        if (!lista)
            return;
    }
    lista->removeAt(caja.ruta.last());
    // A pile without blocks has no box and couldn't be grabbed, so it goes too. Emptying a
    // container leaves the container in place.
    if (caja.ruta.size() == 1 && lista->isEmpty())
        p->guion.removeAt(caja.pila);
    medir();
    avisar();
}

void LienzoGuion::levantar(const Caja& caja) {
    Pieza* p = pieza();
    QList<Bloque>* lista = p ? listaDe(*p, caja.pila, caja.ruta) : nullptr;
    if (!lista)
        return;
    const int i = caja.ruta.last();
    // Recorded before the cut, while the path and the pile's position still hold. pilaEntera is
    // true only for the path {0}: lifting the first block of a pile takes all of it.
    origen = Origen{caja.pila, caja.ruta, caja.ruta.size() == 1 && i == 0, p->guion.at(caja.pila).posicion};
    arrastre = lista->mid(i);
    lista->erase(lista->begin() + i, lista->end());
    if (origen.pilaEntera)
        p->guion.removeAt(caja.pila);
    levantados = true;
    seMovio = false;
    // The carried blocks start exactly where they were, so nothing jumps on the press.
    posArrastre = caja.rect.topLeft();
}

bool LienzoGuion::devolverAlLugar() {
    Pieza* p = pieza();
    if (!p || !levantados || arrastre.isEmpty())
        return false;
    if (origen.pilaEntera) {
        if (origen.pila < 0 || origen.pila > p->guion.size())
            return false;
        // Back at its old index, so the order of the piles, which is also their painting order,
        // doesn't change.
        p->guion.insert(origen.pila, Pila{origen.posicion, arrastre});
        return true;
    }
    // Se llevó el bloque y los de abajo: su lista quedó cortada justo donde estaba.
    QList<Bloque>* lista = listaHasta(*p, origen.pila, origen.ruta);
    // If blocks from 2 on were lifted, the list must now have length 2. Any other length means
    // that it changed meanwhile, and false sends the caller to soltar.
    if (!lista || origen.ruta.last() != lista->size())
        return false;
    lista->append(arrastre);
    return true;
}

void LienzoGuion::mousePressEvent(QMouseEvent* evento) {
    // Goes before the hit test, because closing the editor saves its text and measures again,
    // which can move the boxes.
    cerrarEditor();
    // otro botón durante un arrastre no levanta nada encima de lo que ya se lleva
    if (!pieza() || !arrastre.isEmpty())
        return;
    const QPointF donde = evento->position();
    const Caja* tocada = cajaEn(donde);
    if (!tocada)
        return;
    const Caja caja = *tocada;  // medir rehace las cajas
    const QPoint global = evento->globalPosition().toPoint();
    if (evento->button() == Qt::RightButton) {
        QMenu menu(this);
        const QAction* borrarlo = menu.addAction(QStringLiteral("Borrar este bloque"));
        if (menu.exec(global) == borrarlo)
            borrar(caja);
        return;
    }
    // The slots are tested before lifting, so a press on one edits it and the block stays put.
    const QList<QRectF> pastillas = dibujo::huecos(*caja.def, caja.valores, caja.rect.topLeft());
    for (int n = 0; n < pastillas.size(); ++n) {
        if (pastillas.at(n).contains(donde)) {
            editarHueco(caja, n, pastillas.at(n), global);
            return;
        }
    }
    levantar(caja);
    if (arrastre.isEmpty())
        return;
    apreton = donde;
    // Distance from the block's corner to the cursor; each move subtracts it, which keeps the
    // grabbed point under the cursor.
    agarre = donde - posArrastre;
    medir();
}

void LienzoGuion::mouseReleaseEvent(QMouseEvent* evento) {
    if (arrastre.isEmpty())
        return;
    // Un clic sin arrastrar (la mano de un chico tiembla un poco) deja el guion como estaba:
    // soltado ahí mismo, sin lugar cerca, saldría como una pila suelta.
    if (!seMovio && !lejosDelApreton(evento->position()) && devolverAlLugar()) {
        olvidarArrastre();
        medir();
        return;
    }
    soltar(evento->globalPosition().toPoint());
}

void LienzoGuion::mouseMoveEvent(QMouseEvent* evento) {
    if (arrastre.isEmpty())
        return;
    // Once set it stays set: dragging away and back to the start still counts as a drag.
    seMovio = seMovio || lejosDelApreton(evento->position());
    moverArrastre(evento->position());
}

bool LienzoGuion::lejosDelApreton(const QPointF& punto) const {
    return (punto - apreton).manhattanLength() >= QApplication::startDragDistance();
}

void LienzoGuion::moverArrastre(const QPointF& punto) {
    // Taken before anything moves, so the repaint also wipes the old place of the blocks and the
    // shadow.
    const QRect antes = zonaArrastre();
    posArrastre = punto - agarre;
    buscarDestino();
    update(antes.united(zonaArrastre()));
}

void LienzoGuion::paintEvent(QPaintEvent* evento) {
    QPainter pintor(this);
    const QRect zona = evento->rect();
    pintor.fillRect(zona, kFondo);

    pintor.setPen(kPuntos);
    QList<QPoint> puntos;
    // Index of the first dot inside the zone, rounding up: for a left edge of 30, (30 - 12 + 23) /
    // 24 gives 1, so the first dot is at 36.
    const int desdeX = std::max(0, (zona.left() - 12 + 23) / 24);
    const int desdeY = std::max(0, (zona.top() - 12 + 23) / 24);
    for (int x = 12 + 24 * desdeX; x < width() && x <= zona.right(); x += 24)
        for (int y = 12 + 24 * desdeY; y < height() && y <= zona.bottom(); y += 24)
            puntos.append(QPoint(x, y));
    pintor.drawPoints(puntos.constData(), int(puntos.size()));

    const Pieza* p = pieza();
    if (!p || (p->guion.isEmpty() && arrastre.isEmpty())) {
        QFont letra = font();
        letra.setPointSizeF(letra.pointSizeF() * 1.1);
        pintor.setFont(letra);
        pintor.setPen(QColor(0x7A, 0x6E, 0x7D));
        const QString texto = p ? QStringLiteral("Arrastrá acá las acciones de «%1».\nEmpezá por un evento, por "
                                                 "ejemplo «Al empezar» o «Todo el tiempo».")
                                      .arg(p->nombre)
                                : QStringLiteral("Elegí algo del escenario para ver su guion.");
        pintor.drawText(QRectF(rect().adjusted(20, 20, -20, -20)), Qt::AlignCenter | Qt::TextWordWrap, texto);
    }

    // el sombrero de un evento y la pestaña de abajo salen un poco de la caja
    const QRectF visible = QRectF(zona).adjusted(-4, -10, 4, 8);
    for (const Caja& c : std::as_const(cajas))
        if (extension(c).intersects(visible))
            dibujo::pintar(pintor, *c.def, c.valores, c.rect.topLeft(), c.rect.width(), c.altoDentro, false);

    if (arrastre.isEmpty())
        return;
    if (destino.pila >= 0) {
        if (const DefBloque* def = defBloque(arrastre.first().id)) {
            const QStringList& valores = arrastre.first().valores;
            // The shadow shows only the first carried block, and a container is drawn with an
            // empty inside even if it holds blocks. zonaArrastre uses the same height.
            dibujo::pintar(pintor, *def, valores, sombra, dibujo::ancho(*def, valores), kDentroVacio, true);
        }
    }
    dibujarArrastre(pintor);
}

void LienzoGuion::dibujarArrastre(QPainter& pintor) {
    if (cajasArrastre.isEmpty())
        return;
    // The blocks are painted once into an image that later moves only shift. medir discards it, so
    // a change in what is carried gets drawn again.
    if (dibujoArrastre.isNull()) {
        QRectF zona;
        for (const Caja& c : std::as_const(cajasArrastre))
            zona = zona.united(extension(c));
        const QRect entera = zona.adjusted(-4, -10, 4, 8).toAlignedRect();
        const qreal escala = devicePixelRatioF();
        // Sized in device pixels to stay sharp on scaled screens: 100 × 40 at a scale of 1.5 needs
        // 150 × 60.
        dibujoArrastre = QPixmap((QSizeF(entera.size()) * escala).toSize());
        dibujoArrastre.setDevicePixelRatio(escala);
        dibujoArrastre.fill(Qt::transparent);
        QPainter q(&dibujoArrastre);
        q.translate(-entera.topLeft());
        for (const Caja& c : std::as_const(cajasArrastre))
            dibujo::pintar(q, *c.def, c.valores, c.rect.topLeft(), c.rect.width(), c.altoDentro, false);
        // Kept relative to medidasEn, which follows the drag, so the same image can be placed at
        // any later position.
        dibujoArrastreDesde = QPointF(entera.topLeft()) - medidasEn;
    }
    pintor.setOpacity(0.92);
    pintor.drawPixmap((medidasEn + dibujoArrastreDesde).toPoint(), dibujoArrastre);
}

void LienzoGuion::dragEnterEvent(QDragEnterEvent* evento) {
    const QString formato = QString::fromLatin1(kMimeBloque);
    if (!evento->mimeData()->hasFormat(formato) || !pieza()) {
        evento->ignore();
        return;
    }
    cerrarEditor();
    evento->acceptProposedAction();
    // Also clears levantados, so the new block is treated as coming from the palette.
    olvidarArrastre();
    arrastre = {bloqueNuevo(QString::fromUtf8(evento->mimeData()->data(formato)))};
    agarre = kAgarreDePaleta;
    posArrastre = evento->position() - kAgarreDePaleta;
    medir();
}

void LienzoGuion::dragMoveEvent(QDragMoveEvent* evento) {
    if (arrastre.isEmpty())
        return;
    evento->acceptProposedAction();
    moverArrastre(evento->position());
}

void LienzoGuion::dragLeaveEvent(QDragLeaveEvent*) {
    // The block was created for this drag and isn't in the piece yet, so there is nothing to give
    // back.
    olvidarArrastre();
    medir();
}

void LienzoGuion::dropEvent(QDropEvent* evento) {
    if (arrastre.isEmpty())
        return;
    evento->acceptProposedAction();
    // The drop may come at a point that no move event reported, so position and destination are
    // worked out again.
    posArrastre = evento->position() - agarre;
    buscarDestino();
    soltar(std::nullopt);
}

void LienzoGuion::editarHueco(const Caja& caja, int n, const QRectF& pill, const QPoint& global) {
    if (!caja.def || n < 0 || n >= caja.def->huecos.size())
        return;
    const TipoHueco tipo = caja.def->huecos.at(n).tipo;
    // Only numbers and texts are typed; the other kinds of slot are chosen from a menu.
    if (tipo != TipoHueco::Numero && tipo != TipoHueco::Texto) {
        elegirDeLista(caja, n, global);
        return;
    }
    cerrarEditor();
    auto* linea = new QLineEdit(this);
    linea->setText(n < caja.valores.size() ? caja.valores.at(n) : QString());
    linea->setAlignment(Qt::AlignCenter);
    linea->setGeometry(pill.toRect().adjusted(-2, -2, 40, 2));
    linea->setStyleSheet(QStringLiteral(
        "QLineEdit{border:2px solid #6A1B76;border-radius:12px;background:#FFFFFF;font-weight:700;}"));
    linea->selectAll();
    linea->show();
    linea->setFocus();
    editor = linea;
    // Copied because caja may be gone by the time the editor closes. The block's id goes along so
    // that guardarValor can tell whether the path still leads to the same block.
    const int pila = caja.pila;
    const QList<int> ruta = caja.ruta;
    const QString idBloque = caja.def->id;
    const auto terminar = [this, linea, pila, ruta, idBloque, n] {
        // Both editingFinished and cerrarEditor can get here; clearing editor below makes the
        // second call do nothing.
        if (editor != linea)
            return;  // ya terminó una vez
        const QString texto = linea->text();
        editor = nullptr;
        // Deletion is put off because this can run inside a signal of that same line edit.
        linea->deleteLater();
        guardarValor(pila, ruta, idBloque, n, texto);
        medir();
        avisar();
    };
    terminarEditor = terminar;
    connect(linea, &QLineEdit::editingFinished, this, terminar);
}

void LienzoGuion::cerrarEditor() {
    if (!editor || !terminarEditor)
        return;
    // Works on a copy, because terminarEditor is emptied before the call and the function must
    // outlive that.
    const auto terminar = terminarEditor;
    terminarEditor = nullptr;
    terminar();
}

void LienzoGuion::elegirDeLista(const Caja& caja, int n, const QPoint& global) {
    const TipoHueco tipo = caja.def->huecos.at(n).tipo;
    QMenu menu(this);
    for (const Opcion& opcion : opciones(tipo)) {
        QAction* entrada = menu.addAction(opcion.first);
        entrada->setData(opcion.second);
        if (tipo == TipoHueco::Color) {
            QPixmap muestra(16, 16);
            muestra.fill(QColor::fromString(opcion.second));
            entrada->setIcon(muestra);
        } else if (tipo == TipoHueco::Disfraz) {
            // cada disfraz con su dibujo, para elegirlo sin acordarse del nombre
            const QPixmap dibujo(archivoDeImagen(opcion.second));
            if (!dibujo.isNull())
                entrada->setIcon(dibujo.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }
    QMediaPlayer reproductor;
    QAudioOutput salida;
    salida.setVolume(0.6f);
    reproductor.setAudioOutput(&salida);
    escuchando = &reproductor;
    if (tipo == TipoHueco::Sonido || tipo == TipoHueco::Musica) {
        // The preview plays while the cursor passes over an entry. The player is the context of
        // the connection, so the connection goes away with it.
        connect(&menu, &QMenu::hovered, &reproductor, [&reproductor, tipo](QAction* entrada) {
            reproductor.stop();
            const QString url = archivoParaEscuchar(tipo, entrada->data().toString());
            if (url.isEmpty())
                return;
            reproductor.setSource(QUrl(url));
            // sin salida de sonido no hay nada que oír, y el reproductor se cae al escribir en ella
            if (!QMediaDevices::audioOutputs().isEmpty())
                reproductor.play();
        });
    }
    const QAction* elegida = menu.exec(global);
    reproductor.stop();
    // The player lives on this function's stack, so the pointer must not outlast the menu.
    escuchando = nullptr;
    if (!elegida)
        return;
    guardarValor(caja.pila, caja.ruta, caja.def->id, n, elegida->data().toString());
    medir();
    avisar();
}

// Writes the value only if the path still leads to a block with the expected id and an existing
// slot; otherwise nothing changes. Measuring and notifying are left to the caller.
void LienzoGuion::guardarValor(int pila, const QList<int>& ruta, const QString& idBloque, int n,
                               const QString& valor) {
    Pieza* p = pieza();
    QList<Bloque>* lista = p ? listaDe(*p, pila, ruta) : nullptr;
    if (!lista)
        return;
    Bloque& bloque = (*lista)[ruta.last()];
    // la ruta puede llevar ahora a otro bloque si la obra cambió por otro lado
    if (bloque.id != idBloque || n < 0 || n >= bloque.valores.size())
        return;
    bloque.valores[n] = valor;
}

Guion::Guion(Obra* obra, Acciones* acciones, QWidget* parent) : QScrollArea(parent) {
    lienzo = new LienzoGuion(obra, acciones, this);
    setWidget(lienzo);
    // The canvas fills the visible area when it is small, and the minimum size set by medir is
    // what makes the scroll bars appear.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
}

void Guion::mostrar(const QString& idPieza) {
    // Both calls work on the piece that idPieza still names, so they must come before the change.
    // Afterwards, the edited value and the lifted blocks would be aimed at the new piece.
    lienzo->cerrarEditor();
    lienzo->devolverLevantados();
    lienzo->idPieza = idPieza;
    // Whatever is still carried, such as a palette block, is dropped here so that it doesn't pass
    // to the next piece.
    lienzo->olvidarArrastre();
    lienzo->medir();
}

}  // namespace quimbal
