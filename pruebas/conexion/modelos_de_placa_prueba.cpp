/*
 * Checks the tables of board models and sensor types, and the lookups by id and by USB ids,
 * against fixed expectations. Three tests are driven by rows: Qt Test runs the function ending in
 * `_data` first, then the test of the same name once per row, which picks its columns by name. The
 * other two look at the sensor table as a whole and at the identity of the returned objects, so
 * the order of the entries is part of what is checked.
 */
#include "conexion/modelos_de_placa.h"

#include "comun/prueba.h"

#include <QtTest>

class ModelosDePlacaPrueba : public QObject {
    Q_OBJECT

private slots:
    void buscarModelo_data();
    void buscarModelo();
    void patasDeCadaModelo_data();
    void patasDeCadaModelo();
    void modeloSugerido_data();
    void modeloSugerido();
    void tiposDeSensor();
    void tablasSeArmanUnaVez();
};

void ModelosDePlacaPrueba::buscarModelo_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("chip");  // vacío: no hay
    QTest::newRow("uno_nano") << "uno_nano" << "atmega328p";
    QTest::newRow("mega") << "mega" << "atmega2560";
    // The lookup tells upper from lower case: "Mega" finds nothing, though "mega" exists.
    QTest::newRow("mayúscula") << "Mega" << "";
    QTest::newRow("vacío") << "" << "";
}

void ModelosDePlacaPrueba::buscarModelo() {
    QFETCH(QString, id);
    QFETCH(QString, chip);
    const quimbal::ModeloDePlaca* modelo = quimbal::modeloDePlaca(id);
    // A null result becomes an empty QString, so a missing model compares equal to the empty
    // `chip` column.
    QCOMPARE(modelo ? modelo->chip : QString(), chip);
}

void ModelosDePlacaPrueba::patasDeCadaModelo_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("programador");
    QTest::addColumn<QList<int>>("velocidades");
    QTest::addColumn<int>("digitales");
    QTest::addColumn<int>("analogicas");
    QTest::addColumn<QString>("ultimaDigital");
    QTest::addColumn<QString>("ultimaAnalogica");
    // The digital pins start at 2, so their count is the last minus one: 2 to 13 gives 12, and 2
    // to 53 gives 52 for the Mega. The analog ones start at A0, so up to A5 there are 6.
    QTest::newRow("uno_nano") << "uno_nano" << "arduino" << QList<int>{115200, 57600} << 12 << 6 << "13"
                              << "A5";
    QTest::newRow("mega") << "mega" << "wiring" << QList<int>{115200} << 52 << 16 << "53" << "A15";
}

void ModelosDePlacaPrueba::patasDeCadaModelo() {
    QFETCH(QString, id);
    QFETCH(QString, programador);
    QFETCH(QList<int>, velocidades);
    QFETCH(int, digitales);
    QFETCH(int, analogicas);
    QFETCH(QString, ultimaDigital);
    QFETCH(QString, ultimaAnalogica);
    const quimbal::ModeloDePlaca* modelo = quimbal::modeloDePlaca(id);
    // QVERIFY leaves the function when it fails, so the lines below never dereference a null
    // model.
    QVERIFY(modelo);
    QCOMPARE(modelo->programador, programador);
    QCOMPARE(modelo->velocidades, velocidades);
    QCOMPARE(modelo->patasDigitales.size(), digitales);
    QCOMPARE(modelo->patasAnalogicas.size(), analogicas);
    QCOMPARE(modelo->patasDigitales.first(), QStringLiteral("2"));
    QCOMPARE(modelo->patasDigitales.last(), ultimaDigital);
    QCOMPARE(modelo->patasAnalogicas.first(), QStringLiteral("A0"));
    QCOMPARE(modelo->patasAnalogicas.last(), ultimaAnalogica);
}

void ModelosDePlacaPrueba::modeloSugerido_data() {
    QTest::addColumn<int>("vid");
    QTest::addColumn<int>("pid");
    QTest::addColumn<QString>("modelo");
    QTest::newRow("Mega 2560") << 0x2341 << 0x0042 << "mega";
    QTest::newRow("Mega viejo") << 0x2341 << 0x0010 << "mega";
    QTest::newRow("Mega R3 nuevo") << 0x2341 << 0x0242 << "mega";
    QTest::newRow("Mega de arduino.org") << 0x2A03 << 0x0042 << "mega";
    QTest::newRow("Uno") << 0x2341 << 0x0043 << "uno_nano";
    QTest::newRow("CH340") << 0x1A86 << 0x7523 << "uno_nano";
    // The pid alone does not decide: 0x0042 gives "mega" under 0x2341 and 0x2A03, but under 0x1A86
    // it falls back to "uno_nano", as do ids of zero.
    QTest::newRow("pid de Mega con otro vid") << 0x1A86 << 0x0042 << "uno_nano";
    QTest::newRow("sin ids") << 0 << 0 << "uno_nano";
}

void ModelosDePlacaPrueba::modeloSugerido() {
    QFETCH(int, vid);
    QFETCH(int, pid);
    QFETCH(QString, modelo);
    QCOMPARE(quimbal::modeloSugerido(quint16(vid), quint16(pid)), modelo);
}

void ModelosDePlacaPrueba::tiposDeSensor() {
    const QList<quimbal::TipoDeSensor>& tipos = quimbal::tiposDeSensor();
    QStringList ids;
    for (const quimbal::TipoDeSensor& tipo : tipos)
        ids.append(tipo.id);
    // List comparison is sensitive to order, so moving a sensor in the table breaks this too, not
    // just adding or removing one.
    QCOMPARE(ids, QStringList({"dht11", "dht22", "agua", "luz", "sonido", "lm35", "inclinacion",
                               "distancia", "boton"}));
    const quimbal::TipoDeSensor* distancia = quimbal::tipoDeSensor(QStringLiteral("distancia"));
    QVERIFY(distancia);
    QVERIFY(distancia->dosPatas);
    QVERIFY(!distancia->analogica);
    QCOMPARE(distancia->pata, QStringLiteral("7/8"));
    QVERIFY(!quimbal::tipoDeSensor(QStringLiteral("DHT11")));
    QCOMPARE(quimbal::tipoDeSensor(QStringLiteral("dht22"))->mide,
             QStringList({"temperatura", "humedad"}));
    QVERIFY(quimbal::tipoDeSensor(QStringLiteral("lm35"))->analogica);
    QCOMPARE(quimbal::tipoDeSensor(QStringLiteral("sonido"))->nombre, QStringLiteral("Sonido (micrófono)"));
}

void ModelosDePlacaPrueba::tablasSeArmanUnaVez() {
    // Addresses are compared, not contents: both calls must return a reference to the same object.
    // A table rebuilt or copied per call would fail even with equal entries.
    QCOMPARE(&quimbal::modelosDePlaca(), &quimbal::modelosDePlaca());
    QCOMPARE(&quimbal::tiposDeSensor(), &quimbal::tiposDeSensor());
    // The pointer must lead into the table itself, and "mega" must stay its second entry.
    QCOMPARE(quimbal::modeloDePlaca(QStringLiteral("mega")), &quimbal::modelosDePlaca().at(1));
}

MI_TOLVO_PRUEBA(ModelosDePlacaPrueba)
#include "modelos_de_placa_prueba.moc"
