/*
 * Drives a PlacaUsb over pairs of pseudo-terminals made by socat, with the test playing the board
 * at the other end. Banco gives it a fixed list of ports and a factory of ports that note each
 * opening, and collects the text of each state change. The usual path is to open the pair and the
 * board's side, call `conectar`, wait for "hola:", answer "soy:" and then look at the texts, the
 * openings and the bytes. These tests run in real time with shortened intervals, so their waits
 * are tied to the values given to `setTiempos`. Within each test the terminals are declared before
 * Banco, so they outlive the board that uses them.
 */
#include "conexion/placa_usb.h"

#include "comun/prueba.h"
#include "terminales.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using pruebas::LadoDeLaPlaca;
using pruebas::ParDeTerminales;
using quimbal::Placa;
using quimbal::PlacaUsb;
using quimbal::PuertoEncontrado;

namespace {

// One attempt to open a port. `cuando` is in milliseconds since the epoch, so two attempts can be
// subtracted to measure the time between them.
struct Apertura {
    QString puerto;
    int baudios = 0;
    qint64 cuando = 0;
};

// Un puerto de verdad que anota cada vez que lo abren.
class PuertoAnotado : public quimbal::PuertoSerie {
public:
    // The list belongs to Banco and is only pointed at here, so the notes of every port end up
    // together and survive the port that wrote them.
    explicit PuertoAnotado(QList<Apertura>* aperturas) : aperturas(aperturas) {}

    bool abrir(const QString& nombre, int baudios) override {
        // Noted before trying, so a failed opening counts too.
        aperturas->append({nombre, baudios, QDateTime::currentMSecsSinceEpoch()});
        return real->abrir(nombre, baudios);
    }
    void cerrar() override { real->cerrar(); }
    bool abierto() const override { return real->abierto(); }
    QByteArray leer(bool& ok) override { return real->leer(ok); }
    bool escribir(const QByteArray& bytes) override { return real->escribir(bytes); }

private:
    std::unique_ptr<quimbal::PuertoSerie> real = quimbal::puertoDeVerdad();
    QList<Apertura>* aperturas;
};

// Una placa USB que busca entre `puertos` y anota aperturas y textos.
class Banco {
public:
    // The list is captured by value: each search finds the same ports, whether or not they have
    // been tried before.
    explicit Banco(QList<PuertoEncontrado> puertos)
        : placa([puertos] { return puertos; },
                [this] { return std::make_unique<PuertoAnotado>(&aperturas); }) {
        // The second value is how long a port may stay silent and the third the time between
        // searches, in milliseconds. At 200, a wait of 500 covers two searches.
        placa.setTiempos(100, 600, 200);
        QObject::connect(&placa, &Placa::cambioEstado, &placa, [this] { textos.append(placa.texto); });
    }

    // The order of these members matters: `placa` is declared last and so destroyed first, while
    // the lists that its ports and its signal handler write to still exist.
    QList<Apertura> aperturas;
    QStringList textos;
    PlacaUsb placa;
};

// A port with nonzero USB ids, which makes it a candidate for opening.
PuertoEncontrado arduino(const QString& puerto) {
    return {puerto, QStringLiteral("Arduino Uno"), 0x2341, 0x0043};
}

bool puertoLibre(const QString& ruta) {
    // Finds out by trying: a fresh port object attempts the opening and is destroyed as soon as
    // the answer is known.
    return quimbal::puertoDeVerdad()->abrir(ruta, 115200);
}

}  // namespace

class PlacaUsbPrueba : public QObject {
    Q_OBJECT

private slots:
    void sinPuertos();
    void sinIdUsbNoSeAbre();
    void conversacion();
    void desconectarMientrasPrueba();
    void nombreLargo();
    void elPrimeroCallaYSePruebaElSegundo();
    void callaronLosDosYSeReintentaDespues();
    void desenchufada_data();
    void desenchufada();
    void silencio();
};

void PlacaUsbPrueba::sinPuertos() {
    Banco banco({});
    QSignalSpy cambios(&banco.placa, &Placa::cambioEstado);
    banco.placa.conectar();
    // Both notices come out within `conectar`: the first search runs right there, without waiting
    // for a timer. Finding nothing changes the text but not the state, which remains Buscando.
    QCOMPARE(cambios.count(), 2);
    QCOMPARE(banco.textos, QStringList({"Buscando una placa enchufada por USB…",
                                        "Enchufá la placa por USB: todavía no hay ninguna."}));
    QCOMPARE(banco.placa.estado, Placa::Buscando);
}

void PlacaUsbPrueba::sinIdUsbNoSeAbre() {
    ParDeTerminales par;
    QVERIFY2(par.abrir(), "socat no dio las terminales (el paquete socat)");
    // The terminal exists and could be opened; the ids of zero are what keep it out of the search.
    Banco banco({{par.nuestra, QString(), 0, 0}});
    banco.placa.conectar();
    QTest::qWait(500);  // dos búsquedas
    QVERIFY(banco.aperturas.isEmpty());
    QCOMPARE(banco.placa.texto, QStringLiteral("Enchufá la placa por USB: todavía no hay ninguna."));
}

void PlacaUsbPrueba::conversacion() {
    ParDeTerminales par;
    QVERIFY2(par.abrir(), "socat no dio las terminales (el paquete socat)");
    LadoDeLaPlaca lado;
    QVERIFY(lado.abrir(par.dePlaca));
    Banco banco({{QStringLiteral("COM1"), QString(), 0, 0}, arduino(par.nuestra)});
    QSignalSpy llegadas(&banco.placa, &Placa::llego);
    banco.placa.conectar();
    // COM1 has no ids and is skipped, so the only opening is that of the second port, made before
    // `conectar` returns.
    QCOMPARE(banco.aperturas.size(), 1);
    QCOMPARE(banco.aperturas.at(0).puerto, par.nuestra);
    QCOMPARE(banco.aperturas.at(0).baudios, 115200);
    QCOMPARE(banco.placa.texto, QStringLiteral("Probando la Arduino en %1…").arg(par.nuestra));

    // Antes de presentarse, ni sus medidas pasan ni las órdenes le llegan.
    banco.placa.mandar(QStringLiteral("led"), QStringLiteral("1"));
    QVERIFY(lado.esperar("hola:mi-quimbal\n"));
    QVERIFY(lado.escribir("luz:5\n"));
    // Something that must not arrive can only be checked after giving it time to arrive.
    QTest::qWait(150);
    QCOMPARE(llegadas.count(), 0);

    // Four lines in a single write, handled in order: "soy" connects, so the "luz" that follows it
    // already passes. "tiene" fills the list and "latido" is consumed, which leaves one
    // measurement.
    QVERIFY(lado.escribir("soy:Placa del aula\nluz:57\ntiene:luz, ,sonido\nlatido:1\n"));
    QTRY_COMPARE(llegadas.count(), 1);
    QCOMPARE(llegadas.at(0), QVariantList({"luz", "57"}));
    QCOMPARE(banco.placa.estado, Placa::Conectada);
    QCOMPARE(banco.placa.nombre, QStringLiteral("Placa del aula"));
    QCOMPARE(banco.placa.texto, QStringLiteral("Conectada: «Placa del aula» en %1").arg(par.nuestra));
    QCOMPARE(banco.placa.sensores, QStringList({"luz", "", "sonido"}));

    banco.placa.mandar(QStringLiteral("mover"), QStringLiteral("adelante,50"));
    banco.placa.mandar(QStringLiteral("latido"), QStringLiteral("1"));
    QVERIFY(lado.esperar("latido:1\n"));
    // Compared in full and not by searching: "led:1" is missing, so orders given before the board
    // introduces itself are lost, not queued. Unlike the simulated board, this one does write out
    // a "latido" given to `mandar`.
    QCOMPARE(lado.recibido, QByteArray("hola:mi-quimbal\nmover:adelante,50\nlatido:1\n"));

    banco.placa.desconectar();
    QCOMPARE(banco.placa.estado, Placa::SinConectar);
    QCOMPARE(banco.placa.texto, QStringLiteral("Sin conectar"));
    // The stop order reaches the board before the port is let go.
    QVERIFY(lado.esperar("parar:1\n"));
    QVERIFY(puertoLibre(par.nuestra));
}

void PlacaUsbPrueba::desconectarMientrasPrueba() {
    ParDeTerminales par;
    QVERIFY2(par.abrir(), "socat no dio las terminales (el paquete socat)");
    LadoDeLaPlaca lado;
    QVERIFY(lado.abrir(par.dePlaca));
    Banco banco({arduino(par.nuestra)});
    banco.placa.conectar();
    QVERIFY(lado.esperar("hola:mi-quimbal\n"));
    banco.placa.desconectar();
    QCOMPARE(banco.placa.texto, QStringLiteral("Sin conectar"));
    // Checked without any wait: with a board that never introduced itself, the port is released at
    // once.
    QVERIFY(puertoLibre(par.nuestra));
    QTest::qWait(100);
    // There is no "parar:1" here: that farewell is for a board that got to be connected.
    QCOMPARE(lado.leer(), QByteArray("hola:mi-quimbal\n"));
    // Quieta: ni busca ni abre.
    QTest::qWait(500);
    QCOMPARE(banco.aperturas.size(), 1);
}

void PlacaUsbPrueba::nombreLargo() {
    ParDeTerminales par;
    QVERIFY2(par.abrir(), "socat no dio las terminales (el paquete socat)");
    LadoDeLaPlaca lado;
    QVERIFY(lado.abrir(par.dePlaca));
    Banco banco({arduino(par.nuestra)});
    banco.placa.conectar();
    QVERIFY(lado.esperar("hola:"));
    // With 32 letters a followed by 8 letters b, a cut in any other place would show: a longer one
    // would let a b through and a shorter one would lack an a.
    QVERIFY(lado.escribir("soy:" + QByteArray(32, 'a') + QByteArray(8, 'b') + "\n"));
    QTRY_COMPARE(banco.placa.estado, Placa::Conectada);
    QCOMPARE(banco.placa.nombre, QString(32, u'a'));
}

void PlacaUsbPrueba::elPrimeroCallaYSePruebaElSegundo() {
    ParDeTerminales calla;
    ParDeTerminales contesta;
    QVERIFY2(calla.abrir() && contesta.abrir(), "socat no dio las terminales (el paquete socat)");
    LadoDeLaPlaca ladoQueCalla;
    LadoDeLaPlaca lado;
    QVERIFY(ladoQueCalla.abrir(calla.dePlaca));
    QVERIFY(lado.abrir(contesta.dePlaca));
    Banco banco({arduino(calla.nuestra), {contesta.nuestra, QString(), 0x1A86, 0x7523}});
    // Con la búsqueda lenta se ve que el segundo no espera a la próxima.
    banco.placa.setTiempos(100, 600, 3000);
    banco.placa.conectar();
    QVERIFY(ladoQueCalla.esperar("hola:mi-quimbal\n"));
    QTRY_COMPARE(banco.aperturas.size(), 2);
    // Del silencio al segundo puerto, sin esperar a la búsqueda (los relojes gruesos de Qt
    // pueden adelantarse un 5 %).
    const qint64 entre = banco.aperturas.at(1).cuando - banco.aperturas.at(0).cuando;
    // The silence allowed is 600 ms, which 5 % less leaves at 570, just above the lower limit. The
    // upper limit stays below the 3000 ms between searches, so a second port opened by the next
    // search would fail.
    QVERIFY2(entre >= 560 && entre < 2000, qPrintable(QString::number(entre)));
    QCOMPARE(banco.aperturas.at(1).puerto, contesta.nuestra);
    // The first text, from the initial search, is skipped. Between one port and the next the board
    // goes back to announcing that it is searching.
    QCOMPARE(banco.textos.mid(1),
             QStringList({QStringLiteral("Probando la Arduino en %1…").arg(calla.nuestra),
                          QStringLiteral("Buscando una placa enchufada por USB…"),
                          QStringLiteral("Probando la placa con chip CH340 (Arduino compatible) en %1…")
                              .arg(contesta.nuestra)}));
    // The port that stayed silent is released before the second one answers.
    QVERIFY(puertoLibre(calla.nuestra));
    QVERIFY(lado.esperar("hola:mi-quimbal\n"));
    QVERIFY(lado.escribir("soy:Segunda\n"));
    QTRY_COMPARE(banco.placa.estado, Placa::Conectada);
    QCOMPARE(banco.aperturas.size(), 2);
}

void PlacaUsbPrueba::callaronLosDosYSeReintentaDespues() {
    ParDeTerminales a;
    ParDeTerminales b;
    QVERIFY2(a.abrir() && b.abrir(), "socat no dio las terminales (el paquete socat)");
    // Nobody opens the other side of either pair, so both ports stay silent.
    Banco banco({arduino(a.nuestra), arduino(b.nuestra)});
    // La hora la pone la prueba: el descanso se cuenta en el reloj de la placa, no en el de pared.
    qint64 hora = 50000;
    // Only the rest is counted on this clock. The searches and the silence go on in real time, so
    // the waits below are still needed.
    banco.placa.setReloj([&hora] { return hora; });
    banco.placa.conectar();
    QTRY_COMPARE(banco.aperturas.size(), 2);
    QTRY_COMPARE(banco.placa.texto, QStringLiteral("Buscando una placa enchufada por USB…"));
    // Los dos quedan en descanso: ninguna búsqueda los abre hasta pasados 9999 ms de su falla.
    hora += 9999;
    // The clock stood at 50000 when both failed and now reads 59999. The 700 ms of real time let
    // about three searches go by, and none may open anything.
    QTest::qWait(700);
    QCOMPARE(banco.aperturas.size(), 2);
    // At 60000 exactly 10000 ms have passed, and the rest is over for both. The first in the list
    // is the one tried.
    hora += 1;
    QTRY_COMPARE(banco.aperturas.size(), 3);
    QCOMPARE(banco.aperturas.at(2).puerto, a.nuestra);
}

void PlacaUsbPrueba::desenchufada_data() {
    QTest::addColumn<bool>("sePresento");
    QTest::addColumn<QString>("texto");
    // The loss is announced only if the board had introduced itself; a port cut while being tried
    // just returns to the search text.
    QTest::newRow("conectada") << true << "Se desenchufó la placa: la sigo buscando…";
    QTest::newRow("probando") << false << "Buscando una placa enchufada por USB…";
}

void PlacaUsbPrueba::desenchufada() {
    QFETCH(bool, sePresento);
    QFETCH(QString, texto);
    ParDeTerminales par;
    QVERIFY2(par.abrir(), "socat no dio las terminales (el paquete socat)");
    LadoDeLaPlaca lado;
    QVERIFY(lado.abrir(par.dePlaca));
    Banco banco({arduino(par.nuestra)});
    banco.placa.conectar();
    QVERIFY(lado.esperar("hola:"));
    if (sePresento) {
        QVERIFY(lado.escribir("soy:Placa\n"));
        QTRY_COMPARE(banco.placa.estado, Placa::Conectada);
    }
    // Emptied so that the first text noted from here on is the reaction to the cut. Later searches
    // may add others, which is why `first` is read and not the current text.
    banco.textos.clear();
    par.cortar();
    QTRY_VERIFY(!banco.textos.isEmpty());
    QCOMPARE(banco.textos.first(), texto);
    QCOMPARE(banco.placa.estado, Placa::Buscando);
}

void PlacaUsbPrueba::silencio() {
    ParDeTerminales par;
    QVERIFY2(par.abrir(), "socat no dio las terminales (el paquete socat)");
    LadoDeLaPlaca lado;
    QVERIFY(lado.abrir(par.dePlaca));
    Banco banco({arduino(par.nuestra)});
    banco.placa.conectar();
    QVERIFY(lado.esperar("hola:"));
    QVERIFY(lado.escribir("soy:Placa\n"));
    QTRY_COMPARE(banco.placa.estado, Placa::Conectada);
    QElapsedTimer reloj;
    reloj.start();
    // Un latido no es medida, pero sí cuenta como que la placa vive.
    QTest::qWait(2500);
    QVERIFY(lado.escribir("latido:1\n"));
    // By now about 4500 ms have gone by since connecting, more than the 4000 allowed, but only
    // 2000 since the heartbeat.
    QTest::qWait(2000);
    QCOMPARE(banco.placa.estado, Placa::Conectada);
    banco.textos.clear();
    // The silence should run out near 6500 ms, some 2000 after this point, so 3000 leaves a
    // margin.
    QTRY_VERIFY_WITH_TIMEOUT(!banco.textos.isEmpty(), 3000);
    QCOMPARE(banco.textos.first(), QStringLiteral("La placa no responde: la sigo buscando…"));
    // Sin el latido habría callado a los 4000 ms; con él, unos 4000 después del latido.
    QVERIFY2(reloj.elapsed() >= 5500, qPrintable(QString::number(reloj.elapsed())));
    // Callada no es fallida: la búsqueda siguiente la vuelve a abrir.
    QTRY_COMPARE(banco.aperturas.size(), 2);
}

MI_TOLVO_PRUEBA(PlacaUsbPrueba)
#include "placa_usb_prueba.moc"
