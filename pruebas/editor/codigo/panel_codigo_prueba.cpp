#include "editor/codigo/panel_codigo.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include "comun/prueba.h"
#include "comun/tablas.h"
#include "editor/codigo/editor_tolvo.h"
#include "modelo/proyecto.h"

using tolvo::EditorTolvo;
using tolvo::PanelCodigo;

namespace {

// Un proyecto en una carpeta temporal y un panel que lo tiene abierto.
struct Banco {
    // Member order matters: destruction runs backwards, so the panel goes first while the project
    // it points to still exists, and the folder is deleted last.
    QTemporaryDir carpeta;
    tolvo::Proyecto proyecto;
    PanelCodigo panel{&pruebas::traductorIncluido()};

    Banco() {
        proyecto.carpeta = carpeta.path();
        panel.setProyecto(&proyecto);
        panel.resize(700, 500);
    }
    QString enDisco(const QString& nombre) const { return carpeta.filePath(nombre); }
    // Replaces the whole file. The local QFile closes on return, so the bytes are on disk before
    // the panel reads them. A failed QVERIFY leaves only this helper, not the test that called it.
    void escribir(const QString& nombre, const QByteArray& bytes) const {
        QFile f(enDisco(nombre));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Returns a marker text when the file cannot be opened, so a missing file does not compare
    // equal to an empty one.
    QByteArray leer(const QString& nombre) const {
        QFile f(enDisco(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no está)");
    }
    // The widgets are looked up again on each call, by type here and by object name for labels, so
    // the tests need no access to the panel's private members.
    QTabWidget* pestanas() { return panel.findChild<QTabWidget*>(); }
    QComboBox* funciones() { return panel.findChild<QComboBox*>(); }
    QLabel* etiqueta(const char* nombre) { return panel.findChild<QLabel*>(QString::fromLatin1(nombre)); }
    QStringList listaDeFunciones() {
        QStringList lista;
        for (int i = 0; i < funciones()->count(); ++i)
            lista << funciones()->itemText(i);
        return lista;
    }
};

// textCursor() returns a copy, so moving it does nothing until it is set back on the editor.
// Setting the position also drops any selection.
void irA(EditorTolvo* editor, int posicion) {
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(posicion);
    editor->setTextCursor(cursor);
}

// Contesta, en orden, las cajas que se vayan abriendo, con un botón cada una.
void contestar(QList<QMessageBox::StandardButton> botones, QStringList* vistos, int intentos = 200) {
    // Ends when no answers are left, or after 200 tries of 10 ms without a box, about two seconds,
    // so a box that does not appear cannot keep the timers going.
    if (botones.isEmpty() || intentos == 0)
        return;
    // The timer fires inside the box's own event loop, while the call that opened it is still
    // blocked. The lambda holds its own copy of the answers but writes through the vistos pointer,
    // so that list must outlive the timers.
    QTimer::singleShot(10, [botones, vistos, intentos]() mutable {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja) {
            // No box yet: tries again with the same answers and one attempt fewer.
            contestar(botones, vistos, intentos - 1);
            return;
        }
        vistos->append(caja->windowTitle() + QStringLiteral(": ") + caja->text());
        QAbstractButton* boton = caja->button(botones.takeFirst());
        // Schedules the remaining answers before clicking, because the click lets the blocked code
        // go on and perhaps open another box. The attempt count starts again at 200 for that one.
        contestar(botones, vistos);
        if (boton)
            boton->click();
    });
}

}  // namespace

// El espacio de código: pestañas, barra de funciones, búsqueda, guardado y funciones agregadas.
class PanelCodigoPrueba : public QObject {
    Q_OBJECT

private slots:
    // With neither a translator nor a project, opening and adding must report failure, and undo
    // and redo must simply do nothing.
    void sinProyectoNoAbre() {
        QTemporaryDir carpeta;
        PanelCodigo panel(nullptr);
        QVERIFY(!panel.abrir(QStringLiteral("res://a.tlv"), 0));
        QCOMPARE(panel.agregarFuncion(QStringLiteral("res://a.tlv"), QStringLiteral("f"),
                                      QStringLiteral("funcion f():\n")),
                 0);
        QVERIFY(!panel.editorActual());
        QVERIFY(panel.actual().isEmpty());
        panel.deshacer();
        panel.rehacer();
        // Nothing open means nothing failed to save, so the result is true.
        QVERIFY(panel.guardarTodo());
    }

    void abrirUnaSolaPestana() {
        Banco b;
        b.escribir(QStringLiteral("jugador.tlv"), "basado_en Nodo2D\n\nfuncion hola():\n\tpendiente\n");
        // Refreshes the bar with no tab open, so that the empty title can be checked before the
        // first script is opened.
        b.panel.actualizarBarra();
        QCOMPARE(b.etiqueta("titulo")->text(), QStringLiteral("Ningún código abierto"));
        QVERIFY(b.panel.abrir(QStringLiteral("res://jugador.tlv"), 3));
        QVERIFY(b.panel.abrir(QStringLiteral("res://jugador.tlv"), 0));
        QCOMPARE(b.pestanas()->count(), 1);
        QCOMPARE(b.pestanas()->tabText(0), QStringLiteral("jugador.tlv"));
        QCOMPARE(b.pestanas()->tabToolTip(0), QStringLiteral("res://jugador.tlv"));
        QCOMPARE(b.panel.actual(), QStringLiteral("res://jugador.tlv"));
        QCOMPARE(b.etiqueta("titulo")->text(), QStringLiteral("jugador.tlv"));
        // La segunda vez, con 0, el cursor quedó en la línea 3.
        QCOMPARE(b.etiqueta("secundario")->text(), QStringLiteral("Línea 3, Columna 1"));
        QVERIFY(!b.panel.hayCambios());
    }

    void abrirQueFalla_data() {
        QTest::addColumn<QString>("ruta");
        QTest::newRow("no existe") << "res://nada.tlv";
        QTest::newRow("fuera de la carpeta") << "res://../afuera.tlv";
        QTest::newRow("la carpeta misma") << "res://";
    }
    void abrirQueFalla() {
        QFETCH(QString, ruta);
        Banco b;
        // The file really exists next to the temporary folder. The row that leaves the folder
        // therefore fails because of where the path leads, not because nothing is there.
        QFile afuera(QDir(b.carpeta.path()).filePath(QStringLiteral("../afuera.tlv")));
        QVERIFY(afuera.open(QIODevice::WriteOnly));
        afuera.write("funcion secreta():\n");
        afuera.close();
        QSignalSpy cambios(&b.panel, &PanelCodigo::cambio);
        QVERIFY(!b.panel.abrir(ruta, 1));
        // Marking an error and adding a function also take a path, so they must refuse the same
        // ones: no tab, no signal, and 0 as the line.
        b.panel.marcarError(ruta, 1);
        QCOMPARE(b.panel.agregarFuncion(ruta, QStringLiteral("secreta"), QStringLiteral("funcion secreta():\n")), 0);
        QCOMPARE(b.pestanas()->count(), 0);
        QCOMPARE(cambios.count(), 0);
        // It lies outside the temporary folder, so QTemporaryDir would not delete it.
        afuera.remove();
    }

    // Opening a script that is already open compares it with the disk. A tab without changes takes
    // the new content; a tab with changes keeps what was typed.
    void recargaSoloSinCambios() {
        Banco b;
        const QString ruta = QStringLiteral("res://a.tlv");
        b.escribir(QStringLiteral("a.tlv"), "uno\n");
        QVERIFY(b.panel.abrir(ruta, 0));
        // The reload happens inside the same editor, so this pointer stays valid through the later
        // calls to abrir.
        EditorTolvo* editor = b.panel.editorActual();
        // Sets an error mark so the test can see that a reload clears it, since the line may no
        // longer be the same one.
        editor->marcarLinea(1);
        b.escribir(QStringLiteral("a.tlv"), "dos ñandú\n");
        QVERIFY(b.panel.abrir(ruta, 0));
        QCOMPARE(editor->toPlainText(), QStringLiteral("dos ñandú\n"));
        // Replacing the text must not count as an edit, or the tab would look unsaved just after
        // loading.
        QVERIFY(!editor->document()->isModified());
        QCOMPARE(editor->lineaDeError, 0);
        // Con cambios sin guardar, lo del disco no pisa lo escrito.
        irA(editor, 0);
        QTest::keyClicks(editor, QStringLiteral("x"));
        b.escribir(QStringLiteral("a.tlv"), "tres\n");
        QVERIFY(b.panel.abrir(ruta, 0));
        QCOMPARE(editor->toPlainText(), QStringLiteral("xdos ñandú\n"));
        QVERIFY(b.panel.hayCambios());
    }

    // The asterisk follows the document's modified state. The signal count goes to 1 when typing
    // sets that state and to 2 when undo clears it.
    void tituloConAsterisco() {
        Banco b;
        b.escribir(QStringLiteral("a.tlv"), "uno\n");
        QVERIFY(b.panel.abrir(QStringLiteral("res://a.tlv"), 0));
        QSignalSpy cambios(&b.panel, &PanelCodigo::cambio);
        QTest::keyClicks(b.panel.editorActual(), QStringLiteral("z"));
        QCOMPARE(b.pestanas()->tabText(0), QStringLiteral("a.tlv *"));
        QCOMPARE(cambios.count(), 1);
        b.panel.deshacer();
        QCOMPARE(b.pestanas()->tabText(0), QStringLiteral("a.tlv"));
        QCOMPARE(cambios.count(), 2);
        b.panel.rehacer();
        QCOMPARE(b.panel.editorActual()->toPlainText(), QStringLiteral("zuno\n"));
    }

    void listaDeFunciones() {
        Banco b;
        b.escribir(QStringLiteral("a.tlv"), "basado_en Nodo\n");
        QVERIFY(b.panel.abrir(QStringLiteral("res://a.tlv"), 0));
        QCOMPARE(b.listaDeFunciones(), QStringList{QStringLiteral("Funciones…")});
        EditorTolvo* editor = b.panel.editorActual();
        editor->moveCursor(QTextCursor::End);
        editor->insertPlainText(QStringLiteral("funcion saltar():\n\tpendiente\n"));
        QCOMPARE(b.listaDeFunciones(), (QStringList{QStringLiteral("Funciones…"), QStringLiteral("saltar()")}));
        // Elegir una función lleva a su línea; la elegida sigue elegida tras otra edición.
        irA(editor, 0);
        b.funciones()->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so
        // the test emits it by hand.
        emit b.funciones()->activated(1);
        QCOMPARE(editor->textCursor().blockNumber(), 1);
        editor->moveCursor(QTextCursor::End);
        editor->insertPlainText(QStringLiteral("funcion  correr(x):\n  funcion no\n"));
        QCOMPARE(b.listaDeFunciones(), (QStringList{QStringLiteral("Funciones…"), QStringLiteral("saltar()"),
                                                    QStringLiteral("correr()")}));
        QCOMPARE(b.funciones()->currentText(), QStringLiteral("saltar()"));
        // Each function entry stores its line, counted from 1.
        QCOMPARE(b.funciones()->itemData(2).toInt(), 4);
        // «Funciones…» no mueve nada.
        emit b.funciones()->activated(0);
        // The last insertion left the cursor at the end, on the empty sixth line, which is block
        // 5.
        QCOMPARE(editor->textCursor().blockNumber(), 5);
    }

    void buscar_data() {
        QTest::addColumn<int>("desde");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("inicio");
        QTest::addColumn<int>("fin");
        // "hola mundo\nHOLA\n": la segunda «hola» empieza en 11.
        QTest::newRow("hacia adelante, sin mayúsculas") << 1 << "hola" << 11 << 15;
        QTest::newRow("solo arriba: da la vuelta") << 12 << "mundo" << 5 << 10;
        // A failed search leaves the cursor at the start of the text with nothing selected, not at
        // position 8 where it began.
        QTest::newRow("no está: al principio") << 8 << "zzz" << 0 << 0;
        // An empty search does not run at all, so the cursor stays at 8.
        QTest::newRow("vacío: nada") << 8 << "" << 8 << 8;
    }
    // Return in the search field starts the search from the editor's cursor. The result is read
    // from the selection, whose start and end are equal when nothing is selected.
    void buscar() {
        QFETCH(int, desde);
        QFETCH(QString, texto);
        QFETCH(int, inicio);
        QFETCH(int, fin);
        Banco b;
        b.escribir(QStringLiteral("a.tlv"), "hola mundo\nHOLA\n");
        QVERIFY(b.panel.abrir(QStringLiteral("res://a.tlv"), 0));
        EditorTolvo* editor = b.panel.editorActual();
        irA(editor, desde);
        QLineEdit* linea = b.panel.findChild<QLineEdit*>();
        linea->setText(texto);
        QTest::keyClick(linea, Qt::Key_Return);
        QCOMPARE(editor->textCursor().selectionStart(), inicio);
        QCOMPARE(editor->textCursor().selectionEnd(), fin);
    }

    void marcarError() {
        Banco b;
        b.escribir(QStringLiteral("a.tlv"), "uno\ndos\ntres\n");
        b.panel.marcarError(QStringLiteral("res://a.tlv"), 2);
        EditorTolvo* editor = b.panel.editorActual();
        QVERIFY(editor);
        QCOMPARE(editor->lineaDeError, 2);
        QCOMPARE(editor->textCursor().blockNumber(), 1);
    }

    // Un error que llega mientras el chico juega no le saca el teclado al juego;
    // abrir un guion porque él lo pidió, sí.
    void marcarErrorNoTocaElFoco() {
        QWidget ventana;
        auto* capas = new QVBoxLayout(&ventana);
        auto* juego = new QLineEdit(&ventana);
        capas->addWidget(juego);
        Banco b;
        // The panel is a member of the Banco but now has the window as parent. The Banco is
        // declared after the window, so it is destroyed first and the panel detaches itself; in
        // the other order the window would delete a member object.
        b.panel.setParent(&ventana);
        capas->addWidget(&b.panel);
        b.panel.hide();  // el espacio de código no está a la vista
        ventana.show();
        ventana.activateWindow();
        // Keyboard focus exists only in an active window, so the test waits for that before giving
        // focus to the field that plays the part of the game.
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        juego->setFocus();
        QTRY_VERIFY(juego->hasFocus());

        b.escribir(QStringLiteral("a.tlv"), "uno\ndos\n");
        b.panel.marcarError(QStringLiteral("res://a.tlv"), 2);
        // The first call had to open the script and this one finds it open, so both paths are
        // checked for taking the focus.
        b.panel.marcarError(QStringLiteral("res://a.tlv"), 1);
        // The keys go to whatever widget has the focus, so if the panel had taken it, the letters
        // would end up in the script.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ww"));
        QCOMPARE(juego->text(), QStringLiteral("ww"));
        EditorTolvo* editor = b.panel.editorActual();
        QCOMPARE(editor->toPlainText(), QStringLiteral("uno\ndos\n"));
        QCOMPARE(editor->lineaDeError, 1);
        QVERIFY(!b.panel.hayCambios());

        b.panel.show();
        QVERIFY(b.panel.abrir(QStringLiteral("res://a.tlv"), 2));
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        QCOMPARE(editor->toPlainText(), QStringLiteral("uno\nxdos\n"));
        QCOMPARE(juego->text(), QStringLiteral("ww"));
    }

    // Un guion guardado en Windows: volver a abrirlo sin cambios no lo recarga (el cursor y
    // lo que se puede rehacer siguen), y al guardarlo conserva sus finales de línea.
    void finesDeLinea_data() {
        QTest::addColumn<QByteArray>("fin");
        QTest::newRow("Windows") << QByteArray("\r\n");
        QTest::newRow("Linux") << QByteArray("\n");
        QTest::newRow("Mac viejo") << QByteArray("\r");
    }
    void finesDeLinea() {
        QFETCH(QByteArray, fin);
        Banco b;
        const QString ruta = QStringLiteral("res://a.tlv");
        b.escribir(QStringLiteral("a.tlv"), "uno" + fin + "dos" + fin);
        QVERIFY(b.panel.abrir(ruta, 2));
        EditorTolvo* editor = b.panel.editorActual();
        // Whatever the file uses, the editor works with a plain \n, so the ending has to be
        // remembered separately for saving.
        QCOMPARE(editor->toPlainText(), QStringLiteral("uno\ndos\n"));
        QTest::keyClicks(editor, QStringLiteral("x"));
        // Typing and undoing leaves the document unmodified but with something to redo, and a
        // reload would wipe that out.
        b.panel.deshacer();
        QVERIFY(!b.panel.hayCambios());
        editor->marcarLinea(2);
        // The editor's text and the file's bytes differ in their line endings here, so they must
        // be compared without counting that difference as a change on disk.
        QVERIFY(b.panel.abrir(ruta, 0));
        QCOMPARE(editor->textCursor().blockNumber(), 1);
        QCOMPARE(editor->lineaDeError, 2);
        b.panel.rehacer();
        QCOMPARE(editor->toPlainText(), QStringLiteral("uno\nxdos\n"));

        QVERIFY(b.panel.guardarTodo());
        QCOMPARE(b.leer(QStringLiteral("a.tlv")), "uno" + fin + "xdos" + fin);
        // Adding a function writes the file straight away, and that path must keep the line
        // endings just as guardarTodo does. The file already ends in one break, so two more make
        // the gap.
        QVERIFY(b.panel.agregarFuncion(ruta, QStringLiteral("f"), QStringLiteral("funcion f():\n\tpendiente\n")) > 0);
        QCOMPARE(b.leer(QStringLiteral("a.tlv")),
                 "uno" + fin + "xdos" + fin + fin + fin + "funcion f():" + fin + "\tpendiente" + fin);
        // The z goes wherever the cursor was left, so the checks below only ask that it is there
        // and that the start is intact.
        QTest::keyClicks(editor, QStringLiteral("z"));
        QStringList vistos;
        contestar({QMessageBox::Save}, &vistos);
        b.panel.cerrar(0);
        QVERIFY(b.leer(QStringLiteral("a.tlv")).startsWith("uno" + fin));
        QVERIFY(b.leer(QStringLiteral("a.tlv")).contains('z'));
        // Six breaks: one after «uno», one after «xdos», two for the gap and two in the function.
        QCOMPARE(b.leer(QStringLiteral("a.tlv")).count(fin), 6);
        // Counting \n alone would also match the ones inside \r\n, so this rules out mixed
        // endings.
        QCOMPARE(b.leer(QStringLiteral("a.tlv")).count("\r\n"), fin == "\r\n" ? 6 : 0);

        // Cambiado en disco, sí se recarga.
        QVERIFY(b.panel.abrir(ruta, 0));
        // The earlier editor belonged to the tab that was closed, so the pointer has to be fetched
        // again.
        editor = b.panel.editorActual();
        b.escribir(QStringLiteral("a.tlv"), "tres" + fin);
        QVERIFY(b.panel.abrir(ruta, 0));
        QCOMPARE(editor->toPlainText(), QStringLiteral("tres\n"));
    }

    void ayudaReenviada() {
        Banco b;
        b.escribir(QStringLiteral("a.tlv"), "mover\n");
        QVERIFY(b.panel.abrir(QStringLiteral("res://a.tlv"), 1));
        QSignalSpy ayuda(&b.panel, &PanelCodigo::pidioAyuda);
        // Emits the editor's signal directly; the panel must pass it on once with the same word.
        emit b.panel.editorActual()->pidioAyuda(QStringLiteral("mover"));
        QCOMPARE(ayuda.count(), 1);
        QCOMPARE(ayuda.at(0).at(0).toString(), QStringLiteral("mover"));
    }

    void agregarFuncion_data() {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("linea");
        QTest::addColumn<QByteArray>("despues");
        // The comment above the header shows that the returned line is counted from the header and
        // not from the start of the added text.
        const QString nueva = QStringLiteral("# Cuando «Boton» manda el aviso «pressed».\nfuncion _al_tocar():\n\tpendiente\n");
        QTest::newRow("ya está en la línea 5")
            << QByteArray("a\nb\nc\nd\nfuncion _al_tocar ():\n\tpendiente\n") << "_al_tocar" << nueva << 6
            << QByteArray("a\nb\nc\nd\nfuncion _al_tocar ():\n\tpendiente\n");
        // The text has one line, then two blank ones, the comment on 4, the header on 5 and the
        // body on 6.
        QTest::newRow("termina con un salto: dos más")
            << QByteArray("basado_en Boton\n") << "_al_tocar" << nueva << 6
            << QByteArray("basado_en Boton\n\n\n") + nueva.toUtf8();
        QTest::newRow("sin salto al final: tres")
            << QByteArray("basado_en Boton") << "_al_tocar" << nueva << 6
            << QByteArray("basado_en Boton\n\n\n") + nueva.toUtf8();
        // With no text before it there is no gap: comment on 1, header on 2, body on 3.
        QTest::newRow("vacío: sin separación") << QByteArray() << "_al_tocar" << nueva << 3 << nueva.toUtf8();
        // The blank line says nothing about indentation, so the next one decides: four spaces.
        // Each leading tab of the new text becomes four, and the two tabs of the inner line become
        // eight.
        QTest::newRow("sangría de cuatro blancos")
            << QByteArray("funcion a():\n\n    pendiente\n") << "b" << "funcion b():\n\tsi x:\n\t\tpendiente\n" << 7
            << QByteArray("funcion a():\n\n    pendiente\n\n\nfuncion b():\n    si x:\n        pendiente\n");
        // The first indented line settles it. It uses a tab, so the two spaces further down do not
        // change the new text.
        QTest::newRow("decide la tabulación")
            << QByteArray("funcion a():\n\tpendiente\n  otra\n") << "b" << "funcion b():\n\tpendiente\n" << 7
            << QByteArray("funcion a():\n\tpendiente\n  otra\n\n\nfuncion b():\n\tpendiente\n");
        QTest::newRow("nombre con signos de patrón")
            << QByteArray("funcion ab():\n") << "a.b" << "funcion a.b():\n" << 5
            << QByteArray("funcion ab():\n\n\nfuncion a.b():\n");
        // With no text to add the call is a plain search: 0 means not found, and the file stays as
        // it was.
        QTest::newRow("texto vacío: solo busca") << QByteArray("x\n") << "f" << "" << 0 << QByteArray("x\n");
        // The text is added even though it lacks the function, but the result is 0 because there
        // is no header to point to.
        QTest::newRow("texto sin el encabezado") << QByteArray("x\n") << "f" << "# nada\n" << 0
            << QByteArray("x\n\n\n# nada\n");
    }
    // After the call the editor and the disk must hold the same text and the tab must have no
    // pending changes. The row's name is also the check on the line to jump to.
    void agregarFuncion() {
        QFETCH(QByteArray, antes);
        QFETCH(QString, nombre);
        QFETCH(QString, texto);
        QFETCH(int, linea);
        QFETCH(QByteArray, despues);
        Banco b;
        b.escribir(QStringLiteral("b.tlv"), antes);
        QCOMPARE(b.panel.agregarFuncion(QStringLiteral("res://b.tlv"), nombre, texto), linea);
        QCOMPARE(b.leer(QStringLiteral("b.tlv")), despues);
        QCOMPARE(b.panel.editorActual()->toPlainText().toUtf8(), despues);
        QVERIFY(!b.panel.hayCambios());
        // Lo agregado se deshace de una vez.
        if (antes != despues) {
            // One undo must remove the gap and the function together, so the whole addition has to
            // be a single step in the undo history. Only the editor goes back; this call is not
            // expected to rewrite the file.
            b.panel.deshacer();
            QCOMPARE(b.panel.editorActual()->toPlainText().toUtf8(), antes);
        }
    }

    // The button travels as an int and is turned back into a StandardButton in the test. Only
    // saving changes the disk, and only cancelling keeps the tab.
    void cerrarPregunta_data() {
        QTest::addColumn<int>("boton");
        QTest::addColumn<int>("quedan");
        QTest::addColumn<QByteArray>("enDisco");
        QTest::newRow("cancelar") << int(QMessageBox::Cancel) << 1 << QByteArray("uno\n");
        QTest::newRow("descartar") << int(QMessageBox::Discard) << 0 << QByteArray("uno\n");
        QTest::newRow("guardar") << int(QMessageBox::Save) << 0 << QByteArray("zuno\n");
    }
    void cerrarPregunta() {
        QFETCH(int, boton);
        QFETCH(int, quedan);
        QFETCH(QByteArray, enDisco);
        Banco b;
        b.escribir(QStringLiteral("a.tlv"), "uno\n");
        QVERIFY(b.panel.abrir(QStringLiteral("res://a.tlv"), 0));
        QTest::keyClicks(b.panel.editorActual(), QStringLiteral("z"));
        QStringList vistos;
        contestar({QMessageBox::StandardButton(boton)}, &vistos);
        b.panel.cerrar(0);
        // Comparing the whole list also proves that a single box appeared.
        QCOMPARE(vistos, QStringList{QStringLiteral("Cerrar: ¿Guardar los cambios de «a.tlv»?")});
        QCOMPARE(b.pestanas()->count(), quedan);
        QCOMPARE(b.leer(QStringLiteral("a.tlv")), enDisco);
        if (quedan == 0)
            QCOMPARE(b.etiqueta("titulo")->text(), QStringLiteral("Ningún código abierto"));
    }

    void cerrarSinCambiosNoPregunta() {
        Banco b;
        b.escribir(QStringLiteral("a.tlv"), "uno\n");
        b.escribir(QStringLiteral("b.tlv"), "dos\n");
        QVERIFY(b.panel.abrir(QStringLiteral("res://a.tlv"), 0));
        QVERIFY(b.panel.abrir(QStringLiteral("res://b.tlv"), 0));
        // No answer is scheduled, so a question at this point would leave the test blocked.
        b.panel.cerrar(0);
        // An index with no tab behind it is ignored.
        b.panel.cerrar(7);
        QCOMPARE(b.pestanas()->count(), 1);
        QCOMPARE(b.panel.actual(), QStringLiteral("res://b.tlv"));
    }

    // Si no se puede escribir al cerrar, la pestaña no se cierra: lo escrito no se pierde.
    void cerrarGuardandoQueFalla() {
        Banco b;
        b.escribir(QStringLiteral("a.tlv"), "uno\n");
        QVERIFY(b.panel.abrir(QStringLiteral("res://a.tlv"), 0));
        QTest::keyClicks(b.panel.editorActual(), QStringLiteral("z"));
        // A folder with the script's name takes the file's place, so writing to that path has to
        // fail.
        QVERIFY(QFile::remove(b.enDisco(QStringLiteral("a.tlv"))));
        QVERIFY(QDir(b.carpeta.path()).mkdir(QStringLiteral("a.tlv")));
        QStringList vistos;
        // Two boxes are expected in a row: the question, answered with Save, and then the notice
        // that saving failed.
        contestar({QMessageBox::Save, QMessageBox::Ok}, &vistos);
        b.panel.cerrar(0);
        QCOMPARE(vistos, (QStringList{QStringLiteral("Cerrar: ¿Guardar los cambios de «a.tlv»?"),
                                      QStringLiteral("Cerrar: No se pudo guardar a.tlv: en su lugar hay una carpeta.")}));
        QCOMPARE(b.pestanas()->count(), 1);
        QCOMPARE(b.panel.editorActual()->toPlainText(), QStringLiteral("zuno\n"));
    }

    void guardarTodo() {
        Banco b;
        b.escribir(QStringLiteral("a.tlv"), "uno\n");
        b.escribir(QStringLiteral("b.tlv"), "dos\n");
        b.escribir(QStringLiteral("c.tlv"), "tres\n");
        // The opening order fixes the tab indexes used below: 0 for a, 1 for b and 2 for c.
        for (const char* nombre : {"a.tlv", "b.tlv", "c.tlv"})
            QVERIFY(b.panel.abrir(QStringLiteral("res://") + QLatin1String(nombre), 0));
        // Sin cambios no escribe nada: un archivo borrado sigue borrado.
        QVERIFY(QFile::remove(b.enDisco(QStringLiteral("b.tlv"))));
        QString error;
        QVERIFY(b.panel.guardarTodo(&error));
        QVERIFY(error.isEmpty());
        QVERIFY(!QFile::exists(b.enDisco(QStringLiteral("b.tlv"))));

        // Changes only the first and last tabs. Each must be made current first, because
        // editorActual follows the selected tab.
        for (int i : {0, 2}) {
            b.pestanas()->setCurrentIndex(i);
            b.panel.editorActual()->insertPlainText(QStringLiteral("ñ"));
        }
        // Created after the edits, so it counts just the two tabs that saving leaves without
        // changes.
        QSignalSpy cambios(&b.panel, &PanelCodigo::cambio);
        QVERIFY(b.panel.guardarTodo(&error));
        QCOMPARE(b.leer(QStringLiteral("a.tlv")), QByteArray("ñuno\n"));
        QCOMPARE(b.leer(QStringLiteral("c.tlv")), QByteArray("ñtres\n"));
        QCOMPARE(b.pestanas()->tabText(0), QStringLiteral("a.tlv"));
        QCOMPARE(cambios.count(), 2);
        QVERIFY(!b.panel.hayCambios());
    }

    // One failure does not stop the rest: a is saved and loses its asterisk, while b and c keep
    // theirs.
    void guardarTodoQueFalla() {
        Banco b;
        for (const char* nombre : {"a.tlv", "b.tlv", "c.tlv"}) {
            b.escribir(QLatin1String(nombre), "x\n");
            QVERIFY(b.panel.abrir(QStringLiteral("res://") + QLatin1String(nombre), 0));
            QTest::keyClicks(b.panel.editorActual(), QStringLiteral("y"));
        }
        // Una carpeta donde iba el archivo: no se puede reemplazar.
        for (const char* nombre : {"b.tlv", "c.tlv"}) {
            QVERIFY(QFile::remove(b.enDisco(QLatin1String(nombre))));
            QVERIFY(QDir(b.carpeta.path()).mkdir(QLatin1String(nombre)));
        }
        QString error;
        QVERIFY(!b.panel.guardarTodo(&error));
        // Both b and c fail, and the message that remains is that of the last one.
        QCOMPARE(error, QStringLiteral("No se pudo guardar c.tlv: en su lugar hay una carpeta."));
        QCOMPARE(b.leer(QStringLiteral("a.tlv")), QByteArray("yx\n"));
        QCOMPARE(b.pestanas()->tabText(0), QStringLiteral("a.tlv"));
        QCOMPARE(b.pestanas()->tabText(1), QStringLiteral("b.tlv *"));
        QCOMPARE(b.pestanas()->tabText(2), QStringLiteral("c.tlv *"));
        QVERIFY(b.panel.hayCambios());
        // The error text is optional, so a failure without a place to put it must still return
        // false.
        QVERIFY(!b.panel.guardarTodo());
    }

    void setProyectoCierraSinPreguntar() {
        Banco b;
        b.escribir(QStringLiteral("a.tlv"), "uno\n");
        QVERIFY(b.panel.abrir(QStringLiteral("res://a.tlv"), 0));
        QTest::keyClicks(b.panel.editorActual(), QStringLiteral("z"));
        tolvo::Proyecto otro;
        // It uses the same folder, so the script can be opened again below and its bytes compared.
        otro.carpeta = b.carpeta.path();
        b.panel.setProyecto(&otro);
        QCOMPARE(b.pestanas()->count(), 0);
        // The typed z is discarded along with the tab: changing project neither asks nor saves, so
        // a caller that wants to keep the changes has to save first.
        QCOMPARE(b.leer(QStringLiteral("a.tlv")), QByteArray("uno\n"));
        QCOMPARE(b.etiqueta("titulo")->text(), QStringLiteral("Ningún código abierto"));
        QVERIFY(b.etiqueta("secundario")->text().isEmpty());
        QCOMPARE(b.listaDeFunciones(), QStringList{QStringLiteral("Funciones…")});
        QVERIFY(b.panel.abrir(QStringLiteral("res://a.tlv"), 0));
        b.panel.cerrarTodo();
        QCOMPARE(b.pestanas()->count(), 0);
        QVERIFY(!b.panel.hayCambios());
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the moc output has to be included at the
// end, once the class is complete.
MI_TOLVO_PRUEBA(PanelCodigoPrueba)
#include "panel_codigo_prueba.moc"
