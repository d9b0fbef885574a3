#include "editor/ventana_tolvo.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"

#include <QTabBar>
#include <QTemporaryDir>

class VentanaTolvoPrueba : public QObject {
    Q_OBJECT
private slots:
    void abreElProyecto();
};

void VentanaTolvoPrueba::abreElProyecto() {
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("juego"));
    QVERIFY(tolvo::Proyecto::crear(ruta, QStringLiteral("Mi juego")));
    tolvo::VentanaTolvo ventana(QString(), nullptr, nullptr);
    QCOMPARE(ventana.windowTitle(), QStringLiteral("Mi Tolvo"));
    QVERIFY(ventana.abrirProyecto(ruta));
    QCOMPARE(ventana.escenas.size(), 1);
    QCOMPARE(ventana.windowTitle(), QStringLiteral("principal.tscn — Mi juego — Mi Tolvo"));
}

MI_TOLVO_PRUEBA(VentanaTolvoPrueba)
#include "ventana_tolvo_prueba.moc"
