/*
 * Checks the bridge that carries readings from a board to the games and orders from the games to
 * the board, over UDP on the loopback address. PlacaAnotada stands at one end and notes what it is
 * asked; Juego stands at the other with a real socket. A reading enters through medir and leaves
 * as a datagram, while an order arrives as a datagram and leaves through the orden signal and the
 * board's mandar. Datagrams need the event loop, so the tests wait for a result with the QTRY
 * macros, and wait a fixed while when nothing should come.
 */
#include "conexion/puente.h"

#include "comun/prueba.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

using quimbal::Placa;
using quimbal::Puente;

namespace {

// Una placa que anota lo que le piden y mide cuando la prueba quiere.
class PlacaAnotada : public Placa {
public:
    using Placa::Placa;
    void conectar() override { ++conectada; }
    void desconectar() override { ++desconectada; }
    void mandar(const QString& clave, const QString& valor) override { mandados.append(clave + u':' + valor); }
    // The signal is delivered within this call, as everything lives in one thread, so the bridge's
    // own state can be checked right after it.
    void medir(const QString& clave, const QString& valor) { emit llego(clave, valor); }

    int conectada = 0;
    int desconectada = 0;
    QStringList mandados;
};

// Un juego: su propio socket en la dirección de vuelta.
class Juego {
public:
    // The port is copied here, so the bridge has to exist before the game does.
    explicit Juego(const Puente& puente, const QHostAddress& desde = QHostAddress::LocalHost)
        : destino(puente.puerto()) {
        // Port 0 lets the system choose a free one. Two games therefore get different ports, which
        // is how they count as two.
        socket.bind(desde, 0);
    }

    void mandar(const QByteArray& bytes) { socket.writeDatagram(bytes, QHostAddress::LocalHost, destino); }
    void saludar() { mandar("hola:juego\n"); }

    // Los datagramas que llegaron hasta ahora.
    QList<QByteArray> recibidos() {
        // What arrives is added to what came before, so repeated calls from a QTRY macro lose
        // nothing and the positions of earlier datagrams stay put.
        while (socket.hasPendingDatagrams())
            llegados.append(socket.receiveDatagram().data());
        return llegados;
    }

    quint16 puerto() const { return socket.localPort(); }

private:
    QUdpSocket socket;
    quint16 destino;
    QList<QByteArray> llegados;
};

// Skipping empty parts removes the one left after the final line break.
QStringList lineas(const QByteArray& datagrama) {
    return QString::fromUtf8(datagrama).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

class PuentePrueba : public QObject {
    Q_OBJECT

private slots:
    void argumentos();
    void juegoNuevoRecibeTodo();
    void segundoHola();
    void valoresRepetidosNoSeMandan_data();
    void valoresRepetidosNoSeMandan();
    void ordenesALaPlaca_data();
    void ordenesALaPlaca();
    void datagramaLargoSeCorta();
    void deOtraMaquinaNo();
    void juegoCalladoSeVa();
    void vidaDelJuegoEnElRelojDelPuente();
    void sinJuegosNoHayLatido();
    void juegoTermino();
    void cambiarDePlaca();
    void usarNada();
    void placaQueSeBorraSola();
    void laMismaPlacaDosVeces();
};

void PuentePrueba::argumentos() {
    Puente puente;
    QVERIFY(puente.puerto() != 0);
    QCOMPARE(puente.argumentosDelJuego(), QStringList{QStringLiteral("--quimbal=%1").arg(puente.puerto())});
}

void PuentePrueba::juegoNuevoRecibeTodo() {
    Puente puente;
    auto* placa = new PlacaAnotada;
    puente.usar(placa);
    QCOMPARE(placa->conectada, 1);
    // The bridge becomes the owner of the board, which is why the tests create it with new and
    // don't delete it.
    QCOMPARE(placa->parent(), &puente);
    // Measured before there is a game: the bridge remembers these values and hands them over in
    // its answer to the greeting.
    placa->medir(QStringLiteral("luz"), QStringLiteral("40"));
    placa->medir(QStringLiteral("sonido"), QStringLiteral("7"));
    Juego juego(puente);
    juego.saludar();
    QTRY_COMPARE(juego.recibidos().size(), 1);
    const QStringList recibido = lineas(juego.recibidos().first());
    QCOMPARE(recibido.size(), 3);
    QCOMPARE(recibido.first(), QStringLiteral("listo:1"));
    // Compared as a set, because the order of the remembered values is not fixed here.
    QCOMPARE(QSet<QString>(recibido.begin() + 1, recibido.end()), QSet<QString>({"luz:40", "sonido:7"}));
    QCOMPARE(puente.juegos.size(), 1);
    QCOMPARE(puente.juegos.first().puerto, juego.puerto());

    // Desde ahora, cada valor nuevo en su propio datagrama.
    placa->medir(QStringLiteral("luz"), QStringLiteral("41"));
    QTRY_COMPARE(juego.recibidos().size(), 2);
    QCOMPARE(juego.recibidos().at(1), QByteArray("luz:41\n"));
}

void PuentePrueba::segundoHola() {
    Puente puente;
    Juego juego(puente);
    juego.saludar();
    QTRY_COMPARE(juego.recibidos().size(), 1);
    QCOMPARE(juego.recibidos().first(), QByteArray("listo:1\n"));
    const qint64 antes = puente.juegos.first().visto;
    // Lets the clock move on, so that a renewed "visto" is greater and not equal.
    QTest::qWait(20);
    juego.saludar();
    QTRY_VERIFY(puente.juegos.first().visto > antes);
    // Gives an unwanted second "listo" time to arrive. A repeated greeting renews the game's life
    // but gets no answer.
    QTest::qWait(100);
    QCOMPARE(juego.recibidos().size(), 1);
    QCOMPARE(puente.juegos.size(), 1);
    Juego otro(puente);
    otro.saludar();
    QTRY_COMPARE(puente.juegos.size(), 2);
    QTRY_COMPARE(otro.recibidos().size(), 1);
}

void PuentePrueba::valoresRepetidosNoSeMandan_data() {
    QTest::addColumn<QStringList>("medidas");  // "clave=valor"
    QTest::addColumn<QStringList>("mandados");
    QTest::newRow("el mismo dos veces") << QStringList{"luz=5", "luz=5"} << QStringList{"luz:5"};
    // A value is compared with the last one of its key, not with older ones, so the second 5 is
    // news again.
    QTest::newRow("cambia y vuelve") << QStringList{"luz=5", "luz=6", "luz=5"}
                                     << QStringList{"luz:5", "luz:6", "luz:5"};
    // An empty value for a key never seen says nothing new: it is neither stored nor sent. For a
    // known key it is a change, and the games must hear that the reading is gone.
    QTest::newRow("vacío de una clave nueva") << QStringList{"boton="} << QStringList();
    QTest::newRow("vacío de una clave conocida") << QStringList{"boton=1", "boton="}
                                                 << QStringList{"boton:1", "boton:"};
}

void PuentePrueba::valoresRepetidosNoSeMandan() {
    QFETCH(QStringList, medidas);
    QFETCH(QStringList, mandados);
    Puente puente;
    auto* placa = new PlacaAnotada;
    puente.usar(placa);
    Juego juego(puente);
    juego.saludar();
    // The game has to be registered before measuring; otherwise the values would travel inside the
    // greeting's answer and not one by one.
    QTRY_COMPARE(juego.recibidos().size(), 1);
    QSignalSpy cambios(&puente, &Puente::valorCambio);
    for (const QString& medida : medidas)
        placa->medir(medida.section(u'=', 0, 0), medida.section(u'=', 1));
    QCOMPARE(cambios.count(), mandados.size());
    // The extra one is the answer to the greeting, skipped below with mid(1).
    QTRY_COMPARE(juego.recibidos().size(), 1 + mandados.size());
    QTest::qWait(50);
    QStringList llegados;
    for (const QByteArray& datagrama : juego.recibidos().mid(1))
        llegados += QString::fromUtf8(datagrama).trimmed();
    QCOMPARE(llegados, mandados);
    if (mandados.isEmpty())
        QVERIFY(!puente.valores.contains(QStringLiteral("boton")));
}

void PuentePrueba::ordenesALaPlaca_data() {
    QTest::addColumn<QByteArray>("datagrama");
    QTest::addColumn<QStringList>("ordenes");
    // A datagram is complete in itself, so its last line counts even without a line break.
    QTest::newRow("sin salto final") << QByteArray("parar:1") << QStringList{"parar:1"};
    // The greeting is for the bridge and is not passed on to the board.
    QTest::newRow("hola y una orden") << QByteArray("hola:juego\nled:1\n") << QStringList{"led:1"};
    QTest::newRow("varias, con una mala") << QByteArray("mover:adelante,50\nMal:1\npitar:1\n")
                                          << QStringList{"mover:adelante,50", "pitar:1"};
    QTest::newRow("vacío") << QByteArray() << QStringList();
}

void PuentePrueba::ordenesALaPlaca() {
    QFETCH(QByteArray, datagrama);
    QFETCH(QStringList, ordenes);
    Puente puente;
    auto* placa = new PlacaAnotada;
    puente.usar(placa);
    QSignalSpy emitidas(&puente, &Puente::orden);
    Juego juego(puente);
    juego.mandar(datagrama);
    juego.mandar("hola:fin\n");  // para saber que el anterior ya se leyó
    QTRY_COMPARE(puente.juegos.size(), 1);
    QCOMPARE(placa->mandados, ordenes);
    QStringList vistas;
    for (const QList<QVariant>& senal : emitidas)
        vistas.append(senal.at(0).toString() + u':' + senal.at(1).toString());
    QCOMPARE(vistas, ordenes);
}

void PuentePrueba::datagramaLargoSeCorta() {
    Puente puente;
    auto* placa = new PlacaAnotada;
    puente.usar(placa);
    Juego juego(puente);
    // The greeting is at the start and still counts, while "led:1" begins after more than 5000
    // bytes and is lost in the cut.
    juego.mandar("hola:juego\n" + QByteArray(5000, 'x') + "\nled:1\n");
    QTRY_COMPARE(puente.juegos.size(), 1);
    QTest::qWait(50);
    QVERIFY(placa->mandados.isEmpty());
}

void PuentePrueba::deOtraMaquinaNo() {
    QHostAddress afuera;
    for (const QHostAddress& direccion : QNetworkInterface::allAddresses()) {
        if (direccion.protocol() == QAbstractSocket::IPv4Protocol && !direccion.isLoopback())
            afuera = direccion;
    }
    if (afuera.isNull())
        QSKIP("no hay una dirección que no sea la de vuelta");
    Puente puente;
    auto* placa = new PlacaAnotada;
    puente.usar(placa);
    QSignalSpy emitidas(&puente, &Puente::orden);
    // It sends to the loopback address like the others, but its sender address is another one, and
    // that is what gets it ignored.
    Juego extrano(puente, afuera);
    extrano.mandar("hola:juego\nled:1\n");
    Juego propio(puente);
    propio.saludar();
    // The stranger sent first, so once the own game is in, a single entry means the other was not
    // taken.
    QTRY_COMPARE(puente.juegos.size(), 1);
    QTest::qWait(50);
    QCOMPARE(puente.juegos.first().puerto, propio.puerto());
    QVERIFY(placa->mandados.isEmpty());
    QCOMPARE(emitidas.count(), 0);
}

void PuentePrueba::juegoCalladoSeVa() {
    Puente puente;
    auto* placa = new PlacaAnotada;
    puente.usar(placa);
    Juego juego(puente);
    juego.saludar();
    QTRY_COMPARE(puente.juegos.size(), 1);
    QElapsedTimer reloj;
    reloj.start();
    QTRY_VERIFY_WITH_TIMEOUT(puente.juegos.isEmpty(), 30000);
    // No antes de los 3 s; después, lo que tarde una máquina cargada en atender el reloj.
    QVERIFY2(reloj.elapsed() >= 2900 && reloj.elapsed() <= 12000, qPrintable(QString::number(reloj.elapsed())));
    // Mientras estuvo, un latido cada medio segundo; al irse, que pare.
    const int latidos = placa->mandados.count(QStringLiteral("latido:1"));
    // Three seconds at one beat per half second are about 6; the margin of two each way allows for
    // timers that drift.
    QVERIFY2(latidos >= 4 && latidos <= 8, qPrintable(QString::number(latidos)));
    QCOMPARE(placa->mandados.last(), QStringLiteral("parar:1"));
    QCOMPARE(placa->mandados.count(QStringLiteral("parar:1")), 1);
    // Two more beats would fit in this time, and either would show up after "parar:1".
    QTest::qWait(1100);
    QCOMPARE(placa->mandados.last(), QStringLiteral("parar:1"));
    QCOMPARE(placa->mandados.count(QStringLiteral("latido:1")), latidos);
}

void PuentePrueba::vidaDelJuegoEnElRelojDelPuente() {
    Puente puente;
    qint64 hora = 1000;
    // The bridge takes the time from here, so moving "hora" ages the game without waiting for real
    // seconds.
    puente.setReloj([&hora] { return hora; });
    auto* placa = new PlacaAnotada;
    puente.usar(placa);
    Juego juego(puente);
    juego.saludar();
    QTRY_COMPARE(puente.juegos.size(), 1);
    QCOMPARE(puente.juegos.first().visto, 1000);
    // Callado justo 3000 ms sigue; pasado eso se va en la vuelta siguiente.
    hora += 3000;
    // Longer than the half second between beats, so the bridge gets a turn with the silence at
    // exactly 3000 ms.
    QTest::qWait(700);
    QCOMPARE(puente.juegos.size(), 1);
    // With 3001 ms the limit is passed: the comparison is strict.
    hora += 1;
    QTRY_VERIFY(puente.juegos.isEmpty());
    QCOMPARE(placa->mandados.last(), QStringLiteral("parar:1"));
}

void PuentePrueba::sinJuegosNoHayLatido() {
    Puente puente;
    auto* placa = new PlacaAnotada;
    puente.usar(placa);
    QTest::qWait(1100);
    QVERIFY(placa->mandados.isEmpty());
}

void PuentePrueba::juegoTermino() {
    Puente puente;
    puente.juegoTermino();  // sin placa no pasa nada
    auto* placa = new PlacaAnotada;
    puente.usar(placa);
    puente.juegoTermino();
    QCOMPARE(placa->mandados, QStringList{"parar:1"});
}

void PuentePrueba::cambiarDePlaca() {
    Puente puente;
    // A QPointer turns null when its object is deleted, which lets the test see the bridge dispose
    // of the old board.
    QPointer<PlacaAnotada> vieja = new PlacaAnotada;
    puente.usar(vieja);
    vieja->medir(QStringLiteral("luz"), QStringLiteral("40"));
    auto* nueva = new PlacaAnotada;
    puente.usar(nueva);
    // The old board can still be read here because its deletion waits for the event loop.
    QCOMPARE(vieja->desconectada, 1);
    QCOMPARE(nueva->conectada, 1);
    QCOMPARE(puente.placa.data(), nueva);
    // Lo que mida la vieja mientras se borra ya no llega.
    vieja->medir(QStringLiteral("luz"), QStringLiteral("1"));
    QTRY_VERIFY(!vieja);
    // Los valores de la vieja siguen hasta que la nueva mida lo mismo.
    Juego juego(puente);
    juego.saludar();
    QTRY_COMPARE(juego.recibidos().size(), 1);
    // It says 40 and not 1: the late reading of the replaced board did not overwrite the
    // remembered value.
    QCOMPARE(juego.recibidos().first(), QByteArray("listo:1\nluz:40\n"));
}

void PuentePrueba::usarNada() {
    Puente puente;
    QPointer<PlacaAnotada> placa = new PlacaAnotada;
    puente.usar(placa);
    puente.usar(nullptr);
    QCOMPARE(placa->desconectada, 1);
    QVERIFY(!puente.placa);
    QTRY_VERIFY(!placa);
    QSignalSpy emitidas(&puente, &Puente::orden);
    Juego juego(puente);
    // There is no board and this game never greeted, yet the order still comes out through the
    // signal.
    juego.mandar("led:1\n");
    QTRY_COMPARE(emitidas.count(), 1);
}

void PuentePrueba::placaQueSeBorraSola() {
    Puente puente;
    auto* placa = new PlacaAnotada;
    puente.usar(placa);
    delete placa;
    // The bridge must notice a board deleted by others; a pointer left behind would be used by the
    // order, juegoTermino and usar below.
    QVERIFY(!puente.placa);
    QSignalSpy emitidas(&puente, &Puente::orden);
    Juego juego(puente);
    juego.mandar("hola:juego\nled:1\n");
    QTRY_COMPARE(emitidas.count(), 1);
    puente.juegoTermino();
    puente.usar(new PlacaAnotada);
}

void PuentePrueba::laMismaPlacaDosVeces() {
    Puente puente;
    QPointer<PlacaAnotada> placa = new PlacaAnotada;
    puente.usar(placa);
    // Handing over the current board again must change nothing; treated as a replacement, it would
    // be disconnected and deleted while in use.
    puente.usar(placa);
    // Lets the event loop run, so that a pending deletion would have happened before the check.
    QTest::qWait(20);
    QVERIFY(placa);
    QCOMPARE(placa->desconectada, 0);
    QCOMPARE(puente.placa.data(), placa.data());
}

MI_TOLVO_PRUEBA(PuentePrueba)
#include "puente_prueba.moc"
