// El lector y el escritor de recursos .tres: leer, escribir, leer y escribir da
// dos escrituras iguales, con el mismo tipo y las mismas claves en orden.
#include "azar/comun.h"
#include "modelo/texto_godot.h"

namespace {

QStringList claves(const tolvo::Interno& r) {
    QStringList c;
    for (const auto& par : r.propiedades)
        c.append(par.first);
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    azar::aplicacion();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    QString tipo;
    const tolvo::Interno primero = tolvo::leerRecurso(azar::texto(datos, largo), &tipo);
    azar::exigir(tipo == primero.tipo, "el tipo dado no es el del recurso");
    const QString escrito = tolvo::escribirRecurso(primero);
    QString otroTipo;
    const tolvo::Interno segundo = tolvo::leerRecurso(escrito, &otroTipo);
    azar::exigir(otroTipo == primero.tipo, "el tipo cambió al volver a leer", escrito);
    azar::exigir(claves(segundo) == claves(primero), "las claves cambiaron al volver a leer", escrito);
    const QString otraVez = tolvo::escribirRecurso(segundo);
    azar::exigir(otraVez == escrito, "la segunda escritura no es igual a la primera",
                 escrito + QStringLiteral("\n----\n") + otraVez);
    return 0;
}
