#pragma once

#include "lenguaje/traductor.h"

#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Lo común de los objetivos de libFuzzer: una aplicación de Qt para todo el
// proceso, la entrada como texto y la revisión que, si falla, es un hallazgo.
namespace azar {

inline void aplicacion() {
    static int argc = 1;
    static char nombre[] = "azar";
    static char* argv[] = {nombre, nullptr};
    static QCoreApplication app(argc, argv);
}

// El traductor con su tabla incluida, cargado una vez.
inline const quimbal::Traductor& traductor() {
    static const quimbal::Traductor* t = [] {
        auto* t = new quimbal::Traductor;
        t->cargarIncluida();
        return t;
    }();
    return *t;
}

inline QString texto(const std::uint8_t* datos, std::size_t largo) {
    return QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(largo));
}

// Lo que el lector promete y no se cumplió: se cuenta y se corta, como un cuelgue.
[[noreturn]] inline void fallo(const char* que, const QString& detalle = QString()) {
    // Los caracteres de control se muestran, para que un CR o un NUL no se pierdan de vista.
    QString visible;
    for (const QChar c : detalle)
        visible += c == u'\n' ? QStringLiteral("\n") : c.unicode() < 32 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    std::fprintf(stderr, "\n*** No se cumple: %s\n%s\n", que, visible.toUtf8().constData());
    std::abort();
}

inline void exigir(bool cumple, const char* que, const QString& detalle = QString()) {
    if (!cumple)
        fallo(que, detalle);
}

}  // namespace azar
