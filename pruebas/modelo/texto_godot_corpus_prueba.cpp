// Las escenas y recursos que escribió el editor de Godot: se leen, se escriben
// en forma estable y no pierden nada al ida y vuelta.
#include "modelo/escena.h"
#include "modelo/orden_propiedades.h"
#include "modelo/texto_godot.h"

#include "comun/prueba.h"

#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QRectF>
#include <QRegularExpression>

#include <cmath>

using namespace tolvo;

namespace {

// The path has no trailing slash. The data functions rely on that when they cut size() + 1
// characters to turn a full path into a row name.
QString carpetaCorpus() {
    return pruebas::compartido() + QStringLiteral("/corpus/godot-demo-projects");
}

// Walks the corpus with its subfolders. The iterator promises no order, so the list is sorted and
// the test rows come out alike on each run.
QStringList archivos(const QString& extension) {
    QStringList r;
    QDirIterator it(carpetaCorpus(), {QStringLiteral("*.") + extension}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    r.sort();
    return r;
}

// A file that does not open gives an empty string, which escenas() turns into a failure before it
// parses anything.
QString leerArchivo(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Los reales vuelven iguales, sin tolerancia; NaN no es igual a sí mismo.
bool mismoReal(double a, double b) {
    // NaN only matches NaN. Without this branch a NaN that came back intact would fail the ==
    // below.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // 0.0 == -0.0 is true, so the sign bit is compared too: a minus sign lost on writing counts as
    // a difference.
    return a == b && std::signbit(a) == std::signbit(b);
}

// Declared ahead because canonico() and canonicoCrudo() call each other: a raw text can name a
// subresource whose properties hold more raw texts.
QString canonico(const QVariant& v);

// Un crudo con sus referencias cambiadas por lo que nombran: los ids cambian al
// escribir, lo nombrado no.
QString canonicoCrudo(const Crudo& c) {
    static const QRegularExpression ref(QStringLiteral("(?:Ext|Sub)Resource\\(\"[^\"]*\"\\)"));
    QString t = c.texto;
    for (const auto& [texto, destino] : c.referencias)
        t.replace(texto, QStringLiteral("«") + canonico(destino) + QStringLiteral("»"));
    return t;
}

QString canonico(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Crudo>())
        return QStringLiteral("crudo:") + canonicoCrudo(v.value<Crudo>());
    if (v.metaType() == QMetaType::fromType<Recurso>())
        return QStringLiteral("ext:%1:%2").arg(v.value<Recurso>().tipo, v.value<Recurso>().ruta);
    // A subresource is spelled as its type and its keys in stored order, with no id, for example
    // sub:CircleShape2D{radius=valor;}.
    if (v.metaType() == QMetaType::fromType<Interno>()) {
        QString s = QStringLiteral("sub:") + v.value<Interno>().tipo + QLatin1Char('{');
        for (const auto& [k, x] : v.value<Interno>().propiedades)
            s += k + QLatin1Char('=') + canonico(x) + QLatin1Char(';');
        return s + QLatin1Char('}');
    }
    return QStringLiteral("valor");
}

// Declared ahead because igual() and both versions of iguales() recurse into each other.
bool igual(const QVariant& a, const QVariant& b, QString* donde);

bool iguales(const QVariantList& a, const QVariantList& b, QString* donde) {
    // The size goes first so that b[k] stays in range in the loop.
    if (a.size() != b.size()) {
        *donde = QStringLiteral("largo %1 ≠ %2").arg(a.size()).arg(b.size());
        return false;
    }
    for (int k = 0; k < a.size(); ++k)
        if (!igual(a[k], b[k], donde))
            return false;
    return true;
}

bool iguales(const QList<std::pair<QString, QVariant>>& a, const QList<std::pair<QString, QVariant>>& b,
             QString* donde) {
    if (a.size() != b.size()) {
        *donde = QStringLiteral("pares %1 ≠ %2").arg(a.size()).arg(b.size());
        return false;
    }
    for (int k = 0; k < a.size(); ++k) {
        // Pairs are matched by position, so the same keys in another order count as different.
        if (a[k].first != b[k].first) {
            *donde = a[k].first + QStringLiteral(" ≠ ") + b[k].first;
            return false;
        }
        // The inner call has already filled donde; the key goes in front on the way out, so a
        // nested failure reads as a path: «shape: size: … ≠ …».
        if (!igual(a[k].second, b[k].second, donde)) {
            *donde = a[k].first + QStringLiteral(": ") + *donde;
            return false;
        }
    }
    return true;
}

// Igualdad honda, con los reales exactos y los subrecursos con su id.
bool igual(const QVariant& a, const QVariant& b, QString* donde) {
    // Fills donde and returns false, so a comparison can end in «|| falla()» and the message is
    // only built when the values differ.
    const auto falla = [&] {
        *donde = QStringLiteral("%1 ≠ %2").arg(valorATexto(a), valorATexto(b));
        return false;
    };
    // Types must match before values do: QVariant's == converts between numeric types and would
    // take the integer 1 and the real 1.0 as equal.
    if (a.metaType() != b.metaType())
        return falla();
    const QMetaType t = a.metaType();
    if (t == QMetaType::fromType<double>())
        return mismoReal(a.toDouble(), b.toDouble()) || falla();
    // QPointF's own == is approximate, so each coordinate goes through mismoReal(). The rectangles
    // below are taken apart for the same reason.
    if (t == QMetaType::fromType<QPointF>())
        return (mismoReal(a.toPointF().x(), b.toPointF().x()) && mismoReal(a.toPointF().y(), b.toPointF().y())) ||
               falla();
    if (t == QMetaType::fromType<QRectF>()) {
        const QRectF x = a.toRectF(), y = b.toRectF();
        return (mismoReal(x.x(), y.x()) && mismoReal(x.y(), y.y()) && mismoReal(x.width(), y.width()) &&
                mismoReal(x.height(), y.height())) ||
               falla();
    }
    if (t == QMetaType::fromType<QVariantList>())
        return iguales(a.toList(), b.toList(), donde);
    if (t == QMetaType::fromType<Constructor>()) {
        if (a.value<Constructor>().nombre != b.value<Constructor>().nombre)
            return falla();
        return iguales(a.value<Constructor>().argumentos, b.value<Constructor>().argumentos, donde);
    }
    // Entries are compared in order, and keys go through igual() like the values because they are
    // variants too.
    if (t == QMetaType::fromType<Diccionario>()) {
        const auto& x = a.value<Diccionario>().pares;
        const auto& y = b.value<Diccionario>().pares;
        if (x.size() != y.size())
            return falla();
        for (int k = 0; k < x.size(); ++k)
            if (!igual(x[k].first, y[k].first, donde) || !igual(x[k].second, y[k].second, donde))
                return false;
        return true;
    }
    // The id counts here, unlike in canonico(): a subresource held directly as a value has to come
    // back under the id it was read with.
    if (t == QMetaType::fromType<Interno>()) {
        if (a.value<Interno>().tipo != b.value<Interno>().tipo || a.value<Interno>().id != b.value<Interno>().id)
            return falla();
        return iguales(a.value<Interno>().propiedades, b.value<Interno>().propiedades, donde);
    }
    if (t == QMetaType::fromType<Crudo>())
        return canonicoCrudo(a.value<Crudo>()) == canonicoCrudo(b.value<Crudo>()) || falla();
    return a == b || falla();
}

// Walks both trees in step and stops at the first difference, leaving the node's path and the
// reason in donde.
bool nodosIguales(const Nodo& a, const Nodo& b, QString* donde) {
    const QString ruta = a.rutaDesdeRaiz();
    const auto falla = [&](const QString& que) {
        *donde = ruta + QStringLiteral(": ") + que;
        return false;
    };
    if (a.nombre != b.nombre || ruta != b.rutaDesdeRaiz())
        return falla(QStringLiteral("nombre o ruta"));
    if (a.tipo != b.tipo || a.guion != b.guion || a.instancia != b.instancia || a.dentroDeInstancia != b.dentroDeInstancia)
        return falla(QStringLiteral("tipo, guion o instancia"));
    // The sequence of lines is part of the data: keys and values alone would not show that frame
    // had moved ahead of hframes.
    if (ordenDeEscritura(a) != ordenDeEscritura(b))
        return falla(QStringLiteral("orden de las propiedades"));
    if (a.grupos != b.grupos || a.extra != b.extra)
        return falla(QStringLiteral("grupos o atributos"));
    // Once the keys are known to be equal, b.propiedades.value() in the loop finds a real entry
    // and not a default empty variant.
    if (a.propiedades.keys() != b.propiedades.keys())
        return falla(QStringLiteral("claves"));
    for (auto it = a.propiedades.cbegin(); it != a.propiedades.cend(); ++it) {
        QString que;
        if (!igual(it.value(), b.propiedades.value(it.key()), &que))
            return falla(it.key() + QStringLiteral(": ") + que);
    }
    if (a.hijos.size() != b.hijos.size())
        return falla(QStringLiteral("cantidad de hijos"));
    for (int k = 0; k < a.hijos.size(); ++k) {
        // Each child must point back to the parent in its own tree, so a pointer left on a node of
        // the other tree fails here.
        if (a.hijos[k]->padre != &a || b.hijos[k]->padre != &b)
            return falla(QStringLiteral("padre"));
        if (!nodosIguales(*a.hijos[k], *b.hijos[k], donde))
            return false;
    }
    return true;
}

// Counts the node itself and all its descendants: a root with two leaves gives 1 + 1 + 1 = 3.
int contar(const Nodo& n) {
    int total = 1;
    for (const Nodo* h : n.hijos)
        total += contar(*h);
    return total;
}

// Cada ExtResource("…") y SubResource("…") fuera de las comillas nombra una
// sección escrita antes.
QString referenciaSuelta(const QString& texto) {
    // The id has to be the last attribute before the closing bracket, which also keeps the uid="…"
    // of the same line from being taken for it. Escaped quotes stay inside the id.
    static const QRegularExpression seccion(
        QStringLiteral("^\\[(ext_resource|sub_resource) [^\\n]*id=\"((?:[^\"\\\\]|\\\\.)*)\"\\]$"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression ref(QStringLiteral("(Ext|Sub)Resource\\(\"((?:[^\"\\\\]|\\\\.)*)\"\\)"));
    // QMap keeps the positions sorted, so the search below can stop at the first section that
    // starts after the reference.
    QMap<int, QString> definidas;  // posición → "ext:id" o "sub:id"
    for (auto it = seccion.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        // Both sides reduce to the same key: the section sub_resource with id "s" and the text
        // SubResource("s") each give «sub:s».
        definidas.insert(m.capturedStart(), m.captured(1).left(3) + QLatin1Char(':') + m.captured(2));
    }
    bool enCadena = false;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (enCadena) {
            // A backslash also consumes the next character, so \" does not end the string.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('"'))
                enCadena = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            enCadena = true;
            continue;
        }
        // A cheap filter: the expression is only tried where a reference could begin.
        if (c != QLatin1Char('E') && c != QLatin1Char('S'))
            continue;
        // Anchored at i, so a later reference is not reported from here; it could lie inside a
        // string the scan has not reached yet.
        const auto m = ref.match(texto, i, QRegularExpression::NormalMatch,
                                 QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            continue;
        const QString buscada = m.captured(1).toLower() + QLatin1Char(':') + m.captured(2);
        bool hallada = false;
        for (auto d = definidas.cbegin(); d != definidas.cend() && d.key() < i; ++d)
            hallada = hallada || d.value() == buscada;
        if (!hallada)
            return m.captured(0);
        // Jumps to the closing parenthesis, and ++i moves past it. The quotes around the id are
        // thus never taken for the start of a string.
        i = m.capturedEnd() - 1;
    }
    return {};
}

}  // namespace

// Each file of the corpus is one row. It is read, written, read again and written again; the two
// written texts must match, and so must the two models in memory.
class TextoGodotCorpusPrueba : public QObject {
    Q_OBJECT
private slots:
    void hayCorpus();
    void escenas_data();
    void escenas();
    void recursos_data();
    void recursos();
};

void TextoGodotCorpusPrueba::hayCorpus() {
    // Guards the other tests: with the corpus absent they would have no rows and nothing would be
    // compared.
    QVERIFY2(archivos(QStringLiteral("tscn")).size() > 100, qPrintable(carpetaCorpus()));
    QVERIFY(archivos(QStringLiteral("tres")).size() > 20);
}

void TextoGodotCorpusPrueba::escenas_data() {
    QTest::addColumn<QString>("ruta");
    for (const QString& ruta : archivos(QStringLiteral("tscn")))
        QTest::newRow(qPrintable(ruta.mid(carpetaCorpus().size() + 1))) << ruta;
}

void TextoGodotCorpusPrueba::escenas() {
    QFETCH(QString, ruta);
    const QString original = leerArchivo(ruta);
    QVERIFY(!original.isEmpty());
    QString error;
    auto primera = Escena::leer(original, &error);
    QVERIFY2(primera, qPrintable(error));

    const QString escrita = primera->escribir();
    auto segunda = Escena::leer(escrita, &error);
    QVERIFY2(segunda, qPrintable(error));
    // Stability is asked of our own output, not of the editor's text, whose layout may differ from
    // ours.
    QCOMPARE(segunda->escribir(), escrita);

    QCOMPARE(contar(*segunda->raiz), contar(*primera->raiz));
    QString donde;
    QVERIFY2(nodosIguales(*primera->raiz, *segunda->raiz, &donde), qPrintable(donde));
    // Sizes first, because the loop indexes both lists with the same k.
    QCOMPARE(segunda->conexiones.size(), primera->conexiones.size());
    for (int k = 0; k < primera->conexiones.size(); ++k) {
        QCOMPARE(segunda->conexiones[k], primera->conexiones[k]);
        QCOMPARE(segunda->conexiones[k].extra, primera->conexiones[k].extra);
    }
    QCOMPARE(segunda->editables, primera->editables);
    // An empty result means that no reference is loose; otherwise the failure shows the reference
    // itself.
    QCOMPARE(referenciaSuelta(escrita), QString());
}

void TextoGodotCorpusPrueba::recursos_data() {
    QTest::addColumn<QString>("ruta");
    for (const QString& ruta : archivos(QStringLiteral("tres")))
        QTest::newRow(qPrintable(ruta.mid(carpetaCorpus().size() + 1))) << ruta;
}

void TextoGodotCorpusPrueba::recursos() {
    QFETCH(QString, ruta);
    QString tipo;
    // No error is requested here; a file that could not be read shows up as an empty tipo.
    const Interno primero = leerRecurso(leerArchivo(ruta), &tipo);
    QVERIFY(!tipo.isEmpty());
    QCOMPARE(primero.tipo, tipo);
    const QString escrito = escribirRecurso(primero);
    const Interno segundo = leerRecurso(escrito);
    QCOMPARE(escribirRecurso(segundo), escrito);
    QCOMPARE(segundo.tipo, primero.tipo);
    QString donde;
    // Wrapped in variants to enter igual() through its Interno branch, which checks type, id and
    // properties in depth.
    QVERIFY2(igual(QVariant::fromValue(primero), QVariant::fromValue(segundo), &donde), qPrintable(donde));
    QCOMPARE(referenciaSuelta(escrito), QString());
}

// The .moc goes after the class because a Q_OBJECT class declared in a .cpp needs its generated
// code included in that same .cpp.
MI_TOLVO_PRUEBA(TextoGodotCorpusPrueba)
#include "texto_godot_corpus_prueba.moc"
