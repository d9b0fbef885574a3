#include "editor/gestor.h"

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
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QSettings ajustes() { return QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Tolvo")); }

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
    QTimer::singleShot(0, [contestar] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            contestar(d);
    });
}

}  // namespace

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
};

void GestorPrueba::init() {
    ajustes().clear();
    QDir(tolvo::Gestor::carpetaDeProyectos()).removeRecursively();
}

void GestorPrueba::listaSinProyectos() {
    tolvo::Gestor gestor;
    auto* lista = gestor.findChild<QListWidget*>();
    QCOMPARE(lista->count(), 1);
    QCOMPARE(lista->item(0)->text(),
             QStringLiteral("Todavía no hay proyectos. Tocá «Nuevo proyecto» para empezar."));
    QCOMPARE(lista->item(0)->flags(), Qt::NoItemFlags);
    QVERIFY(!QDir(tolvo::Gestor::carpetaDeProyectos()).exists());
    QCOMPARE(gestor.windowTitle(), QStringLiteral("Mi Tolvo — Proyectos"));
}

void GestorPrueba::listaUneRecientesYCarpeta() {
    QTemporaryDir afuera;
    const QString base = tolvo::Gestor::carpetaDeProyectos();
    const QString zorro = crearProyecto(base + "/zorro", "Zorro");
    const QString abeja = crearProyecto(afuera.filePath("abeja"), "Abeja");
    QDir().mkpath(base + "/vacia");  // sin proyecto: no aparece
    tolvo::Gestor::recordar(zorro);  // recién abierto, y también está en la carpeta
    {
        QSettings s = ajustes();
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
    QVERIFY(t[1].startsWith(QStringLiteral("Zorro\n%1   ·   ").arg(QDir::toNativeSeparators(zorro))));
    QCOMPARE(lista->item(1)->data(Qt::UserRole).toString(), zorro);
    // La entrada que ya no existe queda en el ajuste.
    QCOMPARE(ajustes().value("recientes").toStringList().size(), 3);

    // Nunca abierto: dos líneas sin la hora.
    QSettings s = ajustes();
    s.remove("usado");
    s.sync();
    gestor.refrescar();
    QCOMPARE(textos(lista)[1], QStringLiteral("Zorro\n%1").arg(QDir::toNativeSeparators(zorro)));
}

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
    emit lista->itemDoubleClicked(lista->item(0));  // la fila de aviso no pide nada
    QCOMPARE(pedidos.count(), 0);

    const QString uno = crearProyecto(tolvo::Gestor::carpetaDeProyectos() + "/uno", "Uno");
    gestor.refrescar();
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

void GestorPrueba::nuevoProyecto() {
    QFETCH(bool, ocupada);
    const QString destino = QDir(tolvo::Gestor::carpetaDeProyectos()).filePath("Nave");
    if (ocupada) {
        QDir().mkpath(destino);
        QFile f(destino + "/algo.txt");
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
        QTest::keyClicks(nombre, "  Nave ");
        QCOMPARE(ruta->text(), QDir::toNativeSeparators(destino));
        // Sólo queda algo que contestar cuando «Crear» falla: el diálogo sigue abierto.
        if (ocupada) QTimer::singleShot(0, [&] {
            if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                aviso = caja->text();
                titulo = caja->windowTitle();
                caja->accept();
            }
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

void GestorPrueba::nuevoProyectoEscribirDevuelveLaRuta() {
    tolvo::Gestor gestor;
    alAbrirse([&](QDialog* d) {
        auto* nombre = d->findChildren<QLineEdit*>().at(0);
        auto* ruta = d->findChildren<QLineEdit*>().at(1);
        ruta->setText("/otra/parte/Mi juego");  // como si se hubiera elegido con «…»
        nombre->setCursorPosition(nombre->text().size());
        QTest::keyClicks(nombre, "s");
        QCOMPARE(ruta->text(),
                 QDir::toNativeSeparators(QDir(tolvo::Gestor::carpetaDeProyectos()).filePath("Mi juegos")));
        d->reject();
    });
    gestor.nuevo();
}

MI_TOLVO_PRUEBA(GestorPrueba)
#include "gestor_prueba.moc"
