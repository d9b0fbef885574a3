/*
 * Checks how a Corrida prepares and runs a game from an Obra through a Motor, and above all what
 * it says to the user, with which colour and when. Messages are read from the dijo signal with a
 * spy. Some tests send the Motor's signals by hand, with no process; others start the program at
 * kSuplente, which takes its steps from a script file named in an environment variable. init()
 * builds the objects afresh for each test and cleanup() takes them down, so a script or a process
 * does not reach the next test.
 */
#include "app/corrida.h"

#include "app/cuidados.h"
#include "app/estilo.h"
#include "app/obra.h"
#include "lenguaje/explicador.h"
#include "lenguaje/motor.h"
#include "lenguaje/traductor.h"

#include "comun/otra_cuenta.h"
#include "comun/prueba.h"
#include "plataforma/archivos.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

using namespace quimbal;

namespace {

// The path comes from the build as a macro, which must expand to a string literal because
// QStringLiteral accepts nothing else.
const QString kSuplente = QStringLiteral(MI_TOLVO_SUPLENTE);

// Lo último que se dijo, con su color.
struct Dicho {
    QString texto;
    QColor color;
};

// With nothing said, the text is empty and the colour invalid. Tests rely on both: an empty
// expected text means silence, and an invalid colour means an ordinary message, neither a warning
// nor an error.
Dicho ultimo(const QSignalSpy& espia) {
    if (espia.isEmpty())
        return {};
    return {espia.last().at(0).toString(), espia.last().at(1).value<QColor>()};
}

// The explanation is always the same, so an expected message differs only in what the Corrida adds
// around it: the piece, the line or the advice.
ErrorExplicado errorEn(const QString& archivo, int linea) {
    ErrorExplicado e;
    e.archivo = archivo;
    e.linea = linea;
    e.texto = QStringLiteral("Falta algo.");
    return e;
}

}  // namespace

class CorridaPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void carpetas();
    void avisarCuidados_data();
    void avisarCuidados();
    void errorDeUnaPieza_data();
    void errorDeUnaPieza();
    void salidaDelJuego();
    void avisosDeCambio_data();
    void avisosDeCambio();
    void alTerminarSeVaElPedidoDeParar_data();
    void alTerminarSeVaElPedidoDeParar();
    void elAvisoNoTapaUnError();
    void noSePuedeEscribir_data();
    void noSePuedeEscribir();
    void carpetaQueEsUnEnlace_data();
    void carpetaQueEsUnEnlace();
    void otraCuentaEnLaMismaComputadora_data();
    void otraCuentaEnLaMismaComputadora();
    void motorQueNoArranca_data();
    void motorQueNoArranca();
    void ensayarDuranteUnaPresentacion();
    void alTerminarDiceLoDeAhora_data();
    void alTerminarDiceLoDeAhora();

private:
    // The Corrida gets bare pointers to the Motor and to obra, and the Motor gets pointers to
    // traductor and explicador, which are declared later and so destroyed earlier. cleanup()
    // empties both pointers after each test, before that order could matter.
    std::unique_ptr<Motor> motor;
    std::unique_ptr<Corrida> corrida;
    Traductor traductor;
    Explicador explicador;
    Obra obra;
    QString personaje;
    QWidget anfitrion;
};

// Runs before each test row. The translator is loaded first and given to the explainer before the
// explainer loads its own data.
void CorridaPrueba::init() {
    traductor.cargarIncluida();
    explicador.traductor = &traductor;
    explicador.cargarIncluida();
    motor = std::make_unique<Motor>(kSuplente, &traductor, &explicador);
    // Assigned to the same member, so its address does not change and can be handed to the Corrida
    // below. Tests may go on altering it afterwards, and the Corrida sees those changes.
    obra = Obra::nueva();
    personaje = obra.piezas.first().id;
    corrida = std::make_unique<Corrida>(motor.get(), &obra);
    anfitrion.resize(480, 270);
}

void CorridaPrueba::cleanup() {
    // The process is stopped while the Corrida still exists, and the Corrida goes before the Motor
    // it points to. The reverse order would leave it with a pointer to a destroyed object.
    motor->detener();
    corrida.reset();
    motor.reset();
    // The variable belongs to the whole test process, so without this the next test would run the
    // script of this one.
    qunsetenv("MI_TOLVO_SUPLENTE_GUION");
}

// The account's number is part of the path, so two accounts on one computer do not share a folder.
// Rehearsal and presentation also have separate folders under it.
void CorridaPrueba::carpetas() {
    const QString temporal = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString nuestra = temporal + QStringLiteral("/mi-quimbal-%1").arg(::geteuid());
    QCOMPARE(Corrida::carpetaDeEnsayo(), nuestra + QStringLiteral("/ensayo"));
    QCOMPARE(Corrida::carpetaDePresentacion(), nuestra + QStringLiteral("/presentacion"));
}

void CorridaPrueba::avisarCuidados_data() {
    // The young grades read in capitals: of these rows only the 2nd grade does, and the 4th
    // already has ordinary letters.
    QTest::addColumn<int>("grado");
    QTest::addColumn<bool>("mayusculas");
    QTest::newRow("5° grado") << 5 << false;
    QTest::newRow("4° grado") << 4 << false;
    QTest::newRow("2° grado") << 2 << true;
}

void CorridaPrueba::avisarCuidados() {
    QFETCH(int, grado);
    QFETCH(bool, mayusculas);
    corrida->grado = grado;
    QSignalSpy dichos(corrida.get(), &Corrida::dijo);
    corrida->avisarCuidados();
    // A new Obra has nothing to warn about, so the call stays silent rather than saying that all
    // is well.
    QCOMPARE(dichos.count(), 0);

    // Two enemies and no gravity give three warnings. Only the first is said in full and the rest
    // are counted: 3 - 1 gives "(y 2 más)". In the young grades the whole message goes to
    // capitals, the count included.
    obra.agregar(QStringLiteral("enemigo"), QPointF(300, 300));
    obra.agregar(QStringLiteral("enemigo"), QPointF(400, 300));
    obra.gravedad = false;
    const QStringList avisos = cuidados(obra);
    QCOMPARE(avisos.size(), 3);
    corrida->avisarCuidados();
    const QString esperado = avisos.first() + QStringLiteral(" (y 2 más)");
    QCOMPARE(ultimo(dichos).texto, mayusculas ? esperado.toUpper() : esperado);
    QCOMPARE(ultimo(dichos).color, estilo::kCuidado);
}

void CorridaPrueba::errorDeUnaPieza_data() {
    // The message depends on three things: whether the piece has handwritten code, the grade, and
    // whether the file belongs to a piece. The last column is the line to mark, which goes by the
    // code and not by the grade.
    QTest::addColumn<int>("grado");
    QTest::addColumn<bool>("conCodigo");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<int>("linea");
    QTest::addColumn<QString>("dicho");
    QTest::addColumn<int>("marcada");  // 0: no se marca nada
    const QString falta = QStringLiteral("Falta algo.");
    // Sin la pestaña del código, ni la línea ni la explicación sirven: se dice a quién preguntarle.
    const QString aMano = QStringLiteral("En «Personaje» hay un problema en su código escrito a mano. Que lo "
                                         "mire un chico más grande o tu maestra.");
    // A piece made with blocks has no line a child could look at, so the 7 is neither said nor
    // marked.
    QTest::newRow("bloques, 4°") << 4 << false << "pieza_1.gd" << 7 << "En «Personaje»: " + falta << 0;
    QTest::newRow("bloques, 2°") << 2 << false << "pieza_1.gd" << 7 << "EN «PERSONAJE»: " + falta << 0;
    // Here the name keeps its own letters while the rest is in capitals, so the expected text puts
    // it back after toUpper(). In the row for blocks, the name goes to capitals as well.
    QTest::newRow("código, 2°") << 2 << true << "pieza_1.gd" << 7
                                << aMano.toUpper().replace(QStringLiteral("PERSONAJE"), QStringLiteral("Personaje"))
                                << 7;
    QTest::newRow("código, 4°") << 4 << true << "pieza_1.gd" << 7 << aMano << 7;
    QTest::newRow("código, 5°") << 5 << true << "pieza_1.gd" << 7 << "En «Personaje», línea 7: " + falta << 7;
    // The piece is found by the file's name alone, so a folder in front of it makes no difference.
    QTest::newRow("código, 6°") << 6 << true << "sub/pieza_1.gd" << 3 << "En «Personaje», línea 3: " + falta << 3;
    QTest::newRow("código sin línea") << 6 << true << "pieza_1.gd" << 0 << "En «Personaje»: " + falta << 0;
    // Neither the stage file nor an empty name leads to a piece, so the explanation goes out with
    // nothing in front.
    QTest::newRow("el escenario") << 6 << false << "escenario.gd" << 4 << falta << 0;
    QTest::newRow("sin archivo") << 6 << false << "" << 0 << falta << 0;
}

void CorridaPrueba::errorDeUnaPieza() {
    QFETCH(int, grado);
    QFETCH(bool, conCodigo);
    QFETCH(QString, archivo);
    QFETCH(int, linea);
    QFETCH(QString, dicho);
    QFETCH(int, marcada);
    Pieza& p = *obra.pieza(personaje);
    // The rows name the file pieza_1.gd, which leads to this piece only while its id is pieza_1.
    // If ids were made differently, this check would say so before the messages fail.
    QCOMPARE(p.id, QStringLiteral("pieza_1"));
    p.nombre = QStringLiteral("Personaje");
    if (conCodigo)
        p.codigo = QStringLiteral("basado_en Personaje2D\n");
    corrida->grado = grado;
    QSignalSpy dichos(corrida.get(), &Corrida::dijo);
    QSignalSpy marcas(corrida.get(), &Corrida::errorEnPieza);
    // Sent by hand from the Motor, so the path from error to message is tested without a process.
    // The connection is direct, and the message is there when this line returns.
    emit motor->error(errorEn(archivo, linea));
    QCOMPARE(ultimo(dichos).texto, dicho);
    QCOMPARE(ultimo(dichos).color, estilo::kAlgoNoFunciona);
    QCOMPARE(marcas.count(), marcada ? 1 : 0);
    if (marcada)
        QCOMPARE(marcas.first(), (QVariantList{personaje, marcada}));
}

// Lo que escriben las bibliotecas del motor y sus bloques de error no llegan a la línea de
// estado ni tapan el «Cuidado: …» del ensayo; lo que escribe el juego sí llega.
void CorridaPrueba::salidaDelJuego() {
    const QString guion = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/guion.txt");
    // The script writes sound library and engine complaints and then keeps running, so that the
    // rehearsal is still going on while the message is checked.
    QVERIFY(pruebas::escribirArchivo(
        guion, "sin ventana\n"
               "error ALSA lib confmisc.c:855:(parse_card) [error.core] cannot find card '0'\n"
               "error ALSA lib pcm.c:2722:(snd_pcm_open_noupdate) [error.pcm] Unknown PCM default\n"
               "error ERROR: Condition \"status < 0\" is true. Returning: ERR_CANT_OPEN\n"
               "error    at: init_output_device (drivers/alsa/audio_driver_alsa.cpp:90)\n"
               "error WARNING: All audio drivers failed, falling back to the dummy driver.\n"
               "error      at: initialize (servers/audio/audio_server.cpp:247)\n"
               "pausa 300\n"
               "esperar\n"));
    // Set before the rehearsal starts, because a process takes its environment at the start and
    // would not see a later change.
    qputenv("MI_TOLVO_SUPLENTE_GUION", guion.toLocal8Bit());
    // Without gravity the Obra has something to warn about, and that warning is the message which
    // the engine's complaints must not cover.
    obra.gravedad = false;
    QVERIFY(!cuidados(obra).isEmpty());
    QSignalSpy dichos(corrida.get(), &Corrida::dijo);
    corrida->ensayar(QString(), [this] { return &anfitrion; });
    QCOMPARE(ultimo(dichos).color, estilo::kCuidado);
    const int antes = dichos.count();
    // Long enough to outlast the 300 ms pause in the script and see any late message. Comparing
    // the number of messages, not just the last one, also catches one that came and was replaced.
    QTest::qWait(1200);
    QCOMPARE(dichos.count(), antes);
    motor->detener();

    // Lo que el motor avisa aparte (otra versión, un juego trabado) va como cuidado, en
    // mayúsculas hasta 3° grado, y no espera a que se termine de leer el aviso del ensayo.
    corrida->grado = 2;
    emit motor->aviso(QStringLiteral("El juego parece trabado."));
    QCOMPARE(ultimo(dichos).texto, QStringLiteral("EL JUEGO PARECE TRABADO."));
    QCOMPARE(ultimo(dichos).color, estilo::kCuidado);
    // Lo que escribe el juego llega como está.
    const int yaDichos = dichos.count();
    // Two lines give two messages, in order and with no colour. They keep their letters even
    // though the grade is 2: capitals are for what the program says, not for what the game writes.
    emit motor->renglones({QStringLiteral("hola"), QStringLiteral("vale verdadero")});
    QCOMPARE(dichos.count(), yaDichos + 2);
    QCOMPARE(dichos.at(yaDichos).at(0).toString(), QStringLiteral("hola"));
    QCOMPARE(ultimo(dichos).texto, QStringLiteral("vale verdadero"));
    QVERIFY(!ultimo(dichos).color.isValid());
}

void CorridaPrueba::avisosDeCambio_data() {
    QTest::addColumn<bool>("ensayando");
    QTest::addColumn<bool>("conCuidados");
    QTest::addColumn<QString>("antes");
    // An asterisk stands for the real warning, which the test works out from the Obra so that its
    // wording is not repeated here.
    QTest::addColumn<QString>("guion");  // vacío: no dice nada
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("orden");
    const QString parar = QStringLiteral(": tocá «Parar» y «Ensayar» de nuevo para ver el cambio.");
    // While a rehearsal runs, the request to stop and start again comes before the Obra's own
    // warnings, which this row also has.
    QTest::newRow("ensayando") << true << true << "Ensayando…" << "Cambiaste el guion" + parar
                               << "Cambiaste el código" + parar << "Cambiaste el orden" + parar;
    QTest::newRow("con cuidados") << false << true << "Hola" << "*" << "" << "";
    // The good news is given only when it replaces a warning. That is recognised by how the
    // earlier message starts, in ordinary letters or in capitals; any other message, such as the
    // one about saving, is left alone.
    QTest::newRow("arreglado tras un cuidado") << false << false << "Cuidado: algo"
                                               << "Listo, ya no hay nada para revisar." << "" << "";
    QTest::newRow("arreglado tras un CUIDADO") << false << false << "CUIDADO: ALGO"
                                               << "Listo, ya no hay nada para revisar." << "" << "";
    QTest::newRow("arreglado tras otra cosa") << false << false << "Guardado en Documentos" << "" << "" << "";
}

void CorridaPrueba::avisosDeCambio() {
    QFETCH(bool, ensayando);
    QFETCH(bool, conCuidados);
    QFETCH(QString, antes);
    QFETCH(QString, guion);
    QFETCH(QString, codigo);
    QFETCH(QString, orden);
    obra.gravedad = !conCuidados;
    if (guion == u"*") {
        const QStringList avisos = cuidados(obra);
        // Same form as in avisarCuidados(): the first warning, plus the number of the others when
        // there is more than one.
        guion = avisos.first() + (avisos.size() > 1 ? QStringLiteral(" (y %1 más)").arg(avisos.size() - 1) : QString());
    }
    // Set directly, without starting a process: the change messages depend on this mark alone, and
    // the test stays quick.
    corrida->ensayando = ensayando;
    corrida->grado = 5;
    QSignalSpy dichos(corrida.get(), &Corrida::dijo);
    // Checks the last message and then clears the spy, so that each of the three calls is judged
    // alone. Otherwise a call that said nothing would seem to repeat the previous message.
    const auto revisar = [&](const QString& esperado) {
        QCOMPARE(ultimo(dichos).texto, esperado);
        if (!esperado.isEmpty()) {
            const bool cuidado = esperado.startsWith(QLatin1String("Cambiaste")) || esperado.startsWith(u"Cuidado");
            QCOMPARE(ultimo(dichos).color, cuidado ? estilo::kCuidado : QColor());
        }
        dichos.clear();
    };
    corrida->cambioGuion(antes);
    revisar(guion);
    corrida->cambioCodigo();
    revisar(codigo);
    corrida->cambioOrden();
    revisar(orden);
}

// Los tres avisos de cambio piden «Parar»; cuando el juego ya terminó, eso deja de pedirse. Lo que el
// juego escribió después del pedido no lo cambia.
void CorridaPrueba::alTerminarSeVaElPedidoDeParar_data() {
    // 0, 1 and 2 choose between the script, the code and the order. The third row also has the
    // game write something after the request, which must not make the Corrida forget it.
    QTest::addColumn<int>("cambio");
    QTest::addColumn<QString>("salida");
    QTest::newRow("guion") << 0 << "";
    QTest::newRow("código") << 1 << "";
    QTest::newRow("orden, con salida después") << 2 << "hola\n";
}

void CorridaPrueba::alTerminarSeVaElPedidoDeParar() {
    QFETCH(int, cambio);
    QFETCH(QString, salida);
    corrida->ensayando = true;
    QSignalSpy dichos(corrida.get(), &Corrida::dijo);
    if (cambio == 0)
        corrida->cambioGuion(QString());
    else if (cambio == 1)
        corrida->cambioCodigo();
    else
        corrida->cambioOrden();
    QVERIFY(ultimo(dichos).texto.startsWith(QStringLiteral("Cambiaste el")));
    if (!salida.isEmpty())
        emit motor->salida(salida);
    // The end is announced by hand. The request to press "Parar" no longer makes sense, so the
    // message now says how to see the changes, and with no warning colour.
    emit motor->termino();
    QVERIFY(!corrida->ensayando);
    QCOMPARE(ultimo(dichos).texto, QStringLiteral("El ensayo terminó: tocá «Ensayar» para ver tus cambios."));
    QVERIFY(!ultimo(dichos).color.isValid());

    // otro ensayo que termina sin cambios no lo repite
    dichos.clear();
    // The pending change was used up by the first end. A second rehearsal that ends with no change
    // in between must not bring the message back.
    corrida->ensayando = true;
    emit motor->termino();
    QCOMPARE(dichos.count(), 0);
}

// Mientras se lee el aviso, lo que escribe el juego espera; un error, en cambio, sale enseguida.
void CorridaPrueba::elAvisoNoTapaUnError() {
    obra.gravedad = false;  // «Caer con la gravedad» sin gravedad: un aviso
    corrida->ensayando = true;
    corrida->grado = 5;
    QSignalSpy dichos(corrida.get(), &Corrida::dijo);
    // The result is true because there was something to warn about, and from here the time for
    // reading the warning is running.
    QVERIFY(corrida->avisarCuidados());
    const QString aviso = ultimo(dichos).texto;
    // Arrives during that time, so it is held back and the warning stays as the last message.
    emit motor->renglones({QStringLiteral("hola")});
    QCOMPARE(ultimo(dichos).texto, aviso);
    emit motor->error(errorEn(QStringLiteral("pieza_1.gd"), 0));
    QCOMPARE(ultimo(dichos).color, estilo::kAlgoNoFunciona);
    // con el error ya no se espera: lo nuevo sale enseguida, y lo que esperaba no sale nunca
    emit motor->renglones({QStringLiteral("chau")});
    QCOMPARE(ultimo(dichos).texto, QStringLiteral("chau"));
    // Goes through everything that was said and not only the last message: the held line could
    // have slipped out between the error and "chau".
    for (const QList<QVariant>& dicho : std::as_const(dichos))
        QVERIFY(dicho.at(0).toString() != u"hola");
}

void CorridaPrueba::noSePuedeEscribir_data() {
    QTest::addColumn<bool>("presentar");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("ensayo") << false << "No se pudo preparar el ensayo.";
    QTest::newRow("presentación") << true << "No se pudo preparar la presentación.";
}

// Un archivo donde iría la carpeta mi-quimbal-<cuenta>: no se puede escribir el juego.
void CorridaPrueba::noSePuedeEscribir() {
    QFETCH(bool, presentar);
    QFETCH(QString, mensaje);
    // Both game folders hang from this one, so blocking it makes either of them impossible to
    // create.
    const QString estorbo = QFileInfo(Corrida::carpetaDeEnsayo()).path();
    // An earlier test may have left a real folder here, and the file could not take its place. A
    // file blocks the way for any account, root included, which removing permissions would not.
    QDir(estorbo).removeRecursively();
    QVERIFY(pruebas::escribirArchivo(estorbo, "no soy una carpeta"));
    QSignalSpy dichos(corrida.get(), &Corrida::dijo);
    QSignalSpy empezo(corrida.get(), &Corrida::empezo);
    if (presentar)
        corrida->presentar(QString());
    else
        corrida->ensayar(QString(), [this] { return &anfitrion; });
    QCOMPARE(ultimo(dichos).texto, mensaje);
    QCOMPARE(ultimo(dichos).color, estilo::kAlgoNoFunciona);
    // A failure in the preparation must leave no trace of a start: no empezo, no mark and no
    // process, only the error message.
    QCOMPARE(empezo.count(), 0);
    QVERIFY(!corrida->ensayando);
    QCOMPARE(motor->proceso.state(), QProcess::NotRunning);
    // Cleared away so that later tests can make their folders under this path.
    QVERIFY(QFile::remove(estorbo));
}

void CorridaPrueba::carpetaQueEsUnEnlace_data() {
    QTest::addColumn<bool>("presentar");
    QTest::newRow("ensayo") << false;
    QTest::newRow("presentación") << true;
}

// La carpeta temporal puede ser de todos: alguien deja mi-quimbal/ensayo como enlace a los
// archivos del chico. Preparar el juego no borra nada de allá y arma una carpeta propia.
void CorridaPrueba::carpetaQueEsUnEnlace() {
    QFETCH(bool, presentar);
    QTemporaryDir delChico;
    QVERIFY(pruebas::escribirArchivo(delChico.filePath(QStringLiteral("tarea.txt")), "mi tarea"));
    const QString carpeta = presentar ? Corrida::carpetaDePresentacion() : Corrida::carpetaDeEnsayo();
    // Whatever stood at the path has to go before the link can be made, be it a folder, which this
    // line removes, or a file, which the next one does. The parent is then created, since link()
    // does not make it.
    QDir(carpeta).removeRecursively();
    QFile::remove(carpeta);
    QDir().mkpath(QFileInfo(carpeta).path());
    QVERIFY(QFile::link(delChico.path(), carpeta));
    if (presentar)
        corrida->presentar(QString());
    else
        corrida->ensayar(QString(), [this] { return &anfitrion; });
    // The file reached through the link still has its content, and the following check shows that
    // nothing was added beside it. Clearing or writing through the link would show up in one of
    // the two.
    QCOMPARE(pruebas::leerArchivo(delChico.filePath(QStringLiteral("tarea.txt"))), QByteArray("mi tarea"));
    QCOMPARE(QDir(delChico.path()).entryList(QDir::Files), QStringList{QStringLiteral("tarea.txt")});
    // The link has been replaced by a real folder holding the game, so the preparation went ahead
    // instead of giving up.
    QVERIFY(!QFileInfo(carpeta).isSymLink());
    QVERIFY(QFileInfo::exists(carpeta + QStringLiteral("/project.godot")));
    const QFileInfo deArriba(QFileInfo(carpeta).path());
    // The folder above must not let the group or others write in it, nor others read it. Someone
    // able to write there could put another link in place of the game's folder.
    QCOMPARE(deArriba.permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther), QFile::Permissions());
}

void CorridaPrueba::otraCuentaEnLaMismaComputadora_data() {
    QTest::addColumn<bool>("presentar");
    QTest::newRow("ensayo") << false;
    QTest::newRow("presentación") << true;
}

// En la sala de la escuela otro chico, con su cuenta, ensayó antes en la misma computadora: su
// carpeta queda en la carpeta temporal, que es de todos, y este chico ensaya igual.
void CorridaPrueba::otraCuentaEnLaMismaComputadora() {
    // Only root can act as another account and then return, so elsewhere the test is skipped
    // rather than failed.
    if (::geteuid() != 0)
        QSKIP("Ensayar con otra cuenta pide root.");
    QFETCH(bool, presentar);
    pruebas::TemporalCompartida temporal;
    QVERIFY(temporal.valida);
    // Lo que hace la otra cuenta al preparar su juego: su carpeta, privada, con sus archivos.
    QVERIFY(pruebas::comoOtraCuenta([presentar] {
        // Worked out inside the callback, because the path contains the effective account number
        // and has to be the other account's here. Outside, the same call gives this account's
        // folder.
        const QString carpeta = presentar ? Corrida::carpetaDePresentacion() : Corrida::carpetaDeEnsayo();
        const QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        // carpetaPrivada() takes a base and a path below it, so the full path is cut back to its
        // last two parts, such as mi-quimbal-1000/ensayo.
        return plataforma::carpetaPrivada(base, QDir(base).relativeFilePath(carpeta)) &&
               pruebas::escribirArchivo(carpeta + QStringLiteral("/suyo.txt"), "suyo");
    }));
    QVERIFY(pruebas::escribirArchivo(temporal.path() + QStringLiteral("/guion.txt"), "sin ventana\nesperar\n"));
    qputenv("MI_TOLVO_SUPLENTE_GUION", QFile::encodeName(temporal.path() + QStringLiteral("/guion.txt")));
    QSignalSpy dichos(corrida.get(), &Corrida::dijo);
    if (presentar)
        corrida->presentar(QString());
    else
        corrida->ensayar(QString(), [this] { return &anfitrion; });
    QVERIFY2(!ultimo(dichos).texto.startsWith(QStringLiteral("No se pudo preparar")), qPrintable(ultimo(dichos).texto));
    const QString carpeta = presentar ? Corrida::carpetaDePresentacion() : Corrida::carpetaDeEnsayo();
    QVERIFY(QFileInfo(carpeta + QStringLiteral("/project.godot")).isFile());
    // Having written the files is not enough: the game must also get to run from this account's
    // own folder.
    QTRY_COMPARE(motor->proceso.state(), QProcess::Running);
    motor->detener();
    // Lo de la otra cuenta sigue ahí, suyo.
    QStringList suyos;
    // Looks for files by owner over the whole temporary folder. Just suyo.txt may belong to the
    // other account: none would mean it was deleted or taken over, and more would mean the game
    // was written as someone else.
    for (QDirIterator it(temporal.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString ruta = it.next();
        if (it.fileInfo().ownerId() == pruebas::kOtraCuenta)
            suyos << QDir(temporal.path()).relativeFilePath(ruta);
    }
    QCOMPARE(suyos.size(), 1);
    QVERIFY(suyos.first().endsWith(QStringLiteral("/suyo.txt")));
}

void CorridaPrueba::motorQueNoArranca_data() {
    QTest::addColumn<bool>("presentar");
    QTest::newRow("ensayo") << false;
    QTest::newRow("presentación") << true;
}

void CorridaPrueba::motorQueNoArranca() {
    QFETCH(bool, presentar);
    // No program exists at this path, so preparing the files works and only the start of the
    // process fails. Both objects are made again because the Corrida keeps the Motor it was given.
    motor = std::make_unique<Motor>(QStringLiteral("/no/hay/motor"), &traductor, &explicador);
    corrida = std::make_unique<Corrida>(motor.get(), &obra);
    QSignalSpy dichos(corrida.get(), &Corrida::dijo);
    QSignalSpy termino(corrida.get(), &Corrida::termino);
    if (presentar)
        corrida->presentar(QString());
    else
        corrida->ensayar(QString(), [this] { return &anfitrion; });
    // The failure arrives later through the event loop. Until then the rehearsal counts as under
    // way, while a presentation never sets this mark.
    QCOMPARE(corrida->ensayando, !presentar);
    // Waits up to five seconds for the end, which must be announced even though the process never
    // ran; otherwise the mark would stay set and no other rehearsal could begin.
    QVERIFY(termino.wait(5000));
    QVERIFY(!corrida->ensayando);
    QCOMPARE(ultimo(dichos).texto, QStringLiteral("No encuentro el motor: el juego no se va a poder ensayar."));
    QCOMPARE(ultimo(dichos).color, estilo::kCuidado);
}

// La presentación que corre termina antes del ensayo nuevo: su final no saca al ensayo.
void CorridaPrueba::ensayarDuranteUnaPresentacion() {
    const QString guion = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/guion.txt");
    QVERIFY(pruebas::escribirArchivo(guion, "sin ventana\nesperar\n"));
    qputenv("MI_TOLVO_SUPLENTE_GUION", guion.toLocal8Bit());
    QSignalSpy empezo(corrida.get(), &Corrida::empezo);
    QSignalSpy termino(corrida.get(), &Corrida::termino);
    corrida->presentar(QString());
    QTRY_COMPARE(motor->proceso.state(), QProcess::Running);
    QVERIFY(!corrida->ensayando);

    corrida->ensayar(QString(), [this] { return &anfitrion; });
    // The presentation has already ended when ensayar() returns, with no wait. Only the rehearsal
    // sends empezo, so that count is 1 and not 2.
    QCOMPARE(termino.count(), 1);
    QCOMPARE(empezo.count(), 1);
    QVERIFY(corrida->ensayando);
    QTRY_COMPARE(motor->proceso.state(), QProcess::Running);
    // Checked again once the new process is running: a late end from the presentation would have
    // cleared the mark in the meantime.
    QVERIFY(corrida->ensayando);
    QVERIFY(QFileInfo(Corrida::carpetaDeEnsayo() + QStringLiteral("/project.godot")).isFile());

    corrida->ensayar(QString(), [this] { return &anfitrion; });  // ya ensaya: nada
    QCOMPARE(empezo.count(), 1);

    motor->detener();
    // Stopping announces the end before it returns: the first came from the presentation and this
    // second one from the rehearsal.
    QCOMPARE(termino.count(), 2);
    QVERIFY(!corrida->ensayando);
}

// Cuando el juego termina, lo que hablaba del juego en marcha («Ensayando…», lo que escribió, que
// se trabó) deja su lugar a que terminó; un error o un aviso que siguen siendo ciertos se quedan.
void CorridaPrueba::alTerminarDiceLoDeAhora_data() {
    QTest::addColumn<bool>("presentar");
    QTest::addColumn<QString>("durante");  // "": nada; "salida", "error", "trabado", "docente"
    QTest::addColumn<QString>("queda");
    QTest::newRow("ensayando") << false << "" << "El ensayo terminó.";
    QTest::newRow("lo que escribió el juego") << false << "salida" << "El ensayo terminó.";
    // This row and the teacher's notice further down arrive through the same signal, and only the
    // text tells them apart. A stuck game is no longer stuck once it has ended, but a different
    // engine is still different.
    QTest::newRow("un juego trabado") << false << "trabado" << "El ensayo terminó.";
    QTest::newRow("un error") << false << "error" << "Falta algo.";
    QTest::newRow("el aviso al docente") << false << "docente" << "Para el docente: el motor es otro.";
    QTest::newRow("presentación") << true << "" << "La presentación terminó.";
}

void CorridaPrueba::alTerminarDiceLoDeAhora() {
    QFETCH(bool, presentar);
    QFETCH(QString, durante);
    QFETCH(QString, queda);
    const QString guion = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/guion.txt");
    QVERIFY(pruebas::escribirArchivo(guion, "sin ventana\nesperar\n"));
    qputenv("MI_TOLVO_SUPLENTE_GUION", guion.toLocal8Bit());
    corrida->grado = 5;
    QSignalSpy dichos(corrida.get(), &Corrida::dijo);
    if (presentar)
        corrida->presentar(QString());
    else
        corrida->ensayar(QString(), [this] { return &anfitrion; });
    QTRY_COMPARE(motor->proceso.state(), QProcess::Running);
    // The Obra has no warnings here, so the line starts with the message about the running game,
    // the one that the end has to replace.
    QVERIFY(ultimo(dichos).texto.startsWith(presentar ? QStringLiteral("Presentación en vivo") : QStringLiteral("Ensayando")));
    if (durante == u"salida")
        emit motor->renglones({QStringLiteral("Personaje: ¡Hola!")});
    else if (durante == u"error")
        emit motor->error(errorEn(QStringLiteral("otro.gd"), 0));
    else if (durante == u"trabado")
        emit motor->aviso(QStringLiteral("El juego parece trabado: tocá «Parar»."));
    else if (durante == u"docente")
        emit motor->aviso(QStringLiteral("Para el docente: el motor es otro."));
    motor->detener();
    QVERIFY(!corrida->ensayando);
    // Repeated while events are processed, since the closing message may come after the stop has
    // returned. In the rows where the message must stay, it only confirms the last thing said.
    QTRY_COMPARE(ultimo(dichos).texto, queda);
}

MI_TOLVO_PRUEBA(CorridaPrueba)
#include "corrida_prueba.moc"
