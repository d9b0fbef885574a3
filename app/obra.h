#pragma once

#include "app/bloques.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace quimbal {

enum class TipoDeJuego : int {
    DeCostado = 0,    // piso y gravedad, se salta
    DesdeArriba = 1,
    EnElEspacio = 2,
};

enum class TipoRecurso : int {
    Imagen = 0,
    Sonido = 1,
    Musica = 2,
};

// Grupo de la biblioteca y capa de dibujo, de atrás hacia adelante.
enum class Grupo : int {
    Telon = 0,
    PisosYPlataformas = 1,
    Escenografia = 2,
    Personajes = 3,
    Utileria = 4,
    Sonidos = 5,
    Carteles = 6,
};

// Un modelo de pieza de la biblioteca.
struct Modelo {
    QString id;
    QString nombre;
    QString descripcion;
    Grupo grupo = Grupo::Escenografia;
    QString simbolo;
    QSizeF tamano;
    QColor color;
};

struct Escena {
    QString id;        // "escena_" y un número, único en la obra
    QString nombre;
    QColor color;      // color del telón
    QString imagen;    // nombre del recurso de imagen del telón; vacío si no hay
};

// Un archivo traído a la obra, dentro de su carpeta "recursos".
struct Recurso {
    QString nombre;
    TipoRecurso tipo = TipoRecurso::Imagen;
    QString archivo;
};

// Una pieza en el escenario de 960×540; la posición es su centro.
struct Pieza {
    QString id;
    QString nombre;
    QString modelo;
    QPointF posicion;
    QSizeF tamano;                 // (−1, −1) hasta que se la llena
    QColor color;
    bool choca = true;
    int velocidad = 250;
    int letra = 26;
    QString texto;
    QList<Pila> guion;
    QString codigo;                // si no está vacío, reemplaza al guion de bloques
    QString imagen;
    QStringList masDisfraces;

    Grupo grupo() const;
    QString simbolo() const;
    QStringList disfraces() const;
};

// La obra de un chico: lo que se guarda en obra.json.
struct Obra {
    QString nombre = QStringLiteral("Mi juego");
    TipoDeJuego tipo = TipoDeJuego::DeCostado;
    bool piso = true;
    int alturaPiso = 60;
    QColor colorPiso = QColor(0x6D, 0x4C, 0x41);
    bool gravedad = true;
    QList<Escena> escenas{Escena{QStringLiteral("escena_1"), QStringLiteral("Escena 1"),
                                 QColor(0xCD, 0xEB, 0xF7), QString()}};
    QString idEscenaElegida;       // no se guarda
    QList<Pieza> piezas;
    QList<Recurso> recursos;
    int siguiente = 1;             // número del id de la próxima pieza

    // Una obra nueva, lista para jugar, con cuatro piezas.
    static Obra nueva();
    QString agregarEscena();
    Pieza& agregar(const QString& modelo, const QPointF& posicion);
    bool moverJunto(const QString& idMovida, const QString& idDestino, bool despues);

    // Copia un archivo a la carpeta de recursos y lo agrega; el nombre o vacío y
    // el mensaje para el chico en error.
    QString traer(const QString& origen, TipoRecurso tipo, const QString& carpetaRecursos,
                  QString* error, const QString& nombre = QString());

    Escena& escenaElegida();
    const Escena& escenaElegida() const;
    const Escena* escena(const QString& id) const;
    Pieza* pieza(const QString& id);
    const Pieza* pieza(const QString& id) const;
    const Recurso* recurso(const QString& nombre, TipoRecurso tipo) const;

    void cambiarTipo(TipoDeJuego t);
    static QString nombreParaRecurso(const QString& texto);

    // Punteros válidos hasta que cambie la lista de piezas.
    QList<const Pieza*> enOrden() const;
    bool puedeMoverse(const QString& id, int paso) const;
    bool moverEnOrden(const QString& id, int paso);
    bool sacarEscena(const QString& id);
    void quitar(const QString& id);

    QJsonObject aJson() const;
    static Obra deJson(const QJsonObject& objeto);
};

QString nombreDeGrupo(Grupo g);
QList<Grupo> todosLosGrupos();

bool esPersonaje(const QString& modelo);
bool esArea(const QString& modelo);
bool esCartel(const QString& modelo);
bool esTelon(const QString& modelo);
// Un id que el juego puede usar: llega a nombres de archivo (<id>.tscn), a grupos y al escenario.
bool esIdDePiezaSeguro(const QString& id);

const QList<Modelo>& biblioteca();
const Modelo* modeloPorId(const QString& id);

QStringList extensionesDe(TipoRecurso tipo);

}  // namespace quimbal
