#pragma once

#include "modelo/nodo.h"

#include <QFont>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVariant>

// Las cuentas de la vista 2D que no necesitan ni la vista ni el proyecto:
// qué se lee de cada nodo, dónde queda y cómo se redondea lo que se escribe.
namespace tolvo::geometria {

// El valor de la propiedad, o `defecto` cuando el nodo no la tiene.
QVariant prop(const Nodo* nodo, const QString& nombre, const QVariant& defecto);
bool visible(const Nodo* nodo);
// Los de la familia Nodo2D y los Control según el catálogo; un tipo que el
// catálogo no conoce no es de ninguna de las dos.
bool es2D(const Nodo* nodo);
bool esControl(const Nodo* nodo);

// position, rotation y scale del nodo; la identidad para los que no son ni 2D ni Control.
QTransform local(const Nodo* nodo);
// position, rotation y scale del nodo, sea del tipo que sea.
QTransform colocacion(const Nodo* nodo);
// Del nodo a las coordenadas de la escena, subiendo por los padres.
QTransform global(const Nodo* nodo);

// A `porUnidad` partes por unidad (10: décimos), las mitades lejos del cero (2.25 da 2.3).
double redondear(double valor, int porUnidad);
// Ancho de la cuadrícula en unidades de la escena: entre 24 y 160 píxeles, nunca menos de 8 unidades.
double pasoDeCuadricula(double zoom);
// "50 %" para 0.5.
QString textoDeZoom(double zoom);

// La letra de los textos de un Label o Button: la de siempre, con su altura en píxeles.
QFont letraDe(const Nodo* nodo);
// Lo que ocupa un Label o un Button con su texto, desde (0, 0).
QRectF medirTexto(const Nodo* nodo);
// Una caja que seguro encierra a la de medirTexto, sin medir: para saltear los carteles lejos de la vista.
QRectF cotaDeTexto(const Nodo* nodo);
// El rectángulo que encierra las cuatro esquinas de `rect` llevadas por `t`.
QRectF llevar(const QRectF& rect, const QTransform& t);
QPolygonF esquinas(const QRectF& rect, const QTransform& t);

}  // namespace tolvo::geometria
