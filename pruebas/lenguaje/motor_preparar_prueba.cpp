/*
 * Prepares a game folder from a Proyecto and compares what is left on disk, byte by byte where it
 * matters. Each test fills a description, calls Motor::preparar on a folder inside a fresh
 * temporary one, and reads back project.godot, the scripts, the other files and the copies. The
 * result is false when an entry could not be honoured, but the remaining entries must be written
 * all the same. Most tests pass no translator, so scripts keep their text; the last ones pass the
 * included one, to see which names it leaves alone.
 */
#include "lenguaje/motor.h"

#include "comun/prueba.h"
#include "comun/tablas.h"
#include "lenguaje/traductor.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using quimbal::Motor;
using quimbal::Proyecto;

namespace {

// Las 18 líneas fijas de project.godot, con nombre, escena y tamaño.
QString plantilla(const QString& nombre, const QString& escena, int ancho, int alto) {
    // Joined with plus signs and not with chained arg calls, because a name may hold marks of its
    // own: in "100%1" the second arg would put the scene inside the name. The values are written
    // as they come, so callers pass them already in their final form.
    return QStringLiteral("config_version=5\n\n[application]\nconfig/name=\"") + nombre +
           QStringLiteral("\"\nrun/main_scene=\"res://") + escena +
           QStringLiteral("\"\nconfig/features=PackedStringArray(\"4.6\", \"GL Compatibility\")\n"
                          "boot_splash/show_image=false\nboot_splash/bg_color=Color(1, 1, 1, 1)\n\n"
                          "[display]\nwindow/size/viewport_width=") +
           QString::number(ancho) + QStringLiteral("\nwindow/size/viewport_height=") + QString::number(alto) +
           QStringLiteral("\nwindow/stretch/mode=\"canvas_items\"\nwindow/stretch/aspect=\"keep\"\n\n"
                          "[rendering]\nrenderer/rendering_method=\"gl_compatibility\"\n"
                          "renderer/rendering_method.mobile=\"gl_compatibility\"\n");
}

}  // namespace

// The tests share only the temporary folder below, which init renews, so none depends on what
// another left behind.
class MotorPrepararPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void proyectoSinAutoloads();
    void valoresEntreComillas_data();
    void valoresEntreComillas();
    void autoloadsAntesDelExtra();
    void guionesYArchivos();
    void archivoGanaALaCopia();
    void copiaSinOrigen();
    void dosVecesIgual();
    void otraVezSoloLoQueCambio();
    void rutasQueSalen_data();
    void rutasQueSalen();
    void copiaSobreSiMisma();
    void nombresDeLosGd_data();
    void nombresDeLosGd();
    void nombresDeLosTlv();

private:
    // The game folder sits one level below the temporary one, which leaves room for sources and
    // for files that must stay untouched outside it. Nobody creates it beforehand, so preparar has
    // to.
    QString carpetaJuego() const { return raiz->filePath(QStringLiteral("juego")); }
    // Owns the folder on disk: replacing or destroying the object erases it with its contents.
    std::unique_ptr<QTemporaryDir> raiz;
};

// Qt Test calls this before each test and before each row of a table, and does not run the test if
// the check fails.
void MotorPrepararPrueba::init() {
    raiz = std::make_unique<QTemporaryDir>();
    QVERIFY(raiz->isValid());
}

void MotorPrepararPrueba::proyectoSinAutoloads() {
    Motor motor(QString(), nullptr, nullptr);
    Proyecto p;
    // The word "fin" alone is not a valid setting, which shows that the extra text is appended as
    // it is, without being interpreted.
    p.extra = QStringLiteral("\n[input]\nfin\n");
    QVERIFY(motor.preparar(p, carpetaJuego()));
    // Nothing but the extra text was given, so these are the default name, scene and size. With no
    // autoloads there must be no [autoload] section either, as the whole file is compared.
    const QString esperado = plantilla(QStringLiteral("Mi juego"), QStringLiteral("escenario.tscn"), 960, 540) +
                             QStringLiteral("\n[input]\nfin\n");
    QCOMPARE(QString::fromUtf8(pruebas::leerArchivo(carpetaJuego() + QStringLiteral("/project.godot"))), esperado);
}

// The values end up between double quotes in project.godot. A quote inside becomes a single one, a
// backslash a slash, and a line break a space, so the value cannot close early or spill onto
// another line.
void MotorPrepararPrueba::valoresEntreComillas_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("escena");
    QTest::addColumn<QString>("nombreEscrito");
    QTest::addColumn<QString>("escenaEscrita");
    QTest::newRow("comillas del nombre") << "El \"gran\" juego" << "a.tscn" << "El 'gran' juego" << "a.tscn";
    QTest::newRow("barra invertida del nombre") << "uno\\dos" << "a.tscn" << "uno/dos" << "a.tscn";
    QTest::newRow("barra invertida de la escena") << "J" << "niveles\\uno.tscn" << "J" << "niveles/uno.tscn";
    QTest::newRow("comilla de la escena") << "J" << "a\".tscn" << "J" << "a'.tscn";
    // Marks like those of QString::arg have to come out untouched, in the name and in the scene.
    QTest::newRow("marcas de porcentaje") << "100%1 %2" << "%3.tscn" << "100%1 %2" << "%3.tscn";
    QTest::newRow("acentos") << "¡Ñandú!" << "escenario.tscn" << "¡Ñandú!" << "escenario.tscn";
    // The \r\n pair gives one space and not two.
    QTest::newRow("saltos de línea del nombre") << "Uno\nDos\r\nTres" << "a.tscn" << "Uno Dos Tres" << "a.tscn";
}

void MotorPrepararPrueba::valoresEntreComillas() {
    QFETCH(QString, nombre);
    QFETCH(QString, escena);
    QFETCH(QString, nombreEscrito);
    QFETCH(QString, escenaEscrita);
    Motor motor(QString(), nullptr, nullptr);
    Proyecto p;
    p.nombre = nombre;
    p.escena = escena;
    // Different from the default 960 by 540, so the test fails if the description's size is
    // ignored.
    p.ancho = 1152;
    p.alto = 648;
    // The scene named here is not among the files, and preparar still returns true: it does not
    // require the main scene to exist.
    QVERIFY(motor.preparar(p, carpetaJuego()));
    QCOMPARE(QString::fromUtf8(pruebas::leerArchivo(carpetaJuego() + QStringLiteral("/project.godot"))),
             plantilla(nombreEscrito, escenaEscrita, 1152, 648));
}

void MotorPrepararPrueba::autoloadsAntesDelExtra() {
    Motor motor(QString(), nullptr, nullptr);
    Proyecto p;
    // Inserted before Marcador but expected after it, so the output goes by name and not by order
    // of insertion. The backslash also has to become a slash.
    p.autoloads.insert(QStringLiteral("Sonidos"), QStringLiteral("auto\\sonidos.gd"));
    p.autoloads.insert(QStringLiteral("Marcador"), QStringLiteral("marcador.gd"));
    p.extra = QStringLiteral("\n[input]\n");
    QVERIFY(motor.preparar(p, carpetaJuego()));
    const QString texto = QString::fromUtf8(pruebas::leerArchivo(carpetaJuego() + QStringLiteral("/project.godot")));
    // The section goes between the fixed lines and the extra text. The asterisk before the path is
    // Godot's mark for an autoload reachable by name from any script.
    QCOMPARE(texto, plantilla(QStringLiteral("Mi juego"), QStringLiteral("escenario.tscn"), 960, 540) +
                        QStringLiteral("\n[autoload]\nMarcador=\"*res://marcador.gd\"\n"
                                       "Sonidos=\"*res://auto/sonidos.gd\"\n\n[input]\n"));
}

void MotorPrepararPrueba::guionesYArchivos() {
    Motor motor(QString(), nullptr, nullptr);  // sin traductor el guion va tal cual
    Proyecto p;
    p.archivos.insert(QStringLiteral("jugador.tlv"), QStringLiteral("imprimir(\"¡Ganaste!\")\n"));
    // The extension is matched in lower case only, so this one is an ordinary file: it keeps its
    // name and does not become a .gd.
    p.archivos.insert(QStringLiteral("VIEJO.TLV"), QStringLiteral("tal cual\n"));
    // The subfolder does not exist yet and has to be created. The \r\n must reach the disk
    // unchanged.
    p.archivos.insert(QStringLiteral("niveles/uno.tscn"), QStringLiteral("[gd_scene format=3]\r\n"));
    QVERIFY(motor.preparar(p, carpetaJuego()));
    const QDir dir(carpetaJuego());
    // The two escapes are the UTF-8 bytes of the opening exclamation mark. The second one ends by
    // itself because G is not a hexadecimal digit.
    QCOMPARE(pruebas::leerArchivo(dir.filePath(QStringLiteral("jugador.gd"))), QByteArray("imprimir(\"\xC2\xA1Ganaste!\")\n"));
    QVERIFY(!dir.exists(QStringLiteral("jugador.tlv")));
    QCOMPARE(pruebas::leerArchivo(dir.filePath(QStringLiteral("VIEJO.TLV"))), QByteArray("tal cual\n"));
    QVERIFY(!dir.exists(QStringLiteral("VIEJO.gd")));
    QCOMPARE(pruebas::leerArchivo(dir.filePath(QStringLiteral("niveles/uno.tscn"))), QByteArray("[gd_scene format=3]\r\n"));
}

void MotorPrepararPrueba::archivoGanaALaCopia() {
    const QString origen = raiz->filePath(QStringLiteral("fuente/a.txt"));
    QVERIFY(pruebas::escribirArchivo(origen, "de la copia"));
    Motor motor(QString(), nullptr, nullptr);
    Proyecto p;
    // The same destination appears as a copy and as a file, and the file's text must be what
    // remains. The other copy, from the same source, shows that only the clash is affected.
    p.copias.insert(QStringLiteral("sub/a.txt"), origen);
    p.archivos.insert(QStringLiteral("sub/a.txt"), QStringLiteral("del archivo"));
    p.copias.insert(QStringLiteral("imagenes/b.png"), origen);
    QVERIFY(motor.preparar(p, carpetaJuego()));
    QCOMPARE(pruebas::leerArchivo(carpetaJuego() + QStringLiteral("/sub/a.txt")), QByteArray("del archivo"));
    QCOMPARE(pruebas::leerArchivo(carpetaJuego() + QStringLiteral("/imagenes/b.png")), QByteArray("de la copia"));
}

void MotorPrepararPrueba::copiaSinOrigen() {
    const QString destino = carpetaJuego() + QStringLiteral("/perdida.png");
    // Leaves a copy from an earlier run in place. As its source is now missing, the destination
    // has to disappear rather than pass for a current one.
    QVERIFY(pruebas::escribirArchivo(destino, "de antes"));
    Motor motor(QString(), nullptr, nullptr);
    Proyecto p;
    p.copias.insert(QStringLiteral("perdida.png"), raiz->filePath(QStringLiteral("no-esta.png")));
    p.archivos.insert(QStringLiteral("otro.txt"), QStringLiteral("igual se escribe"));
    // The missing source makes the result false, but the other file is still written.
    QVERIFY(!motor.preparar(p, carpetaJuego()));
    QVERIFY(!QFile::exists(destino));
    QCOMPARE(pruebas::leerArchivo(carpetaJuego() + QStringLiteral("/otro.txt")), QByteArray("igual se escribe"));
}

void MotorPrepararPrueba::dosVecesIgual() {
    const QString origen = raiz->filePath(QStringLiteral("fuente/nave.png"));
    QVERIFY(pruebas::escribirArchivo(origen, "PNG"));
    Motor motor(QString(), nullptr, nullptr);
    Proyecto p;
    p.copias.insert(QStringLiteral("nave.png"), origen);
    p.archivos.insert(QStringLiteral("principal.tscn"), QStringLiteral("[gd_scene]\n"));
    p.archivos.insert(QStringLiteral("viejo.gd"), QStringLiteral("extends Node\n"));
    // Three autoloads make a change of order between the two runs visible when project.godot is
    // compared.
    p.autoloads.insert(QStringLiteral("A"), QStringLiteral("a.gd"));
    p.autoloads.insert(QStringLiteral("B"), QStringLiteral("b.gd"));
    p.autoloads.insert(QStringLiteral("C"), QStringLiteral("c.gd"));
    QVERIFY(motor.preparar(p, carpetaJuego()));
    const QByteArray proyecto = pruebas::leerArchivo(carpetaJuego() + QStringLiteral("/project.godot"));
    p.archivos.remove(QStringLiteral("viejo.gd"));
    // The second run finds everything already in place. The copy has to cope with that, since
    // QFile::copy by itself refuses an existing destination.
    QVERIFY(motor.preparar(p, carpetaJuego()));
    QCOMPARE(pruebas::leerArchivo(carpetaJuego() + QStringLiteral("/project.godot")), proyecto);
    QCOMPARE(pruebas::leerArchivo(carpetaJuego() + QStringLiteral("/nave.png")), QByteArray("PNG"));
    // No longer in the description, yet still on disk: preparar does not clear out what earlier
    // runs left.
    QCOMPARE(pruebas::leerArchivo(carpetaJuego() + QStringLiteral("/viejo.gd")), QByteArray("extends Node\n"));
}

// Lo que quedó igual de la corrida anterior no se vuelve a escribir (queda con su fecha), pero
// un cambio del mismo tamaño sí llega a la carpeta.
void MotorPrepararPrueba::otraVezSoloLoQueCambio() {
    const QString nave = raiz->filePath(QStringLiteral("fuente/nave.png"));
    const QString fondo = raiz->filePath(QStringLiteral("fuente/fondo.png"));
    // "PNG uno" and the later "PNG dos" both take 7 bytes, so comparing sizes would not reveal the
    // change. The same goes for the two texts of a.gd.
    QVERIFY(pruebas::escribirArchivo(nave, "PNG uno"));
    QVERIFY(pruebas::escribirArchivo(fondo, "PNG fijo"));
    Motor motor(QString(), nullptr, nullptr);
    Proyecto p;
    p.copias.insert(QStringLiteral("nave.png"), nave);
    p.copias.insert(QStringLiteral("fondo.png"), fondo);
    p.archivos.insert(QStringLiteral("a.gd"), QStringLiteral("extends Node # uno\n"));
    p.archivos.insert(QStringLiteral("b.gd"), QStringLiteral("extends Node # fijo\n"));
    QVERIFY(motor.preparar(p, carpetaJuego()));
    const QDir dir(carpetaJuego());
    // An hour back, so that a rewrite shows in the date even if both runs fall within the same
    // second.
    const QDateTime antigua = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString& nombre : {QStringLiteral("nave.png"), QStringLiteral("fondo.png"), QStringLiteral("a.gd"),
                                  QStringLiteral("b.gd")}) {
        QFile archivo(dir.filePath(nombre));
        // Setting the date needs an open file. ReadWrite keeps the contents, while WriteOnly alone
        // would empty the file.
        QVERIFY(archivo.open(QIODevice::ReadWrite));
        QVERIFY(archivo.setFileTime(antigua, QFileDevice::FileModificationTime));
    }
    QVERIFY(pruebas::escribirArchivo(nave, "PNG dos"));
    p.archivos.insert(QStringLiteral("a.gd"), QStringLiteral("extends Node # dos\n"));
    QVERIFY(motor.preparar(p, carpetaJuego()));
    QCOMPARE(pruebas::leerArchivo(dir.filePath(QStringLiteral("nave.png"))), QByteArray("PNG dos"));
    QCOMPARE(pruebas::leerArchivo(dir.filePath(QStringLiteral("a.gd"))), QByteArray("extends Node # dos\n"));
    QCOMPARE(pruebas::leerArchivo(dir.filePath(QStringLiteral("fondo.png"))), QByteArray("PNG fijo"));
    // The source of this image is newer than its aged copy, but the contents match, so it must not
    // be copied again. Looking only at which date is later would fail here. Whole seconds are
    // compared because some file systems keep no finer time.
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("fondo.png"))).lastModified().toSecsSinceEpoch(),
             antigua.toSecsSinceEpoch());
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("b.gd"))).lastModified().toSecsSinceEpoch(),
             antigua.toSecsSinceEpoch());
}

// Nada de una descripción escribe ni borra afuera de la carpeta del juego.
void MotorPrepararPrueba::rutasQueSalen_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<bool>("esCopia");
    QTest::newRow("archivo con ..") << "../afuera.txt" << false;
    // Goes into sub and then up twice, so it ends beside the game folder although it does not
    // begin with two dots.
    QTest::newRow("archivo con .. en el medio") << "sub/../../afuera.txt" << false;
    // A mark that the test replaces with a real path, since the row's temporary folder does not
    // exist until init runs, after the table is filled.
    QTest::newRow("archivo absoluto") << "ABSOLUTA" << false;
    QTest::newRow("guion con ..") << "../afuera.tlv" << false;
    QTest::newRow("copia con ..") << "../afuera.txt" << true;
    QTest::newRow("copia absoluta") << "ABSOLUTA" << true;
    // This destination is the game folder itself, and clearing it to make way for the copy would
    // take the game along.
    QTest::newRow("copia a la carpeta misma") << "." << true;
}

void MotorPrepararPrueba::rutasQueSalen() {
    QFETCH(QString, ruta);
    QFETCH(bool, esCopia);
    // A .tlv script is written as .gd, so the file in danger is the one with the translated
    // extension.
    const QString afuera = raiz->filePath(ruta.endsWith(QLatin1String(".tlv")) ? QStringLiteral("afuera.gd")
                                                                               : QStringLiteral("afuera.txt"));
    // It exists beforehand with known contents, so both overwriting it and deleting it would be
    // noticed.
    QVERIFY(pruebas::escribirArchivo(afuera, "del chico"));
    if (ruta == QLatin1String("ABSOLUTA"))
        ruta = afuera;
    const QString origen = raiz->filePath(QStringLiteral("fuente.txt"));
    QVERIFY(pruebas::escribirArchivo(origen, "pisado"));
    Motor motor(QString(), nullptr, nullptr);
    Proyecto p;
    if (esCopia)
        p.copias.insert(ruta, origen);
    else
        p.archivos.insert(ruta, QStringLiteral("pisado"));
    // A good entry goes beside the bad one: the result is false, but this file must still be
    // written inside.
    p.archivos.insert(QStringLiteral("bien.txt"), QStringLiteral("adentro"));
    QVERIFY(!motor.preparar(p, carpetaJuego()));
    QCOMPARE(pruebas::leerArchivo(afuera), QByteArray("del chico"));
    QCOMPARE(pruebas::leerArchivo(carpetaJuego() + QStringLiteral("/bien.txt")), QByteArray("adentro"));
    QVERIFY(QFileInfo(carpetaJuego()).isDir());
}

// Copiar un archivo sobre sí mismo lo borraría antes de copiarlo.
void MotorPrepararPrueba::copiaSobreSiMisma() {
    const QString propio = carpetaJuego() + QStringLiteral("/nave.png");
    QVERIFY(pruebas::escribirArchivo(propio, "única"));
    Motor motor(QString(), nullptr, nullptr);
    Proyecto p;
    // Source and destination are the same file. The third entry says the same with other
    // spellings, so the paths match only once the dots and the double slash are resolved.
    p.copias.insert(QStringLiteral("nave.png"), propio);
    // Also written in a roundabout way, but its destination is another file, so this copy has to
    // succeed even though the overall result is false.
    p.copias.insert(QStringLiteral("./nave2.png"), carpetaJuego() + QStringLiteral("/./nave.png"));
    p.copias.insert(QStringLiteral("sub/../nave.png"), carpetaJuego() + QStringLiteral("//nave.png"));
    QVERIFY(!motor.preparar(p, carpetaJuego()));
    QCOMPARE(pruebas::leerArchivo(propio), QByteArray("única"));
    QCOMPARE(pruebas::leerArchivo(carpetaJuego() + QStringLiteral("/nave2.png")), QByteArray("única"));
}

// Cada guion ve los nombres que declaran los .gd del juego: una línea que empieza, tras
// blancos y un static optativo, con func, var, const o signal.
void MotorPrepararPrueba::nombresDeLosGd_data() {
    // The second column tells whether "posicion" must survive in the translated script. It
    // survives when the other file declares it; otherwise the translator takes it for a word of
    // its own and changes it.
    QTest::addColumn<QString>("declaracion");
    QTest::addColumn<bool>("queda");
    QTest::newRow("func") << "func posicion():\n\tpass" << true;
    QTest::newRow("static func con sangría") << "    static func posicion():\n\tpass" << true;
    QTest::newRow("var") << "var posicion = 1" << true;
    QTest::newRow("const con tabulador") << "\tconst posicion = 1" << true;
    QTest::newRow("signal") << "signal posicion" << true;
    QTest::newRow("static var") << "static var posicion := 2" << true;
    QTest::newRow("comentario") << "# func posicion():" << false;
    // Fails on two counts: the line starts with an annotation, and "var_x" is not the whole word
    // var.
    QTest::newRow("otra palabra antes") << "@export var_x posicion" << false;
}

void MotorPrepararPrueba::nombresDeLosGd() {
    QFETCH(QString, declaracion);
    QFETCH(bool, queda);
    const quimbal::Traductor& t = pruebas::traductorIncluido();
    Motor motor(QString(), &t, nullptr);
    Proyecto p;
    // The declaration begins on the third line, so it is found only if each line is looked at and
    // not just the start of the file.
    p.archivos.insert(QStringLiteral("otro.gd"), QStringLiteral("extends Node\n\n") + declaracion + u'\n');
    // The script uses the name on another node and does not declare it, so keeping it can only be
    // due to otro.gd.
    p.archivos.insert(QStringLiteral("jugador.tlv"), QStringLiteral("funcion f():\n\t$Sprite2D.posicion = 1\n"));
    QVERIFY(motor.preparar(p, carpetaJuego()));
    const QString gd = QString::fromUtf8(pruebas::leerArchivo(carpetaJuego() + QStringLiteral("/jugador.gd")));
    // Comparing with queda checks both directions: the line must be there when the name is
    // declared and must be absent when it is not.
    QVERIFY2(gd.contains(QLatin1String("$Sprite2D.posicion = 1")) == queda, qPrintable(gd));
}

// Y los que declaran los .tlv, el propio incluido.
void MotorPrepararPrueba::nombresDeLosTlv() {
    const quimbal::Traductor& t = pruebas::traductorIncluido();
    Motor motor(QString(), &t, nullptr);
    Proyecto p;
    p.archivos.insert(QStringLiteral("marcador.tlv"), QStringLiteral("variable velocidad = 3\n"));
    // Three cases in one script: velocidad comes from the other script, rapidez from this one, and
    // rotacion is declared by neither.
    p.archivos.insert(QStringLiteral("jugador.tlv"),
                      QStringLiteral("variable rapidez = 1\nfuncion f():\n\t$A.velocidad = 2\n\t$B.rapidez = 3\n"
                                     "\t$C.rotacion = 4\n"));
    QVERIFY(motor.preparar(p, carpetaJuego()));
    const QString gd = QString::fromUtf8(pruebas::leerArchivo(carpetaJuego() + QStringLiteral("/jugador.gd")));
    QVERIFY2(gd.contains(QLatin1String("$A.velocidad = 2")), qPrintable(gd));
    QVERIFY2(gd.contains(QLatin1String("$B.rapidez = 3")), qPrintable(gd));
    // The counterpart of the two checks above: a translation that changed nothing would pass
    // those, but not this one.
    QVERIFY2(!gd.contains(QLatin1String("rotacion")), qPrintable(gd));
}

MI_TOLVO_PRUEBA(MotorPrepararPrueba)
#include "motor_preparar_prueba.moc"
