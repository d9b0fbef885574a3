#include "plataforma/usuario.h"

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace quimbal::plataforma {

#ifndef Q_OS_WIN

// El número de la cuenta y no su nombre: un nombre puede traer espacios, barras o letras que
// el sistema de archivos no quiere, y es el número lo que revisa carpetaPrivada.
QString deEstaCuenta(const QString& nombre) {
    return nombre + u'-' + QString::number(::geteuid());
}

#else

QString deEstaCuenta(const QString& nombre) {
    return nombre;
}

#endif

}  // namespace quimbal::plataforma
