#include "motor_suplente/carpeta_juego.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace quimbal::suplente {

namespace {

QString sinComillas(QString valor) {
    valor = valor.trimmed();
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (valor.size() >= 2 && valor.startsWith(u'"') && valor.endsWith(u'"'))
        valor = valor.mid(1, valor.size() - 2);
    return valor;
}

QString sinRes(QString ruta) {
    if (ruta.startsWith(u'*'))
        ruta.remove(0, 1);
    if (ruta.startsWith(QLatin1String("res://")))
        ruta.remove(0, 6);
    return ruta;
}

// The section counts as much as the key, and pairs not listed here are ignored. In autoload every
// key is accepted and only its path is kept.
void leerClave(ProyectoGodot* p, const QString& seccion, const QString& clave, const QString& valor) {
    if (seccion == QLatin1String("application") && clave == QLatin1String("config/name"))
        p->nombre = sinComillas(valor);
    else if (seccion == QLatin1String("application") && clave == QLatin1String("run/main_scene"))
        p->escena = sinRes(sinComillas(valor));
    else if (seccion == QLatin1String("display") && clave == QLatin1String("window/size/viewport_width"))
        p->ancho = valor.toInt();
    else if (seccion == QLatin1String("display") && clave == QLatin1String("window/size/viewport_height"))
        p->alto = valor.toInt();
    else if (seccion == QLatin1String("autoload"))
        p->autoloads << sinRes(sinComillas(valor));
}

// Los scripts que nombran las escenas de la carpeta, en orden y sin repetir.
QStringList scriptsDeEscenas(const QString& carpeta) {
    static const QRegularExpression ruta(QStringLiteral(R"re(\bpath="res://([^"]*)")re"));
    QStringList escenas;
    QDirIterator it(carpeta, {QStringLiteral("*.tscn")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        escenas << it.next();
    // QDirIterator promises no order; sorting keeps the errors in the same order from run to run.
    escenas.sort();
    QStringList scripts;
    QSet<QString> vistos;
    for (const QString& escena : escenas) {
        QFile archivo(escena);
        if (!archivo.open(QIODevice::ReadOnly))
            continue;
        for (const QString& linea : QString::fromUtf8(archivo.readAll()).split(u'\n')) {
            if (!linea.startsWith(QLatin1String("[ext_resource")) || !linea.contains(QLatin1String("type=\"Script\"")))
                continue;
            const QString script = ruta.match(linea).captured(1);
            if (!script.isEmpty() && !vistos.contains(script)) {
                vistos.insert(script);
                scripts << script;
            }
        }
    }
    return scripts;
}

}  // namespace

ProyectoGodot leerProyecto(const QString& carpeta) {
    ProyectoGodot p;
    QFile archivo(QDir(carpeta).filePath(QStringLiteral("project.godot")));
    // An empty folder would resolve to the working directory and could pick up an unrelated
    // project.godot, so it is ruled out before opening. The result then has existe false and the
    // default 1152 × 648.
    if (carpeta.isEmpty() || !archivo.open(QIODevice::ReadOnly))
        return p;
    p.existe = true;
    QString seccion;
    for (const QString& cruda : QString::fromUtf8(archivo.readAll()).split(u'\n')) {
        const QString linea = cruda.trimmed();
        if (linea.startsWith(u'[') && linea.endsWith(u']')) {
            seccion = linea.mid(1, linea.size() - 2);
            continue;
        }
        const int igual = linea.indexOf(u'=');
        // Splits at the first equals sign, so later ones stay in the value. Under [display],
        // window/size/viewport_width=1280 gives ancho 1280.
        if (igual > 0)
            leerClave(&p, seccion, linea.left(igual), linea.mid(igual + 1));
    }
    return p;
}

Problemas revisar(const QString& carpeta, const ProyectoGodot& proyecto) {
    Problemas problemas;
    if (!proyecto.existe) {
        problemas.lineas << QStringLiteral("ERROR: Couldn't load project data at path \"%1\". Is the .pck file missing?")
                                .arg(carpeta)
                         << QStringLiteral("   at: setup (main/main.cpp:2285)");
        problemas.grave = true;
        // With no project there is no scene or autoload to look up, so this stays the only error.
        return problemas;
    }
    const QDir dir(carpeta);
    // The empty name needs its own test: its path would be the folder itself, which exists.
    if (proyecto.escena.isEmpty() || !QFile::exists(dir.filePath(proyecto.escena))) {
        problemas.lineas << QStringLiteral("ERROR: Failed loading resource: res://%1.").arg(proyecto.escena)
                         << QStringLiteral("   at: _load (core/io/resource_loader.cpp:343)");
        problemas.grave = true;
    }
    // Autoloads go first, and a scene script already among them is not added again, so it is not
    // reported twice.
    QStringList scripts = proyecto.autoloads;
    for (const QString& script : scriptsDeEscenas(carpeta)) {
        if (!scripts.contains(script))
            scripts << script;
    }
    for (const QString& script : scripts) {
        if (QFile::exists(dir.filePath(script)))
            continue;
        // A missing script adds its lines but leaves grave as it was.
        problemas.lineas << QStringLiteral("ERROR: Failed to load script \"res://%1\" with error \"File not found\".")
                                .arg(script)
                         << QStringLiteral("   at: load (res://%1:1)").arg(script);
    }
    return problemas;
}

}  // namespace quimbal::suplente
