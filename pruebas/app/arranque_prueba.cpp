// El arranque de Mi Quimbal: el motor, el nivel, el programa de verdad bajo Xvfb y la foto.
#include "app/arranque.h"

#include "app/archivos_de_obra.h"
#include "app/obra.h"
#include "app/ventana.h"

#include "comun/dialogos.h"
#include "comun/prueba.h"

#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace quimbal;
using pruebas::cuandoHaya;

namespace {

// Both paths come in as macros from the build. They must expand to string literals, because
// QStringLiteral cannot take a runtime string.
const QString kSuplente = QStringLiteral(MI_TOLVO_SUPLENTE);
const QString kPrograma = QStringLiteral(MI_QUIMBAL);

// QSettings cannot be copied, so returning it by value relies on the temporary being built in
// place. Objects with the same two names share one store within the process, which is why a value
// set through one call is seen by the next.
QSettings ajustes() {
    return QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Quimbal"));
}

xcb_connection_t* conexion() {
    // Opened on the first call and shared by the helpers below, apart from the connection Qt uses.
    // The null display name makes xcb read DISPLAY. A failed connection still gives a non-null
    // pointer, so it has to be asked with xcb_connection_has_error, as initTestCase does.
    static xcb_connection_t* const c = xcb_connect(nullptr, nullptr);
    return c;
}

QByteArray propiedad(xcb_window_t v, const char* nombre) {
    xcb_connection_t* c = conexion();
    // xcb hands over replies allocated with malloc, hence std::free as the deleter. The 0 lets the
    // server create the atom if nobody has used that name yet; the property then simply comes back
    // empty.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atomo(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(nombre)), nombre), nullptr), &std::free);
    if (!atomo)
        return {};
    // The length is counted in 32-bit units, so 1024 reads at most 4096 bytes and a longer value
    // would be cut.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, v, atomo->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
        &std::free);
    if (!r)
        return {};
    // The bytes belong to the reply, which is freed on return, so they are copied into the
    // QByteArray.
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())), xcb_get_property_value_length(r.get()));
}

// Los títulos de las ventanas de arriba de ese proceso que se ven.
QStringList titulosDe(qint64 pid) {
    xcb_connection_t* c = conexion();
    const xcb_window_t raiz = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> arbol(
        xcb_query_tree_reply(c, xcb_query_tree(c, raiz), nullptr), &std::free);
    QStringList titulos;
    if (!arbol)
        return titulos;
    // These are the direct children of the root. That suits a bare Xvfb; a window manager that
    // puts windows inside its own frames would hide the program's window from this search.
    const xcb_window_t* hijas = xcb_query_tree_children(arbol.get());
    for (int i = 0; i < xcb_query_tree_children_length(arbol.get()); ++i) {
        const QByteArray suyo = propiedad(hijas[i], "_NET_WM_PID");
        // A window can disappear between listing the tree and asking about it. The reply is then
        // null, and the condition below skips that window.
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> atributos(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, hijas[i]), nullptr), &std::free);
        // The size is tested before the cast, so a window without _NET_WM_PID, whose value is
        // empty, is never read as a number.
        if (suyo.size() == 4 && *reinterpret_cast<const quint32*>(suyo.constData()) == quint32(pid) && atributos &&
            atributos->map_state == XCB_MAP_STATE_VIEWABLE)
            titulos << QString::fromUtf8(propiedad(hijas[i], "_NET_WM_NAME"));
    }
    return titulos;
}

QString tituloDelMenu(const Ventana& v) {
    return v.menuNivel->title();
}

// Una obra con de todo: imagen propia, varias piezas, carteles y dos escenas.
QString guardarObraRica() {
    Obra obra = Obra::nueva();
    obra.nombre = QStringLiteral("La carrera del zorro");
    obra.escenas.first().color = QColor(0xFF, 0xE8, 0xCC);
    obra.agregarEscena();
    obra.agregar(QStringLiteral("enemigo"), QPointF(640, 448));
    obra.agregar(QStringLiteral("meta"), QPointF(900, 448));
    obra.agregar(QStringLiteral("trampa"), QPointF(400, 468));
    obra.agregar(QStringLiteral("plataforma"), QPointF(780, 300));
    obra.agregar(QStringLiteral("cartel"), QPointF(760, 40)).texto = QStringLiteral("¡Llegá a la meta!");
    obra.agregar(QStringLiteral("letrero"), QPointF(480, 160)).texto = QStringLiteral("Nivel 1");
    // The folder is named exactly like the work, and foto later opens it by that name.
    const QString carpeta = carpetaDeObras() + QStringLiteral("/La carrera del zorro");
    QDir().mkpath(carpeta + QStringLiteral("/recursos"));
    QImage zorro(64, 80, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is drawn on it.
    zorro.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved; a painter must not outlive
        // the work on its image.
        QPainter pintor(&zorro);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setBrush(QColor(0xE8, 0x59, 0x0C));
        pintor.setPen(Qt::NoPen);
        pintor.drawEllipse(8, 20, 48, 56);
        pintor.drawPolygon(QPolygon({QPoint(10, 30), QPoint(18, 2), QPoint(30, 24)}));
        pintor.drawPolygon(QPolygon({QPoint(54, 30), QPoint(46, 2), QPoint(34, 24)}));
        pintor.setBrush(Qt::white);
        pintor.drawEllipse(20, 40, 8, 8);
        pintor.drawEllipse(36, 40, 8, 8);
    }
    zorro.save(carpeta + QStringLiteral("/recursos/zorro.png"));
    // The resource carries the bare file name, while the PNG itself lies in the recursos
    // subfolder. The piece below refers to it by the resource name, "zorro", without the
    // extension.
    obra.recursos << Recurso{QStringLiteral("zorro"), TipoRecurso::Imagen, QStringLiteral("zorro.png")};
    obra.piezas.first().imagen = QStringLiteral("zorro");
    obra.piezas.first().nombre = QStringLiteral("Zorro");
    guardarObra(obra, carpeta);
    return carpeta;
}

}  // namespace

// Checks how the program starts: which engine path it picks, which level it sets and whether it
// asks for one. Most tests build a Ventana in this process and call ponerNivelAlArrancar with a
// made-up argument list; elProgramaConGrado launches the real executable and looks at its windows
// through xcb. The tests share the saved "nivel" setting, which init empties first, so none
// depends on what another left behind.
class ArranquePrueba : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void motor_data();
    void motor();
    void traduccionDeQt();
    void nivelDeLasOpciones();
    void nivelGuardado();
    void nivelQueNoHay_data();
    void nivelQueNoHay();
    void bienvenida_data();
    void bienvenida();
    void elProgramaConGrado();
    void foto();
};

void ArranquePrueba::initTestCase() {
    // Without the xcb platform there would be no X windows to look for, so a failure here stops
    // the whole class instead of giving misleading results later.
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "esta prueba corre bajo Xvfb");
    QVERIFY(conexion() && !xcb_connection_has_error(conexion()));
    QVERIFY(QFileInfo(kPrograma).isExecutable());
}

void ArranquePrueba::init() {
    // Qt Test calls init before every data row too, not just once per function. The sync writes
    // the emptied store to disk, where the separate process of elProgramaConGrado reads it.
    ajustes().clear();
    ajustes().sync();
}

void ArranquePrueba::motor_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("entorno");
    QTest::addColumn<bool>("alLado");
    QTest::addColumn<QString>("motor");
    const QString programa = QStringLiteral("mi_quimbal");
    // The rows fix the precedence: --motor, then the environment, then the engine beside the
    // program, then the installed path. This row has an engine beside the program as well, so it
    // proves that the environment wins over it.
    QTest::newRow("del entorno") << QStringList{programa} << "/a/godot" << true << "/a/godot";
    QTest::newRow("--motor gana") << QStringList{programa, "--motor", "/b/godot"} << "/a/godot" << true << "/b/godot";
    // A trailing --motor with nothing after it is ignored, and the environment value stands.
    QTest::newRow("--motor sin valor") << QStringList{programa, "--motor"} << "/a/godot" << false << "/a/godot";
    // The @ stands for the temporary folder, whose path is not known until the test runs: with
    // /tmp/x the expected result is /tmp/x/motor/motor.exe.
    QTest::newRow("al lado del programa") << QStringList{programa, "--grado", "3"} << "" << true << "@/motor/motor.exe";
    QTest::newRow("el lanzador instalado") << QStringList{programa} << "" << false << "/opt/mi-tolvo/godot";
}

void ArranquePrueba::motor() {
    QFETCH(QStringList, argumentos);
    QFETCH(QString, entorno);
    QFETCH(bool, alLado);
    QFETCH(QString, motor);
    QTemporaryDir programa;
    if (alLado) {
        QDir().mkpath(programa.filePath(QStringLiteral("motor")));
        // An empty file is enough, since the lookup returns a path and does not run it. When
        // alLado is false the folder stays empty and that candidate must be passed over.
        QFile motorAlLado(programa.filePath(QStringLiteral("motor/motor.exe")));
        QVERIFY(motorAlLado.open(QIODevice::WriteOnly));
    }
    motor.replace(u'@', programa.path());
    QCOMPARE(motorDeLosArgumentos(argumentos, entorno, programa.path()), motor);
}

void ArranquePrueba::traduccionDeQt() {
    QTranslator traduccion;
    QVERIFY(cargarTraduccionDeQt(&traduccion));
    // The translator is asked directly, without installing it in the application. A text it lacks
    // would come back empty, so this proves that the Spanish catalogue was really loaded.
    QCOMPARE(traduccion.translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
}

void ArranquePrueba::nivelDeLasOpciones() {
    // The saved level differs from the option on purpose, so the test can tell which of the two
    // was used.
    ajustes().setValue(QStringLiteral("nivel"), QStringLiteral("avanzados"));
    Ventana v(kSuplente);
    ponerNivelAlArrancar(&v, {QStringLiteral("mi_quimbal"), QStringLiteral("--grado"), QStringLiteral("3")});
    QCOMPARE(v.grado, 3);
    QCOMPARE(tituloDelMenu(v), QStringLiteral("Nivel: 3° grado (lo elige la escuela)"));
    // A level fixed by the school cannot be changed from the menu.
    for (QAction* a : v.niveles->actions())
        QVERIFY(!a->isEnabled());
    // The option applies to this run and must not overwrite the saved choice.
    QCOMPARE(ajustes().value(QStringLiteral("nivel")).toString(), QStringLiteral("avanzados"));
}

void ArranquePrueba::nivelGuardado() {
    // Grades are stored as "grado:" plus the number, so this one has to give 5, with no mention of
    // the school in the title and the menu still usable.
    ajustes().setValue(QStringLiteral("nivel"), QStringLiteral("grado:5"));
    Ventana v(kSuplente);
    ponerNivelAlArrancar(&v, {QStringLiteral("mi_quimbal")});
    QCOMPARE(v.grado, 5);
    QCOMPARE(tituloDelMenu(v), QStringLiteral("Nivel: 5° grado"));
    QVERIFY(v.niveles->actions().first()->isEnabled());
}

// «--grado 7» no da principiantes fijado por la escuela: se arranca como sin la opción (lo
// guardado, o la bienvenida) y la línea de estado lo dice.
void ArranquePrueba::nivelQueNoHay_data() {
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<int>("grado");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("con un nivel guardado") << "grado:5" << 5 << "Nivel: 5° grado";
    QTest::newRow("la primera vez") << "" << 6 << "Nivel: Avanzados";
}

void ArranquePrueba::nivelQueNoHay() {
    QFETCH(QString, guardado);
    if (!guardado.isEmpty())
        ajustes().setValue(QStringLiteral("nivel"), guardado);
    Ventana v(kSuplente);
    bool pregunto = false;
    if (guardado.isEmpty()) {
        // The handler has to be waiting before ponerNivelAlArrancar, because the dialog is opened
        // and answered inside that call. With a saved level it is not armed, as no question is
        // expected.
        cuandoHaya<QDialog>([&pregunto](QDialog* dialogo) {
            pregunto = true;
            for (auto* b : dialogo->findChildren<QPushButton*>())
                if (b->text().startsWith(QStringLiteral("Avanzados\n"))) b->click();
        });
    }
    ponerNivelAlArrancar(&v, {QStringLiteral("mi_quimbal"), QStringLiteral("--grado"), QStringLiteral("7")});
    QCOMPARE(pregunto, guardado.isEmpty());
    // QTEST compares with the named column of the current row, so these two need no QFETCH.
    QTEST(v.grado, "grado");
    QTEST(tituloDelMenu(v), "titulo");
    for (QAction* a : v.niveles->actions())
        QVERIFY(a->isEnabled());
    QCOMPARE(v.estado->text(), QStringLiteral("Cuidado: «--grado 7» no es un grado de Mi Quimbal, que va de 1° a "
                                              "6° grado. Elegí el nivel en Proyecto → Nivel."));
    QVERIFY(v.estado->styleSheet().contains(QStringLiteral("background:#fff0b9")));
    v.resize(1366, 740);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // The number keeps the two rows from overwriting each other: 1 for the first start, 2 for the
    // saved level.
    QVERIFY(v.grab().save(QStringLiteral("mi_quimbal_grado7_%1.png").arg(guardado.isEmpty() ? 1 : 2)));
}

void ArranquePrueba::bienvenida_data() {
    QTest::addColumn<QString>("boton");  // vacío: se cierra sin elegir
    QTest::addColumn<int>("grado");
    QTest::addColumn<QString>("guardado");
    QTest::newRow("avanzados") << "Avanzados" << 6 << "avanzados";
    QTest::newRow("principiantes") << "Principiantes" << 1 << "principiantes";
    // Closing the dialog leaves grade 1 in use but saves nothing.
    QTest::newRow("cerrada") << "" << 1 << "";
}

void ArranquePrueba::bienvenida() {
    QFETCH(QString, boton);
    QFETCH(int, grado);
    QFETCH(QString, guardado);
    Ventana v(kSuplente);
    QString titulo;
    cuandoHaya<QDialog>([boton, &titulo](QDialog* dialogo) {
        titulo = dialogo->windowTitle();
        for (auto* b : dialogo->findChildren<QPushButton*>()) {
            // The button text is the level name, a line break and more text. Including the break
            // makes the whole first line match, not just its beginning.
            if (!boton.isEmpty() && b->text().startsWith(boton + u'\n'))
                b->click();
        }
        if (boton.isEmpty())
            dialogo->reject();
    });
    ponerNivelAlArrancar(&v, {QStringLiteral("mi_quimbal")});
    // If the dialog had not appeared, titulo would still be empty and this would fail.
    QCOMPARE(titulo, QStringLiteral("Bienvenidos a Mi Quimbal"));
    QCOMPARE(v.grado, grado);
    QCOMPARE(ajustes().value(QStringLiteral("nivel")).toString(), guardado);
}

// El programa de verdad con «--grado 3»: muestra su ventana enseguida, sin bienvenida.
void ArranquePrueba::elProgramaConGrado() {
    QProcess programa;
    // The child starts from the full environment because it needs DISPLAY, among others, to reach
    // the same X server.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("MI_TOLVO_MOTOR"), kSuplente);
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    programa.setProcessEnvironment(entorno);
    programa.setProcessChannelMode(QProcess::MergedChannels);
    programa.start(kPrograma, {QStringLiteral("--grado"), QStringLiteral("3")});
    QVERIFY(programa.waitForStarted(5000));
    // The list must hold exactly this one title, so a welcome dialog beside the window would also
    // make it fail. It is polled for up to 15 seconds, since the process takes time to map its
    // window.
    QTRY_COMPARE_WITH_TIMEOUT(titulosDe(programa.processId()), QStringList{QStringLiteral("Mi Quimbal — Mi juego")},
                              15000);
    QCOMPARE(ajustes().value(QStringLiteral("nivel")).toString(), QString());
    // The program has no reason to quit by itself, so it is killed and then waited for, which
    // leaves no process running behind the test.
    programa.kill();
    QVERIFY(programa.waitForFinished(5000));
}

void ArranquePrueba::foto() {
    const QString carpeta = guardarObraRica();
    Ventana v(kSuplente);
    ponerNivelAlArrancar(&v, {QStringLiteral("mi_quimbal"), QStringLiteral("--grado"), QStringLiteral("3")});
    QVERIFY(v.abrirCarpeta(QStringLiteral("La carrera del zorro")));
    QCOMPARE(v.carpeta, carpeta);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.elegir(v.obra.piezas.first().id);
    v.decir(QStringLiteral("¡Hola! Armá tu juego y tocá «Ensayar» para verlo andar."));
    // Runs the event loop for a moment so that the selection and the message are painted before
    // the grab.
    QTest::qWait(300);
    QVERIFY(v.fichas->isHidden());
    QVERIFY(v.grab().save(QStringLiteral("mi_quimbal_grado3.png")));
    // The same window changes level with the work still open, so both pictures show the same
    // content.
    v.setNivelDeUso(QStringLiteral("avanzados"), false);
    QTest::qWait(300);
    QVERIFY(v.grab().save(QStringLiteral("mi_quimbal_avanzados.png")));
}

MI_TOLVO_PRUEBA(ArranquePrueba)
#include "arranque_prueba.moc"
