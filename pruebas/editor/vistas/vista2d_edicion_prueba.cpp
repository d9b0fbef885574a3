/*
 * Feeds a 2D scene view synthetic mouse and key events and then checks the selection, the
 * properties of the nodes, the view offset, the signals and the undo list. A test builds its own
 * Escenario, adds nodes under raiz and makes gestures out of press, move and release. Events go
 * through sendEvent, which returns once they are handled, so the result can be read on the next
 * line. With zoom 1 and offset (0, 0) a point in the widget is the same point in the scene, and
 * tests that change either one must convert.
 */
#include "editor/vistas/vista2d.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "escenas_2d.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

using pruebas2d::nodo;
using tolvo::Nodo;
using tolvo::Vista2D;

namespace {

// Guarda las teclas que la vista deja pasar a su padre.
class Padre : public QWidget {
public:
    QList<int> teclas;

protected:
    // Qt offers a key press that the child ignored to its parent widget, so a key lands here when
    // the view did not accept it. The event stays accepted and goes no further.
    void keyPressEvent(QKeyEvent* e) override { teclas.append(e->key()); }
};

// Una vista de 400 × 300 a escala 1 con el origen de la escena arriba a la izquierda.
struct Escenario {
    // Members are destroyed in reverse order: padre goes first and takes its child vista along,
    // then doc, then p. The view was given pointers to the document and the project, so both must
    // be declared before padre.
    pruebas2d::ProyectoDePrueba p;
    std::unique_ptr<tolvo::EscenaAbierta> doc;
    Padre padre;
    Vista2D* vista = nullptr;
    Nodo* raiz = nullptr;

    // The zoom and offset are set after mostrar, so the tests start from these values whatever
    // mostrar left in them.
    Escenario() {
        raiz = nodo(nullptr, "Raiz", "Node2D");
        doc = pruebas2d::documento(raiz);
        vista = new Vista2D(&padre);
        vista->resize(400, 300);
        vista->mostrar(doc.get(), &p.proyecto);
        vista->encuadrado = true;
        vista->zoom = 1;
        vista->desplazamiento = QPointF(0, 0);
    }

    // The box is centred on the position: a sprite at (100, 100) directly under the root covers 84
    // to 116 on both axes.
    Nodo* sprite(Nodo* padreDelSprite, const char* nombre, const QPointF& posicion) {
        return nodo(padreDelSprite, nombre, "Sprite2D", {{"position", posicion}});  // ocupa 32 × 32 sin imagen
    }

    // A press names its button twice, as the one that caused the event and as the one now held
    // down.
    void apretar(const QPointF& p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers t = {}) {
        QMouseEvent e(QEvent::MouseButtonPress, p, vista->mapToGlobal(p), b, b, t);
        QApplication::sendEvent(vista, &e);
    }
    // No button causes a move, so the first is NoButton and b holds those still pressed. Without
    // them a move would look like a plain hover instead of a drag.
    void mover(const QPointF& p, Qt::MouseButtons b = Qt::LeftButton, Qt::KeyboardModifiers t = {}) {
        QMouseEvent e(QEvent::MouseMove, p, vista->mapToGlobal(p), Qt::NoButton, b, t);
        QApplication::sendEvent(vista, &e);
    }
    // After the release nothing is held, hence NoButton as the set of pressed buttons.
    void soltar(const QPointF& p, Qt::MouseButton b = Qt::LeftButton) {
        QMouseEvent e(QEvent::MouseButtonRelease, p, vista->mapToGlobal(p), b, Qt::NoButton, {});
        QApplication::sendEvent(vista, &e);
    }
    void clic(const QPointF& p) {
        apretar(p);
        soltar(p);
    }
    // There is a single move between press and release, so the whole distance arrives at once. The
    // modifiers travel on the press and the move but not on the release.
    void arrastrar(const QPointF& desde, const QPointF& hasta, Qt::KeyboardModifiers t = {}) {
        apretar(desde, Qt::LeftButton, t);
        mover(hasta, Qt::LeftButton, t);
        soltar(hasta);
    }
    void tecla(Qt::Key k, Qt::KeyboardModifiers t = {}) {
        QKeyEvent e(QEvent::KeyPress, k, t);
        QApplication::sendEvent(vista, &e);
    }
};

// Reads what is written on the node itself. A missing position gives (0, 0), and a value inherited
// from an instanced scene does not show here.
QPointF posicion(const Nodo* n) {
    return n->propiedades.value("position").toPointF();
}

}  // namespace

class Vista2DEdicionPrueba : public QObject {
    Q_OBJECT

private slots:
    void clicsQueEligen();
    void instanciasYCamaras();
    void clicEnElVacio();
    void umbralDeArrastre();
    void moverRedondeaADecimos();
    void moverDentroDeUnPadreGirado();
    void arrastrarUnaInstanciaEmpiezaDeLoQueSeVe();
    void rotar_data();
    void rotar();
    void rotarUnaInstanciaAlCero();
    void escalar();
    void flechas();
    void laRaizNoSeArrastra();
    void unArrastreEsUnPasoParaDeshacer();
    void moverLaVista();
    void pincel();
    void pincelSinCapaElegida();
};

void Vista2DEdicionPrueba::clicsQueEligen() {
    Escenario e;
    Nodo* debajo = e.sprite(e.raiz, "Debajo", QPointF(100, 100));
    Nodo* encima = e.sprite(e.raiz, "Encima", QPointF(110, 100));
    Nodo* cuerpo = nodo(e.raiz, "Cuerpo", "CharacterBody2D", {{"position", QPointF(300, 100)}});
    // Sits at the origin of the body, so its box is centred on (300, 100) and the click there hits
    // the image, not the body.
    Nodo* imagen = e.sprite(cuerpo, "Imagen", QPointF());

    // Dos que se tapan: gana el último del árbol.
    e.clic(QPointF(105, 100));
    // Debajo covers x from 84 to 116 and Encima from 94 to 126, so 105 falls in both and 90 in
    // Debajo alone.
    QCOMPARE(e.doc->elegido, encima);
    e.clic(QPointF(90, 100));
    QCOMPARE(e.doc->elegido, debajo);
    // La imagen de un cuerpo elige el cuerpo...
    e.clic(QPointF(300, 100));
    QCOMPARE(e.doc->elegido, cuerpo);
    e.clic(QPointF(300, 100));
    QCOMPARE(e.doc->elegido, cuerpo);
    // ...salvo que ya esté elegida (desde el árbol de la escena).
    e.doc->elegir(imagen);
    e.clic(QPointF(300, 100));
    QCOMPARE(e.doc->elegido, imagen);
}

void Vista2DEdicionPrueba::instanciasYCamaras() {
    Escenario e;
    e.p.texto("res://moneda.tscn",
              "[gd_scene format=3]\n\n[node name=\"Moneda\" type=\"Node2D\"]\n\n"
              "[node name=\"Brillo\" type=\"Sprite2D\" parent=\".\"]\n");
    // The node has no type of its own; the instanced scene supplies it once instancia is set.
    Nodo* moneda = nodo(e.raiz, "Moneda", "", {{"position", QPointF(100, 100)}});
    moneda->instancia = "res://moneda.tscn";
    // Un hijo propio que no es ni imagen ni forma se elige él mismo.
    Nodo* propio = nodo(moneda, "Propio", "AnimatedSprite2D", {{"position", QPointF(50, 0)}});
    Nodo* camara = nodo(e.raiz, "Camara", "Camera2D", {{"position", QPointF(300, 200)}});
    Nodo* bajoLaCamara = nodo(camara, "Marca", "AnimatedSprite2D");

    // The click falls on Brillo, which exists in the instanced file and not in the edited tree, so
    // the selection goes to the node that instances it.
    e.clic(QPointF(100, 100));
    QCOMPARE(e.doc->elegido, moneda);
    // Propio is at 100 + 50 = 150 in the scene, and its 32 × 32 box leaves out the one of Brillo.
    e.clic(QPointF(150, 100));
    QCOMPARE(e.doc->elegido, propio);
    // La cámara ocupa casi toda la vista, pero un clic nunca la elige.
    e.clic(QPointF(250, 250));
    QCOMPARE(e.doc->elegido, nullptr);
    // Marca is a child of the camera and shares its centre: the camera is skipped, but its
    // children can still be hit.
    e.clic(QPointF(300, 200));
    QCOMPARE(e.doc->elegido, bajoLaCamara);
}

void Vista2DEdicionPrueba::clicEnElVacio() {
    Escenario e;
    Nodo* n = e.sprite(e.raiz, "N", QPointF(100, 100));
    e.doc->elegir(n);
    // Con Mover, el vacío deja la selección y arrastrar desde ahí mueve al elegido.
    e.vista->setModo(Vista2D::Mover);
    // The press is far from N, so it must not change the selection; the displacement (10, -5) is
    // applied to the node already chosen.
    e.arrastrar(QPointF(300, 250), QPointF(310, 245));
    QCOMPARE(e.doc->elegido, n);
    QCOMPARE(posicion(n), QPointF(110, 95));
    // Con Seleccionar, el vacío la borra.
    e.vista->setModo(Vista2D::Seleccionar);
    e.clic(QPointF(300, 250));
    QCOMPARE(e.doc->elegido, nullptr);
}

// Brackets the threshold from both sides: (1, 1) still counts as a click and selects without
// touching the scene, while (2, 1) already moves the node.
void Vista2DEdicionPrueba::umbralDeArrastre() {
    Escenario e;
    Nodo* n = e.sprite(e.raiz, "N", QPointF(100, 100));
    QSignalSpy cambios(e.doc.get(), &tolvo::EscenaAbierta::nodoCambio);
    e.arrastrar(QPointF(100, 100), QPointF(101, 101));
    QCOMPARE(e.doc->elegido, n);
    QCOMPARE(posicion(n), QPointF(100, 100));
    QCOMPARE(cambios.size(), 0);
    QVERIFY(!e.doc->modificada);
    e.arrastrar(QPointF(100, 100), QPointF(102, 101));
    // Once the threshold is passed the full displacement from the press counts, with nothing
    // subtracted for the pixels spent reaching it.
    QCOMPARE(posicion(n), QPointF(102, 101));
    QCOMPARE(cambios.size(), 1);
    // The second argument of the signal is the object that made the change, so a listener can
    // recognise its own edits. The cast gives both sides of the comparison the same type.
    QCOMPARE(cambios.at(0).at(1).value<QObject*>(), static_cast<QObject*>(e.vista));
}

void Vista2DEdicionPrueba::moverRedondeaADecimos() {
    Escenario e;
    // Event points are now twice the scene coordinates: the node at (50.25, 50) is drawn around
    // (100.5, 100).
    e.vista->zoom = 2;
    Nodo* n = e.sprite(e.raiz, "N", QPointF(50.25, 50));
    // A escala 2, 4 píxeles son 2 unidades: 50.25 + 2 = 52.25 se escribe 52.3.
    e.arrastrar(QPointF(100, 100), QPointF(104, 100));
    QCOMPARE(posicion(n), QPointF(52.3, 50));
    // The property is changed behind the document's back, so the next press has to start from the
    // current value. From -0.25, 4 pixels to the left give -2.25, and the half rounds away from
    // zero to -2.3.
    n->propiedades.insert("position", QPointF(-0.25, 50));
    e.arrastrar(QPointF(0, 100), QPointF(-4, 100));
    QCOMPARE(posicion(n), QPointF(-2.3, 50));
}

void Vista2DEdicionPrueba::moverDentroDeUnPadreGirado() {
    Escenario e;
    Nodo* girado = nodo(e.raiz, "Girado", "Node2D",
                        {{"position", QPointF(200, 150)}, {"rotation", M_PI / 2}, {"scale", QPointF(2, 2)}});
    Nodo* n = e.sprite(girado, "N", QPointF(0, 0));
    // N must be chosen and the mode set to Mover beforehand, because the drag starts well outside
    // its box.
    e.doc->elegir(n);
    e.vista->setModo(Vista2D::Mover);
    // 10 a la derecha en la escena son 5 hacia arriba en el padre girado y al doble.
    e.arrastrar(QPointF(350, 50), QPointF(360, 50));
    // Checking by hand: (0, -5) is scaled to (0, -10) and a quarter turn takes it to (10, 0), the
    // displacement in the scene.
    const QPointF p = posicion(n);
    QVERIFY2(std::abs(p.x()) < 1e-9 && std::abs(p.y() + 5) < 1e-9,
             qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
}

void Vista2DEdicionPrueba::arrastrarUnaInstanciaEmpiezaDeLoQueSeVe() {
    Escenario e;
    e.p.texto("res://moneda.tscn",
              "[gd_scene format=3]\n\n[node name=\"Moneda\" type=\"Sprite2D\"]\nposition = Vector2(100, 100)\n");
    // No position is written here: the (100, 100) where it is drawn comes from the root of the
    // instanced scene. A drag that started from the node's own empty value would end at (10, 0).
    Nodo* moneda = nodo(e.raiz, "Moneda", "");
    moneda->instancia = "res://moneda.tscn";
    e.arrastrar(QPointF(100, 100), QPointF(110, 100));
    QCOMPARE(e.doc->elegido, moneda);
    QCOMPARE(posicion(moneda), QPointF(110, 100));
    // La escena de adentro no se toca.
    QVERIFY(moneda->tipo.isEmpty());
    // Instanced scenes are kept loaded in escenas, so writing to one would alter what other
    // instances of the same file show.
    QVERIFY(e.vista->escenas.value("res://moneda.tscn").second->raiz->propiedades.value("position").toPointF()
            == QPointF(100, 100));
}

void Vista2DEdicionPrueba::rotar_data() {
    QTest::addColumn<double>("grados");
    QTest::addColumn<bool>("conCtrl");
    QTest::addColumn<double>("inicial");   // radianes
    QTest::addColumn<QVariant>("rotacion");  // lo que queda; nulo si se sacó la propiedad

    // The Ctrl rows check snapping in both directions, up from 40 to 45 and down from 7 to 0. The
    // rows without Ctrl expect the exact angle.
    QTest::newRow("40° con Ctrl salta a 45°") << 40.0 << true << 0.0 << QVariant(45 * M_PI / 180);
    // A rotation of zero is taken off the node instead of being written, and the invalid QVariant
    // stands for that absence.
    QTest::newRow("7° con Ctrl vuelve a 0 y saca la propiedad") << 7.0 << true << 0.0 << QVariant();
    QTest::newRow("30° libres") << 30.0 << false << 0.0 << QVariant(30 * M_PI / 180);
    // The turn is added to the earlier rotation: 1 radian plus 30° is about 1.52.
    QTest::newRow("desde lo que tenía") << 30.0 << false << 1.0 << QVariant(1 + 30 * M_PI / 180);
    QTest::newRow("-20° libres") << -20.0 << false << 0.0 << QVariant(-20 * M_PI / 180);
}

void Vista2DEdicionPrueba::rotar() {
    QFETCH(double, grados);
    QFETCH(bool, conCtrl);
    QFETCH(double, inicial);
    QFETCH(QVariant, rotacion);
    Escenario e;
    // The key is present from the start even when it is 0, so its absence afterwards shows that
    // the drag removed it. A Node2D has no box to click on, which is why it is chosen through the
    // document.
    Nodo* n = nodo(e.raiz, "N", "Node2D", {{"position", QPointF(200, 150)}, {"rotation", inicial}});
    e.doc->elegir(n);
    e.vista->setModo(Vista2D::Rotar);
    const double a = grados * M_PI / 180;
    const Qt::KeyboardModifiers t = conCtrl ? Qt::ControlModifier : Qt::NoModifier;
    // The press is 100 to the right of the node's origin, at angle 0, and the drag ends on the
    // same circle at angle a. With y growing downwards, positive angles turn clockwise on screen.
    e.arrastrar(QPointF(300, 150), QPointF(200 + 100 * std::cos(a), 150 + 100 * std::sin(a)), t);
    QCOMPARE(n->propiedades.contains("rotation"), rotacion.isValid());
    if (rotacion.isValid())
        QCOMPARE(n->propiedades.value("rotation").toDouble(), rotacion.toDouble());
}

// La raíz de su escena está girada: sin giro en la instancia es 0 escrito, no la clave sacada.
void Vista2DEdicionPrueba::rotarUnaInstanciaAlCero() {
    Escenario e;
    e.p.texto("res://flecha.tscn",
              "[gd_scene format=3]\n\n[node name=\"Flecha\" type=\"Node2D\"]\nrotation = 1.0\n");
    Nodo* flecha = nodo(e.raiz, "Flecha", "", {{"position", QPointF(200, 150)}, {"rotation", 0.0}});
    flecha->instancia = "res://flecha.tscn";
    e.doc->elegir(flecha);
    e.vista->setModo(Vista2D::Rotar);
    const double a = 7 * M_PI / 180;
    e.arrastrar(QPointF(300, 150), QPointF(200 + 100 * std::cos(a), 150 + 100 * std::sin(a)), Qt::ControlModifier);
    QVERIFY(flecha->propiedades.contains("rotation"));
    QCOMPARE(flecha->propiedades.value("rotation").toDouble(), 0.0);
}

// The factor is the distance from the node's origin to the end of the drag divided by the distance
// at the press, and it goes to both axes alike, whatever the direction of the drag.
void Vista2DEdicionPrueba::escalar() {
    Escenario e;
    Nodo* n = nodo(e.raiz, "N", "Node2D", {{"position", QPointF(200, 150)}});
    e.doc->elegir(n);
    e.vista->setModo(Vista2D::Escalar);
    // 10 a la derecha del origen, hasta 25: por 2.5.
    e.arrastrar(QPointF(210, 150), QPointF(225, 150));
    QCOMPARE(n->propiedades.value("scale").toPointF(), QPointF(2.5, 2.5));
    // Con la escala de antes y redondeada a centésimos: 2.5 × 7 / 10 = 1.75.
    e.arrastrar(QPointF(200, 140), QPointF(200, 143));
    QCOMPARE(n->propiedades.value("scale").toPointF(), QPointF(1.75, 1.75));
    // Muy cerca del origen no escala, pero el paso igual se avisa.
    QSignalSpy cambios(e.doc.get(), &tolvo::EscenaAbierta::nodoCambio);
    // The press is half a unit from the origin, where the ratio would be 40 / 0.5 = 80 times. The
    // scale stays as it was.
    e.arrastrar(QPointF(200.5, 150), QPointF(240, 150));
    QCOMPARE(n->propiedades.value("scale").toPointF(), QPointF(1.75, 1.75));
    QCOMPARE(cambios.size(), 1);
}

void Vista2DEdicionPrueba::flechas() {
    Escenario e;
    Nodo* n = e.sprite(e.raiz, "N", QPointF(100, 100));
    e.doc->elegir(n);
    // An arrow moves the node 1 unit, or 10 with Shift.
    e.tecla(Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(posicion(n), QPointF(110, 100));
    e.tecla(Qt::Key_Up);
    QCOMPARE(posicion(n), QPointF(110, 99));
    e.tecla(Qt::Key_Left);
    e.tecla(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(posicion(n), QPointF(109, 109));
    // The arrows that moved the node were consumed by the view; otherwise the parent would act on
    // them too.
    QVERIFY(e.padre.teclas.isEmpty());
    // Otra tecla sigue hacia el padre.
    e.tecla(Qt::Key_X);
    QCOMPARE(e.padre.teclas, QList<int>{Qt::Key_X});
    // Sin nada elegido las flechas también siguen.
    e.doc->elegir(nullptr);
    e.tecla(Qt::Key_Left);
    // The extra parentheses keep the preprocessor from reading the comma inside the braces as
    // another macro argument.
    QCOMPARE(e.padre.teclas, (QList<int>{Qt::Key_X, Qt::Key_Left}));
}

void Vista2DEdicionPrueba::laRaizNoSeArrastra() {
    Escenario e;
    // The old root is kept alive until the end of the test, so e.raiz stays valid although the
    // document now has another root.
    std::unique_ptr<Nodo> vieja(e.doc->escena->raiz.release());
    e.doc->escena->raiz.reset(nodo(nullptr, "Fondo", "Sprite2D", {{"position", QPointF(100, 100)}}));
    Nodo* raiz = e.doc->escena->raiz.get();
    e.arrastrar(QPointF(100, 100), QPointF(150, 150));
    // The press still selects the root; it is the movement that is refused, by mouse and by
    // keyboard. The arrow it does not use goes on to the parent.
    QCOMPARE(e.doc->elegido, raiz);
    QCOMPARE(posicion(raiz), QPointF(100, 100));
    e.tecla(Qt::Key_Right);
    QCOMPARE(posicion(raiz), QPointF(100, 100));
    QCOMPARE(e.padre.teclas, QList<int>{Qt::Key_Right});
}

void Vista2DEdicionPrueba::unArrastreEsUnPasoParaDeshacer() {
    Escenario e;
    Nodo* n = e.sprite(e.raiz, "N", QPointF(100, 100));
    e.doc->tomarEstadoActual();  // la escena ya con N, antes de editar
    e.apretar(QPointF(100, 100));
    // Ten moves from 105 to 150 in steps of 5, which must leave one undo entry and not ten.
    for (int x = 105; x <= 150; x += 5)
        e.mover(QPointF(x, 100));
    e.soltar(QPointF(150, 100));
    QCOMPARE(posicion(n), QPointF(150, 100));
    QCOMPARE(e.doc->paraDeshacer.size(), 1);
    e.doc->deshacer();
    // The node is looked up again in the tree, so the check does not depend on n still being part
    // of it after the undo.
    QCOMPARE(posicion(e.doc->escena->raiz->hijos.first()), QPointF(100, 100));
}

void Vista2DEdicionPrueba::moverLaVista() {
    Escenario e;
    QSignalSpy zoom(e.vista, &Vista2D::zoomCambio);
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        // Both rounds start from the same offset: (10, 10) plus the displacement (30, -20) gives
        // (40, -10).
        e.vista->desplazamiento = QPointF(10, 10);
        e.apretar(QPointF(100, 100), b);
        QCOMPARE(e.vista->cursor().shape(), Qt::ClosedHandCursor);
        e.mover(QPointF(130, 80), b);
        QCOMPARE(e.vista->desplazamiento, QPointF(40, -10));
        e.soltar(QPointF(130, 80), b);
        // The release must return arrastre to 0, or later moves would keep dragging the view.
        QCOMPARE(e.vista->arrastre, 0);
    }
    QCOMPARE(zoom.size(), 0);
    // Sin documento también se mueve.
    e.vista->mostrar(nullptr, nullptr);
    e.apretar(QPointF(100, 100), Qt::RightButton);
    e.mover(QPointF(90, 100), Qt::RightButton);
    // Continues from the (40, -10) left by the last round, which mostrar(nullptr, nullptr) did not
    // reset.
    QCOMPARE(e.vista->desplazamiento, QPointF(30, -10));
}

void Vista2DEdicionPrueba::pincel() {
    Escenario e;
    e.p.imagen("res://baldosas.png", 64, 32);
    Nodo* capa = nodo(e.raiz, "Capa", "TileMapLayer",
                      {{"tile_set", pruebas2d::juegoDeBaldosas("res://baldosas.png", 32, 32)}});
    e.doc->elegir(capa);
    QList<std::pair<QPoint, bool>> llamadas;
    e.vista->setPincel([&](const QPoint& c, bool borrar) { llamadas.append({c, borrar}); });

    // Por tres celdas, volviendo a la primera.
    e.apretar(QPointF(10, 10));
    // A cell is the position divided by 32 and rounded down: x = 10 and 20 are column 0, 40 is
    // column 1 and 70 is column 2. The brush is not called again while the pointer stays in a
    // cell, but coming back to an earlier one calls it again.
    e.mover(QPointF(20, 12));  // la misma celda
    e.mover(QPointF(40, 10));
    e.mover(QPointF(70, 10));
    e.mover(QPointF(10, 10));
    e.soltar(QPointF(10, 10));
    const QList<std::pair<QPoint, bool>> esperadas = {
        {QPoint(0, 0), false}, {QPoint(1, 0), false}, {QPoint(2, 0), false}, {QPoint(0, 0), false}};
    QCOMPARE(llamadas, esperadas);
    QCOMPARE(e.vista->cursor().shape(), Qt::CrossCursor);
    QCOMPARE(e.doc->elegido, capa);

    // El botón derecho borra.
    llamadas.clear();
    // Both points fall in cell (1, 1), so one call is expected. While the brush works, the right
    // button does not drag the view, as the offset confirms.
    e.apretar(QPointF(40, 40), Qt::RightButton);
    e.mover(QPointF(41, 41), Qt::RightButton);
    e.soltar(QPointF(41, 41), Qt::RightButton);
    QCOMPARE(llamadas, (QList<std::pair<QPoint, bool>>{{QPoint(1, 1), true}}));
    QCOMPARE(e.vista->desplazamiento, QPointF(0, 0));
}

// A brush is set in both halves but has nowhere to paint: first no layer is chosen, then the
// chosen one has a tile set without an image. The mouse falls back to its usual work, selecting
// with the left button and panning with the right.
void Vista2DEdicionPrueba::pincelSinCapaElegida() {
    Escenario e;
    Nodo* sinImagen = nodo(e.raiz, "Capa", "TileMapLayer", {{"tile_set", pruebas2d::juegoDeBaldosas("", 32, 32)}});
    Nodo* n = e.sprite(e.raiz, "N", QPointF(100, 100));
    int llamadas = 0;
    e.vista->setPincel([&](const QPoint&, bool) { ++llamadas; });
    e.clic(QPointF(100, 100));
    QCOMPARE(e.doc->elegido, n);
    e.doc->elegir(sinImagen);
    e.apretar(QPointF(10, 10), Qt::RightButton);
    e.mover(QPointF(30, 10), Qt::RightButton);
    e.soltar(QPointF(30, 10), Qt::RightButton);
    QCOMPARE(e.vista->desplazamiento, QPointF(20, 0));
    QCOMPARE(llamadas, 0);
    // Panning shows the closed hand, so the release has to put back the cross that goes with a set
    // brush.
    QCOMPARE(e.vista->cursor().shape(), Qt::CrossCursor);
}

MI_TOLVO_PRUEBA(Vista2DEdicionPrueba)
#include "vista2d_edicion_prueba.moc"
