#include "modelo/revision_de_escena.h"

#include <QRegularExpression>
#include <QStringList>
#include <QStringView>

namespace tolvo {

namespace {

const QStringList& seccionesConocidas() {
    static const QStringList secciones{QStringLiteral("gd_scene"),     QStringLiteral("ext_resource"),
                                       QStringLiteral("sub_resource"), QStringLiteral("node"),
                                       QStringLiteral("connection"),   QStringLiteral("editable")};
    return secciones;
}

// El nombre de una sección: la palabra que sigue al "["; vacío si no empieza con una letra.
QString nombreDeSeccion(QStringView encabezado) {
    qsizetype fin = 1;
    while (fin < encabezado.size() && (encabezado[fin].isLetterOrNumber() || encabezado[fin] == u'_'))
        ++fin;
    if (fin == 1 || !encabezado[1].isLetter())
        return {};
    return encabezado.mid(1, fin - 1).toString();
}

// El primer encabezado del archivo: nada puede ir antes en una sección de varias líneas.
QString primerEncabezado(QStringView t) {
    for (qsizetype desde = 0; desde < t.size();) {
        qsizetype fin = t.indexOf(u'\n', desde);
        if (fin < 0)
            fin = t.size();
        const QStringView linea = t.mid(desde, fin - desde).trimmed();
        if (linea.startsWith(u'['))
            return linea.toString();
        desde = fin + 1;
    }
    return {};
}

// Un archivo binario (una escena .scn, una imagen con otro nombre) trae ceros y bytes que no son
// UTF-8; uno de texto con una letra mal puesta, no tantos.
bool pareceBinario(QStringView t) {
    // Todo .tscn empieza con una sección; lo escrito con ceros adentro de un valor sigue siendo texto.
    const QStringView principio = t.left(4096);
    if (principio.trimmed().startsWith(u'[') || (t.startsWith(QChar(0xFEFF)) && t.mid(1).trimmed().startsWith(u'[')))
        return false;
    qsizetype raros = 0;
    for (const QChar c : principio) {
        if (c == QChar(0))
            return true;
        if (c == QChar::ReplacementCharacter || (c < u' ' && c != u'\n' && c != u'\r' && c != u'\t'))
            ++raros;
    }
    return raros > 8 && raros * 20 > principio.size();
}

int formatoDe(const QString& encabezado) {
    // Atributo por atributo: un texto entre comillas se saltea entero, porque un tipo escrito a
    // mano puede decir "format=2" adentro y no es el formato del archivo.
    static const QRegularExpression par(
        QStringLiteral("(\\w+)\\s*=\\s*(\"(?:[^\"\\\\]|\\\\.)*\"?|[^\\s\\]\"]*)"));
    for (QRegularExpressionMatchIterator it = par.globalMatch(encabezado); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) == u"format") {
            QString valor = m.captured(2);
            valor.remove(u'"');
            return valor.toInt();
        }
    }
    return 0;
}

}  // namespace

QString problemaDeLaEscena(const QString& texto) {
    if (texto.trimmed().isEmpty())
        return {};  // el lector dice que está vacía
    if (pareceBinario(texto))
        return QStringLiteral("No es una escena de texto: parece un archivo binario o dañado.");
    const QString primero = primerEncabezado(texto);
    const QString nombre = nombreDeSeccion(primero);
    if (nombre == u"gd_resource")
        return QStringLiteral("Es un recurso de Godot, no una escena.");
    if (nombre == u"gd_scene") {
        const int formato = formatoDe(primero);
        if (formato > 0 && formato < 3)
            return QStringLiteral("La escena está hecha con Godot 3: abrila con Godot 4 y guardala de nuevo.");
        if (formato > 4)
            return QStringLiteral("La escena está hecha con una versión de Godot más nueva (formato %1): Mi Tolvo no "
                                  "la puede abrir sin perder partes.")
                .arg(formato);
    }
    static const QRegularExpression nodo(QStringLiteral("^\\s*\\[node\\b"), QRegularExpression::MultilineOption);
    if (!nodo.match(texto).hasMatch())
        return QStringLiteral("La escena no tiene ningún nodo: puede estar cortada o no ser una escena de Godot.");
    return {};
}

QString problemaDelRecurso(const QString& texto) {
    const QString primero = primerEncabezado(texto);
    if (nombreDeSeccion(primero) != u"gd_resource")
        return {};
    const int formato = formatoDe(primero);
    if (formato > 0 && formato < 3)
        return QStringLiteral("El recurso está hecho con Godot 3: abrilo con Godot 4 y guardalo de nuevo.");
    return {};
}

QByteArray sinUidPropio(const QByteArray& texto) {
    // El primer encabezado, como en primerEncabezado, pero sobre los bytes: la copia no cambia
    // nada más, ni siquiera lo que no es UTF-8.
    qsizetype desde = texto.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (desde < texto.size()) {
        qsizetype fin = texto.indexOf('\n', desde);
        if (fin < 0)
            fin = texto.size();
        const QByteArray linea = texto.mid(desde, fin - desde);
        const QByteArray recortada = linea.trimmed();
        if (recortada.isEmpty()) {
            desde = fin + 1;
            continue;
        }
        if (!recortada.startsWith("[gd_scene") && !recortada.startsWith("[gd_resource"))
            return texto;
        static const QRegularExpression uid(QStringLiteral("\\s+uid\\s*=\\s*\"[^\"\\]\\n]*\""));
        const QString encabezado = QString::fromUtf8(linea);
        const QRegularExpressionMatch m = uid.match(encabezado);
        if (!m.hasMatch())
            return texto;
        QString sin = encabezado;
        sin.remove(m.capturedStart(), m.capturedLength());
        return texto.left(desde) + sin.toUtf8() + texto.mid(fin);
    }
    return texto;
}

bool seccionConocida(QStringView encabezado) {
    const QString nombre = nombreDeSeccion(encabezado);
    return nombre.isEmpty() || seccionesConocidas().contains(nombre);
}

QString problemaDeSeccion(QStringView encabezado) {
    return QStringLiteral("La escena tiene una sección que Mi Tolvo no conoce ([%1]): guardarla la perdería.")
        .arg(nombreDeSeccion(encabezado).left(40));
}

QString avisoDeEscenaCortada(const QString& texto) {
    static const QString aviso =
        QStringLiteral("La escena parece cortada: se abrió lo que se pudo leer. Revisá que no falte nada antes de "
                       "guardarla.");
    const QString primero = primerEncabezado(texto);
    static const QRegularExpression pasos(QStringLiteral("\\bload_steps\\s*=\\s*(\\d+)"));
    static const QRegularExpression recurso(QStringLiteral("^\\s*\\[(ext|sub)_resource\\b"),
                                            QRegularExpression::MultilineOption);
    if (const QRegularExpressionMatch m = pasos.match(primero); m.hasMatch() && nombreDeSeccion(primero) == u"gd_scene") {
        int recursos = 0;
        for (auto it = recurso.globalMatch(texto); it.hasNext(); it.next())
            ++recursos;
        if (recursos + 1 < m.captured(1).toInt())
            return aviso;
    }
    // El motor y Mi Tolvo terminan cada archivo con un fin de línea: uno que termina en una línea
    // que abre algo y no lo cierra se cortó ahí.
    if (texto.isEmpty() || texto.endsWith(u'\n'))
        return {};
    const QString ultima = texto.mid(texto.lastIndexOf(u'\n') + 1);
    const bool abierta = ultima.count(u'"') % 2 == 1 || ultima.count(u'(') > ultima.count(u')') ||
                         ultima.count(u'[') > ultima.count(u']') || ultima.count(u'{') > ultima.count(u'}');
    return abierta ? aviso : QString();
}

}  // namespace tolvo
