// De la obra al juego que corre: generarProyecto, Motor::preparar en una carpeta temporal,
// la sintaxis de cada .gd, las escenas leídas de vuelta y el motor suplente sin quejas.

#include "app/generador/proyecto_de_obra.h"
#include "comun/prueba.h"
#include "comun/tablas.h"
#include "comun/revisor_gdscript.h"
#include "lenguaje/motor.h"
#include "lenguaje/traductor.h"
#include "modelo/escena.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

using namespace quimbal;

namespace {

// The build has to define MI_TOLVO_SUPLENTE as a string literal. The same path is given to Motor
// and started directly by correrElSuplente.
const QString kSuplente = QStringLiteral(MI_TOLVO_SUPLENTE);

// Archivos de afuera para traer: un dibujo chico, uno grande, un svg y dos sonidos.
bool prepararOrigenes(const QString& carpeta) {
    QImage chico(16, 16, QImage::Format_ARGB32);
    chico.fill(Qt::red);
    QImage grande(100, 100, QImage::Format_RGB32);
    grande.fill(Qt::blue);
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                           "<rect width=\"10\" height=\"10\" fill=\"green\"/></svg>";
    return chico.save(carpeta + "/gato.png") && grande.save(carpeta + "/Fondo del mar.jpg") &&
           pruebas::escribirArchivo(carpeta + "/estrella.svg", svg) &&
           pruebas::escribirArchivo(carpeta + "/ladrido.wav", pruebas::leerArchivo(":/sonidos/golpe.wav")) &&
           pruebas::escribirArchivo(carpeta + "/tema.wav", pruebas::leerArchivo(":/sonidos/alegre.wav"));
}

// Una obra con cada modelo, imágenes, sonidos propios, disfraces, tres escenas y código a mano.
Obra obraRica(const QString& origenes, const QString& recursos) {
    // The five traer calls below are what laObraSeJuega counts as 5 resources, so adding or
    // dropping one means changing the numbers there.
    Obra obra = Obra::nueva();
    obra.nombre = QStringLiteral("La \"gran\" aventura de Ñandú");
    QString error;
    const QString gato = obra.traer(origenes + "/gato.png", TipoRecurso::Imagen, recursos, &error);
    const QString mar = obra.traer(origenes + "/Fondo del mar.jpg", TipoRecurso::Imagen, recursos, &error);
    const QString estrella = obra.traer(origenes + "/estrella.svg", TipoRecurso::Imagen, recursos, &error);
    const QString ladrido = obra.traer(origenes + "/ladrido.wav", TipoRecurso::Sonido, recursos, &error);
    obra.traer(origenes + "/tema.wav", TipoRecurso::Musica, recursos, &error);
    obra.escenas.first().imagen = mar;
    obra.agregarEscena();
    obra.agregarEscena();
    obra.escenas[1].nombre = QStringLiteral("Cueva \\ \"oscura\"");
    for (const Modelo& modelo : biblioteca()) {
        Pieza& p = obra.agregar(modelo.id, QPointF(300, 200));
        // QString::arg would take the %1 for a place marker, so a generator that uses a name as a
        // template for arg would garble it.
        p.nombre = modelo.nombre + QStringLiteral(" 50%1");
    }
    // The reference holds until the next agregar, which may move the list of pieces, so this piece
    // has to be finished before the enemy is added.
    Pieza& conImagen = obra.agregar(QStringLiteral("personaje"), QPointF(600, 300));
    conImagen.nombre = QStringLiteral("Piso");
    conImagen.imagen = gato;
    // The second name matches no imported resource. The later count of 3 images (gato, mar and
    // estrella) requires that it add no file.
    conImagen.masDisfraces = {estrella, QStringLiteral("no existe")};
    conImagen.guion.append(Pila{{}, {bloqueNuevo("al_clic"), bloqueNuevo("siguiente_disfraz"), bloqueNuevo("sonar")}});
    // last().bloques.last() is the sonar block just appended, which now names the imported sound.
    // No block set up here names tema.wav, yet the count of sounds expects it in the folder too.
    conImagen.guion.last().bloques.last().valores = {ladrido};
    Pieza& aMano = obra.agregar(QStringLiteral("enemigo"), QPointF(700, 300));
    aMano.codigo = QStringLiteral("basado_en Personaje2D\n\nfuncion _al_iniciar():\n\tpasar\n");
    return obra;
}

// Paths come back complete, with carpeta in front. A folder that does not exist gives an empty
// list, so a count of 0 holds whether or not it was created. Sorting is needed because
// QDirIterator promises no order.
QStringList todos(const QString& carpeta, const QString& filtro) {
    QStringList archivos;
    QDirIterator it(carpeta, {filtro}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        archivos << it.next();
    archivos.sort();
    return archivos;
}

}  // namespace

// A QVERIFY that fails inside a private helper returns from that helper alone, and laObraSeJuega
// goes on with the next one. The helpers read the folder filled by Motor::preparar, so they must
// be called after it.
class JuegoDeObraPrueba : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void laObraSeJuega_data();
    void laObraSeJuega();

private:
    void revisarEscenas(const QString& carpeta);
    void revisarGuiones(const QString& carpeta);
    void correrElSuplente(const QString& carpeta);
};

void JuegoDeObraPrueba::initTestCase() {
    QVERIFY2(QFileInfo(kSuplente).isExecutable(), qPrintable(kSuplente));
}

void JuegoDeObraPrueba::laObraSeJuega_data() {
    QTest::addColumn<bool>("rica");
    QTest::newRow("obra nueva") << false;
    QTest::newRow("obra rica") << true;
}

void JuegoDeObraPrueba::laObraSeJuega() {
    QFETCH(bool, rica);
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    const QString origenes = raiz.filePath("afuera");
    const QString recursos = raiz.filePath("obra/recursos");
    QVERIFY(QDir().mkpath(origenes) && QDir().mkpath(recursos));
    QVERIFY(prepararOrigenes(origenes));
    const Obra obra = rica ? obraRica(origenes, recursos) : Obra::nueva();
    QCOMPARE(obra.recursos.size(), rica ? 5 : 0);

    const Proyecto proyecto = generarProyecto(obra, recursos);
    const QString carpeta = raiz.filePath("ensayo");
    Motor motor(kSuplente, &pruebas::traductorIncluido(), nullptr);
    QVERIFY(motor.preparar(proyecto, carpeta));

    // The new work already has 13 sounds; ladrido and tema bring the rich one to 15.
    QCOMPARE(todos(carpeta + "/sonidos", "*.wav").size(), rica ? 15 : 13);
    QCOMPARE(todos(carpeta + "/imagenes", "*").size(), rica ? 3 : 0);
    // One scene file per piece and one more for the whole: the three scenes of the rich work must
    // not add files of their own.
    QCOMPARE(todos(carpeta, "*.tscn").size(), obra.piezas.size() + 1);
    revisarEscenas(carpeta);
    correrElSuplente(carpeta);
    revisarGuiones(carpeta);
}

// Cada escena se lee de vuelta y cada recurso que nombra está en la carpeta.
void JuegoDeObraPrueba::revisarEscenas(const QString& carpeta) {
    static const QRegularExpression externo(QStringLiteral(R"re(^\[ext_resource [^\n]*path="res://([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    for (const QString& ruta : todos(carpeta, "*.tscn")) {
        const QString texto = QString::fromUtf8(pruebas::leerArchivo(ruta));
        QString error;
        const std::unique_ptr<tolvo::Escena> escena = tolvo::Escena::leer(texto, &error);
        QVERIFY2(escena && escena->raiz, qPrintable(ruta + ": " + error));
        for (auto m = externo.globalMatch(texto); m.hasNext();) {
            const QString nombrado = m.next().captured(1);
            QVERIFY2(QFile::exists(carpeta + "/" + nombrado), qPrintable(ruta + " → " + nombrado));
        }
    }
}

void JuegoDeObraPrueba::correrElSuplente(const QString& carpeta) {
    // This must be in place before the process starts: the suplente is then expected to leave by
    // itself, with code 0, inside the 20 seconds allowed below.
    QVERIFY(pruebas::escribirArchivo(carpeta + "/guion_suplente.txt", "salir 0\n"));
    QProcess motor;
    // Merged, so the search for ERROR also sees what goes to the error channel.
    motor.setProcessChannelMode(QProcess::MergedChannels);
    motor.start(kSuplente, {"--headless", "--path", carpeta, "--", "--quimbal=4242"});
    QVERIFY(motor.waitForFinished(20000));
    const QString salida = QString::fromUtf8(motor.readAll());
    QCOMPARE(motor.exitCode(), 0);
    QVERIFY2(!salida.contains(QLatin1String("ERROR")), qPrintable(salida));
}

void JuegoDeObraPrueba::revisarGuiones(const QString& carpeta) {
    const QStringList revisar = todos(carpeta, "*.gd");
    QList<pruebas::ErrorGdscript> errores;
    QString falla;
    // A false return means the check itself could not be made, with the reason in falla; mistakes
    // found in the scripts arrive in errores and are tested apart.
    QVERIFY2(pruebas::revisarGdscript(revisar, &errores, &falla), qPrintable(falla));
    QVERIFY2(errores.isEmpty(), qPrintable(pruebas::describir(errores)));
}

MI_TOLVO_PRUEBA(JuegoDeObraPrueba)
#include "juego_de_obra_prueba.moc"
