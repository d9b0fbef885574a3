#pragma once

#include <QString>
#include <QStringList>

namespace quimbal::suplente {

// Lo que el motor lee de project.godot al arrancar.
struct ProyectoGodot {
    bool existe = false;
    QString nombre;
    QString escena;  // run/main_scene sin "res://"
    int ancho = 1152;
    int alto = 648;
    QStringList autoloads;  // rutas sin "*res://"
};

ProyectoGodot leerProyecto(const QString& carpeta);

struct Problemas {
    QStringList lineas;  // cada error con su línea de ubicación
    bool grave = false;  // sin proyecto o sin escena principal el juego no arranca
};

// Revisa la carpeta como el motor al arrancar: project.godot, la escena principal, los
// autoloads y cada script que nombra una escena.
Problemas revisar(const QString& carpeta, const ProyectoGodot& proyecto);

}  // namespace quimbal::suplente
