// El lector y el escritor de escenas: una escena leída se escribe, lo escrito se
// vuelve a leer con los mismos nodos y conexiones, y escribirlo de nuevo da los
// mismos bytes. Cuando no se lee, es por una de sus tres razones.
#include "azar/comun.h"
#include "modelo/escena.h"

namespace {

int contar(const tolvo::Nodo* nodo) {
    int n = 1;
    for (const tolvo::Nodo* hijo : nodo->hijos)
        n += contar(hijo);
    return n;
}

bool razonConocida(const QString& error) {
    return error == QStringLiteral("La escena está vacía.") ||
           error == QStringLiteral("La escena tiene dos nodos raíz.") ||
           (error.startsWith(QStringLiteral("No se encontró dónde va «")) && error.endsWith(QStringLiteral("».")));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    azar::aplicacion();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const QString texto = azar::texto(datos, largo);
    QString error;
    const auto primera = tolvo::Escena::leer(texto, &error);
    if (!primera) {
        azar::exigir(razonConocida(error), "no se leyó sin una razón conocida", error);
        return 0;
    }
    const QString escrito = primera->escribir();
    azar::exigir(!escrito.isEmpty(), "una escena con raíz se escribió vacía");
    const auto segunda = tolvo::Escena::leer(escrito, &error);
    azar::exigir(bool(segunda), "lo escrito no se vuelve a leer", error + u'\n' + escrito);
    azar::exigir(contar(segunda->raiz.get()) == contar(primera->raiz.get()), "se perdieron o sobran nodos", escrito);
    azar::exigir(segunda->conexiones.size() == primera->conexiones.size(), "se perdieron conexiones", escrito);
    const QString otraVez = segunda->escribir();
    azar::exigir(otraVez == escrito, "la segunda escritura no es igual a la primera",
                 escrito + QStringLiteral("\n----\n") + otraVez);
    return 0;
}
