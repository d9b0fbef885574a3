/*
 * Builds small obras in memory, passes each one to generarProyecto and checks the Proyecto that
 * comes back: the texts in archivos, the destination-to-source pairs in copias, the autoloads and
 * the fixed fields. Many checks compare exact text, so a changed space or number format in the
 * generator shows up here; others read escenario.tscn back with tolvo::Escena::leer to see which
 * nodes a reader finds. Each test builds its own obra, so the tests share just the constant texts
 * and the helpers at the top. Two tests make real files in a temporary folder; the rest pass an
 * empty folder.
 */
#include "app/generador/proyecto_de_obra.h"

#include "app/generador/escenas_de_piezas.h"
#include "comun/prueba.h"
#include "lenguaje/acciones_de_teclas.h"
#include "modelo/escena.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace quimbal;

namespace {

// Keep this list in alphabetical order: sinCarpetaSoloLosIncluidos compares it directly with the
// sorted destinations. A sound added to or removed from the included ones has to be changed here
// too.
const QStringList kIncluidos = {"alegre.wav",  "aventura.wav", "burbuja.wav", "campana.wav", "clic.wav",
                                "disparo.wav", "explosion.wav", "ganar.wav",  "golpe.wav",   "misterio.wav",
                                "moneda.wav",  "perder.wav",    "salto.wav"};

// Una obra sin piezas, con su única escena de fábrica.
Obra vacia(bool piso) {
    Obra obra;
    obra.piso = piso;
    return obra;
}

// Returns a reference so that a test can change the new piece further, such as its size or id. The
// tests finish with that reference before they add another piece.
Pieza& agregar(Obra& obra, const QString& modelo, const QString& nombre, const QPointF& posicion) {
    Pieza& p = obra.agregar(modelo, posicion);
    p.nombre = nombre;
    // A fixed code text makes the piece's .tlv file predictable: the tests expect exactly this
    // line in pieza_1.tlv.
    p.codigo = QStringLiteral("# a mano\n");
    return p;
}

// Los nombres de los hijos directos de la raíz del escenario, leído de vuelta.
QStringList hijosDelEscenario(const Proyecto& p, QString* error) {
    // The scene owns its nodes, so the names are copied into the list before it is destroyed on
    // return. If the text can't be read, the list stays empty and the reason is left in error.
    const std::unique_ptr<tolvo::Escena> escena = tolvo::Escena::leer(p.archivos.value("escenario.tscn"), error);
    QStringList nombres;
    if (escena && escena->raiz) {
        for (const tolvo::Nodo* hijo : escena->raiz->hijos)
            nombres << hijo->nombre;
    }
    return nombres;
}

// Leaves a one-byte file, because the tests look at which files exist and not at what they hold.
// The QFile closes the file when it goes out of scope.
bool escribir(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly) && archivo.write("x") == 1;
}

// Returns the whole LISTA line, or an empty string if there is none. MultilineOption lets ^ and $
// match at each line, and the dot stops at a line break, so this depends on the list being written
// on a single line, with line breaks in scene names escaped.
QString lineaDeLista(const QString& escenas) {
    static const QRegularExpression lista(QStringLiteral("^const LISTA = .*$"), QRegularExpression::MultilineOption);
    return lista.match(escenas).captured(0);
}

// %1 takes the floor's shape resource and %2 the floor's nodes; both are empty without a floor.
// The side walls are 40 wide and centred at x = -20 and x = 980, so their inner faces fall on x =
// 0 and x = 960, the edges of the 960 by 540 stage. They are 1620 high and centred at y = 270, so
// they run from -540 to 1080, one stage height past the top and the bottom.
const QString kEscenarioSinPiezas = QStringLiteral(
    "[ext_resource type=\"Script\" path=\"res://imagen.gd\" id=\"imagen\"]\n"
    "[ext_resource type=\"Script\" path=\"res://escenario.gd\" id=\"escenario\"]\n\n"
    "[sub_resource type=\"RectangleShape2D\" id=\"borde\"]\nsize = Vector2(40.0, 1620.0)\n\n"
    "%1"
    "[node name=\"Escenario\" type=\"Node2D\"]\nscript = ExtResource(\"escenario\")\n\n"
    "[node name=\"Telon\" type=\"ColorRect\" parent=\".\"]\noffset_right = 960.0\noffset_bottom = 540.0\n"
    "mouse_filter = 2\ncolor = Color(0.804, 0.922, 0.969, 1)\n\n"
    "[node name=\"TelonImagen\" type=\"Sprite2D\" parent=\".\"]\nscript = ExtResource(\"imagen\")\n"
    "imagen = \"\"\ntamano = Vector2(960.0, 540.0)\nes_fondo = true\n\n"
    "[node name=\"Bordes\" type=\"StaticBody2D\" parent=\".\"]\n\n"
    "[node name=\"Izquierdo\" type=\"CollisionShape2D\" parent=\"Bordes\"]\nposition = Vector2(-20, 270.0)\n"
    "shape = SubResource(\"borde\")\n\n"
    "[node name=\"Derecho\" type=\"CollisionShape2D\" parent=\"Bordes\"]\nposition = Vector2(980.0, 270.0)\n"
    "shape = SubResource(\"borde\")\n\n"
    "%2");

// The floor is 60 high and centred at y = 510, so it covers y = 480 to 540, the bottom strip of
// the stage. Aspecto is placed relative to that centre, hence its offsets of half the size: 480
// and 30 to each side.
const QString kPiso60 = QStringLiteral(
    "[node name=\"Piso\" type=\"StaticBody2D\" parent=\".\"]\nposition = Vector2(480.0, 510.0)\n\n"
    "[node name=\"Forma\" type=\"CollisionShape2D\" parent=\"Piso\"]\nshape = SubResource(\"piso\")\n\n"
    "[node name=\"Aspecto\" type=\"ColorRect\" parent=\"Piso\"]\n"
    "offset_left = -480.0\noffset_top = -30.0\noffset_right = 480.0\noffset_bottom = 30.0\n"
    "mouse_filter = 2\ncolor = Color(0.427, 0.298, 0.255, 1)\n\n");

}  // namespace

class ProyectoDeObraPrueba : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its rows by name: the slot with the _data suffix runs first and
    // the test then runs once per row.
    void escenarioSinPiezas_data();
    void escenarioSinPiezas();
    void camposFijos();
    void guionesFijos();
    void piezasEnOrdenDeDibujo();
    void nombresDeInstancias_data();
    void nombresDeInstancias();
    void nombresDelEscenarioQuedan();
    void listaDeEscenas();
    void telonDeLaPrimeraEscena();
    void copias();
    void sinCarpetaSoloLosIncluidos();
    void archivosQueNoSonSueltos();
    void idsQueNoSirven_data();
    void idsQueNoSirven();
};

void ProyectoDeObraPrueba::escenarioSinPiezas_data() {
    QTest::addColumn<bool>("piso");
    QTest::addColumn<QString>("texto");
    // load_steps is the number of resources plus one: two scripts and two shapes (borde and piso)
    // give 5.
    QTest::newRow("con piso") << true
                              << QStringLiteral("[gd_scene load_steps=5 format=3]\n\n") +
                                     kEscenarioSinPiezas.arg(
                                         QStringLiteral("[sub_resource type=\"RectangleShape2D\" id=\"piso\"]\n"
                                                        "size = Vector2(960.0, 60.0)\n\n"),
                                         kPiso60);
    // Without the floor its shape goes too, leaving two scripts and one shape, so load_steps falls
    // to 4.
    QTest::newRow("sin piso") << false
                              << QStringLiteral("[gd_scene load_steps=4 format=3]\n\n") +
                                     kEscenarioSinPiezas.arg(QString(), QString());
}

// Checks the scene twice: character by character against the expected text, and then through the
// reader, which must find the same children without an error.
void ProyectoDeObraPrueba::escenarioSinPiezas() {
    QFETCH(bool, piso);
    QFETCH(QString, texto);
    const Proyecto p = generarProyecto(vacia(piso), QString());
    QCOMPARE(p.archivos.value("escenario.tscn"), texto);
    QString error;
    // Just the direct children of the root count, so Izquierdo and Derecho, which hang from
    // Bordes, are not in the list. The order matters too, as it is the order of the nodes in the
    // file.
    QStringList esperados = {"Telon", "TelonImagen", "Bordes"};
    if (piso)
        esperados << "Piso";
    QCOMPARE(hijosDelEscenario(p, &error), esperados);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// Covers what doesn't depend on the pieces. With no pieces in the obra, archivos must hold exactly
// the eight common files, so a new common file has to be added to the list below.
void ProyectoDeObraPrueba::camposFijos() {
    Obra obra = vacia(true);
    obra.nombre.clear();
    const Proyecto p = generarProyecto(obra, QString());
    QCOMPARE(p.nombre, QString());  // vacío queda vacío
    QCOMPARE(p.escena, QStringLiteral("escenario.tscn"));
    QCOMPARE(p.ancho, 960);
    QCOMPARE(p.alto, 540);
    // The key actions must reach extra exactly as accionesDeTeclas returns them.
    QCOMPARE(p.extra, accionesDeTeclas());
    // Each key is the name by which the scripts call the autoload: escenario.gd, for instance,
    // calls Escenas.empezar. Renaming one here means changing the scripts that use it.
    const QHash<QString, QString> autoloads = {{"Marcador", "marcador.gd"}, {"Sonidos", "sonidos.gd"},
                                               {"Globos", "globos.gd"},     {"Escenas", "escenas.gd"},
                                               {"Sensores", "sensores.gd"}};
    QCOMPARE(p.autoloads, autoloads);
    QStringList archivos = p.archivos.keys();
    // Sorted so that the comparison doesn't depend on the order in which the container gives its
    // keys.
    archivos.sort();
    QCOMPARE(archivos, (QStringList{"escenario.gd", "escenario.tscn", "escenas.gd", "globos.gd", "imagen.gd",
                                    "marcador.gd", "sensores.gd", "sonidos.gd"}));
    // Los de la biblioteca van tal cual salen del recurso, menos la lista de escenas.
    for (const QString& nombre : {"imagen.gd", "sonidos.gd", "globos.gd", "sensores.gd"}) {
        QFile recurso(QStringLiteral(":/motor/") + nombre);
        QVERIFY(recurso.open(QIODevice::ReadOnly));
        QCOMPARE(p.archivos.value(nombre), QString::fromUtf8(recurso.readAll()));
    }
}

// Fixes the two short scripts letter by letter, tabs included, since in these scripts the
// indentation decides what belongs to each function.
void ProyectoDeObraPrueba::guionesFijos() {
    const Proyecto p = generarProyecto(vacia(true), QString());
    QCOMPARE(p.archivos.value("escenario.gd"),
             QStringLiteral("extends Node2D\n\n# Al arrancar, la historia empieza por la primera escena "
                            "(motor/escenas.gd).\nfunc _ready():\n\tEscenas.empezar(self)\n"));
    QCOMPARE(p.archivos.value("marcador.gd"),
             QStringLiteral("extends Node\n\nvar puntos = 0\nvar vidas = 3\nvar nivel = 1\nvar segundos = 0.0\n\n"
                            "func _process(delta):\n\tsegundos += delta\n"));
}

// The pieces are added in the order cartel, personaje, telon, and get the ids pieza_1, pieza_2 and
// pieza_3. The scene must list them the other way round, telon first and cartel last, because
// later nodes are drawn over earlier ones.
void ProyectoDeObraPrueba::piezasEnOrdenDeDibujo() {
    Obra obra = vacia(true);
    // The position given is the centre. With a size of 200 by 60, the cartel's top left corner is
    // (480 - 100, 100 - 30) = (380, 70), the position expected at the end of the scene.
    agregar(obra, "cartel", "Aviso", QPointF(480, 100)).tamano = QSizeF(200, 60);
    agregar(obra, "personaje", "Héroe", QPointF(200, 400));
    agregar(obra, "telon", "Fondo", QPointF(480, 270));
    const Proyecto p = generarProyecto(obra, QString());
    QCOMPARE(p.archivos.value("pieza_1.tlv"), QStringLiteral("# a mano\n"));
    QVERIFY(p.archivos.contains("pieza_1.tscn") && p.archivos.contains("pieza_2.tscn") && p.archivos.contains("pieza_3.tscn"));
    const QString escenario = p.archivos.value("escenario.tscn");
    // load_steps is 8: three piece scenes, two scripts and two shapes, plus one. The piece scenes
    // are listed in drawing order and not by id.
    QVERIFY(escenario.startsWith(QStringLiteral(
        "[gd_scene load_steps=8 format=3]\n\n"
        "[ext_resource type=\"PackedScene\" path=\"res://pieza_3.tscn\" id=\"pieza_3\"]\n"
        "[ext_resource type=\"PackedScene\" path=\"res://pieza_2.tscn\" id=\"pieza_2\"]\n"
        "[ext_resource type=\"PackedScene\" path=\"res://pieza_1.tscn\" id=\"pieza_1\"]\n"
        "[ext_resource type=\"Script\" path=\"res://imagen.gd\" id=\"imagen\"]\n")));
    // El telón va detrás del piso; el cartel, ubicado por su esquina de arriba a la izquierda.
    QVERIFY2(escenario.contains(QStringLiteral("shape = SubResource(\"borde\")\n\n"
                                               "[node name=\"Fondo\" parent=\".\" instance=ExtResource(\"pieza_3\")]\n"
                                               "position = Vector2(480.0, 270.0)\n\n"
                                               "[node name=\"Piso\" type=\"StaticBody2D\"")),
             qPrintable(escenario));
    // Matching the end of the text also proves that nothing comes after the cartel, so no node is
    // drawn over it.
    QVERIFY2(escenario.endsWith(QStringLiteral("color = Color(0.427, 0.298, 0.255, 1)\n\n"
                                               "[node name=\"Héroe\" parent=\".\" instance=ExtResource(\"pieza_2\")]\n"
                                               "position = Vector2(200.0, 400.0)\n\n"
                                               "[node name=\"Aviso\" parent=\".\" instance=ExtResource(\"pieza_1\")]\n"
                                               "position = Vector2(380.0, 70.0)\n\n")),
             qPrintable(escenario));
}

// Each row gives the names of the pieces in order and the node names expected for them. The first
// to use a name keeps it; later ones get the lowest number, from 2 up, that is still free.
void ProyectoDeObraPrueba::nombresDeInstancias_data() {
    QTest::addColumn<QStringList>("nombres");
    QTest::addColumn<QStringList>("instancias");
    QTest::newRow("tres monedas") << QStringList{"Moneda", "Moneda", "Moneda"} << QStringList{"Moneda", "Moneda2", "Moneda3"};
    // The third piece finds both Moneda and Moneda2 taken, so it becomes Moneda3.
    QTest::newRow("uno ya se llamaba 2") << QStringList{"Moneda", "Moneda2", "Moneda"} << QStringList{"Moneda", "Moneda2", "Moneda3"};
    QTest::newRow("el segundo era 2") << QStringList{"Moneda2", "Moneda", "Moneda"} << QStringList{"Moneda2", "Moneda", "Moneda3"};
    // Names are compared after cleaning: the dot and the outer spaces go, all three become Moneda,
    // and just then are they numbered.
    QTest::newRow("nombres limpiados") << QStringList{"Mo.neda", "Moneda", " Moneda "} << QStringList{"Moneda", "Moneda2", "Moneda3"};
    // Los hijos propios del escenario ya están usados: una pieza así no los reemplaza.
    QTest::newRow("telón") << QStringList{"Telon", "Telon"} << QStringList{"Telon2", "Telon3"};
    // Piso, Bordes and TelonImagen are taken by the stage itself before any piece is named, so
    // even the first piece with such a name gets a 2.
    QTest::newRow("piso, bordes e imagen") << QStringList{"Piso", "Bordes", "TelonImagen"}
                                           << QStringList{"Piso2", "Bordes2", "TelonImagen2"};
}

void ProyectoDeObraPrueba::nombresDeInstancias() {
    QFETCH(QStringList, nombres);
    QFETCH(QStringList, instancias);
    Obra obra = vacia(true);
    for (const QString& nombre : nombres)
        agregar(obra, "moneda", nombre, QPointF(10, 10));
    const Proyecto p = generarProyecto(obra, QString());
    QString error;
    // Skips the stage's own four children, Telon, TelonImagen, Bordes and Piso. That works because
    // the obra has a floor and every piece here is a moneda, which comes after it.
    QCOMPARE(hijosDelEscenario(p, &error).mid(4), instancias);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Cada escena de pieza guarda su propio nombre, sin número.
    for (int i = 0; i < nombres.size(); ++i)
        QVERIFY(p.archivos.value(obra.piezas.at(i).id + ".tscn")
                    .contains(QStringLiteral("[node name=\"%1\" type=\"Area2D\"]").arg(nombreDeNodo(nombres.at(i)))));
}

void ProyectoDeObraPrueba::nombresDelEscenarioQuedan() {
    // Una plataforma que se llama Piso no hace desaparecer el piso al cargar el juego.
    Obra obra = vacia(true);
    agregar(obra, "plataforma", "Piso", QPointF(480, 300));
    // Added second but written first: a telon goes before the floor, so Telon2 stands ahead of
    // Piso in the expected list and Piso2 after it.
    agregar(obra, "telon", "Telon", QPointF(480, 270));
    QString error;
    const std::unique_ptr<tolvo::Escena> escena =
        tolvo::Escena::leer(generarProyecto(obra, QString()).archivos.value("escenario.tscn"), &error);
    QVERIFY2(escena && escena->raiz, qPrintable(error));
    QStringList nombres;
    // Pairs each name with its type to tell the stage's node from the piece. A piece is an
    // instance of another scene and has no type of its own, which is why "Telon2 " and "Piso2 "
    // end in a space.
    for (const tolvo::Nodo* hijo : escena->raiz->hijos)
        nombres << hijo->nombre + QLatin1Char(' ') + hijo->tipo;
    QCOMPARE(nombres, (QStringList{"Telon ColorRect", "TelonImagen Sprite2D", "Bordes StaticBody2D", "Telon2 ",
                                   "Piso StaticBody2D", "Piso2 "}));
}

// Checks how scene data becomes script text: quotes, backslashes and line breaks are escaped, and
// colours are written with three decimals, so QColor(255, 0, 0) gives Color(1.000, 0.000, 0.000,
// 1).
void ProyectoDeObraPrueba::listaDeEscenas() {
    Obra obra = vacia(true);
    obra.recursos = {Recurso{"cielo", TipoRecurso::Imagen, "cielo azul.png"},
                     Recurso{"mar", TipoRecurso::Sonido, "mar.png"}};
    // The %1 in the name must come out as it is; it would be replaced if the name took part in a
    // later arg() call.
    obra.escenas = {Escena{"escena_1", "El \"bosque\" 50%1", QColor(255, 0, 0), "cielo"},
                    Escena{"escena_2", "Dos\nlíneas \\", QColor(0, 0, 255), "mar"},  // "mar" no es una imagen
                    Escena{"escena_3", "Sin imagen", QColor(Qt::white), ""}};
    const QString escenas = generarProyecto(obra, QString()).archivos.value("escenas.gd");
    QCOMPARE(lineaDeLista(escenas),
             QStringLiteral("const LISTA = [{\"id\": \"escena_1\", \"nombre\": \"El \\\"bosque\\\" 50%1\", "
                            "\"color\": Color(1.000, 0.000, 0.000, 1), \"imagen\": \"cielo azul.png\"}, "
                            "{\"id\": \"escena_2\", \"nombre\": \"Dos\\nlíneas \\\\\", "
                            "\"color\": Color(0.000, 0.000, 1.000, 1), \"imagen\": \"\"}, "
                            "{\"id\": \"escena_3\", \"nombre\": \"Sin imagen\", "
                            "\"color\": Color(1.000, 1.000, 1.000, 1), \"imagen\": \"\"}]"));
    // The marker in the script's source must be gone once the list has taken its place.
    QVERIFY(!escenas.contains(QStringLiteral("MI_QUIMBAL_ESCENAS")));
    QVERIFY(escenas.startsWith(QStringLiteral("extends Node\n")));
}

void ProyectoDeObraPrueba::telonDeLaPrimeraEscena() {
    Obra obra = vacia(false);
    obra.recursos = {Recurso{"cielo", TipoRecurso::Imagen, "cielo.png"}};
    obra.escenas = {Escena{"escena_1", "Uno", QColor(0, 255, 0), "cielo"}, Escena{"escena_2", "Dos", QColor(Qt::black), ""}};
    obra.idEscenaElegida = "escena_2";  // la elegida en el editor no cuenta
    const QString escenario = generarProyecto(obra, QString()).archivos.value("escenario.tscn");
    // The text checked spans two nodes, so it ties together the colour of Telon and the image of
    // TelonImagen: both must come from escena_1.
    QVERIFY(escenario.contains(QStringLiteral("mouse_filter = 2\ncolor = Color(0.000, 1.000, 0.000, 1)\n\n"
                                              "[node name=\"TelonImagen\" type=\"Sprite2D\" parent=\".\"]\n"
                                              "script = ExtResource(\"imagen\")\nimagen = \"cielo.png\"\n")));
}

// One resource for each case: two that can be copied, one whose file is absent, one whose name is
// already used by an included sound, and one whose path is a folder. Just the first two may add
// copies of their own.
void ProyectoDeObraPrueba::copias() {
    QTemporaryDir carpeta;
    QVERIFY(carpeta.isValid());
    QVERIFY(escribir(carpeta.filePath("gato.png")));
    QVERIFY(escribir(carpeta.filePath("ladrido.ogg")));
    QVERIFY(escribir(carpeta.filePath("moneda.wav")));
    // The path exists and ends like an image, so checking existence or the extension would not be
    // enough to leave it out.
    QVERIFY(QDir(carpeta.path()).mkdir("carpeta.png"));
    Obra obra = vacia(true);
    obra.recursos = {Recurso{"gato", TipoRecurso::Imagen, "gato.png"},
                     Recurso{"ladrido", TipoRecurso::Sonido, "ladrido.ogg"},
                     Recurso{"tema", TipoRecurso::Musica, "tema.mp3"},      // falta el archivo
                     Recurso{"moneda", TipoRecurso::Sonido, "moneda.wav"},  // tapado por el incluido
                     Recurso{"raro", TipoRecurso::Imagen, "carpeta.png"}};  // es una carpeta
    const Proyecto p = generarProyecto(obra, carpeta.path());
    // The key is the destination inside the project and the value is the source. The obra's
    // moneda.wav and the included one share the destination sonidos/moneda.wav, so one entry
    // remains, and it points to the included sound.
    QHash<QString, QString> esperadas;
    esperadas.insert("imagenes/gato.png", QDir(carpeta.path()).filePath("gato.png"));
    esperadas.insert("sonidos/ladrido.ogg", QDir(carpeta.path()).filePath("ladrido.ogg"));
    for (const QString& sonido : kIncluidos)
        esperadas.insert("sonidos/" + sonido, ":/sonidos/" + sonido);
    QCOMPARE(p.copias, esperadas);
}

// With an empty folder there is nowhere to look for gato.png, so no copy is expected for it, while
// the included sounds still go in.
void ProyectoDeObraPrueba::sinCarpetaSoloLosIncluidos() {
    Obra obra = vacia(true);
    obra.recursos = {Recurso{"gato", TipoRecurso::Imagen, "gato.png"}};
    const Proyecto p = generarProyecto(obra, QString());
    QStringList destinos = p.copias.keys();
    destinos.sort();
    QStringList esperados;
    for (const QString& sonido : kIncluidos)
        esperados << "sonidos/" + sonido;
    QCOMPARE(destinos, esperados);
    // The sources begin with ":/", so this also checks that the sounds are really among the
    // resources built into the program.
    for (const QString& destino : destinos)
        QVERIFY2(QFile::exists(p.copias.value(destino)), qPrintable(destino));
}

// Resources are copied by plain file name. A name that goes up a folder and an absolute path must
// both be left out, wherever the obra mentions them.
void ProyectoDeObraPrueba::archivosQueNoSonSueltos() {
    // El lector de obra.json ya los saca; una obra armada de otro modo tampoco saca nada de su carpeta.
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    QVERIFY(QDir(raiz.path()).mkdir("recursos"));
    // The file really exists, one level above the resource folder, so its absence from the copies
    // comes from its name and not from a missing file.
    QVERIFY(escribir(raiz.filePath("secreto.png")));
    QVERIFY(escribir(raiz.filePath("recursos/bien.png")));
    Obra obra = vacia(true);
    obra.recursos = {Recurso{"afuera", TipoRecurso::Imagen, "../secreto.png"},
                     Recurso{"absoluto", TipoRecurso::Imagen, raiz.filePath("secreto.png")},
                     Recurso{"bien", TipoRecurso::Imagen, "bien.png"}};
    // The same unusable image is set on the scene and on the piece, to check that the stage, the
    // scene list and the piece's own scene all drop it.
    obra.escenas.first().imagen = "afuera";
    Pieza& p = agregar(obra, "personaje", "Gato", QPointF(100, 100));
    p.imagen = "afuera";
    p.masDisfraces = {"bien"};
    const Proyecto proyecto = generarProyecto(obra, raiz.filePath("recursos"));
    QStringList deLaObra;
    // Sources that begin with ":/" are the included sounds; what remains comes from the obra's
    // folder.
    for (auto it = proyecto.copias.cbegin(); it != proyecto.copias.cend(); ++it) {
        if (!it.value().startsWith(":/"))
            deLaObra << it.key();
    }
    QCOMPARE(deLaObra, QStringList{"imagenes/bien.png"});
    QVERIFY(proyecto.archivos.value("escenario.tscn").contains("imagen = \"\"\ntamano = Vector2(960.0, 540.0)"));
    QVERIFY(lineaDeLista(proyecto.archivos.value("escenas.gd")).endsWith("\"imagen\": \"\"}]"));
    // The piece's own image is unusable, so its one usable costume, bien.png, takes that place and
    // is also the whole costume list.
    QVERIFY(proyecto.archivos.value("pieza_1.tscn")
                .contains("imagen = \"bien.png\"\ntamano = Vector2(48.0, 64.0)\ndisfraces = PackedStringArray(\"bien.png\")\n"));
}

// The ids are used as file names, so each row is one that can't be: it leaves the folder, breaks
// the quoted text, or matches a file already used.
void ProyectoDeObraPrueba::idsQueNoSirven_data() {
    QTest::addColumn<QString>("id");
    QTest::newRow("sube de carpeta") << "../afuera";
    QTest::newRow("con barra") << "a/b";
    QTest::newRow("vacío") << "";
    QTest::newRow("con comilla") << "a\"b";
    // Pisaría la escena o un guion del juego, y el id de su recurso en el escenario.
    QTest::newRow("escenario") << "escenario";
    QTest::newRow("imagen") << "imagen";
    QTest::newRow("marcador") << "marcador";
    // Differs from sensores.gd just in its capital. Many file systems would treat both as one
    // file, so ids are expected to be compared without regard to case.
    QTest::newRow("sensores en mayúsculas") << "Sensores";
    QTest::newRow("repetido") << "pieza_1";
    QTest::newRow("repetido en mayúsculas") << "PIEZA_1";
}

// A piece with such an id is left out whole, with no file, no resource and no node, while the
// piece before it comes out as usual.
void ProyectoDeObraPrueba::idsQueNoSirven() {
    QFETCH(QString, id);
    Obra obra = vacia(true);
    agregar(obra, "moneda", "Buena", QPointF(10, 10));
    // The id is changed after the piece is added, which replaces the one the obra gave it.
    agregar(obra, "moneda", "Mala", QPointF(20, 20)).id = id;
    const Proyecto p = generarProyecto(obra, QString());
    const QString escenario = p.archivos.value("escenario.tscn");
    // One piece scene, two scripts and two shapes, plus one, give 6; a second piece would make it
    // 7.
    QVERIFY(escenario.startsWith("[gd_scene load_steps=6 format=3]\n"));
    QCOMPARE(escenario.count("type=\"PackedScene\""), 1);
    QVERIFY(!escenario.contains("Mala"));
    QStringList dePiezas;
    for (const QString& ruta : p.archivos.keys()) {
        if (ruta.endsWith(".tscn") && ruta != "escenario.tscn")
            dePiezas << ruta;
    }
    QCOMPARE(dePiezas, QStringList{"pieza_1.tscn"});
    QCOMPARE(p.archivos.value("pieza_1.tlv"), QStringLiteral("# a mano\n"));
    // With the id marcador, the piece's files would share the name of this script, so its
    // beginning shows that it is still the common one.
    QVERIFY(p.archivos.value("marcador.gd").startsWith("extends Node\n\nvar puntos"));
}

MI_TOLVO_PRUEBA(ProyectoDeObraPrueba)
#include "proyecto_de_obra_prueba.moc"
