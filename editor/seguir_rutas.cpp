#include "editor/seguir_rutas.h"

#include "modelo/proyecto.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace tolvo {

namespace {

const QString kPrefijo = QStringLiteral("res://");

// Los archivos que pueden nombrar a otros: escenas, recursos, guiones y la configuración del motor.
const QStringList kConRutas{QStringLiteral("tscn"), QStringLiteral("tres"), QStringLiteral("tlv"),
                            QStringLiteral("gd"), QStringLiteral("godot")};

QString sinPrefijo(const QString& ruta) {
    return ruta.startsWith(kPrefijo) ? ruta.mid(kPrefijo.size()) : ruta;
}

bool reescribir(const QString& archivo, const QByteArray& bytes) {
    QSaveFile salida(archivo);
    return salida.open(QIODevice::WriteOnly) && salida.write(bytes) == bytes.size() && salida.commit();
}

}  // namespace

QString cambiarRutas(const QString& texto, const QString& viejo, const QString& nuevo) {
    const QString de = sinPrefijo(viejo);
    if (de.isEmpty() || !texto.contains(de))
        return texto;
    // Solo la ruta entera entre comillas, o lo que cuelga de ella: "res://estrella.tscn" no
    // toca "res://estrella.tscn.bak" ni "res://estrellas/".
    static const QString patron = QStringLiteral("([\"'])res://%1(?=[\"'/])");
    const QRegularExpression ruta(patron.arg(QRegularExpression::escape(de)));
    QString resultado = texto;
    resultado.replace(ruta, QStringLiteral("\\1") + kPrefijo + sinPrefijo(nuevo));
    return resultado;
}

QStringList seguirRutasEnDisco(const Proyecto& proyecto, const QString& viejo, const QString& nuevo) {
    QStringList cambiados;
    for (const QString& relativa : proyecto.archivos()) {
        if (!kConRutas.contains(QFileInfo(relativa).suffix().toLower()))
            continue;
        const QString enDisco = proyecto.enDisco(relativa);
        // Un enlace puede llevar afuera del proyecto, y reescribirlo lo cambiaría por una copia.
        QFile archivo(enDisco);
        if (enDisco.isEmpty() || QFileInfo(enDisco).isSymLink() || !archivo.open(QIODevice::ReadOnly))
            continue;
        const QString texto = QString::fromUtf8(archivo.readAll());
        archivo.close();
        const QString cambiado = cambiarRutas(texto, viejo, nuevo);
        if (cambiado != texto && reescribir(enDisco, cambiado.toUtf8()))
            cambiados << kPrefijo + relativa;
    }
    return cambiados;
}

bool seguirEscenaPrincipal(Proyecto& proyecto, const QString& viejo, const QString& nuevo) {
    const QString de = sinPrefijo(viejo);
    const QString principal = proyecto.escenaPrincipal;
    if (principal == de)
        proyecto.escenaPrincipal = sinPrefijo(nuevo);
    else if (principal.startsWith(de + QLatin1Char('/')))
        proyecto.escenaPrincipal = sinPrefijo(nuevo) + principal.mid(de.size());
    return proyecto.escenaPrincipal != principal;
}

QString conExtensionDe(const QString& nombre, const QString& original) {
    const QString extension = QFileInfo(original).suffix();
    if (extension.isEmpty() || !QFileInfo(nombre).suffix().isEmpty())
        return nombre;
    QString base = nombre;
    while (base.endsWith(QLatin1Char('.')))
        base.chop(1);
    return base.isEmpty() ? nombre : base + QLatin1Char('.') + extension;
}

}  // namespace tolvo
