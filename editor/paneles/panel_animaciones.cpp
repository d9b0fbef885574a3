/*
 * Edits the animations kept in an AnimationPlayer node of the open scene. The node holds the data:
 * animaciones() reads the list afresh, each change is made on that copy, and guardar writes it
 * back, notifies the scene and rebuilds the controls through rehacer. The player is remembered by
 * its path and looked up whenever it is needed, and the chosen animation is the index of the
 * combo, which rehacer fills in the order of the list. While rehacer fills the controls,
 * `actualizando` keeps their signals from being taken as edits. pistaElegida and cursor are shared
 * with the timeline, which reads them when drawing.
 */
#include "editor/paneles/panel_animaciones.h"

#include "editor/escena_abierta.h"
#include "editor/iconos.h"
#include "editor/paneles/dialogo_pista.h"
#include "editor/paneles/linea_de_tiempo.h"
#include "modelo/catalogo.h"
#include "modelo/leer_valores.h"
#include "modelo/valores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace tolvo {

namespace {

const QString kReproductor = QStringLiteral("AnimationPlayer");
const QString kArranque = QStringLiteral("autoplay");

// Cuts at the first colon, and propiedadDePista takes the rest: "A/B:position:x" gives "A/B" here
// and "position:x" there. Without a colon, the whole text is the node.
QString rutaDeNodo(const Pista& pista) {
    const int dos = int(pista.ruta.indexOf(QLatin1Char(':')));
    return dos < 0 ? pista.ruta : pista.ruta.left(dos);
}

// Returns a pointer into the catalog's own list, which the caller must not delete, or null if the
// catalog lacks the type or the property.
const PropiedadDef* definicion(const Nodo* nodo, const QString& propiedad) {
    const NodoDef* def = Catalogo::el().porGodot(nodo->tipo);
    if (!def)
        return nullptr;
    for (const PropiedadDef& p : def->propiedades)
        if (p.en == propiedad)
            return &p;
    return nullptr;
}

// A value that isn't in the combo shows the first entry. This changes just what is seen, because
// rehacer calls it with `actualizando` set and the model isn't written.
void elegirPorDato(QComboBox* combo, const QVariant& dato) {
    const int i = combo->findData(dato);
    combo->setCurrentIndex(i < 0 ? 0 : i);
}

}  // namespace

QString propiedadDePista(const Pista& pista) {
    const int dos = int(pista.ruta.indexOf(QLatin1Char(':')));
    return dos < 0 ? QString() : pista.ruta.mid(dos + 1);
}

PanelAnimaciones::PanelAnimaciones(QWidget* padre) : QWidget(padre) {
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(6, 4, 6, 4);

    ayuda = new QLabel(this);
    ayuda->setObjectName(QStringLiteral("secundario"));
    ayuda->setWordWrap(true);
    capas->addWidget(ayuda, 0);

    // Everything but the help text hangs from here, so rehacer hides or shows the controls in one
    // call.
    contenido = new QWidget(this);
    capas->addWidget(contenido, 1);
    auto* adentro = new QVBoxLayout(contenido);
    adentro->setContentsMargins(0, 0, 0, 0);
    armarFilaDeAnimacion(adentro);

    linea = new LineaDeTiempo(this);
    linea->setMinimumHeight(110);
    linea->setFocusPolicy(Qt::StrongFocus);
    linea->setMouseTracking(true);
    adentro->addWidget(linea, 1);

    armarFilaDePistas(adentro);

    reloj = new QTimer(this);
    reloj->setInterval(33);
    // Goes last: a combo already emits currentIndexChanged when its first entry is added, and the
    // slots use controls that have to exist by then.
    conectar();
}

PanelAnimaciones::~PanelAnimaciones() = default;

void PanelAnimaciones::armarFilaDeAnimacion(QVBoxLayout* capas) {
    auto* fila = new QHBoxLayout;
    comboAnimaciones = new QComboBox(contenido);
    comboAnimaciones->setObjectName(QStringLiteral("comboAnimaciones"));
    comboAnimaciones->setMinimumWidth(130);
    fila->addWidget(comboAnimaciones);
    botonNueva = new QPushButton(QStringLiteral("Nueva"), contenido);
    botonDuplicar = new QPushButton(QStringLiteral("Duplicar"), contenido);
    botonRenombrar = new QPushButton(QStringLiteral("Renombrar"), contenido);
    botonBorrar = new QPushButton(QStringLiteral("Borrar"), contenido);
    for (QPushButton* b : {botonNueva, botonDuplicar, botonRenombrar, botonBorrar})
        fila->addWidget(b);
    fila->addStretch(1);
    capas->addLayout(fila);

    // Cómo se reproduce va en una fila propia: todo junto no entra a lo ancho en una pantalla
    // de 1366 px, y lo del final quedaba afuera.
    fila = new QHBoxLayout;
    botonReproducir = new QToolButton(contenido);
    botonReproducir->setIcon(icono(QStringLiteral("ejecutar")));
    botonReproducir->setCheckable(true);
    botonReproducir->setToolTip(QStringLiteral("Reproducir en el editor"));
    fila->addWidget(botonReproducir);
    botonDetener = new QToolButton(contenido);
    botonDetener->setIcon(icono(QStringLiteral("detener")));
    botonDetener->setToolTip(QStringLiteral("Detener y volver al principio"));
    fila->addWidget(botonDetener);
    fila->addSpacing(10);

    cajaDuracion = new QDoubleSpinBox(contenido);
    // A longer or shorter duration read from the scene is shown cut to this range; llenarCombos
    // compares against the cut value for that reason.
    cajaDuracion->setRange(0.05, 600);
    cajaDuracion->setSingleStep(0.5);
    cajaDuracion->setPrefix(QStringLiteral("dura "));
    cajaDuracion->setSuffix(QStringLiteral(" s"));
    fila->addWidget(cajaDuracion);
    comboBucle = new QComboBox(contenido);
    comboBucle->setObjectName(QStringLiteral("comboBucle"));
    // The second argument is the number that goes to the model. Reading and writing go through it
    // and not through the position, so entries can be reordered without changing what is saved.
    comboBucle->addItem(QStringLiteral("Una vez"), 0);
    comboBucle->addItem(QStringLiteral("Se repite"), 1);
    comboBucle->addItem(QStringLiteral("Ida y vuelta"), 2);
    fila->addWidget(comboBucle);
    cajaArranca = new QCheckBox(QStringLiteral("Arranca sola"), contenido);
    fila->addWidget(cajaArranca);
    fila->addStretch(1);
    capas->addLayout(fila);
}

void PanelAnimaciones::armarFilaDePistas(QVBoxLayout* capas) {
    auto* fila = new QHBoxLayout;
    botonAgregarPista = new QPushButton(QStringLiteral("Agregar pista…"), contenido);
    botonQuitarPista = new QPushButton(QStringLiteral("Quitar pista"), contenido);
    botonClave = new QPushButton(QStringLiteral("◆ Fotograma clave"), contenido);
    botonClave->setToolTip(
        QStringLiteral("Guarda en el tiempo del cursor el valor que tiene ahora el nodo de la pista elegida"));
    fila->addWidget(botonAgregarPista);
    fila->addWidget(botonQuitarPista);
    fila->addWidget(botonClave);
    fila->addWidget(new QLabel(QStringLiteral("Interpolación"), contenido));
    comboInterpolacion = new QComboBox(contenido);
    comboInterpolacion->setObjectName(QStringLiteral("comboInterpolacion"));
    // As with the loop combo, the number is what the track stores; agregarPista relies on 1 being
    // the linear one.
    comboInterpolacion->addItem(QStringLiteral("Constante (salta)"), 0);
    comboInterpolacion->addItem(QStringLiteral("Lineal"), 1);
    comboInterpolacion->addItem(QStringLiteral("Suave"), 2);
    fila->addWidget(comboInterpolacion);
    fila->addStretch(1);
    etiquetaTiempo = new QLabel(contenido);
    etiquetaTiempo->setObjectName(QStringLiteral("etiquetaTiempo"));
    fila->addWidget(etiquetaTiempo);
    capas->addLayout(fila);
}

void PanelAnimaciones::conectar() {
    connect(reloj, &QTimer::timeout, this, &PanelAnimaciones::avanzar);
    connect(comboAnimaciones, &QComboBox::currentIndexChanged, this, &PanelAnimaciones::alElegirAnimacion);
    connect(botonNueva, &QPushButton::clicked, this, &PanelAnimaciones::nuevaPreguntando);
    connect(botonDuplicar, &QPushButton::clicked, this, &PanelAnimaciones::duplicar);
    connect(botonRenombrar, &QPushButton::clicked, this, &PanelAnimaciones::renombrar);
    connect(botonBorrar, &QPushButton::clicked, this, &PanelAnimaciones::borrar);
    connect(botonReproducir, &QToolButton::toggled, this, &PanelAnimaciones::reproducir);
    connect(botonDetener, &QToolButton::clicked, this, &PanelAnimaciones::detener);
    connect(cajaDuracion, &QDoubleSpinBox::valueChanged, this, &PanelAnimaciones::cambiarDuracion);
    connect(comboBucle, &QComboBox::currentIndexChanged, this, &PanelAnimaciones::cambiarBucle);
    connect(cajaArranca, &QCheckBox::toggled, this, &PanelAnimaciones::cambiarArranque);
    connect(botonAgregarPista, &QPushButton::clicked, this, &PanelAnimaciones::agregarPistaPreguntando);
    connect(botonQuitarPista, &QPushButton::clicked, this, &PanelAnimaciones::quitarPista);
    connect(botonClave, &QPushButton::clicked, this, &PanelAnimaciones::tocarFotogramaClave);
    connect(comboInterpolacion, &QComboBox::currentIndexChanged, this, &PanelAnimaciones::cambiarInterpolacion);
}

// --- La escena mostrada y el reproductor -------------------------------------------------------

void PanelAnimaciones::mostrar(EscenaAbierta* nueva, const Proyecto*) {
    // Worked out before `escena` is replaced. Showing the same scene again keeps the player being
    // edited; a different scene forgets it, since its path would mean nothing there.
    const bool misma = escena && escena == nueva;
    // Drops the connections made by an earlier call; otherwise showing the same scene twice would
    // run each slot twice per signal.
    if (escena)
        disconnect(escena, nullptr, this, nullptr);
    if (!misma)
        rutaReproductor.clear();
    escena = nueva;
    reproducir(false);
    terminarPrevia();
    if (escena) {
        connect(escena, &EscenaAbierta::eligio, this, &PanelAnimaciones::alElegirNodo);
        connect(escena, &EscenaAbierta::arbolCambio, this, &PanelAnimaciones::alCambiarArbol);
        connect(escena, &EscenaAbierta::nodoCambio, this, &PanelAnimaciones::alCambiarNodo);
        // The node may have been chosen before the panel started listening, so no `eligio` signal
        // will announce it.
        const Nodo* elegido = escena->elegido;
        if (elegido && elegido->tipo == kReproductor)
            rutaReproductor = elegido->rutaDesdeRaiz();
    }
    rehacer();
}

// Elegir otro nodo no cambia el reproductor: así se pueden tocar los nodos
// animados sin perder la animación que se está armando.
void PanelAnimaciones::alElegirNodo(Nodo* nodo) {
    if (nodo && nodo->tipo == kReproductor) {
        const QString ruta = nodo->rutaDesdeRaiz();
        // Choosing the same player again keeps the track and the cursor where they were.
        if (ruta != rutaReproductor) {
            rutaReproductor = ruta;
            pistaElegida = -1;
            irA(0);
        }
    }
    rehacer();
}

void PanelAnimaciones::alCambiarNodo(Nodo*, QObject* quien) {
    // The panel's own changes are notified with `this` as sender. guardar already rebuilds after
    // notifying, so answering here would repeat the work in the middle of a save.
    if (quien == this)
        return;
    // Quieto, el cambio de otra vista tiene que verse: sin previa.
    if (mostrandoPrevia && !reloj->isActive())
        terminarPrevia();
    rehacer();
}

// Deshacer y rehacer arman el árbol de nuevo: la previa vuelve a mandarse
// con los nodos nuevos, para que la vista no se quede con los que ya no están.
void PanelAnimaciones::alCambiarArbol() {
    // Goes first so that the controls and the chosen track match the new tree when the preview is
    // sent.
    rehacer();
    mostrarPrevia();
}

Nodo* PanelAnimaciones::reproductor() const {
    // Searching by path on each call avoids keeping a pointer to a node that undo may have
    // replaced. It gives null if nothing is at that path any more or if what is there has another
    // type.
    if (!escena || rutaReproductor.isEmpty() || !escena->escena->raiz)
        return nullptr;
    Nodo* nodo = escena->escena->raiz->buscar(rutaReproductor);
    return nodo && nodo->tipo == kReproductor ? nodo : nullptr;
}

QList<Animacion> PanelAnimaciones::animaciones() const {
    // Each call returns a separate list: changing it does nothing to the scene until it goes to
    // guardar.
    const Nodo* p = reproductor();
    return p ? leerAnimaciones(p) : QList<Animacion>();
}

int PanelAnimaciones::elegida() const {
    // Gives -1 when there is no player, nothing is chosen or the index falls outside the list, so
    // callers can index the list with any other result.
    if (!reproductor())
        return -1;
    const int i = comboAnimaciones->currentIndex();
    return i >= 0 && i < animaciones().size() ? i : -1;
}

// Godot 4 escribe "autoplay" como StringName, pero hay escenas que lo traen
// como texto común: los dos nombran la animación que arranca sola.
QString PanelAnimaciones::textoDeArranque() const {
    const Nodo* p = reproductor();
    return p ? nombreDe(p->propiedades.value(kArranque)) : QString();
}

void PanelAnimaciones::rehacer() {
    const Nodo* p = reproductor();
    contenido->setVisible(p != nullptr);
    if (!p) {
        ayuda->setText(QStringLiteral(
            "Elegí un EditorAnimacion (o agregá uno con «+») para armar animaciones: mover, girar, agrandar o "
            "cambiar de color cualquier nodo con el tiempo."));
        return;
    }
    ayuda->setText(QStringLiteral("Animaciones de «%1». Elegí una pista, mové el cursor de tiempo, cambiá el nodo "
                                  "y tocá «◆ Fotograma clave».")
                       .arg(p->nombre));
    // clear, addItem, setValue and setChecked emit signals just as the user's actions do. Without
    // this mark, filling the controls would save the animation again and move the cursor to 0.
    actualizando = true;
    const QList<Animacion> lista = animaciones();
    // Read before clearing, which would lose it. The choice is recovered by name, so it survives a
    // change of order; if the name is gone, the first animation is chosen.
    const QString antes = comboAnimaciones->currentText();
    comboAnimaciones->clear();
    for (const Animacion& a : lista)
        comboAnimaciones->addItem(a.nombre, a.nombre);
    const int i = comboAnimaciones->findData(antes);
    comboAnimaciones->setCurrentIndex(i >= 0 ? i : (lista.isEmpty() ? -1 : 0));
    // elegida() reads the combo, so it can be asked only after the index has been restored.
    llenarCombos(lista, elegida());
    actualizando = false;
    mostrarTiempo();
    linea->update();
}

void PanelAnimaciones::llenarCombos(const QList<Animacion>& lista, int e) {
    // With no animation chosen these controls are disabled and keep their last values.
    for (QWidget* w : std::initializer_list<QWidget*>{cajaDuracion, comboBucle, cajaArranca, botonReproducir,
                                                       comboInterpolacion})
        w->setEnabled(e != -1);
    if (e == -1)
        return;
    const Animacion& a = lista[e];
    // Reescribir el mismo valor le movería el texto a quien está escribiendo.
    if (cajaDuracion->value() != std::clamp(a.duracion, cajaDuracion->minimum(), cajaDuracion->maximum()))
        cajaDuracion->setValue(a.duracion);
    elegirPorDato(comboBucle, a.bucle);
    cajaArranca->setChecked(textoDeArranque() == a.nombre);
    // Undo may have left fewer tracks than before. The index is dropped here, before it is used
    // below.
    if (pistaElegida >= a.pistas.size())
        pistaElegida = -1;
    comboInterpolacion->setEnabled(pistaElegida >= 0);
    if (pistaElegida >= 0)
        elegirPorDato(comboInterpolacion, a.pistas[pistaElegida].interpolacion);
}

// The one way to write the list of animations. Callers change a fresh copy, adjust pistaElegida if
// the tracks moved, and then call here.
void PanelAnimaciones::guardar(const QList<Animacion>& lista) {
    Nodo* p = reproductor();
    if (!p)
        return;
    // Kept because rehacer searches by name and after a rename or a deletion would fall back to
    // the first entry.
    const int i = comboAnimaciones->currentIndex();
    escribirAnimaciones(p, lista);
    escena->cambioUnNodo(p, this);
    rehacer();
    // Deleting the last of three leaves i = 2 and two entries, so min(2, 1) chooses the new last
    // one. If the index differs from the one rehacer left, the signal runs alElegirAnimacion,
    // which drops the track and returns to time 0.
    comboAnimaciones->setCurrentIndex(std::min(i, comboAnimaciones->count() - 1));
    mostrarPrevia();
}

// --- Animaciones -------------------------------------------------------------------------------

void PanelAnimaciones::alElegirAnimacion() {
    if (actualizando)
        return;
    // The index belonged to the tracks of the previous animation and could name an unrelated one
    // in this one.
    pistaElegida = -1;
    irA(0);
    rehacer();
}

void PanelAnimaciones::nuevaPreguntando() {
    bool bien = false;
    const QString nombre = QInputDialog::getText(this, QStringLiteral("Nueva animación"),
                                                 QStringLiteral("Nombre (por ejemplo, saltar):"), QLineEdit::Normal,
                                                 QString(), &bien)
                               .trimmed();
    // `bien` is false on cancel. A name of just spaces is left empty by trimmed() and is ignored
    // too.
    if (bien && !nombre.isEmpty())
        nuevaAnimacion(nombre);
}

void PanelAnimaciones::nuevaAnimacion(const QString& nombre) {
    if (!reproductor())
        return;
    QList<Animacion> lista = animaciones();
    // A name already in use leaves the list untouched, because the combo recovers its choice by
    // name.
    for (const Animacion& a : lista)
        if (a.nombre == nombre)
            return;
    Animacion nueva;
    nueva.nombre = nombre;
    nueva.duracion = 1.0;
    nueva.bucle = 0;
    lista.append(nueva);
    guardar(lista);
    // guardar tries to keep the previous index, so the new animation has to be chosen explicitly.
    comboAnimaciones->setCurrentIndex(comboAnimaciones->findData(nombre));
}

void PanelAnimaciones::duplicar() {
    const int e = elegida();
    if (e < 0)
        return;
    QList<Animacion> lista = animaciones();
    Animacion copia = lista[e];
    const QString base = copia.nombre + QStringLiteral("_copia");
    const auto usado = [&lista](const QString& nombre) {
        return std::any_of(lista.cbegin(), lista.cend(), [&nombre](const Animacion& a) { return a.nombre == nombre; });
    };
    // From "saltar" come "saltar_copia", then "saltar_copia2" and "saltar_copia3": the number
    // starts at 2 and goes up until the name is free.
    copia.nombre = base;
    for (int n = 2; usado(copia.nombre); ++n)
        copia.nombre = base + QString::number(n);
    lista.append(copia);
    guardar(lista);
    // The copy was appended and the combo follows the order of the list, so it is the last entry.
    comboAnimaciones->setCurrentIndex(comboAnimaciones->count() - 1);
}

void PanelAnimaciones::renombrar() {
    const int e = elegida();
    if (e < 0)
        return;
    QList<Animacion> lista = animaciones();
    bool bien = false;
    const QString nombre = QInputDialog::getText(this, QStringLiteral("Renombrar"), QStringLiteral("Nuevo nombre:"),
                                                 QLineEdit::Normal, lista[e].nombre, &bien)
                               .trimmed();
    // Asked for after the dialog and not before, so that the pointer belongs to the tree as it is
    // now.
    Nodo* p = reproductor();
    // El diálogo espera al chico: la escena pudo cambiar mientras tanto.
    if (!bien || nombre.isEmpty() || !p || elegida() != e)
        return;
    // Read again for the same reason: saving the list from before the dialog would undo what
    // changed meanwhile.
    lista = animaciones();
    if (textoDeArranque() == lista[e].nombre)
        p->propiedades.insert(kArranque, QVariant::fromValue(NombreClave{nombre}));
    // The old name is replaced only after comparing it with the autoplay one. Both changes reach
    // the node before guardar notifies, so the scene hears of them together.
    lista[e].nombre = nombre;
    guardar(lista);
}

void PanelAnimaciones::borrar() {
    const int e = elegida();
    if (e < 0)
        return;
    QList<Animacion> lista = animaciones();
    const auto respuesta = QMessageBox::question(this, QStringLiteral("Borrar"),
                                                 QStringLiteral("¿Borrar la animación «%1»?").arg(lista[e].nombre),
                                                 QMessageBox::Yes | QMessageBox::No);
    // Same care as in renombrar: the question also lets events run, so the choice is checked and
    // the list read again before deleting.
    if (respuesta != QMessageBox::Yes || elegida() != e)
        return;
    lista = animaciones();
    lista.removeAt(e);
    guardar(lista);
}

void PanelAnimaciones::cambiarDuracion(double segundos) {
    // The box emits valueChanged when rehacer fills it as well; `actualizando` tells that apart
    // from a change by the user.
    const int e = elegida();
    if (actualizando || e < 0)
        return;
    QList<Animacion> lista = animaciones();
    lista[e].duracion = segundos;
    guardar(lista);
}

void PanelAnimaciones::cambiarBucle(int indice) {
    // The combo sends -1 when it is left with no choice, and that has no loop mode to save.
    const int e = elegida();
    if (actualizando || e < 0 || indice < 0)
        return;
    QList<Animacion> lista = animaciones();
    lista[e].bucle = comboBucle->itemData(indice).toInt();
    guardar(lista);
}

void PanelAnimaciones::cambiarArranque(bool si) {
    const int e = elegida();
    Nodo* p = reproductor();
    if (actualizando || e < 0 || !p)
        return;
    // The player has a single autoplay property, so marking one animation unmarks whichever had
    // it. The list doesn't change, and so the scene is notified directly instead of going through
    // guardar.
    if (si)
        p->propiedades.insert(kArranque, QVariant::fromValue(NombreClave{animaciones()[e].nombre}));
    else
        p->propiedades.remove(kArranque);
    escena->cambioUnNodo(p, this);
}

// --- Pistas y claves ---------------------------------------------------------------------------

void PanelAnimaciones::quitarPista() {
    const int e = elegida();
    if (e < 0)
        return;
    QList<Animacion> lista = animaciones();
    if (pistaElegida < 0 || pistaElegida >= lista[e].pistas.size())
        return;
    lista[e].pistas.removeAt(pistaElegida);
    // Before guardar, whose rehacer would otherwise take the following track as the chosen one.
    pistaElegida = -1;
    guardar(lista);
}

void PanelAnimaciones::cambiarInterpolacion(int indice) {
    const int e = elegida();
    if (actualizando || e < 0 || indice < 0)
        return;
    QList<Animacion> lista = animaciones();
    // With no track chosen there is nothing to change; the limit is checked against the list just
    // read, which is the one indexed below.
    if (pistaElegida < 0 || pistaElegida >= lista[e].pistas.size())
        return;
    lista[e].pistas[pistaElegida].interpolacion = comboInterpolacion->itemData(indice).toInt();
    guardar(lista);
}

void PanelAnimaciones::agregarPistaPreguntando() {
    const Nodo* p = reproductor();
    if (!p)
        return;
    // Checked here because agregarPista would create an animation on its own instead of explaining
    // what is needed.
    if (elegida() < 0) {
        QMessageBox::information(this, QStringLiteral("Agregar pista"),
                                 QStringLiteral("Creá primero una animación con «Nueva»."));
        return;
    }
    // After the dialog `p` is just compared, not read, since its node may no longer exist.
    const QString ruta = preguntarPista(this, base(), p);
    // El diálogo espera al chico: la escena pudo cambiar mientras tanto.
    if (!ruta.isEmpty() && reproductor() == p)
        agregarPista(ruta);
}

void PanelAnimaciones::agregarPista(const QString& ruta) {
    if (elegida() < 0)
        nuevaAnimacion(QStringLiteral("nueva"));
    // Asked again because nuevaAnimacion may have changed the choice. It is still -1 if there is
    // no player.
    const int e = elegida();
    if (e < 0)
        return;
    QList<Animacion> lista = animaciones();
    QList<Pista>& pistas = lista[e].pistas;
    // One track per path: asking for a repeated one chooses the existing track and saves nothing.
    for (int i = 0; i < pistas.size(); ++i) {
        if (pistas[i].ruta == ruta) {
            pistaElegida = i;
            rehacer();
            return;
        }
    }
    Pista nueva;
    // Has to be set before valorActual, which finds the node and the property through it.
    nueva.ruta = ruta;
    nueva.interpolacion = 1;
    const QVariant valor = valorActual(nueva);
    // The track starts with a key at 0 holding the present value of the node. If there is no value
    // to take, it is added without keys.
    if (valor.isValid())
        nueva.ponerClave(0, valor);
    pistas.append(nueva);
    // `pistas` refers to the list about to be saved, so the new track is already in it; choosing
    // it now lets rehacer enable its interpolation.
    pistaElegida = int(pistas.size()) - 1;
    guardar(lista);
}

void PanelAnimaciones::tocarFotogramaClave() {
    if (pistaElegida >= 0) {
        fotogramaClave(cursor, pistaElegida);
        return;
    }
    QMessageBox::information(this, QStringLiteral("Fotograma clave"),
                             QStringLiteral("Elegí primero una pista (tocá su nombre)."));
}

void PanelAnimaciones::fotogramaClave(double tiempo, int pista) {
    const int e = elegida();
    if (e < 0)
        return;
    QList<Animacion> lista = animaciones();
    // A reference, so that the key and the duration changed below end up in the list that is
    // saved.
    Animacion& a = lista[e];
    if (pista < 0 || pista >= a.pistas.size())
        return;
    // The value comes from the node as it is in the scene now. Without one, nothing is saved, not
    // even a longer duration.
    const QVariant valor = valorActual(a.pistas[pista]);
    if (!valor.isValid())
        return;
    // Las claves caen en centésimas de segundo.
    a.pistas[pista].ponerClave(std::round(tiempo * 100) / 100, valor);
    // La tolerancia evita que el ruido de la coma flotante (0,7 × 10 da
    // 7,000…01) estire la animación una décima de más.
    if (tiempo > a.duracion)
        a.duracion = std::ceil(tiempo * 10 - 1e-6) / 10;
    // A key past the end has stretched the animation to the next tenth: at 2.34 s, ceil(23.4 -
    // 0.000001) / 10 gives 2.4 s. One inside the duration leaves it alone.
    guardar(lista);
}

// --- Consultas de pistas -----------------------------------------------------------------------

// Las rutas de las pistas parten del padre del reproductor, como en Godot.
Nodo* PanelAnimaciones::base() const {
    if (!escena || !escena->escena->raiz)
        return nullptr;
    const Nodo* p = reproductor();
    // With no player, or when the player is the root itself, the paths start from the root. The
    // pointer still belongs to the scene.
    return p && p->padre ? p->padre : escena->escena->raiz.get();
}

Nodo* PanelAnimaciones::nodoDePista(const Pista& pista) const {
    // Null also when the path leads to no node, for instance after the node was deleted or
    // renamed; the track itself stays in the animation.
    Nodo* desde = base();
    return desde ? desde->buscar(rutaDeNodo(pista)) : nullptr;
}

QString PanelAnimaciones::nombreDePista(const Pista& pista) const {
    // Prefers the catalog's label for the property and the node's own name. If the node isn't
    // found, the text of the path is used: "Casa:position" reads "Casa · position", so the row can
    // still be recognised.
    QString propiedad = propiedadDePista(pista);
    const Nodo* nodo = nodoDePista(pista);
    if (nodo) {
        if (const PropiedadDef* def = definicion(nodo, propiedad))
            propiedad = def->es;
    }
    return QStringLiteral("%1 · %2").arg(nodo ? nodo->nombre : rutaDeNodo(pista), propiedad);
}

// Looks first at what the node has set and then at the catalog default, because a property can be
// missing from the node and still have a value. An invalid result tells the callers not to create
// a key.
QVariant PanelAnimaciones::valorActual(const Pista& pista) const {
    const Nodo* nodo = nodoDePista(pista);
    if (!nodo)
        return {};
    const QString propiedad = propiedadDePista(pista);
    const auto it = nodo->propiedades.constFind(propiedad);
    if (it != nodo->propiedades.constEnd())
        return *it;
    const PropiedadDef* def = definicion(nodo, propiedad);
    if (def && !def->defecto.isEmpty())
        return textoAValor(def->defecto);
    return {};
}

}  // namespace tolvo
