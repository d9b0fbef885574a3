#pragma once

#include "modelo/valores.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <functional>
#include <utility>

// La gramática de un valor de los archivos de texto de Godot: la usan solo el
// lector y el escritor de escenas y recursos (texto_godot.cpp) y valores.h.
namespace tolvo::gramatica {

using Externos = QHash<QString, Recurso>;
using Internos = QHash<QString, QVariant>;
using Pares = QList<std::pair<QString, QVariant>>;
using AlRecurso = std::function<QString(const QVariant&)>;

// Más hondo que esto, un valor queda crudo: un texto con miles de corchetes
// abiertos no agota la pila.
constexpr int kHonduraMaxima = 512;

// Cursor sobre el texto de un valor.
struct Lector {
    QStringView cadena;
    int pos = 0;
    bool bien = true;                     // se apaga con el primer error y no vuelve
    const Externos* externos = nullptr;   // los recursos externos del archivo, por id
    const Internos* internos = nullptr;   // los subrecursos ya leídos, por id
    int hondura = 0;

    QVariant valor();
    QString texto();     // el cursor está en la comilla que abre
    // Saltea blancos y mira sin consumir.
    bool ver(QChar c) {
        saltarBlancos();
        return pos < cadena.size() && cadena[pos] == c;
    }
    void saltarBlancos() {
        const char16_t* d = cadena.utf16();
        const int n = int(cadena.size());
        while (pos < n) {
            const char16_t c = d[pos];
            if (c == u' ' || (c >= u'\t' && c <= u'\r') || (c >= 128 && QChar::isSpace(c)))
                ++pos;
            else
                break;
        }
    }

private:
    QVariant lista();
    QVariant diccionario();
    int finDeNumero(bool* real) const;
    QVariant numero(int fin, bool real);
    bool numeroAl(QVariantList& lista);
    bool separador(char16_t cierre);
    QVariant palabra();
    QVariant construir(const QString& palabra, const QVariantList& argumentos);
};

QString sinComillas(QStringView s);
QString comillas(const QString& s);
// Para atributos de encabezado, que van en una sola línea: el salto de línea
// se escribe \n y sinComillas lo devuelve.
QString comillasDeEncabezado(const QString& s);

// El valor de una sección de subrecurso: una Forma si es una forma simple, si no un Interno.
// `id` es el de la sección en el archivo.
QVariant comoValor(const QString& tipo, const Pares& propiedades, const QString& id = QString());

// El valor de una propiedad tal como está en el archivo: lo que no se entiende
// queda Crudo, con las referencias que tenga adentro resueltas por las tablas.
QVariant leerPropiedad(QStringView crudo, const Externos* externos, const Internos* internos);

// El texto de un valor. `recurso` da la referencia de Recurso, Forma e Interno.
QString escribirValor(const QVariant& valor, const AlRecurso& recurso, bool enConstructor);
// Igual, pero agregando al final de `salida`. Con `paraArchivo`, las
// referencias de un Crudo pasan también por `recurso` y un Crudo sin cerrar
// se cierra, para que no se trague las líneas que le siguen.
void escribirValorEn(QString& salida, const QVariant& valor, const AlRecurso& recurso, bool enConstructor,
                     bool paraArchivo);
QString numero(double x);

// Las referencias ExtResource("…") y SubResource("…") de un texto, fuera de
// las comillas: su comienzo y su largo.
QList<std::pair<int, int>> referenciasEn(QStringView texto);

}  // namespace tolvo::gramatica
