/*
 * Checks the audio bus panel against the file it edits: a test sets up a temporary project, acts
 * on the strips, then parses the file again and compares it with what the widgets show. Strip and
 * channel share an index, and 0 is the main channel, Master. Saving rebuilds the strips, so
 * widgets are looked up again after a change instead of being kept. When a test writes the file
 * itself, the panel notices only after rehacer(). The cambiaron signal is counted to tell an
 * action that went ahead from one that was ignored.
 */
#include "editor/paneles/panel_audio.h"

#include "comun/dialogos.h"
#include "comun/prueba.h"
#include "modelo/proyecto.h"
#include "modelo/texto_godot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>

#include <functional>

using tolvo::Canal;
using tolvo::PanelAudio;

namespace {

// Relative to the project folder; Banco joins it to the temporary one.
const QString kRuta = QStringLiteral("default_bus_layout.tres");

// Master, Musica (manda a Master), Efectos y Voz (mandan a Musica); Efectos
// lleva además un efecto y el bypass, que el panel no toca.
const char* const kCuatro = R"([gd_resource type="AudioBusLayout" format=3]

[resource]
bus/1/name = &"Musica"
bus/1/solo = false
bus/1/mute = false
bus/1/bypass_fx = false
bus/1/volume_db = -6.0
bus/1/send = &"Master"
bus/2/name = &"Efectos"
bus/2/solo = false
bus/2/mute = false
bus/2/bypass_fx = true
bus/2/volume_db = 0.0
bus/2/send = &"Musica"
bus/2/effect/0/enabled = true
bus/3/name = &"Voz"
bus/3/send = &"Musica"
)";

// Everything one test needs. The panel keeps using the project and the folder, so it is declared
// after them: members are destroyed in reverse order, and the panel goes first.
struct Banco {
    QTemporaryDir carpeta;
    tolvo::Proyecto proyecto;
    PanelAudio panel;

    explicit Banco(const char* texto = nullptr) {
        proyecto.carpeta = carpeta.path();
        // The file has to be there before mostrar() for the panel to read it. Without text none is
        // created, which is the case of a new project.
        if (texto)
            escribir(QString::fromUtf8(texto));
        panel.mostrar(&proyecto);
    }
    QString archivo() const { return carpeta.filePath(kRuta); }
    // Replaces the whole file without telling the panel. It returns nothing because QVERIFY leaves
    // the function with a plain return.
    void escribir(const QString& texto) const {
        QFile f(archivo());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }
    // A missing file gives an empty text, not a failure.
    QString leer() const {
        QFile f(archivo());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Parsed again on each call, so it reflects the file and not what the panel remembers.
    QList<Canal> enDisco() const { return tolvo::leerCanales(tolvo::leerRecurso(leer())); }
    // Las tiras de ahora: las viejas quedan escondidas hasta borrarse.
    QList<QFrame*> tiras() const {
        QList<QFrame*> lista;
        for (QFrame* t : panel.findChildren<QFrame*>(QStringLiteral("seccion"))) {
            // In a panel that is not on show, new strips do not count as hidden. Once it is
            // visible, they do until the event loop shows them, so a test must then wait for them.
            if (!t->isHidden())
                lista.append(t);
        }
        return lista;
    }
    // Gives the first widget of that type in strip i, or nullptr if the strip has none. An index
    // past the last strip is not checked and would dereference null.
    template <typename T>
    T* en(int i) const { return tiras().value(i)->findChild<T*>(); }
    // A strip has more than one checkbox, so they are told apart by their text.
    QCheckBox* casilla(int i, const QString& texto) const {
        for (QCheckBox* c : tiras().value(i)->findChildren<QCheckBox*>()) {
            if (c->text() == texto)
                return c;
        }
        return nullptr;
    }
};

// Writes each channel as "name>destination", for example "Musica>Master", so one comparison covers
// names, order and sends.
QStringList nombres(const QList<Canal>& lista) {
    QStringList r;
    for (const Canal& c : lista)
        r << c.nombre + QLatin1String(">") + c.envio;
    return r;
}

// Suelta la manija del deslizador en `valor`, como un arrastre del chico.
void arrastrar(QSlider* s, int valor) {
    // The panel saves when the handle is released, not while the value changes, so a plain
    // setValue() would leave the file as it was.
    s->setSliderDown(true);
    s->setValue(valor);
    s->setSliderDown(false);
}

// Contesta el diálogo de texto que va a abrir `accion`.
void contestar(const std::function<void()>& accion, const QString& texto, bool aceptar) {
    // accion() does not return until the dialog closes, so the answer is queued first and runs
    // inside the dialog's own event loop. The text is captured by value because it is used later.
    QTimer::singleShot(0, [texto, aceptar] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Agregar canal"));
        QCOMPARE(d->labelText(), QStringLiteral("Nombre (por ejemplo, Musica o Efectos):"));
        d->setTextValue(texto);
        aceptar ? d->accept() : d->reject();
    });
    accion();
}

}  // namespace

// There is no init(): each test makes its own panel, so files and strips do not carry over.
class PanelAudioPrueba : public QObject {
    Q_OBJECT
private slots:
    void sinArchivoSoloElPrincipal();
    void sinProyecto();
    void agregar_data();
    void agregar();
    void renombrarCambiaLosEnvios();
    void renombrarSinCambio_data();
    void renombrarSinCambio();
    void sacarMandaAlPrincipal();
    void volumenRedondeado_data();
    void volumenRedondeado();
    void tecladoSoloCambiaElNumero();
    void envioQueFalta();
    void silenciarYSolo();
    void conservaLoQueNoEdita();
    void archivoQueNoSeEscribe();
    void tiraDeUnCanalQueYaNoEsta();
    void tiraViejaNoCambiaNada();
    void deGodot3NoSeToca();
};

// A project without the file still has its main channel, whose name cannot be edited and which has
// no destination to choose and no button to remove it.
void PanelAudioPrueba::sinArchivoSoloElPrincipal() {
    Banco b;
    QCOMPARE(b.tiras().size(), 1);
    auto* nombre = b.en<QLineEdit>(0);
    QCOMPARE(nombre->text(), QStringLiteral("Master"));
    QVERIFY(nombre->isReadOnly());
    QCOMPARE(nombre->toolTip(), QStringLiteral("El canal principal: por acá sale todo"));
    QCOMPARE(b.en<QSlider>(0)->value(), 0);
    QCOMPARE(b.en<QLabel>(0)->text(), QStringLiteral("0 dB"));
    QVERIFY(!b.en<QComboBox>(0));
    QVERIFY(!b.en<QPushButton>(0));
    // Just showing the panel must not create the file.
    QVERIFY(!QFile::exists(b.archivo()));

    QSignalSpy cambiaron(&b.panel, &PanelAudio::cambiaron);
    arrastrar(b.en<QSlider>(0), -12);
    QCOMPARE(cambiaron.size(), 1);
    const tolvo::Interno escrito = tolvo::leerRecurso(b.leer());
    QCOMPARE(escrito.tipo, QStringLiteral("AudioBusLayout"));
    // Only what differs from the defaults is written, so a single property is expected for a
    // single change.
    QCOMPARE(escrito.propiedades.size(), 1);
    QCOMPARE(escrito.propiedades[0].first, QStringLiteral("bus/0/volume_db"));
    QCOMPARE(escrito.propiedades[0].second.toDouble(), -12.0);
    QCOMPARE(b.en<QLabel>(0)->text(), QStringLiteral("-12 dB"));
}

// Without a project there is nowhere to save: the main channel is still listed, but adding and
// saving do nothing and announce nothing.
void PanelAudioPrueba::sinProyecto() {
    PanelAudio panel;
    QSignalSpy cambiaron(&panel, &PanelAudio::cambiaron);
    panel.mostrar(nullptr);
    QCOMPARE(nombres(panel.canales()), QStringList{QStringLiteral("Master>Master")});
    panel.agregarCanal(QStringLiteral("Musica"));
    panel.guardar(panel.canales());
    QCOMPARE(cambiaron.size(), 0);
}

// The project starts with Master and Musica. Outer blanks are trimmed and inner ones become
// underscores, so "  Mis efectos " is stored as "Mis_efectos". Repeated names are refused, but
// case counts: "musica" is a different channel from "Musica".
void PanelAudioPrueba::agregar_data() {
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<bool>("acepta");
    QTest::addColumn<QStringList>("quedan");
    const QStringList solo{QStringLiteral("Master>Master"), QStringLiteral("Musica>Master")};
    QTest::newRow("blancos afuera y adentro")
        << "  Mis efectos " << true << (solo + QStringList{QStringLiteral("Mis_efectos>Master")});
    QTest::newRow("el principal") << "Master" << true << solo;
    QTest::newRow("uno que ya está") << "Musica" << true << solo;
    QTest::newRow("solo blancos") << "   " << true << solo;
    QTest::newRow("cancelado") << "Efectos" << false << solo;
    QTest::newRow("otras mayúsculas") << "musica" << true << (solo + QStringList{QStringLiteral("musica>Master")});
}

void PanelAudioPrueba::agregar() {
    QFETCH(QString, escrito);
    QFETCH(bool, acepta);
    QFETCH(QStringList, quedan);
    Banco b("[gd_resource type=\"AudioBusLayout\" format=3]\n\n[resource]\nbus/1/name = &\"Musica\"\n");
    const QString antes = b.leer();
    QPushButton* boton = nullptr;
    for (QPushButton* p : b.panel.findChildren<QPushButton*>()) {
        if (p->text() == QLatin1String("Agregar canal"))
            boton = p;
    }
    QVERIFY(boton);
    contestar([boton] { boton->click(); }, escrito, acepta);
    QCOMPARE(nombres(b.enDisco()), quedan);
    QCOMPARE(b.tiras().size(), quedan.size());
    // Two channels mean that nothing was added, and then the file must not be rewritten even with
    // equivalent content.
    if (quedan.size() == 2)
        QCOMPARE(b.leer(), antes);
}

// Channels point to their destination by name, so renaming Musica has to change the send of
// Efectos and Voz as well, or they would point to a channel that is gone.
void PanelAudioPrueba::renombrarCambiaLosEnvios() {
    Banco b(kCuatro);
    QSignalSpy cambiaron(&b.panel, &PanelAudio::cambiaron);
    auto* campo = b.en<QLineEdit>(1);
    QCOMPARE(campo->toolTip(), QStringLiteral("Nombre del canal"));
    campo->setText(QStringLiteral(" Fondo lindo "));
    // setText() does not emit editingFinished, which is what the panel saves on, so it is emitted
    // by hand.
    emit campo->editingFinished();
    QCOMPARE(cambiaron.size(), 1);
    QCOMPARE(nombres(b.enDisco()), (QStringList{"Master>Master", "Fondo_lindo>Master", "Efectos>Fondo_lindo",
                                                "Voz>Fondo_lindo"}));
    QCOMPARE(b.en<QComboBox>(2)->currentText(), QStringLiteral("Fondo_lindo"));
}

void PanelAudioPrueba::renombrarSinCambio_data() {
    QTest::addColumn<QString>("escrito");
    QTest::newRow("vacío") << "";
    QTest::newRow("blancos") << "   ";
    QTest::newRow("el mismo con blancos") << " Musica ";
}

// A blank name, or the same one once trimmed, is not a change: there is no signal and the file
// keeps its text.
void PanelAudioPrueba::renombrarSinCambio() {
    QFETCH(QString, escrito);
    Banco b(kCuatro);
    QSignalSpy cambiaron(&b.panel, &PanelAudio::cambiaron);
    auto* campo = b.en<QLineEdit>(1);
    campo->setText(escrito);
    emit campo->editingFinished();
    QCOMPARE(cambiaron.size(), 0);
    QCOMPARE(b.leer(), QString::fromUtf8(kCuatro));
    QCOMPARE(campo->text(), escrito);  // lo escrito queda hasta que se rehaga
}

// Removing Musica would leave Efectos and Voz without a destination, so both go to Master. The
// later channels move up, and Efectos takes index 1.
void PanelAudioPrueba::sacarMandaAlPrincipal() {
    Banco b(kCuatro);
    b.en<QPushButton>(1)->click();
    QCOMPARE(nombres(b.enDisco()), (QStringList{"Master>Master", "Efectos>Master", "Voz>Master"}));
    QCOMPARE(b.tiras().size(), 3);
    QCOMPARE(b.en<QLineEdit>(1)->text(), QStringLiteral("Efectos"));
}

// Each row gives the stored volume, the handle position, the label and the volume saved on
// release.
void PanelAudioPrueba::volumenRedondeado_data() {
    QTest::addColumn<double>("db");
    QTest::addColumn<int>("manija");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<double>("alSoltar");
    // The handle stops at -60 but the label tells the real volume, -80. The file changes only when
    // the handle is released, and then it gets -60.
    QTest::newRow("más bajo que el tope") << -80.0 << -60 << "-80 dB" << -60.0;
    // Halves are rounded away from zero, on both sides: -2.5 gives -3 and 2.5 gives 3.
    QTest::newRow("media hacia abajo") << -2.5 << -3 << "-3 dB" << -3.0;
    QTest::newRow("media hacia arriba") << 2.5 << 3 << "3 dB" << 3.0;
    // -0.4 rounds to zero and must read "0 dB", without a minus sign.
    QTest::newRow("casi cero") << -0.4 << 0 << "0 dB" << 0.0;
}

void PanelAudioPrueba::volumenRedondeado() {
    QFETCH(double, db);
    QFETCH(int, manija);
    QFETCH(QString, etiqueta);
    QFETCH(double, alSoltar);
    Banco b;
    b.escribir(QStringLiteral("[gd_resource type=\"AudioBusLayout\" format=3]\n\n[resource]\nbus/1/name = &\"Musica\"\n"
                              "bus/1/volume_db = %1\n").arg(db));
    b.panel.rehacer();
    QCOMPARE(b.en<QSlider>(1)->value(), manija);
    QCOMPARE(b.en<QLabel>(1)->text(), etiqueta);
    QSlider* s = b.en<QSlider>(1);
    // Pressed and released without moving: even so, the rounded position is saved.
    s->setSliderDown(true);
    s->setSliderDown(false);
    QCOMPARE(b.enDisco().value(1).volumenDb, alSoltar);
}

// The arrow keys move the handle without pressing it, so two steps take -6 to -4 on the label
// while the file stays the same. The next release saves the value that the keys left.
void PanelAudioPrueba::tecladoSoloCambiaElNumero() {
    Banco b(kCuatro);
    QSignalSpy cambiaron(&b.panel, &PanelAudio::cambiaron);
    QSlider* s = b.en<QSlider>(1);
    QTest::keyClick(s, Qt::Key_Up);
    QTest::keyClick(s, Qt::Key_Up);
    QCOMPARE(s->value(), -4);
    QCOMPARE(b.en<QLabel>(1)->text(), QStringLiteral("-4 dB"));
    QCOMPARE(cambiaron.size(), 0);
    QCOMPARE(b.leer(), QString::fromUtf8(kCuatro));
    s->setSliderDown(true);
    s->setSliderDown(false);
    QCOMPARE(b.enDisco().value(1).volumenDb, -4.0);
}

// Efectos sends to a channel that does not exist. The combo cannot show it and falls back to
// Master, but that is display only: the file keeps "Nada" until a destination is chosen.
void PanelAudioPrueba::envioQueFalta() {
    Banco b("[gd_resource type=\"AudioBusLayout\" format=3]\n\n[resource]\n"
            "bus/1/name = &\"Musica\"\nbus/2/name = &\"Efectos\"\nbus/2/send = &\"Nada\"\n");
    const QString antes = b.leer();
    QComboBox* envio = b.en<QComboBox>(2);
    // A channel is not offered as its own destination, so Efectos is missing from the list.
    QCOMPARE(envio->count(), 2);
    QCOMPARE(envio->itemText(0), QStringLiteral("Master"));
    QCOMPARE(envio->itemText(1), QStringLiteral("Musica"));
    QCOMPARE(envio->currentText(), QStringLiteral("Master"));
    QCOMPARE(envio->toolTip(), QStringLiteral("A qué canal manda lo suyo"));
    QCOMPARE(b.leer(), antes);
    QCOMPARE(b.enDisco().value(2).envio, QStringLiteral("Nada"));
    envio->setCurrentIndex(1);
    QCOMPARE(b.enDisco().value(2).envio, QStringLiteral("Musica"));
    QCOMPARE(b.en<QComboBox>(2)->currentText(), QStringLiteral("Musica"));
}

// Both boxes are saved separately, and in the channel of their own strip.
void PanelAudioPrueba::silenciarYSolo() {
    Banco b(kCuatro);
    b.casilla(0, QStringLiteral("Silenciar"))->click();
    b.casilla(3, QStringLiteral("Solo"))->click();
    QCOMPARE(b.casilla(3, QStringLiteral("Solo"))->toolTip(), QStringLiteral("Se escucha solo este canal (para probar)"));
    QList<Canal> lista = b.enDisco();
    QVERIFY(lista[0].mute);
    QVERIFY(!lista[0].solo);
    QVERIFY(lista[3].solo);
    QVERIFY(!lista[3].mute);
    QVERIFY(b.casilla(0, QStringLiteral("Silenciar"))->isChecked());
    // The box is looked up again because the strip it was in has been replaced by the save.
    b.casilla(0, QStringLiteral("Silenciar"))->click();
    QVERIFY(!b.enDisco()[0].mute);
    // Once unmuted, the main channel is back to its defaults and none of its lines stay in the
    // file.
    QVERIFY(!b.leer().contains(QLatin1String("bus/0/")));
}

void PanelAudioPrueba::conservaLoQueNoEdita() {
    // Un archivo de verdad, con un efecto en el canal 1: sobrevive a cada cambio del panel.
    const QString fuente = pruebas::compartido() + "/corpus/godot-demo-projects/audio/mic_record/default_bus_layout.tres";
    QFile f(fuente);
    QVERIFY(f.open(QIODevice::ReadOnly));
    Banco b(f.readAll().constData());
    const QList<Canal> antes = b.enDisco();
    QCOMPARE(antes.size(), 2);
    // Makes sure that the sample has something the panel does not edit; otherwise the comparison
    // further down would prove nothing.
    QVERIFY(!antes[1].otros.isEmpty());

    b.casilla(1, QStringLiteral("Solo"))->click();
    b.en<QLineEdit>(1)->setText(QStringLiteral("Grabar"));
    emit b.en<QLineEdit>(1)->editingFinished();
    // Takes the first button in the panel; contestar() checks the title of the dialog, so a
    // different button would be noticed.
    contestar([&b] { b.panel.findChild<QPushButton*>()->click(); }, QStringLiteral("Musica"), true);
    b.casilla(2, QStringLiteral("Silenciar"))->click();

    const QList<Canal> despues = b.enDisco();
    QCOMPARE(nombres(despues), (QStringList{"Master>Master", "Grabar>Master", "Musica>Master"}));
    QVERIFY(despues[1].solo);
    QCOMPARE(despues[1].mute, antes[1].mute);
    // The effect properties must come through four saves in a row exactly as they were read.
    QCOMPARE(despues[1].otros, antes[1].otros);
    QVERIFY(b.leer().contains(QLatin1String("AudioEffectRecord")));

    // Removing Musica renumbers Efectos from 2 to 1. Its volume, bypass and effect have to move
    // with it, not stay under the old number.
    Banco c(kCuatro);
    arrastrar(c.en<QSlider>(2), -20);
    c.en<QPushButton>(1)->click();
    const Canal efectos = c.enDisco().value(1);
    QCOMPARE(efectos.nombre, QStringLiteral("Efectos"));
    QVERIFY(efectos.bypassFx);
    QCOMPARE(efectos.volumenDb, -20.0);
    QCOMPARE(efectos.otros.size(), 1);
    // The key is kept without the "bus/2/" prefix, so it remains valid under the new number.
    QCOMPARE(efectos.otros[0].first, QStringLiteral("effect/0/enabled"));
}

void PanelAudioPrueba::archivoQueNoSeEscribe() {
    // Una carpeta en el lugar del archivo: no se puede abrir para escribir.
    Banco b;
    QVERIFY(QDir(b.carpeta.path()).mkdir(kRuta));
    b.panel.rehacer();
    QSignalSpy cambiaron(&b.panel, &PanelAudio::cambiaron);
    // El chico se entera de que no se guardó.
    QString aviso;
    // The warning is modal and opens during the click, so its answer has to be ready before it.
    pruebas::cuandoHaya<QMessageBox>([&aviso](QMessageBox* caja) {
        aviso = caja->text();
        caja->accept();
    });
    b.casilla(0, QStringLiteral("Silenciar"))->click();
    QVERIFY(aviso.startsWith(QStringLiteral("No se pudo guardar «default_bus_layout.tres»")));
    QCOMPARE(cambiaron.size(), 1);
    QCOMPARE(b.tiras().size(), 1);
    // The strip is built again from what could be read, so the box does not pretend that the
    // channel is muted.
    QVERIFY(!b.casilla(0, QStringLiteral("Silenciar"))->isChecked());
    QVERIFY(QFileInfo(b.archivo()).isDir());
}

// The file can change outside while the panel still shows the old strips. Here channel 3 is gone
// from a file with two channels, so the actions of its strip must be ignored instead of writing
// past the end or restoring it.
void PanelAudioPrueba::tiraDeUnCanalQueYaNoEsta() {
    Banco b(kCuatro);
    QSignalSpy cambiaron(&b.panel, &PanelAudio::cambiaron);
    QPushButton* sacarVoz = b.en<QPushButton>(3);
    QCheckBox* soloVoz = b.casilla(3, QStringLiteral("Solo"));
    // Afuera del panel alguien dejó solo dos canales.
    b.escribir(QStringLiteral("[gd_resource type=\"AudioBusLayout\" format=3]\n\n[resource]\nbus/1/name = &\"Musica\"\n"));
    const QString antes = b.leer();
    // The panel has not been refreshed on purpose: these buttons belong to the strips made from
    // the earlier file.
    sacarVoz->click();
    soloVoz->click();
    QCOMPARE(cambiaron.size(), 0);
    QCOMPARE(b.leer(), antes);
}

void PanelAudioPrueba::tiraViejaNoCambiaNada() {
    // La tira de «Musica» sigue viva un rato después de sacarla; si su campo
    // termina de editarse (pierde el foco al esconderse) no debe renombrar al
    // canal que ahora ocupa su lugar.
    Banco b(kCuatro);
    // This pointer is used after the strip has been removed, which works only because the panel
    // deletes old strips later and not during the click.
    QLineEdit* campoViejo = b.en<QLineEdit>(1);
    b.en<QPushButton>(1)->click();
    const QString antes = b.leer();
    emit campoViejo->editingFinished();
    QCOMPARE(b.leer(), antes);
    QCOMPARE(b.enDisco().value(1).nombre, QStringLiteral("Efectos"));
}

// Un archivo de canales de Godot 3 (ids numéricos, cadenas en vez de &"…") no se lee ni se
// escribe encima: escrito de vuelta como de Godot 4 perdería sus partes.
void PanelAudioPrueba::deGodot3NoSeToca() {
    const char* const godot3 = "[gd_resource type=\"AudioBusLayout\" format=2]\n\n[resource]\n"
                               "bus/1/name = \"Musica\"\nbus/1/volume_db = -6.0\nbus/1/send = \"Master\"\n";
    Banco b(godot3);
    const QString antes = b.leer();
    QSignalSpy cambiaron(&b.panel, &PanelAudio::cambiaron);
    // Not even the main channel is shown, since a strip would invite changes that cannot be saved.
    QCOMPARE(b.tiras().size(), 0);
    auto* ayuda = b.panel.findChild<QLabel*>(QStringLiteral("secundario"));
    QCOMPARE(ayuda->text(), QStringLiteral("No se pueden cambiar los canales de «default_bus_layout.tres». El recurso está "
                                           "hecho con Godot 3: abrilo con Godot 4 y guardalo de nuevo."));
    QPushButton* agregar = nullptr;
    for (QPushButton* boton : b.panel.findChildren<QPushButton*>())
        if (boton->text() == QStringLiteral("Agregar canal"))
            agregar = boton;
    QVERIFY(agregar && !agregar->isEnabled());
    QVERIFY(!b.panel.problema().isEmpty());
    // Disabling the button is not enough: the methods must refuse as well. Saving an empty list
    // would otherwise wipe the file.
    b.panel.agregarCanal(QStringLiteral("Efectos"));
    b.panel.guardar({});
    QCOMPARE(b.leer(), antes);
    QCOMPARE(cambiaron.size(), 0);
    // Draws the long message in a wide and in a narrow panel and leaves the pictures next to the
    // test program; only the saving of the images is checked.
    b.panel.resize(1366, 180);
    b.panel.show();
    QVERIFY(b.panel.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/audio_godot3.png")));
    b.panel.resize(420, 180);
    QVERIFY(b.panel.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/audio_godot3_angosto.png")));
    // Guardado de nuevo con Godot 4, se puede cambiar otra vez.
    b.escribir(QString::fromUtf8(kCuatro));
    // The block is not permanent: it is decided again on each read, so a valid file brings the
    // strips, the button and the usual help text back.
    b.panel.rehacer();
    // Las tiras nuevas de un panel a la vista se muestran en la vuelta siguiente del bucle.
    QTRY_COMPARE(b.tiras().size(), 4);
    QVERIFY(agregar->isEnabled());
    QVERIFY(ayuda->text().startsWith(QStringLiteral("Los canales de audio del proyecto")));
}

MI_TOLVO_PRUEBA(PanelAudioPrueba)
#include "panel_audio_prueba.moc"
