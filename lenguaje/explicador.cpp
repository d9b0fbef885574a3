#include "lenguaje/explicador.h"

#include "lenguaje/conexiones_rotas.h"
#include "lenguaje/traductor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QStringView>

#include <algorithm>
#include <iterator>
#include <limits>
#include <numeric>
#include <utility>

namespace quimbal {

namespace {

const char* const kClaveNivel[2] = {"primer_ciclo", "segundo_ciclo"};

int indice(int nivel) { return nivel == 0 ? 0 : 1; }
int indice(Nivel nivel) { return indice(static_cast<int>(nivel)); }

// "(res://jugador.gd:7)" en cualquier lugar de la línea.
const QRegularExpression& ubicacion() {
    static const QRegularExpression patron = [] {
        QRegularExpression r(QStringLiteral(R"(\(res://([^():]+\.gd):(\d+)\))"));
        r.optimize();
        return r;
    }();
    return patron;
}

// La salida del motor no debe poder mandar el panel de código fuera del proyecto.
bool rutaSegura(QStringView ruta) {
    if (ruta.startsWith(u'/') || ruta.startsWith(u'\\'))
        return false;
    for (QStringView parte : ruta.tokenize(u'/')) {
        for (QStringView pedazo : parte.tokenize(u'\\')) {
            if (pedazo == u"..")
                return false;
        }
    }
    return true;
}

Explicador::PorNivel leerPorNivel(const QJsonObject& objeto) {
    return {objeto.value(QLatin1String(kClaveNivel[0])).toString(),
            objeto.value(QLatin1String(kClaveNivel[1])).toString()};
}

bool leerEntrada(const QJsonObject& objeto, Explicador::Entrada* entrada) {
    entrada->id = objeto.value(QLatin1String("id")).toString();
    entrada->patron = QRegularExpression(objeto.value(QLatin1String("patron")).toString());
    if (!entrada->patron.isValid()) {
        qWarning("Mi Quimbal: el patrón de «%s» está mal: %s", entrada->id.toUtf8().constData(),
                 entrada->patron.errorString().toUtf8().constData());
        return false;
    }
    entrada->patron.optimize();
    entrada->texto = leerPorNivel(objeto);
    entrada->siEsDeGodot = leerPorNivel(objeto.value(QLatin1String("si_es_de_godot")).toObject());
    entrada->siNEsCero = leerPorNivel(objeto.value(QLatin1String("si_n_es_cero")).toObject());
    entrada->siFaltaDato = leerPorNivel(objeto.value(QLatin1String("si_falta_dato")).toObject());
    entrada->siSeParece = leerPorNivel(objeto.value(QLatin1String("si_se_parece")).toObject());
    entrada->siSumaTexto = leerPorNivel(objeto.value(QLatin1String("si_suma_con_texto")).toObject());
    entrada->siSonObjetos = leerPorNivel(objeto.value(QLatin1String("si_son_objetos")).toObject());
    entrada->renglonSiguiente = objeto.value(QLatin1String("renglon_siguiente")).toBool();
    return true;
}

// Valor de un grupo; si quedó vacío, el del grupo de otra alternativa ("n" → "n2"). «tipo2» es el
// otro tipo del mensaje, no el suplente de «tipo».
QString grupo(const QRegularExpressionMatch& coincidencia, const QString& nombre) {
    const QString valor = coincidencia.captured(nombre);
    if (!valor.isEmpty() || nombre == u"tipo")
        return valor;
    return coincidencia.captured(nombre + u'2');
}

// Si el texto nombra un dato que el mensaje no trajo. "{operacion}" no cuenta: sin operador dice "usar".
bool faltaDato(const QRegularExpressionMatch& coincidencia, const QString& texto,
               const Explicador::Agregados& agregados) {
    for (const QString& clave : {QStringLiteral("parecido"), QStringLiteral("nodo"), QStringLiteral("guion")}) {
        if (texto.contains(u'{' + clave + u'}') && agregados.value(clave).isEmpty())
            return true;
    }
    static const std::pair<QString, QString> marcadores[] = {
        {QStringLiteral("{nombre}"), QStringLiteral("nombre")}, {QStringLiteral("{base}"), QStringLiteral("base")},
        {QStringLiteral("{tipo}"), QStringLiteral("tipo")},     {QStringLiteral("{tipo2}"), QStringLiteral("tipo2")},
        {QStringLiteral("{n}"), QStringLiteral("n")},           {QStringLiteral("{m}"), QStringLiteral("m")},
        {QStringLiteral("{archivo}"), QStringLiteral("archivo")}, {QStringLiteral("{aviso}"), QStringLiteral("aviso")}};
    return std::any_of(std::begin(marcadores), std::end(marcadores), [&](const auto& marcador) {
        return texto.contains(marcador.first) && grupo(coincidencia, marcador.second).isEmpty();
    });
}

QString castellano(const Traductor* traductor, const QString& nombre) {
    if (!traductor)
        return {};
    return traductor->alCastellano.value(nombre);
}

struct ErrorCrudo {
    QString mensaje;
    QString archivo;
    int linea = 0;
};

// El mensaje tras el prefijo de error, o nulo si la línea no es de error.
QStringView mensajeDeError(QStringView linea, bool* esError) {
    static const QString prefijos[] = {QStringLiteral("SCRIPT ERROR: "), QStringLiteral("USER SCRIPT ERROR: "),
                                       QStringLiteral("ERROR: ")};
    for (const QString& prefijo : prefijos) {
        if (linea.startsWith(prefijo)) {
            *esError = true;
            return linea.mid(prefijo.size());
        }
    }
    *esError = false;
    return {};
}

bool esAviso(QStringView linea) {
    return linea.startsWith(u"WARNING:") || linea.startsWith(u"USER WARNING:");
}

void ubicar(QStringView linea, ErrorCrudo* error) {
    if (!linea.contains(u"(res://"))
        return;
    const QRegularExpressionMatch m = ubicacion().match(linea);
    if (!m.hasMatch() || !rutaSegura(m.capturedView(1)))
        return;
    bool cabe = false;
    const int numero = m.capturedView(2).toInt(&cabe);
    error->archivo = m.captured(1);
    error->linea = cabe ? numero : 0;
}

// ---- Lo que se sabe mirando los guiones del juego ----

// Los guiones de la carpeta del juego, leídos una vez por explicación.
class Guiones {
public:
    explicit Guiones(const QString& carpeta) : carpeta(carpeta) {}

    bool hay() const { return !carpeta.isEmpty(); }

    const QStringList& renglones(const QString& ruta) {
        auto it = leidos.find(ruta);
        if (it == leidos.end()) {
            QStringList lineas;
            QFile archivo(QDir(carpeta).filePath(ruta));
            if (hay() && rutaSegura(ruta) && archivo.open(QIODevice::ReadOnly))
                lineas = QString::fromUtf8(archivo.readAll()).split(u'\n');
            it = leidos.insert(ruta, lineas);
        }
        return *it;
    }

    QStringList escenas() { return archivos(QStringLiteral("*.tscn")); }
    // Los guiones que se llaman `nombre`: el motor a veces nombra un guion sin su carpeta.
    QStringList llamados(const QString& nombre) {
        if (nombre.contains(u'/'))
            return {nombre};
        QStringList rutas = archivos(QStringLiteral("*.gd"));
        rutas.removeIf([&](const QString& ruta) { return ruta.section(u'/', -1) != nombre; });
        return rutas;
    }

private:
    // Un error que se repite en cada cuadro no recorre la carpeta cada vez.
    QStringList archivos(const QString& filtro) {
        auto it = listados.find(filtro);
        if (it == listados.end()) {
            QStringList rutas;
            if (hay()) {
                QDirIterator recorrido(carpeta, {filtro}, QDir::Files, QDirIterator::Subdirectories);
                while (recorrido.hasNext())
                    rutas << QDir(carpeta).relativeFilePath(recorrido.next());
                rutas.sort();
            }
            it = listados.insert(filtro, rutas);
        }
        return *it;
    }

    QString carpeta;
    QHash<QString, QStringList> leidos;
    QHash<QString, QStringList> listados;  // filtro → rutas
};

// Un texto entre comillas que no se cerró en el renglón: el motor lo sigue en los renglones de
// abajo y se queja de otra cosa.
bool textoAbierto(const QString& renglon) {
    QChar abierta;
    for (qsizetype i = 0; i < renglon.size(); ++i) {
        const QChar c = renglon.at(i);
        if (!abierta.isNull()) {
            if (c == u'\\')
                ++i;
            else if (c == abierta)
                abierta = QChar();
        } else if (c == u'#') {
            return false;
        } else if (c == u'"' || c == u'\'') {
            abierta = c;
        }
    }
    return !abierta.isNull();
}

// Los nombres que declara un guion ya traducido: variables, constantes, funciones, avisos,
// datos de las funciones y variables de «por_cada».
QStringList declaradosEnGd(const QStringList& renglones) {
    static const QRegularExpression declaracion(QStringLiteral(R"(\b(?:var|const|func|signal|for)\s+(\w+))"));
    static const QRegularExpression datos(QStringLiteral(R"(\bfunc\s+\w+\s*\(([^)]*)\))"));
    QStringList nombres;
    for (const QString& renglon : renglones) {
        for (auto it = declaracion.globalMatch(renglon); it.hasNext();)
            nombres << it.next().captured(1);
        const QRegularExpressionMatch m = datos.match(renglon);
        if (m.hasMatch()) {
            for (const QString& dato : m.captured(1).split(u',')) {
                const QString nombre = dato.section(u':', 0, 0).section(u'=', 0, 0).trimmed();
                if (!nombre.isEmpty())
                    nombres << nombre;
            }
        }
    }
    return nombres;
}

int distancia(const QString& a, const QString& b) {
    QList<int> previa(b.size() + 1);
    std::iota(previa.begin(), previa.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        QList<int> fila(b.size() + 1);
        fila[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int cambio = previa[j - 1] + (a.at(i - 1) == b.at(j - 1) ? 0 : 1);
            fila[j] = std::min({previa[j] + 1, fila[j - 1] + 1, cambio});
        }
        previa = fila;
    }
    return previa.last();
}

// El nombre escrito por el chico más parecido a `nombre`, o vacío si ninguno se parece bastante.
QString parecido(const QString& nombre, const QStringList& candidatos) {
    const int tope = nombre.size() <= 4 ? 1 : 2;
    QString mejor;
    int menor = tope + 1;
    QStringList ordenados = candidatos;
    ordenados.sort();
    for (const QString& candidato : std::as_const(ordenados)) {
        if (candidato == nombre || candidato.size() < 2)
            continue;
        const int d = distancia(nombre.toLower(), candidato.toLower());
        if (d < menor) {
            menor = d;
            mejor = candidato;
        }
    }
    return mejor;
}

struct GuionPuesto {
    QString guion;  // ruta del .gd
    QString nodo;
    bool sinBasado = false;  // el guion no dice en qué se basa
};

// Cómo se ve desde un guion la clase en la que se basa: `nativo` si su «extends» la nombra. Un
// guion sin «extends» el motor lo toma como RefCounted, que no va en ningún nodo.
enum class Basado { Nativo, SinBasado, Otro };

Basado basadoEn(const QStringList& renglones, const QString& nativo) {
    static const QRegularExpression basado(QStringLiteral(R"(^extends\b\s*(\w*))"));
    bool alguno = false;
    for (const QString& renglon : renglones) {
        const auto b = basado.match(renglon);
        if (b.hasMatch() && b.captured(1) == nativo)
            return Basado::Nativo;
        alguno = alguno || b.hasMatch();
    }
    const bool leido = !renglones.isEmpty();
    return leido && !alguno && nativo == u"RefCounted" ? Basado::SinBasado : Basado::Otro;
}

// El guion basado en `nativo` que una escena puso en un nodo de tipo `tipoNodo`.
GuionPuesto guionEnNodo(Guiones& guiones, const QString& nativo, const QString& tipoNodo) {
    static const QRegularExpression recurso(QStringLiteral(
        R"x(^\[ext_resource\b(?=[^\]]*\btype="Script")(?=[^\]]*\bpath="res://([^"]+\.gd)")[^\]]*\bid="([^"]+)")x"));
    static const QRegularExpression nodo(QStringLiteral(R"x(^\[node name="([^"]+)"(?: type="([^"]+)")?)x"));
    static const QRegularExpression guion(QStringLiteral(R"x(^script = ExtResource\("([^"]+)"\))x"));
    for (const QString& escena : guiones.escenas()) {
        QHash<QString, QString> rutas;
        QString nombre;
        QString tipo;
        for (const QString& renglon : guiones.renglones(escena)) {
            if (const auto r = recurso.match(renglon); r.hasMatch()) {
                rutas.insert(r.captured(2), r.captured(1));
            } else if (const auto n = nodo.match(renglon); n.hasMatch()) {
                nombre = n.captured(1);
                tipo = n.captured(2);
            } else if (const auto g = guion.match(renglon); g.hasMatch() && tipo == tipoNodo) {
                const QString ruta = rutas.value(g.captured(1));
                const Basado basado = basadoEn(guiones.renglones(ruta), nativo);
                if (basado != Basado::Otro)
                    return {ruta, nombre, basado == Basado::SinBasado};
            }
        }
    }
    return {};
}

// El primer renglón de una declaración en el guion, desde 1; 0 si no está.
int renglonDe(const QStringList& renglones, const QRegularExpression& patron) {
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        if (patron.match(renglones.at(i)).hasMatch())
            return int(i + 1);
    }
    return 0;
}

QString sinExtension(QString ruta) {
    const qsizetype punto = ruta.lastIndexOf(u'.');
    return punto > 0 ? ruta.left(punto) : ruta;
}

// El error explicado como si el motor hubiera dicho `mensaje`, en el mismo guion y en `linea`.
ErrorExplicado comoOtro(const Explicador& ex, const QString& mensaje, const ErrorExplicado& dicho, int linea,
                        Nivel nivel) {
    ErrorExplicado explicado = ex.explicarMensaje(mensaje, nivel);
    explicado.original = dicho.original;
    explicado.archivo = dicho.archivo;
    explicado.linea = linea;
    return explicado;
}

// El motor nombra el renglón de antes del que tiene la sangría mal: el siguiente que no esté vacío.
int renglonSiguiente(const QStringList& renglones, int linea) {
    if (linea < 1 || linea == std::numeric_limits<int>::max())
        return linea;
    if (renglones.isEmpty())
        return linea + 1;
    int siguiente = linea + 1;
    while (siguiente <= renglones.size() && renglones.at(siguiente - 1).trimmed().isEmpty())
        ++siguiente;
    return siguiente > renglones.size() ? linea : siguiente;
}

// El renglón de una «funcion» sin «:» justo arriba de `linea`; 0 si no lo hay.
int funcionSinDosPuntos(const QStringList& renglones, int linea) {
    static const QRegularExpression sinDosPuntos(QStringLiteral(R"(^\s*(?:static\s+)?func\b[^:#]*$)"));
    int arriba = linea - 1;
    while (arriba >= 1 && renglones.value(arriba - 1).trimmed().isEmpty())
        --arriba;
    return arriba >= 1 && sinDosPuntos.match(renglones.value(arriba - 1)).hasMatch() ? arriba : 0;
}

// El guion que no cargó y declara `nombre`, o vacío.
QString guionRotoQueDeclara(const QString& nombre, const QString& archivo, const QStringList& rotos, Guiones& guiones) {
    const QRegularExpression declara(QStringLiteral(R"(^\s*(?:static\s+)?(?:func|var|const|signal)\s+%1\b)")
                                         .arg(QRegularExpression::escape(nombre)));
    for (const QString& roto : rotos) {
        if (roto != archivo && renglonDe(guiones.renglones(roto), declara) > 0)
            return roto;
    }
    return {};
}

struct Renglon {
    QString guion;
    int linea = 0;
};

// El renglón de la función que recibe un aviso: «'Node2D(principal.gd)::_al_reloj'» en el mensaje.
// Si el aviso no manda los datos que pide la función, el problema está ahí y no donde se avisó.
Renglon funcionQueRecibe(Guiones& guiones, const QString& mensaje) {
    static const QRegularExpression receptor(QStringLiteral(R"(to callable: '[^'(]*\(([^')]+\.gd)\)::(\w+)')"));
    const QRegularExpressionMatch m = receptor.match(mensaje);
    if (!m.hasMatch())
        return {};
    const QRegularExpression declara(
        QStringLiteral(R"(^\s*(?:static\s+)?func\s+%1\b)").arg(QRegularExpression::escape(m.captured(2))));
    for (const QString& guion : guiones.llamados(m.captured(1))) {
        if (const int linea = renglonDe(guiones.renglones(guion), declara); linea > 0)
            return {guion, linea};
    }
    return {};
}

struct Miembro {
    bool hay = false;
    QString tipo;  // el tipo del motor que guarda; vacío si no se sabe
};

// Si `base` tiene `nombre`, según los campos de los tipos de valor («x» de un Par), las variables
// del guion (`guion`, como lo nombra el motor) y los miembros de las clases del motor.
Miembro miembroDe(const Explicador& ex, Guiones& guiones, const QString& base, const QString& guion,
                  const QString& nombre) {
    const auto deValor = ex.campos.constFind(base);
    if (deValor != ex.campos.constEnd())
        return {deValor->contains(nombre), deValor->value(nombre)};
    static const QRegularExpression otroGuion(QStringLiteral(R"x(^extends\s+"res://([^"]+\.gd)")x"));
    const QRegularExpression variable(
        QStringLiteral(R"(^\s*(?:@\w+(?:\([^)]*\))?\s+)*(?:static\s+)?var\s+%1\b\s*(?::\s*(\w+))?)")
            .arg(QRegularExpression::escape(nombre)));
    // La variable puede estar en el guion en el que se basa este («basado_en "res://…"»).
    QStringList pendientes = guion.isEmpty() ? QStringList() : guiones.llamados(guion);
    for (int pasos = 0; pasos < 16 && !pendientes.isEmpty(); ++pasos) {
        for (const QString& renglon : guiones.renglones(pendientes.takeFirst())) {
            if (const auto m = variable.match(renglon); m.hasMatch())
                return {true, m.captured(1)};
            if (const auto m = otroGuion.match(renglon); m.hasMatch())
                pendientes << m.captured(1);
        }
    }
    return {ex.traductor && ex.traductor->tieneMiembro(base, nombre), {}};
}

// Godot dice «Invalid assignment of property or key» lo mismo cuando el nombre no existe que
// cuando existe y el valor es de otro tipo: en el segundo caso no hay que decir que no existe.
bool explicarValorDeOtroTipo(const Explicador& ex, Guiones& guiones, Nivel nivel, ErrorExplicado* explicado) {
    static const QRegularExpression asignacion(QStringLiteral(
        R"(^Invalid assignment of property or key '([^']+)' with value of type '([^']+)' on a base object of )"
        R"(type '([^'(]+?)(?: \(([^')]*\.gd)\))?'\.$)"));
    const QRegularExpressionMatch m = asignacion.match(explicado->original);
    if (!m.hasMatch())
        return false;
    const QString nombre = m.captured(1);
    const QString base = m.captured(3);
    const Miembro miembro = miembroDe(ex, guiones, base, m.captured(4), nombre);
    if (!miembro.hay)
        return false;
    const int l = static_cast<int>(nivel);
    explicado->id = QStringLiteral("valor_de_otro_tipo");
    explicado->texto = ex.propio(miembro.tipo.isEmpty() ? QStringLiteral("valor_que_no_va") : explicado->id, nivel,
                                 {{QStringLiteral("nombre"), ex.nombre(nombre)},
                                  {QStringLiteral("base"), ex.base(base, l)},
                                  {QStringLiteral("tipo"), ex.tipo(m.captured(2), l)},
                                  {QStringLiteral("tipo2"), ex.tipo(miembro.tipo, l)}});
    return true;
}

// Un aviso que manda otros datos que los que pide la función: se marca el renglón de la función.
// Verdadero si el error es de esos.
bool ubicarEnLaFuncionQueRecibe(Guiones& guiones, ErrorExplicado* explicado) {
    static const QSet<QString> avisosConOtrosDatos = {QStringLiteral("aviso_no_manda_datos"),
                                                      QStringLiteral("aviso_manda_mas_datos"),
                                                      QStringLiteral("aviso_manda_menos_datos")};
    if (!avisosConOtrosDatos.contains(explicado->id))
        return false;
    if (const Renglon funcion = funcionQueRecibe(guiones, explicado->original); funcion.linea > 0) {
        explicado->archivo = funcion.guion;
        explicado->linea = funcion.linea;
    }
    return true;
}

// El guion puesto en un nodo de otro tipo: se nombran el guion y el nodo y se marca su «basado_en».
// Verdadero si ya quedó explicado del todo (un guion sin «basado_en»).
bool explicarGuionEnOtroNodo(const Explicador& ex, Guiones& guiones, const QRegularExpressionMatch& coincidencia,
                             Nivel nivel, ErrorExplicado* explicado, Explicador::Agregados* agregados) {
    static const QRegularExpression basado(QStringLiteral(R"(^extends\b)"));
    const QString tipoNodo = grupo(coincidencia, QStringLiteral("tipo"));
    const GuionPuesto puesto = guionEnNodo(guiones, grupo(coincidencia, QStringLiteral("tipo2")), tipoNodo);
    if (puesto.guion.isEmpty())
        return false;
    explicado->archivo = puesto.guion;
    if (puesto.sinBasado) {
        explicado->id = QStringLiteral("guion_sin_basado_en");
        explicado->texto = ex.propio(explicado->id, nivel,
                                     {{QStringLiteral("guion"), sinExtension(puesto.guion)},
                                      {QStringLiteral("nodo"), puesto.nodo},
                                      {QStringLiteral("tipo"), ex.tipo(tipoNodo, static_cast<int>(nivel))},
                                      {QStringLiteral("clase"), ex.nombre(tipoNodo)}});
        explicado->linea = 1;  // el «basado_en» va arriba de todo
        return true;
    }
    agregados->insert(QStringLiteral("nodo"), puesto.nodo);
    agregados->insert(QStringLiteral("guion"), sinExtension(puesto.guion));
    explicado->linea = qMax(1, renglonDe(guiones.renglones(puesto.guion), basado));
    return false;
}

const Explicador::Entrada* entradaDe(const Explicador& ex, const QString& id) {
    for (const Explicador::Entrada& entrada : ex.entradas) {
        if (entrada.id == id)
            return &entrada;
    }
    return nullptr;
}

// Un error de la salida, explicado con lo que dicen los guiones de la carpeta del juego: el
// renglón de las sangrías, el nombre parecido que el chico declaró, el guion y el nodo que el
// mensaje no nombra, y la causa cuando lo que falta está en otro guion que no cargó.
ErrorExplicado explicarCrudo(const Explicador& ex, const QString& mensaje, const QString& archivo, int linea,
                             Nivel nivel, const QStringList& rotos, Guiones& guiones) {
    static const QRegularExpression deEscritura(QStringLiteral("^\\s*Parse Error: "));
    ErrorExplicado explicado = ex.explicarMensaje(mensaje, nivel);
    explicado.archivo = archivo;
    explicado.linea = linea;
    const QStringList& renglones = archivo.isEmpty() ? QStringList() : guiones.renglones(archivo);

    // Un texto sin cerrar se come lo que sigue: el motor se queja de un paréntesis o de otra cosa.
    if (deEscritura.match(mensaje).hasMatch() && linea >= 1 && textoAbierto(renglones.value(linea - 1)) &&
        explicado.id != u"texto_sin_cerrar")
        return comoOtro(ex, QStringLiteral("Unterminated string."), explicado, linea, nivel);
    if (explicado.id == u"sangria_afuera") {
        if (const int funcion = funcionSinDosPuntos(renglones, linea); funcion > 0)
            return comoOtro(ex, QStringLiteral("Expected \":\" after \"func\" declaration."), explicado, funcion,
                            nivel);
    }

    const Explicador::Entrada* entrada = entradaDe(ex, explicado.id);
    if (!entrada)
        return explicado;
    if (ubicarEnLaFuncionQueRecibe(guiones, &explicado))
        return explicado;
    if (entrada->renglonSiguiente)
        explicado.linea = renglonSiguiente(renglones, linea);

    const QRegularExpressionMatch coincidencia = entrada->patron.match(explicado.original);
    const QString nombreDicho = grupo(coincidencia, QStringLiteral("nombre"));
    if (explicado.id == u"funcion_no_existe_al_jugar" || explicado.id == u"propiedad_no_existe_al_jugar") {
        const QString roto = guionRotoQueDeclara(nombreDicho, archivo, rotos, guiones);
        if (!roto.isEmpty()) {
            explicado.id = QStringLiteral("otro_guion_con_error");
            explicado.texto = ex.propio(explicado.id, nivel,
                                        {{QStringLiteral("nombre"), ex.nombre(nombreDicho)},
                                         {QStringLiteral("guion"), sinExtension(roto)}});
            return explicado;
        }
    }
    if (explicado.id == u"propiedad_no_existe_al_jugar" && explicarValorDeOtroTipo(ex, guiones, nivel, &explicado))
        return explicado;

    Explicador::Agregados agregados;
    if (!entrada->siSeParece[0].isEmpty() && !nombreDicho.isEmpty() && !renglones.isEmpty()) {
        QStringList candidatos = declaradosEnGd(renglones);
        if (ex.traductor)
            candidatos += ex.traductor->palabrasClave.keys();
        agregados.insert(QStringLiteral("parecido"), parecido(ex.nombre(nombreDicho), candidatos));
    }
    if (explicado.id == u"guion_en_otro_nodo" &&
        explicarGuionEnOtroNodo(ex, guiones, coincidencia, nivel, &explicado, &agregados))
        return explicado;
    if (!agregados.isEmpty())
        explicado.texto = ex.explicarMensaje(explicado.original, nivel, agregados).texto;
    return explicado;
}

// El archivo que un error dice que no está, o vacío si el error es de otra cosa.
QString archivoQueFalta(const Explicador& ex, const ErrorExplicado& explicado) {
    if (explicado.id != u"archivo_no_encontrado")
        return {};
    const Explicador::Entrada* entrada = entradaDe(ex, explicado.id);
    return entrada ? grupo(entrada->patron.match(explicado.original), QStringLiteral("archivo")) : QString();
}

}  // namespace

bool Explicador::cargar(const QByteArray& json) {
    const QJsonObject raiz = QJsonDocument::fromJson(json).object();
    if (raiz.isEmpty())
        return false;

    entradas.clear();
    for (const QJsonValue& valor : raiz.value(QLatin1String("errores")).toArray()) {
        Entrada entrada;
        if (leerEntrada(valor.toObject(), &entrada))
            entradas.append(entrada);
    }

    ignorar.clear();
    for (const QJsonValue& valor : raiz.value(QLatin1String("ignorar")).toArray()) {
        QRegularExpression patron(valor.toString());
        patron.optimize();
        ignorar.append(patron);
    }

    const QJsonObject tablaTipos = raiz.value(QLatin1String("tipos")).toObject();
    const PorNivel otro = leerPorNivel(raiz.value(QLatin1String("otro_tipo")).toObject());
    const PorNivel sin = leerPorNivel(raiz.value(QLatin1String("sin_explicacion")).toObject());
    for (int n = 0; n < 2; ++n) {
        tipos[n].clear();
        for (auto it = tablaTipos.begin(); it != tablaTipos.end(); ++it)
            tipos[n].insert(it.key(), it.value().toObject().value(QLatin1String(kClaveNivel[n])).toString());
        otroTipo[n] = otro[n];
        sinExplicacion[n] = sin[n];
    }

    propios.clear();
    const QJsonObject tablaPropios = raiz.value(QLatin1String("propios")).toObject();
    for (auto it = tablaPropios.begin(); it != tablaPropios.end(); ++it)
        propios.insert(it.key(), leerPorNivel(it.value().toObject()));

    campos.clear();
    const QJsonObject tablaCampos = raiz.value(QLatin1String("campos")).toObject();
    for (auto it = tablaCampos.begin(); it != tablaCampos.end(); ++it) {
        const QJsonObject deTipo = it.value().toObject();
        QHash<QString, QString>& destino = campos[it.key()];
        for (auto campo = deTipo.begin(); campo != deTipo.end(); ++campo)
            destino.insert(campo.key(), campo.value().toString());
    }

    operaciones.clear();
    const QJsonObject tablaOperaciones = raiz.value(QLatin1String("operaciones")).toObject();
    for (auto it = tablaOperaciones.begin(); it != tablaOperaciones.end(); ++it)
        operaciones.insert(it.key(), it.value().toString());

    return !entradas.isEmpty();
}

bool Explicador::cargarIncluida() {
    QFile archivo(QStringLiteral(":/errores/errores.json"));
    if (!archivo.open(QIODevice::ReadOnly))
        return false;
    return cargar(archivo.readAll());
}

QList<ErrorExplicado> Explicador::explicar(const QString& salida, Nivel nivel, const QString& carpeta) const {
    static const QRegularExpression noCargo(
        QStringLiteral(R"x(^Failed to load script "res://([^"]+\.gd)" with error "Parse error")x"));
    QList<ErrorCrudo> crudos;
    QStringList rotos;  // guiones que no cargaron por un error de escritura
    bool saltar = false;
    for (QStringView linea : QStringView(salida).tokenize(u'\n')) {
        linea = linea.trimmed();
        bool esError = false;
        const QStringView mensaje = mensajeDeError(linea, &esError);
        if (esError) {
            if (const auto m = noCargo.match(mensaje); m.hasMatch())
                rotos << m.captured(1);
            const bool ignorado = std::any_of(ignorar.begin(), ignorar.end(), [&](const QRegularExpression& r) {
                return r.match(mensaje).hasMatch();
            });
            if (!ignorado)
                crudos.append({mensaje.toString(), {}, 0});
            saltar = ignorado;
        } else if (esAviso(linea)) {
            saltar = true;
        } else if (!saltar && !crudos.isEmpty() && crudos.last().linea <= 0) {
            ubicar(linea, &crudos.last());
        }
    }

    Guiones guiones(carpeta);
    QList<ErrorExplicado> resultado;
    QHash<QString, qsizetype> posiciones;
    QSet<QString> faltantes;  // archivos que ya se dijo que no están
    for (const ErrorCrudo& crudo : std::as_const(crudos)) {
        ErrorExplicado explicado =
            explicarCrudo(*this, crudo.mensaje, crudo.archivo, crudo.linea, nivel, rotos, guiones);
        // Una escena que nombra una imagen que no está la cuenta dos veces: el archivo que no se
        // encontró y el renglón de la escena que lo pide. Es una sola causa.
        const QString falta = archivoQueFalta(*this, explicado);
        if (!falta.isEmpty()) {
            const bool dicho = faltantes.contains(falta);
            faltantes.insert(falta);
            if (dicho && explicado.linea < 1)
                continue;
        }
        const QString clave = explicado.archivo + u':' + QString::number(explicado.linea);
        const auto previo = posiciones.constFind(clave);
        if (explicado.linea >= 1 && previo != posiciones.constEnd()) {
            ErrorExplicado& anterior = resultado[*previo];
            // Una línea aparece una vez: el primer error que la tabla explica es la causa y los que
            // siguen son consecuencias. Solo lo reemplaza uno mejor que «algo está mal armado».
            const bool debil = anterior.id.isEmpty() || anterior.id == u"algo_inesperado";
            if (debil && !explicado.id.isEmpty() && explicado.id != u"algo_inesperado")
                anterior = explicado;
            continue;
        }
        posiciones.insert(clave, resultado.size());
        resultado.append(explicado);
    }
    return resultado;
}

ErrorExplicado Explicador::explicarConexion(const ConexionRota& rota, Nivel nivel) const {
    const QString mensaje = QStringLiteral("Error calling from signal '%1' to callable: '«%2»::%3': Method not found.")
                                .arg(rota.senal, rota.nodo, rota.metodo);
    ErrorExplicado explicado = explicarMensaje(mensaje, nivel);
    const QString desde = rota.emisor.isEmpty() ? rota.desde.section(u'/', -1) : rota.emisor;
    explicado.texto = propio(QStringLiteral("conexion_rota"), nivel,
                             {{QStringLiteral("aviso"), nombre(rota.senal)},
                              {QStringLiteral("desde"), desde},
                              {QStringLiteral("explicacion"), explicado.texto}});
    explicado.archivo = rota.escena;
    explicado.linea = rota.linea;
    return explicado;
}

QString Explicador::propio(const QString& id, Nivel nivel, const Agregados& datos) const {
    QString texto = propios.value(id)[indice(nivel)];
    for (auto it = datos.cbegin(); it != datos.cend(); ++it)
        texto.replace(u'{' + it.key() + u'}', it.value());
    if (nivel == Nivel::PrimerCiclo)
        return texto.toUpper();
    if (!texto.isEmpty())
        texto[0] = texto.at(0).toUpper();
    return texto;
}

ErrorExplicado Explicador::explicarMensaje(const QString& mensaje, Nivel nivel, const Agregados& agregados) const {
    static const QRegularExpression unoSolo(QStringLiteral(R"((?<![\d.,])1 (dato|cosa)s\b)"));
    QString m = mensaje.trimmed();
    if (m.startsWith(QLatin1String("Parse Error: ")))
        m.remove(0, 13);

    ErrorExplicado resultado;
    resultado.original = m;
    const int l = indice(nivel);

    for (const Entrada& entrada : entradas) {
        const QRegularExpressionMatch coincidencia = entrada.patron.match(m);
        if (!coincidencia.hasMatch())
            continue;
        resultado.id = entrada.id;
        const QString nombreCapturado = coincidencia.captured(QStringLiteral("nombre"));
        const bool deGodot = !nombreCapturado.isEmpty() && !castellano(traductor, nombreCapturado).isEmpty();
        const QString n = grupo(coincidencia, QStringLiteral("n"));
        const QString tipo1 = grupo(coincidencia, QStringLiteral("tipo")).trimmed();
        const QString tipo2 = grupo(coincidencia, QStringLiteral("tipo2")).trimmed();
        const auto esObjeto = [&](const QString& t) {
            return !t.isEmpty() && !tipos[l].contains(t) && !tipos[l].contains(t.left(t.indexOf(u'[')));
        };

        QString texto = entrada.texto[l];
        if (!agregados.value(QStringLiteral("parecido")).isEmpty() && !entrada.siSeParece[l].isEmpty())
            texto = entrada.siSeParece[l];
        else if (deGodot && !entrada.siEsDeGodot[l].isEmpty())
            texto = entrada.siEsDeGodot[l];
        else if (n == u"0" && !entrada.siNEsCero[l].isEmpty())
            texto = entrada.siNEsCero[l];
        else if (grupo(coincidencia, QStringLiteral("operador")) == u"+" &&
                 (tipo1 == u"String" || tipo2 == u"String") && !entrada.siSumaTexto[l].isEmpty())
            texto = entrada.siSumaTexto[l];
        else if ((esObjeto(tipo1) || esObjeto(tipo2)) && !entrada.siSonObjetos[l].isEmpty())
            texto = entrada.siSonObjetos[l];
        // Algunas redacciones no dicen un tipo o una cantidad: mejor un texto sin ese dato que uno roto.
        if (!entrada.siFaltaDato[l].isEmpty() && faltaDato(coincidencia, texto, agregados))
            texto = entrada.siFaltaDato[l];

        texto.replace(QLatin1String("{nombre}"), nombre(grupo(coincidencia, QStringLiteral("nombre"))));
        texto.replace(QLatin1String("{base}"), base(grupo(coincidencia, QStringLiteral("base")), l));
        texto.replace(QLatin1String("{tipo}"), tipo(tipo1, l));
        texto.replace(QLatin1String("{tipo2}"), tipo(tipo2, l));
        texto.replace(QLatin1String("{operacion}"),
                      operaciones.value(grupo(coincidencia, QStringLiteral("operador")), QStringLiteral("usar")));
        texto.replace(QLatin1String("{n}"), n);
        texto.replace(QLatin1String("{m}"), grupo(coincidencia, QStringLiteral("m")));
        texto.replace(QLatin1String("{archivo}"),
                      grupo(coincidencia, QStringLiteral("archivo")).remove(QLatin1String("res://")));
        texto.replace(QLatin1String("{aviso}"), nombre(grupo(coincidencia, QStringLiteral("aviso"))));
        for (auto it = agregados.cbegin(); it != agregados.cend(); ++it)
            texto.replace(u'{' + it.key() + u'}', it.value());
        texto.replace(unoSolo, QStringLiteral("1 \\1"));
        resultado.texto = texto;
        break;
    }

    if (resultado.texto.isEmpty())
        resultado.texto = sinExplicacion[l];
    if (l == 0)
        resultado.texto = resultado.texto.toUpper();
    else if (!resultado.texto.isEmpty())
        resultado.texto[0] = resultado.texto.at(0).toUpper();
    return resultado;
}

QString Explicador::nombre(const QString& nombre) const {
    QString limpio = nombre.trimmed();
    if (limpio.endsWith(QLatin1String("()")))
        limpio.chop(2);
    const QString espanol = castellano(traductor, limpio);
    if (!espanol.isEmpty())
        return espanol;
    // Las palabras del lenguaje («if», «func») no están entre los nombres del motor.
    if (traductor) {
        QStringList palabras;
        for (auto it = traductor->palabrasClave.cbegin(); it != traductor->palabrasClave.cend(); ++it) {
            if (it.value() == limpio)
                palabras << it.key();
        }
        if (!palabras.isEmpty()) {
            palabras.sort();
            return palabras.first();
        }
    }
    return limpio;
}

QString Explicador::tipo(const QString& tipo, int nivel) const {
    const int l = indice(nivel);
    const QString limpio = tipo.trimmed();
    const auto exacto = tipos[l].constFind(limpio);
    if (exacto != tipos[l].constEnd())
        return *exacto;
    const QString sinCorchetes = limpio.left(limpio.indexOf(u'['));
    const auto general = tipos[l].constFind(sinCorchetes);
    if (general != tipos[l].constEnd())
        return *general;
    QString otro = otroTipo[l];
    return otro.replace(QLatin1String("{clase}"), nombre(limpio));
}

QString Explicador::base(const QString& base, int nivel) const {
    const int l = indice(nivel);
    const QString limpio = base.trimmed();
    if (limpio == u"self")
        return QStringLiteral("este nodo");
    const auto palabra = tipos[l].constFind(limpio);
    if (palabra != tipos[l].constEnd())
        return *palabra;
    return nombre(limpio);
}

}  // namespace quimbal
