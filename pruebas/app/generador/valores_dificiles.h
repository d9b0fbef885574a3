#pragma once

#include "app/bloques.h"

#include <QList>
#include <QString>
#include <QStringList>

// Los valores raros o que ya no sirven con que los barridos arman cada bloque, uno por clase de
// hueco: lo que un chico podría dejar escrito y que el guion o el juego no deben romper. Y los
// eventos bajo los que los barridos ponen cada bloque.
namespace pruebas {

// Un texto del chico con todo lo que podría romper un guion: marcas, comillas, barras y saltos.
inline const QString kTextoDificil = QStringLiteral("Soy {nombre} \"x\" \\ {0} {n} {alto}\n# no {cuerpo}\\");

inline QString valorDificil(quimbal::TipoHueco tipo) {
    using quimbal::TipoHueco;
    switch (tipo) {
    case TipoHueco::Numero: return QStringLiteral(" -1,5 ");
    case TipoHueco::Texto: return kTextoDificil;
    case TipoHueco::Tecla: return QStringLiteral("F1");
    case TipoHueco::Direccion: return QStringLiteral("Arriba");
    case TipoHueco::Color: return QStringLiteral("no es color");
    case TipoHueco::Pieza: return QStringLiteral("pieza_9");
    case TipoHueco::Variable: return QStringLiteral("x");
    case TipoHueco::Comparacion: return QStringLiteral("!=");
    case TipoHueco::Ejes: return QStringLiteral("?");
    case TipoHueco::Sonido: return QStringLiteral("ladrido");
    case TipoHueco::Musica: return QStringLiteral("tema");
    case TipoHueco::Sensor: return QStringLiteral("?");
    case TipoHueco::DireccionRobot: return QStringLiteral("atrás");
    case TipoHueco::Escena: return QStringLiteral("escena_9");
    case TipoHueco::Disfraz: return QStringLiteral("gato");
    }
    return QString();
}

// El bloque debajo de cada evento: los de siempre o, con `dificil`, los que llevan un hueco,
// con su valor raro.
inline QList<quimbal::Pila> bajoCadaEvento(const quimbal::Bloque& bloque, bool dificil) {
    const QStringList eventos =
        dificil ? QStringList{"al_ser_copia", "al_apretar", "cada", "al_sensor", "al_empezar_escena", "al_recibir"}
                : QStringList{"al_empezar", "todo_el_tiempo", "al_clic", "al_tocarme"};
    QList<quimbal::Pila> pilas;
    for (const QString& evento : eventos) {
        quimbal::Bloque cabeza = quimbal::bloqueNuevo(evento);
        if (dificil && !cabeza.valores.isEmpty())
            cabeza.valores[0] = valorDificil(quimbal::defBloque(evento)->huecos.first().tipo);
        pilas.append(quimbal::Pila{{}, {cabeza, bloque}});
    }
    return pilas;
}

}  // namespace pruebas
