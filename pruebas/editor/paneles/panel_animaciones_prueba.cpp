/*
 * Drives the animation panel the way a user would, through its buttons, boxes and dialogs, and
 * checks three results: what the AnimationPlayer node stores, what the widgets show and how many
 * undo steps the document holds. A fresh window, panel and sample scene are built before each test
 * and destroyed after it. Animations are read back from the node rather than from the panel, so a
 * change that only reached the widgets would fail. When a test writes to the node directly, it
 * calls rehacer() before it looks at the widgets. Answers to modal dialogs are registered before
 * the click that opens them.
 */
#include "editor/paneles/panel_animaciones.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "editor/paneles/animacion_de_prueba.h"
#include "modelo/escena.h"
#include "modelo/valores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using tolvo::Animacion;
using tolvo::EscenaAbierta;
using tolvo::NombreClave;
using tolvo::Nodo;
using tolvo::PanelAnimaciones;

namespace {

// Compared word for word with the panel's help label in the tests where it has no player: none
// shown yet, player lost, document destroyed.
const QString kSinReproductor = QStringLiteral(
    "Elegí un EditorAnimacion (o agregá uno con «+») para armar animaciones: mover, girar, agrandar o cambiar de "
    "color cualquier nodo con el tiempo.");

// Keeps order and repeats, so comparing the result also checks where an animation was inserted.
QStringList nombres(const QList<Animacion>& lista) {
    QStringList n;
    for (const Animacion& a : lista)
        n << a.nombre;
    return n;
}

// Reads the items in display order; an empty combo gives an empty list, which is how the tests
// tell that nothing was offered.
QStringList textos(const QComboBox* combo) {
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemText(i);
    return t;
}

// Las filas del árbol del diálogo: sangría por nivel, nombre y ruta guardada.
void filasDe(const QTreeWidgetItem* item, int nivel, QStringList* filas) {
    *filas << QString(nivel * 2, QLatin1Char(' ')) + item->text(0) + QLatin1Char('=') +
                  item->data(0, Qt::UserRole).toString();
    // A parent goes in before its children, and each level adds two spaces: Mano, two levels below
    // Cuerpo, becomes "    Mano=Brazo/Mano".
    for (int i = 0; i < item->childCount(); ++i)
        filasDe(item->child(i), nivel + 1, filas);
}

// A node without the property yields an invalid QVariant and so a default NombreClave, instead of
// failing.
QString textoDeArranque(const Nodo* n) {
    return n->propiedades.value(QStringLiteral("autoplay")).value<NombreClave>().texto;
}

}  // namespace

// Qt Test runs the private slots in declaration order, with init() and cleanup() around each one,
// and around each row when a matching _data slot supplies rows. The helpers below are not slots,
// so they are not run as tests.
class PanelAnimacionesPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void antesDeMostrarYSinEscena();
    void muestraElReproductor();
    void arrancaSola_data();
    void arrancaSola();
    void sinAnimaciones();
    void nueva_data();
    void nueva();
    void duplicarDosVeces();
    void renombrarSigueAlArranque();
    void borrar_data();
    void borrar();
    void propiedadesYDeshacer();
    void duracionEscrita();
    void duracionTecleada_data();
    void duracionTecleada();
    void duracionFueraDeRango_data();
    void duracionFueraDeRango();
    void agregarPista_data();
    void agregarPista();
    void agregarPistaSinAnimacion();
    void fotogramaClave_data();
    void fotogramaClave();
    void fotogramaClaveSinPista();
    void interpolacionYQuitarPista();
    void dialogoDePista_data();
    void dialogoDePista();
    void dialogoSinTipoNoOfrece();
    void elegirOtrosNodos();
    void reproductorQueDesaparece();
    void otraEscenaYDocumentoDestruido();
    void nombreDePista();
    void escenaDelCorpus();

private:
    // Finds combos by object name, because the panel holds several of them and type alone would
    // not tell them apart.
    QComboBox* combo(const char* nombre) { return panel->findChild<QComboBox*>(QLatin1String(nombre)); }
    QComboBox* animacionesCombo() { return combo("comboAnimaciones"); }
    // Matches the whole visible label, including signs such as «…» and «◆». A changed label gives
    // nullptr, and the click() that follows in the tests would then dereference it.
    QPushButton* boton(const QString& texto) {
        for (QPushButton* b : panel->findChildren<QPushButton*>())
            if (b->text() == texto)
                return b;
        return nullptr;
    }
    // Tool buttons are told apart by their tooltip, which must match exactly.
    QToolButton* herramienta(const QString& ayuda) {
        for (QToolButton* b : panel->findChildren<QToolButton*>())
            if (b->toolTip() == ayuda)
                return b;
        return nullptr;
    }
    QLabel* ayuda() { return panel->findChild<QLabel*>(QStringLiteral("secundario")); }
    // The container that the panel hides when it has no player. Tests ask it isHidden(), which
    // reads the widget's own flag; isVisible() would be false in any case while the window has not
    // been shown.
    QWidget* contenido() { return animacionesCombo()->parentWidget(); }
    // Searches the current scene on each call, so the result follows an undo or a change of scene.
    // It needs a node at the path Animador: a renamed or nested player is not found.
    Nodo* animador() { return doc->escena->raiz->buscar(QStringLiteral("Animador")); }
    // Parses what the node holds at this moment. Changing the returned list does not touch the
    // node until it is passed to escribirAnimaciones().
    QList<Animacion> guardadas() { return tolvo::leerAnimaciones(animador()); }
    void mostrarEscena(std::unique_ptr<tolvo::Escena> escena, const QString& reproductor);

    // Qt parent of the panel and of the documents, and so their owner; the two raw pointers below
    // only borrow.
    std::unique_ptr<QWidget> ventana;
    PanelAnimaciones* panel = nullptr;
    EscenaAbierta* doc = nullptr;
};

// Leaves the panel showing the sample scene with Animador chosen: the animations are salto and
// giro, salto is selected and no track is.
void PanelAnimacionesPrueba::init() {
    ventana = std::make_unique<QWidget>();
    panel = new PanelAnimaciones(ventana.get());
    mostrarEscena(pruebas::escenaAnimada(), QStringLiteral("Animador"));
}

// Replaces the document on show. On the first call doc is null and the delete does nothing; later
// the old document dies while the panel still shows it, which otraEscenaYDocumentoDestruido checks
// that the panel tolerates.
void PanelAnimacionesPrueba::mostrarEscena(std::unique_ptr<tolvo::Escena> escena, const QString& reproductor) {
    delete doc;
    doc = new EscenaAbierta(QStringLiteral("res://prueba.tscn"), std::move(escena), ventana.get());
    // The player is chosen before mostrar() so that the panel picks it up at once. A newly shown
    // scene with nothing chosen leaves the panel without a player.
    doc->elegir(doc->escena->raiz->buscar(reproductor));
    panel->mostrar(doc, nullptr);
}

void PanelAnimacionesPrueba::cleanup() {
    // Destroys the panel and the document along with the window. Both pointers must be cleared
    // afterwards, because the next init() goes through mostrarEscena(), which deletes doc: a stale
    // value would be deleted twice.
    ventana.reset();
    doc = nullptr;
    panel = nullptr;
}

// Uses its own panel, since the one from init() already shows a scene. Before mostrar() the help
// label is blank; a null scene then brings the help text, hides the content and leaves no player
// and no animation (-1).
void PanelAnimacionesPrueba::antesDeMostrarYSinEscena() {
    PanelAnimaciones nuevo;
    auto* etiqueta = nuevo.findChild<QLabel*>(QStringLiteral("secundario"));
    QCOMPARE(etiqueta->text(), QString());
    QCOMPARE(nuevo.findChild<QComboBox*>(QStringLiteral("comboAnimaciones"))->count(), 0);
    nuevo.mostrar(nullptr, nullptr);
    QCOMPARE(etiqueta->text(), kSinReproductor);
    QVERIFY(nuevo.findChild<QComboBox*>(QStringLiteral("comboAnimaciones"))->parentWidget()->isHidden());
    QCOMPARE(nuevo.reproductor(), nullptr);
    QCOMPARE(nuevo.elegida(), -1);
}

// Checks a first look at the scene: salto lasts 1 second and plays once, giro lasts 2 and repeats.
// Interpolation stays disabled because it belongs to a track and none is chosen yet.
void PanelAnimacionesPrueba::muestraElReproductor() {
    QCOMPARE(panel->reproductor(), animador());
    QCOMPARE(ayuda()->text(), QStringLiteral("Animaciones de «Animador». Elegí una pista, mové el cursor de tiempo, "
                                             "cambiá el nodo y tocá «◆ Fotograma clave»."));
    QVERIFY(!contenido()->isHidden());
    QCOMPARE(textos(animacionesCombo()), (QStringList{QStringLiteral("salto"), QStringLiteral("giro")}));
    QCOMPARE(animacionesCombo()->currentIndex(), 0);
    QCOMPARE(panel->elegida(), 0);
    QCOMPARE(panel->findChild<QDoubleSpinBox*>()->value(), 1.0);
    QCOMPARE(combo("comboBucle")->currentText(), QStringLiteral("Una vez"));
    QVERIFY(!combo("comboInterpolacion")->isEnabled());
    QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("etiquetaTiempo"))->text(), QStringLiteral("0,00 s"));

    // Setting the index in code emits the same change signal as a choice by the user, so the panel
    // refills the other widgets.
    animacionesCombo()->setCurrentIndex(1);
    QCOMPARE(panel->findChild<QDoubleSpinBox*>()->value(), 2.0);
    QCOMPARE(combo("comboBucle")->currentText(), QStringLiteral("Se repite"));
    // Refilling the duration and loop widgets for giro changes their values, but that must not be
    // taken for an edit: looking around leaves nothing to undo.
    QCOMPARE(doc->paraDeshacer.size(), 0);
}

// Each row gives the stored autoplay value and whether the box should be ticked with salto
// selected and then with giro.
void PanelAnimacionesPrueba::arrancaSola_data() {
    QTest::addColumn<QVariant>("arranque");
    QTest::addColumn<bool>("salto");
    QTest::addColumn<bool>("giro");
    QTest::newRow("StringName") << QVariant::fromValue(NombreClave{QStringLiteral("giro")}) << false << true;
    // Así lo traen escenas de Godot guardadas con versiones anteriores.
    QTest::newRow("texto común") << QVariant(QStringLiteral("salto")) << true << false;
    // An invalid QVariant tells the test to leave the property out altogether.
    QTest::newRow("sin arranque") << QVariant() << false << false;
    // A name that matches no animation leaves the box clear for both of them.
    QTest::newRow("una que no está") << QVariant::fromValue(NombreClave{QStringLiteral("vuelo")}) << false << false;
}

void PanelAnimacionesPrueba::arrancaSola() {
    QFETCH(QVariant, arranque);
    QFETCH(bool, salto);
    QFETCH(bool, giro);
    if (arranque.isValid())
        animador()->propiedades.insert(QStringLiteral("autoplay"), arranque);
    // The property was put in behind the panel's back, so it has to reread the node before the box
    // can be right.
    panel->rehacer();
    auto* caja = panel->findChild<QCheckBox*>();
    QCOMPARE(caja->isChecked(), salto);
    animacionesCombo()->setCurrentIndex(1);
    QCOMPARE(caja->isChecked(), giro);
    // Ticking the box to mirror the stored value must not write autoplay again.
    QCOMPARE(doc->paraDeshacer.size(), 0);
}

// With a player but no animations, the controls that edit or play one are disabled, while «Agregar
// pista…» still works and explains what is missing.
void PanelAnimacionesPrueba::sinAnimaciones() {
    tolvo::escribirAnimaciones(animador(), {});
    panel->rehacer();
    QCOMPARE(animacionesCombo()->currentIndex(), -1);
    QCOMPARE(panel->elegida(), -1);
    QVERIFY(!panel->findChild<QDoubleSpinBox*>()->isEnabled());
    QVERIFY(!combo("comboBucle")->isEnabled());
    QVERIFY(!panel->findChild<QCheckBox*>()->isEnabled());
    QVERIFY(!herramienta(QStringLiteral("Reproducir en el editor"))->isEnabled());
    QVERIFY(!combo("comboInterpolacion")->isEnabled());

    QString titulo, texto;
    // Registered before the click because the dialog is modal: click() returns only after it
    // closes. A failed QVERIFY in here leaves just the lambda, and the comparisons after the click
    // then catch the texts that were never filled in.
    pruebas::responder([&](QWidget* w) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        QVERIFY(caja);
        titulo = caja->windowTitle();
        texto = caja->text();
        caja->accept();
    });
    boton(QStringLiteral("Agregar pista…"))->click();
    QCOMPARE(titulo, QStringLiteral("Agregar pista"));
    QCOMPARE(texto, QStringLiteral("Creá primero una animación con «Nueva»."));
    QVERIFY(guardadas().isEmpty());
}

// Each row gives the typed name, whether the dialog is accepted, the names left afterwards and the
// one selected. Names are trimmed, so "  vuelo " is stored as "vuelo"; a repeated or blank name is
// refused even when accepted, and salto stays selected.
void PanelAnimacionesPrueba::nueva_data() {
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<bool>("acepta");
    QTest::addColumn<QStringList>("quedan");
    QTest::addColumn<QString>("elegida");
    const QStringList antes{QStringLiteral("salto"), QStringLiteral("giro")};
    QTest::newRow("con blancos alrededor")
        << "  vuelo " << true << QStringList{antes + QStringList{QStringLiteral("vuelo")}} << "vuelo";
    QTest::newRow("ya existe") << "giro" << true << antes << "salto";
    QTest::newRow("vacío") << "   " << true << antes << "salto";
    QTest::newRow("cancelado") << "vuelo" << false << antes << "salto";
}

void PanelAnimacionesPrueba::nueva() {
    QFETCH(QString, escrito);
    QFETCH(bool, acepta);
    QFETCH(QStringList, quedan);
    QFETCH(QString, elegida);
    QString titulo, etiqueta;
    pruebas::responder([&](QWidget* w) {
        auto* dialogo = qobject_cast<QInputDialog*>(w);
        QVERIFY(dialogo);
        titulo = dialogo->windowTitle();
        etiqueta = dialogo->labelText();
        dialogo->setTextValue(escrito);
        // Both ways out must be tried with text in the field: a cancelled dialog has to ignore a
        // perfectly valid name.
        acepta ? dialogo->accept() : dialogo->reject();
    });
    boton(QStringLiteral("Nueva"))->click();
    QCOMPARE(titulo, QStringLiteral("Nueva animación"));
    QCOMPARE(etiqueta, QStringLiteral("Nombre (por ejemplo, saltar):"));
    QCOMPARE(nombres(guardadas()), quedan);
    QCOMPARE(animacionesCombo()->currentText(), elegida);
    // The scene starts with two animations, so a list of three means that one was created. That
    // costs one undo step; a refused name costs none.
    QCOMPARE(doc->paraDeshacer.size(), quedan.size() > 2 ? 1 : 0);
    if (quedan.size() > 2) {
        // New animations go at the end. They start at 1 second, with loop mode 0 and without
        // tracks.
        const Animacion nueva = guardadas().last();
        QCOMPARE(nueva.duracion, 1.0);
        QCOMPARE(nueva.bucle, 0);
        QVERIFY(nueva.pistas.isEmpty());
    }
}

void PanelAnimacionesPrueba::duplicarDosVeces() {
    for (int vez = 0; vez < 2; ++vez) {
        // Duplicating selects the copy, so salto has to be chosen again; otherwise the second
        // round would copy salto_copia instead.
        animacionesCombo()->setCurrentIndex(0);
        boton(QStringLiteral("Duplicar"))->click();
    }
    // salto_copia is taken by the second round, so that copy gets a number: salto_copia2. Copies
    // go to the end of the list, at indices 2 and 3, and the last one made stays selected.
    const QList<Animacion> lista = guardadas();
    QCOMPARE(nombres(lista), (QStringList{QStringLiteral("salto"), QStringLiteral("giro"), QStringLiteral("salto_copia"),
                                          QStringLiteral("salto_copia2")}));
    QCOMPARE(animacionesCombo()->currentIndex(), 3);
    // A copy takes the tracks with it: path, times and values must equal those of salto.
    for (int i : {2, 3}) {
        QCOMPARE(lista[i].pistas.size(), 1);
        QCOMPARE(lista[i].pistas[0].ruta, QStringLiteral("Nave:position"));
        QCOMPARE(lista[i].pistas[0].valores, lista[0].pistas[0].valores);
        QCOMPARE(lista[i].pistas[0].tiempos, lista[0].pistas[0].tiempos);
    }
}

// Autoplay stores a name, not a position, so renaming the animation it points to has to update it
// as well, or the scene would start with an animation that no longer exists.
void PanelAnimacionesPrueba::renombrarSigueAlArranque() {
    animador()->propiedades.insert(QStringLiteral("autoplay"), QVariant::fromValue(NombreClave{QStringLiteral("salto")}));
    panel->rehacer();
    QString actual;
    pruebas::responder([&](QWidget* w) {
        auto* dialogo = qobject_cast<QInputDialog*>(w);
        QVERIFY(dialogo);
        // The dialog opens with the current name filled in; it is read before being overwritten.
        actual = dialogo->textValue();
        dialogo->setTextValue(QStringLiteral(" brinco "));
        dialogo->accept();
    });
    boton(QStringLiteral("Renombrar"))->click();
    QCOMPARE(actual, QStringLiteral("salto"));
    QCOMPARE(nombres(guardadas()), (QStringList{QStringLiteral("brinco"), QStringLiteral("giro")}));
    QCOMPARE(textoDeArranque(animador()), QStringLiteral("brinco"));
    // The box compares the stored name with the selected animation, so it stays ticked only if
    // both were changed together.
    QVERIFY(panel->findChild<QCheckBox*>()->isChecked());

    // Otra animación cambia de nombre sin tocar el arranque.
    animacionesCombo()->setCurrentIndex(1);
    pruebas::responder([](QWidget* w) {
        auto* dialogo = qobject_cast<QInputDialog*>(w);
        dialogo->setTextValue(QStringLiteral("vuelta"));
        dialogo->accept();
    });
    boton(QStringLiteral("Renombrar"))->click();
    QCOMPARE(nombres(guardadas()), (QStringList{QStringLiteral("brinco"), QStringLiteral("vuelta")}));
    QCOMPARE(textoDeArranque(animador()), QStringLiteral("brinco"));
}

void PanelAnimacionesPrueba::borrar_data() {
    QTest::addColumn<bool>("si");
    QTest::addColumn<QStringList>("quedan");
    QTest::newRow("sí") << true << QStringList{QStringLiteral("giro")};
    QTest::newRow("no") << false << QStringList{QStringLiteral("salto"), QStringLiteral("giro")};
}

// The dialog is answered by clicking its own Yes or No button, since the panel decides by which
// button was pressed.
void PanelAnimacionesPrueba::borrar() {
    QFETCH(bool, si);
    QFETCH(QStringList, quedan);
    animador()->propiedades.insert(QStringLiteral("autoplay"), QVariant::fromValue(NombreClave{QStringLiteral("salto")}));
    panel->rehacer();
    QString pregunta;
    pruebas::responder([&](QWidget* w) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        QVERIFY(caja);
        pregunta = caja->text();
        caja->button(si ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    boton(QStringLiteral("Borrar"))->click();
    QCOMPARE(pregunta, QStringLiteral("¿Borrar la animación «salto»?"));
    QCOMPARE(nombres(guardadas()), quedan);
    // El arranque queda nombrando la animación borrada.
    QCOMPARE(textoDeArranque(animador()), QStringLiteral("salto"));
    // After a yes, giro is selected while autoplay still says salto, so the box is clear. After a
    // no, salto is still selected and the box stays ticked.
    QCOMPARE(panel->findChild<QCheckBox*>()->isChecked(), !si);
}

// Edits the duration, the loop mode and autoplay one right after another, then takes it all back
// with one undo.
void PanelAnimacionesPrueba::propiedadesYDeshacer() {
    panel->findChild<QDoubleSpinBox*>()->setValue(2.5);
    // The position in the combo is also the number stored: index 2 is saved as loop mode 2.
    combo("comboBucle")->setCurrentIndex(2);
    panel->findChild<QCheckBox*>()->setChecked(true);
    QCOMPARE(guardadas()[0].duracion, 2.5);
    QCOMPARE(guardadas()[0].bucle, 2);
    QCOMPARE(textoDeArranque(animador()), QStringLiteral("salto"));
    // Una tanda rápida del mismo panel sobre el mismo nodo es un solo paso.
    QCOMPARE(doc->paraDeshacer.size(), 1);
    QVERIFY(doc->modificada);

    panel->findChild<QCheckBox*>()->setChecked(false);
    // Unticking removes the property from the node; it does not leave an empty name behind.
    QVERIFY(!animador()->propiedades.contains(QStringLiteral("autoplay")));

    // One undo brings the duration back from 2.5 to 1.0, past the ticking and unticking that came
    // after it, because those joined the same step.
    doc->deshacer();
    // The panel must end up on the node that the scene has after the undo, and its widgets must
    // show the restored values.
    QCOMPARE(panel->reproductor(), animador());
    QCOMPARE(guardadas()[0].duracion, 1.0);
    QCOMPARE(panel->findChild<QDoubleSpinBox*>()->value(), 1.0);
    QCOMPARE(combo("comboBucle")->currentText(), QStringLiteral("Una vez"));
}

void PanelAnimacionesPrueba::duracionEscrita() {
    // Cada tecla guarda y rearma el panel; lo escrito no se tiene que desarmar en el medio.
    auto* caja = panel->findChild<QDoubleSpinBox*>();
    // With the old text selected, the first key replaces it instead of being inserted next to it.
    caja->selectAll();
    // Uses the decimal sign of the box's own locale, because the box would reject the other one.
    // The value passes through 1 and 12 on its way to 12.5; if the panel rewrote the text after a
    // key, the later ones would land in the wrong place.
    QTest::keyClicks(caja, QStringLiteral("12") + caja->locale().decimalPoint() + QStringLiteral("5"));
    QCOMPARE(guardadas()[0].duracion, 12.5);
    QCOMPARE(caja->value(), 12.5);
    // The saves made while typing are merged into one undo step.
    QCOMPARE(doc->paraDeshacer.size(), 1);
}

// Como lo hace el chico: clic en la caja y teclas a lo que tenga el foco.
void PanelAnimacionesPrueba::duracionTecleada_data() {
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<double>("guardada");
    QTest::newRow("entera") << "25" << 25.0;
    QTest::newRow("con decimales") << "2" + QString(QLocale().decimalPoint()) + "5" << 2.5;
}

// Unlike duracionEscrita, this one sends the keys to whichever widget has the focus, so it fails
// if saving and refilling the panel takes the focus away from the box.
void PanelAnimacionesPrueba::duracionTecleada() {
    QFETCH(QString, teclas);
    QFETCH(double, guardada);
    ventana->resize(900, 400);
    ventana->show();
    ventana->activateWindow();
    // Focus exists only in an active window, so the real window is shown and waited for before the
    // click.
    QVERIFY(QTest::qWaitForWindowActive(ventana.get()));
    auto* caja = panel->findChild<QDoubleSpinBox*>();
    // Clicks near the left edge, in the text, away from the arrows that the usual styles draw on
    // the right and that would change the value.
    QTest::mouseClick(caja, Qt::LeftButton, {}, QPoint(10, caja->height() / 2));
    QTRY_COMPARE(QApplication::focusWidget(), caja);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), teclas);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(guardadas()[0].duracion, guardada);
    QCOMPARE(caja->value(), guardada);
    // Enter confirms the value but must leave the focus in the box, since the next key is sent to
    // the focused widget.
    QCOMPARE(QApplication::focusWidget(), caja);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // The Up key moves by half a second: 25 becomes 25.5 and 2.5 becomes 3.
    QCOMPARE(guardadas()[0].duracion, guardada + 0.5);
}

// The box covers 0.05 to 600 seconds, so 700 is shown as 600 and 0.01 as 0.05.
void PanelAnimacionesPrueba::duracionFueraDeRango_data() {
    QTest::addColumn<double>("guardada");
    QTest::addColumn<double>("muestra");
    QTest::newRow("larga") << 700.0 << 600.0;
    QTest::newRow("corta") << 0.01 << 0.05;
}

// A scene can hold a duration that the box cannot show. Clamping it for display must not write the
// clamped number back: 700 stays 700 in the node and nothing is left to undo.
void PanelAnimacionesPrueba::duracionFueraDeRango() {
    QFETCH(double, guardada);
    QFETCH(double, muestra);
    QList<Animacion> lista = guardadas();
    lista[0].duracion = guardada;
    tolvo::escribirAnimaciones(animador(), lista);
    panel->rehacer();
    QCOMPARE(panel->findChild<QDoubleSpinBox*>()->value(), muestra);
    QCOMPARE(guardadas()[0].duracion, guardada);
    QCOMPARE(doc->paraDeshacer.size(), 0);
}

// Each row gives the path, the number of tracks afterwards, the keys in the chosen track, its
// first value and the undo steps.
void PanelAnimacionesPrueba::agregarPista_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<int>("pistas");
    QTest::addColumn<int>("claves");
    QTest::addColumn<QVariant>("primera");
    QTest::addColumn<int>("pasos");
    // A path that is already animated is not added twice: its track is selected with the two keys
    // it had, and no undo step is used.
    QTest::newRow("la que ya está") << "Nave:position" << 1 << 2 << QVariant(QPointF(0, 0)) << 0;
    // Nave stores no scale, so the first key takes the default (1, 1).
    QTest::newRow("sin valor propio: la de fábrica") << "Nave:scale" << 2 << 1 << QVariant(QPointF(1, 1)) << 1;
    QTest::newRow("el nodo base") << ".:rotation" << 2 << 1 << QVariant(0.0) << 1;
    // Without a stored or default value there is nothing to put in a first key, so the track is
    // created empty. The same goes for a path whose node is missing.
    QTest::newRow("sin valor de fábrica") << "Nave:texture" << 2 << 0 << QVariant() << 1;
    QTest::newRow("un nodo que no está") << "Falta:position" << 2 << 0 << QVariant() << 1;
}

void PanelAnimacionesPrueba::agregarPista() {
    QFETCH(QString, ruta);
    QFETCH(int, pistas);
    QFETCH(int, claves);
    QFETCH(QVariant, primera);
    QFETCH(int, pasos);
    // Called directly, without the dialog, which makes it possible to pass paths to nodes that do
    // not exist.
    panel->agregarPista(ruta);
    const QList<tolvo::Pista> lista = guardadas()[0].pistas;
    QCOMPARE(lista.size(), pistas);
    // The track that was added or found becomes the chosen one, here the last: index 0 when
    // nothing was added and 1 otherwise.
    QCOMPARE(panel->pistaElegida, pistas - 1);
    const tolvo::Pista& p = lista[pistas - 1];
    QCOMPARE(p.ruta, ruta);
    QCOMPARE(p.interpolacion, 1);
    QCOMPARE(p.tiempos.size(), claves);
    // value(0) on an empty list returns an invalid QVariant instead of failing, which matches the
    // rows without keys.
    QCOMPARE(p.valores.value(0), primera);
    if (claves > 0)
        QCOMPARE(p.tiempos[0], 0.0);
    QCOMPARE(doc->paraDeshacer.size(), pasos);
    QVERIFY(combo("comboInterpolacion")->isEnabled());
}

// Calling agregarPista() with no animation creates one named "nueva" to hold the track, while the
// button shows a warning instead. The first key takes the position that Nave has now, (10, 20).
void PanelAnimacionesPrueba::agregarPistaSinAnimacion() {
    tolvo::escribirAnimaciones(animador(), {});
    panel->rehacer();
    panel->agregarPista(QStringLiteral("Nave:position"));
    const QList<Animacion> lista = guardadas();
    QCOMPARE(nombres(lista), QStringList{QStringLiteral("nueva")});
    QCOMPARE(lista[0].pistas.size(), 1);
    QCOMPARE(lista[0].pistas[0].valores, QList<QVariant>{QPointF(10, 20)});
    QCOMPARE(panel->pistaElegida, 0);
}

// Each row gives the duration and cursor before the click, then the key times and duration after
// it. The track starts with keys at 0 and 1.
void PanelAnimacionesPrueba::fotogramaClave_data() {
    QTest::addColumn<double>("largo");
    QTest::addColumn<double>("cursor");
    QTest::addColumn<QList<double>>("tiempos");
    QTest::addColumn<double>("queda");
    // The cursor is rounded to hundredths, 1.006 to 1.01. That lies past the end, so the duration
    // grows to the next tenth, 1.1.
    QTest::newRow("a la centésima, estirando") << 1.0 << 1.006 << QList<double>{0, 1, 1.01} << 1.1;
    QTest::newRow("adentro") << 1.0 << 0.5 << QList<double>{0, 0.5, 1} << 1.0;
    QTest::newRow("estira la animación") << 1.0 << 3.21 << QList<double>{0, 1, 3.21} << 3.3;
    // A time that is already an exact tenth is not pushed up to the next one: 0.7 gives 0.7, not
    // 0.8. The key at 1 stays although it lies beyond the end, and it does not stretch the
    // duration by itself.
    QTest::newRow("estira sin pasarse") << 0.5 << 0.7 << QList<double>{0, 0.7, 1} << 0.7;
    // 0.99996 rounds to 1, where there is a key already: its value is replaced and the count stays
    // at two.
    QTest::newRow("sobre una clave") << 1.0 << 0.99996 << QList<double>{0, 1} << 1.0;
}

void PanelAnimacionesPrueba::fotogramaClave() {
    QFETCH(double, largo);
    QFETCH(double, cursor);
    QFETCH(QList<double>, tiempos);
    QFETCH(double, queda);
    QList<Animacion> lista = guardadas();
    lista[0].duracion = largo;
    tolvo::escribirAnimaciones(animador(), lista);
    panel->pistaElegida = 0;
    panel->rehacer();
    // The cursor may go past the end of the animation, which is what lets a new key stretch it.
    panel->irA(cursor);
    boton(QStringLiteral("◆ Fotograma clave"))->click();
    const Animacion a = guardadas()[0];
    // The sizes are compared first, so the loop cannot index past the end of the stored times.
    QCOMPARE(a.pistas[0].tiempos.size(), tiempos.size());
    for (int i = 0; i < tiempos.size(); ++i)
        QCOMPARE(a.pistas[0].tiempos[i], tiempos[i]);
    QCOMPARE(a.duracion, queda);
    // La clave puesta lleva el valor que el nodo tiene ahora.
    const int puesta = int(tiempos.indexOf(std::round(cursor * 100) / 100));
    // The expected position comes from rounding the cursor as the panel does: 1.006 gives 101 /
    // 100, found at index 2. The value (10, 20) also shows that a key was really written in the
    // row where the count does not change.
    QCOMPARE(a.pistas[0].valores[puesta], QVariant(QPointF(10, 20)));
    // Adding the key and stretching the duration are undone together.
    QCOMPARE(doc->paraDeshacer.size(), 1);
}

// With no track chosen the button warns and changes nothing, so there is nothing to undo either.
void PanelAnimacionesPrueba::fotogramaClaveSinPista() {
    QString texto;
    pruebas::responder([&](QWidget* w) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        QVERIFY(caja);
        QCOMPARE(caja->windowTitle(), QStringLiteral("Fotograma clave"));
        texto = caja->text();
        caja->accept();
    });
    boton(QStringLiteral("◆ Fotograma clave"))->click();
    QCOMPARE(texto, QStringLiteral("Elegí primero una pista (tocá su nombre)."));
    QCOMPARE(doc->paraDeshacer.size(), 0);
}

void PanelAnimacionesPrueba::interpolacionYQuitarPista() {
    // Sets the chosen track directly, without a click on its name; rehacer() then enables the
    // widgets that depend on it.
    panel->pistaElegida = 0;
    panel->rehacer();
    QComboBox* interp = combo("comboInterpolacion");
    QVERIFY(interp->isEnabled());
    QCOMPARE(interp->currentText(), QStringLiteral("Lineal"));
    interp->setCurrentIndex(2);
    QCOMPARE(guardadas()[0].pistas[0].interpolacion, 2);
    // Saving refills the panel, so this also checks that the combo was restored from the stored
    // mode.
    QCOMPARE(interp->currentText(), QStringLiteral("Suave"));

    boton(QStringLiteral("Quitar pista"))->click();
    QVERIFY(guardadas()[0].pistas.isEmpty());
    // Removing the track clears the choice instead of moving it to another track, and
    // interpolation is disabled again.
    QCOMPARE(panel->pistaElegida, -1);
    QVERIFY(!interp->isEnabled());
    // Sin pista elegida no hay nada que quitar.
    boton(QStringLiteral("Quitar pista"))->click();
    // The second click must not fall through to the animation itself: both are still there.
    QCOMPARE(guardadas().size(), 2);
}

// Each row gives a scene in Godot's text format, the path of its player, and the rows and
// properties that the dialog should offer.
void PanelAnimacionesPrueba::dialogoDePista_data() {
    QTest::addColumn<QString>("escena");
    QTest::addColumn<QString>("reproductor");
    QTest::addColumn<QStringList>("arbol");
    QTest::addColumn<QStringList>("propiedades");
    QTest::addColumn<QString>("agregada");
    const QString anidada = QStringLiteral(
        "[gd_scene format=3]\n\n[node name=\"Principal\" type=\"Node2D\"]\n\n"
        "[node name=\"Cuerpo\" type=\"Node2D\" parent=\".\"]\n\n"
        "[node name=\"Animador\" type=\"AnimationPlayer\" parent=\"Cuerpo\"]\n\n"
        "[node name=\"Sobra\" type=\"Node2D\" parent=\"Cuerpo/Animador\"]\n\n"
        "[node name=\"Brazo\" type=\"Sprite2D\" parent=\"Cuerpo\"]\n\n"
        "[node name=\"Mano\" type=\"Label\" parent=\"Cuerpo/Brazo\"]\n");
    // Track paths are relative to the player's parent, so Cuerpo is "." and Mano is "Brazo/Mano".
    // Principal is left out because it lies above that base, and so are the player and the node
    // below it, Sobra.
    QTest::newRow("reproductor anidado")
        << anidada << "Cuerpo/Animador" << QStringList{"Cuerpo=.", "  Brazo=Brazo", "    Mano=Brazo/Mano"}
        << QStringList{"posicion (Par)", "rotacion (Decimal)", "escala (Par)", "visible (VerdaderoFalso)",
                       "cambiar_color (Color)", "cambiar_color_propio (Color)", "indice_capa (Entero)"}
        << "Nodo2D";
    const QString raiz = QStringLiteral(
        "[gd_scene format=3]\n\n[node name=\"Animador\" type=\"AnimationPlayer\"]\n\n"
        "[node name=\"Nave\" type=\"Sprite2D\" parent=\".\"]\n");
    // A player at the root has no parent to act as base, so the dialog has no nodes or properties
    // to offer and accepting it adds nothing.
    QTest::newRow("reproductor en la raíz") << raiz << "." << QStringList{} << QStringList{} << QString();
}

void PanelAnimacionesPrueba::dialogoDePista() {
    QFETCH(QString, escena);
    QFETCH(QString, reproductor);
    QFETCH(QStringList, arbol);
    QFETCH(QStringList, propiedades);
    QFETCH(QString, agregada);
    mostrarEscena(tolvo::Escena::leer(escena), reproductor);
    // These scenes come without animations, and the button path refuses to add a track until there
    // is one.
    panel->nuevaAnimacion(QStringLiteral("mover"));
    QStringList filas, ofrecidas;
    QString titulo;
    pruebas::responder([&](QWidget* w) {
        auto* dialogo = qobject_cast<QDialog*>(w);
        QVERIFY(dialogo);
        titulo = dialogo->windowTitle();
        auto* nodos = dialogo->findChild<QTreeWidget*>();
        for (int i = 0; i < nodos->topLevelItemCount(); ++i)
            filasDe(nodos->topLevelItem(i), 0, &filas);
        ofrecidas = textos(dialogo->findChild<QComboBox*>());
        auto* botones = dialogo->findChild<QDialogButtonBox*>();
        QCOMPARE(botones->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Agregar"));
        // Accepts without choosing anything, so the track comes from the dialog's initial choice:
        // the first node and its first property, which gives ".:position" for Cuerpo.
        botones->button(QDialogButtonBox::Ok)->click();
    });
    panel->agregarPistaPreguntando();
    QCOMPARE(titulo, QStringLiteral("Agregar pista"));
    QCOMPARE(filas, arbol);
    QCOMPARE(ofrecidas, propiedades);
    // Read through the panel's own player, because in these scenes it is not at the path that
    // guardadas() looks up.
    const QList<Animacion> lista = tolvo::leerAnimaciones(panel->reproductor());
    QCOMPARE(lista.size(), 1);
    if (agregada.isEmpty()) {
        QVERIFY(lista[0].pistas.isEmpty());
    } else {
        QCOMPARE(lista[0].pistas.size(), 1);
        QCOMPARE(lista[0].pistas[0].ruta, QStringLiteral(".:position"));
    }
}

// An instanced scene has no type of its own in the file, so the dialog cannot tell which
// properties it has and offers none.
void PanelAnimacionesPrueba::dialogoSinTipoNoOfrece() {
    Nodo* instancia = pruebas::nodoNuevo(doc->escena->raiz->buscar(QStringLiteral("Nave")), QStringLiteral("Enemigo"),
                                         QString());
    instancia->instancia = QStringLiteral("res://enemigo.tscn");
    QStringList deNave, deEnemigo;
    pruebas::responder([&](QWidget* w) {
        auto* nodos = w->findChild<QTreeWidget*>();
        auto* props = w->findChild<QComboBox*>();
        // The first top-level row is the base, Principal, and Nave is its first child; the
        // instance added above hangs from Nave.
        QTreeWidgetItem* nave = nodos->topLevelItem(0)->child(0);
        nodos->setCurrentItem(nave);
        deNave = textos(props);
        // Changing the current row refills the property combo, so its texts must be read before
        // and after the move.
        nodos->setCurrentItem(nave->child(0));
        deEnemigo = textos(props);
        // Cancelar no cambia nada.
        qobject_cast<QDialog*>(w)->reject();
    });
    panel->agregarPistaPreguntando();
    QVERIFY(deNave.contains(QStringLiteral("voltear_horizontal (VerdaderoFalso)")));
    QVERIFY(deNave.contains(QStringLiteral("columnas (Entero)")));
    QVERIFY(!deNave.contains(QStringLiteral("imagen (Texture2D)")));
    // Images are not offered for animation at all, whatever type the text shows after the name.
    for (const QString& t : deNave)
        QVERIFY2(!t.startsWith(QLatin1String("imagen")), qPrintable(t));
    QVERIFY(deEnemigo.isEmpty());
    QCOMPARE(guardadas()[0].pistas.size(), 1);
    QCOMPARE(doc->paraDeshacer.size(), 0);
}

// Choosing a node that is not a player keeps the panel as it was, because the user has to go to
// other nodes to pose them between keys. Choosing the same player again resets nothing either.
void PanelAnimacionesPrueba::elegirOtrosNodos() {
    animacionesCombo()->setCurrentIndex(1);
    panel->pistaElegida = 0;
    panel->irA(0.5);
    doc->elegir(doc->escena->raiz->buscar(QStringLiteral("Nave")));
    QCOMPARE(panel->reproductor(), animador());
    QCOMPARE(panel->pistaElegida, 0);
    QCOMPARE(panel->cursor, 0.5);
    QCOMPARE(animacionesCombo()->currentText(), QStringLiteral("giro"));

    doc->elegir(animador());
    QCOMPARE(panel->pistaElegida, 0);
    QCOMPARE(panel->cursor, 0.5);

    // Otro is another player, so the track, the cursor and the animation list start over: the old
    // indices would mean nothing in it.
    doc->elegir(doc->escena->raiz->buscar(QStringLiteral("Otro")));
    QCOMPARE(panel->reproductor()->nombre, QStringLiteral("Otro"));
    QCOMPARE(panel->pistaElegida, -1);
    QCOMPARE(panel->cursor, 0.0);
    QCOMPARE(animacionesCombo()->count(), 0);
    QVERIFY(ayuda()->text().contains(QStringLiteral("«Otro»")));
}

// The panel remembers its player by path, so renaming the node makes it lose the player as if it
// had been deleted.
void PanelAnimacionesPrueba::reproductorQueDesaparece() {
    animador()->nombre = QStringLiteral("Cambiado");
    // The name was changed directly, so the document has to announce the change before the panel
    // looks for its player again.
    doc->cambioElArbol();
    QCOMPARE(panel->reproductor(), nullptr);
    QCOMPARE(ayuda()->text(), kSinReproductor);
    QVERIFY(contenido()->isHidden());
    // Deshacer trae el nombre de vuelta y el panel lo encuentra por su ruta.
    doc->deshacer();
    QVERIFY(panel->reproductor());
    QVERIFY(!contenido()->isHidden());
    QCOMPARE(animacionesCombo()->count(), 2);
}

void PanelAnimacionesPrueba::otraEscenaYDocumentoDestruido() {
    // La misma escena otra vez conserva el reproductor aunque el elegido sea otro.
    doc->elegir(doc->escena->raiz->buscar(QStringLiteral("Nave")));
    panel->mostrar(doc, nullptr);
    QCOMPARE(panel->reproductor(), animador());

    auto* otra = new EscenaAbierta(QStringLiteral("res://otra.tscn"), pruebas::escenaAnimada(), ventana.get());
    panel->mostrar(otra, nullptr);
    // A node with the same path exists here, but the player is not carried over from one document
    // to another: it has to be chosen again.
    QCOMPARE(panel->reproductor(), nullptr);
    // La escena anterior ya no le habla al panel.
    doc->elegir(animador());
    QCOMPARE(panel->reproductor(), nullptr);

    otra->elegir(otra->escena->raiz->buscar(QStringLiteral("Animador")));
    QCOMPARE(panel->reproductor(), otra->escena->raiz->buscar(QStringLiteral("Animador")));
    // Deleted while on show. The panel must drop its pointers, and the calls below, rehacer()
    // included, must work with no document.
    delete otra;
    QCOMPARE(panel->reproductor(), nullptr);
    QCOMPARE(panel->elegida(), -1);
    panel->rehacer();
    QCOMPARE(ayuda()->text(), kSinReproductor);
}

// Known properties appear under the editor's names and "." under the name of the base node. An
// unknown property stays as written, and so does a known one when the node is missing, because its
// type cannot be looked up.
void PanelAnimacionesPrueba::nombreDePista() {
    // Builds a track with just a path, since neither the name nor the current value depends on its
    // keys.
    const auto de = [](const QString& ruta) { return pruebas::pista(ruta, {}, {}); };
    QCOMPARE(panel->nombreDePista(de(QStringLiteral("Nave:position"))), QStringLiteral("Nave · posicion"));
    QCOMPARE(panel->nombreDePista(de(QStringLiteral(".:modulate"))), QStringLiteral("Principal · cambiar_color"));
    QCOMPARE(panel->nombreDePista(de(QStringLiteral("Nave:rara"))), QStringLiteral("Nave · rara"));
    QCOMPARE(panel->nombreDePista(de(QStringLiteral("Falta:position"))), QStringLiteral("Falta · position"));
    // Todo lo que sigue a los primeros dos puntos es la propiedad.
    QCOMPARE(panel->nombreDePista(de(QStringLiteral("Nave:position:x"))), QStringLiteral("Nave · position:x"));
    QCOMPARE(panel->valorActual(de(QStringLiteral("Nave:position"))), QVariant(QPointF(10, 20)));
    // A missing node gives an invalid value, not a default one; agregarPista() then creates the
    // track without keys.
    QVERIFY(!panel->valorActual(de(QStringLiteral("Falta:position"))).isValid());
}

// Runs the panel on a real Godot scene, with tracks it cannot edit, to see that adding a key loses
// nothing from the file.
void PanelAnimacionesPrueba::escenaDelCorpus() {
    QFile archivo(pruebas::compartido() +
                  QStringLiteral("/corpus/godot-demo-projects/2d/physics_platformer/coin/coin.tscn"));
    QVERIFY(archivo.open(QIODevice::ReadOnly));
    mostrarEscena(tolvo::Escena::leer(QString::fromUtf8(archivo.readAll())), QStringLiteral("AnimationPlayer"));
    QVERIFY(panel->reproductor());
    const QList<Animacion> lista = panel->animaciones();
    QVERIFY(nombres(lista).contains(QStringLiteral("spin")));
    QCOMPARE(textos(animacionesCombo()), nombres(lista));
    animacionesCombo()->setCurrentIndex(int(nombres(lista).indexOf(QStringLiteral("spin"))));
    // The file starts with spin by itself, so the box is ticked once that animation is selected.
    QVERIFY(panel->findChild<QCheckBox*>()->isChecked());
    const Animacion spin = lista[panel->elegida()];
    QCOMPARE(panel->nombreDePista(spin.pistas[0]), QStringLiteral("Sprite2D · fotograma"));

    const QString antes = doc->escena->escribir();
    // Adds a key at 0.2 seconds to track 0 without using the cursor or a chosen track.
    panel->fotogramaClave(0.2, 0);
    const QString despues = doc->escena->escribir();
    QVERIFY(despues != antes);
    // Las pistas que el panel no edita (la de método) siguen en el archivo.
    QCOMPARE(despues.count(QStringLiteral("\"method\": &\"queue_free\"")),
             antes.count(QStringLiteral("\"method\": &\"queue_free\"")));
    QCOMPARE(tolvo::leerAnimaciones(panel->reproductor()).size(), lista.size());
}

// The class is declared in this .cpp and uses Q_OBJECT, so the .moc made from it has to be
// included after the declaration.
MI_TOLVO_PRUEBA(PanelAnimacionesPrueba)
#include "panel_animaciones_prueba.moc"
