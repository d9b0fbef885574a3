/*
 * Tests the translation of .tlv scripts to GDScript from three sides. Tables of short examples fix
 * the exact output, the warnings and the choice between several candidates. The script corpus is
 * then translated whole, with the names declared by all its scripts gathered first, and checked
 * both line by line and by a GDScript checker. Random text checks that line counts survive and
 * that a large input stays within a time limit. Apart from the last test, which uses a translator
 * without tables, everything goes through the shared pruebas::traductorIncluido().
 */
#include "lenguaje/traductor.h"

#include "comun/prueba.h"
#include "comun/reloj_cpu.h"
#include "comun/tablas.h"
#include "comun/revisor_gdscript.h"
#include "lenguaje/lexico.h"
#include "lenguaje/texto_al_azar.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using Aviso = quimbal::Traductor::Aviso;

namespace {

// The name keeps its .tlv ending, which corpusEsGdscriptValido later swaps for .gd.
struct Guion {
    QString nombre;
    QString texto;
};

// Takes the scripts directly inside the folder, sorted by name so that runs follow the same order.
// A file that does not open is left out, and a folder without scripts gives an empty list, which
// is why corpusLineaPorLinea checks the count.
QList<Guion> guionesDelCorpus() {
    QList<Guion> guiones;
    const QDir carpeta(QStringLiteral(MI_TOLVO_GUIONES));
    for (const QString& nombre : carpeta.entryList({QStringLiteral("*.tlv")}, QDir::Files, QDir::Name)) {
        QFile archivo(carpeta.filePath(nombre));
        if (archivo.open(QIODevice::ReadOnly))
            guiones.append({nombre, QString::fromUtf8(archivo.readAll())});
    }
    return guiones;
}

// Los nombres de todos los guiones del juego, como los junta quien arma la carpeta del juego.
QSet<QString> nombresDelJuego(const QList<Guion>& guiones) {
    QSet<QString> nombres;
    // The union has to be complete before any script is translated, because a name declared in one
    // script can keep the same word untranslated in another, as the row "de otro guion" shows.
    for (const Guion& g : guiones)
        nombres.unite(pruebas::traductorIncluido().nombresDeclarados(g.texto));
    return nombres;
}

// Toda palabra que alguna tabla del lenguaje conoce: una línea sin ninguna no puede cambiar.
bool tienePalabraDelLenguaje(const QString& linea) {
    // Gathered once, on the first call, since this runs for every changed line. What is collected
    // are the keys, the words as written in .tlv, not their translations.
    static const QSet<QString> conocidas = [] {
        const quimbal::Traductor& t = pruebas::traductorIncluido();
        QSet<QString> s;
        for (const auto* tabla : {&t.palabrasClave, &t.tipos, &t.clases, &t.virtuales, &t.funcionesGlobales,
                                  &t.acciones})
            s.unite(QSet<QString>(tabla->keyBegin(), tabla->keyEnd()));
        // A separate loop because these tables have another type, and one braced list of pointers
        // must hold a single type.
        for (const auto* tabla : {&t.metodos, &t.propiedades, &t.avisos})
            s.unite(QSet<QString>(tabla->keyBegin(), tabla->keyEnd()));
        // Here the tables are nested, so the words are the keys of each inner table.
        for (const auto& constantes : t.constantes)
            s.unite(QSet<QString>(constantes.keyBegin(), constantes.keyEnd()));
        return s;
    }();
    // The Unicode classes let ñ and accented letters count as part of a word. "x.posicion_global =
    // 1" gives x and posicion_global. Words inside strings and comments count too, so the check
    // can only be more lenient, never reject a line for them.
    static const QRegularExpression palabra(QStringLiteral("[\\p{L}_][\\p{L}\\p{N}_]*"));
    for (auto it = palabra.globalMatch(linea); it.hasNext();) {
        if (conocidas.contains(it.next().captured()))
            return true;
    }
    return false;
}

// Each entry carries its line number before the text, so a comment that keeps its words but moves
// to another line also shows up as a difference. Both the source and the translation are split
// with the same keyword table.
QStringList comentarios(const QString& texto) {
    QStringList lista;
    for (const auto& p : quimbal::lexico::separar(texto, pruebas::traductorIncluido().palabrasClave)) {
        if (p.tipo == quimbal::lexico::Comentario)
            lista.append(QString::number(p.linea) + u": "_s + quimbal::lexico::textoDe(texto, p).toString());
    }
    return lista;
}

// Las invariantes de toda traducción: mismas líneas, comentarios intactos, y las líneas sin
// palabras del lenguaje byte por byte iguales.
QString revisarInvariantes(const QString& tlv, const QString& gd) {
    // split keeps empty parts: a text with n line feeds gives n + 1 entries, and an empty text
    // gives one.
    const QStringList de = tlv.split(u'\n');
    const QStringList a = gd.split(u'\n');
    // Must come before the loop, which indexes both lists with the same i.
    if (de.size() != a.size())
        return QStringLiteral("%1 líneas en vez de %2").arg(a.size()).arg(de.size());
    for (int i = 0; i < de.size(); ++i) {
        if (de[i] != a[i] && !tienePalabraDelLenguaje(de[i]))
            return QStringLiteral("cambió la línea %1: %2").arg(i + 1).arg(a[i]);
    }
    // The loop lets a line change freely once it holds a known word, even one inside its comment,
    // so comments need this check of their own.
    if (comentarios(tlv) != comentarios(gd))
        return QStringLiteral("cambiaron los comentarios");
    // An empty result means that every invariant held; otherwise the text describes the first
    // failure found.
    return {};
}

}  // namespace

// Qt Test calls each slot ending in _data before its namesake, then runs the namesake once per
// row. The last four slots have no table and run once.
class TraduccionPrueba : public QObject {
    Q_OBJECT

private slots:
    void traduce_data();
    void traduce();
    void avisos_data();
    void avisos();
    void elegir_data();
    void elegir();
    void corpusLineaPorLinea();
    void corpusEsGdscriptValido();
    void textoAlAzar();
    void sinTablasQuedaIgual();
};

// Each row gives the source, the names declared elsewhere in the game and the expected text.
// Values must be streamed in the order the columns were added.
void TraduccionPrueba::traduce_data() {
    QTest::addColumn<QString>("tlv");
    QTest::addColumn<QStringList>("juego");
    QTest::addColumn<QString>("gd");
    const QStringList nada;

    // Palabras clave, tipos, clases, virtuales
    QTest::newRow("basado_en") << "basado_en Personaje2D" << nada << "extends CharacterBody2D";
    QTest::newRow("virtual") << "funcion _al_iniciar():" << nada << "func _ready():";
    QTest::newRow("condición") << "si x > 0 y_ademas es_falso listo:" << nada << "if x > 0 and not listo:";
    QTest::newRow("literales") << "variable v: VerdaderoFalso = verdadero o_bien nulo == PI"
                               << nada << "var v: bool = true or null == PI";
    QTest::newRow("tipos y clases") << "variable p: Par = Par(1, 2)\nvariable e: Etiqueta"
                                    << nada << "var p: Vector2 = Vector2(1, 2)\nvar e: Label";
    QTest::newRow("vacío") << "" << nada << "";

    // Funciones globales solo como llamada; métodos tras un punto
    QTest::newRow("global llamada") << "a_decimal(x)" << nada << "float(x)";
    QTest::newRow("método tras punto") << "x.a_decimal()" << nada << "x.to_float()";
    QTest::newRow("global sin llamada") << "variable r = rango" << nada << "var r = rango";
    // In this pair the parenthesis decides: posicion_global is the property global_position, and
    // posicion_global() is the method get_global_position().
    QTest::newRow("propiedad sin llamada") << "basado_en Nodo2D\nx = posicion_global"
                                           << nada << "extends Node2D\nx = global_position";
    QTest::newRow("método con llamada") << "basado_en Nodo2D\nx = posicion_global()"
                                        << nada << "extends Node2D\nx = get_global_position()";
    // Here the declared type of r allows iniciar to be translated although no parenthesis follows
    // it.
    QTest::newRow("método pasado como valor") << "variable r: Temporizador\nf(r.iniciar)"
                                              << nada << "var r: Timer\nf(r.start)";

    // Los nombres propios del guion
    QTest::newRow("local que tapa una propiedad")
        << "basado_en Nodo2D\nfuncion f():\n\tvariable posicion = 1\n\tposicion = 2\n"
           "\teste_nodo.posicion = 3\n\t$Sprite2D.posicion = 4"
        << nada
        << "extends Node2D\nfunc f():\n\tvar posicion = 1\n\tposicion = 2\n"
           "\tself.posicion = 3\n\t$Sprite2D.position = 4";
    // Same path as above, but now posicion comes in the game's names, and that protects it on
    // other nodes too.
    QTest::newRow("global que tapa una ruta") << "variable posicion = 1\n$Sprite2D.posicion = 4"
                                              << QStringList{"posicion"}
                                              << "var posicion = 1\n$Sprite2D.posicion = 4";
    QTest::newRow("miembro de clase interna") << "clase Bala:\n\tvariable velocidad = 1\nvariable b = Bala.new()\n"
                                                 "b.velocidad = 2"
                                              << nada
                                              << "class Bala:\n\tvar velocidad = 1\nvar b = Bala.new()\n"
                                                 "b.velocidad = 2";
    QTest::newRow("de otro guion") << "x.velocidad = 1" << QStringList{"velocidad"} << "x.velocidad = 1";
    // A declared type outranks the game's names: x is a Personaje2D, so velocidad becomes velocity
    // although another script declares that word. In the row before, x has no type and the word
    // stays.
    QTest::newRow("tipo conocido gana") << "variable x: Personaje2D\nx.velocidad = 1" << QStringList{"velocidad"}
                                        << "var x: CharacterBody2D\nx.velocity = 1";
    // Protection goes name by name: sumar is in the set and stays, while posicion on the same
    // object is translated.
    QTest::newRow("otro guion sin tipo") << "Marcador.sumar(1)\nMarcador.posicion = 2"
                                         << QStringList{"sumar"} << "Marcador.sumar(1)\nMarcador.position = 2";

    // Constantes tras una clase o un tipo
    QTest::newRow("tecla") << "si t == Tecla.ESPACIO:" << nada << "if t == Key.KEY_SPACE:";
    QTest::newRow("constante de tipo") << "v = Par.ARRIBA" << nada << "v = Vector2.UP";
    QTest::newRow("constante heredada") << "modo_proceso = NodoBase.PROCESO_SIEMPRE"
                                        << nada << "process_mode = Node.PROCESS_MODE_ALWAYS";
    QTest::newRow("constante del motor") << "c = Color.WHITE" << nada << "c = Color.WHITE";
    QTest::newRow("clase con su método") << "ServidorAudio.indice_de_canal(\"Master\")"
                                         << nada << "AudioServer.get_bus_index(\"Master\")";

    // La entrada: "Input." solo si el nodo no tiene el método
    QTest::newRow("acción suelta") << "basado_en Nodo2D\nsi accion_presionada(\"espacio\"):"
                                   << nada << "extends Node2D\nif Input.is_action_pressed(\"key_space\"):";
    QTest::newRow("acción sin base") << "accion_presionada(\"espacio\")"
                                     << nada << "Input.is_action_pressed(\"key_space\")";
    QTest::newRow("acción por la clase") << "EntradaDatos.accion_presionada(\"espacio\")"
                                         << nada << "Input.is_action_pressed(\"key_space\")";
    QTest::newRow("método propio sin base") << "mover_y_deslizar()" << nada << "move_and_slide()";
    QTest::newRow("todas las acciones") << "obtener_vector(\"flecha_izquierda\", \"flecha_derecha\", "
                                           "\"flecha_arriba\", \"flecha_abajo\")"
                                        << nada << "Input.get_vector(\"ui_left\", \"ui_right\", \"ui_up\", \"ui_down\")";
    // Action names are translated inside the string even when the call itself is already GDScript.
    QTest::newRow("acción del motor") << "Input.is_action_pressed(\"letra_a\")"
                                      << nada << "Input.is_action_pressed(\"key_a\")";

    // Cadenas de las llamadas conocidas
    QTest::newRow("propiedad con su comilla") << "animador.animar_propiedad(este_nodo, 'posicion:y', 100, 1.0)"
                                              << nada << "animador.tween_property(self, 'position:y', 100, 1.0)";
    QTest::newRow("establecer y un valor") << "establecer(\"texto\", \"Hola\")" << nada << "set(\"text\", \"Hola\")";
    // Nothing says what datos is, and it may be a dictionary whose key must not change, so only
    // the call is translated. A $ path or este_nodo is certainly a node, and there the string is
    // translated as well.
    QTest::newRow("obtener en un diccionario") << "datos.obtener(\"posicion\")" << nada << "datos.get(\"posicion\")";
    QTest::newRow("obtener en una ruta") << "$Jugador.obtener(\"posicion\")" << nada << "$Jugador.get(\"position\")";
    QTest::newRow("obtener en el propio nodo") << "este_nodo.obtener(\"posicion:x\")"
                                               << nada << "self.get(\"position:x\")";
    // Triple-quoted and raw strings keep their content; only the function name changes.
    QTest::newRow("triple comilla") << "establecer(\"\"\"texto\"\"\", 1)" << nada << "set(\"\"\"texto\"\"\", 1)";
    QTest::newRow("cadena cruda") << "establecer(r\"texto\", 1)" << nada << "set(r\"texto\", 1)";
    QTest::newRow("ruta desconocida") << "establecer(\"mi_cosa:x\", 1)" << nada << "set(\"mi_cosa:x\", 1)";
    QTest::newRow("aviso") << "conectar_aviso(\"boton_presionado\", al_tocar)"
                           << nada << "connect(\"pressed\", al_tocar)";
    // Signals and methods the script declares itself keep their names inside strings too,
    // otherwise the string would no longer match the declaration.
    QTest::newRow("aviso propio") << "aviso mi_aviso\nemitir_aviso('mi_aviso')"
                                  << nada << "signal mi_aviso\nemit_signal('mi_aviso')";
    QTest::newRow("método por nombre") << "llamar_diferido(\"ocultar\")" << nada << "call_deferred(\"hide\")";
    QTest::newRow("método propio por nombre") << "funcion saltar():\n\tllamar(\"saltar\")"
                                              << nada << "func saltar():\n\tcall(\"saltar\")";
    QTest::newRow("clase por nombre") << "es_clase(\"Personaje2D\")" << nada << "is_class(\"CharacterBody2D\")";
    // A string belongs to the innermost call around it: here that is a_texto, which takes no
    // signal name, so the text stays although conectar_aviso would have translated it.
    QTest::newRow("cadena en llamada anidada") << "conectar_aviso(a_texto(\"boton_presionado\"), f)"
                                               << nada << "connect(str(\"boton_presionado\"), f)";
    QTest::newRow("elección simple sin aviso") << "establecer(\"rotacion\", 1)" << nada
                                               << "set(\"rotation_degrees\", 1)";
    QTest::newRow("cadena sin llamada") << "escribir_mensajes(\"posicion\")" << nada << "print(\"posicion\")";

    // Arreglo: la cadena del valor no se traduce como si fuera un nombre
    QTest::newRow("valor que parece propiedad") << "$Etiqueta.establecer(\"texto\", \"posicion\")"
                                                << nada << "$Etiqueta.set(\"text\", \"posicion\")";
    QTest::newRow("valor diferido") << "establecer_diferido(\"texto\", \"visible\")"
                                    << nada << "set_deferred(\"text\", \"visible\")";
    QTest::newRow("valor de una señal emitida") << "emitir_aviso(\"tiempo_terminado\", \"boton_presionado\")"
                                                << nada << "emit_signal(\"timeout\", \"boton_presionado\")";
    QTest::newRow("argumento del método llamado") << "llamar(\"ocultar\", \"mostrar\")"
                                                  << nada << "call(\"hide\", \"mostrar\")";
    // Which argument holds the name depends on the method: animar_propiedad takes it second, so
    // "escala" changes and "posicion", in third place, is a plain value.
    QTest::newRow("el nombre en segundo lugar") << "a.animar_propiedad(b, \"escala\", \"posicion\", 1)"
                                                << nada << "a.tween_property(b, \"scale\", \"posicion\", 1)";

    // Lo que pasa sin cambios
    QTest::newRow("mal escrito") << "posision = 1" << nada << "posision = 1";
    QTest::newRow("ya en GDScript") << "extends Node2D\nfunc _ready():\n\tposition = Vector2.ZERO"
                                    << nada << "extends Node2D\nfunc _ready():\n\tposition = Vector2.ZERO";
    QTest::newRow("anotación") << "@export variable vidas := 3" << nada << "@export var vidas := 3";
    QTest::newRow("comentario") << "x = 1 # si posicion es_falso" << nada << "x = 1 # si posicion es_falso";
    // After a dot, neither keywords nor class names are translated, since there they can only be
    // members.
    QTest::newRow("palabra clave tras punto") << "x.si = x.Tecla" << nada << "x.si = x.Tecla";
    // An unclosed string ends at its line break: texto stays as written, while si on the next line
    // is code again and becomes if.
    QTest::newRow("cadena sin cerrar") << "establecer(\"texto\nsi" << nada << "set(\"texto\nif";
    QTest::newRow("ruta única") << "%Vida.valor_actual = 3" << nada << "%Vida.value = 3";
}

void TraduccionPrueba::traduce() {
    QFETCH(QString, tlv);
    QFETCH(QStringList, juego);
    QFETCH(QString, gd);
    // Only the text is compared here; warnings have their own table in avisos_data.
    const auto resultado = pruebas::traductorIncluido().traducir(tlv, QSet<QString>(juego.begin(), juego.end()));
    QCOMPARE(resultado.texto, gd);
}

void TraduccionPrueba::avisos_data() {
    QTest::addColumn<QString>("tlv");
    QTest::addColumn<QString>("gd");
    QTest::addColumn<QStringList>("avisos");  // "línea|nombre|texto"
    // Line numbers start at 1, and the message names the class by its GDScript name, not by the
    // word in the source.
    QTest::newRow("rotación en un personaje")
        << "basado_en Personaje2D\nrotacion = 90" << "extends CharacterBody2D\nrotation_degrees = 90"
        << QStringList{"2|rotacion|En CharacterBody2D puede ser más de una cosa: se usó «rotation_degrees»."};
    QTest::newRow("sin clase, en orden")
        << "rotacion = 1\n# nada\n$A.columnas = 2" << "rotation_degrees = 1\n# nada\n$A.hframes = 2"
        << QStringList{"1|rotacion|No se sabe sobre qué nodo actúa: se usó «rotation_degrees».",
                       "3|columnas|No se sabe sobre qué nodo actúa: se usó «hframes»."};
    // Knowing the type settles the choice, so the expected list is empty.
    QTest::newRow("la clase decide") << "variable r: Temporizador\nr.inicio_automatico = verdadero"
                                     << "var r: Timer\nr.autostart = true" << QStringList{};
    QTest::newRow("cuadrícula") << "variable g: ContenedorCuadricula\ng.columnas = 3"
                                << "var g: GridContainer\ng.columns = 3" << QStringList{};
    // Timer has neither rotation candidate, so the class cannot narrow the choice: the preferred
    // one is used and the warning still appears.
    QTest::newRow("clase sin ninguno")
        << "variable r: Temporizador\nr.rotacion = 1" << "var r: Timer\nr.rotation_degrees = 1"
        << QStringList{"2|rotacion|En Timer puede ser más de una cosa: se usó «rotation_degrees»."};
    QTest::newRow("propio nodo") << "basado_en Camara2D\neste_nodo.desplazamiento = Par()"
                                 << "extends Camera2D\nself.offset = Vector2()" << QStringList{};
    // columnas is ambiguous here as well, but inside a string the choice is made silently.
    QTest::newRow("las cadenas nunca avisan") << "establecer(\"columnas\", 2)" << "set(\"hframes\", 2)"
                                              << QStringList{};
}

void TraduccionPrueba::avisos() {
    QFETCH(QString, tlv);
    QFETCH(QString, gd);
    QFETCH(QStringList, avisos);
    const auto resultado = pruebas::traductorIncluido().traducir(tlv, {});
    QCOMPARE(resultado.texto, gd);
    // Warnings are flattened to the "line|name|text" form of the table, so one comparison covers
    // their content, number and order.
    QStringList hay;
    for (const Aviso& a : resultado.avisos)
        hay.append(QString::number(a.linea) + u'|' + a.nombre + u'|' + a.texto);
    QCOMPARE(hay, avisos);
}

void TraduccionPrueba::elegir_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QStringList>("candidatos");
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("elegido");
    QTest::addColumn<bool>("avisa");
    QTest::newRow("uno solo") << "posicion" << QStringList{"position"} << "" << "position" << false;
    // A single candidate is taken without checking it against the class: velocity is returned
    // although Timer has no such member.
    QTest::newRow("uno solo aunque no sea miembro") << "x" << QStringList{"velocity"} << "Timer" << "velocity"
                                                    << false;
    // Of the two candidates only autostart belongs to Timer, so one remains and there is nothing
    // to warn about.
    QTest::newRow("el miembro que queda") << "inicio_automatico" << QStringList{"autoplay", "autostart"} << "Timer"
                                          << "autostart" << false;
    // Both candidates remain, and the preference for this name picks the second in the list. The
    // next row has the same candidates under a name without a preference and gets the first,
    // rotation.
    QTest::newRow("los dos son miembros") << "rotacion" << QStringList{"rotation", "rotation_degrees"} << "Node2D"
                                          << "rotation_degrees" << true;
    QTest::newRow("sin preferido, el primero") << "otra" << QStringList{"rotation", "rotation_degrees"}
                                               << "Node2D" << "rotation" << true;
    QTest::newRow("sin clase") << "columnas" << QStringList{"columns", "hframes"} << "" << "hframes" << true;
}

void TraduccionPrueba::elegir() {
    QFETCH(QString, nombre);
    QFETCH(QStringList, candidatos);
    QFETCH(QString, clase);
    QFETCH(QString, elegido);
    QFETCH(bool, avisa);
    QList<Aviso> avisos;
    // The 7 is an arbitrary line number; what matters is that the warning brings it back
    // unchanged.
    QCOMPARE(pruebas::traductorIncluido().elegir(nombre, candidatos, clase, 7, &avisos), elegido);
    QCOMPARE(avisos.size(), avisa ? 1 : 0);
    if (avisa) {
        QCOMPARE(avisos.first().linea, 7);
        QCOMPARE(avisos.first().nombre, nombre);
    }
    // Sin lista de avisos, elige igual.
    QCOMPARE(pruebas::traductorIncluido().elegir(nombre, candidatos, clase, 7, nullptr), elegido);
}

void TraduccionPrueba::corpusLineaPorLinea() {
    const QList<Guion> guiones = guionesDelCorpus();
    // Without a minimum, an empty or unread folder would let the loop pass having checked nothing.
    QVERIFY(guiones.size() >= 4);
    const QSet<QString> juego = nombresDelJuego(guiones);
    for (const Guion& g : guiones) {
        const QString gd = pruebas::traductorIncluido().traducir(g.texto, juego).texto;
        const QString falla = revisarInvariantes(g.texto, gd);
        QVERIFY2(falla.isEmpty(), qPrintable(g.nombre + u": "_s + falla));
        // A translator that returned its input would satisfy every invariant, so each script must
        // also come out different.
        QVERIFY2(gd != g.texto, qPrintable(g.nombre));
    }
}

void TraduccionPrueba::corpusEsGdscriptValido() {
    const QList<Guion> guiones = guionesDelCorpus();
    const QSet<QString> juego = nombresDelJuego(guiones);
    // The whole corpus is translated first and handed to the checker in a single call, under .gd
    // names.
    QList<QPair<QString, QString>> gds;
    for (const Guion& g : guiones) {
        QString nombre = g.nombre;
        nombre.replace(u".tlv"_s, u".gd"_s);
        gds.append({nombre, pruebas::traductorIncluido().traducir(g.texto, juego).texto});
    }
    QList<pruebas::ErrorGdscript> errores;
    QString falla;
    // Two different failures: the check itself not completing, explained by falla, and errors
    // found in the translated scripts, listed in errores.
    QVERIFY2(pruebas::revisarTextosGdscript(gds, &errores, &falla), qPrintable(falla));
    QVERIFY2(errores.isEmpty(), qPrintable(pruebas::describir(errores)));
}

void TraduccionPrueba::textoAlAzar() {
    // The fixed seed makes every run use the same texts, so a failure can be repeated.
    QRandomGenerator azar(2026);
    for (int vuelta = 0; vuelta < 200; ++vuelta) {
        // bounded(600) gives 0 to 599, so lengths requested run from 1 to 600. The pruebas::
        // prefix is required, because inside this class the bare name means the slot itself.
        const QString texto = pruebas::textoAlAzar(azar, 1 + int(azar.bounded(600)));
        const QString gd = pruebas::traductorIncluido().traducir(texto, {u"posicion"_s}).texto;
        // Random input has no expected translation, so what is checked is that no line appears or
        // disappears.
        QCOMPARE(gd.count(u'\n'), texto.count(u'\n'));
    }
    const QString mega = pruebas::textoAlAzar(azar, 1 << 20);
    // Started after the large text is built, so that generating it does not count towards the
    // limit.
    pruebas::RelojDeCpu reloj;
    const QString gd = pruebas::traductorIncluido().traducir(mega, {}).texto;
    const qint64 ms = reloj.milisegundos();
    // The text has at least 1,048,576 units, so any step growing with the square of the length
    // would need about a million million operations and overrun the limit.
    QVERIFY2(ms < 2000, qPrintable(QString::number(ms) + u" ms"_s));
    QCOMPARE(gd.count(u'\n'), mega.count(u'\n'));
}

void TraduccionPrueba::sinTablasQuedaIgual() {
    // Sin tabla cargada, todo guion sale tal como está.
    const quimbal::Traductor vacio;
    // An empty corpus would pass here unnoticed; the minimum count in corpusLineaPorLinea covers
    // that case.
    for (const Guion& g : guionesDelCorpus()) {
        const auto resultado = vacio.traducir(g.texto, {});
        QCOMPARE(resultado.texto, g.texto);
        QVERIFY(resultado.avisos.isEmpty());
    }
}

// The .moc included after this is needed because the Q_OBJECT class is defined in a .cpp and not
// in a header.
MI_TOLVO_PRUEBA(TraduccionPrueba)
#include "traduccion_prueba.moc"
