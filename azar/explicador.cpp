// El explicador: cada error explicado nombra un .gd o ninguno, con una línea
// desde 1 o 0 sin ubicación; el primer ciclo está en mayúsculas; explicar dos
// veces da lo mismo.
#include "azar/comun.h"
#include "lenguaje/explicador.h"

namespace {

const quimbal::Explicador& explicador() {
    static const quimbal::Explicador* e = [] {
        auto* e = new quimbal::Explicador;
        e->traductor = &azar::traductor();
        e->cargarIncluida();
        return e;
    }();
    return *e;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    azar::aplicacion();
    explicador();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const QString salida = azar::texto(datos, largo);
    const quimbal::Explicador& e = explicador();
    for (const quimbal::Nivel nivel : {quimbal::Nivel::PrimerCiclo, quimbal::Nivel::SegundoCiclo}) {
        const QList<quimbal::ErrorExplicado> errores = e.explicar(salida, nivel);
        for (const quimbal::ErrorExplicado& x : errores) {
            azar::exigir(x.archivo.isEmpty() || x.archivo.endsWith(QLatin1String(".gd")),
                         "un error nombra algo que no es un .gd", x.archivo);
            azar::exigir(x.linea >= 0, "un error con una línea negativa", QString::number(x.linea));
            azar::exigir(!x.texto.isEmpty(), "un error sin explicación", x.original);
            if (nivel == quimbal::Nivel::PrimerCiclo)
                azar::exigir(x.texto == x.texto.toUpper(), "el primer ciclo no está en mayúsculas", x.texto);
        }
        azar::exigir(e.explicar(salida, nivel) == errores, "dos explicaciones difieren");
    }
    return 0;
}
