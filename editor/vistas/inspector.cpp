#include "editor/vistas/inspector.h"

#include "editor/escena_abierta.h"
#include "editor/iconos.h"
#include "editor/vistas/inspector_comun.h"
#include "modelo/estilos.h"
#include "modelo/nodo.h"
#include "modelo/proyecto.h"
#include "modelo/valores.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace tolvo {

Inspector::Inspector(QWidget* parent) : QWidget(parent) {
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(4, 4, 4, 4);
    capa->setSpacing(4);

    titulo = new QLabel(this);
    titulo->setObjectName(QStringLiteral("titulo"));
    secundario = new QLabel(this);
    secundario->setObjectName(QStringLiteral("secundario"));
    secundario->setWordWrap(true);

    auto* desliza = new QScrollArea(this);
    desliza->setWidgetResizable(true);
    desliza->setFrameShape(QFrame::NoFrame);
    auto* adentro = new QWidget;
    columna = new QVBoxLayout(adentro);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addStretch(1);
    desliza->setWidget(adentro);

    capa->addWidget(titulo);
    capa->addWidget(secundario);
    capa->addWidget(desliza, 1);
}

void Inspector::mostrar(EscenaAbierta* nueva, const Proyecto* proyectoNuevo) {
    confirmarLoEscrito();
    if (abierta)
        disconnect(abierta, nullptr, this, nullptr);
    abierta = nueva;
    proyecto = proyectoNuevo;
    if (nueva) {
        connect(nueva, &EscenaAbierta::eligio, this, [this](Nodo* nodo) {
            confirmarLoEscrito();
            armar(nodo);
        });
        connect(nueva, &EscenaAbierta::nodoCambio, this, &Inspector::releer);
        // El árbol pudo perder nodos (borrar, deshacer): lo escrito a medias se descarta.
        connect(nueva, &EscenaAbierta::arbolCambio, this, [this] { armarSiCambio(abierta ? abierta->elegido : nullptr); });
    }
    armar(abierta ? abierta->elegido : nullptr);
}

void Inspector::rehacer() {
    confirmarLoEscrito();
    armar(abierta ? abierta->elegido : nullptr);
}

void Inspector::confirmarLoEscrito() {
    // Un campo numérico escribe lo tecleado al perder el foco; que lo pierda
    // ahora, mientras su nodo y su escena siguen vivos.
    if (!contenido || !abierta)
        return;
    QWidget* conFoco = QApplication::focusWidget();
    if (conFoco && contenido->isAncestorOf(conFoco))
        conFoco->clearFocus();
}

void Inspector::releer(Nodo* nodo, QObject* quien) {
    if (quien == this || !abierta || nodo != abierta->elegido)
        return;
    refrescarTodo();
}

void Inspector::refrescarTodo() {
    // Copia: una relectura no debe ver la lista cambiar debajo de ella.
    const QList<std::function<void()>> lista = refrescos;
    for (const auto& refrescar : lista)
        refrescar();
}

void Inspector::armarSiCambio(Nodo* nodo) {
    // Agregar o sacar otros nodos no cambia las filas del elegido: armarlas de nuevo en cada
    // cambio del árbol costaba más que el cambio mismo.
    if (nodo && contenido && nodo == armado.nodo && nodo->nombre == armado.nombre && nodo->tipo == armado.tipo &&
        nodo->instancia == armado.instancia && nodo->guion == armado.guion) {
        refrescarTodo();
        return;
    }
    armar(nodo);
}

void Inspector::armar(Nodo* nodo) {
    refrescos.clear();
    armado = nodo ? Armado{nodo, nodo->nombre, nodo->tipo, nodo->instancia, nodo->guion} : Armado();
    // Los elegidores de archivo de este armado leen la carpeta una sola vez, entre todos.
    archivosAlDia = false;
    if (contenido) {
        // Al esconderse, un campo con texto a medio escribir avisaría por un
        // nodo que puede ya no existir (deshacer reemplaza el árbol).
        for (QObject* hijo : contenido->findChildren<QObject*>())
            hijo->blockSignals(true);
        contenido->hide();
        contenido->setParent(nullptr);
        contenido->deleteLater();
    }
    contenido = new QWidget;
    auto* lista = new QVBoxLayout(contenido);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->setSpacing(2);
    columna->insertWidget(0, contenido);

    if (!nodo) {
        titulo->setText(QStringLiteral("Inspector"));
        secundario->setText(QStringLiteral("Elegí un nodo para ver cómo es."));
        return;
    }

    inspector::olvidarEscena();
    QString tipo = nodo->tipo;
    if (!nodo->instancia.isEmpty() && proyecto) {
        std::unique_ptr<Escena> suya = proyecto->leerEscena(nodo->instancia);
        if (suya && suya->raiz) {
            // Un solo nivel: la raíz de esa escena, aunque sea otra instancia.
            tipo = suya->raiz->tipo;
            inspector::recordarEscena(nodo, suya->raiz->propiedades);
        }
    }

    const NodoDef* def = Catalogo::el().porGodot(tipo);
    titulo->setText(QStringLiteral("%1  ·  %2").arg(nodo->nombre, Catalogo::el().nombre(tipo)));

    if (!nodo->instancia.isEmpty()) {
        auto* nota = new QLabel(QStringLiteral("Es la escena «%1» puesta acá. Lo que cambies abajo vale solo para "
                                               "esta; para cambiarla en todos lados, abrila (ícono de la escena en "
                                               "Nodos en la escena).")
                                    .arg(nodo->instancia.mid(6)));
        nota->setWordWrap(true);
        lista->addWidget(nota);
    }

    if (!def) {
        secundario->clear();
        auto* nada = new QLabel(QStringLiteral("Este nodo no tiene propiedades para mostrar en Mi Tolvo."));
        nada->setWordWrap(true);
        nada->setObjectName(QStringLiteral("secundario"));
        lista->addWidget(nada);
        return;
    }

    secundario->setText(QStringLiteral("Hereda de ") + def->hereda.join(QStringLiteral(" → ")));
    armarSecciones(lista, nodo, *def);
    if (nodo->instancia.isEmpty() && (estilo::tieneLetra(nodo->tipo) || estilo::tieneFondo(nodo->tipo)))
        armarEstilo(lista, nodo);
    armarFilaDeCodigo(lista, nodo);
}

void Inspector::armarSecciones(QVBoxLayout* lista, Nodo* nodo, const NodoDef& def) {
    QFormLayout* forma = nullptr;
    QString clase;
    for (const PropiedadDef& propiedad : def.propiedades) {
        // Una clase que vuelve después de otra abre una sección nueva del mismo nombre.
        if (!forma || propiedad.de != clase) {
            clase = propiedad.de;
            forma = inspector::agregarSeccion(lista, clase);
        }
        auto* etiqueta = new QLabel(propiedad.es);
        etiqueta->setToolTip(QStringLiteral("%1 — %2").arg(propiedad.es, tipoEnCastellano(propiedad.tipo)));
        forma->addRow(etiqueta, editor(nodo, propiedad));
    }
}

void Inspector::armarFilaDeCodigo(QVBoxLayout* lista, Nodo* nodo) {
    auto* fila = new QWidget;
    auto* capa = new QHBoxLayout(fila);
    capa->setContentsMargins(0, 8, 0, 0);

    const QString ruta = proyecto ? proyecto->codigoDe(nodo) : nodo->guion;
    QString texto = QStringLiteral("Sin código");
    if (!ruta.isEmpty()) {
        const bool deSuEscena = nodo->guion.isEmpty() && !nodo->instancia.isEmpty();
        texto = (deSuEscena ? QStringLiteral("Código (de su escena): ") : QStringLiteral("Código: ")) + ruta.mid(6);
    }
    auto* etiqueta = new QLabel(texto);
    etiqueta->setWordWrap(true);
    auto* boton = new QPushButton(icono(QStringLiteral("guion")),
                                  ruta.isEmpty() ? QStringLiteral("Adjuntar código") : QStringLiteral("Abrir"));
    connect(boton, &QPushButton::clicked, this, [this, nodo] { emit pidioCodigo(nodo); });
    capa->addWidget(etiqueta, 1);
    capa->addWidget(boton, 0);
    lista->addWidget(fila);
}

void Inspector::ponerValor(Nodo* nodo, const PropiedadDef& def, const QVariant& valor) {
    // Se compara el texto de Godot: el entero 0 vale lo mismo que el "0" del catálogo.
    // En una instancia, lo de fábrica es lo que trae la raíz de su escena, si lo trae:
    // sacar la clave haría saltar el valor al de la raíz.
    bool esDefecto = false;
    QVariant deSuEscena;
    if (inspector::deSuEscena(nodo, def, &deSuEscena))
        esDefecto = valorATexto(deSuEscena) == valorATexto(valor);
    else if (inspector::hayDefecto(def))
        esDefecto = valorATexto(textoAValor(def.defecto)) == valorATexto(valor);
    else
        esDefecto = !valor.isValid();
    if (esDefecto)
        nodo->propiedades.remove(def.en);
    else
        nodo->propiedades.insert(def.en, valor);
    avisar(nodo);
}

void Inspector::avisar(Nodo* nodo) {
    if (abierta)
        abierta->cambioUnNodo(nodo, this);
}

}  // namespace tolvo
