// Mi Quimbal: el frente de bloques, en su propia ventana.
#include "app/arranque.h"
#include "app/ventana.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mi Quimbal"));
    QApplication::setOrganizationName(QStringLiteral("Orvalia"));
    QApplication::setApplicationVersion(QStringLiteral(MI_TOLVO_VERSION));
    // Declared after app and before ventana, so the translator outlives the window whose texts may
    // come from it.
    QTranslator deQt;
    if (quimbal::cargarTraduccionDeQt(&deQt))
        QApplication::installTranslator(&deQt);
    const QStringList argumentos = QApplication::arguments();
    quimbal::Ventana ventana(quimbal::motorDeLosArgumentos(argumentos, qEnvironmentVariable("MI_TOLVO_MOTOR"),
                                                           QApplication::applicationDirPath()));
    // Called before show() and with the same argument list that chose the engine, so whatever it
    // does to the window is in place when it first appears.
    quimbal::ponerNivelAlArrancar(&ventana, argumentos);
    ventana.show();
    return QApplication::exec();
}
