#include "app/archivos_de_obra.h"

#include "app/bloques.h"
#include "app/obra.h"
#include "plataforma/archivos.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>

namespace quimbal {

namespace {

const QString kDocumento = QStringLiteral("obra.json");
constexpr int kFormato = 1;

bool soloClaves(const QJsonObject& objeto, const QSet<QString>& conocidas) {
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        if (!conocidas.contains(it.key()))
            return false;
    return true;
}

bool bloquesConocidos(const QJsonArray& bloques) {
    static const QSet<QString> claves{QStringLiteral("def"), QStringLiteral("valores"), QStringLiteral("dentro")};
    for (const QJsonValue& elemento : bloques) {
        const QJsonObject b = elemento.toObject();
        if (!soloClaves(b, claves) || !defBloque(b.value(QStringLiteral("def")).toString()) ||
            !bloquesConocidos(b.value(QStringLiteral("dentro")).toArray()))
            return false;
    }
    return true;
}

// Un formato más nuevo, una clave o un bloque que esta versión no conoce: la obra es de una
// versión más nueva del programa.
bool esDeOtraVersion(const QJsonObject& o) {
    static const QSet<QString> deLaObra{
        QStringLiteral("formato"),   QStringLiteral("nombre"),      QStringLiteral("tipo"),
        QStringLiteral("piso"),      QStringLiteral("altura_piso"), QStringLiteral("color_piso"),
        QStringLiteral("gravedad"),  QStringLiteral("escenas"),     QStringLiteral("recursos"),
        QStringLiteral("siguiente"), QStringLiteral("piezas"),      QStringLiteral("color_telon"),
        QStringLiteral("imagen_telon")};
    static const QSet<QString> deLaPieza{
        QStringLiteral("id"),     QStringLiteral("nombre"), QStringLiteral("modelo"),    QStringLiteral("posicion"),
        QStringLiteral("tamano"), QStringLiteral("color"),  QStringLiteral("choca"),     QStringLiteral("velocidad"),
        QStringLiteral("letra"),  QStringLiteral("texto"),  QStringLiteral("guion"),     QStringLiteral("codigo"),
        QStringLiteral("imagen"), QStringLiteral("disfraces")};
    if (o.value(QStringLiteral("formato")).toDouble(kFormato) > kFormato || !soloClaves(o, deLaObra))
        return true;
    for (const QJsonValue& elemento : o.value(QStringLiteral("piezas")).toArray()) {
        const QJsonObject p = elemento.toObject();
        if (!soloClaves(p, deLaPieza))
            return true;
        for (const QJsonValue& pila : p.value(QStringLiteral("guion")).toArray())
            if (!bloquesConocidos(pila.toObject().value(QStringLiteral("bloques")).toArray()))
                return true;
    }
    return false;
}

}  // namespace

QString carpetaDeObras() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Mi Quimbal"));
}

QString nombreDeCarpeta(const QString& nombreDeObra) {
    static const QString prohibidos = QStringLiteral("\\/:*?\"<>|");
    QString nombre;
    for (const QChar c : nombreDeObra) {
        if (!prohibidos.contains(c))
            nombre += c;
    }
    nombre = nombre.trimmed();
    while (!nombre.isEmpty() && (nombre.back() == u'.' || nombre.back().isSpace()))
        nombre.chop(1);
    return nombre.isEmpty() ? QStringLiteral("Mi juego") : nombre;
}

QString carpetaParaGuardar(const QString& obras, const QString& nombreDeObra) {
    const QString base = nombreDeCarpeta(nombreDeObra);
    const QDir dir(obras);
    QString carpeta = dir.filePath(base);
    for (int n = 2; QFileInfo::exists(QDir(carpeta).filePath(kDocumento)); ++n)
        carpeta = dir.filePath(QStringLiteral("%1 %2").arg(base).arg(n));
    return carpeta;
}

QString carpetaParaAbrir(const QString& ruta, const QString& obras) {
    if (QFileInfo(ruta).isDir())
        return QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
    return QDir::cleanPath(QDir(obras).absoluteFilePath(ruta));
}

Lectura leerObra(const QString& carpeta, Obra* obra, QString* motivo) {
    const QString ruta = QDir(carpeta).filePath(kDocumento);
    if (!QFileInfo::exists(ruta))
        return Lectura::SinObra;
    // Un caño con nombre colgaría el programa y un enlace a /dev/zero lo llenaría: no se leen.
    QByteArray bytes;
    if (!plataforma::leerEntero(ruta, &bytes, motivo))
        return Lectura::Danada;
    QJsonParseError problema;
    const QJsonDocument documento = QJsonDocument::fromJson(bytes, &problema);
    // Un archivo cortado o pisado leería como una obra vacía, y guardarla lo borraría.
    if (problema.error != QJsonParseError::NoError || !documento.isObject())
        return Lectura::Danada;
    // Lo que esta versión no conoce se perdería en el próximo guardado.
    if (esDeOtraVersion(documento.object()))
        return Lectura::Nueva;
    *obra = Obra::deJson(documento.object());
    return Lectura::Leida;
}

bool guardarObra(const Obra& obra, const QString& carpeta, QString* motivo) {
    if (!QDir().mkpath(carpeta)) {
        if (motivo)
            *motivo = QStringLiteral("no se pudo crear la carpeta del juego");
        return false;
    }
    // Todo o nada: un disco lleno o un pendrive sacado a mitad no dejan la obra cortada.
    const QByteArray bytes = QJsonDocument(obra.aJson()).toJson(QJsonDocument::Indented);
    return plataforma::escribirEntero(QDir(carpeta).filePath(kDocumento), bytes, motivo);
}

QStringList archivosQueFaltan(const Obra& obra, const QString& carpetaRecursos) {
    QStringList faltan;
    if (carpetaRecursos.isEmpty())
        return faltan;
    const QDir dir(carpetaRecursos);
    for (const Recurso& r : obra.recursos) {
        if (!r.archivo.isEmpty() && !QFileInfo(dir.filePath(r.archivo)).isFile())
            faltan << r.archivo;
    }
    return faltan;
}

}  // namespace quimbal
