#include "lenguaje/traductor.h"

#include "comun/prueba.h"

class TraductorPrueba : public QObject {
    Q_OBJECT

private slots:
    void cargaLaTablaIncluida();
};

void TraductorPrueba::cargaLaTablaIncluida() {
    quimbal::Traductor traductor;
    QVERIFY(traductor.cargarIncluida());
    QCOMPARE(traductor.palabrasClave.size(), 37);
    QCOMPARE(traductor.metodos.size(), 328);
    QCOMPARE(traductor.propiedades.size(), 228);
}

MI_TOLVO_PRUEBA(TraductorPrueba)
#include "traductor_prueba.moc"
