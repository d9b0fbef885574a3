#pragma once

#include "modelo/nodo.h"
#include "modelo/valores.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

// Las animaciones de un AnimationPlayer, con sus pistas de valores.
namespace tolvo {

// Una pista de valores: la propiedad "nodo:propiedad" y sus claves en el tiempo.
struct Pista {
    QString ruta;
    int interpolacion = 1;  // 0 al más cercano, 1 lineal, 2 suave
    QList<double> tiempos;  // en segundos, de menor a mayor
    QList<QVariant> valores;  // uno por tiempo
    QList<std::pair<QString, QVariant>> otros;  // las demás claves de la pista, sin "tracks/N/"
    // Lo que Godot guarda y el editor no edita: la curva de cada clave (va
    // pareja con `tiempos` mientras nadie saque claves a mano) y el modo de
    // actualización de la pista.
    QList<double> transiciones;
    int actualizacion = 0;

    // Cambia el valor de la clave de ese tiempo o mete una nueva en su lugar.
    void ponerClave(double tiempo, const QVariant& valor);
};

struct Animacion {
    QString nombre;
    double duracion = 1.0;
    int bucle = 0;  // 0 sin bucle, 1 de corrido, 2 de ida y vuelta
    QList<Pista> pistas;
    // Las pistas que no son de valores (métodos, sonido, curvas…), cada una
    // con sus claves sin "tracks/N/": se escriben igual, después de las de valores.
    QList<QList<std::pair<QString, QVariant>>> otrasPistas;
    // Las otras propiedades de la animación ("step", "capture_included"…).
    QList<std::pair<QString, QVariant>> otros;
};

// Nunca falla: lo que falta o no se entiende se lee vacío o con los valores de fábrica.
QList<Animacion> leerAnimaciones(const Nodo* nodo);
// Reemplaza la biblioteca de animaciones del nodo; una lista vacía la saca.
void escribirAnimaciones(Nodo* nodo, const QList<Animacion>& animaciones);
// El valor de la pista en un tiempo; nulo si no tiene claves.
QVariant valorEn(const Pista& pista, double tiempo);

}  // namespace tolvo
