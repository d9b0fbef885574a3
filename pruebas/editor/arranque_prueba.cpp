// El programa entero, como lo arranca una persona o un guion: la foto de --captura, los
// ejemplos copiados a Documentos, --tamano, --ejecutar y --exportar con lo que imprime y su
// código de salida. Corre bajo Xvfb con el motor suplente.

#include "comun/prueba.h"
#include "editor/carpeta_del_juego.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString kPrograma = QStringLiteral(MI_TOLVO_PROGRAMA);
const QString kSuplente = QStringLiteral(MI_TOLVO_SUPLENTE);

struct Corrida {
    int codigo = -1;
    QByteArray salida;
};

Corrida correr(const QStringList& argumentos) {
    QProcess programa;
    programa.setProcessChannelMode(QProcess::SeparateChannels);
    programa.start(kPrograma, argumentos);
    Corrida c;
    if (!programa.waitForFinished(60000)) {
        programa.kill();
        programa.waitForFinished();
        return c;
    }
    c.codigo = programa.exitStatus() == QProcess::NormalExit ? programa.exitCode() : -1;
    c.salida = programa.readAllStandardOutput();
    return c;
}

QString misProyectos() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("Mi Tolvo"));
}

}  // namespace

class ArranquePrueba : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void capturaDelGestorYEjemplos();
    void capturaDeUnEjemplo();
    void ejecutar();
    void exportar_data();
    void exportar();
    void exportarSinProyecto();

private:
    QTemporaryDir raiz;
    QString ejemplo;
    QString motor;
};

void ArranquePrueba::initTestCase() {
    QVERIFY(QFile::exists(kPrograma));
    ejemplo = QDir(QFileInfo(kPrograma).absolutePath()).filePath(QStringLiteral("Ejemplos/Salto y monedas"));
    QVERIFY(QFile::exists(ejemplo + QStringLiteral("/proyecto.mitolvo")));
    // Un motor con su plantilla de Windows al lado, como lo instala el programa.
    motor = raiz.filePath(QStringLiteral("motor/motor"));
    QDir().mkpath(raiz.filePath(QStringLiteral("motor")));
    QVERIFY(QFile::copy(kSuplente, motor));
    QVERIFY(pruebas::escribirArchivo(raiz.filePath(QStringLiteral("motor/plantilla_windows.exe")), "MZ plantilla"));
    qputenv("MI_TOLVO_SUPLENTE_REGISTRO", raiz.filePath(QStringLiteral("registro.txt")).toLocal8Bit());
}

// Sin --abrir se ve el gestor; los ejemplos llegan a Documentos y uno cambiado no se toca.
void ArranquePrueba::capturaDelGestorYEjemplos() {
    const QString foto = raiz.filePath(QStringLiteral("gestor.png"));
    const Corrida c = correr({"--tamano", "800x600", "--espera", "300", "--captura", foto});
    QCOMPARE(c.codigo, 0);
    QCOMPARE(QImage(foto).size(), QSize(800, 600));
    const QDir proyectos(misProyectos());
    QCOMPARE(proyectos.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"Que no te alcance", "Salto y monedas"}));
    QVERIFY(QFile::exists(proyectos.filePath(QStringLiteral("Salto y monedas/moneda.tscn"))));

    const QString cambiado = proyectos.filePath(QStringLiteral("Salto y monedas/jugador.tlv"));
    QVERIFY(pruebas::escribirArchivo(cambiado, "basado_en Personaje2D\n# mío\n"));
    QFile::remove(proyectos.filePath(QStringLiteral("Salto y monedas/moneda.tlv")));
    QVERIFY(QDir(proyectos.filePath(QStringLiteral("Que no te alcance"))).removeRecursively());
    QCOMPARE(correr({"--espera", "0", "--captura", foto}).codigo, 0);
    QCOMPARE(pruebas::leerArchivo(cambiado), QByteArray("basado_en Personaje2D\n# mío\n"));
    QVERIFY(!QFile::exists(proyectos.filePath(QStringLiteral("Salto y monedas/moneda.tlv"))));
    QVERIFY(QFile::exists(proyectos.filePath(QStringLiteral("Que no te alcance/principal.tscn"))));
}

void ArranquePrueba::capturaDeUnEjemplo() {
    const QString foto = QDir::current().filePath(QStringLiteral("arranque_ejemplo.png"));
    QFile::remove(foto);
    const Corrida c = correr({"--abrir", ejemplo, "--espera", "800", "--captura", foto});
    QCOMPARE(c.codigo, 0);
    QCOMPARE(c.salida, QByteArray());
    QCOMPARE(QImage(foto).size(), QSize(1366, 740));
}

void ArranquePrueba::ejecutar() {
    QFile::remove(raiz.filePath(QStringLiteral("registro.txt")));
    const Corrida c = correr({"--motor", motor, "--abrir", ejemplo, "--ejecutar", "--espera", "2500", "--captura",
                              raiz.filePath(QStringLiteral("jugando.png"))});
    QCOMPARE(c.codigo, 0);
    const QByteArray registro = pruebas::leerArchivo(raiz.filePath(QStringLiteral("registro.txt")));
    QVERIFY2(registro.contains("\"--wid\""), registro.constData());
    QCOMPARE(registro.count('\n'), 1);  // un solo arranque, sin importar: el ejemplo no tiene imágenes
}

void ArranquePrueba::exportar_data() {
    QTest::addColumn<bool>("conMotor");
    QTest::addColumn<bool>("plantillaAlLado");
    QTest::newRow("con el motor") << true << false;
    QTest::newRow("sin motor ni plantilla") << false << false;
    QTest::newRow("sin motor, con la plantilla al lado") << false << true;
}

void ArranquePrueba::exportar() {
    QFETCH(bool, conMotor);
    QFETCH(bool, plantillaAlLado);
    const QString alLado = raiz.filePath(QStringLiteral("no_hay/plantilla_windows.exe"));
    QFile::remove(alLado);
    if (plantillaAlLado)
        QVERIFY(pruebas::escribirArchivo(alLado, "MZ"));
    const QString destino = raiz.filePath(QStringLiteral("salida.exe"));
    QFile::remove(destino);
    const QString rutaMotor = conMotor ? motor : raiz.filePath(QStringLiteral("no_hay/motor"));
    const Corrida c = correr({"--motor", rutaMotor, "--abrir", ejemplo, "--exportar", destino});
    if (conMotor) {
        QCOMPARE(c.salida, QByteArray("exportado\n"));
        QCOMPARE(c.codigo, 0);
        QVERIFY(QFileInfo(destino).size() > 999999);
    } else if (plantillaAlLado) {
        // El motor no arranca: no hay «finished», y aun así termina con su razón.
        QCOMPARE(QString::fromUtf8(c.salida),
                 QStringLiteral("Exportando el juego para Windows… (tarda unos segundos) | ✖ No se pudo exportar el "
                                "juego: no se encontró o no se puede abrir el motor de juegos «%1».\n")
                     .arg(QDir::toNativeSeparators(rutaMotor)));
        QCOMPARE(c.codigo, 1);
        QFile::remove(alLado);
    } else {
        // Sin motor no hay versión, y sin versión no se sabe qué carpeta de Godot mirar: se dice dónde ponerla.
        QCOMPARE(QString::fromUtf8(c.salida),
                 QStringLiteral("✖ No se pudo exportar el juego: falta la plantilla de Windows del motor: copiá "
                                "«windows_release_x86_64.exe» de las plantillas de exportación de Godot a «%1».\n")
                     .arg(QDir::toNativeSeparators(alLado)));
        QCOMPARE(c.codigo, 1);
        QVERIFY(!QFile::exists(destino));
    }
}

// Con un --abrir que no es un proyecto no se exporta ni se imprime nada: queda el gestor.
void ArranquePrueba::exportarSinProyecto() {
    const QString destino = raiz.filePath(QStringLiteral("nada.exe"));
    const Corrida c = correr({"--motor", motor, "--abrir", raiz.filePath(QStringLiteral("no_es")), "--exportar",
                              destino, "--espera", "1000", "--captura", raiz.filePath(QStringLiteral("g.png"))});
    QCOMPARE(c.codigo, 0);
    QCOMPARE(c.salida, QByteArray());
    QVERIFY(!QFile::exists(destino));
}

MI_TOLVO_PRUEBA(ArranquePrueba)
#include "arranque_prueba.moc"
