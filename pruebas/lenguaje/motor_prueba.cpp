/*
 * Runs a Motor against a substitute engine executable and checks what comes out of it: the command
 * line it builds, the text it passes on, the errors it explains and the way a run starts and ends.
 * Most process tests follow one path: write a small script into a temporary game folder, attach
 * signal spies, start the engine, then let the event loop run until the expected signals arrive.
 * The spies have to be attached before the start, or early signals are lost. Pure functions and
 * the output reader are checked from tables with no process at all. Many waits are chosen around
 * the 250 ms pass in which Motor explains what it has read.
 */
#include "lenguaje/motor.h"

#include "comun/prueba.h"
#include "lenguaje/explicador.h"
#include "lenguaje/traductor.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using quimbal::ErrorExplicado;
using quimbal::LectorDeSalida;
using quimbal::Motor;
using quimbal::Proyecto;

namespace {

// The macro has to expand to a string literal, because QStringLiteral accepts nothing else.
// initTestCase checks that the path can be executed.
const QString kSuplente = QStringLiteral(MI_TOLVO_SUPLENTE);

// Built once, on first use, and kept until the program ends, since each Motor receives its address
// and not a copy. The lambda lets the object be filled by cargarIncluida and still be const
// afterwards.
const quimbal::Explicador& explicador() {
    static const quimbal::Explicador e = [] {
        quimbal::Explicador x;
        x.cargarIncluida();
        return x;
    }();
    return e;
}

// Un traductor chico: solo el nombre en castellano de una clase.
const quimbal::Traductor& traductor() {
    static const quimbal::Traductor t = [] {
        quimbal::Traductor x;
        x.alCastellano.insert(QStringLiteral("Node2D"), QStringLiteral("Nodo2D"));
        // An entry with an empty translation: the class is in the table but has no name to show.
        // The row «nombre vacío en la tabla» expects <Vacio#3> to stay as it is.
        x.alCastellano.insert(QStringLiteral("Vacio"), QString());
        return x;
    }();
    return t;
}

// Joins the first argument of every captured signal with no separator, so a test can compare the
// text without depending on how the reads were split. Tests that care about the split walk the spy
// themselves.
QString unido(const QSignalSpy& espia) {
    QString todo;
    for (const QList<QVariant>& senal : espia)
        todo += senal.at(0).toString();
    return todo;
}

// Los renglones de todas las señales `renglones`, separados por "|".
QString unidos(const QSignalSpy& espia) {
    QStringList todos;
    for (const QList<QVariant>& senal : espia)
        todos += senal.at(0).toStringList();
    // The separator makes line borders visible: «hola» and «y sigo» in two signals or in one both
    // give «hola|y sigo». A single empty line gives an empty text, the same as no lines at all.
    return todos.join(u'|');
}

// Keeps the order in which the errors were emitted, so at(0) is the first one explained. With no
// signals the list is empty, so tests check the count before they index it.
QList<ErrorExplicado> errores(const QSignalSpy& espia) {
    QList<ErrorExplicado> lista;
    for (const QList<QVariant>& senal : espia)
        lista << senal.at(0).value<ErrorExplicado>();
    return lista;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and feeds each test from the slot
// of the same name ending in _data, if there is one. The helpers stay outside the slots section so
// that they are not run as tests.
class MotorPrueba : public QObject {
    Q_OBJECT

private slots:
    // Runs once before everything else; if it fails, Qt Test skips the tests.
    void initTestCase();
    // Runs before each test and also before each row of a table, so no row sees the folder or the
    // log of the one before.
    void init();
    void argumentosDePresentar_data();
    void argumentosDePresentar();
    void argumentosDeEnsayar_data();
    void argumentosDeEnsayar();
    void encaje_data();
    void encaje();
    void paraElChico_data();
    void paraElChico();
    void renglonesParaElChico_data();
    void renglonesParaElChico();
    void lectorEnTandas_data();
    void lectorEnTandas();
    void salidaQueColgabaAlLector();
    void bloqueQueNoTerminaNoEspera();
    void bloqueCortadoEntreLecturas();
    void encabezadoSueltoSaleSolo();
    void lecturasCercanasSeExplicanJuntas();
    void unErrorPorCorrida();
    void caracterCortadoEntreLecturas();
    void lineaCortadaEntreLecturas();
    void motorQueNoArranca_data();
    void motorQueNoArranca();
    void detenerSinJuegoNoAvisa();
    void detenerTerminaElJuego();
    void alDestruirseNoAvisa();
    void sinExplicadorNoExplica();
    void otraVersionSeAvisaUnaVez_data();
    void otraVersionSeAvisaUnaVez();

private:
    // Escribe una carpeta de juego mínima con el guion del motor suplente.
    void prepararConGuion(Motor& motor, const QString& guion);
    // Reads the log that the substitute engine leaves in registro, and returns the arguments of
    // the latest run.
    QStringList ultimosArgumentos() const;

    // Owns the folder on disk: replacing or destroying the pointer deletes the folder with
    // everything in it. carpeta and registro are paths inside it and are valid for as long as it
    // lives.
    std::unique_ptr<QTemporaryDir> raiz;
    QString carpeta;
    QString registro;
};

void MotorPrueba::initTestCase() {
    // QSignalSpy stores signal arguments as QVariant, so the type has to be known to the meta-type
    // system before a spy can keep an ErrorExplicado and errores() can take it out again.
    qRegisterMetaType<ErrorExplicado>();
    QVERIFY2(QFileInfo(kSuplente).isExecutable(), qPrintable(kSuplente));
}

void MotorPrueba::init() {
    // The new folder is created before the assignment destroys the old one, so two tests in a row
    // cannot get the same path.
    raiz = std::make_unique<QTemporaryDir>();
    QVERIFY(raiz->isValid());
    carpeta = raiz->filePath(QStringLiteral("juego"));
    registro = raiz->filePath(QStringLiteral("registro.txt"));
    // A child process inherits the environment as it is when it starts, so this has to be set
    // before a test calls presentar or ensayar.
    qputenv("MI_TOLVO_SUPLENTE_REGISTRO", registro.toLocal8Bit());
}

// Has to be called before the engine is started, because preparar is what writes the game into
// carpeta. A failed QVERIFY in here returns from this helper, not from the test that called it;
// the test still counts as failed.
void MotorPrueba::prepararConGuion(Motor& motor, const QString& guion) {
    Proyecto p;
    p.archivos.insert(QStringLiteral("escenario.tscn"), QStringLiteral("[gd_scene format=3]\n"));
    // Every script in these tests gets «sin ventana» as its first line, so the guion parameter
    // carries just the lines that follow it.
    p.archivos.insert(QStringLiteral("guion_suplente.txt"), QStringLiteral("sin ventana\n") + guion);
    QVERIFY(motor.preparar(p, carpeta));
}

QStringList MotorPrueba::ultimosArgumentos() const {
    QFile archivo(registro);
    // With no log the list is empty, and the comparison in the test fails showing what was
    // expected.
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    // The log holds one JSON array per line, and the last line belongs to the latest run. Without
    // trimmed(), the final newline would leave an empty element at the end and last() would return
    // that. split gives at least one element, so last() is valid even for an empty log.
    const QList<QByteArray> lineas = archivo.readAll().trimmed().split('\n');
    QStringList lista;
    for (const QJsonValue& v : QJsonDocument::fromJson(lineas.last()).array())
        lista << v.toString();
    return lista;
}

// The second column is what must come after the engine's own arguments: nothing when the game has
// none, and otherwise «--» followed by the game's list.
void MotorPrueba::argumentosDePresentar_data() {
    QTest::addColumn<QStringList>("delJuego");
    QTest::addColumn<QStringList>("cola");
    QTest::newRow("sin argumentos del juego") << QStringList() << QStringList();
    QTest::newRow("con uno") << QStringList{"--quimbal=4242"} << QStringList{"--", "--quimbal=4242"};
    // The blank in «b c» shows that arguments travel as a list: it must arrive as one argument,
    // not as «b» and «c».
    QTest::newRow("con dos") << QStringList{"a", "b c"} << QStringList{"--", "a", "b c"};
}

void MotorPrueba::argumentosDePresentar() {
    QFETCH(QStringList, delJuego);
    QFETCH(QStringList, cola);
    Motor motor(kSuplente, nullptr, nullptr);
    // The list is read when the command line is built, so it is set before presentar.
    motor.argumentos = delJuego;
    prepararConGuion(motor, QStringLiteral("salir 0\n"));
    QSignalSpy termino(&motor, &Motor::termino);
    motor.presentar(960, 540);
    QVERIFY(termino.wait(10000));
    // The comparison covers order as well as content: the engine's options come first, with 960
    // and 540 joined as «960x540», and the game's tail comes last.
    QCOMPARE(ultimosArgumentos(), QStringList({"--print-fps", "--path", carpeta, "--resolution", "960x540"}) + cola);
}

void MotorPrueba::argumentosDeEnsayar_data() {
    // Columns and rows go to the table of the test being prepared, so calling the other _data
    // function gives this test the same rows.
    argumentosDePresentar_data();
}

void MotorPrueba::argumentosDeEnsayar() {
    QFETCH(QStringList, delJuego);
    QFETCH(QStringList, cola);
    QWidget anfitrion;
    // This size is what must come back as «--resolution 320x200» in the expected list.
    anfitrion.resize(320, 200);
    Motor motor(kSuplente, nullptr, nullptr);
    motor.argumentos = delJuego;
    prepararConGuion(motor, QStringLiteral("salir 0\n"));
    QSignalSpy termino(&motor, &Motor::termino);
    motor.ensayar(&anfitrion);
    QVERIFY(termino.wait(10000));
    // Compared with presentar, the embedded run adds the host's window number and a start
    // position. The widget is still alive here, so winId() gives the number that was in force
    // during the run.
    const QStringList esperados = {"--print-fps", "--path",     carpeta,         "--wid", QString::number(anfitrion.winId()),
                                   "--position",  "-30000,-30000", "--resolution", "320x200"};
    QCOMPARE(ultimosArgumentos(), esperados + cola);
}

void MotorPrueba::encaje_data() {
    QTest::addColumn<QSize>("juego");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("lugar");
    // 960×540 reduces to 16×9. In 1000×1000 the whole factor is the smaller of 1000/16 = 62 and
    // 1000/9 = 111, so the size is 992×558, and the leftovers 8 and 442 are halved into the
    // offsets 4 and 221.
    QTest::newRow("16x9 por 62") << QSize(960, 540) << QSize(1000, 1000) << QRect(4, 221, 992, 558);
    // 1152×648 is also 16×9; the factor 120 fits both sides exactly, so no margin is left.
    QTest::newRow("llena el área") << QSize(1152, 648) << QSize(1920, 1080) << QRect(0, 0, 1920, 1080);
    // 1000 and 999 share no divisor, so the whole factor can only be 1 here. The leftover height
    // is 201, and its half is cut down to 100.
    QTest::newRow("k = 1 queda como está") << QSize(1000, 999) << QSize(1500, 1200) << QRect(250, 100, 1000, 999);
    // A game with no size has no proportion to keep, so it takes the whole area. This also covers
    // a division by zero.
    QTest::newRow("sin tamaño del juego") << QSize(0, 0) << QSize(800, 600) << QRect(0, 0, 800, 600);
    // An area with no width comes back unchanged instead of producing a scaled size.
    QTest::newRow("área sin tamaño") << QSize(960, 540) << QSize(0, 600) << QRect(0, 0, 0, 600);
    // Más grande que el área: se achica en proporción y se centra, en vez de quedar recortado.
    QTest::newRow("k = 0 a lo ancho") << QSize(1153, 648) << QSize(800, 600) << QRect(0, 75, 800, 450);
    // The width would fit, but 1153 is more than 600, so the height rules: 649 × 600 / 1153 =
    // 337.7, rounded to 338, and (800 − 338) / 2 = 231.
    QTest::newRow("k = 0 a lo alto") << QSize(649, 1153) << QSize(800, 600) << QRect(231, 0, 338, 600);
}

void MotorPrueba::encaje() {
    QFETCH(QSize, juego);
    QFETCH(QSize, area);
    QFETCH(QRect, lugar);
    // Called on the class with plain numbers: the calculation needs neither a running engine nor a
    // window.
    QCOMPARE(Motor::encaje(juego.width(), juego.height(), area.width(), area.height()), lugar);
}

void MotorPrueba::paraElChico_data() {
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("visto");
    QTest::newRow("verdadero") << "x = true" << "x = verdadero";
    QTest::newRow("falso") << "false" << "falso";
    // The apostrophe must not be taken as the start of a quoted text that would protect the word
    // after it.
    QTest::newRow("palabra entera en un texto") << "it's true" << "it's verdadero";
    // Words are translated whole: «true» inside «trueno» and «false» inside «falsete» are left
    // alone.
    QTest::newRow("no es la palabra") << "trueno falsete" << "trueno falsete";
    // Three different spellings of a missing object end up as the same word.
    QTest::newRow("nulos") << "<null> <Object#null> <Freed Object>" << "nulo nulo nulo";
    QTest::newRow("objeto con nombre") << "soy <Node2D#12345>" << "soy <Nodo2D#12345>";
    // A class that the table doesn't have keeps its name, and a negative number is still accepted
    // as part of the object's form.
    QTest::newRow("objeto sin nombre") << "<MiClase#-7>" << "<MiClase#-7>";
    QTest::newRow("nombre vacío en la tabla") << "<Vacio#3> y <Node2D#4>." << "<Vacio#3> y <Nodo2D#4>.";
    // Blanks at the end go away, including the carriage return of a line ended in the Windows way.
    // Blanks at the start stay, as the row with two blanks shows.
    QTest::newRow("blancos al final") << "hola  \r" << "hola";
    QTest::newRow("error en minúsculas") << "un error chico" << "un error chico";
    QTest::newRow("vacía") << "" << "";
    QTest::newRow("solo blancos") << " \t " << "";
    // An empty result means that the line is hidden. renglonesParaElChico, which works on whole
    // chunks, leaves such lines out of its list.
    QTest::newRow("cartel del motor") << "Godot Engine v4.6.3.stable - https://godotengine.org" << "";
    QTest::newRow("OpenGL") << "OpenGL API 3.3" << "";
    QTest::newRow("Vulkan") << "Vulkan 1.3" << "";
    QTest::newRow("D3D12") << "D3D12 12_0" << "";
    // Lo que escribe el juego sale como está, aunque se parezca a lo del motor.
    QTest::newRow("ERROR del juego") << "ERROR: me caí" << "ERROR: me caí";
    QTest::newRow("WARNING del juego") << "WARNING: cuidado" << "WARNING: cuidado";
    QTest::newRow("at: del juego") << "at: la escuela" << "at: la escuela";
    QTest::newRow("dos blancos del juego") << "  dos blancos" << "  dos blancos";
    QTest::newRow("tabulador del juego") << "\thola" << "\thola";
    QTest::newRow("ERROR en el medio") << "hay un ERROR acá" << "hay un ERROR acá";
    // Las líneas de abajo de un error del motor no son del juego aunque lleguen solas.
    QTest::newRow("at: del motor") << "   at: _ready (res://a.gd:3)" << "";
    QTest::newRow("traza del motor") << "     GDScript backtrace (most recent call first):" << "";
    QTest::newRow("cuadro de la traza") << "         [0] _ready (res://a.gd:3)" << "";
    // Lo de las bibliotecas que carga el motor, y los cuadros por segundo que se le piden.
    QTest::newRow("ALSA") << "ALSA lib pcm.c:2722:(snd_pcm_open_noupdate) [error.pcm] Unknown PCM default" << "";
    QTest::newRow("cuadros por segundo") << "Project FPS: 60 (16.66 mspf)" << "";
    QTest::newRow("sincronía") << "Requested V-Sync mode: Enabled - FPS will likely be capped to the monitor refresh rate."
                               << "";
    QTest::newRow("corchete sin ubicación") << "[1, 2]" << "[1, 2]";
    QTest::newRow("mayúsculas que importan") << "godot engine" << "godot engine";
}

void MotorPrueba::paraElChico() {
    QFETCH(QString, linea);
    QFETCH(QString, visto);
    // No process is started, so an empty path will do.
    const Motor motor(QString(), &traductor(), nullptr);
    QCOMPARE(motor.paraElChico(linea), visto);
    const Motor sinTraductor(QString(), nullptr, nullptr);
    // Without a translator the object keeps its English name, and the null pointer must not be
    // followed.
    QCOMPARE(sinTraductor.paraElChico(QStringLiteral("<Node2D#1>")), QStringLiteral("<Node2D#1>"));
}

void MotorPrueba::renglonesParaElChico_data() {
    QTest::addColumn<QString>("trozo");
    QTest::addColumn<QStringList>("vistos");
    // The header goes away together with its indented lines, and the line after the block stays.
    // Nothing is added for the newline that ends the chunk.
    QTest::newRow("error del guion con su traza")
        << "SCRIPT ERROR: Invalid call. Nonexistent function 'foo' in base 'Nil'.\n"
           "          at: _ready (res://m.gd:10)\n"
           "          GDScript backtrace (most recent call first):\n"
           "              [0] _ready (res://m.gd:10)\n"
           "sigue el juego\n"
        << QStringList{"sigue el juego"};
    // These look like headers, but no indented «at:» with a location follows them. That is what
    // separates them from the engine's own ERROR and WARNING lines in the next rows.
    QTest::newRow("lo que escribe el juego, como está")
        << "ERROR: me caí\nWARNING: cuidado\nat: la escuela\n  dos blancos\n" << QStringList{"ERROR: me caí", "WARNING: cuidado", "at: la escuela", "  dos blancos"};
    // Lo que escribe Godot 4.6.3 al arrancar con ventana en una máquina sin placa de sonido.
    QTest::newRow("arranque sin sonido")
        << "Godot Engine v4.6.3.stable.debian4.6.3+ds-3 - https://godotengine.org\n"
           "WARNING: Could not set V-Sync mode, as changing V-Sync mode is not supported by the graphics driver.\n"
           "     at: set_use_vsync (platform/linuxbsd/x11/gl_manager_x11.cpp:364)\n"
           "Requested V-Sync mode: Enabled - FPS will likely be capped to the monitor refresh rate.\n"
           "OpenGL API 4.6 (Core Profile) Mesa 26.2.6-1 - Compatibility - Using Device: Mesa - llvmpipe\n"
           "ALSA lib confmisc.c:855:(parse_card) [error.core] cannot find card '0'\n"
           "ALSA lib pcm.c:2722:(snd_pcm_open_noupdate) [error.pcm] Unknown PCM default\n"
           "ERROR: Condition \"status < 0\" is true. Returning: ERR_CANT_OPEN\n"
           "   at: init_output_device (drivers/alsa/audio_driver_alsa.cpp:90)\n"
           "WARNING: All audio drivers failed, falling back to the dummy driver.\n"
           "     at: initialize (servers/audio/audio_server.cpp:247)\n"
           "\n"
           "Project FPS: 96 (10.41 mspf)\n"
           "Puntos: 10\n"
        << QStringList{"Puntos: 10"};
    // What a script reports through push_warning and push_error has the shape of an engine block,
    // with its «at:» and sometimes a trace, so it is hidden as well and the list ends up empty.
    QTest::newRow("avisos del guion")
        << "WARNING: aviso mío\n     at: push_warning (core/variant/variant_utility.cpp:1034)\n"
           "     GDScript backtrace (most recent call first):\n         [0] _ready (res://m.gd:7)\n"
           "ERROR: error mío\n   at: push_error (core/variant/variant_utility.cpp:1024)\n"
        << QStringList();
    QTest::newRow("con palabras del motor") << "x = true\n" << QStringList{"x = verdadero"};
}

void MotorPrueba::renglonesParaElChico() {
    QFETCH(QString, trozo);
    QFETCH(QStringList, vistos);
    const Motor motor(QString(), &traductor(), nullptr);
    QCOMPARE(motor.renglonesParaElChico(trozo), vistos);
}

void MotorPrueba::lectorEnTandas_data() {
    QTest::addColumn<QList<QByteArray>>("tandas");
    QTest::addColumn<QString>("salido");   // lo que sale mientras llegan las tandas
    QTest::addColumn<QString>("alFinal");  // lo que sale cuando termina el motor
    // printraw("\n   at: cuenta (3)") después de print("hola"): el renglón vacío queda primero y
    // el «at:» a medias al final, y el lector se quedaba dando vueltas para siempre.
    const QByteArray cuenta("\n   at: cuenta (3)");
    // The empty line is complete and goes out at once. The «at:» has no newline yet, so it stays
    // inside the reader until terminar() hands it over.
    QTest::newRow("un «at:» a medias tras un renglón vacío")
        << QList<QByteArray>{"hola\n", cuenta} << "hola\n\n" << "   at: cuenta (3)";
    // The same bytes in one read must give the same result: where the reads are cut doesn't change
    // the text.
    QTest::newRow("lo mismo en una tanda") << QList<QByteArray>{"hola\n" + cuenta} << "hola\n\n" << "   at: cuenta (3)";
    // The harshest split: each byte of the text arrives as a read of its own. The text ends in a
    // newline, so nothing is left for terminar().
    QList<QByteArray> deAUno;
    for (const char c : QByteArray("hola\n" + cuenta + " y sigo\n"))
        deAUno << QByteArray(1, c);
    QTest::newRow("de a un byte") << deAUno << "hola\n\n   at: cuenta (3) y sigo\n" << "";
    // With no header open, a complete «at:» line is ordinary text and isn't held back.
    QTest::newRow("un «at:» entero tras un renglón vacío")
        << QList<QByteArray>{"\n", "   at: cuenta (3)\n"} << "\n   at: cuenta (3)\n" << "";
    // Half a header can't be judged yet, so it waits like any other unfinished line.
    QTest::newRow("un encabezado a medias tras un renglón vacío")
        << QList<QByteArray>{"\n", "ERROR: a"} << "\n" << "ERROR: a";
    QTest::newRow("dos renglones vacíos y un «at:» a medias")
        << QList<QByteArray>{"\n\n", "   at: x (y)"} << "\n\n" << "   at: x (y)";
    // Un bloque del motor espera su «at:» y sale entero con lo que le sigue.
    QTest::newRow("bloque en tres tandas")
        << QList<QByteArray>{"SCRIPT ERROR: x\n", "   at: f (res://a.gd:3)\n", "hola\n"}
        << "SCRIPT ERROR: x\n   at: f (res://a.gd:3)\nhola\n" << "";
    // After the «at:» more trace lines could still come, so the block stays inside. In the row
    // before, «hola» closes the block and releases it.
    QTest::newRow("bloque que queda abierto")
        << QList<QByteArray>{"antes\nSCRIPT ERROR: x\n", "   at: f (res://a.gd:3)\n"} << "antes\n"
        << "SCRIPT ERROR: x\n   at: f (res://a.gd:3)\n";
    // C2 alone yields nothing; with A1 it becomes «¡». At the end, E2 82 are two bytes of a
    // three-byte character that won't be completed, and together they turn into a single
    // replacement character.
    QTest::newRow("carácter cortado") << QList<QByteArray>{"\xC2", "\xA1hola\n", "a medias \xE2\x82"} << "¡hola\n"
                                      << "a medias \uFFFD";
}

// Lo que sale del lector mientras llegan las tandas son renglones enteros; al final sale lo
// demás, y entre las dos cosas está todo lo que llegó, en orden.
void MotorPrueba::lectorEnTandas() {
    QFETCH(QList<QByteArray>, tandas);
    QFETCH(QString, salido);
    QFETCH(QString, alFinal);
    LectorDeSalida lector;
    QString visto;
    for (const QByteArray& tanda : tandas) {
        const QString listo = lector.leer(tanda);
        // Whoever receives the text may split it into lines straight away, because a returned
        // piece is either empty or ends at a line border.
        QVERIFY2(listo.isEmpty() || listo.endsWith(u'\n'), qPrintable(listo));
        visto += listo;
    }
    QCOMPARE(visto, salido);
    // terminar() comes after the last read and empties what was held back. Together with the
    // comparison above, this shows that no text is lost or repeated.
    QCOMPARE(lector.terminar(), alFinal);
}

// Un juego que escribe eso no deja colgado al programa: lo que escribe después sigue llegando.
void MotorPrueba::salidaQueColgabaAlLector() {
    Motor motor(kSuplente, nullptr, &explicador());
    // The doubled backslash puts the two characters \n into the script, where a real newline would
    // end the script line. «linea \n» then completes the «at:» that was left halfway.
    prepararConGuion(motor, QStringLiteral("linea hola\n"
                                           "pausa 150\n"
                                           "trozo \\n   at: cuenta (3)\n"
                                           "pausa 150\n"
                                           "linea \n"
                                           "linea y sigo\n"
                                           "esperar\n"));
    QSignalSpy renglones(&motor, &Motor::renglones);
    motor.presentar(640, 360);
    // The macro keeps the event loop turning while it checks, which Motor needs in order to read
    // from the process. A reader that looped forever would block here and not reach the timeout.
    QTRY_VERIFY_WITH_TIMEOUT(unidos(renglones).contains(QStringLiteral("y sigo")), 10000);
    QVERIFY2(unidos(renglones).startsWith(QStringLiteral("hola|")), qPrintable(unidos(renglones)));
    motor.detener();
}

// Un encabezado seguido de renglones con forma de «at:» que no paran (los escribe el juego) no
// queda esperando: sale al rato, sin esperar a que el juego escriba otra cosa.
void MotorPrueba::bloqueQueNoTerminaNoEspera() {
    QString guion = QStringLiteral("linea ERROR: me caí\n");
    // Thirty lines with 30 ms between them last about 900 ms, several times the 250 ms of a pass,
    // so the block keeps growing while passes go by.
    for (int i = 0; i < 30; ++i)
        guion += QStringLiteral("linea    at: paso (%1)\npausa 30\n").arg(i);
    guion += QStringLiteral("linea fin\nesperar\n");
    Motor motor(kSuplente, nullptr, &explicador());
    prepararConGuion(motor, guion);
    QSignalSpy salida(&motor, &Motor::salida);
    motor.presentar(640, 360);
    QTRY_VERIFY_WITH_TIMEOUT(unido(salida).contains(QStringLiteral("fin\n")), 10000);
    // If the header had been held until the block closed, it would come out in the same signal as
    // «fin». Finding them in separate signals proves that it left earlier.
    for (const QList<QVariant>& senal : salida) {
        const QString trozo = senal.at(0).toString();
        if (trozo.contains(QStringLiteral("ERROR: me caí")))
            QVERIFY2(!trozo.contains(QStringLiteral("fin")), qPrintable(trozo));
    }
    motor.detener();
}

// El encabezado de un error y su «at:» en lecturas separadas, justo antes y justo después de la
// pasada que explica lo leído (250 ms después de «antes»): se explica una vez, con el archivo
// y la línea, y el chico no ve ninguno de los dos.
void MotorPrueba::bloqueCortadoEntreLecturas() {
    Motor motor(kSuplente, nullptr, &explicador());
    // Counting from «antes», the header arrives at about 220 ms and its «at:» at about 280 ms, so
    // the pass at 250 ms finds a header that is still incomplete.
    prepararConGuion(motor, QStringLiteral("linea antes\n"
                                           "pausa 220\n"
                                           "error SCRIPT ERROR: Invalid call.\n"
                                           "pausa 60\n"
                                           "error    at: f (res://a.gd:7)\n"
                                           "pausa 400\n"
                                           "linea después\n"
                                           "esperar\n"));
    QSignalSpy renglones(&motor, &Motor::renglones);
    QSignalSpy error(&motor, &Motor::error);
    motor.presentar(640, 360);
    QTRY_VERIFY_WITH_TIMEOUT(unidos(renglones).contains(QStringLiteral("después")), 10000);
    // Longer than a pass, so a second explanation of the same error would show up before the
    // count.
    QTest::qWait(400);
    QCOMPARE(error.count(), 1);
    QCOMPARE(errores(error).at(0).archivo, QStringLiteral("a.gd"));
    QCOMPARE(errores(error).at(0).linea, 7);
    QCOMPARE(unidos(renglones), QStringLiteral("antes|después"));
    motor.detener();
}

// Lo que el juego escribe con forma de encabezado sale solo cuando no le sigue nada, y no se
// explica como un error del motor.
void MotorPrueba::encabezadoSueltoSaleSolo() {
    Motor motor(kSuplente, nullptr, &explicador());
    // The process stays alive after writing, so the line has to be released by the passing of time
    // and not by the end of the run.
    prepararConGuion(motor, QStringLiteral("linea ERROR: me caí\nesperar\n"));
    QSignalSpy renglones(&motor, &Motor::renglones);
    QSignalSpy error(&motor, &Motor::error);
    motor.presentar(640, 360);
    QTRY_VERIFY_WITH_TIMEOUT(unidos(renglones).contains(QStringLiteral("ERROR: me caí")), 10000);
    QTest::qWait(400);
    QCOMPARE(error.count(), 0);
    motor.detener();
}

// Dos lecturas a 100 ms se explican en la misma pasada, 250 ms después de la primera.
void MotorPrueba::lecturasCercanasSeExplicanJuntas() {
    Motor motor(kSuplente, nullptr, &explicador());
    prepararConGuion(motor, QStringLiteral("trozo SCRIPT ERROR: Uno\\n   at: f (res://a.gd:3)\\n\n"
                                           "pausa 100\n"
                                           "trozo SCRIPT ERROR: Dos\\n   at: g (res://b.gd:4)\\n\n"
                                           "esperar\n"));
    QSignalSpy salida(&motor, &Motor::salida);
    QSignalSpy error(&motor, &Motor::error);
    motor.presentar(640, 360);
    // wait() asks its loop to stop when the signal arrives, but the loop returns after the handler
    // that emitted it has finished. Both errors of one pass are therefore already in the spy on
    // the next line.
    QVERIFY(error.wait(10000));
    QCOMPARE(error.count(), 2);  // las dos en la misma señal del temporizador
    const QList<ErrorExplicado> lista = errores(error);
    QCOMPARE(lista.at(0).archivo, QStringLiteral("a.gd"));
    QCOMPARE(lista.at(0).linea, 3);
    QCOMPARE(lista.at(1).archivo, QStringLiteral("b.gd"));
    // Compares just the end of the text, so anything that came out before the first error doesn't
    // matter.
    QVERIFY(unido(salida).endsWith(QStringLiteral("SCRIPT ERROR: Uno\n   at: f (res://a.gd:3)\n"
                                                  "SCRIPT ERROR: Dos\n   at: g (res://b.gd:4)\n")));
    QTest::qWait(400);
    QCOMPARE(error.count(), 2);
    motor.detener();
}

// El mismo error dos veces en una corrida sale una vez; otro mensaje en la misma línea también
// sale; en la corrida siguiente salen otra vez.
void MotorPrueba::unErrorPorCorrida() {
    Motor motor(kSuplente, nullptr, &explicador());
    // The 400 ms pauses put each error in a pass of its own, so the repeated one has to be
    // recognized across passes. The same place with another message counts as a different error:
    // Uno, Uno, Otro gives two.
    prepararConGuion(motor, QStringLiteral("trozo SCRIPT ERROR: Uno\\n   at: f (res://a.gd:3)\\n\n"
                                           "pausa 400\n"
                                           "trozo SCRIPT ERROR: Uno\\n   at: f (res://a.gd:3)\\n\n"
                                           "pausa 400\n"
                                           "trozo SCRIPT ERROR: Otro\\n   at: f (res://a.gd:3)\\n\n"
                                           "salir 0\n"));
    QSignalSpy error(&motor, &Motor::error);
    QSignalSpy termino(&motor, &Motor::termino);
    motor.presentar(640, 360);
    QVERIFY(termino.wait(10000));
    // The last error may be explained after termino, so the count is awaited and not read at once.
    QTRY_COMPARE_WITH_TIMEOUT(error.count(), 2, 3000);
    QTest::qWait(400);
    QCOMPARE(error.count(), 2);
    QCOMPARE(errores(error).at(0).original, QStringLiteral("Uno"));
    QCOMPARE(errores(error).at(1).original, QStringLiteral("Otro"));
    // The same Motor is used again: what it remembers as already explained must start empty, so
    // the count goes from 2 to 4.
    motor.presentar(640, 360);
    QVERIFY(termino.wait(10000));
    QTRY_COMPARE_WITH_TIMEOUT(error.count(), 4, 3000);
}

// "¡" son dos bytes: cortados entre dos lecturas no se vuelven caracteres de reemplazo.
void MotorPrueba::caracterCortadoEntreLecturas() {
    Motor motor(kSuplente, nullptr, &explicador());
    prepararConGuion(motor, QStringLiteral("trozo \\xC2\n"
                                           "pausa 150\n"
                                           "trozo \\xA1Ganaste!\\n\n"
                                           "pausa 150\n"
                                           "trozo a medias \\xE2\\x82\n"
                                           "salir 0\n"));
    QSignalSpy salida(&motor, &Motor::salida);
    QSignalSpy termino(&motor, &Motor::termino);
    motor.presentar(640, 360);
    QVERIFY(termino.wait(10000));
    const QString todo = unido(salida);
    QVERIFY2(todo.endsWith(QStringLiteral("¡Ganaste!\na medias \uFFFD")), qPrintable(todo));
    // The one replacement character belongs to the E2 82 left unfinished at the end; «¡», cut
    // between two reads, adds none.
    QCOMPARE(todo.count(QChar::ReplacementCharacter), 1);
    // La corrida siguiente empieza con el decodificador limpio.
    motor.presentar(640, 360);
    QVERIFY(termino.wait(10000));
    // The spy isn't cleared between runs, so 2 means one per run.
    QCOMPARE(unido(salida).count(QChar::ReplacementCharacter), 2);
}

// Una línea que llega en dos lecturas, con más de 250 ms en el medio, sale y se explica entera.
void MotorPrueba::lineaCortadaEntreLecturas() {
    Motor motor(kSuplente, nullptr, &explicador());
    // At the pass, 250 ms after the first piece, there is just «SCRIPT ERROR: Invalid ca».
    // Explaining it then would give a cut message with no file or line.
    prepararConGuion(motor, QStringLiteral("trozo SCRIPT ERROR: Invalid ca\n"
                                           "pausa 400\n"
                                           "trozo ll.\\n   at: f (res://a.gd:7)\\nsin fin\n"
                                           "salir 0\n"));
    QSignalSpy salida(&motor, &Motor::salida);
    QSignalSpy error(&motor, &Motor::error);
    QSignalSpy termino(&motor, &Motor::termino);
    motor.presentar(640, 360);
    QVERIFY(termino.wait(10000));
    QTRY_COMPARE_WITH_TIMEOUT(error.count(), 1, 3000);
    const ErrorExplicado e = errores(error).at(0);
    QCOMPARE(e.original, QStringLiteral("Invalid call."));
    QCOMPARE(e.archivo, QStringLiteral("a.gd"));
    QCOMPARE(e.linea, 7);
    for (const QList<QVariant>& senal : salida) {
        const QString trozo = senal.at(0).toString();
        // A piece without a newline is accepted in one case, the text left over when the process
        // ends.
        QVERIFY2(trozo.endsWith(u'\n') || trozo == QLatin1String("sin fin"), qPrintable(trozo));
    }
    QVERIFY(unido(salida).endsWith(QStringLiteral("SCRIPT ERROR: Invalid call.\n   at: f (res://a.gd:7)\nsin fin")));
    QTest::qWait(400);
    QCOMPARE(error.count(), 1);
}

void MotorPrueba::motorQueNoArranca_data() {
    QTest::addColumn<bool>("existe");
    QTest::newRow("no existe") << false;
    QTest::newRow("no se puede ejecutar") << true;
}

// Un motor que no arranca avisa una línea para el chico y termina: nadie queda esperando.
void MotorPrueba::motorQueNoArranca() {
    QFETCH(bool, existe);
    const QString ruta = raiz->filePath(QStringLiteral("motor/godot"));
    if (existe) {
        // QFile creates the file but not the folders above it.
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        // The object closes the file at the end of this block, before the engine is started. A
        // file created this way has no permission to be executed, which is the case wanted here.
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write("no es un programa");
    }
    Motor motor(ruta, nullptr, &explicador());
    prepararConGuion(motor, QString());
    QSignalSpy salida(&motor, &Motor::salida);
    QSignalSpy termino(&motor, &Motor::termino);
    QSignalSpy empezo(&motor, &Motor::empezo);
    motor.presentar(640, 360);
    QCOMPARE(termino.count(), 0);  // nunca antes de que vuelva quien llamó
    QVERIFY(termino.wait(5000));
    QCOMPARE(salida.count(), 1);
    const QString linea = salida.at(0).at(0).toString();
    // The message must name the path, written with the separators of the system.
    QVERIFY2(linea.contains(QDir::toNativeSeparators(ruta)), qPrintable(linea));
    QVERIFY(linea.endsWith(u'\n'));
    // The notice has to get through the filter unchanged, or the reader of the filtered output
    // would see nothing when the engine is missing.
    QCOMPARE(motor.paraElChico(linea.trimmed()), linea.trimmed());
    QCOMPARE(empezo.count(), 0);
    // Leaves time for a second termino, in case one failed start were reported twice.
    QTest::qWait(300);
    QCOMPARE(termino.count(), 1);
    QCOMPARE(motor.proceso.state(), QProcess::NotRunning);
}

void MotorPrueba::detenerSinJuegoNoAvisa() {
    Motor motor(kSuplente, nullptr, &explicador());
    QSignalSpy termino(&motor, &Motor::termino);
    QSignalSpy salida(&motor, &Motor::salida);
    // There is no process to stop, so this must have no effect. The short wait that follows also
    // catches signals left in the event queue.
    motor.detener();
    QTest::qWait(50);
    QCOMPARE(termino.count(), 0);
    QCOMPARE(salida.count(), 0);
}

void MotorPrueba::detenerTerminaElJuego() {
    Motor motor(kSuplente, nullptr, &explicador());
    prepararConGuion(motor, QStringLiteral("linea corriendo\nesperar\n"));
    QSignalSpy empezo(&motor, &Motor::empezo);
    QSignalSpy salida(&motor, &Motor::salida);
    QSignalSpy termino(&motor, &Motor::termino);
    motor.presentar(640, 360);
    QVERIFY(empezo.wait(10000));
    // Waits for real output, so that detener acts on a game that is already at work and not on one
    // still starting.
    QTRY_VERIFY_WITH_TIMEOUT(unido(salida).contains(QLatin1String("corriendo\n")), 10000);
    motor.detener();
    // termino may come inside detener or shortly after. Checking the count accepts both, while
    // termino.wait() would miss a signal that had already been emitted.
    QTRY_COMPARE_WITH_TIMEOUT(termino.count(), 1, 5000);
    QCOMPARE(motor.proceso.state(), QProcess::NotRunning);
}

void MotorPrueba::alDestruirseNoAvisa() {
    // On the heap, so that the test decides the moment of destruction while the game is still
    // running.
    auto* motor = new Motor(kSuplente, nullptr, &explicador());
    prepararConGuion(*motor, QStringLiteral("linea corriendo\nesperar\n"));
    int avisos = 0;
    // The test object is the context of these connections, so they don't depend on a receiver that
    // dies with the engine. The counter is declared outside and outlives the Motor.
    connect(motor, &Motor::termino, this, [&avisos] { ++avisos; });
    connect(motor, &Motor::salida, this, [&avisos] { ++avisos; });
    QSignalSpy empezo(motor, &Motor::empezo);
    motor->presentar(640, 360);
    QVERIFY(empezo.wait(10000));
    // Forgets what the start produced, so that just the signals sent during or after the delete
    // are counted.
    avisos = 0;
    delete motor;
    QTest::qWait(300);
    QCOMPARE(avisos, 0);
}

void MotorPrueba::sinExplicadorNoExplica() {
    Motor motor(kSuplente, nullptr, nullptr);
    // This is a complete block, which would be explained if there were an explainer. With a null
    // one, the output is still read and the run ends normally.
    prepararConGuion(motor, QStringLiteral("linea SCRIPT ERROR: Uno\nlinea    at: f (res://a.gd:3)\nsalir 0\n"));
    QSignalSpy error(&motor, &Motor::error);
    QSignalSpy termino(&motor, &Motor::termino);
    motor.presentar(640, 360);
    QVERIFY(termino.wait(10000));
    QTest::qWait(400);
    QCOMPARE(error.count(), 0);
}

// The substitute engine takes its version from the environment. An empty second column means that
// no notice is expected.
void MotorPrueba::otraVersionSeAvisaUnaVez_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("aviso");  // vacío: nada que decir
    QTest::newRow("4.6") << "4.6.3.stable.debian4.6.3+ds-3" << "";
    QTest::newRow("4.6 a secas") << "4.6" << "";
    QTest::newRow("otra") << "4.2.2.stable.official" << "es Godot 4.2.2.stable.official";
    // A plain prefix check would accept «4.60.1» as 4.6. The number has to end after the 6, with a
    // dot or with the end of the text.
    QTest::newRow("4.60 no es 4.6") << "4.60.1.stable" << "es Godot 4.60.1.stable";
    QTest::newRow("no dice") << "" << "no dice qué versión de Godot es";
}

// Un motor que no es el 4.6 se le nombra al docente en la primera corrida, y una sola vez.
void MotorPrueba::otraVersionSeAvisaUnaVez() {
    QFETCH(QString, version);
    QFETCH(QString, aviso);
    // Set before the first presentar, because the processes started later inherit it.
    qputenv("MI_TOLVO_SUPLENTE_VERSION", version.toUtf8());
    Motor motor(kSuplente, nullptr, &explicador());
    prepararConGuion(motor, QStringLiteral("salir 0\n"));
    QSignalSpy avisos(&motor, &Motor::aviso);
    QSignalSpy termino(&motor, &Motor::termino);
    motor.presentar(640, 360);
    QVERIFY(termino.wait(10000));
    // The notice may arrive after termino, so each run gets some time before the test goes on.
    QTest::qWait(500);
    // The second run of the same Motor is what shows that the notice isn't repeated.
    motor.presentar(640, 360);
    QVERIFY(termino.wait(10000));
    QTest::qWait(500);
    // Removed before the comparisons below, since a failed one leaves the function at once and the
    // variable would reach later tests.
    qunsetenv("MI_TOLVO_SUPLENTE_VERSION");
    if (aviso.isEmpty()) {
        QCOMPARE(avisos.count(), 0);
        return;
    }
    QCOMPARE(avisos.count(), 1);
    const QString texto = avisos.at(0).at(0).toString();
    // The notice has to carry the version found, the path of the engine and the version expected,
    // so that a teacher can tell which program to replace.
    QVERIFY2(texto.startsWith(QLatin1String("Para el docente: ")) && texto.contains(aviso) &&
                 texto.contains(QDir::toNativeSeparators(kSuplente)) && texto.contains(QLatin1String("Godot 4.6")),
             qPrintable(texto));
}

// The class uses Q_OBJECT inside a .cpp file, so the .moc included after this line has to stay: it
// brings in the code that moc generates for the class, and without it the program doesn't link.
MI_TOLVO_PRUEBA(MotorPrueba)
#include "motor_prueba.moc"
