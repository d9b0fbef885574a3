/*
 * Checks a table set that pairs Spanish names with engine names, the JSON loading that fills it,
 * and the lookups that climb from a class to its ancestors. Tests of the included data read one
 * shared constant instance, filled on first use, while tests that load other JSON or set tables by
 * hand build their own so they can't disturb the rest. Table-driven tests come in pairs: the slot
 * ending in _data fills the rows, and the slot of the same name without the ending runs once per
 * row.
 */
#include "lenguaje/traductor.h"

#include "comun/prueba.h"

using namespace Qt::StringLiterals;

namespace {

// The static is filled on the first call and then shared. The result of cargarIncluida() is
// dropped here, so cargaLaTablaIncluida checks it on an instance of its own. It is handed out as
// const because the tests share it.
const quimbal::Traductor& incluido() {
    static const quimbal::Traductor t = [] {
        quimbal::Traductor nuevo;
        nuevo.cargarIncluida();
        return nuevo;
    }();
    return t;
}

// Counts the class itself plus its ancestors, so a root gives 1. value() returns an empty string
// both for a root's parent and for an unknown class, and either one ends the loop. The limit of
// 100 makes a circular hierarchy return 100, which fails the comparisons with 9 instead of hanging
// the run.
int longitudDeCadena(const quimbal::Traductor& t, QString clase) {
    int largo = 0;
    while (!clase.isEmpty() && largo < 100) {
        ++largo;
        clase = t.jerarquia.value(clase);
    }
    return largo;
}

}  // namespace

// Qt Test pairs each _data slot with its test by name, so the two must be renamed together.
class TraductorPrueba : public QObject {
    Q_OBJECT

private slots:
    void cargaLaTablaIncluida();
    void cantidades_data();
    void cantidades();
    void propiedadesConDosCandidatos();
    void jerarquiaCerrada();
    void miembrosSonCandidatos();
    void filasReveladoras();
    void palabras_data();
    void palabras();
    void alCastellano_data();
    void alCastellano();
    void cargaFallidaConservaLasTablas_data();
    void cargaFallidaConservaLasTablas();
    void cargaSinPalabrasClave();
    void valoresDeOtraClase();
    void tieneMiembro_data();
    void tieneMiembro();
    void tieneMiembroCortaLaSubida();
    void constante_data();
    void constante();
    void constanteVaciaSigueSubiendo();
    void constantesDe_data();
    void constantesDe();
};

void TraductorPrueba::cargaLaTablaIncluida() {
    quimbal::Traductor t;
    QVERIFY(t.cargarIncluida());
    QVERIFY(!t.palabrasClave.isEmpty());
}

// The sizes are exact, so adding or removing an entry in the included table means changing its row
// here. The casts to int matter: a value streamed into a row must have the very type declared for
// its column, and size() gives a wider one.
void TraductorPrueba::cantidades_data() {
    const quimbal::Traductor& t = incluido();
    QTest::addColumn<int>("hay");
    QTest::addColumn<int>("esperado");
    int constantes = 0;
    // Adds up the inner tables, because size() on the outer one counts only its keys: 11 tables
    // hold 168 constants.
    for (const auto& tabla : t.constantes)
        constantes += int(tabla.size());
    QTest::newRow("palabras clave") << int(t.palabrasClave.size()) << 37;
    QTest::newRow("tipos") << int(t.tipos.size()) << 9;
    QTest::newRow("clases") << int(t.clases.size()) << 98;
    QTest::newRow("virtuales") << int(t.virtuales.size()) << 7;
    QTest::newRow("funciones globales") << int(t.funcionesGlobales.size()) << 61;
    QTest::newRow("métodos") << int(t.metodos.size()) << 328;
    QTest::newRow("propiedades") << int(t.propiedades.size()) << 228;
    QTest::newRow("avisos") << int(t.avisos.size()) << 22;
    QTest::newRow("preferidas") << int(t.preferidas.size()) << 11;
    QTest::newRow("acciones") << int(t.acciones.size()) << 53;
    QTest::newRow("tablas de constantes") << int(t.constantes.size()) << 11;
    QTest::newRow("constantes") << constantes << 168;
    QTest::newRow("nombres al castellano") << int(t.alCastellano.size()) << 769;
    // std::count walks the values of the hash, which are the parents, so this counts the classes
    // whose parent is empty, that is, the roots.
    QTest::newRow("raíces de la jerarquía") << int(std::count(t.jerarquia.begin(), t.jerarquia.end(), QString()))
                                            << 39;
    // Leídas del motor 4.6.3 (herramientas/clases_del_motor): antes faltaban 42 clases y 290 conjuntos.
    QTest::newRow("jerarquía") << int(t.jerarquia.size()) << 1061;
    QTest::newRow("conjuntos de miembros") << int(t.miembros.size()) << 388;
}

void TraductorPrueba::cantidades() {
    QFETCH(int, hay);
    QFETCH(int, esperado);
    QCOMPARE(hay, esperado);
}

// A Spanish property name may stand for more than one engine name. No entry may have an empty
// list, and one with two needs a preferred candidate to settle the choice. Names with exactly two
// are gathered and compared with a fixed list, so a new ambiguity in the table has to be added
// here too.
void TraductorPrueba::propiedadesConDosCandidatos() {
    const quimbal::Traductor& t = incluido();
    QStringList dobles;
    for (auto it = t.propiedades.begin(); it != t.propiedades.end(); ++it) {
        QVERIFY2(!it->isEmpty(), qPrintable(it.key()));
        // When a name has no preferred entry, value() gives an empty string, which is not among
        // the candidates, so the check below also catches a missing preference.
        if (it->size() == 2) {
            dobles.append(it.key());
            // Cada nombre con dos candidatos tiene su preferido, y es uno de ellos.
            QVERIFY2(it->contains(t.preferidas.value(it.key())), qPrintable(it.key()));
        }
    }
    // QHash gives its keys in no fixed order, so the list is sorted before it is compared.
    dobles.sort();
    QCOMPARE(dobles, (QStringList{"activado", "animacion_actual", "color_borde", "color_fondo", "columnas",
                                  "desplazamiento", "grosor_borde", "inicio_automatico", "mascara_luz", "rotacion"}));
    // Methods allow no ambiguity: each Spanish name has exactly one engine name, and preferidas is
    // not consulted for them.
    for (auto it = t.metodos.begin(); it != t.metodos.end(); ++it)
        QVERIFY2(it->size() == 1, qPrintable(it.key()));
}

// Each parent named in the hierarchy must be a key of it as well, or be empty for a root.
// Otherwise a climb would stop halfway at a class with no entry, and members declared further up
// would not be found.
void TraductorPrueba::jerarquiaCerrada() {
    const quimbal::Traductor& t = incluido();
    int masLarga = 0;
    for (auto it = t.jerarquia.begin(); it != t.jerarquia.end(); ++it) {
        QVERIFY2(it->isEmpty() || t.jerarquia.contains(*it), qPrintable(it.key() + u" → "_s + *it));
        masLarga = std::max(masLarga, longitudDeCadena(t, it.key()));
    }
    // Nine classes counting both ends. The next line names one class that reaches that depth,
    // which helps to find what changed when the maximum moves.
    QCOMPARE(masLarga, 9);
    QCOMPARE(longitudDeCadena(t, u"EditorScriptPicker"_s), 9);
    // Las enumeraciones globales no son clases; todas las demás clases del lenguaje están.
    const QSet<QString> enumeraciones{u"Key"_s, u"KeyLocation"_s, u"MouseButton"_s,
                                      u"JoyButton"_s, u"JoyAxis"_s, u"Error"_s};
    // The != between two booleans works as an exclusive or: a class must be in the hierarchy or
    // among the six enumerations, but not in both or in neither. The loop goes over the values of
    // the hash, so these are engine names.
    for (const QString& clase : t.clases)
        QVERIFY2(t.jerarquia.contains(clase) != enumeraciones.contains(clase), qPrintable(clase));
    // The types get no exception: each one needs its place in the hierarchy.
    for (const QString& tipo : t.tipos)
        QVERIFY2(t.jerarquia.contains(tipo), qPrintable(tipo));
    // What the enumerations do have is a table of constants, stored under their engine name.
    for (const QString& enumeracion : enumeraciones)
        QVERIFY(t.constantes.contains(enumeracion));
}

// Compares two sources in both directions: the engine names that methods, properties and signals
// translate to, and the names that the classes declare. A declared member without a translation
// fails in the loop, and a translation that no class declares fails at the end.
void TraductorPrueba::miembrosSonCandidatos() {
    const quimbal::Traductor& t = incluido();
    QSet<QString> candidatos;
    // The three tables are reached through pointers so that one loop serves them all without
    // copying. This works because they have the same type.
    for (const auto* tabla : {&t.metodos, &t.propiedades, &t.avisos}) {
        for (const QStringList& lista : *tabla)
            candidatos.unite(QSet<QString>(lista.begin(), lista.end()));
    }
    // The set keeps a repeated name once. For instance, "stop" is the target of both detener and
    // detener_audio but counts as one candidate.
    QCOMPARE(candidatos.size(), 573);
    QSet<QString> enAlgunConjunto;
    for (auto it = t.miembros.begin(); it != t.miembros.end(); ++it) {
        QVERIFY2(t.jerarquia.contains(it.key()), qPrintable(it.key()));
        for (const QString& nombre : *it)
            QVERIFY2(candidatos.contains(nombre), qPrintable(it.key() + u": "_s + nombre));
        // Gathers the names of all the classes for the opposite check below, where subtracting
        // them from the candidates must leave nothing.
        enAlgunConjunto.unite(*it);
    }
    // Cada candidato lo declara alguna clase del motor ("separation", TileSetAtlasSource).
    QCOMPARE(candidatos - enAlgunConjunto, QSet<QString>{});
}

// Pins particular rows, so that a wrong table with the right number of entries still fails. Small
// classes are compared member by member and large ones by size.
void TraductorPrueba::filasReveladoras() {
    const quimbal::Traductor& t = incluido();
    QStringList cadena;
    // Starts with the class itself and moves to its parent until that is empty, so the list below
    // runs from the class up to the root.
    for (QString c = u"CharacterBody2D"_s; !c.isEmpty(); c = t.jerarquia.value(c))
        cadena.append(c);
    QCOMPARE(cadena, (QStringList{"CharacterBody2D", "PhysicsBody2D", "CollisionObject2D", "Node2D", "CanvasItem",
                                  "Node", "Object"}));
    QCOMPARE(t.jerarquia.value(u"Label"_s), u"Control"_s);
    QCOMPARE(t.jerarquia.value(u"Timer"_s), u"Node"_s);
    QCOMPARE(t.jerarquia.value(u"AESContext"_s), u"RefCounted"_s);
    QCOMPARE(t.jerarquia.value(u"AcceptDialog"_s), u"Window"_s);
    // Asks contains() because value() would give an empty string both for a root and for a class
    // that is absent.
    QVERIFY(t.jerarquia.contains(u"PackedVector4Array"_s));

    // Builds a set, so the order in which the names are written in the comparisons below doesn't
    // matter.
    const auto conjunto = [](std::initializer_list<const char*> nombres) {
        QSet<QString> s;
        for (const char* n : nombres)
            s.insert(QString::fromLatin1(n));
        return s;
    };
    // Each set holds what its own class declares, not what it inherits. Timer's set below has no
    // emit_signal, yet tieneMiembro finds it there by climbing to Object.
    QCOMPARE(t.miembros.value(u"Object"_s),
             conjunto({"call", "call_deferred", "connect", "disconnect", "emit_signal", "get", "get_class",
                       "has_meta", "has_method", "has_signal", "is_class", "is_connected", "notification", "script",
                       "set", "set_deferred", "set_meta"}));
    QCOMPARE(t.miembros.value(u"Timer"_s),
             conjunto({"autostart", "get_time_left", "is_stopped", "one_shot", "paused", "start", "stop", "timeout",
                       "wait_time"}));
    // These sets are smaller than the engine's full classes because they keep only names that the
    // translator has a Spanish name for, as miembrosSonCandidatos requires.
    QCOMPARE(t.miembros.value(u"PhysicsBody2D"_s), conjunto({"move_and_collide"}));
    QCOMPARE(t.miembros.value(u"CollisionObject2D"_s),
             conjunto({"collision_layer", "collision_mask", "input_event"}));
    QCOMPARE(t.miembros.value(u"Color"_s), conjunto({"clamp", "lerp"}));
    QCOMPARE(t.miembros.value(u"Node2D"_s).size(), 22);
    QCOMPARE(t.miembros.value(u"Input"_s).size(), 16);
    QCOMPARE(t.miembros.value(u"Node"_s).size(), 30);
    QCOMPARE(t.miembros.value(u"Control"_s).size(), 25);
    QCOMPARE(t.miembros.value(u"Camera2D"_s).size(), 26);
    QCOMPARE(t.miembros.value(u"Vector2"_s).size(), 30);
    // Lo que cambió en el motor 4.6: padres nuevos y miembros de clases que antes no los tenían.
    QCOMPARE(t.jerarquia.value(u"StreamPeerTCP"_s), u"StreamPeerSocket"_s);
    QVERIFY(t.miembros.value(u"RichTextLabel"_s).contains(u"horizontal_alignment"_s));
    QVERIFY(t.miembros.value(u"RichTextLabel"_s).contains(u"vertical_alignment"_s));
    // Measures the greatest depth again with its own loop and a limit of 50 steps. The result must
    // agree with the 9 that jerarquiaCerrada gets through longitudDeCadena.
    int hondura = 0;
    for (auto it = t.jerarquia.begin(); it != t.jerarquia.end(); ++it) {
        int n = 0;
        for (QString c = it.key(); !c.isEmpty() && n < 50; c = t.jerarquia.value(c))
            ++n;
        hondura = std::max(hondura, n);
    }
    QCOMPARE(hondura, 9);
}

// Each row gives a table, a Spanish word and the engine name expected. The table has to be part of
// the row because the same word can differ between tables: a_decimal is "float" as a global
// function and "to_float" as a method. Several words may also share one target, as the three forms
// of rango do with "range".
void TraductorPrueba::palabras_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("palabra");
    QTest::addColumn<QString>("motor");
    QTest::newRow("este_nodo") << "palabras_clave" << "este_nodo" << "self";
    QTest::newRow("PI se queda") << "palabras_clave" << "PI" << "PI";
    QTest::newRow("Par") << "tipos" << "Par" << "Vector2";
    QTest::newRow("Personaje2D") << "clases" << "Personaje2D" << "CharacterBody2D";
    QTest::newRow("Tecla es enumeración") << "clases" << "Tecla" << "Key";
    QTest::newRow("_al_iniciar") << "virtuales" << "_al_iniciar" << "_ready";
    QTest::newRow("semilla fija") << "funciones_globales" << "aleatorio_tolvo_fija" << "seed";
    QTest::newRow("semilla desde") << "funciones_globales" << "aleatorio_valor_desde_tolvo" << "rand_from_seed";
    QTest::newRow("rango") << "funciones_globales" << "rango" << "range";
    QTest::newRow("rango_entre") << "funciones_globales" << "rango_entre" << "range";
    QTest::newRow("rango_salteando") << "funciones_globales" << "rango_salteando" << "range";
    QTest::newRow("a_decimal global") << "funciones_globales" << "a_decimal" << "float";
    QTest::newRow("a_decimal método") << "metodos" << "a_decimal" << "to_float";
    QTest::newRow("detener") << "metodos" << "detener" << "stop";
    QTest::newRow("detener_audio") << "metodos" << "detener_audio" << "stop";
    QTest::newRow("limpiar") << "metodos" << "limpiar" << "clear";
    QTest::newRow("limpiar_mapa") << "metodos" << "limpiar_mapa" << "clear";
    QTest::newRow("vaciar") << "metodos" << "vaciar" << "clear";
    QTest::newRow("posicion_global método") << "metodos" << "posicion_global" << "get_global_position";
    QTest::newRow("posicion_global propiedad") << "propiedades" << "posicion_global" << "global_position";
    QTest::newRow("Codigo") << "propiedades" << "Codigo" << "script";
    // The order of the candidates counts too, since the list is joined into one text before it is
    // compared.
    QTest::newRow("rotacion") << "propiedades" << "rotacion" << "rotation | rotation_degrees";
    QTest::newRow("tiempo_terminado") << "avisos" << "tiempo_terminado" << "timeout";
    QTest::newRow("preferida") << "preferidas" << "inicio_automatico" << "autostart";
    QTest::newRow("espacio") << "acciones" << "espacio" << "key_space";
    QTest::newRow("flecha") << "acciones" << "flecha_arriba" << "ui_up";
}

// Picks the table by the name in the row. Seven tables map a word to one text and three map it to
// a list, so they need two maps with different value types.
void TraductorPrueba::palabras() {
    QFETCH(QString, tabla);
    QFETCH(QString, palabra);
    QFETCH(QString, motor);
    const quimbal::Traductor& t = incluido();
    // The pointers lead into the shared static instance, so they stay valid for the whole test.
    const QHash<QString, const QHash<QString, QString>*> deTextos{
        {u"palabras_clave"_s, &t.palabrasClave}, {u"tipos"_s, &t.tipos},
        {u"clases"_s, &t.clases}, {u"virtuales"_s, &t.virtuales},
        {u"funciones_globales"_s, &t.funcionesGlobales}, {u"preferidas"_s, &t.preferidas},
        {u"acciones"_s, &t.acciones}};
    const QHash<QString, const QHash<QString, QStringList>*> deListas{
        {u"metodos"_s, &t.metodos}, {u"propiedades"_s, &t.propiedades}, {u"avisos"_s, &t.avisos}};
    // A name found in neither map would give a null pointer that is dereferenced at once, so a new
    // row must use one of the ten names listed above.
    if (deTextos.contains(tabla))
        QCOMPARE(deTextos.value(tabla)->value(palabra), motor);
    else
        QCOMPARE(deListas.value(tabla)->value(palabra).join(u" | "_s), motor);
}

// The reverse table keeps a single Spanish name per engine name, so the rows fix which table wins
// when several offer one. "float" could come back as the type Decimal or as the function
// a_decimal, and the type wins.
void TraductorPrueba::alCastellano_data() {
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("castellano");
    QTest::newRow("tipo antes que función") << "float" << "Decimal";
    QTest::newRow("propiedad antes que método") << "size" << "medida";
    QTest::newRow("función antes que método") << "abs" << "a_positivo";
    QTest::newRow("palabra clave") << "extends" << "basado_en";
    QTest::newRow("clase") << "CharacterBody2D" << "Personaje2D";
    QTest::newRow("aviso") << "timeout" << "tiempo_terminado";
    QTest::newRow("desconocido") << "ninguna_cosa" << "";
}

void TraductorPrueba::alCastellano() {
    QFETCH(QString, motor);
    QFETCH(QString, castellano);
    QCOMPARE(incluido().alCastellano.value(motor), castellano);
}

// Four inputs that must be refused outright: a list instead of an object, an object with no
// entries, text cut off halfway, and no bytes at all.
void TraductorPrueba::cargaFallidaConservaLasTablas_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("lista") << QByteArray("[]");
    QTest::newRow("objeto vacío") << QByteArray("{}");
    QTest::newRow("texto roto") << QByteArray("{\"palabras_clave\": {\"si\": ");
    QTest::newRow("nada") << QByteArray();
}

// Loads the included tables first so there is something to lose, then checks that the refused JSON
// left them equal to those of the shared instance. alCastellano is compared as well because it is
// derived from the others.
void TraductorPrueba::cargaFallidaConservaLasTablas() {
    QFETCH(QByteArray, json);
    quimbal::Traductor t;
    QVERIFY(t.cargarIncluida());
    QVERIFY(!t.cargar(json));
    QCOMPARE(t.palabrasClave, incluido().palabrasClave);
    QCOMPARE(t.jerarquia, incluido().jerarquia);
    QCOMPARE(t.alCastellano, incluido().alCastellano);
}

// A false result does not by itself mean the old tables are intact. Here the JSON is a valid
// object with content but lacks palabras_clave: cargar() returns false and yet replaces
// everything. The new tipos stays, the other tables end up empty, and alCastellano is rebuilt from
// that single type.
void TraductorPrueba::cargaSinPalabrasClave() {
    quimbal::Traductor t;
    QVERIFY(t.cargarIncluida());
    QVERIFY(!t.cargar(R"({"tipos": {"Entero": "int"}})"));
    QCOMPARE(t.tipos, (QHash<QString, QString>{{u"Entero"_s, u"int"_s}}));
    QVERIFY(t.palabrasClave.isEmpty());
    QVERIFY(t.clases.isEmpty());
    QVERIFY(t.metodos.isEmpty());
    QVERIFY(t.constantes.isEmpty());
    QVERIFY(t.jerarquia.isEmpty());
    QVERIFY(t.miembros.isEmpty());
    QCOMPARE(t.alCastellano, (QHash<QString, QString>{{u"int"_s, u"Entero"_s}}));
}

// An entry with the wrong JSON type doesn't make the load fail. It is read as the empty value of
// what was expected there: an empty text, list or table.
void TraductorPrueba::valoresDeOtraClase() {
    quimbal::Traductor t;
    QVERIFY(t.cargar(R"({"palabras_clave": {"si": "if", "mal": 3},
                         "metodos": {"uno": "no es lista", "dos": ["a", 5]},
                         "clases": [1, 2],
                         "miembros": {"Node": ["a", {}]},
                         "constantes": {"Key": 4}})"));
    // The default "x" tells two cases apart: a missing key would return "x", while the empty
    // result shows that "mal" was stored with an empty text.
    QCOMPARE(t.palabrasClave.value(u"mal"_s, u"x"_s), QString());
    QCOMPARE(t.metodos.value(u"uno"_s), QStringList());
    // The 5 leaves an empty text in its place, so the list keeps its two positions.
    QCOMPARE(t.metodos.value(u"dos"_s), (QStringList{"a", ""}));
    QVERIFY(t.clases.isEmpty());
    QCOMPARE(t.miembros.value(u"Node"_s), (QSet<QString>{u"a"_s, QString()}));
    // The number becomes an empty table under "Key" instead of being skipped, so presence and
    // emptiness are checked separately.
    QVERIFY(t.constantes.contains(u"Key"_s));
    QVERIFY(t.constantes.value(u"Key"_s).isEmpty());
}

// The search goes only upwards. CharacterBody2D finds position by climbing to Node2D, but Node2D
// does not find velocity, which a class below it declares. Names are compared with their case.
void TraductorPrueba::tieneMiembro_data() {
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("miembro");
    QTest::addColumn<bool>("tiene");
    QTest::newRow("heredado de Node2D") << "CharacterBody2D" << "position" << true;
    QTest::newRow("propio") << "CharacterBody2D" << "velocity" << true;
    QTest::newRow("de una hija") << "Node2D" << "velocity" << false;
    QTest::newRow("desde Object") << "Timer" << "emit_signal" << true;
    QTest::newRow("script en Object") << "Label" << "script" << true;
    QTest::newRow("clase vacía") << "" << "x" << false;
    QTest::newRow("enumeración sola") << "Key" << "position" << false;
    QTest::newRow("mayúsculas cuentan") << "Node2D" << "Position" << false;
    QTest::newRow("clase desconocida") << "NoExiste" << "position" << false;
}

void TraductorPrueba::tieneMiembro() {
    QFETCH(QString, clase);
    QFETCH(QString, miembro);
    QFETCH(bool, tiene);
    QCOMPARE(incluido().tieneMiembro(clase, miembro), tiene);
}

// Both lookups stop after 64 classes, counting the one given, so that a hierarchy loaded with a
// cycle can't trap them.
void TraductorPrueba::tieneMiembroCortaLaSubida() {
    quimbal::Traductor t;
    // Dos clases que se nombran como madre una a la otra: la subida termina igual.
    t.jerarquia = {{u"A"_s, u"B"_s}, {u"B"_s, u"A"_s}};
    // Only C, outside the cycle, declares x. The climb from A finds nothing on any turn and must
    // give up by itself.
    t.miembros = {{u"C"_s, {u"x"_s}}};
    QVERIFY(!t.tieneMiembro(u"A"_s, u"x"_s));
    QVERIFY(t.constante(u"A"_s, u"X"_s).isEmpty());
    // Una cadena de 70 clases: se miran la dada y 63 antecesoras, ni una más.
    t.jerarquia.clear();
    // Links C0 to C1 and so on up to C69 to C70. From C0, C63 is the 64th class visited and the
    // last one looked at, while C64 would be the 65th.
    for (int i = 0; i < 70; ++i)
        t.jerarquia.insert(u"C"_s + QString::number(i), u"C"_s + QString::number(i + 1));
    t.miembros = {{u"C63"_s, {u"x"_s}}, {u"C64"_s, {u"y"_s}}};
    t.constantes = {{u"C63"_s, {{u"X"_s, u"EX"_s}}}, {u"C64"_s, {{u"Y"_s, u"EY"_s}}}};
    QVERIFY(t.tieneMiembro(u"C0"_s, u"x"_s));
    QVERIFY(!t.tieneMiembro(u"C0"_s, u"y"_s));
    QCOMPARE(t.constante(u"C0"_s, u"X"_s), u"EX"_s);
    QCOMPARE(t.constante(u"C0"_s, u"Y"_s), QString());
}

// The class goes by its engine name, the constant by its Spanish one, and the result is the
// engine's again. That is why "Key" finds ESPACIO and "Tecla" doesn't.
void TraductorPrueba::constante_data() {
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("motor");
    QTest::newRow("tecla") << "Key" << "ESPACIO" << "KEY_SPACE";
    // Reached in two steps, from Node2D to CanvasItem and then to Node.
    QTest::newRow("subiendo hasta Node") << "Node2D" << "PROCESO_SIEMPRE" << "PROCESS_MODE_ALWAYS";
    QTest::newRow("tipo") << "Vector2" << "ARRIBA" << "UP";
    QTest::newRow("ParEntero distinto de Par") << "Vector2i" << "MAXIMO" << "MAX";
    QTest::newRow("no en Par") << "Vector2" << "MAXIMO" << "";
    QTest::newRow("clase en castellano no sirve") << "Tecla" << "ESPACIO" << "";
    QTest::newRow("clase vacía") << "" << "ESPACIO" << "";
}

void TraductorPrueba::constante() {
    QFETCH(QString, clase);
    QFETCH(QString, nombre);
    QFETCH(QString, motor);
    QCOMPARE(incluido().constante(clase, nombre), motor);
}

// A constant with an empty translation counts as not found. Hija has an X of its own, but it is
// empty, so the search goes on to Madre and returns "EX".
void TraductorPrueba::constanteVaciaSigueSubiendo() {
    quimbal::Traductor t;
    t.jerarquia = {{u"Hija"_s, u"Madre"_s}, {u"Madre"_s, QString()}};
    t.constantes = {{u"Hija"_s, {{u"X"_s, QString()}}}, {u"Madre"_s, {{u"X"_s, u"EX"_s}}}};
    QCOMPARE(t.constante(u"Hija"_s, u"X"_s), u"EX"_s);
}

// Unlike constante(), this lookup takes the Spanish name of the class, so "Key" yields nothing.
// The amounts include what is inherited: Nodo2D and Temporizador both give 10, and both descend
// from Node.
void TraductorPrueba::constantesDe_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("cantidad");
    QTest::addColumn<QString>("una");
    QTest::newRow("Tecla") << "Tecla" << 84 << "ESPACIO";
    QTest::newRow("Par por los tipos") << "Par" << 7 << "ARRIBA";
    QTest::newRow("nombre del motor") << "Key" << 0 << "";
    QTest::newRow("Nodo2D hereda de NodoBase") << "Nodo2D" << 10 << "PROCESO_SIEMPRE";
    QTest::newRow("AyudanteAnimador") << "AyudanteAnimador" << 16 << "SENOIDAL";
    QTest::newRow("sin constantes") << "Temporizador" << 10 << "NOTIFICACION_LISTO";
    QTest::newRow("desconocido") << "NadaDeNada" << 0 << "";
}

void TraductorPrueba::constantesDe() {
    QFETCH(QString, nombre);
    QFETCH(int, cantidad);
    QFETCH(QString, una);
    const QStringList nombres = incluido().constantesDe(nombre);
    QCOMPARE(nombres.size(), cantidad);
    // A row with an empty una checks only the amount.
    if (!una.isEmpty())
        QVERIFY(nombres.contains(una));
}

// The .moc file is included below because a class with Q_OBJECT is defined in this .cpp, so its
// generated code has to be compiled here, where the class is visible.
MI_TOLVO_PRUEBA(TraductorPrueba)
#include "traductor_prueba.moc"
