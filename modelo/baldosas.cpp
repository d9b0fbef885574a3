#include "modelo/baldosas.h"

#include "modelo/proyecto.h"

#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace tolvo {

namespace {

const QString kFuente = QStringLiteral("sources/0");
const QString kAtlas = QStringLiteral("TileSetAtlasSource");
const QString kTamano = QStringLiteral("tile_size");
const QString kRegion = QStringLiteral("texture_region_size");
const QString kTextura = QStringLiteral("texture");
const QString kCapa = QStringLiteral("physics_layer_0/collision_layer");
const QString kChoque = QStringLiteral("/physics_layer_0/polygon_0/points");
const QString kRestoDeChoque = QStringLiteral("0/physics_layer_0/polygon_0/points");
// Un TileSet sin "tile_size" usa el tamaño de fábrica del motor.
const QPoint kTamanoDelMotor(16, 16);

bool antes(const QPoint& a, const QPoint& b) {
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
}

QString claveDeBaldosa(const QPoint& p) {
    return QStringLiteral("%1:%2/0").arg(p.x()).arg(p.y());
}

QVariant poligono(const QPoint& tamano) {
    const double w = tamano.x() / 2.0;
    const double h = tamano.y() / 2.0;
    return QVariant::fromValue(Constructor{QStringLiteral("PackedVector2Array"), {-w, -h, w, -h, w, h, -w, h}});
}

QPoint punto(const QRegularExpressionMatch& m) {
    return QPoint(m.captured(1).toInt(), m.captured(2).toInt());
}

// El atlas de "sources/0"; falso cuando no hay o es otra clase de fuente.
bool atlasDe(const Interno& juego, Interno* atlas) {
    const QVariant fuente = juego.valor(kFuente);
    if (fuente.metaType() != QMetaType::fromType<Interno>())
        return false;
    *atlas = fuente.value<Interno>();
    return atlas->tipo == kAtlas;
}

QPoint tamanoDe(const Interno& juego) {
    const QVariant tamano = juego.valor(kTamano);
    return tamano.isValid() ? tamano.toPoint() : kTamanoDelMotor;
}

// Las claves del atlas que son de una baldosa ("3:4/…"), con lo que sigue a la barra.
struct ClaveDeBaldosa {
    bool es = false;
    QPoint punto;
    QString resto;
};

ClaveDeBaldosa partirClave(const QString& clave) {
    static const QRegularExpression deBaldosa(QStringLiteral("^(\\d+):(\\d+)/(.*)$"));
    const QRegularExpressionMatch m = deBaldosa.match(clave);
    if (!m.hasMatch())
        return {};
    return {true, punto(m), m.captured(3)};
}

bool esDelPoligono(const QString& resto) {
    return resto.startsWith(QLatin1String("0/physics_layer_0/polygon_"));
}

// Lo que cambia el editor sobre el atlas leído: las baldosas que ya no están
// se van con todos sus datos, un choque apagado pierde sus polígonos, y las
// baldosas y choques nuevos se agregan. Márgenes, separación, alternativas y
// los demás datos de cada baldosa quedan como estaban.
void ponerBaldosas(Interno& atlas, const Baldosas& b, bool rehacerPoligonos) {
    QList<QPoint> orden;
    QSet<QPoint> quiero;
    for (const QPoint& p : b.baldosas)
        if (!quiero.contains(p)) {
            quiero.insert(p);
            orden.append(p);
        }
    std::sort(orden.begin(), orden.end(), antes);
    const QSet<QPoint> conChoque = b.choques & quiero;

    QSet<QPoint> hay;
    QSet<QPoint> hayChoque;
    QList<std::pair<QString, QVariant>> quedan;
    for (const auto& par : atlas.propiedades) {
        const ClaveDeBaldosa c = partirClave(par.first);
        if (c.es && !quiero.contains(c.punto))
            continue;
        if (c.es && esDelPoligono(c.resto) && (!conChoque.contains(c.punto) || rehacerPoligonos))
            continue;
        if (c.es && c.resto == QLatin1String("0"))
            hay.insert(c.punto);
        if (c.es && c.resto == kRestoDeChoque)
            hayChoque.insert(c.punto);
        quedan.append(par);
    }

    QList<std::pair<QString, QVariant>> nuevas;
    for (const auto& par : quedan) {
        nuevas.append(par);
        const ClaveDeBaldosa c = partirClave(par.first);
        if (c.es && c.resto == QLatin1String("0") && conChoque.contains(c.punto) && !hayChoque.contains(c.punto)) {
            nuevas.append({par.first + kChoque, poligono(b.tamano)});
            hayChoque.insert(c.punto);
        }
    }
    for (const QPoint& p : orden) {
        if (hay.contains(p))
            continue;
        nuevas.append({claveDeBaldosa(p), 0});
        if (conChoque.contains(p))
            nuevas.append({claveDeBaldosa(p) + kChoque, poligono(b.tamano)});
    }
    atlas.propiedades = nuevas;
}

}  // namespace

bool operator==(const Celda& a, const Celda& b) {
    return a.fuente == b.fuente && a.atlasX == b.atlasX && a.atlasY == b.atlasY && a.alternativa == b.alternativa;
}

namespace {

Baldosas leerBaldosasSinRecordar(const QVariant& valor);

// Los últimos juegos leídos: la vista lee el de cada capa varias veces por cuadro, y leerlo
// recorre todas sus claves con expresiones regulares. El valor guardado mantiene vivos sus
// datos compartidos, así que el mismo puntero es el mismo contenido.
static_assert(sizeof(Interno) > 3 * sizeof(void*), "un Interno va en datos compartidos del QVariant");
struct JuegoLeido {
    QVariant valor;
    Baldosas baldosas;
};

}  // namespace

Baldosas leerBaldosas(const QVariant& valor) {
    constexpr int kRecordados = 4;
    static QList<JuegoLeido> leidos;
    if (valor.metaType() != QMetaType::fromType<Interno>())
        return leerBaldosasSinRecordar(valor);
    for (int k = 0; k < leidos.size(); ++k)
        if (leidos[k].valor.constData() == valor.constData()) {
            leidos.move(k, 0);
            return leidos.first().baldosas;
        }
    leidos.prepend(JuegoLeido{valor, leerBaldosasSinRecordar(valor)});
    while (leidos.size() > kRecordados)
        leidos.removeLast();
    return leidos.first().baldosas;
}

namespace {

Baldosas leerBaldosasSinRecordar(const QVariant& valor) {
    static const QRegularExpression baldosa(QStringLiteral("^(\\d+):(\\d+)/0$"));
    static const QRegularExpression choque(QStringLiteral("^(\\d+):(\\d+)/0/physics_layer_0/polygon_0/points$"));
    Baldosas b;
    if (valor.metaType() != QMetaType::fromType<Interno>())
        return b;
    const Interno juego = valor.value<Interno>();
    Interno atlas;
    if (!atlasDe(juego, &atlas))
        return b;
    b.textura = atlas.valor(kTextura).value<Recurso>().ruta;
    b.tamano = tamanoDe(juego);
    QSet<QPoint> vistas;
    for (const auto& par : atlas.propiedades) {
        const QRegularExpressionMatch m = baldosa.match(par.first);
        if (m.hasMatch()) {
            const QPoint p = punto(m);
            if (!vistas.contains(p)) {
                vistas.insert(p);
                b.baldosas.append(p);
            }
            continue;
        }
        const QRegularExpressionMatch n = choque.match(par.first);
        if (n.hasMatch())
            b.choques.insert(punto(n));
    }
    b.recurso = juego;
    return b;
}

}  // namespace

QVariant escribirBaldosas(const Baldosas& b) {
    Interno juego;
    juego.tipo = QStringLiteral("TileSet");
    Interno atlas;
    const bool leido = b.recurso.tipo == juego.tipo && atlasDe(b.recurso, &atlas);
    if (b.recurso.tipo == juego.tipo)
        juego = b.recurso;
    if (!leido)
        atlas = Interno{kAtlas, {}};

    // Un atlas hecho en Godot puede tener su textura con otro tipo y una región
    // distinta de "tile_size": se tocan solo si el editor las cambió.
    const bool otroTamano = !leido || b.tamano != tamanoDe(b.recurso);
    const QVariant textura = atlas.valor(kTextura);
    if (!leido || textura.metaType() != QMetaType::fromType<Recurso>() || textura.value<Recurso>().ruta != b.textura)
        atlas.poner(kTextura, QVariant::fromValue(Recurso{QStringLiteral("Texture2D"), b.textura}));
    if (otroTamano)
        atlas.poner(kRegion, b.tamano);
    ponerBaldosas(atlas, b, otroTamano);

    juego.poner(kTamano, b.tamano);
    // Una capa de choque elegida en Godot (16, por ejemplo) se respeta.
    if (!b.choques.isEmpty() && !juego.valor(kCapa).isValid())
        juego.poner(kCapa, 1);
    juego.sacar(kFuente);
    juego.propiedades.append({kFuente, QVariant::fromValue(atlas)});
    return QVariant::fromValue(juego);
}

Baldosas baldosasDeImagen(const QString& ruta, const QPoint& tamano, bool conChoque, const Proyecto& proyecto) {
    Baldosas b;
    b.textura = ruta;
    b.tamano = tamano;
    const QString archivo = proyecto.enDisco(ruta);
    const QSize imagen = archivo.isEmpty() ? QSize() : QImageReader(archivo).size();
    if (tamano.x() <= 0 || tamano.y() <= 0 || !imagen.isValid())
        return b;
    for (int y = 0; (y + 1) * tamano.y() <= imagen.height(); ++y)
        for (int x = 0; (x + 1) * tamano.x() <= imagen.width(); ++x) {
            b.baldosas.append(QPoint(x, y));
            if (conChoque)
                b.choques.insert(QPoint(x, y));
        }
    return b;
}

namespace {

// Cada celda son 12 bytes después de los 2 del encabezado: x, y, fuente, atlas x, atlas y y
// alternativa, de 16 bits cada uno y el byte bajo primero.
constexpr qsizetype kEncabezado = 2;
constexpr qsizetype kBytesPorCelda = 12;

quint16 u16(const char* b) {
    return quint16(quint8(b[0]) | (quint8(b[1]) << 8));
}

void poner16(char* b, int v) {
    b[0] = char(v & 0xff);
    b[1] = char((v >> 8) & 0xff);
}

QPoint posicionEn(const char* b) {
    return QPoint(qint16(u16(b)), qint16(u16(b + 2)));
}

Celda celdaEn(const char* b) {
    return Celda{u16(b + 4), u16(b + 6), u16(b + 8), u16(b + 10)};
}

void ponerCelda(char* b, const QPoint& p, const Celda& c) {
    poner16(b, p.x());
    poner16(b + 2, p.y());
    poner16(b + 4, c.fuente);
    poner16(b + 6, c.atlasX);
    poner16(b + 8, c.atlasY);
    poner16(b + 10, c.alternativa);
}

// Fila y columna en una clave de 64 bits (la fila arriba): es el orden en que se escriben.
quint64 claveDe(const QPoint& p) {
    return (quint64(quint32(p.y()) ^ 0x80000000u) << 32) | (quint32(p.x()) ^ 0x80000000u);
}

// Leer los bytes devuelve la misma celda solo si cada número cabe en su campo.
bool cabe(const QPoint& p, const Celda& c) {
    const auto cabe16 = [](int v, int menor) { return v >= menor && v <= menor + 0xffff; };
    return cabe16(p.x(), -0x8000) && cabe16(p.y(), -0x8000) && cabe16(c.fuente, 0) && cabe16(c.atlasX, 0) &&
           cabe16(c.atlasY, 0) && cabe16(c.alternativa, 0);
}

QVariant conBytes(const QByteArray& bytes) {
    return QVariant::fromValue(Constructor{QStringLiteral("PackedByteArray"), {QVariant(bytes)}});
}

// Las últimas celdas leídas con su lista de argumentos: el panel y la vista leen la
// misma capa una y otra vez al pintar, y leerla cuesta milisegundos. La lista guardada
// mantiene vivos sus datos compartidos, así que el mismo puntero es el mismo contenido.
struct UltimasCeldas {
    QVariantList argumentos;
    QHash<QPoint, Celda> celdas;
};

UltimasCeldas& ultimas() {
    static UltimasCeldas guardadas;
    return guardadas;
}

bool sonLasUltimas(const QVariantList& argumentos) {
    const QVariantList& guardados = ultimas().argumentos;
    return !argumentos.isEmpty() && argumentos.constData() == guardados.constData() &&
           argumentos.size() == guardados.size();
}

// Como las escribe escribirCeldas: el encabezado en cero y cada celda una sola vez, en orden
// de filas y columnas. Así una celda se cambia en su lugar y el resto queda igual.
bool estanEnOrden(const QByteArray& bytes) {
    if (bytes.size() < kEncabezado || (bytes.size() - kEncabezado) % kBytesPorCelda != 0 || bytes[0] != 0 ||
        bytes[1] != 0)
        return false;
    const char* b = bytes.constData();
    for (qsizetype i = kEncabezado + kBytesPorCelda; i < bytes.size(); i += kBytesPorCelda)
        if (claveDe(posicionEn(b + i - kBytesPorCelda)) >= claveDe(posicionEn(b + i)))
            return false;
    return true;
}

// Lo mismo que cambiarCelda, leyendo y escribiendo la capa entera: para lo que no viene en
// orden (queda ordenado) y para lo que no cabe en 16 bits.
bool cambiarLeyendoTodo(QVariant& valor, const QPoint& celda, const Celda* nueva) {
    QHash<QPoint, Celda> celdas = leerCeldas(valor);
    if (!nueva) {
        if (!celdas.remove(celda))
            return false;
    } else {
        const auto it = celdas.constFind(celda);
        if (it != celdas.constEnd() && *it == *nueva)
            return false;
        celdas.insert(celda, *nueva);
    }
    valor = escribirCeldas(celdas);
    return true;
}

// Cuántos bytes son iguales al principio (o al final) de los dos, entre los primeros `largo`:
// de a bloques, que memcmp compara mucho más rápido que byte por byte.
qsizetype prefijoComun(const char* a, const char* b, qsizetype largo) {
    constexpr qsizetype kBloque = 256;
    qsizetype i = 0;
    while (i + kBloque <= largo && std::memcmp(a + i, b + i, kBloque) == 0)
        i += kBloque;
    while (i < largo && a[i] == b[i])
        ++i;
    return i;
}

qsizetype sufijoComun(const char* a, qsizetype na, const char* b, qsizetype nb, qsizetype largo) {
    constexpr qsizetype kBloque = 256;
    qsizetype i = 0;
    while (i + kBloque <= largo && std::memcmp(a + na - i - kBloque, b + nb - i - kBloque, kBloque) == 0)
        i += kBloque;
    while (i < largo && a[na - i - 1] == b[nb - i - 1])
        ++i;
    return i;
}

// El primer comienzo de celda que no está antes de `desde`.
qsizetype comienzoDesde(qsizetype desde) {
    desde = std::max(desde, kEncabezado);
    return kEncabezado + (desde - kEncabezado + kBytesPorCelda - 1) / kBytesPorCelda * kBytesPorCelda;
}

}  // namespace

bool unaCeldaCambiada(const QByteArray& antes, const QByteArray& despues, CeldaCambiada* cambio) {
    *cambio = {};
    const qsizetype na = antes.size();
    const qsizetype nd = despues.size();
    const auto entera = [](qsizetype n) { return n >= kEncabezado && (n - kEncabezado) % kBytesPorCelda == 0; };
    if (!entera(na) || !entera(nd) || qAbs(na - nd) > kBytesPorCelda)
        return false;
    const char* a = antes.constData();
    const char* d = despues.constData();
    const qsizetype menor = std::min(na, nd);
    const qsizetype principio = prefijoComun(a, d, menor);
    if (na == nd && principio == na)
        return true;
    if (principio < kEncabezado)
        return false;
    const qsizetype final = sufijoComun(a, na, d, nd, menor);
    if (na == nd) {
        // La celda distinta es la que contiene el primer byte distinto; después, todo igual.
        const qsizetype lugar = kEncabezado + (principio - kEncabezado) / kBytesPorCelda * kBytesPorCelda;
        if (lugar + kBytesPorCelda < na - final)
            return false;
        *cambio = {true, posicionEn(a + lugar), true, posicionEn(d + lugar), celdaEn(d + lugar)};
        return true;
    }
    // Una celda de más (o de menos) en `lugar`: lo de antes es igual y lo de después, corrido.
    const qsizetype lugar = comienzoDesde(menor - final);
    if (lugar > principio || lugar > menor)
        return false;
    if (nd > na)
        *cambio = {false, QPoint(), true, posicionEn(d + lugar), celdaEn(d + lugar)};
    else
        *cambio = {true, posicionEn(a + lugar), false, QPoint(), Celda()};
    return true;
}

QByteArray bytesDeCeldas(const QVariant& valor) {
    if (valor.metaType() != QMetaType::fromType<Constructor>())
        return {};
    const QVariantList& argumentos = static_cast<const Constructor*>(valor.constData())->argumentos;
    if (argumentos.size() == 1 && argumentos[0].metaType() == QMetaType::fromType<QByteArray>())
        return *static_cast<const QByteArray*>(argumentos[0].constData());
    // El motor guarda los bytes en Base64; a mano pueden venir de a uno.
    if (argumentos.size() == 1 && argumentos[0].metaType() == QMetaType::fromType<QString>())
        return QByteArray::fromBase64(argumentos[0].toString().toLatin1());
    // Una capa grande trae cientos de miles de números: los enteros se leen directo,
    // sin pasar por la conversión general de QVariant, y van a su lugar sin agregarlos de a uno.
    QByteArray bytes(argumentos.size(), Qt::Uninitialized);
    char* destino = bytes.data();
    for (const QVariant& a : argumentos) {
        const int tipo = a.metaType().id();
        const qlonglong v = tipo == QMetaType::Int        ? *static_cast<const int*>(a.constData())
                            : tipo == QMetaType::LongLong ? *static_cast<const qlonglong*>(a.constData())
                                                          : a.toLongLong();
        *destino++ = char(v & 0xff);
    }
    return bytes;
}

QHash<QPoint, Celda> leerCeldas(const QVariant& valor) {
    QHash<QPoint, Celda> celdas;
    if (valor.metaType() != QMetaType::fromType<Constructor>())
        return celdas;
    const QVariantList& argumentos = static_cast<const Constructor*>(valor.constData())->argumentos;
    if (sonLasUltimas(argumentos))
        return ultimas().celdas;
    const QByteArray bytes = bytesDeCeldas(valor);
    const char* b = bytes.constData();
    celdas.reserve((bytes.size() - kEncabezado) / kBytesPorCelda);
    for (qsizetype i = kEncabezado; i + kBytesPorCelda <= bytes.size(); i += kBytesPorCelda)
        celdas.insert(posicionEn(b + i), celdaEn(b + i));
    if (!argumentos.isEmpty())
        ultimas() = UltimasCeldas{argumentos, celdas};
    return celdas;
}

QVariant escribirCeldas(const QHash<QPoint, Celda>& celdas) {
    // Ordenar números es varias veces más barato que ordenar puntos con una comparación aparte.
    std::vector<std::pair<quint64, const Celda*>> orden;
    orden.reserve(celdas.size());
    bool caben = true;
    for (auto it = celdas.constBegin(); it != celdas.constEnd(); ++it) {
        caben = caben && cabe(it.key(), *it);
        orden.emplace_back(claveDe(it.key()), &*it);
    }
    std::sort(orden.begin(), orden.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray bytes(kEncabezado + kBytesPorCelda * qsizetype(orden.size()), Qt::Uninitialized);
    char* b = bytes.data();
    b[0] = b[1] = 0;
    b += kEncabezado;
    for (const auto& [clave, c] : orden) {
        ponerCelda(b, QPoint(int(quint32(clave) ^ 0x80000000u), int(quint32(clave >> 32) ^ 0x80000000u)), *c);
        b += kBytesPorCelda;
    }
    const QVariant valor = conBytes(bytes);
    // Quien escribe enseguida lee lo escrito: recordarlo ahorra la lectura entera de la capa.
    if (caben)
        ultimas() = UltimasCeldas{static_cast<const Constructor*>(valor.constData())->argumentos, celdas};
    return valor;
}

bool hayCeldas(const QVariant& valor) {
    return bytesDeCeldas(valor).size() >= kEncabezado + kBytesPorCelda;
}

bool cambiarCelda(QVariant& valor, const QPoint& celda, const Celda* nueva) {
    QByteArray bytes = bytesDeCeldas(valor);
    if ((nueva && !cabe(celda, *nueva)) || !estanEnOrden(bytes))
        return cambiarLeyendoTodo(valor, celda, nueva);
    // La primera celda que no va antes que la buscada, entre las que están en orden.
    const quint64 buscada = claveDe(celda);
    qsizetype desde = 0;
    qsizetype hasta = (bytes.size() - kEncabezado) / kBytesPorCelda;
    const char* b = bytes.constData() + kEncabezado;
    while (desde < hasta) {
        const qsizetype medio = (desde + hasta) / 2;
        if (claveDe(posicionEn(b + medio * kBytesPorCelda)) < buscada)
            desde = medio + 1;
        else
            hasta = medio;
    }
    const qsizetype lugar = kEncabezado + desde * kBytesPorCelda;
    const bool esta = lugar < bytes.size() && posicionEn(bytes.constData() + lugar) == celda;
    if (!nueva) {
        if (!esta)
            return false;
        bytes.remove(lugar, kBytesPorCelda);
    } else if (esta) {
        if (celdaEn(bytes.constData() + lugar) == *nueva)
            return false;
        ponerCelda(bytes.data() + lugar, celda, *nueva);
    } else {
        char nuevos[kBytesPorCelda];
        ponerCelda(nuevos, celda, *nueva);
        bytes.insert(lugar, nuevos, kBytesPorCelda);
    }
    valor = conBytes(bytes);
    return true;
}

}  // namespace tolvo
