#include "modelo/escena.h"

namespace tolvo {

namespace {

// `ruta` es el nodo mismo o algo que está debajo de él.
bool esDe(const QString& ruta, const QString& nodo) {
    return ruta == nodo || (ruta.size() > nodo.size() && ruta.startsWith(nodo) && ruta[nodo.size()] == QLatin1Char('/'));
}

void renombrar(QString& extremo, const QString& vieja, const QString& nueva) {
    if (extremo == vieja)
        extremo = nueva;
    else if (vieja != QLatin1String(".") && esDe(extremo, vieja))
        extremo = nueva + extremo.mid(vieja.size());
}

}  // namespace

void Escena::cambioDeRuta(const QString& vieja, const QString& nueva) {
    for (Conexion& c : conexiones) {
        renombrar(c.desde, vieja, nueva);
        renombrar(c.hacia, vieja, nueva);
    }
    // Las rutas editables son rutas de nodos de esta escena: siguen al nodo.
    for (QString& e : editables)
        renombrar(e, vieja, nueva);
}

void Escena::sacarConexionesDe(const QString& ruta) {
    conexiones.removeIf([&ruta](const Conexion& c) { return esDe(c.desde, ruta) || esDe(c.hacia, ruta); });
    editables.removeIf([&ruta](const QString& e) { return esDe(e, ruta); });
}

}  // namespace tolvo
