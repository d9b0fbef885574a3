/*
 * Mounts a small tmpfs over a temporary folder and makes writes there fail on demand, by filling
 * it up or by remounting it read-only. When the mount fails, enTmpfs stays false and filling
 * lowers the file size limit of the whole process instead, so files outside the folder feel it
 * too. The destructor undoes the filling before it unmounts.
 */
#include "comun/disco_chico.h"

#include <QFile>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

namespace pruebas {

namespace {

const QString kRelleno = QStringLiteral(".relleno");

}  // namespace

DiscoChico::DiscoChico(int kilobytes) {
    const QByteArray opciones = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    enTmpfs = ::mount("tmpfs", QFile::encodeName(lugar.path()).constData(), "tmpfs", 0, opciones.constData()) == 0;
}

DiscoChico::~DiscoChico() {
    vaciar();
    if (enTmpfs)
        ::umount2(QFile::encodeName(lugar.path()).constData(), MNT_DETACH);
}

void DiscoChico::llenar(qint64 bytes) {
    if (!enTmpfs) {
        // Pasar el límite manda SIGXFSZ; ignorada, write() da EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit drops; the hard one stays infinite, so vaciar can raise it again.
        rlimit limite{rlim_t(bytes), RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        conLimite = true;
        return;
    }
    QFile relleno(ruta(kRelleno));
    relleno.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    const QByteArray pedazo(4096, 'x');
    while (relleno.write(pedazo) == pedazo.size()) {
    }
    // Single bytes take up whatever room is left once a whole 4096-byte piece no longer fits.
    const QByteArray byte(1, 'x');
    while (relleno.write(byte) == 1) {
    }
}

void DiscoChico::vaciar() {
    if (conLimite) {
        rlimit sinLimite{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &sinLimite);
        conLimite = false;
    }
    QFile::remove(ruta(kRelleno));
}

bool DiscoChico::soloLectura(bool si) {
    if (!enTmpfs)
        return false;
    const unsigned long banderas = MS_REMOUNT | (si ? MS_RDONLY : 0);
    return ::mount("tmpfs", QFile::encodeName(lugar.path()).constData(), "tmpfs", banderas, nullptr) == 0;
}

}  // namespace pruebas
