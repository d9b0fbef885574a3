/*
 * Holds the catalogue of piece models and the operations that keep an obra's scenes and pieces
 * consistent. A piece stores only its model id; its group and symbol are looked up in the
 * catalogue each time. Drawing order comes from the group first and the position in piezas second,
 * so the reordering methods move a piece only relative to others of its group. Lookups return
 * pointers or references into the lists themselves, which adding, removing or moving elements can
 * invalidate. New pieces go through agregar, which picks a free id and name and fills in the
 * model's defaults.
 */
#include "app/obra.h"

#include <QRegularExpression>

namespace quimbal {

namespace {

Modelo modelo(const char* id, const char* nombre, const char* descripcion, Grupo grupo,
              const char* simbolo, qreal ancho, qreal alto, QRgb color) {
    // fromUtf8 is needed for the accents and \U symbols in the literals. QColor built from a QRgb
    // ignores the alpha byte, so 0xE8590C comes out opaque.
    return Modelo{QString::fromUtf8(id), QString::fromUtf8(nombre), QString::fromUtf8(descripcion),
                  grupo, QString::fromUtf8(simbolo), QSizeF(ancho, alto), QColor(color)};
}

// An unknown model falls into Escenografia, so its piece still belongs to a group that enOrden
// visits and does not drop out of the drawing.
Grupo grupoDeModelo(const QString& id) {
    const Modelo* m = modeloPorId(id);
    return m ? m->grupo : Grupo::Escenografia;
}

// El nombre de una pieza nueva: el primer libre entre base, "base 2", "base 3", …
QString nombreLibre(const QList<Pieza>& piezas, const QString& base) {
    auto usado = [&piezas](const QString& nombre) {
        for (const Pieza& p : piezas)
            if (p.nombre == nombre) return true;
        return false;
    };
    if (!usado(base)) return base;
    // Numbers start at 2 because the bare name counts as the first. Gaps are reused: with "Moneda"
    // and "Moneda 3" taken, the next is "Moneda 2".
    for (int n = 2;; ++n) {
        const QString nombre = QStringLiteral("%1 %2").arg(base).arg(n);
        if (!usado(nombre)) return nombre;
    }
}

QString baseDeNombre(const QString& idModelo, const Modelo* m) {
    // The general rule takes the first word of the model's name, so "Enemigo que va y viene" gives
    // "Enemigo". "Cartel de puntos" would give "Cartel", the same base as an ordinary cartel,
    // hence this exception.
    if (idModelo == QLatin1String("marcador")) return QStringLiteral("Puntos");
    if (!m) return QStringLiteral("Pieza");
    return m->nombre.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

}  // namespace

const QList<Modelo>& biblioteca() {
    // Built once and never changed, so the pointers modeloPorId hands out stay valid while the
    // program runs. The ids are also compared as literals in the es… functions and in agregar;
    // renaming one here means changing it there too.
    static const QList<Modelo> modelos{
        modelo("personaje", "Personaje que camina", "Camina con las flechas y salta con la barra.",
               Grupo::Personajes, "\U0001F642", 48, 64, 0xE8590C),
        modelo("enemigo", "Enemigo que va y viene", "Camina de un lado al otro y da la vuelta al chocar.",
               Grupo::Personajes, "\U0001F47E", 48, 48, 0x7B2CBF),
        modelo("moneda", "Moneda", "Desaparece cuando la toca un personaje.", Grupo::Utileria,
               "\U0001F7E1", 28, 28, 0xF2C230),
        modelo("trampa", "Trampa", "Si la toca un personaje, el juego vuelve a empezar.", Grupo::Utileria,
               "\U0001F53A", 40, 24, 0xC62828),
        modelo("meta", "Meta", "Cuando llega un personaje, avisa «¡Ganaste!».", Grupo::Utileria,
               "\U0001F3C1", 40, 64, 0x2F9E44),
        modelo("plataforma", "Plataforma", "Una tabla en el aire para pararse.", Grupo::PisosYPlataformas,
               "\u2796", 180, 20, 0x8D6E63),
        modelo("pared", "Pared", "Algo fijo que no se puede atravesar.", Grupo::Escenografia,
               "\U0001F9F1", 40, 160, 0x9E9E9E),
        modelo("telon", "Telón", "Un fondo más: una imagen o un color detrás de todo.", Grupo::Telon,
               "\U0001F5BC", 480, 270, 0xA5D8FF),
        modelo("letrero", "Letrero", "Un texto en el fondo: los personajes pasan por delante.", Grupo::Telon,
               "\U0001F524", 360, 80, 0xFFFFFF),
        modelo("cartel", "Cartel", "Un texto adelante de todo (como los puntos).", Grupo::Carteles,
               "\U0001F4AC", 220, 40, 0x2C2C2C),
        modelo("marcador", "Cartel de puntos", "Muestra los puntos todo el tiempo.", Grupo::Carteles,
               "\U0001F522", 200, 40, 0x2C2C2C),
    };
    return modelos;
}

const Modelo* modeloPorId(const QString& id) {
    for (const Modelo& m : biblioteca())
        if (m.id == id) return &m;
    return nullptr;
}

QString nombreDeGrupo(Grupo g) {
    switch (g) {
    case Grupo::Telon: return QStringLiteral("Telón");
    case Grupo::PisosYPlataformas: return QStringLiteral("Pisos y plataformas");
    case Grupo::Escenografia: return QStringLiteral("Escenografía");
    case Grupo::Personajes: return QStringLiteral("Personajes");
    case Grupo::Utileria: return QStringLiteral("Utilería");
    case Grupo::Sonidos: return QStringLiteral("Sonidos");
    case Grupo::Carteles: return QStringLiteral("Carteles");
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new group lacks its name.
    return QString();
}

QList<Grupo> todosLosGrupos() {
    // enOrden walks this list, so its order is the drawing order between groups. A group left out
    // here would make its pieces vanish from enOrden.
    return {Grupo::Telon, Grupo::PisosYPlataformas, Grupo::Escenografia, Grupo::Personajes,
            Grupo::Utileria, Grupo::Sonidos, Grupo::Carteles};
}

bool esPersonaje(const QString& modelo) {
    return modelo == QLatin1String("personaje") || modelo == QLatin1String("enemigo");
}

bool esArea(const QString& modelo) {
    return modelo == QLatin1String("moneda") || modelo == QLatin1String("trampa")
        || modelo == QLatin1String("meta");
}

bool esCartel(const QString& modelo) {
    // Asks whether the piece is one of the text models, not which group it is in: letrero belongs
    // to Grupo::Telon and still answers true here, while esTelon answers false for it.
    return modelo == QLatin1String("cartel") || modelo == QLatin1String("marcador")
        || modelo == QLatin1String("letrero");
}

bool esTelon(const QString& modelo) {
    return modelo == QLatin1String("telon");
}

QStringList extensionesDe(TipoRecurso tipo) {
    if (tipo == TipoRecurso::Imagen)
        return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"),
                QStringLiteral("svg")};
    // Any type other than Imagen gets the sound list. Extensions are lowercase and without the
    // dot.
    return {QStringLiteral("wav"), QStringLiteral("ogg"), QStringLiteral("mp3")};
}

// --- Pieza ---

Grupo Pieza::grupo() const {
    return grupoDeModelo(modelo);
}

QString Pieza::simbolo() const {
    const Modelo* m = modeloPorId(modelo);
    return m ? m->simbolo : QStringLiteral("\u2022");
}

QStringList Pieza::disfraces() const {
    QStringList lista;
    // imagen, when set, always comes first; empties and repeats are dropped. With imagen "gato"
    // and masDisfraces "perro", "", "gato" the result is "gato", "perro". Without imagen, the
    // first extra costume takes the first place.
    if (!imagen.isEmpty()) lista << imagen;
    for (const QString& d : masDisfraces)
        if (!d.isEmpty() && !lista.contains(d)) lista << d;
    return lista;
}

// --- Obra: consultas ---

Escena& Obra::escenaElegida() {
    for (Escena& e : escenas)
        if (e.id == idEscenaElegida) return e;
    // An id that matches no scene falls back to the first one. This needs at least one scene in
    // the list, which is why sacarEscena refuses to remove the last.
    return escenas.first();
}

const Escena& Obra::escenaElegida() const {
    for (const Escena& e : escenas)
        if (e.id == idEscenaElegida) return e;
    return escenas.first();
}

const Escena* Obra::escena(const QString& id) const {
    for (const Escena& e : escenas)
        if (e.id == id) return &e;
    return nullptr;
}

// The pointer aims inside piezas: use it before the next change to the list, and look the piece up
// again by id afterwards.
Pieza* Obra::pieza(const QString& id) {
    for (Pieza& p : piezas)
        if (p.id == id) return &p;
    return nullptr;
}

const Pieza* Obra::pieza(const QString& id) const {
    for (const Pieza& p : piezas)
        if (p.id == id) return &p;
    return nullptr;
}

const Recurso* Obra::recurso(const QString& nombre, TipoRecurso tipo) const {
    // The type is part of the match, so an image and a sound may share a name.
    for (const Recurso& r : recursos)
        if (r.nombre == nombre && r.tipo == tipo) return &r;
    return nullptr;
}

void Obra::cambiarTipo(TipoDeJuego t) {
    tipo = t;
    // Floor and gravity are both overwritten: on for DeCostado, off for any other type, whatever
    // they were before.
    piso = gravedad = (t == TipoDeJuego::DeCostado);
}

QString Obra::nombreParaRecurso(const QString& texto) {
    static const QRegularExpression raros(QStringLiteral("[^a-z0-9áéíóúñü]+"));
    // Lowercasing comes first because the pattern accepts only lowercase letters. Each run of
    // other characters becomes one space: "Mi_Gato (2).PNG" ends as "mi gato 2 png". A text made
    // only of symbols gives an empty name.
    QString nombre = texto.toLower();
    nombre.replace(raros, QStringLiteral(" "));
    nombre = nombre.trimmed();
    // Cutting at 40 may leave a space at the end, so it is trimmed again.
    if (nombre.size() > 40) nombre = nombre.left(40).trimmed();
    return nombre;
}

// --- Obra: orden de dibujo ---

QList<const Pieza*> Obra::enOrden() const {
    QList<const Pieza*> orden;
    orden.reserve(piezas.size());
    // One pass over the pieces per group keeps their relative order from piezas inside each group.
    // The result points into piezas and lasts only until that list changes.
    for (Grupo g : todosLosGrupos())
        for (const Pieza& p : piezas)
            if (p.grupo() == g) orden << &p;
    return orden;
}

namespace {

// Índice de la pieza con la que se cambiaría de lugar, o -1.
int vecinoDelGrupo(const QList<Pieza>& piezas, const QString& id, int paso, int* desde) {
    int i = 0;
    while (i < piezas.size() && piezas[i].id != id) ++i;
    // A step of zero would keep the loop below on the same index, so it is turned away together
    // with an unknown id.
    if (i == piezas.size() || paso == 0) return -1;
    *desde = i;
    const Grupo g = piezas[i].grupo();
    // Pieces of other groups are skipped. With coin A, wall B and coin C, moving A by +1 passes
    // over B and returns index 2.
    for (int j = i + paso; j >= 0 && j < piezas.size(); j += paso)
        if (piezas[j].grupo() == g) return j;
    return -1;
}

}  // namespace

bool Obra::puedeMoverse(const QString& id, int paso) const {
    int desde = -1;
    return vecinoDelGrupo(piezas, id, paso, &desde) >= 0;
}

bool Obra::moverEnOrden(const QString& id, int paso) {
    int desde = -1;
    const int j = vecinoDelGrupo(piezas, id, paso, &desde);
    if (j < 0) return false;
    // Only the two pieces trade places. With a step of 1 or -1 whatever lies between them belongs
    // to other groups, so no other group's order changes.
    piezas.swapItemsAt(desde, j);
    return true;
}

bool Obra::sacarEscena(const QString& id) {
    if (escenas.size() <= 1) return false;
    for (int i = 0; i < escenas.size(); ++i) {
        if (escenas[i].id != id) continue;
        escenas.removeAt(i);
        // Keeps the chosen id pointing at an existing scene; the check above guarantees that one
        // is left.
        if (idEscenaElegida == id) idEscenaElegida = escenas.first().id;
        return true;
    }
    return false;
}

void Obra::quitar(const QString& id) {
    for (int i = 0; i < piezas.size(); ++i) {
        if (piezas[i].id == id) {
            piezas.removeAt(i);
            // Ids are unique, so the first match is the only one. An unknown id changes nothing.
            return;
        }
    }
}

// --- Obra: obras, escenas y piezas nuevas ---

Obra Obra::nueva() {
    Obra obra;
    // The height follows alturaPiso, so a different default floor moves the character with it. The
    // 32 equals half the 64 of its model's height.
    obra.agregar(QStringLiteral("personaje"), QPointF(200, 540 - obra.alturaPiso - 32));
    obra.agregar(QStringLiteral("plataforma"), QPointF(520, 340));
    obra.agregar(QStringLiteral("moneda"), QPointF(520, 300));
    obra.agregar(QStringLiteral("marcador"), QPointF(120, 34));
    return obra;
}

QString Obra::agregarEscena() {
    auto idUsado = [this](const QString& id) { return escena(id) != nullptr; };
    auto nombreUsado = [this](const QString& nombre) {
        for (const Escena& e : escenas)
            if (e.nombre == nombre) return true;
        return false;
    };
    // Id and name are searched separately. With escena_1 "Escena 1" and escena_3 "Escena 3", the
    // id takes the gap, escena_2, but the name starts at 2 + 1 = 3, finds it taken and becomes
    // "Escena 4".
    int n = 2;
    while (idUsado(QStringLiteral("escena_%1").arg(n))) ++n;
    int m = escenas.size() + 1;
    while (nombreUsado(QStringLiteral("Escena %1").arg(m))) ++m;
    // A reference into escenas, so its colour and image are copied into the new scene before
    // append, which may reallocate the list. The new scene is not selected; the caller gets its id
    // and decides.
    const Escena& elegida = escenaElegida();
    Escena nuevaEscena{QStringLiteral("escena_%1").arg(n), QStringLiteral("Escena %1").arg(m), elegida.color,
                       elegida.imagen};
    escenas.append(nuevaEscena);
    return nuevaEscena.id;
}

bool esIdDePiezaSeguro(const QString& id) {
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z0-9_]+$"));
    // Lo que el escenario y la biblioteca del juego ya ocupan en la carpeta del juego.
    static const QStringList kReservados = {
        QStringLiteral("escenario"), QStringLiteral("imagen"),   QStringLiteral("marcador"),
        QStringLiteral("sonidos"),   QStringLiteral("globos"),   QStringLiteral("escenas"),
        QStringLiteral("sensores")};
    // The reserved names are compared without regard to case, so "Imagen" is refused like
    // "imagen": some file systems, such as the usual one on Windows, treat both as the same entry.
    // An empty id fails the pattern.
    return valido.match(id).hasMatch() && !kReservados.contains(id, Qt::CaseInsensitive);
}

Pieza& Obra::agregar(const QString& idModelo, const QPointF& posicion) {
    const Modelo* m = modeloPorId(idModelo);
    Pieza p;
    // Un contador viejo o faltante en el archivo no debe repetir un id: quitar
    // la pieza nueva sacaría la otra.
    while (pieza(QStringLiteral("pieza_%1").arg(siguiente))) ++siguiente;
    // The counter moves past the id just used. If siguiente is 1 and pieza_1 and pieza_2 exist,
    // the piece gets pieza_3 and siguiente ends at 4.
    p.id = QStringLiteral("pieza_%1").arg(siguiente++);
    p.modelo = idModelo;
    p.posicion = posicion;
    // An unknown model is not rejected: the piece gets a 40 by 40 grey box and a name based on
    // "Pieza".
    p.tamano = m ? m->tamano : QSizeF(40, 40);
    p.color = m ? m->color : QColor(0x88, 0x88, 0x88);
    if (idModelo == QLatin1String("cartel")) {
        p.texto = QStringLiteral("¡Hola!");
    } else if (idModelo == QLatin1String("letrero")) {
        p.texto = QStringLiteral("¡Nivel 1!");
        p.letra = 48;
    } else if (idModelo == QLatin1String("marcador")) {
        p.texto = QStringLiteral("Puntos: 0");
    } else if (idModelo == QLatin1String("enemigo")) {
        p.velocidad = 120;
    }
    p.guion = pilasIniciales(idModelo);
    p.nombre = nombreLibre(piezas, baseDeNombre(idModelo, m));
    piezas.append(p);
    // Refers to the stored copy, not to p, so the caller can go on adjusting the piece until
    // piezas changes again.
    return piezas.last();
}

bool Obra::moverJunto(const QString& idMovida, const QString& idDestino, bool despues) {
    if (idMovida == idDestino) return false;
    const Pieza* movida = pieza(idMovida);
    const Pieza* destino = pieza(idDestino);
    // Order between groups is fixed by enOrden, so a piece can only be placed beside another of
    // its own group.
    if (!movida || !destino || movida->grupo() != destino->grupo()) return false;
    QStringList antes;
    for (const Pieza& p : piezas) antes << p.id;
    int i = 0;
    while (piezas[i].id != idMovida) ++i;
    // takeAt leaves movida and destino unusable. The destination is searched again because its
    // index drops by one when the moved piece was before it. That search needs no bound: both ids
    // were found and differ.
    const Pieza copia = piezas.takeAt(i);
    int j = 0;
    while (piezas[j].id != idDestino) ++j;
    // Moving A after C in A, B, C: without A, C is at 1, so A goes in at 2 and the list becomes B,
    // C, A.
    piezas.insert(despues ? j + 1 : j, copia);
    // Dropping a piece where it already was rebuilds the same list, as with A before B in A, B;
    // comparing with the earlier ids makes that return false.
    for (int k = 0; k < piezas.size(); ++k)
        if (piezas[k].id != antes[k]) return true;
    return false;
}

}  // namespace quimbal
