/*
 * Builds the text blocks that Godot scenes are pasted together from: rectangle shapes, collision
 * nodes, colour rectangles and quoted literals. The block builders write their measurements
 * through largo and color, so the same value comes out as the same text. No state is kept between
 * calls. Parent paths and resource ids are inserted as given, so callers must pass text that
 * already fits between quotes.
 */
#include "app/generador/plantillas_godot.h"

#include <QRegularExpression>

namespace quimbal::plantilla {

namespace {

// QString::number ignores the system locale, so the decimal mark is a point, as Godot needs. A
// channel of 128 out of 255 gives 0.502.
QString canal(double valor) {
    return QString::number(valor, 'f', 3);
}

bool esControl(QChar c) {
    return c.category() == QChar::Other_Control;
}

}  // namespace

QString largo(double valor) {
    return QString::number(valor, 'f', 1);
}

QString color(const QColor& c) {
    return QStringLiteral("Color(") + canal(c.redF()) + QStringLiteral(", ") + canal(c.greenF()) +
           QStringLiteral(", ") + canal(c.blueF()) + QStringLiteral(", 1)");
}

QString texto(QString s) {
    // The backslash goes first: done after the quote, it would double the backslash that the
    // quote's own escape had just added.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('"'), QLatin1String("\\\""));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString nombreEnEncabezado(const QString& nombre) {
    QString limpio;
    limpio.reserve(nombre.size());
    for (const QChar c : nombre) {
        if (esControl(c))
            continue;
        if (c == QLatin1Char('\\'))
            limpio += QLatin1Char('\\');
        limpio += c;
    }
    return limpio;
}

QString subForma(const QString& id, const QSizeF& tamano) {
    return QStringLiteral("[sub_resource type=\"RectangleShape2D\" id=\"") + id +
           QStringLiteral("\"]\nsize = Vector2(") + largo(tamano.width()) + QStringLiteral(", ") +
           largo(tamano.height()) + QStringLiteral(")\n\n");
}

// The two flags are written only when they depart from Godot's defaults, enabled and solid from
// both sides.
QString forma(const QString& padre, const QString& id, bool solida, bool unaVia) {
    QString t = QStringLiteral("[node name=\"Forma\" type=\"CollisionShape2D\" parent=\"") + padre +
                QStringLiteral("\"]\nshape = SubResource(\"") + id + QStringLiteral("\")\n");
    if (!solida)
        t += QStringLiteral("disabled = true\n");
    if (unaVia)
        t += QStringLiteral("one_way_collision = true\n");
    return t + QLatin1Char('\n');
}

QString aspecto(const QString& padre, const QSizeF& tamano, const QColor& c) {
    // A ColorRect is placed by its edges, so half of each measure goes to either side: 48 × 20
    // gives -24, -10, 24 and 10.
    const double medioAncho = tamano.width() / 2.0;
    const double medioAlto = tamano.height() / 2.0;
    return QStringLiteral("[node name=\"Aspecto\" type=\"ColorRect\" parent=\"") + padre +
           QStringLiteral("\"]\noffset_left = ") + largo(-medioAncho) + QStringLiteral("\noffset_top = ") +
           largo(-medioAlto) + QStringLiteral("\noffset_right = ") + largo(medioAncho) +
           QStringLiteral("\noffset_bottom = ") + largo(medioAlto) + QStringLiteral("\nmouse_filter = 2\ncolor = ") +
           color(c) + QStringLiteral("\n\n");
}

bool archivoSuelto(const QString& nombre) {
    static const QRegularExpression prohibidos(QStringLiteral("[/\\\\:\\x00-\\x1f\\x7f]"));
    return !nombre.isEmpty() && nombre != QLatin1String(".") && nombre != QLatin1String("..") &&
           !nombre.contains(prohibidos);
}

}  // namespace quimbal::plantilla
