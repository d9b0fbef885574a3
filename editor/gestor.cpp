/*
 * Lists the known projects and lets the user create, open or search for them. refrescar rebuilds
 * the list from two sources, the recent folders kept in QSettings and the subfolders of the
 * projects folder, and shows those that Proyecto manages to open. Choosing or creating a project
 * ends in the abrir signal with its folder; the window itself does not load it for editing.
 * recordar is static and writes to the same settings, so it works without a window, but an open
 * list shows the change after the next refrescar.
 */
#include "editor/gestor.h"

#include "editor/iconos.h"
#include "editor/tema.h"
#include "modelo/proyecto.h"
#include "plataforma/archivos.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace tolvo {

namespace {

constexpr int kMaxRecientes = 30;

// Each call makes a new object over the same stored settings, and destroying it writes out pending
// changes. It travels by pointer because a QObject cannot be copied.
std::unique_ptr<QSettings> ajustes() {
    return std::make_unique<QSettings>(QStringLiteral("Orvalia"), QStringLiteral("Mi Tolvo"));
}

// La clave no puede llevar "/": QSettings la tomaría como grupos.
QString claveUsado(const QString& carpeta) {
    // Works on a copy because replace changes the string in place. "/home/ana/Juego" becomes
    // "usado/|home|ana|Juego", so recordar and refrescar must spell a folder the same way to share
    // its date.
    QString c = carpeta;
    return QStringLiteral("usado/") + c.replace(QLatin1Char('/'), QLatin1Char('|'));
}

// A row of the list before it is shown, gathered first so that the rows can be sorted. usado is
// invalid when no date was stored for that folder.
struct Fila {
    QString nombre;
    QString carpeta;
    QDateTime usado;
};

// El nombre del proyecto hace una sola carpeta adentro de la elegida: sin barras que armen
// carpetas anidadas o lleven afuera ("Nivel 1/2", "..\x"), ni un nombre de puros puntos.
QString nombreDeCarpeta(const QString& nombre) {
    QString limpio = nombre.trimmed();
    // "Nivel 1/2" becomes "Nivel 1-2", one folder instead of two nested ones.
    limpio.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    // A name is made of dots alone when the count of dots equals its length: ".." turns into "__",
    // while "v1.2" has one dot in four characters and stays. An empty name stays empty.
    if (!limpio.isEmpty() && limpio.count(QLatin1Char('.')) == limpio.size())
        limpio.fill(QLatin1Char('_'));
    return limpio;
}

QString carpetaPara(const QString& donde, const QString& nombre) {
    // The result is for showing in the path field; nuevo turns the separators back before using
    // it.
    return QDir::toNativeSeparators(QDir(donde).filePath(nombreDeCarpeta(nombre)));
}

}  // namespace

Gestor::Gestor(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Mi Tolvo — Proyectos"));
    resize(820, 520);
    setStyleSheet(QStringLiteral("background:%1;").arg(tema::kFondo.name()));

    auto* caja = new QHBoxLayout(this);
    caja->setContentsMargins(16, 16, 16, 16);
    caja->setSpacing(16);

    auto* izquierda = new QVBoxLayout;
    auto* titulo = new QLabel(QStringLiteral(
        "<span style=\"font-size:18pt; font-weight:bold; color:#5aac6e;\">Mi Tolvo</span><br>"
        "<span style=\"color:#8a9e8a;\">Tus proyectos</span>"), this);
    titulo->setTextFormat(Qt::RichText);
    izquierda->addWidget(titulo);
    lista = new QListWidget(this);
    lista->setIconSize(QSize(28, 28));
    lista->setStyleSheet(QStringLiteral("QListWidget::item{padding:8px;}"));
    izquierda->addWidget(lista, 1);
    caja->addLayout(izquierda, 1);

    auto* derecha = new QVBoxLayout;
    derecha->setSpacing(8);
    // Buttons appear from top to bottom in the order of these calls, since each call adds its
    // button to the column at once.
    auto boton = [this, derecha](const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setMinimumWidth(170);
        derecha->addWidget(b);
        return b;
    };
    QPushButton* nuevoBoton = boton(QStringLiteral("Nuevo proyecto"));
    nuevoBoton->setDefault(true);
    QPushButton* abrirBoton = boton(QStringLiteral("Abrir proyecto…"));
    QPushButton* buscarBoton = boton(QStringLiteral("Buscar proyectos…"));
    derecha->addSpacing(16);
    editar = boton(QStringLiteral("Editar"));
    derecha->addStretch();
    caja->addLayout(derecha, 0);

    connect(nuevoBoton, &QPushButton::clicked, this, &Gestor::nuevo);
    connect(abrirBoton, &QPushButton::clicked, this, &Gestor::abrirArchivo);
    connect(buscarBoton, &QPushButton::clicked, this, &Gestor::buscar);
    // The row is looked up at the moment of the click, so a click with no current row does
    // nothing.
    connect(editar, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* actual = lista->currentItem())
            emit abrir(actual->data(Qt::UserRole).toString());
    });
    connect(lista, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // La fila de aviso no tiene carpeta: no pide nada.
        const QString carpeta = item->data(Qt::UserRole).toString();
        if (!carpeta.isEmpty())
            emit abrir(carpeta);
    });
    // The button follows the current row: it is disabled when the row goes away, as when the list
    // is cleared.
    connect(lista, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* actual) { editar->setEnabled(actual != nullptr); });

    // Comes last because refrescar uses both lista and editar, which have to exist by then.
    refrescar();
}

QString Gestor::carpetaDeProyectos() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Mi Tolvo"));
}

void Gestor::refrescar() {
    lista->clear();
    auto conf = ajustes();
    // The recent folders go in first, so a project that is also in the projects folder is taken
    // from here and its second appearance is dropped.
    QStringList candidatas = conf->value(QStringLiteral("recientes")).toStringList();
    const QDir proyectos(carpetaDeProyectos());
    for (const QString& entrada : proyectos.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        candidatas.append(proyectos.filePath(entrada));

    QList<Fila> filas;
    QSet<QString> tomadas;
    for (const QString& candidata : std::as_const(candidatas)) {
        // Made absolute before comparing, so that a relative and an absolute path to one folder
        // count as the same project.
        const QString absoluta = QDir(candidata).absolutePath();
        if (tomadas.contains(absoluta))
            continue;
        // Noted before trying to open it, so a folder that fails is not tried again when it shows
        // up in the other source.
        tomadas.insert(absoluta);
        Proyecto proyecto;
        // A folder that does not open is left out of the view but stays among the recent ones, so
        // it comes back if it can be opened later.
        if (!proyecto.abrir(absoluta))
            continue;
        filas.append({proyecto.nombre, absoluta, conf->value(claveUsado(absoluta)).toDateTime()});
    }
    // Compares by the rules of the user's language; by character code, "Ábaco" would come after
    // "Zorro".
    std::sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) {
        return QString::localeAwareCompare(a.nombre, b.nombre) < 0;
    });

    for (const Fila& fila : std::as_const(filas)) {
        const QString cuando = fila.usado.isValid()
            ? QStringLiteral("   ·   ") + fila.usado.toString(QStringLiteral("dd/MM/yyyy hh:mm"))
            : QString();
        // Passing the list to the constructor adds the row to it, and the list then owns it.
        auto* item = new QListWidgetItem(
            icono(QStringLiteral("escena")),
            QStringLiteral("%1\n%2%3").arg(quimbal::plataforma::textoAcotado(fila.nombre),
                                            QDir::toNativeSeparators(fila.carpeta), cuando),
            lista);
        // The path is kept with its plain separators, apart from the visible text, because this
        // value is what abrir sends.
        item->setData(Qt::UserRole, fila.carpeta);
    }
    if (filas.isEmpty()) {
        auto* aviso = new QListWidgetItem(
            QStringLiteral("Todavía no hay proyectos. Tocá «Nuevo proyecto» para empezar."), lista);
        // Without flags the notice can be neither selected nor activated as a project.
        aviso->setFlags(Qt::NoItemFlags);
    }
    editar->setEnabled(false);
}

void Gestor::recordar(const QString& carpeta) {
    auto conf = ajustes();
    QStringList recientes = conf->value(QStringLiteral("recientes")).toStringList();
    // Removing before prepending moves a known folder to the front without repeating it: with A,
    // B, C stored, recording C leaves C, A, B.
    recientes.removeAll(carpeta);
    recientes.prepend(carpeta);
    // The folder unused for longest drops off the end. Its date stays stored, so refrescar can
    // still show it if the folder lies in the projects folder.
    if (recientes.size() > kMaxRecientes)
        recientes = recientes.mid(0, kMaxRecientes);
    conf->setValue(QStringLiteral("recientes"), recientes);
    conf->setValue(claveUsado(carpeta), QDateTime::currentDateTime());
}

void Gestor::buscar() {
    const QString raiz = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Buscar proyectos en…"), carpetaDeProyectos(), QFileDialog::ShowDirsOnly);
    if (raiz.isEmpty())
        return;
    int cuantos = 0;
    QDirIterator recorrido(raiz, {QStringLiteral("proyecto.mitolvo")}, QDir::Files,
                           QDirIterator::Subdirectories);
    while (recorrido.hasNext()) {
        recorrido.next();
        // Each find goes to the front, so the last one found ends up as the most recent.
        recordar(recorrido.fileInfo().absolutePath());
        ++cuantos;
    }
    refrescar();
    QMessageBox::information(this, QStringLiteral("Buscar proyectos"),
                             QStringLiteral("Se encontraron %1 proyectos.").arg(cuantos));
}

void Gestor::abrirArchivo() {
    const QString archivo = QFileDialog::getOpenFileName(
        this, QStringLiteral("Abrir proyecto"), carpetaDeProyectos(),
        QStringLiteral("Proyectos de Mi Tolvo (proyecto.mitolvo)"));
    // The dialog picks the project file, but abrir carries the folder that holds it.
    if (!archivo.isEmpty())
        emit abrir(QFileInfo(archivo).absolutePath());
}

void Gestor::nuevo() {
    // Lives on the stack and owns the widgets below, so ruta can still be read after exec returns.
    QDialog dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Nuevo proyecto"));
    auto* caja = new QVBoxLayout(&dialogo);
    auto* formulario = new QFormLayout;
    caja->addLayout(formulario);

    auto* nombre = new QLineEdit(QStringLiteral("Mi juego"), &dialogo);
    nombre->selectAll();
    formulario->addRow(QStringLiteral("Nombre del proyecto"), nombre);
    auto* fila = new QHBoxLayout;
    auto* ruta = new QLineEdit(carpetaPara(carpetaDeProyectos(), nombre->text()), &dialogo);
    // Del ancho que le daba el formulario, la ruta se veía cortada por el principio.
    ruta->setMinimumWidth(ruta->fontMetrics().averageCharWidth() * 52);
    auto* elegir = new QPushButton(QStringLiteral("…"), &dialogo);
    fila->addWidget(ruta, 1);
    fila->addWidget(elegir);
    formulario->addRow(QStringLiteral("Ruta"), fila);

    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Crear"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    caja->addWidget(botones);

    connect(nombre, &QLineEdit::textEdited, &dialogo,
            [ruta](const QString& texto) { ruta->setText(carpetaPara(carpetaDeProyectos(), texto)); });
    connect(elegir, &QPushButton::clicked, &dialogo, [&dialogo, nombre, ruta] {
        const QString donde = QFileDialog::getExistingDirectory(
            &dialogo, QStringLiteral("¿Dónde va el proyecto?"), carpetaDeProyectos(),
            QFileDialog::ShowDirsOnly);
        // Cancelling the folder dialog gives an empty string and leaves the path as it was.
        if (!donde.isEmpty())
            ruta->setText(carpetaPara(donde, nombre->text()));
    });
    connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    // The button does not accept the dialog directly: it closes just when the project was created.
    // An empty name or a failure keeps it open with what the user typed.
    connect(botones, &QDialogButtonBox::accepted, &dialogo, [&dialogo, nombre, ruta] {
        const QString limpio = nombre->text().trimmed();
        if (limpio.isEmpty())
            return;
        QString error;
        if (Proyecto::crear(QDir::fromNativeSeparators(ruta->text()), limpio, &error))
            dialogo.accept();
        else
            QMessageBox::warning(&dialogo, QStringLiteral("Nuevo proyecto"), error);
    });

    // Accepted implies that Proyecto::crear succeeded, so the folder sent here already holds a
    // project.
    if (dialogo.exec() == QDialog::Accepted)
        emit abrir(QDir::fromNativeSeparators(ruta->text()));
}

}  // namespace tolvo
