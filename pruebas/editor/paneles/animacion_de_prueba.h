#pragma once

#include "editor/escena_abierta.h"
#include "modelo/animaciones.h"
#include "modelo/escena.h"
#include "modelo/nodo.h"

#include <QApplication>
#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// La escena con la que prueban el panel de animaciones, su línea de tiempo y
// su reproducción.
namespace pruebas {

inline tolvo::Nodo* nodoNuevo(tolvo::Nodo* padre, const QString& nombre, const QString& tipo) {
    auto* nodo = new tolvo::Nodo;
    nodo->nombre = nombre;
    nodo->tipo = tipo;
    return padre->agregar(nodo);
}

inline tolvo::Pista pista(const QString& ruta, QList<double> tiempos, QList<QVariant> valores, int interp = 1) {
    tolvo::Pista p;
    p.ruta = ruta;
    p.interpolacion = interp;
    p.tiempos = tiempos;
    p.valores = valores;
    return p;
}

// Principal (Node2D) con Nave (Sprite2D en (10, 20)), Animador y Otro
// (AnimationPlayer). Animador tiene «salto» (1 s, Nave:position de (0, 0) a
// (100, 0)) y «giro» (2 s, se repite, Nave:rotation sin claves).
inline std::unique_ptr<tolvo::Escena> escenaAnimada() {
    auto escena = std::make_unique<tolvo::Escena>();
    escena->raiz = std::make_unique<tolvo::Nodo>();
    escena->raiz->nombre = QStringLiteral("Principal");
    escena->raiz->tipo = QStringLiteral("Node2D");
    tolvo::Nodo* nave = nodoNuevo(escena->raiz.get(), QStringLiteral("Nave"), QStringLiteral("Sprite2D"));
    nave->propiedades.insert(QStringLiteral("position"), QPointF(10, 20));
    tolvo::Nodo* animador =
        nodoNuevo(escena->raiz.get(), QStringLiteral("Animador"), QStringLiteral("AnimationPlayer"));
    nodoNuevo(escena->raiz.get(), QStringLiteral("Otro"), QStringLiteral("AnimationPlayer"));

    tolvo::Animacion salto;
    salto.nombre = QStringLiteral("salto");
    salto.pistas.append(pista(QStringLiteral("Nave:position"), {0, 1}, {QPointF(0, 0), QPointF(100, 0)}));
    tolvo::Animacion giro;
    giro.nombre = QStringLiteral("giro");
    giro.duracion = 2;
    giro.bucle = 1;
    giro.pistas.append(pista(QStringLiteral("Nave:rotation"), {}, {}));
    tolvo::escribirAnimaciones(animador, {salto, giro});
    return escena;
}

// Contesta el próximo diálogo modal apenas se abra.
inline void responder(std::function<void(QWidget*)> que, int intentos = 200) {
    QTimer::singleShot(10, qApp, [que, intentos] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal)
            que(modal);
        else if (intentos > 0)
            responder(que, intentos - 1);
    });
}

}  // namespace pruebas
