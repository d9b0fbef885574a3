/*
 * Checks how Obra::traer brings a picture or sound file into a project: it copies the file to the
 * resource folder, adds an entry to obra.recursos and returns the entry's name. Each test creates
 * its source files with crear, calls traer, then compares the returned name, the message, the list
 * and the files on disk. Two tables drive the size and extension limits and the choice of names;
 * the remaining tests cover repeated names, failed copies and names remembered from another
 * project. init runs before every test and every table row, giving each its own paths.
 */
#include "app/obra.h"

#include "app/opciones.h"

#include "comun/prueba.h"

#include <QDir>
#include <QFile>

using namespace quimbal;

// QtTest keeps table cells as QVariant, so addColumn and QFETCH need this enum registered as a
// metatype.
Q_DECLARE_METATYPE(quimbal::TipoRecurso)

namespace {

// Un archivo del tamaño pedido (ralo: no ocupa disco).
bool crear(const QString& ruta, qint64 bytes) {
    // QFile::open does not create missing parent folders, so they must exist first.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    // The contents are never a real picture or sound, so the rows that expect success rely on the
    // extension and size alone.
    return f.open(QIODevice::WriteOnly) && f.resize(bytes);
}

// Both texts are compared word for word, list of extensions included. The sound one also serves
// the music rows.
const QString kImagenNoSirve = "Ese archivo no sirve: tiene que ser PNG, JPG, JPEG, WEBP, SVG.";
const QString kSonidoNoSirve = "Ese archivo no sirve: tiene que ser WAV, OGG, MP3.";

}  // namespace

class TraerPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void limites_data();
    void limites();
    void nombres_data();
    void nombres();
    void dosVecesElMismoNombre();
    void copiaFallida();
    void sonidosRecordados();

private:
    // One folder lasts for the whole test object, so files left by one row are still there when
    // the next one runs; init separates them by path.
    QTemporaryDir dir;
    QString origenes;
    QString recursos;
};

void TraerPrueba::init() {
    // Names remembered from another project count as taken, so an empty project is passed to keep
    // them from altering the names a row expects.
    recordarPiezas(Obra());
    QVERIFY(dir.isValid());
    // The path is test/row/origen. A test without a table has a null tag, which becomes an empty
    // piece and leaves a harmless double slash. Neither folder is created here, and limites relies
    // on that.
    origenes = dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + "/" +
                            QString::fromUtf8(QTest::currentDataTag()) + "/origen");
    recursos = dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + "/" +
                            QString::fromUtf8(QTest::currentDataTag()) + "/obra/recursos");
}

void TraerPrueba::limites_data() {
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<TipoRecurso>("tipo");
    QTest::addColumn<QString>("error");  // vacío: se acepta
    // It is qint64 so that the products match the column type: QtTest stops on a cell of another
    // type, hence also qint64(10) further down.
    const qint64 mb = 1 << 20;
    // The limit itself is accepted: 8388608 bytes pass and 8388609 do not.
    QTest::newRow("imagen justa") << "foto.png" << 8 * mb << TipoRecurso::Imagen << "";
    QTest::newRow("imagen de más")
        << "foto.png" << 8 * mb + 1 << TipoRecurso::Imagen
        << "Ese archivo es muy grande (más de 8 MB). Probá con uno más chico.";
    QTest::newRow("sonido justo") << "ruido.wav" << 15 * mb << TipoRecurso::Sonido << "";
    QTest::newRow("sonido de más")
        << "ruido.ogg" << 15 * mb + 1 << TipoRecurso::Sonido
        << "Ese archivo es muy grande (más de 15 MB). Probá con uno más chico.";
    QTest::newRow("música de más")
        << "tema.mp3" << 15 * mb + 1 << TipoRecurso::Musica
        << "Ese archivo es muy grande (más de 15 MB). Probá con uno más chico.";
    // 9 MB is over the picture limit but under the music one, so the limit must depend on the
    // type.
    QTest::newRow("música grande pero no tanto") << "tema.mp3" << 9 * mb << TipoRecurso::Musica << "";
    QTest::newRow("extensión en mayúsculas") << "Foto.PNG" << qint64(10) << TipoRecurso::Imagen << "";
    QTest::newRow("gif") << "foto.gif" << qint64(10) << TipoRecurso::Imagen << kImagenNoSirve;
    QTest::newRow("sin extensión") << "foto" << qint64(10) << TipoRecurso::Imagen << kImagenNoSirve;
    QTest::newRow("imagen como sonido") << "foto.png" << qint64(10) << TipoRecurso::Sonido << kSonidoNoSirve;
    QTest::newRow("punto final") << "ruido." << qint64(10) << TipoRecurso::Musica << kSonidoNoSirve;
    // La extensión se mira antes que el tamaño.
    QTest::newRow("grande y de otra clase") << "video.mp4" << 20 * mb << TipoRecurso::Musica << kSonidoNoSirve;
}

void TraerPrueba::limites() {
    QFETCH(QString, archivo);
    QFETCH(qint64, bytes);
    QFETCH(TipoRecurso, tipo);
    QFETCH(QString, error);
    const QString origen = origenes + "/" + archivo;
    QVERIFY(crear(origen, bytes));
    Obra obra;
    // A starting text that traer would not write shows that success leaves the message alone; an
    // empty start could not tell untouched from cleared.
    QString mensaje = "sin tocar";
    const QString nombre = obra.traer(origen, tipo, recursos, &mensaje, QString());
    if (error.isEmpty()) {
        QCOMPARE(mensaje, QString("sin tocar"));
        QVERIFY(!nombre.isEmpty());
        QCOMPARE(obra.recursos.size(), 1);
        QCOMPARE(obra.recursos[0].tipo, tipo);
        // The entry holds a file name relative to the resource folder, so the folder is put in
        // front.
        const QString copia = recursos + "/" + obra.recursos[0].archivo;
        QCOMPARE(QFileInfo(copia).size(), bytes);
        QCOMPARE(QFileInfo(copia).suffix(), QFileInfo(archivo).suffix().toLower());
    } else {
        QCOMPARE(nombre, QString());
        QCOMPARE(mensaje, error);
        QVERIFY(obra.recursos.isEmpty());
        // A rejected file must be turned away before the resource folder is created.
        QVERIFY(!QFileInfo::exists(recursos));
    }
}

void TraerPrueba::nombres_data() {
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<TipoRecurso>("tipo");
    QTest::addColumn<QString>("pedido");
    QTest::addColumn<QStringList>("yaEnLaCarpeta");
    QTest::addColumn<QStringList>("recursosPrevios");  // "nombre|tipo|archivo"
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("copia");
    const QStringList nada;
    QTest::newRow("nombre pedido") << "IMG_001.PNG" << TipoRecurso::Imagen << "Mi Gato" << nada << nada
                                   << "mi gato" << "mi_gato.png";
    QTest::newRow("sin nombre pedido") << "Foto.PNG" << TipoRecurso::Imagen << "" << nada << nada << "foto"
                                       << "foto.png";
    // A request of only spaces counts as none, so the file's name is used, with its inner dot
    // turned into a space.
    QTest::newRow("dos puntos") << "mi.foto.png" << TipoRecurso::Imagen << "  " << nada << nada << "mi foto"
                                << "mi_foto.png";
    QTest::newRow("sin letras") << "!!!.png" << TipoRecurso::Imagen << "¿?" << nada << nada << "mio" << "mio.png";
    QTest::newRow("acentos") << "c.ogg" << TipoRecurso::Musica << "¡Mi Canción!" << nada << nada << "mi canción"
                             << "mi_cancion.ogg";
    QTest::newRow("eñe") << "c.png" << TipoRecurso::Imagen << "Ñandú" << nada << nada << "ñandú" << "nandu.png";
    QTest::newRow("sonido de fábrica") << "x.wav" << TipoRecurso::Sonido << "Moneda" << nada << nada
                                       << "moneda 2" << "moneda_2.wav";
    // Name and file are numbered separately: «moneda» is taken and gives «moneda 2», then
    // moneda_2.wav is occupied and gives moneda_2_2.wav, while the name stays.
    QTest::newRow("sonido de fábrica y archivo ocupado")
        << "x.wav" << TipoRecurso::Sonido << "Moneda" << QStringList{"moneda_2.wav"} << nada << "moneda 2"
        << "moneda_2_2.wav";
    QTest::newRow("música de fábrica") << "x.mp3" << TipoRecurso::Musica << "alegre" << nada << nada << "alegre 2"
                                       << "alegre_2.mp3";
    QTest::newRow("una imagen puede llamarse como un sonido")
        << "x.png" << TipoRecurso::Imagen << "disparo" << nada << nada << "disparo 2" << "disparo_2.png";
    // Names are shared between types: a picture called «gato» pushes the sound to «gato 2».
    QTest::newRow("nombre de otra clase") << "x.wav" << TipoRecurso::Sonido << "gato" << nada
                                          << QStringList{"gato|0|gato.png"} << "gato 2" << "gato_2.wav";
    QTest::newRow("nombre libre, archivo ocupado")
        << "x.png" << TipoRecurso::Imagen << "foto" << QStringList{"foto.png", "foto_2.png"} << nada << "foto"
        << "foto_3.png";
    QTest::newRow("nombre ocupado dos veces")
        << "x.png" << TipoRecurso::Imagen << "foto" << nada << QStringList{"foto|0|otra.png", "foto 2|1|a.wav"}
        << "foto 3" << "foto_3.png";
    // 45 characters: the name is cut to 40 and then numbered, so the result has 42.
    const QString largo = QString("abcdefghij").repeated(4) + "klmno";
    QTest::newRow("largo cortado antes de numerar")
        << "x.png" << TipoRecurso::Imagen << largo << nada << QStringList{largo.left(40) + "|0|a.png"}
        << largo.left(40) + " 2" << largo.left(40) + "_2.png";
    // Un sonido cuya raíz es la de uno de fábrica sonaría como el de fábrica.
    QTest::newRow("raíz de un sonido de fábrica") << "x.wav" << TipoRecurso::Sonido << "Explosión" << nada << nada
                                                  << "explosión" << "explosion_2.wav";
    QTest::newRow("raíz de una música de fábrica")
        << "x.ogg" << TipoRecurso::Musica << "Mistério" << nada << nada << "mistério" << "misterio_2.ogg";
    // Between sounds the extension does not tell files apart: perro.ogg already takes the root
    // «perro», so perro.wav becomes perro_2.wav.
    QTest::newRow("raíz de otro sonido en la carpeta")
        << "perro.wav" << TipoRecurso::Sonido << "" << QStringList{"perro.ogg"} << nada << "perro"
        << "perro_2.wav";
    // Here the folder is empty and the name «gato» is free; the root is taken only by the file
    // listed in the project's entry.
    QTest::newRow("raíz de otro sonido de la obra")
        << "gato.mp3" << TipoRecurso::Musica << "" << nada << QStringList{"miau|1|gato.wav"} << "gato"
        << "gato_2.mp3";
    QTest::newRow("una imagen no choca con sonidos")
        << "x.png" << TipoRecurso::Imagen << "Explosión" << QStringList{"explosion.ogg"} << nada << "explosión"
        << "explosion.png";
    QTest::newRow("raíz de una imagen no ocupa un sonido")
        << "perro.wav" << TipoRecurso::Sonido << "" << QStringList{"perro.png"} << nada << "perro" << "perro.wav";
}

void TraerPrueba::nombres() {
    QFETCH(QString, archivo);
    QFETCH(TipoRecurso, tipo);
    QFETCH(QString, pedido);
    QFETCH(QStringList, yaEnLaCarpeta);
    QFETCH(QStringList, recursosPrevios);
    QFETCH(QString, nombre);
    QFETCH(QString, copia);
    const QString origen = origenes + "/" + archivo;
    // Three bytes against one for the files already present, so the final size check shows that
    // the new file was copied under the expected name.
    QVERIFY(crear(origen, 3));
    for (const QString& a : yaEnLaCarpeta) QVERIFY(crear(recursos + "/" + a, 1));
    Obra obra;
    for (const QString& r : recursosPrevios) {
        const QStringList partes = r.split('|');
        // The middle number is cast straight to TipoRecurso, so these rows depend on the enum's
        // values. No file is created for these entries.
        obra.recursos << Recurso{partes[0], static_cast<TipoRecurso>(partes[1].toInt()), partes[2]};
    }
    QString error;
    QCOMPARE(obra.traer(origen, tipo, recursos, &error, pedido), nombre);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(obra.recursos.last().nombre, nombre);
    QCOMPARE(obra.recursos.last().tipo, tipo);
    QCOMPARE(obra.recursos.last().archivo, copia);
    QCOMPARE(QFileInfo(recursos + "/" + copia).size(), qint64(3));
    // The original must remain: traer copies, it does not move.
    QCOMPARE(QFile(origen).exists(), true);
}

void TraerPrueba::dosVecesElMismoNombre() {
    QVERIFY(crear(origenes + "/a.png", 5));
    QVERIFY(crear(origenes + "/b.png", 7));
    Obra obra;
    QString error;
    QCOMPARE(obra.traer(origenes + "/a.png", TipoRecurso::Imagen, recursos, &error, "Foto"), QString("foto"));
    QCOMPARE(obra.traer(origenes + "/b.png", TipoRecurso::Imagen, recursos, &error, "Foto"), QString("foto 2"));
    QCOMPARE(obra.recursos[0].archivo, QString("foto.png"));
    QCOMPARE(obra.recursos[1].archivo, QString("foto_2.png"));
    QCOMPARE(QFileInfo(recursos + "/foto_2.png").size(), qint64(7));
    // Con la carpeta creada con todos sus padres.
    QVERIFY(QFileInfo(recursos).isDir());
}

void TraerPrueba::copiaFallida() {
    Obra obra;
    QString error;
    QCOMPARE(obra.traer(origenes + "/no_existe.png", TipoRecurso::Imagen, recursos, &error, "x"), QString());
    QCOMPARE(error, QString("No se pudo copiar el archivo: no está."));
    QVERIFY(obra.recursos.isEmpty());
    // Una carpeta que no se puede crear: un archivo ocupa su lugar.
    QVERIFY(crear(origenes + "/a.wav", 2));
    // A sibling path, outside the usual resource folder, where a plain file prevents creating a
    // folder of that name.
    const QString ocupada = recursos + "_ocupada";
    QVERIFY(crear(ocupada, 1));
    // Cleared so that the text compared next can only come from the second call.
    error.clear();
    QCOMPARE(obra.traer(origenes + "/a.wav", TipoRecurso::Sonido, ocupada, &error, "x"), QString());
    QCOMPARE(error, QString("No se pudo copiar el archivo."));
    QVERIFY(obra.recursos.isEmpty());
}

void TraerPrueba::sonidosRecordados() {
    // Los sonidos propios recordados para las listas también ocupan su nombre.
    Obra otra;
    otra.recursos << Recurso{"ladrido", TipoRecurso::Sonido, "ladrido.wav"};
    // otra is never handed to traer; its sound's name reaches the new project only through this
    // call.
    recordarPiezas(otra);
    QVERIFY(crear(origenes + "/l.png", 2));
    Obra obra;
    QString error;
    QCOMPARE(obra.traer(origenes + "/l.png", TipoRecurso::Imagen, recursos, &error, "ladrido"),
             QString("ladrido 2"));
}

MI_TOLVO_PRUEBA(TraerPrueba)
#include "traer_prueba.moc"
