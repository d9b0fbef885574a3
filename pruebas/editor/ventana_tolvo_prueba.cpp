/*
 * Drives the editor's main window through its own widgets, menu entries and signals, then checks
 * what a user would see and what ends up on disk. A new project folder and a new window are made
 * before each test function and each data row, so no test inherits state from another. The folder
 * is not opened at that point: a test that needs a project calls abrirProyecto itself, and the
 * rest look at a window with none. Modal dialogs block the call that opens them, so their answers
 * are queued in a Contestador before the menu entry is triggered. Engine events are emitted by
 * hand on the motor object, with no game running.
 */
#include "editor/ventana_tolvo.h"

#include "comun/prueba.h"
#include "editor/codigo/guia.h"
#include "editor/codigo/editor_tolvo.h"
#include "editor/codigo/panel_codigo.h"
#include "editor/escena_abierta.h"
#include "editor/iconos.h"
#include "editor/lista_mensajes.h"
#include "editor/paneles/panel_baldosas.h"
#include "editor/sistema_archivos.h"
#include "editor/tema.h"
#include "editor/vistas/inspector.h"
#include "editor/vistas/vista2d.h"
#include "lenguaje/motor.h"
#include "ventana_ayudas.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using tolvo::VentanaTolvo;
using namespace pruebas;

namespace {

// Labels are read in index order, so comparing the result checks the order of the tabs as well as
// their texts.
QStringList textosDe(const QTabWidget* t) {
    QStringList lista;
    for (int i = 0; i < t->count(); ++i)
        lista << t->tabText(i);
    return lista;
}

// Flattens a menu so that one list comparison covers order, grouping and enabled state: a
// separator becomes a dash and a disabled entry gets a suffix, as in "Base de datos (desactivada)
// [apagada]".
QStringList entradasDe(QMenu* menu) {
    QStringList lista;
    for (QAction* a : menu->actions())
        lista << (a->isSeparator() ? QStringLiteral("—") : a->text() + (a->isEnabled() ? QString() : QStringLiteral(" [apagada]")));
    return lista;
}

}  // namespace

class VentanaTolvoPrueba : public QObject {
    Q_OBJECT

    std::unique_ptr<ProyectoDePrueba> p;
    // Declared after p, so even without cleanup() it would be destroyed before the project folder
    // it works on.
    std::unique_ptr<VentanaTolvo> ventana;

    // Reads the window's pointer at every call, so the answer changes as soon as another scene
    // comes to the front. A test that must follow one document, such as guardarComo, keeps the
    // pointer instead.
    tolvo::EscenaAbierta* actual() const { return ventana->escenaActual; }

private slots:
    void init();
    void cleanup();

    void armado();
    void menus();
    void atajosDeEspacios_data();
    void atajosDeEspacios();
    void cerrarEscenaNoTomaCtrlF4();
    void juegoTomaElFoco();
    void botonDeZoom();
    void abrirDesdeElPanel_data();
    void abrirDesdeElPanel();
    void ayudaDelCodigo_data();
    void ayudaDelCodigo();
    void pincelDeBaldosas();
    void tituloYMarcas();
    void deshacerSegunElEspacio();
    void nadaParaDeshacer();
    void guardarComo_data();
    void guardarComo();
    void guardarComoSobreOtraPestana();
    void configuracion();
    void configuracionQueNoSeGuarda();
    void ayudantesDeNavegacion();
    void irAlGestor();
    void acercaDe();
    void errorExplicado_data();
    void errorExplicado();
    void tocarUnError();
    void imagenNuevaEnElInspector();
    void senalesDelMotor();
    void nombreDeArchivo_data();
    void nombreDeArchivo();
};

// QtTest calls this before every test function and again before every row of a _data table, which
// is why rows can change files and scenes freely.
void VentanaTolvoPrueba::init() {
    p = std::make_unique<ProyectoDePrueba>();
    ventana = std::make_unique<VentanaTolvo>(QStringLiteral("/no/hay/motor"), nullptr, nullptr);
}

void VentanaTolvoPrueba::cleanup() {
    // A failed check in configuracionQueNoSeGuarda returns before that test restores the
    // permissions. Restoring them here keeps the folder from staying read-only when p is released.
    soloLectura(p->carpeta, false);
    // The window goes first because it may still be working with files in the folder that p stands
    // for.
    ventana.reset();
    p.reset();
}

// Pins the state of a window with no project: 2D in front, the scene tab bar shown although empty,
// run enabled and stop disabled.
void VentanaTolvoPrueba::armado() {
    QCOMPARE(ventana->size(), QSize(1366, 740));
    QCOMPARE(ventana->windowTitle(), QStringLiteral("Mi Tolvo"));
    QStringList botones;
    for (QAbstractButton* b : ventana->botonesEspacio->buttons())
        botones << b->text() + QStringLiteral(" | ") + b->toolTip();
    QCOMPARE(botones, (QStringList{"2D | 2D (Ctrl+F1)", "Código | Código (Ctrl+F2)", "Juego | Juego (Ctrl+F3)",
                                   "Guía | Guía (Ctrl+F4)"}));
    QCOMPARE(ventana->botonesEspacio->checkedId(), 0);
    QCOMPARE(ventana->espacios->currentIndex(), 0);
    QVERIFY(!ventana->pestanas->isHidden());
    QCOMPARE(ventana->pestanas->count(), 0);
    QVERIFY(!ventana->botonDetener->isEnabled());
    QVERIFY(ventana->botonEjecutar->isEnabled());
    QCOMPARE(ventana->botonEjecutar->toolTip(), QStringLiteral("Ejecutar proyecto (F5): arranca desde la escena principal"));
    QCOMPARE(textosDe(ventana->pestanasAbajo), (QStringList{"Mensajes", "Animaciones", "Audio", "Cuadros", "Baldosas"}));
    QCOMPARE(textosDe(ventana->pestanasDerecha), (QStringList{"Inspector", "Conexiones y grupos"}));
    auto* adentro = qobject_cast<QTabWidget*>(ventana->pestanasDerecha->widget(1));
    QCOMPARE(textosDe(adentro), (QStringList{"Avisos", "Grupos"}));
    // The page order in the stack has to match the button ids (0 for 2D, 1 code, 2 game, 3 guide),
    // because the other tests compare currentIndex() and checkedId() with the same number.
    QCOMPARE(ventana->espacios->widget(1), static_cast<QWidget*>(ventana->codigo));
    QCOMPARE(ventana->espacios->widget(2), ventana->paginaJuego);
    QCOMPARE(ventana->espacios->widget(3), static_cast<QWidget*>(ventana->guia));
    // Without this attribute Qt may paint the widget as part of its parent, and it would have no
    // native window handle of its own.
    QVERIFY(ventana->pantalla->testAttribute(Qt::WA_NativeWindow));
    QCOMPARE(ventana->pantalla->motor, ventana->motor);
    QCOMPARE(ventana->motor->nivel, quimbal::Nivel::SegundoCiclo);
    QCOMPARE(ventana->botonZoom->text(), QStringLiteral("50 %"));
    QCOMPARE(ventana->herramientas->checkedId(), 0);
}

void VentanaTolvoPrueba::menus() {
    auto* barra = ventana->findChild<QMenuBar*>();
    QStringList nombres;
    for (QAction* m : barra->actions())
        nombres << m->text();
    QCOMPARE(nombres, (QStringList{"Archivo", "Edición", "Proyecto", "Extensiones", "Ayuda"}));
    // Menus are reached by position from here on, which the comparison of the names just above
    // makes valid.
    QCOMPARE(entradasDe(barra->actions()[0]->menu()),
             (QStringList{"Nueva escena", "Abrir escena…", "Guardar escena", "Guardar escena como…", "Cerrar escena",
                          "—", "Salir"}));
    QCOMPARE(entradasDe(barra->actions()[1]->menu()), (QStringList{"Deshacer", "Rehacer", "—", "Agregar nodo hijo"}));
    QCOMPARE(entradasDe(barra->actions()[2]->menu()),
             (QStringList{"Configuración del proyecto…", "Exportar para Windows…", "—", "Ir al gestor de proyectos"}));
    QCOMPARE(entradasDe(barra->actions()[3]->menu()),
             (QStringList{"Exportar PDF (desactivada) [apagada]", "Conexión con Arduino (desactivada) [apagada]",
                          "Base de datos (desactivada) [apagada]"}));
    QCOMPARE(entradasDe(barra->actions()[4]->menu()),
             (QStringList{"Buscar ayuda", "Guía de referencia", "(En el código: F1 sobre una palabra abre su ficha) [apagada]",
                          "—", "Acerca de Mi Tolvo"}));
    // List equality includes the order, so Ctrl+Y must come first; the first one is also what
    // shortcut() returns.
    QCOMPARE(accion(*ventana, "Edición", "Rehacer")->shortcuts(),
             (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    QCOMPARE(accion(*ventana, "Edición", "Agregar nodo hijo")->shortcut(), QKeySequence("Ctrl+A"));
    QCOMPARE(accion(*ventana, "Ayuda", "Buscar ayuda")->shortcut(), QKeySequence("Shift+F1"));
    // Built from the standard key, so the expected value follows the platform instead of being
    // fixed to one combination.
    QCOMPARE(accion(*ventana, "Archivo", "Guardar escena")->shortcut(), QKeySequence(QKeySequence::Save));
}

// The column espacio is both the page index and the button id. Ctrl+F1 has no row of its own
// because every row uses it to come back to 2D.
void VentanaTolvoPrueba::atajosDeEspacios_data() {
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("espacio");
    QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << 1;
    QTest::newRow("Ctrl+F3") << int(Qt::Key_F3) << 2;
    // Ctrl+F4 era también «Cerrar escena»: ambiguo, Qt no hacía ninguna de las dos.
    QTest::newRow("Ctrl+F4") << int(Qt::Key_F4) << 3;
}

void VentanaTolvoPrueba::atajosDeEspacios() {
    QFETCH(int, tecla);
    QFETCH(int, espacio);
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    ventana->show();
    // Window shortcuts only match while the window is active, so the keys must wait for it.
    QVERIFY(QTest::qWaitForWindowActive(ventana.get()));
    // Gives keyClick a focused widget inside the window to send the key to; the shortcut is then
    // picked up from there, as when a user types.
    ventana->vista->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla), Qt::ControlModifier);
    QCOMPARE(ventana->espacios->currentIndex(), espacio);
    QCOMPARE(ventana->botonesEspacio->checkedId(), espacio);
    // The scene tabs belong to the 2D space alone: they hide in the other three and return with
    // Ctrl+F1 below.
    QVERIFY(ventana->pestanas->isHidden());
    QCOMPARE(ventana->escenas.size(), 1);  // ninguna escena se cerró
    // Changing the page can leave no widget with the focus, and keyClick needs a target, so the
    // window itself takes the key in that case.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : ventana.get(), Qt::Key_F1,
                    Qt::ControlModifier);
    QCOMPARE(ventana->espacios->currentIndex(), 0);
    QVERIFY(!ventana->pestanas->isHidden());
}

void VentanaTolvoPrueba::cerrarEscenaNoTomaCtrlF4() {
    const QList<QKeySequence> teclas = accion(*ventana, "Archivo", "Cerrar escena")->shortcuts();
    QVERIFY(!teclas.isEmpty());
    QVERIFY(!teclas.contains(QKeySequence(Qt::CTRL | Qt::Key_F4)));
    // The standard bindings for Close depend on the platform. On Windows they include Ctrl+F4 next
    // to Ctrl+W, so only that one may be missing and the others must still close the scene.
    for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::Close))
        if (k != QKeySequence(Qt::CTRL | Qt::Key_F4))
            QVERIFY(teclas.contains(k));
}

void VentanaTolvoPrueba::juegoTomaElFoco() {
    ventana->show();
    QVERIFY(QTest::qWaitForWindowActive(ventana.get()));
    ventana->botonesEspacio->button(2)->click();
    QCOMPARE(ventana->espacios->currentIndex(), 2);
    // Focus can move after the click has returned, once events are processed, so the check is
    // retried instead of made once.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ventana->pantalla));
}

void VentanaTolvoPrueba::botonDeZoom() {
    // Emitting the signal tests the label without moving the view. 0.625 is 62.5 %, which has to
    // be rounded up to 63.
    emit ventana->vista->zoomCambio(0.625);
    QCOMPARE(ventana->botonZoom->text(), QStringLiteral("63 %"));
    ventana->botonZoom->click();
    QCOMPARE(ventana->vista->zoom, 1.0);
    QCOMPARE(ventana->botonZoom->text(), QStringLiteral("100 %"));
    // The link between tool buttons and view mode is checked both ways: button 2 sets Rotar on the
    // view, and setting Escalar on the view checks button 3.
    ventana->herramientas->button(2)->click();
    QCOMPARE(ventana->vista->modo, tolvo::Vista2D::Rotar);
    ventana->vista->setModo(tolvo::Vista2D::Escalar);
    QCOMPARE(ventana->herramientas->checkedId(), 3);
}

// Each test starts in the guide, so 3 in espacio means that nothing was opened. The column escenas
// counts open scenes, and 1 is the main scene that opens with the project.
void VentanaTolvoPrueba::abrirDesdeElPanel_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<int>("espacio");
    QTest::addColumn<int>("escenas");
    QTest::newRow("escena") << "res://niveles/uno.tscn" << 0 << 2;
    QTest::newRow("guion") << "res://jugador.tlv" << 1 << 1;
    QTest::newRow("guion que no está") << "res://falta.tlv" << 3 << 1;
    QTest::newRow("imagen") << "res://fondo.png" << 3 << 1;
    // The extension is matched with its case. The test creates this file beforehand, so it is
    // ignored for its name and not for being absent.
    QTest::newRow("escena en mayúsculas") << "res://UNO.TSCN" << 3 << 1;
}

void VentanaTolvoPrueba::abrirDesdeElPanel() {
    QFETCH(QString, ruta);
    QFETCH(int, espacio);
    QFETCH(int, escenas);
    p->poner(QStringLiteral("UNO.TSCN"), kUno);
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    // Starting away from 2D makes a scene that opens (0) distinguishable from a path that is
    // ignored (3).
    ventana->irA(VentanaTolvo::EspacioGuia);
    emit ventana->archivos->abrir(ruta);
    QCOMPARE(ventana->espacios->currentIndex(), espacio);
    QCOMPARE(ventana->escenas.size(), escenas);
}

// An empty word opens the guide with no message, while an unknown word also leaves a warning that
// names it.
void VentanaTolvoPrueba::ayudaDelCodigo_data() {
    QTest::addColumn<QString>("palabra");
    QTest::addColumn<QStringList>("mensajes");
    QTest::newRow("vacía") << QString() << QStringList{};
    QTest::newRow("sin ficha") << "zzzz" << QStringList{"La Guía todavía no tiene una ficha de «zzzz»."};
}

void VentanaTolvoPrueba::ayudaDelCodigo() {
    QFETCH(QString, palabra);
    QFETCH(QStringList, mensajes);
    ventana->show();
    QVERIFY(QTest::qWaitForWindowActive(ventana.get()));
    emit ventana->codigo->pidioAyuda(palabra);
    // The guide comes to the front even when it has no entry to show.
    QCOMPARE(ventana->espacios->currentIndex(), 3);
    QCOMPARE(ventana->textoDeMensajes(), mensajes);
    if (!mensajes.isEmpty())
        QCOMPARE(ventana->mensajes->item(0)->background().color(), tolvo::tema::kAdvertencia);
    // Sin ficha, el foco va a la búsqueda de la guía.
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    QVERIFY(ventana->guia->isAncestorOf(QApplication::focusWidget()));
}

// The panel only sends true or false. The view's own pincel must be set after the first and empty
// after the second, or painting would go on with the panel's brush turned off.
void VentanaTolvoPrueba::pincelDeBaldosas() {
    emit ventana->baldosas->pincel(true);
    QVERIFY(bool(ventana->vista->pincel));
    emit ventana->baldosas->pincel(false);
    QVERIFY(!ventana->vista->pincel);
}

void VentanaTolvoPrueba::tituloYMarcas() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    QCOMPARE(ventana->windowTitle(), QStringLiteral("principal.tscn — Mi juego — Mi Tolvo"));
    QVERIFY(ventana->abrirEscena(QStringLiteral("res://niveles/uno.tscn")));
    QCOMPARE(ventana->windowTitle(), QStringLiteral("niveles/uno.tscn — Mi juego — Mi Tolvo"));
    QCOMPARE(ventana->pestanas->tabToolTip(1), QStringLiteral("res://niveles/uno.tscn"));
    // QIcon has no equality operator. Equal cache keys mean shared data, so this also needs
    // icono() to give the same icon at each call.
    QCOMPARE(ventana->pestanas->tabIcon(1).cacheKey(), tolvo::icono(QStringLiteral("escena")).cacheKey());

    // Writing to the node directly tells nobody; cambioElArbol() is what makes the window compare
    // and add the mark.
    actual()->escena->raiz->nombre = QStringLiteral("Otro");
    actual()->cambioElArbol();
    QCOMPARE(ventana->windowTitle(), QStringLiteral("niveles/uno.tscn (*) — Mi juego — Mi Tolvo"));
    QCOMPARE(ventana->pestanas->tabText(1), QStringLiteral("niveles/uno.tscn *"));
    // Only the tab of the changed scene gets the asterisk.
    QCOMPARE(ventana->pestanas->tabText(0), QStringLiteral("principal.tscn"));
    tocar(*ventana, "Archivo", "Guardar escena");
    QCOMPARE(ventana->windowTitle(), QStringLiteral("niveles/uno.tscn — Mi juego — Mi Tolvo"));
    QCOMPARE(ventana->pestanas->tabText(1), QStringLiteral("niveles/uno.tscn"));

    // Sin escena, el proyecto; el código sin guardar no marca el título.
    ventana->cerrarEscena(ventana->escenas[1]);
    // The second scene was closed first, so index 0 still names the remaining one. Both are saved
    // by now, so no question interrupts the closing.
    ventana->cerrarEscena(ventana->escenas[0]);
    QCOMPARE(ventana->windowTitle(), QStringLiteral("Mi juego — Mi Tolvo"));
}

void VentanaTolvoPrueba::deshacerSegunElEspacio() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    tolvo::Nodo* raiz = actual()->escena->raiz.get();
    // The edit is made by hand and then announced with cambioUnNodo, which records the single undo
    // step that the rest of the test counts.
    raiz->propiedades.insert(QStringLiteral("position"), QPointF(5, 5));
    actual()->cambioUnNodo(raiz, nullptr);
    QVERIFY(ventana->codigo->abrir(QStringLiteral("res://jugador.tlv"), 0));

    // En el código, deshacer es del código aunque no tenga nada: la escena no se toca.
    ventana->irA(VentanaTolvo::EspacioCodigo);
    tocar(*ventana, "Edición", "Deshacer");
    // Still 1: the empty undo of the code editor did not fall through to the scene.
    QCOMPARE(actual()->paraDeshacer.size(), 1);
    // En la guía (y en el juego) deshace la escena.
    ventana->irA(VentanaTolvo::EspacioGuia);
    tocar(*ventana, "Edición", "Deshacer");
    QCOMPARE(actual()->paraDeshacer.size(), 0);
    // The root is looked up again through the scene, so the test does not rely on the old raiz
    // pointer surviving the undo.
    QVERIFY(!actual()->escena->raiz->propiedades.contains(QStringLiteral("position")));
    tocar(*ventana, "Edición", "Rehacer");
    QCOMPARE(actual()->escena->raiz->propiedades.value(QStringLiteral("position")).toPointF(), QPointF(5, 5));
}

// Covers undo with no scene at all and redo with a scene that has no history: both must answer
// with a note and not stay silent.
void VentanaTolvoPrueba::nadaParaDeshacer() {
    tocar(*ventana, "Edición", "Deshacer");
    QCOMPARE(ventana->notas->currentMessage(), QStringLiteral("No hay nada para deshacer."));
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    tocar(*ventana, "Edición", "Rehacer");
    QCOMPARE(ventana->notas->currentMessage(), QStringLiteral("No hay nada para rehacer."));
    // The note is temporary, so the status bar has to be empty again within four seconds.
    QTRY_VERIFY_WITH_TIMEOUT(ventana->notas->currentMessage().isEmpty(), 4000);
}

void VentanaTolvoPrueba::guardarComo_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("ruta");
    // The blanks at the ends and the sign are dropped, the inner blank becomes an underscore and
    // capitals are lowered: "  Nivel Dos! " gives nivel_dos.
    QTest::newRow("con blancos y signos") << "  Nivel Dos! " << "res://nivel_dos.tscn";
    // Nothing usable is left of the name, so the fallback "nodo" is used and the file never ends
    // up with an empty name.
    QTest::newRow("solo signos") << "¿?" << "res://nodo.tscn";
}

void VentanaTolvoPrueba::guardarComo() {
    QFETCH(QString, nombre);
    QFETCH(QString, ruta);
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    // Kept across both saves to prove that the same open document takes the new path, with no
    // second one created.
    tolvo::EscenaAbierta* doc = actual();
    QString inicial;
    {
        // Must exist before the menu entry is triggered, since the dialog blocks until it is
        // answered. The text offered at first is copied into inicial, which outlives this block.
        Contestador c({contestar(nombre, &inicial)});
        tocar(*ventana, "Archivo", "Guardar escena como…");
        QCOMPARE(c.quedan(), 0);
    }
    QCOMPARE(inicial, QStringLiteral("Principal"));
    QCOMPARE(doc->ruta, ruta);
    QCOMPARE(ventana->pestanas->tabText(0), ruta.mid(6));
    QCOMPARE(QString::fromUtf8(p->de(ruta.mid(6))), doc->escena->escribir());
    QVERIFY(QFile::exists(p->ruta(QStringLiteral("principal.tscn"))));  // la vieja queda

    // Sobre un archivo que existe: se pregunta; «No» no cambia nada.
    QString pregunta;
    {
        // Two dialogs follow one another, so the answers are listed in that order. "Principal"
        // becomes principal.tscn, which the previous save left on disk.
        Contestador c({contestar(QStringLiteral("Principal")), caja(QMessageBox::No, &pregunta)});
        tocar(*ventana, "Archivo", "Guardar escena como…");
        QTRY_COMPARE(c.quedan(), 0);
    }
    QCOMPARE(pregunta, QStringLiteral("Ya hay una escena con ese nombre. ¿Reemplazarla?"));
    QCOMPARE(doc->ruta, ruta);
}

// Dos documentos sobre un archivo: el último autoguardado pisaba los cambios del otro.
void VentanaTolvoPrueba::guardarComoSobreOtraPestana() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    QVERIFY(ventana->abrirEscena(QStringLiteral("res://niveles/uno.tscn")));
    // A third scene with the same file name as niveles/uno.tscn but in the root folder, so tabs
    // have to be told apart by their whole path.
    p->poner(QStringLiteral("uno.tscn"), kUno);
    QVERIFY(ventana->abrirEscena(QStringLiteral("res://uno.tscn")));
    ventana->mostrarEscena(ventana->escenas[0]);
    ventana->pestanas->setCurrentIndex(0);
    // The bytes are kept to show at the end that the refused save wrote nothing over the other
    // tab's file.
    const QByteArray antes = p->de(QStringLiteral("uno.tscn"));
    QString texto;
    {
        // Only an Ok box is expected after the name. A file open in another tab is refused
        // outright, and replacing it is not offered.
        Contestador c({contestar(QStringLiteral("Uno")), caja(QMessageBox::Ok, &texto)});
        tocar(*ventana, "Archivo", "Guardar escena como…");
        QTRY_COMPARE(c.quedan(), 0);
    }
    QCOMPARE(texto, QStringLiteral("«uno.tscn» está abierta en otra pestaña. Cerrala primero o elegí otro nombre."));
    QCOMPARE(ventana->escenas[0]->ruta, QStringLiteral("res://principal.tscn"));
    QCOMPARE(p->de(QStringLiteral("uno.tscn")), antes);
}

void VentanaTolvoPrueba::configuracion() {
    tocar(*ventana, "Proyecto", "Configuración del proyecto…");  // sin proyecto: nada
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    // A marker set straight on the field, with no signal. It only disappears if accepting the
    // dialog frames the view again.
    ventana->vista->zoom = 3;
    {
        // The dialog's fields are found by type and position: the only line edit asked for is the
        // name, the first list is the size and the second the main scene. Changing their order in
        // the dialog changes what this fills in.
        Contestador c({aceptar<QDialog>([](QDialog* d) {
            d->findChild<QLineEdit*>()->setText(QStringLiteral("  Nave "));
            d->findChildren<QComboBox*>()[0]->setCurrentIndex(3);
            d->findChildren<QComboBox*>()[1]->setCurrentText(QStringLiteral("niveles/uno.tscn"));
        })});
        tocar(*ventana, "Proyecto", "Configuración del proyecto…");
        QCOMPARE(c.quedan(), 0);
    }
    QCOMPARE(ventana->proyecto.nombre, QStringLiteral("Nave"));
    QCOMPARE(ventana->windowTitle(), QStringLiteral("principal.tscn — Nave — Mi Tolvo"));
    // A second Proyecto reads the folder from disk, so these checks prove that the values were
    // written and not just kept in memory. The name comes back without its blanks, and entry 3 of
    // the list as 1920 × 1080.
    tolvo::Proyecto leido;
    QVERIFY(leido.abrir(p->carpeta));
    QCOMPARE(leido.nombre, QStringLiteral("Nave"));
    QCOMPARE(QSize(leido.ancho, leido.alto), QSize(1920, 1080));
    QCOMPARE(leido.escenaPrincipal, QStringLiteral("niveles/uno.tscn"));
    QVERIFY(ventana->vista->zoom != 3);  // se volvió a encuadrar
}

// Sin aviso, lo elegido valía hasta cerrar el proyecto y se perdía callado.
void VentanaTolvoPrueba::configuracionQueNoSeGuarda() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    // Done after opening, so only the save meets the read-only folder. Where the permission can't
    // be set there is no failure to provoke, and the test is skipped.
    if (!soloLectura(p->carpeta, true))
        QSKIP("Acá no se puede dejar una carpeta de solo lectura.");
    QString titulo;
    QString texto;
    {
        // The settings dialog is accepted first, and the failed save then raises the box whose
        // title and text are kept.
        Contestador c({aceptar<QDialog>([](QDialog* d) { d->findChild<QLineEdit*>()->setText(QStringLiteral("Nave")); }),
                       caja(QMessageBox::Ok, &texto, &titulo)});
        tocar(*ventana, "Proyecto", "Configuración del proyecto…");
        QTRY_COMPARE(c.quedan(), 0);
    }
    // Write access is restored before the checks, so a failed one doesn't leave the folder locked.
    soloLectura(p->carpeta, false);
    QCOMPARE(titulo, QStringLiteral("Configuración del proyecto"));
    QVERIFY(texto.startsWith(QStringLiteral("No se pudo guardar «proyecto.mitolvo».")));
    QCOMPARE(ventana->proyecto.nombre, QStringLiteral("Nave"));  // vale mientras esté abierto
}

void VentanaTolvoPrueba::ayudantesDeNavegacion() {
    ventana->abrirCodigo(QStringLiteral("res://jugador.tlv"));  // sin proyecto: nada
    QCOMPARE(ventana->espacios->currentIndex(), 0);
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    ventana->abrirCodigo(QStringLiteral("res://jugador.tlv"));
    QCOMPARE(ventana->espacios->currentIndex(), 1);
    QVERIFY(ventana->pestanas->isHidden());

    tolvo::Nodo* jugador = actual()->escena->raiz->buscar(QStringLiteral("Jugador"));
    // The second argument picks the tab on the right: false shows the inspector (0), true shows
    // connections and groups (1).
    ventana->elegirNodo(QStringLiteral("Jugador"), false);
    QCOMPARE(actual()->elegido, jugador);
    QCOMPARE(ventana->pestanasDerecha->currentIndex(), 0);
    // A path that finds no node keeps the previous selection, yet the tab still changes.
    ventana->elegirNodo(QStringLiteral("No/Esta"), true);
    QCOMPARE(actual()->elegido, jugador);
    QCOMPARE(ventana->pestanasDerecha->currentIndex(), 1);

    // The result only tells whether the entry exists; the guide is shown either way.
    QVERIFY(!ventana->abrirGuia(QStringLiteral("no-hay-tal-ficha")));
    QCOMPARE(ventana->espacios->currentIndex(), 3);
    QCOMPARE(ventana->botonesEspacio->checkedId(), 3);
}

void VentanaTolvoPrueba::irAlGestor() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    QSignalSpy volver(ventana.get(), &VentanaTolvo::volverAlGestor);
    tocar(*ventana, "Proyecto", "Ir al gestor de proyectos");
    // With nothing to save, the signal goes out without a question.
    QCOMPARE(volver.size(), 1);
    ventana->escenaActual->escena->raiz->nombre = QStringLiteral("Otro");
    ventana->escenaActual->cambioElArbol();
    {
        // Cancel must stop the departure, so the count stays at 1. The change is still pending for
        // the next attempt.
        Contestador c({caja(QMessageBox::Cancel)});
        tocar(*ventana, "Proyecto", "Ir al gestor de proyectos");
    }
    QCOMPARE(volver.size(), 1);
    {
        // Save writes the scene and then leaves: the count reaches 2 and the file has the new root
        // name.
        Contestador c({caja(QMessageBox::Save)});
        tocar(*ventana, "Proyecto", "Ir al gestor de proyectos");
    }
    QCOMPARE(volver.size(), 2);
    QVERIFY(p->de(QStringLiteral("principal.tscn")).contains("[node name=\"Otro\""));
}

void VentanaTolvoPrueba::acercaDe() {
    // The box takes the version from the application object, so a known value is set first. It is
    // global to the process and stays set after this test.
    QCoreApplication::setApplicationVersion(QStringLiteral("0.2.4"));
    QString titulo;
    QString texto;
    {
        Contestador c({caja(QMessageBox::Ok, &texto, &titulo)});
        tocar(*ventana, "Ayuda", "Acerca de Mi Tolvo");
        QCOMPARE(c.quedan(), 0);
    }
    QCOMPARE(titulo, QStringLiteral("Acerca de Mi Tolvo"));
    QVERIFY(texto.contains(QStringLiteral("<h3>Mi Tolvo 0.2.4</h3>")));
    QVERIFY(texto.contains(QStringLiteral("Godot")));
    QVERIFY(texto.contains(QStringLiteral("MIT")));
}

void VentanaTolvoPrueba::errorExplicado_data() {
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<int>("linea");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("ruta");
    QTest::newRow("de un guion") << "res://jugador.gd" << 12 << "✖ jugador.tlv, línea 12: Falta algo."
                                 << "res://jugador.tlv";
    QTest::newRow("sin res://") << "niveles/malo.gd" << 3 << "✖ niveles/malo.tlv, línea 3: Falta algo."
                                << "res://niveles/malo.tlv";
    // Only a lowercase .gd is translated; any other ending passes through untouched.
    QTest::newRow("GD en mayúsculas queda") << "res://raro.GD" << 1 << "✖ raro.GD, línea 1: Falta algo."
                                            << "res://raro.GD";
    // With no file, the place and the line are left out of the message and the stored path is
    // empty.
    QTest::newRow("sin guion") << "" << 0 << "✖ Falta algo." << "";
}

void VentanaTolvoPrueba::errorExplicado() {
    QFETCH(QString, archivo);
    QFETCH(int, linea);
    QFETCH(QString, texto);
    QFETCH(QString, ruta);
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    quimbal::ErrorExplicado e;
    e.archivo = archivo;
    e.linea = linea;
    e.texto = QStringLiteral("Falta algo.");
    emit ventana->motor->error(e);
    QCOMPARE(ventana->textoDeMensajes(), QStringList{texto});
    QListWidgetItem* item = ventana->mensajes->item(0);
    QCOMPARE(item->background().color(), tolvo::tema::kError);
    // The item carries the path in its UserRole data, since its visible text has been shortened
    // and can't be used to open the script.
    QCOMPARE(item->data(Qt::UserRole).toString(), ruta);
    QCOMPARE(ventana->espacios->currentIndex(), 0);  // el espacio de adelante no cambia
}

void VentanaTolvoPrueba::tocarUnError() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    p->poner(QStringLiteral("jugador.tlv"), "uno\ndos\ntres\n");
    quimbal::ErrorExplicado e;
    e.archivo = QStringLiteral("res://jugador.gd");
    e.linea = 2;
    e.texto = QStringLiteral("Mal.");
    // Called directly here, without the motor's signal. It already loads the script in the code
    // editor, which is why it is closed again before the click.
    ventana->error(e);
    QCOMPARE(ventana->codigo->actual(), QStringLiteral("res://jugador.tlv"));
    // Aunque el guion se cierre, el toque lo vuelve a abrir en ese renglón.
    ventana->codigo->cerrarTodo();
    ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
    // The list must be the visible page, or its items have no place on screen to click.
    ventana->pestanasAbajo->setCurrentIndex(0);
    QListWidgetItem* item = ventana->mensajes->item(0);
    // Item rectangles are given in viewport coordinates, so the click goes to the viewport and not
    // to the list itself.
    QTest::mouseClick(ventana->mensajes->viewport(), Qt::LeftButton, {},
                      ventana->mensajes->visualItemRect(item).center());
    QCOMPARE(ventana->espacios->currentIndex(), 1);
    QCOMPARE(ventana->codigo->actual(), QStringLiteral("res://jugador.tlv"));
    // El toque lleva el teclado al renglón del error, para escribir ahí mismo.
    QPlainTextEdit* editor = ventana->codigo->editorActual();
    QTRY_VERIFY(editor->hasFocus());
    QCOMPARE(editor->textCursor().blockNumber() + 1, 2);
}

void VentanaTolvoPrueba::imagenNuevaEnElInspector() {
    p->poner(QStringLiteral("principal.tscn"), kPrincipal);
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    ventana->elegirNodo(QStringLiteral("Jugador"), true);
    // Searches the inspector's lists anew at each call, so it still works if the inspector
    // rebuilds them when the images change.
    const auto ofrecen = [this](const QString& texto) {
        for (const QComboBox* lista : ventana->inspector->findChildren<QComboBox*>())
            if (lista->findText(texto) >= 0)
                return true;
        return false;
    };
    // Checked before the file exists; otherwise finding it later would prove nothing.
    QVERIFY(!ofrecen(QStringLiteral("traida.png")));
    // Una imagen que llega de otro programa: la ve el vigilante del panel de archivos.
    p->poner(QStringLiteral("traida.png"), "x");
    // The notice of the new file arrives through the event loop, so the check is repeated until it
    // does.
    QTRY_VERIFY(ofrecen(QStringLiteral("traida.png")));
}

// Plays a whole run by hand: start, two lines of output, a warning and the end. The stop button
// must follow the first and last of these.
void VentanaTolvoPrueba::senalesDelMotor() {
    emit ventana->motor->empezo();
    QVERIFY(ventana->botonDetener->isEnabled());
    emit ventana->motor->renglones({QStringLiteral("hola"), QStringLiteral("sin fin")});
    emit ventana->motor->aviso(QStringLiteral("El juego parece trabado."));
    emit ventana->motor->termino();
    QVERIFY(!ventana->botonDetener->isEnabled());
    QCOMPARE(ventana->textoDeMensajes(),
             (QStringList{"▶ El juego está corriendo. El teclado va al juego; para frenarlo, ■ o F8.", "hola", "sin fin",
                          "El juego parece trabado.", "■ El juego terminó."}));
    QCOMPARE(ventana->mensajes->item(0)->background().color(), tolvo::tema::kPanelActivo);
    // Plain game output has no background data at all, which sets it apart from the editor's own
    // coloured messages.
    QVERIFY(!ventana->mensajes->item(1)->data(Qt::BackgroundRole).isValid());
    QCOMPARE(ventana->mensajes->item(3)->background().color(), tolvo::tema::kAdvertencia);
    // F8 en el juego frena lo mismo que el atajo de la ventana.
    QVERIFY(ventana->motor->detenerConF8);
    // The button is found by its text, so renaming it would leave the list full and fail the last
    // check.
    for (QPushButton* b : ventana->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Limpiar"))
            b->click();
    QVERIFY(ventana->textoDeMensajes().isEmpty());
}

// Accents are removed and blanks or slashes between words become one underscore, so "Nivel 1/2"
// gives nivel_1_2. A leading digit is allowed.
void VentanaTolvoPrueba::nombreDeArchivo_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("archivo");
    QTest::newRow("con blancos") << "Moneda de Oro" << "moneda_de_oro";
    QTest::newRow("eñe y tilde") << "¡Ñandú!" << "nandu";
    QTest::newRow("número") << "2 Pájaros" << "2_pajaros";
    QTest::newRow("solo signos") << "¿?" << "nodo";
    QTest::newRow("barras") << "Nivel 1/2" << "nivel_1_2";
    // The literal is ..\x. Dots and backslash at the start are dropped, so the result can't point
    // to a parent folder.
    QTest::newRow("subir") << "..\\x" << "x";
}

void VentanaTolvoPrueba::nombreDeArchivo() {
    QFETCH(QString, nombre);
    QFETCH(QString, archivo);
    QCOMPARE(tolvo::nombreDeArchivo(nombre), archivo);
}

// The .moc include below is required because the Q_OBJECT class is defined in a .cpp; without it
// the private slots would have no meta-object code.
MI_TOLVO_PRUEBA(VentanaTolvoPrueba)
#include "ventana_tolvo_prueba.moc"
