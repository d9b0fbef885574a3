/*
 * Lets the child choose which board feeds the game, and shows the values arriving through the
 * bridge. Readings come in from Puente::valorCambio to valorDelPuente; sliders and the button go
 * the other way, and only towards a simulated board. The current board is looked up in
 * puente->placa each time instead of being kept here, because it can change while the window is
 * open. Each board this window puts in the bridge also goes through escuchar, so that
 * mostrarEstado follows its state. Preparing a board swaps the USB one for a simulated one and
 * puts USB back at the end, if that option is still chosen.
 */
#include "app/ventana_sensores.h"

#include "app/opciones.h"
#include "app/preparar_placa.h"
#include "conexion/placa.h"
#include "conexion/placa_usb.h"
#include "conexion/placa_wifi.h"
#include "conexion/puente.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quimbal {

namespace {

// Shared by the constructor and valorDelPuente, so the button goes back to exactly the same text
// when it is released.
const QString kBotonSuelto = QStringLiteral("🔘  Botón de la placa (mantenelo apretado)");
const QString kTitulo = QStringLiteral("font-weight: bold; color: #6A1B76;");
const QString kPista = QStringLiteral("color: #5A4E5D;");
// La dirección fija del robot en su propia red Wi-Fi.
const QString kDireccionDelRobot = QStringLiteral("192.168.4.1");

// Each call opens the same settings for a single statement; when the temporary is destroyed,
// QSettings writes whatever was pending.
QSettings ajustes() {
    return QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Quimbal"));
}

QLabel* titulo(const QString& texto, QWidget* padre) {
    auto* etiqueta = new QLabel(texto, padre);
    etiqueta->setStyleSheet(kTitulo);
    return etiqueta;
}

// Una pista va corrida a la derecha, debajo de su opción.
QWidget* pista(const QString& texto, QWidget* padre, QVBoxLayout** capa) {
    // Returns the area and also hands its layout back through capa, so the caller can add controls
    // below the text and have them hidden or shown together with it.
    auto* zona = new QWidget(padre);
    *capa = new QVBoxLayout(zona);
    (*capa)->setContentsMargins(22, 0, 0, 0);
    auto* etiqueta = new QLabel(texto, zona);
    etiqueta->setWordWrap(true);
    etiqueta->setStyleSheet(kPista);
    (*capa)->addWidget(etiqueta);
    return zona;
}

// Un número con punto decimal; lo que no es número vale 0. Redondea lejos del cero y queda en 0..100.
int aDeslizador(const QString& valor) {
    bool ok = false;
    const double numero = valor.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(numero))
        return 0;
    return int(std::clamp(std::round(numero), 0.0, 100.0));
}

}  // namespace

VentanaSensores::VentanaSensores(Puente* elPuente, QWidget* parent) : QDialog(parent), puente(elPuente) {
    setWindowTitle(QStringLiteral("Sensores"));
    setWindowFlag(Qt::Tool);
    setMinimumWidth(380);
    auto* capa = new QVBoxLayout(this);

    // The options share the same parent, so Qt makes them exclusive: checking one unchecks the
    // other without a QButtonGroup.
    opcionPrueba = new QRadioButton(QStringLiteral("🖱  Sensores de prueba (se mueven con el mouse)"), this);
    opcionUsb = new QRadioButton(QStringLiteral("🔌  Una placa por USB (Arduino, Educabot y compatibles)"), this);
    opcionRobot = new QRadioButton(QStringLiteral("🤖  El robot, por Wi-Fi"), this);
    opcionRobot->hide();

    QVBoxLayout* capaUsb = nullptr;
    zonaUsb = pista(QStringLiteral("Enchufá la placa: Mi Quimbal la encuentra sola. La primera vez, el profe la prepara (elige qué sensores tiene); no hay que instalar nada."), this, &capaUsb);
    auto* preparar = new QPushButton(QStringLiteral("🛠  Preparar una placa…"), zonaUsb);
    capaUsb->addWidget(preparar, 0, Qt::AlignLeft);

    QVBoxLayout* capaRobot = nullptr;
    zonaRobot = pista(QStringLiteral("Prendé el robot, conectá la netbook a su red Wi-Fi (se llama como el robot) y tocá «Conectar»."), this, &capaRobot);
    auto* filaRobot = new QHBoxLayout;
    direccionRobot = new QLineEdit(ajustes().value(QStringLiteral("robot/direccion"), kDireccionDelRobot).toString(), zonaRobot);
    botonConectar = new QPushButton(QStringLiteral("Conectar"), zonaRobot);
    botonConectar->setObjectName(QStringLiteral("principal"));
    filaRobot->addWidget(direccionRobot, 1);
    filaRobot->addWidget(botonConectar);
    capaRobot->addLayout(filaRobot);

    etiquetaEstado = new QLabel(this);
    etiquetaEstado->setWordWrap(true);
    etiquetaEstado->setMinimumHeight(34);

    auto* unidades = new QLabel(QStringLiteral("Las temperaturas, en grados; la humedad, en %; lo demás, de 0 a 100."), this);
    unidades->setWordWrap(true);
    unidades->setStyleSheet(kPista);

    capa->addWidget(titulo(QStringLiteral("Con qué se conecta el juego"), this));
    capa->addWidget(opcionPrueba);
    capa->addWidget(opcionUsb);
    capa->addWidget(zonaUsb);
    capa->addWidget(opcionRobot);
    capa->addWidget(zonaRobot);
    capa->addWidget(etiquetaEstado);
    capa->addWidget(titulo(QStringLiteral("Lo que miden"), this));
    capa->addWidget(unidades);
    auto* grilla = new QGridLayout;
    // Has to run before the bridge's values are replayed further down, because valorDelPuente
    // looks for the sliders that are created here.
    armarFilas(grilla);
    capa->addLayout(grilla);

    botonPlaca = new QPushButton(kBotonSuelto, this);
    // The board is checked at every press because it may have changed since the window opened.
    // With a real board the cast gives null and the press does nothing.
    connect(botonPlaca, &QPushButton::pressed, this, [this] {
        if (auto* simulada = qobject_cast<PlacaSimulada*>(puente->placa.data()))
            simulada->poner(QStringLiteral("boton"), QStringLiteral("1"));
    });
    // Releasing sends the 0 that undoes the 1 from pressing, so the simulated button lasts as long
    // as the mouse is held down.
    connect(botonPlaca, &QPushButton::released, this, [this] {
        if (auto* simulada = qobject_cast<PlacaSimulada*>(puente->placa.data()))
            simulada->poner(QStringLiteral("boton"), QStringLiteral("0"));
    });
    capa->addWidget(botonPlaca);

    zonaOrden = new QWidget(this);
    auto* capaOrden = new QVBoxLayout(zonaOrden);
    capaOrden->setContentsMargins(0, 0, 0, 0);
    capaOrden->addWidget(titulo(QStringLiteral("Lo último que el juego le pidió al robot"), zonaOrden));
    ultimaOrden = new QLabel(QStringLiteral("—"), zonaOrden);
    capaOrden->addWidget(ultimaOrden);
    zonaOrden->hide();
    capa->addWidget(zonaOrden);

    // valorCambio only announces what comes later, so what the bridge already knows is shown first
    // through the same path. The rows and botonPlaca must exist by now, since valorDelPuente
    // writes to them.
    for (auto it = puente->valores.cbegin(); it != puente->valores.cend(); ++it)
        valorDelPuente(it.key(), it.value());
    connect(puente, &Puente::valorCambio, this, &VentanaSensores::valorDelPuente);
    connect(puente, &Puente::orden, this,
            [this](const QString& clave, const QString& valor) { ultimaOrden->setText(ordenEnPalabras(clave, valor)); });

    // Se elige antes de conectar los botones: abrir la ventana no cambia la placa.
    if (qobject_cast<PlacaUsb*>(puente->placa.data()))
        opcionUsb->setChecked(true);
    else
        opcionPrueba->setChecked(true);
    // This board was in the bridge before the window existed, so it hasn't been through usarPrueba
    // or usarUsb, which listen to the ones they create.
    if (puente->placa)
        escuchar(puente->placa.data());

    // toggled fires both when an option is checked and when it is unchecked. Going from test
    // sensors to USB fires both buttons, and only the one that ends up checked changes the board.
    connect(opcionPrueba, &QRadioButton::toggled, this, [this](bool elegida) {
        if (elegida)
            usarPrueba();
    });
    connect(opcionUsb, &QRadioButton::toggled, this, [this](bool elegida) {
        if (elegida)
            usarUsb();
    });
    connect(opcionRobot, &QRadioButton::toggled, this, &VentanaSensores::mostrarEstado);
    connect(botonConectar, &QPushButton::clicked, this, &VentanaSensores::usarRobot);
    connect(direccionRobot, &QLineEdit::returnPressed, this, &VentanaSensores::usarRobot);
    connect(preparar, &QPushButton::clicked, this, &VentanaSensores::abrirPreparar);

    // Leaves the hints, the sliders and the status text in line with the board found on opening,
    // since checking the option above triggered nothing.
    mostrarEstado();
}

// Creates one row per sensor option and stores its slider and its number under the same key.
// valorDelPuente and deslizadorMovido rely on that: if a key has a slider, it has a number too.
void VentanaSensores::armarFilas(QGridLayout* grilla) {
    int fila = 0;
    for (const Opcion& opcion : opciones(TipoHueco::Sensor)) {
        const QString clave = opcion.second;
        QString nombre = opcion.first;
        // Without this check, taking the first letter of an empty name would read outside the
        // string.
        if (!nombre.isEmpty())
            nombre[0] = nombre.at(0).toUpper();
        auto* deslizador = new QSlider(Qt::Horizontal, this);
        deslizador->setRange(0, 100);
        deslizador->setValue(0);
        auto* numero = new QLabel(QStringLiteral("0"), this);
        numero->setMinimumWidth(28);
        grilla->addWidget(new QLabel(nombre, this), fila, 0);
        grilla->addWidget(deslizador, fila, 1);
        grilla->addWidget(numero, fila, 2);
        deslizadores.insert(clave, deslizador);
        numeros.insert(clave, numero);
        // Connected after the initial value is set, so creating the rows sends nothing to the
        // board. The key is captured by copy because the variable ends with each turn of the loop.
        connect(deslizador, &QSlider::valueChanged, this,
                [this, clave](int valor) { deslizadorMovido(clave, valor); });
        ++fila;
    }
}

// Puts the board remembered from last time in the bridge, using only the bridge and the settings.
// With nothing stored, or with any value other than «usb», it falls back to the test sensors.
void VentanaSensores::usarLaGuardada(Puente* puente) {
    if (ajustes().value(QStringLiteral("sensores/con"), QStringLiteral("prueba")).toString() == QLatin1String("usb")) {
        puente->usar(new PlacaUsb);
        return;
    }
    auto* simulada = new PlacaSimulada;
    // The board goes into the bridge first and gets its values afterwards, so they are set on a
    // board the bridge already has. usarPrueba and soltarPuerto keep the same order.
    puente->usar(simulada);
    ponerIniciales(simulada);
}

// Gives a new simulated board its starting readings, as text, the same way the sliders and the
// button send theirs. The list is static, so it is built only once.
void VentanaSensores::ponerIniciales(PlacaSimulada* placa) {
    static const QList<QPair<QString, QString>> iniciales = {
        {QStringLiteral("luz"), QStringLiteral("50")},
        {QStringLiteral("distancia"), QStringLiteral("100")},
        {QStringLiteral("sonido"), QStringLiteral("0")},
        {QStringLiteral("temperatura"), QStringLiteral("25")},
        {QStringLiteral("humedad"), QStringLiteral("60")},
        {QStringLiteral("temperatura_agua"), QStringLiteral("22")},
        {QStringLiteral("inclinacion"), QStringLiteral("50")},
        {QStringLiteral("boton"), QStringLiteral("0")},
    };
    for (const auto& [clave, valor] : iniciales)
        placa->poner(clave, valor);
}

// Turns an order for the robot into words for the child: «mover» with «adelante,60» reads «Avanzar
// al 60 %». A direction that isn't in the table becomes «Moverse».
QString VentanaSensores::ordenEnPalabras(const QString& clave, const QString& valor) {
    static const QMap<QString, QString> como = {
        {QStringLiteral("adelante"), QStringLiteral("Avanzar")},
        {QStringLiteral("atras"), QStringLiteral("Retroceder")},
        {QStringLiteral("izquierda"), QStringLiteral("Girar a la izquierda")},
        {QStringLiteral("derecha"), QStringLiteral("Girar a la derecha")},
    };
    if (clave == QLatin1String("mover")) {
        const QString direccion = valor.section(QLatin1Char(','), 0, 0);
        const QString velocidad = valor.section(QLatin1Char(','), 1, 1);
        // The last % isn't followed by a number, so arg leaves it as it is and it works as the
        // percent sign.
        return QStringLiteral("%1 al %2 %").arg(como.value(direccion, QStringLiteral("Moverse")), velocidad);
    }
    if (clave == QLatin1String("parar"))
        return QStringLiteral("Pararse");
    if (clave == QLatin1String("led"))
        return valor == QLatin1String("1") ? QStringLiteral("Prender la luz") : QStringLiteral("Apagar la luz");
    if (clave == QLatin1String("pitar"))
        return QStringLiteral("Pitar");
    // An order with no phrase of its own is shown as it came: «x» with «3» reads «x: 3».
    return clave + QStringLiteral(": ") + valor;
}

// Recalculates everything from the board in the bridge and the chosen option, without remembering
// anything from the previous call. That's why it serves equally for opening the window, a change
// of board and a change of state.
void VentanaSensores::mostrarEstado() {
    Placa* placa = puente->placa.data();
    // With no board in the bridge this is false too: sliders and button are disabled and the text
    // says «Sin conectar».
    const bool simulada = placa && placa->esSimulada();
    zonaUsb->setVisible(opcionUsb->isChecked());
    zonaRobot->hide();
    // El ancho mínimo puesto a mano hace que la capa ya no agrande sola la ventana: sin esto, la
    // pista de la placa por USB aplasta las filas de los sensores. Las pistas parten sus renglones,
    // así que el alto se mide para el ancho que tiene.
    setMinimumHeight(std::max(minimumSizeHint().height(), heightForWidth(width())));
    // With a real board the sliders only display what it measures; moving them makes sense only
    // when the board is simulated. as_const keeps the loop from detaching a shared copy of the
    // container.
    for (QSlider* deslizador : std::as_const(deslizadores))
        deslizador->setEnabled(simulada);
    botonPlaca->setEnabled(simulada);

    if (simulada && opcionRobot->isChecked()) {
        etiquetaEstado->setText(QStringLiteral("Todavía no está conectado: tocá «Conectar»."));
        etiquetaEstado->setStyleSheet(QStringLiteral("color: #7A6E7D;"));
        return;
    }
    if (placa) {
        etiquetaEstado->setText(placa->texto);
        etiquetaEstado->setStyleSheet(placa->estado == Placa::Conectada
                                          ? QStringLiteral("color: #2B8A3E; font-weight: bold;")
                                          : QStringLiteral("color: #B35C00;"));
    } else {
        etiquetaEstado->setText(QStringLiteral("Sin conectar"));
        etiquetaEstado->setStyleSheet(QStringLiteral("color: #B35C00;"));
    }
    auto* wifi = qobject_cast<PlacaWifi*>(placa);
    botonConectar->setText(wifi && wifi->estado != Placa::SinConectar ? QStringLiteral("Reconectar")
                                                                      : QStringLiteral("Conectar"));
}

void VentanaSensores::valorDelPuente(const QString& clave, const QString& valor) {
    // A key without a row gives a null pointer and goes on to the button check; if it isn't
    // «boton» either, it is ignored.
    if (QSlider* deslizador = deslizadores.value(clave)) {
        // Lo que mide la placa no vuelve a la placa por el deslizador.
        const QSignalBlocker bloqueo(deslizador);
        deslizador->setValue(aDeslizador(valor));
        // The blocked signal also keeps deslizadorMovido from updating the number, so it is
        // written by hand. It is read back from the slider and matches its position: a «130» shows
        // as 100.
        numeros.value(clave)->setText(QString::number(deslizador->value()));
        return;
    }
    if (clave == QLatin1String("boton"))
        botonPlaca->setText(valor == QLatin1String("1") ? QStringLiteral("🔘  Botón de la placa: apretado") : kBotonSuelto);
}

// Runs when the slider is moved, not when valorDelPuente places it, since that one blocks the
// signal. The number is updated in any case; the value goes out only to a simulated board.
void VentanaSensores::deslizadorMovido(const QString& clave, int valor) {
    numeros.value(clave)->setText(QString::number(valor));
    if (auto* simulada = qobject_cast<PlacaSimulada*>(puente->placa.data()))
        simulada->poner(clave, QString::number(valor));
}

// Los diálogos de preparación que quedan se borran con la ventana: su aviso de cierre ya no
// tiene a quién volver.
VentanaSensores::~VentanaSensores() {
    // The child dialogs are deleted by the base class destructor, once the members of this window
    // are gone. If they were still connected, their destroyed signal would call preparacionCerrada
    // on a half-destroyed window.
    for (PrepararPlaca* dialogo : findChildren<PrepararPlaca*>())
        disconnect(dialogo, nullptr, this, nullptr);
}

void VentanaSensores::usarPrueba() {
    // The choice is stored even if the simulated board is already in place, as happens after
    // soltarPuerto, which changes the board but not the setting.
    ajustes().setValue(QStringLiteral("sensores/con"), QStringLiteral("prueba"));
    // Keeps the board that is already there, along with the values the child gave it, instead of
    // returning them to the initial ones.
    if (qobject_cast<PlacaSimulada*>(puente->placa.data()))
        return;
    auto* simulada = new PlacaSimulada;
    puente->usar(simulada);
    ponerIniciales(simulada);
    escuchar(simulada);
    mostrarEstado();
}

void VentanaSensores::usarUsb() {
    ajustes().setValue(QStringLiteral("sensores/con"), QStringLiteral("usb"));
    // Makes repeated calls harmless: after a successful preparation placaLista comes through here
    // and then preparacionCerrada does, and the second call finds the USB board already in place.
    if (qobject_cast<PlacaUsb*>(puente->placa.data()))
        return;
    auto* usb = new PlacaUsb;
    // Se escucha antes de que el puente la arranque, para seguir sus primeros estados.
    escuchar(usb);
    puente->usar(usb);
    mostrarEstado();
}

void VentanaSensores::usarRobot() {}

// Call it once for each new board: a second call would connect it again and mostrarEstado would
// run twice per change. The connection goes away with the board.
void VentanaSensores::escuchar(Placa* placa) {
    connect(placa, &Placa::cambioEstado, this, &VentanaSensores::mostrarEstado);
}

void VentanaSensores::abrirPreparar() {
    // The dialog lives on the heap because open() returns at once, with the dialog still on
    // screen. It deletes itself on closing, or goes with this window if that ends first.
    auto* dialogo = new PrepararPlaca(this);
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialogo, &PrepararPlaca::soltarPuerto, this, &VentanaSensores::soltarPuerto);
    connect(dialogo, &PrepararPlaca::lista, this, &VentanaSensores::placaLista);
    // Recién borrado el diálogo su cargador soltó el puerto: la placa USB lo puede volver a abrir.
    connect(dialogo, &QObject::destroyed, this, &VentanaSensores::preparacionCerrada);
    dialogo->open();
}

void VentanaSensores::soltarPuerto() {
    // If the bridge isn't using the USB board, there is no port to release and the current board
    // stays.
    if (!qobject_cast<PlacaUsb*>(puente->placa.data()))
        return;
    // Al soltar la placa USB el puente cierra su puerto antes de volver: el cargador lo abre enseguida.
    auto* simulada = new PlacaSimulada;
    // Neither the chosen option nor the stored setting changes: the swap is temporary, and
    // preparacionCerrada looks at the option to know whether to go back to USB.
    puente->usar(simulada);
    ponerIniciales(simulada);
    escuchar(simulada);
}

void VentanaSensores::placaLista() {
    // If USB was already checked, setChecked would signal nothing; if it wasn't, it would call
    // usarUsb by itself. Blocking the signal and calling it below gives exactly one call in both
    // cases.
    const QSignalBlocker bloqueo(opcionUsb);
    opcionUsb->setChecked(true);
    usarUsb();
}

// Una preparación que falló o se cerró a mitad dejó los sensores de prueba en el puente
// mientras se ve elegida la USB.
void VentanaSensores::preparacionCerrada() {
    // If the test sensors are the chosen option, the simulated board stays.
    if (opcionUsb->isChecked())
        usarUsb();
}

}  // namespace quimbal
