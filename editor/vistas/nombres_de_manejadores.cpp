/*
 * Proposes the name of a function that handles a signal and writes its initial text.
 * metodoParaAviso passes the emitter's name through enMinusculasConGuiones, while funcionParaAviso
 * inserts the method name exactly as given.
 */
#include "editor/vistas/nombres_de_manejadores.h"

#include "modelo/catalogo.h"
#include "modelo/nodo.h"

#include <QRegularExpression>

namespace tolvo {

QString metodoParaAviso(const QString& aviso, const Nodo* emisor, const Nodo* receptor) {
    // Los avisos que ya empiezan con "al_" no quedan "_al_al_…".
    const QString base = aviso.startsWith(QLatin1String("al_")) ? aviso.mid(3) : aviso;
    // For "al_tocar" this gives "_al_tocar"; received by another node from "MonedaDeOro", it
    // becomes "_al_tocar_moneda_de_oro".
    if (receptor == emisor)
        return QStringLiteral("_al_") + base;
    const QString quien = emisor ? enMinusculasConGuiones(emisor->nombre) : QString();
    return QStringLiteral("_al_%1_%2").arg(base, quien);
}

QString funcionParaAviso(const AvisoDef& aviso, const QString& emisor, const QString& metodo) {
    QStringList parametros;
    for (const auto& [nombre, tipo] : aviso.args)
        parametros << nombre + QStringLiteral(": ") + tipoEnCastellano(tipo);
    return QStringLiteral("# Cuando «%1» manda el aviso «%2».\nfuncion %3(%4):\n\tpendiente\n")
        .arg(emisor, aviso.es, metodo, parametros.join(QStringLiteral(", ")));
}

QString enMinusculasConGuiones(QString nombre) {
    static const QRegularExpression kCambioDePalabra(QStringLiteral("([a-z0-9])([A-Z])"));
    static const QRegularExpression kNoPermitidos(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression kBordes(QStringLiteral("^_+|_+$"));
    static const QString kConTilde = QStringLiteral("áéíóúüñ");
    static const QString kSinTilde = QStringLiteral("aeiouun");

    // Must come before toLower, since the capitals are what mark where a word begins.
    nombre.replace(kCambioDePalabra, QStringLiteral("\\1_\\2"));
    nombre = nombre.toLower();
    // Accents go before the disallowed characters are replaced; otherwise "montaña" would end as
    // "monta_a" instead of "montana".
    for (int i = 0; i < kConTilde.size(); ++i)
        nombre.replace(kConTilde.at(i), kSinTilde.at(i));
    nombre.replace(kNoPermitidos, QStringLiteral("_"));
    nombre.replace(kBordes, QString());
    return nombre;
}

}  // namespace tolvo
