/*
 * Drives PanelCodigo by clicking and typing, then compares what its editor shows with the Obra
 * behind it. A piece whose codigo is empty shows the script generated from its blocks, read-only;
 * one with codigo shows that text, which can be edited if permission is given. The panel works on
 * the test's own Obra through a pointer, so edits appear there and tests can also change it behind
 * the panel's back. Buttons that ask for confirmation block until answered, so the answer is
 * scheduled before the click.
 */
#include "app/pestana_codigo.h"

#include "app/codigo.h"
#include "app/generador/guion_mi_tolvo.h"
#include "app/generador/sin_comentarios.h"
#include "app/obra.h"
#include "lenguaje/traductor.h"

#include "comun/prueba.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTimer>

using namespace quimbal;

namespace {

// Contesta la próxima pregunta en cuanto se abre.
void responder(QMessageBox::StandardButton boton) {
    // The click that opens the question does not return until it is closed, so the answer has to
    // come from inside the box's own event loop. A zero timer fires there. It works once, so each
    // question needs its own call, and if no box is open it does nothing.
    QTimer::singleShot(0, [boton] {
        if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            caja->button(boton)->click();
    });
}

// Returns a new object on each call; QSettings cannot be copied, so this depends on the return
// value being built in place. It has to name the same store as the panel, since the tests both
// write options for it and read back what it saved.
QSettings ajustes() {
    return QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Quimbal"));
}

// Un código con comentarios que se van: la línea 10 queda como la 6 sin ellos.
const QString kCodigo = QStringLiteral(
    "basado_en Personaje2D\n"  // 1
    "# lo que hace\n"          // 2
    "\n"                       // 3
    "var vidas = 3\n"          // 4
    "# otra\n"                 // 5
    "\n"                       // 6
    "\n"                       // 7
    "func _ready():\n"         // 8
    "\t# saluda\n"             // 9
    "\timprimir(vidas)\n");    // 10

}  // namespace

// QTest calls init before each test function and before each data row, so none of them sees the
// project or the options left by the previous one.
class PestanaCodigoPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void sinPieza();
    void piezaDeBloques_data();
    void piezaDeBloques();
    void aCodigoYDeVuelta();
    void borrarTodoSigueSiendoCodigo();
    void marcarError_data();
    void marcarError();
    void sacarComentariosSeDeshace();
    void laOpcionSeRecuerda();
    void refrescarNoPisaElCodigo();
    void rearmarGuardaElDesplazamiento();

private:
    // Panels receive the addresses of obra and traductor. As members these outlive the panels,
    // which are local to each test.
    Obra obra;
    Traductor traductor;
    // Kept as an id, and the piece is looked up again when needed, because init replaces the whole
    // project.
    QString personaje;
};

void PestanaCodigoPrueba::init() {
    // Options stay on disk between runs, so a leftover "codigo/sin_comentarios" would change what
    // the panels show.
    ajustes().clear();
    obra = Obra::nueva();
    // Relies on a new project having at least one piece, as first() may not be called on an empty
    // list.
    personaje = obra.piezas.first().id;
    traductor.cargarIncluida();
}

void PestanaCodigoPrueba::sinPieza() {
    PanelCodigo panel(&obra, &traductor);
    panel.show();
    // An empty id and an unknown one have to end in the same state. Permission to edit is given on
    // purpose, to show that it does not matter without a piece.
    for (const QString& id : {QString(), QStringLiteral("no_existe")}) {
        panel.mostrar(id, true);
        QCOMPARE(panel.etiqueta->text(), QStringLiteral("Elegí algo del escenario para ver su código."));
        QVERIFY(panel.editor->toPlainText().isEmpty());
        QVERIFY(panel.editor->isReadOnly());
        // isHidden tells whether the button itself was hidden, whatever the state of its window.
        QVERIFY(panel.botonModo->isHidden());
        QVERIFY(panel.botonComentarios->isHidden());
    }
}

void PestanaCodigoPrueba::piezaDeBloques_data() {
    QTest::addColumn<bool>("editable");
    QTest::newRow("sin permiso") << false;
    QTest::newRow("con permiso") << true;
}

void PestanaCodigoPrueba::piezaDeBloques() {
    QFETCH(bool, editable);
    PanelCodigo panel(&obra, &traductor);
    panel.show();
    panel.mostrar(personaje, editable);
    const Pieza& p = *obra.pieza(personaje);
    // The expected text comes from the generator itself, so this checks what the panel shows and
    // not how the script is written.
    QCOMPARE(panel.editor->toPlainText(), guionMiTolvo(obra, p));
    QVERIFY(panel.editor->isReadOnly());
    QCOMPARE(panel.etiqueta->text(), QStringLiteral("Así es «%1» en Mi Tolvo: lo arman tus bloques.").arg(p.nombre));
    // Permission affects just the button that switches modes; a script made from blocks stays
    // read-only either way.
    QCOMPARE(panel.botonModo->isVisible(), editable);
    QCOMPARE(panel.botonModo->text(), QStringLiteral("Editar el código"));
    QVERIFY(panel.botonComentarios->isVisible());
    // Here comments are hidden from view. Once the code is editable the same button says "Sacar
    // comentarios", because it then changes the code.
    QCOMPARE(panel.botonComentarios->text(), QStringLiteral("Ocultar comentarios"));
}

// Walks the whole round trip: refuse, accept, type, go back. The blocks stay in guion while codigo
// is in use, and that is what makes going back possible.
void PestanaCodigoPrueba::aCodigoYDeVuelta() {
    PanelCodigo panel(&obra, &traductor);
    panel.show();
    panel.mostrar(personaje, true);
    // A copy, not a reference, since it is compared with the blocks after the trip.
    const QList<Pila> antes = obra.pieza(personaje)->guion;
    const QString generado = guionMiTolvo(obra, *obra.pieza(personaje));
    QSignalSpy cambios(&panel, &PanelCodigo::cambio);

    // Answering no must leave codigo empty and send no signal.
    responder(QMessageBox::No);
    panel.botonModo->click();
    QVERIFY(obra.pieza(personaje)->codigo.isEmpty());
    QCOMPARE(cambios.count(), 0);

    responder(QMessageBox::Yes);
    panel.botonModo->click();
    // The piece starts its life as code with the very text that was on screen.
    QCOMPARE(obra.pieza(personaje)->codigo, generado);
    QCOMPARE(cambios.count(), 1);
    // The signal's argument is true for a change of mode and false for typing, as checked further
    // down. takeFirst also empties the spy, so later counts start from zero.
    QCOMPARE(cambios.takeFirst().at(0).toBool(), true);
    QVERIFY(!panel.editor->isReadOnly());
    QCOMPARE(panel.botonModo->text(), QStringLiteral("Volver a los bloques"));
    QCOMPARE(panel.botonComentarios->text(), QStringLiteral("Sacar comentarios"));

    panel.editor->setFocus();
    QTest::keyClicks(panel.editor, QStringLiteral("imprimir(1)"));
    QTest::keyClick(panel.editor, Qt::Key_Return);
    // The typed line lands at the start because the cursor is at the top after the switch.
    QVERIFY(obra.pieza(personaje)->codigo.startsWith(QStringLiteral("imprimir(1)\n")));
    QVERIFY(cambios.count() > 0);
    QVERIFY(!cambios.last().at(0).toBool());
    cambios.clear();

    responder(QMessageBox::Yes);
    panel.botonModo->click();
    QVERIFY(obra.pieza(personaje)->codigo.isEmpty());
    // Both sides are compared in their JSON form, which covers the content of the stacks and not
    // just their number.
    QCOMPARE(pilasAJson(obra.pieza(personaje)->guion), pilasAJson(antes));
    QCOMPARE(panel.editor->toPlainText(), generado);
    QVERIFY(panel.editor->isReadOnly());
    QCOMPARE(cambios.count(), 1);
    QVERIFY(cambios.first().at(0).toBool());
}

// An empty codigo means "made of blocks", so wiping the editor cannot store an empty text: the
// piece would silently go back to its blocks. A minimal one-line script is stored instead, while
// the editor stays blank.
void PestanaCodigoPrueba::borrarTodoSigueSiendoCodigo() {
    obra.pieza(personaje)->codigo = kCodigo;
    PanelCodigo panel(&obra, &traductor);
    panel.show();
    panel.mostrar(personaje, true);
    QCOMPARE(panel.editor->toPlainText(), kCodigo);
    panel.editor->setFocus();
    panel.editor->selectAll();
    QTest::keyClick(panel.editor, Qt::Key_Delete);
    QVERIFY(panel.editor->toPlainText().isEmpty());
    QCOMPARE(obra.pieza(personaje)->codigo, QStringLiteral("basado_en Nodo2D\n"));
    QCOMPARE(panel.botonModo->text(), QStringLiteral("Volver a los bloques"));
}

void PestanaCodigoPrueba::marcarError_data() {
    QTest::addColumn<bool>("sinComentariosActivo");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<int>("marcada");
    // Without its three comment lines the ten-line sample would have seven, with the call in
    // seventh place. It ends up sixth because one blank line goes too.
    QTest::newRow("sin comentarios, para leer") << true << false << 6;
    QTest::newRow("con comentarios, para leer") << false << false << 10;
    // Editándolo se ve el código entero aunque la opción esté puesta.
    QTest::newRow("sin comentarios, editable") << true << true << 10;
}

void PestanaCodigoPrueba::marcarError() {
    QFETCH(bool, sinComentariosActivo);
    QFETCH(bool, editable);
    QFETCH(int, marcada);
    // Written before the panel exists, so that it starts with the option already in place.
    ajustes().setValue(QStringLiteral("codigo/sin_comentarios"), sinComentariosActivo);
    obra.pieza(personaje)->codigo = kCodigo;
    PanelCodigo panel(&obra, &traductor);
    panel.show();
    panel.mostrar(personaje, editable);
    // Guards the number 6 used in the table: index 5 is the sixth line. If the comment remover
    // changed, this would fail before the panel is blamed.
    QCOMPARE(sinComentarios(kCodigo).split(u'\n').at(5), QStringLiteral("\timprimir(vidas)"));

    // An error in some other piece must not mark the one on screen. Zero stands for no marked
    // line.
    panel.marcarError(QStringLiteral("otra"), 10);
    QCOMPARE(panel.editor->lineaDeError, 0);
    panel.marcarError(personaje, 10);
    QCOMPARE(panel.editor->lineaDeError, marcada);
    QCOMPARE(panel.editor->textCursor().blockNumber(), marcada - 1);
    QCOMPARE(panel.editor->textCursor().positionInBlock(), 0);
    QCOMPARE(panel.editor->extraSelections().size(), 1);

    // Line zero clears both the number and the highlight.
    panel.marcarError(personaje, 0);
    QCOMPARE(panel.editor->lineaDeError, 0);
    QVERIFY(panel.editor->extraSelections().isEmpty());

    panel.marcarError(personaje, 10);
    // Filling the editor again drops the mark, since the line number belonged to the previous
    // text.
    panel.armar();
    QCOMPARE(panel.editor->lineaDeError, 0);
}

// In editable code the button removes comments from the piece itself, not just from view, so it
// asks first and has to be undoable.
void PestanaCodigoPrueba::sacarComentariosSeDeshace() {
    obra.pieza(personaje)->codigo = kCodigo;
    PanelCodigo panel(&obra, &traductor);
    panel.show();
    panel.mostrar(personaje, true);
    responder(QMessageBox::Yes);
    panel.botonComentarios->click();
    QCOMPARE(panel.editor->toPlainText(), sinComentarios(kCodigo));
    QCOMPARE(obra.pieza(personaje)->codigo, sinComentarios(kCodigo));
    // The saved viewing option stays as it was, because this was an edit and not a preference.
    QVERIFY(!ajustes().value(QStringLiteral("codigo/sin_comentarios")).toBool());

    panel.editor->setFocus();
    // One undo brings everything back. Replacing the text with setPlainText would clear the undo
    // history, so the change has to go in as a single edit.
    QTest::keySequence(panel.editor, QKeySequence::Undo);
    QCOMPARE(panel.editor->toPlainText(), kCodigo);
    QCOMPARE(obra.pieza(personaje)->codigo, kCodigo);
}

void PestanaCodigoPrueba::laOpcionSeRecuerda() {
    obra.pieza(personaje)->codigo = kCodigo;
    {
        // This panel is destroyed at the end of the block, so the second one can learn the choice
        // from the saved settings alone.
        PanelCodigo panel(&obra, &traductor);
        panel.show();
        panel.mostrar(personaje, false);
        QCOMPARE(panel.botonComentarios->text(), QStringLiteral("Ocultar comentarios"));
        panel.botonComentarios->click();  // sin pregunta: solo cambia la vista
        QCOMPARE(panel.editor->toPlainText(), sinComentarios(kCodigo));
        QCOMPARE(obra.pieza(personaje)->codigo, kCodigo);
        QCOMPARE(panel.botonComentarios->text(), QStringLiteral("Mostrar comentarios"));
    }
    QVERIFY(ajustes().value(QStringLiteral("codigo/sin_comentarios")).toBool());
    PanelCodigo otra(&obra, &traductor);
    otra.mostrar(personaje, false);
    QCOMPARE(otra.editor->toPlainText(), sinComentarios(kCodigo));
}

void PestanaCodigoPrueba::refrescarNoPisaElCodigo() {
    PanelCodigo panel(&obra, &traductor);
    panel.show();
    panel.mostrar(personaje, true);
    // The blocks are changed without telling the panel; refrescar has to generate the script again
    // to notice.
    obra.pieza(personaje)->guion.clear();
    panel.refrescar();
    QCOMPARE(panel.editor->toPlainText(), guionMiTolvo(obra, *obra.pieza(personaje)));

    obra.pieza(personaje)->codigo = kCodigo;
    // Needed to move the panel to the new code, since codigo was set directly and not through the
    // button.
    panel.armar();
    panel.editor->setFocus();
    panel.editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(panel.editor, QStringLiteral("# mio"));
    // The stored code is now different from the text on screen. A refresh that reloaded it would
    // lose what was just typed.
    obra.pieza(personaje)->codigo = QStringLiteral("otro\n");
    panel.refrescar();
    QCOMPARE(panel.editor->toPlainText(), kCodigo + QStringLiteral("# mio"));
}

void PestanaCodigoPrueba::rearmarGuardaElDesplazamiento() {
    // Muchas pilas para que el guion no entre en la vista.
    Pieza& p = *obra.pieza(personaje);
    for (int i = 0; i < 6; ++i)
        p.guion += pilasIniciales(QStringLiteral("personaje"));
    PanelCodigo panel(&obra, &traductor);
    panel.resize(400, 200);
    panel.show();
    panel.mostrar(personaje, false);
    QScrollBar* barra = panel.editor->verticalScrollBar();
    // Makes sure there is room to scroll: with a maximum above 20, half of it is at least 10,
    // which cannot be mistaken for the top.
    QVERIFY(barra->maximum() > 20);
    barra->setValue(barra->maximum() / 2);
    // Read back from the bar, so the comparison uses the position it really took.
    const int arriba = barra->value();
    panel.refrescar();
    QCOMPARE(barra->value(), arriba);
}

// As a Q_OBJECT class in a .cpp, this one also needs its moc output included after it.
MI_TOLVO_PRUEBA(PestanaCodigoPrueba)
#include "pestana_codigo_prueba.moc"
