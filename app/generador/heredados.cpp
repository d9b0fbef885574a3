/*
 * Produces the comment that tells the reader of a script which members it uses without declaring
 * them, grouped by the class they come from. A fixed table describes the members, and each row has
 * a search pattern at the same index in a second list. loHeredado cleans the script of strings and
 * comments, then walks the class chain of the base and keeps the rows whose pattern appears. The
 * table and the patterns are built once, on first use, and shared by later calls.
 */
#include "app/generador/heredados.h"

#include <QRegularExpression>

namespace quimbal {

namespace {

// La cadena de clases de un tipo base, empezando por él mismo.
QStringList clasesDe(const QString& base) {
    // Ordered from nearest to farthest ancestor; loHeredado prints its groups and the "hereda de"
    // line in this order.
    static const QStringList kComunes = {QStringLiteral("Nodo2D"), QStringLiteral("ElementoVisible"),
                                         QStringLiteral("NodoBase"), QStringLiteral("Objeto")};
    static const QStringList kCuerpo = QStringList{QStringLiteral("CuerpoFisico2D"),
                                                   QStringLiteral("ObjetoConColision")} + kComunes;
    if (base == QLatin1String("Personaje2D"))
        return QStringList{base} + kCuerpo;
    if (base == QLatin1String("ElementoFijo2D"))
        return QStringList{base} + kCuerpo;
    if (base == QLatin1String("Area2D"))
        return QStringList{base, QStringLiteral("ObjetoConColision")} + kComunes;
    // A label descends from Control and not from Nodo2D, so it cannot reuse the common list.
    if (base == QLatin1String("Etiqueta"))
        return {base, QStringLiteral("Control"), QStringLiteral("ElementoVisible"), QStringLiteral("NodoBase"),
                QStringLiteral("Objeto")};
    // Cualquier otro texto (también "Nodo2D") empieza en Nodo2D.
    return kComunes;
}

// La clase real de una fila: "2D" es Control para la etiqueta y Nodo2D para el resto.
QString claseDeFila(const MiembroHeredado& miembro, const QString& base) {
    // The marker lets one row such as "posicion" serve both branches, since Control and Nodo2D
    // each have that member.
    if (miembro.clase != QLatin1String("2D"))
        return miembro.clase;
    return base == QLatin1String("Etiqueta") ? QStringLiteral("Control") : QStringLiteral("Nodo2D");
}

// Un patrón por fila: el nombre suelto, no detrás de un punto ni de "$".
const QList<QRegularExpression>& patronesDeFilas() {
    static const QList<QRegularExpression> patrones = [] {
        QList<QRegularExpression> lista;
        // For "posicion" the pattern accepts "posicion += x" but not "copia.posicion", which
        // belongs to another object, nor "posicion_global", where the name goes on. Case counts
        // too, so the constant VELOCIDAD is not taken for velocidad. Names enter the pattern
        // unescaped and must therefore be plain words.
        for (const MiembroHeredado& miembro : heredados())
            lista.append(QRegularExpression(QStringLiteral("(?<![\\w.$])%1(?!\\w)").arg(miembro.nombre)));
        return lista;
    }();
    return patrones;
}

// El código sin textos entre comillas ni comentarios, para que no cuenten.
QString textoParaBuscar(const QStringList& lineas) {
    static const QRegularExpression kComillas(QStringLiteral("\"[^\"]*\""));
    static const QRegularExpression kComentario(QStringLiteral("#.*$"));
    QString texto;
    for (QString linea : lineas) {
        // Strings go first: a "#" inside quotes would otherwise be taken for a comment and the
        // rest of the line lost. Thus `f("a # b", escala)` keeps escala.
        linea.remove(kComillas);
        linea.remove(kComentario);
        texto += linea;
        // The line break keeps the end of one line from joining the start of the next into a
        // different word.
        texto += QLatin1Char('\n');
    }
    return texto;
}

}  // namespace

const QList<MiembroHeredado>& heredados() {
    // Each row holds the name to search for, its class or the "2D" marker, the signature shown and
    // its explanation. Within a class, rows are printed in table order.
    static const QList<MiembroHeredado> tabla = {
        {"velocidad", "Personaje2D", "velocidad: Par", "hacia dónde y qué tan rápido va (píxeles por segundo)"},
        {"mover_y_deslizar", "Personaje2D", "mover_y_deslizar()", "avanza con su velocidad y frena contra lo que choca"},
        {"esta_en_piso", "Personaje2D", "esta_en_piso() -> VerdaderoFalso", "si está parado sobre algo"},
        {"esta_en_pared", "Personaje2D", "esta_en_pared() -> VerdaderoFalso", "si está contra una pared"},
        {"cantidad_colisiones", "Personaje2D", "cantidad_colisiones() -> Entero", "con cuántas cosas chocó recién"},
        {"obtener_colision", "Personaje2D", "obtener_colision(numero: Entero)", "uno de esos choques: con qué y dónde"},
        {"cuerpo_entrando", "Area2D", "aviso cuerpo_entrando(cuerpo: Nodo2D)", "avisa cuando algo entra en la pieza"},
        {"texto", "Etiqueta", "texto: Texto", "lo que dice el cartel"},
        {"posicion", "2D", "posicion: Par", "dónde está (x, y)"},
        {"posicion_global", "2D", "posicion_global: Par", "dónde está en todo el escenario"},
        {"rotacion", "2D", "rotacion: Decimal", "cuánto está girada, en grados"},
        {"escala", "2D", "escala: Par", "su tamaño (1 es el normal)"},
        {"visible", "ElementoVisible", "visible: VerdaderoFalso", "si se ve o está escondida"},
        {"agregar_a_grupo", "NodoBase", "agregar_a_grupo(grupo: Texto)", "la anota en un grupo para encontrarla"},
        {"agregar_hijo", "NodoBase", "agregar_hijo(nodo: NodoBase)", "le pone otra cosa adentro"},
        {"obtener_padre", "NodoBase", "obtener_padre() -> NodoBase", "dentro de qué está"},
        {"obtener_arbol", "NodoBase", "obtener_arbol()", "el juego entero, con todas sus piezas"},
        {"eliminar", "NodoBase", "eliminar()", "la saca del juego"},
        {"ruta_escena", "NodoBase", "ruta_escena: Texto", "de qué archivo salió (para hacer copias)"},
        {"tiene_marca", "Objeto", "tiene_marca(marca: Texto) -> VerdaderoFalso",
         "si tiene esa marca (las copias tienen «copia»)"},
    };
    return tabla;
}

// Lists what a base offers, whether or not a script uses it. Area2D includes cuerpo_entrando and
// posicion but not velocidad, whose class is outside its chain.
QStringList nombresHeredados(const QString& base) {
    const QStringList cadena = clasesDe(base);
    QStringList nombres;
    for (const MiembroHeredado& miembro : heredados()) {
        if (cadena.contains(claseDeFila(miembro, base)))
            nombres.append(miembro.nombre);
    }
    return nombres;
}

QStringList loHeredado(const QString& base, const QStringList& lineas) {
    const QString texto = textoParaBuscar(lineas);
    const QStringList cadena = clasesDe(base);
    const QList<MiembroHeredado>& tabla = heredados();
    const QList<QRegularExpression>& patrones = patronesDeFilas();
    QStringList resultado;
    // The outer loop follows the chain so that members come out grouped by class. A row from a
    // class outside the chain is not considered, even if its name appears in the text.
    for (const QString& clase : cadena) {
        QStringList deLaClase;
        for (int i = 0; i < tabla.size(); ++i) {
            // The index i must point to the same member in both lists, which holds because
            // patronesDeFilas goes through the table in order.
            if (claseDeFila(tabla[i], base) == clase && patrones[i].match(texto).hasMatch())
                deLaClase.append(QStringLiteral("#   %1 — %2").arg(tabla[i].firma, tabla[i].descripcion));
        }
        if (!deLaClase.isEmpty()) {
            resultado.append(QStringLiteral("# Heredado de %1:").arg(clase));
            resultado += deLaClase;
        }
    }
    // With no matches there is no heading either, and the caller inserts nothing.
    if (resultado.isEmpty())
        return {};
    // mid(1) drops the base itself. For Area2D the line reads "Area2D hereda de ObjetoConColision
    // → Nodo2D → ElementoVisible → NodoBase → Objeto".
    const QString ancestros = cadena.mid(1).join(QStringLiteral(" → "));
    return QStringList{QStringLiteral("# %1 hereda de %2.").arg(base, ancestros),
                       QStringLiteral("# Lo que trae de cada una ya viene hecho: se usa sin declararlo.")} +
           resultado;
}

}  // namespace quimbal
