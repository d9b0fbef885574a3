/*
 * Turns an Obra into the obra.json of a folder and back, refusing to load what a later save would
 * destroy. leerObra runs its checks in order: the file exists, its bytes can be read, they parse
 * as one JSON object, its keys and blocks are known, and its values have the expected types; the
 * caller's Obra is filled after the last one. The folder functions choose where that file lives,
 * and huellaDeObra lets a caller notice later changes to it. Nothing is remembered between calls.
 */
#include "app/archivos_de_obra.h"

#include "app/bloques.h"
#include "app/obra.h"
#include "plataforma/archivos.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>

namespace quimbal {

namespace {

const QString kDocumento = QStringLiteral("obra.json");
// The highest formato that leerObra accepts. A file with an unknown key or block is turned away
// even if its formato is still 1.
constexpr int kFormato = 1;

// An empty object passes: this finds unknown keys, not missing ones.
bool soloClaves(const QJsonObject& objeto, const QSet<QString>& conocidas) {
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        if (!conocidas.contains(it.key()))
            return false;
    return true;
}

// Follows dentro recursively, so an unknown block at any depth rejects the whole list. A block
// without dentro reads as an empty array, which ends the recursion.
bool bloquesConocidos(const QJsonArray& bloques) {
    static const QSet<QString> claves{QStringLiteral("def"), QStringLiteral("valores"), QStringLiteral("dentro")};
    for (const QJsonValue& elemento : bloques) {
        const QJsonObject b = elemento.toObject();
        if (!soloClaves(b, claves) || !defBloque(b.value(QStringLiteral("def")).toString()) ||
            !bloquesConocidos(b.value(QStringLiteral("dentro")).toArray()))
            return false;
    }
    return true;
}

// Un formato más nuevo, una clave o un bloque que esta versión no conoce: la obra es de una
// versión más nueva del programa.
bool esDeOtraVersion(const QJsonObject& o) {
    // These two sets, the Tipos tables further down and the JSON functions of Obra have to change
    // together: a key that is written but not listed here makes the program's own file come back
    // as Nueva.
    static const QSet<QString> deLaObra{
        QStringLiteral("formato"),   QStringLiteral("nombre"),      QStringLiteral("tipo"),
        QStringLiteral("piso"),      QStringLiteral("altura_piso"), QStringLiteral("color_piso"),
        QStringLiteral("gravedad"),  QStringLiteral("escenas"),     QStringLiteral("recursos"),
        QStringLiteral("siguiente"), QStringLiteral("piezas"),      QStringLiteral("color_telon"),
        QStringLiteral("imagen_telon")};
    static const QSet<QString> deLaPieza{
        QStringLiteral("id"),     QStringLiteral("nombre"), QStringLiteral("modelo"),    QStringLiteral("posicion"),
        QStringLiteral("tamano"), QStringLiteral("color"),  QStringLiteral("choca"),     QStringLiteral("velocidad"),
        QStringLiteral("letra"),  QStringLiteral("texto"),  QStringLiteral("guion"),     QStringLiteral("codigo"),
        QStringLiteral("imagen"), QStringLiteral("disfraces")};
    // A missing or non-numeric formato counts as kFormato and passes, while 2 is newer. Its type
    // is judged later, in obraConTipos.
    if (o.value(QStringLiteral("formato")).toDouble(kFormato) > kFormato || !soloClaves(o, deLaObra))
        return true;
    // toArray gives an empty array when piezas is missing or isn't a list, so the loop is skipped
    // and a wrong type is left for obraConTipos to report.
    for (const QJsonValue& elemento : o.value(QStringLiteral("piezas")).toArray()) {
        const QJsonObject p = elemento.toObject();
        if (!soloClaves(p, deLaPieza))
            return true;
        for (const QJsonValue& pila : p.value(QStringLiteral("guion")).toArray())
            if (!bloquesConocidos(pila.toObject().value(QStringLiteral("bloques")).toArray()))
                return true;
    }
    return false;
}

// Los tipos que escribe Obra::aJson. Un valor de otro tipo se leería como si no estuviera
// ("piezas": "no es una lista" da una obra sin piezas) y el próximo guardado lo borraría.
using Tipos = QHash<QString, QJsonValue::Type>;

// Qt escribe como null un número que no es finito: eso no es un daño.
bool deTipo(const QJsonValue& valor, QJsonValue::Type tipo) {
    return valor.type() == tipo || (tipo == QJsonValue::Double && valor.isNull());
}

// Lo que falta vale lo de siempre; una clave que no está en la tabla la mira esDeOtraVersion.
bool conTipos(const QJsonValue& valor, const Tipos& tipos) {
    // A text or a list where an object belongs has no keys to compare, and toObject would turn it
    // into an empty object that passes.
    if (!valor.isObject())
        return false;
    const QJsonObject objeto = valor.toObject();
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        const auto tipo = tipos.constFind(it.key());
        if (tipo != tipos.constEnd() && !deTipo(it.value(), *tipo))
            return false;
    }
    return true;
}

// A missing list arrives as undefined, becomes an empty array and passes. So would a text, which
// is why the callers check the type of the list itself with conTipos beforehand.
bool todosDeTipo(const QJsonValue& lista, QJsonValue::Type tipo) {
    for (const QJsonValue& elemento : lista.toArray())
        if (!deTipo(elemento, tipo))
            return false;
    return true;
}

// conTipos has to come first in the condition: once it holds, b is an object whose valores and
// dentro are lists or missing, so the two calls after it look at real elements. The recursion ends
// at blocks with nothing inside.
bool bloquesConTipos(const QJsonValue& bloques) {
    static const Tipos tipos{{QStringLiteral("def"), QJsonValue::String},
                             {QStringLiteral("valores"), QJsonValue::Array},
                             {QStringLiteral("dentro"), QJsonValue::Array}};
    for (const QJsonValue& b : bloques.toArray())
        if (!conTipos(b, tipos) || !todosDeTipo(b[QStringLiteral("valores")], QJsonValue::String) ||
            !bloquesConTipos(b[QStringLiteral("dentro")]))
            return false;
    return true;
}

// Looks at the type of the elements in posicion and tamano, not at how many there are or at their
// range.
bool piezaConTipos(const QJsonValue& p) {
    const auto texto = QJsonValue::String;
    const auto numero = QJsonValue::Double;
    const auto lista = QJsonValue::Array;
    static const Tipos tipos{
        {QStringLiteral("id"), texto},
        {QStringLiteral("nombre"), texto},
        {QStringLiteral("modelo"), texto},
        {QStringLiteral("posicion"), lista},
        {QStringLiteral("tamano"), lista},
        {QStringLiteral("color"), texto},
        {QStringLiteral("choca"), QJsonValue::Bool},
        {QStringLiteral("velocidad"), numero},
        {QStringLiteral("letra"), numero},
        {QStringLiteral("texto"), texto},
        {QStringLiteral("guion"), lista},
        {QStringLiteral("codigo"), texto},
        {QStringLiteral("imagen"), texto},
        {QStringLiteral("disfraces"), lista}};
    static const Tipos deLaPila{
        {QStringLiteral("x"), numero}, {QStringLiteral("y"), numero}, {QStringLiteral("bloques"), lista}};
    if (!conTipos(p, tipos) || !todosDeTipo(p[QStringLiteral("posicion")], numero) ||
        !todosDeTipo(p[QStringLiteral("tamano")], numero) || !todosDeTipo(p[QStringLiteral("disfraces")], texto))
        return false;
    // conTipos covers one level at a time, so piles and blocks need their own pass even after
    // guion has proved to be a list.
    for (const QJsonValue& pila : p[QStringLiteral("guion")].toArray())
        if (!conTipos(pila, deLaPila) || !bloquesConTipos(pila[QStringLiteral("bloques")]))
            return false;
    return true;
}

bool obraConTipos(const QJsonObject& o) {
    const auto texto = QJsonValue::String;
    const auto numero = QJsonValue::Double;
    const auto lista = QJsonValue::Array;
    static const Tipos tipos{
        {QStringLiteral("formato"), numero},
        {QStringLiteral("nombre"), texto},
        {QStringLiteral("tipo"), texto},
        {QStringLiteral("piso"), QJsonValue::Bool},
        {QStringLiteral("altura_piso"), numero},
        {QStringLiteral("color_piso"), texto},
        {QStringLiteral("gravedad"), QJsonValue::Bool},
        {QStringLiteral("escenas"), lista},
        {QStringLiteral("color_telon"), texto},
        {QStringLiteral("imagen_telon"), texto},
        {QStringLiteral("recursos"), lista},
        {QStringLiteral("siguiente"), numero},
        {QStringLiteral("piezas"), lista}};
    static const Tipos deLaEscena{{QStringLiteral("id"), texto}, {QStringLiteral("nombre"), texto},
                                  {QStringLiteral("color"), texto}, {QStringLiteral("imagen"), texto}};
    static const Tipos delRecurso{
        {QStringLiteral("nombre"), texto}, {QStringLiteral("tipo"), texto}, {QStringLiteral("archivo"), texto}};
    // From here on the three lists are arrays or missing, so none of the loops below can silently
    // skip a value of another type. An entry of recursos that is a number gets past this table and
    // is rejected by its loop.
    if (!conTipos(o, tipos))
        return false;
    for (const QJsonValue& e : o.value(QStringLiteral("escenas")).toArray())
        if (!conTipos(e, deLaEscena))
            return false;
    for (const QJsonValue& r : o.value(QStringLiteral("recursos")).toArray())
        if (!conTipos(r, delRecurso))
            return false;
    for (const QJsonValue& p : o.value(QStringLiteral("piezas")).toArray())
        if (!piezaConTipos(p))
            return false;
    return true;
}

// Un byte de control suelto no es JSON, pero QJsonDocument lo deja pasar adentro de un texto:
// un NUL en un nombre lo cortaba al mostrarlo y al guardar. Nuestro escritor los escribe como \u0000.
bool conControlSuelto(const QByteArray& bytes) {
    // The cast matters where char is signed: the bytes of «ñ» are 0xC3 0xB1, negative as char, and
    // would pass for control characters. Tab, line feed and carriage return are let through
    // because JSON allows them between its tokens.
    for (const char c : bytes)
        if (uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return true;
    return false;
}

}  // namespace

QString carpetaDeObras() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Mi Quimbal"));
}

QString nombreDeCarpeta(const QString& nombreDeObra) {
    static const QString prohibidos = QStringLiteral("\\/:*?\"<>|");
    QString nombre;
    for (const QChar c : nombreDeObra) {
        if (!prohibidos.contains(c))
            nombre += c;
    }
    nombre = nombre.trimmed();
    // Dots and blanks can alternate at the end, so they go one by one: «A/B: uno. .» has become
    // «AB uno. .» by now and ends as «AB uno». A name of «..» ends empty and becomes «Mi juego».
    while (!nombre.isEmpty() && (nombre.back() == u'.' || nombre.back().isSpace()))
        nombre.chop(1);
    return nombre.isEmpty() ? QStringLiteral("Mi juego") : nombre;
}

QString carpetaParaGuardar(const QString& obras, const QString& nombreDeObra) {
    const QString base = nombreDeCarpeta(nombreDeObra);
    const QDir dir(obras);
    QString carpeta = dir.filePath(base);
    // A name is taken when its folder has an obra.json: with one in «Luna» and in «Luna 2» the
    // result is «Luna 3», while a folder without it is reused. Nothing is created or reserved
    // here; that waits for guardarObra.
    for (int n = 2; QFileInfo::exists(QDir(carpeta).filePath(kDocumento)); ++n)
        carpeta = dir.filePath(QStringLiteral("%1 %2").arg(base).arg(n));
    return carpeta;
}

// A relative ruta is tried first against the working directory, and that folder wins if it exists.
// Otherwise it hangs from obras, except that absoluteFilePath leaves an absolute path as it is.
// The result may not exist, in which case leerObra answers SinObra.
QString carpetaParaAbrir(const QString& ruta, const QString& obras) {
    if (QFileInfo(ruta).isDir())
        return QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
    return QDir::cleanPath(QDir(obras).absoluteFilePath(ruta));
}

// obra must not be null, and it keeps its old contents unless the result is Leida. motivo is
// passed to the read alone, so a Danada that comes from the JSON checks puts no reason in it.
Lectura leerObra(const QString& carpeta, Obra* obra, QString* motivo) {
    const QString ruta = QDir(carpeta).filePath(kDocumento);
    // Tested apart from the read so that a folder with no game in it isn't reported as a damaged
    // one.
    if (!QFileInfo::exists(ruta))
        return Lectura::SinObra;
    // Un caño con nombre colgaría el programa y un enlace a /dev/zero lo llenaría: no se leen.
    QByteArray bytes;
    if (!plataforma::leerEntero(ruta, &bytes, motivo))
        return Lectura::Danada;
    QJsonParseError problema;
    const QJsonDocument documento = QJsonDocument::fromJson(bytes, &problema);
    // Un archivo cortado o pisado leería como una obra vacía, y guardarla lo borraría.
    if (problema.error != QJsonParseError::NoError || !documento.isObject() || conControlSuelto(bytes))
        return Lectura::Danada;
    // Lo que esta versión no conoce se perdería en el próximo guardado.
    if (esDeOtraVersion(documento.object()))
        return Lectura::Nueva;
    // Comes after esDeOtraVersion so that a file with unknown keys that also changed the type of a
    // value is reported as Nueva, not as Danada.
    if (!obraConTipos(documento.object()))
        return Lectura::Danada;
    *obra = Obra::deJson(documento.object());
    return Lectura::Leida;
}

// mkpath also succeeds when the folder is already there, so first and later saves take the same
// path.
bool guardarObra(const Obra& obra, const QString& carpeta, QString* motivo) {
    if (!QDir().mkpath(carpeta)) {
        if (motivo)
            *motivo = QStringLiteral("no se pudo crear la carpeta del juego");
        return false;
    }
    // Todo o nada: un disco lleno o un pendrive sacado a mitad no dejan la obra cortada.
    const QByteArray bytes = QJsonDocument(obra.aJson()).toJson(QJsonDocument::Indented);
    return plataforma::escribirEntero(QDir(carpeta).filePath(kDocumento), bytes, motivo);
}

// The hash covers the raw bytes, so the same game written with other spacing counts as changed. An
// obra.json of zero bytes still gives a hash of 20 bytes, which keeps it apart from the empty
// result.
QByteArray huellaDeObra(const QString& carpeta) {
    QByteArray bytes;
    // Without the first test, an empty carpeta would read an obra.json from the working directory.
    if (carpeta.isEmpty() || !plataforma::leerEntero(QDir(carpeta).filePath(kDocumento), &bytes))
        return {};
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// Returns the names as the game holds them, so two recursos that share a missing file give it
// twice. A folder with that name counts as missing too.
QStringList archivosQueFaltan(const Obra& obra, const QString& carpetaRecursos) {
    QStringList faltan;
    // With no folder to look in nothing can be said to be missing; an empty path would stand for
    // the working directory.
    if (carpetaRecursos.isEmpty())
        return faltan;
    const QDir dir(carpetaRecursos);
    for (const Recurso& r : obra.recursos) {
        if (!r.archivo.isEmpty() && !QFileInfo(dir.filePath(r.archivo)).isFile())
            faltan << r.archivo;
    }
    return faltan;
}

}  // namespace quimbal
