#pragma once

#include <QWidget>

class QPainter;

namespace tolvo {

class PanelAnimaciones;
struct Animacion;

// La línea de tiempo del panel de animaciones: una fila por pista con sus
// claves, la regla, lo que queda después del final y el cursor. No guarda
// datos de la animación: todo lo lee del panel en cada dibujo y cada evento.
class LineaDeTiempo : public QWidget {
public:
    // Sin padre: el panel la mete en su capa, que la hace su hija.
    explicit LineaDeTiempo(PanelAnimaciones* panel);

    double pixelesPorSegundo = 260;
    PanelAnimaciones* panel = nullptr;  // no es suyo; la línea nunca vive más que él
    int claveElegida = -1;
    int arrastre = 0;  // 0 nada, 1 el cursor, 2 la clave elegida

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    double tiempoEn(double x) const;
    void pintarRegla(QPainter& pintor, double duracion) const;
    void pintarPistas(QPainter& pintor, const Animacion& animacion) const;
    void moverClave(double x);
};

}  // namespace tolvo
