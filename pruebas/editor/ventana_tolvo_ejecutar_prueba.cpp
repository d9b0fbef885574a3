// Correr y exportar desde la ventana principal, con ventanas de verdad bajo Xvfb y el motor
// suplente: F5, F6 y F8, la importación, la salida y los errores en «Mensajes», la exportación
// para Windows y lo que pasa cuando el motor no arranca o la importación queda esperando.

#include "editor/ventana_tolvo.h"

#include "comun/prueba.h"
#include "comun/tablas.h"
#include "editor/carpeta_del_juego.h"
#include "editor/codigo/editor_tolvo.h"
#include "editor/codigo/panel_codigo.h"
#include "editor/lista_mensajes.h"
#include "lenguaje/explicador.h"
#include "lenguaje/motor.h"
#include "plataforma/ventanas.h"
#include "ventana_ayudas.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QJsonDocument>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

using tolvo::VentanaTolvo;

namespace {

// The path of the suplente engine comes from a build macro, so the tests do not search for it at
// run time.
const QString kSuplente = QStringLiteral(MI_TOLVO_SUPLENTE);
// The project name feeds the game folder in init() and also reappears in literal expectations: the
// proposed file prueba_de_correr.exe and the product name in the export presets. Changing it means
// changing those too.
const QString kNombre = QStringLiteral("Prueba de correr");

}  // namespace

// Each test builds a project on disk with armar(), opens it in a real window with abrir(), drives
// it by keys or direct calls, and then judges the result from three places: the messages list, the
// files written in the game folder, and the log of engine starts. The script given to armar()
// decides what the engine prints, how long it pauses and how it exits.
class VentanaTolvoEjecutarPrueba : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and around each row of the
    // functions that have a _data partner, so no row inherits the window or temporary folder of
    // the one before.
    void init();
    void cleanup();
    void f5ImportaUnaVezYMeteElJuego();
    void f6CorreLaEscenaQueSeVe();
    void noSeCorreMientrasImporta();
    void exportarCortaLaImportacion();
    void laImportacionSeCancela_data();
    void laImportacionSeCancela();
    void motorQueNoArranca_data();
    void motorQueNoArranca();
    void exportar();
    void exportacionQueFalla();
    void exportarAUnaCarpetaQueNoSePuede();
    void exportarConDialogo();
    void muchaSalida();
    void elPrimerErrorTraeLosMensajes();

private:
    // The script is saved in the project as guion_suplente.txt. conImagen adds one picture, which
    // is what makes a run need an import first.
    void armar(const QByteArray& guion, bool conImagen);
    void abrir(const QString& rutaMotor = kSuplente);
    // Una copia del motor suplente con una plantilla de Windows al lado, como la instala el programa.
    QString motorConPlantilla(const QByteArray& plantilla = "MZ");
    // Cada arranque del motor, con sus argumentos, en orden.
    QList<QStringList> invocaciones() const;
    int cuantas(const QString& argumento) const;
    bool hayMensaje(const QString& inicio) const;
    void apretar(Qt::Key tecla);

    // Holds the project, the engine copy, the log and the export targets of one test; the folder
    // is deleted when this pointer is reset.
    std::unique_ptr<QTemporaryDir> raiz;
    QString proyecto;
    // Depends on the project name alone and not on raiz, so the tests share this path and init()
    // has to empty it by hand.
    QString juego;
    std::unique_ptr<VentanaTolvo> ventana;
};

void VentanaTolvoEjecutarPrueba::init() {
    raiz = std::make_unique<QTemporaryDir>();
    proyecto = raiz->filePath(QStringLiteral("proyecto"));
    juego = tolvo::carpetaDelJuego(tolvo::nombreDeArchivo(kNombre));
    QDir(juego).removeRecursively();  // cada prueba empieza sin importaciones de antes
    // The engine inherits this variable when the window starts it, so it must be set before any
    // run. As raiz is new for each test, the log starts empty and the counts start at zero.
    qputenv("MI_TOLVO_SUPLENTE_REGISTRO", raiz->filePath(QStringLiteral("registro.txt")).toLocal8Bit());
}

void VentanaTolvoEjecutarPrueba::cleanup() {
    // The window goes first, while the project and the engine copy under raiz are still on disk;
    // then the folder can be removed.
    ventana.reset();
    raiz.reset();
}

// Writes a project with two scenes, so F5 and F6 can be told apart by the scene they run, and a
// script attached to the main scene, which gives the engine errors a line to point to.
void VentanaTolvoEjecutarPrueba::armar(const QByteArray& guion, bool conImagen) {
    QVERIFY(tolvo::Proyecto::crear(proyecto, kNombre));
    QVERIFY(pruebas::escribirArchivo(proyecto + QStringLiteral("/principal.tscn"),
             "[gd_scene format=3]\n\n[ext_resource type=\"Script\" path=\"res://jugador.tlv\" id=\"1\"]\n\n"
             "[node name=\"Principal\" type=\"Node2D\"]\n\n"
             "[node name=\"Jugador\" type=\"Node2D\" parent=\".\"]\nscript = ExtResource(\"1\")\n"));
    QVERIFY(pruebas::escribirArchivo(proyecto + QStringLiteral("/otra.tscn"), "[gd_scene format=3]\n\n[node name=\"Otra\" type=\"Node2D\"]\n"));
    QVERIFY(pruebas::escribirArchivo(proyecto + QStringLiteral("/jugador.tlv"),
             "basado_en Nodo2D\n\nfuncion _al_iniciar():\n\tescribir_mensajes(\"hola\")\n"));
    QVERIFY(pruebas::escribirArchivo(proyecto + QStringLiteral("/guion_suplente.txt"), guion));
    // The picture is the only file here that asks for an import: with it the first F5 logs one
    // "--import", without it the count stays at 0.
    if (conImagen) {
        QImage imagen(8, 8, QImage::Format_ARGB32);
        imagen.fill(Qt::red);
        QVERIFY(imagen.save(proyecto + QStringLiteral("/fondo.png")));
    }
}

// Besides being visible, the window must be active before returning, because apretar() sends its
// keys to the focused widget and there is none until the window system grants the focus.
void VentanaTolvoEjecutarPrueba::abrir(const QString& rutaMotor) {
    ventana = std::make_unique<VentanaTolvo>(rutaMotor, &pruebas::traductorIncluido(), &pruebas::explicadorIncluido());
    QVERIFY(ventana->abrirProyecto(proyecto));
    ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
    ventana->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ventana.get()));
}

// The export looks for plantilla_windows.exe beside the engine, so the engine is copied into a
// folder under raiz where the template can be written. Returns an empty path if the copy fails.
QString VentanaTolvoEjecutarPrueba::motorConPlantilla(const QByteArray& plantilla) {
    const QString copia = raiz->filePath(QStringLiteral("motor/motor"));
    QDir().mkpath(QFileInfo(copia).absolutePath());
    // QFile::copy() refuses to replace an existing file, so a second call in the same test keeps
    // the first copy and only rewrites the template. The copy also keeps the permissions, so it
    // can still be executed.
    if (!QFile::exists(copia) && !QFile::copy(kSuplente, copia))
        return {};
    pruebas::escribirArchivo(raiz->filePath(QStringLiteral("motor/plantilla_windows.exe")), plantilla);
    return copia;
}

// The log holds one JSON array of arguments per line. It is read again on each call, which lets
// the QTRY_ macros poll it while the engine is still starting.
QList<QStringList> VentanaTolvoEjecutarPrueba::invocaciones() const {
    QList<QStringList> lista;
    for (const QByteArray& linea : pruebas::leerArchivo(raiz->filePath(QStringLiteral("registro.txt"))).split('\n')) {
        // Splitting text that ends in a line break leaves an empty last piece; without this check
        // it would count as one more start.
        if (!linea.isEmpty())
            lista << QJsonDocument::fromJson(linea).toVariant().toStringList();
    }
    return lista;
}

// Counts starts, not appearances, and compares whole arguments. In these tests "--import" marks an
// import and "--wid" a game run; the log is never emptied within a test, so the counts add up over
// several runs.
int VentanaTolvoEjecutarPrueba::cuantas(const QString& argumento) const {
    int n = 0;
    for (const QStringList& una : invocaciones())
        n += una.contains(argumento) ? 1 : 0;
    return n;
}

// Compares only the beginning of each message, so the icon has to be part of the text searched
// for, while endings that vary can be left out.
bool VentanaTolvoEjecutarPrueba::hayMensaje(const QString& inicio) const {
    for (const QString& texto : ventana->textoDeMensajes()) {
        if (texto.startsWith(inicio))
            return true;
    }
    return false;
}

// Como el chico: la tecla va a lo que tenga el foco dentro de la ventana.
void VentanaTolvoEjecutarPrueba::apretar(Qt::Key tecla) {
    // With nothing focused the key goes to the window itself, so a shortcut can still be reached.
    QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : ventana.get();
    QTest::keyClick(foco, tecla);
}

void VentanaTolvoEjecutarPrueba::f5ImportaUnaVezYMeteElJuego() {
    armar("linea Hola desde el juego\n"
          "error SCRIPT ERROR: Invalid call. Nonexistent function 'volar' in base 'Node2D'.\n"
          "error    at: _ready (res://jugador.gd:3)\n"
          "esperar\n",
          true);
    abrir();
    apretar(Qt::Key_F5);
    // Checked without waiting: the switch to the game space happens on the key press itself, not
    // when the import ends.
    QCOMPARE(ventana->espacios->currentIndex(), int(VentanaTolvo::EspacioJuego));
    QTRY_VERIFY_WITH_TIMEOUT(ventana->motor->proceso.state() == QProcess::Running, 10000);
    // A process counts as running before it has written its line in the log, so the second entry
    // has to be waited for.
    QTRY_COMPARE(invocaciones().size(), 2);  // el motor anota apenas arranca
    const QList<QStringList> corridas = invocaciones();
    QCOMPARE(corridas.size(), 2);
    // The import must be the first start and is compared in full. The second is checked only for
    // "--wid", since the rest of its arguments is not what this test is about.
    QCOMPARE(corridas[0], (QStringList{"--headless", "--path", juego, "--import"}));
    QVERIFY(corridas[1].contains(QStringLiteral("--wid")));
    QVERIFY(QFile::exists(juego + QStringLiteral("/fondo.png.import")));

    // La ventana del juego queda adentro del espacio «Juego».
    const qint64 pid = ventana->motor->proceso.processId();
    // The game window belongs to another process and appears some time after it starts, so the
    // child windows of the screen widget are searched by process id until the result is not zero.
    QTRY_VERIFY_WITH_TIMEOUT(quimbal::plataforma::buscarEntreHijas(ventana->pantalla->winId(), pid) != 0, 10000);
    QTRY_VERIFY(ventana->botonDetener->isEnabled());
    QTRY_VERIFY(hayMensaje(QStringLiteral("Hola desde el juego")));
    QTRY_VERIFY(hayMensaje(QStringLiteral("✖ jugador.tlv, línea 3: ")));
    // The translated message has already arrived at this point, so this proves that the raw engine
    // text was replaced and not shown next to it.
    QVERIFY(!hayMensaje(QStringLiteral("SCRIPT ERROR")));
    QTest::qWait(200);
    const QRect marco = ventana->frameGeometry();
    // The picture is taken from the screen because grabbing the widget would only paint its own
    // content and leave out the embedded window of the other process. It is saved to be looked at;
    // nothing compares it.
    ventana->screen()->grabWindow(0, marco.x(), marco.y(), marco.width(), marco.height())
        .save(QStringLiteral("ventana_tolvo_jugando.png"));

    // Tocar el error lleva al renglón del guion en castellano.
    tolvo::ListaMensajes* lista = ventana->mensajes;
    QListWidgetItem* error = nullptr;
    for (int i = 0; i < lista->count(); ++i) {
        if (lista->item(i)->text().startsWith(QStringLiteral("✖ jugador.tlv")))
            error = lista->item(i);
    }
    QVERIFY(error);
    // The list item carries the path of the .tlv file, not of the generated .gd, and that path is
    // what the click has to open.
    QCOMPARE(error->data(Qt::UserRole).toString(), QStringLiteral("res://jugador.tlv"));
    // The click below uses viewport coordinates, so the item must be scrolled into view before its
    // rectangle is asked for.
    lista->scrollToItem(error);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(error).center());
    QCOMPARE(ventana->espacios->currentIndex(), int(VentanaTolvo::EspacioCodigo));
    QCOMPARE(ventana->codigo->actual(), QStringLiteral("res://jugador.tlv"));
    QCOMPARE(ventana->codigo->editorActual()->textCursor().blockNumber() + 1, 3);

    apretar(Qt::Key_F8);
    QTRY_VERIFY(hayMensaje(QStringLiteral("■ El juego terminó.")));
    QVERIFY(!ventana->botonDetener->isEnabled());

    // Sin cambios en la imagen, la segunda vez no se importa.
    apretar(Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(ventana->motor->proceso.state() == QProcess::Running, 10000);
    // The log still holds the first run, so two "--wid" entries mean one new game, and a single
    // "--import" means the second run skipped the import.
    QTRY_COMPARE(cuantas(QStringLiteral("--wid")), 2);
    QCOMPARE(cuantas(QStringLiteral("--import")), 1);
    apretar(Qt::Key_F8);
}

// The scene chosen is read from run/main_scene in the generated project.godot. The steps alternate
// between otra and principal, so each wait needs the file to be rewritten and cannot pass on the
// value left by the step before.
void VentanaTolvoEjecutarPrueba::f6CorreLaEscenaQueSeVe() {
    armar("esperar\n", false);
    abrir();
    QVERIFY(ventana->abrirEscena(QStringLiteral("res://otra.tscn")));
    apretar(Qt::Key_F6);
    QTRY_VERIFY_WITH_TIMEOUT(ventana->motor->proceso.state() == QProcess::Running, 10000);
    QCOMPARE(cuantas(QStringLiteral("--import")), 0);
    QVERIFY(pruebas::leerArchivo(juego + QStringLiteral("/project.godot")).contains("run/main_scene=\"res://otra.tscn\""));
    // F5 is pressed with the other game still running and the other scene still in view: it has to
    // go back to the main scene anyway.
    apretar(Qt::Key_F5);
    QTRY_VERIFY(pruebas::leerArchivo(juego + QStringLiteral("/project.godot")).contains("run/main_scene=\"res://principal.tscn\""));
    // Sin escena a la vista, F6 corre desde la principal.
    apretar(Qt::Key_F6);
    QTRY_VERIFY(pruebas::leerArchivo(juego + QStringLiteral("/project.godot")).contains("run/main_scene=\"res://otra.tscn\""));
    // The list is read again on each turn because closing a scene removes it. If a close is
    // refused, QVERIFY leaves the test instead of looping forever.
    while (!ventana->escenas.isEmpty())
        QVERIFY(ventana->cerrarEscena(ventana->escenas.first()));
    QVERIFY(!ventana->escenaActual);
    apretar(Qt::Key_F6);
    QTRY_VERIFY(pruebas::leerArchivo(juego + QStringLiteral("/project.godot")).contains("run/main_scene=\"res://principal.tscn\""));
    apretar(Qt::Key_F8);
    QTRY_VERIFY(!ventana->botonDetener->isEnabled());
}

// Mientras se importa, F5 y F6 no arman otra vez la carpeta ni empiezan otra importación.
void VentanaTolvoEjecutarPrueba::noSeCorreMientrasImporta() {
    // The import lasts 1.5 seconds, enough for the extra F5 and F6 to arrive while it is still
    // running.
    armar("al importar pausa 1500\nesperar\n", true);
    abrir();
    apretar(Qt::Key_F5);
    QTRY_COMPARE(cuantas(QStringLiteral("--import")), 1);
    QVERIFY(!ventana->botonEjecutar->isEnabled());
    QVERIFY(!ventana->botonEjecutarEscena->isEnabled());
    apretar(Qt::Key_F5);
    apretar(Qt::Key_F6);
    QTRY_VERIFY_WITH_TIMEOUT(ventana->motor->proceso.state() == QProcess::Running, 10000);
    QTRY_COMPARE(cuantas(QStringLiteral("--wid")), 1);
    // An unwanted second start would come a little late, so some time is allowed before counting
    // again; without it the checks below could pass too early.
    QTest::qWait(300);
    QCOMPARE(cuantas(QStringLiteral("--import")), 1);
    QCOMPARE(cuantas(QStringLiteral("--wid")), 1);
    QVERIFY(ventana->botonEjecutar->isEnabled());
    apretar(Qt::Key_F8);
}

// Una exportación mata la importación que espera: el juego viejo no arranca después.
void VentanaTolvoEjecutarPrueba::exportarCortaLaImportacion() {
    armar("al importar pausa 1000\nesperar\n", true);
    abrir(motorConPlantilla());
    apretar(Qt::Key_F5);
    QTRY_COMPARE(cuantas(QStringLiteral("--import")), 1);
    // The spy is connected before the export begins, so a signal sent from inside exportarA() is
    // counted as well.
    QSignalSpy exporto(ventana.get(), &VentanaTolvo::exporto);
    ventana->exportarA(raiz->filePath(QStringLiteral("juego.exe")));
    QTRY_COMPARE_WITH_TIMEOUT(exporto.count(), 1, 10000);
    QCOMPARE(exporto.at(0).at(0).toBool(), true);
    // The import pause is 1000 ms; waiting 1500 goes past the moment when the game would have
    // started if the import had survived.
    QTest::qWait(1500);
    QCOMPARE(cuantas(QStringLiteral("--wid")), 0);
    QVERIFY(ventana->motor->proceso.state() == QProcess::NotRunning);
    QVERIFY(ventana->botonEjecutar->isEnabled());
}

void VentanaTolvoEjecutarPrueba::laImportacionSeCancela_data() {
    QTest::addColumn<QString>("como");
    QTest::newRow("F8") << "F8";
    QTest::newRow("abrir otro proyecto") << "otro proyecto";
    QTest::newRow("ir al gestor") << "gestor";
    QTest::newRow("cerrar") << "cerrar";
}

// Each row leaves the import in a different way, but the end must be the same: no game started, no
// engine process and both run buttons enabled again.
void VentanaTolvoEjecutarPrueba::laImportacionSeCancela() {
    QFETCH(QString, como);
    armar("al importar pausa 1000\nesperar\n", true);
    const QString otro = raiz->filePath(QStringLiteral("otro"));
    QVERIFY(tolvo::Proyecto::crear(otro, QStringLiteral("Otro")));
    abrir();
    QSignalSpy alGestor(ventana.get(), &VentanaTolvo::volverAlGestor);
    apretar(Qt::Key_F5);
    QTRY_COMPARE(cuantas(QStringLiteral("--import")), 1);
    if (como == QLatin1String("F8")) {
        apretar(Qt::Key_F8);
    } else if (como == QLatin1String("otro proyecto")) {
        QVERIFY(ventana->abrirProyecto(otro));
    } else if (como == QLatin1String("gestor")) {
        QAction* ir = nullptr;
        // The action is found by its visible text, so renaming it in the menu makes the QVERIFY
        // below fail.
        for (QAction* accion : ventana->findChildren<QAction*>())
            ir = accion->text() == QStringLiteral("Ir al gestor de proyectos") ? accion : ir;
        QVERIFY(ir);
        ir->trigger();
        QCOMPARE(alGestor.count(), 1);
    } else {
        // Closing hides the window but the test still owns the object, so its buttons and process
        // can be examined afterwards.
        QVERIFY(ventana->close());
    }
    // Longer than the 1000 ms import pause, so a game still waiting for the import would show up
    // in the log.
    QTest::qWait(1800);
    QCOMPARE(cuantas(QStringLiteral("--wid")), 0);
    QVERIFY(ventana->motor->proceso.state() == QProcess::NotRunning);
    QVERIFY(ventana->botonEjecutar->isEnabled());
    QVERIFY(ventana->botonEjecutarEscena->isEnabled());
}

void VentanaTolvoEjecutarPrueba::motorQueNoArranca_data() {
    QTest::addColumn<QString>("que");
    QTest::newRow("importar") << "importar";
    QTest::newRow("jugar") << "jugar";
    QTest::newRow("exportar") << "exportar";
}

// Un motor que no está: se dice cuál, los botones vuelven y la exportación termina.
void VentanaTolvoEjecutarPrueba::motorQueNoArranca() {
    QFETCH(QString, que);
    // Only the "importar" row gets a picture, so there the start that fails is the import; in the
    // "jugar" row nothing needs importing and the game itself fails.
    armar("esperar\n", que == QLatin1String("importar"));
    const QString rutaMotor = raiz->filePath(QStringLiteral("sin_motor/motor.exe"));
    // The template is present although the engine is not, so the export fails because of the
    // engine and the message has to name it.
    QVERIFY(pruebas::escribirArchivo(raiz->filePath(QStringLiteral("sin_motor/plantilla_windows.exe")), "MZ"));
    abrir(rutaMotor);
    QSignalSpy exporto(ventana.get(), &VentanaTolvo::exporto);
    if (que == QLatin1String("exportar"))
        ventana->exportarA(raiz->filePath(QStringLiteral("juego.exe")));
    else
        apretar(Qt::Key_F5);
    const QString nombrado = QStringLiteral("«%1»").arg(QDir::toNativeSeparators(rutaMotor));
    // The wording around the path differs between rows, so all the messages are joined and only
    // the quoted path is searched for.
    QTRY_VERIFY_WITH_TIMEOUT(ventana->textoDeMensajes().join(u'\n').contains(nombrado), 5000);
    QTRY_VERIFY(ventana->botonEjecutar->isEnabled());
    QVERIFY(ventana->botonEjecutarEscena->isEnabled());
    QVERIFY(!ventana->botonDetener->isEnabled());
    if (que == QLatin1String("exportar")) {
        QTRY_COMPARE(exporto.count(), 1);
        QCOMPARE(exporto.at(0).at(0).toBool(), false);
        QVERIFY(!ventana->exportacion);
        QVERIFY(hayMensaje(QStringLiteral("✖ No se pudo exportar el juego: no se encontró o no se puede abrir el "
                                          "motor de juegos ") + nombrado));
        // Gives time for a second signal to arrive: a failed start must end the export exactly
        // once.
        QTest::qWait(200);
        QCOMPARE(exporto.count(), 1);
    }
}

void VentanaTolvoEjecutarPrueba::exportar() {
    armar("esperar\n", true);
    abrir(motorConPlantilla("MZ plantilla"));
    const QString plantilla = raiz->filePath(QStringLiteral("motor/plantilla_windows.exe"));
    const QString destino = raiz->filePath(QStringLiteral("juego.exe"));
    // The target already holds an older program, and beside it lies an .anterior file from an
    // earlier export. After a successful export the new program is in place and no .anterior
    // remains.
    QVERIFY(pruebas::escribirArchivo(destino, "viejo"));
    QVERIFY(pruebas::escribirArchivo(raiz->filePath(QStringLiteral("juego.exe.anterior")), "de antes de antes"));
    QSignalSpy exporto(ventana.get(), &VentanaTolvo::exporto);
    ventana->exportarA(destino);
    QVERIFY(!ventana->botonEjecutar->isEnabled());
    ventana->exportarA(destino);  // mientras exporta no pasa nada
    QTRY_COMPARE_WITH_TIMEOUT(exporto.count(), 1, 10000);
    QCOMPARE(exporto.at(0).at(0).toBool(), true);
    QCOMPARE(exporto.at(0).at(1).toString(), destino);
    // The result begins with the bytes of the template, which shows that the template beside the
    // engine copy was used. Only the beginning is compared because the game data may follow.
    QVERIFY(pruebas::leerArchivo(destino).startsWith("MZ plantilla"));
    QVERIFY(!QFile::exists(destino + QStringLiteral(".anterior")));
    // The whole list is compared, so this also proves that the second exportarA() call added no
    // message and that the import is not announced.
    QCOMPARE(ventana->textoDeMensajes(),
             (QStringList{QStringLiteral("Exportando el juego para Windows… (tarda unos segundos)"),
                          QStringLiteral("✔ Listo: «%1» (1 MB). Es un solo archivo: se copia a otra computadora con "
                                         "Windows y se abre con doble clic.")
                              .arg(QDir::toNativeSeparators(destino))}));
    QVERIFY(ventana->botonEjecutar->isEnabled());
    const QList<QStringList> corridas = invocaciones();
    // One start in all, even though the project has a picture: the export runs without a separate
    // import, and the repeated call did not launch another engine.
    QCOMPARE(corridas.size(), 1);
    QCOMPARE(corridas[0], (QStringList{"--headless", "--path", juego, "--export-release", "Windows",
                                       QDir::toNativeSeparators(destino)}));
    // The presets file is compared whole, so any option added or reordered by the export has to be
    // changed here as well. %1 is the template path and %2 the game folder, both with forward
    // slashes.
    const QString presets = QStringLiteral(
        "[preset.0]\n\nname=\"Windows\"\nplatform=\"Windows Desktop\"\nrunnable=true\n"
        "export_filter=\"all_resources\"\ninclude_filter=\"\"\n"
        "exclude_filter=\"export_presets.cfg, icono_mi_tolvo.ico\"\nexport_path=\"\"\n\n[preset.0.options]\n\n"
        "custom_template/debug=\"\"\ncustom_template/release=\"%1\"\ndebug/export_console_wrapper=0\n"
        "binary_format/embed_pck=true\nbinary_format/architecture=\"x86_64\"\ncodesign/enable=false\n"
        "application/modify_resources=true\napplication/icon=\"%2/icono_mi_tolvo.ico\"\n"
        "application/product_name=\"Prueba de correr\"\napplication/file_description=\"Prueba de correr\"\n"
        "application/company_name=\"Hecho con Mi Tolvo\"\n")
                                .arg(plantilla, juego);
    QCOMPARE(QString::fromUtf8(pruebas::leerArchivo(juego + QStringLiteral("/export_presets.cfg"))), presets);
    QVERIFY(pruebas::leerArchivo(juego + QStringLiteral("/project.godot"))
                .contains("[application]\nconfig/icon=\"res://icono_mi_tolvo.png\"\n"));
    // Loading the icon proves that it is a readable picture, not just that a file with that name
    // exists.
    QVERIFY(!QImage(juego + QStringLiteral("/icono_mi_tolvo.png")).isNull());
}

// El ejecutable de antes vuelve a su lugar y lo que dijo el motor queda en exportar.txt.
void VentanaTolvoEjecutarPrueba::exportacionQueFalla() {
    // Makes the engine end with exit code 3 only when it exports, after which the window has to
    // undo what it did to the target.
    armar("al exportar salir 3\n", false);
    abrir(motorConPlantilla());
    const QString destino = raiz->filePath(QStringLiteral("juego.exe"));
    QVERIFY(pruebas::escribirArchivo(destino, "viejo"));
    QSignalSpy exporto(ventana.get(), &VentanaTolvo::exporto);
    ventana->exportarA(destino);
    QTRY_COMPARE_WITH_TIMEOUT(exporto.count(), 1, 10000);
    QCOMPARE(exporto.at(0).at(0).toBool(), false);
    QCOMPARE(pruebas::leerArchivo(destino), QByteArray("viejo"));
    QVERIFY(!QFile::exists(destino + QStringLiteral(".anterior")));
    QVERIFY(pruebas::leerArchivo(juego + QStringLiteral("/exportar.txt")).contains("ERROR: Project export for preset \"Windows\""));
    // Sin una razón del motor que explique algo, la de siempre, y dónde quedó lo que dijo.
    QVERIFY(ventana->textoDeMensajes().last().startsWith(
        QStringLiteral("✖ No se pudo exportar el juego. Probá ejecutarlo (▶) primero: si tiene un error, "
                       "aparece explicado acá. Todo lo que dijo el motor quedó en «")));
    QVERIFY(ventana->botonEjecutar->isEnabled());
}

void VentanaTolvoEjecutarPrueba::exportarAUnaCarpetaQueNoSePuede() {
    armar("esperar\n", false);
    abrir(motorConPlantilla());
    // A plain file stands where the folder should be, so creating juego.exe under it fails for any
    // user. A test based on permissions would not fail when run as root.
    QVERIFY(pruebas::escribirArchivo(raiz->filePath(QStringLiteral("un_archivo")), "x"));
    const QString destino = raiz->filePath(QStringLiteral("un_archivo/juego.exe"));
    QSignalSpy exporto(ventana.get(), &VentanaTolvo::exporto);
    ventana->exportarA(destino);
    // No waiting here: the target is checked inside exportarA(), so the signal has been sent
    // before the call returns and, as the log shows below, no engine was started.
    QCOMPARE(exporto.count(), 1);
    QCOMPARE(exporto.at(0).at(0).toBool(), false);
    QVERIFY(hayMensaje(QStringLiteral("✖ No se pudo exportar el juego: no se puede escribir en la carpeta «%1».")
                           .arg(QDir::toNativeSeparators(raiz->filePath(QStringLiteral("un_archivo"))))));
    QCOMPARE(invocaciones().size(), 0);
    QVERIFY(ventana->botonEjecutar->isEnabled());
}

// El chico elige dónde y escribe el nombre sin ".exe"; al terminar, la caja de «Juego exportado».
void VentanaTolvoEjecutarPrueba::exportarConDialogo() {
    armar("esperar\n", false);
    abrir(motorConPlantilla());
    // The dialog proposes a file in the documents folder, which may not exist on a test machine;
    // it is created so that the proposal can be checked.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QString propuesto;
    QStringList filtros;
    QString tituloDialogo;
    QString textoCaja;
    QStringList botonesCaja;
    // The dialogs are modal and block the call that opens them, so a timer answers them from
    // inside their own event loop. It is declared after the variables that its lambda captures by
    // reference, and so it is destroyed before them.
    QTimer contestador;
    contestador.setInterval(50);
    connect(&contestador, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialogo = qobject_cast<QFileDialog*>(modal)) {
            tituloDialogo = dialogo->windowTitle();
            propuesto = dialogo->selectedFiles().value(0);
            filtros = dialogo->nameFilters();
            // "fileNameEdit" is the internal name of the text field in Qt's own file dialog, so
            // this works only with that dialog and not with the native one of the system.
            auto* nombre = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(nombre);
            nombre->selectAll();
            QTest::keyClicks(nombre, raiz->filePath(QStringLiteral("juego")));
            QTest::keyClick(nombre, Qt::Key_Return);
        } else if (auto* caja = qobject_cast<QMessageBox*>(modal)) {
            textoCaja = caja->windowTitle() + u'|' + caja->text() + u'|' + caja->informativeText();
            for (QAbstractButton* boton : caja->buttons())
                botonesCaja << boton->text();
            caja->button(QMessageBox::Ok)->click();
        }
    });
    contestador.start();
    QSignalSpy exporto(ventana.get(), &VentanaTolvo::exporto);
    ventana->exportarConDialogo();
    ventana->exportarConDialogo();  // mientras exporta, no abre otro diálogo
    QTRY_COMPARE_WITH_TIMEOUT(exporto.count(), 1, 10000);
    // The box may open after the signal has been sent, so its text is waited for separately.
    QTRY_VERIFY(!textoCaja.isEmpty());
    const QString destino = raiz->filePath(QStringLiteral("juego.exe"));
    QCOMPARE(exporto.at(0).at(1).toString(), destino);
    QCOMPARE(tituloDialogo, QStringLiteral("Exportar el juego para Windows"));
    QCOMPARE(filtros, QStringList{QStringLiteral("Programa de Windows (*.exe)")});
    QCOMPARE(propuesto, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                            .filePath(QStringLiteral("prueba_de_correr.exe")));
    QCOMPARE(textoCaja, QStringLiteral("Juego exportado|El juego quedó en «%1».|Es un solo archivo: se puede copiar a "
                                       "otra computadora con Windows y abrir con doble clic, sin instalar nada.")
                            .arg(QDir::toNativeSeparators(destino)));
    QVERIFY(botonesCaja.contains(QStringLiteral("Abrir la carpeta")));
    // At least 1 000 000 bytes, in keeping with the "1 MB" that the success message gives.
    QVERIFY(QFileInfo(destino).size() > 999999);
    QCOMPARE(invocaciones().size(), 1);
}

// Un juego que escribe megabytes (50 000 renglones, unos 2,5 MB): la lista los muestra todos
// en segundos y la ventana sigue atendiendo. Rearmando la lista con cada renglón tardaba minutos.
void VentanaTolvoEjecutarPrueba::muchaSalida() {
    QByteArray guion;
    // The lines run from 0 to 49999, so seeing the last one means that the whole output has been
    // processed.
    for (int i = 0; i < 50000; ++i)
        guion += "linea renglón número " + QByteArray::number(i) + " del juego que no para\n";
    guion += "esperar\n";
    armar(guion, false);
    abrir();
    apretar(Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(hayMensaje(QStringLiteral("renglón número 49999")), 30000);
    // The first line must still be there after the last one arrives: the list does not drop old
    // lines to make room.
    QVERIFY(hayMensaje(QStringLiteral("renglón número 0 ")));
    apretar(Qt::Key_F8);
    QTRY_VERIFY(hayMensaje(QStringLiteral("■ El juego terminó.")));
    QVERIFY(!ventana->botonDetener->isEnabled());
}

// El chico está en «Baldosas» cuando corre el juego: el primer error de la corrida trae
// «Mensajes» adelante para que lo vea; si después vuelve a otra pestaña, el error que sigue no
// se la saca; la corrida siguiente lo vuelve a traer.
void VentanaTolvoEjecutarPrueba::elPrimerErrorTraeLosMensajes() {
    // The pauses make room for the checks: 300 ms to see that plain output leaves the tab alone,
    // and 1500 ms to move to another tab before the second error arrives.
    armar("linea hola del juego\n"
          "pausa 300\n"
          "error SCRIPT ERROR: Invalid call. Nonexistent function 'volar' in base 'Node2D'.\n"
          "error    at: _ready (res://jugador.gd:3)\n"
          "pausa 1500\n"
          "error SCRIPT ERROR: Invalid call. Nonexistent function 'nadar' in base 'Node2D'.\n"
          "error    at: _ready (res://jugador.gd:4)\n"
          "esperar\n",
          false);
    abrir();
    ventana->resize(1366, 768);
    QTabWidget* abajo = ventana->pestanasAbajo;
    // Counts translated errors, not engine lines: each pair of "error" lines in the script adds
    // one.
    const auto errores = [this] {
        int n = 0;
        for (const QString& texto : ventana->textoDeMensajes())
            n += texto.startsWith(QStringLiteral("✖ jugador.tlv")) ? 1 : 0;
        return n;
    };
    QVERIFY(pruebas::tocarPestanaDeAbajo(*ventana, QStringLiteral("Baldosas")));
    apretar(Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(hayMensaje(QStringLiteral("hola del juego")), 10000);
    QCOMPARE(abajo->tabText(abajo->currentIndex()), QStringLiteral("Baldosas"));  // lo que escribe no la trae
    QTRY_COMPARE_WITH_TIMEOUT(errores(), 1, 10000);
    QCOMPARE(abajo->tabText(abajo->currentIndex()), QStringLiteral("Mensajes"));
    QTest::qWait(200);
    ventana->grab().save(QStringLiteral("ventana_tolvo_primer_error.png"));

    QVERIFY(pruebas::tocarPestanaDeAbajo(*ventana, QStringLiteral("Animaciones")));
    // The second error has to be in the list before the tab is checked; otherwise staying on
    // «Animaciones» would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(errores(), 2, 10000);
    QCOMPARE(abajo->tabText(abajo->currentIndex()), QStringLiteral("Animaciones"));

    apretar(Qt::Key_F8);
    QTRY_VERIFY(hayMensaje(QStringLiteral("■ El juego terminó.")));
    QVERIFY(pruebas::tocarPestanaDeAbajo(*ventana, QStringLiteral("Baldosas")));
    apretar(Qt::Key_F5);
    // The first run left two errors, so reaching exactly 1 also shows that a new run starts with
    // an emptied list. The 1500 ms pause leaves time to see that count before the second error.
    QTRY_COMPARE_WITH_TIMEOUT(errores(), 1, 10000);
    QCOMPARE(abajo->tabText(abajo->currentIndex()), QStringLiteral("Mensajes"));
    apretar(Qt::Key_F8);
}

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included below,
// after the full definition of the class.
MI_TOLVO_PRUEBA(VentanaTolvoEjecutarPrueba)
#include "ventana_tolvo_ejecutar_prueba.moc"
