#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace tolvo {

struct Proyecto;

// «Configuración del proyecto»: el nombre, el tamaño de la pantalla del juego y
// la escena principal. No guarda nada: aplicarA pasa lo elegido al proyecto.
class DialogoProyecto : public QDialog {
    Q_OBJECT

public:
    DialogoProyecto(const Proyecto& proyecto, QWidget* parent = nullptr);

    void aplicarA(Proyecto& proyecto) const;

    QLineEdit* nombre = nullptr;
    QComboBox* tamano = nullptr;
    QComboBox* escena = nullptr;
};

}  // namespace tolvo
