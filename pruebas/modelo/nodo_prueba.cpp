#include "modelo/nodo.h"

#include "comun/prueba.h"

class NodoPrueba : public QObject {
    Q_OBJECT
private slots:
    void vacio() { tolvo::Nodo n; QCOMPARE(n.rutaDesdeRaiz(), QStringLiteral(".")); }
};

MI_TOLVO_PRUEBA(NodoPrueba)
#include "nodo_prueba.moc"
