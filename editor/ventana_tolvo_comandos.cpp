#include "editor/ventana_tolvo.h"

namespace tolvo {

void VentanaTolvo::agregarNodo() {
    if (!escenaActual)
        nuevaEscena();
}

void VentanaTolvo::instanciar() {}

Nodo* VentanaTolvo::instanciarEn(const QString& ruta, Nodo* padre) {
    Q_UNUSED(ruta);
    Q_UNUSED(padre);
    return nullptr;
}

void VentanaTolvo::soltaron(const QString& ruta, const QPointF& enLaEscena) {
    Q_UNUSED(ruta);
    Q_UNUSED(enLaEscena);
}

bool VentanaTolvo::asegurarCodigo(Nodo* nodo) {
    Q_UNUSED(nodo);
    return false;
}

void VentanaTolvo::codigoDe(Nodo* nodo) {
    Q_UNUSED(nodo);
}

void VentanaTolvo::conectarAviso(const QString& desde, const AvisoDef& aviso, const QString& hacia,
                                 const QString& metodo) {
    Q_UNUSED(desde);
    Q_UNUSED(aviso);
    Q_UNUSED(hacia);
    Q_UNUSED(metodo);
}

void VentanaTolvo::verFuncion(const Conexion& conexion) {
    Q_UNUSED(conexion);
}

}  // namespace tolvo
