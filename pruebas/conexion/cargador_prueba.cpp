/*
 * Runs Cargador against a pair of linked terminals and a shell script that takes the place of
 * avrdude. Cargador gets one end of the pair as its serial port, and the test plays the board at
 * the other end. A typical case calls preparar, answers the configuration line through contestar
 * and waits for the termino signal, which carries success and a message. The script leaves its
 * arguments, its attempt count and a copy of the program as files in its own folder, where the
 * tests read them afterwards. init builds everything anew for each case, so no attempt count
 * carries over.
 */
#include "conexion/cargador.h"

#include "comun/otra_cuenta.h"
#include "comun/prueba.h"
#include "terminales.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

using pruebas::LadoDeLaPlaca;
using pruebas::ParDeTerminales;
using quimbal::Cargador;

namespace {

// Un avrdude de mentira: anota sus argumentos, guarda una copia del programa que le pidieron
// cargar, dice la línea `salidas` de su intento y sale con la línea `codigos` de su intento.
const char* const kAvrdudeDeMentira = R"(#!/bin/sh
dir=$(dirname "$0")
n=$(cat "$dir/intentos" 2>/dev/null || echo 0)
echo $((n + 1)) > "$dir/intentos"
printf '%s\n' "$@" > "$dir/argumentos_$n"
for a in "$@"; do
  case "$a" in flash:w:*) f=${a#flash:w:}; f=${f%:i}; cp "$f" "$dir/cargado_$n.hex"; ls -l "$f" > "$dir/permisos_$n";; esac
done
echo $$ > "$dir/pid"
[ -f "$dir/dormir" ] && exec sleep 30
sed -n "$((n + 1))p" "$dir/salidas" 2>/dev/null
codigo=$(sed -n "$((n + 1))p" "$dir/codigos" 2>/dev/null)
exit ${codigo:-0}
)";

// The lookup gives a pointer that is dereferenced at once, so the id must exist among the known
// models.
const quimbal::ModeloDePlaca& unoNano() {
    return *quimbal::modeloDePlaca(QStringLiteral("uno_nano"));
}

const quimbal::ModeloDePlaca& mega() {
    return *quimbal::modeloDePlaca(QStringLiteral("mega"));
}

// medidas goes right after "preparada", so it has to bring its own leading space and parentheses,
// as in " (mide: luz)"; an empty one leaves just the full stop. Both values go in through a single
// arg call, so a "%2" inside a name would not be replaced.
QString exito(const QString& nombre, const QString& medidas) {
    return QStringLiteral("¡Lista! «%1» ya está preparada%2. Desde ahora se usa sola, sin instalar nada.")
        .arg(nombre, medidas);
}

// Passing "%1" as the port gives the message back with its marker still in place. velocidades_data
// uses that, because its rows are built before init has created the terminals and their names.
QString noCargo(const QString& puerto) {
    return QStringLiteral("No se pudo cargar el programa en %1. Revisá que sea la placa correcta y que esté bien "
                          "enchufada.")
        .arg(puerto);
}

// Takes the same argument from each recorded signal, in the order they were emitted. columna must
// be a valid argument index, since at does not accept one out of range.
QStringList textos(const QSignalSpy& espia, int columna) {
    QStringList lista;
    for (const QList<QVariant>& senal : espia)
        lista.append(senal.at(columna).toString());
    return lista;
}

}  // namespace

class CargadorPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void configurarSinCargar_data();
    void configurarSinCargar();
    void antesDeConfiguradoNoCuenta();
    void configuradaPeroNoArranca();
    void laConfiguracionSaleALaEspera();
    void unaPreparacionALaVez();
    void desenchufada();
    void puertoQueNoAbre();
    void sinAvrdude();
    void avrdudeDelSistemaSiFaltaElPropio_data();
    void avrdudeDelSistemaSiFaltaElPropio();
    void elDelSistemaSeBuscaSolo();
    void sinProgramaParaEseChip();
    void cargaYConfigura();
    void otraCuentaPreparoAntes();
    void velocidades_data();
    void velocidades();
    void avrdudeQueNoArranca();
    void avrdudeDeVerdadEntiendeLosArgumentos();
    void borradoEnPlenaCarga();

private:
    void escribirAvrdude(const QString& texto);
    void archivo(const QString& nombre, const QByteArray& texto);
    QByteArray leerArchivo(const QString& nombre) const;
    bool hayPrograma(const QString& chip) const;
    // Hace de placa: espera la configuración y contesta.
    bool contestar(const QByteArray& respuesta, QByteArray configuracion = "configurar:luz@A0\n");

    // Declared in the order init creates them, so that destruction, which goes in reverse, takes
    // the loader first and the folder last, just as cleanup does.
    std::unique_ptr<QTemporaryDir> avrdude;
    std::unique_ptr<ParDeTerminales> par;
    std::unique_ptr<LadoDeLaPlaca> lado;
    std::unique_ptr<Cargador> cargador;
};

// A QVERIFY that fails here keeps the test function from running, so the cases can count on open
// terminals.
void CargadorPrueba::init() {
    avrdude = std::make_unique<QTemporaryDir>();
    escribirAvrdude(QString::fromLatin1(kAvrdudeDeMentira));
    // The script never reads this file. It has to exist so that its path is handed over after -C,
    // which cargaYConfigura checks.
    archivo(QStringLiteral("avrdude.conf"), "# de mentira\n");
    par = std::make_unique<ParDeTerminales>();
    QVERIFY2(par->abrir(), "socat no dio las terminales (el paquete socat)");
    lado = std::make_unique<LadoDeLaPlaca>();
    QVERIFY(lado->abrir(par->dePlaca));
    cargador = std::make_unique<Cargador>();
    cargador->setCarpetaDeAvrdude(avrdude->path());
    // Empty paths rule out an avrdude installed on the machine, so that sinAvrdude gets the same
    // result everywhere.
    cargador->setAvrdudeDelSistema(QString(), QString());
    // Shortens the wait before the configuration is sent to 200 ms; the usual one is more than two
    // seconds, as laConfiguracionSaleALaEspera shows.
    cargador->setEspera(200);
}

// The loader goes first because it may still hold the port or have a process running out of the
// folder; the terminals and the folder must outlive it.
void CargadorPrueba::cleanup() {
    cargador.reset();
    lado.reset();
    par.reset();
    avrdude.reset();
}

// A file newly written by QFile has no execute permission, so it is set afterwards. Calling this
// again replaces the script that init left.
void CargadorPrueba::escribirAvrdude(const QString& texto) {
    archivo(QStringLiteral("avrdude"), texto.toUtf8());
    QFile::setPermissions(avrdude->filePath(QStringLiteral("avrdude")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// WriteOnly empties an existing file before writing. A QVERIFY that fails in here returns from
// this helper alone: the failure is recorded, but the calling test goes on.
void CargadorPrueba::archivo(const QString& nombre, const QByteArray& texto) {
    QFile f(avrdude->filePath(nombre));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

// A file that does not exist reads as empty. The script writes "intentos" before doing anything
// else, so an empty result for it means that the script never ran.
QByteArray CargadorPrueba::leerArchivo(const QString& nombre) const {
    QFile f(avrdude->filePath(nombre));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Tests that load a program ask this first, so that a build without the resource fails with a
// clear reason and not with the loader's own message.
bool CargadorPrueba::hayPrograma(const QString& chip) const {
    return QFile::exists(QStringLiteral(":/placas/%1.hex").arg(chip));
}

// Call it after preparar: it waits for the configuration line to arrive and writes the answer only
// then, giving false if the line never comes. The default line is the one for "luz@A0"; a case
// with other sensors has to pass its own. When a program is loaded first, this wait also covers
// the run of the script.
bool CargadorPrueba::contestar(const QByteArray& respuesta, QByteArray configuracion) {
    if (!lado->esperar(configuracion))
        return false;
    return lado->escribir(respuesta);
}

// Each row is a whole answer from the board and the success message it must produce. The first one
// arrives in a single write, so the loader has to split the lines itself; its "led" is not named
// among the measurements.
void CargadorPrueba::configurarSinCargar_data() {
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<QString>("texto");
    QTest::newRow("todo en una lectura")
        << QByteArray("configurado:1\nsoy:Placa del aula\ntiene:temperatura,humedad,boton,led\n")
        << exito(QStringLiteral("Placa del aula"), QStringLiteral(" (mide: temperatura, humedad, botón)"));
    // With "led" as the sole item there is nothing to measure, so the message has no parentheses
    // at all. The next row, with an empty list, ends the same way.
    QTest::newRow("solo la luz de la placa")
        << QByteArray("configurado:ok\nsoy:Placa\ntiene:led\n") << exito(QStringLiteral("Placa"), QString());
    QTest::newRow("nada") << QByteArray("configurado:1\nsoy:Placa\ntiene:\n") << exito(QStringLiteral("Placa"), QString());
    // Without a "soy" line the name falls back to "La placa". The empty item between the two
    // commas is skipped and leaves no stray comma in the message.
    QTest::newRow("sin nombre") << QByteArray("configurado:1\ntiene:temperatura_agua,,inclinacion\n")
                                << exito(QStringLiteral("La placa"),
                                         QStringLiteral(" (mide: temperatura del agua, inclinación)"));
    // The "tiene" line closes the answer. "soy:Otra" comes in the same write but after it, so the
    // name is still the fallback.
    QTest::newRow("lo que sigue a tiene no cuenta")
        << QByteArray("configurado:1\ntiene:luz\nsoy:Otra\n") << exito(QStringLiteral("La placa"),
                                                                     QStringLiteral(" (mide: luz)"));
    // Measurements and unknown lines such as "hola:x" may be mixed in with the answer; they are
    // passed over and do not end it.
    QTest::newRow("entre medidas") << QByteArray("luz:3\nconfigurado:1\nluz:4\nsoy:Mía\nhola:x\ntiene:luz\n")
                                   << exito(QStringLiteral("Mía"), QStringLiteral(" (mide: luz)"));
}

void CargadorPrueba::configurarSinCargar() {
    QFETCH(QByteArray, respuesta);
    QFETCH(QString, texto);
    QSignalSpy pasos(cargador.get(), &Cargador::paso);
    QSignalSpy final(cargador.get(), &Cargador::termino);
    cargador->preparar(par->nuestra, unoNano(), QStringLiteral("luz@A0"), false);
    // The step is already recorded when preparar returns, before the event loop has run, so there
    // is no need to wait for it.
    QCOMPARE(textos(pasos, 0), QStringList{"Guardando en la placa qué sensores tiene…"});
    QVERIFY(contestar(respuesta));
    QTRY_COMPARE(final.count(), 1);
    QCOMPARE(final.at(0), QVariantList({true, texto}));
    // Solo se mandó la configuración, y el puerto quedó libre.
    QCOMPARE(lado->leer(), QByteArray("configurar:luz@A0\n"));
    QVERIFY(quimbal::puertoDeVerdad()->abrir(par->nuestra, 115200));
    QCOMPARE(leerArchivo(QStringLiteral("intentos")), QByteArray());
}

// "soy" and "tiene" would complete an answer if "configurado" had come first. Without it they are
// ignored, and the case ends through the loader's own deadline.
void CargadorPrueba::antesDeConfiguradoNoCuenta() {
    QSignalSpy final(cargador.get(), &Cargador::termino);
    cargador->preparar(par->nuestra, unoNano(), QStringLiteral("luz@A0"), false);
    QVERIFY(contestar("soy:Placa\ntiene:luz\n"));
    // Time enough for the lines to be read: if they were taken as an answer, the ending would show
    // up here.
    QTest::qWait(300);
    QCOMPARE(final.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(final.count(), 1, 30000);
    QCOMPARE(final.at(0), QVariantList({false, QStringLiteral("La placa no contestó. ¿Tiene cargado el programa de "
                                                              "Mi Quimbal? Probá con «Cargar el programa» marcado.")}));
}

// "configurado" arrives but "tiene" never does. That gives a different message from complete
// silence, because the board did take the configuration.
void CargadorPrueba::configuradaPeroNoArranca() {
    QSignalSpy final(cargador.get(), &Cargador::termino);
    QElapsedTimer reloj;
    reloj.start();
    cargador->preparar(par->nuestra, unoNano(), QStringLiteral("luz@A0"), false);
    QVERIFY(contestar("configurado:1\nsoy:Placa\n"));
    QTRY_COMPARE_WITH_TIMEOUT(final.count(), 1, 30000);
    // The nominal sum is 6200 ms; the bound leaves 300 ms of slack, since a coarse Qt timer may
    // fire up to 5% early. There is no upper bound, so a slow machine does not fail here.
    QVERIFY(reloj.elapsed() >= 5900);  // espera de 200 y 6000 más
    QCOMPARE(final.at(0), QVariantList({false, QStringLiteral("La placa se configuró pero no volvió a arrancar. "
                                                              "Desenchufala y volvela a enchufar.")}));
    // The port must also be free after a failure, or the user could not try again.
    QVERIFY(quimbal::puertoDeVerdad()->abrir(par->nuestra, 115200));
}

// Creates its own Cargador because init has already shortened the wait of the shared one.
void CargadorPrueba::laConfiguracionSaleALaEspera() {
    Cargador deVerdad;  // con la espera de siempre
    QSignalSpy final(&deVerdad, &Cargador::termino);
    QElapsedTimer reloj;
    reloj.start();
    deVerdad.preparar(par->nuestra, unoNano(), QStringLiteral("dht11@4,luz@A0,distancia@7/8"), false);
    // At 2200 ms nothing may have been sent yet. The clock started before preparar, so the later
    // check on 2375 ms can only measure too much, never too little.
    QTest::qWait(2200);
    QCOMPARE(lado->leer(), QByteArray());
    QVERIFY(lado->esperar("configurar:dht11@4,luz@A0,distancia@7/8\n"));
    QVERIFY2(reloj.elapsed() >= 2375, qPrintable(QString::number(reloj.elapsed())));
    QVERIFY(lado->escribir("configurado:1\ntiene:luz\n"));
    QTRY_COMPARE(final.count(), 1);
    QVERIFY(final.at(0).at(0).toBool());
}

// A call made while another preparation is under way is dropped without a signal. Had the second
// one been taken up, it would have added a step or an ending, so one step and no ending show that
// it was ignored.
void CargadorPrueba::unaPreparacionALaVez() {
    QSignalSpy pasos(cargador.get(), &Cargador::paso);
    QSignalSpy final(cargador.get(), &Cargador::termino);
    cargador->preparar(par->nuestra, unoNano(), QStringLiteral("luz@A0"), false);
    cargador->preparar(QStringLiteral("/dev/no-hay"), mega(), QStringLiteral("boton@2"), true);
    QCOMPARE(pasos.count(), 1);
    QCOMPARE(final.count(), 0);
    QVERIFY(contestar("configurado:1\ntiene:luz\n"));
    QTRY_COMPARE(final.count(), 1);
    QVERIFY(final.at(0).at(0).toBool());
    // Terminada, se puede empezar otra.
    cargador->preparar(QStringLiteral("/dev/no-hay"), unoNano(), QStringLiteral("luz@A0"), false);
    // The port does not exist, so the second ending is already there when preparar returns. It
    // also shows that the loader accepted the new call.
    QCOMPARE(final.count(), 2);
}

// "configurado:1" on its own leaves the loader waiting for the remaining lines, and the terminals
// are cut during that wait.
void CargadorPrueba::desenchufada() {
    QSignalSpy final(cargador.get(), &Cargador::termino);
    cargador->preparar(par->nuestra, unoNano(), QStringLiteral("luz@A0"), false);
    QVERIFY(contestar("configurado:1\n"));
    // Gives the loader time to read the line before the cut; otherwise the case could test a
    // different moment.
    QTest::qWait(100);
    par->cortar();
    // El aviso sale de la lectura que falla, no del plazo de respuesta, que diría otra cosa.
    QTRY_COMPARE_WITH_TIMEOUT(final.count(), 1, 30000);
    QCOMPARE(final.at(0), QVariantList({false, QStringLiteral("Se desenchufó la placa.")}));
}

// A port that fails to open ends the preparation inside preparar itself, before any step is
// announced, so the counts are checked without waiting.
void CargadorPrueba::puertoQueNoAbre() {
    QSignalSpy pasos(cargador.get(), &Cargador::paso);
    QSignalSpy final(cargador.get(), &Cargador::termino);
    cargador->preparar(QStringLiteral("/dev/no-hay"), unoNano(), QStringLiteral("luz@A0"), false);
    QCOMPARE(pasos.count(), 0);
    QCOMPARE(final.count(), 1);
    QCOMPARE(final.at(0),
             QVariantList({false, QStringLiteral("No se pudo abrir /dev/no-hay: ¿lo está usando otro programa?")}));
}

// hayAvrdude follows the folder as it is at the moment of the call: the same object says yes, and
// then no once the file is removed.
void CargadorPrueba::sinAvrdude() {
    QVERIFY(cargador->hayAvrdude());
    QVERIFY(QFile::remove(avrdude->filePath(QStringLiteral("avrdude"))));
    QVERIFY(!cargador->hayAvrdude());
    QSignalSpy pasos(cargador.get(), &Cargador::paso);
    QSignalSpy final(cargador.get(), &Cargador::termino);
    // The port is good and a load is requested, so the missing tool is the one thing that can stop
    // it, and it does so before the first step.
    cargador->preparar(par->nuestra, unoNano(), QStringLiteral("luz@A0"), true);
    QCOMPARE(pasos.count(), 0);
    QCOMPARE(final.count(), 1);
    QCOMPARE(final.at(0), QVariantList({false, QStringLiteral("Falta el cargador de placas (placas/avrdude) al lado de "
                                                              "Mi Quimbal.")}));
    QVERIFY(Cargador::carpetaAvrdude().endsWith(QStringLiteral("/placas/avrdude")));
}

// Sin el de la carpeta, el del sistema carga igual; la configuración es la suya, si la tiene.
void CargadorPrueba::avrdudeDelSistemaSiFaltaElPropio_data() {
    QTest::addColumn<bool>("conConfiguracion");
    QTest::newRow("con su avrdude.conf") << true;
    QTest::newRow("sin avrdude.conf") << false;
}

void CargadorPrueba::avrdudeDelSistemaSiFaltaElPropio() {
    QVERIFY2(hayPrograma(QStringLiteral("atmega328p")), "falta el programa de la placa en los recursos");
    QFETCH(bool, conConfiguracion);
    QVERIFY(QFile::remove(avrdude->filePath(QStringLiteral("avrdude"))));
    QTemporaryDir sistema;
    const QString ejecutable = sistema.filePath(QStringLiteral("avrdude"));
    // The script finds its folder through its own path, so its records land in this folder and not
    // in the shared one. There is no "codigos" file here, so it exits with 0 and the load counts
    // as good.
    QVERIFY(pruebas::escribirArchivo(ejecutable, kAvrdudeDeMentira));
    QVERIFY(QFile::setPermissions(ejecutable, QFile::permissions(ejecutable) | QFileDevice::ExeOwner));
    const QString conf = conConfiguracion ? sistema.filePath(QStringLiteral("avrdude.conf")) : QString();
    cargador->setAvrdudeDelSistema(ejecutable, conf);
    QVERIFY(cargador->hayAvrdude());
    QSignalSpy final(cargador.get(), &Cargador::termino);
    cargador->preparar(par->nuestra, unoNano(), QStringLiteral("luz@A0"), true);
    QVERIFY(contestar("configurado:1\nsoy:Placa\ntiene:luz\n"));
    QTRY_COMPARE(final.count(), 1);
    QCOMPARE(final.at(0).at(0).toBool(), true);
    // The script writes one argument per line with a final line break; skipping empty parts drops
    // the empty piece after it.
    const QStringList dados = QString::fromUtf8(pruebas::leerArchivo(sistema.filePath(QStringLiteral("argumentos_0"))))
                                  .split(u'\n', Qt::SkipEmptyParts);
    // The path depends on the chip and the account, not on the run, so the test can work it out
    // again after the file has been deleted.
    const QString hex = Cargador::programaTemporal(QStringLiteral("atmega328p"));
    const QStringList esperados = QStringList{"-p", "atmega328p", "-c", "arduino", "-P", par->nuestra, "-b", "115200",
                                              "-D", "-U", "flash:w:" + hex + ":i"};
    // With no configuration file, -C is left out altogether instead of being passed with an empty
    // value.
    QCOMPARE(dados, (conConfiguracion ? QStringList{"-C", conf} + esperados : esperados));
}

// El cargador de verdad, en una máquina con el avrdude del paquete, lo encuentra sin ayuda.
void CargadorPrueba::elDelSistemaSeBuscaSolo() {
    QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/avrdude")) && QFile::exists(QStringLiteral("/etc/avrdude.conf")),
             "falta avrdude (el paquete avrdude)");
    Cargador solo;
    // This folder does not exist, and setAvrdudeDelSistema is not called, so hayAvrdude can be
    // true only through the loader's own search.
    solo.setCarpetaDeAvrdude(avrdude->filePath(QStringLiteral("no_esta")));
    QVERIFY(solo.hayAvrdude());
    QSignalSpy pasos(&solo, &Cargador::paso);
    QSignalSpy final(&solo, &Cargador::termino);
    solo.preparar(QStringLiteral("/dev/no-hay-tal-placa"), unoNano(), QStringLiteral("luz@A0"), true);
    QTRY_COMPARE_WITH_TIMEOUT(final.count(), 1, 20000);
    // Llegó a cargar (y falló por la placa, no por faltar el cargador).
    QCOMPARE(final.at(0), QVariantList({false, noCargo(QStringLiteral("/dev/no-hay-tal-placa"))}));
    // One step for the first attempt and one for the retry at the second speed. The configuration
    // step never comes, because no load succeeded.
    QCOMPARE(pasos.count(), 2);
}

void CargadorPrueba::sinProgramaParaEseChip() {
    // This is a copy, so changing the chip leaves the model in the table, which other cases use,
    // as it was.
    quimbal::ModeloDePlaca raro = unoNano();
    raro.chip = QStringLiteral("atmega_que_no_hay");
    QSignalSpy pasos(cargador.get(), &Cargador::paso);
    QSignalSpy final(cargador.get(), &Cargador::termino);
    cargador->preparar(par->nuestra, raro, QStringLiteral("luz@A0"), true);
    QCOMPARE(pasos.count(), 0);
    QCOMPARE(final.count(), 1);
    QCOMPARE(final.at(0), QVariantList({false, QStringLiteral("No se encontró el programa para esa placa adentro de "
                                                              "Mi Quimbal.")}));
    // The program is looked up before the tool is started, so the script left no attempt behind.
    QCOMPARE(leerArchivo(QStringLiteral("intentos")), QByteArray());
}

// En la sala de la escuela, otro chico preparó una placa con su cuenta y su copia del programa quedó
// en la carpeta temporal de todos: la placa se sigue preparando con las demás cuentas.
void CargadorPrueba::otraCuentaPreparoAntes() {
    if (::geteuid() != 0)
        QSKIP("Preparar con otra cuenta pide root.");
    QVERIFY2(hayPrograma(QStringLiteral("atmega328p")), "falta el programa de la placa en los recursos");
    // Must be in place before the paths are asked for: the other account's file is expected inside
    // this folder, and the listing at the end looks there.
    pruebas::TemporalCompartida temporal;
    QVERIFY(temporal.valida);
    // La de la otra cuenta es suya: con la carpeta de todos (1777) esta cuenta no la podría borrar
    // ni pisar, y root sí, así que acá se mira que cada cuenta tenga su nombre.
    const QString mia = Cargador::programaTemporal(QStringLiteral("atmega328p"));
    // The check and the write happen under the other account, because the name depends on who
    // asks. "suyo" is not a valid program, so loading it by mistake would show in the comparison
    // further down.
    QVERIFY(pruebas::comoOtraCuenta([&mia] {
        const QString suya = Cargador::programaTemporal(QStringLiteral("atmega328p"));
        return suya != mia && pruebas::escribirArchivo(suya, "suyo");
    }));
    QSignalSpy final(cargador.get(), &Cargador::termino);
    cargador->preparar(par->nuestra, unoNano(), QStringLiteral("luz@A0"), true);
    QVERIFY(contestar("configurado:1\nsoy:Placa\ntiene:luz\n"));
    QTRY_COMPARE(final.count(), 1);
    QCOMPARE(final.at(0), QVariantList({true, exito(QStringLiteral("Placa"), QStringLiteral(" (mide: luz)"))}));
    QFile recurso(QStringLiteral(":/placas/atmega328p.hex"));
    QVERIFY(recurso.open(QIODevice::ReadOnly));
    // The script's copy equals the resource, so what was loaded was this account's own file and
    // not the "suyo" left by the other.
    QCOMPARE(leerArchivo(QStringLiteral("cargado_0.hex")), recurso.readAll());
    // La nuestra se borró al terminar; la de la otra cuenta sigue como la dejó.
    QCOMPARE(QDir(temporal.path()).entryList(QDir::Files),
             QStringList{QStringLiteral("mi_quimbal-%1_atmega328p.hex").arg(pruebas::kOtraCuenta)});
}

// Follows the whole path: load, then configuration, then the board's answer. The script succeeds
// at its first attempt because there is no "codigos" file.
void CargadorPrueba::cargaYConfigura() {
    QVERIFY2(hayPrograma(QStringLiteral("atmega328p")), "falta el programa de la placa en los recursos");
    QSignalSpy pasos(cargador.get(), &Cargador::paso);
    QSignalSpy final(cargador.get(), &Cargador::termino);
    cargador->preparar(par->nuestra, unoNano(), QStringLiteral("luz@A0"), true);
    QVERIFY(contestar("configurado:1\nsoy:Placa\ntiene:luz\n"));
    QTRY_COMPARE(final.count(), 1);
    QCOMPARE(final.at(0), QVariantList({true, exito(QStringLiteral("Placa"), QStringLiteral(" (mide: luz)"))}));
    // The order matters as much as the texts: the sensors are announced only once the load has
    // finished.
    QCOMPARE(textos(pasos, 0),
             QStringList({QStringLiteral("Cargando el programa en la placa (%1)… no la desenchufes.").arg(par->nuestra),
                          QStringLiteral("Programa cargado. Ahora, los sensores…"),
                          QStringLiteral("Guardando en la placa qué sensores tiene…")}));
    const QString hex = Cargador::programaTemporal(QStringLiteral("atmega328p"));
    QCOMPARE(QString::fromUtf8(leerArchivo(QStringLiteral("argumentos_0"))).split(u'\n', Qt::SkipEmptyParts),
             QStringList({"-C", avrdude->filePath(QStringLiteral("avrdude.conf")), "-p", "atmega328p", "-c", "arduino",
                          "-P", par->nuestra, "-b", "115200", "-D", "-U", "flash:w:" + hex + ":i"}));
    // avrdude tuvo la copia del programa, de lectura y escritura para el dueño; al final se borró.
    QFile recurso(QStringLiteral(":/placas/atmega328p.hex"));
    QVERIFY(recurso.open(QIODevice::ReadOnly));
    QCOMPARE(leerArchivo(QStringLiteral("cargado_0.hex")), recurso.readAll());
    // The script took this listing while it was running. By now the temporary file is gone, so its
    // permissions could not be checked any other way.
    QVERIFY(leerArchivo(QStringLiteral("permisos_0")).startsWith("-rw-------"));
    QVERIFY(!QFile::exists(hex));
}

// "codigos" and "salidas" have one line per attempt. With "1\n0\n" the first attempt fails and the
// second succeeds, so the expected speeds are 115200 and then 57600. A missing line means no
// output, or exit code 0.
void CargadorPrueba::velocidades_data() {
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QByteArray>("codigos");
    QTest::addColumn<QByteArray>("salidas");
    QTest::addColumn<QStringList>("baudios");
    QTest::addColumn<QString>("texto");  // vacío: salió bien
    const QString ocupado = QStringLiteral("El puerto %1 lo está usando otro programa (¿el Arduino IDE?). Cerralo y "
                                           "probá de nuevo.");
    QTest::newRow("Nano viejo") << "uno_nano" << QByteArray("1\n0\n") << QByteArray() << QStringList{"115200", "57600"}
                                << "";
    QTest::newRow("Uno que no carga") << "uno_nano" << QByteArray("1\n1\n") << QByteArray("nada\nnada\n")
                                      << QStringList{"115200", "57600"} << noCargo(QStringLiteral("%1"));
    // The Mega has a single speed, so one failed attempt settles the result.
    QTest::newRow("Mega, un intento") << "mega" << QByteArray("1\n") << QByteArray() << QStringList{"115200"}
                                      << noCargo(QStringLiteral("%1"));
    // The first attempt says just "x"; the refusal comes with the second, and that is enough to
    // blame another program for holding the port.
    QTest::newRow("acceso negado") << "uno_nano" << QByteArray("1\n1\n")
                                   << QByteArray("x\navrdude: ser_open(): Access is denied\n")
                                   << QStringList{"115200", "57600"} << ocupado;
    // The capitals here and in "In Use" below show that letter case does not matter when looking
    // for a busy port. The row below also exits with 2, which counts as a failure just like 1.
    QTest::newRow("BUSY") << "mega" << QByteArray("1\n") << QByteArray("Device or resource BUSY\n")
                          << QStringList{"115200"} << ocupado;
    QTest::newRow("en uso") << "mega" << QByteArray("2\n") << QByteArray("port In Use\n") << QStringList{"115200"}
                            << ocupado;
    // The output of the last attempt decides. "busy" at 115200 is forgotten once 57600 says "not
    // in sync", so the general message is the right one.
    QTest::newRow("ocupado solo antes") << "uno_nano" << QByteArray("1\n1\n") << QByteArray("busy\nnot in sync\n")
                                        << QStringList{"115200", "57600"} << noCargo(QStringLiteral("%1"));
}

void CargadorPrueba::velocidades() {
    QFETCH(QString, modelo);
    QFETCH(QByteArray, codigos);
    QFETCH(QByteArray, salidas);
    QFETCH(QStringList, baudios);
    QFETCH(QString, texto);
    const quimbal::ModeloDePlaca& elegido = *quimbal::modeloDePlaca(modelo);
    QVERIFY2(hayPrograma(elegido.chip), "falta el programa de la placa en los recursos");
    archivo(QStringLiteral("codigos"), codigos);
    archivo(QStringLiteral("salidas"), salidas);
    QSignalSpy pasos(cargador.get(), &Cargador::paso);
    QSignalSpy final(cargador.get(), &Cargador::termino);
    cargador->preparar(par->nuestra, elegido, QStringLiteral("luz@A0"), true);
    // The board is configured only after a successful load. In the failing rows no configuration
    // line would arrive, and contestar would wait in vain.
    if (texto.isEmpty())
        QVERIFY(contestar("configurado:1\ntiene:luz\n"));
    QTRY_COMPARE(final.count(), 1);
    QCOMPARE(final.at(0).at(1).toString(), texto.isEmpty() ? exito(QStringLiteral("La placa"), QStringLiteral(" (mide: luz)"))
                                                           : texto.arg(par->nuestra));
    QStringList usados;
    for (int i = 0; i < baudios.size(); ++i) {
        // The positions count from -C: 0 and 1 are -C and its file, 2 and 3 are -p and the chip, 4
        // and 5 are -c and the programmer, 6 and 7 are -P and the port, 8 and 9 are -b and the
        // speed. If an attempt is missing, value gives an empty text and the comparison fails
        // without a crash.
        const QStringList argumentos =
            QString::fromUtf8(leerArchivo(QStringLiteral("argumentos_%1").arg(i))).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(argumentos.value(3), elegido.chip);
        QCOMPARE(argumentos.value(5), elegido.programador);
        usados.append(argumentos.value(9));
    }
    QCOMPARE(usados, baudios);
    // The loop above looks just at the expected attempts; this count shows that there were no
    // further ones.
    QCOMPARE(leerArchivo(QStringLiteral("intentos")).trimmed(), QByteArray::number(baudios.size()));
    // The retry is announced once for each speed after the first: two speeds give 1, a single one
    // gives 0.
    QCOMPARE(textos(pasos, 0).count(QStringLiteral("Probando de otra forma (algunos Nano son distintos)…")),
             baudios.size() - 1);
    QVERIFY(!QFile::exists(Cargador::programaTemporal(elegido.chip)));
}

// Being present is enough to get past the check for a missing tool, so the failure comes when the
// process is started. It ends with the same message as a failed load, and the temporary program is
// deleted all the same.
void CargadorPrueba::avrdudeQueNoArranca() {
    QVERIFY2(hayPrograma(QStringLiteral("atmega328p")), "falta el programa de la placa en los recursos");
    // Está, pero no se puede ejecutar.
    QFile::setPermissions(avrdude->filePath(QStringLiteral("avrdude")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSignalSpy final(cargador.get(), &Cargador::termino);
    cargador->preparar(par->nuestra, unoNano(), QStringLiteral("luz@A0"), true);
    QTRY_COMPARE(final.count(), 1);
    QCOMPARE(final.at(0), QVariantList({false, noCargo(par->nuestra)}));
    QVERIFY(!QFile::exists(Cargador::programaTemporal(QStringLiteral("atmega328p"))));
}

void CargadorPrueba::avrdudeDeVerdadEntiendeLosArgumentos() {
    QVERIFY2(hayPrograma(QStringLiteral("atmega328p")), "falta el programa de la placa en los recursos");
    QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/avrdude")) && QFile::exists(QStringLiteral("/etc/avrdude.conf")),
             "falta avrdude (el paquete avrdude)");
    QVERIFY(QFile::link(QStringLiteral("/etc/avrdude.conf"), avrdude->filePath(QStringLiteral("avrdude.conf.real"))));
    // QFile::link does not replace an existing file, so the one written by init has to go first.
    QFile::remove(avrdude->filePath(QStringLiteral("avrdude.conf")));
    QVERIFY(QFile::link(QStringLiteral("/etc/avrdude.conf"), avrdude->filePath(QStringLiteral("avrdude.conf"))));
    // El de verdad, con lo que dice guardado aparte.
    escribirAvrdude(QStringLiteral("#!/bin/sh\n/usr/bin/avrdude \"$@\" >> \"$(dirname \"$0\")/dijo\" 2>&1\n"));
    QSignalSpy final(cargador.get(), &Cargador::termino);
    cargador->preparar(QStringLiteral("/dev/no-hay-tal-placa"), unoNano(), QStringLiteral("luz@A0"), true);
    QTRY_COMPARE_WITH_TIMEOUT(final.count(), 1, 20000);
    QCOMPARE(final.at(0), QVariantList({false, noCargo(QStringLiteral("/dev/no-hay-tal-placa"))}));
    // The wrapper appends, so this holds what avrdude said in both attempts.
    const QString dijo = QString::fromLocal8Bit(leerArchivo(QStringLiteral("dijo")));
    // Las dos velocidades llegaron hasta querer abrir el puerto: entendió cada opción.
    QVERIFY2(dijo.count(QStringLiteral("/dev/no-hay-tal-placa")) >= 2, qPrintable(dijo));
    // One closing line for each run, so both attempts got to the end by themselves.
    QCOMPARE(dijo.count(QStringLiteral("avrdude done")), 2);
    QVERIFY2(!dijo.contains(QStringLiteral("Usage")) && !dijo.contains(QStringLiteral("invalid")), qPrintable(dijo));
}

// Destroys the loader while its process is running, and checks that neither the process nor the
// temporary program is left behind.
void CargadorPrueba::borradoEnPlenaCarga() {
    QVERIFY2(hayPrograma(QStringLiteral("atmega328p")), "falta el programa de la placa en los recursos");
    // The script looks only at whether this file exists, and then sleeps for 30 seconds, far
    // longer than the test needs.
    archivo(QStringLiteral("dormir"), "");
    QSignalSpy final(cargador.get(), &Cargador::termino);
    cargador->preparar(par->nuestra, unoNano(), QStringLiteral("luz@A0"), true);
    // The script writes its pid before going to sleep, and exec keeps that pid, so the number
    // belongs to the sleeping process. The wait is for content, since the file is created before
    // the number is in it.
    QTRY_VERIFY(!leerArchivo(QStringLiteral("pid")).isEmpty());
    const pid_t pid = leerArchivo(QStringLiteral("pid")).trimmed().toInt();
    // Signal 0 delivers nothing; it just asks whether the process exists.
    QVERIFY(::kill(pid, 0) == 0);
    cargador.reset();
    // A child that was killed but not yet waited for would still answer here, so the destructor
    // has to collect it as well as end it.
    QVERIFY(::kill(pid, 0) != 0);
    // A loader that is destroyed halfway reports no ending, neither success nor failure.
    QCOMPARE(final.count(), 0);
    QVERIFY(!QFile::exists(Cargador::programaTemporal(QStringLiteral("atmega328p"))));
}

MI_TOLVO_PRUEBA(CargadorPrueba)
#include "cargador_prueba.moc"
