/*
 * Drives the timeline inside a real PanelAnimaciones with simulated mouse, wheel and keys, then
 * checks three things: the widget's own state, the animations stored in the node, and the pixels
 * painted. Positions follow x = 200 + seconds × 260 at the starting zoom, so 330 is 0.5 s and 460
 * is 1 s; the ruler takes the first 22 pixels of height. A press picks a track, a key or a time,
 * moves drag what was picked, and edits reach the scene as undo steps. The panel, the scene and
 * the timeline are rebuilt for each test row.
 */
#include "editor/paneles/linea_de_tiempo.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "editor/paneles/animacion_de_prueba.h"
#include "editor/paneles/panel_animaciones.h"

#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QWheelEvent>

#include <memory>

using tolvo::Animacion;
using tolvo::EscenaAbierta;
using tolvo::LineaDeTiempo;
using tolvo::Nodo;
using tolvo::PanelAnimaciones;

namespace {

// La fila 0 va de y = 22 a 45; su centro está en 34.
constexpr int kFila0 = 34;

QColor color(const QString& hex) {
    return QColor(hex);
}

// Una línea de dos píxeles sin suavizado cae a un lado u otro de su x.
bool cerca(const QImage& img, int x, int y, const QColor& c) {
    return img.pixelColor(x - 1, y) == c || img.pixelColor(x, y) == c || img.pixelColor(x + 1, y) == c;
}

}  // namespace

// Reads the private workings of the panel and the timeline directly, so renaming a field such as
// claveElegida or arrastre breaks these tests.
class LineaDeTiempoPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void construida();
    void zoomYRegla_data();
    void zoomYRegla();
    void clics_data();
    void clics();
    void clavesMuyJuntas();
    void arrastrarClave_data();
    void arrastrarClave();
    void arrastrarConservaCurvas();
    void borrarClave_data();
    void borrarClave();
    void sinAnimacion();
    void pintaFilasClavesYCursor();

private:
    Nodo* animador() { return doc->escena->raiz->buscar(QStringLiteral("Animador")); }
    // Reads from the node each time, so the checks see what was really stored and not what the
    // panel holds in memory.
    QList<Animacion> guardadas() { return tolvo::leerAnimaciones(animador()); }
    void ponerPista(const tolvo::Pista& pista);
    // A snapshot: it has to be taken again after each change. Tests use widget coordinates as
    // image pixels, which match at a display scale of 1.
    QImage imagen() { return linea->grab().toImage(); }
    void tecla(int cual, bool* aceptada);

    std::unique_ptr<PanelAnimaciones> panel;
    std::unique_ptr<EscenaAbierta> doc;
    // Belongs to the panel; valid from init until the panel is destroyed.
    LineaDeTiempo* linea = nullptr;
};

void LineaDeTiempoPrueba::init() {
    panel = std::make_unique<PanelAnimaciones>();
    doc = std::make_unique<EscenaAbierta>(QStringLiteral("res://prueba.tscn"), pruebas::escenaAnimada());
    // The player is chosen first, so the panel receives a scene that already has an animation to
    // show.
    doc->elegir(animador());
    panel->mostrar(doc.get(), nullptr);
    panel->resize(1200, 400);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    // The cast goes by C++ type, so the search does not depend on an object name or on Qt's own
    // type data.
    for (QWidget* w : panel->findChildren<QWidget*>())
        if (auto* l = dynamic_cast<LineaDeTiempo*>(w))
            linea = l;
    QVERIFY(linea);
    // Tests read and click as far as x = 700. If a check fails here, Qt Test skips the test
    // function for that row.
    QVERIFY(linea->width() > 900);
}

void LineaDeTiempoPrueba::cleanup() {
    // The panel was given a plain pointer to the scene, so it goes first. Left to the members' own
    // destruction, the order would be the opposite, since doc is declared after panel.
    panel.reset();
    doc.reset();
    linea = nullptr;
}

// Leaves the first animation with this track alone. It writes to the node behind the panel's back,
// so rehacer has to follow for the panel to take the change.
void LineaDeTiempoPrueba::ponerPista(const tolvo::Pista& pista) {
    QList<Animacion> lista = guardadas();
    lista[0].pistas = {pista};
    tolvo::escribirAnimaciones(animador(), lista);
    panel->rehacer();
}

// Qt passes an ignored key on to the parent widgets, so a false result means that neither the
// timeline nor a widget above it took the key.
void LineaDeTiempoPrueba::tecla(int cual, bool* aceptada) {
    QKeyEvent evento(QEvent::KeyPress, cual, Qt::NoModifier);
    QApplication::sendEvent(linea, &evento);
    *aceptada = evento.isAccepted();
}

void LineaDeTiempoPrueba::construida() {
    QCOMPARE(linea->pixelesPorSegundo, 260.0);
    // -1 stands for no key chosen and 0 for no drag under way.
    QCOMPARE(linea->claveElegida, -1);
    QCOMPARE(linea->arrastre, 0);
    QCOMPARE(linea->panel, panel.get());
    QCOMPARE(linea->minimumHeight(), 110);
    QCOMPARE(linea->focusPolicy(), Qt::StrongFocus);
    QVERIFY(linea->hasMouseTracking());
    QVERIFY(panel->isAncestorOf(linea));
}

void LineaDeTiempoPrueba::zoomYRegla_data() {
    QTest::addColumn<QList<QPoint>>("giros");
    QTest::addColumn<double>("escala");
    QTest::addColumn<double>("paso");
    QTest::newRow("de entrada") << QList<QPoint>{} << 260.0 << 0.2;
    // Each turn multiplies by 1.2: 260 × 1.728 = 449.28. The ruler step changes with the scale to
    // keep the marks apart; in these rows they fall between 43 and 200 pixels from each other.
    QTest::newRow("tres para arriba") << QList<QPoint>(3, QPoint(0, 120)) << 449.28 << 0.1;
    // Thirty turns multiply by about 237, far past both limits, so this row and the next show the
    // scale held at 2000 and at 40.
    QTest::newRow("hasta el tope") << QList<QPoint>(30, QPoint(0, 120)) << 2000.0 << 0.1;
    QTest::newRow("hasta el piso") << QList<QPoint>(30, QPoint(0, -120)) << 40.0 << 1.6;
    // A sideways turn has a vertical delta of 0, which counts as not upwards, so it shrinks once.
    QTest::newRow("de costado achica") << QList<QPoint>{QPoint(120, 0)} << 260.0 / 1.2 << 0.2;
}

void LineaDeTiempoPrueba::zoomYRegla() {
    QFETCH(QList<QPoint>, giros);
    QFETCH(double, escala);
    QFETCH(double, paso);
    const QPointF en(500, 60);
    for (const QPoint& giro : giros) {
        QWheelEvent rueda(en, linea->mapToGlobal(en), QPoint(), giro, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Qt events start out accepted; clearing that makes the check below depend on the timeline
        // handling the turn.
        rueda.ignore();
        QApplication::sendEvent(linea, &rueda);
        QVERIFY(rueda.isAccepted());
    }
    QCOMPARE(linea->pixelesPorSegundo, escala);
    // Una marca de la regla en el primer y el segundo paso, ninguna a mitad de camino.
    const QImage img = imagen();
    const QColor tenue = color(QStringLiteral("#8a9e8a"));
    for (int k = 1; k <= 2; ++k) {
        // At the starting zoom the marks fall at 200 + 52 = 252 and 304, with 226 and 278 halfway.
        // The neighbouring pixel is also accepted because x is cut to a whole number.
        const int x = int(200 + k * paso * escala);
        QVERIFY2(img.pixelColor(x, 19) == tenue || img.pixelColor(x + 1, 19) == tenue, qPrintable(QString::number(k)));
        const int medio = int(200 + (k - 0.5) * paso * escala);
        QCOMPARE(img.pixelColor(medio, 19), color(QStringLiteral("#161b16")));
    }
}

void LineaDeTiempoPrueba::clics_data() {
    QTest::addColumn<int>("animacion");
    QTest::addColumn<QPoint>("donde");
    QTest::addColumn<int>("pista");
    QTest::addColumn<int>("clave");
    QTest::addColumn<double>("cursor");
    QTest::addColumn<int>("arrastre");
    // Antes de cada clic el cursor está en 0,5 s y la pista elegida es -1.
    QTest::newRow("en la regla") << 0 << QPoint(395, 10) << -1 << -1 << 0.75 << 1;
    // x = 120 would be -0.31 s, and the cursor stops at 0.
    QTest::newRow("en la regla, antes del cero") << 0 << QPoint(120, 10) << -1 << -1 << 0.0 << 1;
    // Over the name the track is chosen, but the cursor stays and no drag begins.
    QTest::newRow("en el nombre") << 0 << QPoint(150, kFila0) << 0 << -1 << 0.5 << 0;
    // (395 - 200) / 260 = 0.75 s: the click chooses the track and also takes the cursor there,
    // ready to be dragged (1).
    QTest::newRow("en la fila, lejos de las claves") << 0 << QPoint(395, kFila0) << 0 << -1 << 0.75 << 1;
    // The key at 1 s is drawn at 460, and 3 pixels away still catches it. The drag is then of the
    // key (2), so the cursor does not move.
    QTest::newRow("en una clave") << 0 << QPoint(463, kFila0) << 0 << 1 << 0.5 << 2;
    // Just left of zero already counts as the row and not as the name, with the time held at 0.
    // The second animation is used because its track has no key at x = 200 to catch the click.
    QTest::newRow("junto al nombre, pista sin claves") << 1 << QPoint(195, kFila0) << 0 << -1 << 0.0 << 1;
    QTest::newRow("debajo de la última pista") << 0 << QPoint(395, 80) << -1 << -1 << 0.5 << 0;
}

void LineaDeTiempoPrueba::clics() {
    QFETCH(int, animacion);
    QFETCH(QPoint, donde);
    QFETCH(int, pista);
    QFETCH(int, clave);
    QFETCH(double, cursor);
    QFETCH(int, arrastre);
    panel->findChild<QComboBox*>(QStringLiteral("comboAnimaciones"))->setCurrentIndex(animacion);
    panel->irA(0.5);
    // Starts with a key chosen to see who clears it: clicks on the ruler leave it at 0, and the
    // others put the value of the row.
    linea->claveElegida = 0;
    QTest::mousePress(linea, Qt::LeftButton, Qt::NoModifier, donde);
    QVERIFY(linea->hasFocus());
    QCOMPARE(panel->pistaElegida, pista);
    QCOMPARE(linea->claveElegida, donde.y() < 22 ? 0 : clave);
    QCOMPARE(panel->cursor, cursor);
    QCOMPARE(linea->arrastre, arrastre);
    QTest::mouseRelease(linea, Qt::LeftButton, Qt::NoModifier, donde);
    QCOMPARE(linea->arrastre, 0);
    // Pressing and releasing without moving edits nothing, not even on a key.
    QCOMPARE(doc->paraDeshacer.size(), 0);
}

void LineaDeTiempoPrueba::clavesMuyJuntas() {
    // 0,02 s a 260 px/s son 5,2 píxeles: un clic entre las dos toca las dos.
    ponerPista(pruebas::pista(QStringLiteral("Nave:position"), {0.5, 0.52}, {QPointF(1, 1), QPointF(2, 2)}));
    // 333 is 3 pixels from the first key and 2.2 from the second; the second, both nearer and
    // later in the list, is chosen.
    QTest::mouseClick(linea, Qt::LeftButton, Qt::NoModifier, QPoint(333, kFila0));
    QCOMPARE(linea->claveElegida, 1);
}

void LineaDeTiempoPrueba::arrastrarClave_data() {
    QTest::addColumn<int>("hasta");
    QTest::addColumn<QList<double>>("tiempos");
    QTest::addColumn<int>("queda");
    QTest::newRow("a la mitad") << 330 << QList<double>{0, 0.5} << 1;
    // 133 / 260 = 0.5115 s, stored as 0.51.
    QTest::newRow("a centésimas") << 333 << QList<double>{0, 0.51} << 1;
    QTest::newRow("después del final") << 590 << QList<double>{0, 1.5} << 1;
    // Two keys cannot share a time: the moved one replaces the one it lands on, and the chosen
    // index becomes 0. The next row gets there too, because -0.38 s is held at 0.
    QTest::newRow("sobre la otra clave") << 200 << QList<double>{0} << 0;
    QTest::newRow("antes del cero") << 100 << QList<double>{0} << 0;
}

void LineaDeTiempoPrueba::arrastrarClave() {
    QFETCH(int, hasta);
    QFETCH(QList<double>, tiempos);
    QFETCH(int, queda);
    QTest::mousePress(linea, Qt::LeftButton, Qt::NoModifier, QPoint(460, kFila0));
    QCOMPARE(linea->claveElegida, 1);
    // A stop on the way, at about 0.85 s, so that the drag has more than one movement to join into
    // a single undo step.
    QTest::mouseMove(linea, QPoint(420, kFila0));
    QTest::mouseMove(linea, QPoint(hasta, kFila0));
    QTest::mouseRelease(linea, Qt::LeftButton, Qt::NoModifier, QPoint(hasta, kFila0));
    const Animacion a = guardadas()[0];
    QCOMPARE(a.pistas[0].tiempos, tiempos);
    // La clave movida lleva su valor, también cuando cae sobre otra.
    QCOMPARE(a.pistas[0].valores.value(queda), QVariant(QPointF(100, 0)));
    // Dragging a key to 1.5 s does not lengthen the animation.
    QCOMPARE(a.duracion, 1.0);
    QCOMPARE(linea->claveElegida, queda);
    QCOMPARE(linea->arrastre, 0);
    // Los movimientos seguidos son un solo paso para deshacer.
    QCOMPARE(doc->paraDeshacer.size(), 1);
    // A single undo also brings back the key that was replaced.
    doc->deshacer();
    QCOMPARE(guardadas()[0].pistas[0].tiempos, (QList<double>{0, 1}));
}

void LineaDeTiempoPrueba::arrastrarConservaCurvas() {
    tolvo::Pista p = pruebas::pista(QStringLiteral("Nave:position"), {0, 0.5, 1},
                                    {QPointF(0, 0), QPointF(5, 5), QPointF(9, 9)});
    p.transiciones = {0.5, 2.0, 3.0};
    ponerPista(p);
    QTest::mousePress(linea, Qt::LeftButton, Qt::NoModifier, QPoint(330, kFila0));
    // 325 / 260 = 1.25 s, beyond the key at 1 s. The keys are sorted again and each keeps its own
    // curve, so the 2.0 goes from second to last place.
    QTest::mouseMove(linea, QPoint(525, kFila0));
    QTest::mouseRelease(linea, Qt::LeftButton, Qt::NoModifier, QPoint(525, kFila0));
    tolvo::Pista movida = guardadas()[0].pistas[0];
    QCOMPARE(movida.tiempos, (QList<double>{0, 1, 1.25}));
    QCOMPARE(movida.transiciones, (QList<double>{0.5, 3.0, 2.0}));

    bool aceptada = false;
    // The choice followed the key to its new index, so this deletes the one at 1.25 s along with
    // its curve.
    tecla(Qt::Key_Delete, &aceptada);
    movida = guardadas()[0].pistas[0];
    QCOMPARE(movida.tiempos, (QList<double>{0, 1}));
    QCOMPARE(movida.transiciones, (QList<double>{0.5, 3.0}));
}

void LineaDeTiempoPrueba::borrarClave_data() {
    QTest::addColumn<int>("cual");
    QTest::newRow("suprimir") << int(Qt::Key_Delete);
    QTest::newRow("retroceso") << int(Qt::Key_Backspace);
}

void LineaDeTiempoPrueba::borrarClave() {
    QFETCH(int, cual);
    bool aceptada = true;
    tecla(cual, &aceptada);
    QVERIFY(!aceptada);  // sin clave elegida la tecla sigue hacia arriba
    QCOMPARE(guardadas()[0].pistas[0].tiempos.size(), 2);

    QTest::mouseClick(linea, Qt::LeftButton, Qt::NoModifier, QPoint(200, kFila0));
    QCOMPARE(linea->claveElegida, 0);
    tecla(cual, &aceptada);
    QVERIFY(aceptada);
    QCOMPARE(guardadas()[0].pistas[0].tiempos, QList<double>{1});
    QCOMPARE(guardadas()[0].pistas[0].valores, QList<QVariant>{QPointF(100, 0)});
    // Deleting leaves no key chosen, so pressing again, as below, does not take the next one.
    QCOMPARE(linea->claveElegida, -1);
    QCOMPARE(doc->paraDeshacer.size(), 1);

    tecla(cual, &aceptada);
    QVERIFY(!aceptada);
    QCOMPARE(guardadas()[0].pistas[0].tiempos.size(), 1);
}

void LineaDeTiempoPrueba::sinAnimacion() {
    tolvo::escribirAnimaciones(animador(), {});
    panel->rehacer();
    const QImage img = imagen();
    QCOMPARE(img.pixelColor(100, 5), color(QStringLiteral("#1f261f")));
    // The cursor at 0 s would be drawn here.
    QCOMPARE(img.pixelColor(201, 5), color(QStringLiteral("#161b16")));  // ni cursor
    QCOMPARE(img.pixelColor(260, 19), color(QStringLiteral("#161b16")));  // ni regla
    QCOMPARE(img.pixelColor(700, linea->height() - 3), color(QStringLiteral("#161b16")));  // ni sombra
    // El mensaje va en el centro.
    bool hayTexto = false;
    // Looks for text without knowing its place or colour: a pixel near the middle height that
    // matches neither the background nor the name column is enough.
    const int medio = linea->height() / 2;
    const QColor fondo = color(QStringLiteral("#161b16"));
    const QColor columna = color(QStringLiteral("#1f261f"));
    for (int x = 0; x < img.width() && !hayTexto; ++x)
        for (int y = medio - 6; y <= medio + 6; ++y)
            hayTexto = hayTexto || (img.pixelColor(x, y) != fondo && img.pixelColor(x, y) != columna);
    QVERIFY(hayTexto);
    panel->irA(0.5);
    // This would be 0.38 s if there were an animation; without one the click neither moves the
    // cursor nor starts a drag.
    QTest::mouseClick(linea, Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
    QCOMPARE(panel->cursor, 0.5);
    QCOMPARE(linea->arrastre, 0);
}

void LineaDeTiempoPrueba::pintaFilasClavesYCursor() {
    panel->irA(0.5);
    QImage img = imagen();
    QVERIFY(cerca(img, 330, 5, color(QStringLiteral("#57b3ff"))));
    QCOMPARE(img.pixelColor(460, kFila0), color(QStringLiteral("#e8b84b")));
    QCOMPARE(img.pixelColor(400, kFila0), color(QStringLiteral("#161b16")));
    QCOMPARE(img.pixelColor(400, 22 + 24), color(QStringLiteral("#3a4a3a")));
    // Después del final, debajo de la regla, el fondo se oscurece.
    const QColor sombra = img.pixelColor(700, 80);
    QVERIFY(sombra.lightness() < color(QStringLiteral("#161b16")).lightness());
    QCOMPARE(img.pixelColor(700, 19), color(QStringLiteral("#161b16")));

    // Chooses the track and its second key: the row and that key change colour, while the first
    // key keeps the ordinary one.
    QTest::mouseClick(linea, Qt::LeftButton, Qt::NoModifier, QPoint(460, kFila0));
    img = imagen();
    QCOMPARE(img.pixelColor(400, kFila0), color(QStringLiteral("#2d5c3a")));
    QCOMPARE(img.pixelColor(460, kFila0), color(QStringLiteral("#ffcf5a")));
    QCOMPARE(img.pixelColor(200, kFila0 + 3), color(QStringLiteral("#e8b84b")));
}

MI_TOLVO_PRUEBA(LineaDeTiempoPrueba)
#include "linea_de_tiempo_prueba.moc"
