/*
 * Prepares a board in two stages: avrdude, run as a child process, writes the program, and then a
 * serial conversation stores which sensors the board has. preparar starts the work and can skip
 * the first stage; a failed upload is retried at the model's next speed. In the second stage three
 * timers drive everything: one polls the port, one sends the configuration after a wait and one
 * gives up. Success and failure both leave through terminar, which releases the port and the
 * temporary file, clears ocupado and emits termino.
 */
#include "conexion/cargador.h"

#include "conexion/protocolo.h"
#include "plataforma/usuario.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTimer>

namespace quimbal {

namespace {

constexpr int kBaudios = 115200;
// Después de mandar la configuración, la placa se reinicia: tiene este tiempo para presentarse.
constexpr int kMargenDeRespuesta = 6000;

#ifdef Q_OS_WIN
const char* const kAvrdude = "avrdude.exe";
#else
const char* const kAvrdude = "avrdude";
#endif

// Cómo se dicen algunas medidas en el mensaje final.
const QHash<QString, QString>& palabras() {
    // Holds just the keys whose readable form differs; enPalabras shows the others as they come.
    static const QHash<QString, QString> tabla = {
        {QStringLiteral("temperatura_agua"), QStringLiteral("temperatura del agua")},
        {QStringLiteral("boton"), QStringLiteral("botón")},
        {QStringLiteral("inclinacion"), QStringLiteral("inclinación")},
    };
    return tabla;
}

// "led,boton,luz" gives " (mide: botón, luz)"; a list with nothing but "led", or an empty one,
// gives no text, so the final message has no empty parentheses.
QString enPalabras(const QString& tiene) {
    QStringList medidas;
    for (const QString& clave : tiene.split(u',', Qt::SkipEmptyParts)) {
        if (clave != u"led")  // la luz de la placa no es una medida
            medidas.append(palabras().value(clave, clave));
    }
    return medidas.isEmpty() ? QString() : QStringLiteral(" (mide: ") + medidas.join(QStringLiteral(", ")) + u')';
}

// Guesses from avrdude's output, ignoring case. It decides which error message is shown, not
// whether to retry.
bool pareceOcupado(const QString& salida) {
    for (const char* palabra : {"access", "busy", "in use"}) {
        if (salida.contains(QLatin1String(palabra), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString noSePudoCargar(const QString& puerto) {
    return QStringLiteral("No se pudo cargar el programa en %1. Revisá que sea la placa correcta y que esté bien "
                          "enchufada.")
        .arg(puerto);
}

// En Windows el cargador va siempre al lado del programa; en los demás sistemas el paquete de
// avrdude lo deja en el camino de búsqueda, con su configuración en etc/.
QString buscarAvrdudeDelSistema() {
#ifdef Q_OS_WIN
    return QString();
#else
    return QStandardPaths::findExecutable(QLatin1String(kAvrdude));
#endif
}

QString buscarConfDelSistema(const QString& ejecutable) {
    if (ejecutable.isEmpty())
        return QString();
    // Links are resolved first, so the configuration is looked for beside the real installation:
    // if /usr/local/bin/avrdude points to /opt/avrdude/bin/avrdude, the first candidate is
    // /opt/avrdude/etc/avrdude.conf.
    const QString prefijo = QFileInfo(QFileInfo(ejecutable).canonicalFilePath()).dir().filePath(QStringLiteral(".."));
    for (const QString& candidato : {QDir(prefijo).filePath(QStringLiteral("etc/avrdude.conf")),
                                     QStringLiteral("/etc/avrdude.conf"), QStringLiteral("/usr/local/etc/avrdude.conf")}) {
        if (QFileInfo(candidato).isFile())
            return QDir::cleanPath(candidato);
    }
    return QString();
}

}  // namespace

// confDelSistema is computed from avrdudeDelSistema, so the class must declare that field earlier:
// members are initialised in declaration order, not in the order of this list.
Cargador::Cargador(QObject* parent)
    : QObject(parent),
      carpetaDeAvrdude(carpetaAvrdude()),
      avrdudeDelSistema(buscarAvrdudeDelSistema()),
      confDelSistema(buscarConfDelSistema(avrdudeDelSistema)),
      fabricaDePuertos(puertoDeVerdad) {
    lectura = new QTimer(this);
    lectura->setInterval(30);
    connect(lectura, &QTimer::timeout, this, &Cargador::leer);
    envio = new QTimer(this);
    envio->setSingleShot(true);
    connect(envio, &QTimer::timeout, this, &Cargador::mandarConfiguracion);
    plazo = new QTimer(this);
    plazo->setSingleShot(true);
    connect(plazo, &QTimer::timeout, this, &Cargador::rendirse);
}

Cargador::~Cargador() {
    // Un avrdude que sigue cargando se corta; su final ya no es de nadie.
    if (proceso && proceso->state() != QProcess::NotRunning) {
        // Disconnected before the kill; otherwise the finished signal would reach cargaTermino in
        // the middle of destruction and could launch another attempt.
        proceso->disconnect(this);
        proceso->kill();
        proceso->waitForFinished(3000);
    }
    // terminar removes the file but keeps its path, so ocupado is what tells that a copy may still
    // be there.
    if (ocupado && !hexTemporal.isEmpty())
        QFile::remove(hexTemporal);
}

QString Cargador::carpetaAvrdude() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("placas/avrdude"));
}

void Cargador::setCarpetaDeAvrdude(const QString& carpeta) {
    carpetaDeAvrdude = carpeta;
}

// Read when configurar starts the timers; a wait already running keeps its duration.
void Cargador::setEspera(int milisegundos) {
    espera = milisegundos;
}

// An empty ejecutable turns the system avrdude off, whatever the configuration says.
void Cargador::setAvrdudeDelSistema(const QString& ejecutable, const QString& configuracion) {
    avrdudeDelSistema = ejecutable;
    confDelSistema = configuracion;
}

// The avrdude in the program's folder wins whenever it exists. ejecutable and
// configuracionDeAvrdude both ask here, so the program and its configuration come from the same
// installation.
bool Cargador::usaElDelSistema() const {
    return !avrdudeDelSistema.isEmpty() && !QFile::exists(QDir(carpetaDeAvrdude).filePath(QLatin1String(kAvrdude)));
}

QString Cargador::ejecutable() const {
    return usaElDelSistema() ? avrdudeDelSistema : QDir(carpetaDeAvrdude).filePath(QLatin1String(kAvrdude));
}

// La del avrdude que se usa; vacía si el del sistema no trae una (usa la suya de siempre).
QString Cargador::configuracionDeAvrdude() const {
    return usaElDelSistema() ? confDelSistema : QDir(carpetaDeAvrdude).filePath(QStringLiteral("avrdude.conf"));
}

QString Cargador::programaTemporal(const QString& chip) {
    // Con un nombre fijo para todos, el que dejó otra cuenta no se puede borrar ni pisar y la
    // placa no se prepara más en esa computadora.
    return QDir::temp().filePath(plataforma::deEstaCuenta(QStringLiteral("mi_quimbal")) + u'_' + chip +
                                 QStringLiteral(".hex"));
}

bool Cargador::hayAvrdude() const {
    return QFile::exists(ejecutable());
}

void Cargador::preparar(const QString& puertoElegido, const ModeloDePlaca& modeloElegido,
                        const QString& configuracionElegida, bool cargarPrograma) {
    // A second request during a preparation is dropped without emitting termino.
    if (ocupado)
        return;
    ocupado = true;
    puerto = puertoElegido;
    modelo = modeloElegido;
    configuracion = configuracionElegida;
    // leer relies on these two to tell the new answers from old ones; left over from an earlier
    // board, they would accept a greeting sent before this configuration.
    configurada = false;
    nombreDePlaca.clear();
    if (!cargarPrograma) {
        configurar();
        return;
    }
    if (!hayAvrdude()) {
        terminar(false, QStringLiteral("Falta el cargador de placas (placas/avrdude) al lado de Mi Quimbal."));
        return;
    }
    hexTemporal = programaTemporal(modelo.chip);
    // QFile::copy does not overwrite, so a leftover file would make the copy fail.
    QFile::remove(hexTemporal);
    if (!QFile::copy(QStringLiteral(":/placas/%1.hex").arg(modelo.chip), hexTemporal)) {
        terminar(false, QStringLiteral("No se encontró el programa para esa placa adentro de Mi Quimbal."));
        return;
    }
    // La copia de un recurso queda de solo lectura.
    QFile::setPermissions(hexTemporal, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    cargar(0);
}

void Cargador::cargar(int intento) {
    emit paso(intento == 0
                  ? QStringLiteral("Cargando el programa en la placa (%1)… no la desenchufes.").arg(puerto)
                  : QStringLiteral("Probando de otra forma (algunos Nano son distintos)…"));
    // A retry arrives from inside the old process's finished signal, so deleting it on the spot
    // would destroy the object that is still emitting.
    if (proceso)
        proceso->deleteLater();
    proceso = new QProcess(this);
    // Errors and normal output end up together in salida, where pareceOcupado searches; it is
    // emptied for each attempt, so the last one decides the message.
    proceso->setProcessChannelMode(QProcess::MergedChannels);
    salida.clear();
    QProcess* este = proceso;
    connect(este, &QProcess::readyRead, this, [this, este] { salida += QString::fromLocal8Bit(este->readAll()); });
    connect(este, &QProcess::finished, this,
            [this, intento](int codigo, QProcess::ExitStatus como) { cargaTermino(intento, codigo, como); });
    // Si avrdude ni arranca no habrá final de proceso: la preparación termina acá.
    connect(este, &QProcess::errorOccurred, this, [this](QProcess::ProcessError problema) {
        // Other problems, such as a crash, also produce finished and are handled in cargaTermino;
        // ending here as well would report the result twice.
        if (problema == QProcess::FailedToStart)
            terminar(false, noSePudoCargar(puerto));
    });
    const int velocidad = modelo.velocidades.value(intento, 0);
    QStringList argumentos;
    const QString conf = configuracionDeAvrdude();
    if (!conf.isEmpty())
        argumentos << QStringLiteral("-C") << conf;
    // -D turns off the chip erase before writing, and the final :i says the file is Intel HEX.
    argumentos << QStringLiteral("-p") << modelo.chip << QStringLiteral("-c") << modelo.programador
               << QStringLiteral("-P") << puerto << QStringLiteral("-b") << QString::number(velocidad)
               << QStringLiteral("-D") << QStringLiteral("-U")
               << QStringLiteral("flash:w:") + QDir::toNativeSeparators(hexTemporal) + QStringLiteral(":i");
    este->start(ejecutable(), argumentos);
}

void Cargador::cargaTermino(int intento, int codigo, QProcess::ExitStatus como) {
    if (como == QProcess::NormalExit && codigo == 0) {
        emit paso(QStringLiteral("Programa cargado. Ahora, los sensores…"));
        configurar();
        return;
    }
    // With speeds 115200 and 57600, attempt 0 fails and 1 < 2 launches attempt 1; if that fails
    // too, 2 < 2 is false and the error is reported.
    if (intento + 1 < modelo.velocidades.size()) {
        cargar(intento + 1);
        return;
    }
    if (pareceOcupado(salida)) {
        terminar(false, QStringLiteral("El puerto %1 lo está usando otro programa (¿el Arduino IDE?). Cerralo y "
                                       "probá de nuevo.")
                            .arg(puerto));
    } else {
        terminar(false, noSePudoCargar(puerto));
    }
}

void Cargador::configurar() {
    puertoSerie = fabricaDePuertos();
    // When opening fails, terminar still calls cerrar on this port, so a port must accept being
    // closed without having opened.
    if (!puertoSerie->abrir(puerto, kBaudios)) {
        terminar(false, QStringLiteral("No se pudo abrir %1: ¿lo está usando otro programa?").arg(puerto));
        return;
    }
    emit paso(QStringLiteral("Guardando en la placa qué sensores tiene…"));
    recibido.clear();
    // Reading begins before the configuration is sent, so whatever the board says during the wait
    // is consumed too.
    lectura->start();
    envio->start(espera);
    // Counted from now, not from the sending: with espera at 2000 it expires at 8000 ms, which
    // leaves the board its 6000.
    plazo->start(espera + kMargenDeRespuesta);
}

void Cargador::mandarConfiguracion() {
    if (puertoSerie)
        puertoSerie->escribir(escribirMensaje(QStringLiteral("configurar"), configuracion));
}

void Cargador::leer() {
    if (!puertoSerie)
        return;
    bool ok = true;
    const QByteArray bytes = puertoSerie->leer(ok);
    if (!ok) {
        terminar(false, QStringLiteral("Se desenchufó la placa."));
        return;
    }
    recibido += bytes;
    // leerMensajes takes the complete lines out of recibido and leaves an unfinished one for the
    // next tick.
    for (const Mensaje& mensaje : leerMensajes(recibido)) {
        // The order matters: a "soy" or "tiene" before "configurado" is ignored. After it, "soy"
        // gives the name and "tiene" ends the preparation; without a name the message says "La
        // placa".
        if (mensaje.clave == u"configurado") {
            configurada = true;
        } else if (mensaje.clave == u"soy") {
            if (configurada)
                nombreDePlaca = mensaje.valor;
        } else if (mensaje.clave == u"tiene" && configurada) {
            const QString nombre = nombreDePlaca.isEmpty() ? QStringLiteral("La placa") : nombreDePlaca;
            terminar(true, QStringLiteral("¡Lista! «%1» ya está preparada%2. Desde ahora se usa sola, sin instalar "
                                          "nada.")
                               .arg(nombre, enPalabras(mensaje.valor)));
            // terminar has already released the port and given the result; going on with the
            // remaining messages could give a second one.
            return;
        }
    }
}

void Cargador::rendirse() {
    terminar(false, configurada
                        ? QStringLiteral("La placa se configuró pero no volvió a arrancar. Desenchufala y volvela a "
                                         "enchufar.")
                        : QStringLiteral("La placa no contestó. ¿Tiene cargado el programa de Mi Quimbal? Probá con "
                                         "«Cargar el programa» marcado."));
}

// The timers stop first, so none fires on a closed port. ocupado is cleared before the signal, so
// whoever receives termino can call preparar again right there.
void Cargador::terminar(bool bien, const QString& texto) {
    lectura->stop();
    plazo->stop();
    envio->stop();
    if (puertoSerie) {
        puertoSerie->cerrar();
        puertoSerie.reset();
    }
    if (!hexTemporal.isEmpty())
        QFile::remove(hexTemporal);
    ocupado = false;
    emit termino(bien, texto);
}

}  // namespace quimbal
