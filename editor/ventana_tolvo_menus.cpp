/*
 * Builds the menu bar and carries out the commands behind it, along with closing the window and
 * jumping to code, a node or the guide. Undo and redo go to the code panel when it is the visible
 * space, otherwise to escenaActual. Leaving the project or closing the window asks about unsaved
 * work first and stops what is running afterwards. Saving under a new name keeps the scene, its
 * tab and its entry in huellas in step, and goes back to the old state if the write fails.
 */
#include "editor/ventana_tolvo.h"

#include "editor/codigo/guia.h"
#include "editor/codigo/panel_codigo.h"
#include "editor/dialogo_proyecto.h"
#include "editor/escena_abierta.h"
#include "editor/sistema_archivos.h"
#include "editor/vistas/inspector.h"
#include "editor/vistas/vista2d.h"
#include "lenguaje/motor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace tolvo {

namespace {

constexpr int kNotaMs = 2500;

// Ctrl+F4 es la tecla del espacio «Guía»; si también cierra la escena, Qt no
// hace ninguna de las dos (el atajo queda ambiguo).
QList<QKeySequence> teclasDeCerrar() {
    // Where Close is bound to Ctrl+F4 and Ctrl+W, Ctrl+W remains. Where Ctrl+F4 is the sole
    // binding the list ends up empty, and Ctrl+W takes its place so the command still has a key.
    QList<QKeySequence> teclas = QKeySequence::keyBindings(QKeySequence::Close);
    teclas.removeAll(QKeySequence(Qt::CTRL | Qt::Key_F4));
    if (teclas.isEmpty())
        teclas << QKeySequence(Qt::CTRL | Qt::Key_W);
    return teclas;
}

QString sinPrefijo(const QString& ruta) {
    return ruta.startsWith(QLatin1String("res://")) ? ruta.mid(6) : ruta;
}

}  // namespace

void VentanaTolvo::armarMenus(QWidget* barra) {
    // A widget that is not a QMenuBar gives null here, and the window is left without these menus
    // instead of failing.
    auto* menus = qobject_cast<QMenuBar*>(barra);
    if (!menus)
        return;

    QMenu* archivo = menus->addMenu(QStringLiteral("Archivo"));
    archivo->addAction(QStringLiteral("Nueva escena"), QKeySequence::New, this, &VentanaTolvo::nuevaEscena);
    archivo->addAction(QStringLiteral("Abrir escena…"), QKeySequence::Open, this,
                       &VentanaTolvo::elegirEscenaParaAbrir);
    archivo->addAction(QStringLiteral("Guardar escena"), QKeySequence::Save, this, [this] { guardarTodo(); });
    archivo->addAction(QStringLiteral("Guardar escena como…"), QKeySequence::SaveAs, this,
                       &VentanaTolvo::guardarEscenaComo);
    QAction* cerrar = archivo->addAction(QStringLiteral("Cerrar escena"), this, [this] {
        // The scene is read when the action fires, since by then it may be null or a different
        // one.
        if (escenaActual)
            cerrarEscena(escenaActual);
    });
    cerrar->setShortcuts(teclasDeCerrar());
    archivo->addSeparator();
    archivo->addAction(QStringLiteral("Salir"), QKeySequence::Quit, this, &QWidget::close);

    QMenu* edicion = menus->addMenu(QStringLiteral("Edición"));
    edicion->addAction(QStringLiteral("Deshacer"), QKeySequence::Undo, this, &VentanaTolvo::deshacer);
    QAction* rehacerAccion = edicion->addAction(QStringLiteral("Rehacer"), this, &VentanaTolvo::rehacer);
    rehacerAccion->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    edicion->addSeparator();
    edicion->addAction(QStringLiteral("Agregar nodo hijo"), QKeySequence(QStringLiteral("Ctrl+A")), this,
                       &VentanaTolvo::agregarNodo);

    QMenu* proyectoMenu = menus->addMenu(QStringLiteral("Proyecto"));
    proyectoMenu->addAction(QStringLiteral("Configuración del proyecto…"), this, &VentanaTolvo::configuracion);
    proyectoMenu->addAction(QStringLiteral("Exportar para Windows…"), this, &VentanaTolvo::exportarConDialogo);
    proyectoMenu->addSeparator();
    proyectoMenu->addAction(QStringLiteral("Ir al gestor de proyectos"), this, &VentanaTolvo::irAlGestor);

    QMenu* extensiones = menus->addMenu(QStringLiteral("Extensiones"));
    for (const QString& nombre : {QStringLiteral("Exportar PDF"), QStringLiteral("Conexión con Arduino"),
                                  QStringLiteral("Base de datos")})
        extensiones->addAction(QStringLiteral("%1 (desactivada)").arg(nombre))->setEnabled(false);

    QMenu* ayuda = menus->addMenu(QStringLiteral("Ayuda"));
    ayuda->addAction(QStringLiteral("Buscar ayuda"), QKeySequence(QStringLiteral("Shift+F1")), this, [this] {
        // The space changes first so that the search box is on the visible page when it is asked
        // to take the focus.
        irA(EspacioGuia);
        guia->enfocarBusqueda();
    });
    ayuda->addAction(QStringLiteral("Guía de referencia"), this, [this] { irA(EspacioGuia); });
    // A disabled entry that serves as a hint: it has no slot or shortcut of its own.
    ayuda->addAction(QStringLiteral("(En el código: F1 sobre una palabra abre su ficha)"))->setEnabled(false);
    ayuda->addSeparator();
    ayuda->addAction(QStringLiteral("Acerca de Mi Tolvo"), this, &VentanaTolvo::acercaDe);
}

void VentanaTolvo::avisarEnLaBarra(const QString& texto) {
    notas->showMessage(texto, kNotaMs);
}

void VentanaTolvo::deshacer() {
    // While the code is in view its own history answers, even when it is empty; falling through
    // would undo a change in a scene the user is not looking at.
    if (espacios->currentWidget() == codigo) {
        codigo->deshacer();
        return;
    }
    if (escenaActual && !escenaActual->paraDeshacer.isEmpty())
        escenaActual->deshacer();
    else
        avisarEnLaBarra(QStringLiteral("No hay nada para deshacer."));
}

void VentanaTolvo::rehacer() {
    if (espacios->currentWidget() == codigo) {
        codigo->rehacer();
        return;
    }
    if (escenaActual && !escenaActual->paraRehacer.isEmpty())
        escenaActual->rehacer();
    else
        avisarEnLaBarra(QStringLiteral("No hay nada para rehacer."));
}

void VentanaTolvo::elegirEscenaParaAbrir() {
    QStringList candidatas;
    for (const QString& archivo : proyecto.archivos())
        if (archivo.endsWith(QLatin1String(".tscn")))
            candidatas << archivo;
    bool acepto = false;
    const QString elegida = QInputDialog::getItem(this, QStringLiteral("Abrir escena"), QStringLiteral("Escena:"),
                                                  candidatas, 0, false, &acepto);
    // The list shows paths without the prefix, so it is put back here. The second check covers a
    // dialog accepted with nothing to choose from.
    if (acepto && !elegida.isEmpty())
        abrirEscena(QStringLiteral("res://") + elegida);
}

void VentanaTolvo::guardarEscenaComo() {
    if (!escenaActual)
        return;
    // The dialogs below run their own event loop, so escenaActual may change meanwhile; the local
    // pointer keeps the command on the scene it started with.
    EscenaAbierta* abierta = escenaActual;
    bool acepto = false;
    const QString nombre =
        QInputDialog::getText(this, QStringLiteral("Guardar escena como"), QStringLiteral("Nombre de la escena:"),
                              QLineEdit::Normal, abierta->escena->raiz ? abierta->escena->raiz->nombre : QString(),
                              &acepto)
            .trimmed();
    // A scene closed during the dialog is no longer in escenas, and its pointer must not be used.
    // The search compares pointer values, so it does not touch the object.
    if (!acepto || nombre.isEmpty() || !escenas.contains(abierta))
        return;
    const QString ruta = QStringLiteral("res://%1.tscn").arg(nombreDeArchivo(nombre));
    // Dos documentos sobre un archivo: el último autoguardado pisaría al otro.
    const EscenaAbierta* otra = abiertaEn(ruta);
    // Finding the same scene is allowed: saving under its current name goes on to the question
    // about replacing the file.
    if (otra && otra != abierta) {
        QMessageBox::warning(this, QStringLiteral("Guardar escena como"),
                             QStringLiteral("«%1» está abierta en otra pestaña. Cerrala primero o elegí otro nombre.")
                                 .arg(sinPrefijo(ruta)));
        return;
    }
    if (QFileInfo::exists(proyecto.enDisco(ruta))) {
        const auto respuesta =
            QMessageBox::question(this, QStringLiteral("Guardar escena como"),
                                  QStringLiteral("Ya hay una escena con ese nombre. ¿Reemplazarla?"),
                                  QMessageBox::Yes | QMessageBox::No);
        if (respuesta != QMessageBox::Yes)
            return;
    }
    const QString antes = abierta->ruta;
    // Kept for going back if the write fails. The flag is needed because value() returns an empty
    // array for a missing key, and inserting that would create an entry that did not exist before.
    const bool teniaHuella = huellas.contains(abierta);
    const QByteArray huella = huellas.value(abierta);
    // guardarEscena takes the scene and no path, so the new path has to be in place before the
    // call.
    abierta->ruta = ruta;
    huellas.remove(abierta);  // el archivo nuevo se reemplaza a sabiendas
    if (!guardarEscena(abierta, true)) {
        // La pestaña no puede nombrar un archivo que no se escribió: sigue siendo la de antes.
        abierta->ruta = antes;
        if (teniaHuella)
            huellas.insert(abierta, huella);
        return;
    }
    // The position in escenas is used as the tab index, so both must keep the same order.
    const int i = escenas.indexOf(abierta);
    pestanas->setTabText(i, sinPrefijo(ruta));
    pestanas->setTabToolTip(i, ruta);
    archivos->refrescar();
    actualizarTitulo();
}

void VentanaTolvo::irAlGestor() {
    // Asking comes first so that a cancelled exit leaves whatever is running as it was.
    if (!preguntarSiGuardar())
        return;
    detener();  // también una importación que espera
    emit volverAlGestor();
}

void VentanaTolvo::closeEvent(QCloseEvent* evento) {
    // A close event starts out accepted, so a cancelled question has to be passed on with ignore()
    // or the window would close anyway.
    if (!preguntarSiGuardar()) {
        evento->ignore();
        return;
    }
    detener();  // también una importación que espera
    evento->accept();
}

void VentanaTolvo::acercaDe() {
    QMessageBox::about(
        this, QStringLiteral("Acerca de Mi Tolvo"),
        QStringLiteral("<h3>Mi Tolvo %1</h3>"
                       "<p>Juegos en 2D programados en castellano desde el primer renglón.</p>"
                       "<p>Hecho por Orvalia · <a href=\"https://orvalia.example\">orvalia.example</a> · "
                       "Rosario, Argentina</p>"
                       "<p style=\"color:#8a9e8a\">Los juegos corren en el motor Godot (licencia MIT), "
                       "de Juan Linietsky, Ariel Manzur y la comunidad de Godot.</p>")
            .arg(QCoreApplication::applicationVersion()));
}

void VentanaTolvo::abrirCodigo(const QString& ruta) {
    // The space changes after a successful open, so a failure leaves the user where they were.
    if (codigo->abrir(ruta, 0))
        irA(EspacioCodigo);
}

void VentanaTolvo::elegirNodo(const QString& ruta, bool conexiones) {
    if (!escenaActual)
        return;
    // An unknown path or a scene without a root leaves the selection as it is, but the tab below
    // is still switched on request.
    if (Nodo* nodo = escenaActual->escena->raiz ? escenaActual->escena->raiz->buscar(ruta) : nullptr)
        escenaActual->elegir(nodo);
    // The connections page has to stay at index 1, because it is chosen by position.
    if (conexiones)
        pestanasDerecha->setCurrentIndex(1);
}

bool VentanaTolvo::abrirGuia(const QString& clave) {
    // The space changes before the lookup, so the guide is in view whatever navegarA returns.
    irA(EspacioGuia);
    return guia->navegarA(clave, true);
}

void VentanaTolvo::configuracion() {
    if (proyecto.carpeta.isEmpty())
        return;
    DialogoProyecto dialogo(proyecto, this);
    // Lo que otra ventana guardó en la configuración no se pisa sin preguntar; si no, nada cambia.
    if (dialogo.exec() != QDialog::Accepted || !reemplazarProyectoCambiado(dialogo.windowTitle()))
        return;
    dialogo.aplicarA(proyecto);
    // Sin este aviso, lo elegido duraría hasta cerrar el proyecto y se perdería callado.
    if (!guardarProyecto())
        QMessageBox::warning(this, QStringLiteral("Configuración del proyecto"),
                             QStringLiteral("No se pudo guardar «proyecto.mitolvo». Los cambios valen mientras el "
                                            "proyecto esté abierto, pero la próxima vez que lo abras no van a estar."));
    // The refresh runs even when saving failed, because proyecto already holds the new values and
    // the views must match them.
    inspector->rehacer();
    vista->encuadrar();
    archivos->refrescar();
    actualizarTitulo();
}

}  // namespace tolvo
