/*
 * Tests the style rows that the inspector adds for nodes with text or a background. Each test
 * builds a scene with one child of a given type, shows it in an inspector and edits it through the
 * row editors. Results are read back with the style functions, which work on the node's property
 * map, and with the document's undo list and change signal. Two titles, grosor_borde and
 * color_borde, appear both in the letter section and in the background section, so those lookups
 * take a position: 0 for the letter, 1 for the background.
 */
#include "editor/vistas/inspector.h"

#include "comun/prueba.h"
#include "editor/vistas/inspector_ayudas.h"
#include "modelo/estilos.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

using pruebas::campo;
using pruebas::campoComo;
using pruebas::secciones;
using tolvo::EscenaAbierta;
using tolvo::Inspector;
using tolvo::Nodo;
namespace estilo = tolvo::estilo;

namespace {

const QString kLetra = QStringLiteral("Estilo de la letra");
const QString kFondo = QStringLiteral("Estilo del fondo");
// The property key that holds the font size. Tests write to it directly to set up values without
// going through the inspector.
const QString kTamano = QStringLiteral("theme_override_font_sizes/font_size");

// Returns null when the button does not exist, which the tests use to tell that the node has no
// style rows at all.
QPushButton* botonQuitar(QWidget& panel) {
    for (QPushButton* b : panel.findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Quitar el estilo"))
            return b;
    return nullptr;
}

}  // namespace

class SeccionEstiloPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void partes_data();
    void partes();
    void instanciaSinEstilo();
    void sinEstilo();
    void primerCambioDelFondo();
    void pasosDeLaFlecha();
    void fueraDeRango();
    void colores();
    void quitarElEstilo();
    void releeDeOtraVista();

private:
    // Builds the scene, connects the inspector to it and only then selects the child, so the rows
    // come from the selection. The returned node belongs to the scene, and the pointer stops being
    // usable once an undo replaces the tree.
    Nodo* preparar(const QString& tipo) {
        auto escena = std::make_unique<tolvo::Escena>();
        escena->raiz = std::make_unique<Nodo>();
        escena->raiz->nombre = QStringLiteral("Principal");
        escena->raiz->tipo = QStringLiteral("Control");
        auto* n = new Nodo;
        n->nombre = QStringLiteral("Hijo");
        n->tipo = tipo;
        escena->raiz->agregar(n);
        doc = std::make_unique<EscenaAbierta>(QStringLiteral("res://principal.tscn"), std::move(escena));
        inspector = std::make_unique<Inspector>();
        inspector->mostrar(doc.get(), &proyecto->proyecto);
        doc->elegir(n);
        return n;
    }

    std::unique_ptr<pruebas::ProyectoDePrueba> proyecto;
    std::unique_ptr<EscenaAbierta> doc;
    std::unique_ptr<Inspector> inspector;
};

void SeccionEstiloPrueba::init() {
    proyecto = std::make_unique<pruebas::ProyectoDePrueba>();
}

void SeccionEstiloPrueba::cleanup() {
    // Released from user to used: the inspector points to both the document and the project, so it
    // has to go first.
    inspector.reset();
    doc.reset();
    proyecto.reset();
}

void SeccionEstiloPrueba::partes_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("letra");
    QTest::addColumn<bool>("fondo");
    QTest::addColumn<bool>("relleno");

    QTest::newRow("Panel") << "Panel" << false << true << false;
    QTest::newRow("Label") << "Label" << true << true << false;
    QTest::newRow("Button") << "Button" << true << true << false;
    QTest::newRow("ProgressBar") << "ProgressBar" << true << true << true;
    // A node that is not a control gets neither section and no button to remove the style.
    QTest::newRow("Sprite2D") << "Sprite2D" << false << false << false;
}

void SeccionEstiloPrueba::partes() {
    QFETCH(QString, tipo);
    QFETCH(bool, letra);
    QFETCH(bool, fondo);
    QFETCH(bool, relleno);
    preparar(tipo);
    const QStringList titulos = secciones(*inspector);
    QCOMPARE(titulos.contains(kLetra), letra);
    QCOMPARE(titulos.contains(kFondo), fondo);
    // The fill colour is a single row inside the style sections, so it is looked up by field and
    // not by section title.
    QCOMPARE(campo(*inspector, QStringLiteral("color_relleno")) != nullptr, relleno);
    QCOMPARE(botonQuitar(*inspector) != nullptr, letra || fondo);
    // Va después de las secciones de propiedades.
    if (fondo)
        QCOMPARE(titulos.last(), kFondo);
}

void SeccionEstiloPrueba::instanciaSinEstilo() {
    QVERIFY(proyecto->poner(QStringLiteral("cartel.tscn"),
                            "[gd_scene format=3]\n\n[node name=\"Cartel\" type=\"Label\"]\n"));
    Nodo* n = preparar(QStringLiteral("Node2D"));
    // The node is turned into an instance by hand: its type is emptied and the scene path set.
    // Nobody is told, so the inspector has to be rebuilt explicitly.
    n->tipo.clear();
    n->instancia = QStringLiteral("res://cartel.tscn");
    inspector->rehacer();
    // The property sections do follow the type of the instanced root, here a Label. The style
    // sections are withheld all the same, although a Label created directly has them.
    QVERIFY(secciones(*inspector).contains(QStringLiteral("Etiqueta")));
    QVERIFY(!secciones(*inspector).contains(kLetra));
    QVERIFY(!botonQuitar(*inspector));
}

void SeccionEstiloPrueba::sinEstilo() {
    preparar(QStringLiteral("Label"));
    QCOMPARE(campoComo<QSpinBox>(*inspector, QStringLiteral("altura_fuente"))->value(), 16);
    QCOMPARE(campoComo<QSpinBox>(*inspector, QStringLiteral("altura_fuente"))->suffix(), QStringLiteral(" px"));
    QCOMPARE(campoComo<QSpinBox>(*inspector, QStringLiteral("grosor_borde"), 0)->value(), 0);
    // Colours are written with alpha first, so opaque white reads #FFFFFFFF.
    QCOMPARE(campoComo<QPushButton>(*inspector, QStringLiteral("color_texto"))->text(), QStringLiteral("#FFFFFFFF"));
    QCOMPARE(campoComo<QPushButton>(*inspector, QStringLiteral("color_borde"), 0)->text(), QStringLiteral("#FF000000"));
    // With no background there is no colour of its own to show, so both of its buttons say so. The
    // letter's colours do have known defaults and show them.
    for (const auto& [titulo, cual] : {std::pair{"color_fondo", 0}, std::pair{"color_borde", 1}}) {
        auto* b = campoComo<QPushButton>(*inspector, QString::fromLatin1(titulo), cual);
        QCOMPARE(b->text(), QStringLiteral("(como viene)"));
        QCOMPARE(b->styleSheet(), QStringLiteral("QPushButton{background:#2d362d;color:#e8ede8;}"));
    }
    QVERIFY(!botonQuitar(*inspector)->isEnabled());
    QCOMPARE(botonQuitar(*inspector)->toolTip(), QStringLiteral("Vuelve a la letra y al fondo de siempre."));

    // La ayuda va en el título y en el editor.
    QWidget* redondeo = campo(*inspector, QStringLiteral("redondeo_esquinas"));
    QCOMPARE(redondeo->toolTip(), QStringLiteral("Qué tan redondeadas son las esquinas (0: rectas)."));
    for (QLabel* l : inspector->findChildren<QLabel*>())
        if (l->text() == QLatin1String("redondeo_esquinas"))
            QCOMPARE(l->toolTip(), redondeo->toolTip());
}

void SeccionEstiloPrueba::primerCambioDelFondo() {
    Nodo* n = preparar(QStringLiteral("Label"));
    campoComo<QSpinBox>(*inspector, QStringLiteral("redondeo_esquinas"))->setValue(8);
    // The first edit of any background row creates the whole background. The edited radius is 8,
    // and the rest gets starting values: a dark colour, no border and a light border colour.
    const estilo::Fondo f = estilo::fondo(n);
    QVERIFY(f.hay);
    QCOMPARE(f.radio, 8);
    QCOMPARE(f.color, QColor(0x2a, 0x2e, 0x2a));
    QCOMPARE(f.borde, 0);
    QCOMPARE(f.colorBorde, QColor(0xe6, 0xe6, 0xe6));
    // Ya hay estilo: se puede quitar.
    QVERIFY(botonQuitar(*inspector)->isEnabled());

    campoComo<QSpinBox>(*inspector, QStringLiteral("grosor_borde"), 1)->setValue(3);
    // A later edit must keep what was already there, so the radius is still 8. The letter's
    // outline has a row with the same title and must stay at 0.
    QCOMPARE(estilo::fondo(n).borde, 3);
    QCOMPARE(estilo::fondo(n).radio, 8);
    QCOMPARE(estilo::grosorContorno(n), 0);
}

void SeccionEstiloPrueba::pasosDeLaFlecha() {
    Nodo* n = preparar(QStringLiteral("Label"));
    auto* altura = campoComo<QSpinBox>(*inspector, QStringLiteral("altura_fuente"));
    // With keyboard tracking off, a half-typed number is not reported as a value. Arrow keys still
    // report each step.
    QVERIFY(!altura->keyboardTracking());
    QSignalSpy avisos(doc.get(), &EscenaAbierta::nodoCambio);
    QTest::keyClick(altura, Qt::Key_Up);
    QTest::keyClick(altura, Qt::Key_Up);
    QCOMPARE(avisos.count(), 2);
    QCOMPARE(estilo::alturaFuente(n), 18);
    // Each key press is announced, taking the size from 16 to 18, but consecutive steps on the
    // same field are merged into one undo step.
    QCOMPARE(doc->paraDeshacer.size(), 1);
}

void SeccionEstiloPrueba::fueraDeRango() {
    Nodo* n = preparar(QStringLiteral("Label"));
    n->propiedades.insert(kTamano, 300);
    inspector->rehacer();
    // The spin box stops at 200 and shows that, but building the row must not write it back. The
    // stored 300 stays until the user edits the field.
    QCOMPARE(campoComo<QSpinBox>(*inspector, QStringLiteral("altura_fuente"))->value(), 200);
    QCOMPARE(n->propiedades.value(kTamano).toInt(), 300);
}

void SeccionEstiloPrueba::colores() {
    Nodo* n = preparar(QStringLiteral("ProgressBar"));
    auto* texto = campoComo<QPushButton>(*inspector, QStringLiteral("color_texto"));
    QSignalSpy avisos(doc.get(), &EscenaAbierta::nodoCambio);

    // The answer has to be prepared before the click that asks for a colour. An invalid colour
    // stands for a cancelled dialog, and then nothing is written or announced.
    pruebas::responderColor(QColor());
    texto->click();
    QCOMPARE(avisos.count(), 0);

    pruebas::responderColor(QColor(0x12, 0x34, 0x56, 0x40));
    texto->click();
    QCOMPARE(estilo::colorTexto(n), QColor(0x12, 0x34, 0x56, 0x40));
    // The alpha of 0x40 comes first in the text: 40, then 12, 34 and 56.
    QCOMPARE(texto->text(), QStringLiteral("#40123456"));
    QCOMPARE(avisos.count(), 1);

    auto* relleno = campoComo<QPushButton>(*inspector, QStringLiteral("color_relleno"));
    QCOMPARE(relleno->text(), QStringLiteral("(como viene)"));
    pruebas::responderColor(QColor(0xee, 0xee, 0x88));
    relleno->click();
    QCOMPARE(estilo::colorRelleno(n), QColor(0xee, 0xee, 0x88));
    QCOMPARE(relleno->text(), QStringLiteral("#FFEEEE88"));
    // The button is painted with the chosen colour, and its text turns dark on a light one. The
    // dark background used when there is no colour gets light text instead.
    QCOMPARE(relleno->styleSheet(), QStringLiteral("QPushButton{background:#eeee88;color:#1a1f1a;}"));

    auto* fondo = campoComo<QPushButton>(*inspector, QStringLiteral("color_fondo"));
    pruebas::responderColor(QColor(0x00, 0x00, 0x80));
    fondo->click();
    // Picking a colour is enough to create the background, just like editing one of its numbers.
    QVERIFY(estilo::fondo(n).hay);
    QCOMPARE(estilo::fondo(n).color, QColor(0x00, 0x00, 0x80));
}

void SeccionEstiloPrueba::quitarElEstilo() {
    Nodo* n = preparar(QStringLiteral("Label"));
    n->propiedades.insert(kTamano, 30);
    n->propiedades.insert(QStringLiteral("theme_override_constants/line_spacing"), 4);
    n->propiedades.insert(QStringLiteral("text"), QStringLiteral("Hola"));
    // Registers the values inserted above as a document change, so that the undo further down has
    // a state with size 30 to return to.
    doc->cambioUnNodo(n, nullptr);
    inspector->rehacer();
    QVERIFY(botonQuitar(*inspector)->isEnabled());
    // Un cambio que nadie avisó: quitar el estilo relee también las demás filas.
    n->propiedades.insert(QStringLiteral("text"), QStringLiteral("Chau"));

    // Taken after the setup, so the comparison below counts only the step added by the button.
    const int pasos = doc->paraDeshacer.size();
    botonQuitar(*inspector)->click();
    QVERIFY(!estilo::tieneEstilo(n));
    // Removing the style clears the overrides but leaves ordinary properties such as the text
    // alone.
    QVERIFY(n->propiedades.contains(QStringLiteral("text")));
    QCOMPARE(doc->paraDeshacer.size(), pasos + 1);
    QCOMPARE(campoComo<QSpinBox>(*inspector, QStringLiteral("altura_fuente"))->value(), 16);
    QCOMPARE(campoComo<QPlainTextEdit>(*inspector, QStringLiteral("texto"))->toPlainText(), QStringLiteral("Chau"));
    QVERIFY(!botonQuitar(*inspector)->isEnabled());

    doc->deshacer();
    // Undo replaces the tree, so the node is taken again from the selection and the earlier
    // pointer is left alone.
    Nodo* vuelto = doc->elegido;
    QCOMPARE(vuelto->propiedades.value(kTamano).toInt(), 30);
    QCOMPARE(campoComo<QSpinBox>(*inspector, QStringLiteral("altura_fuente"))->value(), 30);
    QVERIFY(botonQuitar(*inspector)->isEnabled());
}

void SeccionEstiloPrueba::releeDeOtraVista() {
    Nodo* n = preparar(QStringLiteral("Button"));
    estilo::ponerGrosorContorno(n, 5);
    QObject otra;
    // The other object plays the part of a different view. Since the change does not carry the
    // inspector as its origin, the rows must be read again, and the button to remove the style
    // becomes enabled.
    doc->cambioUnNodo(n, &otra);
    QCOMPARE(campoComo<QSpinBox>(*inspector, QStringLiteral("grosor_borde"), 0)->value(), 5);
    QVERIFY(botonQuitar(*inspector)->isEnabled());
}

MI_TOLVO_PRUEBA(SeccionEstiloPrueba)
#include "seccion_estilo_prueba.moc"
