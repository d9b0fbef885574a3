/*
 * Builds, searches, copies and edits a tree of nodes in which each parent owns its children and
 * each child points back to its parent. Paths are relative: the text that rutaDesdeRaiz builds is
 * meant to be resolved by buscar starting at the root, and both treat dentroDeInstancia as extra
 * path segments before the node's name. A separate step turns the four offsets of a node into
 * position and size, keeping the values it read in medidaLeida.
 */
#include "modelo/nodo.h"

#include <QPointF>

#include <cmath>

namespace tolvo {

// Trims first, then drops the forbidden characters, so "a/b" becomes "ab". The result can be
// empty.
QString nombreDeNodo(const QString& texto) {
    static const QString prohibidos = QStringLiteral("/.:@%\"");
    QString nombre = texto.trimmed();
    for (const QChar c : prohibidos)
        nombre.remove(c);
    return nombre;
}

// Deletes the whole subtree, so a child that must outlive its parent has to be taken out with
// sacar first.
Nodo::~Nodo() {
    qDeleteAll(hijos);
}

Nodo* Nodo::raiz() {
    Nodo* n = this;
    while (n->padre)
        n = n->padre;
    return n;
}

const Nodo* Nodo::raiz() const {
    return const_cast<Nodo*>(this)->raiz();
}

QString Nodo::nombreLibre(const QString& base) const {
    auto ocupado = [this](const QString& nombre) {
        for (const Nodo* h : hijos)
            if (h->nombre == nombre)
                return true;
        return false;
    };
    // Only direct children count. With Caja and Caja2 taken, Caja yields Caja3.
    if (!ocupado(base))
        return base;
    // Los dígitos del final quedan: Nivel2 da Nivel22, no Nivel3.
    for (int n = 2;; ++n) {
        const QString candidato = base + QString::number(n);
        if (!ocupado(candidato))
            return candidato;
    }
}

QString Nodo::rutaDesdeRaiz() const {
    if (!padre)
        return QStringLiteral(".");
    QStringList partes;
    // The root's own name is left out, since the walk stops at the node without a parent.
    for (const Nodo* n = this; n->padre; n = n->padre) {
        partes.prepend(n->nombre);
        // Como lo ve el motor: debajo del hijo de la instancia del que cuelga.
        if (!n->dentroDeInstancia.isEmpty())
            partes.prepend(n->dentroDeInstancia);
    }
    return partes.join(QLatin1Char('/'));
}

Nodo* Nodo::buscar(const QString& ruta) {
    if (ruta.isEmpty() || ruta == QLatin1String("."))
        return this;
    Nodo* actual = this;
    const QStringList partes = ruta.split(QLatin1Char('/'));
    for (int k = 0; k < partes.size(); ++k) {
        Nodo* elegido = nullptr;
        int hasta = k;
        // Con dos hermanos del mismo nombre gana el último, como en el motor.
        for (auto it = actual->hijos.crbegin(); it != actual->hijos.crend() && !elegido; ++it) {
            const Nodo* h = *it;
            if (h->dentroDeInstancia.isEmpty()) {
                if (h->nombre == partes[k])
                    elegido = *it;
                continue;
            }
            // A child C with dentroDeInstancia "A/B" takes two extra segments: for "A/B/C" at k =
            // 0, segments 0 and 1 must match "A/B" and segment 2 must be C.
            const int pasos = int(h->dentroDeInstancia.count(QLatin1Char('/'))) + 1;
            if (k + pasos < partes.size() && partes.mid(k, pasos).join(QLatin1Char('/')) == h->dentroDeInstancia &&
                partes[k + pasos] == h->nombre) {
                elegido = *it;
                hasta = k + pasos;
            }
        }
        if (!elegido)
            return nullptr;
        actual = elegido;
        // Skips the segments already matched; the loop's own increment then moves to the next one.
        k = hasta;
    }
    return actual;
}

const Nodo* Nodo::buscar(const QString& ruta) const {
    return const_cast<Nodo*>(this)->buscar(ruta);
}

// Takes ownership; an index out of range, such as a negative one, appends. The previous parent's
// list is not touched, so call sacar there first.
Nodo* Nodo::agregar(Nodo* nodo, int indice) {
    nodo->padre = this;
    if (indice >= 0 && indice <= hijos.size())
        hijos.insert(indice, nodo);
    else
        hijos.append(nodo);
    return nodo;
}

// Ownership passes to the caller, because the destructor no longer reaches the node.
Nodo* Nodo::sacar(Nodo* nodo) {
    hijos.removeOne(nodo);
    nodo->padre = nullptr;
    return nodo;
}

// Deep copy owned by the caller; its padre is not set here.
Nodo* Nodo::copiar() const {
    Nodo* copia = new Nodo;
    copia->nombre = nombre;
    copia->tipo = tipo;
    copia->propiedades = propiedades;
    copia->orden = orden;
    copia->guion = guion;
    copia->grupos = grupos;
    copia->instancia = instancia;
    copia->dentroDeInstancia = dentroDeInstancia;
    copia->medidaLeida = medidaLeida;
    // `extra` no se copia: sus atributos (unique_id y otros) son del original.
    for (const Nodo* h : hijos) {
        Nodo* c = h->copiar();
        c->padre = copia;
        copia->hijos.append(c);
    }
    return copia;
}

namespace {

const QStringList& lados() {
    static const QStringList lista{QStringLiteral("offset_left"), QStringLiteral("offset_top"),
                                   QStringLiteral("offset_right"), QStringLiteral("offset_bottom")};
    return lista;
}

constexpr const char* kAnclas[] = {"anchor_left", "anchor_top", "anchor_right", "anchor_bottom"};

bool noEsCero(double x) {
    return std::isnan(x) || x != 0;
}

}  // namespace

void usarPosicionYMedida(Nodo* nodo) {
    QMap<QString, QVariant>& p = nodo->propiedades;
    bool alguno = false;
    for (const QString& lado : lados())
        alguno = alguno || p.contains(lado);
    // An existing position or size wins, and the offsets then stay as they are.
    if (!alguno || p.contains(QStringLiteral("position")) || p.contains(QStringLiteral("size")))
        return;
    // Solo un control anclado arriba a la izquierda tiene offsets que son posición y medida.
    for (const char* ancla : kAnclas)
        if (noEsCero(p.value(QLatin1String(ancla)).toDouble()))
            return;
    double v[4];
    Nodo::MedidaLeida& leida = nodo->medidaLeida;
    leida.offsets.clear();
    for (int k = 0; k < 4; ++k) {
        if (p.contains(lados()[k]))
            leida.offsets.append({lados()[k], p.value(lados()[k])});
        // take removes the offset from the properties; a missing one counts as 0. Offsets 10, 20,
        // 110, 70 give position (10, 20) and size (100, 50).
        v[k] = p.take(lados()[k]).toDouble();
    }
    const double izquierda = v[0], arriba = v[1], derecha = v[2], abajo = v[3];
    if (noEsCero(izquierda) || noEsCero(arriba))
        p.insert(QStringLiteral("position"), QPointF(izquierda, arriba));
    const double ancho = derecha - izquierda, alto = abajo - arriba;
    if (ancho > 0 || alto > 0)
        p.insert(QStringLiteral("size"), QPointF(ancho, alto));
    // Either value is an invalid QVariant when its property was not inserted.
    leida.posicion = p.value(QStringLiteral("position"));
    leida.tamano = p.value(QStringLiteral("size"));
}

}  // namespace tolvo
