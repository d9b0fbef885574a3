#pragma once

#include "modelo/valores.h"

#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QVariant>

// Las animaciones de cuadros (SpriteFrames) de un AnimatedSprite2D y las
// imágenes de las texturas de una escena.
namespace tolvo {

struct Proyecto;

// Un cuadro: la textura tal como la tiene la escena (un Recurso de imagen o
// un AtlasTexture) y cuánto dura, en tiempos de cuadro.
struct Cuadro {
    QVariant textura;
    double duracion = 1.0;
};

struct AnimacionDeCuadros {
    QString nombre = QStringLiteral("default");
    double velocidad = 5.0;  // cuadros por segundo
    bool bucle = true;
    QList<Cuadro> cuadros;
};

// Nunca falla: lo que falta o es de otro tipo se lee como vacío, 0 o falso.
QList<AnimacionDeCuadros> leerCuadros(const QVariant& valor);
// Un SpriteFrames nuevo con solo "animations".
QVariant escribirCuadros(const QList<AnimacionDeCuadros>& animaciones);
// Un AtlasTexture que recorta `region` de la imagen `ruta` (con "res://").
QVariant pedazoDeImagen(const QString& ruta, const QRectF& region);
// La imagen de una textura; nula si no hay. Los archivos se decodifican una
// vez por fecha de modificación.
QPixmap imagenDeTextura(const QVariant& textura, const Proyecto& proyecto);

}  // namespace tolvo
