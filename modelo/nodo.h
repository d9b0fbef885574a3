#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace tolvo {

// Un nodo del árbol de una escena. Se crea con new, vive en la lista de hijos
// de su padre (la raíz, en su Escena) y nunca se copia por valor: las copias
// hondas salen de copiar().
struct Nodo {
    QString nombre;
    QString tipo;                      // clase de Godot; vacío en una escena instanciada
    QMap<QString, QVariant> propiedades;
    // Las claves en el orden del archivo leído, con "script" donde estaba: el
    // motor aplica las propiedades en ese orden (una variable del guion antes
    // de "script" se pierde, "frame" antes de "hframes" falla). Las que no
    // están acá las ubica el escritor donde las pondría el motor.
    QStringList orden;
    QString guion;                     // res:// del guion; vacío si no tiene
    QStringList grupos;
    QString instancia;                 // res:// de la escena instanciada
    // Un nodo agregado debajo de un hijo de una escena instanciada: la ruta de
    // ese hijo desde el nodo instanciado que es su padre en este árbol ("Hijo"
    // o "Hijo/Nieto"). Vacío en los demás.
    QString dentroDeInstancia;
    // Los offsets que usarPosicionYMedida pasó a "position" y "size", como se
    // leyeron: mientras esos dos no cambien se escriben los offsets, porque el
    // motor recorta "size" a la medida mínima del control y los valores cambian.
    struct MedidaLeida {
        QList<std::pair<QString, QVariant>> offsets;
        QVariant posicion, tamano;
    };
    MedidaLeida medidaLeida;
    QString extra;                     // otros atributos del encabezado, tal cual
    Nodo* padre = nullptr;             // no es dueño
    QList<Nodo*> hijos;                // son suyos

    Nodo() = default;
    Nodo(const Nodo&) = delete;
    Nodo& operator=(const Nodo&) = delete;
    // Borra los hijos; no se saca de la lista de su padre (eso es sacar()).
    ~Nodo();

    Nodo* raiz();
    const Nodo* raiz() const;
    // Un nombre que ningún hijo tiene: base, o base2, base3…
    QString nombreLibre(const QString& base) const;
    // "." para la raíz; si no, los nombres desde el hijo de la raíz, con "/".
    QString rutaDesdeRaiz() const;
    // El descendiente con esa ruta relativa; nulo si falta un paso.
    Nodo* buscar(const QString& ruta);
    const Nodo* buscar(const QString& ruta) const;
    // Adopta `nodo` en `indice` (al final si el índice no está en la lista).
    Nodo* agregar(Nodo* nodo, int indice = -1);
    // Lo saca de los hijos; el que llama pasa a ser su dueño.
    Nodo* sacar(Nodo* nodo);
    // Copia honda del subárbol, sin padre y sin `extra`.
    Nodo* copiar() const;
};

// El nombre que Godot acepta para un nodo: sin blancos a los lados y sin los caracteres
// que rompen las rutas ("/.:@%\""); Godot renombra al cargar un nodo que los tiene, y
// se pierden sus conexiones. Vacío cuando no queda nada: el que llama decide qué poner.
QString nombreDeNodo(const QString& texto);

// Un Control anclado arriba a la izquierda: sus cuatro offsets pasan a
// "position" y "size". La usa el lector de escenas con cada nodo.
void usarPosicionYMedida(Nodo* nodo);

}  // namespace tolvo
