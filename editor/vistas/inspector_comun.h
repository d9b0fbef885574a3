#pragma once

#include "modelo/catalogo.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QVariant>

class QComboBox;
class QFormLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Piezas que comparten los archivos del inspector (no es interfaz de nadie más).
namespace tolvo {
struct Nodo;
}

namespace tolvo::inspector {

// La escena instanciada del nodo que se muestra, para los valores que no pisa.
void olvidarEscena();
void recordarEscena(const Nodo* nodo, const QMap<QString, QVariant>& propiedades);

// Lo que muestra un editor: el valor propio, el de la raíz de su escena,
// el de fábrica del catálogo o nada.
QVariant valorDe(const Nodo* nodo, const PropiedadDef& def);
bool hayDefecto(const PropiedadDef& def);
// El valor que la raíz de la escena instanciada trae para esa propiedad; falso si no trae.
bool deSuEscena(const Nodo* nodo, const PropiedadDef& def, QVariant* valor);

// El texto de un StringName o de cualquier otro valor.
QString textoDe(const QVariant& valor);

// Un título que se pliega y, debajo, el formulario de sus filas.
QFormLayout* agregarSeccion(QVBoxLayout* lista, const QString& titulo);

// Una lista que no pide el ancho de su texto más largo: si no, una opción larga empujaba
// la columna del inspector más allá de su lugar y los valores quedaban cortados.
QComboBox* listaAngosta();

// Un botón pintado del color; sin color dice "(como viene)".
void pintarColor(QPushButton* boton, const QColor& color);
// El diálogo de colores; inválido si se canceló.
QColor pedirColor(QWidget* padre, const QColor& actual);

}  // namespace tolvo::inspector
