/*
 * Finds scene connections whose receiving script lacks the function they call. Each scene is read
 * once from top to bottom, collecting script resources, then nodes, and checking each connection
 * against what has been collected so far, so it relies on resources and nodes coming before the
 * connections that use them. For a receiver with a script, the source is located in the project,
 * its functions and base class are extracted, and the method is looked up in both. Whatever cannot
 * be decided is left out rather than reported.
 */
#include "lenguaje/conexiones_rotas.h"

#include "lenguaje/traductor.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace quimbal {

namespace {

// A node whose `guion` stays empty has no script that could be resolved, and connections to it are
// skipped.
struct NodoDeEscena {
    QString nombre;
    QString tipo;
    QString guion;  // id del recurso
};

// The word boundary keeps a search for id from matching inside uid. A missing attribute gives an
// empty string, and the name goes into the pattern unescaped, so it must be a plain word.
QString atributo(const QString& encabezado, const QString& nombre) {
    const QRegularExpression patron(QStringLiteral(R"x(\b%1="([^"]*)")x").arg(nombre));
    return patron.match(encabezado).captured(1);
}

// Lo que un guion sabe hacer: sus funciones y, si se basa en una clase del motor, las de ella.
struct Funciones {
    QSet<QString> propias;
    QString clase;  // la clase del motor en la que se basa; vacía si no se sabe
    // While this is false the function list may be incomplete, and revisarEscena reports nothing
    // for the script.
    bool seSabe = false;
};

// The extension decides which pair of patterns is used, the one for .tlv or the one for .gd. A
// script that names no base still counts as known, with an empty class, so only its own functions
// are considered.
Funciones funcionesDe(const QString& ruta, const QString& texto, const Traductor* traductor) {
    static const QRegularExpression tlv(QStringLiteral(R"(^\s*(?:estatico\s+)?funcion\s+(\w+))"),
                                        QRegularExpression::MultilineOption);
    static const QRegularExpression gd(QStringLiteral(R"(^\s*(?:static\s+)?func\s+(\w+))"),
                                       QRegularExpression::MultilineOption);
    static const QRegularExpression basadoTlv(QStringLiteral(R"(^basado_en\s+(\S+))"),
                                              QRegularExpression::MultilineOption);
    static const QRegularExpression basadoGd(QStringLiteral(R"(^extends\s+(\S+))"),
                                             QRegularExpression::MultilineOption);
    const bool esTlv = ruta.endsWith(QLatin1String(".tlv"));
    Funciones funciones;
    for (auto it = (esTlv ? tlv : gd).globalMatch(texto); it.hasNext();) {
        const QString nombre = it.next().captured(1);
        funciones.propias.insert(nombre);
        // A virtual function is stored under its engine name too, so a connection that uses either
        // name finds it.
        if (esTlv && traductor && traductor->virtuales.contains(nombre))
            funciones.propias.insert(traductor->virtuales.value(nombre));
    }
    const QString base = (esTlv ? basadoTlv : basadoGd).match(texto).captured(1);
    // Basado en otro guion: sus funciones no se ven desde acá.
    if (base.startsWith(u'"') || base.startsWith(u'\''))
        return funciones;
    // A base without a translation is kept as written, which covers engine names used directly.
    funciones.clase = esTlv && traductor ? traductor->clases.value(base, base) : base;
    funciones.seSabe = true;
    return funciones;
}

// Looks first among the script's own functions, then among the members of its engine class, and
// finally tries the engine names that the translator lists for the method.
bool sabeHacer(const Funciones& funciones, const QString& metodo, const Traductor* traductor) {
    if (funciones.propias.contains(metodo))
        return true;
    if (!traductor || funciones.clase.isEmpty())
        return false;
    if (traductor->tieneMiembro(funciones.clase, metodo))
        return true;
    for (const QString& delMotor : traductor->metodos.value(metodo)) {
        if (traductor->tieneMiembro(funciones.clase, delMotor))
            return true;
    }
    return false;
}

// El archivo de la descripción que el motor lee como res://<ruta .gd>.
QString fuenteDe(const Proyecto& proyecto, const QString& rutaGd) {
    if (proyecto.archivos.contains(rutaGd))
        return rutaGd;
    const QString tlv = rutaGd.chopped(3) + QStringLiteral(".tlv");
    return proyecto.archivos.contains(tlv) ? tlv : QString();
}

void revisarEscena(const Proyecto& proyecto, const QString& escena, const Traductor* traductor,
                   QList<ConexionRota>* rotas) {
    static const QRegularExpression guionDelNodo(QStringLiteral(R"x(^script\s*=\s*ExtResource\(\s*"([^"]+)"\s*\))x"));
    QHash<QString, QString> guiones;  // id → ruta .gd
    QHash<QString, NodoDeEscena> nodos;  // ruta desde la raíz → nodo
    QString actual;
    // True only between a node header and the next header, so a script line under another kind of
    // section is not assigned to the last node.
    bool enNodo = false;
    const QStringList renglones = proyecto.archivos.value(escena).split(u'\n');
    for (int i = 0; i < renglones.size(); ++i) {
        const QString renglon = renglones.at(i).trimmed();
        if (renglon.startsWith(QLatin1String("[ext_resource"))) {
            enNodo = false;
            const QString ruta = atributo(renglon, QStringLiteral("path"));
            if (atributo(renglon, QStringLiteral("type")) == u"Script" && ruta.startsWith(QLatin1String("res://")) &&
                ruta.endsWith(QLatin1String(".gd")))
                guiones.insert(atributo(renglon, QStringLiteral("id")), ruta.mid(6));
        } else if (renglon.startsWith(QLatin1String("[node "))) {
            NodoDeEscena nodo;
            nodo.nombre = atributo(renglon, QStringLiteral("name"));
            nodo.tipo = atributo(renglon, QStringLiteral("type"));
            const QString padre = atributo(renglon, QStringLiteral("parent"));
            // The root has no parent attribute and is stored as a dot, its children by name alone,
            // and deeper nodes as parent/name: Arma under Mundo/Jugador becomes
            // Mundo/Jugador/Arma. Connections name their ends the same way, so the keys must keep
            // this form.
            if (!renglon.contains(QLatin1String("parent=")))
                actual = QStringLiteral(".");
            else
                actual = padre == u"." ? nodo.nombre : padre + u'/' + nodo.nombre;
            nodos.insert(actual, nodo);
            enNodo = true;
        } else if (renglon.startsWith(u'[')) {
            enNodo = false;
            if (!renglon.startsWith(QLatin1String("[connection ")))
                continue;
            ConexionRota conexion;
            conexion.escena = escena;
            conexion.linea = i + 1;
            conexion.senal = atributo(renglon, QStringLiteral("signal"));
            conexion.desde = atributo(renglon, QStringLiteral("from"));
            conexion.hacia = atributo(renglon, QStringLiteral("to"));
            conexion.metodo = atributo(renglon, QStringLiteral("method"));
            const auto receptor = nodos.constFind(conexion.hacia);
            if (receptor == nodos.constEnd() || receptor->guion.isEmpty() || conexion.metodo.isEmpty())
                continue;
            conexion.nodo = receptor->nombre;
            // An unknown sender leaves this name empty, but the connection is still checked,
            // because only the receiver decides whether it is broken.
            conexion.emisor = nodos.value(conexion.desde).nombre;
            conexion.guion = fuenteDe(proyecto, guiones.value(receptor->guion));
            if (conexion.guion.isEmpty())
                continue;
            const Funciones funciones = funcionesDe(conexion.guion, proyecto.archivos.value(conexion.guion), traductor);
            if (funciones.seSabe && !sabeHacer(funciones, conexion.metodo, traductor))
                rotas->append(conexion);
        } else if (enNodo) {
            const QRegularExpressionMatch m = guionDelNodo.match(renglon);
            // Only ids registered as .gd scripts are accepted, so later lookups in `guiones`
            // always find a path.
            if (m.hasMatch() && guiones.contains(m.captured(1)))
                nodos[actual].guion = m.captured(1);
        }
    }
}

}  // namespace

QList<ConexionRota> conexionesRotas(const Proyecto& proyecto, const Traductor* traductor) {
    QStringList escenas;
    for (auto it = proyecto.archivos.cbegin(); it != proyecto.archivos.cend(); ++it) {
        if (it.key().endsWith(QLatin1String(".tscn")))
            escenas << it.key();
    }
    escenas.sort();  // la tabla no tiene orden: así se avisan siempre en el mismo
    QList<ConexionRota> rotas;
    for (const QString& escena : std::as_const(escenas))
        revisarEscena(proyecto, escena, traductor, &rotas);
    return rotas;
}

}  // namespace quimbal
