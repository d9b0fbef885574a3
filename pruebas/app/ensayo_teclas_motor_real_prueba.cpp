// Bajo Xvfb, con el motor Godot 4.6 de verdad: «Ensayar» mete el juego de la obra inicial en el
// escenario de Mi Quimbal y las flechas que se tipean enseguida (de verdad, con XTest) mueven al
// personaje. Lo que escriben el motor y sus bibliotecas no llega a la línea de estado.

#include "app/ventana.h"

#include "app/corrida.h"
#include "app/escenario_vista.h"
#include "comun/motor_real.h"
#include "comun/prueba.h"
#include "lenguaje/motor.h"
#include "plataforma/ventanas.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QToolBar>

#include <memory>

using namespace quimbal;

namespace {

// True when the program ended within five seconds with exit code 0. A program that cannot start,
// hangs or reports an error gives false.
bool xdotool(const QStringList& argumentos) {
    QProcess proceso;
    proceso.start(QStringLiteral("xdotool"), argumentos);
    return proceso.waitForFinished(5000) && proceso.exitCode() == 0;
}

// Copies the pixels from the screen instead of asking the widget to paint itself, because the game
// draws in its own window and Qt knows nothing of its contents. The fixed format lets two pictures
// be compared pixel by pixel.
QImage foto(QWidget* widget) {
    const QPoint arriba = widget->mapToGlobal(QPoint(0, 0));
    return widget->screen()
        ->grabWindow(0, arriba.x(), arriba.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Counts differing pixels in the area both pictures share, so a change of size by itself adds
// nothing.
int distintos(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y) {
        for (int x = 0; x < qMin(a.width(), b.width()); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return n;
}

// Cuántos colores distintos hay: un juego que ya dibujó tiene más que el fondo liso.
int colores(const QImage& imagen) {
    // Samples one pixel in four in both directions, a sixteenth of the picture, which is plenty to
    // tell a drawn game from a plain background and keeps the repeated polling quick.
    QSet<QRgb> vistos;
    for (int y = 0; y < imagen.height(); y += 4) {
        for (int x = 0; x < imagen.width(); x += 4)
            vistos.insert(imagen.pixel(x, y));
    }
    return int(vistos.size());
}

}  // namespace

class EnsayoMotorRealPrueba : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lasFlechasLleganAlJuego();
};

void EnsayoMotorRealPrueba::initTestCase() {
    MI_TOLVO_PIDE_MOTOR_REAL();
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "esta prueba corre bajo Xvfb");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "falta xdotool");
}

void EnsayoMotorRealPrueba::lasFlechasLleganAlJuego() {
    QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Quimbal")).clear();
    auto ventana = std::make_unique<Ventana>(pruebas::motorReal());
    ventana->resize(1280, 800);
    ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
    QStringList dichos;
    // Connected before the click so that the messages written during start-up are collected too;
    // they are checked at the end.
    connect(ventana->corrida, &Corrida::dijo, this, [&dichos](const QString& texto) { dichos << texto; });

    auto* cinta = ventana->findChild<QToolBar*>(QStringLiteral("cinta"));
    QTest::mouseClick(cinta->widgetForAction(ventana->accionEnsayar), Qt::LeftButton);
    QVERIFY(ventana->corrida->ensayando);
    QWidget* escenario = ventana->vista->ensayo;
    // Looks for a child window that belongs to the engine's process, so another window inside the
    // stage would not count as the game.
    QTRY_VERIFY_WITH_TIMEOUT(quimbal::plataforma::buscarEntreHijas(escenario->winId(),
                                                                   ventana->motor->proceso.processId()) != 0,
                             60000);
    // The window can exist well before the first frame is drawn, so the pictures wait until the
    // stage shows more than four colours.
    QTRY_VERIFY_WITH_TIMEOUT(colores(foto(escenario)) > 4, 30000);
    QTest::qWait(1000);
    const QImage quieto = foto(escenario);
    // The same length of time as the key is held later, so the two differences measured below can
    // be compared fairly.
    QTest::qWait(1500);
    const QImage sinTeclas = foto(escenario);
    QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("Right")}));
    QTest::qWait(1500);
    // The key is released before the picture is taken; left down, it would go on repeating on the
    // display after the test.
    QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("Right")}));
    const QImage conTeclas = foto(escenario);
    // Saved before the comparison, so a run that fails still leaves a picture of the whole window.
    const QRect marco = ventana->frameGeometry();
    ventana->screen()
        ->grabWindow(0, marco.x(), marco.y(), marco.width(), marco.height())
        .save(QStringLiteral("ensayo_motor_real.png"));
    const int solo = distintos(quieto, sinTeclas);
    const int movido = distintos(sinTeclas, conTeclas);
    // What moves by itself sets the bar: with 100 pixels changed without keys, the arrow has to
    // change more than 600. The fixed 200 matters when the game is still, where a handful of
    // changed pixels would otherwise pass.
    QVERIFY2(movido > 4 * solo + 200, qPrintable(QStringLiteral("sin teclas %1, con teclas %2").arg(solo).arg(movido)));

    for (const QString& d : dichos)
        QVERIFY2(!d.startsWith(QLatin1String("ALSA")) && !d.contains(QLatin1String("WARNING")), qPrintable(d));
    ventana->modificada = false;
}

MI_TOLVO_PRUEBA(EnsayoMotorRealPrueba)
#include "ensayo_teclas_motor_real_prueba.moc"
