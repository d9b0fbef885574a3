/*
 * Measures and paints a block from its definition. The definition's text is cut into plain words
 * and numbered marks, and the width, the rectangles of the holes and the painting all walk that
 * same list of pieces, with the same font and the same gap after each one. The outline is built
 * apart, from a corner and a width. Nothing is kept between calls, so whoever paints must pass the
 * same values and origin it used for measuring.
 */
#include "app/dibujo_bloques.h"

#include "app/opciones.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace quimbal::dibujo {

namespace {

// Un trozo del texto de la definición: texto suelto o la marca de un hueco.
struct Pedazo {
    QString texto;
    // -1 means plain text. From 0 up it is the number written in the mark, which may be one the
    // definition has no hole for.
    int hueco = -1;
};

constexpr double kSubida = 16;      // lo que sube el sombrero de un evento sobre su banda
constexpr double kMargen = 10;
constexpr double kHueco = 7;        // separación después de cada trozo
constexpr double kAltoBanda = 40;
// Placed 7 below the top of the band, it ends centred: 7 + 26 + 7 = 40.
constexpr double kAltoPastilla = 26;
// Width of the left arm of a container; the mouth starts this far in.
constexpr double kBrazo = 18;
// Height of the bar that closes a container below its mouth.
constexpr double kBarra = 18;

const QRegularExpression& marca() {
    static const QRegularExpression expresion(QStringLiteral("\\{(\\d+)\\}"));
    return expresion;
}

// "mover {0} pasos" gives "mover", hole 0 and "pasos". Spaces at the ends are trimmed because the
// gap between pieces is added when measuring. A lone space between two marks still leaves an empty
// piece, which takes up one more gap.
QList<Pedazo> pedazos(const DefBloque& def) {
    QList<Pedazo> lista;
    qsizetype desde = 0;
    auto recorrido = marca().globalMatch(def.texto);
    while (recorrido.hasNext()) {
        const auto encontrada = recorrido.next();
        if (encontrada.capturedStart() > desde)
            lista.append({def.texto.mid(desde, encontrada.capturedStart() - desde).trimmed(), -1});
        // The expression only lets digits through, so this fails only for a number that doesn't
        // fit in an int; the mark then counts as hole 0.
        bool bien = false;
        const int n = encontrada.captured(1).toInt(&bien);
        lista.append({QString(), bien ? n : 0});
        desde = encontrada.capturedEnd();
    }
    if (desde < def.texto.size())
        lista.append({def.texto.mid(desde).trimmed(), -1});
    return lista;
}

bool esHueco(const DefBloque& def, int n) {
    return n >= 0 && n < def.huecos.size();
}

// The block's own value wins, even when it is empty. The definition's value is used only if the
// list is too short to reach n.
QString valorDelHueco(const DefBloque& def, const QStringList& valores, int n) {
    if (n >= 0 && n < valores.size())
        return valores.at(n);
    if (esHueco(def, n))
        return def.huecos.at(n).valor;
    return QString();
}

// The arrow is part of the returned text so that the measured width already includes it.
QString textoDelHueco(const DefBloque& def, const QStringList& valores, int n) {
    const TipoHueco tipo = esHueco(def, n) ? def.huecos.at(n).tipo : TipoHueco::Numero;
    QString texto = textoDeValor(tipo, valorDelHueco(def, valores, n));
    if (seEligeDeUnaLista(tipo))
        texto += QStringLiteral("  ▾");
    return texto;
}

// A colour hole shows a circle and an arrow instead of its value, so its width is fixed. The
// others take their text plus 18, but at least 36: a text 10 wide gives 28 and is raised to 36,
// one 40 wide gives 58.
double anchoHueco(const DefBloque& def, const QStringList& valores, int n, const QFontMetricsF& medida) {
    if (esHueco(def, n) && def.huecos.at(n).tipo == TipoHueco::Color)
        return 46;
    return std::max(36.0, medida.horizontalAdvance(textoDelHueco(def, valores, n)) + 18);
}

double arribaDeBanda(const DefBloque& def, double y) {
    return def.forma == 0 ? y + kSubida : y;
}

// Indexes def.huecos without checking, so n must have passed esHueco first. It leaves its own pen
// and brush set in the painter.
void pintarPastilla(QPainter& pintor, const DefBloque& def, const QStringList& valores, int n,
                    const QRectF& r, const QColor& color) {
    pintor.setPen(QPen(color.darker(130), 1, Qt::SolidLine));
    pintor.setBrush(Qt::white);
    pintor.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    if (def.huecos.at(n).tipo == TipoHueco::Color) {
        pintor.setBrush(QColor::fromString(valorDelHueco(def, valores, n)));
        // In a pill 46 by 26 the circle is 18 across and starts 5 from the left; the arrow is
        // centred in the 22 that remain from 24 to the right edge.
        pintor.drawEllipse(QRectF(r.x() + 5, r.y() + 4, r.height() - 8, r.height() - 8));
        pintor.setPen(QColor(QStringLiteral("#555555")));
        pintor.drawText(QRectF(r.x() + r.height() - 2, r.y(), r.width() - r.height() + 2, r.height()),
                        Qt::AlignCenter, QStringLiteral("▾"));
        return;
    }
    pintor.setPen(QColor(QStringLiteral("#3B3A36")));
    pintor.drawText(r, Qt::AlignCenter, textoDelHueco(def, valores, n));
}

}  // namespace

QFont letra() {
    QFont fuente = QApplication::font();
    fuente.setPointSizeF(10.5);
    fuente.setWeight(QFont::Bold);
    return fuente;
}

// 56 is the 16 of the hat plus the 40 of the band. Neither the mouth of a container nor the tab
// that sticks out below is counted.
double altoArriba(const DefBloque& def) {
    return def.forma == 0 ? 56 : 40;
}

// Runs clockwise from the top left. Form 0 starts with a hat, and the others with a notch 5 deep
// between x + 12 and x + 32. Each form ends in a tab at those same offsets, which is what makes
// stacked blocks fit together; move one and the other must move too.
QPainterPath forma(const DefBloque& def, const QRectF& caja, double altoDentro) {
    const double x = caja.x(), y = caja.y(), R = caja.x() + caja.width();
    QPainterPath camino;
    double t = y;
    if (def.forma == 0) {
        camino.moveTo(x, y + 16);
        // The control points lie above y, but the curve itself only rises to y + 1 at its middle,
        // so the hat stays inside its 16.
        camino.cubicTo(x + 20, y - 4, x + 70, y - 4, x + 92, y + 16);
        camino.lineTo(R - 6, y + 16);
        camino.quadTo(R, y + 16, R, y + 22);
        t = y + 16;
    } else {
        camino.moveTo(x, y + 6);
        camino.quadTo(x, y, x + 6, y);
        camino.lineTo(x + 12, y);
        camino.lineTo(x + 16, y + 5);
        camino.lineTo(x + 28, y + 5);
        camino.lineTo(x + 32, y);
        camino.lineTo(R - 6, y);
        camino.quadTo(R, y, R, y + 6);
    }
    double b = t + kAltoBanda;
    if (def.forma == 2) {
        // la boca: la pestaña bajo el brazo encaja en la muesca del primer bloque de adentro
        camino.lineTo(R, b);
        // The tab sits at 30 to 50, the usual 12 to 32 shifted by the 18 of the arm. With y = 0
        // and altoDentro = 80, the mouth goes from 40 to 120 and the bar ends at 138.
        camino.lineTo(x + 50, b);
        camino.lineTo(x + 46, b + 5);
        camino.lineTo(x + 34, b + 5);
        camino.lineTo(x + 30, b);
        camino.lineTo(x + kBrazo, b);
        camino.lineTo(x + kBrazo, b + altoDentro);
        camino.lineTo(R, b + altoDentro);
        b += altoDentro + kBarra;
    }
    camino.lineTo(R, b - 6);
    camino.quadTo(R, b, R - 6, b);
    camino.lineTo(x + 32, b);
    camino.lineTo(x + 28, b + 5);
    camino.lineTo(x + 16, b + 5);
    camino.lineTo(x + 12, b);
    camino.lineTo(x + 6, b);
    camino.quadTo(x, b, x, b - 6);
    camino.closeSubpath();
    return camino;
}

double ancho(const DefBloque& def, const QStringList& valores) {
    const QFontMetricsF medida(letra());
    double total = 13;
    for (const Pedazo& p : pedazos(def))
        total += (p.hueco < 0 ? medida.horizontalAdvance(p.texto) : anchoHueco(def, valores, p.hueco, medida)) + kHueco;
    // The hat's curve ends at x + 92. With the minimum of 90 the top edge would have to turn back
    // to reach R - 6 = 84.
    return std::max(total, def.forma == 0 ? 130.0 : 90.0);
}

QList<QRectF> huecos(const DefBloque& def, const QStringList& valores, const QPointF& origen) {
    const QFontMetricsF medida(letra());
    // Indexed by hole number, not by order in the text, so "{1} {0}" fills position 1 first.
    QList<QRectF> rectangulos(def.huecos.size(), QRectF(0, 0, 0, 0));
    const double t = arribaDeBanda(def, origen.y());
    double x = origen.x() + kMargen;
    for (const Pedazo& p : pedazos(def)) {
        if (p.hueco < 0) {
            x += medida.horizontalAdvance(p.texto) + kHueco;
            continue;
        }
        const double w = anchoHueco(def, valores, p.hueco, medida);
        if (esHueco(def, p.hueco))
            rectangulos[p.hueco] = QRectF(x, t + 7, w, kAltoPastilla);
        x += w + kHueco;
    }
    return rectangulos;
}

void pintar(QPainter& pintor, const DefBloque& def, const QStringList& valores, const QPointF& origen,
            double anchoBloque, double altoDentro, bool resaltado) {
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, true);
    const QColor color = colorDeCategoria(def.categoria);
    const QPainterPath contorno = forma(def, QRectF(origen, QSizeF(anchoBloque, altoArriba(def))), altoDentro);
    // Highlighted, only a translucent silhouette is painted, without text or pills. This early
    // exit needs its own restore to match the save above.
    if (resaltado) {
        pintor.setPen(QPen(QColor(0, 0, 0, 60), 1.5, Qt::DashLine));
        pintor.setBrush(QColor(0, 0, 0, 25));
        pintor.drawPath(contorno);
        pintor.restore();
        return;
    }
    pintor.setPen(QPen(color.darker(135), 1.3, Qt::SolidLine));
    pintor.setBrush(color);
    pintor.drawPath(contorno);

    const QFont fuente = letra();
    pintor.setFont(fuente);
    const QFontMetricsF medida(fuente);
    const QList<QRectF> rectangulos = huecos(def, valores, origen);
    const double t = arribaDeBanda(def, origen.y());
    double x = origen.x() + kMargen;
    for (const Pedazo& p : pedazos(def)) {
        if (p.hueco >= 0 && esHueco(def, p.hueco)) {
            const QRectF& r = rectangulos.at(p.hueco);
            pintarPastilla(pintor, def, valores, p.hueco, r, color);
            // Takes up the position again from the measured rectangle, so the text that follows
            // lines up with the pill.
            x = r.x() + r.width() + kHueco;
            continue;
        }
        // un texto, o la marca de un hueco que la definición no tiene: solo su texto (vacío)
        const double avance = medida.horizontalAdvance(p.texto);
        // Set again for each text because pintarPastilla changes the pen.
        pintor.setPen(Qt::white);
        pintor.drawText(QRectF(x, t, avance + 2, kAltoBanda), Qt::AlignLeft | Qt::AlignVCenter, p.texto);
        x += avance + kHueco;
    }
    pintor.restore();
}

}  // namespace quimbal::dibujo
