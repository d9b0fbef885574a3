/*
 * Builds the side panel that edits either one piece or the whole stage, throwing away and
 * rebuilding its content whenever what it shows changes shape. Edits go straight into the shared
 * Obra and are then announced by signal, so the panel keeps no copy of the data, only the id it is
 * showing. Callbacks that edit a piece hold its id and look the piece up again when they fire.
 * Each build starts with contenidoNuevo, because the sections take widget() as the parent for
 * their controls, and ends with cuidarLaRueda, which finds only controls that already exist. A
 * handler that needs a rebuild asks through rearmar, since building directly would delete the
 * control whose signal is still running.
 */
#include "app/como_es.h"

#include "app/obra.h"

#include <QAbstractSlider>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace quimbal {

namespace {

// Created without a parent: the layout it is added to hands it to the content widget, which
// deletes it on the next rebuild.
QLabel* titulo(const QString& texto) {
    auto* etiqueta = new QLabel(texto);
    etiqueta->setStyleSheet(QStringLiteral("font-weight:700; color:#6A1B76; margin-top:6px;"));
    return etiqueta;
}

// The range goes in before the value because setValue clamps to the current range: with the
// slider's default top of 99, a speed of 300 would be cut to 99. A stored value outside the range
// is only shown clamped, because callers connect their handlers afterwards; the piece keeps its
// own number until the slider moves.
QSlider* deslizador(int desde, int hasta, int valor, QWidget* padre) {
    auto* barra = new QSlider(Qt::Horizontal, padre);
    barra->setRange(desde, hasta);
    barra->setValue(valor);
    return barra;
}

// Un deslizador con su número al lado; el deslizador se lleva el ancho libre.
QHBoxLayout* filaConNumero(QSlider* barra, QLabel* numero) {
    auto* fila = new QHBoxLayout;
    fila->addWidget(barra, 1);
    fila->addWidget(numero);
    return fila;
}

// «＋ Nueva» y «＋  Sumar un disfraz…» llevan el más de ancho completo, que las letras comunes no
// traen: sin esta letra propia sale un cuadrito. Se carga una sola vez por programa.
void cargarSignos() {
    // The static also remembers a failed load (addApplicationFont returns -1), so building another
    // panel does not try again.
    static const bool cargada = QFontDatabase::addApplicationFont(QStringLiteral(":/letras/signos.ttf")) >= 0;
    Q_UNUSED(cargada);
}

bool puedeChocar(const QString& modelo) {
    return esPersonaje(modelo) || modelo == u"plataforma" || modelo == u"pared";
}

// La rueda del mouse sobre un deslizador o una lista que no tiene el foco desplaza el panel: si
// no, al bajar por «Cómo es» cambiaría el valor de lo que pase por debajo del puntero.
class RuedaAlPanel : public QObject {
public:
    // The panel is the parent, not the content, so one filter serves all rebuilds and dies with
    // the panel.
    explicit RuedaAlPanel(QScrollArea* panel) : QObject(panel), panel(panel) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::Wheel)
            return false;
        // A focused control gets the wheel as usual, because returning false lets the event go on
        // to it.
        const auto* control = qobject_cast<QWidget*>(objeto);
        if (!control || control->hasFocus())
            return false;
        // The scroll bar handles the event right here, and returning true then keeps it from
        // reaching the control, which would otherwise change its value as well.
        QCoreApplication::sendEvent(panel->verticalScrollBar(), evento);
        return true;
    }

private:
    QScrollArea* panel;
};

}  // namespace

ComoEs::ComoEs(Obra* obra, QWidget* parent) : QScrollArea(parent), obra(obra) {
    cargarSignos();
    // Must exist before armarEscenario, whose last step installs it on the controls.
    rueda = new RuedaAlPanel(this);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    armarEscenario();
}

// An id without a piece, whether empty or belonging to a piece that is gone, shows the stage. The
// id is stored first so that a later rearmar repeats the same choice.
void ComoEs::mostrar(const QString& id) {
    idMostrado = id;
    if (Pieza* pieza = obra->pieza(id))
        armarPieza(*pieza);
    else
        armarEscenario();
}

void ComoEs::rearmar() {
    // Varios pedidos en el mismo evento rearman una sola vez.
    if (rearmeEnCamino) return;
    rearmeEnCamino = true;
    // Queued so that the rebuild starts after the calling handler has returned. A colour button,
    // for example, is deleted by the rebuild that its own click requests.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Lowered before building, so a request that arrives during the build queues another
            // one instead of being lost. The id is read only now, so a call to mostrar made in
            // between wins over the one shown when the rebuild was requested.
            rearmeEnCamino = false;
            mostrar(idMostrado);
        },
        Qt::QueuedConnection);
}

// The id travels unchanged to the signal and takes three forms: "fondo" for the background, a
// piece id for its main image, or "disfraz:" plus a piece id for an extra one.
void ComoEs::pedirImagenLuego(const QString& id) {
    // Después de que se cierre la lista desplegable.
    QMetaObject::invokeMethod(this, [this, id] { emit pedirImagen(id); }, Qt::QueuedConnection);
}

// Null when the piece no longer exists. Handlers must check for it, because a control can outlive
// its piece until the next rebuild.
Pieza* ComoEs::piezaViva(const QString& id) {
    return obra->pieza(id);
}

// From here on widget() is the new, empty content and pointers to earlier controls are dead.
QVBoxLayout* ComoEs::contenidoNuevo() {
    auto* contenido = new QWidget;
    auto* capa = new QVBoxLayout(contenido);
    capa->setContentsMargins(10, 8, 10, 10);
    capa->setSpacing(4);
    setWidget(contenido);  // borra el contenido anterior
    return capa;
}

void ComoEs::cuidarLaRueda() {
    // La rueda no les da el foco: un control cambia solo si el chico lo tocó antes.
    QList<QWidget*> controles;
    // The search starts at the content and not at the panel, which leaves out the panel's own
    // scroll bar. With the filter on that bar too, the wheel event sent to it would come back to
    // the filter without end.
    for (auto* barra : widget()->findChildren<QAbstractSlider*>())
        controles << barra;
    for (auto* lista : widget()->findChildren<QComboBox*>())
        controles << lista;
    for (QWidget* control : std::as_const(controles)) {
        // StrongFocus accepts Tab and clicks but not the wheel. Under WheelFocus the control would
        // already have the focus when the filter asks, and the value would change.
        control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(rueda);
    }
}

// The ring around the current colour is drawn once, at build time, so callers follow a choice with
// rearmar to move it. Colours are compared as "#rrggbb", which ignores transparency, and a colour
// outside the samples leaves all buttons without a ring.
QWidget* ComoEs::colores(const QColor& actual, std::function<void(const QColor&)> alElegir) {
    auto* cuadricula = new QWidget;
    auto* capa = new QGridLayout(cuadricula);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(4);
    const QString elegido = actual.name(QColor::HexRgb);
    for (int n = 0; n < int(kMuestras.size()); ++n) {
        const QColor muestra = kMuestras[n];
        const QString nombre = muestra.name(QColor::HexRgb);
        auto* boton = new QPushButton(cuadricula);
        boton->setFixedSize(28, 28);
        boton->setToolTip(nombre);
        boton->setStyleSheet(
            QStringLiteral("QPushButton{background:%1;border:%2;border-radius:14px;padding:0;}")
                .arg(nombre, nombre == elegido ? QStringLiteral("3px solid #6A1B76")
                                               : QStringLiteral("1px solid #CFC4D2")));
        connect(boton, &QPushButton::clicked, this, [alElegir, muestra] { alElegir(muestra); });
        // Six per row: sample 8 lands in row 1, column 2, both counted from 0.
        capa->addWidget(boton, n / 6, n % 6);
    }
    return cuadricula;
}

// The visible text carries an icon, so the plain resource name goes in the item data, and an empty
// name stands for no image. The caller's function receives that data, except for the entry that
// brings in a new image, which goes out as a request under the given id.
QComboBox* ComoEs::imagenes(const QString& actual, const QString& id,
                            std::function<void(const QString&)> alElegir) {
    auto* lista = new QComboBox;
    lista->addItem(id == u"fondo" ? QStringLiteral("Solo el color") : QStringLiteral("Figura de color"),
                   QString());
    for (const Recurso& r : obra->recursos)
        if (r.tipo == TipoRecurso::Imagen) lista->addItem(QStringLiteral("🖼  ") + r.nombre, r.nombre);
    lista->addItem(QStringLiteral("📥  Traer una imagen…"), kTraer);
    // The match is exact and respects case, so "Gato" does not select "gato". A name that is not
    // among the resources shows the first entry, but the stored name stays until the user picks
    // something.
    const int actualEn = lista->findData(actual, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    lista->setCurrentIndex(actualEn >= 0 ? actualEn : 0);
    // activated answers only to the user, never to setCurrentIndex, so filling the list does not
    // count as an edit.
    connect(lista, &QComboBox::activated, this, [this, lista, id, alElegir](int i) {
        const QString dato = lista->itemData(i).toString();
        if (dato == kTraer)
            pedirImagenLuego(id);
        else
            alElegir(dato);
    });
    return lista;
}

void ComoEs::armarEscenario() {
    QVBoxLayout* capa = contenidoNuevo();
    QWidget* contenido = widget();

    capa->addWidget(titulo(QStringLiteral("Nombre del juego")));
    auto* nombre = new QLineEdit(obra->nombre, contenido);
    nombre->setMaxLength(40);
    // A blank field is ignored, so the game keeps the last usable name while the user clears it to
    // type another. There is no rearmar here because it would replace the field and lose the
    // cursor in the middle of a word.
    connect(nombre, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const QString limpio = texto.trimmed();
        if (limpio.isEmpty()) return;
        obra->nombre = limpio;
        emit cambioNombre();
    });
    capa->addWidget(nombre);

    capa->addWidget(titulo(QStringLiteral("Cómo se juega")));
    auto* tipos = new QButtonGroup(contenido);
    const QStringList textos{QStringLiteral("De costado (saltar, como Mario)"),
                             QStringLiteral("Desde arriba (laberintos)"), QStringLiteral("En el espacio (naves)")};
    // The position in the list is also the TipoDeJuego value, both when checking the button and
    // when storing the choice, so the texts must keep the order of the enum.
    for (int t = 0; t < textos.size(); ++t) {
        auto* boton = new QRadioButton(textos[t], contenido);
        tipos->addButton(boton, t);
        boton->setChecked(int(obra->tipo) == t);
        connect(boton, &QRadioButton::toggled, this, [this, t](bool elegido) {
            // Changing the choice fires toggled twice, once for the button going off and once for
            // the one going on. Only the second may act.
            if (!elegido) return;
            obra->cambiarTipo(TipoDeJuego(t));
            emit cambio(true);
            // The boxes below are read again from the Obra, so they match whatever cambiarTipo
            // left there.
            rearmar();
        });
        capa->addWidget(boton);
    }

    capa->addSpacing(4);
    auto* piso = new QCheckBox(QStringLiteral("Con piso"), contenido);
    piso->setChecked(obra->piso);
    connect(piso, &QCheckBox::toggled, this, [this](bool con) {
        obra->piso = con;
        emit cambio(true);
        // The floor colour section exists only while there is a floor, so this box needs a
        // rebuild. Gravity adds or removes no controls and does without one.
        rearmar();
    });
    capa->addWidget(piso);
    auto* gravedad = new QCheckBox(QStringLiteral("Con gravedad (las cosas caen)"), contenido);
    gravedad->setChecked(obra->gravedad);
    connect(gravedad, &QCheckBox::toggled, this, [this](bool con) {
        obra->gravedad = con;
        emit cambio(false);
    });
    capa->addWidget(gravedad);

    seccionEscenas(capa);

    // This reference serves only to fill in the controls. The handlers call escenaElegida() again,
    // so they write to the scene chosen at the moment of the click.
    const Escena& escena = obra->escenaElegida();
    capa->addWidget(titulo(QStringLiteral("Imagen del fondo de «%1»").arg(escena.nombre)));
    capa->addWidget(imagenes(escena.imagen, QStringLiteral("fondo"), [this](const QString& imagen) {
        obra->escenaElegida().imagen = imagen;
        emit cambio(false);
    }));
    capa->addWidget(titulo(QStringLiteral("Color del fondo de «%1»").arg(escena.nombre)));
    capa->addWidget(colores(escena.color, [this](const QColor& color) {
        obra->escenaElegida().color = color;
        emit cambio(false);
        rearmar();
    }));
    if (obra->piso) {
        capa->addWidget(titulo(QStringLiteral("Color del piso")));
        capa->addWidget(colores(obra->colorPiso, [this](const QColor& color) {
            obra->colorPiso = color;
            emit cambio(false);
            rearmar();
        }));
    }
    capa->addStretch(1);
    cuidarLaRueda();
}

void ComoEs::seccionEscenas(QVBoxLayout* capa) {
    QWidget* contenido = widget();
    capa->addWidget(titulo(QStringLiteral("Escenas")));
    auto* escenas = new QComboBox(contenido);
    for (const Escena& e : obra->escenas) escenas->addItem(e.nombre, e.id);
    // Searched by id because two scenes may share a name. findData gives -1 when there is no
    // match, and qMax turns that into the first entry.
    escenas->setCurrentIndex(qMax(0, escenas->findData(obra->escenaElegida().id)));
    connect(escenas, &QComboBox::activated, this, [this, escenas](int i) {
        obra->idEscenaElegida = escenas->itemData(i).toString();
        emit cambio(false);
        // The background sections further down belong to the chosen scene and have to be built
        // again for the new one.
        rearmar();
    });
    capa->addWidget(escenas);

    auto* fila = new QHBoxLayout;
    auto* nueva = new QPushButton(QStringLiteral("＋ Nueva"), contenido);
    auto* renombrar = new QPushButton(QStringLiteral("Renombrar"), contenido);
    auto* sacar = new QPushButton(QStringLiteral("Sacar"), contenido);
    // With a single scene the button is off, so it cannot leave the game without scenes.
    sacar->setEnabled(obra->escenas.size() > 1);
    connect(nueva, &QPushButton::clicked, this, [this] {
        // agregarEscena returns the id of the new scene, which becomes the chosen one at once.
        obra->idEscenaElegida = obra->agregarEscena();
        emit cambio(true);
        rearmar();
    });
    connect(renombrar, &QPushButton::clicked, this, &ComoEs::renombrarEscena);
    connect(sacar, &QPushButton::clicked, this, &ComoEs::sacarEscena);
    fila->addWidget(nueva);
    fila->addWidget(renombrar);
    fila->addWidget(sacar);
    capa->addLayout(fila);
}

void ComoEs::renombrarEscena() {
    QInputDialog dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Renombrar la escena"));
    dialogo.setLabelText(QStringLiteral("¿Cómo se llama esta escena?"));
    dialogo.setTextValue(obra->escenaElegida().nombre);
    if (dialogo.exec() != QDialog::Accepted) return;
    // Trimmed before cutting, so blanks in front do not use up the 30 characters. Cancelling or
    // leaving only blanks keeps the old name.
    const QString nombre = dialogo.textValue().trimmed().left(30);
    if (nombre.isEmpty()) return;
    obra->escenaElegida().nombre = nombre;
    emit cambio(true);
    rearmar();
}

void ComoEs::sacarEscena() {
    // Good only for the text of the question; it must not be used once exec has returned.
    const Escena& escena = obra->escenaElegida();
    QMessageBox pregunta(QMessageBox::Question, QStringLiteral("Sacar la escena"),
                         QStringLiteral("¿Sacamos la escena «%1»?").arg(escena.nombre),
                         QMessageBox::Yes | QMessageBox::No, this);
    // Closing the box without answering also counts as no.
    if (pregunta.exec() != QMessageBox::Yes) return;
    // La escena elegida se busca otra vez: el diálogo dejó correr eventos.
    obra->sacarEscena(obra->escenaElegida().id);
    emit cambio(true);
    rearmar();
}

// The reference is used only while building. Handlers capture a copy of the id, since they run
// long after this call has returned.
void ComoEs::armarPieza(Pieza& pieza) {
    QVBoxLayout* capa = contenidoNuevo();
    QWidget* contenido = widget();
    const QString id = pieza.id;
    const bool cartel = esCartel(pieza.modelo);

    capa->addWidget(titulo(QStringLiteral("Nombre")));
    auto* nombre = new QLineEdit(pieza.nombre, contenido);
    nombre->setMaxLength(24);
    // Like the game's name, a blank is not stored and the panel is not rebuilt while typing.
    connect(nombre, &QLineEdit::textEdited, this, [this, id](const QString& texto) {
        const QString limpio = texto.trimmed();
        Pieza* p = piezaViva(id);
        if (!p || limpio.isEmpty()) return;
        p->nombre = limpio;
        emit cambio(true);
    });
    capa->addWidget(nombre);

    if (cartel) seccionesDeCartel(capa, pieza);

    capa->addWidget(titulo(QStringLiteral("Color")));
    capa->addWidget(colores(pieza.color, [this, id](const QColor& color) {
        Pieza* p = piezaViva(id);
        if (!p) return;
        p->color = color;
        emit cambio(false);
        rearmar();
    }));

    if (!cartel) {
        seccionImagen(capa, pieza);
        // Extra costumes are offered only on top of a main image. Choosing one in the section
        // above triggers the rebuild that makes this section appear.
        if (!pieza.imagen.isEmpty()) seccionDisfraces(capa, pieza);
        seccionTamano(capa, pieza);
    }
    if (esPersonaje(pieza.modelo)) {
        capa->addWidget(titulo(QStringLiteral("Velocidad")));
        auto* velocidad = deslizador(50, 600, pieza.velocidad, contenido);
        // Con su número, como los otros deslizadores: sin él, un cambio no se ve hasta jugar.
        auto* numero = new QLabel(QString::number(velocidad->value()), contenido);
        // Connected after the value is set, so opening the panel does not edit the piece: a stored
        // speed of 30 shows as 50 but stays 30 until the slider moves.
        connect(velocidad, &QSlider::valueChanged, this, [this, id, numero](int v) {
            numero->setText(QString::number(v));
            Pieza* p = piezaViva(id);
            if (!p) return;
            p->velocidad = v;
            emit cambio(false);
        });
        capa->addLayout(filaConNumero(velocidad, numero));
    }
    if (!cartel && puedeChocar(pieza.modelo)) {
        capa->addSpacing(6);
        auto* choca = new QCheckBox(QStringLiteral("Choca (no se puede atravesar)"), contenido);
        choca->setChecked(pieza.choca);
        connect(choca, &QCheckBox::toggled, this, [this, id](bool si) {
            Pieza* p = piezaViva(id);
            if (!p) return;
            p->choca = si;
            emit cambio(false);
        });
        capa->addWidget(choca);
    }
    seccionOrden(capa, pieza);

    capa->addStretch(1);
    auto* sacar = new QPushButton(QStringLiteral("Sacar del escenario"), contenido);
    // The piece is not removed here; whoever listens to the signal does it.
    connect(sacar, &QPushButton::clicked, this, [this, id] { emit borrar(id); });
    capa->addWidget(sacar);
    cuidarLaRueda();
}

void ComoEs::seccionesDeCartel(QVBoxLayout* capa, const Pieza& pieza) {
    QWidget* contenido = widget();
    const QString id = pieza.id;
    capa->addWidget(titulo(QStringLiteral("Qué dice")));
    auto* texto = new QLineEdit(pieza.texto, contenido);
    texto->setMaxLength(60);
    // Unlike a name, the text may be left empty and is stored untrimmed, so a sign can say nothing
    // or keep its blanks.
    connect(texto, &QLineEdit::textEdited, this, [this, id](const QString& dice) {
        Pieza* p = piezaViva(id);
        if (!p) return;
        p->texto = dice;
        emit cambio(false);
    });
    capa->addWidget(texto);

    capa->addWidget(titulo(QStringLiteral("Tamaño de la letra")));
    auto* letra = deslizador(12, 120, pieza.letra, contenido);
    auto* numero = new QLabel(QString::number(letra->value()), contenido);
    // The height must be at least 1.5 times the letter. With a letter of 40 that is 60, so a sign
    // 50 high grows to 60 and one 80 high stays as it is; going back down to 20 leaves the 60. The
    // width is not touched.
    connect(letra, &QSlider::valueChanged, this, [this, id, numero](int v) {
        numero->setText(QString::number(v));
        Pieza* p = piezaViva(id);
        if (!p) return;
        p->letra = v;
        // El cartel crece para que quepa la letra, pero no se achica solo.
        p->tamano.setHeight(std::max(p->tamano.height(), 1.5 * v));
        emit cambio(false);
    });
    capa->addLayout(filaConNumero(letra, numero));
}

void ComoEs::seccionImagen(QVBoxLayout* capa, const Pieza& pieza) {
    const QString id = pieza.id;
    capa->addWidget(titulo(QStringLiteral("Imagen")));
    capa->addWidget(imagenes(pieza.imagen, id, [this, id](const QString& imagen) {
        Pieza* p = piezaViva(id);
        if (!p) return;
        p->imagen = imagen;
        emit cambio(false);
        // Going from no image to an image, or back, adds or removes the costume section.
        rearmar();
    }));
}

void ComoEs::seccionDisfraces(QVBoxLayout* capa, const Pieza& pieza) {
    QWidget* contenido = widget();
    const QString id = pieza.id;
    capa->addWidget(titulo(QStringLiteral("Más disfraces")));
    for (int i = 0; i < pieza.masDisfraces.size(); ++i) {
        auto* fila = new QHBoxLayout;
        fila->addWidget(new QLabel(QStringLiteral("🖼  ") + pieza.masDisfraces[i], contenido), 1);
        auto* quitar = new QPushButton(QStringLiteral("✕"), contenido);
        quitar->setFixedWidth(30);
        quitar->setToolTip(QStringLiteral("Sacar este disfraz (la imagen sigue en el juego)"));
        // The button remembers a position, not a name, so the same image listed twice loses only
        // the row that was clicked. The bounds check covers a list that has become shorter since
        // the build.
        connect(quitar, &QPushButton::clicked, this, [this, id, i] {
            Pieza* p = piezaViva(id);
            if (!p || i >= p->masDisfraces.size()) return;
            p->masDisfraces.removeAt(i);
            emit cambio(false);
            // Renews the positions: after removing 0 from three costumes, the old button of the
            // second still holds 1, although its costume is now at 0.
            rearmar();
        });
        fila->addWidget(quitar);
        capa->addLayout(fila);
    }

    auto* sumar = new QComboBox(contenido);
    sumar->addItem(QStringLiteral("＋  Sumar un disfraz…"), QString());
    // Names the piece already uses are left out of the list, compared with case.
    const QStringList usados = pieza.disfraces();
    for (const Recurso& r : obra->recursos)
        if (r.tipo == TipoRecurso::Imagen && !usados.contains(r.nombre, Qt::CaseSensitive))
            sumar->addItem(QStringLiteral("🖼  ") + r.nombre, r.nombre);
    sumar->addItem(QStringLiteral("📥  Traer una imagen…"), kTraer);
    sumar->setCurrentIndex(0);
    connect(sumar, &QComboBox::activated, this, [this, id, sumar](int i) {
        // Entry 0 is only the prompt, so choosing it does nothing.
        if (i <= 0) return;
        const QString dato = sumar->itemData(i).toString();
        if (dato == kTraer) {
            // The prefix tells this request apart from the bare piece id that the main image list
            // sends.
            pedirImagenLuego(QStringLiteral("disfraz:") + id);
            return;
        }
        Pieza* p = piezaViva(id);
        if (!p) return;
        p->masDisfraces << dato;
        emit cambio(false);
        rearmar();
    });
    capa->addWidget(sumar);
}

// The percentage is measured on the width against the model's size: a model 80 wide and a piece
// 120 wide give 150. A piece whose model is not found is its own reference and starts at 100.
void ComoEs::seccionTamano(QVBoxLayout* capa, const Pieza& pieza) {
    QWidget* contenido = widget();
    const QString id = pieza.id;
    const Modelo* modelo = modeloPorId(pieza.modelo);
    const QSizeF referencia = modelo ? modelo->tamano : pieza.tamano;
    // Stays at 100 when the reference has no width, which avoids dividing by zero. The conversion
    // below cuts decimals: 57 % of a width of 100 is stored as 56.99999999999999 and would read
    // back as 56 without the margin.
    int inicio = 100;
    // Un margen mínimo para que un tamaño hecho con este mismo deslizador no se lea un punto abajo.
    if (referencia.width() > 0) inicio = int(100.0 * pieza.tamano.width() / referencia.width() + 1e-9);
    // Only the slider is limited to this range; a piece at 20 % shows 50 but keeps its size until
    // the slider moves.
    inicio = std::clamp(inicio, 50, 300);

    capa->addWidget(titulo(QStringLiteral("Tamaño")));
    auto* tamano = deslizador(50, 300, inicio, contenido);
    auto* numero = new QLabel(QStringLiteral("%1 %").arg(tamano->value()), contenido);
    // Each step starts from the reference captured at build time, not from the current size, so
    // dragging does not pile one scale on another. Both sides come from it, so a piece with other
    // proportions takes those of the reference on the first move.
    connect(tamano, &QSlider::valueChanged, this, [this, id, numero, referencia](int v) {
        numero->setText(QStringLiteral("%1 %").arg(v));
        Pieza* p = piezaViva(id);
        if (!p) return;
        p->tamano = QSizeF(v / 100.0 * referencia.width(), v / 100.0 * referencia.height());
        emit cambio(false);
    });
    capa->addLayout(filaConNumero(tamano, numero));
}

void ComoEs::seccionOrden(QVBoxLayout* capa, const Pieza& pieza) {
    QWidget* contenido = widget();
    const QString id = pieza.id;
    capa->addWidget(titulo(QStringLiteral("Adelante o atrás")));
    auto* fila = new QHBoxLayout;
    auto* atras = new QPushButton(QStringLiteral("⬆  Más atrás"), contenido);
    atras->setToolTip(QStringLiteral("Sube en la lista de «En escena» y queda detrás de lo que está debajo"));
    atras->setEnabled(obra->puedeMoverse(id, -1));
    auto* adelante = new QPushButton(QStringLiteral("⬇  Más adelante"), contenido);
    adelante->setToolTip(QStringLiteral("Baja en la lista de «En escena» y queda delante de lo que está arriba"));
    adelante->setEnabled(obra->puedeMoverse(id, +1));
    // Both buttons share one handler and differ only in the step, -1 towards the back and +1
    // towards the front. The capture is written paso = paso because before C++20 a structured
    // binding cannot be captured by its bare name.
    for (auto [boton, paso] : {std::pair{atras, -1}, std::pair{adelante, +1}}) {
        connect(boton, &QPushButton::clicked, this, [this, id, paso = paso] {
            if (!obra->moverEnOrden(id, paso)) return;
            emit cambio(true);
            // Reaching either end must switch off its button, and puedeMoverse is asked only while
            // building.
            rearmar();
        });
        fila->addWidget(boton);
    }
    capa->addLayout(fila);
}

}  // namespace quimbal
