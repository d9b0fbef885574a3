// Cuánto tarda cada tecla en «Nombre del juego» con una obra de 600 piezas: escribir el nombre
// solo cambia lo que lo muestra (el título y el renglón de la obra), no rearma la ventana.
#include "app/archivos_de_obra.h"
#include "app/como_es.h"
#include "app/obra.h"
#include "app/ventana.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir casa;
    qputenv("HOME", casa.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", casa.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", casa.filePath(QStringLiteral("datos")).toUtf8());
    QApplication app(argc, argv);

    const int piezas = argc > 1 ? std::atoi(argv[1]) : 600;
    quimbal::Obra obra = quimbal::Obra::nueva();
    while (obra.piezas.size() < piezas) {
        const int i = int(obra.piezas.size());
        obra.agregar(QStringLiteral("moneda"), QPointF((i * 37) % 960, (i * 53) % 540));
    }
    const QString carpeta = casa.filePath(QStringLiteral("obra"));
    quimbal::guardarObra(obra, carpeta);

    quimbal::Ventana ventana(QStringLiteral("/no/hay/motor"));
    ventana.resize(1280, 800);
    ventana.show();
    ventana.abrirCarpeta(carpeta);
    ventana.elegir(QString());
    QCoreApplication::processEvents();
    auto* nombre = ventana.comoEs->widget()->findChild<QLineEdit*>();
    nombre->setFocus();
    // Una tecla antes de medir: la primera pinta la ventana entera por primera vez.
    QKeyEvent primera(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(QApplication::focusWidget(), &primera);
    QCoreApplication::processEvents();

    std::vector<double> teclas;
    QElapsedTimer reloj;
    const QString texto = QStringLiteral("La gran carrera de las monedas");
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        nombre->selectAll();
        for (const QChar c : texto) {
            QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            reloj.start();
            QApplication::sendEvent(QApplication::focusWidget(), &tecla);
            QCoreApplication::processEvents();  // lo que la tecla dejó para después, y la pintura
            teclas.push_back(reloj.nsecsElapsed() / 1e6);
        }
    }
    std::sort(teclas.begin(), teclas.end());
    std::printf("«Nombre del juego» con %d piezas: %.3f ms por tecla (mediana), %.3f ms el percentil 95, "
                "%.3f ms la peor de %d; nombre: «%s»\n",
                piezas, teclas[teclas.size() / 2], teclas[teclas.size() * 95 / 100], teclas.back(), int(teclas.size()),
                qPrintable(ventana.obra.nombre));
    return 0;
}
