/*
 * Checks the measurements and the pixels that the dibujo functions give for a block, without
 * opening a window. Small helpers build a definition, measure text in the block font and supply a
 * transparent image; the geometry tests then compare widths, pill rectangles and outlines with
 * sums worked out by hand. The painting tests draw into the image, ask dibujo::huecos for the
 * pills with the same origin and values, and read pixels at those places. A change to a margin,
 * separation or minimum in the drawing code therefore has to be matched in the sums here.
 */
#include "app/dibujo_bloques.h"

#include "app/opciones.h"
#include "comun/prueba.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

using namespace quimbal;

namespace {

// In these tests shape 0 is an event, 1 an order and 2 a container. The id is fixed because no
// test here looks a block up by it.
DefBloque definicion(const QString& texto, int forma, QList<Hueco> huecos = {},
                     const QString& categoria = QStringLiteral("Movimiento")) {
    DefBloque def;
    def.id = QStringLiteral("prueba");
    def.categoria = categoria;
    def.forma = forma;
    def.texto = texto;
    def.huecos = huecos;
    return def;
}

// Measures with the font the blocks use, so the expected sums follow whatever family the machine
// provides instead of fixed pixel widths.
double avance(const QString& texto) {
    return QFontMetricsF(dibujo::letra()).horizontalAdvance(texto);
}

// The value given here is the default kept in the definition; it shows up when a test passes a
// value list that is too short.
Hueco numero(const QString& valor) {
    return {TipoHueco::Numero, valor};
}

// A new QImage has uninitialised pixels. The fill is what lets a test read alpha 0 as "nothing was
// painted here".
QImage lienzo(int ancho = 400, int alto = 200) {
    QImage imagen(ancho, alto, QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::transparent);
    return imagen;
}

}  // namespace

// Qt Test runs the private slots in declaration order. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row.
class DibujoBloquesPrueba : public QObject {
    Q_OBJECT

private slots:
    void letra();
    void anchoMoverHacia();
    void pastillasSeguidas();
    void anchoMinimo_data();
    void anchoMinimo();
    void anchoDePastilla_data();
    void anchoDePastilla();
    void huecoSinMarca();
    void marcaSinHueco();
    void bandaDelEvento();
    void contorno_data();
    void contorno();
    void pintarColores_data();
    void pintarColores();
    void pintarColorDelHueco();
    void resaltadoSoloSombra();
};

void DibujoBloquesPrueba::letra() {
    const QFont f = dibujo::letra();
    QCOMPARE(f.pointSizeF(), 10.5);
    QCOMPARE(f.weight(), QFont::Bold);
    // Compared with the application font, not with a literal name, so the result doesn't depend on
    // the fonts installed.
    QCOMPARE(f.family(), QApplication::font().family());
}

// "Mover {0} hacia {1}": cuatro trozos, los márgenes de 10 y las separaciones de 7.
void DibujoBloquesPrueba::anchoMoverHacia() {
    const DefBloque def = definicion(QStringLiteral("Mover {0} hacia {1}"), 1,
                                     {numero(QStringLiteral("10")), numero(QStringLiteral("derecha larga"))});
    const QStringList valores = {QStringLiteral("10"), QStringLiteral("derecha larga")};
    // "10" is short enough to exercise the floor of 36, while the second value is long and
    // measures its text plus 18.
    const double p0 = std::max(36.0, avance(QStringLiteral("10")) + 18);
    const double p1 = avance(QStringLiteral("derecha larga")) + 18;
    // The 13 is the two margins of 10 less one separation of 7. Each of the four pieces adds its
    // own 7 although there are just three gaps: 13 + 4 x 7 = 41, the same as 20 + 3 x 7.
    const double esperado = 13 + avance(QStringLiteral("Mover")) + 7 + p0 + 7 + avance(QStringLiteral("hacia")) + 7 + p1 + 7;
    // Guards the test itself: below 90 the minimum width would replace the sum and the comparison
    // would say nothing about it.
    QVERIFY(esperado > 90);
    QCOMPARE(dibujo::ancho(def, valores), esperado);

    const QList<QRectF> r = dibujo::huecos(def, valores, QPointF(100, 50));
    QCOMPARE(r.size(), 2);
    // The 57 comes from centring a pill of 26 in a band of 40: 50 + (40 - 26) / 2.
    QCOMPARE(r[0], QRectF(100 + 10 + avance(QStringLiteral("Mover")) + 7, 57, p0, 26));
    QCOMPARE(r[1].x(), r[0].right() + 7 + avance(QStringLiteral("hacia")) + 7);
    QCOMPARE(r[1].width(), p1);
    // el margen derecho es 10: la última pastilla termina 10 antes del borde
    QCOMPARE(r[1].right() + 10, 100 + esperado);
}

// Entre marcas seguidas queda un texto vacío que suma su separación: las pastillas quedan a 14.
void DibujoBloquesPrueba::pastillasSeguidas() {
    const DefBloque def = definicion(QStringLiteral("Si {0} {1} {2}"), 2,
                                     {numero(QStringLiteral("1")), numero(QStringLiteral("2")), numero(QStringLiteral("3"))});
    // With no values passed, the pills show the definition's defaults. The gaps are taken from
    // right edge to left edge, so the pill widths don't affect them.
    const QList<QRectF> r = dibujo::huecos(def, {}, QPointF(0, 0));
    QCOMPARE(r.size(), 3);
    QCOMPARE(r[1].x() - r[0].right(), 14.0);
    QCOMPARE(r[2].x() - r[1].right(), 14.0);
}

void DibujoBloquesPrueba::anchoMinimo_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("forma");
    QTest::addColumn<double>("minimo");
    QTest::newRow("evento vacío") << QString() << 0 << 130.0;
    QTest::newRow("orden vacía") << QString() << 1 << 90.0;
    QTest::newRow("contenedor vacío") << QString() << 2 << 90.0;
    // A shape outside 0 to 2 gets the minimum of an order, not that of an event.
    QTest::newRow("forma desconocida") << QString() << 7 << 90.0;
    QTest::newRow("evento corto") << QStringLiteral("Al empezar") << 0 << 130.0;
    QTest::newRow("orden corta") << QStringLiteral("Saltar") << 1 << 90.0;
}

void DibujoBloquesPrueba::anchoMinimo() {
    QFETCH(QString, texto);
    QFETCH(int, forma);
    QFETCH(double, minimo);
    QCOMPARE(dibujo::ancho(definicion(texto, forma), {}), minimo);
}

// Un texto sin marcas es un solo trozo; los huecos miden según su clase y el valor que muestran.
void DibujoBloquesPrueba::anchoDePastilla_data() {
    // The kind travels as an int and is cast back in the test, so the table needs no column of
    // type TipoHueco.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("número corto") << int(TipoHueco::Numero) << "5" << "5";
    QTest::newRow("texto largo") << int(TipoHueco::Texto) << "¡Hola, mundo entero!" << "¡Hola, mundo entero!";
    // What sets the width is the label shown, with its two spaces and arrow, not the stored value
    // "luz".
    QTest::newRow("sensor de lista") << int(TipoHueco::Sensor) << "luz" << "la luz  ▾";
    QTest::newRow("dirección del robot") << int(TipoHueco::DireccionRobot) << "atras" << "atrás  ▾";
    // A null text tells the test to expect the fixed width of a colour pill, whatever the stored
    // value is.
    QTest::newRow("color oscuro") << int(TipoHueco::Color) << "#000000" << QString();
    QTest::newRow("color con nombre larguísimo") << int(TipoHueco::Color) << "#2F9E44" << QString();
}

void DibujoBloquesPrueba::anchoDePastilla() {
    QFETCH(int, tipo);
    QFETCH(QString, valor);
    QFETCH(QString, mostrado);
    const DefBloque def = definicion(QStringLiteral("Poner {0}"), 1, {{TipoHueco(tipo), valor}});
    // value(0) yields an empty rectangle if the list is empty, so a missing pill fails a
    // comparison below instead of an index check.
    const QRectF r = dibujo::huecos(def, {valor}, QPointF(0, 0)).value(0);
    const double w = mostrado.isNull() ? 46 : std::max(36.0, avance(mostrado) + 18);
    QCOMPARE(r.width(), w);
    QCOMPARE(r.height(), 26.0);
    QCOMPARE(dibujo::ancho(def, {valor}), std::max(90.0, 13 + avance(QStringLiteral("Poner")) + 7 + w + 7));
}

// Una lista de valores corta toma lo que falta de los valores de la definición.
void DibujoBloquesPrueba::huecoSinMarca() {
    const DefBloque def = definicion(QStringLiteral("Decir {0} por {1}"), 1,
                                     {numero(QStringLiteral("a")), numero(QStringLiteral("valor por omisión largo")),
                                      numero(QStringLiteral("sin marca"))});
    // The two calls differ just in the second value, and the longer list spells out the default,
    // so equal rectangles prove the fallback.
    const QList<QRectF> cortos = dibujo::huecos(def, {QStringLiteral("a")}, QPointF(0, 0));
    const QList<QRectF> todos = dibujo::huecos(def, {QStringLiteral("a"), QStringLiteral("valor por omisión largo")},
                                               QPointF(0, 0));
    QCOMPARE(cortos.size(), 3);
    QCOMPARE(cortos, todos);
    QCOMPARE(cortos[1].width(), avance(QStringLiteral("valor por omisión largo")) + 18);
    // el hueco 2 no tiene marca: su rectángulo queda vacío y no contiene ningún punto
    QCOMPARE(cortos[2], QRectF(0, 0, 0, 0));
    // QRectF::contains normally accepts points on the edge, so the rectangle's own corner is the
    // strictest point to try.
    QVERIFY(!cortos[2].contains(QPointF(0, 0)));
}

// Una marca que no nombra un hueco mide como una pastilla, y pintarla no se sale de la lista.
void DibujoBloquesPrueba::marcaSinHueco() {
    const DefBloque def = definicion(QStringLiteral("Ir {3} ya"), 1);
    // There is no text to measure for the mark: 0 + 18 stays under the floor, hence the 36 in the
    // sum.
    QCOMPARE(dibujo::ancho(def, {}),
             std::max(90.0, 13 + avance(QStringLiteral("Ir")) + 7 + 36 + 7 + avance(QStringLiteral("ya")) + 7));
    QVERIFY(dibujo::huecos(def, {}, QPointF(0, 0)).isEmpty());
    QImage imagen = lienzo();
    QPainter pintor(&imagen);
    dibujo::pintar(pintor, def, {}, QPointF(5, 5), dibujo::ancho(def, {}), 26, false);
}

void DibujoBloquesPrueba::bandaDelEvento() {
    const DefBloque evento = definicion(QStringLiteral("Al tocar {0}"), 0, {numero(QStringLiteral("1"))});
    // An event has 16 extra above the usual band of 40. Its pills move down by the same amount,
    // which gives y = 20 + 16 + 7 = 43 in the last check.
    QCOMPARE(dibujo::altoArriba(evento), 56.0);
    QCOMPARE(dibujo::altoArriba(definicion(QString(), 1)), 40.0);
    QCOMPARE(dibujo::altoArriba(definicion(QString(), 2)), 40.0);
    QCOMPARE(dibujo::huecos(evento, {}, QPointF(3, 20)).value(0).y(), 20.0 + 16 + 7);
}

// Del rectángulo solo cuentan la esquina y el ancho; las pestañas bajan 5 más.
void DibujoBloquesPrueba::contorno_data() {
    QTest::addColumn<int>("forma");
    QTest::addColumn<double>("dentro");
    QTest::addColumn<double>("abajo");
    QTest::newRow("evento") << 0 << 26.0 << 61.0;
    QTest::newRow("orden") << 1 << 26.0 << 45.0;
    // An order has no body, so the inner height of 100 must leave its bottom at 40 + 5 = 45.
    QTest::newRow("orden con adentro") << 1 << 100.0 << 45.0;
    // A container adds its body and a lower arm of 18: 40 + 26 + 18 + 5 = 89 for the empty one.
    QTest::newRow("contenedor vacío") << 2 << 26.0 << 40.0 + 26 + 18 + 5;
    QTest::newRow("contenedor lleno") << 2 << 120.0 << 40.0 + 120 + 18 + 5;
}

void DibujoBloquesPrueba::contorno() {
    QFETCH(int, forma);
    QFETCH(double, dentro);
    QFETCH(double, abajo);
    const DefBloque def = definicion(QString(), forma);
    // The heights 3 and 999 are deliberately absurd: equal paths show that the height comes from
    // the shape and the inner height alone.
    const QPainterPath a = dibujo::forma(def, QRectF(10, 20, 150, 3), dentro);
    const QPainterPath b = dibujo::forma(def, QRectF(10, 20, 150, 999), dentro);
    QCOMPARE(a, b);
    const QRectF caja = a.boundingRect();
    QCOMPARE(caja.left(), 10.0);
    QCOMPARE(caja.right(), 160.0);
    QCOMPARE(caja.bottom(), 20 + abajo);
    // la muesca de arriba (x+16 a x+28, 5 de hondo) no es parte de la orden
    if (forma != 0)
        QVERIFY(!a.contains(QPointF(10 + 22, 20 + 2)));
    // With an inner height of 26 the sampled y is 20 + 40 + 13 = 73. There x = 70 falls in the
    // opening and x = 19 inside the arm, which runs from 10 to 28.
    if (forma == 2) {
        // adentro del brazo no hay bloque; el brazo de 18 sí
        QVERIFY(!a.contains(QPointF(10 + 60, 20 + 40 + dentro / 2)));
        QVERIFY(a.contains(QPointF(10 + 9, 20 + 40 + dentro / 2)));
    }
}

void DibujoBloquesPrueba::pintarColores_data() {
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QColor>("color");
    QTest::newRow("movimiento") << "Movimiento" << QColor(QStringLiteral("#3D7EDB"));
    QTest::newRow("eventos") << "Eventos" << QColor(QStringLiteral("#C88A00"));
    QTest::newRow("desconocida, gris") << "No existe" << QColor(QStringLiteral("#888888"));
}

// El cuerpo se rellena con el color de la categoría, el texto va en blanco y la pastilla en blanco.
void DibujoBloquesPrueba::pintarColores() {
    QFETCH(QString, categoria);
    QFETCH(QColor, color);
    const DefBloque def = definicion(QStringLiteral("Mover {0}"), 1, {numero(QStringLiteral("10"))}, categoria);
    QImage imagen = lienzo();
    {
        // The inner braces destroy the painter, and so finish the drawing, before any pixel is
        // read.
        QPainter pintor(&imagen);
        dibujo::pintar(pintor, def, {}, QPointF(20, 20), 200, 26, false);
    }
    // The block spans x 20 to 220 and its band y 20 to 60, so this point is plain body to the
    // right of the pill.
    QCOMPARE(imagen.pixelColor(200, 40), color);
    const QRectF pastilla = dibujo::huecos(def, {}, QPointF(20, 20)).value(0);
    QCOMPARE(imagen.pixelColor(int(pastilla.x() + 4), int(pastilla.center().y())), QColor(Qt::white));
    // The scan begins after the left margin of 10 and stops 2 before the pill, so that the pill's
    // own white can't pass for text. One pixel fully covered by a letter is enough, since
    // antialiased edges are blended with the body colour.
    bool hayTextoBlanco = false;
    for (int x = 30; x < int(pastilla.x()) - 2 && !hayTextoBlanco; ++x)
        for (int y = 25; y < 55 && !hayTextoBlanco; ++y)
            hayTextoBlanco = imagen.pixelColor(x, y) == QColor(Qt::white);
    QVERIFY(hayTextoBlanco);
    QCOMPARE(imagen.pixelColor(5, 5).alpha(), 0);
}

// La pastilla de color mide 46 y muestra un punto del color guardado.
void DibujoBloquesPrueba::pintarColorDelHueco() {
    const DefBloque def = definicion(QStringLiteral("Pintar de {0}"), 1, {{TipoHueco::Color, QStringLiteral("#FF0000")}});
    // The second pass sends an empty list, so the dot must take the red default of the definition.
    for (const QString& valor : {QStringLiteral("#2F9E44"), QString()}) {
        const QStringList valores = valor.isEmpty() ? QStringList() : QStringList{valor};
        const QColor esperado(valor.isEmpty() ? QStringLiteral("#FF0000") : valor);
        QImage imagen = lienzo();
        {
            QPainter pintor(&imagen);
            dibujo::pintar(pintor, def, valores, QPointF(10, 10), 150, 26, false);
        }
        const QRectF r = dibujo::huecos(def, valores, QPointF(10, 10)).value(0);
        QCOMPARE(r.width(), 46.0);
        // For a pill 26 high this is 5 + (26 - 8) / 2 = 14 from its left edge, at half its height.
        const QPoint punto(qRound(r.x() + 5 + (r.height() - 8) / 2), qRound(r.center().y()));
        QCOMPARE(imagen.pixelColor(punto), esperado);
    }
}

// Resaltado: solo la sombra punteada y translúcida, y el pintor queda como estaba.
void DibujoBloquesPrueba::resaltadoSoloSombra() {
    const DefBloque def = definicion(QStringLiteral("Mover {0}"), 1, {numero(QStringLiteral("10"))});
    QImage imagen = lienzo();
    QPainter pintor(&imagen);
    const QPen lapiz(Qt::red, 3);
    const QBrush pincel(Qt::green);
    // Pen, brush and font are set to unusual values so that a painter reset to its defaults would
    // not pass as restored.
    QFont fuente(QStringLiteral("Sans"), 31);
    pintor.setPen(lapiz);
    pintor.setBrush(pincel);
    pintor.setFont(fuente);
    dibujo::pintar(pintor, def, {}, QPointF(20, 20), 200, 26, true);
    QCOMPARE(pintor.pen(), lapiz);
    QCOMPARE(pintor.brush(), pincel);
    QCOMPARE(pintor.font(), fuente);
    // Antialiasing is off on a new painter over an image, so finding it on would mean that pintar
    // left it set. These state checks come before end(), while the painter is still active.
    QVERIFY(!pintor.testRenderHint(QPainter::Antialiasing));
    pintor.end();

    const QRectF pastilla = dibujo::huecos(def, {}, QPointF(20, 20)).value(0);
    for (const QPointF& p : {QPointF(200, 40), pastilla.center()}) {
        const QColor c = imagen.pixelColor(p.toPoint());
        // The same 25 out of 255 at both points means a single translucent layer: a pill painted
        // on top would raise the alpha at its centre. Red 0 rules out the red pen set above.
        QCOMPARE(c.alpha(), 25);
        QCOMPARE(c.red(), 0);
    }
}

// The class with Q_OBJECT is defined in a .cpp, so its .moc has to be included here, after the
// whole class.
MI_TOLVO_PRUEBA(DibujoBloquesPrueba)
#include "dibujo_bloques_prueba.moc"
