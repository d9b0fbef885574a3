// Los comandos de nodos y guiones de la ventana principal: agregar, instanciar y soltar
// nodos, adjuntar y abrir código, conectar avisos con su función y ver esa función.

#include "editor/ventana_tolvo.h"

#include "comun/prueba.h"
#include "comun/tablas.h"
#include "editor/codigo/editor_tolvo.h"
#include "editor/codigo/panel_codigo.h"
#include "editor/escena_abierta.h"
#include "editor/vistas/agregar_nodo.h"
#include "modelo/catalogo.h"
#include "modelo/valores.h"

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using tolvo::Nodo;
using tolvo::VentanaTolvo;

namespace {

// Each child serves a case: Texto is not a 2D node, Imagen is moved, Grande is scaled by 2, and
// Moneda shares its name with the root of moneda.tscn. Changing a position or scale here changes
// the expected numbers in soltar_data.
const QByteArray kPrincipal =
    "[gd_scene format=3]\n\n"
    "[node name=\"Principal\" type=\"Node2D\"]\n\n"
    "[node name=\"Texto\" type=\"Label\" parent=\".\"]\n\n"
    "[node name=\"Imagen\" type=\"Sprite2D\" parent=\".\"]\nposition = Vector2(100, 50)\n\n"
    "[node name=\"Grande\" type=\"Node2D\" parent=\".\"]\nscale = Vector2(2, 2)\n\n"
    "[node name=\"Moneda\" type=\"Area2D\" parent=\".\"]\n";

// Searches the notices of one type by their Godot signal name and gives an empty definition if
// none matches. The type itself must be in the catalogue, because the result of the lookup is used
// straight away.
tolvo::AvisoDef avisoDe(const QString& tipo, const QString& senal) {
    for (const tolvo::AvisoDef& aviso : tolvo::Catalogo::el().porGodot(tipo)->avisos) {
        if (aviso.en == senal)
            return aviso;
    }
    return {};
}

}  // namespace

// Every test starts with a new project on disk and a new window open on it, calls the window's
// methods directly, and then compares the node tree, the files, the messages and the visible
// workspace.
class VentanaTolvoComandosPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void agregarNodo_data();
    void agregarNodo();
    void nombresNumerados();
    void soltar_data();
    void soltar();
    void instanciarEn();
    void instanciarConElegidor();
    void asegurarCodigo_data();
    void asegurarCodigo();
    void codigoDeUnaEscenaSinCodigo();
    void conectarAviso();
    void verFuncionQueNoEsta();

private:
    // Asks for the current scene on each call, so after abrirEscena it gives the root of the scene
    // just opened, not the earlier one.
    Nodo* raiz() const { return ventana->escenaActual->escena->raiz.get(); }
    void agregarDelDialogo(const QString& tipo);

    std::unique_ptr<QTemporaryDir> carpeta;
    // Points inside the window, which owns the project: it is good only while that window lives,
    // and init sets it again for each test.
    tolvo::Proyecto* proyecto = nullptr;
    // Declared after the folder so that it is destroyed first; cleanup keeps the same order,
    // closing the window before its files are deleted.
    std::unique_ptr<VentanaTolvo> ventana;
};

// The scenes are written before the project is opened. The tests count on principal.tscn being the
// scene left open, since raiz() is searched for its nodes.
void VentanaTolvoComandosPrueba::init() {
    carpeta = std::make_unique<QTemporaryDir>();
    const QString p = carpeta->filePath(QStringLiteral("p"));
    QVERIFY(tolvo::Proyecto::crear(p, QStringLiteral("Comandos")));
    QVERIFY(pruebas::escribirArchivo(p + "/principal.tscn", kPrincipal));
    // This scene instances principal.tscn, so putting it inside principal.tscn would close a
    // circle. Three tests use it to check that the window refuses.
    QVERIFY(pruebas::escribirArchivo(p + "/contenedora.tscn", "[gd_scene format=3]\n\n[ext_resource type=\"PackedScene\" "
                                      "path=\"res://principal.tscn\" id=\"1\"]\n\n[node name=\"Contenedora\" "
                                      "type=\"Node2D\"]\n\n[node name=\"Adentro\" parent=\".\" "
                                      "instance=ExtResource(\"1\")]\n"));
    QVERIFY(pruebas::escribirArchivo(p + "/moneda.tscn", "[gd_scene format=3]\n\n[node name=\"Moneda\" type=\"Area2D\"]\n"));
    // A Timer has no position, which lets instanciarEn check that none is written for such a root.
    QVERIFY(pruebas::escribirArchivo(p + "/reloj.tscn", "[gd_scene format=3]\n\n[node name=\"Reloj\" type=\"Timer\"]\n"));
    QVERIFY(pruebas::escribirArchivo(p + "/niveles/nivel1.tscn", "[gd_scene format=3]\n\n[node name=\"Nivel\" type=\"Node2D\"]\n"));
    ventana = std::make_unique<VentanaTolvo>(QString(), &pruebas::traductorIncluido(), nullptr);
    QVERIFY(ventana->abrirProyecto(p));
    QVERIFY(ventana->escenaActual);
    proyecto = &ventana->proyecto;
}

void VentanaTolvoComandosPrueba::cleanup() {
    ventana.reset();
    carpeta.reset();
}

// Contesta el diálogo de agregar nodo con el tipo, como si el chico lo hubiera elegido.
void VentanaTolvoComandosPrueba::agregarDelDialogo(const QString& tipo) {
    // The window's call blocks inside the dialog's own event loop, so the answer is queued
    // beforehand and runs once that loop is turning. Queued after the call, it would never get to
    // answer the dialog.
    QTimer::singleShot(0, this, [tipo] {
        auto* dialogo = qobject_cast<tolvo::AgregarNodo*>(QApplication::activeModalWidget());
        QVERIFY(dialogo);
        dialogo->elegido = tipo;
        dialogo->accept();
    });
    ventana->agregarNodo();
}

void VentanaTolvoComandosPrueba::agregarNodo_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("elegido");  // ruta del padre elegido; vacío: ninguno
    QTest::addColumn<QString>("nombre");
    // An invalid QVariant stands for a node with no text property, because looking up a missing
    // key gives exactly that.
    QTest::addColumn<QVariant>("texto");
    QTest::addColumn<bool>("centrado");
    // A position is expected when the new node hangs from the root and its type can have one. The
    // same Label under Imagen gets none, and neither does a Timer under the root.
    QTest::newRow("Label en la raíz") << "Label" << "" << "Etiqueta" << QVariant("Texto") << true;
    QTest::newRow("Label bajo un hijo") << "Label" << "Imagen" << "Etiqueta" << QVariant("Texto") << false;
    QTest::newRow("Button") << "Button" << "" << "Boton" << QVariant("Botón") << true;
    QTest::newRow("Timer no es 2D") << "Timer" << "" << "Temporizador" << QVariant() << false;
    QTest::newRow("forma en un hijo") << "CollisionShape2D" << "Moneda" << "FormaColision2D" << QVariant() << false;
}

void VentanaTolvoComandosPrueba::agregarNodo() {
    QFETCH(QString, tipo);
    QFETCH(QString, elegido);
    QFETCH(QString, nombre);
    QFETCH(QVariant, texto);
    QFETCH(bool, centrado);
    // With nothing selected the new node is expected under the root; otherwise under the selected
    // node.
    Nodo* padre = elegido.isEmpty() ? raiz() : raiz()->buscar(elegido);
    if (!elegido.isEmpty())
        ventana->escenaActual->elegir(padre);
    // Starts from the code workspace so that the last check proves that adding a node brings the
    // scene workspace forward.
    ventana->irA(VentanaTolvo::EspacioCodigo);
    agregarDelDialogo(tipo);
    // New nodes go to the end of the parent's children, so the last one is the one just added.
    Nodo* nuevo = padre->hijos.last();
    QCOMPARE(nuevo->tipo, tipo);
    QCOMPARE(nuevo->nombre, nombre);
    QCOMPARE(nuevo->propiedades.value(QStringLiteral("text")), texto);
    // Asks whether the key exists, because a missing position and a stored (0, 0) would both read
    // as (0, 0).
    QCOMPARE(nuevo->propiedades.contains(QStringLiteral("position")), centrado);
    if (centrado)
        QCOMPARE(nuevo->propiedades.value(QStringLiteral("position")).toPointF(), QPointF(576, 324));
    // A collision shape must arrive with a usable form already in it: a rectangle of 32 by 32.
    if (tipo == QLatin1String("CollisionShape2D")) {
        const auto forma = nuevo->propiedades.value(QStringLiteral("shape")).value<tolvo::Forma>();
        QCOMPARE(forma.tipo, QStringLiteral("RectangleShape2D"));
        QCOMPARE(forma.tamano, QPointF(32, 32));
    }
    // The new node ends up selected, so a following add starts from it unless the selection is
    // cleared.
    QCOMPARE(ventana->escenaActual->elegido, nuevo);
    QVERIFY(ventana->escenaActual->modificada);
    QCOMPARE(ventana->espacios->currentIndex(), int(VentanaTolvo::EspacioEscena));
}

void VentanaTolvoComandosPrueba::nombresNumerados() {
    // Clears the selection before each add so that both labels become children of the root. Names
    // are numbered against siblings, and the second one becomes Etiqueta2.
    ventana->escenaActual->elegir(nullptr);
    agregarDelDialogo(QStringLiteral("Label"));
    ventana->escenaActual->elegir(nullptr);
    agregarDelDialogo(QStringLiteral("Label"));
    QCOMPARE(raiz()->hijos.last()->nombre, QStringLiteral("Etiqueta2"));
    // Etiqueta2 is still selected here, but a Label does not take a dropped image, so the first
    // Cielo goes to the root.
    ventana->soltaron(QStringLiteral("res://Cielo.png"), QPointF());
    // The first Cielo is now selected and, being a Sprite2D, would receive the second as its
    // child; with no sibling of that name it would stay plain Cielo.
    ventana->escenaActual->elegir(nullptr);
    ventana->soltaron(QStringLiteral("res://Cielo.png"), QPointF());
    QCOMPARE(raiz()->hijos.last()->nombre, QStringLiteral("Cielo2"));
}

void VentanaTolvoComandosPrueba::soltar_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("elegido");
    // The point is given in scene coordinates, while posicion is what the node stores relative to
    // its parent, rounded to whole numbers.
    QTest::addColumn<QPointF>("punto");
    QTest::addColumn<QString>("padre");  // vacío: no se agrega nada
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QPointF>("posicion");
    // The extension counts in capitals too, and the name is the file's without folder or
    // extension. Halves round away from zero: 10.5 gives 11 and -20.5 gives -21.
    QTest::newRow("imagen") << "res://fondos/Cielo.PNG" << "" << QPointF(10.5, -20.5) << "." << "Cielo"
                            << "Sprite2D" << QPointF(11, -21);
    QTest::newRow("sonido") << "res://salto.ogg" << "" << QPointF(1, 2) << "." << "salto" << "AudioStreamPlayer2D"
                            << QPointF(1, 2);
    QTest::newRow("Label elegida: a la raíz") << "res://a.png" << "Texto" << QPointF(3, 4) << "." << "a"
                                              << "Sprite2D" << QPointF(3, 4);
    // Imagen stands at (100, 50): 110.4 - 100 = 10.4 gives 10, and 50.6 - 50 = 0.6 gives 1.
    QTest::newRow("Sprite2D elegido lo recibe") << "res://a.png" << "Imagen" << QPointF(110.4, 50.6) << "Imagen"
                                                << "a" << "Sprite2D" << QPointF(10, 1);
    // The parent's scale is undone before rounding: -3.4 / 2 = -1.7, which gives -2.
    QTest::newRow("padre escalado") << "res://a.png" << "Grande" << QPointF(-3.4, 0) << "Grande" << "a"
                                    << "Sprite2D" << QPointF(-2, 0);
    // Just the last extension is cut, leaving a:b.c; the colon and the dot are then dropped, which
    // gives abc.
    QTest::newRow("nombre con lo que Godot no acepta") << "res://a:b.c.png" << "" << QPointF() << "." << "abc"
                                                       << "Sprite2D" << QPointF();
    // Once the @ is dropped nothing is left, so the node takes the Tolvo name of its type.
    QTest::newRow("nombre que no deja nada") << "res://@.png" << "" << QPointF() << "." << "Imagen2D"
                                             << "Sprite2D" << QPointF();
    // The name comes from the root inside the file, not from the file name, and Moneda is already
    // taken. The type is empty because an instance gets it from its own scene.
    QTest::newRow("escena") << "res://moneda.tscn" << "" << QPointF(5, 5) << "." << "Moneda2" << "" << QPointF(5, 5);
    QTest::newRow("guion no") << "res://jugador.tlv" << "" << QPointF() << "" << "" << "" << QPointF();
    QTest::newRow("texto no") << "res://notas.txt" << "" << QPointF() << "" << "" << "" << QPointF();
    // Refused because contenedora.tscn already holds the scene being edited; unlike the two rows
    // above, this refusal also leaves a message.
    QTest::newRow("escena que la contiene") << "res://contenedora.tscn" << "" << QPointF() << "" << "" << ""
                                            << QPointF();
}

void VentanaTolvoComandosPrueba::soltar() {
    QFETCH(QString, ruta);
    QFETCH(QString, elegido);
    QFETCH(QPointF, punto);
    QFETCH(QString, padre);
    QFETCH(QString, nombre);
    QFETCH(QString, tipo);
    QFETCH(QPointF, posicion);
    if (!elegido.isEmpty())
        ventana->escenaActual->elegir(raiz()->buscar(elegido));
    // The whole scene as text, so that a refused drop is caught if it changes anything that gets
    // saved, not just the list of children.
    const QString antes = ventana->escenaActual->escena->escribir();
    ventana->soltaron(ruta, punto);
    if (padre.isEmpty()) {
        QCOMPARE(ventana->escenaActual->escena->escribir(), antes);
        // Compared in both directions: the message must appear for the circular scene and must not
        // appear for a script or a text file.
        const bool avisa = ruta.endsWith(QLatin1String("contenedora.tscn"));
        QCOMPARE(ventana->textoDeMensajes().contains(QStringLiteral("«contenedora.tscn» no se puede poner adentro de "
                                                                    "sí misma.")),
                 avisa);
        return;
    }
    Nodo* nuevo = raiz()->buscar(padre)->hijos.last();
    QCOMPARE(nuevo->nombre, nombre);
    QCOMPARE(nuevo->tipo, tipo);
    QCOMPARE(nuevo->propiedades.value(QStringLiteral("position")).toPointF(), posicion);
    // An instance keeps the path in instancia; an image keeps it as a resource in texture and a
    // sound in stream.
    if (tipo.isEmpty())
        QCOMPARE(nuevo->instancia, ruta);
    else
        QCOMPARE(nuevo->propiedades.value(tipo == QLatin1String("Sprite2D") ? QStringLiteral("texture")
                                                                             : QStringLiteral("stream"))
                     .value<tolvo::Recurso>()
                     .ruta,
                 ruta);
    QCOMPARE(ventana->escenaActual->elegido, nuevo);
}

void VentanaTolvoComandosPrueba::instanciarEn() {
    // A scene cannot go inside itself, either through another scene, as here, or directly, as in
    // the next check. Both give a null node.
    QVERIFY(!ventana->instanciarEn(QStringLiteral("res://contenedora.tscn"), raiz()));
    QVERIFY(!ventana->instanciarEn(QStringLiteral("res://principal.tscn"), raiz()));
    Nodo* moneda = ventana->instanciarEn(QStringLiteral("res://moneda.tscn"), raiz());
    QVERIFY(moneda);
    // Como en Godot, el nombre de la raíz de la escena; ya hay una «Moneda» arriba.
    QCOMPARE(moneda->nombre, QStringLiteral("Moneda2"));
    // No drop point is passed, so an instance under the root gets the same starting position as a
    // node added from the dialog.
    QCOMPARE(moneda->propiedades.value(QStringLiteral("position")).toPointF(), QPointF(576, 324));
    Nodo* reloj = ventana->instanciarEn(QStringLiteral("res://reloj.tscn"), raiz());
    QVERIFY(!reloj->propiedades.contains(QStringLiteral("position")));
    // Names have to differ just among siblings: Imagen has no child called Moneda, so the number
    // is not needed. Away from the root no position is written either.
    Nodo* adentro = ventana->instanciarEn(QStringLiteral("res://moneda.tscn"), raiz()->buscar("Imagen"));
    QCOMPARE(adentro->nombre, QStringLiteral("Moneda"));
    QVERIFY(!adentro->propiedades.contains(QStringLiteral("position")));
}

// El elegidor no ofrece la escena que se edita ni las que la contienen.
void VentanaTolvoComandosPrueba::instanciarConElegidor() {
    QStringList ofrecidas;
    QString etiqueta;
    // Captures locals by reference, which works because instanciar() does not return until the
    // dialog is closed, with this function still running. The dialog's data is copied out here
    // because it is compared after the dialog has been answered.
    QTimer::singleShot(0, this, [&] {
        auto* elegidor = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!elegidor) {  // que la prueba falle sin quedar colgada
            if (auto* otro = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                otro->reject();
            return;
        }
        ofrecidas = elegidor->comboBoxItems();
        etiqueta = elegidor->labelText();
        elegidor->setTextValue(QStringLiteral("reloj.tscn"));
        elegidor->accept();
    });
    // The selected node decides where the instance goes, so the result is looked for under Imagen.
    ventana->escenaActual->elegir(raiz()->buscar("Imagen"));
    ventana->instanciar();
    // Paths are relative to the project and come in alphabetical order. Of the five scenes,
    // principal.tscn is missing because it is open and contenedora.tscn because it contains it.
    QCOMPARE(ofrecidas, (QStringList{"moneda.tscn", "niveles/nivel1.tscn", "reloj.tscn"}));
    QCOMPARE(etiqueta, QStringLiteral("¿Qué escena ponés acá?"));
    Nodo* reloj = raiz()->buscar("Imagen")->hijos.last();
    QCOMPARE(reloj->instancia, QStringLiteral("res://reloj.tscn"));

    // En una escena que todas las demás contienen no hay nada para ofrecer.
    QVERIFY(ventana->abrirEscena(QStringLiteral("res://reloj.tscn")));
    // Deletes the others from disk, leaving just the scene that is open, which cannot be offered
    // to itself.
    for (const QString& otra : {"moneda.tscn", "niveles/nivel1.tscn", "contenedora.tscn", "principal.tscn"})
        QFile::remove(proyecto->enDisco(QStringLiteral("res://") + otra));
    QString aviso;
    // Closes whatever dialog appears, so a wrong one does not block the test: aviso stays empty
    // and the comparison below fails.
    QTimer::singleShot(0, this, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (auto* caja = qobject_cast<QMessageBox*>(modal))
            aviso = caja->windowTitle() + u'|' + caja->text();
        if (modal)
            modal->reject();
    });
    ventana->instanciar();
    QCOMPARE(aviso, QStringLiteral("Agregar escena como nodo|No hay otra escena para poner. Armá una con Archivo → "
                                   "Nueva escena (por ejemplo, una moneda) y después ponela acá las veces que quieras."));
}

void VentanaTolvoComandosPrueba::asegurarCodigo_data() {
    QTest::addColumn<QString>("escena");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<bool>("existia");
    // The file goes in the scene's folder, with the node's name in lower case and an underscore
    // for the space.
    QTest::newRow("en una carpeta") << "res://niveles/nivel1.tscn" << "Jugador Uno" << "res://niveles/jugador_uno.tlv"
                                    << false;
    QTest::newRow("arriba de todo") << "res://principal.tscn" << "Moneda" << "res://moneda.tlv" << false;
    // With no letters to build a file name from, it falls back to nodo.tlv.
    QTest::newRow("sin letras") << "res://principal.tscn" << "¡!" << "res://nodo.tlv" << false;
    // A script already on disk under that name is attached as it stands; its contents must
    // survive.
    QTest::newRow("ya existe") << "res://principal.tscn" << "Jugador" << "res://jugador.tlv" << true;
}

void VentanaTolvoComandosPrueba::asegurarCodigo() {
    QFETCH(QString, escena);
    QFETCH(QString, nombre);
    QFETCH(QString, ruta);
    QFETCH(bool, existia);
    if (existia)
        QVERIFY(pruebas::escribirArchivo(proyecto->enDisco(ruta), "basado_en Nodo2D\n# el de antes\n"));
    QVERIFY(ventana->abrirEscena(escena));
    // The node is put straight into the tree, without the dialog, so it can carry the exact name
    // of the row, even one like ¡!.
    auto* nodo = new Nodo;
    nodo->nombre = nombre;
    nodo->tipo = QStringLiteral("Node2D");
    raiz()->agregar(nodo, -1);
    QVERIFY(ventana->asegurarCodigo(nodo));
    QCOMPARE(nodo->guion, ruta);
    const QByteArray texto = pruebas::leerArchivo(proyecto->enDisco(ruta));
    QCOMPARE(texto, existia ? QByteArray("basado_en Nodo2D\n# el de antes\n") : tolvo::guionNuevo("Nodo2D").toUtf8());
    QVERIFY(pruebas::leerArchivo(proyecto->enDisco(escena)).contains(ruta.toUtf8()));  // la escena quedó guardada
    QCOMPARE(ventana->textoDeMensajes().last(),
             QStringLiteral("«%1» tiene código: %2").arg(nombre, ruta.mid(6)));
    // Otra vez solo dice que sí: no se guarda nada.
    const int mensajes = ventana->textoDeMensajes().size();
    // The node already has its script, so the call succeeds without a new message.
    QVERIFY(ventana->asegurarCodigo(nodo));
    QCOMPARE(ventana->textoDeMensajes().size(), mensajes);
}

void VentanaTolvoComandosPrueba::codigoDeUnaEscenaSinCodigo() {
    // An instance gets its code in its own scene, not in the one that holds it. codigoDe therefore
    // opens moneda.tscn and explains why, leaving the instance without a script.
    Nodo* moneda = ventana->instanciarEn(QStringLiteral("res://moneda.tscn"), raiz());
    ventana->codigoDe(moneda);
    QCOMPARE(ventana->textoDeMensajes().last(),
             QStringLiteral("«Moneda2» es la escena moneda.tscn: para darle código, abrila y adjuntáselo a su nodo de "
                            "arriba."));
    QCOMPARE(ventana->escenaActual->ruta, QStringLiteral("res://moneda.tscn"));
    // Read after another scene has become the current one, so the tree of principal.tscn has to
    // stay in memory.
    QVERIFY(moneda->guion.isEmpty());
}

void VentanaTolvoComandosPrueba::conectarAviso() {
    const tolvo::AvisoDef aviso = avisoDe(QStringLiteral("Area2D"), QStringLiteral("body_entered"));
    QCOMPARE(aviso.es, QStringLiteral("cuerpo_entrando"));
    const QString metodo = QStringLiteral("_al_cuerpo_entrando_moneda");
    ventana->conectarAviso(QStringLiteral("Moneda"), aviso, QStringLiteral("."), metodo);
    // The root had no script, so connecting has to create one first, named after the root, before
    // there is a file to write the function in.
    QCOMPARE(raiz()->guion, QStringLiteral("res://principal.tlv"));
    const QString guion = QString::fromUtf8(pruebas::leerArchivo(proyecto->enDisco(QStringLiteral("res://principal.tlv"))));
    // The function goes at the very end of the script, under a comment telling where the call
    // comes from. Its parameters use Tolvo names and types: cuerpo: Nodo2D.
    QVERIFY2(guion.endsWith(QStringLiteral("# Cuando «Moneda» manda el aviso «cuerpo_entrando».\n"
                                           "funcion _al_cuerpo_entrando_moneda(cuerpo: Nodo2D):\n\tpendiente\n")),
             qPrintable(guion));
    QCOMPARE(ventana->escenaActual->escena->conexiones.size(), 1);
    const tolvo::Conexion c = ventana->escenaActual->escena->conexiones.first();
    QCOMPARE(c.senal, QStringLiteral("body_entered"));
    QCOMPARE(c.desde, QStringLiteral("Moneda"));
    QCOMPARE(c.hacia, QStringLiteral("."));
    QCOMPARE(c.metodo, metodo);
    // The connection must also reach the file, not just the scene in memory.
    QVERIFY(pruebas::leerArchivo(proyecto->enDisco(QStringLiteral("res://principal.tscn"))).contains("[connection signal=\"body_entered\""));
    QCOMPARE(ventana->textoDeMensajes().last(),
             QStringLiteral("Conectado: cuando «Moneda» manda «cuerpo_entrando», se llama _al_cuerpo_entrando_moneda() "
                            "en «Principal»."));
    QCOMPARE(ventana->espacios->currentIndex(), int(VentanaTolvo::EspacioCodigo));
    const int linea = ventana->codigo->editorActual()->textCursor().blockNumber() + 1;
    QCOMPARE(guion.split(u'\n').at(linea - 2), QStringLiteral("funcion _al_cuerpo_entrando_moneda(cuerpo: Nodo2D):"));

    // Otra vez: una sola conexión y una sola función.
    ventana->irA(VentanaTolvo::EspacioEscena);
    ventana->conectarAviso(QStringLiteral("Moneda"), aviso, QStringLiteral("."), metodo);
    QCOMPARE(ventana->escenaActual->escena->conexiones.size(), 1);
    // The comment above the function names the node and the notice but not the method, so one
    // appearance means one function.
    QCOMPARE(QString::fromUtf8(pruebas::leerArchivo(proyecto->enDisco(QStringLiteral("res://principal.tlv")))).count(metodo), 1);
    QCOMPARE(ventana->espacios->currentIndex(), int(VentanaTolvo::EspacioCodigo));

    // Un aviso sin argumentos da "():".
    const tolvo::AvisoDef sinNada = avisoDe(QStringLiteral("Timer"), QStringLiteral("timeout"));
    auto* reloj = new Nodo;
    reloj->nombre = QStringLiteral("Reloj");
    reloj->tipo = QStringLiteral("Timer");
    raiz()->agregar(reloj, -1);
    ventana->conectarAviso(QStringLiteral("Reloj"), sinNada, QStringLiteral("."), QStringLiteral("_al_tiempo_terminado_reloj"));
    QVERIFY(pruebas::leerArchivo(proyecto->enDisco(QStringLiteral("res://principal.tlv"))).contains("funcion _al_tiempo_terminado_reloj():\n"));
    // Los que no están no conectan nada.
    ventana->conectarAviso(QStringLiteral("NoEsta"), sinNada, QStringLiteral("."), QStringLiteral("_x"));
    // The two are those of Moneda and Reloj; the call from a node that does not exist added none.
    QCOMPARE(ventana->escenaActual->escena->conexiones.size(), 2);
}

void VentanaTolvoComandosPrueba::verFuncionQueNoEsta() {
    QVERIFY(pruebas::escribirArchivo(proyecto->enDisco(QStringLiteral("res://principal.tlv")), "basado_en Nodo2D\n\n\nfuncion otra():\n\tpendiente\n"));
    raiz()->guion = QStringLiteral("res://principal.tlv");
    ventana->verFuncion(tolvo::Conexion{QStringLiteral("body_entered"), QStringLiteral("Moneda"), QStringLiteral("."),
                                        QStringLiteral("_borrada"), QString()});
    QCOMPARE(ventana->espacios->currentIndex(), int(VentanaTolvo::EspacioCodigo));
    QCOMPARE(ventana->codigo->editorActual()->textCursor().blockNumber() + 1, 1);
    ventana->verFuncion(tolvo::Conexion{QStringLiteral("body_entered"), QStringLiteral("Moneda"), QStringLiteral("."),
                                        QStringLiteral("otra"), QString()});
    QCOMPARE(ventana->codigo->editorActual()->textCursor().blockNumber() + 1, 5);
}

MI_TOLVO_PRUEBA(VentanaTolvoComandosPrueba)
#include "ventana_tolvo_comandos_prueba.moc"
