/*
 * Checks the tolvo value types both as bare structs and as the contents of a QVariant. The name
 * lookup and the comparison table go through Qt's metatype system, so they exercise the registered
 * types and not just the structs' own operators. The remaining slots edit lists of pairs in place
 * and pin down which entry a lookup, a replacement or a removal touches. Each slot builds its own
 * values, so none relies on data left by another; only the comparison slot is fed by a table.
 */
#include "modelo/valores.h"

#include "modelo/conexion.h"

#include "comun/prueba.h"

using namespace tolvo;

class ValoresPrueba : public QObject {
    Q_OBJECT
private slots:
    void tiposRegistrados();
    void igualdadEnQVariant_data();
    void igualdadEnQVariant();
    void internoValorPonerSacar();
    void diccionarioValorPoner();
    void formaPorOmision();
};

void ValoresPrueba::tiposRegistrados() {
    // Lookup by text searches the run-time registry, so the types have to be registered before the
    // loop asks for them.
    registrarTiposDeValor();
    for (const char* nombre : {"tolvo::Recurso", "tolvo::Interno", "tolvo::Diccionario", "tolvo::Constructor",
                               "tolvo::NombreClave", "tolvo::RutaNodo", "tolvo::Crudo", "tolvo::Forma",
                               "tolvo::Conexion"})
        QVERIFY2(QMetaType::fromName(nombre).isValid(), nombre);
    // A valid name could still lead to some other type; this ties the text to the C++ type itself.
    QCOMPARE(QMetaType::fromName("tolvo::Recurso"), QMetaType::fromType<Recurso>());
}

void ValoresPrueba::igualdadEnQVariant_data() {
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<bool>("iguales");
    // Keeps the struct's own type inside the QVariant, so each row compares through the metatype.
    const auto v = [](const auto& x) { return QVariant::fromValue(x); };
    QTest::newRow("recurso") << v(Recurso{"Texture2D", "res://a.png"}) << v(Recurso{"Texture2D", "res://a.png"}) << true;
    QTest::newRow("recurso de otro tipo") << v(Recurso{"Texture2D", "res://a.png"})
                                          << v(Recurso{"CompressedTexture2D", "res://a.png"}) << false;
    QTest::newRow("interno") << v(Interno{"Gradient", {{"offsets", 1}}}) << v(Interno{"Gradient", {{"offsets", 1}}})
                             << true;
    QTest::newRow("interno con otro valor") << v(Interno{"Gradient", {{"offsets", 1}}})
                                            << v(Interno{"Gradient", {{"offsets", 2}}}) << false;
    // Properties are an ordered list: the same pairs in another order make a different value.
    QTest::newRow("interno en otro orden")
        << v(Interno{"G", {{"a", 1}, {"b", 2}}}) << v(Interno{"G", {{"b", 2}, {"a", 1}}}) << false;
    QTest::newRow("diccionario") << v(Diccionario{{{QString("k"), 1}}}) << v(Diccionario{{{QString("k"), 1}}}) << true;
    // Both keys read "k", but one is a QString and the other a NombreClave, and the key's type
    // counts.
    QTest::newRow("diccionario con clave nombre")
        << v(Diccionario{{{QString("k"), 1}}}) << v(Diccionario{{{v(NombreClave{"k"}), 1}}}) << false;
    QTest::newRow("constructor") << v(Constructor{"PackedInt32Array", {1, 2}})
                                 << v(Constructor{"PackedInt32Array", {1, 2}}) << true;
    QTest::newRow("constructor con menos") << v(Constructor{"PackedInt32Array", {1, 2}})
                                           << v(Constructor{"PackedInt32Array", {1}}) << false;
    QTest::newRow("nombre clave") << v(NombreClave{"idle"}) << v(NombreClave{"idle"}) << true;
    QTest::newRow("ruta de nodo") << v(RutaNodo{"../A"}) << v(RutaNodo{"../B"}) << false;
    QTest::newRow("crudo") << v(Crudo{"Array[int]([1])", {}}) << v(Crudo{"Array[int]([1])", {}}) << true;
    // El mismo texto nombrando recursos distintos no es el mismo valor.
    QTest::newRow("crudo que nombra otro recurso")
        << v(Crudo{"Array[Font]([ExtResource(\"1\")])", {{"ExtResource(\"1\")", v(Recurso{"Font", "res://a.ttf"})}}})
        << v(Crudo{"Array[Font]([ExtResource(\"1\")])", {{"ExtResource(\"1\")", v(Recurso{"Font", "res://b.ttf"})}}})
        << false;
    // Position compares with Qt's relative tolerance: 1e-13 on 10 is one part in 10^14, well under
    // the one in 10^12 allowed.
    QTest::newRow("forma casi igual") << v(Forma{"RectangleShape2D", QPointF(10, 20), 16})
                                      << v(Forma{"RectangleShape2D", QPointF(10 + 1e-13, 20), 16}) << true;
    // Here the gap is 1e-7 on 5, about two parts in 10^8, which is enough to tell the radii apart.
    QTest::newRow("forma con otro radio") << v(Forma{"CircleShape2D", QPointF(32, 32), 5})
                                          << v(Forma{"CircleShape2D", QPointF(32, 32), 5.0000001}) << false;
    QTest::newRow("tipos distintos") << v(NombreClave{"a"}) << QVariant(QStringLiteral("a")) << false;
}

void ValoresPrueba::igualdadEnQVariant() {
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(bool, iguales);
    QCOMPARE(a == b, iguales);
    QCOMPARE(a != b, !iguales);
}

void ValoresPrueba::internoValorPonerSacar() {
    // The name "a" appears twice on purpose: lookup and replacement stop at the first one, while
    // removal takes both.
    Interno i{QStringLiteral("StyleBoxFlat"), {{"a", 1}, {"b", 2}, {"a", 3}}};
    QCOMPARE(i.valor(QStringLiteral("a")), QVariant(1));
    // Names are case-sensitive, and a missing one gives an invalid QVariant.
    QCOMPARE(i.valor(QStringLiteral("A")), QVariant());
    i.poner(QStringLiteral("a"), 9);
    QCOMPARE(i.propiedades.first(), (std::pair<QString, QVariant>("a", 9)));
    QCOMPARE(i.propiedades.last(), (std::pair<QString, QVariant>("a", 3)));
    // A name not yet in the list is appended at the end.
    i.poner(QStringLiteral("c"), 4);
    QCOMPARE(i.propiedades.last(), (std::pair<QString, QVariant>("c", 4)));
    i.sacar(QStringLiteral("a"));
    // Before the removal the list was a=9, b=2, a=3, c=4; the survivors keep their order.
    QCOMPARE(i.propiedades, (QList<std::pair<QString, QVariant>>{{"b", 2}, {"c", 4}}));
}

void ValoresPrueba::diccionarioValorPoner() {
    Diccionario d;
    d.pares = {{QVariant::fromValue(NombreClave{"idle"}), 1}, {QVariant(7), 2}};
    QCOMPARE(d.valor(QStringLiteral("idle")), QVariant(1));
    // The lookup takes text, yet it finds the integer key 7 through "7".
    QCOMPARE(d.valor(QStringLiteral("7")), QVariant(2));
    QCOMPARE(d.valor(QStringLiteral("nada")), QVariant());
    // La clave reemplazada queda como estaba (un StringName sigue siéndolo).
    d.poner(QStringLiteral("idle"), 5);
    QCOMPARE(d.pares[0].first, QVariant::fromValue(NombreClave{"idle"}));
    QCOMPARE(d.pares[0].second, QVariant(5));
    d.poner(QStringLiteral("nueva"), 6);
    QCOMPARE(d.pares.size(), 3);
    // A new key is stored as plain QString, not as a NombreClave.
    QCOMPARE(d.pares[2].first, QVariant(QStringLiteral("nueva")));
}

void ValoresPrueba::formaPorOmision() {
    const Forma f;
    QCOMPARE(f.tipo, QStringLiteral("RectangleShape2D"));
    QCOMPARE(f.tamano, QPointF(32, 32));
    QCOMPARE(f.radio, 16.0);
}

MI_TOLVO_PRUEBA(ValoresPrueba)
#include "valores_prueba.moc"
