/*
 * Exercises the state and the message handling of a board through PlacaSimulada, with no port or
 * network. `poner` plays a line that arrives from the board and `mandar` an order that goes out to
 * it. Signal spies count what the board announces: state changes through `cambioEstado`,
 * measurements through `llego` and orders through `ordenRecibida`. Each test builds its own board,
 * and the counts depend on where the spy is attached, since it sees only what is emitted
 * afterwards.
 */
#include "conexion/placa.h"

#include "comun/prueba.h"

#include <QSignalSpy>
#include <QtTest>

using quimbal::Placa;
using quimbal::PlacaSimulada;

class PlacaPrueba : public QObject {
    Q_OBJECT

private slots:
    void empiezaSinConectar();
    void conectarYDesconectar();
    void mismoEstadoAvisaUnaVez();
    void medidasPasan();
    void tiene_data();
    void tiene();
    void soy_data();
    void soy();
    void latidoNoEsMedida();
    void ordenes_data();
    void ordenes();
};

void PlacaPrueba::empiezaSinConectar() {
    PlacaSimulada placa;
    QCOMPARE(placa.estado, Placa::SinConectar);
    QCOMPARE(placa.texto, QStringLiteral("Sin conectar"));
    QVERIFY(placa.nombre.isEmpty());
    QVERIFY(placa.sensores.isEmpty());
    QVERIFY(placa.esSimulada());
}

void PlacaPrueba::conectarYDesconectar() {
    PlacaSimulada placa;
    QSignalSpy cambios(&placa, &Placa::cambioEstado);
    placa.conectar();
    QCOMPARE(placa.estado, Placa::Conectada);
    QCOMPARE(placa.texto, QStringLiteral("Sensores de prueba: movelos con el mouse"));
    placa.desconectar();
    QCOMPARE(placa.estado, Placa::SinConectar);
    QCOMPARE(placa.texto, QStringLiteral("Sin conectar"));
    // One notice per call. The signal is emitted inside `conectar` and `desconectar`, so no event
    // loop has to run before counting.
    QCOMPARE(cambios.count(), 2);
}

void PlacaPrueba::mismoEstadoAvisaUnaVez() {
    PlacaSimulada placa;
    QSignalSpy cambios(&placa, &Placa::cambioEstado);
    placa.conectar();
    placa.conectar();
    // The second `conectar` changes nothing and stays silent. The same goes for the second
    // `desconectar`, so four calls add up to two notices.
    QCOMPARE(cambios.count(), 1);
    placa.desconectar();
    placa.desconectar();
    QCOMPARE(cambios.count(), 2);
}

void PlacaPrueba::medidasPasan() {
    PlacaSimulada placa;
    QSignalSpy llegadas(&placa, &Placa::llego);
    QSignalSpy cambios(&placa, &Placa::cambioEstado);
    placa.poner(QStringLiteral("luz"), QStringLiteral("57"));
    // "configurado" gets no special handling here: it comes out through `llego` like any
    // measurement and leaves the state alone.
    placa.poner(QStringLiteral("configurado"), QStringLiteral("1"));
    QCOMPARE(llegadas.count(), 2);
    QCOMPARE(llegadas.at(0), QVariantList({"luz", "57"}));
    QCOMPARE(llegadas.at(1), QVariantList({"configurado", "1"}));
    QCOMPARE(cambios.count(), 0);
}

void PlacaPrueba::tiene_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QStringList>("sensores");
    QTest::newRow("dos") << "luz,sonido" << QStringList{"luz", "sonido"};
    // A piece holding a blank stays as an empty entry, while a piece with nothing in it
    // disappears: "luz, ,sonido" gives three entries and "luz,,sonido" gives two. Trimming before
    // discarding the empty ones would lose the middle entry here as well.
    QTest::newRow("un blanco queda vacío") << "luz, ,sonido" << QStringList{"luz", "", "sonido"};
    QTest::newRow("dos comas seguidas") << "luz,,sonido" << QStringList{"luz", "sonido"};
    QTest::newRow("con blancos") << " luz , sonido" << QStringList{"luz", "sonido"};
    QTest::newRow("nada") << "" << QStringList();
}

void PlacaPrueba::tiene() {
    QFETCH(QString, valor);
    QFETCH(QStringList, sensores);
    PlacaSimulada placa;
    // An earlier list is set first, so the test tells replacing from appending: in the "nada" row
    // "viejo" has to vanish. The spies come after it so that this message is not counted.
    placa.poner(QStringLiteral("tiene"), QStringLiteral("viejo"));
    QSignalSpy cambios(&placa, &Placa::cambioEstado);
    QSignalSpy llegadas(&placa, &Placa::llego);
    placa.poner(QStringLiteral("tiene"), valor);
    QCOMPARE(placa.sensores, sensores);
    QCOMPARE(cambios.count(), 1);
    // Avisa aunque la lista no cambie.
    placa.poner(QStringLiteral("tiene"), valor);
    QCOMPARE(cambios.count(), 2);
    // The sensor list is announced as a state change, never as a measurement.
    QCOMPARE(llegadas.count(), 0);
}

void PlacaPrueba::soy_data() {
    QTest::addColumn<bool>("conectada");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("texto");
    QTest::newRow("conectada") << true << "Placa del aula" << "Placa del aula"
                               << "Conectado a «Placa del aula»";
    // The name is kept even without a connection, but the text goes on saying "Sin conectar".
    QTest::newRow("sin conectar guarda el nombre") << false << "Placa del aula" << "Placa del aula"
                                                   << "Sin conectar";
    // The 40 characters are cut to 32, and the text is built from the cut name, not from the value
    // received.
    QTest::newRow("nombre largo") << true << "1234567890123456789012345678901234567890"
                                  << "12345678901234567890123456789012"
                                  << "Conectado a «12345678901234567890123456789012»";
}

void PlacaPrueba::soy() {
    QFETCH(bool, conectada);
    QFETCH(QString, valor);
    QFETCH(QString, nombre);
    QFETCH(QString, texto);
    PlacaSimulada placa;
    if (conectada)
        placa.conectar();
    QSignalSpy llegadas(&placa, &Placa::llego);
    placa.poner(QStringLiteral("soy"), valor);
    QCOMPARE(placa.nombre, nombre);
    QCOMPARE(placa.texto, texto);
    QCOMPARE(llegadas.count(), 0);
}

void PlacaPrueba::latidoNoEsMedida() {
    PlacaSimulada placa;
    QSignalSpy llegadas(&placa, &Placa::llego);
    placa.poner(QStringLiteral("latido"), QStringLiteral("1"));
    // The heartbeat is consumed by the board itself, so whoever listens for measurements does not
    // see it.
    QCOMPARE(llegadas.count(), 0);
}

void PlacaPrueba::ordenes_data() {
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("pasa");
    QTest::newRow("led") << "led" << "1" << true;
    QTest::newRow("mover") << "mover" << "adelante,50" << true;
    QTest::newRow("parar") << "parar" << "1" << true;
    // "latido" and "hola" belong to the protocol, so the simulated board does not show them as
    // orders.
    QTest::newRow("latido") << "latido" << "1" << false;
    QTest::newRow("hola") << "hola" << "mi-quimbal" << false;
}

void PlacaPrueba::ordenes() {
    QFETCH(QString, clave);
    QFETCH(QString, valor);
    QFETCH(bool, pasa);
    PlacaSimulada placa;
    QSignalSpy ordenes(&placa, &PlacaSimulada::ordenRecibida);
    // The board was never connected: the simulated one passes orders on in any state.
    placa.mandar(clave, valor);
    QCOMPARE(ordenes.count(), pasa ? 1 : 0);
    // When the order is held back the spy is empty, and `at(0)` would read outside the list.
    if (pasa)
        QCOMPARE(ordenes.at(0), QVariantList({clave, valor}));
}

MI_TOLVO_PRUEBA(PlacaPrueba)
#include "placa_prueba.moc"
