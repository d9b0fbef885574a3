#pragma once

#include "lenguaje/proyecto.h"

#include <QList>
#include <QString>

namespace quimbal {

class Traductor;

// Una conexión de una escena a una función que el guion del nodo que recibe no tiene (por
// ejemplo porque el chico la renombró). Godot no dice nada: el aviso simplemente no hace nada.
struct ConexionRota {
    QString escena;  // ruta de la escena dentro de la carpeta del juego
    int linea = 0;   // renglón del «[connection …]» en la escena, desde 1
    QString senal;   // como la nombra Godot
    QString desde;   // ruta del nodo que manda el aviso
    QString hacia;   // ruta del nodo que recibe
    QString metodo;
    QString emisor;  // nombre del nodo que manda el aviso
    QString nodo;    // nombre del nodo que recibe
    QString guion;  // su guion, como está en la descripción (.tlv o .gd)

    friend bool operator==(const ConexionRota& a, const ConexionRota& b) {
        return a.escena == b.escena && a.linea == b.linea && a.senal == b.senal && a.desde == b.desde &&
               a.hacia == b.hacia && a.metodo == b.metodo && a.emisor == b.emisor && a.nodo == b.nodo &&
               a.guion == b.guion;
    }
};

// Las conexiones de las escenas del juego cuyo receptor tiene un guion sin esa función. Solo se
// nombran las que se saben rotas: un receptor sin guion, instanciado o basado en otro guion no cuenta.
QList<ConexionRota> conexionesRotas(const Proyecto& proyecto, const Traductor* traductor);

}  // namespace quimbal
