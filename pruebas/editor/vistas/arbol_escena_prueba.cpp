/*
 * Checks the panel that shows a scene as a tree, along with its menu, filter, clipboard and undo
 * steps. Before each test init makes a temporary project on disk and a window that owns both the
 * panel and an open document, whose scene is built in memory; cleanup deletes that window. The
 * tests act by mouse, keys, menu or direct calls, and then compare the nodes, the rows and the
 * length of paraDeshacer. Rows are found by path, so a path has to be worked out again after a
 * rename. Menus and dialogs block their caller, so conModal answers them from a timer.
 */
#include "editor/vistas/arbol_escena.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "editor/iconos.h"
#include "modelo/escena.h"
#include "modelo/proyecto.h"

#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

using tolvo::ArbolEscena;
using tolvo::EscenaAbierta;
using tolvo::Nodo;

namespace {

// With a parent, the new node is handed over to it. With a null parent the caller must give it an
// owner, such as the scene's raiz or a later agregar.
Nodo* nodo(Nodo* padre, const QString& nombre, const QString& tipo) {
    auto* n = new Nodo;
    n->nombre = nombre;
    n->tipo = tipo;
    if (padre)
        padre->agregar(n);
    return n;
}

// Principal
//   Jugador (código)      Imagen, Forma
//   Monedas               Moneda (escena y código), Moneda2 (escena)
//   Reloj                 (sin ojo)
//   Cartel                (oculto)
std::unique_ptr<tolvo::Escena> escenaDePrueba() {
    auto escena = std::make_unique<tolvo::Escena>();
    Nodo* raiz = nodo(nullptr, QStringLiteral("Principal"), QStringLiteral("Node2D"));
    escena->raiz.reset(raiz);
    Nodo* jugador = nodo(raiz, QStringLiteral("Jugador"), QStringLiteral("CharacterBody2D"));
    jugador->guion = QStringLiteral("res://jugador.tlv");
    nodo(jugador, QStringLiteral("Imagen"), QStringLiteral("Sprite2D"));
    nodo(jugador, QStringLiteral("Forma"), QStringLiteral("CollisionShape2D"));
    Nodo* monedas = nodo(raiz, QStringLiteral("Monedas"), QStringLiteral("Node2D"));
    // Instanced nodes have an empty tipo: their type comes from the root of the scene file they
    // point to.
    Nodo* moneda = nodo(monedas, QStringLiteral("Moneda"), QString());
    moneda->instancia = QStringLiteral("res://moneda.tscn");
    moneda->guion = QStringLiteral("res://otro.tlv");
    nodo(monedas, QStringLiteral("Moneda2"), QString())->instancia = QStringLiteral("res://moneda.tscn");
    nodo(raiz, QStringLiteral("Reloj"), QStringLiteral("Timer"));
    // Visibility is stored only when it differs from the default. Cartel is the one node that
    // starts with the key; the others count as visible without it.
    nodo(raiz, QStringLiteral("Cartel"), QStringLiteral("Label"))->propiedades.insert(QStringLiteral("visible"), false);
    // The order matters, because later tests use the index: 0 goes from Reloj to the root, 1
    // arrives at Jugador, and 2 leaves from Jugador/Imagen. In each entry the signal comes first,
    // then the source path, the target path and the method.
    escena->conexiones = {
        {QStringLiteral("timeout"), QStringLiteral("Reloj"), QStringLiteral("."), QStringLiteral("_al_sonar"), {}},
        {QStringLiteral("body_entered"), QStringLiteral("Monedas/Moneda"), QStringLiteral("Jugador"),
         QStringLiteral("_al_tocar"), {}},
        {QStringLiteral("frame_changed"), QStringLiteral("Jugador/Imagen"), QStringLiteral("Monedas"),
         QStringLiteral("_al_cambiar"), {}},
    };
    return escena;
}

void escribir(const QString& ruta, const QString& texto) {
    QFile f(ruta);
    // QVERIFY returns just from this helper: the failure is recorded, but the calling test goes
    // on. Truncate lets a test write the same file twice.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
}

// Una entrada de un menú como la ve el alumno.
struct Entrada {
    QString texto;
    bool prendida;
};

// Corre `hacer` y contesta el menú o diálogo modal que abra: `responder` lo
// recibe ya abierto. Si no se abre ninguno, `abrio` queda en falso.
bool conModal(const std::function<void()>& hacer, const std::function<void(QWidget*)>& responder) {
    bool abrio = false;
    QTimer reloj;
    // `hacer` stays blocked inside the event loop of the menu or dialog, so nothing after it can
    // run. The timer keeps firing in that loop and looks for the open window every 5 ms.
    reloj.setInterval(5);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        // A QMenu is a popup and not a modal widget, so the two have to be asked for separately.
        QWidget* modal = QApplication::activePopupWidget();
        if (!modal)
            modal = QApplication::activeModalWidget();
        // Nothing is open yet, or it is not on screen: the timer stays on and tries again.
        if (!modal || !modal->isVisible())
            return;
        // Stopped before answering, because the answer may run events of its own and would then be
        // called twice. The price is that a second dialog opened by the same action gets no
        // answer.
        reloj.stop();
        abrio = true;
        responder(modal);
    });
    reloj.start();
    hacer();
    // If nothing was opened the timer is still running here, and `abrio` is still false.
    reloj.stop();
    return abrio;
}

// Todo lo que el alumno ve de cada fila, en orden: nombre, íconos, ayudas, color, si está
// abierta y si está a la vista.
QStringList volcado(QTreeWidget* arbol) {
    QStringList lineas;
    // The lambda calls itself, so it needs a named std::function that it can capture by reference.
    std::function<void(QTreeWidgetItem*, int)> fila = [&](QTreeWidgetItem* f, int hondura) {
        // One space per level goes before the name, so the same row under another parent gives a
        // different line.
        QStringList partes{QString(hondura, QLatin1Char(' ')) + f->text(0)};
        // QIcon has no equality operator. Two cache keys match only if both icons share the same
        // data, so this works because the panels get their icons from shared copies.
        for (int columna = 0; columna < 3; ++columna)
            partes << QString::number(f->icon(columna).cacheKey()) << f->toolTip(columna);
        // A leaf counts as open whatever its flag says, since no difference can be seen on screen.
        partes << f->foreground(0).color().name() << QString::number(f->isExpanded() || f->childCount() == 0)
               << QString::number(f->isHidden());
        lineas << partes.join(QLatin1Char('|'));
        for (int i = 0; i < f->childCount(); ++i)
            fila(f->child(i), hondura + 1);
    };
    for (int i = 0; i < arbol->topLevelItemCount(); ++i)
        fila(arbol->topLevelItem(i), 0);
    return lineas;
}

}  // namespace

using CambioDelArbol = std::function<void(tolvo::EscenaAbierta*, ArbolEscena*)>;
// QFETCH needs the column's type to be known to Qt's meta-type system. The macro has to stand
// outside any namespace, and so the alias is declared here and not up in the anonymous one.
Q_DECLARE_METATYPE(CambioDelArbol)

class ArbolEscenaPrueba : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test and also around each data row, so the rows
    // of a table do not share a scene.
    void init();
    void cleanup();

    void filas();
    void instanciaConYSinProyecto();
    void eleccionEnAmbosSentidos();
    void filtro_data();
    void filtro();
    void ojo();
    void ojoDeInstanciaOculta();
    void refrescaUnaFila();
    void clicsQuePidenAlgo();
    void menuSinNodo();
    void menuDeCadaNodo_data();
    void menuDeCadaNodo();
    void menuHaceLoElegido();
    void renombrar_data();
    void renombrar();
    void renombrarLaRaizYCancelar();
    void eliminarHoja();
    void eliminarConHijosPregunta();
    void duplicar();
    void copiarYPegar();
    void noPegaUnaEscenaAdentroDeSiMisma();
    void mover();
    void deshacerReconstruye();
    void cambiarElArbolUsaLasFilas();
    void lasFilasSiguenAlArbol_data();
    void lasFilasSiguenAlArbol();
    void sinDocumento();

private:
    // Searched again on each call, and through `panel`, so it is not usable after cleanup has set
    // that to null.
    QTreeWidget* arbol() const { return panel->findChild<QTreeWidget*>(); }
    QLineEdit* filtroDe() const { return panel->findChild<QLineEdit*>(); }
    QTreeWidgetItem* fila(const QString& ruta) const;
    // Goes through doc, and fila uses it too, so neither may be called once sinDocumento has
    // deleted the document.
    Nodo* n(const QString& ruta) const { return doc->escena->raiz->buscar(ruta); }
    QPoint centro(QTreeWidgetItem* f, int columna) const;
    void tocar(QTreeWidgetItem* f, int columna);
    QList<Entrada> menuEn(const QPoint& pos, const QString& elegir = {});
    QStringList aLaVista() const;

    // Assigning a new one in init destroys the previous one, and QTemporaryDir removes its folder
    // from disk when that happens.
    std::unique_ptr<QTemporaryDir> carpeta;
    tolvo::Proyecto proyecto;
    // Owns the panel and the documents through Qt's parent and child relation, so they must not be
    // deleted again after it.
    QWidget* ventana = nullptr;
    ArbolEscena* panel = nullptr;
    EscenaAbierta* doc = nullptr;
};

void ArbolEscenaPrueba::init() {
    carpeta = std::make_unique<QTemporaryDir>();
    QVERIFY(tolvo::Proyecto::crear(carpeta->path(), QStringLiteral("Prueba")));
    QVERIFY(proyecto.abrir(carpeta->path()));
    // Its root is an Area2D, and this is where the type and the icon expected for the Moneda rows
    // come from.
    escribir(proyecto.enDisco(QStringLiteral("res://moneda.tscn")),
             QStringLiteral("[gd_scene format=3]\n\n[node name=\"Moneda\" type=\"Area2D\"]\n"));
    // This scene instances principal.tscn, the path of the open document.
    // noPegaUnaEscenaAdentroDeSiMisma uses it to build an indirect loop.
    escribir(proyecto.enDisco(QStringLiteral("res://nivel.tscn")),
             QStringLiteral("[gd_scene load_steps=2 format=3]\n\n"
                            "[ext_resource type=\"PackedScene\" path=\"res://principal.tscn\" id=\"1\"]\n\n"
                            "[node name=\"Nivel\" type=\"Node2D\"]\n\n"
                            "[node name=\"Principal\" parent=\".\" instance=ExtResource(\"1\")]\n"));

    ventana = new QWidget;
    ventana->resize(400, 600);
    panel = new ArbolEscena(ventana);
    panel->resize(400, 600);
    // Set before mostrar, because filling the rows of instanced scenes needs the project to read
    // their files. Changing it later takes a call to rehacer.
    panel->proyecto = &proyecto;
    doc = new EscenaAbierta(QStringLiteral("res://principal.tscn"), escenaDePrueba(), ventana);
    panel->mostrar(doc);
    ventana->show();
    // Clicks are sent to positions taken from the layout, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(ventana));
}

void ArbolEscenaPrueba::cleanup() {
    // Takes the panel and the document with it. If a test already deleted doc, Qt has removed it
    // from the window's children and it is not freed twice.
    delete ventana;
    ventana = nullptr;
    panel = nullptr;
    doc = nullptr;
}

QTreeWidgetItem* ArbolEscenaPrueba::fila(const QString& ruta) const {
    // The node must exist in the scene as well as in the tree: if either is missing the result is
    // nullptr.
    Nodo* buscado = n(ruta);
    const auto todas = arbol()->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem* f : todas) {
        QStringList nombres;
        // Climbs and stops before the top row, so the root's name is left out. For the row Imagen
        // it collects "Imagen" and then "Jugador" in front, which gives "Jugador/Imagen"; the root
        // collects nothing and becomes ".".
        for (QTreeWidgetItem* p = f; p && p->parent(); p = p->parent())
            nombres.prepend(p->text(0));
        const QString suya = nombres.isEmpty() ? QStringLiteral(".") : nombres.join(QLatin1Char('/'));
        // The left side comes from the texts on screen and the right side from the model, so a row
        // that still shows an old name is not found.
        if (buscado && suya == buscado->rutaDesdeRaiz())
            return f;
    }
    return nullptr;
}

QPoint ArbolEscenaPrueba::centro(QTreeWidgetItem* f, int columna) const {
    // Scrolling changes the coordinates read below, so it has to come first.
    arbol()->scrollToItem(f);
    const QRect r = arbol()->visualItemRect(f);
    // The left edge of the section plus half its width: a column that starts at 340 and is 30 wide
    // is clicked at 355. Columns 1 and 2 use this to hit the icon in the middle.
    const int x = arbol()->header()->sectionViewportPosition(columna) + arbol()->header()->sectionSize(columna) / 2;
    return QPoint(columna == 0 ? r.center().x() : x, r.center().y());
}

void ArbolEscenaPrueba::tocar(QTreeWidgetItem* f, int columna) {
    // Item views receive the mouse on their viewport, not on the view itself.
    QTest::mouseClick(arbol()->viewport(), Qt::LeftButton, {}, centro(f, columna));
}

// Las entradas del menú en `pos`; si `elegir` no está vacío, la toca.
QList<Entrada> ArbolEscenaPrueba::menuEn(const QPoint& pos, const QString& elegir) {
    QList<Entrada> entradas;
    const bool abrio = conModal([&] { panel->menu(pos); },
                                [&](QWidget* w) {
                                    auto* m = qobject_cast<QMenu*>(w);
                                    QAction* tocar = nullptr;
                                    // The entries are copied while the menu is open, because the
                                    // menu may be gone when menuEn returns.
                                    for (QAction* a : m->actions()) {
                                        if (a->isSeparator())
                                            continue;
                                        entradas.append({a->text(), a->isEnabled()});
                                        if (a->text() == elegir)
                                            tocar = a;
                                    }
                                    // The menu is closed before the action is triggered, so that
                                    // whatever the action opens or rebuilds does not happen under
                                    // an open popup.
                                    m->close();
                                    if (tocar)
                                        tocar->trigger();
                                });
    // It warns and does not fail here. The caller gets an empty list and its own comparison is
    // what fails.
    if (!abrio)
        qWarning("no se abrió el menú");
    return entradas;
}

QStringList ArbolEscenaPrueba::aLaVista() const {
    QStringList nombres;
    const auto todas = arbol()->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem* f : todas) {
        bool seVe = true;
        // A row counts as seen only if neither it nor a row above it is hidden. Collapsed branches
        // make no difference.
        for (QTreeWidgetItem* p = f; p; p = p->parent())
            seVe = seVe && !p->isHidden();
        if (seVe)
            nombres << f->text(0);
    }
    return nombres;
}

void ArbolEscenaPrueba::filas() {
    QCOMPARE(arbol()->topLevelItemCount(), 1);
    QCOMPARE(arbol()->columnCount(), 3);
    // Depth first and in scene order: each parent comes right before its children.
    QCOMPARE(aLaVista(), (QStringList{"Principal", "Jugador", "Imagen", "Forma", "Monedas", "Moneda", "Moneda2",
                                      "Reloj", "Cartel"}));
    QTreeWidgetItem* jugador = fila(QStringLiteral("Jugador"));
    QVERIFY(jugador->isExpanded());
    QCOMPARE(jugador->toolTip(0), QStringLiteral("Jugador (Personaje2D)"));
    QCOMPARE(jugador->icon(0).cacheKey(), tolvo::iconoDeNodo(QStringLiteral("CharacterBody2D")).cacheKey());
    QCOMPARE(jugador->icon(1).cacheKey(), tolvo::icono(QStringLiteral("guion")).cacheKey());
    QCOMPARE(jugador->toolTip(1), QStringLiteral("Tiene código: jugador.tlv (tocá para abrirlo)"));
    QCOMPARE(jugador->icon(2).cacheKey(), tolvo::icono(QStringLiteral("ojo")).cacheKey());
    QCOMPARE(jugador->toolTip(2), QStringLiteral("Mostrar u ocultar en el editor y en el juego"));

    QTreeWidgetItem* cartel = fila(QStringLiteral("Cartel"));
    // Cartel has visible set to false in its properties, so its eye starts closed.
    QCOMPARE(cartel->icon(2).cacheKey(), tolvo::icono(QStringLiteral("ojo_cerrado")).cacheKey());
    QVERIFY(cartel->icon(1).isNull());
    QVERIFY(cartel->toolTip(1).isEmpty());

    QTreeWidgetItem* reloj = fila(QStringLiteral("Reloj"));
    // A Timer has nothing to show or hide, so the column has neither icon nor help.
    QVERIFY(reloj->icon(2).isNull());
    QVERIFY(reloj->toolTip(2).isEmpty());
    QCOMPARE(reloj->toolTip(0), QStringLiteral("Reloj (Temporizador)"));
}

void ArbolEscenaPrueba::instanciaConYSinProyecto() {
    QTreeWidgetItem* moneda = fila(QStringLiteral("Monedas/Moneda"));
    // The node itself has no type: Area2D was read from moneda.tscn.
    QCOMPARE(moneda->toolTip(0), QStringLiteral("Moneda: la escena moneda.tscn (Area2D)"));
    QCOMPARE(moneda->foreground(0).color(), QColor(QStringLiteral("#c8e6a0")));
    QCOMPARE(moneda->icon(0).cacheKey(), tolvo::iconoDeNodo(QStringLiteral("Area2D")).cacheKey());
    // La escena gana al código en la columna del medio.
    QCOMPARE(moneda->icon(1).cacheKey(), tolvo::icono(QStringLiteral("escena")).cacheKey());
    QCOMPARE(moneda->toolTip(1), QStringLiteral("Es la escena moneda.tscn: tocá para abrirla"));
    QCOMPARE(moneda->icon(2).cacheKey(), tolvo::icono(QStringLiteral("ojo")).cacheKey());

    panel->proyecto = nullptr;
    // Changing the project does not redraw by itself. The row is looked up again afterwards,
    // because rehacer may have replaced it.
    panel->rehacer();
    moneda = fila(QStringLiteral("Monedas/Moneda"));
    // Without a project the file cannot be read: the type is left empty between the parentheses
    // and the icon is the one for an unknown type. The eye stays, since it does not depend on
    // knowing the type.
    QCOMPARE(moneda->toolTip(0), QStringLiteral("Moneda: la escena moneda.tscn ()"));
    QCOMPARE(moneda->icon(0).cacheKey(), tolvo::iconoDeNodo(QString()).cacheKey());
    QCOMPARE(moneda->icon(2).cacheKey(), tolvo::icono(QStringLiteral("ojo")).cacheKey());
}

void ArbolEscenaPrueba::eleccionEnAmbosSentidos() {
    // Counts the notices, so that one echoed between the tree and the document would show up as an
    // extra one.
    QSignalSpy eligio(doc, &EscenaAbierta::eligio);
    arbol()->setCurrentItem(fila(QStringLiteral("Jugador/Imagen")));
    QCOMPARE(doc->elegido, n(QStringLiteral("Jugador/Imagen")));
    QCOMPARE(eligio.size(), 1);

    doc->elegir(n(QStringLiteral("Reloj")));
    QCOMPARE(arbol()->currentItem(), fila(QStringLiteral("Reloj")));
    QCOMPARE(eligio.size(), 2);  // el árbol no le vuelve a avisar al documento

    doc->elegir(nullptr);
    // Choosing nothing in the document must also leave the tree without a current row.
    QVERIFY(!arbol()->currentItem());
    QCOMPARE(eligio.size(), 3);

    // With no current row the key makes the tree pick one. Which one does not matter here, just
    // that the document and the tree agree.
    QTest::keyClick(arbol(), Qt::Key_Down);
    QVERIFY(doc->elegido);
    QCOMPARE(arbol()->currentItem(), fila(doc->elegido->rutaDesdeRaiz()));
    // Choosing nodes is not a change to the scene and leaves no undo step.
    QCOMPARE(doc->paraDeshacer.size(), 0);
}

void ArbolEscenaPrueba::filtro_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("vista");
    const QStringList todos{"Principal", "Jugador", "Imagen", "Forma", "Monedas", "Moneda", "Moneda2", "Reloj", "Cartel"};
    QTest::newRow("vacío") << "" << todos;
    QTest::newRow("solo blancos") << "   " << todos;
    QTest::newRow("los de arriba se ven") << "mon" << QStringList{"Principal", "Monedas", "Moneda", "Moneda2"};
    // Trimmed and without regard to case this is "moneda2", which only Moneda2 contains. Principal
    // and Monedas stay in view as its parents, while Moneda goes.
    QTest::newRow("mayúsculas y blancos") << "  MONEDA2 " << QStringList{"Principal", "Monedas", "Moneda2"};
    QTest::newRow("el que coincide no muestra a sus hijos") << "jug" << QStringList{"Principal", "Jugador"};
    QTest::newRow("nada") << "zzz" << QStringList{};
}

void ArbolEscenaPrueba::filtro() {
    QFETCH(QString, texto);
    QFETCH(QStringList, vista);
    // The filter acts on each change of the text, with no Enter needed.
    filtroDe()->setText(texto);
    QCOMPARE(aLaVista(), vista);
    // Sigue puesto después de reconstruir.
    doc->cambioElArbol();
    QCOMPARE(aLaVista(), vista);
}

void ArbolEscenaPrueba::ojo() {
    Nodo* jugador = n(QStringLiteral("Jugador"));
    QSignalSpy cambios(doc, &EscenaAbierta::nodoCambio);
    tocar(fila(QStringLiteral("Jugador")), 2);
    QCOMPARE(jugador->propiedades.value(QStringLiteral("visible")), QVariant(false));
    QCOMPARE(fila(QStringLiteral("Jugador"))->icon(2).cacheKey(), tolvo::icono(QStringLiteral("ojo_cerrado")).cacheKey());
    QCOMPARE(cambios.size(), 1);
    // The second argument says who made the change. The panel names itself there, which lets it
    // skip its own notice, as refrescaUnaFila checks.
    QCOMPARE(cambios.first().at(1).value<QObject*>(), panel);
    QCOMPARE(doc->paraDeshacer.size(), 1);

    tocar(fila(QStringLiteral("Jugador")), 2);
    QVERIFY(!jugador->propiedades.contains(QStringLiteral("visible")));  // se saca, no se guarda true
    QCOMPARE(fila(QStringLiteral("Jugador"))->icon(2).cacheKey(), tolvo::icono(QStringLiteral("ojo")).cacheKey());
    QCOMPARE(doc->paraDeshacer.size(), 1);  // dos toques seguidos: un solo paso

    // This one starts hidden, so the first touch already removes the key.
    tocar(fila(QStringLiteral("Cartel")), 2);
    QVERIFY(!n(QStringLiteral("Cartel"))->propiedades.contains(QStringLiteral("visible")));

    // Una escena instanciada siempre tiene ojo.
    tocar(fila(QStringLiteral("Monedas/Moneda2")), 2);
    QCOMPARE(n(QStringLiteral("Monedas/Moneda2"))->propiedades.value(QStringLiteral("visible")), QVariant(false));

    cambios.clear();
    // There is no eye in this row, so the click must change nothing and send no notice.
    tocar(fila(QStringLiteral("Reloj")), 2);
    QVERIFY(n(QStringLiteral("Reloj"))->propiedades.isEmpty());
    QCOMPARE(cambios.size(), 0);
}

// Lo de siempre de una instancia es lo que trae la raíz de su escena: sacar la clave
// de un nodo que se quiere ver dejaría oculta la instancia de una raíz oculta.
void ArbolEscenaPrueba::ojoDeInstanciaOculta() {
    escribir(proyecto.enDisco(QStringLiteral("res://oculta.tscn")),
             QStringLiteral("[gd_scene format=3]\n\n[node name=\"Oculta\" type=\"Node2D\"]\nvisible = false\n"));
    // The node goes straight into the model, so the panel learns of it only through cambioElArbol.
    Nodo* oculta = nodo(doc->escena->raiz.get(), QStringLiteral("Oculta"), QString());
    oculta->instancia = QStringLiteral("res://oculta.tscn");
    doc->cambioElArbol();
    // Looks the row up each time instead of keeping a pointer that a rebuild could leave dangling.
    const auto ojoDe = [this] { return fila(QStringLiteral("Oculta"))->icon(2).cacheKey(); };
    // The node has no visible key of its own, so the eye follows the hidden root of oculta.tscn.
    QCOMPARE(ojoDe(), tolvo::icono(QStringLiteral("ojo_cerrado")).cacheKey());

    tocar(fila(QStringLiteral("Oculta")), 2);
    // The reverse of the usual case: the default here is hidden, so showing it needs an explicit
    // true.
    QCOMPARE(oculta->propiedades.value(QStringLiteral("visible")), QVariant(true));
    QCOMPARE(ojoDe(), tolvo::icono(QStringLiteral("ojo")).cacheKey());

    tocar(fila(QStringLiteral("Oculta")), 2);
    // Hidden is again the default, so the key goes away instead of being stored as false.
    QVERIFY(!oculta->propiedades.contains(QStringLiteral("visible")));
    QCOMPARE(ojoDe(), tolvo::icono(QStringLiteral("ojo_cerrado")).cacheKey());

    // Su escena cambia en el disco: el ojo lo sigue (lo leído se recuerda solo mientras no cambie).
    const QString enDisco = proyecto.enDisco(QStringLiteral("res://oculta.tscn"));
    escribir(enDisco, QStringLiteral("[gd_scene format=3]\n\n[node name=\"Oculta\" type=\"Node2D\"]\n"));
    QFile archivo(enDisco);
    // setFileTime needs an open file, and ReadWrite opens it without emptying what was just
    // written.
    QVERIFY(archivo.open(QIODevice::ReadWrite));
    // Two writes close together may leave the same modification time, and then the change could go
    // unnoticed. Moving it 10 seconds ahead makes the difference certain.
    QVERIFY(archivo.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
    archivo.close();
    doc->cambioElArbol();
    QCOMPARE(ojoDe(), tolvo::icono(QStringLiteral("ojo")).cacheKey());
}

void ArbolEscenaPrueba::refrescaUnaFila() {
    QTreeWidgetItem* monedas = fila(QStringLiteral("Monedas"));
    QTreeWidgetItem* imagen = fila(QStringLiteral("Jugador/Imagen"));
    // Closed on purpose, as a mark: if refreshing one node rebuilt the tree or reopened its
    // branches, the check further down would see Monedas open.
    arbol()->collapseItem(monedas);

    Nodo* nodoImagen = n(QStringLiteral("Jugador/Imagen"));
    nodoImagen->nombre = QStringLiteral("Cara");
    nodoImagen->propiedades.insert(QStringLiteral("visible"), false);
    nodoImagen->guion = QStringLiteral("res://cara.tlv");
    // A null sender means that the change does not come from the panel, so the panel has to
    // repaint the row.
    doc->cambioUnNodo(nodoImagen, nullptr);

    QCOMPARE(fila(QStringLiteral("Jugador/Cara")), imagen);  // la misma fila, sin reconstruir
    QCOMPARE(imagen->text(0), QStringLiteral("Cara"));
    QCOMPARE(imagen->icon(2).cacheKey(), tolvo::icono(QStringLiteral("ojo_cerrado")).cacheKey());
    QCOMPARE(imagen->icon(1).cacheKey(), tolvo::icono(QStringLiteral("guion")).cacheKey());
    QVERIFY(!monedas->isExpanded());

    nodoImagen->guion.clear();
    doc->cambioUnNodo(nodoImagen, nullptr);
    QVERIFY(imagen->icon(1).isNull());

    // Lo que el panel mismo avisó no lo vuelve a pintar.
    nodoImagen->nombre = QStringLiteral("Otra");
    doc->cambioUnNodo(nodoImagen, panel);
    // The row is read through its pointer, because fila cannot find it while the shown name and
    // the node's name differ.
    QCOMPARE(imagen->text(0), QStringLiteral("Cara"));
}

void ArbolEscenaPrueba::clicsQuePidenAlgo() {
    QSignalSpy escenas(panel, &ArbolEscena::pidioAbrirEscena);
    QSignalSpy codigos(panel, &ArbolEscena::pidioCodigo);
    tocar(fila(QStringLiteral("Monedas/Moneda")), 1);  // escena con código: abre la escena
    QCOMPARE(escenas.size(), 1);
    QCOMPARE(escenas.first().first().toString(), QStringLiteral("res://moneda.tscn"));
    QCOMPARE(codigos.size(), 0);

    tocar(fila(QStringLiteral("Jugador")), 1);
    QCOMPARE(codigos.size(), 1);
    QCOMPARE(codigos.first().first().value<Nodo*>(), n(QStringLiteral("Jugador")));
    // Reloj has neither a scene nor code, so a click in that column asks for nothing.
    tocar(fila(QStringLiteral("Reloj")), 1);
    QCOMPARE(codigos.size(), 1);
    QCOMPARE(escenas.size(), 1);

    // Direct children only, to leave out tool buttons that other widgets may have inside. They
    // come in the order of creation: 0 adds a node, 1 adds a scene and 2 opens the code.
    const auto botones = panel->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(botones.size(), 3);
    QSignalSpy agregar(panel, &ArbolEscena::pidioAgregarNodo);
    QSignalSpy instanciar(panel, &ArbolEscena::pidioInstanciar);
    botones.at(0)->click();
    botones.at(1)->click();
    QCOMPARE(agregar.size(), 1);
    QCOMPARE(instanciar.size(), 1);
    doc->elegir(n(QStringLiteral("Reloj")));
    botones.at(2)->click();
    QCOMPARE(codigos.size(), 2);
    QCOMPARE(codigos.last().first().value<Nodo*>(), n(QStringLiteral("Reloj")));
    doc->elegir(nullptr);
    // With nothing chosen there is no node to send, so the button emits nothing.
    botones.at(2)->click();
    QCOMPARE(codigos.size(), 2);
}

void ArbolEscenaPrueba::menuSinNodo() {
    doc->elegir(n(QStringLiteral("Reloj")));
    // Five pixels above the bottom edge, below the last of the nine rows. The next line makes sure
    // that no row is there.
    const QPoint abajo(20, arbol()->viewport()->height() - 5);
    QVERIFY(!arbol()->itemAt(abajo));
    QTest::mouseClick(arbol()->viewport(), Qt::RightButton, {}, abajo);
    const QList<Entrada> entradas = menuEn(abajo);
    QCOMPARE(entradas.size(), 1);
    QCOMPARE(entradas.first().texto, QStringLiteral("Agregar nodo hijo"));
    // Asking for a menu on the empty area must not lose the choice that was made before.
    QCOMPARE(doc->elegido, n(QStringLiteral("Reloj")));
}

void ArbolEscenaPrueba::menuDeCadaNodo_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<bool>("conPortapapeles");
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<QStringList>("apagadas");
    // The part shared by the four cases. The texts are joined with a bar and split again, so each
    // row spells out only its first entries.
    const QString resto = QStringLiteral("Agregar escena como nodo|Renombrar|Duplicar|Copiar|Pegar|Mover arriba|"
                                         "Mover abajo|Eliminar");
    // The root has no siblings or parent, so it cannot be duplicated, moved or deleted. Pegar is
    // off for another reason: nothing has been copied in this case.
    QTest::newRow("raíz") << "." << false
                          << (QStringLiteral("Agregar nodo hijo|Adjuntar código|") + resto).split('|')
                          << QStringList{"Duplicar", "Pegar", "Mover arriba", "Mover abajo", "Eliminar"};
    QTest::newRow("primer hijo con código") << "Jugador" << true
                                           << (QStringLiteral("Agregar nodo hijo|Abrir el código|") + resto).split('|')
                                           << QStringList{"Mover arriba"};
    // An instanced scene gets the entry that opens the scene in place of the one for code. Being
    // the last child, it cannot move down.
    QTest::newRow("escena instanciada, último hijo")
        << "Monedas/Moneda2" << false
        << (QStringLiteral("Agregar nodo hijo|Abrir la escena «moneda.tscn»|") + resto).split('|')
        << QStringList{"Pegar", "Mover abajo"};
    // Has a sibling on each side and something copied, so no entry is off.
    QTest::newRow("en el medio") << "Monedas" << true
                                << (QStringLiteral("Agregar nodo hijo|Adjuntar código|") + resto).split('|')
                                << QStringList{};
}

void ArbolEscenaPrueba::menuDeCadaNodo() {
    QFETCH(QString, ruta);
    QFETCH(bool, conPortapapeles);
    QFETCH(QStringList, textos);
    QFETCH(QStringList, apagadas);
    if (conPortapapeles)
        menuEn(centro(fila(QStringLiteral("Reloj")), 0), QStringLiteral("Copiar"));
    // Clears the choice left by the copy, so that the last check proves that the menu itself chose
    // the node.
    doc->elegir(nullptr);
    const QList<Entrada> entradas = menuEn(centro(fila(ruta), 0));
    QStringList vistos, apagadasVistas;
    for (const Entrada& e : entradas) {
        vistos << e.texto;
        if (!e.prendida)
            apagadasVistas << e.texto;
    }
    QCOMPARE(vistos, textos);
    QCOMPARE(apagadasVistas, apagadas);
    QCOMPARE(doc->elegido, n(ruta));  // el clic derecho elige aunque el menú se cierre
}

void ArbolEscenaPrueba::menuHaceLoElegido() {
    QSignalSpy escenas(panel, &ArbolEscena::pidioAbrirEscena);
    QSignalSpy codigos(panel, &ArbolEscena::pidioCodigo);
    QSignalSpy agregar(panel, &ArbolEscena::pidioAgregarNodo);
    QSignalSpy instanciar(panel, &ArbolEscena::pidioInstanciar);
    // menuEn compares the whole text, so the file name and its quotes have to match too.
    menuEn(centro(fila(QStringLiteral("Monedas/Moneda")), 0), QStringLiteral("Abrir la escena «moneda.tscn»"));
    QCOMPARE(escenas.size(), 1);
    QCOMPARE(escenas.first().first().toString(), QStringLiteral("res://moneda.tscn"));
    menuEn(centro(fila(QStringLiteral("Reloj")), 0), QStringLiteral("Adjuntar código"));
    QCOMPARE(codigos.size(), 1);
    QCOMPARE(codigos.first().first().value<Nodo*>(), n(QStringLiteral("Reloj")));
    menuEn(centro(fila(QStringLiteral("Reloj")), 0), QStringLiteral("Agregar nodo hijo"));
    menuEn(centro(fila(QStringLiteral("Reloj")), 0), QStringLiteral("Agregar escena como nodo"));
    QCOMPARE(agregar.size(), 1);
    QCOMPARE(instanciar.size(), 1);
    menuEn(centro(fila(QStringLiteral("Reloj")), 0), QStringLiteral("Mover arriba"));
    // Reloj starts at index 2, after Jugador and Monedas, and goes up to 1.
    QCOMPARE(n(QStringLiteral("Monedas"))->padre->hijos.indexOf(n(QStringLiteral("Reloj"))), 1);
}

void ArbolEscenaPrueba::renombrar_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("libre") << "Jugador/Imagen" << "Cara" << "Cara";
    QTest::newRow("blancos alrededor") << "Jugador/Imagen" << "  Cara \t" << "Cara";
    // The sibling Forma has that name, so the first number tried is 2.
    QTest::newRow("como un hermano") << "Jugador/Imagen" << "Forma" << "Forma2";
    // Moneda belongs to the sibling and Moneda2, its own present name, counts as taken too, so the
    // result is Moneda3.
    QTest::newRow("el siguiente libre") << "Monedas/Moneda2" << "Moneda" << "Moneda3";
    QTest::newRow("sin prohibidos") << "Jugador" << "Jugador:1" << "Jugador1";
    QTest::newRow("todos los prohibidos") << "Jugador" << "a/b.c:d@e%f\"g" << "abcdefg";
    // Once the forbidden characters are removed nothing is left, and the node keeps its name, the
    // same as with a blank answer.
    QTest::newRow("solo prohibidos") << "Jugador" << "/.:@%\"" << "Jugador";
    QTest::newRow("vacío") << "Jugador" << "   " << "Jugador";
    QTest::newRow("el mismo") << "Jugador" << "Jugador" << "Jugador";
    // Sin los prohibidos queda su propio nombre, que cuenta como ocupado.
    QTest::newRow("el mismo con prohibidos") << "Jugador" << "Jug.ador" << "Jugador2";
}

void ArbolEscenaPrueba::renombrar() {
    QFETCH(QString, ruta);
    QFETCH(QString, respuesta);
    QFETCH(QString, nombre);
    // The node is held by pointer, because its path stops being valid with the rename.
    Nodo* nodo = n(ruta);
    const QString antes = doc->escena->escribir();
    QString titulo, etiqueta, inicial;
    const bool abrio = conModal([&] { panel->renombrar(nodo); },
                                [&](QWidget* w) {
                                    auto* d = qobject_cast<QInputDialog*>(w);
                                    titulo = d->windowTitle();
                                    etiqueta = d->labelText();
                                    inicial = d->textValue();
                                    d->setTextValue(respuesta);
                                    d->accept();
                                });
    QVERIFY(abrio);
    QCOMPARE(titulo, QStringLiteral("Renombrar"));
    QCOMPARE(etiqueta, QStringLiteral("Nuevo nombre del nodo:"));
    // The dialog starts from the present name, which is the last part of the path: "Imagen" for
    // "Jugador/Imagen".
    QCOMPARE(inicial, ruta.section('/', -1));
    QCOMPARE(nodo->nombre, nombre);
    const bool cambio = nombre != ruta.section('/', -1);
    // A rename that changes nothing must not leave an empty undo step.
    QCOMPARE(doc->paraDeshacer.size(), cambio ? 1 : 0);
    if (!cambio) {
        QCOMPARE(doc->escena->escribir(), antes);
        return;
    }
    // Las conexiones siguen al nodo y a los de abajo.
    const QString nueva = nodo->rutaDesdeRaiz();
    QCOMPARE(fila(nueva)->text(0), nombre);
    for (const tolvo::Conexion& c : doc->escena->conexiones) {
        // The slash keeps names with the same beginning apart: after renaming Jugador to Jugador1,
        // "Jugador1/Imagen" begins with "Jugador" but not with "Jugador/".
        QVERIFY(!c.desde.startsWith(ruta + '/') && c.desde != ruta);
        QVERIFY(c.hacia != ruta);
    }
    if (ruta == QLatin1String("Jugador")) {
        QCOMPARE(doc->escena->conexiones.at(1).hacia, nueva);
        QCOMPARE(doc->escena->conexiones.at(2).desde, nueva + QStringLiteral("/Imagen"));
    }
}

void ArbolEscenaPrueba::renombrarLaRaizYCancelar() {
    Nodo* raiz = doc->escena->raiz.get();
    // Doble clic en el nombre también renombra; la raíz no lleva número.
    QTreeWidgetItem* principal = fila(QStringLiteral("."));
    // Worked out before opening the dialog, since conModal runs the two clicks one after the other
    // at the same point.
    const QPoint p = centro(principal, 0);
    const bool abrio = conModal(
        [&] {
            QTest::mouseClick(arbol()->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(arbol()->viewport(), Qt::LeftButton, {}, p);
        },
        [&](QWidget* w) {
            auto* d = qobject_cast<QInputDialog*>(w);
            d->setTextValue(QStringLiteral("Nivel:Uno"));
            d->accept();
        });
    QVERIFY(abrio);
    QCOMPARE(raiz->nombre, QStringLiteral("NivelUno"));
    // The root's path is "." whatever its name, so this connection must not change.
    QCOMPARE(doc->escena->conexiones.at(0).hacia, QStringLiteral("."));
    QCOMPARE(doc->paraDeshacer.size(), 1);

    // Cancelado no cambia nada, y el doble clic no cierra la rama.
    QTreeWidgetItem* jugador = fila(QStringLiteral("Jugador"));
    const QPoint q = centro(jugador, 0);
    QVERIFY(conModal(
        [&] {
            QTest::mouseClick(arbol()->viewport(), Qt::LeftButton, {}, q);
            QTest::mouseDClick(arbol()->viewport(), Qt::LeftButton, {}, q);
        },
        [&](QWidget* w) {
            auto* d = qobject_cast<QInputDialog*>(w);
            d->setTextValue(QStringLiteral("Otro"));
            d->reject();
        }));
    QVERIFY(n(QStringLiteral("Jugador")));
    // QTreeView closes an open branch on double click unless told otherwise, and here the double
    // click is taken for renaming.
    QVERIFY(jugador->isExpanded());
    QCOMPARE(doc->paraDeshacer.size(), 1);
}

void ArbolEscenaPrueba::eliminarHoja() {
    Nodo* monedas = n(QStringLiteral("Monedas"));
    doc->elegir(n(QStringLiteral("Monedas/Moneda")));
    // No question is expected. The answer is there so that an unexpected dialog gets closed and
    // the test fails instead of hanging.
    const bool pregunto = conModal([&] { panel->eliminar(n(QStringLiteral("Monedas/Moneda"))); },
                                   [](QWidget* w) { w->close(); });
    QVERIFY(!pregunto);
    QCOMPARE(monedas->hijos.size(), 1);
    // The chosen node is gone, so the choice passes to its parent.
    QCOMPARE(doc->elegido, monedas);
    QCOMPARE(arbol()->currentItem(), fila(QStringLiteral("Monedas")));
    QCOMPARE(doc->escena->conexiones.size(), 2);  // se fue la que salía de la moneda
    QCOMPARE(doc->paraDeshacer.size(), 1);

    // The root cannot be deleted: the call does nothing and adds no undo step.
    panel->eliminar(doc->escena->raiz.get());
    QVERIFY(doc->escena->raiz);
    QCOMPARE(doc->paraDeshacer.size(), 1);
}

void ArbolEscenaPrueba::eliminarConHijosPregunta() {
    Nodo* jugador = n(QStringLiteral("Jugador"));
    QString texto;
    auto contestar = [&](QMessageBox::StandardButton boton) {
        // `boton` is captured by value because the parameter is gone when the inner lambda runs;
        // `texto` belongs to the test and is still alive.
        return [&texto, boton](QWidget* w) {
            auto* caja = qobject_cast<QMessageBox*>(w);
            texto = caja->windowTitle() + QLatin1Char('|') + caja->text();
            caja->button(boton)->click();
        };
    };
    QVERIFY(conModal([&] { panel->eliminar(jugador); }, contestar(QMessageBox::No)));
    QCOMPARE(texto, QStringLiteral("Eliminar|¿Eliminar «Jugador» y todo lo que tiene adentro?"));
    QCOMPARE(n(QStringLiteral("Jugador")), jugador);
    // Answering No must leave the scene and the undo steps as they were.
    QCOMPARE(doc->paraDeshacer.size(), 0);

    // The choice is put inside the branch about to go, to check that it climbs past the deleted
    // node up to the root and does not stop at a deleted one.
    doc->elegir(n(QStringLiteral("Jugador/Forma")));
    QVERIFY(conModal([&] { panel->eliminar(jugador); }, contestar(QMessageBox::Yes)));
    QVERIFY(!n(QStringLiteral("Jugador")));
    QCOMPARE(doc->elegido, doc->escena->raiz.get());
    // Fuera la que llegaba al jugador y la que salía de su imagen.
    QCOMPARE(doc->escena->conexiones.size(), 1);
    QCOMPARE(doc->escena->conexiones.first().desde, QStringLiteral("Reloj"));
    QVERIFY(!fila(QStringLiteral("Jugador")));
    // Of the nine rows, Jugador, Imagen and Forma are gone.
    QCOMPARE(aLaVista().size(), 6);
}

void ArbolEscenaPrueba::duplicar() {
    Nodo* monedas = n(QStringLiteral("Monedas"));
    panel->duplicar(n(QStringLiteral("Monedas/Moneda2")));
    QCOMPARE(monedas->hijos.size(), 3);
    // Moneda2 was at index 1, so its copy is at 2.
    Nodo* copia = monedas->hijos.at(2);
    QCOMPARE(copia->nombre, QStringLiteral("Moneda22"));  // el número va detrás del nombre entero
    QCOMPARE(copia->instancia, QStringLiteral("res://moneda.tscn"));
    QCOMPARE(doc->elegido, copia);
    QCOMPARE(arbol()->currentItem(), fila(QStringLiteral("Monedas/Moneda22")));

    // Va justo después del original; los de adentro conservan el nombre; las conexiones no se copian.
    panel->duplicar(n(QStringLiteral("Jugador")));
    Nodo* raiz = doc->escena->raiz.get();
    QCOMPARE(raiz->hijos.at(1)->nombre, QStringLiteral("Jugador2"));
    QCOMPARE(raiz->hijos.at(1)->guion, QStringLiteral("res://jugador.tlv"));
    QCOMPARE(raiz->hijos.at(1)->hijos.at(0)->nombre, QStringLiteral("Imagen"));
    QCOMPARE(doc->escena->conexiones.size(), 3);
    QCOMPARE(doc->paraDeshacer.size(), 2);

    // The root has no parent to hold a copy, so nothing happens and the steps stay at 2.
    panel->duplicar(raiz);
    QCOMPARE(doc->paraDeshacer.size(), 2);
}

void ArbolEscenaPrueba::copiarYPegar() {
    menuEn(centro(fila(QStringLiteral("Jugador")), 0), QStringLiteral("Copiar"));
    // Copying does not touch the scene.
    QCOMPARE(doc->paraDeshacer.size(), 0);
    Nodo* monedas = n(QStringLiteral("Monedas"));
    panel->pegar(monedas);
    panel->pegar(monedas);
    // The two it had plus one for each paste.
    QCOMPARE(monedas->hijos.size(), 4);
    Nodo* primera = monedas->hijos.at(2);
    Nodo* segunda = monedas->hijos.at(3);
    QCOMPARE(primera->nombre, QStringLiteral("Jugador"));
    QCOMPARE(segunda->nombre, QStringLiteral("Jugador2"));
    QCOMPARE(segunda->hijos.size(), 2);
    // Each paste builds its own nodes. If both shared children, a change in one would show in the
    // other.
    QVERIFY(primera->hijos.first() != segunda->hijos.first());
    QCOMPARE(doc->elegido, segunda);
    QCOMPARE(doc->paraDeshacer.size(), 2);

    // La copia vive en el panel: sirve en otra escena y aunque se borre el original.
    panel->eliminar(n(QStringLiteral("Jugador/Imagen")));
    auto otra = std::make_unique<tolvo::Escena>();
    otra->raiz.reset(nodo(nullptr, QStringLiteral("Otra"), QStringLiteral("Node2D")));
    // Owned by the window, like doc, so cleanup frees it.
    auto* doc2 = new EscenaAbierta(QStringLiteral("res://otra.tscn"), std::move(otra), ventana);
    panel->mostrar(doc2);
    panel->pegar(doc2->escena->raiz.get());
    QCOMPARE(doc2->escena->raiz->hijos.size(), 1);
    // Still two children, even though Imagen was deleted from the original after the copy.
    QCOMPARE(doc2->escena->raiz->hijos.first()->hijos.size(), 2);
    QCOMPARE(doc2->elegido, doc2->escena->raiz->hijos.first());

    // Ya no escucha al documento anterior.
    doc->cambioElArbol();
    QCOMPARE(arbol()->topLevelItem(0)->text(0), QStringLiteral("Otra"));
}

void ArbolEscenaPrueba::noPegaUnaEscenaAdentroDeSiMisma() {
    // Una moneda copiada no puede ir adentro de moneda.tscn.
    menuEn(centro(fila(QStringLiteral("Monedas/Moneda")), 0), QStringLiteral("Copiar"));
    auto moneda = std::make_unique<tolvo::Escena>();
    moneda->raiz.reset(nodo(nullptr, QStringLiteral("Moneda"), QStringLiteral("Area2D")));
    // The open document has the same path that the copied node instances, so pasting it would make
    // the scene contain itself.
    auto* doc2 = new EscenaAbierta(QStringLiteral("res://moneda.tscn"), std::move(moneda), ventana);
    panel->mostrar(doc2);
    QTreeWidgetItem* raiz = arbol()->topLevelItem(0);
    // Two barriers are checked: the entry is off in the menu, and the direct call to pegar below
    // refuses too.
    const QList<Entrada> entradas = menuEn(centro(raiz, 0));
    QVERIFY(std::any_of(entradas.begin(), entradas.end(),
                        [](const Entrada& e) { return e.texto == QLatin1String("Pegar") && !e.prendida; }));
    panel->pegar(doc2->escena->raiz.get());
    QVERIFY(doc2->escena->raiz->hijos.isEmpty());
    QVERIFY(!doc2->modificada);

    // Tampoco una escena que ya la tiene adentro: nivel.tscn instancia a principal.tscn.
    panel->mostrar(doc);
    // The loop is indirect this time, and the instance is not the copied node but its child: Reloj
    // holds Nivel, whose scene instances principal.tscn. The check has to look through the whole
    // copied branch and into the files.
    auto* nivel = nodo(nullptr, QStringLiteral("Nivel"), QString());
    nivel->instancia = QStringLiteral("res://nivel.tscn");
    n(QStringLiteral("Reloj"))->agregar(nivel);
    doc->cambioElArbol();
    menuEn(centro(fila(QStringLiteral("Reloj")), 0), QStringLiteral("Copiar"));
    panel->pegar(n(QStringLiteral("Monedas")));
    // The paste was refused, so Monedas keeps the two children it started with.
    QCOMPARE(n(QStringLiteral("Monedas"))->hijos.size(), 2);
    // En otra escena sí.
    panel->mostrar(doc2);
    panel->pegar(doc2->escena->raiz.get());
    QCOMPARE(doc2->escena->raiz->hijos.size(), 1);
}

void ArbolEscenaPrueba::mover() {
    Nodo* raiz = doc->escena->raiz.get();
    Nodo* reloj = n(QStringLiteral("Reloj"));
    // Another node is chosen on purpose: moving Reloj must not take the choice away from Cartel.
    doc->elegir(n(QStringLiteral("Cartel")));
    panel->mover(reloj, -1);
    QCOMPARE(raiz->hijos.indexOf(reloj), 1);
    // Moving up swaps with the sibling before it: Monedas goes from 1 to 2.
    QCOMPARE(raiz->hijos.indexOf(n(QStringLiteral("Monedas"))), 2);
    QCOMPARE(arbol()->topLevelItem(0)->child(1)->text(0), QStringLiteral("Reloj"));
    QCOMPARE(doc->elegido, n(QStringLiteral("Cartel")));
    panel->mover(reloj, +1);
    QCOMPARE(raiz->hijos.indexOf(reloj), 2);
    // Unlike two touches of the eye, two moves are two separate undo steps.
    QCOMPARE(doc->paraDeshacer.size(), 2);

    // The first child cannot go up, the last cannot go down and the root has no siblings; none of
    // these calls may leave a step.
    panel->mover(raiz->hijos.first(), -1);
    panel->mover(raiz->hijos.last(), +1);
    panel->mover(raiz, +1);
    QCOMPARE(doc->paraDeshacer.size(), 2);
}

void ArbolEscenaPrueba::deshacerReconstruye() {
    panel->eliminar(n(QStringLiteral("Reloj")));
    QVERIFY(!fila(QStringLiteral("Reloj")));
    // From here on rows and nodes are looked up again by path, and no pointer from before the undo
    // is used.
    doc->deshacer();
    QVERIFY(fila(QStringLiteral("Reloj")));
    QCOMPARE(arbol()->currentItem(), fila(QStringLiteral(".")));
    // Las filas son de los nodos nuevos: tocarlas llega al árbol restaurado.
    tocar(fila(QStringLiteral("Jugador")), 2);
    QCOMPARE(n(QStringLiteral("Jugador"))->propiedades.value(QStringLiteral("visible")), QVariant(false));
}

// Agregar o sacar un nodo deja las filas de los otros (las mismas, no otras iguales) y en el
// orden de la escena; una fila que queda muestra a su nodo como es ahora.
void ArbolEscenaPrueba::cambiarElArbolUsaLasFilas() {
    // These pointers are kept to prove later that the rows are the very same objects, not new ones
    // with the same text.
    QTreeWidgetItem* jugador = fila(QStringLiteral("Jugador"));
    QTreeWidgetItem* reloj = fila(QStringLiteral("Reloj"));
    Nodo* raiz = doc->escena->raiz.get();
    raiz->agregar(nodo(nullptr, QStringLiteral("Nuevo"), QStringLiteral("Node2D")), 1);
    // sacar takes the node out and hands it back, so it has to be deleted here, along with its two
    // coins.
    delete raiz->sacar(n(QStringLiteral("Monedas")));
    // Changed without a notice of its own: the cambioElArbol that follows has to repaint the rows
    // that stay, not just add and remove.
    n(QStringLiteral("Jugador"))->guion.clear();
    doc->cambioElArbol();
    QCOMPARE(fila(QStringLiteral("Jugador")), jugador);
    QCOMPARE(fila(QStringLiteral("Reloj")), reloj);
    QStringList orden;
    for (int i = 0; i < arbol()->topLevelItem(0)->childCount(); ++i)
        orden << arbol()->topLevelItem(0)->child(i)->text(0);
    // Nuevo went in at position 1 and Monedas left, so the others keep their order around it.
    QCOMPARE(orden, (QStringList{"Jugador", "Nuevo", "Reloj", "Cartel"}));
    QVERIFY(jugador->icon(1).isNull());
    QVERIFY(jugador->toolTip(1).isEmpty());
    QVERIFY(fila(QStringLiteral("Nuevo"))->isExpanded() || fila(QStringLiteral("Nuevo"))->childCount() == 0);
    // Tocar la fila nueva elige su nodo.
    arbol()->setCurrentItem(fila(QStringLiteral("Nuevo")));
    QCOMPARE(doc->elegido, n(QStringLiteral("Nuevo")));
}

void ArbolEscenaPrueba::lasFilasSiguenAlArbol_data() {
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<CambioDelArbol>("cambiar");
    // Captured by value in the cases below, since they are stored in the table and run after this
    // function has returned.
    const auto nuevo = [](Nodo* padre, const char* nombre, const char* tipo, int lugar) {
        auto* n = new Nodo;
        n->nombre = QString::fromUtf8(nombre);
        n->tipo = QString::fromUtf8(tipo);
        padre->agregar(n, lugar);
        return n;
    };
    const auto caso = [](const char* nombre, const char* filtro, CambioDelArbol cambiar) {
        QTest::newRow(nombre) << QString::fromUtf8(filtro) << cambiar;
    };
    caso("un hijo a una hoja", "", [nuevo](tolvo::EscenaAbierta* d, ArbolEscena*) {
        nuevo(d->escena->raiz->buscar(QStringLiteral("Reloj")), "Alarma", "Timer", -1);
        d->cambioElArbol();
    });
    // Gives two notices in a row, so the second one has to add a child to a row that the first one
    // has just created.
    caso("un hijo a una hoja recién agregada", "", [nuevo](tolvo::EscenaAbierta* d, ArbolEscena*) {
        Nodo* hoja = nuevo(d->escena->raiz.get(), "Caja", "Node2D", -1);
        d->cambioElArbol();
        nuevo(hoja, "Tapa", "Sprite2D", -1);
        d->cambioElArbol();
    });
    caso("una rama nueva con hijos", "", [nuevo](tolvo::EscenaAbierta* d, ArbolEscena*) {
        Nodo* rama = nuevo(d->escena->raiz.get(), "Enemigos", "Node2D", 2);
        // The inner call returns Malo, which becomes the parent of Cara: three new levels arrive
        // with a single notice.
        nuevo(nuevo(rama, "Malo", "CharacterBody2D", -1), "Cara", "Sprite2D", -1);
        d->cambioElArbol();
    });
    caso("renombrar y quitar el código", "", [](tolvo::EscenaAbierta* d, ArbolEscena*) {
        Nodo* jugador = d->escena->raiz->buscar(QStringLiteral("Jugador"));
        jugador->nombre = QStringLiteral("Heroe");
        jugador->guion.clear();
        d->cambioElArbol();
    });
    // Two kinds of notice follow each other: first a changed property, then a move made by the
    // panel itself.
    caso("ocultar con el ojo y mover", "", [](tolvo::EscenaAbierta* d, ArbolEscena* panel) {
        Nodo* monedas = d->escena->raiz->buscar(QStringLiteral("Monedas"));
        d->escena->raiz->buscar(QStringLiteral("Jugador/Forma"))->propiedades.insert(QStringLiteral("visible"), false);
        d->cambioElArbol();
        panel->mover(monedas, -1);
    });
    caso("eliminar y deshacer", "", [](tolvo::EscenaAbierta* d, ArbolEscena* panel) {
        panel->eliminar(d->escena->raiz->buscar(QStringLiteral("Cartel")));
        d->deshacer();
    });
    // Closes Jugador before the change. A panel filled from scratch shows that branch open, so the
    // reused row is expected to be open again.
    caso("una rama cerrada", "", [nuevo](tolvo::EscenaAbierta* d, ArbolEscena* panel) {
        panel->findChild<QTreeWidget*>()->topLevelItem(0)->child(0)->setExpanded(false);
        nuevo(d->escena->raiz.get(), "Otro", "Node2D", -1);
        d->cambioElArbol();
    });
    // Monedero matches "mone" and has to bring its parent Jugador into view; Piso does not match
    // and has to be born hidden.
    caso("con filtro, uno que se ve y otro no", "mone", [nuevo](tolvo::EscenaAbierta* d, ArbolEscena*) {
        nuevo(d->escena->raiz->buscar(QStringLiteral("Jugador")), "Monedero", "Node2D", 0);
        nuevo(d->escena->raiz.get(), "Piso", "Node2D", -1);
        d->cambioElArbol();
    });
    // Tesoro no longer matches, so a row that was in view has to be hidden when its text changes.
    caso("con filtro, renombrar lo que se veía", "mone", [](tolvo::EscenaAbierta* d, ArbolEscena*) {
        d->escena->raiz->buscar(QStringLiteral("Monedas/Moneda2"))->nombre = QStringLiteral("Tesoro");
        d->cambioElArbol();
    });
}

// Las filas que se reusan al cambiar el árbol quedan como si se armara todo de nuevo.
void ArbolEscenaPrueba::lasFilasSiguenAlArbol() {
    QFETCH(QString, filtro);
    QFETCH(CambioDelArbol, cambiar);
    // Set before the change, so the reused rows go through the update with the filter already on.
    filtroDe()->setText(filtro);
    cambiar(doc, panel);
    // A second panel filled from zero serves as the model to compare with. It is destroyed at the
    // end of this function, before cleanup, and so the window does not delete it again.
    ArbolEscena nuevo(ventana);
    nuevo.proyecto = &proyecto;
    nuevo.findChild<QLineEdit*>()->setText(filtro);
    nuevo.mostrar(doc);
    nuevo.show();
    QCOMPARE(volcado(arbol()), volcado(nuevo.findChild<QTreeWidget*>()));
    // Two empty dumps would also be equal, so this rules that out.
    QVERIFY(!volcado(arbol()).isEmpty());
    // Elegir desde afuera (la vista 2D) un nodo hondo lo marca en su fila.
    Nodo* hondo = doc->escena->raiz->hijos.first()->hijos.isEmpty() ? doc->escena->raiz->hijos.first()
                                                                     : doc->escena->raiz->hijos.first()->hijos.last();
    // Takes the last child of the first branch, or the branch itself when it has no children, so
    // it works for each case in the table.
    doc->elegir(hondo);
    QCOMPARE(arbol()->currentItem(), fila(hondo->rutaDesdeRaiz()));
}

void ArbolEscenaPrueba::sinDocumento() {
    panel->mostrar(nullptr);
    QCOMPARE(arbol()->topLevelItemCount(), 0);
    // With no document, asking for the menu opens nothing, and conModal returns false.
    QVERIFY(!conModal([&] { panel->menu(QPoint(10, 10)); }, [](QWidget* w) { w->close(); }));

    panel->mostrar(doc);
    // Kept just to have something to pass on. After the delete it may no longer point to a live
    // node, so the panel has to notice that the document is gone before using it.
    Nodo* reloj = n(QStringLiteral("Reloj"));
    delete doc;
    doc = nullptr;
    // El documento se fue: nada llega a ningún nodo, pero los botones de agregar siguen.
    panel->mover(reloj, -1);
    panel->duplicar(reloj);
    panel->eliminar(reloj);
    panel->pegar(reloj);
    // Must return without asking for a name, since there is nothing to rename.
    QVERIFY(!conModal([&] { panel->renombrar(reloj); }, [](QWidget* w) { w->close(); }));
    QSignalSpy agregar(panel, &ArbolEscena::pidioAgregarNodo);
    QSignalSpy codigos(panel, &ArbolEscena::pidioCodigo);
    const auto botones = panel->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    botones.at(0)->click();
    botones.at(2)->click();
    QCOMPARE(agregar.size(), 1);
    // The code button depends on a chosen node and there is none without a document, while the add
    // button does not need one.
    QCOMPARE(codigos.size(), 0);
    // Rebuilding without a document has to leave the tree empty and not reuse old rows.
    panel->rehacer();
    QCOMPARE(arbol()->topLevelItemCount(), 0);
}

// As in other test sources with a Q_OBJECT class in a .cpp, the .moc include has to come after the
// class.
MI_TOLVO_PRUEBA(ArbolEscenaPrueba)
#include "arbol_escena_prueba.moc"
