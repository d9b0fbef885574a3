/*
 * Tries whole-file reads and writes, private folders and text shortening against a real file
 * system. The write tests save a file, make the next write fail and then check the result and that
 * the old content survived, in most cases along with the reason given. The read and folder tests
 * lay out pipes, links and open permissions and watch how they are handled. Some cases depend on
 * the user: root ignores a missing write permission, while changing an owner needs root. Each test
 * makes its own temporary folders, so the order of the slots does not matter.
 */
#include "plataforma/archivos.h"

#include "comun/disco_chico.h"
#include "comun/prueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace quimbal::plataforma;

namespace {

// Lo que hay en la carpeta, sin el relleno del disco: un guardado que falla no deja nada de más.
QStringList archivosEn(const QString& carpeta) {
    // Hidden and system entries are listed too, so a leftover temporary file with a leading dot
    // would show up.
    QStringList lista = QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System);
    lista.removeAll(QStringLiteral(".relleno"));
    return lista;
}

// Uses lstat so that a symbolic link is reported as a link and not as the folder it points to. The
// struct starts at zero, so if the call fails the mode is 0 and no file type matches.
mode_t modoDe(const QString& ruta) {
    struct stat datos {};
    ::lstat(QFile::encodeName(ruta).constData(), &datos);
    return datos.st_mode;
}

}  // namespace

class ArchivosPrueba : public QObject {
    Q_OBJECT

private slots:
    void escribirEnDiscoLleno_data();
    void escribirEnDiscoLleno();
    void escribirEnSoloLectura();
    void escribirSinPermiso();
    void leerSoloArchivosComunes_data();
    void leerSoloArchivosComunes();
    void leerUnoEnorme();
    void carpetaPrivada_data();
    void carpetaPrivada();
    void carpetaDeOtroUsuario();
    void textoAcotado_data();
    void textoAcotado();
};

// Sobre un archivo de 6 KB, como una escena: el disco lleno se nota recién al vaciar el búfer.
void ArchivosPrueba::escribirEnDiscoLleno_data() {
    QTest::addColumn<bool>("copiar");
    QTest::newRow("escribir") << false;
    QTest::newRow("copiar") << true;
}

void ArchivosPrueba::escribirEnDiscoLleno() {
    QFETCH(bool, copiar);
    pruebas::DiscoChico disco;
    const QString ruta = disco.ruta(QStringLiteral("principal.tscn"));
    const QByteArray antes(6 * 1024, 'a');
    // This first save must work: its 6 KB of "a" are what has to survive the failed attempt.
    QVERIFY(escribirEntero(ruta, antes));
    // The source of the copy lies outside the small disk and is written before it is filled, so
    // what runs out of room is the destination.
    QTemporaryDir afuera;
    const QString origen = afuera.filePath(QStringLiteral("nuevo.png"));
    const QByteArray nuevo(8 * 1024, 'b');
    QVERIFY(pruebas::escribirArchivo(origen, nuevo));

    disco.llenar();
    QString motivo;
    // Both rows share every check below: copying and writing must fail in the same way and with
    // the same reason.
    const bool bien = copiar ? copiarEntero(origen, ruta, &motivo) : escribirEntero(ruta, nuevo, &motivo);
    disco.vaciar();
    QVERIFY(!bien);
    // Con el límite por archivo (sin tmpfs) la escritura queda corta sin un errno que nombrar.
    if (disco.montado())
        QCOMPARE(motivo, QStringLiteral("el disco está lleno"));
    // The old file has to remain whole, neither emptied nor cut short, so the new content cannot
    // be written straight over it.
    QCOMPARE(pruebas::leerArchivo(ruta), antes);
    QCOMPARE(archivosEn(disco.carpeta()), QStringList{QStringLiteral("principal.tscn")});
    // Con lugar otra vez, se guarda.
    QVERIFY(escribirEntero(ruta, nuevo, &motivo));
    QCOMPARE(pruebas::leerArchivo(ruta), nuevo);
}

void ArchivosPrueba::escribirEnSoloLectura() {
    pruebas::DiscoChico disco;
    if (!disco.montado())
        QSKIP("Un disco de solo lectura pide montar un tmpfs (root).");
    const QString ruta = disco.ruta(QStringLiteral("jugador.tlv"));
    QVERIFY(escribirEntero(ruta, "basado_en Nodo2D\n"));
    QVERIFY(disco.soloLectura(true));
    QString motivo;
    // Two cases on the same medium: creating a file that did not exist, and then replacing one
    // that did.
    QVERIFY(!escribirEntero(disco.ruta(QStringLiteral("nuevo.tlv")), "x", &motivo));
    QCOMPARE(motivo, QStringLiteral("el disco o la carpeta es de solo lectura"));
    QVERIFY(!escribirEntero(ruta, "otra cosa", &motivo));
    QVERIFY(disco.soloLectura(false));
    // The original text must still be there after the refused replacement.
    QCOMPARE(pruebas::leerArchivo(ruta), QByteArray("basado_en Nodo2D\n"));
}

void ArchivosPrueba::escribirSinPermiso() {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("obra.json"));
    QVERIFY(escribirEntero(ruta, "{}"));
    // Only the file loses its write permission; its folder stays writable. A writer that swaps in
    // a new file by renaming would not be stopped by that, so the refusal has to come from looking
    // at the file itself.
    QFile::setPermissions(ruta, QFile::ReadOwner);
    QString motivo;
    // root escribe igual un archivo sin permiso de escritura: ahí no hay nada que ver.
    if (::geteuid() != 0) {
        QVERIFY(!escribirEntero(ruta, "{\"nuevo\": 1}", &motivo));
        QCOMPARE(motivo, QStringLiteral("el archivo es de solo lectura"));
        QCOMPARE(pruebas::leerArchivo(ruta), QByteArray("{}"));
    }
    // Una carpeta donde iría el archivo.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("carpeta.tscn")));
    // Outside the branch above because it holds for root as well: a folder cannot be replaced by a
    // file.
    QVERIFY(!escribirEntero(dir.filePath(QStringLiteral("carpeta.tscn")), "x", &motivo));
    QCOMPARE(motivo, QStringLiteral("en su lugar hay una carpeta"));
}

// Un caño con nombre colgaría open() para siempre; un enlace a /dev/zero no termina nunca.
void ArchivosPrueba::leerSoloArchivosComunes_data() {
    QTest::addColumn<QString>("cual");
    // An empty reason means that the read is expected to succeed.
    QTest::addColumn<QString>("motivo");
    QTest::newRow("común") << "comun" << QString();
    // Links are not refused as such; what counts is the kind of file at the other end.
    QTest::newRow("enlace a uno común") << "enlace" << QString();
    QTest::newRow("caño con nombre") << "cano" << "no es un archivo común";
    QTest::newRow("enlace a /dev/zero") << "cero" << "no es un archivo común";
    QTest::newRow("carpeta") << "carpeta" << "no es un archivo común";
    QTest::newRow("no está") << "nada" << "no está";
}

void ArchivosPrueba::leerSoloArchivosComunes() {
    QFETCH(QString, cual);
    QFETCH(QString, motivo);
    QTemporaryDir dir;
    const QString comun = dir.filePath(QStringLiteral("comun"));
    // Every row creates all the entries and then reads only the one named in "cual"; "nada" is
    // never created.
    QVERIFY(pruebas::escribirArchivo(comun, "[gd_scene format=3]\n"));
    QVERIFY(QFile::link(comun, dir.filePath(QStringLiteral("enlace"))));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("cano"))).constData(), 0600), 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("cero"))));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("carpeta")));

    QByteArray bytes;
    QString dicho;
    QElapsedTimer reloj;
    reloj.start();
    const bool bien = leerEntero(dir.filePath(cual), &bytes, &dicho);
    // Time is part of the contract: the pipe and the endless device must be turned down promptly.
    QVERIFY(reloj.elapsed() < 2000);
    QCOMPARE(bien, motivo.isEmpty());
    QCOMPARE(dicho, motivo);
    // A refused read must leave the buffer empty, with no partial content.
    QCOMPARE(bytes, bien ? QByteArray("[gd_scene format=3]\n") : QByteArray());
}

// Se mira el tamaño antes de leer: un archivo ralo de 17 MB no ocupa disco ni se lee.
void ArchivosPrueba::leerUnoEnorme() {
    QTemporaryDir dir;
    QFile enorme(dir.filePath(QStringLiteral("jugador.tlv")));
    QVERIFY(enorme.open(QIODevice::WriteOnly));
    // One byte over the default limit, the smallest size that has to be refused.
    QVERIFY(enorme.resize(kLimiteDeLectura + 1));
    enorme.close();
    QByteArray bytes;
    QString motivo;
    QVERIFY(!leerEntero(enorme.fileName(), &bytes, &motivo));
    QCOMPARE(motivo, QStringLiteral("es demasiado grande (16 MB)"));
    // With the limit raised to exactly the file's size the read goes through, so the limit itself
    // is still allowed.
    QVERIFY(leerEntero(enorme.fileName(), &bytes, &motivo, kLimiteDeLectura + 1));
    QCOMPARE(bytes.size(), kLimiteDeLectura + 1);
}

// Lo que alguien pudo dejar en el lugar de la carpeta del juego, en una carpeta temporal de todos.
void ArchivosPrueba::carpetaPrivada_data() {
    // Where a link is placed before the call. An empty text places nothing, and "abierta" is a
    // keyword for the permissions case, not a path.
    QTest::addColumn<QString>("puesto");
    QTest::newRow("nada") << "";
    QTest::newRow("enlace en el lugar de la carpeta") << "mi-tolvo/juego/nave";
    QTest::newRow("enlace en el lugar de la de arriba") << "mi-tolvo";
    QTest::newRow("carpeta que todos escriben") << "abierta";
}

void ArchivosPrueba::carpetaPrivada() {
    QFETCH(QString, puesto);
    QTemporaryDir temporal;
    QTemporaryDir delChico;
    const QString tesoro = delChico.filePath(QStringLiteral("tesoro.tlv"));
    QVERIFY(pruebas::escribirArchivo(tesoro, "mío"));
    const QDir base(temporal.path());
    if (puesto == u"abierta") {
        QVERIFY(base.mkpath(QStringLiteral("mi-tolvo/juego/nave")));
        // An explicit chmod is needed because the mode that mkpath gives depends on the process
        // umask.
        QVERIFY(::chmod(QFile::encodeName(base.filePath(QStringLiteral("mi-tolvo"))).constData(), 0777) == 0);
    } else if (!puesto.isEmpty()) {
        // The link's parent must exist first. For "mi-tolvo/juego/nave" this creates
        // mi-tolvo/juego; for "mi-tolvo" it is the temporary folder itself.
        base.mkpath(QFileInfo(base.filePath(puesto)).path());
        QVERIFY(QFile::link(delChico.path(), base.filePath(puesto)));
    }

    // The full qualification is required: inside this class the plain name would find the test
    // slot and not the function being tested.
    QVERIFY(quimbal::plataforma::carpetaPrivada(temporal.path(), QStringLiteral("mi-tolvo/juego/nave")));
    // Every level is checked, not just the last: each one must be a real folder, with any link
    // replaced, and open to its owner alone.
    for (const QString& parte : {QStringLiteral("mi-tolvo"), QStringLiteral("mi-tolvo/juego"),
                                 QStringLiteral("mi-tolvo/juego/nave")}) {
        const mode_t modo = modoDe(base.filePath(parte));
        QVERIFY2(S_ISDIR(modo), qPrintable(parte));
        QCOMPARE(modo & 0777, mode_t(0700));
    }
    // Lo que apuntaba el enlace no se tocó.
    QCOMPARE(pruebas::leerArchivo(tesoro), QByteArray("mío"));
    QCOMPARE(QDir(delChico.path()).entryList(QDir::Files), QStringList{QStringLiteral("tesoro.tlv")});
}

void ArchivosPrueba::carpetaDeOtroUsuario() {
    if (::geteuid() != 0)
        QSKIP("Dar una carpeta a otro usuario pide root.");
    QTemporaryDir temporal;
    const QDir base(temporal.path());
    QVERIFY(base.mkpath(QStringLiteral("mi-quimbal")));
    // Hands the upper folder to a user other than the one running the test, which must make the
    // whole request fail.
    QCOMPARE(::chown(QFile::encodeName(base.filePath(QStringLiteral("mi-quimbal"))).constData(), 65534, 65534), 0);
    QString error;
    QVERIFY(!quimbal::plataforma::carpetaPrivada(temporal.path(), QStringLiteral("mi-quimbal/ensayo"), &error));
    QVERIFY(error.contains(QStringLiteral("es de otro usuario")));
    // Nothing may be created inside the other user's folder before the refusal.
    QVERIFY(!QFileInfo::exists(base.filePath(QStringLiteral("mi-quimbal/ensayo"))));
}

void ArchivosPrueba::textoAcotado_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("largo");
    QTest::newRow("corto") << "Mi juego" << 8;
    // The result is 119 letters plus the ellipsis, 120 in all.
    QTest::newRow("17 millones de letras") << QString(17 * 1024 * 1024, u'a') << 120;
    // Un emoji partido dejaría medio carácter: se corta antes.
    QString emojis;
    for (int i = 0; i < 100; ++i)
        emojis += QStringLiteral("😀");
    // Each emoji takes two UTF-16 units, so the text has 200. Cutting at 119 would split the 60th
    // pair; the cut falls back to 59 pairs, 118 units, and the ellipsis makes 119.
    QTest::newRow("emojis") << emojis << 119;
}

void ArchivosPrueba::textoAcotado() {
    QFETCH(QString, texto);
    QFETCH(int, largo);
    const QString acotado = quimbal::plataforma::textoAcotado(texto);
    QCOMPARE(acotado.size(), largo);
    QVERIFY(!acotado.back().isHighSurrogate());
    // The ellipsis marks a cut, so it must appear only when the text had more than 120 units.
    QCOMPARE(acotado.endsWith(u'…'), texto.size() > 120);
}

MI_TOLVO_PRUEBA(ArchivosPrueba)

#include "archivos_prueba.moc"
