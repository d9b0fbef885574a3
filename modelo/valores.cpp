/*
 * Compares, edits and registers the value types that travel inside QVariant. QVariant uses these
 * equality operators for nested values, so an Interno or a Diccionario is compared in depth, pair
 * by pair. Lookups by key walk the pair lists from the start and hand back copies.
 * registrarTiposDeValor gives the types their qualified names and ties Color to QColor, so it has
 * to run before a QVariant holding a Color is asked for a QColor.
 */
#include "modelo/valores.h"

#include "modelo/conexion.h"

#include <QByteArray>
#include <QColor>

namespace tolvo {

bool operator==(const Recurso& a, const Recurso& b) {
    return a.tipo == b.tipo && a.ruta == b.ruta;
}

// Order counts: the same properties in another order make a different Interno.
bool operator==(const Interno& a, const Interno& b) {
    return a.tipo == b.tipo && a.propiedades == b.propiedades;
}

bool operator==(const Diccionario& a, const Diccionario& b) {
    return a.pares == b.pares;
}

namespace {

// Los bytes de un PackedByteArray vienen como lista de números (leídos de un archivo) o
// juntos en un QByteArray (escritos por el editor): las dos formas se escriben igual.
const QByteArray* bytesDe(const Constructor& c) {
    // The pointer looks into c's own argument, so it is good only while c lives unchanged. Null
    // means the arguments have some other form, an empty list included.
    if (c.argumentos.size() != 1 || c.argumentos[0].metaType() != QMetaType::fromType<QByteArray>())
        return nullptr;
    return static_cast<const QByteArray*>(c.argumentos[0].constData());
}

bool sonLosMismosBytes(const QByteArray& bytes, const QVariantList& numeros) {
    if (bytes.size() != numeros.size())
        return false;
    for (qsizetype i = 0; i < numeros.size(); ++i) {
        const QVariant& n = numeros[i];
        const int tipo = n.metaType().id();
        // Other types become -1, which no byte can equal, so a double or a string does not match.
        const qlonglong v = tipo == QMetaType::Int        ? *static_cast<const int*>(n.constData())
                            : tipo == QMetaType::LongLong ? *static_cast<const qlonglong*>(n.constData())
                                                          : -1;
        // char may be signed: without quint8 the byte 0xFF would read as -1 and fail against the
        // number 255.
        if (v != quint8(bytes[i]))
            return false;
    }
    return true;
}

}  // namespace

bool operator==(const Constructor& a, const Constructor& b) {
    if (a.nombre != b.nombre)
        return false;
    const QByteArray* deA = bytesDe(a);
    const QByteArray* deB = bytesDe(b);
    if (deA && deB)
        return *deA == *deB;
    // Only one side is packed here, so it is checked against the other's numbers: the bytes 01 FF
    // equal the arguments 1, 255, and an empty array equals no arguments.
    if (deA)
        return sonLosMismosBytes(*deA, b.argumentos);
    if (deB)
        return sonLosMismosBytes(*deB, a.argumentos);
    return a.argumentos == b.argumentos;
}

bool operator==(const NombreClave& a, const NombreClave& b) {
    return a.texto == b.texto;
}

bool operator==(const RutaNodo& a, const RutaNodo& b) {
    return a.ruta == b.ruta;
}

bool operator==(const Crudo& a, const Crudo& b) {
    // El mismo texto de dos archivos puede nombrar recursos distintos.
    return a.texto == b.texto && a.referencias == b.referencias;
}

// QPointF compares its coordinates with a tolerance, while radio has to match exactly.
bool operator==(const Forma& a, const Forma& b) {
    return a.tipo == b.tipo && a.tamano == b.tamano && a.radio == b.radio;
}

bool operator==(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

QVariant Interno::valor(const QString& clave) const {
    for (const auto& par : propiedades)
        if (par.first == clave)
            return par.second;
    return {};
}

void Interno::poner(const QString& clave, const QVariant& valor) {
    // Changes only the first match, the same one valor returns; later duplicates stay as they are.
    for (auto& par : propiedades) {
        if (par.first == clave) {
            par.second = valor;
            return;
        }
    }
    propiedades.append({clave, valor});
}

void Interno::sacar(const QString& clave) {
    propiedades.removeIf([&clave](const std::pair<QString, QVariant>& par) { return par.first == clave; });
}

namespace {

QString textoDeClave(const QVariant& clave) {
    // Unwrapped by hand because no text conversion is registered for NombreClave. This makes
    // &"vida" and "vida" the same key for valor and poner.
    if (clave.metaType() == QMetaType::fromType<NombreClave>())
        return clave.value<NombreClave>().texto;
    return clave.toString();
}

}  // namespace

QVariant Diccionario::valor(const QString& clave) const {
    for (const auto& par : pares)
        if (textoDeClave(par.first) == clave)
            return par.second;
    return {};
}

void Diccionario::poner(const QString& clave, const QVariant& valor) {
    for (auto& par : pares) {
        if (textoDeClave(par.first) == clave) {
            // The stored key is not touched, so a NombreClave key remains one after its value
            // changes.
            par.second = valor;
            return;
        }
    }
    pares.append({QVariant(clave), valor});
}

void registrarTiposDeValor() {
    // A static's initializer runs once, even with several threads calling, so later calls do not
    // register the converters again.
    static const bool hecho = [] {
        qRegisterMetaType<Recurso>("tolvo::Recurso");
        qRegisterMetaType<Interno>("tolvo::Interno");
        qRegisterMetaType<Diccionario>("tolvo::Diccionario");
        qRegisterMetaType<Constructor>("tolvo::Constructor");
        qRegisterMetaType<NombreClave>("tolvo::NombreClave");
        qRegisterMetaType<RutaNodo>("tolvo::RutaNodo");
        qRegisterMetaType<Crudo>("tolvo::Crudo");
        qRegisterMetaType<Forma>("tolvo::Forma");
        qRegisterMetaType<Conexion>("tolvo::Conexion");
        qRegisterMetaType<Color>("tolvo::Color");
        // Las vistas y el inspector piden QColor: lo convierte Qt, también con canConvert.
        QMetaType::registerConverter<Color, QColor>([](const Color& c) {
            // Going to QColor and back can alter the components, and == on Color is exact, so the
            // result may differ from the original.
            return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a));
        });
        QMetaType::registerConverter<QColor, Color>([](const QColor& c) {
            return Color{c.redF(), c.greenF(), c.blueF(), c.alphaF()};
        });
        return true;
    }();
    Q_UNUSED(hecho);
}

}  // namespace tolvo
