// Escenas .tscn y recursos .tres: secciones, ids, orden y las tres fallas.
#include "modelo/texto_godot.h"

#include "modelo/revision_de_escena.h"

#include "comun/prueba.h"
#include "comun/reloj_cpu.h"

#include <QRectF>

using namespace tolvo;

namespace {

// Wraps a value of one of the model's types (Crudo, Recurso, Interno, Forma and the like) in a
// QVariant, so it can be put into propiedades or compared with what the reader left there.
// QVariant has constructors for types such as QPointF, QString or qlonglong, which is why the
// tests pass those directly and use this helper for the rest.
template <typename T>
QVariant v(const T& x) {
    return QVariant::fromValue(x);
}

// Allocates the node with a bare new. With a padre the node is handed to agregar, where the index
// -1 puts it after the existing children: idsDeFormas adds A, B and C this way and expects them
// written in that order. Without a padre the result is a root and the caller must pass it to
// escenaCon, since no test deletes a node by hand.
Nodo* nodo(const QString& nombre, const QString& tipo, Nodo* padre = nullptr) {
    Nodo* n = new Nodo;
    n->nombre = nombre;
    n->tipo = tipo;
    if (padre)
        padre->agregar(n, -1);
    return n;
}

// The scene takes ownership of raiz through reset, so the raw pointer stays usable only while the
// scene lives. In escenaCon(raiz).escribir() the scene is a temporary and the whole tree goes away
// at the end of that statement; a test that still needs raiz or its children afterwards keeps the
// scene in a variable, as encabezadosQueSeLeenDeVuelta does.
Escena escenaCon(Nodo* raiz) {
    Escena e;
    e.raiz.reset(raiz);
    return e;
}

// Lo que el escritor escribe se lee y se vuelve a escribir igual.
QString idaYVuelta(const Escena& e) {
    // The comparison is between two written texts and not between the input and the output,
    // because the first write may renumber ids, reorder attributes or drop unused resources. What
    // has to hold is that a second pass changes nothing. If the written text can't be read, the
    // fixed string returned below differs from any scene, so the caller's QCOMPARE fails with a
    // readable value instead of dereferencing an empty result.
    const QString texto = e.escribir();
    auto otra = Escena::leer(texto);
    return otra ? otra->escribir() : QStringLiteral("(no se leyó)");
}

// It carries no load_steps, while the writer puts one in. A text that starts with this header
// therefore doesn't come back identical, and the tests that use it compare pieces of the output,
// its ending, or one written text with another.
const char* kEncabezado = "[gd_scene format=3]\n\n";

}  // namespace

// Qt Test runs the private slots one by one in the order they are declared. A slot ending in _data
// fills the table for the slot of the same name without the ending, which then runs once per row
// and takes its columns with QFETCH. The class has no fields, so a test leaves nothing behind for
// the next one. Q_OBJECT inside a .cpp is also why the .moc file is included at the end: the
// slots' metadata is generated there.
class TextoGodotPrueba : public QObject {
    Q_OBJECT
private slots:
    void fallas_data();
    void fallas();
    void errorSinTocarAlLeerBien();
    void lineasDePropiedades();
    void finDeLineaYMarcaDeOrden();
    void guionEInstancia();
    void encabezadosQueSeLeenDeVuelta();
    void escenaSinRecursos();
    void ordenDePropiedades();
    void gruposYConexiones();
    void subrecursosIgualesAparte();
    void nodosAdentroDeUnaInstancia();
    void bindsConBlanco();
    void idsDeFormas();
    void subrecursoAntesDeQuienLoUsa();
    void porcientoSinTocar();
    void escenaSinRaiz();
    void recursos();
    void leerRecursoRaro();
    void referenciasEnValoresCrudos();
    void referenciasEnRecursoCrudo();
    void seccionesEditables();
    void comillaSinCerrarEsLineal();
    void valoresHondosEnArchivo();
    void enteroEnorme();
    void padreConNombreRepetido();
    void crudoSinCerrarNoSeTragaLoQueSigue_data();
    void crudoSinCerrarNoSeTragaLoQueSigue();
    void referenciaColgadaNoNombraOtroRecurso();
    void atributoSinCerrarNoSeLleva();
    void atributosSinCerrarSonLineales_data();
    void atributosSinCerrarSonLineales();
    void retornosEnCadenas_data();
    void retornosEnCadenas();
    void retornosDeMasFueraDeCadenas_data();
    void retornosDeMasFueraDeCadenas();
    void encabezadoConSangria_data();
    void encabezadoConSangria();
    void clavesEntreComillas_data();
    void clavesEntreComillas();
    void claveQueSigueEnOtraLinea();
    void formasConLaMedidaDelMotor();
    void recursoDeGodot3();
    void escenaHeredada();
    void copiaSinUidPropio_data();
    void copiaSinUidPropio();
};

// Rows pair a text with the exact message that Escena::leer must leave, accents and «» included,
// so rewording a message in the reader means changing it here too. Most texts differ from a
// readable scene in one respect, which ties the message to that single cause.
void TextoGodotPrueba::fallas_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("texto vacío") << "" << "La escena está vacía.";
    // External and internal resources are read without trouble, but without a node section there
    // is no root to hang anything on. The reader has to reject the text and not return a scene
    // whose raiz is empty.
    QTest::newRow("sin nodos") << "[gd_scene load_steps=3 format=3]\n\n"
                                  "[ext_resource type=\"Texture2D\" path=\"res://a.png\" id=\"1\"]\n\n"
                                  "[sub_resource type=\"CircleShape2D\" id=\"c\"]\nradius = 4.0\n"
                               << "La escena no tiene ningún nodo: puede estar cortada o no ser una escena de Godot.";
    QTest::newRow("texto que no es una escena") << "esto no es una escena"
                                                << "La escena no tiene ningún nodo: puede estar cortada o no ser una "
                                                   "escena de Godot.";
    // Lo que el lector no conoce se perdería al guardar: la escena no se abre.
    QTest::newRow("sección desconocida") << "[node name=\"R\" type=\"Node\"]\n  [no_termina] = 6\na = 1\n"
                                         << "La escena tiene una sección que Mi Tolvo no conoce ([no_termina]): "
                                            "guardarla la perdería.";
    // Two marks of the older format appear together here: format=2 in the header and a numeric id
    // without quotes, used as ExtResource( 1 ) with blanks inside. The expected message is about
    // the version and not about a resource that could not be resolved.
    QTest::newRow("Godot 3") << "[gd_scene load_steps=2 format=2]\n\n[ext_resource path=\"res://a.png\" "
                                "type=\"Texture\" id=1]\n\n[node name=\"R\" type=\"Sprite\"]\n"
                                "texture = ExtResource( 1 )\n"
                             << "La escena está hecha con Godot 3: abrila con Godot 4 y guardala de nuevo.";
    QTest::newRow("formato más nuevo") << "[gd_scene format=9]\n\n[node name=\"R\" type=\"Node\"]\n"
                                       << "La escena está hecha con una versión de Godot más nueva (formato 9): Mi "
                                          "Tolvo no la puede abrir sin perder partes.";
    QTest::newRow("un recurso") << "[gd_resource type=\"Theme\" format=3]\n\n[resource]\n"
                                << "Es un recurso de Godot, no una escena.";
    // The length 25 is given by hand because the literal holds zero bytes, and a QByteArray built
    // from the pointer alone would end at the first one, after four characters. A readable node
    // header follows the odd bytes, so the refusal has to come from those bytes and not from a
    // lack of nodes.
    QTest::newRow("binario") << QString::fromLatin1(QByteArray("RSCC\0\0\x01\x02\n[node name=\"R\"]\n", 25))
                             << "No es una escena de texto: parece un archivo binario o dañado.";
    QTest::newRow("dos raíces") << "[node name=\"A\" type=\"Node\"]\n\n[node name=\"B\" type=\"Node\"]\n"
                                << "La escena tiene dos nodos raíz.";
    // The path "." means the root, and no root has been read yet when this line arrives. The
    // reader places nodes as it meets them, so a parent has to come earlier in the text than its
    // children.
    QTest::newRow("hijo antes de la raíz") << "[node name=\"Hijo\" type=\"Node\" parent=\".\"]\n"
                                           << "No se encontró dónde va «Hijo».";
    QTest::newRow("padre que no está") << "[node name=\"R\" type=\"Node\"]\n"
                                          "[node name=\"Nieto\" type=\"Node\" parent=\"Falta\"]\n"
                                       << "No se encontró dónde va «Nieto».";
    // Two faults in one text: S is a second root and X names a parent that doesn't exist. The
    // message is the one for S, which comes first, so reading stops there and the later fault
    // doesn't overwrite it.
    QTest::newRow("la primera falla corta")
        << "[node name=\"R\" type=\"Node\"]\n[node name=\"S\" type=\"Node\"]\n[node name=\"X\" parent=\"Y\"]\n"
        << "La escena tiene dos nodos raíz.";
}

void TextoGodotPrueba::fallas() {
    QFETCH(QString, texto);
    QFETCH(QString, mensaje);
    QString error;
    // The read must come before the comparison, since it is what fills error. The same text is
    // then read again without the second argument, which shows that the pointer is optional and
    // that failing doesn't depend on having somewhere to write the message.
    QVERIFY(!Escena::leer(texto, &error));
    QCOMPARE(error, mensaje);
    QVERIFY(!Escena::leer(texto));  // sin puntero para el mensaje
}

void TextoGodotPrueba::errorSinTocarAlLeerBien() {
    // The variable starts with a known text so that clearing it would show up as well as filling
    // it. For callers this means success is judged by the returned scene: after a good read, error
    // may still hold the message of an earlier one.
    QString error = QStringLiteral("de antes");
    QVERIFY(Escena::leer(QStringLiteral("[node name=\"R\" type=\"Node\"]\n"), &error));
    QCOMPARE(error, QStringLiteral("de antes"));
}

void TextoGodotPrueba::lineasDePropiedades() {
    // One node gathers the line shapes the reader has to tell apart. "a=1" works without blanks;
    // "b = 1 = 2" is cut at the first "=", leaving "1 = 2", which is no value and stays raw; "sin
    // igual" gives no property. The values of c, c2 and d go on over several lines until their
    // brackets or quotes close, so the blank line in c and the "[dos]" inside the string of d end
    // nothing. The header of H does end the root's properties.
    const QString texto = QString::fromUtf8(kEncabezado) + QStringLiteral(
        "[node name=\"R\" type=\"Node2D\"]\n"
        "a=1\n"
        "b = 1 = 2\n"
        "sin igual\n"
        "e =\v = 4\n"
        "c = {\n"
        "\"x\": 1,\n"
        "\n"
        "\"y\": [2,\n"
        "3]\n"
        "}\n"
        "c2 = [1,\n"
        "; adentro\n"
        "2]\n"
        "d = \"una\n"
        "[dos]\"\n"
        "; comentario\n"
        "position = Vector2(1, 2)\n"
        "position = Vector2(3, 4)\n"
        "[node name=\"H\" type=\"Node2D\" parent=\".\"]\n");
    auto e = Escena::leer(texto);
    QVERIFY(e);
    const auto& p = e->raiz->propiedades;
    // "e =" no es nombre de propiedad: escrito de vuelta, se partiría en el primer " = ".
    QCOMPARE(p.keys(), (QStringList{"a", "b", "c", "c2", "d", "position"}));
    QCOMPARE(p.value("a"), QVariant(qlonglong(1)));
    QCOMPARE(p.value("b"), v(Crudo{"1 = 2", {}}));
    QCOMPARE(p.value("c"), v(Diccionario{{{QString("x"), qlonglong(1)}, {QString("y"), QVariantList{qlonglong(2), qlonglong(3)}}}}));
    // A line starting with ";" is a comment between properties, but inside an open bracket it
    // remains part of the value. That leaves an array the value reader doesn't take, so the whole
    // stretch is kept as Crudo with its line breaks, and the ";" line isn't lost on saving.
    QCOMPARE(p.value("c2"), v(Crudo{"[1,\n; adentro\n2]", {}}));
    QCOMPARE(p.value("d"), QVariant(QStringLiteral("una\n[dos]")));
    // position appears twice in the text and the later line wins, because propiedades holds one
    // value per name. The property lists of an Interno behave differently and keep both, as
    // leerRecursoRaro checks.
    QCOMPARE(p.value("position"), QVariant(QPointF(3, 4)));
    QCOMPARE(e->raiz->hijos.size(), 1);
}

void TextoGodotPrueba::finDeLineaYMarcaDeOrden() {
    const QString lf = QString::fromUtf8(kEncabezado) + QStringLiteral(
        "[ext_resource type=\"Texture2D\" path=\"res://a.png\" id=\"1\"]\n\n"
        "[node name=\"R\" type=\"Sprite2D\"]\n"
        "texture = ExtResource(\"1\")\n"
        "texto = \"dos\nlíneas\"\n");
    QString crlf = lf;
    // The replacement reaches every line break, including the one inside the quoted string. That
    // makes the string in b and c differ from the one in a, which is why c is compared with b
    // first and not with a.
    crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    auto a = Escena::leer(lf);
    auto b = Escena::leer(crlf);
    // The byte order mark goes in front of the first header. If it were taken as part of that
    // line, the line would not start with "[" and the header would go unrecognised.
    auto c = Escena::leer(QChar(0xFEFF) + crlf);
    QVERIFY(a && b && c);
    QCOMPARE(c->escribir(), b->escribir());
    // Fuera de las cadenas, CR LF es un fin de línea; dentro, es texto y se queda.
    QCOMPARE(b->raiz->propiedades.value("texto"), QVariant(QStringLiteral("dos\r\nlíneas")));
    // With the string value taken from a, the one expected difference is gone. Equal output now
    // shows that no CR from the line ends of headers or properties was kept anywhere else in b.
    b->raiz->propiedades.insert("texto", a->raiz->propiedades.value("texto"));
    QCOMPARE(b->escribir(), a->escribir());
    QString tipo;
    QCOMPARE(leerRecurso(QChar(0xFEFF) + QStringLiteral("[gd_resource type=\"Theme\" format=3]\r\n"), &tipo).tipo,
             QStringLiteral("Theme"));
}

void TextoGodotPrueba::guionEInstancia() {
    auto e = Escena::leer(QString::fromUtf8(kEncabezado) + QStringLiteral(
        "[ext_resource type=\"Script\" path=\"res://r.tlv\" id=\"1\"]\n"
        "[ext_resource type=\"PackedScene\" path=\"res://jugador.tscn\" id=\"2\"]\n\n"
        "[node name=\"R\" type=\"Node2D\"]\n"
        "script = ExtResource(\"1\")\n\n"
        "[node name=\"Jugador\" parent=\".\" instance=ExtResource(\"2\")]\n"
        "script = null\n\n"
        "[node name=\"Roto\" type=\"Sprite2D\" parent=\".\" instance=ExtResource(\"9\")]\n"));
    QVERIFY(e);
    // The reader turns ExtResource("1") into the path and stores it in guion, not in propiedades,
    // which is why the next check finds that map empty. Code that looks for a node's script has to
    // use guion; the writer creates the reference again from the path.
    QCOMPARE(e->raiz->guion, QStringLiteral("res://r.tlv"));
    QVERIFY(e->raiz->propiedades.isEmpty());
    const Nodo* jugador = e->raiz->hijos[0];
    QCOMPARE(jugador->instancia, QStringLiteral("res://jugador.tscn"));
    QCOMPARE(jugador->tipo, QString());
    QVERIFY(jugador->guion.isEmpty());
    // contains is needed as well as value, because value also returns an empty QVariant for a
    // missing key. The line "script = null" says that this node drops the script its instance
    // brings, so it must stay as a property; without it, saving would give the script back.
    QVERIFY(jugador->propiedades.contains("script"));
    QCOMPARE(jugador->propiedades.value("script"), QVariant());
    // Un id que no existe deja la instancia vacía y el nodo en su lugar.
    const Nodo* roto = e->raiz->hijos[1];
    QCOMPARE(roto->instancia, QString());
    QCOMPARE(roto->tipo, QStringLiteral("Sprite2D"));

    // Con tipo e instancia se escribe solo la instancia.
    Nodo* raiz = nodo("R", "Node2D");
    // The node has both a type and an instance. The expected header carries only instance=,
    // because the type is decided by the instanced scene. The path, held as plain text in
    // instancia, gets its own ext_resource of type PackedScene and the id 1.
    Nodo* ambos = nodo("Ambos", "Sprite2D", raiz);
    ambos->instancia = QStringLiteral("res://x.tscn");
    const QString texto = escenaCon(raiz).escribir();
    QVERIFY2(texto.contains(QStringLiteral("[node name=\"Ambos\" parent=\".\" instance=ExtResource(\"1\")]\n")),
             qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("[ext_resource type=\"PackedScene\" path=\"res://x.tscn\" id=\"1\"]\n")));
}

void TextoGodotPrueba::encabezadosQueSeLeenDeVuelta() {
    // Nombres y grupos con "]", comillas, barras y saltos de línea no rompen el encabezado.
    Nodo* raiz = nodo("R", "Node2D");
    raiz->grupos = {QStringLiteral("a]b"), QStringLiteral("c\"d"), QStringLiteral("e\\f"), QStringLiteral("dos\nlíneas")};
    Nodo* hijo = nodo(QStringLiteral("Hijo [1]"), "Node2D", raiz);
    Nodo* nieto = nodo(QStringLiteral("N\"2\nb"), "Node2D", hijo);
    nieto->grupos = {QStringLiteral("]")};
    Escena e = escenaCon(raiz);
    // The fields go in the order signal, from, to, method and remaining attributes. The target
    // path crosses a name with a bracket and another with a quote and a line break, so these
    // characters must survive inside a path as well as in a node's own name.
    e.conexiones << Conexion{QStringLiteral("s]"), QStringLiteral("Hijo [1]"), QStringLiteral("Hijo [1]/N\"2\nb"),
                             QStringLiteral("_m"), QString()};
    const QString texto = e.escribir();
    QVERIFY2(texto.contains(QStringLiteral("groups=[\"a]b\", \"c\\\"d\", \"e\\\\f\", \"dos\\nlíneas\"]")),
             qPrintable(texto));
    auto leida = Escena::leer(texto);
    QVERIFY(leida);
    QCOMPARE(leida->raiz->grupos, raiz->grupos);
    QCOMPARE(leida->raiz->hijos[0]->nombre, hijo->nombre);
    QCOMPARE(leida->raiz->hijos[0]->hijos[0]->nombre, nieto->nombre);
    QCOMPARE(leida->raiz->hijos[0]->hijos[0]->grupos, nieto->grupos);
    QCOMPARE(leida->conexiones, e.conexiones);
    QCOMPARE(leida->escribir(), texto);
}

void TextoGodotPrueba::escenaSinRecursos() {
    Nodo* raiz = nodo("Raiz", "Node2D");
    nodo("Hijo", "Sprite2D", raiz)->propiedades.insert("position", QPointF(1, 2));
    // load_steps is the number of resources plus one, so it is 1 when there are none. The same sum
    // gives 5 in subrecursosIgualesAparte, from two external and two internal resources. The root
    // is written without parent, its direct children get ".", and a blank line follows each node,
    // the last one included.
    QCOMPARE(escenaCon(raiz).escribir(), QStringLiteral("[gd_scene load_steps=1 format=3]\n\n"
                                                        "[node name=\"Raiz\" type=\"Node2D\"]\n\n"
                                                        "[node name=\"Hijo\" type=\"Sprite2D\" parent=\".\"]\n"
                                                        "position = Vector2(1, 2)\n\n"));
}

namespace {

// Returns the property names in the order they stand in the text. It relies on the writer putting
// blanks around "=" for properties and none for header attributes, so header lines are skipped.
// The part before the first " = " is the name; a value that itself held " = " on a continuation
// line would add a false entry, so it is used with one-line values.
QStringList clavesEscritas(const QString& texto) {
    QStringList claves;
    for (const QString& linea : texto.split(QLatin1Char('\n')))
        if (linea.contains(QLatin1String(" = ")))
            claves << linea.section(QLatin1String(" = "), 0, 0);
    return claves;
}

}  // namespace

void TextoGodotPrueba::ordenDePropiedades() {
    // Lo que agrega el editor va donde lo escribe el motor: las de las clases base
    // primero, después el guion y al final sus variables.
    Nodo* raiz = nodo("R", "Sprite2D");
    raiz->guion = QStringLiteral("res://r.gd");
    // All values are 1 because only the positions matter. The names are inserted in an order that
    // matches neither the expected one nor the alphabet: hframes has to come out before frame, and
    // z_index before position, which only the engine's own order explains. velocidad, a variable
    // of the script, goes last.
    for (const char* clave : {"velocidad", "frame", "z_index", "hframes", "position", "theme_override_colors/x"})
        raiz->propiedades.insert(QString::fromLatin1(clave), 1);
    QCOMPARE(clavesEscritas(escenaCon(raiz).escribir()),
             (QStringList{"z_index", "position", "hframes", "frame", "script", "theme_override_colors/x", "velocidad"}));

    // Lo leído queda en el orden del archivo, aunque el motor no lo escribiría así;
    // una nueva va después de la última que el motor pone antes que ella.
    auto e = Escena::leer(QStringLiteral(
        "[gd_scene format=3]\n\n[ext_resource type=\"Script\" path=\"res://r.gd\" id=\"1\"]\n\n"
        "[node name=\"R\" type=\"Sprite2D\"]\nvelocidad = 300\nscript = ExtResource(\"1\")\nframe = 2\nhframes = 3\n"));
    QVERIFY(e);
    // vframes lands after hframes, the last name in this file that the engine puts before it, even
    // though frame stands earlier than both. For visible there is no such name in the file, so it
    // goes to the very front. The four names that were read keep their places relative to each
    // other.
    e->raiz->propiedades.insert(QStringLiteral("vframes"), 2);
    e->raiz->propiedades.insert(QStringLiteral("visible"), false);
    QCOMPARE(clavesEscritas(e->escribir()), (QStringList{"visible", "velocidad", "script", "frame", "hframes", "vframes"}));
    // Sacada y puesta de vuelta, vuelve a su lugar del archivo.
    e->raiz->propiedades.remove(QStringLiteral("frame"));
    QCOMPARE(clavesEscritas(e->escribir()), (QStringList{"visible", "velocidad", "script", "hframes", "vframes"}));
    // The name returns between script and hframes, and not where a new property would go, so its
    // place is remembered apart from propiedades. Removing a property must therefore leave its
    // name in orden, or undoing a deletion in the editor would move lines in the file.
    e->raiz->propiedades.insert(QStringLiteral("frame"), 1);
    QCOMPARE(clavesEscritas(e->escribir()), (QStringList{"visible", "velocidad", "script", "frame", "hframes", "vframes"}));
    // El orden se copia con el nodo.
    std::unique_ptr<Nodo> copia(e->raiz->copiar());
    QCOMPARE(copia->orden, e->raiz->orden);
}

void TextoGodotPrueba::gruposYConexiones() {
    auto e = Escena::leer(QString::fromUtf8(kEncabezado) + QStringLiteral(
        "[node name=\"R\" type=\"Node2D\" unique_id=12 groups=[\"a\", \"b\"]]\n\n"
        "[node name=\"B\" type=\"Button\" parent=\".\" index=\"0\"]\n\n"
        "[connection signal=\"pressed\" from=\"B\" to=\".\" method=\"_al_tocar\" flags=3 binds=[1, 2]]\n"));
    QVERIFY(e);
    QCOMPARE(e->raiz->grupos, (QStringList{"a", "b"}));
    // Attributes the reader has no field for are kept as text in extra. On writing they follow the
    // known ones: unique_id=12 stands before groups in the input and after it in the output.
    // Nothing is lost, but the order of attributes in a header isn't preserved.
    QCOMPARE(e->raiz->extra, QStringLiteral("unique_id=12"));
    QCOMPARE(e->raiz->hijos[0]->extra, QStringLiteral("index=\"0\""));
    QCOMPARE(e->conexiones.size(), 1);
    QCOMPARE(e->conexiones[0].extra, QStringLiteral("flags=3 binds=[1, 2]"));
    QCOMPARE(e->escribir(), QStringLiteral("[gd_scene load_steps=1 format=3]\n\n"
                                           "[node name=\"R\" type=\"Node2D\" groups=[\"a\", \"b\"] unique_id=12]\n\n"
                                           "[node name=\"B\" type=\"Button\" parent=\".\" index=\"0\"]\n\n"
                                           "[connection signal=\"pressed\" from=\"B\" to=\".\" method=\"_al_tocar\" "
                                           "flags=3 binds=[1, 2]]\n\n"));
}

void TextoGodotPrueba::subrecursosIgualesAparte() {
    // Dos iguales que hizo el editor son dos objetos: cambiar uno en el juego no cambia el otro.
    const Recurso imagen{"Texture2D", "res://hoja.png"};
    // The value has no id of its own, and the same one is put on both nodes below. The writer
    // makes a section for each use and numbers them by type, AtlasTexture_1 and AtlasTexture_2,
    // while the image inside them, which is a path, is shared as a single external resource.
    // Merging equal values here would tie the two sprites together.
    const Interno atlas{"AtlasTexture", {{"atlas", v(imagen)}, {"region", QRectF(0, 0, 16, 16)}}};
    Nodo* raiz = nodo("R", "Node2D");
    raiz->guion = QStringLiteral("res://r.tlv");
    nodo("A", "Sprite2D", raiz)->propiedades.insert("texture", v(atlas));
    nodo("B", "Sprite2D", raiz)->propiedades.insert("texture", v(atlas));
    const QString texto = escenaCon(raiz).escribir();
    // La imagen, usada solo dentro del subrecurso, recibe su id al encontrarse el subrecurso,
    // después del guion de la raíz.
    QCOMPARE(texto, QStringLiteral("[gd_scene load_steps=5 format=3]\n\n"
                                   "[ext_resource type=\"Script\" path=\"res://r.tlv\" id=\"1\"]\n"
                                   "[ext_resource type=\"Texture2D\" path=\"res://hoja.png\" id=\"2\"]\n\n"
                                   "[sub_resource type=\"AtlasTexture\" id=\"AtlasTexture_1\"]\n"
                                   "atlas = ExtResource(\"2\")\n"
                                   "region = Rect2(0, 0, 16, 16)\n\n"
                                   "[sub_resource type=\"AtlasTexture\" id=\"AtlasTexture_2\"]\n"
                                   "atlas = ExtResource(\"2\")\n"
                                   "region = Rect2(0, 0, 16, 16)\n\n"
                                   "[node name=\"R\" type=\"Node2D\"]\n"
                                   "script = ExtResource(\"1\")\n\n"
                                   "[node name=\"A\" type=\"Sprite2D\" parent=\".\"]\n"
                                   "texture = SubResource(\"AtlasTexture_1\")\n\n"
                                   "[node name=\"B\" type=\"Sprite2D\" parent=\".\"]\n"
                                   "texture = SubResource(\"AtlasTexture_2\")\n\n"));
    QCOMPARE(idaYVuelta(*Escena::leer(texto)), texto);

    // Leídos: el que dos nodos comparten sigue compartido, y dos iguales con ids distintos siguen aparte.
    auto e = Escena::leer(QStringLiteral(
        "[gd_scene format=3]\n\n"
        "[sub_resource type=\"RectangleShape2D\" id=\"uno\"]\nsize = Vector2(4, 4)\n\n"
        "[sub_resource type=\"RectangleShape2D\" id=\"dos\"]\nsize = Vector2(4, 4)\n\n"
        "[node name=\"R\" type=\"Node2D\"]\n\n"
        "[node name=\"A\" type=\"CollisionShape2D\" parent=\".\"]\nshape = SubResource(\"uno\")\n\n"
        "[node name=\"B\" type=\"CollisionShape2D\" parent=\".\"]\nshape = SubResource(\"dos\")\n\n"
        "[node name=\"C\" type=\"CollisionShape2D\" parent=\".\"]\nshape = SubResource(\"uno\")\n"));
    QVERIFY(e);
    const QString escrito = e->escribir();
    // Resources that came from a file remember their id, and that id decides what is shared. A and
    // C both use "uno", so one section serves them; "dos" has the same contents and still gets its
    // own. Three nodes thus yield two sections, and comparing by content alone would leave one.
    QCOMPARE(escrito.count(QStringLiteral("[sub_resource")), 2);
    QCOMPARE(escrito.count(QStringLiteral("SubResource(\"uno\")")), 2);
    QCOMPARE(escrito.count(QStringLiteral("SubResource(\"dos\")")), 1);
}

void TextoGodotPrueba::nodosAdentroDeUnaInstancia() {
    const QString texto = QStringLiteral(
        "[gd_scene format=3]\n\n[ext_resource type=\"PackedScene\" path=\"res://inst.tscn\" id=\"1\"]\n\n"
        "[node name=\"R\" type=\"Node2D\"]\n\n[node name=\"I\" parent=\".\" instance=ExtResource(\"1\")]\n\n"
        "[node name=\"X\" type=\"Node2D\" parent=\"I/Hijo/Nieto\" parent_id_path=PackedInt32Array(1, 2) index=\"1\"]\n\n"
        "[node name=\"Y\" type=\"Node2D\" parent=\"I/Hijo/Nieto/X\"]\n");
    QString error;
    auto e = Escena::leer(texto, &error);
    QVERIFY2(e, qPrintable(error));
    Nodo* i = e->raiz->hijos.value(0);
    QVERIFY(i && i->hijos.size() == 1);
    Nodo* x = i->hijos[0];
    // Hijo and Nieto live in the instanced scene and not in this text, so X is attached to I, the
    // nearest ancestor that is present. The steps in between are kept in dentroDeInstancia, and
    // rutaDesdeRaiz puts them back into the path. Without that field X would be saved as a direct
    // child of I.
    QCOMPARE(x->dentroDeInstancia, QStringLiteral("Hijo/Nieto"));
    QCOMPARE(x->rutaDesdeRaiz(), QStringLiteral("I/Hijo/Nieto/X"));
    // Y names its parent by the full path, missing steps included, and has to end up under X.
    // Searching must therefore count dentroDeInstancia as part of the way, just as rutaDesdeRaiz
    // does.
    QCOMPARE(e->raiz->buscar(QStringLiteral("I/Hijo/Nieto/X/Y")), x->hijos.value(0));
    const QString escrito = e->escribir();
    QVERIFY2(escrito.contains(QStringLiteral("[node name=\"X\" type=\"Node2D\" parent=\"I/Hijo/Nieto\" "
                                             "parent_id_path=PackedInt32Array(1, 2) index=\"1\"]")), qPrintable(escrito));
    QVERIFY2(escrito.contains(QStringLiteral("parent=\"I/Hijo/Nieto/X\"]")), qPrintable(escrito));
    QCOMPARE(idaYVuelta(*e), escrito);
    std::unique_ptr<Nodo> copia(x->copiar());
    QCOMPARE(copia->dentroDeInstancia, x->dentroDeInstancia);
    // Lo que falta y no está debajo de una instancia sigue sin tener lugar.
    QVERIFY(!Escena::leer(QStringLiteral("[gd_scene format=3]\n\n[node name=\"R\" type=\"Node2D\"]\n\n"
                                         "[node name=\"X\" type=\"Node2D\" parent=\"Falta/Hijo\"]\n")));
}

void TextoGodotPrueba::bindsConBlanco() {
    // Godot escribe `binds= [0]`: sin leerlo, el manejador se queda sin su argumento.
    auto e = Escena::leer(QStringLiteral("[gd_scene format=3]\n\n[node name=\"R\" type=\"Node\"]\n\n"
                                         "[connection signal=\"pressed\" from=\".\" to=\".\" method=\"m\" binds= [0]]\n"));
    QVERIFY(e);
    // The blank after "=" is dropped when the attribute is stored, so the next save writes
    // binds=[0] in the compact form.
    QCOMPARE(e->conexiones.value(0).extra, QStringLiteral("binds=[0]"));
}

void TextoGodotPrueba::idsDeFormas() {
    Nodo* raiz = nodo("R", "Node2D");
    nodo("A", "CollisionShape2D", raiz)->propiedades.insert("shape", v(Forma{"RectangleShape2D", QPointF(10, 20), 16}));
    // A Forma has a size and a radius whatever its type, but only the measure that belongs to the
    // type is written: this circle gives "radius = 5.0" and no size. The unused size is set to 32
    // by 32, the same as in Forma{}, and the value read back is compared with those same numbers
    // at the end.
    nodo("B", "CollisionShape2D", raiz)->propiedades.insert("shape", v(Forma{"CircleShape2D", QPointF(32, 32), 5}));
    nodo("C", "CollisionShape2D", raiz)->propiedades.insert("shape", v(Forma{"RectangleShape2D", QPointF(30, 40), 16}));
    const QString texto = escenaCon(raiz).escribir();
    // Numbers count per type and not overall, so the third shape becomes RectangleShape2D_2
    // although a circle stands between the two rectangles. Sections come out in the order in which
    // the nodes use them.
    QVERIFY2(texto.contains(QStringLiteral("[sub_resource type=\"RectangleShape2D\" id=\"RectangleShape2D_1\"]\n"
                                           "size = Vector2(10, 20)\n\n"
                                           "[sub_resource type=\"CircleShape2D\" id=\"CircleShape2D_1\"]\n"
                                           "radius = 5.0\n\n"
                                           "[sub_resource type=\"RectangleShape2D\" id=\"RectangleShape2D_2\"]\n"
                                           "size = Vector2(30, 40)\n\n")),
             qPrintable(texto));
    QVERIFY(texto.startsWith(QStringLiteral("[gd_scene load_steps=4 format=3]\n\n[sub_resource")));
    auto leida = Escena::leer(texto);
    QVERIFY(leida);
    QCOMPARE(leida->raiz->hijos[1]->propiedades.value("shape"), v(Forma{"CircleShape2D", QPointF(32, 32), 5}));
}

void TextoGodotPrueba::subrecursoAntesDeQuienLoUsa() {
    const Interno gradiente{"Gradient", {{"offsets", v(Constructor{"PackedFloat32Array", {0.0, 1.0}})}}};
    const Interno textura{"GradientTexture1D", {{"gradient", v(gradiente)}}};
    const Interno material{"ParticleProcessMaterial", {{"color_ramp", v(textura)}}};
    Nodo* raiz = nodo("R", "GPUParticles2D");
    raiz->propiedades.insert("process_material", v(material));
    const QString texto = escenaCon(raiz).escribir();
    const int g = texto.indexOf(QStringLiteral("id=\"Gradient_1\""));
    const int t = texto.indexOf(QStringLiteral("id=\"GradientTexture1D_1\""));
    const int m = texto.indexOf(QStringLiteral("id=\"ParticleProcessMaterial_1\""));
    // The gradient is the innermost value and must be written first, since a SubResource may only
    // refer to a section that stands above it. indexOf gives -1 for a missing text; g > 0 rules
    // that out for the first and the chain of comparisons for the other two.
    QVERIFY2(g > 0 && g < t && t < m, qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("gradient = SubResource(\"Gradient_1\")\n")));
    auto leida = Escena::leer(texto);
    QVERIFY(leida);
    QCOMPARE(leida->raiz->propiedades.value("process_material"), v(material));
}

void TextoGodotPrueba::porcientoSinTocar() {
    // The names contain %1 and %2, which QString::arg treats as places to fill in. If the writer
    // built its lines with chained arg calls, text inserted by one call would be replaced by the
    // next, and "Texture%2D" or "100%1.png" would come out changed.
    Nodo* raiz = nodo("R%1", "Sprite2D");
    raiz->propiedades.insert("texture", v(Recurso{"Texture%2D", "res://100%1.png"}));
    const QString texto = escenaCon(raiz).escribir();
    QVERIFY2(texto.contains(QStringLiteral("[ext_resource type=\"Texture%2D\" path=\"res://100%1.png\" id=\"1\"]\n")),
             qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("[node name=\"R%1\" type=\"Sprite2D\"]\n")));
}

void TextoGodotPrueba::escenaSinRaiz() {
    Escena e;
    // The connection is there so that the scene isn't wholly empty. Without a root the result is
    // still an empty string and not a header followed by a connection between nodes that don't
    // exist.
    e.conexiones << Conexion{"a", "b", "c", "d", {}};
    QCOMPARE(e.escribir(), QString());
}

void TextoGodotPrueba::recursos() {
    Interno r{QStringLiteral("SpriteFrames"), {}};
    const Recurso imagen{"Texture2D", "res://a.png"};
    // The image sits in an array inside a dictionary inside another array, so collecting resources
    // has to go down through all the containers before the header sections are written. Properties
    // are a list of pairs, which keeps their order without the sorting that node properties go
    // through.
    r.propiedades << std::pair<QString, QVariant>("animations",
                                                  QVariantList{v(Diccionario{{{QString("frames"), QVariantList{v(imagen)}},
                                                                              {QString("name"), v(NombreClave{"default"})}}})})
                  << std::pair<QString, QVariant>("forma", v(Forma{}));
    const QString texto = escribirRecurso(r);
    // Unlike a scene, a resource header is written without load_steps, and the text ends right
    // after the last property with no blank line. The empty Forma{} comes out as a rectangle of 32
    // by 32.
    QCOMPARE(texto, QStringLiteral("[gd_resource type=\"SpriteFrames\" format=3]\n\n"
                                   "[ext_resource type=\"Texture2D\" path=\"res://a.png\" id=\"1\"]\n\n"
                                   "[sub_resource type=\"RectangleShape2D\" id=\"RectangleShape2D_1\"]\n"
                                   "size = Vector2(32, 32)\n\n"
                                   "[resource]\n"
                                   "animations = [{\n\"frames\": [ExtResource(\"1\")],\n\"name\": &\"default\"\n}]\n"
                                   "forma = SubResource(\"RectangleShape2D_1\")\n"));
    QString tipo;
    const Interno leido = leerRecurso(texto, &tipo);
    QCOMPARE(tipo, QStringLiteral("SpriteFrames"));
    QCOMPARE(leido, r);
    QCOMPARE(escribirRecurso(leido), texto);
    QCOMPARE(escribirRecurso(Interno{QStringLiteral("Theme"), {}}),
             QStringLiteral("[gd_resource type=\"Theme\" format=3]\n\n[resource]\n"));
}

void TextoGodotPrueba::leerRecursoRaro() {
    QString tipo = QStringLiteral("x");
    // A second header replaces the type given by the first, so the result is B. The two [resource]
    // sections add to one list, and the repeated k stays twice, in order: a list of pairs has no
    // unique names, so code that looks up a name must allow for more than one match.
    const Interno dos = leerRecurso(QStringLiteral("[gd_resource type=\"A\" format=3]\n[gd_resource type=\"B\"]\n"
                                                   "[resource]\nk = 1\nk = 2\n[resource]\nj = 3\n"),
                                    &tipo);
    QCOMPARE(tipo, QStringLiteral("B"));
    QCOMPARE(dos.propiedades, (QList<std::pair<QString, QVariant>>{{"k", qlonglong(1)}, {"k", qlonglong(2)}, {"j", qlonglong(3)}}));
    // tipo still holds "B" from the call before. It must come back empty, which shows that the
    // call assigns it even when the text is a scene, and "a = 1" isn't taken because it belongs to
    // a node and not to a [resource] section.
    const Interno escena = leerRecurso(QStringLiteral("[gd_scene format=3]\n\n[node name=\"R\" type=\"Node\"]\na = 1\n"), &tipo);
    QCOMPARE(tipo, QString());
    QVERIFY(escena.propiedades.isEmpty());
    // Claves repetidas de un subrecurso quedan las dos, en orden.
    const Interno sub = leerRecurso(QStringLiteral("[gd_resource type=\"R\" format=3]\n"
                                                   "[sub_resource type=\"Curve\" id=\"c\"]\nk = 1\nk = 2\n"
                                                   "[resource]\ncurva = SubResource(\"c\")\n"));
    QCOMPARE(sub.valor("curva"), v(Interno{"Curve", {{"k", qlonglong(1)}, {"k", qlonglong(2)}}}));
}

void TextoGodotPrueba::referenciasEnValoresCrudos() {
    // Un arreglo con tipo queda crudo; sus referencias reciben los ids nuevos
    // y el recurso que nada usa desaparece sin dejar referencias colgadas.
    const QString original = QStringLiteral(
        "[gd_scene load_steps=5 format=3 uid=\"uid://x\"]\n\n"
        "[ext_resource type=\"Script\" path=\"res://cubo.gd\" id=\"1_abc\"]\n"
        "[ext_resource type=\"PackedScene\" uid=\"uid://y\" path=\"res://caja.tscn\" id=\"2_eqv8g\"]\n"
        "[ext_resource type=\"PackedScene\" path=\"res://sin_uso.tscn\" id=\"7_zzz\"]\n\n"
        "[sub_resource type=\"Gradient\" id=\"Gradient_q\"]\n"
        "offsets = PackedFloat32Array(0, 1)\n\n"
        "[node name=\"Cubo\" type=\"Node2D\"]\n"
        "script = ExtResource(\"1_abc\")\n"
        "escenas = Array[PackedScene]([ExtResource(\"2_eqv8g\"), ExtResource(\"2_eqv8g\")])\n"
        "pinturas = Array[Gradient]([SubResource(\"Gradient_q\")])\n"
        "nombres = Array[String]([\"ExtResource(\\\"7_zzz\\\")\"])\n");
    auto e = Escena::leer(original);
    QVERIFY(e);
    const QString texto = e->escribir();
    // References inside raw text follow the renumbering: 2_eqv8g becomes 2 in both places of the
    // array, while the internal id stays Gradient_q. The 7_zzz in nombres stands inside a quoted
    // string, so it neither changes nor counts as a use. Its resource is dropped, and load_steps
    // goes from 5 to 4: two external, one internal, plus one.
    QCOMPARE(texto, QStringLiteral("[gd_scene load_steps=4 format=3 uid=\"uid://x\"]\n\n"
                                   "[ext_resource type=\"Script\" path=\"res://cubo.gd\" id=\"1\"]\n"
                                   "[ext_resource type=\"PackedScene\" uid=\"uid://y\" path=\"res://caja.tscn\" id=\"2\"]\n\n"
                                   "[sub_resource type=\"Gradient\" id=\"Gradient_q\"]\n"
                                   "offsets = PackedFloat32Array(0, 1)\n\n"
                                   "[node name=\"Cubo\" type=\"Node2D\"]\n"
                                   "script = ExtResource(\"1\")\n"
                                   "escenas = Array[PackedScene]([ExtResource(\"2\"), ExtResource(\"2\")])\n"
                                   "pinturas = Array[Gradient]([SubResource(\"Gradient_q\")])\n"
                                   "nombres = Array[String]([\"ExtResource(\\\"7_zzz\\\")\"])\n\n"));
    QCOMPARE(idaYVuelta(*e), texto);
}

void TextoGodotPrueba::referenciasEnRecursoCrudo() {
    const QString original = QStringLiteral(
        "[gd_resource type=\"FontVariation\" load_steps=3 format=3]\n\n"
        "[ext_resource type=\"FontFile\" path=\"res://b.ttf\" id=\"6\"]\n"
        "[ext_resource type=\"FontFile\" path=\"res://a.ttf\" id=\"2\"]\n\n"
        "[resource]\n"
        "base_font = ExtResource(\"2\")\n"
        "fallbacks = Array[Font]([ExtResource(\"6\"), ExtResource(\"2\")])\n");
    const QString texto = escribirRecurso(leerRecurso(original));
    // Ids are given in order of first use, so a.ttf, old id 2, becomes 1 and b.ttf, old id 6,
    // becomes 2. Old and new numbers overlap: replacing 6 by 2 and then 2 by 1 over the same text
    // would turn both into 1. Each reference has to be translated once, from its old id.
    QCOMPARE(texto, QStringLiteral("[gd_resource type=\"FontVariation\" format=3]\n\n"
                                   "[ext_resource type=\"FontFile\" path=\"res://a.ttf\" id=\"1\"]\n"
                                   "[ext_resource type=\"FontFile\" path=\"res://b.ttf\" id=\"2\"]\n\n"
                                   "[resource]\n"
                                   "base_font = ExtResource(\"1\")\n"
                                   "fallbacks = Array[Font]([ExtResource(\"2\"), ExtResource(\"1\")])\n"));
}

void TextoGodotPrueba::seccionesEditables() {
    const QString original = QString::fromUtf8(kEncabezado) + QStringLiteral(
        "[ext_resource type=\"PackedScene\" path=\"res://jugador.tscn\" id=\"1\"]\n\n"
        "[node name=\"Nivel\" type=\"Node2D\"]\n\n"
        "[node name=\"Jugador\" parent=\".\" instance=ExtResource(\"1\")]\n\n"
        "[node name=\"Sprite2D\" parent=\"Jugador\"]\n"
        "visible = false\n\n"
        "[connection signal=\"s\" from=\"Jugador\" to=\".\" method=\"m\"]\n\n"
        "[editable path=\"Jugador\"]\n"
        "[editable path=\"Otro/Más\"]\n");
    auto e = Escena::leer(original);
    QVERIFY(e);
    // The second path names a node that isn't in the scene and is still kept. The list holds the
    // paths as text in file order, without checking them against the tree, and the writer puts
    // them after the connections with no blank line between them.
    QCOMPARE(e->editables, (QStringList{"Jugador", "Otro/Más"}));
    const QString texto = e->escribir();
    QVERIFY2(texto.endsWith(QStringLiteral("[connection signal=\"s\" from=\"Jugador\" to=\".\" method=\"m\"]\n\n"
                                           "[editable path=\"Jugador\"]\n"
                                           "[editable path=\"Otro/Más\"]\n\n")),
             qPrintable(texto));
    QCOMPARE(idaYVuelta(*e), texto);
    // Al cambiar el nombre del nodo, su sección editable lo sigue.
    e->raiz->hijos[0]->nombre = QStringLiteral("Heroe");
    // Editable paths are plain strings, so changing nombre alone would leave the old one in place.
    // Whoever renames a node must also report the old and the new path here.
    e->cambioDeRuta(QStringLiteral("Jugador"), QStringLiteral("Heroe"));
    QVERIFY(e->escribir().contains(QStringLiteral("[editable path=\"Heroe\"]\n")));
}

void TextoGodotPrueba::comillaSinCerrarEsLineal() {
    // Una comilla sin cerrar arriba se traga el resto del archivo como un solo
    // valor crudo; juntarlo no puede volver a recorrer todo por cada línea.
    QString texto = QString::fromUtf8(kEncabezado) + QStringLiteral("[node name=\"R\" type=\"Node2D\"]\na = \"sin cerrar\n");
    const QString linea = QStringLiteral("[node name=\"N\" type=\"Node2D\" parent=\".\"]\nposition = Vector2(1, 2)\n");
    QString resto;
    // 40000 copies of two lines give 80000 lines that all fall inside the open string. If every
    // added line caused the text so far to be scanned again, the work would grow with the square
    // of that number and go far past the time limit below.
    for (int k = 0; k < 40000; ++k)
        resto += linea;
    texto += resto;
    pruebas::RelojDeCpu reloj;
    auto e = Escena::leer(texto);
    const qint64 ms = reloj.milisegundos();
    QVERIFY(e);
    QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
    // The nodes in the text count as part of the string, so the root has no children. The next
    // check shows where they went: the raw value holds them in full, without the final line break.
    QVERIFY(e->raiz->hijos.isEmpty());
    QCOMPARE(e->raiz->propiedades.value("a"), v(Crudo{(QStringLiteral("\"sin cerrar\n") + resto).trimmed(), {}}));
    QCOMPARE(idaYVuelta(*e), e->escribir());
}

void TextoGodotPrueba::valoresHondosEnArchivo() {
    // The brackets do balance, so finding the end of the value works and b is read after it.
    // Building 100000 nested lists by recursion could exhaust the stack; the value is expected as
    // raw text, which keeps it intact for the next save.
    const QString hondo = QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'));
    auto e = Escena::leer(QStringLiteral("[node name=\"R\" type=\"Node2D\"]\na = ") + hondo + QStringLiteral("\nb = 2\n"));
    QVERIFY(e);
    QCOMPARE(e->raiz->propiedades.value("a"), v(Crudo{hondo, {}}));
    QCOMPARE(e->raiz->propiedades.value("b"), QVariant(qlonglong(2)));
}

void TextoGodotPrueba::enteroEnorme() {
    // Thirty digits don't fit in the 64 bits of a qlonglong, whose largest value has nineteen.
    // Kept as raw text, the number is written back digit by digit; as a double it would lose the
    // last ones.
    auto e = Escena::leer(QStringLiteral("[node name=\"R\" type=\"Node\"]\nvida = 123456789012345678901234567890\n"));
    QVERIFY(e);
    QCOMPARE(e->raiz->propiedades.value("vida"), v(Crudo{"123456789012345678901234567890", {}}));
    QVERIFY(e->escribir().contains(QStringLiteral("\nvida = 123456789012345678901234567890\n")));
}

void TextoGodotPrueba::padreConNombreRepetido() {
    // Con dos hermanos del mismo nombre, el hijo va al último, como con buscar.
    QString error;
    // B hangs from the first A. When D asks for "A/B" the name A already means the second one,
    // which has no B, so the read fails instead of going back to try the earlier sibling.
    QVERIFY(!Escena::leer(QStringLiteral("[node name=\"R\" type=\"Node\"]\n"
                                         "[node name=\"A\" type=\"Node\" parent=\".\"]\n"
                                         "[node name=\"B\" type=\"Node\" parent=\"A\"]\n"
                                         "[node name=\"A\" type=\"Node\" parent=\".\"]\n"
                                         "[node name=\"D\" type=\"Node\" parent=\"A/B\"]\n"),
                          &error));
    QCOMPARE(error, QStringLiteral("No se encontró dónde va «D»."));
    // C goes under the second A, and the first stays empty. The next node has an empty name, and
    // the slash at the end of "A/C/" counts as one more step with that empty name, so E ends up
    // below it. Ignoring the final slash would place E directly under C.
    auto bien = Escena::leer(QStringLiteral("[node name=\"R\" type=\"Node\"]\n"
                                            "[node name=\"A\" type=\"Node\" parent=\".\"]\n"
                                            "[node name=\"A\" type=\"Node\" parent=\".\"]\n"
                                            "[node name=\"C\" type=\"Node\" parent=\"A\"]\n"
                                            "[node name=\"\" type=\"Node\" parent=\"A/C\"]\n"
                                            "[node name=\"E\" type=\"Node\" parent=\"A/C/\"]\n"));
    QVERIFY(bien);
    QVERIFY(bien->raiz->hijos[0]->hijos.isEmpty());
    QCOMPARE(bien->raiz->hijos[1]->hijos[0]->hijos[0]->hijos[0]->nombre, QStringLiteral("E"));
}

void TextoGodotPrueba::crudoSinCerrarNoSeTragaLoQueSigue_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("escrito");
    // Lo que se escribe en el inspector sin cerrar: al guardar se cierra.
    QTest::newRow("comilla") << "\"hola" << "\"hola\"";
    // Cerrado, es una cadena de verdad: se escribe como tal.
    QTest::newRow("comilla tras barra") << "\"hola\\" << "\"hola \"";
    QTest::newRow("corchete") << "[1, 2" << "[1, 2]";
    // Open brackets are closed from the inside out, here with ")", "]" and "}". The result is now
    // a dictionary the reader understands, so it comes out in the writer's own layout, with line
    // breaks, and not as it was typed.
    QTest::newRow("varios") << "{\"a\": [Vector2(1" << "{\n\"a\": [Vector2(1)]\n}";
    // Closing the brackets doesn't mend the double comma, so the text still isn't a value and
    // stays raw, with only the missing ")" and "]" added. Next to it, a line break outside any
    // bracket turns into a blank; otherwise [node name="X"] would start a line and be read as a
    // new section.
    QTest::newRow("cerrado sigue crudo") << "[1, 2,, (" << "[1, 2,, ()]";
    QTest::newRow("salto de línea suelto") << "1\n[node name=\"X\"]" << "1 [node name=\"X\"]";
    QTest::newRow("CR LF suelto") << "[1,\r\n2, (" << "[1,\n2, ()]";
}

void TextoGodotPrueba::crudoSinCerrarNoSeTragaLoQueSigue() {
    QFETCH(QString, tecleado);
    QFETCH(QString, escrito);
    Nodo* raiz = nodo("R", "Node2D");
    raiz->guion = QStringLiteral("res://r.tlv");
    // a is placed so that b and Hijo come after it in the written text. If the value stayed open
    // it would swallow them, which is what the checks on b, on the script and on the number of
    // children would catch.
    raiz->propiedades.insert("a", textoAValor(tecleado));
    raiz->propiedades.insert("b", 2);
    nodo("Hijo", "Node2D", raiz);
    Escena e = escenaCon(raiz);
    const QString texto = e.escribir();
    QVERIFY2(texto.contains(QStringLiteral("\na = ") + escrito + QStringLiteral("\nb = 2\n")), qPrintable(texto));
    auto leida = Escena::leer(texto);
    QVERIFY(leida);
    QCOMPARE(leida->raiz->propiedades.value("b"), QVariant(qlonglong(2)));
    QCOMPARE(leida->raiz->guion, QStringLiteral("res://r.tlv"));
    QCOMPARE(leida->raiz->hijos.size(), 1);
    QCOMPARE(leida->escribir(), texto);
}

void TextoGodotPrueba::referenciaColgadaNoNombraOtroRecurso() {
    // El id 1 no existe en el archivo; en el escrito, "1" es la textura.
    auto e = Escena::leer(QString::fromUtf8(kEncabezado) + QStringLiteral(
        "[ext_resource type=\"Texture2D\" path=\"res://a.png\" id=\"9\"]\n\n"
        "[node name=\"R\" type=\"Sprite2D\"]\n"
        "texture = ExtResource(\"9\")\n"
        "otras = Array[Texture2D]([ExtResource(\"1\"), ExtResource(\"9\")])\n"));
    QVERIFY(e);
    const QString texto = e->escribir();
    // Old id 9 becomes 1, and the id that matches nothing is written as ExtResource(""). The array
    // keeps its two elements, and an empty id can't coincide with a number given out now or on a
    // later save, so the second pass in idaYVuelta leaves the text as it is.
    QVERIFY2(texto.contains(QStringLiteral("otras = Array[Texture2D]([ExtResource(\"\"), ExtResource(\"1\")])\n")),
             qPrintable(texto));
    QCOMPARE(idaYVuelta(*e), texto);
}

void TextoGodotPrueba::atributoSinCerrarNoSeLleva() {
    auto e = Escena::leer(QStringLiteral("[node name=\"R\" type=\"Node\" a=1 c=F(2 d=[\"y e=3]\n"));
    QVERIFY(e);
    // c opens a parenthesis and d a bracket and a quote that never close. Both are left out, and
    // reading goes on at the next blank, so e=3 is still found. Carrying the open text into extra
    // would write a header whose own end could no longer be recognised.
    QCOMPARE(e->raiz->extra, QStringLiteral("a=1 e=3"));
    QCOMPARE(idaYVuelta(*e), e->escribir());
}

// Una línea de encabezado dañada de medio mega: cada atributo sigue desde donde
// quedó el anterior, sin volver a buscar el cierre hasta el final de la línea.
void TextoGodotPrueba::atributosSinCerrarSonLineales_data() {
    QTest::addColumn<QString>("danio");
    QTest::newRow("corchetes") << QStringLiteral("a=[ ");
    QTest::newRow("paréntesis") << QStringLiteral("a=F( ");
    QTest::newRow("corchetes con cadenas") << QStringLiteral("a=[ \"x\" ");
}

void TextoGodotPrueba::atributosSinCerrarSonLineales() {
    QFETCH(QString, danio);
    // The fragment is repeated until it fills about 512 KB: "a=[ " has four characters and is
    // repeated 131072 times, so there are as many unclosed brackets. Looking for each one's
    // closing bracket up to the end of the line would be quadratic. The header itself isn't closed
    // either, and the node must still be read with its name and an empty extra.
    const QString texto = QStringLiteral("[node name=\"R\" type=\"Node\" ") + danio.repeated((512 << 10) / danio.size());
    pruebas::RelojDeCpu reloj;
    auto e = Escena::leer(texto);
    const qint64 ms = reloj.milisegundos();
    QVERIFY(e);
    QVERIFY2(ms < 500, qPrintable(QString::number(ms) + QStringLiteral(" ms")));
    QCOMPARE(e->raiz->nombre, QStringLiteral("R"));
    QCOMPARE(e->raiz->extra, QString());
}

// El CR de un texto (uno pegado de otro programa, con fines de línea de
// Windows) es del chico: se lee, se escribe y se vuelve a leer igual.
void TextoGodotPrueba::retornosEnCadenas_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("valor");
    const QString nodo = QStringLiteral("[node name=\"R\" type=\"Label\"]\n");
    QTest::newRow("CR LF en una cadena") << nodo + "text = \"uno\r\ndos\"\n" << "uno\r\ndos";
    // Every line break of the text is replaced here, also the one inside the string, so the value
    // ends up with CR LF although the property was first written with LF alone.
    QTest::newRow("archivo con CR LF") << QString(nodo + "text = \"uno\ndos\"\n").replace("\n", "\r\n")
                                       << "uno\r\ndos";
    QTest::newRow("dos CR LF seguidos") << nodo + "text = \"uno\r\n\r\ndos\"\n" << "uno\r\n\r\ndos";
    QTest::newRow("CR suelto") << nodo + "text = \"a\rb\"\n" << "a\rb";
    QTest::newRow("CR al final de la cadena") << nodo + "text = \"a\r\"\n" << "a\r";
    QTest::newRow("CR escrito con barra") << nodo + "text = \"a\\rb\"\n" << "a\rb";
    // The backslash stands before a real CR LF and not before a letter. It disappears and both
    // characters remain, so the pair isn't split and the CR isn't taken for an escape.
    QTest::newRow("barra antes del CR LF") << nodo + "text = \"a\\\r\nb\"\n" << "a\r\nb";
}

void TextoGodotPrueba::retornosEnCadenas() {
    QFETCH(QString, texto);
    QFETCH(QString, valor);
    auto e = Escena::leer(texto);
    QVERIFY(e);
    QCOMPARE(e->raiz->propiedades.value("text"), QVariant(valor));
    const QString escrito = e->escribir();
    auto otra = Escena::leer(escrito);
    QVERIFY(otra);
    // The value is checked again after a write and a read, not only the text. Two writes could
    // agree with each other after both had lost the CR, and the comparison of texts alone would
    // not notice.
    QCOMPARE(otra->raiz->propiedades.value("text"), QVariant(valor));
    QCOMPARE(otra->escribir(), escrito);
}

// Un CR antes del CR LF, fuera de las cadenas de un valor de varias líneas, es
// parte del fin de línea: si quedara en el valor, escrito de vuelta sería otro
// fin de línea y cada guardado cambiaría el archivo.
void TextoGodotPrueba::retornosDeMasFueraDeCadenas_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("valor");
    const QString nodo = QStringLiteral("[node name=\"R\" type=\"Node\"]\r\n");
    // The same three characters, CR CR LF, appear twice in this value. Between the elements they
    // are just a line end and vanish when the array is written on one line. Inside the string they
    // are content: both CRs come out as \r and the line break stays a real one.
    QTest::newRow("en un arreglo") << nodo + "a = [1,\r\r\n2, \"x\r\r\ny\"]\r\n"
                                   << "[1, 2, \"x\\r\\r\ny\"]";
    // The parenthesis never closes, so the indented-looking header line belongs to the raw value.
    // CR CR LF becomes a single LF within it, the line end at the tail is dropped, and the missing
    // ")" is added.
    QTest::newRow("en un crudo sin cerrar") << nodo + "a = Color(R\r\r\n[node name=\"H\"]\r\r\n"
                                            << "Color(R\n[node name=\"H\"])";
}

void TextoGodotPrueba::retornosDeMasFueraDeCadenas() {
    QFETCH(QString, texto);
    QFETCH(QString, valor);
    auto e = Escena::leer(texto);
    QVERIFY(e);
    const QString escrito = e->escribir();
    QVERIFY2(escrito.contains(QStringLiteral("\na = ") + valor + u'\n'), qPrintable(escrito));
    auto otra = Escena::leer(escrito);
    QVERIFY(otra);
    QCOMPARE(otra->escribir(), escrito);
}

// Un encabezado con blancos delante termina la sección que sea, como en el motor.
void TextoGodotPrueba::encabezadoConSangria_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("escrito");
    // The three inputs give this same pair of nodes. The connection comes before the child in its
    // text and is still written after both nodes, and the X resource, which nothing uses, leaves
    // no trace, so load_steps stays at 1 in the three cases.
    const QString hijo = QStringLiteral(
        "[node name=\"R\" type=\"Node\"]\n\n"
        "[node name=\"H\" type=\"Node\" parent=\".\"]\n"
        "b = 2\n\n");
    QTest::newRow("tras un nodo") << QStringLiteral("[node name=\"R\" type=\"Node\"]\n"
                                                    "  [node name=\"H\" type=\"Node\" parent=\".\"]\nb = 2\n")
                                  << hijo;
    QTest::newRow("tras una conexión") << QStringLiteral("[node name=\"R\" type=\"Node\"]\n"
                                                         "[connection signal=\"s\" from=\".\" to=\".\" method=\"m\"]\n"
                                                         "\t[node name=\"H\" type=\"Node\" parent=\".\"]\nb = 2\n")
                                       << hijo + "[connection signal=\"s\" from=\".\" to=\".\" method=\"m\"]\n\n";
    QTest::newRow("tras un subrecurso") << QStringLiteral("[sub_resource type=\"X\" id=\"1\"]\nk = 1\n"
                                                          "\t[node name=\"R\" type=\"Node\"]\n"
                                                          "[node name=\"H\" type=\"Node\" parent=\".\"]\nb = 2\n")
                                        << hijo;
}

void TextoGodotPrueba::encabezadoConSangria() {
    QFETCH(QString, texto);
    QFETCH(QString, escrito);
    auto e = Escena::leer(texto);
    QVERIFY(e);
    QCOMPARE(e->escribir(), QStringLiteral("[gd_scene load_steps=1 format=3]\n\n") + escrito);
    // If the indented [resource] weren't seen as a header, a would be added to the subresource and
    // the result would be empty. One property, and that one being a, shows that k stayed with its
    // own section.
    const Interno r = leerRecurso(QStringLiteral("[sub_resource type=\"X\" id=\"1\"]\nk = 1\n  [resource]\na = 1\n"));
    QCOMPARE(r.propiedades.size(), 1);
    QCOMPARE(r.propiedades.value(0).first, QStringLiteral("a"));
}

// Una clave como la lee el motor, escrita de vuelta como la escribe el motor: entre comillas
// la que lleva blancos, "=" o letras fuera de ASCII.
void TextoGodotPrueba::clavesEntreComillas_data() {
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("escrita");
    QTest::newRow("con blanco") << R"("nodes/Animation 2/node" = 5)" << "nodes/Animation 2/node"
                                << R"("nodes/Animation 2/node" = 5)";
    QTest::newRow("sin blancos al lado del =") << R"("a b"=5)" << "a b" << R"("a b" = 5)";
    QTest::newRow("comillas e igual adentro") << R"("di \"hola\" = chau" = 5)" << R"(di "hola" = chau)"
                                              << R"("di \"hola\" = chau" = 5)";
    // The escapes give the characters C3 and A9, which are the two bytes of "é" in UTF-8. The key
    // is treated as bytes and decoded at the end, so they join into one letter, and it is written
    // as that letter without escapes.
    QTest::newRow("con escape") << R"("caf\u00c3\u00a9" = 5)" << "café" << R"("café" = 5)";
    QTest::newRow("sin falta de comillas") << R"("simple" = 5)" << "simple" << "simple = 5";
    // Outside quotes blanks are skipped, and the pieces found before "=" are joined: the quoted a
    // and the loose b make ab. The row without quotes, "a b = 5", gives the same key for the same
    // reason.
    QTest::newRow("algo entre las comillas y el =") << R"("a" b = 5)" << "ab" << "ab = 5";
    QTest::newRow("paréntesis tras las comillas") << R"("" a(b = 5)" << "a(b" << R"("a(b" = 5)";
    QTest::newRow("sin comillas con blanco") << "a b = 5" << "ab" << "ab = 5";
    // Without quotes the two UTF-8 bytes of "é" are taken as one character each, C3 and A9. The
    // key therefore differs from the one in the quoted form. It is written in quotes with those
    // two characters, and reading that text gives the same key again.
    QTest::newRow("sin comillas no ASCII") << "café = 5" << "cafÃ©" << R"("cafÃ©" = 5)";
    QTest::newRow("valor de varias líneas") << "\"a b\" = [1,\n2]" << "a b" << R"("a b" = [1, 2])";
}

void TextoGodotPrueba::clavesEntreComillas() {
    QFETCH(QString, linea);
    QFETCH(QString, clave);
    QFETCH(QString, escrita);
    // The same line is put in a subresource and in a node, and further down in a [resource]
    // section, because the three places must read and write keys alike. That is why escrita,
    // followed by a line end, is expected exactly twice in the scene.
    const QString texto = QStringLiteral("[gd_scene format=3]\n\n[sub_resource type=\"AnimationNodeBlendTree\" id=\"a\"]\n") +
                          linea + QStringLiteral("\n\n[node name=\"R\" type=\"AnimationTree\"]\ntree_root = SubResource(\"a\")\n") +
                          linea + QLatin1Char('\n');
    auto e = Escena::leer(texto);
    QVERIFY(e);
    QVERIFY2(e->raiz->propiedades.contains(clave), qPrintable(e->raiz->propiedades.keys().join(" | ")));
    const Interno arbol = e->raiz->propiedades.value("tree_root").value<Interno>();
    QCOMPARE(arbol.propiedades.value(0).first, clave);
    const QString escrito = e->escribir();
    QCOMPARE(escrito.count(escrita + QLatin1Char('\n')), 2);
    QCOMPARE(idaYVuelta(*e), escrito);
    const Interno recurso = leerRecurso(QStringLiteral("[gd_resource type=\"X\" format=3]\n\n[resource]\n") + linea);
    QCOMPARE(recurso.propiedades.value(0).first, clave);
    QVERIFY(escribirRecurso(recurso).endsWith(escrita + QLatin1Char('\n')));
}

// Una clave que sigue en otra línea no es de ninguna propiedad; lo que viene después se lee.
void TextoGodotPrueba::claveQueSigueEnOtraLinea() {
    // Two broken keys in a row: one has the line break inside its quotes, the other between the
    // key and its "=". Neither leaves a property, nor does the leftover "= 2]" become one, and d
    // on the next line is read as usual. The text has no gd_resource header, which leerRecurso
    // accepts.
    const Interno r = leerRecurso(QStringLiteral("[resource]\n\"a\nb\" = 1\n\"c\" [\n= 2]\nd = 3\n"));
    QCOMPARE(r.propiedades.size(), 1);
    QCOMPARE(r.propiedades.value(0).first, QStringLiteral("d"));
    QCOMPARE(leerRecurso(escribirRecurso(r)), r);
}

// Lo que el archivo deja al motor (radio 10, 20 × 20) se dibuja con eso y se escribe sin nada;
// una forma hecha en el editor lleva sus medidas.
void TextoGodotPrueba::formasConLaMedidaDelMotor() {
    const QString texto = QStringLiteral(
        "[gd_scene format=3]\n\n"
        "[sub_resource type=\"CircleShape2D\" id=\"c\"]\n\n"
        "[sub_resource type=\"RectangleShape2D\" id=\"r\"]\n\n"
        "[node name=\"R\" type=\"Node2D\"]\n\n"
        "[node name=\"C\" type=\"CollisionShape2D\" parent=\".\"]\nshape = SubResource(\"c\")\n\n"
        "[node name=\"Q\" type=\"CollisionShape2D\" parent=\".\"]\nshape = SubResource(\"r\")\n");
    auto e = Escena::leer(texto);
    QVERIFY(e);
    const Forma circulo = e->raiz->hijos[0]->propiedades.value("shape").value<Forma>();
    const Forma rectangulo = e->raiz->hijos[1]->propiedades.value("shape").value<Forma>();
    // A circle without radius and a rectangle without size take 10 and 20 by 20 when read, not the
    // 32 by 32 of a Forma{}. The two sets of defaults must stay apart: reading the file with the
    // editor's would draw the collision at the wrong size.
    QCOMPARE(circulo.radio, 10.0);
    QCOMPARE(rectangulo.tamano, QPointF(20, 20));
    const QString escrito = e->escribir();
    QVERIFY2(escrito.contains(QStringLiteral("[sub_resource type=\"CircleShape2D\" id=\"c\"]\n\n"
                                             "[sub_resource type=\"RectangleShape2D\" id=\"r\"]\n\n")),
             qPrintable(escrito));
    QVERIFY(!escrito.contains(QStringLiteral("radius")) && !escrito.contains(QStringLiteral("size")));
    QCOMPARE(idaYVuelta(*e), escrito);
    // Cambiada en el Inspector, la forma es otra y lleva su medida.
    e->raiz->hijos[0]->propiedades.insert("shape", v(Forma{"CircleShape2D", QPointF(32, 32), 10}));
    e->raiz->hijos[1]->propiedades.insert("shape", v(Forma{}));
    const QString cambiado = e->escribir();
    QVERIFY2(cambiado.contains(QStringLiteral("radius = 10.0\n")) && cambiado.contains(QStringLiteral("size = Vector2(32, 32)\n")),
             qPrintable(cambiado));
}

void TextoGodotPrueba::recursoDeGodot3() {
    const QString godot3 = QStringLiteral(
        "[gd_resource type=\"Resource\" load_steps=2 format=2]\n\n"
        "[ext_resource path=\"res://datos.gd\" type=\"Script\" id=1]\n\n"
        "[resource]\nscript = ExtResource( 1 )\nvida = 7\n");
    QString tipo = QStringLiteral("x"), error;
    // Three results are checked for a rejected file: the message, a tipo emptied of its earlier
    // "x", and a value without properties. A caller that ignores the error gets an empty resource
    // and not one with a half-read script reference.
    const Interno leido = leerRecurso(godot3, &tipo, &error);
    QCOMPARE(error, QStringLiteral("El recurso está hecho con Godot 3: abrilo con Godot 4 y guardalo de nuevo."));
    QCOMPARE(tipo, QString());
    QVERIFY(leido.propiedades.isEmpty());
    // Uno de Godot 4 no tiene problema, y el error queda como estaba.
    error = QStringLiteral("sin tocar");
    leerRecurso(QStringLiteral("[gd_resource type=\"Resource\" format=3]\n\n[resource]\nvida = 7\n"), &tipo, &error);
    QCOMPARE(tipo, QStringLiteral("Resource"));
    QCOMPARE(error, QStringLiteral("sin tocar"));
    // Un «format=2» dentro de un texto entre comillas no es el formato (lo encontró el azar).
    leerRecurso(QStringLiteral("[gd_resource type=\"Otro format=2]\" format=3]\n\n[resource]\nvida = 7\n"), &tipo,
                &error);
    QCOMPARE(tipo, QStringLiteral("Otro format=2]"));
    QCOMPARE(error, QStringLiteral("sin tocar"));
}

// Una escena heredada cambia nodos de su escena base que no están en el archivo, también
// debajo de otros que tampoco están.
void TextoGodotPrueba::escenaHeredada() {
    const QString texto = QStringLiteral(
        "[gd_scene format=3 uid=\"uid://c1heredada000\"]\n\n"
        "[ext_resource type=\"PackedScene\" uid=\"uid://c2base0000000\" path=\"res://base.tscn\" id=\"1_base\"]\n\n"
        "[node name=\"Main\" unique_id=11 instance=ExtResource(\"1_base\")]\n\n"
        "[node name=\"Panel\" parent=\".\" index=\"0\"]\nmodulate = Color(1, 0, 0, 1)\n\n"
        "[node name=\"Port\" parent=\"Panel/VBoxContainer/Connect\" parent_id_path=PackedInt32Array(11, 12, 13) index=\"2\"]\n"
        "text = \"8080\"\n\n"
        "[node name=\"Nuevo\" type=\"Label\" parent=\"Panel/VBoxContainer/Connect/Port\"]\n\n"
        "[node name=\"Connect\" parent=\"Panel/VBoxContainer\" index=\"0\"]\nvisible = false\n");
    QString error;
    auto e = Escena::leer(texto, &error);
    QVERIFY2(e, qPrintable(error));
    QCOMPARE(e->raiz->hijos.size(), 1);
    Nodo* panel = e->raiz->hijos[0];
    // The second child is Connect, which comes last in the text. In the base scene it is Port's
    // parent, but neither that node nor VBoxContainer had been read when Port arrived, so both
    // hang from Panel with their missing steps noted. They aren't rearranged later, which keeps
    // the file's order on saving.
    QCOMPARE(panel->hijos.size(), 2);
    Nodo* port = panel->hijos[0];
    // Panel has no instance of its own; the root has one, and that is enough to accept missing
    // steps below it. Port is attached to Panel, the deepest part of the path that is present, and
    // only the rest goes into dentroDeInstancia. Its type stays empty because the base scene
    // defines it.
    QCOMPARE(port->dentroDeInstancia, QStringLiteral("VBoxContainer/Connect"));
    QCOMPARE(port->rutaDesdeRaiz(), QStringLiteral("Panel/VBoxContainer/Connect/Port"));
    QCOMPARE(port->tipo, QString());
    QCOMPARE(port->hijos.value(0)->nombre, QStringLiteral("Nuevo"));
    const QString escrito = e->escribir();
    QVERIFY2(escrito.contains(QStringLiteral("[node name=\"Port\" parent=\"Panel/VBoxContainer/Connect\" "
                                             "parent_id_path=PackedInt32Array(11, 12, 13) index=\"2\"]\ntext = \"8080\"\n")),
             qPrintable(escrito));
    QVERIFY(escrito.contains(QStringLiteral("[node name=\"Nuevo\" type=\"Label\" parent=\"Panel/VBoxContainer/Connect/Port\"]")));
    QVERIFY(escrito.contains(QStringLiteral("[node name=\"Connect\" parent=\"Panel/VBoxContainer\" index=\"0\"]\nvisible = false\n")));
    QCOMPARE(idaYVuelta(*e), escrito);
}

// La copia de una escena o un recurso pierde solo el uid de su encabezado: los de sus recursos
// externos nombran a otros archivos y quedan.
void TextoGodotPrueba::copiaSinUidPropio_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QByteArray>("copia");
    const QByteArray externo = "[ext_resource type=\"Texture2D\" uid=\"uid://cimg00000001\" path=\"res://a.png\" id=\"1\"]\n";
    // The blank before uid goes away with the attribute, so "format=3 uid=..." ends as "format=3]"
    // without a gap. The uid in the external resource line below has the same form and must
    // remain, which limits the search to the file's own header.
    QTest::newRow("escena") << "[gd_scene load_steps=2 format=3 uid=\"uid://b3k2x5qyf7d1a\"]\n\n" + externo
                            << "[gd_scene load_steps=2 format=3]\n\n" + externo;
    QTest::newRow("recurso") << QByteArray("[gd_resource type=\"Theme\" format=3 uid=\"uid://b3k2x5qyf7d1a\"]\n\n[resource]\n")
                             << QByteArray("[gd_resource type=\"Theme\" format=3]\n\n[resource]\n");
    QTest::newRow("CR LF, marca de orden y blancos antes")
        << QByteArray("\xEF\xBB\xBF\r\n[gd_scene format=3 uid=\"uid://x\"]\r\n\r\n[node name=\"R\" type=\"Node\"]\r\n")
        << QByteArray("\xEF\xBB\xBF\r\n[gd_scene format=3]\r\n\r\n[node name=\"R\" type=\"Node\"]\r\n");
    QTest::newRow("sin uid") << "[gd_scene format=3]\n\n" + externo << "[gd_scene format=3]\n\n" + externo;
    QTest::newRow("uid solo en un externo") << externo << externo;
    // The columns are QByteArray because of this row. The lone byte E9 isn't valid UTF-8, and
    // decoding the text to a QString and encoding it again would replace it; working on bytes
    // leaves everything outside the header as it was. Here uid is the only attribute, and
    // "[gd_scene]" remains.
    QTest::newRow("un byte que no es UTF-8 después") << QByteArray("[gd_scene uid=\"uid://x\"]\ntext = \"\xE9\"\n")
                                                     << QByteArray("[gd_scene]\ntext = \"\xE9\"\n");
}

void TextoGodotPrueba::copiaSinUidPropio() {
    QFETCH(QByteArray, texto);
    QFETCH(QByteArray, copia);
    QCOMPARE(sinUidPropio(texto), copia);
}

MI_TOLVO_PRUEBA(TextoGodotPrueba)
#include "texto_godot_prueba.moc"
