#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <cstdint>

// Pasos internos del traductor: cortar un guion en piezas y hallar lo que declara.
// Solo los usan el traductor, sus pruebas y sus mediciones.
namespace quimbal::lexico {

enum Tipo : std::int32_t {
    Palabra = 0,
    Cadena = 1,
    Comentario = 2,
    Numero = 3,
    Ruta = 4,  // $Nodo/Hijo, $"con espacios" o %Unico
    Anotacion = 5,
    Blanco = 6,  // espacios, tabuladores y saltos de línea
    Otro = 7,  // cualquier otro carácter suelto
};

// Un trozo del guion: el texto de inicio a fin. Las piezas cubren el guion sin huecos.
struct Pieza {
    Tipo tipo = Otro;
    int inicio = 0;  // primera unidad UTF-16
    int fin = 0;  // una después de la última
    int linea = 1;  // desde 1, la línea donde empieza
};

struct Declarados {
    QSet<QString> todos;  // a cualquier profundidad
    QSet<QString> globales;  // en el nivel más alto
    QHash<QString, QString> tipoDe;  // nombre → la palabra del tipo escrito tras los dos puntos
    QString basadoEn;  // la palabra tras "basado_en"; gana la última
};

inline bool esSignificativa(const Pieza& pieza) {
    return pieza.tipo != Comentario && pieza.tipo != Blanco;
}

inline QStringView textoDe(const QString& texto, const Pieza& pieza) {
    return QStringView(texto).mid(pieza.inicio, pieza.fin - pieza.inicio);
}

// Corta el guion en piezas. Las palabras clave solo deciden si un "%" empieza una ruta.
QList<Pieza> separar(const QString& texto, const QHash<QString, QString>& palabrasClave);

// Los nombres que declara el guion, sus tipos escritos y su clase base.
Declarados buscarDeclarados(const QString& texto, const QList<Pieza>& piezas,
                            const QHash<QString, QString>& virtuales);

}  // namespace quimbal::lexico
