// La sección de estilo del inspector: letra, fondo y relleno de los nodos de
// interfaz. Todo pasa por tolvo::estilo; acá no se toca el mapa del nodo.
#include "editor/vistas/inspector.h"

#include "editor/vistas/inspector_comun.h"
#include "modelo/estilos.h"
#include "modelo/nodo.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <functional>

namespace tolvo {

namespace {

using LeerNumero = std::function<int(const Nodo*)>;
using PonerNumero = std::function<void(Nodo*, int)>;
using LeerColor = std::function<QColor(const Nodo*)>;
using PonerColor = std::function<void(Nodo*, const QColor&)>;

// The same help goes on the label and on the editor, so it shows whichever of the two the mouse
// rests on.
void agregarFila(QFormLayout* forma, const QString& titulo, QWidget* editor, const QString& ayuda) {
    auto* etiqueta = new QLabel(titulo);
    etiqueta->setToolTip(ayuda);
    editor->setToolTip(ayuda);
    forma->addRow(etiqueta, editor);
}

// Un cambio del fondo lee la caja entera, cambia un campo y la escribe de nuevo.
void cambiarFondo(Nodo* nodo, const std::function<void(estilo::Fondo&)>& cambio) {
    estilo::Fondo fondo = estilo::fondo(nodo);
    cambio(fondo);
    estilo::ponerFondo(nodo, fondo);
}

// An invalid colour stands for "no background of its own"; without the check on hay, the button
// would get whatever f.color holds in that case.
QColor colorDeFondo(const Nodo* nodo) {
    const estilo::Fondo f = estilo::fondo(nodo);
    return f.hay ? f.color : QColor();
}

QColor colorDelBorde(const Nodo* nodo) {
    const estilo::Fondo f = estilo::fondo(nodo);
    return f.hay ? f.colorBorde : QColor();
}

}  // namespace

// Adds the sections that suit the node's type, and the button that removes the style in every
// case. Letter and background are tested separately, so a type may get both, one or neither. The
// closures left in refrescos and in the connections keep the bare nodo pointer, so they must not
// run once that node is gone.
void Inspector::armarEstilo(QVBoxLayout* lista, Nodo* nodo) {
    // Se arma primero para que cada cambio de estilo lo prenda; va al final.
    auto* quitar = new QPushButton(QStringLiteral("Quitar el estilo"));
    // Runs after the new value is already in the node: tieneEstilo looks at the node itself, so
    // calling this before the write would leave the button in its earlier state.
    auto escrito = [this, nodo, quitar] {
        avisar(nodo);
        quitar->setEnabled(estilo::tieneEstilo(nodo));
    };

    // Cada editor: uno que lee, otro que escribe y avisa.
    auto numeroDe = [this, nodo, escrito](QFormLayout* forma, const QString& titulo, int desde, int hasta, LeerNumero leer,
                                 PonerNumero poner, const QString& ayuda) {
        auto* campo = new QSpinBox;
        campo->setRange(desde, hasta);
        campo->setSuffix(QStringLiteral(" px"));
        // With tracking on, typing 25 would write 2 and then 25 into the node, two changes for one
        // edit. With it off, the typed value arrives once, on Enter or when the field loses focus.
        campo->setKeyboardTracking(false);
        auto refrescar = [nodo, campo, leer] {
            // A refresh only shows what the node holds. Without the blocker, setValue would emit
            // valueChanged and the refresh would be written back and announced as an edit. It also
            // matters for values out of range: a letter height of 250 shows as 200, but the node
            // keeps its 250.
            const QSignalBlocker b(campo);
            campo->setValue(leer(nodo));
        };
        refrescar();
        refrescos.append(refrescar);
        connect(campo, &QSpinBox::valueChanged, this, [nodo, poner, escrito](int valor) {
            poner(nodo, valor);
            escrito();
        });
        agregarFila(forma, titulo, campo, ayuda);
    };
    auto colorDe = [this, nodo, escrito](QFormLayout* forma, const QString& titulo, LeerColor leer, PonerColor poner,
                                const QString& ayuda) {
        auto* boton = new QPushButton;
        auto refrescar = [nodo, boton, leer] { inspector::pintarColor(boton, leer(nodo)); };
        refrescar();
        refrescos.append(refrescar);
        connect(boton, &QPushButton::clicked, this, [this, nodo, leer, poner, refrescar, escrito] {
            // Cancelling gives an invalid colour, and then nothing is written or announced. The
            // dialog starts from the colour read at the click, not from the one there was when the
            // row was built.
            const QColor elegido = inspector::pedirColor(this, leer(nodo));
            if (!elegido.isValid())
                return;
            poner(nodo, elegido);
            // A spin box already shows the number just entered, but the button keeps its old
            // colour until it is painted again from the node.
            refrescar();
            escrito();
        });
        agregarFila(forma, titulo, boton, ayuda);
    };

    const QString& tipo = nodo->tipo;
    if (estilo::tieneLetra(tipo)) {
        QFormLayout* letra = inspector::agregarSeccion(lista, QStringLiteral("Estilo de la letra"));
        numeroDe(letra, QStringLiteral("altura_fuente"), 6, 200, estilo::alturaFuente, estilo::ponerAlturaFuente,
                 QStringLiteral("El tamaño de la letra, en píxeles (16 es el de siempre)."));
        colorDe(letra, QStringLiteral("color_texto"), estilo::colorTexto, estilo::ponerColorTexto,
                QStringLiteral("El color de la letra."));
        // This is the outline of the letters. The background section repeats the labels
        // grosor_borde and color_borde for the border of the box, which is stored separately
        // through cambiarFondo.
        numeroDe(letra, QStringLiteral("grosor_borde"), 0, 40, estilo::grosorContorno, estilo::ponerGrosorContorno,
                 QStringLiteral("El contorno de cada letra (0: sin contorno). Ayuda a leer sobre un fondo con "
                                "dibujos."));
        colorDe(letra, QStringLiteral("color_borde"), estilo::colorContorno, estilo::ponerColorContorno,
                QStringLiteral("El color del contorno de la letra."));
    }
    if (estilo::tieneFondo(tipo)) {
        QFormLayout* fondo = inspector::agregarSeccion(lista, QStringLiteral("Estilo del fondo"));
        // The inner lambda may hold the colour by reference because cambiarFondo runs it before
        // returning. Going through that helper also keeps the other fields: choosing a colour
        // leaves the border and the radius as they were read.
        colorDe(fondo, QStringLiteral("color_fondo"), colorDeFondo,
                [](Nodo* n, const QColor& c) { cambiarFondo(n, [&c](estilo::Fondo& f) { f.color = c; }); },
                QStringLiteral("El color del fondo. La primera vez que se elige algo del fondo, reemplaza al que "
                               "trae Godot."));
        numeroDe(fondo, QStringLiteral("grosor_borde"), 0, 40,
                 [](const Nodo* n) { return estilo::fondo(n).borde; },
                 [](Nodo* n, int v) { cambiarFondo(n, [v](estilo::Fondo& f) { f.borde = v; }); },
                 QStringLiteral("El borde alrededor del fondo (0: sin borde)."));
        colorDe(fondo, QStringLiteral("color_borde"), colorDelBorde,
                [](Nodo* n, const QColor& c) { cambiarFondo(n, [&c](estilo::Fondo& f) { f.colorBorde = c; }); },
                QStringLiteral("El color del borde del fondo."));
        numeroDe(fondo, QStringLiteral("redondeo_esquinas"), 0, 100,
                 [](const Nodo* n) { return estilo::fondo(n).radio; },
                 [](Nodo* n, int v) { cambiarFondo(n, [v](estilo::Fondo& f) { f.radio = v; }); },
                 QStringLiteral("Qué tan redondeadas son las esquinas (0: rectas)."));
        // The fill is asked about only within the background section, so a type without a
        // background gets no fill row. Its colour has its own reader and writer and does not pass
        // through cambiarFondo.
        if (estilo::tieneRelleno(tipo))
            colorDe(fondo, QStringLiteral("color_relleno"), estilo::colorRelleno, estilo::ponerColorRelleno,
                    QStringLiteral("El color de la parte llena de la barra."));
    }

    quitar->setToolTip(QStringLiteral("Vuelve a la letra y al fondo de siempre."));
    // Makes the same check as escrito but without announcing anything, so a refresh that comes
    // from elsewhere can update the button without counting as an edit.
    auto refrescar = [nodo, quitar] { quitar->setEnabled(estilo::tieneEstilo(nodo)); };
    refrescar();
    refrescos.append(refrescar);
    connect(quitar, &QPushButton::clicked, this, [this, nodo] {
        // Removing the style changes values that the editors above are still showing. escrito
        // would update only this button, so the whole inspector is refreshed instead, once the
        // node has been cleaned and the change announced.
        estilo::quitarEstilo(nodo);
        avisar(nodo);
        refrescarTodo();
    });
    lista->addWidget(quitar);
}

}  // namespace tolvo
