/*
 * Turns a text script into settings and steps, and plays the steps in order. leerGuion sorts the
 * lines: settings go to fields of the Guion, and the rest goes through leerPaso, which recognizes
 * the step and fills a Paso. tocar runs that list, writing to stdout and stderr itself and leaving
 * pauses, titles and bridge messages to the Escenario. It does not look at the settings; they stay
 * in the Guion for whoever holds it.
 */
#include "motor_suplente/guion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace quimbal::suplente {

namespace {

// Gives 0 to 15, or -1 for what is not a hex digit; desescapar relies on the -1 to turn down a bad
// escape.
int valorHex(QChar c) {
    return QStringLiteral("0123456789abcdef").indexOf(c.toLower());
}

void escribir(std::FILE* destino, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), destino);
    // stdout is usually buffered in blocks when it goes to a pipe: without the flush, a trozo with
    // no newline would wait there and the pauses between steps would not show.
    std::fflush(destino);
}

bool leerPaso(const QString& orden, const QString& resto, Paso* paso) {
    using T = Paso::Tipo;
    static const QList<QPair<QString, T>> tipos = {
        {QStringLiteral("linea"), T::Linea}, {QStringLiteral("trozo"), T::Trozo},
        {QStringLiteral("error"), T::Error}, {QStringLiteral("pausa"), T::Pausa},
        {QStringLiteral("titulo"), T::Titulo}, {QStringLiteral("salir"), T::Salir},
        {QStringLiteral("esperar"), T::Esperar}, {QStringLiteral("puente"), T::Puente},
        {QStringLiteral("inundar"), T::Inundar},
    };
    for (const auto& [nombre, tipo] : tipos) {
        if (nombre != orden)
            continue;
        paso->tipo = tipo;
        paso->texto = desescapar(resto);
        // Filled in for any order, though tocar uses it as it stands only for pausa and salir.
        // Text that is not a number gives 0.
        paso->numero = resto.trimmed().toInt();
        if (tipo == T::Inundar) {
            // "N TEXTO": las veces primero.
            const int espacio = resto.indexOf(u' ');
            // "inundar 3 hola" gives 3 and "hola". With no space, left(-1) returns the whole text,
            // so "inundar 50" still gives 50, with empty messages.
            paso->numero = resto.left(espacio).toInt();
            paso->texto = espacio < 0 ? QByteArray() : desescapar(resto.mid(espacio + 1));
        }
        return true;
    }
    return false;
}

}  // namespace

QByteArray desescapar(const QString& texto) {
    QByteArray bytes;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (c != u'\\' || i + 1 >= texto.size()) {
            bytes += QString(c).toUtf8();
            continue;
        }
        // An unknown escape loses only its backslash: \q gives q, a double backslash gives one,
        // and \x without two hex digits gives x and goes on with what follows.
        const QChar s = texto.at(++i);
        if (s == u'n')
            bytes += '\n';
        else if (s == u'r')
            bytes += '\r';
        else if (s == u't')
            bytes += '\t';
        else if (s == u'x' && i + 2 < texto.size() && valorHex(texto.at(i + 1)) >= 0 &&
                 valorHex(texto.at(i + 2)) >= 0) {
            // \x41 gives 4 * 16 + 1 = 65, the letter A. The byte is added raw, not encoded, so
            // \xff is the single byte 255.
            bytes += static_cast<char>(valorHex(texto.at(i + 1)) * 16 + valorHex(texto.at(i + 2)));
            i += 2;
        } else
            bytes += QString(s).toUtf8();
    }
    return bytes;
}

Guion leerGuion(const QString& carpeta) {
    Guion guion;
    QString ruta = QDir(carpeta).filePath(QStringLiteral("guion_suplente.txt"));
    // This comes before the environment variable, so an empty folder gives an empty Guion even
    // when the variable is set.
    if (carpeta.isEmpty())
        return guion;
    // The folder's own file wins; the variable counts only when that file does not exist.
    if (!QFileInfo::exists(ruta) && qEnvironmentVariableIsSet("MI_TOLVO_SUPLENTE_GUION"))
        ruta = qEnvironmentVariable("MI_TOLVO_SUPLENTE_GUION");
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return guion;
    for (QString linea : QString::fromUtf8(archivo.readAll()).split(u'\n')) {
        // Only the carriage return is cut, since trailing spaces are part of the text to print.
        if (linea.endsWith(u'\r'))
            linea.chop(1);
        if (linea.trimmed().isEmpty() || linea.trimmed().startsWith(u'#'))
            continue;
        const int espacio = linea.indexOf(u' ');
        const QString orden = espacio < 0 ? linea : linea.left(espacio);
        // Just the first space separates; further ones belong to the text.
        const QString resto = espacio < 0 ? QString() : linea.mid(espacio + 1);
        // Settings may stand anywhere among the steps, and a repeated one keeps its last number.
        // In "se traba a los 500" parts 0 to 3 are the words and part 4 is the 500. A line that is
        // neither a setting nor a known step is ignored.
        if (linea == QLatin1String("ventana suelta"))
            guion.ventanaSuelta = true;
        else if (linea == QLatin1String("sin ventana"))
            guion.sinVentana = true;
        else if (linea == QLatin1String("trabado"))
            guion.trabado = true;
        else if (linea.startsWith(QLatin1String("se traba a los ")))
            guion.trabadoALos = linea.section(u' ', 4).toInt();
        else if (linea.startsWith(QLatin1String("al arrancar pausa ")))
            guion.pausaAlArrancar = linea.section(u' ', 3).toInt();
        else if (linea.startsWith(QLatin1String("al importar pausa ")))
            guion.pausaAlImportar = linea.section(u' ', 3).toInt();
        else if (linea.startsWith(QLatin1String("al exportar pausa ")))
            guion.pausaAlExportar = linea.section(u' ', 3).toInt();
        else if (linea.startsWith(QLatin1String("al exportar salir ")))
            guion.salidaAlExportar = linea.section(u' ', 3).toInt();
        else if (Paso paso; leerPaso(orden, resto, &paso))
            guion.pasos << paso;
    }
    return guion;
}

// Returns the number given to salir, or -1 when the script reaches esperar or runs out of steps.
// Steps after salir or esperar are not played.
int tocar(const Guion& guion, const Escenario& escenario) {
    for (const Paso& paso : guion.pasos) {
        switch (paso.tipo) {
        case Paso::Tipo::Linea:
            escribir(stdout, paso.texto + '\n');
            break;
        case Paso::Tipo::Trozo:
            escribir(stdout, paso.texto);
            break;
        case Paso::Tipo::Error:
            escribir(stderr, paso.texto + '\n');
            break;
        case Paso::Tipo::Pausa:
            escenario.esperar(paso.numero);
            break;
        case Paso::Tipo::Titulo:
            escenario.titular(paso.texto);
            break;
        case Paso::Tipo::Salir:
            return paso.numero;
        case Paso::Tipo::Esperar:
            return -1;
        case Paso::Tipo::Puente:
            escenario.alPuente(paso.texto);
            break;
        case Paso::Tipo::Inundar:
            // The messages go out one after another with no pause added here; a count of zero or
            // less sends none.
            for (int i = 0; i < paso.numero; ++i)
                escenario.alPuente(paso.texto);
            break;
        }
    }
    return -1;
}

}  // namespace quimbal::suplente
