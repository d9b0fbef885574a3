/*
 * Drives the connection dialog as a user would and checks which node it proposes as receiver,
 * which function name it suggests, what its hint says and when it agrees to close. Each test
 * starts from a fresh node tree built in init, opens the dialog through abrir for one emitting
 * node, then reads or operates its child widgets through the small static accessors. The notice is
 * the same one throughout, so differences in the results come from the tree, the emitter, the
 * project or the typed text. Expected hints are built by helpers that repeat the dialog's wording
 * exactly, so a change of wording there has to be made here too.
 */
#include "editor/vistas/dialogo_conexion.h"

#include "comun/prueba.h"
#include "modelo/nodo.h"
#include "modelo/proyecto.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

using tolvo::AvisoDef;
using tolvo::DialogoConexion;
using tolvo::Nodo;

namespace {

// Returns a raw pointer: with a parent, the node is handed to agregar and nothing here deletes it;
// with a null parent the caller has to take ownership, as arbolDePrueba does for the root.
Nodo* nodo(Nodo* padre, const QString& nombre, const QString& tipo, const QString& guion = {}) {
    auto* n = new Nodo;
    n->nombre = nombre;
    n->tipo = tipo;
    n->guion = guion;
    if (padre)
        padre->agregar(n);
    return n;
}

// Principal (código)
//   Jugador (código)
//     Sensor
//   Moneda
//   Nivel (escena nivel.tscn, cuya raíz tiene código)
std::unique_ptr<Nodo> arbolDePrueba() {
    std::unique_ptr<Nodo> raiz(nodo(nullptr, QStringLiteral("Principal"), QStringLiteral("Node2D"),
                                    QStringLiteral("res://principal.tlv")));
    Nodo* jugador = nodo(raiz.get(), QStringLiteral("Jugador"), QStringLiteral("CharacterBody2D"),
                         QStringLiteral("res://jugador.tlv"));
    nodo(jugador, QStringLiteral("Sensor"), QStringLiteral("Area2D"));
    nodo(raiz.get(), QStringLiteral("Moneda"), QStringLiteral("Area2D"));
    // The type stays empty and the scene goes in instancia, so the node itself carries no code;
    // whatever code it has can only come from the scene file.
    nodo(raiz.get(), QStringLiteral("Nivel"), QString())->instancia = QStringLiteral("res://nivel.tscn");
    return raiz;
}

// Of the two names, the second one feeds the expected texts: "cuerpo_entrando" sent by Moneda
// gives "_al_cuerpo_entrando_moneda", while "body_entered" appears in none of them.
AvisoDef cuerpoEntrando() {
    return AvisoDef{QStringLiteral("body_entered"), QStringLiteral("cuerpo_entrando"), QStringLiteral("Area2D"),
                    {{QStringLiteral("cuerpo"), QStringLiteral("Node2D")}}};
}

QString pistaConCodigo(const QString& n) {
    return QStringLiteral("La función va al final del código de «%1» (si ya está, se usa esa).").arg(n);
}

QString pistaSinCodigo(const QString& n) {
    return QStringLiteral("«%1» todavía no tiene código: se le crea, con esta función adentro.").arg(n);
}

const QString kNombreMalo = QStringLiteral(
    "El nombre de la función va en minúsculas, sin espacios, tildes ni ñ (por ejemplo, _al_cuerpo_entrando_moneda).");

}  // namespace

class DialogoConexionPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();

    void armado();
    void receptorPreferido_data();
    void receptorPreferido();
    void sinCodigoEnNingunLado();
    void escenaInstanciadaConProyecto();
    void otroReceptorCambiaElNombre();
    void nombreEscritoAMano();
    void validar_data();
    void validar();
    void sinFilas();

private:
    // The dialog gets raw pointers into raiz, so it must not be used once init has replaced the
    // tree. Each test keeps it in a local variable, which ends before that.
    std::unique_ptr<DialogoConexion> abrir(const QString& emisor, const tolvo::Proyecto* proyecto = nullptr);
    static QTreeWidget* arbol(DialogoConexion& d) { return d.findChild<QTreeWidget*>(); }
    static QLineEdit* nombre(DialogoConexion& d) { return d.findChild<QLineEdit*>(); }
    // Looked up by object name because the dialog has more than one label: the question checked in
    // armado is a QLabel as well.
    static QLabel* pista(DialogoConexion& d) { return d.findChild<QLabel*>(QStringLiteral("secundario")); }
    static QPushButton* conectar(DialogoConexion& d) {
        return d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    static void elegir(DialogoConexion& d, const QString& ruta);

    std::unique_ptr<Nodo> raiz;
};

// Qt Test calls this before each test function and again before each data row, so a test may alter
// the tree, as sinCodigoEnNingunLado does, without affecting the next.
void DialogoConexionPrueba::init() {
    raiz = arbolDePrueba();
}

std::unique_ptr<DialogoConexion> DialogoConexionPrueba::abrir(const QString& emisor,
                                                              const tolvo::Proyecto* proyecto) {
    return std::make_unique<DialogoConexion>(raiz.get(), raiz->buscar(emisor), cuerpoEntrando(), proyecto);
}

// Selects the row whose stored path equals ruta. If no row matches, the selection stays as it was
// and nothing fails here, so a mistyped path only shows up in the checks that follow.
void DialogoConexionPrueba::elegir(DialogoConexion& d, const QString& ruta) {
    for (QTreeWidgetItemIterator it(arbol(d)); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == ruta)
            arbol(d)->setCurrentItem(*it);
}

void DialogoConexionPrueba::armado() {
    auto d = abrir(QStringLiteral("Moneda"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Conectar un aviso"));
    QCOMPARE(d->size(), QSize(440, 480));
    QStringList filas, rutas;
    // The iterator goes depth first, parents before children, which is why Sensor comes between
    // Jugador and Moneda in the expected lists.
    for (QTreeWidgetItemIterator it(arbol(*d)); *it; ++it) {
        filas << (*it)->text(0);
        rutas << (*it)->data(0, Qt::UserRole).toString();
        // The path was appended just above, so rutas.last() is this row's own; looking it up in
        // the tree must lead to the very node the row stores.
        QCOMPARE((*it)->data(0, Qt::UserRole + 1).value<void*>(), static_cast<void*>(raiz->buscar(rutas.last())));
        QVERIFY((*it)->isExpanded() || (*it)->childCount() == 0);
    }
    QCOMPARE(filas, (QStringList{"Principal   (tiene código)", "Jugador   (tiene código)", "Sensor", "Moneda",
                                 "Nivel"}));
    // The root is "." and the other paths are relative to it, without the name Principal.
    QCOMPARE(rutas, (QStringList{".", "Jugador", "Jugador/Sensor", "Moneda", "Nivel"}));
    QCOMPARE(arbol(*d)->topLevelItemCount(), 1);
    QCOMPARE(arbol(*d)->isHeaderHidden(), true);

    bool hayPregunta = false;
    for (QLabel* l : d->findChildren<QLabel*>())
        hayPregunta |= l->text() == QStringLiteral("Cuando <b>Moneda</b> mande el aviso <b>cuerpo_entrando</b>, "
                                                   "¿qué nodo lo recibe?");
    QVERIFY(hayPregunta);
    QCOMPARE(conectar(*d)->text(), QStringLiteral("Conectar"));
    QCOMPARE(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
}

// The rows cover the order of preference: the emitter if it has code, then its parent, then the
// root. The emitter's name is added in lowercase only when another node receives, so Jugador to
// itself gives "_al_cuerpo_entrando" but Jugador/Sensor to Jugador gives
// "_al_cuerpo_entrando_sensor".
void DialogoConexionPrueba::receptorPreferido_data() {
    QTest::addColumn<QString>("emisor");
    QTest::addColumn<QString>("receptor");
    QTest::addColumn<QString>("metodo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("con código propio") << "Jugador" << "Jugador" << "_al_cuerpo_entrando" << pistaConCodigo("Jugador");
    QTest::newRow("el padre con código") << "Jugador/Sensor" << "Jugador" << "_al_cuerpo_entrando_sensor"
                                         << pistaConCodigo("Jugador");
    QTest::newRow("la raíz con código") << "Moneda" << "." << "_al_cuerpo_entrando_moneda"
                                        << pistaConCodigo("Principal");
    QTest::newRow("la raíz misma") << "." << "." << "_al_cuerpo_entrando" << pistaConCodigo("Principal");
}

void DialogoConexionPrueba::receptorPreferido() {
    QFETCH(QString, emisor);
    QFETCH(QString, receptor);
    QFETCH(QString, metodo);
    QFETCH(QString, texto);
    auto d = abrir(emisor);
    QCOMPARE(d->receptor(), receptor);
    QCOMPARE(nombre(*d)->text(), metodo);
    QCOMPARE(d->metodo(), metodo);
    QCOMPARE(pista(*d)->text(), texto);
}

// With no code in the emitter, its parent or the root, the proposal falls back to the emitter
// itself, and the hint announces that code will be created for it.
void DialogoConexionPrueba::sinCodigoEnNingunLado() {
    raiz->guion.clear();
    raiz->buscar(QStringLiteral("Jugador"))->guion.clear();
    auto d = abrir(QStringLiteral("Jugador/Sensor"));
    QCOMPARE(d->receptor(), QStringLiteral("Jugador/Sensor"));
    QCOMPARE(d->metodo(), QStringLiteral("_al_cuerpo_entrando"));
    QCOMPARE(pista(*d)->text(), pistaSinCodigo("Sensor"));
}

// La escena instanciada trae el código de su raíz solo cuando hay proyecto.
void DialogoConexionPrueba::escenaInstanciadaConProyecto() {
    QTemporaryDir carpeta;
    QVERIFY(tolvo::Proyecto::crear(carpeta.path(), QStringLiteral("Prueba")));
    tolvo::Proyecto proyecto;
    QVERIFY(proyecto.abrir(carpeta.path()));
    QFile archivo(proyecto.enDisco(QStringLiteral("res://nivel.tscn")));
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write("[gd_scene load_steps=2 format=3]\n\n"
                  "[ext_resource type=\"Script\" path=\"res://nivel.tlv\" id=\"1\"]\n\n"
                  "[node name=\"Nivel\" type=\"Node2D\"]\n"
                  "script = ExtResource(\"1\")\n");
    // Closing flushes the scene to disk before a dialog has to read it. Both dialogs open after
    // this point, so the project pointer is the only difference between them.
    archivo.close();

    auto sin = abrir(QStringLiteral("Nivel"));
    QCOMPARE(sin->receptor(), QStringLiteral("."));
    auto con = abrir(QStringLiteral("Nivel"), &proyecto);
    QCOMPARE(con->receptor(), QStringLiteral("Nivel"));
    QCOMPARE(arbol(*con)->currentItem()->text(0), QStringLiteral("Nivel   (tiene código)"));
    QCOMPARE(con->metodo(), QStringLiteral("_al_cuerpo_entrando"));
}

void DialogoConexionPrueba::otroReceptorCambiaElNombre() {
    auto d = abrir(QStringLiteral("Moneda"));
    // The proposed receiver was the root, so this is a real change of row, and the name loses its
    // "_moneda" suffix because Moneda now receives its own notice.
    elegir(*d, QStringLiteral("Moneda"));
    QCOMPARE(d->metodo(), QStringLiteral("_al_cuerpo_entrando"));
    QCOMPARE(pista(*d)->text(), pistaSinCodigo("Moneda"));
    elegir(*d, QStringLiteral("Jugador"));
    QCOMPARE(d->receptor(), QStringLiteral("Jugador"));
    QCOMPARE(d->metodo(), QStringLiteral("_al_cuerpo_entrando_moneda"));
    QCOMPARE(pista(*d)->text(), pistaConCodigo("Jugador"));
}

void DialogoConexionPrueba::nombreEscritoAMano() {
    auto d = abrir(QStringLiteral("Moneda"));
    d->show();
    // Selecting everything makes the typed keys replace the proposed name. Key events also emit
    // textEdited, which setText does not, so this counts as typing by hand; the name must then
    // survive a change of receiver while the hint still follows it.
    nombre(*d)->selectAll();
    QTest::keyClicks(nombre(*d), QStringLiteral("juntar"));
    elegir(*d, QStringLiteral("Moneda"));
    QCOMPARE(d->metodo(), QStringLiteral("juntar"));
    QCOMPARE(pista(*d)->text(), pistaSinCodigo("Moneda"));
}

void DialogoConexionPrueba::validar_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("acepta");
    QTest::newRow("propuesto") << "_al_cuerpo_entrando_moneda" << true;
    QTest::newRow("una letra") << "a" << true;
    QTest::newRow("guion bajo y números") << "_2x" << true;
    QTest::newRow("mayúscula") << "alTocar" << false;
    QTest::newRow("blanco en el medio") << "al tocar" << false;
    QTest::newRow("blanco al principio") << " al_tocar" << false;
    QTest::newRow("blanco al final") << "al_tocar " << false;
    QTest::newRow("tilde") << "al_toqué" << false;
    QTest::newRow("eñe") << "al_año" << false;
    QTest::newRow("número al principio") << "2do" << false;
    QTest::newRow("guion medio") << "al-tocar" << false;
    // In many regular expression engines "$" also matches just before a final line break, so this
    // row demands a check of the whole text.
    QTest::newRow("salto de línea al final") << "al_tocar\n" << false;
    QTest::newRow("vacío") << "" << false;
}

void DialogoConexionPrueba::validar() {
    QFETCH(QString, texto);
    QFETCH(bool, acepta);
    auto d = abrir(QStringLiteral("Moneda"));
    // The dialog has to be shown first, since isVisible is how a refused click (still open) is
    // told from an accepted one (closed).
    d->show();
    nombre(*d)->setText(texto);
    conectar(*d)->click();
    QCOMPARE(d->result() == QDialog::Accepted, acepta);
    QCOMPARE(d->isVisible(), !acepta);
    if (acepta)
        return;
    QCOMPARE(pista(*d)->text(), kNombreMalo);
    // El aviso queda hasta que se elige otro receptor.
    nombre(*d)->setText(QStringLiteral("otro nombre"));
    QCOMPARE(pista(*d)->text(), kNombreMalo);
    elegir(*d, QStringLiteral("Jugador"));
    QCOMPARE(pista(*d)->text(), pistaConCodigo("Jugador"));
}

void DialogoConexionPrueba::sinFilas() {
    // Without a root there are no rows and so no receiver. The name "a" is accepted in validar, so
    // here the refusal comes from the missing receiver, though the hint shown is the one about
    // names. Cancelar must still close the dialog.
    DialogoConexion d(nullptr, nullptr, cuerpoEntrando(), nullptr);
    d.show();
    QCOMPARE(d.receptor(), QString());
    nombre(d)->setText(QStringLiteral("a"));
    conectar(d)->click();
    QVERIFY(d.isVisible());
    QCOMPARE(pista(d)->text(), kNombreMalo);
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(!d.isVisible());
}

// The class declares Q_OBJECT inside a .cpp, so the generated moc file has to be included here,
// after the full class definition.
MI_TOLVO_PRUEBA(DialogoConexionPrueba)
#include "dialogo_conexion_prueba.moc"
