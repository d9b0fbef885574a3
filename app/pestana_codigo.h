#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace quimbal {

class EditorCodigo;
class Traductor;
struct Obra;

// La pestaña «Código Mi Tolvo»: el guion de la pieza elegida como texto. El de una pieza de
// bloques se lee nomás; el de una pieza con código propio se edita donde el grado lo deja.
class PanelCodigo : public QWidget {
    Q_OBJECT

public:
    PanelCodigo(Obra* obra, const Traductor* traductor, QWidget* parent = nullptr);

    void mostrar(const QString& id, bool editable);
    // Sigue a los bloques; el código escrito a mano nunca se pisa.
    void refrescar();
    // La línea es la del guion de la pieza (desde 1); se marca la que se ve.
    void marcarError(const QString& id, int linea);
    void armar();

    QLabel* etiqueta = nullptr;
    QPushButton* botonModo = nullptr;
    EditorCodigo* editor = nullptr;
    QPushButton* botonComentarios = nullptr;

signals:
    // deModo: la pieza pasó de bloques a código o al revés; si no, se editó su código.
    void cambio(bool deModo);

private:
    void cambiarModo();
    void cambiarComentarios();
    void textoEditado();
    void ponerTexto(const QString& texto);

    Obra* obra = nullptr;
    QString idPieza;
    bool puedeEditar = false;
    bool armando = false;
    bool sinComentariosActivo = false;
    QList<int> lineasMostradas;  // vacía: el texto se ve como es
};

}  // namespace quimbal
