// Velocidad del lector y del escritor de escenas y recursos de texto, en MB/s
// (megabytes de texto UTF-8 por segundo; la escritura cuenta el texto que
// escribe): sobre todo el corpus, sobre su archivo más grande y sobre una
// escena con un mapa de baldosas de 200 × 200.
#include "modelo/escena.h"
#include "modelo/texto_godot.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tolvo;

namespace {

// Times the reading and writing of Godot text scenes and resources over three sets of input. main
// collects the corpus files, and medir parses a whole set over and over, keeps the objects of the
// last round and then writes those back, so reading has to come first. The escena flag decides
// which reader and which container a text goes to. mejorVelocidad does the timing in both
// directions.
struct Archivo {
    QString texto;
    bool escena = false;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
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
            // Six 16-bit fields per cell, written low byte first. Cell x = 10, y = 5 has the
            // fields 10, 5, 0, 2, 1, 0 and adds "10, 0, 5, 0, 0, 0, 2, 0, 1, 0, 0, 0". The 40000
            // cells add 480000 numbers in all.
            const int campos[6] = {x, y, 0, x % 8, y % 4, 0};
            for (int c : campos)
                s += QStringLiteral(", %1, %2").arg(c & 0xff).arg((c >> 8) & 0xff);
        }
    }
    s += QStringLiteral(")\n\n");
    return s;
}

// Binary megabytes, of 1048576 bytes each.
double megas(qint64 bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

// La mejor de varias tandas de ~0,2 s: la máquina se comparte, y la mejor es
// la que menos esperó a los demás.
template <typename Hacer>
double mejorVelocidad(qint64 bytes, Hacer hacer) {
    double mejor = 0;
    for (int tanda = 0; tanda < 9; ++tanda) {
        QElapsedTimer reloj;
        int vueltas = 0;
        reloj.start();
        // The body runs at least once and the time is checked only between passes, so a pass
        // longer than 200 ms makes a batch of one.
        do {
            hacer();
            ++vueltas;
        } while (reloj.elapsed() < 200);
        // Size times passes over the real elapsed time: 2 MB read 25 times in 0.25 s is 200 MB/s.
        mejor = std::max(mejor, megas(bytes) * vueltas / (reloj.nsecsElapsed() / 1e9));
    }
    return mejor;
}

void medir(const char* nombre, const std::vector<Archivo>& archivos) {
    qint64 bytesLeidos = 0;
    for (const Archivo& a : archivos)
        bytesLeidos += a.texto.toUtf8().size();
    std::vector<std::unique_ptr<Escena>> escenas;
    std::vector<Interno> recursos;
    const auto leerTodo = [&] {
        // Clearing at the start leaves the last round's objects alive for the writing test;
        // freeing the previous round's objects counts as reading time.
        escenas.clear();
        recursos.clear();
        for (const Archivo& a : archivos) {
            if (a.escena)
                escenas.push_back(Escena::leer(a.texto));
            else
                recursos.push_back(leerRecurso(a.texto));
        }
    };
    const double lectura = mejorVelocidad(bytesLeidos, leerTodo);

    // The output size is worked out once beforehand, so the UTF-8 conversion stays out of the
    // timed writing. Null scenes are skipped in both passes.
    qint64 bytesEscritos = 0;
    for (const auto& e : escenas)
        if (e)
            bytesEscritos += e->escribir().toUtf8().size();
    for (const Interno& r : recursos)
        bytesEscritos += escribirRecurso(r).toUtf8().size();
    // Summing the lengths gives each written string a use inside the timed loop.
    qint64 largo = 0;
    const double escritura = mejorVelocidad(bytesEscritos, [&] {
        for (const auto& e : escenas)
            if (e)
                largo += e->escribir().size();
        for (const Interno& r : recursos)
            largo += escribirRecurso(r).size();
    });
    std::printf("%-30s %6.2f MB leídos, %6.2f MB escritos   lectura %6.1f MB/s   escritura %6.1f MB/s\n", nombre,
                megas(bytesLeidos), megas(bytesEscritos), lectura, escritura);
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
        // The name filters let through just .tscn and .tres, so whatever is not a scene is read as
        // a resource.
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
