// El texto de un valor: cómo se lee y cómo se vuelve a escribir.
#include "modelo/escena.h"
#include "modelo/gramatica.h"

#include "comun/prueba.h"

#include <QColor>
#include <QRectF>

#include <cmath>
#include <limits>

using namespace tolvo;
using namespace tolvo::gramatica;

namespace {

// Expected value for text that could not be read as anything else: the text itself plus an empty
// reference list. QVariant::fromValue keeps the custom type, which the metaType checks below
// depend on.
QVariant crudo(const QString& texto) {
    return QVariant::fromValue(Crudo{texto, {}});
}

// Wraps a custom type such as Constructor or Forma so that it fits a QVariant column and keeps its
// exact metatype.
template <typename T>
QVariant v(const T& x) {
    return QVariant::fromValue(x);
}

// Builds balanced nested arrays: anidado(3) gives "[[[]]]", three levels with the innermost one
// empty.
QString anidado(int hondura) {
    return QString(hondura, QLatin1Char('[')) + QString(hondura, QLatin1Char(']'));
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and the
// slot with the same name then runs once per row, fetching the columns by name, so column names
// and types must agree in both.
class GramaticaPrueba : public QObject {
    Q_OBJECT
private slots:
    void leerYEscribir_data();
    void leerYEscribir();
    void especiales();
    void retornosSinCerrar_data();
    void retornosSinCerrar();
    void listasLargas();
    void hondura();
    void numero_data();
    void numero();
    void comillasYSinComillas_data();
    void comillasYSinComillas();
    void escapesComoElMotor_data();
    void escapesComoElMotor();
    void escapesQueElMotorNoLee_data();
    void escapesQueElMotorNoLee();
    void formas_data();
    void formas();
    void conTablas();
    void referenciasDeCrudos();
    void textoParaMostrar();
};

// Each row holds the input, the value it must become and the text written from that value. The
// third column is the normalized form, so it often differs from the first: "+7" becomes the
// integer 7 and is written "7".
void GramaticaPrueba::leerYEscribir_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("escrito");
    const qlonglong maximo = std::numeric_limits<qlonglong>::max();
    const qlonglong minimo = std::numeric_limits<qlonglong>::min();
    QTest::newRow("null") << "null" << QVariant() << "null";
    QTest::newRow("true") << "true" << QVariant(true) << "true";
    QTest::newRow("false") << "false" << QVariant(false) << "false";
    // Keywords are case sensitive. Text that is not recognized is not an error: it comes back as a
    // Crudo holding that same text, so writing it changes nothing.
    QTest::newRow("True no es bool") << "True" << crudo("True") << "True";
    QTest::newRow("entero") << "7" << QVariant(qlonglong(7)) << "7";
    QTest::newRow("entero con +") << "+7" << QVariant(qlonglong(7)) << "7";
    QTest::newRow("negativo") << "-12" << QVariant(qlonglong(-12)) << "-12";
    QTest::newRow("blancos alrededor") << "  7 \t" << QVariant(qlonglong(7)) << "7";
    // A point or an exponent makes the value a double even when it is whole. The writer adds ".0"
    // so that reading "7.0" again gives a double and not the integer 7.
    QTest::newRow("punto al final") << "7." << QVariant(7.0) << "7.0";
    QTest::newRow("punto al principio") << ".5" << QVariant(0.5) << "0.5";
    QTest::newRow("exponente") << "1e3" << QVariant(1000.0) << "1000.0";
    QTest::newRow("exponente con signo") << "1E+2" << QVariant(100.0) << "100.0";
    QTest::newRow("todos los decimales") << "1.23456789" << QVariant(1.23456789) << "1.23456789";
    QTest::newRow("chico con exponente") << "1e-07" << QVariant(1e-07) << "1e-07";
    QTest::newRow("inf") << "inf" << QVariant(std::numeric_limits<double>::infinity()) << "inf";
    QTest::newRow("inf_neg") << "inf_neg" << QVariant(-std::numeric_limits<double>::infinity()) << "inf_neg";
    // Negative infinity has the single spelling inf_neg here. "-inf" is neither a number nor a
    // keyword, so it stays raw.
    QTest::newRow("-inf no es número") << "-inf" << crudo("-inf") << "-inf";
    QTest::newRow("número con letras") << "12abc" << crudo("12abc") << "12abc";
    // One unreadable element makes the whole array raw. A list with only the readable elements
    // would lose text when written back.
    QTest::newRow("elemento con letras") << "[1, 12abc]" << crudo("[1, 12abc]") << "[1, 12abc]";
    QTest::newRow("coma al final") << "[1, 2,]" << crudo("[1, 2,]") << "[1, 2,]";
    QTest::newRow("otro separador") << "[1; 2]" << crudo("[1; 2]") << "[1; 2]";
    QTest::newRow("sobra texto") << "Vector2(1, 2) x" << crudo("Vector2(1, 2) x") << "Vector2(1, 2) x";
    QTest::newRow("vacío") << "" << crudo("") << "";
    QTest::newRow("palabra sola") << "nombre_raro" << crudo("nombre_raro") << "nombre_raro";
    QTest::newRow("Object de Godot") << "Object(Node,\"a\":1)" << crudo("Object(Node,\"a\":1)") << "Object(Node,\"a\":1)";
    // Blanks outside the value are dropped even when the result is raw; the text between them is
    // kept character by character.
    QTest::newRow("arreglo con tipo") << " Array[int]([1, 2]) " << crudo("Array[int]([1, 2])") << "Array[int]([1, 2])";
    // Más de 64 bits no cabe: queda tal cual, no como 0.
    QTest::newRow("entero máximo") << "9223372036854775807" << QVariant(maximo) << "9223372036854775807";
    // The magnitude 9223372036854775808 is one more than the largest qlonglong, so the sign has to
    // take part in the conversion. Reading the digits first and negating afterwards would reject
    // this valid value.
    QTest::newRow("entero mínimo") << "-9223372036854775808" << QVariant(minimo) << "-9223372036854775808";
    QTest::newRow("entero de 64 bits más uno") << "9223372036854775808" << crudo("9223372036854775808")
                                              << "9223372036854775808";
    QTest::newRow("entero enorme") << "99999999999999999999" << crudo("99999999999999999999")
                                   << "99999999999999999999";
    QTest::newRow("entero enorme adentro") << "[1, 99999999999999999999]" << crudo("[1, 99999999999999999999]")
                                           << "[1, 99999999999999999999]";
    // Forty-five ones overflow 64 bits and stay raw. The real in the row after it is 2 + 38 = 40
    // characters long and must still be read as 1.0.
    const QString largo(45, QLatin1Char('1'));
    QTest::newRow("más de 40 caracteres") << largo << crudo(largo) << largo;
    QTest::newRow("real de 40 caracteres") << "1." + QString(38, QLatin1Char('0')) << QVariant(1.0) << "1.0";

    // Vector2 becomes QPointF and Vector2i becomes QPoint, so the C++ type alone tells the writer
    // which name to use. Inside a constructor a whole real has no ".0": the 2 comes back as "2".
    QTest::newRow("Vector2") << "Vector2(1.5, 2)" << QVariant(QPointF(1.5, 2)) << "Vector2(1.5, 2)";
    QTest::newRow("Vector2 con blanco") << "Vector2 (1, 2)" << QVariant(QPointF(1, 2)) << "Vector2(1, 2)";
    // A known name with the wrong number of arguments falls back to a generic Constructor. It
    // keeps the name and the arguments in order, here as integers, so the text survives.
    QTest::newRow("Vector2 de tres") << "Vector2(1, 2, 3)"
                                     << v(Constructor{"Vector2", {qlonglong(1), qlonglong(2), qlonglong(3)}})
                                     << "Vector2(1, 2, 3)";
    QTest::newRow("Vector2i") << "Vector2i(3, -4)" << QVariant(QPoint(3, -4)) << "Vector2i(3, -4)";
    QTest::newRow("Rect2") << "Rect2(0, 0, 10, 20)" << QVariant(QRectF(0, 0, 10, 20)) << "Rect2(0, 0, 10, 20)";
    // Three channels are completed with alpha 1, and four are written. Two channels are not enough
    // for a color, so the next row stays a Constructor.
    QTest::newRow("Color de tres") << "Color(1, 0, 0)" << v(tolvo::Color{1, 0, 0, 1}) << "Color(1, 0, 0, 1)";
    QTest::newRow("Color de dos") << "Color(1, 0)" << v(Constructor{"Color", {qlonglong(1), qlonglong(0)}})
                                  << "Color(1, 0)";
    // Un QColor redondearía a 16 bits (0.123461) y, con un canal mayor que 1, a medio float.
    QTest::newRow("Color con sus reales")
        << "Color(0.123456, 0.56, 3.29442, 0.1)" << v(tolvo::Color{0.123456, 0.56, 3.29442, 0.1})
        << "Color(0.123456, 0.56, 3.29442, 0.1)";
    // The arguments are read as doubles but 1.0 is written as "1", which reads back as an integer.
    // The value type is therefore not stable over a second reading; what must stay stable is the
    // written text.
    QTest::newRow("reales en un constructor") << "PackedFloat32Array(1.0, 2.5)"
                                              << v(Constructor{"PackedFloat32Array", {1.0, 2.5}})
                                              << "PackedFloat32Array(1, 2.5)";
    QTest::newRow("constructor vacío") << "PackedStringArray( )" << v(Constructor{"PackedStringArray", {}})
                                       << "PackedStringArray()";
    QTest::newRow("palabra con ñ") << "Vectorñ(1)" << v(Constructor{"Vectorñ", {qlonglong(1)}}) << "Vectorñ(1)";
    QTest::newRow("real en un arreglo") << "[3.0, 1]" << QVariant(QVariantList{3.0, qlonglong(1)}) << "[3.0, 1]";
    QTest::newRow("arreglo vacío") << "[ ]" << QVariant(QVariantList{}) << "[]";
    // An empty dictionary is written on one line; one with entries puts each on its own line. Keys
    // can be values other than strings, as the integer 2 below shows, and the pairs keep their
    // order.
    QTest::newRow("diccionario vacío") << "{ }" << v(Diccionario{}) << "{}";
    QTest::newRow("diccionario")
        << "{\"a\": 1, 2: [3.0]}"
        << v(Diccionario{{{QString("a"), qlonglong(1)}, {qlonglong(2), QVariantList{3.0}}}}) << "{\n\"a\": 1,\n2: [3.0]\n}";
    QTest::newRow("diccionario sin dos puntos") << "{\"a\" 1}" << crudo("{\"a\" 1}") << "{\"a\" 1}";
    QTest::newRow("cadena con comillas y barra")
        << "\"di \\\"hola\\\" \\\\ \"" << QVariant(QStringLiteral("di \"hola\" \\ ")) << "\"di \\\"hola\\\" \\\\ \"";
    // The escapes are decoded on reading, and an unknown one such as \q gives just its letter. On
    // writing, line feed and tab go out as the characters themselves, while a carriage return
    // becomes \r again.
    QTest::newRow("cadena con escapes") << "\"a\\nb\\tc\\r\\q\"" << QVariant(QStringLiteral("a\nb\tc\rq"))
                                        << "\"a\nb\tc\\rq\"";
    // A literal CR inside a string is read as it is but written as the escape \r, so the CR LF
    // pair turns into an escape followed by a real line feed.
    QTest::newRow("cadena con CR") << "\"a\r\nb\"" << QVariant(QStringLiteral("a\r\nb")) << "\"a\\r\nb\"";
    QTest::newRow("cadena con salto de línea") << "\"a\nb\"" << QVariant(QStringLiteral("a\nb")) << "\"a\nb\"";
    QTest::newRow("cadena sin cerrar") << "\"sin cerrar" << crudo("\"sin cerrar") << "\"sin cerrar";
    QTest::newRow("StringName") << "&\"idle\"" << v(NombreClave{"idle"}) << "&\"idle\"";
    // The ampersand must touch the opening quote. With a blank between them it is not a StringName
    // and the text stays raw.
    QTest::newRow("ampersand suelto") << "& \"x\"" << crudo("& \"x\"") << "& \"x\"";
    QTest::newRow("NodePath") << "NodePath(\"../A\")" << v(RutaNodo{"../A"}) << "NodePath(\"../A\")";
    // textoAValor receives no resource tables, so a reference cannot be resolved here and is kept
    // as raw text. conTablas covers the lookup.
    QTest::newRow("ExtResource sin tabla") << "ExtResource(\"1\")" << crudo("ExtResource(\"1\")") << "ExtResource(\"1\")";
    QTest::newRow("SubResource sin tabla") << "SubResource(\"x\")" << crudo("SubResource(\"x\")") << "SubResource(\"x\")";
}

void GramaticaPrueba::leerYEscribir() {
    QFETCH(QString, texto);
    QFETCH(QVariant, valor);
    QFETCH(QString, escrito);
    const QVariant leido = textoAValor(texto);
    // The type is checked before the value because QVariant converts between numeric types when
    // comparing: the integer 7 equals the double 7.0, and a wrong type would otherwise pass.
    QCOMPARE(leido.metaType(), valor.metaType());
    QCOMPARE(leido, valor);
    QCOMPARE(valorATexto(leido), escrito);
    // Lo escrito se vuelve a escribir igual.
    QCOMPARE(valorATexto(textoAValor(escrito)), escrito);
}

// Un crudo sin cerrar con CR seguidos antes del LF, escrito en un archivo: leer y escribir da
// los mismos bytes.
void GramaticaPrueba::retornosSinCerrar_data() {
    QTest::addColumn<QString>("valor");
    QTest::newRow("corchete y tres CR") << QStringLiteral("[\r\r\r\n\x04");
    QTest::newRow("llave y cinco CR") << QStringLiteral("{\r\r\r\r\r\n1");
    QTest::newRow("CR sueltos y CR LF") << QStringLiteral("[\r\ra\r\r\r\n");
}

// Puts the raw value in a minimal scene, writes it, reads that text and writes it again. Comparing
// the two written texts shows whether the run of CR before the LF grows or shrinks on a round trip
// through the file format.
void GramaticaPrueba::retornosSinCerrar() {
    QFETCH(QString, valor);
    Escena escena;
    escena.raiz = std::make_unique<Nodo>();
    escena.raiz->nombre = QStringLiteral("R");
    escena.raiz->tipo = QStringLiteral("Node");
    escena.raiz->propiedades.insert(QStringLiteral("a"), textoAValor(valor));
    const QString escrito = escena.escribir();
    const auto otra = Escena::leer(escrito);
    // Reading can fail, and the result must hold a scene before it is dereferenced on the next
    // line.
    QVERIFY(otra);
    QCOMPARE(otra->escribir(), escrito);
}

// NaN is not equal to itself, so it cannot go in the table of leerYEscribir, which compares
// values. Here the type and std::isnan are checked instead.
void GramaticaPrueba::especiales() {
    const QVariant nan = textoAValor(QStringLiteral("nan"));
    QCOMPARE(nan.userType(), int(QMetaType::Double));
    QVERIFY(std::isnan(nan.toDouble()));
    QCOMPARE(valorATexto(nan), QStringLiteral("nan"));
    QCOMPARE(valorATexto(QPointF(std::nan(""), std::numeric_limits<double>::infinity())),
             QStringLiteral("Vector2(nan, inf)"));
    // Un real entero lleva ".0" arriba y en arreglos, no en un constructor.
    QCOMPARE(valorATexto(3.0), QStringLiteral("3.0"));
    // A float inside the variant follows the same rule as a double and also gets ".0" in an array.
    QCOMPARE(valorATexto(QVariantList{3.0f}), QStringLiteral("[3.0]"));
    // Negative zero is the exception in a constructor: it keeps ".0" where 3.0 does not. Written
    // as "-0" it would look like an integer and the sign would be lost on reading.
    QCOMPARE(valorATexto(v(Constructor{"PackedFloat32Array", {3.0, -0.0}})), QStringLiteral("PackedFloat32Array(3, -0.0)"));
    QCOMPARE(valorATexto(textoAValor(QStringLiteral("o(-0.)"))), QStringLiteral("o(-0.0)"));
    QCOMPARE(valorATexto(QVariantList{1e-07}), QStringLiteral("[1e-07]"));
    // The writer must also accept a plain int, although the reader produces qlonglong for
    // integers.
    QCOMPARE(valorATexto(int(5)), QStringLiteral("5"));
}

// El texto de una lista larga se recuerda: nunca debe servirse para otra lista ni otro lugar.
void GramaticaPrueba::listasLargas() {
    QVariantList reales;
    QStringList comoArreglo;
    QStringList comoArgumentos;
    // Builds 5000 reals from 0 to 6 together with both expected spellings, "3.0" for an array and
    // "3" for constructor arguments.
    for (int k = 0; k < 5000; ++k) {
        reales << double(k % 7);
        comoArreglo << QStringLiteral("%1.0").arg(k % 7);
        comoArgumentos << QString::number(k % 7);
    }
    const QString arreglo = u'[' + comoArreglo.join(u", ") + u']';
    const QString constructor = QStringLiteral("PackedFloat32Array(") + comoArgumentos.join(u", ") + u')';
    QCOMPARE(valorATexto(reales), arreglo);
    // The Constructor shares its data with reales, since Qt lists are copied on write. If
    // remembered text were looked up by the data alone, the array form would be returned here;
    // writing the array again afterwards checks the opposite mix-up.
    QCOMPARE(valorATexto(v(Constructor{"PackedFloat32Array", reales})), constructor);
    QCOMPARE(valorATexto(reales), arreglo);
    // Una copia cambiada deja de compartir sus datos con la lista recordada.
    QVariantList otra = reales;
    // Writing through operator[] detaches otra from reales, so the new first element must show in
    // one text and leave the other as it was.
    otra[0] = 9.5;
    QVERIFY(valorATexto(otra).startsWith(QStringLiteral("[9.5, 1.0, ")));
    QCOMPARE(valorATexto(reales), arreglo);
    // Con un recurso adentro, el texto depende de quién escribe la referencia.
    QVariantList conRecurso = reales;
    conRecurso.append(v(Recurso{"Texture2D", "res://a.png"}));
    const auto uno = [](const QVariant&) { return QStringLiteral("ExtResource(\"1\")"); };
    const auto dos = [](const QVariant&) { return QStringLiteral("ExtResource(\"2\")"); };
    // The same list is written twice with different callbacks. If the first text were reused, the
    // second call would still end in ExtResource("1").
    QVERIFY(escribirValor(conRecurso, uno, false).endsWith(QStringLiteral("ExtResource(\"1\")]")));
    QVERIFY(escribirValor(conRecurso, dos, false).endsWith(QStringLiteral("ExtResource(\"2\")]")));
}

void GramaticaPrueba::hondura() {
    // Hasta 512 niveles se lee; más hondo queda crudo sin agotar la pila.
    QVariant esperado = QVariantList{};
    // The starting value is already one level deep, so wrapping it kHonduraMaxima - 1 times gives
    // the deepest array that must still be read.
    for (int k = 1; k < kHonduraMaxima; ++k)
        esperado = QVariantList{esperado};
    QCOMPARE(textoAValor(anidado(kHonduraMaxima)), esperado);
    QCOMPARE(textoAValor(anidado(kHonduraMaxima + 1)), crudo(anidado(kHonduraMaxima + 1)));
    // Constructors count toward the same limit as arrays, and one level too many leaves the whole
    // text raw. The parentheses are balanced, so depth is the only reason for the rejection.
    const QString constructores = QStringLiteral("A(").repeated(kHonduraMaxima + 1) + QString(kHonduraMaxima + 1, ')');
    QCOMPARE(textoAValor(constructores), crudo(constructores));
    // With 200000 openings and no closing, recursion that only noticed the problem at the end of
    // the text could exhaust the stack. The depth limit has to stop it on the way in.
    const QString mucho = QString(200000, QLatin1Char('{'));
    QCOMPARE(textoAValor(mucho), crudo(mucho));
}

void GramaticaPrueba::numero_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("texto");
    // El texto más corto que se lee de vuelta como el mismo double.
    QTest::newRow("no redondea") << 1.23456789 << "1.23456789";
    QTest::newRow("sin ceros de más") << 2.5 << "2.5";
    // numero gives the bare number, without ".0" for whole values. valorATexto is the one that
    // adds it, according to where the value stands.
    QTest::newRow("entero grande") << 100000.0 << "100000";
    QTest::newRow("muy chico") << 1e-7 << "1e-07";
    // Negative zero does carry ".0", because "-0" would be read as the integer 0.
    QTest::newRow("menos cero") << -0.0 << "-0.0";
    QTest::newRow("casi menos cero") << -1e-7 << "-1e-07";
    QTest::newRow("un décimo") << 0.1 << "0.1";
    // A float widened to double keeps the float's rounding error, so the shortest text that reads
    // back as that double is 0.5882353186607361 and not 0.5882353.
    QTest::newRow("float de un color") << double(0.5882353f) << "0.5882353186607361";
    QTest::newRow("exacto") << 0.0078125 << "0.0078125";
    QTest::newRow("negativo") << -2667.5078125 << "-2667.5078125";
    QTest::newRow("enorme") << 1e22 << "1e+22";
    QTest::newRow("nan") << std::nan("") << "nan";
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "inf";
    QTest::newRow("inf_neg") << -std::numeric_limits<double>::infinity() << "inf_neg";
}

void GramaticaPrueba::numero() {
    QFETCH(double, x);
    QFETCH(QString, texto);
    QCOMPARE(gramatica::numero(x), texto);
}

// Only the quote and the backslash need escaping in these rows; line feeds and tabs go out
// untouched. The header variant is checked in the test itself because it treats line feeds
// differently.
void GramaticaPrueba::comillasYSinComillas_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("entre");
    QTest::newRow("simple") << "hola" << "\"hola\"";
    QTest::newRow("comilla y barra") << "a\"b\\c" << "\"a\\\"b\\\\c\"";
    QTest::newRow("salto y tabulación tal cual") << "a\nb\tc" << "\"a\nb\tc\"";
    QTest::newRow("vacío") << "" << "\"\"";
}

void GramaticaPrueba::comillasYSinComillas() {
    QFETCH(QString, texto);
    QFETCH(QString, entre);
    QCOMPARE(comillas(texto), entre);
    QCOMPARE(sinComillas(entre), texto);
    // comillasDeEncabezado may choose another spelling, but it must read back to the same text and
    // contain no real line feed, so that a header stays on one line.
    QCOMPARE(sinComillas(comillasDeEncabezado(texto)), texto);
    QVERIFY(!comillasDeEncabezado(texto).contains(QLatin1Char('\n')));
}

// Lo que el motor lee de cada escape en un archivo (visto en Godot 4.6): guarda el escape como
// un byte y lee todo como UTF-8. Escrito de vuelta, el motor tiene que leer lo mismo.
void GramaticaPrueba::escapesComoElMotor_data() {
    QTest::addColumn<QString>("entre");
    QTest::addColumn<QString>("texto");
    QTest::newRow("un byte que no es UTF-8") << R"("caf\u00e9x")" << QStringLiteral("caf\uFFFDx");
    // A code above FF does not fit in one byte and comes out as a space. The surrogate pair in the
    // next row is joined first, so it gives one space and not two.
    QTest::newRow("más de un byte") << R"("a\U01F422b")" << QStringLiteral("a b");
    QTest::newRow("par de surrogates") << R"("\ud83d\udc22")" << QStringLiteral(" ");
    // Escapes that together spell valid UTF-8 are joined: C3 A9 gives é, and E2 82 AC in the next
    // row gives the euro sign.
    QTest::newRow("bytes de UTF-8") << R"("\u00c3\u00a9 \u00C3\u00A9")" << QStringLiteral("é é");
    QTest::newRow("tres bytes") << R"("\u00e2\u0082\u00ac")" << QStringLiteral("€");
    // F0 9F 90 is a valid beginning without its last byte, so it gives one replacement character.
    // ED A0 80 below encodes a surrogate, which UTF-8 forbids, and each of its three bytes is
    // replaced separately.
    QTest::newRow("secuencia cortada") << R"("\u00f0\u009f\u0090x")" << QStringLiteral("\uFFFDx");
    QTest::newRow("surrogate en UTF-8") << R"("\u00ed\u00a0\u0080x")" << QStringLiteral("\uFFFD\uFFFD\uFFFDx");
    QTest::newRow("cero") << R"("x\u0000y")" << QStringLiteral("x y");
    QTest::newRow("de control") << R"("\b\f\r\t\n")" << QStringLiteral("\b\f\r\t\n");
    QTest::newRow("otras letras") << R"("\a\'\"\\")" << QStringLiteral("a'\"\\");
    QTest::newRow("letra no ASCII") << R"("\é\🐢")" << QStringLiteral("é🐢");
    // The lone byte C3 must not combine with the first byte of the literal é that follows: the
    // byte is replaced and the letter survives.
    QTest::newRow("byte y letra") << R"("\u00c3é")" << QStringLiteral("\uFFFDé");
}

// The value reader and sinComillas must decode alike, and the output of both quoting functions
// must decode to the same text. The escapes need not come back with their original spelling.
void GramaticaPrueba::escapesComoElMotor() {
    QFETCH(QString, entre);
    QFETCH(QString, texto);
    QCOMPARE(textoAValor(entre), QVariant(texto));
    QCOMPARE(sinComillas(entre), texto);
    QCOMPARE(textoAValor(comillas(texto)), QVariant(texto));
    QCOMPARE(sinComillas(comillasDeEncabezado(texto)), texto);
}

// Con estos el motor no carga el archivo: el valor queda tal cual, para que siga igual.
void GramaticaPrueba::escapesQueElMotorNoLee_data() {
    QTest::addColumn<QString>("entre");
    QTest::newRow("pocas cifras") << R"("\u12")";
    QTest::newRow("cifras que no son") << R"("\uZZZZ")";
    QTest::newRow("mitad alta sola") << R"("\ud83d")";
    QTest::newRow("mitad baja sola") << R"("\udc22x")";
    QTest::newRow("mitad alta y una letra") << R"("\ud83dx")";
    // The last two halves form a valid pair, but the first high half has no partner, and that
    // alone keeps the whole string raw.
    QTest::newRow("dos mitades altas") << R"("\ud83d\ud83d\udc22")";
}

void GramaticaPrueba::escapesQueElMotorNoLee() {
    QFETCH(QString, entre);
    QCOMPARE(textoAValor(entre), crudo(entre));
    // Inside an array the bad string makes the entire array raw, so its brackets and contents are
    // written back unchanged.
    QCOMPARE(valorATexto(textoAValor(QLatin1Char('[') + entre + QLatin1Char(']'))), QLatin1Char('[') + entre + QLatin1Char(']'));
}

// comoValor turns a type name and its ordered properties into a Forma when it can represent them
// completely. Otherwise the result is an Interno that keeps the type and the pairs as they came.
void GramaticaPrueba::formas_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QVariant>("propiedades");
    QTest::addColumn<QVariant>("valor");
    using P = QList<std::pair<QString, QVariant>>;
    QTest::newRow("rectángulo") << "RectangleShape2D" << v(P{{"size", QPointF(10, 20)}})
                                << v(Forma{"RectangleShape2D", QPointF(10, 20), 16});
    // Without keys, the rectangle measures 20 by 20 and medidaDelMotor records that the size was
    // not in the text.
    Forma delMotor;
    delMotor.tamano = QPointF(20, 20);
    delMotor.medidaDelMotor = true;
    QTest::newRow("rectángulo sin claves") << "RectangleShape2D" << v(P{}) << v(delMotor);
    // Assigning a new Forma also resets the flag, so it has to be set again. A circle without keys
    // gets radius 10; its size field holds 32 by 32, as in the circle that does give a radius.
    delMotor = Forma{"CircleShape2D", QPointF(32, 32), 10};
    delMotor.medidaDelMotor = true;
    QTest::newRow("círculo sin claves") << "CircleShape2D" << v(P{}) << v(delMotor);
    // A Forma has no place for custom_solver_bias, so even with a valid size the result is an
    // Interno and the extra key is not lost.
    QTest::newRow("rectángulo con otra clave")
        << "RectangleShape2D" << v(P{{"size", QPointF(10, 20)}, {"custom_solver_bias", 0.5}})
        << v(Interno{"RectangleShape2D", {{"size", QPointF(10, 20)}, {"custom_solver_bias", 0.5}}});
    // The size must be a real vector: QPoint, which stands for Vector2i, is not converted. The
    // radius is more lenient and accepts the integer 5.
    QTest::newRow("medida que no es Vector2") << "RectangleShape2D" << v(P{{"size", QPoint(1, 2)}})
                                              << v(Interno{"RectangleShape2D", {{"size", QPoint(1, 2)}}});
    QTest::newRow("círculo") << "CircleShape2D" << v(P{{"radius", qlonglong(5)}})
                             << v(Forma{"CircleShape2D", QPointF(32, 32), 5});
    QTest::newRow("otro tipo") << "CapsuleShape2D" << v(P{{"radius", 5.0}})
                               << v(Interno{"CapsuleShape2D", {{"radius", 5.0}}});
}

void GramaticaPrueba::formas() {
    QFETCH(QString, tipo);
    QFETCH(QVariant, propiedades);
    QFETCH(QVariant, valor);
    const QVariant hecho = comoValor(tipo, propiedades.value<Pares>());
    QCOMPARE(hecho, valor);
    // The flag is compared on its own, so the check does not depend on whether equality between
    // two Forma values takes it into account.
    if (valor.metaType() == QMetaType::fromType<Forma>())
        QCOMPARE(hecho.value<Forma>().medidaDelMotor, valor.value<Forma>().medidaDelMotor);
}

// With tables, a reference is replaced by the value stored under its id, also inside an array and
// with blanks around the id. An unknown id, a null table or an id without quotes leaves the text
// raw.
void GramaticaPrueba::conTablas() {
    const Externos externos{{"1_abc", Recurso{"Texture2D", "res://a.png"}}};
    const Internos internos{{"Gradient_x", v(Interno{"Gradient", {}})}};
    QCOMPARE(leerPropiedad(u"ExtResource(\"1_abc\")", &externos, &internos), v(externos.value("1_abc")));
    QCOMPARE(leerPropiedad(u"[SubResource( \"Gradient_x\" )]", &externos, &internos),
             QVariant(QVariantList{internos.value("Gradient_x")}));
    QCOMPARE(leerPropiedad(u"ExtResource(\"2\")", &externos, &internos), crudo("ExtResource(\"2\")"));
    QCOMPARE(leerPropiedad(u"ExtResource(\"1_abc\")", nullptr, &internos), crudo("ExtResource(\"1_abc\")"));
    QCOMPARE(leerPropiedad(u"ExtResource(1_abc)", &externos, &internos), crudo("ExtResource(1_abc)"));
}

// A typed array stays raw as a whole, yet the resources it mentions must still be found, because
// their ids can change when the scene is written.
void GramaticaPrueba::referenciasDeCrudos() {
    const Externos externos{{"2_eqv8g", Recurso{"PackedScene", "res://caja.tscn"}},
                            {"3_k3wic", Recurso{"PackedScene", "res://bola.tscn"}}};
    const Internos internos{{"Gradient_x", v(Interno{"Gradient", {}})}};
    const QString texto = QStringLiteral(
        "Array[Resource]([ExtResource(\"2_eqv8g\"), ExtResource(\"3_k3wic\"), ExtResource(\"2_eqv8g\"), "
        "SubResource(\"Gradient_x\"), ExtResource(\"9\"), \"ExtResource(\\\"2_eqv8g\\\")\"])");
    const QVariant leido = leerPropiedad(texto, &externos, &internos);
    QCOMPARE(leido.metaType(), QMetaType::fromType<Crudo>());
    const Crudo c = leido.value<Crudo>();
    QCOMPARE(c.texto, texto);
    // Cada referencia una vez; la que no está en las tablas y la de adentro de la cadena no cuentan.
    QCOMPARE(c.referencias.size(), 3);
    // References are listed in order of first appearance, each as its original text with the value
    // it resolves to. Index 1 is therefore the 3_k3wic resource and index 2 the SubResource.
    QCOMPARE(c.referencias[0].first, QStringLiteral("ExtResource(\"2_eqv8g\")"));
    QCOMPARE(c.referencias[0].second, v(externos.value("2_eqv8g")));
    QCOMPARE(c.referencias[2].second, internos.value("Gradient_x"));

    // Al escribir, cada referencia pasa por el registro, la colgada queda sin id
    // y la cadena queda igual.
    const AlRecurso nuevo = [](const QVariant& r) {
        return r.metaType() == QMetaType::fromType<Recurso>() ? QStringLiteral("ExtResource(\"%1\")").arg(r.value<Recurso>().ruta.size())
                                                              : QStringLiteral("SubResource(\"G_1\")");
    };
    QString s;
    escribirValorEn(s, leido, nuevo, false, true);
    QCOMPARE(s, QStringLiteral("Array[Resource]([ExtResource(\"15\"), ExtResource(\"15\"), ExtResource(\"15\"), "
                               "SubResource(\"G_1\"), ExtResource(\"\"), \"ExtResource(\\\"2_eqv8g\\\")\"])"));
    // Para mostrar, el texto tal cual.
    QCOMPARE(valorATexto(leido), texto);
}

// Without a callback to write references, a resource is shown by its path, and a shape or internal
// resource by its type name. This text is for reading on screen; it does not hold enough to
// rebuild the value.
void GramaticaPrueba::textoParaMostrar() {
    QCOMPARE(valorATexto(v(Recurso{"Texture2D", "res://a.png"})), QStringLiteral("res://a.png"));
    QCOMPARE(valorATexto(v(Forma{})), QStringLiteral("RectangleShape2D"));
    QCOMPARE(valorATexto(v(Forma{"CircleShape2D", QPointF(), 3})), QStringLiteral("CircleShape2D"));
    QCOMPARE(valorATexto(v(Interno{"AtlasTexture", {}})), QStringLiteral("AtlasTexture"));
    QCOMPARE(valorATexto(QVariantList{v(Recurso{"Texture2D", "res://a.png"})}), QStringLiteral("[res://a.png]"));
}

MI_TOLVO_PRUEBA(GramaticaPrueba)
#include "gramatica_prueba.moc"
