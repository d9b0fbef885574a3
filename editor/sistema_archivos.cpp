#include "editor/sistema_archivos.h"

#include "editor/iconos.h"
#include "editor/seguir_rutas.h"
#include "modelo/proyecto.h"
#include "modelo/revision_de_escena.h"
#include "plataforma/archivos.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace tolvo {

namespace {

const QString kMimeRes = QStringLiteral("application/x-mi-tolvo-res");
const QString kAvisoPrincipal = QStringLiteral("La escena principal: con ella arranca el juego.");
constexpr int kEsCarpeta = Qt::UserRole + 1;

// Replaces Qt's own item format for drags, so what leaves the tree is a project path and not a
// serialized row.
class ListaArrastrable : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return {kMimeRes}; }
    // Only the first item travels. An empty list still yields an object, just without data, and
    // the caller takes ownership of it.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        auto* datos = new QMimeData;
        if (!items.isEmpty())
            datos->setData(kMimeRes, items.first()->data(0, Qt::UserRole).toString().toUtf8());
        return datos;
    }
};

QString iconoDeArchivo(const QString& nombre) {
    // Only the last suffix counts, in lower case: "Foto.Final.PNG" gives "png" and so the image
    // icon.
    const QString sufijo = QFileInfo(nombre).suffix().toLower();
    if (sufijo == u"tscn") return QStringLiteral("escena");
    if (sufijo == u"tlv") return QStringLiteral("guion");
    static const QStringList imagenes{"png", "jpg", "jpeg", "webp", "svg"};
    static const QStringList sonidos{"wav", "ogg", "mp3"};
    if (imagenes.contains(sufijo)) return QStringLiteral("imagen");
    if (sonidos.contains(sufijo)) return QStringLiteral("sonido");
    return QStringLiteral("archivo");
}

// Un nombre tecleado no puede llevar a otra carpeta ni salirse del proyecto.
bool nombreSeguro(const QString& nombre) {
    // The backslash is refused on every system because Windows takes it as a separator: "a\b"
    // would land in another folder there.
    return !nombre.isEmpty() && nombre != u"." && nombre != u".." && !nombre.contains(u'/')
           && !nombre.contains(u'\\');
}

// Copia entera o nada: se escribe aparte y recién al final reemplaza al que había, así una
// copia que falla a mitad (un pendrive que se saca, el disco lleno) no se lleva el archivo viejo.
bool copiarSobre(const QString& origen, const QString& destino, QString* motivo = nullptr) {
    return quimbal::plataforma::copiarEntero(origen, destino, motivo);
}

// Borrar un enlace saca el enlace: lo que apunta, quizás afuera del proyecto, no se toca.
bool borrar(const QString& enDisco, bool esCarpeta) {
    // This test has to come before the folder one: a link to a folder arrives with esCarpeta true,
    // and removeRecursively() would empty the folder it points to.
    if (QFileInfo(enDisco).isSymLink())
        return QFile::remove(enDisco);
    return esCarpeta ? QDir(enDisco).removeRecursively() : QFile::remove(enDisco);
}

}  // namespace

SistemaArchivos::SistemaArchivos(QWidget* padre) : QWidget(padre) {
    // The widgets hang from this one, so Qt deletes them along with it.
    auto* caja = new QVBoxLayout(this);
    caja->setContentsMargins(4, 4, 4, 4);
    caja->setSpacing(4);
    auto* fila = new QHBoxLayout;
    filtro = new QLineEdit(this);
    filtro->setPlaceholderText(QStringLiteral("Buscar archivo…"));
    filtro->setClearButtonEnabled(true);
    auto* botonTraer = new QToolButton(this);
    botonTraer->setText(QStringLiteral("Traer…"));
    botonTraer->setToolTip(QStringLiteral("Copiar al proyecto una imagen o un sonido"));
    fila->addWidget(filtro, 1);
    fila->addWidget(botonTraer);
    caja->addLayout(fila);

    lista = new ListaArrastrable(this);
    lista->setHeaderHidden(true);
    lista->setIconSize(QSize(16, 16));
    lista->setDragEnabled(true);
    lista->setDragDropMode(QAbstractItemView::DragOnly);
    lista->setContextMenuPolicy(Qt::CustomContextMenu);
    caja->addWidget(lista, 1);

    connect(botonTraer, &QToolButton::clicked, this, &SistemaArchivos::traer);
    connect(filtro, &QLineEdit::textChanged, this, &SistemaArchivos::refrescar);
    connect(lista, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { dobleClic(item); });
    connect(lista, &QWidget::customContextMenuRequested, this, &SistemaArchivos::menu);
    // The tree is rebuilt before discoCambio goes out, so whoever listens finds it already up to
    // date.
    connect(&vigilante, &QFileSystemWatcher::directoryChanged, this, [this] {
        refrescar();
        emit discoCambio();
    });
}

// Keeps the pointer, not a copy: the project has to stay alive until another call replaces it.
// Null leaves the tree empty and nothing watched.
void SistemaArchivos::mostrar(const Proyecto* p) {
    proyecto = p;
    refrescar();
}

// Folders go in first, so that empty ones show too, and then the files, each hung from its
// folder's item. Every QTreeWidgetItem pointer obtained before this call is dangling after it.
void SistemaArchivos::refrescar() {
    lista->clear();
    // Qt prints a warning when removePaths() gets an empty list, hence the check. It runs before
    // the null test so that a closed project leaves no watches behind.
    if (!vigilante.directories().isEmpty()) vigilante.removePaths(vigilante.directories());
    if (!proyecto) return;
    const QString buscado = filtro->text().trimmed();
    const QString base = proyecto->carpeta;

    auto* raiz = new QTreeWidgetItem(lista, {QStringLiteral("res://")});
    raiz->setIcon(0, icono(QStringLiteral("carpeta")));
    raiz->setData(0, Qt::UserRole, QStringLiteral("res://"));
    raiz->setData(0, kEsCarpeta, true);
    // Maps a relative folder path, without a final slash, to its item. The root is stored under
    // the empty path, and that entry is what ends the recursion below.
    QHash<QString, QTreeWidgetItem*> carpetas{{QString(), raiz}};
    QStringList vigiladas{base};

    // Returns the folder's item, creating any missing parents first. For "arte/gatos" with only
    // the root in place, the slash is at 4, so it asks for "arte"; that one has no slash and hangs
    // from the root, and then "gatos" hangs from "arte". It is a std::function because a plain
    // lambda cannot call itself by name.
    std::function<QTreeWidgetItem*(const QString&)> itemDeCarpeta = [&](const QString& ruta) {
        if (auto* item = carpetas.value(ruta)) return item;
        const int barra = ruta.lastIndexOf(u'/');
        auto* padre = itemDeCarpeta(barra < 0 ? QString() : ruta.left(barra));
        auto* item = new QTreeWidgetItem(padre, {ruta.mid(barra + 1)});
        item->setIcon(0, icono(QStringLiteral("carpeta")));
        item->setData(0, Qt::UserRole, QStringLiteral("res://") + ruta);
        item->setData(0, kEsCarpeta, true);
        carpetas.insert(ruta, item);
        // Added only on creation, so each folder is listed once. QFileSystemWatcher does not look
        // into subfolders, so each one needs its own entry.
        vigiladas << QDir(base).filePath(ruta);
        return item;
    };

    const QDir dir(base);
    QDirIterator recorrido(base, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                           QDirIterator::Subdirectories);
    while (recorrido.hasNext()) {
        const QString relativa = dir.relativeFilePath(recorrido.next());
        // Drops ".git" and also "arte/.cache/x": the iterator still walks into hidden folders, so
        // a dot at any level has to be checked.
        if (relativa.startsWith(u'.') || relativa.contains(QStringLiteral("/."))) continue;
        // While searching, folders are not added here; the loop over files creates just the ones
        // that lead to a match.
        if (buscado.isEmpty()) itemDeCarpeta(relativa);
    }

    for (const QString& relativa : proyecto->archivos()) {
        // Without a slash this is -1, so mid(0) below takes the whole name and the file hangs from
        // the root.
        const int barra = relativa.lastIndexOf(u'/');
        const QString nombre = relativa.mid(barra + 1);
        // Compares the file name alone: searching "gato" does not bring up "gatos/perro.png".
        if (!buscado.isEmpty() && !nombre.contains(buscado, Qt::CaseInsensitive)) continue;
        auto* item = new QTreeWidgetItem(itemDeCarpeta(barra < 0 ? QString() : relativa.left(barra)),
                                         {nombre});
        item->setIcon(0, icono(iconoDeArchivo(nombre)));
        item->setData(0, Qt::UserRole, QStringLiteral("res://") + relativa);
        if (relativa == proyecto->escenaPrincipal) item->setToolTip(0, kAvisoPrincipal);
    }
    lista->expandAll();
    vigilante.addPaths(vigiladas);
}

void SistemaArchivos::dobleClic(QTreeWidgetItem* item) {
    if (!item) return;
    const QString ruta = item->data(0, Qt::UserRole).toString();
    // A double click on a folder is left to the tree, which folds or unfolds it.
    if (ruta.isEmpty() || item->data(0, kEsCarpeta).toBool()) return;
    emit abrir(ruta);
}

// The disk folder where new things go: the current item if it is a folder, the one that holds it
// if it is a file, and the project's folder when nothing is selected. Empty without a project.
QString SistemaArchivos::carpetaElegida() const {
    if (!proyecto) return {};
    const QTreeWidgetItem* item = lista->currentItem();
    if (!item) return proyecto->carpeta;
    const QString enDisco = proyecto->enDisco(item->data(0, Qt::UserRole).toString());
    if (item->data(0, kEsCarpeta).toBool()) return enDisco;
    return QFileInfo(enDisco).absolutePath();
}

void SistemaArchivos::menu(const QPoint& posicion) {
    if (!proyecto) return;
    QString ruta = QStringLiteral("res://");
    bool esCarpeta = true;
    QTreeWidgetItem* item = lista->itemAt(posicion);
    if (item) {
        // crearCarpeta() and traer() take their destination from the current item, so the clicked
        // one has to become current before they run.
        lista->setCurrentItem(item);
        ruta = item->data(0, Qt::UserRole).toString();
        esCarpeta = item->data(0, kEsCarpeta).toBool();
    }
    const QString enDisco = proyecto->enDisco(ruta);

    QMenu menu(this);
    menu.addAction(icono(QStringLiteral("carpeta")), QStringLiteral("Crear carpeta"), this,
                   &SistemaArchivos::crearCarpeta);
    menu.addAction(QStringLiteral("Traer…"), this, &SistemaArchivos::traer);
    // The root only gets the entries above: it cannot be renamed, duplicated or deleted from here.
    if (item && ruta != u"res://") {
        menu.addSeparator();
        // These actions capture strings by value and not the item: exec() keeps processing events,
        // and a notice from the watcher can rebuild the tree and free the item while the menu is
        // open.
        menu.addAction(QStringLiteral("Copiar ruta"), this,
                       [ruta] { QApplication::clipboard()->setText(ruta); });
        menu.addAction(QStringLiteral("Renombrar"), this,
                       [this, enDisco, esCarpeta] { renombrar(enDisco, esCarpeta); });
        if (!esCarpeta)
            menu.addAction(QStringLiteral("Duplicar"), this, [this, enDisco] { duplicar(enDisco); });
        menu.addAction(QStringLiteral("Eliminar"), this,
                       [this, ruta, enDisco, esCarpeta] { eliminar(ruta, enDisco, esCarpeta); });
    }
    menu.exec(lista->viewport()->mapToGlobal(posicion));
}

void SistemaArchivos::crearCarpeta() {
    bool bien = false;
    const QString nombre =
        QInputDialog::getText(this, QStringLiteral("Crear carpeta"),
                              QStringLiteral("Nombre de la carpeta:"), QLineEdit::Normal, {}, &bien)
            .trimmed();
    const QString destino = carpetaElegida();
    // Se permiten sub-carpetas ("a/b"), pero nunca una que salga del proyecto.
    if (bien && !nombre.isEmpty() && !destino.isEmpty() && proyecto) {
        // The ".." parts are resolved before checking, so the check sees the real destination:
        // from "arte", "../sonidos" stays inside the project while "../../otra" leaves it.
        const QString ruta = QDir::cleanPath(QDir(destino).filePath(nombre));
        if (!proyecto->comoRes(ruta).isEmpty() && !proyecto->enDisco(proyecto->comoRes(ruta)).isEmpty())
            QDir().mkpath(ruta);
    }
    refrescar();
}

void SistemaArchivos::renombrar(const QString& enDisco, bool esCarpeta) {
    if (enDisco.isEmpty()) return;
    const QFileInfo info(enDisco);
    bool bien = false;
    QString nuevo =
        QInputDialog::getText(this, QStringLiteral("Renombrar"), QStringLiteral("Nuevo nombre:"),
                              QLineEdit::Normal, info.fileName(), &bien)
            .trimmed();
    if (!bien || nuevo.isEmpty()) return;
    // For "gato.png", typing "gata" or "gata." gives "gata.png", while "gata.jpg" stays as typed.
    // Folders are left out because a dot in their name is not an extension.
    if (!esCarpeta) nuevo = conExtensionDe(nuevo, info.fileName());
    const QString destino = info.dir().filePath(nuevo);
    // El renombre y lo que lo nombra cambian juntos o nada: si algo falla, las pestañas no
    // tienen nada que seguir.
    QString error = QStringLiteral("No se pudo renombrar (¿ya hay uno con ese nombre?).");
    QList<Reescrito> reescritos;
    // The order matters: an unsafe name never reaches the disk and keeps the default message,
    // while a failed rename can replace it with its own reason.
    const bool hecho = nombreSeguro(nuevo) && proyecto
                       && renombrarEnElProyecto(*proyecto, enDisco, destino, esCarpeta, &reescritos, &error);
    // The list carries each rewritten file's text before and after, so listeners can follow the
    // change without reading the disk again.
    if (hecho) emit renombro(proyecto->comoRes(enDisco), proyecto->comoRes(destino), reescritos);
    if (!hecho) QMessageBox::warning(this, QStringLiteral("Renombrar"), error);
    refrescar();
    emit cambiaron();
}

void SistemaArchivos::duplicar(const QString& enDisco) {
    if (enDisco.isEmpty()) return;
    const QFileInfo info(enDisco);
    // Sin sufijo la copia no lleva punto final.
    const QString patron = info.suffix().isEmpty() ? QStringLiteral("%1%2")
                                                   : QStringLiteral("%1%2.%3");
    QString destino;
    // Counts from 2 up to the first free name: "gato.png" gives "gato2.png", or "gato3.png" if
    // that one is there.
    for (int n = 2;; ++n) {
        destino = info.dir().filePath(patron.arg(info.completeBaseName()).arg(n).arg(info.suffix()));
        if (!QFileInfo::exists(destino)) break;
    }
    // Una escena o un recurso de Godot llevan su uid en el encabezado: la copia va sin él, como
    // la duplica el editor de Godot, y el motor le da uno propio.
    const QString sufijo = info.suffix().toLower();
    QByteArray bytes;
    // If the scene or resource cannot be read, this is false and the plain copy below is tried,
    // which supplies the reason for the warning.
    const bool deGodot = (sufijo == u"tscn" || sufijo == u"tres") && quimbal::plataforma::leerEntero(enDisco, &bytes);
    QString motivo;
    const bool hecho = deGodot ? quimbal::plataforma::escribirEntero(destino, sinUidPropio(bytes), &motivo)
                               : copiarSobre(enDisco, destino, &motivo);
    if (!hecho)
        QMessageBox::warning(this, QStringLiteral("Duplicar"),
                             quimbal::plataforma::conMotivo(
                                 QStringLiteral("No se pudo duplicar «%1».").arg(info.fileName()), motivo));
    refrescar();
}

void SistemaArchivos::eliminar(const QString& ruta, const QString& enDisco, bool esCarpeta) {
    if (!proyecto || enDisco.isEmpty()) return;
    // The only deletion refused outright, before asking, since the configuration would be left
    // naming a scene that is gone.
    if (ruta == QStringLiteral("res://") + proyecto->escenaPrincipal) {
        QMessageBox::information(
            this, QStringLiteral("Eliminar"),
            QStringLiteral("Es la escena principal: elegí otra en Proyecto → Configuración antes de borrarla."));
        return;
    }
    const QString texto =
        QStringLiteral("¿Eliminar «%1»? No se puede deshacer.").arg(QFileInfo(enDisco).fileName());
    // Closing the dialog does not return Yes either, so it cancels too.
    if (QMessageBox::question(this, QStringLiteral("Eliminar"), texto,
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const bool hecho = borrar(enDisco, esCarpeta);
    // Goes out only if the deletion succeeded, whereas the tree is refreshed either way because
    // the disk may have changed.
    if (hecho) emit elimino(ruta);
    refrescar();
    emit cambiaron();
}

void SistemaArchivos::traer() {
    if (!proyecto) return;
    const QStringList elegidos = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Traer al proyecto"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("Imágenes y sonidos (*.png *.jpg *.jpeg *.webp *.svg *.wav *.ogg *.mp3)"));
    // Cancelling the file dialog gives an empty list: nothing is copied and discoCambio is not
    // emitted.
    for (const QString& origen : elegidos) {
        const QString nombre = QFileInfo(origen).fileName();
        // For a destination that does not exist yet, canonicalFilePath() is empty and so differs
        // from the source's, which lets new files through the comparison below.
        const QString destino = QDir(carpetaElegida()).filePath(nombre);
        // Traído desde su propia carpeta: borrarlo antes de copiar lo perdería.
        if (QFileInfo(origen).canonicalFilePath() == QFileInfo(destino).canonicalFilePath()) continue;
        // Answering No skips just this file; the rest of the selection goes on.
        if (QFileInfo::exists(destino)
            && QMessageBox::question(this, QStringLiteral("Traer"),
                                     QStringLiteral("Ya hay un «%1». ¿Reemplazarlo?").arg(nombre),
                                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            continue;
        QString motivo;
        // A failure is reported for its own file and the loop continues, so one bad file does not
        // hold back the others.
        if (!copiarSobre(origen, destino, &motivo))
            QMessageBox::warning(this, QStringLiteral("Traer"),
                                 quimbal::plataforma::conMotivo(
                                     QStringLiteral("No se pudo traer «%1».").arg(nombre), motivo));
    }
    refrescar();
    // Rearmar el árbol vuelve a poner el vigilante y se come el aviso de la copia: se da acá,
    // para que el inspector ofrezca en el acto lo que se trajo.
    if (!elegidos.isEmpty()) emit discoCambio();
}

}  // namespace tolvo
