#include "app/corrida.h"

#include "app/cuidados.h"
#include "app/estilo.h"
#include "app/generador/proyecto_de_obra.h"
#include "app/obra.h"
#include "lenguaje/motor.h"
#include "plataforma/archivos.h"
#include "plataforma/usuario.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace quimbal {

namespace {

QString laTemporal() {
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

QString enLaTemporal(const QString& cual) {
    return QDir(laTemporal()).filePath(plataforma::deEstaCuenta(QStringLiteral("mi-quimbal")) + u'/' + cual);
}

// Lo que tarda un chico en leer un aviso: en el primer ciclo, una palabra por segundo; después, un
// poco menos. Un aviso corto igual se deja unos segundos.
int msParaLeer(const QString& texto, int grado) {
    const qsizetype palabras = std::max<qsizetype>(5, texto.split(u' ', Qt::SkipEmptyParts).size());
    return int(palabras * (grado < 4 ? 1000 : 600));
}

// El error de una pieza con código escrito a mano, en un grado sin la pestaña del código. El
// nombre va como está escrito, que es como lo va a buscar el que mire el código.
QString codigoAMano(const QString& nombre, int grado) {
    QString texto = QStringLiteral("En «%1» hay un problema en su código escrito a mano. Que lo mire "
                                   "un chico más grande o tu maestra.");
    if (grado < 4)
        texto = texto.toUpper();
    return texto.arg(nombre);
}

}  // namespace

Corrida::Corrida(Motor* motor, const Obra* obra, QObject* parent) : QObject(parent), motor(motor), obra(obra) {
    lectura = new QTimer(this);
    lectura->setSingleShot(true);
    connect(lectura, &QTimer::timeout, this, &Corrida::yaSeLeyo);
    connect(motor, &Motor::termino, this, &Corrida::finDelJuego);
    connect(motor, &Motor::error, this, &Corrida::errorDelJuego);
    connect(motor, &Motor::renglones, this, &Corrida::salidaDelJuego);
    connect(motor, &Motor::aviso, this, &Corrida::avisoDelMotor);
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
    decir(QStringLiteral("Ensayando…"), QColor(), true);
    if (!escribir(carpetaDeEnsayo(), carpetaRecursos)) {
        decir(QStringLiteral("No se pudo preparar el ensayo."), estilo::kAlgoNoFunciona);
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
        decir(QStringLiteral("No se pudo preparar la presentación."), estilo::kAlgoNoFunciona);
        return;
    }
    decir(QStringLiteral("Presentación en vivo: el juego se abrió en su propia ventana."), QColor(), true);
    sinMotor = false;
    arrancando = true;
    motor->presentar(960, 540);
    arrancando = false;
}

void Corrida::finDelJuego() {
    if (arrancando)
        return;
    const bool eraEnsayo = ensayando;
    ensayando = false;
    emit termino();
    if (sinMotor) {
        sinMotor = false;
        decir(QStringLiteral("No encuentro el motor: el juego no se va a poder ensayar."), estilo::kCuidado);
    } else if (cambioSinVer) {
        // «Parar» ya no hace falta: queda lo que sí.
        decir(QStringLiteral("El ensayo terminó: tocá «Ensayar» para ver tus cambios."), QColor());
    } else if (delJuegoEnMarcha) {
        // «Ensayando…» o lo último que escribió el juego ya no es cierto; un error o un aviso sobre
        // los bloques sí lo sigue siendo, y se queda.
        decir(eraEnsayo ? QStringLiteral("El ensayo terminó.") : QStringLiteral("La presentación terminó."),
              QColor());
    }
}

void Corrida::decir(const QString& texto, const QColor& color, bool delJuego) {
    lectura->stop();
    retenida.clear();
    cambioSinVer = false;
    delJuegoEnMarcha = delJuego;
    emit dijo(texto, color);
}

void Corrida::avisarCambio(const QString& texto) {
    decir(texto, estilo::kCuidado);
    cambioSinVer = true;
    dejarLeer(texto);
}

void Corrida::dejarLeer(const QString& aviso) {
    lectura->start(msParaLeer(aviso, grado));
}

void Corrida::yaSeLeyo() {
    if (retenida.isEmpty())
        return;
    const QString dicho = retenida;
    retenida.clear();
    delJuegoEnMarcha = true;
    emit dijo(dicho, QColor());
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
    decir(texto, estilo::kCuidado);
    // Con el juego andando, lo que escriba no tapa el aviso antes de que el chico lo lea.
    if (ensayando)
        dejarLeer(texto);
    return true;
}

void Corrida::errorDelJuego(const ErrorExplicado& error) {
    const Pieza* pieza = obra->pieza(QFileInfo(error.archivo).completeBaseName());
    if (pieza && !pieza->codigo.isEmpty() && grado < 5) {
        // Sin la pestaña del código, la línea y la explicación hablan de algo que el chico no ve.
        if (error.linea > 0)
            emit errorEnPieza(pieza->id, error.linea);
        decir(codigoAMano(pieza->nombre, grado), estilo::kAlgoNoFunciona);
        return;
    }
    QString prefijo;
    if (pieza && !pieza->codigo.isEmpty() && error.linea > 0) {
        prefijo = QStringLiteral("En «%1», línea %2: ").arg(pieza->nombre).arg(error.linea);
        emit errorEnPieza(pieza->id, error.linea);
    } else if (pieza) {
        prefijo = grado < 4 ? QStringLiteral("EN «%1»: ").arg(pieza->nombre.toUpper())
                            : QStringLiteral("En «%1»: ").arg(pieza->nombre);
    }
    decir(prefijo + error.texto, estilo::kAlgoNoFunciona);
}

void Corrida::salidaDelJuego(const QStringList& renglones) {
    for (const QString& renglon : renglones) {
        if (lectura->isActive()) {
            retenida = renglon;  // sale cuando el aviso ya se leyó; la última es la que queda
        } else {
            delJuegoEnMarcha = true;
            emit dijo(renglon, QColor());
        }
    }
}

void Corrida::avisoDelMotor(const QString& texto) {
    // El de un juego trabado pide «Parar»: deja de ser cierto cuando el juego termina. El del
    // docente sobre la versión del motor, no.
    const bool delJuego = !texto.startsWith(QLatin1String("Para el docente"));
    decir(grado < 4 ? texto.toUpper() : texto, estilo::kCuidado, delJuego);
}

void Corrida::cambioGuion(const QString& dicho) {
    if (ensayando) {
        avisarCambio(QStringLiteral("Cambiaste el guion: tocá «Parar» y «Ensayar» de nuevo para ver el cambio."));
        return;
    }
    if (avisarCuidados())
        return;
    if (dicho.startsWith(QLatin1String("Cuidado")) || dicho.startsWith(QLatin1String("CUIDADO")))
        decir(QStringLiteral("Listo, ya no hay nada para revisar."), QColor());
}

void Corrida::cambioCodigo() {
    if (ensayando)
        avisarCambio(QStringLiteral("Cambiaste el código: tocá «Parar» y «Ensayar» de nuevo para ver el cambio."));
}

void Corrida::cambioOrden() {
    if (ensayando)
        avisarCambio(QStringLiteral("Cambiaste el orden: tocá «Parar» y «Ensayar» de nuevo para ver el cambio."));
}

}  // namespace quimbal
