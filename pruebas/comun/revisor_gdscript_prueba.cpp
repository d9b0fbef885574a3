/*
 * Gives short GDScript texts to the syntax checker and compares its report with a known answer, so
 * a checker that accepts or rejects everything fails here. Each data row holds a text and the line
 * where its error belongs, and the test passes it on under the name guion.gd and looks at the
 * first error that comes back.
 */
#include "comun/prueba.h"
#include "comun/revisor_gdscript.h"

// El revisor de sintaxis que usan las demás pruebas tiene que distinguir de verdad.
class RevisorGdscriptPrueba : public QObject {
    Q_OBJECT
private slots:
    void revisa_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("lineaDelError");  // 0: sin errores
        QTest::newRow("válido") << QStringLiteral(
            "extends CharacterBody2D\n"
            "signal tocado(cuanto: int)\n"
            "const VELOCIDAD := 200.0\n"
            "@onready var etiqueta: Label = $Etiqueta\n"
            "func _physics_process(delta: float) -> void:\n"
            "\tif Input.is_action_pressed(\"ui_left\"):\n"
            "\t\tvelocity.x = -VELOCIDAD\n"
            "\tmove_and_slide()\n"
            "\tetiqueta.text = \"¡Ganaste!\"\n") << 0;
        QTest::newRow("paréntesis sin cerrar") << QStringLiteral(
            "extends Node\n"
            "func _ready():\n"
            "\tprint(\"hola\"\n"
            "\tvar x = 1\n") << 3;
        QTest::newRow("dos puntos de más") << QStringLiteral(
            "extends Node\n"
            "\n"
            "func _ready()::\n"
            "\tpass\n") << 3;
    }
    void revisa() {
        QFETCH(QString, texto);
        QFETCH(int, lineaDelError);
        QList<pruebas::ErrorGdscript> errores;
        QString falla;
        QVERIFY2(pruebas::revisarTextosGdscript({{QStringLiteral("guion.gd"), texto}}, &errores, &falla),
                 qPrintable(falla));
        if (lineaDelError == 0) {
            QVERIFY2(errores.isEmpty(), qPrintable(pruebas::describir(errores)));
        } else {
            QVERIFY(!errores.isEmpty());
            QCOMPARE(errores.first().archivo, QStringLiteral("guion.gd"));
            QVERIFY2(errores.first().linea >= lineaDelError - 1 && errores.first().linea <= lineaDelError,
                     qPrintable(pruebas::describir(errores)));
        }
    }
};

MI_TOLVO_PRUEBA(RevisorGdscriptPrueba)
#include "revisor_gdscript_prueba.moc"
