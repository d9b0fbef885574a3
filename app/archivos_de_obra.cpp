#include "app/archivos_de_obra.h"

#include "app/obra.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace quimbal {

namespace {

const QString kDocumento = QStringLiteral("obra.json");

}  // namespace

QString carpetaDeObras() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Mi Quimbal"));
}

QString nombreDeCarpeta(const QString& nombreDeObra) {
    static const QString prohibidos = QStringLiteral("\\/:*?\"<>|");
    QString nombre;
    for (const QChar c : nombreDeObra) {
        if (!prohibidos.contains(c))
            nombre += c;
    }
    nombre = nombre.trimmed();
    while (!nombre.isEmpty() && (nombre.back() == u'.' || nombre.back().isSpace()))
        nombre.chop(1);
    return nombre.isEmpty() ? QStringLiteral("Mi juego") : nombre;
}

QString carpetaParaGuardar(const QString& obras, const QString& nombreDeObra) {
    const QString base = nombreDeCarpeta(nombreDeObra);
    const QDir dir(obras);
    QString carpeta = dir.filePath(base);
    for (int n = 2; QFileInfo::exists(QDir(carpeta).filePath(kDocumento)); ++n)
        carpeta = dir.filePath(QStringLiteral("%1 %2").arg(base).arg(n));
    return carpeta;
}

QString carpetaParaAbrir(const QString& ruta, const QString& obras) {
    if (QFileInfo(ruta).isDir())
        return QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
    return QDir::cleanPath(QDir(obras).absoluteFilePath(ruta));
}

Lectura leerObra(const QString& carpeta, Obra* obra) {
    QFile archivo(QDir(carpeta).filePath(kDocumento));
    if (!archivo.open(QIODevice::ReadOnly))
        return Lectura::SinObra;
    QJsonParseError problema;
    const QJsonDocument documento = QJsonDocument::fromJson(archivo.readAll(), &problema);
    // Un archivo cortado o pisado leería como una obra vacía, y guardarla lo borraría.
    if (problema.error != QJsonParseError::NoError || !documento.isObject())
        return Lectura::Danada;
    *obra = Obra::deJson(documento.object());
    return Lectura::Leida;
}

bool guardarObra(const Obra& obra, const QString& carpeta) {
    if (!QDir().mkpath(carpeta))
        return false;
    // Todo o nada: un disco lleno o un pendrive sacado a mitad no dejan la obra cortada.
    QSaveFile archivo(QDir(carpeta).filePath(kDocumento));
    if (!archivo.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QJsonDocument(obra.aJson()).toJson(QJsonDocument::Indented);
    if (archivo.write(bytes) != bytes.size()) {
        archivo.cancelWriting();
        return false;
    }
    return archivo.commit();
}

QStringList archivosQueFaltan(const Obra& obra, const QString& carpetaRecursos) {
    QStringList faltan;
    if (carpetaRecursos.isEmpty())
        return faltan;
    const QDir dir(carpetaRecursos);
    for (const Recurso& r : obra.recursos) {
        if (!r.archivo.isEmpty() && !QFileInfo(dir.filePath(r.archivo)).isFile())
            faltan << r.archivo;
    }
    return faltan;
}

}  // namespace quimbal
