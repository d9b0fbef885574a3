#pragma once

// El tiempo de procesador que gastó este hilo, en milisegundos: lo que cuesta una cuenta, sin
// lo que esperó mientras otros procesos usaban la máquina. Las pruebas que piden que algo no
// recorra todo de nuevo por cada línea lo miden así, con un tope holgado: en una máquina
// cargada no fallan, y una cuenta que crece con el cuadrado pasa el tope igual.

#include <QtGlobal>

#include <ctime>

namespace pruebas {

class RelojDeCpu {
public:
    RelojDeCpu() { empezar(); }

    void empezar() { desde = ahora(); }

    qint64 milisegundos() const { return (ahora() - desde) / 1000000; }

    // Lo gastado hasta acá, y vuelve a empezar.
    qint64 reempezar() {
        const qint64 gastado = milisegundos();
        empezar();
        return gastado;
    }

private:
    static qint64 ahora() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }

    qint64 desde = 0;
};

}  // namespace pruebas
