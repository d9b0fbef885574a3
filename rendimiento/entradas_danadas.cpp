// Cuánto tardan los lectores con un mega de entrada dañada, en ms por lectura,
// al lado de un mega normal: una escena que es una sola línea de encabezado
// sin cerrar, y un guion de cabezas («enumeracion{», «funcion(») que nunca cierran.
#include "lenguaje/traductor.h"
#include "modelo/escena.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tolvo;

namespace {

constexpr int kMega = 1 << 20;

QString repetido(const QString& pedazo, int largo) {
    return pedazo.repeated(std::max<int>(1, largo / int(pedazo.size())));
}

// Un mega de escena bien formada: nodos con unas propiedades.
QString escenaNormal() {
    QString s = QStringLiteral("[gd_scene format=3]\n\n[node name=\"R\" type=\"Node2D\"]\n\n");
    for (int k = 0; s.size() < kMega; ++k)
        s += QStringLiteral("[node name=\"N%1\" type=\"Sprite2D\" parent=\".\"]\n"
                            "position = Vector2(%1, 2.5)\nmodulate = Color(1, 0.5, 0, 1)\n\n").arg(k);
    return s;
}

// Un mega de guion normal: los guiones de ejemplo repetidos.
QString guionNormal() {
    QString todos;
    const QDir carpeta(QStringLiteral(MI_TOLVO_GUIONES));
    for (const QString& nombre : carpeta.entryList({QStringLiteral("*.tlv")}, QDir::Files, QDir::Name)) {
        QFile f(carpeta.filePath(nombre));
        if (f.open(QIODevice::ReadOnly))
            todos += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    if (todos.isEmpty())
        todos = QStringLiteral("variable a: Entero = 1\nfuncion f(x):\n\tdevolver x + a\n");
    QString s;
    while (s.size() < kMega)
        s += todos;
    return s;
}

// La mediana de varias vueltas, en ms.
template <typename Hacer>
double mediana(Hacer hacer) {
    std::vector<double> ms;
    for (int vuelta = 0; vuelta < 9; ++vuelta) {
        QElapsedTimer reloj;
        reloj.start();
        hacer();
        ms.push_back(reloj.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void escena(const char* nombre, const QString& texto) {
    const double ms = mediana([&] { Escena::leer(texto); });
    std::printf("  %s: %.1f ms\n", nombre, ms);
}

void guion(const char* nombre, const quimbal::Traductor& t, const QString& texto) {
    QSet<QString> nombres;
    const double buscar = mediana([&] { nombres = t.nombresDeclarados(texto); });
    const double traducir = mediana([&] { t.traducir(texto, nombres); });
    std::printf("  %s: %.1f ms al buscar, %.1f ms al traducir\n", nombre, buscar, traducir);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString cabeza = QStringLiteral("[node name=\"R\" type=\"Node\" ");
    std::printf("Leer una escena de 1 MB (mediana de 9):\n");
    escena("normal", escenaNormal());
    escena("una línea de «a=[ » sin cerrar", cabeza + repetido(QStringLiteral("a=[ "), kMega));
    escena("una línea de «a=F( » sin cerrar", cabeza + repetido(QStringLiteral("a=F( "), kMega));
    escena("una línea de «a=[ \"x\" » sin cerrar", cabeza + repetido(QStringLiteral("a=[ \"x\" "), kMega));
    escena("una línea de «a=\" » sin cerrar", cabeza + repetido(QStringLiteral("a=\" "), kMega));

    quimbal::Traductor t;
    t.cargarIncluida();
    std::printf("Nombres declarados y traducción de un guion de 1 MB (mediana de 9):\n");
    guion("normal", t, guionNormal());
    guion("«enumeracion{» sin cerrar", t, repetido(QStringLiteral("enumeracion{"), kMega));
    guion("«enumeracion E{A,» sin cerrar", t, repetido(QStringLiteral("enumeracion E{A,"), kMega));
    guion("«funcion(» sin cerrar", t, repetido(QStringLiteral("funcion("), kMega));
    guion("«funcion f(a,» sin cerrar", t, repetido(QStringLiteral("funcion f(a,"), kMega));
    return 0;
}
