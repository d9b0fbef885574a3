// Ensayar en Mi Quimbal con el motor Godot de verdad, bajo Xvfb: lo que el chico lee bajo el escenario.
#include "app/ventana.h"

#include "app/corrida.h"
#include "app/escenario_vista.h"
#include "app/obra.h"

#include "comun/motor_real.h"
#include "comun/prueba.h"
#include "comun/ventanas_x11.h"

#include <QAction>
#include <QLabel>
#include <QSettings>
#include <QToolBar>


#include <cstdlib>
#include <memory>

using namespace quimbal;

namespace {

using pruebas::hijasDe;

// Clicks the real toolbar button instead of triggering the action, so a disabled button makes the
// test fail. The text must match exactly, symbol and blanks included. A failed check leaves this
// helper but not the test that called it.
void tocar(Ventana& v, const QString& texto) {
    auto* cinta = v.findChild<QToolBar*>(QStringLiteral("cinta"));
    for (QAction* a : v.findChildren<QAction*>()) {
        if (a->text() == texto) {
            QWidget* boton = cinta->widgetForAction(a);
            QVERIFY(boton && boton->isEnabled());
            QTest::mouseClick(boton, Qt::LeftButton);
            return;
        }
    }
    QFAIL("no está el botón");
}

}  // namespace

class EnsayoMotorRealPrueba : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void avisoQueSeDejaLeer_data();
    void avisoQueSeDejaLeer();
};

void EnsayoMotorRealPrueba::initTestCase() {
    MI_TOLVO_PIDE_MOTOR_REAL();
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "esta prueba corre bajo Xvfb");
    // The test counts child windows through this X11 connection, so it has to work before anything
    // else is tried.
    QVERIFY(pruebas::conexionX11() && !xcb_connection_has_error(pruebas::conexionX11()));
    // Settings kept from an earlier run could change how the window starts, so they are wiped.
    QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Quimbal")).clear();
}

// El juego de verdad escribe al arrancar (el motor, las bibliotecas de sonido): nada de eso tapa el
// aviso de «Cuidado» antes de que el chico lo lea.
void EnsayoMotorRealPrueba::avisoQueSeDejaLeer_data() {
    QTest::addColumn<QString>("nivel");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("6° grado") << "grado:6" << "Cuidado: «Personaje» tiene «Saltar»";
    // For first grade the interface text is in capitals, so the same notice is expected in upper
    // case.
    QTest::newRow("1° grado") << "grado:1" << "CUIDADO: «PERSONAJE» TIENE «SALTAR»";
}

void EnsayoMotorRealPrueba::avisoQueSeDejaLeer() {
    QFETCH(QString, nivel);
    QFETCH(QString, aviso);
    Ventana v(pruebas::motorReal());
    // Seen from above, a character that has «Saltar» sets off the notice. The type has to be set
    // before rehearsing, since the notice is checked right after the button is pressed.
    v.obra.tipo = TipoDeJuego::DesdeArriba;
    v.setNivelDeUso(nivel, false);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    tocar(v, QStringLiteral("▶  Ensayar"));
    QVERIFY(v.corrida->ensayando);
    QVERIFY2(v.estado->text().startsWith(aviso), qPrintable(v.estado->text()));
    // A child window inside the rehearsal page means that the game has opened and been embedded;
    // up to 30 seconds are allowed for it.
    QTRY_VERIFY_WITH_TIMEOUT(hijasDe(v.vista->ensayo->winId()) > 0, 30000);
    // Gives the engine and its libraries time to write their start-up messages; the same notice is
    // then checked again and must have survived them.
    QTest::qWait(3000);
    QVERIFY2(v.corrida->ensayando, "el juego terminó solo");
    QVERIFY2(v.estado->text().startsWith(aviso), qPrintable(v.estado->text()));
    // Cuts off "grado:", six characters, so "grado:6" ends up in ensayo_real_6.png and the two
    // rows do not overwrite each other.
    v.grab().save(QStringLiteral("ensayo_real_%1.png").arg(nivel.mid(6)));
    tocar(v, QStringLiteral("■  Parar"));
    QTRY_VERIFY_WITH_TIMEOUT(!v.corrida->ensayando, 10000);
    v.modificada = false;
}

MI_TOLVO_PRUEBA(EnsayoMotorRealPrueba)
#include "ensayo_motor_real_prueba.moc"
