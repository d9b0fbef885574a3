/*
 * Feeds whole blocks of engine output to Explicador::explicar and checks which errors come out,
 * where they are placed and what they say. Small helpers flatten the resulting list into strings
 * such as "jugador.gd:7 nombre_no_existe", so one comparison covers the number of errors, their
 * order, location and id. One group of rows covers entries one by one at both levels, another
 * covers the rules for locating, merging and ignoring lines, and the last also writes scripts to a
 * temporary folder, which explicar reads to add what the message lacks. Most tests share one const
 * instance with the small translator.
 */
#include "lenguaje/explicador.h"

#include "comun/prueba.h"
#include "traductor_chico.h"

#include <QTemporaryDir>
#include <QtTest>

using quimbal::ErrorExplicado;
using quimbal::Explicador;
using quimbal::Nivel;

namespace {

// Built once and shared by the data-driven tests. Its translator knows a small set of names, so
// the expected Spanish words depend on it; conLaTablaDelTraductor is the test that uses the full
// translator instead.
const Explicador& explicador() {
    static const Explicador e = [] {
        Explicador x;
        x.traductor = &traductorChico();
        x.cargarIncluida();
        return x;
    }();
    return e;
}

// Joins the lines without a final newline, so the last line of the output must be processed even
// when nothing ends it. The literals are decoded as UTF-8 because some contain Spanish letters and
// signs.
QString unir(std::initializer_list<const char*> lineas) {
    QStringList partes;
    for (const char* l : lineas)
        partes << QString::fromUtf8(l);
    return partes.join(u'\n');
}

// One string per error, in order. An error without location reads ":0 id", and one without
// explanation ends in a blank because its id is empty, as in "jugador.gd:17 ".
QStringList ubicaciones(const QList<ErrorExplicado>& errores) {
    QStringList r;
    for (const ErrorExplicado& e : errores)
        r << QStringLiteral("%1:%2 %3").arg(e.archivo).arg(e.linea).arg(e.id);
    return r;
}

QStringList textos(const QList<ErrorExplicado>& errores) {
    QStringList r;
    for (const ErrorExplicado& e : errores)
        r << e.texto;
    return r;
}

}  // namespace

// The pairs of slots ending in _data and their tests are matched by name. The three tests without
// rows check details that the flattened strings do not show, such as the original message.
class ExplicadorSalidaPrueba : public QObject {
    Q_OBJECT

private slots:
    void cadaEntrada_data();
    void cadaEntrada();
    void salidaDelMotor_data();
    void salidaDelMotor();
    void originalSinParseError();
    void mismaLineaReemplazaEnSuLugar();
    void conLaTablaDelTraductor();
    void conLosGuiones_data();
    void conLosGuiones();
};

// Salida real de Godot 4.6 para cada entrada de la tabla, con su explicación en los dos niveles.
void ExplicadorSalidaPrueba::cadaEntrada_data() {
    // Each row holds one output, one expected location with its id, and the text for each level.
    // The location is shared because it must not depend on the level.
    QTest::addColumn<QString>("salida");
    QTest::addColumn<QString>("ubicacion");
    QTest::addColumn<QString>("nivel0");
    QTest::addColumn<QString>("nivel1");

    // Two error lines but one result: the second, "Failed to load script", is on the ignore list
    // because it merely repeats that the script above is broken.
    QTest::newRow("nombre_no_existe")
        << unir({"SCRIPT ERROR: Parse Error: Identifier \"puntos\" not declared in the current scope.",
                 "          at: GDScript::reload (res://jugador.gd:7)",
                 "ERROR: Failed to load script \"res://jugador.gd\" with error \"Parse error\".",
                 "   at: load (modules/gdscript/gdscript.cpp:2907)"})
        << "jugador.gd:7 nombre_no_existe"
        << "NO CONOZCO «PUNTOS». FIJATE SI ESTÁ BIEN ESCRITO O SI FALTA CREARLO."
        << "«puntos» todavía no existe en esta parte del programa. Revisá que esté bien escrito, o creá la "
           "variable antes de usarla.";
    QTest::newRow("nombre_no_existe del motor")
        << unir({"SCRIPT ERROR: Parse Error: Identifier \"velocity\" not declared in the current scope.",
                 "          at: GDScript::reload (res://niveles/jugador.gd:3)"})
        << "niveles/jugador.gd:3 nombre_no_existe" << "ESTE NODO NO TIENE «VELOCIDAD». ¿ELEGISTE EL NODO CORRECTO?"
        << "Este tipo de nodo no tiene «velocidad». Fijate si el código está en el nodo correcto, o si hace falta "
           "otro tipo de nodo.";
    // A base of self becomes "este nodo". The next row has the same message with a class as its
    // base, and there the class name is translated instead.
    QTest::newRow("funcion_no_existe en self")
        << unir({"SCRIPT ERROR: Parse Error: Function \"saltar()\" not found in base self.",
                 "          at: GDScript::reload (res://jugador.gd:12)"})
        << "jugador.gd:12 funcion_no_existe" << "NO CONOZCO LA ACCIÓN «SALTAR». ¿ESTÁ BIEN ESCRITA?"
        << "No existe la función «saltar» en este nodo. Revisá cómo está escrita, o creala si es una función tuya.";
    QTest::newRow("funcion_no_existe en una clase")
        << unir({"SCRIPT ERROR: Parse Error: Function \"volar()\" not found in base CharacterBody2D.",
                 "          at: GDScript::reload (res://jugador.gd:14)"})
        << "jugador.gd:14 funcion_no_existe" << "NO CONOZCO LA ACCIÓN «VOLAR». ¿ESTÁ BIEN ESCRITA?"
        << "No existe la función «volar» en Personaje2D. Revisá cómo está escrita, o creala si es una función tuya.";
    QTest::newRow("miembro_no_existe")
        << unir({"SCRIPT ERROR: Parse Error: Cannot find member \"ARRIBA\" in base \"Vector2\".",
                 "          at: GDScript::reload (res://jugador.gd:9)"})
        << "jugador.gd:9 miembro_no_existe" << "DOS NÚMEROS (X, Y) NO TIENE «ARRIBA». FIJATE SI ESTÁ BIEN ESCRITO."
        << "Un Par (x, y) no tiene nada que se llame «ARRIBA». Revisá cómo está escrito.";
    // The message gives the received type first and the expected one last, while the text names
    // them the other way round. Taking the captures in order of appearance would exchange «número»
    // and «texto».
    QTest::newRow("tipo_en_variable")
        << unir({"SCRIPT ERROR: Parse Error: Cannot assign a value of type \"String\" to variable \"vidas\" with "
                 "specified type \"int\".",
                 "          at: GDScript::reload (res://marcador.gd:2)"})
        << "marcador.gd:2 tipo_en_variable" << "EN «VIDAS» VA UN NÚMERO, PERO LE PUSISTE UN TEXTO."
        << "«vidas» guarda un número entero y le estás dando un texto. Cambiá el valor, o convertilo (por ejemplo "
           "con a_entero o a_texto).";
    // A shorter engine wording that does not name the variable, so it has its own entry and the
    // text says "acá" instead.
    QTest::newRow("tipo_en_asignacion")
        << unir({"SCRIPT ERROR: Parse Error: Cannot assign a value of type \"bool\" as \"Vector2\".",
                 "          at: GDScript::reload (res://marcador.gd:5)"})
        << "marcador.gd:5 tipo_en_asignacion" << "ACÁ VA DOS NÚMEROS (X, Y), PERO PUSISTE VERDADERO O FALSO."
        << "Acá tiene que ir un Par (x, y) y pusiste un verdadero o falso. Cambiá el valor, o convertilo (por "
           "ejemplo con a_entero o a_texto).";
    // Three captures besides the function: position 1, expected type Vector2 and received type
    // int. The name loses its "()" before it is translated to mirar_hacia.
    QTest::newRow("tipo_en_argumento")
        << unir({"SCRIPT ERROR: Parse Error: Invalid argument for \"look_at()\" function: argument 1 should be "
                 "\"Vector2\" but is \"int\".",
                 "          at: GDScript::reload (res://torreta.gd:8)"})
        << "torreta.gd:8 tipo_en_argumento"
        << "EN «MIRAR_HACIA», EL LUGAR 1 LLEVA DOS NÚMEROS (X, Y), PERO PUSISTE UN NÚMERO."
        << "«mirar_hacia» espera un Par (x, y) en el lugar 1, y recibió un número entero.";
    // Expected 2, received 3. The zero rule does not apply and the plural "datos" is used.
    QTest::newRow("sobran_datos")
        << unir({"SCRIPT ERROR: Parse Error: Too many arguments for \"sumar_puntos()\" call. Expected at most 2 but "
                 "received 3.",
                 "          at: GDScript::reload (res://marcador.gd:20)"})
        << "marcador.gd:20 sobran_datos" << "«SUMAR_PUNTOS» LLEVA 2 COSAS Y LE PUSISTE 3. SACALE LO QUE SOBRA."
        << "«sumar_puntos» recibe como mucho 2 datos y le pasaste 3. Sacale los que sobran.";
    // Expected 0, so the alternative text is used at both levels. The second-cycle one still
    // mentions the 1 that was received, and the first-cycle one leaves numbers out.
    QTest::newRow("sobran_datos con cero")
        << unir({"SCRIPT ERROR: Parse Error: Too many arguments for \"queue_free()\" call. Expected at most 0 but "
                 "received 1.",
                 "          at: GDScript::reload (res://moneda.gd:6)"})
        << "moneda.gd:6 sobran_datos" << "«ELIMINAR» NO LLEVA NADA ADENTRO. SACALE LO QUE PUSISTE."
        << "«eliminar» no recibe ningún dato y le pasaste 1. Dejá los paréntesis vacíos.";
    // Here the zero is the received count, not the expected one, so the normal text stays. The
    // expected count is 1, which also checks the singular "1 dato".
    QTest::newRow("faltan_datos")
        << unir({"SCRIPT ERROR: Parse Error: Too few arguments for \"look_at()\" call. Expected at least 1 but "
                 "received 0.",
                 "          at: GDScript::reload (res://torreta.gd:11)"})
        << "torreta.gd:11 faltan_datos" << "A «MIRAR_HACIA» LE FALTAN COSAS: LLEVA 1 Y LE PUSISTE 0."
        << "«mirar_hacia» necesita al menos 1 dato y le pasaste 0. Completá los que faltan.";
    // The message is split by comparing its two counts: expected 1 and sent 0 means the signal
    // sends nothing. The "at:" line points to the engine's own C++ source, which is no location in
    // the game, so the result is ":0".
    QTest::newRow("aviso_no_manda_datos")
        << unir({"ERROR: Error calling from signal 'timeout' to callable: 'Node2D(principal.gd)::_al_reloj': Method "
                 "expected 1 argument(s), but called with 0.",
                 "   at: emit_signalp (core/object/object.cpp:1435)"})
        << ":0 aviso_no_manda_datos"
        << "EL AVISO «TIMEOUT» NO LE MANDA NADA A «_AL_RELOJ». DEJÁ VACÍOS SUS PARÉNTESIS: «FUNCION _AL_RELOJ():»."
        << "La función «_al_reloj» pide 1 dato, pero el aviso «timeout» no le manda ninguno. Dejá vacíos sus "
           "paréntesis, así: «funcion _al_reloj():».";
    // Expected 1, sent 2. The "at:" line is skipped as before, and the location comes from the
    // first frame of the backtrace.
    QTest::newRow("aviso_manda_mas_datos")
        << unir({"ERROR: Error calling from signal 'golpe' to callable: 'Node2D(principal.gd)::_al_golpe': Method "
                 "expected 1 argument(s), but called with 2.",
                 "   at: emit_signalp (core/object/object.cpp:1435)", "   GDScript backtrace (most recent call first):",
                 "       [0] _ready (res://principal.gd:6)"})
        << "principal.gd:6 aviso_manda_mas_datos"
        << "EL AVISO «GOLPE» LE MANDA 2 COSAS A «_AL_GOLPE», PERO LA FUNCIÓN RECIBE 1."
        << "El aviso «golpe» le manda 2 datos a «_al_golpe», pero la función recibe 1. Escribí entre sus paréntesis "
           "un nombre por cada dato que manda el aviso, separados por comas.";
    // Expected 0, sent 1. The text changes to say that the function receives nothing, because
    // "recibe 0" would read badly, and the singular "1 dato" is used.
    QTest::newRow("aviso_manda_mas_datos, la función no recibe ninguno")
        << unir({"ERROR: Error calling from signal 'body_entered' to callable: 'Area2D(moneda.gd)::_al_tocar': "
                 "Method expected 0 argument(s), but called with 1.",
                 "   at: emit_signalp (core/object/object.cpp:1310)"})
        << ":0 aviso_manda_mas_datos"
        << "EL AVISO «BODY_ENTERED» LE MANDA 1 COSA A «_AL_TOCAR», PERO LA FUNCIÓN NO RECIBE NADA. PONÉ UN NOMBRE "
           "ENTRE SUS PARÉNTESIS POR CADA COSA."
        << "El aviso «body_entered» le manda 1 dato a «_al_tocar», pero la función no recibe ninguno. Escribí "
           "entre sus paréntesis un nombre por cada dato que manda el aviso, separados por comas.";
    // Expected 2, sent 1. This completes the three ways in which the two counts can differ:
    // nothing sent, too many and too few.
    QTest::newRow("aviso_manda_menos_datos")
        << unir({"ERROR: Error calling from signal 'vidas_cambiaron' to callable: 'CanvasLayer(hud.gd)::"
                 "_al_cambiar_vidas': Method expected 2 argument(s), but called with 1.",
                 "   at: emit_signalp (core/object/object.cpp:1310)"})
        << ":0 aviso_manda_menos_datos"
        << "EL AVISO «VIDAS_CAMBIARON» LE MANDA 1 COSA A «_AL_CAMBIAR_VIDAS», PERO LA FUNCIÓN PIDE 2."
        << "La función «_al_cambiar_vidas» pide 2 datos, pero el aviso «vidas_cambiaron» le manda 1. Dejale entre "
           "los paréntesis un nombre por cada dato que manda el aviso, ni uno más.";
    // The analyzer writes the operator first and the types without quotes. The «*» is looked up in
    // the operations table to get the verb "multiplicar".
    QTest::newRow("operacion_imposible")
        << unir({"SCRIPT ERROR: Parse Error: Invalid operands to operator *, Vector2 and bool.",
                 "          at: GDScript::reload (res://jugador.gd:30)"})
        << "jugador.gd:30 operacion_imposible" << "NO SE PUEDE MULTIPLICAR DOS NÚMEROS (X, Y) CON VERDADERO O FALSO."
        << "No se puede multiplicar un Par (x, y) y un verdadero o falso. Revisá qué guarda cada lado: para hacer cuentas los dos tienen que ser números (a_entero o a_decimal convierten un texto en número).";
    // Joining a String and an int with '+' ends with the hint about a_texto(). The two operator
    // rows that follow end with the general advice about using numbers. The place appears twice,
    // in "at:" and in the backtrace, and still gives one error.
    QTest::newRow("operacion_imposible_al_jugar")
        << unir({"SCRIPT ERROR: Invalid operands 'String' and 'int' in operator '+'.",
                 "          at: _on_timer_timeout (res://marcador.gd:15)",
                 "          GDScript backtrace (most recent call first):",
                 "              [0] _on_timer_timeout (res://marcador.gd:15)"})
        << "marcador.gd:15 operacion_imposible_al_jugar" << "NO SE PUEDE SUMAR UN TEXTO CON UN NÚMERO."
        << "No se puede sumar un texto y un número entero. Si querés juntar un texto con un número, convertí el "
           "número con a_texto().";
    // A word operator, with a null operand. Nil has its own wording in the types table, "nada" or
    // "nada (nulo)".
    QTest::newRow("operador y_ademas")
        << unir({"SCRIPT ERROR: Invalid operands 'Nil' and 'bool' in operator 'and'.",
                 "          at: _process (res://puerta.gd:4)"})
        << "puerta.gd:4 operacion_imposible_al_jugar" << "NO SE PUEDE JUNTAR CON Y_ADEMAS NADA CON VERDADERO O FALSO."
        << "No se puede juntar con y_ademas nada (nulo) y un verdadero o falso. Revisá qué guarda cada lado: para hacer cuentas los dos tienen que ser números (a_entero o a_decimal convierten un texto en número).";
    // The operator 'in' has no verb in the table, so "usar" stands in and the message is still
    // explained. The typed array is described as a plain list.
    QTest::newRow("operador que la tabla no tiene")
        << unir({"SCRIPT ERROR: Invalid operands 'int' and 'Array[int]' in operator 'in'.",
                 "          at: _ready (res://puerta.gd:7)"})
        << "puerta.gd:7 operacion_imposible_al_jugar" << "NO SE PUEDE USAR UN NÚMERO CON UNA LISTA."
        << "No se puede usar un número entero y una lista. Revisá qué guarda cada lado: para hacer cuentas los dos tienen que ser números (a_entero o a_decimal convierten un texto en número).";
    QTest::newRow("nombre_repetido")
        << unir({"SCRIPT ERROR: Parse Error: Variable \"vidas\" has the same name as a previously declared variable.",
                 "          at: GDScript::reload (res://jugador.gd:18)"})
        << "jugador.gd:18 nombre_repetido" << "YA HAY ALGO QUE SE LLAMA «VIDAS». USÁ OTRO NOMBRE."
        << "Ya existe algo llamado «vidas». Usá otro nombre, o borrá uno de los dos.";
    // The block keyword is copied from the message as it is. The advice on indentation goes in
    // both texts, and the second-cycle one adds what to write when the block has to stay empty for
    // now.
    QTest::newRow("bloque_vacio")
        << unir({"SCRIPT ERROR: Parse Error: Expected indented block after \"if\" block.",
                 "          at: GDScript::reload (res://jugador.gd:22)"})
        << "jugador.gd:22 bloque_vacio"
        << "LO QUE VA ADENTRO DE «IF» TIENE QUE IR MÁS A LA DERECHA: PONÉ UNA TABULACIÓN AL PRINCIPIO DEL RENGLÓN."
        << "Lo que va adentro de «if» tiene que estar más a la derecha, con una tabulación (tecla Tab) al principio de "
           "cada renglón. Si todavía no sabés qué poner adentro, escribí «pendiente».";
    QTest::newRow("texto_sin_cerrar")
        << unir({"SCRIPT ERROR: Parse Error: Unterminated string.",
                 "          at: GDScript::reload (res://cartel.gd:3)"})
        << "cartel.gd:3 texto_sin_cerrar" << "A UN TEXTO LE FALTA LA COMILLA DEL FINAL."
        << "Un texto quedó sin cerrar: le falta la comilla del final.";
    QTest::newRow("no_siempre_entrega")
        << unir({"SCRIPT ERROR: Parse Error: Not all code paths return a value.",
                 "          at: GDScript::reload (res://cartel.gd:10)"})
        << "cartel.gd:10 no_siempre_entrega" << "A VECES ESTA FUNCIÓN NO ENTREGA NADA. AGREGÁ «ENTREGAR» AL FINAL."
        << "Esta función tiene que entregar un valor siempre, también cuando no entra en el «si». Agregá un "
           "«entregar» al final o en el «sino».";
    QTest::newRow("no_debe_entregar")
        << unir({"SCRIPT ERROR: Parse Error: A void function cannot return a value.",
                 "          at: GDScript::reload (res://cartel.gd:13)"})
        << "cartel.gd:13 no_debe_entregar" << "ESTA FUNCIÓN NO ENTREGA NADA. SACÁ LO QUE VA DESPUÉS DE «ENTREGAR»."
        << "Esta función está marcada para no entregar nada, pero tiene un «entregar» con un valor. Sacá el valor o "
           "cambiá el tipo de la función.";
    // Personaje is not a name the translator knows, so it is shown as the pupil wrote it.
    QTest::newRow("tipo_de_nodo_no_existe")
        << unir({"SCRIPT ERROR: Parse Error: Could not find base class \"Personaje\".",
                 "          at: GDScript::reload (res://jugador.gd:1)"})
        << "jugador.gd:1 tipo_de_nodo_no_existe" << "NO EXISTE EL TIPO DE NODO «PERSONAJE»."
        << "No existe un tipo de nodo llamado «Personaje». Revisá en «basado_en» cómo está escrito.";
    QTest::newRow("tipo_no_existe")
        << unir({"SCRIPT ERROR: Parse Error: Could not find type \"Enteros\" in the current scope.",
                 "          at: GDScript::reload (res://jugador.gd:2)"})
        << "jugador.gd:2 tipo_no_existe" << "NO EXISTE EL TIPO «ENTEROS»."
        << "No existe el tipo «Enteros». Revisá cómo está escrito.";
    QTest::newRow("constante")
        << unir({"SCRIPT ERROR: Parse Error: Cannot assign a new value to a constant.",
                 "          at: GDScript::reload (res://jugador.gd:40)"})
        << "jugador.gd:40 constante" << "ESO NO SE PUEDE CAMBIAR: ES FIJO."
        << "Estás cambiando una constante, y las constantes no cambian nunca. Si necesitás cambiarla, hacela "
           "variable.";
    QTest::newRow("solo_lectura")
        << unir({"SCRIPT ERROR: Parse Error: Cannot assign a new value to a read-only property.",
                 "          at: GDScript::reload (res://jugador.gd:41)"})
        << "jugador.gd:41 solo_lectura" << "ESO NO SE PUEDE CAMBIAR."
        << "Esa propiedad solo se puede leer, no cambiar.";
    // The variable name is the one capture. The part of the message after it explains the reason
    // in engine terms and is replaced by advice to write the type.
    QTest::newRow("tipo_no_se_sabe")
        << unir({"SCRIPT ERROR: Parse Error: Cannot infer the type of \"dato\" variable because the value doesn't "
                 "have a set type.",
                 "          at: GDScript::reload (res://jugador.gd:42)"})
        << "jugador.gd:42 tipo_no_se_sabe" << "NO SÉ QUÉ VA A GUARDAR «DATO»."
        << "No se puede saber qué tipo de dato va a guardar «dato». Escribí el tipo vos (por ejemplo «: Entero»).";
    // This error happens while the game runs, so there is no "Parse Error: " to strip and the
    // "at:" line names the pupil's own function instead of GDScript::reload.
    QTest::newRow("conversion_imposible")
        << unir({"SCRIPT ERROR: Invalid cast. Cannot convert from \"String\" to \"int\".",
                 "          at: _ready (res://jugador.gd:43)"})
        << "jugador.gd:43 conversion_imposible" << "UN TEXTO NO SE PUEDE CONVERTIR EN UN NÚMERO."
        << "No se puede convertir un texto en un número entero.";
    // Sprite2D is not in the types table. The first cycle says "un nodo" without naming it, while
    // the second names the translated class. Array[Node] drops its brackets and is found as a
    // list.
    QTest::newRow("conversion con clase y lista tipada")
        << unir({"SCRIPT ERROR: Invalid cast. Cannot convert from \"Sprite2D\" to \"Array[Node]\".",
                 "          at: _ready (res://jugador.gd:44)"})
        << "jugador.gd:44 conversion_imposible" << "UN NODO NO SE PUEDE CONVERTIR EN UNA LISTA."
        << "No se puede convertir algo del tipo «Imagen2D» en una lista.";
    // The base type decides the entry: the same sentence with a living class as base would be
    // propiedad_no_existe_al_jugar. Here 'null instance' makes it an empty object.
    QTest::newRow("nulo_propiedad")
        << unir({"SCRIPT ERROR: Invalid access to property or key 'position' on a base object of type 'null "
                 "instance'.",
                 "          at: _process (res://enemigo.gd:25)",
                 "          GDScript backtrace (most recent call first):",
                 "              [0] _process (res://enemigo.gd:25)"})
        << "enemigo.gd:25 nulo_propiedad" << "QUERÉS USAR «POSICION» DE ALGO QUE NO ESTÁ. ¿SE BORRÓ O NO EXISTE?"
        << "Querés usar «posicion», pero el objeto está vacío (nulo): no existe, todavía no se creó o ya se eliminó. "
           "Revisá la ruta del nodo.";
    // Nil is another engine spelling of an empty base. The type of the assigned value, Vector2,
    // plays no part once the base is null.
    QTest::newRow("nulo_propiedad al asignar")
        << unir({"SCRIPT ERROR: Invalid assignment of property or key 'velocity' with value of type 'Vector2' on a "
                 "base object of type 'Nil'.",
                 "          at: _physics_process (res://enemigo.gd:31)"})
        << "enemigo.gd:31 nulo_propiedad" << "QUERÉS USAR «VELOCIDAD» DE ALGO QUE NO ESTÁ. ¿SE BORRÓ O NO EXISTE?"
        << "Querés usar «velocidad», pero el objeto está vacío (nulo): no existe, todavía no se creó o ya se eliminó. "
           "Revisá la ruta del nodo.";
    // The third spelling: an object that existed and was freed. It shares the id with the other
    // null cases, because what the pupil has to check is the same.
    QTest::newRow("nulo_funcion")
        << unir({"SCRIPT ERROR: Invalid call. Nonexistent function 'queue_free' in base 'previously freed'.",
                 "          at: _on_area_2d_body_entered (res://moneda.gd:9)"})
        << "moneda.gd:9 nulo_funcion" << "QUERÉS HACER «ELIMINAR» CON ALGO QUE NO ESTÁ. ¿SE BORRÓ O NO EXISTE?"
        << "Querés usar «eliminar», pero el objeto está vacío (nulo): no existe, todavía no se creó o ya se eliminó. "
           "Revisá la ruta del nodo.";
    // With a Dictionary as base, the missing name is a key and not a property, so it gets its own
    // entry and its own advice.
    QTest::newRow("clave_no_existe")
        << unir({"SCRIPT ERROR: Invalid access to property or key 'nivel' on a base object of type 'Dictionary'.",
                 "          at: _ready (res://partida.gd:5)"})
        << "partida.gd:5 clave_no_existe" << "NO HAY NADA GUARDADO CON EL NOMBRE «NIVEL»."
        << "En el DatoClave no hay nada guardado con la clave «nivel». Guardalo antes de leerlo, o preguntá primero "
           "con «tiene».";
    QTest::newRow("propiedad_no_existe_al_jugar")
        << unir({"SCRIPT ERROR: Invalid access to property or key 'vidas' on a base object of type 'CharacterBody2D'.",
                 "          at: _ready (res://escenario.gd:8)"})
        << "escenario.gd:8 propiedad_no_existe_al_jugar" << "PERSONAJE2D NO TIENE «VIDAS»."
        << "Personaje2D no tiene nada que se llame «vidas». Revisá cómo está escrito o si es el nodo correcto.";
    // Vector2 is a type with known members and z is not among them, so this really is a missing
    // property. The two rows that follow use the same engine sentence for members that do exist.
    QTest::newRow("propiedad al asignar en un tipo")
        << unir({"SCRIPT ERROR: Invalid assignment of property or key 'z' with value of type 'int' on a base object "
                 "of type 'Vector2'.",
                 "          at: _ready (res://escenario.gd:9)"})
        << "escenario.gd:9 propiedad_no_existe_al_jugar" << "DOS NÚMEROS (X, Y) NO TIENE «Z»."
        << "Un Par (x, y) no tiene nada que se llame «z». Revisá cómo está escrito o si es el nodo correcto.";
    // Godot lo dice con las mismas palabras que cuando «x» no existe.
    QTest::newRow("valor_de_otro_tipo en un Par")
        << unir({"SCRIPT ERROR: Invalid assignment of property or key 'x' with value of type 'String' on a base "
                 "object of type 'Vector2'.",
                 "          at: _ready (res://principal.gd:4)"})
        << "principal.gd:4 valor_de_otro_tipo" << "EN «X» VA UN NÚMERO, PERO LE PUSISTE UN TEXTO."
        << "Un Par (x, y) sí tiene «x», pero ahí va un número con coma y le estás dando un texto. Cambiá el valor "
           "por uno de ese tipo.";
    // Color.r8 is known to hold an int, so the message means a wrong value and not a missing
    // member. The id valor_de_otro_tipo is not one of the entries tablaIncluida lists; it arises
    // from comparing the message with the known members.
    QTest::newRow("valor_de_otro_tipo en un color")
        << unir({"SCRIPT ERROR: Invalid assignment of property or key 'r8' with value of type 'Nil' on a base "
                 "object of type 'Color'.",
                 "          at: _ready (res://principal.gd:6)"})
        << "principal.gd:6 valor_de_otro_tipo" << "EN «R8» VA UN NÚMERO, PERO LE PUSISTE NADA."
        << "Un color sí tiene «r8», pero ahí va un número entero y le estás dando nada (nulo). Cambiá el valor por "
           "uno de ese tipo.";
    // The base is a living class, so unlike nulo_funcion the sentence blames the function name.
    // Both texts show the class in Spanish.
    QTest::newRow("funcion_no_existe_al_jugar")
        << unir({"SCRIPT ERROR: Invalid call. Nonexistent function 'saltar' in base 'Node2D'.",
                 "          at: _input (res://escenario.gd:12)"})
        << "escenario.gd:12 funcion_no_existe_al_jugar" << "NODO2D NO SABE HACER «SALTAR»."
        << "Nodo2D no tiene la función «saltar». Revisá cómo está escrita o si es el nodo correcto.";
    // The engine has several wordings for a bad index. This one speaks of an access, the next ones
    // of bounds, and they must share the same id and text.
    QTest::newRow("lugar_de_lista, acceso")
        << unir({"SCRIPT ERROR: Invalid access of index '3' on a base object of type: 'Array'.",
                 "          at: _ready (res://lista.gd:4)"})
        << "lista.gd:4 lugar_de_lista" << "LA LISTA NO TIENE EL LUGAR 3."
        << "La lista no tiene la posición 3. Las posiciones empiezan en 0 y llegan hasta cantidad_total() menos 1.";
    QTest::newRow("lugar_de_lista, fuera de rango con punto")
        << unir({"SCRIPT ERROR: Out of bounds get index '5' (on base: 'Array').",
                 "          at: _ready (res://lista.gd:5)"})
        << "lista.gd:5 lugar_de_lista" << "LA LISTA NO TIENE EL LUGAR 5."
        << "La lista no tiene la posición 5. Las posiciones empiezan en 0 y llegan hasta cantidad_total() menos 1.";
    // No final period and a typed array. Together with the previous row this checks that the
    // pattern takes the sentence with or without the period.
    QTest::newRow("lugar_de_lista, como lo escribe Godot 4.6")
        << unir({"SCRIPT ERROR: Out of bounds get index '3' (on base: 'Array[int]')",
                 "          at: _process (res://lista.gd:6)",
                 "          GDScript backtrace (most recent call first):",
                 "              [0] _process (res://lista.gd:6)"})
        << "lista.gd:6 lugar_de_lista" << "LA LISTA NO TIENE EL LUGAR 3."
        << "La lista no tiene la posición 3. Las posiciones empiezan en 0 y llegan hasta cantidad_total() menos 1.";
    // The minus sign belongs to the index and must survive into the text.
    QTest::newRow("lugar_de_lista, tipada con punto")
        << unir({"SCRIPT ERROR: Out of bounds get index '-1' (on base: 'Array[Node2D]').",
                 "          at: _process (res://lista.gd:7)"})
        << "lista.gd:7 lugar_de_lista" << "LA LISTA NO TIENE EL LUGAR -1."
        << "La lista no tiene la posición -1. Las posiciones empiezan en 0 y llegan hasta cantidad_total() menos 1.";
    QTest::newRow("dividir_por_cero")
        << unir({"SCRIPT ERROR: Division by zero error in operator '/'.",
                 "          at: _process (res://calculo.gd:3)"})
        << "calculo.gd:3 dividir_por_cero" << "NO SE PUEDE DIVIDIR POR CERO."
        << "Hay una división por cero, y eso no se puede hacer. Revisá que el número de abajo no valga 0 antes de "
           "dividir.";
    // The remainder by zero uses another engine sentence but gets the same explanation, since the
    // cause and the cure are the same.
    QTest::newRow("resto por cero")
        << unir({"SCRIPT ERROR: Modulo by zero error in operator '%'.",
                 "          at: _process (res://calculo.gd:4)"})
        << "calculo.gd:4 dividir_por_cero" << "NO SE PUEDE DIVIDIR POR CERO."
        << "Hay una división por cero, y eso no se puede hacer. Revisá que el número de abajo no valga 0 antes de "
           "dividir.";
    // La línea "at:" nombra el código del motor: la ubicación sale de la traza.
    QTest::newRow("nodo_no_encontrado")
        << unir({"ERROR: Node not found: \"Enemigo\" (relative to \"/root/Escenario\").",
                 "   at: get_node (scene/main/node.cpp:1907)",
                 "   GDScript backtrace (most recent call first):",
                 "       [0] _ready (res://escenario.gd:4)"})
        << "escenario.gd:4 nodo_no_encontrado" << "NO ENCUENTRO EL NODO «ENEMIGO». ¿ESTÁ EN LA ESCENA CON ESE NOMBRE?"
        << "No se encontró el nodo «Enemigo». Revisá que esté en la escena y que el nombre sea exactamente igual "
           "(mayúsculas incluidas).";
    QTest::newRow("archivo_no_encontrado")
        << unir({"ERROR: Cannot open file 'res://sonidos/x.wav'.",
                 "   at: load (core/io/file_access.cpp:120)",
                 "   GDScript backtrace (most recent call first):",
                 "       [0] _ready (res://sonidos.gd:10)"})
        << "sonidos.gd:10 archivo_no_encontrado" << "NO ENCUENTRO EL ARCHIVO «SONIDOS/X.WAV»."
        << "No se encontró el archivo «sonidos/x.wav». Revisá que exista y que el nombre esté bien escrito.";
    QTest::newRow("archivo_no_encontrado, pedido por una escena")
        << unir({"ERROR: res://escenario.tscn:10 - Parse Error: [ext_resource] referenced non-existent resource at: "
                 "res://imagenes/estrella.svg.",
                 "   at: _printerr (scene/resources/resource_format_text.cpp:40)"})
        << ":0 archivo_no_encontrado" << "NO ENCUENTRO EL ARCHIVO «IMAGENES/ESTRELLA.SVG»."
        << "No se encontró el archivo «imagenes/estrella.svg». Revisá que exista y que el nombre esté bien escrito.";
    // A recursion fills the backtrace with repeated frames. They belong to the same error and the
    // first one gives the location.
    QTest::newRow("se_llama_sin_parar")
        << unir({"SCRIPT ERROR: Stack overflow (stack size: 1024). Check for infinite recursion in your script.",
                 "          at: contar (res://contador.gd:3)",
                 "          GDScript backtrace (most recent call first):",
                 "              [0] contar (res://contador.gd:3)",
                 "              [1] contar (res://contador.gd:3)"})
        << "contador.gd:3 se_llama_sin_parar" << "UNA FUNCIÓN SE LLAMA A SÍ MISMA SIN PARAR."
        << "Una función se llama a sí misma una y otra vez sin terminar nunca. Agregá un «si» que la haga parar.";
    // Reached because no more specific entry claims this sentence. A new entry for it would have
    // to go before algo_inesperado in the table.
    QTest::newRow("algo_inesperado")
        << unir({"SCRIPT ERROR: Parse Error: Expected end of statement after expression, found \"Identifier\" "
                 "instead.",
                 "          at: GDScript::reload (res://jugador.gd:16)"})
        << "jugador.gd:16 algo_inesperado" << "ALGO ESTÁ MAL ARMADO ACÁ. REVISÁ ESTE BLOQUE."
        << "Hay algo mal armado en esta parte: falta algo o sobra algo. Revisá el bloque con cuidado.";
    // No entry matches this sentence. The error is still reported at its line, with an empty id,
    // which is why the expected location ends in a blank.
    QTest::newRow("sin explicación")
        << unir({"SCRIPT ERROR: Trying to call an async function without \"await\".",
                 "          at: _ready (res://jugador.gd:17)"})
        << "jugador.gd:17 " << "ALGO NO ANDUVO EN ESTE BLOQUE. MOSTRÁSELO A LA SEÑO O AL PROFE."
        << "Godot encontró un problema en esta parte y todavía no sabemos explicarlo bien. Revisá el bloque o "
           "mostráselo a tu docente.";
    // The prefix with USER in front must be recognised as an error start too, and so must an "at:"
    // line with a shorter indent.
    QTest::newRow("USER SCRIPT ERROR")
        << unir({"USER SCRIPT ERROR: Division by zero error in operator '/'.",
                 "   at: _process (res://calculo.gd:8)"})
        << "calculo.gd:8 dividir_por_cero" << "NO SE PUEDE DIVIDIR POR CERO."
        << "Hay una división por cero, y eso no se puede hacer. Revisá que el número de abajo no valga 0 antes de "
           "dividir.";
    // Written without unir, which joins with a plain line feed. The carriage return left at the
    // end of a line must not stop the pattern or the location from matching, and the final line
    // break must not add an error.
    QTest::newRow("fin de línea de Windows")
        << QStringLiteral("SCRIPT ERROR: Parse Error: Unterminated string.\r\n"
                          "          at: GDScript::reload (res://cartel.gd:3)\r\n")
        << "cartel.gd:3 texto_sin_cerrar" << "A UN TEXTO LE FALTA LA COMILLA DEL FINAL."
        << "Un texto quedó sin cerrar: le falta la comilla del final.";
}

// Runs the same output at both levels. Comparing with a list of one element checks that the output
// gives exactly one error, as well as where it is and what it says.
void ExplicadorSalidaPrueba::cadaEntrada() {
    QFETCH(QString, salida);
    QFETCH(QString, ubicacion);
    QFETCH(QString, nivel0);
    QFETCH(QString, nivel1);
    const QList<ErrorExplicado> primero = explicador().explicar(salida, Nivel::PrimerCiclo);
    const QList<ErrorExplicado> segundo = explicador().explicar(salida, Nivel::SegundoCiclo);
    QCOMPARE(ubicaciones(primero), QStringList{ubicacion});
    QCOMPARE(ubicaciones(segundo), QStringList{ubicacion});
    QCOMPARE(textos(primero), QStringList{nivel0});
    QCOMPARE(textos(segundo), QStringList{nivel1});
}

// Reglas de ubicación, de unión por línea y de líneas que no cuentan.
void ExplicadorSalidaPrueba::salidaDelMotor_data() {
    // These rows compare locations and ids but not texts, since the wording is already covered by
    // cadaEntrada. The expected value is a list because some outputs give several errors or none.
    QTest::addColumn<QString>("salida");
    QTest::addColumn<QStringList>("esperado");

    // A full session: the banner, a line printed by the game, warnings, and one error repeated
    // frame after frame. The two divisions share file and line, so they merge into one result.
    QTest::newRow("partida entera")
        << unir({"Godot Engine v4.6.3.stable.official.2a5ed6a3b - https://godotengine.org",
                 "OpenGL API 3.3.0 Core Profile Context 23.0 - Compatibility - Using Device: Mesa - llvmpipe",
                 "Vulkan 1.3.255 - Forward+ - Using Device #0: AMD - Radeon RX 6600",
                 "",
                 "¡Empieza el juego! vidas = 3",
                 "WARNING: The local variable \"x\" is declared but never used in the block.",
                 "     at: GDScript::reload (res://jugador.gd:3)",
                 "SCRIPT ERROR: Division by zero error in operator '/'.",
                 "          at: _process (res://calculo.gd:3)",
                 "          GDScript backtrace (most recent call first):",
                 "              [0] _process (res://calculo.gd:3)",
                 "SCRIPT ERROR: Division by zero error in operator '/'.",
                 "          at: _process (res://calculo.gd:3)",
                 "          GDScript backtrace (most recent call first):",
                 "              [0] _process (res://calculo.gd:3)",
                 "WARNING: ObjectDB instances leaked at exit (run with --verbose for details).",
                 "     at: cleanup (core/object/object.cpp:2378)"})
        << QStringList{"calculo.gd:3 dividir_por_cero"};
    QTest::newRow("vacía") << QString() << QStringList{};
    // Warnings are dropped with their "at:" lines even when these point at a script. The last line
    // contains the word error but does not start with an error prefix, so it is ordinary output.
    QTest::newRow("solo avisos e impresiones")
        << unir({"WARNING: The parameter \"delta\" is never used in the function \"_process()\".",
                 "     at: GDScript::reload (res://jugador.gd:5)", "USER WARNING: cuidado",
                 "   at: push_warning (core/variant/variant_utility.cpp:1118)", "puntos: 10", "hay un error acá"})
        << QStringList{};
    QTest::newRow("todas las ignoradas")
        << unir({"ERROR: Failed to load script \"res://jugador.gd\" with error \"Parse error\".",
                 "   at: load (res://jugador.gd:1)",
                 "ERROR: Failed loading resource: res://fondo.png. Make sure resources have been imported.",
                 "   at: _load (res://fondo.gd:2)", "ERROR: ObjectDB instances leaked at exit.",
                 "ERROR: Condition \"!is_inside_tree()\" is true. Returning: false",
                 "   at: can_process (res://jugador.gd:3)", "ERROR: Parameter \"p_node\" is null.",
                 "   at: add_child (res://jugador.gd:4)"})
        << QStringList{};
    // A warning closes the error before it. The "at:" line that follows belongs to the warning,
    // and giving it to the string error would mark a line that has nothing to do with it.
    QTest::newRow("la ubicación tras un aviso no es del error")
        << unir({"SCRIPT ERROR: Parse Error: Unterminated string.",
                 "WARNING: Integer division, decimal part will be discarded.",
                 "   at: GDScript::reload (res://cartel.gd:3)"})
        << QStringList{":0 texto_sin_cerrar"};
    // An ignored error closes the previous one too. Discarding the line without closing would let
    // its "at:" be attached to the wrong error.
    QTest::newRow("la ubicación tras un error ignorado no es del anterior")
        << unir({"SCRIPT ERROR: Parse Error: Unterminated string.",
                 "ERROR: Failed to load script \"res://cartel.gd\" with error \"Parse error\".",
                 "   at: GDScript::reload (res://cartel.gd:3)"})
        << QStringList{":0 texto_sin_cerrar"};
    // The opposite case: once a new error line arrives, locations count again and the one
    // belonging to the warning has been left behind.
    QTest::newRow("un error nuevo termina el aviso")
        << unir({"WARNING: Integer division, decimal part will be discarded.", "     at: (res://cartel.gd:1)",
                 "SCRIPT ERROR: Parse Error: Unterminated string.", "   at: GDScript::reload (res://cartel.gd:3)"})
        << QStringList{"cartel.gd:3 texto_sin_cerrar"};
    // Once an error has its place, later frames do not change it. The innermost call,
    // jugador.gd:30, is where it failed; escenario.gd:9 just called it.
    QTest::newRow("la primera ubicación gana")
        << unir({"SCRIPT ERROR: Invalid call. Nonexistent function 'saltar' in base 'Node2D'.",
                 "          at: mover (res://jugador.gd:30)",
                 "          GDScript backtrace (most recent call first):",
                 "              [0] mover (res://jugador.gd:30)", "              [1] _process (res://escenario.gd:9)"})
        << QStringList{"jugador.gd:30 funcion_no_existe_al_jugar"};
    // The search for a location starts on the line after the error. A path inside the message may
    // be something else, such as a missing resource. The printed line below holds no location
    // either.
    QTest::newRow("la ubicación en la misma línea del error no cuenta")
        << unir({"SCRIPT ERROR: Stack overflow (res://contador.gd:3)", "puntos: 3"})
        << QStringList{":0 se_llama_sin_parar"};
    // Merging by place needs a place. Without one, two identical messages may come from different
    // lines, so both are kept.
    QTest::newRow("dos sin ubicación quedan separados")
        << unir({"ERROR: Division by zero error in operator '/'.", "ERROR: Division by zero error in operator '/'."})
        << QStringList{":0 dividir_por_cero", ":0 dividir_por_cero"};
    // Three errors become two. The first two name estrella.svg in different sentences and have no
    // script location, so the second adds nothing. The third is about nube.svg and stays.
    QTest::newRow("un archivo que falta se dice una vez")
        << unir({"ERROR: Resource file not found: res://estrella.svg (expected type: Texture2D)",
                 "   at: _load (core/io/resource_loader.cpp:351)",
                 "ERROR: res://escenario.tscn:10 - Parse Error: [ext_resource] referenced non-existent resource at: "
                 "res://estrella.svg.",
                 "   at: _printerr (scene/resources/resource_format_text.cpp:40)",
                 "ERROR: res://escenario.tscn:12 - Parse Error: [ext_resource] referenced non-existent resource at: "
                 "res://nube.svg.",
                 "   at: _printerr (scene/resources/resource_format_text.cpp:40)"})
        << QStringList{":0 archivo_no_encontrado", ":0 archivo_no_encontrado"};
    QTest::newRow("un archivo que falta en dos renglones se marca en los dos")
        << unir({"ERROR: Resource file not found: res://salto.wav (expected type: unknown)",
                 "   GDScript backtrace (most recent call first):", "       [0] _ready (res://sonidos.gd:4)",
                 "ERROR: Resource file not found: res://salto.wav (expected type: unknown)",
                 "   GDScript backtrace (most recent call first):", "       [0] _ready (res://sonidos.gd:7)"})
        << QStringList{"sonidos.gd:4 archivo_no_encontrado", "sonidos.gd:7 archivo_no_encontrado"};
    // One broken line often sets off several messages. Both have an explanation here, and the
    // first one is kept because the later one tends to be a consequence.
    QTest::newRow("misma línea, gana el primero explicado")
        << unir({"SCRIPT ERROR: Parse Error: Unterminated string.", "   at: GDScript::reload (res://cartel.gd:3)",
                 "SCRIPT ERROR: Parse Error: Expected end of statement after expression.",
                 "   at: GDScript::reload (res://cartel.gd:3)"})
        << QStringList{"cartel.gd:3 texto_sin_cerrar"};
    // Same rule with two type errors. The second wording, with unquoted types, names the variable
    // and so says more, but it does not displace the first.
    QTest::newRow("misma línea, el primero es la causa")
        << unir({"SCRIPT ERROR: Parse Error: Cannot assign a value of type \"String\" as \"int\".",
                 "          at: GDScript::reload (res://jugador.gd:3)",
                 "SCRIPT ERROR: Parse Error: Cannot assign a value of type String to variable \"vidas\" with specified "
                 "type int.",
                 "          at: GDScript::reload (res://jugador.gd:3)"})
        << QStringList{"jugador.gd:3 tipo_en_asignacion"};
    // The node was not found, and calling a method on the resulting null fails on the same line.
    // Keeping the first error points at the cause instead of the effect.
    QTest::newRow("misma línea, los dos nombran algo: queda el primero")
        << unir({"ERROR: Node not found: \"Jugador\" (relative to \"/root/Escenario\").",
                 "   at: get_node (scene/main/node.cpp:1907)", "   GDScript backtrace (most recent call first):",
                 "       [0] _ready (res://escenario.gd:4)", "SCRIPT ERROR: Cannot call method 'play' on a null value.",
                 "          at: _ready (res://escenario.gd:4)"})
        << QStringList{"escenario.gd:4 nodo_no_encontrado"};
    // With no explanation on either side there is no reason to prefer the second, so one
    // unexplained error remains for the line.
    QTest::newRow("misma línea, ninguno explicado")
        << unir({"SCRIPT ERROR: Something odd.", "   at: _ready (res://cartel.gd:3)", "SCRIPT ERROR: Something else.",
                 "   at: _ready (res://cartel.gd:3)"})
        << QStringList{"cartel.gd:3 "};
    // The merge key is the full path together with the line: the same name in another folder
    // counts as a different file, and so does another line of the same file as a different place.
    QTest::newRow("mismo archivo, otra línea")
        << unir({"SCRIPT ERROR: Parse Error: Unterminated string.", "   at: GDScript::reload (res://cartel.gd:3)",
                 "SCRIPT ERROR: Parse Error: Unterminated string.", "   at: GDScript::reload (res://cartel.gd:4)",
                 "SCRIPT ERROR: Parse Error: Unterminated string.", "   at: GDScript::reload (res://otro/cartel.gd:3)"})
        << QStringList{"cartel.gd:3 texto_sin_cerrar", "cartel.gd:4 texto_sin_cerrar", "otro/cartel.gd:3 texto_sin_cerrar"};
    // The number is larger than an int can hold, so the line becomes 0 while the file is still
    // kept.
    QTest::newRow("número de línea que no cabe")
        << unir({"SCRIPT ERROR: Parse Error: Unterminated string.", "   at: GDScript::reload (res://cartel.gd:99999999999)"})
        << QStringList{"cartel.gd:0 texto_sin_cerrar"};
    // A path that climbs out of the project with ".." is not accepted as a location, and the error
    // is left without a file.
    QTest::newRow("ruta con \"..\" no es ubicación")
        << unir({"SCRIPT ERROR: Parse Error: Unterminated string.", "   at: GDScript::reload (res://../../casa/x.gd:3)"})
        << QStringList{":0 texto_sin_cerrar"};
    QTest::newRow("\"..\" en medio de la ruta")
        << unir({"SCRIPT ERROR: Parse Error: Unterminated string.", "   at: GDScript::reload (res://niveles/../../x.gd:3)"})
        << QStringList{":0 texto_sin_cerrar"};
    // In the output these are single backslashes, doubled for C++. They must count as separators,
    // or the ".." segments would go unnoticed on Windows.
    QTest::newRow("\"..\" con barra invertida")
        << unir({"SCRIPT ERROR: Parse Error: Unterminated string.", "   at: GDScript::reload (res://niveles\\..\\..\\x.gd:3)"})
        << QStringList{":0 texto_sin_cerrar"};
    QTest::newRow("ruta absoluta no es ubicación")
        << unir({"SCRIPT ERROR: Parse Error: Unterminated string.", "   at: GDScript::reload (res:///etc/x.gd:3)"})
        << QStringList{":0 texto_sin_cerrar"};
    // Refusing a path does not end the search. The "at:" line and the first frame are skipped, and
    // the second frame supplies calculo.gd:7.
    QTest::newRow("tras una ruta insegura vale la siguiente")
        << unir({"SCRIPT ERROR: Division by zero error in operator '/'.", "   at: dividir (res://../afuera.gd:2)",
                 "   GDScript backtrace (most recent call first):", "       [0] dividir (res://../afuera.gd:2)",
                 "       [1] _ready (res://calculo.gd:7)"})
        << QStringList{"calculo.gd:7 dividir_por_cero"};
    // Segments are compared whole: "..nivel" and "a..b.gd" contain two dots but are not "..", so
    // they are ordinary names.
    QTest::newRow("puntos que no son un segmento")
        << unir({"SCRIPT ERROR: Parse Error: Unterminated string.", "   at: GDScript::reload (res://..nivel/a..b.gd:3)"})
        << QStringList{"..nivel/a..b.gd:3 texto_sin_cerrar"};
}

// One level is enough here, as cadaEntrada already checks that location and id agree at both.
void ExplicadorSalidaPrueba::salidaDelMotor() {
    QFETCH(QString, salida);
    QFETCH(QStringList, esperado);
    QCOMPARE(ubicaciones(explicador().explicar(salida, Nivel::SegundoCiclo)), esperado);
}

// There are two blanks after "Parse Error:". The prefix takes one with it and the other stays at
// the front of the message.
void ExplicadorSalidaPrueba::originalSinParseError() {
    const QList<ErrorExplicado> r = explicador().explicar(
        QStringLiteral("SCRIPT ERROR: Parse Error:  Unterminated string.  \n   at: GDScript::reload (res://a.gd:2)"),
        Nivel::SegundoCiclo);
    QCOMPARE(r.size(), 1);
    // Se recorta la línea entera, no lo que queda tras "Parse Error: ".
    QCOMPARE(r.first().original, QStringLiteral(" Unterminated string."));
    // That leftover blank is enough to keep the entry for unclosed strings from matching, so the
    // error goes out unexplained.
    QCOMPARE(r.first().id, QString());
}

// The exception to "the first one stays": an unexplained error gives way to an explained one on
// the same line. The output has a.gd:3 unexplained, then b.gd:1, then a.gd:3 explained.
void ExplicadorSalidaPrueba::mismaLineaReemplazaEnSuLugar() {
    const QString salida = unir({"SCRIPT ERROR: Something odd.", "   at: _ready (res://a.gd:3)",
                                 "SCRIPT ERROR: Parse Error: Unterminated string.", "   at: _ready (res://b.gd:1)",
                                 "SCRIPT ERROR: Division by zero error in operator '/'.", "   at: _ready (res://a.gd:3)"});
    const QList<ErrorExplicado> r = explicador().explicar(salida, Nivel::SegundoCiclo);
    // The division takes the first position instead of being added at the end, so the order still
    // follows where each line first failed.
    QCOMPARE(ubicaciones(r), (QStringList{"a.gd:3 dividir_por_cero", "b.gd:1 texto_sin_cerrar"}));
    // The message is replaced along with the id and the text; a mixture of both errors would not
    // make sense to whoever shows it.
    QCOMPARE(r.first().original, QStringLiteral("Division by zero error in operator '/'."));
    QCOMPARE(r.first().texto, explicador().explicarMensaje(r.first().original, Nivel::SegundoCiclo).texto);
}

// Con la tabla incluida del traductor, "velocity" es un nombre del motor.
void ExplicadorSalidaPrueba::conLaTablaDelTraductor() {
    // Declared before the Explicador that points to it, so it is destroyed after it and the
    // pointer stays valid for the whole test.
    quimbal::Traductor traductor;
    QVERIFY(traductor.cargarIncluida());
    Explicador e;
    e.traductor = &traductor;
    QVERIFY(e.cargarIncluida());
    // The same message as in cadaEntrada, now against the full names table. It proves that the
    // result does not depend on something peculiar to the small translator.
    const QList<ErrorExplicado> r =
        e.explicar(unir({"SCRIPT ERROR: Parse Error: Identifier \"velocity\" not declared in the current scope.",
                         "          at: GDScript::reload (res://jugador.gd:7)"}),
                   Nivel::SegundoCiclo);
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.first().archivo, QStringLiteral("jugador.gd"));
    QCOMPARE(r.first().linea, 7);
    QCOMPARE(r.first().id, QStringLiteral("nombre_no_existe"));
    QCOMPARE(r.first().texto, QStringLiteral("Este tipo de nodo no tiene «velocidad». Fijate si el código está en el "
                                             "nodo correcto, o si hace falta otro tipo de nodo."));
    // The original keeps the engine's English wording and the name velocity untranslated; just the
    // prefixes are removed.
    QCOMPARE(r.first().original, QStringLiteral("Identifier \"velocity\" not declared in the current scope."));
}

// Con la carpeta del juego se ubica y se dice lo que el mensaje del motor no trae. `archivos` va de a
// pares: ruta dentro de la carpeta y texto.
void ExplicadorSalidaPrueba::conLosGuiones_data() {
    // An odd element left over at the end of this list would be skipped by the loop in
    // conLosGuiones, so each path needs its text.
    QTest::addColumn<QStringList>("archivos");
    QTest::addColumn<QString>("salida");
    QTest::addColumn<QString>("ubicacion");
    QTest::addColumn<QString>("texto");

    const QString avisoDeMas = unir({"ERROR: Error calling from signal 'body_entered' to callable: "
                                     "'Area2D(jugador.gd)::_al_tocar': Method expected 0 argument(s), but called with 1.",
                                     "   at: emit_signalp (core/object/object.cpp:1435)",
                                     "   GDScript backtrace (most recent call first):",
                                     "       [0] _ready (res://escenario.gd:4)"});
    const QString textoDeMas = QStringLiteral(
        "El aviso «body_entered» le manda 1 dato a «_al_tocar», pero la función no recibe ninguno. Escribí entre sus "
        "paréntesis un nombre por cada dato que manda el aviso, separados por comas.");
    // El motor nombra el guion sin su carpeta.
    QTest::newRow("aviso: la función, en un guion de una carpeta")
        << QStringList{"otros/jugador.gd", "extends Node2D\n", "niveles/jugador.gd",
                       "extends Area2D\n\n\nfunc _al_tocar():\n\tpass\n"}
        << avisoDeMas << "niveles/jugador.gd:4 aviso_manda_mas_datos" << textoDeMas;
    // The script is found but does not contain the function, so there is no better place and the
    // location of the backtrace stays. The text is the same in both rows.
    QTest::newRow("aviso: sin la función queda donde se avisó")
        << QStringList{"jugador.gd", "extends Area2D\n"} << avisoDeMas << "escenario.gd:4 aviso_manda_mas_datos"
        << textoDeMas;

    // A minimal scene. The node Principal is a Node2D and its script property refers to resource
    // 1, which is principal.gd. Following that reference is how the script and the node name reach
    // the text, as the engine message gives neither.
    const QString escena = QStringLiteral(
        "[gd_scene format=3]\n\n[ext_resource type=\"Script\" path=\"res://principal.gd\" id=\"1\"]\n\n"
        "[node name=\"Principal\" type=\"Node2D\"]\nscript = ExtResource(\"1\")\n");
    // GDScript takes RefCounted as the base of a script without extends, so this sentence may mean
    // that the line is missing or that it names another type. The message alone does not tell
    // which.
    const QString enRefCounted = unir({"ERROR: Script inherits from native type 'RefCounted', so it can't be "
                                       "assigned to an object of type 'Node2D'.",
                                       "   at: instance_create (modules/gdscript/gdscript.cpp:415)"});
    QTest::newRow("guion sin basado_en")
        << QStringList{"escenario.tscn", escena, "principal.gd", "# Mi juego.\n\nfunc _ready():\n\tprint(1)\n"}
        << enRefCounted << "principal.gd:1 guion_sin_basado_en"
        << "El código «principal» no tiene «basado_en», así que Godot no sabe para qué tipo de nodo es. Está puesto "
           "en «Principal», que es algo del tipo «Nodo2D»: escribí arriba de todo «basado_en Nodo2D».";
    // Basado en otro guion: su «basado_en» está en el otro, y este sí tiene el suyo.
    QTest::newRow("guion basado en otro guion")
        << QStringList{"escenario.tscn", escena, "principal.gd", "extends \"res://base.gd\"\n", "base.gd", "\n"}
        << enRefCounted << ":0 guion_en_otro_nodo"
        << "Un código hecho para algo del tipo «RefCounted» (mirá su «basado_en») está puesto en un nodo que es "
           "algo del tipo «Nodo2D». Cambiá el «basado_en» del código, o ponelo en un nodo del tipo que dice.";
    // Sin poder leer el guion no se sabe si le falta el «basado_en»: no se dice.
    QTest::newRow("guion que no se puede leer")
        << QStringList{"escenario.tscn", escena} << enRefCounted << ":0 guion_en_otro_nodo"
        << "Un código hecho para algo del tipo «RefCounted» (mirá su «basado_en») está puesto en un nodo que es "
           "algo del tipo «Nodo2D». Cambiá el «basado_en» del código, o ponelo en un nodo del tipo que dice.";

    // The base brings the script name without its folder, while "at:" gives the full path. The
    // engine uses this same sentence for a missing variable and for a value of the wrong type, and
    // the rows below tell the two apart by reading the script.
    const QString vidasEnTexto = unir({"SCRIPT ERROR: Invalid assignment of property or key 'vidas' with value of "
                                       "type 'Array' on a base object of type 'Node2D (principal.gd)'.",
                                       "          at: _ready (res://niveles/principal.gd:7)"});
    // The declaration is recognised even with @export in front, and its written type, int, gives
    // "un número entero" in the text.
    QTest::newRow("valor_de_otro_tipo en una variable del guion")
        << QStringList{"niveles/principal.gd", "extends Node2D\n\n@export var vidas: int = 3\n"} << vidasEnTexto
        << "niveles/principal.gd:7 valor_de_otro_tipo"
        << "Nodo2D sí tiene «vidas», pero ahí va un número entero y le estás dando una lista. Cambiá el valor por "
           "uno de ese tipo.";
    // With ":=" the type is not written in the script. The variable is known to exist, but its
    // type is not worked out, so the text asks the pupil to check it instead of naming one.
    QTest::newRow("valor_de_otro_tipo en una variable de tipo deducido")
        << QStringList{"niveles/principal.gd", "extends Node2D\n\nvar vidas := 3\n"} << vidasEnTexto
        << "niveles/principal.gd:7 valor_de_otro_tipo"
        << "Nodo2D sí tiene «vidas», pero ahí no se puede guardar una lista. Fijate qué tipo de valor va en «vidas» "
           "y cambiá el valor.";
    // The script at fault does not declare vidas itself. The search goes on through the path in
    // its extends line and finds the typed declaration in the base script.
    QTest::newRow("valor_de_otro_tipo en una variable del guion en el que se basa")
        << QStringList{"niveles/principal.gd", "extends \"res://comun/base.gd\"\n", "comun/base.gd",
                       "extends Node2D\n\nvar vidas: int\n"}
        << vidasEnTexto << "niveles/principal.gd:7 valor_de_otro_tipo"
        << "Nodo2D sí tiene «vidas», pero ahí va un número entero y le estás dando una lista. Cambiá el valor por "
           "uno de ese tipo.";
    // The script declares vida, not vidas. Names must match whole, otherwise a typing mistake
    // would be explained as a wrong value.
    QTest::newRow("el guion no tiene la variable")
        << QStringList{"niveles/principal.gd", "extends Node2D\n\nvar vida := 3\n"} << vidasEnTexto
        << "niveles/principal.gd:7 propiedad_no_existe_al_jugar"
        << "Nodo2D no tiene nada que se llame «vidas». Revisá cómo está escrito o si es el nodo correcto.";
}

// Recreates the game folder of the row and passes it as the third argument of explicar, which the
// other tests leave out. The same output can then be located and worded from the scripts.
void ExplicadorSalidaPrueba::conLosGuiones() {
    QFETCH(QStringList, archivos);
    QFETCH(QString, salida);
    QFETCH(QString, ubicacion);
    QFETCH(QString, texto);
    // Each row gets a fresh folder, deleted when this object goes out of scope, also when a check
    // fails and returns early. Files of one row therefore cannot affect the next.
    QTemporaryDir carpeta;
    QVERIFY(carpeta.isValid());
    // Walks the list in pairs, path and then text. Comparing i + 1 with the size keeps an unpaired
    // last element from being read out of range.
    for (qsizetype i = 0; i + 1 < archivos.size(); i += 2)
        QVERIFY(pruebas::escribirArchivo(carpeta.filePath(archivos.at(i)), archivos.at(i + 1).toUtf8()));
    const QList<ErrorExplicado> errores = explicador().explicar(salida, Nivel::SegundoCiclo, carpeta.path());
    // Lists of one element again, so an extra error would fail the row as much as a wrong place.
    QCOMPARE(ubicaciones(errores), QStringList{ubicacion});
    QCOMPARE(textos(errores), QStringList{texto});
}

// As the test class is declared in this .cpp, its moc output has to be included after it, under a
// name that matches the source file.
MI_TOLVO_PRUEBA(ExplicadorSalidaPrueba)
#include "explicador_salida_prueba.moc"
