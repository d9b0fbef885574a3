/*
 * Checks the project settings dialog against a real project folder on disk: what it shows when
 * built from a project, and what it writes back when its values are applied. Each test builds the
 * dialog from the shared project object, may change its boxes directly, and then reads the
 * project's fields after applying. The tests change both that object and the folder, so the setup
 * that runs before each test, and before each data row, rebuilds the two.
 */
#include "editor/dialogo_proyecto.h"

#include "comun/prueba.h"
#include "modelo/proyecto.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using tolvo::DialogoProyecto;
using tolvo::Proyecto;

namespace {

QStringList entradas(const QComboBox* caja) {
    QStringList lista;
    for (int i = 0; i < caja->count(); ++i)
        lista << caja->itemText(i);
    return lista;
}

}  // namespace

class DialogoProyectoPrueba : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Tests alter this in memory, and nothing here saves it; reopening it in init() brings back
    // the name "Mi juego" that the second row of aplicar() expects after the first one left
    // "Nave".
    Proyecto proyecto;

private slots:
    void init();
    void armado();
    void tamanoPropio();
    void aplicar_data();
    void aplicar();
    void sinEscenas();
    void nombreLargoSeVe();
};

void DialogoProyectoPrueba::init() {
    // This deletes the temporary folder itself, not just its contents, so creating the project
    // must also bring the folder back. Without it, files such as otra.tscn would leak into the
    // next test.
    QDir(dir.path()).removeRecursively();
    QVERIFY(Proyecto::crear(dir.path(), QStringLiteral("Mi juego")));
    QVERIFY(pruebas::escribirArchivo(dir.filePath(QStringLiteral("niveles/uno.tscn")), {}));
    QVERIFY(pruebas::escribirArchivo(dir.filePath(QStringLiteral("Moneda.tscn")), {}));
    QVERIFY(pruebas::escribirArchivo(dir.filePath(QStringLiteral("fondo.TSCN")), {}));
    QVERIFY(proyecto.abrir(dir.path()));
}

void DialogoProyectoPrueba::armado() {
    DialogoProyecto d(proyecto);
    QCOMPARE(d.windowTitle(), QStringLiteral("Configuración del proyecto"));
    QCOMPARE(d.nombre->text(), QStringLiteral("Mi juego"));
    QCOMPARE(entradas(d.tamano), (QStringList{"640 × 360", "1152 × 648", "1280 × 720", "1920 × 1080"}));
    QCOMPARE(d.tamano->currentText(), QStringLiteral("1152 × 648"));
    // Solo ".tscn" en minúsculas, con la ruta relativa y en el orden del proyecto.
    QCOMPARE(entradas(d.escena), (QStringList{"Moneda.tscn", "niveles/uno.tscn", "principal.tscn"}));
    QCOMPARE(d.escena->currentText(), QStringLiteral("principal.tscn"));
    auto* botones = d.findChild<QDialogButtonBox*>();
    QCOMPARE(botones->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Guardar"));
    QCOMPARE(botones->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
}

void DialogoProyectoPrueba::tamanoPropio() {
    proyecto.ancho = 800;
    proyecto.alto = 600;
    DialogoProyecto d(proyecto);
    // The four fixed sizes plus 800 × 600, which matches none of them and gets its own entry.
    QCOMPARE(d.tamano->count(), 5);
    QCOMPARE(d.tamano->currentText(), QStringLiteral("800 × 600"));
    d.aplicarA(proyecto);
    QCOMPARE(QSize(proyecto.ancho, proyecto.alto), QSize(800, 600));
}

void DialogoProyectoPrueba::aplicar_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("nombre");
    // Trimming leaves "Nave" in this row and nothing in the next, where an empty result must not
    // replace the name.
    QTest::newRow("con blancos alrededor") << "  Nave  " << "Nave";
    QTest::newRow("solo blancos deja el de antes") << "   " << "Mi juego";
}

void DialogoProyectoPrueba::aplicar() {
    QFETCH(QString, tecleado);
    QFETCH(QString, nombre);
    DialogoProyecto d(proyecto);
    d.nombre->setText(tecleado);
    // Index 3 is 1920 × 1080 only while the project has one of the fixed sizes, as armado() lists
    // them.
    d.tamano->setCurrentIndex(3);
    d.escena->setCurrentText(QStringLiteral("niveles/uno.tscn"));
    d.aplicarA(proyecto);
    QCOMPARE(proyecto.nombre, nombre);
    QCOMPARE(QSize(proyecto.ancho, proyecto.alto), QSize(1920, 1080));
    QCOMPARE(proyecto.escenaPrincipal, QStringLiteral("niveles/uno.tscn"));
}

void DialogoProyectoPrueba::sinEscenas() {
    // fondo.TSCN stays on disk but does not count as a scene, so the list ends up empty. The
    // project is not reopened: the dialog has to see the folder as it is now.
    QFile::remove(dir.filePath(QStringLiteral("principal.tscn")));
    QFile::remove(dir.filePath(QStringLiteral("Moneda.tscn")));
    QDir(dir.filePath(QStringLiteral("niveles"))).removeRecursively();
    {
        DialogoProyecto d(proyecto);
        QCOMPARE(d.escena->count(), 0);
        d.aplicarA(proyecto);
        // With nothing to choose, applying must keep the old main scene instead of storing an
        // empty path.
        QCOMPARE(proyecto.escenaPrincipal, QStringLiteral("principal.tscn"));
    }
    // Una principal que falta muestra la primera, y guardar la hace principal.
    QVERIFY(pruebas::escribirArchivo(dir.filePath(QStringLiteral("otra.tscn")), {}));
    DialogoProyecto d(proyecto);
    QCOMPARE(d.escena->currentText(), QStringLiteral("otra.tscn"));
    d.aplicarA(proyecto);
    QCOMPARE(proyecto.escenaPrincipal, QStringLiteral("otra.tscn"));
}

// Un nombre como los que ponen los chicos se lee entero, sin correrse fuera de la caja.
void DialogoProyectoPrueba::nombreLargoSeVe() {
    proyecto.nombre = QStringLiteral("Salto y monedas: el gran regreso");
    DialogoProyecto d(proyecto);
    d.show();
    // The width measured below is only meaningful once the window is shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QLineEdit* caja = d.nombre;
    const int texto = caja->fontMetrics().horizontalAdvance(caja->text());
    // The 10 px leave room for margins inside the box: a text 200 px wide needs at least 210.
    QVERIFY2(caja->contentsRect().width() - 10 >= texto,
             qPrintable(QStringLiteral("caja %1, texto %2").arg(caja->contentsRect().width()).arg(texto)));
    d.grab().save(QStringLiteral("dialogo_proyecto.png"));
}

MI_TOLVO_PRUEBA(DialogoProyectoPrueba)
#include "dialogo_proyecto_prueba.moc"
