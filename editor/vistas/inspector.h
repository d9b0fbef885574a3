#pragma once

#include "modelo/catalogo.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

class QComboBox;
class QFormLayout;
class QLabel;
class QVBoxLayout;

namespace tolvo {

class EscenaAbierta;
struct Nodo;
struct Proyecto;

// Las propiedades del nodo elegido, por secciones según la clase que las
// declara, con un editor por fila. Cada cambio va directo al mapa del nodo y se
// avisa a la escena abierta, que guarda el paso para deshacer.
class Inspector : public QWidget {
    Q_OBJECT

public:
    explicit Inspector(QWidget* parent = nullptr);

    void mostrar(EscenaAbierta* abierta, const Proyecto* proyecto);
    void rehacer();

signals:
    void pidioCodigo(tolvo::Nodo* nodo);

private:
    void armar(Nodo* nodo);
    void releer(Nodo* nodo, QObject* quien);
    void refrescarTodo();
    void confirmarLoEscrito();
    void armarSecciones(QVBoxLayout* lista, Nodo* nodo, const NodoDef& def);
    void armarFilaDeCodigo(QVBoxLayout* lista, Nodo* nodo);
    void armarEstilo(QVBoxLayout* lista, Nodo* nodo);

    // Editores de valor: cada uno arma su widget y deja su acción de relectura.
    QWidget* editor(Nodo* nodo, const PropiedadDef& def);
    QWidget* editorDePar(Nodo* nodo, const PropiedadDef& def);
    QWidget* editorDecimal(Nodo* nodo, const PropiedadDef& def);
    QWidget* editorDeOpciones(Nodo* nodo, const PropiedadDef& def);
    QWidget* editorEntero(Nodo* nodo, const PropiedadDef& def);
    QWidget* editorDeCasilla(Nodo* nodo, const PropiedadDef& def);
    QWidget* editorDeParrafo(Nodo* nodo, const PropiedadDef& def);
    QWidget* editorDeLinea(Nodo* nodo, const PropiedadDef& def);
    QWidget* editorDeColor(Nodo* nodo, const PropiedadDef& def);
    QWidget* editorDeForma(Nodo* nodo, const PropiedadDef& def);
    QWidget* soloLectura(const Nodo* nodo, const PropiedadDef& def);
    QWidget* elegidorDeArchivo(Nodo* nodo, const PropiedadDef& def);
    // Los nombres se vuelven a pedir en cada refresco: otro panel puede haber agregado uno.
    QWidget* elegidorDeNombre(Nodo* nodo, const PropiedadDef& def, const std::function<QStringList()>& nombres);
    QStringList nombresDeCanales() const;

    // Un valor igual al de fábrica saca la clave; después siempre avisa.
    void ponerValor(Nodo* nodo, const PropiedadDef& def, const QVariant& valor);
    void avisar(Nodo* nodo);

    QPointer<EscenaAbierta> abierta;
    const Proyecto* proyecto = nullptr;
    QLabel* titulo = nullptr;
    QLabel* secundario = nullptr;
    QWidget* contenido = nullptr;
    QVBoxLayout* columna = nullptr;
    QList<std::function<void()>> refrescos;
    // El nodo de las filas armadas, como era al armarlas: si un cambio del árbol lo deja igual,
    // alcanza con releer sus valores.
    struct Armado {
        const Nodo* nodo = nullptr;
        QString nombre;
        QString tipo;
        QString instancia;
        QString guion;
    };
    Armado armado;
    void armarSiCambio(Nodo* nodo);

    // Los archivos del proyecto para los elegidores: se leen al armar y cuando avisan que
    // cambiaron, no en cada relectura (un paso de arrastre en la vista 2D).
public slots:
    void releerArchivos();

private:
    void leerArchivos();
    const QStringList& archivosDelProyecto();
    QStringList archivos;
    int versionDeArchivos = 0;
    bool archivosAlDia = false;
};

}  // namespace tolvo
