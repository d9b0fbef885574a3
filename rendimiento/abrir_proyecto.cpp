// Cuánto tarda abrir un proyecto con una escena principal de 1 MB, desde abrirProyecto hasta
// el primer cuadro pintado de la ventana (con la vista 2D, el árbol y el inspector llenos).
#include "editor/ventana_tolvo.h"
#include "editor/vistas/vista2d.h"
#include "modelo/proyecto.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kBytes = 1000 * 1000;
constexpr int kVeces = 15;

// Una escena de unos kBytes: monedas con imagen, carteles y cuerpos con su forma.
QByteArray escena() {
    QByteArray texto = "[gd_scene load_steps=2 format=3]\n\n"
                       "[ext_resource type=\"Texture2D\" path=\"res://moneda.png\" id=\"1\"]\n\n"
                       "[node name=\"Nivel\" type=\"Node2D\"]\n";
    // The size is checked before each group of four nodes, so the text passes kBytes by less than
    // one group. The grid has 40 columns: i = 85 gives x = 5 * 30 = 150 and y = 2 * 30 = 60.
    for (int i = 0; texto.size() < kBytes; ++i) {
        const QString x = QString::number(i % 40 * 30);
        const QString y = QString::number(i / 40 * 30);
        // The first arg replaces each %1, then the two-string arg fills %2 and %3 in a single
        // pass. Bodies swap both coordinates, which mirrors them across the diagonal from the
        // coins.
        texto += QStringLiteral("\n[node name=\"Moneda%1\" type=\"Sprite2D\" parent=\".\"]\n"
                                "position = Vector2(%2, %3)\ntexture = ExtResource(\"1\")\n"
                                "\n[node name=\"Cartel%1\" type=\"Label\" parent=\"Moneda%1\"]\n"
                                "text = \"Moneda número %1\"\n"
                                "\n[node name=\"Cuerpo%1\" type=\"StaticBody2D\" parent=\".\"]\n"
                                "position = Vector2(%3, %2)\n"
                                "\n[node name=\"Forma\" type=\"CollisionShape2D\" parent=\"Cuerpo%1\"]\n")
                     .arg(i)
                     .arg(x, y)
                     .toUtf8();
    }
    return texto;
}

class Pintada : public QObject {
public:
    bool pinto = false;
    bool eventFilter(QObject*, QEvent* e) override {
        // The filter runs before the view handles the paint, and returning false lets that paint
        // go on. The waiting loop looks at pinto only after processEvents returns, so the measured
        // time still includes the painting.
        if (e->type() == QEvent::Paint)
            pinto = true;
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this variable while building QApplication, so it has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString carpeta = dir.filePath(QStringLiteral("grande"));
    tolvo::Proyecto::crear(carpeta, QStringLiteral("Grande"));
    QImage moneda(32, 32, QImage::Format_ARGB32);
    moneda.fill(QColor("#e0c040"));
    moneda.save(carpeta + QStringLiteral("/moneda.png"));
    const QByteArray texto = escena();
    QFile archivo(carpeta + QStringLiteral("/principal.tscn"));
    // A short write counts as a failure too, since timing a truncated scene would mean nothing.
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(texto) != texto.size())
        return 1;
    // archivo lives until main ends, so without this close the last buffered bytes might not be on
    // disk when the project is opened.
    archivo.close();

    // Cada vez en una ventana nueva, como al abrirlo desde el gestor: sin escenas de antes que soltar.
    std::vector<double> tiempos;
    QElapsedTimer reloj;
    for (int i = 0; i < kVeces; ++i) {
        tolvo::VentanaTolvo ventana(QString(), nullptr, nullptr);
        ventana.show();
        // The empty window gets its first paints here, before the filter is installed; otherwise
        // one of them could stop the clock early.
        QCoreApplication::processEvents();
        Pintada pintada;
        ventana.vista->installEventFilter(&pintada);
        reloj.start();
        if (!ventana.abrirProyecto(carpeta))
            return 1;
        while (!pintada.pinto)
            QCoreApplication::processEvents();
        tiempos.push_back(reloj.nsecsElapsed() / 1e6);
    }
    std::sort(tiempos.begin(), tiempos.end());
    // Each node header starts with "[node ", so this counts the root plus four per turn of the
    // loop in escena.
    std::printf("Escena principal de %.2f MB, %lld nodos\n", texto.size() / 1e6,
                static_cast<long long>(texto.count("[node ")));
    // With 15 sorted times the index is 7, the exact middle.
    std::printf("Abrir el proyecto hasta el primer cuadro: %.1f ms (mediana de %d), el menor %.1f ms\n",
                tiempos[tiempos.size() / 2], kVeces, tiempos.front());
    std::printf("Lo pedido: menos de 150 ms\n");
    return 0;
}
