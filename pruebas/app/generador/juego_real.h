#pragma once

// Los juegos de bloques en el motor de verdad: el juego de una obra escrito como lo escribe
// el ensayo, más el conductor de pruebas (conductor.gd) que aprieta teclas, hace clics y al
// final dice dónde quedó cada pieza; varios motores a la vez; lo que el motor se quejó.

#include "app/obra.h"
#include "comun/motor_real.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace pruebas {

// Escribe el juego de la obra en `carpeta`, con el conductor como un autocargado más.
bool escribirJuegoConConductor(const quimbal::Obra& obra, const QString& carpeta);

// Los argumentos del motor para jugar la carpeta sin ventana, a 60 cuadros por segundo de
// juego aunque la máquina ande más rápido o más lento; `delJuego` va después de "--".
QStringList argumentosDeJugada(const QString& carpeta, int cuadros, const QStringList& delJuego = {});

// Corre cada lista de argumentos en un motor propio, `aLaVez` motores al mismo tiempo; las
// corridas vuelven en el orden de las listas.
QList<Corrida> correrVarios(const QList<QStringList>& argumentos, int aLaVez, int msMaximo = 120000);

// Las líneas de la salida en que el motor se queja (ERROR, SCRIPT ERROR, WARNING y las de sus
// guiones), con la línea de ubicación que les sigue.
QStringList quejasDelMotor(const QByteArray& salida);

// Lo que el conductor vio de una pieza en un cuadro.
struct Vista {
    int cuadro = 0;
    QPointF lugar;
    bool visible = false;
    bool copia = false;
};

// Pieza (su id) → lo que el conductor vio de ella, cuadro por cuadro; las copias aparte.
QHash<QString, QList<Vista>> vistasDelConductor(const QByteArray& salida);

// true si el conductor llegó a su último cuadro.
bool conductorTermino(const QByteArray& salida);

// Lo que pasó en el juego de una obra.
struct Jugada {
    QByteArray salida;   // lo que el motor escribió mientras se jugaba
    QStringList quejas;  // las de quejasDelMotor
    bool termino = false;
};

// Juega cada obra `cuadros` cuadros con teclas y clics. Para ganar tiempo, un motor juega
// `porMotor` obras una tras otra (cada una en su carpeta, como escena principal nueva) y
// corren `aLaVez` motores juntos; si un juego hace caer al motor, los que le seguían se
// juegan en otro. Las obras tienen que tener las mismas escenas: la lista va una sola vez.
QList<Jugada> jugarVarias(const QList<quimbal::Obra>& obras, const QString& carpeta, int cuadros, int porMotor,
                          int aLaVez);

}  // namespace pruebas
