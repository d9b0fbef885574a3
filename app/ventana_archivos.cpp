// Los archivos de la obra desde la ventana: nuevo, abrir, guardar y traer.
#include "app/ventana.h"

#include "app/archivos_de_obra.h"
#include "app/como_es.h"
#include "app/estilo.h"
#include "lenguaje/motor.h"
#include "plataforma/archivos.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace quimbal {

namespace {

// Both file pickers start somewhere under Documents: the one for resources right here, the one for
// obras in carpetaDeProyectos().
QString documentos() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Does double duty: it is the title of the file dialog and also the name of the filter that
// filtroDe builds.
QString tituloParaElegir(TipoRecurso tipo) {
    switch (tipo) {
    case TipoRecurso::Imagen: return QStringLiteral("Elegí una imagen");
    case TipoRecurso::Sonido: return QStringLiteral("Elegí un sonido");
    default: return QStringLiteral("Elegí una música");
    }
}

// The phrase completes the sentence «Así va a aparecer %1:» that traerArchivo shows when it asks
// for the name, so each one has to read well after those words.
QString dondeAparece(TipoRecurso tipo) {
    switch (tipo) {
    case TipoRecurso::Imagen: return QStringLiteral("en «Imagen», en «Cómo es»");
    case TipoRecurso::Sonido: return QStringLiteral("en la lista de «Hacer sonar»");
    default: return QStringLiteral("en la lista de «Reproducir la música»");
    }
}

QString filtroDe(TipoRecurso tipo) {
    QStringList patrones;
    for (const QString& extension : extensionesDe(tipo))
        patrones << QStringLiteral("*.") + extension;
    return QStringLiteral("%1 (%2)").arg(tituloParaElegir(tipo), patrones.join(u' '));
}

}  // namespace

QString Ventana::carpetaDeProyectos() const {
    return carpetaDeObras();
}

// Ignoring the event keeps the window open, so a cancelled question or a save that failed never
// closes over unsaved work.
void Ventana::closeEvent(QCloseEvent* evento) {
    if (sePuedeDejarLaObra())
        evento->accept();
    else
        evento->ignore();
}

// Whoever is about to drop the current obra asks here first and stops on false. With nothing
// modified it answers true without showing a dialog.
bool Ventana::sePuedeDejarLaObra() {
    if (!modificada)
        return true;
    switch (QMessageBox::question(this, QStringLiteral("Mi Quimbal"), QStringLiteral("Hay cambios sin guardar. ¿Guardarlos?"),
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
    // The answer is guardar's own: a failed write, or a No to replacing the copy on disk, also
    // counts as not being able to leave the obra.
    case QMessageBox::Save: return guardar();
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

// The common last step of nuevo and abrirCarpeta. It asks nothing and doesn't stop the motor: both
// callers stop it before coming here, and unsaved changes must have been settled by then.
void Ventana::ponerObra(const Obra& nueva, const QString& carpetaNueva) {
    obra = nueva;
    carpeta = carpetaNueva;
    // Needs carpeta already changed, because the fingerprint is read from that folder. It becomes
    // the base that reemplazarObraCambiada compares against at the next save.
    huella = huellaDeObra(carpeta);
    modificada = false;
    // The chosen id belonged to a piece of the previous obra, so the choice is emptied before the
    // panels are redrawn with the new one.
    elegir(QString());
    refrescar(true);
    comoEs->mostrar(QString());
    // Lo que decía la línea de estado era de la obra de antes (un error al abrir otra, por ejemplo).
    if (carpetaNueva.isEmpty())
        decir(QStringLiteral("Listo: empezaste un juego nuevo."));
    else
        decir(QStringLiteral("Listo: abriste «%1».").arg(plataforma::textoAcotado(obra.nombre, 60)));
}

void Ventana::nuevo() {
    // The question goes before stopping the motor: if the child cancels, the running game isn't
    // interrupted.
    if (!sePuedeDejarLaObra())
        return;
    motor->detener();
    // An empty folder marks an obra that was never saved; guardar picks one for it the first time.
    ponerObra(Obra::nueva(), QString());
}

void Ventana::abrir() {
    const QString ruta = QFileDialog::getExistingDirectory(this, QStringLiteral("Abrir un juego"), carpetaDeProyectos(),
                                                           QFileDialog::ShowDirsOnly);
    // The order of the two conditions matters: closing the picker without a folder returns before
    // any question about unsaved changes appears.
    if (ruta.isEmpty() || !sePuedeDejarLaObra())
        return;
    abrirCarpeta(ruta);
}

// Returns false when nothing was opened and true once the obra is in place, even if some of its
// resource files are missing. It doesn't ask about unsaved changes: abrir does so before calling,
// and any other caller has to take care of it too.
bool Ventana::abrirCarpeta(const QString& ruta) {
    const QString dir = carpetaParaAbrir(ruta, carpetaDeProyectos());
    // It's read into a local, so a folder with no obra, a damaged one or a newer one leaves the
    // current obra, its folder and the running motor untouched.
    Obra leida;
    QString motivo;
    switch (leerObra(dir, &leida, &motivo)) {
    case Lectura::SinObra:
        decir(QStringLiteral("En esa carpeta no hay un juego de Mi Quimbal."), estilo::kCuidado);
        return false;
    case Lectura::Danada:
        // Abrirlo como obra vacía dejaría que el próximo guardar lo pise.
        decir(motivo.isEmpty()
                  ? QStringLiteral("El juego de esa carpeta está dañado y no se puede abrir: su archivo queda como estaba.")
                  : QStringLiteral("El juego de esa carpeta no se puede abrir: su obra.json %1. Queda como estaba.")
                        .arg(motivo),
              estilo::kAlgoNoFunciona);
        return false;
    case Lectura::Nueva:
        decir(QStringLiteral("El juego de esa carpeta se hizo con una versión más nueva de Mi Quimbal: abrilo con "
                             "esa versión. Su archivo queda como estaba."),
              estilo::kAlgoNoFunciona);
        return false;
    case Lectura::Leida:
        break;
    }
    // Only reached with a complete reading. The motor stops before ponerObra replaces the obra it
    // was running.
    motor->detener();
    ponerObra(leida, dir);
    // Checked after ponerObra, when obra is already the one just read. The warning is also said
    // after ponerObra's «Listo», so it is the last message.
    const QStringList faltan = archivosQueFaltan(obra, carpetaRecursos());
    if (!faltan.isEmpty())
        decir(QStringLiteral("Cuidado: en la carpeta «recursos» de tu juego faltan estos archivos: %1.")
                  .arg(faltan.join(QStringLiteral(", "))),
              estilo::kCuidado);
    return true;
}

// Otra ventana (u otro programa) guardó la obra después de leerla acá: no se pisa sin preguntar.
bool Ventana::reemplazarObraCambiada() {
    // Asks only when there is a fingerprint on disk and it differs from the stored one. For
    // example, if it was A on opening and another window saved and left B, B ≠ A brings up the
    // question; if it is still A, saving goes on silently.
    const QByteArray ahora = huellaDeObra(carpeta);
    if (ahora.isEmpty() || ahora == huella)
        return true;
    return QMessageBox::question(this, QStringLiteral("Guardar"),
                                 QStringLiteral("«%1» cambió en el disco desde que Mi Quimbal lo abrió. ¿Reemplazarlo "
                                                "con lo que ves acá?")
                                     .arg(plataforma::textoAcotado(QFileInfo(carpeta).fileName())),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Chooses the folder if there is none, checks that nobody else changed the file, writes, and only
// then marks the obra as saved. When it returns false the changes are still pending.
bool Ventana::guardar() {
    // The name of the obra decides the folder only on the first save; from then on the same folder
    // is reused, even if the obra is renamed. A first save has no earlier reading to compare with,
    // so it skips the question about replacing.
    if (carpeta.isEmpty())
        carpeta = carpetaParaGuardar(carpetaDeProyectos(), obra.nombre);
    else if (!reemplazarObraCambiada())
        return false;
    QString motivo;
    if (!guardarObra(obra, carpeta, &motivo)) {
        decir(plataforma::conMotivo(QStringLiteral("No se pudo guardar."), motivo), estilo::kAlgoNoFunciona);
        return false;
    }
    // Takes the fingerprint of what was just written. Without this, the next save would mistake
    // our own write for somebody else's change and ask about replacing it.
    huella = huellaDeObra(carpeta);
    modificada = false;
    decir(QStringLiteral("Guardado en Documentos › Mi Quimbal › %1.").arg(QFileInfo(carpeta).fileName()));
    return true;
}

void Ventana::traer() {
    QDialog dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Traer a mi juego"));
    auto* capa = new QVBoxLayout(&dialogo);
    auto* fila = new QHBoxLayout;
    capa->addLayout(fila);
    struct Boton {
        TipoRecurso tipo;
        const char* simbolo;
        QString texto;
    };
    const Boton botones[] = {
        {TipoRecurso::Imagen, "🖼", QStringLiteral("Una imagen\n(un dibujo para una pieza o el fondo)")},
        {TipoRecurso::Sonido, "🔊", QStringLiteral("Un sonido\n(para «Hacer sonar»)")},
        {TipoRecurso::Musica, "🎵", QStringLiteral("Una música\n(para «Reproducir la música»)")},
    };
    // -1 means no button was pressed. The buttons store the type here as an int and then accept
    // the dialog; the references they capture hold because exec() doesn't return until the dialog
    // is closed.
    int elegido = -1;
    for (const Boton& b : botones) {
        auto* boton = new QPushButton(QString::fromUtf8(b.simbolo) + u'\n' + b.texto, &dialogo);
        boton->setMinimumSize(190, 110);
        connect(boton, &QPushButton::clicked, &dialogo, [&dialogo, &elegido, tipo = b.tipo] {
            elegido = int(tipo);
            dialogo.accept();
        });
        fila->addWidget(boton);
    }
    auto* nota = new QLabel(QStringLiteral("Se copia adentro de tu juego: viaja con él aunque después borres el original."),
                            &dialogo);
    nota->setObjectName(QStringLiteral("ayuda"));
    capa->addWidget(nota);
    if (dialogo.exec() != QDialog::Accepted || elegido < 0)
        return;

    const auto tipo = TipoRecurso(elegido);
    // An image still needs a place to go, so traerImagen takes over and, with no destination
    // given, asks for it. Sounds and music only have to appear in their lists.
    if (tipo == TipoRecurso::Imagen) {
        traerImagen(QString());
        return;
    }
    const QString nombre = traerArchivo(tipo);
    if (nombre.isEmpty())
        return;
    const bool sonido = tipo == TipoRecurso::Sonido;
    decir(QStringLiteral("Listo: «%1» ya está en tus %2. Elegilo en los bloques de %3.")
              .arg(nombre, sonido ? QStringLiteral("sonidos") : QStringLiteral("músicas"),
                   sonido ? QStringLiteral("Sonido") : QStringLiteral("Música")));
}

// Picks a file, asks for a name and hands both to the obra. Cancelling either dialog, or failing
// along the way, returns an empty name, and callers take that as nothing brought.
QString Ventana::traerArchivo(TipoRecurso tipo) {
    const QString archivo = QFileDialog::getOpenFileName(this, tituloParaElegir(tipo), documentos(), filtroDe(tipo));
    if (archivo.isEmpty())
        return {};
    bool aceptado = false;
    // The suggested name comes from the file without its last extension: «mi.perro.png» gives
    // «mi.perro», which then goes through nombreParaRecurso.
    const QString pedido = QInputDialog::getText(
        this, QStringLiteral("¿Cómo se va a llamar?"), QStringLiteral("Así va a aparecer %1:").arg(dondeAparece(tipo)),
        QLineEdit::Normal, Obra::nombreParaRecurso(QFileInfo(archivo).completeBaseName()), &aceptado);
    if (!aceptado)
        return {};
    // The resource goes into the folder of the obra, so an obra that was never saved is saved
    // first. If that fails, nothing is brought.
    if (carpeta.isEmpty() && !guardar())
        return {};
    QString error;
    const QString nombre = obra.traer(archivo, tipo, carpetaRecursos(), &error, pedido);
    if (nombre.isEmpty()) {
        decir(error, estilo::kCuidado);
        return {};
    }
    guardar();
    refrescar(true);
    return nombre;
}

// The destination can be «fondo», «disfraz:» followed by a piece id, or just a piece id; empty
// means asking the child. If it matches no piece, nothing is assigned, but the image has already
// been brought.
void Ventana::traerImagen(const QString& pedido) {
    const QString nombre = traerArchivo(TipoRecurso::Imagen);
    if (nombre.isEmpty())
        return;
    QString destino = pedido;
    if (destino.isEmpty()) {
        const Pieza* p = obra.pieza(elegida);
        // With no piece chosen, or with a cartel, the image is offered for the background;
        // otherwise, for the chosen piece.
        const bool deFondo = !p || esCartel(p->modelo);
        const QString pregunta = deFondo ? QStringLiteral("¿La ponemos de fondo del escenario?")
                                         : QStringLiteral("¿Le ponemos esta imagen a «%1»?").arg(p->nombre);
        // The id is kept rather than the pointer: the piece is looked up again after the dialog
        // closes.
        const QString id = p ? p->id : QString();
        if (QMessageBox::question(this, QStringLiteral("Tu imagen"), pregunta, QMessageBox::Yes | QMessageBox::No) ==
            QMessageBox::Yes)
            destino = deFondo ? QStringLiteral("fondo") : id;
    }
    if (destino == u"fondo") {
        obra.escenaElegida().imagen = nombre;
        // traerArchivo saved before the image had a place, so placing it is a new change that
        // waits for the next save. The same goes for the two cases below.
        modificada = true;
    } else if (destino.startsWith(QLatin1String("disfraz:"))) {
        // Skips the 8 characters of «disfraz:», so «disfraz:p3» looks up the piece «p3». A costume
        // is added to the list, while a plain piece id replaces the main image.
        if (Pieza* p = obra.pieza(destino.mid(8))) {
            p->masDisfraces << nombre;
            modificada = true;
        }
    } else if (Pieza* p = obra.pieza(destino)) {
        p->imagen = nombre;
        modificada = true;
    }
    refrescar(true);
    comoEs->mostrar(elegida);
    decir(QStringLiteral("Listo: «%1» ya está en tus imágenes.").arg(nombre));
}

}  // namespace quimbal
