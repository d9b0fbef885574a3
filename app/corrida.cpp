#include "app/corrida.h"

#include "app/cuidados.h"
#include "app/estilo.h"
#include "app/generador/proyecto_de_obra.h"
#include "app/obra.h"
#include "lenguaje/motor.h"
#include "plataforma/archivos.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quimbal {

namespace {

QString laTemporal() {
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

QString enLaTemporal(const QString& cual) {
    return QDir(laTemporal()).filePath(QStringLiteral("mi-quimbal/") + cual);
}

}  // namespace

Corrida::Corrida(Motor* motor, const Obra* obra, QObject* parent) : QObject(parent), motor(motor), obra(obra) {
    connect(motor, &Motor::termino, this, &Corrida::finDelJuego);
    connect(motor, &Motor::error, this, &Corrida::errorDelJuego);
    connect(motor, &Motor::salida, this, &Corrida::salidaDelJuego);
    // El motor que no arranca avisa igual su final; acá se sabe que fue por eso.
    connect(&motor->proceso, &QProcess::errorOccurred, this, [this](QProcess::ProcessError problema) {
        if (problema == QProcess::FailedToStart)
            sinMotor = true;
    });
}

QString Corrida::carpetaDeEnsayo() {
    return enLaTemporal(QStringLiteral("ensayo"));
}

QString Corrida::carpetaDePresentacion() {
    return enLaTemporal(QStringLiteral("presentacion"));
}

bool Corrida::escribir(const QString& carpeta, const QString& carpetaRecursos) {
    // La carpeta temporal puede ser de todos: un enlace en el lugar de la nuestra haría que
    // vaciarla borre lo que apunta. Se la deja nuestra y privada antes de vaciarla.
    if (!plataforma::carpetaPrivada(laTemporal(), QDir(laTemporal()).relativeFilePath(carpeta)))
        return false;
    QDir(carpeta).removeRecursively();
    return motor->preparar(generarProyecto(*obra, carpetaRecursos), carpeta);
}

void Corrida::ensayar(const QString& carpetaRecursos, const std::function<QWidget*()>& abrirPagina) {
    if (ensayando)
        return;
    emit dijo(QStringLiteral("Ensayando…"), QColor());
    if (!escribir(carpetaDeEnsayo(), carpetaRecursos)) {
        emit dijo(QStringLiteral("No se pudo preparar el ensayo."), estilo::kAlgoNoFunciona);
        return;
    }
    // Una presentación que sigue corriendo termina antes de entrar en el ensayo, no adentro.
    motor->detener();
    ensayando = true;
    sinMotor = false;
    emit empezo();
    arrancando = true;
    motor->ensayar(abrirPagina());
    arrancando = false;
    avisarCuidados();
}

void Corrida::presentar(const QString& carpetaRecursos) {
    motor->detener();
    if (!escribir(carpetaDePresentacion(), carpetaRecursos)) {
        emit dijo(QStringLiteral("No se pudo preparar la presentación."), estilo::kAlgoNoFunciona);
        return;
    }
    emit dijo(QStringLiteral("Presentación en vivo: el juego se abrió en su propia ventana."), QColor());
    sinMotor = false;
    arrancando = true;
    motor->presentar(960, 540);
    arrancando = false;
}

void Corrida::finDelJuego() {
    if (arrancando)
        return;
    ensayando = false;
    emit termino();
    if (sinMotor) {
        sinMotor = false;
        emit dijo(QStringLiteral("No encuentro el motor: el juego no se va a poder ensayar."), estilo::kCuidado);
    }
}

bool Corrida::avisarCuidados() {
    const QStringList avisos = cuidados(*obra);
    if (avisos.isEmpty())
        return false;
    QString texto = avisos.first();
    if (avisos.size() > 1)
        texto += QStringLiteral(" (y %1 más)").arg(avisos.size() - 1);
    if (grado < 4)
        texto = texto.toUpper();
    emit dijo(texto, estilo::kCuidado);
    return true;
}

void Corrida::errorDelJuego(const ErrorExplicado& error) {
    const Pieza* pieza = obra->pieza(QFileInfo(error.archivo).completeBaseName());
    QString prefijo;
    if (pieza && !pieza->codigo.isEmpty() && error.linea > 0) {
        prefijo = QStringLiteral("En «%1», línea %2: ").arg(pieza->nombre).arg(error.linea);
        emit errorEnPieza(pieza->id, error.linea);
    } else if (pieza) {
        prefijo = grado < 4 ? QStringLiteral("EN «%1»: ").arg(pieza->nombre.toUpper())
                            : QStringLiteral("En «%1»: ").arg(pieza->nombre);
    }
    emit dijo(prefijo + error.texto, estilo::kAlgoNoFunciona);
}

void Corrida::salidaDelJuego(const QString& texto) {
    for (const QString& linea : texto.split(u'\n')) {
        const QString dicho = motor->paraElChico(linea);
        if (!dicho.isEmpty())
            emit dijo(dicho, QColor());
    }
}

void Corrida::cambioGuion(const QString& dicho) {
    if (ensayando) {
        emit dijo(QStringLiteral("Cambiaste el guion: tocá «Parar» y «Ensayar» de nuevo para ver el cambio."),
                  estilo::kCuidado);
        return;
    }
    if (avisarCuidados())
        return;
    if (dicho.startsWith(QLatin1String("Cuidado")) || dicho.startsWith(QLatin1String("CUIDADO")))
        emit dijo(QStringLiteral("Listo, ya no hay nada para revisar."), QColor());
}

void Corrida::cambioCodigo() {
    if (ensayando)
        emit dijo(QStringLiteral("Cambiaste el código: tocá «Parar» y «Ensayar» de nuevo para ver el cambio."),
                  estilo::kCuidado);
}

void Corrida::cambioOrden() {
    if (ensayando)
        emit dijo(QStringLiteral("Cambiaste el orden: tocá «Parar» y «Ensayar» de nuevo para ver el cambio."),
                  estilo::kCuidado);
}

}  // namespace quimbal
