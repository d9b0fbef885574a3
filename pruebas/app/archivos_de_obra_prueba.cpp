/*
 * Tests how an obra is saved as obra.json in a folder and read back, using real files in a
 * temporary folder that is new for each test. A reading ends as Leida, SinObra, Danada or Nueva,
 * and in the last three the Obra passed in must keep what it had. Saving is tried with two kinds
 * of full disk, and in both the previous obra.json must stay byte for byte, with no stray files
 * beside it. The rest covers the names of folders, the choice of where to save or open, and the
 * resources missing from disk. It relies on POSIX calls such as setrlimit and mkfifo.
 */
#include "app/archivos_de_obra.h"

#include "app/obra.h"

#include "comun/disco_chico.h"
#include "comun/prueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <cmath>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace quimbal;

namespace {

// Mientras vive, ningún archivo de este proceso puede pasar de `tope` bytes: como un disco
// lleno a mitad de una escritura.
class DiscoChico {
public:
    explicit DiscoChico(rlim_t tope) {
        // By default SIGXFSZ kills the process when a write goes over the limit. Ignored, the
        // write just fails with an error, which is what a full disk looks like.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &antes);
        rlimit ahora = antes;
        // Lowers only the soft limit: a process without privileges cannot raise the hard one
        // again, and the destructor could not put it back.
        ahora.rlim_cur = tope;
        setrlimit(RLIMIT_FSIZE, &ahora);
    }
    ~DiscoChico() { setrlimit(RLIMIT_FSIZE, &antes); }

private:
    // Both limits as they were before, for the destructor to restore.
    rlimit antes{};
};

// Una obra como la escribe el programa, con una pieza con guion, cambiada por `cambiar` (en la obra
// o en su primera pieza).
QByteArray obraCambiada(const std::function<void(QJsonObject&, QJsonObject&)>& cambiar) {
    Obra obra = Obra::nueva();
    // Gives the piece a script with one stack and one block, so that the changes have something to
    // alter at guion[0].
    obra.pieza(QStringLiteral("pieza_1"))->guion = {Pila{QPointF(10, 10), {bloqueNuevo(QStringLiteral("al_empezar"))}}};
    QJsonObject o = obra.aJson();
    QJsonArray piezas = o.value(QStringLiteral("piezas")).toArray();
    QJsonObject pieza = piezas.at(0).toObject();
    // Both arguments are loose copies: what is changed in `pieza` does not reach `o` until it is
    // put back below.
    cambiar(o, pieza);
    // If `cambiar` replaced the whole list in `o`, that change stands and the piece is not put
    // back. With "piezas" turned into a text, for example, the comparison fails and the text
    // remains.
    if (o.value(QStringLiteral("piezas")) == QJsonValue(piezas)) {
        piezas.replace(0, pieza);
        o.insert(QStringLiteral("piezas"), piezas);
    }
    return QJsonDocument(o).toJson();
}

}  // namespace

class ArchivosDeObraPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void carpetaDeObras();
    void nombreDeCarpeta_data();
    void nombreDeCarpeta();
    void noPisaOtraObra();
    void carpetaParaAbrir_data();
    void carpetaParaAbrir();
    void guardarYLeer();
    void sinObra();
    void danada_data();
    void danada();
    void numeroQueNoEsFinito();
    void discoLlenoNoCortaLaObra();
    void discoLlenoConUnaObraChica();
    void deOtraVersion_data();
    void deOtraVersion();
    void queNoEsUnArchivoComun_data();
    void queNoEsUnArchivoComun();
    void carpetaQueNoSePuedeCrear();
    void archivosQueFaltan();

private:
    // The folder of the test under way. Assigning another one deletes the previous folder with
    // everything in it.
    std::unique_ptr<QTemporaryDir> raiz;
};

// Qt Test calls it before each test and also before each row of a table, so no row sees the files
// of another.
void ArchivosDeObraPrueba::init() {
    raiz = std::make_unique<QTemporaryDir>();
}

void ArchivosDeObraPrueba::carpetaDeObras() {
    // The quimbal:: prefix is needed: inside the class the plain name is the test slot, which
    // hides the function being tested.
    QCOMPARE(quimbal::carpetaDeObras(),
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Mi Quimbal"));
}

void ArchivosDeObraPrueba::nombreDeCarpeta_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("carpeta");
    QTest::newRow("nuevo") << "Mi juego" << "Mi juego";
    // Forbidden characters are removed, not replaced: the colon and the question mark go, and the
    // blank that was there stays.
    QTest::newRow("dos puntos y pregunta") << "La: gran?carrera" << "La grancarrera";
    QTest::newRow("los nueve") << "a\\b/c:d*e?f\"g<h>i|j" << "abcdefghij";
    QTest::newRow("solo prohibidos") << ":?*|" << "Mi juego";
    QTest::newRow("blancos") << "   " << "Mi juego";
    QTest::newRow("vacío") << "" << "Mi juego";
    QTest::newRow("blancos alrededor") << "  Hola  " << "Hola";
    QTest::newRow("dos puntos seguidos") << ".." << "Mi juego";
    QTest::newRow("un punto") << "." << "Mi juego";
    // Nothing is left after removing blanks and dots from the end, so the default name is used.
    QTest::newRow("puntos y blancos") << " . . ." << "Mi juego";
    // Blanks and dots at the end go together: removing the blank uncovers the dots, which are
    // removed too.
    QTest::newRow("puntos al final") << "Fin... " << "Fin";
    // Without its slashes the text is a single folder name and no longer climbs to the parent;
    // dots at the start are kept.
    QTest::newRow("subir con barras") << "../../afuera" << "....afuera";
    QTest::newRow("punto al empezar") << ".oculto" << ".oculto";
}

void ArchivosDeObraPrueba::nombreDeCarpeta() {
    QFETCH(QString, nombre);
    QFETCH(QString, carpeta);
    QCOMPARE(quimbal::nombreDeCarpeta(nombre), carpeta);
}

void ArchivosDeObraPrueba::noPisaOtraObra() {
    const QString obras = raiz->filePath(QStringLiteral("obras"));
    QCOMPARE(carpetaParaGuardar(obras, QStringLiteral("Mi juego")), obras + QStringLiteral("/Mi juego"));
    // Una carpeta sin obra.json se puede usar.
    QVERIFY(QDir().mkpath(obras + QStringLiteral("/Mi juego")));
    QCOMPARE(carpetaParaGuardar(obras, QStringLiteral("Mi juego")), obras + QStringLiteral("/Mi juego"));
    QVERIFY(pruebas::escribirArchivo(obras + QStringLiteral("/Mi juego/obra.json"), "{}"));
    // With the plain name and number 2 both taken by an obra.json, the next free folder is number
    // 3.
    QVERIFY(pruebas::escribirArchivo(obras + QStringLiteral("/Mi juego 2/obra.json"), "{}"));
    QCOMPARE(carpetaParaGuardar(obras, QStringLiteral("Mi juego")), obras + QStringLiteral("/Mi juego 3"));
    // The name is cleaned before looking for a free folder: «..» becomes «Mi juego» and ends in
    // the same place.
    QCOMPARE(carpetaParaGuardar(obras, QStringLiteral("..")), obras + QStringLiteral("/Mi juego 3"));
}

void ArchivosDeObraPrueba::carpetaParaAbrir_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("abierta");
    QTest::newRow("carpeta que existe") << "@/otra/Juego" << "@/otra/Juego";
    // A bare name is looked up inside the folder of obras. That folder is not created here, so the
    // answer does not depend on it existing.
    QTest::newRow("nombre de una obra") << "Juego" << "@/obras/Juego";
    // An absolute path is returned as it came even if it does not exist, and is not hung from the
    // folder of obras.
    QTest::newRow("absoluta que no existe") << "@/no/hay" << "@/no/hay";
}

void ArchivosDeObraPrueba::carpetaParaAbrir() {
    QFETCH(QString, ruta);
    QFETCH(QString, abierta);
    QVERIFY(QDir().mkpath(raiz->filePath(QStringLiteral("otra/Juego"))));
    // The table uses @ for the temporary folder because init makes a different one for each row,
    // after the table was filled.
    ruta.replace(u'@', raiz->path());
    abierta.replace(u'@', raiz->path());
    QCOMPARE(quimbal::carpetaParaAbrir(ruta, raiz->filePath(QStringLiteral("obras"))), abierta);
}

void ArchivosDeObraPrueba::guardarYLeer() {
    Obra obra = Obra::nueva();
    obra.nombre = QStringLiteral("¡Ñandú!");
    obra.pieza(QStringLiteral("pieza_1"))->codigo = QStringLiteral("basado_en Nodo2D\n");
    // None of these folders exists yet, so saving has to create the whole path, accents and
    // opening sign included.
    const QString carpeta = raiz->filePath(QStringLiteral("a/b/¡Ñandú!"));
    QVERIFY(guardarObra(obra, carpeta));
    const QByteArray escrito = pruebas::leerArchivo(carpeta + QStringLiteral("/obra.json"));
    QCOMPARE(escrito, QJsonDocument(obra.aJson()).toJson(QJsonDocument::Indented));
    Obra leida;
    QCOMPARE(leerObra(carpeta, &leida), Lectura::Leida);
    // Compares through the JSON, which covers everything that is saved without listing it field by
    // field.
    QCOMPARE(leida.aJson(), obra.aJson());
    // Sin archivos sueltos de la escritura.
    QCOMPARE(QDir(carpeta).entryList(QDir::Files), QStringList{QStringLiteral("obra.json")});
}

void ArchivosDeObraPrueba::sinObra() {
    Obra obra;
    // A recognisable name: if it is still there afterwards, the failed reading did not touch the
    // obra it was given.
    obra.nombre = QStringLiteral("la de antes");
    QCOMPARE(leerObra(raiz->path(), &obra), Lectura::SinObra);
    // A folder that does not exist gives the same result as one without obra.json, not an error of
    // its own.
    QCOMPARE(leerObra(raiz->filePath(QStringLiteral("no/hay")), &obra), Lectura::SinObra);
    QCOMPARE(obra.nombre, QStringLiteral("la de antes"));
}

void ArchivosDeObraPrueba::danada_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("vacío") << QByteArray();
    QTest::newRow("cortado") << QByteArray("{\"formato\": 1, \"nombre\": \"Mi ju");
    QTest::newRow("un arreglo") << QByteArray("[1, 2]");
    // The length is given by hand because the text starts with a NUL: without it the array would
    // be empty and repeat the first row.
    QTest::newRow("basura") << QByteArray("\x00\xff\x13 hola", 9);
    // JSON bien escrito, pero lo que trae no es lo que escribimos: se leería como si faltara.
    QTest::newRow("piezas que no son una lista") << obraCambiada([](QJsonObject& o, QJsonObject&) {
        o.insert(QStringLiteral("piezas"), QStringLiteral("no es una lista"));
    });
    QTest::newRow("escenas que son un objeto") << obraCambiada([](QJsonObject& o, QJsonObject&) {
        o.insert(QStringLiteral("escenas"), QJsonObject{{QStringLiteral("id"), QStringLiteral("escena_1")}});
    });
    QTest::newRow("una pieza que es un texto") << obraCambiada([](QJsonObject& o, QJsonObject&) {
        o.insert(QStringLiteral("piezas"), QJsonArray{QStringLiteral("pieza_1")});
    });
    QTest::newRow("el nombre es un número") << obraCambiada([](QJsonObject& o, QJsonObject&) {
        o.insert(QStringLiteral("nombre"), 7);
    });
    QTest::newRow("el guion de una pieza es un texto") << obraCambiada([](QJsonObject&, QJsonObject& p) {
        p.insert(QStringLiteral("guion"), QStringLiteral("al_empezar"));
    });
    QTest::newRow("la posición con un texto") << obraCambiada([](QJsonObject&, QJsonObject& p) {
        // One coordinate in quotes is enough: a text that looks like a number is not converted, it
        // counts as damage.
        p.insert(QStringLiteral("posicion"), QJsonArray{QStringLiteral("10"), 20});
    });
    QTest::newRow("un bloque con un número de valor") << obraCambiada([](QJsonObject&, QJsonObject& p) {
        QJsonArray guion = p.value(QStringLiteral("guion")).toArray();
        QJsonObject pila = guion.at(0).toObject();
        pila.insert(QStringLiteral("bloques"),
                    QJsonArray{QJsonObject{{QStringLiteral("def"), QStringLiteral("al_empezar")},
                                           {QStringLiteral("valores"), QJsonArray{3}}}});
        // The JSON values are copies, so the change is put back from the inside out: the stack
        // into the script and the script into the piece.
        guion.replace(0, pila);
        p.insert(QStringLiteral("guion"), guion);
    });
    QTest::newRow("un recurso que es null") << obraCambiada([](QJsonObject& o, QJsonObject&) {
        o.insert(QStringLiteral("recursos"), QJsonArray{QJsonValue()});
    });
    // QJsonDocument deja pasar un NUL crudo adentro de un texto: la pieza se llamaba «Ca».
    QByteArray conNul = obraCambiada([](QJsonObject&, QJsonObject& p) {
        p.insert(QStringLiteral("nombre"), QStringLiteral("Ca@sa"));
    });
    conNul.replace('@', '\0');
    QTest::newRow("un NUL crudo en un nombre") << conNul;
}

void ArchivosDeObraPrueba::danada() {
    QFETCH(QByteArray, bytes);
    const QString ruta = raiz->filePath(QStringLiteral("obra.json"));
    QVERIFY(pruebas::escribirArchivo(ruta, bytes));
    Obra obra;
    obra.nombre = QStringLiteral("la de antes");
    QCOMPARE(leerObra(raiz->path(), &obra), Lectura::Danada);
    QCOMPARE(obra.nombre, QStringLiteral("la de antes"));
    // Reading must not repair or rewrite a damaged file: its bytes stay the same.
    QCOMPARE(pruebas::leerArchivo(ruta), bytes);
}

// Qt escribe como null un número que no es finito: esa obra es nuestra y se abre.
void ArchivosDeObraPrueba::numeroQueNoEsFinito() {
    Obra obra = Obra::nueva();
    obra.pieza(QStringLiteral("pieza_1"))->posicion = QPointF(std::nan(""), 20);
    QVERIFY(guardarObra(obra, raiz->path()));
    // Makes sure the null really reached the file; otherwise the reading below would prove
    // nothing.
    QVERIFY(pruebas::leerArchivo(raiz->filePath(QStringLiteral("obra.json"))).contains("null"));
    Obra leida;
    QCOMPARE(leerObra(raiz->path(), &leida), Lectura::Leida);
    // Only the coordinate that was not finite is lost: x comes back as 0 and y keeps its 20.
    QCOMPARE(leida.pieza(QStringLiteral("pieza_1"))->posicion, QPointF(0, 20));
}

void ArchivosDeObraPrueba::discoLlenoNoCortaLaObra() {
    const QString carpeta = raiz->filePath(QStringLiteral("obra"));
    Obra vieja = Obra::nueva();
    QVERIFY(guardarObra(vieja, carpeta));
    const QByteArray antes = pruebas::leerArchivo(carpeta + QStringLiteral("/obra.json"));

    Obra grande = Obra::nueva();
    // Sixty more pieces make the new obra over three times larger than the old one, so it cannot
    // fit under the limit set below.
    for (int i = 0; i < 60; ++i)
        grande.agregar(QStringLiteral("personaje"), QPointF(i, i));
    const qsizetype largo = QJsonDocument(grande.aJson()).toJson().size();
    QVERIFY(largo > 3 * antes.size());
    bool guardo = true;
    {
        // The limit lives only inside this block, so the checks and the output of the test are not
        // subject to it. The 100 bytes to spare let the write begin and be cut halfway.
        DiscoChico disco(rlim_t(antes.size() + 100));
        guardo = guardarObra(grande, carpeta);
    }
    QVERIFY(!guardo);
    QCOMPARE(pruebas::leerArchivo(carpeta + QStringLiteral("/obra.json")), antes);
    QCOMPARE(QDir(carpeta).entryList(QDir::Files), QStringList{QStringLiteral("obra.json")});
}

// Una obra de pocos KB entra en el búfer: el disco lleno aparece recién al vaciarlo, y QSaveFile
// no lo mira antes de reemplazar el archivo.
void ArchivosDeObraPrueba::discoLlenoConUnaObraChica() {
    // Unlike the local class with the same name, this one comes from the shared test helpers and
    // is filled and emptied on request.
    pruebas::DiscoChico disco;
    const QString carpeta = disco.ruta(QStringLiteral("Mi juego"));
    Obra obra = Obra::nueva();
    // The first save is made while there is room: it leaves the file that the failed one must
    // respect.
    QVERIFY(guardarObra(obra, carpeta));
    const QByteArray antes = pruebas::leerArchivo(carpeta + QStringLiteral("/obra.json"));
    // Precondition of the test: a larger obra would overflow the buffer, the error would show up
    // while writing, and the flush at the end would go untested.
    QVERIFY2(antes.size() < 16000, qPrintable(QString::number(antes.size())));
    obra.nombre = QStringLiteral("Otro nombre");
    disco.llenar();
    QString motivo;
    const bool guardo = guardarObra(obra, carpeta, &motivo);
    // Makes room again before the checks, which leave the test as soon as one fails.
    disco.vaciar();
    QVERIFY(!guardo);
    // The save has to fail in any case, but the text of the reason is required only when the small
    // disk could be mounted.
    if (disco.montado())
        QCOMPARE(motivo, QStringLiteral("el disco está lleno"));
    QCOMPARE(pruebas::leerArchivo(carpeta + QStringLiteral("/obra.json")), antes);
    QCOMPARE(QDir(carpeta).entryList(QDir::Files), QStringList{QStringLiteral("obra.json")});
}

// Lo que esta versión no conoce se perdería en el próximo guardado: no se abre y no se toca.
void ArchivosDeObraPrueba::deOtraVersion_data() {
    QTest::addColumn<QString>("cambio");
    QTest::newRow("formato 99") << "formato";
    QTest::newRow("una clave nueva") << "clave";
    QTest::newRow("una clave nueva en una pieza") << "pieza";
    QTest::newRow("un bloque que no está") << "bloque";
}

void ArchivosDeObraPrueba::deOtraVersion() {
    QFETCH(QString, cambio);
    Obra obra = Obra::nueva();
    obra.pieza(QStringLiteral("pieza_1"))->guion = {Pila{QPointF(10, 10), {bloqueNuevo(QStringLiteral("al_empezar"))}}};
    QJsonObject o = obra.aJson();
    if (cambio == u"formato") {
        o.insert(QStringLiteral("formato"), 99);
    } else if (cambio == u"clave") {
        o.insert(QStringLiteral("musica_de_fondo"), QStringLiteral("alegre"));
    } else {
        QJsonArray piezas = o.value(QStringLiteral("piezas")).toArray();
        QJsonObject pieza = piezas.at(0).toObject();
        if (cambio == u"pieza") {
            pieza.insert(QStringLiteral("brillo"), 3);
        } else {
            QJsonArray guion = pieza.value(QStringLiteral("guion")).toArray();
            QJsonObject pila = guion.at(0).toObject();
            QJsonArray bloques = pila.value(QStringLiteral("bloques")).toArray();
            // The block is well formed and only its id is unknown. That is the difference from
            // danada: right types with unknown content give Nueva, wrong types give Danada.
            bloques.append(QJsonObject{{QStringLiteral("def"), QStringLiteral("volar_al_cielo")},
                                       {QStringLiteral("valores"), QJsonArray()}});
            pila.insert(QStringLiteral("bloques"), bloques);
            guion.replace(0, pila);
            pieza.insert(QStringLiteral("guion"), guion);
        }
        piezas.replace(0, pieza);
        o.insert(QStringLiteral("piezas"), piezas);
    }
    const QByteArray bytes = QJsonDocument(o).toJson();
    QVERIFY(pruebas::escribirArchivo(raiz->filePath(QStringLiteral("obra.json")), bytes));
    Obra leida;
    leida.nombre = QStringLiteral("la de antes");
    QCOMPARE(leerObra(raiz->path(), &leida), Lectura::Nueva);
    QCOMPARE(leida.nombre, QStringLiteral("la de antes"));
    // The newer obra must still be on disk exactly as it was, for the program that does understand
    // it.
    QCOMPARE(pruebas::leerArchivo(raiz->filePath(QStringLiteral("obra.json"))), bytes);
    // La obra tal como la escribe esta versión sí se lee.
    QVERIFY(pruebas::escribirArchivo(raiz->filePath(QStringLiteral("obra.json")), QJsonDocument(obra.aJson()).toJson()));
    // The same obra without the change does open, so the earlier result was due to the change
    // alone.
    QCOMPARE(leerObra(raiz->path(), &leida), Lectura::Leida);
}

// Un caño con nombre colgaría el programa en open(); /dev/zero lo llenaría hasta que el sistema
// lo mate; uno enorme no es de un chico.
void ArchivosDeObraPrueba::queNoEsUnArchivoComun_data() {
    QTest::addColumn<QString>("cual");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("caño con nombre") << "cano" << "no es un archivo común";
    QTest::newRow("enlace a /dev/zero") << "cero" << "no es un archivo común";
    QTest::newRow("de 20 MB") << "enorme" << "es demasiado grande (20 MB)";
}

void ArchivosDeObraPrueba::queNoEsUnArchivoComun() {
    QFETCH(QString, cual);
    QFETCH(QString, motivo);
    const QString ruta = raiz->filePath(QStringLiteral("obra.json"));
    if (cual == u"cano") {
        // mkfifo takes the path in the encoding of the file system, hence encodeName. Nobody
        // writes to this pipe, so a plain open for reading would wait forever.
        QCOMPARE(::mkfifo(QFile::encodeName(ruta).constData(), 0600), 0);
    } else if (cual == u"cero") {
        // The name is that of an ordinary link, so what has to be examined is the target, an
        // endless device.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), ruta));
    } else {
        QFile enorme(ruta);
        // resize sets the size without writing the content, so the 20 MB cost almost nothing to
        // make.
        QVERIFY(enorme.open(QIODevice::WriteOnly) && enorme.resize(20 * 1024 * 1024));
    }
    Obra obra;
    QString dicho;
    QElapsedTimer reloj;
    reloj.start();
    QCOMPARE(leerObra(raiz->path(), &obra, &dicho), Lectura::Danada);
    // The right answer is not enough: one given only after swallowing a good part of the content
    // would be too late.
    QVERIFY(reloj.elapsed() < 2000);
    QCOMPARE(dicho, motivo);
}

void ArchivosDeObraPrueba::carpetaQueNoSePuedeCrear() {
    // A plain file stands where a parent folder is needed. This fails for any user, whereas
    // removing permissions would not stop root.
    QVERIFY(pruebas::escribirArchivo(raiz->filePath(QStringLiteral("archivo")), "x"));
    QVERIFY(!guardarObra(Obra::nueva(), raiz->filePath(QStringLiteral("archivo/obra"))));
}

void ArchivosDeObraPrueba::archivosQueFaltan() {
    Obra obra;
    obra.recursos << Recurso{QStringLiteral("gato"), TipoRecurso::Imagen, QStringLiteral("gato.png")}
                  << Recurso{QStringLiteral("miau"), TipoRecurso::Sonido, QStringLiteral("miau.wav")};
    // Only the cat is on disk, so the missing one is the sound, reported by its file name and not
    // by its id.
    QVERIFY(pruebas::escribirArchivo(raiz->filePath(QStringLiteral("recursos/gato.png")), "png"));
    QCOMPARE(quimbal::archivosQueFaltan(obra, raiz->filePath(QStringLiteral("recursos"))),
             QStringList{QStringLiteral("miau.wav")});
    // Without a resources folder there is nowhere to look, and nothing is reported as missing
    // although neither file was found.
    QVERIFY(quimbal::archivosQueFaltan(obra, QString()).isEmpty());
}

MI_TOLVO_PRUEBA(ArchivosDeObraPrueba)
#include "archivos_de_obra_prueba.moc"
