#pragma once

#include <QColor>
#include <QJsonArray>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace quimbal {

// Las quince clases de hueco; 0 y 1 se escriben, las demás se eligen de una lista.
enum class TipoHueco : int {
    Numero = 0,
    Texto = 1,
    Tecla = 2,
    Direccion = 3,
    Color = 4,
    Pieza = 5,
    Variable = 6,
    Comparacion = 7,
    Ejes = 8,
    Sonido = 9,
    Musica = 10,
    Sensor = 11,
    DireccionRobot = 12,
    Escena = 13,
    Disfraz = 14,
};

// Un hueco de una definición: su clase y el valor guardado que recibe un bloque nuevo.
struct Hueco {
    TipoHueco tipo = TipoHueco::Numero;
    QString valor;
};

// Una fila del catálogo. forma: 0 evento, 1 orden, 2 contenedor.
struct DefBloque {
    QString id;
    QString categoria;
    int forma = 0;
    QString texto;           // con las marcas {0}, {1}, {2} donde van los huecos
    QList<Hueco> huecos;
    QString codigo;          // plantilla en castellano; vacía si el generador la escribe solo
    QStringList modelos;     // vacía: sirve para todos los modelos
    QString declaracion;
};

// Un bloque puesto en el lienzo: la definición se busca por id cada vez.
struct Bloque {
    QString id;
    QStringList valores;     // valores guardados, en el orden de los huecos
    QList<Bloque> dentro;    // cuerpo de un contenedor
};

// Una pila de bloques; el primero suele ser un evento.
struct Pila {
    QPointF posicion;
    QList<Bloque> bloques;
};

struct Categoria {
    QString nombre;
    QColor color;
};

// Las 69 definiciones en el orden de la paleta; los punteros duran todo el programa.
const QList<DefBloque>& catalogo();
const DefBloque* defBloque(const QString& id);
bool sirveEn(const DefBloque& def, const QString& modelo);
bool seEligeDeUnaLista(TipoHueco tipo);

const QList<Categoria>& categorias();
QColor colorDeCategoria(const QString& nombre);

Bloque bloqueNuevo(const QString& id);
QList<Pila> pilasIniciales(const QString& modelo);

// El texto de un hueco de número leído como número: la coma vale como punto y
// se admiten blancos alrededor. "inf" y "nan" no son números: llegarían al
// guion como palabras sueltas.
double numeroDeHueco(const QString& valor, bool* esNumero = nullptr);

// Las pilas tal como se guardan en "guion" de obra.json.
QJsonArray pilasAJson(const QList<Pila>& pilas);
QList<Pila> pilasDeJson(const QJsonArray& arreglo);

}  // namespace quimbal
