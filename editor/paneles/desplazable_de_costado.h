#pragma once

#include <QScrollArea>

class QEvent;
class QHideEvent;
class QResizeEvent;
class QShowEvent;

namespace tolvo {

// Un área para un panel de abajo: lo que no entra a lo ancho se corre de costado, pero a lo alto
// pide, mientras se ve, lo que el panel necesita, para que la ventana le dé ese lugar en vez de
// esconder las filas de abajo. Sigue al panel cuando cambia lo que tiene (una fila que aparece,
// un canal nuevo). Escondida (otra pestaña adelante) no pide nada.
class DesplazableDeCostado : public QScrollArea {
public:
    explicit DesplazableDeCostado(QWidget* panel, QWidget* padre = nullptr);

    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void hideEvent(QHideEvent* evento) override;
    bool viewportEvent(QEvent* evento) override;

private:
    int altoPara(int ancho) const;
    void acomodar();
};

}  // namespace tolvo
