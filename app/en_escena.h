#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTreeWidget;

namespace quimbal {

struct Obra;

// La lista «En escena»: las piezas por grupo en el orden de dibujo, el fondo y el piso,
// y la biblioteca de modelos. No cambia la obra: pide con señales y la ventana la rearma.
class EnEscena : public QWidget {
    Q_OBJECT

public:
    explicit EnEscena(QWidget* parent = nullptr);

    void mostrar(const Obra& obra);
    // Solo el renglón de la obra: escribir el nombre no rearma la lista.
    void mostrarNombre(const QString& nombre);
    void seleccionar(const QString& id);

    QTreeWidget* arbol = nullptr;
    QPushButton* botonAgregar = nullptr;

public slots:
    void abrirBiblioteca();

signals:
    void elegida(QString id);
    void agregar(QString modelo);
    void reordenada(QString id, QString destino, bool despues);

private:
    bool llenando = false;
};

}  // namespace quimbal
