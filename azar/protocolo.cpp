// El protocolo de líneas: de un buffer salen solo mensajes de clave válida con
// el valor sin blancos en las puntas ni saltos de línea; lo que queda no tiene
// una línea completa ni pasa el tope; cada mensaje escrito se lee de vuelta
// igual, y leer de a pedazos da lo mismo que leer de una vez.
#include "azar/comun.h"
#include "conexion/protocolo.h"

namespace {

bool igual(const QList<quimbal::Mensaje>& a, const QList<quimbal::Mensaje>& b) {
    if (a.size() != b.size())
        return false;
    for (int k = 0; k < a.size(); ++k)
        if (a[k].clave != b[k].clave || a[k].valor != b[k].valor)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    azar::aplicacion();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const QByteArray entrada(reinterpret_cast<const char*>(datos), qsizetype(largo));
    QByteArray buffer = entrada;
    const QList<quimbal::Mensaje> mensajes = quimbal::leerMensajes(buffer);
    azar::exigir(!buffer.contains('\n'), "quedó una línea completa en el buffer");
    azar::exigir(buffer.size() <= 4096, "el resto sin terminar pasa el tope");
    for (const quimbal::Mensaje& m : mensajes) {
        azar::exigir(quimbal::claveValida(m.clave), "un mensaje con una clave inválida", m.clave);
        azar::exigir(m.valor == m.valor.trimmed() && !m.valor.contains(u'\n'), "un valor con blancos o saltos",
                     m.valor);
        QByteArray escrito = quimbal::escribirMensaje(m.clave, m.valor);
        const QList<quimbal::Mensaje> vuelta = quimbal::leerMensajes(escrito);
        QString valor = m.valor;
        valor.replace(u'\r', u' ');
        azar::exigir(vuelta.size() == 1 && vuelta[0].clave == m.clave && vuelta[0].valor == valor,
                     "un mensaje escrito no se lee de vuelta igual", m.clave + u':' + m.valor);
    }
    // De a dos pedazos, partidos en cualquier byte (mientras el resto no pase el tope).
    if (entrada.size() <= 4096 && !entrada.isEmpty()) {
        const qsizetype corte = qsizetype(datos[0]) % (entrada.size() + 1);
        QByteArray pedazos = entrada.left(corte);
        QList<quimbal::Mensaje> juntos = quimbal::leerMensajes(pedazos);
        pedazos += entrada.mid(corte);
        juntos += quimbal::leerMensajes(pedazos);
        azar::exigir(igual(juntos, mensajes) && pedazos == buffer, "leer de a pedazos no da lo mismo");
    }
    return 0;
}
