/*
 * Exercises the serial port that `puertoDeVerdad` gives out, using two linked terminals in place
 * of a cable: the port opens `par.nuestra`, and the tests play the board on `par.dePlaca` through
 * `LadoDeLaPlaca`. Before each test or table row, `init` rebuilds the pair, so a test may cut it
 * or leave bytes in it. The tests cover traffic both ways, exclusive opening, failures and stalled
 * writes. The last two tables need no terminal: they check how hardware ids are read and how a
 * vendor id becomes a text.
 */
#include "conexion/puerto_serie.h"

#include "comun/prueba.h"
#include "terminales.h"

#include <QElapsedTimer>
#include <QtTest>

using pruebas::LadoDeLaPlaca;
using pruebas::ParDeTerminales;

namespace {

// Lee del programa hasta juntar `cuantos` bytes o que pase el tiempo; cada lectura, a lo sumo 8192.
QByteArray juntar(quimbal::PuertoSerie& puerto, qsizetype cuantos, int* mayor = nullptr) {
    // Returns fewer bytes if a read fails or five seconds pass, so callers compare the contents.
    // It can also return more than asked, since the last read is not trimmed. With a count of zero
    // or less it reads nothing.
    QByteArray todo;
    QElapsedTimer reloj;
    reloj.start();
    while (todo.size() < cuantos && reloj.elapsed() < 5000) {
        bool ok = false;
        const QByteArray bytes = puerto.leer(ok);
        if (!ok)
            break;
        // Keeps the largest read across calls, so the caller sets it to 0 once, before the first
        // call.
        if (mayor)
            *mayor = qMax(*mayor, int(bytes.size()));
        todo += bytes;
        // Empty with `ok` true only means nothing has arrived yet; the short wait keeps the loop
        // from spinning and lets Qt events run.
        if (bytes.isEmpty())
            QTest::qWait(5);
    }
    return todo;
}

}  // namespace

class PuertoSeriePrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void idaYVuelta();
    void nombreSinCarpeta();
    void cerradoNoLeeNiEscribe();
    void abiertoSinNadaQueLeer();
    void muchosBytesEnVariasLecturas();
    void exclusivo();
    void abrirDeNuevoCierraPrimero();
    void noAbre_data();
    void noAbre();
    void desenchufado();
    void escrituraTrabadaNoEspera();
    void idsDeHardware_data();
    void idsDeHardware();
    void chips_data();
    void chips();

private:
    // Shared by all the tests; its paths may change whenever `init` opens it again, so they are
    // read inside each test.
    ParDeTerminales par;
};

void PuertoSeriePrueba::init() {
    // Una terminal nueva por prueba: ninguna hereda lo que dejó la anterior.
    par.cortar();
    // When this check fails, Qt Test skips the test body, so no test runs against missing
    // terminals.
    QVERIFY2(par.abrir(), "socat no dio las terminales (el paquete socat)");
}

void PuertoSeriePrueba::idaYVuelta() {
    auto puerto = quimbal::puertoDeVerdad();
    QVERIFY(!puerto->abierto());
    QVERIFY(puerto->abrir(par.nuestra, 115200));
    QVERIFY(puerto->abierto());
    LadoDeLaPlaca placa;
    QVERIFY(placa.abrir(par.dePlaca));
    QVERIFY(puerto->escribir("hola:mi-quimbal\n"));
    QVERIFY(placa.esperar("hola:mi-quimbal\n"));
    QVERIFY(placa.escribir("soy:Placa ñ\n"));
    QCOMPARE(juntar(*puerto, 12), QByteArray("soy:Placa ñ\n"));
}

void PuertoSeriePrueba::nombreSinCarpeta() {
    // "pts/3" es "/dev/pts/3", como "COM12" es "\\.\COM12".
    QVERIFY(par.nuestra.startsWith(QStringLiteral("/dev/")));
    auto puerto = quimbal::puertoDeVerdad();
    // Drops the five characters of "/dev/", whose presence was just checked.
    QVERIFY(puerto->abrir(par.nuestra.mid(5), 115200));
    LadoDeLaPlaca placa;
    QVERIFY(placa.abrir(par.dePlaca));
    QVERIFY(placa.escribir("luz:5\n"));
    QCOMPARE(juntar(*puerto, 6), QByteArray("luz:5\n"));
}

void PuertoSeriePrueba::cerradoNoLeeNiEscribe() {
    auto puerto = quimbal::puertoDeVerdad();
    // Starts as true so that the false seen below can only come from `leer`.
    bool ok = true;
    QVERIFY(puerto->leer(ok).isEmpty());
    QVERIFY(!ok);
    QVERIFY(!puerto->escribir("parar:1\n"));
    // Closing a port that was never opened must be harmless.
    puerto->cerrar();
    QVERIFY(!puerto->abierto());
}

void PuertoSeriePrueba::abiertoSinNadaQueLeer() {
    auto puerto = quimbal::puertoDeVerdad();
    QVERIFY(puerto->abrir(par.nuestra, 115200));
    bool ok = false;
    // The counterpart of the closed port: both give no bytes, and only `ok` tells silence from
    // failure.
    QVERIFY(puerto->leer(ok).isEmpty());
    QVERIFY(ok);
}

void PuertoSeriePrueba::muchosBytesEnVariasLecturas() {
    auto puerto = quimbal::puertoDeVerdad();
    QVERIFY(puerto->abrir(par.nuestra, 115200));
    LadoDeLaPlaca placa;
    QVERIFY(placa.abrir(par.dePlaca));
    QByteArray enviado;
    // Lines run from "luz:0" to "luz:100" and start over, so lost or reordered bytes show up. The
    // loop stops at 20003 bytes, which makes 21 pieces, the last of 3 bytes.
    for (int i = 0; enviado.size() < 20000; ++i)
        enviado += "luz:" + QByteArray::number(i % 101) + '\n';
    // La terminal guarda poco: se escribe de a pedazos mientras el programa lee.
    QByteArray recibido;
    int mayor = 0;
    for (qsizetype desde = 0; desde < enviado.size(); desde += 1000) {
        QVERIFY(placa.escribir(enviado.mid(desde, 1000)));
        // Asks for everything sent so far minus what has already arrived, so bytes missing from
        // one round are requested in the next. In the last round that is 20003 - 20000 = 3 when
        // nothing is behind.
        recibido += juntar(*puerto, qMin<qsizetype>(desde + 1000, enviado.size()) - recibido.size(), &mayor);
    }
    QCOMPARE(recibido, enviado);
    QVERIFY(mayor <= 8192);
}

void PuertoSeriePrueba::exclusivo() {
    auto primero = quimbal::puertoDeVerdad();
    auto segundo = quimbal::puertoDeVerdad();
    QVERIFY(primero->abrir(par.nuestra, 115200));
    // The refusal must hold between two objects of the same process, and the failed attempt must
    // not disturb the first one.
    QVERIFY(!segundo->abrir(par.nuestra, 115200));
    QVERIFY(!segundo->abierto());
    QVERIFY(primero->abierto());
    primero->cerrar();
    QVERIFY(segundo->abrir(par.nuestra, 115200));
}

void PuertoSeriePrueba::abrirDeNuevoCierraPrimero() {
    auto puerto = quimbal::puertoDeVerdad();
    QVERIFY(puerto->abrir(par.nuestra, 115200));
    // Si no cerrara antes, el puerto seguiría tomado por él mismo y no abriría.
    QVERIFY(puerto->abrir(par.nuestra, 57600));
    auto otro = quimbal::puertoDeVerdad();
    // Shows that the second opening still holds the port exclusively.
    QVERIFY(!otro->abrir(par.nuestra, 115200));
    puerto->cerrar();
    // A second close must do nothing, and the port must be free for the other object afterwards.
    puerto->cerrar();
    QVERIFY(otro->abrir(par.nuestra, 115200));
}

void PuertoSeriePrueba::noAbre_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("baudios");
    QTest::newRow("no existe") << "/dev/no-hay-tal-puerto" << 115200;
    // This path exists and can be opened as a file, so being able to open it is not enough to
    // accept it as a port.
    QTest::newRow("no es una terminal") << "/dev/null" << 115200;
    QTest::newRow("velocidad que no hay") << "" << 12345;
}

void PuertoSeriePrueba::noAbre() {
    QFETCH(QString, nombre);
    QFETCH(int, baudios);
    auto puerto = quimbal::puertoDeVerdad();
    // An empty name is swapped for the live terminal here, because the table is filled before
    // `init` runs for its rows. Such a row tests the speed alone.
    QVERIFY(!puerto->abrir(nombre.isEmpty() ? par.nuestra : nombre, baudios));
    QVERIFY(!puerto->abierto());
    // Lo que falló no lo deja tomado.
    QVERIFY(puerto->abrir(par.nuestra, 115200));
}

void PuertoSeriePrueba::desenchufado() {
    auto puerto = quimbal::puertoDeVerdad();
    QVERIFY(puerto->abrir(par.nuestra, 115200));
    bool ok = false;
    // A good read first, so the later failure can only be due to the cut.
    puerto->leer(ok);
    QVERIFY(ok);
    par.cortar();
    puerto->leer(ok);
    QVERIFY(!ok);
    QVERIFY(puerto->abierto());  // lo cierra su dueño
}

void PuertoSeriePrueba::escrituraTrabadaNoEspera() {
    auto puerto = quimbal::puertoDeVerdad();
    QVERIFY(puerto->abrir(par.nuestra, 115200));
    // Nadie lee del otro lado: las terminales y socat se llenan y la escritura se corta (a los
    // 100 ms sin lugar), en vez de esperar para siempre. El tope es holgado para una máquina cargada.
    QElapsedTimer reloj;
    reloj.start();
    // 4 << 20 is 4194304 bytes, far more than the buffers in between hold. False means that not
    // everything went out; the first part may already have left.
    QVERIFY(!puerto->escribir(QByteArray(4 << 20, 'x')));
    QVERIFY2(reloj.elapsed() < 10000, qPrintable(QString::number(reloj.elapsed())));
}

// The ids come from the first "VID_xxxx&PID_xxxx" in the text, with the marks in capitals and
// hexadecimal digits in either case. Without that pair both are 0: "VID_0403+PID_6001" has the
// wrong separator and yields neither.
void PuertoSeriePrueba::idsDeHardware_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("vid");
    QTest::addColumn<int>("pid");
    QTest::newRow("Arduino Uno") << "USB\\VID_2341&PID_0043&REV_0001" << 0x2341 << 0x0043;
    QTest::newRow("cifras en minúscula") << "USB\\VID_1a86&PID_7523" << 0x1A86 << 0x7523;
    QTest::newRow("marcas en minúscula") << "USB\\vid_1a86&pid_7523" << 0 << 0;
    QTest::newRow("FTDI con +") << "FTDIBUS\\VID_0403+PID_6001+A50285BIA" << 0 << 0;
    QTest::newRow("puerto de la placa madre") << "ACPI\\PNP0501" << 0 << 0;
    QTest::newRow("vacío") << "" << 0 << 0;
    QTest::newRow("el primero que aparece") << "VID_0001&PID_0002 VID_0003&PID_0004" << 1 << 2;
}

void PuertoSeriePrueba::idsDeHardware() {
    QFETCH(QString, id);
    QFETCH(int, vid);
    QFETCH(int, pid);
    // Only the id varies; the name and description must come through unchanged, even though the
    // description repeats the port name.
    const quimbal::PuertoEncontrado puerto =
        quimbal::puertoEncontrado(QStringLiteral("COM3"), QStringLiteral("USB-SERIAL CH340 (COM3)"), id);
    QCOMPARE(puerto.puerto, QStringLiteral("COM3"));
    QCOMPARE(puerto.descripcion, QStringLiteral("USB-SERIAL CH340 (COM3)"));
    // `QCOMPARE` needs both sides of the same type, and the table columns are int.
    QCOMPARE(int(puerto.vid), vid);
    QCOMPARE(int(puerto.pid), pid);
}

// The vendor id alone decides the text. Unknown vendors and 0, which is what an unrecognised
// hardware id gives, share the generic one.
void PuertoSeriePrueba::chips_data() {
    QTest::addColumn<int>("vid");
    QTest::addColumn<QString>("texto");
    QTest::newRow("FTDI") << 0x0403 << "placa con chip FTDI";
    QTest::newRow("CP210x") << 0x10C4 << "placa con chip CP210x";
    QTest::newRow("CH340") << 0x1A86 << "placa con chip CH340 (Arduino compatible)";
    QTest::newRow("Arduino") << 0x2341 << "Arduino";
    QTest::newRow("Arduino.org") << 0x2A03 << "Arduino";
    QTest::newRow("Pico") << 0x2E8A << "Raspberry Pi Pico";
    QTest::newRow("ESP32") << 0x303A << "ESP32";
    QTest::newRow("otro") << 0x1234 << "placa USB";
    QTest::newRow("ninguno") << 0 << "placa USB";
}

void PuertoSeriePrueba::chips() {
    QFETCH(int, vid);
    QFETCH(QString, texto);
    // The column is int, so it is narrowed here; every vendor in the table fits in 16 bits.
    QCOMPARE(quimbal::queChipEs(quint16(vid)), texto);
}

MI_TOLVO_PRUEBA(PuertoSeriePrueba)
#include "puerto_serie_prueba.moc"
