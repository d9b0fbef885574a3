#pragma once

#include <QColor>

class QApplication;

// El aspecto verde oscuro del editor: se pone una vez al arrancar y sus
// colores los leen también las ventanas y la vista 2D.
namespace tolvo::tema {

inline const QColor kFondo = QColor::fromString("#1a1f1a");
inline const QColor kPanel = QColor::fromString("#232823");
inline const QColor kPanelActivo = QColor::fromString("#2d362d");
inline const QColor kBorde = QColor::fromString("#3a4a3a");
inline const QColor kTexto = QColor::fromString("#e8ede8");
inline const QColor kTextoSecundario = QColor::fromString("#8a9e8a");
inline const QColor kTextoApagado = QColor::fromString("#556055");
inline const QColor kAcento = QColor::fromString("#4a8c5c");
inline const QColor kAcentoHover = QColor::fromString("#5aac6e");
inline const QColor kAcentoPresionado = QColor::fromString("#3a7048");
inline const QColor kSeleccion = QColor::fromString("#2d5c3a");
inline const QColor kFondoCodigo = QColor::fromString("#161b16");
inline const QColor kLineaActual = QColor::fromString("#1f271f");
inline const QColor kAdvertencia = QColor::fromString("#fff0b9");
inline const QColor kError = QColor::fromString("#ffbdbd");

// Estilo Fusion, paleta oscura, letra de 9 puntos y la hoja de estilo de la aplicación.
void aplicar(QApplication& app);

}  // namespace tolvo::tema
