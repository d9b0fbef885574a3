/*
 * Converts between the animation library stored in a node's properties and a list of Animacion,
 * and samples a track at a given time. Reading finds the library, groups each animation's flat
 * "tracks/N/key" properties by number and turns the value tracks into Pista; writing rebuilds
 * those properties under fresh numbers. Whatever has no field of its own travels in otros and
 * otrasPistas to be written back. ponerClave and valorEn work on a single Pista and rely on its
 * times being in ascending order.
 */
#include "modelo/animaciones.h"

#include "modelo/leer_valores.h"

#include <QColor>
#include <QMap>
#include <QPointF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tolvo {

namespace {

using Pares = QList<std::pair<QString, QVariant>>;

// With nothing after the slash, this is the property of the nameless library, the one edited here.
// kBibliotecas is the dictionary form: it is read as a fallback, but never written.
const QString kBiblioteca = QStringLiteral("libraries/");
const QString kBibliotecas = QStringLiteral("libraries");
const QString kDatos = QStringLiteral("_data");
const QString kTipo = QStringLiteral("type");
const QString kRuta = QStringLiteral("path");
const QString kInterp = QStringLiteral("interp");
const QString kClaves = QStringLiteral("keys");
// In seconds: with a key at 0.5, setting one at 0.50005 changes that key, while 0.5002 adds
// another.
constexpr double kMismoTiempo = 1e-4;

// The first match wins, and a null QVariant means the key is absent; callers tell the two cases
// apart with isValid.
QVariant buscar(const Pares& pares, const QString& clave) {
    for (const auto& par : pares)
        if (par.first == clave)
            return par.second;
    return {};
}

// The cast reads the Constructor in place, without copying its arguments, and is valid only
// because the type was checked just before. Any other value, null included, gives an empty list.
QList<double> reales(const QVariant& valor) {
    QList<double> lista;
    if (valor.metaType() != QMetaType::fromType<Constructor>())
        return lista;
    for (const QVariant& a : static_cast<const Constructor*>(valor.constData())->argumentos)
        lista.append(a.toDouble());
    return lista;
}

QVariant packedFloat(const QList<double>& lista) {
    QVariantList argumentos;
    for (double x : lista)
        argumentos.append(x);
    return QVariant::fromValue(Constructor{QStringLiteral("PackedFloat32Array"), argumentos});
}

Pista pistaDe(const Pares& claves) {
    Pista p;
    p.ruta = buscar(claves, kRuta).value<RutaNodo>().ruta;
    const QVariant interp = buscar(claves, kInterp);
    // Without this check a missing "interp" would become 0 through toInt, instead of keeping the
    // default of 1.
    if (interp.isValid())
        p.interpolacion = interp.toInt();
    const Diccionario d = buscar(claves, kClaves).value<Diccionario>();
    p.tiempos = reales(d.valor(QStringLiteral("times")));
    p.valores = listaDe(d.valor(QStringLiteral("values")));
    p.transiciones = reales(d.valor(QStringLiteral("transitions")));
    p.actualizacion = d.valor(QStringLiteral("update")).toInt();
    // "imported", "enabled" and "loop_wrap" land here too; escribirPista takes them back out
    // through otroDe.
    for (const auto& par : claves)
        if (par.first != kTipo && par.first != kRuta && par.first != kInterp && par.first != kClaves)
            p.otros.append(par);
    return p;
}

// Las claves de cada pista por su número; "tracks/01/…" no es la pista 1.
QMap<int, Pares> pistasPorNumero(const Interno& recurso, Pares* otros) {
    static const QRegularExpression dePista(QStringLiteral("^tracks/(\\d+)/(.+)$"));
    QMap<int, Pares> pistas;
    for (const auto& par : recurso.propiedades) {
        // Properties outside the tracks are kept, except the three that Animacion holds in its own
        // fields; keeping those as well would write them twice.
        if (!par.first.startsWith(QLatin1String("tracks/"))) {
            if (par.first != QLatin1String("resource_name") && par.first != QLatin1String("length") &&
                par.first != QLatin1String("loop_mode"))
                otros->append(par);
            continue;
        }
        const QRegularExpressionMatch m = dePista.match(par.first);
        bool bien = false;
        const int n = m.hasMatch() ? m.captured(1).toInt(&bien) : -1;
        // Converting back to text demands the plain spelling: "01" gives 1, whose text "1"
        // differs. A number too large for int leaves bien false.
        if (bien && QString::number(n) == m.captured(1))
            pistas[n].append({m.captured(2), par.second});
    }
    return pistas;
}

Animacion animacionDe(const QString& nombre, const QVariant& valor) {
    Animacion a;
    a.nombre = nombre;
    // An entry of another type still yields an animation, with its name and the default values.
    if (valor.metaType() != QMetaType::fromType<Interno>())
        return a;
    const Interno recurso = valor.value<Interno>();
    const QVariant largo = recurso.valor(QStringLiteral("length"));
    if (largo.isValid())
        a.duracion = largo.toDouble();
    a.bucle = recurso.valor(QStringLiteral("loop_mode")).toInt();
    const QMap<int, Pares> pistas = pistasPorNumero(recurso, &a.otros);
    // Un hueco en la numeración termina las pistas, como en el motor.
    for (int n = 0;; ++n) {
        const auto it = pistas.constFind(n);
        // With tracks 0, 1 and 3 only 0 and 1 are read. A track without "type" ends the reading
        // just like a gap.
        if (it == pistas.constEnd() || !buscar(*it, kTipo).isValid())
            break;
        if (buscar(*it, kTipo).toString() == QLatin1String("value"))
            a.pistas.append(pistaDe(*it));
        else
            a.otrasPistas.append(*it);
    }
    return a;
}

QVariant otroDe(const Pista& p, const QString& nombre, const QVariant& deFabrica) {
    const QVariant v = buscar(p.otros, nombre);
    return v.isValid() ? v : deFabrica;
}

void escribirPista(Interno& recurso, int numero, const Pista& p) {
    const QString prefijo = QStringLiteral("tracks/%1/").arg(numero);
    // The keys written one by one below. Some of them may also be in p.otros, so the last loop
    // skips these names to avoid writing a property twice.
    static const QStringList fijas{QStringLiteral("type"), QStringLiteral("imported"), QStringLiteral("enabled"),
                                   QStringLiteral("path"), QStringLiteral("interp"), QStringLiteral("loop_wrap"),
                                   QStringLiteral("keys")};
    // La curva de cada clave se guarda mientras vaya pareja con los tiempos;
    // si no, las claves cambiaron a mano y vuelven a la lineal.
    const QList<double> transiciones =
        p.transiciones.size() == p.tiempos.size() ? p.transiciones : QList<double>(p.tiempos.size(), 1.0);
    // "transitions" goes out with as many numbers as "times": three times with only two stored
    // curves give 1, 1, 1.
    Diccionario claves;
    claves.pares = {{QStringLiteral("times"), packedFloat(p.tiempos)},
                    {QStringLiteral("transitions"), packedFloat(transiciones)},
                    {QStringLiteral("update"), p.actualizacion},
                    {QStringLiteral("values"), QVariantList(p.valores)}};
    Pares& l = recurso.propiedades;
    l.append({prefijo + QStringLiteral("type"), QStringLiteral("value")});
    l.append({prefijo + QStringLiteral("imported"), otroDe(p, QStringLiteral("imported"), false)});
    l.append({prefijo + QStringLiteral("enabled"), otroDe(p, QStringLiteral("enabled"), true)});
    l.append({prefijo + kRuta, QVariant::fromValue(RutaNodo{p.ruta})});
    l.append({prefijo + kInterp, p.interpolacion});
    l.append({prefijo + QStringLiteral("loop_wrap"), otroDe(p, QStringLiteral("loop_wrap"), true)});
    l.append({prefijo + kClaves, QVariant::fromValue(claves)});
    for (const auto& par : p.otros)
        if (!fijas.contains(par.first))
            l.append({prefijo + par.first, par.second});
}

Interno recursoDe(const Animacion& a) {
    Interno r;
    r.tipo = QStringLiteral("Animation");
    r.propiedades.append({QStringLiteral("resource_name"), a.nombre});
    // Length and loop mode are written only when they differ from what animacionDe assumes in
    // their absence, 1.0 and 0.
    if (std::abs(a.duracion - 1.0) > 1e-9)
        r.propiedades.append({QStringLiteral("length"), a.duracion});
    if (a.bucle != 0)
        r.propiedades.append({QStringLiteral("loop_mode"), a.bucle});
    r.propiedades.append(a.otros);
    // One counter runs through both lists, because a gap in the numbers would cut the reading
    // short. Two value tracks take 0 and 1, and the first of the others becomes "tracks/2/".
    int numero = 0;
    for (const Pista& p : a.pistas)
        escribirPista(r, numero++, p);
    for (const Pares& pista : a.otrasPistas) {
        const QString prefijo = QStringLiteral("tracks/%1/").arg(numero++);
        for (const auto& par : pista)
            r.propiedades.append({prefijo + par.first, par.second});
    }
    return r;
}

// When the "libraries/" property exists it wins, whatever it holds; only without it is the
// dictionary asked for its entry with the empty name.
Interno bibliotecaDe(const Nodo* nodo) {
    const auto it = nodo->propiedades.constFind(kBiblioteca);
    if (it != nodo->propiedades.constEnd())
        return it->value<Interno>();
    const Diccionario d = nodo->propiedades.value(kBibliotecas).value<Diccionario>();
    return d.valor(QString()).value<Interno>();
}

// El diccionario viejo "libraries" puede traer bibliotecas con nombre además
// de la sin nombre: pasan a "libraries/<nombre>", que el motor también lee.
void mudarBibliotecasConNombre(Nodo* nodo) {
    const Diccionario d = nodo->propiedades.value(kBibliotecas).value<Diccionario>();
    for (const auto& par : d.pares) {
        const QString nombre = nombreDe(par.first);
        // The nameless library is left out because escribirAnimaciones replaces or removes it. A
        // property already present under that name is not overwritten.
        if (!nombre.isEmpty() && !nodo->propiedades.contains(kBiblioteca + nombre))
            nodo->propiedades.insert(kBiblioteca + nombre, par.second);
    }
}

template <typename T>
T mezclar(const T& a, const T& b, double w) {
    return a + (b - a) * w;
}

// The type of the first value decides how to mix, and the second is converted to it. Color is
// tested apart because the id of a custom type is not a constant that a case label can use.
QVariant interpolar(const QVariant& a, const QVariant& b, double w) {
    if (a.metaType() == QMetaType::fromType<Color>()) {
        const Color ca = a.value<Color>(), cb = b.value<Color>();
        return QVariant::fromValue(Color{mezclar(ca.r, cb.r, w), mezclar(ca.g, cb.g, w), mezclar(ca.b, cb.b, w),
                                         mezclar(ca.a, cb.a, w)});
    }
    switch (a.metaType().id()) {
    case QMetaType::QPointF:
        return mezclar(a.toPointF(), b.toPointF(), w);
    case QMetaType::QColor: {
        const QColor ca = a.value<QColor>();
        const QColor cb = b.value<QColor>();
        return QColor::fromRgbF(float(mezclar(ca.redF(), cb.redF(), w)), float(mezclar(ca.greenF(), cb.greenF(), w)),
                                float(mezclar(ca.blueF(), cb.blueF(), w)),
                                float(mezclar(ca.alphaF(), cb.alphaF(), w)));
    }
    // Integers are mixed as doubles, so halfway from 1 to 2 gives 1.5 and the result changes type.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return mezclar(a.toDouble(), b.toDouble(), w);
    // Types with no mixing, such as text or booleans, hold the earlier key's value until the next
    // key is reached.
    default:
        return a;
    }
}

}  // namespace

void Pista::ponerClave(double tiempo, const QVariant& valor) {
    // Una pista leída con listas desparejas se trata con la más corta.
    const int n = int(std::min(tiempos.size(), valores.size()));
    // Looking for a nearby key first keeps two keys from sharing practically the same time. Only
    // the value changes; the key's own time and curve stay.
    for (int i = 0; i < n; ++i) {
        if (std::abs(tiempos[i] - tiempo) < kMismoTiempo) {
            valores[i] = valor;
            return;
        }
    }
    // Stops at the first later key, which keeps the times ascending: 0.5 among 0 and 1 goes in at
    // index 1.
    int i = 0;
    while (i < n && tiempos[i] < tiempo)
        ++i;
    // Must be measured before the insertions, since a longer tiempos would no longer match. Curves
    // that were already out of step are left alone.
    const bool parejas = transiciones.size() == tiempos.size();
    tiempos.insert(i, tiempo);
    valores.insert(i, valor);
    if (parejas)
        transiciones.insert(i, 1.0);
}

// The node must not be null. Without a library each step yields an empty value and the list comes
// out empty; otherwise it follows the order of the dictionary.
QList<Animacion> leerAnimaciones(const Nodo* nodo) {
    QList<Animacion> lista;
    const Diccionario datos = bibliotecaDe(nodo).valor(kDatos).value<Diccionario>();
    for (const auto& par : datos.pares)
        lista.append(animacionDe(nombreDe(par.first), par.second));
    return lista;
}

void escribirAnimaciones(Nodo* nodo, const QList<Animacion>& animaciones) {
    // Has to come before the removal below: it rescues the named libraries from the dictionary
    // that is about to go.
    mudarBibliotecasConNombre(nodo);
    nodo->propiedades.remove(kBibliotecas);
    // Only the nameless library goes; those stored as "libraries/<name>" remain in the node.
    if (animaciones.isEmpty()) {
        nodo->propiedades.remove(kBiblioteca);
        return;
    }
    Diccionario datos;
    for (const Animacion& a : animaciones)
        datos.pares.append({QVariant::fromValue(NombreClave{a.nombre}), QVariant::fromValue(recursoDe(a))});
    Interno biblioteca;
    biblioteca.tipo = QStringLiteral("AnimationLibrary");
    biblioteca.propiedades = {{kDatos, QVariant::fromValue(datos)}};
    nodo->propiedades.insert(kBiblioteca, QVariant::fromValue(biblioteca));
}

QVariant valorEn(const Pista& pista, double t) {
    const int n = int(std::min(pista.tiempos.size(), pista.valores.size()));
    if (n == 0)
        return {};
    // Outside the range of the keys the nearest end holds. Past both checks t lies strictly
    // between the first and last times, so there are at least two keys.
    if (t <= pista.tiempos[0])
        return pista.valores[0];
    if (t >= pista.tiempos[n - 1])
        return pista.valores[n - 1];
    // Finds the first key later than t. With times 0, 1, 2 and t = 1 it stops at i = 2, so w is 0
    // and the result is exactly the middle key.
    int i = 1;
    while (i < n - 1 && pista.tiempos[i] <= t)
        ++i;
    const double ta = pista.tiempos[i - 1];
    const double tb = pista.tiempos[i];
    const QVariant& a = pista.valores[i - 1];
    // Mode 0 holds the earlier key right up to the next: between keys at 0 and 1, t = 0.9 still
    // gives the value at 0.
    if (pista.interpolacion == 0)
        return a;
    // The minimum keeps two keys with equal times from dividing by zero.
    double w = (t - ta) / std::max(tb - ta, 1e-9);
    // Eases in and out, with 0, 0.5 and 1 unchanged: 0.25 becomes 0.0625 × 2.5 = 0.15625. Modes
    // other than 0 and 2 go on with the straight w.
    if (pista.interpolacion == 2)
        w = w * w * (3 - 2 * w);
    return interpolar(a, pista.valores[i], w);
}

}  // namespace tolvo
