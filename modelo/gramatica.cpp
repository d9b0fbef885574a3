/*
 * A recursive descent reader that turns the text of a scene property into a QVariant.
 * leerPropiedad prepares a Lector with the text and the resource tables; valor() chooses by the
 * first character, and lists, dictionaries and constructors call it again for their contents. The
 * methods share the cursor pos, the nesting depth hondura and the flag bien, which goes false at
 * the first error and ends the loops. If reading fails or text is left over, the property is kept
 * raw, with the references that could be resolved.
 */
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
    // A backslash in the last place pushes i beyond the end, so it is brought back to n before
    // callers use it as a position.
    i = n;
    return false;
}

// El texto ya cumple la forma de un número de a lo sumo 40 caracteres ASCII.
double aReal(QStringView t) {
    char b[48];
    int n = 0;
    // std::from_chars does not accept a leading plus sign, so it is left out of the copy.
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
    // Longer texts may exceed 64 bits, so they take the checked conversion, which reports failure
    // instead of wrapping.
    if (t.size() > 18) {
        bool cabe = false;
        *x = t.toLongLong(&cabe, 10);
        return cabe;
    }
    // Hasta 18 caracteres siempre cabe en 64 bits.
    qlonglong v = 0;
    int i = 0;
    // Needs a text that is not empty; finDeNumero guarantees at least one digit.
    const bool negativo = t[0] == QLatin1Char('-');
    if (negativo || t[0] == QLatin1Char('+'))
        i = 1;
    for (; i < t.size(); ++i)
        v = v * 10 + (t[i].unicode() - '0');
    *x = negativo ? -v : v;
    return true;
}

int cifraHexa(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Bytes UTF-8 a texto como los lee el motor: cada secuencia mal formada, hasta
// donde podía seguir siendo buena, es un carácter de reemplazo.
QString deUtf8ComoElMotor(const QByteArray& bytes) {
    QString r;
    r.reserve(bytes.size());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            r.append(QChar(c));
            ++i;
            continue;
        }
        int faltan = 0;
        // The range allowed for the next continuation byte. Some lead bytes narrow it, and just
        // for the byte right after them.
        unsigned char menor = 0x80, mayor = 0xBF;
        char32_t cp = 0;
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms; they fall to
        // the last branch and become a replacement character.
        if (c >= 0xC2 && c <= 0xDF) {
            faltan = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            faltan = 2;
            cp = c & 0x0F;
            // After 0xE0 a byte below 0xA0 would be an overlong form, and after 0xED one above
            // 0x9F would encode a surrogate.
            menor = c == 0xE0 ? 0xA0 : 0x80;
            mayor = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            faltan = 3;
            cp = c & 0x07;
            // After 0xF0 a byte below 0x90 would be overlong, and after 0xF4 one above 0x8F would
            // pass U+10FFFF.
            menor = c == 0xF0 ? 0x90 : 0x80;
            mayor = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            r.append(QChar::ReplacementCharacter);
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool entera = true;
        for (int k = 0; k < faltan; ++k, ++j) {
            if (j >= n || b[j] < menor || b[j] > mayor) {
                entera = false;
                break;
            }
            // Each continuation byte adds six bits: for C3 A9, cp starts as 3 and becomes (3 << 6)
            // | 0x29 = 0xE9, which is "é".
            cp = (cp << 6) | (b[j] & 0x3F);
            menor = 0x80;
            mayor = 0xBF;
        }
        if (entera) {
            const char32_t uno[1] = {cp};
            r.append(QString::fromUcs4(uno, 1));
        } else {
            r.append(QChar::ReplacementCharacter);
        }
        // After a failure j is at the byte that did not fit, and that byte is read again as a new
        // start: C3 41 gives a replacement character and then "A".
        i = j;
    }
    return r;
}

// Lo de adentro de unas comillas, como lo lee el motor de un archivo: el motor
// guarda cada escape como un solo byte (lo que no cabe en uno, y \u0000, como un
// blanco) y después lee todo como UTF-8, así que "\u00c3\u00a9" es «é» y
// "\u00e9" un carácter de reemplazo. Un pedazo de surrogate suelto o unas cifras
// que no son hexadecimales hacen fallar al motor: false, con lo que se pudo leer.
bool desescapar(QStringView dentro, QString* r) {
    if (!dentro.contains(QLatin1Char('\\'))) {
        *r = dentro.toString();
        return true;
    }
    QByteArray bytes;
    bytes.reserve(dentro.size() + 8);
    bool bien = true;
    char32_t alto = 0;  // la primera mitad de un par \uD83D\uDC22, esperando la segunda
    const int n = int(dentro.size());
    // Start of the plain text not yet copied. Runs are converted whole, which keeps direct
    // surrogate pairs together for toUtf8.
    int corrida = 0;
    const auto cerrarCorrida = [&](int hasta) {
        if (hasta > corrida) {
            // Plain text between the two halves of an escaped pair breaks the pair.
            if (alto)
                bien = false;
            bytes += dentro.mid(corrida, hasta - corrida).toUtf8();
        }
    };
    for (int i = 0; i < n; ++i) {
        if (dentro[i] != QLatin1Char('\\'))
            continue;
        cerrarCorrida(i);
        if (i + 1 == n) {
            // La barra del final: la comilla que cerraba era suya.
            bytes += '\\';
            corrida = n;
            bien = false;
            break;
        }
        const QChar d = dentro[++i];
        corrida = i + 1;
        char32_t v = 0;
        switch (d.unicode()) {
        case 'b': v = 8; break;
        case 't': v = 9; break;
        case 'n': v = 10; break;
        case 'f': v = 12; break;
        case 'r': v = 13; break;
        case 'u':
        case 'U': {
            const int cifras = d == QLatin1Char('U') ? 6 : 4;
            int k = 0;
            for (; k < cifras && i + 1 < n && cifraHexa(dentro[i + 1]) >= 0; ++k)
                v = (v << 4) | char32_t(cifraHexa(dentro[++i]));
            // The cursor passes the digits that were read even when there are too few. The
            // incomplete escape adds nothing, but the rest of the text is still decoded.
            corrida = i + 1;
            if (k < cifras) {
                bien = false;
                continue;
            }
            break;
        }
        default: {
            // Cualquier otro carácter se pone tal cual (\" y \\ también).
            const int largo = d.isHighSurrogate() && i + 1 < n ? 2 : 1;
            // The run restarts at the escaped character itself, which leaves its backslash out of
            // the result.
            corrida = i;
            i += largo - 1;
            cerrarCorrida(i + 1);
            corrida = i + 1;
            continue;
        }
        }
        // The mask keeps all but the low ten bits, so this matches D800 to DBFF, and the next test
        // DC00 to DFFF.
        if ((v & 0xFFFFFC00) == 0xD800) {
            if (alto)
                bien = false;
            alto = v;
            continue;
        }
        if ((v & 0xFFFFFC00) == 0xDC00) {
            if (!alto) {
                bien = false;
                continue;
            }
            // Joins both halves: D83D and DC22 give 0x10000 + (0x3D << 10) + 0x22 = 0x1F422. Being
            // above 0xFF, it is then stored as a blank.
            v = (alto << 10) + v - ((0xD800 << 10) + 0xDC00 - 0x10000);
            alto = 0;
        }
        // A first half was waiting and a different escape came. A completed pair does not enter
        // here, because alto was cleared above.
        if (alto) {
            bien = false;
            alto = 0;
        }
        bytes += v != 0 && v <= 0xFF ? char(v) : ' ';
    }
    cerrarCorrida(n);
    if (alto)
        bien = false;
    *r = deUtf8ComoElMotor(bytes);
    return bien;
}

}  // namespace

// The cursor must be on the opening quote. A string that does not close sends it to the end of the
// text.
QString Lector::texto() {
    const int inicio = pos;
    int i = pos;
    if (!saltarCadena(cadena, i)) {
        bien = false;
        pos = cadena.size();
        return {};
    }
    // The cursor moves before decoding, so it is right even if an escape fails. For "abc" from 0,
    // i is 5 and the contents are the 3 characters from 1.
    pos = i;
    QString r;
    // Un escape que el motor no entiende hace fallar la carga de todo el
    // archivo: el valor queda crudo, tal cual estaba.
    if (!desescapar(cadena.mid(inicio + 1, i - inicio - 2), &r))
        bien = false;
    return r;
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
        // Limits the recursion so that deeply nested text cannot exhaust the stack. Constructors
        // in palabra() count towards the same limit.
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
    // The empty list is handled apart because the loop expects an element first. For the same
    // reason "[1,]" is an error: after the comma valor() finds the bracket.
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
        // A key can be any value, not just text. Pairs are appended in order without looking for
        // repeated keys.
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
    // With more than 40 characters the match stops there; the remaining digits are not a separator
    // or an end, so the value ends up raw.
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
    // The exponent counts only if it has digits: in "2e" the match ends after the 2, and the "e"
    // is left for the caller to reject.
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
    // Also true when the integer did not fit: the number was consumed, and false would make the
    // caller read another value from here. The failure travels in bien.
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
    // No word character here means that nothing known starts at this point. Failing at once avoids
    // going on without advancing.
    if (pos == inicio) {
        bien = false;
        return {};
    }
    const QStringView p = cadena.mid(inicio, pos - inicio);
    if (p == u"true")
        return true;
    if (p == u"false")
        return false;
    // null is also an invalid QVariant; what separates it from an error is that bien stays true.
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
    // Runs even if an argument failed; bien is already false by then, so leerPropiedad discards
    // the result.
    return construir(p.toString(), argumentos);
}

// Name and argument count must both match. Anything else, such as Vector3(1, 2, 3), is kept as a
// Constructor with its name and arguments.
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
        // An id missing from the table, or no table at all, is an error, so the property stays raw
        // instead of losing the reference.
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

// Takes a text that still has its quotes and drops the first and last characters. Bad escapes are
// not reported: what could be decoded is returned.
QString sinComillas(QStringView s) {
    if (s.size() < 2)
        return {};
    QString r;
    desescapar(s.mid(1, s.size() - 2), &r);
    return r;
}

QString comillasDeEncabezado(const QString& s) {
    QString r = comillas(s);
    // A real line break becomes a backslash and an "n", so the header stays on one line.
    r.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return r;
}

// The two known shapes become a Forma just when their properties are size, as a vector, or radius.
// Any other property returns the generic Interno with the full list, so nothing is lost.
QVariant comoValor(const QString& tipo, const Pares& propiedades, const QString& id) {
    const bool rectangulo = tipo == u"RectangleShape2D";
    if (!rectangulo && tipo != u"CircleShape2D")
        return QVariant::fromValue(Interno{tipo, propiedades, id});
    Forma f;
    f.tipo = tipo;
    f.id = id;
    // Sin su medida en el archivo, la forma tiene la del motor.
    f.medidaDelMotor = true;
    if (rectangulo)
        f.tamano = QPointF(20, 20);
    else
        f.radio = 10;
    for (const auto& [clave, valor] : propiedades) {
        if (clave == u"size" && valor.metaType() == QMetaType::fromType<QPointF>()) {
            f.tamano = valor.toPointF();
            // The flag falls just when the measure belongs to the shape: size for a rectangle,
            // radius for a circle.
            f.medidaDelMotor = f.medidaDelMotor && !rectangulo;
        } else if (clave == u"radius") {
            f.radio = valor.toDouble();
            f.medidaDelMotor = f.medidaDelMotor && rectangulo;
        } else {
            return QVariant::fromValue(Interno{tipo, propiedades, id});
        }
    }
    return QVariant::fromValue(f);
}

QList<std::pair<int, int>> referenciasEn(QStringView t) {
    QList<std::pair<int, int>> r;
    const int n = t.size();
    int i = 0;
    while (i < n) {
        const QChar c = t[i];
        // Strings are skipped whole, so a reference mentioned inside quotes does not count.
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
        // The pair is start and length: in [ExtResource("1_a")] it is 1 and 18, with both
        // parentheses included.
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
    // Both conditions are needed: "1 2" reads a correct 1, and just the cursor shows that text was
    // left over.
    if (l.bien && l.pos == crudo.size())
        return v;
    Crudo c;
    c.texto = crudo.trimmed().toString();
    // The positions refer to the trimmed text, so both the search and the cut use c.texto and not
    // crudo.
    for (const auto& [inicio, largo] : referenciasEn(c.texto)) {
        const QString ref = c.texto.mid(inicio, largo);
        Lector r;
        r.cadena = ref;
        r.externos = externos;
        r.internos = internos;
        const QVariant destino = r.valor();
        // A reference that cannot be resolved gets no entry in the list; it remains just as part
        // of the text.
        if (!r.bien || !destino.isValid())
            continue;
        // The same reference text is recorded once, however many times it appears.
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

// The types are registered before reading. Without resource tables, a text with ExtResource or
// SubResource references comes back as Crudo with an empty reference list.
QVariant textoAValor(const QString& texto) {
    registrarTiposDeValor();
    return gramatica::leerPropiedad(texto, nullptr, nullptr);
}

}  // namespace tolvo
