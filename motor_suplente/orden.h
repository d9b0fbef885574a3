#pragma once

#include <QString>
#include <QStringList>

namespace quimbal::suplente {

// La línea de órdenes del motor, como la entiende Godot 4.6 en lo que usa el programa.
struct Orden {
    QString carpeta;         // --path
    QString ventana;         // --wid, en decimal
    QString posicion;        // --position x,y
    QString resolucion;      // --resolution AxB
    bool sinPantalla = false;  // --headless
    bool importar = false;     // --import
    bool exportar = false;     // --export-release
    bool version = false;      // --version: la escribe y termina
    bool cuadros = false;      // --print-fps: una línea por segundo mientras dibuja
    QString preset;
    QString destino;
    QStringList delJuego;  // lo que viene después de "--"
};

// false con el mensaje cuando una opción no se entiende o le falta el valor.
bool leerOrden(const QStringList& argumentos, Orden* orden, QString* error);

// Anota los argumentos tal cual, una invocación por línea (un arreglo JSON), en el archivo
// de MI_TOLVO_SUPLENTE_REGISTRO o, sin esa variable, en argumentos_suplente.txt de --path.
void anotar(const QStringList& argumentos, const QString& carpeta);

}  // namespace quimbal::suplente
