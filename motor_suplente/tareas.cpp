/*
 * Carries out the import and export jobs on a project folder. Both list the project with
 * archivosDe, write results through the local escribir, report through decir and quejarse, and
 * return 0 or 1, which main uses as the exit code. importar leaves a copy under .godot/imported
 * plus a note beside each source, while exportar reads the export configuration and joins the
 * template and the project files into one file. Neither needs the other to have run first.
 */
#include "motor_suplente/tareas.h"

#include "motor_suplente/orden.h"
#include "motor_suplente/salida.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace quimbal::suplente {

namespace {

// The first two texts go into the note as importer and type; the last one ends the name of the
// imported copy.
struct Importador {
    QString nombre;
    QString tipo;
    QString extension;
};

// Las diez extensiones que el motor importa.
const QHash<QString, Importador>& importadores() {
    // Built on the first call and shared afterwards. importar compares an iterator from one call
    // with cend() from another, which is valid only because both refer to this same table.
    static const QHash<QString, Importador> tabla = [] {
        const Importador textura{QStringLiteral("texture"), QStringLiteral("CompressedTexture2D"),
                                 QStringLiteral("ctex")};
        const Importador letra{QStringLiteral("font_data_dynamic"), QStringLiteral("FontFile"),
                               QStringLiteral("fontdata")};
        QHash<QString, Importador> t;
        for (const char* e : {"png", "jpg", "jpeg", "webp", "svg"})
            t.insert(QString::fromLatin1(e), textura);
        t.insert(QStringLiteral("wav"), {QStringLiteral("wav"), QStringLiteral("AudioStreamWAV"), QStringLiteral("sample")});
        t.insert(QStringLiteral("ogg"), {QStringLiteral("oggvorbisstr"), QStringLiteral("AudioStreamOggVorbis"),
                                        QStringLiteral("oggvorbisstr")});
        t.insert(QStringLiteral("mp3"), {QStringLiteral("mp3"), QStringLiteral("AudioStreamMP3"), QStringLiteral("mp3str")});
        t.insert(QStringLiteral("ttf"), letra);
        t.insert(QStringLiteral("otf"), letra);
        return t;
    }();
    return tabla;
}

// Los archivos de la carpeta, relativos y con "/", sin la carpeta .godot del motor.
QStringList archivosDe(const QString& carpeta) {
    const QDir dir(carpeta);
    QStringList rutas;
    // Hidden files are included, so the engine's own .godot folder shows up in the walk and has to
    // be filtered out below.
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = dir.relativeFilePath(it.next());
        if (!ruta.startsWith(QLatin1String(".godot/")))
            rutas << ruta;
    }
    // Directory order depends on the file system; sorting makes the import order and the exported
    // bytes repeatable.
    rutas.sort();
    return rutas;
}

// Creates the parent folders first, since opening a file for writing does not. A folder that could
// not be created shows up as a failed open.
bool escribir(const QString& ruta, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) && archivo.write(bytes) == bytes.size();
}

QString notaDeImportacion(const QString& ruta, const Importador& imp, const QString& importado) {
    // The identifier comes from the relative path and not from the content, so importing an edited
    // file again keeps its uid, while moving it changes the uid.
    const QString uid = QString::fromLatin1(QCryptographicHash::hash(ruta.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    return QStringLiteral("[remap]\n\nimporter=\"%1\"\ntype=\"%2\"\nuid=\"uid://%3\"\npath=\"res://%4\"\n\n"
                          "[deps]\n\nsource_file=\"res://%5\"\ndest_files=[\"res://%4\"]\n")
        .arg(imp.nombre, imp.tipo, uid, importado, ruta);
}

// La plantilla de la exportación "preset" según export_presets.cfg; vacía si no está.
QString plantillaDe(const QString& texto, const QString& preset, QString* error) {
    // Finds the preset in two steps: the name line inside [preset.N] fixes N, then the template is
    // read from [preset.N.options]. With name="Windows" under [preset.0], numero becomes "0" and
    // only [preset.0.options] is consulted. The name must therefore come before the options
    // section. The pattern is anchored at both ends, so a name line inside an options section does
    // not count.
    static const QRegularExpression seccion(QStringLiteral(R"(^\[preset\.(\d+)\]$)"));
    QString numero;
    QString seccionActual;
    QString plantilla;
    for (const QString& cruda : texto.split(u'\n')) {
        const QString linea = cruda.trimmed();
        if (linea.startsWith(u'[')) {
            seccionActual = linea;
            continue;
        }
        if (linea == QStringLiteral("name=\"%1\"").arg(preset) && seccion.match(seccionActual).hasMatch())
            numero = seccion.match(seccionActual).captured(1);
        // The value is what follows the first "=", with its quotes removed, so further "=" signs
        // in the path are kept.
        if (!numero.isEmpty() && seccionActual == QStringLiteral("[preset.%1.options]").arg(numero) &&
            linea.startsWith(QLatin1String("custom_template/release=")))
            plantilla = linea.mid(linea.indexOf(u'=') + 1).remove(u'"');
    }
    if (numero.isEmpty())
        *error = QStringLiteral("ERROR: Invalid export preset name: %1.").arg(preset);
    else if (plantilla.isEmpty() || !QFileInfo(plantilla).isFile())
        *error = QStringLiteral("ERROR: Cannot export project with preset \"%1\" due to configuration errors:\n"
                                "Custom release template not found: \"%2\".")
                     .arg(preset, plantilla);
    // The result depends on *error, so the caller must pass it in empty; a leftover message would
    // hide a template that was found.
    return error->isEmpty() ? plantilla : QString();
}

}  // namespace

int importar(const QString& carpeta) {
    const QDir dir(carpeta);
    int importados = 0;
    // The list is complete before the loop writes anything, so the copies and notes created here
    // are not visited. Notes from an earlier run are skipped too, because "import" is not in the
    // table.
    for (const QString& ruta : archivosDe(carpeta)) {
        // The suffix is lowered to match the table keys: "Foto.PNG" is looked up as "png".
        const auto imp = importadores().constFind(QFileInfo(ruta).suffix().toLower());
        if (imp == importadores().cend())
            continue;
        QFile fuente(dir.filePath(ruta));
        const QByteArray datos = fuente.open(QIODevice::ReadOnly) ? fuente.readAll() : QByteArray();
        // The hash of the relative path keeps files with the same name apart: a/x.png and b/x.png
        // get different copies in the single imported folder.
        const QString importado = QStringLiteral(".godot/imported/%1-%2.%3")
                                      .arg(QFileInfo(ruta).fileName(),
                                           QString::fromLatin1(QCryptographicHash::hash(ruta.toUtf8(), QCryptographicHash::Md5).toHex()),
                                           imp->extension);
        if (!escribir(dir.filePath(importado), datos) ||
            !escribir(dir.filePath(ruta + QStringLiteral(".import")), notaDeImportacion(ruta, *imp, importado).toUtf8())) {
            // The first failure ends the import; the files already written stay in place.
            quejarse({QStringLiteral("ERROR: Error importing 'res://%1'.").arg(ruta)});
            return 1;
        }
        ++importados;
    }
    decir(QStringLiteral("[ DONE ] reimport (%1 files)").arg(importados));
    return 0;
}

int exportar(const Orden& orden) {
    const QDir dir(orden.carpeta);
    QFile presets(dir.filePath(QStringLiteral("export_presets.cfg")));
    // An empty folder is refused explicitly, because QDir would otherwise resolve it to the
    // current directory and could read some other project's presets.
    if (orden.carpeta.isEmpty() || !presets.open(QIODevice::ReadOnly)) {
        quejarse({QStringLiteral("ERROR: This project doesn't have an \"export_presets.cfg\" file at its root.")});
        return 1;
    }
    QString error;
    const QString plantilla = plantillaDe(QString::fromUtf8(presets.readAll()), orden.preset, &error);
    if (plantilla.isEmpty()) {
        quejarse(error.split(u'\n'));
        quejarse({QStringLiteral("ERROR: Project export for preset \"%1\" failed.").arg(orden.preset)});
        return 1;
    }
    decir(QStringLiteral("[   0% ] export | Exporting for Windows"));
    QFile base(plantilla);
    QByteArray ejecutable = base.open(QIODevice::ReadOnly) ? base.readAll() : QByteArray();
    // El paquete va pegado a la plantilla, como con embed_pck.
    ejecutable += "GDPC";
    // Each entry is the relative path, a zero byte and the raw content, with no length or index.
    for (const QString& ruta : archivosDe(orden.carpeta)) {
        QFile archivo(dir.filePath(ruta));
        if (archivo.open(QIODevice::ReadOnly))
            ejecutable += ruta.toUtf8() + '\0' + archivo.readAll();
    }
    // Pads with zeros up to 1,048,576 bytes: a 1,000-byte result gains 1,047,576, and one already
    // that large is left as it is.
    if (ejecutable.size() < (1 << 20))
        ejecutable.append((1 << 20) - ejecutable.size(), '\0');
    if (!escribir(orden.destino, ejecutable)) {
        quejarse({QStringLiteral("ERROR: Failed to open executable file \"%1\".").arg(orden.destino),
                  QStringLiteral("ERROR: Project export for preset \"%1\" failed.").arg(orden.preset)});
        return 1;
    }
    decir(QStringLiteral("[ DONE ] export"));
    return 0;
}

}  // namespace quimbal::suplente
