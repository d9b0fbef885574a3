/*
 * Lists the signals of the selected node in a tree, grouped by family, with the existing
 * connections under each signal. mostrar chooses the scene, and rehacer builds the whole tree
 * again when the selection, the node tree or the broken marks change. Rows hold only their kind
 * and an index into the catalogue's signals or the scene's connections, so they must be rebuilt
 * after those lists change. Disconnecting edits the scene here, whereas connecting only emits
 * quiereConectar with the choices made in the dialog.
 */
#include "editor/vistas/panel_avisos.h"

#include "editor/escena_abierta.h"
#include "editor/iconos.h"
#include "editor/vistas/dialogo_conexion.h"
#include "modelo/escena.h"
#include "modelo/nodo.h"
#include "modelo/proyecto.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvo {

namespace {

// Lo que guarda cada fila en Qt::UserRole.
enum TipoDeFila { kFamilia = 0, kAviso = 1, kConexion = 2 };

QTreeWidgetItem* nuevaFila(QTreeWidgetItem* padre, const QString& texto, TipoDeFila tipo) {
    auto* fila = new QTreeWidgetItem(padre);
    fila->setText(0, texto);
    // The caller adds the index in UserRole + 1, because the kind decides which list it points
    // into.
    fila->setData(0, Qt::UserRole, int(tipo));
    return fila;
}

// El ícono de una familia: el de su clase en el catálogo; "NodoBase" no está.
QString tipoDeFamilia(const QString& familia) {
    // Goes from the name shown to the user to the one in def->en, which iconoDeNodo receives. A
    // family that is not found is passed on unchanged.
    if (const NodoDef* def = Catalogo::el().porNombre(familia))
        return def->en;
    if (familia == QLatin1String("NodoBase"))
        return QStringLiteral("Node");
    return familia;
}

QTreeWidgetItem* filaDeFamilia(QTreeWidget* arbol, const QString& familia) {
    auto* fila = new QTreeWidgetItem(arbol);
    fila->setText(0, familia);
    fila->setIcon(0, iconoDeNodo(tipoDeFamilia(familia)));
    fila->setData(0, Qt::UserRole, int(kFamilia));
    fila->setForeground(0, QColor::fromRgbF(0.9f, 0.55f, 0.1f));
    return fila;
}

QString textoDeAviso(const AvisoDef& aviso) {
    QStringList args;
    for (const auto& [nombre, tipo] : aviso.args)
        args << QStringLiteral("%1: %2").arg(nombre, tipoEnCastellano(tipo));
    return QStringLiteral("%1(%2)").arg(aviso.es, args.join(QStringLiteral(", ")));
}

}  // namespace

PanelAvisos::PanelAvisos(QWidget* parent) : QWidget(parent) {
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(4, 4, 4, 4);

    explicacion = new QLabel(this);
    explicacion->setObjectName(QStringLiteral("secundario"));
    explicacion->setTextFormat(Qt::PlainText);
    explicacion->setWordWrap(true);
    capas->addWidget(explicacion);

    arbol = new QTreeWidget(this);
    arbol->setHeaderHidden(true);
    arbol->setIconSize(QSize(16, 16));
    // El doble clic conecta o lleva al código; no pliega la fila.
    arbol->setExpandsOnDoubleClick(false);
    capas->addWidget(arbol, 1);

    boton = new QPushButton(QStringLiteral("Conectar…"), this);
    boton->setEnabled(false);
    capas->addWidget(boton);

    connect(arbol, &QTreeWidget::currentItemChanged, this, &PanelAvisos::actualizarBoton);
    connect(boton, &QPushButton::clicked, this, &PanelAvisos::tocarBoton);
    connect(arbol, &QTreeWidget::itemDoubleClicked, this, &PanelAvisos::dobleClic);

    // With no scene yet, this leaves the hint to choose a node and the button disabled.
    rehacer();
}

void PanelAvisos::mostrar(EscenaAbierta* nueva) {
    // Without disconnecting, the previous scene would go on rebuilding this panel, and showing the
    // same scene twice would rebuild it twice per change.
    if (escena)
        disconnect(escena, nullptr, this, nullptr);
    escena = nueva;
    // Un cambio de propiedades no cambia ni los avisos ni las conexiones.
    if (escena) {
        connect(escena, &EscenaAbierta::eligio, this, &PanelAvisos::rehacer);
        connect(escena, &EscenaAbierta::arbolCambio, this, &PanelAvisos::rehacer);
    }
    rehacer();
}

void PanelAvisos::rehacer() {
    {
        // Clearing the tree can change the current row; with signals blocked, actualizarBoton does
        // not run in the middle of it.
        const QSignalBlocker quieto(arbol);
        arbol->clear();
    }
    // Called by hand because the signal was blocked, and before the early returns so that they
    // also leave the button disabled.
    actualizarBoton();
    const Nodo* nodo = escena ? escena->elegido : nullptr;
    if (!nodo) {
        explicacion->setText(QStringLiteral("Elegí un nodo para ver sus avisos."));
        return;
    }
    const NodoDef* def = entradaDe(nodo);
    if (!def || def->avisos.isEmpty()) {
        explicacion->setText(QStringLiteral("«%1» no tiene avisos para conectar.").arg(nodo->nombre));
        return;
    }
    explicacion->setText(
        QStringLiteral("Avisos de «%1». Elegí uno y tocá «Conectar…» (o doble clic).").arg(nodo->nombre));

    const QSignalBlocker quieto(arbol);
    const QString desde = nodo->rutaDesdeRaiz();
    // Null only until the first signal, which keeps the comparison with at(i - 1) from being
    // evaluated when i is 0.
    QTreeWidgetItem* familia = nullptr;
    for (int i = 0; i < def->avisos.size(); ++i) {
        const AvisoDef& aviso = def->avisos.at(i);
        // Una familia que vuelve después de otra lleva otro encabezado.
        if (!familia || aviso.de != def->avisos.at(i - 1).de)
            familia = filaDeFamilia(arbol, aviso.de);
        QTreeWidgetItem* fila = nuevaFila(familia, textoDeAviso(aviso), kAviso);
        // conectar uses this position to find the signal again in def->avisos.
        fila->setData(0, Qt::UserRole + 1, i);
        fila->setIcon(0, icono(QStringLiteral("aviso")));
        agregarConexiones(fila, aviso, desde);
    }
    // A rebuild opens all the families again, including those the user had folded.
    arbol->expandAll();
}

// Needs an open scene, which rehacer has already checked. It matches by the emitter's path from
// the root and by aviso.en, not by the translated name on screen.
void PanelAvisos::agregarConexiones(QTreeWidgetItem* filaAviso, const AvisoDef& aviso, const QString& desde) {
    const Escena& datos = *escena->escena;
    for (int j = 0; j < datos.conexiones.size(); ++j) {
        const Conexion& c = datos.conexiones.at(j);
        if (c.desde != desde || c.senal != aviso.en)
            continue;
        // Si el receptor ya no está, queda a la vista su ruta tal cual.
        const Nodo* receptor = datos.raiz ? datos.raiz->buscar(c.hacia) : nullptr;
        const QString quien = receptor ? receptor->nombre : c.hacia;
        // rotas can hold marks from several scenes, so the scene path must match as well as the
        // connection.
        const auto rota = std::find_if(rotas.cbegin(), rotas.cend(), [&](const ConexionMarcada& m) {
            return m.escena == escena->ruta && m.conexion == c;
        });
        const QString texto = QStringLiteral("→ %1 · %2()").arg(quien, c.metodo);
        QTreeWidgetItem* fila =
            nuevaFila(filaAviso, rota == rotas.cend() ? texto : QStringLiteral("⚠ ") + texto, kConexion);
        // This is the position in the complete list, not among the matches: if connections 0 and 3
        // belong to this signal, its rows store 0 and 3, and desconectar can remove by that
        // number.
        fila->setData(0, Qt::UserRole + 1, j);
        fila->setIcon(0, icono(QStringLiteral("guion")));
        fila->setToolTip(0, QStringLiteral("Doble clic: ir a la función en el código"));
        if (rota != rotas.cend()) {
            fila->setForeground(0, QColor(200, 40, 40));
            fila->setToolTip(0, rota->texto + QStringLiteral("\nDoble clic: ir a la función en el código"));
        }
    }
}

// Replaces the previous marks instead of adding to them; an empty list removes the warnings.
void PanelAvisos::marcarRotas(const QList<ConexionMarcada>& marcadas) {
    rotas = marcadas;
    rehacer();
}

void PanelAvisos::conectar() {
    // Gives -1 on a family or connection row, and then nothing is opened.
    const int indice = filaActual(kAviso);
    Nodo* emisor = escena ? escena->elegido : nullptr;
    const NodoDef* def = emisor ? entradaDe(emisor) : nullptr;
    if (!def || indice < 0)
        return;
    // The signal is copied and the path taken before the dialog opens, because exec keeps
    // processing events and the selection or the tree may change meanwhile. Afterwards emisor must
    // not be used; the request carries desde instead.
    const AvisoDef aviso = indice < def->avisos.size() ? def->avisos.at(indice) : AvisoDef();
    const QString desde = emisor->rutaDesdeRaiz();
    DialogoConexion dialogo(escena->escena->raiz.get(), emisor, aviso, proyecto, this);
    // El documento puede cerrarse mientras el diálogo espera: entonces no se pide nada.
    if (dialogo.exec() != QDialog::Accepted || !escena)
        return;
    emit quiereConectar(desde, aviso, dialogo.receptor(), dialogo.metodo());
}

void PanelAvisos::desconectar() {
    const int indice = filaActual(kConexion);
    // Checked against the current list, since removeAt requires an existing position.
    if (!escena || indice < 0 || indice >= escena->escena->conexiones.size())
        return;
    // Sin preguntar: la función queda en el código y deshacer la devuelve.
    escena->escena->conexiones.removeAt(indice);
    // After the removal, the rows that followed hold an index one too high: removing 1 turns
    // connection 2 into 1. The change has to be announced before another row is used.
    escena->cambioElArbol();
}

void PanelAvisos::actualizarBoton() {
    const QTreeWidgetItem* fila = arbol->currentItem();
    // No row counts as a family, so both cases leave the button disabled.
    const int tipo = fila ? fila->data(0, Qt::UserRole).toInt() : kFamilia;
    boton->setEnabled(fila && tipo != kFamilia);
    boton->setText(fila && tipo == kConexion ? QStringLiteral("Desconectar") : QStringLiteral("Conectar…"));
}

void PanelAvisos::tocarBoton() {
    // Uses the same distinction as the button's text. On any other row conectar decides for itself
    // whether there is a signal to connect.
    if (filaActual(kConexion) >= 0)
        desconectar();
    else
        conectar();
}

void PanelAvisos::dobleClic(QTreeWidgetItem* fila) {
    if (!escena || !fila)
        return;
    // conectar finds its signal through the current row, not through the fila received here.
    arbol->setCurrentItem(fila);
    // conectar can lead to a rebuild that deletes fila, so nothing may read the row after calling
    // it.
    const int tipo = fila->data(0, Qt::UserRole).toInt();
    if (tipo == kAviso) {
        conectar();
    } else if (tipo == kConexion) {
        const int j = fila->data(0, Qt::UserRole + 1).toInt();
        const QList<Conexion>& lista = escena->escena->conexiones;
        // An index outside the list sends an empty Conexion, so whoever receives the signal must
        // expect one.
        emit quiereVerFuncion(j >= 0 && j < lista.size() ? lista.at(j) : Conexion());
    }
}

// Una escena instanciada cuenta con el tipo de su raíz.
const NodoDef* PanelAvisos::entradaDe(const Nodo* nodo) const {
    // Without a project the node's own type is used. The result may be null, and callers check it.
    return Catalogo::el().porGodot(proyecto ? proyecto->tipoDe(nodo) : nodo->tipo);
}

// El índice que guarda la fila actual cuando es de ese tipo; -1 si no.
int PanelAvisos::filaActual(int tipo) const {
    // Meant for kAviso and kConexion: family rows store no index, and an empty value would read as
    // 0.
    const QTreeWidgetItem* fila = arbol->currentItem();
    if (!fila || fila->data(0, Qt::UserRole).toInt() != tipo)
        return -1;
    return fila->data(0, Qt::UserRole + 1).toInt();
}

}  // namespace tolvo
