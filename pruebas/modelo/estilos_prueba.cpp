/*
 * Checks the functions that read and write a node's visual style, which lives as
 * "theme_override_..." entries in the node's property map. Setters and getters are tested against
 * that map, so the cases pin down which key each node type uses, which default applies when the
 * key is absent, and when writing a default removes the key. Backgrounds and bar fills are stored
 * as Interno values holding their own ordered properties, and the fill also depends on the
 * background already present on the node.
 */
#include "modelo/estilos.h"

#include "modelo/valores.h"

#include "comun/prueba.h"

#include <memory>

using namespace tolvo;
namespace estilo = tolvo::estilo;

namespace {

// The caller owns the node. Calls such as nodo(tipo).get() inside an expression are fine because
// the temporary lives until the full expression ends, but the raw pointer must not be kept beyond
// it.
std::unique_ptr<Nodo> nodo(const QString& tipo, const QMap<QString, QVariant>& propiedades = {}) {
    auto n = std::make_unique<Nodo>();
    n->tipo = tipo;
    n->propiedades = propiedades;
    return n;
}

// Built from floats because QColor compares 16-bit components: 0.875 has no exact 8-bit
// equivalent, so a grey made from 223 or 224 would not compare equal.
const QColor kGris = QColor::fromRgbF(0.875f, 0.875f, 0.875f, 1.0f);
const QColor kBlanco = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f);

// Renders the inner properties as "key = value" in their stored order. The tests compare by
// position, so reordering what the setters write breaks them even if the values are the same.
QStringList lineas(const QVariant& caja) {
    QStringList l;
    for (const auto& [clave, valor] : caja.value<Interno>().propiedades)
        l << clave + QStringLiteral(" = ") + valorATexto(valor);
    return l;
}

}  // namespace

class EstilosPrueba : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs each _data slot before the slot of the same name, then calls the latter once
    // per row.
    void clases_data();
    void clases();
    void tieneEstilo();
    void getters();
    void colorTextoDeFabrica_data();
    void colorTextoDeFabrica();
    void setterQuitaLoDeFabrica_data();
    void setterQuitaLoDeFabrica();
    void ponerFondo_data();
    void ponerFondo();
    void fondoIdaYVuelta();
    void fondoSinColor();
    void relleno();
    void quitarEstilo();
};

void EstilosPrueba::clases_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("letra");
    QTest::addColumn<bool>("fondo");
    QTest::addColumn<bool>("relleno");
    QTest::newRow("Label") << "Label" << true << true << false;
    QTest::newRow("Button") << "Button" << true << true << false;
    QTest::newRow("CheckBox") << "CheckBox" << true << true << false;
    QTest::newRow("CheckButton") << "CheckButton" << true << true << false;
    QTest::newRow("OptionButton") << "OptionButton" << true << true << false;
    QTest::newRow("LineEdit") << "LineEdit" << true << true << false;
    QTest::newRow("TextEdit") << "TextEdit" << true << true << false;
    QTest::newRow("RichTextLabel") << "RichTextLabel" << true << true << false;
    QTest::newRow("ProgressBar") << "ProgressBar" << true << true << true;
    QTest::newRow("Panel") << "Panel" << false << true << false;
    QTest::newRow("PanelContainer") << "PanelContainer" << false << true << false;
    // Types outside the known set have no letter, background or fill. The rows below extend this
    // to an empty type and to different capitals, since type names are matched case-sensitively.
    QTest::newRow("otro") << "Sprite2D" << false << false << false;
    QTest::newRow("instanciado") << "" << false << false << false;
    QTest::newRow("otras mayúsculas") << "label" << false << false << false;
    QTest::newRow("otras mayúsculas en la barra") << "Progressbar" << false << false << false;
}

void EstilosPrueba::clases() {
    QFETCH(QString, tipo);
    QFETCH(bool, letra);
    QFETCH(bool, fondo);
    QFETCH(bool, relleno);
    QCOMPARE(estilo::tieneLetra(tipo), letra);
    QCOMPARE(estilo::tieneFondo(tipo), fondo);
    QCOMPARE(estilo::tieneRelleno(tipo), relleno);
}

// An ordinary property does not count as style, and the key prefix is case-sensitive:
// "Theme_override_x" is not recognised.
void EstilosPrueba::tieneEstilo() {
    QVERIFY(!estilo::tieneEstilo(nodo("Label", {{"text", "hola"}}).get()));
    QVERIFY(estilo::tieneEstilo(nodo("Label", {{"theme_override_constants/outline_size", 2}}).get()));
    QVERIFY(!estilo::tieneEstilo(nodo("Label", {{"Theme_override_x", 2}}).get()));
}

void EstilosPrueba::getters() {
    // Cada tipo mira solo su propia clave.
    const auto rico = nodo("RichTextLabel", {{"theme_override_font_sizes/font_size", 30},
                                             {"theme_override_colors/font_color", QColor(Qt::red)}});
    // The Label keys are present but ignored for RichTextLabel, so the defaults 16 and white come
    // back instead of 30 and red.
    QCOMPARE(estilo::alturaFuente(rico.get()), 16);
    QCOMPARE(estilo::colorTexto(rico.get()), kBlanco);
    const auto rico2 = nodo("RichTextLabel", {{"theme_override_font_sizes/normal_font_size", 30},
                                              {"theme_override_colors/default_color", QColor(Qt::red)}});
    QCOMPARE(estilo::alturaFuente(rico2.get()), 30);
    QCOMPARE(estilo::colorTexto(rico2.get()), QColor(Qt::red));
    // Sin nada: lo de fábrica.
    const auto vacio = nodo("Label");
    QCOMPARE(estilo::alturaFuente(vacio.get()), 16);
    QCOMPARE(estilo::grosorContorno(vacio.get()), 0);
    QCOMPARE(estilo::colorContorno(vacio.get()), QColor(Qt::black));
    // Fill and background have no default look to report: absence shows as an invalid colour and
    // as hay being false, which callers must test before using the values.
    QVERIFY(!estilo::colorRelleno(vacio.get()).isValid());
    QVERIFY(!estilo::fondo(vacio.get()).hay);
    // Valores de otra clase se convierten como lo hace Qt.
    const auto raro = nodo("Label", {{"theme_override_font_sizes/font_size", QStringLiteral("24")},
                                     {"theme_override_colors/font_color", QStringLiteral("#00ff00")},
                                     {"theme_override_constants/outline_size", QStringLiteral("grueso")},
                                     {"theme_override_colors/font_outline_color", 5}});
    // The text "24" converts to 24 and "#00ff00" to green.
    QCOMPARE(estilo::alturaFuente(raro.get()), 24);
    QCOMPARE(estilo::colorTexto(raro.get()), QColor(0, 255, 0));
    // "grueso" is not a number, so the integer conversion yields 0, which here coincides with the
    // default.
    QCOMPARE(estilo::grosorContorno(raro.get()), 0);
    // An int has no conversion to QColor. The key exists, so the result is an invalid colour
    // rather than the default black.
    QVERIFY(!estilo::colorContorno(raro.get()).isValid());
    // Un fondo que es un recurso externo no cuenta.
    const auto externo = nodo("Label", {{"theme_override_styles/normal",
                                         QVariant::fromValue(Recurso{"StyleBoxTexture", "res://caja.tres"})}});
    QVERIFY(!estilo::fondo(externo.get()).hay);
}

void EstilosPrueba::colorTextoDeFabrica_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QColor>("color");
    QTest::newRow("Button") << "Button" << kGris;
    QTest::newRow("OptionButton") << "OptionButton" << kGris;
    QTest::newRow("LineEdit") << "LineEdit" << kGris;
    QTest::newRow("TextEdit") << "TextEdit" << kGris;
    QTest::newRow("Label") << "Label" << kBlanco;
    QTest::newRow("RichTextLabel") << "RichTextLabel" << kBlanco;
    QTest::newRow("ProgressBar") << "ProgressBar" << kBlanco;
}

void EstilosPrueba::colorTextoDeFabrica() {
    QFETCH(QString, tipo);
    QFETCH(QColor, color);
    QCOMPARE(estilo::colorTexto(nodo(tipo).get()), color);
}

// The column que selects the setter and queda says whether clave should remain afterwards. Writing
// a default value is expected to erase the key, so 16 removes the font size while 17 stores it.
void EstilosPrueba::setterQuitaLoDeFabrica_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("que");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<bool>("queda");
    QTest::newRow("letra de 16") << "Label" << "altura" << QVariant(16) << "theme_override_font_sizes/font_size" << false;
    QTest::newRow("letra de 17") << "Label" << "altura" << QVariant(17) << "theme_override_font_sizes/font_size" << true;
    QTest::newRow("letra de texto rico") << "RichTextLabel" << "altura" << QVariant(20)
                                         << "theme_override_font_sizes/normal_font_size" << true;
    // The default text colour depends on the type: grey is dropped on a LineEdit but white is
    // kept, and on a Label white is the one dropped.
    QTest::newRow("gris en un campo") << "LineEdit" << "color" << QVariant(kGris) << "theme_override_colors/font_color"
                                      << false;
    QTest::newRow("blanco en un campo") << "LineEdit" << "color" << QVariant(kBlanco)
                                        << "theme_override_colors/font_color" << true;
    QTest::newRow("blanco en una etiqueta") << "Label" << "color" << QVariant(QColor(Qt::white))
                                            << "theme_override_colors/font_color" << false;
    QTest::newRow("color de texto rico") << "RichTextLabel" << "color" << QVariant(QColor(Qt::red))
                                         << "theme_override_colors/default_color" << true;
    QTest::newRow("contorno 0") << "Label" << "grosor" << QVariant(0) << "theme_override_constants/outline_size"
                                << false;
    QTest::newRow("contorno 3") << "Label" << "grosor" << QVariant(3) << "theme_override_constants/outline_size"
                                << true;
    QTest::newRow("contorno negro") << "Label" << "contorno" << QVariant(QColor(Qt::black))
                                    << "theme_override_colors/font_outline_color" << false;
    QTest::newRow("contorno azul") << "Label" << "contorno" << QVariant(QColor(Qt::blue))
                                   << "theme_override_colors/font_outline_color" << true;
}

void EstilosPrueba::setterQuitaLoDeFabrica() {
    QFETCH(QString, tipo);
    QFETCH(QString, que);
    QFETCH(QVariant, valor);
    QFETCH(QString, clave);
    QFETCH(bool, queda);
    // Starting with an old value under the key proves that a default really removes it; on an
    // empty node, a setter that did nothing would pass too.
    const auto n = nodo(tipo, {{clave, QStringLiteral("viejo")}});
    if (que == u"altura")
        estilo::ponerAlturaFuente(n.get(), valor.toInt());
    else if (que == u"color")
        estilo::ponerColorTexto(n.get(), valor.value<QColor>());
    else if (que == u"grosor")
        estilo::ponerGrosorContorno(n.get(), valor.toInt());
    else
        estilo::ponerColorContorno(n.get(), valor.value<QColor>());
    QCOMPARE(n->propiedades.contains(clave), queda);
    if (queda)
        QCOMPARE(n->propiedades.value(clave), valor);
    // The size check catches a setter that writes some additional key besides the expected one.
    QCOMPARE(n->propiedades.size(), queda ? 1 : 0);
}

void EstilosPrueba::ponerFondo_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QStringList>("claves");
    // Button types get one box per state, the others a single box under a key that depends on the
    // type. The expected lists are alphabetical because QMap returns its keys sorted.
    QTest::newRow("Button") << "Button"
                            << QStringList({"theme_override_styles/hover", "theme_override_styles/hover_pressed",
                                            "theme_override_styles/normal", "theme_override_styles/pressed"});
    QTest::newRow("CheckBox") << "CheckBox"
                              << QStringList({"theme_override_styles/hover", "theme_override_styles/hover_pressed",
                                              "theme_override_styles/normal", "theme_override_styles/pressed"});
    QTest::newRow("Label") << "Label" << QStringList({"theme_override_styles/normal"});
    QTest::newRow("ProgressBar") << "ProgressBar" << QStringList({"theme_override_styles/background"});
    QTest::newRow("Panel") << "Panel" << QStringList({"theme_override_styles/panel"});
    QTest::newRow("PanelContainer") << "PanelContainer" << QStringList({"theme_override_styles/panel"});
}

void EstilosPrueba::ponerFondo() {
    QFETCH(QString, tipo);
    QFETCH(QStringList, claves);
    const auto n = nodo(tipo);
    estilo::Fondo f;
    f.color = QColor(100, 50, 20);
    f.borde = 2;
    f.radio = 4;
    estilo::ponerFondo(n.get(), f);
    QCOMPARE(n->propiedades.keys(), claves);
    // In the sorted list of four, index 2 is the "normal" box, the one that carries the colour
    // unchanged.
    const QString principal = claves.size() == 4 ? claves[2] : claves[0];
    // One borde value fans out to four widths and one radio to four corners, giving ten lines with
    // the two colours.
    QCOMPARE(lineas(n->propiedades.value(principal)),
             QStringList({"bg_color = " + valorATexto(f.color), "border_width_left = 2", "border_width_top = 2",
                          "border_width_right = 2", "border_width_bottom = 2",
                          "border_color = " + valorATexto(f.colorBorde), "corner_radius_top_left = 4",
                          "corner_radius_top_right = 4", "corner_radius_bottom_right = 4",
                          "corner_radius_bottom_left = 4"}));
    // Single-box types have no state variants to compare.
    if (claves.size() != 4)
        return;
    const auto relleno = [&](const char* clave) {
        return n->propiedades.value(QString::fromLatin1(clave)).value<Interno>().valor("bg_color").value<QColor>();
    };
    // The variants are derived from the base colour through its HSV value. For (100, 50, 20) that
    // value is 100, so hover rises to 120, pressed falls to 80 and hover_pressed to about 91.
    QCOMPARE(relleno("theme_override_styles/hover"), f.color.lighter(120));
    QCOMPARE(relleno("theme_override_styles/pressed"), f.color.darker(125));
    QCOMPARE(relleno("theme_override_styles/hover_pressed"), f.color.darker(110));
    // State boxes differ in colour but keep the shape, checked here through one corner.
    QCOMPARE(n->propiedades.value("theme_override_styles/hover").value<Interno>().valor("corner_radius_bottom_left"),
             QVariant(4));
}

// What ponerFondo writes, fondo must read back unchanged, including the partial alpha of 200. Each
// field has a distinct value so that swapped fields would show up.
void EstilosPrueba::fondoIdaYVuelta() {
    const auto n = nodo("Label");
    estilo::Fondo f;
    f.color = QColor(10, 20, 30, 200);
    f.borde = 3;
    f.colorBorde = QColor(Qt::yellow);
    f.radio = 7;
    estilo::ponerFondo(n.get(), f);
    const estilo::Fondo leido = estilo::fondo(n.get());
    QVERIFY(leido.hay);
    QCOMPARE(leido.color, f.color);
    QCOMPARE(leido.borde, 3);
    QCOMPARE(leido.colorBorde, f.colorBorde);
    QCOMPARE(leido.radio, 7);
}

// An Interno box with no properties still counts as a background, so hay is true and each missing
// property falls back to its own default: mid grey, a lighter border colour, and 0 for width and
// radius.
void EstilosPrueba::fondoSinColor() {
    const auto n = nodo("Panel", {{"theme_override_styles/panel", QVariant::fromValue(Interno{"StyleBoxFlat", {}})}});
    const estilo::Fondo f = estilo::fondo(n.get());
    QVERIFY(f.hay);
    QCOMPARE(f.color, QColor::fromRgbF(0.6f, 0.6f, 0.6f, 1.0f));
    QCOMPARE(f.colorBorde, QColor(0xe6, 0xe6, 0xe6));
    QCOMPARE(f.borde, 0);
    QCOMPARE(f.radio, 0);
}

void EstilosPrueba::relleno() {
    const auto barra = nodo("ProgressBar");
    estilo::Fondo f;
    f.radio = 6;
    // The background goes first because ponerColorRelleno takes the corner radius from it: the 6
    // set here reappears in the fill.
    estilo::ponerFondo(barra.get(), f);
    const QColor verde(0, 200, 0);
    estilo::ponerColorRelleno(barra.get(), verde);
    QCOMPARE(estilo::colorRelleno(barra.get()), verde);
    const QStringList caja = lineas(barra->propiedades.value("theme_override_styles/fill"));
    QCOMPARE(caja.size(), 10);
    QCOMPARE(caja[0], "bg_color = " + valorATexto(verde));
    QCOMPARE(caja[1], QStringLiteral("border_width_left = 0"));
    QCOMPARE(caja[5], "border_color = " + valorATexto(verde));
    // Positions 6 to 9 are the corners, after the fill colour at 0, four widths at 1 to 4 and the
    // border colour at 5.
    for (int i = 6; i < 10; ++i)
        QVERIFY(caja[i].endsWith(QStringLiteral(" = 6")));
    // Sin fondo, las esquinas quedan rectas.
    const auto sola = nodo("ProgressBar");
    estilo::ponerColorRelleno(sola.get(), verde);
    QVERIFY(lineas(sola->propiedades.value("theme_override_styles/fill"))[6].endsWith(QStringLiteral(" = 0")));
    // Un relleno sin "bg_color" no tiene color.
    const auto sinColor = nodo("ProgressBar", {{"theme_override_styles/fill", QVariant::fromValue(Interno{"StyleBoxFlat", {}})}});
    QVERIFY(!estilo::colorRelleno(sinColor.get()).isValid());
}

// Removal goes by the "theme_override_" prefix, whatever the value's type. The plain "theme" key
// lacks that prefix and has to survive along with "size" and "text".
void EstilosPrueba::quitarEstilo() {
    const auto n = nodo("Label", {{"text", "hola"},
                                  {"size", QPointF(10, 10)},
                                  {"theme_override_fonts/font", 1},
                                  {"theme_override_font_sizes/font_size", 20},
                                  {"theme_override_styles/normal", 2},
                                  {"theme", 3}});
    estilo::quitarEstilo(n.get());
    QCOMPARE(n->propiedades.keys(), QStringList({"size", "text", "theme"}));
}

MI_TOLVO_PRUEBA(EstilosPrueba)
#include "estilos_prueba.moc"
