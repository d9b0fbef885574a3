// La ventana de Mi Quimbal sin motor de verdad: armar, elegir, grados y los archivos de la obra.
#include "app/ventana.h"

#include "app/acciones.h"
#include "app/archivos_de_obra.h"
#include "app/como_es.h"
#include "app/corrida.h"
#include "app/en_escena.h"
#include "app/escenario_vista.h"
#include "app/estilo.h"
#include "app/guion.h"
#include "app/pestana_codigo.h"
#include "conexion/puente.h"
#include "app/codigo.h"
#include "lenguaje/motor.h"

#include "comun/dialogos.h"
#include "comun/prueba.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QTreeWidget>
#include <QFileDialog>
#include <QGraphicsView>
#include <QInputDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>

using namespace quimbal;
using pruebas::cuandoHaya;

namespace {

// Leaves a click waiting for the next message box. It has to be called before the action that
// opens the box, because a modal box holds that action until it is answered. The text is copied
// out before the click, since the click closes the box.
void responder(QMessageBox::StandardButton boton, QString* pregunta = nullptr) {
    cuandoHaya<QMessageBox>([boton, pregunta](QMessageBox* caja) {
        if (pregunta)
            *pregunta = caja->text();
        caja->button(boton)->click();
    });
}

// Looks for an action by its exact text among the window's descendants and returns the first
// match. Menu and toolbar entries are told apart by their icon and two spaces: "Guardar" is the
// menu's, "💾  Guardar" the toolbar's. Callers use the result without checking it, so a text
// changed in the window must be changed here too.
QAction* accion(QWidget* ventana, const QString& texto) {
    for (QAction* a : ventana->findChildren<QAction*>()) {
        if (a->text() == texto)
            return a;
    }
    return nullptr;
}

QString obras() {
    return carpetaDeObras();
}

// Reads the background colour straight from the label's style sheet. "background:" is 11
// characters long, so the slice starts right after the colon and takes 7 characters, a "#" and six
// hexadecimal digits. The sheet must therefore write the colour with no space after the colon and
// in that form, as in "#FFFFFF".
QString fondoDe(const QLabel* estado) {
    const QString hoja = estado->styleSheet();
    const int desde = hoja.indexOf(QLatin1String("background:")) + 11;
    return hoja.mid(desde, 7);
}

// A path with no engine behind it, so the window starts in its "No encuentro el motor" state and
// the tests don't depend on an installed engine. saludoConMotor is the one that passes a real file
// instead.
const QString kMotor = QStringLiteral("/no/hay/motor");

// Un arrastre desde la paleta: entra, se mueve y se suelta en ese punto del lienzo.
bool traerDeLaPaleta(QWidget* lienzo, const QString& id, const QPoint& donde) {
    // sendEvent delivers on the spot, so the data can live on this stack frame: the three events
    // are handled before it goes away.
    QMimeData datos;
    datos.setData(QString::fromLatin1(kMimeBloque), id.toUtf8());
    QDragEnterEvent entra(QPoint(5, 5), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lienzo, &entra);
    QDragMoveEvent mueve(donde, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lienzo, &mueve);
    QDropEvent suelta(QPointF(donde), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lienzo, &suelta);
    // The gesture counts only if the canvas took both the entry and the drop. The answer to the
    // movement in between is not looked at.
    return entra.isAccepted() && suelta.isAccepted();
}

// Hace clic en la fila de la pieza en la lista «En escena», como el chico.
void tocarEnLaLista(Ventana& v, const QString& id) {
    // Walks the whole tree, children included, and compares the id kept in Qt::UserRole, not the
    // visible text, which changes with the piece's name.
    QTreeWidget* arbol = v.enEscena->arbol;
    for (QTreeWidgetItemIterator it(arbol); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == id) {
            // visualItemRect gives viewport coordinates, so a row scrolled out of sight would have
            // its centre outside the clickable area. Scrolling has to come before the rectangle is
            // asked for.
            arbol->scrollToItem(*it);
            QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, arbol->visualItemRect(*it).center());
            return;
        }
    }
    // QFAIL returns from this helper but not from the test that called it. That is why callers
    // compare v.elegida right after the click.
    QFAIL("la pieza no está en la lista");
}

// Recorre los menús con las flechas y Enter: cada paso es el comienzo del texto de una entrada del
// menú abierto.
void elegirConTeclas(const QStringList& camino) {
    for (qsizetype i = 0; i < camino.size(); ++i) {
        // The menu is asked for again at each step, because the Right key of the step before has
        // opened a submenu and that one is now the active popup. If nothing opened, the check
        // fails and names the step that was wanted.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY2(menu, qPrintable(camino.at(i)));
        const auto enLaEntrada = [&] {
            return menu->activeAction() && menu->activeAction()->text().startsWith(camino.at(i));
        };
        // The limit of 30 presses keeps a missing entry from looping forever, since Down wraps
        // around in a menu. The check after the loop then tells a found entry from exhausted
        // presses.
        for (int vueltas = 0; vueltas < 30 && !enLaEntrada(); ++vueltas)
            QTest::keyClick(menu, Qt::Key_Down);
        QVERIFY2(enLaEntrada(), qPrintable(camino.at(i)));
        // Right opens the submenu of the marked entry and Return fires it. With the path "Nivel",
        // "Primaria, por grado", "5° grado", the first two steps send Right and the third sends
        // Return.
        QTest::keyClick(menu, i + 1 < camino.size() ? Qt::Key_Right : Qt::Key_Return);
    }
}

// El escenario entero llena la vista: sin franjas arriba o abajo ni partes cortadas (el encaje deja
// dos puntos de margen).
bool llenaLaVista(Ventana& v) {
    QGraphicsView* g = v.vista->vista;
    // The scene rectangle is taken to viewport coordinates, so both rectangles share an origin and
    // their edges can be compared one by one. A difference of up to 5 points per side passes,
    // which covers the margin of the fit and some rounding.
    const QRect dibujado = g->mapFromScene(v.vista->escena->sceneRect()).boundingRect();
    const QRect lugar = g->viewport()->rect();
    const bool llena = std::abs(dibujado.top() - lugar.top()) <= 5 && std::abs(dibujado.bottom() - lugar.bottom()) <= 5
        && std::abs(dibujado.left() - lugar.left()) <= 5 && std::abs(dibujado.right() - lugar.right()) <= 5;
    if (!llena)
        qWarning() << "escenario en" << dibujado << "dentro de" << lugar;
    return llena;
}

// Cuántos puntos de la imagen se distinguen del color que más se repite (el fondo): las letras.
int puntosQueSeDistinguen(const QImage& imagen) {
    QHash<QRgb, int> veces;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            ++veces[imagen.pixel(x, y)];
    // Starts from a colour that may not be in the image. value() gives 0 for an absent key, so the
    // first colour visited replaces it, and after that only a more frequent one does.
    QRgb fondo = 0;
    for (auto it = veces.cbegin(); it != veces.cend(); ++it)
        if (it.value() > veces.value(fondo))
            fondo = it.key();
    int distintos = 0;
    // Compares grey levels from 0 to 255, so soft letter edges close to the background don't
    // count. On a white background of 255, a grey of 158 differs by 97 and counts, while 159
    // differs by 96 and does not.
    for (auto it = veces.cbegin(); it != veces.cend(); ++it)
        if (std::abs(qGray(it.key()) - qGray(fondo)) > 96)
            distintos += it.value();
    return distintos;
}

}  // namespace

// Exercises the main window from outside, through clicks, keys and menu actions, and from inside,
// by reading its fields and emitting its panels' signals. Qt Test runs each slot as a test, with
// init before and cleanup after it, once per row when a slot with the same name plus "_data"
// supplies rows. Tests share nothing but the settings and the games folder, which init empties, so
// they can run alone or in any order. The class lives in a .cpp, so its moc file is included at
// the end.
class VentanaPrueba : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void comoArranca();
    void saludoConMotor();
    void menusYCinta();
    void entradasDeMenu_data();
    void entradasDeMenu();
    void acercaDe();
    void unaObraDeIdaYVuelta();
    void cerrarPregunta_data();
    void cerrarPregunta();
    void nuevoYAbrirPreguntan();
    void abrirSinObra();
    void dosVentanasConLaMismaObra();
    void abrirDanadaNoLaPisa_data();
    void abrirDanadaNoLaPisa();
    void abrirBienDespuesDeUnError();
    void clicEnUnBloqueLoDejaDondeEsta();
    void nombreDePuntos();
    void noSePuedeGuardar();
    void nombreDelJuegoSoloCambiaLoQueLoMuestra();
    void guardarDosVecesMismaCarpeta();
    void faltanArchivos();
    void traerUnSonido();
    void traerUnaImagen_data();
    void traerUnaImagen();
    void elegirLoQueNoEsta();
    void grados_data();
    void grados();
    void codigoEnQuinto();
    void piezaConCodigo();
    void sacarDelEscenario();
    void suprPregunta_data();
    void suprPregunta();
    void codigoAManoSinPestana_data();
    void codigoAManoSinPestana();
    void listasQueSeLeen_data();
    void listasQueSeLeen();
    void nivelDesdeElMenu();
    void nivelAlArrancar();
    void reordenar_data();
    void reordenar();
    void columnaAncha();
    void colorInvalido();
    void menuDeNiveles();
    void ensayarSinMotor();

private:
    // The window under test, new for each run. Tests that need a second window create it on their
    // own stack and must leave it without pending changes themselves, since cleanup only takes
    // care of this one.
    std::unique_ptr<Ventana> ventana;
};

// Settings and folder are emptied before the window is built, so it is born with no saved level
// and no earlier games. Otherwise the "nivel" left by menuDeNiveles, or a "Mi juego" saved by
// another test, would carry over and change the folder names expected here.
void VentanaPrueba::init() {
    QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Quimbal")).clear();
    QDir(obras()).removeRecursively();
    ventana = std::make_unique<Ventana>(kMotor);
}

// Also runs when a check has failed and the test returned halfway, so the window may still have
// pending changes at this point.
void VentanaPrueba::cleanup() {
    if (ventana)
        ventana->modificada = false;  // que destruirla no pregunte
    ventana.reset();
}

void VentanaPrueba::comoArranca() {
    Ventana& v = *ventana;
    QCOMPARE(v.windowTitle(), QStringLiteral("Mi Quimbal — Mi juego"));
    QCOMPARE(v.size(), QSize(1366, 740));
    // The other tests lean on this starting game. The piece at 0 is the character and has 10
    // blocks, the one at 1 is a platform with none, and the one at 2 has 4 blocks. Changing the
    // starting game means going over the indexes and counts used further down.
    QCOMPARE(v.obra.piezas.size(), 4);
    QVERIFY(v.elegida.isEmpty());
    QVERIFY(v.carpeta.isEmpty());
    QCOMPARE(v.grado, 1);
    QVERIFY(v.fichas->isHidden());
    QVERIFY(v.pestanasCodigo->isHidden());
    // With no level chosen the window works as 1st grade, but the menu doesn't claim so: its title
    // is the bare "Nivel" and no entry is ticked. menuDeNiveles checks how that changes once a
    // level is chosen.
    QCOMPARE(v.menuNivel->title(), QStringLiteral("Nivel"));
    for (QAction* a : v.niveles->actions())
        QVERIFY(!a->isChecked());
    QCOMPARE(v.tituloGuion->text(), QStringLiteral("Guion"));
    QCOMPARE(v.tituloComoEs->text(), QStringLiteral("Cómo es el escenario"));
    QCOMPARE(v.tituloEscenario->text(), QStringLiteral("Escenario"));
    QCOMPARE(v.estado->text(), QStringLiteral("No encuentro el motor: el juego no se va a poder ensayar."));
    QCOMPARE(fondoDe(v.estado), estilo::kCuidado.name());
    // "Ensayar" stays available even without an engine. Pressing it is what brings the warning
    // back, as ensayarSinMotor checks.
    QVERIFY(v.accionEnsayar->isEnabled());
    QVERIFY(!v.accionParar->isEnabled());
    // The engine receives the port of the bridge this window opened, so the expected argument is
    // built from the live port and not from a fixed number.
    QCOMPARE(v.motor->argumentos, QStringList{QStringLiteral("--quimbal=%1").arg(v.puente->puerto())});
    QCOMPARE(v.vista->motor, v.motor);
    QVERIFY(!v.modificada);
}

void VentanaPrueba::saludoConMotor() {
    // Only a file that exists is needed here, and the test's own executable is one for sure. It is
    // not launched, because nothing presses "Ensayar". The assignment destroys the window made by
    // init.
    ventana = std::make_unique<Ventana>(QCoreApplication::applicationFilePath());
    QCOMPARE(ventana->estado->text(), QStringLiteral("¡Hola! Armá tu juego y tocá «Ensayar» para verlo andar."));
    QCOMPARE(fondoDe(ventana->estado), QStringLiteral("#FFFFFF"));
}

void VentanaPrueba::menusYCinta() {
    Ventana& v = *ventana;
    QStringList menus;
    for (QAction* a : v.menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"&Archivo", "&Edición", "&Proyecto", "A&yuda"}));
    auto* cinta = v.findChild<QToolBar*>(QStringLiteral("cinta"));
    QVERIFY(cinta);
    QVERIFY(!cinta->isMovable());
    QStringList botones;
    // Separators are written as "|" so that a single comparison covers the texts, their order and
    // the way they are grouped.
    for (QAction* a : cinta->actions())
        botones << (a->isSeparator() ? QStringLiteral("|") : a->text());
    QCOMPARE(botones, (QStringList{"📄  Nuevo", "📂  Abrir", "💾  Guardar", "|", "➕  Agregar", "📥  Traer", "|",
                                   "▶  Ensayar", "■  Parar", "🎭  Presentación en vivo", "|", "📡  Sensores"}));
    QCOMPARE(cinta->widgetForAction(v.accionEnsayar)->objectName(), QStringLiteral("ensayar"));
    // The text without an icon is the menu's entry, and that is the one expected to carry the
    // shortcut.
    QCOMPARE(accion(&v, QStringLiteral("Guardar"))->shortcut(), QKeySequence(QKeySequence::Save));
    QCOMPARE(accion(&v, QStringLiteral("Sacar del escenario"))->shortcut(), QKeySequence(QKeySequence::Delete));
    QVERIFY(accion(&v, QStringLiteral("Dejar editar el código (5° grado)"))->isCheckable());
}

// Cada menú con sus entradas en orden; el atajo, si tiene, después de un tabulador.
void VentanaPrueba::entradasDeMenu_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("entradas");
    // Los atajos son los de la plataforma: «Salir» no tiene uno en todas.
    const auto con = [](const char* texto, QKeySequence::StandardKey atajo) {
        const QKeySequence tecla(atajo);
        return QString::fromUtf8(texto) + (tecla.isEmpty() ? QString() : u'\t' + tecla.toString());
    };
    QTest::newRow("archivo") << "&Archivo"
                             << QStringList{con("Nuevo", QKeySequence::New), con("Abrir…", QKeySequence::Open),
                                            con("Guardar", QKeySequence::Save), "|", con("Salir", QKeySequence::Quit)};
    QTest::newRow("edición") << "&Edición"
                             << QStringList{"Agregar al escenario…", con("Sacar del escenario", QKeySequence::Delete)};
    QTest::newRow("proyecto") << "&Proyecto"
                              << QStringList{"Nivel", "Sensores…", "Dejar editar el código (5° grado)"};
    QTest::newRow("ayuda") << "A&yuda" << QStringList{"Acerca de Mi Quimbal"};
}

// Rebuilds the menu as a list of texts, with "|" for separators and a tab before the shortcut, and
// compares it whole. An entry added, removed or moved in the window therefore needs its row
// changed too.
void VentanaPrueba::entradasDeMenu() {
    QFETCH(QString, menu);
    QFETCH(QStringList, entradas);
    QMenu* elMenu = nullptr;
    for (QAction* a : ventana->menuBar()->actions()) {
        if (a->text() == menu)
            elMenu = a->menu();
    }
    QVERIFY(elMenu);
    QStringList hay;
    for (QAction* a : elMenu->actions()) {
        if (a->isSeparator())
            hay << QStringLiteral("|");
        else
            hay << (a->shortcut().isEmpty() ? a->text() : a->text() + u'\t' + a->shortcut().toString());
    }
    QCOMPARE(hay, entradas);
}

void VentanaPrueba::acercaDe() {
    QString titulo;
    QString texto;
    // The handler is left waiting before the trigger because the box is modal. The captured
    // variables outlive it, since trigger returns only once the box is closed.
    cuandoHaya<QMessageBox>([&titulo, &texto](QMessageBox* caja) {
        titulo = caja->windowTitle();
        texto = caja->text();
        caja->accept();
    });
    accion(ventana.get(), QStringLiteral("Acerca de Mi Quimbal"))->trigger();
    QCOMPARE(titulo, QStringLiteral("Acerca de Mi Quimbal"));
    QVERIFY(texto.contains(QLatin1String("Mi Quimbal")));
    QVERIFY(texto.contains(QLatin1String("Godot")));
    QVERIFY(texto.contains(QLatin1String("MIT")));
}

// Lo que pide la tarea: obra nueva, piezas, bloques, guardar, cerrar con la pregunta y abrirla igual.
void VentanaPrueba::unaObraDeIdaYVuelta() {
    Ventana& v = *ventana;
    v.show();
    // Takes the place of the child in the library: the button is found by the end of its text,
    // because something else comes before the name.
    cuandoHaya<QDialog>([](QDialog* biblioteca) {
        for (auto* b : biblioteca->findChildren<QPushButton*>()) {
            if (b->text().endsWith(QStringLiteral("Enemigo que va y viene")))
                b->click();
        }
    });
    accion(&v, QStringLiteral("➕  Agregar"))->trigger();
    QCOMPARE(v.obra.piezas.size(), 5);
    // A copy, not a reference. The piece in the game changes below, while this one keeps the
    // position and stacks it had when added, so pilas really is the count before the drop.
    const Pieza nuevo = v.obra.piezas.last();
    QCOMPARE(nuevo.modelo, QStringLiteral("enemigo"));
    QCOMPARE(nuevo.posicion, QPointF(480, 180));
    QCOMPARE(v.elegida, nuevo.id);
    QCOMPARE(v.tituloGuion->text(), QStringLiteral("Guion de «%1»").arg(nuevo.nombre));
    QVERIFY(v.modificada);

    // Bloques para el enemigo, traídos de la paleta al lienzo, y un movimiento en el escenario.
    const int pilas = nuevo.guion.size();
    QVERIFY(traerDeLaPaleta(v.guion->lienzo, QStringLiteral("al_empezar"), QPoint(40, 400)));
    QCOMPARE(v.obra.pieza(nuevo.id)->guion.size(), pilas + 1);
    QCOMPARE(v.obra.pieza(nuevo.id)->guion.last().bloques.first().id, QStringLiteral("al_empezar"));
    // Emits the stage's signal as if the piece had been dragged there, which tests how the window
    // reacts without depending on mouse coordinates inside the view.
    emit v.vista->movida(nuevo.id, QPointF(700, 400));
    QCOMPARE(v.obra.pieza(nuevo.id)->posicion, QPointF(700, 400));

    accion(&v, QStringLiteral("💾  Guardar"))->trigger();
    QCOMPARE(v.estado->text(), QStringLiteral("Guardado en Documentos › Mi Quimbal › Mi juego."));
    QCOMPARE(fondoDe(v.estado), QStringLiteral("#FFFFFF"));
    QCOMPARE(v.carpeta, obras() + QStringLiteral("/Mi juego"));
    QVERIFY(!v.modificada);

    // A second change after saving, so that closing has something to ask about. The JSON is taken
    // before close because it is what the answer "Save" must leave on disk.
    emit v.vista->movida(nuevo.id, QPointF(710, 410));
    QVERIFY(v.modificada);
    const QJsonObject guardada = v.obra.aJson();
    QString pregunta;
    responder(QMessageBox::Save, &pregunta);
    QVERIFY(v.close());
    QCOMPARE(pregunta, QStringLiteral("Hay cambios sin guardar. ¿Guardarlos?"));

    Ventana otra(kMotor);
    // Here the folder is given by its bare name and is found inside the games folder. Other tests
    // pass the full path from v.carpeta, and both forms have to keep working.
    QVERIFY(otra.abrirCarpeta(QStringLiteral("Mi juego")));
    QCOMPARE(otra.obra.aJson(), guardada);
    QCOMPARE(otra.carpeta, obras() + QStringLiteral("/Mi juego"));
    QVERIFY(!otra.modificada);
    QCOMPARE(otra.obra.pieza(nuevo.id)->posicion, QPointF(710, 410));
    QCOMPARE(otra.obra.pieza(nuevo.id)->guion.size(), pilas + 1);
}

void VentanaPrueba::cerrarPregunta_data() {
    QTest::addColumn<int>("boton");
    QTest::addColumn<bool>("cierra");
    QTest::addColumn<bool>("guarda");
    QTest::newRow("guardar") << int(QMessageBox::Save) << true << true;
    QTest::newRow("no guardar") << int(QMessageBox::Discard) << true << false;
    QTest::newRow("cancelar") << int(QMessageBox::Cancel) << false << false;
}

// Saving first gives a file to compare with, and the first close shows that without changes there
// is no question. After the change, only "Save" alters the bytes on disk and clears the mark.
// "Discard" closes too but leaves modificada set, and "Cancel" leaves the window in view.
void VentanaPrueba::cerrarPregunta() {
    QFETCH(int, boton);
    QFETCH(bool, cierra);
    QFETCH(bool, guarda);
    Ventana& v = *ventana;
    v.show();
    QVERIFY(v.guardar());
    const QByteArray antes = pruebas::leerArchivo(v.carpeta + QStringLiteral("/obra.json"));
    QVERIFY(v.close());  // sin cambios no pregunta
    v.show();
    v.obra.nombre = QStringLiteral("Otro nombre");
    // Writing to the game's name directly tells the window nothing. This signal from the panel is
    // what makes it count the game as changed.
    emit v.comoEs->cambio(false);
    responder(QMessageBox::StandardButton(boton));
    QCOMPARE(v.close(), cierra);
    QCOMPARE(v.isVisible(), !cierra);
    QCOMPARE(pruebas::leerArchivo(v.carpeta + QStringLiteral("/obra.json")) != antes, guarda);
    QCOMPARE(v.modificada, !guarda);
}

void VentanaPrueba::nuevoYAbrirPreguntan() {
    Ventana& v = *ventana;
    QVERIFY(v.guardar());
    {
        pruebas::ContestarPreguntas si(QMessageBox::DestructiveRole);
        emit v.comoEs->borrar(v.obra.piezas.first().id);
    }
    QVERIFY(v.modificada);

    // Cancelling must leave all as it was: the 3 pieces left after the deletion and the folder of
    // the saved game. Discarding, further down, brings back the 4 starting pieces and forgets the
    // folder.
    responder(QMessageBox::Cancel);
    accion(&v, QStringLiteral("📄  Nuevo"))->trigger();
    QCOMPARE(v.obra.piezas.size(), 3);
    QVERIFY(!v.carpeta.isEmpty());

    QString pregunta;
    responder(QMessageBox::Discard, &pregunta);
    accion(&v, QStringLiteral("Nuevo"))->trigger();
    QCOMPARE(pregunta, QStringLiteral("Hay cambios sin guardar. ¿Guardarlos?"));
    QCOMPARE(v.obra.piezas.size(), 4);
    QVERIFY(v.carpeta.isEmpty());
    QVERIFY(!v.modificada);

    // Abrir: se elige la carpeta y después se pregunta.
    emit v.vista->movida(v.obra.piezas.first().id, QPointF(1, 1));
    // The order matters here. The answer to the second question is left waiting inside the first
    // dialog's handler, before accepting it, since accepting is what leads the window to ask.
    cuandoHaya<QFileDialog>([](QFileDialog* dialogo) {
        QCOMPARE(dialogo->windowTitle(), QStringLiteral("Abrir un juego"));
        dialogo->selectFile(obras() + QStringLiteral("/Mi juego"));
        responder(QMessageBox::Cancel);
        // The cast is needed because accept is protected in QFileDialog and public in QDialog. As
        // it is virtual, the file dialog's own version still runs.
        static_cast<QDialog*>(dialogo)->accept();
    });
    accion(&v, QStringLiteral("📂  Abrir"))->trigger();
    QVERIFY(v.carpeta.isEmpty());
    QCOMPARE(v.obra.piezas.first().posicion, QPointF(1, 1));
}

// A folder that exists but holds no game is a mild case: the line uses the caution colour, not the
// one for failures. The open game and its folder stay untouched, including the name changed in
// memory and not yet saved.
void VentanaPrueba::abrirSinObra() {
    Ventana& v = *ventana;
    QVERIFY(v.guardar());
    const QString antes = v.carpeta;
    v.obra.nombre = QStringLiteral("La de ahora");
    QVERIFY(QDir().mkpath(obras() + QStringLiteral("/Vacía")));
    QVERIFY(!v.abrirCarpeta(QStringLiteral("Vacía")));
    QCOMPARE(v.estado->text(), QStringLiteral("En esa carpeta no hay un juego de Mi Quimbal."));
    QCOMPARE(fondoDe(v.estado), estilo::kCuidado.name());
    QCOMPARE(v.obra.nombre, QStringLiteral("La de ahora"));
    QCOMPARE(v.carpeta, antes);
}

// Un obra.json dañado no se abre como obra vacía: así ningún guardar lo pisa.
// Dos ventanas con la misma obra: B guarda, y Guardar en A no pisa lo de B sin preguntar.
void VentanaPrueba::dosVentanasConLaMismaObra() {
    Ventana& a = *ventana;
    QVERIFY(a.guardar());
    Ventana b(kMotor);
    QVERIFY(b.abrirCarpeta(a.carpeta));
    const QString archivo = a.carpeta + QStringLiteral("/obra.json");
    b.obra.nombre = QStringLiteral("El de B");
    // From here on the file is no longer the one A knew, and that difference is what must make A
    // ask.
    QVERIFY(b.guardar());
    const QByteArray deB = pruebas::leerArchivo(archivo);
    a.obra.nombre = QStringLiteral("El de A");
    a.modificada = true;
    {
        // On "No", guardar returns false, B's bytes stay as they were and A still counts as
        // changed, so A's work is not taken for saved.
        pruebas::ContestarPreguntas no(QMessageBox::NoRole);
        QVERIFY(!a.guardar());
        QCOMPARE(no.preguntas, QStringList{QStringLiteral("«Mi juego» cambió en el disco desde que Mi Quimbal lo "
                                                          "abrió. ¿Reemplazarlo con lo que ves acá?")});
    }
    QCOMPARE(pruebas::leerArchivo(archivo), deB);
    QVERIFY(a.modificada);
    {
        pruebas::ContestarPreguntas si(QMessageBox::YesRole);
        QVERIFY(a.guardar());
        QCOMPARE(si.preguntas.size(), 1);
    }
    // Read back from disk and not from the window's memory, because what matters is whose version
    // ended up in the file.
    Obra enDisco;
    QCOMPARE(leerObra(a.carpeta, &enDisco), Lectura::Leida);
    QCOMPARE(enDisco.nombre, QStringLiteral("El de A"));
    // Lo que A acaba de escribir ya es lo suyo: el próximo guardar no pregunta.
    pruebas::ContestarPreguntas nada(QMessageBox::NoRole);
    QVERIFY(a.guardar());
    QCOMPARE(nada.preguntas, QStringList());
    // cleanup doesn't reach this second window, so it is left without pending changes before being
    // destroyed, and destroying it asks nothing.
    b.modificada = false;
}

void VentanaPrueba::abrirDanadaNoLaPisa_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("cortado") << QByteArray("{\"formato\": 1, \"nombre\": \"Mi carre");
    // JSON que se lee, pero que abierto daba una obra vacía o un nombre cortado.
    QTest::newRow("piezas que no son una lista")
        << QByteArray("{\"formato\": 1, \"nombre\": \"Mi carrera\", \"piezas\": \"no es una lista\"}");
    // The size is given by hand because the text has a zero byte in the middle. Without it the
    // array would end at "Ca, after 28 bytes, and the row would test a truncated file like the
    // first one. The whole text is 47 bytes long, so editing it means counting again.
    QTest::newRow("un NUL crudo en un nombre")
        << QByteArray("{\"formato\": 1, \"nombre\": \"Ca\0sa\", \"piezas\": []}", 47);
}

// After the failed opening the window still has its 4 starting pieces and no folder. Saving then
// has to pick a folder of its own, and the damaged file must keep exactly the same bytes.
void VentanaPrueba::abrirDanadaNoLaPisa() {
    QFETCH(QByteArray, bytes);
    Ventana& v = *ventana;
    const QString danada = obras() + QStringLiteral("/Rota/obra.json");
    QVERIFY(pruebas::escribirArchivo(danada, bytes));
    QVERIFY(!v.abrirCarpeta(QStringLiteral("Rota")));
    QCOMPARE(v.estado->text(),
             QStringLiteral("El juego de esa carpeta está dañado y no se puede abrir: su archivo queda como estaba."));
    QCOMPARE(fondoDe(v.estado), estilo::kAlgoNoFunciona.name());
    QVERIFY(v.carpeta.isEmpty());
    QCOMPARE(v.obra.piezas.size(), 4);
    QVERIFY(v.guardar());
    QVERIFY(v.carpeta != obras() + QStringLiteral("/Rota"));
    QCOMPARE(pruebas::leerArchivo(danada), bytes);
}

// El rojo de una obra que no se pudo abrir no se queda cuando después se abre otra, o se empieza
// una nueva: la línea de estado habla de la obra que está abierta.
void VentanaPrueba::abrirBienDespuesDeUnError() {
    Ventana& v = *ventana;
    v.show();
    v.obra.nombre = QStringLiteral("La buena");
    QVERIFY(v.guardar());
    // A file with a higher format number than the one used in the other files here. It is valid
    // JSON, so what is refused is the version and not damaged content.
    QVERIFY(pruebas::escribirArchivo(obras() + QStringLiteral("/Del futuro/obra.json"),
                                     R"({"formato": 2, "nombre": "Del futuro", "lo_que_viene": true})"));
    // Each turn first brings the error back, then leaves it by a different way: opening a good
    // game, and then starting a new one. Nothing is changed in between, so neither way has to ask
    // about unsaved work.
    for (const bool conNuevo : {false, true}) {
        QVERIFY(!v.abrirCarpeta(QStringLiteral("Del futuro")));
        QVERIFY(v.estado->text().contains(QStringLiteral("versión más nueva")));
        QCOMPARE(fondoDe(v.estado), estilo::kAlgoNoFunciona.name());
        if (conNuevo) {
            accion(&v, QStringLiteral("📄  Nuevo"))->trigger();
            QCOMPARE(v.estado->text(), QStringLiteral("Listo: empezaste un juego nuevo."));
        } else {
            QVERIFY(v.abrirCarpeta(QStringLiteral("La buena")));
            QCOMPARE(v.estado->text(), QStringLiteral("Listo: abriste «La buena»."));
            QTest::qWait(50);  // que la columna se acomode antes de la foto
            QVERIFY(v.grab().save(QStringLiteral("mi_quimbal_abierta_tras_error.png")));
        }
        QCOMPARE(fondoDe(v.estado), QStringLiteral("#FFFFFF"));
    }
}

// Un clic en «Hacer sonar salto», adentro de «Si estoy en el piso» del personaje: no sale
// como pila suelta, la obra no cambia y la línea de estado no avisa nada.
void VentanaPrueba::clicEnUnBloqueLoDejaDondeEsta() {
    Ventana& v = *ventana;
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QString id;
    for (const Pieza& p : v.obra.piezas)
        if (p.modelo == u"personaje") id = p.id;
    tocarEnLaLista(v, id);
    QCOMPARE(v.elegida, id);
    // Game and status line are noted after choosing the piece, since choosing may write to the
    // line. What is compared at the end is the effect of the click alone.
    const QJsonObject antes = v.obra.aJson();
    const QString dicho = v.estado->text();
    QPoint donde;
    // Looks among the boxes the canvas has laid out and aims 6 points in from the block's left
    // edge, at mid-height. If the block weren't there, the point would stay null and the next
    // check would stop the test before clicking elsewhere.
    for (const auto& c : v.guion->lienzo->cajas)
        if (c.def->id == u"sonar") donde = QPoint(int(c.rect.x()) + 6, int(c.rect.center().y()));
    QVERIFY(!donde.isNull());
    QTest::mouseClick(v.guion->lienzo, Qt::LeftButton, {}, donde);
    QCOMPARE(v.obra.aJson(), antes);
    QVERIFY(!v.modificada);
    QCOMPARE(v.estado->text(), dicho);
}

void VentanaPrueba::nombreDePuntos() {
    Ventana& v = *ventana;
    // Used as they are, these names would lead out of the games folder or to a folder with no
    // usable name. Both must fall back to "Mi juego". The folder is cleared on each turn so that
    // saving has to choose one again, and the second finds the first taken and becomes "Mi juego
    // 2".
    for (const QString& nombre : {QStringLiteral(".."), QStringLiteral(" . . ")}) {
        v.carpeta.clear();
        v.obra.nombre = nombre;
        QVERIFY(v.guardar());
        QVERIFY2(v.carpeta.startsWith(obras() + QStringLiteral("/Mi juego")), qPrintable(v.carpeta));
    }
    QCOMPARE(QDir(obras()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{"Mi juego", "Mi juego 2"}));
    // The folder above is where ".." would have led, so no game file may appear there.
    QVERIFY(!QFileInfo::exists(QFileInfo(obras()).absolutePath() + QStringLiteral("/obra.json")));
}

void VentanaPrueba::noSePuedeGuardar() {
    Ventana& v = *ventana;
    QDir(obras()).removeRecursively();
    // A plain file with the folder's name makes it impossible to create the folder, which gives a
    // save error that doesn't depend on permissions or on the system.
    QVERIFY(pruebas::escribirArchivo(obras(), "un archivo donde iría la carpeta"));
    emit v.comoEs->cambio(false);
    QVERIFY(!v.guardar());
    QCOMPARE(v.estado->text(), QStringLiteral("No se pudo guardar: no se pudo crear la carpeta del juego."));
    QCOMPARE(fondoDe(v.estado), estilo::kAlgoNoFunciona.name());
    // The chosen folder is kept even though the save failed, but the game still counts as changed.
    QCOMPARE(v.carpeta, obras() + QStringLiteral("/Mi juego"));
    QVERIFY(v.modificada);
    // Guardar al cerrar que falla deja la ventana abierta.
    v.show();
    responder(QMessageBox::Save);
    QVERIFY(!v.close());
    // Has to be removed by hand: removeRecursively, used in init, works on folders and would leave
    // this file in the way of the next tests.
    QVERIFY(QFile::remove(obras()));
}

// Cada tecla del nombre cambia el título y el renglón de la obra, y nada se rearma.
void VentanaPrueba::nombreDelJuegoSoloCambiaLoQueLoMuestra() {
    Ventana& v = *ventana;
    v.show();
    v.elegir(QString());
    // The row's address is kept, and the name field's below, to compare them after typing. If the
    // list or the panel were rebuilt there would be other objects in their place, and the field
    // would lose the focus between one key and the next. Row 0 is the game and row 1 its first
    // piece.
    QTreeWidgetItem* pieza = v.enEscena->arbol->topLevelItem(1);
    QVERIFY(pieza);
    auto* nombre = v.comoEs->widget()->findChild<QLineEdit*>();
    nombre->setFocus();
    nombre->selectAll();
    QTest::keyClicks(nombre, QStringLiteral("Selva"));
    QCOMPARE(v.obra.nombre, QStringLiteral("Selva"));
    QVERIFY(v.modificada);
    QCOMPARE(v.windowTitle(), QStringLiteral("Mi Quimbal — Selva"));
    QCOMPARE(v.enEscena->arbol->topLevelItem(0)->text(0), QStringLiteral("🎭  Selva"));
    QCOMPARE(v.enEscena->arbol->topLevelItem(1), pieza);
    QCOMPARE(v.comoEs->widget()->findChild<QLineEdit*>(), nombre);
    // Un nombre de un millón de letras (de un obra.json ajeno) no llega entero al título.
    v.obra.nombre = QString(1000000, u'a');
    v.refrescar(true);
    QVERIFY(v.windowTitle().size() < 200);
}

// The folder name comes from the game's name without ":" and "?", so "La: gran?carrera" gives "La
// grancarrera". It is decided only on the first save. Renaming the game afterwards doesn't move it
// or create another, and the message names the folder and not the new name.
void VentanaPrueba::guardarDosVecesMismaCarpeta() {
    Ventana& v = *ventana;
    v.obra.nombre = QStringLiteral("La: gran?carrera");
    QVERIFY(v.guardar());
    QCOMPARE(v.carpeta, obras() + QStringLiteral("/La grancarrera"));
    v.obra.nombre = QStringLiteral("Otra");
    QVERIFY(v.guardar());
    QCOMPARE(v.carpeta, obras() + QStringLiteral("/La grancarrera"));
    QCOMPARE(v.estado->text(), QStringLiteral("Guardado en Documentos › Mi Quimbal › La grancarrera."));
    QCOMPARE(QDir(obras()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"La grancarrera"});
}

void VentanaPrueba::faltanArchivos() {
    Ventana& v = *ventana;
    // The resource is noted in the game but its file is never copied, so on reopening it is
    // missing. The window warns, yet keeps both the resource and the piece's reference to it.
    // Dropping them would make the next save lose the link for good.
    v.obra.recursos << Recurso{QStringLiteral("gato"), TipoRecurso::Imagen, QStringLiteral("gato.png")};
    v.obra.piezas.first().imagen = QStringLiteral("gato");
    QVERIFY(v.guardar());
    QVERIFY(v.abrirCarpeta(v.carpeta));
    QCOMPARE(v.estado->text(),
             QStringLiteral("Cuidado: en la carpeta «recursos» de tu juego faltan estos archivos: gato.png."));
    QCOMPARE(v.obra.piezas.first().imagen, QStringLiteral("gato"));
    QCOMPARE(v.obra.recursos.size(), 1);
}

// Un sonido en una obra que nunca se guardó: primero se guarda, después se copia y se guarda otra vez.
void VentanaPrueba::traerUnSonido() {
    Ventana& v = *ventana;
    v.show();
    QTemporaryDir afuera;
    const QString sonido = afuera.filePath(QStringLiteral("Mi Ladrido.wav"));
    // Uses a sound built into the program as content, so that what is brought in is real audio and
    // not just a file with the right extension.
    QFile incluido(QStringLiteral(":/sonidos/clic.wav"));
    QVERIFY(incluido.open(QIODevice::ReadOnly));
    QVERIFY(pruebas::escribirArchivo(sonido, incluido.readAll()));

    // Three dialogs open one from another, so each handler leaves the next one waiting before
    // accepting its own. Arming them all at the start would not do, because the first one looks
    // for any QDialog and the other two are dialogs as well.
    cuandoHaya<QDialog>([sonido](QDialog* traer) {
        QCOMPARE(traer->windowTitle(), QStringLiteral("Traer a mi juego"));
        cuandoHaya<QFileDialog>([sonido](QFileDialog* archivos) {
            QCOMPARE(archivos->windowTitle(), QStringLiteral("Elegí un sonido"));
            QCOMPARE(archivos->nameFilters(), QStringList{"Elegí un sonido (*.wav *.ogg *.mp3)"});
            cuandoHaya<QInputDialog>([](QInputDialog* nombre) {
                QCOMPARE(nombre->windowTitle(), QStringLiteral("¿Cómo se va a llamar?"));
                QCOMPARE(nombre->labelText(), QStringLiteral("Así va a aparecer en la lista de «Hacer sonar»:"));
                // The suggested name comes from the file: "Mi Ladrido.wav" loses its extension and
                // goes to lower case.
                QCOMPARE(nombre->textValue(), QStringLiteral("mi ladrido"));
                nombre->accept();
            });
            archivos->selectFile(sonido);
            static_cast<QDialog*>(archivos)->accept();
        });
        for (auto* b : traer->findChildren<QPushButton*>()) {
            if (b->text().startsWith(QStringLiteral("🔊\nUn sonido")))
                b->click();
        }
    });
    accion(&v, QStringLiteral("📥  Traer"))->trigger();
    QCOMPARE(v.estado->text(), QStringLiteral("Listo: «mi ladrido» ya está en tus sonidos. Elegilo en los bloques de Sonido."));
    QCOMPARE(v.carpeta, obras() + QStringLiteral("/Mi juego"));
    const Recurso* r = v.obra.recurso(QStringLiteral("mi ladrido"), TipoRecurso::Sonido);
    QVERIFY(r);
    // The resource must exist in three places: the game in memory, the copied file and the
    // obra.json on disk. As the window saves again after copying, the game ends without pending
    // changes.
    QVERIFY(QFileInfo(v.carpetaRecursos() + u'/' + r->archivo).isFile());
    Obra enDisco;
    QCOMPARE(leerObra(v.carpeta, &enDisco), Lectura::Leida);
    QVERIFY(enDisco.recurso(QStringLiteral("mi ladrido"), TipoRecurso::Sonido));
    QVERIFY(!v.modificada);
}

void VentanaPrueba::traerUnaImagen_data() {
    QTest::addColumn<QString>("modelo");  // el de la pieza elegida; vacío: el escenario
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QString>("pregunta");
    QTest::addColumn<QString>("donde");  // "pieza", "fondo" o vacío
    QTest::newRow("a la pieza") << "personaje" << int(QMessageBox::Yes) << "¿Le ponemos esta imagen a «%1»?"
                                << "pieza";
    QTest::newRow("no a la pieza") << "personaje" << int(QMessageBox::No) << "¿Le ponemos esta imagen a «%1»?" << "";
    QTest::newRow("al fondo") << "" << int(QMessageBox::Yes) << "¿La ponemos de fondo del escenario?" << "fondo";
    // A piece of this kind is not offered the image. Even with it chosen, the question is about
    // the background, the same as with nothing chosen.
    QTest::newRow("un cartel elegido") << "marcador" << int(QMessageBox::Yes) << "¿La ponemos de fondo del escenario?"
                                       << "fondo";
}

void VentanaPrueba::traerUnaImagen() {
    QFETCH(QString, modelo);
    QFETCH(int, respuesta);
    QFETCH(QString, pregunta);
    QFETCH(QString, donde);
    Ventana& v = *ventana;
    v.show();
    QString id;
    for (const Pieza& p : v.obra.piezas) {
        if (p.modelo == modelo)
            id = p.id;
    }
    // With an empty modelo no piece matches, id stays empty and this chooses the stage itself.
    v.elegir(id);
    // Only the rows about the piece have a "%1" to fill. On the others arg returns the text
    // unchanged.
    if (Pieza* p = v.obra.pieza(id))
        pregunta = pregunta.arg(p->nombre);
    QTemporaryDir afuera;
    const QString archivo = afuera.filePath(QStringLiteral("Sol.png"));
    QImage sol(16, 16, QImage::Format_RGB32);
    sol.fill(Qt::yellow);
    QVERIFY(sol.save(archivo));

    QString preguntada;
    // Captures by reference are enough, since traerImagen doesn't return until the whole chain of
    // dialogs has closed. The last answer is left waiting before the name is accepted, because the
    // question about where to put the image comes right after it.
    cuandoHaya<QFileDialog>([&](QFileDialog* archivos) {
        QCOMPARE(archivos->nameFilters(), QStringList{"Elegí una imagen (*.png *.jpg *.jpeg *.webp *.svg)"});
        cuandoHaya<QInputDialog>([&](QInputDialog* nombre) {
            QCOMPARE(nombre->labelText(), QStringLiteral("Así va a aparecer en «Imagen», en «Cómo es»:"));
            responder(QMessageBox::StandardButton(respuesta), &preguntada);
            nombre->accept();
        });
        archivos->selectFile(archivo);
        static_cast<QDialog*>(archivos)->accept();
    });
    v.traerImagen(QString());
    QCOMPARE(preguntada, pregunta);
    QCOMPARE(v.estado->text(), QStringLiteral("Listo: «sol» ya está en tus imágenes."));
    QVERIFY(v.obra.recurso(QStringLiteral("sol"), TipoRecurso::Imagen));
    const Pieza* p = v.obra.pieza(id);
    // Each comparison covers both directions: the image is where the row says and is absent from
    // the other place. Answering "No" about the piece must not end up changing the background.
    QCOMPARE(p && p->imagen == u"sol", donde == u"pieza");
    QCOMPARE(v.obra.escenaElegida().imagen == u"sol", donde == u"fondo");
    // Bringing the image is saved at once, so by itself it leaves nothing pending. Only placing it
    // on a piece or as background marks the game as changed.
    QCOMPARE(v.modificada, !donde.isEmpty());
}

void VentanaPrueba::elegirLoQueNoEsta() {
    Ventana& v = *ventana;
    const Pieza p = v.obra.piezas.first();
    v.elegir(p.id);
    QCOMPARE(v.elegida, p.id);
    QCOMPARE(v.tituloComoEs->text(), QStringLiteral("Cómo es «%1»").arg(p.nombre));
    // An id that is not in the game acts as choosing nothing. The previous choice is dropped
    // instead of kept, and both titles go back to those of the stage.
    v.elegir(QStringLiteral("pieza_99"));
    QVERIFY(v.elegida.isEmpty());
    QCOMPARE(v.tituloGuion->text(), QStringLiteral("Guion"));
    QCOMPARE(v.tituloComoEs->text(), QStringLiteral("Cómo es el escenario"));
}

void VentanaPrueba::grados_data() {
    QTest::addColumn<int>("pedido");
    QTest::addColumn<int>("grado");
    QTest::addColumn<bool>("fichas");
    QTest::addColumn<bool>("pestanas");
    QTest::addColumn<int>("nivel");
    // The grade asked for is limited to the range 1 to 6, so 0 becomes 1 and 9 becomes 6. Tabs and
    // the engine's level 1 start at 4th grade, and the code tabs at 5th, which is why the rows sit
    // on both sides of those steps.
    QTest::newRow("0") << 0 << 1 << false << false << 0;
    QTest::newRow("3") << 3 << 3 << false << false << 0;
    QTest::newRow("4") << 4 << 4 << true << false << 1;
    QTest::newRow("5") << 5 << 5 << true << true << 1;
    QTest::newRow("9") << 9 << 6 << true << true << 1;
}

void VentanaPrueba::grados() {
    QFETCH(int, pedido);
    QFETCH(int, grado);
    QFETCH(bool, fichas);
    QFETCH(bool, pestanas);
    QFETCH(int, nivel);
    Ventana& v = *ventana;
    v.setGrado(pedido);
    QCOMPARE(v.grado, grado);
    QCOMPARE(int(v.motor->nivel), nivel);
    QCOMPARE(v.corrida->grado, grado);
    QCOMPARE(!v.fichas->isHidden(), fichas);
    QCOMPARE(!v.pestanasCodigo->isHidden(), pestanas);
    // The option to edit code can be changed only in 5th grade. In 6th it appears ticked and
    // disabled, because there editing is always on.
    QCOMPARE(v.accionCodigoEnQuinto->isEnabled(), grado == 5);
    QCOMPARE(v.accionCodigoEnQuinto->isChecked(), grado == 6);
    // Five tabs are the stage plus the 4 starting pieces, so the piece at index i has tab i + 1.
    // That is why choosing the piece at 2 must bring tab 3 forward.
    QCOMPARE(v.fichas->count(), 5);
    QCOMPARE(v.fichas->tabText(0), QStringLiteral("🎭 Escenario"));
    const Pieza& p = v.obra.piezas.first();
    QCOMPARE(v.fichas->tabText(1), p.simbolo() + u' ' + p.nombre);
    QCOMPARE(v.fichas->tabData(1).toString(), p.id);

    // Con la ficha de una pieza en frente, elegir otra pieza lleva su ficha adelante.
    if (fichas) {
        v.fichas->setCurrentIndex(1);
        QCOMPARE(v.elegida, p.id);
        QCOMPARE(v.vista->enFoco, p.id);
        v.elegir(v.obra.piezas.at(2).id);
        QCOMPARE(v.fichas->currentIndex(), 3);
        QCOMPARE(v.vista->enFoco, v.obra.piezas.at(2).id);
        // Con la ficha del escenario, elegir no cambia la ficha.
        v.fichas->setCurrentIndex(0);
        v.elegir(p.id);
        QCOMPARE(v.fichas->currentIndex(), 0);
        QVERIFY(v.vista->enFoco.isEmpty());
    }
}

// Follows the permission through its states. In 5th grade the code is seen but read-only, the
// option opens it and a second press closes it. Going down to 4th takes away the permission and
// the code page, and the notice for handwritten pieces takes its place.
void VentanaPrueba::codigoEnQuinto() {
    Ventana& v = *ventana;
    const QString id = v.obra.piezas.first().id;
    v.obra.pieza(id)->codigo = QStringLiteral("basado_en Personaje2D\n");
    v.setGrado(5);
    v.elegir(id);
    QCOMPARE(v.paginas->currentWidget(), v.codigo);
    QVERIFY(v.codigo->editor->isReadOnly());
    v.accionCodigoEnQuinto->trigger();
    QVERIFY(v.puedeEditarCodigo());
    QVERIFY(!v.codigo->editor->isReadOnly());
    v.accionCodigoEnQuinto->trigger();
    QVERIFY(!v.puedeEditarCodigo());
    QVERIFY(v.codigo->editor->isReadOnly());
    v.setGrado(4);
    QVERIFY(!v.puedeEditarCodigo());
    QCOMPARE(v.pestanasCodigo->currentIndex(), 0);
    QCOMPARE(v.paginas->currentWidget(), v.aMano);
}

void VentanaPrueba::piezaConCodigo() {
    Ventana& v = *ventana;
    const QString conCodigo = v.obra.piezas.at(0).id;
    const QString conBloques = v.obra.piezas.at(2).id;
    v.obra.pieza(conCodigo)->codigo = QStringLiteral("basado_en Personaje2D\n");
    v.setGrado(6);
    v.elegir(conCodigo);
    // A piece with code can't go back to blocks, so its first tab is disabled and the second comes
    // forward. Choosing a piece with blocks enables the first again but doesn't jump to it: the
    // tab in view is kept from one piece to the next.
    QCOMPARE(v.pestanasCodigo->currentIndex(), 1);
    QVERIFY(!v.pestanasCodigo->isTabEnabled(0));
    QCOMPARE(v.codigo->editor->toPlainText(), QStringLiteral("basado_en Personaje2D\n"));
    v.elegir(conBloques);
    QVERIFY(v.pestanasCodigo->isTabEnabled(0));
    QCOMPARE(v.pestanasCodigo->currentIndex(), 1);
    v.verCodigo();
    QCOMPARE(v.paginas->currentWidget(), v.codigo);

    // Editar el código avisa durante un ensayo y marca la obra.
    v.elegir(conCodigo);
    v.modificada = false;
    // The flag is set by hand to imitate a rehearsal, since there is no engine to run one.
    // modificada is cleared just before, so that the mark checked below can only come from the
    // typing.
    v.corrida->ensayando = true;
    v.codigo->editor->setFocus();
    v.codigo->editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(v.codigo->editor, QStringLiteral("var a = 1"));
    QVERIFY(v.modificada);
    QCOMPARE(v.estado->text(),
             QStringLiteral("Cambiaste el código: tocá «Parar» y «Ensayar» de nuevo para ver el cambio."));
    v.corrida->ensayando = false;
}

// The menu action does nothing with no piece chosen, nor during a rehearsal, and the count stays
// at 4 both times. The panel's own request is honoured even while rehearsing and leaves 3. With
// the rehearsal over the action works again and leaves 2.
void VentanaPrueba::sacarDelEscenario() {
    Ventana& v = *ventana;
    pruebas::ContestarPreguntas si(QMessageBox::DestructiveRole);
    QAction* sacar = accion(&v, QStringLiteral("Sacar del escenario"));
    sacar->trigger();
    QCOMPARE(v.obra.piezas.size(), 4);
    const QString id = v.obra.piezas.first().id;
    v.elegir(id);
    v.corrida->ensayando = true;
    sacar->trigger();
    QCOMPARE(v.obra.piezas.size(), 4);
    emit v.comoEs->borrar(id);  // el pedido del panel se cumple igual
    QCOMPARE(v.obra.piezas.size(), 3);
    QVERIFY(v.elegida.isEmpty());
    v.corrida->ensayando = false;
    v.elegir(v.obra.piezas.first().id);
    sacar->trigger();
    QCOMPARE(v.obra.piezas.size(), 2);
    QVERIFY(v.modificada);
}

// «Supr» con una pieza elegida en la lista: si tiene bloques pregunta antes, y el «no» la deja.
void VentanaPrueba::suprPregunta_data() {
    // Column cual is the index in the starting game, so the block counts written in the questions
    // belong to those pieces. The piece without blocks expects an empty question: it goes with no
    // warning.
    QTest::addColumn<int>("cual");
    QTest::addColumn<bool>("sacar");
    QTest::addColumn<QString>("pregunta");
    QTest::addColumn<int>("quedan");
    QTest::newRow("con bloques, no") << 0 << false
                                     << "¿Sacás «%1» del escenario? También se van sus 10 bloques, y no se "
                                        "pueden recuperar."
                                     << 4;
    QTest::newRow("con bloques, sí") << 2 << true
                                     << "¿Sacás «%1» del escenario? También se van sus 4 bloques, y no se "
                                        "pueden recuperar."
                                     << 3;
    QTest::newRow("sin bloques") << 1 << false << QString() << 3;
}

void VentanaPrueba::suprPregunta() {
    QFETCH(int, cual);
    QFETCH(bool, sacar);
    QFETCH(QString, pregunta);
    QFETCH(int, quedan);
    Ventana& v = *ventana;
    v.show();
    // The window must be active and not just visible, because the key goes to whatever has the
    // focus and is expected to work as a shortcut.
    QVERIFY(QTest::qWaitForWindowActive(&v));
    // Copied because the piece may be gone from the game by the time its name and id are compared.
    const Pieza pieza = v.obra.piezas.at(cual);
    tocarEnLaLista(v, pieza.id);
    QCOMPARE(v.elegida, pieza.id);
    pruebas::ContestarPreguntas contestar(sacar ? QMessageBox::DestructiveRole : QMessageBox::RejectRole);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(contestar.preguntas.join(u'|'), pregunta.isEmpty() ? QString() : pregunta.arg(pieza.nombre));
    QCOMPARE(v.obra.piezas.size(), quedan);
    QCOMPARE(v.obra.pieza(pieza.id) != nullptr, quedan == 4);
}

// En 1° a 4° grado no hay pestaña de código: una pieza escrita a mano dice quién tiene que mirarla y
// no ofrece sus bloques, que no andan.
void VentanaPrueba::codigoAManoSinPestana_data() {
    QTest::addColumn<QString>("nivel");
    QTest::addColumn<bool>("conPestana");
    QTest::newRow("1° grado") << "grado:1" << false;
    QTest::newRow("4° grado") << "grado:4" << false;
    QTest::newRow("6° grado") << "grado:6" << true;
}

void VentanaPrueba::codigoAManoSinPestana() {
    QFETCH(QString, nivel);
    QFETCH(bool, conPestana);
    Ventana& v = *ventana;
    // The reference is used only to write the code. From there on the piece is looked up by id,
    // which doesn't depend on where the list keeps it.
    Pieza& escrita = v.obra.piezas[0];
    escrita.codigo = QStringLiteral("basado_en Personaje2D\n\nfunc _ready():\n\tmostrar()\n");
    const QString id = escrita.id;
    // The false leaves the level free to be changed. With true, as in menuDeNiveles, it counts as
    // set by the school and the entries are disabled.
    v.setNivelDeUso(nivel, false);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    tocarEnLaLista(v, id);
    QCOMPARE(v.elegida, id);
    // Holds for all three rows: with or without a code tab, a handwritten piece is offered no
    // blocks, as they would have no effect.
    QVERIFY(v.acciones->paleta->bloques.isEmpty());
    if (conPestana) {
        QCOMPARE(v.paginas->currentWidget(), v.codigo);
        return;
    }
    QCOMPARE(v.paginas->currentWidget(), v.aMano);
    QCOMPARE(v.aMano->text(), QStringLiteral("«%1» tiene código escrito a mano: el juego hace lo que dice ese "
                                             "código, no sus bloques. Que lo mire un chico más grande o tu maestra.")
                                  .arg(v.obra.pieza(id)->nombre));
    // otra pieza vuelve a mostrar su guion
    tocarEnLaLista(v, v.obra.piezas.at(2).id);
    QCOMPARE(v.paginas->currentWidget(), v.guion);
    QVERIFY(!v.acciones->paleta->bloques.isEmpty());
}

// La entrada marcada de las listas desplegables se lee: sus letras se distinguen de su fondo.
void VentanaPrueba::listasQueSeLeen_data() {
    QTest::addColumn<bool>("delEscenario");
    // The first entry's text is what identifies the list within the panel, where there are
    // several.
    QTest::addColumn<QString>("primera");
    QTest::newRow("escenas") << true << "Escena 1";
    QTest::newRow("imagen de fondo") << true << "Solo el color";
    QTest::newRow("disfraces") << false << "＋  Sumar un disfraz…";
}

void VentanaPrueba::listasQueSeLeen() {
    QFETCH(bool, delEscenario);
    QFETCH(QString, primera);
    Ventana& v = *ventana;
    // A second scene and three images give the lists more than one entry, so there is a second row
    // to mark with the Down key.
    v.obra.agregarEscena();
    v.obra.recursos << Recurso{QStringLiteral("nube"), TipoRecurso::Imagen, QStringLiteral("nube.png")}
                    << Recurso{QStringLiteral("sol"), TipoRecurso::Imagen, QStringLiteral("sol.png")}
                    << Recurso{QStringLiteral("luna"), TipoRecurso::Imagen, QStringLiteral("luna.png")};
    v.obra.piezas[0].imagen = QStringLiteral("nube");
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.refrescar(true);
    v.comoEs->mostrar(QString());
    if (!delEscenario)
        tocarEnLaLista(v, v.obra.piezas.at(0).id);
    QTest::qWait(50);  // el panel se rearma en una llamada en cola
    QComboBox* lista = nullptr;
    QStringList hay;
    for (QComboBox* c : v.comoEs->findChildren<QComboBox*>()) {
        hay << c->itemText(0);
        // Only a visible list will do, since opening it takes a real click. If none fits, the
        // message shows the first entries that were found.
        if (c->isVisible() && c->itemText(0) == primera)
            lista = c;
    }
    QVERIFY2(lista, qPrintable(hay.join(u'|')));
    QTest::mouseClick(lista, Qt::LeftButton);
    QTRY_VERIFY(lista->view()->isVisible());
    QTest::keyClick(lista->view(), Qt::Key_Down);
    const QModelIndex marcada = lista->view()->currentIndex();
    QCOMPARE(marcada.row(), 1);
    QTest::qWait(50);
    // sin el dibujito de la izquierda, que se ve siempre
    const QRect renglon = lista->view()->visualRect(marcada).adjusted(30, 0, 0, 0);
    const QImage entrada = lista->view()->viewport()->grab(renglon).toImage();
    const int letras = puntosQueSeDistinguen(entrada);
    // Fewer than 20 distinct points means the letters blend into the background. The whole open
    // list is then saved as an image named after the row, to see what happened before the check
    // fails.
    if (letras < 20)
        lista->view()->window()->grab().save(QStringLiteral("lista_%1.png").arg(QTest::currentDataTag()));
    QVERIFY2(letras >= 20, qPrintable(QString::number(letras)));
    QTest::keyClick(lista->view(), Qt::Key_Escape);
}

// Cambiar de grado con el menú pone las fichas sobre el escenario: la vista sigue en 16:9 enseguida,
// sin esperar a que cambie el tamaño de la ventana.
void VentanaPrueba::nivelDesdeElMenu() {
    Ventana& v = *ventana;
    v.setNivelDeUso(QStringLiteral("grado:1"), false);
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    const QSize antes = v.size();
    // Waits until the first layout settles, so that the later measure speaks only of the change of
    // grade. At 16:9, a width of 800 asks for a height of 450.
    QTRY_COMPARE(v.vista->height(), v.vista->width() * 9 / 16);
    // Alt+P opens "&Proyecto" by its underlined letter, which needs the active window waited for
    // above.
    QTest::keyClick(&v, Qt::Key_P, Qt::AltModifier);
    elegirConTeclas({QStringLiteral("Nivel"), QStringLiteral("Primaria, por grado"), QStringLiteral("5° grado")});
    QCOMPARE(v.grado, 5);
    QVERIFY(!v.fichas->isHidden());
    QTest::qWait(100);
    // The window's size must not have changed. Otherwise a resize could have corrected the stage
    // and hidden a missing adjustment.
    QCOMPARE(v.size(), antes);
    QVERIFY2(std::abs(v.vista->height() - v.vista->width() * 9 / 16) <= 1,
             qPrintable(QStringLiteral("%1×%2").arg(v.vista->width()).arg(v.vista->height())));
    QVERIFY(llenaLaVista(v));
}

// Con el grado puesto antes de mostrar la ventana (la línea de órdenes), el escenario también llena
// su lugar desde el primer momento.
void VentanaPrueba::nivelAlArrancar() {
    Ventana& v = *ventana;
    v.setNivelDeUso(QStringLiteral("grado:6"), false);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // Leaves time for the layouts to finish before measuring, with no resize or key press in
    // between to help them.
    QTest::qWait(200);
    QVERIFY(llenaLaVista(v));
}

// La lista pide mover una pieza junto a otra: la ventana mueve, rearma y elige la movida; lo que
// la obra no acepta (otro grupo) no cambia nada, ni avisa durante un ensayo.
void VentanaPrueba::reordenar_data() {
    QTest::addColumn<bool>("mismoGrupo");
    QTest::addColumn<bool>("ensayando");
    QTest::addColumn<QString>("dicho");
    const QString orden = QStringLiteral("Cambiaste el orden: tocá «Parar» y «Ensayar» de nuevo para ver el cambio.");
    QTest::newRow("mismo grupo") << true << false << "antes";
    QTest::newRow("mismo grupo, ensayando") << true << true << orden;
    QTest::newRow("otro grupo, ensayando") << false << true << "antes";
}

void VentanaPrueba::reordenar() {
    QFETCH(bool, mismoGrupo);
    QFETCH(bool, ensayando);
    QFETCH(QString, dicho);
    Ventana& v = *ventana;
    const QString plataforma = v.obra.piezas.at(1).id;
    // The new platform goes to the end, at index 4. When the move is accepted it takes index 1,
    // where the other platform was, and that one shifts down. When the target is the character,
    // from another group, index 1 stays as it was.
    const QString otra = v.obra.agregar(QStringLiteral("plataforma"), QPointF(300, 300)).id;
    v.refrescar(true);
    v.modificada = false;
    v.corrida->ensayando = ensayando;
    // A known text on the line, so that the rows expecting "antes" prove that nothing was written
    // over it.
    v.decir(QStringLiteral("antes"));
    emit v.enEscena->reordenada(otra, mismoGrupo ? plataforma : v.obra.piezas.at(0).id, false);
    v.corrida->ensayando = false;
    QCOMPARE(v.estado->text(), dicho);
    QCOMPARE(v.modificada, mismoGrupo);
    QCOMPARE(v.elegida, mismoGrupo ? otra : QString());
    QCOMPARE(v.obra.piezas.at(1).id, mismoGrupo ? otra : plataforma);
}

void VentanaPrueba::columnaAncha() {
    Ventana& v = *ventana;
    // The wider the column, the taller a 16:9 stage wants to be, and in a window 700 high it would
    // push out the panel below. The checks ask that it stop growing in time: at least 216 points
    // of the column stay free and the properties panel keeps more than 100.
    v.resize(2600, 700);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QWidget* panel = v.tituloEscenario->parentWidget();
    QWidget* columna = panel->parentWidget();
    QTRY_VERIFY(panel->height() <= columna->height() - 216);
    QVERIFY(v.tituloComoEs->parentWidget()->height() > 100);
    v.grab().save(QStringLiteral("ventana_ancha.png"));
}

void VentanaPrueba::colorInvalido() {
    // An invalid colour means no particular colour, and the line turns white. The text goes to the
    // tooltip as well, where it can be read whole if it doesn't fit.
    ventana->decir(QStringLiteral("Algo"), QColor());
    QCOMPARE(fondoDe(ventana->estado), QStringLiteral("#FFFFFF"));
    QCOMPARE(ventana->estado->toolTip(), QStringLiteral("Algo"));
    ventana->decir(QStringLiteral("Mal"), estilo::kAlgoNoFunciona);
    QCOMPARE(fondoDe(ventana->estado), estilo::kAlgoNoFunciona.name());
}

void VentanaPrueba::menuDeNiveles() {
    Ventana& v = *ventana;
    QAction* tercero = nullptr;
    for (QAction* a : v.niveles->actions()) {
        // Searches by the stored key and not by the visible text, since that same key is what ends
        // up in claveDeNivel and in the settings.
        if (a->data().toString() == u"grado:3")
            tercero = a;
    }
    QVERIFY(tercero);
    tercero->trigger();
    QCOMPARE(v.menuNivel->title(), QStringLiteral("Nivel: 3° grado"));
    QCOMPARE(v.grado, 3);
    QCOMPARE(v.claveDeNivel, QStringLiteral("grado:3"));
    QVERIFY(tercero->isChecked());
    // Reads through a new QSettings with the same names init uses to clear, which checks that the
    // level left the window and was really stored.
    QCOMPARE(QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Quimbal")).value("nivel").toString(),
             QStringLiteral("grado:3"));
    // The second argument marks the level as chosen by the school. The title says so, "avanzados"
    // works as 6th grade, and all the entries are disabled so that it can't be changed from the
    // menu.
    v.setNivelDeUso(QStringLiteral("avanzados"), true);
    QCOMPARE(v.menuNivel->title(), QStringLiteral("Nivel: Avanzados (lo elige la escuela)"));
    QCOMPARE(v.grado, 6);
    for (QAction* a : v.niveles->actions())
        QVERIFY(!a->isEnabled());
}

// El motor que no arranca no deja la ventana ensayando.
void VentanaPrueba::ensayarSinMotor() {
    Ventana& v = *ventana;
    v.show();
    // At startup the line already shows the same warning expected at the end. Writing something
    // else first proves that the failed attempt is what put it back.
    v.decir(QStringLiteral("otra cosa"));
    accion(&v, QStringLiteral("▶  Ensayar"))->trigger();
    // Waits with the event loop running, because the news that the engine didn't start may arrive
    // after trigger has returned. Only then are the rest of the buttons, the view and the title
    // compared with their resting state.
    QTRY_VERIFY(v.accionEnsayar->isEnabled());
    QVERIFY(!v.corrida->ensayando);
    QVERIFY(!v.accionParar->isEnabled());
    QCOMPARE(v.vista->currentWidget(), static_cast<QWidget*>(v.vista->vista));
    QCOMPARE(v.tituloEscenario->text(), QStringLiteral("Escenario"));
    QCOMPARE(v.estado->text(), QStringLiteral("No encuentro el motor: el juego no se va a poder ensayar."));
    QCOMPARE(fondoDe(v.estado), estilo::kCuidado.name());
}

MI_TOLVO_PRUEBA(VentanaPrueba)
#include "ventana_prueba.moc"
