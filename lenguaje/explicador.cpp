#include "lenguaje/explicador.h"

#include "lenguaje/traductor.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringView>

#include <algorithm>
#include <iterator>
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
bool faltaDato(const QRegularExpressionMatch& coincidencia, const QString& texto) {
    static const std::pair<QString, QString> marcadores[] = {
        {QStringLiteral("{nombre}"), QStringLiteral("nombre")}, {QStringLiteral("{base}"), QStringLiteral("base")},
        {QStringLiteral("{tipo}"), QStringLiteral("tipo")},     {QStringLiteral("{tipo2}"), QStringLiteral("tipo2")},
        {QStringLiteral("{n}"), QStringLiteral("n")},           {QStringLiteral("{m}"), QStringLiteral("m")},
        {QStringLiteral("{archivo}"), QStringLiteral("archivo")}};
    return std::any_of(std::begin(marcadores), std::end(marcadores), [&](const auto& marcador) {
        return texto.contains(marcador.first) && grupo(coincidencia, marcador.second).isEmpty();
    });
}

QString castellano(const Traductor* traductor, const QString& nombre) {
    if (!traductor)
        return {};
    return traductor->alCastellano.value(nombre);
}

// Si el mensaje que explicó la entrada nombra una variable, un nodo o un archivo.
bool nombraAlgo(const QList<Explicador::Entrada>& entradas, const ErrorExplicado& error) {
    for (const Explicador::Entrada& entrada : entradas) {
        if (entrada.id != error.id)
            continue;
        const QRegularExpressionMatch coincidencia = entrada.patron.match(error.original);
        if (coincidencia.hasMatch())
            return !grupo(coincidencia, QStringLiteral("nombre")).isEmpty() ||
                   !grupo(coincidencia, QStringLiteral("archivo")).isEmpty();
    }
    return false;
}

// Godot da a veces primero un mensaje general y después, en la misma línea, uno que nombra la
// variable: ese explica mejor.
bool masConcreto(const QList<Explicador::Entrada>& entradas, const ErrorExplicado& nuevo,
                 const ErrorExplicado& anterior) {
    return !nuevo.id.isEmpty() && nuevo.original != anterior.original && !nombraAlgo(entradas, anterior) &&
           nombraAlgo(entradas, nuevo);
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

QList<ErrorExplicado> Explicador::explicar(const QString& salida, Nivel nivel) const {
    QList<ErrorCrudo> crudos;
    bool saltar = false;
    for (QStringView linea : QStringView(salida).tokenize(u'\n')) {
        linea = linea.trimmed();
        bool esError = false;
        const QStringView mensaje = mensajeDeError(linea, &esError);
        if (esError) {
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

    QList<ErrorExplicado> resultado;
    QHash<QString, qsizetype> posiciones;
    for (const ErrorCrudo& crudo : std::as_const(crudos)) {
        ErrorExplicado explicado = explicarMensaje(crudo.mensaje, nivel);
        explicado.archivo = crudo.archivo;
        explicado.linea = crudo.linea;
        const QString clave = crudo.archivo + u':' + QString::number(crudo.linea);
        const auto previo = posiciones.constFind(clave);
        if (crudo.linea >= 1 && previo != posiciones.constEnd()) {
            ErrorExplicado& anterior = resultado[*previo];
            // Una línea aparece una vez; gana la primera explicación que la tabla conoce, salvo otra más concreta.
            if (anterior.id.isEmpty() ? !explicado.id.isEmpty() : masConcreto(entradas, explicado, anterior))
                anterior = explicado;
            continue;
        }
        posiciones.insert(clave, resultado.size());
        resultado.append(explicado);
    }
    return resultado;
}

ErrorExplicado Explicador::explicarMensaje(const QString& mensaje, Nivel nivel) const {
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

        QString texto = entrada.texto[l];
        if (deGodot && !entrada.siEsDeGodot[l].isEmpty())
            texto = entrada.siEsDeGodot[l];
        else if (n == u"0" && !entrada.siNEsCero[l].isEmpty())
            texto = entrada.siNEsCero[l];
        // Algunas redacciones no dicen un tipo o una cantidad: mejor un texto sin ese dato que uno roto.
        if (!entrada.siFaltaDato[l].isEmpty() && faltaDato(coincidencia, texto))
            texto = entrada.siFaltaDato[l];

        texto.replace(QLatin1String("{nombre}"), nombre(grupo(coincidencia, QStringLiteral("nombre"))));
        texto.replace(QLatin1String("{base}"), base(grupo(coincidencia, QStringLiteral("base")), l));
        texto.replace(QLatin1String("{tipo}"), tipo(grupo(coincidencia, QStringLiteral("tipo")), l));
        texto.replace(QLatin1String("{tipo2}"), tipo(grupo(coincidencia, QStringLiteral("tipo2")), l));
        texto.replace(QLatin1String("{operacion}"),
                      operaciones.value(grupo(coincidencia, QStringLiteral("operador")), QStringLiteral("usar")));
        texto.replace(QLatin1String("{n}"), n);
        texto.replace(QLatin1String("{m}"), grupo(coincidencia, QStringLiteral("m")));
        texto.replace(QLatin1String("{archivo}"),
                      grupo(coincidencia, QStringLiteral("archivo")).remove(QLatin1String("res://")));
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
    return espanol.isEmpty() ? limpio : espanol;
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
