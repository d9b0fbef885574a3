// El arrastre de la lista «En escena» necesita el lazo de arrastre de una pantalla de verdad:
// la lista solo acepta lo que sale de ella misma.
#include "app/en_escena.h"

#include "app/obra.h"

#include "comun/prueba.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>

using namespace quimbal;

namespace {

// A null entry gives an empty string, the same as a row that stores no id under Qt::UserRole.
QString idDe(const QTreeWidgetItem* entrada) {
    return entrada ? entrada->data(0, Qt::UserRole).toString() : QString();
}

// Flat list of the row texts in top-to-bottom tree order. The iterator wants a non-const tree,
// hence the cast; nothing is written through it.
QStringList lineas(const QTreeWidget* arbol) {
    QStringList texto;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(arbol)); *it; ++it) texto << (*it)->text(0);
    return texto;
}

// Rows are loaded after the window is exposed, so visualItemRect has a laid-out viewport to answer
// from. The order of the agregar calls fixes the indexes that the data rows name.
struct Banco {
    Obra obra = Obra::nueva();
    EnEscena panel;
    Banco() {
        // piezas: 0 personaje, 1 plataforma, 2 moneda, 3 puntos, 4 enemigo, 5 moneda, 6 trampa
        obra.agregar(QStringLiteral("enemigo"), QPointF(600, 400));
        obra.agregar(QStringLiteral("moneda"), QPointF(700, 300));
        obra.agregar(QStringLiteral("trampa"), QPointF(800, 460));
        panel.resize(320, 520);
        panel.show();
        if (!QTest::qWaitForWindowExposed(&panel)) qWarning("sin ventana");
        panel.mostrar(obra);
    }
    QTreeWidget* arbol() const { return panel.arbol; }
    // "pieza N" is looked up by the id of obra.piezas[N]: "pieza 4" drops its first six characters
    // and compares with piezas.at(4).id. Other texts have to match the whole row text, emoji
    // included. Returns null when no row matches, which reglas checks before going on.
    QTreeWidgetItem* entrada(const QString& cual) const {
        const bool esPieza = cual.startsWith(u"pieza ");
        for (QTreeWidgetItemIterator it(panel.arbol); *it; ++it) {
            if (esPieza ? idDe(*it) == obra.piezas.at(cual.mid(6).toInt()).id : (*it)->text(0) == cual)
                return *it;
        }
        return nullptr;
    }
};

// Empieza a arrastrar `movida` con el mouse y, desde adentro del lazo del arrastre, la
// mueve y la suelta en `hasta`; después cancela el lazo. Devuelve si el movimiento se aceptó.
bool arrastrar(QTreeWidget* arbol, QTreeWidgetItem* movida, const QPoint& hasta) {
    QWidget* superficie = arbol->viewport();
    const QPoint desde = arbol->visualItemRect(movida).center();
    bool aceptado = false;
    bool adentro = false;
    QTest::mousePress(superficie, Qt::LeftButton, {}, desde);
    // Starting a drag blocks inside the mouse move that triggers it until the drag ends, so the
    // drop has to be queued beforehand: this zero timer fires from the drag's own event loop.
    QTimer::singleShot(0, superficie, [&] {
        adentro = true;
        QMimeData datos;
        datos.setData(arbol->model()->mimeTypes().first(), QByteArray());
        QDragEnterEvent entra(desde, Qt::MoveAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(superficie, &entra);
        QDragMoveEvent mueve(hasta, Qt::MoveAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(superficie, &mueve);
        // Read after the move and before the drop, so it tells whether the target was accepted
        // while hovering over it.
        aceptado = mueve.isAccepted();
        QDropEvent suelta(QPointF(hasta), Qt::MoveAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(superficie, &suelta);
        // Escape ends the drag loop; without it the mouse move that started the drag would not
        // return.
        QTest::keyClick(superficie, Qt::Key_Escape);
    });
    // el primer movimiento prepara el arrastre y el segundo lo empieza
    for (int paso : {10, 30}) {
        QMouseEvent empuje(QEvent::MouseMove, QPointF(desde + QPoint(0, paso)),
                           QPointF(superficie->mapToGlobal(desde + QPoint(0, paso))), Qt::NoButton, Qt::LeftButton,
                           Qt::NoModifier);
        // Sent synchronously: when the drag starts here, the enter, move and drop above have
        // already been handled by the time this returns.
        QApplication::sendEvent(superficie, &empuje);
    }
    QTest::mouseRelease(superficie, Qt::LeftButton, {}, desde);
    // Lets a timer that is still pending run while the locals it captures by reference exist.
    QCoreApplication::processEvents();
    if (!adentro) qWarning("el arrastre no empezó");
    return adentro && aceptado;
}

}  // namespace

class EnEscenaArrastrePrueba : public QObject {
    Q_OBJECT
private slots:
    void reglas_data();
    void reglas();
    void mitadDeLaFila_data();
    void mitadDeLaFila();
};

void EnEscenaArrastrePrueba::reglas_data() {
    QTest::addColumn<QString>("movida");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<bool>("vale");
    // Pieces 0 and 4 share the Personajes group, 6 and 2 share Utilería, and 0 and 2 are in
    // different ones. Sharing a group is not enough: the floor row sits beside the platform, piece
    // 1, and is refused both as target and as source.
    QTest::newRow("otro personaje") << "pieza 0" << "pieza 4" << true;
    QTest::newRow("otra de utilería") << "pieza 6" << "pieza 2" << true;
    QTest::newRow("de otro grupo") << "pieza 0" << "pieza 2" << false;
    QTest::newRow("sobre sí misma") << "pieza 0" << "pieza 0" << false;
    QTest::newRow("sobre un encabezado") << "pieza 0" << "Personajes" << false;
    QTest::newRow("sobre la obra") << "pieza 0" << "🎭  Mi juego" << false;
    QTest::newRow("sobre el piso") << "pieza 1" << "🟫  Piso" << false;
    QTest::newRow("sobre el fondo") << "pieza 1" << "🌄  Fondo" << false;
    QTest::newRow("el piso no se mueve") << "🟫  Piso" << "pieza 1" << false;
}

void EnEscenaArrastrePrueba::reglas() {
    QFETCH(QString, movida);
    QFETCH(QString, destino);
    QFETCH(bool, vale);
    Banco banco;
    QTreeWidgetItem* entrada = banco.entrada(movida);
    QTreeWidgetItem* sobre = banco.entrada(destino);
    QVERIFY(entrada && sobre);
    const QStringList antes = lineas(banco.arbol());
    const QRect fila = banco.arbol()->visualItemRect(sobre);
    QSignalSpy reordenadas(&banco.panel, &EnEscena::reordenada);
    // Two pixels below the top edge falls in the upper half of the row, which is why the third
    // signal argument is expected to be false: before the target, not after it.
    QCOMPARE(arrastrar(banco.arbol(), entrada, QPoint(fila.center().x(), fila.top() + 2)), vale);
    QCOMPARE(reordenadas.size(), vale ? 1 : 0);
    if (vale) {
        QCOMPARE(reordenadas.at(0).at(0).toString(), idDe(entrada));
        QCOMPARE(reordenadas.at(0).at(1).toString(), idDe(sobre));
        QCOMPARE(reordenadas.at(0).at(2).toBool(), false);
    }
    // las filas no se mueven solas: esperan a que la ventana rearme
    QCOMPARE(lineas(banco.arbol()), antes);
}

void EnEscenaArrastrePrueba::mitadDeLaFila_data() {
    QTest::addColumn<int>("desdeElMedio");
    QTest::addColumn<bool>("despues");
    QTest::newRow("arriba de todo") << -100 << false;
    QTest::newRow("la fila del medio") << 0 << false;
    QTest::newRow("una más abajo del medio") << 1 << true;
    QTest::newRow("abajo de todo") << 100 << true;
}

void EnEscenaArrastrePrueba::mitadDeLaFila() {
    QFETCH(int, desdeElMedio);
    Banco banco;
    // Pieces 2 and 5 are both coins, so the move is valid and the drop height alone decides the
    // outcome.
    QTreeWidgetItem* sobre = banco.entrada("pieza 2");
    const QRect fila = banco.arbol()->visualItemRect(sobre);
    // Integer division rounds down: a row from 40 to 59 has its middle at 49, so offset 0 drops at
    // 49 and counts as before, while offset 1 drops at 50 and counts as after.
    const int medio = (fila.top() + fila.bottom()) / 2;
    // The offsets of 100 overshoot on purpose; clamping turns them into the first and last pixel
    // line of the row, so the drop does not land on a neighbour.
    const int y = std::clamp(medio + desdeElMedio, fila.top(), fila.bottom());
    QSignalSpy reordenadas(&banco.panel, &EnEscena::reordenada);
    QVERIFY(arrastrar(banco.arbol(), banco.entrada("pieza 5"), QPoint(fila.center().x(), y)));
    QCOMPARE(reordenadas.size(), 1);
    QTEST(reordenadas.at(0).at(2).toBool(), "despues");
}

MI_TOLVO_PRUEBA(EnEscenaArrastrePrueba)
#include "en_escena_arrastre_prueba.moc"
