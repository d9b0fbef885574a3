// Bajo Xvfb, con el motor Godot 4.6 de verdad: F5 mete la ventana del juego en «Juego» y las
// flechas que se tipean enseguida (de verdad, con XTest) llegan al juego: el jugador se mueve.
// Lo que escriben el motor y sus bibliotecas al arrancar sin placa de sonido no llega a «Mensajes».

#include "editor/ventana_tolvo.h"

#include "comun/motor_real.h"
#include "comun/prueba.h"
#include "comun/tablas.h"
#include "editor/carpeta_del_juego.h"
#include "lenguaje/explicador.h"
#include "lenguaje/motor.h"
#include "modelo/proyecto.h"
#include "plataforma/ventanas.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <memory>

using tolvo::VentanaTolvo;

namespace {

bool xdotool(const QStringList& argumentos) {
    QProcess proceso;
    proceso.start(QStringLiteral("xdotool"), argumentos);
    return proceso.waitForFinished(5000) && proceso.exitCode() == 0;
}

// Dónde está el jugador de «Salto y monedas» (su cuerpo es de este color) en la foto del
// widget; -1 cuando no se ve.
int columnaDelJugador(QWidget* widget) {
    const QPoint arriba = widget->mapToGlobal(QPoint(0, 0));
    const QImage foto = widget->screen()
                            ->grabWindow(0, arriba.x(), arriba.y(), widget->width(), widget->height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    const QColor cuerpo = QColor::fromRgbF(0.88f, 0.42f, 0.42f);
    qint64 suma = 0;
    qint64 cuantos = 0;
    for (int y = 0; y < foto.height(); ++y) {
        for (int x = 0; x < foto.width(); ++x) {
            const QColor c = foto.pixelColor(x, y);
            if (qAbs(c.red() - cuerpo.red()) < 16 && qAbs(c.green() - cuerpo.green()) < 16 &&
                qAbs(c.blue() - cuerpo.blue()) < 16) {
                suma += x;
                ++cuantos;
            }
        }
    }
    return cuantos > 50 ? int(suma / cuantos) : -1;
}

}  // namespace

class JuegoEmbebidoMotorRealPrueba : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lasFlechasLleganAlJuego();
    void juegoTrabadoSeAvisa();
};

void JuegoEmbebidoMotorRealPrueba::initTestCase() {
    MI_TOLVO_PIDE_MOTOR_REAL();
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "esta prueba corre bajo Xvfb");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "falta xdotool");
}

void JuegoEmbebidoMotorRealPrueba::lasFlechasLleganAlJuego() {
    QTemporaryDir raiz;
    const QString proyecto = raiz.filePath(QStringLiteral("Salto y monedas"));
    QDir().mkpath(proyecto);
    const QDir ejemplo(QStringLiteral(MI_TOLVO_EJEMPLOS "/Salto y monedas"));
    for (const QString& archivo : ejemplo.entryList(QDir::Files))
        QVERIFY(QFile::copy(ejemplo.filePath(archivo), QDir(proyecto).filePath(archivo)));
    auto ventana = std::make_unique<VentanaTolvo>(pruebas::motorReal(), &pruebas::traductorIncluido(), &pruebas::explicadorIncluido());
    QVERIFY(ventana->abrirProyecto(proyecto));
    QDir(tolvo::carpetaDelJuego(tolvo::nombreDeArchivo(QStringLiteral("Salto y monedas")))).removeRecursively();
    ventana->resize(1280, 800);
    ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
    ventana->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ventana.get()));

    QTest::keyClick(ventana.get(), Qt::Key_F5);
    QCOMPARE(ventana->espacios->currentIndex(), int(VentanaTolvo::EspacioJuego));
    QTRY_VERIFY_WITH_TIMEOUT(ventana->motor->proceso.state() == QProcess::Running &&
                                 quimbal::plataforma::buscarEntreHijas(ventana->pantalla->winId(),
                                                                       ventana->motor->proceso.processId()) != 0,
                             60000);
    // El juego ya dibuja cuando el jugador se ve.
    int antes = -1;
    QTRY_VERIFY_WITH_TIMEOUT((antes = columnaDelJugador(ventana->pantalla)) >= 0, 30000);

    // Sin tocar el juego: las teclas van a él.
    QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("Right")}));
    QTest::qWait(1500);
    QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("Right")}));
    QTest::qWait(300);
    const int despues = columnaDelJugador(ventana->pantalla);
    const QRect marco = ventana->frameGeometry();
    ventana->screen()
        ->grabWindow(0, marco.x(), marco.y(), marco.width(), marco.height())
        .save(QStringLiteral("juego_embebido_motor_real.png"));
    QVERIFY2(despues > antes + 40, qPrintable(QStringLiteral("antes %1, después %2").arg(antes).arg(despues)));

    // Un juego que dibuja no parece trabado, aunque corra más que el rato sin cuadros.
    QTest::qWait(ventana->motor->msSinCuadros + 1000);
    QVERIFY(ventana->motor->proceso.state() == QProcess::Running);
    const QStringList mensajes = ventana->textoDeMensajes();
    for (const QString& m : mensajes) {
        QVERIFY2(!m.startsWith(QLatin1String("ALSA")) && !m.startsWith(QLatin1String("WARNING")) &&
                     !m.contains(QLatin1String("at: ")) && !m.contains(QLatin1String("trabado")),
                 qPrintable(mensajes.join(u'\n')));
    }
    // F8 lo frena aunque el teclado lo tenga el juego.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F8")}));
    QTRY_COMPARE_WITH_TIMEOUT(ventana->motor->proceso.state(), QProcess::NotRunning, 10000);
}

// Una repetición que no termina en _al_iniciar: la ventana del juego queda sin dibujar, el
// chico se entera, y F8 lo frena igual.
void JuegoEmbebidoMotorRealPrueba::juegoTrabadoSeAvisa() {
    QTemporaryDir raiz;
    const QString proyecto = raiz.filePath(QStringLiteral("Trabado"));
    QVERIFY(tolvo::Proyecto::crear(proyecto, QStringLiteral("Trabado")));
    QVERIFY(pruebas::escribirArchivo(proyecto + QStringLiteral("/principal.tscn"),
                                     "[gd_scene format=3]\n\n[ext_resource type=\"Script\" path=\"res://principal.tlv\" id=\"1\"]\n\n"
                                     "[node name=\"Principal\" type=\"Node2D\"]\nscript = ExtResource(\"1\")\n"));
    QVERIFY(pruebas::escribirArchivo(proyecto + QStringLiteral("/principal.tlv"),
                                     "basado_en Nodo2D\n\nfuncion _al_iniciar():\n\tvariable n := 0\n"
                                     "\tmientras verdadero:\n\t\tn += 1\n"));
    auto ventana = std::make_unique<VentanaTolvo>(pruebas::motorReal(), &pruebas::traductorIncluido(), &pruebas::explicadorIncluido());
    QVERIFY(ventana->abrirProyecto(proyecto));
    ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
    ventana->ejecutar(false);
    const auto avisado = [&ventana] {
        for (const QString& m : ventana->textoDeMensajes()) {
            if (m.startsWith(QStringLiteral("El juego parece trabado")) && m.endsWith(QStringLiteral("■ o F8.")))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(avisado(), 60000);
    QVERIFY(ventana->motor->proceso.state() == QProcess::Running);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F8")}));
    QTRY_COMPARE_WITH_TIMEOUT(ventana->motor->proceso.state(), QProcess::NotRunning, 10000);
}

MI_TOLVO_PRUEBA(JuegoEmbebidoMotorRealPrueba)
#include "juego_embebido_motor_real_prueba.moc"
