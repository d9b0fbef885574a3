/*
 * Checks how the game's working folder is named, kept private to one account, cleaned and judged
 * to need an import. The path comes from the temporary folder and the effective user id, so two
 * accounts on one computer get different folders. The set of paths a project keeps, checked in one
 * test, is the kind of set that the cleaning test hands over to decide what survives. The import
 * test uses modification times, so it sets them by hand instead of waiting for the clock.
 */
#include "editor/carpeta_del_juego.h"

#include "comun/otra_cuenta.h"
#include "comun/prueba.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Walks the whole tree and gives paths relative to `carpeta`, hidden files included and folders
// left out. The sort is the plain case-sensitive one, with "." before the letters, so an expected
// list has to be written in that same order.
QStringList archivosDe(const QString& carpeta) {
    QStringList lista;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        lista << QDir(carpeta).relativeFilePath(it.next());
    lista.sort();
    return lista;
}

// The file has to be open for its time to be set, and ReadWrite keeps its content. A QVERIFY that
// fails here leaves only this helper: the failure is recorded, but the calling test carries on.
void ponerHora(const QString& ruta, const QDateTime& hora) {
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::ReadWrite));
    QVERIFY(archivo.setFileTime(hora, QFileDevice::FileModificationTime));
}

}  // namespace

// Qt Test runs the private slots as tests; one ending in `_data` supplies the rows for the test of
// the same name.
class CarpetaDelJuegoPrueba : public QObject {
    Q_OBJECT

private slots:
    void carpeta();
    void otraCuentaEnLaMismaComputadora_data();
    void otraCuentaEnLaMismaComputadora();
    void quedan();
    void limpiar();
    void importar_data();
    void importar();
};

void CarpetaDelJuegoPrueba::carpeta() {
    const QString temporal = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QCOMPARE(tolvo::carpetaDelJuego(QStringLiteral("mi_juego")),
             QDir(temporal).filePath(QStringLiteral("mi-tolvo-%1/juego/mi_juego").arg(::geteuid())));
}

void CarpetaDelJuegoPrueba::otraCuentaEnLaMismaComputadora_data() {
    QTest::addColumn<bool>("otraPrimero");
    QTest::newRow("otra cuenta jugó antes") << true;
    QTest::newRow("otra cuenta juega después") << false;
}

// En la sala de la escuela varios chicos usan la misma computadora, cada uno con su cuenta, y la
// carpeta temporal es de todos: el primero que juega no les quita la carpeta del juego a los demás.
void CarpetaDelJuegoPrueba::otraCuentaEnLaMismaComputadora() {
    if (::geteuid() != 0)
        QSKIP("Jugar con otra cuenta pide root.");
    QFETCH(bool, otraPrimero);
    pruebas::TemporalCompartida temporal;
    QVERIFY(temporal.valida);
    const QString nombre = QStringLiteral("mi_juego");
    // The path is asked for inside the inner function because it depends on the effective user id;
    // asked for outside, it would be root's folder. If the folder can't be made private, the file
    // isn't written and the result is false.
    const auto juegaLaOtra = [&nombre] {
        return pruebas::comoOtraCuenta([&nombre] {
            return tolvo::hacerPrivadaLaCarpetaDelJuego(nombre) &&
                   pruebas::escribirArchivo(tolvo::carpetaDelJuego(nombre) + QStringLiteral("/project.godot"), "suyo");
        });
    };
    if (otraPrimero)
        QVERIFY(juegaLaOtra());
    QVERIFY(tolvo::hacerPrivadaLaCarpetaDelJuego(nombre));
    const QString mia = tolvo::carpetaDelJuego(nombre);
    // Makes sure the path falls inside the shared temporary folder, since the count of folders
    // below looks only there.
    QVERIFY(mia.startsWith(temporal.path() + u'/'));
    QVERIFY(pruebas::escribirArchivo(mia + QStringLiteral("/project.godot"), "mío"));
    if (!otraPrimero)
        QVERIFY(juegaLaOtra());
    // Cada una con su carpeta, suya y privada; lo de una no pisa lo de la otra.
    QCOMPARE(pruebas::leerArchivo(mia + QStringLiteral("/project.godot")), QByteArray("mío"));
    const QFileInfoList arriba = QDir(temporal.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(arriba.size(), 2);
    QSet<uint> duenos;
    for (const QFileInfo& info : arriba) {
        duenos.insert(info.ownerId());
        // The mask keeps the read and write bits of group and others, and none may remain: 0700
        // passes, 0755 leaves both read bits and fails.
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }
    // A set, so two folders with the same owner would collapse into one entry and fail. The 0 is
    // this process, which got past the skip by being root.
    QCOMPARE(duenos, (QSet<uint>{0, uint(pruebas::kOtraCuenta)}));
}

void CarpetaDelJuegoPrueba::quedan() {
    quimbal::Proyecto d;
    d.archivos.insert(QStringLiteral("jugador.tlv"), QString());
    d.archivos.insert(QStringLiteral("niveles/uno.tscn"), QString());
    d.archivos.insert(QStringLiteral("raro.TLV"), QString());
    d.copias.insert(QStringLiteral("musica.ogg"), QStringLiteral("/x/musica.ogg"));
    // `project.godot` is expected though the project doesn't list it. The ending changes to `.gd`
    // only for lowercase `.tlv`, and a copy counts by its destination, not by its source path.
    const QSet<QString> esperado = {"project.godot", "jugador.gd", "niveles/uno.tscn", "raro.TLV", "musica.ogg"};
    QCOMPARE(tolvo::rutasQueQuedan(d), esperado);
}

// Lo que quedó de una corrida vieja: se borra lo que el proyecto ya no tiene, con sus notas,
// y se deja lo del motor y las notas de lo que sigue.
void CarpetaDelJuegoPrueba::limpiar() {
    QTemporaryDir juego;
    // Each leftover tries one rule: `notas.txt.uid` is a note whose file isn't there, `.oculto` is
    // hidden, and `Principal.tscn` differs from a kept name only in its capital.
    const QStringList antes = {
        ".godot/imported/fondo.png-abc.ctex", ".godot/uid_cache.bin", "fondo.png", "fondo.png.import",
        "jugador.gd", "jugador.gd.uid", "musica.ogg", "musica.ogg.import", "notas.txt.uid", "project.godot",
        "viejo/escena.tscn", ".oculto", "principal.tscn", "principal.tscn.uid", "Principal.tscn",
    };
    for (const QString& ruta : antes)
        QVERIFY(pruebas::escribirArchivo(juego.filePath(ruta), "x"));
    const QSet<QString> quedan = {"project.godot", "fondo.png", "musica.ogg", "principal.tscn"};
    tolvo::limpiarCarpetaDelJuego(juego.path(), quedan);
    const QStringList despues = {
        ".godot/imported/fondo.png-abc.ctex", ".godot/uid_cache.bin", "fondo.png", "fondo.png.import", "musica.ogg",
        "musica.ogg.import", "principal.tscn", "principal.tscn.uid", "project.godot",
    };
    QCOMPARE(archivosDe(juego.path()), despues);
    QVERIFY(QDir(juego.filePath("viejo")).exists());  // las carpetas quedan
}

void CarpetaDelJuegoPrueba::importar_data() {
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("nota");  // "" sin .import; "vieja" más vieja que el origen; "nueva" al día
    QTest::addColumn<bool>("hace");
    QTest::newRow("imagen sin importar") << "fondo.png" << "" << true;
    QTest::newRow("imagen al día") << "fondo.png" << "nueva" << false;
    QTest::newRow("imagen tocada después") << "fondo.png" << "vieja" << true;
    QTest::newRow("PNG en mayúsculas cuenta") << "img/Cielo.PNG" << "" << true;
    QTest::newRow("sonido sin importar") << "salto.wav" << "" << true;
    QTest::newRow("letra sin importar") << "letra.otf" << "" << true;
    QTest::newRow("un texto no se importa") << "notas.txt" << "" << false;
    QTest::newRow("sin extensión") << "LEEME" << "" << false;
    QTest::newRow("punto en la carpeta") << "img.png/dato" << "" << false;
}

void CarpetaDelJuegoPrueba::importar() {
    QFETCH(QString, destino);
    QFETCH(QString, nota);
    QFETCH(bool, hace);
    QTemporaryDir proyecto;
    QTemporaryDir juego;
    // The source has no extension, so whether it is importable has to come from `destino`.
    const QString origen = proyecto.filePath(QStringLiteral("origen"));
    QVERIFY(pruebas::escribirArchivo(origen, "x"));
    // Set 100 seconds back so that both notes also fall in the past: the old one at 110 seconds
    // ago, the new one at 90.
    const QDateTime hora = QDateTime::currentDateTime().addSecs(-100);
    ponerHora(origen, hora);
    // With an empty `nota` the game folder stays empty. The copy itself is never created there, so
    // the answer can't depend on finding it.
    if (!nota.isEmpty()) {
        const QString import = juego.filePath(destino + QStringLiteral(".import"));
        QVERIFY(pruebas::escribirArchivo(import, "x"));
        ponerHora(import, nota == QLatin1String("vieja") ? hora.addSecs(-10) : hora.addSecs(10));
    }
    quimbal::Proyecto d;
    d.archivos.insert(QStringLiteral("guion.tlv"), QString());  // los textos no se importan
    d.copias.insert(destino, origen);
    QCOMPARE(tolvo::hayQueImportar(d, juego.path()), hace);
}

MI_TOLVO_PRUEBA(CarpetaDelJuegoPrueba)
#include "carpeta_del_juego_prueba.moc"
