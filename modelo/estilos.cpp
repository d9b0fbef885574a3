/*
 * Reads and writes the look of interface nodes as entries in their property map. Getters and
 * setters take the key from the same helpers, which depend on the node type, so what one writes
 * the other finds. For letters and outlines a missing entry means the factory value, and the
 * setters drop an entry that equals it; both sides must therefore use the same default. Boxes are
 * different: they are stored whole as StyleBoxFlat resources and stay until the styles are
 * removed.
 */
#include "modelo/estilos.h"

#include "modelo/valores.h"

#include <QStringList>

namespace tolvo::estilo {

namespace {

// tieneEstilo and quitarEstilo recognise styles by this prefix alone, so a new style key has to
// start with it to be detected and removed.
const QString kPrefijo = QStringLiteral("theme_override_");
const QString kRelleno = QStringLiteral("theme_override_styles/fill");
const QString kGrosor = QStringLiteral("theme_override_constants/outline_size");
const QString kColorContorno = QStringLiteral("theme_override_colors/font_outline_color");
constexpr int kAlturaDeFabrica = 16;

// Membership here has two effects besides having letters: grey factory text, and the extra state
// boxes that ponerFondo writes.
const QStringList& kBotones() {
    static const QStringList lista{QStringLiteral("Button"), QStringLiteral("CheckBox"),
                                   QStringLiteral("CheckButton"), QStringLiteral("OptionButton")};
    return lista;
}

const QStringList& kConLetra() {
    static const QStringList lista = kBotones() + QStringList{QStringLiteral("Label"), QStringLiteral("LineEdit"),
                                                              QStringLiteral("TextEdit"),
                                                              QStringLiteral("RichTextLabel"),
                                                              QStringLiteral("ProgressBar")};
    return lista;
}

bool esTexto(const QString& tipo) {
    return tipo == QLatin1String("RichTextLabel");
}

QString claveDeFuente(const QString& tipo) {
    return esTexto(tipo) ? QStringLiteral("theme_override_font_sizes/normal_font_size")
                         : QStringLiteral("theme_override_font_sizes/font_size");
}

QString claveDeColor(const QString& tipo) {
    return esTexto(tipo) ? QStringLiteral("theme_override_colors/default_color")
                         : QStringLiteral("theme_override_colors/font_color");
}

// A ProgressBar has two boxes: this one is its background, and kRelleno is the part that shows
// progress.
QString clavePrincipal(const QString& tipo) {
    if (tipo == QLatin1String("ProgressBar"))
        return QStringLiteral("theme_override_styles/background");
    if (tipo == QLatin1String("Panel") || tipo == QLatin1String("PanelContainer"))
        return QStringLiteral("theme_override_styles/panel");
    return QStringLiteral("theme_override_styles/normal");
}

QColor colorTextoDeFabrica(const QString& tipo) {
    // Los botones y los campos de texto del tema del motor son grises, no blancos.
    const bool gris = kBotones().contains(tipo) || tipo == QLatin1String("LineEdit") ||
                      tipo == QLatin1String("TextEdit");
    return gris ? QColor::fromRgbF(0.875f, 0.875f, 0.875f, 1.0f) : QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f);
}

// An absent key gives an invalid QVariant, which the callers test to tell "not set" from a stored
// value.
QVariant leer(const Nodo* nodo, const QString& clave) {
    return nodo->propiedades.value(clave);
}

// Un color de otro tipo (un texto "#rrggbb", por ejemplo) se convierte como lo hace Qt.
QColor comoColor(const QVariant& valor) {
    // A stored Color reaches QColor through Qt's meta-type conversion, so that conversion must be
    // registered before this runs. Text that names no colour ends as an invalid QColor.
    if (valor.metaType() == QMetaType::fromType<QColor>() || valor.metaType() == QMetaType::fromType<Color>())
        return valor.value<QColor>();
    return QColor::fromString(valor.toString());
}

// One width and one radius are copied to the four sides and four corners: a border of 2 gives four
// border_width entries of 2.
Interno caja(const QColor& relleno, int borde, const QColor& colorBorde, int radio) {
    Interno c;
    c.tipo = QStringLiteral("StyleBoxFlat");
    c.propiedades.append({QStringLiteral("bg_color"), relleno});
    for (const char* lado : {"left", "top", "right", "bottom"})
        c.propiedades.append({QStringLiteral("border_width_%1").arg(QLatin1String(lado)), borde});
    c.propiedades.append({QStringLiteral("border_color"), colorBorde});
    for (const char* esquina : {"top_left", "top_right", "bottom_right", "bottom_left"})
        c.propiedades.append({QStringLiteral("corner_radius_%1").arg(QLatin1String(esquina)), radio});
    return c;
}

// Keeps the map free of redundant entries: a font height of 16 removes the key, while 24 stores
// it. Removing also clears an earlier custom value, so going back to the default needs no other
// call.
void poner(Nodo* nodo, const QString& clave, const QVariant& valor, const QVariant& defecto) {
    if (valor == defecto)
        nodo->propiedades.remove(clave);
    else
        nodo->propiedades.insert(clave, valor);
}

}  // namespace

bool tieneLetra(const QString& tipo) {
    return kConLetra().contains(tipo);
}

bool tieneFondo(const QString& tipo) {
    return kConLetra().contains(tipo) || tipo == QLatin1String("Panel") || tipo == QLatin1String("PanelContainer");
}

bool tieneRelleno(const QString& tipo) {
    return tipo == QLatin1String("ProgressBar");
}

bool tieneEstilo(const Nodo* nodo) {
    for (auto it = nodo->propiedades.constBegin(); it != nodo->propiedades.constEnd(); ++it)
        if (it.key().startsWith(kPrefijo))
            return true;
    return false;
}

int alturaFuente(const Nodo* nodo) {
    const QVariant v = leer(nodo, claveDeFuente(nodo->tipo));
    return v.isValid() ? v.toInt() : kAlturaDeFabrica;
}

QColor colorTexto(const Nodo* nodo) {
    const QVariant v = leer(nodo, claveDeColor(nodo->tipo));
    return v.isValid() ? comoColor(v) : colorTextoDeFabrica(nodo->tipo);
}

int grosorContorno(const Nodo* nodo) {
    // No validity check is needed: an invalid QVariant converts to 0, which is also the default
    // used by the setter.
    return leer(nodo, kGrosor).toInt();
}

QColor colorContorno(const Nodo* nodo) {
    const QVariant v = leer(nodo, kColorContorno);
    return v.isValid() ? comoColor(v) : QColor(Qt::black);
}

// If the property is absent or is not an embedded resource, the result is the default Fondo with
// hay false. Width and radius are read from the left side and the top left corner, which stand for
// the rest because caja writes them equal.
Fondo fondo(const Nodo* nodo) {
    Fondo f;
    const QVariant v = leer(nodo, clavePrincipal(nodo->tipo));
    if (v.metaType() != QMetaType::fromType<Interno>())
        return f;
    const Interno c = v.value<Interno>();
    f.hay = true;
    const QVariant relleno = c.valor(QStringLiteral("bg_color"));
    // Sin "bg_color", el StyleBoxFlat del motor pinta este gris.
    f.color = relleno.isValid() ? comoColor(relleno) : QColor::fromRgbF(0.6f, 0.6f, 0.6f, 1.0f);
    f.borde = c.valor(QStringLiteral("border_width_left")).toInt();
    const QVariant colorBorde = c.valor(QStringLiteral("border_color"));
    // Without a stored border colour the default of Fondo stays in place.
    if (colorBorde.isValid())
        f.colorBorde = comoColor(colorBorde);
    f.radio = c.valor(QStringLiteral("corner_radius_top_left")).toInt();
    return f;
}

QColor colorRelleno(const Nodo* nodo) {
    const QVariant v = leer(nodo, kRelleno);
    if (v.metaType() != QMetaType::fromType<Interno>())
        return {};
    const QVariant relleno = v.value<Interno>().valor(QStringLiteral("bg_color"));
    return relleno.isValid() ? comoColor(relleno) : QColor();
}

void ponerAlturaFuente(Nodo* nodo, int pixeles) {
    poner(nodo, claveDeFuente(nodo->tipo), pixeles, kAlturaDeFabrica);
}

void ponerColorTexto(Nodo* nodo, const QColor& color) {
    poner(nodo, claveDeColor(nodo->tipo), color, colorTextoDeFabrica(nodo->tipo));
}

void ponerGrosorContorno(Nodo* nodo, int pixeles) {
    poner(nodo, kGrosor, pixeles, 0);
}

void ponerColorContorno(Nodo* nodo, const QColor& color) {
    poner(nodo, kColorContorno, color, QColor(Qt::black));
}

// Writes the box even when f.hay is false or the values are the defaults; that flag is not
// consulted here.
void ponerFondo(Nodo* nodo, const Fondo& f) {
    nodo->propiedades.insert(clavePrincipal(nodo->tipo),
                             QVariant::fromValue(caja(f.color, f.borde, f.colorBorde, f.radio)));
    if (!kBotones().contains(nodo->tipo))
        return;
    // Buttons draw a separate box for each state, so without these entries they would fall back to
    // the theme's box while hovered or pressed.
    const auto estado = [&](const char* clave, const QColor& relleno) {
        nodo->propiedades.insert(QStringLiteral("theme_override_styles/%1").arg(QLatin1String(clave)),
                                 QVariant::fromValue(caja(relleno, f.borde, f.colorBorde, f.radio)));
    };
    // The factors are percentages of the HSV brightness: a brightness of 46 becomes about 55 on
    // hover, 37 when pressed and 42 when both. Black has brightness 0 and looks the same in the
    // four boxes.
    estado("hover", f.color.lighter(120));
    estado("pressed", f.color.darker(125));
    estado("hover_pressed", f.color.darker(110));
}

void ponerColorRelleno(Nodo* nodo, const QColor& color) {
    // The fill copies the corner radius of the background so that both outlines agree. The copy is
    // made at this moment, so call this after ponerFondo when the radius changes.
    const Fondo f = fondo(nodo);
    nodo->propiedades.insert(kRelleno, QVariant::fromValue(caja(color, 0, color, f.hay ? f.radio : 0)));
}

void quitarEstilo(Nodo* nodo) {
    // erase gives the iterator that follows the removed entry, so the loop advances by itself just
    // when nothing was removed.
    for (auto it = nodo->propiedades.begin(); it != nodo->propiedades.end();) {
        if (it.key().startsWith(kPrefijo))
            it = nodo->propiedades.erase(it);
        else
            ++it;
    }
}

}  // namespace tolvo::estilo
