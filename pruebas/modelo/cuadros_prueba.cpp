/*
 * Tests how sprite animations pass between resource values and plain records, and how a texture
 * value becomes a pixmap. The first slots feed leerCuadros and escribirCuadros with values built
 * by dic, sprites and textura, and compare them through resumen or as whole dictionaries. The
 * image slots save small pictures inside one shared temporary folder and ask imagenDeTextura for
 * them, each slot with project names of its own so that they don't meet. The last slot repeats the
 * round trip on what the corpus helpers find.
 */
#include "modelo/cuadros.h"

#include "modelo/proyecto.h"

#include "comun/prueba.h"
#include "corpus.h"

#include <QDateTime>
#include <QDir>
#include <QImage>

using namespace tolvo;

Q_DECLARE_METATYPE(QList<tolvo::AnimacionDeCuadros>)

namespace {

Diccionario dic(const QList<std::pair<QVariant, QVariant>>& pares) {
    Diccionario d;
    d.pares = pares;
    return d;
}

// Builds the resource by hand, with animations as its first property, so expected values don't
// depend on escribirCuadros.
QVariant sprites(const QVariantList& animaciones, const QList<std::pair<QString, QVariant>>& otras = {}) {
    Interno r;
    r.tipo = QStringLiteral("SpriteFrames");
    r.propiedades = {{QStringLiteral("animations"), animaciones}};
    r.propiedades += otras;
    return QVariant::fromValue(r);
}

QVariant textura(const QString& ruta) {
    return QVariant::fromValue(Recurso{QStringLiteral("Texture2D"), ruta});
}

QString resumen(const QList<AnimacionDeCuadros>& lista) {
    QStringList partes;
    for (const AnimacionDeCuadros& a : lista) {
        QStringList cuadros;
        for (const Cuadro& c : a.cuadros)
            cuadros << valorATexto(c.textura) + QLatin1Char('*') + QString::number(c.duracion);
        partes << QStringLiteral("%1 %2 %3 [%4]").arg(a.nombre).arg(a.velocidad).arg(a.bucle).arg(cuadros.join(", "));
    }
    return partes.join(QLatin1String(" | "));
}

void guardarImagen(const QString& ruta, QColor color, QSize tamano = QSize(4, 4)) {
    // QImage::save doesn't create folders, so the path has to exist first.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QImage imagen(tamano, QImage::Format_ARGB32);
    imagen.fill(color);
    // By default a failed QVERIFY returns only from this helper: the test is marked as failed, but
    // the slot that called it goes on.
    QVERIFY(imagen.save(ruta, "PNG"));
}

}  // namespace

// A class with Q_OBJECT in a .cpp needs its moc output included at the end of the same file.
class CuadrosPrueba : public QObject {
    Q_OBJECT

private:
    // Shared by all the slots and deleted with the test object. Each project is a subfolder, so a
    // file placed directly here lies outside every project.
    QTemporaryDir m_dir;
    Proyecto proyecto(const QString& nombre) const {
        Proyecto p;
        p.carpeta = m_dir.filePath(nombre);
        QDir().mkpath(p.carpeta);
        return p;
    }

private slots:
    void leer_data();
    void leer();
    void idaYVuelta();
    void escribirDeFabrica();
    void pedazo();
    void imagenDeRecurso();
    void imagenNuevaAlCambiarElArchivo();
    void imagenDeAtlas();
    void corpusIdaYVuelta();
};

void CuadrosPrueba::leer_data() {
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("nulo") << QVariant() << "";
    // The type name matches, but a reference to another file holds no frames itself, so the result
    // is an empty list.
    QTest::newRow("recurso externo") << QVariant::fromValue(Recurso{"SpriteFrames", "res://a.tres"}) << "";
    QTest::newRow("sin animations") << QVariant::fromValue(Interno{"SpriteFrames", {}}) << "";
    QTest::newRow("animations que no es lista")
        << QVariant::fromValue(Interno{"SpriteFrames", {{"animations", QStringLiteral("x")}}}) << "";
    // One animation comes out even with no keys: empty name, speed 0, loop off. These are not the
    // values of a new AnimacionDeCuadros, which escribirDeFabrica expects to be default, 5 and on.
    QTest::newRow("diccionario vacío") << sprites({QVariant::fromValue(Diccionario())}) << " 0 0 []";
    // A wrong element isn't skipped; it still yields an animation, so the list keeps its length.
    QTest::newRow("elemento que no es diccionario") << sprites({QStringLiteral("x")}) << " 0 0 []";
    QTest::newRow("completa") << sprites({QVariant::fromValue(dic(
                                     {{QStringLiteral("frames"),
                                       QVariantList{QVariant::fromValue(dic({{QStringLiteral("duration"), 2.5},
                                                                             {QStringLiteral("texture"),
                                                                              textura("res://a.png")}}))}},
                                      {QStringLiteral("loop"), true},
                                      {QStringLiteral("name"), QVariant::fromValue(NombreClave{"caminar"})},
                                      {QStringLiteral("speed"), 8.0}}))})
                              << "caminar 8 1 [res://a.png*2.5]";
    // A missing duration reads as 1, not 0, and a missing texture as null. The name is plain text
    // here and a NombreClave in the row above; both are accepted.
    QTest::newRow("cuadro sin duración ni textura")
        << sprites({QVariant::fromValue(dic({{QStringLiteral("name"), QStringLiteral("texto")},
                                             {QStringLiteral("frames"), QVariantList{QVariant::fromValue(Diccionario())}}}))})
        << "texto 0 0 [null*1]";
}

void CuadrosPrueba::leer() {
    QFETCH(QVariant, valor);
    QFETCH(QString, esperado);
    QCOMPARE(resumen(leerCuadros(valor)), esperado);
}

void CuadrosPrueba::idaYVuelta() {
    // Un nombre en texto común vuelve como StringName; lo que los registros no
    // tienen (otra clave, otra propiedad) no vuelve.
    const QVariant original = sprites(
        {QVariant::fromValue(dic({{QStringLiteral("speed"), 3.0},
                                  {QStringLiteral("name"), QStringLiteral("saltar")},
                                  {QStringLiteral("extra"), 1},
                                  {QStringLiteral("loop"), false},
                                  {QStringLiteral("frames"),
                                   QVariantList{QVariant::fromValue(dic({{QStringLiteral("texture"), textura("res://b.png")},
                                                                         {QStringLiteral("duration"), 0.5}}))}}}))},
        {{QStringLiteral("resource_local_to_scene"), true}});
    const Interno escrito = escribirCuadros(leerCuadros(original)).value<Interno>();
    QCOMPARE(escrito.tipo, QStringLiteral("SpriteFrames"));
    // Only animations is left: resource_local_to_scene has no place in the records and is lost on
    // the way.
    QCOMPARE(escrito.propiedades.size(), 1);
    const QVariantList animaciones = escrito.valor(QStringLiteral("animations")).toList();
    QCOMPARE(animaciones.size(), 1);
    const Diccionario a = animaciones[0].value<Diccionario>();
    // The input began with speed and had texture ahead of duration; here the keys go as frames,
    // loop, name, speed, and duration comes first in the frame. The key extra is gone.
    const Diccionario esperado = dic(
        {{QStringLiteral("frames"),
          QVariantList{QVariant::fromValue(dic({{QStringLiteral("duration"), 0.5}, {QStringLiteral("texture"), textura("res://b.png")}}))}},
         {QStringLiteral("loop"), false},
         {QStringLiteral("name"), QVariant::fromValue(NombreClave{"saltar"})},
         {QStringLiteral("speed"), 3.0}});
    QCOMPARE(a, esperado);
}

void CuadrosPrueba::escribirDeFabrica() {
    // An empty list still gives a resource with its animations property, holding an empty list,
    // and not a null value.
    QCOMPARE(escribirCuadros({}), sprites({}));
    const Diccionario d = escribirCuadros({AnimacionDeCuadros()}).value<Interno>().valor("animations").toList()[0].value<Diccionario>();
    QCOMPARE(d, dic({{QStringLiteral("frames"), QVariantList()},
                     {QStringLiteral("loop"), true},
                     {QStringLiteral("name"), QVariant::fromValue(NombreClave{"default"})},
                     {QStringLiteral("speed"), 5.0}}));
}

void CuadrosPrueba::pedazo() {
    // The rectangle is x, y, width and height: columns 32 to 63 and rows 0 to 47 of the sheet.
    const Interno atlas = pedazoDeImagen("res://hoja.png", QRectF(32, 0, 32, 48)).value<Interno>();
    QCOMPARE(atlas.tipo, QStringLiteral("AtlasTexture"));
    QCOMPARE(atlas.propiedades.size(), 2);
    // Properties are checked by position, so atlas has to be written before region.
    QCOMPARE(atlas.propiedades[0].first, QStringLiteral("atlas"));
    QCOMPARE(atlas.propiedades[0].second, textura("res://hoja.png"));
    QCOMPARE(atlas.propiedades[1].first, QStringLiteral("region"));
    QCOMPARE(atlas.propiedades[1].second, QVariant(QRectF(32, 0, 32, 48)));
}

void CuadrosPrueba::imagenDeRecurso() {
    const Proyecto uno = proyecto("uno");
    const Proyecto dos = proyecto("dos");
    guardarImagen(uno.carpeta + "/nave.png", Qt::red);
    guardarImagen(dos.carpeta + "/nave.png", Qt::blue, QSize(2, 3));
    guardarImagen(m_dir.filePath("afuera.png"), Qt::green);
    // A file that exists but holds text, to tell "not an image" from "not there".
    QFile escena(uno.carpeta + "/nivel.tscn");
    QVERIFY(escena.open(QIODevice::WriteOnly));
    escena.write("[gd_scene format=3]\n");
    escena.close();

    const QPixmap a = imagenDeTextura(textura("res://nave.png"), uno);
    QCOMPARE(a.size(), QSize(4, 4));
    QCOMPARE(a.toImage().pixelColor(0, 0), QColor(Qt::red));
    // La misma ruta en otro proyecto es otro archivo.
    const QPixmap b = imagenDeTextura(textura("res://nave.png"), dos);
    QCOMPARE(b.size(), QSize(2, 3));
    QVERIFY(imagenDeTextura(textura("res://falta.png"), uno).isNull());
    QVERIFY(imagenDeTextura(textura("res://nivel.tscn"), uno).isNull());
    QVERIFY(imagenDeTextura(textura("res://../afuera.png"), uno).isNull());
    QVERIFY(imagenDeTextura(QVariant(), uno).isNull());
    // The path is good, but plain text is not a texture value, so nothing is loaded.
    QVERIFY(imagenDeTextura(QStringLiteral("res://nave.png"), uno).isNull());
}

void CuadrosPrueba::imagenNuevaAlCambiarElArchivo() {
    const Proyecto p = proyecto("cambia");
    const QString ruta = p.carpeta + "/cara.png";
    guardarImagen(ruta, Qt::red);
    // Dates are set by hand so that the result doesn't depend on how finely the file system tells
    // two quick saves apart.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-100);
    const auto fechar = [&ruta](const QDateTime& fecha) {
        // setFileTime needs an open file, and ReadWrite opens it without emptying it, so the
        // picture survives.
        QFile f(ruta);
        return f.open(QIODevice::ReadWrite) && f.setFileTime(fecha, QFileDevice::FileModificationTime);
    };
    QVERIFY(fechar(antes));
    QCOMPARE(imagenDeTextura(textura("res://cara.png"), p).toImage().pixelColor(0, 0), QColor(Qt::red));
    // Otra imagen con una fecha más vieja todavía: cualquier cambio de fecha cuenta.
    guardarImagen(ruta, Qt::blue);
    // Saving gave the file the present time, so the date must be set after it. It ends up 150
    // seconds back, 50 before the date of the red image.
    QVERIFY(fechar(antes.addSecs(-50)));
    QCOMPARE(imagenDeTextura(textura("res://cara.png"), p).toImage().pixelColor(0, 0), QColor(Qt::blue));
    // Si la fecha no cambió, queda la imagen guardada.
    guardarImagen(ruta, Qt::green);
    // Same date as the blue image, so blue is still returned although the disk now holds green.
    QVERIFY(fechar(antes.addSecs(-50)));
    QCOMPARE(imagenDeTextura(textura("res://cara.png"), p).toImage().pixelColor(0, 0), QColor(Qt::blue));
}

void CuadrosPrueba::imagenDeAtlas() {
    const Proyecto p = proyecto("atlas");
    QImage hoja(64, 32, QImage::Format_ARGB32);
    hoja.fill(Qt::red);
    // Columns 0 to 31 stay red and 32 to 63 turn blue, so a single pixel tells which half was cut
    // out.
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            hoja.setPixelColor(x, y, Qt::blue);
    QVERIFY(hoja.save(p.carpeta + "/hoja.png"));

    const QPixmap derecha = imagenDeTextura(pedazoDeImagen("res://hoja.png", QRectF(32, 0, 32, 32)), p);
    QCOMPARE(derecha.size(), QSize(32, 32));
    // Pixel 0, 0 of the piece is pixel 32, 0 of the sheet; red here would mean that the region's
    // offset was ignored.
    QCOMPARE(derecha.toImage().pixelColor(0, 0), QColor(Qt::blue));
    // Una región sin ancho o sin alto es la hoja entera.
    QCOMPARE(imagenDeTextura(pedazoDeImagen("res://hoja.png", QRectF(32, 0, 0, 32)), p).size(), QSize(64, 32));
    QCOMPARE(imagenDeTextura(pedazoDeImagen("res://hoja.png", QRectF(32, 0, 16, 0)), p).size(), QSize(64, 32));
    // With no region property at all the result is the same as with an empty region.
    Interno sinRegion{"AtlasTexture", {{"atlas", textura("res://hoja.png")}}};
    QCOMPARE(imagenDeTextura(QVariant::fromValue(sinRegion), p).size(), QSize(64, 32));
    QVERIFY(imagenDeTextura(pedazoDeImagen("res://falta.png", QRectF(0, 0, 8, 8)), p).isNull());
    // Having an atlas property isn't enough: the type must be AtlasTexture for it to be followed.
    Interno otroTipo{"ImageTexture", {{"atlas", textura("res://hoja.png")}}};
    QVERIFY(imagenDeTextura(QVariant::fromValue(otroTipo), p).isNull());
}

void CuadrosPrueba::corpusIdaYVuelta() {
    const QList<corpus::Hallado> hallados = corpus::recursosDeTipo(QStringLiteral("SpriteFrames"));
    // A minimum, not an exact count. Without it an absent corpus would give an empty list and the
    // loop would pass having compared nothing.
    QVERIFY2(hallados.size() >= 8, qPrintable(QString::number(hallados.size())));
    int cuadros = 0;
    for (const corpus::Hallado& h : hallados) {
        const QList<AnimacionDeCuadros> leidas = leerCuadros(h.valor);
        QVERIFY2(!leidas.isEmpty(), qPrintable(h.donde));
        const QVariant escrito = escribirCuadros(leidas);
        // Compares what can be read back; the check after it is stricter, since it compares the
        // animations value itself with the one in the file.
        QCOMPARE(resumen(leerCuadros(escrito)), resumen(leidas));
        // Godot no escribe otras claves: todo lo del archivo vuelve igual.
        QVERIFY2(escrito.value<Interno>().valor("animations") == h.valor.value<Interno>().valor("animations"),
                 qPrintable(h.donde));
        for (const AnimacionDeCuadros& a : leidas)
            cuadros += int(a.cuadros.size());
    }
    // Makes sure the comparison ran over real frames and not just over animations with empty
    // lists.
    QVERIFY(cuadros > 100);
}

MI_TOLVO_PRUEBA(CuadrosPrueba)
#include "cuadros_prueba.moc"
