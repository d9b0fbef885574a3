#pragma once

#include <QString>
#include <QTemporaryDir>

namespace pruebas {

// Un disco chico de verdad: un tmpfs montado en una carpeta temporal, que se puede llenar hasta el
// último byte o dejar de solo lectura, para ver qué hace un guardado cuando el sistema dice que no.
// Montarlo pide root (o CAP_SYS_ADMIN), como en la integración continua. Sin eso, `llenar` usa el
// límite de tamaño de archivo del proceso (RLIMIT_FSIZE), que falla igual al vaciar el búfer.
class DiscoChico {
public:
    explicit DiscoChico(int kilobytes = 512);
    ~DiscoChico();
    DiscoChico(const DiscoChico&) = delete;

    QString carpeta() const { return lugar.path(); }
    QString ruta(const QString& relativa) const { return lugar.filePath(relativa); }
    bool montado() const { return enTmpfs; }

    // Ocupa todo lo que queda libre (o baja el límite por archivo a `bytes` sin tmpfs).
    void llenar(qint64 bytes = 64);
    // Vuelve a dejar lugar.
    void vaciar();
    // De solo lectura (solo con tmpfs): false si no se pudo.
    bool soloLectura(bool si);

private:
    QTemporaryDir lugar;
    bool enTmpfs = false;
    bool conLimite = false;
};

}  // namespace pruebas
