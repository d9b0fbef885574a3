#pragma once

#include <QPlainTextEdit>

class QKeyEvent;
class QPaintEvent;
class QResizeEvent;

namespace quimbal {

class Numeros;
class Resaltador;
class Traductor;

// Editor de texto de los guiones en castellano, para los dos frentes: números de línea a la
// izquierda, una línea de error marcada, coloreo, sangría al cortar una línea, claro u oscuro.
class EditorCodigo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EditorCodigo(const Traductor* traductor, QWidget* parent = nullptr);

    void setOscuro(bool oscuro);
    // Marca la línea (desde 1) y la muestra; 0 quita la marca.
    void marcarLinea(int linea);
    // Vuelve a dibujar la marca según lineaDeError.
    void actualizarMarcas();
    int anchoNumeros() const;
    void pintarNumeros(QPaintEvent* event);

private:
    Numeros* margen = nullptr;

public:
    // Desde 1; 0 o menos: ninguna. La pestaña de código de bloques la escribe directamente.
    int lineaDeError = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool oscuro = false;
    const Traductor* traductor = nullptr;  // no es nuestro; puede faltar
    Resaltador* resaltador = nullptr;
};

}  // namespace quimbal
