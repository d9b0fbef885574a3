/*
 * Strips comments and surplus blank lines from a script while recording where each original line
 * went. Each line is cut at its comment, trimmed at the end, and then kept or dropped, with one
 * entry in destinos either way. Quote tracking restarts on each line, so a text is not followed
 * from one line to the next.
 */
#include "app/generador/sin_comentarios.h"

#include <QStringList>

#include <algorithm>

namespace quimbal {

namespace {

// Dónde empieza el comentario de la línea (-1 si no tiene): un "#" fuera de las comillas.
int inicioDelComentario(const QString& linea) {
    QChar comilla;  // nula: fuera de un texto
    for (int i = 0; i < linea.size(); ++i) {
        const QChar c = linea.at(i);
        if (comilla.isNull()) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\''))
                comilla = c;
            else if (c == QLatin1Char('#'))
                return i;
        } else if (c == QLatin1Char('\\')) {
            // Jumps over the escaped character, so in "a\"#" the inner quote doesn't close the
            // text and the # stays.
            ++i;
        } else if (c == comilla) {
            comilla = QChar();
        }
    }
    return -1;
}

void quitarBlancosDelFinal(QString& linea) {
    int fin = linea.size();
    while (fin > 0 && linea.at(fin - 1).isSpace())
        --fin;
    linea.truncate(fin);
}

}  // namespace

QString sinComentarios(const QString& texto, QList<int>* mapa) {
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    QStringList quedan;
    bool ultimaVacia = false;
    QList<int> destinos;
    destinos.reserve(lineas.size());
    for (QString linea : lineas) {
        const int comentario = inicioDelComentario(linea);
        if (comentario >= 0)
            linea.truncate(comentario);
        quitarBlancosDelFinal(linea);
        const bool vacia = linea.isEmpty();
        // A dropped line leaves ultimaVacia alone, so blanks on both sides of a comment merge into
        // one. The lines a, blank, # x, blank, b become a, blank, b, with the map 1, 2, 3, 3, 3.
        if (vacia && (comentario >= 0 || quedan.isEmpty() || ultimaVacia)) {
            destinos.append(quedan.size() + 1);
            continue;
        }
        quedan.append(linea);
        destinos.append(quedan.size());
        ultimaVacia = vacia;
    }
    while (!quedan.isEmpty() && quedan.last().isEmpty())
        quedan.removeLast();
    if (mapa) {
        // Lines dropped at the end point past the last one kept, so they are pulled back to it.
        // The minimum of 1 covers a script left empty, which still returns one line break.
        const int tope = std::max<int>(1, quedan.size());
        for (int& destino : destinos)
            destino = std::clamp(destino, 1, tope);
        *mapa = destinos;
    }
    return quedan.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace quimbal
