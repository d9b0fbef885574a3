/*
 * Shows the work as a tree: a row for the work itself, then a heading for each group with its
 * pieces underneath, and below the tree a button that opens the library of models. Each row
 * carries its piece's id in Qt::UserRole, and an empty id marks rows that aren't pieces. Choosing,
 * dragging and adding only emit signals; the tree changes when mostrar is called again with the
 * work. While the code itself fills the tree or moves the selection, llenando keeps that from
 * being announced as a choice of the user.
 */
#include "app/en_escena.h"

#include "app/obra.h"
#include "plataforma/archivos.h"

#include <QDialog>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace quimbal {

namespace {

// No row and a row that isn't a piece give the same answer, an empty id.
QString idDe(const QTreeWidgetItem* entrada) {
    return entrada ? entrada->data(0, Qt::UserRole).toString() : QString();
}

// Una pieza solo se suelta sobre otra pieza de su mismo grupo; lo que tiene id vacío no se mueve.
bool sePuedeSoltar(const QTreeWidgetItem* movida, const QTreeWidgetItem* destino) {
    // The same parent means the same group. Top-level rows share a null parent, but their empty
    // ids already rule them out.
    return movida && destino && movida != destino && !idDe(movida).isEmpty() && !idDe(destino).isEmpty()
        && movida->parent() == destino->parent();
}

class Arbol : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

    // Receives the id of the moved piece, that of the piece it was dropped on, and whether it goes
    // after it.
    std::function<void(const QString&, const QString&, bool)> alSoltar;

protected:
    void dragMoveEvent(QDragMoveEvent* evento) override {
        // The base class goes first, for its scrolling and drop indicator; its verdict on the
        // event is then replaced by the one below.
        QTreeWidget::dragMoveEvent(evento);
        if (sePuedeSoltar(currentItem(), itemAt(evento->position().toPoint())))
            evento->acceptProposedAction();
        else
            evento->ignore();
    }

    // El árbol no mueve filas solo: la ventana cambia la obra y lo rearma.
    void dropEvent(QDropEvent* evento) override {
        const QPoint punto = evento->position().toPoint();
        QTreeWidgetItem* destino = itemAt(punto);
        if (!sePuedeSoltar(currentItem(), destino))
            destino = nullptr;
        const QString movida = idDe(currentItem());
        // Left unaccepted so the drag doesn't end as a completed move, after which Qt would remove
        // the dragged row from the view.
        evento->setAccepted(false);
        // The base dropEvent isn't called, so the dragging state and the indicator have to be
        // cleared by hand.
        setState(QAbstractItemView::NoState);
        viewport()->update();
        if (!destino || !alSoltar)
            return;
        const QRect fila = visualItemRect(destino);
        // The half of the row decides. For a row from 20 to 39 the middle is 29: a drop at 29 goes
        // before and one at 30 goes after.
        const bool despues = punto.y() > (fila.top() + fila.bottom()) / 2;
        // Must come last: the answer may rebuild the tree, which deletes the row destino points
        // to.
        alSoltar(movida, idDe(destino), despues);
    }
};

QTreeWidgetItem* encabezado(Grupo grupo, const QFont& base) {
    auto* entrada = new QTreeWidgetItem(QStringList{nombreDeGrupo(grupo)});
    entrada->setData(0, Qt::UserRole, QString());
    // Without the selectable and drag flags, a heading can't be chosen or dragged.
    entrada->setFlags(Qt::ItemIsEnabled);
    entrada->setForeground(0, QColor(QStringLiteral("#7A6E7D")));
    QFont letra = base;
    letra.setWeight(QFont::Bold);
    // La hoja de estilo da la letra de la lista en píxeles: entonces no tiene tamaño en puntos.
    if (base.pixelSize() > 0)
        letra.setPixelSize(qMax(1, qRound(base.pixelSize() * 0.9)));
    else
        letra.setPointSizeF(base.pointSizeF() * 0.9);
    entrada->setFont(0, letra);
    return entrada;
}

// A row that can be chosen but not dragged. As its id is empty, choosing it emits elegida with an
// empty string.
QTreeWidgetItem* fija(const QString& texto) {
    auto* entrada = new QTreeWidgetItem(QStringList{texto});
    entrada->setData(0, Qt::UserRole, QString());
    entrada->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return entrada;
}

}  // namespace

EnEscena::EnEscena(QWidget* parent) : QWidget(parent) {
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(6, 6, 6, 6);

    auto* lista = new Arbol(this);
    lista->alSoltar = [this](const QString& id, const QString& destino, bool despues) {
        emit reordenada(id, destino, despues);
    };
    arbol = lista;
    arbol->setHeaderHidden(true);
    arbol->setIndentation(14);
    arbol->setRootIsDecorated(false);
    arbol->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    arbol->setTextElideMode(Qt::ElideRight);
    arbol->setToolTip(QStringLiteral("Arrastrá una pieza para cambiar el orden: lo de más arriba queda más atrás."));
    arbol->setDragDropMode(QAbstractItemView::InternalMove);
    arbol->setDragEnabled(true);
    arbol->setAcceptDrops(true);
    arbol->setDropIndicatorShown(true);
    capa->addWidget(arbol, 1);

    botonAgregar = new QPushButton(QStringLiteral("+  Agregar"), this);
    botonAgregar->setObjectName(QStringLiteral("principal"));
    botonAgregar->setMinimumHeight(34);
    capa->addWidget(botonAgregar);

    // actual is null when the tree is left without a current row, and that isn't a choice either.
    connect(arbol, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* actual) {
        if (actual && !llenando)
            emit elegida(idDe(actual));
    });
    connect(botonAgregar, &QPushButton::clicked, this, &EnEscena::abrirBiblioteca);
}

void EnEscena::mostrarNombre(const QString& nombre) {
    // Row 0 is the work's own. Before the first mostrar it doesn't exist and nothing happens.
    if (QTreeWidgetItem* deLaObra = arbol->topLevelItem(0))
        deLaObra->setText(0, QStringLiteral("🎭  ") + plataforma::textoAcotado(nombre));
}

void EnEscena::mostrar(const Obra& obra) {
    llenando = true;
    // The id is saved and not the row, because clear deletes the rows. It has to be read before
    // clearing.
    const QString antes = idDe(arbol->currentItem());
    arbol->clear();

    auto* deLaObra = new QTreeWidgetItem(QStringList{QStringLiteral("🎭  ") + plataforma::textoAcotado(obra.nombre)});
    deLaObra->setData(0, Qt::UserRole, QString());
    QFont negrita = arbol->font();
    negrita.setWeight(QFont::Bold);
    deLaObra->setFont(0, negrita);
    arbol->addTopLevelItem(deLaObra);

    for (Grupo grupo : todosLosGrupos()) {
        // Points into obra.piezas, so it is only good during this call. Within the group the
        // pieces keep the order of the work.
        QList<const Pieza*> delGrupo;
        for (const Pieza& p : obra.piezas)
            if (p.grupo() == grupo) delGrupo.append(&p);
        // The backdrop group appears even without pieces because it holds the Fondo row. The floor
        // group needs pieces or obra.piso; the rest need at least one piece.
        const bool conFondo = grupo == Grupo::Telon;
        const bool conPiso = grupo == Grupo::PisosYPlataformas && obra.piso;
        if (delGrupo.isEmpty() && !conFondo && !conPiso)
            continue;
        QTreeWidgetItem* cabeza = encabezado(grupo, arbol->font());
        arbol->addTopLevelItem(cabeza);
        if (conFondo) cabeza->addChild(fija(QStringLiteral("🌄  Fondo")));
        if (conPiso) cabeza->addChild(fija(QStringLiteral("🟫  Piso")));
        for (const Pieza* p : std::as_const(delGrupo)) {
            auto* entrada = new QTreeWidgetItem(QStringList{p->simbolo() + QStringLiteral("  ") + p->nombre});
            entrada->setData(0, Qt::UserRole, p->id);
            cabeza->addChild(entrada);
        }
        cabeza->setExpanded(true);
    }
    llenando = false;
    // If the chosen piece is gone, or the chosen row had no id, the selection goes back to the
    // work's row.
    seleccionar(antes);
}

// Moves the selection without emitting elegida. An empty or unknown id selects the work's row.
void EnEscena::seleccionar(const QString& id) {
    llenando = true;
    QTreeWidgetItem* elegidaAhora = arbol->topLevelItem(0);
    if (!id.isEmpty()) {
        for (QTreeWidgetItemIterator it(arbol); *it; ++it)
            if (idDe(*it) == id) elegidaAhora = *it;
    }
    arbol->setCurrentItem(elegidaAhora);
    llenando = false;
}

void EnEscena::abrirBiblioteca() {
    QDialog dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Agregar al escenario"));
    auto* grilla = new QGridLayout(&dialogo);
    grilla->setSpacing(10);
    const QList<Modelo>& modelos = biblioteca();
    for (int n = 0; n < modelos.size(); ++n) {
        const Modelo& m = modelos.at(n);
        auto* boton = new QPushButton(QStringLiteral("%1\n%2").arg(m.simbolo, m.nombre), &dialogo);
        boton->setToolTip(m.descripcion);
        boton->setMinimumSize(150, 84);
        QFont letra = boton->font();
        letra.setPointSizeF(letra.pointSizeF() * 1.1);
        boton->setFont(letra);
        const QString id = m.id;
        // Capturing dialogo by reference works because exec doesn't return until the dialog
        // closes, and the buttons are its children and go with it. The id is copied, one for each
        // button.
        connect(boton, &QPushButton::clicked, this, [this, &dialogo, id] {
            dialogo.accept();
            emit agregar(id);
        });
        // Three per row: model 4 goes to row 1, column 1.
        grilla->addWidget(boton, n / 3, n % 3);
    }
    dialogo.exec();
}

}  // namespace quimbal
