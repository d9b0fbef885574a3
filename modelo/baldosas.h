#pragma once

#include "modelo/valores.h"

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

// Las celdas por su posición en el mapa, en baldosas.
QHash<QPoint, Celda> leerCeldas(const QVariant& valor);
QVariant escribirCeldas(const QHash<QPoint, Celda>& celdas);

}  // namespace tolvo
