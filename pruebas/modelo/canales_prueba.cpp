/*
 * Checks the conversion between the properties of an AudioBusLayout resource and a list of Canal
 * values, in both directions. leerCanales turns property pairs into channels and escribirCanales
 * turns channels back into pairs. The helpers below flatten either side to text, so a failed
 * comparison prints something readable. Reading is tested with hand-made pairs and writing with
 * hand-made channels; the last two tests go through both functions, first with a small resource
 * and then with those of the corpus.
 */
#include "modelo/canales.h"

#include "modelo/texto_godot.h"

#include "comun/prueba.h"
#include "corpus.h"

using namespace tolvo;

namespace {

using Pares = QList<std::pair<QString, QVariant>>;

QString resumen(const QList<Canal>& canales) {
    QStringList partes;
    for (const Canal& c : canales) {
        QStringList otros;
        for (const auto& [clave, valor] : c.otros)
            otros << clave + QLatin1Char('=') + valorATexto(valor);
        // A default channel comes out as "Master 0 >Master {}" and one with its flags set as
        // "Efectos -6.5 M S B >Master {}". A false flag adds nothing, so an unexpected one changes
        // the text.
        partes << QStringLiteral("%1 %2%3%4%5 >%6 {%7}")
                      .arg(c.nombre)
                      .arg(c.volumenDb)
                      .arg(c.mute ? " M" : "", c.solo ? " S" : "", c.bypassFx ? " B" : "")
                      .arg(c.envio, otros.join(' '));
    }
    return partes.join(QLatin1String(" | "));
}

// Keeps the order of the properties, so comparing the result also checks the order in which
// escribirCanales emits them.
QStringList lineas(const Interno& r) {
    QStringList l;
    for (const auto& [clave, valor] : r.propiedades)
        l << clave + QStringLiteral(" = ") + valorATexto(valor);
    return l;
}

QVariant nombre(const char* texto) {
    return QVariant::fromValue(NombreClave{QString::fromUtf8(texto)});
}

}  // namespace

class CanalesPrueba : public QObject {
    Q_OBJECT

private slots:
    void leer_data();
    void leer();
    void numerosDesmedidos_data();
    void numerosDesmedidos();
    void escribirPrincipal_data();
    void escribirPrincipal();
    void escribirOtro();
    void idaYVueltaConEfectos();
    void corpusIdaYVuelta();
};

void CanalesPrueba::leer_data() {
    QTest::addColumn<Pares>("propiedades");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("vacío") << Pares{} << "Master 0 >Master {}";
    // A gap in the numbering is filled: index 2 gives three channels, and number 1 gets the name
    // Canal 1.
    QTest::newRow("solo el nombre del 2")
        << Pares{{"bus/2/name", nombre("Música")}}
        << QString::fromUtf8("Master 0 >Master {} | Canal 1 0 >Master {} | Música 0 >Master {}");
    // The name arrives here as a plain QString and the volume of channel 0 as an int, and both are
    // accepted. Channel 0 comes last in the pairs yet first in the list, because the index decides
    // the place.
    QTest::newRow("todo lo fijo del 1")
        << Pares{{"bus/1/name", QStringLiteral("Efectos")}, {"bus/1/volume_db", -6.5}, {"bus/1/mute", true},
                 {"bus/1/solo", true}, {"bus/1/bypass_fx", true}, {"bus/1/send", nombre("Master")},
                 {"bus/0/volume_db", 2}}
        << "Master 2 >Master {} | Efectos -6.5 M S B >Master {}";
    QTest::newRow("efectos con barras") << Pares{{"bus/1/effect/0/effect", 7}, {"bus/1/effect/0/enabled", true}}
                                        << "Master 0 >Master {} | Canal 1 0 >Master {effect/0/effect=7 effect/0/enabled=true}";
    // None of these may create a channel: the index has to be digits, the prefix must match
    // exactly in case and position, and something must follow the second slash.
    QTest::newRow("claves que no son de un canal")
        << Pares{{"bus/a/name", nombre("x")}, {"Bus/1/name", nombre("x")}, {"xbus/1/name", nombre("x")},
                 {"bus/1", nombre("x")}, {"bus/1/", nombre("x")}, {"bus/-1/name", nombre("x")}}
        << "Master 0 >Master {}";
    QTest::newRow("repetidas: la última gana, y las otras quedan las dos")
        << Pares{{"bus/1/name", nombre("a")}, {"bus/1/name", nombre("b")}, {"bus/1/x", 1}, {"bus/1/x", 2}}
        << "Master 0 >Master {} | b 0 >Master {x=1 x=2}";
}

void CanalesPrueba::leer() {
    QFETCH(Pares, propiedades);
    QFETCH(QString, esperado);
    QCOMPARE(resumen(leerCanales(Interno{QStringLiteral("AudioBusLayout"), propiedades})), esperado);
}

void CanalesPrueba::numerosDesmedidos_data() {
    QTest::addColumn<QString>("clave");
    QTest::addColumn<int>("canales");
    // The list is as long as the highest index plus one, so the limit of 255 keeps a single key
    // from asking for a huge list. Past it the key is ignored and Master stays alone.
    QTest::newRow("el último que se acepta") << "bus/255/name" << 256;
    QTest::newRow("uno más") << "bus/256/name" << 1;
    QTest::newRow("dos mil millones") << "bus/2000000000/name" << 1;
    QTest::newRow("no entra en un int") << "bus/99999999999999999999/name" << 1;
}

void CanalesPrueba::numerosDesmedidos() {
    QFETCH(QString, clave);
    QFETCH(int, canales);
    const QList<Canal> lista = leerCanales(Interno{QStringLiteral("AudioBusLayout"), {{clave, nombre("x")}}});
    QCOMPARE(lista.size(), canales);
    QCOMPARE(lista.last().nombre, canales == 1 ? QStringLiteral("Master") : QStringLiteral("x"));
}

void CanalesPrueba::escribirPrincipal_data() {
    QTest::addColumn<double>("volumen");
    QTest::addColumn<bool>("mute");
    QTest::addColumn<bool>("solo");
    QTest::addColumn<QStringList>("esperado");
    // Channel 0 is written by difference: a value equal to the default leaves no line, so an
    // untouched channel gives an empty list.
    QTest::newRow("de fábrica") << 0.0 << false << false << QStringList();
    QTest::newRow("más bajo") << -3.0 << false << false << QStringList({"bus/0/volume_db = -3.0"});
    QTest::newRow("callado y solo") << 0.0 << true << true
                                    << QStringList({"bus/0/mute = true", "bus/0/solo = true"});
}

void CanalesPrueba::escribirPrincipal() {
    QFETCH(double, volumen);
    QFETCH(bool, mute);
    QFETCH(bool, solo);
    QFETCH(QStringList, esperado);
    Canal c;
    // Name, send and bypass are moved away from their defaults on purpose: no expected row lists
    // them, so the test fails if channel 0 starts writing them.
    c.nombre = QStringLiteral("Otro nombre");
    c.envio = QStringLiteral("Otro");
    c.bypassFx = true;
    c.volumenDb = volumen;
    c.mute = mute;
    c.solo = solo;
    const Interno r = escribirCanales({c});
    QCOMPARE(r.tipo, QStringLiteral("AudioBusLayout"));
    QCOMPARE(lineas(r), esperado);
}

void CanalesPrueba::escribirOtro() {
    Canal uno;
    uno.nombre = QStringLiteral("Música");
    const Interno r = escribirCanales({Canal(), uno});
    // Unlike channel 0, this one writes its six fixed keys even at their defaults, and with solo
    // before mute.
    QCOMPARE(lineas(r), QStringList({QString::fromUtf8("bus/1/name = &\"Música\""), "bus/1/solo = false",
                                     "bus/1/mute = false", "bus/1/bypass_fx = false", "bus/1/volume_db = 0.0",
                                     "bus/1/send = &\"Master\""}));
    QCOMPARE(r.valor("bus/1/name"), nombre("Música"));
    QCOMPARE(r.valor("bus/1/send"), nombre("Master"));
}

void CanalesPrueba::idaYVueltaConEfectos() {
    const Interno original{QStringLiteral("AudioBusLayout"),
                           {{"bus/0/effect/0/effect", 1}, {"bus/0/effect/0/enabled", true},
                            {"bus/1/effect/0/effect", 2}, {"bus/1/name", nombre("Eco")}, {"otra_cosa", 5}}};
    QList<Canal> canales = leerCanales(original);
    canales[1].volumenDb = -1.5;
    // Besides the new volume, three things differ from the original: the name now goes ahead of
    // the effect, the fixed keys that were absent appear, and otra_cosa is gone because it belongs
    // to no channel.
    QCOMPARE(lineas(escribirCanales(canales)),
             QStringList({"bus/0/effect/0/effect = 1", "bus/0/effect/0/enabled = true", "bus/1/name = &\"Eco\"",
                          "bus/1/solo = false", "bus/1/mute = false", "bus/1/bypass_fx = false",
                          "bus/1/volume_db = -1.5", "bus/1/send = &\"Master\"", "bus/1/effect/0/effect = 2"}));
}

void CanalesPrueba::corpusIdaYVuelta() {
    const QList<corpus::Hallado> hallados = corpus::recursosDeTipo(QStringLiteral("AudioBusLayout"));
    // Without this count, a search that found nothing would skip the loop and pass.
    QCOMPARE(hallados.size(), 4);
    for (const corpus::Hallado& h : hallados) {
        const Interno original = h.valor.value<Interno>();
        const QList<Canal> canales = leerCanales(original);
        const Interno escrito = escribirCanales(canales);
        QCOMPARE(resumen(leerCanales(escrito)), resumen(canales));
        // Godot escribe los canales como el códec: vuelven las mismas claves, en el mismo orden.
        QVERIFY2(escrito.propiedades == original.propiedades, qPrintable(h.donde));
    }
}

MI_TOLVO_PRUEBA(CanalesPrueba)
#include "canales_prueba.moc"
