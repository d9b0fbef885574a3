// Cuánto tarda un cambio en una escena grande dentro de la ventana principal: una capa de
// baldosas de 300 × 50 y 200 nodos más. Cada cambio incluye el paso para deshacer (el texto
// entero de la escena) y el refresco de las vistas, con la vista 2D pintada de verdad.
#include "editor/escena_abierta.h"
#include "editor/paneles/panel_baldosas.h"
#include "editor/ventana_tolvo.h"
#include "editor/vistas/vista2d.h"
#include "modelo/baldosas.h"
#include "modelo/proyecto.h"
#include "modelo/valores.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kAncho = 300;
constexpr int kAlto = 50;
constexpr int kOtros = 200;
constexpr int kCambios = 300;

bool armarProyecto(const QString& carpeta) {
    if (!tolvo::Proyecto::crear(carpeta, QStringLiteral("Medición")))
        return false;
    tolvo::Proyecto proyecto;
    proyecto.abrir(carpeta);
    QImage hoja(128, 128, QImage::Format_ARGB32);
    hoja.fill(QColor("#3a7048"));
    QPainter p(&hoja);
    for (int i = 0; i < 8; ++i)
        p.fillRect(i * 16, i * 16, 16, 16, QColor::fromHsv(i * 40, 160, 200));
    p.end();
    hoja.save(proyecto.enDisco(QStringLiteral("res://baldosas.png")));

    tolvo::Escena escena;
    escena.raiz = std::make_unique<tolvo::Nodo>();
    escena.raiz->nombre = QStringLiteral("Nivel");
    escena.raiz->tipo = QStringLiteral("Node2D");
    auto* capa = new tolvo::Nodo;
    capa->nombre = QStringLiteral("Piso");
    capa->tipo = QStringLiteral("TileMapLayer");
    capa->propiedades.insert(QStringLiteral("tile_set"),
                             tolvo::escribirBaldosas(tolvo::baldosasDeImagen(QStringLiteral("res://baldosas.png"),
                                                                             QPoint(16, 16), true, proyecto)));
    QHash<QPoint, tolvo::Celda> celdas;
    for (int y = 0; y < kAlto; ++y)
        for (int x = 0; x < kAncho; ++x) {
            tolvo::Celda c;
            c.atlasX = (x + y) % 8;
            c.atlasY = (x * 3 + y) % 8;
            celdas.insert(QPoint(x, y), c);
        }
    capa->propiedades.insert(QStringLiteral("tile_map_data"), tolvo::escribirCeldas(celdas));
    escena.raiz->agregar(capa);
    for (int i = 0; i < kOtros; ++i) {
        auto* n = new tolvo::Nodo;
        n->nombre = QStringLiteral("Moneda%1").arg(i);
        n->tipo = QStringLiteral("Sprite2D");
        n->propiedades.insert(QStringLiteral("position"), QPointF(40 + (i % 20) * 60, 40 + (i / 20) * 60));
        n->propiedades.insert(QStringLiteral("texture"),
                              QVariant::fromValue(tolvo::Recurso{QStringLiteral("Texture2D"), QStringLiteral("res://baldosas.png")}));
        escena.raiz->agregar(n);
    }
    QFile archivo(proyecto.enDisco(QStringLiteral("res://principal.tscn")));
    return archivo.open(QIODevice::WriteOnly) && archivo.write(escena.escribir().toUtf8()) > 0;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double menor(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

double percentil99(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() * 99 / 100];
}

// Un cambio: lo hace `cambiar`, se avisa y se pinta la vista antes de parar el reloj.
template <class F>
std::vector<double> medir(bool toca, tolvo::VentanaTolvo& ventana, F cambiar) {
    std::vector<double> tiempos;
    if (!toca)
        return tiempos;
    QElapsedTimer reloj;
    for (int i = 0; i < kCambios; ++i) {
        reloj.start();
        cambiar(i);
        ventana.vista->repaint();
        QCoreApplication::processEvents();
        tiempos.push_back(reloj.nsecsElapsed() / 1e6);
    }
    return tiempos;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString carpeta = dir.filePath(QStringLiteral("medicion"));
    if (!armarProyecto(carpeta)) {
        std::fprintf(stderr, "No se pudo armar el proyecto de la medición.\n");
        return 1;
    }
    tolvo::VentanaTolvo ventana(QString(), nullptr, nullptr);
    ventana.abrirProyecto(carpeta);
    ventana.show();
    QCoreApplication::processEvents();
    tolvo::EscenaAbierta* doc = ventana.escenaActual;
    const qsizetype bytes = doc->textoActual().toUtf8().size();
    // Con un nombre (mover, pintar o arbol) se mide solo ese cambio: para mirarlo con un perfilador.
    const QString solo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto toca = [&](const char* cual) { return solo.isEmpty() || solo == QLatin1String(cual); };
    const auto informar = [&](const char* que, const std::vector<double>& t) {
        if (!t.empty())
            std::printf("%s %.2f ms por cambio (mediana de %d), el 99 %% %.2f ms, el menor %.2f ms\n", que, mediana(t),
                        int(t.size()), percentil99(t), menor(t));
    };

    // Arrastrar monedas en la vista: cada paso es un aviso de la vista sobre un nodo.
    const auto mover = medir(toca("mover"), ventana, [&](int i) {
        tolvo::Nodo* n = doc->escena->raiz->hijos.at(1 + (i / 10) % kOtros);
        n->propiedades.insert(QStringLiteral("position"), QPointF(i, i % 50));
        doc->cambioUnNodo(n, ventana.vista);
    });
    // Pintar baldosas con el pincel del panel: reescribe "tile_map_data" entera.
    tolvo::Nodo* piso = doc->escena->raiz->hijos.at(0);
    doc->elegir(piso);
    const auto pintar = medir(toca("pintar"), ventana, [&](int i) { ventana.baldosas->pintar(QPoint(i % kAncho, (i * 7) % kAlto), i % 2); });
    // Cambios de forma del árbol (agregar y sacar): nunca se juntan en un paso.
    const auto arbol = medir(toca("arbol"), ventana, [&](int i) {
        if (i % 2 == 0) {
            auto* n = new tolvo::Nodo;
            n->nombre = QStringLiteral("Nuevo");
            n->tipo = QStringLiteral("Node2D");
            doc->escena->raiz->agregar(n);
        } else {
            delete doc->escena->raiz->sacar(doc->escena->raiz->hijos.last());
        }
        doc->elegir(piso);
        doc->cambioElArbol();
    });

    std::printf("Escena de %.0f KB (%d × %d baldosas y %d nodos más)\n", bytes / 1000.0, kAncho, kAlto, kOtros);
    informar("Mover un nodo:     ", mover);
    informar("Pintar una baldosa:", pintar);
    informar("Cambiar el árbol:  ", arbol);
    std::printf("Un cuadro de pantalla: 16 ms\n");
    return 0;
}
