#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tolvo {

// Una ficha de la guía: qué es una cosa, para qué sirve y cómo se usa.
struct FichaGuia {
    QString id;
    QString nombre;
    QString tipo;  // "nodo", "keyword", "metodo", "funcion_global", "clase"…
    QString nodo;  // clase dueña de un método o propiedad, en castellano
    QString enGodot;  // solo en los nodos
    QStringList hereda;  // solo en los nodos: la familia, la más cercana primero
    QString queEs;
    QString paraQue;
    QString comoSeUsa;
    QString ojo;
    QString estado;  // "pendiente": todavía no está disponible
    QStringList tags;
    QStringList cuando;
    QStringList relacionado;
};

struct CategoriaGuia {
    QString id;
    QString nombre;
    QString pregunta;
    QList<FichaGuia> entradas;
};

// Los datos de la guía de referencia, cargados una vez de :/tolvo/guia.json.
struct DatosGuia {
    QList<CategoriaGuia> categorias;

    static const DatosGuia& la();
    // Lee un texto con el formato de guia.json; lo que falta o no es del tipo esperado queda vacío.
    static DatosGuia desdeJson(const QByteArray& json);
    static const FichaGuia* ficha(const QString& clave);
    static QString descripcionDeNodo(const QString& nombre);
};

}  // namespace tolvo
