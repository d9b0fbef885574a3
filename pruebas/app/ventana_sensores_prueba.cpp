/*
 * Drives the sensors window through its own widgets under Qt Test and checks that the screen, the
 * bridge and the saved settings agree. A test starts with empty settings and a new Puente, puts a
 * board in the bridge and then builds the window, because the window takes its first state from
 * the board already there. From then on data goes both ways: sliders and the button write into the
 * bridge's values, and the valorCambio signal moves the widgets. The later tests follow the
 * preparation dialog, which takes the USB board out of the bridge for a while and must give it
 * back.
 */
#include "app/ventana_sensores.h"

#include "app/preparar_placa.h"
#include "comun/prueba.h"
#include "conexion/placa_usb.h"
#include "conexion/puente.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include <memory>

using quimbal::PlacaSimulada;
using quimbal::PlacaUsb;
using quimbal::Puente;
using quimbal::VentanaSensores;

namespace {

// Returning QSettings by value works only through C++17 copy elision, since the type can't be
// copied. Each call makes a new object over the same store, so both names must match the ones the
// window uses or the checks would read another store.
QSettings ajustes() {
    return QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Quimbal"));
}

// Both texts are compared whole, and their leading symbol is also how Vista recognises the button.
const QString kSuelto = QStringLiteral("🔘  Botón de la placa (mantenelo apretado)");
const QString kApretado = QStringLiteral("🔘  Botón de la placa: apretado");
// Same order as the window's rows and as the starting values in laGuardada, which are paired with
// these keys by index.
const QStringList kClaves{"luz", "distancia", "sonido", "temperatura", "humedad", "temperatura_agua", "inclinacion"};

// Una placa USB que nunca encuentra puertos: no toca los del sistema.
PlacaUsb* usbSinPuertos() {
    // The first callable lists the ports and the second makes one. With an empty list there is
    // nothing to open, so the null port is enough. Callers pass the new board straight to usar.
    return new PlacaUsb([] { return QList<quimbal::PuertoEncontrado>{}; },
                        [] { return std::unique_ptr<quimbal::PuertoSerie>(); });
}

// Finds the window's widgets by visible text, grid position and height, so changing any of those
// in the window means changing it here too. A widget that isn't found leaves its pointer null. The
// pointers are borrowed: a Vista must not be used after its window is gone.
struct Vista {
    explicit Vista(VentanaSensores* v) : ventana(v) {
        // Options matching neither text are ignored, and the test-sensor text is looked for first,
        // so it wins if an option has both.
        for (QRadioButton* opcion : v->findChildren<QRadioButton*>()) {
            if (opcion->text().contains(QLatin1String("Sensores de prueba")))
                prueba = opcion;
            else if (opcion->text().contains(QLatin1String("USB")))
                usb = opcion;
        }
        // Takes the first grid the search finds; a second grid in the window could be picked up
        // instead of the sensor rows.
        grilla = v->findChild<QGridLayout*>();
        for (QPushButton* boton : v->findChildren<QPushButton*>()) {
            // Only the start is compared because the rest of the text changes while the button is
            // held down.
            if (boton->text().startsWith(QStringLiteral("🔘")))
                placa = boton;
            if (boton->text() == QStringLiteral("🛠  Preparar una placa…"))
                preparar = boton;
        }
        // Labels nested in inner widgets are skipped, and the minimum height of 34 is what tells
        // the status label from its siblings.
        for (QLabel* etiqueta : v->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (etiqueta->minimumHeight() == 34)
                estado = etiqueta;
        }
    }
    // In each row column 0 holds the name, column 1 the slider and column 2 the number. Rows go
    // from 0 to 6; outside them itemAtPosition gives null, which is not checked.
    QSlider* deslizador(int fila) const { return qobject_cast<QSlider*>(grilla->itemAtPosition(fila, 1)->widget()); }
    QString numero(int fila) const { return qobject_cast<QLabel*>(grilla->itemAtPosition(fila, 2)->widget())->text(); }
    QString nombre(int fila) const { return qobject_cast<QLabel*>(grilla->itemAtPosition(fila, 0)->widget())->text(); }
    // The zone is whatever widget holds the prepare button, so moving that button changes what the
    // visibility checks look at.
    QWidget* zonaUsb() const { return preparar->parentWidget(); }

    VentanaSensores* ventana;
    QRadioButton* prueba = nullptr;
    QRadioButton* usb = nullptr;
    QGridLayout* grilla = nullptr;
    QPushButton* placa = nullptr;
    QPushButton* preparar = nullptr;
    QLabel* estado = nullptr;
};

}  // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the one with the same name. A new test must be declared among these slots
// to run.
class VentanaSensoresPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ordenEnPalabras_data();
    void ordenEnPalabras();
    void conSensoresDePrueba();
    void conPlacaUsb();
    void valoresDelPuente_data();
    void valoresDelPuente();
    void deslizadorYBotonMandanALaPrueba();
    void laGuardada_data();
    void laGuardada();
    void elegir();
    void laZonaUsbNoAplasta();
    void prepararSueltaYVuelve();
    void preparacionQueNoTerminoVuelveALaUsb_data();
    void preparacionQueNoTerminoVuelveALaUsb();
    void ventanaBorradaConLaPreparacionAbierta();
    void direccionDelRobot();

private:
    // Windows receive it as a raw pointer. They are locals of each test, so they are destroyed
    // before cleanup releases it.
    std::unique_ptr<Puente> puente;
};

// Runs before every test and every data row, so nothing saved by one case reaches the next. Tests
// that expect a missing key depend on this.
void VentanaSensoresPrueba::init() {
    ajustes().clear();
    puente = std::make_unique<Puente>();
}

void VentanaSensoresPrueba::cleanup() {
    puente.reset();
}

void VentanaSensoresPrueba::ordenEnPalabras_data() {
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("palabras");
    QTest::newRow("avanzar") << "mover" << "adelante,80" << "Avanzar al 80 %";
    QTest::newRow("retroceder") << "mover" << "atras,20" << "Retroceder al 20 %";
    QTest::newRow("izquierda") << "mover" << "izquierda,35" << "Girar a la izquierda al 35 %";
    QTest::newRow("derecha") << "mover" << "derecha,5" << "Girar a la derecha al 5 %";
    // An unknown direction keeps the speed but falls back to a general verb.
    QTest::newRow("otra dirección") << "mover" << "arriba,10" << "Moverse al 10 %";
    // Without a comma the speed is empty, which leaves two spaces before the percent sign.
    QTest::newRow("sin velocidad") << "mover" << "atras" << "Retroceder al  %";
    QTest::newRow("luz prendida") << "led" << "1" << "Prender la luz";
    QTest::newRow("luz apagada") << "led" << "0" << "Apagar la luz";
    // Only "1" turns the light on; any other text counts as off.
    QTest::newRow("luz con otro valor") << "led" << "true" << "Apagar la luz";
    QTest::newRow("parar") << "parar" << "1" << "Pararse";
    QTest::newRow("pitar") << "pitar" << "1" << "Pitar";
    // Keys are case sensitive, so "Mover" is treated as an unknown key and shown as key, colon,
    // value.
    QTest::newRow("mayúscula") << "Mover" << "x" << "Mover: x";
    QTest::newRow("otra") << "puntos" << "3" << "puntos: 3";
}

void VentanaSensoresPrueba::ordenEnPalabras() {
    QFETCH(QString, clave);
    QFETCH(QString, valor);
    QFETCH(QString, palabras);
    QCOMPARE(VentanaSensores::ordenEnPalabras(clave, valor), palabras);
}

void VentanaSensoresPrueba::conSensoresDePrueba() {
    VentanaSensores::usarLaGuardada(puente.get());
    VentanaSensores ventana(puente.get(), nullptr);
    Vista v(&ventana);
    QCOMPARE(ventana.windowTitle(), QStringLiteral("Sensores"));
    QVERIFY(v.prueba->isChecked());
    // isHidden reads the widget's own flag. isVisible would be false for everything here, because
    // the window is never shown.
    QVERIFY(v.zonaUsb()->isHidden());
    const QStringList nombres{"La luz", "La distancia", "El sonido", "La temperatura", "La humedad",
                              "La temperatura del agua", "La inclinación"};
    const QList<int> iniciales{50, 100, 0, 25, 60, 22, 50};
    for (int fila = 0; fila < nombres.size(); ++fila) {
        QCOMPARE(v.nombre(fila), nombres.at(fila));
        QCOMPARE(v.deslizador(fila)->value(), iniciales.at(fila));
        QCOMPARE(v.numero(fila), QString::number(iniciales.at(fila)));
        QVERIFY(v.deslizador(fila)->isEnabled());
    }
    QVERIFY(v.placa->isEnabled());
    QCOMPARE(v.placa->text(), kSuelto);
    QCOMPARE(v.estado->text(), puente->placa->texto);
    QCOMPARE(v.estado->styleSheet(), QStringLiteral("color: #2B8A3E; font-weight: bold;"));
    // Abrir la ventana no cambió la placa ni lo guardado.
    QVERIFY(!ajustes().contains(QStringLiteral("sensores/con")));
}

// The board goes in before the window exists, so this checks what the constructor reads from the
// bridge, and then how the window follows later changes.
void VentanaSensoresPrueba::conPlacaUsb() {
    puente->usar(usbSinPuertos());
    VentanaSensores ventana(puente.get(), nullptr);
    Vista v(&ventana);
    QVERIFY(v.usb->isChecked());
    QVERIFY(!v.zonaUsb()->isHidden());
    QVERIFY(!v.deslizador(0)->isEnabled());
    QVERIFY(!v.placa->isEnabled());
    QCOMPARE(v.estado->text(), puente->placa->texto);
    QCOMPARE(v.estado->styleSheet(), QStringLiteral("color: #B35C00;"));
    // Con una placa de verdad los deslizadores siguen lo que mide.
    emit puente->valorCambio(QStringLiteral("luz"), QStringLiteral("33"));
    // A disabled slider ignores the user but still moves when the program sets its value.
    QCOMPARE(v.deslizador(0)->value(), 33);
    QCOMPARE(v.numero(0), QStringLiteral("33"));
    // Leaves the bridge with no board while the window is open; the status must change without
    // reading a board that is gone.
    puente->usar(nullptr);
    QCOMPARE(v.estado->text(), QStringLiteral("Sin conectar"));
    QCOMPARE(v.estado->styleSheet(), QStringLiteral("color: #B35C00;"));
}

// Values are rounded and then kept inside the slider's range. "40.5" gives 41, where truncating or
// rounding to even would give 40; "250" stops at 100. Text that isn't a number gives 0, and since
// distance starts at 100 and light at 50, those rows prove the slider moved.
void VentanaSensoresPrueba::valoresDelPuente_data() {
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("fila");
    QTest::addColumn<int>("queda");
    QTest::newRow("decimal redondea") << "temperatura" << "23.6" << 3 << 24;
    QTest::newRow("mitad lejos del cero") << "humedad" << "40.5" << 4 << 41;
    QTest::newRow("negativo al límite") << "temperatura" << "-3.5" << 3 << 0;
    QTest::newRow("pasado al límite") << "distancia" << "250" << 1 << 100;
    QTest::newRow("no es número") << "distancia" << "abc" << 1 << 0;
    QTest::newRow("coma no es punto") << "luz" << "12,5" << 0 << 0;
}

void VentanaSensoresPrueba::valoresDelPuente() {
    QFETCH(QString, clave);
    QFETCH(QString, valor);
    QFETCH(int, fila);
    QFETCH(int, queda);
    VentanaSensores::usarLaGuardada(puente.get());
    VentanaSensores ventana(puente.get(), nullptr);
    Vista v(&ventana);
    // Emitting the signal by hand doesn't touch valores, so any difference afterwards would come
    // from the slider writing back. With humidity at "40.5", an echo would replace the stored "60"
    // with "41".
    const QHash<QString, QString> antes = puente->valores;
    emit puente->valorCambio(clave, valor);
    QCOMPARE(v.deslizador(fila)->value(), queda);
    QCOMPARE(v.numero(fila), QString::number(queda));
    // Lo que llega no vuelve a la placa de prueba por el deslizador.
    QCOMPARE(puente->valores, antes);
    // If the slider stayed blocked, later drags would no longer reach the board.
    QVERIFY(!v.deslizador(fila)->signalsBlocked());
}

void VentanaSensoresPrueba::deslizadorYBotonMandanALaPrueba() {
    VentanaSensores::usarLaGuardada(puente.get());
    VentanaSensores ventana(puente.get(), nullptr);
    Vista v(&ventana);
    // setValue emits valueChanged just as a drag does, but only if the value differs; the slider
    // starts at 50, so 70 counts.
    v.deslizador(0)->setValue(70);
    QCOMPARE(v.numero(0), QStringLiteral("70"));
    QCOMPARE(puente->valores.value(QStringLiteral("luz")), QStringLiteral("70"));
    // Press and release are sent apart so the held state can be checked in between.
    QTest::mousePress(v.placa, Qt::LeftButton);
    QCOMPARE(puente->valores.value(QStringLiteral("boton")), QStringLiteral("1"));
    QCOMPARE(v.placa->text(), kApretado);
    QTest::mouseRelease(v.placa, Qt::LeftButton);
    QCOMPARE(puente->valores.value(QStringLiteral("boton")), QStringLiteral("0"));
    QCOMPARE(v.placa->text(), kSuelto);
    // Cualquier otro valor del botón cuenta como suelto.
    for (const QString& otro : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"), QString()}) {
        // "1" comes back before each odd value, so both "2" and the null text must release a
        // button that is shown as pressed.
        emit puente->valorCambio(QStringLiteral("boton"), otro);
        QCOMPARE(v.placa->text(), otro == QLatin1String("1") ? kApretado : kSuelto);
    }
    // Una clave sin fila no cambia nada.
    emit puente->valorCambio(QStringLiteral("viento"), QStringLiteral("9"));
    QCOMPARE(v.deslizador(0)->value(), 70);
}

// Only the exact text "usb" selects the USB board. A missing key, other capitals or any other text
// falls back to the test sensors.
void VentanaSensoresPrueba::laGuardada_data() {
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<bool>("esUsb");
    QTest::newRow("nada") << QVariant() << false;
    QTest::newRow("robot") << QVariant("robot") << false;
    QTest::newRow("USB") << QVariant("USB") << false;
    QTest::newRow("Prueba") << QVariant("Prueba") << false;
    QTest::newRow("vacío") << QVariant("") << false;
    QTest::newRow("usb") << QVariant("usb") << true;
}

void VentanaSensoresPrueba::laGuardada() {
    QFETCH(QVariant, guardado);
    QFETCH(bool, esUsb);
    // An invalid QVariant stands for a key that was never written, which is not the same as one
    // saved with an empty text.
    if (guardado.isValid())
        ajustes().setValue(QStringLiteral("sensores/con"), guardado);
    VentanaSensores::usarLaGuardada(puente.get());
    // A null board fails the cast to either type, so the two checks together also prove that the
    // bridge has one.
    QCOMPARE(bool(qobject_cast<PlacaUsb*>(puente->placa.data())), esUsb);
    QCOMPARE(bool(qobject_cast<PlacaSimulada*>(puente->placa.data())), !esUsb);
    if (!esUsb) {
        // The starting values are in the bridge as soon as the board is chosen, before any window
        // exists.
        const QStringList iniciales{"50", "100", "0", "25", "60", "22", "50"};
        for (int i = 0; i < kClaves.size(); ++i)
            QCOMPARE(puente->valores.value(kClaves.at(i)), iniciales.at(i));
        QCOMPARE(puente->valores.value(QStringLiteral("boton")), QStringLiteral("0"));
    }
    puente->usar(nullptr);  // la USB de verdad deja de buscar
}

// Al elegir la placa por USB aparece su pista con el botón: la ventana abierta crece para que las
// filas de los sensores no queden aplastadas una encima de otra.
void VentanaSensoresPrueba::laZonaUsbNoAplasta() {
    VentanaSensores::usarLaGuardada(puente.get());
    VentanaSensores ventana(puente.get(), nullptr);
    Vista v(&ventana);
    // The layout gives the rows their real heights only once the window is shown.
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    v.usb->click();
    // The window grows through the event loop, so the heights are polled instead of read once.
    QTRY_VERIFY(ventana.height() >= ventana.minimumSizeHint().height());
    for (int fila = 0; fila < 7; ++fila)
        QTRY_VERIFY(v.deslizador(fila)->height() >= v.deslizador(fila)->minimumSizeHint().height());
    // Saved in the working directory for looking at by eye; no check depends on it.
    ventana.grab().save(QStringLiteral("sensores_usb.png"));
}

void VentanaSensoresPrueba::elegir() {
    VentanaSensores::usarLaGuardada(puente.get());
    VentanaSensores ventana(puente.get(), nullptr);
    Vista v(&ventana);
    // Elegir lo que ya está solo lo guarda.
    QPointer<quimbal::Placa> antes = puente->placa;
    ventana.usarPrueba();
    QCOMPARE(ajustes().value(QStringLiteral("sensores/con")).toString(), QStringLiteral("prueba"));
    // The same object must stay in the bridge: replacing it would throw away the values set on it
    // so far.
    QCOMPARE(puente->placa.data(), antes.data());

    v.usb->click();
    QCOMPARE(ajustes().value(QStringLiteral("sensores/con")).toString(), QStringLiteral("usb"));
    QVERIFY(qobject_cast<PlacaUsb*>(puente->placa.data()));
    QVERIFY(!v.zonaUsb()->isHidden());
    QVERIFY(!v.deslizador(2)->isEnabled());
    QCOMPARE(v.estado->text(), puente->placa->texto);
    // From here the USB board is the reference, and asking for USB again must not swap it for
    // another.
    antes = puente->placa;
    ventana.usarUsb();
    QCOMPARE(puente->placa.data(), antes.data());

    v.prueba->click();
    QCOMPARE(ajustes().value(QStringLiteral("sensores/con")).toString(), QStringLiteral("prueba"));
    QVERIFY(qobject_cast<PlacaSimulada*>(puente->placa.data()));
    QVERIFY(v.zonaUsb()->isHidden());
    QVERIFY(v.deslizador(2)->isEnabled());
    QCOMPARE(v.deslizador(1)->value(), 100);
    QCOMPARE(v.estado->styleSheet(), QStringLiteral("color: #2B8A3E; font-weight: bold;"));
}

void VentanaSensoresPrueba::prepararSueltaYVuelve() {
    // The board is put in directly, without going through the window's option, so the saved choice
    // has to be written by hand to match.
    ajustes().setValue(QStringLiteral("sensores/con"), QStringLiteral("usb"));
    puente->usar(usbSinPuertos());
    VentanaSensores ventana(puente.get(), nullptr);
    Vista v(&ventana);
    v.preparar->click();
    // The click creates the dialog as a child of the window, which is why findChild can reach it.
    auto* dialogo = ventana.findChild<quimbal::PrepararPlaca*>();
    QVERIFY(dialogo);
    QVERIFY(dialogo->isVisible());
    QCOMPARE(dialogo->windowModality(), Qt::WindowModal);

    // The dialog's signals are emitted by hand, so no real preparation runs. Releasing the port
    // puts the test board in the bridge, yet the option and the saved choice must still say USB.
    emit dialogo->soltarPuerto();
    QVERIFY(qobject_cast<PlacaSimulada*>(puente->placa.data()));
    QCOMPARE(puente->valores.value(QStringLiteral("luz")), QStringLiteral("50"));
    QVERIFY(v.usb->isChecked());
    QCOMPARE(ajustes().value(QStringLiteral("sensores/con")).toString(), QStringLiteral("usb"));
    QCOMPARE(v.estado->text(), QStringLiteral("Sin conectar"));  // lo último que dijo la USB

    // The end of the preparation brings a USB board back without the user choosing it again.
    emit dialogo->lista();
    QVERIFY(qobject_cast<PlacaUsb*>(puente->placa.data()));
    QVERIFY(v.usb->isChecked());

    // Con los sensores de prueba, soltar el puerto no cambia nada.
    v.prueba->click();
    // No USB board is in use now, so there is no port to release and the test board must remain
    // the same object.
    QPointer<quimbal::Placa> prueba = puente->placa;
    emit dialogo->soltarPuerto();
    QCOMPARE(puente->placa.data(), prueba.data());

    // The dialog deletes itself some time after closing, and the QPointer turns null at that
    // moment; the raw pointer must not be used after that.
    QPointer<quimbal::PrepararPlaca> guardado = dialogo;
    dialogo->close();
    QTRY_VERIFY(guardado.isNull());
    puente->usar(nullptr);
}

// Tras soltar el puerto, una preparación que falla o se cierra a mitad no deja los sensores de
// prueba en el puente mientras se ve elegida la USB.
void VentanaSensoresPrueba::preparacionQueNoTerminoVuelveALaUsb_data() {
    QTest::addColumn<bool>("elegirPrueba");
    QTest::newRow("sigue elegida la USB") << false;
    QTest::newRow("se eligió la prueba mientras tanto") << true;
}

// Closes the dialog without ever emitting lista, which counts as not finished. What returns to the
// bridge depends on the option chosen at that moment, not on the one chosen when the dialog
// opened.
void VentanaSensoresPrueba::preparacionQueNoTerminoVuelveALaUsb() {
    QFETCH(bool, elegirPrueba);
    ajustes().setValue(QStringLiteral("sensores/con"), QStringLiteral("usb"));
    puente->usar(usbSinPuertos());
    VentanaSensores ventana(puente.get(), nullptr);
    Vista v(&ventana);
    v.preparar->click();
    QPointer<quimbal::PrepararPlaca> dialogo = ventana.findChild<quimbal::PrepararPlaca*>();
    QVERIFY(dialogo);
    emit dialogo->soltarPuerto();
    QVERIFY(qobject_cast<PlacaSimulada*>(puente->placa.data()));
    // click() acts on the option directly, so the modal dialog doesn't stop it.
    if (elegirPrueba)
        v.prueba->click();
    // Taken after the possible click, so it holds the board that closing the dialog must leave
    // alone.
    QPointer<quimbal::Placa> antes = puente->placa;
    dialogo->close();
    QTRY_VERIFY(dialogo.isNull());
    if (elegirPrueba) {
        QCOMPARE(puente->placa.data(), antes.data());
    } else {
        QVERIFY(qobject_cast<PlacaUsb*>(puente->placa.data()));
        QVERIFY(v.usb->isChecked());
        QVERIFY(!v.deslizador(0)->isEnabled());
        // This image goes next to the test program, whatever the working directory is.
        ventana.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("sensores_tras_preparar.png"));
    }
    puente->usar(nullptr);
}

// Here the window dies with the port released and the dialog still open. If destroying the dialog
// ran the same return as closing it, the bridge would end up with a USB board; finding the test
// board shows that it didn't.
void VentanaSensoresPrueba::ventanaBorradaConLaPreparacionAbierta() {
    ajustes().setValue(QStringLiteral("sensores/con"), QStringLiteral("usb"));
    puente->usar(usbSinPuertos());
    {
        VentanaSensores ventana(puente.get(), nullptr);
        Vista v(&ventana);
        v.preparar->click();
        emit ventana.findChild<quimbal::PrepararPlaca*>()->soltarPuerto();
    }
    // El diálogo se fue con la ventana, sin volver a tocar el puente.
    QVERIFY(qobject_cast<PlacaSimulada*>(puente->placa.data()));
    puente->usar(nullptr);
}

// With nothing saved the field shows the default address. The second window is built after saving
// another one, since the field is filled when the window is created.
void VentanaSensoresPrueba::direccionDelRobot() {
    VentanaSensores::usarLaGuardada(puente.get());
    {
        VentanaSensores ventana(puente.get(), nullptr);
        QCOMPARE(ventana.findChild<QLineEdit*>()->text(), QStringLiteral("192.168.4.1"));
    }
    ajustes().setValue(QStringLiteral("robot/direccion"), QStringLiteral("10.0.0.7"));
    VentanaSensores ventana(puente.get(), nullptr);
    QCOMPARE(ventana.findChild<QLineEdit*>()->text(), QStringLiteral("10.0.0.7"));
    // The address is loaded even though its zone stays hidden while the test sensors are chosen.
    QVERIFY(ventana.findChild<QLineEdit*>()->parentWidget()->isHidden());
}

// The class with Q_OBJECT lives in a .cpp, so the moc output has to be included here, after its
// declaration, or its meta-object would be missing at link time.
MI_TOLVO_PRUEBA(VentanaSensoresPrueba)
#include "ventana_sensores_prueba.moc"
