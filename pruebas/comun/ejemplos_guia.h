#pragma once

// Los ejemplos de la guía como guiones enteros, para revisarlos con el traductor, con el
// revisor de GDScript y con el motor de verdad.

#include "lenguaje/traductor.h"
#include "modelo/datos_guia.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace pruebas {

inline bool esNodo(QString clase, const quimbal::Traductor& t) {
    for (int pasos = 0; !clase.isEmpty() && pasos < 64; ++pasos, clase = t.jerarquia.value(clase))
        if (clase == QLatin1String("Node"))
            return true;
    return false;
}

// Un ejemplo es un guion entero cuando declara algo al nivel de arriba; si no, es un pedazo
// que va dentro de una función. Los dos se completan con "basado_en" del nodo de la ficha.
inline QString guionDeEjemplo(const tolvo::FichaGuia& f, const quimbal::Traductor& t) {
    QString clase = QStringLiteral("Nodo2D");
    if (f.tipo == QLatin1String("nodo") && t.clases.contains(f.id))
        clase = f.id;
    else if (t.clases.contains(f.nodo) && esNodo(t.clases.value(f.nodo), t))
        clase = f.nodo;
    static const QStringList arriba = {QStringLiteral("funcion "), QStringLiteral("basado_en "),
                                       QStringLiteral("aviso "), QStringLiteral("enumeracion "),
                                       QStringLiteral("clase "), QStringLiteral("estatico "), QStringLiteral("@")};
    const QStringList lineas = f.comoSeUsa.split(QLatin1Char('\n'));
    const bool guion = std::any_of(lineas.cbegin(), lineas.cend(), [](const QString& l) {
        return std::any_of(arriba.cbegin(), arriba.cend(), [&](const QString& a) { return l.startsWith(a); });
    });
    const QString cabeza = QStringLiteral("basado_en ") + clase + QStringLiteral("\n\n");
    if (guion)
        return f.comoSeUsa.contains(QLatin1String("basado_en")) ? f.comoSeUsa + QLatin1Char('\n')
                                                               : cabeza + f.comoSeUsa + QLatin1Char('\n');
    QString cuerpo;
    for (const QString& l : lineas)
        cuerpo += (l.trimmed().isEmpty() ? l : QLatin1Char('\t') + l) + QLatin1Char('\n');
    return cabeza + QStringLiteral("funcion _al_iniciar():\n") + cuerpo;
}

}  // namespace pruebas
