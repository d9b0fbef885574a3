/*
 * Exercises the tile model in both directions: a TileSet resource is read into a Baldosas, edited
 * and written back, and a layer's cell bytes are read into a hash of cells, changed and written
 * again. The helpers build the input values and turn results into lines or text, so that the order
 * of properties is compared along with their contents. The cell tests use the slow path (read all,
 * change, write all) as the reference that the one-cell functions must match. The last two tests
 * repeat the round trips over the scenes and tile sets that the corpus helpers supply, and require
 * a minimum number of them.
 */
#include "modelo/baldosas.h"

#include "modelo/gramatica.h"
#include "modelo/proyecto.h"
#include "modelo/texto_godot.h"

#include "comun/prueba.h"
#include "corpus.h"

#include <QDir>
#include <QImage>

#include <functional>

using namespace tolvo;

using Celdas = QHash<QPoint, Celda>;
// Lets the test tables carry a whole hash of cells as a column. The macro takes a single argument,
// so it needs the alias: the comma in QHash<QPoint, Celda> would split the type in two.
Q_DECLARE_METATYPE(Celdas)

namespace {

// Un juego de baldosas como los que arma el editor de Godot: márgenes,
// separación, una baldosa alternativa, datos propios de cada baldosa y
// polígonos de choque que no son cuadrados.
const char* kHechoEnGodot =
    "[gd_resource type=\"TileSet\" format=3]\n"
    "\n"
    "[ext_resource type=\"Texture2D\" path=\"res://baldosas.png\" id=\"1\"]\n"
    "\n"
    "[sub_resource type=\"TileSetAtlasSource\" id=\"A\"]\n"
    "texture = ExtResource(\"1\")\n"
    "margins = Vector2i(2, 2)\n"
    "separation = Vector2i(1, 1)\n"
    "texture_region_size = Vector2i(32, 32)\n"
    "0:0/0 = 0\n"
    "0:0/0/physics_layer_0/polygon_0/points = PackedVector2Array(-16, -16, 16, -16, 0, 16)\n"
    "0:0/0/physics_layer_0/polygon_0/one_way = true\n"
    "0:0/0/probability = 0.5\n"
    "1:0/0 = 0\n"
    "1:0/next_alternative_id = 2\n"
    "1:0/1 = 1\n"
    "1:0/1/flip_h = true\n"
    "2:0/0 = 0\n"
    "2:0/0/physics_layer_0/polygon_0/points = PackedVector2Array(-10, -10, 10, -10, 10, 10)\n"
    "\n"
    "[resource]\n"
    "tile_size = Vector2i(32, 32)\n"
    "physics_layer_0/collision_layer = 16\n"
    "sources/1 = SubResource(\"A\")\n"
    "sources/0 = SubResource(\"A\")\n";

// Parses the text again on each call, so a test can edit what it gets without touching what
// another test reads.
QVariant hechoEnGodot() {
    return QVariant::fromValue(leerRecurso(QString::fromUtf8(kHechoEnGodot)));
}

// Keeps the order of the properties, so comparing two lists also checks the order of writing. A
// nested resource shows just as its type, as in "sources/0 = TileSetAtlasSource"; its own
// properties have to be listed separately through atlasDe.
QStringList lineas(const Interno& r) {
    QStringList l;
    for (const auto& [clave, valor] : r.propiedades)
        l << clave + QStringLiteral(" = ") + valorATexto(valor);
    return l;
}

// Gives an empty Interno when "sources/0" is absent or holds something else, because
// value<Interno>() falls back to a default value.
Interno atlasDe(const QVariant& juego) {
    return juego.value<Interno>().valor(QStringLiteral("sources/0")).value<Interno>();
}

// The expected text of a full-tile collision polygon, with its origin at the centre of the tile.
// Dividing by 2.0 keeps the halves: 17 × 10 gives -8.5, -5, 8.5, -5, 8.5, 5, -8.5, 5.
QString cuadrado(int w, int h) {
    const auto n = [](double x) { return QString::number(x); };
    return QStringLiteral("PackedVector2Array(%1, %2, %3, %2, %3, %4, %1, %4)")
        .arg(n(-w / 2.0), n(-h / 2.0), n(w / 2.0), n(h / 2.0));
}

// Sorts by row and then by column, so (1, 1), (0, 1), (2, 0), (0, 0) becomes (0, 0), (2, 0), (0,
// 1), (1, 1).
QList<QPoint> ordenados(QList<QPoint> l) {
    std::sort(l.begin(), l.end(), [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    return l;
}

// Stores the numbers as they come, without reducing them to a byte, so a test can hand over values
// such as 261 or -1 and see how the reader treats them.
QVariant bytes(const QList<int>& lista) {
    QVariantList a;
    for (int b : lista)
        a << b;
    return QVariant::fromValue(Constructor{QStringLiteral("PackedByteArray"), a});
}

// Las celdas en el orden dado, como las trae un archivo: cada una en 12 bytes.
QByteArray crudoDe(const QList<std::pair<QPoint, Celda>>& celdas) {
    // The data opens with two zero bytes, so the cell with index i starts at offset 2 + 12 · i.
    QByteArray b(2, 0);
    // Writes the low 16 bits, low byte first. A negative number comes out in two's complement: -2
    // becomes 0xfe, 0xff. Anything wider than 16 bits loses its upper part here.
    const auto poner = [&b](int v) {
        b.append(char(v & 0xff));
        b.append(char((v >> 8) & 0xff));
    };
    for (const auto& [p, c] : celdas) {
        poner(p.x());
        poner(p.y());
        poner(c.fuente);
        poner(c.atlasX);
        poner(c.atlasY);
        poner(c.alternativa);
    }
    return b;
}

// The cast to quint8 gives 255 for the byte 0xff; where char is signed, a plain conversion would
// give -1, which counts as a different number.
QList<int> numerosDe(const QByteArray& crudo) {
    QList<int> l;
    for (char c : crudo)
        l << quint8(c);
    return l;
}

// Una capa leída de un archivo, con sus números de a uno.
QVariant leida(const QList<std::pair<QPoint, Celda>>& celdas) {
    return bytes(numerosDe(crudoDe(celdas)));
}

// Gives the written form of a value, so that tests can require equal text as well as equality in
// memory.
QString texto(const QVariant& v) {
    return gramatica::escribirValor(v, {}, false);
}

// Una fila de 300 × 50 como la de una capa grande, en orden.
QList<std::pair<QPoint, Celda>> grande() {
    // Yields 15000 cells, 180002 bytes once packed. The cell at (x, y) has index y · 300 + x,
    // which is how the tests below pick one in the middle.
    QList<std::pair<QPoint, Celda>> l;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 300; ++x)
            l.append({QPoint(x, y), Celda{0, x % 8, y % 8, 0}});
    return l;
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name without the suffix. The names must therefore stay paired: a renamed _data slot
// would leave its test without rows.
class BaldosasPrueba : public QObject {
    Q_OBJECT

private:
    // Shared by the rows of deImagen, which write the same files again each time. The folder is
    // deleted along with the test object.
    QTemporaryDir m_dir;

private slots:
    void sinAtlas_data();
    void sinAtlas();
    void sinTamano();
    void nuevoEnOrden();
    void editarUnoHechoEnGodot();
    void sacarUnaBaldosa();
    void cambiarElTamano();
    void capaDeChoque();
    void deImagen_data();
    void deImagen();
    void celdasIdaYVuelta_data();
    void celdasIdaYVuelta();
    void celdasBytes();
    void celdasRecordadas();
    void celdasLeer_data();
    void celdasLeer();
    void dosFormasDeBytes_data();
    void dosFormasDeBytes();
    void cambiarCelda_data();
    void cambiarCelda();
    void unaCeldaCambiada_data();
    void unaCeldaCambiada();
    void corpusCeldas();
    void corpusJuegos();
};

// Four ways of having no usable atlas: no value, a reference to a file instead of an embedded
// resource, a source under another number, and a source of another class.
void BaldosasPrueba::sinAtlas_data() {
    QTest::addColumn<QVariant>("valor");
    QTest::newRow("nulo") << QVariant();
    QTest::newRow("recurso externo") << QVariant::fromValue(Recurso{"TileSet", "res://juego.tres"});
    QTest::newRow("sin sources/0") << QVariant::fromValue(Interno{"TileSet", {{"sources/1", 3}}});
    Interno otra{"TileSetScenesCollectionSource", {}};
    QTest::newRow("sources/0 de otra clase")
        << QVariant::fromValue(Interno{"TileSet", {{"sources/0", QVariant::fromValue(otra)}}});
}

// Without an atlas the result is the defaults, with a size of 32 × 32 and an empty recurso, which
// corpusJuegos uses to skip such sets. Writing that result still gives a TileSet with an atlas,
// and nothing of the value that was read is carried over.
void BaldosasPrueba::sinAtlas() {
    QFETCH(QVariant, valor);
    const Baldosas b = leerBaldosas(valor);
    QCOMPARE(b.textura, QString());
    QCOMPARE(b.tamano, QPoint(32, 32));
    QVERIFY(b.baldosas.isEmpty());
    QVERIFY(b.choques.isEmpty());
    QCOMPARE(b.recurso, Interno());
    const Interno escrito = escribirBaldosas(b).value<Interno>();
    QCOMPARE(escrito.tipo, QStringLiteral("TileSet"));
    QCOMPARE(lineas(escrito), QStringList({"tile_size = Vector2i(32, 32)", "sources/0 = TileSetAtlasSource"}));
    QCOMPARE(lineas(atlasDe(QVariant::fromValue(escrito))),
             QStringList({"texture = ", "texture_region_size = Vector2i(32, 32)"}));
}

// An atlas that doesn't state its region size is read as 16 × 16, not as the 32 × 32 used when
// there is no atlas at all. On writing, the size becomes explicit, and a property the model
// doesn't handle, "uv_clipping", keeps its place at the front.
void BaldosasPrueba::sinTamano() {
    Interno atlas{"TileSetAtlasSource", {{"texture", QVariant::fromValue(Recurso{"Texture2D", "res://t.png"})}}};
    const QVariant juego = QVariant::fromValue(Interno{"TileSet", {{"sources/0", QVariant::fromValue(atlas)},
                                                                  {"uv_clipping", true}}});
    const Baldosas b = leerBaldosas(juego);
    QCOMPARE(b.textura, QStringLiteral("res://t.png"));
    QCOMPARE(b.tamano, QPoint(16, 16));
    QCOMPARE(lineas(escribirBaldosas(b).value<Interno>()),
             QStringList({"uv_clipping = true", "tile_size = Vector2i(16, 16)", "sources/0 = TileSetAtlasSource"}));
}

void BaldosasPrueba::nuevoEnOrden() {
    Baldosas b;
    b.textura = QStringLiteral("res://suelo.png");
    b.tamano = QPoint(17, 10);
    b.baldosas = {QPoint(1, 1), QPoint(0, 1), QPoint(2, 0), QPoint(0, 0)};
    // There is no tile at (5, 5), so that collision writes nothing and is missing from the set
    // read back at the end.
    b.choques = {QPoint(0, 1), QPoint(2, 0), QPoint(5, 5)};
    const QVariant juego = escribirBaldosas(b);
    QCOMPARE(lineas(juego.value<Interno>()),
             QStringList({"tile_size = Vector2i(17, 10)", "physics_layer_0/collision_layer = 1",
                          "sources/0 = TileSetAtlasSource"}));
    const QString choque = QStringLiteral("/physics_layer_0/polygon_0/points = ") + cuadrado(17, 10);
    // The tiles were given out of order and come out by rows, with the polygon of a tile right
    // after the line that creates it.
    QCOMPARE(lineas(atlasDe(juego)),
             QStringList({"texture = res://suelo.png", "texture_region_size = Vector2i(17, 10)", "0:0/0 = 0",
                          "2:0/0 = 0", "2:0/0" + choque, "0:1/0 = 0", "0:1/0" + choque, "1:1/0 = 0"}));
    // Checks the expectation itself: if the helper divided whole numbers, the half pixel of an odd
    // width would be lost and the comparison above would ask for the wrong polygon.
    QVERIFY(cuadrado(17, 10).contains(QStringLiteral("-8.5")));
    // Y se lee igual.
    const Baldosas leidas = leerBaldosas(juego);
    QCOMPARE(leidas.textura, b.textura);
    QCOMPARE(leidas.tamano, b.tamano);
    QCOMPARE(leidas.baldosas, ordenados(b.baldosas));
    QCOMPARE(leidas.choques, QSet<QPoint>({QPoint(0, 1), QPoint(2, 0)}));
}

void BaldosasPrueba::editarUnoHechoEnGodot() {
    // The alternative "1:0/1" isn't counted as another tile, and a triangle counts as a collision
    // just as a square does.
    Baldosas b = leerBaldosas(hechoEnGodot());
    QCOMPARE(b.textura, QStringLiteral("res://baldosas.png"));
    QCOMPARE(b.baldosas, QList<QPoint>({QPoint(0, 0), QPoint(1, 0), QPoint(2, 0)}));
    QCOMPARE(b.choques, QSet<QPoint>({QPoint(0, 0), QPoint(2, 0)}));

    // El alumno apaga el choque de una, lo prende en otra y agrega una baldosa con choque.
    b.choques.remove(QPoint(0, 0));
    // The tile at (2, 0) is left alone on purpose: its collision was on and stays on, so its own
    // triangle must survive instead of being replaced by a full square.
    b.choques.insert(QPoint(1, 0));
    b.baldosas.append(QPoint(0, 1));
    b.choques.insert(QPoint(0, 1));
    const QVariant juego = escribirBaldosas(b);
    const QString choque = QStringLiteral("/physics_layer_0/polygon_0/points = ") + cuadrado(32, 32);
    // Turning off (0, 0) removes its points and its one_way line but leaves the probability. The
    // new polygon of (1, 0) goes right after "1:0/0 = 0", ahead of the data of its alternative.
    // The added tile (0, 1) goes at the end.
    QCOMPARE(lineas(atlasDe(juego)),
             QStringList({"texture = res://baldosas.png", "margins = Vector2i(2, 2)", "separation = Vector2i(1, 1)",
                          "texture_region_size = Vector2i(32, 32)", "0:0/0 = 0", "0:0/0/probability = 0.5",
                          "1:0/0 = 0", "1:0/0" + choque, "1:0/next_alternative_id = 2", "1:0/1 = 1",
                          "1:0/1/flip_h = true", "2:0/0 = 0",
                          "2:0/0/physics_layer_0/polygon_0/points = PackedVector2Array(-10, -10, 10, -10, 10, 10)",
                          "0:1/0 = 0", "0:1/0" + choque}));
    // Lo demás del juego queda, con "sources/0" al final.
    QCOMPARE(lineas(juego.value<Interno>()),
             QStringList({"tile_size = Vector2i(32, 32)", "physics_layer_0/collision_layer = 16",
                          "sources/1 = TileSetAtlasSource", "sources/0 = TileSetAtlasSource"}));
    // The order matters in this comparison: baldosas is a list, and (0, 1) must come back after
    // the three tiles of row 0.
    const Baldosas otra = leerBaldosas(juego);
    QCOMPARE(otra.baldosas, b.baldosas);
    QCOMPARE(otra.choques, b.choques);
}

void BaldosasPrueba::sacarUnaBaldosa() {
    Baldosas b = leerBaldosas(hechoEnGodot());
    b.baldosas.removeAll(QPoint(1, 0));
    b.choques.insert(QPoint(1, 0));  // sin la baldosa, un choque no escribe nada
    const QStringList atlas = lineas(atlasDe(escribirBaldosas(b)));
    // The prefix covers the tile and what hangs from it: the next alternative number, the
    // alternative and its flip_h.
    QVERIFY(!atlas.join('\n').contains(QStringLiteral("1:0/")));
    // The atlas starts with 14 properties: 4 general ones, 4 for (0, 0), 4 for (1, 0) and 2 for
    // (2, 0). Taking out the 4 of (1, 0) leaves 10, so nothing else was lost.
    QCOMPARE(atlas.size(), 10);
}

// Polygon points are measured from the centre of the tile. A triangle reaching from -16 to 16
// would stick out of a 16 × 16 tile, whose edges are at -8 and 8, so shapes made for the old size
// can't be kept.
void BaldosasPrueba::cambiarElTamano() {
    Baldosas b = leerBaldosas(hechoEnGodot());
    b.tamano = QPoint(16, 16);
    const QVariant juego = escribirBaldosas(b);
    const Interno atlas = atlasDe(juego);
    QCOMPARE(valorATexto(atlas.valor("texture_region_size")), QStringLiteral("Vector2i(16, 16)"));
    // Los polígonos de otro tamaño se rehacen; los demás datos quedan.
    QCOMPARE(valorATexto(atlas.valor("0:0/0/physics_layer_0/polygon_0/points")), cuadrado(16, 16));
    QCOMPARE(valorATexto(atlas.valor("2:0/0/physics_layer_0/polygon_0/points")), cuadrado(16, 16));
    // one_way belonged to the polygon that was replaced, so it goes with it. The probability
    // belongs to the tile and stays.
    QVERIFY(!atlas.valor("0:0/0/physics_layer_0/polygon_0/one_way").isValid());
    QCOMPARE(atlas.valor("0:0/0/probability"), QVariant(0.5));
    QCOMPARE(atlas.valor("margins"), QVariant(QPoint(2, 2)));
    QCOMPARE(valorATexto(juego.value<Interno>().valor("tile_size")), QStringLiteral("Vector2i(16, 16)"));
}

void BaldosasPrueba::capaDeChoque() {
    // Sin capa y con un choque: capa 1.
    Baldosas nueva;
    nueva.baldosas = {QPoint(0, 0)};
    nueva.choques = {QPoint(0, 0)};
    // The tile set starts out empty, so the layer has to be created along with the polygon that
    // uses it.
    QCOMPARE(escribirBaldosas(nueva).value<Interno>().valor("physics_layer_0/collision_layer"), QVariant(1));
    // Apagar el último choque deja la capa que había.
    Baldosas b = leerBaldosas(hechoEnGodot());
    b.choques.clear();
    const Interno juego = escribirBaldosas(b).value<Interno>();
    // Still 16: the value 1 is for a set that has no layer, and it must not overwrite one that is
    // already there.
    QCOMPARE(juego.valor("physics_layer_0/collision_layer").toInt(), 16);
    QVERIFY(!lineas(atlasDe(QVariant::fromValue(juego))).join('\n').contains(QStringLiteral("polygon")));
    // Sin choques no se agrega la capa.
    nueva.choques.clear();
    QVERIFY(!escribirBaldosas(nueva).value<Interno>().valor("physics_layer_0/collision_layer").isValid());
}

// Only whole tiles count. An image of 100 × 70 cut in 32 × 32 gives 100 / 32 = 3 columns and 70 /
// 32 = 2 rows, six tiles, and the strips of 4 and 6 pixels left over are ignored.
void BaldosasPrueba::deImagen_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QPoint>("tamano");
    QTest::addColumn<bool>("choque");
    QTest::addColumn<QList<QPoint>>("esperadas");
    const QList<QPoint> seis{QPoint(0, 0), QPoint(1, 0), QPoint(2, 0), QPoint(0, 1), QPoint(1, 1), QPoint(2, 1)};
    QTest::newRow("100×70 en 32×32") << "res://suelo.png" << QPoint(32, 32) << false << seis;
    QTest::newRow("con choque") << "res://suelo.png" << QPoint(32, 32) << true << seis;
    // 50 × 35 divides the image exactly into 2 × 2, so the last column and row, which end right on
    // the edge, must be included.
    QTest::newRow("justo") << "res://suelo.png" << QPoint(50, 35) << false
                           << QList<QPoint>({QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)});
    // One pixel wider than the image is enough to leave no column, even though seven rows would
    // fit.
    QTest::newRow("baldosa más grande que la imagen") << "res://suelo.png" << QPoint(101, 10) << false
                                                      << QList<QPoint>();
    // A size of zero or less has to give no tiles, without reaching a division by zero or a loop
    // that doesn't advance.
    QTest::newRow("ancho cero") << "res://suelo.png" << QPoint(0, 32) << false << QList<QPoint>();
    QTest::newRow("alto negativo") << "res://suelo.png" << QPoint(32, -1) << false << QList<QPoint>();
    QTest::newRow("no es una imagen") << "res://nota.txt" << QPoint(32, 32) << false << QList<QPoint>();
    QTest::newRow("no existe") << "res://falta.png" << QPoint(32, 32) << false << QList<QPoint>();
    QTest::newRow("fuera de la carpeta") << "res://../afuera.png" << QPoint(32, 32) << false << QList<QPoint>();
}

void BaldosasPrueba::deImagen() {
    QFETCH(QString, ruta);
    QFETCH(QPoint, tamano);
    QFETCH(bool, choque);
    QFETCH(QList<QPoint>, esperadas);
    Proyecto p;
    p.carpeta = m_dir.filePath("imagenes");
    QDir().mkpath(p.carpeta);
    QImage imagen(100, 70, QImage::Format_RGB32);
    imagen.fill(Qt::gray);
    QVERIFY(imagen.save(p.carpeta + "/suelo.png"));
    // This image does exist outside the project folder, so the row with "../" gets no tiles
    // because of where the path leads and not because the file is missing.
    QVERIFY(imagen.save(m_dir.filePath("afuera.png")));
    QFile nota(p.carpeta + "/nota.txt");
    QVERIFY(nota.open(QIODevice::WriteOnly));
    nota.write("hola");
    nota.close();

    const Baldosas b = baldosasDeImagen(ruta, tamano, choque, p);
    // The texture and the size are returned as they were asked for even when no tile comes out,
    // including paths that can't be read and sizes that aren't positive.
    QCOMPARE(b.textura, ruta);
    QCOMPARE(b.tamano, tamano);
    QCOMPARE(b.baldosas, esperadas);
    QCOMPARE(b.choques, choque ? QSet<QPoint>(esperadas.begin(), esperadas.end()) : QSet<QPoint>());
    // Nothing was read from an existing set, so there is no earlier resource to preserve.
    QCOMPARE(b.recurso, Interno());
}

void BaldosasPrueba::celdasIdaYVuelta_data() {
    QTest::addColumn<Celdas>("celdas");
    QTest::addColumn<Celdas>("vuelta");
    // The limits of each field: the position is signed, from -32768 to 32767, while the source,
    // the atlas coordinates and the alternative are unsigned, from 0 to 65535.
    const Celdas bordes{{QPoint(-32768, 32767), Celda{0, 65535, 0, 0}},
                        {QPoint(32767, -32768), Celda{65535, 0, 12, 65535}},
                        {QPoint(-1, -1), Celda{0, 1, 2, 0}},
                        {QPoint(0, 0), Celda{3, 4, 5, 6}}};
    QTest::newRow("vacío") << Celdas() << Celdas();
    QTest::newRow("en los bordes de cada campo") << bordes << bordes;
    // Each field keeps its low 16 bits and is read back with its own sign: x 40000 becomes -25536,
    // y -40000 becomes 25536, a source of -1 becomes 65535, 65536 becomes 0, 70000 becomes 4464
    // and -2 becomes 65534.
    QTest::newRow("fuera de rango queda en 16 bits")
        << Celdas{{QPoint(40000, -40000), Celda{-1, 65536, 70000, -2}}}
        << Celdas{{QPoint(40000 - 65536, -40000 + 65536), Celda{65535, 0, 70000 - 65536, 65534}}};
}

void BaldosasPrueba::celdasIdaYVuelta() {
    QFETCH(Celdas, celdas);
    QFETCH(Celdas, vuelta);
    QCOMPARE(leerCeldas(escribirCeldas(celdas)), vuelta);
}

void BaldosasPrueba::celdasBytes() {
    // With no cells the two header bytes are still written.
    QCOMPARE(escribirCeldas({}), bytes({0, 0}));
    // En orden de filas, x e y con signo, cada campo en dos bytes, el bajo primero.
    const Celdas celdas{{QPoint(1, 0), Celda{0, 2, 0, 0}}, {QPoint(-1, -2), Celda{1, 0x0102, 3, 0}}};
    // The cell at (-1, -2) is listed second but goes first, since row -2 comes before row 0. Its x
    // is 0xff, 0xff, its y 0xfe, 0xff, and the atlas column 0x0102 is stored as 2, 1.
    QCOMPARE(escribirCeldas(celdas), bytes({0, 0,                                        //
                                            0xff, 0xff, 0xfe, 0xff, 1, 0, 2, 1, 3, 0, 0, 0,  //
                                            1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
}

// Lo último escrito se recuerda para leerlo sin decodificar: nunca debe servir otras celdas.
void BaldosasPrueba::celdasRecordadas() {
    const Celdas a{{QPoint(0, 0), Celda{0, 1, 1, 0}}, {QPoint(1, 0), Celda{0, 2, 2, 0}}};
    const Celdas b{{QPoint(0, 0), Celda{0, 3, 3, 0}}};
    // Both values are written before either is read, so what was remembered last belongs to b.
    // Reading a afterwards must notice that and decode its own bytes.
    const QVariant deA = escribirCeldas(a);
    const QVariant deB = escribirCeldas(b);
    QCOMPARE(leerCeldas(deB), b);
    QCOMPARE(leerCeldas(deA), a);
    // Una copia cambiada a mano deja de compartir sus datos con lo recordado.
    Constructor cambiado = deA.value<Constructor>();
    QByteArray otros = bytesDeCeldas(deA);
    // Offset 8 is the 2 header bytes plus x, y and source at 2 bytes each. Writing through the
    // index makes the array take its own copy of the data, so deA keeps its bytes.
    otros[8] = 7;  // el byte bajo de atlasX de la primera celda
    cambiado.argumentos[0] = otros;
    QCOMPARE(leerCeldas(QVariant::fromValue(cambiado)).value(QPoint(0, 0)), (Celda{0, 7, 1, 0}));
    QCOMPARE(leerCeldas(deA), a);
    // Lo que no entra en 16 bits no se recuerda: se lee como lo leería el motor.
    const QVariant grande = escribirCeldas({{QPoint(0, 0), Celda{0, 65536, 0, 0}}});
    // The column 65536 is 0 once cut to 16 bits. Serving the cells that were passed in would
    // return 65536 and differ from what the written bytes say.
    QCOMPARE(leerCeldas(grande).value(QPoint(0, 0)), (Celda{0, 0, 0, 0}));
}

void BaldosasPrueba::celdasLeer_data() {
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<Celdas>("celdas");
    // Two header bytes, two cells of 12 and one stray byte, 99: 27 in all. The fields hold 1 to 12
    // in order, so a shifted or swapped field would show up.
    QList<int> dos{0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10, 0, 11, 0, 12, 0, 99};
    const Celdas esperadas{{QPoint(1, 2), Celda{3, 4, 5, 6}}, {QPoint(7, 8), Celda{9, 10, 11, 12}}};
    QByteArray crudo;
    for (int b : dos)
        crudo.append(char(b));
    QTest::newRow("nulo") << QVariant() << Celdas();
    QTest::newRow("no es un constructor") << QVariant(QStringLiteral("AAAA")) << Celdas();
    QTest::newRow("solo el encabezado") << bytes({0, 0}) << Celdas();
    // The header plus 11 bytes, one short of a cell, so nothing is read.
    QTest::newRow("13 bytes") << bytes({0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}) << Celdas();
    QTest::newRow("27 bytes son dos celdas") << bytes(dos) << esperadas;
    QTest::newRow("en Base64") << QVariant::fromValue(Constructor{"PackedByteArray", {QString::fromLatin1(crudo.toBase64())}})
                               << esperadas;
    // The break is placed in the middle of the text, where the decoder has to skip it without
    // losing the characters that follow.
    QTest::newRow("Base64 con saltos de línea")
        << QVariant::fromValue(Constructor{"PackedByteArray", {QString::fromLatin1(crudo.toBase64()).insert(8, "\n ")}})
        << esperadas;
    // 261 keeps its low eight bits, 5, so x is 5. The two -1 become 0xff, 0xff, which make y = -1.
    QTest::newRow("bytes fuera de rango toman los 8 bajos")
        << bytes({0, 0, 256 + 5, 0, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0}) << Celdas{{QPoint(5, -1), Celda{}}};
    // Two cells at (1, 1), with source 1 and then source 2: the hash keeps a single entry, the
    // later one.
    QTest::newRow("la misma posición dos veces: gana la última")
        << bytes({0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0})
        << Celdas{{QPoint(1, 1), Celda{2, 0, 0, 0}}};
}

void BaldosasPrueba::celdasLeer() {
    QFETCH(QVariant, valor);
    QFETCH(Celdas, celdas);
    QCOMPARE(leerCeldas(valor), celdas);
}

// Lo que escribe el editor (un QByteArray) y lo que se lee de un archivo (la lista de números)
// son el mismo valor y el mismo texto; cualquier número distinto los separa.
void BaldosasPrueba::dosFormasDeBytes_data() {
    QTest::addColumn<QList<int>>("numeros");
    QTest::addColumn<QList<int>>("otros");
    // Includes -1 and 255 so that bytes above 127 take part, where a signed char would give a
    // negative number.
    const QList<int> dos = numerosDe(crudoDe({{QPoint(-1, 2), Celda{0, 255, 3, 0}}, {QPoint(5, 2), Celda{1, 2, 3, 4}}}));
    QList<int> largos = numerosDe(crudoDe(grande()));
    QList<int> largosCambiados = largos;
    // Third from the end is the high byte of atlasY in the last cell, which was 0. With the
    // difference this close to the end, a comparison that gives up early would miss it.
    largosCambiados[largos.size() - 3] = 9;
    QTest::newRow("vacío") << QList<int>() << QList<int>{0};
    QTest::newRow("solo el encabezado") << QList<int>{0, 0} << QList<int>{0, 0, 0};
    QList<int> dosFuera = dos;
    // Turns 255 into 511. The low eight bits are the same, so leerCeldas would find the same cell,
    // yet the numbers differ and the values must not be equal.
    dosFuera[2] += 256;
    QTest::newRow("dos celdas") << dos << dosFuera;
    QTest::newRow("un número negativo no es un byte") << QList<int>{0, 255} << QList<int>{0, -1};
    QTest::newRow("capa grande") << largos << largosCambiados;
}

void BaldosasPrueba::dosFormasDeBytes() {
    QFETCH(QList<int>, numeros);
    QFETCH(QList<int>, otros);
    QByteArray crudo;
    for (int n : numeros)
        crudo.append(char(n));
    const QVariant juntos = QVariant::fromValue(Constructor{QStringLiteral("PackedByteArray"), {QVariant(crudo)}});
    const QVariant deAUno = bytes(numeros);
    // Compared in both directions because the two sides hold different forms, and equality must
    // not depend on which one comes first.
    QVERIFY(juntos == deAUno);
    QVERIFY(deAUno == juntos);
    QCOMPARE(texto(juntos), texto(deAUno));
    // Otra vez: lo recordado de la primera escritura es lo mismo.
    QCOMPARE(texto(juntos), texto(deAUno));
    QVERIFY(juntos != bytes(otros));
    QVERIFY(bytes(otros) != juntos);
    // The name of the constructor counts too: the same numbers under another type are another
    // value.
    QVERIFY(juntos != QVariant::fromValue(Constructor{QStringLiteral("PackedInt32Array"), deAUno.value<Constructor>().argumentos}));
}

// Cambiar una celda en su lugar deja lo mismo que leer la capa entera, cambiarla y escribirla.
void BaldosasPrueba::cambiarCelda_data() {
    QTest::addColumn<QVariant>("antes");
    QTest::addColumn<QPoint>("celda");
    QTest::addColumn<bool>("borrar");
    QTest::addColumn<bool>("cambia");
    const QList<std::pair<QPoint, Celda>> enOrden{{QPoint(-1, 0), Celda{0, 1, 1, 0}},
                                                  {QPoint(0, 0), Celda{0, 2, 0, 0}},
                                                  {QPoint(2, 0), Celda{0, 3, 0, 0}},
                                                  {QPoint(1, 1), Celda{0, 4, 0, 0}},
                                                  {QPoint(-3, 2), Celda{0, 5, 0, 0}}};
    // The hash has no order of its own, so escribirCeldas has to sort the cells. That makes
    // escrita a layer in order, while the reversed list below gives one that isn't.
    Celdas comoHash;
    for (const auto& [p, c] : enOrden)
        comoHash.insert(p, c);
    const QVariant escrita = escribirCeldas(comoHash);
    QList<std::pair<QPoint, Celda>> alReves(enOrden.rbegin(), enOrden.rend());
    // La pintada es la baldosa (7, 1): la celda (0, 0) pasa a tenerla.
    QTest::newRow("una vacía antes de todas") << escrita << QPoint(5, -1) << false << true;
    // In row 0 the new cell goes before (-1, 0). The order must compare signed numbers: as raw
    // 16-bit values, negative columns would land after the positive ones.
    QTest::newRow("una vacía con x negativa") << escrita << QPoint(-2, 0) << false << true;
    QTest::newRow("una vacía en el medio") << escrita << QPoint(1, 0) << false << true;
    QTest::newRow("una vacía después de todas") << escrita << QPoint(0, 3) << false << true;
    QTest::newRow("otra baldosa en una pintada") << escrita << QPoint(0, 0) << false << true;
    QTest::newRow("borra la primera") << escrita << QPoint(-1, 0) << true << true;
    QTest::newRow("borra una del medio") << escrita << QPoint(1, 1) << true << true;
    QTest::newRow("borra la última") << escrita << QPoint(-3, 2) << true << true;
    // Nothing to remove: the function must answer false and leave the text as it was.
    QTest::newRow("borrar una vacía no cambia") << escrita << QPoint(1, 0) << true << false;
    // Leaves the layer without cells, the case where hayCeldas has to turn false.
    QTest::newRow("borra la única") << escribirCeldas({{QPoint(4, 4), Celda{}}}) << QPoint(4, 4) << true << true;
    QTest::newRow("sin celdas todavía") << QVariant() << QPoint(3, 3) << false << true;
    QTest::newRow("borrar sin celdas no cambia") << QVariant() << QPoint(3, 3) << true << false;
    QTest::newRow("leída en orden") << leida(enOrden) << QPoint(1, 0) << false << true;
    QTest::newRow("leída al revés queda en orden") << leida(alReves) << QPoint(1, 0) << false << true;
    QTest::newRow("leída al revés, borrar") << leida(alReves) << QPoint(2, 0) << true << true;
    // Removing (1, 0) must also settle the repeated (0, 0): one cell is left there, with the later
    // tile (7, 1), as when the whole layer is read and written.
    QTest::newRow("repetida: gana la última")
        << leida({{QPoint(0, 0), Celda{0, 1, 0, 0}}, {QPoint(0, 0), Celda{0, 7, 1, 0}}, {QPoint(1, 0), Celda{}}})
        << QPoint(1, 0) << true << true;
    QTest::newRow("en Base64")
        << QVariant::fromValue(Constructor{"PackedByteArray", {QString::fromLatin1(crudoDe(alReves).toBase64())}})
        << QPoint(1, 0) << false << true;
    QVariantList otroEncabezado = leida(enOrden).value<Constructor>().argumentos;
    // The expected value comes from escribirCeldas, which starts with 0, 0, so changing a cell
    // also puts that header back.
    otroEncabezado[0] = 1;
    QTest::newRow("otro encabezado")
        << QVariant::fromValue(Constructor{"PackedByteArray", otroEncabezado}) << QPoint(1, 0) << false << true;
    QVariantList conResto = leida(enOrden).value<Constructor>().argumentos;
    // Two bytes don't make a cell, and reading and writing the layer drops them. The change in
    // place has to drop them as well.
    conResto << 3 << 4;
    QTest::newRow("bytes de más al final")
        << QVariant::fromValue(Constructor{"PackedByteArray", conResto}) << QPoint(1, 0) << false << true;
    // A column of 40000 is stored as -25536. The result must match escribirCeldas both in the
    // bytes and in the place where the cell ends up.
    QTest::newRow("fuera de los 16 bits") << escrita << QPoint(40000, 0) << false << true;
    QTest::newRow("capa grande, en el medio") << escribirCeldas([] {
        Celdas c;
        for (const auto& [p, una] : grande())
            c.insert(p, una);
        // Opens a gap at index 25 · 300 + 150 = 7650, so painting that cell has to insert among
        // thousands on either side.
        c.remove(QPoint(150, 25));
        return c;
    }()) << QPoint(150, 25) << false << true;
}

void BaldosasPrueba::cambiarCelda() {
    QFETCH(QVariant, antes);
    QFETCH(QPoint, celda);
    QFETCH(bool, borrar);
    QFETCH(bool, cambia);
    const Celda nueva{0, 7, 1, 0};
    // The reference is built the long way, through the hash. It is done before calling the
    // function under test, which modifies its argument.
    Celdas leidas = leerCeldas(antes);
    if (borrar)
        leidas.remove(celda);
    else
        leidas.insert(celda, nueva);
    const QVariant esperado = escribirCeldas(leidas);

    QVariant valor = antes;
    // Needs the namespace: inside the class the plain name finds the test slot. A null pointer
    // asks for the cell to be erased, and the result says whether anything changed.
    QCOMPARE(tolvo::cambiarCelda(valor, celda, borrar ? nullptr : &nueva), cambia);
    if (!cambia) {
        QCOMPARE(texto(valor), texto(antes));
        return;
    }
    // The text and the value are checked separately, since the same contents can be held as one
    // byte array or as a list of numbers.
    QCOMPARE(texto(valor), texto(esperado));
    QVERIFY(valor == esperado);
    QCOMPARE(leerCeldas(valor), leerCeldas(esperado));
    // Must agree with the full read on whether the layer still has cells.
    QCOMPARE(hayCeldas(valor), !leidas.isEmpty());
}

// Lo que dice que cambió, aplicado a las celdas de antes, da las de después.
void BaldosasPrueba::unaCeldaCambiada_data() {
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QByteArray>("despues");
    QTest::addColumn<bool>("una");
    using Lista = QList<std::pair<QPoint, Celda>>;
    // The second and third cells share the same tile, so inserting or removing between them leaves
    // neighbouring bytes that look alike, where it is harder to tell which cell changed.
    const Lista base{{QPoint(0, 0), Celda{0, 1, 0, 0}},
                     {QPoint(1, 0), Celda{0, 2, 0, 0}},
                     {QPoint(2, 0), Celda{0, 2, 0, 0}},
                     {QPoint(0, 1), Celda{0, 3, 0, 0}}};
    // Works on a copy of base, so each row starts from the same four cells whatever the other rows
    // do to theirs.
    const auto con = [&base](const std::function<void(Lista&)>& cambiar) {
        Lista l = base;
        cambiar(l);
        return crudoDe(l);
    };
    const QByteArray b = crudoDe(base);
    QTest::newRow("iguales") << b << QByteArray(b) << true;
    QTest::newRow("otra baldosa") << b << con([](Lista& l) { l[1].second.atlasY = 5; }) << true;
    // A moved cell still counts as one change, although it takes two steps on the hash: remove (0,
    // 1) and put (7, 7).
    QTest::newRow("otro lugar") << b << con([](Lista& l) { l[3].first = QPoint(7, 7); }) << true;
    QTest::newRow("una más al principio") << b << con([](Lista& l) { l.prepend({QPoint(0, -1), Celda{}}); }) << true;
    QTest::newRow("una más en el medio") << b << con([](Lista& l) { l.insert(2, {QPoint(3, 3), Celda{0, 2, 0, 0}}); })
                                         << true;
    // The bytes grow by 12 but the cells decode to the same hash, because both copies share a
    // position. Putting the repeated cell again is harmless.
    QTest::newRow("una más igual a su vecina") << b << con([](Lista& l) { l.insert(2, l[2]); }) << true;
    QTest::newRow("una más al final") << b << con([](Lista& l) { l.append({QPoint(9, 9), Celda{0, 3, 0, 0}}); }) << true;
    QTest::newRow("una menos al principio") << b << con([](Lista& l) { l.removeFirst(); }) << true;
    QTest::newRow("una menos en el medio") << b << con([](Lista& l) { l.removeAt(2); }) << true;
    QTest::newRow("una menos al final") << b << con([](Lista& l) { l.removeLast(); }) << true;
    QTest::newRow("la única menos") << crudoDe({base[0]}) << crudoDe({}) << true;
    QTest::newRow("dos cambiadas") << b << con([](Lista& l) {
        l[0].second.atlasX = 6;
        l[3].second.atlasX = 6;
    }) << false;
    QTest::newRow("dos más") << b << con([](Lista& l) { l << l[0] << l[1]; }) << false;
    // The size differs by exactly one cell, so the size alone can't decide: what comes after the
    // inserted cell has to match as well.
    QTest::newRow("una más y otra cambiada") << b << con([](Lista& l) {
        l.prepend({QPoint(0, -1), Celda{}});
        l[3].second.atlasX = 6;
    }) << false;
    QTest::newRow("otro encabezado") << b << QByteArray(b).replace(0, 1, "\x01") << false;
    // One extra byte gives 2 + 48 + 1 = 51, which no whole number of cells can fill.
    QTest::newRow("no son celdas enteras") << b << QByteArray(b).append('\0') << false;
    const Lista muchas = grande();
    QTest::newRow("capa grande, una en el medio") << crudoDe(muchas) << [&muchas] {
        Lista l = muchas;
        // Index 7777 is row 25, column 277. Its atlas column was 277 % 8 = 5, so 9 is a real
        // change.
        l[7777].second.atlasX = 9;
        return crudoDe(l);
    }() << true;
    QTest::newRow("capa grande, una menos al final") << crudoDe(muchas) << crudoDe(muchas.mid(0, muchas.size() - 1))
                                                     << true;
}

void BaldosasPrueba::unaCeldaCambiada() {
    QFETCH(QByteArray, antes);
    QFETCH(QByteArray, despues);
    QFETCH(bool, una);
    const auto celdasDe = [](const QByteArray& crudo) {
        return leerCeldas(QVariant::fromValue(Constructor{QStringLiteral("PackedByteArray"), {QVariant(crudo)}}));
    };
    CeldaCambiada cambio;
    QCOMPARE(tolvo::unaCeldaCambiada(antes, despues, &cambio), una);
    // Without a single change there is nothing to apply, and the contents of cambio aren't looked
    // at.
    if (!una)
        return;
    Celdas celdas = celdasDe(antes);
    // Removing goes before putting: if both name the same position, the new cell must be the one
    // that stays.
    if (cambio.quitada)
        celdas.remove(cambio.quitadaEn);
    if (cambio.puesta)
        celdas.insert(cambio.puestaEn, cambio.celda);
    QCOMPARE(celdas, celdasDe(despues));
    // Identical data is accepted with true but must report neither a removal nor a new cell.
    // Different data must report at least one of them.
    QCOMPARE(cambio.quitada || cambio.puesta, antes != despues);
}

void BaldosasPrueba::corpusCeldas() {
    int capas = 0;
    int total = 0;
    for (const auto& [donde, escena] : corpus::escenasCon(QStringLiteral("tile_map_data"))) {
        // The name is captured again by hand because C++17 doesn't let a lambda capture a
        // structured binding directly. A failed QVERIFY2 inside returns from the lambda only, so
        // the walk goes on with the next node.
        corpus::recorrer(escena->raiz.get(), [&, &donde = donde](const Nodo* n) {
            if (n->tipo != QLatin1String("TileMapLayer") || !n->propiedades.contains("tile_map_data"))
                return;
            const QVariant valor = n->propiedades.value("tile_map_data");
            const Celdas celdas = leerCeldas(valor);
            // Decodes the Base64 here, apart from leerCeldas, to have an independent count of the
            // bytes.
            const QByteArray crudo = QByteArray::fromBase64(
                valor.value<Constructor>().argumentos.value(0).toString().toLatin1());
            QVERIFY2((crudo.size() - 2) % 12 == 0, qPrintable(donde + ":" + n->nombre));
            // An equal count also shows that no position is repeated: two cells in the same place
            // would leave the hash with one entry fewer.
            QVERIFY2(celdas.size() == (crudo.size() - 2) / 12, qPrintable(donde + ":" + n->nombre));
            QVERIFY2(leerCeldas(escribirCeldas(celdas)) == celdas, qPrintable(donde + ":" + n->nombre));
            ++capas;
            total += int(celdas.size());
        });
    }
    // These minimums keep the test from passing without having checked anything, as it would if
    // the corpus were empty or its layers stopped being recognised.
    QVERIFY2(capas >= 10, qPrintable(QString::number(capas)));
    QVERIFY(total > 1000);
}

void BaldosasPrueba::corpusJuegos() {
    int juegos = 0;
    for (const corpus::Hallado& h : corpus::recursosDeTipo(QStringLiteral("TileSet"))) {
        const Baldosas b = leerBaldosas(h.valor);
        if (b.recurso.tipo.isEmpty())
            continue;  // sin atlas en "sources/0": el editor no lo edita
        ++juegos;
        // Written without any edit, so whatever differs from the original was introduced by
        // reading or writing.
        const QVariant escrito = escribirBaldosas(b);
        const Baldosas otra = leerBaldosas(escrito);
        QCOMPARE(otra.textura, b.textura);
        QCOMPARE(otra.tamano, b.tamano);
        QCOMPARE(otra.baldosas, b.baldosas);
        QCOMPARE(otra.choques, b.choques);
        // El atlas vuelve entero, y del juego no falta nada: a lo sumo se agrega
        // "tile_size" y "sources/0" pasa al final.
        QVERIFY2(atlasDe(escrito) == atlasDe(h.valor), qPrintable(h.donde));
        const Interno antes = h.valor.value<Interno>();
        const Interno despues = escrito.value<Interno>();
        // Looked up by key and not by position, because "sources/0" may have moved. The loop after
        // it goes the other way, to catch properties that weren't there before.
        for (const auto& [clave, valor] : antes.propiedades)
            QVERIFY2(despues.valor(clave) == valor, qPrintable(h.donde + " " + clave));
        for (const auto& par : despues.propiedades)
            QVERIFY2(antes.valor(par.first).isValid() || par.first == QLatin1String("tile_size"),
                     qPrintable(h.donde + " " + par.first));
        QCOMPARE(despues.propiedades.last().first, QStringLiteral("sources/0"));
    }
    QVERIFY2(juegos >= 8, qPrintable(QString::number(juegos)));
}

// The .moc included below has to come after the class: Q_OBJECT is used in a .cpp, so the
// generated code needs the full declaration in this same translation unit.
MI_TOLVO_PRUEBA(BaldosasPrueba)
#include "baldosas_prueba.moc"
