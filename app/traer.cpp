// Traer una imagen, un sonido o una música a la obra.
#include "app/obra.h"

#include "app/opciones.h"
#include "plataforma/archivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace quimbal {

namespace {

// The cast comes before the shift, so the result is a 64-bit count of bytes: 8 << 20 gives 8388608
// for an image and 15 << 20 gives 15728640 for the rest. Obra::traer repeats 8 and 15 in its
// message, so change both places together.
qint64 limiteDe(TipoRecurso tipo) {
    return qint64(tipo == TipoRecurso::Imagen ? 8 : 15) << 20;
}

bool nombreTomado(const Obra& obra, const QString& nombre) {
    for (const Recurso& r : obra.recursos)
        if (r.nombre == nombre) return true;
    // Names of the built-in sounds and music count as taken too, so a name chosen in a block
    // points to one thing.
    for (TipoHueco tipo : {TipoHueco::Sonido, TipoHueco::Musica})
        for (const Opcion& o : opciones(tipo))
            if (o.second == nombre) return true;
    return false;
}

QString nombreDeRecurso(const Obra& obra, const QString& origen, const QString& pedido) {
    QString base = Obra::nombreParaRecurso(pedido);
    // The requested name wins, then the file's own name, then "mio", each tried when the one
    // before cleans down to nothing.
    if (base.isEmpty()) base = Obra::nombreParaRecurso(QFileInfo(origen).completeBaseName());
    if (base.isEmpty()) base = QStringLiteral("mio");
    if (!nombreTomado(obra, base)) return base;
    // Numbering starts at 2 because the plain name counts as the first: with "perro" and "perro 2"
    // taken, the result is "perro 3".
    for (int n = 2;; ++n) {
        const QString nombre = QStringLiteral("%1 %2").arg(base).arg(n);
        if (!nombreTomado(obra, nombre)) return nombre;
    }
}

QString raizDeArchivo(const QString& nombre) {
    static const QRegularExpression otros(QStringLiteral("[^a-z0-9_]"));
    // Form D splits "ó" into "o" plus a loose accent, which the filter then drops. Spaces must
    // become underscores before that filter, or it would delete them: "canción 2" ends as
    // "cancion_2".
    QString raiz = nombre.normalized(QString::NormalizationForm_D);
    raiz.replace(QLatin1Char(' '), QLatin1Char('_'));
    raiz.remove(otros);
    return raiz.isEmpty() ? QStringLiteral("recurso") : raiz;
}

// El juego busca un sonido por su raíz, probando wav, ogg y mp3, en la misma
// carpeta que los sonidos de fábrica: una raíz repetida haría sonar otro.
bool raizDeSonidoTomada(const Obra& obra, const QDir& carpeta, const QString& raiz) {
    for (TipoHueco tipo : {TipoHueco::Sonido, TipoHueco::Musica})
        for (const Opcion& o : opciones(tipo))
            if (o.second == raiz) return true;
    const QStringList extensiones = extensionesDe(TipoRecurso::Sonido);
    for (const Recurso& r : obra.recursos)
        if (r.tipo != TipoRecurso::Imagen && QFileInfo(r.archivo).completeBaseName() == raiz
            && extensiones.contains(QFileInfo(r.archivo).suffix().toLower()))
            return true;
    for (const QString& ext : extensiones)
        if (carpeta.exists(raiz + QLatin1Char('.') + ext)) return true;
    return false;
}

QString archivoLibre(const Obra& obra, const QDir& carpeta, const QString& raiz, const QString& ext,
                     TipoRecurso tipo) {
    // An image clashes just with the same root and extension, while a sound needs its root free
    // under every sound extension.
    auto tomado = [&](const QString& r) {
        if (carpeta.exists(r + QLatin1Char('.') + ext)) return true;
        return tipo != TipoRecurso::Imagen && raizDeSonidoTomada(obra, carpeta, r);
    };
    if (!tomado(raiz)) return raiz + QLatin1Char('.') + ext;
    for (int n = 2;; ++n) {
        const QString otra = QStringLiteral("%1_%2").arg(raiz).arg(n);
        if (!tomado(otra)) return otra + QLatin1Char('.') + ext;
    }
}

}  // namespace

QString Obra::traer(const QString& origen, TipoRecurso tipo, const QString& carpetaRecursos, QString* error,
                    const QString& nombre) {
    // An empty return value means failure. The caller may pass a null error if it doesn't want the
    // message.
    auto fallar = [error](const QString& mensaje) {
        if (error) *error = mensaje;
        return QString();
    };
    const QFileInfo info(origen);
    const QString ext = info.fileName().contains(QLatin1Char('.')) ? info.suffix().toLower() : QString();
    const QStringList permitidas = extensionesDe(tipo);
    if (!permitidas.contains(ext))
        return fallar(QStringLiteral("Ese archivo no sirve: tiene que ser %1.")
                          .arg(permitidas.join(QStringLiteral(", ")).toUpper()));
    if (info.size() > limiteDe(tipo))
        return fallar(QStringLiteral("Ese archivo es muy grande (más de %1 MB). Probá con uno más chico.")
                          .arg(tipo == TipoRecurso::Imagen ? 8 : 15));
    const QString nombreNuevo = nombreDeRecurso(*this, origen, nombre);
    const QDir carpeta(carpetaRecursos);
    const QString archivo = archivoLibre(*this, carpeta, raizDeArchivo(nombreNuevo), ext, tipo);
    QString motivo;
    // The resource is listed after the copy succeeds, so a failure leaves recursos as it was. If
    // mkpath fails the copy isn't tried and motivo stays empty.
    if (!QDir().mkpath(carpetaRecursos) || !plataforma::copiarEntero(origen, carpeta.filePath(archivo), &motivo))
        return fallar(plataforma::conMotivo(QStringLiteral("No se pudo copiar el archivo."), motivo));
    // The bare file name is stored, without its folder. The returned name may carry a number the
    // caller didn't ask for.
    recursos.append(Recurso{nombreNuevo, tipo, archivo});
    return nombreNuevo;
}

}  // namespace quimbal
