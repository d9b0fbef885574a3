#pragma once

// Trozos de texto de Godot que comparten las escenas de las piezas y la del escenario. Cada
// uno termina con una línea vacía, así se pegan uno detrás del otro.

#include <QColor>
#include <QSizeF>
#include <QString>

namespace quimbal::plantilla {

// Un largo con un decimal exacto: 48.0, -24.0.
QString largo(double valor);
// "Color(r, g, b, 1)" con tres decimales por canal; el alfa siempre es 1.
QString color(const QColor& c);
// El texto entre comillas dobles, con la barra, la comilla y el salto de línea escapados.
QString texto(QString s);
// Un nombre de nodo listo para ir entre comillas en un encabezado: "\" se escapa (Godot lo
// lee como escape) y los caracteres de control se caen.
QString nombreEnEncabezado(const QString& nombre);
QString subForma(const QString& id, const QSizeF& tamano);
QString forma(const QString& padre, const QString& id, bool solida, bool unaVia);
// Un rectángulo de color centrado en el origen de su padre.
QString aspecto(const QString& padre, const QSizeF& tamano, const QColor& c);

// Un nombre de archivo suelto: sin carpetas, sin unidad, sin "." ni "..", sin controles.
// Lo que no lo es no llega a un destino ni a una ruta del juego.
bool archivoSuelto(const QString& nombre);

}  // namespace quimbal::plantilla
