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
#include <QSignalSpy>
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
    void arranqueLentoNoEsTrabado();
    void salidaQueColgabaAlLector();

private:
    // Un proyecto de una escena con el guion `tlv`, abierto en una ventana a la vista.
    std::unique_ptr<VentanaTolvo> abrirConGuion(const QString& carpeta, const QByteArray& tlv);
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

std::unique_ptr<VentanaTolvo> JuegoEmbebidoMotorRealPrueba::abrirConGuion(const QString& carpeta, const QByteArray& tlv) {
    const QString nombre = QFileInfo(carpeta).fileName();
    if (!tolvo::Proyecto::crear(carpeta, nombre) ||
        !pruebas::escribirArchivo(carpeta + QStringLiteral("/principal.tscn"),
                                  "[gd_scene format=3]\n\n[ext_resource type=\"Script\" path=\"res://principal.tlv\" id=\"1\"]\n\n"
                                  "[node name=\"Principal\" type=\"Node2D\"]\nscript = ExtResource(\"1\")\n") ||
        !pruebas::escribirArchivo(carpeta + QStringLiteral("/principal.tlv"), tlv))
        return {};
    auto ventana = std::make_unique<VentanaTolvo>(pruebas::motorReal(), &pruebas::traductorIncluido(), &pruebas::explicadorIncluido());
    if (!ventana->abrirProyecto(carpeta))
        return {};
    ventana->show();
    if (!QTest::qWaitForWindowExposed(ventana.get()))
        return {};
    return ventana;
}

// Una repetición que no termina, después de que el juego dibujó seis segundos de reloj (Godot se
// calla los primeros renglones de cuadros por segundo: el primero llega unos 4 s después del
// primer cuadro): la ventana del juego deja de dibujar, el chico se entera, y F8 lo frena igual.
void JuegoEmbebidoMotorRealPrueba::juegoTrabadoSeAvisa() {
    QTemporaryDir raiz;
    auto ventana = abrirConGuion(raiz.filePath(QStringLiteral("Trabado")),
                                 "basado_en Nodo2D\n\nvariable desde := -1\n\nfuncion _hacer_siempre(delta):\n"
                                 "\tsi desde < 0:\n\t\tdesde = Tiempo.obtener_milisegundos()\n"
                                 "\tsi Tiempo.obtener_milisegundos() - desde > 6000:\n\t\tescribir_mensajes(\"me trabo\")\n"
                                 "\t\tvariable n := 0\n\t\tmientras verdadero:\n\t\t\tn += 1\n");
    QVERIFY(ventana);
    QSignalSpy salida(ventana->motor, &quimbal::Motor::salida);
    ventana->ejecutar(false);
    const auto avisado = [&ventana] {
        for (const QString& m : ventana->textoDeMensajes()) {
            if (m.startsWith(QStringLiteral("El juego parece trabado")) && m.endsWith(QStringLiteral("■ o F8.")))
                return true;
        }
        return false;
    };
    const auto todo = [&salida] {
        QString texto;
        for (const QList<QVariant>& s : salida)
            texto += s.at(0).toString();
        return texto;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(avisado(), qPrintable(todo().right(2000)), 60000);
    QVERIFY(ventana->textoDeMensajes().contains(QStringLiteral("me trabo")));
    QVERIFY(ventana->motor->proceso.state() == QProcess::Running);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F8")}));
    QTRY_COMPARE_WITH_TIMEOUT(ventana->motor->proceso.state(), QProcess::NotRunning, 10000);
}

// Un juego que tarda en dar su primer cuadro (acá, su _al_iniciar tarda más que el rato sin
// cuadros, como un arranque en una máquina cargada) y después anda no se avisa como trabado.
void JuegoEmbebidoMotorRealPrueba::arranqueLentoNoEsTrabado() {
    QTemporaryDir raiz;
    auto ventana = abrirConGuion(raiz.filePath(QStringLiteral("Lento")),
                                 "basado_en Nodo2D\n\nvariable cuadros := 0\n\nfuncion _al_iniciar():\n"
                                 "\tSistemaOperativo.delay_msec(4000)\n\tescribir_mensajes(\"ya arranqué\")\n\n"
                                 "funcion _hacer_siempre(delta):\n\tcuadros += 1\n"
                                 "\tsi cuadros == 180:\n\t\tescribir_mensajes(\"dibujé 180 cuadros\")\n");
    QVERIFY(ventana);
    ventana->motor->msSinCuadros = 2500;
    ventana->ejecutar(false);
    QTRY_VERIFY_WITH_TIMEOUT(ventana->textoDeMensajes().contains(QStringLiteral("dibujé 180 cuadros")), 60000);
    QTest::qWait(ventana->motor->msSinCuadros + 500);
    const QStringList mensajes = ventana->textoDeMensajes();
    QVERIFY2(mensajes.contains(QStringLiteral("ya arranqué")), qPrintable(mensajes.join(u'\n')));
    for (const QString& m : mensajes)
        QVERIFY2(!m.contains(QLatin1String("trabado")), qPrintable(mensajes.join(u'\n')));
    ventana->detener();
}

// printraw("\n   at: cuenta (3)") después de «hola» colgaba al programa: el lector de la
// salida se quedaba dando vueltas. El programa sigue atento y lo que el juego escribe después llega.
void JuegoEmbebidoMotorRealPrueba::salidaQueColgabaAlLector() {
    QTemporaryDir raiz;
    auto ventana = abrirConGuion(raiz.filePath(QStringLiteral("Cuenta")),
                                 "basado_en Nodo2D\n\nvariable cuadros := 0\n\nfuncion _al_iniciar():\n"
                                 "\tescribir_mensajes(\"hola\")\n\n"
                                 "funcion _hacer_siempre(delta):\n\tcuadros += 1\n"
                                 "\tsi cuadros == 30:\n\t\tprintraw(\"\\n   at: cuenta (3)\")\n"
                                 "\tsi cuadros == 90:\n\t\tescribir_mensajes(\" y sigo\")\n");
    QVERIFY(ventana);
    ventana->ejecutar(false);
    QTRY_VERIFY_WITH_TIMEOUT(ventana->textoDeMensajes().contains(QStringLiteral("hola")), 60000);
    // Con el lector colgado, nada de esto vuelve: ni la espera ni el renglón de después.
    QTRY_VERIFY_WITH_TIMEOUT(ventana->textoDeMensajes().contains(QStringLiteral("   at: cuenta (3) y sigo")), 30000);
    QVERIFY(ventana->motor->proceso.state() == QProcess::Running);
    ventana->detener();
    QTRY_COMPARE_WITH_TIMEOUT(ventana->motor->proceso.state(), QProcess::NotRunning, 10000);
}

MI_TOLVO_PRUEBA(JuegoEmbebidoMotorRealPrueba)
#include "juego_embebido_motor_real_prueba.moc"
