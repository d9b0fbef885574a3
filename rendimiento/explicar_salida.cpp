// Cuánto tarda explicar 10.000 líneas de salida del motor mezclada: carteles,
// impresiones, avisos, errores de la tabla (con las redacciones de Godot 4.6), ignorados y trazas.
#include "lenguaje/explicador.h"
#include "lenguaje/traductor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds one block of mixed engine output and times how long the explainer takes to go through all
// of it, round after round. salidaMezclada joins two banner lines and repeated groups of nine
// lines, with one message from the table in each group, and main hands that same string to
// explicar in every round. Both cargarIncluida calls and the building of the text stay outside the
// clock, so the median, best and worst figures cover only explicar and the size of its result.
constexpr int kLineas = 10000;
constexpr int kVeces = 50;

// Entries are picked in turn by index modulo the table size, so adding or removing one changes the
// mix without touching the loop. The two adjacent literals of the "Error calling from signal" text
// join into a single entry.
const char* const kMensajes[] = {
    "SCRIPT ERROR: Invalid operands 'String' and 'int' in operator '+'.",
    "SCRIPT ERROR: Out of bounds get index '3' (on base: 'Array[int]')",
    "SCRIPT ERROR: Invalid access to property or key 'position' on a base object of type 'null instance'.",
    "SCRIPT ERROR: Invalid call. Nonexistent function 'saltar' in base 'CharacterBody2D'.",
    "SCRIPT ERROR: Parse Error: Identifier \"velocity\" not declared in the current scope.",
    "SCRIPT ERROR: Parse Error: Expected end of statement after expression, found \"Identifier\" instead.",
    "USER SCRIPT ERROR: Division by zero error in operator '/'.",
    "ERROR: Node not found: \"Enemigo\" (relative to \"/root/Escenario\").",
    "SCRIPT ERROR: Attempt to call function 'x' in base 'null instance' on a null instance.",
    "SCRIPT ERROR: Cannot call method 'play' on a null value.",
    "SCRIPT ERROR: Parse Error: Value of type \"String\" cannot be assigned to a variable of type \"int\".",
    "SCRIPT ERROR: Trying to assign value of type 'String' to a variable of type 'int'.",
    "SCRIPT ERROR: Invalid call to function 'saltar' in base 'CharacterBody2D (jugador.gd)'. Expected 1 argument(s).",
    "ERROR: Error calling from signal 'body_entered' to callable: 'Area2D(moneda.gd)::_on_body_entered': Method "
    "expected 0 argument(s), but called with 1.",
    "ERROR: Resource file not found: res://sonidos/salto.wav (expected type: AudioStream)",
    "SCRIPT ERROR: Trying to call an async function without \"await\".",
    "ERROR: 3 resources still in use at exit (run with --verbose for details).",
};

QString salidaMezclada() {
    QStringList lineas;
    lineas << QStringLiteral("Godot Engine v4.6.3.stable.official.2a5ed6a3b - https://godotengine.org")
           << QStringLiteral("Vulkan 1.3.255 - Forward+ - Using Device #0: AMD - Radeon RX 6600");
    int i = 0;
    // Each pass adds nine lines to the two of the banner: 1111 passes give 2 + 9 × 1111 = 10001
    // lines, one more than asked.
    while (lineas.size() < kLineas) {
        const QString guion = QStringLiteral("res://guion%1.gd:%2").arg(i % 7).arg(i % 300 + 1);
        lineas << QStringLiteral("puntos: %1 ¡bien!").arg(i);
        lineas << QString::fromUtf8(kMensajes[i % std::size(kMensajes)]);
        lineas << QStringLiteral("          at: _process (%1)").arg(guion);
        lineas << QStringLiteral("          GDScript backtrace (most recent call first):");
        lineas << QStringLiteral("              [0] _process (%1)").arg(guion);
        lineas << QStringLiteral("WARNING: Integer division, decimal part will be discarded.");
        lineas << QStringLiteral("     at: GDScript::reload (%1)").arg(guion);
        lineas << QStringLiteral("ERROR: Condition \"!is_inside_tree()\" is true. Returning: false");
        lineas << QStringLiteral("   at: can_process (scene/main/node.cpp:871)");
        ++i;
    }
    // Trims the overshoot, here the last "at: can_process" line, so the text has exactly the
    // kLineas lines that main prints.
    lineas.resize(kLineas);
    return lineas.join(u'\n');
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quimbal::Traductor traductor;
    traductor.cargarIncluida();
    quimbal::Explicador explicador;
    // The explainer holds a plain pointer, so traductor must outlive it; being declared first, it
    // is destroyed last.
    explicador.traductor = &traductor;
    if (!explicador.cargarIncluida()) {
        std::fprintf(stderr, "no se pudo cargar la tabla de errores\n");
        return 1;
    }
    const QString salida = salidaMezclada();

    std::vector<double> tiempos;
    qsizetype errores = 0;
    for (int v = 0; v < kVeces; ++v) {
        QElapsedTimer reloj;
        reloj.start();
        // errores is overwritten each round, and the report shows the last count.
        errores = explicador.explicar(salida, quimbal::Nivel::SegundoCiclo).size();
        tiempos.push_back(reloj.nsecsElapsed() / 1e6);
    }
    // Sorting puts the best time in front and the worst at the back; with 50 rounds the median is
    // index 25, the upper of the two middle values.
    std::sort(tiempos.begin(), tiempos.end());
    std::printf("explicar %d líneas (%lld errores explicados): mediana %.2f ms, mejor %.2f ms, peor %.2f ms\n",
                kLineas, static_cast<long long>(errores), tiempos[tiempos.size() / 2], tiempos.front(),
                tiempos.back());
    return 0;
}
