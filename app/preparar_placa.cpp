/*
 * Dialog that prepares a board: choose port, model and sensor pins, then hand everything to
 * Cargador, which reports back through paso and termino. Both constructors end in armar, which
 * builds the widgets, restores the saved model and sensors and searches for ports. Changing the
 * model rebuilds the sensor rows from the ticks still on screen. empezar validates and saves the
 * choice before starting, and mostrarFin returns the dialog to rest; in between, the visible
 * progress bar marks that a run is in course.
 */
#include "app/preparar_placa.h"

#include "conexion/cargador.h"
#include "conexion/modelos_de_placa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>

namespace quimbal {

namespace {

QSettings ajustes() {
    return QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Quimbal"));
}

const QString kTitulo = QStringLiteral("font-weight: bold; color: #6A1B76;");
const QString kEnMarcha = QStringLiteral("color: #5A4E5D;");
const QString kFallo = QStringLiteral("color: #B35C00;");
const QString kBien = QStringLiteral("color: #2B8A3E; font-weight: bold;");

QLabel* titulo(const QString& texto, QWidget* padre) {
    auto* etiqueta = new QLabel(texto, padre);
    etiqueta->setStyleSheet(kTitulo);
    return etiqueta;
}

// Si la lista no tiene ese texto, queda elegido el primero.
void ponerTexto(QComboBox* combo, const QString& texto) {
    // An exact, case-sensitive match is needed, so that one pin name is not taken for another that
    // merely contains it.
    const int i = combo->findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        combo->setCurrentIndex(i);
}

}  // namespace

PrepararPlaca::PrepararPlaca(QWidget* parent) : QDialog(parent), listar(puertosEnchufados) {
    cargador = new Cargador(this);
    armar();
}

// Takes the port list and the avrdude folder from the caller. The loader must be set up before
// armar, which asks it hayAvrdude to decide whether the program can be loaded.
PrepararPlaca::PrepararPlaca(ListaDePuertos listarPuertos, const QString& carpetaDeAvrdude, QWidget* parent)
    : QDialog(parent), listar(std::move(listarPuertos)) {
    cargador = new Cargador(this);
    cargador->setCarpetaDeAvrdude(carpetaDeAvrdude);
    cargador->setAvrdudeDelSistema(QString(), QString());
    armar();
}

void PrepararPlaca::armar() {
    setWindowTitle(QStringLiteral("Preparar una placa"));
    setMinimumWidth(460);
    auto* capa = new QVBoxLayout(this);

    auto* explicacion = new QLabel(QStringLiteral("Se hace una vez por placa. Mi Quimbal le carga su programa y le guarda qué sensores tiene. No hay que instalar nada."), this);
    explicacion->setWordWrap(true);
    capa->addWidget(explicacion);

    capa->addWidget(titulo(QStringLiteral("1. Enchufá la placa por USB"), this));
    auto* filaPuerto = new QHBoxLayout;
    puertos = new QComboBox(this);
    auto* buscar = new QPushButton(QStringLiteral("Buscar de nuevo"), this);
    filaPuerto->addWidget(puertos, 1);
    filaPuerto->addWidget(buscar, 0);
    capa->addLayout(filaPuerto);

    capa->addWidget(titulo(QStringLiteral("2. ¿Qué placa es?"), this));
    modelos = new QComboBox(this);
    // The id travels as item data and is what gets saved and looked up, so the shown name can
    // change freely.
    for (const ModeloDePlaca& modelo : modelosDePlaca())
        modelos->addItem(modelo.nombre, modelo.id);
    capa->addWidget(modelos);

    capa->addWidget(titulo(QStringLiteral("3. ¿Qué sensores tiene, y en qué pata?"), this));
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setMinimumHeight(230);
    auto* contenido = new QWidget(area);
    filasLayout = new QVBoxLayout(contenido);
    filasLayout->setContentsMargins(0, 0, 0, 0);
    filasLayout->setSpacing(2);
    area->setWidget(contenido);
    capa->addWidget(area, 1);

    cargarPrograma = new QCheckBox(QStringLiteral("Cargar el programa de Mi Quimbal (la primera vez, o si la placa tenía otro)"), this);
    cargarPrograma->setChecked(true);
    capa->addWidget(cargarPrograma);

    botonPreparar = new QPushButton(QStringLiteral("Preparar la placa"), this);
    botonPreparar->setObjectName(QStringLiteral("principal"));
    botonPreparar->setMinimumHeight(34);
    capa->addWidget(botonPreparar);

    progreso = new QProgressBar(this);
    // An empty range turns the bar into a busy indicator, as no percentage is known.
    progreso->setRange(0, 0);
    progreso->setTextVisible(false);
    progreso->setMaximumHeight(8);
    // Being hidden also means that no run is in course. buscarPuertos tests isHidden, which
    // reflects this explicit call even before the dialog is on screen.
    progreso->hide();
    capa->addWidget(progreso);

    lineaDeEstado = new QLabel(this);
    lineaDeEstado->setWordWrap(true);
    lineaDeEstado->setMinimumHeight(36);
    capa->addWidget(lineaDeEstado);

    connect(buscar, &QPushButton::clicked, this, &PrepararPlaca::buscarPuertos);
    connect(modelos, &QComboBox::currentIndexChanged, this, &PrepararPlaca::armarFilas);
    connect(botonPreparar, &QPushButton::clicked, this, &PrepararPlaca::empezar);
    connect(cargador, &Cargador::paso, this, &PrepararPlaca::mostrarPaso);
    connect(cargador, &Cargador::termino, this, &PrepararPlaca::mostrarFin);

    const QString guardado = ajustes().value(QStringLiteral("placa/modelo"), QStringLiteral("uno_nano")).toString();
    {
        // La primera armada de filas va abajo, cuando ya se eligió el modelo guardado.
        const QSignalBlocker bloqueo(modelos);
        // An id that is no longer in the list gives -1, and qMax turns that into the first model.
        modelos->setCurrentIndex(qMax(0, modelos->findData(guardado)));
    }
    // The rows must exist before the port search: if the search picks the Mega, the rows are
    // rebuilt and the restored ticks carry over.
    armarFilas();
    buscarPuertos();

    // Without the loader tool the program cannot be sent, so the box is unticked and locked, and
    // preparar will be asked for the configuration alone.
    if (!cargador->hayAvrdude()) {
        cargarPrograma->setChecked(false);
        cargarPrograma->setEnabled(false);
        lineaDeEstado->setText(QStringLiteral("Falta el cargador de placas al lado de Mi Quimbal: solo se pueden cambiar los sensores de una placa que ya tiene el programa."));
    }
}

// Can run at any time, even during a preparation. It refills the port list and recomputes whether
// the main button may be pressed.
void PrepararPlaca::buscarPuertos() {
    puertos->clear();
    for (const PuertoEncontrado& encontrado : listar()) {
        // Ports with vid 0 are left out, so the list can end up empty even when listar returned
        // something.
        if (encontrado.vid == 0)
            continue;
        puertos->addItem(QStringLiteral("%1 — %2").arg(encontrado.puerto, queChipEs(encontrado.vid)),
                         encontrado.puerto);
        // Solo el primero sugiere, y solo puede sugerir la Mega.
        if (puertos->count() == 1 && modeloSugerido(encontrado.vid, encontrado.pid) == QLatin1String("mega")) {
            // Selecting another model here fires armarFilas, as if the user had chosen it. When no
            // Mega is suggested, the current model stays.
            const int mega = modelos->findData(QStringLiteral("mega"));
            if (mega >= 0)
                modelos->setCurrentIndex(mega);
        }
    }
    // The placeholder carries an empty port as data. That is how the button below and empezar tell
    // it from a real one.
    if (puertos->count() == 0)
        puertos->addItem(QStringLiteral("No hay ninguna placa enchufada"), QString());
    // Mientras corre una preparación el botón sigue apagado: buscar no la empieza de nuevo.
    botonPreparar->setEnabled(!puertos->currentData().toString().isEmpty() && progreso->isHidden());
}

// Rebuilds one row per sensor type for the current model, keeping the ticked sensors and their
// pins. The choices are read first because the widgets that hold them are deleted further down.
// Pins of unticked rows are not kept and return to the type's default.
void PrepararPlaca::armarFilas() {
    QMap<QString, QString> recordado;
    for (const Fila& fila : filas) {
        if (!fila.casilla->isChecked())
            continue;
        QString pata = fila.pata->currentText();
        // Two pins are joined in one text: trig 7 and echo 8 become "7/8", the form that is split
        // again below.
        if (fila.segundaPata)
            pata += QLatin1Char('/') + fila.segundaPata->currentText();
        recordado.insert(fila.tipo, pata);
    }
    // With no rows yet, as on the first build, the saved sensors are used. If rows exist but none
    // is ticked, the map stays empty, so old ticks do not come back.
    if (filas.isEmpty())
        recordado = leerConfiguracionDePlaca(ajustes().value(QStringLiteral("placa/sensores")).toString());

    // Deleting a layout item does not delete its widget, so both go. The final stretch has no
    // widget, and deleting null does nothing.
    while (QLayoutItem* item = filasLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The rows still point to the deleted widgets, so the list is emptied before anything else can
    // read it.
    filas.clear();

    const ModeloDePlaca* modelo = modeloDePlaca(modelos->currentData().toString());
    if (!modelo)
        return;
    QWidget* contenido = filasLayout->parentWidget();
    for (const TipoDeSensor& tipo : tiposDeSensor()) {
        auto* widget = new QWidget(contenido);
        auto* capa = new QHBoxLayout(widget);
        capa->setContentsMargins(0, 0, 0, 0);
        Fila fila;
        fila.tipo = tipo.id;
        fila.casilla = new QCheckBox(tipo.nombre, widget);
        capa->addWidget(fila.casilla, 1);
        const QStringList lista = patasPara(tipo, *modelo);
        // A remembered "7/8" splits into "7" and "8"; a sensor not remembered starts from its
        // type's default. If the new model lacks a pin, ponerTexto leaves the first one selected.
        const QStringList piezas = recordado.value(tipo.id, tipo.pata).split(QLatin1Char('/'));
        capa->addWidget(new QLabel(tipo.dosPatas ? QStringLiteral("trig") : QStringLiteral("pata"), widget));
        fila.pata = new QComboBox(widget);
        fila.pata->addItems(lista);
        ponerTexto(fila.pata, piezas.value(0));
        capa->addWidget(fila.pata);
        if (tipo.dosPatas) {
            capa->addWidget(new QLabel(QStringLiteral("echo"), widget));
            fila.segundaPata = new QComboBox(widget);
            fila.segundaPata->addItems(lista);
            ponerTexto(fila.segundaPata, piezas.value(1));
            capa->addWidget(fila.segundaPata);
        }
        // Only remembered sensors start ticked; the rest show a default pin but do not count in
        // eleccion.
        fila.casilla->setChecked(recordado.contains(tipo.id));
        filasLayout->addWidget(widget);
        filas.append(fila);
    }
    filasLayout->addStretch();
}

// Lists the ticked sensors in row order, two-pin ones as "trig/echo". Each row's second combo is
// null unless its type uses two pins.
QList<SensorElegido> PrepararPlaca::eleccion() const {
    QList<SensorElegido> elegidos;
    for (const Fila& fila : filas) {
        if (!fila.casilla->isChecked())
            continue;
        QString pata = fila.pata->currentText();
        if (fila.segundaPata)
            pata += QLatin1Char('/') + fila.segundaPata->currentText();
        elegidos.append({fila.tipo, pata});
    }
    return elegidos;
}

// Starts only with a valid choice, at least one sensor, a real port and a known model. Otherwise
// it explains one thing at a time, with configuration problems ahead of a missing sensor or port.
void PrepararPlaca::empezar() {
    const QList<SensorElegido> elegidos = eleccion();
    const QString problema = problemaDeConfiguracion(elegidos);
    const QString puerto = puertos->currentData().toString();
    const ModeloDePlaca* modelo = modeloDePlaca(modelos->currentData().toString());
    if (problema.isEmpty() && !elegidos.isEmpty() && !puerto.isEmpty() && modelo) {
        guardarEleccion();
        // Sent before preparar, so that directly connected listeners can let go of the port before
        // the loader needs it.
        emit soltarPuerto();
        // Prevents a second start while this one runs; mostrarFin switches the button on again.
        botonPreparar->setEnabled(false);
        progreso->show();
        cargador->preparar(puerto, *modelo, configuracionDePlaca(elegidos), cargarPrograma->isChecked());
        return;
    }
    lineaDeEstado->setStyleSheet(kFallo);
    if (!problema.isEmpty())
        lineaDeEstado->setText(problema);
    else if (!elegidos.isEmpty())
        lineaDeEstado->setText(QStringLiteral("Enchufá la placa y tocá «Buscar de nuevo»."));
    else
        lineaDeEstado->setText(QStringLiteral("Marcá al menos un sensor."));
}

void PrepararPlaca::guardarEleccion() {
    QSettings guardar = ajustes();
    guardar.setValue(QStringLiteral("placa/modelo"), modelos->currentData().toString());
    // Saves the same text that is sent to the board, which leerConfiguracionDePlaca reads back the
    // next time the dialog opens.
    guardar.setValue(QStringLiteral("placa/sensores"), configuracionDePlaca(eleccion()));
}

void PrepararPlaca::mostrarPaso(const QString& texto) {
    lineaDeEstado->setStyleSheet(kEnMarcha);
    lineaDeEstado->setText(texto);
}

// Runs on success and on failure alike, so the dialog can be used again in both cases.
void PrepararPlaca::mostrarFin(bool bien, const QString& texto) {
    progreso->hide();
    botonPreparar->setEnabled(true);
    lineaDeEstado->setStyleSheet(bien ? kBien : kFallo);
    lineaDeEstado->setText(texto);
    // After a failure the program box keeps its state, so a retry repeats the same job, and lista
    // is not sent.
    if (bien) {
        cargarPrograma->setChecked(false);  // otra vez solo manda la configuración
        emit lista();
    }
}

}  // namespace quimbal
