#include "app/arranque.h"

#include "app/estilo.h"
#include "app/nivel_de_uso.h"
#include "app/ventana.h"
#include "lenguaje/ruta_del_motor.h"

#include <QSettings>
#include <QTranslator>

namespace quimbal {

namespace {

QSettings ajustes() {
    return QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Quimbal"));
}

void nivelSinOpciones(Ventana* ventana) {
    const QString guardado = ajustes().value(QStringLiteral("nivel")).toString();
    if (!guardado.isEmpty()) {
        ventana->setNivelDeUso(guardado, false);
        return;
    }
    const QString elegido = preguntarNivel(ventana);
    // Cerrada la bienvenida sin elegir, arranca en principiantes y la pregunta vuelve la próxima vez.
    ventana->setNivelDeUso(elegido, false);
    if (!elegido.isEmpty())
        guardarNivel(elegido);
}

}  // namespace

QString motorDeLosArgumentos(const QStringList& argumentos, const QString& delEntorno,
                             const QString& carpetaDelPrograma) {
    QString motor = delEntorno;
    for (int i = 1; i + 1 < argumentos.size(); ++i) {
        if (argumentos.at(i) == QLatin1String("--motor"))
            motor = argumentos.at(++i);
    }
    return rutaDelMotor(motor, carpetaDelPrograma);
}

bool cargarTraduccionDeQt(QTranslator* traduccion) {
    return traduccion->load(QStringLiteral(":/traducciones/qtbase_es.qm"));
}

void ponerNivelAlArrancar(Ventana* ventana, const QStringList& argumentos) {
    QString error;
    const QString pedido = nivelDeLosArgumentos(argumentos, &error);
    if (!pedido.isEmpty()) {
        ventana->setNivelDeUso(pedido, true);
        return;
    }
    // Un nivel pedido que no hay no fija ninguno: se arranca como sin la opción, y se avisa
    // como se avisa de un motor que no está.
    nivelSinOpciones(ventana);
    if (!error.isEmpty())
        ventana->decir(error, estilo::kCuidado);
}

}  // namespace quimbal
