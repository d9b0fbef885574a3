/*
 * Drives the main window through the life of a scene: opening, editing, undoing, saving,
 * autosaving, closing, creating, renaming and deleting, plus damaged or missing input. Each test
 * starts with its own temporary project on disk and its own window, opens the project, and then
 * compares three things that must agree: the document in memory, what the widgets show, and what
 * the files contain. Modal dialogs are answered by a Contestador that takes its replies in order
 * and has to exist before the call that opens the dialog. A change made straight on the node tree
 * counts for the window once the document is told about it.
 */
#include "editor/ventana_tolvo.h"

#include "comun/prueba.h"
#include "editor/codigo/editor_tolvo.h"
#include "editor/codigo/panel_codigo.h"
#include "editor/escena_abierta.h"
#include "editor/lista_mensajes.h"
#include "editor/paneles/panel_animaciones.h"
#include "editor/paneles/panel_baldosas.h"
#include "editor/paneles/panel_cuadros.h"
#include "editor/sistema_archivos.h"
#include "editor/tema.h"
#include "editor/vistas/agregar_nodo.h"
#include "editor/vistas/arbol_escena.h"
#include "editor/vistas/inspector.h"
#include "editor/vistas/vista2d.h"
#include "modelo/catalogo.h"
#include "ventana_ayudas.h"

#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using tolvo::EscenaAbierta;
using tolvo::Nodo;
using tolvo::VentanaTolvo;
using namespace pruebas;

namespace {

// Los editores de la fila «etiqueta» del inspector.
QList<QDoubleSpinBox*> campos(tolvo::Inspector* inspector, const QString& etiqueta) {
    // The label's text finds the row and the form layout finds the field next to it. Labels with
    // the same text that sit outside a form are passed over, because fila stays at -1 for them and
    // the search goes on. With no matching row the result is an empty list.
    for (QLabel* l : inspector->findChildren<QLabel*>()) {
        if (l->text() != etiqueta || !l->parentWidget())
            continue;
        auto* forma = qobject_cast<QFormLayout*>(l->parentWidget()->layout());
        int fila = -1;
        QFormLayout::ItemRole rol;
        if (forma)
            forma->getWidgetPosition(l, &fila, &rol);
        // findChildren looks below the field widget and does not include the widget itself, so
        // this expects a container holding the spin boxes. They come in child order: for
        // «posicion», index 0 is x and index 1 is y.
        if (fila >= 0)
            return forma->itemAt(fila, QFormLayout::FieldRole)->widget()->findChildren<QDoubleSpinBox*>();
    }
    return {};
}

// A label that does not exist gives an empty string, so the caller's QCOMPARE fails with a
// readable difference instead of following a null pointer.
QString textoDe(QWidget* panel, const char* nombre) {
    auto* l = panel->findChild<QLabel*>(QString::fromLatin1(nombre));
    return l ? l->text() : QString();
}

// Rows are matched by the project path kept under Qt::UserRole in column 0, not by the visible
// text, so two files with the same name in different folders stay apart. The iterator also goes
// into nested rows. The row belongs to the tree: look it up again after anything that may rebuild
// the list.
QTreeWidgetItem* filaDeArchivo(tolvo::SistemaArchivos* panel, const QString& ruta) {
    for (QTreeWidgetItemIterator i(panel->findChild<QTreeWidget*>()); *i; ++i)
        if ((*i)->data(0, Qt::UserRole).toString() == ruta)
            return *i;
    return nullptr;
}

// Un texto de escena de unos `bytes` bytes, con nodos hermanos.
QByteArray escenaGrande(int bytes) {
    // Whole nodes are added until the size is reached, so the text goes past `bytes` by less than
    // one node. The index makes names and positions differ: i = 2345 gives N2345 at Vector2(345,
    // 2).
    QByteArray texto = "[gd_scene format=3]\n\n[node name=\"Grande\" type=\"Node2D\"]\n";
    for (int i = 0; texto.size() < bytes; ++i)
        texto += QStringLiteral("\n[node name=\"N%1\" type=\"Sprite2D\" parent=\".\"]\nposition = Vector2(%2, %3)\n"
                                "modulate = Color(1, 0.5, 0.25, 1)\n")
                     .arg(i)
                     .arg(i % 1000)
                     .arg(i / 1000)
                     .toUtf8();
    return texto;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, with init and cleanup around each
// one and around each row of a _data table. The helpers above the slots are plain methods, so they
// are not run as tests.
class VentanaEscenasPrueba : public QObject {
    Q_OBJECT

    std::unique_ptr<ProyectoDePrueba> p;
    // Declared after the project so that, even without cleanup, members are destroyed in reverse
    // order and the window goes before the files it was using.
    std::unique_ptr<VentanaTolvo> ventana;

    // Null while no scene is open. nodo() and cambiar() follow this pointer without looking, so
    // they need an open scene.
    EscenaAbierta* actual() const { return ventana->escenaActual; }
    // The pointer is good for the current tree only. Undo and redo put a new tree in place, so
    // look the node up again after them.
    Nodo* nodo(const QString& ruta) const { return actual()->escena->raiz->buscar(ruta); }
    // Writes the property behind the window's back and then announces it; the announcement is what
    // makes the document count as modified. The value is always (7, 7), so a second call leaves
    // the scene's text as the first one did.
    void cambiar() {
        actual()->escena->raiz->propiedades.insert(QStringLiteral("position"), QPointF(7, 7));
        actual()->cambioUnNodo(actual()->escena->raiz.get(), nullptr);
    }
    // Decodes the file as UTF-8 so it can be compared with what escribir() returns. Tests that
    // need the file byte for byte use p->de() directly.
    QString enDisco(const QString& relativa) const { return QString::fromUtf8(p->de(relativa)); }
    // For the tests that need keyboard focus, row geometry or the window's visibility. Showing is
    // asynchronous in many window systems, hence the wait before going on.
    void mostrar() {
        ventana->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
    }

private slots:
    void init();
    void cleanup();

    void abrirMuestraEnCadaPanel();
    void pestanaDeAbajoSigueAlTipo_data();
    void pestanaDeAbajoSigueAlTipo();
    void agregarEditarMoverDeshacer();
    void abrirDosVeces();
    void guardarEscribeLoQueSeVe();
    void autoguardado();
    void autoguardadoAlDejarLaVentana();
    void autoguardadoConUnDialogoAbierto();
    void autoguardadoQueFallaSeDiceUnaVez();
    void preguntarSiGuardar_data();
    void preguntarSiGuardar();
    void cerrarLaVentanaConCancelar();
    void cerrarEscenas();
    void cerrarConGuardarQueFalla();
    void nuevaEscena();
    void nuevaEscenaConNombreRaro();
    void nuevaEscenaEnCarpetaDeSoloLectura();
    void abrirEscenaDelMenu();
    void renombrarDesdeElPanel_data();
    void renombrarDesdeElPanel();
    void borrarDesdeElPanel();
    void otroProyectoDescartaLasEscenas();

    // Entradas malas.
    void proyectoDanado();
    void sinEscenaPrincipal();
    void escenaPrincipalIlegible();
    void noEsUnProyecto();
    void cambioEnElDiscoMientrasEstaAbierta();
    void escenaDeDiezMegas();
};

// Makes the project and the window but does not open one in the other. That lets a test damage or
// remove files first, or try the menu with no project at all.
void VentanaEscenasPrueba::init() {
    p = std::make_unique<ProyectoDePrueba>();
    ventana = std::make_unique<VentanaTolvo>(QStringLiteral("/no/hay/motor"), nullptr, nullptr);
}

// Also runs after a test that failed or was skipped halfway, so the folder may still be read-only.
// Write permission comes back first, because files cannot be removed from a folder that does not
// allow writing; then the window goes, and the project last.
void VentanaEscenasPrueba::cleanup() {
    soloLectura(p->carpeta, false);
    ventana.reset();
    p.reset();
}

// Opening a project also opens its main scene, with the root chosen. The panels are compared by
// pointer with the document, its nodes and the window's own project: a panel holding an equal copy
// would fail, and it should, since edits would not reach the others.
void VentanaEscenasPrueba::abrirMuestraEnCadaPanel() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    QCOMPARE(ventana->escenas.size(), 1);
    EscenaAbierta* doc = actual();
    QCOMPARE(doc->ruta, QStringLiteral("res://principal.tscn"));
    QCOMPARE(doc->elegido, doc->escena->raiz.get());
    QCOMPARE(ventana->pestanas->tabText(0), QStringLiteral("principal.tscn"));
    // Árbol, vista e inspector muestran la escena; el panel de archivos, el proyecto.
    QCOMPARE(ventana->arbol->findChild<QTreeWidget*>()->topLevelItem(0)->text(0), QStringLiteral("Principal"));
    QCOMPARE(ventana->vista->abierta.data(), doc);
    QCOMPARE(ventana->vista->proyecto, &ventana->proyecto);
    QCOMPARE(textoDe(ventana->inspector, "titulo"), QStringLiteral("Principal  ·  Nodo2D"));
    QVERIFY(filaDeArchivo(ventana->archivos, QStringLiteral("res://niveles/uno.tscn")));
    QCOMPARE(ventana->arbol->proyecto, &ventana->proyecto);
    QVERIFY(ventana->codigo->abrir(QStringLiteral("res://jugador.tlv"), 0));
    // Los paneles de abajo siguen al documento que se muestra.
    doc->elegir(nodo(QStringLiteral("Capa")));
    QCOMPARE(ventana->baldosas->mapa(), nodo(QStringLiteral("Capa")));
    doc->elegir(nodo(QStringLiteral("Animador")));
    QCOMPARE(ventana->animaciones->reproductor(), nodo(QStringLiteral("Animador")));
    doc->elegir(nodo(QStringLiteral("Jugador")));
    QCOMPARE(textoDe(ventana->inspector, "titulo"), QStringLiteral("Jugador  ·  Imagen2D"));
    // The title joins the scene, the project and the program, with no mark because choosing nodes
    // is not a change.
    QCOMPARE(ventana->windowTitle(), QStringLiteral("principal.tscn — Mi juego — Mi Tolvo"));
    QVERIFY(ventana->textoDeMensajes().isEmpty());
}

// `pestana` is the bottom tab expected after choosing the node. The last row expects 2, the tab
// the test sets beforehand, so it checks that a node with no panel of its own leaves the tab
// alone.
void VentanaEscenasPrueba::pestanaDeAbajoSigueAlTipo_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<int>("pestana");
    QTest::newRow("baldosas") << "Capa" << 4;
    QTest::newRow("animaciones") << "Animador" << 1;
    QTest::newRow("otro tipo no cambia") << "Cartel" << 2;
}

void VentanaEscenasPrueba::pestanaDeAbajoSigueAlTipo() {
    QFETCH(QString, ruta);
    QFETCH(int, pestana);
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    QCOMPARE(ventana->pestanasAbajo->currentIndex(), 0);  // la raíz elegida al abrir no mueve nada
    // Tab 2 is neither the initial one nor the target of the first two rows. Each jump is
    // therefore visible, and a wrong return to 0 would not pass for «did not change».
    ventana->pestanasAbajo->setCurrentIndex(2);
    actual()->elegir(nodo(ruta));
    QCOMPARE(ventana->pestanasAbajo->currentIndex(), pestana);
}

// Como lo haría el chico: un nodo nuevo, teclearle la posición, arrastrarlo en la
// vista, y deshacer y rehacer desde el menú.
void VentanaEscenasPrueba::agregarEditarMoverDeshacer() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    mostrar();
    EscenaAbierta* doc = actual();
    // The node is handed to the tree and never deleted here. The pointer is used up to the first
    // undo; from there on the test goes through doc->elegido, because the tree has been replaced.
    auto* caja = new Nodo;
    caja->nombre = QStringLiteral("Caja");
    caja->tipo = QStringLiteral("Sprite2D");
    doc->escena->raiz->agregar(caja);
    // agregar() alone only touches the model. This notice is what brings the tree panel and the
    // tab's asterisk up to date, and it comes before elegir() so that the new node is already
    // known when it is chosen.
    doc->cambioElArbol();
    doc->elegir(caja);
    QCOMPARE(ventana->pestanas->tabText(0), QStringLiteral("principal.tscn *"));

    QList<QDoubleSpinBox*> xy = campos(ventana->inspector, QStringLiteral("posicion"));
    QCOMPARE(xy.size(), 2);
    // Selecting the old value makes the digits replace it instead of being added to it. The keys
    // go to whichever widget has the focus, as in real typing, and Tab leaves the field so that
    // the edit is finished before the check.
    xy[0]->setFocus();
    xy[0]->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("200"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(caja->propiedades.value(QStringLiteral("position")).toPointF(), QPointF(200, 0));

    tolvo::Vista2D* vista = ventana->vista;
    // Fixes the view so the mouse positions can be worked out: the node at (200, 0) is drawn at
    // (200 · 1 + 0, 0 · 1 + 50) = (200, 50). With zoom 1 a drag of (30, 20) pixels is also (30,
    // 20) in the scene, which ends at (230, 20).
    vista->zoom = 1;
    vista->desplazamiento = QPointF(0, 50);
    const QPointF desde(200, 50);
    QTest::mousePress(vista, Qt::LeftButton, {}, desde.toPoint());
    // A move event has no button of its own, so the first value is NoButton; the second says that
    // the left one is still held down, which is what tells a drag from a plain hover.
    QMouseEvent mover(QEvent::MouseMove, desde + QPointF(30, 20), vista->mapToGlobal(desde + QPointF(30, 20)),
                      Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(vista, &mover);
    QTest::mouseRelease(vista, Qt::LeftButton, {}, (desde + QPointF(30, 20)).toPoint());
    QCOMPARE(caja->propiedades.value(QStringLiteral("position")).toPointF(), QPointF(230, 20));

    // Each gesture has to be one step. The first undo takes back the whole drag, from (230, 20) to
    // (200, 0). The second takes back the three typed digits together and leaves the node without
    // the property, not with a (0, 0). Two redos bring back (230, 20).
    const int pasos = doc->paraDeshacer.size();
    tocar(*ventana, "Edición", "Deshacer");
    QCOMPARE(doc->paraDeshacer.size(), pasos - 1);
    QCOMPARE(doc->elegido->nombre, QStringLiteral("Caja"));  // el mismo camino, en el árbol nuevo
    QCOMPARE(doc->elegido->propiedades.value(QStringLiteral("position")).toPointF(), QPointF(200, 0));
    QCOMPARE(campos(ventana->inspector, QStringLiteral("posicion"))[0]->value(), 200.0);
    tocar(*ventana, "Edición", "Deshacer");
    QVERIFY(!doc->elegido->propiedades.contains(QStringLiteral("position")));
    tocar(*ventana, "Edición", "Rehacer");
    tocar(*ventana, "Edición", "Rehacer");
    QCOMPARE(doc->elegido->propiedades.value(QStringLiteral("position")).toPointF(), QPointF(230, 20));

    // Looks for the node's header and its position as one piece of text, so the property has to be
    // written right under its own node. The tab loses its asterisk after the save.
    tocar(*ventana, "Archivo", "Guardar escena");
    QVERIFY(enDisco(QStringLiteral("principal.tscn")).contains(
        QStringLiteral("[node name=\"Caja\" type=\"Sprite2D\" parent=\".\"]\nposition = Vector2(230, 20)")));
    QCOMPARE(ventana->pestanas->tabText(0), QStringLiteral("principal.tscn"));
}

void VentanaEscenasPrueba::abrirDosVeces() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    QVERIFY(ventana->abrirEscena(QStringLiteral("res://niveles/uno.tscn")));
    EscenaAbierta* uno = actual();
    // With the file ruined on disk, reading it again could not give the same scene. If the second
    // open still returns the same document, it came from memory.
    p->poner(QStringLiteral("niveles/uno.tscn"), "esto ya no es una escena");
    // Leaves the 2D space and the scene's tab on purpose; otherwise the checks on both indexes
    // below would hold without abrirEscena doing anything.
    ventana->irA(VentanaTolvo::EspacioGuia);
    ventana->pestanas->setCurrentIndex(0);
    QCOMPARE(actual()->ruta, QStringLiteral("res://principal.tscn"));
    // Ya abierta: ni se relee ni se agrega una pestaña; vuelve adelante con el espacio 2D.
    QVERIFY(ventana->abrirEscena(QStringLiteral("res://niveles/uno.tscn")));
    QCOMPARE(actual(), uno);
    QCOMPARE(ventana->pestanas->count(), 2);
    QCOMPARE(ventana->pestanas->currentIndex(), 1);
    QCOMPARE(ventana->espacios->currentIndex(), 0);
    // Una que no está o una ruta que sale del proyecto: falso, sin cajas.
    QVERIFY(!ventana->abrirEscena(QStringLiteral("res://falta.tscn")));
    QVERIFY(!ventana->abrirEscena(QStringLiteral("res://../afuera.tscn")));
}

// Leaves three changes pending: a scene in a background tab, the scene in front and a script in
// the code editor. guardarTodo() has to write the three, not just what is on screen, and clear
// their modified marks.
void VentanaEscenasPrueba::guardarEscribeLoQueSeVe() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    QVERIFY(ventana->abrirEscena(QStringLiteral("res://niveles/uno.tscn")));
    EscenaAbierta* uno = actual();
    cambiar();
    ventana->pestanas->setCurrentIndex(0);
    cambiar();
    QVERIFY(ventana->codigo->abrir(QStringLiteral("res://jugador.tlv"), 0));
    ventana->codigo->editorActual()->insertPlainText(QStringLiteral("# nota\n"));
    QVERIFY(ventana->guardarTodo());
    QCOMPARE(enDisco(QStringLiteral("principal.tscn")), ventana->escenas[0]->escena->escribir());
    QCOMPARE(enDisco(QStringLiteral("niveles/uno.tscn")), uno->escena->escribir());
    QVERIFY(!ventana->escenas[0]->modificada && !uno->modificada);
    QVERIFY(enDisco(QStringLiteral("jugador.tlv")).contains(QStringLiteral("# nota")));
    QVERIFY(!ventana->codigo->hayCambios());
}

void VentanaEscenasPrueba::autoguardado() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    const QByteArray antes = p->de(QStringLiteral("principal.tscn"));
    // 60000 ms, one minute between attempts.
    QCOMPARE(ventana->relojAutoguardado->interval(), 60000);
    QVERIFY(ventana->relojAutoguardado->isActive());
    // Sin cambios no escribe nada ni dice nada.
    QVERIFY(ventana->autoguardar());
    QCOMPARE(p->de(QStringLiteral("principal.tscn")), antes);
    QVERIFY(ventana->notas->currentMessage().isEmpty());

    cambiar();
    // Changing the interval of a running QTimer restarts it with the new value, so the real timer
    // fires within milliseconds. This checks the path from the clock to the save, which a direct
    // call to autoguardar() would skip. QTRY_VERIFY keeps the event loop turning meanwhile.
    ventana->relojAutoguardado->setInterval(20);
    QTRY_VERIFY(!actual()->modificada);
    QCOMPARE(enDisco(QStringLiteral("principal.tscn")), actual()->escena->escribir());
    QVERIFY(ventana->notas->currentMessage().startsWith(QStringLiteral("Guardado automático · ")));
    QCOMPARE(ventana->pestanas->tabText(0), QStringLiteral("principal.tscn"));
}

// The application's signal is emitted by hand, so the result does not depend on the desktop really
// taking the focus away. Becoming active must not save; becoming inactive must. The check comes
// right after the emit, so the save has to happen inside it and not be left for later.
void VentanaEscenasPrueba::autoguardadoAlDejarLaVentana() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    cambiar();
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    QVERIFY(actual()->modificada);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(!actual()->modificada);
    QCOMPARE(enDisco(QStringLiteral("principal.tscn")), actual()->escena->escribir());
}

void VentanaEscenasPrueba::autoguardadoConUnDialogoAbierto() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    cambiar();
    const QByteArray antes = p->de(QStringLiteral("principal.tscn"));
    QDialog dialogo(ventana.get());
    bool resultado = false;
    // exec() blocks, so the call is queued beforehand: a timer of 0 ms fires inside the dialog's
    // own event loop, while the dialog is still open. reject() then lets exec() return.
    QTimer::singleShot(0, &dialogo, [&] {
        resultado = ventana->autoguardar();
        dialogo.reject();
    });
    dialogo.exec();
    // Putting the save off is not a failure: it returns true, and the scene stays modified with
    // the file untouched, ready for a later attempt.
    QVERIFY(resultado);
    QVERIFY(actual()->modificada);
    QCOMPARE(p->de(QStringLiteral("principal.tscn")), antes);
}

void VentanaEscenasPrueba::autoguardadoQueFallaSeDiceUnaVez() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    cambiar();
    // soloLectura() returns false where the permission cannot be taken away, for example for a
    // user who may write anywhere. The failure could not be provoked there, so the test is
    // skipped.
    if (!soloLectura(p->carpeta, true))
        QSKIP("Acá no se puede dejar una carpeta de solo lectura.");
    const QString aviso = QStringLiteral("✖ No se pudo guardar «principal.tscn»: el disco o la carpeta es de solo lectura. Mi "
                                         "Tolvo lo vuelve a intentar sola; "
                                         "si sigue, probá Archivo → Guardar escena (Ctrl+S).");
    // Two failures in a row with the same cause leave a single message. Without that, a full list
    // of repeated notices would build up, one per tick of the clock.
    QVERIFY(!ventana->autoguardar());
    QVERIFY(!ventana->autoguardar());
    QCOMPARE(ventana->textoDeMensajes(), QStringList{aviso});
    QCOMPARE(ventana->mensajes->item(0)->background().color(), tolvo::tema::kError);
    QVERIFY(actual()->modificada);
    // Después de uno que sale bien, la misma falla se vuelve a decir.
    soloLectura(p->carpeta, false);
    // A successful save empties errorAutoguardado, the memory of the last failure told. That is
    // why the same text is accepted again further down and the list ends with two.
    QVERIFY(ventana->autoguardar());
    QVERIFY(ventana->errorAutoguardado.isEmpty());
    cambiar();
    QVERIFY(soloLectura(p->carpeta, true));
    QVERIFY(!ventana->autoguardar());
    QCOMPARE(ventana->textoDeMensajes(), (QStringList{aviso, aviso}));
}

// `sigue` is the return value, whether the caller may go on; `guardada` is whether the change
// reached the disk. They differ for Discard, which goes on with the scene still modified. A save
// that fails must stop the caller just as Cancel does, or the change would be lost on closing.
void VentanaEscenasPrueba::preguntarSiGuardar_data() {
    QTest::addColumn<int>("boton");
    QTest::addColumn<bool>("soloLecturaAntes");
    QTest::addColumn<bool>("sigue");
    QTest::addColumn<bool>("guardada");
    QTest::newRow("cancelar") << int(QMessageBox::Cancel) << false << false << false;
    QTest::newRow("descartar") << int(QMessageBox::Discard) << false << true << false;
    QTest::newRow("guardar") << int(QMessageBox::Save) << false << true << true;
    QTest::newRow("guardar que falla") << int(QMessageBox::Save) << true << false << false;
}

void VentanaEscenasPrueba::preguntarSiGuardar() {
    QFETCH(int, boton);
    QFETCH(bool, soloLecturaAntes);
    QFETCH(bool, sigue);
    QFETCH(bool, guardada);
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    QVERIFY(ventana->preguntarSiGuardar());  // sin cambios, sin pregunta
    cambiar();
    if (soloLecturaAntes && !soloLectura(p->carpeta, true))
        QSKIP("Acá no se puede dejar una carpeta de solo lectura.");
    QString pregunta;
    QString titulo;
    // The second reply is for the error box that follows a failed save. The other rows do not
    // reach it, so this test does not ask for the queue to end empty. The strings are filled in
    // when the box appears, so they are declared before the Contestador.
    Contestador c({caja(QMessageBox::StandardButton(boton), &pregunta, &titulo), caja(QMessageBox::Ok)});
    QCOMPARE(ventana->preguntarSiGuardar(), sigue);
    QCOMPARE(titulo, QStringLiteral("Mi Tolvo"));
    QCOMPARE(pregunta, QStringLiteral("Hay cambios sin guardar. ¿Guardarlos?"));
    QCOMPARE(actual()->modificada, !guardada);
}

// The window is shown first because its visibility is the evidence: on a window never shown, the
// last check would hold by itself. Each Contestador lives in its own block so that the first is
// gone before the second starts.
void VentanaEscenasPrueba::cerrarLaVentanaConCancelar() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    mostrar();
    cambiar();
    {
        Contestador c({caja(QMessageBox::Cancel)});
        tocar(*ventana, "Archivo", "Salir");
    }
    QVERIFY(ventana->isVisible());
    {
        Contestador c({caja(QMessageBox::Discard)});
        tocar(*ventana, "Archivo", "Salir");
    }
    QVERIFY(!ventana->isVisible());
}

void VentanaEscenasPrueba::cerrarEscenas() {
    tocar(*ventana, "Archivo", "Cerrar escena");  // sin escena: nada
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    QVERIFY(ventana->abrirEscena(QStringLiteral("res://niveles/uno.tscn")));
    ventana->pestanas->setCurrentIndex(0);
    // Cerrar la actual muestra la vecina.
    tocar(*ventana, "Archivo", "Cerrar escena");
    QCOMPARE(ventana->escenas.size(), 1);
    QCOMPARE(actual()->ruta, QStringLiteral("res://niveles/uno.tscn"));
    QCOMPARE(ventana->vista->abierta.data(), actual());
    // Con cambios se pregunta; Cancelar no cierra, Descartar sí y no escribe.
    cambiar();
    QString pregunta;
    {
        Contestador c({caja(QMessageBox::Cancel, &pregunta)});
        // Emits what the tab's close button emits, with the tab's index. Both ways of closing,
        // this one and the menu, are covered in this test.
        emit ventana->pestanas->tabCloseRequested(0);
    }
    QCOMPARE(pregunta, QStringLiteral("¿Guardar los cambios de «niveles/uno.tscn»?"));
    QCOMPARE(ventana->escenas.size(), 1);
    {
        Contestador c({caja(QMessageBox::Discard)});
        emit ventana->pestanas->tabCloseRequested(0);
    }
    QVERIFY(ventana->escenas.isEmpty());
    // With the last scene gone, neither the window nor the view may keep pointing at the closed
    // document.
    QVERIFY(!ventana->escenaActual);
    QVERIFY(!ventana->vista->abierta);
    // Compared with the original bytes: Discard must not write anything, not even the same scene
    // in another layout.
    QCOMPARE(p->de(QStringLiteral("niveles/uno.tscn")), QByteArray(kUno));
    emit ventana->pestanas->tabCloseRequested(3);  // fuera de la lista: nada
}

// Choosing Save is not enough to close: the write has to succeed. Here the question and then the
// error box appear, in that order, and the scene stays open with its changes, since they exist
// nowhere else.
void VentanaEscenasPrueba::cerrarConGuardarQueFalla() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    cambiar();
    if (!soloLectura(p->carpeta, true))
        QSKIP("Acá no se puede dejar una carpeta de solo lectura.");
    QString error;
    Contestador c({caja(QMessageBox::Save), caja(QMessageBox::Ok, &error)});
    QVERIFY(!ventana->cerrarEscena(actual()));
    QCOMPARE(error, QStringLiteral("No se pudo guardar «principal.tscn»: el disco o la carpeta es de solo lectura."));
    QCOMPARE(ventana->escenas.size(), 1);
    QVERIFY(actual()->modificada);
}

void VentanaEscenasPrueba::nuevaEscena() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    // Takes the first two file names that «Moneda» could get. moneda.tscn and moneda2.tscn exist,
    // so the new scene must land in moneda3.tscn without touching either.
    p->poner(QStringLiteral("moneda.tscn"), kUno);
    p->poner(QStringLiteral("moneda2.tscn"), kUno);
    QString titulo;
    QString inicial;
    {
        // Two dialogs in a row: first the type of the root, then its name. Setting d->elegido
        // stands for picking a type from the list, and quedan() at 0 proves that both were really
        // shown.
        Contestador c({aceptar<tolvo::AgregarNodo>([&](tolvo::AgregarNodo* d) {
                           titulo = d->windowTitle();
                           d->elegido = QStringLiteral("Area2D");
                       }),
                       contestar(QStringLiteral("Moneda"), &inicial)});
        tocar(*ventana, "Archivo", "Nueva escena");
        QCOMPARE(c.quedan(), 0);
    }
    QCOMPARE(titulo, QStringLiteral("Nueva escena: ¿qué nodo va arriba de todo?"));
    // The name offered is the catalogue's name for the type, not the type itself.
    QCOMPARE(inicial, tolvo::Catalogo::el().nombre(QStringLiteral("Area2D")));
    QCOMPARE(actual()->ruta, QStringLiteral("res://moneda3.tscn"));
    QCOMPARE(actual()->escena->raiz->nombre, QStringLiteral("Moneda"));
    QCOMPARE(actual()->escena->raiz->tipo, QStringLiteral("Area2D"));
    // The new scene is already on disk and listed in the files panel, with no separate save.
    QCOMPARE(enDisco(QStringLiteral("moneda3.tscn")), actual()->escena->escribir());
    QVERIFY(filaDeArchivo(ventana->archivos, QStringLiteral("res://moneda3.tscn")));
    QCOMPARE(ventana->pestanas->count(), 2);

    // Cancelar el nombre no crea nada.
    {
        Contestador c({aceptar<tolvo::AgregarNodo>([](tolvo::AgregarNodo* d) { d->elegido = QStringLiteral("Node2D"); }),
                       contestar(QString())});
        tocar(*ventana, "Archivo", "Nueva escena");
    }
    QCOMPARE(ventana->pestanas->count(), 2);
}

// El nombre de la raíz sigue la regla de renombrar: Godot renombraría "Nivel 1.2" al cargar.
void VentanaEscenasPrueba::nuevaEscenaConNombreRaro() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    {
        Contestador c({aceptar<tolvo::AgregarNodo>([](tolvo::AgregarNodo* d) { d->elegido = QStringLiteral("Node2D"); }),
                       contestar(QStringLiteral(" Nivel 1.2 "))});
        ventana->nuevaEscena();
    }
    // The same text gives two names under different rules. Both drop the outer spaces; the file
    // goes to lower case with «_» in place of the space and the dot, nivel_1_2, while the node
    // keeps its capital and its space and only loses the dot, Nivel 12.
    QCOMPARE(actual()->ruta, QStringLiteral("res://nivel_1_2.tscn"));
    QCOMPARE(actual()->escena->raiz->nombre, QStringLiteral("Nivel 12"));
    {
        Contestador c({aceptar<tolvo::AgregarNodo>([](tolvo::AgregarNodo* d) { d->elegido = QStringLiteral("Node2D"); }),
                       contestar(QStringLiteral("..."))});
        ventana->nuevaEscena();
    }
    // From "..." nothing usable is left for either name, so both fall back to a default instead of
    // ending up as an empty name or a file called «.tscn».
    QCOMPARE(actual()->ruta, QStringLiteral("res://nodo.tscn"));
    QCOMPARE(actual()->escena->raiz->nombre, tolvo::Catalogo::el().nombre(QStringLiteral("Node2D")));
}

void VentanaEscenasPrueba::nuevaEscenaEnCarpetaDeSoloLectura() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    if (!soloLectura(p->carpeta, true))
        QSKIP("Acá no se puede dejar una carpeta de solo lectura.");
    QString error;
    {
        // The error comes after both dialogs, when the file is written, so three replies are
        // needed. No tab may appear for a scene that has no file.
        Contestador c({aceptar<tolvo::AgregarNodo>([](tolvo::AgregarNodo* d) { d->elegido = QStringLiteral("Node2D"); }),
                       contestar(QStringLiteral("Moneda")), caja(QMessageBox::Ok, &error)});
        ventana->nuevaEscena();
        QCOMPARE(c.quedan(), 0);
    }
    QCOMPARE(error, QStringLiteral("No se pudo crear la escena: no tenés permiso para escribir ahí."));
    QCOMPARE(ventana->escenas.size(), 1);
}

void VentanaEscenasPrueba::abrirEscenaDelMenu() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    QStringList opciones;
    {
        Contestador c({contestar(QStringLiteral("niveles/uno.tscn"), nullptr, &opciones)});
        tocar(*ventana, "Archivo", "Abrir escena…");
    }
    QCOMPARE(opciones, (QStringList{"niveles/uno.tscn", "principal.tscn"}));
    QCOMPARE(actual()->ruta, QStringLiteral("res://niveles/uno.tscn"));
}

void VentanaEscenasPrueba::renombrarDesdeElPanel_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("nueva");
    QTest::newRow("la escena") << "res://niveles/uno.tscn" << "primero.tscn" << "res://niveles/primero.tscn";
    QTest::newRow("su carpeta") << "res://niveles" << "etapas" << "res://etapas/uno.tscn";
}

// Antes, el próximo autoguardado volvía a crear el archivo viejo y los cambios
// quedaban donde nadie los iba a buscar.
void VentanaEscenasPrueba::renombrarDesdeElPanel() {
    QFETCH(QString, ruta);
    QFETCH(QString, nombre);
    QFETCH(QString, nueva);
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    QVERIFY(ventana->abrirEscena(QStringLiteral("res://niveles/uno.tscn")));
    mostrar();
    cambiar();
    QTreeWidget* lista = ventana->archivos->findChild<QTreeWidget*>();
    QTreeWidgetItem* fila = filaDeArchivo(ventana->archivos, ruta);
    QVERIFY(fila);
    // visualItemRect() gives a useful rectangle only for a row in view, and its centre is the
    // point passed to menu() as if it had been right-clicked there.
    lista->scrollToItem(fila);
    {
        Contestador c({entrada(QStringLiteral("Renombrar")), contestar(nombre)});
        ventana->archivos->menu(lista->visualItemRect(fila).center());
        // Waits with the event loop running, because the replies may be used up after menu() has
        // returned.
        QTRY_COMPARE(c.quedan(), 0);
    }
    QCOMPARE(actual()->ruta, nueva);
    QCOMPARE(ventana->pestanas->tabText(1), nueva.mid(6) + QStringLiteral(" *"));
    QCOMPARE(ventana->pestanas->tabToolTip(1), nueva);
    QCOMPARE(ventana->windowTitle(), nueva.mid(6) + QStringLiteral(" (*) — Mi juego — Mi Tolvo"));
    QVERIFY(ventana->autoguardar());
    QVERIFY(!QFile::exists(p->ruta(QStringLiteral("niveles/uno.tscn"))));
    QCOMPARE(enDisco(nueva.mid(6)), actual()->escena->escribir());
}

// Both scenes have unsaved changes, and the one inside the folder is in the background. The two
// replies are the menu entry and the confirmation; there is none for a question about saving,
// since there would be nowhere left to save.
void VentanaEscenasPrueba::borrarDesdeElPanel() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    QVERIFY(ventana->abrirEscena(QStringLiteral("res://niveles/uno.tscn")));
    mostrar();
    cambiar();
    ventana->pestanas->setCurrentIndex(0);
    cambiar();
    QTreeWidget* lista = ventana->archivos->findChild<QTreeWidget*>();
    QTreeWidgetItem* fila = filaDeArchivo(ventana->archivos, QStringLiteral("res://niveles"));
    {
        Contestador c({entrada(QStringLiteral("Eliminar")), caja(QMessageBox::Yes)});
        ventana->archivos->menu(lista->visualItemRect(fila).center());
        QTRY_COMPARE(c.quedan(), 0);
    }
    // La de la carpeta borrada se cierra sin guardar; la otra sigue con sus cambios.
    QCOMPARE(ventana->escenas.size(), 1);
    QCOMPARE(actual()->ruta, QStringLiteral("res://principal.tscn"));
    QVERIFY(actual()->modificada);
    // Autosaving right after the deletion must not bring the folder back by writing the closed
    // scene.
    QVERIFY(ventana->autoguardar());
    QVERIFY(!QFileInfo::exists(p->ruta(QStringLiteral("niveles"))));
}

// abrirProyecto() does not ask about pending changes: it drops the open scenes and the old
// messages, and the first project's file stays as it was. The second project's main scene has a
// root named «Uno» so that it cannot be mistaken for the first one's «Principal».
void VentanaEscenasPrueba::otroProyectoDescartaLasEscenas() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    cambiar();
    ventana->mensaje(QStringLiteral("viejo"));
    ProyectoDePrueba otro;
    otro.poner(QStringLiteral("principal.tscn"), kUno);
    QVERIFY(ventana->abrirProyecto(otro.carpeta));
    QCOMPARE(ventana->escenas.size(), 1);
    QCOMPARE(actual()->escena->raiz->nombre, QStringLiteral("Uno"));
    QVERIFY(ventana->textoDeMensajes().isEmpty());
    QCOMPARE(p->de(QStringLiteral("principal.tscn")), QByteArray(kPrincipal));
}

void VentanaEscenasPrueba::proyectoDanado() {
    // The length is given because the text starts with a zero byte: without it QByteArray would
    // stop there and the file would be empty. The count is 3 escaped bytes, 3 brackets and 6
    // letters, 12 in all.
    p->poner(QStringLiteral("proyecto.mitolvo"), QByteArray("\x00\xff\xfe[[[basura", 12));
    const QByteArray danado = p->de(QStringLiteral("proyecto.mitolvo"));
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    QCOMPARE(ventana->proyecto.nombre, QStringLiteral("mi_juego"));  // el de la carpeta
    QCOMPARE(ventana->textoDeMensajes(),
             QStringList{"«proyecto.mitolvo» está dañado: se usan el nombre, la escena principal y el tamaño de "
                         "fábrica. Arreglalos en Proyecto → Configuración del proyecto…"});
    QCOMPARE(ventana->escenas.size(), 1);  // la principal de fábrica sí está
    // Saving a scene must not rewrite the project file along with it: what is damaged may still be
    // recovered by hand.
    cambiar();
    QVERIFY(ventana->autoguardar());
    QCOMPARE(p->de(QStringLiteral("proyecto.mitolvo")), danado);  // nada lo pisa sin que lo pidan
}

// A missing main scene does not stop the project from opening. It leaves a notice in the warning
// colour, a title without a scene part, and an autosave that returns true because there is nothing
// to write.
void VentanaEscenasPrueba::sinEscenaPrincipal() {
    QFile::remove(p->ruta(QStringLiteral("principal.tscn")));
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    QVERIFY(ventana->escenas.isEmpty());
    QCOMPARE(ventana->textoDeMensajes(),
             QStringList{"No se encontró la escena principal: creá una con Archivo → Nueva escena."});
    QCOMPARE(ventana->mensajes->item(0)->background().color(), tolvo::tema::kAdvertencia);
    QCOMPARE(ventana->windowTitle(), QStringLiteral("Mi juego — Mi Tolvo"));
    QVERIFY(ventana->autoguardar());
}

// Unlike a missing file, one that cannot be read also shows a box with the reason. The project
// opens all the same, without scenes, and the unreadable file is left exactly as it was.
void VentanaEscenasPrueba::escenaPrincipalIlegible() {
    p->poner(QStringLiteral("principal.tscn"), "esto no es una escena");
    QString titulo;
    QString texto;
    {
        Contestador c({caja(QMessageBox::Ok, &texto, &titulo)});
        QVERIFY(ventana->abrirProyecto(p->carpeta));
        QCOMPARE(c.quedan(), 0);
    }
    QCOMPARE(titulo, QStringLiteral("Abrir escena"));
    QCOMPARE(texto, QStringLiteral("No se pudo abrir «principal.tscn»: La escena no tiene ningún nodo: puede estar "
                                   "cortada o no ser una escena de Godot."));
    QVERIFY(ventana->escenas.isEmpty());
    QCOMPARE(ventana->textoDeMensajes(),
             QStringList{"No se encontró la escena principal: creá una con Archivo → Nueva escena."});
    QCOMPARE(p->de(QStringLiteral("principal.tscn")), QByteArray("esto no es una escena"));
}

// The folder is checked before anything is let go: on failure the open project, its scene and the
// pending change are all still there. The reason comes back through the `error` argument, with no
// box.
void VentanaEscenasPrueba::noEsUnProyecto() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    cambiar();
    QString error;
    QVERIFY(!ventana->abrirProyecto(p->dir.path(), &error));
    QCOMPARE(error, QStringLiteral("Esa carpeta no es un proyecto de Mi Tolvo (falta «proyecto.mitolvo»)."));
    // La ventana queda como estaba.
    QCOMPARE(ventana->escenas.size(), 1);
    QVERIFY(actual()->modificada);
    QCOMPARE(ventana->proyecto.carpeta, QDir(p->carpeta).absolutePath());
}

// Si otro programa cambió el archivo, guardar no lo pisa callado: el autoguardado lo deja
// y lo dice una vez; guardar a mano pregunta.
void VentanaEscenasPrueba::cambioEnElDiscoMientrasEstaAbierta() {
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    cambiar();
    // What the other program wrote is a valid scene with one more node, so the save is held back
    // because the file changed and not because it is damaged.
    const QByteArray deAfuera = QByteArray(kPrincipal) + "\n[node name=\"Nuevo\" type=\"Node2D\" parent=\".\"]\n";
    p->poner(QStringLiteral("principal.tscn"), deAfuera);
    QVERIFY(!ventana->autoguardar());
    QVERIFY(!ventana->autoguardar());
    QCOMPARE(p->de(QStringLiteral("principal.tscn")), deAfuera);
    QCOMPARE(ventana->textoDeMensajes(),
             QStringList{"✖ «principal.tscn» cambió en el disco afuera de Mi Tolvo: no se guardó sola para no pisar "
                         "ese cambio. Mi Tolvo lo vuelve a intentar sola; si sigue, probá Archivo → Guardar escena "
                         "(Ctrl+S)."});
    QString pregunta;
    {
        // Answering No counts as not saved: guardarTodo() returns false, the file keeps the
        // outside change and the scene keeps its own. Yes, further down, replaces the file with
        // what is in memory.
        Contestador c({caja(QMessageBox::No, &pregunta)});
        QVERIFY(!ventana->guardarTodo());
    }
    QCOMPARE(pregunta, QStringLiteral("«principal.tscn» cambió en el disco desde que Mi Tolvo la abrió. ¿Reemplazarla "
                                      "con lo que ves acá?"));
    QCOMPARE(p->de(QStringLiteral("principal.tscn")), deAfuera);
    QVERIFY(actual()->modificada);
    {
        Contestador c({caja(QMessageBox::Yes)});
        QVERIFY(ventana->guardarTodo());
    }
    QCOMPARE(enDisco(QStringLiteral("principal.tscn")), actual()->escena->escribir());
    // Lo escrito por Mi Tolvo es la nueva huella: el próximo guardado no pregunta.
    cambiar();
    // cambiar() repeats the (7, 7) that was just saved. The scale makes the text really different,
    // so this autosave has something new to write over the file.
    actual()->escena->raiz->propiedades.insert(QStringLiteral("scale"), QPointF(2, 2));
    actual()->cambioUnNodo(actual()->escena->raiz.get(), nullptr);
    QVERIFY(ventana->autoguardar());
}

// A node takes about 110 bytes, so ten million bytes give some 90000 children, well over the 50000
// asked for below. The time limit covers opening only: the clock is read before the change and the
// save.
void VentanaEscenasPrueba::escenaDeDiezMegas() {
    p->poner(QStringLiteral("principal.tscn"), escenaGrande(10 * 1000 * 1000));
    QElapsedTimer reloj;
    reloj.start();
    QVERIFY(ventana->abrirProyecto(p->carpeta));
    const qint64 ms = reloj.elapsed();
    QVERIFY2(ms < 20000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    QCOMPARE(ventana->escenas.size(), 1);
    QVERIFY(actual()->escena->raiz->hijos.size() > 50000);
    cambiar();
    QVERIFY(ventana->guardarTodo());
    // Compares the complete text, so a large scene cut short while being written would be noticed.
    QCOMPARE(enDisco(QStringLiteral("principal.tscn")), actual()->escena->escribir());
}

// The .moc include below is needed because the class with Q_OBJECT is declared in a .cpp: without
// it the class's meta-object code would not be compiled in and the program would not link.
MI_TOLVO_PRUEBA(VentanaEscenasPrueba)
#include "ventana_tolvo_escenas_prueba.moc"
