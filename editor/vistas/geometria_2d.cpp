#include "editor/vistas/geometria_2d.h"

#include "modelo/catalogo.h"
#include "modelo/estilos.h"

#include <QFontMetrics>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace tolvo::geometria {

QVariant prop(const Nodo* nodo, const QString& nombre, const QVariant& defecto) {
    const auto it = nodo->propiedades.constFind(nombre);
    return it == nodo->propiedades.constEnd() ? defecto : it.value();
}

bool visible(const Nodo* nodo) {
    return prop(nodo, QStringLiteral("visible"), true).toBool();
}

bool es2D(const Nodo* nodo) {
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
    QTransform t;
    if (!es2D(nodo) && !esControl(nodo))
        return t;
    const QPointF posicion = prop(nodo, QStringLiteral("position"), QPointF()).toPointF();
    const QPointF escala = prop(nodo, QStringLiteral("scale"), QPointF(1, 1)).toPointF();
    t.translate(posicion.x(), posicion.y());
    t.rotateRadians(prop(nodo, QStringLiteral("rotation"), 0.0).toDouble());
    t.scale(escala.x(), escala.y());
    return t;
}

QTransform global(const Nodo* nodo) {
    QTransform t;
    for (const Nodo* n = nodo; n; n = n->padre)
        t = t * local(n);
    return t;
}

double redondear(double valor, int porUnidad) {
    // std::round lleva las mitades lejos del cero.
    return std::round(valor * porUnidad) / porUnidad;
}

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

QRectF medirTexto(const Nodo* nodo) {
    const QString texto = prop(nodo, QStringLiteral("text"), QString()).toString();
    const QSize medida = QFontMetrics(letraDe(nodo)).size(0, texto);
    qreal ancho = 0;
    qreal alto = 0;
    if (nodo->tipo == QLatin1String("Button")) {
        ancho = medida.width() + 16;
        alto = std::max(medida.height() + 8, 31);
    } else {
        ancho = std::max(medida.width(), 8);
        alto = std::max(medida.height(), 23);
    }
    const QPointF tamano = prop(nodo, QStringLiteral("size"), QPointF()).toPointF();
    return QRectF(0, 0, std::max(ancho, tamano.x()), std::max(alto, tamano.y()));
}

QPolygonF esquinas(const QRectF& rect, const QTransform& t) {
    QPolygonF p;
    p << t.map(rect.topLeft()) << t.map(rect.topRight()) << t.map(rect.bottomRight()) << t.map(rect.bottomLeft());
    return p;
}

QRectF llevar(const QRectF& rect, const QTransform& t) {
    return esquinas(rect, t).boundingRect();
}

}  // namespace tolvo::geometria
