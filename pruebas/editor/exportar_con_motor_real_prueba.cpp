// Exportar para Windows con el motor de verdad, como lo hace el chico: «Proyecto → Exportar para
// Windows…», el nombre del archivo y Enter. La plantilla de Windows se arma acá con mingw (un .exe
// chico con la sección "pck" donde el motor mete el juego) y se pone donde Godot guarda las suyas,
// en la carpeta de su versión. El juego exportado se corre con --main-pack en el motor de Linux.
#include "editor/ventana_tolvo.h"

#include "comun/motor_real.h"
#include "comun/prueba.h"
#include "comun/tablas.h"
#include "editor/exportacion.h"
#include "lenguaje/explicador.h"
#include "ventana_ayudas.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardPaths>

using tolvo::VentanaTolvo;
using namespace pruebas;

namespace {

const char* const kEscenaDelJuego =
    "[gd_scene load_steps=2 format=3]\n\n"
    "[ext_resource type=\"Script\" path=\"res://principal.tlv\" id=\"1_p\"]\n\n"
    "[node name=\"Principal\" type=\"Node2D\"]\n"
    "script = ExtResource(\"1_p\")\n";

const char* const kGuion =
    "basado_en Nodo2D\n\n"
    "funcion _al_iniciar():\n"
    "\tescribir_mensajes(\"JUEGO_EXPORTADO_ANDANDO\")\n";

// La plantilla: el motor busca la sección "pck" para meter el juego, y ".rsrc" para el ícono.
const char* const kPlantilla =
    "static const char relleno[1100000] __attribute__((used)) = {1};\n"
    "static const char lugar[8] __attribute__((section(\"pck\"), used)) = {0};\n"
    "int main() { return lugar[0] + relleno[0]; }\n";
const char* const kSinSeccion = "int main() { return 0; }\n";
const char* const kRecursos =
    "1 ICON \"icono.ico\"\n"
    "1 VERSIONINFO\nFILEVERSION 1,0,0,0\nPRODUCTVERSION 1,0,0,0\nBEGIN\n"
    "  BLOCK \"StringFileInfo\"\n  BEGIN\n    BLOCK \"040904b0\"\n    BEGIN\n"
    "      VALUE \"ProductName\", \"plantilla\"\n      VALUE \"FileVersion\", \"1.0.0.0\"\n"
    "    END\n  END\n"
    "  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\", 0x409, 1200\n  END\n"
    "END\n";

bool compilar(const QString& carpeta, const QByteArray& fuente, const QString& exe, QString* error) {
    escribir(QDir(carpeta).filePath(QStringLiteral("plantilla.cpp")), fuente);
    escribir(QDir(carpeta).filePath(QStringLiteral("recursos.rc")), kRecursos);
    QFile::remove(QDir(carpeta).filePath(QStringLiteral("icono.ico")));
    QFile::copy(QStringLiteral(":/tolvo/juego.ico"), QDir(carpeta).filePath(QStringLiteral("icono.ico")));
    const QList<QPair<QString, QStringList>> pasos{
        {QStringLiteral("x86_64-w64-mingw32-windres"),
         {QStringLiteral("recursos.rc"), QStringLiteral("-O"), QStringLiteral("coff"), QStringLiteral("-o"),
          QStringLiteral("recursos.o")}},
        {QStringLiteral("x86_64-w64-mingw32-g++"),
         {QStringLiteral("-O2"), QStringLiteral("-s"), QStringLiteral("-o"), exe, QStringLiteral("plantilla.cpp"),
          QStringLiteral("recursos.o")}}};
    for (const auto& [programa, argumentos] : pasos) {
        QProcess p;
        p.setWorkingDirectory(carpeta);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programa, argumentos);
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            *error = programa + QStringLiteral(": ") + QString::fromUtf8(p.readAll()) + p.errorString();
            return false;
        }
    }
    return true;
}

}  // namespace

class ExportarConMotorRealPrueba : public QObject {
    Q_OBJECT

    QTemporaryDir raiz;
    QString plantillas;  // la carpeta de Godot de la versión del motor, bajo un XDG_DATA_HOME propio
    std::unique_ptr<VentanaTolvo> ventana;

    QString ruta(const QString& relativa) const { return raiz.filePath(relativa); }

    // Exporta con el menú; devuelve si salió bien.
    bool exportar(const QString& destino, bool esperaLaCaja) {
        QSignalSpy exporto(ventana.get(), &VentanaTolvo::exporto);
        QList<Respuesta> respuestas{escribirRutaYEnter(destino)};
        if (esperaLaCaja)
            respuestas << caja(QMessageBox::Ok);
        Contestador c(respuestas);
        tocar(*ventana, QStringLiteral("Proyecto"), QStringLiteral("Exportar para Windows…"));
        if (!exporto.wait(180000) && exporto.isEmpty())
            return false;
        for (int i = 0; i < 500 && c.quedan() > 0; ++i)
            QTest::qWait(10);
        return c.quedan() == 0 && exporto.first().at(0).toBool();
    }

private slots:
    void initTestCase() {
        MI_TOLVO_PIDE_MOTOR_REAL();
        const Corrida version = correrMotorReal({QStringLiteral("--headless"), QStringLiteral("--version")});
        // Godot nombra sus carpetas de plantillas hasta el estado: "4.6.3.stable".
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("(\\d+\\.\\d+\\.\\d+\\.[a-z]+)")).match(QString::fromUtf8(version.salida));
        QVERIFY2(m.hasMatch(), version.salida.constData());
        qputenv("XDG_DATA_HOME", ruta(QStringLiteral("datos")).toLocal8Bit());
        plantillas = ruta(QStringLiteral("datos/godot/export_templates/") + m.captured(1));
        QVERIFY(QDir().mkpath(plantillas));
    }

    void init() {
        const QString proyecto = ruta(QStringLiteral("aventura"));
        QDir(proyecto).removeRecursively();
        QVERIFY(tolvo::Proyecto::crear(proyecto, QStringLiteral("Aventura")));
        QVERIFY(escribir(proyecto + QStringLiteral("/principal.tscn"), kEscenaDelJuego));
        QVERIFY(escribir(proyecto + QStringLiteral("/principal.tlv"), kGuion));
        ventana = std::make_unique<VentanaTolvo>(motorReal(), &traductorIncluido(), &explicadorIncluido());
        QVERIFY(ventana->abrirProyecto(proyecto));
        ventana->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
    }
    void cleanup() { ventana.reset(); }

    // La plantilla en la carpeta de Godot de su versión: se la encuentra, el motor exporta y el
    // juego corre metido en el .exe.
    void exportaYElJuegoCorre() {
        QString error;
        QVERIFY2(compilar(ruta(QString()), kPlantilla, plantillas + QStringLiteral("/windows_release_x86_64.exe"),
                          &error),
                 qPrintable(error));
        const QString destino = ruta(QStringLiteral("salida/aventura.exe"));
        QDir().mkpath(QFileInfo(destino).absolutePath());
        QVERIFY2(exportar(destino, true), qPrintable(ventana->textoDeMensajes().join(u'\n')));
        QVERIFY(ventana->textoDeMensajes().last().startsWith(QStringLiteral("✔ Listo: ")));
        QCOMPARE(QDir(QFileInfo(destino).absolutePath()).entryList(QDir::Files), QStringList{"aventura.exe"});
        const Corrida juego = correrMotorReal({QStringLiteral("--headless"), QStringLiteral("--main-pack"), destino,
                                               QStringLiteral("--quit-after"), QStringLiteral("30")});
        QVERIFY2(juego.salida.contains("JUEGO_EXPORTADO_ANDANDO"), juego.salida.constData());
    }

    // Antes: «Probá ejecutarlo (▶) primero» aunque el juego no tenía ningún error, lo que dijo el
    // motor (con sus códigos de color) en una carpeta que se borra, y un aventura.tmp al lado.
    void queFallaDiceLaRazon() {
        QString error;
        QVERIFY2(compilar(ruta(QString()), kSinSeccion, plantillas + QStringLiteral("/windows_release_x86_64.exe"),
                          &error),
                 qPrintable(error));
        const QString destino = ruta(QStringLiteral("falla/aventura.exe"));
        QDir().mkpath(QFileInfo(destino).absolutePath());
        QVERIFY(!exportar(destino, false));
        const QString dicho = ventana->textoDeMensajes().last();
        QVERIFY2(dicho.startsWith(QStringLiteral("✖ No se pudo exportar el juego. El motor dijo: «PCK Embedding: "
                                                 "Executable \"pck\" section not found.»")),
                 qPrintable(dicho));
        QVERIFY(!dicho.contains(QStringLiteral("Probá ejecutarlo")));
        const QRegularExpressionMatch registro = QRegularExpression(QStringLiteral("quedó en «(.+)»\\.$")).match(dicho);
        QVERIFY2(registro.hasMatch(), qPrintable(dicho));
        const QByteArray guardado = leer(registro.captured(1));
        QVERIFY(guardado.contains("PCK Embedding"));
        QVERIFY(!guardado.contains('\x1b'));
        // En la carpeta de datos del programa, no en la del juego, que la próxima corrida borra.
        QCOMPARE(registro.captured(1),
                 QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                                          + QStringLiteral("/exportar.txt")));
        QCOMPARE(QDir(QFileInfo(destino).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Sin plantilla se dice dónde ponerla: en la carpeta de Godot de la versión del motor.
    void sinPlantillaDiceDonde() {
        QFile::remove(plantillas + QStringLiteral("/windows_release_x86_64.exe"));
        QSignalSpy exporto(ventana.get(), &VentanaTolvo::exporto);
        ventana->exportarA(ruta(QStringLiteral("nada/aventura.exe")));
        QCOMPARE(exporto.count(), 1);
        const QString dicho = ventana->textoDeMensajes().last();
        QVERIFY2(dicho.contains(QDir::toNativeSeparators(plantillas)), qPrintable(dicho));
        QVERIFY(dicho.contains(QStringLiteral("windows_release_x86_64.exe")));
        QVERIFY(!dicho.contains(QStringLiteral("Volvé a instalar")));
    }
};

MI_TOLVO_PRUEBA(ExportarConMotorRealPrueba)
#include "exportar_con_motor_real_prueba.moc"
