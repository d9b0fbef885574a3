#pragma once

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

}  // namespace pruebas
