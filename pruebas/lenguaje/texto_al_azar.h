/*
 * Builds reproducible junk text for stressing the analyser: the caller passes the generator, so
 * the same seed and the same order of calls give the same text. Pieces are drawn until the
 * requested length is reached.
 */
#pragma once

#include <QRandomGenerator>
#include <QString>

#include <iterator>

namespace pruebas {

// Texto al azar hecho de lo que más molesta a un analizador: comillas, barras, saltos,
// sustitutos sueltos, palabras del lenguaje y caracteres cualesquiera.
inline QString textoAlAzar(QRandomGenerator& azar, int largo) {
    // Built once and kept between calls. The lone surrogates and the null character are made from
    // QChar values, because a literal cannot carry half a surrogate pair.
    static const QString trozos[] = {
        QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("\"\"\""), QStringLiteral("'''"),
        QStringLiteral("\\"), QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\t"),
        QStringLiteral(" "), QStringLiteral("#"), QStringLiteral("$"), QStringLiteral("%"), QStringLiteral("@"),
        QStringLiteral("r"), QStringLiteral("r\""), QStringLiteral("."), QStringLiteral("("), QStringLiteral(")"),
        QStringLiteral("]"), QStringLiteral(":"), QStringLiteral(","), QStringLiteral("si"), QStringLiteral("en"),
        QStringLiteral("x"), QStringLiteral("3"), QStringLiteral("1.5e"), QStringLiteral("_"), QStringLiteral("ñ"),
        QStringLiteral("café"), QStringLiteral("٣"), QStringLiteral("🎮"), QString(QChar(0xD800)),
        QString(QChar(0xDC00)), QString(QChar(0)), QStringLiteral("\f"), QStringLiteral("este_nodo"),
        QStringLiteral("posicion"), QStringLiteral("rotacion"), QStringLiteral("establecer"),
        QStringLiteral("accion_presionada"), QStringLiteral("\"espacio\""), QStringLiteral("Tecla"),
        QStringLiteral("funcion"), QStringLiteral("variable"), QStringLiteral("enumeracion"),
        QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("basado_en"),
    };
    const int cantidad = int(std::size(trozos));
    QString texto;
    // The last piece may overshoot: the longest has 17 units, so a text holds at most largo + 16
    // and the reserve suffices.
    texto.reserve(largo + 24);
    while (texto.size() < largo) {
        // One draw in four takes any UTF-16 unit, unpaired surrogates included.
        if (azar.bounded(4) == 0)
            texto += QChar(char16_t(azar.bounded(0x10000)));
        else
            texto += trozos[azar.bounded(cantidad)];
    }
    return texto;
}

}  // namespace pruebas
