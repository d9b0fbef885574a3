#pragma once

#include "modelo/valores.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QVariant>

// El juego de baldosas (tile_set) y las celdas pintadas (tile_map_data) de un TileMapLayer.
namespace tolvo {

struct Proyecto;

struct Baldosas {
    QString textura;                   // res:// de la imagen
    QPoint tamano = QPoint(32, 32);    // de cada baldosa, en píxeles
    QList<QPoint> baldosas;            // las definidas: columna y fila en la imagen
    QSet<QPoint> choques;              // las que tienen polígono de choque
    // El TileSet tal como se leyó: al escribir se cambia solo lo que el editor edita.
    Interno recurso;
};

struct Celda {
    int fuente = 0;
    int atlasX = 0;
    int atlasY = 0;
    int alternativa = 0;
};

bool operator==(const Celda& a, const Celda& b);
inline bool operator!=(const Celda& a, const Celda& b) { return !(a == b); }

// Nunca falla: un valor que no es un TileSet con atlas en "sources/0" da los valores de fábrica.
Baldosas leerBaldosas(const QVariant& valor);
QVariant escribirBaldosas(const Baldosas& baldosas);
// La imagen entera cortada en baldosas de `tamano`; solo lee el encabezado de la imagen.
Baldosas baldosasDeImagen(const QString& ruta, const QPoint& tamano, bool conChoque, const Proyecto& proyecto);

// Las celdas por su posición en el mapa, en baldosas. Se escriben como un PackedByteArray
// con sus bytes en un QByteArray, las celdas en orden de filas y columnas.
QHash<QPoint, Celda> leerCeldas(const QVariant& valor);
QVariant escribirCeldas(const QHash<QPoint, Celda>& celdas);
// Los bytes de "tile_map_data" tal como están, en cualquiera de sus formas (los de un
// QByteArray, una lista de números con sus 8 bits bajos o el Base64 del motor).
QByteArray bytesDeCeldas(const QVariant& valor);
bool hayCeldas(const QVariant& valor);
// Pone `nueva` en `celda` (sin ella, borra la celda) y devuelve si algo cambió. Queda lo mismo
// que escribiría escribirCeldas con las celdas leídas y cambiadas, pero sin leer ni ordenar
// la capa entera cuando ya está escrita en orden.
bool cambiarCelda(QVariant& valor, const QPoint& celda, const Celda* nueva);

// Entre dos versiones de los bytes de una capa que difieren en una sola celda: la que se
// fue de `antes` y la que llegó a `despues` (al cambiar una celda, las dos en el mismo lugar).
struct CeldaCambiada {
    bool quitada = false;
    QPoint quitadaEn;
    bool puesta = false;
    QPoint puestaEn;
    Celda celda;
};
// Falso si difieren en más que una celda o no son bytes de celdas enteras; iguales da
// verdadero sin quitada ni puesta.
bool unaCeldaCambiada(const QByteArray& antes, const QByteArray& despues, CeldaCambiada* cambio);

}  // namespace tolvo
