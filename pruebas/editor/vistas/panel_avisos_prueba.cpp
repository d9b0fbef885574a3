/*
 * Drives the signals panel inside a real window and reads it back through its child widgets.
 * Selecting a node in the document makes the panel fill a tree with signal families, their
 * signals, and the connections under each signal. Disconnecting edits the document and can be
 * undone, while connecting and jumping to a function only emit signals for someone else to act on.
 * Every test starts from a fresh window, panel and five-connection scene with "Moneda" selected,
 * and many expected rows depend on the order of that connection list.
 */
#include "editor/vistas/panel_avisos.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "editor/vistas/dialogo_conexion.h"
#include "modelo/escena.h"
#include "modelo/proyecto.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <memory>

using tolvo::Conexion;
using tolvo::DialogoConexion;
using tolvo::EscenaAbierta;
using tolvo::Nodo;
using tolvo::PanelAvisos;

namespace {

const QString kSinNodo = QStringLiteral("Elegí un nodo para ver sus avisos.");

// With a parent, the new node is added to it. With a null parent the caller has to take ownership
// of the result, as the scene's root does below.
Nodo* nodo(Nodo* padre, const QString& nombre, const QString& tipo, const QString& guion = {}) {
    auto* n = new Nodo;
    n->nombre = nombre;
    n->tipo = tipo;
    n->guion = guion;
    if (padre)
        padre->agregar(n);
    return n;
}

// Principal (código): Moneda (Area2D), Jugador (código), Reloj (Timer),
// Cosa (tipo que el catálogo no tiene), Copia (escena moneda.tscn).
std::unique_ptr<tolvo::Escena> escenaDePrueba() {
    auto escena = std::make_unique<tolvo::Escena>();
    escena->raiz.reset(nodo(nullptr, QStringLiteral("Principal"), QStringLiteral("Node2D"),
                            QStringLiteral("res://principal.tlv")));
    Nodo* raiz = escena->raiz.get();
    nodo(raiz, QStringLiteral("Moneda"), QStringLiteral("Area2D"));
    nodo(raiz, QStringLiteral("Jugador"), QStringLiteral("CharacterBody2D"), QStringLiteral("res://jugador.tlv"));
    nodo(raiz, QStringLiteral("Reloj"), QStringLiteral("Timer"));
    nodo(raiz, QStringLiteral("Cosa"), QStringLiteral("TipoRaro"));
    // An instanced node has an empty type. Its signals can only be found by looking up the type of
    // the root in the scene it points to.
    nodo(raiz, QStringLiteral("Copia"), QString())->instancia = QStringLiteral("res://moneda.tscn");
    // Connections are appended in call order, so their positions run from 0 (Moneda to Jugador) to
    // 4 (Moneda to itself). The tests below compare against these positions, so inserting or
    // moving a call changes their expected values.
    const auto con = [&](const char* senal, const char* desde, const char* hacia, const char* metodo) {
        escena->conexiones.append(Conexion{senal, desde, hacia, metodo, {}});
    };
    con("body_entered", "Moneda", "Jugador", "_al_cuerpo_entrando_moneda");
    con("timeout", "Reloj", ".", "_al_tiempo_terminado_reloj");
    con("body_entered", "Moneda", ".", "_al_cuerpo_entrando_moneda");
    // No node is called "Fantasma". The panel must still list a connection whose receiver does not
    // exist, so it can be removed.
    con("body_entered", "Moneda", "Fantasma", "_al_x");
    con("tree_entered", "Moneda", "Moneda", "_al_entrar_escena");
    return escena;
}

// Hace `que` con el diálogo modal en cuanto aparece. Los intentos que quedan
// mueren con `contexto`: una prueba que falló no toca el diálogo de la siguiente.
void cuandoAparezca(QObject* contexto, std::function<void(DialogoConexion*)> que, int intentos = 200) {
    // The click that opens the dialog does not return until the dialog closes, so the reaction has
    // to be scheduled before the click. Each attempt waits 10 ms and schedules the next if the
    // dialog is not there yet. With 200 retries after the first attempt, that gives up after about
    // 2 seconds.
    QTimer::singleShot(10, contexto, [contexto, que, intentos] {
        if (auto* d = qobject_cast<DialogoConexion*>(QApplication::activeModalWidget()))
            que(d);
        else if (intentos > 0)
            cuandoAparezca(contexto, que, intentos - 1);
    });
}

void tocar(DialogoConexion* d, QDialogButtonBox::StandardButton cual) {
    d->findChild<QDialogButtonBox*>()->button(cual)->click();
}

}  // namespace

class PanelAvisosPrueba : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test function, and again for every data
    // row, so rows do not inherit changes from one another.
    void init();
    void cleanup();

    void sinDocumentoNiNodo();
    void sinAvisos_data();
    void sinAvisos();
    void filasDeUnArea();
    void familiasEnElOrdenDelCatalogo();
    void escenaInstanciada();
    void boton_data();
    void boton();
    void desconectarYDeshacer();
    void conectar_data();
    void conectar();
    void cancelarNoPideNada();
    void dobleClicEnEncabezado();
    void dobleClicEnConexion();
    void seRehaceConElArbolNoConPropiedades();
    void otroDocumento();

private:
    QTreeWidget* arbol() { return panel->findChild<QTreeWidget*>(); }
    // Found by object name, so the name "secundario" on the panel's label is part of what these
    // tests rely on.
    QLabel* explicacion() { return panel->findChild<QLabel*>(QStringLiteral("secundario")); }
    QPushButton* elBoton() { return panel->findChild<QPushButton*>(); }
    QTreeWidgetItem* fila(const QString& texto);
    QStringList filas();
    void dobleClic(QTreeWidgetItem* f);
    // The path is resolved in the current tree on every call, so it still works after an undo has
    // replaced the nodes. It acts on doc, even when the panel is showing another document.
    void elegir(const QString& ruta) { doc->elegir(doc->escena->raiz->buscar(ruta)); }

    std::unique_ptr<QWidget> ventana;
    PanelAvisos* panel = nullptr;
    EscenaAbierta* doc = nullptr;
};

void PanelAvisosPrueba::init() {
    ventana = std::make_unique<QWidget>();
    ventana->resize(400, 700);
    panel = new PanelAvisos(ventana.get());
    panel->resize(400, 700);
    doc = new EscenaAbierta(QStringLiteral("res://principal.tscn"), escenaDePrueba(), ventana.get());
    panel->mostrar(doc);
    elegir(QStringLiteral("Moneda"));
    // The window has to be on screen before a test runs, because the mouse tests take click
    // positions from the laid-out rows.
    ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
}

void PanelAvisosPrueba::cleanup() {
    // The panel and the document were given the window as parent, so they go with it, and so do
    // pending dialog attempts that use it as context. Both raw pointers are stale until the next
    // init().
    ventana.reset();
}

QTreeWidgetItem* PanelAvisosPrueba::fila(const QString& texto) {
    // Walks the tree from top to bottom and returns the first row with exactly this text, or null.
    // Look the row up again after anything that rebuilds the tree, since the old item may be gone.
    for (QTreeWidgetItemIterator it(arbol()); *it; ++it)
        if ((*it)->text(0) == texto)
            return *it;
    return nullptr;
}

// Cada fila como "hondura|texto|tipo|índice".
QStringList PanelAvisosPrueba::filas() {
    QStringList lista;
    for (QTreeWidgetItemIterator it(arbol()); *it; ++it) {
        int hondura = 0;
        for (auto* p = (*it)->parent(); p; p = p->parent())
            ++hondura;
        // The first role holds the kind of row: 0 for a family header, 1 for a signal, 2 for a
        // connection. The second holds an index, which headers lack and which is printed as "-".
        // For a signal it counts through the node's whole signal list, and for a connection it is
        // the position in the scene's list. "2|→ Fantasma · _al_x()|2|3" is thus a row two levels
        // deep, of kind 2, for connection 3.
        const QVariant indice = (*it)->data(0, Qt::UserRole + 1);
        lista << QStringLiteral("%1|%2|%3|%4")
                     .arg(hondura)
                     .arg((*it)->text(0))
                     .arg((*it)->data(0, Qt::UserRole).toInt())
                     .arg(indice.isValid() ? indice.toString() : QStringLiteral("-"));
    }
    return lista;
}

void PanelAvisosPrueba::dobleClic(QTreeWidgetItem* f) {
    // A failed check here leaves only this helper. The test is marked as failed, but its caller
    // goes on with the next line.
    QVERIFY(f);
    const QPoint centro = arbol()->visualItemRect(f).center();
    // Como un doble clic de verdad: QTest solo manda el evento del segundo toque.
    QWidget* vista = arbol()->viewport();
    QTest::mouseClick(vista, Qt::LeftButton, {}, centro);
    QTest::mouseDClick(vista, Qt::LeftButton, {}, centro);
    QTest::mouseRelease(vista, Qt::LeftButton, {}, centro);
}

void PanelAvisosPrueba::sinDocumentoNiNodo() {
    PanelAvisos suelto;
    QCOMPARE(suelto.findChild<QLabel*>()->text(), kSinNodo);
    QCOMPARE(suelto.findChild<QTreeWidget*>()->topLevelItemCount(), 0);
    QVERIFY(!suelto.findChild<QPushButton*>()->isEnabled());
    QCOMPARE(suelto.findChild<QPushButton*>()->text(), QStringLiteral("Conectar…"));
    // With no node, both calls must return quietly. Nothing is scheduled to close a dialog, so
    // opening one here would leave the test waiting.
    suelto.conectar();
    suelto.desconectar();

    doc->elegir(nullptr);
    QCOMPARE(explicacion()->text(), kSinNodo);
    QCOMPARE(arbol()->topLevelItemCount(), 0);
    QVERIFY(!elBoton()->isEnabled());
}

void PanelAvisosPrueba::sinAvisos_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("texto");
    QTest::newRow("tipo que el catálogo no tiene") << "Cosa" << "«Cosa» no tiene avisos para conectar.";
    // The panel has no project here, so it cannot look up the type of the instanced scene and
    // treats the node like one of unknown type.
    QTest::newRow("escena instanciada sin proyecto") << "Copia" << "«Copia» no tiene avisos para conectar.";
}

void PanelAvisosPrueba::sinAvisos() {
    QFETCH(QString, ruta);
    QFETCH(QString, texto);
    elegir(ruta);
    QCOMPARE(explicacion()->text(), texto);
    QCOMPARE(arbol()->topLevelItemCount(), 0);
    QVERIFY(!elBoton()->isEnabled());
}

void PanelAvisosPrueba::filasDeUnArea() {
    QCOMPARE(explicacion()->text(), QStringLiteral("Avisos de «Moneda». Elegí uno y tocá «Conectar…» (o doble clic)."));
    // Signal indices run on across the headers, from 0 to 7, without restarting in each family.
    // Connection indices skip 1 because that connection belongs to Reloj. The receiver "." is
    // shown with the root's name, and the missing "Fantasma" with the name that was stored.
    QCOMPARE(filas(), (QStringList{
                          "0|Area2D|0|-",
                          "1|cuerpo_entrando(cuerpo: Nodo2D)|1|0",
                          "2|→ Jugador · _al_cuerpo_entrando_moneda()|2|0",
                          "2|→ Principal · _al_cuerpo_entrando_moneda()|2|2",
                          "2|→ Fantasma · _al_x()|2|3",
                          "1|cuerpo_saliendo(cuerpo: Nodo2D)|1|1",
                          "1|area_entrando(area: Area2D)|1|2",
                          "1|area_saliendo(area: Area2D)|1|3",
                          "0|ElementoVisible|0|-",
                          "1|nodo_ocultado()|1|4",
                          "1|visibilidad_cambiada()|1|5",
                          "0|NodoBase|0|-",
                          "1|al_entrar_escena()|1|6",
                          "2|→ Moneda · _al_entrar_escena()|2|4",
                          "1|al_salir_escena()|1|7",
                      }));
    for (QTreeWidgetItemIterator it(arbol()); *it; ++it) {
        // Everything with children starts unfolded, so connections can be seen without opening
        // their signal.
        QVERIFY((*it)->isExpanded() || (*it)->childCount() == 0);
        const int tipo = (*it)->data(0, Qt::UserRole).toInt();
        if (tipo == 0)
            QCOMPARE((*it)->foreground(0).color(), QColor::fromRgbF(0.9f, 0.55f, 0.1f));
        QCOMPARE((*it)->toolTip(0), tipo == 2 ? QStringLiteral("Doble clic: ir a la función en el código") : QString());
    }
    // Qt hace actual la primera fila cuando el árbol toma el foco: es un encabezado.
    QTreeWidgetItem* actual = arbol()->currentItem();
    QVERIFY(!actual || actual->data(0, Qt::UserRole).toInt() == 0);
    QVERIFY(!elBoton()->isEnabled());
}

// El temporizador trae primero lo de NodoBase y después su propio aviso.
void PanelAvisosPrueba::familiasEnElOrdenDelCatalogo() {
    elegir(QStringLiteral("Reloj"));
    // Signal indices start again at 0 for each node, while the connection keeps its place in the
    // whole scene's list: the only one of Reloj is number 1.
    QCOMPARE(filas(), (QStringList{
                          "0|NodoBase|0|-",
                          "1|al_entrar_escena()|1|0",
                          "1|al_salir_escena()|1|1",
                          "0|Temporizador|0|-",
                          "1|tiempo_terminado()|1|2",
                          "2|→ Principal · _al_tiempo_terminado_reloj()|2|1",
                      }));
}

// Con proyecto, la escena instanciada tiene el tipo de su raíz.
void PanelAvisosPrueba::escenaInstanciada() {
    QTemporaryDir carpeta;
    QVERIFY(tolvo::Proyecto::crear(carpeta.path(), QStringLiteral("Prueba")));
    tolvo::Proyecto proyecto;
    QVERIFY(proyecto.abrir(carpeta.path()));
    QFile archivo(proyecto.enDisco(QStringLiteral("res://moneda.tscn")));
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write("[gd_scene format=3]\n\n[node name=\"Moneda\" type=\"Area2D\"]\n");
    archivo.close();
    // The scene file is written and closed, and the project set, before the node is selected,
    // because the selection is what makes the panel work out the type.
    panel->proyecto = &proyecto;
    elegir(QStringLiteral("Copia"));
    QCOMPARE(explicacion()->text(), QStringLiteral("Avisos de «Copia». Elegí uno y tocá «Conectar…» (o doble clic)."));
    QCOMPARE(arbol()->topLevelItem(0)->text(0), QStringLiteral("Area2D"));
    QVERIFY(fila(QStringLiteral("cuerpo_entrando(cuerpo: Nodo2D)")));
    // The project is local to this function and the panel lives until cleanup(), so the pointer is
    // withdrawn before it can dangle.
    panel->proyecto = nullptr;
}

void PanelAvisosPrueba::boton_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("prendido");
    QTest::addColumn<QString>("leyenda");
    QTest::newRow("encabezado") << "ElementoVisible" << false << "Conectar…";
    QTest::newRow("aviso") << "nodo_ocultado()" << true << "Conectar…";
    // The same button serves both actions: on a connection row it disconnects, on a signal row it
    // connects.
    QTest::newRow("conexión") << "→ Fantasma · _al_x()" << true << "Desconectar";
}

void PanelAvisosPrueba::boton() {
    QFETCH(QString, texto);
    QFETCH(bool, prendido);
    QFETCH(QString, leyenda);
    arbol()->setCurrentItem(fila(texto));
    QCOMPARE(elBoton()->isEnabled(), prendido);
    QCOMPARE(elBoton()->text(), leyenda);
    // With no current row the button must go back to its disabled "Conectar…" state, even after
    // showing "Desconectar".
    arbol()->setCurrentItem(nullptr);
    QVERIFY(!elBoton()->isEnabled());
    QCOMPARE(elBoton()->text(), QStringLiteral("Conectar…"));
}

void PanelAvisosPrueba::desconectarYDeshacer() {
    const QList<Conexion> antes = doc->escena->conexiones;
    arbol()->setCurrentItem(fila(QStringLiteral("→ Principal · _al_cuerpo_entrando_moneda()")));
    QTest::mouseClick(elBoton(), Qt::LeftButton);
    QList<Conexion> esperadas = antes;
    // Three connections share this signal, and two of them also share the method name. Comparing
    // the whole list shows that only position 2 was removed, and that the others kept their order.
    esperadas.removeAt(2);
    QCOMPARE(doc->escena->conexiones, esperadas);
    QVERIFY(doc->modificada);
    QCOMPARE(doc->paraDeshacer.size(), 1);
    QVERIFY(!fila(QStringLiteral("→ Principal · _al_cuerpo_entrando_moneda()")));
    QVERIFY(fila(QStringLiteral("→ Fantasma · _al_x()")));
    // Removing position 2 moves "Fantasma" from 3 to 2. The row has to carry the new index, or the
    // next disconnection would hit the wrong entry.
    QCOMPARE(fila(QStringLiteral("→ Fantasma · _al_x()"))->data(0, Qt::UserRole + 1).toInt(), 2);
    QVERIFY(!elBoton()->isEnabled());

    doc->deshacer();
    // Undo has to put the connection back in its old position, not at the end, because the lists
    // are compared in order.
    QCOMPARE(doc->escena->conexiones, antes);
    QVERIFY(fila(QStringLiteral("→ Principal · _al_cuerpo_entrando_moneda()")));
}

void PanelAvisosPrueba::conectar_data() {
    QTest::addColumn<bool>("conDobleClic");
    QTest::newRow("con el botón") << false;
    QTest::newRow("con doble clic") << true;
}

void PanelAvisosPrueba::conectar() {
    QFETCH(bool, conDobleClic);
    QSignalSpy pedidos(panel, &PanelAvisos::quiereConectar);
    QString pregunta;
    QString receptor;
    // Scheduled before the click. The lambda writes to locals of this test by reference, which
    // holds because the dialog closes before the click returns.
    cuandoAparezca(ventana.get(), [&](DialogoConexion* d) {
        pregunta = d->windowTitle();
        receptor = d->receptor();
        tocar(d, QDialogButtonBox::Ok);
    });
    QTreeWidgetItem* f = fila(QStringLiteral("cuerpo_entrando(cuerpo: Nodo2D)"));
    if (conDobleClic) {
        dobleClic(f);
    } else {
        arbol()->setCurrentItem(f);
        elBoton()->click();
    }
    QCOMPARE(pregunta, QStringLiteral("Conectar un aviso"));
    // The dialog comes up with the root as receiver, and Ok accepts it unchanged.
    QCOMPARE(receptor, QStringLiteral("."));
    QCOMPARE(pedidos.size(), 1);
    const QList<QVariant> args = pedidos.first();
    QCOMPARE(args.at(0).toString(), QStringLiteral("Moneda"));
    QCOMPARE(args.at(1).value<tolvo::AvisoDef>().en, QStringLiteral("body_entered"));
    QCOMPARE(args.at(1).value<tolvo::AvisoDef>().es, QStringLiteral("cuerpo_entrando"));
    QCOMPARE(args.at(2).toString(), QStringLiteral("."));
    // The receiver is the root and not the emitter, so the method name ends with the emitter:
    // "_al_" + "cuerpo_entrando" + "_moneda".
    QCOMPARE(args.at(3).toString(), QStringLiteral("_al_cuerpo_entrando_moneda"));
    // Conectar lo hace la ventana: el panel no toca la escena.
    QCOMPARE(doc->escena->conexiones.size(), 5);
    QVERIFY(!doc->modificada);
    QVERIFY(!panel->findChild<DialogoConexion*>());
}

void PanelAvisosPrueba::cancelarNoPideNada() {
    QSignalSpy pedidos(panel, &PanelAvisos::quiereConectar);
    bool vio = false;
    cuandoAparezca(ventana.get(), [&](DialogoConexion* d) {
        vio = true;
        tocar(d, QDialogButtonBox::Cancel);
    });
    arbol()->setCurrentItem(fila(QStringLiteral("al_salir_escena()")));
    elBoton()->click();
    // Without this check the test would also pass if the dialog had never opened, since no request
    // would be counted then either.
    QVERIFY(vio);
    QCOMPARE(pedidos.size(), 0);
    QVERIFY(!doc->modificada);
}

void PanelAvisosPrueba::dobleClicEnEncabezado() {
    QSignalSpy pedidos(panel, &PanelAvisos::quiereConectar);
    QSignalSpy funciones(panel, &PanelAvisos::quiereVerFuncion);
    QTreeWidgetItem* encabezado = fila(QStringLiteral("NodoBase"));
    dobleClic(encabezado);
    // A double click on a row with children normally folds it in a Qt tree. Here the family has to
    // stay open, and neither signal may be emitted.
    QVERIFY(encabezado->isExpanded());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(pedidos.size() + funciones.size(), 0);
    QVERIFY(!elBoton()->isEnabled());
}

void PanelAvisosPrueba::dobleClicEnConexion() {
    QSignalSpy funciones(panel, &PanelAvisos::quiereVerFuncion);
    QTreeWidgetItem* f = fila(QStringLiteral("→ Moneda · _al_entrar_escena()"));
    dobleClic(f);
    QCOMPARE(funciones.size(), 1);
    // The row carries index 4, and the signal has to deliver the connection stored at that
    // position.
    QCOMPARE(funciones.first().first().value<Conexion>(), doc->escena->conexiones.at(4));
    QVERIFY(f->isExpanded() || f->childCount() == 0);
    QVERIFY(!doc->modificada);
}

void PanelAvisosPrueba::seRehaceConElArbolNoConPropiedades() {
    const auto textoDe = [](const QString& nombre) {
        return QStringLiteral("Avisos de «%1». Elegí uno y tocá «Conectar…» (o doble clic).").arg(nombre);
    };
    Nodo* moneda = doc->escena->raiz->buscar(QStringLiteral("Moneda"));
    // Una propiedad no rehace el panel: la fila elegida sigue ahí.
    arbol()->setCurrentItem(fila(QStringLiteral("nodo_ocultado()")));
    moneda->propiedades.insert(QStringLiteral("position"), QPointF(3, 4));
    // The null origin says that no particular view made the change, so the panel cannot be
    // ignoring it as its own. The row stays selected because property changes do not rebuild it.
    doc->cambioUnNodo(moneda, nullptr);
    QVERIFY(arbol()->currentItem());
    QVERIFY(elBoton()->isEnabled());

    moneda->nombre = QStringLiteral("Oro");
    // A change to the tree does rebuild the panel: the label takes the new name and the current
    // row is lost.
    doc->cambioElArbol();
    QCOMPARE(explicacion()->text(), textoDe("Oro"));
    QVERIFY(!arbol()->currentItem());

    // Deshacer trae otro árbol: el panel sale del documento, no de lo que tenía.
    doc->deshacer();
    QVERIFY(doc->elegido);
    QCOMPARE(explicacion()->text(), textoDe(doc->elegido->nombre));
    // Finding "Moneda" again shows that the undo restored the name as well. The earlier pointer is
    // not used from here on, since it may belong to the replaced tree.
    elegir(QStringLiteral("Moneda"));
    QVERIFY(fila(QStringLiteral("→ Fantasma · _al_x()")));
    doc->rehacer();
    QCOMPARE(explicacion()->text(), textoDe(doc->elegido->nombre));
}

void PanelAvisosPrueba::otroDocumento() {
    auto* otro = new EscenaAbierta(QStringLiteral("res://otra.tscn"), escenaDePrueba(), ventana.get());
    panel->mostrar(otro);
    QCOMPARE(explicacion()->text(), kSinNodo);
    // This selects a node in the first document, which the panel no longer shows, so the text must
    // not change.
    elegir(QStringLiteral("Reloj"));
    QCOMPARE(explicacion()->text(), kSinNodo);
    otro->elegir(otro->escena->raiz.get());
    QCOMPARE(explicacion()->text(),
             QStringLiteral("Avisos de «Principal». Elegí uno y tocá «Conectar…» (o doble clic)."));
    QVERIFY(fila(QStringLiteral("al_entrar_escena()")));

    delete otro;
    // The document was deleted while the panel was still showing it. Refreshing, connecting and
    // disconnecting must all behave as if no node were selected.
    panel->rehacer();
    QCOMPARE(explicacion()->text(), kSinNodo);
    panel->conectar();
    panel->desconectar();
}

MI_TOLVO_PRUEBA(PanelAvisosPrueba)
#include "panel_avisos_prueba.moc"
