/*
 * Drives a real `Inspector` through its public calls and its child widgets, and checks what the
 * panel shows against what ends up in the node's property map. Before each test `init` builds a
 * temporary project, a scene parsed from text and a panel bound to both. Selection goes through
 * `doc->elegir`, and the panel is then searched by visible label rather than by internal name.
 * Edits travel from a spin box or checkbox to `propiedades`, and `nodoCambio` and `paraDeshacer`
 * tell whether a write happened. Undo replaces the node tree, so node and widget pointers taken
 * before it must be looked up again.
 */
#include "editor/vistas/inspector.h"

#include "comun/prueba.h"
#include "editor/vistas/inspector_ayudas.h"
#include "editor/vistas/inspector_escenas.h"
#include "modelo/valores.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

using pruebas::campo;
using pruebas::campoComo;
using pruebas::secciones;
using pruebas::texto;
using tolvo::EscenaAbierta;
using tolvo::Inspector;
using tolvo::Nodo;

namespace {

// Compared word for word in `sinPropiedades`, so changing the panel's text means changing it here
// too.
const QString kNoTiene = QStringLiteral("Este nodo no tiene propiedades para mostrar en Mi Tolvo.");

}  // namespace

// Qt Test runs the private slots in order and feeds a slot from the one named the same plus
// `_data`. `init` and `cleanup` run around every data row as well, so no row sees edits made by
// another.
class InspectorPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void vacio();
    void tituloYSecciones();
    void sinPropiedades_data();
    void sinPropiedades();
    void instancia();
    void filaDeCodigo_data();
    void filaDeCodigo();
    void plegarSeccion();
    void ponerValorYDefecto_data();
    void ponerValorYDefecto();
    void releerSinReconstruir();
    void noRelee_data();
    void noRelee();
    void deshacerReconstruye();
    void loEscritoAMediasAlDeshacer();
    void loEscritoAMediasAlElegirOtro();
    void otroDocumento();
    void entraEnSuColumna();

private:
    // The pointer belongs to the scene's tree and is good only while that tree lives; after
    // `deshacer` ask again or use `doc->elegido`.
    Nodo* nodo(const QString& ruta) { return doc->escena->raiz->buscar(ruta); }

    // Declaration order matters: members are destroyed in reverse, so the panel goes before the
    // document and the project it was handed as raw pointers.
    std::unique_ptr<pruebas::ProyectoDePrueba> proyecto;
    std::unique_ptr<EscenaAbierta> doc;
    std::unique_ptr<Inspector> inspector;
};

// Only `enemigo.tscn` and `doble.tscn` are written to the project. `falta.tscn` is not, which is
// what makes the node "Perdido" an instance whose scene cannot be found. Nothing is selected yet
// when a test starts.
void InspectorPrueba::init() {
    proyecto = std::make_unique<pruebas::ProyectoDePrueba>();
    QVERIFY(proyecto->poner(QStringLiteral("enemigo.tscn"), escenas::kEnemigo));
    QVERIFY(proyecto->poner(QStringLiteral("doble.tscn"), escenas::kDoble));
    doc = pruebas::abrirEscena(QString::fromUtf8(escenas::kEscena));
    QVERIFY(doc);
    inspector = std::make_unique<Inspector>();
    inspector->mostrar(doc.get(), &proyecto->proyecto);
}

// Takes the panel down first, while the document and project it points to are still alive.
void InspectorPrueba::cleanup() {
    inspector.reset();
    doc.reset();
    proyecto.reset();
}

void InspectorPrueba::vacio() {
    Inspector solo;
    solo.mostrar(nullptr, nullptr);
    QCOMPARE(texto(solo, "titulo"), QStringLiteral("Inspector"));
    QCOMPARE(texto(solo, "secundario"), QStringLiteral("Elegí un nodo para ver cómo es."));
    QVERIFY(secciones(solo).isEmpty());

    // Un documento sin nodo elegido también está vacío; elegir arma al momento.
    QCOMPARE(texto(*inspector, "titulo"), QStringLiteral("Inspector"));
    doc->elegir(nodo(QStringLiteral("Jugador")));
    QCOMPARE(texto(*inspector, "titulo"), QStringLiteral("Jugador  ·  Imagen2D"));
    doc->elegir(nullptr);
    QCOMPARE(texto(*inspector, "titulo"), QStringLiteral("Inspector"));
    // `campo` searches all descendants, so this also demands that the old rows are no longer under
    // the panel when `elegir` returns, with no event loop in between.
    QVERIFY(!campo(*inspector, QStringLiteral("posicion")));
}

void InspectorPrueba::tituloYSecciones() {
    doc->elegir(nodo(QStringLiteral("Jugador")));
    QCOMPARE(texto(*inspector, "secundario"), QStringLiteral("Hereda de Nodo2D → ElementoVisible → NodoBase → Objeto"));
    QCOMPARE(secciones(*inspector), (QStringList{QStringLiteral("Imagen2D"), QStringLiteral("Nodo2D")}));

    // Cada fila lleva el nombre en castellano, con su tipo en la ayuda.
    auto* x = campo(*inspector, QStringLiteral("posicion"))->findChildren<QDoubleSpinBox*>().value(0);
    // The pair editor holds two spin boxes, 0 for x and 1 for y. `value(0)` on an empty list gives
    // null, which this catches before the 10 of `Vector2(10, 20)` is read.
    QVERIFY(x);
    QCOMPARE(x->value(), 10.0);
    QLabel* etiqueta = nullptr;
    for (QLabel* l : inspector->findChildren<QLabel*>())
        if (l->text() == QLatin1String("posicion"))
            etiqueta = l;
    QVERIFY(etiqueta);
    QCOMPARE(etiqueta->toolTip(), QStringLiteral("posicion — Par"));
    // Las de nivel 2 se muestran igual.
    QVERIFY(campo(*inspector, QStringLiteral("fotograma")));
    // Un Sprite2D no tiene sección de estilo.
    QVERIFY(!secciones(*inspector).contains(QStringLiteral("Estilo de la letra")));
}

// An empty `nota` means that only the "no properties" text is expected. Both instance rows have a
// title that ends after the separator, because no type could be found: one scene is missing, and
// the root of the other is itself an instance, which is not followed.
void InspectorPrueba::sinPropiedades_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("nota");

    QTest::newRow("tipo desconocido") << "Raro" << "Raro  ·  Misterio" << QString();
    QTest::newRow("escena que falta") << "Perdido" << "Perdido  ·  "
                                      << "Es la escena «falta.tscn» puesta acá. Lo que cambies abajo vale solo para "
                                         "esta; para cambiarla en todos lados, abrila (ícono de la escena en Nodos en "
                                         "la escena).";
    QTest::newRow("raíz que es otra instancia")
        << "Doble" << "Doble  ·  "
        << "Es la escena «doble.tscn» puesta acá. Lo que cambies abajo vale solo para esta; para cambiarla en todos "
           "lados, abrila (ícono de la escena en Nodos en la escena).";
}

void InspectorPrueba::sinPropiedades() {
    QFETCH(QString, ruta);
    QFETCH(QString, titulo);
    QFETCH(QString, nota);
    doc->elegir(nodo(ruta));
    QCOMPARE(texto(*inspector, "titulo"), titulo);
    QCOMPARE(texto(*inspector, "secundario"), QString());

    // `titulo` and `secundario` hang directly from the panel, so skipping its direct children
    // leaves just the labels of the body.
    QStringList etiquetas;
    for (QLabel* l : inspector->findChildren<QLabel*>())
        if (l->parentWidget() != inspector.get())
            etiquetas << l->text();
    QStringList esperadas;
    // The order counts: the note about the instance comes before the text saying there is nothing
    // to show.
    if (!nota.isEmpty())
        esperadas << nota;
    esperadas << kNoTiene;
    QCOMPARE(etiquetas, esperadas);
    QVERIFY(secciones(*inspector).isEmpty());
    // With no known type there is no code row either, so no button to open or attach code.
    QVERIFY(inspector->findChildren<QPushButton*>().isEmpty());
}

// Checks the three sources of a value on an instance: its own map, the root of its scene, and the
// catalogue. The same order decides whether an edit is stored or its key removed.
void InspectorPrueba::instancia() {
    Nodo* enemigo = nodo(QStringLiteral("Enemigo"));
    doc->elegir(enemigo);
    QCOMPARE(texto(*inspector, "titulo"), QStringLiteral("Enemigo  ·  Imagen2D"));
    QCOMPARE(secciones(*inspector), (QStringList{QStringLiteral("Imagen2D"), QStringLiteral("Nodo2D")}));

    // Lo propio gana; lo que no pisa viene de la raíz de su escena; lo demás, de fábrica.
    auto par = [this](const QString& etiqueta) {
        const auto campos = campo(*inspector, etiqueta)->findChildren<QDoubleSpinBox*>();
        return QPointF(campos.value(0)->value(), campos.value(1)->value());
    };
    QCOMPARE(par(QStringLiteral("posicion")), QPointF(5, 5));
    QCOMPARE(par(QStringLiteral("escala")), QPointF(2, 3));
    QCOMPARE(par(QStringLiteral("desplazamiento")), QPointF(0, 0));

    // Escribir en la instancia va a su mapa. Lo de fábrica es lo que trae la raíz de su
    // escena cuando lo trae: (0, 0) en la posición queda escrito, porque sacar la clave
    // haría saltar el nodo a la (100, 200) de la raíz.
    auto escribir = [this](const QString& etiqueta, double x, double y) {
        // Each `setValue` that changes a number writes the whole pair, so position goes (5, 5),
        // (0, 5), (0, 0). The row is looked up again between the two so that the second write does
        // not depend on widgets found before the first.
        auto campos = campo(*inspector, etiqueta)->findChildren<QDoubleSpinBox*>();
        campos.value(0)->setValue(x);
        campos = campo(*inspector, etiqueta)->findChildren<QDoubleSpinBox*>();
        campos.value(1)->setValue(y);
    };
    escribir(QStringLiteral("posicion"), 0, 0);
    // The (-1, -1) fallback tells a stored (0, 0) from a missing key, which would otherwise also
    // read as (0, 0).
    QCOMPARE(enemigo->propiedades.value(QStringLiteral("position"), QPointF(-1, -1)).toPointF(), QPointF(0, 0));
    escribir(QStringLiteral("escala"), 1, 1);
    QCOMPARE(enemigo->propiedades.value(QStringLiteral("scale"), QPointF(-1, -1)).toPointF(), QPointF(1, 1));
    // Passes through (2, 1), which is stored, and lands on (2, 3), the root's own scale. The key
    // is then dropped and the field goes on showing (2, 3), now inherited.
    escribir(QStringLiteral("escala"), 2, 3);
    QVERIFY(!enemigo->propiedades.contains(QStringLiteral("scale")));
    QCOMPARE(par(QStringLiteral("escala")), QPointF(2, 3));
    // Lo que la raíz no trae se compara con el catálogo.
    escribir(QStringLiteral("desplazamiento"), 3, 0);
    QCOMPARE(enemigo->propiedades.value(QStringLiteral("offset"), QPointF(-1, -1)).toPointF(), QPointF(3, 0));
    escribir(QStringLiteral("desplazamiento"), 0, 0);
    QVERIFY(!enemigo->propiedades.contains(QStringLiteral("offset")));
    // The enemy scene keeps its scale of (2, 3): edits on the instance stay in the instance.
    std::unique_ptr<tolvo::Escena> suya = proyecto->proyecto.leerEscena(QStringLiteral("res://enemigo.tscn"));
    QCOMPARE(suya->raiz->propiedades.value(QStringLiteral("scale")).toPointF(), QPointF(2, 3));
}

// "Jugador" carries its script in the open scene, so its row must read the same without a project.
// "Enemigo" has none of its own and gets it from the root of `enemigo.tscn`.
void InspectorPrueba::filaDeCodigo_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<bool>("conProyecto");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<QString>("boton");

    QTest::newRow("propio") << "Jugador" << true << "Código: jugador.tlv" << "Abrir";
    QTest::newRow("sin código") << "Otro" << true << "Sin código" << "Adjuntar código";
    QTest::newRow("de su escena") << "Enemigo" << true << "Código (de su escena): enemigo.tlv" << "Abrir";
    QTest::newRow("sin proyecto, propio") << "Jugador" << false << "Código: jugador.tlv" << "Abrir";
}

void InspectorPrueba::filaDeCodigo() {
    QFETCH(QString, ruta);
    QFETCH(bool, conProyecto);
    QFETCH(QString, etiqueta);
    QFETCH(QString, boton);
    // Replaces the binding made by `init`, keeping the document and dropping the project.
    if (!conProyecto)
        inspector->mostrar(doc.get(), nullptr);
    Nodo* n = nodo(ruta);
    doc->elegir(n);

    QPushButton* elBoton = nullptr;
    for (QPushButton* b : inspector->findChildren<QPushButton*>())
        if (b->text() == boton)
            elBoton = b;
    QVERIFY(elBoton);
    // The button's parent is taken as the row, so the label checked is the one beside this button
    // and not another in the panel.
    auto* fila = elBoton->parentWidget();
    QCOMPARE(fila->findChild<QLabel*>()->text(), etiqueta);
    QVERIFY(!elBoton->icon().isNull());

    QSignalSpy pidio(inspector.get(), &Inspector::pidioCodigo);
    elBoton->click();
    QCOMPARE(pidio.count(), 1);
    // The signal carries the selected node for both "Abrir" and "Adjuntar código". For an instance
    // that is the instance itself, not the root of its scene.
    QCOMPARE(pidio.at(0).at(0).value<Nodo*>(), n);
}

// The panel is never shown here, so plain `isVisible` would be false throughout. `isVisibleTo`
// asks whether the row would be seen if the panel were.
void InspectorPrueba::plegarSeccion() {
    doc->elegir(nodo(QStringLiteral("Jugador")));
    QToolButton* cabeza = nullptr;
    for (QToolButton* b : inspector->findChildren<QToolButton*>())
        if (b->text() == QLatin1String("Nodo2D"))
            cabeza = b;
    QVERIFY(cabeza);
    QWidget* fila = campo(*inspector, QStringLiteral("posicion"));
    QCOMPARE(cabeza->arrowType(), Qt::DownArrow);
    QVERIFY(fila->isVisibleTo(inspector.get()));

    cabeza->click();
    QCOMPARE(cabeza->arrowType(), Qt::RightArrow);
    QVERIFY(!fila->isVisibleTo(inspector.get()));
    QVERIFY(campo(*inspector, QStringLiteral("imagen"))->isVisibleTo(inspector.get()));

    // Folding is not remembered across a rebuild: every section comes back open. The earlier
    // `fila` and `cabeza` are not reused after this.
    inspector->rehacer();
    QVERIFY(campo(*inspector, QStringLiteral("posicion"))->isVisibleTo(inspector.get()));
    for (QToolButton* b : inspector->findChildren<QToolButton*>())
        QCOMPARE(b->arrowType(), Qt::DownArrow);
}

// `marcar` is the final state of the box and `queda` says whether the key must remain in the map
// afterwards.
void InspectorPrueba::ponerValorYDefecto_data() {
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<bool>("marcar");
    QTest::addColumn<bool>("queda");

    // "visible" vale true de fábrica: apagarlo lo guarda, prenderlo lo saca.
    QTest::newRow("distinto del de fábrica") << "visible" << false << true;
    QTest::newRow("igual al de fábrica") << "visible" << true << false;
    QTest::newRow("flip apagado es el de fábrica") << "voltear_horizontal" << false << false;
}

void InspectorPrueba::ponerValorYDefecto() {
    QFETCH(QString, etiqueta);
    QFETCH(bool, marcar);
    QFETCH(bool, queda);
    Nodo* n = nodo(QStringLiteral("Otro"));
    // Both keys start at the opposite of their factory value, so removing a key is a visible
    // change.
    n->propiedades.insert(QStringLiteral("visible"), false);
    n->propiedades.insert(QStringLiteral("flip_h"), true);
    doc->elegir(n);
    auto* casilla = campoComo<QCheckBox>(*inspector, etiqueta);
    QVERIFY(casilla);
    const QString clave = etiqueta == QLatin1String("visible") ? QStringLiteral("visible") : QStringLiteral("flip_h");

    QSignalSpy avisos(doc.get(), &EscenaAbierta::nodoCambio);
    // `setChecked` with the current state emits nothing, so the box is flipped first. In the first
    // row "visible" starts off, goes on (key removed) and then off again (false stored). In the
    // other two the flip already reaches the wanted state and the next line does nothing.
    casilla->setChecked(!casilla->isChecked());
    casilla->setChecked(marcar);
    QCOMPARE(n->propiedades.contains(clave), queda);
    if (queda)
        QCOMPARE(n->propiedades.value(clave).toBool(), marcar);
    QVERIFY(!avisos.isEmpty());
    // The second argument names who made the change; `noRelee` relies on it for the panel to
    // ignore its own notices.
    QCOMPARE(avisos.last().at(1).value<QObject*>(), inspector.get());

    // Escribir de nuevo lo mismo igual avisa, aunque el mapa no cambie.
    const int antes = avisos.count();
    const QMap<QString, QVariant> mapa = n->propiedades;
    // Emits the signal by hand, since `setChecked` would stay silent with the state unchanged.
    casilla->toggled(marcar);
    QCOMPARE(avisos.count(), antes + 1);
    QCOMPARE(n->propiedades, mapa);
}

void InspectorPrueba::releerSinReconstruir() {
    Nodo* n = nodo(QStringLiteral("Jugador"));
    doc->elegir(n);
    auto* x = campo(*inspector, QStringLiteral("posicion"))->findChildren<QDoubleSpinBox*>().value(0);
    const int pasos = doc->paraDeshacer.size();

    // Otra vista mueve el nodo: el mismo campo muestra el valor nuevo, sin escribir.
    QObject otraVista;
    QSignalSpy avisos(doc.get(), &EscenaAbierta::nodoCambio);
    n->propiedades.insert(QStringLiteral("position"), QPointF(70, 80));
    doc->cambioUnNodo(n, &otraVista);
    // Same pointer as before, so the row was refreshed in place and not rebuilt.
    QCOMPARE(campo(*inspector, QStringLiteral("posicion"))->findChildren<QDoubleSpinBox*>().value(0), x);
    QCOMPARE(x->value(), 70.0);
    // One notice and one undo step, both from `cambioUnNodo`. If refreshing the field wrote back
    // to the node, there would be more.
    QCOMPARE(avisos.count(), 1);
    QCOMPARE(doc->paraDeshacer.size(), pasos + 1);
}

void InspectorPrueba::noRelee_data() {
    QTest::addColumn<bool>("delInspector");
    QTest::newRow("lo mandó el inspector") << true;
    QTest::newRow("es otro nodo") << false;
}

// The map is changed behind the panel's back and the field must stay at 10. In one row the sender
// is the panel itself, in the other the changed node is not the selected one.
void InspectorPrueba::noRelee() {
    QFETCH(bool, delInspector);
    Nodo* n = nodo(QStringLiteral("Jugador"));
    doc->elegir(n);
    auto* x = campo(*inspector, QStringLiteral("posicion"))->findChildren<QDoubleSpinBox*>().value(0);

    Nodo* cambiado = delInspector ? n : nodo(QStringLiteral("Otro"));
    cambiado->propiedades.insert(QStringLiteral("position"), QPointF(70, 80));
    QObject otraVista;
    doc->cambioUnNodo(cambiado, delInspector ? static_cast<QObject*>(inspector.get()) : &otraVista);
    QCOMPARE(x->value(), 10.0);
}

void InspectorPrueba::deshacerReconstruye() {
    Nodo* n = nodo(QStringLiteral("Jugador"));
    doc->elegir(n);
    campo(*inspector, QStringLiteral("posicion"))->findChildren<QDoubleSpinBox*>().value(0)->setValue(33);
    QCOMPARE(n->propiedades.value(QStringLiteral("position")).toPointF(), QPointF(33, 20));
    QCOMPARE(doc->paraDeshacer.size(), 1);

    // From here `n` points into the replaced tree and must not be used; the checks go through
    // `doc->elegido`.
    doc->deshacer();
    // El árbol es otro: el panel se armó de nuevo para el nodo de la misma ruta.
    QCOMPARE(doc->elegido->rutaDesdeRaiz(), QStringLiteral("Jugador"));
    auto* x = campo(*inspector, QStringLiteral("posicion"))->findChildren<QDoubleSpinBox*>().value(0);
    QCOMPARE(x->value(), 10.0);
    // Proves the rebuilt field is tied to the new node: x becomes 44 and y keeps its 20.
    x->setValue(44);
    QCOMPARE(doc->elegido->propiedades.value(QStringLiteral("position")).toPointF(), QPointF(44, 20));
}

// Un número tecleado sin Enter se escribe al perder el foco. Si deshacer
// reemplazó el árbol, ese nodo ya no existe: no debe escribirse nada.
void InspectorPrueba::loEscritoAMediasAlDeshacer() {
    doc->elegir(nodo(QStringLiteral("Jugador")));
    // Leaves one finished edit to undo, (10, 20) to (33, 20), before anything is typed.
    campo(*inspector, QStringLiteral("posicion"))->findChildren<QDoubleSpinBox*>().value(0)->setValue(33);
    inspector->show();
    // Keyboard focus needs an active window, and losing that focus is what this test is about.
    inspector->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(inspector.get()));

    auto* y = campo(*inspector, QStringLiteral("posicion"))->findChildren<QDoubleSpinBox*>().value(1);
    y->setFocus();
    QTRY_VERIFY(y->hasFocus());
    // Selecting all makes "55" replace the 20 instead of being added to it.
    y->selectAll();
    QTest::keyClicks(y, QStringLiteral("55"));

    QSignalSpy avisos(doc.get(), &EscenaAbierta::nodoCambio);
    doc->deshacer();
    QCOMPARE(avisos.count(), 0);
    // Neither the undone 33 nor the half-typed 55 may survive in the new tree.
    QCOMPARE(doc->elegido->propiedades.value(QStringLiteral("position")).toPointF(), QPointF(10, 20));
    QCOMPARE(doc->paraRehacer.size(), 1);
}

// Al elegir otro nodo, lo tecleado en el anterior se escribe en el anterior.
void InspectorPrueba::loEscritoAMediasAlElegirOtro() {
    Nodo* jugador = nodo(QStringLiteral("Jugador"));
    doc->elegir(jugador);
    inspector->show();
    inspector->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(inspector.get()));

    auto* x = campo(*inspector, QStringLiteral("posicion"))->findChildren<QDoubleSpinBox*>().value(0);
    x->setFocus();
    QTRY_VERIFY(x->hasFocus());
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("55"));

    Nodo* otro = nodo(QStringLiteral("Otro"));
    // Choosing a node does not replace the tree, so `jugador` is still valid and can receive the
    // 55 while its y stays at 20.
    doc->elegir(otro);
    QCOMPARE(jugador->propiedades.value(QStringLiteral("position")).toPointF(), QPointF(55, 20));
    QVERIFY(!otro->propiedades.contains(QStringLiteral("position")));
    QCOMPARE(texto(*inspector, "titulo"), QStringLiteral("Otro  ·  Imagen2D"));
}

void InspectorPrueba::otroDocumento() {
    doc->elegir(nodo(QStringLiteral("Jugador")));
    auto otro = pruebas::abrirEscena(QString::fromUtf8(escenas::kEnemigo));
    inspector->mostrar(otro.get(), &proyecto->proyecto);
    QCOMPARE(texto(*inspector, "titulo"), QStringLiteral("Inspector"));

    // El documento anterior ya no le habla.
    doc->elegir(nodo(QStringLiteral("Otro")));
    QCOMPARE(texto(*inspector, "titulo"), QStringLiteral("Inspector"));
    otro->elegir(otro->escena->raiz.get());
    QCOMPARE(texto(*inspector, "titulo"), QStringLiteral("Enemigo  ·  Imagen2D"));

    // Un documento destruido deja al inspector vacío al rehacer.
    inspector->mostrar(otro.get(), &proyecto->proyecto);
    // The panel was given a raw pointer to this document, so `rehacer` must notice that it is gone
    // rather than read it.
    otro.reset();
    inspector->rehacer();
    QCOMPARE(texto(*inspector, "titulo"), QStringLiteral("Inspector"));
}

// En el ancho de la columna de la derecha, una etiqueta con listas de textos largos
// («Entre palabras (inteligente)») se ve entera, sin barra para correrla de costado.
void InspectorPrueba::entraEnSuColumna() {
    // Declared before `columna`, so the document outlives the panel that shows it.
    auto conEtiqueta = pruebas::abrirEscena(QStringLiteral("[gd_scene format=3]\n\n[node name=\"Principal\" type=\"Node2D\"]\n\n"
                                                          "[node name=\"Cartel\" type=\"Label\" parent=\".\"]\n"));
    QVERIFY(conEtiqueta);
    Inspector columna;
    columna.resize(290, 700);
    columna.mostrar(conEtiqueta.get(), &proyecto->proyecto);
    conEtiqueta->elegir(conEtiqueta->escena->raiz->buscar(QStringLiteral("Cartel")));
    columna.show();
    QVERIFY(QTest::qWaitForWindowExposed(&columna));
    auto* area = columna.findChild<QScrollArea*>();
    QVERIFY(area);
    // Retries because the layout settles through events after the window is exposed. Equal widths
    // mean that the content neither overflows nor falls short of the viewport.
    QTRY_COMPARE(area->widget()->width(), area->viewport()->width());
    // A maximum of 0 leaves the horizontal bar nowhere to go.
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    columna.grab().save(QStringLiteral("inspector_etiqueta.png"));
}

MI_TOLVO_PRUEBA(InspectorPrueba)
#include "inspector_prueba.moc"
