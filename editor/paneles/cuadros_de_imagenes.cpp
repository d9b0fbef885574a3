// Cuadros nuevos del panel de cuadros: imágenes enteras del proyecto o
// pedazos de una hoja cortada en columnas y filas.
#include "editor/paneles/panel_cuadros.h"

#include "modelo/nodo.h"
#include "modelo/proyecto.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvo {

namespace {

// Stripped from the paths shown in the dialogs and put before those the project lists; the full
// path travels as item data.
const QString kRes = QStringLiteral("res://");

// Goes by the ending alone, in upper or lower case: "Foto.PNG" passes, and the contents are not
// looked at.
bool esImagen(const QString& ruta) {
    static const QStringList extensiones{QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                         QStringLiteral(".webp"), QStringLiteral(".svg")};
    return std::any_of(extensiones.begin(), extensiones.end(),
                       [&ruta](const QString& e) { return ruta.endsWith(e, Qt::CaseInsensitive); });
}

// The dialog owns the buttons, and the caller still has to place them in its layout.
QDialogButtonBox* botonesAceptar(QDialog* dialogo) {
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialogo);
    QObject::connect(botones, &QDialogButtonBox::accepted, dialogo, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
    return botones;
}

// La grilla de la hoja: los cuadros se recortan en píxeles enteros para
// verlos; lo que se guarda después lleva las fracciones.
void llenarGrilla(QListWidget* grilla, const QPixmap& hoja, int columnas, int filas) {
    // Clearing also drops the selection, which has to go because a cell number means another piece
    // once the columns change.
    grilla->clear();
    const int ancho = hoja.width();
    const int alto = hoja.height();
    // Cells run left to right and then down, so the row of an item in the list is its cell number.
    // With 4 columns, i = 5 is column 1, row 1. The label counts from 1, the index from 0.
    for (int i = 0; i < columnas * filas; ++i) {
        // Multiplying before dividing spreads the remainder: a sheet 130 wide in 4 columns starts
        // its cells at 0, 32, 65 and 97, each 32 wide. Dividing first would put the last one at
        // 96.
        const QRect celda((i % columnas) * ancho / columnas, (i / columnas) * alto / filas, ancho / columnas,
                          alto / filas);
        // An image that could not be read still gets its items, so the count stays at columns ×
        // rows.
        const QPixmap pedazo = hoja.isNull() ? QPixmap() : hoja.copy(celda);
        grilla->addItem(new QListWidgetItem(miniatura(pedazo), QString::number(i + 1)));
    }
}

}  // namespace

// Both dialogs take their choices from here. A null project gives an empty list, which makes them
// return before using the project.
QStringList imagenesDe(const Proyecto* proyecto) {
    QStringList lista;
    if (!proyecto)
        return lista;
    for (const QString& archivo : proyecto->archivos()) {
        if (esImagen(archivo))
            lista.append(kRes + archivo);
    }
    return lista;
}

void PanelCuadros::elegirImagenes() {
    const QStringList imagenes = imagenesDe(proyecto);
    if (imagenes.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Agregar imágenes"),
                                 QStringLiteral("El proyecto no tiene imágenes todavía: traelas con «Traer…» en el "
                                                "Sistema de archivos."));
        return;
    }
    QDialog dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Agregar imágenes"));
    auto* capas = new QVBoxLayout(&dialogo);
    capas->addWidget(new QLabel(QStringLiteral("Elegí una o varias (en el orden en que van):"), &dialogo));
    auto* lista = new QListWidget(&dialogo);
    lista->setViewMode(QListView::ListMode);
    lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lista->setIconSize(QSize(48, 48));
    for (const QString& ruta : imagenes) {
        auto* item = new QListWidgetItem(miniatura(QPixmap(proyecto->enDisco(ruta))), ruta.mid(kRes.size()));
        item->setData(Qt::UserRole, ruta);
        lista->addItem(item);
    }
    capas->addWidget(lista, 1);
    capas->addWidget(botonesAceptar(&dialogo));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // En el orden de la lista, no en el de los clics.
    QStringList elegidas;
    for (int i = 0; i < lista->count(); ++i) {
        if (lista->item(i)->isSelected())
            elegidas.append(lista->item(i)->data(Qt::UserRole).toString());
    }
    agregarImagenes(elegidas);
}

// Gives the row that receives new frames, creating an animation when none is chosen, or -1 when
// there is no node. As it may change the animations, callers must read animaciones() after it, not
// before.
int PanelCuadros::animacionParaAgregar() {
    if (!nodo())
        return -1;
    int a = animacionElegida();
    if (a == -1) {
        // Si ya hay una "default", los cuadros van a la última animación.
        nuevaAnimacion(QStringLiteral("default"));
        // New animations are expected at the end. If the list were still empty this gives -1,
        // which the callers take as a reason to stop.
        a = int(animaciones().size()) - 1;
        listaAnimaciones->setCurrentRow(a);
    }
    return a;
}

void PanelCuadros::agregarImagenes(const QStringList& rutas) {
    const int a = animacionParaAgregar();
    if (a < 0)
        return;
    // Read only now, so that row a also exists when the animation has just been created. The
    // frames go into this local list and reach the node through a single guardar for the whole
    // batch.
    QList<AnimacionDeCuadros> lista = animaciones();
    for (const QString& ruta : rutas)
        lista[a].cuadros.append(Cuadro{QVariant::fromValue(Recurso{QStringLiteral("Texture2D"), ruta}), 1.0});
    guardar(lista);
    // Chosen again after saving, so the panel ends on the animation that received the frames.
    listaAnimaciones->setCurrentRow(a);
}

void PanelCuadros::elegirHoja() {
    const QStringList imagenes = imagenesDe(proyecto);
    if (imagenes.isEmpty())
        return;
    QDialog dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Cuadros desde una hoja"));
    auto* capas = new QVBoxLayout(&dialogo);
    auto* formulario = new QFormLayout;
    auto* imagen = new QComboBox(&dialogo);
    for (const QString& ruta : imagenes)
        imagen->addItem(ruta.mid(kRes.size()), ruta);
    formulario->addRow(QStringLiteral("Imagen"), imagen);
    auto* columnas = new QSpinBox(&dialogo);
    // The minimum of 1, here and for the rows, keeps the divisions in llenarGrilla away from zero;
    // the two maximums allow up to 4096 cells.
    columnas->setRange(1, 64);
    columnas->setValue(4);
    formulario->addRow(QStringLiteral("Columnas"), columnas);
    auto* filas = new QSpinBox(&dialogo);
    filas->setRange(1, 64);
    filas->setValue(1);
    formulario->addRow(QStringLiteral("Filas"), filas);
    capas->addLayout(formulario);
    capas->addWidget(new QLabel(QStringLiteral("Tocá los cuadros que van (en orden). Sin tocar ninguno, van todos:"),
                                &dialogo));
    auto* grilla = new QListWidget(&dialogo);
    grilla->setViewMode(QListView::IconMode);
    grilla->setIconSize(QSize(48, 48));
    // Each click adds or removes one cell without holding a key.
    grilla->setSelectionMode(QAbstractItemView::MultiSelection);
    grilla->setMinimumSize(420, 240);
    capas->addWidget(grilla, 1);
    capas->addWidget(botonesAceptar(&dialogo));

    // Reads the image from disk again on each change and rebuilds the grid with the current
    // numbers.
    const auto rellenar = [this, grilla, imagen, columnas, filas] {
        llenarGrilla(grilla, QPixmap(proyecto->enDisco(imagen->currentData().toString())), columnas->value(),
                     filas->value());
    };
    // The first filling is done by hand: the starting values were set before the connections below
    // existed.
    rellenar();
    connect(imagen, &QComboBox::currentIndexChanged, &dialogo, rellenar);
    connect(columnas, &QSpinBox::valueChanged, &dialogo, rellenar);
    connect(filas, &QSpinBox::valueChanged, &dialogo, rellenar);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // Gathered by walking the grid, so the frames go in cell order, whatever the order of the
    // clicks.
    QList<int> celdas;
    for (int i = 0; i < grilla->count(); ++i) {
        if (grilla->item(i)->isSelected())
            celdas.append(i);
    }
    if (celdas.isEmpty()) {
        for (int i = 0; i < grilla->count(); ++i)
            celdas.append(i);
    }
    agregarDeHoja(imagen->currentData().toString(), columnas->value(), filas->value(), celdas);
}

// Adds one frame per valid cell, each a region of the same image, without writing new image files.
// The counts are checked here too, since they divide the size further down.
void PanelCuadros::agregarDeHoja(const QString& ruta, int columnas, int filas, const QList<int>& celdas) {
    if (!proyecto || !nodo() || columnas <= 0 || filas <= 0)
        return;
    // Solo el encabezado: el tamaño sin decodificar la imagen.
    const QString archivo = proyecto->enDisco(ruta);
    const QSize tamano = archivo.isEmpty() ? QSize() : QImageReader(archivo).size();
    // Sin tamaño no hay cuadros que recortar: se agregarían pedazos sin medida.
    if (!tamano.isValid() || tamano.isEmpty())
        return;
    // Asked for after the image has proved to have a size, so an unreadable one does not leave a
    // new empty animation behind.
    const int a = animacionParaAgregar();
    if (a < 0)
        return;
    QList<AnimacionDeCuadros> lista = animaciones();
    // Real division, unlike the preview: 130 / 4 gives 32.5, so the regions start at 0, 32.5, 65
    // and 97.5 and together cover the full width.
    const double ancho = double(tamano.width()) / columnas;
    const double alto = double(tamano.height()) / filas;
    for (int k : celdas) {
        // Cells outside the sheet are skipped and the others still go in: with 4 columns and 2
        // rows, 0 to 7 are valid.
        if (k < 0 || k >= columnas * filas)
            continue;
        // Same numbering as the grid: in a 130 × 64 sheet of 4 by 2, k = 5 gives x 32.5, y 32,
        // width 32.5 and height 32.
        const QRectF region((k % columnas) * ancho, (k / columnas) * alto, ancho, alto);
        lista[a].cuadros.append(Cuadro{pedazoDeImagen(ruta, region), 1.0});
    }
    guardar(lista);
    listaAnimaciones->setCurrentRow(a);
}

}  // namespace tolvo
