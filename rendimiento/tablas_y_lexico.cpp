// Cuánto tarda cargar la tabla incluida y cortar en piezas un guion de 10.000 líneas.
#include "lenguaje/lexico.h"
#include "lenguaje/traductor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Un guion largo hecho de los guiones de ejemplo repetidos hasta llegar a las líneas pedidas.
QString guionLargo(int lineas) {
    // Scripts are read once, in name order, so the same folder gives the same text on each run; a
    // file that does not open is left out.
    QStringList guiones;
    const QDir carpeta(QStringLiteral(MI_TOLVO_GUIONES));
    for (const QString& nombre : carpeta.entryList({QStringLiteral("*.tlv")}, QDir::Files, QDir::Name)) {
        QFile archivo(carpeta.filePath(nombre));
        if (archivo.open(QIODevice::ReadOnly))
            guiones.append(QString::fromUtf8(archivo.readAll()));
    }
    QStringList todas;
    // Whole rounds of scripts are added until the count is reached: 300 lines of scripts would
    // give 34 rounds and 10200 lines, cut to 10000 below. Without the isEmpty check an empty
    // folder would loop forever.
    while (todas.size() < lineas && !guiones.isEmpty()) {
        for (const QString& guion : guiones)
            todas.append(guion.split(u'\n'));
    }
    return todas.mid(0, lineas).join(u'\n');
}

// Sorts its own copy, so the caller's vector keeps its order; it must not be empty. For an even
// count it returns the upper middle value, index 20 of 40.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    std::vector<double> cargas;
    for (int i = 0; i < 40; ++i) {
        // A newly constructed translator for each load, built before the clock starts.
        quimbal::Traductor t;
        QElapsedTimer reloj;
        reloj.start();
        t.cargarIncluida();
        cargas.push_back(reloj.nsecsElapsed() / 1e6);
    }
    std::printf("Cargar la tabla incluida: %.2f ms (mediana de %zu)\n", mediana(cargas), cargas.size());

    quimbal::Traductor t;
    t.cargarIncluida();
    const QString guion = guionLargo(10000);
    // Decimal megabytes of UTF-8, not the UTF-16 length of the QString.
    const double megas = guion.toUtf8().size() / 1e6;
    std::vector<double> cortes;
    std::vector<double> conDeclarados;
    qsizetype piezas = 0;
    qsizetype nombres = 0;  // para que el compilador no descarte la búsqueda
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        const auto lista = quimbal::lexico::separar(guion, t.palabrasClave);
        // Seconds here, not milliseconds as in the loads above, so megas divided by the median
        // gives MB/s.
        cortes.push_back(reloj.nsecsElapsed() / 1e9);
        const auto declarados = quimbal::lexico::buscarDeclarados(guion, lista, t.virtuales);
        // The clock was not restarted, so this reading covers the cutting plus the search, which
        // needs lista from the first step.
        conDeclarados.push_back(reloj.nsecsElapsed() / 1e9);
        piezas = lista.size();
        nombres = declarados.todos.size();
    }
    std::printf("Guion de 10000 líneas: %.2f MB, %lld piezas, %lld nombres declarados\n", megas,
                static_cast<long long>(piezas), static_cast<long long>(nombres));
    std::printf("Cortar en piezas: %.1f MB/s (%.2f ms)\n", megas / mediana(cortes), mediana(cortes) * 1e3);
    std::printf("Cortar y buscar lo declarado: %.1f MB/s (%.2f ms)\n", megas / mediana(conDeclarados),
                mediana(conDeclarados) * 1e3);
    return 0;
}
