/*
 * Exercises how a scene keeps its connections and its list of editable paths consistent when a
 * node's path changes or its connections are removed. The table rows write a connection as
 * "from→to" text; the test bodies turn that text into Conexion values, call one Escena method and
 * flatten the result back to text for comparison. Paths are plain strings, so the cases
 * concentrate on which strings count as a node or something below it.
 */
#include "modelo/escena.h"

#include "comun/prueba.h"

using tolvo::Conexion;
using tolvo::Escena;

namespace {

// Signal, method and extra are fixed, so cases differ only in their endpoints and cambioDeRuta can
// check that the other three fields come through untouched.
Conexion conexion(const QString& desde, const QString& hacia) {
    return Conexion{QStringLiteral("pressed"), desde, hacia, QStringLiteral("_al_tocar"), QStringLiteral("flags=3")};
}

QStringList extremos(const Escena& e) {
    QStringList r;
    for (const Conexion& c : e.conexiones)
        r << c.desde + QStringLiteral("→") + c.hacia;
    return r;
}

}  // namespace

class EscenaPrueba : public QObject {
    Q_OBJECT
private slots:
    void igualdadDeConexiones();
    void cambioDeRuta_data();
    void cambioDeRuta();
    void sacarConexionesDe_data();
    void sacarConexionesDe();
    void editablesSiguenAlNodo();
};

void EscenaPrueba::igualdadDeConexiones() {
    Conexion a = conexion(QStringLiteral("A"), QStringLiteral("."));
    Conexion b = a;
    // Equality ignores extra: a and b still match with "flags=3" against "binds=[1]", and only the
    // changed metodo separates them.
    b.extra = QStringLiteral("binds=[1]");
    QCOMPARE(a, b);
    b.metodo = QStringLiteral("otro");
    QVERIFY(a != b);
    // Viaja en un QVariant y se compara por ==.
    QCOMPARE(QVariant::fromValue(a), QVariant::fromValue(conexion(QStringLiteral("A"), QStringLiteral("."))));
}

void EscenaPrueba::cambioDeRuta_data() {
    QTest::addColumn<QString>("vieja");
    QTest::addColumn<QString>("nueva");
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QStringList>("despues");
    // Going from A to B, "A/C" becomes "B/C" at either end, but "AB" stays: a match needs the
    // whole path or a prefix that ends at a "/".
    QTest::newRow("el nodo y lo de abajo")
        << "A" << "B" << QStringList{"A→.", "A/C→A", "AB→X/A", ".→A/C/D"} << QStringList{"B→.", "B/C→B", "AB→X/A", ".→B/C/D"};
    // The root matches only as the whole path ".", so the "./B" endpoint is left as it is.
    QTest::newRow("la raíz solo cambia el punto")
        << "." << "X" << QStringList{".→A", "A→./B"} << QStringList{"X→A", "A→./B"};
    QTest::newRow("ruta honda") << "A/B" << "A/Z" << QStringList{"A/B/C→A/BC", "A→A/B"}
                                << QStringList{"A/Z/C→A/BC", "A→A/Z"};
    QTest::newRow("otra caja no cambia") << "A" << "B" << QStringList{"a→a/b"} << QStringList{"a→a/b"};
}

void EscenaPrueba::cambioDeRuta() {
    QFETCH(QString, vieja);
    QFETCH(QString, nueva);
    QFETCH(QStringList, antes);
    QFETCH(QStringList, despues);
    Escena e;
    for (const QString& par : antes)
        e.conexiones << conexion(par.section(QStringLiteral("→"), 0, 0), par.section(QStringLiteral("→"), 1));
    e.cambioDeRuta(vieja, nueva);
    QCOMPARE(extremos(e), despues);
    for (const Conexion& c : e.conexiones) {
        QCOMPARE(c.senal, QStringLiteral("pressed"));
        QCOMPARE(c.metodo, QStringLiteral("_al_tocar"));
        QCOMPARE(c.extra, QStringLiteral("flags=3"));
    }
}

void EscenaPrueba::sacarConexionesDe_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QStringList>("despues");
    QTest::newRow("el nodo y lo de abajo")
        << "A" << QStringList{"A→.", "X→AB", ".→A/B", "B/A→.", "AB→B", "B→."} << QStringList{"X→AB", "B/A→.", "AB→B", "B→."};
    // Removing "." drops connections with the root at either end; "A→B" survives, so other nodes
    // are not treated as descendants of ".".
    QTest::newRow("la raíz") << "." << QStringList{".→A", "A→B", "B→."} << QStringList{"A→B"};
    QTest::newRow("nada que sacar") << "Z" << QStringList{"A→B"} << QStringList{"A→B"};
}

void EscenaPrueba::sacarConexionesDe() {
    QFETCH(QString, ruta);
    QFETCH(QStringList, antes);
    QFETCH(QStringList, despues);
    Escena e;
    for (const QString& par : antes)
        e.conexiones << conexion(par.section(QStringLiteral("→"), 0, 0), par.section(QStringLiteral("→"), 1));
    e.sacarConexionesDe(ruta);
    QCOMPARE(extremos(e), despues);
}

void EscenaPrueba::editablesSiguenAlNodo() {
    Escena e;
    // "Jugadora" begins with "Jugador" without being below it, so it must outlive the removal of
    // "Jugador".
    e.editables = {QStringLiteral("Jugador"), QStringLiteral("Nivel/Enemigo"), QStringLiteral("Jugadora")};
    e.cambioDeRuta(QStringLiteral("Nivel"), QStringLiteral("Mundo"));
    QCOMPARE(e.editables, (QStringList{"Jugador", "Mundo/Enemigo", "Jugadora"}));
    e.sacarConexionesDe(QStringLiteral("Jugador"));
    QCOMPARE(e.editables, (QStringList{"Mundo/Enemigo", "Jugadora"}));
}

MI_TOLVO_PRUEBA(EscenaPrueba)
#include "escena_prueba.moc"
