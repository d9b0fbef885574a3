/*
 * Checks the stage view by handing an Obra to mostrar and inspecting the graphics items that
 * result: stacking, geometry, colours and painted pixels. Items carry their piece id in data(0);
 * the backdrop and the floor carry none, and the helpers rely on that to tell them apart. Mouse
 * input goes to the viewport in view pixels, mapped from the 960 by 540 scene, and results come
 * back through movida and elegida. The view draws the Obra without changing it, so a listener that
 * wants a move to last writes the position and calls mostrar again. Other tests cover the page
 * that hosts the running game and the conversion to device pixels.
 */
#include "app/escenario_vista.h"

#include "app/obra.h"
#include "lenguaje/motor.h"

#include "comun/prueba.h"

#include <QGraphicsItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonDocument>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>

#include <cmath>
#include <limits>

using namespace quimbal;

namespace {

// Null when no item has the id. Tests ask again after a mostrar instead of keeping the pointer,
// because a rebuild replaces the items.
QGraphicsItem* itemDe(const EscenarioVista& vista, const QString& id) {
    for (QGraphicsItem* item : vista.escena->items())
        if (item->data(0).toString() == id) return item;
    return nullptr;
}

// Ascending order goes from back to front: the backdrop comes first and the floor second. A
// background image would come between them, so at(1) is the floor just in plays without one.
QList<QGraphicsItem*> sinId(const EscenarioVista& vista) {
    QList<QGraphicsItem*> lista;
    for (QGraphicsItem* item : vista.escena->items(Qt::AscendingOrder))
        if (item->data(0).toString().isEmpty()) lista << item;
    return lista;
}

// Lo que dibuja un item solo, sobre blanco, con su rectángulo en el centro.
QImage dibujado(QGraphicsItem* item) {
    // The picture is as big as the bounding rectangle, and the shift brings its top left corner to
    // pixel 0,0. Anything painted outside the bounding rectangle is lost. The style option stays
    // empty, so the item has to find out by itself whether it is selected.
    const QRectF zona = item->boundingRect();
    QImage imagen(zona.size().toSize(), QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    pintor.translate(-zona.topLeft());
    QStyleOptionGraphicsItem opcion;
    item->paint(&pintor, &opcion, nullptr);
    return imagen;
}

QColor enElCentro(QGraphicsItem* item) {
    const QImage imagen = dibujado(item);
    return imagen.pixelColor(imagen.width() / 2, int(-item->boundingRect().top()));
}

// A move with the left button held: the button goes in the list of pressed ones, since a move does
// not itself press anything.
void mover(QWidget* w, const QPoint& donde) {
    QMouseEvent evento(QEvent::MouseMove, QPointF(donde), QPointF(w->mapToGlobal(donde)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &evento);
}

// The window is exposed before the play is shown, so that enPantalla maps with the final size of
// the view. Its points are in viewport coordinates, the ones superficie expects.
struct Banco {
    Obra obra = Obra::nueva();
    EscenarioVista vista;
    Banco() {
        vista.resize(960, 540);
        vista.show();
        if (!QTest::qWaitForWindowExposed(&vista)) qWarning("sin ventana");
        vista.mostrar(obra);
    }
    QPoint enPantalla(const QPointF& punto) const { return vista.vista->mapFromScene(punto); }
    QWidget* superficie() const { return vista.vista->viewport(); }
};

}  // namespace

class EscenarioVistaPrueba : public QObject {
    Q_OBJECT
private slots:
    void armado();
    void profundidades();
    void pisoConDosTelones();
    void arrastrarHastaElBorde_data();
    void arrastrarHastaElBorde();
    void clicSinMover();
    void elegirYRearmar();
    void rearmarAlSoltar();
    void enfocar();
    void dibujoDeLasPiezas();
    void tamanoDeLetra();
    void imagenes();
    void dibujosSvgYWebp_data();
    void dibujosSvgYWebp();
    void areaDelItem();
    void paginaDeEnsayo();
    void pixelesDelDispositivo_data();
    void pixelesDelDispositivo();
    void entradaMala();
    void foto();
};

void EscenarioVistaPrueba::armado() {
    EscenarioVista vista;
    // Page 0 is the stage being edited, with an empty scene until the first mostrar. The engine
    // pointer starts as null and is set from outside.
    QCOMPARE(vista.currentIndex(), 0);
    QCOMPARE(vista.escena->sceneRect(), QRectF(0, 0, 960, 540));
    QVERIFY(vista.escena->items().isEmpty());
    QCOMPARE(vista.vista->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(vista.vista->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(vista.vista->frameShape(), QFrame::NoFrame);
    QCOMPARE(vista.vista->backgroundBrush().color(), QColor(0xE9, 0xE2, 0xEC));
    QVERIFY(vista.vista->renderHints() & QPainter::Antialiasing);
    QVERIFY(!vista.motor);
}

void EscenarioVistaPrueba::profundidades() {
    Obra obra = Obra::nueva();
    obra.escenaElegida().color = QColor(10, 20, 30);
    EscenarioVista vista;
    vista.mostrar(obra);
    const QList<QGraphicsItem*> fijos = sinId(vista);
    QCOMPARE(fijos.size(), 2);  // telón y piso
    auto* telon = static_cast<QGraphicsRectItem*>(fijos.at(0));
    QCOMPARE(telon->zValue(), -10.0);
    QCOMPARE(telon->rect(), QRectF(0, 0, 960, 540));
    QCOMPARE(telon->brush().color(), QColor(10, 20, 30));
    QCOMPARE(telon->pen().style(), Qt::NoPen);
    auto* piso = static_cast<QGraphicsRectItem*>(fijos.at(1));
    QCOMPARE(piso->rect(), QRectF(0, 480, 960, 60));
    // The floor goes half a step below the first piece that is not a backdrop piece: their number
    // minus 0.5. With none it is -0.5, still in front of the backdrop at -10.
    QCOMPARE(piso->zValue(), -0.5);  // ninguna pieza de telón
    QCOMPARE(piso->brush().color(), obra.colorPiso);
    const QList<const Pieza*> orden = obra.enOrden();
    // Depth is the place in enOrden, not in obra.piezas; those whole numbers are what leave room
    // for the floor at a half.
    for (int i = 0; i < orden.size(); ++i) {
        QGraphicsItem* item = itemDe(vista, orden.at(i)->id);
        QVERIFY(item);
        QCOMPARE(item->zValue(), double(i));
        QCOMPARE(item->pos(), orden.at(i)->posicion);
        QVERIFY(item->flags() & QGraphicsItem::ItemIsMovable);
        QVERIFY(item->flags() & QGraphicsItem::ItemIsSelectable);
        QCOMPARE(item->cursor().shape(), Qt::OpenHandCursor);
        const QSizeF tamano = orden.at(i)->tamano;
        // The rectangle is centred on the origin, so the item's position is the middle of the
        // piece and not its corner.
        QCOMPARE(static_cast<QGraphicsRectItem*>(item)->rect(),
                 QRectF(-tamano.width() / 2, -tamano.height() / 2, tamano.width(), tamano.height()));
    }
    // Without a floor no item is made for it, rather than a hidden one: just the backdrop is left
    // without an id.
    obra.piso = false;
    vista.mostrar(obra);
    QCOMPARE(sinId(vista).size(), 1);
}

void EscenarioVistaPrueba::pisoConDosTelones() {
    Obra obra = Obra::nueva();
    // The ids are copied at once, because a later agregar may move the list and leave a reference
    // to the piece dangling.
    const QString a = obra.agregar(QStringLiteral("telon"), QPointF(480, 270)).id;
    const QString b = obra.agregar(QStringLiteral("telon"), QPointF(200, 200)).id;
    EscenarioVista vista;
    vista.mostrar(obra);
    const double piso = sinId(vista).at(1)->zValue();
    // The two backdrop pieces were added last but take depths 0 and 1, the floor 1.5, and the
    // other pieces start at 2.
    QCOMPARE(piso, 1.5);
    for (QGraphicsItem* item : vista.escena->items()) {
        const QString id = item->data(0).toString();
        if (id.isEmpty()) continue;
        QCOMPARE(item->zValue() < piso, id == a || id == b);
    }
}

void EscenarioVistaPrueba::arrastrarHastaElBorde_data() {
    QTest::addColumn<QPointF>("hasta");
    QTest::addColumn<QPointF>("esperada");
    QTest::newRow("adentro") << QPointF(300, 200) << QPointF(300, 200);
    // Each coordinate is limited separately: 1100 comes down to 960 and 700 to 540, so the piece
    // ends in the corner.
    QTest::newRow("pasado a la derecha y abajo") << QPointF(1100, 700) << QPointF(960, 540);
    QTest::newRow("pasado a la izquierda y arriba") << QPointF(-150, -90) << QPointF(0, 0);
}

void EscenarioVistaPrueba::arrastrarHastaElBorde() {
    QFETCH(QPointF, hasta);
    Banco banco;
    const Pieza& moneda = *std::find_if(banco.obra.piezas.cbegin(), banco.obra.piezas.cend(),
                                        [](const Pieza& p) { return p.modelo == u"moneda"; });
    QSignalSpy movidas(&banco.vista, &EscenarioVista::movida);
    QSignalSpy elegidas(&banco.vista, &EscenarioVista::elegida);
    const QPoint desde = banco.enPantalla(moneda.posicion);
    // lo que se mueve el mouse en la escena se calcula en pantalla, aunque caiga fuera de la vista
    const QPoint llegada = desde + (banco.enPantalla(hasta) - banco.enPantalla(moneda.posicion));
    QTest::mousePress(banco.superficie(), Qt::LeftButton, {}, desde);
    QCOMPARE(itemDe(banco.vista, moneda.id)->cursor().shape(), Qt::ClosedHandCursor);
    // A small step first and the long one after, the way a real drag arrives. The release must
    // still give a single movida, with the final place.
    mover(banco.superficie(), desde + QPoint(5, 5));
    mover(banco.superficie(), llegada);
    QTest::mouseRelease(banco.superficie(), Qt::LeftButton, {}, llegada);
    QCOMPARE(movidas.size(), 1);
    QCOMPARE(movidas.at(0).at(0).toString(), moneda.id);
    QFETCH(QPointF, esperada);
    const QPointF llego = movidas.at(0).at(1).toPointF();
    // Going from scene to whole pixels and back loses fractions, hence the 2.5 units of slack. The
    // limits of the stage get no slack: the next check demands that they hold exactly.
    QVERIFY2(QLineF(llego, esperada).length() < 2.5, qPrintable(QStringLiteral("%1,%2").arg(llego.x()).arg(llego.y())));
    QVERIFY(llego.x() >= 0 && llego.x() <= 960 && llego.y() >= 0 && llego.y() <= 540);
    // The item itself has to stop at the limited place, not just the number that the signal
    // carries.
    QCOMPARE(itemDe(banco.vista, moneda.id)->pos(), llego);
    QCOMPARE(itemDe(banco.vista, moneda.id)->cursor().shape(), Qt::OpenHandCursor);
    QCOMPARE(elegidas.size(), 1);
    QCOMPARE(elegidas.at(0).at(0).toString(), moneda.id);
}

void EscenarioVistaPrueba::clicSinMover() {
    Banco banco;
    const Pieza& p = banco.obra.piezas.last();
    QSignalSpy movidas(&banco.vista, &EscenarioVista::movida);
    QSignalSpy elegidas(&banco.vista, &EscenarioVista::elegida);
    QTest::mouseClick(banco.superficie(), Qt::LeftButton, {}, banco.enPantalla(p.posicion));
    QCOMPARE(movidas.size(), 1);
    // A plain click also gives a movida, but with exactly the stored position: rounding the mouse
    // to whole pixels must not shift a piece that was merely chosen.
    QCOMPARE(movidas.at(0).at(1).toPointF(), p.posicion);
    QCOMPARE(elegidas.size(), 1);
    QCOMPARE(elegidas.at(0).at(0).toString(), p.id);
    // un clic en el escenario vacío elige el escenario
    QTest::mouseClick(banco.superficie(), Qt::LeftButton, {}, banco.enPantalla(QPointF(940, 20)));
    QCOMPARE(elegidas.size(), 2);
    QCOMPARE(elegidas.at(1).at(0).toString(), QString());
    QCOMPARE(movidas.size(), 1);
}

void EscenarioVistaPrueba::elegirYRearmar() {
    Banco banco;
    const QString id = banco.obra.piezas.at(1).id;
    QSignalSpy elegidas(&banco.vista, &EscenarioVista::elegida);
    banco.vista.seleccionar(id);
    QVERIFY(itemDe(banco.vista, id)->isSelected());
    // Changing the play does not touch the items by itself; the next mostrar brings the new
    // position and must keep the piece selected.
    banco.obra.piezas[1].posicion = QPointF(10, 10);
    banco.vista.mostrar(banco.obra);
    QVERIFY(itemDe(banco.vista, id)->isSelected());
    QCOMPARE(itemDe(banco.vista, id)->pos(), QPointF(10, 10));
    banco.vista.seleccionar(QString());
    QVERIFY(banco.vista.escena->selectedItems().isEmpty());
    // Neither seleccionar nor the rebuild may announce anything, or a listener that answers by
    // selecting would go round in circles.
    QCOMPARE(elegidas.size(), 0);
}

void EscenarioVistaPrueba::rearmarAlSoltar() {
    // quien escucha `movida` puede rearmar el escenario ahí mismo: el item soltado se borra
    Banco banco;
    // Both listeners rebuild while the view is still handling the mouse event, so the view cannot
    // use the released item after it has sent a signal.
    connect(&banco.vista, &EscenarioVista::movida, &banco.vista, [&](const QString& id, const QPointF& donde) {
        banco.obra.pieza(id)->posicion = donde;
        banco.vista.mostrar(banco.obra);
    });
    connect(&banco.vista, &EscenarioVista::elegida, &banco.vista, [&] { banco.vista.mostrar(banco.obra); });
    const Pieza& p = banco.obra.piezas.first();
    const QPoint desde = banco.enPantalla(p.posicion);
    QTest::mousePress(banco.superficie(), Qt::LeftButton, {}, desde);
    mover(banco.superficie(), desde + QPoint(20, 0));
    mover(banco.superficie(), desde + QPoint(40, 0));
    QTest::mouseRelease(banco.superficie(), Qt::LeftButton, {}, desde + QPoint(40, 0));
    QVERIFY(banco.obra.piezas.first().posicion.x() > p.posicion.x() - 1);
    QTest::mouseClick(banco.superficie(), Qt::LeftButton, {}, banco.enPantalla(banco.obra.piezas.first().posicion));
    // The click was announced through elegida, whose listener rebuilt the items, and the new item
    // must still be the selected one.
    QVERIFY(itemDe(banco.vista, banco.obra.piezas.first().id)->isSelected());
}

void EscenarioVistaPrueba::enfocar() {
    Banco banco;
    const QString id = banco.obra.piezas.at(0).id;
    // Focus hides the other pieces; the backdrop and the floor stay, since they have no id to
    // compare.
    banco.vista.enfocar(id);
    for (QGraphicsItem* item : banco.vista.escena->items()) {
        const QString suyo = item->data(0).toString();
        QCOMPARE(item->isVisible(), suyo.isEmpty() || suyo == id);
    }
    // el foco sigue después de rearmar
    banco.vista.mostrar(banco.obra);
    QVERIFY(itemDe(banco.vista, id)->isVisible());
    QVERIFY(!itemDe(banco.vista, banco.obra.piezas.at(1).id)->isVisible());
    // An unknown id is not the same as no focus: it hides all the pieces, while the empty id
    // further down shows them again.
    banco.vista.enfocar(QStringLiteral("nadie"));
    for (QGraphicsItem* item : banco.vista.escena->items())
        QCOMPARE(item->isVisible(), item->data(0).toString().isEmpty());
    banco.vista.enfocar(QString());
    for (QGraphicsItem* item : banco.vista.escena->items()) QVERIFY(item->isVisible());
}

void EscenarioVistaPrueba::dibujoDeLasPiezas() {
    QTemporaryDir carpeta;
    QImage verde(20, 20, QImage::Format_RGB32);
    verde.fill(QColor(0, 200, 0));
    QVERIFY(verde.save(carpeta.filePath("verde.png")));
    Obra obra;
    obra.piso = false;
    // The second resource names a file that is not in the folder, to check that its piece falls
    // back to its own colour.
    obra.recursos << Recurso{QStringLiteral("verde"), TipoRecurso::Imagen, QStringLiteral("verde.png")}
                  << Recurso{QStringLiteral("perdida"), TipoRecurso::Imagen, QStringLiteral("no_esta.png")};
    obra.agregar(QStringLiteral("personaje"), QPointF(100, 100)).imagen = QStringLiteral("verde");
    obra.agregar(QStringLiteral("personaje"), QPointF(200, 100)).imagen = QStringLiteral("perdida");
    obra.agregar(QStringLiteral("cartel"), QPointF(300, 100)).imagen = QStringLiteral("verde");
    // Without text the centre of the sign is plain colour; a letter there could be what the pixel
    // check reads.
    obra.piezas.last().texto.clear();
    // References are taken once the three pieces exist, because adding another could move them in
    // memory.
    const Pieza& conImagen = obra.piezas.at(0);
    const Pieza& sinArchivo = obra.piezas.at(1);
    const Pieza& cartel = obra.piezas.at(2);
    EscenarioVista vista;
    vista.carpeta = carpeta.path();
    vista.mostrar(obra);
    QCOMPARE(enElCentro(itemDe(vista, conImagen.id)), QColor(0, 200, 0));
    QCOMPARE(enElCentro(itemDe(vista, sinArchivo.id)), sinArchivo.color);
    // un cartel nunca muestra imagen; sin texto es un rectángulo de su color
    QCOMPARE(enElCentro(itemDe(vista, cartel.id)), cartel.color);
    // elegido: el borde punteado y el nombre abajo
    QGraphicsItem* item = itemDe(vista, sinArchivo.id);
    const QImage suelto = dibujado(item);
    item->setSelected(true);
    const QImage elegido = dibujado(item);
    QVERIFY(suelto != elegido);
    const QRectF r = static_cast<QGraphicsRectItem*>(item)->rect();
    // Eighteen units under the lower edge is where the name is looked for. Subtracting the top
    // left corner of the bounding rectangle turns item coordinates into picture coordinates.
    const QPointF debajo = QPointF(r.center().x(), r.bottom() + 18) - item->boundingRect().topLeft();
    bool hayNombre = false;
    // One pixel that is not white anywhere along that line is enough; the letters themselves are
    // not checked, as they depend on the font.
    for (int x = 0; x < elegido.width(); ++x)
        hayNombre |= elegido.pixelColor(x, int(debajo.y())) != Qt::white;
    QVERIFY(hayNombre);
}

void EscenarioVistaPrueba::tamanoDeLetra() {
    Obra obra;
    obra.piso = false;
    // Two sizes over the top, two at the bottom and one in between. 300 must look like 200 and 3
    // like 8, which shows the limits, while 12 must differ from 8, which shows that sizes inside
    // them do count.
    for (int letra : {300, 200, 3, 8, 12}) {
        // The reference is good until the next agregar, so the piece is filled in within the same
        // turn of the loop.
        Pieza& p = obra.agregar(QStringLiteral("letrero"), QPointF(480, 270));
        p.letra = letra;
        p.tamano = QSizeF(900, 300);
        p.texto = QStringLiteral("Hola");
        p.color = Qt::black;
    }
    EscenarioVista vista;
    vista.mostrar(obra);
    QList<QImage> imagenes;
    for (const Pieza& p : obra.piezas) imagenes << dibujado(itemDe(vista, p.id));
    QCOMPARE(imagenes.at(0), imagenes.at(1));
    QCOMPARE(imagenes.at(2), imagenes.at(3));
    QVERIFY(imagenes.at(3) != imagenes.at(4));
    QVERIFY(imagenes.at(1) != imagenes.at(3));
}

// Lo que «Traer» acepta se ve en el escenario como el dibujo que es, no como un cuadrado de su
// color: hacen falta los complementos de imágenes de Qt.
void EscenarioVistaPrueba::dibujosSvgYWebp_data() {
    QTest::addColumn<QString>("archivo");
    QTest::newRow("svg") << "dibujo.svg";
    QTest::newRow("webp") << "dibujo.webp";
}

void EscenarioVistaPrueba::dibujosSvgYWebp() {
    QFETCH(QString, archivo);
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(archivo);
    const QColor violeta(120, 40, 200);
    if (archivo.endsWith(u".svg")) {
        // The fill #7828C8 is the violet above written in hexadecimal: 120, 40, 200. Both formats
        // can then share one check.
        QVERIFY(pruebas::escribirArchivo(ruta, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
                                               "<rect width=\"40\" height=\"40\" fill=\"#7828C8\"/></svg>\n"));
    } else {
        QImage lleno(40, 40, QImage::Format_RGB32);
        lleno.fill(violeta);
        QVERIFY2(lleno.save(ruta, "WEBP", 100), "no hay complemento para escribir WebP");
    }
    Obra obra;
    obra.piso = false;
    obra.recursos << Recurso{QStringLiteral("dibujo"), TipoRecurso::Imagen, archivo};
    Pieza& pieza = obra.agregar(QStringLiteral("personaje"), QPointF(200, 200));
    pieza.imagen = QStringLiteral("dibujo");
    // A green far from the violet, so a picture that failed to load and was replaced by the
    // piece's colour cannot pass.
    pieza.color = QColor(0, 160, 0);
    EscenarioVista vista;
    vista.carpeta = carpeta.path();
    vista.mostrar(obra);
    const QColor visto = enElCentro(itemDe(vista, pieza.id));
    // Allows each channel to be off by up to 7, since reading and scaling a picture may shift the
    // colours a little.
    QVERIFY2(std::abs(visto.red() - violeta.red()) < 8 && std::abs(visto.green() - violeta.green()) < 8
                 && std::abs(visto.blue() - violeta.blue()) < 8,
             qPrintable(visto.name()));
}

void EscenarioVistaPrueba::imagenes() {
    QTemporaryDir carpeta;
    QImage rojo(40, 30, QImage::Format_RGB32);
    rojo.fill(Qt::red);
    QVERIFY(rojo.save(carpeta.filePath("fondo.png")));
    Obra obra;
    // The sound resource points to the same valid picture file, so the null result below is due to
    // its type and not to the file.
    obra.recursos << Recurso{QStringLiteral("fondo"), TipoRecurso::Imagen, QStringLiteral("fondo.png")}
                  << Recurso{QStringLiteral("ruido"), TipoRecurso::Sonido, QStringLiteral("fondo.png")};
    obra.escenaElegida().imagen = QStringLiteral("fondo");
    EscenarioVista vista;
    QVERIFY(vista.imagen(obra, QStringLiteral("fondo")).isNull());  // todavía sin carpeta
    vista.carpeta = carpeta.path();
    QCOMPARE(vista.imagen(obra, QStringLiteral("fondo")).size(), QSize(40, 30));
    QVERIFY(vista.imagen(obra, QStringLiteral("ruido")).isNull());
    QVERIFY(vista.imagen(obra, QString()).isNull());
    vista.mostrar(obra);
    QGraphicsPixmapItem* foto = nullptr;
    for (QGraphicsItem* item : vista.escena->items())
        if (auto* p = qgraphicsitem_cast<QGraphicsPixmapItem*>(item)) foto = p;
    QVERIFY(foto);
    QCOMPARE(foto->zValue(), -9.5);
    // A picture of 40 by 30 ends up covering the whole stage although its proportions are
    // different. Its depth of -9.5 puts it over the backdrop colour and under the floor and the
    // pieces.
    QCOMPARE(foto->pixmap().size(), QSize(960, 540));
}

void EscenarioVistaPrueba::areaDelItem() {
    Obra obra;
    Pieza& angosta = obra.agregar(QStringLiteral("moneda"), QPointF(100, 100));
    angosta.tamano = QSizeF(20, 10);  // la única pieza: la referencia no se mueve
    EscenarioVista vista;
    vista.mostrar(obra);
    // The piece spans -10 to 10 and -5 to 5, but the area is 160 wide and goes from -13 to 37. The
    // extra room is for what is painted around a chosen piece: the outline and, 18 units under the
    // edge, its name.
    QCOMPARE(itemDe(vista, angosta.id)->boundingRect(), QRectF(-80, -13, 160, 50));
}

void EscenarioVistaPrueba::paginaDeEnsayo() {
    // The path leads nowhere, so no game can start and the test looks at the pages alone. The
    // engine is declared before the view, which holds a plain pointer to it, and so it outlives
    // the view.
    Motor motor(QStringLiteral("/no/hay/motor"), nullptr, nullptr);
    EscenarioVista vista;
    vista.motor = &motor;
    vista.resize(400, 300);
    vista.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vista));
    QVERIFY(!vista.ensayo->motor);  // ningún cambio de tamaño llama al motor antes del primer ensayo
    QVERIFY(vista.ensayo->testAttribute(Qt::WA_NativeWindow));
    QCOMPARE(vista.ensayo->palette().color(QPalette::Window), QColor(0xE9, 0xE2, 0xEC));
    QWidget* anfitrion = vista.empezarEnsayo();
    QCOMPARE(anfitrion, vista.ensayo);
    QCOMPARE(vista.currentWidget(), vista.ensayo);
    // The page receives the engine when the rehearsal starts; until then its own pointer stays
    // null, as checked above.
    QCOMPARE(vista.ensayo->motor, &motor);
    vista.resize(500, 320);  // con el motor sin juego, acomodar no hace nada
    vista.terminarEnsayo();
    QCOMPARE(vista.currentWidget(), vista.vista);
}

void EscenarioVistaPrueba::pixelesDelDispositivo_data() {
    QTest::addColumn<QSize>("tamano");
    QTest::addColumn<qreal>("proporcion");
    QTest::addColumn<QSize>("esperado");
    QTest::newRow("igual") << QSize(640, 360) << 1.0 << QSize(640, 360);
    QTest::newRow("doble") << QSize(640, 361) << 2.0 << QSize(1280, 722);
    // Halves round away from zero: 1.5 gives 2 and 4.5 gives 5, where rounding to even would give
    // 4.
    QTest::newRow("mitades lejos del cero") << QSize(1, 3) << 1.5 << QSize(2, 5);
    // 801 x 1.25 is 1001.25 and goes down to 1001; 451 x 1.25 is 563.75 and goes up to 564.
    QTest::newRow("125 %") << QSize(801, 451) << 1.25 << QSize(1001, 564);
    // Three times the largest int does not fit, so the width stays at that maximum, while the
    // height is worked out separately and gives 30.
    QTest::newRow("no pasa de un int")
        << QSize(std::numeric_limits<int>::max(), 10) << 3.0 << QSize(std::numeric_limits<int>::max(), 30);
}

void EscenarioVistaPrueba::pixelesDelDispositivo() {
    QFETCH(QSize, tamano);
    QFETCH(qreal, proporcion);
    QTEST(enPixelesDelDispositivo(tamano, proporcion), "esperado");
}

void EscenarioVistaPrueba::entradaMala() {
    QByteArray json = R"({"piso":true,"altura_piso":100000,"piezas":[)"
                      R"({"id":"afuera","nombre":"Lejos","modelo":"moneda","posicion":[-5000,99999],"tamano":[30,30]},)"
                      R"({"id":"raro","nombre":"Raro","modelo":"no_es_modelo","posicion":["x",null],"tamano":[-4,1e308]},)"
                      R"({"id":"sin_nada","modelo":"personaje"})";
    for (int i = 0; i < 500; ++i)
        json += QStringLiteral(R"(,{"id":"p%1","nombre":"P%1","modelo":"enemigo","posicion":[%2,%3],"tamano":[40,40]})")
                    .arg(i)
                    .arg(i * 7 % 1200 - 100)
                    .arg(i * 13 % 700 - 80)
                    .toUtf8();
    json += "]}";
    Obra obra = Obra::deJson(QJsonDocument::fromJson(json).object());
    QCOMPARE(obra.piezas.size(), 503);
    // lo que no puede venir de un documento pero sí de una cuenta rota
    obra.piezas[2].posicion = QPointF(std::nan(""), std::numeric_limits<double>::infinity());
    // Index 2 is "sin_nada" and index 3 is p0, the first of the generated ones.
    obra.piezas[2].tamano = QSizeF(std::nan(""), 20);
    obra.piezas[3].letra = std::numeric_limits<int>::min();
    // Taken after the damage is done, to prove at the end that showing, selecting and painting
    // leave the play as it was.
    const QJsonObject antes = obra.aJson();

    EscenarioVista vista;
    vista.resize(960, 540);
    vista.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vista));
    vista.mostrar(obra);
    int piezas = 0;
    for (QGraphicsItem* item : vista.escena->items()) {
        if (item->data(0).toString().isEmpty()) continue;
        ++piezas;
        // The play holds a position that is not a number, but the item must get a finite one.
        QVERIFY(std::isfinite(item->pos().x()) && std::isfinite(item->pos().y()));
        QVERIFY(item->boundingRect().isValid());
    }
    QCOMPARE(piezas, 503);
    QCOMPARE(itemDe(vista, "afuera")->pos(), QPointF(-5000, 99999));  // se ve lo que hay, sin moverla
    QVERIFY(!vista.grab().isNull());
    // Each piece is painted while it is selected, so the outline and the name are also drawn for
    // the broken sizes and the impossible letter size.
    for (const Pieza& p : obra.piezas) {
        vista.seleccionar(p.id);
        dibujado(itemDe(vista, p.id));
    }
    // el piso no sale del escenario
    QCOMPARE(static_cast<QGraphicsRectItem*>(sinId(vista).at(1))->rect(), QRectF(0, 0, 960, 540));
    QCOMPARE(obra.aJson(), antes);

    // soltar una pieza que estaba afuera la trae al borde
    QSignalSpy movidas(&vista, &EscenarioVista::movida);
    // Hides the other pieces, so that none of the hundreds around can take the click in place of
    // p10.
    vista.enfocar(QStringLiteral("p10"));
    const QPointF donde = itemDe(vista, "p10")->pos();
    QTest::mouseClick(vista.vista->viewport(), Qt::LeftButton, {}, vista.vista->mapFromScene(donde));
    QCOMPARE(movidas.size(), 1);
    // The click alone is enough to bring it in: from (-30, 50) it goes to (0, 50), with y
    // untouched because it was already inside.
    QCOMPARE(movidas.at(0).at(1).toPointF(), QPointF(std::clamp(donde.x(), 0.0, 960.0), std::clamp(donde.y(), 0.0, 540.0)));
}

void EscenarioVistaPrueba::foto() {
    QTemporaryDir carpeta;
    QImage nubes(96, 54, QImage::Format_RGB32);
    QPainter pintor(&nubes);
    QLinearGradient cielo(0, 0, 0, 54);
    cielo.setColorAt(0, QColor(0x7F, 0xC8, 0xF8));
    cielo.setColorAt(1, QColor(0xFF, 0xF1, 0xD0));
    pintor.fillRect(nubes.rect(), cielo);
    // The painter has to let go of the picture before it is saved, so that the drawing is
    // finished.
    pintor.end();
    QVERIFY(nubes.save(carpeta.filePath("cielo.png")));
    Obra obra = Obra::nueva();
    obra.recursos << Recurso{QStringLiteral("cielo"), TipoRecurso::Imagen, QStringLiteral("cielo.png")};
    obra.escenaElegida().imagen = QStringLiteral("cielo");
    obra.agregar(QStringLiteral("enemigo"), QPointF(620, 440));
    obra.agregar(QStringLiteral("pared"), QPointF(900, 420));
    obra.agregar(QStringLiteral("trampa"), QPointF(400, 462));
    obra.agregar(QStringLiteral("plataforma"), QPointF(700, 300));
    obra.agregar(QStringLiteral("letrero"), QPointF(480, 90));
    EscenarioVista vista;
    vista.carpeta = carpeta.path();
    vista.resize(800, 450);
    vista.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vista));
    vista.mostrar(obra);
    // Selected for the picture, so the outline and the name of a chosen piece can be seen as well.
    vista.seleccionar(obra.piezas.first().id);
    QTest::qWait(20);
    QVERIFY(vista.grab().save(QCoreApplication::applicationDirPath() + "/escenario.png"));
}

MI_TOLVO_PRUEBA(EscenarioVistaPrueba)
#include "escenario_vista_prueba.moc"
