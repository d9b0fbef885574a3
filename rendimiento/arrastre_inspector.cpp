// Cuánto tarda un paso de arrastre de una Imagen2D en la vista 2D con el inspector a la vista,
// en un proyecto con 2.000 archivos: el paso mueve el nodo, avisa el cambio y el inspector
// relee sus filas (entre ellas la de la textura, que lista las imágenes del proyecto).
#include "editor/escena_abierta.h"
#include "editor/vistas/inspector.h"
#include "editor/vistas/vista2d.h"
#include "modelo/escena.h"
#include "modelo/nodo.h"
#include "modelo/proyecto.h"
#include "modelo/valores.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// 2.000 archivos en 40 carpetas: la mitad imágenes, el resto sonidos, escenas y guiones.
void llenar(const QString& carpeta) {
    const QStringList sufijos{"png", "wav", "tscn", "tlv"};
    QImage chica(8, 8, QImage::Format_ARGB32);
    chica.fill(Qt::red);
    for (int i = 0; i < 2000; ++i) {
        const QString sub = QDir(carpeta).filePath(QStringLiteral("carpeta%1").arg(i % 40));
        QDir().mkpath(sub);
        // Even numbers are images. Odd ones rotate through the other three suffixes: 1 gives index
        // 2 (tscn), 3 gives index 1 (wav) and 5 gives index 3 (tlv).
        const QString sufijo = i % 2 == 0 ? QStringLiteral("png") : sufijos[1 + i % 3];
        const QString ruta = QDir(sub).filePath(QStringLiteral("archivo%1.%2").arg(i).arg(sufijo));
        if (sufijo == u"png") {
            chica.save(ruta);
        } else {
            QFile f(ruta);
            f.open(QIODevice::WriteOnly);
            f.write("x");
        }
    }
}

// botones is the state after the event: left on press and move, none on release. sendEvent
// delivers synchronously, so the widget's handler has finished on return.
void soltarEvento(QWidget* w, QEvent::Type tipo, const QPointF& p, Qt::MouseButton boton, Qt::MouseButtons botones) {
    QMouseEvent e(tipo, p, w->mapToGlobal(p), boton, botones, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

struct Cifras {
    double mediana = 0;
    double p99 = 0;
};

// Milisegundos por paso (mediana y 99 % de 300), con el dibujo que pide cada paso.
Cifras pasoDeArrastre(QWidget* vista, const tolvo::Nodo* sprite) {
    // The node's position is used directly as a point of the widget, which counts on main having
    // set zoom 1 and no displacement.
    const QPointF inicio = sprite->propiedades.value(QStringLiteral("position")).toPointF();
    soltarEvento(vista, QEvent::MouseButtonPress, inicio, Qt::LeftButton, Qt::LeftButton);
    std::vector<double> tiempos;
    QElapsedTimer reloj;
    for (int i = 1; i <= 300; ++i) {
        // Sweeps 50 pixels across and then drops 3: step 125 lands at (25, 6) from the start. No
        // step has a zero offset, so the pointer never returns to inicio while moving.
        const QPointF aca = inicio + QPointF(i % 50, (i / 50) * 3);
        reloj.start();
        soltarEvento(vista, QEvent::MouseMove, aca, Qt::NoButton, Qt::LeftButton);
        // The repaints requested by the move are delivered here, inside the timed stretch.
        QApplication::processEvents();
        tiempos.push_back(reloj.nsecsElapsed() / 1e6);
    }
    soltarEvento(vista, QEvent::MouseButtonRelease, inicio, Qt::LeftButton, Qt::NoButton);
    // An unchanged position means the drag never took hold of the node and the times measure
    // nothing useful. It only prints a notice; the figures are returned anyway.
    if (sprite->propiedades.value(QStringLiteral("position")).toPointF() == inicio)
        std::printf("¡el arrastre no movió el nodo!\n");
    std::sort(tiempos.begin(), tiempos.end());
    // With 300 samples these are indexes 150 and 297 of the sorted list.
    return {tiempos[tiempos.size() / 2], tiempos[tiempos.size() * 99 / 100]};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir temporal;
    const QString carpeta = temporal.filePath(QStringLiteral("juego"));
    tolvo::Proyecto::crear(carpeta, QStringLiteral("Juego"));
    // The files are written before the project is opened and counted.
    llenar(carpeta);
    tolvo::Proyecto proyecto;
    proyecto.abrir(carpeta);
    std::printf("archivos en el proyecto: %d\n", int(proyecto.archivos().size()));

    auto escena = std::make_unique<tolvo::Escena>();
    escena->raiz = std::make_unique<tolvo::Nodo>();
    escena->raiz->nombre = QStringLiteral("Principal");
    escena->raiz->tipo = QStringLiteral("Node2D");
    auto* sprite = new tolvo::Nodo;
    sprite->nombre = QStringLiteral("Gato");
    sprite->tipo = QStringLiteral("Sprite2D");
    sprite->propiedades.insert(QStringLiteral("position"), QPointF(100, 100));
    // This path exists on disk: llenar writes number 0 as a png in carpeta0.
    sprite->propiedades.insert(QStringLiteral("texture"),
                               QVariant::fromValue(tolvo::Recurso{QStringLiteral("Texture2D"),
                                                                  QStringLiteral("res://carpeta0/archivo0.png")}));
    escena->raiz->agregar(sprite);
    // Moving the unique_ptr does not move the nodes, so sprite still points to the same node in
    // the drags below.
    tolvo::EscenaAbierta doc(QStringLiteral("res://principal.tscn"), std::move(escena));

    // Declared after doc and proyecto so that it is destroyed first, along with its child widgets,
    // which were handed pointers to both.
    QWidget ventana;
    auto* capas = new QHBoxLayout(&ventana);
    auto* vista = new tolvo::Vista2D(&ventana);
    auto* inspector = new tolvo::Inspector(&ventana);
    capas->addWidget(vista, 1);
    capas->addWidget(inspector);
    ventana.resize(1200, 700);
    ventana.show();
    vista->mostrar(&doc, &proyecto);
    inspector->mostrar(&doc, &proyecto);
    doc.elegir(doc.escena->raiz->buscar(QStringLiteral("Gato")));
    // The view is fixed after mostrar and before the first press, so that the node at (100, 100)
    // is also at that point of the widget.
    vista->encuadrado = true;
    vista->zoom = 1;
    vista->desplazamiento = QPointF(0, 0);
    QApplication::processEvents();

    const Cifras con = pasoDeArrastre(vista, sprite);
    // The inspector stays in the window but without a scene, so the second run is the baseline to
    // compare with. That drag reads its start again, from wherever the first one left the node.
    inspector->mostrar(nullptr, &proyecto);
    const Cifras sin = pasoDeArrastre(vista, sprite);
    std::printf("paso de arrastre: %.2f ms con el inspector (mediana), %.2f ms el 99 %%; %.2f ms sin él, %.2f ms el 99 %%\n",
                con.mediana, con.p99, sin.mediana, sin.p99);
    return 0;
}
