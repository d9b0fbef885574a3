/*
 * Prepares and checks a Windows export done by a Godot engine: it finds the release template,
 * writes the preset and icon settings, reads what the engine printed and judges the resulting
 * executable. The text from versionDelMotor selects the template folder in plantillaWindows, and
 * faltaLaPlantilla takes the same two values to explain an empty result. The flag from ponerIconos
 * fits the conIconos parameter of presets and ponerLineaDeIcono. The free functions keep no state
 * between calls, while Anterior remembers a moved file, so apartar has to come before devolver or
 * descartar.
 */
#include "editor/exportacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tolvo::paraWindows {

namespace {

const QString kIconoPng = QStringLiteral("icono_mi_tolvo.png");
const QString kIconoIco = QStringLiteral("icono_mi_tolvo.ico");
constexpr qint64 kTamanoMinimo = 999999;
constexpr int kMsVersion = 20000;
const QString kPlantillaAlLado = QStringLiteral("plantilla_windows.exe");
const QString kPlantillaDeGodot = QStringLiteral("windows_release_x86_64.exe");
const QString kRegistro = QStringLiteral("exportar.txt");

bool escribir(const QString& ruta, const QString& texto) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The count is compared with the UTF-8 bytes and not with texto.size(), because an accented
    // letter is one QChar but two bytes.
    const QByteArray bytes = texto.toUtf8();
    return archivo.write(bytes) == bytes.size();
}

bool copiarIcono(const QString& sufijo, const QString& destino) {
    // QFile::copy refuses to overwrite, so an icon left by an earlier export has to go first.
    QFile::remove(destino);
    if (!QFile::copy(QStringLiteral(":/tolvo/juego.") + sufijo, destino))
        return false;
    // Lo copiado de los recursos queda de solo lectura; el próximo borrado tiene que poder.
    QFile(destino).setPermissions(QFile(destino).permissions() | QFileDevice::WriteOwner);
    return true;
}

}  // namespace

QString entreComillas(QString texto) {
    // The pair goes before the single characters: "a\r\nb" becomes "a b", where replacing \r and
    // \n one by one would leave two blanks.
    texto.replace(QLatin1String("\r\n"), QLatin1String(" "));
    texto.replace(u'\r', u' ').replace(u'\n', u' ');
    // The inner quotes change before the outer ones are added, so C:\a "b" ends up as "C:/a 'b'"
    // with one pair of double quotes around it.
    texto.replace(u'\\', u'/').replace(u'"', u'\'');
    return u'"' + texto + u'"';
}

QString presets(const QString& plantilla, const QString& icono, const QString& nombre, bool conIconos) {
    // The number of a marker picks the argument, not its position, so %4 can stand before %2 and
    // %3 can fill two lines. The values go in through a single arg call, which replaces in one
    // pass: a project name containing "%1" is kept as text. embed_pck=true puts the game data
    // inside the executable, which is what lets textoDeListo speak of a single file.
    return QStringLiteral("[preset.0]\n"
                          "\n"
                          "name=\"Windows\"\n"
                          "platform=\"Windows Desktop\"\n"
                          "runnable=true\n"
                          "export_filter=\"all_resources\"\n"
                          "include_filter=\"\"\n"
                          "exclude_filter=\"export_presets.cfg, icono_mi_tolvo.ico\"\n"
                          "export_path=\"\"\n"
                          "\n"
                          "[preset.0.options]\n"
                          "\n"
                          "custom_template/debug=\"\"\n"
                          "custom_template/release=%1\n"
                          "debug/export_console_wrapper=0\n"
                          "binary_format/embed_pck=true\n"
                          "binary_format/architecture=\"x86_64\"\n"
                          "codesign/enable=false\n"
                          "application/modify_resources=%4\n"
                          "application/icon=%2\n"
                          "application/product_name=%3\n"
                          "application/file_description=%3\n"
                          "application/company_name=\"Hecho con Mi Tolvo\"\n")
        .arg(entreComillas(plantilla), entreComillas(icono), entreComillas(nombre),
             conIconos ? QStringLiteral("true") : QStringLiteral("false"));
}

QString versionDeTexto(const QString& respuesta) {
    // "4.6.3.stable.official.abc" o "4.6.3.stable.debian…": hasta el estado, que no es un número.
    static const QRegularExpression version(QStringLiteral("^(\\d+(?:\\.\\d+)+\\.[a-z][a-z0-9_]*)"),
                                            QRegularExpression::MultilineOption);
    // From "4.6.3.stable.official.abc" the numbers take "4.6.3", the next group takes ".stable"
    // and stops at the following dot, giving "4.6.3.stable". At least two numbers are needed, so
    // "4.stable" does not match.
    const QRegularExpressionMatch m = version.match(respuesta.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

QString versionDelMotor(const QString& rutaMotor) {
    if (rutaMotor.isEmpty())
        return {};
    QProcess motor;
    // With both channels merged, the version is found whether the engine prints it to standard
    // output or to standard error.
    motor.setProcessChannelMode(QProcess::MergedChannels);
    motor.start(rutaMotor, {QStringLiteral("--headless"), QStringLiteral("--version")});
    // This is false after 20 seconds without an end, and also when the program could not start;
    // both give an empty version.
    if (!motor.waitForFinished(kMsVersion)) {
        motor.kill();
        // Gives the killed process up to a second to end before the QProcess object is destroyed.
        motor.waitForFinished(1000);
        return {};
    }
    QString respuesta;
    // La última línea con una versión: el lanzador puede escribir algo antes.
    for (const QString& linea : QString::fromUtf8(motor.readAll()).split(u'\n'))
        if (const QString v = versionDeTexto(linea); !v.isEmpty())
            respuesta = v;
    return respuesta;
}

QString carpetaDePlantillas(const QString& version) {
    if (version.isEmpty())
        return {};
#if defined(Q_OS_WIN)
    const QString base = QDir(qEnvironmentVariable("APPDATA")).filePath(QStringLiteral("Godot"));
#elif defined(Q_OS_MACOS)
    const QString base = QDir::home().filePath(QStringLiteral("Library/Application Support/Godot"));
#else
    // An unset variable and an empty one are treated alike: both fall back to .local/share in the
    // home folder.
    QString datos = qEnvironmentVariable("XDG_DATA_HOME");
    if (datos.isEmpty())
        datos = QDir::home().filePath(QStringLiteral(".local/share"));
    const QString base = QDir(datos).filePath(QStringLiteral("godot"));
#endif
    return QDir(base).filePath(QStringLiteral("export_templates/") + version);
}

QString plantillaWindows(const QString& rutaMotor, const QString& version) {
    // This place is looked at before the version is, so a template beside the engine is found even
    // when the engine did not answer.
    const QString alLado = QFileInfo(rutaMotor).dir().filePath(kPlantillaAlLado);
    if (QFileInfo::exists(alLado))
        return alLado;
    if (version.isEmpty())
        return {};
    QStringList carpetas{carpetaDePlantillas(version)};
    // On Windows this repeats the folder already in the list, which costs one more lookup.
    // Elsewhere it adds a second place when APPDATA is set.
    const QString datos = qEnvironmentVariable("APPDATA");
    if (!datos.isEmpty())
        carpetas << QDir(datos).filePath(QStringLiteral("Godot/export_templates/") + version);
    for (const QString& carpeta : carpetas) {
        const QString deGodot = QDir(carpeta).filePath(kPlantillaDeGodot);
        if (QFileInfo::exists(deGodot))
            return deGodot;
    }
    return {};
}

QString faltaLaPlantilla(const QString& rutaMotor, const QString& version) {
    const QString alLado = QDir::toNativeSeparators(QFileInfo(rutaMotor).dir().filePath(kPlantillaAlLado));
    // Without a version there is no template folder to name, so the message offers just the place
    // beside the engine.
    if (version.isEmpty())
        return QStringLiteral("falta la plantilla de Windows del motor: copiá «%1» de las plantillas de exportación "
                              "de Godot a «%2».")
            .arg(kPlantillaDeGodot, alLado);
    return QStringLiteral("falta la plantilla de Windows del motor: poné «%1» de las plantillas de exportación de "
                          "Godot %2 en la carpeta «%3» (o copiala a «%4»).")
        .arg(kPlantillaDeGodot, version, QDir::toNativeSeparators(carpetaDePlantillas(version)), alLado);
}

QString sinColores(QString salida) {
    static const QRegularExpression colores(QStringLiteral("\x1b\\[[0-9;?]*[A-Za-z]"));
    return salida.remove(colores);
}

QString razonDelMotor(const QString& salida) {
    // The colours go first because the test below needs the line to begin with "ERROR: ", and a
    // colour code would come before it.
    const QStringList lineas = sinColores(salida).split(u'\n');
    QStringList dichas;  // las que el exportador le dice al usuario
    QStringList otras;
    for (int i = 0; i < lineas.size(); ++i) {
        const QString linea = lineas[i].trimmed();
        if (!linea.startsWith(QLatin1String("ERROR: ")))
            continue;
        const QString texto = linea.mid(7).trimmed();
        // The line below an error is read as its origin; an error on the last line gets an empty
        // one and goes to otras.
        const QString donde = i + 1 < lineas.size() ? lineas[i + 1].trimmed() : QString();
        // Lo que no explica nada: el aviso general del final y las condiciones internas del motor.
        if (texto.startsWith(QLatin1String("Project export for preset"))
            || texto.startsWith(QLatin1String("Condition \"")))
            continue;
        (donde.contains(QLatin1String("add_message")) ? dichas : otras) << texto;
    }
    dichas.removeDuplicates();
    otras.removeDuplicates();
    // The two lists are not mixed: a single message in dichas is enough to leave out otras. With
    // both empty the result is an empty string.
    return (dichas.isEmpty() ? otras : dichas).join(u' ');
}

void limpiarAlLado(const QString& destino) {
    const QFileInfo info(destino);
    // completeBaseName drops just the last suffix, so "mi.juego.exe" leads to "mi.juego.tmp". If
    // there is no such file, remove fails and nothing else happens.
    QFile::remove(info.dir().filePath(info.completeBaseName() + QStringLiteral(".tmp")));
}

bool ponerIconos(const QString& carpeta) {
    const QDir dir(carpeta);
    QFile::remove(dir.filePath(kIconoPng));
    QFile::remove(dir.filePath(kIconoIco));
    // Each result is stored before they are combined; calling both inside the && would skip the
    // second copy when the first fails.
    const bool png = copiarIcono(QStringLiteral("png"), dir.filePath(kIconoPng));
    const bool ico = copiarIcono(QStringLiteral("ico"), dir.filePath(kIconoIco));
    return png && ico;
}

void ponerLineaDeIcono(const QString& carpeta, bool conIconos) {
    QFile archivo(QDir(carpeta).filePath(QStringLiteral("project.godot")));
    if (!archivo.open(QIODevice::ReadOnly))
        return;
    QString texto = QString::fromUtf8(archivo.readAll());
    // Closed here because escribir opens the same path again, truncating it.
    archivo.close();
    // The new line goes right under the section header, so that it belongs to [application]. If
    // the header is not found, the text stays the same.
    if (conIconos)
        texto.replace(QLatin1String("[application]\n"),
                      QStringLiteral("[application]\nconfig/icon=\"res://%1\"\n").arg(kIconoPng));
    escribir(archivo.fileName(), texto);
}

bool salioBien(int codigo, const QString& destino) {
    const QFileInfo hecho(destino);
    // An exit code of 0 is not enough: the file must exist and exceed the minimum, so 999,999
    // bytes fail and 1,000,000 pass.
    return codigo == 0 && hecho.isFile() && hecho.size() > kTamanoMinimo;
}

QString textoDeListo(const QString& destino) {
    // The size is a whole division by a million: 93,450,000 bytes are shown as 93 MB.
    return QStringLiteral("✔ Listo: «%1» (%2 MB). Es un solo archivo: se copia a otra computadora con Windows y "
                          "se abre con doble clic.")
        .arg(QDir::toNativeSeparators(destino))
        .arg(QFileInfo(destino).size() / 1000000);
}

QString guardarSalida(const QString& carpeta, const QString& salida) {
    const QString limpia = sinColores(salida);
    escribir(QDir(carpeta).filePath(kRegistro), limpia);
    const QString datos = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString queDura = QDir(datos).filePath(kRegistro);
    // mkpath also succeeds when the folder is already there. The returned path depends on this
    // second copy alone, not on the one in the game folder.
    return QDir().mkpath(datos) && escribir(queDura, limpia) ? queDura : QString();
}

bool Anterior::apartar(const QString& destino) {
    this->destino = destino;
    // Cleared before anything else, so that an object used twice does not bring back the file of
    // its earlier destination.
    aparte.clear();
    if (!QFileInfo::exists(destino))
        return true;
    const QString lugar = destino + QStringLiteral(".anterior");
    // rename does not replace an existing file, so an .anterior left from another run would block
    // the move.
    QFile::remove(lugar);
    if (!QFile::rename(destino, lugar))
        return false;
    // Set just after the move worked. While it is empty, devolver and descartar do nothing, so a
    // failed move leaves the old executable where it was.
    aparte = lugar;
    return true;
}

void Anterior::devolver() {
    if (aparte.isEmpty())
        return;
    QFile::remove(destino);  // lo que haya dejado a medias el motor
    QFile::rename(aparte, destino);
    aparte.clear();
}

void Anterior::descartar() {
    if (!aparte.isEmpty())
        QFile::remove(aparte);
    aparte.clear();
}

bool sePuedeEscribirJuntoA(const QString& destino) {
    const QFileInfo info(destino);
    if (!info.absoluteDir().exists())
        return false;
    // Creating a real file tests the folder directly instead of relying on its permission flags.
    // The X's are replaced to form an unused name, so no existing file is touched, and
    // QTemporaryFile deletes its file when it goes out of scope.
    QTemporaryFile prueba(info.absoluteDir().filePath(QStringLiteral(".mi_tolvo_XXXXXX")));
    return prueba.open();
}

}  // namespace tolvo::paraWindows
