#include "lenguaje/explicador.h"

#include "comun/prueba.h"

#include <QtTest>

using quimbal::Explicador;
using quimbal::Nivel;

class ExplicadorPrueba : public QObject {
    Q_OBJECT

private slots:
    void tablaIncluida();
    void mensajeSinTraductor_data();
    void mensajeSinTraductor();
};

void ExplicadorPrueba::tablaIncluida() {
    Explicador e;
    QVERIFY(e.cargarIncluida());
    QCOMPARE(e.entradas.size(), 32);
    QCOMPARE(e.entradas.first().id, QStringLiteral("nombre_no_existe"));
    QCOMPARE(e.entradas.last().id, QStringLiteral("algo_inesperado"));
    QCOMPARE(e.ignorar.size(), 5);
    QCOMPARE(e.tipos[0].size(), 15);
    QCOMPARE(e.tipos[1].size(), 15);
    QCOMPARE(e.operaciones.size(), 14);
    for (const Explicador::Entrada& entrada : std::as_const(e.entradas))
        QVERIFY2(entrada.patron.isValid(), qPrintable(entrada.id));
}

void ExplicadorPrueba::mensajeSinTraductor_data() {
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("texto");
    QTest::newRow("operandos al jugar, primer ciclo")
        << "Invalid operands 'String' and 'int' in operator '+'." << 0 << "operacion_imposible_al_jugar"
        << "NO SE PUEDE SUMAR UN TEXTO CON UN NÚMERO.";
    QTest::newRow("sin datos, guillemet queda")
        << "Too many arguments for \"saltar()\" call. Expected at most 0 but received 1." << 1 << "sobran_datos"
        << "«saltar» no recibe ningún dato y le pasaste 1. Dejá los paréntesis vacíos.";
}

void ExplicadorPrueba::mensajeSinTraductor() {
    QFETCH(QString, mensaje);
    QFETCH(int, nivel);
    QFETCH(QString, id);
    QFETCH(QString, texto);
    Explicador e;
    QVERIFY(e.cargarIncluida());
    const quimbal::ErrorExplicado r = e.explicarMensaje(mensaje, static_cast<Nivel>(nivel));
    QCOMPARE(r.id, id);
    QCOMPARE(r.texto, texto);
    QCOMPARE(r.archivo, QString());
    QCOMPARE(r.linea, 0);
}

MI_TOLVO_PRUEBA(ExplicadorPrueba)
#include "explicador_prueba.moc"
