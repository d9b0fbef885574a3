#include "lenguaje/lexico.h"

namespace quimbal::lexico {

namespace {

inline bool esBlanco(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

inline bool esLetraAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

inline bool esDigitoAscii(char16_t c) {
    return c >= u'0' && c <= u'9';
}

inline bool esDePalabra(char16_t c) {
    if (c < 128)
        return esLetraAscii(c) || esDigitoAscii(c) || c == u'_';
    return QChar(c).isLetterOrNumber();
}

inline bool empiezaPalabra(char16_t c) {
    if (c < 128)
        return esLetraAscii(c) || c == u'_';
    const QChar q(c);
    return q.isLetter() && !q.isDigit();
}

inline bool esDigitoDecimal(char16_t c) {
    return c < 128 ? esDigitoAscii(c) : QChar(c).isDigit();
}

inline bool esComilla(char16_t c) {
    return c == u'"' || c == u'\'';
}

// La regla de las cadenas, en la comilla de la posición p: devuelve dónde termina.
// Una cadena sin cerrar termina en el salto de línea o, si es triple, al final del texto.
int finDeCadena(const char16_t* d, int n, int p) {
    const char16_t q = d[p];
    if (p + 2 < n && d[p + 1] == q && d[p + 2] == q) {
        for (int i = p + 3; i + 2 < n; ++i) {
            if (d[i] == q && d[i + 1] == q && d[i + 2] == q)
                return i + 3;
        }
        return n;
    }
    int i = p + 1;
    while (i < n) {
        const char16_t c = d[i];
        if (c == u'\\') {
            i += 2;  // la barra salta el carácter siguiente, sea cual sea
            continue;
        }
        if (c == q)
            return i + 1;
        if (c == u'\n')
            return i;
        ++i;
    }
    return n;  // también cuando una barra sola cierra el texto
}

int finDeCorrida(const char16_t* d, int n, int i, bool conBarra) {
    while (i < n && (esDePalabra(d[i]) || (conBarra && d[i] == u'/')))
        ++i;
    return i;
}

int finDeNumero(const char16_t* d, int n, int i) {
    while (i < n) {
        if (esDePalabra(d[i]))
            ++i;
        else if (d[i] == u'.' && i + 1 < n && esDigitoDecimal(d[i + 1]))
            ++i;
        else
            break;
    }
    return i;
}

// "$" o "%" seguidos de una ruta: entre comillas o una corrida de palabras y "/".
int finDeRuta(const char16_t* d, int n, int p) {
    if (p + 1 < n && esComilla(d[p + 1]))
        return finDeCadena(d, n, p + 1);
    return finDeCorrida(d, n, p + 1, true);
}

// Un "%" ante una letra es una ruta única salvo que venga tras un valor (entonces es el resto).
bool porcentajeEsRuta(const QString& texto, const QList<Pieza>& piezas, int ultima,
                      const QHash<QString, QString>& palabrasClave) {
    if (ultima < 0)
        return true;
    const Pieza& previa = piezas[ultima];
    switch (previa.tipo) {
    case Palabra:
        return palabrasClave.contains(textoDe(texto, previa).toString());
    case Anotacion:
        return true;
    case Otro: {
        const char16_t c = texto.at(previa.inicio).unicode();
        return c != u')' && c != u']';
    }
    default:
        return false;
    }
}

int contarSaltos(const char16_t* d, int inicio, int fin) {
    int saltos = 0;
    for (int i = inicio; i < fin; ++i)
        saltos += d[i] == u'\n';
    return saltos;
}

}  // namespace

QList<Pieza> separar(const QString& texto, const QHash<QString, QString>& palabrasClave) {
    const char16_t* d = reinterpret_cast<const char16_t*>(texto.utf16());
    const int n = int(texto.size());
    QList<Pieza> piezas;
    piezas.reserve(n / 3 + 1);
    int linea = 1;
    int ultima = -1;  // la última pieza significativa, para el "%"
    int i = 0;
    while (i < n) {
        const char16_t c = d[i];
        Tipo tipo = Otro;
        int fin = i + 1;
        if (esBlanco(c)) {
            tipo = Blanco;
            while (fin < n && esBlanco(d[fin]))
                ++fin;
        } else if (esComilla(c)) {
            tipo = Cadena;
            fin = finDeCadena(d, n, i);
        } else if (c == u'#') {
            tipo = Comentario;
            while (fin < n && d[fin] != u'\n')
                ++fin;
        } else if (c == u'r' && i + 1 < n && esComilla(d[i + 1])) {
            tipo = Cadena;
            fin = finDeCadena(d, n, i + 1);
        } else if (empiezaPalabra(c)) {
            tipo = Palabra;
            fin = finDeCorrida(d, n, i + 1, false);
        } else if (esDigitoDecimal(c)) {
            tipo = Numero;
            fin = finDeNumero(d, n, i + 1);
        } else if (c == u'@') {
            tipo = Anotacion;
            fin = finDeCorrida(d, n, i + 1, false);
        } else if (c == u'$') {
            tipo = Ruta;
            fin = finDeRuta(d, n, i);
        } else if (c == u'%' && i + 1 < n && empiezaPalabra(d[i + 1])
                   && porcentajeEsRuta(texto, piezas, ultima, palabrasClave)) {
            tipo = Ruta;
            fin = finDeRuta(d, n, i);
        }
        piezas.append(Pieza{tipo, i, fin, linea});
        if (tipo == Blanco || tipo == Cadena || tipo == Ruta)
            linea += contarSaltos(d, i, fin);
        if (tipo != Blanco && tipo != Comentario)
            ultima = int(piezas.size()) - 1;
        i = fin;
    }
    return piezas;
}

namespace {

// Las piezas significativas numeradas, con T(k) y W(k) fuera de rango seguros.
// Guarda además, de una sola pasada, dónde cierra cada cabeza: miles de
// "enumeracion{" o "funcion(" sin cerrar no recorren el resto del guion una vez cada una.
class Significativas {
public:
    Significativas(const QString& texto, const QList<Pieza>& piezas) : texto_(texto), piezas_(piezas) {
        indices_.reserve(piezas.size());
        for (int i = 0; i < piezas.size(); ++i) {
            if (esSignificativa(piezas[i]))
                indices_.append(i);
        }
        anotarCierres();
    }
    int cantidad() const { return int(indices_.size()); }
    QStringView texto(int k) const {
        return k >= 0 && k < cantidad() ? textoDe(texto_, pieza(k)) : QStringView();
    }
    bool esPalabra(int k) const { return k >= 0 && k < cantidad() && pieza(k).tipo == Palabra; }
    const Pieza& pieza(int k) const { return piezas_[indices_[k]]; }
    // Al principio de una línea: una palabra clave con sangría no lo está.
    bool alInicioDeLinea(int k) const {
        const int inicio = pieza(k).inicio;
        return inicio == 0 || texto_.at(inicio - 1) == u'\n';
    }
    // La primera "}" después de k, o la cantidad si no hay.
    int llaveTras(int k) const { return llaveTras_[k]; }
    // Las palabras que están directamente dentro del paréntesis, corchete o llave
    // que abre en k, tras "(" o ",": en orden, la primera y cada siguiente.
    int primeraDentro(int k) const { return primeraDentro_[k]; }
    int siguienteDentro(int o) const { return siguienteDentro_[o]; }

private:
    static bool abre(QStringView t) { return t == u"(" || t == u"[" || t == u"{"; }
    static bool cierra(QStringView t) { return t == u")" || t == u"]" || t == u"}"; }

    void anotarCierres() {
        const int n = cantidad();
        llaveTras_.fill(n, n);
        for (int k = n - 2; k >= 0; --k)
            llaveTras_[k] = texto(k + 1) == u"}" ? k + 1 : llaveTras_[k + 1];
        // Cada pieza queda dentro de la última cabeza abierta que no cerró todavía;
        // cualquier cierre cierra la de más adentro, sea del tipo que sea.
        QList<int> padre(n, -1);
        QList<int> abiertas;
        for (int o = 0; o < n; ++o) {
            const QStringView t = texto(o);
            padre[o] = abiertas.isEmpty() ? -1 : abiertas.last();
            if (abre(t))
                abiertas.append(o);
            else if (cierra(t) && !abiertas.isEmpty())
                abiertas.removeLast();
        }
        primeraDentro_.fill(-1, n);
        siguienteDentro_.fill(-1, n);
        for (int o = n - 1; o >= 0; --o) {
            if (padre[o] < 0 || !esPalabra(o) || (texto(o - 1) != u"(" && texto(o - 1) != u","))
                continue;
            siguienteDentro_[o] = primeraDentro_[padre[o]];
            primeraDentro_[padre[o]] = o;
        }
    }

    const QString& texto_;
    const QList<Pieza>& piezas_;
    QList<int> indices_;
    QList<int> llaveTras_;
    QList<int> primeraDentro_;
    QList<int> siguienteDentro_;
};

// Hasta dónde ya se anotaron miembros de enumeraciones, en cada conjunto. Dos
// enumeraciones cuyas llaves no cerraron terminan en la misma "}": la de más
// adentro no encuentra nada que la de afuera no haya anotado ya.
struct Recorridos {
    int todos = -1;
    int globales = -1;
};

void anotarTipo(const Significativas& s, int k, Declarados& d) {
    if (s.texto(k + 1) == u":" && s.esPalabra(k + 2))
        d.tipoDe.insert(s.texto(k).toString(), s.texto(k + 2).toString());
}

void declararEnumeracion(const Significativas& s, int k, Declarados& d, Recorridos& r) {
    const bool global = s.alInicioDeLinea(k);
    int p = k + 1;
    if (s.esPalabra(p)) {
        d.todos.insert(s.texto(p).toString());
        if (global)
            d.globales.insert(s.texto(p).toString());
        ++p;
    }
    if (s.texto(p) != u"{" || p + 1 >= s.cantidad())
        return;
    // Los miembros: cada palabra tras "{" o "," hasta la primera "}".
    const int fin = s.llaveTras(p);
    const auto anotar = [&](QSet<QString>& conjunto, int& hasta) {
        if (p < hasta)
            return;
        for (int m = p + 1; m < fin; ++m) {
            if (s.esPalabra(m) && (s.texto(m - 1) == u"{" || s.texto(m - 1) == u","))
                conjunto.insert(s.texto(m).toString());
        }
        hasta = fin;
    };
    anotar(d.todos, r.todos);
    if (global)
        anotar(d.globales, r.globales);
}

void declararFuncion(const Significativas& s, int k, const QHash<QString, QString>& virtuales, Declarados& d) {
    int p = k + 1;
    if (s.esPalabra(p)) {
        const QString nombre = s.texto(p).toString();
        // Las funciones que llama el motor no son nombres propios del guion.
        if (!virtuales.contains(nombre)) {
            d.todos.insert(nombre);
            d.globales.insert(nombre);
        }
        ++p;
    }
    if (s.texto(p) != u"(")
        return;
    // Los parámetros: las palabras directamente dentro del paréntesis, tras "(" o ",".
    for (int o = s.primeraDentro(p); o >= 0; o = s.siguienteDentro(o)) {
        d.todos.insert(s.texto(o).toString());
        anotarTipo(s, o, d);
    }
}

}  // namespace

Declarados buscarDeclarados(const QString& texto, const QList<Pieza>& piezas,
                            const QHash<QString, QString>& virtuales) {
    const Significativas s(texto, piezas);
    Declarados d;
    Recorridos recorridos;
    for (int k = 0; k < s.cantidad(); ++k) {
        if (!s.esPalabra(k))
            continue;
        const QStringView w = s.texto(k);
        const int j = k + 1;
        if (w == u"basado_en") {
            if (s.esPalabra(j))
                d.basadoEn = s.texto(j).toString();
        } else if (w == u"variable" || w == u"constante" || w == u"aviso" || w == u"clase" || w == u"por_cada") {
            if (!s.esPalabra(j))
                continue;
            const QString nombre = s.texto(j).toString();
            d.todos.insert(nombre);
            if (w != u"por_cada" && s.alInicioDeLinea(k))
                d.globales.insert(nombre);
            anotarTipo(s, j, d);
        } else if (w == u"enumeracion") {
            declararEnumeracion(s, k, d, recorridos);
        } else if (w == u"funcion") {
            declararFuncion(s, k, virtuales, d);
        }
    }
    return d;
}

}  // namespace quimbal::lexico
