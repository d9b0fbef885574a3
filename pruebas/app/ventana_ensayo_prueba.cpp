// Ensayar y presentar desde la ventana de Mi Quimbal, con ventanas de verdad bajo Xvfb y el
// motor suplente: el juego entra en la página de ensayo, saluda al puente y sus errores llegan
// a la pieza.
#include "app/ventana.h"

#include "app/codigo.h"
#include "app/en_escena.h"
#include "app/guion.h"
#include "app/corrida.h"
#include "app/escenario_vista.h"
#include "app/pestana_codigo.h"
#include "conexion/puente.h"
#include "lenguaje/motor.h"

#include "comun/prueba.h"
#include "comun/ventanas_x11.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSettings>
#include <QGraphicsView>
#include <QTabBar>
#include <QToolBar>


#include <cstdlib>
#include <memory>

using namespace quimbal;

namespace {

const QString kSuplente = QStringLiteral(MI_TOLVO_SUPLENTE);

using pruebas::hijasDe;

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

// Hace clic en la fila de la pieza en la lista «En escena».
void tocarEnLaLista(Ventana& v, const QString& id) {
    QTreeWidget* arbol = v.enEscena->arbol;
    for (QTreeWidgetItemIterator it(arbol); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == id) {
            QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, arbol->visualItemRect(*it).center());
            return;
        }
    }
    QFAIL("la pieza no está en la lista");
}

// Botón derecho sobre un bloque del guion y «Borrar este bloque».
void borrarConElMenu(Ventana& v, const QPoint& donde) {
    QTimer::singleShot(100, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->setActiveAction(menu->actions().first());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mousePress(v.guion->lienzo, Qt::RightButton, {}, donde);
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
    void avisoQueSeDejaLeer();
    void cambioDuranteElEnsayo();

private:
    void guion(const QByteArray& texto);
    void esperarEnsayo(Ventana& v);

    std::unique_ptr<QTemporaryDir> raiz;
    std::unique_ptr<Ventana> ventana;
};

void VentanaEnsayoPrueba::initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "esta prueba corre bajo Xvfb");
    QVERIFY(pruebas::conexionX11() && !xcb_connection_has_error(pruebas::conexionX11()));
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
    // Lo que escribió el juego ya pasó: la línea de estado dice lo de ahora.
    QCOMPARE(v.estado->text(), QStringLiteral("El ensayo terminó."));

    // Un juego que no escribe nada: «Ensayando…» no se queda después de «Parar».
    guion("esperar\n");
    tocar(v, QStringLiteral("▶  Ensayar"));
    esperarEnsayo(v);
    QCOMPARE(v.estado->text(), QStringLiteral("Ensayando…"));
    tocar(v, QStringLiteral("■  Parar"));
    QTRY_VERIFY(!v.corrida->ensayando);
    QCOMPARE(v.estado->text(), QStringLiteral("El ensayo terminó."));
    QVERIFY(v.grab().save(QStringLiteral("mi_quimbal_ensayo_terminado.png")));
}

void VentanaEnsayoPrueba::errorEnUnaPieza_data() {
    QTest::addColumn<int>("grado");
    QTest::addColumn<bool>("conCodigo");
    QTest::addColumn<QString>("prefijo");
    QTest::addColumn<QString>("explicacion");
    QTest::newRow("bloques, 3° grado")
        << 3 << false << "EN «PERSONAJE»: "
        << "NO CONOZCO «PUNTOS». FIJATE SI ESTÁ BIEN ESCRITO O SI FALTA CREARLO.";
    // Sin la pestaña del código no se habla de líneas que el chico no ve; el nombre, como en el código.
    QTest::newRow("código, 3° grado")
        << 3 << true << ""
        << "EN «Personaje» HAY UN PROBLEMA EN SU CÓDIGO ESCRITO A MANO. QUE LO MIRE UN CHICO MÁS GRANDE O TU "
           "MAESTRA.";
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
    if (conCodigo && grado >= 5) {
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

// El aviso que abre el ensayo se queda hasta que el chico lo puede leer; lo que el juego escribe
// mientras tanto sale después.
void VentanaEnsayoPrueba::avisoQueSeDejaLeer() {
    Ventana& v = *ventana;
    v.obra.tipo = TipoDeJuego::DesdeArriba;  // el personaje tiene «Saltar»: hay un aviso
    v.setNivelDeUso(QStringLiteral("grado:6"), false);
    guion("linea ¡Hola desde el juego!\nesperar\n");
    tocar(v, QStringLiteral("▶  Ensayar"));
    esperarEnsayo(v);
    const QString aviso = v.estado->text();
    QVERIFY2(aviso.startsWith(QStringLiteral("Cuidado: «Personaje» tiene «Saltar»")), qPrintable(aviso));
    QTest::qWait(3000);
    QCOMPARE(v.estado->text(), aviso);
    QTRY_COMPARE_WITH_TIMEOUT(v.estado->text(), QStringLiteral("¡Hola desde el juego!"), 20000);
    tocar(v, QStringLiteral("■  Parar"));
    QTRY_VERIFY(!v.corrida->ensayando);
}

// Lo que se cambia durante el ensayo pide «Parar»; cuando el ensayo terminó, eso ya no se pide.
void VentanaEnsayoPrueba::cambioDuranteElEnsayo() {
    Ventana& v = *ventana;
    guion("esperar\n");
    const QString id = v.obra.piezas.first().id;
    tocarEnLaLista(v, id);
    QCOMPARE(v.elegida, id);
    tocar(v, QStringLiteral("▶  Ensayar"));
    esperarEnsayo(v);
    const int antes = v.obra.pieza(id)->guion.first().bloques.size();
    borrarConElMenu(v, v.guion->lienzo->cajas.first().rect.center().toPoint());
    QCOMPARE(v.obra.pieza(id)->guion.first().bloques.size(), antes - 1);
    QCOMPARE(v.estado->text(),
             QStringLiteral("Cambiaste el guion: tocá «Parar» y «Ensayar» de nuevo para ver el cambio."));
    tocar(v, QStringLiteral("■  Parar"));
    QTRY_VERIFY(!v.corrida->ensayando);
    QCOMPARE(v.estado->text(), QStringLiteral("El ensayo terminó: tocá «Ensayar» para ver tus cambios."));
}

MI_TOLVO_PRUEBA(VentanaEnsayoPrueba)
#include "ventana_ensayo_prueba.moc"
