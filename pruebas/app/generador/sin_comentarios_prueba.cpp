/*
 * Runs quimbal::sinComentarios on short texts and checks both results: the text left and the line
 * map. The map has one entry per source line, holding the number, counted from 1, of the line
 * where it ends up. A line that disappears points to the next one kept, or to the last if none
 * follows.
 */
#include "app/generador/sin_comentarios.h"

#include "comun/prueba.h"

// El guion sin comentarios que muestra la pestaña de código, con su mapa de líneas.
class SinComentariosPrueba : public QObject {
    Q_OBJECT
private slots:
    void sacar_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QList<int>>("mapa");
        QTest::newRow("comentario, A, vacías, B, vacía")
            << "# solo comentario\nA\n\n\nB\n" << "A\n\nB\n" << QList<int>{1, 1, 2, 3, 3, 3};
        QTest::newRow("texto vacío") << "" << "\n" << QList<int>{1};
        QTest::newRow("solo comentarios") << "# a\n# b\n" << "\n" << QList<int>{1, 1, 1};
        QTest::newRow("sin salto final") << "a" << "a\n" << QList<int>{1};
        QTest::newRow("# dentro de comillas dobles y comentario al final")
            << "\tdecir(\"uno # dos\") # nota" << "\tdecir(\"uno # dos\")\n" << QList<int>{1};
        QTest::newRow("comilla simple escapada y #")
            << "x = 'a\\'#b'" << "x = 'a\\'#b'\n" << QList<int>{1};
        QTest::newRow("comilla doble escapada y #")
            << "x = \"a\\\"#b\" # c" << "x = \"a\\\"#b\"\n" << QList<int>{1};
        QTest::newRow("la otra comilla no cierra")
            << "x = '\"#' # c\ny = \"'#\"" << "x = '\"#'\ny = \"'#\"\n" << QList<int>{1, 2};
        QTest::newRow("texto sin cerrar: no hay comentario")
            << "x = \"abc # d" << "x = \"abc # d\n" << QList<int>{1};
        QTest::newRow("blancos y # nota") << "a\n    # nota\nb" << "a\nb\n" << QList<int>{1, 2, 2};
        QTest::newRow("blancos del final, la sangría queda")
            << QString::fromUtf8("a \t\u00a0\u0085\f\v\n\t\tb  ") << "a\n\t\tb\n" << QList<int>{1, 2};
        QTest::newRow("fines de línea CR LF") << "a\r\nb\r\n" << "a\nb\n" << QList<int>{1, 2, 2};
        QTest::newRow("varias vacías seguidas") << "a\n\n\n\nb" << "a\n\nb\n" << QList<int>{1, 2, 3, 3, 3};
        QTest::newRow("vacías al principio") << "\n\n x" << " x\n" << QList<int>{1, 1, 1};
        QTest::newRow("vacía que queda tras una que era comentario")
            << "a\n# c\n\nb" << "a\n\nb\n" << QList<int>{1, 2, 2, 3};
    }
    void sacar() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QFETCH(QList<int>, mapa);
        // Starts with a stray value to check that the function replaces the list rather than
        // adding to it.
        QList<int> obtenido{99};
        QCOMPARE(quimbal::sinComentarios(texto, &obtenido), esperado);
        QCOMPARE(obtenido, mapa);
        // The map is optional, and leaving it out must not change the text.
        QCOMPARE(quimbal::sinComentarios(texto), esperado);
    }
};

MI_TOLVO_PRUEBA(SinComentariosPrueba)
#include "sin_comentarios_prueba.moc"
