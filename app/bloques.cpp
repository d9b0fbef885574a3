/*
 * Finds block definitions by id and builds new blocks and starting piles from them. A Bloque holds
 * an id and its own list of values, so editing a placed block doesn't touch its definition.
 * Lookups walk the catalogue from the start, and an unknown id gives null, which bloqueNuevo
 * tolerates.
 */
#include "app/bloques.h"

#include <cmath>

namespace quimbal {

const DefBloque* defBloque(const QString& id) {
    for (const DefBloque& def : catalogo())
        if (def.id == id) return &def;
    return nullptr;
}

bool sirveEn(const DefBloque& def, const QString& modelo) {
    return def.modelos.isEmpty() || def.modelos.contains(modelo);
}

// Leans on the numbering of TipoHueco: another kind that is typed in would need this test changed.
bool seEligeDeUnaLista(TipoHueco tipo) {
    return static_cast<int>(tipo) > 1;
}

// The position here is the button id in Acciones, and nombre must equal the categoria of the
// definitions exactly, accents included.
const QList<Categoria>& categorias() {
    static const QList<Categoria> lista{
        {QStringLiteral("Eventos"), QColor(0xC8, 0x8A, 0x00)},
        {QStringLiteral("Movimiento"), QColor(0x3D, 0x7E, 0xDB)},
        {QStringLiteral("Apariencia"), QColor(0x8E, 0x5B, 0xD9)},
        {QStringLiteral("Sonido"), QColor(0xB8, 0x3F, 0xB8)},
        {QStringLiteral("Música"), QColor(0x13, 0x89, 0x7C)},
        {QStringLiteral("Control"), QColor(0xE0, 0x76, 0x2B)},
        {QStringLiteral("Variables"), QColor(0xD6, 0x33, 0x6C)},
        {QStringLiteral("Sensores"), QColor(0x28, 0x91, 0xBD)},
    };
    return lista;
}

QColor colorDeCategoria(const QString& nombre) {
    for (const Categoria& c : categorias())
        if (c.nombre == nombre) return c.color;
    return QColor(0x88, 0x88, 0x88);
}

// An unknown id still gives a block with that id, but with no values.
Bloque bloqueNuevo(const QString& id) {
    Bloque b;
    b.id = id;
    if (const DefBloque* def = defBloque(id))
        for (const Hueco& hueco : def->huecos) b.valores << hueco.valor;
    return b;
}

namespace {

// An empty valores keeps the starting values. Otherwise it replaces them all, so it needs one text
// per hole: sumar gets «1» and «puntos».
Bloque con(const QString& id, const QStringList& valores, const QList<Bloque>& dentro = {}) {
    Bloque b = bloqueNuevo(id);
    if (!valores.isEmpty()) b.valores = valores;
    b.dentro = dentro;
    return b;
}

Bloque solo(const char* id) {
    return bloqueNuevo(QString::fromLatin1(id));
}

QList<Bloque> bloquesIniciales(const QString& modelo) {
    const auto s = [](const char* texto) { return QString::fromUtf8(texto); };
    if (modelo == QLatin1String("personaje")) {
        // Built from the inside out: si_tecla will hold si_piso, which holds saltar and sonar, so
        // the jump and its sound need both the key and the floor.
        const Bloque salto = con(s("si_piso"), {}, {solo("saltar"), con(s("sonar"), {s("salto")})});
        const Bloque enemigo = con(s("si_enemigo"), {}, {con(s("sonar"), {s("golpe")}), solo("de_nuevo")});
        return {solo("todo_el_tiempo"), solo("gravedad"), solo("caminar_flechas"),
                con(s("si_tecla"), {}, {salto}), enemigo};
    }
    if (modelo == QLatin1String("enemigo"))
        return {solo("todo_el_tiempo"), solo("gravedad"), solo("ir_y_venir")};
    if (modelo == QLatin1String("moneda"))
        return {solo("al_tocarme"), con(s("sonar"), {s("moneda")}), con(s("sumar"), {s("1"), s("puntos")}),
                solo("desaparecer")};
    if (modelo == QLatin1String("trampa"))
        return {solo("al_tocarme"), con(s("sonar"), {s("perder")}), solo("de_nuevo")};
    if (modelo == QLatin1String("meta"))
        return {solo("al_tocarme"), con(s("sonar"), {s("ganar")}), con(s("avisar"), {s("¡Ganaste!")})};
    if (modelo == QLatin1String("marcador"))
        return {solo("todo_el_tiempo"), con(s("mostrar_variable"), {s("puntos")})};
    return {};
}

}  // namespace

// A modelo with no starting blocks gets no pile at all, not an empty one.
QList<Pila> pilasIniciales(const QString& modelo) {
    const QList<Bloque> bloques = bloquesIniciales(modelo);
    if (bloques.isEmpty()) return {};
    return {Pila{QPointF(16, 16), bloques}};
}

// «1,5» is read as 1.5. «1.000,5» turns into «1.000.5», which doesn't parse, so it gives 0 with
// esNumero false, as a blank text does.
double numeroDeHueco(const QString& valor, bool* esNumero) {
    QString texto = valor.trimmed();
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double numero = texto.toDouble(&ok);
    if (!ok || !std::isfinite(numero)) {
        ok = false;
        numero = 0;
    }
    if (esNumero) *esNumero = ok;
    return numero;
}

}  // namespace quimbal
