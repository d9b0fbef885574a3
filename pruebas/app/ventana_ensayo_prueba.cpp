// Ensayar y presentar desde la ventana de Mi Quimbal, con ventanas de verdad bajo Xvfb y el
// motor suplente: el juego entra en la página de ensayo, saluda al puente y sus errores llegan
// a la pieza.
#include "app/ventana.h"

#include "app/codigo.h"
#include "app/corrida.h"
#include "app/escenario_vista.h"
#include "app/pestana_codigo.h"
#include "conexion/puente.h"
#include "lenguaje/motor.h"

#include "comun/prueba.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSettings>
#include <QGraphicsView>
#include <QTabBar>
#include <QToolBar>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using namespace quimbal;

namespace {

const QString kSuplente = QStringLiteral(MI_TOLVO_SUPLENTE);

xcb_connection_t* conexion() {
    static xcb_connection_t* const c = xcb_connect(nullptr, nullptr);
    return c;
}

int hijasDe(WId ventana) {
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> r(
        xcb_query_tree_reply(conexion(), xcb_query_tree(conexion(), xcb_window_t(ventana)), nullptr), &std::free);
    return r ? xcb_query_tree_children_length(r.get()) : 0;
}

QAction* accion(QWidget* ventana, const QString& texto) {
    for (QAction* a : ventana->findChildren<QAction*>()) {
        if (a->text() == texto)
            return a;
    }
    return nullptr;
}

// Hace clic en el botón de la cinta, como el chico.
void tocar(Ventana& v, const QString& texto) {
    auto* cinta = v.findChild<QToolBar*>(QStringLiteral("cinta"));
    QWidget* boton = cinta->widgetForAction(accion(&v, texto));
    QVERIFY(boton && boton->isEnabled());
    QTest::mouseClick(boton, Qt::LeftButton);
}

const QByteArray kErrorEnLaTres =
    "error SCRIPT ERROR: Parse Error: Identifier \"puntos\" not declared in the current scope.\n"
    "error           at: GDScript::reload (res://pieza_1.gd:3)\n";

}  // namespace

class VentanaEnsayoPrueba : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ensayarYParar();
    void errorEnUnaPieza_data();
    void errorEnUnaPieza();
    void juegoQueInunda();
    void presentarYDespuesEnsayar();

private:
    void guion(const QByteArray& texto);
    void esperarEnsayo(Ventana& v);

    std::unique_ptr<QTemporaryDir> raiz;
    std::unique_ptr<Ventana> ventana;
};

void VentanaEnsayoPrueba::initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "esta prueba corre bajo Xvfb");
    QVERIFY(conexion() && !xcb_connection_has_error(conexion()));
    QVERIFY(QFileInfo(kSuplente).isExecutable());
}

void VentanaEnsayoPrueba::init() {
    QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Quimbal")).clear();
    raiz = std::make_unique<QTemporaryDir>();
    qputenv("MI_TOLVO_SUPLENTE_REGISTRO", raiz->filePath(QStringLiteral("registro.txt")).toLocal8Bit());
    ventana = std::make_unique<Ventana>(kSuplente);
    ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
}

void VentanaEnsayoPrueba::cleanup() {
    ventana->modificada = false;
    ventana.reset();
    qunsetenv("MI_TOLVO_SUPLENTE_GUION");
}

void VentanaEnsayoPrueba::guion(const QByteArray& texto) {
    const QString ruta = raiz->filePath(QStringLiteral("guion.txt"));
    QVERIFY(pruebas::escribirArchivo(ruta, texto));
    qputenv("MI_TOLVO_SUPLENTE_GUION", ruta.toLocal8Bit());
}

void VentanaEnsayoPrueba::esperarEnsayo(Ventana& v) {
    QVERIFY(v.corrida->ensayando);
    QCOMPARE(v.vista->currentWidget(), v.vista->ensayo);
    QCOMPARE(v.tituloEscenario->text(), QStringLiteral("Escenario — ensayando (el teclado va al juego)"));
    QVERIFY(!v.accionEnsayar->isEnabled());
    QVERIFY(v.accionParar->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(hijasDe(v.vista->ensayo->winId()) > 0, 10000);
}

void VentanaEnsayoPrueba::ensayarYParar() {
    Ventana& v = *ventana;
    guion("linea ¡Hola desde el juego!\nesperar\n");
    const QJsonObject antes = v.obra.aJson();
    tocar(v, QStringLiteral("▶  Ensayar"));
    esperarEnsayo(v);
    QTRY_COMPARE_WITH_TIMEOUT(v.puente->juegos.size(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(v.estado->text(), QStringLiteral("¡Hola desde el juego!"), 10000);
    QVERIFY(QFileInfo(Corrida::carpetaDeEnsayo() + QStringLiteral("/pieza_1.gd")).isFile());

    QFile registro(raiz->filePath(QStringLiteral("registro.txt")));
    QVERIFY(registro.open(QIODevice::ReadOnly));
    const QStringList primera =
        QVariant(QJsonDocument::fromJson(registro.readLine()).array().toVariantList()).toStringList();
    QCOMPARE(primera.mid(primera.indexOf(QStringLiteral("--"))),
             (QStringList{QStringLiteral("--"), QStringLiteral("--quimbal=%1").arg(v.puente->puerto())}));

    tocar(v, QStringLiteral("■  Parar"));
    QTRY_VERIFY(!v.corrida->ensayando);
    QCOMPARE(v.vista->currentWidget(), v.vista->vista);
    QCOMPARE(v.tituloEscenario->text(), QStringLiteral("Escenario"));
    QVERIFY(v.accionEnsayar->isEnabled());
    QVERIFY(!v.accionParar->isEnabled());
    QCOMPARE(v.motor->proceso.state(), QProcess::NotRunning);
    QCOMPARE(v.obra.aJson(), antes);
}

void VentanaEnsayoPrueba::errorEnUnaPieza_data() {
    QTest::addColumn<int>("grado");
    QTest::addColumn<bool>("conCodigo");
    QTest::addColumn<QString>("prefijo");
    QTest::addColumn<QString>("explicacion");
    QTest::newRow("bloques, 3° grado")
        << 3 << false << "EN «PERSONAJE»: "
        << "NO CONOZCO «PUNTOS». FIJATE SI ESTÁ BIEN ESCRITO O SI FALTA CREARLO.";
    QTest::newRow("código, 6° grado") << 6 << true << "En «Personaje», línea 3: "
                                      << "«puntos» todavía no existe en esta parte del programa. Revisá que esté "
                                         "bien escrito, o creá la variable antes de usarla.";
}

void VentanaEnsayoPrueba::errorEnUnaPieza() {
    QFETCH(int, grado);
    QFETCH(bool, conCodigo);
    QFETCH(QString, prefijo);
    QFETCH(QString, explicacion);
    Ventana& v = *ventana;
    Pieza& p = *v.obra.pieza(QStringLiteral("pieza_1"));
    p.nombre = QStringLiteral("Personaje");
    // Un código que no se traduce bien: el juego se arma igual y el motor se queja.
    if (conCodigo)
        p.codigo = QStringLiteral("basado_en Personaje2D\n\nfunc _ready():\n\tpuntos = = 3\n");
    v.setGrado(grado);
    v.elegir(p.id);
    guion(kErrorEnLaTres + "esperar\n");
    tocar(v, QStringLiteral("▶  Ensayar"));
    esperarEnsayo(v);
    QTRY_COMPARE_WITH_TIMEOUT(v.estado->text(), prefijo + explicacion, 10000);
    if (conCodigo) {
        QCOMPARE(v.paginas->currentWidget(), v.codigo);
        QCOMPARE(v.codigo->editor->lineaDeError, 3);
        QCOMPARE(v.codigo->editor->textCursor().blockNumber(), 2);
    }
    v.parar();
    QVERIFY(!v.corrida->ensayando);
}

// Un juego que manda líneas mal hechas y muchísimas: la ventana sigue y la obra no cambia.
void VentanaEnsayoPrueba::juegoQueInunda() {
    Ventana& v = *ventana;
    const QByteArray largo(6000, 'x');
    guion("puente sin dos puntos\\n:vacio\\n\\xff\\xfe:1\n"
          "inundar 5000 luz:1\\nmover:adelante,50\\n\n"
          "puente " + largo + "\n"
          "linea sigo andando\nesperar\n");
    const QJsonObject antes = v.obra.aJson();
    tocar(v, QStringLiteral("▶  Ensayar"));
    esperarEnsayo(v);
    QTRY_COMPARE_WITH_TIMEOUT(v.estado->text(), QStringLiteral("sigo andando"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(v.puente->juegos.size(), 1, 10000);
    v.elegir(QStringLiteral("pieza_1"));
    QCOMPARE(v.elegida, QStringLiteral("pieza_1"));
    tocar(v, QStringLiteral("■  Parar"));
    QTRY_VERIFY(!v.corrida->ensayando);
    QCOMPARE(v.obra.aJson(), antes);
}

// La presentación deja la ventana quieta; un ensayo después la corta y queda en ensayo.
void VentanaEnsayoPrueba::presentarYDespuesEnsayar() {
    Ventana& v = *ventana;
    guion("esperar\n");
    tocar(v, QStringLiteral("🎭  Presentación en vivo"));
    QCOMPARE(v.estado->text(), QStringLiteral("Presentación en vivo: el juego se abrió en su propia ventana."));
    QTRY_COMPARE(v.motor->proceso.state(), QProcess::Running);
    QVERIFY(!v.corrida->ensayando);
    QVERIFY(v.accionEnsayar->isEnabled());
    QVERIFY(QFileInfo(Corrida::carpetaDePresentacion() + QStringLiteral("/project.godot")).isFile());

    tocar(v, QStringLiteral("▶  Ensayar"));
    esperarEnsayo(v);
    QTRY_COMPARE(v.motor->proceso.state(), QProcess::Running);
    esperarEnsayo(v);

    // Presentar durante el ensayo lo termina primero.
    tocar(v, QStringLiteral("🎭  Presentación en vivo"));
    QVERIFY(!v.corrida->ensayando);
    QCOMPARE(v.vista->currentWidget(), v.vista->vista);
    QVERIFY(v.accionEnsayar->isEnabled());
    QTRY_COMPARE(v.motor->proceso.state(), QProcess::Running);
    v.parar();
}

MI_TOLVO_PRUEBA(VentanaEnsayoPrueba)
#include "ventana_ensayo_prueba.moc"
