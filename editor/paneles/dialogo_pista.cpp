/*
 * Asks in a modal dialog what a new track animates and joins the answer into one string.
 * llenarArbol walks the nodes from the base down and leaves in each tree item its relative path
 * and its type; choosing an item makes llenarPropiedades look that type up in the catalog and
 * refill the combo. On accepting, the path comes from the current item and the property from the
 * data of the combo, not from the texts shown.
 */
#include "editor/paneles/dialogo_pista.h"

#include "editor/iconos.h"
#include "modelo/catalogo.h"
#include "modelo/nodo.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tolvo {

namespace {

constexpr int kTipo = Qt::UserRole + 1;

// Solo lo que se puede mezclar entre dos claves o saltar de una a otra;
// las enumeraciones quedan afuera porque su número no dice nada.
bool seAnima(const PropiedadDef& p) {
    static const QStringList tipos{QStringLiteral("Vector2"), QStringLiteral("float"), QStringLiteral("int"),
                                   QStringLiteral("bool"), QStringLiteral("Color")};
    return p.opciones.isEmpty() && tipos.contains(p.tipo);
}

// Cuts off the path of the base plus one separator, so the node has to be the base or hang from
// it. With base "A/B" and node "A/B/C", mid(3 + 1) leaves "C". A base without parent needs no cut.
QString rutaRelativa(const Nodo* nodo, const Nodo* base) {
    if (nodo == base)
        return QStringLiteral(".");
    const QString ruta = nodo->rutaDesdeRaiz();
    if (!base->padre)
        return ruta;
    return ruta.mid(base->rutaDesdeRaiz().size() + 1);
}

void llenarArbol(QTreeWidget* arbol, QTreeWidgetItem* arriba, const Nodo* nodo, const Nodo* base,
                 const Nodo* reproductor) {
    // Returning before the item is created also leaves out the children, since the recursion
    // reaches them through here.
    if (nodo == reproductor)
        return;
    auto* item = arriba ? new QTreeWidgetItem(arriba) : new QTreeWidgetItem(arbol);
    item->setText(0, nodo->nombre);
    item->setIcon(0, iconoDeNodo(nodo->tipo));
    item->setData(0, Qt::UserRole, rutaRelativa(nodo, base));
    item->setData(0, kTipo, nodo->tipo);
    for (const Nodo* hijo : nodo->hijos)
        llenarArbol(arbol, item, hijo, base, reproductor);
}

// Leaves the combo empty when there is no item, the catalog doesn't know the type or nothing in it
// can be animated; preguntarPista then returns an empty string.
void llenarPropiedades(QComboBox* propiedades, const QTreeWidgetItem* item) {
    propiedades->clear();
    if (!item)
        return;
    const NodoDef* def = Catalogo::el().porGodot(item->data(0, kTipo).toString());
    if (!def)
        return;
    for (const PropiedadDef& p : def->propiedades)
        if (seAnima(p))
            propiedades->addItem(QStringLiteral("%1 (%2)").arg(p.es, tipoEnCastellano(p.tipo)), p.en);
}

}  // namespace

QString preguntarPista(QWidget* padre, const Nodo* base, const Nodo* reproductor) {
    QDialog dialogo(padre);
    dialogo.setWindowTitle(QStringLiteral("Agregar pista"));
    dialogo.resize(360, 420);
    auto* capas = new QVBoxLayout(&dialogo);
    capas->addWidget(new QLabel(QStringLiteral("¿Qué nodo se anima?"), &dialogo));
    auto* arbol = new QTreeWidget(&dialogo);
    arbol->setHeaderHidden(true);
    capas->addWidget(arbol, 1);
    capas->addWidget(new QLabel(QStringLiteral("¿Qué cosa de ese nodo?"), &dialogo));
    auto* propiedades = new QComboBox(&dialogo);
    capas->addWidget(propiedades);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Agregar"));
    capas->addWidget(botones);
    QObject::connect(botones, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);

    if (base)
        llenarArbol(arbol, nullptr, base, base, reproductor);
    arbol->expandAll();
    // Connected before the first item is chosen below, so that this choice already fills the
    // combo.
    QObject::connect(arbol, &QTreeWidget::currentItemChanged, propiedades,
                     [propiedades](QTreeWidgetItem* actual) { llenarPropiedades(propiedades, actual); });
    if (arbol->topLevelItemCount() > 0)
        arbol->setCurrentItem(arbol->topLevelItem(0));

    if (dialogo.exec() != QDialog::Accepted || !arbol->currentItem())
        return {};
    const QString propiedad = propiedades->currentData().toString();
    if (propiedad.isEmpty())
        return {};
    return arbol->currentItem()->data(0, Qt::UserRole).toString() + QLatin1Char(':') + propiedad;
}

}  // namespace tolvo
