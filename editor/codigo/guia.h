#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QEvent;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace tolvo {

struct FichaGuia;

// La guía de referencia: un acordeón de categorías y fichas con búsqueda, historial y zoom.
// La categoría abierta y el zoom quedan guardados en los ajustes del editor.
class Guia : public QWidget {
    Q_OBJECT

public:
    explicit Guia(QWidget* parent = nullptr);

    // Abre la ficha de una clave (id, nombre o nombre sin lo que va desde el "(");
    // false, sin cambiar nada, cuando la guía no la conoce.
    bool navegarA(const QString& clave, bool registrar);
    void enfocarBusqueda();

    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    friend class GuiaPrueba;

    struct Categoria {
        QPushButton* cabecera = nullptr;
        QWidget* cuerpo = nullptr;
        QString nombre;
    };

    struct Entrada {
        QPushButton* fila = nullptr;
        QWidget* contenido = nullptr;  // la ficha armada; no existe hasta abrirla por primera vez
        int categoria = -1;
        const FichaGuia* ficha = nullptr;  // en los datos de la guía, que viven todo el proceso
    };

    void armarBarra();
    void armarCategorias();
    void abrirCategoria(int indice, bool alternar);
    void alternarEntrada(const QString& id);
    void buscar(const QString& texto);
    void llevarArriba(const QString& id);
    void moverHistorial(int paso);
    void actualizarBotones();
    void guardarEstado();
    void aplicarZoom();
    QWidget* armarContenido(const FichaGuia& ficha);

    QLineEdit* busqueda = nullptr;
    QPushButton* atras = nullptr;
    QPushButton* adelante = nullptr;
    QScrollArea* area = nullptr;
    QWidget* lienzo = nullptr;
    QList<Categoria> categorias;
    QHash<QString, Entrada> entradas;
    int abierta = -1;
    QStringList historial;
    int posicion = -1;
    double zoom = 1.0;
};

}  // namespace tolvo
