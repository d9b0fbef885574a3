// Cuánto tarda cada movimiento del mouse al arrastrar bloques por un lienzo con 40 pilas de
// 20 bloques: buscar el lugar donde se pegaría y repintar lo que cambió.
#include "app/acciones.h"
#include "app/guion.h"
#include "app/obra.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Veinte bloques de órdenes, con y sin huecos, debajo de un evento.
quimbal::Pila pilaDeVeinte(double x, double y) {
    static const char* ids[] = {"mover", "girar", "decir", "esperar", "sonar", "color", "ir_a", "mostrar",
                                "esconder", "sumar"};
    quimbal::Pila pila{QPointF(x, y), {quimbal::bloqueNuevo(QStringLiteral("al_empezar"))}};
    for (int i = 1; i < 20; ++i) pila.bloques.append(quimbal::bloqueNuevo(QString::fromLatin1(ids[i % 10])));
    return pila;
}

void mover(QWidget* w, const QPointF& donde) {
    QMouseEvent evento(QEvent::MouseMove, donde, w->mapToGlobal(donde), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(w, &evento);
}

void boton(QWidget* w, QEvent::Type tipo, const QPointF& donde) {
    QMouseEvent evento(tipo, donde, w->mapToGlobal(donde), Qt::LeftButton,
                       tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &evento);
}

struct Cifras {
    double mediana = 0;
    double p99 = 0;
    double peor = 0;
    int conLugar = 0;
};

// Levanta en `agarre` y recorre el lienzo en zigzag; cada medida es un movimiento con su pintura.
Cifras arrastrar(quimbal::LienzoGuion* lienzo, const QPointF& agarre, int movimientos) {
    boton(lienzo, QEvent::MouseButtonPress, agarre);
    QCoreApplication::processEvents();
    std::vector<double> tiempos;
    Cifras cifras;
    QElapsedTimer reloj;
    for (int i = 0; i < movimientos; ++i) {
        // pasa sobre las pilas de la vista, cerca de sus anclas y lejos de ellas
        const QPointF punto(40 + (i * 7) % 1100, 40 + (i * 13) % 740);
        reloj.start();
        mover(lienzo, punto);
        QCoreApplication::processEvents();
        tiempos.push_back(reloj.nsecsElapsed() / 1e6);
        if (lienzo->destino.pila >= 0) ++cifras.conLugar;
    }
    boton(lienzo, QEvent::MouseButtonRelease, QPointF(3000, 3000));
    QCoreApplication::processEvents();
    std::sort(tiempos.begin(), tiempos.end());
    cifras.mediana = tiempos[tiempos.size() / 2];
    cifras.p99 = tiempos[tiempos.size() * 99 / 100];
    cifras.peor = tiempos.back();
    return cifras;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    quimbal::Obra obra;
    quimbal::Pieza& pieza = obra.agregar(QStringLiteral("personaje"), QPointF(200, 200));
    pieza.guion.clear();
    for (int i = 0; i < 40; ++i) pieza.guion.append(pilaDeVeinte(20 + (i % 8) * 330, 20 + (i / 8) * 880));
    quimbal::Acciones acciones;
    quimbal::Guion guion(&obra, &acciones);
    guion.resize(1200, 800);
    guion.show();
    guion.mostrar(pieza.id);
    QCoreApplication::processEvents();
    quimbal::LienzoGuion* lienzo = guion.lienzo;
    std::printf("lienzo de %d cajas, %d×%d\n", int(lienzo->cajas.size()), lienzo->width(), lienzo->height());

    const int movimientos = 3000;
    // el último bloque de la primera pila, solo
    const quimbal::LienzoGuion::Caja ultima = lienzo->cajas.at(19);
    Cifras uno = arrastrar(lienzo, ultima.rect.topLeft() + QPointF(8, 8), movimientos);
    std::printf("un bloque: %.3f ms por movimiento (mediana), %.3f ms el 99 %%, %.3f ms el peor; "
                "%d de %d con lugar para pegarse\n",
                uno.mediana, uno.p99, uno.peor, uno.conLugar, movimientos);

    // una pila entera de 20, levantada por su evento
    guion.mostrar(pieza.id);
    const quimbal::LienzoGuion::Caja primera = lienzo->cajas.at(20);
    Cifras pila = arrastrar(lienzo, primera.rect.topLeft() + QPointF(8, 30), movimientos);
    std::printf("una pila de 20: %.3f ms por movimiento (mediana), %.3f ms el 99 %%, %.3f ms el peor\n",
                pila.mediana, pila.p99, pila.peor);
    return 0;
}
