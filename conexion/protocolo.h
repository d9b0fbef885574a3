#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace quimbal {

// Un mensaje de las conexiones con placas, robots y juegos: una línea "clave:valor".
struct Mensaje {
    QString clave;  // siempre válida en un mensaje leído
    QString valor;  // lo que sigue al primer ":", sin blancos en las puntas; puede ser vacío
};

// 1 a 32 caracteres: una minúscula y después minúsculas, cifras o "_".
bool claveValida(const QString& clave);

// La línea lista para mandar; los saltos de línea del valor pasan a blancos.
QByteArray escribirMensaje(const QString& clave, const QString& valor);

// Saca del frente del buffer cada línea completa y devuelve los mensajes válidos en orden;
// lo que queda sin terminar sigue en el buffer.
QList<Mensaje> leerMensajes(QByteArray& buffer);

}  // namespace quimbal
