// Lo que hacen los bloques en el motor de verdad: cada obra chica se juega sin ventana con el
// conductor de pruebas, y se mira lo que el motor dijo y dónde quedaron las piezas.

#include "juego_real.h"

#include "comun/prueba.h"

using namespace quimbal;

class BloquesEnElMotorPrueba : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MI_TOLVO_PIDE_MOTOR_REAL(); }
    void obraNueva();
};

void BloquesEnElMotorPrueba::obraNueva() {
    QTemporaryDir raiz;
    const QString carpeta = qEnvironmentVariableIsSet("DEJAR") ? QString::fromLocal8Bit(qgetenv("DEJAR")) : raiz.filePath("juego");
    QVERIFY(pruebas::escribirJuegoConConductor(Obra::nueva(), carpeta));
    const QList<pruebas::Corrida> corridas = pruebas::correrVarios({pruebas::argumentosDeJugada(carpeta, 300)}, 1);
    qDebug().noquote() << corridas.first().salida;
    QVERIFY(pruebas::conductorTermino(corridas.first().salida));
}

MI_TOLVO_PRUEBA(BloquesEnElMotorPrueba)
#include "bloques_en_el_motor_prueba.moc"
