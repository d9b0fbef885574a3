/*
 * Tests PlacaWifi against a TCP server on the same machine that plays the robot. Both ends live in
 * one thread, so the waits have to run the event loop for the board's socket and timers to
 * advance. Robot numbers the connections from 1, which lets a test tell a reconnection from the
 * first one, and keeps what arrived on each. The board runs with its own times, hence the waits of
 * several seconds and the wide margins.
 */
#include "conexion/placa_wifi.h"

#include "comun/prueba.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using quimbal::Placa;
using quimbal::PlacaWifi;

namespace {

// El robot: un servidor TCP de la prueba que guarda cada conexión y lo que le llega por ella.
class Robot {
public:
    // Without a port number the system picks a free one, which `puerto` then reports.
    Robot() { servidor.listen(QHostAddress::LocalHost); }

    // Un puerto donde nadie escucha (todavía).
    static quint16 puertoLibre() {
        // The borrowed server closes on return and frees the number, so a connection there is
        // refused until a test starts listening on it.
        QTcpServer prestado;
        prestado.listen(QHostAddress::LocalHost);
        return prestado.serverPort();
    }

    quint16 puerto() const { return servidor.serverPort(); }

    // Espera la conexión número `n` (desde 1).
    bool esperarConexion(int n, int ms = 5000) {
        QElapsedTimer reloj;
        reloj.start();
        while (conexiones.size() < n) {
            if (reloj.elapsed() > ms)
                return false;
            // This wait looks only at the server. When nothing has come, `qWait` runs the event
            // loop, without which the board could neither start nor retry its connection.
            if (!servidor.waitForNewConnection(10))
                QTest::qWait(5);
            // Takes everything that is pending, since more than one connection may have come in.
            while (QTcpSocket* nueva = servidor.nextPendingConnection())
                conexiones.append(nueva);
        }
        return true;
    }

    QByteArray recibido(int n) {
        // Connections count from 1 and the list from 0. The connection must already exist, so
        // `esperarConexion` goes first.
        QTcpSocket* conexion = conexiones.at(n - 1);
        // `readAll` empties the socket, so what was read is accumulated: a text that arrives in
        // two pieces is still found whole.
        leido[n] += conexion->readAll();
        return leido.value(n);
    }

    bool esperar(int n, const QByteArray& texto, int ms = 5000) {
        QElapsedTimer reloj;
        reloj.start();
        while (!recibido(n).contains(texto)) {
            if (reloj.elapsed() > ms)
                return false;
            QTest::qWait(5);
        }
        return true;
    }

    void decir(int n, const QByteArray& bytes) {
        conexiones.at(n - 1)->write(bytes);
        // Sends right away instead of leaving the bytes for the next turn of the event loop.
        conexiones.at(n - 1)->flush();
    }

    QTcpServer servidor;
    QList<QTcpSocket*> conexiones;  // hijas del servidor

private:
    QHash<int, QByteArray> leido;
};

}  // namespace

class PlacaWifiPrueba : public QObject {
    Q_OBJECT

private slots:
    void conectaYSaluda();
    void mideSinPresentarse();
    void ordenes();
    void conectarDosVecesNoAbreOtra();
    void reintentaHastaQueAparece();
    void robotCalladoSeCortaYVuelve();
    void robotQueCorta();
    void desconectarConectado();
    void desconectarMientrasBusca();
};

void PlacaWifiPrueba::conectaYSaluda() {
    Robot robot;
    // The blanks around the address are removed on construction, before any connection.
    PlacaWifi placa(QStringLiteral("  127.0.0.1 "), robot.puerto());
    QCOMPARE(placa.host, QStringLiteral("127.0.0.1"));
    QCOMPARE(placa.estado, Placa::SinConectar);
    placa.conectar();
    QCOMPARE(placa.estado, Placa::Buscando);
    QCOMPARE(placa.texto, QStringLiteral("Buscando el robot en 127.0.0.1…"));
    QVERIFY(robot.esperarConexion(1));
    QVERIFY(robot.esperar(1, "hola:mi-quimbal\n"));
    // Here the TCP connection is enough to be connected, with no need for "soy". Until a name
    // arrives the text is the generic one.
    QTRY_COMPARE(placa.estado, Placa::Conectada);
    QCOMPARE(placa.texto, QStringLiteral("Conectado al robot"));
    robot.decir(1, "soy:Robotito\n");
    QTRY_COMPARE(placa.texto, QStringLiteral("Conectado a «Robotito»"));
    QCOMPARE(placa.nombre, QStringLiteral("Robotito"));
}

void PlacaWifiPrueba::mideSinPresentarse() {
    Robot robot;
    PlacaWifi placa(QStringLiteral("127.0.0.1"), robot.puerto());
    QSignalSpy llegadas(&placa, &Placa::llego);
    placa.conectar();
    QVERIFY(robot.esperarConexion(1));
    // The write ends in the middle of a line. The loose "dist" must wait for its line break and
    // join the next piece, "ancia:31", to give a single measurement.
    robot.decir(1, "distancia:30\ntiene:distancia\nlatido:1\ndist");
    QTRY_COMPARE(llegadas.count(), 1);
    QCOMPARE(llegadas.at(0), QVariantList({"distancia", "30"}));
    QCOMPARE(placa.sensores, QStringList{"distancia"});
    robot.decir(1, "ancia:31\n");
    QTRY_COMPARE(llegadas.count(), 2);
    QCOMPARE(llegadas.at(1), QVariantList({"distancia", "31"}));
}

void PlacaWifiPrueba::ordenes() {
    Robot robot;
    PlacaWifi placa(QStringLiteral("127.0.0.1"), robot.puerto());
    placa.conectar();
    placa.mandar(QStringLiteral("led"), QStringLiteral("1"));  // todavía intentando: se pierde
    QVERIFY(robot.esperarConexion(1));
    // The server can see the connection before the board knows about it, so the order waits for
    // the board's own state.
    QTRY_COMPARE(placa.estado, Placa::Conectada);
    placa.mandar(QStringLiteral("mover"), QStringLiteral("adelante,80"));
    QVERIFY(robot.esperar(1, "mover:adelante,80\n"));
    // The full comparison shows that "led:1" was lost and not kept for later.
    QCOMPARE(robot.recibido(1), QByteArray("hola:mi-quimbal\nmover:adelante,80\n"));
}

void PlacaWifiPrueba::conectarDosVecesNoAbreOtra() {
    Robot robot;
    PlacaWifi placa(QStringLiteral("127.0.0.1"), robot.puerto());
    placa.conectar();
    placa.conectar();
    QVERIFY(robot.esperarConexion(1));
    QTRY_COMPARE(placa.estado, Placa::Conectada);
    placa.conectar();
    // Calling `conectar` while connected brings back the search text but keeps the socket: no
    // second connection appears, and the first one remains open.
    QCOMPARE(placa.texto, QStringLiteral("Buscando el robot en 127.0.0.1…"));
    QVERIFY(!robot.esperarConexion(2, 300));
    QCOMPARE(robot.conexiones.first()->state(), QAbstractSocket::ConnectedState);
}

void PlacaWifiPrueba::reintentaHastaQueAparece() {
    const quint16 puerto = Robot::puertoLibre();
    PlacaWifi placa(QStringLiteral("127.0.0.1"), puerto);
    QSignalSpy cambios(&placa, &Placa::cambioEstado);
    placa.conectar();
    QTest::qWait(300);
    QCOMPARE(placa.estado, Placa::Buscando);
    QCOMPARE(placa.texto, QStringLiteral("Buscando el robot en 127.0.0.1…"));
    // Failed attempts are not announced again, since neither the state nor the text changes.
    QCOMPARE(cambios.count(), 1);
    // Aparece el robot: el próximo intento, a lo sumo 2000 ms después del fallo, lo encuentra.
    QTcpServer servidor;
    QVERIFY(servidor.listen(QHostAddress::LocalHost, puerto));
    QElapsedTimer reloj;
    reloj.start();
    QTRY_COMPARE_WITH_TIMEOUT(placa.estado, Placa::Conectada, 30000);
    // El tope deja lugar a una máquina cargada, que atiende tarde el reloj del próximo intento.
    QVERIFY2(reloj.elapsed() <= 8000, qPrintable(QString::number(reloj.elapsed())));
}

void PlacaWifiPrueba::robotCalladoSeCortaYVuelve() {
    Robot robot;
    PlacaWifi placa(QStringLiteral("127.0.0.1"), robot.puerto());
    QStringList textos;
    connect(&placa, &Placa::cambioEstado, &placa, [&] { textos.append(placa.texto); });
    placa.conectar();
    QVERIFY(robot.esperarConexion(1));
    robot.decir(1, "soy:Robotito\n");
    QTRY_COMPARE(placa.texto, QStringLiteral("Conectado a «Robotito»"));
    QElapsedTimer reloj;
    reloj.start();
    QTRY_COMPARE_WITH_TIMEOUT(placa.texto, QStringLiteral("Se perdió el robot: lo sigo buscando…"), 5000);
    // The robot's last word was its name, so the loss must come from about four seconds of silence
    // and not from a closed socket.
    QVERIFY2(reloj.elapsed() >= 3700, qPrintable(QString::number(reloj.elapsed())));
    QVERIFY(robot.esperarConexion(2, 3000));
    // Returning is not immediate: the pause between attempts is 2000 ms, taken as 1800 for margin,
    // so the second connection comes no earlier than 5500 ms.
    QVERIFY2(reloj.elapsed() >= 3700 + 1800, qPrintable(QString::number(reloj.elapsed())));
    // El nombre de antes se vuelve a mostrar.
    QTRY_COMPARE(placa.texto, QStringLiteral("Conectado a «Robotito»"));
    // Each new connection starts with the greeting again.
    QVERIFY(robot.esperar(2, "hola:mi-quimbal\n"));
}

void PlacaWifiPrueba::robotQueCorta() {
    Robot robot;
    PlacaWifi placa(QStringLiteral("127.0.0.1"), robot.puerto());
    placa.conectar();
    QVERIFY(robot.esperarConexion(1));
    QTRY_COMPARE(placa.estado, Placa::Conectada);
    // Closing from the robot's side is noticed as a loss without waiting for the silence to run
    // out.
    robot.conexiones.first()->disconnectFromHost();
    QTRY_COMPARE(placa.texto, QStringLiteral("Se perdió el robot: lo sigo buscando…"));
    QCOMPARE(placa.estado, Placa::Buscando);
    QVERIFY(robot.esperarConexion(2, 3000));
    // This robot never gave a name, so there is none to show again.
    QTRY_COMPARE(placa.texto, QStringLiteral("Conectado al robot"));
}

void PlacaWifiPrueba::desconectarConectado() {
    Robot robot;
    PlacaWifi placa(QStringLiteral("127.0.0.1"), robot.puerto());
    placa.conectar();
    QVERIFY(robot.esperarConexion(1));
    QTRY_COMPARE(placa.estado, Placa::Conectada);
    // Kept at hand to watch how the old connection ends after the new one has appeared.
    QTcpSocket* primera = robot.conexiones.first();
    QElapsedTimer reloj;
    reloj.start();
    placa.desconectar();
    QCOMPARE(placa.estado, Placa::SinConectar);
    QCOMPARE(placa.texto, QStringLiteral("Sin conectar"));
    // The state has already changed, but the old socket is still open and delivers the stop order.
    QVERIFY(robot.esperar(1, "parar:1\n"));
    // Mientras la vieja se despide, una conexión nueva es otra.
    placa.conectar();
    // The limit is short on purpose: the second connection must arrive while the first is still
    // open, as the next line checks.
    QVERIFY(robot.esperarConexion(2, 300));
    QCOMPARE(primera->state(), QAbstractSocket::ConnectedState);
    QTRY_VERIFY(primera->state() != QAbstractSocket::ConnectedState);
    // The old connection lasts at least 350 ms after `desconectar`, which leaves room for the 300
    // above.
    QVERIFY2(reloj.elapsed() >= 350, qPrintable(QString::number(reloj.elapsed())));
    // The end of the old connection must not drag the new one down with it.
    QTRY_COMPARE(placa.estado, Placa::Conectada);
}

void PlacaWifiPrueba::desconectarMientrasBusca() {
    const quint16 puerto = Robot::puertoLibre();
    PlacaWifi placa(QStringLiteral("127.0.0.1"), puerto);
    placa.conectar();
    // Time for the first attempt to fail, so that what `desconectar` has to cancel is a pending
    // retry.
    QTest::qWait(200);
    placa.desconectar();
    QCOMPARE(placa.texto, QStringLiteral("Sin conectar"));
    // Ya no reintenta.
    QTcpServer servidor;
    QVERIFY(servidor.listen(QHostAddress::LocalHost, puerto));
    QVERIFY(!servidor.waitForNewConnection(100));
    // Longer than the 2000 ms between attempts: a retry still alive would have fired by now and
    // left a pending connection.
    QTest::qWait(2300);
    QVERIFY(!servidor.hasPendingConnections());
    QCOMPARE(placa.estado, Placa::SinConectar);
}

MI_TOLVO_PRUEBA(PlacaWifiPrueba)
#include "placa_wifi_prueba.moc"
