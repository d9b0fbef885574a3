/*
 * Builds the editor's main window and ties its panels, open scenes and game engine together. The
 * constructor creates the engine, then the top bar and the three columns, which fill in the widget
 * pointers, and connects the signals last because the connections use those pointers. After that,
 * work travels as signals: panels ask for a scene, code or help, the window switches the central
 * space and passes the request on, and the engine answers with messages and button states. Scenes
 * and their tabs are matched by index, as are spaces, their buttons and their pages.
 */
#include "editor/ventana_tolvo.h"

#include "editor/codigo/guia.h"
#include "editor/codigo/panel_codigo.h"
#include "editor/escena_abierta.h"
#include "editor/iconos.h"
#include "editor/lista_mensajes.h"
#include "editor/paneles/desplazable_de_costado.h"
#include "editor/paneles/panel_animaciones.h"
#include "editor/paneles/panel_audio.h"
#include "editor/paneles/panel_baldosas.h"
#include "editor/paneles/panel_cuadros.h"
#include "editor/sistema_archivos.h"
#include "editor/tema.h"
#include "editor/vistas/arbol_escena.h"
#include "editor/vistas/inspector.h"
#include "editor/vistas/panel_avisos.h"
#include "editor/vistas/panel_grupos.h"
#include "editor/vistas/vista2d.h"
#include "lenguaje/motor.h"
#include "plataforma/archivos.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace tolvo {

namespace {

constexpr int kAutoguardadoMs = 60000;

// The two texts are read differently: texto as UTF-8, because it carries accents, and atajo as
// Latin-1, so it has to stay plain ASCII to be parsed as a key sequence.
struct DatosEspacio {
    const char* texto;
    const char* atajo;
};

// En el orden de VentanaTolvo::Espacio: el índice es la página y el id del botón.
const DatosEspacio kEspacios[] = {
    {"2D", "Ctrl+F1"},
    {"Código", "Ctrl+F2"},
    {"Juego", "Ctrl+F3"},
    {"Guía", "Ctrl+F4"},
};

// icono is a name handed to the icon lookup and is read as Latin-1; ayuda is read as UTF-8 because
// of its accents, dash and degree sign.
struct DatosHerramienta {
    const char* icono;
    const char* ayuda;
};

// En el orden de Vista2D::Modo.
const DatosHerramienta kHerramientas[] = {
    {"seleccionar", "Seleccionar (Q): tocá un nodo para elegirlo; arrastrando, se mueve"},
    {"mover", "Mover (W)"},
    {"rotar", "Rotar (E) — con Ctrl, de a 15°"},
    {"escalar", "Escalar (S)"},
};

// Redondeo con las mitades lejos del cero, dentro de lo que entra en un int.
int redondear(double valor) {
    const double r = std::round(valor);
    // The limits are compared as doubles before converting, since casting a double that does not
    // fit in an int is undefined behaviour. For example, 3e9 returns INT_MAX and -3e9 returns
    // INT_MIN, while 2.5 goes on to become 3.
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}

// A zoom of 1.0 gives "100 %" and 0.333 gives "33 %". The second percent sign has no digit after
// it, so arg() leaves it in place.
QString textoDeZoom(double zoom) {
    return QStringLiteral("%1 %").arg(redondear(zoom * 100));
}

// The parent owns the returned button, but no layout has it yet: the caller must add it to its
// row.
QToolButton* botonDeTexto(const QString& texto, QWidget* padre) {
    auto* boton = new QToolButton(padre);
    boton->setText(texto);
    return boton;
}

QToolButton* botonDeIcono(const QString& icono, const QString& ayuda, QWidget* padre) {
    auto* boton = new QToolButton(padre);
    // The namespace is spelled out because the parameter icono hides the function of the same
    // name.
    boton->setIcon(tolvo::icono(icono));
    boton->setIconSize(QSize(18, 18));
    boton->setToolTip(ayuda);
    return boton;
}

// Wraps one widget in a tab widget with a single tab, which serves as its title bar. addTab takes
// the content over, so whatever parent it was created with stops owning it.
QTabWidget* pestanaSola(QWidget* contenido, const QString& titulo, QWidget* padre) {
    auto* pestanas = new QTabWidget(padre);
    pestanas->setDocumentMode(true);
    pestanas->addTab(contenido, titulo);
    return pestanas;
}

}  // namespace

// Passes the new size on to the engine in physical pixels. Qt measures widgets in logical ones, so
// on a screen scaled by 1.5 an 800 x 450 area is reported as 1200 x 675.
void Pantalla::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // armarPaginaJuego assigns the engine after constructing the widget, so a resize without one
    // has to be harmless.
    if (!motor)
        return;
    const double r = devicePixelRatioF();
    motor->acomodar(redondear(e->size().width() * r), redondear(e->size().height() * r));
}

VentanaTolvo::VentanaTolvo(const QString& rutaMotor, const quimbal::Traductor* traductor,
                           const quimbal::Explicador* explicador, QWidget* parent)
    : QMainWindow(parent), rutaMotor(rutaMotor), traductor(traductor), explicador(explicador) {
    resize(1366, 740);
    // Must exist before the columns are built: armarPaginaJuego copies this pointer into the game
    // screen, and conectar listens to its signals. The window is its parent and deletes it.
    motor = new quimbal::Motor(rutaMotor, traductor, explicador, this);
    motor->nivel = quimbal::Nivel::SegundoCiclo;
    motor->detenerConF8 = true;

    // Takes the place of the usual menu bar with a whole row, so menus, space buttons, notes and
    // run buttons share one line.
    setMenuWidget(armarBarraDeArriba());
    QWidget* izquierda = armarColumnaIzquierda();
    QWidget* medio = armarColumnaDelMedio();
    QWidget* derecha = armarColumnaDerecha();

    auto* principal = new QSplitter(Qt::Horizontal, this);
    principal->addWidget(izquierda);
    principal->addWidget(medio);
    principal->addWidget(derecha);
    // These are proportions more than exact widths: they add up to 1370 in a window 1366 wide, and
    // the splitter shares out the difference.
    principal->setSizes({250, 830, 290});
    // With stretch factors 0, 1 and 0, width gained or lost when the window is resized goes to the
    // middle column first, and the side columns keep theirs.
    principal->setStretchFactor(0, 0);
    principal->setStretchFactor(1, 1);
    principal->setStretchFactor(2, 0);
    setCentralWidget(principal);

    // Comes after the whole interface is built, because connect needs the real sender and receiver
    // objects.
    conectar();

    // No space button is checked when created, so this call sets the first page, its button and
    // the visibility of the scene tabs together.
    irA(EspacioEscena);
    actualizarTitulo();
    relojAutoguardado = new QTimer(this);
    relojAutoguardado->setInterval(kAutoguardadoMs);
    connect(relojAutoguardado, &QTimer::timeout, this, &VentanaTolvo::autoguardar);
    relojAutoguardado->start();
    // Besides the one-minute timer, leaving the application also leads to autoguardar, through
    // cambioDeEstado.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &VentanaTolvo::cambioDeEstado);
}

// The widgets, the engine and the timer created in this file hang from the window in the QObject
// tree, which deletes them with it.
VentanaTolvo::~VentanaTolvo() = default;

QWidget* VentanaTolvo::armarBarraDeArriba() {
    auto* barra = new QWidget(this);
    barra->setStyleSheet(QStringLiteral("background:%1;").arg(tema::kFondo.name()));
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(4, 2, 8, 2);
    fila->setSpacing(4);

    // Created without a parent on purpose of the layout: addWidget below gives it to the bar.
    auto* menus = new QMenuBar();
    armarMenus(menus);
    fila->addWidget(menus);
    fila->addStretch(1);

    botonesEspacio = new QButtonGroup(this);
    botonesEspacio->setExclusive(true);
    // The same id is the row in kEspacios, the button id and the Espacio value. Adding a space
    // means extending the table, the enum, this limit and the pages stacked in
    // armarColumnaDelMedio, in the same order.
    for (int id = 0; id < 4; ++id) {
        const QString texto = QString::fromUtf8(kEspacios[id].texto);
        const QString atajo = QString::fromLatin1(kEspacios[id].atajo);
        QToolButton* boton = botonDeTexto(texto, barra);
        boton->setCheckable(true);
        boton->setToolTip(QStringLiteral("%1 (%2)").arg(texto, atajo));
        botonesEspacio->addButton(boton, id);
        fila->addWidget(boton);
        auto* corto = new QShortcut(QKeySequence(atajo), this);
        corto->setContext(Qt::WindowShortcut);
        // The shortcut calls irA directly instead of clicking the button; irA checks the button
        // itself, so both routes end in the same state. The id is captured by value because the
        // loop variable is gone by the time the shortcut fires.
        connect(corto, &QShortcut::activated, this, [this, id] { irA(Espacio(id)); });
    }
    notas = new QStatusBar(barra);
    notas->setSizeGripEnabled(false);
    // Ignoring the width hint lets a long note be cut to the space available instead of pushing
    // the run buttons or widening the window.
    notas->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    notas->setStyleSheet(QStringLiteral("QStatusBar{background:transparent;border:none;}"));
    fila->addWidget(notas, 1);

    botonEjecutar = botonDeIcono(QStringLiteral("ejecutar"),
                                 QStringLiteral("Ejecutar proyecto (F5): arranca desde la escena principal"), barra);
    botonEjecutarEscena = botonDeIcono(QStringLiteral("ejecutar_escena"),
                                       QStringLiteral("Ejecutar escena (F6): arranca desde la escena que estás viendo"),
                                       barra);
    botonDetener = botonDeIcono(QStringLiteral("detener"), QStringLiteral("Detener (F8)"), barra);
    // Nothing is running yet. The engine's empezo and termino signals switch this button on and
    // off in conectar.
    botonDetener->setEnabled(false);
    fila->addWidget(botonEjecutar);
    fila->addWidget(botonEjecutarEscena);
    fila->addWidget(botonDetener);
    return barra;
}

QWidget* VentanaTolvo::armarColumnaIzquierda() {
    arbol = new ArbolEscena(this);
    archivos = new SistemaArchivos(this);
    auto* columna = new QSplitter(Qt::Vertical, this);
    columna->addWidget(pestanaSola(arbol, QStringLiteral("Nodos en la escena"), columna));
    columna->addWidget(pestanaSola(archivos, QStringLiteral("Sistema de archivos"), columna));
    // Shared in proportion: with 680 pixels of height the parts get about 380 and 300, and with
    // 340 about 190 and 150.
    columna->setSizes({380, 300});
    return columna;
}

// Builds the tool row and the 2D view under it. The view is created first because the zoom button
// reads its starting zoom, and the connections at the end run both ways: buttons ask the view for
// a change, and the view reports its mode and zoom back to the buttons.
QWidget* VentanaTolvo::armarPagina2D() {
    auto* pagina = new QWidget(this);
    vista = new Vista2D(pagina);
    barraVista = new QWidget(pagina);
    auto* fila = new QHBoxLayout(barraVista);
    fila->setContentsMargins(6, 2, 6, 2);
    fila->setSpacing(2);

    herramientas = new QButtonGroup(this);
    herramientas->setExclusive(true);
    for (int id = 0; id < 4; ++id) {
        QToolButton* boton = botonDeIcono(QString::fromLatin1(kHerramientas[id].icono),
                                          QString::fromUtf8(kHerramientas[id].ayuda), barraVista);
        boton->setCheckable(true);
        // Checks the first tool without calling setModo, so the row relies on the view starting in
        // mode 0.
        boton->setChecked(id == 0);
        herramientas->addButton(boton, id);
        fila->addWidget(boton);
    }
    fila->addSpacing(12);
    QToolButton* cuadricula = botonDeTexto(QStringLiteral("Cuadrícula"), barraVista);
    cuadricula->setCheckable(true);
    cuadricula->setChecked(true);
    fila->addWidget(cuadricula);
    QToolButton* encuadrar = botonDeTexto(QStringLiteral("Encuadrar (F)"), barraVista);
    fila->addWidget(encuadrar);
    fila->addSpacing(12);
    QToolButton* menos = botonDeTexto(QStringLiteral("−"), barraVista);
    menos->setToolTip(QStringLiteral("Alejar (Ctrl + menos)"));
    fila->addWidget(menos);
    botonZoom = botonDeTexto(textoDeZoom(vista->zoom), barraVista);
    botonZoom->setToolTip(QStringLiteral("El tamaño real: 100 % (Ctrl + 0)"));
    // Keeps the "+" button from shifting as the text goes from something like "5 %" to "100 %".
    botonZoom->setMinimumWidth(64);
    fila->addWidget(botonZoom);
    QToolButton* mas = botonDeTexto(QStringLiteral("+"), barraVista);
    mas->setToolTip(QStringLiteral("Acercar (Ctrl + más)"));
    fila->addWidget(mas);
    fila->addStretch(1);

    auto* columna = new QVBoxLayout(pagina);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(barraVista);
    columna->addWidget(vista, 1);

    // Barra de la vista
    connect(herramientas, &QButtonGroup::idClicked, vista, [this](int id) { vista->setModo(Vista2D::Modo(id)); });
    connect(vista, &Vista2D::modoCambio, this, [this](Vista2D::Modo modo) {
        // Covers mode changes that did not come from a click here. setChecked does not emit
        // idClicked, so the view is not asked again and no loop forms.
        if (QAbstractButton* b = herramientas->button(int(modo)))
            b->setChecked(true);
    });
    connect(cuadricula, &QToolButton::toggled, vista, &Vista2D::setCuadricula);
    connect(encuadrar, &QToolButton::clicked, vista, &Vista2D::encuadrar);
    connect(menos, &QToolButton::clicked, vista, &Vista2D::alejar);
    connect(botonZoom, &QToolButton::clicked, vista, &Vista2D::tamanoReal);
    // The text changes when the view reports a new zoom, not when a button is pressed, so it shows
    // the zoom actually reached whatever caused it.
    connect(vista, &Vista2D::zoomCambio, botonZoom, [this](double zoom) { botonZoom->setText(textoDeZoom(zoom)); });
    connect(mas, &QToolButton::clicked, vista, &Vista2D::acercar);
    // Atajos de zoom: solo con el foco adentro de la página 2D.
    const auto atajo = [pagina](const QKeySequence& teclas) {
        auto* corto = new QShortcut(teclas, pagina);
        // This context is measured from the shortcut's parent, which is why the parent is the page
        // and not the window as in conectar.
        corto->setContext(Qt::WidgetWithChildrenShortcut);
        return corto;
    };
    connect(atajo(QKeySequence::ZoomIn), &QShortcut::activated, vista, &Vista2D::acercar);
    // Converting the standard ZoomIn key to a QKeySequence keeps just its first binding. Ctrl+= is
    // added so that keyboards with "+" on the shifted "=" key can zoom in without Shift.
    connect(atajo(QKeySequence(Qt::CTRL | Qt::Key_Equal)), &QShortcut::activated, vista, &Vista2D::acercar);
    connect(atajo(QKeySequence::ZoomOut), &QShortcut::activated, vista, &Vista2D::alejar);
    connect(atajo(QKeySequence(Qt::CTRL | Qt::Key_0)), &QShortcut::activated, vista, &Vista2D::tamanoReal);
    return pagina;
}

QWidget* VentanaTolvo::armarPaginaJuego() {
    paginaJuego = new QWidget(this);
    pantalla = new Pantalla(paginaJuego);
    // Gives this widget a platform window of its own, with a handle separate from the main
    // window's.
    pantalla->setAttribute(Qt::WA_NativeWindow);
    // Qt does not erase the area before painting, which avoids flicker over what is drawn there.
    pantalla->setAttribute(Qt::WA_NoSystemBackground);
    pantalla->setStyleSheet(QStringLiteral("background:#000000;"));
    pantalla->setFocusPolicy(Qt::StrongFocus);
    // Borrowed pointer: the window owns the engine, and the screen uses it to report its size.
    pantalla->motor = motor;
    auto* columna = new QVBoxLayout(paginaJuego);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(pantalla, 1);
    return paginaJuego;
}

QWidget* VentanaTolvo::armarColumnaDelMedio() {
    pestanas = new QTabBar(this);
    pestanas->setTabsClosable(true);
    pestanas->setDocumentMode(true);
    pestanas->setExpanding(false);
    pestanas->setMovable(false);

    QWidget* pagina2D = armarPagina2D();
    codigo = new PanelCodigo(traductor, this);
    QWidget* juego = armarPaginaJuego();
    guia = new Guia(this);
    espacios = new QStackedWidget(this);
    // The order of insertion sets the page index, and irA uses the Espacio value as that index: 0
    // for 2D, 1 for code, 2 for the game and 3 for the guide. Moving one of these lines would make
    // its button open another page.
    espacios->addWidget(pagina2D);
    espacios->addWidget(codigo);
    espacios->addWidget(juego);
    espacios->addWidget(guia);

    auto* central = new QWidget(this);
    auto* columna = new QVBoxLayout(central);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    // The scene tabs stay outside the stack, above every page, so irA has to hide them when the
    // space is not the 2D one.
    columna->addWidget(pestanas);
    columna->addWidget(espacios, 1);

    mensajes = new ListaMensajes(this);
    auto* caja = new QWidget(this);
    auto* columnaMensajes = new QVBoxLayout(caja);
    columnaMensajes->setContentsMargins(0, 0, 0, 0);
    columnaMensajes->setSpacing(0);
    columnaMensajes->addWidget(mensajes, 1);
    auto* limpiar = new QPushButton(QStringLiteral("Limpiar"), this);
    limpiar->setFlat(true);
    connect(limpiar, &QPushButton::clicked, mensajes, &QListWidget::clear);

    pestanasAbajo = new QTabWidget(this);
    pestanasAbajo->setDocumentMode(true);
    pestanasAbajo->addTab(caja, QStringLiteral("Mensajes"));
    // As a corner widget the button remains in view with any lower tab selected, though it clears
    // just the message list.
    pestanasAbajo->setCornerWidget(limpiar, Qt::TopRightCorner);
    cuadros = new PanelCuadros(this);
    baldosas = new PanelBaldosas(this);
    animaciones = new PanelAnimaciones(this);
    audio = new PanelAudio(this);
    // The tab holds the scrolling wrapper, not the panel, so comparing pestanasAbajo->widget(i)
    // with the panel would not find it. seguirElegido searches by ancestry for this reason.
    pestanasAbajo->addTab(new DesplazableDeCostado(animaciones, this), QStringLiteral("Animaciones"));
    pestanasAbajo->addTab(new DesplazableDeCostado(audio, this), QStringLiteral("Audio"));
    pestanasAbajo->addTab(new DesplazableDeCostado(cuadros, this), QStringLiteral("Cuadros"));
    pestanasAbajo->addTab(new DesplazableDeCostado(baldosas, this), QStringLiteral("Baldosas"));

    auto* medio = new QSplitter(Qt::Vertical, this);
    medio->addWidget(central);
    medio->addWidget(pestanasAbajo);
    medio->setSizes({520, 150});
    return medio;
}

// Nests a second tab widget, with notices and groups, inside the second tab of the column; the
// inspector fills the first one.
QWidget* VentanaTolvo::armarColumnaDerecha() {
    inspector = new Inspector(this);
    grupos = new PanelGrupos(this);
    avisos = new PanelAvisos(this);
    auto* adentro = new QTabWidget(this);
    adentro->setDocumentMode(true);
    adentro->addTab(avisos, icono(QStringLiteral("aviso")), QStringLiteral("Avisos"));
    adentro->addTab(grupos, QStringLiteral("Grupos"));
    pestanasDerecha = new QTabWidget(this);
    pestanasDerecha->setDocumentMode(true);
    pestanasDerecha->addTab(inspector, QStringLiteral("Inspector"));
    pestanasDerecha->addTab(adentro, QStringLiteral("Conexiones y grupos"));
    return pestanasDerecha;
}

// Joins panels, window and engine, and runs once, since a second call would duplicate every
// connection and shortcut. Most panels do not know each other: their requests pass through a
// method of the window, except where one panel's signal fits another's slot directly, as with the
// animation preview and the view.
void VentanaTolvo::conectar() {
    const auto atajo = [this](const QKeySequence& teclas) {
        auto* corto = new QShortcut(teclas, this);
        corto->setContext(Qt::WindowShortcut);
        return corto;
    };
    // Espacios y correr
    connect(botonesEspacio, &QButtonGroup::idClicked, this, [this](int id) { irA(Espacio(id)); });
    // The lambda discards the checked flag that clicked carries; connected directly, that flag
    // would arrive as the argument of ejecutar. Here false runs the project and true the scene in
    // view, the same as F5 and F6 below.
    connect(botonEjecutar, &QToolButton::clicked, this, [this] { ejecutar(false); });
    connect(botonEjecutarEscena, &QToolButton::clicked, this, [this] { ejecutar(true); });
    connect(botonDetener, &QToolButton::clicked, this, &VentanaTolvo::detener);
    connect(atajo(Qt::Key_F5), &QShortcut::activated, this, [this] { ejecutar(false); });
    connect(atajo(Qt::Key_F6), &QShortcut::activated, this, [this] { ejecutar(true); });
    connect(atajo(Qt::Key_F8), &QShortcut::activated, this, &VentanaTolvo::detener);
    // Paneles de abajo
    connect(baldosas, &PanelBaldosas::pincel, this, &VentanaTolvo::ponerPincel);
    connect(animaciones, &PanelAnimaciones::vistaPrevia, vista, &Vista2D::setVistaPrevia);
    connect(audio, &PanelAudio::cambiaron, inspector, &Inspector::rehacer);
    // Avisos, árbol, inspector y vista
    connect(avisos, &PanelAvisos::quiereConectar, this, &VentanaTolvo::conectarAviso);
    connect(avisos, &PanelAvisos::quiereVerFuncion, this, &VentanaTolvo::verFuncion);
    connect(arbol, &ArbolEscena::pidioAgregarNodo, this, &VentanaTolvo::agregarNodo);
    connect(arbol, &ArbolEscena::pidioCodigo, this, &VentanaTolvo::codigoDe);
    connect(arbol, &ArbolEscena::pidioInstanciar, this, &VentanaTolvo::instanciar);
    connect(arbol, &ArbolEscena::pidioAbrirEscena, this, &VentanaTolvo::abrirEscena);
    connect(inspector, &Inspector::pidioCodigo, this, &VentanaTolvo::codigoDe);
    connect(vista, &Vista2D::soltaronArchivo, this, &VentanaTolvo::soltaron);
    // Archivos y código
    connect(archivos, &SistemaArchivos::abrir, this, &VentanaTolvo::abrirDelPanel);
    connect(archivos, &SistemaArchivos::renombro, this, &VentanaTolvo::seguirRenombre);
    connect(archivos, &SistemaArchivos::elimino, this, &VentanaTolvo::cerrarEliminadas);
    connect(archivos, &SistemaArchivos::discoCambio, inspector, &Inspector::releerArchivos);
    connect(codigo, &PanelCodigo::cambio, this, &VentanaTolvo::actualizarTitulo);
    connect(codigo, &PanelCodigo::pidioAyuda, this, &VentanaTolvo::pedirAyuda);
    // Pestañas de escenas
    connect(pestanas, &QTabBar::currentChanged, this, [this](int i) {
        // QTabBar emits -1 when its last tab goes away, and can also signal while a tab is being
        // added, before the scene list has caught up. The range check ignores both moments.
        if (i >= 0 && i < escenas.size())
            mostrarEscena(escenas[i]);
    });
    connect(pestanas, &QTabBar::tabCloseRequested, this, [this](int i) {
        // The tab bar just asks: the tab does not disappear by itself, so closing is left entirely
        // to cerrarEscena.
        if (i >= 0 && i < escenas.size())
            cerrarEscena(escenas[i]);
    });
    // Mensajes y motor
    connect(mensajes, &ListaMensajes::pidioRenglon, this, [this](const QString& archivo, int linea) {
        // Lo pidió el chico: a diferencia de marcar el error, abrir lleva el teclado al renglón.
        irA(EspacioCodigo);
        codigo->abrir(archivo, linea);
        // Marks after opening, so that the line belongs to a file that the code panel has already
        // been told to show.
        codigo->marcarError(archivo, linea);
    });
    connect(motor, &quimbal::Motor::error, this, &VentanaTolvo::error);
    connect(motor, &quimbal::Motor::renglones, mensajes, &ListaMensajes::agregarRenglones);
    // The engine sends plain text, and this step adds the warning colour that mensaje expects.
    connect(motor, &quimbal::Motor::aviso, this, [this](const QString& texto) { mensaje(texto, tema::kAdvertencia); });
    // The engine's own request ends in the same method as the Stop button and F8, so there is a
    // single way of stopping.
    connect(motor, &quimbal::Motor::pidioDetener, this, &VentanaTolvo::detener);
    connect(motor, &quimbal::Motor::empezo, this, [this] {
        botonDetener->setEnabled(true);
        mensaje(QStringLiteral("▶ El juego está corriendo. El teclado va al juego; para frenarlo, ■ o F8."),
                tema::kPanelActivo);
    });
    connect(motor, &quimbal::Motor::termino, this, [this] {
        botonDetener->setEnabled(false);
        mensaje(QStringLiteral("■ El juego terminó."), tema::kPanelActivo);
    });
}

// Common point for changing space, whether by button, shortcut or another method. Checking the
// button does not emit idClicked, so it does not call back here.
void VentanaTolvo::irA(Espacio espacio) {
    espacios->setCurrentIndex(int(espacio));
    if (QAbstractButton* boton = botonesEspacio->button(int(espacio)))
        boton->setChecked(true);
    pestanas->setVisible(espacio == EspacioEscena);
    // Done after the page change, so the keyboard goes to the game screen without a click.
    if (espacio == EspacioJuego)
        pantalla->setFocus(Qt::OtherFocusReason);
}

void VentanaTolvo::actualizarTitulo() {
    QString titulo = QStringLiteral("Mi Tolvo");
    if (!proyecto.carpeta.isEmpty())
        titulo = quimbal::plataforma::textoAcotado(proyecto.nombre) + QStringLiteral(" — ") + titulo;
    if (escenaActual)
        titulo = quimbal::plataforma::textoAcotado(escenaActual->ruta.startsWith(QLatin1String("res://")) ? escenaActual->ruta.mid(6) : escenaActual->ruta) +
                 (escenaActual->modificada ? QStringLiteral(" (*)") : QString()) + QStringLiteral(" — ") + titulo;
    setWindowTitle(titulo);
    // Stops at the shorter of the two lists, so a call made while a scene and its tab are not both
    // in place does not read out of range.
    for (int i = 0; i < escenas.size() && i < pestanas->count(); ++i)
        pestanas->setTabText(i, textoDePestana(escenas[i]));
}

// Chooses by extension, distinguishing upper and lower case; a path with any other ending is
// ignored.
void VentanaTolvo::abrirDelPanel(const QString& ruta) {
    if (ruta.endsWith(QLatin1String(".tscn"))) {
        abrirEscena(ruta);
    } else if (ruta.endsWith(QLatin1String(".tlv"))) {
        // The space changes once the file has opened, so a failed attempt leaves the user where
        // they were.
        if (codigo->abrir(ruta, 0))
            irA(EspacioCodigo);
    }
}

void VentanaTolvo::pedirAyuda(const QString& palabra) {
    irA(EspacioGuia);
    // An empty word skips the lookup and goes to the search box without a message. A word that is
    // found ends here; one that is not gets the search box and a warning.
    if (!palabra.isEmpty() && guia->navegarA(palabra, true))
        return;
    guia->enfocarBusqueda();
    if (!palabra.isEmpty())
        mensaje(QStringLiteral("La Guía todavía no tiene una ficha de «%1».").arg(palabra), tema::kAdvertencia);
}

void VentanaTolvo::ponerPincel(bool prendido) {
    // The view receives a function and calls it with a cell and whether to erase, so it needs no
    // knowledge of the tile panel. The empty function in the other branch takes the brush away.
    if (prendido)
        vista->setPincel([this](const QPoint& celda, bool borrar) { baldosas->pintar(celda, borrar); });
    else
        vista->setPincel({});
}

// Brings forward the lower tab that suits the selected node. With no node, or with a type not
// listed here, the tab stays as it is, so the user does not lose the one being used.
void VentanaTolvo::seguirElegido(Nodo* nodo) {
    if (!nodo)
        return;
    // Cada panel de abajo va dentro de su área desplazable: se busca la pestaña que lo tiene.
    const auto mostrarAbajo = [this](QWidget* panel) {
        for (int i = 0; i < pestanasAbajo->count(); ++i)
            if (pestanasAbajo->widget(i)->isAncestorOf(panel))
                pestanasAbajo->setCurrentIndex(i);
    };
    if (nodo->tipo == QLatin1String("AnimatedSprite2D"))
        mostrarAbajo(cuadros);
    else if (nodo->tipo == QLatin1String("TileMapLayer"))
        mostrarAbajo(baldosas);
    else if (nodo->tipo == QLatin1String("AnimationPlayer"))
        mostrarAbajo(animaciones);
}

// The inactive state arrives when focus goes to another application, not when moving between this
// program's own windows. Other states, such as becoming active again, do nothing.
void VentanaTolvo::cambioDeEstado(Qt::ApplicationState estado) {
    if (estado == Qt::ApplicationInactive)
        autoguardar();
}

}  // namespace tolvo
