#include "editor/vistas/agregar_nodo.h"

#include "editor/iconos.h"
#include "modelo/datos_guia.h"

#include <QBrush>
#include <QColor>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvo {

namespace {

constexpr int kRolDescripcion = Qt::UserRole + 1;

bool esFilaDeTipo(const QTreeWidgetItem* fila) {
    return !fila->data(0, Qt::UserRole).toString().isEmpty();
}

// Qué tan bien coincide una fila con lo buscado; menos es mejor, -1 es que no coincide.
// El nombre antes que la clase de Godot y la clase antes que la descripción: buscar «forma»
// tiene que dar FormaColision2D y no un nodo cuya descripción dice «información».
int coincidencia(const QTreeWidgetItem* fila, const QString& texto) {
    if (texto.isEmpty())
        return 0;
    const QString nombre = fila->text(0);
    if (nombre.compare(texto, Qt::CaseInsensitive) == 0)
        return 0;
    if (nombre.startsWith(texto, Qt::CaseInsensitive))
        return 1;
    if (nombre.contains(texto, Qt::CaseInsensitive))
        return 2;
    if (!esFilaDeTipo(fila))
        return -1;
    if (fila->data(0, Qt::UserRole).toString().contains(texto, Qt::CaseInsensitive))
        return 3;
    if (fila->data(0, kRolDescripcion).toString().contains(texto, Qt::CaseInsensitive))
        return 4;
    return -1;
}

struct Mejor {
    QTreeWidgetItem* fila = nullptr;
    int puntaje = 0;
};

// Recorre todas las filas (cada una antes que las de abajo); devuelve si la fila quedó a la vista.
// La mejor fila de tipo queda en `mejor`; entre dos igual de buenas, la primera.
bool filtrarFila(QTreeWidgetItem* fila, const QString& texto, Mejor* mejor) {
    const int puntaje = coincidencia(fila, texto);
    const bool esta = puntaje >= 0;
    if (esta && !texto.isEmpty() && esFilaDeTipo(fila) && (!mejor->fila || puntaje < mejor->puntaje))
        *mejor = {fila, puntaje};
    bool algunHijo = false;
    for (int i = 0; i < fila->childCount(); ++i)
        algunHijo = filtrarFila(fila->child(i), texto, mejor) || algunHijo;
    const bool seVe = esta || algunHijo;
    fila->setHidden(!seVe);
    return seVe;
}

}  // namespace

AgregarNodo::AgregarNodo(QWidget* parent, const Catalogo& catalogo)
    : QDialog(parent), catalogo(catalogo) {
    setWindowTitle(QStringLiteral("Agregar nodo"));
    resize(460, 560);

    auto* capas = new QVBoxLayout(this);
    buscador = new QLineEdit(this);
    buscador->setPlaceholderText(QStringLiteral("Buscar: personaje, imagen, texto, choque…"));
    buscador->setClearButtonEnabled(true);
    capas->addWidget(buscador);

    arbol = new QTreeWidget(this);
    arbol->setColumnCount(1);
    arbol->setHeaderHidden(true);
    arbol->setIconSize(QSize(16, 16));
    capas->addWidget(arbol, 1);

    descripcion = new QLabel(this);
    descripcion->setObjectName(QStringLiteral("secundario"));
    descripcion->setWordWrap(true);
    descripcion->setMinimumHeight(64);
    descripcion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    descripcion->setTextFormat(Qt::RichText);
    capas->addWidget(descripcion);

    botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* crear = botones->button(QDialogButtonBox::Ok);
    crear->setText(QStringLiteral("Crear"));
    crear->setDefault(true);
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    capas->addWidget(botones);

    armarFilas();

    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buscador, &QLineEdit::textChanged, this, &AgregarNodo::filtrar);
    connect(arbol, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* actual) { cambioLaFila(actual); });
    connect(arbol, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* fila) {
        if (!esFilaDeTipo(fila))
            return;
        elegido = fila->data(0, Qt::UserRole).toString();
        accept();
    });

    crear->setEnabled(false);
    if (QTreeWidgetItem* inicial = filaDe.value(QStringLiteral("Nodo2D")))
        arbol->setCurrentItem(inicial);
    buscador->setFocus();
}

// Una fila por nombre: si ya existe se devuelve esa, sin mirar el padre pedido.
QTreeWidgetItem* AgregarNodo::fila(const QString& nombre, QTreeWidgetItem* padre) {
    if (QTreeWidgetItem* hecha = filaDe.value(nombre))
        return hecha;
    auto* nueva = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(arbol);
    nueva->setText(0, nombre);

    QString clase;
    if (const NodoDef* def = catalogo.porNombre(nombre))
        clase = def->en;
    else if (nombre == QLatin1String("NodoBase"))
        clase = QStringLiteral("Node");

    if (!clase.isEmpty()) {
        nueva->setIcon(0, iconoDeNodo(clase));
        nueva->setData(0, Qt::UserRole, clase);
        nueva->setData(0, kRolDescripcion, DatosGuia::descripcionDeNodo(nombre));
        nueva->setToolTip(0, nombre);
    } else {
        // Las familias agrupan; no se crean, por eso no se pueden seleccionar.
        nueva->setIcon(0, iconoDeNodo(nombre));
        nueva->setToolTip(0, QStringLiteral("Familia %1: no se crea, agrupa a los de abajo").arg(nombre));
        nueva->setForeground(0, QBrush(QColor::fromRgbF(0.9f, 0.55f, 0.1f, 1.0f)));
        nueva->setFlags(nueva->flags() & ~Qt::ItemIsSelectable);
    }
    filaDe.insert(nombre, nueva);
    return nueva;
}

void AgregarNodo::armarFilas() {
    fila(QStringLiteral("NodoBase"), nullptr);
    for (const NodoDef& def : catalogo.nodos) {
        QStringList familia = def.hereda;
        familia.removeAll(QStringLiteral("Objeto"));
        std::reverse(familia.begin(), familia.end());
        QTreeWidgetItem* arriba = nullptr;
        for (const QString& nombre : familia)
            arriba = fila(nombre, arriba);
        fila(def.es, arriba);
    }
    arbol->sortItems(0, Qt::AscendingOrder);
    arbol->expandAll();
}

void AgregarNodo::cambioLaFila(QTreeWidgetItem* actual) {
    // Una fila que la búsqueda escondió no se elige: si no, Enter agregaría un nodo que no se ve.
    const bool seVe = actual && !actual->isHidden();
    elegido = seVe ? actual->data(0, Qt::UserRole).toString() : QString();
    botones->button(QDialogButtonBox::Ok)->setEnabled(!elegido.isEmpty());
    if (elegido.isEmpty())
        descripcion->clear();
    else
        descripcion->setText(QStringLiteral("<b>%1</b><br>%2")
                                 .arg(actual->text(0), actual->data(0, kRolDescripcion).toString()));
}

void AgregarNodo::filtrar() {
    const QString texto = buscador->text().trimmed();
    Mejor mejor;
    for (int i = 0; i < arbol->topLevelItemCount(); ++i)
        filtrarFila(arbol->topLevelItem(i), texto, &mejor);
    if (mejor.fila)
        arbol->setCurrentItem(mejor.fila);
    // Aunque no cambie de fila, la actual pudo quedar escondida o volver a verse.
    cambioLaFila(arbol->currentItem());
}

}  // namespace tolvo
