#pragma once

#include "lenguaje/explicador.h"
#include "lenguaje/traductor.h"

namespace pruebas {

// El traductor con la tabla que lleva el programa, cargado una sola vez por prueba.
inline const quimbal::Traductor& traductorIncluido() {
    static const quimbal::Traductor t = [] {
        quimbal::Traductor cargado;
        cargado.cargarIncluida();
        return cargado;
    }();
    return t;
}

// El explicador con la tabla que lleva el programa, sobre el traductor de arriba.
inline const quimbal::Explicador& explicadorIncluido() {
    static const quimbal::Explicador e = [] {
        quimbal::Explicador cargado;
        cargado.traductor = &traductorIncluido();
        cargado.cargarIncluida();
        return cargado;
    }();
    return e;
}

}  // namespace pruebas
