// El motor suplente tiene que portarse como el motor en lo que las pruebas usan de él.

#include "comun/prueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

// The program to run is fixed at build time through a macro that expands to a string literal.
const QString kSuplente = QStringLiteral(MI_TOLVO_SUPLENTE);

// What one run leaves behind. A crash is reported as -1, which none of the tests expects as an
// exit code.
struct Corrida {
    int codigo = -1;
    QString salida;
};

Corrida correr(const QStringList& argumentos) {
    QProcess proceso;
    // With both streams merged, the tests can look for a message without caring which one carried
    // it, and the text keeps its order of arrival.
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(kSuplente, argumentos);
    if (!proceso.waitForFinished(20000))
        proceso.kill();
    return {proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1,
            QString::fromUtf8(proceso.readAll())};
}

// Names the main scene and one autoload, both written by init(); deleting either one is a row of
// revisaLaCarpeta. The asterisk before the autoload path is project syntax and does not show up in
// the error text.
const QByteArray kProyecto =
    "config_version=5\n\n[application]\nconfig/name=\"J\"\nrun/main_scene=\"res://escenario.tscn\"\n\n"
    "[autoload]\nMarcador=\"*res://marcador.gd\"\n";

// Points to jugador.gd through an external resource, so the script is missed only by following the
// scene, not by reading the project file.
const QByteArray kEscena =
    "[gd_scene load_steps=2 format=3]\n\n"
    "[ext_resource type=\"Script\" uid=\"uid://x\" path=\"res://jugador.gd\" id=\"1_a\"]\n\n"
    "[node name=\"E\" type=\"Node2D\"]\nscript = ExtResource(\"1_a\")\n";

}  // namespace

class MotorSuplentePrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void revisaLaCarpeta_data();
    void revisaLaCarpeta();
    void tocaElGuionYAnota();
    void saludaAlPuente();
    void importar();
    void exportar_data();
    void exportar();
    void opcionDesconocida();
    void importarYExportarDelGuion();

private:
    // Held by pointer so that init() can swap in a new folder; the old one is deleted with its
    // object.
    std::unique_ptr<QTemporaryDir> raiz;
    QString juego;
};

// Qt Test calls this before every test function and every data row, so a file deleted by one row
// is back for the next.
void MotorSuplentePrueba::init() {
    raiz = std::make_unique<QTemporaryDir>();
    juego = raiz->filePath(QStringLiteral("juego"));
    // The child process inherits this variable. The log lies next to the game folder, not inside
    // it, and tocaElGuionYAnota reads it back.
    qputenv("MI_TOLVO_SUPLENTE_REGISTRO", raiz->filePath(QStringLiteral("registro.txt")).toLocal8Bit());
    QVERIFY(pruebas::escribirArchivo(juego + QStringLiteral("/project.godot"), kProyecto));
    QVERIFY(pruebas::escribirArchivo(juego + QStringLiteral("/escenario.tscn"), kEscena));
    QVERIFY(pruebas::escribirArchivo(juego + QStringLiteral("/jugador.gd"), "extends Node2D\n"));
    QVERIFY(pruebas::escribirArchivo(juego + QStringLiteral("/marcador.gd"), "extends Node\n"));
    // The default script ends at once with code 0; tests that need other behaviour overwrite it.
    QVERIFY(pruebas::escribirArchivo(juego + QStringLiteral("/guion_suplente.txt"), "sin ventana\nsalir 0\n"));
}

void MotorSuplentePrueba::revisaLaCarpeta_data() {
    QTest::addColumn<QString>("borrado");
    QTest::addColumn<int>("codigo");
    // One element per expected error, since the number of elements is compared with the number of
    // errors printed.
    QTest::addColumn<QStringList>("lineas");
    QTest::newRow("todo está") << "" << 0 << QStringList();
    QTest::newRow("sin project.godot") << "project.godot" << 1
                                       << QStringList{"ERROR: Couldn't load project data at path"};
    // Without the main scene the run fails with 1, while the missing scripts below are only
    // reported and the run still ends with 0.
    QTest::newRow("sin escena principal") << "escenario.tscn" << 1
                                          << QStringList{"ERROR: Failed loading resource: res://escenario.tscn."};
    // This element spans two lines on purpose: it also fixes the "at:" line that follows the
    // message, and still counts as one error.
    QTest::newRow("sin el script de la escena")
        << "jugador.gd" << 0
        << QStringList{"ERROR: Failed to load script \"res://jugador.gd\" with error \"File not found\".\n"
                       "   at: load (res://jugador.gd:1)\n"};
    QTest::newRow("sin el autoload") << "marcador.gd" << 0
                                     << QStringList{"ERROR: Failed to load script \"res://marcador.gd\""};
}

void MotorSuplentePrueba::revisaLaCarpeta() {
    QFETCH(QString, borrado);
    QFETCH(int, codigo);
    QFETCH(QStringList, lineas);
    if (!borrado.isEmpty())
        QVERIFY(QFile::remove(QDir(juego).filePath(borrado)));
    const Corrida c = correr({QStringLiteral("--path"), juego, QStringLiteral("--headless")});
    QCOMPARE(c.codigo, codigo);
    QVERIFY(c.salida.startsWith(QLatin1String("Godot Engine v4.6.3.")));
    // Rules out extra errors. The count is case-sensitive, so the lowercase "with error" inside a
    // message adds nothing.
    QCOMPARE(c.salida.count(QLatin1String("ERROR")), lineas.size());
    for (const QString& linea : lineas)
        QVERIFY2(c.salida.contains(linea), qPrintable(c.salida));
}

void MotorSuplentePrueba::tocaElGuionYAnota() {
    QVERIFY(pruebas::escribirArchivo(juego + QStringLiteral("/guion_suplente.txt"),
                     "sin ventana\n# comentario\nlinea x = true\ntrozo a\\xC2\npausa 50\ntrozo \\xA1b\\n\n"
                     "error SCRIPT ERROR: algo\nsalir 7\nlinea nunca\n"));
    const QStringList argumentos = {"--path", juego, "--resolution", "640x360", "--", "--quimbal=1234", "otro"};
    const Corrida c = correr(argumentos);
    QCOMPARE(c.codigo, 7);
    // Only the tail is compared, because the engine's banner comes first.
    QVERIFY2(c.salida.endsWith(QStringLiteral("x = true\na¡b\nSCRIPT ERROR: algo\n")), qPrintable(c.salida));
    QFile registro(raiz->filePath(QStringLiteral("registro.txt")));
    QVERIFY(registro.open(QIODevice::ReadOnly));
    // The log must hold the full argument list as a JSON array, "--" and what follows it included.
    QCOMPARE(QJsonDocument::fromJson(registro.readAll()).array().toVariantList(), QVariant(argumentos).toList());
}

// Una carpeta de juego armada por el programa no trae guion: lo da la variable.
void MotorSuplentePrueba::saludaAlPuente() {
    QUdpSocket puente;
    // Port 0 lets the system pick a free one, which is then passed on in the --quimbal argument.
    QVERIFY(puente.bind(QHostAddress::LocalHost, 0));
    QVERIFY(QFile::remove(juego + QStringLiteral("/guion_suplente.txt")));
    const QString guion = raiz->filePath(QStringLiteral("guion.txt"));
    QVERIFY(pruebas::escribirArchivo(guion, "sin ventana\npuente mover:adelante,50\ninundar 3 x\\n\npausa 1300\nsalir 0\n"));
    qputenv("MI_TOLVO_SUPLENTE_GUION", guion.toLocal8Bit());
    const Corrida c = correr({"--path", juego, "--", QStringLiteral("--quimbal=%1").arg(puente.localPort())});
    // Cleared before the first check, because a failed check returns at once and would leave the
    // variable set for later tests.
    qunsetenv("MI_TOLVO_SUPLENTE_GUION");
    QCOMPARE(c.codigo, 0);
    QByteArrayList llegado;
    QSet<quint16> puertos;
    // The process has already ended, so whatever it sent is waiting in the socket and the loop can
    // drain it without waiting.
    while (puente.hasPendingDatagrams()) {
        const QNetworkDatagram d = puente.receiveDatagram();
        llegado << d.data();
        puertos << quint16(d.senderPort());
    }
    // The greetings are not in the script: one comes at the start and another during the 1300 ms
    // pause. "mover" arrives without a line break because the script gives none, and "inundar 3"
    // becomes three separate datagrams.
    QCOMPARE(llegado, (QByteArrayList{"hola:juego\n", "mover:adelante,50", "x\n", "x\n", "x\n", "hola:juego\n"}));
    // All datagrams must leave from one port, so a receiver can treat them as a single sender.
    QCOMPARE(puertos.size(), 1);
}

void MotorSuplentePrueba::importar() {
    const QDir dir(juego);
    QVERIFY(pruebas::escribirArchivo(dir.filePath(QStringLiteral("nave.png")), "PNG"));
    // The uppercase extension and the subfolder check that the search ignores case and goes down
    // the tree.
    QVERIFY(pruebas::escribirArchivo(dir.filePath(QStringLiteral("sonidos/musica.OGG")), "OGG"));
    QVERIFY(pruebas::escribirArchivo(dir.filePath(QStringLiteral("letras/letra.ttf")), "TTF"));
    QVERIFY(pruebas::escribirArchivo(dir.filePath(QStringLiteral("notas.txt")), "texto"));
    // Has an importable extension but lies under .godot, which the import must skip.
    QVERIFY(pruebas::escribirArchivo(dir.filePath(QStringLiteral(".godot/imported/viejo.png")), "PNG"));
    const Corrida c = correr({QStringLiteral("--headless"), QStringLiteral("--path"), juego, QStringLiteral("--import")});
    QCOMPARE(c.codigo, 0);
    for (const char* ruta : {"nave.png", "sonidos/musica.OGG", "letras/letra.ttf"}) {
        const QFileInfo nota(dir.filePath(QString::fromLatin1(ruta) + QStringLiteral(".import")));
        QVERIFY2(nota.isFile(), ruta);
        // Equal times are accepted, since both files may be written within the same clock step.
        QVERIFY(nota.lastModified() >= QFileInfo(dir.filePath(QString::fromLatin1(ruta))).lastModified());
    }
    QVERIFY(!dir.exists(QStringLiteral("notas.txt.import")));
    QVERIFY(!dir.exists(QStringLiteral(".godot/imported/viejo.png.import")));
    QVERIFY(!dir.exists(QStringLiteral("project.godot.import")));
}

void MotorSuplentePrueba::exportar_data() {
    QTest::addColumn<bool>("conConfiguracion");
    QTest::addColumn<bool>("conPlantilla");
    QTest::addColumn<QString>("preset");
    QTest::newRow("todo en orden") << true << true << "Windows";
    QTest::newRow("sin export_presets.cfg") << false << true << "Windows";
    QTest::newRow("sin la plantilla") << true << false << "Windows";
    QTest::newRow("otro preset") << true << true << "Linux";
}

void MotorSuplentePrueba::exportar() {
    QFETCH(bool, conConfiguracion);
    QFETCH(bool, conPlantilla);
    QFETCH(QString, preset);
    const QString plantilla = raiz->filePath(QStringLiteral("motor/plantilla_windows.exe"));
    if (conPlantilla)
        QVERIFY(pruebas::escribirArchivo(plantilla, "MZ plantilla"));
    if (conConfiguracion) {
        // The preset points to the template by absolute path, so removing that file breaks the
        // export even though the configuration is in place.
        const QByteArray cfg = "[preset.0]\n\nname=\"Windows\"\nplatform=\"Windows Desktop\"\nrunnable=true\n\n"
                               "[preset.0.options]\n\ncustom_template/debug=\"\"\ncustom_template/release=\"" +
                               plantilla.toUtf8() + "\"\nbinary_format/embed_pck=true\n";
        QVERIFY(pruebas::escribirArchivo(juego + QStringLiteral("/export_presets.cfg"), cfg));
    }
    const QString destino = raiz->filePath(QStringLiteral("salida/Juego.exe"));
    const Corrida c = correr({"--headless", "--path", juego, "--export-release", preset, destino});
    const bool bien = conConfiguracion && conPlantilla && preset == QLatin1String("Windows");
    QCOMPARE(c.codigo, bien ? 0 : 1);
    // A missing file has size 0, so the same line covers success and failure. The template is only
    // 12 bytes, so a successful export must add far more than a copy of it.
    QCOMPARE(QFileInfo(destino).size() > 1000000, bien);
    QCOMPARE(c.salida.contains(QLatin1String("ERROR: ")), !bien);
    if (bien) {
        QFile exe(destino);
        QVERIFY(exe.open(QIODevice::ReadOnly));
        // The result has to begin with the template's 12 bytes.
        QVERIFY(exe.read(12) == "MZ plantilla");
    }
}

void MotorSuplentePrueba::opcionDesconocida() {
    const Corrida c = correr({QStringLiteral("--path"), juego, QStringLiteral("--cualquiera")});
    QCOMPARE(c.codigo, 1);
    QVERIFY(c.salida.contains(QLatin1String("ERROR: Unknown command line argument: --cualquiera")));
}

// Las pruebas del editor necesitan una importación lenta y una exportación que falla.
void MotorSuplentePrueba::importarYExportarDelGuion() {
    // The "al importar" and "al exportar" prefixes tie a step to one kind of run: the import waits
    // but still ends with 0, and only the export takes the 3.
    QVERIFY(pruebas::escribirArchivo(juego + QStringLiteral("/guion_suplente.txt"), "al importar pausa 400\nal exportar salir 3\n"));
    QElapsedTimer reloj;
    reloj.start();
    QCOMPARE(correr({"--headless", "--path", juego, "--import"}).codigo, 0);
    // Only a lower bound is checked, as the time also includes starting the process.
    QVERIFY(reloj.elapsed() >= 400);
    const QString destino = raiz->filePath(QStringLiteral("Juego.exe"));
    const Corrida c = correr({"--headless", "--path", juego, "--export-release", "Windows", destino});
    // There is no export_presets.cfg here, which would give 1; getting 3 shows that the script
    // decided the result.
    QCOMPARE(c.codigo, 3);
    QVERIFY(c.salida.contains(QLatin1String("ERROR: Project export for preset \"Windows\" failed.")));
    QVERIFY(!QFile::exists(destino));
}

MI_TOLVO_PRUEBA(MotorSuplentePrueba)
#include "motor_suplente_prueba.moc"
