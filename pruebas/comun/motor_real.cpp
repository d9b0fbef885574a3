/*
 * Finds the engine, checks its version and runs it as a child process with a time limit. Each run
 * goes through correrMotorReal, including the version check and the import, so they share the
 * merged output and the same result struct.
 */
#include "comun/motor_real.h"

#include <QFileInfo>
#include <QProcess>

namespace pruebas {

QString motorReal() {
    const QByteArray propio = qgetenv("MI_TOLVO_MOTOR_REAL");
    if (!propio.isEmpty())
        return QString::fromLocal8Bit(propio);
#ifdef MI_TOLVO_MOTOR_REAL
    return QStringLiteral(MI_TOLVO_MOTOR_REAL);
#else
    return QStringLiteral("/opt/mi-tolvo/godot");
#endif
}

QString faltaElMotorReal() {
    // The lambda runs on the first call only; later calls return the stored text without starting
    // the engine again, even if the environment has changed.
    static const QString falta = [] {
        const QString motor = motorReal();
        if (!QFileInfo(motor).isExecutable())
            return QStringLiteral("No está el motor Godot 4.6 en %1: ./hacer.sh pruebas lo instala").arg(motor);
        const Corrida version = correrMotorReal({QStringLiteral("--headless"), QStringLiteral("--version")}, 60000);
        // The final dot matters: "4.6.1" passes, while "4.5.2" and "4.60.1" don't.
        if (!version.salida.trimmed().startsWith("4.6."))
            return QStringLiteral("%1 no es Godot 4.6: dice «%2»").arg(motor, QString::fromUtf8(version.salida.trimmed()));
        return QString();
    }();
    return falta;
}

Corrida correrMotorReal(const QStringList& argumentos, int msMaximo) {
    Corrida corrida;
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(motorReal(), argumentos);
    // An engine that never started returns the defaults: no output, code -1 and termino false, the
    // same flag as a timeout.
    if (!proceso.waitForStarted(30000))
        return corrida;
    corrida.termino = proceso.waitForFinished(msMaximo);
    // After the kill, a second wait lets the process end, so what it printed before the timeout
    // can still be read below.
    if (!corrida.termino) {
        proceso.kill();
        proceso.waitForFinished(5000);
    }
    corrida.salida = proceso.readAll();
    corrida.codigo = proceso.exitCode();
    return corrida;
}

bool importarConMotorReal(const QString& carpeta, QByteArray* salida) {
    const Corrida corrida = correrMotorReal(
        {QStringLiteral("--headless"), QStringLiteral("--path"), carpeta, QStringLiteral("--import")}, 300000);
    if (salida)
        *salida = corrida.salida;
    return corrida.termino && corrida.codigo == 0;
}

}  // namespace pruebas
