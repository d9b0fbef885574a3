// El programa cortado en cada llamada al sistema que cambia archivos (un SIGKILL en el hijo, con
// la biblioteca de corte): al volver a abrir el proyecto en la ventana, lo encuentra entero, como
// estaba antes o como quedaba después, sin nada de más en la carpeta.
#include "editor/ventana_tolvo.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "editor/seguir_rutas.h"
#include "modelo/proyecto.h"
#include "plataforma/archivos.h"

#include <QDirIterator>
#include <QProcess>

#include <dlfcn.h>

using namespace pruebas;

namespace {

const char* const kProyecto = "[proyecto]\nnombre=Monedas\nescena_principal=principal.tscn\n";
const char* const kMoneda = "[gd_scene format=3]\n\n[node name=\"Moneda\" type=\"Sprite2D\"]\n";
const char* const kPrincipal =
    "[gd_scene load_steps=3 format=3]\n\n"
    "[ext_resource type=\"Script\" path=\"res://jugador.tlv\" id=\"1_j\"]\n"
    "[ext_resource type=\"PackedScene\" path=\"res://objetos/moneda.tscn\" id=\"2_m\"]\n\n"
    "[node name=\"Principal\" type=\"Node2D\"]\nscript = ExtResource(\"1_j\")\n\n"
    "[node name=\"Moneda\" parent=\".\" instance=ExtResource(\"2_m\")]\n";
const char* const kCofre =
    "[gd_scene load_steps=2 format=3]\n\n"
    "[ext_resource type=\"PackedScene\" path=\"res://objetos/moneda.tscn\" id=\"1_m\"]\n\n"
    "[node name=\"Cofre\" type=\"Node2D\"]\n\n"
    "[node name=\"Moneda\" parent=\".\" instance=ExtResource(\"1_m\")]\n";
const char* const kJugador = "basado_en Nodo2D\n\nfuncion _al_iniciar():\n\tvar m = cargar(\"res://objetos/moneda.tscn\")\n";

void armar(const QString& carpeta) {
    const QDir dir(carpeta);
    escribirArchivo(dir.filePath("proyecto.mitolvo"), kProyecto);
    escribirArchivo(dir.filePath("principal.tscn"), kPrincipal);
    escribirArchivo(dir.filePath("jugador.tlv"), kJugador);
    escribirArchivo(dir.filePath("objetos/moneda.tscn"), kMoneda);
    escribirArchivo(dir.filePath("objetos/cofre.tscn"), kCofre);
    escribirArchivo(dir.filePath("fondo.png"), QByteArray(3000, 'a'));
    escribirArchivo(dir.filePath("../afuera.png"), QByteArray(5000, 'b'));
}

// Todo lo que hay en la carpeta, también lo oculto y las carpetas vacías.
QMap<QString, QByteArray> foto(const QString& carpeta) {
    QMap<QString, QByteArray> hay;
    const QDir dir(carpeta);
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        hay.insert(dir.relativeFilePath(ruta), it.fileInfo().isDir() ? QByteArray("(carpeta)") : leerArchivo(ruta));
    }
    return hay;
}

QString diferencias(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b) {
    QStringList distintas;
    QStringList nombres = a.keys() + b.keys();
    nombres.removeDuplicates();
    for (const QString& nombre : nombres)
        if (a.value(nombre) != b.value(nombre) || a.contains(nombre) != b.contains(nombre))
            distintas << nombre;
    return distintas.join(QStringLiteral(", "));
}

// Lo que hace el hijo: la orden, en la carpeta del proyecto, entre el principio y el fin del corte.
int hijo(const QStringList& orden) {
    const auto empezar = reinterpret_cast<void (*)()>(::dlsym(RTLD_DEFAULT, "mi_corte_empezar"));
    const auto terminar = reinterpret_cast<void (*)()>(::dlsym(RTLD_DEFAULT, "mi_corte_terminar"));
    if (!empezar || !terminar || orden.size() < 4)
        return 3;
    tolvo::Proyecto proyecto;
    if (!proyecto.abrir(orden[1]))
        return 4;
    const QString desde = proyecto.enDisco(orden[2]);
    bool bien = false;
    empezar();
    if (orden[0] == u"renombrar") {
        const QString hasta = QFileInfo(desde).dir().filePath(orden[3]);
        bien = tolvo::renombrarEnElProyecto(proyecto, desde, hasta, QFileInfo(desde).isDir());
    } else if (orden[0] == u"guardar") {
        bien = quimbal::plataforma::escribirEntero(desde, orden[3].toUtf8());
    } else if (orden[0] == u"traer") {
        bien = quimbal::plataforma::copiarEntero(QDir(orden[1]).filePath(orden[3]), desde);
    }
    terminar();
    return bien ? 0 : 1;
}

}  // namespace

class CortesPrueba : public QObject {
    Q_OBJECT

    QTemporaryDir lugar;

    // El hijo cortado en la llamada `en` (0: sin cortar); cuántas hizo, si no se cortó. Con
    // `lleno`, la llamada `en` falla como en un disco lleno y lo que queda es la salida del hijo
    // (0 si hizo todo, 1 si no pudo) menos 10.
    int correr(const QString& carpeta, const QStringList& orden, int en, bool* cortado, bool lleno = false) {
        QProcess proceso;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(MI_CORTE));
        entorno.insert(QStringLiteral("MI_CORTE_EN"), QString::number(en));
        if (lleno)
            entorno.insert(QStringLiteral("MI_CORTE_FALLA"), QStringLiteral("1"));
        entorno.insert(QStringLiteral("MI_CORTE_CUENTA"), lugar.filePath(QStringLiteral("cuenta")));
        proceso.setProcessEnvironment(entorno);
        QStringList argumentos{QStringLiteral("--hijo"), orden[0], carpeta};
        argumentos << orden.mid(1);
        proceso.start(QCoreApplication::applicationFilePath(), argumentos);
        if (!proceso.waitForFinished(60000))
            return -1;
        *cortado = proceso.exitStatus() == QProcess::CrashExit;
        if (*cortado)
            return 0;
        if (lleno || proceso.exitCode() != 0)
            return -proceso.exitCode() - 10;
        return leerArchivo(lugar.filePath(QStringLiteral("cuenta"))).trimmed().toInt();
    }

    // Una carpeta nueva con el proyecto de siempre.
    QString copia(const QString& nombre) {
        const QString carpeta = lugar.filePath(nombre + QStringLiteral("/proyecto"));
        armar(carpeta);
        return carpeta;
    }

    // Los renombres de siempre: un archivo, la escena principal, una carpeta y solo mayúsculas.
    static void renombres() {
        QTest::addColumn<QStringList>("orden");
        QTest::newRow("renombrar una escena") << QStringList{"renombrar", "objetos/moneda.tscn", "moneda2.tscn"};
        QTest::newRow("renombrar la escena principal") << QStringList{"renombrar", "principal.tscn", "inicio.tscn"};
        QTest::newRow("renombrar una carpeta") << QStringList{"renombrar", "objetos", "cosas"};
        QTest::newRow("cambiar solo mayúsculas") << QStringList{"renombrar", "objetos/moneda.tscn", "Moneda.tscn"};
    }

private slots:
    void cortes_data() {
        renombres();
        // Cortado justo al poner la copia en su lugar, queda una entera al lado: «principal.tscn.hZfugy».
        QTest::newRow("guardar una escena")
            << QStringList{"guardar", "principal.tscn", "[gd_scene format=3]\n\n[node name=\"Otra\" type=\"Node2D\"]\n"};
        QTest::newRow("traer una imagen que ya estaba") << QStringList{"traer", "fondo.png", "../afuera.png"};
    }
    void cortes() {
        QFETCH(QStringList, orden);
        const QString etiqueta = QString::fromUtf8(QTest::currentDataTag());
        tolvo::VentanaTolvo ventana(QStringLiteral("/no/hay/motor"), nullptr, nullptr);

        const QString antesDe = copia(etiqueta + QStringLiteral(" antes"));
        QVERIFY(ventana.abrirProyecto(antesDe));
        const QMap<QString, QByteArray> antes = foto(antesDe);
        const QString entero = copia(etiqueta + QStringLiteral(" entero"));
        bool cortado = false;
        const int llamadas = correr(entero, orden, 0, &cortado);
        QVERIFY2(llamadas > 2, qPrintable(QString::number(llamadas)));
        QVERIFY(ventana.abrirProyecto(entero));
        const QMap<QString, QByteArray> despues = foto(entero);
        QVERIFY2(despues != antes, "sin cortar, el cambio se hace");

        for (int en = 1; en <= llamadas; ++en) {
            const QString carpeta = copia(etiqueta + QStringLiteral(" %1").arg(en));
            QCOMPARE(correr(carpeta, orden, en, &cortado), 0);
            QVERIFY2(cortado, qPrintable(QStringLiteral("corte en la llamada %1").arg(en)));
            QVERIFY(ventana.abrirProyecto(carpeta));
            const QMap<QString, QByteArray> queda = foto(carpeta);
            QVERIFY2(queda == antes || queda == despues,
                     qPrintable(QStringLiteral("corte en la llamada %1 de %2: distinto de antes en «%3», de después en «%4»")
                                    .arg(en)
                                    .arg(llamadas)
                                    .arg(diferencias(queda, antes), diferencias(queda, despues))));
            // La pestaña abierta es la escena principal que quedó en el disco.
            QVERIFY(ventana.escenaActual);
            QCOMPARE(ventana.escenaActual->ruta, QStringLiteral("res://") + ventana.proyecto.escenaPrincipal);
        }
    }

    // El disco se llena en cada escritura del renombre, una por vez: lo que no se pudo hacer
    // entero queda como estaba sin esperar a que se abra el proyecto, y el chico lo sabe (el hijo
    // sale con 1); lo que se hizo (una bajada al disco que falla no cuenta) queda entero.
    void discoLlenoEnCadaEscritura_data() { renombres(); }
    void discoLlenoEnCadaEscritura() {
        QFETCH(QStringList, orden);
        const QString etiqueta = QStringLiteral("lleno ") + QString::fromUtf8(QTest::currentDataTag());
        const QMap<QString, QByteArray> antes = foto(copia(etiqueta + QStringLiteral(" antes")));
        const QString entero = copia(etiqueta + QStringLiteral(" entero"));
        bool cortado = false;
        const int llamadas = correr(entero, orden, 0, &cortado);
        QVERIFY(llamadas > 2);
        const QMap<QString, QByteArray> despues = foto(entero);
        int fallaron = 0;
        for (int en = 1; en <= llamadas; ++en) {
            const QString carpeta = copia(etiqueta + QStringLiteral(" %1").arg(en));
            const int salida = correr(carpeta, orden, en, &cortado, true);
            QVERIFY(!cortado);
            const QMap<QString, QByteArray> queda = foto(carpeta);
            const QString donde = QStringLiteral("falla en la llamada %1 de %2: distinto de %3 en «%4»").arg(en).arg(llamadas);
            if (salida == -11) {
                ++fallaron;
                QVERIFY2(queda == antes, qPrintable(donde.arg(QStringLiteral("antes"), diferencias(queda, antes))));
            } else {
                QCOMPARE(salida, -10);
                QVERIFY2(queda == despues, qPrintable(donde.arg(QStringLiteral("después"), diferencias(queda, despues))));
            }
        }
        QVERIFY(fallaron > 0);
    }

    // El diario está en la carpeta del proyecto, que puede venir de cualquier lado: uno que
    // nombra algo de afuera (por una ruta o por una carpeta que es un enlace) se tira sin tocar nada.
    void diarioQueSaleDelProyecto_data() {
        QTest::addColumn<QByteArray>("diario");
        QTest::newRow("renombra afuera")
            << QByteArray(R"({"desde":"../afuera.png","hasta":"../robado.png","pasaje":"","carpeta":false,"cambios":["principal.tscn"]})");
        QTest::newRow("por un enlace")
            << QByteArray(R"({"desde":"enlace/afuera.png","hasta":"enlace/robado.png","pasaje":"","carpeta":false,"cambios":["principal.tscn"]})");
        QTest::newRow("reemplaza afuera")
            << QByteArray(R"({"desde":"fondo.png","hasta":"cielo.png","pasaje":"","carpeta":false,"cambios":["../afuera.png"]})");
        QTest::newRow("de paso en otra carpeta")
            << QByteArray(R"({"desde":"fondo.png","hasta":"Fondo.png","pasaje":"../.renombrando-1-Fondo.png","carpeta":false,"cambios":["principal.tscn"]})");
    }
    void diarioQueSaleDelProyecto() {
        QFETCH(QByteArray, diario);
        const QString carpeta = copia(QStringLiteral("diario ") + QString::fromUtf8(QTest::currentDataTag()));
        const QDir dir(carpeta);
        QVERIFY(QFile::link(QFileInfo(dir.filePath("..")).absoluteFilePath(), dir.filePath("enlace")));
        QVERIFY(escribirArchivo(dir.filePath("../.mi-tolvo-renombre-0"), "pisado"));
        QVERIFY(escribirArchivo(dir.filePath(".mi-tolvo-renombre"), diario));
        const QMap<QString, QByteArray> afuera = foto(dir.filePath(".."));
        tolvo::terminarRenombreCortado(carpeta);
        QVERIFY(!QFile::exists(dir.filePath(".mi-tolvo-renombre")));
        QMap<QString, QByteArray> queda = foto(dir.filePath(".."));
        queda.remove(QStringLiteral("proyecto/.mi-tolvo-renombre"));
        QMap<QString, QByteArray> esperado = afuera;
        esperado.remove(QStringLiteral("proyecto/.mi-tolvo-renombre"));
        QVERIFY2(queda == esperado, qPrintable(diferencias(queda, esperado)));
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--hijo") == 0) {
        QCoreApplication app(argc, argv);
        return hijo(app.arguments().mid(2));
    }
    QTemporaryDir casa;
    pruebas::aislar(casa.path());
    QApplication app(argc, argv);
    CortesPrueba prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "cortes_prueba.moc"
