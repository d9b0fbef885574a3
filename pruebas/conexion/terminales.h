#pragma once

// Dos pseudoterminales unidas por socat: el programa abre una como si fuera el puerto de la
// placa y la prueba hace de placa en la otra.

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QtTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace pruebas {

class ParDeTerminales {
public:
    ParDeTerminales() = default;
    ParDeTerminales(const ParDeTerminales&) = delete;
    ParDeTerminales& operator=(const ParDeTerminales&) = delete;
    ~ParDeTerminales() { cortar(); }

    // false si no hay socat o no dio las dos terminales. El plazo es largo: en una máquina
    // cargada socat tarda en arrancar, y si se cae o no está se sabe enseguida.
    bool abrir() {
        socat.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                              QStringLiteral("pty,raw,echo=0"), QStringLiteral("pty,raw,echo=0")});
        if (!socat.waitForStarted(60000))
            return false;
        static const QRegularExpression pty(QStringLiteral("PTY is (\\S+)"));
        QString avisos;
        QElapsedTimer reloj;
        reloj.start();
        // socat avisa las terminales y después que empieza a pasar datos.
        while (!avisos.contains(QStringLiteral("starting data transfer")) && reloj.elapsed() < 60000
               && socat.state() == QProcess::Running) {
            socat.waitForReadyRead(100);
            avisos += QString::fromLocal8Bit(socat.readAllStandardError());
        }
        avisos += QString::fromLocal8Bit(socat.readAllStandardError());
        QStringList rutas;
        for (const QRegularExpressionMatch& m : pty.globalMatch(avisos))
            rutas.append(m.captured(1));
        if (rutas.size() != 2)
            return false;
        nuestra = rutas.at(0);
        dePlaca = rutas.at(1);
        return true;
    }

    // Como desenchufar el adaptador: la terminal del programa queda colgada.
    void cortar() {
        if (socat.state() == QProcess::NotRunning)
            return;
        socat.kill();
        socat.waitForFinished(3000);
    }

    QString nuestra;  // la que abre el programa
    QString dePlaca;  // la que usa la prueba

private:
    QProcess socat;
};

// La punta de la placa: lee y escribe bytes crudos, sin esperar.
class LadoDeLaPlaca {
public:
    LadoDeLaPlaca() = default;
    LadoDeLaPlaca(const LadoDeLaPlaca&) = delete;
    LadoDeLaPlaca& operator=(const LadoDeLaPlaca&) = delete;
    ~LadoDeLaPlaca() {
        if (fd >= 0)
            ::close(fd);
    }

    bool abrir(const QString& ruta) {
        fd = ::open(ruta.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return false;
        termios modo{};
        tcgetattr(fd, &modo);
        cfmakeraw(&modo);
        modo.c_cc[VMIN] = 0;
        modo.c_cc[VTIME] = 0;
        return tcsetattr(fd, TCSANOW, &modo) == 0;
    }

    bool escribir(const QByteArray& bytes) {
        return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // Lo que llegó hasta ahora (y se guarda en `recibido`).
    QByteArray leer() {
        char bloque[4096];
        for (;;) {
            const ssize_t n = ::read(fd, bloque, sizeof bloque);
            if (n <= 0)
                break;
            recibido.append(bloque, n);
        }
        return recibido;
    }

    // Espera, atendiendo los eventos del programa, hasta que lo recibido tenga `texto`.
    bool esperar(const QByteArray& texto, int ms = 5000) {
        QElapsedTimer reloj;
        reloj.start();
        while (!leer().contains(texto)) {
            if (reloj.elapsed() > ms)
                return false;
            QTest::qWait(5);
        }
        return true;
    }

    QByteArray recibido;

private:
    int fd = -1;
};

}  // namespace pruebas
