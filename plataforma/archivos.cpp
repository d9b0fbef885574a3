#include "plataforma/archivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <functional>

#ifndef Q_OS_WIN
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

namespace quimbal::plataforma {

namespace {

// El motivo para el chico de un código de error del sistema; vacío si no hay uno que le sirva.
QString motivoDelSistema(const std::function<bool(int)>& es) {
    if (es(ENOSPC) || es(EFBIG))
        return QStringLiteral("el disco está lleno");
#ifdef EDQUOT
    if (es(EDQUOT))
        return QStringLiteral("el disco está lleno");
#endif
    if (es(EROFS))
        return QStringLiteral("el disco o la carpeta es de solo lectura");
    if (es(EACCES) || es(EPERM))
        return QStringLiteral("no tenés permiso para escribir ahí");
    return {};
}

// Qt deja en errorString el texto del sistema para el errno del fallo: se lo reconoce así.
QString motivoDe(const QFileDevice& archivo) {
    const QString texto = archivo.errorString();
    const QString motivo = motivoDelSistema([&texto](int codigo) { return texto == qt_error_string(codigo); });
    if (!motivo.isEmpty())
        return motivo;
    if (archivo.error() == QFileDevice::ResourceError)
        return QStringLiteral("el disco está lleno");
    // Lo demás no tiene un motivo que le sirva al chico: el texto del sistema está en inglés.
    return QStringLiteral("el sistema no lo dejó");
}

// QSaveFile no abre un archivo que ya está y no se puede escribir, con un mensaje suyo en inglés.
QString motivoAlAbrir(const QSaveFile& archivo, const QString& ruta) {
    const QFileInfo info(ruta);
    if (info.isDir())
        return QStringLiteral("en su lugar hay una carpeta");
    if (info.exists() && !info.isWritable())
        return QFileInfo(info.absolutePath()).isWritable() ? QStringLiteral("el archivo es de solo lectura")
                                                           : QStringLiteral("el disco o la carpeta es de solo lectura");
    return motivoDe(archivo);
}

void poner(QString* error, const QString& motivo) {
    if (error)
        *error = motivo;
}

}  // namespace

bool escribirEntero(const QString& ruta, const QByteArray& bytes, QString* error) {
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        poner(error, motivoAlAbrir(archivo, ruta));
        return false;
    }
    // commit() no mira los errores que aparecen recién al vaciar el búfer (disco lleno): pondría
    // un archivo vacío en lugar del bueno. Se vacía y se mira antes.
    if (archivo.write(bytes) != bytes.size() || !archivo.flush() || archivo.error() != QFileDevice::NoError) {
        poner(error, motivoDe(archivo));
        archivo.cancelWriting();
        return false;
    }
    if (!archivo.commit()) {
        poner(error, motivoDe(archivo));
        return false;
    }
    return true;
}

bool copiarEntero(const QString& origen, const QString& destino, QString* error) {
    if (!QFileInfo(origen).isFile()) {
        poner(error, QFileInfo::exists(origen) ? QStringLiteral("no es un archivo común") : QStringLiteral("no está"));
        return false;
    }
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly)) {
        poner(error, entrada.errorString());
        return false;
    }
    QSaveFile salida(destino);
    if (!salida.open(QIODevice::WriteOnly)) {
        poner(error, motivoAlAbrir(salida, destino));
        return false;
    }
    while (!entrada.atEnd()) {
        const QByteArray pedazo = entrada.read(1 << 20);
        if (pedazo.isEmpty() || salida.write(pedazo) != pedazo.size()) {
            poner(error, pedazo.isEmpty() ? entrada.errorString() : motivoDe(salida));
            salida.cancelWriting();
            return false;
        }
    }
    if (!salida.flush() || salida.error() != QFileDevice::NoError) {
        poner(error, motivoDe(salida));
        salida.cancelWriting();
        return false;
    }
    if (!salida.commit()) {
        poner(error, motivoDe(salida));
        return false;
    }
    return true;
}

#ifndef Q_OS_WIN

bool reemplazarCon(const QString& aparte, const QString& destino, QString* error) {
    if (::rename(QFile::encodeName(aparte).constData(), QFile::encodeName(destino).constData()) == 0)
        return true;
    const int codigo = errno;
    const QString motivo = motivoDelSistema([codigo](int otro) { return codigo == otro; });
    poner(error, motivo.isEmpty() ? QStringLiteral("el sistema no lo dejó") : motivo);
    return false;
}

#else

bool reemplazarCon(const QString& aparte, const QString& destino, QString* error) {
    const std::wstring de = QDir::toNativeSeparators(aparte).toStdWString();
    const std::wstring a = QDir::toNativeSeparators(destino).toStdWString();
    if (::MoveFileExW(de.c_str(), a.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    poner(error, ::GetLastError() == ERROR_ACCESS_DENIED ? QStringLiteral("no tenés permiso para escribir ahí")
                                                         : QStringLiteral("el sistema no lo dejó"));
    return false;
}

#endif

bool leerEntero(const QString& ruta, QByteArray* bytes, QString* error, qint64 limite) {
    const QFileInfo info(ruta);
    if (!info.exists()) {
        poner(error, QStringLiteral("no está"));
        return false;
    }
    // Abrir un caño con nombre espera para siempre a quien escriba; un dispositivo no termina.
    if (!info.isFile()) {
        poner(error, QStringLiteral("no es un archivo común"));
        return false;
    }
    if (info.size() > limite) {
        poner(error, QStringLiteral("es demasiado grande (%1 MB)").arg(info.size() / (1024 * 1024)));
        return false;
    }
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        poner(error, archivo.errorString() == qt_error_string(EACCES)
                         ? QStringLiteral("no tenés permiso para leerlo")
                         : archivo.errorString());
        return false;
    }
    // Si crece mientras se lee, se corta en el límite y se rechaza igual.
    QByteArray leido = archivo.read(limite + 1);
    if (leido.size() > limite) {
        poner(error, QStringLiteral("es demasiado grande"));
        return false;
    }
    *bytes = std::move(leido);
    return true;
}

QString conMotivo(const QString& mensaje, const QString& motivo) {
    if (motivo.isEmpty())
        return mensaje;
    QString sin = mensaje;
    if (sin.endsWith(u'.'))
        sin.chop(1);
    return sin + QStringLiteral(": ") + motivo + u'.';
}

QString textoAcotado(const QString& texto, int largo) {
    if (texto.size() <= largo)
        return texto;
    int corte = largo - 1;
    if (texto.at(corte - 1).isHighSurrogate())
        --corte;
    return texto.left(corte) + u'…';
}

#ifndef Q_OS_WIN

namespace {

// Una carpeta que solo es nuestra: de verdad (lstat no sigue enlaces), de este usuario y sin
// permiso de escritura para nadie más.
bool esNuestra(const QByteArray& ruta) {
    struct stat datos {};
    return ::lstat(ruta.constData(), &datos) == 0 && S_ISDIR(datos.st_mode) && datos.st_uid == ::geteuid() &&
           (datos.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool unaCarpeta(const QByteArray& ruta) {
    struct stat datos {};
    if (::lstat(ruta.constData(), &datos) == 0) {
        if (S_ISLNK(datos.st_mode))
            ::unlink(ruta.constData());  // el enlace se va; lo que apunta no se toca
        else if (S_ISDIR(datos.st_mode) && datos.st_uid == ::geteuid())
            ::chmod(ruta.constData(), S_IRWXU);
    }
    if (::mkdir(ruta.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    return esNuestra(ruta);
}

}  // namespace

bool carpetaPrivada(const QString& base, const QString& relativa, QString* error) {
    QString ruta = QDir::cleanPath(base);
    for (const QString& parte : relativa.split(u'/', Qt::SkipEmptyParts)) {
        ruta += u'/' + parte;
        if (!unaCarpeta(QFile::encodeName(ruta))) {
            poner(error, QStringLiteral("«%1» es de otro usuario o no es una carpeta").arg(ruta));
            return false;
        }
    }
    return true;
}

#else

// En Windows la carpeta temporal ya es de cada usuario.
bool carpetaPrivada(const QString& base, const QString& relativa, QString* error) {
    const QString ruta = QDir(base).filePath(relativa);
    const QFileInfo info(ruta);
    if (info.isSymLink() || info.isJunction())
        QFile::remove(ruta);
    if (!QDir().mkpath(ruta)) {
        poner(error, QStringLiteral("no se pudo crear «%1»").arg(ruta));
        return false;
    }
    return true;
}

#endif

}  // namespace quimbal::plataforma
