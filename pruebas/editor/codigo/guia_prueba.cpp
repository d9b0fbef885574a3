/*
 * Drives a real Guia widget through clicks, wheel events, text in its search box and calls to
 * navegarA and armarContenido, then compares its widgets, its fields and the saved settings with
 * the expected state. Each test builds its own panel with nueva(), usually after writing whatever
 * settings it should start from, because zoom and open category are read at construction. Settings
 * are the one state that outlives a panel, so init() empties them before every test and every data
 * row. Expected categories and entries are mostly taken from DatosGuia, so the tests follow the
 * data instead of copying it.
 */
#include "editor/codigo/guia.h"

#include "comun/prueba.h"
#include "modelo/catalogo.h"
#include "modelo/datos_guia.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QWheelEvent>

#include <memory>

// Lets a FichaGuia travel inside a QVariant, which is how the ficha column of fichaSecciones_data
// reaches QFETCH. The macro specialises a Qt template, so it has to stay at global scope, with the
// qualified name, before the first use.
Q_DECLARE_METATYPE(tolvo::FichaGuia)

namespace tolvo {

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, which supplies its rows. The helpers are declared outside that section so that they
// are not run as tests.
class GuiaPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();

    void filasConSuMarca_data();
    void filasConSuMarca();
    void armadoInicial();
    void cabecerasComoAcordeon();
    void cabeceraDuranteUnaBusqueda();

    void busqueda_data();
    void busqueda();
    void busquedaSinResultados();
    void enfocarBusqueda();
    void fichaOcultaPorLaBusqueda();

    void navegarAClaves_data();
    void navegarAClaves();
    void navegarAClaveDesconocida();
    void navegarResaltaYSube();
    void idRepetido();
    void historialDeVeinte();
    void botonesDelHistorial();

    void zoomConRueda();
    void zoomEnLosTamanos_data();
    void zoomEnLosTamanos();
    void ajustesAlEmpezar_data();
    void ajustesAlEmpezar();

    void fichaSecciones_data();
    void fichaSecciones();
    void fichaEscapa_data();
    void fichaEscapa();
    void fichaEjemplo();
    void fichaRelacionadas();
    void enlaceNavega();

private:
    std::unique_ptr<Guia> nueva();
    static int indiceDeCategoria(const QString& id);
    // Ids of the rows that can really be seen, sorted. A row inside a closed category does not
    // count, because isVisible() also needs every ancestor to be shown.
    static QStringList filasVisibles(const Guia& g);
    static QList<int> cuerposVisibles(const Guia& g);
    static QString cabecera(const Guia& g, int i) { return g.categorias.at(i).cabecera->text(); }
    static void clic(QWidget* w);
    static void rueda(Guia& g, int delta, Qt::KeyboardModifiers teclas = Qt::ControlModifier);
    // Labels placed directly in a card, in the order they were added; the card tests rely on that
    // order when they pick a label by index.
    QList<QLabel*> etiquetas(QWidget* ficha) const;
};

namespace {

// Returns a short-lived QSettings by value. Qt shares values at once between QSettings objects
// with the same organisation and application names, so what a test writes here is seen by the next
// panel, and what the panel writes is seen here. Changing either name would cut the tests off from
// the panel's settings.
QSettings ajustes() {
    return QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Tolvo"));
}

// Has two placeholders, to be filled with one call to arg(title, body). Chaining two arg() calls
// would also replace a "%1" or "%2" that comes inside the first text.
const QString kSeccion = QStringLiteral("<b style='color:#7ab87a'>%1</b><br>%2");
const QString kCode = QStringLiteral("<span style='font-family:Consolas;color:#bce0ff'>%1</span>");

}  // namespace

void GuiaPrueba::init() {
    // Qt Test calls this before every row too, so a category or zoom saved by one row cannot
    // change how the next panel starts.
    ajustes().clear();
}

std::unique_ptr<Guia> GuiaPrueba::nueva() {
    auto g = std::make_unique<Guia>();
    // The panel must be shown, or isVisible() would be false for each row and body. The fixed size
    // also gives the scrolling test a viewport shorter than the contents it has to move through.
    g->resize(600, 700);
    g->show();
    return g;
}

int GuiaPrueba::indiceDeCategoria(const QString& id) {
    // The position found in DatosGuia also indexes g.categorias, since the panel keeps the same
    // order; armadoInicial checks this by comparing headers one by one.
    const QList<CategoriaGuia>& c = DatosGuia::la().categorias;
    for (int i = 0; i < c.size(); ++i)
        if (c.at(i).id == id)
            return i;
    // Callers hand the result straight to at(), so an id that leaves the data would become an
    // out-of-range index there and not a readable failure.
    return -1;
}

QStringList GuiaPrueba::filasVisibles(const Guia& g) {
    QStringList ids;
    // Walks one entry per id, so when an id is repeated the row that lost its entry is not
    // reported here; idRepetido looks for that row by its text.
    for (auto it = g.entradas.cbegin(); it != g.entradas.cend(); ++it)
        if (it->fila->isVisible())
            ids.append(it.key());
    // Sorting makes two results comparable whatever order the container gives its keys in.
    ids.sort();
    return ids;
}

QList<int> GuiaPrueba::cuerposVisibles(const Guia& g) {
    QList<int> indices;
    // Going up by index gives an ascending list, which lets tests compare it with a literal list
    // and lets cabeceraDuranteUnaBusqueda reason about its second element.
    for (int i = 0; i < g.categorias.size(); ++i)
        if (g.categorias.at(i).cuerpo->isVisible())
            indices.append(i);
    return indices;
}

// Los diseños se acomodan en eventos pendientes: sin ellos una fila recién mostrada mide 0.
void GuiaPrueba::clic(QWidget* w) {
    QCoreApplication::sendPostedEvents();
    // A failure here is recorded and leaves clic() before the click, but it does not end the
    // calling test, which carries on with its next line.
    QVERIFY(w->isVisible() && !w->rect().isEmpty());
    QTest::mouseClick(w, Qt::LeftButton);
}

void GuiaPrueba::rueda(Guia& g, int delta, Qt::KeyboardModifiers teclas) {
    QWidget* vista = g.area->viewport();
    // The event goes to the viewport, the widget that receives wheel input in a scroll area. It
    // carries no pixel delta, just a vertical angle in eighths of a degree, so 120 is one ordinary
    // notch. sendEvent is synchronous, so the new zoom can be checked as soon as this returns.
    const QPointF centro(vista->width() / 2.0, vista->height() / 2.0);
    QWheelEvent evento(centro, vista->mapToGlobal(centro), QPoint(), QPoint(0, delta), Qt::NoButton, teclas,
                       Qt::NoScrollPhase, false);
    QApplication::sendEvent(vista, &evento);
}

QList<QLabel*> GuiaPrueba::etiquetas(QWidget* ficha) const {
    // Without the direct-children option, labels nested deeper in the card would be mixed in and
    // shift the indexes used by the tests.
    return ficha->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

// ---- armado y acordeón ----

void GuiaPrueba::filasConSuMarca_data() {
    // A row reads as two spaces, a mark for the kind of entry, two spaces, the displayed name,
    // three spaces and an arrow, ">" while closed. The name need not match the id: lista_agregar
    // shows "agregar(...)" and al_iniciar shows "_al_iniciar()".
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("texto");
    QTest::newRow("palabra clave") << "si" << "  [ ]  si   >";
    QTest::newRow("función global") << "tipo_de" << "  f()  tipo_de(...)   >";
    QTest::newRow("función virtual") << "al_iniciar" << "  @  _al_iniciar()   >";
    QTest::newRow("clase") << "evento_tecla" << "  {C}  EventoTecla   >";
    QTest::newRow("nodo") << "Etiqueta" << "  {N}  Etiqueta   >";
    QTest::newRow("singleton") << "servidor_audio" << "  [S]  ServidorAudio   >";
    QTest::newRow("enumeración") << "tecla_enum" << "  ==  Tecla   >";
    QTest::newRow("constante") << "PI" << "  #  PI   >";
    QTest::newRow("literal") << "verdadero" << "  \"  verdadero   >";
    QTest::newRow("método") << "lista_agregar" << "  .  agregar(...)   >";
    QTest::newRow("propiedad") << "velocidad" << "  .  velocidad   >";
}

void GuiaPrueba::filasConSuMarca() {
    QFETCH(QString, id);
    QFETCH(QString, texto);
    const auto g = nueva();
    QVERIFY(g->entradas.contains(id));
    QCOMPARE(g->entradas.value(id).fila->text(), texto);
    QCOMPARE(g->entradas.value(id).fila->objectName(), QStringLiteral("guiaEnt"));
}

void GuiaPrueba::armadoInicial() {
    const auto g = nueva();
    const DatosGuia& datos = DatosGuia::la();
    QCOMPARE(g->categorias.size(), datos.categorias.size());
    // A set, because an id may appear in more than one category while entradas holds a single
    // entry for it; adding up the category sizes would count it twice.
    QSet<QString> ids;
    for (const CategoriaGuia& c : datos.categorias)
        for (const FichaGuia& f : c.entradas)
            ids.insert(f.id);
    QCOMPARE(g->entradas.size(), ids.size());
    for (int i = 0; i < datos.categorias.size(); ++i) {
        const CategoriaGuia& c = datos.categorias.at(i);
        QCOMPARE(cabecera(*g, i), QStringLiteral("[+] ") + c.nombre);
        QCOMPARE(g->categorias.at(i).cabecera->toolTip(), c.pregunta);
        QList<QLabel*> pregunta = g->categorias.at(i).cuerpo->findChildren<QLabel*>(QStringLiteral("guiaPregunta"));
        // The question label exists just for categories that have a question; an empty one must
        // not leave a blank label behind.
        QCOMPARE(pregunta.size(), c.pregunta.isEmpty() ? 0 : 1);
    }
    QVERIFY(cuerposVisibles(*g).isEmpty());
    // Cards are built on first opening, so contenido is null until then. Code that reads it must
    // open the entry first.
    for (const auto& e : std::as_const(g->entradas))
        QVERIFY(!e.contenido);
    QVERIFY(!g->atras->isEnabled());
    QVERIFY(!g->adelante->isEnabled());
    QCOMPARE(g->busqueda->placeholderText(), QStringLiteral("Buscar en la guía..."));
    QCOMPARE(g->lienzo->objectName(), QStringLiteral("guiaLienzo"));
}

void GuiaPrueba::cabecerasComoAcordeon() {
    const auto g = nueva();
    const int nodos = indiceDeCategoria(QStringLiteral("nodos"));
    const int sonido = indiceDeCategoria(QStringLiteral("sonido"));
    // Opening a category saves its id, opening another closes the first, and clicking the open one
    // closes it, leaving abierta at -1.
    clic(g->categorias.at(nodos).cabecera);
    QCOMPARE(cuerposVisibles(*g), QList<int>{nodos});
    QCOMPARE(cabecera(*g, nodos), QStringLiteral("[-] Nodos"));
    QCOMPARE(ajustes().value(QStringLiteral("guia/categoria")).toString(), QStringLiteral("nodos"));

    clic(g->categorias.at(sonido).cabecera);
    QCOMPARE(cuerposVisibles(*g), QList<int>{sonido});
    QCOMPARE(cabecera(*g, nodos), QStringLiteral("[+] Nodos"));
    QCOMPARE(cabecera(*g, sonido), QStringLiteral("[-] Sonido"));
    QCOMPARE(g->abierta, sonido);

    clic(g->categorias.at(sonido).cabecera);
    QVERIFY(cuerposVisibles(*g).isEmpty());
    QCOMPARE(cabecera(*g, sonido), QStringLiteral("[+] Sonido"));
    QCOMPARE(g->abierta, -1);
    // Closing writes an empty string and keeps the key. Both checks are needed, because value() on
    // a missing key would also read as an empty string.
    QVERIFY(ajustes().contains(QStringLiteral("guia/categoria")));
    QCOMPARE(ajustes().value(QStringLiteral("guia/categoria")).toString(), QString());
}

void GuiaPrueba::cabeceraDuranteUnaBusqueda() {
    const auto g = nueva();
    const int nodos = indiceDeCategoria(QStringLiteral("nodos"));
    clic(g->categorias.at(nodos).cabecera);
    g->busqueda->setText(QStringLiteral("música"));
    // A search can show several bodies at once, unlike the accordion, and this test needs at least
    // two.
    const QList<int> mostradas = cuerposVisibles(*g);
    QVERIFY(mostradas.size() >= 2);
    // The indexes are ascending and distinct, so the second one is at least 1. The nodos category
    // is number 0, as the "zoom de más" row of ajustesAlEmpezar_data expects, so this picks
    // another category.
    const int otra = mostradas.at(1);
    QVERIFY(otra != nodos);
    // La búsqueda la muestra: el primer clic la cierra, y también la que estaba abierta.
    clic(g->categorias.at(otra).cabecera);
    QVERIFY(!g->categorias.at(otra).cuerpo->isVisible());
    QVERIFY(!g->categorias.at(nodos).cuerpo->isVisible());
    QCOMPARE(cabecera(*g, nodos), QStringLiteral("[+] Nodos"));
    QCOMPARE(g->abierta, -1);
}

// ---- búsqueda ----

void GuiaPrueba::busqueda_data() {
    QTest::addColumn<QString>("consulta");
    // A query that must give the same rows as consulta: "ETIQUETA" and "  etiqueta " have to match
    // what "etiqueta" finds. When both columns are equal, the last two columns do the real
    // checking.
    QTest::addColumn<QString>("igualA");
    QTest::addColumn<QString>("esta");     // una fila que se ve
    QTest::addColumn<QString>("noEsta");   // una fila que no se ve
    QTest::newRow("mayúsculas") << "ETIQUETA" << "etiqueta" << "Etiqueta" << "si";
    QTest::newRow("blancos alrededor") << "  etiqueta " << "etiqueta" << "a_texto" << "si";
    QTest::newRow("por el nombre de Godot") << "label" << "label" << "Etiqueta" << "si";
    QTest::newRow("con tilde") << "música" << "música" << "ReproductorAudio" << "si";
    QTest::newRow("sin tilde no encuentra la tilde") << "musica" << "musica" << "" << "ReproductorAudio";
    // Ni el id, ni el ejemplo, ni el ojo, ni el «cuándo» cuentan.
    QTest::newRow("solo en el id") << "lista_agregar" << "lista_agregar" << "" << "lista_agregar";
    QTest::newRow("solo en el ejemplo") << "indice_de_canal" << "indice_de_canal" << "" << "servidor_audio";
    QTest::newRow("solo en el ojo") << "sangría" << "sangría" << "" << "si";
    QTest::newRow("solo en cuándo") << "¡ganaste!" << "¡ganaste!" << "" << "Etiqueta";
}

void GuiaPrueba::busqueda() {
    QFETCH(QString, consulta);
    QFETCH(QString, igualA);
    QFETCH(QString, esta);
    QFETCH(QString, noEsta);
    const auto g = nueva();
    // The reference query runs first in the same panel, so the second one also has to work when it
    // starts from rows already filtered.
    g->busqueda->setText(igualA);
    const QStringList esperadas = filasVisibles(*g);
    g->busqueda->setText(consulta);
    const QStringList vistas = filasVisibles(*g);
    QCOMPARE(vistas, esperadas);
    // An empty esta means that no particular row is required; noEsta is filled in every row.
    if (!esta.isEmpty())
        QVERIFY(vistas.contains(esta));
    QVERIFY(!vistas.contains(noEsta));
    // Se ven justo las categorías con alguna fila hallada.
    QSet<int> conFilas;
    for (const QString& id : vistas)
        conFilas.insert(g->entradas.value(id).categoria);
    const QList<int> cuerpos = cuerposVisibles(*g);
    // Compared as sets, since several rows can share a category. A category with no hit must be
    // hidden, and one with a hit must be shown even if the accordion had it closed.
    QCOMPARE(QSet<int>(cuerpos.cbegin(), cuerpos.cend()), conFilas);
}

void GuiaPrueba::busquedaSinResultados() {
    const auto g = nueva();
    const int sonido = indiceDeCategoria(QStringLiteral("sonido"));
    clic(g->categorias.at(sonido).cabecera);
    g->busqueda->setText(QStringLiteral("zzzqq"));
    QVERIFY(cuerposVisibles(*g).isEmpty());
    // The search hides the body but leaves the accordion state alone: the header still says open
    // and abierta keeps its value, which is what lets the category come back afterwards.
    QCOMPARE(cabecera(*g, sonido), QStringLiteral("[-] Sonido"));
    QCOMPARE(g->abierta, sonido);

    // Un solo carácter vuelve al acordeón: la categoría abierta con todas sus filas.
    g->busqueda->setText(QStringLiteral("z"));
    QCOMPARE(cuerposVisibles(*g), QList<int>{sonido});
    QStringList suyas;
    // This comparison needs the ids of the category to be unique across the guide, because
    // filasVisibles gives one row per id and a repeated id belongs to its last category.
    for (const FichaGuia& f : DatosGuia::la().categorias.at(sonido).entradas)
        suyas.append(f.id);
    suyas.sort();
    QCOMPARE(filasVisibles(*g), suyas);
}

void GuiaPrueba::enfocarBusqueda() {
    const auto g = nueva();
    g->activateWindow();
    // A widget gets keyboard focus only while its window is active, so hasFocus() would fail
    // without this wait.
    QVERIFY(QTest::qWaitForWindowActive(g.get()));
    g->busqueda->setText(QStringLiteral("saltar"));
    // Clears the selection so that the text found selected below can come only from
    // enfocarBusqueda().
    g->busqueda->deselect();
    g->enfocarBusqueda();
    QVERIFY(g->busqueda->hasFocus());
    QCOMPARE(g->busqueda->selectedText(), QStringLiteral("saltar"));
}

void GuiaPrueba::fichaOcultaPorLaBusqueda() {
    const auto g = nueva();
    // Follows one card through a search. The search hides the card without touching its arrow,
    // clearing the search does not bring it back, the next click shows it with the arrow still
    // "v", and one more click closes it and turns the arrow to ">". So the click acts on whether
    // the card is hidden, not on the arrow.
    QVERIFY(g->navegarA(QStringLiteral("si"), true));
    QWidget* ficha = g->entradas.value(QStringLiteral("si")).contenido;
    QPushButton* fila = g->entradas.value(QStringLiteral("si")).fila;
    QVERIFY(ficha->isVisible());
    QCOMPARE(fila->text(), QStringLiteral("  [ ]  si   v"));

    g->busqueda->setText(QStringLiteral("etiqueta"));
    // isHidden() reads the flag of the card itself, which proves that the card was hidden and not
    // just the category around it.
    QVERIFY(ficha->isHidden());
    QPushButton* borrar = nullptr;
    // The clear button is looked up by its "x" text, so no other button of the panel may carry
    // exactly that text.
    for (auto* b : g->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("x"))
            borrar = b;
    QVERIFY(borrar);
    QCOMPARE(borrar->toolTip(), QStringLiteral("Borrar la búsqueda"));
    clic(borrar);
    QCOMPARE(g->busqueda->text(), QString());
    QVERIFY(!ficha->isVisible());
    QCOMPARE(fila->text(), QStringLiteral("  [ ]  si   v"));
    clic(fila);
    QVERIFY(ficha->isVisible());
    QCOMPARE(fila->text(), QStringLiteral("  [ ]  si   v"));
    clic(fila);
    QVERIFY(!ficha->isVisible());
    QCOMPARE(fila->text(), QStringLiteral("  [ ]  si   >"));
}

// ---- navegación ----

void GuiaPrueba::navegarAClaves_data() {
    // A key may be an id, a displayed name, or that name without its parentheses: "agregar" and
    // "agregar(...)" both lead to lista_agregar.
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("id");
    QTest::newRow("id") << "Etiqueta" << "Etiqueta";
    QTest::newRow("nombre exacto") << "agregar(...)" << "lista_agregar";
    QTest::newRow("nombre sin paréntesis") << "agregar" << "lista_agregar";
    QTest::newRow("nombre de un singleton") << "ServidorAudio" << "servidor_audio";
}

void GuiaPrueba::navegarAClaves() {
    QFETCH(QString, clave);
    QFETCH(QString, id);
    const auto g = nueva();
    // Leaves a search in place so that the test can see a successful navigation remove it.
    g->busqueda->setText(QStringLiteral("algo"));
    QVERIFY(g->navegarA(clave, true));
    const auto e = g->entradas.value(id);
    QCOMPARE(g->busqueda->text(), QString());
    QCOMPARE(g->abierta, e.categoria);
    QCOMPARE(cuerposVisibles(*g), QList<int>{e.categoria});
    QVERIFY(e.contenido && e.contenido->isVisible());
    QVERIFY(e.fila->text().endsWith(QStringLiteral("   v")));
    // The history keeps the resolved id and not the key it was given, so "agregar" is stored as
    // lista_agregar.
    QCOMPARE(g->historial, QStringList{id});
    QCOMPARE(g->posicion, 0);
    QCOMPARE(ajustes().value(QStringLiteral("guia/categoria")).toString(),
             DatosGuia::la().categorias.at(e.categoria).id);
}

void GuiaPrueba::navegarAClaveDesconocida() {
    const auto g = nueva();
    QVERIFY(g->navegarA(QStringLiteral("si"), true));
    g->busqueda->setText(QStringLiteral("etiqueta"));
    const QList<int> cuerpos = cuerposVisibles(*g);
    // An unknown or empty key returns false before anything changes: the search, the visible
    // bodies, the open category and the history all stay as they were. That is why the state is
    // captured with a search active.
    QVERIFY(!g->navegarA(QStringLiteral("no_existe_en_la_guia"), true));
    QVERIFY(!g->navegarA(QString(), true));
    QCOMPARE(g->busqueda->text(), QStringLiteral("etiqueta"));
    QCOMPARE(cuerposVisibles(*g), cuerpos);
    QCOMPARE(g->abierta, indiceDeCategoria(QStringLiteral("decisiones_bucles")));
    QCOMPARE(g->historial, QStringList{QStringLiteral("si")});
    QVERIFY(!g->atras->isEnabled());
}

void GuiaPrueba::navegarResaltaYSube() {
    const auto g = nueva();
    const int nodos = indiceDeCategoria(QStringLiteral("nodos"));
    clic(g->categorias.at(nodos).cabecera);
    // Una fila del fondo de la categoría: hay que bajar para verla.
    const QString id = DatosGuia::la().categorias.at(nodos).entradas.constLast().id;
    QVERIFY(g->navegarA(id, true));
    QWidget* ficha = g->entradas.value(id).contenido;
    // Checked right after the call, before the event loop runs, because the border is temporary;
    // the last line waits up to three seconds for it to go.
    QCOMPARE(ficha->styleSheet(), QStringLiteral("#guiaFicha{border:2px solid #e8b84b;}"));
    QScrollBar* barra = g->area->verticalScrollBar();
    QPushButton* fila = g->entradas.value(id).fila;
    QTRY_VERIFY(barra->value() > 0);
    // The row ends 8 pixels below the top edge, or as near as the bar's maximum allows: a row at y
    // 500 gives 492, unless the maximum is lower. The target is worked out again on each retry,
    // since pending layout can still move the row.
    QTRY_COMPARE(barra->value(), qMin(fila->mapTo(g->lienzo, QPoint(0, 0)).y() - 8, barra->maximum()));
    QTRY_COMPARE_WITH_TIMEOUT(ficha->styleSheet(), QString(), 3000);
}

void GuiaPrueba::idRepetido() {
    const int primera = indiceDeCategoria(QStringLiteral("datos_variables"));
    const int ultima = indiceDeCategoria(QStringLiteral("herramientas_frecuentes"));
    const QString id = QStringLiteral("variable_a_texto");
    {
        // The inner scope destroys this panel before the second one is made. The category it saved
        // stays in the settings, as init() does not run in between.
        const auto g = nueva();
        QVERIFY(g->navegarA(id, true));
        const auto e = g->entradas.value(id);
        // When two categories carry the same id, the later one keeps the entry, and navigation
        // opens its card there.
        QCOMPARE(e.categoria, ultima);
        QCOMPARE(g->abierta, ultima);
        QCOMPARE(e.contenido->parentWidget(), g->categorias.at(ultima).cuerpo);
    }
    // La fila de la primera ficha sigue en su categoría, y la búsqueda no la toca.
    const auto g = nueva();
    // The second panel starts with the category saved by the first one, so this click both closes
    // that one and opens primera.
    clic(g->categorias.at(primera).cabecera);
    QPushButton* anterior = nullptr;
    for (auto* b : g->categorias.at(primera).cuerpo->findChildren<QPushButton*>())
        if (b->text().contains(id))
            anterior = b;
    // The row of the first category must be a different button from the one in entradas; otherwise
    // the rest of the test would prove nothing about repeated ids.
    QVERIFY(anterior && anterior != g->entradas.value(id).fila);
    g->busqueda->setText(QStringLiteral("guardar"));
    QVERIFY(g->categorias.at(primera).cuerpo->isVisible());
    QVERIFY(anterior->isVisible());
    g->busqueda->setText(QStringLiteral("zzzqq"));
    g->busqueda->clear();
    QVERIFY(anterior->isVisible());
    // Su clic abre la ficha que se quedó con el id, en la otra categoría.
    clic(anterior);
    const auto e = g->entradas.value(id);
    QVERIFY(e.contenido);
    QCOMPARE(e.contenido->parentWidget(), g->categorias.at(ultima).cuerpo);
    // Uses isHidden() and not isVisible(): the card is shown inside a category that the accordion
    // keeps closed, so it is not on screen.
    QVERIFY(!e.contenido->isHidden());
    // The arrow changes on the row that owns the card; the row that was clicked stays at ">".
    QCOMPARE(e.fila->text(), QStringLiteral("  f()  variable_a_texto(...)   v"));
    QCOMPARE(anterior->text(), QStringLiteral("  f()  variable_a_texto(...)   >"));
}

void GuiaPrueba::historialDeVeinte() {
    const auto g = nueva();
    QStringList ids;
    for (const FichaGuia& f : DatosGuia::la().categorias.at(indiceDeCategoria(QStringLiteral("matematicas_juegos"))).entradas)
        ids.append(f.id);
    // Index 22 is used below, so at least 23 entries are needed.
    QVERIFY(ids.size() >= 23);
    for (int i = 0; i < 21; ++i)
        QVERIFY(g->navegarA(ids.at(i), true));
    // The 21 visits are entries 0 to 20. The history holds 20, so entry 0 drops out, entries 1 to
    // 20 remain, and the position is the last index, 19.
    QCOMPARE(g->historial, ids.mid(1, 20));
    QCOMPARE(g->posicion, 19);
    QVERIFY(g->atras->isEnabled());
    QVERIFY(!g->adelante->isEnabled());

    clic(g->atras);
    clic(g->atras);
    // Going back moves the position from 19 to 17 and removes nothing, so the forward entries are
    // still there.
    QCOMPARE(g->posicion, 17);
    QCOMPARE(g->historial.size(), 20);
    QVERIFY(g->adelante->isEnabled());
    QVERIFY(g->navegarA(ids.at(22), true));
    // A new visit cuts whatever lies after the current position. Positions 0 to 17 hold entries 1
    // to 18; entry 22 is added after them, giving 19 items with the position at 18 and nothing to
    // go forward to.
    QCOMPARE(g->historial, ids.mid(1, 18) + QStringList{ids.at(22)});
    QCOMPARE(g->posicion, 18);
    QVERIFY(!g->adelante->isEnabled());

    // La misma ficha otra vez se vuelve a anotar.
    QVERIFY(g->navegarA(ids.at(22), true));
    QCOMPARE(g->historial.size(), 20);
    QCOMPARE(g->historial.mid(18), (QStringList{ids.at(22), ids.at(22)}));
}

void GuiaPrueba::botonesDelHistorial() {
    const auto g = nueva();
    QVERIFY(g->navegarA(QStringLiteral("si"), true));
    QVERIFY(!g->atras->isEnabled());
    // Closes the card by hand, so that going back has to show it again and not merely find it
    // open.
    clic(g->entradas.value(QStringLiteral("si")).fila);
    QVERIFY(g->entradas.value(QStringLiteral("si")).contenido->isHidden());
    QVERIFY(g->navegarA(QStringLiteral("Etiqueta"), true));
    QVERIFY(g->atras->isEnabled());
    QVERIFY(!g->adelante->isEnabled());

    // Atrás vuelve a mostrar la primera aunque se haya cerrado, sin anotar nada.
    clic(g->atras);
    QCOMPARE(g->historial, (QStringList{QStringLiteral("si"), QStringLiteral("Etiqueta")}));
    QCOMPARE(g->posicion, 0);
    QCOMPARE(g->abierta, indiceDeCategoria(QStringLiteral("decisiones_bucles")));
    QVERIFY(g->entradas.value(QStringLiteral("si")).contenido->isVisible());
    QVERIFY(!g->atras->isEnabled());
    QVERIFY(g->adelante->isEnabled());

    // Forward also reopens the category of its entry and moves just the position; the history
    // still has two items.
    clic(g->adelante);
    QCOMPARE(g->posicion, 1);
    QCOMPARE(g->abierta, indiceDeCategoria(QStringLiteral("nodos")));
    QVERIFY(!g->adelante->isEnabled());
    QCOMPARE(g->historial.size(), 2);
}

// ---- zoom y ajustes ----

void GuiaPrueba::zoomConRueda() {
    ajustes().setValue(QStringLiteral("guia/zoom"), 3.0);
    const auto g = nueva();
    // Removes the saved value after the panel has read it, so the 3.0 found below can come only
    // from the wheel, which writes the zoom even when it is already at its upper limit.
    ajustes().remove(QStringLiteral("guia/zoom"));
    rueda(*g, 120);
    QCOMPARE(g->zoom, 3.0);
    QCOMPARE(ajustes().value(QStringLiteral("guia/zoom")).toDouble(), 3.0);

    g->zoom = 1.0;
    // Ten notches down from 1.0 are more than enough to reach the lower limit, and the zoom has to
    // stop exactly at 0.5.
    for (int i = 0; i < 10; ++i)
        rueda(*g, -120);
    QCOMPARE(g->zoom, 0.5);
    QCOMPARE(ajustes().value(QStringLiteral("guia/zoom")).toDouble(), 0.5);
    rueda(*g, 0);  // sin movimiento vertical también achica
    QCOMPARE(g->zoom, 0.5);
    rueda(*g, 120);
    // One notch up takes 0.5 to 0.6. The tolerance is there because 0.1 has no exact binary form.
    QVERIFY(qAbs(g->zoom - 0.6) < 1e-9);

    // Sin Ctrl la rueda es de la barra de desplazamiento.
    rueda(*g, 120, Qt::NoModifier);
    QVERIFY(qAbs(g->zoom - 0.6) < 1e-9);
}

void GuiaPrueba::zoomEnLosTamanos_data() {
    QTest::addColumn<double>("zoom");
    // Each size is its base times the zoom, rounded with halves up and then kept between 8 and 40.
    // At 0.5 the header is 17 × 0.5 = 8.5, so 9, while the card text is 7 and rises to 8. At 3.0
    // the row would be 45 and stops at 40, but the links stay at 39.
    QTest::addColumn<QList<int>>("tamanos");  // cabecera, fila, texto de la ficha, enlaces, pregunta
    QTest::newRow("1.0") << 1.0 << QList<int>{17, 15, 14, 13, 13};
    QTest::newRow("0.5") << 0.5 << QList<int>{9, 8, 8, 8, 8};
    QTest::newRow("1.5, mitades hacia arriba") << 1.5 << QList<int>{26, 23, 21, 20, 20};
    QTest::newRow("3.0") << 3.0 << QList<int>{40, 40, 40, 39, 39};
}

void GuiaPrueba::zoomEnLosTamanos() {
    QFETCH(double, zoom);
    QFETCH(QList<int>, tamanos);
    ajustes().setValue(QStringLiteral("guia/zoom"), zoom);
    const auto g = nueva();
    // The card has to be opened first, since its labels do not exist before that.
    QVERIFY(g->navegarA(QStringLiteral("Etiqueta"), true));
    QWidget* ficha = g->entradas.value(QStringLiteral("Etiqueta")).contenido;
    const auto tamanoDe = [](QWidget* w) {
        // A style sheet font is applied when the widget is polished, which Qt otherwise leaves
        // until it is first shown; font() could return the unstyled size without this.
        w->ensurePolished();
        return w->font().pixelSize();
    };
    QCOMPARE(tamanoDe(g->categorias.at(0).cabecera), tamanos.at(0));
    QCOMPARE(tamanoDe(g->entradas.value(QStringLiteral("Etiqueta")).fila), tamanos.at(1));
    QCOMPARE(tamanoDe(ficha->findChild<QLabel*>(QStringLiteral("guiaTexto"))), tamanos.at(2));
    QCOMPARE(tamanoDe(ficha->findChild<QLabel*>(QStringLiteral("guiaCodigo"))), tamanos.at(2));
    QCOMPARE(tamanoDe(ficha->findChild<QLabel*>(QStringLiteral("guiaLinks"))), tamanos.at(3));
    QCOMPARE(tamanoDe(g->categorias.at(0).cuerpo->findChild<QLabel*>(QStringLiteral("guiaPregunta"))),
             tamanos.at(4));
}

void GuiaPrueba::ajustesAlEmpezar_data() {
    // An invalid QVariant means that nothing is written, which is how the first row tests the
    // defaults. Saved zooms are brought into range: 7.0 becomes 3.0 and 0.1 becomes 0.5. An
    // unknown category leaves the accordion closed, with -1.
    QTest::addColumn<QVariant>("zoomGuardado");
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("abierta");
    QTest::newRow("nada guardado") << QVariant() << QString() << 1.0 << -1;
    QTest::newRow("categoría guardada") << QVariant(1.4) << "sonido" << 1.4 << indiceDeCategoria("sonido");
    QTest::newRow("zoom de más") << QVariant(7.0) << "nodos" << 3.0 << 0;
    QTest::newRow("zoom de menos") << QVariant(0.1) << "" << 0.5 << -1;
    QTest::newRow("categoría que no hay") << QVariant(1.0) << "no_hay" << 1.0 << -1;
}

void GuiaPrueba::ajustesAlEmpezar() {
    QFETCH(QVariant, zoomGuardado);
    QFETCH(QString, categoria);
    QFETCH(double, zoom);
    QFETCH(int, abierta);
    if (zoomGuardado.isValid())
        ajustes().setValue(QStringLiteral("guia/zoom"), zoomGuardado);
    if (!categoria.isEmpty())
        ajustes().setValue(QStringLiteral("guia/categoria"), categoria);
    const auto g = nueva();
    QCOMPARE(g->zoom, zoom);
    QCOMPARE(g->abierta, abierta);
    // With -1 no body may be visible; with any other value exactly that one is.
    QCOMPARE(cuerposVisibles(*g), abierta < 0 ? QList<int>() : QList<int>{abierta});
    if (abierta >= 0) {
        // Abrirla al empezar vuelve a escribir lo leído, con el zoom ya acotado.
        QCOMPARE(ajustes().value(QStringLiteral("guia/categoria")).toString(), categoria);
        QCOMPARE(ajustes().value(QStringLiteral("guia/zoom")).toDouble(), zoom);
        QCOMPARE(cabecera(*g, abierta).left(4), QStringLiteral("[-] "));
    }
}

// ---- fichas ----

void GuiaPrueba::fichaSecciones_data() {
    QTest::addColumn<FichaGuia>("ficha");
    QTest::addColumn<QStringList>("titulos");  // los de las etiquetas, en orden; "" si no es sección

    FichaGuia vacia;
    vacia.id = vacia.nombre = QStringLiteral("nada");
    vacia.tipo = QStringLiteral("metodo");
    // The "Qué es" section appears even when its text is empty; the other sections need something
    // to show.
    QTest::newRow("solo qué es") << vacia << QStringList{QStringLiteral("Qué es")};

    // Has a value for each optional section except the usage example. The cases after it are
    // copies with fields removed, so each one shows which section goes missing and why.
    FichaGuia nodo;
    nodo.nombre = QStringLiteral("Etiqueta");
    nodo.tipo = QStringLiteral("nodo");
    nodo.hereda = QStringList{QStringLiteral("Control"), QStringLiteral("NodoBase")};
    nodo.nodo = QStringLiteral("Control");
    nodo.queEs = QStringLiteral("Un texto.");
    nodo.paraQue = QStringLiteral("Para mostrar.");
    nodo.cuando = QStringList{QStringLiteral("uno")};
    nodo.ojo = QStringLiteral("cuidado");
    nodo.relacionado = QStringList{QStringLiteral("si")};
    QTest::newRow("nodo completo") << nodo
        << QStringList{QStringLiteral("Hereda de"), QStringLiteral("Es de"), QStringLiteral("Qué es"),
                       QStringLiteral("Para qué sirve"), QStringLiteral("Cuándo usarla"),
                       QStringLiteral("Qué se puede cambiar (Inspector)"), QStringLiteral(""), QStringLiteral("")};

    // The Inspector section disappears because the catalogue has no properties to offer for this
    // name, although the type is still a node.
    FichaGuia desconocido = nodo;
    desconocido.nombre = QStringLiteral("NodoBase");
    desconocido.nodo.clear();
    desconocido.ojo.clear();
    desconocido.relacionado.clear();
    QTest::newRow("nodo que el catálogo no conoce") << desconocido
        << QStringList{QStringLiteral("Hereda de"), QStringLiteral("Qué es"), QStringLiteral("Para qué sirve"),
                       QStringLiteral("Cuándo usarla")};

    // Keeps the inheritance list and takes a name the catalogue knows, so the two node sections
    // can be missing only because of the type.
    FichaGuia metodo = desconocido;
    metodo.nombre = QStringLiteral("Etiqueta");
    metodo.tipo = QStringLiteral("metodo");
    QTest::newRow("no es nodo") << metodo
        << QStringList{QStringLiteral("Qué es"), QStringLiteral("Para qué sirve"), QStringLiteral("Cuándo usarla")};
}

void GuiaPrueba::fichaSecciones() {
    QFETCH(FichaGuia, ficha);
    QFETCH(QStringList, titulos);
    const auto g = nueva();
    // armarContenido returns a card without a parent, so the caller owns it and the unique_ptr
    // deletes it.
    std::unique_ptr<QWidget> tarjeta(g->armarContenido(ficha));
    QCOMPARE(tarjeta->objectName(), QStringLiteral("guiaFicha"));
    QVERIFY(!tarjeta->parentWidget());
    QStringList vistos;
    for (QLabel* l : etiquetas(tarjeta.get())) {
        if (l->objectName() != QLatin1String("guiaTexto")) {
            vistos.append(QString());
            continue;
        }
        QVERIFY(l->wordWrap());
        QCOMPARE(l->textInteractionFlags(), Qt::TextSelectableByMouse);
        const QString inicio = QStringLiteral("<b style='color:#7ab87a'>");
        QVERIFY(l->text().startsWith(inicio));
        // Drops the opening tag and keeps what comes before "</b>", so "<b
        // style='color:#7ab87a'>Es de</b><br>Control" gives "Es de".
        vistos.append(l->text().mid(inicio.size()).section(QStringLiteral("</b>"), 0, 0));
    }
    QCOMPARE(vistos, titulos);

    if (titulos.first() == QLatin1String("Hereda de")) {
        QCOMPARE(etiquetas(tarjeta.get()).first()->text(),
                 kSeccion.arg(QStringLiteral("Hereda de"), QStringLiteral("Control → NodoBase")));
    }
    if (titulos.contains(QStringLiteral("Qué se puede cambiar (Inspector)"))) {
        QStringList props;
        for (const PropiedadDef& p : Catalogo::el().porNombre(QStringLiteral("Etiqueta"))->propiedades)
            props.append(kCode.arg(p.es));
        QVERIFY(!props.isEmpty());
        // Index 5 follows from the complete node, the one row with this section: five sections
        // come before it.
        QCOMPARE(etiquetas(tarjeta.get()).at(5)->text(),
                 kSeccion.arg(QStringLiteral("Qué se puede cambiar (Inspector)"), props.join(QStringLiteral(", "))));
    }
}

void GuiaPrueba::fichaEscapa_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("html");
    // Backticks turn into code only as a pair with something between them; a lone one or an empty
    // pair stays as typed. Text is HTML-escaped both inside and outside the code.
    QTest::newRow("código entre comillas") << "usá `mover()` ya" << "usá " + kCode.arg("mover()") + " ya";
    QTest::newRow("dos códigos") << "`a` y `b`" << kCode.arg("a") + " y " + kCode.arg("b");
    QTest::newRow("comilla sola") << "a ` b" << "a ` b";
    QTest::newRow("comillas vacías") << "a `` b" << "a `` b";
    QTest::newRow("menor y ampersand") << "a < b & c \"d\" > e" << "a &lt; b &amp; c &quot;d&quot; &gt; e";
    QTest::newRow("dentro del código") << "`x<y && z`" << kCode.arg("x&lt;y &amp;&amp; z");
    // Guards against filling the template with chained arg() calls, which would take the "%1" of
    // the text for a placeholder.
    QTest::newRow("parece un marcador") << "%1 y %2" << "%1 y %2";
}

void GuiaPrueba::fichaEscapa() {
    QFETCH(QString, texto);
    QFETCH(QString, html);
    FichaGuia f;
    f.queEs = texto;
    // The second item makes the separator visible: items are joined with "<br>" and each one
    // starts with "- ".
    f.cuando = QStringList{texto, QStringLiteral("otro")};
    f.ojo = texto;
    f.relacionado = QStringList{texto};
    const auto g = nueva();
    std::unique_ptr<QWidget> tarjeta(g->armarContenido(f));
    const QList<QLabel*> l = etiquetas(tarjeta.get());
    // The empty fields add no label, so what remains is the description, the uses, the warning and
    // the related keys, in that order.
    QCOMPARE(l.size(), 4);
    QCOMPARE(l.at(0)->text(), kSeccion.arg(QStringLiteral("Qué es"), html));
    QCOMPARE(l.at(1)->text(), kSeccion.arg(QStringLiteral("Cuándo usarla"), "- " + html + "<br>- otro"));
    QCOMPARE(l.at(2)->objectName(), QStringLiteral("guiaOjo"));
    QCOMPARE(l.at(2)->text(),
             QStringLiteral("<b style='color:#e8b84b'>¡Ojo!</b><br><span style='color:#e8d8b0'>%1</span>").arg(html));
    // Las claves relacionadas solo se escapan: las comillas invertidas quedan.
    QCOMPARE(l.at(3)->text(), QStringLiteral("<span style='color:#c8c8c8'>Relacionado con: </span>"
                                             "<span style='color:#556055'>%1</span>")
                                  .arg(texto.toHtmlEscaped()));
}

void GuiaPrueba::fichaEjemplo() {
    FichaGuia f;
    f.queEs = QStringLiteral("x");
    f.comoSeUsa = QStringLiteral("si listo:\n\tsaltar()\n\t\tlisto = falso");
    f.ojo = QStringLiteral("ojo");
    const auto g = nueva();
    std::unique_ptr<QWidget> tarjeta(g->armarContenido(f));
    QList<QLabel*> l = etiquetas(tarjeta.get());
    QCOMPARE(l.size(), 4);
    QCOMPARE(l.at(1)->objectName(), QStringLiteral("guiaSubtitulo"));
    QCOMPARE(l.at(1)->text(), QStringLiteral("Cómo se usa"));
    QCOMPARE(l.at(2)->objectName(), QStringLiteral("guiaCodigo"));
    // Plain text keeps signs such as "<" in the code from being read as markup.
    QCOMPARE(l.at(2)->textFormat(), Qt::PlainText);
    // Each tab becomes four spaces, so the two tabs of the last line give eight.
    QCOMPARE(l.at(2)->text(), QStringLiteral("si listo:\n    saltar()\n        listo = falso"));
    QVERIFY(l.at(2)->wordWrap());
    QCOMPARE(l.at(3)->objectName(), QStringLiteral("guiaOjo"));

    // Pendiente: el aviso va en lugar del ejemplo, y el ojo sigue.
    f.estado = QStringLiteral("pendiente");
    // The old card is deleted here along with its labels, so the pointers in l must be fetched
    // again before they are used.
    tarjeta.reset(g->armarContenido(f));
    l = etiquetas(tarjeta.get());
    QCOMPARE(l.size(), 3);
    QCOMPARE(l.at(1)->objectName(), QStringLiteral("guiaPendiente"));
    QCOMPARE(l.at(1)->text(),
             QStringLiteral("[ próximamente ]\nEsta función está planificada para una versión futura de Mi Tolvo."));
    QVERIFY(l.at(1)->wordWrap());
    QCOMPARE(l.at(2)->objectName(), QStringLiteral("guiaOjo"));

    // Una línea larga del ejemplo se parte: no obliga a la ficha a ser tan ancha como ella.
    f.estado.clear();
    f.comoSeUsa = QStringLiteral("escribir_mensajes(\"") + QStringLiteral("una palabra ").repeated(30)
                  + QStringLiteral("\")");
    tarjeta.reset(g->armarContenido(f));
    QLabel* codigo = tarjeta->findChild<QLabel*>(QStringLiteral("guiaCodigo"));
    // The width the example would need on a single line. The 30 repetitions give 360 characters
    // with spaces to break at, so a label that wraps stays well under a quarter of it.
    const int largo = codigo->fontMetrics().horizontalAdvance(f.comoSeUsa);
    QVERIFY(codigo->minimumSizeHint().width() < largo / 4);
    QVERIFY(tarjeta->minimumSizeHint().width() < largo / 4);
}

void GuiaPrueba::fichaRelacionadas() {
    FichaGuia f;
    // Covers an id, a displayed name, an unknown key, a name without its parentheses and a key
    // with HTML signs. Keys that navigation can resolve become links and the others are greyed
    // out, so a reader is never offered a link that leads nowhere.
    f.relacionado = QStringList{QStringLiteral("si"), QStringLiteral("ServidorAudio"), QStringLiteral("no_hay"),
                                QStringLiteral("agregar"), QStringLiteral("<x>")};
    const auto g = nueva();
    std::unique_ptr<QWidget> tarjeta(g->armarContenido(f));
    QLabel* l = tarjeta->findChild<QLabel*>(QStringLiteral("guiaLinks"));
    QVERIFY(l);
    QVERIFY(l->wordWrap());
    const auto enlace = [](const QString& k) {
        // The link carries the key as it was written, not the id; navegarA resolves it when the
        // link is followed.
        return QStringLiteral("<a href='%1' style='color:#7ab87a;text-decoration:none'>%1</a>").arg(k);
    };
    const auto gris = [](const QString& k) { return QStringLiteral("<span style='color:#556055'>%1</span>").arg(k); };
    const QString barra = QStringLiteral(" <span style='color:#4a6a4a'>|</span> ");
    QCOMPARE(l->text(), QStringLiteral("<span style='color:#c8c8c8'>Relacionado con: </span>") + enlace("si") + barra
                            + enlace("ServidorAudio") + barra + gris("no_hay") + barra + enlace("agregar") + barra
                            + gris("&lt;x&gt;"));
    // Five keys need four separators, none before the first or after the last.
    QCOMPARE(l->text().count(QStringLiteral(">|<")), 4);
}

void GuiaPrueba::enlaceNavega() {
    const auto g = nueva();
    QVERIFY(g->navegarA(QStringLiteral("ReproductorAudio"), true));
    QLabel* enlaces = g->entradas.value(QStringLiteral("ReproductorAudio")).contenido->findChild<QLabel*>(
        QStringLiteral("guiaLinks"));
    QVERIFY(enlaces);
    QVERIFY(enlaces->text().contains(QStringLiteral("<a href='ServidorAudio'")));
    // Emits the signal that QLabel sends when a link is followed, which avoids having to find the
    // link's position on screen. The key is a displayed name, so the history must end up with its
    // id, servidor_audio.
    emit enlaces->linkActivated(QStringLiteral("ServidorAudio"));
    QCOMPARE(g->historial, (QStringList{QStringLiteral("ReproductorAudio"), QStringLiteral("servidor_audio")}));
    QVERIFY(g->entradas.value(QStringLiteral("servidor_audio")).contenido->isVisible());
    QVERIFY(g->atras->isEnabled());
}

}  // namespace tolvo

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included here, after
// the declaration; without it the meta-object would be missing at link time.
MI_TOLVO_PRUEBA(tolvo::GuiaPrueba)
#include "guia_prueba.moc"
