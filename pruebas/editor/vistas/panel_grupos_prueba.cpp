/*
 * Exercises the panel that lists and edits the groups of the selected node. The selection in the
 * document fills a label and a list; adding or removing a group changes the node's own list,
 * announces the change through the document and leaves one undo step. The tests act through the
 * visible field and buttons, then compare the node's data with the rows on screen. Each one starts
 * with a fresh panel and document and with "Malo", a node in two groups, selected.
 */
#include "editor/vistas/panel_grupos.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "modelo/escena.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <memory>

using tolvo::EscenaAbierta;
using tolvo::Nodo;
using tolvo::PanelGrupos;

namespace {

const QString kSinNodo = QStringLiteral("Elegí un nodo para ver sus grupos.");

std::unique_ptr<tolvo::Escena> escenaDePrueba() {
    auto escena = std::make_unique<tolvo::Escena>();
    escena->raiz = std::make_unique<Nodo>();
    escena->raiz->nombre = QStringLiteral("Principal");
    escena->raiz->tipo = QStringLiteral("Node2D");
    auto* malo = new Nodo;
    malo->nombre = QStringLiteral("Malo");
    malo->tipo = QStringLiteral("CharacterBody2D");
    malo->grupos = QStringList{QStringLiteral("enemigos"), QStringLiteral("ruidosos")};
    escena->raiz->agregar(malo);
    return escena;
}

// Buttons are found by their visible caption, and the result is null when none matches, so
// rewording a button in the panel means updating these tests.
QPushButton* boton(PanelGrupos& p, const QString& texto) {
    for (QPushButton* b : p.findChildren<QPushButton*>())
        if (b->text() == texto)
            return b;
    return nullptr;
}

QStringList filas(PanelGrupos& p) {
    QStringList textos;
    auto* lista = p.findChild<QListWidget*>();
    for (int i = 0; i < lista->count(); ++i)
        textos << lista->item(i)->text();
    return textos;
}

}  // namespace

class PanelGruposPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sinNodo();
    void muestraLosDelElegido();
    void agregar_data();
    void agregar();
    void agregarConEnterYDeshacer();
    void vacioNoHaceNada();
    void quitar();
    void otroDocumento();

private:
    QLineEdit* campo() { return panel->findChild<QLineEdit*>(); }
    QLabel* explicacion() { return panel->findChild<QLabel*>(QStringLiteral("secundario")); }
    // Looked up on each use instead of being stored, because undo and redo can replace the nodes.
    Nodo* malo() { return doc->escena->raiz->buscar(QStringLiteral("Malo")); }

    std::unique_ptr<QWidget> ventana;
    PanelGrupos* panel = nullptr;
    EscenaAbierta* doc = nullptr;
};

void PanelGruposPrueba::init() {
    ventana = std::make_unique<QWidget>();
    panel = new PanelGrupos(ventana.get());
    doc = new EscenaAbierta(QStringLiteral("res://principal.tscn"), escenaDePrueba(), ventana.get());
    panel->mostrar(doc);
    // The node is selected after the panel is attached to the document, so the panel fills through
    // the same notification it gets in normal use.
    doc->elegir(malo());
}

void PanelGruposPrueba::cleanup() {
    // The window was passed as parent to the panel and the document, so releasing it destroys
    // both. Their raw pointers must not be used before init() sets them again.
    ventana.reset();
}

void PanelGruposPrueba::sinNodo() {
    PanelGrupos suelto;
    QCOMPARE(suelto.findChild<QLabel*>()->text(), kSinNodo);
    QVERIFY(filas(suelto).isEmpty());
    suelto.findChild<QLineEdit*>()->setText(QStringLiteral("enemigos"));
    boton(suelto, QStringLiteral("Agregar"))->click();
    // A successful addition empties the field, so text that is still there shows that the click
    // did nothing.
    QCOMPARE(suelto.findChild<QLineEdit*>()->text(), QStringLiteral("enemigos"));

    doc->elegir(nullptr);
    QCOMPARE(explicacion()->text(), kSinNodo);
    QVERIFY(filas(*panel).isEmpty());
    campo()->setText(QStringLiteral("enemigos"));
    boton(*panel, QStringLiteral("Agregar"))->click();
    QCOMPARE(campo()->text(), QStringLiteral("enemigos"));
    QVERIFY(!doc->modificada);
}

void PanelGruposPrueba::muestraLosDelElegido() {
    QCOMPARE(explicacion()->text(),
             QStringLiteral("Grupos de «Malo». Desde el código: <code>esta_en_grupo(\"enemigos\")</code>."));
    QCOMPARE(filas(*panel), (QStringList{"enemigos", "ruidosos"}));
    doc->elegir(doc->escena->raiz.get());
    // The code sample in the label is fixed text: the root belongs to no group and still shows
    // "enemigos".
    QCOMPARE(explicacion()->text(),
             QStringLiteral("Grupos de «Principal». Desde el código: <code>esta_en_grupo(\"enemigos\")</code>."));
    QVERIFY(filas(*panel).isEmpty());
}

void PanelGruposPrueba::agregar_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("grupos");
    QTest::newRow("nuevo") << "monedas" << QStringList{"enemigos", "ruidosos", "monedas"};
    // Blanks at both ends are trimmed and each inner blank becomes one underscore, without merging
    // neighbours. The two spaces on either side of "de" therefore give "__de__".
    QTest::newRow("blancos") << "  mis enemigos  de  siempre \t"
                             << QStringList{"enemigos", "ruidosos", "mis_enemigos__de__siempre"};
    // Adding a group the node already has leaves the list as it was, but the field is emptied all
    // the same.
    QTest::newRow("ya lo tiene") << "enemigos" << QStringList{"enemigos", "ruidosos"};
    QTest::newRow("mayúsculas cuentan") << "Enemigos" << QStringList{"enemigos", "ruidosos", "Enemigos"};
    // Only blanks are converted. Accents, slashes and colons go into the group name untouched.
    QTest::newRow("otros caracteres quedan") << "á/b:c" << QStringList{"enemigos", "ruidosos", "á/b:c"};
}

void PanelGruposPrueba::agregar() {
    QFETCH(QString, texto);
    QFETCH(QStringList, grupos);
    // Created after init() has made the selection, so it counts just the notifications caused by
    // this addition.
    QSignalSpy cambios(doc, &EscenaAbierta::nodoCambio);
    campo()->setText(texto);
    boton(*panel, QStringLiteral("Agregar"))->click();
    QCOMPARE(malo()->grupos, grupos);
    QCOMPARE(filas(*panel), grupos);
    QVERIFY(campo()->text().isEmpty());
    // Se avisa aunque no haya cambiado nada.
    QCOMPARE(cambios.size(), 1);
    // The second argument names the view that made the change, which lets a listener tell its own
    // edits from those of others.
    QCOMPARE(cambios.first().at(1).value<QObject*>(), panel);
}

void PanelGruposPrueba::agregarConEnterYDeshacer() {
    campo()->setText(QStringLiteral("  mis enemigos "));
    QTest::keyClick(campo(), Qt::Key_Return);
    QCOMPARE(malo()->grupos.last(), QStringLiteral("mis_enemigos"));
    QVERIFY(campo()->text().isEmpty());
    // Enter takes the same path as the button and records a single undo step.
    QCOMPARE(doc->paraDeshacer.size(), 1);

    doc->deshacer();
    QCOMPARE(malo()->grupos, (QStringList{"enemigos", "ruidosos"}));
    QCOMPARE(filas(*panel), (QStringList{"enemigos", "ruidosos"}));
    doc->rehacer();
    QCOMPARE(filas(*panel), (QStringList{"enemigos", "ruidosos", "mis_enemigos"}));
}

void PanelGruposPrueba::vacioNoHaceNada() {
    // Trimming leaves nothing, so this counts as empty. The field keeps its three spaces, because
    // it is emptied only when a name has been accepted.
    campo()->setText(QStringLiteral("   "));
    boton(*panel, QStringLiteral("Agregar"))->click();
    QCOMPARE(campo()->text(), QStringLiteral("   "));
    QCOMPARE(malo()->grupos.size(), 2);
    QVERIFY(!doc->modificada);
}

void PanelGruposPrueba::quitar() {
    malo()->grupos.append(QStringLiteral("enemigos"));  // repetido a mano en el archivo
    // The line above edits the node behind the document's back, so the list needs an explicit
    // refresh to show three rows. It also means the document does not yet count as modified.
    panel->rehacer();
    QPushButton* quitar = boton(*panel, QStringLiteral("Quitar del grupo"));
    quitar->click();  // sin fila elegida
    QCOMPARE(malo()->grupos.size(), 3);
    QVERIFY(!doc->modificada);

    auto* lista = panel->findChild<QListWidget*>();
    lista->setCurrentRow(0);
    quitar->click();
    // Removing one row takes out every occurrence of that name: enemigos, ruidosos, enemigos
    // becomes just ruidosos, in one undo step.
    QCOMPARE(malo()->grupos, QStringList{"ruidosos"});
    QCOMPARE(filas(*panel), QStringList{"ruidosos"});
    QCOMPARE(doc->paraDeshacer.size(), 1);
}

void PanelGruposPrueba::otroDocumento() {
    auto otra = std::make_unique<tolvo::Escena>();
    otra->raiz = std::make_unique<Nodo>();
    otra->raiz->nombre = QStringLiteral("Otra");
    otra->raiz->grupos = QStringList{QStringLiteral("fondo")};
    auto* doc2 = new EscenaAbierta(QStringLiteral("res://otra.tscn"), std::move(otra), ventana.get());
    panel->mostrar(doc2);
    // The new document has no selection yet, so nothing from the previous one may remain on
    // screen.
    QCOMPARE(explicacion()->text(), kSinNodo);
    doc2->elegir(doc2->escena->raiz.get());
    QCOMPARE(filas(*panel), QStringList{"fondo"});
    // El documento de antes ya no le llega.
    doc->elegir(doc->escena->raiz.get());
    QCOMPARE(filas(*panel), QStringList{"fondo"});

    // Sin documento vivo no hay nodo que mirar.
    delete doc2;
    panel->rehacer();
    QCOMPARE(explicacion()->text(), kSinNodo);
    campo()->setText(QStringLiteral("x"));
    boton(*panel, QStringLiteral("Agregar"))->click();
    QCOMPARE(campo()->text(), QStringLiteral("x"));
}

MI_TOLVO_PRUEBA(PanelGruposPrueba)
#include "panel_grupos_prueba.moc"
