/*
 * Builds the editor's main window and keeps its panels in step with one shared obra. The
 * constructor sets up the engine and the sensor bridge, builds menus, ribbon and centre, and
 * connects signals once those widgets exist. Panels report edits by signal; the slots here mark
 * the work as modified, and refrescar redraws it while elegir shows one piece, or the stage,
 * across the panels. The flag ocupado mutes selection signals caused by those updates. The grade
 * decides which tabs appear and who may edit code, and corrida takes care of running the game.
 */
#include "app/ventana.h"

#include "app/acciones.h"
#include "app/como_es.h"
#include "app/corrida.h"
#include "app/en_escena.h"
#include "app/escenario_vista.h"
#include "app/estilo.h"
#include "app/guion.h"
#include "app/nivel_de_uso.h"
#include "app/opciones.h"
#include "app/pestana_codigo.h"
#include "app/preguntas.h"
#include "app/ventana_sensores.h"
#include "conexion/puente.h"
#include "lenguaje/motor.h"
#include "plataforma/archivos.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quimbal {

namespace {

// La columna del escenario: el escenario guarda la forma 16:9 mientras la columna es alta, y
// el panel «Cómo es» de abajo se queda con el resto.
class ColumnaEscenario : public QWidget {
public:
    using QWidget::QWidget;

    // Both pointers stay null until armarColumnaEscenario sets them, and acomodar does nothing
    // while either is missing.
    QWidget* panel = nullptr;
    QWidget* vista = nullptr;

    // La vista también cambia de alto sin que cambie la columna (las fichas de arriba aparecen o
    // se van al cambiar de grado): entonces se vuelve a medir, después de que la vista terminó de
    // acomodar lo de adentro.
    void seguirA(QWidget* laVista) {
        vista = laVista;
        vista->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // The event is watched, not consumed, so the view still handles its own resize. Giving
        // this as the context drops a pending call if the column is destroyed first.
        if (objeto == vista && evento->type() == QEvent::Resize)
            QMetaObject::invokeMethod(this, [this] { acomodar(); }, Qt::QueuedConnection);
        return QWidget::eventFilter(objeto, evento);
    }
    void resizeEvent(QResizeEvent* evento) override {
        QWidget::resizeEvent(evento);
        acomodar();
    }
    void showEvent(QShowEvent* evento) override {
        QWidget::showEvent(evento);
        acomodar();
    }

private:
    void acomodar() {
        if (!panel || !vista)
            return;
        int ancho = vista->width();
        // Before the first layout the view may have no width, so the column's own width, less 14
        // for the surroundings, stands in for it.
        if (ancho <= 0)
            ancho = width() - 14;
        // What the frame adds around the view: title, chips and margins. It is measured each time
        // because the chips come and go; max covers sizes that are momentarily out of step.
        const int extra = std::max(0, panel->height() - vista->height());
        // With a view 640 wide and 50 extra, 16:9 asks for 360 + 50 = 410. A column 740 high
        // allows up to 524, so 410 stands; one 600 high allows 384 and the frame gets that. The
        // 216 held back is for the status line, the gaps and «Cómo es».
        const int alto = std::min(ancho * 9 / 16 + extra, height() - 216);
        // Setting the height resizes the view, which queues another acomodar through the filter.
        // Skipping an equal height is what lets that chain come to rest.
        if (alto != panel->height())
            panel->setFixedHeight(alto);
    }
};

QTabBar* barraDePestanas(QWidget* padre) {
    auto* barra = new QTabBar(padre);
    barra->setExpanding(false);
    barra->setDrawBase(false);
    // Bars start hidden; setGrado shows each one when the grade reaches it.
    barra->hide();
    return barra;
}

QVBoxLayout* capaVertical(QWidget* widget, const QMargins& margenes, int espacio) {
    // Building the layout with the widget as parent installs it there, so call this once per
    // widget.
    auto* capa = new QVBoxLayout(widget);
    capa->setContentsMargins(margenes);
    capa->setSpacing(espacio);
    return capa;
}

}  // namespace

Ventana::Ventana(const QString& rutaDelMotor, QWidget* parent) : QMainWindow(parent) {
    traductor.cargarIncluida();
    // The explainer keeps a pointer to the traductor member, which is set before its own data is
    // loaded.
    explicador.traductor = &traductor;
    explicador.cargarIncluida();

    motor = new Motor(rutaDelMotor, &traductor, &explicador, this);
    puente = new Puente(this);
    VentanaSensores::usarLaGuardada(puente);
    // The arguments are read after usarLaGuardada has worked on puente. Swapping the two would
    // hand the engine those of an untouched bridge.
    motor->argumentos = puente->argumentosDelJuego();
    connect(motor, &Motor::termino, puente, &Puente::juegoTermino);

    // Panels built below receive the address of this member, so later works must be assigned into
    // obra rather than put in another object.
    obra = Obra::nueva();
    setStyleSheet(estilo::hojaDeEstilo());
    armarMenus();
    armarCinta();
    armarCentro();
    // The view is created inside armarCentro, so the engine can't be attached any earlier.
    vista->motor = motor;
    conectar();

    refrescar(true);
    elegir(QString());
    resize(1366, 740);
    saludar(rutaDelMotor);
}

Ventana::~Ventana() {
    // Stopping the engine can still emit signals, so the window and corrida are cut off from it
    // first. The panels are then deleted by hand because Qt would otherwise delete them in the
    // base destructor, when the members they point to are already gone.
    ocupado = true;
    disconnect(motor, nullptr, this, nullptr);
    disconnect(motor, nullptr, corrida, nullptr);
    disconnect(&motor->proceso, nullptr, corrida, nullptr);
    motor->detener();
    // Los paneles se van antes que la obra, el traductor y el explicador que miran.
    delete takeCentralWidget();
}

void Ventana::saludar(const QString& rutaDelMotor) {
    if (QFileInfo::exists(rutaDelMotor))
        decir(QStringLiteral("¡Hola! Armá tu juego y tocá «Ensayar» para verlo andar."));
    else
        decir(QStringLiteral("No encuentro el motor: el juego no se va a poder ensayar."), estilo::kCuidado);
}

void Ventana::armarMenus() {
    QMenu* archivo = menuBar()->addMenu(QStringLiteral("&Archivo"));
    archivo->addAction(QStringLiteral("Nuevo"), QKeySequence::New, this, &Ventana::nuevo);
    archivo->addAction(QStringLiteral("Abrir…"), QKeySequence::Open, this, &Ventana::abrir);
    archivo->addAction(QStringLiteral("Guardar"), QKeySequence::Save, this, &Ventana::guardar);
    archivo->addSeparator();
    archivo->addAction(QStringLiteral("Salir"), QKeySequence::Quit, this, &QWidget::close);

    QMenu* edicion = menuBar()->addMenu(QStringLiteral("&Edición"));
    edicion->addAction(QStringLiteral("Agregar al escenario…"), this, &Ventana::abrirBiblioteca);
    edicion->addAction(QStringLiteral("Sacar del escenario"), QKeySequence::Delete, this, &Ventana::sacarDelEscenario);

    QMenu* proyecto = menuBar()->addMenu(QStringLiteral("&Proyecto"));
    menuNivel = proyecto->addMenu(QStringLiteral("Nivel"));
    niveles = new QActionGroup(this);
    llenarMenuDeNiveles(menuNivel, niveles);
    connect(niveles, &QActionGroup::triggered, this, &Ventana::elegirNivel);
    proyecto->addAction(QStringLiteral("Sensores…"), this, &Ventana::abrirSensores);
    accionCodigoEnQuinto = proyecto->addAction(QStringLiteral("Dejar editar el código (5° grado)"));
    accionCodigoEnQuinto->setCheckable(true);
    // This uses triggered, not toggled, because setGrado calls setChecked on this action. With
    // toggled, that call would come back through permisoDeQuinto into setGrado.
    connect(accionCodigoEnQuinto, &QAction::triggered, this, &Ventana::permisoDeQuinto);

    QMenu* ayuda = menuBar()->addMenu(QStringLiteral("A&yuda"));
    ayuda->addAction(QStringLiteral("Acerca de Mi Quimbal"), this, &Ventana::acercaDe);
}

void Ventana::armarCinta() {
    QToolBar* cinta = addToolBar(QStringLiteral("Cinta"));
    cinta->setObjectName(QStringLiteral("cinta"));
    cinta->setMovable(false);
    cinta->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cinta->addAction(QStringLiteral("📄  Nuevo"), this, &Ventana::nuevo);
    cinta->addAction(QStringLiteral("📂  Abrir"), this, &Ventana::abrir);
    cinta->addAction(QStringLiteral("💾  Guardar"), this, &Ventana::guardar);
    cinta->addSeparator();
    cinta->addAction(QStringLiteral("➕  Agregar"), this, &Ventana::abrirBiblioteca);
    cinta->addAction(QStringLiteral("📥  Traer"), this, &Ventana::traer);
    cinta->addSeparator();
    accionEnsayar = cinta->addAction(QStringLiteral("▶  Ensayar"), this, &Ventana::ensayar);
    cinta->widgetForAction(accionEnsayar)->setObjectName(QStringLiteral("ensayar"));
    accionParar = cinta->addAction(QStringLiteral("■  Parar"), this, &Ventana::parar);
    // Parar and Ensayar are switched as a pair by empezoElEnsayo and terminoElJuego; at the start
    // there is nothing to stop.
    accionParar->setEnabled(false);
    cinta->addAction(QStringLiteral("🎭  Presentación en vivo"), this, &Ventana::presentar);
    cinta->addSeparator();
    cinta->addAction(QStringLiteral("📡  Sensores"), this, &Ventana::abrirSensores);
}

// La columna del medio: el escenario con sus fichas, la línea de estado y «Cómo es».
QWidget* Ventana::armarColumnaEscenario() {
    auto* columna = new ColumnaEscenario;
    QVBoxLayout* capaColumna = capaVertical(columna, {0, 0, 0, 0}, 6);
    auto* contenidoEscenario = new QWidget;
    QVBoxLayout* capaEscenario = capaVertical(contenidoEscenario, {6, 4, 6, 6}, 0);
    fichas = barraDePestanas(contenidoEscenario);
    vista = new EscenarioVista(contenidoEscenario);
    vista->setMinimumSize(320, 180);
    capaEscenario->addWidget(fichas, 0);
    capaEscenario->addWidget(vista, 1);
    QFrame* panelEscenario = estilo::panel(QStringLiteral("Escenario"), contenidoEscenario, &tituloEscenario);
    estado = new QLabel;
    estado->setWordWrap(true);
    // The fixed height keeps a long, wrapped message from pushing the panels around. Text that
    // doesn't fit can be read in the tooltip set by decir.
    estado->setFixedHeight(46);
    estado->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    comoEs = new ComoEs(&obra);
    capaColumna->addWidget(panelEscenario, 0);
    capaColumna->addWidget(estado, 0);
    capaColumna->addWidget(estilo::panel(QStringLiteral("Cómo es"), comoEs, &tituloComoEs), 1);
    // This must be the outer frame and not its contents, since acomodar subtracts the view's
    // height from it to learn how much the frame adds.
    columna->panel = panelEscenario;
    columna->seguirA(vista);
    return columna;
}

// El guion: las pestañas «Bloques» y «Código Mi Tolvo» sobre sus dos páginas.
QWidget* Ventana::armarAreaGuion() {
    auto* area = new QWidget;
    QVBoxLayout* capa = capaVertical(area, {0, 4, 0, 0}, 0);
    pestanasCodigo = barraDePestanas(area);
    pestanasCodigo->addTab(QStringLiteral("🧩 Bloques"));
    pestanasCodigo->addTab(QStringLiteral("📝 Código Mi Tolvo"));
    paginas = new QStackedWidget(area);
    guion = new Guion(&obra, acciones);
    codigo = new PanelCodigo(&obra, &traductor);
    aMano = new QLabel;
    aMano->setObjectName(QStringLiteral("codigoAMano"));
    aMano->setWordWrap(true);
    aMano->setAlignment(Qt::AlignCenter);
    aMano->setMargin(24);
    aMano->setStyleSheet(QStringLiteral("QLabel{color:#5A4E5D;font-size:14px;background:#FBF8FC;}"));
    // Pages 0 and 1 must follow the order of the tabs, because pestanaDeCodigo uses the tab index
    // as the page index. Page 2, aMano, has no tab and is shown by mostrarCodigoAMano.
    paginas->addWidget(guion);
    paginas->addWidget(codigo);
    paginas->addWidget(aMano);
    capa->addWidget(pestanasCodigo, 0);
    capa->addWidget(paginas, 1);
    return estilo::panel(QStringLiteral("Guion"), area, &tituloGuion);
}

void Ventana::armarCentro() {
    auto* fondo = new QWidget;
    fondo->setObjectName(QStringLiteral("fondo"));
    auto* divisor = new QSplitter(Qt::Horizontal, fondo);
    divisor->setHandleWidth(8);
    divisor->setChildrenCollapsible(false);
    capaVertical(fondo, {8, 8, 8, 8}, 8)->addWidget(divisor);

    enEscena = new EnEscena;
    QFrame* panelEnEscena = estilo::panel(QStringLiteral("En escena"), enEscena);
    QWidget* columna = armarColumnaEscenario();
    // Acciones has to exist before armarAreaGuion runs, which passes this pointer to the Guion
    // constructor.
    acciones = new Acciones;
    acciones->paleta->codigoALaVista = false;  // la ventana arranca en 1° grado
    QFrame* panelAcciones = estilo::panel(QStringLiteral("Acciones"), acciones);
    QWidget* panelGuion = armarAreaGuion();

    const QList<QWidget*> partes{panelEnEscena, columna, panelAcciones, panelGuion};
    // These two arrays run parallel to partes: a new part needs an entry at the same position in
    // both. The minimums add up to 1190; with three handles of 8 and margins of 16 that makes
    // 1230, which fits the opening width of 1366.
    const int minimos[] = {180, 420, 290, 300};
    // A zero keeps the list and the actions at their width when the window grows, leaving the gain
    // to the stage and the script.
    const int estiramientos[] = {0, 2, 0, 3};
    for (int i = 0; i < partes.size(); ++i) {
        partes[i]->setMinimumWidth(minimos[i]);
        divisor->addWidget(partes[i]);
        divisor->setStretchFactor(i, estiramientos[i]);
    }
    divisor->setSizes({180, 440, 290, 420});
    setCentralWidget(fondo);
}

void Ventana::conectar() {
    // Connections come after building, so the signals raised while tabs and pages were added
    // reached no slot. setGrado also writes to corrida, so it can't be called before this point.
    corrida = new Corrida(motor, &obra, this);
    // Lista «En escena»
    connect(enEscena, &EnEscena::elegida, this, &Ventana::elegir);
    connect(enEscena, &EnEscena::agregar, this, &Ventana::agregarPieza);
    connect(enEscena, &EnEscena::reordenada, this, &Ventana::reordenar);
    // Escenario y sus fichas
    connect(vista, &EscenarioVista::elegida, this, &Ventana::elegir);
    connect(vista, &EscenarioVista::movida, this, &Ventana::moverPieza);
    connect(fichas, &QTabBar::currentChanged, this, &Ventana::fichaElegida);
    // «Cómo es»
    connect(comoEs, &ComoEs::cambio, this, &Ventana::cambioComoEs);
    connect(comoEs, &ComoEs::cambioNombre, this, &Ventana::cambioNombre);
    connect(comoEs, &ComoEs::pedirImagen, this, &Ventana::traerImagen);
    connect(comoEs, &ComoEs::borrar, this, &Ventana::borrarPieza);
    // Guion y código
    connect(pestanasCodigo, &QTabBar::currentChanged, this, &Ventana::pestanaDeCodigo);
    connect(codigo, &PanelCodigo::cambio, this, &Ventana::cambioCodigo);
    connect(guion, &Guion::cambio, this, &Ventana::cambioGuion);
    // El juego que corre
    connect(corrida, &Corrida::dijo, this, &Ventana::decir);
    connect(corrida, &Corrida::empezo, this, &Ventana::empezoElEnsayo);
    connect(corrida, &Corrida::termino, this, &Ventana::terminoElJuego);
    connect(corrida, &Corrida::errorEnPieza, codigo, &PanelCodigo::marcarError);
}

// ---- Elegir y mostrar ----

void Ventana::ponerTitulos(const Pieza* p) {
    const QString nombre = p ? plataforma::textoAcotado(p->nombre) : QString();
    tituloGuion->setText(p ? QStringLiteral("Guion de «%1»").arg(nombre) : QStringLiteral("Guion"));
    tituloComoEs->setText(p ? QStringLiteral("Cómo es «%1»").arg(nombre) : QStringLiteral("Cómo es el escenario"));
}

// The single way to change the selection. An empty or unknown id selects the stage. Panels may
// answer by emitting their own selection signals, and ocupado turns those nested calls away.
void Ventana::elegir(const QString& id) {
    if (ocupado)
        return;
    ocupado = true;
    const Pieza* p = obra.pieza(id);
    // An id that is no longer in the work becomes empty here, so the panels don't get a stale one.
    // The argument may be the member elegida itself, as in setGrado, which is why the code below
    // reads elegida and not id.
    elegida = p ? id : QString();
    enEscena->seleccionar(elegida);
    vista->seleccionar(elegida);
    guion->mostrar(elegida);

    // Handwritten code replaces the blocks. From 5th grade the piece is moved to the code tab and
    // Bloques is disabled; below that, codigoEscondido covers it with the notice.
    const bool conCodigo = p && !p->codigo.isEmpty() && grado >= 5;
    acciones->mostrarPara(p ? p->modelo : QString(), conCodigo || codigoEscondido(p));
    pestanasCodigo->setTabEnabled(0, !conCodigo);
    if (conCodigo)
        pestanasCodigo->setCurrentIndex(1);
    // This can change the current page, so it must run before the check below. The code panel is
    // filled just when it is in view; pestanaDeCodigo fills it when the tab is opened.
    mostrarCodigoAMano(p);
    if (paginas->currentWidget() == codigo)
        codigo->mostrar(elegida, puedeEditarCodigo());
    comoEs->mostrar(elegida);
    ponerTitulos(p);

    // isHidden tells whether the bar itself was hidden. isVisible would also be false while the
    // window hasn't been shown yet.
    if (!fichas->isHidden()) {
        int hallada = 0;
        for (int i = 0; i < fichas->count(); ++i) {
            if (fichas->tabData(i).toString() == elegida)
                hallada = i;
        }
        const QString actual = fichas->tabData(fichas->currentIndex()).toString();
        // On the stage chip the view stays on the whole stage whatever is picked. On a piece's
        // chip it follows: with A's chip open, choosing B moves to B's chip, and choosing the
        // stage goes to index 0.
        if (!actual.isEmpty() && actual != elegida) {
            fichas->setCurrentIndex(hallada);
            // The chip change just above is ignored by fichaElegida because ocupado is set, so the
            // view has to be focused here.
            vista->enfocar(fichas->tabData(hallada).toString());
        }
    }
    ocupado = false;
}

// Without completo, just the remembered data, the window title and the stage are updated. With it,
// the list, chips, titles, script and actions are rebuilt too, keeping the current selection.
void Ventana::refrescar(bool completo) {
    recordarPiezas(obra);
    recordarCarpetaRecursos(carpetaRecursos());
    vista->carpeta = carpetaRecursos();
    ponerTitulo();
    vista->mostrar(obra);
    if (!completo)
        return;
    // Refilling the list may emit a selection, which must not replace elegida halfway through.
    ocupado = true;
    enEscena->mostrar(obra);
    ocupado = false;
    refrescarFichas();
    const Pieza* p = obra.pieza(elegida);
    ponerTitulos(p);
    guion->mostrar(elegida);
    acciones->mostrarPara(p ? p->modelo : QString(), codigoEscondido(p));
    mostrarCodigoAMano(p);  // con el nombre nuevo, si lo cambiaron
}

bool Ventana::codigoEscondido(const Pieza* p) const {
    return p && !p->codigo.isEmpty() && grado < 5;
}

// Sin la pestaña del código, una pieza escrita a mano no ofrece sus bloques viejos: no andan.
void Ventana::mostrarCodigoAMano(const Pieza* p) {
    if (codigoEscondido(p)) {
        aMano->setText(QStringLiteral("«%1» tiene código escrito a mano: el juego hace lo que dice ese código, "
                                      "no sus bloques. Que lo mire un chico más grande o tu maestra.")
                           .arg(p->nombre));
        paginas->setCurrentWidget(aMano);
    } else if (paginas->currentWidget() == aMano) {
        paginas->setCurrentIndex(pestanasCodigo->currentIndex());
    }
}

void Ventana::refrescarFichas() {
    // ocupado is a plain flag, not a counter: this method leaves it false, so calling it from
    // inside another guarded stretch would end that guard early.
    ocupado = true;
    // The open chip is remembered by id, since positions shift when pieces are added, removed or
    // reordered. If that piece is gone, chip 0, the stage, stays current.
    const QString antes = fichas->count() > 0 ? fichas->tabData(fichas->currentIndex()).toString() : QString();
    while (fichas->count() > 0)
        fichas->removeTab(0);
    fichas->addTab(QStringLiteral("🎭 Escenario"));
    fichas->setTabData(0, QString());
    for (const Pieza& p : obra.piezas) {
        const int i = fichas->addTab(p.simbolo() + u' ' + p.nombre);
        fichas->setTabData(i, p.id);
        if (p.id == antes)
            fichas->setCurrentIndex(i);
    }
    ocupado = false;
}

// Opening a chip moves the view even from the stage chip, which elegir alone wouldn't do. Qt sends
// -1 when the bar runs out of tabs.
void Ventana::fichaElegida(int indice) {
    if (ocupado || indice < 0)
        return;
    const QString id = fichas->tabData(indice).toString();
    vista->enfocar(id);
    elegir(id);
}

// Not guarded by ocupado, because elegir relies on it to change the page when it switches tabs.
void Ventana::pestanaDeCodigo(int indice) {
    paginas->setCurrentIndex(indice);
    if (indice == 1)
        codigo->mostrar(elegida, puedeEditarCodigo());
}

void Ventana::decir(const QString& texto, const QColor& color) {
    estado->setText(texto);
    estado->setToolTip(texto);
    estado->setStyleSheet(QStringLiteral("QLabel{background:%1;border:1px solid #E3D6E6;border-radius:8px;"
                                         "padding:2px 10px;color:#2C2C2C;}")
                              .arg(color.isValid() ? color.name() : QStringLiteral("#FFFFFF")));
}

// Empty while the work has no folder; otherwise "/juegos/uno" gives "/juegos/uno/recursos".
QString Ventana::carpetaRecursos() const {
    return carpeta.isEmpty() ? QString() : carpeta + QStringLiteral("/recursos");
}

void Ventana::abrirSensores() {
    // Created on first use and kept for later. The window is its parent and deletes it.
    if (!sensores)
        sensores = new VentanaSensores(puente, this);
    sensores->show();
    sensores->raise();
    sensores->activateWindow();
}

void Ventana::abrirBiblioteca() {
    // The method is looked up by name at run time, so renaming it in EnEscena still compiles but
    // this call stops working.
    QMetaObject::invokeMethod(enEscena, "abrirBiblioteca");
}

void Ventana::parar() {
    // The buttons and the view aren't touched here; they go back when corrida reports the end and
    // terminoElJuego runs.
    motor->detener();
}

void Ventana::verCodigo() {
    if (grado >= 5)
        pestanasCodigo->setCurrentIndex(1);
}

bool Ventana::puedeEditarCodigo() const {
    // 6th grade may edit, 5th needs the permission, and 1st to 4th may not. codigoEnQuinto keeps
    // its value while another grade is in use.
    return grado == 6 || (grado == 5 && codigoEnQuinto);
}

void Ventana::acercaDe() {
    QMessageBox::about(
        this, QStringLiteral("Acerca de Mi Quimbal"),
        QStringLiteral("<h3>Mi Quimbal %1</h3><p>Hecho por %2.</p><p>Programación con bloques para la escuela "
                       "primaria.</p><p><small>Los juegos corren en el motor Godot, con la licencia MIT.<br>"
                       "Copyright (c) 2014-present Godot Engine contributors.<br>"
                       "Copyright (c) 2007-2014 Juan Linietsky, Ariel Manzur.</small></p>")
            .arg(QCoreApplication::applicationVersion(), QCoreApplication::organizationName()));
}

// ---- Lo que piden los paneles ----

void Ventana::agregarPieza(const QString& modelo) {
    // The id is copied out before refreshing. The list and chips must include the new piece before
    // elegir can find it there, hence the order below.
    const QString id = obra.agregar(modelo, QPointF(480, 180)).id;
    modificada = true;
    refrescar(true);
    elegir(id);
}

void Ventana::reordenar(const QString& id, const QString& destino, bool despues) {
    // A move the work turns down changes nothing and doesn't mark it as modified.
    if (!obra.moverJunto(id, destino, despues))
        return;
    modificada = true;
    refrescar(true);
    elegir(id);
    corrida->cambioOrden();
}

void Ventana::moverPieza(const QString& id, const QPointF& posicion) {
    if (Pieza* p = obra.pieza(id)) {
        p->posicion = posicion;
        modificada = true;
    }
}

void Ventana::sacarDelEscenario() {
    // Delete is a shortcut of the whole window, so it is ignored during a rehearsal as well as
    // when the stage is selected.
    if (elegida.isEmpty() || corrida->ensayando)
        return;
    borrarPieza(elegida);
}

void Ventana::borrarPieza(const QString& id) {
    const Pieza* p = obra.pieza(id);
    if (!p)
        return;
    int bloques = 0;
    for (const Pila& pila : p->guion)
        bloques += contarBloques(pila.bloques);
    // Piles that count 3 and 1 ask about 4 blocks; a piece without blocks goes without a question.
    if (bloques > 0 && !preguntarSiSacarPieza(this, p->nombre, bloques))
        return;
    // Don't use p after this line: the piece it points to has left the work.
    obra.quitar(id);
    modificada = true;
    // Here elegir goes before refrescar. It still finds the removed piece's chip open and sends
    // the view back to the stage; with the chips rebuilt first, it would see the stage chip and
    // leave the view's focus alone.
    elegir(QString());
    refrescar(true);
}

void Ventana::cambioComoEs(bool rehacer) {
    modificada = true;
    refrescar(rehacer);
    codigo->refrescar();
}

void Ventana::cambioNombre() {
    modificada = true;
    ponerTitulo();
    enEscena->mostrarNombre(obra.nombre);
}

void Ventana::ponerTitulo() {
    setWindowTitle(QStringLiteral("Mi Quimbal — %1").arg(plataforma::textoAcotado(obra.nombre)));
}

void Ventana::cambioCodigo(bool deModo) {
    modificada = true;
    // A change of mode decides which tab and actions apply, so the same piece is selected again.
    // Plain typing just goes to corrida.
    if (deModo)
        elegir(elegida);
    else
        corrida->cambioCodigo();
}

void Ventana::cambioGuion() {
    modificada = true;
    codigo->refrescar();
    // The status line's current text goes along, so estado serves as data here and not just as
    // display.
    corrida->cambioGuion(estado->text());
}

// ---- Ensayar y presentar ----

void Ventana::ensayar() {
    // The view enters the rehearsal through this callback, when corrida calls it. The buttons wait
    // for empezoElEnsayo, so an attempt that doesn't start leaves them as they were.
    corrida->ensayar(carpetaRecursos(), [this] { return vista->empezarEnsayo(); });
}

void Ventana::presentar() {
    corrida->presentar(carpetaRecursos());
}

void Ventana::avisarCuidados() {
    corrida->avisarCuidados();
}

void Ventana::empezoElEnsayo() {
    accionEnsayar->setEnabled(false);
    accionParar->setEnabled(true);
    tituloEscenario->setText(QStringLiteral("Escenario — ensayando (el teclado va al juego)"));
}

void Ventana::terminoElJuego() {
    // Undoes the changes of empezoElEnsayo; anything new switched there needs its return here.
    vista->terminarEnsayo();
    accionEnsayar->setEnabled(true);
    accionParar->setEnabled(false);
    tituloEscenario->setText(QStringLiteral("Escenario"));
}

// ---- Niveles y grados ----

void Ventana::setNivelDeUso(const QString& clave, bool porEscuela) {
    const NivelDeUso n = nivelDeUso(clave);
    // The key kept is the one of the level found, not the argument. Nothing is saved here:
    // elegirNivel does that, so a level set by other callers isn't stored as the user's choice.
    claveDeNivel = n.clave;
    mostrarNivelEnElMenu(menuNivel, niveles, n, porEscuela);
    setGrado(n.nivel);
}

void Ventana::setGrado(int nuevo) {
    // Out of range values go to the nearest grade: 0 becomes 1 and 9 becomes 6. Grade 3 still uses
    // PrimerCiclo, and 4 is the first with SegundoCiclo.
    grado = std::clamp(nuevo, 1, 6);
    motor->nivel = grado > 3 ? Nivel::SegundoCiclo : Nivel::PrimerCiclo;
    corrida->grado = grado;
    accionCodigoEnQuinto->setEnabled(grado == 5);
    // The mark shows whether code can be edited, so in 6th grade it appears ticked though
    // disabled. setChecked doesn't emit triggered, so the stored permission isn't altered.
    accionCodigoEnQuinto->setChecked(puedeEditarCodigo());
    fichas->setVisible(grado >= 4);
    // Below 4th grade the chips are hidden and couldn't bring the view back from a piece, so it
    // returns to the stage.
    if (grado < 4)
        vista->enfocar(QString());
    refrescarFichas();
    pestanasCodigo->setVisible(grado >= 5);
    acciones->paleta->codigoALaVista = grado >= 5;
    // With the tab bar hidden there is no other way back to the blocks page. This goes before
    // elegir, which may then cover that page with the notice.
    if (grado < 5)
        pestanasCodigo->setCurrentIndex(0);
    // Comes last because elegir reads the grade and whether the chips are hidden, both settled
    // above.
    elegir(elegida);
}

void Ventana::elegirNivel(QAction* accion) {
    const QString clave = accion->data().toString();
    setNivelDeUso(clave, false);
    // Saving happens just on this path, when someone picks a level in the menu.
    guardarNivel(clave);
}

void Ventana::permisoDeQuinto(bool permitido) {
    codigoEnQuinto = permitido;
    // The grade stays the same; running setGrado again recalculates what depends on the permission
    // and shows the piece anew.
    setGrado(grado);
}

}  // namespace quimbal
