#include "editor/exportacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace tolvo::paraWindows {

namespace {

const QString kIconoPng = QStringLiteral("icono_mi_tolvo.png");
const QString kIconoIco = QStringLiteral("icono_mi_tolvo.ico");
constexpr qint64 kTamanoMinimo = 999999;

bool escribir(const QString& ruta, const QString& texto) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = texto.toUtf8();
    return archivo.write(bytes) == bytes.size();
}

bool copiarIcono(const QString& sufijo, const QString& destino) {
    QFile::remove(destino);
    if (!QFile::copy(QStringLiteral(":/tolvo/juego.") + sufijo, destino))
        return false;
    // Lo copiado de los recursos queda de solo lectura; el próximo borrado tiene que poder.
    QFile(destino).setPermissions(QFile(destino).permissions() | QFileDevice::WriteOwner);
    return true;
}

}  // namespace

QString entreComillas(QString texto) {
    texto.replace(QLatin1String("\r\n"), QLatin1String(" "));
    texto.replace(u'\r', u' ').replace(u'\n', u' ');
    texto.replace(u'\\', u'/').replace(u'"', u'\'');
    return u'"' + texto + u'"';
}

QString presets(const QString& plantilla, const QString& icono, const QString& nombre, bool conIconos) {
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

QString plantillaWindows(const QString& rutaMotor) {
    const QString alLado = QFileInfo(rutaMotor).dir().filePath(QStringLiteral("plantilla_windows.exe"));
    if (QFileInfo::exists(alLado))
        return alLado;
    const QString datos = qEnvironmentVariable("APPDATA");
    if (!datos.isEmpty()) {
        const QString deGodot =
            QDir(datos).filePath(QStringLiteral("Godot/export_templates/4.6.3.stable/windows_release_x86_64.exe"));
        if (QFileInfo::exists(deGodot))
            return deGodot;
    }
    return {};
}

bool ponerIconos(const QString& carpeta) {
    const QDir dir(carpeta);
    QFile::remove(dir.filePath(kIconoPng));
    QFile::remove(dir.filePath(kIconoIco));
    const bool png = copiarIcono(QStringLiteral("png"), dir.filePath(kIconoPng));
    const bool ico = copiarIcono(QStringLiteral("ico"), dir.filePath(kIconoIco));
    return png && ico;
}

void ponerLineaDeIcono(const QString& carpeta, bool conIconos) {
    QFile archivo(QDir(carpeta).filePath(QStringLiteral("project.godot")));
    if (!archivo.open(QIODevice::ReadOnly))
        return;
    QString texto = QString::fromUtf8(archivo.readAll());
    archivo.close();
    if (conIconos)
        texto.replace(QLatin1String("[application]\n"),
                      QStringLiteral("[application]\nconfig/icon=\"res://%1\"\n").arg(kIconoPng));
    escribir(archivo.fileName(), texto);
}

bool salioBien(int codigo, const QString& destino) {
    const QFileInfo hecho(destino);
    return codigo == 0 && hecho.isFile() && hecho.size() > kTamanoMinimo;
}

QString textoDeListo(const QString& destino) {
    return QStringLiteral("✔ Listo: «%1» (%2 MB). Es un solo archivo: se copia a otra computadora con Windows y "
                          "se abre con doble clic.")
        .arg(QDir::toNativeSeparators(destino))
        .arg(QFileInfo(destino).size() / 1000000);
}

void guardarSalida(const QString& carpeta, const QString& salida) {
    escribir(QDir(carpeta).filePath(QStringLiteral("exportar.txt")), salida);
}

bool Anterior::apartar(const QString& destino) {
    this->destino = destino;
    aparte.clear();
    if (!QFileInfo::exists(destino))
        return true;
    const QString lugar = destino + QStringLiteral(".anterior");
    QFile::remove(lugar);
    if (!QFile::rename(destino, lugar))
        return false;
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
    QTemporaryFile prueba(info.absoluteDir().filePath(QStringLiteral(".mi_tolvo_XXXXXX")));
    return prueba.open();
}

}  // namespace tolvo::paraWindows
