#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <utility>

namespace tolvo {

// Una propiedad editable de un tipo de nodo, con su valor por defecto en texto de Godot.
struct PropiedadDef {
    QString en;
    QString es;
    QString tipo;
    QString de;  // clase que la declara: título de la sección del inspector
    int nivel = 1;
    QString defecto;  // vacío cuando el archivo no trae ninguno
    QList<std::pair<int, QString>> opciones;  // (valor, nombre) de una enumeración
};

// Un aviso (señal de Godot) con sus argumentos (nombre, tipo de Godot).
struct AvisoDef {
    QString en;
    QString es;
    QString de;
    QList<std::pair<QString, QString>> args;
};

// Un tipo de nodo que el editor ofrece; repite lo heredado, no hace falta resolver herencias.
struct NodoDef {
    QString en;
    QString es;
    QString padreGodot;
    QString descripcion;  // viene de la guía al cargar, no del archivo
    QStringList hereda;   // nombres en castellano, el más cercano primero
    int nivel = 1;
    QList<PropiedadDef> propiedades;
    QList<AvisoDef> avisos;

    bool es2D() const;
    bool esControl() const;
};

// El catálogo de nodos, de solo lectura; hay uno solo por proceso (el()).
class Catalogo {
public:
    // Solo se arma con desdeJson: cambiar la lista después deja atrás la búsqueda por nombre.
    QList<NodoDef> nodos;

    static const Catalogo& el();
    // Lee un documento con el formato de nodos.json; nunca falla: lo ilegible queda vacío.
    static Catalogo desdeJson(const QByteArray& json);

    const NodoDef* porGodot(const QString& en) const;
    const NodoDef* porNombre(const QString& es) const;
    QString nombre(const QString& en) const;

private:
    // La vista y el árbol preguntan por el tipo de cada nodo en cada cuadro: buscarlo en la
    // lista, comparando textos, costaba más que dibujarlo. Lugar en `nodos` por nombre en Godot.
    QHash<QString, qsizetype> lugarPorGodot;
};

// Nombre en castellano de cualquier tipo de Godot (nodo, valor o recurso); si no lo conoce, el mismo.
QString tipoEnCastellano(const QString& godot);

}  // namespace tolvo

Q_DECLARE_METATYPE(tolvo::AvisoDef)
