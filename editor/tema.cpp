/*
 * Gives the whole application its look through two channels fed by the same colour constants: a
 * palette, for what Qt paints by colour role, and a style sheet, for the widget types it names.
 * The two builders are private and keep no state, so the one public function is the way in. It
 * applies style, palette, font and sheet in that order to an application object that must already
 * exist. A colour changed in the header reaches both channels on the next call.
 */
#include "editor/tema.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

#include <utility>

namespace tolvo::tema {

namespace {

// %1 fondo, %2 panel, %3 panel activo, %4 texto, %5 borde, %6 selección,
// %7 acento, %8 texto apagado, %9 acento presionado, %10 texto secundario,
// %11 acento al pasar.
const char* const kHoja = R"(
QMainWindow, QDialog { background: %1; }
QMenuBar { background: %1; color: %4; padding: 2px; }
QMenuBar::item { padding: 4px 10px; border-radius: 3px; }
QMenuBar::item:selected { background: %3; }
QMenu { background: %2; color: %4; border: 1px solid %5; padding: 4px; }
QMenu::item { padding: 5px 24px 5px 20px; border-radius: 3px; }
QMenu::item:selected { background: %6; }
QMenu::item:disabled { color: %8; }
QMenu::separator { height: 1px; background: %5; margin: 4px 6px; }
QToolBar { background: %1; border: none; spacing: 2px; padding: 2px 6px; }
QToolButton { color: %4; padding: 4px 8px; border-radius: 4px; border: 1px solid transparent; }
QToolButton:hover { background: %3; }
QToolButton:checked { background: %6; border-color: %7; }
QToolButton:pressed { background: %9; }
QPushButton { background: %3; color: %4; border: 1px solid %5; border-radius: 4px; padding: 5px 12px; }
QPushButton:hover { border-color: %7; }
QPushButton:pressed { background: %9; }
QPushButton:default { background: %6; border-color: %7; }
QPushButton:disabled { color: %8; }
QDockWidget { color: %4; titlebar-close-icon: none; titlebar-normal-icon: none; }
QDockWidget::title { background: %2; padding: 5px 8px; border-bottom: 1px solid %5; }
QTabWidget::pane { border: 1px solid %5; background: %2; top: -1px; }
QTabBar::tab { background: %1; color: %10; padding: 5px 12px; border: 1px solid %5; border-bottom: none;
               border-top-left-radius: 4px; border-top-right-radius: 4px; margin-right: 1px; }
QTabBar::tab:selected { background: %2; color: %4; border-top: 2px solid %7; }
QTabBar::tab:hover { color: %4; }
QTreeView, QListView, QTableView { background: %2; color: %4; border: none; outline: none;
                                   show-decoration-selected: 1; }
QTreeView::item, QListView::item { padding: 3px 2px; }
QTreeView::item:hover, QListView::item:hover { background: %3; }
QTreeView::item:selected, QListView::item:selected { background: %6; color: %4; }
QHeaderView::section { background: %2; color: %10; border: none; padding: 4px; }
QLineEdit, QSpinBox, QDoubleSpinBox, QComboBox, QPlainTextEdit, QTextEdit {
    background: %1; color: %4; border: 1px solid %5; border-radius: 3px; padding: 3px 5px;
    selection-background-color: %6; }
QLineEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, QComboBox:focus { border-color: %7; }
QComboBox QAbstractItemView { background: %2; color: %4; selection-background-color: %6; }
QCheckBox { color: %4; spacing: 6px; }
QScrollBar:vertical { background: %1; width: 11px; margin: 0; }
QScrollBar:horizontal { background: %1; height: 11px; margin: 0; }
QScrollBar::handle { background: %5; border-radius: 4px; min-height: 24px; min-width: 24px; }
QScrollBar::handle:hover { background: %11; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QSplitter::handle { background: %1; }
QStatusBar { background: %1; color: %10; }
QToolTip { background: %3; color: %4; border: 1px solid %5; padding: 4px; }
QLabel#titulo { color: %4; font-weight: bold; }
QLabel#secundario { color: %10; }
QFrame#seccion { background: %3; border-radius: 3px; }
)";

// Starts from a default-constructed QPalette and overwrites the roles in the table, so a role that
// is not listed keeps whatever Qt gave it. Text roles share one colour, while Base takes the
// darker background and Window the panel tone.
QPalette paleta() {
    QPalette p;
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, kPanel},
        {QPalette::WindowText, kTexto},
        {QPalette::Base, kFondo},
        {QPalette::AlternateBase, kPanel},
        {QPalette::Text, kTexto},
        {QPalette::Button, kPanelActivo},
        {QPalette::ButtonText, kTexto},
        {QPalette::Highlight, kSeleccion},
        {QPalette::HighlightedText, kTexto},
        {QPalette::ToolTipBase, kPanelActivo},
        {QPalette::ToolTipText, kTexto},
        {QPalette::PlaceholderText, kTextoApagado},
        {QPalette::Link, kAcentoHover},
    };
    // Without a colour group, setBrush writes the role for active, inactive and disabled widgets
    // alike. After this loop disabled text therefore still has the normal text colour.
    for (const auto& [rol, color] : roles)
        p.setBrush(rol, QBrush(color));
    // Has to run after the general loop: it replaces just the Disabled group of the three text
    // roles, and in the opposite order the loop above would overwrite the dimmed colour.
    for (QPalette::ColorRole rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setBrush(QPalette::Disabled, rol, QBrush(kTextoApagado));
    return p;
}

// Turns the template into the final sheet. QColor::name() gives "#rrggbb", so "background: %1;"
// becomes "background: #1a1f1a;". The arguments must follow the order of the marker list above
// kHoja: swapping two still compiles but exchanges their colours everywhere. A new colour would be
// %12 and belong at the end of the second arg().
QString hoja() {
    // Un arg() de varios argumentos toma los nueve marcadores más bajos;
    // %10 y %11 quedan para el segundo.
    return QString::fromUtf8(kHoja)
        .arg(kFondo.name(), kPanel.name(), kPanelActivo.name(), kTexto.name(), kBorde.name(), kSeleccion.name(),
             kAcento.name(), kTextoApagado.name(), kAcentoPresionado.name())
        .arg(kTextoSecundario.name(), kAcentoHover.name());
}

}  // namespace

void aplicar(QApplication& app) {
    // The style goes first because changing it can bring its own palette along; the palette set
    // next then has the last word. The application takes ownership of the style object.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(paleta());
    // Works on a copy of the current font, so the family and the remaining attributes stay as they
    // were and just the size changes.
    QFont letra = app.font();
    letra.setPointSize(9);
    app.setFont(letra);
    // Replaces any earlier application sheet instead of adding to it, and also reaches widgets
    // created later.
    app.setStyleSheet(hoja());
}

}  // namespace tolvo::tema
