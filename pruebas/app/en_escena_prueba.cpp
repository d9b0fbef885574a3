/*
 * Drives the scene list panel with small plays and checks what the user would see and what the
 * panel announces. An Obra is handed to mostrar, which rebuilds the tree, and the tests read rows
 * back by text or by the piece id kept under Qt::UserRole. Choices travel the other way as the
 * elegida and agregar signals. Calls made from code, mostrar and seleccionar, must stay silent,
 * while clicks and keys must be announced. The library is a modal dialog, so the tests that open
 * it queue a zero timer first and act from inside its event loop.
 */
#include "app/en_escena.h"

#include "app/estilo.h"
#include "app/obra.h"

#include "comun/prueba.h"

#include <QDialog>
#include <QDropEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>

using namespace quimbal;

namespace {

// Una línea por entrada: las de adentro con dos blancos delante.
QStringList lineas(const QTreeWidget* arbol) {
    // Walks two levels, which is as deep as the expected lists go: top rows and their children.
    // The indent lets one comparison check both the order and which group a row hangs from.
    QStringList texto;
    for (int i = 0; i < arbol->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* arriba = arbol->topLevelItem(i);
        texto << arriba->text(0);
        for (int j = 0; j < arriba->childCount(); ++j) texto << "  " + arriba->child(j)->text(0);
    }
    return texto;
}

// The match covers the whole text at any depth. When several rows share a text the first one found
// is returned, so a caller after one particular row needs a text that is unique.
QTreeWidgetItem* conTexto(const QTreeWidget* arbol, const QString& texto) {
    const auto encontradas = arbol->findItems(texto, Qt::MatchExactly | Qt::MatchRecursive);
    return encontradas.isEmpty() ? nullptr : encontradas.first();
}

// A missing row gives "(ninguna)" and a row without a piece gives an empty string, so a comparison
// with an empty id cannot pass by accident on a null pointer.
QString idDe(const QTreeWidgetItem* entrada) {
    return entrada ? entrada->data(0, Qt::UserRole).toString() : QStringLiteral("(ninguna)");
}

// Builds the text a piece's row should have: symbol, two blanks, name. The id must exist in obra,
// because the piece found is dereferenced straight away.
QString entradaDe(const Obra& obra, const QString& id) {
    const Pieza* p = obra.pieza(id);
    return p->simbolo() + "  " + p->nombre;
}

// Una obra con dos personajes, dos monedas y una trampa: con grupos de más de una pieza.
Obra obraParaOrdenar() {
    // Obra::nueva brings four pieces, so the additions take indexes 4, 5 and 6; the tests pick
    // pieces by those numbers and the order must stay.
    Obra obra = Obra::nueva();
    obra.agregar(QStringLiteral("enemigo"), QPointF(600, 400));
    obra.agregar(QStringLiteral("moneda"), QPointF(700, 300));
    obra.agregar(QStringLiteral("trampa"), QPointF(800, 460));
    return obra;
}

// Shows the panel before filling it, so that row rectangles are real when a test clicks on them.
// The panel is given obra once: after changing it a test has to call mostrar again.
struct Banco {
    Obra obra = obraParaOrdenar();
    EnEscena panel;
    Banco() {
        panel.resize(320, 520);
        panel.show();
        if (!QTest::qWaitForWindowExposed(&panel)) qWarning("sin ventana");
        panel.mostrar(obra);
    }
    QTreeWidget* arbol() const { return panel.arbol; }
    QTreeWidgetItem* de(const QString& id) const {
        for (QTreeWidgetItemIterator it(panel.arbol); *it; ++it)
            if (idDe(*it) == id && !id.isEmpty()) return *it;
        return nullptr;
    }
    QString id(int i) const { return obra.piezas.at(i).id; }
};

}  // namespace

class EnEscenaPrueba : public QObject {
    Q_OBJECT
private slots:
    void aspecto();
    void obraNueva();
    void sinPisoYSinPiezas();
    void modeloDesconocido();
    void elegir_data();
    void elegir();
    void rearmarConservaLaElegida();
    void seleccionar();
    void biblioteca();
    void bibliotecaCerrada();
    void entradaMala();
    void foto();
};

void EnEscenaPrueba::aspecto() {
    // Before the first mostrar the tree has no rows, but its look and drag settings must already
    // be in place.
    EnEscena panel;
    QTreeWidget* arbol = panel.arbol;
    QCOMPARE(arbol->topLevelItemCount(), 0);
    QVERIFY(arbol->isHeaderHidden());
    QCOMPARE(arbol->indentation(), 14);
    QVERIFY(!arbol->rootIsDecorated());
    QCOMPARE(arbol->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(arbol->textElideMode(), Qt::ElideRight);
    QCOMPARE(arbol->dragDropMode(), QAbstractItemView::InternalMove);
    QVERIFY(arbol->dragEnabled());
    QVERIFY(arbol->showDropIndicator());
    QCOMPARE(arbol->toolTip(), QStringLiteral("Arrastrá una pieza para cambiar el orden: lo de más arriba queda más atrás."));
    QCOMPARE(panel.botonAgregar->text(), QStringLiteral("+  Agregar"));
    QCOMPARE(panel.botonAgregar->objectName(), QStringLiteral("principal"));
    QCOMPARE(panel.botonAgregar->minimumHeight(), 34);
    QCOMPARE(panel.layout()->contentsMargins(), QMargins(6, 6, 6, 6));

    panel.mostrar(Obra::nueva());
    const QTreeWidgetItem* obra = arbol->topLevelItem(0);
    QCOMPARE(obra->font(0).weight(), QFont::Bold);
    // The play's row and the piece rows keep the flags of a freshly made item, which include
    // selecting and dragging. The headings and the backdrop below have theirs cut down.
    QCOMPARE(obra->flags(), QTreeWidgetItem().flags());
    const QTreeWidgetItem* telon = arbol->topLevelItem(1);
    // Enabled and nothing else: a heading can be clicked but not highlighted, dragged or dropped
    // on.
    QCOMPARE(telon->flags(), Qt::ItemIsEnabled);
    QCOMPARE(telon->foreground(0).color(), QColor(0x7A, 0x6E, 0x7D));
    QCOMPARE(telon->font(0).weight(), QFont::Bold);
    QCOMPARE(telon->font(0).pointSizeF(), arbol->font().pointSizeF() * 0.9);
    QVERIFY(telon->isExpanded());
    // The backdrop can be selected like a piece but lacks the drag flag, so it stays put.
    QCOMPARE(telon->child(0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // Top row 2 is the floors and platforms group; its child 0 is the floor and child 1 the
    // platform, the first real piece in the tree.
    const QTreeWidgetItem* pieza = arbol->topLevelItem(2)->child(1);
    QCOMPARE(pieza->flags(), QTreeWidgetItem().flags());

    // Con la letra en píxeles, como la da la hoja de estilo, el título del grupo también se achica.
    QFont enPixeles = arbol->font();
    // A font set in pixels reports a point size of -1, so scaling points would give nonsense. The
    // heading must scale the pixels instead: 20 times 0.9 is 18. The second mostrar is needed
    // because the fonts are checked on rebuilt rows.
    enPixeles.setPixelSize(20);
    arbol->setFont(enPixeles);
    panel.mostrar(Obra::nueva());
    QCOMPARE(arbol->topLevelItem(1)->font(0).pixelSize(), 18);
}

void EnEscenaPrueba::obraNueva() {
    const Obra obra = Obra::nueva();
    EnEscena panel;
    panel.mostrar(obra);
    const QString personaje = entradaDe(obra, obra.piezas.at(0).id);
    QCOMPARE(lineas(panel.arbol),
             (QStringList{"🎭  Mi juego", "Telón", "  🌄  Fondo", "Pisos y plataformas", "  🟫  Piso",
                          "  ➖  Plataforma", "Personajes", "  🙂  Personaje", "Utilería", "  🟡  Moneda", "Carteles",
                          "  🔢  Puntos"}));
    QCOMPARE(personaje, QStringLiteral("🙂  Personaje"));
    // Looks up each piece by the text it should show and checks the id behind it, so two rows with
    // swapped ids would be caught even though the texts above are right.
    for (int i = 0; i < obra.piezas.size(); ++i)
        QCOMPARE(idDe(conTexto(panel.arbol, entradaDe(obra, obra.piezas.at(i).id))), obra.piezas.at(i).id);
    // With nothing chosen before, the current row is the play itself.
    QCOMPARE(panel.arbol->currentItem(), panel.arbol->topLevelItem(0));
}

void EnEscenaPrueba::sinPisoYSinPiezas() {
    Obra obra = Obra::nueva();
    obra.piso = false;
    EnEscena panel;
    panel.mostrar(obra);
    QVERIFY(lineas(panel.arbol).contains("Pisos y plataformas"));  // queda por la plataforma
    QVERIFY(!lineas(panel.arbol).contains("  🟫  Piso"));
    // Piece 1 is the platform. With the floor already off, removing it empties the group, and an
    // empty group must lose its heading too.
    obra.quitar(obra.piezas.at(1).id);
    panel.mostrar(obra);
    QVERIFY(!lineas(panel.arbol).contains("Pisos y plataformas"));
    obra.piezas.clear();
    panel.mostrar(obra);
    QCOMPARE(lineas(panel.arbol), (QStringList{"🎭  Mi juego", "Telón", "  🌄  Fondo"}));
    // The opposite case: the floor alone, with no pieces at all, is enough to bring the group
    // heading back.
    obra.piso = true;
    obra.nombre = QStringLiteral("El bosque");
    panel.mostrar(obra);
    QCOMPARE(lineas(panel.arbol),
             (QStringList{"🎭  El bosque", "Telón", "  🌄  Fondo", "Pisos y plataformas", "  🟫  Piso"}));
}

void EnEscenaPrueba::modeloDesconocido() {
    // Starts from a plain Obra instead of Obra::nueva, so the unknown piece is the only one in the
    // list. A model the library does not know still gets a row, under Escenografía and with a
    // bullet as its symbol.
    Obra obra;
    obra.piso = false;
    obra.agregar(QStringLiteral("dragon"), QPointF(10, 10)).nombre = QStringLiteral("Drago");
    EnEscena panel;
    panel.mostrar(obra);
    QCOMPARE(lineas(panel.arbol),
             (QStringList{"🎭  Mi juego", "Telón", "  🌄  Fondo", "Escenografía", "  •  Drago"}));
}

void EnEscenaPrueba::elegir_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("esPieza");
    QTest::newRow("pieza") << "🙂  Personaje" << true;
    QTest::newRow("fondo") << "🌄  Fondo" << false;
    QTest::newRow("piso") << "🟫  Piso" << false;
    QTest::newRow("encabezado") << "Utilería" << false;
}

void EnEscenaPrueba::elegir() {
    QFETCH(QString, texto);
    QFETCH(bool, esPieza);
    Banco banco;
    // Starts from a piece that none of the data rows click, so the click is a real change of row.
    // The spy comes afterwards and counts from the click on.
    banco.panel.seleccionar(banco.id(2));
    QSignalSpy elegidas(&banco.panel, &EnEscena::elegida);
    QTreeWidgetItem* entrada = conTexto(banco.arbol(), texto);
    QVERIFY(entrada);
    QTest::mouseClick(banco.arbol()->viewport(), Qt::LeftButton, {}, banco.arbol()->visualItemRect(entrada).center());
    QCOMPARE(elegidas.size(), 1);
    // Rows that are not pieces announce an empty id, which is how a listener learns that no piece
    // is chosen.
    QCOMPARE(elegidas.at(0).at(0).toString(), esPieza ? idDe(entrada) : QString());
    QVERIFY(!esPieza || !idDe(entrada).isEmpty());
    // un encabezado no se ve elegido
    QCOMPARE(entrada->isSelected(), bool(entrada->flags() & Qt::ItemIsSelectable));
    // y tampoco con el teclado
    banco.panel.seleccionar(QString());
    banco.arbol()->setFocus();
    // Selecting an empty id has put the current row back on the play without a signal, so the key
    // press alone accounts for the second one. The rows just below the play belong to the backdrop
    // group and carry no piece id.
    QTest::keyClick(banco.arbol(), Qt::Key_Down);
    QCOMPARE(elegidas.size(), 2);
    QCOMPARE(elegidas.at(1).at(0).toString(), QString());
}

void EnEscenaPrueba::rearmarConservaLaElegida() {
    Banco banco;
    QSignalSpy elegidas(&banco.panel, &EnEscena::elegida);
    // Index 4 is the enemy added by obraParaOrdenar. The id is copied out because quitar removes
    // the piece it came from.
    const QString id = banco.id(4);
    banco.panel.seleccionar(id);
    banco.panel.mostrar(banco.obra);
    QCOMPARE(idDe(banco.arbol()->currentItem()), id);
    // The chosen piece no longer exists at the next rebuild, so the choice has to fall back to the
    // play's row instead of landing on a neighbour.
    banco.obra.quitar(id);
    banco.panel.mostrar(banco.obra);
    QCOMPARE(banco.arbol()->currentItem(), banco.arbol()->topLevelItem(0));
    // desde el fondo también vuelve a la obra
    banco.arbol()->setCurrentItem(conTexto(banco.arbol(), "🌄  Fondo"));
    // This one signal comes from moving the current row directly on the tree. The rebuilds before
    // and after it add none, as the final count confirms.
    QCOMPARE(elegidas.size(), 1);
    banco.panel.mostrar(banco.obra);
    QCOMPARE(banco.arbol()->currentItem(), banco.arbol()->topLevelItem(0));
    QCOMPARE(elegidas.size(), 1);
}

void EnEscenaPrueba::seleccionar() {
    Banco banco;
    QSignalSpy elegidas(&banco.panel, &EnEscena::elegida);
    banco.panel.seleccionar(banco.id(1));
    QCOMPARE(idDe(banco.arbol()->currentItem()), banco.id(1));
    // An id that is not in the list does not keep the previous choice: the current row goes back
    // to the play.
    banco.panel.seleccionar(QStringLiteral("nadie"));
    QCOMPARE(banco.arbol()->currentItem(), banco.arbol()->topLevelItem(0));
    // Ids are compared with upper and lower case told apart, so the same id in capitals counts as
    // unknown.
    banco.panel.seleccionar(banco.id(1).toUpper());
    QCOMPARE(banco.arbol()->currentItem(), banco.arbol()->topLevelItem(0));
    QCOMPARE(elegidas.size(), 0);
}

void EnEscenaPrueba::biblioteca() {
    EnEscena panel;
    QSignalSpy agregados(&panel, &EnEscena::agregar);
    QStringList textos;
    QList<QPoint> lugares;
    // Queued before opening because abrirBiblioteca does not return until the dialog closes. The
    // lists are captured by reference and are filled by the time that call is over.
    QTimer::singleShot(0, [&] {
        auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialogo);
        QCOMPARE(dialogo->windowTitle(), QStringLiteral("Agregar al escenario"));
        QCOMPARE(dialogo->parent(), &panel);
        auto* grilla = qobject_cast<QGridLayout*>(dialogo->layout());
        QCOMPARE(grilla->spacing(), 10);
        // Eleven buttons at three per row need four rows.
        QCOMPARE(grilla->rowCount(), 4);
        for (int i = 0; i < grilla->count(); ++i) {
            int fila, columna, filas, columnas;
            grilla->getItemPosition(i, &fila, &columna, &filas, &columnas);
            auto* boton = qobject_cast<QPushButton*>(grilla->itemAt(i)->widget());
            textos << boton->text();
            lugares << QPoint(columna, fila);
            QCOMPARE(boton->minimumSize(), QSize(150, 84));
            // Button i must describe entry i of the library, so the layout order is the library
            // order. The namespace is spelled out because this test method has the same name and
            // would hide the function.
            QCOMPARE(boton->toolTip(), quimbal::biblioteca().at(i).descripcion);
        }
        // la moneda: tercer botón de la primera fila
        qobject_cast<QPushButton*>(grilla->itemAtPosition(0, 2)->widget())->click();
    });
    // Runs on the same thread, so the call is direct and blocks until the click inside the timer
    // has closed the dialog.
    QMetaObject::invokeMethod(&panel, "abrirBiblioteca");
    QCOMPARE(textos, (QStringList{"🙂\nPersonaje que camina", "👾\nEnemigo que va y viene", "🟡\nMoneda",
                                  "🔺\nTrampa", "🏁\nMeta", "➖\nPlataforma", "🧱\nPared", "🖼\nTelón",
                                  "🔤\nLetrero", "💬\nCartel", "🔢\nCartel de puntos"}));
    // The last button has index 10: column 10 % 3 = 1, row 10 / 3 = 3.
    QCOMPARE(lugares.at(10), QPoint(1, 3));
    QCOMPARE(agregados.size(), 1);
    QCOMPARE(agregados.at(0).at(0).toString(), QStringLiteral("moneda"));
    // No dialog may stay behind as a child of the panel, or they would pile up with each opening.
    QVERIFY(panel.findChildren<QDialog*>().isEmpty());
}

void EnEscenaPrueba::bibliotecaCerrada() {
    EnEscena panel;
    panel.show();
    QSignalSpy agregados(&panel, &EnEscena::agregar);
    // Closing the dialog without pressing a button must count as a change of mind, with no agregar
    // signal.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    panel.botonAgregar->click();
    QCOMPARE(agregados.size(), 0);
}

void EnEscenaPrueba::entradaMala() {
    // Each of the first pieces is wrong in its own way: no name, a name of 400 letters, a number
    // as model, an id with a slash. The play has an empty name and a text where piso expects true
    // or false.
    QByteArray json = R"({"nombre":"","piso":"sí","piezas":[)"
                      R"({"id":"sin_nombre","modelo":"moneda"},)"
                      R"({"id":"largo","nombre":")" + QByteArray(400, 'a') + R"(","modelo":"personaje"},)"
                      R"({"id":"otro_modelo","nombre":"X","modelo":7},)"
                      R"({"id":"a/b","nombre":"Id nuevo","modelo":"moneda"})";
    // The placeholder %1 appears twice and one arg call fills both, giving id m7 and name M7 for i
    // = 7. The 500 pieces plus the 4 odd ones make the 504 expected below.
    for (int i = 0; i < 500; ++i) json += QStringLiteral(R"(,{"id":"m%1","nombre":"M%1","modelo":"moneda"})").arg(i).toUtf8();
    json += "]}";
    const Obra obra = Obra::deJson(QJsonDocument::fromJson(json).object());
    // Un id que no sirve recibe uno nuevo: la pieza no se pierde.
    QCOMPARE(obra.piezas.size(), 504);
    EnEscena panel;
    panel.resize(260, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.mostrar(obra);
    int piezas = 0;
    for (QTreeWidgetItemIterator it(panel.arbol); *it; ++it)
        if (!idDe(*it).isEmpty()) ++piezas;
    QCOMPARE(piezas, 504);
    QVERIFY(conTexto(panel.arbol, "🟡  Id nuevo"));
    // A piece without a name shows its symbol and the two blanks, with nothing made up in place of
    // the name.
    QVERIFY(conTexto(panel.arbol, "🟡  "));
    QVERIFY(conTexto(panel.arbol, "•  X"));
    QCOMPARE(panel.arbol->topLevelItem(0)->text(0), QStringLiteral("🎭  "));
    // The last piece sits far below the visible part of a panel 400 pixels high, so choosing it
    // also exercises a row that is out of view.
    panel.seleccionar(QStringLiteral("m499"));
    QCOMPARE(idDe(panel.arbol->currentItem()), QStringLiteral("m499"));
    // Grabbing forces the rows to be painted, so the very long name goes through drawing and not
    // just through the model.
    QVERIFY(!panel.grab().isNull());
}

void EnEscenaPrueba::foto() {
    Obra obra = obraParaOrdenar();
    obra.nombre = QStringLiteral("La aventura de Ana");
    obra.agregar(QStringLiteral("telon"), QPointF(480, 270));
    obra.agregar(QStringLiteral("letrero"), QPointF(480, 80));
    obra.agregar(QStringLiteral("pared"), QPointF(900, 400));
    obra.agregar(QStringLiteral("cartel"), QPointF(300, 200));
    // Far too long for a window 280 pixels wide, so the picture shows how the row text is
    // shortened.
    obra.piezas[0].nombre = QStringLiteral("Ana, la exploradora que salta más alto que nadie");
    QWidget ventana;
    ventana.setStyleSheet(estilo::hojaDeEstilo());
    auto* capa = new QVBoxLayout(&ventana);
    auto* panel = new EnEscena;
    capa->addWidget(estilo::panel(QStringLiteral("En escena"), panel));
    ventana.resize(280, 560);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    panel->mostrar(obra);
    panel->seleccionar(obra.piezas.at(4).id);
    // Saved next to the test program for a person to look at; the test itself checks just that the
    // file could be written.
    QVERIFY(ventana.grab().save(QCoreApplication::applicationDirPath() + "/en_escena.png"));

    // Takes the picture from inside the dialog's event loop and then closes it, otherwise the
    // abrirBiblioteca call below would wait forever.
    QTimer::singleShot(0, [] {
        QWidget* dialogo = QApplication::activeModalWidget();
        QVERIFY(dialogo);
        QVERIFY(dialogo->grab().save(QCoreApplication::applicationDirPath() + "/biblioteca.png"));
        dialogo->close();
    });
    panel->abrirBiblioteca();
}

MI_TOLVO_PRUEBA(EnEscenaPrueba)
#include "en_escena_prueba.moc"
