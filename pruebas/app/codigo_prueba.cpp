#include "app/codigo.h"

#include <QImage>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>

#include "comun/prueba.h"
#include "comun/tablas.h"

using quimbal::EditorCodigo;

namespace {

QWidget* margenDe(EditorCodigo& editor) {
    return editor.findChild<QWidget*>(QStringLiteral("numeros"), Qt::FindDirectChildrenOnly);
}

// Lo que el texto queda corrido a la derecha para dejar lugar al margen.
int margenIzquierdo(EditorCodigo& editor) {
    return editor.viewport()->x() - editor.contentsRect().left();
}

int anchoDeCifra(const EditorCodigo& editor) {
    return editor.fontMetrics().horizontalAdvance(QLatin1Char('9'));
}

// Cuántos píxeles del dibujo tienen ese color (con un poco de tolerancia por el suavizado).
int pixelesDe(const QImage& imagen, const QColor& color) {
    int cuantos = 0;
    for (int y = 0; y < imagen.height(); ++y) {
        for (int x = 0; x < imagen.width(); ++x) {
            const QColor c = imagen.pixelColor(x, y);
            if (qAbs(c.red() - color.red()) < 24 && qAbs(c.green() - color.green()) < 24 &&
                qAbs(c.blue() - color.blue()) < 24)
                ++cuantos;
        }
    }
    return cuantos;
}

QImage dibujoDelMargen(EditorCodigo& editor) {
    return margenDe(editor)->grab().toImage();
}

void escribirLineas(EditorCodigo& editor, int cuantas) {
    QStringList lineas;
    for (int i = 1; i <= cuantas; ++i)
        lineas << QStringLiteral("x = %1").arg(i);
    editor.setPlainText(lineas.join(QLatin1Char('\n')));
}

}  // namespace

// El editor de código: margen de números, línea de error, sangría y aspecto claro u oscuro.
class EditorCodigoPrueba : public QObject {
    Q_OBJECT

private slots:
    void vacio() {
        EditorCodigo editor(nullptr);
        editor.resize(400, 300);
        editor.show();
        QCOMPARE(editor.blockCount(), 1);
        QCOMPARE(editor.anchoNumeros(), 2 * anchoDeCifra(editor) + 14);
        QCOMPARE(margenIzquierdo(editor), editor.anchoNumeros());
        QCOMPARE(margenDe(editor)->width(), editor.anchoNumeros());
        QCOMPARE(editor.lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(editor.tabStopDistance(), 4.0 * editor.fontMetrics().horizontalAdvance(QLatin1Char(' ')));
        QCOMPARE(editor.font().pointSize(), 11);
        QCOMPARE(editor.styleSheet(), QStringLiteral("QPlainTextEdit{background:#FFFFFF;border:none;}"));
        // El «1» del margen, en el color de los números sobre el fondo del margen.
        const QImage dibujo = dibujoDelMargen(editor);
        QVERIFY(pixelesDe(dibujo, QColor(0x9A, 0x8E, 0x9E)) > 0);
        QVERIFY(pixelesDe(dibujo, QColor(0xF3, 0xE6, 0xF5)) > dibujo.width() * dibujo.height() / 2);
    }

    // De 99 a 100 líneas el margen crece una cifra, también el dibujado (la vista se corre y
    // eso llega como cambio de tamaño del editor).
    void margenConMasCifras() {
        EditorCodigo editor(nullptr);
        editor.resize(400, 300);
        editor.show();
        escribirLineas(editor, 99);
        const int conDos = editor.anchoNumeros();
        QCOMPARE(conDos, 2 * anchoDeCifra(editor) + 14);
        editor.appendPlainText(QStringLiteral("x = 100"));
        QCOMPARE(editor.blockCount(), 100);
        QCOMPARE(editor.anchoNumeros(), conDos + anchoDeCifra(editor));
        QCOMPARE(margenIzquierdo(editor), editor.anchoNumeros());
        QCOMPARE(margenDe(editor)->width(), editor.anchoNumeros());
        escribirLineas(editor, 1000);
        QCOMPARE(editor.anchoNumeros(), 4 * anchoDeCifra(editor) + 14);
        QCOMPARE(margenDe(editor)->width(), editor.anchoNumeros());
    }

    void sangria_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<int>("columna");  // -1: al final
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<QString>("esperado");
        const int nada = Qt::NoModifier;
        QTest::newRow("sin sangría") << "x = 1" << -1 << nada << "x = 1\n";
        QTest::newRow("con dos puntos") << "si x:" << -1 << nada << "si x:\n\t";
        QTest::newRow("dos puntos y blancos") << "\tsi x:   " << -1 << nada << "\tsi x:   \n\t\t";
        QTest::newRow("dos puntos y comentario") << "\tsi x: # nota" << -1 << nada << "\tsi x: # nota\n\t";
        QTest::newRow("comentario con dos puntos") << "\t# Tus bloques:" << -1 << nada << "\t# Tus bloques:\n\t";
        QTest::newRow("código comentado") << "# si x:" << -1 << nada << "# si x:\n";
        QTest::newRow("numeral en un texto") << "si x == \"#\":" << -1 << nada << "si x == \"#\":\n\t";
        QTest::newRow("blancos de sangría") << "  x" << -1 << nada << "  x\n  ";
        QTest::newRow("en el medio") << "\t\tabc def" << 5 << nada << "\t\tabc\n\t\t def";
        QTest::newRow("dentro de la sangría") << "\t\tx" << 1 << nada << "\t\n\t\t\tx";
        QTest::newRow("en el medio, con dos puntos") << "\tsi a y b:" << 5 << nada << "\tsi a\n\t\t y b:";
        QTest::newRow("con mayúscula") << "\tsi x:" << -1 << int(Qt::ShiftModifier) << "\tsi x:\n\t\t";
        QTest::newRow("con control") << "\tx" << -1 << int(Qt::ControlModifier) << "\tx\n\t";
    }
    void sangria() {
        QFETCH(QString, linea);
        QFETCH(int, columna);
        QFETCH(int, modificadores);
        QFETCH(QString, esperado);
        EditorCodigo editor(&pruebas::traductorIncluido());
        editor.setPlainText(linea);
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(columna < 0 ? linea.size() : columna);
        editor.setTextCursor(cursor);
        QTest::keyClick(&editor, Qt::Key_Return, Qt::KeyboardModifiers(modificadores));
        QCOMPARE(editor.toPlainText(), esperado);
        QCOMPARE(editor.blockCount(), 2);
        QCOMPARE(editor.textCursor().blockNumber(), 1);
        // Enter del teclado numérico: lo mismo.
        editor.setPlainText(linea);
        cursor.setPosition(columna < 0 ? linea.size() : columna);
        editor.setTextCursor(cursor);
        QTest::keyClick(&editor, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(editor.toPlainText(), esperado);
        // Deshacer saca el corte y la sangría de una vez.
        editor.undo();
        QCOMPARE(editor.toPlainText(), linea);
    }

    void marca() {
        EditorCodigo editor(nullptr);
        editor.resize(400, 300);
        editor.show();
        escribirLineas(editor, 5);
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(3);
        editor.setTextCursor(cursor);
        const QColor rojo(0xC6, 0x28, 0x28);
        QCOMPARE(pixelesDe(dibujoDelMargen(editor), rojo), 0);

        editor.marcarLinea(3);
        QCOMPARE(editor.lineaDeError, 3);
        QCOMPARE(editor.textCursor().blockNumber(), 2);
        QCOMPARE(editor.textCursor().positionInBlock(), 0);
        const QList<QTextEdit::ExtraSelection> marcas = editor.extraSelections();
        QCOMPARE(marcas.size(), 1);
        QCOMPARE(marcas[0].cursor.blockNumber(), 2);
        QCOMPARE(marcas[0].format.background().color(), QColor(0xFF, 0xBD, 0xBD));
        QVERIFY(marcas[0].format.property(QTextFormat::FullWidthSelection).toBool());
        QVERIFY(pixelesDe(dibujoDelMargen(editor), rojo) > 0);
        // La fila entera, no solo su texto.
        const QImage vista = editor.viewport()->grab().toImage();
        const int y = editor.cursorRect(QTextCursor(editor.document()->findBlockByNumber(2))).center().y();
        QCOMPARE(vista.pixelColor(vista.width() - 5, y), QColor(0xFF, 0xBD, 0xBD));

        // Una tecla cualquiera borra la marca: la fila y el número.
        QTest::keyClick(&editor, Qt::Key_A);
        QCOMPARE(editor.lineaDeError, 0);
        QVERIFY(editor.extraSelections().isEmpty());
        QCOMPARE(pixelesDe(dibujoDelMargen(editor), rojo), 0);
    }

    void marcaQuitada() {
        EditorCodigo editor(nullptr);
        escribirLineas(editor, 5);
        editor.marcarLinea(2);
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(editor.document()->findBlockByNumber(4).position() + 2);
        editor.setTextCursor(cursor);
        editor.marcarLinea(0);
        QCOMPARE(editor.lineaDeError, 0);
        QVERIFY(editor.extraSelections().isEmpty());
        QCOMPARE(editor.textCursor().position(), cursor.position());
        // Deshacer también cambia el texto: se lleva la marca.
        QTest::keyClick(&editor, Qt::Key_B);
        editor.marcarLinea(2);
        editor.undo();
        QVERIFY(editor.extraSelections().isEmpty());
        // Escrita a mano por la pestaña de código de bloques.
        editor.lineaDeError = 4;
        editor.actualizarMarcas();
        QCOMPARE(editor.extraSelections().size(), 1);
        QCOMPARE(editor.extraSelections()[0].cursor.blockNumber(), 3);
        editor.lineaDeError = -2;
        editor.actualizarMarcas();
        QVERIFY(editor.extraSelections().isEmpty());
    }

    // Como hace el panel de código con un error: editor nuevo, texto y marca de una vez. Lo
    // que el resaltador colorea después (también al ver la clase base) no borra la marca.
    void marcaAlAbrir() {
        EditorCodigo editor(&pruebas::traductorIncluido());
        editor.setOscuro(true);
        editor.setPlainText(QStringLiteral("basado_en Personaje2D\n\nfuncion _al_iniciar():\n\tvelocidad = 3"));
        editor.marcarLinea(4);
        QTest::qWait(50);
        QCOMPARE(editor.lineaDeError, 4);
        QCOMPARE(editor.extraSelections().size(), 1);
        // Otra clase base recolorea todo el documento, pero lo que lo cambió fue escribir.
        QTextCursor cursor(editor.document()->firstBlock());
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral("x"));
        QCOMPARE(editor.lineaDeError, 0);
    }

    // Una línea que no existe no colorea nada; el cursor queda en la última línea.
    void marcaFueraDelTexto() {
        EditorCodigo editor(nullptr);
        editor.resize(400, 300);
        editor.show();
        escribirLineas(editor, 3);
        editor.marcarLinea(7);
        QCOMPARE(editor.lineaDeError, 7);
        QVERIFY(editor.extraSelections().isEmpty());
        QCOMPARE(pixelesDe(dibujoDelMargen(editor), QColor(0xC6, 0x28, 0x28)), 0);
        QCOMPARE(editor.textCursor().blockNumber(), 2);
        QCOMPARE(editor.textCursor().positionInBlock(), 0);
    }

    void oscuro() {
        EditorCodigo editor(&pruebas::traductorIncluido());
        editor.resize(400, 300);
        editor.show();
        editor.setPlainText(QStringLiteral("si x:\n\tpendiente"));
        const auto colorDelSi = [&] {
            const auto tramos = editor.document()->firstBlock().layout()->formats();
            return tramos.isEmpty() ? QColor() : tramos.first().format.foreground().color();
        };
        QTRY_COMPARE(colorDelSi(), QColor(0x9B, 0x2F, 0xA6));
        editor.setOscuro(true);
        QCOMPARE(editor.styleSheet(), QStringLiteral("QPlainTextEdit{background:#161b16;color:#e8ede8;border:none;"
                                                     "selection-background-color:#2d5c3a;}"));
        QTRY_COMPARE(colorDelSi(), QColor(0xff, 0x70, 0x85));
        const QImage margen = dibujoDelMargen(editor);
        QCOMPARE(margen.pixelColor(1, margen.height() - 2), QColor(0x1a, 0x1f, 0x1a));
        editor.marcarLinea(2);
        QCOMPARE(editor.extraSelections()[0].format.background().color(), QColor(0x5a, 0x26, 0x26));
        QVERIFY(pixelesDe(dibujoDelMargen(editor), QColor(0xff, 0x80, 0x80)) > 0);
        // Y de vuelta al claro: un solo resaltador, con la paleta clara; volver a colorear no
        // es cambiar el texto, así que la marca queda.
        editor.setOscuro(false);
        QTRY_COMPARE(colorDelSi(), QColor(0x9B, 0x2F, 0xA6));
        QCOMPARE(editor.lineaDeError, 2);
        QCOMPARE(editor.extraSelections()[0].format.background().color(), QColor(0xFF, 0xBD, 0xBD));
        QCOMPARE(editor.document()->findChildren<QSyntaxHighlighter*>().size(), 1);
        QCOMPARE(editor.styleSheet(), QStringLiteral("QPlainTextEdit{background:#FFFFFF;border:none;}"));
    }

    // El margen sigue al texto cuando se desplaza.
    void numerosAlDesplazar() {
        EditorCodigo editor(nullptr);
        editor.resize(300, 200);
        editor.show();
        escribirLineas(editor, 200);
        editor.marcarLinea(150);
        QCoreApplication::processEvents();
        const int primera = editor.cursorForPosition(QPoint(0, 0)).blockNumber();
        QVERIFY(primera > 100);
        // La línea marcada está a la vista y su número rojo también.
        QVERIFY(pixelesDe(dibujoDelMargen(editor), QColor(0xC6, 0x28, 0x28)) > 0);
        editor.verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        QCOMPARE(pixelesDe(dibujoDelMargen(editor), QColor(0xC6, 0x28, 0x28)), 0);
    }
};

MI_TOLVO_PRUEBA(EditorCodigoPrueba)
#include "codigo_prueba.moc"
