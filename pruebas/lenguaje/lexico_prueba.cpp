/*
 * Cuts scripts into pieces and checks that nothing of the text is lost, that the names declared in
 * it are found, and that this stays within a time limit on very long or unclosed input. A text
 * goes through cortar, and its list is then drawn by describir, measured by revisarCobertura or
 * handed to buscarDeclarados, which needs the same text and list together. The later tests give
 * the raw script to the included translator instead, whose two name queries must agree with those
 * sets: every declared name, and the global ones.
 */
#include "lenguaje/lexico.h"

#include "comun/prueba.h"
#include "comun/reloj_cpu.h"
#include "comun/tablas.h"
#include "lenguaje/traductor.h"
#include "lenguaje/texto_al_azar.h"

#include <QDirIterator>
#include <QRandomGenerator>

using namespace quimbal::lexico;
using namespace Qt::StringLiterals;

namespace {

// The keywords matter to the cut itself: in "en %Jugador" the percent sign opens a path because
// "en" is a keyword, while in "a %b" it is left as a loose sign.
QList<Pieza> cortar(const QString& texto) {
    return separar(texto, pruebas::traductorIncluido().palabrasClave);
}

// "P(si) B( ) N(3)": la clase de cada pieza con su texto, para comparar de un vistazo.
QString describir(const QString& texto, const QList<Pieza>& piezas) {
    // Indexed by the piece's kind, so the order of the letters has to follow the order of that
    // enumeration: word, string, comment, number, path, annotation, blanks, other. A new kind
    // needs its letter in the same position.
    static const char* const letras = "PCKNRABO";
    QStringList partes;
    for (const Pieza& p : piezas)
        partes.append(QString(QChar(letras[p.tipo])) + u'(' + textoDe(texto, p).toString() + u')');
    return partes.join(u' ');
}

// Las piezas cubren el texto sin huecos, en orden, y cada una dice bien su línea.
QString revisarCobertura(const QString& texto, const QList<Pieza>& piezas) {
    // Holds where the next piece must begin. Together with the line below it is worked out here
    // from the text alone, so the lexer's own numbers are compared with an independent count.
    int esperado = 0;
    int linea = 1;
    for (const Pieza& p : piezas) {
        // Being different, not just greater, also catches a piece that overlaps the one before.
        if (p.inicio != esperado)
            return QStringLiteral("hueco en %1").arg(esperado);
        // An empty piece would slip through the gap check, since it ends where it begins and the
        // next one would still fit.
        if (p.fin <= p.inicio)
            return QStringLiteral("pieza vacía en %1").arg(p.inicio);
        if (p.linea != linea)
            return QStringLiteral("línea %1 en vez de %2 en %3").arg(p.linea).arg(linea).arg(p.inicio);
        linea += int(textoDe(texto, p).count(u'\n'));
        esperado = p.fin;
    }
    // Catches a tail that no piece took. With an empty text and an empty list both sides are 0,
    // which is correct.
    if (esperado != texto.size())
        return QStringLiteral("termina en %1 de %2").arg(esperado).arg(texto.size());
    return {};
}

// Files that cannot be opened are skipped without notice and a missing folder gives no entries, so
// the caller has to check how many texts came back.
QStringList textosDelCorpus() {
    QStringList textos;
    // This walk stays in the one folder, while the corpus walk below goes down into subfolders.
    QDirIterator guiones(QStringLiteral(MI_TOLVO_GUIONES), {QStringLiteral("*.tlv")}, QDir::Files);
    while (guiones.hasNext()) {
        QFile f(guiones.next());
        if (f.open(QIODevice::ReadOnly))
            textos.append(QString::fromUtf8(f.readAll()));
    }
    // Escenas y recursos del corpus: texto real con comillas, rutas y números de toda clase.
    QDirIterator corpus(pruebas::compartido() + u"/corpus/godot-demo-projects"_s,
                        {QStringLiteral("*.tscn"), QStringLiteral("*.tres"), QStringLiteral("*.godot")},
                        QDir::Files, QDirIterator::Subdirectories);
    while (corpus.hasNext()) {
        QFile f(corpus.next());
        if (f.open(QIODevice::ReadOnly))
            textos.append(QString::fromUtf8(f.readAll()));
    }
    return textos;
}

}  // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the table for
// the slot of the same name. That slot then runs once per row.
class LexicoPrueba : public QObject {
    Q_OBJECT

private slots:
    void piezas_data();
    void piezas();
    void lineas_data();
    void lineas();
    void cubreElCorpus();
    void cubreTextoAlAzar();
    void resiste_data();
    void resiste();
    void declarados();
    void declaradosSinInicioDeLinea_data();
    void declaradosSinInicioDeLinea();
    void cabezasSinCerrar_data();
    void cabezasSinCerrar();
};

// Many rows settle what a percent sign means. After something that can end a value (a name, a
// closing bracket, a string) it is the remainder sign; at the start, or after an opening
// parenthesis, an equals sign, a keyword or an annotation, it begins a path.
void LexicoPrueba::piezas_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("piezas");
    QTest::newRow("vacío") << "" << "";
    QTest::newRow("sin salto final") << "si x" << "P(si) B( ) P(x)";
    QTest::newRow("blancos juntos") << "a \t\r\n b" << "P(a) B( \t\r\n ) P(b)";
    QTest::newRow("avance de página no es blanco") << "a\fb" << "P(a) O(\f) P(b)";
    QTest::newRow("resto con espacio") << "a % b" << "P(a) B( ) O(%) B( ) P(b)";
    // Nothing comes before the sign, yet it is not a path, because a blank follows instead of a
    // name.
    QTest::newRow("resto ante número") << "% 2" << "O(%) B( ) N(2)";
    QTest::newRow("resto tras palabra") << "a %b" << "P(a) B( ) O(%) P(b)";
    QTest::newRow("ruta tras paréntesis") << "(%Jugador" << "O(() R(%Jugador)";
    QTest::newRow("ruta tras igual") << "= %Jugador" << "O(=) B( ) R(%Jugador)";
    QTest::newRow("ruta tras palabra clave") << "en %Jugador" << "P(en) B( ) R(%Jugador)";
    QTest::newRow("resto tras corchete") << "x[1] %y" << "P(x) O([) N(1) O(]) B( ) O(%) P(y)";
    QTest::newRow("ruta al principio") << "%Jugador.x" << "R(%Jugador) O(.) P(x)";
    QTest::newRow("ruta tras anotación") << "@onready %A" << "A(@onready) B( ) R(%A)";
    QTest::newRow("resto tras cadena") << "\"%d\" %x" << "C(\"%d\") B( ) O(%) P(x)";
    // Blanks, comments and line breaks do not make the lexer forget the closing parenthesis, so
    // the sign on the next line is still a remainder.
    QTest::newRow("resto tras cierre, con comentario") << "f() # c\n%x" << "P(f) O(() O()) B( ) K(# c) B(\n) O(%) P(x)";
    QTest::newRow("ruta con barras") << "$Cuerpo/Sprite2D.x" << "R($Cuerpo/Sprite2D) O(.) P(x)";
    QTest::newRow("ruta entre comillas") << "$\"Mi nodo/Hijo\".x" << "R($\"Mi nodo/Hijo\") O(.) P(x)";
    QTest::newRow("pesos solo") << "$(" << "R($) O(()";
    QTest::newRow("números") << "3.14 0x1F 1_000 2e5" << "N(3.14) B( ) N(0x1F) B( ) N(1_000) B( ) N(2e5)";
    // The exponent takes digits but no sign, so this comes out as three pieces, unlike 2e5 in the
    // row above.
    QTest::newRow("número con exponente negativo") << "1.0e-5" << "N(1.0e) O(-) N(5)";
    // The dot belongs to the number in 3.14, but here a letter follows and it has to stay apart as
    // member access.
    QTest::newRow("número y miembro") << "3.x" << "N(3) O(.) P(x)";
    QTest::newRow("dígito árabe") << "٣٤" << "N(٣٤)";
    // A plain string that is not closed ends before the line break, so the damage does not reach
    // the next line.
    QTest::newRow("cadena rota por el salto") << "\"abc\nx" << "C(\"abc) B(\n) P(x)";
    // The backslash carries the break into the string, which then goes on until its closing quote.
    QTest::newRow("barra antes del salto") << "'a\\\nb' c" << "C('a\\\nb') B( ) P(c)";
    QTest::newRow("comilla escapada") << "\"a\\\"b\"" << "C(\"a\\\"b\")";
    // A triple string does cross lines, and without a close it takes everything to the end,
    // including what looks like a comment.
    QTest::newRow("triple sin cerrar") << "\"\"\"abc\n#x" << "C(\"\"\"abc\n#x)";
    // The text ends right after the backslash, so there is no escaped character to take and the
    // piece must stop at the end of the text.
    QTest::newRow("barra sola al final") << "\"abc\\" << "C(\"abc\\)";
    // The letter r joins the string only when a quote follows it; alone, at the end, it is an
    // ordinary word.
    QTest::newRow("cadena cruda") << "r\"a\\d\" r" << "C(r\"a\\d\") B( ) P(r)";
    // The carriage return stays in the comment, but the line feed must not, or the break would not
    // be a blank.
    QTest::newRow("comentario con retorno") << "#x\r\ny" << "K(#x\r) B(\n) P(y)";
    QTest::newRow("anotación") << "@exportar variable" << "A(@exportar) B( ) P(variable)";
    QTest::newRow("arroba sola") << "@ x" << "A(@) B( ) P(x)";
    // Un emoji son dos unidades UTF-16: dos piezas Otro, una por unidad.
    QTest::newRow("emoji fuera de cadena") << "a🎮b"
                                           << u"P(a) O("_s + QChar(0xD83C) + u") O("_s + QChar(0xDFAE) + u") P(b)"_s;
    QTest::newRow("palabra con acento") << "café=1" << "P(café) O(=) N(1)";
}

void LexicoPrueba::piezas() {
    QFETCH(QString, texto);
    QFETCH(QString, piezas);
    const QList<Pieza> lista = cortar(texto);
    // The description shows kinds and texts but not positions or lines, which is why the coverage
    // check follows.
    QCOMPARE(describir(texto, lista), piezas);
    QCOMPARE(revisarCobertura(texto, lista), QString());
}

void LexicoPrueba::lineas_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("pieza");
    QTest::addColumn<int>("linea");
    // Two breaks inside the string and one after it: 1 + 3 = 4.
    QTest::newRow("tras triple de tres líneas") << "x = \"\"\"uno\ndos\ntres\"\"\"\nfin" << "fin" << 4;
    QTest::newRow("tras blancos") << "a\n\n\n  b" << "b" << 4;
    QTest::newRow("tras cadena continuada") << "'a\\\nb'\nc" << "c" << 3;
    // Quoted paths can hold a break too, and it must count for the pieces that follow.
    QTest::newRow("tras ruta con salto") << "$\"a\\\nb\" c" << "c" << 2;
    QTest::newRow("primera línea") << "uno" << "uno" << 1;
}

void LexicoPrueba::lineas() {
    QFETCH(QString, texto);
    QFETCH(QString, pieza);
    QFETCH(int, linea);
    const QList<Pieza> lista = cortar(texto);
    for (const Pieza& p : lista) {
        // Compares whole pieces and stops at the first match, so the text looked for must not
        // appear earlier as a piece of its own.
        if (textoDe(texto, p) == pieza) {
            QCOMPARE(p.linea, linea);
            return;
        }
    }
    // Without this, a row whose piece never came out would pass without comparing anything.
    QFAIL("no apareció la pieza");
}

void LexicoPrueba::cubreElCorpus() {
    const QStringList textos = textosDelCorpus();
    // If the corpus were not found the loop would have nothing to check and the test would pass,
    // so a minimum is required first.
    QVERIFY(textos.size() > 100);
    for (const QString& texto : textos)
        QCOMPARE(revisarCobertura(texto, cortar(texto)), QString());
}

void LexicoPrueba::cubreTextoAlAzar() {
    // A fixed seed gives the same texts on each run, so the round number in the message is enough
    // to find the failing one again.
    QRandomGenerator azar(20260415);
    for (int vuelta = 0; vuelta < 300; ++vuelta) {
        const QString texto = pruebas::textoAlAzar(azar, 1 + int(azar.bounded(400)));
        const QString falla = revisarCobertura(texto, cortar(texto));
        QVERIFY2(falla.isEmpty(), qPrintable(falla + u" en la vuelta "_s + QString::number(vuelta)));
    }
}

// Long or unclosed texts where looking ahead again from each piece would make the time grow with
// the square of the length.
void LexicoPrueba::resiste_data() {
    QTest::addColumn<QString>("texto");
    QRandomGenerator azar(7);
    QTest::newRow("cadena sin cerrar") << "x = \"sin cerrar\ny = 'tampoco";
    QTest::newRow("triple sin cerrar") << u"\"\"\""_s + QString(200000, u'a');
    QTest::newRow("barra sola al final") << "\"\\";
    QTest::newRow("solo una barra") << "\\";
    QTest::newRow("muchas comillas") << QString(300000, u'"');
    QTest::newRow("muchas triples abiertas") << u"'''\n"_s.repeated(50000);
    // Nine characters by 120000 make 1080000 in a single line, with no break where the work could
    // start afresh.
    QTest::newRow("línea muy larga") << u"a.b(\"c\") "_s.repeated(120000);
    QTest::newRow("porcentajes en cadena") << u"%a"_s.repeated(200000);
    // The brace never closes, so the search for members has to walk to the end of the text.
    QTest::newRow("enumeración sin cerrar") << u"enumeracion E {A, "_s + u"B, "_s.repeated(100000);
    QTest::newRow("parámetros sin cerrar") << u"funcion f("_s + u"a: Entero, ("_s.repeated(50000);
    QTest::newRow("un mega al azar") << pruebas::textoAlAzar(azar, 1 << 20);
}

void LexicoPrueba::resiste() {
    QFETCH(QString, texto);
    // The clock covers both the cut and the search for names. The coverage check stays outside, so
    // its own cost does not count against the limit.
    pruebas::RelojDeCpu reloj;
    const QList<Pieza> lista = cortar(texto);
    const Declarados d = buscarDeclarados(texto, lista, pruebas::traductorIncluido().virtuales);
    Q_UNUSED(d);
    const qint64 ms = reloj.milisegundos();
    QVERIFY2(ms < 1000, qPrintable(QString::number(ms) + u" ms"_s));
    QCOMPARE(revisarCobertura(texto, lista), QString());
}

void LexicoPrueba::declarados() {
    const QString guion = QStringLiteral(
        "basado_en Nodo2D\n"
        "basado_en Personaje2D\n"
        "variable a: Entero = 1\n"
        "funcion mover(x: Par, y := 3):\n"
        "\tvariable b = 2\n"
        "\tpor_cada i en rango(3):\n"
        "\t\tpendiente\n"
        "enumeracion Estado {QUIETO, SALTANDO}\n"
        "funcion _al_iniciar():\n"
        "\tpendiente\n");
    const Declarados d = buscarDeclarados(guion, cortar(guion), pruebas::traductorIncluido().virtuales);
    const QSet<QString> todos{u"a"_s, u"b"_s, u"mover"_s, u"x"_s, u"y"_s, u"i"_s,
                              u"Estado"_s, u"QUIETO"_s, u"SALTANDO"_s};
    // Left out are b, which is indented, the parameters x and y, and the loop variable i. The name
    // _al_iniciar is in neither set, because it is one of the virtual functions passed to the
    // search.
    const QSet<QString> globales{u"a"_s, u"mover"_s, u"Estado"_s, u"QUIETO"_s, u"SALTANDO"_s};
    QCOMPARE(d.todos, todos);
    QCOMPARE(d.globales, globales);
    QCOMPARE(d.tipoDe.value(u"a"_s), u"Entero"_s);
    QCOMPARE(d.tipoDe.value(u"x"_s), u"Par"_s);
    // With := the type is inferred, so there is no written type to record.
    QVERIFY(!d.tipoDe.contains(u"y"_s));
    QCOMPARE(d.basadoEn, u"Personaje2D"_s);  // gana la última
    // The translator starts from the raw script and must reach the same two sets as the direct
    // call.
    QCOMPARE(pruebas::traductorIncluido().nombresDeclarados(guion), globales);
    QCOMPARE(pruebas::traductorIncluido().nombresDelScript(guion), todos);
}

void LexicoPrueba::declaradosSinInicioDeLinea_data() {
    QTest::addColumn<QString>("guion");
    QTest::addColumn<QStringList>("todos");
    QTest::addColumn<QStringList>("globales");
    // A variable is global only when its keyword opens the line. Here another word comes first, so
    // v is declared but not global, and an annotation has the same effect.
    QTest::newRow("estático") << "estatico variable v" << QStringList{"v"} << QStringList{};
    QTest::newRow("con anotación") << "@export variable v" << QStringList{"v"} << QStringList{};
    QTest::newRow("función en cualquier lugar") << "  funcion f(): pass" << QStringList{"f"} << QStringList{"f"};
    // The virtual function's own name is dropped, but its parameters are still names of the
    // script.
    QTest::newRow("virtual no cuenta") << "funcion _hacer_siempre(delta):" << QStringList{"delta"} << QStringList{};
    QTest::newRow("enumeración anónima") << "enumeracion {A, B = 2, C}" << QStringList{"A", "B", "C"}
                                         << QStringList{"A", "B", "C"};
    QTest::newRow("enumeración con sangría") << "\tenumeracion E {A}" << QStringList{"E", "A"} << QStringList{};
    QTest::newRow("aviso y clase") << "aviso listo(x)\nclase Bala:" << QStringList{"listo", "Bala"}
                                   << QStringList{"listo", "Bala"};
    // Only names at the first level of the parentheses are parameters: b and c are arguments of g,
    // and e is part of a default value.
    QTest::newRow("parámetros anidados") << "funcion f(a = g(b, c), d: Lista = [e]):"
                                         << QStringList{"f", "a", "d"} << QStringList{"f"};
    QTest::newRow("sin nombre tras la palabra") << "variable = 3\nfuncion (x):"
                                                << QStringList{"x"} << QStringList{};
    // Cabezas sin cerrar, unas dentro de otras: cada una junta lo suyo hasta el final.
    QTest::newRow("enumeraciones anidadas sin cerrar") << "enumeracion A {x, enumeracion B {y, z"
                                                       << QStringList{"A", "x", "enumeracion", "B", "y", "z"}
                                                       << QStringList{"A", "x", "enumeracion", "y", "z"};
    QTest::newRow("enumeración con sangría dentro de una global") << "enumeracion {a,\n enumeracion {b}"
                                                                  << QStringList{"a", "enumeracion", "b"}
                                                                  << QStringList{"a", "enumeracion", "b"};
    QTest::newRow("global tras una con sangría") << " enumeracion {a, b}\nenumeracion {c}"
                                                 << QStringList{"a", "b", "c"} << QStringList{"c"};
    // For f, the first level holds a and the word funcion; for g, it holds b and d, with c one
    // level deeper. Both function names are global, since a function counts anywhere in the line.
    QTest::newRow("funciones anidadas sin cerrar") << "funcion f(a, funcion g(b, (c), d"
                                                   << QStringList{"f", "a", "funcion", "g", "b", "d"}
                                                   << QStringList{"f", "g"};
    // Any closing sign lowers the depth by one, whatever opened it. The depth goes 1, 2 at the
    // bracket and back to 1 at the parenthesis, so c is a parameter and b is not.
    QTest::newRow("cierre de otra clase") << "funcion f(a, [b) , c"
                                          << QStringList{"f", "a", "c"} << QStringList{"f"};
}

void LexicoPrueba::declaradosSinInicioDeLinea() {
    QFETCH(QString, guion);
    QFETCH(QStringList, todos);
    QFETCH(QStringList, globales);
    QCOMPARE(pruebas::traductorIncluido().nombresDelScript(guion), QSet<QString>(todos.begin(), todos.end()));
    QCOMPARE(pruebas::traductorIncluido().nombresDeclarados(guion), QSet<QString>(globales.begin(), globales.end()));
}

// Un mega de cabezas que nunca cierran: hallar lo declarado y traducir son lineales.
void LexicoPrueba::cabezasSinCerrar_data() {
    QTest::addColumn<QString>("guion");
    // Dividing by the length of the fragment keeps each row near 1048576 characters: here 12
    // characters by 87381 repeats, and 16 by 65536 in the next row.
    QTest::newRow("enumeraciones") << u"enumeracion{"_s.repeated((1 << 20) / 12);
    QTest::newRow("enumeraciones con nombre y miembro") << u"enumeracion E{A,"_s.repeated((1 << 20) / 16);
    QTest::newRow("funciones") << u"funcion("_s.repeated((1 << 20) / 8);
    QTest::newRow("funciones con parámetro") << u"funcion f(a,"_s.repeated((1 << 20) / 12);
}

void LexicoPrueba::cabezasSinCerrar() {
    QFETCH(QString, guion);
    // Obtained before the clock starts, so that getting the translator is not part of the measure.
    const quimbal::Traductor& t = pruebas::traductorIncluido();
    pruebas::RelojDeCpu reloj;
    const QSet<QString> nombres = t.nombresDeclarados(guion);
    // Takes the time so far and starts again, so each phase is held to its own limit.
    const qint64 buscar = reloj.reempezar();
    const QString gd = t.traducir(guion, nombres).texto;
    const qint64 traducir = reloj.milisegundos();
    QVERIFY2(buscar < 1000, qPrintable(QString::number(buscar) + u" ms al buscar"_s));
    QVERIFY2(traducir < 2000, qPrintable(QString::number(traducir) + u" ms al traducir"_s));
    QVERIFY(!gd.isEmpty());
}

// The class is declared in a .cpp and not in a header, so the .moc below has to be included here,
// after it.
MI_TOLVO_PRUEBA(LexicoPrueba)
#include "lexico_prueba.moc"
