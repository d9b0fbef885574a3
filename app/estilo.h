#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// El aspecto único de las ventanas de bloques: la paleta, la hoja de estilo y los paneles con título.
namespace quimbal::estilo {

extern const QColor kMarca;
extern const QColor kBanda;
extern const QColor kBandaClara;
extern const QColor kCrema;
extern const QColor kCarbon;
extern const QColor kBorde;
extern const QColor kCuidado;
extern const QColor kAlgoNoFunciona;

// Marco sin padre con el título arriba y el contenido debajo; el que llama lo pone en un layout.
QFrame* panel(const QString& titulo, QWidget* contenido, QLabel** etiqueta = nullptr);

QString hojaDeEstilo();

}  // namespace quimbal::estilo
