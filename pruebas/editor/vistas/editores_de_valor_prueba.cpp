/*
 * Exercises the inspector's value editors as live Qt widgets: which widget a property gets, what
 * it shows, and what editing it leaves in the node. A test takes a node from the shared scene, may
 * put a raw value in its `propiedades`, selects it through the document, and then finds the editor
 * by its label. Edits go through the widget, and the result is read back from `propiedades`, from
 * the `nodoCambio` signal or from the undo list. Raw values must go in before the selection, or be
 * followed by `cambioUnNodo`, because inserting into the map tells nobody. A recurring rule is
 * that setting a property back to its factory value removes its key instead of storing it.
 */
#include "editor/vistas/inspector.h"

#include "comun/prueba.h"
#include "editor/vistas/inspector_ayudas.h"
#include "modelo/valores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include <cmath>

using pruebas::campo;
using pruebas::campoComo;
using tolvo::EscenaAbierta;
using tolvo::Forma;
using tolvo::Inspector;
using tolvo::Interno;
using tolvo::NombreClave;
using tolvo::Nodo;
using tolvo::Recurso;

namespace {

// Una raíz con un hijo por tipo de nodo que usan las pruebas.
std::unique_ptr<EscenaAbierta> escenaConTodos() {
    auto escena = std::make_unique<tolvo::Escena>();
    escena->raiz = std::make_unique<Nodo>();
    escena->raiz->nombre = QStringLiteral("Principal");
    escena->raiz->tipo = QStringLiteral("Node2D");
    // The first text is the name the tests search by, the second is the node type, which decides
    // the properties on offer. Renaming an entry means updating the data rows that mention it.
    const QList<std::pair<const char*, const char*>> hijos = {
        {"Imagen", "Sprite2D"},         {"Cuerpo", "CharacterBody2D"}, {"Etiqueta", "Label"},
        {"Boton", "Button"},            {"Choque", "CollisionShape2D"}, {"Mapa", "TileMapLayer"},
        {"Sombra", "LightOccluder2D"},  {"Audio", "AudioStreamPlayer"}, {"Animada", "AnimatedSprite2D"},
        {"Animador", "AnimationPlayer"},
    };
    for (const auto& [nombre, tipo] : hijos) {
        // No `delete` matches this `new` here: the node is handed over to the root through
        // `agregar`.
        auto* n = new Nodo;
        n->nombre = QString::fromLatin1(nombre);
        n->tipo = QString::fromLatin1(tipo);
        escena->raiz->agregar(n);
    }
    // The scene is moved into the document, so from here on the nodes are reached through
    // `doc->escena`.
    return std::make_unique<EscenaAbierta>(QStringLiteral("res://principal.tscn"), std::move(escena));
}

// Gets the i-th decimal field among the descendants of a composite editor. `value(i)` gives null
// for an index past the end, and a null box gives null too. In a pair 0 is x and 1 is y; in the
// shape editor 0, 1 and 2 are width, height and radius.
QDoubleSpinBox* numeroDe(QWidget* caja, int i) {
    return caja ? caja->findChildren<QDoubleSpinBox*>().value(i) : nullptr;
}

}  // namespace

// QTest runs `init` and `cleanup` around every test function and every data row, so each row
// starts with a new project, scene and inspector, and values inserted by one row can't reach the
// next.
class EditoresDeValorPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eleccionDelEditor_data();
    void eleccionDelEditor();
    void angulo_data();
    void angulo();
    void par();
    void opciones();
    void entero();
    void lineaDeTexto_data();
    void lineaDeTexto();
    void textoConFoco_data();
    void textoConFoco();
    void parrafo();
    void color_data();
    void color();
    void elegirColor();
    void forma();
    void formaDeOtroTipo();
    void soloLectura_data();
    void soloLectura();

private:
    // Finds a node without selecting it, for tests that must store a value before the editors read
    // the node. The pointer is good only while `doc` lives.
    Nodo* nodo(const QString& nombre) { return doc->escena->raiz->buscar(nombre); }
    // Finds and selects in one step, for tests that start from a node with nothing stored.
    Nodo* elegir(const QString& nombre) {
        Nodo* n = nodo(nombre);
        doc->elegir(n);
        return n;
    }

    // Held by a plain pointer, so `cleanup` has to delete it. The inspector receives the address
    // of its inner `proyecto`, which is why it must outlive the inspector.
    pruebas::ProyectoDePrueba* proyecto = nullptr;
    // Declared before `inspector`, so that even without `cleanup` the document would be destroyed
    // after the inspector that was given its address.
    std::unique_ptr<EscenaAbierta> doc;
    std::unique_ptr<Inspector> inspector;
};

// The inspector comes last because `mostrar` takes bare pointers to the document and the project,
// and both must exist by then.
void EditoresDeValorPrueba::init() {
    proyecto = new pruebas::ProyectoDePrueba;
    doc = escenaConTodos();
    inspector = std::make_unique<Inspector>();
    inspector->mostrar(doc.get(), &proyecto->proyecto);
}

// Tears down in the opposite order to `init`: the inspector goes first, while the document and
// project it points to are still alive.
void EditoresDeValorPrueba::cleanup() {
    inspector.reset();
    doc.reset();
    delete proyecto;
    proyecto = nullptr;
}

void EditoresDeValorPrueba::eleccionDelEditor_data() {
    QTest::addColumn<QString>("nodo");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<bool>("conProyecto");
    QTest::addColumn<QString>("clase");

    // The two composite editors, this pair and the shape further down, are expected as a bare
    // `QWidget` that holds the real fields.
    QTest::newRow("par") << "Imagen" << "posicion" << true << "QWidget";
    QTest::newRow("decimal") << "Imagen" << "rotacion" << true << "QDoubleSpinBox";
    // This property and `columnas` are both integers; the one with a fixed set of named options
    // gets a list, the other a spin box.
    QTest::newRow("entero con opciones") << "Etiqueta" << "alineacion_horizontal" << true << "QComboBox";
    QTest::newRow("entero") << "Imagen" << "columnas" << true << "QSpinBox";
    QTest::newRow("casilla") << "Imagen" << "visible" << true << "QCheckBox";
    // The label `texto` is the same in this row and the next, but the node type changes the
    // widget: several lines for a Label, a single line for a Button.
    QTest::newRow("texto de Label") << "Etiqueta" << "texto" << true << "QPlainTextEdit";
    QTest::newRow("texto de Button") << "Boton" << "texto" << true << "QLineEdit";
    QTest::newRow("canal con proyecto") << "Audio" << "canal_audio" << true << "QComboBox";
    // Without a project there is no list of buses to offer, so the same property falls back to
    // free text. The rows below show that animation and sound lists stay lists without a project.
    QTest::newRow("canal sin proyecto") << "Audio" << "canal_audio" << false << "QLineEdit";
    QTest::newRow("animación de cuadros") << "Animada" << "animacion_actual" << false << "QComboBox";
    QTest::newRow("animación del animador") << "Animador" << "animacion_actual" << false << "QComboBox";
    QTest::newRow("color") << "Imagen" << "cambiar_color" << true << "QPushButton";
    QTest::newRow("imagen") << "Imagen" << "imagen" << true << "QComboBox";
    QTest::newRow("sonido sin proyecto") << "Audio" << "audio" << false << "QComboBox";
    QTest::newRow("forma") << "Choque" << "forma" << true << "QWidget";
    QTest::newRow("baldosas") << "Mapa" << "conjunto_baldosas" << true << "QLabel";
}

void EditoresDeValorPrueba::eleccionDelEditor() {
    QFETCH(QString, nodo);
    QFETCH(QString, etiqueta);
    QFETCH(bool, conProyecto);
    QFETCH(QString, clase);
    // Replaces the project given in `init` before the node is selected, so that the editors are
    // made with or without it as the row asks.
    inspector->mostrar(doc.get(), conProyecto ? &proyecto->proyecto : nullptr);
    elegir(nodo);
    QWidget* w = campo(*inspector, etiqueta);
    QVERIFY(w);
    // Compares the class name of the object itself, so a subclass with its own `Q_OBJECT` would
    // fail the row even though a cast to the base class would succeed.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), clase);
}

void EditoresDeValorPrueba::angulo_data() {
    QTest::addColumn<QString>("nodo");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<double>("grados");

    // Angles are stored in radians and shown in degrees. 0.7853982 rad is about 45.000002 degrees,
    // which the field's single decimal rounds to 45.0, so the comparison with 45.0 holds.
    QTest::newRow("rotación guardada") << "Imagen" << "rotation" << "rotacion" << QVariant(0.7853982) << 45.0;
    // Nothing is stored here: the 45 degrees must come from the factory value of the property.
    QTest::newRow("ángulo de fábrica") << "Cuerpo" << "floor_max_angle" << "angulo_maximo_piso" << QVariant() << 45.0;
}

void EditoresDeValorPrueba::angulo() {
    QFETCH(QString, nodo);
    QFETCH(QString, clave);
    QFETCH(QString, etiqueta);
    QFETCH(QVariant, guardado);
    QFETCH(double, grados);
    // `this->` is needed because the fetched `nodo` string hides the method of the same name.
    Nodo* n = this->nodo(nodo);
    // An invalid `guardado` means the key stays out of the node, which is different from storing
    // an empty value.
    if (guardado.isValid())
        n->propiedades.insert(clave, guardado);
    doc->elegir(n);
    auto* campo = campoComo<QDoubleSpinBox>(*inspector, etiqueta);
    QVERIFY(campo);
    QCOMPARE(campo->suffix(), QStringLiteral(" °"));
    QCOMPARE(campo->decimals(), 1);
    QCOMPARE(campo->value(), grados);
    QCOMPARE(campo->buttonSymbols(), QAbstractSpinBox::NoButtons);
    // With keyboard tracking off, the field reports a typed number once it is committed, so typing
    // 90 doesn't write 9 on the way.
    QVERIFY(!campo->keyboardTracking());

    campo->setValue(90);
    // The way back goes from degrees to radians: 90 * 0.017453292519943295 is about 1.5708, and
    // that is what the node must hold.
    QCOMPARE(n->propiedades.value(clave).toDouble(), 90 * 0.017453292519943295);
}

void EditoresDeValorPrueba::par() {
    Nodo* n = elegir(QStringLiteral("Imagen"));
    QWidget* caja = campo(*inspector, QStringLiteral("posicion"));
    QDoubleSpinBox* x = numeroDe(caja, 0);
    QDoubleSpinBox* y = numeroDe(caja, 1);
    QCOMPARE(x->prefix(), QStringLiteral("x "));
    QCOMPARE(y->prefix(), QStringLiteral("y "));
    QCOMPARE(x->decimals(), 2);

    // Created after the selection, so it counts just the notices caused by the edits below.
    QSignalSpy avisos(doc.get(), &EscenaAbierta::nodoCambio);
    x->setValue(12.5);
    const QVariant valor = n->propiedades.value(QStringLiteral("position"));
    // The type is checked apart from the value because `toPointF` would also convert an integer
    // `QPoint` and hide a wrong type.
    QCOMPARE(valor.metaType(), QMetaType::fromType<QPointF>());
    // Only x was touched, yet the whole pair is written, with y taken from what its field shows.
    QCOMPARE(valor.toPointF(), QPointF(12.5, 0));
    // Volver a (0, 0) es el "Vector2(0, 0)" de fábrica: la clave se va.
    x->setValue(0);
    QVERIFY(!n->propiedades.contains(QStringLiteral("position")));
    // One notice for storing 12.5 and one for removing the key: a removal is announced as well.
    QCOMPARE(avisos.count(), 2);
    // Las dos escrituras seguidas del inspector son un solo paso.
    QCOMPARE(doc->paraDeshacer.size(), 1);
}

void EditoresDeValorPrueba::opciones() {
    Nodo* n = nodo(QStringLiteral("Etiqueta"));
    // The list has four entries, so 7 matches none of them.
    n->propiedades.insert(QStringLiteral("horizontal_alignment"), 7);
    doc->elegir(n);
    auto* lista = campoComo<QComboBox>(*inspector, QStringLiteral("alineacion_horizontal"));
    QCOMPARE(lista->count(), 4);
    QCOMPARE(lista->itemText(2), QStringLiteral("Derecha"));
    // The number to store travels as item data, separate from the text on show.
    QCOMPARE(lista->itemData(2).toInt(), 2);
    // Un valor que no está en la lista muestra la primera y no escribe nada.
    QCOMPARE(lista->currentIndex(), 0);
    // Filling the editor must not pass through the path that writes. Otherwise just selecting this
    // node would turn the 7 into the first option.
    QCOMPARE(n->propiedades.value(QStringLiteral("horizontal_alignment")).toInt(), 7);

    lista->setCurrentIndex(2);
    QCOMPARE(n->propiedades.value(QStringLiteral("horizontal_alignment")), QVariant(2));
    // Going through index 2 first matters: the list was already at 0, and `setCurrentIndex` to the
    // current index emits nothing, so the 7 would have stayed.
    lista->setCurrentIndex(0);
    QVERIFY(!n->propiedades.contains(QStringLiteral("horizontal_alignment")));

    // Otra vista lo cambia: la lista lo sigue.
    n->propiedades.insert(QStringLiteral("horizontal_alignment"), 1);
    // The second argument of `cambioUnNodo` tells who made the change. An object that isn't the
    // inspector plays the part of another view.
    QObject otra;
    doc->cambioUnNodo(n, &otra);
    QCOMPARE(lista->currentText(), QStringLiteral("Centro"));
}

void EditoresDeValorPrueba::entero() {
    Nodo* n = elegir(QStringLiteral("Imagen"));
    auto* campo = campoComo<QSpinBox>(*inspector, QStringLiteral("columnas"));
    QCOMPARE(campo->value(), 1);
    // The limits are checked because a plain `QSpinBox` only covers 0 to 99 and would clamp larger
    // values.
    QCOMPARE(campo->minimum(), -1000000000);
    QCOMPARE(campo->maximum(), 1000000000);
    QVERIFY(!campo->keyboardTracking());
    campo->setValue(4);
    QCOMPARE(n->propiedades.value(QStringLiteral("hframes")), QVariant(4));
    // 1 is the factory value seen at the start, so returning to it removes the key that the 4 had
    // created.
    campo->setValue(1);
    QVERIFY(!n->propiedades.contains(QStringLiteral("hframes")));
}

void EditoresDeValorPrueba::lineaDeTexto_data() {
    QTest::addColumn<QString>("nodo");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<QVariant>("guardado");

    QTest::newRow("String") << "Boton" << "texto" << "text" << "Hola" << QVariant(QStringLiteral("Hola"));
    // A bus name is stored as `NombreClave`, not as a plain string; the expected value fixes the
    // type as well as the text.
    QTest::newRow("StringName") << "Audio" << "canal_audio" << "bus" << "Musica"
                                << QVariant::fromValue(NombreClave{QStringLiteral("Musica")});
    // The invalid `QVariant` expected here and in the next row means that the key must be gone
    // after typing the factory text.
    QTest::newRow("StringName de fábrica") << "Audio" << "canal_audio" << "bus" << "Master" << QVariant();
    QTest::newRow("String vacío de fábrica") << "Boton" << "texto" << "text" << "" << QVariant();
}

void EditoresDeValorPrueba::lineaDeTexto() {
    QFETCH(QString, nodo);
    QFETCH(QString, etiqueta);
    QFETCH(QString, clave);
    QFETCH(QString, escrito);
    QFETCH(QVariant, guardado);
    // Sin proyecto, el canal también es una línea de texto.
    inspector->mostrar(doc.get(), nullptr);
    Nodo* n = elegir(nodo);
    auto* linea = campoComo<QLineEdit>(*inspector, etiqueta);
    QVERIFY(linea);
    linea->setFocus();
    linea->selectAll();
    // Types something different first. Without it, the rows that end on the factory value would
    // pass even if the editor never wrote, since the key was missing from the start.
    QTest::keyClicks(linea, QStringLiteral("zz"));
    linea->selectAll();
    // `keyClicks` with an empty string sends no keys, so the selected text is deleted with
    // Backspace instead.
    if (escrito.isEmpty())
        QTest::keyClick(linea, Qt::Key_Backspace);
    else
        QTest::keyClicks(linea, escrito);
    // `value` returns an invalid `QVariant` for a missing key, which is how the factory rows
    // match.
    QCOMPARE(n->propiedades.value(clave), guardado);
}

void EditoresDeValorPrueba::textoConFoco_data() {
    QTest::addColumn<bool>("parrafo");
    QTest::newRow("línea") << false;
    QTest::newRow("párrafo") << true;
}

void EditoresDeValorPrueba::textoConFoco() {
    QFETCH(bool, parrafo);
    // `hasFocus` is true only inside the active window, so this test has to show the inspector and
    // wait for activation before it uses the keyboard.
    inspector->show();
    inspector->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(inspector.get()));
    Nodo* n = elegir(parrafo ? QStringLiteral("Etiqueta") : QStringLiteral("Boton"));
    QWidget* w = campo(*inspector, QStringLiteral("texto"));
    // Reads the visible text from either widget, so that both rows share the same steps.
    auto mostrado = [w] {
        if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            return p->toPlainText();
        return qobject_cast<QLineEdit*>(w)->text();
    };
    w->setFocus();
    QTRY_VERIFY(w->hasFocus());
    QTest::keyClicks(w, QStringLiteral("Hol"));
    // The text reaches the node while typing, with no Enter and no loss of focus.
    QCOMPARE(n->propiedades.value(QStringLiteral("text")).toString(), QStringLiteral("Hol"));

    // Otra vista cambia el mismo nodo: lo tecleado queda en pantalla.
    QObject otra;
    n->propiedades.insert(QStringLiteral("text"), QStringLiteral("Chau"));
    doc->cambioUnNodo(n, &otra);
    QCOMPARE(mostrado(), QStringLiteral("Hol"));

    // Sin el foco, sí se relee.
    w->clearFocus();
    // The node still holds "Chau", so the same notice is enough now that the field has lost the
    // focus. It also shows that leaving the field doesn't write the old "Hol" over the other
    // view's value.
    doc->cambioUnNodo(n, &otra);
    QCOMPARE(mostrado(), QStringLiteral("Chau"));
}

void EditoresDeValorPrueba::parrafo() {
    Nodo* n = nodo(QStringLiteral("Etiqueta"));
    n->propiedades.insert(QStringLiteral("text"), QStringLiteral("Uno"));
    doc->elegir(n);
    auto* campo = campoComo<QPlainTextEdit>(*inspector, QStringLiteral("texto"));
    QCOMPARE(campo->toPlainText(), QStringLiteral("Uno"));
    QCOMPARE(campo->height(), 58);

    QSignalSpy avisos(doc.get(), &EscenaAbierta::nodoCambio);
    campo->setPlainText(QStringLiteral("Uno\nDos"));
    QCOMPARE(n->propiedades.value(QStringLiteral("text")), QVariant(QStringLiteral("Uno\nDos")));
    // Replacing the whole text counts as a single change, line break included.
    QCOMPARE(avisos.count(), 1);
    campo->clear();
    QVERIFY(!n->propiedades.contains(QStringLiteral("text")));
}

void EditoresDeValorPrueba::color_data() {
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("estilo");

    QTest::newRow("de fábrica") << QVariant() << "#FFFFFFFF" << "QPushButton{background:#ffffff;color:#1a1f1a;}";
    // The button text puts alpha first: red 10, green 20, blue 30 and alpha 80 give "#80102030".
    // The background leaves alpha out, "#102030", and the lettering turns light because the colour
    // is dark.
    QTest::newRow("oscuro con transparencia") << QVariant(QColor(0x10, 0x20, 0x30, 0x80)) << "#80102030"
                                              << "QPushButton{background:#102030;color:#e8ede8;}";
    // A value kept as `Crudo` can't be read as a colour, so the button shows the same as with
    // nothing stored.
    QTest::newRow("ilegible") << QVariant::fromValue(tolvo::Crudo{QStringLiteral("algo"), {}}) << "#FFFFFFFF"
                              << "QPushButton{background:#ffffff;color:#1a1f1a;}";
}

void EditoresDeValorPrueba::color() {
    QFETCH(QVariant, guardado);
    QFETCH(QString, texto);
    QFETCH(QString, estilo);
    Nodo* n = nodo(QStringLiteral("Imagen"));
    if (guardado.isValid())
        n->propiedades.insert(QStringLiteral("modulate"), guardado);
    doc->elegir(n);
    auto* boton = campoComo<QPushButton>(*inspector, QStringLiteral("cambiar_color"));
    QCOMPARE(boton->text(), texto);
    QCOMPARE(boton->styleSheet(), estilo);
}

void EditoresDeValorPrueba::elegirColor() {
    Nodo* n = elegir(QStringLiteral("Imagen"));
    auto* boton = campoComo<QPushButton>(*inspector, QStringLiteral("cambiar_color"));
    QSignalSpy avisos(doc.get(), &EscenaAbierta::nodoCambio);

    // Cancelar no escribe nada.
    QString titulo;
    // The answer is set before the click because the dialog opens inside it. An invalid `QColor`
    // is what Qt's colour dialog returns on cancel, and `titulo` receives the dialog title.
    pruebas::responderColor(QColor(), &titulo);
    boton->click();
    QCOMPARE(titulo, QStringLiteral("Elegir color"));
    QVERIFY(n->propiedades.isEmpty());
    QCOMPARE(avisos.count(), 0);

    pruebas::responderColor(QColor(255, 0, 0, 128));
    boton->click();
    QCOMPARE(n->propiedades.value(QStringLiteral("modulate")).value<QColor>(), QColor(255, 0, 0, 128));
    // Alpha 128 is 0x80, hence the leading "80". The button refreshes after its own write.
    QCOMPARE(boton->text(), QStringLiteral("#80FF0000"));
    QCOMPARE(avisos.count(), 1);

    // Blanco es el de fábrica: la clave se va.
    pruebas::responderColor(QColor(Qt::white));
    boton->click();
    QVERIFY(!n->propiedades.contains(QStringLiteral("modulate")));
    QCOMPARE(boton->text(), QStringLiteral("#FFFFFFFF"));
}

void EditoresDeValorPrueba::forma() {
    Nodo* n = elegir(QStringLiteral("Choque"));
    QWidget* caja = campo(*inspector, QStringLiteral("forma"));
    auto* lista = caja->findChild<QComboBox*>();
    QDoubleSpinBox* ancho = numeroDe(caja, 0);
    QDoubleSpinBox* alto = numeroDe(caja, 1);
    QDoubleSpinBox* radio = numeroDe(caja, 2);
    QCOMPARE(lista->currentText(), QStringLiteral("(vacía)"));
    QCOMPARE(ancho->prefix(), QStringLiteral("ancho "));
    QCOMPARE(radio->prefix(), QStringLiteral("radio "));
    // `isHidden` is used because the inspector is never shown in this test: `isVisible` would be
    // false for the three fields whatever the editor did.
    QVERIFY(ancho->isHidden() && alto->isHidden() && radio->isHidden());

    lista->setCurrentIndex(2);
    // Only the type is set, so the comparison also demands that the other measures of a newly
    // chosen shape be the defaults of `Forma`.
    Forma esperada;
    esperada.tipo = QStringLiteral("CircleShape2D");
    QCOMPARE(n->propiedades.value(QStringLiteral("shape")).value<Forma>(), esperada);
    QVERIFY(ancho->isHidden() && alto->isHidden() && !radio->isHidden());

    radio->setValue(20.5);
    QCOMPARE(n->propiedades.value(QStringLiteral("shape")).value<Forma>().radio, 20.5);

    lista->setCurrentIndex(1);
    QVERIFY(!ancho->isHidden() && !alto->isHidden() && radio->isHidden());
    ancho->setValue(64);
    const Forma rect = n->propiedades.value(QStringLiteral("shape")).value<Forma>();
    QCOMPARE(rect.tipo, QStringLiteral("RectangleShape2D"));
    // Only the width was entered. The 32 is the height the rectangle started with, which must
    // survive a change of width.
    QCOMPARE(rect.tamano, QPointF(64, 32));

    lista->setCurrentIndex(0);
    QVERIFY(!n->propiedades.contains(QStringLiteral("shape")));
    QVERIFY(ancho->isHidden() && alto->isHidden() && radio->isHidden());
}

void EditoresDeValorPrueba::formaDeOtroTipo() {
    Nodo* n = nodo(QStringLiteral("Choque"));
    // A capsule isn't among the shapes the editor handles, so it arrives as a generic `Interno`
    // with its own properties.
    Interno capsula{QStringLiteral("CapsuleShape2D"), {{QStringLiteral("radius"), 5.0}}};
    n->propiedades.insert(QStringLiteral("shape"), QVariant::fromValue(capsula));
    doc->elegir(n);
    auto* lista = campo(*inspector, QStringLiteral("forma"))->findChild<QComboBox*>();
    QCOMPARE(lista->currentText(), QStringLiteral("(vacía)"));
    // Showing "(vacía)" must not erase the capsule: it stays whole until the user picks something.
    QCOMPARE(n->propiedades.value(QStringLiteral("shape")).value<Interno>(), capsula);
    lista->setCurrentIndex(1);
    // Choosing the rectangle replaces the capsule completely. It equals `Forma()` because a
    // default `Forma` is already a rectangle.
    QCOMPARE(n->propiedades.value(QStringLiteral("shape")).value<Forma>(), Forma());
}

void EditoresDeValorPrueba::soloLectura_data() {
    QTest::addColumn<QString>("nodo");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<QString>("texto");

    // A value stored inside the scene has no path to show, so the label gives a name for its type.
    QTest::newRow("subrecurso") << "Mapa" << "tile_set" << "conjunto_baldosas"
                                << QVariant::fromValue(Interno{QStringLiteral("TileSet"), {}}) << "ConjuntoBaldosas";
    QTest::newRow("sin valor") << "Mapa" << "tile_set" << "conjunto_baldosas" << QVariant() << "(vacío)";
    QTest::newRow("recurso externo") << "Sombra" << "occluder" << "obstructor"
                                     << QVariant::fromValue(Recurso{QStringLiteral("OccluderPolygon2D"),
                                                                    QStringLiteral("res://sombras/caja.tres")})
                                     << "sombras/caja.tres";
}

void EditoresDeValorPrueba::soloLectura() {
    QFETCH(QString, nodo);
    QFETCH(QString, clave);
    QFETCH(QString, etiqueta);
    QFETCH(QVariant, guardado);
    QFETCH(QString, texto);
    Nodo* n = this->nodo(nodo);
    if (guardado.isValid())
        n->propiedades.insert(clave, guardado);
    doc->elegir(n);
    // These properties get a label instead of a field, and the tooltip tells the user why.
    auto* l = campoComo<QLabel>(*inspector, etiqueta);
    QVERIFY(l);
    QCOMPARE(l->text(), texto);
    QCOMPARE(l->objectName(), QStringLiteral("secundario"));
    QCOMPARE(l->toolTip(), QStringLiteral("Todavía no se puede cambiar desde el Inspector de Mi Tolvo."));
}

// The `.moc` include that follows is needed because the `Q_OBJECT` class is defined in a .cpp;
// without it the class has no meta-object code to link.
MI_TOLVO_PRUEBA(EditoresDeValorPrueba)
#include "editores_de_valor_prueba.moc"
