/*
 * Checks how a configuration text turns into an array of sensors, and how that array turns into
 * the "tiene" text. The parser runs on the text with a board's table, and leidos writes the result
 * back as text so that a whole parse compares as one string. The "tiene" tests go through the same
 * parser, so a parsing error shows up there too. Rejected entries are skipped while the rest of
 * the text still counts.
 */
#include "conexion/placas/programa/eleccion.h"

#include "comun/prueba.h"

#include <QtTest>

namespace {

// Digital pins come first and analog ones follow in the numbering: A0 is 14 on the Uno, and A15 is
// 54 + 15 = 69 on the Mega.
constexpr Tablero kUno = {14, 6};
constexpr Tablero kMega = {54, 16};

// Los sensores que entendió la placa, como "tipo@pata" con los números de Arduino.
QString leidos(const QString& texto, const Tablero& tablero) {
    // Indexed by the sensor's tipo, so the order here must follow the values of that type.
    static const char* const tipos[] = {"dht11", "dht22", "agua", "luz", "sonido", "lm35", "inclinacion",
                                        "distancia", "boton"};
    Sensor sensores[SENSORES_MAXIMOS];
    const QByteArray bytes = texto.toLatin1();
    const uint8_t cuantos = ::leerEleccion(bytes.constData(), &tablero, sensores);
    QStringList partes;
    for (uint8_t i = 0; i < cuantos; ++i) {
        QString parte = QLatin1String(tipos[sensores[i].tipo]) + u'@' + QString::number(sensores[i].pata);
        // A sensor with a second pin shows both, as in "distancia@7/8".
        if (sensores[i].eco != SIN_PATA)
            parte += u'/' + QString::number(sensores[i].eco);
        partes.append(parte);
    }
    return partes.join(u' ');
}

}  // namespace

// El programa de las placas, compilado para la computadora: cómo entiende la configuración que
// le manda el cargador y qué contesta en "tiene".
class ProgramaDePlacaPrueba : public QObject {
    Q_OBJECT

private slots:
    void leerEleccion_data();
    void leerEleccion();
    void tiene_data();
    void tiene();
    void tieneNoSePasaDelLugar();
};

void ProgramaDePlacaPrueba::leerEleccion_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("mega");
    QTest::addColumn<QString>("sensores");
    QTest::newRow("la del ejemplo") << "dht11@4,luz@A0,distancia@7/8" << false << "dht11@4 luz@14 distancia@7/8";
    QTest::newRow("nada") << "" << false << "";
    QTest::newRow("tipo desconocido") << "Luz@A0,termo@3,boton@2" << false << "boton@2";
    QTest::newRow("analógico en digital") << "luz@4" << false << "";
    QTest::newRow("digital en analógica") << "boton@A5,dht22@A1" << false << "boton@19 dht22@15";
    QTest::newRow("las del puerto no") << "boton@0,boton@1" << false << "";
    // Pin 14 is A0 on the Uno, but it has to be written as A0: the bare number is past the digital
    // pins.
    QTest::newRow("fuera del Uno") << "boton@14,luz@A6" << false << "";
    QTest::newRow("en el Mega sí") << "boton@53,luz@A15,distancia@22/A8" << true << "boton@53 luz@69 distancia@22/62";
    QTest::newRow("distancia sin eco") << "distancia@7,distancia@7/7,distancia@7/" << false << "";
    QTest::newRow("una pata con barra") << "boton@2/3" << false << "";
    // The first to claim a pin keeps it: sonido loses A0 to luz, and boton loses 9 because
    // distancia already holds it as its echo.
    QTest::newRow("pata repetida") << "luz@A0,sonido@A0,distancia@8/9,boton@9" << false << "luz@14 distancia@8/9";
    QTest::newRow("vacíos y rotos") << ",@4,luz@,luz,boton@x,boton@2," << false << "boton@2";
    QTest::newRow("hasta ocho") << "boton@2,boton@3,boton@4,boton@5,boton@6,boton@7,boton@8,boton@9,boton@10"
                                << false << "boton@2 boton@3 boton@4 boton@5 boton@6 boton@7 boton@8 boton@9";
    // Three digits are refused even though the value would be a valid pin 2.
    QTest::newRow("número largo") << "boton@002" << false << "";
}

void ProgramaDePlacaPrueba::leerEleccion() {
    QFETCH(QString, texto);
    QFETCH(bool, mega);
    QFETCH(QString, sensores);
    QCOMPARE(leidos(texto, mega ? kMega : kUno), sensores);
}

void ProgramaDePlacaPrueba::tiene_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("tiene");
    QTest::newRow("sin sensores") << "" << "led";
    // The lm35 adds nothing, since the dht11 has already announced temperatura.
    QTest::newRow("sin repetir") << "dht11@4,lm35@A2,luz@A0" << "temperatura,humedad,luz,led";
    QTest::newRow("todas") << "agua@5,sonido@A1,inclinacion@A3,distancia@7/8,boton@2"
                           << "temperatura_agua,sonido,inclinacion,distancia,boton,led";
}

void ProgramaDePlacaPrueba::tiene() {
    QFETCH(QString, texto);
    QFETCH(QString, tiene);
    Sensor sensores[SENSORES_MAXIMOS];
    const QByteArray bytes = texto.toLatin1();
    const uint8_t cuantos = ::leerEleccion(bytes.constData(), &kUno, sensores);
    char destino[96];
    armarTiene(sensores, cuantos, destino, sizeof destino);
    QCOMPARE(QString::fromLatin1(destino), tiene);
}

void ProgramaDePlacaPrueba::tieneNoSePasaDelLugar() {
    Sensor sensores[SENSORES_MAXIMOS];
    const uint8_t cuantos = ::leerEleccion("dht11@4,agua@5", &kUno, sensores);
    // Larger than the 20 bytes announced below, so a write past the limit lands on an 'x' and can
    // be seen. "temperatura,humedad" takes 19 characters plus the terminator, exactly 20.
    char destino[24];
    memset(destino, 'x', sizeof destino);
    armarTiene(sensores, cuantos, destino, 20);
    // Entra lo que cabe, entero: nunca media medida.
    QCOMPARE(QString::fromLatin1(destino), QStringLiteral("temperatura,humedad"));
    QCOMPARE(destino[20], 'x');
}

MI_TOLVO_PRUEBA(ProgramaDePlacaPrueba)
#include "programa_de_placa_prueba.moc"
