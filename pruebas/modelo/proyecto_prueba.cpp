/*
 * Tests a Proyecto against real files in temporary folders: how its paths map to disk, what it
 * reads, creates and saves, and what it hands to the engine. Small helpers write raw scene text
 * and project files, the call under test runs on that folder, and the result is compared with
 * values or with the bytes left on disk. Table-driven cases get their rows from a function of the
 * same name ending in _data. The tests that build folders share one temporary directory under
 * different names, except the two that make symbolic links, which use a directory of their own.
 */
#include "modelo/proyecto.h"

#include "comun/prueba.h"
#include "lenguaje/acciones_de_teclas.h"

#include <QDir>
#include <QFile>
#include <QSettings>

using tolvo::Proyecto;

namespace {

// Creates the missing parent folders first, so callers can name nested paths directly. QVERIFY
// leaves only the function it is in, so a failed open marks the test as failed but the caller goes
// on. It also needs a void return type here.
void escribir(const QString& ruta, const QByteArray& texto) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    // Truncate matters because table-driven tests rewrite the same files for each row.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
}

// A file that can't be opened gives a null string, which compares equal to an empty one, so a test
// that expects empty content can't tell it from a missing file by this alone.
QString leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Una escena cuya raíz es del tipo dado, o que instancia otra escena.
QByteArray escenaDeTipo(const char* tipo) {
    // The root has a type and no instance, so a search for the type of a scene ends here.
    return QByteArray("[gd_scene format=3]\n\n[node name=\"Raiz\" type=\"") + tipo + "\"]\n";
}

// The second argument works only as a switch: its text is never used, just whether it is empty.
// Empty makes the root itself the instance, with no type of its own. Anything else builds
// Raiz/Hijo/Nieto and puts the instance in Nieto, two levels down, so a search that looks only at
// the root or its direct children misses it.
QByteArray escenaQueInstancia(const QString& ruta, const QString& hijoQueInstancia = {}) {
    QByteArray t = "[gd_scene format=3]\n\n[ext_resource type=\"PackedScene\" path=\"" + ruta.toUtf8() +
                   "\" id=\"1\"]\n\n";
    if (hijoQueInstancia.isEmpty())
        return t + "[node name=\"Raiz\" instance=ExtResource(\"1\")]\n";
    return t + "[node name=\"Raiz\" type=\"Node2D\"]\n\n[node name=\"Hijo\" type=\"Node2D\" parent=\".\"]\n\n"
               "[node name=\"Nieto\" parent=\"Hijo\" instance=ExtResource(\"1\")]\n";
}

}  // namespace

// Qt Test pairs X_data with X by name, so both must be renamed together. The names and types given
// to addColumn must also match those in QFETCH. As the Q_OBJECT class lives in a .cpp, its moc
// output has to be included at the end, after the class.
class ProyectoPrueba : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object and is then deleted with its content. Rows of one test see
    // what earlier rows left, so tests that use it take different folder names.
    QTemporaryDir m_dir;
    QString carpeta(const QString& nombre) const { return m_dir.filePath(nombre); }
    // Sets the folder and creates it without going through abrir or crear, so there is no
    // proyecto.mitolvo in it and the other fields keep their defaults until a test sets them.
    Proyecto proyectoEn(const QString& nombre) const {
        Proyecto p;
        p.carpeta = carpeta(nombre);
        QDir().mkpath(p.carpeta);
        return p;
    }

private slots:
    void enDisco_data();
    void enDisco();
    void paraEscribir_data();
    void paraEscribir();
    void guardarNoSigueUnEnlace();
    void comoRes();
    void archivos();
    void abrirDaLosValores_data();
    void abrirDaLosValores();
    void abrirSinProyecto();
    void abrirElArchivoDelProyecto();
    void guardarYAbrir();
    void crearNuevo();
    void crearEnCarpetaOcupada();
    void crearSinPoderHacerLaCarpeta();
    void leerEscena();
    void tipoDeEscena_data();
    void tipoDeEscena();
    void tipoDeYCodigoDe();
    void contieneA_data();
    void contieneA();
    void guionNuevo();
    void paraElMotor_data();
    void paraElMotor();
    void paraElMotorLosArchivos();
    void sobrasDeUnGuardado_data();
    void sobrasDeUnGuardado();
};

void ProyectoPrueba::enDisco_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("esperada");
    const QString c = QStringLiteral("/juegos/nave");
    QTest::newRow("con prefijo") << "res://img/nave.png" << c + "/img/nave.png";
    QTest::newRow("sin prefijo") << "img/nave.png" << c + "/img/nave.png";
    QTest::newRow("absoluta afuera") << "/otro/lado/a.png" << QString();
    // An absolute path is accepted only when it lies inside the folder.
    QTest::newRow("absoluta adentro") << "/juegos/nave/img/a.png" << c + "/img/a.png";
    QTest::newRow("absoluta que sube") << "/juegos/nave/../otro/a.png" << QString();
    // "/juegos/nave2" starts with the text "/juegos/nave", so a plain prefix comparison without
    // the separator would let it in.
    QTest::newRow("absoluta hermana") << "/juegos/nave2/a.png" << QString();
    // Nothing is left after the prefix, and that resolves to the project folder itself rather than
    // to a refusal.
    QTest::newRow("la carpeta misma") << "res://" << c;
    // Going up is fine while it stays inside: a/./b/../c.png becomes a/c.png.
    QTest::newRow("puntos que no salen") << "res://a/./b/../c.png" << c + "/a/c.png";
    // Only a whole ".." segment goes up. "..a" is an ordinary folder name, so testing whether the
    // path starts with two dots would refuse it wrongly.
    QTest::newRow("nombre que empieza con dos puntos") << "res://..a/b.png" << c + "/..a/b.png";
    // The prefix is case-sensitive. In capitals it is read as a relative path, and cleaning it
    // turns the double slash into one, which gives RES:/x.png under the project.
    QTest::newRow("prefijo en mayúsculas no es prefijo") << "RES://x.png" << c + "/RES:/x.png";
    QTest::newRow("res absoluta") << "res:///etc/passwd" << QString();
    QTest::newRow("res sube") << "res://../otro.tscn" << QString();
    QTest::newRow("res sube por el medio") << "res://a/../../otro.tscn" << QString();
    QTest::newRow("res solo dos puntos") << "res://.." << QString();
    QTest::newRow("relativa sube") << "../otro.tscn" << QString();
    // Two folders down and three up leaves ../x, one level above the project.
    QTest::newRow("relativa sube por el medio") << "a/b/../../../x" << QString();
    QTest::newRow("relativa solo dos puntos") << ".." << QString();
}

void ProyectoPrueba::enDisco() {
    QFETCH(QString, ruta);
    QFETCH(QString, esperada);
    Proyecto p;
    // The test doesn't create this folder: the expected values follow from the text of the paths.
    p.carpeta = QStringLiteral("/juegos/nave");
    QCOMPARE(p.enDisco(ruta), esperada);
}

// Nada se escribe afuera del proyecto: ni por la ruta ni por un enlace (QSaveFile lo sigue, aun
// roto, y crearía el archivo allá), ni en la carpeta del proyecto si ya no está.
void ProyectoPrueba::paraEscribir_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<bool>("porUnEnlace");  // el proyecto se abrió por un enlace a su carpeta
    QTest::addColumn<bool>("sinCarpeta");
    QTest::addColumn<QString>("motivo");  // vacío: se puede
    const QString afuera = QStringLiteral("queda afuera de la carpeta del proyecto");
    QTest::newRow("un archivo") << "res://jugador.tlv" << false << false << "";
    // Neither niveles nor nuevos exists yet, so a missing parent folder is no reason to refuse.
    QTest::newRow("uno nuevo en carpetas nuevas") << "res://niveles/nuevos/uno.tscn" << false << false << "";
    QTest::newRow("un enlace a otro de adentro") << "res://atajo.tlv" << false << false << "";
    QTest::newRow("el proyecto abierto por un enlace") << "res://jugador.tlv" << true << false << "";
    QTest::newRow("afuera por la ruta") << "res://../afuera/notas.tlv" << false << false << afuera;
    QTest::newRow("un enlace a uno de afuera") << "res://notas.tlv" << false << false << afuera;
    QTest::newRow("con el proyecto abierto por un enlace") << "res://notas.tlv" << true << false << afuera;
    QTest::newRow("un enlace roto hacia afuera") << "res://roto.tlv" << false << false << afuera;
    // doble.tlv points to notas.tlv, which is inside, but that one points outside. Following a
    // single link would accept it.
    QTest::newRow("un enlace a un enlace de afuera") << "res://doble.tlv" << false << false << afuera;
    QTest::newRow("un enlace que da vueltas") << "res://vuelta.tlv" << false << false << afuera;
    QTest::newRow("en una carpeta que es un enlace afuera") << "res://lejos/notas.tlv" << false << false << afuera;
    // The counterpart of the new-folders row: sub doesn't exist, but its parent lejos is a link
    // that leads outside, so the nearest existing folder decides.
    QTest::newRow("nuevo bajo una carpeta enlazada afuera") << "res://lejos/sub/uno.tscn" << false << false << afuera;
    QTest::newRow("la carpeta ya no está") << "res://jugador.tlv" << false << true
                                           << "la carpeta del proyecto ya no está";
}

// Uses its own directory for each row, because creating a link fails if the name is already taken
// and one row deletes the whole project folder.
void ProyectoPrueba::paraEscribir() {
    QFETCH(QString, ruta);
    QFETCH(bool, porUnEnlace);
    QFETCH(bool, sinCarpeta);
    QFETCH(QString, motivo);
    QTemporaryDir lugar;
    const QDir dir(lugar.path());
    escribir(dir.filePath(QStringLiteral("proyecto/jugador.tlv")), "basado_en Nodo\n");
    escribir(dir.filePath(QStringLiteral("afuera/notas.tlv")), "mis notas\n");
    // The first argument is the link's target, kept as written. A relative target is resolved from
    // the folder that holds the link, not from the working directory: "../afuera/notas.tlv" in
    // proyecto/ leads to afuera/notas.tlv.
    const auto enlace = [&dir](const char* a, const char* desde) {
        QVERIFY(QFile::link(QString::fromUtf8(a), dir.filePath(QString::fromUtf8(desde))));
    };
    enlace("jugador.tlv", "proyecto/atajo.tlv");
    enlace("../afuera/notas.tlv", "proyecto/notas.tlv");
    enlace("../afuera/no_esta.tlv", "proyecto/roto.tlv");
    enlace("notas.tlv", "proyecto/doble.tlv");
    // A link to itself never resolves to a file, and the expected answer is the same refusal as
    // for a path outside.
    enlace("vuelta.tlv", "proyecto/vuelta.tlv");
    enlace("../afuera", "proyecto/lejos");
    enlace("proyecto", "enlace_al_proyecto");
    Proyecto p;
    p.carpeta = dir.filePath(porUnEnlace ? QStringLiteral("enlace_al_proyecto") : QStringLiteral("proyecto"));
    // Done after the links are made and while p.carpeta still names the folder, like a project
    // deleted while it is open. Recursive removal deletes the links themselves, not what they
    // point to.
    if (sinCarpeta)
        QVERIFY(QDir(dir.filePath(QStringLiteral("proyecto"))).removeRecursively());
    // A marker value, to see that a successful call leaves the caller's reason untouched.
    QString dicho = QStringLiteral("nada");
    const QString destino = p.paraEscribir(ruta, &dicho);
    if (motivo.isEmpty()) {
        // On success the path comes back as enDisco gives it, without resolving links: for
        // atajo.tlv it is still the path of the link, not that of jugador.tlv.
        QCOMPARE(destino, p.enDisco(ruta));
        QCOMPARE(dicho, QStringLiteral("nada"));
    } else {
        QCOMPARE(destino, QString());
        QCOMPARE(dicho, motivo);
    }
    // Checking the broken link must not create its target, which opening it for writing would do.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("afuera/no_esta.tlv"))));
}

// Un proyecto.mitolvo que es un enlace a un archivo de afuera: guardar no escribe allá.
void ProyectoPrueba::guardarNoSigueUnEnlace() {
    QTemporaryDir lugar;
    const QDir dir(lugar.path());
    escribir(dir.filePath(QStringLiteral("afuera/otro.ini")), "[proyecto]\nnombre=Otro\n");
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("proyecto"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("afuera/otro.ini")),
                        dir.filePath(QStringLiteral("proyecto/proyecto.mitolvo"))));
    Proyecto p;
    // Reading through the link is allowed; only saving is refused, so the failure below comes from
    // guardar and not from opening.
    QVERIFY(p.abrir(dir.filePath(QStringLiteral("proyecto"))));
    p.nombre = QStringLiteral("Mi juego");
    QString motivo;
    QVERIFY(!p.guardar(&motivo));
    QCOMPARE(motivo, QStringLiteral("queda afuera de la carpeta del proyecto"));
    // Compares the whole content, as a rewritten file could keep the same keys and still have been
    // touched.
    QCOMPARE(leer(dir.filePath(QStringLiteral("afuera/otro.ini"))), QStringLiteral("[proyecto]\nnombre=Otro\n"));
}

void ProyectoPrueba::comoRes() {
    Proyecto p;
    p.carpeta = QStringLiteral("/juegos/nave");
    QCOMPARE(p.comoRes(QStringLiteral("/juegos/nave/niveles/uno.tscn")), QStringLiteral("res://niveles/uno.tscn"));
}

// Files are written out of order and mixed with ones that must not be listed: anything hidden or
// under a hidden folder, .import files and the project file itself.
void ProyectoPrueba::archivos() {
    Proyecto p = proyectoEn(QStringLiteral("lista"));
    for (const char* ruta : {".git/config", "fondos/.oculto/a.png", "nave.png.import", "proyecto.mitolvo",
                             "Zeta.tscn", "alfa.tlv", "nave.png", ".godot/uid_cache.bin", "sub/b.tlv"})
        escribir(p.carpeta + "/" + ruta, "x");
    QCOMPARE(p.archivos(),
             QStringList({"alfa.tlv", "nave.png", "sub/b.tlv", "Zeta.tscn"}));
}

void ProyectoPrueba::abrirDaLosValores_data() {
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("escena");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<int>("alto");
    // An existing but empty project file is enough to open: the name falls back to that of the
    // folder, and the scene and the size to their defaults.
    QTest::newRow("sin claves") << "Sin claves" << QByteArray() << "Sin claves" << "principal.tscn" << 1152 << 648;
    QTest::newRow("con todo") << "todo"
                              << QByteArray("[proyecto]\nnombre=Nave rápida\nescena_principal=niveles/uno.tscn\n"
                                            "[pantalla]\nancho=800\nalto=600\n")
                              << QString::fromUtf8("Nave rápida") << "niveles/uno.tscn" << 800 << 600;
    // Zero, negative and non-numeric sizes all fall back to 1152 by 648, so an opened project
    // never keeps an unusable size from these rows.
    QTest::newRow("tamaños en cero") << "ceros" << QByteArray("[pantalla]\nancho=0\nalto=0\n") << "ceros"
                                     << "principal.tscn" << 1152 << 648;
    QTest::newRow("tamaños negativos") << "negativos" << QByteArray("[pantalla]\nancho=-5\nalto=-1\n")
                                       << "negativos" << "principal.tscn" << 1152 << 648;
    QTest::newRow("tamaños que no son números") << "letras" << QByteArray("[pantalla]\nancho=ancho\nalto=\n")
                                                << "letras" << "principal.tscn" << 1152 << 648;
}

void ProyectoPrueba::abrirDaLosValores() {
    QFETCH(QString, dir);
    QFETCH(QByteArray, ini);
    QFETCH(QString, nombre);
    QFETCH(QString, escena);
    QFETCH(int, ancho);
    QFETCH(int, alto);
    escribir(carpeta(dir) + "/proyecto.mitolvo", ini);
    Proyecto p;
    // Starts with text in it to prove that a successful abrir neither writes nor clears the error.
    QString error = QStringLiteral("sin tocar");
    QVERIFY(p.abrir(carpeta(dir), &error));
    QCOMPARE(error, QStringLiteral("sin tocar"));
    QCOMPARE(p.carpeta, QDir(carpeta(dir)).absolutePath());
    QCOMPARE(p.nombre, nombre);
    QCOMPARE(p.escenaPrincipal, escena);
    QCOMPARE(p.ancho, ancho);
    QCOMPARE(p.alto, alto);
}

// A failed abrir must leave the object as it was, so the fields are filled first and checked
// afterwards. Whoever changes abrir has to confirm that the project file exists before assigning
// any field.
void ProyectoPrueba::abrirSinProyecto() {
    const QString dir = carpeta(QStringLiteral("vacia"));
    QDir().mkpath(dir);
    Proyecto p;
    p.carpeta = QStringLiteral("/antes");
    p.nombre = QStringLiteral("Antes");
    p.ancho = 10;
    QString error;
    QVERIFY(!p.abrir(dir, &error));
    QCOMPARE(error, QString::fromUtf8("Esa carpeta no es un proyecto de Mi Tolvo (falta «proyecto.mitolvo»)."));
    QCOMPARE(p.carpeta, QStringLiteral("/antes"));
    QCOMPARE(p.nombre, QStringLiteral("Antes"));
    QCOMPARE(p.ancho, 10);
    // The error pointer is optional, also when opening fails.
    QVERIFY(!p.abrir(carpeta(QStringLiteral("no/existe"))));
}

void ProyectoPrueba::abrirElArchivoDelProyecto() {
    const QString dir = carpeta(QStringLiteral("porarchivo"));
    escribir(dir + "/proyecto.mitolvo", "[proyecto]\nnombre=Por archivo\n");
    Proyecto p;
    QVERIFY(p.abrir(dir + "/proyecto.mitolvo"));
    QCOMPARE(p.carpeta, QDir(dir).absolutePath());
    QCOMPARE(p.nombre, QStringLiteral("Por archivo"));
    // Cualquier archivo de la carpeta sirve para encontrarla.
    escribir(dir + "/principal.tscn", escenaDeTipo("Node2D"));
    Proyecto q;
    QVERIFY(q.abrir(dir + "/principal.tscn"));
    QCOMPARE(q.carpeta, p.carpeta);
}

// The accents and the quotation marks check that the text survives the trip through the INI file.
void ProyectoPrueba::guardarYAbrir() {
    Proyecto p = proyectoEn(QStringLiteral("guardar"));
    p.nombre = QString::fromUtf8("Ñandú «veloz»");
    p.escenaPrincipal = QStringLiteral("niveles/dos.tscn");
    p.ancho = 640;
    p.alto = 480;
    QVERIFY(p.guardar());
    // Reads the file with QSettings directly, so a key misnamed in both guardar and abrir would
    // still be noticed. "pantalla/ancho" is the key ancho in the section [pantalla].
    const QSettings ini(p.carpeta + "/proyecto.mitolvo", QSettings::IniFormat);
    QCOMPARE(ini.value("pantalla/ancho").toInt(), 640);
    Proyecto q;
    QVERIFY(q.abrir(p.carpeta));
    QCOMPARE(q.nombre, p.nombre);
    QCOMPARE(q.escenaPrincipal, p.escenaPrincipal);
    QCOMPARE(q.ancho, 640);
    QCOMPARE(q.alto, 480);
}

// None of the parent folders exists, so crear must make the whole chain. The project is then
// opened again from disk, to check what was written and not just the return value.
void ProyectoPrueba::crearNuevo() {
    const QString dir = carpeta(QStringLiteral("nuevos/uno/Mi nave"));
    QString error;
    QVERIFY(Proyecto::crear(dir, QStringLiteral("Mi nave"), &error));
    QVERIFY(error.isEmpty());
    QVERIFY(QFile::exists(dir + "/proyecto.mitolvo"));
    Proyecto p;
    QVERIFY(p.abrir(dir));
    QCOMPARE(p.nombre, QStringLiteral("Mi nave"));
    QCOMPARE(p.escenaPrincipal, QStringLiteral("principal.tscn"));
    QCOMPARE(p.ancho, 1152);
    QCOMPARE(p.alto, 648);
    const auto escena = p.leerEscena(QStringLiteral("res://principal.tscn"));
    QVERIFY(escena);
    QCOMPARE(escena->raiz->nombre, QStringLiteral("Principal"));
    QCOMPARE(escena->raiz->tipo, QStringLiteral("Node2D"));
    QVERIFY(escena->raiz->hijos.isEmpty());
    QVERIFY(escena->raiz->propiedades.isEmpty());
    // Writing the scene that was just read must give the same bytes as the file, so a new
    // project's scene doesn't change when it is loaded and saved untouched.
    QCOMPARE(leer(dir + "/principal.tscn"), escena->escribir());
    // Una carpeta con solo cosas ocultas cuenta como vacía.
    const QString oculta = carpeta(QStringLiteral("conoculto"));
    escribir(oculta + "/.algo", "x");
    QVERIFY(Proyecto::crear(oculta, QStringLiteral("Oculto")));
}

void ProyectoPrueba::crearEnCarpetaOcupada() {
    const QString dir = carpeta(QStringLiteral("ocupada"));
    escribir(dir + "/nota.txt", "hola");
    QString error;
    QVERIFY(!Proyecto::crear(dir, QStringLiteral("Ocupada"), &error));
    QCOMPARE(error, QString::fromUtf8("Esa carpeta ya tiene cosas adentro. Elegí otro nombre."));
    // The refusal has to come before anything is written, or the folder would be left half turned
    // into a project.
    QVERIFY(!QFile::exists(dir + "/proyecto.mitolvo"));
}

void ProyectoPrueba::crearSinPoderHacerLaCarpeta() {
    // Un archivo en el camino: ni siquiera root puede hacer una carpeta adentro.
    const QString archivo = carpeta(QStringLiteral("soyunarchivo"));
    escribir(archivo, "x");
    QString error;
    QVERIFY(!Proyecto::crear(archivo + "/juego", QStringLiteral("Juego"), &error));
    QCOMPARE(error, QStringLiteral("No se pudo crear la carpeta del proyecto."));
}

void ProyectoPrueba::leerEscena() {
    Proyecto p = proyectoEn(QStringLiteral("escenas"));
    escribir(p.carpeta + "/buena.tscn", escenaDeTipo("Node2D"));
    escribir(p.carpeta + "/vacia.tscn", "");
    // The only node names a parent X that doesn't exist, so the text has the right header but no
    // valid tree.
    escribir(p.carpeta + "/rota.tscn", "[gd_scene format=3]\n\n[node name=\"A\" type=\"Node\" parent=\"X\"]\n");
    QVERIFY(p.leerEscena(QStringLiteral("res://buena.tscn")));
    QVERIFY(p.leerEscena(QStringLiteral("buena.tscn")));
    QVERIFY(!p.leerEscena(QStringLiteral("res://falta.tscn")));
    // An empty file counts as unreadable, not as a scene without nodes.
    QVERIFY(!p.leerEscena(QStringLiteral("res://vacia.tscn")));
    QVERIFY(!p.leerEscena(QStringLiteral("res://rota.tscn")));
    // Una escena buena fuera de la carpeta no se alcanza con "..".
    escribir(m_dir.filePath(QStringLiteral("afuera.tscn")), escenaDeTipo("Node2D"));
    QVERIFY(!p.leerEscena(QStringLiteral("res://../afuera.tscn")));
}

// An empty type means that it couldn't be found. Cycles and missing files must end that way rather
// than loop or fail.
void ProyectoPrueba::tipoDeEscena_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("tipo");
    QTest::newRow("con tipo") << "res://sprite.tscn" << "Sprite2D";
    QTest::newRow("instancia una con tipo") << "res://envuelve.tscn" << "Sprite2D";
    QTest::newRow("dos niveles") << "res://envuelve2.tscn" << "Sprite2D";
    QTest::newRow("se instancia a sí misma") << "res://yo.tscn" << "";
    QTest::newRow("ciclo de dos") << "res://a.tscn" << "";
    QTest::newRow("ciclo de tres") << "res://x.tscn" << "";
    QTest::newRow("ciclo con rutas de otra forma") << "res://p.tscn" << "";
    QTest::newRow("instancia una que falta") << "res://huerfana.tscn" << "";
    QTest::newRow("no existe") << "res://falta.tscn" << "";
}

void ProyectoPrueba::tipoDeEscena() {
    QFETCH(QString, ruta);
    QFETCH(QString, tipo);
    Proyecto p = proyectoEn(QStringLiteral("tipos"));
    escribir(p.carpeta + "/sprite.tscn", escenaDeTipo("Sprite2D"));
    escribir(p.carpeta + "/envuelve.tscn", escenaQueInstancia("res://sprite.tscn"));
    escribir(p.carpeta + "/envuelve2.tscn", escenaQueInstancia("res://envuelve.tscn"));
    escribir(p.carpeta + "/yo.tscn", escenaQueInstancia("res://yo.tscn"));
    escribir(p.carpeta + "/a.tscn", escenaQueInstancia("res://b.tscn"));
    escribir(p.carpeta + "/b.tscn", escenaQueInstancia("res://a.tscn"));
    escribir(p.carpeta + "/x.tscn", escenaQueInstancia("res://y.tscn"));
    escribir(p.carpeta + "/y.tscn", escenaQueInstancia("res://z.tscn"));
    escribir(p.carpeta + "/z.tscn", escenaQueInstancia("res://x.tscn"));
    escribir(p.carpeta + "/p.tscn", escenaQueInstancia("res://./q.tscn"));
    escribir(p.carpeta + "/q.tscn", escenaQueInstancia("res://sub/../p.tscn"));
    escribir(p.carpeta + "/huerfana.tscn", escenaQueInstancia("res://falta.tscn"));
    QCOMPARE(p.tipoDeEscena(ruta), tipo);
}

// Checks the precedence: what the node has of its own wins, and the instanced scene is consulted
// only for what is missing.
void ProyectoPrueba::tipoDeYCodigoDe() {
    Proyecto p = proyectoEn(QStringLiteral("codigo"));
    escribir(p.carpeta + "/jugador.tscn",
             "[gd_scene format=3]\n\n[ext_resource type=\"Script\" path=\"res://jugador.tlv\" id=\"1\"]\n\n"
             "[node name=\"Jugador\" type=\"CharacterBody2D\"]\nscript = ExtResource(\"1\")\n");
    escribir(p.carpeta + "/envuelve.tscn", escenaQueInstancia("res://jugador.tscn"));
    tolvo::Nodo propio;
    propio.tipo = QStringLiteral("Label");
    propio.guion = QStringLiteral("res://propio.tlv");
    propio.instancia = QStringLiteral("res://jugador.tscn");
    QCOMPARE(p.tipoDe(&propio), QStringLiteral("Label"));
    QCOMPARE(p.codigoDe(&propio), QStringLiteral("res://propio.tlv"));
    tolvo::Nodo instanciado;
    instanciado.instancia = QStringLiteral("res://jugador.tscn");
    QCOMPARE(p.tipoDe(&instanciado), QStringLiteral("CharacterBody2D"));
    QCOMPARE(p.codigoDe(&instanciado), QStringLiteral("res://jugador.tlv"));
    // El guion se busca un solo nivel abajo; el tipo, hasta el fondo.
    tolvo::Nodo doble;
    // The root of envuelve.tscn is itself an instance with neither type nor script. The type is
    // followed on to jugador.tscn, while the script search stops at that root and gives nothing.
    doble.instancia = QStringLiteral("res://envuelve.tscn");
    QCOMPARE(p.tipoDe(&doble), QStringLiteral("CharacterBody2D"));
    QCOMPARE(p.codigoDe(&doble), QString());
    tolvo::Nodo roto;
    roto.instancia = QStringLiteral("res://falta.tscn");
    QCOMPARE(p.tipoDe(&roto), QString());
    QCOMPARE(p.codigoDe(&roto), QString());
}

void ProyectoPrueba::contieneA_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("contiene");
    // Equal paths count as containing before any file is read, so the answer is true even though
    // the scene doesn't exist.
    QTest::newRow("sí misma sin archivo") << "res://no_existe.tscn" << "res://no_existe.tscn" << true;
    QTest::newRow("a ilegible") << "res://no_existe.tscn" << "res://hoja.tscn" << false;
    QTest::newRow("instancia en un nieto") << "res://rama.tscn" << "res://hoja.tscn" << true;
    QTest::newRow("dos niveles") << "res://tronco.tscn" << "res://hoja.tscn" << true;
    QTest::newRow("no la contiene") << "res://hoja.tscn" << "res://rama.tscn" << false;
    // From c1 there are eight instance steps to hoja: c1 to c2 and so on up to c8, then hoja. That
    // is still within the depth that is followed to the end.
    QTest::newRow("cadena de ocho") << "res://c1.tscn" << "res://hoja.tscn" << true;
    // From c0 there are nine steps. The answer is true although otra.tscn appears nowhere in the
    // chain: when the search runs out of depth it assumes containment. The c7 row, with two steps,
    // shows that a short chain gives a real no.
    QTest::newRow("cadena de nueve cuenta como que contiene") << "res://c0.tscn" << "res://otra.tscn" << true;
    QTest::newRow("cadena corta que no la contiene") << "res://c7.tscn" << "res://otra.tscn" << false;
}

void ProyectoPrueba::contieneA() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, contiene);
    Proyecto p = proyectoEn(QStringLiteral("contiene"));
    escribir(p.carpeta + "/hoja.tscn", escenaDeTipo("Node2D"));
    escribir(p.carpeta + "/rama.tscn", escenaQueInstancia("res://hoja.tscn", "nieto"));
    escribir(p.carpeta + "/tronco.tscn", escenaQueInstancia("res://rama.tscn", "nieto"));
    // c0 → c1 → … → c8 → hoja: nueve escenas instanciadas una dentro de otra.
    for (int i = 0; i < 8; ++i)
        escribir(p.carpeta + QStringLiteral("/c%1.tscn").arg(i),
                 escenaQueInstancia(QStringLiteral("res://c%1.tscn").arg(i + 1), "nieto"));
    escribir(p.carpeta + "/c8.tscn", escenaQueInstancia("res://hoja.tscn", "nieto"));
    QCOMPARE(p.contieneA(a, b, 0), contiene);
}

void ProyectoPrueba::guionNuevo() {
    // The tolvo:: qualifier is needed: inside this method the bare name finds the test's own slot,
    // which takes no arguments. The comparison covers the tabs, blank lines and final newline too.
    const QString texto = tolvo::guionNuevo(QStringLiteral("Personaje2D"));
    QCOMPARE(texto, QString::fromUtf8(
                        "basado_en Personaje2D\n\n\n# Cuando el nodo aparece en la escena.\nfuncion _al_iniciar():\n"
                        "\tpendiente\n\n\n# Todo el tiempo: «delta» es lo que pasó desde la vez anterior, en "
                        "segundos.\nfuncion _hacer_siempre(delta: Decimal):\n\tpendiente\n"));
}

void ProyectoPrueba::paraElMotor_data() {
    QTest::addColumn<QString>("pedida");
    QTest::addColumn<QString>("escena");
    QTest::newRow("vacía es la principal") << "" << "niveles/principal.tscn";
    QTest::newRow("otra con prefijo") << "res://niveles/uno.tscn" << "niveles/uno.tscn";
    QTest::newRow("otra sin prefijo") << "dos.tscn" << "dos.tscn";
}

void ProyectoPrueba::paraElMotor() {
    QFETCH(QString, pedida);
    QFETCH(QString, escena);
    Proyecto p = proyectoEn(QStringLiteral("motor"));
    p.nombre = QStringLiteral("Nave");
    p.escenaPrincipal = QStringLiteral("res://niveles/principal.tscn");
    p.ancho = 800;
    p.alto = 450;
    const quimbal::Proyecto juego = p.paraElMotor(pedida);
    QCOMPARE(juego.escena, escena);
    QCOMPARE(juego.nombre, QStringLiteral("Nave"));
    QCOMPARE(juego.ancho, 800);
    QCOMPARE(juego.alto, 450);
    QCOMPARE(juego.extra, quimbal::accionesDeTeclas());
    QVERIFY(juego.autoloads.isEmpty());
}

void ProyectoPrueba::paraElMotorLosArchivos() {
    Proyecto p = proyectoEn(QStringLiteral("motorarchivos"));
    // Mentions jugador.tlv followed by a quotation mark, to catch a replacement that also runs
    // over scripts. The script must arrive unchanged and under its .tlv name.
    const QByteArray guion = "basado_en Personaje2D\n# Usa jugador.tlv\"de verdad\"\n";
    // Has CRLF line endings and a label whose text names the script file. Only the resource path
    // may change, so the line endings and that text must come through intact.
    const QByteArray escena =
        "[gd_scene load_steps=2 format=3]\r\n\r\n"
        "[ext_resource type=\"Script\" path=\"res://jugador.tlv\" id=\"1\"]\r\n\r\n"
        "[node name=\"Jugador\" type=\"Label\"]\r\n"
        "text = \"Abrí jugador.tlv\"\r\nscript = ExtResource(\"1\")\r\n";
    escribir(p.carpeta + "/jugador.tlv", guion);
    escribir(p.carpeta + "/niveles/jugador.tscn", escena);
    escribir(p.carpeta + "/nave.png", "png");
    escribir(p.carpeta + "/nave.png.import", "import");
    escribir(p.carpeta + "/proyecto.mitolvo", "[proyecto]\n");
    escribir(p.carpeta + "/.godot/cosa.tscn", escenaDeTipo("Node"));
    const quimbal::Proyecto juego = p.paraElMotor();
    // Text files travel by content in archivos and the rest by absolute path in copias. The count
    // shows that the hidden scene, the .import file and the project file stay out.
    QCOMPARE(juego.archivos.keys().size(), 2);
    QCOMPARE(juego.archivos.value("jugador.tlv"), QString::fromUtf8(guion));
    QString esperada = QString::fromUtf8(escena);
    // The pattern includes both the prefix and the closing quote, so the label's text doesn't
    // match.
    esperada.replace(QStringLiteral("res://jugador.tlv\""), QStringLiteral("res://jugador.gd\""));
    QCOMPARE(juego.archivos.value("niveles/jugador.tscn"), esperada);
    QVERIFY(esperada.contains(QString::fromUtf8("text = \"Abrí jugador.tlv\"")));
    QCOMPARE(juego.copias.size(), 1);
    QCOMPARE(juego.copias.value("nave.png"), QDir(p.carpeta).absoluteFilePath("nave.png"));
}

// La copia entera que deja un guardado cortado justo al reemplazar el archivo: ni la lista, ni el
// juego, ni lo exportado la ven, y al abrir se borra si el archivo al que pertenece está entero.
void ProyectoPrueba::sobrasDeUnGuardado_data() {
    QTest::addColumn<QString>("sobra");
    QTest::addColumn<QString>("duenio");  // el archivo al que pertenece, vacío si no está
    QTest::addColumn<QByteArray>("suyo");
    QTest::addColumn<bool>("seVe");
    QTest::addColumn<bool>("seBorra");
    QTest::addColumn<bool>("deAntes");  // escrita antes que su archivo, no por un guardado cortado
    const QByteArray escena = escenaDeTipo("Node2D");
    QTest::newRow("de una escena") << "principal.tscn.hZfugy" << "principal.tscn" << escena << false << true << false;
    QTest::newRow("de una imagen traída") << "fondos/cielo.png.QwErTy" << "fondos/cielo.png" << QByteArray("png")
                                          << false << true << false;
    // An empty script counts as whole, so its leftover is deleted; being empty is not a sign of
    // damage here.
    QTest::newRow("de un guion vacío") << "jugador.tlv.AbCdEf" << "jugador.tlv" << QByteArray() << false << true << false;
    // Si la escena no se entiende, la copia puede ser lo único bueno: queda.
    QTest::newRow("de una escena rota") << "principal.tscn.hZfugy" << "principal.tscn" << QByteArray("[gd_sc")
                                        << false << false << false;
    // With no owner beside it, the copy may be all that remains of the image, so it stays listed
    // and is kept.
    QTest::newRow("de una imagen que ya no está") << "cielo.png.QwErTy" << "" << QByteArray() << true << false << false;
    // Six characters with digits among them are enough to hide the file but not to delete it.
    // Hiding is the looser rule and deleting the stricter one.
    QTest::newRow("con números no es de QSaveFile") << "principal.tscn.a1B2c3" << "principal.tscn" << escena
                                                    << false << false << false;
    // A two-character ending doesn't look like a temporary copy, so the file is listed like any
    // other.
    QTest::newRow("otro nombre del chico") << "principal.tscn.v2" << "principal.tscn" << escena << true << false << false;
    // Seis letras puestas a mano antes de seguir editando: el juego no la recibe, pero no se borra.
    QTest::newRow("copia puesta a mano") << "principal.tscn.backup" << "principal.tscn" << escena << false << false << true;
}

void ProyectoPrueba::sobrasDeUnGuardado() {
    QFETCH(QString, sobra);
    QFETCH(QString, duenio);
    QFETCH(QByteArray, suyo);
    QFETCH(bool, seVe);
    QFETCH(bool, seBorra);
    QFETCH(bool, deAntes);
    // One folder per row, since limpiarSobras counts across the project and files from an earlier
    // row would alter the number.
    Proyecto p = proyectoEn(QStringLiteral("sobras ") + QTest::currentDataTag());
    // Its root type differs from that of the owner scenes, so the last comparison would notice if
    // the copy had replaced its file.
    escribir(p.carpeta + "/" + sobra, escenaDeTipo("Sprite2D"));
    if (!duenio.isEmpty())
        escribir(p.carpeta + "/" + duenio, suyo);
    // Un guardado cortado escribe la copia después que su archivo; la hecha a mano es de antes.
    QFile copia(p.carpeta + "/" + sobra);
    // ReadWrite because setFileTime needs an open file and this mode keeps the content, while
    // WriteOnly alone would truncate it.
    QVERIFY(copia.open(QIODevice::ReadWrite));
    const QDateTime suya = QFileInfo(p.carpeta + "/" + (duenio.isEmpty() ? sobra : duenio)).lastModified();
    // The times are set explicitly, as two files written in a row may get the same one. Two
    // seconds later stands for an interrupted save and sixty seconds earlier for a copy made by
    // hand.
    QVERIFY(copia.setFileTime(deAntes ? suya.addSecs(-60) : suya.addSecs(2),
                              QFileDevice::FileModificationTime));
    copia.close();
    // The list and the engine's project are checked before limpiarSobras, which may delete the
    // file. Both must agree on whether it is visible.
    QCOMPARE(p.archivos().contains(sobra), seVe);
    const quimbal::Proyecto juego = p.paraElMotor();
    // Looks in both maps because the file's ending decides whether it would travel as text or as a
    // copy.
    QCOMPARE(juego.copias.contains(sobra) || juego.archivos.contains(sobra), seVe);
    QCOMPARE(p.limpiarSobras(), seBorra ? 1 : 0);
    QCOMPARE(QFile::exists(p.carpeta + "/" + sobra), !seBorra);
    // Cleaning up must never alter the owner, not even when it is damaged.
    if (!duenio.isEmpty())
        QCOMPARE(leer(p.carpeta + "/" + duenio).toUtf8(), suyo);
}

MI_TOLVO_PRUEBA(ProyectoPrueba)
#include "proyecto_prueba.moc"
