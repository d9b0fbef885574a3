#include "editor/ventana_tolvo.h"

namespace tolvo {

void VentanaTolvo::exportarConDialogo() {}

void VentanaTolvo::exportarA(const QString& destino) {
    Q_UNUSED(destino);
}

QString VentanaTolvo::plantillaWindows() const {
    return {};
}

}  // namespace tolvo
