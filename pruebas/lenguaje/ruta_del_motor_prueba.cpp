/*
 * Checks how the engine path is resolved: an explicit request comes back untouched; without one,
 * motor/motor.exe under the given folder is used if it exists, and otherwise an absolute path
 * outside that folder.
 */
#include "lenguaje/ruta_del_motor.h"

#include "comun/prueba.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class RutaDelMotorPrueba : public QObject {
    Q_OBJECT

private slots:
    void pedidoAlLadoODeFabrica();
};

void RutaDelMotorPrueba::pedidoAlLadoODeFabrica() {
    QTemporaryDir carpeta;
    QCOMPARE(quimbal::rutaDelMotor(QStringLiteral("/pedido"), carpeta.path()), QStringLiteral("/pedido"));
    const QString deFabrica = quimbal::rutaDelMotor(QString(), carpeta.path());
    QVERIFY(QDir::isAbsolutePath(deFabrica));
    QVERIFY(!deFabrica.startsWith(carpeta.path()));
    // The fallback path had to be asked for first: once this file exists, even empty, the answer
    // changes.
    QVERIFY(QDir(carpeta.path()).mkpath(QStringLiteral("motor")));
    const QString alLado = carpeta.filePath(QStringLiteral("motor/motor.exe"));
    QFile archivo(alLado);
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    QCOMPARE(quimbal::rutaDelMotor(QString(), carpeta.path()), alLado);
}

MI_TOLVO_PRUEBA(RutaDelMotorPrueba)
#include "ruta_del_motor_prueba.moc"
