/*
 * Runs the game: saves everything, builds its folder, imports images and sounds if needed and
 * launches the engine inside pantalla. The import is asynchronous, so ejecutar returns before it
 * ends and terminoImportacion launches the game. importacion doubles as the state: while it is not
 * null another run cannot begin, and every way out of an import sets it to null and turns the
 * buttons back on.
 */
#include "editor/ventana_tolvo.h"

#include "editor/carpeta_del_juego.h"
#include "editor/escena_abierta.h"
#include "editor/lista_mensajes.h"
#include "editor/tema.h"
#include "lenguaje/motor.h"
#include "plataforma/proceso.h"

#include <QDir>
#include <QProcess>
#include <QToolButton>

#include <utility>

namespace tolvo {

void VentanaTolvo::ejecutar(bool escena) {
    if (proyecto.carpeta.isEmpty())
        return;
    // Mientras se importa o se exporta, la carpeta del juego está en uso: armarla de nuevo
    // o empezar otra importación la rompería.
    if (importacion || exportacion)
        return;
    if (!guardarTodo())
        return;
    // With no scene open, F6 runs the whole project.
    if (escena && !escenaActual)
        escena = false;
    // The previous game is stopped before its folder is cleaned and written again.
    if (motor->proceso.state() != QProcess::NotRunning)
        motor->detener();
    botonDetener->setEnabled(false);
    mensajes->clear();
    corridaConError = false;
    quimbal::Proyecto descripcion;
    const QString carpeta = prepararCarpeta(escena, &descripcion);
    if (carpeta.isEmpty()) {
        errorDeLaCorrida(QStringLiteral("No se pudo preparar el juego."));
        return;
    }
    avisarConexionesRotas(descripcion);
    irA(EspacioJuego);
    if (hayQueImportar(descripcion, carpeta))
        importarYJugar(carpeta);
    else
        motor->ensayar(pantalla);
}

// Returns the folder, or an empty text if a step fails. Cleaning goes before preparar, so it
// cannot remove what preparar has just written.
QString VentanaTolvo::prepararCarpeta(bool escena, quimbal::Proyecto* descripcion) {
    const QString carpeta = carpetaDelJuego(nombreDeArchivo(proyecto.nombre));
    if (!hacerPrivadaLaCarpetaDelJuego(nombreDeArchivo(proyecto.nombre)))
        return {};
    const QString desde = escena && escenaActual ? escenaActual->ruta : QString();
    *descripcion = proyecto.paraElMotor(desde);
    limpiarCarpetaDelJuego(carpeta, rutasQueQuedan(*descripcion));
    return motor->preparar(*descripcion, carpeta) ? carpeta : QString();
}

void VentanaTolvo::detener() {
    // Goes first: an import left alive would launch the game when it finished, after the user had
    // stopped it.
    cancelarImportacion();
    if (motor->proceso.state() != QProcess::NotRunning)
        motor->detener();
    botonDetener->setEnabled(false);
}

void VentanaTolvo::importarYJugar(const QString& carpeta) {
    mensaje(QStringLiteral("Preparando las imágenes y los sonidos para el motor (solo la primera vez que se usan)…"),
            tema::kPanelActivo);
    ponerBotonesDeEjecutar(false);
    importacion = new QProcess(this);
    // Lo que diga no se usa: que no se junte en memoria.
    importacion->setStandardOutputFile(QProcess::nullDevice());
    importacion->setStandardErrorFile(QProcess::nullDevice());
    quimbal::plataforma::sinConsola(*importacion);
    // Connected before start(), because a failed start can be reported from inside that very call.
    connect(importacion, &QProcess::finished, this, &VentanaTolvo::terminoImportacion);
    // Other errors, such as a crash, are followed by finished, which does the cleanup; handling
    // them here too would do it twice.
    connect(importacion, &QProcess::errorOccurred, this, [this](QProcess::ProcessError problema) {
        if (problema != QProcess::FailedToStart)
            return;
        // Sin arranque no llega «finished»: sin esto los botones quedarían apagados.
        importacion->deleteLater();
        importacion = nullptr;
        ponerBotonesDeEjecutar(true);
        mensaje(noArrancaElMotor(), tema::kError);
    });
    importacion->start(rutaMotor, {QStringLiteral("--headless"), QStringLiteral("--path"), carpeta,
                                   QStringLiteral("--import")});
}

// The exit code is not looked at: the game is launched even if the import ended badly.
void VentanaTolvo::terminoImportacion() {
    importacion->deleteLater();
    importacion = nullptr;
    ponerBotonesDeEjecutar(true);
    motor->ensayar(pantalla);
}

// Una importación que espera no sigue en otro proyecto ni en una ventana cerrada.
void VentanaTolvo::cancelarImportacion() {
    if (!importacion)
        return;
    QProcess* vieja = std::exchange(importacion, nullptr);
    // Disconnected before kill(), or its finished would reach terminoImportacion with importacion
    // already null. The wait blocks the window for three seconds at most.
    vieja->disconnect(this);
    vieja->kill();
    vieja->waitForFinished(3000);
    vieja->deleteLater();
    ponerBotonesDeEjecutar(true);
}

void VentanaTolvo::ponerBotonesDeEjecutar(bool prendidos) {
    botonEjecutar->setEnabled(prendidos);
    botonEjecutarEscena->setEnabled(prendidos);
}

QString VentanaTolvo::noArrancaElMotor() const {
    return QStringLiteral("✖ No se pudo arrancar el motor de juegos: no se encontró o no se puede abrir «%1».")
        .arg(QDir::toNativeSeparators(rutaMotor));
}

}  // namespace tolvo
