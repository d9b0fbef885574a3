/*
 * Places a project's game folder and keeps its contents in step with the project description
 * between runs. rutasQueQuedan produces the set of paths that limpiarCarpetaDelJuego spares, and
 * hayQueImportar compares dates to tell whether the engine has to import again. The path and the
 * privacy check share one relative name, so both speak of the same folder. The privacy check
 * belongs before the cleaning, which deletes by path.
 */
#include "editor/carpeta_del_juego.h"

#include "plataforma/archivos.h"
#include "plataforma/usuario.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tolvo {

namespace {

const QSet<QString>& importables() {
    static const QSet<QString> extensiones = {
        QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"),
        QStringLiteral("svg"), QStringLiteral("wav"), QStringLiteral("ogg"),  QStringLiteral("mp3"),
        QStringLiteral("ttf"), QStringLiteral("otf"),
    };
    return extensiones;
}

// "mi-tolvo-<cuenta>/juego/" y el nombre, relativo a la carpeta temporal.
QString relativaDelJuego(const QString& nombreDeArchivo) {
    return quimbal::plataforma::deEstaCuenta(QStringLiteral("mi-tolvo")) + QStringLiteral("/juego/") + nombreDeArchivo;
}

// La extensión es lo que sigue al último punto de la ruta, aunque esté en una carpeta.
QString extensionDe(const QString& ruta) {
    // "Foto.PNG" gives "png". "img.v2/foto" gives "v2/foto", which matches no importable
    // extension, so the dot in the folder does no harm.
    const qsizetype punto = ruta.lastIndexOf(u'.');
    return punto < 0 ? QString() : ruta.mid(punto + 1).toLower();
}

}  // namespace

QString carpetaDelJuego(const QString& nombreDeArchivo) {
    const QDir temporal(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
    return temporal.filePath(relativaDelJuego(nombreDeArchivo));
}

bool hacerPrivadaLaCarpetaDelJuego(const QString& nombreDeArchivo) {
    return quimbal::plataforma::carpetaPrivada(QStandardPaths::writableLocation(QStandardPaths::TempLocation),
                                               relativaDelJuego(nombreDeArchivo));
}

QSet<QString> rutasQueQuedan(const quimbal::Proyecto& descripcion) {
    QSet<QString> quedan{QStringLiteral("project.godot")};
    for (auto it = descripcion.archivos.cbegin(); it != descripcion.archivos.cend(); ++it) {
        const QString& ruta = it.key();
        // "mapa/nivel.tlv" is kept as "mapa/nivel.gd", the name it has in the game folder; keeping
        // the source name would make the cleaning delete the script.
        quedan.insert(ruta.endsWith(QLatin1String(".tlv")) ? ruta.chopped(4) + QStringLiteral(".gd") : ruta);
    }
    for (auto it = descripcion.copias.cbegin(); it != descripcion.copias.cend(); ++it)
        quedan.insert(it.key());
    return quedan;
}

void limpiarCarpetaDelJuego(const QString& carpeta, const QSet<QString>& quedan) {
    const QDir dir(carpeta);
    // Hidden and System make the walk include dot files and links whose target is missing. Without
    // FollowSymlinks it does not enter linked folders, so files outside the game folder are not
    // reached.
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QString relativa = dir.relativeFilePath(ruta);
        if (relativa.startsWith(QLatin1String(".godot/")))
            continue;
        QString base = relativa;
        // A note shares the fate of its file: "foto.png.import" is looked up as "foto.png", and
        // goes when that is no longer in the set.
        if (base.endsWith(QLatin1String(".import")) || base.endsWith(QLatin1String(".uid")))
            base = base.left(base.lastIndexOf(u'.'));
        // Un enlace no lo pusimos nosotros: se saca, y así nunca se escribe lo que apunta.
        if (!quedan.contains(base) || it.fileInfo().isSymLink())
            QFile::remove(ruta);  // lo que no se deja borrar queda, sin aviso
    }
}

bool hayQueImportar(const quimbal::Proyecto& descripcion, const QString& carpeta) {
    const QDir dir(carpeta);
    for (auto it = descripcion.copias.cbegin(); it != descripcion.copias.cend(); ++it) {
        if (!importables().contains(extensionDe(it.key())))
            continue;
        const QFileInfo importado(dir.filePath(it.key() + QStringLiteral(".import")));
        // The date compared is that of the source file, the value in copias, against the note
        // beside its copy. A missing note is enough to need an import; equal dates count as up to
        // date.
        if (!importado.exists() || QFileInfo(it.value()).lastModified() > importado.lastModified())
            return true;
    }
    return false;
}

}  // namespace tolvo
