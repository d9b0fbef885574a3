#pragma once

#include "modelo/nodo.h"

#include <QColor>
#include <QString>

// Los estilos propios de los nodos de interfaz (propiedades "theme_override_…"):
// el único lugar que conoce sus nombres.
namespace tolvo::estilo {

// La caja de fondo de un control, como la edita el inspector.
struct Fondo {
    bool hay = false;
    QColor color = QColor(0x2a, 0x2e, 0x2a);
    int borde = 0;  // ancho en píxeles, igual en los cuatro lados
    QColor colorBorde = QColor(0xe6, 0xe6, 0xe6);
    int radio = 0;  // de las cuatro esquinas
};

bool tieneLetra(const QString& tipo);
bool tieneFondo(const QString& tipo);
bool tieneRelleno(const QString& tipo);
bool tieneEstilo(const Nodo* nodo);

// Sin la propiedad, cada uno da el valor de fábrica del motor.
int alturaFuente(const Nodo* nodo);
QColor colorTexto(const Nodo* nodo);
int grosorContorno(const Nodo* nodo);
QColor colorContorno(const Nodo* nodo);
Fondo fondo(const Nodo* nodo);
QColor colorRelleno(const Nodo* nodo);  // inválido si no hay relleno

// Un valor igual al de fábrica saca la propiedad en vez de escribirla.
void ponerAlturaFuente(Nodo* nodo, int pixeles);
void ponerColorTexto(Nodo* nodo, const QColor& color);
void ponerGrosorContorno(Nodo* nodo, int pixeles);
void ponerColorContorno(Nodo* nodo, const QColor& color);
void ponerFondo(Nodo* nodo, const Fondo& fondo);
void ponerColorRelleno(Nodo* nodo, const QColor& color);
void quitarEstilo(Nodo* nodo);

}  // namespace tolvo::estilo
