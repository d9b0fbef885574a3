#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Una computadora de la escuela con muchas cuentas: otra cuenta (nobody) que usa la misma
// carpeta temporal. Cambiar de cuenta pide root: sin root las pruebas que lo usan se saltan.
namespace pruebas {

constexpr uid_t kOtraCuenta = 65534;

// Corre `que` en un proceso aparte con la otra cuenta, como otro chico en la misma computadora;
// true si `que` dio true.
inline bool comoOtraCuenta(const std::function<bool()>& que) {
    const pid_t hijo = ::fork();
    if (hijo < 0)
        return false;
    if (hijo == 0) {
        const bool cambio = ::setgid(kOtraCuenta) == 0 && ::setuid(kOtraCuenta) == 0;
        ::_exit(cambio && que() ? 0 : 1);
    }
    int estado = 0;
    return ::waitpid(hijo, &estado, 0) == hijo && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

// La carpeta temporal de la computadora, de todas las cuentas (1777, como /tmp), en lugar de
// la de la prueba mientras dura. Va en /tmp: la carpeta de la prueba es solo de su cuenta y la
// otra no llegaría.
class TemporalCompartida {
public:
    TemporalCompartida() : carpeta(QDir(QStringLiteral("/tmp")).filePath(QStringLiteral("mi-tolvo-prueba-XXXXXX"))),
                           antes(qgetenv("TMPDIR")) {
        valida = carpeta.isValid() && ::chmod(QFile::encodeName(carpeta.path()).constData(), 01777) == 0;
        qputenv("TMPDIR", QFile::encodeName(carpeta.path()));
    }
    ~TemporalCompartida() { qputenv("TMPDIR", antes); }
    QString path() const { return carpeta.path(); }
    bool valida = false;

private:
    QTemporaryDir carpeta;
    QByteArray antes;
};

}  // namespace pruebas
