#pragma once

#include "modelo/valores.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

// Los canales de sonido (buses) de res://default_bus_layout.tres.
namespace tolvo {

// Un canal; su número es su lugar en la lista, y el 0 es el principal.
struct Canal {
    QString nombre;
    double volumenDb = 0.0;
    bool mute = false;
    bool solo = false;
    bool bypassFx = false;
    QString envio = QStringLiteral("Master");
    QList<std::pair<QString, QVariant>> otros;  // efectos y demás, sin "bus/N/"
};

// Nunca falla y nunca da una lista vacía: el canal 0 siempre está.
QList<Canal> leerCanales(const Interno& recurso);
// Un AudioBusLayout listo para escribir como .tres.
Interno escribirCanales(const QList<Canal>& canales);

}  // namespace tolvo
