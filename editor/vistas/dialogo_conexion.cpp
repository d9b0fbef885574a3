/*
 * Builds a modal form that links a node's signal to a receiving node and a function name. The
 * constructor fills a tree with the scene, preselects a likely receiver and wires the widgets, so
 * the tree must be full before a row is chosen. Selecting a row runs refrescar, which proposes a
 * name until the user types one and explains where the function will go. Accepting passes through
 * validar, and the caller then reads the choice from receptor and metodo. Rows hold raw node
 * pointers, so the nodes must outlive the dialog.
 */
#include "editor/vistas/dialogo_conexion.h"

#include "editor/iconos.h"
#include "editor/vistas/nombres_de_manejadores.h"
#include "modelo/nodo.h"
#include "modelo/proyecto.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace tolvo {

namespace {

// Minúsculas, números y "_", sin empezar con número. Anclado de punta a punta:
// un "$" suelto también dejaría pasar un salto de línea al final.
const QRegularExpression& patronDeNombre() {
    // Compiled once, on the first call. "_al_tocar2" matches; "2al" and "Al tocar" do not.
    static const QRegularExpression kPatron(QRegularExpression::anchoredPattern(QStringLiteral("[a-z_][a-z0-9_]*")));
    return kPatron;
}

// The pointer travels as void* in the role after the one holding the path. A null row gives a null
// node, so callers can pass currentItem() directly.
Nodo* nodoDeFila(const QTreeWidgetItem* fila) {
    return fila ? static_cast<Nodo*>(fila->data(0, Qt::UserRole + 1).value<void*>()) : nullptr;
}

}  // namespace

DialogoConexion::DialogoConexion(Nodo* raiz, Nodo* emisor, const AvisoDef& aviso, const Proyecto* proyecto,
                                 QWidget* parent)
    : QDialog(parent), emisor(emisor), aviso(aviso), proyecto(proyecto) {
    setWindowTitle(QStringLiteral("Conectar un aviso"));
    resize(440, 480);

    auto* capas = new QVBoxLayout(this);
    // The label is rich text, so a node name containing "<" would be read as markup unless
    // escaped.
    const QString quien = emisor ? emisor->nombre.toHtmlEscaped() : QString();
    auto* pregunta = new QLabel(
        QStringLiteral("Cuando <b>%1</b> mande el aviso <b>%2</b>, ¿qué nodo lo recibe?").arg(quien, aviso.es), this);
    pregunta->setTextFormat(Qt::RichText);
    pregunta->setWordWrap(true);
    capas->addWidget(pregunta);

    arbol = new QTreeWidget(this);
    arbol->setHeaderHidden(true);
    arbol->setIconSize(QSize(16, 16));
    capas->addWidget(arbol, 1);

    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Nombre de la función:"), this));
    nombre = new QLineEdit(this);
    fila->addWidget(nombre, 1);
    capas->addLayout(fila);

    explicacion = new QLabel(this);
    explicacion->setObjectName(QStringLiteral("secundario"));
    explicacion->setTextFormat(Qt::PlainText);
    explicacion->setWordWrap(true);
    capas->addWidget(explicacion);

    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Conectar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    capas->addWidget(botones);

    // El receptor preferido: el primero con código del emisor hacia arriba.
    const Nodo* conCodigo = emisor;
    // The climb starts at the emitter itself and ends null if no node up to the top has code; the
    // emitter's own row is then the fallback.
    while (conCodigo && !tieneCodigo(conCodigo))
        conCodigo = conCodigo->padre;
    if (raiz)
        llenar(raiz, nullptr);
    QTreeWidgetItem* preferida = nullptr;
    QTreeWidgetItem* delEmisor = nullptr;
    for (QTreeWidgetItemIterator it(arbol); *it; ++it) {
        if (conCodigo && nodoDeFila(*it) == conCodigo)
            preferida = *it;
        if (emisor && nodoDeFila(*it) == emisor)
            delEmisor = *it;
    }
    arbol->expandAll();

    connect(arbol, &QTreeWidget::currentItemChanged, this, &DialogoConexion::refrescar);
    // textEdited fires only for typing, not for setText, so the names proposed by refrescar don't
    // count as the user's and keep following the selection.
    connect(nombre, &QLineEdit::textEdited, this, [this] { nombreEditado = true; });
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(botones, &QDialogButtonBox::accepted, this, &DialogoConexion::validar);

    arbol->setCurrentItem(preferida ? preferida : delEmisor);
    refrescar();
}

QString DialogoConexion::receptor() const {
    const QTreeWidgetItem* fila = arbol->currentItem();
    return fila ? fila->data(0, Qt::UserRole).toString() : QString();
}

QString DialogoConexion::metodo() const {
    return nombre->text().trimmed();
}

// Adds the node's row before its children's, so the tree keeps the order of hijos. Each row stores
// the path that receptor returns and the pointer that refrescar needs.
void DialogoConexion::llenar(Nodo* nodo, QTreeWidgetItem* padre) {
    QString texto = nodo->nombre;
    if (tieneCodigo(nodo))
        texto += QStringLiteral("   (tiene código)");
    auto* fila = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(arbol);
    fila->setText(0, texto);
    fila->setIcon(0, iconoDeNodo(nodo->tipo));
    fila->setData(0, Qt::UserRole, nodo->rutaDesdeRaiz());
    fila->setData(0, Qt::UserRole + 1, QVariant::fromValue(static_cast<void*>(nodo)));
    for (Nodo* hijo : nodo->hijos)
        llenar(hijo, fila);
}

// Once nombreEditado is set, changing the receiver updates only the explanation and the typed name
// stays.
void DialogoConexion::refrescar() {
    const Nodo* nodo = nodoDeFila(arbol->currentItem());
    if (!nodo)
        return;
    if (!nombreEditado)
        nombre->setText(metodoParaAviso(aviso.es, emisor, nodo));
    if (tieneCodigo(nodo))
        explicacion->setText(
            QStringLiteral("La función va al final del código de «%1» (si ya está, se usa esa).").arg(nodo->nombre));
    else
        explicacion->setText(
            QStringLiteral("«%1» todavía no tiene código: se le crea, con esta función adentro.").arg(nodo->nombre));
}

// Closes the dialog only with a row selected and a valid name. The raw text is tested, so "
// _al_tocar" is refused rather than trimmed. On refusal the hint replaces the explanation until
// another row is selected.
void DialogoConexion::validar() {
    if (arbol->currentItem() && patronDeNombre().match(nombre->text()).hasMatch()) {
        accept();
        return;
    }
    explicacion->setText(QStringLiteral("El nombre de la función va en minúsculas, sin espacios, tildes ni ñ "
                                        "(por ejemplo, _al_cuerpo_entrando_moneda)."));
}

// Una escena instanciada cuenta con el guion de su raíz.
bool DialogoConexion::tieneCodigo(const Nodo* nodo) const {
    const QString guion = proyecto ? proyecto->codigoDe(nodo) : nodo->guion;
    return !guion.isEmpty();
}

}  // namespace tolvo
