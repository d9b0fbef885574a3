/*
 * Drives a ComoEs panel the way a user would, through clicks, keys, list choices and the wheel,
 * and checks the effect on the Obra it edits and on the signals it sends. Each test builds its own
 * Obra and hands its address to the panel, so no state passes from one test to the next. The
 * helpers find controls by text, style or position in the panel's current content. That content
 * can be replaced after a change, so tests look controls up again and wait with QTRY macros where
 * the replacement comes later. When a test alters the Obra directly, it calls mostrar() to make
 * the panel read it again.
 */
#include "app/como_es.h"

#include "app/obra.h"

#include "comun/prueba.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGlyphRun>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>

using namespace quimbal;

namespace {

// Section titles are ordinary labels, recognised only by this style sheet. The comparison is for
// the whole string, so a change in the panel's title style, even of one space, leaves titulos()
// empty until the same change is made here.
const QString kEstiloTitulo = QStringLiteral("font-weight:700; color:#6A1B76; margin-top:6px;");

// Gives the titles in the order findChildren walks the widget tree. Tests compare whole lists, so
// they check the order of the sections as well as their presence.
QStringList titulos(const ComoEs& panel) {
    QStringList textos;
    for (auto* l : panel.widget()->findChildren<QLabel*>())
        if (l->styleSheet() == kEstiloTitulo) textos << l->text();
    return textos;
}

// Gives the first widget of type T whose text is exactly the one asked for, or null. Tests use the
// null to check that a control is absent, and otherwise use the pointer straight away. The pointer
// is good only while the panel keeps its present content.
template <typename T>
T* conTexto(const ComoEs& panel, const QString& texto) {
    for (auto* w : panel.widget()->findChildren<T*>())
        if (w->text() == texto) return w;
    return nullptr;
}

// Los botones de color marcados con el anillo grueso, por su nombre.
QStringList anillados(const ComoEs& panel) {
    QStringList nombres;
    // The button's tool tip holds its colour as a name such as #cdebf7, and that is what is
    // collected. The background samples come before the floor samples, so a new Obra gives the
    // background colour first and the floor colour second.
    for (auto* b : panel.widget()->findChildren<QPushButton*>())
        if (b->styleSheet().contains(u"3px solid #6A1B76")) nombres << b->toolTip();
    return nombres;
}

// Tests pick lists by position. With the stage shown, 0 is the scenes and 1 the background image;
// with a piece that has an image, 0 is its image and 1, when present, adds another costume. A new
// list placed before these would shift the numbers.
QList<QComboBox*> listas(const ComoEs& panel) {
    return panel.widget()->findChildren<QComboBox*>();
}

// Chooses an entry by its stored data, not by its visible text, which carries an icon.
// setCurrentIndex() alone does not send activated, the signal Qt keeps for a choice made by the
// user, so it is sent by hand afterwards, when the list already shows the new entry.
void elegirEn(QComboBox* lista, const QString& dato) {
    const int i = lista->findData(dato);
    QVERIFY(i >= 0);
    lista->setCurrentIndex(i);
    emit lista->activated(i);
}

QStringList datos(const QComboBox* lista) {
    QStringList d;
    for (int i = 0; i < lista->count(); ++i) d << lista->itemData(i).toString();
    return d;
}

// Must be called before the click that opens the dialog. The click does not return while the
// dialog is open, so the answer waits in a zero timer that fires inside the dialog's own event
// loop. If no dialog is open by then, the callback receives null and has to check for it.
void responderLuego(std::function<void(QWidget*)> responder) {
    QTimer::singleShot(0, [responder] { responder(QApplication::activeModalWidget()); });
}

// Cuántos caracteres no sabe dibujar ninguna letra: salen como cuadritos (el glifo 0 de la letra).
int cuadritos(const QString& texto, const QFont& letra) {
    // Lays the text out as Qt does for drawing, including the search for other fonts when this one
    // lacks a character. glyphRuns() has nothing to give until a line has been created, hence the
    // short layout with a single line.
    QTextLayout capa(texto, letra);
    capa.beginLayout();
    capa.createLine();
    capa.endLayout();
    int faltan = 0;
    // There is a separate run for each font that was used, and index 0 means "missing" within each
    // of them. Counting zeros per run therefore finds only characters that no fallback font could
    // supply: a text with two of them gives 2.
    for (const QGlyphRun& tirada : capa.glyphRuns())
        faltan += int(tirada.glyphIndexes().count(0));
    return faltan;
}

// Cada texto visible del contenido, con la letra con que se dibuja.
QList<QPair<QString, QFont>> textosVisibles(const ComoEs& panel) {
    QList<QPair<QString, QFont>> textos;
    // QAbstractButton takes in push buttons, radio buttons and check boxes at once. List entries
    // are added one by one, because a closed list shows only its current entry and a missing
    // character in another would go unnoticed.
    for (auto* b : panel.widget()->findChildren<QAbstractButton*>()) textos.append({b->text(), b->font()});
    for (auto* l : panel.widget()->findChildren<QLabel*>()) textos.append({l->text(), l->font()});
    for (auto* c : panel.widget()->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i) textos.append({c->itemText(i), c->font()});
    return textos;
}

// La rueda del mouse como la reparte la ventana: al control que está bajo el puntero y, si él no
// la toma, a su padre, y así hacia afuera.
void rueda(QWidget* ventana, const QPoint& donde, int giro) {
    // childAt() gives null where no child lies under the point, and then the window itself
    // receives the turn. The point is in the window's coordinates, so callers must map positions
    // taken from an inner control.
    QWidget* w = ventana->childAt(donde);
    for (w = w ? w : ventana; w; w = w->parentWidget()) {
        // A new event is made for each widget, since the position must be relative to the receiver
        // and the accepted mark must start afresh. Qt measures the turn in eighths of a degree:
        // -120 is one usual notch downwards, and -40 a third of one.
        QWheelEvent evento(QPointF(w->mapFrom(ventana, donde)), QPointF(ventana->mapToGlobal(donde)), QPoint(),
                           QPoint(0, giro), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &evento);
        // A widget that does not want the turn ignores the event, which clears the mark and lets
        // the loop go on to its parent. The walk ends at the window even if nobody took it, so
        // nothing outside the panel is reached.
        if (evento.isAccepted() || w == ventana) return;
    }
}

// Lo que muestra cada deslizador y cada lista del contenido.
QStringList valores(const ComoEs& panel) {
    // Sliders go first and lists after, always in tree order, so two calls on unchanged content
    // can be compared entry by entry to find out whether a control moved.
    QStringList v;
    for (auto* barra : panel.widget()->findChildren<QSlider*>()) v << QString::number(barra->value());
    for (auto* lista : panel.widget()->findChildren<QComboBox*>()) v << lista->currentText();
    return v;
}

// The sound is there to be left out: the tests that compare an image list entry by entry would
// fail if "ladrido" appeared among gato, perro and sol.
Obra obraConImagenes() {
    Obra obra;
    for (const char* n : {"gato", "perro", "sol"}) obra.recursos << Recurso{n, TipoRecurso::Imagen, QString()};
    obra.recursos << Recurso{"ladrido", TipoRecurso::Sonido, QString()};
    return obra;
}

}  // namespace

// Methods ending in _data fill the table for the test of the same name, which runs once per row
// and reads it with QFETCH.
class ComoEsPrueba : public QObject {
    Q_OBJECT
private slots:
    void escenarioDeUnaObraNueva();
    void tipoDeJuego();
    void pisoYGravedad();
    void nombreDelJuego();
    void escenas();
    void renombrarEscena_data();
    void renombrarEscena();
    void sacarEscena();
    void imagenYColorDelFondo();
    void piezaDesconocidaMuestraElEscenario();
    void seccionesPorTipo_data();
    void seccionesPorTipo();
    void tamanoDeLaLetra();
    void tamano();
    void disfraces();
    void orden();
    void piezaQueYaNoEsta();
    void sinCuadritos();
    void laRuedaDesplazaElPanel_data();
    void laRuedaDesplazaElPanel();
    void laRuedaEnUnDeslizadorElegido();
};

// Without any call to mostrar(), the panel starts on the stage. This test fixes its starting
// content: section order, default name, marked options and chosen colours.
void ComoEsPrueba::escenarioDeUnaObraNueva() {
    Obra obra;
    ComoEs panel(&obra);
    QCOMPARE(panel.widgetResizable(), true);
    QCOMPARE(panel.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(titulos(panel), QStringList({"Nombre del juego", "Cómo se juega", "Escenas",
                                          "Imagen del fondo de «Escena 1»", "Color del fondo de «Escena 1»",
                                          "Color del piso"}));
    QCOMPARE(panel.widget()->findChild<QLineEdit*>()->text(), QStringLiteral("Mi juego"));
    QVERIFY(conTexto<QRadioButton>(panel, "De costado (saltar, como Mario)")->isChecked());
    QVERIFY(conTexto<QCheckBox>(panel, "Con piso")->isChecked());
    QVERIFY(conTexto<QCheckBox>(panel, "Con gravedad (las cosas caen)")->isChecked());
    QCOMPARE(listas(panel).at(0)->currentText(), QStringLiteral("Escena 1"));
    // The only scene cannot be taken out, so an Obra always keeps one to show. The button becomes
    // available once there are two, as escenas() checks.
    QVERIFY(!conTexto<QPushButton>(panel, "Sacar")->isEnabled());
    QCOMPARE(listas(panel).at(1)->currentText(), QStringLiteral("Solo el color"));
    QCOMPARE(listas(panel).at(1)->itemText(listas(panel).at(1)->count() - 1),
             QStringLiteral("📥  Traer una imagen…"));
    // Two rings, one in each group of samples: the background colour and the floor colour of a new
    // Obra are both among the samples offered.
    QCOMPARE(anillados(panel), QStringList({"#cdebf7", "#6d4c41"}));
}

// The kind of game carries floor and gravity with it: seen from above turns both off, and seen
// from the side turns both on again. The check boxes and the floor colour section have to follow.
void ComoEsPrueba::tipoDeJuego() {
    Obra obra;
    ComoEs panel(&obra);
    QSignalSpy cambios(&panel, &ComoEs::cambio);
    QTest::mouseClick(conTexto<QRadioButton>(panel, "Desde arriba (laberintos)"), Qt::LeftButton);
    QCOMPARE(obra.tipo, TipoDeJuego::DesdeArriba);
    QVERIFY(!obra.piso);
    QVERIFY(!obra.gravedad);
    // Three fields of the Obra change with this click, but a single signal is sent, so whoever
    // listens sees them already in agreement.
    QCOMPARE(cambios.size(), 1);
    QCOMPARE(cambios.at(0).at(0).toBool(), true);
    // The content is replaced after the click has returned, so the check is repeated while events
    // are processed. The check box in the next line is then looked up in the new content.
    QTRY_VERIFY(!titulos(panel).contains("Color del piso"));
    QVERIFY(!conTexto<QCheckBox>(panel, "Con piso")->isChecked());

    QTest::mouseClick(conTexto<QRadioButton>(panel, "De costado (saltar, como Mario)"), Qt::LeftButton);
    QVERIFY(obra.piso && obra.gravedad);
    QTRY_VERIFY(titulos(panel).contains("Color del piso"));
    QVERIFY(conTexto<QCheckBox>(panel, "Con gravedad (las cosas caen)")->isChecked());
}

// Both boxes change the Obra, but only the floor changes which sections there are. The signal
// carries false for gravity and true for the floor, and takeFirst() empties the spy so that each
// click is checked against its own signal.
void ComoEsPrueba::pisoYGravedad() {
    Obra obra;
    ComoEs panel(&obra);
    QSignalSpy cambios(&panel, &ComoEs::cambio);
    QWidget* antes = panel.widget();
    conTexto<QCheckBox>(panel, "Con gravedad (las cosas caen)")->click();
    QVERIFY(!obra.gravedad);
    QCOMPARE(cambios.takeFirst().at(0).toBool(), false);
    // Gives a postponed replacement the chance to happen. Without this turn of the event loop, the
    // comparison that follows would pass even if gravity rebuilt the content a moment later.
    QCoreApplication::processEvents();
    QCOMPARE(panel.widget(), antes);

    conTexto<QCheckBox>(panel, "Con piso")->click();
    QVERIFY(!obra.piso);
    QCOMPARE(cambios.takeFirst().at(0).toBool(), true);
    QTRY_VERIFY(!titulos(panel).contains("Color del piso"));
}

void ComoEsPrueba::nombreDelJuego() {
    Obra obra;
    ComoEs panel(&obra);
    // El nombre avisa solo su cambio: no pide rearmar la ventana en cada tecla.
    QSignalSpy cambios(&panel, &ComoEs::cambio);
    // Kept apart from cambio so that each can be counted: typing a name must raise this one and
    // leave the other at zero.
    QSignalSpy nombres(&panel, &ComoEs::cambioNombre);
    auto* nombre = panel.widget()->findChild<QLineEdit*>();
    QCOMPARE(nombre->maxLength(), 40);
    // With everything selected, the first key replaces the old name. The field then holds only
    // blanks, which are not taken as a name: the Obra keeps "Mi juego" and nothing is announced.
    nombre->selectAll();
    QTest::keyClicks(nombre, "   ");
    QCOMPARE(obra.nombre, QStringLiteral("Mi juego"));
    QCOMPARE(nombres.size(), 0);
    QTest::keyClicks(nombre, "Selva ");
    QCOMPARE(obra.nombre, QStringLiteral("Selva"));
    // The field now reads three blanks, "Selva" and one more blank. Each of the six keys leaves a
    // name that is not blank, so each sends a signal, even the last, which adds only a blank that
    // is trimmed from the stored name.
    QCOMPARE(nombres.size(), 6);
    QCOMPARE(cambios.size(), 0);
    // The same field must still be there. Replacing it while someone types would take away the
    // focus and the cursor position.
    QCOMPARE(panel.widget()->findChild<QLineEdit*>(), nombre);
}

void ComoEsPrueba::escenas() {
    Obra obra;
    ComoEs panel(&obra);
    QSignalSpy cambios(&panel, &ComoEs::cambio);
    // A new scene is named by its number, becomes the chosen one and starts with the default
    // background colour. The scene list and the titles that quote its name must then follow the
    // choice.
    conTexto<QPushButton>(panel, "＋ Nueva")->click();
    QCOMPARE(obra.escenas.size(), 2);
    QCOMPARE(obra.escenas.at(1).nombre, QStringLiteral("Escena 2"));
    QCOMPARE(obra.idEscenaElegida, obra.escenas.at(1).id);
    QCOMPARE(obra.escenas.at(1).color, QColor(0xCDEBF7));
    QCOMPARE(cambios.last().at(0).toBool(), true);
    QTRY_VERIFY(conTexto<QPushButton>(panel, "Sacar")->isEnabled());
    QCOMPARE(listas(panel).at(0)->currentText(), QStringLiteral("Escena 2"));
    QVERIFY(titulos(panel).contains("Color del fondo de «Escena 2»"));

    // Elegir la que ya estaba elegida también cuenta como cambio.
    cambios.clear();
    elegirEn(listas(panel).at(0), obra.escenas.at(1).id);
    QCOMPARE(cambios.size(), 1);
    elegirEn(listas(panel).at(0), obra.escenas.at(0).id);
    QCOMPARE(obra.idEscenaElegida, obra.escenas.at(0).id);
    QCOMPARE(cambios.last().at(0).toBool(), false);
    QTRY_VERIFY(titulos(panel).contains("Color del fondo de «Escena 1»"));
}

void ComoEsPrueba::renombrarEscena_data() {
    // A name is trimmed and cut to 30 letters: forty letters "a" leave thirty. A blank answer and
    // a cancelled dialog both keep the old name, which the last two rows expect.
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<bool>("acepta");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("nombre") << "  Cueva  " << true << "Cueva";
    QTest::newRow("cuarenta letras") << QString(40, u'a') << true << QString(30, u'a');
    QTest::newRow("blancos") << "   " << true << "Escena 1";
    QTest::newRow("cancelar") << "Cueva" << false << "Escena 1";
}

void ComoEsPrueba::renombrarEscena() {
    QFETCH(QString, respuesta);
    QFETCH(bool, acepta);
    QFETCH(QString, nombre);
    Obra obra;
    ComoEs panel(&obra);
    QSignalSpy cambios(&panel, &ComoEs::cambio);
    // Records that the dialog really appeared. A failed check inside the callback leaves only the
    // callback, and the rows that expect no change would look the same if nothing had opened.
    bool visto = false;
    responderLuego([&](QWidget* w) {
        auto* dialogo = qobject_cast<QInputDialog*>(w);
        QVERIFY(dialogo);
        visto = true;
        QCOMPARE(dialogo->windowTitle(), QStringLiteral("Renombrar la escena"));
        QCOMPARE(dialogo->labelText(), QStringLiteral("¿Cómo se llama esta escena?"));
        // The dialog starts with the present name, so a person can correct it rather than type it
        // again.
        QCOMPARE(dialogo->textValue(), QStringLiteral("Escena 1"));
        dialogo->setTextValue(respuesta);
        acepta ? dialogo->accept() : dialogo->reject();
    });
    conTexto<QPushButton>(panel, "Renombrar")->click();
    QVERIFY(visto);
    QCOMPARE(obra.escenas.at(0).nombre, nombre);
    // One signal for a new name and none when it stays the same: "Cueva" gives 1, and the blank
    // and cancelled rows give 0.
    QCOMPARE(cambios.size(), nombre == u"Escena 1" ? 0 : 1);
}

void ComoEsPrueba::sacarEscena() {
    Obra obra;
    // The Obra already has one scene, so these two calls bring it to three. The id of the last is
    // chosen, which is why the question names "Escena 3".
    obra.agregarEscena();
    obra.idEscenaElegida = obra.agregarEscena();
    ComoEs panel(&obra);
    QSignalSpy cambios(&panel, &ComoEs::cambio);
    // Prepares the answer for the next question only, so it is called again before each click. It
    // also checks the wording every time, before pressing the button asked for.
    auto responder = [&](QMessageBox::StandardButton boton) {
        responderLuego([boton](QWidget* w) {
            auto* caja = qobject_cast<QMessageBox*>(w);
            QVERIFY(caja);
            QCOMPARE(caja->windowTitle(), QStringLiteral("Sacar la escena"));
            QCOMPARE(caja->text(), QStringLiteral("¿Sacamos la escena «Escena 3»?"));
            caja->button(boton)->click();
        });
    };
    // Saying no must leave the three scenes alone and send nothing. It goes first so that the same
    // scene is still there for the second answer.
    responder(QMessageBox::No);
    conTexto<QPushButton>(panel, "Sacar")->click();
    QCOMPARE(obra.escenas.size(), 3);
    QCOMPARE(cambios.size(), 0);

    responder(QMessageBox::Yes);
    conTexto<QPushButton>(panel, "Sacar")->click();
    QCOMPARE(obra.escenas.size(), 2);
    // The scene taken out was the chosen one, so the choice has to pass to one that still exists:
    // the first.
    QCOMPARE(obra.escenaElegida().id, obra.escenas.at(0).id);
    QCOMPARE(cambios.last().at(0).toBool(), true);
    QTRY_COMPARE(listas(panel).at(0)->count(), 2);

    // This scene is taken out of the Obra directly, without the panel's button, so mostrar({})
    // follows to read it again. With one scene left, the button must be disabled.
    obra.sacarEscena(obra.escenas.at(1).id);
    panel.mostrar({});
    QVERIFY(!conTexto<QPushButton>(panel, "Sacar")->isEnabled());
}

void ComoEsPrueba::imagenYColorDelFondo() {
    Obra obra = obraConImagenes();
    obra.escenas[0].imagen = "perro";
    obra.colorPiso = QColor(0x123456);  // de una obra vieja: no es una muestra
    ComoEs panel(&obra);
    QSignalSpy cambios(&panel, &ComoEs::cambio);
    QSignalSpy pedidos(&panel, &ComoEs::pedirImagen);
    QComboBox* fondo = listas(panel).at(1);
    // First the entry for colour only, then the images in the order of the resources, and last the
    // one that asks for another. The sound is not offered.
    QCOMPARE(datos(fondo), QStringList({"", "gato", "perro", "sol", kTraer}));
    QCOMPARE(fondo->itemText(1), QStringLiteral("🖼  gato"));
    QCOMPARE(fondo->currentText(), QStringLiteral("🖼  perro"));
    // Only the background has a ring. The floor colour set above matches no sample, and the panel
    // marks none rather than the nearest.
    QCOMPARE(anillados(panel), QStringList({"#cdebf7"}));

    // This entry is an action, not an image. It sends a request saying what the image is for, and
    // the scene must keep "perro" meanwhile.
    elegirEn(fondo, kTraer);
    QCOMPARE(pedidos.size(), 0);  // diferido: la lista todavía está abierta
    QTRY_COMPARE(pedidos.size(), 1);
    QCOMPARE(pedidos.at(0).at(0).toString(), QStringLiteral("fondo"));
    QCOMPARE(obra.escenas.at(0).imagen, QStringLiteral("perro"));

    elegirEn(fondo, QString());
    QCOMPARE(obra.escenas.at(0).imagen, QString());
    QCOMPARE(cambios.last().at(0).toBool(), false);

    // El color del fondo: la muestra 3, en la fila 0, columna 3.
    QList<QPushButton*> muestras;
    for (auto* b : panel.widget()->findChildren<QPushButton*>())
        if (b->toolTip() == u"#1c7ed6") muestras << b;
    // The same colour is offered for the background and for the floor, so two buttons share the
    // tool tip. The first belongs to the background, and the scene's colour checked below proves
    // it.
    QCOMPARE(muestras.size(), 2);
    QCOMPARE(muestras.at(0)->size(), QSize(28, 28));
    muestras.at(0)->click();
    QCOMPARE(obra.escenas.at(0).color, QColor(0x1C7ED6));
    QTRY_COMPARE(anillados(panel), QStringList({"#1c7ed6"}));
}

// An id that is not in the Obra is remembered by mostrado(), but the content falls back to the
// stage. The known piece is shown first so that the fallback has something to replace.
void ComoEsPrueba::piezaDesconocidaMuestraElEscenario() {
    Obra obra = Obra::nueva();
    ComoEs panel(&obra);
    panel.mostrar(obra.piezas.at(0).id);
    QCOMPARE(titulos(panel).at(0), QStringLiteral("Nombre"));
    panel.mostrar("pieza_99");
    QCOMPARE(panel.mostrado(), QStringLiteral("pieza_99"));
    QCOMPARE(titulos(panel).at(0), QStringLiteral("Nombre del juego"));
}

void ComoEsPrueba::seccionesPorTipo_data() {
    // The last column says whether the piece offers the box for colliding. "dragon" is no known
    // model: it gets the common sections without that box. Only the character has a speed, and the
    // score sign has text and letter size in place of image and size.
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QStringList>("secciones");
    QTest::addColumn<bool>("choca");
    const QString ordenTitulo = QStringLiteral("Adelante o atrás");
    QTest::newRow("personaje") << "personaje"
                               << QStringList{"Nombre", "Color", "Imagen", "Tamaño", "Velocidad", ordenTitulo}
                               << true;
    QTest::newRow("marcador") << "marcador"
                              << QStringList{"Nombre", "Qué dice", "Tamaño de la letra", "Color", ordenTitulo}
                              << false;
    QTest::newRow("plataforma") << "plataforma" << QStringList{"Nombre", "Color", "Imagen", "Tamaño", ordenTitulo}
                                << true;
    QTest::newRow("moneda") << "moneda" << QStringList{"Nombre", "Color", "Imagen", "Tamaño", ordenTitulo}
                            << false;
    QTest::newRow("desconocido") << "dragon" << QStringList{"Nombre", "Color", "Imagen", "Tamaño", ordenTitulo}
                                 << false;
}

void ComoEsPrueba::seccionesPorTipo() {
    QFETCH(QString, modelo);
    QFETCH(QStringList, secciones);
    QFETCH(bool, choca);
    Obra obra;
    // Only the id is kept. agregar() returns a reference into the list of pieces, and an id stays
    // good however the list changes.
    const QString id = obra.agregar(modelo, {100, 100}).id;
    ComoEs panel(&obra);
    panel.mostrar(id);
    QCOMPARE(titulos(panel), secciones);
    QCOMPARE(conTexto<QCheckBox>(panel, "Choca (no se puede atravesar)") != nullptr, choca);
    if (choca) QVERIFY(conTexto<QCheckBox>(panel, "Choca (no se puede atravesar)")->isChecked());
    QVERIFY(conTexto<QPushButton>(panel, "Sacar del escenario"));
    if (secciones.contains("Imagen")) {
        QCOMPARE(listas(panel).at(0)->currentText(), QStringLiteral("Figura de color"));
        QVERIFY(conTexto<QLabel>(panel, "100 %"));
    }
    const QList<QSlider*> barras = panel.widget()->findChildren<QSlider*>();
    if (modelo == u"personaje") {
        // Two sliders in the order of their sections: size at 0 and speed at 1. The speed starts
        // at 250 and goes up to 600.
        QCOMPARE(barras.size(), 2);
        QCOMPARE(barras.at(1)->value(), 250);
        QCOMPARE(barras.at(1)->maximum(), 600);
    }
    if (modelo == u"marcador") {
        QCOMPARE(barras.at(0)->value(), 26);
        QVERIFY(conTexto<QLabel>(panel, "26"));
    }
}

// The height of a sign grows to fit its letters but does not shrink again. At 60 the height goes
// from 40 to 90, and at 12 it stays at 90; the width is 200 throughout.
void ComoEsPrueba::tamanoDeLaLetra() {
    Obra obra;
    Pieza& cartel = obra.agregar("marcador", {100, 100});
    const QString id = cartel.id;
    cartel.tamano = QSizeF(200, 40);
    ComoEs panel(&obra);
    panel.mostrar(id);
    QSignalSpy cambios(&panel, &ComoEs::cambio);
    auto* letra = panel.widget()->findChild<QSlider*>();
    letra->setValue(60);
    QCOMPARE(obra.pieza(id)->letra, 60);
    QCOMPARE(obra.pieza(id)->tamano, QSizeF(200, 90));
    QVERIFY(conTexto<QLabel>(panel, "60"));
    letra->setValue(12);
    QCOMPARE(obra.pieza(id)->tamano, QSizeF(200, 90));
    QCOMPARE(cambios.size(), 2);
    QCOMPARE(cambios.last().at(0).toBool(), false);

    // The first field is the piece's name and the second what the sign says. Unlike a name, this
    // text keeps its outer blanks, so " Hola " is stored exactly as typed.
    auto* dice = panel.widget()->findChildren<QLineEdit*>().at(1);
    QCOMPARE(dice->maxLength(), 60);
    dice->selectAll();
    QTest::keyClicks(dice, " Hola ");
    QCOMPARE(obra.pieza(id)->texto, QStringLiteral(" Hola "));
}

// The slider is a percentage of the model's own size, not of the piece's present one. For a
// platform, 100 % is 180 by 20, so 200 % gives 360 by 40 whatever the piece measured before.
void ComoEsPrueba::tamano() {
    Obra obra;
    Pieza& tabla = obra.agregar("plataforma", {100, 100});
    const QString id = tabla.id;
    tabla.tamano = QSizeF(77, 13);
    // Las referencias de agregar no sobreviven a la pieza siguiente: se guardan los ids.
    const QString ancha = obra.agregar("plataforma", {200, 100}).id;
    obra.pieza(ancha)->tamano = QSizeF(900, 20);
    const QString rara = obra.agregar("dragon", {300, 100}).id;
    obra.pieza(rara)->tamano = QSizeF(50, 30);
    ComoEs panel(&obra);
    panel.mostrar(id);
    auto* barra = panel.widget()->findChild<QSlider*>();
    // The width gives 77 / 180, about 42 %, below the slider's minimum. The odd 77 by 13 shape
    // also disappears on the first move, since both sides are then worked out from the model.
    QCOMPARE(barra->value(), 50);  // 42 % llevado al rango
    barra->setValue(200);
    QCOMPARE(obra.pieza(id)->tamano, QSizeF(360, 40));
    QVERIFY(conTexto<QLabel>(panel, "200 %"));

    // Lo que hizo el deslizador se vuelve a leer igual.
    barra->setValue(110);
    // 110 % makes the piece 198 by 22, and showing it again works the percentage out from those
    // sizes. Were a division just below 110 cut off, the slider would come back at 109.
    panel.mostrar(id);
    QCOMPARE(panel.widget()->findChild<QSlider*>()->value(), 110);

    panel.mostrar(ancha);
    barra = panel.widget()->findChild<QSlider*>();
    // 900 / 180 is 500 %, held at the maximum of 300. The next step uses 299 because setting a
    // slider to the value it already has sends no signal.
    QCOMPARE(barra->value(), 300);
    barra->setValue(299);
    QCOMPARE(obra.pieza(ancha)->tamano, QSizeF(2.99 * 180, 2.99 * 20));

    // Un modelo que no está en la tabla toma su propio tamaño como medida.
    panel.mostrar(rara);
    barra = panel.widget()->findChild<QSlider*>();
    // With no model size to compare against, its 50 by 30 counts as 100 %, and 150 % then gives 75
    // by 45.
    QCOMPARE(barra->value(), 100);
    barra->setValue(150);
    QCOMPARE(obra.pieza(rara)->tamano, QSizeF(75, 45));
}

void ComoEsPrueba::disfraces() {
    Obra obra = obraConImagenes();
    const QString id = obra.agregar("personaje", {100, 100}).id;
    ComoEs panel(&obra);
    panel.mostrar(id);
    QSignalSpy pedidos(&panel, &ComoEs::pedirImagen);
    // More costumes can be added only after a first image is chosen; a plain coloured figure has
    // nothing to alternate with.
    QVERIFY(!titulos(panel).contains("Más disfraces"));

    elegirEn(listas(panel).at(0), "gato");
    QCOMPARE(obra.pieza(id)->imagen, QStringLiteral("gato"));
    QTRY_VERIFY(titulos(panel).contains("Más disfraces"));
    QComboBox* sumar = listas(panel).at(1);
    QCOMPARE(sumar->currentText(), QStringLiteral("＋  Sumar un disfraz…"));
    // The image already in use is left out of this list, and each costume added leaves it too, so
    // none can be chosen twice. When all are used, only the prompt and the request for a new image
    // remain.
    QCOMPARE(datos(sumar), QStringList({"", "perro", "sol", kTraer}));

    elegirEn(sumar, "sol");
    QCOMPARE(obra.pieza(id)->masDisfraces, QStringList{"sol"});
    QTRY_COMPARE(datos(listas(panel).at(1)), QStringList({"", "perro", kTraer}));
    elegirEn(listas(panel).at(1), "perro");
    QTRY_COMPARE(datos(listas(panel).at(1)), QStringList({"", kTraer}));
    QVERIFY(conTexto<QLabel>(panel, "🖼  sol"));

    elegirEn(listas(panel).at(1), kTraer);
    QTRY_COMPARE(pedidos.size(), 1);
    // The request carries the id of the piece, so that the image that arrives later can be added
    // to the right one.
    QCOMPARE(pedidos.at(0).at(0).toString(), "disfraz:" + id);

    // Each added costume has its own button, in the order they were added. The first one therefore
    // removes "sol" and leaves "perro".
    QPushButton* quitar = conTexto<QPushButton>(panel, "✕");
    QCOMPARE(quitar->width(), 30);
    quitar->click();
    QCOMPARE(obra.pieza(id)->masDisfraces, QStringList{"perro"});
    QTRY_VERIFY(!conTexto<QLabel>(panel, "🖼  sol"));

    elegirEn(listas(panel).at(0), QString());
    QTRY_VERIFY(!titulos(panel).contains("Más disfraces"));
    // Going back to a plain figure hides the section but keeps the costumes stored, so they are
    // not lost if an image is chosen again.
    QCOMPARE(obra.pieza(id)->masDisfraces, QStringList{"perro"});
}

void ComoEsPrueba::orden() {
    Obra obra;
    // The list order is coin, character, coin. Pieces move only among those of their own model,
    // which the mixed order makes visible.
    const QString moneda1 = obra.agregar("moneda", {0, 0}).id;
    const QString gato = obra.agregar("personaje", {0, 0}).id;
    const QString moneda2 = obra.agregar("moneda", {0, 0}).id;
    ComoEs panel(&obra);
    QSignalSpy cambios(&panel, &ComoEs::cambio);
    // Looked up on each use, because the content is replaced after a move and an older pointer
    // would no longer be good.
    auto atras = [&] { return conTexto<QPushButton>(panel, "⬆  Más atrás"); };
    auto adelante = [&] { return conTexto<QPushButton>(panel, "⬇  Más adelante"); };

    panel.mostrar(gato);
    // The character has a coin on either side in the list but no other character, so it has
    // nowhere to go.
    QVERIFY(!atras()->isEnabled());
    QVERIFY(!adelante()->isEnabled());

    panel.mostrar(moneda1);
    QVERIFY(!atras()->isEnabled());
    QVERIFY(adelante()->isEnabled());
    adelante()->click();
    // The two coins change places, 0 with 2, and the character stays at 1. The first coin is now
    // the last of its kind, so only moving back remains possible.
    QCOMPARE(obra.piezas.at(2).id, moneda1);
    QCOMPARE(obra.piezas.at(0).id, moneda2);
    QCOMPARE(cambios.last().at(0).toBool(), true);
    QTRY_VERIFY(atras()->isEnabled());
    QVERIFY(!adelante()->isEnabled());
}

void ComoEsPrueba::piezaQueYaNoEsta() {
    Obra obra = obraConImagenes();
    Pieza& gato = obra.agregar("personaje", {0, 0});
    gato.imagen = "gato";
    const QString id = gato.id;
    ComoEs panel(&obra);
    panel.mostrar(id);
    QSignalSpy cambios(&panel, &ComoEs::cambio);
    QSignalSpy borrados(&panel, &ComoEs::borrar);
    QSignalSpy pedidos(&panel, &ComoEs::pedirImagen);

    auto* nombre = panel.widget()->findChild<QLineEdit*>();
    QCOMPARE(nombre->maxLength(), 24);
    nombre->selectAll();
    QTest::keyClicks(nombre, "  ");
    QCOMPARE(obra.pieza(id)->nombre, QStringLiteral("Personaje"));
    QCOMPARE(cambios.size(), 0);

    // The piece goes away without the panel being told, as can happen before it is refreshed. The
    // controls still on screen refer to an id that is gone: using them must change nothing and
    // send no cambio. The reference gato is not used after this.
    obra.quitar(id);
    QTest::keyClicks(nombre, "Tom");
    auto* barra = panel.widget()->findChild<QSlider*>();
    barra->setValue(200);
    QVERIFY(conTexto<QLabel>(panel, "200 %"));
    conTexto<QCheckBox>(panel, "Choca (no se puede atravesar)")->click();
    elegirEn(listas(panel).at(1), "perro");
    QCOMPARE(cambios.size(), 0);

    // Requests are different: they only pass the id on, so asking for an image and asking to
    // remove the piece still send their signals, and the receiver decides what to do.
    elegirEn(listas(panel).at(1), kTraer);
    QTRY_COMPARE(pedidos.size(), 1);
    conTexto<QPushButton>(panel, "Sacar del escenario")->click();
    QCOMPARE(borrados.size(), 1);
    QCOMPARE(borrados.at(0).at(0).toString(), id);
}

// Un chico ve un cuadrito donde falta una letra: ni el escenario ni una pieza con disfraces lo tienen.
void ComoEsPrueba::sinCuadritos() {
    Obra obra = obraConImagenes();
    Pieza& gato = obra.agregar("personaje", {100, 100});
    gato.imagen = QStringLiteral("gato");
    gato.masDisfraces << QStringLiteral("sol");
    const QString id = gato.id;
    ComoEs panel(&obra);
    panel.resize(320, 900);
    // The empty id shows the stage, and the other a piece with costumes, which brings in the extra
    // list and the remove buttons.
    for (const QString& mostrado : {QString(), id}) {
        panel.mostrar(mostrado);
        const QList<QPair<QString, QFont>> textos = textosVisibles(panel);
        // Keeps the loop from passing with nothing to look at, should the content come out empty.
        QVERIFY(textos.size() > 5);
        for (const auto& [texto, letra] : textos)
            QVERIFY2(cuadritos(texto, letra) == 0, qPrintable(QStringLiteral("«%1» sale con cuadritos").arg(texto)));
        panel.grab().save(QStringLiteral("como_es_%1.png").arg(mostrado.isEmpty() ? QStringLiteral("escenario") : QStringLiteral("pieza")));
    }
}

// Bajar y subir por el panel con la rueda, con el puntero quieto: los deslizadores y las listas
// que pasan por debajo no cambian, y el panel se desplaza.
void ComoEsPrueba::laRuedaDesplazaElPanel_data() {
    QTest::addColumn<QString>("modelo");
    QTest::newRow("personaje") << QStringLiteral("personaje");
    QTest::newRow("cartel de puntos") << QStringLiteral("marcador");
    QTest::newRow("escenario") << QString();
}

void ComoEsPrueba::laRuedaDesplazaElPanel() {
    QFETCH(QString, modelo);
    Obra obra = obraConImagenes();
    // A second scene gives the scene list somewhere to go: with a single entry, a wheel turn could
    // not change it and the test would prove nothing.
    obra.agregarEscena();
    const QString id = modelo.isEmpty() ? QString() : obra.agregar(modelo, {100, 100}).id;
    ComoEs panel(&obra);
    // Small on purpose: the content must be taller than the window, or there would be nothing to
    // scroll.
    panel.resize(300, 260);
    panel.mostrar(id);
    panel.show();
    // Positions and the scroll range are settled only once the window has been shown, and
    // childAt() and the maximum below depend on both.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy cambios(&panel, &ComoEs::cambio);
    QSignalSpy pedidos(&panel, &ComoEs::pedirImagen);
    const QStringList antes = valores(panel);
    QVERIFY(!antes.isEmpty());
    QScrollBar* barra = panel.verticalScrollBar();
    QVERIFY(barra->maximum() > 0);

    int masAbajo = 0;
    QStringList bajoElPuntero;
    // Giros de un renglón en varios puntos: ningún control pasa por debajo sin que le toque la rueda.
    for (const int giro : {-40, 40}) {
        for (int i = 0; i < 40; ++i) {
            for (const int y : {60, 130, 200}) {
                for (const int x : {40, 150, 260}) {
                    const QPoint donde(x, y);
                    // Notes which controls passed below the pointer. Without it, the test could
                    // succeed simply because the pointer never met a slider or a list.
                    if (QWidget* w = panel.childAt(donde)) bajoElPuntero << QString::fromLatin1(w->metaObject()->className());
                    rueda(&panel, donde, giro);
                }
            }
            masAbajo = qMax(masAbajo, barra->value());
        }
        // Después de cada sentido: si un control tomó la rueda, bajar y subir no se compensan.
        QApplication::processEvents();
        QCOMPARE(valores(panel), antes);
        QCOMPARE(cambios.size(), 0);
        QCOMPARE(pedidos.size(), 0);
    }
    // The panel reached the very bottom on the way down and the very top on the way back, so no
    // control stopped the turns along the way.
    QCOMPARE(masAbajo, barra->maximum());
    QCOMPARE(barra->value(), 0);
    if (modelo.isEmpty())
        QVERIFY2(bajoElPuntero.contains("QComboBox"), qPrintable(bajoElPuntero.join(' ')));
    else
        QVERIFY2(bajoElPuntero.contains("QSlider"), qPrintable(bajoElPuntero.join(' ')));
}

// El deslizador que el chico tocó sí se mueve con la rueda, y «Velocidad» muestra su número.
void ComoEsPrueba::laRuedaEnUnDeslizadorElegido() {
    Obra obra;
    const QString id = obra.agregar("personaje", {100, 100}).id;
    ComoEs panel(&obra);
    panel.resize(300, 900);
    panel.mostrar(id);
    panel.show();
    // A widget can take the keyboard focus only in an active window, and the focus is what lets
    // this slider answer the wheel.
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QSlider* velocidad = panel.widget()->findChildren<QSlider*>().at(1);
    QCOMPARE(velocidad->value(), 250);
    QVERIFY(conTexto<QLabel>(panel, "250"));
    // The handle's rectangle comes from the style, which needs the slider's state described here.
    // The values must match the slider's own, or the rectangle would lie somewhere else.
    QStyleOptionSlider opcion;
    opcion.initFrom(velocidad);
    opcion.orientation = velocidad->orientation();
    opcion.minimum = velocidad->minimum();
    opcion.maximum = velocidad->maximum();
    opcion.sliderPosition = opcion.sliderValue = velocidad->value();
    const QRect mango = velocidad->style()->subControlRect(QStyle::CC_Slider, &opcion, QStyle::SC_SliderHandle, velocidad);
    // Pressing the middle of the handle gives it the focus without moving it. A press on the
    // groove would change the value, and the later drop could not be credited to the wheel.
    QTest::mouseClick(velocidad, Qt::LeftButton, {}, mango.center());
    QTRY_VERIFY(velocidad->hasFocus());
    QCOMPARE(velocidad->value(), 250);
    const QPoint donde = velocidad->mapTo(&panel, mango.center());
    rueda(&panel, donde, -120);
    // The size of the step is left open: what matters is that the value drops, and that the Obra
    // and the label show the same number as the slider.
    QVERIFY(velocidad->value() < 250);
    QCOMPARE(obra.pieza(id)->velocidad, velocidad->value());
    QVERIFY(conTexto<QLabel>(panel, QString::number(velocidad->value())));
}

MI_TOLVO_PRUEBA(ComoEsPrueba)
#include "como_es_prueba.moc"
