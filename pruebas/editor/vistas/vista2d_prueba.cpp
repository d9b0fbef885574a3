/*
 * Checks how the 2D view of the editor keeps its zoom and offset, and how it answers input and
 * open documents. The tests drive the view through its own methods or through Qt events sent
 * straight to it, then read its public fields and the signals caught by QSignalSpy. Much of it
 * rests on one relation, widget point = scene point × zoom + desplazamiento: a zoom must leave the
 * scene point under the cursor or the centre where it was. Other tests follow the painting,
 * because the view frames the screen while it draws and repaints when the document it shows
 * changes.
 */
#include "editor/vistas/vista2d.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "escenas_2d.h"

#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

#include <cmath>

using pruebas2d::nodo;
using tolvo::Nodo;
using tolvo::Vista2D;


namespace {

// Cuenta las veces que el widget se pinta.
class ContarPinturas : public QObject {
public:
    int veces = 0;
    // Returning false lets the event go on to the widget, so counting doesn't stop the painting
    // being counted.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++veces;
        return false;
    }
};

// sendEvent delivers at once, so zoom and offset can be checked as soon as this returns. A null
// pixeles is how a plain mouse wheel looks; a touchpad fills it in.
void girarRueda(Vista2D& vista, const QPoint& pixeles, const QPoint& angulo, Qt::KeyboardModifiers teclas,
                const QPointF& donde) {
    QWheelEvent e(donde, vista.mapToGlobal(donde), pixeles, angulo, Qt::NoButton, teclas, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&vista, &e);
}

// Undoes the view's transform. With the starting values, zoom 0.5 and offset (40, 40), widget
// point (140, 90) gives (200, 100).
QPointF enLaEscena(const Vista2D& vista, const QPointF& punto) {
    return (punto - vista.desplazamiento) / vista.zoom;
}

}  // namespace

// Each test builds its own view, so zoom, mode and connections never carry over from one to the
// next. The slots ending in _data fill the table for the test of the same name, which runs once
// per row.
class Vista2DPrueba : public QObject {
    Q_OBJECT

private slots:
    void comoEmpieza();
    void limitesDelZoom();
    void acercarDejaQuietoElCentro();
    void tamanoReal();
    void encuadrar_data();
    void encuadrar();
    void rueda_data();
    void rueda();
    void pellizco();
    void herramientas();
    void cuadricula();
    void mostrarConectaSoloElDocumentoNuevo();
    void mostrarVuelveAEncuadrar();
    void documentoDestruido();
    void pincelCambiaElCursor();
    void soltarArchivos();
};

void Vista2DPrueba::comoEmpieza() {
    Vista2D vista;
    QCOMPARE(vista.focusPolicy(), Qt::StrongFocus);
    QVERIFY(vista.hasMouseTracking());
    QVERIFY(vista.acceptDrops());
    QCOMPARE(vista.minimumSize(), QSize(200, 150));
    QCOMPARE(vista.modo, Vista2D::Seleccionar);
    QCOMPARE(vista.zoom, 0.5);
    QCOMPARE(vista.desplazamiento, QPointF(40, 40));
    QVERIFY(vista.cuadricula);
}

// At either end of the range, 0.05 to 16, one more step leaves the zoom alone but still emits
// zoomCambio. That is why the spy counts 1 and then 2 with no change in value.
void Vista2DPrueba::limitesDelZoom() {
    Vista2D vista;
    vista.resize(400, 300);
    QSignalSpy zoom(&vista, &Vista2D::zoomCambio);
    vista.zoom = 16;
    vista.acercar();
    QCOMPARE(vista.zoom, 16.0);
    QCOMPARE(zoom.size(), 1);
    QCOMPARE(zoom.at(0).at(0).toDouble(), 16.0);
    vista.zoom = 0.05;
    vista.alejar();
    QCOMPARE(vista.zoom, 0.05);
    QCOMPARE(zoom.size(), 2);
    // Asking for a zoom far below the minimum gives the minimum, so the limit holds for direct
    // calls too and not just for the steps.
    vista.zoomHacia(1e-6, QPointF(10, 10));
    QCOMPARE(vista.zoom, 0.05);
}

// One step multiplies or divides by 1.25: 0.5 becomes 0.625 and comes back. The centre (200, 150)
// is scene point (320, 220), so at 0.625 the offset has to become (0, 12.5) to keep it there.
void Vista2DPrueba::acercarDejaQuietoElCentro() {
    Vista2D vista;
    // Odd sizes put the centre on a whole pixel: (401 − 1) / 2 = 200 and (301 − 1) / 2 = 150.
    vista.resize(401, 301);
    const QPointF centro(200, 150);
    const QPointF antes = enLaEscena(vista, centro);
    vista.acercar();
    QCOMPARE(vista.zoom, 0.625);
    QCOMPARE(enLaEscena(vista, centro), antes);
    vista.alejar();
    QCOMPARE(vista.zoom, 0.5);
    QCOMPARE(enLaEscena(vista, centro), antes);
}

void Vista2DPrueba::tamanoReal() {
    Vista2D vista;
    vista.resize(400, 300);
    vista.zoom = 3.7;
    // With even sizes the division drops the half: 399 div 2 = 199 and 299 div 2 = 149. Measuring
    // at (200, 150) would show a small shift.
    const QPointF centro(199, 149);  // ((w − 1) div 2, (h − 1) div 2)
    const QPointF antes = enLaEscena(vista, centro);
    QSignalSpy zoom(&vista, &Vista2D::zoomCambio);
    vista.tamanoReal();
    QCOMPARE(vista.zoom, 1.0);
    QCOMPARE(zoom.size(), 1);
    const QPointF despues = enLaEscena(vista, centro);
    // 3.7 has no exact binary form, so the two points are compared with a tolerance.
    QVERIFY(std::abs(despues.x() - antes.x()) < 1e-9 && std::abs(despues.y() - antes.y()) < 1e-9);
}

// The numbers fit a margin of 30 pixels on each side, the smaller of the two ratios, and a centred
// result. In the first row (1060 − 60) / 1000 = 1.0 wins over (708 − 60) / 600 = 1.08, and the
// offset is (1060 − 1000) / 2 = 30 and (708 − 600) / 2 = 54.
void Vista2DPrueba::encuadrar_data() {
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QSize>("pantalla");  // vacía: sin proyecto, 1152 × 648
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("desplazamiento");

    QTest::newRow("justo") << QSize(1060, 708) << QSize(1000, 600) << 1.0 << QPointF(30, 54);
    // The fit would be 90 / 3000 = 0.03, below the minimum. At 0.05 the screen measures exactly
    // 200 × 150, so no offset is left.
    QTest::newRow("muy grande: el mínimo") << QSize(200, 150) << QSize(4000, 3000) << 0.05 << QPointF(0, 0);
    // The fit would be 740 / 20 = 37, but framing stops at 4, well before the 16 allowed by hand.
    // The screen then measures 80 × 80, and (1000 − 80) / 2 = 460.
    QTest::newRow("muy chica: nunca más de 4") << QSize(1000, 800) << QSize(20, 20) << 4.0 << QPointF(460, 360);
    // With the default screen, 576 / 1152 and 324 / 648 both give 0.5.
    QTest::newRow("sin proyecto") << QSize(636, 384) << QSize() << 0.5 << QPointF(30, 30);
}

void Vista2DPrueba::encuadrar() {
    QFETCH(QSize, widget);
    QFETCH(QSize, pantalla);
    QFETCH(double, zoom);
    QFETCH(QPointF, desplazamiento);
    pruebas2d::ProyectoDePrueba p(pantalla.width(), pantalla.height());
    Vista2D vista;
    vista.resize(widget);
    // A default QSize is −1 × −1 and so not valid. In that row the view keeps no project and must
    // fall back on its own screen size.
    if (pantalla.isValid())
        vista.proyecto = &p.proyecto;
    QSignalSpy cambio(&vista, &Vista2D::zoomCambio);
    vista.encuadrar();
    QCOMPARE(vista.zoom, zoom);
    QCOMPARE(vista.desplazamiento, desplazamiento);
    QVERIFY(vista.encuadrado);
    QCOMPARE(cambio.size(), 1);
    QCOMPARE(cambio.at(0).at(0).toDouble(), zoom);
}

// A wheel that turns in whole notches of 120 zooms by 1.15 per notch; pixel deltas, finer turns
// and sideways turns slide the view. Ctrl turns sliding into zooming, and wins over Shift. Without
// pixels, sliding moves 0.6 pixels per unit of angle: 120 gives 72 and 40 gives 24.
void Vista2DPrueba::rueda_data() {
    QTest::addColumn<QPoint>("pixeles");
    QTest::addColumn<QPoint>("angulo");
    QTest::addColumn<Qt::KeyboardModifiers>("teclas");
    QTest::addColumn<double>("factor");     // del zoom; 1 cuando se desliza
    QTest::addColumn<QPointF>("corrimiento");  // del desplazamiento cuando se desliza

    // Qt Test checks that each value has exactly the type of its column, so single modifiers are
    // wrapped in Qt::KeyboardModifiers as well.
    const auto nada = Qt::KeyboardModifiers();
    QTest::newRow("una muesca acerca") << QPoint() << QPoint(0, 120) << nada << 1.15 << QPointF();
    QTest::newRow("una muesca abajo aleja") << QPoint() << QPoint(0, -120) << nada << 1 / 1.15 << QPointF();
    QTest::newRow("dos muescas") << QPoint() << QPoint(0, 240) << nada << 1.15 * 1.15 << QPointF();
    QTest::newRow("Mayúsculas corre de costado")
        << QPoint() << QPoint(0, 120) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1.0 << QPointF(72, 0);
    QTest::newRow("Mayúsculas y Ctrl acercan")
        << QPoint() << QPoint(0, 120) << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << 1.15
        << QPointF();
    QTest::newRow("panel táctil desliza por los píxeles")
        << QPoint(0, -30) << QPoint(0, -30) << nada << 1.0 << QPointF(0, -30);
    // Part of a notch zooms by the same part of the exponent: −30 / 120 = −0.25. The fine wheel
    // below uses 40 / 120 = 1/3.
    QTest::newRow("panel táctil con Ctrl acerca") << QPoint(0, -30) << QPoint(0, -30)
                                                  << Qt::KeyboardModifiers(Qt::ControlModifier)
                                                  << std::pow(1.15, -0.25) << QPointF();
    QTest::newRow("rueda fina desliza") << QPoint() << QPoint(0, 40) << nada << 1.0 << QPointF(0, 24);
    QTest::newRow("rueda fina con Ctrl acerca") << QPoint() << QPoint(0, 40)
                                                << Qt::KeyboardModifiers(Qt::ControlModifier) << std::pow(1.15, 1.0 / 3)
                                                << QPointF();
    QTest::newRow("rueda de costado") << QPoint() << QPoint(120, 0) << nada << 1.0 << QPointF(72, 0);
}

void Vista2DPrueba::rueda() {
    QFETCH(QPoint, pixeles);
    QFETCH(QPoint, angulo);
    QFETCH(Qt::KeyboardModifiers, teclas);
    QFETCH(double, factor);
    QFETCH(QPointF, corrimiento);
    Vista2D vista;
    vista.resize(400, 300);
    const QPointF cursor(123, 77);
    const QPointF bajoElCursor = enLaEscena(vista, cursor);
    QSignalSpy zoom(&vista, &Vista2D::zoomCambio);
    girarRueda(vista, pixeles, angulo, teclas, cursor);
    QCOMPARE(vista.zoom, 0.5 * factor);
    // The factor also picks the branch. The sliding rows hold a literal 1.0, so the exact
    // comparison works. Sliding must not emit zoomCambio, while zooming emits it once and keeps
    // the point under the cursor.
    if (factor == 1.0) {
        QCOMPARE(zoom.size(), 0);
        QCOMPARE(vista.desplazamiento, QPointF(40, 40) + corrimiento);
    } else {
        QCOMPARE(zoom.size(), 1);
        const QPointF despues = enLaEscena(vista, cursor);
        QVERIFY(std::abs(despues.x() - bajoElCursor.x()) < 1e-9 && std::abs(despues.y() - bajoElCursor.y()) < 1e-9);
    }
}

// The gesture brings an increment, not a factor: 0.5 × (1 + 0.5) = 0.75. The point under the
// fingers is scene (120, 320), which stays put if the offset goes to (10, −40).
void Vista2DPrueba::pellizco() {
    Vista2D vista;
    vista.resize(400, 300);
    const QPointF donde(100, 200);
    const QPointF antes = enLaEscena(vista, donde);
    QNativeGestureEvent gesto(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, donde, donde,
                              vista.mapToGlobal(donde), 0.5, QPointF());
    QSignalSpy zoom(&vista, &Vista2D::zoomCambio);
    QVERIFY(QApplication::sendEvent(&vista, &gesto));
    QCOMPARE(vista.zoom, 0.75);
    QCOMPARE(zoom.size(), 1);
    QCOMPARE(enLaEscena(vista, donde), antes);
}

void Vista2DPrueba::herramientas() {
    Vista2D vista;
    QSignalSpy modo(&vista, &Vista2D::modoCambio);
    // Choosing the mode already in use emits nothing, so listeners hear only real changes.
    vista.setModo(Vista2D::Seleccionar);
    QCOMPARE(modo.size(), 0);
    vista.setModo(Vista2D::Escalar);
    QCOMPARE(modo.size(), 1);
    QCOMPARE(modo.at(0).at(0).value<Vista2D::Modo>(), Vista2D::Escalar);

    // Las teclas de las herramientas, con o sin modificadores.
    const QList<std::pair<Qt::Key, Vista2D::Modo>> teclas = {
        {Qt::Key_W, Vista2D::Mover}, {Qt::Key_E, Vista2D::Rotar}, {Qt::Key_S, Vista2D::Escalar},
        {Qt::Key_Q, Vista2D::Seleccionar}};
    for (const auto& [tecla, esperado] : teclas) {
        QTest::keyClick(&vista, tecla, Qt::ShiftModifier);
        QCOMPARE(vista.modo, esperado);
    }
    QCOMPARE(modo.size(), 5);
    QTest::keyClick(&vista, Qt::Key_Q);
    QCOMPARE(modo.size(), 5);

    // F encuadra.
    vista.resize(1060, 708);
    pruebas2d::ProyectoDePrueba p(1000, 600);
    vista.proyecto = &p.proyecto;
    QTest::keyClick(&vista, Qt::Key_F);
    QCOMPARE(vista.zoom, 1.0);
    QCOMPARE(vista.desplazamiento, QPointF(30, 54));
}

void Vista2DPrueba::cuadricula() {
    Vista2D vista;
    vista.setCuadricula(false);
    QVERIFY(!vista.cuadricula);
    vista.setCuadricula(true);
    QVERIFY(vista.cuadricula);
}

// The view has to be on screen, since a hidden widget gets no paint events. Each change in the
// shown document must ask for a repaint; after switching to b, changes in a must ask for none.
void Vista2DPrueba::mostrarConectaSoloElDocumentoNuevo() {
    pruebas2d::ProyectoDePrueba p;
    Nodo* raizA = nodo(nullptr, "A", "Node2D");
    Nodo* hijoA = nodo(raizA, "Hijo", "Node2D");
    auto a = pruebas2d::documento(raizA);
    auto b = pruebas2d::documento(nodo(nullptr, "B", "Node2D"));
    Vista2D vista;
    vista.resize(400, 300);
    vista.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vista));
    ContarPinturas pinturas;
    vista.installEventFilter(&pinturas);

    vista.mostrar(a.get(), &p.proyecto);
    // Qt joins repaint requests and delivers them later from the event loop, so the test waits for
    // the count to rise rather than reading it at once.
    QTRY_VERIFY(pinturas.veces > 0);
    for (const auto& avisar : QList<std::function<void()>>{
             [&] { a->elegir(hijoA); }, [&] { a->cambioUnNodo(hijoA, nullptr); }, [&] { a->cambioElArbol(); }}) {
        QTest::qWait(50);  // que pasen los dibujos pendientes
        pinturas.veces = 0;
        avisar();
        QTRY_VERIFY(pinturas.veces > 0);
    }

    vista.mostrar(b.get(), &p.proyecto);
    QTRY_VERIFY(pinturas.veces > 0);
    QTest::qWait(50);  // el primer dibujo encuadra y pide otro
    pinturas.veces = 0;
    a->elegir(nullptr);
    a->cambioElArbol();
    // To show that nothing happens, the event loop has to run for a while; otherwise a pending
    // repaint would go unnoticed.
    QTest::qWait(50);
    QCOMPARE(pinturas.veces, 0);
    QCOMPARE(vista.abierta.data(), b.get());
}

// Showing a document only clears encuadrado; the framing itself comes with the next drawing.
// render draws at once without a window, so each step can be checked without waiting.
void Vista2DPrueba::mostrarVuelveAEncuadrar() {
    pruebas2d::ProyectoDePrueba p(1000, 600);
    auto a = pruebas2d::documento(nodo(nullptr, "A", "Node2D"));
    Vista2D vista;
    vista.resize(1060, 708);
    QImage img(vista.size(), QImage::Format_ARGB32);
    vista.mostrar(a.get(), &p.proyecto);
    vista.render(&img);
    QCOMPARE(vista.zoom, 1.0);

    // El zoom y el desplazamiento se quedan hasta el próximo encuadre.
    vista.zoomHacia(2, QPointF(0, 0));
    vista.render(&img);
    QCOMPARE(vista.zoom, 2.0);
    // Showing nothing and drawing doesn't frame again, so the zoom of 2 survives until a document
    // returns.
    vista.mostrar(nullptr, nullptr);
    vista.render(&img);
    QCOMPARE(vista.zoom, 2.0);
    vista.mostrar(a.get(), &p.proyecto);
    QVERIFY(!vista.encuadrado);
    vista.render(&img);
    QCOMPARE(vista.zoom, 1.0);
}

// The document can die while the view still shows it. The view must then see abierta as null, and
// the next drawing must run without a document and leave resuelta empty.
void Vista2DPrueba::documentoDestruido() {
    pruebas2d::ProyectoDePrueba p;
    auto a = pruebas2d::documento(nodo(nullptr, "A", "Node2D"));
    Vista2D vista;
    vista.resize(400, 300);
    vista.mostrar(a.get(), &p.proyecto);
    a.reset();
    QVERIFY(!vista.abierta);
    QImage img(vista.size(), QImage::Format_ARGB32);
    vista.render(&img);
    QVERIFY(!vista.resuelta);
}

void Vista2DPrueba::pincelCambiaElCursor() {
    Vista2D vista;
    vista.setPincel([](const QPoint&, bool) {});
    QCOMPARE(vista.cursor().shape(), Qt::CrossCursor);
    // An empty function takes the brush away and brings back the normal arrow.
    vista.setPincel({});
    QCOMPARE(vista.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!vista.pincel);
}

// Only the editor's own MIME type is accepted; plain text is refused even when it looks like a
// resource path. The path travels as UTF-8 bytes, which the accented name puts to the test.
void Vista2DPrueba::soltarArchivos() {
    Vista2D vista;
    vista.resize(400, 300);
    QSignalSpy soltaron(&vista, &Vista2D::soltaronArchivo);

    QMimeData texto;
    texto.setText(QStringLiteral("res://imagen.png"));
    QDragEnterEvent ajeno(QPoint(10, 10), Qt::CopyAction, &texto, Qt::LeftButton, Qt::NoModifier);
    // The flag is cleared by hand, so an accepted event can only come from the view's answer.
    ajeno.setAccepted(false);
    QApplication::sendEvent(&vista, &ajeno);
    QVERIFY(!ajeno.isAccepted());

    QMimeData propio;
    propio.setData(QStringLiteral("application/x-mi-tolvo-res"), QByteArrayLiteral("res://imágenes/sol.png"));
    QDragEnterEvent entra(QPoint(10, 10), Qt::CopyAction, &propio, Qt::LeftButton, Qt::NoModifier);
    entra.setAccepted(false);
    QApplication::sendEvent(&vista, &entra);
    QVERIFY(entra.isAccepted());

    // Con zoom 0.5 y el origen en (40, 40), el punto (140, 90) es (200, 100) de la escena.
    QDropEvent suelta(QPointF(140, 90), Qt::CopyAction, &propio, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&vista, &suelta);
    QCOMPARE(soltaron.size(), 1);
    QCOMPARE(soltaron.at(0).at(0).toString(), QStringLiteral("res://imágenes/sol.png"));
    QCOMPARE(soltaron.at(0).at(1).toPointF(), QPointF(200, 100));

    // The right type with no bytes names no resource, so the drop must not emit the signal: the
    // count stays at 1.
    QMimeData vacio;
    vacio.setData(QStringLiteral("application/x-mi-tolvo-res"), QByteArray());
    QDropEvent nada(QPointF(140, 90), Qt::CopyAction, &vacio, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&vista, &nada);
    QCOMPARE(soltaron.size(), 1);
}

// The class with Q_OBJECT lives in this .cpp, so the moc output has to be included here, after its
// declaration.
MI_TOLVO_PRUEBA(Vista2DPrueba)
#include "vista2d_prueba.moc"
