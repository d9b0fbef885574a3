/*
 * Shows the complete window on screen with a small sample project and checks that its main parts
 * are visible and readable, saving a picture of each workspace. The theme is applied once before
 * any window exists. The project files are written before opening, then scenes, selection,
 * messages and a script are prepared, and only then is the window shown and captured. A count of
 * distinct colours tells a drawn picture from a blank one.
 */
#include "editor/ventana_tolvo.h"

#include "comun/prueba.h"
#include "editor/codigo/guia.h"
#include "editor/escena_abierta.h"
#include "editor/tema.h"
#include "editor/vistas/arbol_escena.h"
#include "editor/vistas/inspector.h"
#include "editor/vistas/vista2d.h"
#include "ventana_ayudas.h"

#include <QButtonGroup>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>

using tolvo::VentanaTolvo;
using namespace pruebas;

namespace {


// Una nave de 64 × 64 para que la vista tenga algo que dibujar.
bool dibujarNave(const QString& ruta) {
    QImage imagen(64, 64, QImage::Format_ARGB32);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor("#e0a030"));
    p.drawPolygon(QPolygonF({QPointF(32, 2), QPointF(60, 60), QPointF(32, 44), QPointF(4, 60)}));
    // The painter has to be finished before the image is saved, since it is still bound to it
    // until then.
    p.end();
    return imagen.save(ruta);
}

// Looks at one pixel in four each way, enough to notice an empty picture: a 1366 × 740 image needs
// 342 × 185 samples.
int coloresDistintos(const QImage& imagen) {
    QSet<QRgb> vistos;
    for (int y = 0; y < imagen.height(); y += 4)
        for (int x = 0; x < imagen.width(); x += 4)
            vistos.insert(imagen.pixel(x, y));
    return int(vistos.size());
}

}  // namespace

class VentanaTolvoX11Prueba : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void foto();
};

void VentanaTolvoX11Prueba::initTestCase() {
    tolvo::tema::aplicar(*qApp);
}

void VentanaTolvoX11Prueba::foto() {
    // Declared before the window, so the folder outlives it.
    ProyectoDePrueba p;
    QVERIFY(p.poner(QStringLiteral("principal.tscn"), kConImagen));
    QVERIFY(dibujarNave(p.ruta(QStringLiteral("nave.png"))));
    VentanaTolvo ventana(QStringLiteral("/no/hay/motor"), nullptr, nullptr);
    QVERIFY(ventana.abrirProyecto(p.carpeta));
    QVERIFY(ventana.abrirEscena(QStringLiteral("res://niveles/uno.tscn")));
    // Opening the second scene brought it to the front. Going back to the first tab makes
    // escenaActual the scene that contains "Nave".
    ventana.pestanas->setCurrentIndex(0);
    ventana.escenaActual->elegir(ventana.escenaActual->escena->raiz->buscar(QStringLiteral("Nave")));
    ventana.mensaje(QStringLiteral("✔ Listo: así se ven los mensajes de una corrida."), tolvo::tema::kPanelActivo);
    ventana.mensaje(QStringLiteral("✖ jugador.tlv, línea 3: falta cerrar el paréntesis."), tolvo::tema::kError,
                    QStringLiteral("res://jugador.tlv"), 3);
    QVERIFY(p.poner(QStringLiteral("jugador.tlv"), "basado_en Imagen2D\n\n\nfuncion _al_iniciar():\n\tmostrar(\"¡Hola!\")\n"));
    ventana.abrirCodigo(QStringLiteral("res://jugador.tlv"));
    // abrirCodigo moved to the code space, and the checks below need the tree, inspector and 2D
    // view in front.
    ventana.irA(VentanaTolvo::EspacioEscena);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    QTest::qWait(300);

    // Lo que un chico tiene que ver: los cuatro espacios, el árbol y el inspector, con letras.
    for (QAbstractButton* b : ventana.botonesEspacio->buttons()) {
        QVERIFY(b->isVisible());
        QVERIFY(!b->text().isEmpty());
        // A button narrower than its text would show it cut off.
        QVERIFY(b->width() >= b->fontMetrics().horizontalAdvance(b->text()));
    }
    QVERIFY(ventana.arbol->isVisible());
    auto* arbol = ventana.arbol->findChild<QTreeWidget*>();
    QVERIFY(arbol->isVisible());
    QCOMPARE(arbol->topLevelItem(0)->text(0), QStringLiteral("Principal"));
    // An item inside a collapsed branch has an empty rectangle, so this proves that the root is
    // expanded.
    QVERIFY(!arbol->visualItemRect(arbol->topLevelItem(0)->child(0)).isEmpty());
    QVERIFY(ventana.inspector->isVisible());
    auto* titulo = ventana.inspector->findChild<QLabel*>(QStringLiteral("titulo"));
    QCOMPARE(titulo->text(), QStringLiteral("Nave  ·  Imagen2D"));
    QVERIFY(titulo->isVisible());
    QVERIFY(ventana.vista->isVisible());
    QCOMPARE(ventana.pestanas->count(), 2);

    const QImage foto = ventana.grab().toImage();
    const QString archivo = QStringLiteral(MI_TOLVO_CONSTRUCCION "/ventana_tolvo.png");
    QVERIFY(foto.save(archivo));
    // The capture is measured in device pixels and the window in logical ones; at a ratio of 2 the
    // picture is twice as wide and high.
    QCOMPARE(foto.size(), ventana.size() * foto.devicePixelRatio());
    QVERIFY(coloresDistintos(foto) > 20);

    // Cada espacio se ve y no queda vacío.
    const char* nombres[] = {"2d", "codigo", "juego", "guia"};
    for (int i = 0; i < 4; ++i) {
        ventana.botonesEspacio->button(i)->click();
        QTest::qWait(50);
        QCOMPARE(ventana.espacios->currentIndex(), i);
        QWidget* pagina = ventana.espacios->currentWidget();
        QVERIFY(pagina->isVisible());
        QVERIFY(pagina->width() > 400 && pagina->height() > 200);
        const QImage espacio = ventana.grab().toImage();
        QVERIFY(espacio.save(QStringLiteral(MI_TOLVO_CONSTRUCCION "/ventana_tolvo_%1.png").arg(QLatin1String(nombres[i]))));
        // The game page is left out of the colour count because no game is running to draw on it.
        if (i != VentanaTolvo::EspacioJuego)
            QVERIFY(coloresDistintos(pagina->grab().toImage()) > 3);
    }
}

MI_TOLVO_PRUEBA(VentanaTolvoX11Prueba)
#include "ventana_tolvo_x11_prueba.moc"
