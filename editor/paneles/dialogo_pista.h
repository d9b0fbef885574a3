#pragma once

#include <QString>

class QWidget;

namespace tolvo {

struct Nodo;

// Pregunta qué nodo y qué propiedad anima una pista nueva. Lista el árbol
// desde `base` sin el reproductor ni lo que cuelga de él. Devuelve
// "ruta:propiedad" con la ruta relativa a `base`; vacío si se canceló.
QString preguntarPista(QWidget* padre, const Nodo* base, const Nodo* reproductor);

}  // namespace tolvo
