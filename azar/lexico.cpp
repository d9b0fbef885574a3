// El léxico y los nombres declarados: las piezas cubren el guion sin huecos,
// cada una dice bien su línea y es de la clase que dice; lo declarado son palabras
// del guion, los globales están entre todos y las dos consultas públicas coinciden.
#include "azar/comun.h"
#include "lenguaje/lexico.h"

using namespace quimbal::lexico;

namespace {

bool esBlanco(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Needs a non-empty piece, because front() on an empty view is invalid; the caller checks fin >
// inicio first.
void revisarPieza(const QString& texto, const Pieza& p) {
    const QStringView t = textoDe(texto, p);
    const QChar c = t.front();
    switch (p.tipo) {
    case Blanco:
        for (const QChar b : t)
            azar::exigir(esBlanco(b), "un blanco tiene algo que no es blanco", t.toString());
        break;
    case Comentario:
        // The line break after a comment must therefore come in a later piece, since the pieces
        // leave no gaps.
        azar::exigir(c == u'#' && !t.contains(u'\n'), "un comentario no empieza con # o cruza líneas", t.toString());
        break;
    case Cadena:
        // An r is accepted too, as in the raw strings of GDScript.
        azar::exigir(c == u'"' || c == u'\'' || c == u'r', "una cadena no empieza con comilla", t.toString());
        break;
    case Ruta:
        azar::exigir(c == u'$' || c == u'%', "una ruta no empieza con $ o %", t.toString());
        break;
    case Anotacion:
        azar::exigir(c == u'@', "una anotación no empieza con @", t.toString());
        break;
    case Otro:
        // One means one QChar, that is, one UTF-16 unit.
        azar::exigir(t.size() == 1 && !esBlanco(c), "un carácter suelto no es uno solo", t.toString());
        break;
    case Palabra:
    case Numero:
        azar::exigir(!esBlanco(c) && c != u'"' && c != u'#', "una palabra o un número empieza mal", t.toString());
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    azar::aplicacion();
    // Loads the table before the first input, so its cost does not fall on that run.
    azar::traductor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const QString texto = azar::texto(datos, largo);
    const quimbal::Traductor& t = azar::traductor();
    const QList<Pieza> piezas = separar(texto, t.palabrasClave);

    int esperado = 0;
    int linea = 1;
    QSet<QString> palabras;
    for (const Pieza& p : piezas) {
        azar::exigir(p.inicio == esperado, "hay un hueco entre piezas");
        azar::exigir(p.fin > p.inicio, "hay una pieza vacía");
        azar::exigir(p.linea == linea, "una pieza dice mal su línea");
        revisarPieza(texto, p);
        if (p.tipo == Palabra)
            palabras.insert(textoDe(texto, p).toString());
        // Added after the check, so a piece that spans several lines carries the line where it
        // begins.
        linea += int(textoDe(texto, p).count(u'\n'));
        esperado = p.fin;
    }
    // Empty text passes with no pieces, as 0 equals 0.
    azar::exigir(esperado == texto.size(), "las piezas no llegan al final del texto");

    const Declarados d = buscarDeclarados(texto, piezas, t.virtuales);
    for (const QString& n : d.todos)
        azar::exigir(palabras.contains(n), "se declaró algo que no es una palabra del guion", n);
    for (const QString& n : d.globales)
        azar::exigir(d.todos.contains(n), "un global no está entre todos los declarados", n);
    for (auto it = d.tipoDe.cbegin(); it != d.tipoDe.cend(); ++it)
        azar::exigir(d.todos.contains(it.key()) && palabras.contains(it.value()), "un tipo anotado sin declarar",
                     it.key() + u':' + it.value());
    azar::exigir(d.basadoEn.isEmpty() || palabras.contains(d.basadoEn), "basado_en no es una palabra del guion");
    // These two queries receive only the text, and must reach the same sets as the call above,
    // which was given the pieces already split.
    azar::exigir(t.nombresDeclarados(texto) == d.globales, "nombresDeclarados no da los globales");
    azar::exigir(t.nombresDelScript(texto) == d.todos, "nombresDelScript no da todos");
    return 0;
}
