#pragma once

#include <QHash>
#include <QString>

namespace quimbal {

// La descripción de un juego que el motor convierte en una carpeta de Godot. Quien la arma
// parte de estos valores y pisa lo que sabe.
struct Proyecto {
    QString nombre = QStringLiteral("Mi juego");
    // Ruta relativa a la carpeta del juego → texto entero; las ".tlv" se traducen a ".gd".
    QHash<QString, QString> archivos;
    QString escena = QStringLiteral("escenario.tscn");  // sin "res://"
    int ancho = 960;
    int alto = 540;
    QHash<QString, QString> autoloads;  // nombre → ruta del script, sin "res://"
    QString extra;                      // va tal cual al final de project.godot
    QHash<QString, QString> copias;     // destino relativo → archivo de origen
};

}  // namespace quimbal
