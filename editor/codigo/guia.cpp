/*
 * Builds the guide as an accordion, with a header and a body for each category and a row for each
 * entry, whose content is not built until it is first opened. Row clicks go to alternarEntrada,
 * while related links and the history buttons go through navegarA, which resolves the key, opens
 * the category and then the entry. The search only shows and hides widgets, so clearing it brings
 * back the category held in abierta. Positions in categorias match those in the guide data, and
 * entradas finds a row by its id. The constructor has to create the widgets and read the saved
 * zoom before it opens the saved category, because opening one saves the state.
 */
#include "editor/codigo/guia.h"

#include "modelo/datos_guia.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tolvo {

namespace {

constexpr double kZoomMinimo = 0.5;
constexpr double kZoomMaximo = 3.0;
constexpr int kHistorialMaximo = 20;

// Reading and saving both come through here, so they use the same store. The names given are part
// of its location: changing them leaves the saved state behind.
QSettings ajustes() {
    return QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Tolvo"));
}

QString marcador(const QString& tipo) {
    static const QHash<QString, QString> marcas = {
        {QStringLiteral("keyword"), QStringLiteral("[ ]")},
        {QStringLiteral("funcion_global"), QStringLiteral("f()")},
        {QStringLiteral("funcion_virtual"), QStringLiteral("@")},
        {QStringLiteral("clase"), QStringLiteral("{C}")},
        {QStringLiteral("nodo"), QStringLiteral("{N}")},
        {QStringLiteral("singleton"), QStringLiteral("[S]")},
        {QStringLiteral("enum"), QStringLiteral("==")},
        {QStringLiteral("constante"), QStringLiteral("#")},
        {QStringLiteral("literal"), QStringLiteral("\"")},
    };
    // A type that is not in the table gets a dot.
    return marcas.value(tipo, QStringLiteral("."));
}

QString cabeceraDe(const QString& nombre, bool abierta) {
    return (abierta ? QStringLiteral("[-] ") : QStringLiteral("[+] ")) + nombre;
}

// Un botón muestra "&" como atajo de teclado: se duplica para que se lea tal cual.
QString textoDeBoton(const QString& texto) {
    // replace modifies the string it is called on, so it works on a copy.
    QString salida = texto;
    return salida.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The query must arrive in lower case, as buscar sends it: only the fields are lowered here, so
// "Mov" would match nothing while "mov" finds "Mover".
bool coincide(const FichaGuia& f, const QString& consulta) {
    if (f.nombre.toLower().contains(consulta) || f.queEs.toLower().contains(consulta)
        || f.paraQue.toLower().contains(consulta) || f.enGodot.toLower().contains(consulta))
        return true;
    return std::any_of(f.tags.cbegin(), f.tags.cend(),
                       [&](const QString& tag) { return tag.toLower().contains(consulta); });
}

// Tamaño en píxeles de una letra con el zoom, redondeado (mitades hacia afuera) y acotado a 8..40.
QString tamano(int base, double zoom) {
    // With base 15 and zoom 1.1, 16.5 gives 17. At the extremes, 13 at 0.5 gives 7 and rises to 8,
    // and 17 at 3.0 gives 51 and drops to 40. The limits are long because std::clamp wants the
    // three values of one type.
    const long px = std::lround(base * zoom);
    return QString::number(std::clamp(px, 8L, 40L));
}

}  // namespace

Guia::Guia(QWidget* parent) : QWidget(parent) {
    // The "#guia QScrollArea" selector of aplicarZoom depends on this name.
    setObjectName(QStringLiteral("guia"));
    // Has to exist before armarBarra, which adds the bar through layout().
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    armarBarra();

    area = new QScrollArea(this);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    lienzo = new QWidget;
    lienzo->setObjectName(QStringLiteral("guiaLienzo"));
    // armarCategorias takes this layout back from lienzo, so it must be in place before that call.
    auto* capasLienzo = new QVBoxLayout(lienzo);
    capasLienzo->setContentsMargins(10, 10, 10, 10);
    capasLienzo->setSpacing(4);
    area->setWidget(lienzo);
    capas->addWidget(area, 1);

    armarCategorias();
    // The stretch goes after the categories and takes the spare height, which keeps them together
    // at the top.
    capasLienzo->addStretch(1);

    atras->setEnabled(false);
    adelante->setEnabled(false);
    // The wheel reaches the viewport of the scroll area first, so the filter goes there and not on
    // the area.
    area->viewport()->installEventFilter(this);

    QSettings s = ajustes();
    // Read before opening the category: abrirCategoria saves the zoom too, and would overwrite the
    // stored one with the initial 1.0. A stored value out of range is brought to the nearest
    // limit, so 9 becomes 3.0.
    zoom = std::clamp(s.value(QStringLiteral("guia/zoom"), 1.0).toDouble(), kZoomMinimo, kZoomMaximo);
    const QString guardada = s.value(QStringLiteral("guia/categoria")).toString();
    const QList<CategoriaGuia>& datos = DatosGuia::la().categorias;
    // If no category has the saved id, the guide starts with all of them closed.
    for (int i = 0; i < datos.size(); ++i)
        if (datos.at(i).id == guardada)
            abrirCategoria(i, false);
    aplicarZoom();
}

void Guia::armarBarra() {
    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("guiaBarra"));
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(8, 6, 8, 6);
    atras = new QPushButton(QStringLiteral("< Atrás"), barra);
    adelante = new QPushButton(QStringLiteral("Adelante >"), barra);
    busqueda = new QLineEdit(barra);
    busqueda->setPlaceholderText(QStringLiteral("Buscar en la guía..."));
    auto* borrar = new QPushButton(QStringLiteral("x"), barra);
    borrar->setFixedWidth(34);
    borrar->setStyleSheet(QStringLiteral("padding:4px 0;"));
    borrar->setToolTip(QStringLiteral("Borrar la búsqueda"));
    fila->addWidget(atras);
    fila->addWidget(adelante);
    fila->addSpacing(8);
    fila->addWidget(busqueda, 1);
    fila->addWidget(borrar);
    layout()->addWidget(barra);

    // Clearing the text also emits textChanged, so the "x" button and navegarA restore the list
    // through buscar.
    connect(busqueda, &QLineEdit::textChanged, this, &Guia::buscar);
    connect(borrar, &QPushButton::clicked, busqueda, &QLineEdit::clear);
    connect(atras, &QPushButton::clicked, this, [this] { moverHistorial(-1); });
    connect(adelante, &QPushButton::clicked, this, [this] { moverHistorial(1); });
}

void Guia::armarCategorias() {
    // The cast holds because the constructor gave lienzo a QVBoxLayout.
    auto* capasLienzo = static_cast<QVBoxLayout*>(lienzo->layout());
    const QList<CategoriaGuia>& datos = DatosGuia::la().categorias;
    for (int i = 0; i < datos.size(); ++i) {
        const CategoriaGuia& c = datos.at(i);
        auto* cabecera = new QPushButton(textoDeBoton(cabeceraDe(c.nombre, false)), lienzo);
        cabecera->setObjectName(QStringLiteral("guiaCat"));
        if (!c.pregunta.isEmpty())
            cabecera->setToolTip(c.pregunta);
        cabecera->setCursor(Qt::PointingHandCursor);
        capasLienzo->addWidget(cabecera);

        // The rows hang from this widget, so hiding it hides the whole category at once.
        auto* cuerpo = new QWidget(lienzo);
        auto* capasCuerpo = new QVBoxLayout(cuerpo);
        capasCuerpo->setContentsMargins(0, 2, 0, 6);
        capasCuerpo->setSpacing(2);
        if (!c.pregunta.isEmpty()) {
            auto* pregunta = new QLabel(c.pregunta, cuerpo);
            pregunta->setObjectName(QStringLiteral("guiaPregunta"));
            capasCuerpo->addWidget(pregunta);
        }
        // By reference on purpose: the address of f is stored in entradas, and that of a copy
        // would dangle after each turn.
        for (const FichaGuia& f : c.entradas) {
            // alternarEntrada looks for the ending "   >", three spaces included, to swap it for "
            // v"; changing it here means changing it there.
            const QString texto = QStringLiteral("  %1  %2   >").arg(marcador(f.tipo), f.nombre);
            auto* fila = new QPushButton(textoDeBoton(texto), cuerpo);
            fila->setObjectName(QStringLiteral("guiaEnt"));
            fila->setCursor(Qt::PointingHandCursor);
            capasCuerpo->addWidget(fila);
            const QString id = f.id;
            connect(fila, &QPushButton::clicked, this, [this, id] { alternarEntrada(id); });
            // Con ids repetidos se queda la última ficha; la fila de la anterior abre esa.
            entradas.insert(f.id, Entrada{fila, nullptr, i, &f});
        }
        // Hidden explicitly, so that isVisibleTo counts it as closed even before the window is
        // shown.
        cuerpo->hide();
        capasLienzo->addWidget(cuerpo);
        connect(cabecera, &QPushButton::clicked, this, [this, i] { abrirCategoria(i, true); });
        // One is appended per turn, so index i means the same category here, in the data and in
        // the click handler.
        categorias.append(Categoria{cabecera, cuerpo, c.nombre});
    }
}

void Guia::enfocarBusqueda() {
    busqueda->setFocus(Qt::OtherFocusReason);
    // With the old query selected, typing replaces it.
    busqueda->selectAll();
}

// Keeps a single category as the open one. With alternar, a category whose body is visible gets
// closed; without it, the category ends up open whatever its state, which is what navigation and
// the restored state need.
void Guia::abrirCategoria(int indice, bool alternar) {
    if (indice < 0 || indice >= categorias.size())
        return;
    Categoria& c = categorias[indice];
    // isVisibleTo ignores whether the guide itself is on screen; isVisible would say no while its
    // window or tab is hidden.
    const bool abrir = !alternar || !c.cuerpo->isVisibleTo(this);
    if (abierta >= 0 && abierta != indice && abierta < categorias.size()) {
        Categoria& otra = categorias[abierta];
        otra.cuerpo->hide();
        otra.cabecera->setText(textoDeBoton(cabeceraDe(otra.nombre, false)));
    }
    c.cuerpo->setVisible(abrir);
    c.cabecera->setText(textoDeBoton(cabeceraDe(c.nombre, abrir)));
    // -1 means that none is open. It is set before saving, since guardarEstado reads it.
    abierta = abrir ? indice : -1;
    guardarEstado();
}

void Guia::alternarEntrada(const QString& id) {
    const auto it = entradas.find(id);
    if (it == entradas.end())
        return;
    Entrada& e = it.value();
    // The content is built on the first opening and kept afterwards; closing the entry just hides
    // it.
    if (!e.contenido) {
        e.contenido = armarContenido(*e.ficha);
        // The parent of the row is the body of its category, which armarCategorias gave a
        // QVBoxLayout.
        auto* capasCuerpo = static_cast<QVBoxLayout*>(e.fila->parentWidget()->layout());
        // The explicit hide stops the layout from showing it on insertion, so the check below
        // finds it closed and opens it.
        e.contenido->hide();
        capasCuerpo->insertWidget(capasCuerpo->indexOf(e.fila) + 1, e.contenido);
    }
    // The text read from the button already has its "&" doubled; passing it through textoDeBoton
    // again would double them once more.
    QString texto = e.fila->text();
    if (!e.contenido->isVisibleTo(this)) {
        e.contenido->show();
        e.fila->setText(texto.replace(QStringLiteral("   >"), QStringLiteral("   v")));
        llevarArriba(id);
    } else {
        e.contenido->hide();
        e.fila->setText(texto.replace(QStringLiteral("   v"), QStringLiteral("   >")));
    }
}

void Guia::llevarArriba(const QString& id) {
    // La espera deja que el diseño ubique la ficha que se acaba de mostrar.
    QTimer::singleShot(30, this, [this, id] {
        // Looked up again by id when the time is up, instead of holding a reference to the entry
        // during the wait.
        const auto it = entradas.constFind(id);
        if (it == entradas.constEnd())
            return;
        // Measured from lienzo, the position does not depend on the current scroll and serves
        // directly as the value of the bar.
        const int arriba = it->fila->mapTo(lienzo, QPoint(0, 0)).y();
        // Leaves 8 pixels above the row: at 300 the bar goes to 292. At 5 it would be -3, and the
        // bar stops at its minimum.
        area->verticalScrollBar()->setValue(arriba - 8);
    });
}

void Guia::buscar(const QString& texto) {
    const QString consulta = texto.trimmed().toLower();
    // Fewer than two characters do not count as a search: " a " is left as "a" and restores the
    // accordion. With abierta at -1, every body stays hidden.
    if (consulta.size() < 2) {
        for (int i = 0; i < categorias.size(); ++i)
            categorias[i].cuerpo->setVisible(i == abierta);
        for (const Entrada& e : std::as_const(entradas))
            e.fila->show();
        return;
    }
    QList<bool> halladas(categorias.size(), false);
    for (const Entrada& e : std::as_const(entradas)) {
        const bool si = coincide(*e.ficha, consulta);
        e.fila->setVisible(si);
        // The content is a separate widget from its row; without this it would stay visible under
        // a row that is gone.
        if (!si && e.contenido)
            e.contenido->hide();
        // One match is enough to show the body of its category, whether or not it was the open
        // one.
        if (si)
            halladas[e.categoria] = true;
    }
    for (int i = 0; i < categorias.size(); ++i)
        categorias[i].cuerpo->setVisible(halladas.at(i));
}

bool Guia::navegarA(const QString& clave, bool registrar) {
    QString id = clave;
    // An exact id comes first; otherwise the guide data turns the key into an entry. Both checks
    // go before any change, so an unknown key leaves the view and the history as they were.
    if (!entradas.contains(id)) {
        const FichaGuia* f = DatosGuia::ficha(clave);
        if (!f || !entradas.contains(f->id))
            return false;
        id = f->id;
    }
    // Clearing runs buscar right away, which shows the rows again and leaves just the category in
    // abierta visible. The checks that follow rely on that state.
    if (!busqueda->text().isEmpty())
        busqueda->clear();
    const Entrada& e = entradas[id];
    if (e.categoria != abierta)
        abrirCategoria(e.categoria, false);
    // alternarEntrada would close an entry that is already open, so it is called just when the
    // content is not in view.
    if (!e.contenido || !e.contenido->isVisibleTo(this))
        alternarEntrada(id);

    // Taken after the step above, which creates the content if it did not exist. The QPointer
    // turns null if the widget is destroyed before the timer fires.
    const QPointer<QWidget> ficha = entradas[id].contenido;
    // The name in the selector keeps the border off the labels inside.
    ficha->setStyleSheet(QStringLiteral("#guiaFicha{border:2px solid #e8b84b;}"));
    QTimer::singleShot(1500, this, [ficha] {
        if (ficha)
            ficha->setStyleSheet(QString());
    });
    llevarArriba(id);

    if (registrar) {
        // Drops what was ahead of the current position: with A, B, C and posicion at 0, going to D
        // leaves A, D and posicion at 1. With an empty history, posicion is -1 and nothing is
        // erased.
        historial.erase(historial.begin() + (posicion + 1), historial.end());
        historial.append(id);
        // The oldest go first: a 21st visit leaves 20, with posicion at 19.
        while (historial.size() > kHistorialMaximo)
            historial.removeFirst();
        posicion = historial.size() - 1;
    }
    actualizarBotones();
    return true;
}

void Guia::moverHistorial(int paso) {
    const int destino = posicion + paso;
    if (destino < 0 || destino >= historial.size())
        return;
    // Moves before navigating, because navegarA updates the buttons from posicion. It passes false
    // so that the visit is not recorded, which would erase the steps ahead.
    posicion = destino;
    navegarA(historial.at(destino), false);
}

void Guia::actualizarBotones() {
    // With an empty history, posicion is -1 and both conditions are false.
    atras->setEnabled(posicion > 0);
    adelante->setEnabled(posicion < historial.size() - 1);
}

bool Guia::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == area->viewport() && evento->type() == QEvent::Wheel) {
        const auto* rueda = static_cast<QWheelEvent*>(evento);
        if (rueda->modifiers() & Qt::ControlModifier) {
            zoom += rueda->angleDelta().y() > 0 ? 0.1 : -0.1;
            // Going past a limit stays on it: from 3.0, one more step up is still 3.0.
            zoom = std::clamp(zoom, kZoomMinimo, kZoomMaximo);
            aplicarZoom();
            guardarEstado();
            // Consumes the event, so the list does not scroll while the zoom changes.
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}

void Guia::aplicarZoom() {
    const QString hoja = QStringLiteral(
        "#guiaLienzo, #guia QScrollArea { background:#1e2d1e; }\n"
        "#guiaBarra { background:#263d26; }\n"
        "#guiaBarra QLineEdit { background:#1e2d1e; color:#f2f2f2; border:1px solid #3a4a3a; padding:4px 6px; }\n"
        "#guiaCat { background:#263d26; color:#f2d16e; font-size:%1px; font-weight:bold; text-align:left;\n"
        "  border:none; border-radius:4px; padding:10px; }\n"
        "#guiaCat:hover { background:#2e4a2e; }\n"
        "#guiaPregunta { color:#8a9e8a; font-size:%5px; font-style:italic; padding:2px 10px 4px 10px; }\n"
        "#guiaEnt { background:#1e2d1e; color:#5aac2e; font-size:%2px; text-align:left; border:none;\n"
        "  border-radius:3px; padding:6px; font-family:Consolas; }\n"
        "#guiaEnt:hover { background:#263d26; }\n"
        "#guiaFicha { background:#172317; border-radius:4px; }\n"
        "#guiaTexto { color:#f2f2f2; font-size:%3px; }\n"
        "#guiaSubtitulo { color:#c8c8c8; font-size:%3px; }\n"
        "#guiaCodigo { background:#141f14; color:#f2f2f2; font-family:Consolas; font-size:%3px; padding:10px;\n"
        "  border-radius:4px; }\n"
        "#guiaOjo { background:#2e2000; border:2px solid #e8b84b; border-radius:4px; padding:8px; font-size:%3px; }\n"
        "#guiaPendiente { color:rgba(200,200,200,180); font-size:%3px; }\n"
        "#guiaLinks { font-size:%4px; }");
    // The number of each marker follows the order of the arguments: headers, rows, texts, links
    // and question. At zoom 1.5 they give 26, 23, 21, 20 and 20 pixels. The sheet is set on the
    // guide itself, so it also reaches content built later.
    setStyleSheet(hoja.arg(tamano(17, zoom), tamano(15, zoom), tamano(14, zoom), tamano(13, zoom),
                           tamano(13, zoom)));
}

void Guia::guardarEstado() {
    const QList<CategoriaGuia>& datos = DatosGuia::la().categorias;
    QSettings s = ajustes();
    // Saves the id and not the index, so reordering the categories does not change which one is
    // restored. With none open it saves an empty string.
    s.setValue(QStringLiteral("guia/categoria"),
               abierta >= 0 && abierta < datos.size() ? datos.at(abierta).id : QString());
    s.setValue(QStringLiteral("guia/zoom"), zoom);
}

}  // namespace tolvo
