/*
 * Turns the properties of an audio bus layout into a list of channels and back. On reading, the N
 * in a key such as bus/N/mute picks the channel and the rest picks the field; a name with no field
 * of its own is kept in otros. Writing goes by position, so a channel's place in the list becomes
 * its N again and its otros entries come out under that prefix.
 */
#include "modelo/canales.h"

#include "modelo/leer_valores.h"

#include <QRegularExpression>

#include <cmath>

namespace tolvo {

namespace {

// Godot no llega a tantos canales: un número más grande es un archivo roto, y
// llenar el hueco hasta él pediría millones de canales.
constexpr int kCanalMaximo = 255;

Canal canalNuevo(int numero) {
    Canal c;
    c.nombre = QStringLiteral("Canal %1").arg(numero);
    return c;
}

void leerClave(Canal& c, const QString& nombre, const QVariant& valor) {
    if (nombre == QLatin1String("name"))
        c.nombre = nombreDe(valor);
    else if (nombre == QLatin1String("volume_db"))
        c.volumenDb = valor.toDouble();
    else if (nombre == QLatin1String("mute"))
        c.mute = valor.toBool();
    else if (nombre == QLatin1String("solo"))
        c.solo = valor.toBool();
    else if (nombre == QLatin1String("bypass_fx"))
        c.bypassFx = valor.toBool();
    else if (nombre == QLatin1String("send"))
        c.envio = nombreDe(valor);
    else
        c.otros.append({nombre, valor});
}

}  // namespace

QList<Canal> leerCanales(const Interno& recurso) {
    static const QRegularExpression deCanal(QStringLiteral("^bus/(\\d+)/(.+)$"));
    Canal principal;
    principal.nombre = QStringLiteral("Master");
    QList<Canal> canales{principal};
    for (const auto& par : recurso.propiedades) {
        const QRegularExpressionMatch m = deCanal.match(par.first);
        if (!m.hasMatch())
            continue;
        bool bien = false;
        const int numero = m.captured(1).toInt(&bien);
        // toInt fails on digits that overflow an int, so both the flag and the limit are checked
        // before the number serves as an index.
        if (!bien || numero > kCanalMaximo)
            continue;
        // Growing first lets keys arrive in any order: with only Master present, bus/3/mute adds
        // channels 1, 2 and 3, and a later bus/1/name finds its channel waiting.
        while (canales.size() <= numero)
            canales.append(canalNuevo(int(canales.size())));
        leerClave(canales[numero], m.captured(2), par.second);
    }
    return canales;
}

Interno escribirCanales(const QList<Canal>& canales) {
    Interno r;
    r.tipo = QStringLiteral("AudioBusLayout");
    for (int i = 0; i < canales.size(); ++i) {
        const Canal& c = canales[i];
        const QString prefijo = QStringLiteral("bus/%1/").arg(i);
        auto poner = [&r, &prefijo](const QString& nombre, const QVariant& valor) {
            r.propiedades.append({prefijo + nombre, valor});
        };
        if (i == 0) {
            // El principal lleva solo lo que difiere de lo de fábrica del motor.
            if (c.mute)
                poner(QStringLiteral("mute"), true);
            if (c.solo)
                poner(QStringLiteral("solo"), true);
            // A volume within 1e-9 of zero counts as unchanged, so a rounding residue adds no key.
            if (std::abs(c.volumenDb) > 1e-9)
                poner(QStringLiteral("volume_db"), c.volumenDb);
        } else {
            poner(QStringLiteral("name"), QVariant::fromValue(NombreClave{c.nombre}));
            poner(QStringLiteral("solo"), c.solo);
            poner(QStringLiteral("mute"), c.mute);
            poner(QStringLiteral("bypass_fx"), c.bypassFx);
            poner(QStringLiteral("volume_db"), c.volumenDb);
            poner(QStringLiteral("send"), QVariant::fromValue(NombreClave{c.envio}));
        }
        // These names were stored without their prefix: effect/0/effect in the channel at place 1
        // is written as bus/1/effect/0/effect.
        for (const auto& par : c.otros)
            poner(par.first, par.second);
    }
    return r;
}

}  // namespace tolvo
