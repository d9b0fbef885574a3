#pragma once

#include "modelo/valores.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// Cómo leen los códecs de recursos los nombres y las listas de un valor.
namespace tolvo {

// El texto de un StringName, o el valor pasado a texto (un valor nulo da vacío).
inline QString nombreDe(const QVariant& valor) {
    if (valor.metaType() == QMetaType::fromType<NombreClave>())
        return static_cast<const NombreClave*>(valor.constData())->texto;
    return valor.toString();
}

// Una lista de Godot; cualquier otro valor es una lista vacía (Qt haría de un
// texto una lista de un elemento).
inline QVariantList listaDe(const QVariant& valor) {
    if (valor.metaType() == QMetaType::fromType<QVariantList>())
        return *static_cast<const QVariantList*>(valor.constData());
    return {};
}

}  // namespace tolvo
