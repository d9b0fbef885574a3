/*
 * Walks the blocks of each piece in a game and returns the warnings to show, as finished
 * sentences. For each piece, one pass over its stacks gathers marks, and only then are the marks
 * turned into text, so a clash between two blocks is found whichever comes first. The result
 * follows the order of the pieces, and it is empty when nothing needs attention. Nothing in the
 * game is modified.
 */
#include "app/cuidados.h"

#include "app/obra.h"

#include <QRegularExpression>
#include <QSet>

namespace quimbal {

namespace {

// Lo que se junta al recorrer los bloques de una pieza.
struct Marcas {
    QSet<QString> teclasDeCaminar;
    QStringList teclasUsadas;
    bool salto = false;
    bool gravedad = false;
    bool toque = false;
    bool disfraz = false;
    bool escena = false;
    bool sueltos = false;
    QStringList eventosAjenos;  // eventos que no sirven para el modelo de la pieza
};

// El texto del bloque como lo ve el chico, con "…" en lugar de sus huecos.
QString textoDeEvento(const DefBloque& def) {
    // Matches numbered holes such as {0} or {12}. Being static, the pattern is built once and
    // reused by later calls.
    static const QRegularExpression hueco(QStringLiteral("\\{[0-9]+\\}"));
    QString texto = def.texto;
    return texto.replace(hueco, QStringLiteral("\u2026"));
}

// Una pila que empieza con un evento que la pieza no tiene: el guion la deja afuera.
void mirarEvento(const Pieza& pieza, const Pila& pila, Marcas& m) {
    const DefBloque* def = pila.bloques.isEmpty() ? nullptr : defBloque(pila.bloques.first().id);
    // A first block with an unknown id, one whose forma is not 0, or an event that suits the model
    // leaves no mark here.
    if (!def || def->forma != 0 || sirveEn(*def, pieza.modelo))
        return;
    const QString texto = textoDeEvento(*def);
    // Two stacks headed by the same event give a single warning.
    if (!m.eventosAjenos.contains(texto))
        m.eventosAjenos.append(texto);
}

void visitar(const Obra& obra, const Pieza& pieza, const Bloque& b, Marcas& m) {
    const DefBloque* def = defBloque(b.id);
    // A block that doesn't suit the model adds no marks, but the blocks inside it are still
    // visited below.
    if (def && sirveEn(*def, pieza.modelo)) {
        // With no values this is an empty string, not an out-of-range access.
        const QString v = b.valores.value(0);
        if (b.id == QLatin1String("caminar_flechas")) {
            // A side-view game ignores the chosen axis and counts just left and right. Elsewhere,
            // a value that is neither "vertical" nor "horizontal" passes both tests and adds all
            // four arrows.
            const QString ejes = obra.tipo == TipoDeJuego::DeCostado ? QStringLiteral("horizontal") : v;
            if (ejes != QLatin1String("vertical"))
                m.teclasDeCaminar << QStringLiteral("flecha izquierda") << QStringLiteral("flecha derecha");
            if (ejes != QLatin1String("horizontal"))
                m.teclasDeCaminar << QStringLiteral("flecha arriba") << QStringLiteral("flecha abajo");
        } else if (b.id == QLatin1String("si_tecla") || b.id == QLatin1String("si_apretada")
                   || b.id == QLatin1String("al_apretar")) {
            m.teclasUsadas << v;
        } else if (b.id == QLatin1String("saltar")) {
            m.salto = true;
        } else if (b.id == QLatin1String("gravedad")) {
            m.gravedad = true;
        } else if (b.id == QLatin1String("si_toco")) {
            if (!obra.pieza(v)) m.toque = true;
        } else if (b.id == QLatin1String("cambiar_disfraz")) {
            if (!obra.recurso(v, TipoRecurso::Imagen)) m.disfraz = true;
        } else if (b.id == QLatin1String("ir_escena") || b.id == QLatin1String("al_empezar_escena")) {
            if (!obra.escena(v)) m.escena = true;
        }
    }
    for (const Bloque& hijo : b.dentro) visitar(obra, pieza, hijo, m);
}

// Order matters: Corrida shows the first warning and only counts the others, so three become the
// first plus "(y 2 más)". Corrida also recognises these texts by their initial "Cuidado", so that
// prefix must stay.
QStringList avisosDe(const Obra& obra, const Pieza& pieza, const Marcas& m) {
    const QString& n = pieza.nombre;
    QStringList avisos;
    for (const QString& tecla : m.teclasUsadas) {
        if (!m.teclasDeCaminar.contains(tecla)) continue;
        avisos << QStringLiteral("Cuidado: en «%1», la %2 ya sirve para caminar. "
                                 "Al apretarla van a pasar las dos cosas.")
                      .arg(n, tecla);
        // One key clash per piece is enough. With horizontal walking and keys "flecha arriba" then
        // "flecha izquierda", the first is skipped and the second is reported.
        break;
    }
    if (m.salto && obra.tipo != TipoDeJuego::DeCostado)
        avisos << QStringLiteral("Cuidado: «%1» tiene «Saltar», pero solo se salta en los juegos de costado.")
                      .arg(n);
    if (m.gravedad && !obra.gravedad)
        avisos << QStringLiteral("Cuidado: «%1» tiene «Caer con la gravedad», pero el juego está sin gravedad.")
                      .arg(n);
    if (m.toque)
        avisos << QStringLiteral("Cuidado: en «%1», un «Si toco a\u2026» todavía no dice a quién.").arg(n);
    if (m.disfraz)
        avisos << QStringLiteral("Cuidado: en «%1», un «Cambiar mi disfraz a\u2026» todavía no dice a cuál. "
                                 "Los disfraces son las imágenes que traés con «Traer».")
                      .arg(n);
    if (m.escena)
        avisos << QStringLiteral("Cuidado: en «%1», un bloque nombra una escena que ya no está. "
                                 "Va a usar la primera.")
                      .arg(n);
    if (m.sueltos)
        avisos << QStringLiteral("Cuidado: en «%1» hay bloques sueltos. No hacen nada hasta que tengan "
                                 "un evento arriba (por ejemplo «Al empezar»).")
                      .arg(n);
    for (const QString& evento : m.eventosAjenos)
        avisos << QStringLiteral("Cuidado: en «%1», «%2» no es para esta pieza: los bloques que tiene abajo "
                                 "no se van a usar.")
                      .arg(n, evento);
    return avisos;
}

}  // namespace

QStringList cuidados(const Obra& obra) {
    QStringList avisos;
    for (const Pieza& pieza : obra.piezas) {
        // Fresh marks for each piece, so one piece's walking keys never clash with keys used by
        // another.
        Marcas m;
        for (const Pila& pila : pieza.guion) {
            if (!pila.bloques.isEmpty()) {
                const DefBloque* primero = defBloque(pila.bloques.first().id);
                // forma 0 marks an event, so a known first block of another forma means the stack
                // is loose.
                if (primero && primero->forma != 0) m.sueltos = true;
            }
            mirarEvento(pieza, pila, m);
            for (const Bloque& b : pila.bloques) visitar(obra, pieza, b, m);
        }
        avisos << avisosDe(obra, pieza, m);
    }
    return avisos;
}

}  // namespace quimbal
