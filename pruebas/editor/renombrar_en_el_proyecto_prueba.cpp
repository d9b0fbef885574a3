// Renombrar en el panel de archivos como lo hace el chico (clic derecho, «Renombrar», teclear el
// nombre y Enter): el proyecto sigue entero, en el disco y en lo que está abierto.
#include "editor/ventana_tolvo.h"

#include "comun/disco_chico.h"
#include "comun/prueba.h"
#include "editor/codigo/editor_tolvo.h"
#include "editor/codigo/panel_codigo.h"
#include "editor/escena_abierta.h"
#include "editor/seguir_rutas.h"
#include "editor/sistema_archivos.h"
#include "editor/vistas/inspector.h"
#include "editor/vistas/vista2d.h"
#include "ventana_ayudas.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using tolvo::EscenaAbierta;
using tolvo::Nodo;
using tolvo::VentanaTolvo;
using namespace pruebas;

namespace {

const char* const kEstrella =     "[gd_scene format=3]\n"
    "\n"
    "[node name=\"Estrella\" type=\"Sprite2D\"]\n";

// Sin cadenas crudas: moc se confunde con un ")" adentro de una.
// La principal instancia la estrella y usa el guion del personaje.
const char* const kConEstrella =     "[gd_scene load_steps=3 format=3]\n"
    "\n"
    "[ext_resource type=\"Script\" path=\"res://personaje2d.tlv\" id=\"1_p\"]\n"
    "[ext_resource type=\"PackedScene\" path=\"res://escenas/estrella.tscn\" id=\"2_e\"]\n"
    "\n"
    "[node name=\"Principal\" type=\"Node2D\"]\n"
    "script = ExtResource(\"1_p\")\n"
    "\n"
    "[node name=\"Estrella\" parent=\".\" instance=ExtResource(\"2_e\")]\n"
    "position = Vector2(10, 20)\n";

QTreeWidgetItem* filaDeArchivo(tolvo::SistemaArchivos* panel, const QString& ruta) {
    for (QTreeWidgetItemIterator i(panel->findChild<QTreeWidget*>()); *i; ++i)
        if ((*i)->data(0, Qt::UserRole).toString() == ruta)
            return *i;
    return nullptr;
}

// Borra lo que propone el diálogo y teclea el nombre, con Enter al final.
Respuesta teclear(const QString& texto, QString* propuesto) {
    return [=](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        if (!d)
            return false;
        *propuesto = d->textValue();
        QTimer::singleShot(0, d, [d, texto] {
            QLineEdit* linea = d->findChild<QLineEdit*>();
            QTest::keyClick(linea, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(linea, Qt::Key_Backspace);
            QTest::keyClicks(linea, texto);
            QTest::keyClick(linea, Qt::Key_Return);
        });
        return true;
    };
}

// Un archivo que nadie puede escribir, tampoco root (que no mira los permisos): inmutable.
struct DeSoloLectura {
    QString ruta;
    explicit DeSoloLectura(const QString& r) : ruta(r) { poner(true); }
    ~DeSoloLectura() { poner(false); }
    void poner(bool si) const {
        QFile::setPermissions(ruta, si ? QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
                                       : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        if (::geteuid() != 0)
            return;
        const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY);
        int banderas = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &banderas) == 0) {
            banderas = si ? banderas | FS_IMMUTABLE_FL : banderas & ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &banderas);
        }
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

class RenombrarEnElProyectoPrueba : public QObject {
    Q_OBJECT

    std::unique_ptr<ProyectoDePrueba> p;
    std::unique_ptr<VentanaTolvo> ventana;

    QString enDisco(const QString& relativa) const { return QString::fromUtf8(p->de(relativa)); }

    // Clic derecho sobre la fila, «Renombrar», el nombre y Enter; lo que propuso el diálogo.
    QString renombrar(const QString& ruta, const QString& nombre, const QList<Respuesta>& despues = {}) {
        QTreeWidget* lista = ventana->archivos->findChild<QTreeWidget*>();
        QTreeWidgetItem* fila = filaDeArchivo(ventana->archivos, ruta);
        if (!fila)
            return QStringLiteral("(no está %1)").arg(ruta);
        lista->scrollToItem(fila);
        const QPoint donde = lista->visualItemRect(fila).center();
        QString propuesto;
        Contestador c(QList<Respuesta>{entrada(QStringLiteral("Renombrar")), teclear(nombre, &propuesto)} + despues);
        QContextMenuEvent clic(QContextMenuEvent::Mouse, donde, lista->viewport()->mapToGlobal(donde));
        QApplication::sendEvent(lista->viewport(), &clic);
        [&] { QTRY_COMPARE(c.quedan(), 0); }();
        return propuesto;
    }

    void guardarConCtrlS(QWidget* donde) {
        ventana->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ventana.get()));
        donde->setFocus();
        QTest::keyClick(donde, Qt::Key_S, Qt::ControlModifier);
    }

private slots:
    void init() {
        p = std::make_unique<ProyectoDePrueba>();
        p->poner(QStringLiteral("principal.tscn"), kConEstrella);
        p->poner(QStringLiteral("escenas/estrella.tscn"), kEstrella);
        p->poner(QStringLiteral("personaje2d.tlv"),
                 "basado_en Nodo2D\n\nfunc al_empezar():\n\tvar e = cargar(\"res://escenas/estrella.tscn\")\n");
        ventana = std::make_unique<VentanaTolvo>(QStringLiteral("/no/hay/motor"), nullptr, nullptr);
        QVERIFY(ventana->abrirProyecto(p->carpeta));
        ventana->show();
        QVERIFY(QTest::qWaitForWindowActive(ventana.get()));
    }
    void cleanup() {
        ventana.reset();
        p.reset();
    }

    void escenaInstanciada_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("nueva");
        QTest::newRow("el archivo") << "res://escenas/estrella.tscn" << "estrella_roja.tscn"
                                    << "escenas/estrella_roja.tscn";
        // Sin extensión dejaría de ser una escena: se le vuelve a poner.
        QTest::newRow("sin extensión") << "res://escenas/estrella.tscn" << "estrella roja"
                                       << "escenas/estrella roja.tscn";
        QTest::newRow("su carpeta") << "res://escenas" << "objetos" << "objetos/estrella.tscn";
    }
    // Antes la principal seguía nombrando res://escenas/estrella.tscn: la instancia desaparecía
    // de la vista y del juego, y el próximo guardado lo dejaba así para siempre.
    void escenaInstanciada() {
        QFETCH(QString, ruta);
        QFETCH(QString, tecleado);
        QFETCH(QString, nueva);
        EscenaAbierta* principal = ventana->escenaActual;
        principal->elegir(principal->escena->raiz->buscar(QStringLiteral("Estrella")));
        QVERIFY(ventana->codigo->abrir(QStringLiteral("res://personaje2d.tlv"), 0));
        ventana->irA(VentanaTolvo::EspacioEscena);

        renombrar(ruta, tecleado);
        QVERIFY(QFile::exists(p->ruta(nueva)));
        QVERIFY(!QFile::exists(p->ruta(QStringLiteral("escenas/estrella.tscn"))));
        const QString res = QStringLiteral("res://") + nueva;
        // En el disco: la escena que la instancia y el guion que la carga.
        QVERIFY2(enDisco(QStringLiteral("principal.tscn")).contains(QStringLiteral("path=\"%1\"").arg(res)),
                 qPrintable(enDisco(QStringLiteral("principal.tscn"))));
        QVERIFY(enDisco(QStringLiteral("personaje2d.tlv")).contains(QStringLiteral("cargar(\"%1\")").arg(res)));
        // Lo abierto: la instancia con su ruta nueva, sin cambios pendientes ni preguntas al guardar.
        principal = ventana->escenaActual;
        Nodo* estrella = principal->escena->raiz->buscar(QStringLiteral("Estrella"));
        QVERIFY(estrella);
        QCOMPARE(estrella->instancia, res);
        QCOMPARE(principal->elegido, estrella);
        QVERIFY(!principal->modificada);
        QVERIFY(ventana->codigo->editorActual()->toPlainText().contains(res));
        QVERIFY(!ventana->codigo->hayCambios());
        QCOMPARE(ventana->proyecto.tipoDe(estrella), QStringLiteral("Sprite2D"));
        // El inspector muestra la instancia con su archivo nuevo.
        bool nombraLaNueva = false;
        for (QLabel* l : ventana->inspector->findChildren<QLabel*>())
            nombraLaNueva = nombraLaNueva || l->text().contains(QStringLiteral("«%1»").arg(nueva));
        QVERIFY(nombraLaNueva);

        // Un cambio y Ctrl+S: sale con la ruta nueva, sin preguntar si se pisa lo de afuera.
        estrella->propiedades.insert(QStringLiteral("position"), QPointF(30, 40));
        principal->cambioUnNodo(estrella, nullptr);
        Contestador nada({});
        guardarConCtrlS(ventana->vista);
        QCOMPARE(ventana->escenaActual->modificada, false);
        QVERIFY(enDisco(QStringLiteral("principal.tscn")).contains(QStringLiteral("path=\"%1\"").arg(res)));
        QVERIFY(enDisco(QStringLiteral("principal.tscn")).contains(QStringLiteral("Vector2(30, 40)")));
        // Deshacer no trae de vuelta la ruta vieja.
        tocar(*ventana, "Edición", "Deshacer");
        QCOMPARE(ventana->escenaActual->escena->raiz->buscar(QStringLiteral("Estrella"))->instancia, res);
    }

    // Antes la pestaña seguía con el nombre viejo y Ctrl+S volvía a crear personaje2d.tlv.
    void guionAbierto() {
        QVERIFY(ventana->codigo->abrir(QStringLiteral("res://personaje2d.tlv"), 0));
        tolvo::EditorTolvo* editor = ventana->codigo->editorActual();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("# nave"));
        ventana->irA(VentanaTolvo::EspacioEscena);

        QCOMPARE(renombrar(QStringLiteral("res://personaje2d.tlv"), QStringLiteral("nave_jugador")),
                 QStringLiteral("personaje2d.tlv"));
        QVERIFY(QFile::exists(p->ruta(QStringLiteral("nave_jugador.tlv"))));
        auto* pestanas = ventana->codigo->findChild<QTabWidget*>();
        QCOMPARE(pestanas->tabText(0), QStringLiteral("nave_jugador.tlv *"));
        QCOMPARE(ventana->codigo->actual(), QStringLiteral("res://nave_jugador.tlv"));
        QCOMPARE(ventana->escenaActual->escena->raiz->guion, QStringLiteral("res://nave_jugador.tlv"));

        ventana->irA(VentanaTolvo::EspacioCodigo);
        editor->setFocus();
        guardarConCtrlS(editor);
        QVERIFY(!QFile::exists(p->ruta(QStringLiteral("personaje2d.tlv"))));
        QVERIFY(enDisco(QStringLiteral("nave_jugador.tlv")).endsWith(QStringLiteral("# nave")));
        QVERIFY(enDisco(QStringLiteral("principal.tscn")).contains(QStringLiteral("res://nave_jugador.tlv")));
    }

    // La configuración del proyecto nombra la escena con la que arranca el juego.
    void escenaPrincipal() {
        renombrar(QStringLiteral("res://principal.tscn"), QStringLiteral("inicio.tscn"));
        QCOMPARE(ventana->proyecto.escenaPrincipal, QStringLiteral("inicio.tscn"));
        tolvo::Proyecto leido;
        QVERIFY(leido.abrir(p->carpeta));
        QCOMPARE(leido.escenaPrincipal, QStringLiteral("inicio.tscn"));
        QCOMPARE(ventana->escenaActual->ruta, QStringLiteral("res://inicio.tscn"));
    }

    // Como Godot: el nodo de una escena instanciada se llama como su raíz, no como el archivo.
    void instanciaTomaElNombreDeLaRaiz() {
        p->poner(QStringLiteral("enemigo_volador.tscn"), "[gd_scene format=3]\n\n[node name=\"Murcielago\" type=\"Node2D\"]\n");
        Nodo* raiz = ventana->escenaActual->escena->raiz.get();
        Nodo* nodo = ventana->instanciarEn(QStringLiteral("res://enemigo_volador.tscn"), raiz);
        QVERIFY(nodo);
        QCOMPARE(nodo->nombre, QStringLiteral("Murcielago"));
        ventana->escenaActual->elegir(raiz);
        ventana->soltaron(QStringLiteral("res://escenas/estrella.tscn"), QPointF(5, 5));
        QVERIFY(raiz->buscar(QStringLiteral("Estrella2")));
    }

    // Antes, con el disco lleno, la principal que nombraba a la moneda quedaba vacía (0 bytes) sin
    // un aviso ni un «*» en la pestaña. Ahora nada cambia, en el disco ni en la ventana, y se dice
    // qué archivo no se pudo poner al día.
    void discoLleno() {
        DiscoChico disco;
        const QString carpeta = disco.ruta(QStringLiteral("juego"));
        QVERIFY(tolvo::Proyecto::crear(carpeta, QStringLiteral("Monedas")));
        const QDir dir(carpeta);
        QByteArray principal = kConEstrella;
        // Una escena grande como la de un chico, más que el búfer de escritura.
        for (int i = 0; i < 400; ++i)
            principal += "\n[node name=\"Piso" + QByteArray::number(i) + "\" type=\"Node2D\" parent=\".\"]\n"
                         "position = Vector2(" + QByteArray::number(i) + ", 0)\n";
        QVERIFY(escribir(dir.filePath(QStringLiteral("principal.tscn")), principal));
        QVERIFY(escribir(dir.filePath(QStringLiteral("escenas/estrella.tscn")), kEstrella));
        QVERIFY(escribir(dir.filePath(QStringLiteral("personaje2d.tlv")), "basado_en Nodo2D\n"));
        QVERIFY(ventana->abrirProyecto(carpeta));
        const QStringList antes = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        auto* pestanas = ventana->findChild<QTabBar*>();
        QVERIFY(pestanas);
        const QString pestana = pestanas->tabText(0);

        disco.llenar();
        QString aviso;
        const auto mirar = [&aviso](QWidget* w) {
            auto* caja = qobject_cast<QMessageBox*>(w);
            if (!caja)
                return false;
            aviso = caja->text();
            caja->grab().save(QStringLiteral("renombrar_disco_lleno.png"));
            QTimer::singleShot(0, caja, [caja] { caja->button(QMessageBox::Ok)->click(); });
            return true;
        };
        renombrar(QStringLiteral("res://escenas/estrella.tscn"), QStringLiteral("estrella_roja.tscn"), {mirar});
        disco.vaciar();
        QCOMPARE(leer(dir.filePath(QStringLiteral("principal.tscn"))), principal);
        QCOMPARE(aviso, QStringLiteral("No se pudo renombrar: «principal.tscn» lo nombra y no se pudo poner al día "
                                       "(el disco está lleno). Quedó todo como estaba."));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("escenas/estrella.tscn"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("escenas/estrella_roja.tscn"))));
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antes);
        QCOMPARE(QDir(dir.filePath(QStringLiteral("escenas"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("estrella.tscn")});
        // La ventana sigue de acuerdo con el disco: la pestaña, la instancia y el panel.
        QCOMPARE(pestanas->tabText(0), pestana);
        QVERIFY(!ventana->escenaActual->modificada);
        QCOMPARE(ventana->escenaActual->escena->raiz->buscar(QStringLiteral("Estrella"))->instancia,
                 QStringLiteral("res://escenas/estrella.tscn"));
        QVERIFY(filaDeArchivo(ventana->archivos, QStringLiteral("res://escenas/estrella.tscn")));
        QVERIFY(!filaDeArchivo(ventana->archivos, QStringLiteral("res://escenas/estrella_roja.tscn")));
        ventana->resize(1366, 768);
        ventana->grab().save(QStringLiteral("renombrar_disco_lleno_ventana.png"));

        // Con lugar otra vez, el mismo renombre se hace entero.
        renombrar(QStringLiteral("res://escenas/estrella.tscn"), QStringLiteral("estrella_roja.tscn"));
        QVERIFY(leer(dir.filePath(QStringLiteral("principal.tscn"))).contains("path=\"res://escenas/estrella_roja.tscn\""));
        QCOMPARE(ventana->escenaActual->escena->raiz->buscar(QStringLiteral("Estrella"))->instancia,
                 QStringLiteral("res://escenas/estrella_roja.tscn"));
        QVERIFY(!ventana->escenaActual->modificada);
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antes);
    }

    // Antes un archivo que lo nombraba y era de solo lectura se reemplazaba igual, o quedaba
    // nombrando lo que ya no estaba; ahora no se renombra y se dice por qué.
    void referenteDeSoloLectura() {
        const QByteArray principal = p->de(QStringLiteral("principal.tscn"));
        QString aviso;
        {
            const DeSoloLectura quieta(p->ruta(QStringLiteral("principal.tscn")));
            if (QFileInfo(p->ruta(QStringLiteral("principal.tscn"))).isWritable())
                QFAIL("no se pudo dejar «principal.tscn» de solo lectura");
            renombrar(QStringLiteral("res://escenas/estrella.tscn"), QStringLiteral("estrella_roja.tscn"),
                      {caja(QMessageBox::Ok, &aviso)});
        }
        QCOMPARE(p->de(QStringLiteral("principal.tscn")), principal);
        QVERIFY(QFile::exists(p->ruta(QStringLiteral("escenas/estrella.tscn"))));
        QVERIFY(!QFile::exists(p->ruta(QStringLiteral("escenas/estrella_roja.tscn"))));
        QVERIFY(enDisco(QStringLiteral("personaje2d.tlv")).contains(QStringLiteral("res://escenas/estrella.tscn")));
        QCOMPARE(aviso, QStringLiteral("No se pudo renombrar: «principal.tscn» lo nombra y no se pudo poner al día "
                                       "(el archivo es de solo lectura). Quedó todo como estaba."));
    }

    void cambiarRutas_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("viejo");
        QTest::addColumn<QString>("nuevo");
        QTest::addColumn<QString>("queda");
        QTest::newRow("archivo") << "path=\"res://a/b.png\"" << "res://a/b.png" << "res://c.png"
                                 << "path=\"res://c.png\"";
        QTest::newRow("carpeta") << "\"res://a/b.png\" 'res://a/c/d.tscn'" << "res://a" << "res://x"
                                 << "\"res://x/b.png\" 'res://x/c/d.tscn'";
        QTest::newRow("parecidos quedan") << "\"res://a/b.png.bak\" \"res://ab/c.png\" \"res://a/b.pngx\""
                                          << "res://a/b.png" << "res://c.png"
                                          << "\"res://a/b.png.bak\" \"res://ab/c.png\" \"res://a/b.pngx\"";
        QTest::newRow("con signos") << "\"res://estrella (1).tscn\"" << "res://estrella (1).tscn"
                                    << "res://e.tscn" << "\"res://e.tscn\"";
    }
    void cambiarRutas() {
        QFETCH(QString, texto);
        QFETCH(QString, viejo);
        QFETCH(QString, nuevo);
        QFETCH(QString, queda);
        QCOMPARE(tolvo::cambiarRutas(texto, viejo, nuevo), queda);
    }
};

MI_TOLVO_PRUEBA(RenombrarEnElProyectoPrueba)
#include "renombrar_en_el_proyecto_prueba.moc"
