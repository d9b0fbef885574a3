/*
 * Puts a personaje's guion in a real Guion widget, sends it mouse, drag, menu and keyboard events,
 * and checks the piles of blocks left in the piece and how often cambio was emitted. Pressing on a
 * block moves it and those below it from the piece to lienzo->arrastre; moving looks for a
 * destination near the corner of what is dragged; releasing puts the blocks back and emits cambio
 * if something changed. The tests also read the canvas's fields directly. A test that edits a
 * guion by hand must call mostrar afterwards, so that the canvas lays out its boxes again.
 */
#include "app/guion.h"

#include "app/acciones.h"
#include "app/dibujo_bloques.h"
#include "app/obra.h"
#include "app/opciones.h"

#include "comun/dialogos.h"
#include "comun/prueba.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>

using namespace quimbal;
using Caja = LienzoGuion::Caja;

// Qt Test keeps the value of each row in a QVariant, so the type has to be registered before
// QList<Pila> can be used as a column.
Q_DECLARE_METATYPE(quimbal::Pila)

namespace {

// bloqueNuevo fills in the starting values, for example "10" and "derecha" for mover, and the body
// is then replaced by the one given. Tests that need missing or odd values build the Bloque by
// hand.
Bloque b(const char* id, const QList<Bloque>& dentro = {}) {
    Bloque bloque = bloqueNuevo(QString::fromUtf8(id));
    bloque.dentro = dentro;
    return bloque;
}

// The position is the top left corner of the first block, in canvas coordinates.
Pila pila(double x, double y, const QList<Bloque>& bloques) {
    return Pila{QPointF(x, y), bloques};
}

// "repetir(mostrar,esconder),girar": los ids con sus cuerpos, para comparar de un vistazo.
QString escrito(const QList<Bloque>& bloques) {
    // Calls itself for each body. An empty container is written like a plain block, without
    // brackets, and values are not shown, so tests that care about values compare them separately.
    QStringList partes;
    for (const Bloque& bloque : bloques)
        partes << (bloque.dentro.isEmpty() ? bloque.id : bloque.id + "(" + escrito(bloque.dentro) + ")");
    return partes.join(',');
}

QStringList escritas(const Pieza& pieza) {
    QStringList pilas;
    for (const Pila& p : pieza.guion) pilas << escrito(p.bloques);
    return pilas;
}

// Writes the id, the path of indices, x, y, the bottom with the body included, and the height of
// the inside. "repetir [0] 100 100 184 26" starts at (100, 100), ends at y = 184 and has 26 of
// room inside. In a path, [0,1] is the second block in the body of the first.
QString caja(const Caja& c) {
    QStringList ruta;
    for (int i : c.ruta) ruta << QString::number(i);
    return QStringLiteral("%1 [%2] %3 %4 %5 %6")
        .arg(c.def->id, ruta.join(','))
        .arg(c.rect.x())
        .arg(c.rect.y())
        .arg(c.abajo)
        .arg(c.altoDentro);
}

QStringList cajas(const LienzoGuion& lienzo) {
    QStringList lista;
    for (const Caja& c : lienzo.cajas) lista << caja(c);
    return lista;
}

// Una obra con un personaje cuyo guion se elige; el lienzo y la paleta en una ventana.
struct Banco {
    // Must be declared before ventana: members are destroyed in reverse order, so the widgets that
    // hold a pointer to the obra go first.
    Obra obra;
    QWidget ventana;
    // The window owns both widgets as its children and deletes them, so these pointers are just
    // for reaching them.
    Acciones* acciones = nullptr;
    Guion* guion = nullptr;
    QString id;

    explicit Banco(const QList<Pila>& pilas = {}) {
        id = obra.agregar(QStringLiteral("personaje"), QPointF(100, 100)).id;
        // Replaces whatever guion the new piece came with, so that the test starts from exactly
        // the given piles.
        obra.pieza(id)->guion = pilas;
        auto* capa = new QHBoxLayout(&ventana);
        acciones = new Acciones(&ventana);
        guion = new Guion(&obra, acciones, &ventana);
        capa->addWidget(acciones);
        capa->addWidget(guion, 1);
        ventana.resize(1000, 700);
        // Goes last, when the guion is in the piece and the widgets exist, because this is what
        // lays out the boxes.
        guion->mostrar(id);
    }
    LienzoGuion* lienzo() const { return guion->lienzo; }
    // Looks the piece up by id each time, so it still works after a test adds other pieces. It
    // can't be used once the piece has been removed from the obra.
    Pieza& pieza() { return *obra.pieza(id); }
    // Tests that depend on focus, menus or global positions need the window on screen. A failed
    // check in here marks the test as failed but returns just from this function.
    void mostrarVentana() {
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    }
};

// A move reports no newly pressed button, with the left one listed as held down, which is what a
// drag looks like. sendEvent handles it before returning, so the destination can be checked on the
// next line.
void mover(QWidget* w, const QPoint& donde) {
    QMouseEvent evento(QEvent::MouseMove, QPointF(donde), QPointF(w->mapToGlobal(donde)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &evento);
}

// Takes the global point separately because a drop over the acciones is recognised by where it
// falls on the screen, outside the canvas. The left button is the one released, so none is left
// held down.
void soltarEn(QWidget* w, const QPoint& donde, const QPoint& global) {
    QMouseEvent evento(QEvent::MouseButtonRelease, QPointF(donde), QPointF(global), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
    QApplication::sendEvent(w, &evento);
}

// The caller owns the returned object. The drag events don't delete it, so the tests keep it in a
// unique_ptr that outlives them.
QMimeData* deLaPaleta(const QString& id) {
    auto* datos = new QMimeData;
    datos->setData(QString::fromLatin1(kMimeBloque), id.toUtf8());
    return datos;
}

// Un arrastre desde la paleta: entra, se mueve y se suelta en el punto del lienzo.
bool traerDeLaPaleta(QWidget* lienzo, const QString& id, const QPoint& donde) {
    std::unique_ptr<QMimeData> datos(deLaPaleta(id));
    // The entry point is far from the drop, so the result depends on the later move and drop and
    // not on where the drag came in.
    QDragEnterEvent entra(QPoint(5, 5), Qt::CopyAction, datos.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lienzo, &entra);
    // A refused entry ends the drag, as it would with a real one; paletaSinPieza relies on this
    // false.
    if (!entra.isAccepted()) return false;
    QDragMoveEvent mueve(donde, Qt::CopyAction, datos.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lienzo, &mueve);
    QDropEvent suelta(QPointF(donde), Qt::CopyAction, datos.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lienzo, &suelta);
    return suelta.isAccepted();
}

// Hace lo que pide con el menú que se abra después, desde adentro de su lazo.
void conElMenu(std::function<void(QMenu*)> hacer) {
    // The menu blocks the click that opens it until it is closed, so this has to be called before
    // that click. The timer fires inside the menu's own loop, when it is already the active popup.
    // The function given must close the menu, or the click never returns.
    QTimer::singleShot(0, [hacer] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        hacer(menu);
    });
}

void elegirEnMenu(QMenu* menu, const QString& dato) {
    for (QAction* a : menu->actions()) {
        // Entries are found by their data. The delete entry is found by its text, and is asked for
        // with an empty dato.
        if (a->data().toString() == dato || (dato.isEmpty() && a->text() == u"Borrar este bloque")) {
            menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    }
    QFAIL("no está la entrada");
}

QPoint centro(const QRectF& r) {
    return r.center().toPoint();
}

// A parse error is printed and the obra is then read from an empty object, so the check on the
// number of pieces fails with the reason already in the output.
Obra leida(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) qWarning() << error.errorString();
    return Obra::deJson(documento.object());
}

}  // namespace

class GuionPrueba : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void disposicion_data();
    void disposicion();
    void tamanoMinimo();
    void iman_data();
    void iman();
    void soltarEnSuLugar_data();
    void soltarEnSuLugar();
    void desdeLaPaleta_data();
    void desdeLaPaleta();
    void paletaSinPieza();
    void levantarYSoltarConElMouse();
    void clicSinArrastrar_data();
    void clicSinArrastrar();
    void levantarDeAdentro();
    void soltarSobreLasAcciones();
    void borrarConElMenu_data();
    void borrarConElMenu();
    void tirarMuchosPregunta_data();
    void tirarMuchosPregunta();
    void huecoDeNumero();
    void huecoQuePierdeElFoco();
    void huecoSinValor();
    void huecoDeUnBloqueQueYaNoEsta();
    void huecosDeLista_data();
    void huecosDeLista();
    void listaCerradaSinElegir();
    void sonidoAlPasar();
    void mostrarDuranteUnArrastre();
    void bloquesDesconocidos();
    void documentosMalos_data();
    void documentosMalos();
    void foto();
};

// Qt Test runs this once before the other slots, so the variable is set before a sound menu
// creates a player. A value already chosen from outside is respected.
void GuionPrueba::initTestCase() {
    // El reproductor de GStreamer se cae al crearse si faltan sus elementos, como en esta máquina.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

void GuionPrueba::disposicion_data() {
    QTest::addColumn<QList<Pila>>("pilas");
    QTest::addColumn<QStringList>("esperadas");
    // Orders are 40 high and touch each other: the first covers y = 100 to 140 and the second 140
    // to 180.
    QTest::newRow("dos órdenes") << QList<Pila>{pila(100, 100, {b("mostrar"), b("esconder")})}
                                 << QStringList{"mostrar [0] 100 100 140 0", "esconder [1] 100 140 180 0"};
    // A container is a head of 40, an inside of at least 26 when empty, and a bottom bar of 18:
    // 100 + 40 + 26 + 18 = 184.
    QTest::newRow("contenedor vacío") << QList<Pila>{pila(100, 100, {b("repetir")})}
                                      << QStringList{"repetir [0] 100 100 184 26"};
    // The body starts 18 further right, at x = 68, and below the head, at y = 90. Two orders make
    // it 80 high, so the container ends at 50 + 40 + 80 + 18 = 188, where girar begins.
    QTest::newRow("contenedor con cuerpo")
        << QList<Pila>{pila(50, 50, {b("repetir", {b("mostrar"), b("esconder")}), b("girar")})}
        << QStringList{"repetir [0] 50 50 188 80", "mostrar [0,0] 68 90 130 0", "esconder [0,1] 68 130 170 0",
                       "girar [1] 50 188 228 0"};
    // The head of an event is 56 high rather than 40.
    QTest::newRow("evento arriba") << QList<Pila>{pila(0, 0, {b("al_empezar"), b("mostrar")})}
                                   << QStringList{"al_empezar [0] 0 0 56 0", "mostrar [1] 0 56 96 0"};
    // An unknown block gets no box and takes no room, and neither does its body, but it still
    // counts in the paths: esconder is number 2, right below mostrar.
    QTest::newRow("desconocido en el medio")
        << QList<Pila>{pila(10, 10, {b("mostrar"), Bloque{"no_existe", {}, {b("girar")}}, b("esconder")})}
        << QStringList{"mostrar [0] 10 10 50 0", "esconder [2] 10 50 90 0"};
    QTest::newRow("dos pilas") << QList<Pila>{pila(0, 0, {b("mostrar")}), pila(300, 20, {b("esconder")})}
                               << QStringList{"mostrar [0] 0 0 40 0", "esconder [0] 300 20 60 0"};
}

void GuionPrueba::disposicion() {
    QFETCH(QList<Pila>, pilas);
    QFETCH(QStringList, esperadas);
    Banco banco(pilas);
    QCOMPARE(cajas(*banco.lienzo()), esperadas);
    // The rectangle covers just the head of a block, with the size given by the drawing functions;
    // the body is described by arribaDentro and altoDentro. If layout and drawing used different
    // sizes, clicks would land beside what is seen.
    for (const Caja& c : banco.lienzo()->cajas) {
        QCOMPARE(c.rect.height(), dibujo::altoArriba(*c.def));
        QCOMPARE(c.rect.width(), dibujo::ancho(*c.def, c.valores));
        QCOMPARE(c.arribaDentro, c.def->forma == 2 ? c.rect.bottom() : 0.0);
    }
}

void GuionPrueba::tamanoMinimo() {
    const double w = dibujo::ancho(*defBloque("mostrar"), {});
    // Placed so that its right edge falls exactly on x = 500, whatever the font makes the block
    // measure. With a margin of 60 the width is 560, and the height stays at the minimum of 300.
    Banco banco({pila(500 - w, 30, {b("mostrar")})});
    QCOMPARE(banco.lienzo()->minimumSize(), QSize(560, 300));
    // Its bottom is at 440, and a margin of 120 below gives 560.
    banco.pieza().guion = {pila(10, 400, {b("mostrar")})};
    banco.guion->mostrar(banco.id);
    QCOMPARE(banco.lienzo()->minimumSize(), QSize(300, 560));
    banco.pieza().guion.clear();
    banco.guion->mostrar(banco.id);
    QCOMPARE(banco.lienzo()->minimumSize(), QSize(300, 300));
    // una cuenta rota no agranda el lienzo hasta lo que no entra en un int
    banco.pieza().guion = {pila(std::nan(""), 10, {b("mostrar")}), pila(1e300, 1e300, {b("esconder")})};
    banco.guion->mostrar(banco.id);
    QVERIFY(banco.lienzo()->minimumWidth() >= 300 && banco.lienzo()->minimumWidth() <= 1000000);
    // Painting must also cope with these positions; a small piece is grabbed to avoid an image as
    // wide as the canvas.
    QVERIFY(!banco.lienzo()->grab(QRect(0, 0, 300, 300)).isNull());
    // Laying out the boxes must not drop or correct piles in the guion itself.
    QCOMPARE(banco.pieza().guion.size(), 2);
}

// The place given is the corner of what is dragged, and tipo says where it would go: 0 after the
// block in the path, 1 inside it, 2 above it. A pila of -1 means no place was found. The sombra is
// the exact corner the dragged blocks would take.
void GuionPrueba::iman_data() {
    QTest::addColumn<QList<Pila>>("pilas");
    QTest::addColumn<QString>("arrastrado");
    QTest::addColumn<QPointF>("donde");
    QTest::addColumn<int>("pilaEsperada");
    QTest::addColumn<QList<int>>("ruta");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QPointF>("sombra");
    const QList<Pila> dos{pila(100, 100, {b("mostrar"), b("esconder")})};
    QTest::newRow("a 20 del segundo") << dos << "mostrar" << QPointF(100, 200) << 0 << QList<int>{1} << 0
                                      << QPointF(100, 180);
    // The nearest place is (100, 180), at a distance of exactly 34. The limit itself is outside,
    // as the next row shows with 33.9.
    QTest::newRow("a 34 justos no") << dos << "mostrar" << QPointF(100, 214) << -1 << QList<int>{} << 0 << QPointF();
    QTest::newRow("a 33,9 sí") << dos << "mostrar" << QPointF(100, 213.9) << 0 << QList<int>{1} << 0
                               << QPointF(100, 180);
    // The distance is measured in a straight line: (100, 140) is about 22.4 away and (100, 180)
    // about 36, so the first wins and the second is already out of reach.
    QTest::newRow("de costado") << dos << "mostrar" << QPointF(120, 150) << 0 << QList<int>{0} << 0
                                << QPointF(100, 140);
    const QList<Pila> vacio{pila(100, 100, {b("repetir")})};
    QTest::newRow("adentro") << vacio << "mostrar" << QPointF(118, 141) << 0 << QList<int>{0} << 1
                             << QPointF(118, 140);
    QTest::newRow("después del contenedor") << vacio << "mostrar" << QPointF(100, 190) << 0 << QList<int>{0} << 0
                                            << QPointF(100, 184);
    // The place after the container, (100, 184), and the one inside, (118, 140), are both 9 across
    // and 22 up or down from (109, 162). With equal distances the place after wins.
    QTest::newRow("empate: después antes que adentro")
        << vacio << "mostrar" << QPointF(109, 162) << 0 << QList<int>{0} << 0 << QPointF(100, 184);
    // After mostrar and above esconder are the same point, (100, 140), because girar is 40 high.
    // The box that comes first decides, so it goes after mostrar.
    QTest::newRow("empate: la caja de antes")
        << QList<Pila>{pila(100, 100, {b("mostrar")}), pila(100, 180, {b("esconder")})} << "girar"
        << QPointF(100, 140) << 0 << QList<int>{0} << 0 << QPointF(100, 140);
    QTest::newRow("encima de la pila") << dos << "girar" << QPointF(100, 62) << 0 << QList<int>{0} << 2
                                       << QPointF(100, 60);
    // To fit above, the corner must be higher by the full height of what is dragged. An empty
    // repetir measures 84, so its place is at y = 100 - 84 = 16.
    QTest::newRow("encima cuenta lo alto de lo arrastrado")
        << dos << "repetir" << QPointF(100, 20) << 0 << QList<int>{0} << 2 << QPointF(100, 16);
    // An event can start a pile but not follow a block, so even right on top of a place below it
    // finds nothing.
    QTest::newRow("un evento no va después") << dos << "al_empezar" << QPointF(100, 180) << -1 << QList<int>{} << 0
                                             << QPointF();
    QTest::newRow("un evento va encima") << dos << "al_empezar" << QPointF(100, 46) << 0 << QList<int>{0} << 2
                                         << QPointF(100, 44);
    QTest::newRow("nada encima de un evento")
        << QList<Pila>{pila(100, 100, {b("al_empezar"), b("mostrar")})} << "mostrar" << QPointF(100, 62) << -1
        << QList<int>{} << 0 << QPointF();
    // The point is exactly where esconder would fit above mostrar, but mostrar is in a body, and
    // the place above is offered just for the first block of a pile.
    QTest::newRow("nada encima de uno de adentro")
        << QList<Pila>{pila(100, 100, {b("repetir", {b("mostrar")}), b("girar")})} << "esconder"
        << QPointF(118, 100) << -1 << QList<int>{} << 0 << QPointF();
    QTest::newRow("desconocido no busca") << dos << "no_existe" << QPointF(100, 180) << -1 << QList<int>{} << 0
                                          << QPointF();
}

// Sets the drag by hand and calls the search directly, without mouse events, so that fractions
// such as 213.9 can be tried.
void GuionPrueba::iman() {
    QFETCH(QList<Pila>, pilas);
    QFETCH(QString, arrastrado);
    QFETCH(QPointF, donde);
    Banco banco(pilas);
    LienzoGuion& lienzo = *banco.lienzo();
    lienzo.arrastre = {bloqueNuevo(arrastrado)};
    lienzo.posArrastre = donde;
    lienzo.buscarDestino();
    QTEST(lienzo.destino.pila, "pilaEsperada");
    QTEST(lienzo.destino.ruta, "ruta");
    QTEST(lienzo.destino.tipo, "tipo");
    QTEST(lienzo.sombra, "sombra");
    // An unknown block has no box to drag either, so there is nothing to measure and the search
    // finds no place.
    QCOMPARE(lienzo.cajasArrastre.size(), defBloque(arrastrado) ? 1 : 0);
}

// In the row names A is repetir, B mostrar and C esconder, both in its body, and D girar. The path
// {0, 1} is therefore C. The two dragged blocks must go in together and in their order.
void GuionPrueba::soltarEnSuLugar_data() {
    QTest::addColumn<int>("pilaDestino");
    QTest::addColumn<QList<int>>("ruta");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QStringList>("esperadas");
    QTest::addColumn<QPointF>("posicion");
    const QPointF quieta(50, 50);
    QTest::newRow("después de C") << 0 << QList<int>{0, 1} << 0
                                  << QStringList{"repetir(mostrar,esconder,detener,copia),girar"} << quieta;
    QTest::newRow("adentro de A") << 0 << QList<int>{0} << 1
                                  << QStringList{"repetir(detener,copia,mostrar,esconder),girar"} << quieta;
    // The pile now begins with what was dropped, so its position becomes that of the sombra, (50,
    // -30), and the old blocks stay where they were on the screen. In the other rows the pile
    // doesn't move.
    QTest::newRow("encima de A") << 0 << QList<int>{0} << 2
                                 << QStringList{"detener,copia,repetir(mostrar,esconder),girar"} << QPointF(50, -30);
    QTest::newRow("entre A y D") << 0 << QList<int>{0} << 0
                                 << QStringList{"repetir(mostrar,esconder),detener,copia,girar"} << quieta;
    QTest::newRow("después del último") << 0 << QList<int>{1} << 0
                                        << QStringList{"repetir(mostrar,esconder),girar,detener,copia"} << quieta;
    QTest::newRow("sin lugar") << -1 << QList<int>{} << 0
                               << QStringList{"repetir(mostrar,esconder),girar", "detener,copia"} << quieta;
    // Una ruta que ya no existe no se sigue: lo arrastrado queda como pila nueva.
    QTest::newRow("ruta vieja") << 0 << QList<int>{0, 7} << 0
                                << QStringList{"repetir(mostrar,esconder),girar", "detener,copia"} << quieta;
    QTest::newRow("pila vieja") << 3 << QList<int>{0} << 0
                                << QStringList{"repetir(mostrar,esconder),girar", "detener,copia"} << quieta;
    QTest::newRow("índice negativo") << 0 << QList<int>{-1} << 2
                                     << QStringList{"repetir(mostrar,esconder),girar", "detener,copia"} << quieta;
}

void GuionPrueba::soltarEnSuLugar() {
    QFETCH(int, pilaDestino);
    QFETCH(QList<int>, ruta);
    QFETCH(int, tipo);
    Banco banco({pila(50, 50, {b("repetir", {b("mostrar"), b("esconder")}), b("girar")})});
    LienzoGuion& lienzo = *banco.lienzo();
    QSignalSpy cambios(banco.guion, &Guion::cambio);
    lienzo.arrastre = {b("detener"), b("copia")};
    // Deliberately out of the canvas: a new pile is kept at least 4 from the left and top edges,
    // so (-20, 1) becomes (4, 4).
    lienzo.posArrastre = QPointF(-20, 1);
    lienzo.destino = LienzoGuion::Destino{pilaDestino, ruta, tipo};
    lienzo.sombra = QPointF(50, -30);
    // No global point is given, so the acciones play no part and the result depends just on the
    // destination.
    lienzo.soltar(std::nullopt);
    QTEST(escritas(banco.pieza()), "esperadas");
    QTEST(banco.pieza().guion.first().posicion, "posicion");
    if (banco.pieza().guion.size() == 2) QCOMPARE(banco.pieza().guion.last().posicion, QPointF(4, 4));
    // One drop is one change, even when the destination was stale and the blocks became a pile of
    // their own.
    QCOMPARE(cambios.size(), 1);
    // The drag must be left empty: a leftover path or sombra would still point at places of the
    // old layout.
    QVERIFY(lienzo.arrastre.isEmpty());
    QCOMPARE(lienzo.destino.pila, -1);
    QVERIFY(lienzo.destino.ruta.isEmpty());
    QCOMPARE(lienzo.sombra, QPointF());
    QCOMPARE(lienzo.cajas.size(), 6 - (banco.pieza().guion.size() == 2 ? 0 : 0));
}

void GuionPrueba::desdeLaPaleta_data() {
    QTest::addColumn<QPoint>("donde");
    QTest::addColumn<QStringList>("esperadas");
    // el agarre de la paleta es (24, 20): el bloque queda con su esquina en donde − (24, 20)
    QTest::newRow("pegado abajo") << QPoint(124, 220) << QStringList{"mostrar,esconder,girar"};
    // The corner ends up at (100, 213), 33 below the free place at (100, 180), so it still sticks.
    // One pixel lower, in the next row, the distance is 34 and it doesn't.
    QTest::newRow("en el borde del imán") << QPoint(124, 233) << QStringList{"mostrar,esconder,girar"};
    QTest::newRow("justo afuera del imán") << QPoint(124, 234) << QStringList{"mostrar,esconder", "girar"};
    QTest::newRow("lejos") << QPoint(600, 400) << QStringList{"mostrar,esconder", "girar"};
}

// Follows the whole way of a block from the palette, from the entry to the guion, with whole
// pixels and real events; iman covers the search alone.
void GuionPrueba::desdeLaPaleta() {
    QFETCH(QPoint, donde);
    Banco banco({pila(100, 100, {b("mostrar"), b("esconder")})});
    QSignalSpy cambios(banco.guion, &Guion::cambio);
    QVERIFY(traerDeLaPaleta(banco.lienzo(), QStringLiteral("girar"), donde));
    QTEST(escritas(banco.pieza()), "esperadas");
    QCOMPARE(cambios.size(), 1);
    QVERIFY(banco.lienzo()->arrastre.isEmpty());
    if (banco.pieza().guion.size() == 2)
        QCOMPARE(banco.pieza().guion.last().posicion, QPointF(donde) - QPointF(24, 20));
}

void GuionPrueba::paletaSinPieza() {
    Banco banco({pila(100, 100, {b("mostrar")})});
    // With an id that no piece has, the canvas shows nothing and there is nowhere to put a block,
    // so it must refuse the drag on entry.
    banco.guion->mostrar(QStringLiteral("pieza_que_no_hay"));
    QVERIFY(!traerDeLaPaleta(banco.lienzo(), QStringLiteral("girar"), QPoint(120, 160)));
    banco.guion->mostrar(banco.id);
    // otro tipo de datos tampoco entra
    QMimeData texto;
    texto.setText(QStringLiteral("girar"));
    QDragEnterEvent entra(QPoint(5, 5), Qt::CopyAction, &texto, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(banco.lienzo(), &entra);
    QVERIFY(!entra.isAccepted());
    // un arrastre que sale del lienzo no deja nada
    std::unique_ptr<QMimeData> datos(deLaPaleta(QStringLiteral("girar")));
    QDragEnterEvent otra(QPoint(5, 5), Qt::CopyAction, datos.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(banco.lienzo(), &otra);
    // From the moment it enters, the block is in the canvas's drag but not yet in the guion. That
    // is why leaving just has to empty the drag.
    QCOMPARE(banco.lienzo()->arrastre.size(), 1);
    QDragLeaveEvent sale;
    QApplication::sendEvent(banco.lienzo(), &sale);
    QVERIFY(banco.lienzo()->arrastre.isEmpty());
    QCOMPARE(escritas(banco.pieza()), QStringList{"mostrar"});
}

// One drag after another on the same canvas, so each step starts from the guion the previous one
// left.
void GuionPrueba::levantarYSoltarConElMouse() {
    Banco banco({pila(100, 100, {b("mostrar"), b("esconder")}), pila(400, 100, {b("girar"), b("copia")})});
    banco.mostrarVentana();
    LienzoGuion* lienzo = banco.lienzo();
    QSignalSpy cambios(banco.guion, &Guion::cambio);

    // el primer bloque de una pila se lleva la pila entera; a 20 del segundo bloque se pega ahí
    const QPoint agarre(420, 110);
    QTest::mousePress(lienzo, Qt::LeftButton, {}, agarre);
    // The blocks leave the piece on pressing, not on dropping: while they are dragged, the guion
    // doesn't contain them.
    QCOMPARE(banco.pieza().guion.size(), 1);
    QCOMPARE(lienzo->arrastre.size(), 2);
    // The grip is the distance from the pile's corner to the pointer, (420, 110) - (400, 100). It
    // is subtracted at every move, so the blocks don't jump to the pointer.
    QCOMPARE(lienzo->agarre, QPointF(20, 10));
    mover(lienzo, QPoint(300, 300));
    QCOMPARE(lienzo->destino.pila, -1);
    // Less the grip, the corner is at (100, 200), 20 below the end of esconder.
    mover(lienzo, QPoint(120, 210));
    QCOMPARE(lienzo->destino.pila, 0);
    QCOMPARE(lienzo->destino.ruta, QList<int>{1});
    // Lifting and moving don't announce anything; cambio is emitted on dropping, when the guion is
    // complete again.
    QCOMPARE(cambios.size(), 0);
    soltarEn(lienzo, QPoint(120, 210), lienzo->mapToGlobal(QPoint(120, 210)));
    QCOMPARE(escritas(banco.pieza()), QStringList{"mostrar,esconder,girar,copia"});
    QCOMPARE(cambios.size(), 1);

    // sin lugar cerca vuelve como pila nueva al final, con su esquina donde quedó
    QTest::mousePress(lienzo, Qt::LeftButton, {}, QPoint(110, 150));
    QCOMPARE(escritas(banco.pieza()), QStringList{"mostrar"});
    mover(lienzo, QPoint(510, 410));
    soltarEn(lienzo, QPoint(510, 410), lienzo->mapToGlobal(QPoint(510, 410)));
    QCOMPARE(escritas(banco.pieza()), (QStringList{"mostrar", "esconder,girar,copia"}));
    QCOMPARE(banco.pieza().guion.last().posicion, QPointF(500, 400));
    QCOMPARE(cambios.size(), 2);

    // un clic en el vacío no hace nada
    QTest::mouseClick(lienzo, Qt::LeftButton, {}, QPoint(700, 60));
    QCOMPARE(cambios.size(), 2);
    QVERIFY(lienzo->arrastre.isEmpty());
}

// Apretar y soltar sin arrastrar (o temblando un poco) sobre cualquier bloque deja el guion como
// estaba: ni una pila suelta ni otro orden de las pilas, y sin avisar un cambio.
void GuionPrueba::clicSinArrastrar_data() {
    // One block for each position: in a body, a container, the head of a pile, its last block, and
    // the first and last of another pile. Each one is put back in a different way.
    QTest::addColumn<QString>("tocado");
    QTest::addColumn<QPoint>("temblor");
    for (const char* id : {"sonar", "si_piso", "al_empezar", "girar", "esconder", "copia"}) {
        QTest::addRow("%s quieto", id) << QString::fromLatin1(id) << QPoint(0, 0);
        QTest::addRow("%s temblando", id) << QString::fromLatin1(id) << QPoint(2, 1);
    }
}

void GuionPrueba::clicSinArrastrar() {
    QFETCH(QString, tocado);
    QFETCH(QPoint, temblor);
    Banco banco({pila(50, 50, {b("al_empezar"), b("si_piso", {b("sonar"), b("mostrar")}), b("girar")}),
                 pila(420, 60, {b("esconder"), b("copia")})});
    banco.mostrarVentana();
    LienzoGuion* lienzo = banco.lienzo();
    QSignalSpy cambios(banco.guion, &Guion::cambio);
    // The comparison is made on the JSON, which covers the order of the piles and the values of
    // the blocks as well as their ids.
    const QJsonArray antes = pilasAJson(banco.pieza().guion);
    QPoint donde;
    for (const Caja& c : lienzo->cajas)
        if (c.def->id == tocado) donde = QPoint(int(c.rect.x()) + 6, int(c.rect.center().y()));
    // A QPoint still at (0, 0) means that no box with that id was found.
    QVERIFY(!donde.isNull());

    QTest::mousePress(lienzo, Qt::LeftButton, {}, donde);
    // Pressing has already taken the blocks out, so the release has to restore them exactly, with
    // the pile in its old position among the others.
    QVERIFY(!lienzo->arrastre.isEmpty());
    if (!temblor.isNull()) mover(lienzo, donde + temblor);
    QTest::mouseRelease(lienzo, Qt::LeftButton, {}, donde + temblor);
    QVERIFY(lienzo->arrastre.isEmpty());
    QCOMPARE(pilasAJson(banco.pieza().guion), antes);
    QCOMPARE(cambios.size(), 0);
    // Seven blocks, counting the two in the body, must have their boxes again after the release.
    QCOMPARE(cajas(*lienzo).size(), 7);
}

void GuionPrueba::levantarDeAdentro() {
    // The head goes from y = 50 to 90, the three blocks of the body from 90 to 210 and the bottom
    // bar from 210 to 228; the body starts at x = 68. So (55, 120) is on the arm and (55, 225) on
    // the bar.
    Banco banco({pila(50, 50, {b("repetir", {b("mostrar"), b("esconder"), b("girar")}), b("copia")})});
    banco.mostrarVentana();
    LienzoGuion* lienzo = banco.lienzo();
    // el brazo, el adentro vacío y la barra de abajo no son de ningún bloque
    QTest::mousePress(lienzo, Qt::LeftButton, {}, QPoint(55, 120));
    QVERIFY(lienzo->arrastre.isEmpty());
    QTest::mouseRelease(lienzo, Qt::LeftButton, {}, QPoint(55, 120));
    QTest::mousePress(lienzo, Qt::LeftButton, {}, QPoint(55, 225));
    QVERIFY(lienzo->arrastre.isEmpty());
    QTest::mouseRelease(lienzo, Qt::LeftButton, {}, QPoint(55, 225));

    // «esconder» se lleva a «girar» pero no sale del cuerpo ni se lleva a «copia»
    QTest::mousePress(lienzo, Qt::LeftButton, {}, QPoint(80, 140));
    QCOMPARE(escrito(lienzo->arrastre), QStringLiteral("esconder,girar"));
    QCOMPARE(escritas(banco.pieza()), QStringList{"repetir(mostrar),copia"});
    mover(lienzo, QPoint(600, 500));
    soltarEn(lienzo, QPoint(600, 500), lienzo->mapToGlobal(QPoint(600, 500)));
    QCOMPARE(escritas(banco.pieza()), (QStringList{"repetir(mostrar),copia", "esconder,girar"}));
}

// Dropping over the palette throws the blocks away. What decides is the global point, so the
// release is sent to the canvas, as happens while it holds the mouse, with a position outside it.
void GuionPrueba::soltarSobreLasAcciones() {
    Banco banco({pila(100, 100, {b("mostrar"), b("esconder")})});
    banco.mostrarVentana();
    LienzoGuion* lienzo = banco.lienzo();
    QSignalSpy cambios(banco.guion, &Guion::cambio);
    QTest::mousePress(lienzo, Qt::LeftButton, {}, QPoint(110, 150));
    const QPoint sobreAcciones = banco.acciones->mapToGlobal(banco.acciones->rect().center());
    soltarEn(lienzo, lienzo->mapFromGlobal(sobreAcciones), sobreAcciones);
    QCOMPARE(escritas(banco.pieza()), QStringList{"mostrar"});
    // Throwing blocks away also counts as one change.
    QCOMPARE(cambios.size(), 1);

    // lo que llega de la paleta nunca se borra al soltarlo en el lienzo
    QVERIFY(traerDeLaPaleta(lienzo, QStringLiteral("girar"), QPoint(400, 400)));
    QCOMPARE(escritas(banco.pieza()), (QStringList{"mostrar", "girar"}));
}

void GuionPrueba::borrarConElMenu_data() {
    QTest::addColumn<QPoint>("donde");
    QTest::addColumn<bool>("elegir");
    QTest::addColumn<QStringList>("esperadas");
    // The menu deletes the block pointed at and its body but not what follows it, unlike dragging,
    // which takes everything below. Here copia moves up to be the first of the pile.
    QTest::newRow("contenedor con su cuerpo") << QPoint(60, 60) << true << QStringList{"copia", "girar"};
    QTest::newRow("uno de adentro") << QPoint(80, 100) << true << QStringList{"repetir(esconder),copia", "girar"};
    // When its last block goes, the pile goes too; no empty pile is left in the guion.
    QTest::newRow("la pila de uno solo") << QPoint(410, 110) << true << QStringList{"repetir(mostrar,esconder),copia"};
    QTest::newRow("menu cerrado") << QPoint(60, 60) << false
                                  << QStringList{"repetir(mostrar,esconder),copia", "girar"};
}

void GuionPrueba::borrarConElMenu() {
    QFETCH(QPoint, donde);
    QFETCH(bool, elegir);
    Banco banco({pila(50, 50, {b("repetir", {b("mostrar"), b("esconder")}), b("copia")}),
                 pila(400, 100, {b("girar")})});
    banco.mostrarVentana();
    QSignalSpy cambios(banco.guion, &Guion::cambio);
    // Prepared before the press, because the press doesn't return until the menu is closed.
    conElMenu([elegir](QMenu* menu) {
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Borrar este bloque"));
        if (elegir)
            elegirEnMenu(menu, QString());
        else
            QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::mousePress(banco.lienzo(), Qt::RightButton, {}, donde);
    // By now the menu is closed, and the deletion, if one was chosen, has already been made.
    QTEST(escritas(banco.pieza()), "esperadas");
    QCOMPARE(cambios.size(), elegir ? 1 : 0);
    QVERIFY(banco.lienzo()->arrastre.isEmpty());
}

// Más de unos pocos bloques no se tiran sin preguntar, ni con el menú ni soltándolos sobre las
// acciones; con un «no» se quedan en la pieza.
void GuionPrueba::tirarMuchosPregunta_data() {
    QTest::addColumn<QList<Pila>>("pilas");
    QTest::addColumn<bool>("conElMenu");
    QTest::addColumn<bool>("tirar");
    QTest::addColumn<QString>("pregunta");
    QTest::addColumn<QStringList>("esperadas");
    // Four is the first number that brings up the question; with three, in the next list, the
    // blocks go at once.
    const QList<Pila> cuatro{pila(50, 50, {b("mostrar"), b("esconder"), b("girar"), b("copia")})};
    const QList<Pila> tres{pila(50, 50, {b("mostrar"), b("esconder"), b("girar")})};
    // The body counts: repetir and its three blocks make 4. copia is not in the count, because the
    // menu doesn't delete what follows.
    const QList<Pila> lleno{pila(50, 50, {b("repetir", {b("mostrar"), b("esconder"), b("girar")}), b("copia")})};
    const QString deCuatro = QStringLiteral("¿Tirás estos 4 bloques? No se pueden recuperar.");
    QTest::newRow("cuatro a las acciones, no") << cuatro << false << false << deCuatro
                                               << QStringList{"mostrar,esconder,girar,copia"};
    QTest::newRow("cuatro a las acciones, sí") << cuatro << false << true << deCuatro << QStringList{};
    // The answer would be no, yet the blocks go: with no question asked, the answer is never used.
    QTest::newRow("tres a las acciones") << tres << false << false << QString() << QStringList{};
    QTest::newRow("contenedor lleno, no") << lleno << true << false << deCuatro
                                          << QStringList{"repetir(mostrar,esconder,girar),copia"};
    QTest::newRow("contenedor lleno, sí") << lleno << true << true << deCuatro << QStringList{"copia"};
}

void GuionPrueba::tirarMuchosPregunta() {
    QFETCH(QList<Pila>, pilas);
    QFETCH(bool, conElMenu);
    QFETCH(bool, tirar);
    Banco banco(pilas);
    banco.mostrarVentana();
    LienzoGuion* lienzo = banco.lienzo();
    // Has to exist before the action that may ask, since the question blocks it until someone
    // answers.
    pruebas::ContestarPreguntas contestar(tirar ? QMessageBox::DestructiveRole : QMessageBox::RejectRole);
    // The column's bool hides the helper of the same name, so the helper is called with a leading
    // ::.
    if (conElMenu) {
        ::conElMenu([](QMenu* menu) { elegirEnMenu(menu, QString()); });
        QTest::mousePress(lienzo, Qt::RightButton, {}, QPoint(60, 60));
    } else {
        QTest::mousePress(lienzo, Qt::LeftButton, {}, QPoint(60, 60));
        const QPoint sobreAcciones = banco.acciones->mapToGlobal(banco.acciones->rect().center());
        soltarEn(lienzo, lienzo->mapFromGlobal(sobreAcciones), sobreAcciones);
    }
    // Joining the questions also checks how many there were: none gives an empty text, and a
    // second one would add a bar.
    QTEST(contestar.preguntas.join(u'|'), "pregunta");
    QTEST(escritas(banco.pieza()), "esperadas");
    QVERIFY(lienzo->arrastre.isEmpty());
}

void GuionPrueba::huecoDeNumero() {
    Banco banco({pila(100, 100, {b("mover")})});
    banco.mostrarVentana();
    LienzoGuion* lienzo = banco.lienzo();
    QSignalSpy cambios(banco.guion, &Guion::cambio);
    // The pill's place depends on the width of the texts before and inside it, so it must be
    // calculated with the same values that the block shows.
    const QRectF pastilla = dibujo::huecos(*defBloque("mover"), {"10", "derecha"}, QPointF(100, 100)).at(0);
    QTest::mouseClick(lienzo, Qt::LeftButton, {}, centro(pastilla));
    QVERIFY(lienzo->editor);
    // Pressing on a pill edits it and must not lift the block at the same time.
    QVERIFY(lienzo->arrastre.isEmpty());
    // The editor covers the pill with 2 to spare on each side and 40 on the right, to give room
    // for typing.
    QCOMPARE(lienzo->editor->geometry(), pastilla.toRect().adjusted(-2, -2, 40, 2));
    QCOMPARE(lienzo->editor->text(), QStringLiteral("10"));
    // Everything is selected, so the first key replaces the old value instead of adding to it.
    QCOMPARE(lienzo->editor->selectedText(), QStringLiteral("10"));
    // Focus arrives through the event loop, so the test waits for it; keys sent earlier could go
    // to another widget.
    QTRY_COMPARE(QApplication::focusWidget(), lienzo->editor);
    QTest::keyClicks(QApplication::focusWidget(), " 2,5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // lo tecleado se guarda tal cual; un segundo Return del mismo editor no hace nada
    QCOMPARE(banco.pieza().guion.at(0).bloques.at(0).valores, (QStringList{" 2,5", "derecha"}));
    QVERIFY(!lienzo->editor);
    QCOMPARE(cambios.size(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(cambios.size(), 1);
    // The boxes keep their own copy of the values, so they must be laid out again after an edit.
    QCOMPARE(lienzo->cajas.at(0).valores.at(0), QStringLiteral(" 2,5"));
}

void GuionPrueba::huecoQuePierdeElFoco() {
    Banco banco({pila(100, 100, {b("decir")}), pila(100, 300, {b("mostrar")})});
    banco.mostrarVentana();
    LienzoGuion* lienzo = banco.lienzo();
    const QRectF pastilla = dibujo::huecos(*defBloque("decir"), {"¡Hola!"}, QPointF(100, 100)).at(0);
    QTest::mouseClick(lienzo, Qt::LeftButton, {}, centro(pastilla));
    QTRY_COMPARE(QApplication::focusWidget(), lienzo->editor);
    QTest::keyClicks(QApplication::focusWidget(), "Chau");
    // apretar en otro bloque guarda primero lo tecleado
    QTest::mousePress(lienzo, Qt::LeftButton, {}, QPoint(110, 310));
    QCOMPARE(banco.pieza().guion.at(0).bloques.at(0).valores, QStringList{"Chau"});
    QVERIFY(!lienzo->editor);
    QCOMPARE(escrito(lienzo->arrastre), QStringLiteral("mostrar"));
    // Puts mostrar back where it was, so that the first pile is still at the same place for the
    // second half of the test.
    soltarEn(lienzo, QPoint(110, 310), lienzo->mapToGlobal(QPoint(110, 310)));

    // y también mostrar otra pieza
    QTest::mouseClick(lienzo, Qt::LeftButton, {}, centro(pastilla));
    QVERIFY(lienzo->editor);
    lienzo->editor->setText(QStringLiteral("Otra vez"));
    // The text must be saved before the canvas changes piece, or it would be lost or end up in
    // another one.
    banco.guion->mostrar(QString());
    QCOMPARE(banco.pieza().guion.at(0).bloques.at(0).valores, QStringList{"Otra vez"});
    QVERIFY(!lienzo->editor);
}

void GuionPrueba::huecoSinValor() {
    // un bloque con menos valores que huecos se edita sin romperse y guarda los que tiene
    Banco banco({pila(100, 100, {Bloque{QStringLiteral("mover"), {QStringLiteral("3")}, {}}})});
    banco.mostrarVentana();
    LienzoGuion* lienzo = banco.lienzo();
    QSignalSpy cambios(banco.guion, &Guion::cambio);
    // The second pill is drawn even though the block has one value, so it can be clicked; there is
    // just no place in the list to save what is chosen.
    const QRectF pastilla = dibujo::huecos(*defBloque("mover"), {"3"}, QPointF(100, 100)).at(1);
    conElMenu([](QMenu* menu) { elegirEnMenu(menu, QStringLiteral("arriba")); });
    QTest::mouseClick(lienzo, Qt::LeftButton, {}, centro(pastilla));
    QCOMPARE(banco.pieza().guion.at(0).bloques.at(0).valores, QStringList{"3"});
    // The choice is announced even though it left the values as they were.
    QCOMPARE(cambios.size(), 1);
    banco.pieza().guion[0].bloques[0].valores.clear();
    banco.guion->mostrar(banco.id);
    QTest::mouseClick(lienzo, Qt::LeftButton, {}, centro(dibujo::huecos(*defBloque("mover"), {}, QPointF(100, 100)).at(0)));
    QVERIFY(lienzo->editor);
    QCOMPARE(lienzo->editor->text(), QString());
    lienzo->editor->setText(QStringLiteral("7"));
    // Showing the same piece again also closes the editor and tries to save, but with no values in
    // the block the 7 is discarded.
    banco.guion->mostrar(banco.id);
    QVERIFY(banco.pieza().guion.at(0).bloques.at(0).valores.isEmpty());
}

void GuionPrueba::huecoDeUnBloqueQueYaNoEsta() {
    Banco banco({pila(100, 100, {b("decir")})});
    banco.mostrarVentana();
    LienzoGuion* lienzo = banco.lienzo();
    QSignalSpy cambios(banco.guion, &Guion::cambio);
    const QRectF pastilla = dibujo::huecos(*defBloque("decir"), {"¡Hola!"}, QPointF(100, 100)).at(0);
    QTest::mouseClick(lienzo, Qt::LeftButton, {}, centro(pastilla));
    QVERIFY(lienzo->editor);
    lienzo->editor->setText(QStringLiteral("perdido"));
    // la ventana cambió la obra mientras el editor seguía abierto: ese lugar es ahora de otro bloque
    banco.pieza().guion = {pila(0, 0, {b("pensar")})};
    banco.guion->mostrar(banco.id);
    QCOMPARE(banco.pieza().guion.at(0).bloques.at(0).valores, QStringList{"Mmm\u2026"});
    // o de ninguno
    QTest::mouseClick(lienzo, Qt::LeftButton, {}, centro(dibujo::huecos(*defBloque("pensar"), {"Mmm\u2026"},
                                                                         QPointF(0, 0)).at(0)));
    QVERIFY(lienzo->editor);
    banco.pieza().guion.clear();
    banco.guion->mostrar(banco.id);
    QVERIFY(banco.pieza().guion.isEmpty());
    // With the piece gone from the obra, showing its id must leave an empty canvas and no open
    // editor.
    banco.obra.quitar(banco.id);
    banco.guion->mostrar(banco.id);
    QVERIFY(!lienzo->editor);
    QCOMPARE(cambios.size(), 2);  // cada editor termina una vez, aunque no escriba
}

void GuionPrueba::huecosDeLista_data() {
    // Each row names a block, the number n of the hueco to click, counted from 0, and the data of
    // the menu entry to choose.
    QTest::addColumn<QString>("bloque");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("valor");
    QTest::newRow("dirección") << "mover" << 1 << "izquierda";
    QTest::newRow("tecla") << "al_apretar" << 0 << "letra_a";
    QTest::newRow("sensor") << "al_sensor" << 0 << "distancia";
    QTest::newRow("comparación") << "al_sensor" << 1 << "<";
    QTest::newRow("color") << "color" << 0 << "#C62828";
    QTest::newRow("sonido") << "sonar" << 0 << "golpe";
    QTest::newRow("música") << "musica" << 0 << "aventura";
    QTest::newRow("disfraz") << "cambiar_disfraz" << 0 << "gato";
    QTest::newRow("pieza") << "seguir" << 0 << "pieza_1";
    QTest::newRow("escena") << "ir_escena" << 0 << "escena_1";
    QTest::newRow("robot") << "robot_mover" << 0 << "atras";
}

void GuionPrueba::huecosDeLista() {
    QFETCH(QString, bloque);
    QFETCH(int, n);
    QFETCH(QString, valor);
    Banco banco({pila(40, 40, {bloqueNuevo(bloque)})});
    QTemporaryDir recursos;
    // An image of a single colour, so that the pixel in the middle of the icon identifies it even
    // after scaling.
    QImage gato(40, 20, QImage::Format_RGB32);
    gato.fill(QColor(0x12, 0x80, 0x40));
    QVERIFY(gato.save(recursos.filePath("gato.png")));
    banco.obra.recursos << Recurso{QStringLiteral("gato"), TipoRecurso::Imagen, QStringLiteral("gato.png")}
                        << Recurso{QStringLiteral("perro"), TipoRecurso::Imagen, QStringLiteral("no_esta.png")};
    // opciones receives just the kind of hueco, so the pieces and the resource folder have to be
    // remembered before the menu is opened.
    recordarPiezas(banco.obra);
    recordarCarpetaRecursos(recursos.path());
    banco.guion->mostrar(banco.id);
    banco.mostrarVentana();
    QSignalSpy cambios(banco.guion, &Guion::cambio);
    const DefBloque& def = *defBloque(bloque);
    const QStringList antes = bloqueNuevo(bloque).valores;
    const QRectF pastilla = dibujo::huecos(def, antes, QPointF(40, 40)).at(n);
    QVERIFY(!pastilla.isEmpty());
    const TipoHueco tipo = def.huecos.at(n).tipo;
    conElMenu([&](QMenu* menu) {
        QCOMPARE(menu->actions().size(), opciones(tipo).size());
        for (QAction* a : menu->actions()) {
            if (tipo == TipoHueco::Color) {
                QVERIFY(!a->icon().isNull());
                QCOMPARE(a->icon().pixmap(16, 16).toImage().pixelColor(8, 8),
                         QColor::fromString(a->data().toString()));
            } else if (tipo == TipoHueco::Disfraz) {
                // el disfraz con su dibujo; el que no tiene archivo, sin nada
                const bool tieneArchivo = a->data().toString() == u"gato";
                // perro is among the options although its file doesn't exist: it must be offered
                // all the same, without an icon.
                QCOMPARE(!a->icon().isNull(), tieneArchivo);
                if (tieneArchivo) {
                    const QImage dibujo = a->icon().pixmap(32, 32).toImage();
                    QCOMPARE(dibujo.pixelColor(dibujo.width() / 2, dibujo.height() / 2), QColor(0x12, 0x80, 0x40));
                }
            } else {
                QVERIFY(a->icon().isNull());
            }
        }
        elegirEnMenu(menu, valor);
    });
    QTest::mouseClick(banco.lienzo(), Qt::LeftButton, {}, centro(pastilla));
    // Huecos with a list open a menu and never the text editor.
    QVERIFY(!banco.lienzo()->editor);
    QStringList despues = antes;
    // Just value n may change; in mover, for example, choosing "izquierda" must leave the "10".
    despues[n] = valor;
    QCOMPARE(banco.pieza().guion.at(0).bloques.at(0).valores, despues);
    QCOMPARE(cambios.size(), 1);
}

void GuionPrueba::listaCerradaSinElegir() {
    Banco banco({pila(40, 40, {b("mover")})});
    banco.mostrarVentana();
    QSignalSpy cambios(banco.guion, &Guion::cambio);
    const QRectF pastilla = dibujo::huecos(*defBloque("mover"), {"10", "derecha"}, QPointF(40, 40)).at(1);
    // Escape closes the menu without a choice, so there must be no write and no notice, not even
    // with the same value.
    conElMenu([](QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); });
    QTest::mouseClick(banco.lienzo(), Qt::LeftButton, {}, centro(pastilla));
    QCOMPARE(banco.pieza().guion.at(0).bloques.at(0).valores, (QStringList{"10", "derecha"}));
    QCOMPARE(cambios.size(), 0);
}

void GuionPrueba::sonidoAlPasar() {
    Banco banco({pila(40, 40, {b("sonar")})});
    banco.mostrarVentana();
    const QRectF pastilla = dibujo::huecos(*defBloque("sonar"), {"moneda"}, QPointF(40, 40)).at(0);
    QUrl escuchado;
    conElMenu([&](QMenu* menu) {
        // The player lives as long as the menu: it already exists when the menu opens and is gone
        // once the click returns.
        QVERIFY(banco.lienzo()->escuchando);
        for (QAction* a : menu->actions())
            if (a->data().toString() == u"golpe") menu->setActiveAction(a);
        // Copied while the menu is open, because the player can't be asked later. Making the entry
        // active is what sets the sound, with no click on it.
        escuchado = banco.lienzo()->escuchando->source();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::mouseClick(banco.lienzo(), Qt::LeftButton, {}, centro(pastilla));
    QCOMPARE(escuchado, QUrl(QStringLiteral("qrc:/sonidos/golpe.wav")));
    QVERIFY(!banco.lienzo()->escuchando);
    QCOMPARE(banco.pieza().guion.at(0).bloques.at(0).valores, QStringList{"moneda"});
}

void GuionPrueba::mostrarDuranteUnArrastre() {
    Banco banco({pila(100, 100, {b("mostrar"), b("esconder")})});
    const QString otra = banco.obra.agregar(QStringLiteral("moneda"), QPointF(300, 300)).id;
    banco.mostrarVentana();
    LienzoGuion* lienzo = banco.lienzo();
    QSignalSpy cambios(banco.guion, &Guion::cambio);
    // The grip is (10, 10), so with the pointer at (300, 250) the pile's corner is at (290, 240),
    // the position expected when it returns to its piece.
    QTest::mousePress(lienzo, Qt::LeftButton, {}, QPoint(110, 110));
    mover(lienzo, QPoint(300, 250));
    // la ventana cambia de pieza en medio del arrastre: lo levantado vuelve a su pieza
    banco.guion->mostrar(otra);
    QCOMPARE(escritas(banco.pieza()), QStringList{"mostrar,esconder"});
    QCOMPARE(banco.pieza().guion.first().posicion, QPointF(290, 240));
    // The return counts as a change, because the pile ended up somewhere else.
    QCOMPARE(cambios.size(), 1);
    // The button is still down when the piece changes, so its release arrives later. It must not
    // drop anything a second time or touch the new piece.
    soltarEn(lienzo, QPoint(300, 250), lienzo->mapToGlobal(QPoint(300, 250)));
    QCOMPARE(escritas(banco.pieza()), QStringList{"mostrar,esconder"});
    QCOMPARE(cambios.size(), 1);
}

void GuionPrueba::bloquesDesconocidos() {
    const Bloque raro{QStringLiteral("de_otra_version"), {QStringLiteral("x")}, {b("girar")}};
    Banco banco({pila(100, 100, {b("mostrar"), raro, b("esconder")}), pila(300, 300, {raro})});
    banco.mostrarVentana();
    LienzoGuion* lienzo = banco.lienzo();
    QCOMPARE(cajas(*lienzo), (QStringList{"mostrar [0] 100 100 140 0", "esconder [2] 100 140 180 0"}));
    // levantar el de abajo se lleva solo lo de abajo; el desconocido queda en su lugar
    QTest::mousePress(lienzo, Qt::LeftButton, {}, QPoint(110, 150));
    QCOMPARE(escrito(lienzo->arrastre), QStringLiteral("esconder"));
    // Goes far and comes back, so that the release counts as a drag and not as a click that
    // restores everything.
    mover(lienzo, QPoint(300, 400));
    mover(lienzo, QPoint(112, 152));
    soltarEn(lienzo, QPoint(112, 152), lienzo->mapToGlobal(QPoint(112, 152)));
    // The corner returns to (102, 142), close to the place after mostrar at (100, 140). That place
    // is right behind mostrar in the list, so esconder now comes before the unknown block, which
    // keeps its body.
    QCOMPARE(escritas(banco.pieza()),
             (QStringList{"mostrar,esconder,de_otra_version(girar)", "de_otra_version(girar)"}));
    // borrar el primero deja la pila con el desconocido
    conElMenu([](QMenu* menu) { elegirEnMenu(menu, QString()); });
    QTest::mousePress(lienzo, Qt::RightButton, {}, QPoint(110, 110));
    QCOMPARE(escritas(banco.pieza()).first(), QStringLiteral("esconder,de_otra_version(girar)"));
    QCOMPARE(banco.pieza().guion.at(0).bloques.at(1).valores, QStringList{"x"});
    // uno que llega de afuera con un id que nadie conoce es una pila que no se ve
    QVERIFY(traerDeLaPaleta(lienzo, QStringLiteral("zzz"), QPoint(124, 180)));
    QCOMPARE(banco.pieza().guion.last().bloques.first().id, QStringLiteral("zzz"));
    // Painting must also work with piles that have no box.
    lienzo->grab();
}

void GuionPrueba::documentosMalos_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("pilas");
    QTest::addColumn<int>("cajasEsperadas");
    // Wraps the text of a guion in an obra with a single piece, so each row writes just the part
    // that matters.
    const auto pieza = [](const QByteArray& guion) {
        return "{\"piezas\":[{\"id\":\"pieza_1\",\"nombre\":\"Ana\",\"modelo\":\"personaje\",\"guion\":" + guion
             + "}]}";
    };
    // The second pile has nothing but an unknown block and is not kept on reading. In the first,
    // mostrar, repetir and the girar inside it get boxes, which makes 3.
    QTest::newRow("bloques desconocidos")
        << pieza(R"([{"x":10,"y":10,"bloques":[{"def":"nada"},{"def":"mostrar"},{"def":"repetir","dentro":)"
                 R"([{"def":"otro"},{"def":"girar","valores":["5"]}]}]},{"x":5,"y":300,"bloques":[{"def":"nada"}]}])")
        << 1 << 3;
    QTest::newRow("valores de más y de menos")
        << pieza(R"([{"x":10,"y":10,"bloques":[{"def":"mover","valores":["1","arriba","3","4"]},)"
                 R"({"def":"ir_a","valores":[]},{"def":"decir","valores":[7]},{"def":"mostrar","valores":["x"]}]}])")
        << 1 << 4;
    // Both piles are kept: one with enormous positions and one whose positions aren't numbers.
    QTest::newRow("lejísimos") << pieza(R"([{"x":1e300,"y":-1e300,"bloques":[{"def":"mostrar"}]},)"
                                        R"({"x":"a","y":null,"bloques":[{"def":"esconder"}]}])")
                               << 2 << 2;
    QByteArray larga = R"([{"x":20,"y":20,"bloques":[{"def":"al_empezar"})";
    // al_empezar and 299 more make 300 blocks in a single pile.
    for (int i = 0; i < 299; ++i) larga += R"(,{"def":"girar","valores":["15"]})";
    larga += "]}]";
    QTest::newRow("300 bloques") << pieza(larga) << 1 << 300;
    QTest::newRow("guion que no es lista") << pieza(R"({"x":1})") << 0 << 0;
}

void GuionPrueba::documentosMalos() {
    QFETCH(QByteArray, json);
    Obra obra = leida(json);
    QCOMPARE(obra.piezas.size(), 1);
    // Declared after the obra and before the guion: each is used by what comes later, so it has to
    // be destroyed after it.
    Acciones acciones;
    Guion guion(&obra, &acciones);
    guion.resize(600, 400);
    guion.mostrar(QStringLiteral("pieza_1"));
    // Taken once the obra has been read and shown, so it is compared with what was kept and not
    // with the text of the row.
    const QJsonArray antes = pilasAJson(obra.piezas.first().guion);
    QTEST(int(obra.piezas.first().guion.size()), "pilas");
    QTEST(int(guion.lienzo->cajas.size()), "cajasEsperadas");
    QVERIFY(guion.lienzo->minimumWidth() >= 300);
    QVERIFY(!guion.lienzo->grab().isNull());
    // un bloque nuevo soltado lejos agrega una pila y no saca ninguna
    QVERIFY(traerDeLaPaleta(guion.lienzo, QStringLiteral("mostrar"), QPoint(250, 250)));
    QJsonArray despues = pilasAJson(obra.piezas.first().guion);
    QCOMPARE(despues.size(), antes.size() + 1);
    // A new pile goes at the end, so without the last one the list must be identical to the
    // earlier one.
    despues.removeLast();
    QCOMPARE(despues, antes);
}

void GuionPrueba::foto() {
    Banco banco({pila(20, 20, {b("al_empezar"), b("mover"), b("decir"), b("sonar")}),
                 pila(20, 260, {b("todo_el_tiempo"), b("si_tecla", {b("color"), b("girar")}),
                                b("repetir", {}), b("caminar_flechas")}),
                 pila(420, 20, {b("al_sensor"), b("robot_mover"), b("esperar")})});
    banco.pieza().nombre = QStringLiteral("Ana");
    banco.guion->mostrar(banco.id);
    banco.mostrarVentana();
    // un bloque en camino cerca de su lugar, con la sombra debajo del último
    LienzoGuion* lienzo = banco.lienzo();
    QTest::mousePress(lienzo, Qt::LeftButton, {}, QPoint(430, 140));
    mover(lienzo, QPoint(50, 610));
    // Number 3 is caminar_flechas, the last of the second pile, counted without the blocks inside
    // si_tecla.
    QCOMPARE(lienzo->destino.ruta, QList<int>{3});
    const QString carpeta = QCoreApplication::applicationDirPath();
    // Saved in the middle of the drag, so the picture shows the block in the air and its sombra.
    // Both pictures go next to the test program.
    QVERIFY(banco.guion->grab().save(carpeta + "/guion.png"));
    soltarEn(lienzo, QPoint(50, 610), lienzo->mapToGlobal(QPoint(50, 610)));
    QCOMPARE(escritas(banco.pieza()).at(1), QStringLiteral("todo_el_tiempo,si_tecla(color,girar),repetir,"
                                                           "caminar_flechas,esperar"));
    Pieza& moneda = banco.obra.agregar(QStringLiteral("moneda"), QPointF());
    moneda.guion.clear();
    banco.guion->mostrar(moneda.id);
    // Lets the window handle its pending events before the empty guion is painted.
    QCoreApplication::processEvents();
    QVERIFY(banco.guion->grab().save(carpeta + "/guion_vacio.png"));
}

MI_TOLVO_PRUEBA(GuionPrueba)
#include "guion_prueba.moc"
