// Cuánto tarda el motor de verdad en jugar 120 cuadros de un enemigo que hace tres copias por
// cuadro (el tope de 200 llega enseguida), sin ventana: las pruebas miran que las copias se hagan
// y que el juego llegue al final; lo que tarda se mide acá.
#include "app/obra.h"

#include "app/generador/juego_real.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quimbal::Obra obra;
    obra.cambiarTipo(quimbal::TipoDeJuego::DeCostado);
    quimbal::Pieza& enemigo = obra.agregar(QStringLiteral("enemigo"), QPointF(480, 300));
    quimbal::Pila pila;
    for (const char* id : {"todo_el_tiempo", "copia", "copia", "copia"})
        pila.bloques.append(quimbal::bloqueNuevo(QString::fromLatin1(id)));
    enemigo.guion = {pila};

    std::vector<double> segundos;
    for (int vez = 0; vez < 5; ++vez) {
        QTemporaryDir raiz;
        const QString carpeta = raiz.filePath(QStringLiteral("juego"));
        if (!pruebas::escribirJuegoConConductor(obra, carpeta)) {
            std::fprintf(stderr, "no se pudo escribir el juego\n");
            return 1;
        }
        QElapsedTimer reloj;
        reloj.start();
        const pruebas::Corrida corrida =
            pruebas::correrVarios({pruebas::argumentosDeJugada(carpeta, 120, {QStringLiteral("--quieto")})}, 1).first();
        segundos.push_back(reloj.elapsed() / 1000.0);
        if (!pruebas::conductorTermino(corrida.salida)) {
            std::fprintf(stderr, "el juego no llegó al final\n");
            return 1;
        }
    }
    std::sort(segundos.begin(), segundos.end());
    std::printf("120 cuadros con 200 copias: mediana %.1f s, peor %.1f s (5 veces)\n", segundos[2], segundos.back());
    return 0;
}
