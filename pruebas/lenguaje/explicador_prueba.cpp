/*
 * Checks with Qt Test how Explicador loads its JSON table and how it turns one engine message, or
 * one word taken from it, into Spanish text for two school levels. The loading tests build their
 * own Explicador, because they replace its tables, while the rows of mensaje and palabras share
 * one const instance that is built on first use with the small translator. Qt runs the private
 * slots in order and feeds a test from the slot of the same name ending in _data. Texts are
 * indexed by level: 0 is the first cycle, shown in capitals, and 1 is the second.
 */
#include "lenguaje/explicador.h"

#include "comun/prueba.h"
#include "traductor_chico.h"

#include <QtTest>

using quimbal::ErrorExplicado;
using quimbal::Explicador;
using quimbal::Nivel;

namespace {

// The function-local static is built on the first call, so the table is parsed once however many
// rows use it. It is handed out as const, which keeps one row from changing what the next one
// sees.
const Explicador& incluido() {
    static const Explicador e = [] {
        Explicador x;
        // Just the address is stored, so the translator has to outlive this static instance.
        x.traductor = &traductorChico();
        // The result is not checked here. tablaIncluida does that, and a failed load would show up
        // in mensaje as empty ids.
        x.cargarIncluida();
        return x;
    }();
    return e;
}

// Keeps the table order, which matters as much as the ids themselves: the first entry whose
// pattern matches a message wins, as patronVacioTapaLosDemas shows.
QStringList ids(const Explicador& e) {
    QStringList r;
    for (const Explicador::Entrada& entrada : e.entradas)
        r << entrada.id;
    return r;
}

// Lives at file level because a Qt message handler is a plain function and cannot carry its own
// state. Whoever installs the handler must clear the list first.
QStringList avisosCapturados;

// Stores warnings and swallows other kinds of message, so the list can be compared as a whole with
// the one warning a test expects.
void capturarAviso(QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
    if (tipo == QtWarningMsg)
        avisosCapturados << texto;
}

}  // namespace

// The slot names are what ties rows to tests: mensaje_data fills the table that mensaje reads with
// QFETCH. Renaming one without the other breaks the pair.
class ExplicadorPrueba : public QObject {
    Q_OBJECT

private slots:
    void tablaIncluida();
    void cargaFallidaNoToca_data();
    void cargaFallidaNoToca();
    void sinErroresReemplazaLoDemas();
    void patronMalAvisaYSigue();
    void patronVacioTapaLosDemas();
    void cargarDosVecesReemplaza();
    void ignorarVacioTiraTodo();
    void tipoSinTextoDelNivel();
    void mensaje_data();
    void mensaje();
    void textoVacioDelNivel();
    void palabras_data();
    void palabras();
    void sinTraductor();
};

void ExplicadorPrueba::tablaIncluida() {
    Explicador e;
    QVERIFY(e.cargarIncluida());
    // The full list, in order. An entry moved ahead of a more specific one could take its
    // messages, and algo_inesperado sits last so that the others are tried before it.
    const QStringList esperados = {
        "nombre_no_existe", "funcion_no_existe", "miembro_no_existe", "tipo_en_variable", "tipo_en_asignacion",
        "tipo_en_argumento", "sobran_datos", "faltan_datos", "aviso_no_manda_datos", "aviso_manda_mas_datos",
        "aviso_manda_menos_datos", "operacion_imposible", "operacion_imposible_al_jugar",
        "nombre_repetido", "bloque_vacio", "texto_sin_cerrar", "no_siempre_entrega", "no_debe_entregar",
        "tipo_de_nodo_no_existe", "tipo_no_existe", "constante", "solo_lectura", "tipo_no_se_sabe",
        "conversion_imposible", "nulo_propiedad", "nulo_funcion", "clave_no_existe", "propiedad_no_existe_al_jugar",
        "funcion_no_existe_al_jugar", "lugar_de_lista", "dividir_por_cero", "nodo_no_encontrado",
        "archivo_no_encontrado", "se_llama_sin_parar", "espacios_en_vez_de_tab", "sangria_no_coincide",
        "sangria_de_mas", "sangria_afuera", "falta_dos_puntos", "falta_cerrar", "asignacion_en_expresion",
        "palabra_desconocida_afuera", "palabra_reservada", "funcion_sin_valor", "firma_distinta",
        "propiedad_como_funcion", "recorrer_nulo", "aviso_no_existe", "ya_tiene_padre", "guion_en_otro_nodo",
        "falta_esperar", "cuenta_sin_terminar", "algo_inesperado"};
    QCOMPARE(ids(e), esperados);
    QCOMPARE(e.ignorar.size(), 6);
    QCOMPARE(e.ignorar.first().pattern(), QStringLiteral("^Failed to load script "));
    // Both levels must describe the same number of types. Index 0 holds the first-cycle wording
    // and index 1 the second-cycle one.
    QCOMPARE(e.tipos[0].size(), 15);
    QCOMPARE(e.tipos[1].size(), 15);
    QCOMPARE(e.tipos[1].value("previously freed"), QStringLiteral("algo que ya se eliminó"));
    QCOMPARE(e.operaciones.size(), 14);
    QCOMPARE(e.operaciones.value("%"), QStringLiteral("sacar el resto de"));
    QCOMPARE(e.otroTipo[0], QStringLiteral("un nodo"));
    // The second-cycle fallback carries a placeholder for the class name, so tipo("Sprite2D", 1)
    // gives «Imagen2D» inside it. The first-cycle fallback has none and says "un nodo" for
    // whatever class arrives.
    QCOMPARE(e.otroTipo[1], QStringLiteral("algo del tipo «{clase}»"));
    QVERIFY(e.propios.contains(QStringLiteral("otro_guion_con_error")));
    // Member types by base type. They let an assignment such as a String to Vector2.x be told
    // apart from one to a member that does not exist.
    QCOMPARE(e.campos.value("Vector2").value("x"), QStringLiteral("float"));
    QCOMPARE(e.campos.value("Color").value("a8"), QStringLiteral("int"));
    // Counted from the end: 53 - 19 = 34, which is espacios_en_vez_de_tab in the list above.
    // Adding or removing an entry after that one shifts the index and this number has to follow.
    QVERIFY(e.entradas[e.entradas.size() - 19].renglonSiguiente);
    QVERIFY(e.sinExplicacion[0].startsWith(QStringLiteral("algo no anduvo")));
    QVERIFY(e.entradas[0].siEsDeGodot[1].startsWith(QStringLiteral("Este tipo de nodo")));
    // Index 6 is sobran_datos, whose alternative text is used when the function expects zero
    // values.
    QVERIFY(e.entradas[6].siNEsCero[0].contains(QStringLiteral("no lleva nada adentro")));
    // Index 1 is funcion_no_existe, which defines neither alternative. Missing alternatives must
    // load as empty strings.
    QVERIFY(e.entradas[1].siEsDeGodot[0].isEmpty() && e.entradas[1].siNEsCero[1].isEmpty());
}

// Inputs that must be refused before anything is replaced: a JSON array, an object with no keys,
// truncated JSON and no bytes at all.
void ExplicadorPrueba::cargaFallidaNoToca_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("lista") << QByteArray("[]");
    QTest::newRow("objeto vacío") << QByteArray("{}");
    QTest::newRow("no es JSON") << QByteArray("{\"errores\": [");
    QTest::newRow("nada") << QByteArray();
}

// Loads the good table first so there is something to lose. The sizes checked afterwards are the
// same ones tablaIncluida expects.
void ExplicadorPrueba::cargaFallidaNoToca() {
    QFETCH(QByteArray, json);
    Explicador e;
    QVERIFY(e.cargarIncluida());
    QVERIFY(!e.cargar(json));
    QCOMPARE(e.entradas.size(), 53);
    QCOMPARE(e.ignorar.size(), 6);
    QCOMPARE(e.tipos[1].size(), 15);
    QCOMPARE(e.operaciones.size(), 14);
}

// A false result does not mean the tables are untouched. A valid object without "errores" reports
// failure, yet it replaces the whole content: the sections it brings are loaded and the ones it
// lacks become empty.
void ExplicadorPrueba::sinErroresReemplazaLoDemas() {
    Explicador e;
    QVERIFY(e.cargarIncluida());
    QVERIFY(!e.cargar(R"({"tipos": {"int": {"primer_ciclo": "un numerito", "segundo_ciclo": "un entero"}}})"));
    QVERIFY(e.entradas.isEmpty());
    QCOMPARE(e.tipos[0], (QHash<QString, QString>{{"int", "un numerito"}}));
    QCOMPARE(e.tipos[1], (QHash<QString, QString>{{"int", "un entero"}}));
    QVERIFY(e.ignorar.isEmpty());
    QVERIFY(e.operaciones.isEmpty());
    QCOMPARE(e.otroTipo, (Explicador::PorNivel{}));
    QCOMPARE(e.sinExplicacion, (Explicador::PorNivel{}));
    // Sin entradas ni textos, cada error da un texto vacío.
    const QList<ErrorExplicado> r = e.explicar(QStringLiteral("ERROR: Unterminated string."), Nivel::SegundoCiclo);
    // The error is still reported with its original message, minus the "ERROR: " prefix, so a
    // caller can tell "no explanation" from "no error".
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.first().texto, QString());
    QCOMPARE(r.first().original, QStringLiteral("Unterminated string."));
}

// A lone "(" is not a valid regular expression. That entry is dropped with a warning that names
// its id, its neighbours are kept in order and the load counts as successful.
void ExplicadorPrueba::patronMalAvisaYSigue() {
    avisosCapturados.clear();
    // The handler is global to the process, so the previous one is kept to be put back.
    const QtMessageHandler anterior = qInstallMessageHandler(capturarAviso);
    Explicador e;
    const bool cargo = e.cargar(R"({"errores": [
        {"id": "uno", "patron": "^a$", "segundo_ciclo": "a"},
        {"id": "roto", "patron": "(", "segundo_ciclo": "nunca"},
        {"id": "tres", "patron": "^c$", "segundo_ciclo": "c"}]})");
    // Restored before the first check on purpose: a failing QVERIFY returns from the function at
    // once and would leave the capturing handler installed for the tests that follow.
    qInstallMessageHandler(anterior);
    QVERIFY(cargo);
    QCOMPARE(ids(e), (QStringList{"uno", "tres"}));
    // The reason is asked from Qt instead of being written out, so the test does not depend on the
    // wording of its regex engine. The check that it isn't empty makes the comparison below prove
    // that a reason was printed.
    const QString motivo = QRegularExpression(QStringLiteral("(")).errorString();
    QVERIFY(!motivo.isEmpty());
    QCOMPARE(avisosCapturados, QStringList{QStringLiteral("Mi Quimbal: el patrón de «roto» está mal: ") + motivo});
}

// The first entry has no "patron", which loads as an empty expression that matches at the start of
// whatever text it gets. Since the first match wins, the exact pattern in second place is not
// reached. The text also comes out with its first letter capitalised.
void ExplicadorPrueba::patronVacioTapaLosDemas() {
    Explicador e;
    QVERIFY(e.cargar(R"({"errores": [
        {"id": "todo", "segundo_ciclo": "cualquier cosa"},
        {"id": "texto", "patron": "^Unterminated string\\.$", "segundo_ciclo": "texto"}]})"));
    const ErrorExplicado r = e.explicarMensaje(QStringLiteral("Unterminated string."), Nivel::SegundoCiclo);
    QCOMPARE(r.id, QStringLiteral("todo"));
    QCOMPARE(r.texto, QStringLiteral("Cualquier cosa"));
}

// The second load must not merge with the first. Sections absent from the new JSON, such as
// "tipos" and "ignorar", end up empty, and the 14 operations shrink to the single one given.
void ExplicadorPrueba::cargarDosVecesReemplaza() {
    Explicador e;
    QVERIFY(e.cargarIncluida());
    QVERIFY(e.cargar(R"({"errores": [{"id": "solo", "patron": "x", "primer_ciclo": "equis"}],
                         "operaciones": {"+": "juntar"}})"));
    QCOMPARE(ids(e), QStringList{"solo"});
    QVERIFY(e.ignorar.isEmpty());
    QVERIFY(e.tipos[0].isEmpty() && e.tipos[1].isEmpty());
    QVERIFY(e.campos.isEmpty());
    QCOMPARE(e.operaciones, (QHash<QString, QString>{{"+", "juntar"}}));
    QCOMPARE(e.sinExplicacion, (Explicador::PorNivel{}));
    // The second-cycle text was not given, so it is stored as an empty string.
    QCOMPARE(e.entradas.first().texto, (Explicador::PorNivel{"equis", ""}));
}

// Un patrón vacío (o lo que no es texto) coincide con todo: no queda ningún error.
void ExplicadorPrueba::ignorarVacioTiraTodo() {
    // The 3 is not a string and becomes an empty pattern, which is kept in the list instead of
    // being discarded. It then matches both error lines, so explicar returns nothing.
    Explicador e;
    QVERIFY(e.cargar(R"({"errores": [{"id": "x", "patron": ""}], "ignorar": [3]})"));
    QCOMPARE(e.ignorar.size(), 1);
    QVERIFY(e.explicar(QStringLiteral("SCRIPT ERROR: Unterminated string.\nERROR: lo que sea"), Nivel::SegundoCiclo)
                .isEmpty());
}

// A type that is in the table but lacks text for the level gives an empty string, not the
// fallback. The fallback is for types the table does not have, such as float here. The result of
// cargar is left unchecked because without "errores" it is false.
void ExplicadorPrueba::tipoSinTextoDelNivel() {
    Explicador e;
    e.cargar(R"({"tipos": {"int": {"segundo_ciclo": "un entero"}}, "otro_tipo": {"primer_ciclo": "otra cosa"}})");
    QVERIFY(e.tipos[0].contains("int"));
    QCOMPARE(e.tipo(QStringLiteral("int"), 0), QString());
    QCOMPARE(e.tipo(QStringLiteral("float"), 0), QStringLiteral("otra cosa"));
    QCOMPARE(e.tipo(QStringLiteral("int"), 1), QStringLiteral("un entero"));
}

// Un mensaje solo, con el traductor chico.
void ExplicadorPrueba::mensaje_data() {
    QTest::addColumn<QString>("mensaje");
    // The level travels as an int, which lets one row pass a value outside the two named levels.
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("texto");
    QTest::newRow("operandos, primer ciclo")
        << "Invalid operands 'String' and 'int' in operator '+'." << 0 << "operacion_imposible_al_jugar"
        << "NO SE PUEDE SUMAR UN TEXTO CON UN NÚMERO.";
    // The expected count is 0, so the alternative text for zero is chosen. The sentence starts
    // with «, which has no capital form, and the name after it stays in lower case.
    QTest::newRow("ningún dato, el « queda")
        << "Too many arguments for \"saltar()\" call. Expected at most 0 but received 1." << 1 << "sobran_datos"
        << "«saltar» no recibe ningún dato y le pasaste 1. Dejá los paréntesis vacíos.";
    QTest::newRow("n2 llena {n}") << "Out of bounds get index '5' (on base: 'Array')." << 1 << "lugar_de_lista"
                                  << "La lista no tiene la posición 5. Las posiciones empiezan en 0 y llegan hasta "
                                     "cantidad_total() menos 1.";
    // The outer blanks and the "Parse Error: " prefix are removed before the patterns are tried.
    QTest::newRow("Parse Error y blancos")
        << "  Parse Error: Unterminated string.  " << 1 << "texto_sin_cerrar"
        << "Un texto quedó sin cerrar: le falta la comilla del final.";
    QTest::newRow("archivo sin res://") << "Cannot open file 'res://sonidos/x.wav'." << 1 << "archivo_no_encontrado"
                                         << "No se encontró el archivo «sonidos/x.wav». Revisá que exista y que el "
                                            "nombre esté bien escrito.";
    // No pattern matches, so the id stays empty and the text is the general one for the level.
    QTest::newRow("ninguna, primer ciclo") << "Something odd." << 0 << ""
                                           << "ALGO NO ANDUVO EN ESTE BLOQUE. MOSTRÁSELO A LA SEÑO O AL PROFE.";
    QTest::newRow("otro nivel es segundo ciclo")
        << "Unterminated string." << 7 << "texto_sin_cerrar" << "Un texto quedó sin cerrar: le falta la comilla del final.";
    // Redacciones de Godot 4.6 que no traen todos los datos, o los traen en otro orden.
    QTest::newRow("conversión sin el tipo de origen")
        << "Invalid cast. Could not convert value to \"int\"." << 1 << "conversion_imposible"
        << "Ese valor no se puede convertir en el tipo que pediste con «que_sea». Revisá qué guarda antes de "
           "convertirlo.";
    // The message gives the expected count but not the received one, so the text says "otra
    // cantidad" instead of inventing a number.
    QTest::newRow("solo la cantidad esperada")
        << "Invalid call to function 'saltar' in base 'Node2D'. Expected 1 argument(s)." << 1 << "faltan_datos"
        << "«saltar» recibe 1 dato y le pasaste otra cantidad. Fijate cuántos pusiste entre los paréntesis.";
    // Same engine wording as the row above, but with 0 expected nothing can be missing. The id
    // therefore changes from faltan_datos to sobran_datos.
    QTest::newRow("no espera ninguno, primer ciclo")
        << "Invalid call to function 'saltar' in base 'Node2D'. Expected 0 arguments." << 0 << "sobran_datos"
        << "«SALTAR» NO LLEVA NADA ADENTRO. SACALE LO QUE PUSISTE.";
    QTest::newRow("no espera ninguno, segundo ciclo")
        << "Invalid call to function 'saltar' in base 'Node2D'. Expected 0 arguments." << 1 << "sobran_datos"
        << "«saltar» no recibe ningún dato. Dejá los paréntesis vacíos.";
    // This wording names no operator, so there is no verb to look up and "usar" takes its place.
    QTest::newRow("operador de asignación")
        << "Invalid operands \"String\" and \"int\" for assignment operator." << 1 << "operacion_imposible"
        << "No se puede usar un texto y un número entero. Revisá qué guarda cada lado: para hacer cuentas los dos tienen que ser números (a_entero o a_decimal convierten un texto en número).";
    QTest::newRow("operador del analizador")
        << "Invalid operands \"String\" and \"int\" for \"+\" operator." << 0 << "operacion_imposible"
        << "NO SE PUEDE SUMAR UN TEXTO CON UN NÚMERO.";
    // The numbers arrive in the opposite order, received 3 and then expected 2, and must not be
    // swapped in the text.
    QTest::newRow("recibidos antes que esperados")
        << "Too many arguments for \"Vector2()\" constructor. Received 3 but expected 2." << 1 << "sobran_datos"
        << "«Vector2» recibe como mucho 2 datos y le pasaste 3. Sacale los que sobran.";
    QTest::newRow("de un tipo a otro")
        << "Invalid type in function 'look_at' in base 'Node2D'. Cannot convert argument 1 from String to Vector2." << 1
        << "tipo_en_argumento" << "«mirar_hacia» espera un Par (x, y) en el lugar 1, y recibió un texto.";
    // What surrounds the name, "@GDScript::" before and " (Callable)" after, is dropped and leaves
    // "load".
    QTest::newRow("función de un llamable")
        << "Invalid type in function '@GDScript::load (Callable)'. Cannot convert argument 1 from Array to String." << 1
        << "tipo_en_argumento" << "«load» espera un texto en el lugar 1, y recibió una lista.";
    QTest::newRow("llamable nulo")
        << "Attempt to call function 'null::abrir (Callable)' on a null instance." << 1 << "nulo_funcion"
        << "Querés usar «abrir», pero el objeto está vacío (nulo): no existe, todavía no se creó o ya se eliminó. "
           "Revisá la ruta del nodo.";
    QTest::newRow("señal sin su función")
        << "Error calling from signal 'timeout' to callable: 'Node2D(escenario.gd)::_on_timer_timeout': Method not "
           "found."
        << 1 << "funcion_no_existe_al_jugar"
        << "Nodo2D no tiene la función «_on_timer_timeout». Revisá cómo está escrita o si es el nodo correcto.";
    QTest::newRow("clase con su guion")
        << "Invalid call. Nonexistent function 'volar' in base 'CharacterBody2D (jugador.gd)'." << 1
        << "funcion_no_existe_al_jugar"
        << "Personaje2D no tiene la función «volar». Revisá cómo está escrita o si es el nodo correcto.";
    QTest::newRow("archivo con el tipo esperado")
        << "Resource file not found: res://sonidos/salto.wav (expected type: AudioStream)" << 1
        << "archivo_no_encontrado"
        << "No se encontró el archivo «sonidos/salto.wav». Revisá que exista y que el nombre esté bien escrito.";
    // The suggestion at the end is ignored. Because the translator knows velocity, the text for
    // engine names is used.
    QTest::newRow("nombre del motor con sugerencia")
        << "Identifier \"velocity\" not declared in the current scope. Did you mean to use \"get_velocity\"?" << 1
        << "nombre_no_existe"
        << "Este tipo de nodo no tiene «velocidad». Fijate si el código está en el nodo correcto, o si hace falta "
           "otro tipo de nodo.";
    QTest::newRow("lista tipada al escribir")
        << "Out of bounds set index '7' (on base: 'Array[Node]')" << 1 << "lugar_de_lista"
        << "La lista no tiene la posición 7. Las posiciones empiezan en 0 y llegan hasta cantidad_total() menos 1.";
    // "vacio" está en la tabla pero sin nombre en castellano: no es del motor.
    QTest::newRow("nombre del motor sin castellano")
        << "Identifier \"vacio\" not declared in the current scope." << 1 << "nombre_no_existe"
        << "«vacio» todavía no existe en esta parte del programa. Revisá que esté bien escrito, o creá la variable "
           "antes de usarla.";
}

// explicarMensaje receives a bare message with no output around it, so file and line stay at their
// empty values in each row.
void ExplicadorPrueba::mensaje() {
    QFETCH(QString, mensaje);
    QFETCH(int, nivel);
    QFETCH(QString, id);
    QFETCH(QString, texto);
    const ErrorExplicado r = incluido().explicarMensaje(mensaje, static_cast<Nivel>(nivel));
    QCOMPARE(r.id, id);
    QCOMPARE(r.texto, texto);
    QCOMPARE(r.archivo, QString());
    QCOMPARE(r.linea, 0);
}

// Una entrada cuyo texto del nivel está vacío conserva su id y usa el texto de "sin explicación".
void ExplicadorPrueba::textoVacioDelNivel() {
    Explicador e;
    // There is no second-cycle text for the entry, so the general text of that level is used and
    // capitalised.
    QVERIFY(e.cargar(R"({"errores": [{"id": "mudo", "patron": "^x$", "primer_ciclo": "equis"}],
                         "sin_explicacion": {"primer_ciclo": "no sé", "segundo_ciclo": "no sabemos"}})"));
    const ErrorExplicado r = e.explicarMensaje(QStringLiteral("x"), Nivel::SegundoCiclo);
    QCOMPARE(r.id, QStringLiteral("mudo"));
    QCOMPARE(r.texto, QStringLiteral("No sabemos"));
    // With no table loaded there is no general text to fall back on either.
    QCOMPARE(Explicador().explicarMensaje(QStringLiteral("x"), Nivel::PrimerCiclo).texto, QString());
}

// nombre, tipo y base, con el traductor chico.
void ExplicadorPrueba::palabras_data() {
    // This column picks the method under test. The level is passed to tipo and base, while nombre
    // takes none.
    QTest::addColumn<QString>("que");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QString>("salida");
    // Blanks and the trailing "()" go before the lookup.
    QTest::newRow("nombre del motor") << "nombre" << " queue_free() " << 1 << "eliminar";
    QTest::newRow("nombre propio") << "nombre" << "saltar()" << 1 << "saltar";
    QTest::newRow("nombre con castellano vacío") << "nombre" << "vacio" << 1 << "vacio";
    QTest::newRow("tipo conocido") << "tipo" << " float " << 1 << "un número con coma";
    QTest::newRow("tipo conocido, primer ciclo") << "tipo" << "float" << 0 << "un número";
    QTest::newRow("lista tipada") << "tipo" << "Array[Node]" << 1 << "una lista";
    QTest::newRow("clase del motor") << "tipo" << "Sprite2D" << 1 << "algo del tipo «Imagen2D»";
    QTest::newRow("clase sin castellano") << "tipo" << "MiClase" << 1 << "algo del tipo «MiClase»";
    QTest::newRow("clase, primer ciclo") << "tipo" << "Sprite2D" << 0 << "un nodo";
    // Brackets are dropped for Array but kept for other names, so Foo[int] is treated as one
    // unknown class.
    QTest::newRow("clase con corchetes") << "tipo" << "Foo[int]" << 1 << "algo del tipo «Foo[int]»";
    QTest::newRow("base self") << "base" << " self" << 0 << "este nodo";
    QTest::newRow("base de tipo") << "base" << "Dictionary" << 1 << "un DatoClave";
    // base gives the bare class name, where tipo would wrap it in "algo del tipo".
    QTest::newRow("base clase") << "base" << "CharacterBody2D" << 1 << "Personaje2D";
    QTest::newRow("base desconocida") << "base" << "Jugador" << 0 << "Jugador";
}

void ExplicadorPrueba::palabras() {
    QFETCH(QString, que);
    QFETCH(QString, entrada);
    QFETCH(int, nivel);
    QFETCH(QString, salida);
    const Explicador& e = incluido();
    const QString r = que == u"nombre" ? e.nombre(entrada) : que == u"tipo" ? e.tipo(entrada, nivel) : e.base(entrada, nivel);
    QCOMPARE(r, salida);
}

// Sin traductor ningún nombre es del motor ni vuelve al castellano.
void ExplicadorPrueba::sinTraductor() {
    // The traductor member is left as constructed. Loading still works, names come back as
    // written, and velocity gets the general text instead of the engine one.
    Explicador e;
    QVERIFY(e.cargarIncluida());
    QCOMPARE(e.nombre(QStringLiteral("queue_free()")), QStringLiteral("queue_free"));
    QCOMPARE(e.tipo(QStringLiteral("Sprite2D"), 1), QStringLiteral("algo del tipo «Sprite2D»"));
    const ErrorExplicado r =
        e.explicarMensaje(QStringLiteral("Identifier \"velocity\" not declared in the current scope."), Nivel::PrimerCiclo);
    QCOMPARE(r.texto, QStringLiteral("NO CONOZCO «VELOCITY». FIJATE SI ESTÁ BIEN ESCRITO O SI FALTA CREARLO."));
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp.
// Without it the code moc generates for the class would not be compiled in.
MI_TOLVO_PRUEBA(ExplicadorPrueba)
#include "explicador_prueba.moc"
