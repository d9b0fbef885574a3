/*
 * Drives the tile panel without showing it, and checks what it leaves in the scene, the undo list,
 * its widgets and its signals. Each test builds its own Banco, which opens a small scene with
 * «Suelo» selected and hands it to the panel; the test then calls the panel or clicks its widgets.
 * Results are read back from the node's properties through the same readers the model offers, so a
 * check covers what would be stored and not only what is on screen. Actions that open a window or
 * a menu must go through conDialogo, since they block until something answers.
 */
#include "editor/paneles/panel_baldosas.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "modelo/baldosas.h"
#include "modelo/escena.h"
#include "modelo/proyecto.h"
#include "modelo/valores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

using tolvo::Baldosas;
using tolvo::Celda;
using tolvo::EscenaAbierta;
using tolvo::Nodo;
using tolvo::PanelBaldosas;

namespace {

// Neither TileMapLayer has a tile_set or cells, so the panel starts on its "choose an image" page.
// «Techo» is the second map for selection changes and «Fondo» the node that is no map.
const char* const kEscena = R"([gd_scene format=3]

[node name="Principal" type="Node2D"]

[node name="Suelo" type="TileMapLayer" parent="."]

[node name="Techo" type="TileMapLayer" parent="."]

[node name="Fondo" type="Sprite2D" parent="."]
)";

// Member order matters: the panel is given plain pointers to `doc` and `proyecto`, and members are
// destroyed in reverse, so the panel goes first while both still exist.
struct Banco {
    QTemporaryDir carpeta;
    tolvo::Proyecto proyecto;
    std::unique_ptr<EscenaAbierta> doc;
    PanelBaldosas panel;

    // `preparar`, when given, alters «Suelo» before the scene is wrapped in EscenaAbierta, so its
    // change is part of the starting state. The node is selected before mostrar(), so the panel's
    // first display already has a map.
    explicit Banco(const std::function<void(Nodo*)>& preparar = {}) {
        proyecto.carpeta = carpeta.path();
        std::unique_ptr<tolvo::Escena> escena = tolvo::Escena::leer(QString::fromUtf8(kEscena));
        if (preparar)
            preparar(escena->raiz->buscar(QStringLiteral("Suelo")));
        doc = std::make_unique<EscenaAbierta>(QStringLiteral("res://principal.tscn"), std::move(escena));
        doc->elegir(nodo(QStringLiteral("Suelo")));
        panel.mostrar(doc.get(), &proyecto);
    }
    // Looks the node up on every call. Undo rebuilds the tree, so a Nodo* kept from before a
    // deshacer() must not be used afterwards.
    Nodo* nodo(const QString& ruta) const { return doc->escena->raiz->buscar(ruta); }
    Nodo* suelo() const { return nodo(QStringLiteral("Suelo")); }
    Baldosas juego() const { return tolvo::leerBaldosas(suelo()->propiedades.value(QStringLiteral("tile_set"))); }
    // A node without tile_map_data reads as an empty hash, which is what trazoEsUnPaso counts on
    // after undoing.
    QHash<QPoint, Celda> celdas() const {
        return tolvo::leerCeldas(suelo()->propiedades.value(QStringLiteral("tile_map_data")));
    }
    // The file extension picks the image format. A failed QVERIFY only leaves this helper, not the
    // test that called it. The solid dark green is what avisosDeLaPaleta later looks for in the
    // icons.
    void dibujar(const QString& ruta, QSize tamano) const {
        QImage i(tamano, QImage::Format_ARGB32);
        i.fill(Qt::darkGreen);
        QVERIFY(i.save(carpeta.filePath(ruta)));
    }
    // Un juego de baldosas ya hecho, de una imagen de 100 × 70 en baldosas de 32.
    void armar(bool choque = false) {
        // Only whole tiles count: 100 / 32 gives 3 columns with 4 px left over and 70 / 32 gives 2
        // rows with 6 px left over, so 6 tiles from (0, 0) to (2, 1). The image has to be on disk
        // before crearBaldosas runs.
        dibujar(QStringLiteral("tierra.png"), QSize(100, 70));
        panel.crearBaldosas(QStringLiteral("res://tierra.png"), QPoint(32, 32), choque);
    }
    // Found by object name, unlike the widgets below, which are found by type alone: those return
    // the first match, so adding another widget of the same type to the panel can change which one
    // the tests use.
    QLabel* ayuda() const { return panel.findChild<QLabel*>(QStringLiteral("secundario")); }
    QStackedWidget* paginas() const { return panel.findChild<QStackedWidget*>(); }
    QComboBox* imagenes() const { return panel.findChild<QComboBox*>(); }
    QToolButton* pintar() const { return panel.findChild<QToolButton*>(); }
    QListWidget* paleta() const { return panel.findChild<QListWidget*>(); }
    // The text must match exactly, including the «…» of «Cambiar imagen…»; otherwise the result is
    // null.
    QPushButton* boton(const QString& texto) const {
        for (QPushButton* b : panel.findChildren<QPushButton*>()) {
            if (b->text() == texto)
                return b;
        }
        return nullptr;
    }
};

// Lo que haga `responder` con la ventana modal o el menú que abra `accion`.
void conDialogo(const std::function<void()>& accion, const std::function<void(QWidget*)>& responder) {
    // Stays false if `accion` returns without having run an event loop, so the last check also
    // proves that a window or menu did open.
    bool visto = false;
    // A zero timer waits for the next event loop, which here is the one the dialog or menu runs
    // inside `accion`. It must therefore be set before `accion` is called, because that call does
    // not return until the dialog closes.
    QTimer::singleShot(0, [&visto, responder] {
        // A menu is a popup and not a modal window, so both kinds are looked up, the popup first.
        QWidget* d = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
        QVERIFY(d);
        visto = true;
        responder(d);
    });
    accion();
    QVERIFY(visto);
}

// Builds a responder for conDialogo that checks a message box and closes it. The strings are
// captured by value because the responder runs after this function has returned.
std::function<void(QWidget*)> aviso(const QString& titulo, const QString& texto) {
    return [titulo, texto](QWidget* d) {
        auto* caja = qobject_cast<QMessageBox*>(d);
        QVERIFY(caja);
        QCOMPARE(caja->windowTitle(), titulo);
        QCOMPARE(caja->text(), texto);
        caja->accept();
    };
}

QList<QPoint> tilesDe(const Baldosas& b) {
    return b.baldosas;
}

using Lista = QList<std::pair<QPoint, Celda>>;

// Los números de las celdas como los escribe un archivo: el encabezado y, por celda, cada
// campo en dos bytes, el bajo primero.
QList<int> numerosDe(const Lista& celdas) {
    // Starts with a header of two zero bytes and adds 12 bytes per cell. Negative coordinates come
    // out in two's complement: -1 gives 255, 255 and -300 (0xFED4) gives 212, 254.
    QList<int> n{0, 0};
    for (const auto& [p, c] : celdas)
        for (int v : {p.x(), p.y(), c.fuente, c.atlasX, c.atlasY, c.alternativa})
            n << (v & 0xff) << ((v >> 8) & 0xff);
    return n;
}

// The comma and space must match what the scene writer produces, since capaDeUnArchivo searches
// for this exact text in the written scene.
QString comoTexto(const QList<int>& numeros) {
    QStringList t;
    for (int v : numeros)
        t << QString::number(v);
    return QStringLiteral("PackedByteArray(") + t.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus `_data`, so those pairs must be renamed together.
class PanelBaldosasPrueba : public QObject {
    Q_OBJECT
private slots:
    void sinMapa_data();
    void sinMapa();
    void armarOfreceImagenes();
    void crearDesdeLaImagen();
    void imagenMasChica();
    void sinImagenElegida();
    void avisosDeLaPaleta();
    void menuDeChoque();
    void pintar_data();
    void pintar();
    void borrarLaUltima();
    void trazoEsUnPaso();
    void capaDeUnArchivo_data();
    void capaDeUnArchivo();
    void paletaEligeLaBaldosa();
    void cambiarImagen();
    void pincelAlElegirOtroNodo();
    void otrasVistasNoRehacen();
    void cambiosDelArbol();
    void escenaDestruida();
};

// An empty `ruta` means selecting nothing. In the «Suelo» row the node stays selected and only its
// type is emptied.
void PanelBaldosasPrueba::sinMapa_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("tipo");
    QTest::newRow("otro tipo") << "Fondo" << "Sprite2D";
    QTest::newRow("escena instanciada") << "Suelo" << "";
    QTest::newRow("ninguno") << "" << "";
}

void PanelBaldosasPrueba::sinMapa() {
    QFETCH(QString, ruta);
    QFETCH(QString, tipo);
    Banco b;
    if (ruta == QLatin1String("Suelo"))
        b.suelo()->tipo = tipo;
    QSignalSpy pincel(&b.panel, &PanelBaldosas::pincel);
    b.doc->elegir(ruta.isEmpty() ? nullptr : b.nodo(ruta));
    // «Suelo» was already selected when its type changed, so the panel is told explicitly to look
    // at it again.
    if (ruta == QLatin1String("Suelo"))
        b.panel.rehacer();
    QVERIFY(!b.panel.mapa());
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false in every
    // case here, because the panel is not shown.
    QVERIFY(b.paginas()->isHidden());
    QCOMPARE(b.ayuda()->text(), QStringLiteral("Elegí un MapaBaldosas para armar sus baldosas y pintar."));
    QVERIFY(!pincel.isEmpty());
    QCOMPARE(pincel.last().at(0).toBool(), false);
}

void PanelBaldosasPrueba::armarOfreceImagenes() {
    Banco b;
    QVERIFY(!b.paginas()->isHidden());
    QCOMPARE(b.paginas()->currentIndex(), 0);
    QCOMPARE(b.ayuda()->text(), QStringLiteral("«Suelo» todavía no tiene baldosas: elegí la imagen de donde salen."));
    // The folder is still empty. Files added afterwards appear only once rehacer() reads it again.
    QCOMPARE(b.imagenes()->count(), 0);
    b.dibujar(QStringLiteral("Roca.PNG"), QSize(8, 8));
    b.dibujar(QStringLiteral("arena.jpg"), QSize(8, 8));
    // An SVG must not be offered, while the upper-case extension of Roca.PNG must be accepted:
    // three files, two entries.
    QFile svg(b.carpeta.filePath(QStringLiteral("nube.svg")));
    QVERIFY(svg.open(QIODevice::WriteOnly));
    svg.close();
    QSignalSpy pincel(&b.panel, &PanelBaldosas::pincel);
    b.panel.rehacer();
    QCOMPARE(b.imagenes()->count(), 2);
    // The order ignores case: by character code «Roca» would come before «arena».
    QCOMPARE(b.imagenes()->itemText(0), QStringLiteral("arena.jpg"));
    QCOMPARE(b.imagenes()->itemText(1), QStringLiteral("Roca.PNG"));
    QCOMPARE(b.imagenes()->itemData(1).toString(), QStringLiteral("res://Roca.PNG"));
    // One rebuild announces the brush state exactly once, even though the brush was already off.
    QCOMPARE(pincel.size(), 1);
    QCOMPARE(pincel[0].at(0).toBool(), false);
}

void PanelBaldosasPrueba::crearDesdeLaImagen() {
    Banco b;
    b.dibujar(QStringLiteral("tierra.png"), QSize(100, 70));
    b.panel.rehacer();
    QSignalSpy pincel(&b.panel, &PanelBaldosas::pincel);
    // Goes through the button, so the defaults of the form are tested too: 32 × 32 tiles with
    // collision checked.
    b.boton(QStringLiteral("Usar esta imagen"))->click();
    const Baldosas juego = b.juego();
    QCOMPARE(juego.textura, QStringLiteral("res://tierra.png"));
    QCOMPARE(juego.tamano, QPoint(32, 32));
    // Tiles are listed row by row. The palette follows the same order, so palette row = y * 3 + x
    // for this image; other tests rely on that.
    QCOMPARE(tilesDe(juego), (QList<QPoint>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
    QCOMPARE(juego.choques.size(), 6);  // «chocan» viene marcado
    // Creating the set is a single undo step, and it also switches to the palette page with the
    // brush on, ready to paint.
    QCOMPARE(b.doc->paraDeshacer.size(), 1);
    QCOMPARE(b.paginas()->currentIndex(), 1);
    QVERIFY(b.pintar()->isChecked());
    QVERIFY(b.panel.pintando());
    QVERIFY(!pincel.isEmpty());
    QCOMPARE(pincel.last().at(0).toBool(), true);
    QCOMPARE(b.ayuda()->text(), QStringLiteral("Baldosas de «Suelo»: tierra.png, de 32 × 32 px."));
    QCOMPARE(b.paleta()->count(), 6);
    QCOMPARE(b.paleta()->currentRow(), 0);
    QVERIFY(!b.suelo()->propiedades.contains(QStringLiteral("tile_map_data")));
}

void PanelBaldosasPrueba::imagenMasChica() {
    Banco b;
    b.dibujar(QStringLiteral("palo.png"), QSize(50, 200));
    b.panel.rehacer();
    // With 64 px tiles the 200 px height would hold 3 rows, but the 50 px width holds no column,
    // so there is not a single whole tile. One short side is enough to be refused.
    b.panel.findChildren<QSpinBox*>().at(0)->setValue(64);
    b.panel.findChildren<QSpinBox*>().at(1)->setValue(64);
    const QString antes = b.doc->textoActual();
    conDialogo([&b] { b.boton(QStringLiteral("Usar esta imagen"))->click(); },
               aviso(QStringLiteral("Baldosas"),
                     QStringLiteral("La imagen es más chica que una baldosa: probá con un tamaño menor.")));
    QCOMPARE(b.doc->textoActual(), QString(antes));
    QVERIFY(!b.suelo()->propiedades.contains(QStringLiteral("tile_set")));
    QCOMPARE(b.paginas()->currentIndex(), 0);
}

void PanelBaldosasPrueba::sinImagenElegida() {
    Banco b;
    // The folder has no images, so the list is empty and the button can only warn.
    conDialogo([&b] { b.boton(QStringLiteral("Usar esta imagen"))->click(); },
               aviso(QStringLiteral("Baldosas"),
                     QStringLiteral("Traé primero una imagen al proyecto (Sistema de archivos → Traer…).")));
    QVERIFY(b.suelo()->propiedades.isEmpty());
    // Sin proyecto, crear no hace nada (ni avisa).
    b.dibujar(QStringLiteral("tierra.png"), QSize(64, 64));
    b.panel.mostrar(b.doc.get(), nullptr);
    b.panel.crearBaldosas(QStringLiteral("res://tierra.png"), QPoint(32, 32), true);
    QVERIFY(b.suelo()->propiedades.isEmpty());
}

void PanelBaldosasPrueba::avisosDeLaPaleta() {
    Banco b;
    b.armar(false);
    // cambiarChoque toggles: with no tile colliding at first, this call adds (2, 0) and the same
    // call at the end takes it out again.
    b.panel.cambiarChoque(QPoint(2, 0));
    QCOMPARE(b.juego().choques, QSet<QPoint>{QPoint(2, 0)});
    // Tooltips count from 1 while tiles count from 0: item 4 is tile (1, 1), shown as column 2,
    // row 2.
    QCOMPARE(b.paleta()->item(0)->toolTip(), QStringLiteral("Columna 1, fila 1"));
    QCOMPARE(b.paleta()->item(2)->toolTip(), QStringLiteral("Columna 3, fila 1 · choca"));
    QCOMPARE(b.paleta()->item(4)->toolTip(), QStringLiteral("Columna 2, fila 2"));
    QVERIFY(b.paleta()->item(0)->text().isEmpty());
    // El borde de la que choca, sobre el fondo oscuro.
    const QImage choca = b.paleta()->item(2)->icon().pixmap(40, 40).toImage();
    const QImage libre = b.paleta()->item(0)->icon().pixmap(40, 40).toImage();
    // Pixel (1, 20) lies on the left edge at mid-height of the 40 px icon: border colour when the
    // tile collides, plain background when it does not. The centre, (20, 20), shows the tile's own
    // image.
    QCOMPARE(choca.pixelColor(1, 20), QColor(0, 153, 179));
    QCOMPARE(libre.pixelColor(1, 20), QColor::fromString("#1a1f1a"));
    QCOMPARE(libre.pixelColor(20, 20), QColor(Qt::darkGreen));
    b.panel.cambiarChoque(QPoint(2, 0));
    QVERIFY(b.juego().choques.isEmpty());
}

void PanelBaldosasPrueba::menuDeChoque() {
    Banco b;
    b.armar(true);
    QListWidget* paleta = b.paleta();
    // A known size gives the items a definite place, so that the centre of item 1 lands on a tile
    // and the far corner (399, 199) lands on none.
    paleta->resize(400, 200);
    const QPoint sobre = paleta->visualItemRect(paleta->item(1)).center();
    conDialogo([&] { emit paleta->customContextMenuRequested(sobre); }, [](QWidget* d) {
        auto* menu = qobject_cast<QMenu*>(d);
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Que no choque"));
        // trigger() runs the action but does not dismiss the menu; close() is what lets the
        // blocked call in conDialogo return.
        menu->actions()[0]->trigger();
        menu->close();
    });
    QVERIFY(!b.juego().choques.contains(QPoint(1, 0)));
    QCOMPARE(b.juego().choques.size(), 5);
    // The same tile no longer collides, so the menu now offers the opposite action. Closing
    // without triggering changes nothing.
    conDialogo([&] { emit paleta->customContextMenuRequested(sobre); }, [](QWidget* d) {
        auto* menu = qobject_cast<QMenu*>(d);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Que choque"));
        menu->close();
    });
    // Fuera de las baldosas no hay menú.
    emit paleta->customContextMenuRequested(QPoint(399, 199));
    QVERIFY(!QApplication::activePopupWidget());
}

void PanelBaldosasPrueba::pintar_data() {
    QTest::addColumn<bool>("habia");
    QTest::addColumn<Celda>("antes");
    QTest::addColumn<bool>("borrar");
    QTest::addColumn<bool>("cambia");
    // Must match the tile that pintar() selects, (1, 0): source 0, atlas 1, 0, alternative 0.
    const Celda elegida{0, 1, 0, 0};
    QTest::newRow("celda vacía") << false << Celda{} << false << true;
    QTest::newRow("la misma baldosa") << true << elegida << false << false;
    QTest::newRow("otra baldosa") << true << Celda{0, 2, 1, 0} << false << true;
    // This row and the next show the same atlas tile but differ in one other field, source 3 or
    // alternative 2. They fail if the panel compares only atlas positions when deciding whether
    // there is anything to change.
    QTest::newRow("otra fuente") << true << Celda{3, 1, 0, 0} << false << true;
    QTest::newRow("otra alternativa") << true << Celda{0, 1, 0, 2} << false << true;
    QTest::newRow("borrar una pintada") << true << Celda{0, 2, 1, 0} << true << true;
    QTest::newRow("borrar una vacía") << false << Celda{} << true << false;
}

void PanelBaldosasPrueba::pintar() {
    QFETCH(bool, habia);
    QFETCH(Celda, antes);
    QFETCH(bool, borrar);
    QFETCH(bool, cambia);
    Banco b;
    b.armar();
    b.panel.elegirBaldosa(QPoint(1, 0));
    // Otra celda pintada, para que borrar no deje el mapa vacío.
    QHash<QPoint, Celda> celdas{{QPoint(9, 9), Celda{0, 0, 0, 0}}};
    if (habia)
        celdas.insert(QPoint(-2, 3), antes);
    b.suelo()->propiedades.insert(QStringLiteral("tile_map_data"), tolvo::escribirCeldas(celdas));
    // Records the cells written by hand as a step of their own, before `pasos` is taken, so that
    // the counts below cover only the stroke.
    b.doc->cambioElArbol();
    const int pasos = int(b.doc->paraDeshacer.size());
    QSignalSpy cambios(b.doc.get(), &EscenaAbierta::nodoCambio);
    // The negative column checks that cells left of the origin work as well.
    b.panel.pintar(QPoint(-2, 3), borrar);
    // Painting what is already there, or erasing an empty cell, must neither emit a signal nor add
    // an undo step.
    QCOMPARE(cambios.size(), cambia ? 1 : 0);
    QCOMPARE(int(b.doc->paraDeshacer.size()), pasos + (cambia ? 1 : 0));
    const QHash<QPoint, Celda> despues = b.celdas();
    QCOMPARE(despues.value(QPoint(9, 9)), (Celda{0, 0, 0, 0}));
    if (borrar)
        QVERIFY(!despues.contains(QPoint(-2, 3)));
    else
        QCOMPARE(despues.value(QPoint(-2, 3)), (Celda{0, 1, 0, 0}));
}

void PanelBaldosasPrueba::borrarLaUltima() {
    Banco b;
    b.armar();
    const QString antes = b.doc->textoActual();
    b.panel.pintar(QPoint(0, 0), true);  // sin tile_map_data
    QCOMPARE(b.doc->textoActual(), antes);
    b.panel.pintar(QPoint(4, 5), false);
    QVERIFY(b.suelo()->propiedades.contains(QStringLiteral("tile_map_data")));
    b.panel.pintar(QPoint(4, 5), true);
    // Erasing the last cell removes the property altogether instead of leaving an empty array in
    // the scene.
    QVERIFY(!b.suelo()->propiedades.contains(QStringLiteral("tile_map_data")));
}

void PanelBaldosasPrueba::trazoEsUnPaso() {
    Banco b;
    b.armar();
    // Otro paso en el medio, para que el trazo no se junte con la creación del juego.
    b.doc->escena->raiz->propiedades.insert(QStringLiteral("visible"), false);
    b.doc->cambioElArbol();
    const int pasos = int(b.doc->paraDeshacer.size());
    // Eight consecutive pintar() calls join into one undo step without any call to start or end
    // the stroke. One deshacer() then clears all 8 cells but keeps the 6 tiles, because the
    // creation is an earlier step.
    for (int x = 0; x < 8; ++x)
        b.panel.pintar(QPoint(x, 2), false);
    QCOMPARE(b.celdas().size(), 8);
    QCOMPARE(int(b.doc->paraDeshacer.size()), pasos + 1);
    b.doc->deshacer();
    QVERIFY(b.celdas().isEmpty());
    QCOMPARE(b.juego().baldosas.size(), 6);
}

// Una capa leída tal como vino del archivo: el trazo la deja escrita en orden de filas y
// columnas, y deshacer y rehacer dan los textos de antes y después.
void PanelBaldosasPrueba::capaDeUnArchivo_data() {
    QTest::addColumn<QString>("datos");
    // Sorted by row and then by column, hence (-300, 2) comes last despite its low column. That
    // column also needs both bytes, so a reader that drops the high byte or the sign would fail.
    const Lista enOrden{{QPoint(-1, 0), Celda{0, 2, 0, 0}},
                        {QPoint(2, 0), Celda{0, 1, 1, 0}},
                        {QPoint(0, 1), Celda{1, 0, 0, 3}},
                        {QPoint(-300, 2), Celda{0, 2, 1, 0}}};
    // The same four cells in another order; the raw bytes for the Base64 row are made from this
    // list too.
    const Lista desordenadas{enOrden[2], enOrden[0], enOrden[3], enOrden[1]};
    QByteArray crudo;
    for (int n : numerosDe(desordenadas))
        crudo.append(char(n));
    QTest::newRow("en orden") << comoTexto(numerosDe(enOrden));
    QTest::newRow("en desorden") << comoTexto(numerosDe(desordenadas));
    // Five entries but four different cells, because (2, 0) appears twice with the same contents.
    QTest::newRow("con una repetida") << comoTexto(numerosDe(Lista(enOrden) << enOrden[1]));
    QTest::newRow("en Base64") << QStringLiteral("PackedByteArray(\"%1\")").arg(QString::fromLatin1(crudo.toBase64()));
}

void PanelBaldosasPrueba::capaDeUnArchivo() {
    QFETCH(QString, datos);
    Banco b;
    b.armar();
    // Selects the tile that the expected cells below carry: source 0, atlas 2, 1, alternative 0.
    b.panel.elegirBaldosa(QPoint(2, 1));
    b.suelo()->propiedades.insert(QStringLiteral("tile_map_data"), tolvo::textoAValor(datos));
    b.doc->cambioElArbol();
    // Taken before any stroke, while the layer still has its loaded form, so undo has to bring
    // back even the disorder, the duplicate or the Base64.
    const QString antes = b.doc->textoActual();
    const int pasos = int(b.doc->paraDeshacer.size());
    // Four cells to begin with: (5, -1) and (7, 2) are new, (2, 0) only changes and (0, 1) goes
    // away, which leaves 5.
    QHash<QPoint, Celda> esperadas = b.celdas();
    // Una al principio, una que cambia, una borrada y la última de todas.
    for (const QPoint& c : {QPoint(5, -1), QPoint(2, 0), QPoint(7, 2)})
        esperadas.insert(c, Celda{0, 2, 1, 0});
    esperadas.remove(QPoint(0, 1));
    b.panel.pintar(QPoint(5, -1), false);
    b.panel.pintar(QPoint(2, 0), false);
    b.panel.pintar(QPoint(0, 1), true);
    b.panel.pintar(QPoint(7, 2), false);
    QCOMPARE(b.celdas(), esperadas);
    QCOMPARE(int(b.doc->paraDeshacer.size()), pasos + 1);

    Lista ordenadas;
    for (auto it = esperadas.constBegin(); it != esperadas.constEnd(); ++it)
        ordenadas.append({it.key(), *it});
    // QHash iterates in no fixed order, so the cells are sorted by row and then column to match
    // the file: (5, -1), (-1, 0), (2, 0), (-300, 2), (7, 2).
    std::sort(ordenadas.begin(), ordenadas.end(), [](const auto& x, const auto& y) {
        return std::pair(x.first.y(), x.first.x()) < std::pair(y.first.y(), y.first.x());
    });
    const QString despues = b.doc->escena->escribir();
    // The closing line break makes sure the array ends there and has no further cells.
    QVERIFY(despues.contains(QStringLiteral("tile_map_data = ") + comoTexto(numerosDe(ordenadas)) + QLatin1Char('\n')));
    b.doc->deshacer();
    QCOMPARE(b.doc->textoActual(), antes);
    b.doc->rehacer();
    QCOMPARE(b.doc->textoActual(), despues);
    QCOMPARE(b.celdas(), esperadas);
}

void PanelBaldosasPrueba::paletaEligeLaBaldosa() {
    Banco b;
    b.armar();
    // Row 4 with 3 columns is tile (1, 1): 4 % 3 = 1 and 4 / 3 = 1. Choosing it in the list must
    // change what pintar() lays down.
    b.paleta()->setCurrentRow(4);
    b.panel.pintar(QPoint(0, 0), false);
    QCOMPARE(b.celdas().value(QPoint(0, 0)), (Celda{0, 1, 1, 0}));
    // Sobrevive a las vueltas a armar la paleta.
    b.panel.rehacer();
    QCOMPARE(b.paleta()->currentRow(), 4);
    // Una que el juego no tiene: queda la primera.
    b.panel.elegirBaldosa(QPoint(7, 7));
    QCOMPARE(b.paleta()->currentRow(), 0);
    b.panel.pintar(QPoint(1, 0), false);
    QCOMPARE(b.celdas().value(QPoint(1, 0)), (Celda{0, 0, 0, 0}));
}

void PanelBaldosasPrueba::cambiarImagen() {
    Banco b;
    b.armar();
    b.panel.elegirBaldosa(QPoint(2, 1));
    b.panel.pintar(QPoint(3, 3), false);
    // Returns a responder that checks the question and presses the given button, so the same
    // checks serve both the refusal and the acceptance.
    const auto contestar = [](QMessageBox::StandardButton boton) {
        return [boton](QWidget* d) {
            auto* caja = qobject_cast<QMessageBox*>(d);
            QVERIFY(caja);
            QCOMPARE(caja->windowTitle(), QStringLiteral("Cambiar imagen"));
            QCOMPARE(caja->text(), QStringLiteral("Se arman las baldosas de nuevo (lo pintado queda, con la baldosa del "
                                                  "mismo lugar de la imagen nueva). ¿Seguimos?"));
            caja->button(boton)->click();
        };
    };
    conDialogo([&b] { b.boton(QStringLiteral("Cambiar imagen…"))->click(); }, contestar(QMessageBox::No));
    QVERIFY(b.suelo()->propiedades.contains(QStringLiteral("tile_set")));

    // Clears the modified mark, so that the checks after accepting can tell whether «Cambiar
    // imagen…» dirties the scene.
    b.doc->guardada();
    const int pasos = int(b.doc->paraDeshacer.size());
    QSignalSpy cambios(b.doc.get(), &EscenaAbierta::nodoCambio);
    QSignalSpy pincel(&b.panel, &PanelBaldosas::pincel);
    conDialogo([&b] { b.boton(QStringLiteral("Cambiar imagen…"))->click(); }, contestar(QMessageBox::Yes));
    QVERIFY(!b.suelo()->propiedades.contains(QStringLiteral("tile_set")));
    // Accepting removes the tile_set, yet it is not announced, adds no undo step and does not mark
    // the scene as modified. The change only counts once crearBaldosas puts a new set in place,
    // which is the single signal expected further down.
    QCOMPARE(cambios.size(), 0);
    QCOMPARE(int(b.doc->paraDeshacer.size()), pasos);
    QVERIFY(!b.doc->modificada);
    QVERIFY(!b.pintar()->isChecked());
    QCOMPARE(pincel.last().at(0).toBool(), false);
    QCOMPARE(b.paginas()->currentIndex(), 0);

    // Una imagen nueva con otra grilla: lo pintado queda igual, aunque esa baldosa ya no esté.
    b.dibujar(QStringLiteral("chica.png"), QSize(64, 32));
    // A 64 × 32 image gives only tiles (0, 0) and (1, 0). The cell painted at (3, 3) with tile (2,
    // 1) must keep its numbers.
    b.panel.crearBaldosas(QStringLiteral("res://chica.png"), QPoint(32, 32), false);
    QCOMPARE(cambios.size(), 1);
    QCOMPARE(tilesDe(b.juego()), (QList<QPoint>{{0, 0}, {1, 0}}));
    QCOMPARE(b.celdas().value(QPoint(3, 3)), (Celda{0, 2, 1, 0}));
    QVERIFY(b.pintar()->isChecked());
}

void PanelBaldosasPrueba::pincelAlElegirOtroNodo() {
    Banco b;
    b.armar();
    b.panel.elegirBaldosa(QPoint(1, 1));
    QVERIFY(b.pintar()->isChecked());
    // Otro MapaBaldosas (sin juego todavía) deja el botón como estaba.
    QSignalSpy pincel(&b.panel, &PanelBaldosas::pincel);
    b.doc->elegir(b.nodo(QStringLiteral("Techo")));
    // The button keeps the user's choice, while the signal says whether painting is possible now.
    // «Techo» has no tiles, so the button stays checked but the brush is off, and going back to
    // «Suelo» turns it on again.
    QVERIFY(b.pintar()->isChecked());
    QCOMPARE(pincel.last().at(0).toBool(), false);
    b.doc->elegir(b.suelo());
    QVERIFY(b.panel.pintando());
    QCOMPARE(pincel.last().at(0).toBool(), true);

    // A node that is no map does uncheck the button, and returning to «Suelo» does not check it
    // again: it takes a click. The chosen tile (1, 1), row 4, is kept throughout.
    b.doc->elegir(b.nodo(QStringLiteral("Fondo")));
    QVERIFY(!b.pintar()->isChecked());
    QVERIFY(!b.panel.pintando());
    QCOMPARE(pincel.last().at(0).toBool(), false);
    b.doc->elegir(b.suelo());
    QCOMPARE(b.paginas()->currentIndex(), 1);
    QVERIFY(!b.pintar()->isChecked());
    QCOMPARE(pincel.last().at(0).toBool(), false);
    QCOMPARE(b.paleta()->currentRow(), 4);
    b.pintar()->click();
    QCOMPARE(pincel.last().at(0).toBool(), true);
}

void PanelBaldosasPrueba::otrasVistasNoRehacen() {
    Banco b;
    b.armar();
    QObject otraVista;
    Baldosas juego = b.juego();
    juego.baldosas = {QPoint(0, 0)};
    b.suelo()->propiedades.insert(QStringLiteral("tile_set"), tolvo::escribirBaldosas(juego));
    // The second argument says who made the change. As it is not the panel, the palette keeps its
    // 6 items although the set now has one tile.
    b.doc->cambioUnNodo(b.suelo(), &otraVista);
    QCOMPARE(b.paleta()->count(), 6);
    // Deshacer sí: reconstruye el árbol y la paleta.
    b.doc->deshacer();
    QCOMPARE(b.paleta()->count(), 6);
    QCOMPARE(b.panel.mapa(), b.suelo());
    b.doc->deshacer();
    QCOMPARE(b.paginas()->currentIndex(), 0);
}

// Un cambio del árbol rehace el panel solo si cambió el mapa elegido o su juego de baldosas.
void PanelBaldosasPrueba::cambiosDelArbol() {
    Banco b;
    b.armar();
    // Kept to compare addresses: rebuilding the palette would create new items, so finding the
    // same pointer later shows that the palette was left alone.
    QListWidgetItem* primera = b.paleta()->item(0);
    b.doc->escena->raiz->agregar(new Nodo);
    b.doc->cambioElArbol();
    QCOMPARE(b.paleta()->item(0), primera);
    // Otro juego puesto desde otra vista se muestra con el próximo cambio del árbol.
    QObject otraVista;
    Baldosas juego = b.juego();
    juego.baldosas = {QPoint(1, 1)};
    b.suelo()->propiedades.insert(QStringLiteral("tile_set"), tolvo::escribirBaldosas(juego));
    b.doc->cambioUnNodo(b.suelo(), &otraVista);
    // Still the old palette, since the change came from another view; the tree change that follows
    // makes the panel compare the set and drop to one item.
    QCOMPARE(b.paleta()->count(), 6);
    b.doc->cambioElArbol();
    QCOMPARE(b.paleta()->count(), 1);
    QCOMPARE(b.paleta()->item(0)->data(Qt::UserRole).toPoint(), QPoint(1, 1));
    // El nombre nuevo se ve en la ayuda.
    b.suelo()->nombre = QStringLiteral("Piso");
    b.doc->cambioElArbol();
    QVERIFY(b.ayuda()->text().contains(QStringLiteral("«Piso»")));
}

void PanelBaldosasPrueba::escenaDestruida() {
    Banco b;
    b.armar();
    // Destroys the scene while the panel is still alive. The panel has to forget it by itself, and
    // every call below must then do nothing instead of reaching the destroyed nodes.
    b.doc.reset();
    QVERIFY(!b.panel.mapa());
    QVERIFY(!b.panel.pintando());
    b.panel.pintar(QPoint(0, 0), false);
    b.panel.cambiarChoque(QPoint(0, 0));
    b.panel.crearBaldosas(QStringLiteral("res://tierra.png"), QPoint(32, 32), true);
    emit b.paleta()->customContextMenuRequested(QPoint(5, 5));
    b.panel.rehacer();
    QVERIFY(b.paginas()->isHidden());
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in this .cpp and
// not in a header.
MI_TOLVO_PRUEBA(PanelBaldosasPrueba)
#include "panel_baldosas_prueba.moc"
