// Cuánto tarda rearmar la vista del escenario para una obra de 200 piezas, con imágenes.
#include "app/escenario_vista.h"
#include "app/obra.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

// Builds a stage of 200 pieces with four image files in a temporary folder, shows it in an
// offscreen view and times 300 calls to mostrar. One clock gives two readings per round, after
// mostrar alone and after the forced repaint, so the second includes the first. Pending events are
// drained after both readings and stay out of the figures.
int main(int argc, char** argv) {
    // The platform plugin is chosen when QApplication is constructed, so this has to come before
    // it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir carpeta;
    quimbal::Obra obra = quimbal::Obra::nueva();
    for (int i = 0; i < 4; ++i) {
        QImage imagen(256, 256, QImage::Format_ARGB32);
        imagen.fill(QColor::fromHsv(i * 80, 160, 220));
        imagen.save(carpeta.filePath(QStringLiteral("foto%1.png").arg(i)));
        obra.recursos << quimbal::Recurso{QStringLiteral("foto%1").arg(i), quimbal::TipoRecurso::Imagen,
                                          QStringLiteral("foto%1.png").arg(i)};
    }
    obra.escenaElegida().imagen = QStringLiteral("foto0");
    const QList<quimbal::Modelo>& modelos = quimbal::biblioteca();
    while (obra.piezas.size() < 200) {
        // The current count drives model, position and image: i = 50 lands at (890, 490), and i =
        // 9 takes foto1.
        const int i = int(obra.piezas.size());
        quimbal::Pieza& p = obra.agregar(modelos.at(i % modelos.size()).id, QPointF((i * 37) % 960, (i * 53) % 540));
        if (i % 3 == 0) p.imagen = QStringLiteral("foto%1").arg(i % 4);
    }

    quimbal::EscenarioVista vista;
    vista.carpeta = carpeta.path();
    vista.resize(960, 540);
    vista.show();
    QCoreApplication::processEvents();
    vista.seleccionar(obra.piezas.at(50).id);

    std::vector<double> armar;
    std::vector<double> conPintura;
    QElapsedTimer reloj;
    for (int i = 0; i < 300; ++i) {
        reloj.start();
        vista.mostrar(obra);
        armar.push_back(reloj.nsecsElapsed() / 1e6);
        // repaint paints at once instead of queueing, so the painting falls inside the second
        // reading.
        vista.vista->viewport()->repaint();
        conPintura.push_back(reloj.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();  // borra los items del rearmado anterior
    }
    std::sort(armar.begin(), armar.end());
    std::sort(conPintura.begin(), conPintura.end());
    // With 300 samples the median is index 150 and the 99 % figure is index 297.
    std::printf("rearmar %d piezas: %.2f ms (mediana), %.2f ms el peor; con la pintura: %.2f ms (mediana), "
                "%.2f ms el 99 %%\n",
                int(obra.piezas.size()), armar[armar.size() / 2], armar.back(), conPintura[conPintura.size() / 2],
                conPintura[conPintura.size() * 99 / 100]);
    return 0;
}
