#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quimbal {

// El vocabulario del lenguaje en castellano y la traducción de guiones .tlv a GDScript.
// Se carga una vez al arrancar; después solo se lee, por puntero constante.
class Traductor {
public:
    // Una advertencia de la traducción: una palabra con más de un significado posible.
    struct Aviso {
        int linea = 0;  // desde 1, la línea de la palabra en el guion
        QString nombre;  // la palabra en castellano
        QString texto;
    };

    // El resultado de traducir un guion.
    struct Traduccion {
        QString texto;  // GDScript, con las mismas líneas que el guion
        QList<Aviso> avisos;  // en el orden en que aparecen las palabras
    };

    QHash<QString, QString> palabrasClave;  // palabra clave o literal → el de GDScript
    QHash<QString, QString> tipos;  // tipo propio → tipo del motor
    QHash<QString, QString> clases;  // clase (o enumeración global) → clase del motor
    QHash<QString, QString> virtuales;  // función virtual → nombre del motor
    QHash<QString, QString> funcionesGlobales;  // función global → función o constructor del motor
    QHash<QString, QStringList> metodos;  // método → candidatos del motor
    QHash<QString, QStringList> propiedades;  // propiedad → candidatos del motor
    QHash<QString, QStringList> avisos;  // señal → candidatos del motor
    QHash<QString, QString> preferidas;  // nombre → el candidato que se prefiere si quedan varios
    QHash<QString, QString> acciones;  // acción de entrada → acción del mapa de entradas del juego
    QHash<QString, QHash<QString, QString>> constantes;  // clase del motor → (constante → del motor)
    QHash<QString, QString> jerarquia;  // clase del motor → su madre; "" para una raíz
    QHash<QString, QSet<QString>> miembros;  // clase del motor → los miembros que declara ella misma
    QHash<QString, QString> alCastellano;  // nombre del motor → un nombre en castellano (armado al cargar)

    // Carga la tabla incluida en el programa (:/traductor/traduccion.json).
    bool cargarIncluida();
    // Reemplaza las tablas desde el texto JSON; false si no es un objeto o no trae palabras clave.
    bool cargar(const QByteArray& json);

    // Si la clase del motor o alguna de sus antecesoras declara el miembro.
    bool tieneMiembro(QString clase, const QString& miembro) const;
    // La constante del motor para un nombre en castellano bajo la clase o sus antecesoras.
    QString constante(QString clase, const QString& nombre) const;
    // Los nombres de constantes que se ofrecen tras una clase o un tipo en castellano.
    QStringList constantesDe(const QString& nombre) const;

    // Los nombres que el guion declara en su nivel más alto.
    QSet<QString> nombresDeclarados(const QString& guion) const;
    // Todos los nombres que el guion declara, a cualquier profundidad.
    QSet<QString> nombresDelScript(const QString& guion) const;

    // Traduce un guion en castellano a GDScript, línea por línea. Nunca falla.
    // `declarados` son los nombres que declaran todos los guiones del juego.
    Traduccion traducir(const QString& guion, const QSet<QString>& declarados) const;
    // Elige un candidato por la clase del objeto; avisa cuando queda más de uno.
    QString elegir(const QString& nombre, const QStringList& candidatos, const QString& clase, int linea,
                   QList<Aviso>* avisos) const;
};

}  // namespace quimbal
