/*
 * Exercises the helpers behind exporting a game as a Windows executable, from writing the preset
 * and finding the engine template to judging and announcing the result. Most checks compare text:
 * a helper gets a string or a path and must return an exact string, with an empty one meaning that
 * nothing was found. The rest work on real files inside temporary folders, so each test builds its
 * own disk state and leaves nothing behind. Where a helper changes the disk, the order of calls
 * matters, as in setting the old executable aside before a new one is written and then either
 * restoring or discarding it.
 */
#include "editor/exportacion.h"

#include "comun/prueba.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace ex = tolvo::paraWindows;

namespace {

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot with the same name. The QFETCH names must match the column names, or the test aborts at run
// time.
class ExportacionPrueba : public QObject {
    Q_OBJECT

private slots:
    void comillas_data();
    void comillas();
    void presets();
    void plantilla();
    void version_data();
    void version();
    void razon_data();
    void razon();
    void iconos();
    void lineaDeIcono();
    void resultado_data();
    void resultado();
    void listo();
    void anterior();
    void escribible();
};

void ExportacionPrueba::comillas_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("escrito");
    // Raw strings keep the backslashes literal. They come out as forward slashes, so the quoted
    // value has no escape sequences to interpret.
    QTest::newRow("ruta de Windows") << R"(C:\Motor\plantilla_windows.exe)" << R"("C:/Motor/plantilla_windows.exe")";
    QTest::newRow("comillas dobles") << R"(El "gran" juego)" << R"("El 'gran' juego")";
    QTest::newRow("salto de línea") << "Uno\nDos" << R"("Uno Dos")";
    // A \r\n pair gives one space, not two, and a lone \r also counts as a line break.
    QTest::newRow("retorno y salto") << "Uno\r\nDos\rTres" << R"("Uno Dos Tres")";
    QTest::newRow("vacío") << "" << R"("")";
}

void ExportacionPrueba::comillas() {
    QFETCH(QString, texto);
    QFETCH(QString, escrito);
    QCOMPARE(ex::entreComillas(texto), escrito);
}

void ExportacionPrueba::presets() {
    // The name carries both quotes and a newline, so this also proves that the values go through
    // the same cleaning as in comillas(): Mi "super"\njuego must appear as 'Mi 'super' juego' on a
    // single line.
    const QString texto = ex::presets(QStringLiteral(R"(C:\Motor\plantilla_windows.exe)"),
                                      QStringLiteral("/tmp/juego/icono_mi_tolvo.ico"),
                                      QStringLiteral("Mi \"super\"\njuego"), true);
    const QString esperado = QStringLiteral(
        "[preset.0]\n\nname=\"Windows\"\nplatform=\"Windows Desktop\"\nrunnable=true\n"
        "export_filter=\"all_resources\"\ninclude_filter=\"\"\n"
        "exclude_filter=\"export_presets.cfg, icono_mi_tolvo.ico\"\nexport_path=\"\"\n\n[preset.0.options]\n\n"
        "custom_template/debug=\"\"\ncustom_template/release=\"C:/Motor/plantilla_windows.exe\"\n"
        "debug/export_console_wrapper=0\nbinary_format/embed_pck=true\nbinary_format/architecture=\"x86_64\"\n"
        "codesign/enable=false\napplication/modify_resources=true\n"
        "application/icon=\"/tmp/juego/icono_mi_tolvo.ico\"\n"
        "application/product_name=\"Mi 'super' juego\"\napplication/file_description=\"Mi 'super' juego\"\n"
        "application/company_name=\"Hecho con Mi Tolvo\"\n");
    QCOMPARE(texto, esperado);
    QCOMPARE(texto.count(u'\n'), 23);  // un nombre con saltos no agrega renglones
    // The last argument decides modify_resources; with true, the full text above expects the
    // opposite value.
    QVERIFY(ex::presets("p", "i", "n", false).contains("application/modify_resources=false\n"));
}

void ExportacionPrueba::plantilla() {
    QTemporaryDir motor;
    QTemporaryDir datos;
    // Both variables point to empty folders before the first lookup, so templates installed on the
    // machine running the test cannot change the result.
    qputenv("APPDATA", datos.path().toLocal8Bit());
    const QString rutaMotor = motor.filePath(QStringLiteral("motor.exe"));
    QTemporaryDir propios;
    qputenv("XDG_DATA_HOME", propios.path().toLocal8Bit());
    const QString version = QStringLiteral("4.7.1.stable");
    QCOMPARE(ex::plantillaWindows(rutaMotor, version), QString());
    const QString deGodot =
        datos.filePath(QStringLiteral("Godot/export_templates/4.7.1.stable/windows_release_x86_64.exe"));
    QVERIFY(pruebas::escribirArchivo(deGodot, "p"));
    // Only the APPDATA copy exists at this point, so it is the one found. The version names the
    // subfolder and must match it exactly.
    QCOMPARE(ex::plantillaWindows(rutaMotor, version), deGodot);
    QCOMPARE(ex::plantillaWindows(rutaMotor), QString());  // sin versión no se sabe qué carpeta mirar
#ifndef Q_OS_WIN
    // Donde la guarda Godot en Linux, con la versión del motor que se usa.
    const QString deLinux = propios.filePath(QStringLiteral("godot/export_templates/4.7.1.stable/windows_release_x86_64.exe"));
    QVERIFY(pruebas::escribirArchivo(deLinux, "p"));
    // The APPDATA copy is still there, so this fixes the precedence too: the XDG folder wins when
    // both have the template.
    QCOMPARE(ex::plantillaWindows(rutaMotor, version), deLinux);
    // The message for a missing template must name the folder where the user has to put it.
    QVERIFY(ex::faltaLaPlantilla(rutaMotor, version).contains(QFileInfo(deLinux).absolutePath()));
#endif
    const QString alLado = motor.filePath(QStringLiteral("plantilla_windows.exe"));
    QVERIFY(pruebas::escribirArchivo(alLado, "p"));
    // A template next to the engine beats both data folders, and the next check shows that it
    // needs no version to be found.
    QCOMPARE(ex::plantillaWindows(rutaMotor, version), alLado);
    QCOMPARE(ex::plantillaWindows(rutaMotor), alLado);
    // The environment belongs to the whole process, and the folders are deleted on return, so the
    // variables must not outlive this test.
    qunsetenv("APPDATA");
    qunsetenv("XDG_DATA_HOME");
}

void ExportacionPrueba::version_data() {
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<QString>("version");
    QTest::newRow("oficial") << "4.6.3.stable.official.a1b2c3d4e" << "4.6.3.stable";
    // The suffix repeats the version number and ends in a newline. The result must stop after the
    // status word, so 4.6.3.stable.debian4.6.3+ds-3 gives 4.6.3.stable.
    QTest::newRow("de Debian") << "4.6.3.stable.debian4.6.3+ds-3\n" << "4.6.3.stable";
    QTest::newRow("sin parche") << "4.7.stable.official.0a1b2c" << "4.7.stable";
    // The status may carry its own number, which is kept: beta2 is not shortened to beta.
    QTest::newRow("beta") << "4.7.beta2.official.0a1b2c" << "4.7.beta2";
    QTest::newRow("otra cosa") << "Unknown command line argument: --version" << "";
}

void ExportacionPrueba::version() {
    QFETCH(QString, respuesta);
    QFETCH(QString, version);
    QCOMPARE(ex::versionDeTexto(respuesta), version);
}

void ExportacionPrueba::razon_data() {
    QTest::addColumn<QString>("salida");
    QTest::addColumn<QString>("razon");
    // Lo que escribe de verdad el motor 4.6.3 con una plantilla sin sección "pck".
    QTest::newRow("sin sección pck")
        << "\x1b[92m[ DONE ]\x1b[39m \x1b[1mfirst_scan_filesystem\x1b[22m\n\x1b[0m\n"
           "ERROR: Condition \"section_entries[resource_index].name != \".rsrc\"\" is true. Returning: ERR_CANT_OPEN\n"
           "   at: _modify_template (platform/windows/export/template_modifier.cpp:640)\n"
           "ERROR: PCK Embedding: Executable \"pck\" section not found.\n"
           "   at: add_message (./editor/export/editor_export_platform.h:255)\n"
           "ERROR: Project export for preset \"Windows\" failed.\n"
           "   at: _fs_changed (editor/editor_node.cpp:1348)\n"
        << "PCK Embedding: Executable \"pck\" section not found.";
    // The ERROR: prefix and the indented "at:" line with the source position are left out of the
    // reason.
    QTest::newRow("otra razón") << "ERROR: Cannot open file: juego.exe\n   at: save_pack (x.cpp:1)\n"
                                << "Cannot open file: juego.exe";
    // The closing failure line says only that the export failed, so alone it counts as no reason
    // and gives an empty string.
    QTest::newRow("nada") << "ERROR: Project export for preset \"Windows\" failed.\n" << "";
}

void ExportacionPrueba::razon() {
    QFETCH(QString, salida);
    QFETCH(QString, razon);
    QCOMPARE(ex::razonDelMotor(salida), razon);
    QVERIFY(!ex::sinColores(salida).contains(u'\x1b'));
}

// Los íconos vienen de los recursos: se pisan los de antes aunque hayan quedado de solo lectura.
void ExportacionPrueba::iconos() {
    QTemporaryDir juego;
    QVERIFY(pruebas::escribirArchivo(juego.filePath("icono_mi_tolvo.png"), "viejo"));
    QVERIFY(ex::ponerIconos(juego.path()));
    // The second call has to overwrite the files that the first one placed, not just the old text
    // file.
    QVERIFY(ex::ponerIconos(juego.path()));
    const QImage png(juego.filePath("icono_mi_tolvo.png"));
    // The text "viejo" would not decode as an image, so the size also proves that the old file was
    // replaced.
    QCOMPARE(png.size(), QSize(256, 256));
    const QByteArray ico = pruebas::leerArchivo(juego.filePath("icono_mi_tolvo.ico"));
    // The length is given explicitly because the literal begins with a zero byte and would
    // otherwise be taken as empty.
    QVERIFY(ico.startsWith(QByteArray("\0\0\1\0", 4)));
    QVERIFY(QFile(juego.filePath("icono_mi_tolvo.ico")).permissions() & QFileDevice::WriteOwner);
    QVERIFY(!QImage(QStringLiteral(":/tolvo/mitolvo.ico")).isNull());
}

void ExportacionPrueba::lineaDeIcono() {
    QTemporaryDir juego;
    const QString proyecto = juego.filePath("project.godot");
    QVERIFY(pruebas::escribirArchivo(proyecto, "config_version=5\n\n[application]\nconfig/name=\"J\"\n"));
    ex::ponerLineaDeIcono(juego.path(), false);
    QCOMPARE(pruebas::leerArchivo(proyecto), QByteArray("config_version=5\n\n[application]\nconfig/name=\"J\"\n"));
    // The icon line goes right after the [application] header and before the existing keys, which
    // stay untouched. With false, the file above stayed identical byte for byte.
    ex::ponerLineaDeIcono(juego.path(), true);
    QCOMPARE(pruebas::leerArchivo(proyecto), QByteArray("config_version=5\n\n[application]\nconfig/icon=\"res://icono_mi_tolvo.png\"\n"
                                        "config/name=\"J\"\n"));
    ex::ponerLineaDeIcono(juego.filePath("no_hay"), true);  // sin project.godot no pasa nada
    QVERIFY(!QFile::exists(juego.filePath("no_hay/project.godot")));
}

void ExportacionPrueba::resultado_data() {
    QTest::addColumn<int>("codigo");
    QTest::addColumn<int>("tamano");  // -1: no hay archivo
    QTest::addColumn<bool>("bien");
    // The size limit is inclusive: 1000000 bytes pass and 999999 do not, even with exit code 0.
    QTest::newRow("un millón") << 0 << 1000000 << true;
    QTest::newRow("uno menos") << 0 << 999999 << false;
    // The size alone would pass here, so the failure comes from the exit code.
    QTest::newRow("otro código") << 1 << 2000000 << false;
    QTest::newRow("sin archivo") << 0 << -1 << false;
}

void ExportacionPrueba::resultado() {
    QFETCH(int, codigo);
    QFETCH(int, tamano);
    QFETCH(bool, bien);
    QTemporaryDir carpeta;
    const QString destino = carpeta.filePath("juego.exe");
    // A size of -1 skips the writing, so the destination does not exist when it is judged.
    if (tamano >= 0)
        QVERIFY(pruebas::escribirArchivo(destino, QByteArray(tamano, 'x')));
    QCOMPARE(ex::salioBien(codigo, destino), bien);
}

void ExportacionPrueba::listo() {
    QTemporaryDir carpeta;
    const QString destino = carpeta.filePath("juego.exe");
    // That is 25.99 million bytes and the text must say 25 MB, so the decimal figure is not
    // rounded up to 26.
    QVERIFY(pruebas::escribirArchivo(destino, QByteArray(25987654, 'x')));
    QCOMPARE(ex::textoDeListo(destino),
             QStringLiteral("✔ Listo: «%1» (25 MB). Es un solo archivo: se copia a otra computadora con Windows y se "
                            "abre con doble clic.")
                 .arg(QDir::toNativeSeparators(destino)));
}

// El ejecutable de antes no se pierde si la nueva exportación sale mal.
void ExportacionPrueba::anterior() {
    QTemporaryDir carpeta;
    const QString destino = carpeta.filePath("juego.exe");
    // With no earlier executable, setting aside still succeeds, the kept path is empty, and
    // restoring creates nothing.
    ex::Anterior nada;
    QVERIFY(nada.apartar(destino));
    QCOMPARE(nada.apartado(), QString());
    nada.devolver();
    QVERIFY(!QFile::exists(destino));

    QVERIFY(pruebas::escribirArchivo(destino, "viejo"));
    ex::Anterior mal;
    QVERIFY(mal.apartar(destino));
    QVERIFY(!QFile::exists(destino));
    // Stands for an export that stopped halfway. Restoring must replace this partial file with the
    // old one and leave no .anterior copy.
    QVERIFY(pruebas::escribirArchivo(destino, "a medias"));
    mal.devolver();
    QCOMPARE(pruebas::leerArchivo(destino), QByteArray("viejo"));
    QVERIFY(!QFile::exists(destino + ".anterior"));

    ex::Anterior bien;
    QVERIFY(bien.apartar(destino));
    QVERIFY(pruebas::escribirArchivo(destino, "nuevo"));
    // After a good export, discarding removes the old copy and leaves the new executable alone.
    bien.descartar();
    QCOMPARE(pruebas::leerArchivo(destino), QByteArray("nuevo"));
    QVERIFY(!QFile::exists(destino + ".anterior"));
}

void ExportacionPrueba::escribible() {
    QTemporaryDir carpeta;
    // The executable itself need not exist; what counts is whether its folder accepts a new file.
    QVERIFY(ex::sePuedeEscribirJuntoA(carpeta.filePath("juego.exe")));
    QVERIFY(!ex::sePuedeEscribirJuntoA(carpeta.filePath("no_existe/juego.exe")));
    QVERIFY(pruebas::escribirArchivo(carpeta.filePath("archivo"), "x"));
    // Here the parent path is a regular file, so nothing can be created under it.
    QVERIFY(!ex::sePuedeEscribirJuntoA(carpeta.filePath("archivo/juego.exe")));
    // The check must leave no trial file behind, so hidden files are listed too and only the one
    // created above may appear.
    QCOMPARE(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"archivo"});
}

MI_TOLVO_PRUEBA(ExportacionPrueba)
#include "exportacion_prueba.moc"
