#pragma once

#include "modelo/catalogo.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace tolvo {

struct Nodo;
struct Proyecto;

// Elige qué nodo de la escena recibe un aviso y con qué función. Propone el
// nodo con código más cercano al emisor y un nombre hasta que se lo escribe a mano.
class DialogoConexion : public QDialog {
    Q_OBJECT

public:
    DialogoConexion(Nodo* raiz, Nodo* emisor, const AvisoDef& aviso, const Proyecto* proyecto,
                    QWidget* parent = nullptr);

    // Ruta desde la raíz del nodo elegido ("." la raíz); vacía si no hay.
    QString receptor() const;
    QString metodo() const;

private:
    void llenar(Nodo* nodo, QTreeWidgetItem* padre);
    void refrescar();
    void validar();
    bool tieneCodigo(const Nodo* nodo) const;

    Nodo* emisor = nullptr;
    AvisoDef aviso;
    QTreeWidget* arbol = nullptr;
    QLineEdit* nombre = nullptr;
    QLabel* explicacion = nullptr;
    bool nombreEditado = false;
    const Proyecto* proyecto = nullptr;  // para el código de las escenas instanciadas
};

}  // namespace tolvo
