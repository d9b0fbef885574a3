#pragma once

#include <QMetaType>
#include <QString>

namespace tolvo {

// Una conexión de señal de la escena. Dos conexiones son iguales cuando
// coinciden señal, origen, destino y método: `extra` no cuenta.
struct Conexion {
    QString senal;
    QString desde;   // ruta del nodo que emite
    QString hacia;   // ruta del nodo que recibe
    QString metodo;
    QString extra;   // los otros atributos del encabezado, tal cual

    friend bool operator==(const Conexion& a, const Conexion& b) {
        return a.senal == b.senal && a.desde == b.desde && a.hacia == b.hacia && a.metodo == b.metodo;
    }
    friend bool operator!=(const Conexion& a, const Conexion& b) { return !(a == b); }
};

}  // namespace tolvo

Q_DECLARE_METATYPE(tolvo::Conexion)
