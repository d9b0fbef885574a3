/*
 * Shows the blocks that suit a piece and starts the drag that carries one of them away. The panel
 * remembers the category, the modelo and conCodigo; a click on a category or a call to mostrarPara
 * passes all three to PaletaBloques::mostrar, which rebuilds the list of definitions and a
 * rectangle for each. Painting and mouse presses then read those two lists by the same index, so
 * they must be filled together. While a message takes the place of the blocks, nothing can be
 * dragged.
 */
#include "app/acciones.h"

#include "app/dibujo_bloques.h"

#include <QButtonGroup>
#include <QDrag>
#include <QGridLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quimbal {

namespace {

constexpr double kIzquierda = 10;
constexpr double kPrimera = 12;
constexpr double kEntreCajas = 16;
constexpr double kDentroVacio = 26;
constexpr double kExtraContenedor = 44;   // adentro vacío de 26 y la barra de 18
constexpr int kMargenMensaje = 12;

// The single arg call fills all three %1 marks, so text, border and checked background share the
// same slightly darkened colour.
QString estiloDeBoton(const QColor& color) {
    return QStringLiteral("QPushButton{background:#FFFFFF;color:%1;border:2px solid %1;border-radius:17px;"
                          "font-weight:700;padding:4px 8px;}"
                          "QPushButton:checked{background:%1;color:#FFFFFF;}")
        .arg(color.darker(110).name());
}

}  // namespace

// With conCodigo the list stays empty, which makes muestraMensaje true. An empty modelo still
// matches the definitions that have no model list, so bloques can hold entries and set the minimum
// size while the message is showing.
void PaletaBloques::mostrar(const QString& categoria, const QString& modelo, bool conCodigoAhora) {
    bloques.clear();
    conCodigo = conCodigoAhora;
    if (!conCodigo) {
        for (const DefBloque& def : catalogo()) {
            if (def.categoria == categoria && sirveEn(def, modelo))
                bloques.append(&def);
        }
    }
    sinPieza = modelo.isEmpty();
    cajas.clear();
    double y = kPrimera;
    double masAncho = 0;
    for (const DefBloque* def : std::as_const(bloques)) {
        // The width depends on what the holes contain, so it is measured with the same starting
        // values that paintEvent and the drag image use.
        const QStringList valores = bloqueNuevo(def->id).valores;
        const double w = dibujo::ancho(*def, valores);
        // With an altoArriba of 40 the first box is 40 high and the next starts at 12 + 40 + 16 =
        // 68; as a container it is 84 high and the next starts at 112.
        const double h = dibujo::altoArriba(*def) + (def->forma == 2 ? kExtraContenedor : 0);
        cajas.append(QRectF(kIzquierda, y, w, h));
        y += h + kEntreCajas;
        masAncho = std::max(masAncho, w + 20);
    }
    // The scroll area resizes its widget but respects this minimum, and that is what makes a long
    // list scroll.
    if (bloques.isEmpty())
        setMinimumSize(0, 22);
    else
        setMinimumSize(int(masAncho), int(y + 10));
    update();
}

// Shared by painting and mouse presses, so a block that isn't drawn can't be picked up.
bool PaletaBloques::muestraMensaje() const {
    return sinPieza || bloques.isEmpty();
}

void PaletaBloques::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    if (!muestraMensaje()) {
        for (qsizetype i = 0; i < bloques.size(); ++i) {
            const DefBloque& def = *bloques.at(i);
            dibujo::pintar(pintor, def, bloqueNuevo(def.id).valores, cajas.at(i).topLeft(), cajas.at(i).width(),
                           kDentroVacio, false);
        }
        return;
    }
    QString mensaje;
    // Tested first because the other messages speak of a piece, and here there is none.
    if (sinPieza)
        mensaje = QStringLiteral("Elegí algo del escenario para ver qué puede hacer.");
    else if (conCodigo && !codigoALaVista)
        mensaje = QStringLiteral("Esta pieza tiene código escrito a mano: sus bloques no andan.");
    else if (conCodigo)
        mensaje = QStringLiteral("Esta pieza se programa con código: lo que hace está en la pestaña "
                                 "«Código Mi Tolvo» del Guion.");
    else
        mensaje = QStringLiteral("En esta categoría no hay acciones para esta pieza.");
    pintor.setFont(font());
    pintor.setPen(QColor(QStringLiteral("#7A6E7D")));
    // Los bloques listados pueden hacer a la paleta más ancha que lo que se ve (no hay barra
    // horizontal): el mensaje se corta en renglones dentro de lo visible.
    QRect lugar = rect();
    if (parentWidget() && parentWidget()->isVisible())
        lugar.setWidth(qMin(lugar.width(), parentWidget()->width() - lugar.x()));
    pintor.drawText(QRectF(lugar.adjusted(kMargenMensaje, kMargenMensaje, -kMargenMensaje, -kMargenMensaje)),
                    Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, mensaje);
}

void PaletaBloques::mousePressEvent(QMouseEvent* evento) {
    if (muestraMensaje())
        return;
    const QPointF donde = evento->position();
    // The boxes are stacked with gaps and can't overlap, so at most one contains the point; a
    // press in a gap finds none.
    const auto caja = std::find_if(cajas.cbegin(), cajas.cend(), [&](const QRectF& c) { return c.contains(donde); });
    if (caja == cajas.cend())
        return;
    const DefBloque& def = *bloques.at(caja - cajas.cbegin());

    auto* datos = new QMimeData;
    datos->setData(QString::fromLatin1(kMimeBloque), def.id.toUtf8());

    const int w = qRound(caja->width());
    const int h = qRound(caja->height());
    // The extra pixels make room for the (1, 1) offset of the drawing, with some slack below.
    QPixmap imagen(w + 2, h + 8);
    imagen.fill(Qt::transparent);
    {
        QPainter pintor(&imagen);
        dibujo::pintar(pintor, def, bloqueNuevo(def.id).valores, QPointF(1, 1), caja->width(), kDentroVacio, false);
    }

    // QDrag takes ownership of datos, and Qt deletes the drag when it ends. exec doesn't return
    // until then, with events still being handled meanwhile.
    auto* arrastre = new QDrag(this);
    arrastre->setMimeData(datos);
    arrastre->setPixmap(imagen);
    // Keeps the grabbed point under the cursor: a press 30 to the right of the box corner and 8
    // below it gives (30, 8).
    arrastre->setHotSpot((donde - caja->topLeft()).toPoint());
    arrastre->exec(Qt::CopyAction);
}

Acciones::Acciones(QWidget* parent) : QWidget(parent) {
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(6, 6, 6, 6);
    capa->setSpacing(6);

    auto* grilla = new QGridLayout;
    grilla->setSpacing(5);
    botones = new QButtonGroup(this);
    botones->setExclusive(true);
    const QList<Categoria>& lista = categorias();
    for (int b = 0; b < lista.size(); ++b) {
        auto* boton = new QPushButton(lista.at(b).nombre, this);
        boton->setCheckable(true);
        boton->setMinimumHeight(34);
        boton->setStyleSheet(estiloDeBoton(lista.at(b).color));
        // The index in categorias doubles as the button id that idClicked hands back; id 5 lands
        // in row 2, column 1.
        botones->addButton(boton, b);
        grilla->addWidget(boton, b / 2, b % 2);
    }
    capa->addLayout(grilla);

    desplazable = new QScrollArea(this);
    desplazable->setWidgetResizable(true);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->viewport()->setStyleSheet(QStringLiteral("background: #FFFFFF;"));
    // Created without a parent because setWidget makes the scroll area its owner.
    paleta = new PaletaBloques;
    desplazable->setWidget(paleta);
    capa->addWidget(desplazable, 1);

    // idClicked answers to user clicks and not to setChecked, so the constructor has to set the
    // first category and call mostrar itself.
    connect(botones, &QButtonGroup::idClicked, this, [this](int id) {
        const QList<Categoria>& filas = categorias();
        categoria = id >= 0 && id < filas.size() ? filas.at(id).nombre : QString();
        paleta->mostrar(categoria, modelo, conCodigo);
    });

    if (!lista.isEmpty()) {
        botones->button(0)->setChecked(true);
        categoria = lista.first().nombre;
    }
    paleta->mostrar(categoria, modelo, conCodigo);
}

// The category is kept, so choosing another piece leaves the same button checked and filters its
// blocks again.
void Acciones::mostrarPara(const QString& modeloNuevo, bool conCodigoNuevo) {
    modelo = modeloNuevo;
    conCodigo = conCodigoNuevo;
    paleta->mostrar(categoria, modelo, conCodigo);
}

// global is in screen coordinates. A hidden panel contains no point, although its rectangle still
// exists.
bool Acciones::contiene(const QPoint& global) const {
    return isVisible() && rect().contains(mapFromGlobal(global));
}

}  // namespace quimbal
