#include "editor/vistas/arbol_escena.h"

#include "editor/escena_abierta.h"
#include "editor/iconos.h"
#include "modelo/catalogo.h"
#include "modelo/escena.h"
#include "modelo/proyecto.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tolvo {

namespace {

QString sinPrefijo(const QString& ruta) {
    return ruta.mid(6);  // "res://"
}

bool esInstancia(const Nodo* nodo) {
    return !nodo->instancia.isEmpty();
}

bool comoVisible(const QVariant& valor) {
    return !valor.canConvert<bool>() || valor.toBool();
}

// El "visible" que trae la raíz de la escena instanciada; inválido si no trae. Cada paso de un
// arrastre refresca la fila: la escena se vuelve a leer solo cuando cambió en el disco.
QVariant visibleDeSuEscena(const Nodo* nodo, const Proyecto* proyecto) {
    if (!esInstancia(nodo) || !proyecto)
        return {};
    static QHash<QString, QPair<QDateTime, QVariant>> leidos;
    const QString enDisco = proyecto->enDisco(nodo->instancia);
    const QDateTime fecha = QFileInfo(enDisco).lastModified();
    const auto it = leidos.constFind(enDisco);
    if (it != leidos.constEnd() && it->first == fecha)
        return it->second;
    const std::unique_ptr<Escena> suya = proyecto->leerEscena(nodo->instancia);
    const QVariant valor = suya && suya->raiz ? suya->raiz->propiedades.value(QStringLiteral("visible")) : QVariant();
    leidos.insert(enDisco, qMakePair(fecha, valor));
    return valor;
}

// Sin la clave se ve (o se ve como la raíz de su escena); con un valor que no es de verdad-falso, también.
bool visible(const Nodo* nodo, const Proyecto* proyecto) {
    const auto it = nodo->propiedades.constFind(QStringLiteral("visible"));
    if (it != nodo->propiedades.constEnd())
        return comoVisible(*it);
    const QVariant deSuEscena = visibleDeSuEscena(nodo, proyecto);
    return !deSuEscena.isValid() || comoVisible(deSuEscena);
}

bool tieneOjo(const Nodo* nodo) {
    if (esInstancia(nodo))
        return true;
    const NodoDef* def = Catalogo::el().porGodot(nodo->tipo);
    return def && (def->es2D() || def->esControl());
}

QToolButton* boton(QWidget* padre, const QString& nombreIcono, const QString& ayuda) {
    auto* b = new QToolButton(padre);
    b->setAutoRaise(true);
    b->setIcon(icono(nombreIcono));
    b->setToolTip(ayuda);
    return b;
}

// Recorre todas las filas; devuelve si la fila quedó a la vista. Solo se toca la que cambia:
// cada cambio hace que la vista vuelva a acomodar todas las filas.
bool filtrarFila(QTreeWidgetItem* fila, const QString& texto, bool& algunaOculta) {
    const bool coincide = texto.isEmpty() || fila->text(0).contains(texto, Qt::CaseInsensitive);
    bool algunHijo = false;
    for (int i = 0; i < fila->childCount(); ++i)
        algunHijo = filtrarFila(fila->child(i), texto, algunaOculta) || algunHijo;
    const bool seVe = coincide || algunHijo;
    if (fila->isHidden() == seVe)
        fila->setHidden(!seVe);
    algunaOculta = algunaOculta || !seVe;
    return seVe;
}

}  // namespace

// La fila de un nodo guarda solo lo que muestra de él; el texto, los íconos y las ayudas se
// arman cuando la vista los pide. Con miles de nodos, ponerlos en cada fila al abrir la
// escena costaba tanto como leerla, y la vista pide solo los de las filas a la vista.
class FilaDeNodo : public QTreeWidgetItem {
public:
    struct Datos {
        QString nombre;
        QString tipo;  // el de la raíz de su escena, si es instanciada
        QString instancia;
        QString guion;
        bool ojo = false;
        bool visible = true;
        bool operator==(const Datos& otros) const {
            return ojo == otros.ojo && visible == otros.visible && nombre == otros.nombre && tipo == otros.tipo
                   && instancia == otros.instancia && guion == otros.guion;
        }
    };

    FilaDeNodo(Nodo* nodo, Datos datos) : nodo(nodo), datos(std::move(datos)) {}

    Nodo* nodo;  // no es suyo

    const Datos& lo() const { return datos; }
    // Cada aviso de un cambio hace que la vista repinte la fila: solo si algo cambió.
    void poner(const Datos& nuevos) {
        if (nuevos == datos)
            return;
        datos = nuevos;
        emitDataChanged();
    }

    QVariant data(int columna, int rol) const override {
        switch (columna) {
        case 0:
            return columnaNombre(rol);
        case 1:
            return columnaCodigo(rol);
        case 2:
            return columnaOjo(rol);
        default:
            return QTreeWidgetItem::data(columna, rol);
        }
    }

private:
    Datos datos;

    QVariant columnaNombre(int rol) const {
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return datos.nombre;
        case Qt::DecorationRole:
            return iconoDeNodo(datos.tipo);
        case Qt::ToolTipRole: {
            const QString enCastellano = Catalogo::el().nombre(datos.tipo);
            if (datos.instancia.isEmpty())
                return QStringLiteral("%1 (%2)").arg(datos.nombre, enCastellano);
            return QStringLiteral("%1: la escena %2 (%3)").arg(datos.nombre, sinPrefijo(datos.instancia), enCastellano);
        }
        case Qt::ForegroundRole:
            return datos.instancia.isEmpty() ? QVariant() : QVariant(QBrush(QColor(0xc8, 0xe6, 0xa0)));
        default:
            return QTreeWidgetItem::data(0, rol);
        }
    }

    QVariant columnaCodigo(int rol) const {
        if (rol == Qt::DecorationRole) {
            if (!datos.instancia.isEmpty())
                return icono(QStringLiteral("escena"));
            return datos.guion.isEmpty() ? QIcon() : icono(QStringLiteral("guion"));
        }
        if (rol == Qt::ToolTipRole) {
            if (!datos.instancia.isEmpty())
                return QStringLiteral("Es la escena ") + sinPrefijo(datos.instancia) + QStringLiteral(": tocá para abrirla");
            if (!datos.guion.isEmpty())
                return QStringLiteral("Tiene código: ") + sinPrefijo(datos.guion) + QStringLiteral(" (tocá para abrirlo)");
            return {};
        }
        return QTreeWidgetItem::data(1, rol);
    }

    QVariant columnaOjo(int rol) const {
        if (rol == Qt::DecorationRole)
            return datos.ojo ? icono(datos.visible ? QStringLiteral("ojo") : QStringLiteral("ojo_cerrado")) : QVariant();
        if (rol == Qt::ToolTipRole)
            return datos.ojo ? QStringLiteral("Mostrar u ocultar en el editor y en el juego") : QVariant();
        return QTreeWidgetItem::data(2, rol);
    }
};

namespace {

// Todas las filas del árbol son de un nodo.
Nodo* nodoDe(QTreeWidgetItem* fila) {
    return fila ? static_cast<FilaDeNodo*>(fila)->nodo : nullptr;
}

// Lo que muestra la fila de un nodo: nombre, ícono, ayudas, código y ojo.
FilaDeNodo::Datos datosDe(const Nodo* nodo, const QString& tipo, const Proyecto* proyecto) {
    return FilaDeNodo::Datos{nodo->nombre, tipo, nodo->instancia, nodo->guion, tieneOjo(nodo), visible(nodo, proyecto)};
}

}  // namespace

ArbolEscena::ArbolEscena(QWidget* parent) : QWidget(parent) {
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(4, 4, 4, 4);
    capas->setSpacing(4);

    auto* herramientas = new QHBoxLayout;
    herramientas->setSpacing(2);
    QToolButton* agregar = boton(this, QStringLiteral("agregar"), QStringLiteral("Agregar nodo hijo (Ctrl+A)"));
    QToolButton* instanciar = boton(this, QStringLiteral("escena"),
        QStringLiteral("Agregar escena como nodo (una moneda, un enemigo… que armaste aparte)"));
    QToolButton* codigo = boton(this, QStringLiteral("guion"), QStringLiteral("Adjuntar código al nodo elegido"));
    filtro = new QLineEdit(this);
    filtro->setPlaceholderText(QStringLiteral("Buscar nodo…"));
    filtro->setClearButtonEnabled(true);
    herramientas->addWidget(agregar);
    herramientas->addWidget(instanciar);
    herramientas->addWidget(codigo);
    herramientas->addWidget(filtro, 1);
    capas->addLayout(herramientas);

    arbol = new QTreeWidget(this);
    arbol->setColumnCount(3);
    arbol->setHeaderHidden(true);
    arbol->header()->setStretchLastSection(false);
    arbol->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    arbol->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    arbol->header()->setSectionResizeMode(2, QHeaderView::Fixed);
    arbol->header()->resizeSection(1, 24);
    arbol->header()->resizeSection(2, 24);
    arbol->setIconSize(QSize(16, 16));
    arbol->setContextMenuPolicy(Qt::CustomContextMenu);
    arbol->setEditTriggers(QAbstractItemView::NoEditTriggers);
    arbol->setSelectionMode(QAbstractItemView::SingleSelection);
    arbol->setDragDropMode(QAbstractItemView::NoDragDrop);
    // El doble clic renombra: no tiene que cerrar ni abrir la rama además.
    arbol->setExpandsOnDoubleClick(false);
    // Todas las filas tienen la misma altura (un ícono y una línea): la vista no mide cada una.
    arbol->setUniformRowHeights(true);
    capas->addWidget(arbol, 1);

    connect(agregar, &QToolButton::clicked, this, &ArbolEscena::pidioAgregarNodo);
    connect(instanciar, &QToolButton::clicked, this, &ArbolEscena::pidioInstanciar);
    connect(codigo, &QToolButton::clicked, this, [this] {
        if (abierta && abierta->elegido)
            emit pidioCodigo(abierta->elegido);
    });
    connect(filtro, &QLineEdit::textChanged, this, &ArbolEscena::filtrar);
    connect(arbol, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* actual) { cambioLaFila(actual); });
    connect(arbol, &QTreeWidget::itemClicked, this, &ArbolEscena::tocoFila);
    connect(arbol, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* fila, int columna) {
        if (columna == 0)
            renombrar(nodoDe(fila));
    });
    connect(arbol, &QTreeWidget::customContextMenuRequested, this, &ArbolEscena::menu);
    connect(arbol, &QTreeWidget::itemCollapsed, this, [this] { hayCerradas = true; });
}

ArbolEscena::~ArbolEscena() = default;

void ArbolEscena::mostrar(EscenaAbierta* nueva) {
    if (abierta)
        disconnect(abierta, nullptr, this, nullptr);
    abierta = nueva;
    if (abierta) {
        connect(abierta, &EscenaAbierta::arbolCambio, this, &ArbolEscena::rehacer);
        connect(abierta, &EscenaAbierta::eligio, this, &ArbolEscena::elegirEnLista);
        connect(abierta, &EscenaAbierta::nodoCambio, this, &ArbolEscena::refrescarFila);
    }
    rehacer();
}

void ArbolEscena::rehacer() {
    ignorar = true;
    Nodo* raizEscena = abierta && abierta->escena ? abierta->escena->raiz.get() : nullptr;
    QTreeWidgetItem* filaRaiz = arbol->topLevelItemCount() == 1 ? arbol->topLevelItem(0) : nullptr;
    // Agregar o sacar un nodo deja casi todas las filas como estaban: se usan las que siguen
    // en su lugar y se arman solo las nuevas. Si algo se movió de lugar, se arma todo.
    bool acomodado = false;
    if (raizEscena && filaRaiz && nodoDe(filaRaiz) == raizEscena) {
        renovarFila(raizEscena, filaRaiz);
        acomodado = acomodarHijos(raizEscena, filaRaiz);
    }
    if (!acomodado) {
        arbol->clear();
        itemDe.clear();
    }
    if (!acomodado && raizEscena) {
        // Las filas se arman sueltas y entran al árbol de una vez: cada fila agregada a
        // un árbol visible le avisa a la vista, y con cientos de nodos eso es lo que cuesta.
        qsizetype cuantos = 0;
        for (QList<Nodo*> pendientes{raizEscena}; !pendientes.isEmpty(); ++cuantos)
            pendientes.append(pendientes.takeLast()->hijos);
        itemDe.reserve(cuantos);
        arbol->addTopLevelItem(armarFila(raizEscena));
        hayCerradas = true;
    }
    // Todo queda abierto. Abrir todo hace que la vista mida el árbol entero: solo cuando
    // algo se cerró o se armó de nuevo; las filas nuevas entre las que siguen ya se abrieron.
    if (hayCerradas)
        arbol->expandAll();
    hayCerradas = false;
    if (abierta && abierta->elegido) {
        if (QTreeWidgetItem* fila = itemDe.value(abierta->elegido))
            arbol->setCurrentItem(fila);
    }
    ignorar = false;
    filtrar();
}

// Las filas de los hijos de `nodo` bajo `fila`, usando las que ya son suyas; false si un hijo
// cambió de lugar entre sus hermanos (entonces conviene armar todo).
bool ArbolEscena::acomodarHijos(Nodo* nodo, QTreeWidgetItem* fila) {
    const QSet<const Nodo*> quedan(nodo->hijos.cbegin(), nodo->hijos.cend());
    int i = 0;
    for (Nodo* hijo : nodo->hijos) {
        while (i < fila->childCount() && !quedan.contains(nodoDe(fila->child(i)))) {
            QTreeWidgetItem* vieja = fila->takeChild(i);
            olvidarFila(vieja);
            delete vieja;
        }
        QTreeWidgetItem* suya = i < fila->childCount() ? fila->child(i) : nullptr;
        if (suya && nodoDe(suya) != hijo) {
            // Un hijo que ya tenía fila entre sus hermanos cambió de lugar; uno sin fila es nuevo.
            const QTreeWidgetItem* tenia = itemDe.value(hijo);
            if (tenia && tenia->parent() == fila)
                return false;
            suya = nullptr;
        }
        if (suya) {
            renovarFila(hijo, suya);
            if (!acomodarHijos(hijo, suya))
                return false;
        } else {
            QTreeWidgetItem* nueva = armarFila(hijo);
            fila->insertChild(i, nueva);
            abrirFilas(nueva);
            if (!fila->isExpanded())
                fila->setExpanded(true);
        }
        ++i;
    }
    while (fila->childCount() > i) {
        QTreeWidgetItem* vieja = fila->takeChild(i);
        olvidarFila(vieja);
        delete vieja;
    }
    return true;
}

// Una fila recién puesta en el árbol, abierta con todo lo de abajo.
void ArbolEscena::abrirFilas(QTreeWidgetItem* fila) {
    if (fila->childCount() == 0)
        return;
    fila->setExpanded(true);
    for (int i = 0; i < fila->childCount(); ++i)
        abrirFilas(fila->child(i));
}

void ArbolEscena::olvidarFila(QTreeWidgetItem* fila) {
    for (int i = 0; i < fila->childCount(); ++i)
        olvidarFila(fila->child(i));
    Nodo* nodo = nodoDe(fila);
    if (itemDe.value(nodo) == fila)
        itemDe.remove(nodo);
}

// La fila de un nodo y, debajo, las de sus hijos en orden.
QTreeWidgetItem* ArbolEscena::armarFila(Nodo* nodo) {
    auto* fila = new FilaDeNodo(nodo, datosDe(nodo, tipoDeFila(nodo), proyecto));
    itemDe.insert(nodo, fila);
    for (Nodo* hijo : nodo->hijos)
        fila->addChild(armarFila(hijo));
    return fila;
}

// Una fila que ya está en el árbol: cambia solo si cambió lo que muestra.
void ArbolEscena::renovarFila(Nodo* nodo, QTreeWidgetItem* fila) {
    auto* suya = static_cast<FilaDeNodo*>(fila);
    suya->poner(datosDe(nodo, tipoDeFila(nodo), proyecto));
    suya->nodo = nodo;
    itemDe.insert(nodo, fila);
}

// Sin proyecto no se puede saber el tipo de una escena instanciada.
QString ArbolEscena::tipoDeFila(const Nodo* nodo) const {
    if (!esInstancia(nodo))
        return nodo->tipo;
    return proyecto ? proyecto->tipoDeEscena(nodo->instancia) : QString();
}

// Los cambios de propiedades llegan muchas veces por segundo: solo se toca esa fila.
void ArbolEscena::refrescarFila(Nodo* nodo, QObject* quien) {
    if (quien == this)
        return;
    refrescarLoDelNodo(nodo);
}

// Un cambio de propiedades no cambia el tipo: el de una escena instanciada se leería del disco.
void ArbolEscena::refrescarLoDelNodo(Nodo* nodo) {
    if (auto* fila = static_cast<FilaDeNodo*>(itemDe.value(nodo)))
        fila->poner(datosDe(nodo, fila->lo().tipo, proyecto));
}

void ArbolEscena::filtrar() {
    const QString texto = filtro->text().trimmed();
    if (texto.isEmpty() && !hayOcultas)
        return;
    bool algunaOculta = false;
    for (int i = 0; i < arbol->topLevelItemCount(); ++i)
        filtrarFila(arbol->topLevelItem(i), texto, algunaOculta);
    hayOcultas = algunaOculta;
}

void ArbolEscena::elegirEnLista(Nodo* nodo) {
    ignorar = true;
    arbol->setCurrentItem(nodo ? itemDe.value(nodo) : nullptr);
    ignorar = false;
}

void ArbolEscena::cambioLaFila(QTreeWidgetItem* actual) {
    if (ignorar || !abierta)
        return;
    abierta->elegir(actual ? nodoDe(actual) : nullptr);
}

void ArbolEscena::tocoFila(QTreeWidgetItem* fila, int columna) {
    Nodo* nodo = nodoDe(fila);
    if (!abierta || !nodo)
        return;
    if (columna == 1) {
        if (esInstancia(nodo))
            emit pidioAbrirEscena(nodo->instancia);
        else if (!nodo->guion.isEmpty())
            emit pidioCodigo(nodo);
    } else if (columna == 2 && tieneOjo(nodo)) {
        cambiarOjo(nodo);
    }
}

// El estado nuevo se guarda solo si difiere del de siempre: el de la raíz de su
// escena cuando la trae, si no visible; igual a ese, se saca la clave.
void ArbolEscena::cambiarOjo(Nodo* nodo) {
    const bool nuevo = !visible(nodo, proyecto);
    const QVariant deSuEscena = visibleDeSuEscena(nodo, proyecto);
    const bool deSiempre = !deSuEscena.isValid() || comoVisible(deSuEscena);
    if (nuevo == deSiempre)
        nodo->propiedades.remove(QStringLiteral("visible"));
    else
        nodo->propiedades.insert(QStringLiteral("visible"), nuevo);
    refrescarLoDelNodo(nodo);
    abierta->cambioUnNodo(nodo, this);
}

// El nodo es de la escena que se muestra (un menú o un diálogo abiertos pudieron cambiarla).
bool ArbolEscena::sigue(Nodo* nodo) const {
    return nodo && abierta && itemDe.contains(nodo);
}

void ArbolEscena::menu(const QPoint& pos) {
    if (!abierta)
        return;
    Nodo* nodo = nodoDe(arbol->itemAt(pos));
    if (nodo)
        abierta->elegir(nodo);

    QMenu m(this);
    m.addAction(icono(QStringLiteral("agregar")), QStringLiteral("Agregar nodo hijo"), this,
                &ArbolEscena::pidioAgregarNodo);
    if (nodo) {
        const auto siSigue = [this, nodo](auto hacer) {
            return [this, nodo, hacer] {
                if (sigue(nodo))
                    hacer();
            };
        };
        if (esInstancia(nodo)) {
            const QString ruta = nodo->instancia;
            m.addAction(icono(QStringLiteral("escena")),
                        QStringLiteral("Abrir la escena «%1»").arg(sinPrefijo(ruta)), this,
                        siSigue([this, ruta] { emit pidioAbrirEscena(ruta); }));
        } else {
            m.addAction(icono(QStringLiteral("guion")),
                        nodo->guion.isEmpty() ? QStringLiteral("Adjuntar código") : QStringLiteral("Abrir el código"),
                        this, siSigue([this, nodo] { emit pidioCodigo(nodo); }));
        }
        m.addAction(icono(QStringLiteral("escena")), QStringLiteral("Agregar escena como nodo"), this,
                    &ArbolEscena::pidioInstanciar);
        m.addSeparator();

        Nodo* padre = nodo->padre;
        const int indice = padre ? int(padre->hijos.indexOf(nodo)) : -1;
        m.addAction(QStringLiteral("Renombrar"), this, [this, nodo] { renombrar(nodo); });
        m.addAction(QStringLiteral("Duplicar"), this, [this, nodo] { duplicar(nodo); })->setEnabled(padre);
        m.addAction(QStringLiteral("Copiar"), this, [this, nodo] { copiar(nodo); });
        m.addAction(QStringLiteral("Pegar"), this, [this, nodo] { pegar(nodo); })
            ->setEnabled(portapapeles && sePuedePegarEn(nodo));
        m.addSeparator();
        m.addAction(QStringLiteral("Mover arriba"), this, [this, nodo] { mover(nodo, -1); })
            ->setEnabled(padre && indice > 0);
        m.addAction(QStringLiteral("Mover abajo"), this, [this, nodo] { mover(nodo, +1); })
            ->setEnabled(padre && indice < padre->hijos.size() - 1);
        m.addSeparator();
        m.addAction(QStringLiteral("Eliminar"), this, [this, nodo] { eliminar(nodo); })->setEnabled(padre);
    }
    m.exec(arbol->viewport()->mapToGlobal(pos));
}

void ArbolEscena::renombrar(Nodo* nodo) {
    if (!sigue(nodo))
        return;
    bool acepto = false;
    QString nombre = QInputDialog::getText(this, QStringLiteral("Renombrar"), QStringLiteral("Nuevo nombre del nodo:"),
                                           QLineEdit::Normal, nodo->nombre, &acepto);
    if (!acepto || !sigue(nodo))
        return;
    nombre = nombre.trimmed();
    if (nombre.isEmpty() || nombre == nodo->nombre)
        return;
    nombre = nombreDeNodo(nombre);
    if (nombre.isEmpty())
        return;
    if (nodo->padre)
        nombre = nodo->padre->nombreLibre(nombre);

    const QString vieja = nodo->rutaDesdeRaiz();
    nodo->nombre = nombre;
    abierta->escena->cambioDeRuta(vieja, nodo->rutaDesdeRaiz());
    abierta->cambioElArbol();
}

void ArbolEscena::eliminar(Nodo* nodo) {
    if (!sigue(nodo) || !nodo->padre)
        return;
    if (!nodo->hijos.isEmpty()) {
        const auto respuesta = QMessageBox::question(
            this, QStringLiteral("Eliminar"),
            QStringLiteral("¿Eliminar «%1» y todo lo que tiene adentro?").arg(nodo->nombre),
            QMessageBox::Yes | QMessageBox::No);
        if (respuesta != QMessageBox::Yes || !sigue(nodo))
            return;
    }
    Nodo* padre = nodo->padre;
    abierta->escena->sacarConexionesDe(nodo->rutaDesdeRaiz());
    std::unique_ptr<Nodo> fuera(padre->sacar(nodo));
    // Se elige al padre antes de borrar: nadie debe quedar mirando un nodo borrado.
    abierta->elegir(padre);
    fuera.reset();
    abierta->cambioElArbol();
}

void ArbolEscena::duplicar(Nodo* nodo) {
    if (!sigue(nodo) || !nodo->padre)
        return;
    Nodo* padre = nodo->padre;
    Nodo* copia = nodo->copiar();
    copia->nombre = padre->nombreLibre(nodo->nombre);
    padre->agregar(copia, int(padre->hijos.indexOf(nodo)) + 1);
    abierta->elegir(copia);
    abierta->cambioElArbol();
}

void ArbolEscena::copiar(Nodo* nodo) {
    if (sigue(nodo))
        portapapeles.reset(nodo->copiar());
}

// Una escena no puede quedar adentro de sí misma: Godot no la podría abrir.
bool ArbolEscena::sePuedePegarEn(const Nodo* destino) const {
    if (!portapapeles || !abierta || !destino)
        return false;
    QList<const Nodo*> pendientes{portapapeles.get()};
    while (!pendientes.isEmpty()) {
        const Nodo* n = pendientes.takeLast();
        if (esInstancia(n)) {
            const bool adentro = proyecto ? proyecto->contieneA(n->instancia, abierta->ruta, 0)
                                          : n->instancia == abierta->ruta;
            if (adentro)
                return false;
        }
        for (const Nodo* hijo : n->hijos)
            pendientes.append(hijo);
    }
    return true;
}

void ArbolEscena::pegar(Nodo* destino) {
    if (!sigue(destino) || !sePuedePegarEn(destino))
        return;
    Nodo* copia = portapapeles->copiar();
    copia->nombre = destino->nombreLibre(copia->nombre);
    destino->agregar(copia, -1);
    abierta->elegir(copia);
    abierta->cambioElArbol();
}

void ArbolEscena::mover(Nodo* nodo, int paso) {
    if (!sigue(nodo) || !nodo->padre)
        return;
    QList<Nodo*>& hermanos = nodo->padre->hijos;
    const int desde = int(hermanos.indexOf(nodo));
    const int hasta = desde + paso;
    if (hasta < 0 || hasta >= hermanos.size())
        return;
    hermanos.move(desde, hasta);
    abierta->cambioElArbol();
}

}  // namespace tolvo
