/*
 * Fills a ListaMensajes and checks what each row carries: its text, its two colours, and the file
 * and line it leads to. Colours and links are read from the item's data roles, while scrolling,
 * clicks and hovering need the list on screen, so those slots show it and wait for it to be
 * exposed first. Each slot builds its own list, so no rows pass from one to another.
 */
#include "editor/lista_mensajes.h"

#include "comun/prueba.h"
#include "editor/tema.h"

#include <QScrollBar>
#include <QSignalSpy>

using tolvo::ListaMensajes;

class ListaMensajesPrueba : public QObject {
    Q_OBJECT
private slots:
    void colores_data();
    void colores();
    void conRenglon();
    void salidaBajaAlFinal();
    void toque();
    void errorBajoElPunteroSeLee();
};

// Antes la regla :hover del tema ponía un fondo oscuro bajo la letra oscura del error.
void ListaMensajesPrueba::errorBajoElPunteroSeLee() {
    // The hover rule comes from the application's theme, so without this the list would not show
    // the case being tested.
    tolvo::tema::aplicar(*qApp);
    ListaMensajes lista;
    lista.resize(400, 200);
    lista.agregar(QStringLiteral("✖ Error en jugador.tlv, renglón 3"), tolvo::tema::kError,
                  QStringLiteral("res://jugador.tlv"), 3);
    lista.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lista));
    const QRect fila = lista.visualItemRect(lista.item(0));
    const QPoint punto(fila.right() - 4, fila.center().y());  // lejos del texto
    QTest::mouseMove(lista.viewport(), punto);
    // Sent by hand so that hovering does not depend on the mouse move above producing it. The old
    // position, (-1, -1), lies outside the viewport, as if the pointer had just come in.
    QHoverEvent encima(QEvent::HoverMove, punto, lista.viewport()->mapToGlobal(punto), QPointF(-1, -1));
    QApplication::sendEvent(lista.viewport(), &encima);
    // Lets the event loop run so that pending updates are handled before the picture is taken.
    QTest::qWait(50);
    const QImage foto = lista.viewport()->grab().toImage();
    const QColor fondo = foto.pixelColor(punto);
    // La letra es "#1a1f1a" (luz 29): el fondo tiene que seguir claro para que se lea.
    QVERIFY2(fondo.lightness() > 160, qPrintable(fondo.name()));
}

void ListaMensajesPrueba::colores_data() {
    QTest::addColumn<QColor>("fondo");
    QTest::addColumn<QColor>("letra");  // inválido: sin pinceles
    QTest::newRow("sin color") << QColor() << QColor();
    QTest::newRow("error: letra oscura") << tolvo::tema::kError << QColor("#1a1f1a");
    QTest::newRow("corrida: letra clara") << tolvo::tema::kPanelActivo << tolvo::tema::kTexto;
    // This row and the next fix the limit: a background with lightness up to 160 gets the light
    // text, and from 161 on the dark one.
    QTest::newRow("luz 160: clara") << QColor::fromHsl(0, 0, 160) << tolvo::tema::kTexto;
    QTest::newRow("luz 161: oscura") << QColor::fromHsl(0, 0, 161) << QColor("#1a1f1a");
}

void ListaMensajesPrueba::colores() {
    QFETCH(QColor, fondo);
    QFETCH(QColor, letra);
    ListaMensajes lista;
    lista.agregar(QStringLiteral("✖ algo"), fondo);
    QListWidgetItem* item = lista.item(0);
    QCOMPARE(item->text(), QStringLiteral("✖ algo"));
    // The roles are checked before the brushes because an item without a brush still returns a
    // default one, whose colour would say nothing.
    QCOMPARE(item->data(Qt::BackgroundRole).isValid(), fondo.isValid());
    QCOMPARE(item->data(Qt::ForegroundRole).isValid(), letra.isValid());
    if (fondo.isValid()) {
        QCOMPARE(item->background().color(), fondo);
        QCOMPARE(item->foreground().color(), letra);
    }
    // Without a file there is no link: neither the role nor the tooltip is set.
    QVERIFY(!item->data(Qt::UserRole).isValid());
    QVERIFY(item->toolTip().isEmpty());
}

void ListaMensajesPrueba::conRenglon() {
    ListaMensajes lista;
    lista.agregar(QStringLiteral("uno"));
    lista.agregar(QStringLiteral("dos"), QColor(), QStringLiteral("res://jugador.tlv"), 12);
    QListWidgetItem* item = lista.item(1);
    // The path goes in UserRole and the line number in the role after it.
    QCOMPARE(item->data(Qt::UserRole).toString(), QStringLiteral("res://jugador.tlv"));
    QCOMPARE(item->data(Qt::UserRole + 1).toInt(), 12);
    QCOMPARE(item->toolTip(), QStringLiteral("Tocá para ir a ese renglón"));
    QCOMPARE(lista.textos(), (QStringList{"uno", "dos"}));
    lista.clear();
    QVERIFY(lista.textos().isEmpty());
}

// La lista baja al último renglón que llega, pero una tanda vacía no mueve lo que el chico
// estaba leyendo más arriba. Los renglones del juego van sin color.
void ListaMensajesPrueba::salidaBajaAlFinal() {
    ListaMensajes lista;
    // So low that a hundred rows cannot fit, which gives the scroll bar a range.
    lista.resize(300, 100);
    lista.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lista));
    QScrollBar* barra = lista.verticalScrollBar();
    QStringList muchos;
    for (int i = 0; i < 100; ++i)
        muchos << QStringLiteral("renglón %1").arg(i);
    lista.agregarRenglones(muchos);
    QCOMPARE(lista.textos(), muchos);
    QVERIFY(!lista.item(0)->data(Qt::BackgroundRole).isValid());
    // Without this the next check could pass with 0 equal to 0 in a list that does not scroll.
    QVERIFY(barra->maximum() > 0);
    QCOMPARE(barra->value(), barra->maximum());

    // Goes back to the top to tell the two cases apart: an empty batch leaves the bar at 0, and a
    // batch of one row takes it to the end again.
    barra->setValue(0);
    lista.agregarRenglones({});
    QCOMPARE(barra->value(), 0);
    lista.agregarRenglones({QStringLiteral("call")});
    QCOMPARE(lista.textos().constLast(), QStringLiteral("call"));
    QCOMPARE(barra->value(), barra->maximum());
}

void ListaMensajesPrueba::toque() {
    ListaMensajes lista;
    lista.resize(300, 200);
    lista.agregar(QStringLiteral("sin archivo"));
    lista.agregar(QStringLiteral("con archivo"), tolvo::tema::kError, QStringLiteral("res://a.tlv"), 3);
    lista.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lista));
    QSignalSpy pidio(&lista, &ListaMensajes::pidioRenglon);
    // visualItemRect gives viewport coordinates, so the clicks go to the viewport and not to the
    // list.
    QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, lista.visualItemRect(lista.item(0)).center());
    QCOMPARE(pidio.size(), 0);
    QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, lista.visualItemRect(lista.item(1)).center());
    QCOMPARE(pidio.size(), 1);
    // The signal carries the path and line given to agregar, in that order.
    QCOMPARE(pidio.first(), (QVariantList{QStringLiteral("res://a.tlv"), 3}));
}

MI_TOLVO_PRUEBA(ListaMensajesPrueba)
#include "lista_mensajes_prueba.moc"
