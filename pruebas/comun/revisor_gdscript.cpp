/*
 * Runs a GDScript checker under node and turns its output into a list of errors. Texts held in
 * memory are first written to a temporary folder, checked as files, and then reported under the
 * names the caller gave. In both entry points the return value says whether the check could run,
 * not whether the scripts had no errors: those come back in the list.
 */
#include "comun/revisor_gdscript.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace pruebas {

bool revisarGdscript(const QStringList& archivos, QList<ErrorGdscript>* errores, QString* falla) {
    QProcess node;
    node.start(QStringLiteral("node"), QStringList{QStringLiteral(MI_TOLVO_REVISOR)} + archivos);
    // Exit codes 0 and 1 both count as a completed run; a higher code, a crash, a timeout or a
    // node that can't start is a failure.
    if (!node.waitForFinished(120000) || node.exitStatus() != QProcess::NormalExit || node.exitCode() > 1) {
        if (falla)
            *falla = QStringLiteral("el revisor no corrió: ") + node.errorString() + u' ' +
                     QString::fromUtf8(node.readAllStandardError());
        return false;
    }
    // Cada línea: archivo<TAB>línea<TAB>texto
    const QStringList lineas = QString::fromUtf8(node.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    int leidos = 0;
    for (const QString& linea : lineas) {
        const QStringList partes = linea.split(u'\t');
        if (partes.size() < 3)
            continue;
        ++leidos;
        if (errores)
            errores->append({partes[0], partes[1].toInt(), partes.mid(2).join(u'\t')});
    }
    if (node.exitCode() == 1 && leidos == 0) {  // dijo que había errores pero no cuáles
        if (falla)
            *falla = QStringLiteral("el revisor falló: ") + QString::fromUtf8(node.readAllStandardError());
        return false;
    }
    return true;
}

bool revisarTextosGdscript(const QList<QPair<QString, QString>>& nombreYTexto, QList<ErrorGdscript>* errores,
                           QString* falla) {
    QTemporaryDir carpeta;
    QStringList archivos;
    for (const auto& [nombre, texto] : nombreYTexto) {
        const QString ruta = carpeta.filePath(nombre);
        QDir().mkpath(QFileInfo(ruta).path());
        // Declared inside the loop so that each file is flushed and closed before node reads it.
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::WriteOnly)) {
            if (falla)
                *falla = QStringLiteral("no se pudo escribir ") + ruta;
            return false;
        }
        archivo.write(texto.toUtf8());
        archivos << ruta;
    }
    if (archivos.isEmpty())
        return true;
    // The caller's list may already hold errors. With 2 in it, renaming starts at index 2 and
    // leaves the earlier ones alone.
    const int antes = errores ? int(errores->size()) : 0;
    const bool bien = revisarGdscript(archivos, errores, falla);
    if (errores)  // que el mensaje diga el nombre dado, no la ruta temporal
        for (int i = antes; i < errores->size(); ++i)
            (*errores)[i].archivo = QDir(carpeta.path()).relativeFilePath((*errores)[i].archivo);
    return bien;
}

QString describir(const QList<ErrorGdscript>& errores) {
    QStringList lineas;
    for (const ErrorGdscript& e : errores)
        lineas << QStringLiteral("%1:%2: %3").arg(e.archivo).arg(e.linea).arg(e.texto);
    return lineas.join(u'\n');
}

}  // namespace pruebas
