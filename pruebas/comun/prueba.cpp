/*
 * Gives the tests their own user folders and small helpers to write, read and locate files. aislar
 * changes the environment of the whole process, so it has to run before the application object and
 * anything else that looks up those folders.
 */
#include "comun/prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace pruebas {

void aislar(const QString& carpeta) {
    const QDir base(carpeta);
    const auto poner = [&](const char* variable, const QString& sub) {
        base.mkpath(sub);
        qputenv(variable, base.filePath(sub).toLocal8Bit());
    };
    poner("HOME", QStringLiteral("casa"));
    poner("XDG_CONFIG_HOME", QStringLiteral("casa/.config"));
    poner("XDG_DATA_HOME", QStringLiteral("casa/.local/share"));
    poner("XDG_CACHE_HOME", QStringLiteral("casa/.cache"));
    poner("XDG_DOCUMENTS_DIR", QStringLiteral("casa/Documentos"));
    poner("TMPDIR", QStringLiteral("tmp"));
    poner("APPDATA", QStringLiteral("casa/AppData"));
    QStandardPaths::setTestModeEnabled(true);
}

bool escribirArchivo(const QString& ruta, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) && archivo.write(bytes) == bytes.size();
}

// A missing file and an empty one both give empty bytes, so a test that cares must check existence
// separately.
QByteArray leerArchivo(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

// The environment variable wins when it isn't empty; otherwise the path fixed at build time is
// used.
QString compartido() {
    const QByteArray propia = qgetenv("MI_TOLVO_COMPARTIDO");
    return propia.isEmpty() ? QStringLiteral(MI_TOLVO_COMPARTIDO) : QString::fromLocal8Bit(propia);
}

}  // namespace pruebas
