/*
 * Checks the scene tree node: free names, paths, lookup, insertion, removal and copying, plus two
 * helpers that convert layout properties and clean up names. The tree tests start from the same
 * small tree, whose root is held by a unique_ptr while the other nodes are reached through raw
 * pointers. Detaching a node passes it back to the caller, so the tests take it into a unique_ptr
 * of their own. The table-driven tests get their cases from the _data slot of the same name.
 */
#include "modelo/nodo.h"

#include "comun/prueba.h"

#include <QPointF>

#include <cmath>
#include <limits>
#include <memory>

using tolvo::Nodo;

namespace {

// With a parent, the node is appended at the end, which is what index -1 means to agregar. Without
// one, the caller owns the returned pointer.
Nodo* nuevo(const QString& nombre, Nodo* padre = nullptr) {
    Nodo* n = new Nodo;
    n->nombre = nombre;
    if (padre)
        padre->agregar(n, -1);
    return n;
}

// Raiz ─ A ─ B, y Raiz ─ C.
std::unique_ptr<Nodo> arbol() {
    std::unique_ptr<Nodo> raiz(nuevo(QStringLiteral("Raiz")));
    Nodo* a = nuevo(QStringLiteral("A"), raiz.get());
    nuevo(QStringLiteral("B"), a);
    nuevo(QStringLiteral("C"), raiz.get());
    return raiz;
}

// Reduces a list of nodes to their names in order, so that a failed comparison shows readable text
// instead of addresses.
QStringList nombres(const QList<Nodo*>& nodos) {
    QStringList r;
    for (const Nodo* n : nodos)
        r << n->nombre;
    return r;
}

}  // namespace

class NodoPrueba : public QObject {
    Q_OBJECT
private slots:
    void nombreLibre_data();
    void nombreLibre();
    void rutas();
    void buscar_data();
    void buscar();
    void buscarGanaElUltimo();
    void agregar_data();
    void agregar();
    void sacar();
    void copiar();
    void posicionYMedida_data();
    void posicionYMedida();
    void nombreDeNodo_data();
    void nombreDeNodo();
};

// The plain name is tried first and then the suffixes from 2 upward, taking the first gap: with
// Sprite and Sprite3 in use the answer is Sprite2. The comparison is case sensitive.
void NodoPrueba::nombreLibre_data() {
    QTest::addColumn<QStringList>("hijos");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("libre");
    QTest::newRow("sin hijos") << QStringList{} << "Sprite" << "Sprite";
    QTest::newRow("ocupados 1 y 2") << QStringList{"Sprite", "Sprite2"} << "Sprite" << "Sprite3";
    QTest::newRow("solo el 2") << QStringList{"Sprite2"} << "Sprite" << "Sprite";
    QTest::newRow("otra caja") << QStringList{"sprite"} << "Sprite" << "Sprite";
    QTest::newRow("hueco en el medio") << QStringList{"Sprite", "Sprite3"} << "Sprite" << "Sprite2";
    // The suffix is added to the whole base, digits included: Nivel2 gives Nivel22, not Nivel3.
    QTest::newRow("dígitos al final quedan") << QStringList{"Nivel2"} << "Nivel2" << "Nivel22";
}

void NodoPrueba::nombreLibre() {
    QFETCH(QStringList, hijos);
    QFETCH(QString, base);
    QFETCH(QString, libre);
    std::unique_ptr<Nodo> padre(nuevo(QStringLiteral("P")));
    for (const QString& h : hijos)
        nuevo(h, padre.get());
    // Solo los hijos directos cuentan: un nieto con el nombre no lo ocupa.
    if (!padre->hijos.isEmpty())
        nuevo(libre, padre->hijos.first());
    QCOMPARE(padre->nombreLibre(base), libre);
}

void NodoPrueba::rutas() {
    auto raiz = arbol();
    QCOMPARE(raiz->rutaDesdeRaiz(), QStringLiteral("."));
    QCOMPARE(raiz->hijos[0]->rutaDesdeRaiz(), QStringLiteral("A"));
    QCOMPARE(raiz->hijos[0]->hijos[0]->rutaDesdeRaiz(), QStringLiteral("A/B"));
    QCOMPARE(raiz->hijos[0]->hijos[0]->raiz(), raiz.get());
    // sacar hands the node back to the caller, so a unique_ptr takes it here. From then on A is
    // the root of its own tree, and the path of B loses the "A/" prefix.
    std::unique_ptr<Nodo> suelto(raiz->sacar(raiz->hijos[0]));
    QCOMPARE(suelto->rutaDesdeRaiz(), QStringLiteral("."));
    QCOMPARE(suelto->hijos[0]->rutaDesdeRaiz(), QStringLiteral("B"));
    QCOMPARE(suelto->raiz(), suelto.get());
}

void NodoPrueba::buscar_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("hallado");  // nombre del nodo hallado; vacío si ninguno
    // An empty path and "." mean the node itself. Otherwise the path is split at the slashes and
    // each step must match the name of a direct child exactly.
    QTest::newRow("vacía") << "" << "Raiz";
    QTest::newRow("punto") << "." << "Raiz";
    QTest::newRow("hijo") << "A" << "A";
    QTest::newRow("nieto") << "A/B" << "B";
    // A slash at either end adds an empty step, which finds nothing unless a child has an empty
    // name. "." is special only when it is the whole path, so "./A" fails too.
    QTest::newRow("barra al final") << "A/" << "";
    QTest::newRow("barra al principio") << "/A" << "";
    QTest::newRow("punto y barra") << "./A" << "";
    QTest::newRow("no está") << "A/X" << "";
    QTest::newRow("otra caja") << "a" << "";
    QTest::newRow("nieto desde la raíz") << "B" << "";
}

void NodoPrueba::buscar() {
    QFETCH(QString, ruta);
    QFETCH(QString, hallado);
    auto raiz = arbol();
    const Nodo* n = raiz->buscar(ruta);
    // A null QString equals an empty one, so a null result matches the empty cell in the table.
    QCOMPARE(n ? n->nombre : QString(), hallado);
}

void NodoPrueba::buscarGanaElUltimo() {
    auto raiz = arbol();
    Nodo* segundo = nuevo(QStringLiteral("A"), raiz.get());
    QCOMPARE(raiz->buscar(QStringLiteral("A")), segundo);
    // The search does not go back: the second A wins and has no children, so the B under the first
    // A is not found.
    QCOMPARE(raiz->buscar(QStringLiteral("A/B")), nullptr);
    // Un nombre vacío es un paso más: solo "A/" lo encuentra.
    Nodo* vacio = nuevo(QString(), segundo);
    QCOMPARE(raiz->buscar(QStringLiteral("A/")), vacio);
}

// The root starts with A and C. A negative index or one beyond the end appends, and 2, equal to
// the number of children, is still a valid position.
void NodoPrueba::agregar_data() {
    QTest::addColumn<int>("indice");
    QTest::addColumn<QStringList>("orden");
    QTest::newRow("negativo") << -1 << QStringList{"A", "C", "N"};
    QTest::newRow("pasado el final") << 7 << QStringList{"A", "C", "N"};
    QTest::newRow("al final justo") << 2 << QStringList{"A", "C", "N"};
    QTest::newRow("primero") << 0 << QStringList{"N", "A", "C"};
    QTest::newRow("en el medio") << 1 << QStringList{"A", "N", "C"};
}

void NodoPrueba::agregar() {
    QFETCH(int, indice);
    QFETCH(QStringList, orden);
    auto raiz = arbol();
    Nodo* n = nuevo(QStringLiteral("N"));
    // agregar returns the same pointer it was given, sets its padre and inserts it without
    // disturbing the order of the others.
    QCOMPARE(raiz->agregar(n, indice), n);
    QCOMPARE(n->padre, raiz.get());
    QCOMPARE(nombres(raiz->hijos), orden);
}

void NodoPrueba::sacar() {
    auto raiz = arbol();
    Nodo* a = raiz->hijos[0];
    std::unique_ptr<Nodo> sacado(raiz->sacar(a));
    QCOMPARE(sacado.get(), a);
    QCOMPARE(a->padre, nullptr);
    QCOMPARE(nombres(raiz->hijos), QStringList{"C"});

    // Uno que no es hijo: la lista queda igual y el padre se borra igual.
    Nodo* b = a->hijos[0];
    // b belongs to a, not to raiz. The call still returns b and clears its padre, so a keeps
    // listing a child that no longer points back.
    QCOMPARE(raiz->sacar(b), b);
    QCOMPARE(b->padre, nullptr);
    QCOMPARE(nombres(a->hijos), QStringList{"B"});
    // Restores the link cleared above, so that the tree is consistent again before it is
    // destroyed.
    b->padre = a;
}

// The copy is deep and starts detached, with no padre even though the original has one.
void NodoPrueba::copiar() {
    auto raiz = arbol();
    Nodo* a = raiz->hijos[0];
    a->tipo = QStringLiteral("Sprite2D");
    a->propiedades.insert(QStringLiteral("position"), QPointF(1, 2));
    a->guion = QStringLiteral("res://a.tlv");
    a->grupos = {QStringLiteral("g1"), QStringLiteral("g2")};
    a->instancia = QStringLiteral("res://a.tscn");
    a->extra = QStringLiteral("unique_id=5");
    nuevo(QStringLiteral("B2"), a);

    std::unique_ptr<Nodo> copia(a->copiar());
    QCOMPARE(copia->padre, nullptr);
    QCOMPARE(copia->nombre, a->nombre);
    QCOMPARE(copia->tipo, a->tipo);
    QCOMPARE(copia->propiedades, a->propiedades);
    QCOMPARE(copia->guion, a->guion);
    QCOMPARE(copia->grupos, a->grupos);
    QCOMPARE(copia->instancia, a->instancia);
    // extra is the one field set here that is not carried over; otherwise unique_id=5 would end up
    // on two nodes.
    QCOMPARE(copia->extra, QString());
    QCOMPARE(nombres(copia->hijos), (QStringList{"B", "B2"}));
    // The children must be new nodes that point to the copy. Sharing them would leave two trees
    // holding the same pointers.
    for (const Nodo* h : copia->hijos) {
        QCOMPARE(h->padre, copia.get());
        QVERIFY(!a->hijos.contains(const_cast<Nodo*>(h)));
    }
    // Cambiar la copia no toca el original.
    copia->propiedades.insert(QStringLiteral("position"), QPointF(9, 9));
    QCOMPARE(a->propiedades.value(QStringLiteral("position")).toPointF(), QPointF(1, 2));
}

// Offsets are the distances of the four edges: position is (left, top) and size is (right - left,
// bottom - top). Here that gives (10, 20) and (110 - 10, 70 - 20) = (100, 50), and the offsets
// disappear.
void NodoPrueba::posicionYMedida_data() {
    QTest::addColumn<QVariantMap>("antes");
    QTest::addColumn<QVariantMap>("despues");
    const QVariantMap offsets{{"offset_left", 10.0}, {"offset_top", 20.0}, {"offset_right", 110.0},
                              {"offset_bottom", 70.0}};
    QTest::newRow("anclado arriba a la izquierda")
        << offsets << QVariantMap{{"position", QPointF(10, 20)}, {"size", QPointF(100, 50)}};
    QVariantMap conAnclas = offsets;
    // Anchors at zero, whether double or int, do not prevent the conversion and remain among the
    // properties.
    conAnclas.insert("anchor_left", 0.0);
    conAnclas.insert("anchor_top", 0);
    QTest::newRow("anclas en cero")
        << conAnclas
        << QVariantMap{{"anchor_left", 0.0}, {"anchor_top", 0}, {"position", QPointF(10, 20)}, {"size", QPointF(100, 50)}};
    const QVariantMap ceros{{"offset_left", 0.0}, {"offset_top", 0.0}, {"offset_right", 0.0}, {"offset_bottom", 0.0}};
    // A zero position or size is not written, so four zero offsets leave no properties at all.
    QTest::newRow("todo en cero") << ceros << QVariantMap{};
    QTest::newRow("solo medida") << QVariantMap{{"offset_right", 40.0}, {"offset_bottom", 30}}
                                 << QVariantMap{{"size", QPointF(40, 30)}};
    // Missing offsets count as 0, which gives y = 0. The width is -5 - (-5) = 0, so no size is
    // added.
    QTest::newRow("solo posición") << QVariantMap{{"offset_left", -5.0}, {"offset_right", -5.0}}
                                   << QVariantMap{{"position", QPointF(-5, 0)}};
    // The width would be 4 - 10 = -6; a negative size is dropped and only the position remains.
    QTest::newRow("ancho negativo") << QVariantMap{{"offset_left", 10.0}, {"offset_right", 4.0}}
                                    << QVariantMap{{"position", QPointF(10, 0)}};
    // A nonzero anchor makes the edges relative to another point of the parent, so the properties
    // stay exactly as they were. A NaN anchor is not zero either and has the same effect.
    QVariantMap anclado = offsets;
    anclado.insert("anchor_right", 1.0);
    QTest::newRow("anclado a la derecha") << anclado << anclado;
    QVariantMap anclaNan = offsets;
    anclaNan.insert("anchor_top", std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("ancla NaN") << anclaNan << anclaNan;
    // An existing size or position also blocks the conversion, so values already set are not
    // overwritten.
    QVariantMap conMedida = offsets;
    conMedida.insert("size", QPointF(1, 1));
    QTest::newRow("ya tiene medida") << conMedida << conMedida;
    QVariantMap conPosicion = offsets;
    conPosicion.insert("position", QPointF(1, 1));
    QTest::newRow("ya tiene posición") << conPosicion << conPosicion;
    QTest::newRow("sin offsets") << QVariantMap{{"scale", QPointF(2, 2)}} << QVariantMap{{"scale", QPointF(2, 2)}};
    // An offset that is not a number counts as 0 and is removed like the others: the width is 8 -
    // 0 = 8.
    QTest::newRow("offset que no es número") << QVariantMap{{"offset_left", QStringLiteral("x")}, {"offset_right", 8.0}}
                                             << QVariantMap{{"size", QPointF(8, 0)}};
}

void NodoPrueba::posicionYMedida() {
    QFETCH(QVariantMap, antes);
    QFETCH(QVariantMap, despues);
    Nodo n;
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        n.propiedades.insert(it.key(), it.value());
    tolvo::usarPosicionYMedida(&n);
    // Comparing the keys first catches an offset left behind or a property added by mistake, which
    // the loop over the expected values would miss.
    QCOMPARE(n.propiedades.keys(), despues.keys());
    for (auto it = despues.cbegin(); it != despues.cend(); ++it) {
        const QVariant v = n.propiedades.value(it.key());
        // NaN is not equal to itself, so the NaN anchor row needs its own check.
        if (v.userType() == QMetaType::Double && std::isnan(v.toDouble()))
            QVERIFY(std::isnan(it.value().toDouble()));
        else
            QCOMPARE(v, it.value());
    }
}

void NodoPrueba::nombreDeNodo_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("tal cual") << "Moneda de oro" << "Moneda de oro";
    QTest::newRow("puntos de un archivo") << "a.b2" << "ab2";
    // The six characters / . : @ % and the double quote are removed, not replaced, so the letters
    // around them join up. Blanks are trimmed only at the ends.
    QTest::newRow("los seis") << "a/b.c:d@e%f\"g" << "abcdefg";
    QTest::newRow("blancos a los lados") << "  Cielo \t" << "Cielo";
    QTest::newRow("acentos quedan") << "Ñandú" << "Ñandú";
    // If nothing is left the result is empty; there is no default name, so a caller that needs one
    // has to provide it.
    QTest::newRow("nada queda") << "..:" << "";
}

void NodoPrueba::nombreDeNodo() {
    QFETCH(QString, texto);
    QFETCH(QString, nombre);
    QCOMPARE(tolvo::nombreDeNodo(texto), nombre);
}

MI_TOLVO_PRUEBA(NodoPrueba)
#include "nodo_prueba.moc"
