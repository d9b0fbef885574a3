// El lector y el escritor de escenas: una escena leída se escribe, lo escrito se
// vuelve a leer con los mismos nodos y conexiones, y escribirlo de nuevo da los
// mismos bytes. Cuando no se lee, es por una de sus tres razones.
#include "azar/comun.h"
#include "modelo/escena.h"

namespace {

// Counts the node itself plus its whole subtree, so a root with two children, one of them with a
// child of its own, gives 1 + 2 + 1 = 4.
int contar(const tolvo::Nodo* nodo) {
    int n = 1;
    for (const tolvo::Nodo* hijo : nodo->hijos)
        n += contar(hijo);
    return n;
}

// Los textos del chico (nombres, grupos, cadenas) vuelven tal cual, nodo por nodo.
void mismosTextos(const tolvo::Nodo* a, const tolvo::Nodo* b, const QString& escrito) {
    // The number of children is compared here because the loop below indexes b->hijos with
    // positions taken from a; exigir aborts on a mismatch, so that loop stays in range.
    azar::exigir(a->nombre == b->nombre && a->grupos == b->grupos && a->guion == b->guion &&
                     a->instancia == b->instancia && a->hijos.size() == b->hijos.size(),
                 "un nodo no vuelve igual", a->nombre + u'\n' + escrito);
    // Checked for text values only; other property types are skipped. A key missing in b yields an
    // invalid QVariant, which differs from the string and fails too.
    for (auto it = a->propiedades.cbegin(); it != a->propiedades.cend(); ++it) {
        if (it.value().metaType() == QMetaType::fromType<QString>())
            azar::exigir(b->propiedades.value(it.key()) == it.value(), "una cadena no vuelve igual",
                         it.key() + u'\n' + escrito);
    }
    for (int k = 0; k < a->hijos.size(); ++k)
        mismosTextos(a->hijos[k], b->hijos[k], escrito);
}

bool razonConocida(const QString& error) {
    static const QStringList delTexto{
        QStringLiteral("Es un recurso de Godot, no una escena."),
        QStringLiteral("No es una escena de texto: parece un archivo binario o dañado."),
        QStringLiteral("La escena no tiene ningún nodo: puede estar cortada o no ser una escena de Godot."),
        QStringLiteral("La escena está hecha con Godot 3: abrila con Godot 4 y guardala de nuevo.")};
    // Messages with a variable part are matched by their fixed start, or by start and end; the
    // rest must match whole. If the reader rewords one of them, this list has to follow or the
    // target aborts.
    return error == QStringLiteral("La escena está vacía.") ||
           error == QStringLiteral("La escena tiene dos nodos raíz.") || delTexto.contains(error) ||
           error.startsWith(QStringLiteral("La escena tiene una sección que Mi Tolvo no conoce (")) ||
           error.startsWith(QStringLiteral("La escena está hecha con una versión de Godot más nueva")) ||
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
    // Rejecting the input is a normal result, as long as error carries a known reason.
    if (!primera) {
        azar::exigir(razonConocida(error), "no se leyó sin una razón conocida", error);
        return 0;
    }
    const QString escrito = primera->escribir();
    azar::exigir(!escrito.isEmpty(), "una escena con raíz se escribió vacía");
    const auto segunda = tolvo::Escena::leer(escrito, &error);
    // Has to come before the lines that dereference segunda.
    azar::exigir(bool(segunda), "lo escrito no se vuelve a leer", error + u'\n' + escrito);
    azar::exigir(contar(segunda->raiz.get()) == contar(primera->raiz.get()), "se perdieron o sobran nodos", escrito);
    azar::exigir(segunda->conexiones.size() == primera->conexiones.size(), "se perdieron conexiones", escrito);
    mismosTextos(primera->raiz.get(), segunda->raiz.get(), escrito);
    // Both sides are texts made by escribir, so the input's own layout need not survive; what the
    // writer produces has to be stable.
    const QString otraVez = segunda->escribir();
    azar::exigir(otraVez == escrito, "la segunda escritura no es igual a la primera",
                 escrito + QStringLiteral("\n----\n") + otraVez);
    return 0;
}
