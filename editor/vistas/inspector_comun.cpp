/*
 * Decides which value an inspector row shows and builds the widgets the rows share. valorDe looks
 * in the node, then in the root of its instanced scene, then in the catalogue default. The middle
 * source is a single slot for the whole process, filled by recordarEscena and emptied by
 * olvidarEscena, so it serves one node at a time. Inspector::armar empties it before filling rows
 * for another node.
 */
#include "editor/vistas/inspector_comun.h"

#include "modelo/nodo.h"
#include "modelo/valores.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace tolvo::inspector {

namespace {

// Una sola por proceso: el editor abre un inspector.
const Nodo* gNodoConEscena = nullptr;

QMap<QString, QVariant>& propiedadesDeSuEscena() {
    static QMap<QString, QVariant> gDeSuEscena;
    return gDeSuEscena;
}

const QString kEstiloTitulo = QStringLiteral("QToolButton{background:#2d362d;font-weight:bold;text-align:left;}");

}  // namespace

// The pointer is only compared, never dereferenced, so it does not keep the node alive.
void olvidarEscena() {
    gNodoConEscena = nullptr;
    propiedadesDeSuEscena().clear();
}

// The map is stored by value because Inspector::armar destroys the scene it came from right after
// this call.
void recordarEscena(const Nodo* nodo, const QMap<QString, QVariant>& propiedades) {
    gNodoConEscena = nodo;
    propiedadesDeSuEscena() = propiedades;
}

bool hayDefecto(const PropiedadDef& def) {
    return !def.defecto.isEmpty() && def.defecto != QLatin1String("null");
}

// valor may be null when only the answer matters; it is left untouched when the result is false.
bool deSuEscena(const Nodo* nodo, const PropiedadDef& def, QVariant* valor) {
    if (!nodo || nodo != gNodoConEscena)
        return false;
    const auto heredado = propiedadesDeSuEscena().constFind(def.en);
    if (heredado == propiedadesDeSuEscena().constEnd())
        return false;
    if (valor)
        *valor = *heredado;
    return true;
}

// If the scene root brings 5 and the catalogue says 0, the row shows 5 until the node has its own
// key. Unlike deSuEscena, this needs a node that is not null.
QVariant valorDe(const Nodo* nodo, const PropiedadDef& def) {
    const auto propio = nodo->propiedades.constFind(def.en);
    if (propio != nodo->propiedades.constEnd())
        return *propio;
    QVariant heredado;
    if (deSuEscena(nodo, def, &heredado))
        return heredado;
    if (hayDefecto(def))
        return textoAValor(def.defecto);
    return {};
}

QString textoDe(const QVariant& valor) {
    if (valor.metaType() == QMetaType::fromType<NombreClave>())
        return valor.value<NombreClave>().texto;
    return valor.toString();
}

QComboBox* listaAngosta() {
    auto* lista = new QComboBox;
    lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lista->setMinimumContentsLength(6);
    return lista;
}

QFormLayout* agregarSeccion(QVBoxLayout* lista, const QString& titulo) {
    auto* cabeza = new QToolButton;
    cabeza->setText(titulo);
    cabeza->setCheckable(true);
    cabeza->setChecked(true);
    cabeza->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cabeza->setArrowType(Qt::DownArrow);
    cabeza->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cabeza->setStyleSheet(kEstiloTitulo);

    auto* cuerpo = new QWidget;
    auto* forma = new QFormLayout(cuerpo);
    forma->setContentsMargins(6, 2, 2, 6);
    forma->setLabelAlignment(Qt::AlignLeft);
    forma->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    // Connected after setChecked, so this does not run for the initial state; that is why the
    // first arrow is set by hand above.
    QObject::connect(cabeza, &QToolButton::toggled, cuerpo, [cabeza, cuerpo](bool abierta) {
        cuerpo->setVisible(abierta);
        cabeza->setArrowType(abierta ? Qt::DownArrow : Qt::RightArrow);
    });
    lista->addWidget(cabeza);
    lista->addWidget(cuerpo);
    return forma;
}

void pintarColor(QPushButton* boton, const QColor& color) {
    const QColor fondo = color.isValid() ? color : QColor(0x2d, 0x36, 0x2d);
    const QString texto = color.isValid() ? color.name(QColor::HexArgb).toUpper() : QStringLiteral("(como viene)");
    // Dark letters on light backgrounds and light ones on dark: white has lightness 1.0, the
    // background used without a colour about 0.19.
    const QString letra = fondo.lightnessF() > 0.55 ? QStringLiteral("#1a1f1a") : QStringLiteral("#e8ede8");
    // The background drops the alpha that the text keeps: #80FF0000 is painted as solid red.
    const QString hoja = QStringLiteral("QPushButton{background:%1;color:%2;}").arg(fondo.name(QColor::HexRgb), letra);
    // Cada refresco del inspector pasa por acá: poner la misma hoja de estilo rearma el botón.
    if (boton->text() != texto)
        boton->setText(texto);
    if (boton->styleSheet() != hoja)
        boton->setStyleSheet(hoja);
}

// White is only the starting point of the dialog: cancelling returns an invalid colour, so check
// isValid before storing it.
QColor pedirColor(QWidget* padre, const QColor& actual) {
    return QColorDialog::getColor(actual.isValid() ? actual : QColor(Qt::white), padre,
                                  QStringLiteral("Elegir color"), QColorDialog::ShowAlphaChannel);
}

}  // namespace tolvo::inspector
