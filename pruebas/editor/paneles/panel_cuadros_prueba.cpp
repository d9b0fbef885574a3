/*
 * Checks the animation frames panel by driving its real buttons, lists, boxes and modal dialogs,
 * then reading the result back from the scene node. A Banco sets up a temporary project folder, a
 * scene with the node «Pato» chosen, and a panel showing it; what a test changes through the panel
 * is read again from the node's properties with leerCuadros. Undo steps and the scene's text show
 * whether an action wrote something or left the document alone. Dialogs block their caller, so
 * conDialogo queues the answer before the action that opens them. The preview is moved by hand
 * through its timer's signal, without waiting for real time.
 */
#include "editor/paneles/panel_cuadros.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "modelo/escena.h"
#include "modelo/proyecto.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <memory>

using tolvo::AnimacionDeCuadros;
using tolvo::Cuadro;
using tolvo::EscenaAbierta;
using tolvo::NombreClave;
using tolvo::Nodo;
using tolvo::PanelCuadros;

namespace {

// The header has to be the very first text, so the raw string starts right after its parenthesis.
// «Pato» has the type the panel works with; «Fondo» is a sibling of another type.
const char* const kEscena = R"([gd_scene format=3]

[node name="Principal" type="Node2D"]

[node name="Pato" type="AnimatedSprite2D" parent="."]

[node name="Fondo" type="Sprite2D" parent="."]
)";

QVariant imagen(const QString& ruta) {
    return QVariant::fromValue(tolvo::Recurso{QStringLiteral("Texture2D"), ruta});
}

// Every frame gets duration 1.0, and the loop flag keeps the default of its type. An empty image
// list gives a valid animation with no frames.
AnimacionDeCuadros animacion(const QString& nombre, const QStringList& imagenes, double velocidad = 5.0) {
    AnimacionDeCuadros a;
    a.nombre = nombre;
    a.velocidad = velocidad;
    for (const QString& ruta : imagenes)
        a.cuadros.append(Cuadro{imagen(ruta), 1.0});
    return a;
}

// A missing property and one holding an empty name both come out as an empty string. Tests that
// must tell them apart also ask the node with contains().
QString clave(const Nodo* n, const QString& nombre) {
    return n->propiedades.value(nombre).value<NombreClave>().texto;
}

// Un proyecto con imágenes de colores y una escena con el pato elegido.
struct Banco {
    // Order matters: members are destroyed from last to first, so the panel goes away before the
    // document and the project whose pointers it was given, and the folder is removed last.
    QTemporaryDir carpeta;
    tolvo::Proyecto proyecto;
    std::unique_ptr<EscenaAbierta> doc;
    PanelCuadros panel;

    // The node is prepared before the scene is handed to EscenaAbierta, so these changes are the
    // starting state and leave no undo step. That is why tests can expect exactly one step after
    // one action. The callback also runs after the frames are written, so it may replace them. The
    // raw node pointer stays usable after the move because only the ownership of the scene changes
    // hands.
    explicit Banco(const QList<AnimacionDeCuadros>& antes = {}, const std::function<void(Nodo*)>& preparar = {}) {
        proyecto.carpeta = carpeta.path();
        std::unique_ptr<tolvo::Escena> escena = tolvo::Escena::leer(QString::fromUtf8(kEscena));
        Nodo* pato = escena->raiz->buscar(QStringLiteral("Pato"));
        if (!antes.isEmpty())
            pato->propiedades.insert(QStringLiteral("sprite_frames"), tolvo::escribirCuadros(antes));
        if (preparar)
            preparar(pato);
        doc = std::make_unique<EscenaAbierta>(QStringLiteral("res://principal.tscn"), std::move(escena));
        doc->elegir(pato);
        panel.mostrar(doc.get(), &proyecto);
    }
    // Searches by name on each call instead of keeping the pointer, so after an undo it gives the
    // node of the tree the document holds now. It needs a live document: once doc is reset,
    // neither this nor leidas() may be called.
    Nodo* pato() const { return doc->escena->raiz->buscar(QStringLiteral("Pato")); }
    QList<AnimacionDeCuadros> leidas() const {
        return tolvo::leerCuadros(pato()->propiedades.value(QStringLiteral("sprite_frames")));
    }
    // The path is relative to the project folder, and its subfolders are made first because
    // QImage::save does not create them. QVERIFY returns from this helper alone: the failure is
    // recorded, but the calling test goes on.
    void dibujar(const QString& ruta, QSize tamano, QColor color = Qt::red) const {
        QDir(carpeta.path()).mkpath(QFileInfo(carpeta.filePath(ruta)).path());
        QImage i(tamano, QImage::Format_ARGB32);
        i.fill(color);
        QVERIFY(i.save(carpeta.filePath(ruta)));
    }
    // Finds the button by its exact visible text, arrows and ellipsis included. Callers use the
    // result without checking it, so a label changed in the panel has to be changed here too.
    QPushButton* boton(const QString& texto) const {
        for (QPushButton* b : panel.findChildren<QPushButton*>()) {
            if (b->text() == texto)
                return b;
        }
        return nullptr;
    }
    QCheckBox* casilla(const QString& texto) const {
        for (QCheckBox* c : panel.findChildren<QCheckBox*>()) {
            if (c->text() == texto)
                return c;
        }
        return nullptr;
    }
    // Lists and number boxes are told apart by their position among the panel's children:
    // animations before frames, speed before duration. Another QListWidget or QDoubleSpinBox
    // placed ahead of them in the panel would shift these indexes.
    QListWidget* lista() const { return panel.findChildren<QListWidget*>().at(0); }
    QListWidget* tira() const { return panel.findChildren<QListWidget*>().at(1); }
    QDoubleSpinBox* velocidad() const { return panel.findChildren<QDoubleSpinBox*>().at(0); }
    QDoubleSpinBox* duracion() const { return panel.findChildren<QDoubleSpinBox*>().at(1); }
    QLabel* ayuda() const { return panel.findChild<QLabel*>(QStringLiteral("secundario")); }
    // The preview label is recognised by its tooltip, so that text has to match the panel's word
    // for word.
    QLabel* previa() const {
        for (QLabel* l : panel.findChildren<QLabel*>()) {
            if (l->toolTip() == QStringLiteral("Así se ve la animación"))
                return l;
        }
        return nullptr;
    }
    // Takes the second direct child widget of the help label's parent. It is the part that is
    // hidden when the chosen node is of no use, while the help text stays.
    QWidget* contenido() const { return ayuda()->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).at(1); }
    QTimer* reloj() const { return panel.findChild<QTimer*>(); }
    // QTimer::timeout is a private signal and cannot be emitted from here, so it is invoked by
    // name. The connected code runs at once, which makes one call equal to one preview step.
    void tic() const { QMetaObject::invokeMethod(reloj(), "timeout"); }
};

// Lo que haga `responder` con el diálogo modal que abra `accion`.
void conDialogo(const std::function<void()>& accion, const std::function<void(QWidget*)>& responder) {
    bool visto = false;
    // Has to be queued before the action: a modal dialog runs its own event loop inside accion(),
    // and the zero timer fires there. The responder must close the dialog, or accion() would never
    // return.
    QTimer::singleShot(0, [&visto, responder] {
        QWidget* d = QApplication::activeModalWidget();
        QVERIFY(d);
        visto = true;
        responder(d);
    });
    accion();
    // Without this check, an action that opened no dialog would pass unnoticed, since the checks
    // inside the responder would not have run.
    QVERIFY(visto);
}

// The title is compared before typing, so that an answer meant for one dialog is not given to
// another. With aceptar false the text is still written and then cancelled, which shows that
// cancelling discards it.
void escribirTexto(QWidget* d, const QString& titulo, const QString& texto, bool aceptar = true) {
    auto* dialogo = qobject_cast<QInputDialog*>(d);
    QVERIFY(dialogo);
    QCOMPARE(dialogo->windowTitle(), titulo);
    dialogo->setTextValue(texto);
    aceptar ? dialogo->accept() : dialogo->reject();
}

QStringList nombres(const QList<AnimacionDeCuadros>& lista) {
    QStringList r;
    for (const AnimacionDeCuadros& a : lista)
        r << a.nombre;
    return r;
}

// Meant for frames that point straight at an image file. Frames cut from a sheet keep an inner
// resource instead, and regiones reads those.
QStringList rutas(const AnimacionDeCuadros& a) {
    QStringList r;
    for (const Cuadro& c : a.cuadros)
        r << c.textura.value<tolvo::Recurso>().ruta;
    return r;
}

}  // namespace

// Holds no fields, so nothing passes from one test to the next. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class PanelCuadrosPrueba : public QObject {
    Q_OBJECT
private slots:
    void nodoQueSirve_data();
    void nodoQueSirve();
    void nueva();
    void nuevaRespetaLaAnimacionPuesta();
    void renombrar();
    void borrar();
    void arrancaSola();
    void velocidadYRepite();
    void velocidadEscrita();
    void numeroTecleado_data();
    void numeroTecleado();
    void moverYQuitarCuadros();
    void duracionDeUnCuadro();
    void intervaloDeLaPrevia_data();
    void intervaloDeLaPrevia();
    void previaEmpiezaEnElSegundo();
    void otraVistaCambiaElNodo();
    void deshacerVuelveAtras();
    void escenaDestruida();
    void recursoExterno();
    void miniatura();

    void imagenesDelProyecto();
    void agregarImagenesHaceDefault();
    void elegirImagenesEnElOrdenDeLaLista();
    void sinImagenes();
    void hojaEntera();
    void hojaConCeldasElegidas();
    void hojaConFracciones();
    void hojaCambiaColumnas();
    void hojaIlegible();
};

// The type must match exactly: different capitals or an empty type are turned down. The last row
// has the right type but nothing chosen, so it separates a wrong node from no node.
void PanelCuadrosPrueba::nodoQueSirve_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("elegir");
    QTest::addColumn<bool>("sirve");
    QTest::newRow("imagen animada") << "AnimatedSprite2D" << true << true;
    QTest::newRow("otro tipo") << "Sprite2D" << true << false;
    QTest::newRow("mayúsculas distintas") << "animatedsprite2d" << true << false;
    QTest::newRow("escena instanciada") << "" << true << false;
    QTest::newRow("ninguno elegido") << "AnimatedSprite2D" << false << false;
}

void PanelCuadrosPrueba::nodoQueSirve() {
    QFETCH(QString, tipo);
    QFETCH(bool, elegir);
    QFETCH(bool, sirve);
    // The node carries one animation in all the rows. An empty list further down therefore means
    // that the panel refused the node, not that there was nothing to show.
    Banco b({animacion(QStringLiteral("quieto"), {})}, [tipo](Nodo* n) { n->tipo = tipo; });
    if (!elegir)
        b.doc->elegir(nullptr);
    // In the last row the choice was cleared after the panel was already showing the node, so the
    // panel has to notice the change by itself; nobody calls mostrar again.
    QCOMPARE(b.panel.nodo() != nullptr, sirve);
    QCOMPARE(!b.contenido()->isHidden(), sirve);
    QCOMPARE(b.ayuda()->text(),
             sirve ? QStringLiteral("Cuadros de «Pato». Cada animación es una serie de imágenes que se pasan una tras otra.")
                   : QStringLiteral("Elegí una ImagenAnimada2D para armar sus cuadros."));
    QCOMPARE(b.lista()->count(), sirve ? 1 : 0);
}

void PanelCuadrosPrueba::nueva() {
    Banco b;
    QVERIFY(!b.velocidad()->isEnabled());
    conDialogo([&b] { b.boton(QStringLiteral("Nueva"))->click(); },
               [](QWidget* d) { escribirTexto(d, QStringLiteral("Nueva animación"), QStringLiteral("  caminar  ")); });
    const QList<AnimacionDeCuadros> lista = b.leidas();
    // The blanks around the typed name are trimmed: «  caminar  » is stored as «caminar».
    QCOMPARE(nombres(lista), QStringList{QStringLiteral("caminar")});
    QCOMPARE(lista[0].velocidad, 5.0);
    QVERIFY(lista[0].bucle);
    QVERIFY(lista[0].cuadros.isEmpty());
    // The first animation also becomes the node's current one, but it is not set to start by
    // itself.
    QCOMPARE(clave(b.pato(), QStringLiteral("animation")), QStringLiteral("caminar"));
    QVERIFY(!b.pato()->propiedades.contains(QStringLiteral("autoplay")));
    QCOMPARE(b.lista()->currentRow(), 0);
    QCOMPARE(b.panel.animacionElegida(), 0);
    QVERIFY(b.velocidad()->isEnabled());
    // Writing the frames and the current animation has to count as one change, so a single undo
    // removes both.
    QCOMPARE(b.doc->paraDeshacer.size(), 1);
    QVERIFY(b.doc->modificada);

    // Un nombre que ya está, solo blancos o cancelar: nada.
    const QString antes = b.doc->textoActual();
    // Called directly, without the dialog, because the rule about repeated names belongs to the
    // method and not to the input box.
    b.panel.nuevaAnimacion(QStringLiteral("caminar"));
    conDialogo([&b] { b.boton(QStringLiteral("Nueva"))->click(); },
               [](QWidget* d) { escribirTexto(d, QStringLiteral("Nueva animación"), QStringLiteral("   ")); });
    conDialogo([&b] { b.boton(QStringLiteral("Nueva"))->click(); },
               [](QWidget* d) { escribirTexto(d, QStringLiteral("Nueva animación"), QStringLiteral("saltar"), false); });
    QCOMPARE(b.doc->textoActual(), antes);

    b.panel.nuevaAnimacion(QStringLiteral("saltar"));
    QCOMPARE(nombres(b.leidas()), (QStringList{QStringLiteral("caminar"), QStringLiteral("saltar")}));
    QCOMPARE(b.lista()->currentRow(), 1);
    // The second animation is chosen in the list, yet the node's current animation stays as it
    // was: only a missing property gets filled in.
    QCOMPARE(clave(b.pato(), QStringLiteral("animation")), QStringLiteral("caminar"));
}

void PanelCuadrosPrueba::nuevaRespetaLaAnimacionPuesta() {
    // The property is there but empty. What counts is that it exists, not what it says, so the
    // panel must leave it alone.
    Banco b({}, [](Nodo* n) { n->propiedades.insert(QStringLiteral("animation"), QVariant::fromValue(NombreClave{})); });
    b.panel.nuevaAnimacion(QStringLiteral("caminar"));
    QCOMPARE(b.leidas().size(), 1);
    // Needed next to the comparison below, because clave would give an empty string for a removed
    // property too.
    QVERIFY(b.pato()->propiedades.contains(QStringLiteral("animation")));
    QCOMPARE(clave(b.pato(), QStringLiteral("animation")), QString());
}

void PanelCuadrosPrueba::renombrar() {
    Banco b({animacion(QStringLiteral("quieto"), {}), animacion(QStringLiteral("caminar"), {})}, [](Nodo* n) {
        n->propiedades.insert(QStringLiteral("animation"), QVariant::fromValue(NombreClave{QStringLiteral("caminar")}));
        n->propiedades.insert(QStringLiteral("autoplay"), QVariant::fromValue(NombreClave{QStringLiteral("caminar")}));
    });
    // The second row is renamed so that the check on order means something: the new name has to
    // stay in place 1 and not move to the end.
    b.lista()->setCurrentRow(1);
    // The arrow after the name marks the animation that autoplay names. It is part of the row's
    // text, but not of the name offered in the dialog.
    QCOMPARE(b.lista()->currentItem()->text(), QStringLiteral("caminar  ▶"));
    conDialogo([&b] { b.boton(QStringLiteral("Renombrar"))->click(); }, [](QWidget* d) {
        QCOMPARE(qobject_cast<QInputDialog*>(d)->textValue(), QStringLiteral("caminar"));
        QCOMPARE(qobject_cast<QInputDialog*>(d)->labelText(), QStringLiteral("Nuevo nombre:"));
        escribirTexto(d, QStringLiteral("Renombrar"), QStringLiteral("correr"));
    });
    QCOMPARE(nombres(b.leidas()), (QStringList{QStringLiteral("quieto"), QStringLiteral("correr")}));
    // Both properties refer to the animation by name, so the rename has to carry them along;
    // otherwise they would name an animation that no longer exists.
    QCOMPARE(clave(b.pato(), QStringLiteral("animation")), QStringLiteral("correr"));
    QCOMPARE(clave(b.pato(), QStringLiteral("autoplay")), QStringLiteral("correr"));
    QCOMPARE(b.lista()->currentRow(), 1);

    // Al nombre de otra: se acepta, y quedan dos iguales.
    conDialogo([&b] { b.boton(QStringLiteral("Renombrar"))->click(); },
               [](QWidget* d) { escribirTexto(d, QStringLiteral("Renombrar"), QStringLiteral("quieto")); });
    QCOMPARE(nombres(b.leidas()), (QStringList{QStringLiteral("quieto"), QStringLiteral("quieto")}));
    QCOMPARE(clave(b.pato(), QStringLiteral("animation")), QStringLiteral("quieto"));
}

void PanelCuadrosPrueba::borrar() {
    Banco b({animacion(QStringLiteral("a"), {}), animacion(QStringLiteral("b"), {}), animacion(QStringLiteral("c"), {})},
            [](Nodo* n) { n->propiedades.insert(QStringLiteral("animation"), QVariant::fromValue(NombreClave{QStringLiteral("c")})); });
    b.lista()->setCurrentRow(2);
    // Builds a responder that checks the question and presses the given button. The same one
    // serves for No and for Yes, so both runs see the same wording.
    const auto contestar = [](QMessageBox::StandardButton boton) {
        return [boton](QWidget* d) {
            auto* caja = qobject_cast<QMessageBox*>(d);
            QVERIFY(caja);
            QCOMPARE(caja->windowTitle(), QStringLiteral("Borrar"));
            QCOMPARE(caja->text(), QStringLiteral("¿Borrar la animación «c»?"));
            caja->button(boton)->click();
        };
    };
    conDialogo([&b] { b.boton(QStringLiteral("Borrar"))->click(); }, contestar(QMessageBox::No));
    QCOMPARE(b.leidas().size(), 3);
    conDialogo([&b] { b.boton(QStringLiteral("Borrar"))->click(); }, contestar(QMessageBox::Yes));
    QCOMPARE(nombres(b.leidas()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The removed animation was the last row, so the choice falls back to the new last one: from
    // row 2 to row 1.
    QCOMPARE(b.lista()->currentRow(), 1);
    QCOMPARE(clave(b.pato(), QStringLiteral("animation")), QStringLiteral("c"));

    // Removing the only animation leaves no valid row: the chosen index becomes -1 and the
    // controls that edit an animation are switched off.
    Banco solo({animacion(QStringLiteral("a"), {})});
    conDialogo([&solo] { solo.boton(QStringLiteral("Borrar"))->click(); },
               [](QWidget* d) { qobject_cast<QMessageBox*>(d)->button(QMessageBox::Yes)->click(); });
    QVERIFY(solo.leidas().isEmpty());
    QCOMPARE(solo.lista()->count(), 0);
    QCOMPARE(solo.panel.animacionElegida(), -1);
    QVERIFY(!solo.velocidad()->isEnabled());
    QVERIFY(!solo.casilla(QStringLiteral("Se repite"))->isEnabled());
    QVERIFY(!solo.casilla(QStringLiteral("Arranca sola al empezar"))->isEnabled());
    QVERIFY(!solo.duracion()->isEnabled());
}

void PanelCuadrosPrueba::arrancaSola() {
    Banco b({animacion(QStringLiteral("quieto"), {}), animacion(QStringLiteral("caminar"), {})});
    // Starting by itself is a property of the node, not of the frames. The copy taken here proves
    // that ticking the box leaves sprite_frames untouched.
    const QVariant cuadros = b.pato()->propiedades.value(QStringLiteral("sprite_frames"));
    b.lista()->setCurrentRow(1);
    QCheckBox* arranca = b.casilla(QStringLiteral("Arranca sola al empezar"));
    arranca->click();
    QCOMPARE(clave(b.pato(), QStringLiteral("autoplay")), QStringLiteral("caminar"));
    // Ticking the box also makes this animation the current one, in the same undo step.
    QCOMPARE(clave(b.pato(), QStringLiteral("animation")), QStringLiteral("caminar"));
    QCOMPARE(b.pato()->propiedades.value(QStringLiteral("sprite_frames")), cuadros);
    QCOMPARE(b.doc->paraDeshacer.size(), 1);
    // La marca de la lista llega con la próxima vuelta a armar.
    QCOMPARE(b.lista()->item(1)->text(), QStringLiteral("caminar"));
    b.panel.rehacer();
    QCOMPARE(b.lista()->item(1)->text(), QStringLiteral("caminar  ▶"));
    QVERIFY(arranca->isChecked());

    arranca->click();
    // Unticking removes the property altogether instead of leaving an empty name. The current
    // animation is not put back.
    QVERIFY(!b.pato()->propiedades.contains(QStringLiteral("autoplay")));
    QCOMPARE(clave(b.pato(), QStringLiteral("animation")), QStringLiteral("caminar"));
}

void PanelCuadrosPrueba::velocidadYRepite() {
    Banco b({animacion(QStringLiteral("quieto"), {}), animacion(QStringLiteral("caminar"), {})});
    // Works on the second row so that a change written to the wrong index would show up in the
    // first, which must keep its 5.0.
    b.lista()->setCurrentRow(1);
    b.velocidad()->setValue(12.5);
    b.casilla(QStringLiteral("Se repite"))->click();
    const QList<AnimacionDeCuadros> lista = b.leidas();
    QCOMPARE(lista[1].velocidad, 12.5);
    QVERIFY(!lista[1].bucle);
    QCOMPARE(lista[0].velocidad, 5.0);
    QCOMPARE(b.lista()->currentRow(), 1);
    // Cambios seguidos del panel en el mismo nodo: un solo paso para deshacer.
    QCOMPARE(b.doc->paraDeshacer.size(), 1);
    // Llenar el panel no escribe nada.
    const QString antes = b.doc->textoActual();
    // Going from row 1 to row 0 makes the speed box jump from 12.5 to 5.0. If that jump were taken
    // as an edit by the user, the scene's text would change.
    b.lista()->setCurrentRow(0);
    b.panel.rehacer();
    QCOMPARE(b.doc->textoActual(), antes);
}

void PanelCuadrosPrueba::velocidadEscrita() {
    // Lo tecleado se guarda al terminar, no a medias.
    Banco b({animacion(QStringLiteral("a"), {"res://1.png", "res://2.png"})});
    QDoubleSpinBox* caja = b.velocidad();
    // With the old value selected, the typed digits replace it instead of being added to it.
    caja->selectAll();
    QTest::keyClicks(caja, QStringLiteral("12"));
    // Two digits are typed but not confirmed yet, so the node still has the starting speed. Return
    // is what saves the 12.
    QCOMPARE(b.leidas()[0].velocidad, 5.0);
    QTest::keyClick(caja, Qt::Key_Return);
    QCOMPARE(b.leidas()[0].velocidad, 12.0);
    // A frame has to be chosen first: the duration box is disabled without one. Keys go straight
    // to the box here; numeroTecleado covers the case where focus decides who gets them.
    b.tira()->setCurrentRow(1);
    b.duracion()->selectAll();
    QTest::keyClicks(b.duracion(), QStringLiteral("15"));
    QTest::keyClick(b.duracion(), Qt::Key_Return);
    QCOMPARE(b.leidas()[0].cuadros[1].duracion, 15.0);
}

// Como lo hace el chico: clic en el cuadro, después en la caja, y teclas a lo que tenga el foco.
// El primer dígito guarda y rearma el panel; el número entero tiene que quedar guardado.
void PanelCuadrosPrueba::numeroTecleado_data() {
    QTest::addColumn<bool>("velocidad");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<double>("guardado");
    // The box reads numbers with the locale's separator, so a fixed point would fail on a system
    // that writes 2,5.
    const QString punto = QLocale().decimalPoint();
    QTest::newRow("duración entera") << false << "15" << 15.0;
    QTest::newRow("duración con decimales") << false << "2" + punto + "5" << 2.5;
    QTest::newRow("velocidad entera") << true << "25" << 25.0;
    QTest::newRow("velocidad con decimales") << true << "1" + punto + "5" << 1.5;
}

void PanelCuadrosPrueba::numeroTecleado() {
    QFETCH(bool, velocidad);
    QFETCH(QString, teclas);
    QFETCH(double, guardado);
    Banco b({animacion(QStringLiteral("a"), {"res://1.png", "res://2.png"})});
    b.panel.resize(700, 400);
    b.panel.show();
    b.panel.activateWindow();
    // A widget gets keyboard focus only in an active window, so the test cannot send keys before
    // this.
    QVERIFY(QTest::qWaitForWindowActive(&b.panel));
    // The click goes to the viewport because that is where the items are drawn, and visualItemRect
    // gives its coordinates.
    QTest::mouseClick(b.tira()->viewport(), Qt::LeftButton, {}, b.tira()->visualItemRect(b.tira()->item(1)).center());
    QCOMPARE(b.tira()->currentRow(), 1);
    QDoubleSpinBox* caja = velocidad ? b.velocidad() : b.duracion();
    // Near the left edge and at half height, to land on the text and not on the arrows of the box.
    QTest::mouseClick(caja, Qt::LeftButton, {}, QPoint(10, caja->height() / 2));
    QTRY_COMPARE(QApplication::focusWidget(), caja);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    // The keys go to whatever has the focus at that moment, not to the box by name. If the panel
    // took the focus away while the number was being typed, the stored value would come out wrong.
    QTest::keyClicks(QApplication::focusWidget(), teclas);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const AnimacionDeCuadros a = b.leidas()[0];
    QCOMPARE(velocidad ? a.velocidad : a.cuadros[1].duracion, guardado);
    // The number has to agree in both places: in the node, and in the box after the panel has
    // saved it.
    QCOMPARE(caja->value(), guardado);
    QCOMPARE(QApplication::focusWidget(), caja);
    if (!velocidad)
        QCOMPARE(b.tira()->currentRow(), 1);
    // Leaves a picture beside the test program for a person to look at; its result is not checked.
    b.panel.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/cuadros_tecleado.png"));
    // Las flechas siguen en la caja después de guardar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // The second press shows that the first one, which also saves, did not lose the focus. A speed
    // of 25 goes up by 1.0 twice and ends at 27; a duration of 15 goes up by 0.5 twice and ends at
    // 16.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    const double paso = velocidad ? 1.0 : 0.5;
    QCOMPARE(velocidad ? b.leidas()[0].velocidad : b.leidas()[0].cuadros[1].duracion, guardado + 2 * paso);
}

void PanelCuadrosPrueba::moverYQuitarCuadros() {
    Banco b({animacion(QStringLiteral("a"), {"res://1.png", "res://2.png", "res://3.png"})});
    const QString antes = b.doc->textoActual();
    // Both ends are tried: the first frame cannot go left and the last cannot go right. Neither
    // press may change the scene.
    b.tira()->setCurrentRow(0);
    b.boton(QStringLiteral("◀"))->click();
    b.tira()->setCurrentRow(2);
    b.boton(QStringLiteral("▶"))->click();
    QCOMPARE(b.doc->textoActual(), antes);

    // Row 2 is still chosen, so 3.png trades places with 2.png. The choice follows the moved frame
    // to row 1, which allows pressing the same button again.
    b.boton(QStringLiteral("◀"))->click();
    QCOMPARE(rutas(b.leidas()[0]), (QStringList{"res://1.png", "res://3.png", "res://2.png"}));
    QCOMPARE(b.tira()->currentRow(), 1);
    b.tira()->setCurrentRow(0);
    b.boton(QStringLiteral("▶"))->click();
    QCOMPARE(rutas(b.leidas()[0]), (QStringList{"res://3.png", "res://1.png", "res://2.png"}));
    QCOMPARE(b.tira()->currentRow(), 1);
    QVERIFY(b.duracion()->isEnabled());

    // The chosen frame is row 1, now 1.png. After removing it no frame is chosen, so a second
    // press does not take away the next one.
    b.boton(QStringLiteral("Quitar"))->click();
    QCOMPARE(rutas(b.leidas()[0]), (QStringList{"res://3.png", "res://2.png"}));
    QCOMPARE(b.tira()->currentRow(), -1);
    QCOMPARE(b.tira()->count(), 2);
    // The labels are positions counted from 1 and are numbered again after a removal: the frame
    // that read 3 now reads 2.
    QCOMPARE(b.tira()->item(1)->text(), QStringLiteral("2"));
    QVERIFY(!b.duracion()->isEnabled());
    // Sin cuadro elegido los botones no hacen nada.
    const QString ahora = b.doc->textoActual();
    b.boton(QStringLiteral("Quitar"))->click();
    b.boton(QStringLiteral("▶"))->click();
    QCOMPARE(b.doc->textoActual(), ahora);
}

void PanelCuadrosPrueba::duracionDeUnCuadro() {
    Banco b({animacion(QStringLiteral("a"), {"res://1.png", "res://2.png"})});
    QVERIFY(!b.duracion()->isEnabled());
    b.tira()->setCurrentRow(1);
    QVERIFY(b.duracion()->isEnabled());
    QCOMPARE(b.duracion()->value(), 1.0);
    b.duracion()->setValue(2.5);
    QCOMPARE(b.leidas()[0].cuadros[1].duracion, 2.5);
    // Only the chosen frame changes; its neighbour keeps 1.0, and the last lines check that the
    // box shows it again when it is chosen.
    QCOMPARE(b.leidas()[0].cuadros[0].duracion, 1.0);
    QCOMPARE(b.tira()->currentRow(), 1);
    QVERIFY(b.duracion()->isEnabled());
    b.tira()->setCurrentRow(0);
    QCOMPARE(b.duracion()->value(), 1.0);
}

void PanelCuadrosPrueba::intervaloDeLaPrevia_data() {
    QTest::addColumn<double>("velocidad");
    QTest::addColumn<double>("duracion");
    QTest::addColumn<int>("ms");
    // The expected time is 1000 × duration / speed, cut to whole milliseconds: 1000 / 5 gives 200,
    // and 1000 / 3 gives 333. A speed of zero does not divide: it counts like 0.5, so a duration
    // of 1 lasts 2000 and one of 2 lasts 4000. At speed 120 with duration 0.1 the result is 0.83,
    // which is cut to 0.
    QTest::newRow("lo normal") << 5.0 << 1.0 << 200;
    QTest::newRow("velocidad cero") << 0.0 << 1.0 << 2000;
    QTest::newRow("velocidad cero y el doble") << 0.0 << 2.0 << 4000;
    QTest::newRow("muy rápido") << 120.0 << 0.1 << 0;
    QTest::newRow("se trunca") << 3.0 << 1.0 << 333;
}

void PanelCuadrosPrueba::intervaloDeLaPrevia() {
    QFETCH(double, velocidad);
    QFETCH(double, duracion);
    QFETCH(int, ms);
    AnimacionDeCuadros a = animacion(QStringLiteral("a"), {"res://1.png"}, velocidad);
    a.cuadros[0].duracion = duracion;
    Banco b({a});
    // Can only be drawn now, since the folder belongs to the Banco. It has to be there before the
    // tick that paints the preview.
    b.dibujar(QStringLiteral("1.png"), QSize(8, 8));
    // The timer starts at 200 in all the rows, whatever the speed; the interval of the animation
    // is set by the first tick.
    QCOMPARE(b.reloj()->interval(), 200);
    QVERIFY(b.reloj()->isActive());
    b.tic();
    QCOMPARE(b.reloj()->interval(), ms);
    // Small images are enlarged too: 8 × 8 fills the whole 100 × 100 square.
    QCOMPARE(b.previa()->pixmap().size(), QSize(100, 100));
}

void PanelCuadrosPrueba::previaEmpiezaEnElSegundo() {
    // Three frames that can be told apart by the preview's size alone: wide, tall, and one whose
    // file is never drawn. No events are processed in this test, so the real timer cannot slip in
    // a step of its own.
    Banco b({animacion(QStringLiteral("a"), {"res://ancha.png", "res://alta.png", "res://falta.png"})});
    b.dibujar(QStringLiteral("ancha.png"), QSize(20, 10));
    b.dibujar(QStringLiteral("alta.png"), QSize(10, 20));
    // The tick moves on before painting, so the first picture seen is the second frame. Its 10 ×
    // 20 keeps its proportions and becomes 50 × 100.
    b.tic();
    QCOMPARE(b.previa()->pixmap().size(), QSize(50, 100));
    b.tic();
    QVERIFY(b.previa()->pixmap().isNull());  // el cuadro sin imagen
    // After the third frame it goes round to the first: 20 × 10 becomes 100 × 50.
    b.tic();
    QCOMPARE(b.previa()->pixmap().size(), QSize(100, 50));
    // Filling the panel again sets the count back to the start, so the next tick shows the second
    // frame once more.
    b.panel.rehacer();
    b.tic();
    QCOMPARE(b.previa()->pixmap().size(), QSize(50, 100));

    // Sin animación elegida, la previa queda vacía y el intervalo como estaba.
    b.panel.mostrar(nullptr, &b.proyecto);
    const int antes = b.reloj()->interval();
    b.tic();
    QVERIFY(b.previa()->pixmap().isNull());
    QCOMPARE(b.reloj()->interval(), antes);
}

void PanelCuadrosPrueba::otraVistaCambiaElNodo() {
    Banco b({animacion(QStringLiteral("a"), {}), animacion(QStringLiteral("b"), {"res://1.png"})});
    b.lista()->setCurrentRow(1);
    // Stands for any other editor of the same node. All that matters is that the author of the
    // change is not the panel.
    QObject otraVista;
    QList<AnimacionDeCuadros> lista = b.leidas();
    lista[1].cuadros.append(Cuadro{imagen(QStringLiteral("res://2.png")), 1.0});
    // Writes to the node behind the panel's back; the notice on the next line is what makes it
    // read the frames again.
    b.pato()->propiedades.insert(QStringLiteral("sprite_frames"), tolvo::escribirCuadros(lista));
    b.doc->cambioUnNodo(b.pato(), &otraVista);
    // The animation being edited stays chosen after the refresh, and its new frame appears in the
    // strip.
    QCOMPARE(b.lista()->currentRow(), 1);
    QCOMPARE(b.tira()->count(), 2);

    // Lo que avisa el panel mismo no lo vuelve a armar.
    b.tira()->setCurrentRow(0);
    b.doc->cambioUnNodo(b.pato(), &b.panel);
    QCOMPARE(b.tira()->currentRow(), 0);
}

void PanelCuadrosPrueba::deshacerVuelveAtras() {
    Banco b({animacion(QStringLiteral("a"), {"res://1.png"})});
    b.panel.nuevaAnimacion(QStringLiteral("b"));
    QCOMPARE(b.lista()->count(), 2);
    b.doc->deshacer();
    QVERIFY(b.panel.nodo());
    // The panel has to end up on the node the scene holds after undoing, so it is compared with
    // one looked up again and not with a pointer kept from before.
    QCOMPARE(b.panel.nodo(), b.pato());
    QCOMPARE(b.lista()->count(), 1);
    // The panel returns to animation «a», which has one frame; the undone «b» had none.
    QCOMPARE(b.tira()->count(), 1);
}

void PanelCuadrosPrueba::escenaDestruida() {
    Banco b({animacion(QStringLiteral("a"), {"res://1.png"})});
    // The panel outlives its document. From here on each call and each control must do nothing,
    // without touching the node that went away with the scene. The checks use the panel alone,
    // because the Banco's own helpers need the document.
    b.doc.reset();
    QVERIFY(!b.panel.nodo());
    QVERIFY(b.panel.animaciones().isEmpty());
    b.panel.nuevaAnimacion(QStringLiteral("x"));
    b.panel.agregarImagenes({QStringLiteral("res://1.png")});
    b.panel.agregarDeHoja(QStringLiteral("res://1.png"), 2, 2, {0});
    b.boton(QStringLiteral("Quitar"))->click();
    b.velocidad()->setValue(9);
    b.tic();
    b.panel.rehacer();
    QVERIFY(b.contenido()->isHidden());
}

void PanelCuadrosPrueba::recursoExterno() {
    Banco b({}, [](Nodo* n) {
        n->propiedades.insert(QStringLiteral("sprite_frames"),
                              QVariant::fromValue(tolvo::Recurso{QStringLiteral("SpriteFrames"), QStringLiteral("res://pato.tres")}));
    });
    QVERIFY(!b.contenido()->isHidden());
    // The frames live in another resource, so the panel is available but has no animations to
    // list.
    QCOMPARE(b.lista()->count(), 0);
    b.panel.nuevaAnimacion(QStringLiteral("caminar"));
    const QVariant valor = b.pato()->propiedades.value(QStringLiteral("sprite_frames"));
    // Adding an animation replaces the reference to the file with a resource kept inside the
    // scene, which holds just the new animation.
    QCOMPARE(valor.value<tolvo::Interno>().tipo, QStringLiteral("SpriteFrames"));
    QCOMPARE(nombres(b.leidas()), QStringList{QStringLiteral("caminar")});
}

void PanelCuadrosPrueba::miniatura() {
    // Three times as wide as it is high, so the bands above and below can be checked. In the
    // 64-pixel square it grows to 60 × 20, which leaves 2 pixels at each side and 22 above and
    // below: red runs from x 2 to 61 and from y 22 to 41. The points checked sit on both sides of
    // those edges.
    QPixmap ancha(30, 10);
    ancha.fill(Qt::red);
    const QImage hecha = tolvo::miniatura(ancha).pixmap(64, 64).toImage();
    QCOMPARE(hecha.size(), QSize(64, 64));
    const QColor fondo = QColor::fromString("#1a1f1a");
    QCOMPARE(hecha.pixelColor(0, 0), fondo);
    QCOMPARE(hecha.pixelColor(1, 30), fondo);
    QCOMPARE(hecha.pixelColor(2, 22), QColor(Qt::red));
    QCOMPARE(hecha.pixelColor(61, 41), QColor(Qt::red));
    QCOMPARE(hecha.pixelColor(62, 41), fondo);
    QCOMPARE(hecha.pixelColor(30, 21), fondo);
    QCOMPARE(hecha.pixelColor(30, 42), fondo);
    // With no image the square is still made, filled with the background, so a frame whose file is
    // missing keeps its place.
    QCOMPARE(tolvo::miniatura(QPixmap()).pixmap(64, 64).toImage().pixelColor(32, 32), fondo);
}

void PanelCuadrosPrueba::imagenesDelProyecto() {
    Banco b;
    // The extension is recognised in capitals too, and the path keeps them as they are on disk.
    b.dibujar(QStringLiteral("b.PNG"), QSize(4, 4));
    b.dibujar(QStringLiteral("a.png"), QSize(4, 4));
    // Para la lista basta el nombre: Qt no siempre sabe escribir webp.
    QVERIFY(QDir(b.carpeta.path()).mkdir(QStringLiteral("fondos")));
    for (const char* vacio : {"fondos/c.webp", "musica.ogg"}) {
        QFile f(b.carpeta.filePath(QString::fromUtf8(vacio)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(tolvo::imagenesDe(&b.proyecto), (QStringList{"res://a.png", "res://b.PNG", "res://fondos/c.webp"}));
    QVERIFY(tolvo::imagenesDe(nullptr).isEmpty());
}

void PanelCuadrosPrueba::agregarImagenesHaceDefault() {
    Banco b;
    // Given out of alphabetical order on purpose: the method must keep the order it receives. With
    // no animation to receive them, it first makes one called «default».
    b.panel.agregarImagenes({QStringLiteral("res://b.png"), QStringLiteral("res://a.png")});
    const QList<AnimacionDeCuadros> lista = b.leidas();
    QCOMPARE(nombres(lista), QStringList{QStringLiteral("default")});
    QCOMPARE(lista[0].velocidad, 5.0);
    QVERIFY(lista[0].bucle);
    QCOMPARE(rutas(lista[0]), (QStringList{"res://b.png", "res://a.png"}));
    QCOMPARE(lista[0].cuadros[0].duracion, 1.0);
    QCOMPARE(lista[0].cuadros[0].textura.value<tolvo::Recurso>().tipo, QStringLiteral("Texture2D"));
    QCOMPARE(clave(b.pato(), QStringLiteral("animation")), QStringLiteral("default"));
    QCOMPARE(b.lista()->currentRow(), 0);
    QCOMPARE(b.tira()->count(), 2);
    // La creación y los cuadros son un solo paso para deshacer.
    QCOMPARE(b.doc->paraDeshacer.size(), 1);
}

void PanelCuadrosPrueba::elegirImagenesEnElOrdenDeLaLista() {
    // The frame already there points to a file that does not exist, so it does not show up among
    // the three images offered in the dialog.
    Banco b({animacion(QStringLiteral("quieto"), {}), animacion(QStringLiteral("caminar"), {"res://viejo.png"})});
    b.dibujar(QStringLiteral("uno.png"), QSize(4, 4));
    b.dibujar(QStringLiteral("dos.png"), QSize(4, 4));
    b.dibujar(QStringLiteral("tres.png"), QSize(4, 4));
    b.lista()->setCurrentRow(1);
    conDialogo([&b] { b.boton(QStringLiteral("Agregar imágenes…"))->click(); }, [](QWidget* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Agregar imágenes"));
        auto* lista = d->findChild<QListWidget*>();
        QCOMPARE(lista->count(), 3);
        // The dialog sorts by name: dos, tres, uno. The text shows the file, while the item's user
        // data keeps the full path that goes into the frame.
        QCOMPARE(lista->item(0)->text(), QStringLiteral("dos.png"));
        QCOMPARE(lista->item(2)->data(Qt::UserRole).toString(), QStringLiteral("res://uno.png"));
        // La tercera primero y la primera después, con Ctrl.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(lista->item(2)).center());
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          lista->visualItemRect(lista->item(0)).center());
        QCOMPARE(lista->selectedItems().size(), 2);
        qobject_cast<QDialog*>(d)->accept();
    });
    const QList<AnimacionDeCuadros> lista = b.leidas();
    // The new frames go after the existing one, in the order of the list: «dos» comes before «uno»
    // although «uno» was clicked first.
    QCOMPARE(rutas(lista[1]), (QStringList{"res://viejo.png", "res://dos.png", "res://uno.png"}));
    QCOMPARE(b.lista()->currentRow(), 1);

    // Cancelar no agrega nada.
    const QString antes = b.doc->textoActual();
    conDialogo([&b] { b.boton(QStringLiteral("Agregar imágenes…"))->click(); },
               [](QWidget* d) { qobject_cast<QDialog*>(d)->reject(); });
    QCOMPARE(b.doc->textoActual(), antes);
}

void PanelCuadrosPrueba::sinImagenes() {
    Banco b;
    conDialogo([&b] { b.boton(QStringLiteral("Agregar imágenes…"))->click(); }, [](QWidget* d) {
        auto* caja = qobject_cast<QMessageBox*>(d);
        QVERIFY(caja);
        QCOMPARE(caja->windowTitle(), QStringLiteral("Agregar imágenes"));
        QCOMPARE(caja->text(), QStringLiteral("El proyecto no tiene imágenes todavía: traelas con «Traer…» en el "
                                              "Sistema de archivos."));
        caja->accept();
    });
    // La hoja ni siquiera abre su diálogo.
    b.boton(QStringLiteral("Desde una hoja…"))->click();
    QVERIFY(!QApplication::activeModalWidget());
    // Neither button may leave an empty «default» animation behind when there was nothing to add.
    QVERIFY(b.leidas().isEmpty());
}

namespace {

// Reads the rectangle of each frame cut from a sheet, in pixels of the whole image and in the
// order of the frames.
QList<QRectF> regiones(const AnimacionDeCuadros& a) {
    QList<QRectF> r;
    for (const Cuadro& c : a.cuadros) {
        const tolvo::Interno atlas = c.textura.value<tolvo::Interno>();
        r << atlas.valor(QStringLiteral("region")).toRectF();
    }
    return r;
}

// Elige las celdas dadas (en ese orden) en el diálogo de la hoja y acepta.
std::function<void(QWidget*)> tocarCeldas(const QList<int>& celdas, int columnas = 0) {
    return [celdas, columnas](QWidget* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Cuadros desde una hoja"));
        auto* grilla = d->findChild<QListWidget*>();
        if (columnas > 0)
            d->findChildren<QSpinBox*>().at(0)->setValue(columnas);
        for (int i : celdas)
            grilla->item(i)->setSelected(true);
        qobject_cast<QDialog*>(d)->accept();
    };
}

}  // namespace

void PanelCuadrosPrueba::hojaEntera() {
    Banco b;
    b.dibujar(QStringLiteral("hoja.png"), QSize(128, 32));
    conDialogo([&b] { b.boton(QStringLiteral("Desde una hoja…"))->click(); }, [](QWidget* d) {
        auto* grilla = d->findChild<QListWidget*>();
        // The sheet opens divided into 4 columns and 1 row, so each cell of a 128 × 32 image
        // measures 32 × 32. Cells are labelled from 1 although their indexes start at 0.
        QCOMPARE(grilla->count(), 4);
        QCOMPARE(grilla->item(3)->text(), QStringLiteral("4"));
        QCOMPARE(d->findChildren<QSpinBox*>().at(1)->value(), 1);
        // Accepting with no cell chosen means the whole sheet, not nothing.
        qobject_cast<QDialog*>(d)->accept();
    });
    const QList<AnimacionDeCuadros> lista = b.leidas();
    QCOMPARE(nombres(lista), QStringList{QStringLiteral("default")});
    QCOMPARE(regiones(lista[0]), (QList<QRectF>{{0, 0, 32, 32}, {32, 0, 32, 32}, {64, 0, 32, 32}, {96, 0, 32, 32}}));
    const tolvo::Interno atlas = lista[0].cuadros[0].textura.value<tolvo::Interno>();
    // The image is not cut into files: each frame is an inner resource that points to the same
    // sheet and keeps its own region.
    QCOMPARE(atlas.tipo, QStringLiteral("AtlasTexture"));
    QCOMPARE(atlas.valor(QStringLiteral("atlas")).value<tolvo::Recurso>().ruta, QStringLiteral("res://hoja.png"));
    QCOMPARE(lista[0].cuadros[0].duracion, 1.0);
    QCOMPARE(b.tira()->count(), 4);
}

void PanelCuadrosPrueba::hojaConCeldasElegidas() {
    Banco b({animacion(QStringLiteral("a"), {})});
    b.dibujar(QStringLiteral("hoja.png"), QSize(128, 32));
    conDialogo([&b] { b.boton(QStringLiteral("Desde una hoja…"))->click(); }, [](QWidget* d) {
        // The first box holds the columns and the second the rows. With 2 and 2, each cell of the
        // 128 × 32 sheet measures 64 × 16.
        d->findChildren<QSpinBox*>().at(0)->setValue(2);
        d->findChildren<QSpinBox*>().at(1)->setValue(2);
        auto* grilla = d->findChild<QListWidget*>();
        QCOMPARE(grilla->count(), 4);
        // Chosen backwards, the last one first, yet the frames come out in grid order. Cells count
        // along each row, so cell 3 is column 1 of row 1 and starts at (64, 16).
        grilla->item(3)->setSelected(true);
        grilla->item(0)->setSelected(true);
        qobject_cast<QDialog*>(d)->accept();
    });
    QCOMPARE(regiones(b.leidas()[0]), (QList<QRectF>{{0, 0, 64, 16}, {64, 16, 64, 16}}));
}

void PanelCuadrosPrueba::hojaConFracciones() {
    Banco b({animacion(QStringLiteral("a"), {})});
    b.dibujar(QStringLiteral("hoja.png"), QSize(100, 30));
    // 100 pixels do not divide evenly by 3, and the cells are not rounded: each is 33.33 wide and
    // the third starts at 66.67. Rounding down would leave a strip of the sheet out.
    b.panel.agregarDeHoja(QStringLiteral("res://hoja.png"), 3, 1, {0, 1, 2});
    const QList<QRectF> r = regiones(b.leidas()[0]);
    QCOMPARE(r.size(), 3);
    QCOMPARE(r[1].x(), 100.0 / 3);
    QCOMPARE(r[2].x(), 200.0 / 3);
    QCOMPARE(r[2].width(), 100.0 / 3);
    QCOMPARE(r[2].height(), 30.0);
}

void PanelCuadrosPrueba::hojaCambiaColumnas() {
    Banco b({animacion(QStringLiteral("a"), {})});
    b.dibujar(QStringLiteral("hoja.png"), QSize(90, 30));
    conDialogo([&b] { b.boton(QStringLiteral("Desde una hoja…"))->click(); }, [](QWidget* d) {
        auto* grilla = d->findChild<QListWidget*>();
        // Chosen only to see it disappear. A new number of columns makes other cells, so the old
        // choice no longer means the same piece of the image and is dropped.
        grilla->item(1)->setSelected(true);
        d->findChildren<QSpinBox*>().at(0)->setValue(3);
        QCOMPARE(grilla->count(), 3);
        QVERIFY(grilla->selectedItems().isEmpty());
        QCOMPARE(grilla->item(2)->text(), QStringLiteral("3"));
        // With the choice dropped, accepting takes the whole sheet. If cell 1 were still chosen, a
        // single frame would come out instead of three.
        qobject_cast<QDialog*>(d)->accept();
    });
    QCOMPARE(regiones(b.leidas()[0]), (QList<QRectF>{{0, 0, 30, 30}, {30, 0, 30, 30}, {60, 0, 30, 30}}));
}

void PanelCuadrosPrueba::hojaIlegible() {
    // There is already an animation to receive frames, so an unchanged scene means that the sheet
    // was refused and not that there was nowhere to put it.
    Banco b({animacion(QStringLiteral("a"), {})});
    QFile roto(b.carpeta.filePath(QStringLiteral("rota.png")));
    QVERIFY(roto.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is plain text, so the failure comes when the image is
    // read. Closing the file first makes sure the text is on disk.
    roto.write("esto no es una imagen");
    roto.close();
    const QString antes = b.doc->textoActual();
    b.panel.agregarDeHoja(QStringLiteral("res://rota.png"), 2, 2, {0});
    b.panel.agregarDeHoja(QStringLiteral("res://../afuera.png"), 2, 2, {0});
    b.panel.agregarDeHoja(QStringLiteral("res://hoja.png"), 0, 2, {0});
    // A refused sheet must leave the scene's text exactly as it was, with no half-made frame.
    QCOMPARE(b.doc->textoActual(), antes);
}

// The class is declared in a .cpp, so the code moc generates for it has to be included by hand
// below, after the class is complete.
MI_TOLVO_PRUEBA(PanelCuadrosPrueba)
#include "panel_cuadros_prueba.moc"
