// El escritor de un valor: el texto que Godot lee de vuelta.
#include "modelo/gramatica.h"

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace tolvo::gramatica {

namespace {

// Alcanza para cualquier double en su forma más corta.
constexpr int kLargoNumero = 64;

// El texto más corto que se lee de vuelta como el mismo double, como lo
// escribe el motor ("1e-07", "0.5882353"), en `b`; devuelve el largo. Con
// decimales fijos, un valor chico se volvía 0 y otro cambiaba en el motor.
int numeroEn(char* b, double x) {
    if (std::isnan(x))
        return int(std::strlen(std::strcpy(b, "nan")));
    if (std::isinf(x))
        return int(std::strlen(std::strcpy(b, x > 0 ? "inf" : "inf_neg")));
    // Menos cero lleva su punto también en un constructor: "-0" se leería como el entero 0.
    if (x == 0 && std::signbit(x))
        return int(std::strlen(std::strcpy(b, "-0.0")));
    // Como %g: sin exponente entre 1e-4 y 1e16, que es como se lee más fácil.
    const double m = std::fabs(x);
    const bool fijo = m == 0 || (m >= 1e-4 && m < 1e16);
    return int((fijo ? std::to_chars(b, b + kLargoNumero, x, std::chars_format::fixed)
                     : std::to_chars(b, b + kLargoNumero, x, std::chars_format::scientific)).ptr - b);
}

// Lo mismo para un componente de un QColor, que guarda float: el texto más
// corto de ese float, como los colores que escribe el motor.
int numeroDeFloatEn(char* b, float x) {
    const float m = std::fabs(x);
    if (!std::isfinite(x) || m < 1e-4f || m >= 1e16f)
        return numeroEn(b, x);
    return int(std::to_chars(b, b + kLargoNumero, x, std::chars_format::fixed).ptr - b);
}

// Un real entero se escribe con ".0" (si no, el motor lo lee entero); uno con exponente ya es real.
bool pideDecimales(const char* b, int n) {
    return !std::memchr(b, '.', n) && !std::memchr(b, 'e', n) && !std::memchr(b, 'n', n);
}

// Agrega texto ASCII directo en la memoria de `s`, sin pasar por QLatin1String.
void agregarAscii(QString& s, const char* b, int n) {
    const qsizetype viejo = s.size();
    s.resize(viejo + n);
    char16_t* d = reinterpret_cast<char16_t*>(s.data()) + viejo;
    for (int k = 0; k < n; ++k)
        d[k] = char16_t(b[k]);
}

void agregarNumero(QString& s, double x) {
    char b[kLargoNumero];
    agregarAscii(s, b, numeroEn(b, x));
}

void agregarEntero(QString& s, qlonglong x) {
    char b[24];
    agregarAscii(s, b, int(std::to_chars(b, b + sizeof b, x).ptr - b));
}

// Los elementos de un arreglo o los argumentos de un constructor, separados
// por ", ". Los números (casi todo en un PackedFloat32Array o un
// PackedByteArray de miles) pasan por un tampón: una sola llamada a QString
// cada muchos números.
// Devuelve si todos fueron números.
bool agregarElementosSinRecordar(QString& s, const QVariantList& elementos, const AlRecurso& recurso,
                                 bool enConstructor, bool paraArchivo) {
    bool soloNumeros = true;
    constexpr int kTampon = 2048;
    char16_t tampon[kTampon];
    int usado = 0;
    const auto vaciar = [&] {
        s += QStringView(tampon, usado);
        usado = 0;
    };
    for (int k = 0; k < elementos.size(); ++k) {
        if (usado > kTampon - kLargoNumero - 8)
            vaciar();
        if (k > 0) {
            tampon[usado++] = u',';
            tampon[usado++] = u' ';
        }
        const QVariant& e = elementos[k];
        char b[kLargoNumero];
        int n = -1;
        switch (e.userType()) {
        case QMetaType::Int:
            n = int(std::to_chars(b, b + sizeof b, *static_cast<const int*>(e.constData())).ptr - b);
            break;
        case QMetaType::LongLong:
            n = int(std::to_chars(b, b + sizeof b, *static_cast<const qlonglong*>(e.constData())).ptr - b);
            break;
        case QMetaType::Double: {
            const double x = *static_cast<const double*>(e.constData());
            n = numeroEn(b, x);
            if (!enConstructor && pideDecimales(b, n)) {
                b[n++] = '.';
                b[n++] = '0';
            }
            break;
        }
        default:
            break;
        }
        if (n >= 0) {
            for (int j = 0; j < n; ++j)
                tampon[usado++] = char16_t(b[j]);
        } else {
            vaciar();
            soloNumeros = false;
            escribirValorEn(s, e, recurso, enConstructor, paraArchivo);
        }
    }
    vaciar();
    return soloNumeros;
}

// El texto de las últimas listas largas de números escritas. La escena entera se escribe
// en cada cambio para deshacer, y la capa de baldosas (cientos de miles de bytes) casi
// nunca es la que cambió. La lista guardada mantiene vivos sus datos compartidos, así que
// el mismo puntero es el mismo contenido.
struct ListaEscrita {
    QVariantList elementos;
    bool enConstructor = false;
    QString texto;
};

constexpr qsizetype kLargaParaRecordar = 4096;
constexpr int kListasRecordadas = 4;

QList<ListaEscrita>& listasEscritas() {
    static QList<ListaEscrita> escritas;
    return escritas;
}

void agregarElementos(QString& s, const QVariantList& elementos, const AlRecurso& recurso, bool enConstructor,
                      bool paraArchivo) {
    if (elementos.size() < kLargaParaRecordar) {
        agregarElementosSinRecordar(s, elementos, recurso, enConstructor, paraArchivo);
        return;
    }
    QList<ListaEscrita>& escritas = listasEscritas();
    for (int k = 0; k < escritas.size(); ++k) {
        const ListaEscrita& e = escritas[k];
        if (e.elementos.constData() == elementos.constData() && e.elementos.size() == elementos.size() &&
            e.enConstructor == enConstructor) {
            s += e.texto;
            escritas.move(k, 0);
            return;
        }
    }
    QString texto;
    const bool soloNumeros = agregarElementosSinRecordar(texto, elementos, recurso, enConstructor, paraArchivo);
    s += texto;
    // Lo que no es número depende del recurso y del destino: eso no se recuerda.
    if (!soloNumeros)
        return;
    escritas.prepend(ListaEscrita{elementos, enConstructor, texto});
    while (escritas.size() > kListasRecordadas)
        escritas.removeLast();
}

// Los bytes de un PackedByteArray como la lista de sus números, "0, 12, 255": el texto de
// cada byte sale de una tabla y el largo entero se sabe antes de escribir.
void agregarBytesSinRecordar(QString& s, const QByteArray& bytes) {
    struct Tabla {
        char16_t digitos[256][3];
        quint8 largo[256];
    };
    static const Tabla tabla = [] {
        Tabla t{};
        for (int b = 0; b < 256; ++b) {
            char d[4];
            const int n = int(std::to_chars(d, d + sizeof d, b).ptr - d);
            t.largo[b] = quint8(n);
            for (int k = 0; k < n; ++k)
                t.digitos[b][k] = char16_t(d[k]);
        }
        return t;
    }();
    if (bytes.isEmpty())
        return;
    const auto* b = reinterpret_cast<const quint8*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype largo = 2 * (n - 1);
    for (qsizetype k = 0; k < n; ++k)
        largo += tabla.largo[b[k]];
    const qsizetype viejo = s.size();
    s.resize(viejo + largo);
    char16_t* d = reinterpret_cast<char16_t*>(s.data()) + viejo;
    for (qsizetype k = 0; k < n; ++k) {
        if (k > 0) {
            *d++ = u',';
            *d++ = u' ';
        }
        const quint8 v = b[k];
        for (int j = 0; j < tabla.largo[v]; ++j)
            *d++ = tabla.digitos[v][j];
    }
}

// Como las listas largas: la capa de baldosas se escribe entera en cada paso para deshacer.
struct BytesEscritos {
    QByteArray bytes;
    QString texto;
};

void agregarBytes(QString& s, const QByteArray& bytes) {
    if (bytes.size() < kLargaParaRecordar) {
        agregarBytesSinRecordar(s, bytes);
        return;
    }
    static QList<BytesEscritos> escritos;
    for (int k = 0; k < escritos.size(); ++k) {
        const BytesEscritos& e = escritos[k];
        if (e.bytes.constData() == bytes.constData() && e.bytes.size() == bytes.size()) {
            s += e.texto;
            escritos.move(k, 0);
            return;
        }
    }
    QString texto;
    agregarBytesSinRecordar(texto, bytes);
    s += texto;
    escritos.prepend(BytesEscritos{bytes, texto});
    while (escritos.size() > kListasRecordadas)
        escritos.removeLast();
}

// Un CR va como \r: escrito tal cual, un CR LF del texto se leería de vuelta
// como fin de línea y el texto perdería un CR en cada guardado.
void agregarComillas(QString& s, const QString& t) {
    s += u'"';
    const char16_t* p = reinterpret_cast<const char16_t*>(t.constData());
    const char16_t* const fin = p + t.size();
    while (p < fin) {
        const char16_t* corrida = p;
        while (p < fin && *p != u'\\' && *p != u'"' && *p != u'\r')
            ++p;
        s += QStringView(corrida, p - corrida);
        if (p < fin) {
            s += u'\\';
            s += *p == u'\r' ? QChar(u'r') : QChar(*p);
            ++p;
        }
    }
    s += u'"';
}

void escribirReal(QString& s, double x, bool enConstructor) {
    char b[kLargoNumero];
    const int n = numeroEn(b, x);
    agregarAscii(s, b, n);
    if (!enConstructor && pideDecimales(b, n))
        s += u".0";
}

// Nombre(a, b, …) con los reales sin ".0".
void agregarReales(QString& s, QStringView abre, std::initializer_list<double> reales) {
    s += abre;
    bool primero = true;
    for (double x : reales) {
        if (!primero)
            s += u", ";
        primero = false;
        agregarNumero(s, x);
    }
    s += u')';
}

// Cuántos CR seguidos hay desde `i`.
int retornosDesde(const QString& t, int i) {
    int j = i;
    while (j < t.size() && t[j] == QLatin1Char('\r'))
        ++j;
    return j - i;
}

// Un crudo con una comilla o un paréntesis sin cerrar se tragaría, al volver
// a leer el archivo, todas las líneas que le siguen (propiedades, guion y
// nodos); uno con un salto de línea fuera de todo se partiría en dos. Para el
// archivo se cierra y se aplana: lo demás queda a salvo. Da false si ya estaba bien.
bool hacerSeguro(QString& t) {
    bool enCadena = false, saltar = false, cambio = false;
    int hondura = 0;
    QVarLengthArray<char16_t, 16> cierres;
    for (int i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (saltar) {
            saltar = false;
        } else if (enCadena) {
            if (c == u'\\')
                saltar = true;
            else if (c == u'"')
                enCadena = false;
        } else if (c == u'"') {
            enCadena = true;
        } else if (c == u'(' || c == u'[' || c == u'{') {
            ++hondura;
            cierres.append(c == u'(' ? u')' : c == u'[' ? u']' : u'}');
        } else if (c == u')' || c == u']' || c == u'}') {
            --hondura;
            if (!cierres.isEmpty())
                cierres.removeLast();
        } else if (c == u'\r') {
            // Fuera de las cadenas, CR LF es un fin de línea: se leería de vuelta sin el CR. Se
            // sacan todos los CR que van pegados al LF, si no cada lectura perdería uno más.
            const int retornos = retornosDesde(t, i);
            if (i + retornos < t.size() && t[i + retornos] == QLatin1Char('\n')) {
                t.remove(i--, retornos);
                cambio = true;
            } else {
                i += retornos - 1;
            }
        } else if (c == u'\n' && hondura < 1) {
            t[i] = QLatin1Char(' ');
            cambio = true;
        }
    }
    if (saltar)
        t += QLatin1Char(' ');
    if (enCadena)
        t += QLatin1Char('"');
    for (int k = 0; k < hondura; ++k)
        t += QChar(k < cierres.size() ? cierres[cierres.size() - 1 - k] : u')');
    return cambio || enCadena || hondura > 0;
}

QString conIdsNuevos(const Crudo& c, const AlRecurso& recurso) {
    const QStringView texto(c.texto);
    QString s;
    int desde = 0;
    for (const auto& [inicio, largo] : referenciasEn(texto)) {
        s += texto.mid(desde, inicio - desde);
        const QStringView ref = texto.mid(inicio, largo);
        const QVariant* destino = nullptr;
        for (const auto& par : c.referencias)
            if (par.first == ref)
                destino = &par.second;
        // Una referencia que ya no nombraba nada en su archivo queda sin id:
        // con el suyo de antes podría nombrar otro recurso del archivo nuevo.
        if (destino)
            s += recurso(*destino);
        else
        {
            s += ref.left(ref.indexOf(QLatin1Char('(')));
            s += u"(\"\")";
        }
        desde = inicio + largo;
    }
    s += texto.mid(desde);
    return s;
}

// Las tablas que resuelven las referencias de un crudo como en su archivo.
void tablasDe(const Crudo& c, Externos& externos, Internos& internos) {
    for (const auto& [ref, destino] : c.referencias) {
        const int abre = ref.indexOf(QLatin1Char('('));
        const QString id = leerPropiedad(QStringView(ref).mid(abre + 1, ref.size() - abre - 2), nullptr, nullptr).toString();
        if (ref.startsWith(QLatin1String("ExtResource")))
            externos.insert(id, destino.value<Recurso>());
        else
            internos.insert(id, destino);
    }
}

void escribirCrudo(QString& s, const Crudo& c, const AlRecurso& recurso, bool enConstructor, bool paraArchivo) {
    if (!paraArchivo) {
        s += c.texto;
        return;
    }
    QString cerrado = c.texto;
    if (!hacerSeguro(cerrado)) {
        s += recurso ? conIdsNuevos(c, recurso) : c.texto;
        return;
    }
    // Cerrado puede ser un valor de verdad: se escribe como tal, y así lo
    // escrito se vuelve a escribir igual.
    Externos externos;
    Internos internos;
    tablasDe(c, externos, internos);
    const QVariant v = leerPropiedad(cerrado, &externos, &internos);
    if (v.metaType() != QMetaType::fromType<Crudo>()) {
        escribirValorEn(s, v, recurso, enConstructor, paraArchivo);
        return;
    }
    const Crudo seguro = v.value<Crudo>();
    s += recurso ? conIdsNuevos(seguro, recurso) : seguro.texto;
}

// Los ids de los tipos propios, buscados una vez.
struct Ids {
    int crudo = qMetaTypeId<Crudo>();
    int recurso = qMetaTypeId<Recurso>();
    int forma = qMetaTypeId<Forma>();
    int interno = qMetaTypeId<Interno>();
    int clave = qMetaTypeId<NombreClave>();
    int ruta = qMetaTypeId<RutaNodo>();
    int diccionario = qMetaTypeId<Diccionario>();
    int constructor = qMetaTypeId<Constructor>();
    int color = qMetaTypeId<Color>();
};

const Ids& ids() {
    static const Ids tabla;
    return tabla;
}

void escribirPropio(QString& s, const QVariant& v, int id, const AlRecurso& recurso, bool enConstructor,
                    bool paraArchivo) {
    const Ids& t = ids();
    const void* datos = v.constData();
    if (id == t.crudo) {
        escribirCrudo(s, *static_cast<const Crudo*>(datos), recurso, enConstructor, paraArchivo);
    } else if (id == t.recurso || id == t.forma || id == t.interno) {
        if (recurso)
            s += recurso(v);
    } else if (id == t.color) {
        const Color& c = *static_cast<const Color*>(datos);
        agregarReales(s, u"Color(", {c.r, c.g, c.b, c.a});
    } else if (id == t.clave) {
        s += u'&';
        agregarComillas(s, static_cast<const NombreClave*>(datos)->texto);
    } else if (id == t.ruta) {
        s += u"NodePath(";
        agregarComillas(s, static_cast<const RutaNodo*>(datos)->ruta);
        s += u')';
    } else if (id == t.diccionario) {
        const Diccionario& d = *static_cast<const Diccionario*>(datos);
        if (d.pares.isEmpty()) {
            s += u"{}";
            return;
        }
        s += u"{\n";
        for (int k = 0; k < d.pares.size(); ++k) {
            if (k > 0)
                s += u",\n";
            escribirValorEn(s, d.pares[k].first, recurso, false, paraArchivo);
            s += u": ";
            escribirValorEn(s, d.pares[k].second, recurso, false, paraArchivo);
        }
        s += u"\n}";
    } else if (id == t.constructor) {
        const Constructor& c = *static_cast<const Constructor*>(datos);
        s += c.nombre;
        s += u'(';
        if (c.argumentos.size() == 1 && c.argumentos[0].metaType() == QMetaType::fromType<QByteArray>())
            agregarBytes(s, *static_cast<const QByteArray*>(c.argumentos[0].constData()));
        else
            agregarElementos(s, c.argumentos, recurso, true, paraArchivo);
        s += u')';
    } else {
        s += v.toString();
    }
}

}  // namespace

QString numero(double x) {
    char b[kLargoNumero];
    return QString::fromLatin1(b, numeroEn(b, x));
}

void escribirValorEn(QString& s, const QVariant& v, const AlRecurso& recurso, bool enConstructor, bool paraArchivo) {
    const int id = v.userType();
    switch (id) {
    case QMetaType::UnknownType:
        s += u"null";
        return;
    case QMetaType::Bool:
        s += v.toBool() ? u"true" : u"false";
        return;
    case QMetaType::Int:
        agregarEntero(s, *static_cast<const int*>(v.constData()));
        return;
    case QMetaType::LongLong:
        agregarEntero(s, *static_cast<const qlonglong*>(v.constData()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        escribirReal(s, v.toDouble(), enConstructor);
        return;
    case QMetaType::QVariantList: {
        const QVariantList& l = *static_cast<const QVariantList*>(v.constData());
        s += u'[';
        agregarElementos(s, l, recurso, false, paraArchivo);
        s += u']';
        return;
    }
    case QMetaType::QString:
        agregarComillas(s, *static_cast<const QString*>(v.constData()));
        return;
    case QMetaType::QRectF: {
        const QRectF r = v.toRectF();
        agregarReales(s, u"Rect2(", {r.x(), r.y(), r.width(), r.height()});
        return;
    }
    case QMetaType::QPoint: {
        const QPoint p = v.toPoint();
        s += u"Vector2i(";
        agregarEntero(s, p.x());
        s += u", ";
        agregarEntero(s, p.y());
        s += u')';
        return;
    }
    case QMetaType::QPointF: {
        const QPointF p = v.toPointF();
        agregarReales(s, u"Vector2(", {p.x(), p.y()});
        return;
    }
    case QMetaType::QColor: {
        const QColor c = v.value<QColor>();
        s += u"Color(";
        const float componentes[] = {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
        for (int k = 0; k < 4; ++k) {
            if (k > 0)
                s += u", ";
            char b[kLargoNumero];
            agregarAscii(s, b, numeroDeFloatEn(b, componentes[k]));
        }
        s += u')';
        return;
    }
    default:
        if (id >= QMetaType::User)
            escribirPropio(s, v, id, recurso, enConstructor, paraArchivo);
        else
            s += v.toString();
        return;
    }
}

QString escribirValor(const QVariant& valor, const AlRecurso& recurso, bool enConstructor) {
    QString s;
    escribirValorEn(s, valor, recurso, enConstructor, false);
    return s;
}

QString comillas(const QString& s) {
    QString r;
    r.reserve(s.size() + 2);
    agregarComillas(r, s);
    return r;
}

}  // namespace tolvo::gramatica

namespace tolvo {

QString valorATexto(const QVariant& valor) {
    const gramatica::AlRecurso nombre = [](const QVariant& v) -> QString {
        if (v.metaType() == QMetaType::fromType<Recurso>())
            return v.value<Recurso>().ruta;
        if (v.metaType() == QMetaType::fromType<Forma>())
            return v.value<Forma>().tipo;
        return v.value<Interno>().tipo;
    };
    return gramatica::escribirValor(valor, nombre, false);
}

}  // namespace tolvo
