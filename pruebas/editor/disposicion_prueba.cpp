// La ventana no se reacomoda sola: abrir un panel de abajo o el aviso del autoguardado no le
// quitan lugar al árbol de la escena ni al inspector.
#include "editor/ventana_tolvo.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "editor/vistas/arbol_escena.h"
#include "editor/vistas/inspector.h"
#include "ventana_ayudas.h"

#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

using tolvo::VentanaTolvo;
using namespace pruebas;

namespace {

// Un nodo de cada tipo que abre un panel de abajo.
const char* const kConPaneles =
    "[gd_scene format=3]\n\n"
    "[node name=\"Principal\" type=\"Node2D\"]\n\n"
    "[node name=\"Personaje\" type=\"AnimatedSprite2D\" parent=\".\"]\n\n"
    "[node name=\"Animador\" type=\"AnimationPlayer\" parent=\".\"]\n\n"
    "[node name=\"Musica\" type=\"AudioStreamPlayer\" parent=\".\"]\n\n"
    "[node name=\"Capa\" type=\"TileMapLayer\" parent=\".\"]\n";

QList<int> anchos(VentanaTolvo& v) {
    return qobject_cast<QSplitter*>(v.centralWidget())->sizes();
}

}  // namespace

class DisposicionPrueba : public QObject {
    Q_OBJECT

    std::unique_ptr<ProyectoDePrueba> p;
    std::unique_ptr<VentanaTolvo> ventana;

private slots:
    void init() {
        p = std::make_unique<ProyectoDePrueba>();
        p->poner(QStringLiteral("principal.tscn"), kConPaneles);
        ventana = std::make_unique<VentanaTolvo>(QStringLiteral("/no/hay/motor"), nullptr, nullptr);
        QVERIFY(ventana->abrirProyecto(p->carpeta));
        ventana->resize(1366, 740);
        ventana->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
        QCoreApplication::processEvents();
    }
    void cleanup() {
        ventana.reset();
        p.reset();
    }

    void panelesDeAbajo_data() {
        QTest::addColumn<QString>("nodo");
        QTest::addColumn<QString>("pestana");
        QTest::newRow("Animaciones") << "Animador" << "Animaciones";
        QTest::newRow("Cuadros") << "Personaje" << "Cuadros";
        QTest::newRow("Audio") << "Musica" << "Audio";
        QTest::newRow("Baldosas") << "Capa" << "Baldosas";
    }
    // Antes el árbol pasaba de 250 a unos 160 px («Per…», «Im…») y el inspector se recortaba.
    void panelesDeAbajo() {
        QFETCH(QString, nodo);
        QFETCH(QString, pestana);
        const QList<int> antes = anchos(*ventana);
        QCOMPARE(antes.first(), 250);
        // El chico elige el nodo y toca la pestaña del panel.
        tolvo::EscenaAbierta* abierta = ventana->escenaActual;
        abierta->elegir(abierta->escena->raiz->buscar(nodo));
        QVERIFY(pruebas::tocarPestanaDeAbajo(*ventana, pestana));
        QCoreApplication::processEvents();
        QCOMPARE(anchos(*ventana), antes);
        QVERIFY(ventana->inspector->width() >= ventana->inspector->minimumSizeHint().width());
    }

    // El aviso va y viene sin correr los paneles.
    void avisoDeAutoguardado() {
        QCoreApplication::processEvents();
        const QRect arbol(ventana->arbol->mapTo(ventana.get(), QPoint()), ventana->arbol->size());
        const QRect inspector(ventana->inspector->mapTo(ventana.get(), QPoint()), ventana->inspector->size());
        tolvo::EscenaAbierta* abierta = ventana->escenaActual;
        abierta->escena->raiz->propiedades.insert(QStringLiteral("position"), QPointF(3, 3));
        abierta->cambioUnNodo(abierta->escena->raiz.get(), nullptr);
        QVERIFY(ventana->autoguardar());
        QVERIFY(ventana->notas->currentMessage().startsWith(QStringLiteral("Guardado automático · ")));
        QCoreApplication::processEvents();
        QCOMPARE(QRect(ventana->arbol->mapTo(ventana.get(), QPoint()), ventana->arbol->size()), arbol);
        QCOMPARE(QRect(ventana->inspector->mapTo(ventana.get(), QPoint()), ventana->inspector->size()), inspector);
    }
};

MI_TOLVO_PRUEBA(DisposicionPrueba)
#include "disposicion_prueba.moc"
