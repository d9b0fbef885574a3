/*
 * Lets the user edit the frame animations of the selected AnimatedSprite2D: a list of animations
 * on the left, a strip of their frames on the right and a small running preview. Scene signals
 * lead to rehacer, which refills the list and then calls mostrarCuadros for the strip and the
 * boxes. Edits to animations or frames go the other way: decode the list, change that copy and
 * hand it to guardar, which writes it to the node, notifies the scene and rebuilds the panel. Rows
 * double as indexes into the decoded lists, so the widgets must keep the stored order. Filling
 * widgets fires the same signals as a user's edit, and the actualizando flag and signal blockers
 * keep the two apart.
 */
#include "editor/paneles/panel_cuadros.h"

#include "editor/escena_abierta.h"
#include "editor/iconos.h"
#include "modelo/nodo.h"
#include "modelo/proyecto.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tolvo {

namespace {

// Keys in the node's property map. The values of the last two refer to an animation by its name
// inside the first, so a rename has to change them together.
const QString kCuadros = QStringLiteral("sprite_frames");
const QString kAnimacion = QStringLiteral("animation");
const QString kArranca = QStringLiteral("autoplay");

// El texto de "animation" o "autoplay"; lo que falta o no es un nombre, vacío.
QString nombreEn(const Nodo* n, const QString& clave) {
    return n->propiedades.value(clave).value<NombreClave>().texto;
}

// Wraps the text in NombreClave, the type nombreEn asks for when it reads the value back.
QVariant nombreClave(const QString& texto) {
    return QVariant::fromValue(NombreClave{texto});
}

QPushButton* boton(const QString& texto, QWidget* padre, QLayout* capas) {
    auto* b = new QPushButton(texto, padre);
    capas->addWidget(b);
    return b;
}

}  // namespace

// Fits the image into 60 × 60 and centres it, which leaves a margin of at least 2 pixels: a 120 ×
// 30 image becomes 60 × 15 and is drawn at (2, 24). Scaling is unsmoothed, so enlarged pixel art
// keeps hard edges. A null image gives the bare dark square, so a frame whose picture can't be
// loaded still takes its place in the strip.
QIcon miniatura(const QPixmap& imagen) {
    QPixmap lienzo(64, 64);
    lienzo.fill(QColor::fromString("#1a1f1a"));
    if (!imagen.isNull()) {
        const QPixmap chica = imagen.scaled(60, 60, Qt::KeepAspectRatio, Qt::FastTransformation);
        // The painter ends with this block, before the pixmap is handed to the icon.
        QPainter p(&lienzo);
        p.drawPixmap((64 - chica.width()) / 2, (64 - chica.height()) / 2, chica);
    }
    return QIcon(lienzo);
}

PanelCuadros::PanelCuadros(QWidget* padre) : QWidget(padre) {
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(6, 4, 6, 4);
    ayuda = new QLabel(this);
    ayuda->setObjectName(QStringLiteral("secundario"));
    ayuda->setWordWrap(true);
    todo->addWidget(ayuda, 0);

    // Everything that needs a node lives in this one widget, so rehacer can hide it whole while
    // the help text stays visible.
    contenido = new QWidget(this);
    auto* columnas = new QHBoxLayout(contenido);
    columnas->setContentsMargins(0, 0, 0, 0);
    columnas->addWidget(columnaAnimaciones(), 0);
    columnas->addWidget(columnaCuadros(), 1);
    todo->addWidget(contenido, 1);

    // conectar uses the timer and the widgets made by both column builders, so it has to run after
    // them. Connecting last also means that the ranges set while building the boxes reach no slot.
    reloj = new QTimer(this);
    conectar();
    reloj->start(200);
}

PanelCuadros::~PanelCuadros() = default;

// Builds the left column. Only the buttons are connected here; the list and the boxes wait for
// conectar.
QWidget* PanelCuadros::columnaAnimaciones() {
    auto* columna = new QWidget(contenido);
    auto* capas = new QVBoxLayout(columna);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->addWidget(new QLabel(QStringLiteral("<b>Animaciones</b>"), columna));
    listaAnimaciones = new QListWidget(columna);
    listaAnimaciones->setMaximumWidth(200);
    capas->addWidget(listaAnimaciones, 1);

    auto* botones = new QHBoxLayout;
    connect(boton(QStringLiteral("Nueva"), columna, botones), &QPushButton::clicked, this, &PanelCuadros::pedirNueva);
    connect(boton(QStringLiteral("Renombrar"), columna, botones), &QPushButton::clicked, this, &PanelCuadros::renombrar);
    connect(boton(QStringLiteral("Borrar"), columna, botones), &QPushButton::clicked, this, &PanelCuadros::borrar);
    capas->addLayout(botones);

    auto* formulario = new QFormLayout;
    cajaVelocidad = new QDoubleSpinBox(columna);
    // A stored speed outside this range is only shown clamped: 150 appears as 120, but the node
    // keeps 150 until the user edits the box, because cambiarVelocidad ignores values set during a
    // refill.
    cajaVelocidad->setRange(0, 120);
    cajaVelocidad->setDecimals(2);
    cajaVelocidad->setSuffix(QStringLiteral(" por segundo"));
    // Cada cambio rearma el panel: lo tecleado se guarda al terminar (Enter o salir de la caja).
    cajaVelocidad->setKeyboardTracking(false);
    formulario->addRow(QStringLiteral("Velocidad"), cajaVelocidad);
    cajaRepite = new QCheckBox(QStringLiteral("Se repite"), columna);
    formulario->addRow(cajaRepite);
    cajaArranca = new QCheckBox(QStringLiteral("Arranca sola al empezar"), columna);
    formulario->addRow(cajaArranca);
    capas->addLayout(formulario);
    return columna;
}

QWidget* PanelCuadros::columnaCuadros() {
    auto* columna = new QWidget(contenido);
    auto* capas = new QVBoxLayout(columna);
    capas->setContentsMargins(0, 0, 0, 0);

    auto* botones = new QHBoxLayout;
    QPushButton* imagenes = boton(QStringLiteral("Agregar imágenes…"), columna, botones);
    imagenes->setIcon(icono(QStringLiteral("imagen")));
    connect(imagenes, &QPushButton::clicked, this, &PanelCuadros::elegirImagenes);
    QPushButton* hoja = boton(QStringLiteral("Desde una hoja…"), columna, botones);
    hoja->setToolTip(QStringLiteral("Una imagen con varios cuadros en columnas y filas (se dibujan con Piskel o "
                                    "LibreSprite, o se bajan de OpenGameArt.org o Kenney.nl)"));
    connect(hoja, &QPushButton::clicked, this, &PanelCuadros::elegirHoja);
    connect(boton(QStringLiteral("Quitar"), columna, botones), &QPushButton::clicked, this, &PanelCuadros::quitarCuadro);
    QPushButton* antes = boton(QStringLiteral("◀"), columna, botones);
    antes->setToolTip(QStringLiteral("Mover el cuadro antes"));
    connect(antes, &QPushButton::clicked, this, [this] { moverCuadro(-1); });
    QPushButton* despues = boton(QStringLiteral("▶"), columna, botones);
    despues->setToolTip(QStringLiteral("Mover el cuadro después"));
    connect(despues, &QPushButton::clicked, this, [this] { moverCuadro(1); });
    botones->addStretch(1);
    capas->addLayout(botones);

    auto* abajo = new QHBoxLayout;
    tira = new QListWidget(columna);
    tira->setViewMode(QListView::IconMode);
    tira->setIconSize(QSize(64, 64));
    // Icons can't be dragged, so the order changes only through moverCuadro and a strip row
    // remains the index of its frame.
    tira->setMovement(QListView::Static);
    tira->setFlow(QListView::LeftToRight);
    tira->setWrapping(true);
    tira->setResizeMode(QListView::Adjust);
    abajo->addWidget(tira, 1);

    auto* costado = new QVBoxLayout;
    previa = new QLabel(columna);
    previa->setFixedSize(110, 110);
    previa->setAlignment(Qt::AlignCenter);
    previa->setStyleSheet(QStringLiteral("background:#161b16;border:1px solid #3a4a3a;"));
    previa->setToolTip(QStringLiteral("Así se ve la animación"));
    costado->addWidget(previa);
    cajaDuracion = new QDoubleSpinBox(columna);
    // The lower limit keeps a zero duration from being entered; avanzarPrevia multiplies its
    // interval by this value.
    cajaDuracion->setRange(0.1, 20);
    cajaDuracion->setSingleStep(0.5);
    cajaDuracion->setPrefix(QStringLiteral("dura "));
    cajaDuracion->setKeyboardTracking(false);
    cajaDuracion->setToolTip(QStringLiteral("Cuánto dura este cuadro (1 = lo normal; 2 = el doble)"));
    costado->addWidget(cajaDuracion);
    costado->addStretch(1);
    abajo->addLayout(costado, 0);
    capas->addLayout(abajo, 1);
    return columna;
}

void PanelCuadros::conectar() {
    // rehacer changes the current row while refilling the list; the flag skips those changes, and
    // rehacer calls mostrarCuadros once at the end.
    connect(listaAnimaciones, &QListWidget::currentRowChanged, this, [this] {
        if (!actualizando)
            mostrarCuadros();
    });
    connect(cajaVelocidad, &QDoubleSpinBox::valueChanged, this, &PanelCuadros::cambiarVelocidad);
    connect(cajaRepite, &QCheckBox::toggled, this, &PanelCuadros::cambiarRepite);
    connect(cajaArranca, &QCheckBox::toggled, this, &PanelCuadros::cambiarArranca);
    connect(tira, &QListWidget::currentRowChanged, this, &PanelCuadros::elegirCuadro);
    connect(cajaDuracion, &QDoubleSpinBox::valueChanged, this, &PanelCuadros::cambiarDuracion);
    connect(reloj, &QTimer::timeout, this, &PanelCuadros::avanzarPrevia);
}

void PanelCuadros::mostrar(EscenaAbierta* nueva, const Proyecto* p) {
    // Drops every connection from the previous scene to this panel, the lambda below included.
    // Without it, showing the same scene twice would rebuild the panel twice for each signal.
    if (escena)
        disconnect(escena, nullptr, this, nullptr);
    escena = nueva;
    proyecto = p;
    if (nueva) {
        connect(nueva, &EscenaAbierta::eligio, this, &PanelCuadros::rehacer);
        connect(nueva, &EscenaAbierta::arbolCambio, this, &PanelCuadros::rehacer);
        connect(nueva, &EscenaAbierta::nodoCambio, this, [this](Nodo*, QObject* quien) {
            // Lo que cambió este panel ya está a la vista.
            if (quien != this)
                rehacer();
        });
    }
    rehacer();
}

// Looked up again on each call instead of being stored, since the selection can change at any
// time. Null when there is no scene, no selection or a node of another type, and callers treat
// that as nothing to edit.
Nodo* PanelCuadros::nodo() const {
    if (!escena || !escena->elegido)
        return nullptr;
    return escena->elegido->tipo == QLatin1String("AnimatedSprite2D") ? escena->elegido : nullptr;
}

// Returns a decoded copy; changing it has no effect on the node until it goes through guardar.
QList<AnimacionDeCuadros> PanelCuadros::animaciones() const {
    const Nodo* n = nodo();
    return n ? leerCuadros(n->propiedades.value(kCuadros)) : QList<AnimacionDeCuadros>();
}

// The list widget can lag behind the node, so the row is checked against the stored data: with
// three rows on screen and two animations left, row 2 gives -1. Any other result implies that
// nodo() is not null and can index animaciones() directly.
int PanelCuadros::animacionElegida() const {
    const int fila = listaAnimaciones->currentRow();
    return fila >= 0 && fila < animaciones().size() ? fila : -1;
}

// Refills the list from the node and keeps the selected row where possible. The play mark is added
// only to the visible text, so names must be read from animaciones(), not from the list items.
void PanelCuadros::rehacer() {
    const Nodo* n = nodo();
    contenido->setVisible(n != nullptr);
    if (!n) {
        ayuda->setText(QStringLiteral("Elegí una ImagenAnimada2D para armar sus cuadros."));
        // Clearing would otherwise fire currentRowChanged and run mostrarCuadros and elegirCuadro
        // with no node selected.
        const QSignalBlocker quietaLista(listaAnimaciones);
        const QSignalBlocker quietaTira(tira);
        listaAnimaciones->clear();
        tira->clear();
        return;
    }
    ayuda->setText(QStringLiteral("Cuadros de «%1». Cada animación es una serie de imágenes que se pasan una tras otra.")
                       .arg(n->nombre));
    actualizando = true;
    // Read before clear(), which loses the current row.
    const int fila = listaAnimaciones->currentRow();
    listaAnimaciones->clear();
    const QString arranca = nombreEn(n, kArranca);
    for (const AnimacionDeCuadros& a : animaciones())
        listaAnimaciones->addItem(a.nombre == arranca ? a.nombre + QStringLiteral("  ▶") : a.nombre);
    // With row 2 selected and only two animations left, the clamp gives 1; with no row selected,
    // -1 becomes 0 and the first animation is chosen. The count check matters because std::clamp
    // needs its upper bound not to be below the lower one.
    if (listaAnimaciones->count() > 0)
        listaAnimaciones->setCurrentRow(std::clamp(fila, 0, listaAnimaciones->count() - 1));
    actualizando = false;
    mostrarCuadros();
}

// Loads the selected animation into the strip and the boxes. The flag must cover the setters:
// without it, each loaded value would come back as an edit, be saved and rebuild the panel from
// inside this very method.
void PanelCuadros::mostrarCuadros() {
    actualizando = true;
    tira->clear();
    const int a = animacionElegida();
    cajaVelocidad->setEnabled(a != -1);
    cajaRepite->setEnabled(a != -1);
    cajaArranca->setEnabled(a != -1);
    // The refilled strip has no current frame; elegirCuadro enables this box again once one is
    // chosen.
    cajaDuracion->setEnabled(false);
    if (a != -1) {
        const AnimacionDeCuadros animacion = animaciones().at(a);
        cajaVelocidad->setValue(animacion.velocidad);
        cajaRepite->setChecked(animacion.bucle);
        cajaArranca->setChecked(nombreEn(nodo(), kArranca) == animacion.nombre);
        for (int i = 0; i < animacion.cuadros.size(); ++i) {
            const QPixmap imagen = proyecto ? imagenDeTextura(animacion.cuadros[i].textura, *proyecto) : QPixmap();
            tira->addItem(new QListWidgetItem(miniatura(imagen), QString::number(i + 1)));
        }
    }
    actualizando = false;
    indicePrevia = 0;
}

// Common exit for edits to the animation list. The scene is told that this panel made the change,
// so the nodoCambio handler skips it and the rebuild is done here directly. That rebuild leaves
// the strip without a current frame, so callers that want to keep one must select it again
// afterwards.
void PanelCuadros::guardar(const QList<AnimacionDeCuadros>& lista) {
    Nodo* n = nodo();
    if (!n)
        return;
    const int fila = listaAnimaciones->currentRow();
    n->propiedades.insert(kCuadros, escribirCuadros(lista));
    escena->cambioUnNodo(n, this);
    rehacer();
    listaAnimaciones->setCurrentRow(std::min(fila, listaAnimaciones->count() - 1));
}

// A name already in use is ignored without a message, since names are what the other two
// properties refer to. New animations start at 5 frames per second and repeat.
void PanelCuadros::nuevaAnimacion(const QString& nombre) {
    Nodo* n = nodo();
    if (!n)
        return;
    QList<AnimacionDeCuadros> lista = animaciones();
    for (const AnimacionDeCuadros& a : lista) {
        if (a.nombre == nombre)
            return;
    }
    AnimacionDeCuadros nueva;
    nueva.nombre = nombre;
    nueva.velocidad = 5.0;
    nueva.bucle = true;
    lista.append(nueva);
    // La primera animación pasa a ser la que se ve; una ya nombrada se respeta.
    if (!n->propiedades.contains(kAnimacion))
        n->propiedades.insert(kAnimacion, nombreClave(nombre));
    // Saved after the animation property is set, so one notification covers both changes.
    guardar(lista);
    // The new animation was appended, so it is the last row; selecting it also loads its boxes and
    // its empty strip.
    listaAnimaciones->setCurrentRow(listaAnimaciones->count() - 1);
}

void PanelCuadros::pedirNueva() {
    bool bien = false;
    const QString texto = QInputDialog::getText(this, QStringLiteral("Nueva animación"),
                                                QStringLiteral("Nombre (por ejemplo, caminar):"), QLineEdit::Normal,
                                                QString(), &bien)
                              .trimmed();
    // Cancelling or entering only spaces creates nothing.
    if (bien && !texto.isEmpty())
        nuevaAnimacion(texto);
}

void PanelCuadros::renombrar() {
    const int a = animacionElegida();
    if (a == -1)
        return;
    QList<AnimacionDeCuadros> lista = animaciones();
    const QString viejo = lista[a].nombre;
    bool bien = false;
    const QString nuevo = QInputDialog::getText(this, QStringLiteral("Renombrar"), QStringLiteral("Nuevo nombre:"),
                                                QLineEdit::Normal, viejo, &bien)
                              .trimmed();
    Nodo* n = nodo();
    // El diálogo deja que la escena cambie por atrás; se vuelve a mirar el nodo.
    if (!bien || nuevo.isEmpty() || !n)
        return;
    // Only references to the old name follow the rename. The contains() check keeps a missing
    // property from being created when the old name is empty, because nombreEn returns an empty
    // text for both.
    for (const QString& clave : {kAnimacion, kArranca}) {
        if (n->propiedades.contains(clave) && nombreEn(n, clave) == viejo)
            n->propiedades.insert(clave, nombreClave(nuevo));
    }
    lista[a].nombre = nuevo;
    guardar(lista);
}

void PanelCuadros::borrar() {
    const int a = animacionElegida();
    if (a == -1)
        return;
    QList<AnimacionDeCuadros> lista = animaciones();
    const auto respuesta = QMessageBox::question(this, QStringLiteral("Borrar"),
                                                 QStringLiteral("¿Borrar la animación «%1»?").arg(lista[a].nombre),
                                                 QMessageBox::Yes | QMessageBox::No);
    if (respuesta != QMessageBox::Yes)
        return;
    // The following animation moves up into the same row and ends up selected: deleting row 1 of
    // three leaves the former third one selected, while deleting the last falls back to the one
    // before it.
    lista.removeAt(a);
    guardar(lista);
}

// The flag separates a user's edit from mostrarCuadros loading the box.
void PanelCuadros::cambiarVelocidad(double velocidad) {
    const int a = animacionElegida();
    if (actualizando || a == -1)
        return;
    QList<AnimacionDeCuadros> lista = animaciones();
    lista[a].velocidad = velocidad;
    guardar(lista);
}

void PanelCuadros::cambiarRepite(bool repite) {
    const int a = animacionElegida();
    if (actualizando || a == -1)
        return;
    QList<AnimacionDeCuadros> lista = animaciones();
    lista[a].bucle = repite;
    guardar(lista);
}

// Leaves the frames alone, so it notifies the scene itself instead of going through guardar. The
// property holds a single name, so marking one animation replaces whichever was marked before.
// Marking also makes it the current animation; unmarking removes only the autoplay entry and
// leaves the current one as it was.
void PanelCuadros::cambiarArranca(bool arranca) {
    const int a = animacionElegida();
    if (actualizando || a == -1)
        return;
    // Not null here: without a node, animacionElegida would have returned -1.
    Nodo* n = nodo();
    const QString nombre = animaciones().at(a).nombre;
    if (arranca) {
        n->propiedades.insert(kArranca, nombreClave(nombre));
        n->propiedades.insert(kAnimacion, nombreClave(nombre));
    } else {
        n->propiedades.remove(kArranca);
    }
    escena->cambioUnNodo(n, this);
}

void PanelCuadros::quitarCuadro() {
    const int a = animacionElegida();
    const int f = tira->currentRow();
    if (a == -1 || f < 0)
        return;
    QList<AnimacionDeCuadros> lista = animaciones();
    // The strip row is compared with freshly decoded data before it is used as an index.
    if (f >= lista[a].cuadros.size())
        return;
    lista[a].cuadros.removeAt(f);
    guardar(lista);
}

// Swaps the selected frame with its neighbour; paso is -1 or 1. At either end nothing happens:
// with three frames, moving row 2 forward gives 3, which is out of range.
void PanelCuadros::moverCuadro(int paso) {
    const int a = animacionElegida();
    const int f = tira->currentRow();
    if (a == -1 || f < 0)
        return;
    QList<AnimacionDeCuadros> lista = animaciones();
    const int otro = f + paso;
    if (f >= lista[a].cuadros.size() || otro < 0 || otro >= lista[a].cuadros.size())
        return;
    lista[a].cuadros.swapItemsAt(f, otro);
    guardar(lista);
    // Follows the frame to its new place, so repeated clicks keep moving the same one.
    tira->setCurrentRow(otro);
}

// Loads the chosen frame's duration. The blocker is essential because cambiarDuracion doesn't
// check actualizando: without it, merely selecting a frame would save and rebuild the panel. A row
// of -1, sent when the strip is cleared, disables the box.
void PanelCuadros::elegirCuadro(int fila) {
    const QSignalBlocker quieta(cajaDuracion);
    const int a = animacionElegida();
    const bool hay = a != -1 && fila >= 0;
    cajaDuracion->setEnabled(hay);
    if (!hay)
        return;
    const QList<Cuadro> cuadros = animaciones().at(a).cuadros;
    if (fila < cuadros.size())
        cajaDuracion->setValue(cuadros[fila].duracion);
}

void PanelCuadros::cambiarDuracion(double duracion) {
    const int a = animacionElegida();
    const int f = tira->currentRow();
    if (a == -1 || f < 0)
        return;
    QList<AnimacionDeCuadros> lista = animaciones();
    if (f >= lista[a].cuadros.size())
        return;
    lista[a].cuadros[f].duracion = duracion;
    // Rearmar la tira apaga la caja un momento y le saca el foco; se le devuelve.
    const bool conFoco = cajaDuracion->hasFocus();
    guardar(lista);
    // Selecting the frame again runs elegirCuadro, which enables the box; this has to come before
    // setFocus, as a disabled widget can't take the focus.
    tira->setCurrentRow(f);
    if (conFoco)
        cajaDuracion->setFocus();
}

// Shows the next frame on each tick and then sets how long it stays. With nothing to show it
// clears the picture but leaves the timer running, so the preview resumes by itself when frames
// appear.
void PanelCuadros::avanzarPrevia() {
    const int a = animacionElegida();
    const QList<AnimacionDeCuadros> lista = animaciones();
    if (a == -1 || lista[a].cuadros.isEmpty() || !proyecto) {
        previa->clear();
        return;
    }
    const AnimacionDeCuadros& animacion = lista[a];
    // Wraps to the first frame after the last, whether or not the animation is set to repeat. The
    // empty case has already returned, so the divisor is never zero.
    indicePrevia = (indicePrevia + 1) % int(animacion.cuadros.size());
    const Cuadro& cuadro = animacion.cuadros[indicePrevia];
    const QPixmap imagen = imagenDeTextura(cuadro.textura, *proyecto);
    if (imagen.isNull())
        previa->clear();
    else
        previa->setPixmap(imagen.scaled(100, 100, Qt::KeepAspectRatio, Qt::FastTransformation));
    // Milliseconds for the frame just shown: at speed 5 with duration 2, 1000 / 5 * 2 = 400.
    // Speeds under 0.5 count as 0.5, which avoids dividing by zero, so a stopped animation still
    // advances every 2000 ms at duration 1.
    reloj->setInterval(int(1000.0 / std::max(animacion.velocidad, 0.5) * cuadro.duracion));
}

}  // namespace tolvo
