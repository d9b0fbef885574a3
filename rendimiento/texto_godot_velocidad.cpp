// Velocidad del lector y del escritor de escenas y recursos de texto, en MB/s
// (megabytes de texto UTF-8 por segundo): sobre todo el corpus, sobre su archivo
// más grande y sobre una escena con un mapa de baldosas de 200 × 200.
#include "modelo/escena.h"
#include "modelo/texto_godot.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <memory>
#include <vector>

using namespace tolvo;

namespace {

struct Archivo {
    QString texto;
    bool escena = false;
};

QString leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Una escena con una capa de baldosas de 200 × 200 celdas pintadas.
QString escenaConMapa() {
    QString s = QStringLiteral("[gd_scene load_steps=2 format=3]\n\n"
                               "[ext_resource type=\"Texture2D\" path=\"res://baldosas.png\" id=\"1\"]\n\n"
                               "[node name=\"Nivel\" type=\"Node2D\"]\n\n"
                               "[node name=\"Capa\" type=\"TileMapLayer\" parent=\".\"]\n"
                               "tile_map_data = PackedByteArray(0, 0");
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const int campos[6] = {x, y, 0, x % 8, y % 4, 0};
            for (int c : campos)
                s += QStringLiteral(", %1, %2").arg(c & 0xff).arg((c >> 8) & 0xff);
        }
    }
    s += QStringLiteral(")\n\n");
    return s;
}

double megas(qint64 bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

// Lee y escribe el conjunto las veces que haga falta para pasar ~1 s por medida.
void medir(const char* nombre, const std::vector<Archivo>& archivos) {
    qint64 bytesLeidos = 0;
    for (const Archivo& a : archivos)
        bytesLeidos += a.texto.toUtf8().size();
    std::vector<std::unique_ptr<Escena>> escenas;
    std::vector<Interno> recursos;

    QElapsedTimer reloj;
    int vueltas = 0;
    reloj.start();
    do {
        escenas.clear();
        recursos.clear();
        for (const Archivo& a : archivos) {
            if (a.escena)
                escenas.push_back(Escena::leer(a.texto));
            else
                recursos.push_back(leerRecurso(a.texto));
        }
        ++vueltas;
    } while (reloj.elapsed() < 1000);
    const double lectura = megas(bytesLeidos) * vueltas / (reloj.nsecsElapsed() / 1e9);

    qint64 bytesEscritos = 0;
    for (const auto& e : escenas)
        if (e)
            bytesEscritos += e->escribir().toUtf8().size();
    for (const Interno& r : recursos)
        bytesEscritos += escribirRecurso(r).toUtf8().size();
    vueltas = 0;
    qint64 largo = 0;
    reloj.start();
    do {
        for (const auto& e : escenas)
            if (e)
                largo += e->escribir().size();
        for (const Interno& r : recursos)
            largo += escribirRecurso(r).size();
        ++vueltas;
    } while (reloj.elapsed() < 1000);
    const double escritura = megas(bytesEscritos) * vueltas / (reloj.nsecsElapsed() / 1e9);
    std::printf("%-34s %8.2f MB   lectura %7.1f MB/s   escritura %7.1f MB/s\n", nombre, megas(bytesLeidos), lectura,
                escritura);
    Q_UNUSED(largo);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString corpus = QStringLiteral(MI_TOLVO_COMPARTIDO "/corpus/godot-demo-projects");
    std::vector<Archivo> todos;
    QDirIterator it(corpus, {QStringLiteral("*.tscn"), QStringLiteral("*.tres")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        todos.push_back({leer(ruta), ruta.endsWith(QLatin1String(".tscn"))});
    }
    if (todos.empty()) {
        std::fprintf(stderr, "No está el corpus en %s\n", qPrintable(corpus));
        return 1;
    }
    std::printf("%zu archivos del corpus\n", todos.size());
    medir("corpus entero", todos);
    medir("2d/particles/particles.tscn", {{leer(corpus + QStringLiteral("/2d/particles/particles.tscn")), true}});
    medir("mapa de baldosas 200 x 200", {{escenaConMapa(), true}});
    return 0;
}
