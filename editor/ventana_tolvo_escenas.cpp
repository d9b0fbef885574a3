/*
 * Opens, shows, saves and closes the project and its scenes. Opening reads the file, creates an
 * EscenaAbierta with its tab and passes it to mostrarEscena, which hands it to the panels; saving
 * goes through guardarEscena and then guardarEnDisco. escenas and the tabs share the same order,
 * so an index in one serves for the other and both must change together. huellas keeps a digest of
 * what each scene had on disk, and a save compares it before replacing the file.
 */
#include "editor/ventana_tolvo.h"

#include "editor/codigo/panel_codigo.h"
#include "editor/escena_abierta.h"
#include "editor/seguir_rutas.h"
#include "editor/iconos.h"
#include "editor/lista_mensajes.h"
#include "editor/paneles/panel_animaciones.h"
#include "editor/paneles/panel_audio.h"
#include "editor/paneles/panel_baldosas.h"
#include "editor/paneles/panel_cuadros.h"
#include "editor/sistema_archivos.h"
#include "editor/tema.h"
#include "editor/vistas/agregar_nodo.h"
#include "editor/vistas/arbol_escena.h"
#include "editor/vistas/inspector.h"
#include "editor/vistas/panel_avisos.h"
#include "editor/vistas/panel_grupos.h"
#include "editor/vistas/vista2d.h"
#include "lenguaje/motor.h"
#include "modelo/catalogo.h"
#include "modelo/revision_de_escena.h"
#include "plataforma/archivos.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTime>
#include <QToolButton>

namespace tolvo {

namespace {

QString sinPrefijo(const QString& ruta) {
    return ruta.startsWith(QLatin1String("res://")) ? ruta.mid(6) : ruta;
}

// Goes through the whole tree, root included, each node before its children. The root must not be
// null.
void juntarInstancias(const Nodo* nodo, QList<const Nodo*>& instancias) {
    if (!nodo->instancia.isEmpty())
        instancias.append(nodo);
    for (const Nodo* hijo : nodo->hijos)
        juntarInstancias(hijo, instancias);
}

// Lo que se abrió pero conviene saber: la escena parece cortada, o se instancia a sí misma (el motor
// no la puede abrir así).
QStringList avisosAlAbrir(const Proyecto& proyecto, const QString& ruta, const QString& texto,
                          const Escena& escena) {
    QStringList avisos;
    if (const QString cortada = avisoDeEscenaCortada(texto); !cortada.isEmpty())
        avisos << QStringLiteral("«%1»: %2").arg(sinPrefijo(ruta), cortada);
    QList<const Nodo*> instancias;
    juntarInstancias(escena.raiz.get(), instancias);
    for (const Nodo* nodo : std::as_const(instancias)) {
        // Covers both the scene placed directly inside itself and the longer circle, where it
        // holds another scene that holds it. There is one warning for each node that causes it.
        if (nodo->instancia == ruta || proyecto.contieneA(nodo->instancia, ruta))
            avisos << QStringLiteral("«%1» se tiene a sí misma adentro, en «%2»: el motor no la puede abrir así. "
                                     "Sacá ese nodo de la escena.")
                          .arg(sinPrefijo(ruta), nodo->nombre);
    }
    return avisos;
}

// Only used to tell whether two contents are equal; it keeps 20 bytes per file instead of the
// whole text.
QByteArray huella(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

QString archivoDelProyecto(const Proyecto& p) {
    return QDir(p.carpeta).filePath(QStringLiteral("proyecto.mitolvo"));
}

// Vacía si no está o no se deja leer.
QByteArray huellaEnElDisco(const QString& archivo) {
    QByteArray bytes;
    // An empty file still has a 20-byte digest, so an empty result is not confused with a file
    // that has no content.
    return quimbal::plataforma::leerEntero(archivo, &bytes) ? huella(bytes) : QByteArray();
}

// QSettings lee casi cualquier cosa sin quejarse: un archivo roto da los valores
// de fábrica, y eso se dice para que nadie crea que se perdió el nombre. Roto es
// uno que QSettings no entiende, o uno con algo adentro pero ninguna clave nuestra.
bool archivoDeProyectoSano(const Proyecto& p) {
    const QString ruta = QDir(p.carpeta).filePath(QStringLiteral("proyecto.mitolvo"));
    const QSettings ini(ruta, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    // A file that does not exist also has size 0, so it passes as healthy; otherwise one of these
    // four keys is enough.
    const bool vacio = QFileInfo(ruta).size() == 0;
    return vacio || ini.contains(QStringLiteral("proyecto/nombre")) || ini.contains(QStringLiteral("proyecto/escena_principal"))
           || ini.contains(QStringLiteral("pantalla/ancho")) || ini.contains(QStringLiteral("pantalla/alto"));
}

}  // namespace

// The order matters: lower case first, since the accent table only has small letters, and accents
// before the pattern, which would turn them into "_". "Ñandú 2!" passes through "nandu 2!" and
// "nandu_2_" and ends as "nandu_2".
QString nombreDeArchivo(const QString& nombre) {
    static const QRegularExpression otros(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression bordes(QStringLiteral("^_+|_+$"));
    QString r = nombre.toLower();
    // The two texts pair up by position, so they must keep the same length and order.
    const QString con = QStringLiteral("áéíóúüñ");
    const QString sin = QStringLiteral("aeiouun");
    for (int i = 0; i < con.size(); ++i)
        r.replace(con[i], sin[i]);
    r.replace(otros, QStringLiteral("_"));
    r.remove(bordes);
    return r.isEmpty() ? QStringLiteral("nodo") : r;
}

// Opens into a local project, so if it fails the window keeps the one it had, with its scenes.
// True means the project is open, even if its main scene could not be.
bool VentanaTolvo::abrirProyecto(const QString& carpeta, QString* error) {
    Proyecto nuevo;
    if (!nuevo.abrir(carpeta, error))
        return false;
    // Lo que dejó un corte (un renombre a medias, la copia aparte de un guardado) se ordena antes
    // de leer nada; un renombre terminado puede haber cambiado la escena principal.
    QString sinTerminar;
    // Read again if a cut rename was completed, because what was loaded above may already be out
    // of date.
    if (terminarRenombreCortado(nuevo.carpeta, &sinTerminar) && !nuevo.abrir(nuevo.carpeta, error))
        return false;
    nuevo.limpiarSobras();
    detener();  // también una importación que espera

    // The list and the current scene are emptied before the tabs are removed, since removing one
    // can change the current tab and its signal must not find scenes that are going away.
    const QList<EscenaAbierta*> viejas = escenas;
    escenas.clear();
    escenaActual = nullptr;
    while (pestanas->count() > 0)
        pestanas->removeTab(0);
    for (EscenaAbierta* vieja : viejas) {
        huellas.remove(vieja);
        // Deferred because the panels still show the old scenes until mostrarEscena(nullptr),
        // further down.
        vieja->deleteLater();
    }

    // Copied into the same member: the panels keep a pointer to proyecto, so its address must not
    // change.
    proyecto = nuevo;
    huellaDelProyecto = huellaEnElDisco(archivoDelProyecto(proyecto));
    codigo->setProyecto(&proyecto);
    archivos->mostrar(&proyecto);
    audio->mostrar(&proyecto);
    arbol->proyecto = &proyecto;
    avisos->proyecto = &proyecto;

    // Cleared before the warnings below are added, or they would be lost.
    mensajes->clear();
    mostrarEscena(nullptr);
    if (!sinTerminar.isEmpty())
        mensaje(QStringLiteral("✖ ") + sinTerminar, tema::kError);
    if (!archivoDeProyectoSano(proyecto))
        mensaje(QStringLiteral("«proyecto.mitolvo» está dañado: se usan el nombre, la escena principal y el tamaño "
                               "de fábrica. Arreglalos en Proyecto → Configuración del proyecto…"),
                tema::kAdvertencia);
    if (!abrirEscena(QStringLiteral("res://") + proyecto.escenaPrincipal))
        mensaje(QStringLiteral("No se encontró la escena principal: creá una con Archivo → Nueva escena."),
                tema::kAdvertencia);
    actualizarTitulo();
    return true;
}

EscenaAbierta* VentanaTolvo::abiertaEn(const QString& ruta) const {
    for (EscenaAbierta* abierta : escenas)
        if (abierta->ruta == ruta)
            return abierta;
    return nullptr;
}

bool VentanaTolvo::abrirEscena(const QString& ruta) {
    // Each path has a single tab. Going back to it instead of reading the file again keeps the
    // changes not yet saved.
    if (EscenaAbierta* ya = abiertaEn(ruta)) {
        pestanas->setCurrentIndex(escenas.indexOf(ya));
        irA(EspacioEscena);
        return true;
    }
    const QString enDisco = proyecto.enDisco(ruta);
    // A missing file returns false without a box, so the caller can say it in its own way, as
    // abrirProyecto does. One that exists but cannot be read does show a box.
    if (proyecto.carpeta.isEmpty() || enDisco.isEmpty() || !QFileInfo::exists(enDisco))
        return false;
    QByteArray bytes;
    QString problema;
    if (!quimbal::plataforma::leerEntero(enDisco, &bytes, &problema)) {
        QMessageBox::warning(this, QStringLiteral("Abrir escena"),
                             QStringLiteral("No se pudo abrir «%1»: %2.").arg(sinPrefijo(ruta), problema));
        return false;
    }
    const QString texto = QString::fromUtf8(bytes);
    std::unique_ptr<Escena> escena = Escena::leer(texto, &problema);
    if (!escena) {
        QMessageBox::warning(this, QStringLiteral("Abrir escena"),
                             QStringLiteral("No se pudo abrir «%1»: %2").arg(sinPrefijo(ruta), problema));
        return false;
    }
    // These only warn; the scene opens all the same so that it can be repaired.
    for (const QString& aviso : avisosAlAbrir(proyecto, ruta, texto, *escena))
        mensaje(aviso, tema::kAdvertencia);
    auto* abierta = new EscenaAbierta(ruta, std::move(escena), this);
    connect(abierta, &EscenaAbierta::estadoCambio, this, &VentanaTolvo::actualizarTitulo);
    // Added at the end of the list, just as addTab adds at the end of the bar, so both keep the
    // same index.
    escenas.append(abierta);
    // Taken from the bytes read, not from writing the scene again, which might not give the same
    // text and would look like an outside change.
    huellas.insert(abierta, huella(bytes));
    {
        // La escena se muestra una sola vez, abajo: una escena grande tarda en armarse.
        const QSignalBlocker quieta(pestanas);
        const int i = pestanas->addTab(icono(QStringLiteral("escena")), sinPrefijo(ruta));
        pestanas->setTabToolTip(i, ruta);
        pestanas->setCurrentIndex(i);
    }
    mostrarEscena(abierta);
    irA(EspacioEscena);
    return true;
}

// With null it leaves the panels with no scene; it is also what makes them let go of a scene
// before it is deleted.
void VentanaTolvo::mostrarEscena(EscenaAbierta* abierta) {
    escenaActual = abierta;
    // The first time a scene is shown its root is selected, before the panels are filled; later
    // the earlier selection is kept.
    if (abierta && !abierta->elegido && abierta->escena->raiz)
        abierta->elegir(abierta->escena->raiz.get());
    arbol->mostrar(abierta);
    vista->mostrar(abierta, &proyecto);
    inspector->mostrar(abierta, &proyecto);
    grupos->mostrar(abierta);
    avisos->mostrar(abierta);
    cuadros->mostrar(abierta, &proyecto);
    baldosas->mostrar(abierta, &proyecto);
    animaciones->mostrar(abierta, &proyecto);
    // Only the scene on screen stays connected. Without this, the previous one would keep calling
    // seguirElegido, and going back to a scene would connect it twice.
    disconnect(conexionElegido);
    if (abierta)
        conexionElegido = connect(abierta, &EscenaAbierta::eligio, this, &VentanaTolvo::seguirElegido);
    actualizarTitulo();
}

QString VentanaTolvo::textoDePestana(const EscenaAbierta* abierta) const {
    // An unsaved scene reads "niveles/uno.tscn *".
    return sinPrefijo(abierta->ruta) + (abierta->modificada ? QStringLiteral(" *") : QString());
}

// True only if the file can be read and its content differs from what was noted; a scene without a
// digest counts as unchanged.
bool VentanaTolvo::cambioEnElDisco(const EscenaAbierta* abierta) const {
    const auto it = huellas.constFind(abierta);
    if (it == huellas.constEnd())
        return false;
    // Un archivo que ya no está no pisa nada: guardarlo no pierde lo de nadie.
    QByteArray bytes;
    if (!quimbal::plataforma::leerEntero(proyecto.enDisco(abierta->ruta), &bytes))
        return false;
    return huella(bytes) != *it;
}

// Writes without asking anything; looking for outside changes is up to guardarEscena. On failure
// the reason stays in motivo.
bool VentanaTolvo::guardarEnDisco(EscenaAbierta* abierta, QString* motivo) {
    const QString destino = proyecto.paraEscribir(abierta->ruta, motivo);
    if (destino.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(destino).absolutePath());
    const QByteArray bytes = abierta->escena->escribir().toUtf8();
    if (!quimbal::plataforma::escribirEntero(destino, bytes, motivo))
        return false;
    // Both steps wait for the write to succeed. Without the new digest, the next save would take
    // our own write for someone else's; and a failed write must not reach guardada().
    huellas.insert(abierta, huella(bytes));
    abierta->guardada();
    return true;
}

bool VentanaTolvo::reemplazarProyectoCambiado(const QString& titulo) {
    // Un archivo que ya no está no pisa nada.
    const QByteArray ahora = huellaEnElDisco(archivoDelProyecto(proyecto));
    // The question appears only if the file can be read and differs from what was noted; any
    // answer other than Yes keeps the one on disk.
    if (ahora.isEmpty() || ahora == huellaDelProyecto)
        return true;
    return QMessageBox::question(this, titulo,
                                 QStringLiteral("«proyecto.mitolvo» cambió en el disco desde que Mi Tolvo lo abrió. "
                                                "¿Reemplazarlo con lo que ves acá?"),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool VentanaTolvo::guardarProyecto(QString* motivo) {
    if (!proyecto.guardar(motivo))
        return false;
    // proyecto.guardar writes the file itself, so the digest is taken by reading back what it
    // left.
    huellaDelProyecto = huellaEnElDisco(archivoDelProyecto(proyecto));
    return true;
}

// With avisar it may ask and show boxes. Without it there are none: a file changed on disk just
// returns false, and a failed write leaves its text in motivoDelAutoguardado.
bool VentanaTolvo::guardarEscena(EscenaAbierta* abierta, bool avisar) {
    if (!abierta)
        return false;
    if (cambioEnElDisco(abierta)) {
        if (!avisar)
            return false;
        const auto respuesta = QMessageBox::question(
            this, QStringLiteral("Guardar"),
            QStringLiteral("«%1» cambió en el disco desde que Mi Tolvo la abrió. ¿Reemplazarla con lo que ves acá?")
                .arg(sinPrefijo(abierta->ruta)),
            QMessageBox::Yes | QMessageBox::No);
        if (respuesta != QMessageBox::Yes)
            return false;
    }
    QString motivo;
    if (guardarEnDisco(abierta, &motivo))
        return true;
    const QString texto = quimbal::plataforma::conMotivo(
        QStringLiteral("No se pudo guardar «%1».").arg(sinPrefijo(abierta->ruta)), motivo);
    if (avisar)
        QMessageBox::warning(this, QStringLiteral("Guardar"), texto);
    else
        motivoDelAutoguardado = texto;
    return false;
}

bool VentanaTolvo::guardarTodo() {
    // paraEscribir de la carpeta misma falla solo cuando la carpeta ya no está. Una sola caja,
    // aunque no haya nada sin guardar: sin la carpeta, F5 correría un juego vacío.
    QString sinCarpeta;
    if (!proyecto.carpeta.isEmpty() && proyecto.paraEscribir(QStringLiteral("res://"), &sinCarpeta).isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Guardar"),
                             quimbal::plataforma::conMotivo(QStringLiteral("No se pudo guardar."), sinCarpeta)
                                 + QStringLiteral(" Si la moviste o le cambiaste el nombre, abrila de nuevo desde "
                                                  "Proyecto → Ir al gestor de proyectos."));
        return false;
    }
    bool bien = true;
    // Goes over a copy because a save can open a box, and the list could change meanwhile. A
    // failure does not stop the rest: every modified scene is tried and the result is false at the
    // end.
    for (EscenaAbierta* abierta : QList<EscenaAbierta*>(escenas))
        if (abierta->modificada && !guardarEscena(abierta, true))
            bien = false;
    // Sin motivo es que el chico no quiso reemplazar lo que otro guardó: ya lo sabe.
    QString problema;
    if (!codigo->guardarTodo(&problema)) {
        if (!problema.isEmpty())
            QMessageBox::warning(this, QStringLiteral("Guardar"), problema);
        bien = false;
    }
    actualizarTitulo();
    return bien;
}

// True also when there was nothing to do. With a modal window open it waits for another turn,
// since that box may be asking about these very changes.
bool VentanaTolvo::autoguardar() {
    if (proyecto.carpeta.isEmpty() || QApplication::activeModalWidget())
        return true;
    bool hayCambios = codigo->hayCambios();
    for (const EscenaAbierta* abierta : escenas)
        hayCambios = hayCambios || abierta->modificada;
    if (!hayCambios)
        return true;

    // Holds the last problem found; the other scenes are still saved.
    QString pendiente;
    for (EscenaAbierta* abierta : QList<EscenaAbierta*>(escenas)) {
        if (!abierta->modificada)
            continue;
        // Checked here as well because guardarEscena without notice would return false giving no
        // reason, and motivoDelAutoguardado could still hold an older one.
        if (cambioEnElDisco(abierta))
            pendiente = QStringLiteral("«%1» cambió en el disco afuera de Mi Tolvo: no se guardó sola para no pisar "
                                       "ese cambio.")
                            .arg(sinPrefijo(abierta->ruta));
        else if (!guardarEscena(abierta, false))
            pendiente = motivoDelAutoguardado;
    }
    QString problema;
    if (!codigo->guardarTodo(&problema, false))
        pendiente = problema;
    actualizarTitulo();

    if (pendiente.isEmpty()) {
        notas->showMessage(
            QStringLiteral("Guardado automático · ") + QTime::currentTime().toString(QStringLiteral("HH:mm")), 5000);
        errorAutoguardado.clear();
        return true;
    }
    // The same problem is reported once, not on each attempt. A successful autosave clears the
    // note, so if it comes back later it is told again.
    if (pendiente != errorAutoguardado) {
        mensaje(QStringLiteral("✖ ") + pendiente
                    + QStringLiteral(" Mi Tolvo lo vuelve a intentar sola; si sigue, probá Archivo → Guardar escena "
                                     "(Ctrl+S)."),
                tema::kError);
        errorAutoguardado = pendiente;
    }
    return false;
}

// True means the caller may go on, either because nothing was pending, because the changes are
// discarded or because everything was saved. Cancelling or a failed save returns false.
bool VentanaTolvo::preguntarSiGuardar() {
    bool hayCambios = codigo->hayCambios();
    for (const EscenaAbierta* abierta : escenas)
        hayCambios = hayCambios || abierta->modificada;
    if (!hayCambios)
        return true;
    const auto respuesta =
        QMessageBox::question(this, QStringLiteral("Mi Tolvo"), QStringLiteral("Hay cambios sin guardar. ¿Guardarlos?"),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (respuesta == QMessageBox::Cancel)
        return false;
    if (respuesta == QMessageBox::Discard)
        return true;
    return guardarTodo();
}

bool VentanaTolvo::cerrarEscena(EscenaAbierta* abierta) {
    if (!abierta || !escenas.contains(abierta))
        return false;
    if (abierta->modificada) {
        const auto respuesta = QMessageBox::question(
            this, QStringLiteral("Cerrar escena"),
            QStringLiteral("¿Guardar los cambios de «%1»?").arg(sinPrefijo(abierta->ruta)),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        if (respuesta == QMessageBox::Cancel)
            return false;
        // If the save fails or the user does not want to replace the file, the scene stays open
        // with its changes.
        if (respuesta == QMessageBox::Save && !guardarEscena(abierta, true))
            return false;
    }
    quitarEscena(abierta);
    return true;
}

// Closes without asking or saving; cerrarEscena asks first, and cerrarEliminadas skips the
// question on purpose.
void VentanaTolvo::quitarEscena(EscenaAbierta* abierta) {
    const int i = escenas.indexOf(abierta);
    if (i < 0)
        return;
    // Leaves the list before its tab goes: closing B among A, B and C leaves A and C in the list
    // when removeTab(1) changes the current tab, so the new index already points to the right
    // scene.
    escenas.removeAt(i);
    // The panels let go of the scene before it is deleted, and escenaActual does not keep pointing
    // to it.
    if (abierta == escenaActual)
        mostrarEscena(nullptr);
    pestanas->removeTab(i);  // si cambia la pestaña actual, currentChanged muestra la otra
    huellas.remove(abierta);
    abierta->deleteLater();
    if (escenas.isEmpty())
        mostrarEscena(nullptr);
}

void VentanaTolvo::nuevaEscena() {
    if (proyecto.carpeta.isEmpty())
        return;
    AgregarNodo dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Nueva escena: ¿qué nodo va arriba de todo?"));
    if (dialogo.exec() != QDialog::Accepted || dialogo.elegido.isEmpty())
        return;
    const QString tipo = dialogo.elegido;
    bool acepto = false;
    const QString nombre = QInputDialog::getText(this, QStringLiteral("Nueva escena"),
                                                 QStringLiteral("Nombre de la escena (por ejemplo, Moneda):"),
                                                 QLineEdit::Normal, Catalogo::el().nombre(tipo), &acepto)
                               .trimmed();
    // Nothing has been written yet, so cancelling either dialog leaves no trace.
    if (!acepto || nombre.isEmpty())
        return;

    const QString base = nombreDeArchivo(nombre);
    QString ruta = QStringLiteral("res://%1.tscn").arg(base);
    // Never replaces a scene: if moneda.tscn exists it tries moneda2.tscn, then moneda3.tscn. base
    // holds only letters, digits and "_", so it cannot bring a "%" that would confuse the second
    // arg.
    for (int n = 2; QFileInfo::exists(proyecto.enDisco(ruta)); ++n)
        ruta = QStringLiteral("res://%1%2.tscn").arg(base).arg(n);

    // El nombre de la raíz sigue la regla de renombrar: "Nivel 1.2" no puede ser un nodo.
    QString nombreRaiz = nombreDeNodo(nombre);
    // A name made only of characters a node does not accept leaves nothing, and the catalogue name
    // of the type takes its place.
    if (nombreRaiz.isEmpty())
        nombreRaiz = nombreDeNodo(Catalogo::el().nombre(tipo));
    Escena escena;
    escena.raiz = std::make_unique<Nodo>();
    escena.raiz->nombre = nombreRaiz;
    escena.raiz->tipo = tipo;
    const QByteArray bytes = escena.escribir().toUtf8();
    QString motivo;
    const QString destino = proyecto.paraEscribir(ruta, &motivo);
    // The scene is written first and then opened like any other, so its tab and digest come from
    // the same path in abrirEscena.
    if (destino.isEmpty() || !quimbal::plataforma::escribirEntero(destino, bytes, &motivo)) {
        QMessageBox::warning(this, QStringLiteral("Nueva escena"),
                             quimbal::plataforma::conMotivo(QStringLiteral("No se pudo crear la escena."), motivo));
        return;
    }
    archivos->refrescar();
    abrirEscena(ruta);
}

void VentanaTolvo::seguirRenombre(const QString& viejo, const QString& nuevo, const QList<Reescrito>& reescritos) {
    for (int i = 0; i < escenas.size(); ++i) {
        EscenaAbierta* abierta = escenas[i];
        if (abierta->ruta == viejo)
            abierta->ruta = nuevo;
        else if (abierta->ruta.startsWith(viejo + QLatin1Char('/')))
            abierta->ruta = nuevo + abierta->ruta.mid(viejo.size());
        else
            continue;
        pestanas->setTabToolTip(i, abierta->ruta);
    }
    seguirRutasDelProyecto(viejo, nuevo, reescritos);
    codigo->seguirRenombre(viejo, nuevo);
    actualizarTitulo();
}

// Como hace Godot al renombrar o mover en su panel de archivos: lo que nombraba la ruta vieja
// en el disco y en lo abierto pasa a la nueva, o la instancia desaparece y el juego no arranca.
// El disco ya lo puso al día el panel, todo junto; acá sigue lo abierto.
void VentanaTolvo::seguirRutasDelProyecto(const QString& viejo, const QString& nuevo,
                                          const QList<Reescrito>& reescritos) {
    for (EscenaAbierta* abierta : escenas) {
        // Done on all open scenes, not just the renamed ones, since any of them may name the old
        // path. The digest moves on only if it matched the file before the rewrite; if not, the
        // old one stays and the next save will ask.
        abierta->seguirRutas([&](const QString& texto) { return cambiarRutas(texto, viejo, nuevo); });
        // Una escena que nadie cambió afuera sigue al día con su archivo reescrito.
        for (const Reescrito& reescrito : reescritos)
            if (reescrito.ruta == abierta->ruta && huellas.value(abierta) == huella(reescrito.antes))
                huellas.insert(abierta, huella(reescrito.despues));
    }
    seguirEscenaPrincipal(proyecto, viejo, nuevo);
    // proyecto.mitolvo también lo reescribió el renombre: si nadie lo había cambiado afuera, sigue al día.
    for (const Reescrito& reescrito : reescritos)
        if (reescrito.ruta == QLatin1String("res://proyecto.mitolvo") && huellaDelProyecto == huella(reescrito.antes))
            huellaDelProyecto = huella(reescrito.despues);
}

// Takes a file or a whole folder, and goes over a copy because quitarEscena removes from the list.
void VentanaTolvo::cerrarEliminadas(const QString& ruta) {
    // Sin guardar: guardarla volvería a crear el archivo que se acaba de borrar.
    for (EscenaAbierta* abierta : QList<EscenaAbierta*>(escenas))
        if (abierta->ruta == ruta || abierta->ruta.startsWith(ruta + QLatin1Char('/')))
            quitarEscena(abierta);
    actualizarTitulo();
}

}  // namespace tolvo
