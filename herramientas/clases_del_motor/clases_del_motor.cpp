// Completa la jerarquía de clases y los conjuntos de miembros de las tablas del traductor
// preguntándole al motor de verdad. Se corre a mano, y su salida se guarda con el código:
//
//   clases_del_motor /opt/mi-tolvo/godot lenguaje/tablas/traduccion.json
//
// Del motor salen dos cosas: ClassDB (con el guion leer_clases.gd) da cada clase, su padre y
// lo que declara; la referencia de clases que escribe --doctool dice qué clases están en la
// referencia y qué declaran los tipos incorporados (Vector2, Array, Color…), que ClassDB no
// conoce. Solo cambian las claves "jerarquia" y "miembros" del archivo; las demás quedan
// como están, en su orden.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

constexpr int kMsMaximo = 300000;

QTextStream& errores() {
    static QTextStream flujo(stderr);
    return flujo;
}

bool correr(const QString& motor, const QStringList& argumentos, const QString& carpeta, QByteArray* salida) {
    QProcess proceso;
    proceso.setWorkingDirectory(carpeta);
    proceso.start(motor, argumentos);
    if (!proceso.waitForFinished(kMsMaximo) || proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0) {
        errores() << "El motor no terminó bien con " << argumentos.join(u' ') << ":\n"
                  << proceso.readAllStandardError() << Qt::endl;
        return false;
    }
    *salida = proceso.readAllStandardOutput();
    return true;
}

// Lo que dice ClassDB.
struct ClassDb {
    QStringList tipos;                   // los incorporados, en el orden del motor
    QMap<QString, QString> padres;       // clase → padre
    QHash<QString, QSet<QString>> declarados;
};

ClassDb leerClassDb(const QByteArray& salida) {
    ClassDb db;
    for (const QByteArray& linea : salida.split('\n')) {
        const QStringList partes = QString::fromUtf8(linea).split(u'\t');
        if (partes.size() == 2 && partes[0] == u"T")
            db.tipos << partes[1];
        else if (partes.size() == 3 && partes[0] == u"C")
            db.padres.insert(partes[1], partes[2]);
        else if (partes.size() == 3 && partes[0] == u"M")
            db.declarados[partes[1]].insert(partes[2]);
    }
    return db;
}

// Una clase de la referencia: su nombre, y los métodos y miembros que lista.
struct Referencia {
    QString nombre;
    QSet<QString> nombres;
};

Referencia leerXml(const QString& archivo) {
    Referencia r;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        const QStringView etiqueta = xml.name();
        const QXmlStreamAttributes a = xml.attributes();
        if (etiqueta == u"class")
            r.nombre = a.value(QLatin1String("name")).toString();
        else if (etiqueta == u"method")
            r.nombres.insert(a.value(QLatin1String("name")).toString());
        // Un miembro que solo repite uno heredado con otro valor de fábrica no lo declara esta clase.
        else if (etiqueta == u"member" && !a.hasAttribute(QLatin1String("overrides")))
            r.nombres.insert(a.value(QLatin1String("name")).toString());
    }
    return r;
}

QHash<QString, Referencia> leerReferencia(const QString& carpeta) {
    QHash<QString, Referencia> clases;
    QDirIterator it(carpeta, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        Referencia r = leerXml(it.next());
        if (!r.nombre.isEmpty())
            clases.insert(r.nombre, r);
    }
    return clases;
}

// Los nombres del motor que las tablas del lenguaje pueden nombrar: métodos, propiedades y avisos.
QSet<QString> candidatos(const QJsonObject& tablas) {
    QSet<QString> todos;
    for (const char* clave : {"metodos", "propiedades", "avisos"}) {
        const QJsonObject tabla = tablas.value(QLatin1String(clave)).toObject();
        for (auto it = tabla.begin(); it != tabla.end(); ++it)
            for (const QJsonValue& v : it.value().toArray())
                todos.insert(v.toString());
    }
    return todos;
}

QString comillas(const QString& texto) {
    const QByteArray json = QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// Con el formato del archivo: dos blancos para la clave, cuatro para cada fila.
QString textoDeJerarquia(const QMap<QString, QString>& filas) {
    QStringList lineas;
    for (auto it = filas.begin(); it != filas.end(); ++it)
        lineas << QStringLiteral("    %1: %2").arg(comillas(it.key()), comillas(it.value()));
    return QStringLiteral("{\n") + lineas.join(QStringLiteral(",\n")) + QStringLiteral("\n  }");
}

QString textoDeMiembros(const QMap<QString, QStringList>& filas) {
    QStringList lineas;
    for (auto it = filas.begin(); it != filas.end(); ++it) {
        QStringList nombres;
        for (const QString& n : it.value())
            nombres << comillas(n);
        lineas << QStringLiteral("    %1: [%2]").arg(comillas(it.key()), nombres.join(QStringLiteral(", ")));
    }
    return QStringLiteral("{\n") + lineas.join(QStringLiteral(",\n")) + QStringLiteral("\n  }");
}

// Reemplaza el valor de una clave de primer nivel, que empieza en su renglón y termina en el
// primer "}" con dos blancos delante.
bool reemplazar(QString& archivo, const QString& clave, const QString& valor) {
    const QString abre = QStringLiteral("\n  \"%1\": {").arg(clave);
    const qsizetype desde = archivo.indexOf(abre);
    if (desde < 0)
        return false;
    const qsizetype inicio = desde + abre.size() - 1;
    const qsizetype fin = archivo.indexOf(QStringLiteral("\n  }"), inicio);
    if (fin < 0)
        return false;
    archivo.replace(inicio, fin + 4 - inicio, valor);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        errores() << "Uso: clases_del_motor MOTOR traduccion.json" << Qt::endl;
        return 2;
    }
    const QString motor = args[1];
    const QString rutaTablas = args[2];
    QTemporaryDir temporal;
    QByteArray salida;

    if (!correr(motor, {QStringLiteral("--headless"), QStringLiteral("-s"), QStringLiteral(MI_TOLVO_LEER_CLASES)},
                temporal.path(), &salida))
        return 1;
    const ClassDb db = leerClassDb(salida);
    const QString carpetaDoc = temporal.filePath(QStringLiteral("referencia"));
    QDir().mkpath(carpetaDoc);
    if (!correr(motor, {QStringLiteral("--headless"), QStringLiteral("--doctool"), carpetaDoc}, carpetaDoc, &salida))
        return 1;
    const QHash<QString, Referencia> referencia = leerReferencia(carpetaDoc);

    QFile archivo(rutaTablas);
    if (!archivo.open(QIODevice::ReadOnly)) {
        errores() << "No se pudo leer " << rutaTablas << Qt::endl;
        return 1;
    }
    QString texto = QString::fromUtf8(archivo.readAll());
    archivo.close();
    const QSet<QString> buscados = candidatos(QJsonDocument::fromJson(texto.toUtf8()).object());

    // Cada clase de la referencia con su padre; Object y los tipos incorporados son raíces.
    QMap<QString, QString> jerarquia;
    QMap<QString, QStringList> miembros;
    const auto agregarMiembros = [&](const QString& clase, const QSet<QString>& declarados) {
        QStringList suyos = QSet<QString>(declarados).intersect(buscados).values();
        if (suyos.isEmpty())
            return;
        suyos.sort();
        miembros.insert(clase, suyos);
    };
    for (auto it = db.padres.begin(); it != db.padres.end(); ++it) {
        if (!referencia.contains(it.key()))
            continue;  // las clases internas que el motor no documenta
        jerarquia.insert(it.key(), it.value());
        agregarMiembros(it.key(), db.declarados.value(it.key()));
    }
    for (const QString& tipo : db.tipos) {
        jerarquia.insert(tipo, QString());
        agregarMiembros(tipo, referencia.value(tipo).nombres);
    }

    if (!reemplazar(texto, QStringLiteral("jerarquia"), textoDeJerarquia(jerarquia))
        || !reemplazar(texto, QStringLiteral("miembros"), textoDeMiembros(miembros))) {
        errores() << "No se encontraron las claves de la jerarquía y los miembros en " << rutaTablas << Qt::endl;
        return 1;
    }
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || archivo.write(texto.toUtf8()) < 0) {
        errores() << "No se pudo escribir " << rutaTablas << Qt::endl;
        return 1;
    }
    int nombres = 0;
    for (const QStringList& n : miembros)
        nombres += int(n.size());
    QTextStream(stdout) << "Jerarquía: " << jerarquia.size() << " clases. Miembros: " << miembros.size()
                        << " clases, " << nombres << " nombres." << Qt::endl;
    return 0;
}
