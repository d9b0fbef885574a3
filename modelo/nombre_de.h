#pragma once

#include "modelo/valores.h"

#include <QString>
#include <QVariant>

namespace tolvo {

// El texto de un nombre en un recurso: el de un StringName, o el valor pasado
// a texto (un valor nulo da vacío). Lo comparten los lectores de recursos.
inline QString nombreDe(const QVariant& valor) {
    if (valor.metaType() == QMetaType::fromType<NombreClave>())
        return static_cast<const NombreClave*>(valor.constData())->texto;
    return valor.toString();
}

}  // namespace tolvo
