#pragma once

// Los pasos que pasan bloques a líneas del lenguaje en castellano. Son internos del
// generador de guiones (y de sus pruebas): nada de acá se guarda entre un guion y otro.

#include "app/bloques.h"
#include "app/obra.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace quimbal {

// El contexto de un guion mientras se arma desde los bloques.
struct Armado {
    const Obra* obra = nullptr;
    const Pieza* pieza = nullptr;
    QSet<QString> usados;  // ids de bloques ya escritos, más "_pieza" si se escribió un `seguir`
    int contador = 0;  // lo que recibe el próximo "{n}"
    bool enFisica = false;  // dentro de la función de cada cuadro de física: no se puede esperar
    bool enPiso = false;  // dentro de un `si_piso` y sin pausas antes: la pieza está en el piso
    int pausas = 0;  // pausas escritas hasta ahora fuera de la física
};

// La variable con que «Moverme solo hacia …» mueve en cada cuadro a una pieza que no es un personaje.
inline const QString kRumboSolo = QStringLiteral("rumbo_solo");
// Si el guion de la pieza necesita esa variable: usa el bloque y no es un personaje.
bool usaRumboSolo(const Armado& armado);

// El texto como literal del lenguaje, entre comillas dobles.
QString comillas(QString texto);
// La forma en el código de un valor guardado de un hueco.
QString valorEnCodigo(TipoHueco tipo, const QString& valor, const Armado& armado);
// Agrega a `lineas` el código de los bloques, con `profundidad` tabuladores delante.
void generar(const QList<Bloque>& bloques, int profundidad, Armado& armado, QStringList& lineas);
// El código de las pilas de la pieza que empiezan con el evento; con `todas` en 0, solo las
// cuyo primer valor es `valor`.
QStringList cuerpoDe(const Pieza& pieza, const QString& evento, int profundidad, Armado& armado, bool fisica,
                     const QString& valor, int todas);
// Si la pila empieza con el evento y el evento sirve para el modelo de la pieza (las otras no
// llegan al guion: los avisos de la obra las nombran).
bool esPilaDe(const Pila& pila, const QString& evento, const Pieza& pieza);
// Los primeros valores distintos de los bloques de evento `evento`, en orden de aparición.
QStringList valoresDe(const Pieza& pieza, const QString& evento);

// Visita cada bloque y, en profundidad, los de sus cuerpos.
template <typename Visita>
void recorrer(const QList<Bloque>& bloques, Visita&& visita) {
    for (const Bloque& bloque : bloques) {
        visita(bloque);
        recorrer(bloque.dentro, visita);
    }
}

}  // namespace quimbal
