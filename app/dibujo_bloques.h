#pragma once

#include "app/bloques.h"

#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QStringList>

class QPainter;

// Medir y pintar un bloque; sin estado: la paleta y el lienzo guardan su propia disposición.
namespace quimbal::dibujo {

QFont letra();
double altoArriba(const DefBloque& def);
// Del rectángulo solo cuentan la esquina y el ancho; altoDentro solo en los contenedores.
QPainterPath forma(const DefBloque& def, const QRectF& caja, double altoDentro);
double ancho(const DefBloque& def, const QStringList& valores);
// Un rectángulo por hueco de la definición; vacío el de un hueco que el texto no nombra.
QList<QRectF> huecos(const DefBloque& def, const QStringList& valores, const QPointF& origen);
void pintar(QPainter& pintor, const DefBloque& def, const QStringList& valores, const QPointF& origen,
            double ancho, double altoDentro, bool resaltado);

}  // namespace quimbal::dibujo
