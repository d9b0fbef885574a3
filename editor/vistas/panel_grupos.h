#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;

namespace tolvo {

class EscenaAbierta;

// Los grupos de Godot del nodo elegido: se agregan por nombre y se quitan de la lista.
class PanelGrupos : public QWidget {
    Q_OBJECT

public:
    explicit PanelGrupos(QWidget* parent = nullptr);

    void mostrar(EscenaAbierta* escena);
    void rehacer();

private:
    void agregar(QLineEdit* campo);
    void quitar();

    QPointer<EscenaAbierta> escena;
    QListWidget* lista = nullptr;
    QLabel* explicacion = nullptr;
};

}  // namespace tolvo
