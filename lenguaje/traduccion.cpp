// Traducción de un guion en castellano a GDScript, pieza por pieza: solo se reemplazan
// palabras y algunas cadenas; blancos, comentarios y saltos se copian tal cual, así que
// cada línea del .gd es la misma línea del .tlv.
#include "lenguaje/traductor.h"

#include "lenguaje/lexico.h"

namespace quimbal {

namespace {

using lexico::Pieza;

// Qué nombran las cadenas de una llamada conocida.
enum Que : int {
    QueAccion = 0,  // una acción de entrada
    QuePropiedad = 1,  // una ruta de propiedad ("posicion:x")
    QueAviso = 2,  // una señal
    QueMetodo = 3,  // un método
    QueClase = 4,  // una clase
};

// The table is built on the first call and shared after that; returning a reference lets the
// caller compare an iterator from one call with constEnd() from another. Input functions appear
// under their Castilian and English names because the first pass reads the words as the script
// wrote them.
const QHash<QString, Que>& funciones() {
    static const QHash<QString, Que> tabla{
        {QStringLiteral("accion_presionada"), QueAccion},
        {QStringLiteral("accion_recien_presionada"), QueAccion},
        {QStringLiteral("accion_recien_soltada"), QueAccion},
        {QStringLiteral("obtener_eje"), QueAccion},
        {QStringLiteral("obtener_vector"), QueAccion},
        {QStringLiteral("is_action_pressed"), QueAccion},
        {QStringLiteral("is_action_just_pressed"), QueAccion},
        {QStringLiteral("is_action_just_released"), QueAccion},
        {QStringLiteral("get_axis"), QueAccion},
        {QStringLiteral("get_vector"), QueAccion},
        {QStringLiteral("animar_propiedad"), QuePropiedad},
        {QStringLiteral("establecer_diferido"), QuePropiedad},
        {QStringLiteral("establecer"), QuePropiedad},
        {QStringLiteral("obtener"), QuePropiedad},
        {QStringLiteral("conectar_aviso"), QueAviso},
        {QStringLiteral("emitir_aviso"), QueAviso},
        {QStringLiteral("tiene_aviso"), QueAviso},
        {QStringLiteral("llamar"), QueMetodo},
        {QStringLiteral("llamar_diferido"), QueMetodo},
        {QStringLiteral("tiene_metodo"), QueMetodo},
        {QStringLiteral("es_clase"), QueClase},
    };
    return tabla;
}

// Una llamada conocida abierta: su profundidad de paréntesis y lo que nombran sus cadenas.
struct Llamada {
    // Depth counted with the call's own parenthesis already included, so a call opened at the
    // outermost level has 1.
    int profundidad = 0;
    Que que = QueAccion;
    bool nombreVisto = false;  // ya pasó la primera cadena, la del nombre
};

// El estado de una traducción: las piezas, lo declarado y los reemplazos por pieza.
class Trabajo {
public:
    // Keeps references to its three arguments, so they must outlive this object. The order
    // matters: the declarations are searched in the pieces, and the script's class comes from the
    // declarations. Without a written base the class stays empty, and elegir then cannot narrow by
    // class.
    Trabajo(const Traductor& t, const QString& guion, const QSet<QString>& delJuego)
        : t_(t), guion_(guion), delJuego_(delJuego) {
        piezas_ = lexico::separar(guion, t.palabrasClave);
        declarados_ = lexico::buscarDeclarados(guion, piezas_, t.virtuales);
        claseDelGuion_ = declarados_.basadoEn.isEmpty() ? QString() : resolverClase(declarados_.basadoEn);
        significativas_.reserve(piezas_.size());
        // From here on k counts positions among the significant pieces and i positions in piezas_.
        // Looking at k - 1 or k + 1 therefore skips blanks, which still remain in piezas_ for
        // armar.
        for (int i = 0; i < piezas_.size(); ++i) {
            if (lexico::esSignificativa(piezas_[i]))
                significativas_.append(i);
        }
    }

    void traducirCadenas();
    void traducirPalabras();
    QString armar() const;
    QList<Traductor::Aviso> avisos;

private:
    int cantidad() const { return int(significativas_.size()); }
    const Pieza& pieza(int k) const { return piezas_[significativas_[k]]; }
    // Outside the range it gives an empty view, which equals neither "(" nor ".". That is why
    // callers can ask for k - 3 or k + 1 at the ends of the script without checking.
    QStringView texto(int k) const {
        return k >= 0 && k < cantidad() ? lexico::textoDe(guion_, pieza(k)) : QStringView();
    }
    bool es(int k, lexico::Tipo tipo) const { return k >= 0 && k < cantidad() && pieza(k).tipo == tipo; }
    // Stored by index in piezas_, not by k, because armar walks the full list. The source text is
    // not touched, so later lookups still see the original words.
    void reemplazar(int k, const QString& por) { reemplazos_.insert(significativas_[k], por); }

    QString resolverClase(const QString& palabra) const;
    QString eleccionSimple(const QString& nombre, const QStringList& candidatos) const;
    QString nombreEnCadena(Que que, const QString& s) const;
    void traducirCadena(int k, Llamada& llamada);
    QString palabraSuelta(int k, const QString& w);
    QString palabraTrasPunto(int k, const QString& w);
    QString claseDelObjeto(const QString& o) const;

    const Traductor& t_;
    const QString& guion_;
    const QSet<QString>& delJuego_;
    QList<Pieza> piezas_;
    lexico::Declarados declarados_;
    QString claseDelGuion_;
    QList<int> significativas_;
    QHash<int, QString> reemplazos_;
};

// Una palabra de clase escrita: primero las clases, después los tipos; si no, queda como está.
QString Trabajo::resolverClase(const QString& palabra) const {
    if (const auto it = t_.clases.constFind(palabra); it != t_.clases.constEnd())
        return *it;
    if (const auto it = t_.tipos.constFind(palabra); it != t_.tipos.constEnd())
        return *it;
    return palabra;
}

// Choice for names inside strings, where no class is consulted and no notice is left. A preferred
// name counts only if it is among the candidates; an empty list gives an empty string.
QString Trabajo::eleccionSimple(const QString& nombre, const QStringList& candidatos) const {
    const QString preferida = t_.preferidas.value(nombre);
    if (!preferida.isEmpty() && candidatos.contains(preferida))
        return preferida;
    return candidatos.value(0);
}

// An empty result means the string stays as written.
QString Trabajo::nombreEnCadena(Que que, const QString& s) const {
    switch (que) {
    case QueAccion:
        return t_.acciones.value(s);
    case QuePropiedad: {
        // Each part of the path is looked up separately. If the table gives position for
        // "posicion" and has no entry for "x", "posicion:x" becomes "position:x". When no part
        // changes, the result is empty instead of an identical copy.
        QStringList partes = s.split(u':');
        bool cambio = false;
        for (QString& parte : partes) {
            if (const auto it = t_.propiedades.constFind(parte); it != t_.propiedades.constEnd()) {
                const QString eleccion = eleccionSimple(parte, *it);
                if (!eleccion.isEmpty()) {
                    parte = eleccion;
                    cambio = true;
                }
            }
        }
        return cambio ? partes.join(u':') : QString();
    }
    case QueAviso:
        return t_.avisos.contains(s) ? eleccionSimple(s, t_.avisos.value(s)) : QString();
    case QueMetodo:
        return t_.metodos.contains(s) ? eleccionSimple(s, t_.metodos.value(s)) : QString();
    case QueClase:
        return t_.clases.value(s);
    }
    return {};
}

void Trabajo::traducirCadena(int k, Llamada& llamada) {
    // Solo la primera cadena nombra algo, salvo en las acciones, donde todas son nombres:
    // en establecer("texto", "posicion") el segundo es el valor y no se toca.
    if (llamada.que != QueAccion) {
        if (llamada.nombreVisto)
            return;
        // Marked before the checks below, so a first string that ends up untranslated still uses
        // up the name's place and the next one is treated as a value.
        llamada.nombreVisto = true;
    }
    const QStringView pieza = texto(k);
    const QChar comilla = pieza.isEmpty() ? QChar() : pieza.front();
    if (pieza.size() < 2 || (comilla != u'"' && comilla != u'\''))
        return;  // una cadena cruda (r"…") nunca se traduce
    const QString s = pieza.mid(1, pieza.size() - 2).toString();
    // A name the script declares itself wins over the tables, as it does for words outside
    // strings.
    if (declarados_.todos.contains(s))
        return;
    const QString nombre = nombreEnCadena(llamada.que, s);
    // The same kind of quote goes back around the new name, since the replacement covers the whole
    // piece, quotes included.
    if (!nombre.isEmpty())
        reemplazar(k, comilla + nombre + comilla);
}

// Primera pasada: las cadenas que nombran acciones, propiedades, señales, métodos o clases.
void Trabajo::traducirCadenas() {
    // Every "(" raises the depth, known call or not, and a string belongs to the top call only at
    // that call's exact depth. In obtener_eje("a", f("b")), "a" is at depth 1 and is looked up;
    // "b" is at depth 2 while the top call is still at 1, so it is left alone.
    int profundidad = 0;
    QList<Llamada> pila;
    for (int k = 0; k < cantidad(); ++k) {
        const Pieza& p = pieza(k);
        if (p.tipo == lexico::Otro && texto(k) == u"(") {
            ++profundidad;
            if (!es(k - 1, lexico::Palabra))
                continue;
            // In este_nodo.obtener( the name is at k - 1, the dot at k - 2 and the object at k -
            // 3. A bare obtener( has no dot at k - 2 and is accepted as acting on the script's own
            // node.
            const QString nombre = texto(k - 1).toString();
            const auto it = funciones().constFind(nombre);
            if (it == funciones().constEnd())
                continue;
            // establecer y obtener solo sobre el propio nodo o una ruta, nunca sobre un diccionario.
            if ((nombre == u"establecer" || nombre == u"obtener") && texto(k - 2) == u"."
                && texto(k - 3) != u"este_nodo" && !es(k - 3, lexico::Ruta))
                continue;
            pila.append(Llamada{profundidad, *it, false});
        } else if (p.tipo == lexico::Otro && texto(k) == u")") {
            // Compared before lowering the depth: a call stored with depth 1 closes while the
            // counter is still 1. Lowering first would compare 1 with 0 and leave the call on the
            // stack.
            if (!pila.isEmpty() && pila.last().profundidad == profundidad)
                pila.removeLast();
            --profundidad;
        } else if (p.tipo == lexico::Cadena && !pila.isEmpty() && pila.last().profundidad == profundidad) {
            traducirCadena(k, pila.last());
        }
    }
}

// The order of the lookups is the priority. Keywords come before the script's own declarations; a
// declared name then stops the search, so a variable spelled like a table entry keeps its name. An
// empty result leaves the word as it is.
QString Trabajo::palabraSuelta(int k, const QString& w) {
    const bool llamada = texto(k + 1) == u"(";
    const int linea = pieza(k).linea;
    if (const auto it = t_.palabrasClave.constFind(w); it != t_.palabrasClave.constEnd())
        return *it;
    if (declarados_.todos.contains(w))
        return {};
    if (const auto it = t_.virtuales.constFind(w); it != t_.virtuales.constEnd())
        return *it;
    if (const auto it = t_.tipos.constFind(w); it != t_.tipos.constEnd())
        return *it;
    if (const auto it = t_.clases.constFind(w); it != t_.clases.constEnd())
        return *it;
    if (llamada) {
        if (const auto it = t_.funcionesGlobales.constFind(w); it != t_.funcionesGlobales.constEnd())
            return *it;
    }
    const auto metodo = t_.metodos.constFind(w);
    // A word that is both method and property is read as a method only when "(" follows. One that
    // is only a method is translated without parentheses too, as when it is passed as a value.
    if (metodo != t_.metodos.constEnd() && (llamada || !t_.propiedades.contains(w))) {
        if (metodo->isEmpty())
            return {};
        const QString eleccion = t_.elegir(w, *metodo, claseDelGuion_, linea, &avisos);
        // Un método de la entrada llamado suelto (accion_presionada) va por Input.
        const QString clase = claseDelGuion_.isEmpty() ? QStringLiteral("Node") : claseDelGuion_;
        // The prefix is added only to a call whose chosen name is missing from the script's class,
        // or from Node when there is none, and present in Input. A class with its own member of
        // that name keeps the plain call.
        if (llamada && !t_.tieneMiembro(clase, eleccion) && t_.tieneMiembro(QStringLiteral("Input"), eleccion))
            return QStringLiteral("Input.") + eleccion;
        return eleccion;
    }
    // Properties are tried before signals, so a word listed in both is taken as a property.
    for (const auto* tabla : {&t_.propiedades, &t_.avisos}) {
        if (const auto it = tabla->constFind(w); it != tabla->constEnd())
            return it->isEmpty() ? QString() : t_.elegir(w, *it, claseDelGuion_, linea, &avisos);
    }
    return {};
}

// The written type of a declared object comes before the class table, which covers a class name
// used directly as the object. Empty means the class is unknown.
QString Trabajo::claseDelObjeto(const QString& o) const {
    if (o == u"este_nodo")
        return claseDelGuion_;
    if (const auto it = declarados_.tipoDe.constFind(o); it != declarados_.tipoDe.constEnd())
        return resolverClase(*it);
    return t_.clases.value(o);
}

// Only the piece just before the dot is examined: in a.b.c, c is resolved against b, and after
// f(). the object is ")", which leaves the class unknown.
QString Trabajo::palabraTrasPunto(int k, const QString& w) {
    const QString o = texto(k - 2).toString();
    const QString clase = claseDelObjeto(o);
    const bool oDeclarado = declarados_.todos.contains(o);
    // A variable that shares its name with a class or type is excluded, so its members are not
    // taken for constants. When no constant is found the search goes on below.
    if ((t_.clases.contains(o) || t_.tipos.contains(o)) && !oDeclarado) {
        const QString constante = t_.constante(resolverClase(o), w);
        if (!constante.isEmpty())
            return constante;
    }
    // An object with a written type does not stop here: if the script declares its own posicion, a
    // typed object's .posicion is still looked up as a member of that type.
    if (declarados_.todos.contains(w)) {
        // Miembros propios: del nodo del guion o de sus objetos sin tipo escrito (una clase interna).
        if (o == u"este_nodo" || (oDeclarado && !declarados_.tipoDe.contains(o)))
            return {};
    }
    if (clase.isEmpty() && delJuego_.contains(w))
        return {};  // un nombre de otro guion del juego
    const bool llamada = texto(k + 1) == u"(";
    const int linea = pieza(k).linea;
    const auto metodo = t_.metodos.constFind(w);
    if (llamada && metodo != t_.metodos.constEnd())
        return metodo->isEmpty() ? QString() : t_.elegir(w, *metodo, clase, linea, &avisos);
    // Reached without a call, or when the called word is not in the methods table. Methods come
    // last, so without parentheses a property or signal of the same name wins.
    for (const auto* tabla : {&t_.propiedades, &t_.avisos, &t_.metodos}) {
        if (const auto it = tabla->constFind(w); it != tabla->constEnd())
            return it->isEmpty() ? QString() : t_.elegir(w, *it, clase, linea, &avisos);
    }
    return {};
}

// Segunda pasada: cada palabra según su contexto.
void Trabajo::traducirPalabras() {
    // This pass replaces only words and the first only strings, so neither overwrites the other's
    // replacements. Neighbours are read from the original script, which keeps comparisons such as
    // este_nodo valid after earlier replacements.
    for (int k = 0; k < cantidad(); ++k) {
        if (pieza(k).tipo != lexico::Palabra)
            continue;
        const QString w = texto(k).toString();
        const QString r = texto(k - 1) == u"." ? palabraTrasPunto(k, w) : palabraSuelta(k, w);
        if (!r.isEmpty() && r != w)
            reemplazar(k, r);
    }
}

// Walks all the pieces, blanks and comments included, so whatever has no replacement comes out
// exactly as it was. The reserve leaves an eighth of headroom: 800 characters reserve 900, and a
// longer result simply grows.
QString Trabajo::armar() const {
    QString salida;
    salida.reserve(guion_.size() + guion_.size() / 8);
    for (int i = 0; i < piezas_.size(); ++i) {
        const auto it = reemplazos_.constFind(i);
        if (it != reemplazos_.constEnd())
            salida += *it;
        else
            salida += lexico::textoDe(guion_, piezas_[i]);
    }
    return salida;
}

}  // namespace

// The set received here holds names from the game's other scripts and becomes delJuego_; the names
// of this script are found separately by Trabajo.
Traductor::Traduccion Traductor::traducir(const QString& guion, const QSet<QString>& declarados) const {
    Trabajo trabajo(*this, guion, declarados);
    trabajo.traducirCadenas();
    trabajo.traducirPalabras();
    Traduccion resultado;
    resultado.texto = trabajo.armar();
    // Moved last, once both passes have finished adding notices.
    resultado.avisos = std::move(trabajo.avisos);
    return resultado;
}

// With a single candidate it is returned without a notice, even if the class lacks it; with none
// the result is empty. Otherwise the class narrows the list first and the preferred name decides
// among what remains.
QString Traductor::elegir(const QString& nombre, const QStringList& candidatos, const QString& clase, int linea,
                          QList<Aviso>* avisos) const {
    if (candidatos.size() <= 1)
        return candidatos.value(0);
    QStringList quedan;
    if (!clase.isEmpty()) {
        for (const QString& candidato : candidatos) {
            if (tieneMiembro(clase, candidato))
                quedan.append(candidato);
        }
        // Exactly one member left settles the matter, so no notice is needed.
        if (quedan.size() == 1)
            return quedan.first();
    }
    // If the class has none of the candidates, the full list is used again. With candidates a, b,
    // c and a class that has a and b, a preferred b is chosen, but a preferred c is ignored and a
    // is returned; both cases leave a notice.
    const QStringList& entre = quedan.isEmpty() ? candidatos : quedan;
    const QString preferida = preferidas.value(nombre);
    const QString eleccion = !preferida.isEmpty() && entre.contains(preferida) ? preferida : entre.first();
    // A null list is accepted and simply silences the notice.
    if (avisos) {
        const QString texto = clase.isEmpty()
            ? QStringLiteral("No se sabe sobre qué nodo actúa: se usó «%1».").arg(eleccion)
            : QStringLiteral("En %1 puede ser más de una cosa: se usó «%2».").arg(clase, eleccion);
        avisos->append(Aviso{linea, nombre, texto});
    }
    return eleccion;
}

}  // namespace quimbal
