/*
 * Lets the user build a tile set from an image for the selected TileMapLayer node and paint its
 * cells with it. The tile set and the painted cells live in the node's properties, while the panel
 * keeps the chosen tile and a record of what it last drew, to avoid needless rebuilding. rehacer()
 * is the centre: it reads the node and shows the building page, the painting page or just a hint.
 * Edits store the new property first, then tell the scene through cambioUnNodo. The pincel signal
 * reports whether the brush is active, and pintar() applies the chosen tile to one cell.
 */
#include "editor/paneles/panel_baldosas.h"

#include "editor/escena_abierta.h"
#include "modelo/baldosas.h"
#include "modelo/cuadros.h"
#include "modelo/nodo.h"
#include "modelo/proyecto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvo {

namespace {

const QString kJuego = QStringLiteral("tile_set");
const QString kCeldas = QStringLiteral("tile_map_data");
const QString kTitulo = QStringLiteral("Baldosas");

// El motor no recorta baldosas de un SVG: no se ofrecen.
bool sirveDeBaldosas(const QString& ruta) {
    static const QStringList extensiones{QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                         QStringLiteral(".webp")};
    // Only the ending of the path is compared, ignoring case, so "Suelo.PNG" is accepted; the
    // contents of the image are not looked at.
    return std::any_of(extensiones.begin(), extensiones.end(),
                       [&ruta](const QString& e) { return ruta.endsWith(e, Qt::CaseInsensitive); });
}

QSpinBox* cajaDeTamano(QWidget* padre) {
    auto* caja = new QSpinBox(padre);
    caja->setRange(4, 512);
    caja->setValue(32);
    caja->setSuffix(QStringLiteral(" px"));
    return caja;
}

QIcon iconoDeBaldosa(const QPixmap& imagen, QPoint baldosa, QPoint tamano, bool choca) {
    QPixmap lienzo(40, 40);
    lienzo.fill(QColor::fromString("#1a1f1a"));
    QPainter p(&lienzo);
    if (!imagen.isNull()) {
        // Tiles are addressed by column and row, so the source rectangle is a plain
        // multiplication: tile (2, 1) at 16 × 16 starts at pixel (32, 16). It is then scaled to 36
        // × 36 whatever its proportions.
        const QRect pedazo(baldosa.x() * tamano.x(), baldosa.y() * tamano.y(), tamano.x(), tamano.y());
        p.drawPixmap(QRect(2, 2, 36, 36), imagen, pedazo);
    }
    if (choca) {
        p.setPen(QPen(QColor(0, 153, 179), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p.drawRect(QRectF(QPointF(1, 1), QPointF(37, 37)));
    }
    return QIcon(lienzo);
}

}  // namespace

PanelBaldosas::PanelBaldosas(QWidget* padre) : QWidget(padre) {
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(6, 4, 6, 4);
    ayuda = new QLabel(this);
    ayuda->setObjectName(QStringLiteral("secundario"));
    ayuda->setWordWrap(true);
    todo->addWidget(ayuda, 0);
    paginas = new QStackedWidget(this);
    // The order matters: rehacer() and mostrarArmar() select the pages by index, 0 to build and 1
    // to paint.
    paginas->addWidget(paginaArmar());
    paginas->addWidget(paginaPintar());
    todo->addWidget(paginas, 1);
}

PanelBaldosas::~PanelBaldosas() = default;

QWidget* PanelBaldosas::paginaArmar() {
    auto* pagina = new QWidget(this);
    auto* formulario = new QFormLayout(pagina);
    cajaImagen = new QComboBox(pagina);
    formulario->addRow(QStringLiteral("Imagen de baldosas"), cajaImagen);
    auto* tamano = new QHBoxLayout;
    cajaAncho = cajaDeTamano(pagina);
    tamano->addWidget(cajaAncho);
    tamano->addWidget(new QLabel(QStringLiteral("×"), pagina));
    cajaAlto = cajaDeTamano(pagina);
    tamano->addWidget(cajaAlto);
    tamano->addStretch(1);
    formulario->addRow(QStringLiteral("Tamaño de cada baldosa"), tamano);
    cajaChoque = new QCheckBox(QStringLiteral("Las baldosas chocan (se puede pisar y chocar contra ellas)"), pagina);
    cajaChoque->setChecked(true);
    formulario->addRow(cajaChoque);
    auto* usar = new QPushButton(QStringLiteral("Usar esta imagen"), pagina);
    formulario->addRow(usar);
    connect(usar, &QPushButton::clicked, this, &PanelBaldosas::usarImagen);
    return pagina;
}

QWidget* PanelBaldosas::paginaPintar() {
    auto* pagina = new QWidget(this);
    auto* capas = new QVBoxLayout(pagina);
    capas->setContentsMargins(0, 0, 0, 0);
    auto* arriba = new QHBoxLayout;
    botonPintar = new QToolButton(pagina);
    botonPintar->setText(QStringLiteral("✎ Pintar"));
    botonPintar->setToolTip(QStringLiteral("En el editor 2D: clic izquierdo pinta, clic derecho borra"));
    botonPintar->setCheckable(true);
    arriba->addWidget(botonPintar);
    arriba->addWidget(
        new QLabel(QStringLiteral("Clic izquierdo pinta · derecho borra · clic derecho en la paleta: choca o no"), pagina));
    arriba->addStretch(1);
    auto* cambiar = new QPushButton(QStringLiteral("Cambiar imagen…"), pagina);
    arriba->addWidget(cambiar);
    capas->addLayout(arriba);

    paleta = new QListWidget(pagina);
    paleta->setViewMode(QListView::IconMode);
    paleta->setIconSize(QSize(40, 40));
    paleta->setMovement(QListView::Static);
    paleta->setResizeMode(QListView::Adjust);
    paleta->setSpacing(2);
    paleta->setContextMenuPolicy(Qt::CustomContextMenu);
    capas->addWidget(paleta, 1);

    connect(cambiar, &QPushButton::clicked, this, &PanelBaldosas::cambiarImagen);
    // Without a map the brush is reported as off even if the button is down, so a listener never
    // gets an active brush with no node to paint on.
    connect(botonPintar, &QToolButton::toggled, this, [this](bool prendido) { emit pincel(prendido && mapa()); });
    // The current item is null when nothing is selected; the last chosen tile is then kept instead
    // of being reset.
    connect(paleta, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* actual) {
        if (actual)
            elegida = actual->data(Qt::UserRole).toPoint();
    });
    connect(paleta, &QListWidget::customContextMenuRequested, this, &PanelBaldosas::menuDeChoque);
    return pagina;
}

void PanelBaldosas::mostrar(EscenaAbierta* nueva, const Proyecto* p) {
    // The previous scene may still be open, and its signals would otherwise keep rebuilding the
    // panel.
    if (escena)
        disconnect(escena, nullptr, this, nullptr);
    escena = nueva;
    proyecto = p;
    // Lo que cambian otras vistas no toca la paleta: solo elegir y deshacer la rehacen.
    if (nueva) {
        connect(nueva, &EscenaAbierta::eligio, this, &PanelBaldosas::rehacer);
        connect(nueva, &EscenaAbierta::arbolCambio, this, &PanelBaldosas::alCambiarElArbol);
    }
    rehacer();
}

Nodo* PanelBaldosas::mapa() const {
    // Looked up on every use instead of being stored, so edits go to the node selected at that
    // moment. Anything other than a TileMapLayer counts as no map.
    if (!escena || !escena->elegido)
        return nullptr;
    return escena->elegido->tipo == QLatin1String("TileMapLayer") ? escena->elegido : nullptr;
}

bool PanelBaldosas::pintando() const {
    return botonPintar->isChecked() && mapa();
}

void PanelBaldosas::alCambiarElArbol() {
    // Agregar o sacar otros nodos no cambia lo que muestra: preguntarle al disco por la imagen
    // en cada cambio del árbol cuesta más que todo el resto del panel.
    const Nodo* nodo = mapa();
    // Comparing constData() pointers avoids comparing whole tile sets. The name is checked too
    // because the help text shows it, so a rename must get through to rehacer().
    if (nodo && nodo == mostrado.nodo && nodo->nombre == mostrado.nombre &&
        nodo->propiedades.value(kJuego).constData() == mostrado.juego.constData())
        return;
    rehacer();
}

void PanelBaldosas::rehacer() {
    const Nodo* nodo = mapa();
    // El juego guardado mantiene vivos sus datos: el mismo puntero es el mismo juego.
    mostrado = {nodo, nodo ? nodo->nombre : QString(), nodo ? nodo->propiedades.value(kJuego) : QVariant()};
    paginas->setVisible(nodo != nullptr);
    if (!nodo) {
        ayuda->setText(QStringLiteral("Elegí un MapaBaldosas para armar sus baldosas y pintar."));
        // Unchecking emits pincel(false) only if the button was down; the explicit emit below
        // covers the case where it was already up.
        botonPintar->setChecked(false);
        emit pincel(false);
        return;
    }
    // The texture path decides the page: without one there is nothing to cut tiles from, so the
    // building page appears.
    const Baldosas b = leerBaldosas(nodo->propiedades.value(kJuego));
    if (b.textura.isEmpty()) {
        mostrarArmar(nodo);
        return;
    }
    ayuda->setText(QStringLiteral("Baldosas de «%1»: %2, de %3 × %4 px.")
                       .arg(nodo->nombre, b.textura.mid(6))
                       .arg(b.tamano.x())
                       .arg(b.tamano.y()));
    paginas->setCurrentIndex(1);
    rehacerPaleta(b);
    // The button may not have changed while the node did, so no toggled signal would come; the
    // state is announced again.
    emit pincel(botonPintar->isChecked());
}

void PanelBaldosas::mostrarArmar(const Nodo* nodo) {
    ayuda->setText(QStringLiteral("«%1» todavía no tiene baldosas: elegí la imagen de donde salen.").arg(nodo->nombre));
    cajaImagen->clear();
    if (proyecto) {
        for (const QString& archivo : proyecto->archivos()) {
            if (sirveDeBaldosas(archivo))
                cajaImagen->addItem(archivo, QStringLiteral("res://") + archivo);
        }
    }
    paginas->setCurrentIndex(0);
    emit pincel(false);
}

void PanelBaldosas::rehacerPaleta(const Baldosas& b) {
    // Selection changes during the refill must not reach the handler that writes `elegida`, since
    // the loop compares each tile with it.
    const QSignalBlocker quieta(paleta);
    const QPixmap imagen =
        proyecto ? imagenDeTextura(QVariant::fromValue(Recurso{QStringLiteral("Texture2D"), b.textura}), *proyecto)
                 : QPixmap();
    // Drawing an icon per tile is the costly part, so it is skipped when nothing visible differs.
    // cacheKey() identifies the pixmap's contents without comparing pixels, and `elegida` is
    // included so that elegirBaldosa() still moves the selection.
    if (paleta->count() == b.baldosas.size() && paleta->count() > 0 && mostrada.imagen == imagen.cacheKey() &&
        mostrada.tamano == b.tamano && mostrada.baldosas == b.baldosas && mostrada.choques == b.choques &&
        mostrada.elegida == elegida)
        return;
    paleta->clear();
    for (const QPoint& baldosa : b.baldosas) {
        const bool choca = b.choques.contains(baldosa);
        auto* item = new QListWidgetItem(iconoDeBaldosa(imagen, baldosa, b.tamano, choca), QString());
        // Carries the tile's coordinates to the click and menu handlers, so they don't depend on
        // the item's position in the list. The tooltip counts from one: tile (0, 2) reads as
        // column 1, row 3.
        item->setData(Qt::UserRole, baldosa);
        item->setToolTip(QStringLiteral("Columna %1, fila %2%3")
                             .arg(baldosa.x() + 1)
                             .arg(baldosa.y() + 1)
                             .arg(choca ? QStringLiteral(" · choca") : QString()));
        paleta->addItem(item);
        if (baldosa == elegida)
            paleta->setCurrentItem(item);
    }
    // La elegida ya no está en el juego: la primera toma su lugar.
    if (!paleta->currentItem() && paleta->count() > 0) {
        // The palette's signals are blocked here, so `elegida` has to be updated by hand.
        paleta->setCurrentRow(0);
        elegida = paleta->item(0)->data(Qt::UserRole).toPoint();
    }
    // Saved last, once `elegida` is settled; saving it earlier would make the next comparison fail
    // after the first tile took over.
    mostrada = {imagen.cacheKey(), b.tamano, b.baldosas, b.choques, elegida};
}

void PanelBaldosas::usarImagen() {
    const QString ruta = cajaImagen->currentData().toString();
    // An empty combo box returns an invalid value, which becomes an empty string: the project has
    // no image that serves.
    if (ruta.isEmpty()) {
        QMessageBox::information(this, kTitulo,
                                 QStringLiteral("Traé primero una imagen al proyecto (Sistema de archivos → Traer…)."));
        return;
    }
    crearBaldosas(ruta, QPoint(cajaAncho->value(), cajaAlto->value()), cajaChoque->isChecked());
}

void PanelBaldosas::crearBaldosas(const QString& ruta, QPoint tamano, bool choque) {
    Nodo* nodo = mapa();
    if (!nodo || !proyecto)
        return;
    const Baldosas b = baldosasDeImagen(ruta, tamano, choque, *proyecto);
    // Checked before touching the node, so an image with no room for a single tile leaves the
    // existing property alone. It also guarantees that first() below has something to return.
    if (b.baldosas.isEmpty()) {
        QMessageBox::information(this, kTitulo,
                                 QStringLiteral("La imagen es más chica que una baldosa: probá con un tamaño menor."));
        return;
    }
    // Lo pintado queda como está: sus celdas nombran lugares de la imagen, no baldosas.
    nodo->propiedades.insert(kJuego, escribirBaldosas(b));
    elegida = b.baldosas.first();
    escena->cambioUnNodo(nodo, this);
    // Turns the brush on so painting can start at once. This must precede rehacer(), which
    // announces the button's state.
    botonPintar->setChecked(true);
    rehacer();
}

void PanelBaldosas::elegirBaldosa(QPoint baldosa) {
    elegida = baldosa;
    rehacer();
}

void PanelBaldosas::cambiarImagen() {
    const auto respuesta = QMessageBox::question(
        this, QStringLiteral("Cambiar imagen"),
        QStringLiteral("Se arman las baldosas de nuevo (lo pintado queda, con la baldosa del mismo lugar de la imagen "
                       "nueva). ¿Seguimos?"),
        QMessageBox::Yes | QMessageBox::No);
    // Asked for after the dialog closes, because the selection may have changed while it was open.
    Nodo* nodo = mapa();
    if (respuesta != QMessageBox::Yes || !nodo)
        return;
    // Sin aviso a la escena: el paso para deshacer lo registra el juego nuevo.
    nodo->propiedades.remove(kJuego);
    botonPintar->setChecked(false);
    rehacer();
}

void PanelBaldosas::menuDeChoque(const QPoint& donde) {
    // `donde` is in viewport coordinates, the ones itemAt() expects, and that is why the menu
    // position is also mapped from the viewport. A click on an empty spot gives no item and no
    // menu.
    QListWidgetItem* item = paleta->itemAt(donde);
    const Nodo* nodo = mapa();
    if (!item || !nodo)
        return;
    const QPoint baldosa = item->data(Qt::UserRole).toPoint();
    const bool choca = leerBaldosas(nodo->propiedades.value(kJuego)).choques.contains(baldosa);
    QMenu menu(this);
    QAction* accion = menu.addAction(choca ? QStringLiteral("Que no choque") : QStringLiteral("Que choque"));
    // The coordinates are captured instead of the item, because cambiarChoque() rebuilds the
    // palette and may destroy it.
    connect(accion, &QAction::triggered, this, [this, baldosa] { cambiarChoque(baldosa); });
    menu.exec(paleta->viewport()->mapToGlobal(donde));
}

void PanelBaldosas::cambiarChoque(QPoint baldosa) {
    Nodo* nodo = mapa();
    if (!nodo)
        return;
    Baldosas b = leerBaldosas(nodo->propiedades.value(kJuego));
    // remove() tells whether the tile was there, which makes this a toggle: if (3, 0) collides it
    // is taken out, and if it doesn't it is put in.
    if (!b.choques.remove(baldosa))
        b.choques.insert(baldosa);
    nodo->propiedades.insert(kJuego, escribirBaldosas(b));
    escena->cambioUnNodo(nodo, this);
    rehacer();
}

void PanelBaldosas::pintar(const QPoint& celda, bool borrar) {
    Nodo* nodo = mapa();
    if (!nodo)
        return;
    // Solo cambia esa celda: una capa grande no se lee ni se ordena entera en cada pincelada.
    QVariant celdas = nodo->propiedades.value(kCeldas);
    // The cell stores the tile's column and row in the image, so choosing tile (2, 1) writes {0,
    // 2, 1, 0}. To erase, a null pointer is passed in its place.
    const Celda nueva{0, elegida.x(), elegida.y(), 0};
    // Stops when the cell was already as requested, so dragging over the same cell does not notify
    // the scene again.
    if (!cambiarCelda(celdas, celda, borrar ? nullptr : &nueva))
        return;
    // Erasing the last cell removes the property instead of storing an empty one. The palette
    // doesn't depend on the cells, so no rehacer() is needed after a stroke.
    if (hayCeldas(celdas))
        nodo->propiedades.insert(kCeldas, celdas);
    else
        nodo->propiedades.remove(kCeldas);
    // Un trazo rápido es un solo paso: la escena junta los avisos seguidos del mismo.
    escena->cambioUnNodo(nodo, this);
}

}  // namespace tolvo
