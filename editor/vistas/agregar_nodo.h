#pragma once

#include "modelo/catalogo.h"

#include <QDialog>
#include <QHash>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace tolvo {

// Diálogo modal para elegir el tipo de un nodo nuevo: los tipos del catálogo
// en castellano, agrupados por familia, con buscador y la descripción de la guía.
class AgregarNodo : public QDialog {
    Q_OBJECT

public:
    // El catálogo se puede cambiar para probar con uno chico (o vacío).
    explicit AgregarNodo(QWidget* parent = nullptr, const Catalogo& catalogo = Catalogo::el());

    // Clase de Godot de la fila actual; vacío si es una familia o no hay fila.
    QString elegido;

    void filtrar();

private:
    QTreeWidgetItem* fila(const QString& nombre, QTreeWidgetItem* padre);
    void armarFilas();
    void cambioLaFila(QTreeWidgetItem* actual);

    QTreeWidget* arbol = nullptr;
    QLineEdit* buscador = nullptr;
    QLabel* descripcion = nullptr;
    QDialogButtonBox* botones = nullptr;
    const Catalogo& catalogo;
    QHash<QString, QTreeWidgetItem*> filaDe;  // nombre en castellano → fila
};

}  // namespace tolvo
