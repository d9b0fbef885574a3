/*
 * Tests a project file panel, SistemaArchivos, against a real temporary folder: its tree, search
 * box, context menu, drag data, signals and reaction to changes on disk. Before a test runs, the
 * folder is rebuilt and opened as a project, and the test gives it to a panel of its own with
 * mostrar(). The menus and dialogs run their own event loops, so the answers must be queued before
 * the call that opens them; a timer then plays them in order while that call is still running. The
 * tests then compare what is on disk, what the tree lists and which signals came out.
 */
#include "editor/sistema_archivos.h"

#include "comun/dialogos.h"
#include "comun/disco_chico.h"
#include "comun/prueba.h"
#include "modelo/proyecto.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <memory>

using tolvo::SistemaArchivos;

namespace {

const QString kMime = QStringLiteral("application/x-mi-tolvo-res");

// Creates missing parent folders, so callers can write nested paths directly. An existing file is
// truncated and replaced. The default content is one byte, and later checks such as size() == 1
// depend on that to tell an untouched file from an overwritten one.
void escribir(const QString& ruta, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

using Respuesta = std::function<bool(QWidget*)>;

// Contesta, en orden, los menús y diálogos que se vayan abriendo (corren su propio bucle).
void alAbrirse(QList<Respuesta> respuestas) {
    // On the heap because it has to outlive this function: the caller opens the menu only after
    // alAbrirse has returned.
    auto* reloj = new QTimer;
    reloj->setInterval(10);
    // The timer's lambda is const, so it reaches the list through a shared pointer in order to
    // remove answers from it.
    auto pendientes = std::make_shared<QList<Respuesta>>(respuestas);
    QObject::connect(reloj, &QTimer::timeout, [reloj, pendientes] {
        // An open menu is a popup and not a modal widget, so popups are looked at first and
        // dialogs second.
        QWidget* w = QApplication::activePopupWidget();
        if (!w) w = QApplication::activeModalWidget();
        // The property stops a widget that is still closing from using up the next answer. An
        // answer that returns false stays first in the list and is tried again 10 ms later, which
        // gives a dialog time to appear or to gain focus.
        if (w && !w->property("contestado").toBool() && pendientes->first()(w)) {
            w->setProperty("contestado", true);
            pendientes->removeFirst();
            // deleteLater and not delete, since this code runs inside the timer's own signal.
            if (pendientes->isEmpty()) reloj->deleteLater();
        }
    });
    reloj->start();
}

// Elige en el menú la entrada de ese texto; guarda las que había.
Respuesta elegirEnMenu(const QString& texto, QStringList* vistas = nullptr) {
    return [texto, vistas](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        if (!menu) return false;
        QAction* elegida = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            if (vistas) *vistas << a->text();
            if (a->text() == texto) elegida = a;
        }
        // With no matching text the menu is closed and still counts as answered. menuDeRaizYVacio
        // uses this to read the entries without running one.
        if (!elegida) {
            menu->close();
            return true;
        }
        menu->setActiveAction(elegida);
        // Fuera de este reloj: el diálogo que abra la entrada necesita que siga andando.
        QTimer::singleShot(0, menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); });
        // Returns with the menu still open. The caller marks it as answered and drops this entry
        // before the zero timer presses Return, so the next answer is already first when the
        // chosen entry opens its dialog.
        return true;
    };
}

// Escribe como el chico: teclas a lo que tenga el foco en el diálogo, y Enter.
Respuesta teclear(const QString& texto) {
    return [texto](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        QWidget* foco = QApplication::focusWidget();
        // Keys sent before the dialog has focus would go elsewhere, so the answer declines until
        // the focused widget is inside the dialog.
        if (!d || !foco || !d->isAncestorOf(foco)) return false;
        // Selects what the field already holds, so the typed text replaces it and is not added to
        // it.
        QTest::keyClick(foco, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(foco, texto);
        QTest::keyClick(foco, Qt::Key_Return);
        return true;
    };
}

// The box must contain boton, because the result of button() is used directly. texto may be null;
// otherwise it has to live until the box is answered. The text is copied before the click, which
// closes the box.
Respuesta cajaDeMensaje(QMessageBox::StandardButton boton, QString* texto) {
    return [boton, texto](QWidget* w) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        if (!caja) return false;
        if (texto) *texto = caja->text();
        caja->button(boton)->click();
        return true;
    };
}

}  // namespace

// Qt Test runs init() before each test function and each data row, so the tests share dir and
// proyecto but no changes to them. Because the Q_OBJECT class is defined in a .cpp, its .moc has
// to be included at the end.
class SistemaArchivosPrueba : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // A member, so it outlives the local panels that receive its address in mostrar(). init()
    // opens it again for each run.
    tolvo::Proyecto proyecto;

    QTreeWidget* lista(SistemaArchivos& p) { return p.findChild<QTreeWidget*>(); }

    // Todas las rutas del árbol, en orden.
    QStringList rutas(SistemaArchivos& p) {
        QStringList todas;
        std::function<void(QTreeWidgetItem*)> juntar = [&](QTreeWidgetItem* i) {
            todas << i->data(0, Qt::UserRole).toString();
            for (int k = 0; k < i->childCount(); ++k) juntar(i->child(k));
        };
        for (int k = 0; k < lista(p)->topLevelItemCount(); ++k) juntar(lista(p)->topLevelItem(k));
        return todas;
    }

    // Returns nullptr when the path is not in the tree, which some tests use to prove that an
    // entry has gone. Callers that use the result directly must pass a path that is listed.
    QTreeWidgetItem* item(SistemaArchivos& p, const QString& ruta) {
        for (QTreeWidgetItemIterator i(lista(p)); *i; ++i)
            if ((*i)->data(0, Qt::UserRole).toString() == ruta) return *i;
        return nullptr;
    }

    // Abre el menú sobre la ruta dada (vacía: un lugar sin entradas).
    void menuSobre(SistemaArchivos& p, const QString& ruta) {
        // Two pixels above the bottom edge. The tests that open menus make the panel 600 high, so
        // the few rows of the sample project end well before that point.
        QPoint punto(5, lista(p)->viewport()->height() - 2);
        // visualItemRect gives an empty rectangle for an item that is not visible, so the item's
        // parent folders have to be expanded here.
        if (!ruta.isEmpty()) punto = lista(p)->visualItemRect(item(p, ruta)).center();
        // The menu runs inside this call, so alAbrirse must come first or there is nobody to close
        // it.
        p.menu(punto);
    }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        // Clears what the previous test left behind. It also removes the folder itself, hence the
        // mkpath that follows.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        escribir(dir.filePath("proyecto.mitolvo"), "[proyecto]\nnombre=Prueba\n");
        escribir(dir.filePath("principal.tscn"));
        escribir(dir.filePath("enemigo.tscn"));
        escribir(dir.filePath("a.b.png"));
        escribir(dir.filePath("principal.tlv"));
        escribir(dir.filePath("personajes/gato.png"));
        // This file and the dot names below must stay out of the tree. sonidos holds nothing but a
        // hidden folder, so it is listed while miau.wav is not.
        escribir(dir.filePath("personajes/gato.png.import"));
        escribir(dir.filePath(".godot/oculto.png"));
        escribir(dir.filePath("sonidos/.escondida/miau.wav"));
        escribir(dir.filePath(".oculto.tscn"));
        QDir().mkpath(dir.filePath("vacia"));
        // Opened last, when the manifest and the sample files are already on disk.
        QVERIFY(proyecto.abrir(dir.path()));
    }

    void arbolConFiltro_data() {
        QTest::addColumn<QString>("buscado");
        QTest::addColumn<QStringList>("esperadas");
        // Nine paths: the root, three folders and five files. The manifest, the .import file and
        // whatever lies under a dot name are absent.
        QTest::newRow("sin búsqueda")
            << QString() << QStringList{"res://", "res://personajes", "res://personajes/gato.png",
                                        "res://sonidos", "res://vacia", "res://a.b.png",
                                        "res://enemigo.tscn", "res://principal.tlv",
                                        "res://principal.tscn"};
        // The search ignores case and surrounding spaces: "  GATO " finds gato.png, and its parent
        // folders stay so that it can be reached.
        QTest::newRow("mayúsculas") << "  GATO " << QStringList{"res://", "res://personajes",
                                                               "res://personajes/gato.png"};
        // A folder name alone is no match. "personajes" leaves just the root, even though that
        // folder exists and has a file.
        QTest::newRow("nombre de carpeta") << "personajes" << QStringList{"res://"};
        QTest::newRow("oculto") << "miau" << QStringList{"res://"};
    }
    void arbolConFiltro() {
        QFETCH(QString, buscado);
        QFETCH(QStringList, esperadas);
        SistemaArchivos p;
        QCOMPARE(lista(p)->topLevelItemCount(), 0);
        p.mostrar(&proyecto);
        p.findChild<QLineEdit*>()->setText(buscado);
        QStringList obtenidas = rutas(p);
        // El orden de las carpetas hermanas sale del recorrido del disco.
        QCOMPARE(obtenidas.size(), esperadas.size());
        // The sizes are already equal and the expected paths are all different, so finding each of
        // them also rules out extra ones.
        for (const QString& r : esperadas) QVERIFY2(obtenidas.contains(r), qPrintable(r));
    }

    void iconosCarpetasYAvisos() {
        SistemaArchivos p;
        p.mostrar(&proyecto);
        QCOMPARE(lista(p)->topLevelItem(0)->text(0), QStringLiteral("res://"));
        // UserRole + 1 marks folders. An empty one is used because it shows that the mark does not
        // depend on having children.
        QVERIFY(item(p, "res://vacia")->data(0, Qt::UserRole + 1).toBool());
        QVERIFY(!item(p, "res://enemigo.tscn")->data(0, Qt::UserRole + 1).toBool());
        const QStringList todas = rutas(p);
        for (const QString& r : todas) {
            const QString aviso = item(p, r)->toolTip(0);
            QCOMPARE(aviso, r == u"res://principal.tscn"
                                ? QStringLiteral("La escena principal: con ella arranca el juego.")
                                : QString());
        }
    }

    void arrastrarDaLaRuta_data() {
        QTest::addColumn<QString>("ruta");
        QTest::newRow("archivo") << "res://personajes/gato.png";
        QTest::newRow("carpeta") << "res://personajes";
        QTest::newRow("raíz") << "res://";
    }
    void arrastrarDaLaRuta() {
        QFETCH(QString, ruta);
        SistemaArchivos p;
        p.mostrar(&proyecto);
        auto* l = lista(p);
        const QModelIndex indice = l->indexFromItem(item(p, ruta));
        // mimeData() hands ownership to the caller, so the unique_ptr frees it.
        std::unique_ptr<QMimeData> datos(l->model()->mimeData({indice}));
        QVERIFY(datos);
        // The exact list matters: Qt's default item format must not be offered beside this one.
        QCOMPARE(datos->formats(), QStringList{kMime});
        QCOMPARE(datos->data(kMime), ruta.toUtf8());
        QCOMPARE(l->dragDropMode(), QAbstractItemView::DragOnly);
    }

    void dobleClicAbreSoloArchivos() {
        SistemaArchivos p;
        p.mostrar(&proyecto);
        QSignalSpy abrir(&p, &SistemaArchivos::abrir);
        // Emitting the tree's own signal avoids showing the window and aiming real clicks. Folders
        // and the root must not ask to be opened.
        emit lista(p)->itemDoubleClicked(item(p, "res://personajes"), 0);
        emit lista(p)->itemDoubleClicked(item(p, "res://"), 0);
        QCOMPARE(abrir.count(), 0);
        emit lista(p)->itemDoubleClicked(item(p, "res://enemigo.tscn"), 0);
        QCOMPARE(abrir.count(), 1);
        QCOMPARE(abrir.at(0).at(0).toString(), QStringLiteral("res://enemigo.tscn"));
    }

    void carpetaElegida() {
        SistemaArchivos p;
        QCOMPARE(p.carpetaElegida(), QString());
        p.mostrar(&proyecto);
        // Right after mostrar() the answer is the project folder. Later, a file gives the folder
        // that contains it and a folder gives itself.
        QCOMPARE(p.carpetaElegida(), proyecto.carpeta);
        lista(p)->setCurrentItem(item(p, "res://personajes/gato.png"));
        QCOMPARE(p.carpetaElegida(), QDir(proyecto.carpeta).filePath("personajes"));
        lista(p)->setCurrentItem(item(p, "res://vacia"));
        QCOMPARE(p.carpetaElegida(), QDir(proyecto.carpeta).filePath("vacia"));
    }

    void menuDeRaizYVacio_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QStringList>("entradas");
        // The root and the empty area share this short menu: there is nothing there to rename,
        // copy or delete. Duplicar shows up just for files, not for folders.
        const QStringList dos{"Crear carpeta", "Traer…"};
        QTest::newRow("raíz") << "res://" << dos;
        QTest::newRow("vacío") << QString() << dos;
        QTest::newRow("carpeta") << "res://personajes"
                                 << QStringList{"Crear carpeta", "Traer…", "Copiar ruta",
                                                "Renombrar", "Eliminar"};
        QTest::newRow("archivo") << "res://enemigo.tscn"
                                 << QStringList{"Crear carpeta", "Traer…", "Copiar ruta",
                                                "Renombrar", "Duplicar", "Eliminar"};
    }
    void menuDeRaizYVacio() {
        QFETCH(QString, ruta);
        QFETCH(QStringList, entradas);
        SistemaArchivos p;
        p.resize(300, 600);
        p.show();
        p.mostrar(&proyecto);
        QStringList vistas;
        // No entry has this text, so the menu is read into vistas and closed without doing
        // anything.
        alAbrirse({elegirEnMenu(QStringLiteral("ninguna"), &vistas)});
        menuSobre(p, ruta);
        QCOMPARE(vistas, entradas);
    }

    void duplicarNumera_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QStringList>("copias");
        QTest::newRow("escena") << "res://enemigo.tscn" << QStringList{"enemigo2.tscn", "enemigo3.tscn"};
        // The number goes before the last dot: a.b.png becomes a.b2.png, not a2.b.png.
        QTest::newRow("dos puntos") << "res://a.b.png" << QStringList{"a.b2.png", "a.b3.png"};
    }
    void duplicarNumera() {
        QFETCH(QString, ruta);
        QFETCH(QStringList, copias);
        SistemaArchivos p;
        p.resize(300, 600);
        p.show();
        p.mostrar(&proyecto);
        QSignalSpy cambiaron(&p, &SistemaArchivos::cambiaron);
        // Each round duplicates the original, not the previous copy. The second time enemigo2.tscn
        // is taken, so the result has to be enemigo3.tscn.
        for (const QString& copia : copias) {
            alAbrirse({elegirEnMenu(QStringLiteral("Duplicar"))});
            menuSobre(p, ruta);
            QVERIFY(QFile::exists(dir.filePath(copia)));
        }
        // Duplicating does not emit cambiaron, unlike renaming and deleting.
        QCOMPARE(cambiaron.count(), 0);
    }

    // La copia de una escena hecha en Godot no se lleva su uid: el motor avisaría en cada
    // corrida y una referencia por ese uid podría cargar cualquiera de las dos.
    void duplicarSinElUid() {
        // There are two different uids: the scene's own in the header and that of the texture it
        // uses. Dropping the second would damage the reference, so just the first may go.
        const QByteArray escena = "[gd_scene load_steps=2 format=3 uid=\"uid://b3k2x5qyf7d1a\"]\n\n"
                                  "[ext_resource type=\"Texture2D\" uid=\"uid://cimg00000001\" path=\"res://a.b.png\" id=\"1\"]\n\n"
                                  "[node name=\"Moneda\" type=\"Sprite2D\"]\ntexture = ExtResource(\"1\")\n";
        escribir(dir.filePath("moneda.tscn"), escena);
        // The same uid text inside a file that is not a scene, to show that the copy does not
        // strip it by content alone.
        escribir(dir.filePath("a.b.png"), "uid=\"uid://b3k2x5qyf7d1a\"");
        SistemaArchivos p;
        p.resize(300, 600);
        p.show();
        p.mostrar(&proyecto);
        for (const QString& ruta : {QStringLiteral("res://moneda.tscn"), QStringLiteral("res://a.b.png")}) {
            alAbrirse({elegirEnMenu(QStringLiteral("Duplicar"))});
            menuSobre(p, ruta);
        }
        QByteArray copia = escena;
        // The leading space goes too, so the header ends in "format=3]". The texture's uid has
        // another value and is left as it was.
        copia.replace(" uid=\"uid://b3k2x5qyf7d1a\"", "");
        QCOMPARE(pruebas::leerArchivo(dir.filePath("moneda2.tscn")), copia);
        // Lo que no es de Godot se copia tal cual.
        QCOMPARE(pruebas::leerArchivo(dir.filePath("a.b2.png")), QByteArray("uid=\"uid://b3k2x5qyf7d1a\""));
    }

    // Con el disco lleno la copia no queda a medias: no queda, y el chico se entera.
    void duplicarEnDiscoLleno() {
        pruebas::DiscoChico disco;
        const QString carpeta = disco.ruta(QStringLiteral("juego"));
        escribir(QDir(carpeta).filePath("proyecto.mitolvo"), "[proyecto]\nnombre=Lleno\n");
        escribir(QDir(carpeta).filePath("moneda.tscn"),
                 "[gd_scene format=3 uid=\"uid://b3k2x5qyf7d1a\"]\n\n[node name=\"Moneda\" type=\"Node2D\"]\n" +
                     QByteArray(4000, ';') + "\n");
        tolvo::Proyecto lleno;
        QVERIFY(lleno.abrir(carpeta));
        SistemaArchivos p;
        p.resize(300, 600);
        p.show();
        p.mostrar(&lleno);
        // Filled after the project is open and shown, so the duplicate is the operation that meets
        // the full disk.
        disco.llenar();
        QString aviso;
        alAbrirse({elegirEnMenu(QStringLiteral("Duplicar")), cajaDeMensaje(QMessageBox::Ok, &aviso)});
        menuSobre(p, QStringLiteral("res://moneda.tscn"));
        QTRY_VERIFY(!aviso.isEmpty());
        disco.vaciar();
        QVERIFY2(aviso.startsWith(QStringLiteral("No se pudo duplicar «moneda.tscn»")), qPrintable(aviso));
        QVERIFY(!QFile::exists(QDir(carpeta).filePath("moneda2.tscn")));
        // The manifest and the original scene. Hidden files are counted as well, so a leftover
        // temporary file would make this fail.
        QCOMPARE(QDir(carpeta).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void renombrar_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("nuevo");
        QTest::addColumn<bool>("bien");
        QTest::newRow("libre") << "res://enemigo.tscn" << "malo.tscn" << true;
        QTest::newRow("carpeta") << "res://personajes" << "bichos" << true;
        // Where case is ignored, Gato.png already "exists" because it is the same file. The rename
        // must still go through and not be taken for a clash.
        QTest::newRow("solo mayúsculas") << "res://personajes/gato.png" << "Gato.png" << true;
        QTest::newRow("carpeta, solo mayúsculas") << "res://personajes" << "Personajes" << true;
        QTest::newRow("ya existe") << "res://enemigo.tscn" << "principal.tscn" << false;
        QTest::newRow("ya existe con otras mayúsculas") << "res://principal.tlv" << "Principal.tlv" << false;
        QTest::newRow("sale del proyecto") << "res://enemigo.tscn" << "../fuera.tscn" << false;
        // A name with a path in it is refused even when the destination stays inside the project.
        QTest::newRow("a otra carpeta") << "res://enemigo.tscn" << "personajes/malo.tscn" << false;
    }
    void renombrar() {
        QFETCH(QString, ruta);
        QFETCH(QString, nuevo);
        QFETCH(bool, bien);
        if (QString(QTest::currentDataTag()) == u"ya existe con otras mayúsculas") {
            // Solo en un disco que distingue mayúsculas pueden estar los dos.
            escribir(dir.filePath("Principal.tlv"), "otro");
            // If the disk ignores case, writing "otro" to Principal.tlv has overwritten
            // principal.tlv, which then measures 4 bytes and not 1. The clash cannot be set up
            // there, so the row is skipped.
            if (QFile(dir.filePath("principal.tlv")).size() != 1) QSKIP("El disco no distingue mayúsculas");
        }
        SistemaArchivos p;
        p.resize(300, 600);
        p.show();
        p.mostrar(&proyecto);
        QSignalSpy cambiaron(&p, &SistemaArchivos::cambiaron);
        QSignalSpy renombro(&p, &SistemaArchivos::renombro);
        QString aviso;
        QList<Respuesta> respuestas{elegirEnMenu(QStringLiteral("Renombrar")), teclear(nuevo)};
        // A refused rename opens one more box, which needs its own answer or the test would hang
        // on it.
        if (!bien) respuestas << cajaDeMensaje(QMessageBox::Ok, &aviso);
        alAbrirse(respuestas);
        menuSobre(p, ruta);
        // cambiaron is expected once in the refused rows too; renombro is the signal that tells
        // success from failure.
        QTRY_COMPARE(cambiaron.count(), 1);
        // Por los nombres que lista la carpeta: sin distinguir mayúsculas, "gato.png" sigue "existiendo".
        const QFileInfo viejo(proyecto.enDisco(ruta));
        const QStringList hay = viejo.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(hay.contains(viejo.fileName()), !bien);
        if (bien) QVERIFY2(hay.contains(nuevo), qPrintable(hay.join(", ")));
        QCOMPARE(aviso, bien ? QString() : QStringLiteral("No se pudo renombrar (¿ya hay uno con ese nombre?)."));
        QVERIFY(!QFile::exists(QDir(dir.path()).absoluteFilePath("../fuera.tscn")));
        // Still one byte each, so the rename did not overwrite the file that already had the name.
        QCOMPARE(QFile(dir.filePath("principal.tscn")).size(), 1);
        QCOMPARE(QFile(dir.filePath("principal.tlv")).size(), 1);
        QCOMPARE(renombro.count(), bien ? 1 : 0);
        if (bien) {
            const QString carpeta = ruta.left(ruta.lastIndexOf(u'/') + 1);
            // Compares the old and new paths, the first two arguments; anything after them is not
            // checked here.
            QCOMPARE(renombro.first().mid(0, 2), (QVariantList{ruta, QString(carpeta + nuevo)}));
            QVERIFY(item(p, carpeta + nuevo));
        }
    }

    void eliminar() {
        SistemaArchivos p;
        p.resize(300, 600);
        p.show();
        p.mostrar(&proyecto);
        // Both spies count through the three cases below, so the expected totals accumulate.
        QSignalSpy cambiaron(&p, &SistemaArchivos::cambiaron);
        QSignalSpy elimino(&p, &SistemaArchivos::elimino);
        QString texto;
        // La escena principal no se borra.
        alAbrirse({elegirEnMenu(QStringLiteral("Eliminar")), cajaDeMensaje(QMessageBox::Ok, &texto)});
        menuSobre(p, "res://principal.tscn");
        QVERIFY(QFile::exists(dir.filePath("principal.tscn")));
        QCOMPARE(texto, QStringLiteral("Es la escena principal: elegí otra en Proyecto → Configuración antes de borrarla."));
        QCOMPARE(cambiaron.count(), 0);
        QCOMPARE(elimino.count(), 0);
        // Contestar que no deja todo como estaba.
        alAbrirse({elegirEnMenu(QStringLiteral("Eliminar")), cajaDeMensaje(QMessageBox::No, &texto)});
        menuSobre(p, "res://enemigo.tscn");
        QVERIFY(QFile::exists(dir.filePath("enemigo.tscn")));
        QCOMPARE(elimino.count(), 0);
        // Una carpeta con lo que tiene, tras confirmar.
        alAbrirse({elegirEnMenu(QStringLiteral("Eliminar")), cajaDeMensaje(QMessageBox::Yes, &texto)});
        menuSobre(p, "res://personajes");
        QCOMPARE(texto, QStringLiteral("¿Eliminar «personajes»? No se puede deshacer."));
        QVERIFY(!QFileInfo::exists(dir.filePath("personajes")));
        // The first emission since the test began, which also proves that answering No emitted
        // nothing.
        QCOMPARE(cambiaron.count(), 1);
        QVERIFY(!item(p, "res://personajes/gato.png"));
        QCOMPARE(elimino.count(), 1);
        QCOMPARE(elimino.first().first().toString(), QStringLiteral("res://personajes"));
    }

    void crearCarpeta_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("creada");
        // The menu is opened on gato.png, so the folder is created beside it, with the spaces
        // around the name removed.
        QTest::newRow("en la carpeta del archivo") << " nueva " << "personajes/nueva";
        QTest::newRow("con sub-carpetas") << "a/b" << "personajes/a/b";
        // From personajes, two levels up is outside the project. An empty creada marks the row as
        // one that must be refused.
        QTest::newRow("afuera no") << "../../afuera" << QString();
    }
    void crearCarpeta() {
        QFETCH(QString, nombre);
        QFETCH(QString, creada);
        SistemaArchivos p;
        p.resize(300, 600);
        p.show();
        p.mostrar(&proyecto);
        alAbrirse({elegirEnMenu(QStringLiteral("Crear carpeta")), teclear(nombre)});
        menuSobre(p, "res://personajes/gato.png");
        if (creada.isEmpty()) {
            QVERIFY(!QFileInfo::exists(QDir(dir.path()).absoluteFilePath("../afuera")));
            return;
        }
        QVERIFY(QFileInfo(dir.filePath(creada)).isDir());
        QVERIFY(item(p, "res://" + creada));
    }

    void copiarRuta_data() {
        QTest::addColumn<QString>("ruta");
        QTest::newRow("archivo") << "res://personajes/gato.png";
        QTest::newRow("carpeta") << "res://personajes";
    }
    void copiarRuta() {
        QFETCH(QString, ruta);
        SistemaArchivos p;
        p.resize(300, 600);
        p.show();
        p.mostrar(&proyecto);
        // A known text first, so a path left on the clipboard by an earlier row cannot make the
        // check pass.
        QApplication::clipboard()->setText(QStringLiteral("antes"));
        alAbrirse({elegirEnMenu(QStringLiteral("Copiar ruta"))});
        menuSobre(p, ruta);
        QTRY_COMPARE(QApplication::clipboard()->text(), ruta);
    }

    // «Traer…» sobre la carpeta de gato.png, que ya tiene uno (con "x" adentro).
    void traer_data() {
        QTest::addColumn<QStringList>("elegidos");  // de afuera; "propio" es el gato del proyecto
        QTest::addColumn<int>("respuesta");          // a «¿Reemplazarlo?»; 0: no se pregunta
        QTest::addColumn<bool>("seVaElOrigen");      // el original desaparece antes de copiar
        QTest::addColumn<QByteArray>("gato");         // lo que queda en personajes/gato.png
        QTest::addColumn<QStringList>("traidos");     // lo que aparece en personajes/
        QTest::newRow("reemplazar") << QStringList{"gato.png"} << int(QMessageBox::Yes) << false
                                    << QByteArray("gato nuevo") << QStringList{};
        QTest::newRow("no reemplazar y seguir") << QStringList{"gato.png", "miau.wav"} << int(QMessageBox::No)
                                                << false << QByteArray("x") << QStringList{"miau.wav"};
        QTest::newRow("sin repetidos") << QStringList{"miau.wav", "nuevo.png"} << 0 << false << QByteArray("x")
                                       << QStringList{"miau.wav", "nuevo.png"};
        QTest::newRow("desde su propia carpeta") << QStringList{"propio"} << 0 << false << QByteArray("x")
                                                 << QStringList{};
        // The source disappears after Yes is answered, and gato.png must still hold "x": the old
        // file may not be lost before the new one has been copied.
        QTest::newRow("la copia falla") << QStringList{"gato.png"} << int(QMessageBox::Yes) << true
                                        << QByteArray("x") << QStringList{};
        QTest::newRow("cancelado") << QStringList{} << 0 << false << QByteArray("x") << QStringList{};
    }
    void traer() {
        QFETCH(QStringList, elegidos);
        QFETCH(int, respuesta);
        QFETCH(bool, seVaElOrigen);
        QFETCH(QByteArray, gato);
        QFETCH(QStringList, traidos);
        QTemporaryDir afuera;
        escribir(afuera.filePath("gato.png"), "gato nuevo");
        escribir(afuera.filePath("miau.wav"), "miau");
        escribir(afuera.filePath("nuevo.png"), "nuevo");
        QStringList rutas;
        for (const QString& e : elegidos)
            rutas << (e == u"propio" ? dir.filePath("personajes/gato.png") : afuera.filePath(e));

        SistemaArchivos p;
        p.resize(300, 600);
        p.show();
        p.mostrar(&proyecto);
        QSignalSpy cambiaron(&p, &SistemaArchivos::cambiaron);
        // Selecting gato.png makes its folder, personajes, the destination.
        QTest::mouseClick(lista(p)->viewport(), Qt::LeftButton, {},
                          lista(p)->visualItemRect(item(p, "res://personajes/gato.png")).center());
        QString titulo, pregunta, aviso;
        pruebas::elegirEnDialogo(rutas, &titulo);
        // With 0 no handler is set up, because those rows must not bring up a question.
        if (respuesta)
            pruebas::cuandoHaya<QMessageBox>([&, seVaElOrigen, respuesta](QMessageBox* caja) {
                pregunta = caja->text();
                if (seVaElOrigen) {
                    // Done while the question is open, so the source exists when it is chosen and
                    // is gone by the time it is copied. The handler for the failure box is set
                    // before the click that leads to it.
                    QFile::remove(afuera.filePath("gato.png"));
                    // La copia que falla se dice.
                    pruebas::cuandoHaya<QMessageBox>([&aviso](QMessageBox* otra) {
                        aviso = otra->text();
                        otra->accept();
                    });
                }
                caja->button(QMessageBox::StandardButton(respuesta))->click();
            });
        for (QToolButton* b : p.findChildren<QToolButton*>())
            if (b->text() == u"Traer…") b->click();

        QCOMPARE(titulo, QStringLiteral("Traer al proyecto"));
        QCOMPARE(pregunta, respuesta ? QStringLiteral("Ya hay un «gato.png». ¿Reemplazarlo?") : QString());
        QCOMPARE(aviso, seVaElOrigen ? QStringLiteral("No se pudo traer «gato.png»: no está.") : QString());
        QFile queda(dir.filePath("personajes/gato.png"));
        QVERIFY(queda.open(QIODevice::ReadOnly));
        QCOMPARE(queda.readAll(), gato);
        // These two were there from the start. Hidden files are listed too, so a partial copy left
        // in the folder would break the comparison.
        QStringList esperados{"gato.png", "gato.png.import"};
        esperados << traidos;
        esperados.sort();
        QCOMPARE(QDir(dir.filePath("personajes")).entryList(QDir::Files | QDir::Hidden), esperados);
        for (const QString& t : traidos) {
            QFile copia(dir.filePath("personajes/" + t));
            QVERIFY(copia.open(QIODevice::ReadOnly));
            // The outside files contain their own base name: for miau.wav the part before the
            // first dot, "miau", is the expected content.
            QCOMPARE(copia.readAll(), QString(t).section('.', 0, 0).toUtf8());
            QVERIFY(item(p, "res://personajes/" + t));
        }
        QCOMPARE(cambiaron.count(), 0);
    }

    void otroProgramaCreaUnArchivo() {
        SistemaArchivos p;
        p.mostrar(&proyecto);
        QSignalSpy disco(&p, &SistemaArchivos::discoCambio);
        QSignalSpy cambiaron(&p, &SistemaArchivos::cambiaron);
        // Written straight to disk after mostrar(), without going through the panel, so the tree
        // can only learn of it by noticing the change.
        escribir(dir.filePath("vacia/nuevo.ogg"));
        QTRY_VERIFY(item(p, "res://vacia/nuevo.ogg"));
        // At least one, because a single new file may be reported more than once. Changes from
        // outside arrive as discoCambio and must not be announced as cambiaron.
        QTRY_VERIFY(disco.count() >= 1);
        QCOMPARE(cambiaron.count(), 0);
    }
};

MI_TOLVO_PRUEBA(SistemaArchivosPrueba)
#include "sistema_archivos_prueba.moc"
