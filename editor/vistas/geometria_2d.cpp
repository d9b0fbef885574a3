/*
 * Turns the properties stored in a node into transforms, rectangles and rounded numbers for a 2D
 * view. Properties are read through prop, which supplies a fallback for a missing key. local
 * places one node in its parent and global chains those placements up to the root. medirTexto and
 * cotaDeTexto feed the same cajaDeTexto, one with a real measurement and the other with a cheap
 * upper bound. Both keep static caches tied to the application font and without locks, so they
 * must be called from a single thread.
 */
#include "editor/vistas/geometria_2d.h"

#include "modelo/catalogo.h"
#include "modelo/estilos.h"

#include <QFontMetrics>
#include <QHash>
#include <QPair>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace tolvo::geometria {

// The fallback replaces only a missing key: a key stored with an invalid value is returned as it
// is.
QVariant prop(const Nodo* nodo, const QString& nombre, const QVariant& defecto) {
    const auto it = nodo->propiedades.constFind(nombre);
    return it == nodo->propiedades.constEnd() ? defecto : it.value();
}

bool visible(const Nodo* nodo) {
    return prop(nodo, QStringLiteral("visible"), true).toBool();
}

bool es2D(const Nodo* nodo) {
    // Answered before the catalogue is asked, so a plain Node2D counts as 2D even without an entry
    // there.
    if (nodo->tipo == QLatin1String("Node2D"))
        return true;
    const NodoDef* def = Catalogo::el().porGodot(nodo->tipo);
    return def && def->es2D();
}

bool esControl(const Nodo* nodo) {
    const NodoDef* def = Catalogo::el().porGodot(nodo->tipo);
    return def && def->esControl();
}

QTransform local(const Nodo* nodo) {
    // The identity lets global pass through a node that has no placement: its children stay where
    // the outer ancestors put them.
    return es2D(nodo) || esControl(nodo) ? colocacion(nodo) : QTransform();
}

QTransform colocacion(const Nodo* nodo) {
    QTransform t;
    const QPointF posicion = prop(nodo, QStringLiteral("position"), QPointF()).toPointF();
    const QPointF escala = prop(nodo, QStringLiteral("scale"), QPointF(1, 1)).toPointF();
    // Qt applies the last call first: a point is scaled, then rotated, then moved. With position
    // (10, 0), a quarter turn and scale (2, 2), the point (1, 0) goes to (2, 0), then (0, 2), then
    // (10, 2). Another order would scale or rotate the position too.
    t.translate(posicion.x(), posicion.y());
    t.rotateRadians(prop(nodo, QStringLiteral("rotation"), 0.0).toDouble());
    t.scale(escala.x(), escala.y());
    return t;
}

QTransform global(const Nodo* nodo) {
    QTransform t;
    // In Qt the left factor acts first, so the node's own placement goes before its parent's. A
    // null node gives the identity.
    for (const Nodo* n = nodo; n; n = n->padre)
        t = t * local(n);
    return t;
}

double redondear(double valor, int porUnidad) {
    // std::round lleva las mitades lejos del cero.
    return std::round(valor * porUnidad) / porUnidad;
}

// Only one of the two loops acts: the first stops below 48 pixels, so the second has nothing to
// halve. At zoom 0.1 the step goes 64, 128, 256 (25.6 pixels); at zoom 10 it goes 64, 32, 16 (160
// pixels). At zoom 40 it stops at 8 units, which are 320 pixels. The zoom must be above zero, or
// the first loop has no finite step to reach.
double pasoDeCuadricula(double zoom) {
    double paso = 64;
    while (paso * zoom < 24)
        paso *= 2;
    while (paso * zoom > 160 && paso > 8)
        paso /= 2;
    return paso;
}

QString textoDeZoom(double zoom) {
    return QStringLiteral("%1 %").arg(std::lround(zoom * 100));
}

QFont letraDe(const Nodo* nodo) {
    QFont letra;
    letra.setPixelSize(estilo::alturaFuente(nodo));
    return letra;
}

namespace {

// Lo que ocupa el texto solo, con su altura de letra. Medir arma y forma cada línea (lo más caro
// de dibujar un cartel): lo medido se recuerda, y el mismo texto no se mide en cada cuadro.
QSize medidaDeTexto(const QString& texto, int altura) {
    static QHash<QPair<QString, int>, QSize> medidas;
    static QFont deLasMedidas;
    constexpr qsizetype kMedidasGuardadas = 16384;
    QFont letra;
    // Otra letra de la aplicación mide distinto.
    if (!(letra == deLasMedidas)) {
        medidas.clear();
        deLasMedidas = letra;
    }
    const QPair<QString, int> clave(texto, altura);
    const auto it = medidas.constFind(clave);
    if (it != medidas.constEnd())
        return *it;
    // A full cache is emptied whole, which bounds its memory without tracking which entries are
    // old.
    if (medidas.size() >= kMedidasGuardadas)
        medidas.clear();
    // The height is set only now: before the comparison above, each change of height would look
    // like a new application font and empty the cache.
    letra.setPixelSize(altura);
    return *medidas.insert(clave, QFontMetrics(letra).size(0, texto));
}

// Lo que ocupa un Label o un Button si el texto mide `medida`, desde (0, 0).
QRectF cajaDeTexto(const Nodo* nodo, const QSizeF& medida) {
    qreal ancho = 0;
    qreal alto = 0;
    // A text of 40 by 17 takes 56 by 31 in a Button, where 17 + 8 falls short of the minimum, and
    // 40 by 23 in other types.
    if (nodo->tipo == QLatin1String("Button")) {
        ancho = medida.width() + 16;
        alto = std::max(medida.height() + 8, 31.0);
    } else {
        ancho = std::max(medida.width(), 8.0);
        alto = std::max(medida.height(), 23.0);
    }
    // The stored size can enlarge the box but not cut the text: a size of (100, 20) on that Button
    // gives 100 by 31.
    const QPointF tamano = prop(nodo, QStringLiteral("size"), QPointF()).toPointF();
    return QRectF(0, 0, std::max(ancho, tamano.x()), std::max(alto, tamano.y()));
}

}  // namespace

QRectF medirTexto(const Nodo* nodo) {
    const QString texto = prop(nodo, QStringLiteral("text"), QString()).toString();
    return cajaDeTexto(nodo, QSizeF(medidaDeTexto(texto, estilo::alturaFuente(nodo))));
}

// cajaDeTexto never shrinks when its measure grows, so a bound on the text is also a bound on the
// box. A change to the margins there reaches both functions at once.
QRectF cotaDeTexto(const Nodo* nodo) {
    const QString texto = prop(nodo, QStringLiteral("text"), QString()).toString();
    const int altura = estilo::alturaFuente(nodo);
    static QHash<int, QFontMetricsF> medidores;
    static QFont deLosMedidores;
    if (!(QFont() == deLosMedidores)) {
        medidores.clear();
        deLosMedidores = QFont();
    }
    auto medidor = medidores.find(altura);
    if (medidor == medidores.end()) {
        QFont letra;
        letra.setPixelSize(altura);
        medidor = medidores.insert(altura, QFontMetricsF(letra));
    }
    // Ninguna letra pasa de la más ancha de la fuente; una tabulación salta a lo sumo ocho.
    qsizetype letras = 0;
    qsizetype largoMayor = 0;
    int lineas = 1;
    // Finds the longest line in letters: "ab", a line break, a tab and "c" give 2 lines and a
    // longest one of 9.
    for (const QChar c : texto) {
        if (c == QLatin1Char('\n')) {
            ++lineas;
            letras = 0;
            continue;
        }
        letras += c == QLatin1Char('\t') ? 8 : 1;
        largoMayor = std::max(largoMayor, letras);
    }
    const QSizeF medida(largoMayor * std::max(medidor->maxWidth(), medidor->height()), lineas * medidor->lineSpacing() + 1);
    return cajaDeTexto(nodo, medida);
}

// The corners go round the rectangle in order, so the polygon does not cross itself; the first
// point is not repeated at the end.
QPolygonF esquinas(const QRectF& rect, const QTransform& t) {
    QPolygonF p;
    p << t.map(rect.topLeft()) << t.map(rect.topRight()) << t.map(rect.bottomRight()) << t.map(rect.bottomLeft());
    return p;
}

// A rotation makes the result larger than the original: a 10 by 10 square turned 45 degrees needs
// a box of about 14.1 by 14.1.
QRectF llevar(const QRectF& rect, const QTransform& t) {
    return esquinas(rect, t).boundingRect();
}

}  // namespace tolvo::geometria
