#include "modelo/texto_godot.h"

#include "modelo/gramatica.h"
#include "modelo/orden_propiedades.h"
#include "modelo/revision_de_escena.h"

#include <QSet>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>

namespace tolvo {

using namespace gramatica;

namespace {

// ---- Lectura: encabezados y líneas de propiedades ----

using Atributos = QList<std::pair<QString, QString>>;

// \w y \s de una expresión regular sin Unicode: solo ASCII.
bool esDePalabra(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

bool esBlanco(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}

// Una cadena entre comillas desde `i`; en `fin`, lo que sigue a la que cierra.
bool cadenaCerrada(QStringView t, int i, int* fin) {
    for (++i; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('\\'))
            ++i;
        else if (t[i] == QLatin1Char('"')) {
            *fin = i + 1;
            return true;
        }
    }
    return false;
}

// Dónde cierra lo que abre en cada lugar de un encabezado, calculado una vez de
// derecha a izquierda: buscar el cierre de cada atributo desde cero haría
// cuadrática la lectura de una línea llena de corchetes o comillas sin cerrar.
class Cierres {
public:
    explicit Cierres(QStringView t) : n_(int(t.size())) {
        comilla_.resize(n_ + 2);
        corchete_.resize(n_ + 1);
        parentesis_.resize(n_ + 1);
        comilla_[n_] = comilla_[n_ + 1] = -1;
        corchete_[n_] = parentesis_[n_] = -1;
        for (int k = n_ - 1; k >= 0; --k) {
            const QChar c = t[k];
            // La primera comilla sin escapar desde k, si la cadena empezara justo antes.
            comilla_[k] = c == QLatin1Char('"') ? k : c == QLatin1Char('\\') ? comilla_[k + 2] : comilla_[k + 1];
            parentesis_[k] = c == QLatin1Char(')') ? k : parentesis_[k + 1];
        }
        for (int k = n_ - 1; k >= 0; --k) {
            const QChar c = t[k];
            if (c == QLatin1Char(']'))
                corchete_[k] = k;
            else if (c != QLatin1Char('"'))
                corchete_[k] = corchete_[k + 1];
            else
                corchete_[k] = finDeCadena(k) < 0 ? -1 : corchete_[finDeCadena(k)];
        }
    }
    // Lo que sigue a la comilla que cierra la cadena que abre en i, o -1.
    int finDeCadena(int i) const {
        const int cierra = comilla_[i + 1];
        return cierra < 0 ? -1 : cierra + 1;
    }
    // La primera "]" desde i fuera de comillas, o -1 si no cierra.
    int corchete(int i) const { return corchete_[i]; }
    int parentesis(int i) const { return i < n_ ? parentesis_[i] : -1; }

private:
    // Un encabezado entra casi siempre en lo reservado: sin pedir memoria por cada uno.
    using Lugares = QVarLengthArray<int, 160>;
    int n_;
    Lugares comilla_;
    Lugares corchete_;
    Lugares parentesis_;
};

// El valor de un atributo que empieza en `v`, con las alternativas en orden:
// "cadena", [corchetes] (las comillas de adentro pueden tener "]"),
// palabra(hasta el primer paréntesis que cierra) y una corrida sin blancos ni "]".
// `abierto` dice si una de las tres primeras empezó y no cerró: escrito de
// vuelta, ese valor cerraría con lo que le siga y el atributo cambiaría.
bool valorDeAtributo(QStringView t, const Cierres& cierres, int v, int* fin, bool* abierto) {
    const int n = t.size();
    if (v >= n)
        return false;
    if (t[v] == QLatin1Char('"') && cierres.finDeCadena(v) >= 0) {
        *fin = cierres.finDeCadena(v);
        return true;
    }
    if (t[v] == QLatin1Char('[') && cierres.corchete(v + 1) >= 0) {
        *fin = cierres.corchete(v + 1) + 1;
        return true;
    }
    if (esDePalabra(t[v])) {
        int j = v;
        while (j < n && esDePalabra(t[j]))
            ++j;
        if (j < n && t[j] == QLatin1Char('(') && cierres.parentesis(j) >= 0) {
            *fin = cierres.parentesis(j) + 1;
            return true;
        }
    }
    int j = v;
    while (j < n && !esBlanco(t[j]) && t[j] != QLatin1Char(']'))
        ++j;
    if (j == v)
        return false;
    int palabra = v;
    while (palabra < j && esDePalabra(t[palabra]))
        ++palabra;
    *abierto = t[v] == QLatin1Char('"') || t[v] == QLatin1Char('[') ||
               (palabra > v && palabra < j && t[palabra] == QLatin1Char('('));
    *fin = j;
    return true;
}

// Los pares clave=valor de un encabezado, de izquierda a derecha. Si una clave
// no lleva a un valor, ningún comienzo dentro de su palabra lo haría: se salta entera.
Atributos atributos(QStringView linea) {
    Atributos pares;
    const Cierres cierres(linea);
    const int n = linea.size();
    int i = 0;
    while (i < n) {
        if (!esDePalabra(linea[i])) {
            ++i;
            continue;
        }
        const int clave = i;
        while (i < n && esDePalabra(linea[i]))
            ++i;
        if (i >= n || linea[i] != QLatin1Char('='))
            continue;
        int fin = 0;
        bool abierto = false;
        // Godot escribe `binds= [0]`, con un blanco después del "=".
        int v = i + 1;
        while (v < n && linea[v] == QLatin1Char(' '))
            ++v;
        if (!valorDeAtributo(linea, cierres, v, &fin, &abierto)) {
            ++i;
            continue;
        }
        if (!abierto)
            pares.append({linea.mid(clave, i - clave).toString(), linea.mid(v, fin - v).toString()});
        i = fin;
    }
    return pares;
}

QString atributo(const Atributos& pares, QStringView clave) {
    for (const auto& par : pares)
        if (par.first == clave)
            return par.second;
    return {};
}

// Sigue el texto de un valor que puede ocupar varias líneas: comillas y
// profundidad de paréntesis, corchetes y llaves. Se le dan los pedazos en
// orden y sigue desde donde quedó.
struct Abiertos {
    bool enCadena = false;
    bool saltar = false;
    int hondura = 0;

    void mirar(QStringView t) {
        const char16_t* p = t.utf16();
        const char16_t* const fin = p + t.size();
        if (saltar && p < fin) {
            saltar = false;
            ++p;
        }
        while (p < fin) {
            const char16_t c = *p++;
            if (enCadena) {
                if (c == u'\\') {
                    if (p < fin)
                        ++p;
                    else
                        saltar = true;
                } else if (c == u'"') {
                    enCadena = false;
                }
                continue;
            }
            switch (c) {
            case u'"': enCadena = true; break;
            case u'(': case u'[': case u'{': ++hondura; break;
            case u')': case u']': case u'}': --hondura; break;
            default: break;
            }
        }
    }
    bool sigue() const { return hondura + (enCadena ? 1 : 0) >= 1; }
};

// La clave de una línea que empieza con comillas, como la lee el motor: la
// cadena con sus escapes, y lo que no sea blanco entre ella y el "=". El motor
// pone entre comillas las claves con blancos, "=", ";", corchetes o letras
// fuera de ASCII ("nodes/Animation 2/node" en un AnimationTree). Una clave que
// sigue en otra línea no es de ninguna propiedad: no se lee.
bool partirConComillas(QStringView texto, QString* clave, QStringView* crudo) {
    QString leida;
    int j = 0;
    const int n = int(texto.size());
    while (j < n && texto[j] != QLatin1Char('=')) {
        if (texto[j] == QLatin1Char('\n'))
            return false;
        if (texto[j] == QLatin1Char('"')) {
            int fin = 0;
            if (!cadenaCerrada(texto, j, &fin) || texto.mid(j, fin - j).contains(QLatin1Char('\n')))
                return false;
            leida = sinComillas(texto.mid(j, fin - j));
            j = fin;
            continue;
        }
        if (texto[j].unicode() > 32)
            leida += texto[j];
        ++j;
    }
    if (j >= n || leida.isEmpty())
        return false;
    *clave = std::move(leida);
    *crudo = texto.mid(j + 1).trimmed();
    return true;
}

// La clave sin comillas como la lee el motor: sin los blancos de adentro, y
// cada byte de una letra fuera de ASCII como una letra aparte.
QString claveSinComillas(QStringView clave) {
    bool comun = true;
    for (const QChar c : clave)
        comun = comun && c.unicode() > 32 && c.unicode() < 127;
    if (comun)
        return clave.toString();
    QString r;
    for (const QChar c : clave)
        if (c.unicode() > 32)
            r += c;
    return QString::fromLatin1(r.toUtf8());
}

// Parte una línea de propiedad en su primer " = " (o, si no tiene, en su
// primer "="); false si no tiene "=" o si la clave no puede ser de una
// propiedad: sin comillas, ninguna de Godot lleva paréntesis, corchetes,
// llaves, "=" ni saltos de línea, y escrita de vuelta una así abriría o
// partiría la línea en otro lugar.
bool partir(QStringView texto, QString* clave, QStringView* crudo) {
    const QStringView recortado = texto.trimmed();
    if (recortado.startsWith(QLatin1Char('"')))
        return partirConComillas(recortado, clave, crudo);
    int corte = texto.indexOf(u" = ");
    int largo = 3;
    if (corte < 0) {
        corte = texto.indexOf(QLatin1Char('='));
        largo = 1;
    }
    if (corte < 0)
        return false;
    const QStringView antes = texto.left(corte).trimmed();
    for (const QChar c : antes) {
        switch (c.unicode()) {
        case u'"': case u'(': case u')': case u'[': case u']': case u'{': case u'}': case u'=': case u'\n':
            return false;
        default:
            break;
        }
    }
    *clave = claveSinComillas(antes);
    *crudo = texto.mid(corte + largo).trimmed();
    return true;
}

// El texto de un archivo partido en líneas, sin copiarlas: un valor de
// varias líneas es un solo tramo del texto, con sus saltos de línea. El CR de
// un fin de línea CR LF queda fuera de la línea; solo vuelve cuando cae dentro
// de una cadena, que es texto del chico y se guarda tal cual.
struct Texto {
    QString todo;
    QList<QStringView> lineas;

    explicit Texto(const QString& texto) : todo(texto) {
        if (todo.startsWith(QChar(0xFEFF)))
            todo.remove(0, 1);
        const QStringView t(todo);
        int desde = 0;
        for (int fin; (fin = t.indexOf(QLatin1Char('\n'), desde)) >= 0; desde = fin + 1) {
            const int corte = fin > desde && t[fin - 1] == QLatin1Char('\r') ? fin - 1 : fin;
            lineas.append(t.mid(desde, corte - desde));
        }
        lineas.append(t.mid(desde));
    }
    Texto(const Texto&) = delete;

    // Si a la línea i se le sacó el CR de su CR LF.
    bool conRetorno(int i) const {
        const QStringView l = lineas[i];
        const qsizetype fin = l.data() + l.size() - todo.constData();
        return fin < todo.size() && todo[fin] == QLatin1Char('\r');
    }
};

struct Tablas {
    Externos externos;
    Internos internos;
    QHash<QString, QString> uids;  // ruta res:// → uid://… de los recursos externos

    QVariant valor(QStringView crudo) const { return leerPropiedad(crudo, &externos, &internos); }

    // Las propiedades de la sección cuyas líneas empiezan en `i`; al volver,
    // `i` es la línea del encabezado siguiente o el total de líneas.
    Pares propiedades(const Texto& texto, int& i) const {
        const QList<QStringView>& lineas = texto.lineas;
        Pares pares;
        const int n = lineas.size();
        for (; i < n; ++i) {
            const QStringView linea = lineas[i];
            const QStringView recortada = linea.trimmed();
            if (recortada.isEmpty() || recortada.startsWith(QLatin1Char(';')))
                continue;
            // Como el motor, que saltea los blancos antes del "[": un encabezado
            // con sangría también termina la sección.
            if (recortada.startsWith(QLatin1Char('[')))
                break;
            QString clave;
            QStringView crudo;
            const bool partida = partir(linea, &clave, &crudo);
            QVariant v;
            // Un valor que se lee entero en su línea tiene todo cerrado: no
            // hace falta buscarle más líneas.
            if (partida) {
                v = valor(crudo);
                if (v.metaType() != QMetaType::fromType<Crudo>()) {
                    pares.append({std::move(clave), std::move(v)});
                    continue;
                }
            }
            // El escaneo sigue desde donde quedó: una comilla sin cerrar al
            // principio de un archivo enorme no lo recorre una vez por línea.
            // Como en el motor, lo que abre o cierra la clave no cuenta: solo el valor.
            Abiertos abiertos;
            abiertos.mirar(partida ? crudo : linea);
            if (!abiertos.sigue() || i + 1 >= n) {
                if (partida)
                    pares.append({std::move(clave), std::move(v)});
                continue;
            }
            const int primera = i;
            bool conRetornos = false;
            while (abiertos.sigue() && i + 1 < n) {
                if (texto.conRetorno(i)) {
                    conRetornos = true;
                    if (abiertos.enCadena)
                        abiertos.mirar(u"\r");
                }
                ++i;
                abiertos.mirar(u"\n");
                abiertos.mirar(lineas[i]);
            }
            const QString juntas = conRetornos ? juntar(texto, primera, i) : QString();
            const QStringView todo = conRetornos
                ? QStringView(juntas)
                : QStringView(linea.data(), lineas[i].data() + lineas[i].size() - linea.data());
            if (partir(todo, &clave, &crudo))
                pares.append({std::move(clave), valor(crudo)});
        }
        return pares;
    }

    // Las líneas de primera a ultima unidas con LF, con el CR de cada CR LF que
    // cae dentro de una cadena; los demás fines de línea quedan en LF, también
    // los CR CR LF: escrito de vuelta, un CR suelto antes del LF sería otro fin de línea.
    static QString juntar(const Texto& texto, int primera, int ultima) {
        QString r;
        Abiertos abiertos;
        for (int k = primera; k <= ultima; ++k) {
            if (k > primera) {
                r += QLatin1Char('\n');
                abiertos.mirar(u"\n");
            }
            r += texto.lineas[k];
            abiertos.mirar(texto.lineas[k]);
            if (k == ultima || !texto.conRetorno(k))
                continue;
            if (abiertos.enCadena) {
                r += QLatin1Char('\r');
                abiertos.mirar(u"\r");
            } else {
                while (r.endsWith(QLatin1Char('\r')))
                    r.chop(1);
            }
        }
        return r;
    }

    // [ext_resource] y [sub_resource], iguales en escenas y recursos.
    bool seccionDeRecurso(QStringView encabezado, const Atributos& at, const Texto& texto, int& i) {
        if (encabezado.startsWith(u"[ext_resource")) {
            Recurso r{sinComillas(atributo(at, u"type")), sinComillas(atributo(at, u"path")), sinComillas(atributo(at, u"uid"))};
            if (!r.uid.isEmpty())
                uids.insert(r.ruta, r.uid);
            externos.insert(sinComillas(atributo(at, u"id")), std::move(r));
            return true;
        }
        if (encabezado.startsWith(u"[sub_resource")) {
            const Pares pares = propiedades(texto, i);
            const QString id = sinComillas(atributo(at, u"id"));
            internos.insert(id, comoValor(sinComillas(atributo(at, u"type")), pares, id));
            return true;
        }
        return false;
    }
};

// Los nombres entre comillas del valor crudo de groups=[…], de izquierda a derecha.
QStringList gruposDe(QStringView crudo) {
    QStringList grupos;
    int i = 0;
    while ((i = crudo.indexOf(QLatin1Char('"'), i)) >= 0) {
        int fin = 0;
        // Si esta comilla no cierra, ninguna de las siguientes cierra tampoco.
        if (!cadenaCerrada(crudo, i, &fin))
            break;
        grupos.append(sinComillas(crudo.mid(i, fin - i)));
        i = fin;
    }
    return grupos;
}

// Si un nodo puede tener hijos que no están en este archivo: una escena
// instanciada, o un nodo sin tipo, que el archivo solo cambia y que está en la
// escena instanciada o en la escena base de una escena heredada.
bool tieneHijosDeOtraEscena(const Nodo& n) {
    return !n.instancia.isEmpty() || n.tipo.isEmpty();
}

// Los hijos de cada nodo leído por nombre (gana el último, como en buscar):
// así un archivo con miles de hermanos que no vienen en orden no busca cada
// padre recorriéndolos a todos. Una sola tabla para todos los padres: una
// tabla por padre costaba, con miles de nodos, casi tanto como leerlos.
struct Indice {
    QHash<std::pair<const Nodo*, QString>, Nodo*> hijos;

    Nodo* hijo(const Nodo* padre, const QString& clave) const {
        return hijos.value(std::make_pair(padre, clave));
    }

    // El nodo de esa ruta; si la ruta sigue adentro de una escena instanciada
    // (un hijo que no está en este archivo), el nodo instanciado y en `adentro`
    // el resto de la ruta. Los nodos agregados adentro de una instancia están
    // en el índice de su nodo instanciado como "Hijo/Nombre".
    Nodo* buscar(Nodo* raiz, QStringView ruta, QString* adentro) const {
        if (ruta.isEmpty() || ruta == u".")
            return raiz;
        Nodo* actual = raiz;
        const QList<QStringView> partes = ruta.split(QLatin1Char('/'));
        for (int k = 0; k < partes.size(); ++k) {
            // Mientras se lee, los hijos de un nodo son justo los que pasaron por agregado().
            const bool tieneHijos = !actual->hijos.isEmpty();
            Nodo* siguiente = tieneHijos ? hijo(actual, partes[k].toString()) : nullptr;
            const bool deOtraEscena = tieneHijosDeOtraEscena(*actual);
            if (!siguiente && deOtraEscena && tieneHijos) {
                QString junta = partes[k].toString();
                for (int j = k + 1; j < partes.size() && !siguiente; ++j) {
                    junta += QLatin1Char('/');
                    junta += partes[j];
                    if ((siguiente = hijo(actual, junta)))
                        k = j;
                }
            }
            if (!siguiente) {
                if (!deOtraEscena)
                    return nullptr;
                QStringList resto;
                for (int j = k; j < partes.size(); ++j)
                    resto.append(partes[j].toString());
                *adentro = resto.join(QLatin1Char('/'));
                return actual;
            }
            actual = siguiente;
        }
        return actual;
    }
    void agregado(const Nodo* padre, Nodo* hijo) {
        const QString clave = hijo->dentroDeInstancia.isEmpty() ? hijo->nombre
                                                                : hijo->dentroDeInstancia + QLatin1Char('/') + hijo->nombre;
        hijos.insert(std::make_pair(padre, clave), hijo);
    }
};

bool leerNodo(Escena& escena, Indice& indice, const Atributos& at, const Tablas& tablas, const Texto& texto,
              int& i, QString* error) {
    auto nodo = std::make_unique<Nodo>();
    nodo->nombre = sinComillas(atributo(at, u"name"));
    const QString tipo = atributo(at, u"type");
    if (!tipo.isNull())
        nodo->tipo = sinComillas(tipo);
    QStringList extra;
    for (const auto& [clave, crudo] : at) {
        if (clave == u"instance") {
            const QVariant v = tablas.valor(crudo);
            if (v.metaType() == QMetaType::fromType<Recurso>())
                nodo->instancia = v.value<Recurso>().ruta;
        } else if (clave == u"groups") {
            nodo->grupos += gruposDe(crudo);
        } else if (clave != u"name" && clave != u"type" && clave != u"parent") {
            extra.append(clave + QLatin1Char('=') + crudo);
        }
    }
    nodo->extra = extra.join(QLatin1Char(' '));

    const QString padre = atributo(at, u"parent");
    Nodo* lugar = nullptr;
    if (!padre.isNull()) {
        lugar = escena.raiz ? indice.buscar(escena.raiz.get(), sinComillas(padre), &nodo->dentroDeInstancia) : nullptr;
        if (!lugar) {
            if (error)
                *error = QStringLiteral("No se encontró dónde va «%1».").arg(nodo->nombre);
            return false;
        }
    } else if (escena.raiz) {
        if (error)
            *error = QStringLiteral("La escena tiene dos nodos raíz.");
        return false;
    }

    Nodo* n = nodo.get();
    if (lugar)
        indice.agregado(lugar, lugar->agregar(nodo.release(), -1));
    else
        escena.raiz = std::move(nodo);
    for (auto& [clave, valor] : tablas.propiedades(texto, i)) {
        // Una clave repetida queda en su primer lugar, con el último valor, como en el motor.
        if (!n->propiedades.contains(clave) && (clave != u"script" || n->guion.isEmpty()))
            n->orden.append(clave);
        if (clave == u"script" && valor.metaType() == QMetaType::fromType<Recurso>())
            n->guion = valor.value<Recurso>().ruta;
        else
            n->propiedades.insert(clave, valor);
    }
    usarPosicionYMedida(n);
    return true;
}

Conexion leerConexion(const Atributos& at) {
    Conexion c;
    QStringList extra;
    for (const auto& [clave, crudo] : at) {
        if (clave == u"signal")
            c.senal = sinComillas(crudo);
        else if (clave == u"from")
            c.desde = sinComillas(crudo);
        else if (clave == u"to")
            c.hacia = sinComillas(crudo);
        else if (clave == u"method")
            c.metodo = sinComillas(crudo);
        else
            extra.append(clave + QLatin1Char('=') + crudo);
    }
    c.extra = extra.join(QLatin1Char(' '));
    return c;
}

// ---- Escritura ----

// Una clave como la escribe el motor: entre comillas si lleva blancos, "=",
// ";", comillas, corchetes o letras fuera de ASCII; si no, tal cual. También
// con paréntesis o llaves, que sin comillas no se leerían de vuelta.
void agregarClave(QString& s, const QString& clave) {
    for (const QChar c : clave) {
        const char16_t u = c.unicode();
        if (u == u'=' || u == u'"' || u == u';' || u == u'[' || u == u']' || u == u'(' || u == u')' || u == u'{' ||
            u == u'}' || u < 33 || u > 126) {
            s += comillasDeEncabezado(clave);
            return;
        }
    }
    s += clave;
}

// Los ids de una escritura: externos numerados por orden de uso, subrecursos
// iguales escritos una sola vez.
struct Registro {
    QList<Recurso> externos;
    QStringList secciones;
    QHash<QString, QString> vistos;     // id leído + tipo + texto → id escrito
    QSet<QString> idsUsados;
    QHash<QString, int> cuenta;
    QHash<QString, int> indiceExterno;  // tipo + "\n" + ruta → índice en externos
    const QHash<QString, QString>* uids = nullptr;  // los de la escena leída, por ruta
    AlRecurso alRecurso = [this](const QVariant& v) { return referencia(v); };

    Registro() = default;
    Registro(const Registro&) = delete;

    QString externo(const Recurso& r) {
        const QString clave = r.tipo + QLatin1Char('\n') + r.ruta;
        auto it = indiceExterno.constFind(clave);
        if (it == indiceExterno.constEnd()) {
            it = indiceExterno.insert(clave, externos.size());
            externos.append(r);
            if (externos.last().uid.isEmpty() && uids)
                externos.last().uid = uids->value(r.ruta);
        } else if (externos[*it].uid.isEmpty()) {
            externos[*it].uid = r.uid;
        }
        return QString::number(*it + 1);
    }

    void lineas(QString& s, const Pares& pares) {
        for (const auto& [clave, valor] : pares) {
            agregarClave(s, clave);
            s += QLatin1String(" = ");
            escribirValorEn(s, valor, alRecurso, false, true);
            s += QLatin1Char('\n');
        }
    }

    // Un subrecurso leído se escribe una vez por id (los que nombran el mismo
    // objeto lo siguen compartiendo); uno sin id, cada vez aparte: dos iguales
    // no son el mismo objeto, y unirlos haría que cambiar uno cambie el otro.
    QString interno(const Interno& valor) {
        QString texto;
        lineas(texto, valor.propiedades);
        const QString clave = valor.id + QLatin1Char('\n') + valor.tipo + QLatin1Char('\n') + texto;
        if (!valor.id.isEmpty()) {
            const auto visto = vistos.constFind(clave);
            if (visto != vistos.constEnd())
                return *visto;
        }
        QString id = valor.id;
        while (id.isEmpty() || idsUsados.contains(id))
            id = valor.tipo + QLatin1Char('_') + QString::number(++cuenta[valor.tipo]);
        idsUsados.insert(id);
        if (!valor.id.isEmpty())
            vistos.insert(clave, id);
        secciones.append(QLatin1String("[sub_resource type=") + comillasDeEncabezado(valor.tipo) +
                         QLatin1String(" id=") + comillasDeEncabezado(id) + QLatin1String("]\n") + texto);
        return id;
    }

    QString referencia(const QVariant& v) {
        if (v.metaType() == QMetaType::fromType<Recurso>())
            return QLatin1String("ExtResource(") + comillas(externo(v.value<Recurso>())) + QLatin1Char(')');
        Interno i;
        if (v.metaType() == QMetaType::fromType<Forma>()) {
            const Forma f = v.value<Forma>();
            i.tipo = f.tipo;
            i.id = f.id;
            // Lo que el archivo dejaba al motor sigue así.
            if (!f.medidaDelMotor && f.tipo == u"CircleShape2D")
                i.propiedades.append({QStringLiteral("radius"), f.radio});
            else if (!f.medidaDelMotor)
                i.propiedades.append({QStringLiteral("size"), f.tamano});
        } else {
            i = v.value<Interno>();
        }
        return QLatin1String("SubResource(") + comillas(interno(i)) + QLatin1Char(')');
    }

    QString encabezadoExternos() const {
        QString s;
        for (int k = 0; k < externos.size(); ++k) {
            s += QLatin1String("[ext_resource type=") + comillasDeEncabezado(externos[k].tipo);
            if (!externos[k].uid.isEmpty())
                s += QLatin1String(" uid=") + comillasDeEncabezado(externos[k].uid);
            s += QLatin1String(" path=") + comillasDeEncabezado(externos[k].ruta) + QLatin1String(" id=\"") +
                 QString::number(k + 1) + QLatin1String("\"]\n");
        }
        if (!externos.isEmpty())
            s += QLatin1Char('\n');
        for (const QString& seccion : secciones)
            s += seccion + QLatin1Char('\n');
        return s;
    }
};

// Un nodo que, además de su guion, tiene otra cosa bajo "script" (un valor que
// no se entendió): el guion va justo después, como se lee de vuelta.
void escribirGuionDespuesDeOtro(QString& s, Registro& registro, const Nodo& nodo) {
    if (!nodo.guion.isEmpty())
        s += QLatin1String("script = ExtResource(") +
             comillas(registro.externo(Recurso{QStringLiteral("Script"), nodo.guion})) + QLatin1String(")\n");
}

// La sección de un nodo, sin sus hijos.
void escribirNodo(QString& s, Registro& registro, const Nodo& nodo, const QString& rutaDelPadre) {
    s += QLatin1String("[node name=") + comillasDeEncabezado(nodo.nombre);
    if (!nodo.tipo.isEmpty() && nodo.instancia.isEmpty())
        s += QLatin1String(" type=") + comillasDeEncabezado(nodo.tipo);
    if (nodo.padre)
        s += QLatin1String(" parent=") + comillasDeEncabezado(rutaDelPadre);
    if (!nodo.instancia.isEmpty())
        s += QLatin1String(" instance=ExtResource(") +
             comillas(registro.externo(Recurso{QStringLiteral("PackedScene"), nodo.instancia})) + QLatin1Char(')');
    if (!nodo.grupos.isEmpty()) {
        s += QLatin1String(" groups=[");
        for (int k = 0; k < nodo.grupos.size(); ++k)
            s += (k ? QLatin1String(", ") : QLatin1String()) + comillasDeEncabezado(nodo.grupos[k]);
        s += QLatin1Char(']');
    }
    if (!nodo.extra.isEmpty())
        s += QLatin1Char(' ') + nodo.extra;
    s += QLatin1String("]\n");

    // Un control con la posición y la medida que se leyeron escribe los offsets leídos.
    const Nodo::MedidaLeida& leida = nodo.medidaLeida;
    const QString posicion = QStringLiteral("position"), tamano = QStringLiteral("size");
    const bool conOffsets = !leida.offsets.isEmpty() && nodo.propiedades.value(posicion) == leida.posicion &&
                            nodo.propiedades.value(tamano) == leida.tamano;
    const auto offset = [&](const QString& k) -> const QVariant* {
        for (const auto& par : leida.offsets)
            if (par.first == k)
                return &par.second;
        return nullptr;
    };
    // Lo común: un nodo leído que nadie tocó se escribe en el orden del archivo,
    // buscando cada valor una sola vez.
    if (!conOffsets) {
        const bool guionAparte = !nodo.guion.isEmpty() && !nodo.propiedades.contains(QStringLiteral("script"));
        QVarLengthArray<std::pair<const QString*, const QVariant*>, 32> lista;
        bool completo = nodo.orden.size() == nodo.propiedades.size() + (guionAparte ? 1 : 0);
        for (auto k = nodo.orden.cbegin(); completo && k != nodo.orden.cend(); ++k) {
            const auto it = nodo.propiedades.constFind(*k);
            if (it != nodo.propiedades.cend())
                lista.append({&*k, &*it});
            else if (guionAparte && *k == u"script")
                lista.append({&*k, nullptr});
            else
                completo = false;
        }
        if (completo) {
            for (const auto& [clave, valor] : lista) {
                if (!valor) {
                    s += QLatin1String("script = ExtResource(") +
                         comillas(registro.externo(Recurso{QStringLiteral("Script"), nodo.guion})) + QLatin1String(")\n");
                    continue;
                }
                agregarClave(s, *clave);
                s += u" = ";
                escribirValorEn(s, *valor, registro.alRecurso, false, true);
                s += u'\n';
                if (*clave == u"script")
                    escribirGuionDespuesDeOtro(s, registro, nodo);
            }
            s += QLatin1Char('\n');
            return;
        }
    }
    QStringList claves;
    if (conOffsets) {
        // Sin copiar las propiedades, si lo del archivo alcanza: los offsets están en el orden leído.
        const bool guionAparte = !nodo.guion.isEmpty() && !nodo.propiedades.contains(QStringLiteral("script"));
        for (const QString& k : nodo.orden)
            if ((k != posicion && k != tamano && nodo.propiedades.contains(k)) || offset(k) ||
                (k == u"script" && guionAparte))
                claves.append(k);
        const int total = int(nodo.propiedades.size()) - int(nodo.propiedades.contains(posicion)) -
                          int(nodo.propiedades.contains(tamano)) + int(leida.offsets.size()) + int(guionAparte);
        if (claves.size() != total) {
            QMap<QString, QVariant> cambiadas = nodo.propiedades;
            cambiadas.remove(posicion);
            cambiadas.remove(tamano);
            for (const auto& [clave, valor] : leida.offsets)
                cambiadas.insert(clave, valor);
            claves = ordenDeEscritura(nodo.tipo, cambiadas, nodo.orden, !nodo.guion.isEmpty());
        }
    } else {
        claves = ordenDeEscritura(nodo);
    }
    for (const QString& clave : claves) {
        const QVariant* deOffset = conOffsets ? offset(clave) : nullptr;
        if (!deOffset && clave == u"script" && !nodo.propiedades.contains(clave)) {
            s += QLatin1String("script = ExtResource(") +
                 comillas(registro.externo(Recurso{QStringLiteral("Script"), nodo.guion})) + QLatin1String(")\n");
            continue;
        }
        agregarClave(s, clave);
        s += u" = ";
        escribirValorEn(s, deOffset ? *deOffset : nodo.propiedades.value(clave), registro.alRecurso, false, true);
        s += u'\n';
        if (!deOffset && clave == u"script")
            escribirGuionDespuesDeOtro(s, registro, nodo);
    }
    s += QLatin1Char('\n');
}

// Cada nodo antes que sus hijos. Con una pila propia y no por recursión: un
// árbol de miles de niveles no agota la pila del programa.
void escribirNodos(QString& s, Registro& registro, const Nodo& raiz) {
    QList<std::pair<const Nodo*, QString>> pendientes{{&raiz, QString()}};
    while (!pendientes.isEmpty()) {
        const auto [nodo, rutaDelPadre] = pendientes.takeLast();
        escribirNodo(s, registro, *nodo, rutaDelPadre);
        const QString ruta = !nodo->padre ? QStringLiteral(".")
                             : rutaDelPadre == u"." ? nodo->nombre
                                                    : rutaDelPadre + QLatin1Char('/') + nodo->nombre;
        for (auto it = nodo->hijos.crbegin(); it != nodo->hijos.crend(); ++it) {
            // Uno agregado adentro de la instancia cuelga de un hijo de ella.
            const QString& adentro = (*it)->dentroDeInstancia;
            pendientes.append({*it, adentro.isEmpty() ? ruta
                                    : ruta == u"." ? adentro
                                                   : ruta + QLatin1Char('/') + adentro});
        }
    }
}

}  // namespace

std::unique_ptr<Escena> Escena::leer(const QString& texto, QString* error) {
    // Lo que no es una escena de este motor no se abre: guardarla la dejaría sin lo que no se leyó.
    if (const QString problema = problemaDeLaEscena(texto); !problema.isEmpty()) {
        if (error)
            *error = problema;
        return nullptr;
    }
    registrarTiposDeValor();
    const Texto partido(texto);
    const QList<QStringView>& lineas = partido.lineas;
    auto escena = std::make_unique<Escena>();
    Tablas tablas;
    Indice indice;
    // Un lugar por nodo desde el principio: agrandar la tabla de a poco era casi una lectura más.
    qsizetype nodos = 0;
    for (const QStringView linea : lineas)
        nodos += linea.startsWith(u"[node ") ? 1 : 0;
    indice.hijos.reserve(nodos);
    int i = 0;
    while (i < lineas.size()) {
        const QStringView encabezado = lineas[i].trimmed();
        if (!encabezado.startsWith(QLatin1Char('['))) {
            ++i;
            continue;
        }
        const Atributos at = atributos(encabezado);
        ++i;
        if (encabezado.startsWith(u"[gd_scene")) {
            escena->uid = sinComillas(atributo(at, u"uid"));
            continue;
        }
        if (tablas.seccionDeRecurso(encabezado, at, partido, i))
            continue;
        if (encabezado.startsWith(u"[node")) {
            if (!leerNodo(*escena, indice, at, tablas, partido, i, error))
                return nullptr;
        } else if (encabezado.startsWith(u"[connection")) {
            escena->conexiones.append(leerConexion(at));
        } else if (encabezado.startsWith(u"[editable")) {
            escena->editables.append(sinComillas(atributo(at, u"path")));
        } else if (!seccionConocida(encabezado)) {
            if (error)
                *error = problemaDeSeccion(encabezado);
            return nullptr;
        }
    }
    if (!escena->raiz) {
        if (error)
            *error = QStringLiteral("La escena está vacía.");
        return nullptr;
    }
    escena->uids = std::move(tablas.uids);
    return escena;
}

QString Escena::escribir() const {
    if (!raiz)
        return {};
    Registro registro;
    registro.uids = &uids;
    QString nodos;
    escribirNodos(nodos, registro, *raiz);
    QString s = QLatin1String("[gd_scene load_steps=") +
                QString::number(registro.secciones.size() + registro.externos.size() + 1) + QLatin1String(" format=3");
    if (!uid.isEmpty())
        s += QLatin1String(" uid=") + comillasDeEncabezado(uid);
    s += QLatin1String("]\n\n");
    s += registro.encabezadoExternos();
    s += nodos;
    for (const Conexion& c : conexiones) {
        s += QLatin1String("[connection signal=") + comillasDeEncabezado(c.senal) + QLatin1String(" from=") +
             comillasDeEncabezado(c.desde) + QLatin1String(" to=") + comillasDeEncabezado(c.hacia) +
             QLatin1String(" method=") + comillasDeEncabezado(c.metodo);
        if (!c.extra.isEmpty())
            s += QLatin1Char(' ') + c.extra;
        s += QLatin1String("]\n");
    }
    if (!conexiones.isEmpty())
        s += QLatin1Char('\n');
    for (const QString& e : editables)
        s += QLatin1String("[editable path=") + comillasDeEncabezado(e) + QLatin1String("]\n");
    if (!editables.isEmpty())
        s += QLatin1Char('\n');
    return s;
}

Interno leerRecurso(const QString& texto, QString* tipo, QString* error) {
    registrarTiposDeValor();
    if (const QString problema = problemaDelRecurso(texto); !problema.isEmpty()) {
        if (tipo)
            tipo->clear();
        if (error)
            *error = problema;
        return {};
    }
    const Texto partido(texto);
    const QList<QStringView>& lineas = partido.lineas;
    Interno recurso;
    Tablas tablas;
    int i = 0;
    while (i < lineas.size()) {
        const QStringView encabezado = lineas[i].trimmed();
        if (!encabezado.startsWith(QLatin1Char('['))) {
            ++i;
            continue;
        }
        const Atributos at = atributos(encabezado);
        ++i;
        if (encabezado.startsWith(u"[gd_resource")) {
            recurso.tipo = sinComillas(atributo(at, u"type"));
            recurso.id = sinComillas(atributo(at, u"uid"));
        }
        else if (!tablas.seccionDeRecurso(encabezado, at, partido, i) && encabezado.startsWith(u"[resource"))
            recurso.propiedades += tablas.propiedades(partido, i);
    }
    if (tipo)
        *tipo = recurso.tipo;
    return recurso;
}

QString escribirRecurso(const Interno& recurso) {
    Registro registro;
    QString propiedades;
    registro.lineas(propiedades, recurso.propiedades);
    QString s = QLatin1String("[gd_resource type=") + comillasDeEncabezado(recurso.tipo) + QLatin1String(" format=3");
    if (recurso.id.startsWith(QLatin1String("uid://")))
        s += QLatin1String(" uid=") + comillasDeEncabezado(recurso.id);
    return s + QLatin1String("]\n\n") + registro.encabezadoExternos() + QLatin1String("[resource]\n") + propiedades;
}

}  // namespace tolvo
