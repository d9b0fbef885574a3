/*
 * Checks the inspector's drop-down lists whose items come from changing data: project files, the
 * audio bus layout, and the animations a node carries. Each test prepares a scene with one child
 * of the type it needs, stores values in it, selects it, and compares the whole list and the
 * current item. When the stored value isn't among the items found, it is added at the end with
 * "(no está)", so it stays visible and isn't lost. The file tests also fix when the disk is read
 * again: not on every node change, but when the inspector is told to or meets a path it doesn't
 * know.
 */
#include "editor/vistas/inspector.h"

#include "comun/prueba.h"
#include "editor/sistema_archivos.h"
#include "editor/vistas/inspector_ayudas.h"
#include "modelo/animaciones.h"
#include "modelo/canales.h"
#include "modelo/cuadros.h"
#include "modelo/texto_godot.h"
#include "modelo/valores.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>

using pruebas::campoComo;
using tolvo::EscenaAbierta;
using tolvo::Inspector;
using tolvo::NombreClave;
using tolvo::Nodo;
using tolvo::Recurso;

namespace {

// Builds a root with a single child called "Hijo" of the given type. The type decides which lists
// the inspector offers, and `preparar` finds the child by that name.
std::unique_ptr<EscenaAbierta> escenaCon(const QString& tipo) {
    auto escena = std::make_unique<tolvo::Escena>();
    escena->raiz = std::make_unique<Nodo>();
    escena->raiz->nombre = QStringLiteral("Principal");
    escena->raiz->tipo = QStringLiteral("Node2D");
    auto* n = new Nodo;
    n->nombre = QStringLiteral("Hijo");
    n->tipo = tipo;
    escena->raiz->agregar(n);
    return std::make_unique<EscenaAbierta>(QStringLiteral("res://principal.tscn"), std::move(escena));
}

// Returns the item texts from top to bottom, so comparing with an expected list checks order and
// count too.
QStringList textos(const QComboBox* lista) {
    QStringList t;
    for (int i = 0; i < lista->count(); ++i)
        t << lista->itemText(i);
    return t;
}

// Produces the bytes of a bus layout file with the program's own writer, so the tests follow the
// format if it changes. Only the names are set; the rest of each bus keeps its defaults.
QByteArray disposicionDe(const QStringList& nombres) {
    QList<tolvo::Canal> lista;
    for (const QString& nombre : nombres) {
        tolvo::Canal c;
        c.nombre = nombre;
        lista << c;
    }
    return tolvo::escribirRecurso(tolvo::escribirCanales(lista)).toUtf8();
}

// Builds the value for `sprite_frames` from animation names alone, with no frames added, since the
// list under test only shows names.
QVariant cuadrosCon(const QStringList& nombres) {
    QList<tolvo::AnimacionDeCuadros> lista;
    for (const QString& nombre : nombres) {
        tolvo::AnimacionDeCuadros a;
        a.nombre = nombre;
        lista << a;
    }
    return tolvo::escribirCuadros(lista);
}

}  // namespace

// QTest calls `init` and `cleanup` around each function and data row, so files added to the
// project by one row don't show up in another. The document and inspector are made later, by
// `preparar`, because each test needs a different node type.
class ElegidoresPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void archivos_data();
    void archivos();
    void elegirArchivo();
    void archivoSinProyecto();
    void archivoNuevoAlReleer();
    void archivosLeidosUnaVez();
    void archivosQueVeElPanel();
    void canales_data();
    void canales();
    void elegirCanal();
    void animacionesDeCuadros_data();
    void animacionesDeCuadros();
    void animador();

private:
    // Opens a scene in a new inspector and returns the child without selecting it, which leaves
    // the caller time to store values first. Each test calls it once, after writing any file that
    // must be there from the start. With `conProyecto` false the inspector gets a null project.
    Nodo* preparar(const QString& tipo, bool conProyecto = true) {
        doc = escenaCon(tipo);
        inspector = std::make_unique<Inspector>();
        inspector->mostrar(doc.get(), conProyecto ? &proyecto->proyecto : nullptr);
        return doc->escena->raiz->buscar(QStringLiteral("Hijo"));
    }

    // Declared first so that it is destroyed last: the inspector holds the address of the project
    // inside it.
    std::unique_ptr<pruebas::ProyectoDePrueba> proyecto;
    std::unique_ptr<EscenaAbierta> doc;
    std::unique_ptr<Inspector> inspector;
};

void ElegidoresPrueba::init() {
    proyecto = std::make_unique<pruebas::ProyectoDePrueba>();
    // The mix tests the filter: an upper-case extension that must count as an image, a text file
    // and a sound that must not, and "dibujo.svg.import", which contains ".svg" but ends in
    // ".import" and must stay out.
    for (const char* archivo : {"img/heroe.png", "FONDO.PNG", "notas.txt", "sonidos/salto.wav", "dibujo.svg.import"})
        QVERIFY(proyecto->poner(QString::fromLatin1(archivo), "x"));
}

// The inspector goes first because it was given pointers to the document and the project.
void ElegidoresPrueba::cleanup() {
    inspector.reset();
    doc.reset();
    proyecto.reset();
}

void ElegidoresPrueba::archivos_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("elegido");

    // The empty choice comes first, followed by paths relative to the project. Of the five files
    // from `init`, just these two are images.
    const QStringList imagenes{QStringLiteral("(vacío)"), QStringLiteral("FONDO.PNG"), QStringLiteral("img/heroe.png")};
    QTest::newRow("imagen sin valor") << "Sprite2D" << "imagen" << "texture" << "" << imagenes << "(vacío)";
    QTest::newRow("imagen en subcarpeta")
        << "Sprite2D" << "imagen" << "texture" << "res://img/heroe.png" << imagenes << "img/heroe.png";
    // The missing file goes after the real ones and keeps its relative path, so the user can see
    // what the scene refers to.
    QTest::newRow("imagen que falta") << "Sprite2D" << "imagen" << "texture" << "res://img/falta.png"
                                      << (imagenes + QStringList{QStringLiteral("img/falta.png (no está)")})
                                      << "img/falta.png (no está)";
    QTest::newRow("sonido") << "AudioStreamPlayer" << "audio" << "stream" << "res://sonidos/salto.wav"
                            << QStringList{QStringLiteral("(vacío)"), QStringLiteral("sonidos/salto.wav")}
                            << "sonidos/salto.wav";
}

void ElegidoresPrueba::archivos() {
    QFETCH(QString, tipo);
    QFETCH(QString, etiqueta);
    QFETCH(QString, clave);
    QFETCH(QString, guardado);
    QFETCH(QStringList, items);
    QFETCH(QString, elegido);
    Nodo* n = preparar(tipo);
    // An empty path means that nothing is stored. The sound row is also stored with type
    // "Texture2D", so finding the current item has to depend on the path alone.
    if (!guardado.isEmpty())
        n->propiedades.insert(clave, QVariant::fromValue(Recurso{QStringLiteral("Texture2D"), guardado}));
    doc->elegir(n);
    auto* lista = campoComo<QComboBox>(*inspector, etiqueta);
    QVERIFY(lista);
    QCOMPARE(textos(lista), items);
    QCOMPARE(lista->currentText(), elegido);
    // Item 1 is the first real file in each row, as item 0 is the empty choice.
    QVERIFY(!lista->itemIcon(1).isNull());
    QCOMPARE(lista->itemData(1).toString().left(6), QStringLiteral("res://"));
}

void ElegidoresPrueba::elegirArchivo() {
    Nodo* n = preparar(QStringLiteral("Sprite2D"));
    n->propiedades.insert(QStringLiteral("texture"),
                          QVariant::fromValue(Recurso{QStringLiteral("Texture2D"), QStringLiteral("res://falta.png")}));
    doc->elegir(n);
    auto* lista = campoComo<QComboBox>(*inspector, QStringLiteral("imagen"));
    // Placed after the selection so that the count at the end covers just the three choices made
    // here.
    QSignalSpy avisos(doc.get(), &EscenaAbierta::nodoCambio);

    lista->setCurrentIndex(lista->findText(QStringLiteral("img/heroe.png")));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(n->propiedades.value(QStringLiteral("texture")).value<Recurso>(),
             (Recurso{QStringLiteral("Texture2D"), QStringLiteral("res://img/heroe.png")}));
    // El que no está se puede volver a elegir y escribe lo mismo.
    lista->setCurrentIndex(lista->findText(QStringLiteral("falta.png (no está)")));
    QCOMPARE(n->propiedades.value(QStringLiteral("texture")).value<Recurso>().ruta, QStringLiteral("res://falta.png"));
    // The empty choice removes the key; it doesn't store a resource with an empty path.
    lista->setCurrentIndex(0);
    QVERIFY(!n->propiedades.contains(QStringLiteral("texture")));
    // One notice per choice: the real file, the missing one and the empty one.
    QCOMPARE(avisos.count(), 3);
}

void ElegidoresPrueba::archivoSinProyecto() {
    Nodo* n = preparar(QStringLiteral("Sprite2D"), false);
    n->propiedades.insert(QStringLiteral("texture"),
                          QVariant::fromValue(Recurso{QStringLiteral("Texture2D"), QStringLiteral("res://a.png")}));
    doc->elegir(n);
    auto* lista = campoComo<QComboBox>(*inspector, QStringLiteral("imagen"));
    // With no project there is no folder to look in, so a stored path can't be found and is marked
    // as missing, yet it is still listed and selected.
    QCOMPARE(textos(lista), (QStringList{QStringLiteral("(vacío)"), QStringLiteral("a.png (no está)")}));
    QCOMPARE(lista->currentIndex(), 1);
}

void ElegidoresPrueba::archivoNuevoAlReleer() {
    Nodo* n = preparar(QStringLiteral("Sprite2D"));
    doc->elegir(n);
    auto* lista = campoComo<QComboBox>(*inspector, QStringLiteral("imagen"));
    // The file appears after the list was filled, so the list on screen doesn't know it yet.
    QVERIFY(proyecto->poner(QStringLiteral("nueva.webp"), "x"));
    n->propiedades.insert(QStringLiteral("texture"),
                          QVariant::fromValue(Recurso{QStringLiteral("Texture2D"), QStringLiteral("res://nueva.webp")}));
    QObject otra;
    QSignalSpy avisos(doc.get(), &EscenaAbierta::nodoCambio);
    doc->cambioUnNodo(n, &otra);
    // The stored path isn't in the list already read, so the editor has to look at the disk again
    // before calling it missing. Otherwise this would read "nueva.webp (no está)".
    QCOMPARE(lista->currentText(), QStringLiteral("nueva.webp"));
    // The single notice is the one sent by `cambioUnNodo` itself: refreshing the list must not
    // write to the node.
    QCOMPARE(avisos.count(), 1);
}

// Una relectura (cada paso de un arrastre en la vista 2D) no recorre la carpeta del proyecto:
// la lista se vuelve a leer cuando avisan que cambiaron los archivos.
void ElegidoresPrueba::archivosLeidosUnaVez() {
    Nodo* n = preparar(QStringLiteral("Sprite2D"));
    n->propiedades.insert(QStringLiteral("texture"),
                          QVariant::fromValue(Recurso{QStringLiteral("Texture2D"), QStringLiteral("res://img/heroe.png")}));
    doc->elegir(n);
    auto* lista = campoComo<QComboBox>(*inspector, QStringLiteral("imagen"));
    const QStringList antes = textos(lista);
    // One file is added and another removed, so a new reading of the folder would be noticed
    // either way.
    QVERIFY(proyecto->poner(QStringLiteral("otra.png"), "x"));
    QVERIFY(QFile::remove(proyecto->proyecto.enDisco(QStringLiteral("res://FONDO.PNG"))));
    QObject vista;
    // The change concerns the position and leaves the texture on a path the list already has, so
    // there is no reason to read the disk.
    n->propiedades.insert(QStringLiteral("position"), QPointF(3, 4));
    doc->cambioUnNodo(n, &vista);
    QCOMPARE(textos(lista), antes);

    inspector->releerArchivos();
    QCOMPARE(textos(lista), (QStringList{QStringLiteral("(vacío)"), QStringLiteral("img/heroe.png"), QStringLiteral("otra.png")}));
    // The selection follows the path, not the index: the image was item 2, after "FONDO.PNG", and
    // is now item 1.
    QCOMPARE(lista->currentText(), QStringLiteral("img/heroe.png"));
    // El elegido ya no está en disco: queda guardado y se marca.
    QVERIFY(QFile::remove(proyecto->proyecto.enDisco(QStringLiteral("res://img/heroe.png"))));
    inspector->releerArchivos();
    QCOMPARE(lista->currentText(), QStringLiteral("img/heroe.png (no está)"));
    QCOMPARE(n->propiedades.value(QStringLiteral("texture")).value<Recurso>().ruta, QStringLiteral("res://img/heroe.png"));
}

// Como lo conecta la ventana principal: el vigilante del panel de archivos avisa al inspector.
void ElegidoresPrueba::archivosQueVeElPanel() {
    Nodo* n = preparar(QStringLiteral("Sprite2D"));
    doc->elegir(n);
    // Declared as a local, so it is destroyed before `cleanup` removes the project it watches; Qt
    // drops the connection with it.
    tolvo::SistemaArchivos archivos;
    archivos.mostrar(&proyecto->proyecto);
    connect(&archivos, &tolvo::SistemaArchivos::discoCambio, inspector.get(), &Inspector::releerArchivos);
    auto* lista = campoComo<QComboBox>(*inspector, QStringLiteral("imagen"));
    // The file goes into a subfolder, so noticing changes in the project's top folder isn't
    // enough.
    QVERIFY(proyecto->poner(QStringLiteral("img/nueva.png"), "x"));
    // The notice comes through the event loop, so the check is repeated while events are processed
    // instead of being made once.
    QTRY_VERIFY(textos(lista).contains(QStringLiteral("img/nueva.png")));
}

void ElegidoresPrueba::canales_data() {
    QTest::addColumn<QByteArray>("disposicion");
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("elegido");

    const QByteArray dos = disposicionDe({QStringLiteral("Master"), QStringLiteral("Musica")});
    const QStringList ambos{QStringLiteral("Master"), QStringLiteral("Musica")};
    // With nothing stored, the current item is the factory bus, "Master", and no "(no está)" entry
    // is added.
    QTest::newRow("sin valor: el de fábrica") << dos << QVariant() << ambos << "Master";
    QTest::newRow("uno de la lista") << dos << QVariant::fromValue(NombreClave{QStringLiteral("Musica")}) << ambos
                                     << "Musica";
    QTest::newRow("uno que ya no está")
        << dos << QVariant::fromValue(NombreClave{QStringLiteral("Viejo")})
        << (ambos + QStringList{QStringLiteral("Viejo (no está)")}) << "Viejo (no está)";
    // Empty bytes tell the test not to write the file. The list must then still offer "Master".
    QTest::newRow("sin archivo de canales") << QByteArray() << QVariant() << QStringList{QStringLiteral("Master")}
                                            << "Master";
}

void ElegidoresPrueba::canales() {
    QFETCH(QByteArray, disposicion);
    QFETCH(QVariant, guardado);
    QFETCH(QStringList, items);
    QFETCH(QString, elegido);
    // The layout is written before the inspector exists, so the first filling of the list already
    // finds it.
    if (!disposicion.isEmpty())
        QVERIFY(proyecto->poner(QStringLiteral("default_bus_layout.tres"), disposicion));
    Nodo* n = preparar(QStringLiteral("AudioStreamPlayer"));
    if (guardado.isValid())
        n->propiedades.insert(QStringLiteral("bus"), guardado);
    doc->elegir(n);
    auto* lista = campoComo<QComboBox>(*inspector, QStringLiteral("canal_audio"));
    QVERIFY(lista);
    QCOMPARE(textos(lista), items);
    QCOMPARE(lista->currentText(), elegido);
}

void ElegidoresPrueba::elegirCanal() {
    QVERIFY(proyecto->poner(QStringLiteral("default_bus_layout.tres"),
                            disposicionDe({QStringLiteral("Master"), QStringLiteral("Musica")})));
    Nodo* n = preparar(QStringLiteral("AudioStreamPlayer"));
    doc->elegir(n);
    auto* lista = campoComo<QComboBox>(*inspector, QStringLiteral("canal_audio"));
    lista->setCurrentIndex(1);
    // The bus is compared as a `NombreClave`, so storing a plain string with the same text would
    // fail.
    QCOMPARE(n->propiedades.value(QStringLiteral("bus")), QVariant::fromValue(NombreClave{QStringLiteral("Musica")}));
    // "Master" is the factory bus, so choosing it removes the key. That also matters below: with
    // "Musica" still stored, the new list would gain a "Musica (no está)" entry.
    lista->setCurrentIndex(0);
    QVERIFY(!n->propiedades.contains(QStringLiteral("bus")));

    // Después de que el panel de sonido reescribió el archivo, rehacer lee la lista de nuevo.
    QVERIFY(proyecto->poner(QStringLiteral("default_bus_layout.tres"),
                            disposicionDe({QStringLiteral("Master"), QStringLiteral("Efectos")})));
    inspector->rehacer();
    // The list is looked up again after `rehacer`, so the test doesn't depend on the earlier
    // widget still existing.
    lista = campoComo<QComboBox>(*inspector, QStringLiteral("canal_audio"));
    QCOMPARE(textos(lista), (QStringList{QStringLiteral("Master"), QStringLiteral("Efectos")}));
}

void ElegidoresPrueba::animacionesDeCuadros_data() {
    QTest::addColumn<QVariant>("cuadros");
    QTest::addColumn<QVariant>("animacion");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("elegido");

    const QVariant dos = cuadrosCon({QStringLiteral("correr"), QStringLiteral("saltar")});
    QTest::newRow("de sus cuadros") << dos << QVariant::fromValue(NombreClave{QStringLiteral("saltar")})
                                    << QStringList{QStringLiteral("(ninguna)"), QStringLiteral("correr"),
                                                   QStringLiteral("saltar")}
                                    << "saltar";
    // Nothing is stored in `animation`, yet its factory value is "default". As the frames only
    // have "correr" and "saltar", that name is added as missing.
    QTest::newRow("default que los cuadros no tienen")
        << dos << QVariant()
        << QStringList{QStringLiteral("(ninguna)"), QStringLiteral("correr"), QStringLiteral("saltar"),
                       QStringLiteral("default (no está)")}
        << "default (no está)";
    QTest::newRow("sin cuadros") << QVariant() << QVariant()
                                 << QStringList{QStringLiteral("(ninguna)"), QStringLiteral("default (no está)")}
                                 << "default (no está)";
    // The frames are a reference to another file, so the node itself has no names to offer and the
    // result is the same as without frames.
    QTest::newRow("cuadros en otro archivo")
        << QVariant::fromValue(Recurso{QStringLiteral("SpriteFrames"), QStringLiteral("res://cuadros.tres")})
        << QVariant() << QStringList{QStringLiteral("(ninguna)"), QStringLiteral("default (no está)")}
        << "default (no está)";
}

void ElegidoresPrueba::animacionesDeCuadros() {
    QFETCH(QVariant, cuadros);
    QFETCH(QVariant, animacion);
    QFETCH(QStringList, items);
    QFETCH(QString, elegido);
    // No project is needed, because the names come from the node's own `sprite_frames`.
    Nodo* n = preparar(QStringLiteral("AnimatedSprite2D"), false);
    if (cuadros.isValid())
        n->propiedades.insert(QStringLiteral("sprite_frames"), cuadros);
    if (animacion.isValid())
        n->propiedades.insert(QStringLiteral("animation"), animacion);
    doc->elegir(n);
    auto* lista = campoComo<QComboBox>(*inspector, QStringLiteral("animacion_actual"));
    QVERIFY(lista);
    QCOMPARE(textos(lista), items);
    QCOMPARE(lista->currentText(), elegido);
}

void ElegidoresPrueba::animador() {
    Nodo* n = preparar(QStringLiteral("AnimationPlayer"));
    tolvo::Animacion caminar;
    caminar.nombre = QStringLiteral("caminar");
    // Stores the animation in the node through the model's own writer, before the selection, so
    // that the list finds it when it is filled.
    tolvo::escribirAnimaciones(n, {caminar});
    doc->elegir(n);
    auto* inicio = campoComo<QComboBox>(*inspector, QStringLiteral("inicio_automatico"));
    QVERIFY(inicio);
    QCOMPARE(textos(inicio), (QStringList{QStringLiteral("(ninguna)"), QStringLiteral("caminar")}));
    // No automatic start is stored, and its factory value is the empty name, so "(ninguna)" is
    // current and nothing is marked as missing.
    QCOMPARE(inicio->currentIndex(), 0);

    inicio->setCurrentIndex(1);
    QCOMPARE(n->propiedades.value(QStringLiteral("autoplay")),
             QVariant::fromValue(NombreClave{QStringLiteral("caminar")}));
    // "(ninguna)" es &"" de fábrica: la clave se va.
    inicio->setCurrentIndex(0);
    QVERIFY(!n->propiedades.contains(QStringLiteral("autoplay")));
    // The same node also offers its current animation as a list, separate from the automatic
    // start.
    QVERIFY(campoComo<QComboBox>(*inspector, QStringLiteral("animacion_actual")));
}

// The `.moc` include must come after the class, since the generated code needs its full
// definition.
MI_TOLVO_PRUEBA(ElegidoresPrueba)
#include "elegidores_prueba.moc"
