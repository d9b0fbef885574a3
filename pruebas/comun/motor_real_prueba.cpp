/*
 * Checks the whole chain that the engine tests rely on: it writes a throwaway project with one
 * script, runs it headless and looks at how it ended and what it printed.
 */
#include "comun/motor_real.h"

#include "comun/prueba.h"

#include <QTemporaryDir>
#include <QtTest>

// El motor de verdad está, es 4.6 y corre un guion sin ventana: lo que piden las demás pruebas motor_real.
class MotorRealPrueba : public QObject {
    Q_OBJECT

private slots:
    void correUnGuion();
};

void MotorRealPrueba::correUnGuion() {
    MI_TOLVO_PIDE_MOTOR_REAL();
    QTemporaryDir carpeta;
    QVERIFY(pruebas::escribirArchivo(carpeta.filePath(QStringLiteral("project.godot")),
                                     "config_version=5\n[application]\nconfig/name=\"prueba\"\n"));
    QVERIFY(pruebas::escribirArchivo(carpeta.filePath(QStringLiteral("hola.gd")),
                                     "extends SceneTree\nfunc _init():\n\tprint(\"hola \", 6 * 7)\n\tquit(3)\n"));
    // The script prints 6 * 7, so "hola 42" can't come from its source being echoed. Code 3
    // differs from both a plain 0 and the -1 of a run that never started.
    const pruebas::Corrida corrida = pruebas::correrMotorReal(
        {QStringLiteral("--headless"), QStringLiteral("--path"), carpeta.path(), QStringLiteral("-s"), QStringLiteral("hola.gd")});
    QVERIFY(corrida.termino);
    QCOMPARE(corrida.codigo, 3);
    QVERIFY2(corrida.salida.contains("hola 42"), corrida.salida.constData());
}

MI_TOLVO_PRUEBA(MotorRealPrueba)
#include "motor_real_prueba.moc"
