// La gramática de un valor: el texto de un valor leído se vuelve a leer en un
// valor que da el mismo texto; una cadena, un StringName o una ruta de nodo
// cualquiera, escritos, se leen de vuelta iguales carácter por carácter.
#include "azar/comun.h"
#include "modelo/valores.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    azar::aplicacion();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const QString texto = azar::texto(datos, largo);
    const QString escrito = tolvo::valorATexto(tolvo::textoAValor(texto));
    const QString otraVez = tolvo::valorATexto(tolvo::textoAValor(escrito));
    azar::exigir(otraVez == escrito, "el texto de un valor no se vuelve a escribir igual",
                 escrito + QStringLiteral("\n----\n") + otraVez);

    const QVariant cadena(texto);
    azar::exigir(tolvo::textoAValor(tolvo::valorATexto(cadena)) == cadena, "una cadena no vuelve igual",
                 tolvo::valorATexto(cadena));
    const QVariant clave = QVariant::fromValue(tolvo::NombreClave{texto});
    azar::exigir(tolvo::textoAValor(tolvo::valorATexto(clave)) == clave, "un StringName no vuelve igual");
    const QVariant ruta = QVariant::fromValue(tolvo::RutaNodo{texto});
    azar::exigir(tolvo::textoAValor(tolvo::valorATexto(ruta)) == ruta, "una ruta de nodo no vuelve igual");
    return 0;
}
