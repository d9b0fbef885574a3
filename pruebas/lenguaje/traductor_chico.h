#pragma once

#include "lenguaje/traductor.h"

// Un traductor con pocos nombres, para que las pruebas del explicador no dependan
// de cómo crece la tabla incluida.
inline const quimbal::Traductor& traductorChico() {
    static const quimbal::Traductor traductor = [] {
        quimbal::Traductor t;
        t.alCastellano = {
            {QStringLiteral("velocity"), QStringLiteral("velocidad")},
            {QStringLiteral("position"), QStringLiteral("posicion")},
            {QStringLiteral("Node2D"), QStringLiteral("Nodo2D")},
            {QStringLiteral("CharacterBody2D"), QStringLiteral("Personaje2D")},
            {QStringLiteral("Sprite2D"), QStringLiteral("Imagen2D")},
            {QStringLiteral("queue_free"), QStringLiteral("eliminar")},
            {QStringLiteral("look_at"), QStringLiteral("mirar_hacia")},
            {QStringLiteral("int"), QStringLiteral("Entero")},
            {QStringLiteral("vacio"), QString()},  // sin nombre en castellano: no cuenta
        };
        return t;
    }();
    return traductor;
}
