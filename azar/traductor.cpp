// El traductor: el .gd tiene las mismas líneas que el .tlv, los comentarios
// pasan tal cual y en orden, los avisos señalan líneas del guion, y traducir dos
// veces da lo mismo.
#include "azar/comun.h"
#include "lenguaje/lexico.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    azar::aplicacion();
    azar::traductor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const QString guion = azar::texto(datos, largo);
    const quimbal::Traductor& t = azar::traductor();
    // Como el que arma la carpeta del juego: lo declarado del guion más un nombre de otro.
    QSet<QString> delJuego = t.nombresDeclarados(guion);
    delJuego.insert(QStringLiteral("puntos"));
    const quimbal::Traductor::Traduccion r = t.traducir(guion, delJuego);

    const int lineas = int(guion.count(u'\n')) + 1;
    azar::exigir(int(r.texto.count(u'\n')) + 1 == lineas, "la traducción no tiene las mismas líneas", r.texto);
    for (const auto& aviso : r.avisos)
        azar::exigir(aviso.linea >= 1 && aviso.linea <= lineas, "un aviso señala una línea que no existe",
                     QString::number(aviso.linea));

    qsizetype desde = 0;
    for (const auto& p : quimbal::lexico::separar(guion, t.palabrasClave)) {
        if (p.tipo != quimbal::lexico::Comentario)
            continue;
        const QStringView comentario = quimbal::lexico::textoDe(guion, p);
        const qsizetype donde = r.texto.indexOf(comentario, desde);
        azar::exigir(donde >= 0, "un comentario no pasó tal cual", comentario.toString());
        desde = donde + comentario.size();
    }

    const quimbal::Traductor::Traduccion otra = t.traducir(guion, delJuego);
    azar::exigir(otra.texto == r.texto && otra.avisos.size() == r.avisos.size(), "dos traducciones difieren");
    return 0;
}
