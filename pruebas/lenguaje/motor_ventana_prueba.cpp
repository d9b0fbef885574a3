// Con ventanas de verdad, bajo Xvfb: el motor suplente abre la suya y el que corre el motor
// tiene que encontrarla, meterla en el anfitrión y acomodarla.

#include "lenguaje/motor.h"

#include "comun/prueba.h"
#include "comun/tablas.h"
#include "lenguaje/explicador.h"
#include "lenguaje/traductor.h"
#include "plataforma/ventanas.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using quimbal::Motor;
using quimbal::Proyecto;
namespace plataforma = quimbal::plataforma;

namespace {

const QString kSuplente = QStringLiteral(MI_TOLVO_SUPLENTE);

// Una conexión propia a X para mirar lo que quedó en el servidor.
xcb_connection_t* conexion() {
    static xcb_connection_t* const c = xcb_connect(nullptr, nullptr);
    return c;
}

QRect geometria(plataforma::Ventana v) {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> r(
        xcb_get_geometry_reply(conexion(), xcb_get_geometry(conexion(), xcb_window_t(v)), nullptr), &std::free);
    return r ? QRect(r->x, r->y, r->width, r->height) : QRect();
}

QByteArray propiedad(plataforma::Ventana v, const char* nombre) {
    xcb_connection_t* c = conexion();
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atomo(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(nombre)), nombre), nullptr), &std::free);
    if (!atomo)
        return {};
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, xcb_window_t(v), atomo->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                               nullptr),
        &std::free);
    if (!r)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())), xcb_get_property_value_length(r.get()));
}

QString titulo(plataforma::Ventana v) {
    return QString::fromUtf8(propiedad(v, "_NET_WM_NAME"));
}

plataforma::Ventana raiz() {
    return xcb_setup_roots_iterator(xcb_get_setup(conexion())).data->root;
}

// Lleva la salida de errores de este proceso a un archivo mientras vive.
class CapturaDeErrores {
public:
    explicit CapturaDeErrores(const QString& ruta) : ruta(ruta) {
        std::fflush(stderr);
        guardado = dup(2);
        const int fd = open(QFile::encodeName(ruta).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        close(fd);
    }
    ~CapturaDeErrores() { soltar(); }
    QString soltar() {
        if (guardado >= 0) {
            std::fflush(stderr);
            dup2(guardado, 2);
            close(guardado);
            guardado = -1;
        }
        QFile archivo(ruta);
        return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()) : QString();
    }

private:
    QString ruta;
    int guardado = -1;
};

// La ventana que tiene el teclado según el servidor.
plataforma::Ventana conElTeclado() {
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> r(
        xcb_get_input_focus_reply(conexion(), xcb_get_input_focus(conexion()), nullptr), &std::free);
    return r ? r->focus : 0;
}

// Una tecla de verdad, como del teclado (XTest): va a la ventana que tiene el foco.
bool apretar(const QString& tecla) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), tecla});
    return xdotool.waitForFinished(5000) && xdotool.exitCode() == 0;
}

QString unido(const QSignalSpy& espia) {
    QString todo;
    for (const QList<QVariant>& senal : espia)
        todo += senal.at(0).toString();
    return todo;
}

}  // namespace

class MotorVentanaPrueba : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void ensayoAdentroDelAnfitrion_data();
    void ensayoAdentroDelAnfitrion();
    void presentarPoneElTituloDosVeces();
    void ensayoSinMotor();
    void elTecladoVaAlJuego();
    void juegoTrabado_data();
    void juegoTrabado();
    void conGestorDeVentanas();

private:
    void prepararJuego(Motor& motor, const QString& guion, int ancho = 960, int alto = 540);

    std::unique_ptr<QTemporaryDir> carpetas;
    QString carpeta;
};

void MotorVentanaPrueba::initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "esta prueba corre bajo Xvfb");
    QVERIFY(conexion() && !xcb_connection_has_error(conexion()));
    QVERIFY(QFileInfo(kSuplente).isExecutable());
}

void MotorVentanaPrueba::init() {
    carpetas = std::make_unique<QTemporaryDir>();
    carpeta = carpetas->filePath(QStringLiteral("juego"));
    qputenv("MI_TOLVO_SUPLENTE_REGISTRO", carpetas->filePath(QStringLiteral("registro.txt")).toLocal8Bit());
}

// Un juego con un guion .tlv que la escena nombra ya traducido a .gd: el suplente revisa que esté.
void MotorVentanaPrueba::prepararJuego(Motor& motor, const QString& guion, int ancho, int alto) {
    Proyecto p;
    p.nombre = QStringLiteral("¡Mi Ñandú!");
    p.ancho = ancho;
    p.alto = alto;
    p.archivos.insert(QStringLiteral("escenario.tscn"),
                      QStringLiteral("[gd_scene load_steps=2 format=3]\n\n"
                                     "[ext_resource type=\"Script\" path=\"res://jugador.gd\" id=\"1_a\"]\n\n"
                                     "[node name=\"Escenario\" type=\"Node2D\"]\nscript = ExtResource(\"1_a\")\n"));
    p.archivos.insert(QStringLiteral("jugador.tlv"), QStringLiteral("basado_en Nodo2D\n"));
    p.archivos.insert(QStringLiteral("guion_suplente.txt"), guion);
    QVERIFY(motor.preparar(p, carpeta));
    QVERIFY(QFile::exists(carpeta + QStringLiteral("/jugador.gd")));
}

void MotorVentanaPrueba::ensayoAdentroDelAnfitrion_data() {
    QTest::addColumn<QString>("guion");
    QTest::addColumn<QString>("linea");
    QTest::newRow("con --wid") << "linea hola\nesperar\n" << "Mi Quimbal: la ventana del juego ya estaba adentro del escenario (--wid)\n";
    QTest::newRow("suelta") << "ventana suelta\nlinea hola\nesperar\n"
                            << "Mi Quimbal: la ventana del juego estaba suelta: se la mete en el escenario\n";
}

void MotorVentanaPrueba::ensayoAdentroDelAnfitrion() {
    QFETCH(QString, guion);
    QFETCH(QString, linea);
    QWidget ventana;
    ventana.resize(1000, 1000);
    auto* escenario = new QWidget(&ventana);
    escenario->setGeometry(0, 0, 1000, 1000);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    const auto anfitrion = plataforma::Ventana(escenario->winId());

    Motor motor(kSuplente, &pruebas::traductorIncluido(), nullptr);
    prepararJuego(motor, guion);
    QFile gd(carpeta + QStringLiteral("/jugador.gd"));
    QVERIFY(gd.open(QIODevice::ReadOnly));
    QCOMPARE(gd.readAll(), QByteArray("extends Node2D\n"));
    QSignalSpy salida(&motor, &Motor::salida);
    QSignalSpy termino(&motor, &Motor::termino);
    CapturaDeErrores errores(carpetas->filePath(QStringLiteral("stderr.txt")));
    motor.ensayar(escenario);

    // Encontrada, adentro del anfitrión y con el tamaño acomodado: 16×9 por 62 en 1000×1000.
    plataforma::Ventana juego = 0;
    QTRY_VERIFY_WITH_TIMEOUT((juego = plataforma::buscarEntreHijas(anfitrion, motor.proceso.processId())) != 0 &&
                                 geometria(juego) == QRect(4, 221, 992, 558),
                             10000);
    QCOMPARE(plataforma::padreDe(juego), anfitrion);
    QTRY_VERIFY_WITH_TIMEOUT(unido(salida).contains(QLatin1String("hola\n")), 10000);
    QVERIFY2(!unido(salida).contains(QLatin1String("ERROR")), qPrintable(unido(salida)));
    QCOMPARE(errores.soltar().count(linea), 1);
    if (guion.startsWith(QLatin1String("ventana suelta")))
        QCOMPARE(propiedad(juego, "_MOTIF_WM_HINTS").toHex(), QByteArray("0200000000000000000000000000000000000000"));

    // Al cambiar el tamaño del anfitrión se vuelve a acomodar.
    motor.acomodar(1920, 1080);
    QTRY_COMPARE(geometria(juego), QRect(0, 0, 1920, 1080));

    motor.detener();
    QTRY_COMPARE_WITH_TIMEOUT(termino.count(), 1, 5000);
    motor.acomodar(800, 600);  // sin ventana del juego no hace nada
}

void MotorVentanaPrueba::presentarPoneElTituloDosVeces() {
    Motor motor(kSuplente, nullptr, nullptr);
    prepararJuego(motor, QStringLiteral("esperar\n"), 1152, 648);
    QSignalSpy termino(&motor, &Motor::termino);
    CapturaDeErrores errores(carpetas->filePath(QStringLiteral("stderr.txt")));
    motor.presentar(960, 540);
    plataforma::Ventana juego = 0;
    QTRY_VERIFY_WITH_TIMEOUT((juego = plataforma::buscarEntreLasDeArriba(motor.proceso.processId())) != 0, 10000);
    const QString nombre = QStringLiteral("¡Mi Ñandú!");
    QTRY_COMPARE_WITH_TIMEOUT(titulo(juego), nombre, 5000);
    // Lo que el juego le ponga después se pisa una vez más, a los 1500 ms.
    plataforma::ponerTitulo(juego, u"Otro");
    QCOMPARE(titulo(juego), QStringLiteral("Otro"));
    QTRY_COMPARE_WITH_TIMEOUT(titulo(juego), nombre, 3000);
    plataforma::ponerTitulo(juego, u"Otro más");
    QTest::qWait(1800);
    QCOMPARE(titulo(juego), QStringLiteral("Otro más"));
    // Suelta: ni se mete en otra ventana ni se acomoda ni se avisa.
    QCOMPARE(plataforma::padreDe(juego), raiz());
    QCOMPARE(geometria(juego).size(), QSize(960, 540));
    QVERIFY(!errores.soltar().contains(QLatin1String("Mi Quimbal:")));
    motor.detener();
    QTRY_COMPARE_WITH_TIMEOUT(termino.count(), 1, 5000);
}

void MotorVentanaPrueba::ensayoSinMotor() {
    QWidget anfitrion;
    anfitrion.resize(400, 300);
    anfitrion.show();
    QVERIFY(QTest::qWaitForWindowExposed(&anfitrion));
    const QString ruta = carpetas->filePath(QStringLiteral("no/hay/godot"));
    Motor motor(ruta, nullptr, nullptr);
    prepararJuego(motor, QString());
    QSignalSpy salida(&motor, &Motor::salida);
    QSignalSpy termino(&motor, &Motor::termino);
    motor.ensayar(&anfitrion);
    QVERIFY(termino.wait(5000));
    QCOMPARE(salida.count(), 1);
    QVERIFY(salida.at(0).at(0).toString().contains(QStringLiteral("«%1»").arg(ruta)));
}

// El teclado va a la ventana del juego cuando aparece, vuelve al programa cuando se toca otra
// parte de la ventana, vuelve al juego al mostrar otra vez su página o al tocar el anfitrión, y
// F8 llega al programa aunque el juego tenga el teclado.
void MotorVentanaPrueba::elTecladoVaAlJuego() {
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "falta xdotool");
    QWidget ventana;
    ventana.resize(800, 500);
    auto* escenario = new QWidget(&ventana);
    escenario->setGeometry(0, 0, 800, 400);
    escenario->setAttribute(Qt::WA_NativeWindow);
    auto* otro = new QPushButton(QStringLiteral("otro"), &ventana);
    otro->setGeometry(0, 420, 100, 40);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    const auto anfitrion = plataforma::Ventana(escenario->winId());
    const auto arriba = plataforma::Ventana(ventana.winId());

    Motor motor(kSuplente, nullptr, nullptr);
    motor.detenerConF8 = true;
    prepararJuego(motor, QStringLiteral("esperar\n"));
    QSignalSpy detener(&motor, &Motor::pidioDetener);
    motor.ensayar(escenario);
    plataforma::Ventana juego = 0;
    QTRY_VERIFY_WITH_TIMEOUT((juego = plataforma::buscarEntreHijas(anfitrion, motor.proceso.processId())) != 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(conElTeclado(), juego, 5000);

    QTest::mouseClick(otro, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(conElTeclado(), arriba, 5000);
    escenario->hide();
    escenario->show();
    QTRY_COMPARE_WITH_TIMEOUT(conElTeclado(), juego, 5000);
    QTest::mouseClick(otro, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(conElTeclado(), arriba, 5000);
    QTest::mouseClick(escenario, Qt::LeftButton, {}, QPoint(2, 2));
    QTRY_COMPARE_WITH_TIMEOUT(conElTeclado(), juego, 5000);

    QVERIFY(apretar(QStringLiteral("F8")));
    QTRY_COMPARE_WITH_TIMEOUT(detener.count(), 1, 5000);
    QCOMPARE(conElTeclado(), juego);  // F8 no le saca el teclado al juego
    motor.detener();
    QCOMPARE(conElTeclado(), arriba);  // el juego terminó: el teclado vuelve al programa
}

void MotorVentanaPrueba::juegoTrabado_data() {
    QTest::addColumn<QString>("guion");
    QTest::addColumn<bool>("trabado");
    QTest::newRow("dibuja") << "esperar\n" << false;
    QTest::newRow("deja de dibujar") << "se traba a los 1500\nesperar\n" << true;
    // Con la ventana abierta, el motor todavía importa o arma sus primeros cuadros (una máquina
    // cargada): eso es un arranque lento, no un juego trabado.
    QTest::newRow("arranca despacio") << "al arrancar pausa 3000\nesperar\n" << false;
    QTest::newRow("todavía no dibujó") << "trabado\nesperar\n" << false;
}

// Un juego que dibujó y deja de dibujar (una repetición que no termina) se avisa una vez; uno
// que cuenta sus cuadros, o que todavía no dibujó ninguno, no.
void MotorVentanaPrueba::juegoTrabado() {
    QFETCH(QString, guion);
    QFETCH(bool, trabado);
    QWidget anfitrion;
    anfitrion.resize(400, 300);
    anfitrion.show();
    QVERIFY(QTest::qWaitForWindowExposed(&anfitrion));
    Motor motor(kSuplente, nullptr, nullptr);
    motor.msSinCuadros = 1500;
    motor.detenerConF8 = true;
    prepararJuego(motor, guion);
    QSignalSpy avisos(&motor, &Motor::aviso);
    motor.ensayar(&anfitrion);
    QTest::qWait(4500);
    motor.detener();
    QCOMPARE(avisos.count(), trabado ? 1 : 0);
    if (trabado) {
        const QString texto = avisos.at(0).at(0).toString();
        QVERIFY2(texto.startsWith(QStringLiteral("El juego parece trabado")) && texto.endsWith(QStringLiteral("■ o F8.")),
                 qPrintable(texto));
    }
}

// Con un gestor de ventanas (openbox) el juego abre su ventana arriba de todo, el gestor le pone
// un marco y, al sacársela, la suelta un momento después: tiene que quedar adentro, a la vista y
// con el teclado, y F8 tiene que seguir frenándolo.
void MotorVentanaPrueba::conGestorDeVentanas() {
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty(), "falta openbox");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "falta xdotool");
    QProcess gestor;
    gestor.start(QStringLiteral("openbox"), QStringList());
    QVERIFY(gestor.waitForStarted(5000));
    QTest::qWait(1000);  // que tome el control de las ventanas antes de abrir la nuestra
    {
        QWidget ventana;
        ventana.resize(800, 500);
        auto* escenario = new QWidget(&ventana);
        escenario->setGeometry(0, 0, 800, 400);
        escenario->setAttribute(Qt::WA_NativeWindow);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        const auto anfitrion = plataforma::Ventana(escenario->winId());

        Motor motor(kSuplente, nullptr, nullptr);
        motor.detenerConF8 = true;
        prepararJuego(motor, QStringLiteral("ventana suelta\nesperar\n"));
        QSignalSpy detener(&motor, &Motor::pidioDetener);
        motor.ensayar(escenario);
        plataforma::Ventana juego = 0;
        QTRY_VERIFY_WITH_TIMEOUT((juego = plataforma::buscarEntreHijas(anfitrion, motor.proceso.processId())) != 0,
                                 10000);
        QTest::qWait(1500);  // lo que tarda el gestor en soltarla
        QCOMPARE(plataforma::padreDe(juego), anfitrion);
        QVERIFY(plataforma::seVe(juego));
        QTRY_COMPARE_WITH_TIMEOUT(conElTeclado(), juego, 5000);
        QVERIFY(apretar(QStringLiteral("F8")));
        QTRY_COMPARE_WITH_TIMEOUT(detener.count(), 1, 5000);
        motor.detener();
    }
    gestor.terminate();
    QVERIFY(gestor.waitForFinished(5000));
}

MI_TOLVO_PRUEBA(MotorVentanaPrueba)
#include "motor_ventana_prueba.moc"
