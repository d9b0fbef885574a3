/*
 * Edits the group names kept in the chosen node of the open scene. mostrar ties the panel to one
 * scene, and from then on the scene's eligio signal runs rehacer, which empties the list and fills
 * it again from the node. agregar and quitar write straight into the node's grupos, announce the
 * change through cambioUnNodo and then rebuild the list, so the node, and not the widget, holds
 * the truth.
 */
#include "editor/vistas/panel_grupos.h"

#include "editor/escena_abierta.h"
#include "modelo/nodo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvo {

PanelGrupos::PanelGrupos(QWidget* parent) : QWidget(parent) {
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(4, 4, 4, 4);

    explicacion = new QLabel(this);
    explicacion->setObjectName(QStringLiteral("secundario"));
    explicacion->setWordWrap(true);
    capas->addWidget(explicacion);

    auto* fila = new QHBoxLayout;
    auto* campo = new QLineEdit(this);
    campo->setPlaceholderText(QStringLiteral("Nombre del grupo (por ejemplo, enemigos)"));
    auto* agregar = new QPushButton(QStringLiteral("Agregar"), this);
    fila->addWidget(campo, 1);
    fila->addWidget(agregar);
    capas->addLayout(fila);

    lista = new QListWidget(this);
    capas->addWidget(lista, 1);

    auto* quitar = new QPushButton(QStringLiteral("Quitar del grupo"), this);
    capas->addWidget(quitar);

    // The lambda needs this-> because the local button agregar hides the method of the same name.
    connect(agregar, &QPushButton::clicked, this, [this, campo] { this->agregar(campo); });
    connect(campo, &QLineEdit::returnPressed, this, [this, campo] { this->agregar(campo); });
    connect(quitar, &QPushButton::clicked, this, &PanelGrupos::quitar);

    rehacer();
}

// The old scene is disconnected first, so it no longer refreshes this panel and showing the same
// scene twice does not connect it twice. A null scene is accepted and leaves only the hint.
void PanelGrupos::mostrar(EscenaAbierta* nueva) {
    if (escena)
        disconnect(escena, nullptr, this, nullptr);
    escena = nueva;
    // Deshacer y rehacer también avisan eligio: con eso alcanza.
    if (escena)
        connect(escena, &EscenaAbierta::eligio, this, &PanelGrupos::rehacer);
    rehacer();
}

void PanelGrupos::rehacer() {
    lista->clear();
    if (!escena || !escena->elegido) {
        explicacion->setText(QStringLiteral("Elegí un nodo para ver sus grupos."));
        return;
    }
    const Nodo* nodo = escena->elegido;
    explicacion->setText(
        QStringLiteral("Grupos de «%1». Desde el código: <code>esta_en_grupo(\"enemigos\")</code>.").arg(nodo->nombre));
    lista->addItems(nodo->grupos);
}

// Los blancos del medio pasan a "_": un grupo es un nombre solo.
void PanelGrupos::agregar(QLineEdit* campo) {
    // Outer blanks are dropped and each inner space becomes one underscore: "  jefe  final " ends
    // as "jefe__final".
    const QString nombre = campo->text().trimmed().replace(QLatin1Char(' '), QLatin1Char('_'));
    if (!escena || !escena->elegido || nombre.isEmpty())
        return;
    Nodo* nodo = escena->elegido;
    if (!nodo->grupos.contains(nombre))
        nodo->grupos.append(nombre);
    campo->clear();
    escena->cambioUnNodo(nodo, this);
    rehacer();
}

void PanelGrupos::quitar() {
    if (!escena || !escena->elegido || !lista->currentItem())
        return;
    Nodo* nodo = escena->elegido;
    // The text has to be read before rehacer, which clears the list and deletes its items.
    nodo->grupos.removeAll(lista->currentItem()->text());
    escena->cambioUnNodo(nodo, this);
    rehacer();
}

}  // namespace tolvo
