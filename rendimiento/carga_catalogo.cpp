// Cuánto tarda, al arrancar, cargar la guía y el catálogo de nodos.
// Las dos cargas ocurren una sola vez por proceso: cada medición es un proceso nuevo.
#include "modelo/catalogo.h"
#include "modelo/datos_guia.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kVeces = 40;

// Hijo: mide la primera carga de cada una y escribe los dos tiempos en microsegundos.
int medirUnaVez() {
    QElapsedTimer reloj;
    reloj.start();
    // Asking for the size forces the first load. The guide goes first, so any work both loads
    // share is charged to it.
    const int categorias = int(tolvo::DatosGuia::la().categorias.size());
    const qint64 guia = reloj.nsecsElapsed();
    const int tipos = int(tolvo::Catalogo::el().nodos.size());
    const qint64 total = reloj.nsecsElapsed();
    // The parent expects exactly these four fields, separated by single spaces. With 4,200,000 ns
    // after the guide and 10,500,000 ns in total, the times written are 4200 and 6300.
    std::printf("%lld %lld %d %d\n", guia / 1000, (total - guia) / 1000, categorias, tipos);
    return 0;
}

// Takes a copy, so the caller's order is untouched. With 40 values it returns index 20, the upper
// of the two middle ones. The list must not be empty.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // The child leaves before QCoreApplication is built, so it never launches more processes.
    if (argc > 1 && QByteArray(argv[1]) == "--una")
        return medirUnaVez();

    QCoreApplication app(argc, argv);
    std::vector<double> guias, catalogos, totales;
    int categorias = 0, tipos = 0;
    for (int i = 0; i < kVeces; ++i) {
        QProcess hijo;
        hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--una")});
        // waitForFinished also returns false when the process could not start, not just after ten
        // seconds.
        if (!hijo.waitForFinished(10000) || hijo.exitCode() != 0) {
            std::fprintf(stderr, "la medición %d no terminó bien\n", i + 1);
            return 1;
        }
        const QList<QByteArray> campos = hijo.readAllStandardOutput().trimmed().split(' ');
        if (campos.size() != 4)
            return 1;
        guias.push_back(campos[0].toDouble() / 1000.0);
        catalogos.push_back(campos[1].toDouble() / 1000.0);
        // Added per process, because the median of the sums need not equal the sum of the medians.
        totales.push_back(guias.back() + catalogos.back());
        categorias = campos[2].toInt();
        tipos = campos[3].toInt();
    }
    std::printf("Carga al arrancar (%d procesos; %d categorías de guía, %d tipos de nodo):\n", kVeces,
                categorias, tipos);
    std::printf("  guía       mediana %.2f ms\n", mediana(guias));
    std::printf("  catálogo   mediana %.2f ms\n", mediana(catalogos));
    std::printf("  las dos    mediana %.2f ms, peor %.2f ms (límite 30 ms)\n", mediana(totales),
                *std::max_element(totales.begin(), totales.end()));
    return 0;
}
