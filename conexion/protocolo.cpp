#include "conexion/protocolo.h"

#include <QRegularExpression>

namespace quimbal {

namespace {

// Una línea sin fin más larga que esto es basura: no se la guarda esperando el resto.
constexpr qsizetype kRestoMaximo = 4096;

const QRegularExpression& reglaDeClave() {
    static const QRegularExpression regla = [] {
        // Anclada de verdad: con "$" solo, "luz\n" también valdría.
        QRegularExpression r(
            QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z0-9_]{0,31}")));
        r.optimize();
        return r;
    }();
    return regla;
}

}  // namespace

bool claveValida(const QString& clave) {
    return reglaDeClave().match(clave).hasMatch();
}

QByteArray escribirMensaje(const QString& clave, const QString& valor) {
    QString limpio = valor;
    limpio.replace(QChar(u'\n'), QChar(u' '));
    limpio.replace(QChar(u'\r'), QChar(u' '));
    return (clave + u':' + limpio + u'\n').toUtf8();
}

QList<Mensaje> leerMensajes(QByteArray& buffer) {
    QList<Mensaje> mensajes;
    qsizetype desde = 0;
    while (desde < buffer.size()) {
        const qsizetype fin = buffer.indexOf('\n', desde);
        if (fin < 0)
            break;
        const QString linea =
            QString::fromUtf8(buffer.constData() + desde, fin - desde).trimmed();
        desde = fin + 1;
        const qsizetype dos = linea.indexOf(u':');
        if (dos <= 0)
            continue;
        const QString clave = linea.left(dos).trimmed();
        if (!claveValida(clave))
            continue;
        mensajes.append({clave, linea.mid(dos + 1).trimmed()});
    }
    // Las líneas completas se sacan de una sola vez, no una por una del frente.
    buffer.remove(0, desde);
    if (buffer.size() > kRestoMaximo)
        buffer.clear();
    return mensajes;
}

}  // namespace quimbal
