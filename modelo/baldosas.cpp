#include "modelo/baldosas.h"

#include "modelo/proyecto.h"

#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>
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

Baldosas leerBaldosas(const QVariant& valor) {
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

// Las últimas celdas leídas con su lista de bytes: el panel y la vista leen la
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

}  // namespace

QHash<QPoint, Celda> leerCeldas(const QVariant& valor) {
    QHash<QPoint, Celda> celdas;
    if (valor.metaType() != QMetaType::fromType<Constructor>())
        return celdas;
    const QVariantList& argumentos = static_cast<const Constructor*>(valor.constData())->argumentos;
    if (sonLasUltimas(argumentos))
        return ultimas().celdas;
    QByteArray bytes;
    // El motor guarda los bytes en Base64; a mano pueden venir de a uno.
    if (argumentos.size() == 1 && argumentos[0].metaType() == QMetaType::fromType<QString>()) {
        bytes = QByteArray::fromBase64(argumentos[0].toString().toLatin1());
    } else {
        // Una capa grande trae cientos de miles de números: los enteros se leen directo,
        // sin pasar por la conversión general de QVariant, y van a su lugar sin agregarlos de a uno.
        bytes.resize(argumentos.size());
        char* destino = bytes.data();
        for (const QVariant& a : argumentos) {
            const int tipo = a.metaType().id();
            const qlonglong v = tipo == QMetaType::Int        ? *static_cast<const int*>(a.constData())
                                : tipo == QMetaType::LongLong ? *static_cast<const qlonglong*>(a.constData())
                                                              : a.toLongLong();
            *destino++ = char(v & 0xff);
        }
    }
    const auto u16 = [&bytes](qsizetype i) {
        return quint16(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8));
    };
    for (qsizetype i = 2; i + 12 <= bytes.size(); i += 12) {
        const QPoint p(qint16(u16(i)), qint16(u16(i + 2)));
        celdas.insert(p, Celda{u16(i + 4), u16(i + 6), u16(i + 8), u16(i + 10)});
    }
    if (argumentos.size() > 1)
        ultimas() = UltimasCeldas{argumentos, celdas};
    return celdas;
}

QVariant escribirCeldas(const QHash<QPoint, Celda>& celdas) {
    // Fila y columna en una clave de 64 bits (la fila arriba): ordenar números es varias
    // veces más barato que ordenar puntos con una comparación aparte.
    std::vector<std::pair<quint64, const Celda*>> orden;
    orden.reserve(celdas.size());
    // Leer los bytes devuelve estas mismas celdas solo si cada número cabe en su campo.
    bool caben = true;
    const auto cabe16 = [](int v, int menor) { return v >= menor && v <= menor + 0xffff; };
    for (auto it = celdas.constBegin(); it != celdas.constEnd(); ++it) {
        const QPoint& p = it.key();
        const Celda& c = *it;
        caben = caben && cabe16(p.x(), -0x8000) && cabe16(p.y(), -0x8000) && cabe16(c.fuente, 0) &&
                cabe16(c.atlasX, 0) && cabe16(c.atlasY, 0) && cabe16(c.alternativa, 0);
        const quint64 clave = (quint64(quint32(p.y()) ^ 0x80000000u) << 32) | (quint32(p.x()) ^ 0x80000000u);
        orden.emplace_back(clave, &c);
    }
    std::sort(orden.begin(), orden.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Los 256 valores de un byte, armados una vez: copiarlos es más barato que construirlos.
    static const QVariantList kBytes = [] {
        QVariantList lista;
        for (int b = 0; b < 256; ++b)
            lista << b;
        return lista;
    }();
    const QVariant* byte = kBytes.constData();
    QVariantList bytes;
    bytes.reserve(2 + 12 * qsizetype(orden.size()));
    bytes.append(byte[0]);
    bytes.append(byte[0]);
    const auto poner = [&bytes, byte](int valor) {
        bytes.append(byte[valor & 0xff]);
        bytes.append(byte[(valor >> 8) & 0xff]);
    };
    for (const auto& [clave, c] : orden) {
        poner(int(quint32(clave) ^ 0x80000000u));
        poner(int(quint32(clave >> 32) ^ 0x80000000u));
        poner(c->fuente);
        poner(c->atlasX);
        poner(c->atlasY);
        poner(c->alternativa);
    }
    // Quien pinta escribe y enseguida el panel y la vista leen lo escrito: recordarlo
    // ahorra la lectura entera de la capa en cada pincelada.
    if (caben)
        ultimas() = UltimasCeldas{bytes, celdas};
    return QVariant::fromValue(Constructor{QStringLiteral("PackedByteArray"), bytes});
}

}  // namespace tolvo
