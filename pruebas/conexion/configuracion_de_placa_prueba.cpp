/*
 * Checks, with no board involved, the rules for choosing sensors and the text that describes the
 * choice: which choices are refused and with what message, how a choice becomes text and how that
 * text is read back. Most cases are table rows, and eleccion turns a compact text such as "luz@A0
 * boton@2" into the list that the functions take. The last test compares the pins offered for a
 * sensor with those of the board model.
 */
#include "conexion/configuracion_de_placa.h"

#include "comun/prueba.h"

#include <QtTest>

using quimbal::SensorElegido;

namespace {

// "luz@A0 boton@2" → los sensores en ese orden (el texto no es el de configuración: lleva blancos
// para poder escribir patas vacías como "luz@").
QList<SensorElegido> eleccion(const QString& texto) {
    QList<SensorElegido> lista;
    for (const QString& pieza : texto.split(u' ', Qt::SkipEmptyParts)) {
        // Cuts at the first "@", so "luz@" gives an empty pin. Each piece needs an "@": without
        // one the position is -1, and both left and mid return the whole piece as id and as pin.
        const qsizetype arroba = pieza.indexOf(u'@');
        lista.append({pieza.left(arroba), pieza.mid(arroba + 1)});
    }
    return lista;
}

}  // namespace

class ConfiguracionDePlacaPrueba : public QObject {
    Q_OBJECT

private slots:
    void problema_data();
    void problema();
    void texto_data();
    void texto();
    void leerDeVuelta_data();
    void leerDeVuelta();
    void patasOfrecidas();
};

// An empty message means that the choice is accepted. Together the rows fix the order of the
// checks: the number of sensors first, then shared pins, then repeated measurements.
void ConfiguracionDePlacaPrueba::problema_data() {
    QTest::addColumn<QString>("sensores");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("nada") << "" << "";
    // Exactly eight entries, the unknown "x" included. "distancia" takes two pins but counts once,
    // and the temperature of the water does not clash with that of the lm35.
    QTest::newRow("ocho pasan") << "luz@A0 sonido@A1 lm35@A2 inclinacion@A3 agua@5 distancia@7/8 boton@2 x@9"
                                << "";
    // These nine also share A0, yet the message is about the number, so that is checked first.
    QTest::newRow("nueve aunque compartan pata")
        << "luz@A0 luz@A0 luz@A0 luz@A0 luz@A0 luz@A0 luz@A0 luz@A0 luz@A0"
        << "Son muchos sensores: la placa maneja hasta 8.";
    // One known sensor and eight unknown ones make nine: an unknown id counts here, although it
    // takes no pin in a later row.
    QTest::newRow("desconocidos cuentan para el tope")
        << "luz@A0 a@1 b@1 c@1 d@1 e@1 f@1 g@1 h@1" << "Son muchos sensores: la placa maneja hasta 8.";
    QTest::newRow("luz y sonido en A0")
        << "luz@A0 sonido@A0"
        << "«Luz (fotorresistencia)» y «Sonido (micrófono)» están en la misma pata (A0).";
    // Both halves of "7/7" are taken as separate pins, so the sensor clashes with itself and its
    // name appears twice.
    QTest::newRow("distancia consigo misma")
        << "distancia@7/7"
        << "«Distancia (ultrasonido HC-SR04)» y «Distancia (ultrasonido HC-SR04)» están en la misma pata (7).";
    QTest::newRow("eco y botón")
        << "distancia@7/8 boton@8"
        << "«Distancia (ultrasonido HC-SR04)» y «Botón» están en la misma pata (8).";
    // Splitting at the bar does not depend on the kind of sensor: this button takes pins 3 and 9,
    // and 9 is the one that clashes.
    QTest::newRow("la barra parte cualquier pata")
        << "boton@3/9 agua@9" << "«Botón» y «Temperatura del agua (DS18B20, sonda)» están en la misma pata (9).";
    // One shared measurement is enough; the humidity that the dht11 also gives does not save the
    // pair.
    QTest::newRow("dht11 y lm35 miden temperatura")
        << "dht11@4 lm35@A2"
        << "«Temperatura y humedad del aire (DHT11, el azul)» y «Temperatura (LM35)» miden lo mismo: dejá uno solo.";
    QTest::newRow("dht11 y dht22 en patas distintas")
        << "dht11@4 dht22@6"
        << "«Temperatura y humedad del aire (DHT11, el azul)» y «Temperatura y humedad del aire (DHT22, el blanco)» "
           "miden lo mismo: dejá uno solo.";
    // This pair breaks two rules at once, the same pin and the same measurement, and the pin is
    // the one reported.
    QTest::newRow("dht11 y dht22 en la 4: primero la pata")
        << "dht11@4 dht22@4"
        << "«Temperatura y humedad del aire (DHT11, el azul)» y «Temperatura y humedad del aire (DHT22, el blanco)» "
           "están en la misma pata (4).";
    QTest::newRow("desconocido no ocupa pata") << "nada@A0 luz@A0" << "";
    // An empty pin is compared like any other, so two of them are equal and the parentheses in the
    // message are empty.
    QTest::newRow("patas vacías chocan")
        << "luz@ boton@" << "«Luz (fotorresistencia)» y «Botón» están en la misma pata ().";
    // Luz takes A0 and lm35 takes A1, so the clash appears on reaching dht11. The sensor that was
    // there first is named first.
    QTest::newRow("el primer choque que aparece")
        << "luz@A0 lm35@A1 dht11@A1" << "«Temperatura (LM35)» y «Temperatura y humedad del aire (DHT11, el azul)» "
                                        "están en la misma pata (A1).";
    QTest::newRow("mayúsculas cuentan") << "luz@a0 sonido@A0" << "";
}

void ConfiguracionDePlacaPrueba::problema() {
    QFETCH(QString, sensores);
    QFETCH(QString, mensaje);
    QCOMPARE(quimbal::problemaDeConfiguracion(eleccion(sensores)), mensaje);
}

void ConfiguracionDePlacaPrueba::texto_data() {
    QTest::addColumn<QString>("sensores");
    QTest::addColumn<QString>("configuracion");
    QTest::newRow("nada") << "" << "";
    QTest::newRow("tres") << "dht11@4 luz@A0 distancia@7/8" << "dht11@4,luz@A0,distancia@7/8";
    // Ids are compared with their capitals, so "Luz" is unknown and is left out together with its
    // pin, leaving no empty piece between the commas.
    QTest::newRow("sin el desconocido") << "luz@A0 Luz@A1 boton@2" << "luz@A0,boton@2";
}

void ConfiguracionDePlacaPrueba::texto() {
    QFETCH(QString, sensores);
    QFETCH(QString, configuracion);
    QCOMPARE(quimbal::configuracionDePlaca(eleccion(sensores)), configuracion);
}

void ConfiguracionDePlacaPrueba::leerDeVuelta_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("patas");
    // The result is a QMap, so the ids come out in key order and not in the order of the text:
    // "dht11" goes before "luz", and the pins follow their ids.
    QTest::newRow("pieza vacía") << "luz@A0,,dht11@4" << QStringList{"dht11", "luz"} << QStringList{"4", "A0"};
    QTest::newRow("dos patas enteras") << "distancia@7/8" << QStringList{"distancia"} << QStringList{"7/8"};
    // A repeated id overwrites the earlier pin, so A3 remains and there is a single entry.
    QTest::newRow("el último gana") << "luz@A0,luz@A3" << QStringList{"luz"} << QStringList{"A3"};
    // The cut is at the first "@"; whatever follows, a second "@" included, belongs to the pin.
    QTest::newRow("arroba de más") << "luz@A0@x" << QStringList{"luz"} << QStringList{"A0@x"};
    QTest::newRow("vacío") << "" << QStringList() << QStringList();
}

void ConfiguracionDePlacaPrueba::leerDeVuelta() {
    QFETCH(QString, texto);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, patas);
    const QMap<QString, QString> leida = quimbal::leerConfiguracionDePlaca(texto);
    // keys and values come in the same order, so comparing the two lists separately also checks
    // which pin goes with which id.
    QCOMPARE(leida.keys(), ids);
    QCOMPARE(leida.values(), patas);
}

void ConfiguracionDePlacaPrueba::patasOfrecidas() {
    const quimbal::ModeloDePlaca& uno = *quimbal::modeloDePlaca(QStringLiteral("uno_nano"));
    const QStringList luz = quimbal::patasPara(*quimbal::tipoDeSensor(QStringLiteral("luz")), uno);
    QCOMPARE(luz, uno.patasAnalogicas);
    const QStringList boton = quimbal::patasPara(*quimbal::tipoDeSensor(QStringLiteral("boton")), uno);
    // With "2" first and "A0" at position 12, twelve pins come before the analog ones and 18 - 12
    // = 6 remain from A0 on. A button can use either kind, while the light sensor above is offered
    // just the analog pins.
    QCOMPARE(boton.size(), 18);
    QCOMPARE(boton.first(), QStringLiteral("2"));
    QCOMPARE(boton.at(12), QStringLiteral("A0"));
    const quimbal::ModeloDePlaca& mega = *quimbal::modeloDePlaca(QStringLiteral("mega"));
    // The number offered follows the model that is passed in, so the Mega gives many more than the
    // 18 above.
    QCOMPARE(quimbal::patasPara(*quimbal::tipoDeSensor(QStringLiteral("distancia")), mega).size(), 68);
}

MI_TOLVO_PRUEBA(ConfiguracionDePlacaPrueba)
#include "configuracion_de_placa_prueba.moc"
