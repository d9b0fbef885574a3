/*
 * Drives the project manager's real widgets and then checks what ended up on screen, in the
 * settings and on disk. Buttons are found by their visible text, dialogs are answered by
 * callbacks, and the abrir signal shows which project path was requested. The settings and the
 * projects folder are shared by the tests, so init wipes both before each one. Order matters
 * around dialogs: the answer has to be queued before the call that opens the dialog, because that
 * call returns only once the dialog is closed.
 */
#include "editor/gestor.h"

#include "comun/dialogos.h"
#include "comun/prueba.h"
#include "modelo/proyecto.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Each call opens the same store the manager uses, so tests can plant values and read back what
// Gestor::recordar saved. QSettings objects on one store in one process see each other's changes
// at once.
QSettings ajustes() { return QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Tolvo")); }

// Gives the absolute path, the form in which the manager stores and reports projects, or an empty
// string when creation fails, so a failure surfaces in the caller's comparison.
QString crearProyecto(const QString& carpeta, const QString& nombre) {
    bool bien = tolvo::Proyecto::crear(carpeta, nombre);
    return bien ? QDir(carpeta).absolutePath() : QString();
}

QStringList textos(const QListWidget* lista) {
    QStringList salida;
    for (int i = 0; i < lista->count(); ++i)
        salida << lista->item(i)->text();
    return salida;
}

// Contesta el diálogo modal que esté abierto cuando llegue el momento.
template <typename F>
void alAbrirse(F contestar) {
    // The zero-delay timer fires in the next event loop to run, which is the dialog's own when the
    // caller opens it right afterwards. If no QDialog is modal by then, the callback is skipped
    // without a word, so a test should also check something the callback sets.
    QTimer::singleShot(0, [contestar] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            contestar(d);
    });
}

// Compares the whole label, including the single «…» character, and gives null when no button
// carries it.
QPushButton* boton(QWidget& w, const QString& texto) {
    for (auto* b : w.findChildren<QPushButton*>())
        if (b->text() == texto)
            return b;
    return nullptr;
}

}  // namespace

using pruebas::cuandoHaya;
using pruebas::elegirEnDialogo;

// Qt Test runs the private slots in order of declaration; a slot ending in _data supplies the rows
// for the slot of the same name, and init runs before each row as well as before each plain test.
class GestorPrueba : public QObject {
    Q_OBJECT
private slots:
    void init();
    void listaSinProyectos();
    void listaUneRecientesYCarpeta();
    void recordarMueveYRecorta();
    void editarYDobleClic();
    void nuevoProyecto_data();
    void nuevoProyecto();
    void nuevoProyectoNombreEnBlanco();
    void nuevoProyectoEscribirDevuelveLaRuta();
    void nuevoProyectoCarpetaDelNombre_data();
    void nuevoProyectoCarpetaDelNombre();
    void nuevoProyectoEnOtraCarpeta();
    void nuevoProyectoSeLeeLaRuta();
    void abrirProyecto();
    void buscarProyectos();
};

// Without this, recents and folders left by one test would show up in the list of the next.
// Removing a folder that does not exist counts as success, so the first run needs no special case.
void GestorPrueba::init() {
    ajustes().clear();
    QDir(tolvo::Gestor::carpetaDeProyectos()).removeRecursively();
}

void GestorPrueba::listaSinProyectos() {
    tolvo::Gestor gestor;
    auto* lista = gestor.findChild<QListWidget*>();
    // The notice is itself a row, so an empty manager counts 1, not 0.
    QCOMPARE(lista->count(), 1);
    QCOMPARE(lista->item(0)->text(),
             QStringLiteral("Todavía no hay proyectos. Tocá «Nuevo proyecto» para empezar."));
    // With no flags the notice can be neither selected nor enabled, which keeps it from passing
    // for a project.
    QCOMPARE(lista->item(0)->flags(), Qt::NoItemFlags);
    // Just opening the manager must not create the projects folder.
    QVERIFY(!QDir(tolvo::Gestor::carpetaDeProyectos()).exists());
    QCOMPARE(gestor.windowTitle(), QStringLiteral("Mi Tolvo — Proyectos"));
}

// The list joins two sources, the recents and the projects folder. Here the recents hold zorro,
// abeja and a missing path, and the folder holds zorro and an empty directory; dropping the repeat
// and the two that are not projects leaves 2 rows.
void GestorPrueba::listaUneRecientesYCarpeta() {
    QTemporaryDir afuera;
    const QString base = tolvo::Gestor::carpetaDeProyectos();
    const QString zorro = crearProyecto(base + "/zorro", "Zorro");
    const QString abeja = crearProyecto(afuera.filePath("abeja"), "Abeja");
    QDir().mkpath(base + "/vacia");  // sin proyecto: no aparece
    tolvo::Gestor::recordar(zorro);  // recién abierto, y también está en la carpeta
    {
        // The inner block destroys this object before the manager is built, so its pending changes
        // are written by then.
        QSettings s = ajustes();
        // QSettings uses '/' to separate groups, so the path goes into the key with '|' instead:
        // /p/0 is kept under usado/|p|0. The copy is needed because replace changes the string in
        // place.
        s.setValue("usado/" + QString(abeja).replace('/', '|'), QDateTime(QDate(2025, 3, 4), QTime(9, 5)));
        QStringList r = s.value("recientes").toStringList();
        r << abeja << afuera.filePath("no_existe");
        s.setValue("recientes", r);
    }
    tolvo::Gestor gestor;
    auto* lista = gestor.findChild<QListWidget*>();
    const QStringList t = textos(lista);
    QCOMPARE(t.size(), 2);
    // Por nombre, nunca por la hora de uso.
    QCOMPARE(t[0], QStringLiteral("Abeja\n%1   ·   04/03/2025 09:05").arg(QDir::toNativeSeparators(abeja)));
    // Zorro was remembered a moment ago, so its time is unpredictable and only the text before it
    // is compared.
    QVERIFY(t[1].startsWith(QStringLiteral("Zorro\n%1   ·   ").arg(QDir::toNativeSeparators(zorro))));
    // The row carries the plain path in Qt::UserRole, apart from the text made for reading.
    QCOMPARE(lista->item(1)->data(Qt::UserRole).toString(), zorro);
    // La entrada que ya no existe queda en el ajuste.
    QCOMPARE(ajustes().value("recientes").toStringList().size(), 3);

    // Nunca abierto: dos líneas sin la hora.
    QSettings s = ajustes();
    // Removing the group drops the times of both projects at once, while the recents stay as they
    // were.
    s.remove("usado");
    s.sync();
    gestor.refrescar();
    QCOMPARE(textos(lista)[1], QStringLiteral("Zorro\n%1").arg(QDir::toNativeSeparators(zorro)));
}

// Traces the cap of 30. Paths 0 to 30 make 31 entries, so /p/0 falls off; remembering /p/5 again
// only moves it to the front; /P/5 counts as another path because case matters, so it enters as
// new and pushes out /p/1.
void GestorPrueba::recordarMueveYRecorta() {
    for (int i = 0; i < 31; ++i)
        tolvo::Gestor::recordar(QStringLiteral("/p/%1").arg(i));
    tolvo::Gestor::recordar(QStringLiteral("/p/5"));
    tolvo::Gestor::recordar(QStringLiteral("/P/5"));
    const QStringList r = ajustes().value("recientes").toStringList();
    QCOMPARE(r.size(), 30);
    QCOMPARE(r.mid(0, 3), (QStringList{"/P/5", "/p/5", "/p/30"}));
    QCOMPARE(r.count("/p/5"), 1);
    QVERIFY(!r.contains("/p/0") && !r.contains("/p/1"));
    // The time of use outlives the entry: /p/0 is no longer in the recents but its time is still
    // stored.
    QVERIFY(ajustes().value("usado/|p|0").toDateTime().isValid());
}

void GestorPrueba::editarYDobleClic() {
    tolvo::Gestor gestor;
    auto* lista = gestor.findChild<QListWidget*>();
    QPushButton* editar = nullptr;
    for (auto* b : gestor.findChildren<QPushButton*>())
        if (b->text() == "Editar")
            editar = b;
    QSignalSpy pedidos(&gestor, &tolvo::Gestor::abrir);
    QVERIFY(!editar->isEnabled());
    // Emitting the signal by hand stands for the double click, so the window need not be shown nor
    // the row's position worked out.
    emit lista->itemDoubleClicked(lista->item(0));  // la fila de aviso no pide nada
    QCOMPARE(pedidos.count(), 0);

    const QString uno = crearProyecto(tolvo::Gestor::carpetaDeProyectos() + "/uno", "Uno");
    gestor.refrescar();
    // Rebuilding the list selects nothing, so the button stays off until a row is chosen.
    QVERIFY(!editar->isEnabled());
    lista->setCurrentRow(0);
    QVERIFY(editar->isEnabled());
    editar->click();
    emit lista->itemDoubleClicked(lista->item(0));
    QCOMPARE(pedidos.count(), 2);
    QCOMPARE(pedidos[0][0].toString(), uno);
    QCOMPARE(pedidos[1][0].toString(), uno);
}

void GestorPrueba::nuevoProyecto_data() {
    QTest::addColumn<bool>("ocupada");
    QTest::newRow("carpeta libre") << false;
    QTest::newRow("carpeta con cosas") << true;
}

// Runs the same dialog against a free folder and an occupied one. In the free case Ok creates the
// project and closes; in the occupied case a warning appears, the dialog survives it and no
// project is requested.
void GestorPrueba::nuevoProyecto() {
    QFETCH(bool, ocupada);
    const QString destino = QDir(tolvo::Gestor::carpetaDeProyectos()).filePath("Nave");
    if (ocupada) {
        QDir().mkpath(destino);
        QFile f(destino + "/algo.txt");
        // Opening for writing is enough to create an empty file, and that alone makes the folder
        // occupied.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    tolvo::Gestor gestor;
    QSignalSpy pedidos(&gestor, &tolvo::Gestor::abrir);
    QString aviso, titulo;
    bool quedoAbierto = false;
    alAbrirse([&](QDialog* d) {
        auto* nombre = d->findChildren<QLineEdit*>().at(0);
        auto* ruta = d->findChildren<QLineEdit*>().at(1);
        QCOMPARE(nombre->selectedText(), QStringLiteral("Mi juego"));
        nombre->clear();
        // The spaces around the name are typed on purpose: both the folder and the stored project
        // name must come out as «Nave».
        QTest::keyClicks(nombre, "  Nave ");
        QCOMPARE(ruta->text(), QDir::toNativeSeparators(destino));
        // Sólo queda algo que contestar cuando «Crear» falla: el diálogo sigue abierto.
        if (ocupada) QTimer::singleShot(0, [&] {
            // This runs inside the warning's own event loop, during the click on Ok below, which
            // is why it had to be queued before that click.
            if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                aviso = caja->text();
                titulo = caja->windowTitle();
                caja->accept();
            }
            // A second timer lets the box finish closing before looking at the dialog, and the
            // reject lets nuevo return. The pointer d is copied because the callback that owns it
            // may have ended by then.
            QTimer::singleShot(0, [&, d] {
                quedoAbierto = d->isVisible();
                d->reject();
            });
        });
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    gestor.nuevo();
    if (ocupada) {
        QCOMPARE(titulo, QStringLiteral("Nuevo proyecto"));
        QCOMPARE(aviso, QStringLiteral("Esa carpeta ya tiene cosas adentro. Elegí otro nombre."));
        QVERIFY(quedoAbierto);
        QCOMPARE(pedidos.count(), 0);
    } else {
        QVERIFY(aviso.isEmpty());
        QCOMPARE(pedidos.count(), 1);
        QCOMPARE(pedidos[0][0].toString(), destino);
        tolvo::Proyecto p;
        QVERIFY(p.abrir(destino));
        QCOMPARE(p.nombre, QStringLiteral("Nave"));
    }
}

void GestorPrueba::nuevoProyectoNombreEnBlanco() {
    tolvo::Gestor gestor;
    QSignalSpy pedidos(&gestor, &tolvo::Gestor::abrir);
    bool quedoAbierto = false, huboCaja = false;
    alAbrirse([&](QDialog* d) {
        auto* nombre = d->findChildren<QLineEdit*>().at(0);
        // A name of spaces only counts as empty: Ok must neither close the dialog nor show a box.
        nombre->setText("   ");
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QTimer::singleShot(0, [&, d] {
            huboCaja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
            quedoAbierto = d->isVisible();
            d->reject();
        });
    });
    gestor.nuevo();
    QVERIFY(quedoAbierto);
    QVERIFY(!huboCaja);
    QCOMPARE(pedidos.count(), 0);
}

// Typing in the name rewrites the whole path, even one that pointed elsewhere: after the «s»,
// /otra/parte/Mi juego gives way to «Mi juegos» inside the projects folder.
void GestorPrueba::nuevoProyectoEscribirDevuelveLaRuta() {
    tolvo::Gestor gestor;
    alAbrirse([&](QDialog* d) {
        auto* nombre = d->findChildren<QLineEdit*>().at(0);
        auto* ruta = d->findChildren<QLineEdit*>().at(1);
        ruta->setText("/otra/parte/Mi juego");  // como si se hubiera elegido con «…»
        // Moving the cursor also drops the initial selection; otherwise the «s» would replace «Mi
        // juego» instead of extending it.
        nombre->setCursorPosition(nombre->text().size());
        QTest::keyClicks(nombre, "s");
        QCOMPARE(ruta->text(),
                 QDir::toNativeSeparators(QDir(tolvo::Gestor::carpetaDeProyectos()).filePath("Mi juegos")));
        d->reject();
    });
    gestor.nuevo();
}

// La ruta de siempre en una computadora de la escuela entra entera en su caja.
void GestorPrueba::nuevoProyectoSeLeeLaRuta() {
    tolvo::Gestor gestor;
    int caja = 0, texto = 0;
    alAbrirse([&](QDialog* d) {
        auto* ruta = d->findChildren<QLineEdit*>().at(1);
        ruta->setText(QStringLiteral("C:\\Users\\alumno\\Documents\\Mi Tolvo\\Mi juego"));
        // Both widths are taken inside the callback because the field lives only as long as the
        // dialog.
        caja = ruta->contentsRect().width();
        texto = ruta->fontMetrics().horizontalAdvance(ruta->text());
        d->grab().save(QStringLiteral("gestor_nuevo_proyecto.png"));
        d->reject();
    });
    gestor.nuevo();
    // Keeps 10 pixels aside for the field's inner margins: a 400 pixel box passes with text up to
    // 390.
    QVERIFY2(caja - 10 >= texto, qPrintable(QStringLiteral("caja %1, texto %2").arg(caja).arg(texto)));
}

// El nombre tecleado da una sola carpeta, adentro de la de proyectos.
void GestorPrueba::nuevoProyectoCarpetaDelNombre_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("carpeta");
    // Either kind of slash becomes a dash, so the name cannot add levels, and a name made of dots
    // only turns into underscores because «..» would mean the parent folder.
    QTest::newRow("con barra") << "Nivel 1/2" << "Nivel 1-2";
    QTest::newRow("sube con barra invertida") << "..\\x" << "..-x";
    QTest::newRow("sube y baja") << "a/../../b" << "a-..-..-b";
    QTest::newRow("solo puntos") << ".." << "__";
    QTest::newRow("común") << " Nave " << "Nave";
}

void GestorPrueba::nuevoProyectoCarpetaDelNombre() {
    QFETCH(QString, nombre);
    QFETCH(QString, carpeta);
    const QString base = tolvo::Gestor::carpetaDeProyectos();
    const QString destino = QDir(base).filePath(carpeta);
    tolvo::Gestor gestor;
    gestor.show();
    QSignalSpy pedidos(&gestor, &tolvo::Gestor::abrir);
    QString mostrada;
    alAbrirse([&](QDialog* d) {
        // El nombre tiene el foco y viene elegido entero: lo tecleado lo reemplaza.
        QVERIFY(QTest::qWaitForWindowActive(d));
        // Focus may arrive a little after the window becomes active, so this waits for it before
        // typing.
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), nombre);
        mostrada = d->findChildren<QLineEdit*>().at(1)->text();
        d->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/nuevo_proyecto.png"));
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    boton(gestor, QStringLiteral("Nuevo proyecto"))->click();
    QCOMPARE(mostrada, QDir::toNativeSeparators(destino));
    QCOMPARE(pedidos.count(), 1);
    QCOMPARE(pedidos[0][0].toString(), destino);
    tolvo::Proyecto p;
    QVERIFY(p.abrir(destino));
    // Only the folder name is altered: the project in «Nivel 1-2» is still called «Nivel 1/2».
    QCOMPARE(p.nombre, nombre.trimmed());
    // Nada anidado ni afuera: la carpeta de proyectos tiene solo esa.
    QCOMPARE(QDir(base).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{carpeta});
    // These are the places where «..\x» and «a/../../b» would land if they were taken as paths
    // from the projects folder.
    QVERIFY(!QFileInfo::exists(QDir(base).filePath("../x")) && !QFileInfo::exists(QDir(base).filePath("../b")));
}

void GestorPrueba::nuevoProyectoEnOtraCarpeta() {
    QTemporaryDir otra;
    tolvo::Gestor gestor;
    QString titulo, trasCancelar, mostrada;
    alAbrirse([&](QDialog* d) {
        auto* ruta = d->findChildren<QLineEdit*>().at(1);
        d->findChildren<QLineEdit*>().at(0)->setText(QStringLiteral("Nivel 1/2"));
        // «…» cancelado no cambia nada; elegido, pone la carpeta con el nombre.
        elegirEnDialogo(QString());
        boton(*d, QStringLiteral("…"))->click();
        trasCancelar = ruta->text();
        elegirEnDialogo(otra.path(), &titulo);
        boton(*d, QStringLiteral("…"))->click();
        mostrada = ruta->text();
        d->reject();
    });
    gestor.nuevo();
    QCOMPARE(titulo, QStringLiteral("¿Dónde va el proyecto?"));
    // The path still says «Mi juego» although the name was already changed, since setting the name
    // from code does not rewrite the path as typing does.
    QCOMPARE(trasCancelar, QDir::toNativeSeparators(QDir(tolvo::Gestor::carpetaDeProyectos()).filePath("Mi juego")));
    QCOMPARE(mostrada, QDir::toNativeSeparators(QDir(otra.path()).filePath("Nivel 1-2")));
}

void GestorPrueba::abrirProyecto() {
    QTemporaryDir afuera;
    const QString carpeta = crearProyecto(afuera.filePath("lejos"), "Lejos");
    tolvo::Gestor gestor;
    QSignalSpy pedidos(&gestor, &tolvo::Gestor::abrir);
    elegirEnDialogo(QString());
    boton(gestor, QStringLiteral("Abrir proyecto…"))->click();
    QCOMPARE(pedidos.count(), 0);

    QString titulo;
    // The file inside the project is what gets picked, but the signal carries its folder.
    elegirEnDialogo(QDir(carpeta).filePath("proyecto.mitolvo"), &titulo);
    boton(gestor, QStringLiteral("Abrir proyecto…"))->click();
    QCOMPARE(titulo, QStringLiteral("Abrir proyecto"));
    QCOMPARE(pedidos.count(), 1);
    QCOMPARE(pedidos[0][0].toString(), carpeta);
    // Abrir no lo recuerda: eso es del que recibe el pedido.
    QVERIFY(ajustes().value("recientes").toStringList().isEmpty());
}

// Más proyectos hallados que los 30 que guarda la lista de recientes.
void GestorPrueba::buscarProyectos() {
    QTemporaryDir afuera;
    QStringList hechos;
    for (int i = 0; i < 40; ++i)
        hechos << crearProyecto(afuera.filePath(QStringLiteral("grupo%1/juego%2").arg(i % 3).arg(i)),
                                QStringLiteral("Juego %1").arg(i));
    QDir().mkpath(afuera.filePath("grupo0/vacia"));
    tolvo::Gestor::recordar(hechos[7]);  // ya conocido: también cuenta
    tolvo::Gestor gestor;
    auto* lista = gestor.findChild<QListWidget*>();
    // Only the remembered project is listed: the others lie outside the projects folder and nobody
    // has searched for them yet.
    QCOMPARE(lista->count(), 1);

    elegirEnDialogo(QString());
    boton(gestor, QStringLiteral("Buscar proyectos…"))->click();
    QCOMPARE(ajustes().value("recientes").toStringList().size(), 1);

    QString titulo, aviso, tituloAviso;
    elegirEnDialogo(afuera.path(), &titulo);
    cuandoHaya<QMessageBox>([&](QMessageBox* caja) {
        tituloAviso = caja->windowTitle();
        aviso = caja->text();
        caja->accept();
    });
    boton(gestor, QStringLiteral("Buscar proyectos…"))->click();
    QCOMPARE(titulo, QStringLiteral("Buscar proyectos en…"));
    QCOMPARE(tituloAviso, QStringLiteral("Buscar proyectos"));
    QCOMPARE(aviso, QStringLiteral("Se encontraron 40 proyectos."));
    const QStringList recientes = ajustes().value("recientes").toStringList();
    QCOMPARE(recientes.size(), 30);
    // A set as large as the list proves there are no repeats, even though juego7 was known before
    // the search.
    QCOMPARE(QSet<QString>(recientes.begin(), recientes.end()).size(), 30);
    for (const QString& r : recientes)
        QVERIFY2(hechos.contains(r), qPrintable(r));
    // Todos quedan con su hora de uso, también los que no entraron en la lista.
    for (const QString& h : hechos)
        QVERIFY(ajustes().value("usado/" + QString(h).replace('/', '|')).toDateTime().isValid());
    // La lista se rehízo con los que quedaron en recientes.
    QCOMPARE(lista->count(), 30);
    QVERIFY(!boton(gestor, QStringLiteral("Editar"))->isEnabled());
}

MI_TOLVO_PRUEBA(GestorPrueba)
#include "gestor_prueba.moc"
