/*
 * Operates the PrepararPlaca dialog through its widgets, the way a user would: choose port and
 * model, tick sensors and their pins, press the button. The list of ports is a function supplied
 * by the test and the loader is looked for in a folder it names, so no real board is needed. Saved
 * settings must be written before the dialog is built, since it fills its rows from them. The last
 * test follows a whole run, with the test itself answering as the board at the far end of a pair
 * of linked terminals.
 */
#include "app/preparar_placa.h"

#include "comun/prueba.h"
#include "conexion/cargador.h"
#include "conexion/terminales.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using quimbal::PrepararPlaca;
using quimbal::PuertoEncontrado;

namespace {

// Must open the same store as the dialog: tests prepare earlier choices in it and then check what
// was or was not saved.
QSettings ajustes() {
    return QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Quimbal"));
}

const QString kFalta = QStringLiteral("Falta el cargador de placas al lado de Mi Quimbal: solo se pueden cambiar los sensores de una placa que ya tiene el programa.");

// Lo que tiene el diálogo, buscado como lo vería quien lo usa.
struct Vista {
    // Finds the widgets by position, text and depth, because the dialog gives no direct access to
    // them. Limiting the search to direct children leaves out the combos and boxes nested inside
    // the sensor rows.
    explicit Vista(PrepararPlaca* d) : dialogo(d) {
        const auto combos = d->findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
        // Relies on creation order: the port combo first, the model combo second. Swapping them in
        // the dialog would break this without a compile error.
        puertos = combos.at(0);
        modelos = combos.at(1);
        // Keeps the last match; the sensor boxes sit one level deeper, in their rows, so they do
        // not interfere.
        for (QCheckBox* casilla : d->findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly))
            cargar = casilla;
        for (QPushButton* boton : d->findChildren<QPushButton*>()) {
            if (boton->text() == QLatin1String("Preparar la placa"))
                preparar = boton;
        }
        progreso = d->findChild<QProgressBar*>();
        const auto etiquetas = d->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        // The status text is the last label placed directly in the dialog, so a label added after
        // it would be taken for the status.
        estado = etiquetas.last();
    }
    // Searches at full depth and needs the exact text of the row. With no match it returns null,
    // and patas uses the result directly, so a name passed there has to exist.
    QCheckBox* fila(const QString& nombre) const {
        for (QCheckBox* casilla : dialogo->findChildren<QCheckBox*>()) {
            if (casilla->text() == nombre)
                return casilla;
        }
        return nullptr;
    }
    // Los textos elegidos en las patas de la fila.
    QStringList patas(const QString& nombre) const {
        // The box's parent is the row widget, so the combos found under it are that sensor's pins,
        // in order: "distancia@9/10" gives "9" and then "10".
        QStringList textos;
        for (QComboBox* combo : fila(nombre)->parentWidget()->findChildren<QComboBox*>())
            textos.append(combo->currentText());
        return textos;
    }
    QStringList itemsDePuertos() const {
        QStringList textos;
        for (int i = 0; i < puertos->count(); ++i)
            textos.append(puertos->itemText(i));
        return textos;
    }
    // The dialog owns the widgets these pointers refer to, so a Vista is good for as long as its
    // dialog lives.
    PrepararPlaca* dialogo;
    QComboBox* puertos = nullptr;
    QComboBox* modelos = nullptr;
    QCheckBox* cargar = nullptr;
    QPushButton* preparar = nullptr;
    QProgressBar* progreso = nullptr;
    QLabel* estado = nullptr;
};

}  // namespace

// Lets a list of ports be stored as a column in puertos_data.
Q_DECLARE_METATYPE(QList<PuertoEncontrado>)

class PrepararPlacaPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void puertos_data();
    void puertos();
    void filasDesdeLoGuardado();
    void cambiarDeModelo_data();
    void cambiarDeModelo();
    void rechazos_data();
    void rechazos();
    void conYSinAvrdude();
    void corrida_data();
    void corrida();

private:
    // The lambda keeps its own copy of the list, so searching again later in the same dialog finds
    // the same ports. The dialog has no parent and belongs to the unique_ptr. Leaving avrdude
    // empty means there is no loader.
    std::unique_ptr<PrepararPlaca> dialogo(QList<PuertoEncontrado> lista, const QString& avrdude = QString()) {
        return std::make_unique<PrepararPlaca>([lista] { return lista; }, avrdude, nullptr);
    }
};

void PrepararPlacaPrueba::init() {
    // Sensors saved by an earlier test would show up as ticked rows in the next one.
    ajustes().clear();
}

void PrepararPlacaPrueba::puertos_data() {
    QTest::addColumn<QList<PuertoEncontrado>>("lista");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("dato");
    QTest::addColumn<bool>("prende");
    QTest::addColumn<QString>("modelo");
    // Both ids are zero, which is how a port that is not USB looks here; the dialog has to leave
    // it out.
    const PuertoEncontrado serie{QStringLiteral("COM1"), QStringLiteral("Puerto serie"), 0, 0};
    const PuertoEncontrado uno{QStringLiteral("COM3"), QString(), 0x2341, 0x0043};
    const PuertoEncontrado ch340{QStringLiteral("COM5"), QString(), 0x1A86, 0x7523};
    const PuertoEncontrado mega{QStringLiteral("COM4"), QString(), 0x2341, 0x0042};
    const QStringList ninguna{QStringLiteral("No hay ninguna placa enchufada")};
    QTest::newRow("nada") << QList<PuertoEncontrado>{} << ninguna << QString() << false << "uno_nano";
    // A port that is left out counts as no port: the same notice and the same disabled button as
    // with an empty list.
    QTest::newRow("solo sin USB") << QList<PuertoEncontrado>{serie} << ninguna << QString() << false << "uno_nano";
    QTest::newRow("se saltea el que no es USB")
        << QList<PuertoEncontrado>{serie, uno} << QStringList{QStringLiteral("COM3 — Arduino")} << "COM3" << true
        << "uno_nano";
    // The suggested model follows the first USB port. Its pair of ids selects "mega", while the
    // text in the list is the same as for the other Arduino.
    QTest::newRow("la primera es Mega") << QList<PuertoEncontrado>{mega, ch340}
                                        << QStringList{QStringLiteral("COM4 — Arduino"),
                                                       QStringLiteral("COM5 — placa con chip CH340 (Arduino compatible)")}
                                        << "COM4" << true << "mega";
    // Same two ports in the opposite order: the first is now the CH340, so the model stays at
    // "uno_nano".
    QTest::newRow("una Mega después no cuenta")
        << QList<PuertoEncontrado>{ch340, mega}
        << QStringList{QStringLiteral("COM5 — placa con chip CH340 (Arduino compatible)"), QStringLiteral("COM4 — Arduino")}
        << "COM5" << true << "uno_nano";
}

void PrepararPlacaPrueba::puertos() {
    QFETCH(QList<PuertoEncontrado>, lista);
    QFETCH(QStringList, items);
    QFETCH(QString, dato);
    QFETCH(bool, prende);
    QFETCH(QString, modelo);
    auto d = dialogo(lista);
    Vista v(d.get());
    QCOMPARE(d->windowTitle(), QStringLiteral("Preparar una placa"));
    QCOMPARE(v.itemsDePuertos(), items);
    // The "no board" notice is an ordinary item without data, so reading it gives an empty string
    // and not a port name.
    QCOMPARE(v.puertos->currentData().toString(), dato);
    QCOMPARE(v.preparar->isEnabled(), prende);
    QCOMPARE(v.modelos->currentData().toString(), modelo);
    // On the Mega a button can go on 52 + 16 = 68 pins, and it takes one of them, hence the single
    // combo in its row.
    if (modelo == QLatin1String("mega"))
        QVERIFY(v.patas(QStringLiteral("Botón")).size() == 1 && v.fila(QStringLiteral("Botón"))->parentWidget()
                                                                     ->findChild<QComboBox*>()->count() == 52 + 16);
}

// The saved text lists sensors separated by commas, each as name@pin, with a slash between pins
// when there is more than one.
void PrepararPlacaPrueba::filasDesdeLoGuardado() {
    ajustes().setValue(QStringLiteral("placa/sensores"), QStringLiteral("luz@A3,distancia@9/10"));
    auto d = dialogo({});
    Vista v(d.get());
    // No model was saved and no port is present, so the default is used.
    QCOMPARE(v.modelos->currentText(), QStringLiteral("Arduino Uno o Nano (y compatibles)"));
    QVERIFY(v.fila(QStringLiteral("Luz (fotorresistencia)"))->isChecked());
    QCOMPARE(v.patas(QStringLiteral("Luz (fotorresistencia)")), QStringList{QStringLiteral("A3")});
    QVERIFY(v.fila(QStringLiteral("Distancia (ultrasonido HC-SR04)"))->isChecked());
    QCOMPARE(v.patas(QStringLiteral("Distancia (ultrasonido HC-SR04)")), (QStringList{QStringLiteral("9"), QStringLiteral("10")}));
    QVERIFY(!v.fila(QStringLiteral("Sonido (micrófono)"))->isChecked());
    // Sensors missing from the saved text still have a row, unticked and with their usual pin
    // already chosen.
    QCOMPARE(v.patas(QStringLiteral("Sonido (micrófono)")), QStringList{QStringLiteral("A1")});
    QVERIFY(!v.fila(QStringLiteral("Botón"))->isChecked());
    QCOMPARE(v.patas(QStringLiteral("Botón")), QStringList{QStringLiteral("2")});
    // Un sensor analógico solo ofrece patas analógicas.
    QCOMPARE(v.fila(QStringLiteral("Luz (fotorresistencia)"))->parentWidget()->findChild<QComboBox*>()->count(), 6);
}

void PrepararPlacaPrueba::cambiarDeModelo_data() {
    QTest::addColumn<QString>("pata");
    QTest::addColumn<bool>("marcada");
    QTest::addColumn<QString>("queda");
    // Going from Mega to Uno: pin 7 exists on both and is kept, 40 does not and falls back to 2,
    // the usual pin for a button. An unticked row goes back to 2 even if its pin would fit.
    QTest::newRow("la 7 sigue") << "7" << true << "7";
    QTest::newRow("la 40 no está en el Uno") << "40" << true << "2";
    QTest::newRow("sin marcar vuelve a la de siempre") << "7" << false << "2";
}

void PrepararPlacaPrueba::cambiarDeModelo() {
    QFETCH(QString, pata);
    QFETCH(bool, marcada);
    QFETCH(QString, queda);
    // The Mega is saved first because pin 40 can be loaded only with a model that has it.
    ajustes().setValue(QStringLiteral("placa/modelo"), QStringLiteral("mega"));
    ajustes().setValue(QStringLiteral("placa/sensores"), QStringLiteral("boton@") + pata);
    auto d = dialogo({});
    Vista v(d.get());
    QCOMPARE(v.modelos->currentData().toString(), QStringLiteral("mega"));
    QCOMPARE(v.patas(QStringLiteral("Botón")), QStringList{pata});
    // Has to come before the change of model, since whether the pin is kept depends on the tick.
    v.fila(QStringLiteral("Botón"))->setChecked(marcada);
    // Looks the model up by its stored id, so the test does not depend on the order of the list.
    v.modelos->setCurrentIndex(v.modelos->findData(QStringLiteral("uno_nano")));
    QCOMPARE(v.patas(QStringLiteral("Botón")), QStringList{queda});
    QCOMPARE(v.fila(QStringLiteral("Botón"))->isChecked(), marcada);
    // Cambiar de modelo no guarda nada.
    QCOMPARE(ajustes().value(QStringLiteral("placa/modelo")).toString(), QStringLiteral("mega"));
}

// Rows follow the rules the button applies before it starts. A sensor conflict is reported even
// without a port, so the sensors are checked before the board.
void PrepararPlacaPrueba::rechazos_data() {
    QTest::addColumn<QString>("sensores");
    QTest::addColumn<bool>("conPuerto");
    QTest::addColumn<QString>("texto");
    QTest::newRow("nada marcado") << QString() << true << "Marcá al menos un sensor.";
    // Both sensors are fine by themselves; the message names the two of them and the pin they
    // share.
    QTest::newRow("misma pata") << "luz@A0,sonido@A0" << true
                                << "«Luz (fotorresistencia)» y «Sonido (micrófono)» están en la misma pata (A0).";
    // Their pins differ, 4 and A2, but both give the temperature, so their readings could not be
    // told apart.
    QTest::newRow("miden lo mismo") << "dht11@4,lm35@A2" << false
                                    << "«Temperatura y humedad del aire (DHT11, el azul)» y «Temperatura (LM35)» miden lo mismo: dejá uno solo.";
    QTest::newRow("sin placa") << "luz@A0" << false << "Enchufá la placa y tocá «Buscar de nuevo».";
}

void PrepararPlacaPrueba::rechazos() {
    QFETCH(QString, sensores);
    QFETCH(bool, conPuerto);
    QFETCH(QString, texto);
    ajustes().setValue(QStringLiteral("placa/sensores"), sensores);
    QList<PuertoEncontrado> lista;
    if (conPuerto)
        lista.append({QStringLiteral("COM3"), QString(), 0x2341, 0x0043});
    auto d = dialogo(lista);
    Vista v(d.get());
    QSignalSpy suelta(d.get(), &PrepararPlaca::soltarPuerto);
    // In normal use the button depends on there being a port, not on the sensors being right.
    QCOMPARE(v.preparar->isEnabled(), conPuerto);
    // Sin puerto el botón está apagado; la regla se prueba igual.
    v.preparar->setEnabled(true);
    v.preparar->click();
    QCOMPARE(v.estado->text(), texto);
    QCOMPARE(v.estado->styleSheet(), QStringLiteral("color: #B35C00;"));
    // A refusal comes before anything happens: nobody is asked to release the port, no progress is
    // shown and nothing is saved.
    QCOMPARE(suelta.count(), 0);
    QVERIFY(v.progreso->isHidden());
    QVERIFY(!ajustes().contains(QStringLiteral("placa/modelo")));
    // Still the text written at the start, with its conflict intact.
    QCOMPARE(ajustes().value(QStringLiteral("placa/sensores")).toString(), sensores);
}

void PrepararPlacaPrueba::conYSinAvrdude() {
    {
        // Without a loader the option to load the program is off and locked, and the status
        // explains why. Changing the sensors of a board that is already prepared is still
        // possible.
        auto d = dialogo({});
        Vista v(d.get());
        QVERIFY(!v.cargar->isChecked());
        QVERIFY(!v.cargar->isEnabled());
        QCOMPARE(v.estado->text(), kFalta);
    }
    QTemporaryDir carpeta;
    // An empty file with the right name is enough, because the dialog just looks for its presence
    // when it is built.
    QFile avrdude(carpeta.filePath(QStringLiteral("avrdude")));
    QVERIFY(avrdude.open(QIODevice::WriteOnly));
    avrdude.close();
    // It takes the folder and not the file; the name "avrdude" is added on the dialog's side.
    auto d = dialogo({}, carpeta.path());
    Vista v(d.get());
    QVERIFY(v.cargar->isChecked());
    QVERIFY(v.cargar->isEnabled());
    QVERIFY(v.estado->text().isEmpty());
}

void PrepararPlacaPrueba::corrida_data() {
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<bool>("bien");
    QTest::addColumn<QString>("texto");
    // The board reports "luz,led", yet the final message says it measures luz alone, since a led
    // is not a sensor.
    QTest::newRow("lista") << QByteArray("configurado:1\nsoy:Placa del aula\ntiene:luz,led\n") << true
                           << "¡Lista! «Placa del aula» ya está preparada (mide: luz). Desde ahora se usa sola, sin instalar nada.";
    // An empty answer stands for a board that stays silent, so the run has to end by itself.
    QTest::newRow("no contesta") << QByteArray() << false
                                 << "La placa no contestó. ¿Tiene cargado el programa de Mi Quimbal? Probá con «Cargar el programa» marcado.";
}

void PrepararPlacaPrueba::corrida() {
    QFETCH(QByteArray, respuesta);
    QFETCH(bool, bien);
    QFETCH(QString, texto);
    pruebas::ParDeTerminales par;
    // The linked terminals come from socat; without it the test stops here with that message.
    QVERIFY2(par.abrir(), "socat no dio las terminales (el paquete socat)");
    pruebas::LadoDeLaPlaca lado;
    QVERIFY(lado.abrir(par.dePlaca));
    // Un avrdude que carga bien enseguida.
    QTemporaryDir carpeta;
    QFile avrdude(carpeta.filePath(QStringLiteral("avrdude")));
    QVERIFY(avrdude.open(QIODevice::WriteOnly));
    // A script that ends with 0 passes for a successful load. It has to be closed and made
    // executable before the run, or it could not be launched.
    avrdude.write("#!/bin/sh\nexit 0\n");
    avrdude.close();
    avrdude.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The port gets nonzero ids, as otherwise the dialog would leave it out like any port that is
    // not USB.
    auto d = dialogo({{par.nuestra, QString(), 0x2341, 0x0043}}, carpeta.path());
    // The loader is a child of the dialog, reached here to set its wait before the run begins.
    d->findChild<quimbal::Cargador*>()->setEspera(200);
    Vista v(d.get());
    v.fila(QStringLiteral("Luz (fotorresistencia)"))->setChecked(true);
    QSignalSpy lista(d.get(), &PrepararPlaca::lista);
    QString guardadoAlSoltar;
    int sueltas = 0;
    // The slot runs inside the click, at the moment others are asked to let go of the port. It
    // notes what is already saved by then, which shows that the choices are stored before the port
    // is touched.
    connect(d.get(), &PrepararPlaca::soltarPuerto, this, [&] {
        ++sueltas;
        guardadoAlSoltar = ajustes().value(QStringLiteral("placa/sensores")).toString();
        QVERIFY(v.progreso->isHidden());  // todavía no empezó
    });
    v.preparar->click();
    // The signal is sent before click returns, so there is no need to wait for it.
    QCOMPARE(sueltas, 1);
    QCOMPARE(guardadoAlSoltar, QStringLiteral("luz@A0"));
    QCOMPARE(ajustes().value(QStringLiteral("placa/modelo")).toString(), QStringLiteral("uno_nano"));
    // With the button off, a second run cannot start on top of this one.
    QVERIFY(!v.preparar->isEnabled());
    QVERIFY(!v.progreso->isHidden());
    // Buscar de nuevo durante la corrida no prende el botón.
    for (QPushButton* boton : d->findChildren<QPushButton*>()) {
        // Searching again normally turns the button on when a port is found, and here one is.
        if (boton->text() == QLatin1String("Buscar de nuevo"))
            boton->click();
    }
    QVERIFY(!v.preparar->isEnabled());

    // Reaches the board once the load is done, in the same sensor@pin form used in the settings.
    QVERIFY(lado.esperar("configurar:luz@A0\n"));
    // In the silent case nothing is written, and the dialog has to give up by its own time limit.
    if (!respuesta.isEmpty())
        QVERIFY(lado.escribir(respuesta));
    // Waits with the event loop running, for up to ten seconds, until the hidden progress bar
    // tells that the run is over.
    QTRY_VERIFY_WITH_TIMEOUT(v.progreso->isHidden(), 10000);
    QCOMPARE(v.estado->text(), texto);
    QCOMPARE(v.estado->styleSheet(), bien ? QStringLiteral("color: #2B8A3E; font-weight: bold;") : QStringLiteral("color: #B35C00;"));
    QCOMPARE(lista.count(), bien ? 1 : 0);
    // The box started out ticked because a loader was found. After a success it is cleared, as the
    // board now has the program; after a failure it stays, ready for another try.
    QCOMPARE(v.cargar->isChecked(), !bien);
    // Whatever the outcome, the button comes back so the user can try again or prepare another
    // board.
    QVERIFY(v.preparar->isEnabled());
}

// The test class lives in this .cpp, so its moc output has to be included below it.
MI_TOLVO_PRUEBA(PrepararPlacaPrueba)
#include "preparar_placa_prueba.moc"
