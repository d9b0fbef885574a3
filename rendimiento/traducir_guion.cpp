// Cuánto tarda traducir un guion de 10.000 líneas, y cuánto tarda tree-sitter en leer lo traducido.
#include "lenguaje/traductor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Translates a long script repeatedly, has node parse the result, and compares both times. corpus
// gathers the script and the names declared in it, main translates it thirty times and saves the
// last output, and revisar runs the checker on that file and on an empty one. The empty run stands
// for node's start-up, which is subtracted before comparing.
struct Corpus {
    QString guion;  // los guiones de ejemplo repetidos hasta las líneas pedidas
    QSet<QString> declarados;
};

Corpus corpus(const quimbal::Traductor& t, int lineas) {
    Corpus c;
    QStringList todas;
    const QDir carpeta(QStringLiteral(MI_TOLVO_GUIONES));
    QStringList guiones;
    for (const QString& nombre : carpeta.entryList({QStringLiteral("*.tlv")}, QDir::Files, QDir::Name)) {
        QFile archivo(carpeta.filePath(nombre));
        if (!archivo.open(QIODevice::ReadOnly))
            continue;
        guiones.append(QString::fromUtf8(archivo.readAll()));
        // Names are taken from each script once, before the repetition, which would only bring the
        // same ones again. A skipped script adds neither text nor names.
        c.declarados.unite(t.nombresDeclarados(guiones.last()));
    }
    while (todas.size() < lineas && !guiones.isEmpty()) {
        for (const QString& guion : guiones)
            todas.append(guion.split(u'\n'));
    }
    c.guion = todas.mid(0, lineas).join(u'\n');
    return c;
}

// Sorts its own copy and needs at least one value, since it indexes without checking.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Segundos que tarda node con el revisor sobre el archivo (-1 si no pudo correr).
double revisar(const QString& archivo) {
    QProcess node;
    QElapsedTimer reloj;
    reloj.start();
    node.start(QStringLiteral("node"), {QStringLiteral(MI_TOLVO_REVISOR), archivo});
    // Waits up to 120000 ms, two minutes. Failing to start, running out of time or an exit code
    // above 1 gives -1, while codes 0 and 1 both count as a run.
    if (!node.waitForFinished(120000) || node.exitCode() > 1)
        return -1;
    return reloj.nsecsElapsed() / 1e9;
}

bool escribir(const QString& ruta, const QString& texto) {
    QFile archivo(ruta);
    // The test is >= 0 and not > 0 because writing the empty text returns 0 and has to count as
    // success.
    return archivo.open(QIODevice::WriteOnly) && archivo.write(texto.toUtf8()) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quimbal::Traductor t;
    t.cargarIncluida();
    const Corpus c = corpus(t, 10000);
    const double megas = c.guion.toUtf8().size() / 1e6;

    std::vector<double> tiempos;
    QString gd;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        // The names were gathered beforehand, so their search stays out of the clock; gd keeps the
        // last round's text for the checker.
        gd = t.traducir(c.guion, c.declarados).texto;
        tiempos.push_back(reloj.nsecsElapsed() / 1e9);
    }
    const double traducir = mediana(tiempos);
    std::printf("Guion de 10000 líneas: %.2f MB\n", megas);
    std::printf("Traducir: %.1f MB/s (%.2f ms, mediana de %zu)\n", megas / traducir, traducir * 1e3,
                tiempos.size());

    QTemporaryDir carpeta;
    const QString salida = carpeta.filePath(QStringLiteral("guion.gd"));
    const QString vacio = carpeta.filePath(QStringLiteral("vacio.gd"));
    if (!escribir(salida, gd) || !escribir(vacio, QString())) {
        std::printf("No se pudo escribir la salida.\n");
        return 1;
    }
    std::vector<double> conTexto;
    std::vector<double> sinTexto;
    // Alternating the two files spreads changes in machine load over both medians.
    for (int i = 0; i < 5; ++i) {
        conTexto.push_back(revisar(salida));
        sinTexto.push_back(revisar(vacio));
    }
    // One failed run with the text is enough to stop, as its -1 would sort first and shift the
    // median.
    if (*std::min_element(conTexto.begin(), conTexto.end()) < 0) {
        std::printf("El revisor de tree-sitter no corrió (falta node o sus módulos).\n");
        return 1;
    }
    const double total = mediana(conTexto);
    const double arranque = mediana(sinTexto);
    // With 500 ms in total and 60 ms of start-up, 440 ms count as parsing, and that part is
    // compared with the translation.
    std::printf("tree-sitter sobre la salida: %.1f ms en total, %.1f ms sin contar el arranque de node (%.1f ms)\n",
                total * 1e3, (total - arranque) * 1e3, arranque * 1e3);
    std::printf("Traducir es %.1f veces más rápido que leer la salida con tree-sitter\n",
                (total - arranque) / traducir);
    return 0;
}
