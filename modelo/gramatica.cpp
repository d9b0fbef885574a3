#include "modelo/gramatica.h"

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace tolvo::gramatica {

namespace {

// Como \d de una expresión regular sin Unicode: solo los dígitos ASCII.
bool esDigito(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool esDePalabra(QChar c) {
    const char16_t u = c.unicode();
    if (u < 128)
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    return c.isLetterOrNumber();
}

// Avanza `i` sobre una cadena entre comillas que empieza en `i`; false si no cierra.
bool saltarCadena(QStringView t, int& i) {
    const int n = t.size();
    for (++i; i < n; ++i) {
        if (t[i] == QLatin1Char('\\'))
            ++i;
        else if (t[i] == QLatin1Char('"')) {
            ++i;
            return true;
        }
    }
    i = n;
    return false;
}

// El texto ya cumple la forma de un número de a lo sumo 40 caracteres ASCII.
double aReal(QStringView t) {
    char b[48];
    int n = 0;
    for (const QChar c : t)
        if (n > 0 || c != QLatin1Char('+'))
            b[n++] = char(c.unicode());
    double x = 0;
    const auto r = std::from_chars(b, b + n, x);
    if (r.ec == std::errc() && r.ptr == b + n)
        return x;
    return t.toDouble();  // desbordes: como los da Qt
}

bool aEntero(QStringView t, qlonglong* x) {
    if (t.size() > 18) {
        bool cabe = false;
        *x = t.toLongLong(&cabe, 10);
        return cabe;
    }
    // Hasta 18 caracteres siempre cabe en 64 bits.
    qlonglong v = 0;
    int i = 0;
    const bool negativo = t[0] == QLatin1Char('-');
    if (negativo || t[0] == QLatin1Char('+'))
        i = 1;
    for (; i < t.size(); ++i)
        v = v * 10 + (t[i].unicode() - '0');
    *x = negativo ? -v : v;
    return true;
}

}  // namespace

QString Lector::texto() {
    const int inicio = pos;
    int i = pos;
    if (!saltarCadena(cadena, i)) {
        bien = false;
        pos = cadena.size();
        return {};
    }
    pos = i;
    return sinComillas(cadena.mid(inicio, i - inicio));
}

QVariant Lector::valor() {
    saltarBlancos();
    if (pos >= cadena.size()) {
        bien = false;
        return {};
    }
    const QChar c = cadena[pos];
    if (c == QLatin1Char('"'))
        return texto();
    if (c == QLatin1Char('&') && pos + 1 < cadena.size() && cadena[pos + 1] == QLatin1Char('"')) {
        ++pos;
        return QVariant::fromValue(NombreClave{texto()});
    }
    if (c == QLatin1Char('[') || c == QLatin1Char('{')) {
        if (hondura >= kHonduraMaxima) {
            bien = false;
            return {};
        }
        ++hondura;
        const QVariant v = c == QLatin1Char('[') ? lista() : diccionario();
        --hondura;
        return v;
    }
    bool real = false;
    const int fin = finDeNumero(&real);
    if (fin >= 0)
        return numero(fin, real);
    return palabra();
}

// Tras un elemento: "," sigue (true), `cierre` termina, otra cosa es un error.
bool Lector::separador(char16_t cierre) {
    saltarBlancos();
    if (pos < cadena.size() && cadena[pos] == QChar(cierre)) {
        ++pos;
        return false;
    }
    if (pos < cadena.size() && cadena[pos] == QLatin1Char(',')) {
        ++pos;
        return true;
    }
    bien = false;
    return false;
}

QVariant Lector::lista() {
    ++pos;
    QVariantList elementos;
    if (ver(QLatin1Char(']'))) {
        ++pos;
        return elementos;
    }
    while (bien) {
        if (!numeroAl(elementos))
            elementos.append(valor());
        if (!separador(u']'))
            break;
    }
    return elementos;
}

QVariant Lector::diccionario() {
    ++pos;
    Diccionario d;
    if (ver(QLatin1Char('}'))) {
        ++pos;
        return QVariant::fromValue(d);
    }
    while (bien) {
        QVariant clave = valor();
        if (!ver(QLatin1Char(':'))) {
            bien = false;
            break;
        }
        ++pos;
        QVariant v = valor();
        d.pares.append({std::move(clave), std::move(v)});
        if (ver(QLatin1Char('}'))) {
            ++pos;
            break;
        }
        if (ver(QLatin1Char(',')))
            ++pos;
        else
            bien = false;
    }
    return QVariant::fromValue(d);
}

// ^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)? sobre a lo sumo 40 caracteres
// desde el cursor: dónde termina lo que coincide, o -1.
int Lector::finDeNumero(bool* real) const {
    const QChar c = cadena[pos];
    if (!esDigito(c) && c != QLatin1Char('-') && c != QLatin1Char('+') && c != QLatin1Char('.'))
        return -1;
    const int fin = std::min<int>(cadena.size(), pos + 40);
    int i = pos;
    if (c == QLatin1Char('-') || c == QLatin1Char('+'))
        ++i;
    *real = false;
    if (i < fin && esDigito(cadena[i])) {
        while (i < fin && esDigito(cadena[i]))
            ++i;
        if (i < fin && cadena[i] == QLatin1Char('.')) {
            *real = true;
            ++i;
            while (i < fin && esDigito(cadena[i]))
                ++i;
        }
    } else if (i + 1 < fin && cadena[i] == QLatin1Char('.') && esDigito(cadena[i + 1])) {
        *real = true;
        i += 2;
        while (i < fin && esDigito(cadena[i]))
            ++i;
    } else {
        return -1;
    }
    if (i < fin && (cadena[i] == QLatin1Char('e') || cadena[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < fin && (cadena[j] == QLatin1Char('-') || cadena[j] == QLatin1Char('+')))
            ++j;
        if (j < fin && esDigito(cadena[j])) {
            while (j < fin && esDigito(cadena[j]))
                ++j;
            i = j;
            *real = true;
        }
    }
    return i;
}

// Un número al cursor, agregado directo en la lista: el QVariant se arma en su
// lugar (en un PackedFloat32Array de miles se nota). false si no hay número.
bool Lector::numeroAl(QVariantList& lista) {
    saltarBlancos();
    if (pos >= cadena.size())
        return false;
    bool real = false;
    const int fin = finDeNumero(&real);
    if (fin < 0)
        return false;
    const QStringView hecho = cadena.mid(pos, fin - pos);
    pos = fin;
    qlonglong entero = 0;
    if (real)
        lista.emplaceBack(aReal(hecho));
    else if (aEntero(hecho, &entero))
        lista.emplaceBack(entero);
    else
        bien = false;
    return true;
}

QVariant Lector::numero(int fin, bool real) {
    const QStringView hecho = cadena.mid(pos, fin - pos);
    pos = fin;
    if (real)
        return QVariant(aReal(hecho));
    qlonglong entero = 0;
    // Un entero de más de 64 bits no se vuelve 0: el valor queda crudo.
    if (!aEntero(hecho, &entero)) {
        bien = false;
        return QVariant();
    }
    return QVariant(entero);
}

QVariant Lector::palabra() {
    const int inicio = pos;
    while (pos < cadena.size() && esDePalabra(cadena[pos]))
        ++pos;
    if (pos == inicio) {
        bien = false;
        return {};
    }
    const QStringView p = cadena.mid(inicio, pos - inicio);
    if (p == u"true")
        return true;
    if (p == u"false")
        return false;
    if (p == u"null")
        return {};
    if (p == u"nan")
        return std::numeric_limits<double>::quiet_NaN();
    if (p == u"inf")
        return std::numeric_limits<double>::infinity();
    if (p == u"inf_neg")
        return -std::numeric_limits<double>::infinity();
    if (!ver(QLatin1Char('('))) {
        bien = false;
        return {};
    }
    if (hondura >= kHonduraMaxima) {
        bien = false;
        return {};
    }
    ++pos;
    ++hondura;
    QVariantList argumentos;
    saltarBlancos();
    if (pos < cadena.size() && cadena[pos] == QLatin1Char(')')) {
        ++pos;
    } else {
        while (bien) {
            if (!numeroAl(argumentos))
                argumentos.append(valor());
            if (!separador(u')'))
                break;
        }
    }
    --hondura;
    return construir(p.toString(), argumentos);
}

QVariant Lector::construir(const QString& p, const QVariantList& a) {
    const int n = a.size();
    if (n == 2 && p == u"Vector2")
        return QPointF(a[0].toDouble(), a[1].toDouble());
    if (n == 2 && p == u"Vector2i")
        return QPoint(a[0].toInt(), a[1].toInt());
    if (n == 4 && p == u"Rect2")
        return QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
    if (n >= 3 && p == u"Color")
        return QVariant::fromValue(Color{a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), n == 3 ? 1.0 : a[3].toDouble()});
    if (n == 1 && p == u"NodePath")
        return QVariant::fromValue(RutaNodo{a[0].toString()});
    if (n == 1 && p == u"ExtResource") {
        const QString id = a[0].toString();
        if (!externos || !externos->contains(id)) {
            bien = false;
            return {};
        }
        return QVariant::fromValue(externos->value(id));
    }
    if (n == 1 && p == u"SubResource") {
        const QString id = a[0].toString();
        if (!internos || !internos->contains(id)) {
            bien = false;
            return {};
        }
        return internos->value(id);
    }
    return QVariant::fromValue(Constructor{p, a});
}

QString sinComillas(QStringView s) {
    if (s.size() < 2)
        return {};
    const QStringView dentro = s.mid(1, s.size() - 2);
    if (!dentro.contains(QLatin1Char('\\')))
        return dentro.toString();
    QString r;
    r.reserve(dentro.size());
    for (int i = 0; i < dentro.size(); ++i) {
        const QChar c = dentro[i];
        if (c != QLatin1Char('\\') || i + 1 == dentro.size()) {
            r.append(c);
            continue;
        }
        const QChar d = dentro[++i];
        if (d == QLatin1Char('n'))
            r.append(QLatin1Char('\n'));
        else if (d == QLatin1Char('t'))
            r.append(QLatin1Char('\t'));
        else if (d == QLatin1Char('r'))
            r.append(QLatin1Char('\r'));
        else
            r.append(d);
    }
    return r;
}

QString comillasDeEncabezado(const QString& s) {
    QString r = comillas(s);
    r.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return r;
}

QVariant comoValor(const QString& tipo, const Pares& propiedades, const QString& id) {
    const bool rectangulo = tipo == u"RectangleShape2D";
    if (!rectangulo && tipo != u"CircleShape2D")
        return QVariant::fromValue(Interno{tipo, propiedades, id});
    Forma f;
    f.tipo = tipo;
    f.id = id;
    for (const auto& [clave, valor] : propiedades) {
        if (clave == u"size" && valor.metaType() == QMetaType::fromType<QPointF>())
            f.tamano = valor.toPointF();
        else if (clave == u"radius")
            f.radio = valor.toDouble();
        else
            return QVariant::fromValue(Interno{tipo, propiedades, id});
    }
    return QVariant::fromValue(f);
}

QList<std::pair<int, int>> referenciasEn(QStringView t) {
    QList<std::pair<int, int>> r;
    const int n = t.size();
    int i = 0;
    while (i < n) {
        const QChar c = t[i];
        if (c == QLatin1Char('"')) {
            saltarCadena(t, i);
            continue;
        }
        if (!esDePalabra(c)) {
            ++i;
            continue;
        }
        const int inicio = i;
        while (i < n && esDePalabra(t[i]))
            ++i;
        const QStringView p = t.mid(inicio, i - inicio);
        if (p != u"ExtResource" && p != u"SubResource")
            continue;
        // Solo la forma exacta: Palabra("id"), con blancos o sin ellos.
        int j = i;
        const auto blancos = [&] {
            while (j < n && t[j].isSpace())
                ++j;
        };
        blancos();
        if (j >= n || t[j] != QLatin1Char('('))
            continue;
        ++j;
        blancos();
        if (j >= n || t[j] != QLatin1Char('"') || !saltarCadena(t, j))
            continue;
        blancos();
        if (j >= n || t[j] != QLatin1Char(')'))
            continue;
        i = j + 1;
        r.append({inicio, i - inicio});
    }
    return r;
}

QVariant leerPropiedad(QStringView crudo, const Externos* externos, const Internos* internos) {
    Lector l;
    l.cadena = crudo;
    l.externos = externos;
    l.internos = internos;
    QVariant v = l.valor();
    l.saltarBlancos();
    if (l.bien && l.pos == crudo.size())
        return v;
    Crudo c;
    c.texto = crudo.trimmed().toString();
    for (const auto& [inicio, largo] : referenciasEn(c.texto)) {
        const QString ref = c.texto.mid(inicio, largo);
        Lector r;
        r.cadena = ref;
        r.externos = externos;
        r.internos = internos;
        const QVariant destino = r.valor();
        if (!r.bien || !destino.isValid())
            continue;
        bool repetida = false;
        for (const auto& par : c.referencias)
            repetida = repetida || par.first == ref;
        if (!repetida)
            c.referencias.append({ref, destino});
    }
    return QVariant::fromValue(c);
}

}  // namespace tolvo::gramatica

namespace tolvo {

QVariant textoAValor(const QString& texto) {
    registrarTiposDeValor();
    return gramatica::leerPropiedad(texto, nullptr, nullptr);
}

}  // namespace tolvo
