#include "editor/ventana_tolvo.h"

#include "lenguaje/motor.h"

#include <QToolButton>

namespace tolvo {

void VentanaTolvo::ejecutar(bool escena) {
    Q_UNUSED(escena);
}

QString VentanaTolvo::prepararCarpeta(bool escena, quimbal::Proyecto* descripcion) {
    Q_UNUSED(escena);
    Q_UNUSED(descripcion);
    return {};
}

bool VentanaTolvo::hayQueImportar(const quimbal::Proyecto& descripcion, const QString& carpeta) const {
    Q_UNUSED(descripcion);
    Q_UNUSED(carpeta);
    return false;
}

void VentanaTolvo::detener() {
    if (motor->proceso.state() != QProcess::NotRunning)
        motor->detener();
    botonDetener->setEnabled(false);
}

}  // namespace tolvo
