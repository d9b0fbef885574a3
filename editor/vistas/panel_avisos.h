#pragma once

#include "modelo/catalogo.h"
#include "modelo/conexion.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tolvo {

class EscenaAbierta;
struct Nodo;
struct Proyecto;

// Los avisos que ofrece el tipo del nodo elegido, por familia, con las
// conexiones que ya salen de cada uno. Conectar lo hace la ventana (acá solo
// se pide); desconectar lo hace el panel mismo.
class PanelAvisos : public QWidget {
    Q_OBJECT

public:
    // Una conexión que al preparar el juego quedó sin su función, con lo que se le explicó al chico.
    struct ConexionMarcada {
        QString escena;  // ruta "res://…" de la escena
        Conexion conexion;
        QString texto;
    };

    explicit PanelAvisos(QWidget* parent = nullptr);

    // Para el tipo y el código de las escenas instanciadas; no es suyo.
    const Proyecto* proyecto = nullptr;

    void mostrar(EscenaAbierta* escena);
    void rehacer();
    void conectar();
    void desconectar();
    // Las conexiones rotas de la última preparación del juego; reemplaza las anteriores.
    void marcarRotas(const QList<ConexionMarcada>& marcadas);

signals:
    void quiereConectar(const QString& desde, const tolvo::AvisoDef& aviso, const QString& hacia,
                        const QString& metodo);
    void quiereVerFuncion(const tolvo::Conexion& conexion);

private:
    void actualizarBoton();
    void tocarBoton();
    void dobleClic(QTreeWidgetItem* fila);
    void agregarConexiones(QTreeWidgetItem* filaAviso, const AvisoDef& aviso, const QString& desde);
    const NodoDef* entradaDe(const Nodo* nodo) const;
    int filaActual(int tipo) const;

    QPointer<EscenaAbierta> escena;
    QList<ConexionMarcada> rotas;
    QLabel* explicacion = nullptr;
    QTreeWidget* arbol = nullptr;
    QPushButton* boton = nullptr;
};

}  // namespace tolvo
