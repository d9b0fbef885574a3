#pragma once

#include "modelo/nodo.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLineEdit;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;

namespace tolvo {

class EscenaAbierta;
struct Proyecto;

// El árbol de nodos de la escena en pantalla: nombre, código o escena
// instanciada, y el ojo. Cada edición cambia el árbol en el lugar y la
// avisa al documento, que guarda el paso para deshacer.
class ArbolEscena : public QWidget {
    Q_OBJECT

public:
    explicit ArbolEscena(QWidget* parent = nullptr);
    ~ArbolEscena() override;

    // Solo para saber el tipo de la raíz de una escena instanciada.
    const Proyecto* proyecto = nullptr;

    void mostrar(EscenaAbierta* abierta);
    void rehacer();
    void filtrar();
    void elegirEnLista(Nodo* nodo);
    void menu(const QPoint& pos);

    void renombrar(Nodo* nodo);
    void eliminar(Nodo* nodo);
    void duplicar(Nodo* nodo);
    void pegar(Nodo* destino);
    void mover(Nodo* nodo, int paso);

signals:
    void pidioAgregarNodo();
    void pidioInstanciar();
    void pidioCodigo(tolvo::Nodo* nodo);
    void pidioAbrirEscena(const QString& ruta);

private:
    QTreeWidgetItem* armarFila(Nodo* nodo);
    void abrirFilas(QTreeWidgetItem* fila);
    void renovarFila(Nodo* nodo, QTreeWidgetItem* fila);
    bool acomodarHijos(Nodo* nodo, QTreeWidgetItem* fila);
    void olvidarFila(QTreeWidgetItem* fila);
    void refrescarFila(Nodo* nodo, QObject* quien);
    void refrescarLoDelNodo(Nodo* nodo);
    void cambioLaFila(QTreeWidgetItem* actual);
    void tocoFila(QTreeWidgetItem* fila, int columna);
    void cambiarOjo(Nodo* nodo);
    void copiar(Nodo* nodo);
    bool sePuedePegarEn(const Nodo* destino) const;
    QString tipoDeFila(const Nodo* nodo) const;
    bool sigue(Nodo* nodo) const;

    QPointer<EscenaAbierta> abierta;
    QTreeWidget* arbol = nullptr;
    QLineEdit* filtro = nullptr;
    QHash<Nodo*, QTreeWidgetItem*> itemDe;
    // Se cerró alguna rama desde el último rearmado: el próximo las vuelve a abrir todas.
    bool hayCerradas = false;
    bool hayOcultas = false;
    std::unique_ptr<Nodo> portapapeles;
    bool ignorar = false;
};

}  // namespace tolvo
