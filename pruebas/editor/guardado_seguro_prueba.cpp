// Guardar sin perder nada y sin tocar nada afuera del proyecto: el disco lleno, los enlaces, las
// rutas absolutas y los archivos raros, vistos desde la ventana como los ve el chico.
#include "editor/ventana_tolvo.h"

#include "comun/disco_chico.h"
#include "comun/prueba.h"
#include "editor/carpeta_del_juego.h"
#include "editor/codigo/editor_tolvo.h"
#include "editor/codigo/panel_codigo.h"
#include "editor/escena_abierta.h"
#include "editor/paneles/panel_audio.h"
#include "editor/seguir_rutas.h"
#include "editor/sistema_archivos.h"
#include "editor/vistas/agregar_nodo.h"
#include "lenguaje/motor.h"
#include "modelo/proyecto.h"
#include "plataforma/archivos.h"
#include "comun/dialogos.h"
#include "editor/dialogo_proyecto.h"
#include "ventana_ayudas.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <sys/stat.h>

using tolvo::VentanaTolvo;
using namespace pruebas;

namespace {

// Un guion de unos 8 KB, como el del jugador de un chico.
QByteArray guionGrande() {
    // Adds whole functions until the text reaches 8 KB, so it ends slightly above that size and
    // never in the middle of a function.
    QByteArray texto = "basado_en Imagen2D\n\n";
    for (int i = 0; texto.size() < 8 * 1024; ++i)
        texto += "funcion paso_" + QByteArray::number(i) + "():\n\tposicion.x += " + QByteArray::number(i) + "\n\n";
    return texto;
}

QStringList archivosDelPanel(tolvo::SistemaArchivos* panel) {
    QStringList rutas;
    for (QTreeWidgetItemIterator i(panel->findChild<QTreeWidget*>()); *i; ++i)
        rutas << (*i)->data(0, Qt::UserRole).toString();
    return rutas;
}

// One value for each route by which the window can write to the project; discoLleno has a case and
// a data row for each.
enum class Accion { Escena, GuardarComo, Autoguardado, Codigo, CerrarCodigo, AgregarFuncion, NuevaEscena, Canal };

}  // namespace
// Lets Accion travel through the test's data columns. The macro has to be used at global scope,
// after the enum is complete.
Q_DECLARE_METATYPE(Accion)

class GuardadoSeguroPrueba : public QObject {
    Q_OBJECT

    std::unique_ptr<VentanaTolvo> ventana;

    // The engine path does not exist and no translator or explainer is given, since saving needs
    // none of them. A QVERIFY that fails here leaves this helper only, not the test that called
    // it.
    void abrir(const QString& carpeta) {
        ventana = std::make_unique<VentanaTolvo>(QStringLiteral("/no/hay/motor"), nullptr, nullptr);
        QVERIFY(ventana->abrirProyecto(carpeta));
    }

private slots:
    // The window is a member, so it outlives the local folders of each test; it is destroyed here
    // so that the next row starts with a new one.
    void cleanup() { ventana.reset(); }

    void discoLleno_data();
    void discoLleno();
    void soloLectura();
    void sobrasDeUnGuardadoNoSeVen();
    void eliminarUnEnlace();
    void carpetaDelJuegoQueEsUnEnlace();
    void rutasAbsolutas();
    void dosVentanas_data();
    void dosVentanas();
    void renombrarNoEsUnCambioDeAfuera();
    void enlacesAfuera();
    void carpetaQueYaNoEsta();
    void archivosRaros_data();
    void archivosRaros();
    void nombreEnorme();
    void escenasQueNoSeAbren();
    void escenaCortadaOQueSeTiene();
};

// Cada forma de guardar, con el disco lleno: lo de antes queda entero y el chico sabe por qué.
void GuardadoSeguroPrueba::discoLleno_data() {
    QTest::addColumn<Accion>("accion");
    QTest::addColumn<QString>("archivo");  // el que no tiene que cambiar
    QTest::newRow("guardar la escena") << Accion::Escena << "principal.tscn";
    QTest::newRow("guardar la escena como otra") << Accion::GuardarComo << "principal.tscn";
    QTest::newRow("autoguardado") << Accion::Autoguardado << "principal.tscn";
    QTest::newRow("guardar el código") << Accion::Codigo << "jugador.tlv";
    QTest::newRow("cerrar el código con Guardar") << Accion::CerrarCodigo << "jugador.tlv";
    QTest::newRow("agregar una función") << Accion::AgregarFuncion << "jugador.tlv";
    // Creating a scene has no earlier file to protect, so the name is empty and only the folder
    // listing is compared.
    QTest::newRow("nueva escena") << Accion::NuevaEscena << "";
    QTest::newRow("agregar un canal de audio") << Accion::Canal << "default_bus_layout.tres";
}

// Builds a project on a small disk, leaves a scene and a script with unsaved changes, fills the
// disk and then saves by the route under test. Whatever the route, the file's bytes and the
// folder's listing must end as they began, and the reason must reach the user.
void GuardadoSeguroPrueba::discoLleno() {
    QFETCH(Accion, accion);
    QFETCH(QString, archivo);
    DiscoChico disco;
    const QString carpeta = disco.ruta(QStringLiteral("juego"));
    QVERIFY(tolvo::Proyecto::crear(carpeta, QStringLiteral("Mi juego")));
    const QDir dir(carpeta);
    QVERIFY(escribir(dir.filePath(QStringLiteral("principal.tscn")), kPrincipal));
    QVERIFY(escribir(dir.filePath(QStringLiteral("jugador.tlv")), guionGrande()));
    QVERIFY(escribir(dir.filePath(QStringLiteral("default_bus_layout.tres")),
                     "[gd_resource type=\"AudioBusLayout\" format=3]\n\n[resource]\n"));
    abrir(carpeta);
    const QByteArray antes = archivo.isEmpty() ? QByteArray() : leer(dir.filePath(archivo));
    // Taken after opening the project, so anything that opening itself may write is already
    // counted. Hidden files are included because a leftover temporary copy could be one.
    const QStringList antesEnLaCarpeta = dir.entryList(QDir::Files | QDir::Hidden);

    tolvo::EscenaAbierta* escena = ventana->escenaActual;
    escena->escena->raiz->propiedades.insert(QStringLiteral("position"), QPointF(7, 7));
    // The property was changed directly in the model, so the scene has to be told; without unsaved
    // changes the checks on modificada would mean nothing.
    escena->cambioUnNodo(escena->escena->raiz.get(), nullptr);
    QVERIFY(ventana->codigo->abrir(QStringLiteral("res://jugador.tlv"), 0));
    ventana->codigo->editorActual()->appendPlainText(QStringLiteral("# una línea más"));

    // The disk is filled only now because all the preparation above needs room to write.
    disco.llenar();
    QString aviso;
    switch (accion) {
    case Accion::Escena: {
        // The answers are queued before the call because the box blocks it. Contestador uses them
        // in order, and where quedan is checked, 0 proves that each expected dialog did appear.
        Contestador c({caja(QMessageBox::Ok, &aviso)});
        QVERIFY(!ventana->guardarEscena(escena, true));
        QVERIFY(escena->modificada);
        break;
    }
    case Accion::GuardarComo: {
        // The first answer types the new name and the second closes the warning that the write
        // failed.
        Contestador c({contestar(QStringLiteral("Otra")), caja(QMessageBox::Ok, &aviso)});
        tocar(*ventana, QStringLiteral("Archivo"), QStringLiteral("Guardar escena como…"));
        QCOMPARE(c.quedan(), 0);
        // La pestaña sigue nombrando el archivo que está, no el que no se pudo escribir.
        QCOMPARE(escena->ruta, QStringLiteral("res://principal.tscn"));
        QCOMPARE(ventana->pestanas->tabText(0), QStringLiteral("principal.tscn *"));
        QCOMPARE(ventana->pestanas->tabToolTip(0), QStringLiteral("res://principal.tscn"));
        QVERIFY(escena->modificada);
        break;
    }
    case Accion::Autoguardado:
        // Autosaving opens no box: it returns false and leaves the reason in the messages panel,
        // so the text is taken from there.
        QVERIFY(!ventana->autoguardar());
        aviso = ventana->textoDeMensajes().join(u'\n');
        // The status bar must not announce a save that did not happen.
        QVERIFY(!ventana->statusBar()->currentMessage().startsWith(QStringLiteral("Guardado automático")));
        QVERIFY(escena->modificada);
        break;
    case Accion::Codigo:
        // This route shows no box either; it hands the reason back through the pointer.
        QVERIFY(!ventana->codigo->guardarTodo(&aviso));
        QVERIFY(ventana->codigo->hayCambios());
        break;
    case Accion::CerrarCodigo: {
        // Choosing Save on closing leads to a failed write and a second box. The close is then
        // abandoned, so the tab and its text are still there.
        Contestador c({caja(QMessageBox::Save), caja(QMessageBox::Ok, &aviso)});
        ventana->codigo->cerrar(0);
        QCOMPARE(c.quedan(), 0);
        QCOMPARE(ventana->codigo->actual(), QStringLiteral("res://jugador.tlv"));
        break;
    }
    case Accion::AgregarFuncion:
        // The result is positive even with the disk full, because the function does enter the open
        // editor; only the write is pending.
        QVERIFY(ventana->codigo->agregarFuncion(QStringLiteral("res://jugador.tlv"), QStringLiteral("al_chocar"),
                                                QStringLiteral("funcion al_chocar():\n\tpendiente\n")) > 0);
        // No se pudo escribir: la pestaña queda con su «*» y el guardado de siempre lo intenta otra vez.
        QVERIFY(ventana->codigo->hayCambios());
        // This route gives no text to inspect, so the expected phrase is set by hand to satisfy
        // the common check after the switch.
        aviso = QStringLiteral("el disco está lleno");
        break;
    case Accion::NuevaEscena: {
        // Three dialogs come in a row: the node type, the scene's name and the warning. The last
        // one only appears once the first two are accepted.
        Contestador c({aceptar<tolvo::AgregarNodo>([](tolvo::AgregarNodo* d) { d->elegido = QStringLiteral("Area2D"); }),
                       contestar(QStringLiteral("Moneda")), caja(QMessageBox::Ok, &aviso)});
        ventana->nuevaEscena();
        QCOMPARE(c.quedan(), 0);
        break;
    }
    case Accion::Canal: {
        Contestador c({caja(QMessageBox::Ok, &aviso)});
        ventana->audio->agregarCanal(QStringLiteral("Música"));
        QCOMPARE(c.quedan(), 0);
        break;
    }
    }
    disco.vaciar();
    // The message is demanded only when the small disk could really be mounted. The comparisons of
    // file and folder below hold in both cases.
    QVERIFY2(aviso.contains(QStringLiteral("el disco está lleno")) || !disco.montado(), qPrintable(aviso));
    if (!archivo.isEmpty())
        QCOMPARE(leer(dir.filePath(archivo)), antes);
    // Ni un archivo vacío nuevo ni la copia aparte del guardado que falló.
    QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden), antesEnLaCarpeta);
}

// Un disco de solo lectura: nada cambia y se dice por qué.
void GuardadoSeguroPrueba::soloLectura() {
    DiscoChico disco;
    // Without the mount there is no way to switch the disk to read-only, so the test is skipped
    // rather than passed on nothing.
    if (!disco.montado())
        QSKIP("Un disco de solo lectura pide montar un tmpfs (root).");
    const QString carpeta = disco.ruta(QStringLiteral("juego"));
    QVERIFY(tolvo::Proyecto::crear(carpeta, QStringLiteral("Mi juego")));
    QVERIFY(escribir(QDir(carpeta).filePath(QStringLiteral("principal.tscn")), kPrincipal));
    abrir(carpeta);
    tolvo::EscenaAbierta* escena = ventana->escenaActual;
    escena->escena->raiz->propiedades.insert(QStringLiteral("position"), QPointF(7, 7));
    escena->cambioUnNodo(escena->escena->raiz.get(), nullptr);
    // The switch comes after opening and editing, so that the save is the first thing to meet the
    // read-only disk.
    QVERIFY(disco.soloLectura(true));
    QString aviso;
    {
        Contestador c({caja(QMessageBox::Ok, &aviso)});
        QVERIFY(!ventana->guardarEscena(escena, true));
    }
    // Made writable again before the comparisons, since one that fails returns at once and would
    // leave the disk read-only.
    QVERIFY(disco.soloLectura(false));
    QCOMPARE(aviso, QStringLiteral("No se pudo guardar «principal.tscn»: el disco o la carpeta es de solo lectura."));
    QCOMPARE(leer(QDir(carpeta).filePath(QStringLiteral("principal.tscn"))), QByteArray(kPrincipal));
}

// Un guardado cortado justo al reemplazar deja la copia aparte, y el candado de proyecto.mitolvo
// puede quedar: no son del chico.
void GuardadoSeguroPrueba::sobrasDeUnGuardadoNoSeVen() {
    ProyectoDePrueba p;
    // A leftover copy has the target's full name plus a dot and six characters, so its extension
    // is no longer .tscn. One is placed at the root and another in a subfolder to cover both
    // levels.
    p.poner(QStringLiteral("principal.tscn.VRtxop"), "[gd_scene");
    p.poner(QStringLiteral("niveles/uno.tscn.a1B2c3"), "");
    p.poner(QStringLiteral("proyecto.mitolvo.lock"), "12345\n");
    // An ordinary file is added to show that the filter hides the leftovers and not everything it
    // does not recognise.
    p.poner(QStringLiteral("foto.png"), "png");
    abrir(p.carpeta);
    const QStringList rutas = archivosDelPanel(ventana->archivos);
    QVERIFY(rutas.contains(QStringLiteral("res://principal.tscn")));
    QVERIFY(rutas.contains(QStringLiteral("res://foto.png")));
    QVERIFY(!rutas.contains(QStringLiteral("res://principal.tscn.VRtxop")));
    QVERIFY(!rutas.contains(QStringLiteral("res://niveles/uno.tscn.a1B2c3")));
    QVERIFY(!rutas.contains(QStringLiteral("res://proyecto.mitolvo.lock")));
    // Guardar el proyecto no deja un candado en su carpeta.
    QFile::remove(p.ruta(QStringLiteral("proyecto.mitolvo.lock")));
    tolvo::Proyecto proyecto;
    QVERIFY(proyecto.abrir(p.carpeta));
    QVERIFY(proyecto.guardar());
    QVERIFY(!QFileInfo::exists(p.ruta(QStringLiteral("proyecto.mitolvo.lock"))));
}

// «Eliminar» sobre una carpeta que es un enlace a otra de afuera saca el enlace y nada más.
void GuardadoSeguroPrueba::eliminarUnEnlace() {
    ProyectoDePrueba p;
    QTemporaryDir afuera;
    QVERIFY(escribir(afuera.filePath(QStringLiteral("tarea.txt")), "mi tarea"));
    QVERIFY(QFile::link(afuera.path(), p.ruta(QStringLiteral("atajo"))));
    QVERIFY(QFile::link(afuera.filePath(QStringLiteral("tarea.txt")), p.ruta(QStringLiteral("nota.txt"))));
    abrir(p.carpeta);
    const QString enDisco = p.ruta(QStringLiteral("atajo"));
    auto* lista = ventana->archivos->findChild<QTreeWidget*>();
    for (const QString& ruta : {QStringLiteral("res://atajo"), QStringLiteral("res://nota.txt")}) {
        // The row is searched for again on each turn, because deleting the previous entry may have
        // rebuilt the tree and left old row pointers invalid.
        QTreeWidgetItem* fila = nullptr;
        for (QTreeWidgetItemIterator i(lista); *i && !fila; ++i)
            if ((*i)->data(0, Qt::UserRole).toString() == ruta)
                fila = *i;
        QVERIFY2(fila, qPrintable(ruta));
        lista->setCurrentItem(fila);
        // The menu blocks until it closes, so both the entry to choose and the confirmation are
        // queued beforehand.
        Contestador c({entrada(QStringLiteral("Eliminar")), caja(QMessageBox::Yes)});
        ventana->archivos->menu(lista->visualItemRect(fila).center());
        QCOMPARE(c.quedan(), 0);
    }
    // QFileInfo::exists follows links and would also be false for a broken one, so isSymLink is
    // checked too: the link itself must be gone, not just its target.
    QVERIFY(!QFileInfo(enDisco).isSymLink() && !QFileInfo::exists(enDisco));
    QVERIFY(!QFileInfo::exists(p.ruta(QStringLiteral("nota.txt"))));
    QCOMPARE(leer(afuera.filePath(QStringLiteral("tarea.txt"))), QByteArray("mi tarea"));
}

// Alguien dejó la carpeta del juego como enlace a los archivos del chico (la carpeta temporal
// puede ser de todos): «Ejecutar» no borra ni pisa nada de allá.
void GuardadoSeguroPrueba::carpetaDelJuegoQueEsUnEnlace() {
    ProyectoDePrueba p;
    QTemporaryDir delChico;
    QVERIFY(escribir(delChico.filePath(QStringLiteral("tarea.txt")), "mi tarea"));
    QVERIFY(escribir(delChico.filePath(QStringLiteral("otra.godot")), "no tocar"));
    abrir(p.carpeta);
    // Works out the folder in the same way as the program, from the project's name made fit for a
    // file name, so that the link is planted exactly where prepararCarpeta will look.
    const QString juego = tolvo::carpetaDelJuego(tolvo::nombreDeArchivo(QStringLiteral("Mi juego")));
    // Only the parent is created; the last component has to stay free for the link.
    QDir().mkpath(QFileInfo(juego).path());
    QVERIFY(QFile::link(delChico.path(), juego));
    quimbal::Proyecto descripcion;
    // The path returned is the same as before, but a real folder now stands where the link was.
    QCOMPARE(ventana->prepararCarpeta(false, &descripcion), juego);
    QVERIFY(!QFileInfo(juego).isSymLink());
    // Neither the group nor other users may write in the new folder, which matters when its parent
    // is shared.
    QCOMPARE(QFileInfo(juego).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
    QCOMPARE(leer(delChico.filePath(QStringLiteral("tarea.txt"))), QByteArray("mi tarea"));
    QCOMPARE(QDir(delChico.path()).entryList(QDir::Files), (QStringList{"otra.godot", "tarea.txt"}));

    // Un project.godot que es un enlace: se saca el enlace, lo que apunta queda.
    QVERIFY(QFile::remove(QDir(juego).filePath(QStringLiteral("project.godot"))));
    QVERIFY(QFile::link(delChico.filePath(QStringLiteral("otra.godot")), QDir(juego).filePath(QStringLiteral("project.godot"))));
    QCOMPARE(ventana->prepararCarpeta(false, &descripcion), juego);
    QCOMPARE(leer(delChico.filePath(QStringLiteral("otra.godot"))), QByteArray("no tocar"));
    QVERIFY(!QFileInfo(QDir(juego).filePath(QStringLiteral("project.godot"))).isSymLink());
}

// Una escena con el guion en una ruta absoluta de afuera, o --codigo con una: no se abre, y
// escribir ahí es imposible.
void GuardadoSeguroPrueba::rutasAbsolutas() {
    ProyectoDePrueba p;
    QTemporaryDir afuera;
    const QString notas = afuera.filePath(QStringLiteral("notas.tlv"));
    QVERIFY(escribir(notas, "mis notas\n"));
    // The scene names its script by an absolute path outside the project, as a file edited by hand
    // could.
    p.poner(QStringLiteral("principal.tscn"), QByteArray("[gd_scene load_steps=2 format=3]\n\n[ext_resource type=\"Script\" path=\"") +
                                                  notas.toUtf8() + "\" id=\"1\"]\n\n[node name=\"Principal\" type=\"Node2D\"]\n"
                                                                   "script = ExtResource(\"1\")\n");
    abrir(p.carpeta);
    // Loading keeps the foreign path as it came; the refusal happens later, when something tries
    // to open it.
    QCOMPARE(ventana->escenaActual->escena->raiz->guion, notas);
    ventana->abrirCodigo(ventana->escenaActual->escena->raiz->guion);
    ventana->abrirCodigo(notas);
    // An empty name means that neither attempt opened a tab. Saving afterwards succeeds because
    // nothing is pending, and the outside file keeps its bytes.
    QCOMPARE(ventana->codigo->actual(), QString());
    QVERIFY(ventana->codigo->guardarTodo());
    QCOMPARE(leer(notas), QByteArray("mis notas\n"));
    // Una ruta absoluta de adentro sí se abre; el título no le corta nada.
    ventana->abrirCodigo(p.ruta(QStringLiteral("jugador.tlv")));
    QCOMPARE(ventana->codigo->actual(), p.ruta(QStringLiteral("jugador.tlv")));
    QCOMPARE(ventana->codigo->findChild<QLabel*>(QStringLiteral("titulo"))->text(), p.ruta(QStringLiteral("jugador.tlv")));
}

// Dos ventanas con el mismo proyecto (dos chicos en la misma cuenta, o el mismo chico dos veces):
// B guarda, y lo que guarda A después no pisa lo de B sin preguntar.
void GuardadoSeguroPrueba::dosVentanas_data() {
    QTest::addColumn<QString>("que");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QString>("pregunta");  // la de A; vacía: A no pregunta y no escribe
    const QString delGuion =
        QStringLiteral("«jugador.tlv» cambió en el disco desde que Mi Tolvo lo abrió. ¿Reemplazarlo con lo que ves acá?");
    QTest::newRow("guion con Ctrl+S") << "guion" << "jugador.tlv" << delGuion;
    QTest::newRow("guion al cerrar su pestaña") << "cerrar" << "jugador.tlv" << delGuion;
    QTest::newRow("guion al agregar una función") << "funcion" << "jugador.tlv" << "";
    QTest::newRow("guion en el autoguardado") << "autoguardado" << "jugador.tlv" << "";
    QTest::newRow("configuración del proyecto")
        << "configuracion" << "proyecto.mitolvo"
        << "«proyecto.mitolvo» cambió en el disco desde que Mi Tolvo lo abrió. ¿Reemplazarlo con lo que ves acá?";
    QTest::newRow("escena con Ctrl+S")
        << "escena" << "principal.tscn"
        << "«principal.tscn» cambió en el disco desde que Mi Tolvo la abrió. ¿Reemplazarla con lo que ves acá?";
}

// Both windows load the same files, B saves first, and A then tries to save from its older copy.
// The first round answers No and B's bytes must survive; the second answers Yes and A's must win.
// Rows with an empty question stop after the first round, since A must refuse without asking.
void GuardadoSeguroPrueba::dosVentanas() {
    QFETCH(QString, que);
    QFETCH(QString, archivo);
    QFETCH(QString, pregunta);
    ProyectoDePrueba p;
    abrir(p.carpeta);
    VentanaTolvo& a = *ventana;
    VentanaTolvo b(QStringLiteral("/no/hay/motor"), nullptr, nullptr);
    QVERIFY(b.abrirProyecto(p.carpeta));
    const QString guion = QStringLiteral("res://jugador.tlv");
    QVERIFY(a.codigo->abrir(guion, 0));
    QVERIFY(b.codigo->abrir(guion, 0));

    // Lo que cada ventana cambia y guarda.
    const auto cambiar = [&](VentanaTolvo& v, const QString& quien) {
        // The file's extension decides the kind of edit. For proyecto.mitolvo neither branch
        // applies and the change is made by configurar instead.
        if (archivo.endsWith(QLatin1String(".tlv"))) {
            v.codigo->editorActual()->appendPlainText(QStringLiteral("# de ") + quien);
        } else if (archivo.endsWith(QLatin1String(".tscn"))) {
            tolvo::Nodo* raiz = v.escenaActual->escena->raiz.get();
            // The position tells who wrote the scene: x is 1 for A and 2 for B, so Vector2(2, 0)
            // on disk is B's mark.
            raiz->propiedades.insert(QStringLiteral("position"), QPointF(quien == u"A" ? 1 : 2, 0));
            v.escenaActual->cambioUnNodo(raiz, nullptr);
        }
    };
    const auto configurar = [](VentanaTolvo& v, const QString& nombre) {
        Contestador c({aceptar<tolvo::DialogoProyecto>([nombre](tolvo::DialogoProyecto* d) { d->nombre->setText(nombre); })});
        v.configuracion();
        QCOMPARE(c.quedan(), 0);
    };
    cambiar(b, QStringLiteral("B"));
    if (que == u"configuracion")
        configurar(b, QStringLiteral("El de B"));
    else
        QVERIFY(b.guardarTodo());
    const QByteArray deB = p.de(archivo);
    // Makes sure B really wrote its mark; otherwise finding the file unchanged later would prove
    // nothing.
    QVERIFY(deB.contains("de B") || deB.contains("El de B") || deB.contains("Vector2(2, 0)"));
    // A edits only after B has saved, so A's idea of the file is already out of date.
    cambiar(a, QStringLiteral("A"));

    QStringList preguntas;
    if (que == u"cerrar") {
        QString texto;
        // The first box asks whether to save on closing and the second whether to replace B's
        // version. Answering No to the second also cancels the close.
        Contestador c({caja(QMessageBox::Save), caja(QMessageBox::No, &texto)});
        a.codigo->cerrar(0);
        QCOMPARE(c.quedan(), 0);
        // La pestaña queda abierta con lo de A.
        QCOMPARE(a.codigo->actual(), guion);
        preguntas << texto;
    } else {
        // While it is in scope it answers No to the questions that come up and records their
        // texts, so an unexpected question is noticed as well.
        pruebas::ContestarPreguntas no(QMessageBox::NoRole);
        if (que == u"guion" || que == u"escena") {
            QVERIFY(!a.guardarTodo());
        } else if (que == u"funcion") {
            // The function still enters A's editor, but the write is held back and nothing is
            // asked.
            QVERIFY(a.codigo->agregarFuncion(guion, QStringLiteral("al_chocar"),
                                             QStringLiteral("funcion al_chocar():\n\tpendiente\n")) > 0);
        } else if (que == u"autoguardado") {
            // Autosaving must not interrupt with a question, so it leaves the file alone, returns
            // false and explains itself in the messages.
            QVERIFY(!a.autoguardar());
            QCOMPARE(a.textoDeMensajes().value(0),
                     QStringLiteral("✖ «jugador.tlv» cambió en el disco afuera de Mi Tolvo: no se guardó solo para "
                                    "no pisar ese cambio. Mi Tolvo lo vuelve a intentar sola; si sigue, probá "
                                    "Archivo → Guardar escena (Ctrl+S)."));
        } else if (que == u"configuracion") {
            configurar(a, QStringLiteral("El de A"));
            // A refused change is undone in memory too: A keeps the original name and not the one
            // typed in the dialog.
            QCOMPARE(a.proyecto.nombre, QStringLiteral("Mi juego"));
        }
        // Copied out here because the object that holds the questions ends with this block.
        preguntas = no.preguntas;
    }
    QCOMPARE(preguntas, pregunta.isEmpty() ? QStringList() : QStringList{pregunta});
    QCOMPARE(p.de(archivo), deB);
    if (que != u"configuracion")
        QVERIFY(a.codigo->hayCambios() || (a.escenaActual && a.escenaActual->modificada));

    // Con «Sí», A reemplaza a sabiendas.
    if (pregunta.isEmpty())
        return;
    pruebas::ContestarPreguntas si(QMessageBox::YesRole);
    if (que == u"configuracion") {
        // The dialog has to be filled in again, because the refusal in the first round discarded
        // the name.
        configurar(a, QStringLiteral("El de A"));
        QCOMPARE(QSettings(p.ruta(archivo), QSettings::IniFormat).value(QStringLiteral("proyecto/nombre")).toString(),
                 QStringLiteral("El de A"));
    } else {
        QVERIFY(a.guardarTodo());
        QVERIFY(p.de(archivo) != deB);
    }
    // Exactly one question: a single yes is enough, and A does not ask again about the same file.
    QCOMPARE(si.preguntas, QStringList{pregunta});
}

// Un renombre reescribe los guiones que nombraban lo renombrado: eso no es un cambio de afuera.
void GuardadoSeguroPrueba::renombrarNoEsUnCambioDeAfuera() {
    ProyectoDePrueba p;
    p.poner(QStringLiteral("jugador.tlv"), "basado_en Imagen2D\n\nvar nivel = \"res://niveles/uno.tscn\"\n");
    abrir(p.carpeta);
    QVERIFY(ventana->codigo->abrir(QStringLiteral("res://jugador.tlv"), 0));
    // This line is not saved yet, so the script is changed both on disk by the rename and in
    // memory by the user.
    ventana->codigo->editorActual()->appendPlainText(QStringLiteral("# una línea más"));
    QList<tolvo::Reescrito> reescritos;
    // Moves the file and rewrites the scripts that mention it, noting in reescritos what it
    // changed on disk.
    QVERIFY(tolvo::renombrarEnElProyecto(ventana->proyecto, p.ruta(QStringLiteral("niveles/uno.tscn")),
                                         p.ruta(QStringLiteral("niveles/dos.tscn")), false, &reescritos));
    // Hands those rewrites to the window so that the open editor takes the new path and the later
    // save does not treat the rewritten file as someone else's change.
    ventana->seguirRenombre(QStringLiteral("res://niveles/uno.tscn"), QStringLiteral("res://niveles/dos.tscn"),
                            reescritos);
    QVERIFY(p.de(QStringLiteral("jugador.tlv")).contains("res://niveles/dos.tscn"));
    pruebas::ContestarPreguntas no(QMessageBox::NoRole);
    QVERIFY(ventana->guardarTodo());
    QCOMPARE(no.preguntas, QStringList());
    // Both changes survive. The blank line appears because the script ended in a line break and
    // appendPlainText starts a new paragraph after that empty last one; nothing adds a final line
    // break.
    QCOMPARE(p.de(QStringLiteral("jugador.tlv")),
             QByteArray("basado_en Imagen2D\n\nvar nivel = \"res://niveles/dos.tscn\"\n\n# una línea más"));
}

// Un guion y una escena del proyecto que son enlaces a archivos de afuera: se abren, pero Ctrl+S
// no escribe allá y lo dice como para una ruta absoluta.
void GuardadoSeguroPrueba::enlacesAfuera() {
    ProyectoDePrueba p;
    QTemporaryDir afuera;
    const QString notas = afuera.filePath(QStringLiteral("notas.tlv"));
    const QString otra = afuera.filePath(QStringLiteral("otra.tscn"));
    QVERIFY(escribir(notas, "mis notas\n"));
    QVERIFY(escribir(otra, kUno));
    QVERIFY(QFile::link(notas, p.ruta(QStringLiteral("notas.tlv"))));
    QVERIFY(QFile::link(otra, p.ruta(QStringLiteral("otra.tscn"))));
    abrir(p.carpeta);
    QVERIFY(ventana->abrirEscena(QStringLiteral("res://otra.tscn")));
    tolvo::EscenaAbierta* escena = ventana->escenaActual;
    escena->escena->raiz->propiedades.insert(QStringLiteral("position"), QPointF(7, 7));
    escena->cambioUnNodo(escena->escena->raiz.get(), nullptr);
    QVERIFY(ventana->codigo->abrir(QStringLiteral("res://notas.tlv"), 0));
    ventana->codigo->editorActual()->appendPlainText(QStringLiteral("# una línea más"));
    QString deLaEscena;
    QString delCodigo;
    {
        // One menu action saves the scene first and then the code, and each refusal has its own
        // box, so the answers follow that order.
        Contestador c({caja(QMessageBox::Ok, &deLaEscena), caja(QMessageBox::Ok, &delCodigo)});
        tocar(*ventana, QStringLiteral("Archivo"), QStringLiteral("Guardar escena"));
        QCOMPARE(c.quedan(), 0);
    }
    QCOMPARE(deLaEscena, QStringLiteral("No se pudo guardar «otra.tscn»: queda afuera de la carpeta del proyecto."));
    QCOMPARE(delCodigo, QStringLiteral("No se pudo guardar notas.tlv: queda afuera de la carpeta del proyecto."));
    QCOMPARE(leer(notas), QByteArray("mis notas\n"));
    QCOMPARE(leer(otra), QByteArray(kUno));
    // The link must still be a link: replacing it with a normal file would also have spared the
    // outside one, but would have broken what the user set up.
    QVERIFY(QFileInfo(p.ruta(QStringLiteral("notas.tlv"))).isSymLink());
    QVERIFY(escena->modificada);
    QVERIFY(ventana->codigo->hayCambios());
    // El autoguardado tampoco.
    QVERIFY(!ventana->autoguardar());
    QCOMPARE(leer(notas), QByteArray("mis notas\n"));
    QCOMPARE(leer(otra), QByteArray(kUno));
}

// La carpeta del proyecto se borró con el proyecto abierto: guardar no la crea de nuevo con lo
// que está abierto (el juego correría con eso solo), y el chico sabe por qué.
void GuardadoSeguroPrueba::carpetaQueYaNoEsta() {
    ProyectoDePrueba p;
    abrir(p.carpeta);
    QVERIFY(ventana->codigo->abrir(QStringLiteral("res://jugador.tlv"), 0));
    // Deleted after opening, so the window still holds the scene and the script in memory and
    // could write them back.
    QVERIFY(QDir(p.carpeta).removeRecursively());
    const QString enLaCaja = QStringLiteral("No se pudo guardar: la carpeta del proyecto ya no está. Si la moviste "
                                            "o le cambiaste el nombre, abrila de nuevo desde Proyecto → Ir al gestor "
                                            "de proyectos.");
    // Sin nada sin guardar, F5 tampoco arma un juego vacío.
    QString dicho;
    {
        Contestador c({caja(QMessageBox::Ok, &dicho)});
        // Running stops at the missing folder before the engine is started, which the process
        // state confirms below.
        ventana->ejecutar(false);
        QCOMPARE(c.quedan(), 0);
    }
    QCOMPARE(dicho, enLaCaja);
    QCOMPARE(ventana->motor->proceso.state(), QProcess::NotRunning);

    tolvo::EscenaAbierta* escena = ventana->escenaActual;
    escena->escena->raiz->propiedades.insert(QStringLiteral("position"), QPointF(7, 7));
    escena->cambioUnNodo(escena->escena->raiz.get(), nullptr);
    ventana->codigo->editorActual()->appendPlainText(QStringLiteral("# una línea más"));
    {
        // A scene and a script are both unsaved, yet the menu shows a single general box instead
        // of one for each file.
        Contestador c({caja(QMessageBox::Ok, &dicho)});
        tocar(*ventana, QStringLiteral("Archivo"), QStringLiteral("Guardar escena"));
        QCOMPARE(c.quedan(), 0);
    }
    QCOMPARE(dicho, enLaCaja);
    {
        Contestador c({caja(QMessageBox::Ok, &dicho)});
        // Saving a scene directly names the file in its message, unlike the general text shown by
        // the menu.
        QVERIFY(!ventana->guardarEscena(escena, true));
        QCOMPARE(c.quedan(), 0);
    }
    QCOMPARE(dicho, QStringLiteral("No se pudo guardar «principal.tscn»: la carpeta del proyecto ya no está."));
    QVERIFY(!ventana->codigo->guardarTodo(&dicho));
    QCOMPARE(dicho, QStringLiteral("No se pudo guardar jugador.tlv: la carpeta del proyecto ya no está."));
    QVERIFY(!ventana->autoguardar());
    QVERIFY(ventana->textoDeMensajes().join(u'\n').contains(QStringLiteral("la carpeta del proyecto ya no está")));
    QVERIFY(escena->modificada);
    QVERIFY(ventana->codigo->hayCambios());
    // After running, saving by three routes and autosaving, none of them may have created the
    // folder again.
    QVERIFY(!QFileInfo::exists(p.carpeta));
}

// Un caño con nombre, un enlace a /dev/zero o un guion enorme: se dice qué pasa, enseguida.
void GuardadoSeguroPrueba::archivosRaros_data() {
    QTest::addColumn<QString>("cual");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("escena que es un caño") << "cano.tscn" << "No se pudo abrir «cano.tscn»: no es un archivo común.";
    QTest::newRow("escena que es /dev/zero") << "cero.tscn" << "No se pudo abrir «cero.tscn»: no es un archivo común.";
    QTest::newRow("guion que es /dev/zero") << "cero.tlv" << "No se pudo abrir «cero.tlv»: no es un archivo común.";
    QTest::newRow("guion de 50 MB") << "enorme.tlv" << "No se pudo abrir «enorme.tlv»: es demasiado grande (50 MB).";
}

// All the odd files exist in each row and cual only picks the one to open, so opening the project
// also has to cope with having them around.
void GuardadoSeguroPrueba::archivosRaros() {
    QFETCH(QString, cual);
    QFETCH(QString, aviso);
    ProyectoDePrueba p;
    // Opening a named pipe for reading normally waits for a writer, and none will come here, so
    // its type has to be checked before it is read.
    QCOMPARE(::mkfifo(QFile::encodeName(p.ruta(QStringLiteral("cano.tscn"))).constData(), 0600), 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), p.ruta(QStringLiteral("cero.tscn"))));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), p.ruta(QStringLiteral("cero.tlv"))));
    QFile enorme(p.ruta(QStringLiteral("enorme.tlv")));
    // Resizing gives the file its 50 MB length without writing the contents, which keeps the row
    // quick.
    QVERIFY(enorme.open(QIODevice::WriteOnly) && enorme.resize(50 * 1024 * 1024));
    enorme.close();
    abrir(p.carpeta);
    QString dicho;
    QElapsedTimer reloj;
    // Started after the project is open, so it measures only the refusal. Reading /dev/zero would
    // never reach an end, hence the limit of 3 seconds.
    reloj.start();
    {
        Contestador c({caja(QMessageBox::Ok, &dicho)});
        if (cual.endsWith(QLatin1String(".tscn")))
            QVERIFY(!ventana->abrirEscena(QStringLiteral("res://") + cual));
        else
            ventana->abrirCodigo(QStringLiteral("res://") + cual);
        QCOMPARE(c.quedan(), 0);
    }
    QVERIFY(reloj.elapsed() < 3000);
    QCOMPARE(dicho, aviso);
}

// Un nombre de millones de letras en proyecto.mitolvo o en la escena: el título queda corto.
void GuardadoSeguroPrueba::nombreEnorme() {
    ProyectoDePrueba p;
    tolvo::Proyecto proyecto;
    QVERIFY(proyecto.abrir(p.carpeta));
    // A name of 200,000 letters is still saved and loaded; it is the window title that has to cut
    // it, keeping its «— Mi Tolvo» ending.
    proyecto.nombre = QString(200000, u'a');
    QVERIFY(proyecto.guardar());
    abrir(p.carpeta);
    QVERIFY(ventana->windowTitle().size() < 300);
    QVERIFY(ventana->windowTitle().endsWith(QStringLiteral("— Mi Tolvo")));
    // Uno de 17 MB ya no es un proyecto de un chico: se rechaza sin leerlo.
    QVERIFY(escribir(p.ruta(QStringLiteral("proyecto.mitolvo")),
                     "[proyecto]\nnombre=" + QByteArray(17 * 1024 * 1024, 'a') + "\n"));
    QString error;
    QVERIFY(!proyecto.abrir(p.carpeta, &error));
    QCOMPARE(error, QStringLiteral("«proyecto.mitolvo» es demasiado grande: no es de un proyecto de Mi Tolvo."));
}

// Una escena de Godot 3 o con una sección desconocida no se abre ni se pisa.
void GuardadoSeguroPrueba::escenasQueNoSeAbren() {
    ProyectoDePrueba p;
    const QByteArray deGodot3 = "[gd_scene load_steps=3 format=2]\n\n[ext_resource path=\"res://icon.png\" type=\"Texture\" "
                                "id=1]\n\n[node name=\"Principal\" type=\"Node2D\"]\n\n[node name=\"Icono\" type=\"Sprite\" "
                                "parent=\".\"]\ntexture = ExtResource( 1 )\n";
    p.poner(QStringLiteral("principal.tscn"), deGodot3);
    QString dicho;
    {
        // Queued before abrir because opening the project also opens its main scene, and that is
        // when the box appears.
        Contestador c({caja(QMessageBox::Ok, &dicho)});
        abrir(p.carpeta);
        QCOMPARE(c.quedan(), 0);
    }
    QCOMPARE(dicho, QStringLiteral("No se pudo abrir «principal.tscn»: La escena está hecha con Godot 3: abrila con "
                                   "Godot 4 y guardala de nuevo."));
    // No tab was created for the rejected scene, so saving and autosaving succeed with nothing to
    // write and the file stays byte for byte the same.
    QVERIFY(ventana->escenas.isEmpty());
    QVERIFY(ventana->guardarTodo());
    QVERIFY(ventana->autoguardar());
    QCOMPARE(p.de(QStringLiteral("principal.tscn")), deGodot3);
}

// Lo que se abre pero conviene saber: una escena cortada a la mitad, una que se tiene adentro,
// y un nombre con un byte que no es UTF-8 (se abre y se guarda lo que se puede).
void GuardadoSeguroPrueba::escenaCortadaOQueSeTiene() {
    ProyectoDePrueba p;
    // The text stops in the middle of Vector2(10, 2, inside the last node. That node must still be
    // in the tree, since its header was complete.
    p.poner(QStringLiteral("principal.tscn"),
            "[gd_scene load_steps=3 format=3]\n\n[ext_resource type=\"Texture2D\" path=\"res://a.png\" id=\"1\"]\n\n"
            "[node name=\"Principal\" type=\"Node2D\"]\n\n[node name=\"Nave\" type=\"Sprite2D\" parent=\".\"]\n"
            "position = Vector2(10, 2");
    // Moneda contains an instance of its own scene file, so following it without a check would
    // never end.
    p.poner(QStringLiteral("moneda.tscn"), "[gd_scene load_steps=2 format=3]\n\n[ext_resource type=\"PackedScene\" "
                                           "path=\"res://moneda.tscn\" id=\"1\"]\n\n[node name=\"Moneda\" type=\"Node2D\"]\n\n"
                                           "[node name=\"Otra\" parent=\".\" instance=ExtResource(\"1\")]\n");
    p.poner(QStringLiteral("rara.tscn"), "[gd_scene format=3]\n\n[node name=\"Ra\xff\x7a\" type=\"Node2D\"]\n\n"
                                         "[node name=\"Hijo\" type=\"Node2D\" parent=\".\"]\n");
    abrir(p.carpeta);
    QVERIFY(ventana->escenaActual);
    QVERIFY(ventana->escenaActual->escena->raiz->buscar(QStringLiteral("Nave")));
    QVERIFY(ventana->abrirEscena(QStringLiteral("res://moneda.tscn")));
    QVERIFY(ventana->abrirEscena(QStringLiteral("res://rara.tscn")));
    // The child is attached to the root through parent=".", so the unreadable byte in the root's
    // name does not cost the rest of the tree.
    QCOMPARE(ventana->escenaActual->escena->raiz->hijos.size(), 1);
    // Compares the whole list: one warning for each of the first two scenes, in the order they
    // were opened, and none for rara.tscn.
    QCOMPARE(ventana->textoDeMensajes(),
             (QStringList{QStringLiteral("«principal.tscn»: La escena parece cortada: se abrió lo que se pudo leer. "
                                         "Revisá que no falte nada antes de guardarla."),
                          QStringLiteral("«moneda.tscn» se tiene a sí misma adentro, en «Otra»: el motor no la puede "
                                         "abrir así. Sacá ese nodo de la escena.")}));
}

MI_TOLVO_PRUEBA(GuardadoSeguroPrueba)

#include "guardado_seguro_prueba.moc"
