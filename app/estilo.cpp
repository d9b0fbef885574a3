/*
 * Holds the shared colours, builds titled panels and fills the application's style sheet. The two
 * halves meet through object names: panel names its frame and label, and the sheet from
 * hojaDeEstilo has rules for those names, so a panel gets its look only where that sheet is
 * applied.
 */
#include "app/estilo.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace quimbal::estilo {

// These are built at program start, so static initialisers in other files can't count on them
// being ready.
const QColor kMarca(QStringLiteral("#9B2FA6"));
const QColor kBanda(QStringLiteral("#6A1B76"));
const QColor kBandaClara(QStringLiteral("#F3E6F5"));
const QColor kCrema(QStringLiteral("#FAF6F1"));
const QColor kCarbon(QStringLiteral("#2C2C2C"));
const QColor kBorde(QStringLiteral("#E3D6E6"));
const QColor kCuidado(QStringLiteral("#FFF0B9"));
const QColor kAlgoNoFunciona(QStringLiteral("#FFBDBD"));

// The layout makes the frame the parent of both the label and `contenido`, so deleting the frame
// deletes them too. Pass `etiqueta` to keep hold of the label and change its title later.
QFrame* panel(const QString& titulo, QWidget* contenido, QLabel** etiqueta) {
    auto* marco = new QFrame;
    // Must match QFrame#panel in the style sheet, as tituloPanel must match QLabel#tituloPanel.
    marco->setObjectName(QStringLiteral("panel"));
    auto* capa = new QVBoxLayout(marco);
    // One pixel on each side leaves the frame's 1px border uncovered by its contents.
    capa->setContentsMargins(1, 1, 1, 1);
    capa->setSpacing(0);
    auto* rotulo = new QLabel(titulo);
    rotulo->setObjectName(QStringLiteral("tituloPanel"));
    capa->addWidget(rotulo, 0);
    // Stretch 1 against the title's 0 gives the content all the spare height.
    capa->addWidget(contenido, 1);
    if (etiqueta)
        *etiqueta = rotulo;
    return marco;
}

// Colours written directly in the template, such as the grey of #ayuda, don't follow the constants
// above; only the numbered places do.
QString hojaDeEstilo() {
    // %1 crema, %2 carbón, %3 banda, %4 borde, %5 banda clara, %6 marca
    static const QString plantilla = QStringLiteral(
        "QMainWindow, QWidget#fondo { background: %1; color: %2; }\n"
        "QMenuBar { background: %3; color: #FFFFFF; font-weight: 600; padding: 2px; }\n"
        "QMenuBar::item { padding: 4px 10px; background: transparent; }\n"
        "QMenuBar::item:selected { background: #FFFFFF; color: %3; border-radius: 4px; }\n"
        "QMenu { background: #FFFFFF; color: %2; border: 1px solid %4; }\n"
        "QMenu::item { padding: 5px 22px; }\n"
        "QMenu::item:selected { background: %5; color: %3; }\n"
        "QMenu::separator { height: 1px; background: %4; margin: 3px 8px; }\n"
        "QToolBar#cinta { background: #FFFFFF; border: none; border-bottom: 2px solid %4;"
        " padding: 3px 6px; spacing: 4px; }\n"
        "QToolBar#cinta QToolButton { color: %2; padding: 3px 8px; border-radius: 6px;"
        " font-size: 12px; }\n"
        "QToolBar#cinta QToolButton:hover { background: %5; }\n"
        "QToolBar#cinta QToolButton#ensayar { background: %3; color: #FFFFFF; font-weight: 700; }\n"
        "QToolBar#cinta QToolButton#ensayar:hover { background: %6; }\n"
        "QToolBar#cinta QToolButton#ensayar:disabled { background: #E7DDEA; color: #9A8E9E; }\n"
        "QToolBar#cinta QToolButton:disabled { color: #B9AFBC; }\n"
        "QFrame#panel { background: #FFFFFF; border: 1px solid %4; border-radius: 8px; }\n"
        "QLabel#tituloPanel { background: %5; color: %3; font-weight: 700; font-size: 13px;"
        " padding: 6px 10px; border-top-left-radius: 8px; border-top-right-radius: 8px; }\n"
        "QLabel#ayuda { color: #7A6E7D; font-size: 11px; }\n"
        "QTreeWidget, QListWidget { border: none; background: #FFFFFF; font-size: 13px; }\n"
        "QTreeWidget::item { padding: 3px 2px; }\n"
        "QTreeWidget::item:selected, QListWidget::item:selected { background: %5; color: %3; }\n"
        "QPushButton { background: #FFFFFF; border: 1px solid %4; border-radius: 6px;"
        " padding: 5px 10px; color: %2; }\n"
        "QPushButton:hover { border-color: %6; }\n"
        "QPushButton#principal { background: %3; color: #FFFFFF; border: none; font-weight: 700; }\n"
        "QTabBar::tab { background: #EFE6F1; color: %2; padding: 5px 12px;"
        " border-top-left-radius: 6px; border-top-right-radius: 6px; margin-right: 2px; }\n"
        "QTabBar::tab:selected { background: #FFFFFF; color: %3; font-weight: 700; }\n"
        "QSplitter::handle { background: transparent; }\n"
        "QLineEdit, QSpinBox, QComboBox { border: 1px solid %4; border-radius: 5px;"
        " padding: 3px 6px; background: #FFFFFF; }\n"
        // El fondo blanco de la caja llega también a la entrada marcada de la lista abierta, y sus
        // letras blancas desaparecen: la marca va en los colores de las otras listas.
        "QComboBox QAbstractItemView { background: #FFFFFF; color: %2; border: 1px solid %4;"
        " selection-background-color: %5; selection-color: %3; outline: none; }\n");
    // The order of the arguments fixes the numbers: the fourth, kBorde, fills every %4. name()
    // gives the #rrggbb form that style sheets accept. A new colour goes at the end, or the
    // numbers in the template shift.
    return plantilla.arg(kCrema.name(), kCarbon.name(), kBanda.name(), kBorde.name(),
                         kBandaClara.name(), kMarca.name());
}

}  // namespace quimbal::estilo
