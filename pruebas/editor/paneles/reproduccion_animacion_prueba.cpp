/*
 * Drives the animations panel's playback and preview one clock tick at a time and checks the
 * cursor, the time label, the clock, the play button and the preview values it sends. Each test
 * starts from a fresh panel showing an animated scene, moves the cursor by playing or by jumping,
 * then reads the last recorded preview. Preview values travel by signal and are kept in a list, so
 * the tests can tell a preview that shows something from one that has ended. The scene itself must
 * stay untouched by playing or previewing.
 */
#include "editor/paneles/panel_animaciones.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "editor/paneles/animacion_de_prueba.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <memory>

using tolvo::Animacion;
using tolvo::EscenaAbierta;
using tolvo::Nodo;
using tolvo::PanelAnimaciones;
using tolvo::ValoresDePrevia;

// Qt Test runs init and cleanup around each data row as well as each plain test, so no row
// inherits a cursor, a running clock or recorded previews from another.
class ReproduccionAnimacionPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void unaVezTermina();
    void bucleVuelveAlPrincipio_data();
    void bucleVuelveAlPrincipio();
    void velocidad_data();
    void velocidad();
    void sinAnimacionNoArranca();
    void otraAnimacionMientrasSuena();
    void previaEnElCursor_data();
    void previaEnElCursor();
    void pistasQueNoEntran();
    void detenerTerminaLaPrevia();
    void cambioDeOtraVista();
    void mostrarDetiene();
    void editarRefrescaLaPrevia();
    void deshacerRenuevaLosNodos();

private:
    // Looks the node up afresh on each call. Undo replaces the whole tree, so a pointer kept from
    // before it must not be used afterwards.
    Nodo* nodo(const QString& ruta) { return doc->escena->raiz->buscar(ruta); }
    Nodo* animador() { return nodo(QStringLiteral("Animador")); }
    QList<Animacion> guardadas() { return tolvo::leerAnimaciones(animador()); }
    // The label shows two decimals with a comma, so comparisons on it see hundredths: two ticks
    // make 0.066 and read "0,07 s".
    QString tiempo() { return panel->findChild<QLabel*>(QStringLiteral("etiquetaTiempo"))->text(); }
    // Finds a button by its exact tooltip, so rewording a tooltip in the panel makes this return
    // null and the callers dereference it.
    QToolButton* herramienta(const QString& ayuda) {
        for (QToolButton* b : panel->findChildren<QToolButton*>())
            if (b->toolTip() == ayuda)
                return b;
        return nullptr;
    }
    QToolButton* play() { return herramienta(QStringLiteral("Reproducir en el editor")); }
    // The playback clock is recognised by its 33 ms interval alone. If the panel's interval
    // changes, init fails at its first check, and the times expected below have to be worked out
    // again.
    QTimer* reloj() {
        for (QTimer* t : panel->findChildren<QTimer*>())
            if (t->interval() == 33)
                return t;
        return nullptr;
    }
    // Un tic sin esperar los 33 ms.
    void tic(int veces = 1) {
        for (int i = 0; i < veces; ++i)
            QMetaObject::invokeMethod(reloj(), "timeout", Qt::DirectConnection);
    }
    void cambiarAnimacion(int i, double duracion, int bucle);

    std::unique_ptr<QWidget> ventana;
    PanelAnimaciones* panel = nullptr;
    EscenaAbierta* doc = nullptr;
    // Every batch the panel has sent since init, oldest first. An empty batch means the preview is
    // over.
    QList<ValoresDePrevia> previas;
};

// The window owns both the panel and the document. Recording is connected only after the panel
// shows the document, so whatever it sends while loading is not counted.
void ReproduccionAnimacionPrueba::init() {
    ventana = std::make_unique<QWidget>();
    panel = new PanelAnimaciones(ventana.get());
    doc = new EscenaAbierta(QStringLiteral("res://prueba.tscn"), pruebas::escenaAnimada(), ventana.get());
    doc->elegir(animador());
    panel->mostrar(doc, nullptr);
    previas.clear();
    connect(panel, &PanelAnimaciones::vistaPrevia, this, [this](const ValoresDePrevia& v) { previas.append(v); });
    QVERIFY(reloj());
    QVERIFY(!reloj()->isActive());
}

// Deleting the window deletes its children too; the two raw pointers are cleared so they don't
// dangle between tests.
void ReproduccionAnimacionPrueba::cleanup() {
    ventana.reset();
    panel = nullptr;
    doc = nullptr;
}

// Writes straight to the node, outside the undo history, so the panel has to be rebuilt to read
// the new duration and loop mode. The index must be that of an existing animation.
void ReproduccionAnimacionPrueba::cambiarAnimacion(int i, double duracion, int bucle) {
    QList<Animacion> lista = guardadas();
    lista[i].duracion = duracion;
    lista[i].bucle = bucle;
    tolvo::escribirAnimaciones(animador(), lista);
    panel->rehacer();
}

void ReproduccionAnimacionPrueba::unaVezTermina() {
    play()->click();
    QVERIFY(play()->isChecked());
    QVERIFY(reloj()->isActive());
    tic();
    QCOMPARE(tiempo(), QStringLiteral("0,03 s"));
    tic();
    QCOMPARE(tiempo(), QStringLiteral("0,07 s"));
    // 30 ticks in all give 0.99 s, still inside the 1 s animation. The next one would reach 1.023,
    // so the cursor is held at exactly 1.0 and playback stops.
    tic(28);
    QCOMPARE(tiempo(), QStringLiteral("0,99 s"));
    QVERIFY(reloj()->isActive());
    tic();
    QCOMPARE(tiempo(), QStringLiteral("1,00 s"));
    QCOMPARE(panel->cursor, 1.0);
    QVERIFY(!reloj()->isActive());
    QVERIFY(!play()->isChecked());

    // Terminada, otra vez desde el principio.
    play()->click();
    QVERIFY(reloj()->isActive());
    QCOMPARE(panel->cursor, 0.0);
    tic();
    QCOMPARE(tiempo(), QStringLiteral("0,03 s"));
    // Apagar el botón la detiene donde está.
    play()->click();
    QVERIFY(!reloj()->isActive());
    QCOMPARE(tiempo(), QStringLiteral("0,03 s"));
    // Playing leaves nothing to undo and does not mark the scene as modified.
    QCOMPARE(doc->paraDeshacer.size(), 0);
    QVERIFY(!doc->modificada);
}

void ReproduccionAnimacionPrueba::bucleVuelveAlPrincipio_data() {
    QTest::addColumn<int>("bucle");
    QTest::newRow("se repite") << 1;
    QTest::newRow("ida y vuelta") << 2;
}

// Tick 31 reaches 1.023 s and wraps to 0.023, keeping the excess instead of restarting at 0. Both
// loop modes are expected to jump back to the start here, so mode 2 does not run backwards. The
// further 100 ticks cross the end several times without stopping.
void ReproduccionAnimacionPrueba::bucleVuelveAlPrincipio() {
    QFETCH(int, bucle);
    cambiarAnimacion(0, 1.0, bucle);
    play()->click();
    tic(30);
    QCOMPARE(tiempo(), QStringLiteral("0,99 s"));
    tic();
    QCOMPARE(tiempo(), QStringLiteral("0,02 s"));
    tic(100);
    QVERIFY(reloj()->isActive());
    QVERIFY(play()->isChecked());
}

// One tick moves 0.033 × scale: a scale of 2 gives 0.066. Zero and text that is not a number leave
// the cursor at 0.5, while -20 would give 0.5 - 0.66 = -0.16 and is held at 0.
void ReproduccionAnimacionPrueba::velocidad_data() {
    QTest::addColumn<QVariant>("escala");
    QTest::addColumn<double>("desde");
    QTest::addColumn<QString>("queda");
    QTest::newRow("sin escala") << QVariant() << 0.0 << "0,03 s";
    QTest::newRow("el doble") << QVariant(2.0) << 0.0 << "0,07 s";
    QTest::newRow("quieta") << QVariant(0) << 0.5 << "0,50 s";
    QTest::newRow("no es un número") << QVariant(QStringLiteral("rápido")) << 0.5 << "0,50 s";
    QTest::newRow("para atrás") << QVariant(-20.0) << 0.5 << "0,00 s";
}

void ReproduccionAnimacionPrueba::velocidad() {
    QFETCH(QVariant, escala);
    QFETCH(double, desde);
    QFETCH(QString, queda);
    // The first row leaves the property absent, to cover the default speed. The others set it
    // without rebuilding the panel, so the scale must be read when playing, not remembered from
    // loading.
    if (escala.isValid())
        animador()->propiedades.insert(QStringLiteral("speed_scale"), escala);
    panel->irA(desde);
    panel->reproducir(true);
    tic();
    QCOMPARE(tiempo(), queda);
    tic();
    // Unlike reaching the end, standing still or being held at 0 does not stop the clock.
    QVERIFY(reloj()->isActive());
    QVERIFY(panel->cursor >= 0);
}

void ReproduccionAnimacionPrueba::sinAnimacionNoArranca() {
    tolvo::escribirAnimaciones(animador(), {});
    panel->rehacer();
    // El botón queda apagado aunque se lo toque (aquí, encendido a mano).
    play()->setEnabled(true);
    play()->click();
    QVERIFY(!play()->isChecked());
    QVERIFY(!reloj()->isActive());
}

void ReproduccionAnimacionPrueba::otraAnimacionMientrasSuena() {
    play()->click();
    tic(10);
    panel->findChild<QComboBox*>(QStringLiteral("comboAnimaciones"))->setCurrentIndex(1);
    QCOMPARE(tiempo(), QStringLiteral("0,00 s"));
    QVERIFY(reloj()->isActive());
    // 40 ticks give 1.32 s, beyond the first animation's 1 s, which shows that the new animation's
    // length is the one in force.
    tic(40);
    QCOMPARE(tiempo(), QStringLiteral("1,32 s"));  // «giro» dura 2 s
}

// Position goes from (0, 0) to (100, 0) in one second. At a quarter, linear gives 25 and smooth
// gives 3t² - 2t³ = 0.1875 - 0.03125 = 0.15625, that is 15.625. Constant holds the first key until
// the next one, and past the end the last key stays.
void ReproduccionAnimacionPrueba::previaEnElCursor_data() {
    QTest::addColumn<int>("interpolacion");
    QTest::addColumn<double>("cursor");
    QTest::addColumn<QPointF>("posicion");
    QTest::newRow("lineal a la cuarta parte") << 1 << 0.25 << QPointF(25, 0);
    QTest::newRow("suave a la cuarta parte") << 2 << 0.25 << QPointF(15.625, 0);
    QTest::newRow("constante") << 0 << 0.75 << QPointF(0, 0);
    QTest::newRow("después del final") << 1 << 3.0 << QPointF(100, 0);
}

void ReproduccionAnimacionPrueba::previaEnElCursor() {
    QFETCH(int, interpolacion);
    QFETCH(double, cursor);
    QFETCH(QPointF, posicion);
    QList<Animacion> lista = guardadas();
    lista[0].pistas[0].interpolacion = interpolacion;
    tolvo::escribirAnimaciones(animador(), lista);
    panel->rehacer();
    panel->irA(cursor);
    QVERIFY(!previas.isEmpty());
    const ValoresDePrevia ultima = previas.last();
    QCOMPARE(ultima.size(), 1);
    const QMap<QString, QVariant> deNave = ultima.value(nodo(QStringLiteral("Nave")));
    QCOMPARE(deNave.keys(), QStringList{QStringLiteral("position")});
    QCOMPARE(deNave.value(QStringLiteral("position")).toPointF(), posicion);
    // La escena no cambia: la previa es solo para la vista.
    QCOMPARE(nodo(QStringLiteral("Nave"))->propiedades.value(QStringLiteral("position")), QVariant(QPointF(10, 20)));
    QCOMPARE(doc->paraDeshacer.size(), 0);
}

// A track whose node does not exist and a track without keys add nothing to the batch, not even an
// empty entry: only Nave with its position is left.
void ReproduccionAnimacionPrueba::pistasQueNoEntran() {
    QList<Animacion> lista = guardadas();
    lista[0].pistas.append(pruebas::pista(QStringLiteral("Falta:position"), {0}, {QPointF(1, 1)}));
    lista[0].pistas.append(pruebas::pista(QStringLiteral("Nave:rotation"), {}, {}));
    // Una pista posterior de la misma propiedad manda.
    lista[0].pistas.append(pruebas::pista(QStringLiteral("Nave:position"), {0}, {QPointF(7, 7)}));
    tolvo::escribirAnimaciones(animador(), lista);
    panel->rehacer();
    panel->irA(0.5);
    const ValoresDePrevia ultima = previas.last();
    QCOMPARE(ultima.size(), 1);
    QCOMPARE(ultima.value(nodo(QStringLiteral("Nave"))),
             (QMap<QString, QVariant>{{QStringLiteral("position"), QPointF(7, 7)}}));
}

void ReproduccionAnimacionPrueba::detenerTerminaLaPrevia() {
    // Detener estando quieta también vuelve a 0 y termina la previa.
    panel->irA(0.5);
    herramienta(QStringLiteral("Detener y volver al principio"))->click();
    QCOMPARE(panel->cursor, 0.0);
    QCOMPARE(tiempo(), QStringLiteral("0,00 s"));
    QVERIFY(previas.last().isEmpty());
    // Sin previa, una edición no manda valores.
    const int antes = int(previas.size());
    panel->fotogramaClave(0.5, 0);
    QCOMPARE(previas.size(), antes);
}

// With the cursor still, a change made by another view ends the preview, so the new value can be
// seen. During playback the same change sends nothing, and the next tick goes on with the
// animation's values.
void ReproduccionAnimacionPrueba::cambioDeOtraVista() {
    QObject otraVista;
    Nodo* nave = nodo(QStringLiteral("Nave"));
    panel->irA(0.5);
    nave->propiedades.insert(QStringLiteral("position"), QPointF(3, 3));
    doc->cambioUnNodo(nave, &otraVista);
    QVERIFY(previas.last().isEmpty());

    // Mientras suena, la previa sigue.
    panel->reproducir(true);
    tic();
    const int antes = int(previas.size());
    doc->cambioUnNodo(nave, &otraVista);
    QCOMPARE(previas.size(), antes);
    tic();
    QVERIFY(!previas.last().isEmpty());
}

// Showing the panel again stops playback and ends the preview even when the document is the same
// one, and the chosen animation player is kept.
void ReproduccionAnimacionPrueba::mostrarDetiene() {
    play()->click();
    tic(5);
    panel->mostrar(doc, nullptr);
    QVERIFY(!reloj()->isActive());
    QVERIFY(!play()->isChecked());
    QVERIFY(previas.last().isEmpty());
    QCOMPARE(panel->reproductor(), animador());
}

void ReproduccionAnimacionPrueba::editarRefrescaLaPrevia() {
    panel->pistaElegida = 0;
    panel->irA(0.5);
    QCOMPARE(previas.last().value(nodo(QStringLiteral("Nave"))).value(QStringLiteral("position")).toPointF(),
             QPointF(50, 0));
    // The new key takes the node's own position in the scene, (10, 20), not the previewed (50, 0),
    // and the preview is sent again at once without moving the cursor.
    panel->fotogramaClave(0.5, 0);
    QCOMPARE(previas.last().value(nodo(QStringLiteral("Nave"))).value(QStringLiteral("position")).toPointF(),
             QPointF(10, 20));
}

void ReproduccionAnimacionPrueba::deshacerRenuevaLosNodos() {
    panel->irA(0.5);
    panel->fotogramaClave(0.5, 0);
    // Undo removes the key, so halfway is (50, 0) again. Batches are keyed by node pointer, so the
    // panel must send a new one built on the new tree.
    doc->deshacer();
    // El árbol es otro: la previa nombra los nodos nuevos.
    const ValoresDePrevia ultima = previas.last();
    QCOMPARE(ultima.size(), 1);
    QCOMPARE(ultima.keys().first(), nodo(QStringLiteral("Nave")));
    QCOMPARE(ultima.begin().value().value(QStringLiteral("position")).toPointF(), QPointF(50, 0));
}

MI_TOLVO_PRUEBA(ReproduccionAnimacionPrueba)
#include "reproduccion_animacion_prueba.moc"
