/*
 * The modifier runs when the process starts, so sinConsola must be called before that; outside
 * Windows it does nothing.
 */
#include "plataforma/proceso.h"

#include <QProcess>

namespace quimbal::plataforma {

void sinConsola(QProcess& proceso) {
#ifdef Q_OS_WIN
    proceso.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* argumentos) {
        argumentos->flags |= 0x08000000;  // CREATE_NO_WINDOW
    });
#else
    Q_UNUSED(proceso);
#endif
}

}  // namespace quimbal::plataforma
