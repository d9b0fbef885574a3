#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QRegularExpression>
#include <QString>

#include <array>

namespace quimbal {

class Traductor;
struct ConexionRota;

// Nivel escolar de una explicación: 0 muestra todo en mayúsculas.
enum class Nivel : int {
    PrimerCiclo = 0,
    SegundoCiclo = 1,
};

// Un error del motor ya explicado para el chico.
struct ErrorExplicado {
    QString archivo;  // ruta tras "res://", terminada en ".gd"; vacía sin ubicación
    int linea = 0;    // desde 1; 0 sin ubicación
    QString texto;
    QString id;
    QString original;  // el mensaje del motor, sin "Parse Error: "

    friend bool operator==(const ErrorExplicado& a, const ErrorExplicado& b) {
        return a.archivo == b.archivo && a.linea == b.linea && a.texto == b.texto && a.id == b.id &&
               a.original == b.original;
    }
    friend bool operator!=(const ErrorExplicado& a, const ErrorExplicado& b) { return !(a == b); }
};

// Explica los errores del motor con la tabla :/errores/errores.json. Después de cargar
// es de solo lectura: un explicador sirve a todos los motores.
class Explicador {
public:
    // Índice 0 primer ciclo, 1 segundo ciclo.
    using PorNivel = std::array<QString, 2>;

    struct Entrada {
        QString id;
        QRegularExpression patron;
        PorNivel texto;
        PorNivel siEsDeGodot;
        PorNivel siNEsCero;
        PorNivel siFaltaDato;  // cuando el mensaje no trae un dato que el texto nombra
        PorNivel siSeParece;   // cuando el nombre se parece a uno que el chico escribió: «{parecido}»
        PorNivel siSumaTexto;  // cuando es una suma con un texto
        PorNivel siSonObjetos;  // cuando uno de los tipos es un nodo u otro objeto: convertir no sirve
        bool renglonSiguiente = false;  // el motor nombra el renglón de antes del que tiene el problema
    };

    // Datos que no vienen en el mensaje sino de los guiones del juego: «{parecido}», «{nodo}», «{guion}».
    using Agregados = QHash<QString, QString>;

    QList<Entrada> entradas;
    QList<QRegularExpression> ignorar;
    std::array<QHash<QString, QString>, 2> tipos;
    PorNivel otroTipo;
    QHash<QString, QString> operaciones;
    PorNivel sinExplicacion;
    QHash<QString, PorNivel> propios;  // explicaciones de lo que el motor no dice, por id
    QHash<QString, QHash<QString, QString>> campos;  // tipo de valor → (campo → el tipo que guarda)
    const Traductor* traductor = nullptr;  // no es nuestro; puede faltar

    bool cargar(const QByteArray& json);
    bool cargarIncluida();

    // `carpeta` es la del juego, cuando se la conoce: con sus guiones se ubica mejor el renglón y
    // se nombra lo que el mensaje del motor no dice.
    QList<ErrorExplicado> explicar(const QString& salida, Nivel nivel, const QString& carpeta = QString()) const;
    ErrorExplicado explicarMensaje(const QString& mensaje, Nivel nivel, const Agregados& agregados = {}) const;
    // Una conexión a una función que no está, explicada como el motor explica un aviso que no
    // encuentra su función; ubicada en el renglón de la conexión en la escena.
    ErrorExplicado explicarConexion(const ConexionRota& rota, Nivel nivel) const;
    // Una explicación de la sección «propios» de la tabla, con sus marcas ya reemplazadas.
    QString propio(const QString& id, Nivel nivel, const Agregados& datos) const;
    QString nombre(const QString& nombre) const;
    QString tipo(const QString& tipo, int nivel) const;
    QString base(const QString& base, int nivel) const;
};

}  // namespace quimbal

Q_DECLARE_METATYPE(quimbal::ErrorExplicado)
