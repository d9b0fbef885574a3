// El cursor de tiempo del panel de animaciones, la reproducción en el editor
// y la vista previa de los valores en la vista 2D. Nada de esto toca la escena.
#include "editor/paneles/panel_animaciones.h"

#include "editor/escena_abierta.h"
#include "editor/paneles/linea_de_tiempo.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace tolvo {

namespace {

// Un paso fijo por tic, no el tiempo medido: es una muestra, no el juego.
constexpr double kPaso = 0.033;

}  // namespace

void PanelAnimaciones::irA(double tiempo) {
    mostrandoPrevia = true;
    // También un tiempo que no es número vuelve a 0.
    cursor = tiempo > 0 ? tiempo : 0;
    mostrarTiempo();
    linea->update();
    mostrarPrevia();
}

void PanelAnimaciones::mostrarTiempo() {
    etiquetaTiempo->setText(
        QStringLiteral("%1 s").arg(QString::number(cursor, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))));
}

void PanelAnimaciones::mostrarPrevia() {
    if (!mostrandoPrevia)
        return;
    ValoresDePrevia valores;
    const int e = elegida();
    if (e >= 0) {
        const Animacion a = animaciones()[e];
        for (const Pista& pista : a.pistas) {
            Nodo* nodo = nodoDePista(pista);
            if (!nodo || pista.tiempos.isEmpty() || pista.valores.isEmpty())
                continue;
            valores[nodo][propiedadDePista(pista)] = valorEn(pista, cursor);
        }
    }
    emit vistaPrevia(valores);
}

void PanelAnimaciones::terminarPrevia() {
    mostrandoPrevia = false;
    emit vistaPrevia({});
}

void PanelAnimaciones::reproducir(bool si) {
    const int e = elegida();
    if (si && e >= 0) {
        if (!botonReproducir->isChecked()) {
            const QSignalBlocker callado(botonReproducir);
            botonReproducir->setChecked(true);
        }
        // Terminada, vuelve a empezar; el primer tic lo muestra.
        if (cursor >= animaciones()[e].duracion)
            cursor = 0;
        reloj->start();
        return;
    }
    if (botonReproducir->isChecked()) {
        const QSignalBlocker callado(botonReproducir);
        botonReproducir->setChecked(false);
    }
    reloj->stop();
}

void PanelAnimaciones::avanzar() {
    const int e = elegida();
    if (e < 0)
        return;
    const Nodo* p = reproductor();
    const QVariant escala = p->propiedades.value(QStringLiteral("speed_scale"));
    const double velocidad = escala.isValid() ? escala.toDouble() : 1.0;
    const Animacion a = animaciones()[e];
    double t = cursor + kPaso * velocidad;
    if (t > a.duracion) {
        if (a.bucle == 0) {
            reproducir(false);
            t = a.duracion;
        } else {
            // "Ida y vuelta" también vuelve al principio: en el editor alcanza.
            t = std::fmod(t, a.duracion);
        }
    }
    irA(t);
}

void PanelAnimaciones::detener() {
    reproducir(false);
    irA(0);
    terminarPrevia();
}

}  // namespace tolvo
