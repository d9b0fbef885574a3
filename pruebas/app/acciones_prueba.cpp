/*
 * Tests the panel that offers blocks by category and the palette inside it: which blocks are
 * listed for a model, where their boxes go, which message is painted when there is nothing to
 * offer and what a drag carries. Some tests fill a bare PaletaBloques through mostrar; the others
 * go through Acciones, whose buttons and mostrarPara refill its palette. Messages are compared
 * pixel by pixel with an image painted here. Drags are observed from within their own event loop,
 * since the mouse press does not return until the drag ends.
 */
#include "app/acciones.h"

#include "app/dibujo_bloques.h"
#include "comun/prueba.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDrag>
#include <QGridLayout>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

using namespace quimbal;

namespace {

// The three texts must match what the palette paints letter by letter: the comparison is by
// pixels, so one different accent makes mensajes fail.
const QString kSinPieza = QStringLiteral("Elegí algo del escenario para ver qué puede hacer.");
const QString kConCodigo = QStringLiteral(
    "Esta pieza se programa con código: lo que hace está en la pestaña «Código Mi Tolvo» del Guion.");
const QString kNada = QStringLiteral("En esta categoría no hay acciones para esta pieza.");

// Keeps the order of the palette, so tests can check positions with value(0) and indexOf and not
// just presence.
QStringList ids(const PaletaBloques& paleta) {
    QStringList lista;
    for (const DefBloque* def : paleta.bloques)
        lista << def->id;
    return lista;
}

// grab() renders the widget even if it was never shown. The fixed format matters because two
// QImage with different formats do not compare equal.
QImage pintada(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Lo que se vería con solo el mensaje pintado, con la letra y el margen del panel.
QImage conMensaje(QWidget& widget, const QString& mensaje) {
    // Starting from a grab gives the same size, format and pixel ratio as the image it will be
    // compared with; the fill then wipes what the palette had painted.
    QImage imagen = pintada(widget);
    imagen.fill(widget.palette().color(widget.backgroundRole()));
    QPainter pintor(&imagen);
    pintor.setFont(widget.font());
    pintor.setPen(QColor(QStringLiteral("#7A6E7D")));
    // In a palette of 260 by 300 the text gets a rectangle at (12, 12) of 236 by 276, and wraps at
    // that width.
    pintor.drawText(QRectF(widget.rect().adjusted(12, 12, -12, -12)), Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap,
                    mensaje);
    return imagen;
}

// What was seen of a drag, copied out because the QDrag and its data do not outlive it. While hubo
// is false the other fields stay empty.
struct Arrastre {
    bool hubo = false;
    QString formato;
    QByteArray datos;
    QSize tamano;
    QPoint punto;
};

// Aprieta en la paleta; si empieza un arrastre, lo mira desde adentro del lazo y lo cancela.
Arrastre apretar(PaletaBloques& paleta, const QPoint& donde, Qt::MouseButton boton = Qt::LeftButton) {
    Arrastre visto;
    // Has to be scheduled before the press: the drag runs its loop inside mousePress, and this
    // timer fires in there. It captures locals by reference, so it must also run before the
    // function returns.
    QTimer::singleShot(0, &paleta, [&] {
        // The drag is looked up as a child of the palette. With none under way the pointer is null
        // and hubo stays false.
        if (auto* drag = paleta.findChild<QDrag*>()) {
            visto.hubo = true;
            visto.formato = drag->mimeData()->formats().value(0);
            visto.datos = drag->mimeData()->data(visto.formato);
            visto.tamano = drag->pixmap().size();
            visto.punto = drag->hotSpot();
            // Ends the drag's loop; without this, mousePress would keep waiting for a drop.
            QDrag::cancel();
        }
    });
    QTest::mousePress(&paleta, boton, {}, donde);
    // When no drag started, the timer is still pending after the press; it is spent here, while
    // visto exists.
    QCoreApplication::processEvents();
    return visto;
}

}  // namespace

// Qt Test runs each private slot as a test, except those ending in _data: these fill a table, and
// the slot of the same name runs once per row.
class AccionesPrueba : public QObject {
    Q_OBJECT

private slots:
    void botones();
    void alAbrir();
    void categoriaSobrevive();
    void mensajes_data();
    void mensajes();
    void disposicion();
    void contenedorYAnchos();
    void sensoresEnUnBoton();
    void sinRobot();
    void arrastrar_data();
    void arrastrar();
    void nadaQueArrastrar_data();
    void nadaQueArrastrar();
    void contiene();
    void mensajeEnLoVisible();
};

// A button's id is its place in the list of categories, and the grid has two columns: id 5,
// «Control», goes in row 2, column 1.
void AccionesPrueba::botones() {
    Acciones panel;
    const QList<QAbstractButton*> lista = panel.botones->buttons();
    QCOMPARE(lista.size(), categorias().size());
    QVERIFY(panel.botones->exclusive());
    auto* grilla = panel.findChild<QGridLayout*>();
    // QVERIFY leaves the test when it fails, so the null pointer is never used further down.
    QVERIFY(grilla);
    const QStringList esperados = {QStringLiteral("Eventos"), QStringLiteral("Movimiento"), QStringLiteral("Apariencia"),
                                   QStringLiteral("Sonido"), QStringLiteral("Música"), QStringLiteral("Control"),
                                   QStringLiteral("Variables"), QStringLiteral("Sensores")};
    for (int b = 0; b < esperados.size(); ++b) {
        auto* boton = qobject_cast<QPushButton*>(panel.botones->button(b));
        QVERIFY(boton);
        QCOMPARE(boton->text(), esperados.at(b));
        QVERIFY(boton->isCheckable());
        QCOMPARE(boton->minimumHeight(), 34);
        QCOMPARE(grilla->itemAtPosition(b / 2, b % 2)->widget(), boton);
    }
    // Eventos #C88A00 oscurecido al 110 %
    const QString oscuro = QColor(QStringLiteral("#C88A00")).darker(110).name();
    // The whole style sheet is compared, so even one extra blank fails. arg replaces every %1 with
    // the same dark tone: darker(110) divides the brightness by 1.1, from 200 to about 182.
    QCOMPARE(panel.botones->button(0)->styleSheet(),
             QStringLiteral("QPushButton{background:#FFFFFF;color:%1;border:2px solid %1;border-radius:17px;"
                            "font-weight:700;padding:4px 8px;}QPushButton:checked{background:%1;color:#FFFFFF;}")
                 .arg(oscuro));
    QVERIFY(panel.desplazable->widgetResizable());
    QCOMPARE(panel.desplazable->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(panel.desplazable->frameShape(), QFrame::NoFrame);
    QCOMPARE(panel.desplazable->widget(), panel.paleta);
}

// Abre en Eventos, sin pieza: se listan los bloques que sirven a todos, pero se pinta el mensaje.
void AccionesPrueba::alAbrir() {
    Acciones panel;
    QVERIFY(panel.botones->button(0)->isChecked());
    QCOMPARE(panel.categoria, QStringLiteral("Eventos"));
    QVERIFY(panel.modelo.isEmpty());
    QVERIFY(panel.paleta->sinPieza);
    QVERIFY(!panel.paleta->conCodigo);
    const QStringList lista = ids(*panel.paleta);
    QVERIFY(lista.contains(QStringLiteral("al_empezar")));
    QVERIFY(!lista.contains(QStringLiteral("al_clic")));   // solo para algunos modelos
    // 22 is the minimum height of a palette with no blocks, as mensajes checks; more than that
    // means the boxes were laid out even though the message is what gets painted.
    QVERIFY(panel.paleta->minimumHeight() > 22);
    panel.paleta->resize(300, 200);
    QCOMPARE(pintada(*panel.paleta), conMensaje(*panel.paleta, kSinPieza));
    // Presses in the middle of the first box: with no piece chosen, a listed block must not start
    // a drag.
    QVERIFY(!apretar(*panel.paleta, panel.paleta->cajas.value(0).center().toPoint()).hubo);
}

// The chosen category belongs to the panel and not to the piece: it must survive both choosing a
// piece and being left without one.
void AccionesPrueba::categoriaSobrevive() {
    Acciones panel;
    panel.botones->button(1)->click();
    QCOMPARE(panel.categoria, QStringLiteral("Movimiento"));
    panel.mostrarPara(QStringLiteral("personaje"), false);
    QCOMPARE(panel.categoria, QStringLiteral("Movimiento"));
    QCOMPARE(ids(*panel.paleta).value(0), QStringLiteral("caminar_flechas"));
    panel.mostrarPara(QString(), false);
    QVERIFY(panel.paleta->sinPieza);
    QCOMPARE(panel.categoria, QStringLiteral("Movimiento"));
}

void AccionesPrueba::mensajes_data() {
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<bool>("conCodigo");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("sin pieza") << "Movimiento" << "" << false << kSinPieza;
    // Lacking a piece wins over having code: with both conditions the message is still the one
    // that asks to choose something.
    QTest::newRow("sin pieza y con código") << "Movimiento" << "" << true << kSinPieza;
    QTest::newRow("con código, movimiento") << "Movimiento" << "personaje" << true << kConCodigo;
    QTest::newRow("con código, eventos") << "Eventos" << "moneda" << true << kConCodigo;
    // No button has this category; it is the way to get an empty list with a piece chosen and no
    // code.
    QTest::newRow("categoría sin bloques") << "Ninguna" << "personaje" << false << kNada;
}

void AccionesPrueba::mensajes() {
    QFETCH(QString, categoria);
    QFETCH(QString, modelo);
    QFETCH(bool, conCodigo);
    QFETCH(QString, mensaje);
    PaletaBloques paleta;
    paleta.resize(260, 300);
    paleta.mostrar(categoria, modelo, conCodigo);
    // The first row stays out of this check: without a model the palette can still list the blocks
    // that serve everybody, as alAbrir shows.
    if (conCodigo || categoria == QStringLiteral("Ninguna")) {
        QVERIFY(paleta.bloques.isEmpty());
        QCOMPARE(paleta.minimumSize(), QSize(0, 22));
    }
    QCOMPARE(pintada(paleta), conMensaje(paleta, mensaje));
}

// Tres órdenes y un contenedor: cajas a 12, 68, 124 y 180; alto mínimo 180 + 84 + 16 + 10.
void AccionesPrueba::disposicion() {
    PaletaBloques paleta;
    paleta.mostrar(QStringLiteral("Variables"), QStringLiteral("moneda"), false);
    QCOMPARE(ids(paleta), (QStringList{QStringLiteral("sumar"), QStringLiteral("restar"), QStringLiteral("poner"),
                                       QStringLiteral("si_variable")}));
    QCOMPARE(paleta.cajas.size(), 4);
    // Each box starts 16 below the end of the previous one: 12 + 40 + 16 = 68, then 124 and 180.
    const QList<double> ys = {12, 68, 124, 180};
    const QList<double> altos = {40, 40, 40, 84};
    double masAncho = 0;
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(paleta.cajas[i].x(), 10.0);
        QCOMPARE(paleta.cajas[i].y(), ys[i]);
        QCOMPARE(paleta.cajas[i].height(), altos[i]);
        // The expected width comes from the drawing function itself with the values of a new
        // block, so the test does not depend on the installed font.
        QCOMPARE(paleta.cajas[i].width(),
                 dibujo::ancho(*paleta.bloques[i], bloqueNuevo(paleta.bloques[i]->id).valores));
        // The 20 are the margin of 10 to the left of the box plus another 10 to its right.
        masAncho = std::max(masAncho, paleta.cajas[i].width() + 20);
    }
    QCOMPARE(paleta.minimumHeight(), 290);
    // int() drops the fraction: a widest box that gives 150.7 leaves a minimum width of 150.
    QCOMPARE(paleta.minimumWidth(), int(masAncho));
}

void AccionesPrueba::contenedorYAnchos() {
    PaletaBloques paleta;
    paleta.mostrar(QStringLiteral("Eventos"), QStringLiteral("personaje"), false);
    QVERIFY(!paleta.cajas.isEmpty());
    for (const QRectF& c : paleta.cajas) {
        QCOMPARE(c.height(), 56.0);
        QVERIFY(c.width() >= 130);
    }
    // The second mostrar on the same palette must replace the list, not add to it: that is why the
    // first id has to be the one from «Control».
    paleta.mostrar(QStringLiteral("Control"), QStringLiteral("personaje"), false);
    QCOMPARE(ids(paleta).value(0), QStringLiteral("repetir"));
    QCOMPARE(paleta.cajas.value(0).height(), 84.0);
    for (const QRectF& c : paleta.cajas)
        QVERIFY(c.width() >= 90);
}

// Las dos tiradas de «Sensores» del catálogo van juntas bajo un solo botón, la primera antes.
void AccionesPrueba::sensoresEnUnBoton() {
    PaletaBloques paleta;
    paleta.mostrar(QStringLiteral("Sensores"), QStringLiteral("personaje"), false);
    const QStringList personaje = ids(paleta);
    QCOMPARE(personaje.value(0), QStringLiteral("si_tecla"));
    // indexOf gives -1 for a missing id, and -1 would pass the order check that follows; presence
    // has to be checked first.
    QVERIFY(personaje.indexOf(QStringLiteral("si_piso")) >= 0);
    QVERIFY(personaje.indexOf(QStringLiteral("si_piso")) < personaje.indexOf(QStringLiteral("al_sensor")));
    QVERIFY(!personaje.contains(QStringLiteral("mostrar_sensor")));
    paleta.mostrar(QStringLiteral("Sensores"), QStringLiteral("cartel"), false);
    const QStringList cartel = ids(paleta);
    QVERIFY(cartel.contains(QStringLiteral("mostrar_sensor")));
    QVERIFY(!cartel.contains(QStringLiteral("si_piso")));
}

void AccionesPrueba::sinRobot() {
    Acciones panel;
    panel.mostrarPara(QStringLiteral("personaje"), false);
    for (QAbstractButton* boton : panel.botones->buttons()) {
        QVERIFY(boton->text() != QStringLiteral("Robot"));
        // Clicking through all the buttons checks the content of each category, not just its
        // label.
        boton->click();
        for (const QString& id : ids(*panel.paleta))
            QVERIFY2(!id.startsWith(QStringLiteral("robot_")), qPrintable(id));
    }
}

void AccionesPrueba::arrastrar_data() {
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<int>("caja");
    // Measured from the top left corner of the box, not of the palette.
    QTest::addColumn<QPoint>("dentro");
    QTest::addColumn<int>("boton");
    QTest::newRow("primer bloque") << "Movimiento" << 0 << QPoint(5, 5) << int(Qt::LeftButton);
    QTest::newRow("segundo, botón derecho") << "Movimiento" << 1 << QPoint(30, 20) << int(Qt::RightButton);
    // At y 60 of a box 84 high the press falls in the hollow for other blocks, which also has to
    // grab the container.
    QTest::newRow("contenedor, en su adentro") << "Control" << 0 << QPoint(40, 60) << int(Qt::LeftButton);
}

// El arrastre lleva solo el id; la imagen deja lugar a la pestaña de abajo.
void AccionesPrueba::arrastrar() {
    QFETCH(QString, categoria);
    QFETCH(int, caja);
    QFETCH(QPoint, dentro);
    QFETCH(int, boton);
    PaletaBloques paleta;
    paleta.mostrar(categoria, QStringLiteral("personaje"), false);
    // At its minimum size the palette has room for all the boxes, so the point pressed falls
    // inside the widget.
    paleta.resize(paleta.minimumSize());
    paleta.show();
    QVERIFY(QTest::qWaitForWindowExposed(&paleta));
    const QRectF c = paleta.cajas.at(caja);
    const Arrastre visto = apretar(paleta, c.topLeft().toPoint() + dentro, Qt::MouseButton(boton));
    QVERIFY(visto.hubo);
    QCOMPARE(visto.formato, QString::fromLatin1(kMimeBloque));
    // The literal pins the text itself: the previous check alone would still pass if the constant
    // changed.
    QCOMPARE(visto.formato, QStringLiteral("application/x-mi-quimbal-bloque"));
    QCOMPARE(QString::fromUtf8(visto.datos), paleta.bloques.at(caja)->id);
    // A container 84 high gives an image of 92: 2 extra in width and 8 in height.
    QCOMPARE(visto.tamano, QSize(qRound(c.width()) + 2, qRound(c.height()) + 8));
    // The hot spot is the point pressed, seen from the corner of the box. With the corner at (10,
    // 12) it is exactly `dentro`, for example (5, 5), and the block does not jump under the
    // pointer.
    QCOMPARE(visto.punto, (c.topLeft().toPoint() + dentro - c.topLeft()).toPoint());
}

void AccionesPrueba::nadaQueArrastrar_data() {
    QTest::addColumn<QPoint>("donde");
    // y = 60, the middle of the gap between the first box, which ends at 52, and the second, which
    // starts at 68.
    QTest::newRow("entre dos cajas") << QPoint(40, 12 + 40 + 8);
    // At the height of the first box, but 5 short of its left edge at x 10.
    QTest::newRow("a la izquierda de x 10") << QPoint(5, 30);
    QTest::newRow("arriba de la primera") << QPoint(40, 6);
}

void AccionesPrueba::nadaQueArrastrar() {
    QFETCH(QPoint, donde);
    PaletaBloques paleta;
    paleta.mostrar(QStringLiteral("Movimiento"), QStringLiteral("personaje"), false);
    paleta.resize(paleta.minimumSize());
    paleta.show();
    QVERIFY(QTest::qWaitForWindowExposed(&paleta));
    QVERIFY(!apretar(paleta, donde).hubo);
}

void AccionesPrueba::contiene() {
    QWidget ventana;
    auto* panel = new Acciones(&ventana);
    panel->setGeometry(20, 30, 200, 300);
    ventana.resize(400, 400);
    const QPoint adentro = panel->mapToGlobal(QPoint(100, 5));
    // The panel is 200 wide, so x 210 is outside it but still inside the window, at x 230 of 400.
    const QPoint afuera = panel->mapToGlobal(QPoint(210, 5));
    QVERIFY(!panel->contiene(adentro));   // la ventana todavía no se muestra
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    // Computed again because showing the window can move it on the screen.
    QVERIFY(panel->contiene(panel->mapToGlobal(QPoint(100, 5))));
    // A point given by the palette, nested inside the scroll area, also counts as being in the
    // panel.
    QVERIFY(panel->contiene(panel->paleta->mapToGlobal(QPoint(1, 1))));
    QVERIFY(!panel->contiene(afuera));
    panel->hide();
    QVERIFY(!panel->contiene(panel->mapToGlobal(QPoint(100, 5))));
}

// Sin pieza, los bloques listados hacen a la paleta más ancha que el panel de 290: el mensaje
// tiene que cortarse en renglones dentro de lo que se ve, no seguir de largo debajo del borde.
void AccionesPrueba::mensajeEnLoVisible() {
    Acciones acciones;
    acciones.resize(290, 400);
    acciones.show();
    QVERIFY(QTest::qWaitForWindowExposed(&acciones));
    // Precondition of the test: if the palette fitted in the viewport, a message wrapped to the
    // palette's width would look right too.
    QVERIFY(acciones.paleta->width() > acciones.desplazable->viewport()->width());
    // Grabs the viewport and not the palette, to get just the part that is seen.
    const QImage foto = acciones.desplazable->viewport()->grab().toImage();
    const QColor gris(QStringLiteral("#7A6E7D"));
    int renglones = 0;
    bool enTexto = false;
    for (int y = 0; y < foto.height(); ++y) {
        bool hayTexto = false;
        for (int x = 0; x < foto.width() && !hayTexto; ++x) {
            const QColor c = foto.pixelColor(x, y);
            // A margin of 39 per channel also accepts the softened edges of the letters: red, for
            // example, counts from 83 to 161.
            hayTexto = qAbs(c.red() - gris.red()) < 40 && qAbs(c.green() - gris.green()) < 40 &&
                       qAbs(c.blue() - gris.blue()) < 40;
        }
        // Counts only the step from a row of pixels without text to one with text: text, text,
        // blank, text gives 2.
        if (hayTexto && !enTexto)
            ++renglones;
        enTexto = hayTexto;
    }
    QVERIFY2(renglones >= 2, qPrintable(QStringLiteral("renglones: %1").arg(renglones)));
}

MI_TOLVO_PRUEBA(AccionesPrueba)
#include "acciones_prueba.moc"
