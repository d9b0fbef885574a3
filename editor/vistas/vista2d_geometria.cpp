// La vista 2D por el lado del modelo: transformaciones, el árbol para dibujar
// con las instancias abiertas, los cachés de escenas e imágenes y lo que ocupa
// cada nodo. Nada de acá cambia la escena editada.
#include "editor/vistas/vista2d.h"

#include "editor/escena_abierta.h"
#include "editor/vistas/geometria_2d.h"
#include "modelo/baldosas.h"
#include "modelo/cuadros.h"
#include "modelo/proyecto.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace tolvo {

using geometria::prop;

namespace {

// Más adentro que esto no se abren las instancias: corta las escenas que se
// instancian a sí mismas.
constexpr int kHonduraMaxima = 5;

// Box centred on the origin for sprites with no image to measure, so they can still be seen and
// clicked.
const QRectF kMarcador(-16, -16, 32, 32);
// Its corner is at the origin, unlike kMarcador, because controls grow right and down from their
// position.
const QRectF kCajaSinImagen(0, 0, 40, 40);

// Un archivo que no se puede leer da siempre el mismo valor, así no se lo
// vuelve a intentar hasta que aparezca.
qint64 fechaEnDisco(const QString& archivo) {
    const QFileInfo info(archivo);
    return info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
}

QPointF punto(const Nodo* nodo, const char* nombre, const QPointF& defecto) {
    return prop(nodo, QLatin1String(nombre), defecto).toPointF();
}

bool esRecurso(const QVariant& valor) {
    return valor.metaType() == QMetaType::fromType<Recurso>();
}

// Un rectángulo de w × h con su esquina en `offset`, o centrado en él.
QRectF rectanguloDeImagen(const Nodo* nodo, double ancho, double alto) {
    // A 64 × 32 image with offset (10, 0) starts at (-22, -16) when centred and at (10, 0) when
    // not.
    const QPointF offset = punto(nodo, "offset", QPointF());
    const bool centrado = prop(nodo, QStringLiteral("centered"), true).toBool();
    const QPointF esquina = centrado ? offset - QPointF(ancho / 2, alto / 2) : offset;
    return QRectF(esquina, QSizeF(ancho, alto));
}

}  // namespace

// Scene to widget coordinates. Qt applies the last call first, so a point is scaled and then
// shifted: with zoom 2 and desplazamiento (100, 50), (10, 10) lands on (120, 70).
QTransform Vista2D::vista() const {
    QTransform t;
    t.translate(desplazamiento.x(), desplazamiento.y());
    t.scale(zoom, zoom);
    return t;
}

QTransform Vista2D::local(const Nodo* nodo) const {
    return geometria::local(nodo);
}

QTransform Vista2D::global(const Nodo* nodo) const {
    return geometria::global(nodo);
}

QSize Vista2D::pantalla() const {
    return proyecto ? QSize(proyecto->ancho, proyecto->alto) : QSize(1152, 648);
}

std::shared_ptr<Escena> Vista2D::escenaCompartida(const QString& ruta) const {
    if (!proyecto)
        return nullptr;
    // The date is taken before reading. If the file changes in between, the entry keeps the older
    // date and the next query reads it again.
    const qint64 fecha = fechaDe(proyecto->enDisco(ruta));
    const auto it = escenas.constFind(ruta);
    // A null scene is a valid hit: a failed read is remembered with its date and not retried until
    // that date changes.
    if (it != escenas.constEnd() && it->first == fecha)
        return it->second;
    std::shared_ptr<Escena> leida(proyecto->leerEscena(ruta).release());
    escenas.insert(ruta, qMakePair(fecha, leida));
    return leida;
}

// Una vez por cuadro: doscientas imágenes iguales no preguntan doscientas veces al disco.
// Fuera de la pintura, cada pregunta va al disco.
qint64 Vista2D::fechaDe(const QString& archivo) const {
    // The per-frame dates are only trusted while painting, since paintEvent clears them at the
    // start of each frame; elsewhere they could be stale.
    if (!pintando)
        return fechaEnDisco(archivo);
    const auto it = fechasDelCuadro.constFind(archivo);
    if (it != fechasDelCuadro.constEnd())
        return *it;
    const qint64 fecha = fechaEnDisco(archivo);
    fechasDelCuadro.insert(archivo, fecha);
    return fecha;
}

// The raw pointer is kept alive by the cache entry alone. Use it before another lookup of the same
// path can replace that entry; to hold it longer, take the shared_ptr from escenaCompartida.
const Nodo* Vista2D::escenaDeAdentro(const QString& ruta) const {
    const std::shared_ptr<Escena> escena = escenaCompartida(ruta);
    return escena ? escena->raiz.get() : nullptr;
}

QPixmap Vista2D::imagen(const QString& ruta) const {
    if (!proyecto)
        return {};
    // Dentro de un cuadro, cientos de nodos con la misma imagen no rearman su ruta en disco.
    if (pintando) {
        const auto ya = imagenesDelCuadro.constFind(ruta);
        if (ya != imagenesDelCuadro.constEnd())
            return *ya;
    }
    const QPixmap img = imagenEnDisco(proyecto->enDisco(ruta));
    if (pintando)
        imagenesDelCuadro.insert(ruta, img);
    return img;
}

QPixmap Vista2D::imagenEnDisco(const QString& archivo) const {
    // Null images are cached as well, so a missing or unreadable file is not loaded again while
    // its date stays the same.
    const qint64 fecha = fechaDe(archivo);
    const auto it = imagenes.constFind(archivo);
    if (it != imagenes.constEnd() && it->first == fecha)
        return it->second;
    QPixmap leida;
    if (!archivo.isEmpty())
        leida.load(archivo);
    imagenes.insert(archivo, qMakePair(fecha, leida));
    return leida;
}

QPixmap Vista2D::cuadroActual(const Nodo* nodo) const {
    if (!proyecto)
        return {};
    const QList<AnimacionDeCuadros> animaciones = leerCuadros(prop(nodo, QStringLiteral("sprite_frames"), {}));
    const QVariant valor = prop(nodo, QStringLiteral("animation"), QString());
    const QString buscada = valor.metaType() == QMetaType::fromType<NombreClave>() ? valor.value<NombreClave>().texto
                                                                                    : valor.toString();
    for (const AnimacionDeCuadros& a : animaciones) {
        if (a.nombre != buscada || a.cuadros.isEmpty())
            continue;
        // An out-of-range frame is clamped: frame 9 of an animation with 4 frames shows the one at
        // index 3. The cast is safe from an empty list because the loop skipped those above.
        const int cuadro = std::clamp(prop(nodo, QStringLiteral("frame"), 0).toInt(), 0, int(a.cuadros.size()) - 1);
        return imagenDeTextura(a.cuadros.at(cuadro).textura, *proyecto);
    }
    // With no usable animation of that name, the first one that has frames lends its first frame,
    // so the node still shows something.
    for (const AnimacionDeCuadros& a : animaciones) {
        if (!a.cuadros.isEmpty())
            return imagenDeTextura(a.cuadros.first().textura, *proyecto);
    }
    return {};
}

// The box is in the node's own coordinates, before any transform. A null rectangle means the node
// has no area: tocado skips it and limitesConHijos leaves it out.
QRectF Vista2D::limites(const Nodo* nodo) const {
    const QString& tipo = nodo->tipo;
    if (tipo == QLatin1String("AnimatedSprite2D")) {
        const QPixmap cuadro = cuadroActual(nodo);
        return cuadro.isNull() ? kMarcador : rectanguloDeImagen(nodo, cuadro.width(), cuadro.height());
    }
    if (tipo == QLatin1String("TileMapLayer")) {
        const QPoint baldosa = leerBaldosas(prop(nodo, QStringLiteral("tile_set"), {})).tamano;
        const QRect l = celdasDe(nodo).limite;
        if (l.isEmpty())
            return {};
        // Cell limits times tile size: cells from x = -2 with a width of 5 and 16-pixel tiles span
        // from -32 to 48.
        return QRectF(l.x() * baldosa.x(), l.y() * baldosa.y(), l.width() * baldosa.x(), l.height() * baldosa.y());
    }
    if (tipo == QLatin1String("Sprite2D") || tipo == QLatin1String("TextureRect")) {
        const QVariant textura = prop(nodo, QStringLiteral("texture"), {});
        const QPixmap img = esRecurso(textura) ? imagen(textura.value<Recurso>().ruta) : QPixmap();
        const bool esSprite = tipo == QLatin1String("Sprite2D");
        if (img.isNull())
            return esSprite ? kMarcador : kCajaSinImagen;
        if (esSprite) {
            // The minimum of 1 avoids dividing by zero. A 128 × 64 sheet with 4 columns and 2 rows
            // gives a 32 × 32 box, one frame and not the whole sheet.
            const int columnas = std::max(1, prop(nodo, QStringLiteral("hframes"), 1).toInt());
            const int filas = std::max(1, prop(nodo, QStringLiteral("vframes"), 1).toInt());
            return rectanguloDeImagen(nodo, double(img.width()) / columnas, double(img.height()) / filas);
        }
        const QPointF tamano = punto(nodo, "size", QPointF());
        return tamano.x() > 0 ? QRectF(QPointF(), QSizeF(tamano.x(), tamano.y())) : QRectF(img.rect());
    }
    if (tipo == QLatin1String("CollisionShape2D")) {
        const QVariant valor = prop(nodo, QStringLiteral("shape"), {});
        if (valor.metaType() != QMetaType::fromType<Forma>())
            return QRectF(-8, -8, 16, 16);
        const Forma forma = valor.value<Forma>();
        if (forma.tipo == QLatin1String("CircleShape2D"))
            return QRectF(-forma.radio, -forma.radio, 2 * forma.radio, 2 * forma.radio);
        const QPointF t = forma.tamano;
        return QRectF(-t.x() / 2, -t.y() / 2, t.x(), t.y());
    }
    if (tipo == QLatin1String("Camera2D")) {
        const QPointF z = punto(nodo, "zoom", QPointF(1, 1));
        const QSize p = pantalla();
        // The camera sees less as its zoom grows: at zoom 2, a 1152 × 648 screen covers 576 × 324.
        // The 0.01 floor keeps a zero or negative zoom from breaking the division.
        const double ancho = p.width() / std::max(z.x(), 0.01);
        const double alto = p.height() / std::max(z.y(), 0.01);
        return QRectF(-ancho / 2, -alto / 2, ancho, alto);
    }
    if (tipo.contains(QLatin1String("Light2D")))
        return QRectF(-32, -32, 64, 64);
    if (geometria::esControl(nodo)) {
        if (tipo == QLatin1String("Label") || tipo == QLatin1String("Button"))
            return geometria::medirTexto(nodo);
        const QPointF tamano = punto(nodo, "size", QPointF());
        return tamano.x() > 0 && tamano.y() > 0 ? QRectF(QPointF(), QSizeF(tamano.x(), tamano.y())) : kCajaSinImagen;
    }
    return {};
}

// Each child's box is carried by its local transform into this node's coordinates, and recursion
// does the same at each level, so the result is in the coordinates of the node passed in.
QRectF Vista2D::limitesConHijos(const Nodo* nodo) const {
    QRectF r = limites(nodo);
    for (const Nodo* hijo : nodo->hijos) {
        const QRectF h = geometria::llevar(limitesConHijos(hijo), local(hijo));
        if (h.isNull())
            continue;
        r = r.isNull() ? h : r.united(h);
    }
    return r;
}

// Tries the cheapest way first: the very same data, then a reading that differs in one cell, then
// a full read. The reference points into celdasLeidas, which later calls reorder and trim, so
// don't keep it across another call.
const Vista2D::CeldasLeidas& Vista2D::celdasDe(const Nodo* nodo) const {
    static constexpr int kGuardadas = 8;
    const QVariant dato = prop(nodo, QStringLiteral("tile_map_data"), {});
    const auto argumentos = [](const QVariant& v) -> const QVariantList* {
        return v.metaType() == QMetaType::fromType<Constructor>() ? &static_cast<const Constructor*>(v.constData())->argumentos
                                                                  : nullptr;
    };
    const QVariantList* buscados = argumentos(dato);
    // Lo que no es un PackedByteArray no tiene celdas.
    static const CeldasLeidas ninguna;
    if (!buscados)
        return ninguna;
    for (int i = 0; i < celdasLeidas.size(); ++i) {
        const QVariantList* guardados = argumentos(celdasLeidas[i].dato);
        // Comparing addresses instead of contents is enough because each entry keeps its dato:
        // while it does, that buffer cannot be freed and reused for other data.
        if (guardados->constData() == buscados->constData() && guardados->size() == buscados->size()) {
            celdasLeidas.move(i, 0);
            return celdasLeidas.first();
        }
    }
    const QByteArray bytes = bytesDeCeldas(dato);
    for (int i = 0; i < celdasLeidas.size(); ++i) {
        // Updating an existing reading keeps its drawing, so a brush stroke repaints one cell and
        // not the layer.
        if (cambiarUnaCelda(celdasLeidas[i], bytes)) {
            celdasLeidas[i].dato = dato;
            celdasLeidas.move(i, 0);
            return celdasLeidas.first();
        }
    }
    CeldasLeidas leidas;
    leidas.dato = dato;
    leidas.bytes = bytes;
    leidas.celdas = leerCeldas(dato);
    // Two bytes of header plus 12 per cell: 3 distinct cells take 38 bytes. If a cell is repeated,
    // the map holds fewer than the bytes do, and cambiarUnaCelda must not edit such a reading.
    leidas.sinRepetidas = bytes.size() == 2 + 12 * leidas.celdas.size();
    for (auto it = leidas.celdas.constBegin(); it != leidas.celdas.constEnd(); ++it)
        leidas.limite |= QRect(it.key(), QSize(1, 1));
    celdasLeidas.prepend(leidas);
    // Each hit moves its entry to the front, so the last one is the least recently used.
    while (celdasLeidas.size() > kGuardadas)
        celdasLeidas.removeLast();
    return celdasLeidas.first();
}

// All the reasons to refuse are checked before the first write, so on false the reading is intact
// and celdasDe can go on to try the next one.
bool Vista2D::cambiarUnaCelda(CeldasLeidas& leidas, const QByteArray& bytes) const {
    CeldaCambiada cambio;
    if (!leidas.sinRepetidas || !unaCeldaCambiada(leidas.bytes, bytes, &cambio))
        return false;
    // Una celda que ya estaba en otro lugar de los bytes: la lectura entera dice cuál gana.
    const bool mismoLugar = cambio.quitada && cambio.puesta && cambio.puestaEn == cambio.quitadaEn;
    if (cambio.puesta && !mismoLugar && leidas.celdas.contains(cambio.puestaEn))
        return false;
    leidas.bytes = bytes;
    if (cambio.quitada) {
        leidas.celdas.remove(cambio.quitadaEn);
        // Changed cells queue here until retocarCapa repaints them. A cell replaced in place is
        // queued once, by its removal.
        leidas.sinDibujar << cambio.quitadaEn;
    }
    if (cambio.puesta) {
        leidas.celdas.insert(cambio.puestaEn, cambio.celda);
        if (!mismoLugar)
            leidas.sinDibujar << cambio.puestaEn;
        leidas.limite |= QRect(cambio.puestaEn, QSize(1, 1));
    }
    // Sin una celda del borde el rectángulo puede achicarse: solo entonces se recorren todas.
    const QRect& l = leidas.limite;
    const QPoint& q = cambio.quitadaEn;
    if (cambio.quitada && !mismoLugar &&
        (q.x() == l.left() || q.x() == l.right() || q.y() == l.top() || q.y() == l.bottom())) {
        leidas.limite = QRect();
        for (auto it = leidas.celdas.constBegin(); it != leidas.celdas.constEnd(); ++it)
            leidas.limite |= QRect(it.key(), QSize(1, 1));
    }
    return true;
}

bool Vista2D::celdaEn(const QPointF& punto, QPoint* celda) const {
    if (!abierta || !abierta->elegido)
        return false;
    const Nodo* c = copia.value(abierta->elegido);
    if (!c || c->tipo != QLatin1String("TileMapLayer"))
        return false;
    const Baldosas b = leerBaldosas(prop(c, QStringLiteral("tile_set"), {}));
    if (b.textura.isEmpty() || b.tamano.x() <= 0 || b.tamano.y() <= 0)
        return false;
    // The inverse takes the click to layer coordinates. Rounding down matters left of and above
    // the origin: with 16-pixel tiles, x = -5 belongs to cell -1, while plain truncation would say
    // 0.
    const QPointF l = (global(c) * vista()).inverted().map(punto);
    *celda = QPoint(int(std::floor(l.x() / b.tamano.x())), int(std::floor(l.y() / b.tamano.y())));
    return true;
}

// Rebuilds the copy from scratch. Pointers to copied nodes obtained before this call are dead
// after it, which is why both maps are emptied along with the tree. Without a scene everything
// stays empty.
void Vista2D::resolver() {
    origen.clear();
    copia.clear();
    resuelta.reset();
    if (!abierta || !proyecto || !abierta->escena || !abierta->escena->raiz)
        return;
    Nodo* raiz = abierta->escena->raiz.get();
    resuelta.reset(copiarNodo(raiz, 0, raiz));
}

// Overlays temporary values on the copy alone; the edited node keeps its own. The const_cast only
// serves to look up the key.
void Vista2D::ponerVistaPrevia(Nodo* c, const Nodo* editado) const {
    const auto it = vistaPrevia.constFind(const_cast<Nodo*>(editado));
    if (it == vistaPrevia.constEnd())
        return;
    for (auto v = it->constBegin(); v != it->constEnd(); ++v)
        c->propiedades.insert(v.key(), v.value());
}

// `representa` is the edited node that the copy answers for. It equals `nodo` for nodes of the
// open scene; for anything that comes from inside an instance it is the instancing node.
Nodo* Vista2D::copiarNodo(const Nodo* nodo, int hondura, Nodo* representa) {
    auto* c = new Nodo;
    c->nombre = nodo->nombre;
    c->tipo = nodo->tipo;
    c->propiedades = nodo->propiedades;
    const bool propio = nodo == representa;
    if (propio)
        ponerVistaPrevia(c, nodo);
    origen.insert(c, representa);
    // Many copies can share one edited node, and the first wins. A node registers before its
    // children are copied, so copia gives the instance's outer node and not one of its parts.
    if (!copia.contains(representa))
        copia.insert(representa, c);

    if (!nodo->instancia.isEmpty() && hondura <= kHonduraMaxima) {
        // Se la tiene mientras se copia: otra búsqueda de la misma ruta puede
        // reemplazarla en el caché si el archivo cambió en el medio.
        const std::shared_ptr<Escena> adentro = escenaCompartida(nodo->instancia);
        if (const Nodo* r = adentro ? adentro->raiz.get() : nullptr) {
            c->tipo = r->tipo.isEmpty() ? QStringLiteral("Node2D") : r->tipo;
            // The inner root's properties form the base and the instance's own ones override them:
            // a scale set only inside survives, while a position set in both takes the instance's.
            QMap<QString, QVariant> propiedades = r->propiedades;
            for (auto it = nodo->propiedades.constBegin(); it != nodo->propiedades.constEnd(); ++it)
                propiedades.insert(it.key(), it.value());
            c->propiedades = propiedades;
            // Repeated because the merge above has just replaced the properties that already
            // carried the preview.
            if (propio)
                ponerVistaPrevia(c, nodo);
            // Only going into another scene adds depth. These children go in before the loop
            // below, whose search by name needs them already in place.
            for (const Nodo* hijo : r->hijos)
                c->agregar(copiarNodo(hijo, hondura + 1, representa));
        }
    }
    // Children stored in the same file keep the depth. Under a node of the open scene each
    // represents itself; inside an instance they all answer for the instancing node.
    for (Nodo* hijo : nodo->hijos) {
        // Uno agregado adentro de la instancia va debajo del hijo de ella que nombra, si está.
        Nodo* donde = hijo->dentroDeInstancia.isEmpty() ? nullptr : c->buscar(hijo->dentroDeInstancia);
        (donde ? donde : c)->agregar(copiarNodo(hijo, hondura, propio ? hijo : representa));
    }
    return c;
}

}  // namespace tolvo
