// Cuánto tarda colorear un guion de 2.000 líneas, y una tecla en el editor de código (coloreo
// de la línea tocada, revisión de la clase base, dibujo y, en el editor que completa, la lista
// de sugerencias).
#include "app/codigo.h"
#include "editor/codigo/editor_tolvo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTextDocument>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "lenguaje/traductor.h"

namespace {

// Measures, on the same script, recolouring a bare document, opening it in the plain editor, and
// typing in that editor and in the completing one. guion builds the text from the example scripts,
// main loads the translator that the highlighter and both editors receive by pointer, and
// msPorTecla drives either editor with synthetic key events. The editor timings include
// processEvents, so work left in the queue counts too.
QString guion(int lineas) {
    QStringList guiones;
    const QDir carpeta(QStringLiteral(MI_TOLVO_GUIONES));
    for (const QString& nombre : carpeta.entryList({QStringLiteral("*.tlv")}, QDir::Files, QDir::Name)) {
        QFile archivo(carpeta.filePath(nombre));
        if (archivo.open(QIODevice::ReadOnly))
            guiones.append(QString::fromUtf8(archivo.readAll()));
    }
    // The base class line comes first and counts towards the total; with no example scripts it is
    // the whole text.
    QStringList todas{QStringLiteral("basado_en Personaje2D")};
    while (todas.size() < lineas && !guiones.isEmpty()) {
        for (const QString& texto : guiones)
            todas.append(texto.split(u'\n'));
    }
    return todas.mid(0, lineas).join(u'\n');
}

// Milisegundos por tecla (mediana de 400), escribiendo palabras en medio del guion.
double msPorTecla(quimbal::EditorCodigo& editor) {
    // Block numbers start at 0, so with 2000 lines the typing starts at the end of block 1000.
    QTextCursor cursor(editor.document()->findBlockByNumber(editor.blockCount() / 2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor.setTextCursor(cursor);
    std::vector<double> tiempos;
    const QString teclas = QStringLiteral(" posicion_x");
    QElapsedTimer reloj;
    for (int i = 0; i < 400; ++i) {
        const QChar c = teclas[i % teclas.size()];
        // Every character but the space is sent as Key_A; the text argument carries the real one,
        // such as "p" or "_".
        QKeyEvent apretar(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier, QString(c));
        reloj.start();
        // Sent straight to the editor, so delivery does not depend on which widget has the focus.
        QCoreApplication::sendEvent(&editor, &apretar);
        QCoreApplication::processEvents();
        tiempos.push_back(reloj.nsecsElapsed() / 1e6);
    }
    std::sort(tiempos.begin(), tiempos.end());
    return tiempos[tiempos.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quimbal::Traductor traductor;
    traductor.cargarIncluida();
    const QString texto = guion(2000);

    {
        // Solo el resaltador, sobre un documento sin vista: microsegundos por línea.
        QTextDocument doc(texto);
        // Declared after doc, so it is destroyed before the document it works on.
        quimbal::Resaltador resaltador(&doc, &traductor, quimbal::kOscuros);
        std::vector<double> tiempos;
        QElapsedTimer reloj;
        for (int i = 0; i < 20; ++i) {
            reloj.start();
            resaltador.rehighlight();
            // Nanoseconds to microseconds, then shared over the blocks: 20 ms over 2000 lines
            // reads as 10 µs.
            tiempos.push_back(reloj.nsecsElapsed() / 1e3 / doc.blockCount());
        }
        std::sort(tiempos.begin(), tiempos.end());
        std::printf("resaltador: %.1f µs por línea\n", tiempos[tiempos.size() / 2]);
    }

    quimbal::EditorCodigo simple(&traductor);
    simple.resize(800, 600);
    simple.show();
    QElapsedTimer reloj;
    reloj.start();
    simple.setPlainText(texto);
    QCoreApplication::processEvents();
    std::printf("abrir y colorear %d líneas: %.1f ms\n", simple.blockCount(), reloj.nsecsElapsed() / 1e6);
    // msPorTecla edits the text, so it runs after the line count and opening time are printed.
    std::printf("editor de código: %.3f ms por tecla\n", msPorTecla(simple));

    tolvo::EditorTolvo completa(&traductor);
    completa.resize(800, 600);
    completa.show();
    // Starts from the same initial text, without what was typed into simple.
    completa.setPlainText(texto);
    QCoreApplication::processEvents();
    std::printf("editor que completa: %.3f ms por tecla\n", msPorTecla(completa));
    return 0;
}
