/*
 * Prints the engine's console lines in UTF-8, with both streams going through escribir.
 */
#include "motor_suplente/salida.h"

#include <cstdio>

namespace quimbal::suplente {

namespace {

void escribir(std::FILE* destino, const QString& linea) {
    const QByteArray bytes = linea.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), destino);
    // Output to a pipe is buffered in blocks; flushing lets the reader see each line at once, even
    // if the process is killed later.
    std::fflush(destino);
}

}  // namespace

void decir(const QString& linea) {
    escribir(stdout, linea);
}

void quejarse(const QStringList& lineas) {
    for (const QString& linea : lineas)
        escribir(stderr, linea);
}

void saludar(bool conPantalla) {
    decir(QStringLiteral("Godot Engine v4.6.3.stable.suplente - https://godotengine.org"));
    if (!conPantalla)
        return;
    decir(QStringLiteral("OpenGL API 3.3.0 Suplente - Compatibility - Using Device: Suplente - Motor de pruebas"));
    // An empty line closes the presentation.
    decir(QString());
}

}  // namespace quimbal::suplente
