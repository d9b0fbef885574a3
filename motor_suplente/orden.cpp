/*
 * Turns the argument list into an Orden and keeps a log of invocations. leerOrden walks the list
 * once, sharing its index with tomar so that a value is consumed together with its option. main
 * parses before calling anotar because the log may live in the --path folder, and it still logs
 * when parsing fails, using whatever folder was read by then.
 */
#include "motor_suplente/orden.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace quimbal::suplente {

namespace {

// Moves *i onto the value, so the caller's ++i lands on the next option: with "--path", "/j",
// "--import" and *i at 0, it leaves 1 and the loop resumes at 2. The value is taken even if it
// starts with "--".
bool tomar(const QStringList& argumentos, int* i, QString* valor, QString* error) {
    if (*i + 1 >= argumentos.size()) {
        *error = QStringLiteral("Missing argument for %1.").arg(argumentos.at(*i));
        return false;
    }
    *valor = argumentos.at(++*i);
    return true;
}

}  // namespace

bool leerOrden(const QStringList& argumentos, Orden* orden, QString* error) {
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos.at(i);
        if (a == QLatin1String("--")) {
            // Nothing after the separator is checked here, so the game may receive options that
            // would be rejected above.
            orden->delJuego = argumentos.mid(i + 1);
            return true;
        }
        bool bien = true;
        if (a == QLatin1String("--path"))
            bien = tomar(argumentos, &i, &orden->carpeta, error);
        else if (a == QLatin1String("--wid"))
            bien = tomar(argumentos, &i, &orden->ventana, error);
        else if (a == QLatin1String("--position"))
            bien = tomar(argumentos, &i, &orden->posicion, error);
        else if (a == QLatin1String("--resolution"))
            bien = tomar(argumentos, &i, &orden->resolucion, error);
        else if (a == QLatin1String("--headless"))
            orden->sinPantalla = true;
        else if (a == QLatin1String("--import"))
            orden->importar = true;
        else if (a == QLatin1String("--version"))
            orden->version = true;
        else if (a == QLatin1String("--print-fps"))
            orden->cuadros = true;
        else if (a == QLatin1String("--export-release")) {
            orden->exportar = true;
            // The preset comes first and the destination second; && stops at the first missing
            // one, so its message survives.
            bien = tomar(argumentos, &i, &orden->preset, error) && tomar(argumentos, &i, &orden->destino, error);
        } else {
            *error = QStringLiteral("Unknown command line argument: %1").arg(a);
            return false;
        }
        if (!bien)
            return false;
    }
    return true;
}

void anotar(const QStringList& argumentos, const QString& carpeta) {
    QString ruta = qEnvironmentVariable("MI_TOLVO_SUPLENTE_REGISTRO");
    if (ruta.isEmpty() && !carpeta.isEmpty())
        ruta = QDir(carpeta).filePath(QStringLiteral("argumentos_suplente.txt"));
    if (ruta.isEmpty())
        return;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::Append))
        return;
    // Compact JSON escapes line breaks inside an argument, which keeps each invocation on one
    // line.
    archivo.write(QJsonDocument(QJsonArray::fromStringList(argumentos)).toJson(QJsonDocument::Compact));
    archivo.write("\n");
}

}  // namespace quimbal::suplente
