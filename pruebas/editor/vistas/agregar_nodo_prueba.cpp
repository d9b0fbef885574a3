/*
 * Drives the dialog that picks a node type to add and checks that its current row, its public
 * elegido and its Crear button agree. Rows carry the engine class under Qt::UserRole, empty for a
 * family, and the guide's description under Qt::UserRole + 1. The helpers find the widgets inside
 * the dialog, and the tests build their own dialogs, so nothing carries over between them. Cases
 * that send keys or clicks first show the dialog and wait until it is exposed; cases that just set
 * text or the current row work on a hidden one.
 */
#include "editor/vistas/agregar_nodo.h"

#include "comun/prueba.h"
#include "modelo/datos_guia.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using tolvo::AgregarNodo;

namespace {

// The lookup goes by type alone, so a second QTreeWidget inside the dialog would make it
// ambiguous; the same holds for the search box below.
QTreeWidget* arbolDe(AgregarNodo& d) { return d.findChild<QTreeWidget*>(); }
QLineEdit* buscadorDe(AgregarNodo& d) { return d.findChild<QLineEdit*>(); }
// This one needs the object name secundario. If the label loses that name, findChild gives null
// and the tests that read its text crash.
QLabel* descripcionDe(AgregarNodo& d) { return d.findChild<QLabel*>(QStringLiteral("secundario")); }
// The button is found by its role in the button box and not by its text, so the check on the word
// Crear in arrancaEnNodo2D is a real one.
QPushButton* crearDe(AgregarNodo& d) {
    return d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// Gives the row only when exactly one has this text. Zero matches and two matches both give
// nullptr, which lets filasDelCatalogo use it to check that names are unique. Rows hidden by the
// search are still found.
QTreeWidgetItem* fila(AgregarNodo& d, const QString& texto) {
    const auto filas = arbolDe(d)->findItems(texto, Qt::MatchExactly | Qt::MatchRecursive);
    return filas.size() == 1 ? filas.first() : nullptr;
}

QStringList textosDeHijos(const QTreeWidgetItem* padre) {
    QStringList textos;
    for (int i = 0; i < padre->childCount(); ++i)
        textos << padre->child(i)->text(0);
    return textos;
}

// Adds the parent before its children, so the list comes out in the top to bottom order of an open
// tree.
void juntar(QTreeWidgetItem* f, QList<QTreeWidgetItem*>* todas) {
    todas->append(f);
    for (int i = 0; i < f->childCount(); ++i)
        juntar(f->child(i), todas);
}

QList<QTreeWidgetItem*> todas(AgregarNodo& d) {
    QList<QTreeWidgetItem*> filas;
    for (int i = 0; i < arbolDe(d)->topLevelItemCount(); ++i)
        juntar(arbolDe(d)->topLevelItem(i), &filas);
    return filas;
}

// isHidden reports just the row's own flag, and a child of a hidden row may still have it off. The
// walk up to the top row is what tells whether the row can be seen.
bool seVe(const QTreeWidgetItem* f) {
    for (; f; f = f->parent())
        if (f->isHidden())
            return false;
    return true;
}

// Los textos de las filas a la vista, en el orden del árbol.
QStringList aLaVista(AgregarNodo& d) {
    QStringList textos;
    // Only the hidden flags count here: a row inside a collapsed branch would still be listed.
    for (QTreeWidgetItem* f : todas(d))
        if (seVe(f))
            textos << f->text(0);
    return textos;
}

// QTest::mouseDClick solo manda el segundo toque: el primero va aparte, como con el mouse de verdad.
void dobleClic(QTreeWidget* arbol, QTreeWidgetItem* fila) {
    // The click position is in viewport coordinates, so the row has to be scrolled in first.
    // Otherwise its centre could fall outside the viewport and the click would miss it.
    arbol->scrollToItem(fila);
    const QPoint centro = arbol->visualItemRect(fila).center();
    QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, centro);
    QTest::mouseDClick(arbol->viewport(), Qt::LeftButton, {}, centro);
}

// An empty class marks a family. NodoBase is not one, since it carries the class Node.
bool esFamilia(const QTreeWidgetItem* f) {
    return f->data(0, Qt::UserRole).toString().isEmpty();
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is run first and fills the
// table that the slot of the same name reads with QFETCH.
class AgregarNodoPrueba : public QObject {
    Q_OBJECT

private slots:
    void filasDelCatalogo();
    void filasDeFamilia();
    void arrancaEnNodo2D();
    void enterCreaAlToque();
    void familiaNoSeCrea();
    void dobleClicEnTipoAcepta();
    void buscar_data();
    void buscar();
    void mayusculasDaLoMismo();
    void buscarYEnterCreaElMejor_data();
    void buscarYEnterCreaElMejor();
    void buscarSinTipoALaVista_data();
    void buscarSinTipoALaVista();
    void catalogoVacio();
    void tipoSinFichaEnLaGuia();
};

void AgregarNodoPrueba::filasDelCatalogo() {
    AgregarNodo d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Agregar nodo"));
    QCOMPARE(arbolDe(d)->topLevelItemCount(), 1);
    QTreeWidgetItem* base = arbolDe(d)->topLevelItem(0);
    QCOMPARE(base->text(0), QStringLiteral("NodoBase"));
    QCOMPARE(base->data(0, Qt::UserRole).toString(), QStringLiteral("Node"));
    QCOMPARE(base->data(0, Qt::UserRole + 1).toString(), tolvo::DatosGuia::descripcionDeNodo(QStringLiteral("NodoBase")));
    // The comparison above would also pass with two empty texts, so this makes sure the guide
    // really has one for NodoBase.
    QVERIFY(!base->data(0, Qt::UserRole + 1).toString().isEmpty());
    // Families and types are sorted together by name: Animaciones is a family and sits between two
    // types.
    QCOMPARE(textosDeHijos(base),
             (QStringList{"AgenteNavegacion2D", "Animaciones", "CapaInterfaz", "ElementoVisible",
                          "ReproductorAudio", "Temporizador"}));
    QCOMPARE(textosDeHijos(fila(d, QStringLiteral("ElementoVisible"))), (QStringList{"Control", "Nodo2D"}));

    // Un tipo por entrada del catálogo, más NodoBase; cada nombre una sola vez.
    int tipos = 0;
    for (QTreeWidgetItem* f : todas(d)) {
        // fila gives null for a repeated name, so this line is the uniqueness check.
        QVERIFY2(fila(d, f->text(0)), qPrintable(f->text(0)));
        // The tree has to start fully open. Leaves are exempt because being expanded means nothing
        // without children.
        QVERIFY(f->isExpanded() || f->childCount() == 0);
        if (!esFamilia(f))
            ++tipos;
    }
    QCOMPARE(tipos, tolvo::Catalogo::el().nodos.size() + 1);

    QTreeWidgetItem* imagen = fila(d, QStringLiteral("Imagen2D"));
    QCOMPARE(imagen->data(0, Qt::UserRole).toString(), QStringLiteral("Sprite2D"));
    QCOMPARE(imagen->toolTip(0), QStringLiteral("Imagen2D"));
    QCOMPARE(imagen->parent()->text(0), QStringLiteral("Nodo2D"));
    QVERIFY(imagen->flags() & Qt::ItemIsSelectable);
    // Un tipo que también es familia: Boton agrupa a las casillas y listas.
    QCOMPARE(textosDeHijos(fila(d, QStringLiteral("Boton"))),
             (QStringList{"CasillaVerificacion", "ListaDesplegable", "SelectorOpcion"}));
}

void AgregarNodoPrueba::filasDeFamilia() {
    AgregarNodo d;
    QStringList familias;
    for (QTreeWidgetItem* f : todas(d)) {
        if (!esFamilia(f))
            continue;
        familias << f->text(0);
        QVERIFY(!(f->flags() & Qt::ItemIsSelectable));
        // Not selectable but still enabled: a disabled row could not become the current one by
        // click or arrow, and familiaNoSeCrea needs both.
        QVERIFY(f->flags() & Qt::ItemIsEnabled);
        QCOMPARE(f->toolTip(0), QStringLiteral("Familia %1: no se crea, agrupa a los de abajo").arg(f->text(0)));
        // QColor keeps 16 bits per channel, so the colour is built from the fractions. 0.55
        // becomes 36044, while the nearest 8-bit value, 140, would become 35980 and not compare
        // equal.
        QCOMPARE(f->foreground(0).color(), QColor::fromRgbF(0.9f, 0.55f, 0.1f, 1.0f));
        QVERIFY(f->data(0, Qt::UserRole + 1).isNull());
    }
    // The names were gathered in tree order. Sorting them keeps the check independent of where
    // each family hangs.
    familias.sort();
    QCOMPARE(familias,
             (QStringList{"Animaciones", "BaseBotones", "ContenedorCartesiano", "Contenedores", "CuerpoFisico2D",
                          "Deslizadores", "ElementoVisible", "Luces", "ObjetoConColision", "Rango", "Separadores"}));
}

void AgregarNodoPrueba::arrancaEnNodo2D() {
    AgregarNodo d;
    QCOMPARE(arbolDe(d)->currentItem(), fila(d, QStringLiteral("Nodo2D")));
    // elegido holds the engine's class, Node2D, and not the name the row shows, Nodo2D.
    QCOMPARE(d.elegido, QStringLiteral("Node2D"));
    QVERIFY(crearDe(d)->isEnabled());
    QCOMPARE(crearDe(d)->text(), QStringLiteral("Crear"));
    // Being the default button is what makes Enter in the search box press it.
    QVERIFY(crearDe(d)->isDefault());
    QCOMPARE(descripcionDe(d)->text(),
             QStringLiteral("<b>Nodo2D</b><br>") + tolvo::DatosGuia::descripcionDeNodo(QStringLiteral("Nodo2D")));
    // focusWidget tells which child will get the focus even though the dialog has not been shown.
    QCOMPARE(d.focusWidget(), buscadorDe(d));
    QVERIFY(buscadorDe(d)->text().isEmpty());
}

void AgregarNodoPrueba::enterCreaAlToque() {
    AgregarNodo d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The search box is empty and nothing was touched, so the Enter has to accept the initial
    // choice.
    QTest::keyClick(buscadorDe(d), Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.elegido, QStringLiteral("Node2D"));
}

void AgregarNodoPrueba::familiaNoSeCrea() {
    AgregarNodo d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTreeWidget* arbol = arbolDe(d);
    QTreeWidgetItem* luces = fila(d, QStringLiteral("Luces"));
    arbol->scrollToItem(luces);
    const QPoint centro = arbol->visualItemRect(luces).center();
    QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, centro);
    // A family does become the current row; what it must not do is leave a class in elegido.
    QCOMPARE(arbol->currentItem(), luces);
    QVERIFY(d.elegido.isEmpty());
    QVERIFY(!crearDe(d)->isEnabled());
    QVERIFY(descripcionDe(d)->text().isEmpty());

    QTest::keyClick(buscadorDe(d), Qt::Key_Return);  // "Crear" apagado: Enter no acepta
    QVERIFY(d.isVisible());

    // Con las flechas se pasa de la familia a un tipo que sí se crea, y se vuelve.
    arbol->setFocus();
    // The tree is open, so the row below Luces is its first child.
    QTest::keyClick(arbol, Qt::Key_Down);
    QCOMPARE(arbol->currentItem()->text(0), QStringLiteral("LuzDireccional2D"));
    QCOMPARE(d.elegido, QStringLiteral("DirectionalLight2D"));
    QVERIFY(crearDe(d)->isEnabled());
    QTest::keyClick(arbol, Qt::Key_Up);
    QCOMPARE(arbol->currentItem(), luces);
    QVERIFY(d.elegido.isEmpty());
    QVERIFY(!crearDe(d)->isEnabled());

    dobleClic(arbol, luces);
    QVERIFY(d.isVisible());
    // 0 is the starting result and also QDialog::Rejected, so the visibility check above is needed
    // to know that the dialog was not closed.
    QCOMPARE(d.result(), 0);
    QVERIFY(d.elegido.isEmpty());
}

void AgregarNodoPrueba::dobleClicEnTipoAcepta() {
    AgregarNodo d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTreeWidget* arbol = arbolDe(d);
    QTreeWidgetItem* reloj = fila(d, QStringLiteral("Temporizador"));
    // The first click makes the row current, which fills elegido, and the double click then
    // accepts.
    dobleClic(arbol, reloj);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.elegido, QStringLiteral("Timer"));
}

void AgregarNodoPrueba::buscar_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("vista");
    QTest::addColumn<QString>("actual");
    // The choice has to leave Nodo2D, the initial one, even though that row stays in view as the
    // parent of the matches.
    QTest::newRow("por la clase de Godot")
        << "sprite" << QStringList{"NodoBase", "ElementoVisible", "Nodo2D", "Imagen2D", "ImagenAnimada2D"}
        << "Imagen2D";
    QTest::newRow("con blancos alrededor")
        << "  sprite \t" << QStringList{"NodoBase", "ElementoVisible", "Nodo2D", "Imagen2D", "ImagenAnimada2D"}
        << "Imagen2D";
    // The row's name does not contain the searched text; the match comes from its description.
    QTest::newRow("por la descripción")
        << "cuenta hacia atrás" << QStringList{"NodoBase", "Temporizador"} << "Temporizador";
    QTest::newRow("tipo que es familia, sin sus tipos")
        << "CapaInterfaz" << QStringList{"NodoBase", "CapaInterfaz"} << "CapaInterfaz";
}

void AgregarNodoPrueba::buscar() {
    QFETCH(QString, texto);
    QFETCH(QStringList, vista);
    QFETCH(QString, actual);
    AgregarNodo d;
    // setText emits textChanged like typing does, so the search runs without showing the dialog.
    buscadorDe(d)->setText(texto);
    QCOMPARE(aLaVista(d), vista);
    QCOMPARE(arbolDe(d)->currentItem()->text(0), actual);
    QCOMPARE(d.elegido, arbolDe(d)->currentItem()->data(0, Qt::UserRole).toString());
    QVERIFY(crearDe(d)->isEnabled());
}

void AgregarNodoPrueba::buscarYEnterCreaElMejor_data() {
    QTest::addColumn<QString>("texto");
    // This is the engine's class expected in elegido, not the text of the row.
    QTest::addColumn<QString>("clase");
    // Antes quedaba elegido Control, que dice «forma» en su descripción, y Enter lo agregaba.
    QTest::newRow("forma") << "forma" << "CollisionShape2D";
    QTest::newRow("el nombre entero") << "imagen2d" << "Sprite2D";
    QTest::newRow("el principio del nombre") << "tempo" << "Timer";
}

// Como el chico: teclea en la búsqueda y aprieta Enter.
void AgregarNodoPrueba::buscarYEnterCreaElMejor() {
    QFETCH(QString, texto);
    QFETCH(QString, clase);
    AgregarNodo d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // keyClicks sends one letter at a time, so "forma" runs five searches. The final choice must
    // be the best one for the whole word and not one left over from a shorter prefix.
    QTest::keyClicks(buscadorDe(d), texto);
    QTest::keyClick(buscadorDe(d), Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.elegido, clase);
}

void AgregarNodoPrueba::mayusculasDaLoMismo() {
    AgregarNodo minusculas;
    buscadorDe(minusculas)->setText(QStringLiteral("imagen"));
    AgregarNodo mayusculas;
    buscadorDe(mayusculas)->setText(QStringLiteral("IMAGEN"));
    // Two empty lists would also be equal, so one known match is required first.
    QVERIFY(aLaVista(minusculas).contains(QStringLiteral("MarcoImagen")));
    QCOMPARE(aLaVista(mayusculas), aLaVista(minusculas));
    QCOMPARE(arbolDe(mayusculas)->currentItem()->text(0), arbolDe(minusculas)->currentItem()->text(0));
}

void AgregarNodoPrueba::buscarSinTipoALaVista_data() {
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("vista");
    // Antes la descripción seguía mostrando el tipo de antes y Enter lo agregaba sin que se viera.
    QTest::newRow("nada coincide") << "Nodo2D" << "zzzz" << QStringList{};
    QTest::newRow("nada coincide, otro tipo elegido") << "CapaInterfaz" << "qqqzzz" << QStringList{};
    // NodoBase and Control are types that can be created, but here they are seen just as parents
    // of the match, so neither may be chosen.
    QTest::newRow("solo una familia, el elegido queda escondido")
        << "Nodo2D" << "separadores" << QStringList{"NodoBase", "ElementoVisible", "Control", "Separadores"};
}

// Lo que la búsqueda esconde no se elige; al volver a verse, vuelve a estar elegido.
void AgregarNodoPrueba::buscarSinTipoALaVista() {
    QFETCH(QString, inicial);
    QFETCH(QString, texto);
    QFETCH(QStringList, vista);
    AgregarNodo d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The pointer is kept across the searches and compared later, so the search must hide rows and
    // not rebuild them.
    QTreeWidgetItem* elegida = fila(d, inicial);
    arbolDe(d)->setCurrentItem(elegida);
    const QString clase = elegida->data(0, Qt::UserRole).toString();
    // Taken before searching, to check at the end that clearing the text brings back every row.
    const int filas = todas(d).size();

    QTest::keyClicks(buscadorDe(d), texto);
    QCOMPARE(aLaVista(d), vista);
    QVERIFY(d.elegido.isEmpty());
    QVERIFY(!crearDe(d)->isEnabled());
    QVERIFY(descripcionDe(d)->text().isEmpty());
    // With Crear disabled, Enter must neither accept nor close the dialog.
    QTest::keyClick(buscadorDe(d), Qt::Key_Return);
    QVERIFY(d.isVisible());
    QCOMPARE(d.result(), 0);
    QVERIFY(d.elegido.isEmpty());

    // Buscar el mismo tipo lo deja a la vista sin cambiar de fila actual.
    buscadorDe(d)->setText(inicial);
    QCOMPARE(arbolDe(d)->currentItem(), elegida);
    QCOMPARE(d.elegido, clase);
    QVERIFY(crearDe(d)->isEnabled());

    buscadorDe(d)->setText(texto);
    QVERIFY(d.elegido.isEmpty());
    // The test does not set the current row again: clearing the text alone has to bring back the
    // class, the button and the description.
    buscadorDe(d)->clear();
    QCOMPARE(aLaVista(d).size(), filas);
    QCOMPARE(arbolDe(d)->currentItem(), elegida);
    QCOMPARE(d.elegido, clase);
    QVERIFY(crearDe(d)->isEnabled());
    QVERIFY(descripcionDe(d)->text().startsWith(QStringLiteral("<b>%1</b>").arg(inicial)));
    QTest::keyClick(buscadorDe(d), Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.elegido, clase);
}

void AgregarNodoPrueba::catalogoVacio() {
    // Declared before the dialog, so it outlives it.
    const tolvo::Catalogo vacio;
    AgregarNodo d(nullptr, vacio);
    QCOMPARE(todas(d).size(), 1);
    QTreeWidgetItem* base = arbolDe(d)->topLevelItem(0);
    QCOMPARE(base->text(0), QStringLiteral("NodoBase"));
    // There is no Nodo2D row to start on, and NodoBase is not chosen in its place, though it can
    // be picked by hand as shown below.
    QVERIFY(!arbolDe(d)->currentItem());
    QVERIFY(d.elegido.isEmpty());
    QVERIFY(!crearDe(d)->isEnabled());

    arbolDe(d)->setCurrentItem(base);
    QCOMPARE(d.elegido, QStringLiteral("Node"));
    QVERIFY(crearDe(d)->isEnabled());
}

void AgregarNodoPrueba::tipoSinFichaEnLaGuia() {
    // "Objeto" no es fila; la familia de más lejos va arriba; filas ordenadas con mayúsculas primero.
    const tolvo::Catalogo chico = tolvo::Catalogo::desdeJson(R"({"nodos": [
        {"en": "Zeta", "es": "zorro", "hereda": ["Bichos", "Objeto", "NodoBase"]},
        {"en": "Alfa", "es": "Perro", "hereda": ["Bichos", "NodoBase", "Objeto"]}
    ]})");
    AgregarNodo d(nullptr, chico);
    // Without "Objeto" both hereda lists come down to Bichos and then NodoBase, so the two types
    // share a single Bichos row under NodoBase.
    QCOMPARE(aLaVista(d), (QStringList{"NodoBase", "Bichos", "Perro", "zorro"}));
    QTreeWidgetItem* zorro = fila(d, QStringLiteral("zorro"));
    QVERIFY(zorro->data(0, Qt::UserRole + 1).toString().isEmpty());
    arbolDe(d)->setCurrentItem(zorro);
    QCOMPARE(d.elegido, QStringLiteral("Zeta"));
    // With no text in the guide, just the heading with the name remains.
    QCOMPARE(descripcionDe(d)->text(), QStringLiteral("<b>zorro</b><br>"));
}

// The Q_OBJECT class lives in a .cpp, so the .moc include that follows is needed for its signals
// and slots to link.
MI_TOLVO_PRUEBA(AgregarNodoPrueba)
#include "agregar_nodo_prueba.moc"
