// Los editores de cada fila del inspector, según el tipo de Godot de la propiedad.
#include "editor/vistas/inspector.h"

#include "editor/escena_abierta.h"
#include "editor/vistas/inspector_comun.h"
#include "modelo/animaciones.h"
#include "modelo/cuadros.h"
#include "modelo/nodo.h"
#include "modelo/valores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace tolvo {

namespace {

// Angles are stored in radians and shown in degrees: 1.5708 × 57.29578 is about 90, and 90 ×
// 0.0174533 goes back to about 1.5708.
constexpr double kAGrados = 57.29577951308232;
constexpr double kARadianes = 0.017453292519943295;

// Shared base for the decimal fields. The explicit range is needed because a spin box otherwise
// clamps to 0–99.99, which would spoil negative positions. With keyboard tracking off, typing 125
// reports one change when the entry is finished instead of 1, 12 and 125, so half-typed numbers
// never reach the node. It is created without a parent; the caller places it in a layout or
// returns it.
QDoubleSpinBox* numero(int decimales) {
    auto* campo = new QDoubleSpinBox;
    campo->setRange(-10000000.0, 10000000.0);
    campo->setDecimals(decimales);
    campo->setButtonSymbols(QAbstractSpinBox::NoButtons);
    campo->setKeyboardTracking(false);
    campo->setMinimumWidth(60);
    return campo;
}

// Decided by property name, since the type is just float: "rotation" and "floor_max_angle" match,
// while "rotation_degrees" does not and is shown unconverted.
bool esAngulo(const PropiedadDef& def) {
    return def.en == QLatin1String("rotation") || def.en.endsWith(QLatin1String("_angle"));
}

bool esTexto(const PropiedadDef& def) {
    return def.tipo == QLatin1String("String") || def.tipo == QLatin1String("StringName");
}

// El texto escrito con el tipo de la propiedad: StringName o String.
QVariant comoTexto(const PropiedadDef& def, const QString& texto) {
    if (def.tipo == QLatin1String("StringName"))
        return QVariant::fromValue(NombreClave{texto});
    return texto;
}

// A missing or unconvertible value becomes white, so the button and the color dialog start from a
// valid color.
QColor comoColor(const QVariant& valor) {
    QColor color;
    if (valor.metaType() == QMetaType::fromType<QColor>())
        color = valor.value<QColor>();
    else if (valor.canConvert<QColor>())
        color = valor.value<QColor>();
    return color.isValid() ? color : QColor(Qt::white);
}

QString textoDeSoloLectura(const Nodo* nodo, const PropiedadDef& def) {
    const auto it = nodo->propiedades.constFind(def.en);
    if (it == nodo->propiedades.constEnd())
        return QStringLiteral("(vacío)");
    const QVariant& valor = *it;
    if (valor.metaType() == QMetaType::fromType<Interno>())
        return tipoEnCastellano(valor.value<Interno>().tipo);
    if (valor.metaType() == QMetaType::fromType<Forma>())
        return tipoEnCastellano(valor.value<Forma>().tipo);
    if (valor.metaType() == QMetaType::fromType<Recurso>())
        return valor.value<Recurso>().ruta.mid(6);
    return valorATexto(valor);
}

}  // namespace

// Picks the editor from the property's type, and for text also from its name and the node's type.
// The order matters: the special text cases come before the plain line editor, and types with no
// editor end up read-only. The editors share a pattern: fill the widget, append a callback to
// refrescos that reads the node again, and connect the widget's change signal to a write.
// Callbacks copy def but keep the raw node pointer, so they must not run after the node is gone.
QWidget* Inspector::editor(Nodo* nodo, const PropiedadDef& def) {
    const QString& tipo = def.tipo;
    if (tipo == QLatin1String("Vector2") || tipo == QLatin1String("Vector2i"))
        return editorDePar(nodo, def);
    if (tipo == QLatin1String("float"))
        return editorDecimal(nodo, def);
    // An integer with named options is shown as a list; without them, as a number field.
    if (tipo == QLatin1String("int"))
        return def.opciones.isEmpty() ? editorEntero(nodo, def) : editorDeOpciones(nodo, def);
    if (tipo == QLatin1String("bool"))
        return editorDeCasilla(nodo, def);
    if (esTexto(def)) {
        // El tipo propio del nodo, no el que se muestra de una instancia.
        const QString& suyo = nodo->tipo;
        const QString& clave = def.en;
        if (clave == QLatin1String("text") && (suyo == QLatin1String("Label") || suyo == QLatin1String("RichTextLabel")))
            return editorDeParrafo(nodo, def);
        // nombresDeCanales dereferences proyecto, so without a project the bus falls through to
        // the line editor. The channels are read once, when the row is built, and later refreshes
        // reuse that copy.
        if (clave == QLatin1String("bus") && proyecto)
            return elegidorDeNombre(nodo, def, [canales = nombresDeCanales()] { return canales; });
        if (suyo == QLatin1String("AnimatedSprite2D")
            && (clave == QLatin1String("animation") || clave == QLatin1String("autoplay"))) {
            // Los nombres se leen en cada refresco: el panel «Cuadros» agrega animaciones.
            return elegidorDeNombre(nodo, def, [nodo] {
                // The leading empty name becomes the "(ninguna)" entry, which lets the user clear
                // the choice.
                QStringList nombres{QString()};
                for (const AnimacionDeCuadros& a : leerCuadros(nodo->propiedades.value(QStringLiteral("sprite_frames"))))
                    nombres << a.nombre;
                return nombres;
            });
        }
        if (suyo == QLatin1String("AnimationPlayer")
            && (clave == QLatin1String("autoplay") || clave == QLatin1String("current_animation"))) {
            return elegidorDeNombre(nodo, def, [nodo] {
                QStringList nombres{QString()};
                for (const Animacion& a : leerAnimaciones(nodo))
                    nombres << a.nombre;
                return nombres;
            });
        }
        return editorDeLinea(nodo, def);
    }
    if (tipo == QLatin1String("Color"))
        return editorDeColor(nodo, def);
    if (tipo == QLatin1String("Texture2D") || tipo == QLatin1String("AudioStream"))
        return elegidorDeArchivo(nodo, def);
    if (tipo == QLatin1String("Shape2D"))
        return editorDeForma(nodo, def);
    return soloLectura(nodo, def);
}

// Two fields edit one value, so a change in either writes both. Vector2i uses no decimals and is
// written as QPoint; Vector2 shows two decimals and is written as QPointF.
QWidget* Inspector::editorDePar(Nodo* nodo, const PropiedadDef& def) {
    const bool entero = def.tipo == QLatin1String("Vector2i");
    auto* caja = new QWidget;
    auto* capa = new QHBoxLayout(caja);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(4);
    QDoubleSpinBox* x = numero(entero ? 0 : 2);
    QDoubleSpinBox* y = numero(entero ? 0 : 2);
    x->setPrefix(QStringLiteral("x "));
    y->setPrefix(QStringLiteral("y "));
    capa->addWidget(x);
    capa->addWidget(y);

    auto refrescar = [nodo, def, x, y] {
        const QPointF p = inspector::valorDe(nodo, def).toPointF();
        // Both fields must be silent before either is set. Otherwise, going from (1, 2) to (5, 9),
        // setting x would call escribir while y still showed 2 and store (5, 2) in the node.
        const QSignalBlocker bx(x), by(y);
        x->setValue(p.x());
        y->setValue(p.y());
    };
    refrescar();
    refrescos.append(refrescar);

    auto escribir = [this, nodo, def, x, y, entero] {
        if (entero) {
            // Mitades lejos del cero, como redondea Godot.
            const QPoint p(int(std::lround(x->value())), int(std::lround(y->value())));
            ponerValor(nodo, def, p);
        } else {
            ponerValor(nodo, def, QPointF(x->value(), y->value()));
        }
    };
    connect(x, &QDoubleSpinBox::valueChanged, this, escribir);
    connect(y, &QDoubleSpinBox::valueChanged, this, escribir);
    return caja;
}

QWidget* Inspector::editorDecimal(Nodo* nodo, const PropiedadDef& def) {
    const bool angulo = esAngulo(def);
    QDoubleSpinBox* campo = numero(angulo ? 1 : 3);
    if (angulo)
        campo->setSuffix(QStringLiteral(" °"));

    // The field rounds what it shows, to one decimal for angles and three otherwise. Blocking
    // signals keeps that rounding from being written back: 0.5 rad shows as 28.6 °, but the node
    // keeps 0.5 until the user edits it.
    auto refrescar = [nodo, def, campo, angulo] {
        const double valor = inspector::valorDe(nodo, def).toDouble();
        const QSignalBlocker b(campo);
        campo->setValue(angulo ? valor * kAGrados : valor);
    };
    refrescar();
    refrescos.append(refrescar);
    connect(campo, &QDoubleSpinBox::valueChanged, this, [this, nodo, def, angulo](double valor) {
        ponerValor(nodo, def, angulo ? valor * kARadianes : valor);
    });
    return campo;
}

// Each entry carries its integer as item data, so the stored number need not match its position in
// the list. With options 0, 2 and 5, a value of 5 selects index 2, and choosing that entry writes
// 5.
QWidget* Inspector::editorDeOpciones(Nodo* nodo, const PropiedadDef& def) {
    auto* lista = inspector::listaAngosta();
    for (const auto& [valor, nombre] : def.opciones)
        lista->addItem(nombre, valor);

    auto refrescar = [nodo, def, lista] {
        const int i = lista->findData(inspector::valorDe(nodo, def).toInt());
        const QSignalBlocker b(lista);
        // A number outside the options shows the first entry, but with signals blocked the node's
        // value stays as it was.
        lista->setCurrentIndex(i < 0 ? 0 : i);
    };
    refrescar();
    refrescos.append(refrescar);
    connect(lista, &QComboBox::currentIndexChanged, this, [this, nodo, def, lista](int i) {
        // Index -1 means nothing is selected; its empty data would otherwise be written as 0.
        if (i >= 0)
            ponerValor(nodo, def, lista->itemData(i).toInt());
    });
    return lista;
}

// The limits fit in a 32-bit int. As with the decimal fields, typing reports only the finished
// number.
QWidget* Inspector::editorEntero(Nodo* nodo, const PropiedadDef& def) {
    auto* campo = new QSpinBox;
    campo->setRange(-1000000000, 1000000000);
    campo->setButtonSymbols(QAbstractSpinBox::NoButtons);
    campo->setKeyboardTracking(false);

    auto refrescar = [nodo, def, campo] {
        const QSignalBlocker b(campo);
        campo->setValue(inspector::valorDe(nodo, def).toInt());
    };
    refrescar();
    refrescos.append(refrescar);
    connect(campo, &QSpinBox::valueChanged, this, [this, nodo, def](int valor) { ponerValor(nodo, def, valor); });
    return campo;
}

// Refreshing blocks toggled, so loading a stored value isn't mistaken for a user click.
QWidget* Inspector::editorDeCasilla(Nodo* nodo, const PropiedadDef& def) {
    auto* casilla = new QCheckBox(QStringLiteral("Activado"));
    auto refrescar = [nodo, def, casilla] {
        const QSignalBlocker b(casilla);
        casilla->setChecked(inspector::valorDe(nodo, def).toBool());
    };
    refrescar();
    refrescos.append(refrescar);
    connect(casilla, &QCheckBox::toggled, this, [this, nodo, def](bool valor) { ponerValor(nodo, def, valor); });
    return casilla;
}

// The first text is set before connecting, so building the row writes nothing. Afterwards each
// change writes the whole text to the node.
QWidget* Inspector::editorDeParrafo(Nodo* nodo, const PropiedadDef& def) {
    auto* campo = new QPlainTextEdit;
    campo->setFixedHeight(58);
    campo->setPlainText(inspector::textoDe(inspector::valorDe(nodo, def)));
    refrescos.append([nodo, def, campo] {
        // No se pisa lo que el chico está escribiendo.
        if (campo->hasFocus())
            return;
        // textChanged also fires for setPlainText, so without the blocker a refresh would count as
        // an edit. Setting the text also resets the cursor, another reason for the focus check
        // above.
        const QSignalBlocker b(campo);
        campo->setPlainText(inspector::textoDe(inspector::valorDe(nodo, def)));
    });
    connect(campo, &QPlainTextEdit::textChanged, this,
            [this, nodo, def, campo] { ponerValor(nodo, def, campo->toPlainText()); });
    return campo;
}

// Each keystroke is written at once. While the field has focus, refreshes skip it, so the cursor
// doesn't jump in the middle of a word.
QWidget* Inspector::editorDeLinea(Nodo* nodo, const PropiedadDef& def) {
    auto* campo = new QLineEdit(inspector::textoDe(inspector::valorDe(nodo, def)));
    refrescos.append([nodo, def, campo] {
        if (campo->hasFocus())
            return;
        const QSignalBlocker b(campo);
        campo->setText(inspector::textoDe(inspector::valorDe(nodo, def)));
    });
    // textEdited ignores setText, so only typing gets here; comoTexto restores the property's
    // type.
    connect(campo, &QLineEdit::textEdited, this,
            [this, nodo, def](const QString& texto) { ponerValor(nodo, def, comoTexto(def, texto)); });
    return campo;
}

// The button shows the color and opens the picker. An invalid result leaves the node untouched; a
// valid one is written and the button repainted right away through the same refresh callback.
QWidget* Inspector::editorDeColor(Nodo* nodo, const PropiedadDef& def) {
    auto* boton = new QPushButton;
    auto refrescar = [nodo, def, boton] {
        const QSignalBlocker b(boton);
        inspector::pintarColor(boton, comoColor(inspector::valorDe(nodo, def)));
    };
    refrescar();
    refrescos.append(refrescar);
    connect(boton, &QPushButton::clicked, this, [this, nodo, def, refrescar] {
        const QColor elegido = inspector::pedirColor(this, comoColor(inspector::valorDe(nodo, def)));
        if (!elegido.isValid())
            return;
        ponerValor(nodo, def, elegido);
        refrescar();
    });
    return boton;
}

// Edits a shape held as a Forma: the list sets its type, and the number fields its size or radius.
// It writes to propiedades directly, so it must call avisar itself. The empty entry removes the
// property instead of storing a shape without a type.
QWidget* Inspector::editorDeForma(Nodo* nodo, const PropiedadDef& def) {
    auto* caja = new QWidget;
    auto* capa = new QVBoxLayout(caja);
    capa->setContentsMargins(0, 0, 0, 0);
    auto* lista = inspector::listaAngosta();
    lista->addItem(QStringLiteral("(vacía)"), QString());
    lista->addItem(QStringLiteral("Rectángulo"), QStringLiteral("RectangleShape2D"));
    lista->addItem(QStringLiteral("Círculo"), QStringLiteral("CircleShape2D"));
    capa->addWidget(lista);
    auto* medidas = new QHBoxLayout;
    QDoubleSpinBox* ancho = numero(1);
    QDoubleSpinBox* alto = numero(1);
    QDoubleSpinBox* radio = numero(1);
    ancho->setPrefix(QStringLiteral("ancho "));
    alto->setPrefix(QStringLiteral("alto "));
    radio->setPrefix(QStringLiteral("radio "));
    medidas->addWidget(ancho);
    medidas->addWidget(alto);
    medidas->addWidget(radio);
    // This gives the three fields their parent, so it must come before the first refrescar:
    // showing a parentless widget would open it as a separate window.
    capa->addLayout(medidas);

    // Solo el valor propio: otro subrecurso (una cápsula) se ve como "(vacía)".
    auto refrescar = [nodo, def, lista, ancho, alto, radio] {
        const QSignalBlocker b1(lista), b2(ancho), b3(alto), b4(radio);
        const QVariant valor = nodo->propiedades.value(def.en);
        const bool hay = valor.metaType() == QMetaType::fromType<Forma>();
        // Without a Forma, the hidden fields take the default measurements. Picking "Rectángulo"
        // then writes those defaults as the new shape's size.
        const Forma forma = hay ? valor.value<Forma>() : Forma();
        const int i = hay ? lista->findData(forma.tipo) : 0;
        lista->setCurrentIndex(i < 0 ? 0 : i);
        ancho->setValue(forma.tamano.x());
        alto->setValue(forma.tamano.y());
        radio->setValue(forma.radio);
        const bool circulo = hay && forma.tipo == QLatin1String("CircleShape2D");
        // A rectangle shows width and height, a circle only its radius, and an empty shape none of
        // them.
        ancho->setVisible(hay && !circulo);
        alto->setVisible(hay && !circulo);
        radio->setVisible(circulo);
    };
    refrescar();
    refrescos.append(refrescar);

    // All three measurements are stored whatever the type, so turning a 40 × 20 rectangle into a
    // circle and back keeps 40 × 20.
    auto escribir = [this, nodo, def, lista, ancho, alto, radio, refrescar] {
        const QString tipo = lista->currentData().toString();
        if (tipo.isEmpty()) {
            nodo->propiedades.remove(def.en);
        } else {
            Forma forma;
            forma.tipo = tipo;
            forma.tamano = QPointF(ancho->value(), alto->value());
            forma.radio = radio->value();
            nodo->propiedades.insert(def.en, QVariant::fromValue(forma));
        }
        // Updates which fields are visible after a type change. Its blockers keep these setValue
        // calls from entering escribir again.
        refrescar();
        avisar(nodo);
    };
    connect(lista, &QComboBox::currentIndexChanged, this, escribir);
    connect(ancho, &QDoubleSpinBox::valueChanged, this, escribir);
    connect(alto, &QDoubleSpinBox::valueChanged, this, escribir);
    connect(radio, &QDoubleSpinBox::valueChanged, this, escribir);
    return caja;
}

QWidget* Inspector::soloLectura(const Nodo* nodo, const PropiedadDef& def) {
    auto* etiqueta = new QLabel(textoDeSoloLectura(nodo, def));
    etiqueta->setObjectName(QStringLiteral("secundario"));
    etiqueta->setToolTip(QStringLiteral("Todavía no se puede cambiar desde el Inspector de Mi Tolvo."));
    // Otro panel puede cambiarlo (el conjunto de baldosas, por ejemplo): se muestra como está.
    refrescos.append([nodo, def, etiqueta] { etiqueta->setText(textoDeSoloLectura(nodo, def)); });
    return etiqueta;
}

}  // namespace tolvo
