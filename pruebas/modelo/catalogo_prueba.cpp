/*
 * Pins down the contents of the built-in node catalogue and the behaviour of the code that loads
 * and searches it. The tests of the data read the shared instance from Catalogo::el() and flatten
 * its lists to one line of text, so that order, number and content are compared at once. Functions
 * ending in _data fill a table whose rows Qt Test hands, one at a time, to the slot of the same
 * name without the suffix. Towards the end, small catalogues built with Catalogo::desdeJson fix
 * what happens with missing, malformed or repeated values.
 */
#include "modelo/catalogo.h"

#include "modelo/datos_guia.h"

#include "comun/prueba.h"

#include <QJsonDocument>
#include <QVariant>

#include <algorithm>

using tolvo::AvisoDef;
using tolvo::Catalogo;
using tolvo::NodoDef;
using tolvo::PropiedadDef;

namespace {

// An unknown name gives a shared empty definition instead of a null pointer. Searches in it then
// find nothing, so a mistyped type ends in a failed check such as QVERIFY(p) rather than in a
// crash. The reference stays usable after the call because both the catalogue and the empty
// definition are static.
const NodoDef& tipo(const QString& en) {
    static const NodoDef nada;
    const NodoDef* n = Catalogo::el().porGodot(en);
    return n ? *n : nada;
}

// Gives the first match, as a pointer into the list of n, so it must not outlive that definition.
// A second row with the same name would go unnoticed here, which is why cuantasVeces exists.
const PropiedadDef* propiedad(const NodoDef& n, const QString& en) {
    for (const PropiedadDef& p : n.propiedades) {
        if (p.en == en)
            return &p;
    }
    return nullptr;
}

// Counts rows instead of stopping at the first, to prove that a property declared by two classes
// of the chain is listed once.
int cuantasVeces(const NodoDef& n, const QString& en) {
    return int(std::count_if(n.propiedades.cbegin(), n.propiedades.cend(),
                             [&](const PropiedadDef& p) { return p.en == en; }));
}

// Los grupos de propiedades tal como aparecen, uno por clase que declara.
QString grupos(const NodoDef& n) {
    QStringList g;
    for (const PropiedadDef& p : n.propiedades) {
        // Compares with the last group only, so a class whose rows are split by another one
        // appears twice, as in "Boton Control Boton". The text therefore also checks that the rows
        // of a class stay together.
        if (g.isEmpty() || g.last() != p.de)
            g.append(p.de);
    }
    return g.join(u' ');
}

// Gives for example "0: Izquierda; 1: Centro; 2: Derecha", in catalogue order, and an empty text
// when the property has no options.
QString opciones(const PropiedadDef& p) {
    QStringList t;
    for (const auto& [valor, nombre] : p.opciones)
        t.append(QString::number(valor) + QLatin1String(": ") + nombre);
    return t.join(u"; ");
}

// The separator is written even when a part is missing: an argument without a name gives ": int"
// and one without either part gives ": ". valoresQueFaltan relies on this to tell an empty
// argument from no argument.
QString argumentos(const AvisoDef& a) {
    QStringList t;
    for (const auto& [nombre, tipoArg] : a.args)
        t.append(nombre + QLatin1String(": ") + tipoArg);
    return t.join(u"; ");
}

const tolvo::FichaGuia* fichaDeNodo(const QString& nombre) {
    for (const tolvo::CategoriaGuia& c : tolvo::DatosGuia::la().categorias) {
        // Entries of other categories are left out, so one that shares its name with a node can't
        // be taken for that node's entry.
        if (c.id != QLatin1String("nodos"))
            continue;
        for (const tolvo::FichaGuia& f : c.entradas) {
            if (f.nombre == nombre)
                return &f;
        }
    }
    return nullptr;
}

// Joins the Godot names in list order. An added, lost or moved signal changes the text.
QString avisos(const NodoDef& n) {
    QStringList t;
    for (const AvisoDef& a : n.avisos)
        t.append(a.en);
    return t.join(u' ');
}

}  // namespace

// Several slots share their name with a helper above, and the QFETCH variables take the names of
// others. Inside the slots the helpers are therefore called with a leading :: where a local or a
// member would hide them.
class CatalogoPrueba : public QObject {
    Q_OBJECT

private slots:
    void recuentos();
    void tipos_data();
    void tipos();
    void propiedades_data();
    void propiedades();
    void filasQueFaltan();
    void eleccion_data();
    void eleccion();
    void aviso_data();
    void aviso();
    void ordenDeAvisos_data();
    void ordenDeAvisos();
    void nombresDeCadenaSinTipo_data();
    void nombresDeCadenaSinTipo();
    void busquedas_data();
    void busquedas();
    void enCastellano_data();
    void enCastellano();
    void familias_data();
    void familias();
    void recuentoDeFamilias();
    void descripciones();
    void lecturaIndulgente_data();
    void lecturaIndulgente();
    void valoresQueFaltan();
    void nombresRepetidos();
    void catalogoVacio();
    void avisoComoVariant();
};

void CatalogoPrueba::recuentos() {
    const Catalogo& c = Catalogo::el();
    QCOMPARE(c.nodos.size(), 52);
    // These totals catch a row lost or added in a type whose details no other test looks at. The
    // numbers of properties and signals are also the sums of the last two columns of tipos_data,
    // so a change to one type has to be made in both places.
    int propiedades = 0, avisos = 0, sinDefecto = 0, enumeraciones = 0;
    for (const NodoDef& n : c.nodos) {
        QCOMPARE(n.nivel, 1);
        // The chain must reach the root of the hierarchy. With an empty chain the index is -1, and
        // value() then gives an empty text, so the comparison fails instead of reading outside the
        // list.
        QCOMPARE(n.hereda.value(n.hereda.size() - 1), QStringLiteral("Objeto"));
        propiedades += n.propiedades.size();
        avisos += n.avisos.size();
        for (const PropiedadDef& p : n.propiedades) {
            // The bool adds 0 or 1. An empty default means that the catalogue states none, which
            // is not the same as a default of empty text, kept as a pair of quotes.
            sinDefecto += p.defecto.isEmpty();
            enumeraciones += !p.opciones.isEmpty();
        }
    }
    QCOMPARE(propiedades, 482);
    QCOMPARE(avisos, 220);
    QCOMPARE(sinDefecto, 23);
    // These 13 are the properties with options listed in eleccion_data: alignment in four button
    // types and nine others.
    QCOMPARE(enumeraciones, 13);
    // Ordenados por nombre de Godot, byte a byte.
    for (int i = 1; i < c.nodos.size(); ++i)
        QVERIFY2(c.nodos[i - 1].en.toUtf8() < c.nodos[i].en.toUtf8(), qPrintable(c.nodos[i].en));
}

void CatalogoPrueba::tipos_data() {
    QTest::addColumn<int>("indice");
    QTest::addColumn<QString>("es");
    QTest::addColumn<QString>("padre");
    QTest::addColumn<QString>("hereda");
    QTest::addColumn<QString>("grupos");
    QTest::addColumn<int>("propiedades");
    QTest::addColumn<int>("avisos");
    // The Godot name is both the row tag and an expected value: tipos() reads it back from the
    // tag, so renaming a row changes what is checked. The index is the position in the catalogue,
    // which is sorted, so inserting a type shifts the indexes of those after it.
    const auto fila = [](int i, const char* en, const char* es, const char* padre, const char* hereda,
                         const char* grupos, int propiedades, int avisos) {
        QTest::newRow(en) << i << QString::fromUtf8(es) << QString::fromUtf8(padre)
                          << QString::fromUtf8(hereda) << QString::fromUtf8(grupos) << propiedades
                          << avisos;
    };
    // The direct parent is given by its Godot name and the chain by Spanish names, from nearest to
    // farthest and without the type itself. The 13 properties are 6 of its own plus the 7 of the
    // Nodo2D group, which Node2D shows alone further down.
    fila(0, "AnimatedSprite2D", "ImagenAnimada2D", "Node2D", "Nodo2D ElementoVisible NodoBase Objeto", "ImagenAnimada2D Nodo2D", 13, 6);
    fila(1, "AnimationPlayer", "EditorAnimacion", "AnimationMixer", "Animaciones NodoBase Objeto", "EditorAnimacion", 4, 5);
    // Here 11 is 4 of its own plus the 7 of Nodo2D, and the 8 signals are 4 of its own plus the 4
    // inherited ones. ObjetoConColision is in the chain but brings no group of properties.
    fila(2, "Area2D", "Area2D", "CollisionObject2D", "ObjetoConColision Nodo2D ElementoVisible NodoBase Objeto", "Area2D Nodo2D", 11, 8);
    // Sin "playing": el motor no la guarda, y leída de un archivo da error y no suena.
    fila(3, "AudioStreamPlayer", "ReproductorAudio", "Node", "NodoBase Objeto", "ReproductorAudio", 5, 2);
    fila(4, "AudioStreamPlayer2D", "ReproductorAudio2D", "Node2D", "Nodo2D ElementoVisible NodoBase Objeto", "ReproductorAudio2D Nodo2D", 15, 5);
    fila(5, "Button", "Boton", "BaseButton", "BaseBotones Control ElementoVisible NodoBase Objeto", "Boton Control", 12, 6);
    fila(6, "Camera2D", "Camara2D", "Node2D", "Nodo2D ElementoVisible NodoBase Objeto", "Camara2D Nodo2D", 13, 4);
    // CanvasLayer hangs straight from Node, so it has neither the Nodo2D group nor the two
    // visibility signals. Its 2 signals are those of entering and leaving the tree.
    fila(7, "CanvasLayer", "CapaInterfaz", "Node", "NodoBase Objeto", "CapaInterfaz", 2, 2);
    // A type that adds nothing shows just the inherited group, with the same 6 properties and 4
    // signals as Control itself. Contenedores, in the middle of the chain, contributes no rows.
    fila(8, "CenterContainer", "ContenedorCentrado", "Container", "Contenedores Control ElementoVisible NodoBase Objeto", "Control", 6, 4);
    fila(9, "CharacterBody2D", "Personaje2D", "PhysicsBody2D", "CuerpoFisico2D ObjetoConColision Nodo2D ElementoVisible NodoBase Objeto", "Personaje2D Nodo2D", 13, 4);
    // Three groups in a row, from the type itself outwards. The rows that CasillaVerificacion
    // repeats from Boton are dropped from the Boton group, so the total is not the plain sum of
    // the three; filasQueFaltan checks those rows.
    fila(10, "CheckBox", "CasillaVerificacion", "Button", "Boton BaseBotones Control ElementoVisible NodoBase Objeto", "CasillaVerificacion Boton Control", 13, 6);
    fila(11, "CheckButton", "SelectorOpcion", "Button", "Boton BaseBotones Control ElementoVisible NodoBase Objeto", "Boton Control", 12, 6);
    fila(12, "CollisionShape2D", "FormaColision2D", "Node2D", "Nodo2D ElementoVisible NodoBase Objeto", "FormaColision2D Nodo2D", 11, 4);
    fila(13, "Control", "Control", "CanvasItem", "ElementoVisible NodoBase Objeto", "Control", 6, 4);
    fila(14, "DirectionalLight2D", "LuzDireccional2D", "Light2D", "Luces Nodo2D ElementoVisible NodoBase Objeto", "LuzDireccional2D Nodo2D", 12, 4);
    fila(15, "GPUParticles2D", "Particulas2D", "Node2D", "Nodo2D ElementoVisible NodoBase Objeto", "Nodo2D", 7, 4);
    fila(16, "GridContainer", "ContenedorCuadricula", "Container", "Contenedores Control ElementoVisible NodoBase Objeto", "Control", 6, 4);
    fila(17, "HBoxContainer", "ContenedorHorizontal", "BoxContainer", "ContenedorCartesiano Contenedores Control ElementoVisible NodoBase Objeto", "Control", 6, 4);
    fila(18, "HSeparator", "SeparadorHorizontal", "Separator", "Separadores Control ElementoVisible NodoBase Objeto", "Control", 6, 4);
    fila(19, "HSlider", "DeslizadorHorizontal", "Slider", "Deslizadores Rango Control ElementoVisible NodoBase Objeto", "DeslizadorHorizontal Control", 11, 5);
    fila(20, "Label", "Etiqueta", "Control", "Control ElementoVisible NodoBase Objeto", "Etiqueta Control", 11, 4);
    fila(21, "LightOccluder2D", "ObstaculizadorLuz2D", "Node2D", "Nodo2D ElementoVisible NodoBase Objeto", "ObstaculizadorLuz2D Nodo2D", 8, 4);
    fila(22, "LineEdit", "EntradaTexto", "Control", "Control ElementoVisible NodoBase Objeto", "EntradaTexto Control", 11, 4);
    fila(23, "MarginContainer", "ContenedorMargen", "Container", "Contenedores Control ElementoVisible NodoBase Objeto", "Control", 6, 4);
    fila(24, "Marker2D", "PuntoReferencia", "Node2D", "Nodo2D ElementoVisible NodoBase Objeto", "Nodo2D", 7, 4);
    // Despite the 2D in its name it descends directly from Node, so it has no position or other
    // Nodo2D rows, and recuentoDeFamilias counts it outside both families.
    fila(25, "NavigationAgent2D", "AgenteNavegacion2D", "Node", "NodoBase Objeto", "AgenteNavegacion2D", 4, 2);
    fila(26, "NavigationRegion2D", "RegionNavegable", "Node2D", "Nodo2D ElementoVisible NodoBase Objeto", "RegionNavegable Nodo2D", 9, 4);
    // The 7 signals are the 4 inherited from ElementoVisible and NodoBase, then pressed and
    // toggled, and item_selected of its own.
    fila(27, "NinePatchRect", "ImagenElastica", "Control", "Control ElementoVisible NodoBase Objeto", "ImagenElastica Control", 12, 4);
    fila(28, "Node2D", "Nodo2D", "CanvasItem", "ElementoVisible NodoBase Objeto", "Nodo2D", 7, 4);
    fila(29, "OptionButton", "ListaDesplegable", "Button", "Boton BaseBotones Control ElementoVisible NodoBase Objeto", "ListaDesplegable Boton Control", 13, 7);
    fila(30, "Panel", "Panel", "Control", "Control ElementoVisible NodoBase Objeto", "Control", 6, 4);
    // The 5 properties are 3 of its own plus the 2 of CapaInterfaz, the group that CanvasLayer
    // shows alone.
    fila(31, "ParallaxBackground", "CapasFondo", "CanvasLayer", "CapaInterfaz NodoBase Objeto", "CapasFondo CapaInterfaz", 5, 2);
    fila(32, "ParallaxLayer", "FondoCapa", "Node2D", "Nodo2D ElementoVisible NodoBase Objeto", "FondoCapa Nodo2D", 10, 4);
    fila(33, "Path2D", "CaminoBase2D", "Node2D", "Nodo2D ElementoVisible NodoBase Objeto", "Nodo2D", 7, 4);
    fila(34, "PathFollow2D", "SeguirCamino2D", "Node2D", "Nodo2D ElementoVisible NodoBase Objeto", "Nodo2D", 7, 4);
    fila(35, "PointLight2D", "LuzPuntual2D", "Light2D", "Luces Nodo2D ElementoVisible NodoBase Objeto", "LuzPuntual2D Nodo2D", 13, 4);
    fila(36, "ProgressBar", "BarraRecargable", "Range", "Rango Control ElementoVisible NodoBase Objeto", "BarraRecargable Control", 12, 4);
    fila(37, "RayCast2D", "SensorDireccion", "Node2D", "Nodo2D ElementoVisible NodoBase Objeto", "SensorDireccion Nodo2D", 11, 4);
    fila(38, "RichTextLabel", "TextoEnriquecido", "Control", "Control ElementoVisible NodoBase Objeto", "TextoEnriquecido Control", 12, 4);
    fila(39, "RigidBody2D", "ElementoConFisicas2D", "PhysicsBody2D", "CuerpoFisico2D ObjetoConColision Nodo2D ElementoVisible NodoBase Objeto", "ElementoConFisicas2D Nodo2D", 15, 4);
    fila(40, "ScrollContainer", "ContenedorDesplazable", "Container", "Contenedores Control ElementoVisible NodoBase Objeto", "Control", 6, 4);
    fila(41, "SpinBox", "ContadorNumerico", "Range", "Rango Control ElementoVisible NodoBase Objeto", "ContadorNumerico Control", 12, 5);
    fila(42, "Sprite2D", "Imagen2D", "Node2D", "Nodo2D ElementoVisible NodoBase Objeto", "Imagen2D Nodo2D", 14, 4);
    fila(43, "StaticBody2D", "ElementoFijo2D", "PhysicsBody2D", "CuerpoFisico2D ObjetoConColision Nodo2D ElementoVisible NodoBase Objeto", "ElementoFijo2D Nodo2D", 10, 4);
    fila(44, "TabContainer", "ContenedorSolapas", "Container", "Contenedores Control ElementoVisible NodoBase Objeto", "Control", 6, 4);
    fila(45, "TextEdit", "EntradaParrafo", "Control", "Control ElementoVisible NodoBase Objeto", "EntradaParrafo Control", 10, 4);
    fila(46, "TextureButton", "BotonImagen", "BaseButton", "BaseBotones Control ElementoVisible NodoBase Objeto", "BotonImagen Control", 11, 4);
    fila(47, "TextureRect", "MarcoImagen", "Control", "Control ElementoVisible NodoBase Objeto", "MarcoImagen Control", 11, 4);
    fila(48, "TileMapLayer", "MapaBaldosas", "Node2D", "Nodo2D ElementoVisible NodoBase Objeto", "MapaBaldosas Nodo2D", 9, 4);
    fila(49, "Timer", "Temporizador", "Node", "NodoBase Objeto", "Temporizador", 4, 3);
    fila(50, "TouchScreenButton", "BotonPantallaTactil", "Node2D", "Nodo2D ElementoVisible NodoBase Objeto", "BotonPantallaTactil Nodo2D", 13, 6);
    fila(51, "VBoxContainer", "ContenedorVertical", "BoxContainer", "ContenedorCartesiano Contenedores Control ElementoVisible NodoBase Objeto", "Control", 6, 4);
}

void CatalogoPrueba::tipos() {
    QFETCH(int, indice);
    QFETCH(QString, es);
    QFETCH(QString, padre);
    QFETCH(QString, hereda);
    QFETCH(QString, grupos);
    QFETCH(int, propiedades);
    QFETCH(int, avisos);
    // An index past the end gives an empty definition, which then fails on the name. The reference
    // is bound to the copy that value() returns and keeps it alive until the end of the test.
    const NodoDef& n = Catalogo::el().nodos.value(indice);
    // Checked first, so that a shifted index is reported as the wrong type and not as a puzzling
    // difference in one of its counts.
    QCOMPARE(n.en, QString::fromUtf8(QTest::currentDataTag()));
    QCOMPARE(n.es, es);
    QCOMPARE(n.padreGodot, padre);
    QCOMPARE(n.hereda.join(u' '), hereda);
    QCOMPARE(::grupos(n), grupos);
    QCOMPARE(n.propiedades.size(), propiedades);
    QCOMPARE(n.avisos.size(), avisos);
}

void CatalogoPrueba::propiedades_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("es");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("de");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QString>("defecto");
    // The first argument is just the row label, free text that has to tell apart properties with
    // the same name; type and property travel in their own columns. The column called valor is the
    // type of the property's value, not a value.
    const auto fila = [](const char* nombre, const char* tipo, const char* en, const char* es,
                         const char* valor, const char* de, int nivel, const char* defecto) {
        QTest::newRow(nombre) << QString::fromUtf8(tipo) << QString::fromUtf8(en) << QString::fromUtf8(es)
                              << QString::fromUtf8(valor) << QString::fromUtf8(de) << nivel
                              << QString::fromUtf8(defecto);
    };
    // Defectos que cambian según el tipo.
    fila("Button toggle_mode", "Button", "toggle_mode", "modo_alternancia", "bool", "Boton", 2, "false");
    // The Boton group is shared, but its defaults are stored for each type: alignment is 1 in
    // Button and 0 in CheckBox, CheckButton and OptionButton, and toggle_mode goes from false to
    // true in the same way. Copying the rows of Button to the others would break this.
    fila("Button alignment", "Button", "alignment", "alineacion", "int", "Boton", 2, "1");
    fila("CheckBox toggle_mode", "CheckBox", "toggle_mode", "modo_alternancia", "bool", "Boton", 2, "true");
    fila("CheckBox alignment", "CheckBox", "alignment", "alineacion", "int", "Boton", 2, "0");
    fila("CheckButton toggle_mode", "CheckButton", "toggle_mode", "modo_alternancia", "bool", "Boton", 2, "true");
    fila("CheckButton alignment", "CheckButton", "alignment", "alineacion", "int", "Boton", 2, "0");
    fila("OptionButton toggle_mode", "OptionButton", "toggle_mode", "modo_alternancia", "bool", "Boton", 2, "true");
    fila("OptionButton alignment", "OptionButton", "alignment", "alineacion", "int", "Boton", 2, "0");
    fila("CanvasLayer layer", "CanvasLayer", "layer", "capa", "int", "CapaInterfaz", 2, "1");
    // Same property and same declaring class as the row above, but a default of -100 instead of 1.
    fila("ParallaxBackground layer", "ParallaxBackground", "layer", "capa", "int", "CapaInterfaz", 2, "-100");
    // Literales de texto y de nombre clave.
    fila("animation", "AnimatedSprite2D", "animation", "animacion_actual", "StringName", "ImagenAnimada2D", 1,
         "&\"default\"");
    // The type is StringName, yet the default is kept as a plain string literal. The catalogue
    // text is compared as it stands, so "" here and &"" in current_animation are different values
    // even though both are empty names.
    fila("autoplay de ImagenAnimada2D", "AnimatedSprite2D", "autoplay", "inicio_automatico", "StringName",
         "ImagenAnimada2D", 1, "\"\"");
    fila("current_animation", "AnimationPlayer", "current_animation", "animacion_actual", "StringName",
         "EditorAnimacion", 1, "&\"\"");
    fila("bus", "AudioStreamPlayer", "bus", "canal_audio", "StringName", "ReproductorAudio", 2, "&\"Master\"");
    fila("text de Button", "Button", "text", "texto", "String", "Boton", 1, "\"\"");
    fila("action", "TouchScreenButton", "action", "accion", "StringName", "BotonPantallaTactil", 2, "\"\"");
    // Sin defecto.
    fila("paused", "Timer", "paused", "pausado", "bool", "Temporizador", 1, "");
    // An empty expected text means that there is no default at all. Compare text of Button, whose
    // default is an empty string and therefore arrives as two quote characters.
    fila("texture de Sprite2D", "Sprite2D", "texture", "imagen", "Texture2D", "Imagen2D", 1, "");
    fila("stream de ReproductorAudio", "AudioStreamPlayer", "stream", "audio", "AudioStream", "ReproductorAudio", 2,
         "");
    fila("physics_material_override", "StaticBody2D", "physics_material_override", "material_fisico",
         "PhysicsMaterial", "ElementoFijo2D", 2, "");
    // Números y valores compuestos tal como los escribe Godot.
    fila("floor_max_angle", "CharacterBody2D", "floor_max_angle", "angulo_maximo_piso", "float", "Personaje2D", 2,
         "0.7853982");
    // Compound defaults stay as text and are not parsed on loading, so spaces and decimals count:
    // "Vector2(0,-1)" would not match.
    fila("up_direction", "CharacterBody2D", "up_direction", "direccion_arriba", "Vector2", "Personaje2D", 1,
         "Vector2(0, -1)");
    fila("limit_left", "Camera2D", "limit_left", "limite_izquierda", "int", "Camara2D", 2, "-10000000");
    fila("shadow_color", "PointLight2D", "shadow_color", "color_sombra", "Color", "LuzPuntual2D", 2,
         "Color(0, 0, 0, 0)");
    fila("target_position", "RayCast2D", "target_position", "posicion_objetivo", "Vector2", "SensorDireccion", 2,
         "Vector2(0, 50)");
    // The 3 is the option "Entre palabras (inteligente)" that eleccion_data lists for this
    // property.
    fila("autowrap_mode de TextoEnriquecido", "RichTextLabel", "autowrap_mode", "ajuste_linea", "int",
         "TextoEnriquecido", 2, "3");
    fila("step de BarraRecargable", "ProgressBar", "step", "incremento", "float", "BarraRecargable", 2, "0.01");
    fila("selected", "OptionButton", "selected", "seleccionado", "int", "ListaDesplegable", 2, "-1");
    fila("secret", "LineEdit", "secret", "contrasena", "bool", "EntradaTexto", 2, "false");
    // Los grupos heredados llevan la misma fila en cada tipo.
    fila("position de Control", "Label", "position", "posicion", "Vector2", "Control", 1, "Vector2(0, 0)");
    // A property of float type keeps its decimal point in the default, so "0" would not match
    // "0.0".
    fila("rotation de Control", "Panel", "rotation", "rotacion", "float", "Control", 2, "0.0");
    fila("self_modulate de Nodo2D", "Marker2D", "self_modulate", "cambiar_color_propio", "Color", "Nodo2D", 2,
         "Color(1, 1, 1, 1)");
    // Declared by MarcoImagen and not by Control, though Control has a modulate too: when both
    // bring the row, the type's own group keeps it.
    fila("modulate de MarcoImagen", "TextureRect", "modulate", "cambiar_color", "Color", "MarcoImagen", 1,
         "Color(1, 1, 1, 1)");
    fila("text de CasillaVerificacion", "CheckBox", "text", "texto", "String", "CasillaVerificacion", 2, "\"\"");
    fila("disabled de ListaDesplegable", "OptionButton", "disabled", "desactivado", "bool", "ListaDesplegable", 2,
         "false");
}

void CatalogoPrueba::propiedades() {
    QFETCH(QString, tipo);
    QFETCH(QString, en);
    QFETCH(QString, es);
    QFETCH(QString, valor);
    QFETCH(QString, de);
    QFETCH(int, nivel);
    QFETCH(QString, defecto);
    // The helper needs its :: because the QFETCH variable tipo hides it.
    const PropiedadDef* p = propiedad(::tipo(tipo), en);
    // A failed QVERIFY leaves the slot, so the pointer isn't used when the type or the property is
    // missing.
    QVERIFY(p);
    QCOMPARE(p->es, es);
    QCOMPARE(p->tipo, valor);
    QCOMPARE(p->de, de);
    QCOMPARE(p->nivel, nivel);
    QCOMPARE(p->defecto, defecto);
}

void CatalogoPrueba::filasQueFaltan() {
    // El grupo propio ya trae la fila: el heredado la deja afuera para que no salga dos veces.
    QCOMPARE(cuantasVeces(tipo("TextureRect"), "modulate"), 1);
    // CheckBox brings its own text and disabled, so the Boton group must come without them. Two
    // rows with the same name would show the property twice and leave it unclear which default
    // applies.
    QCOMPARE(cuantasVeces(tipo("CheckBox"), "text"), 1);
    QCOMPARE(cuantasVeces(tipo("CheckBox"), "disabled"), 1);
    QCOMPARE(cuantasVeces(tipo("OptionButton"), "disabled"), 1);
    QCOMPARE(cuantasVeces(tipo("OptionButton"), "text"), 1);
    // OptionButton mixes both cases: its disabled is its own, as the last row of propiedades_data
    // shows, while text still comes from Boton. The exclusion goes row by row and not by whole
    // group.
    QCOMPARE(propiedad(tipo("OptionButton"), "text")->de, QStringLiteral("Boton"));
    // Panel declares nothing of its own, so it keeps the modulate of Control that TextureRect
    // replaces.
    QCOMPARE(propiedad(tipo("Panel"), "modulate")->de, QStringLiteral("Control"));
}

void CatalogoPrueba::eleccion_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("opciones");
    // Shared list for text alignment, used here just for Label. Vertical alignment has its own
    // because the names of the first and third options change.
    const QString alineacion = QStringLiteral("0: Izquierda; 1: Centro; 2: Derecha; 3: Relleno");
    // El motor no tiene «Relleno» para el texto de un botón.
    const QString deBoton = QStringLiteral("0: Izquierda; 1: Centro; 2: Derecha");
    const QString ajuste = QStringLiteral("0: No; 1: En cualquier letra; 2: Entre palabras; "
                                          "3: Entre palabras (inteligente)");
    // addRow builds the tag as printf does, for instance "CheckBox alignment". The four types
    // carry their own copy of the options, so each one is checked.
    for (const char* boton : {"Button", "CheckBox", "CheckButton", "OptionButton"})
        QTest::addRow("%s alignment", boton) << QString::fromUtf8(boton) << "alignment" << deBoton;
    QTest::newRow("motion_mode") << "CharacterBody2D" << "motion_mode" << "0: Plataformas; 1: Vista cenital";
    QTest::newRow("horizontal_alignment") << "Label" << "horizontal_alignment" << alineacion;
    QTest::newRow("vertical_alignment") << "Label" << "vertical_alignment"
                                        << "0: Superior; 1: Centro; 2: Abajo; 3: Relleno";
    // Both text types must offer the same four options, although their defaults may differ.
    QTest::newRow("autowrap_mode de Etiqueta") << "Label" << "autowrap_mode" << ajuste;
    QTest::newRow("autowrap_mode de TextoEnriquecido") << "RichTextLabel" << "autowrap_mode" << ajuste;
    QTest::newRow("wrap_mode") << "TextEdit" << "wrap_mode" << "0: Ninguno; 1: En el borde";
    QTest::newRow("expand_mode") << "TextureRect" << "expand_mode"
                                 << "0: Tamaño original; 1: Ignorar tamaño; 2: Ajustar al ancho; "
                                    "3: Ajustar al ancho (proporcional); 4: Ajustar al alto; "
                                    "5: Ajustar al alto (proporcional)";
    QTest::newRow("stretch_mode") << "TextureRect" << "stretch_mode"
                                  << "0: Escalar; 1: Mosaico; 2: Conservar; 3: Mantener centrado; "
                                     "4: Mantener proporcion; 5: Mantener proporcion centrado; "
                                     "6: Cubrir manteniendo proporcion";
    QTest::newRow("visibility_mode") << "TouchScreenButton" << "visibility_mode"
                                     << "0: Siempre; 1: Solo en pantalla táctil";
    // A property without options expects an empty text. The row keeps fill_mode from being turned
    // into a list of choices unnoticed.
    QTest::newRow("fill_mode no es enumeración") << "ProgressBar" << "fill_mode" << "";
}

void CatalogoPrueba::eleccion() {
    QFETCH(QString, tipo);
    QFETCH(QString, en);
    QFETCH(QString, opciones);
    const PropiedadDef* p = propiedad(::tipo(tipo), en);
    // Needed above all for the row that expects no options: without it, a property that is missing
    // could not be told from one that has no list.
    QVERIFY(p);
    QCOMPARE(::opciones(*p), opciones);
}

void CatalogoPrueba::aviso_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("es");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("args");
    // The same signal name exists in two unrelated types with different arguments: none here, and
    // the name of the animation in AnimationPlayer. Searching by signal name without the type
    // would mix them up.
    QTest::newRow("animation_finished de ImagenAnimada2D")
        << "AnimatedSprite2D" << "animation_finished" << "animacion_terminada" << "ImagenAnimada2D" << "";
    QTest::newRow("animation_finished de EditorAnimacion")
        << "AnimationPlayer" << "animation_finished" << "animacion_terminada" << "EditorAnimacion"
        << "nombre_animacion: StringName";
    // The order of the arguments matters as well as their names: the previous animation goes first
    // and the new one second.
    QTest::newRow("animation_changed de EditorAnimacion")
        << "AnimationPlayer" << "animation_changed" << "animacion_cambiada" << "EditorAnimacion"
        << "nombre_anterior: StringName; nombre_nuevo: StringName";
    QTest::newRow("body_entered") << "Area2D" << "body_entered" << "cuerpo_entrando" << "Area2D"
                                  << "cuerpo: Node2D";
    QTest::newRow("area_exited") << "Area2D" << "area_exited" << "area_saliendo" << "Area2D" << "area: Area2D";
    QTest::newRow("finished") << "AudioStreamPlayer2D" << "finished" << "audio_terminado" << "ReproductorAudio2D"
                              << "";
    // CheckButton adds no signals, so toggled is attributed to Boton, the class that declares it,
    // and not to the type being asked about.
    QTest::newRow("toggled") << "CheckButton" << "toggled" << "alternado" << "Boton" << "prendido: bool";
    QTest::newRow("value_changed de HSlider") << "HSlider" << "value_changed" << "valor_cambiado"
                                              << "DeslizadorHorizontal" << "valor: float";
    QTest::newRow("value_changed de SpinBox") << "SpinBox" << "value_changed" << "valor_cambiado"
                                              << "ContadorNumerico" << "valor: float";
    QTest::newRow("item_selected") << "OptionButton" << "item_selected" << "opcion_elegida" << "ListaDesplegable"
                                   << "indice: int";
    QTest::newRow("pressed de Button") << "Button" << "pressed" << "boton_presionado" << "Boton" << "";
    // The same Spanish name as in Button, but declared by BotonPantallaTactil: it hangs from
    // Node2D, so nothing of Boton reaches it.
    QTest::newRow("pressed de TouchScreenButton") << "TouchScreenButton" << "pressed" << "boton_presionado"
                                                  << "BotonPantallaTactil" << "";
    QTest::newRow("timeout") << "Timer" << "timeout" << "tiempo_terminado" << "Temporizador" << "";
    // The last rows take signals from the far end of the chain, to check that the declaring class
    // survives several levels of inheritance.
    QTest::newRow("hidden") << "Label" << "hidden" << "nodo_ocultado" << "ElementoVisible" << "";
    QTest::newRow("tree_exited") << "CanvasLayer" << "tree_exited" << "al_salir_escena" << "NodoBase" << "";
}

void CatalogoPrueba::aviso() {
    QFETCH(QString, tipo);
    QFETCH(QString, en);
    QFETCH(QString, es);
    QFETCH(QString, de);
    QFETCH(QString, args);
    const NodoDef& n = ::tipo(tipo);
    const auto a = std::find_if(n.avisos.cbegin(), n.avisos.cend(), [&](const AvisoDef& x) { return x.en == en; });
    // Has to come before the fields are read, because a signal that isn't found leaves the
    // iterator at the end of the list.
    QVERIFY(a != n.avisos.cend());
    QCOMPARE(a->es, es);
    QCOMPARE(a->de, de);
    QCOMPARE(argumentos(*a), args);
}

void CatalogoPrueba::ordenDeAvisos_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("avisos");
    // The four signals of a type that descends from ElementoVisible; the first two come from there
    // and the two about the tree from NodoBase. Types outside that branch get just the last two.
    const QString heredados = QStringLiteral("hidden visibility_changed tree_entered tree_exited");
    QTest::newRow("Area2D, los propios primero")
        << "Area2D" << "body_entered body_exited area_entered area_exited " + heredados;
    // The opposite order from Area2D: inherited first, own last. No single rule covers both, so
    // the order has to be taken from the catalogue and not worked out again.
    QTest::newRow("OptionButton") << "OptionButton" << heredados + " pressed toggled item_selected";
    QTest::newRow("AnimationPlayer sin ElementoVisible")
        << "AnimationPlayer" << "tree_entered tree_exited animation_finished animation_started animation_changed";
    // AudioStreamPlayer2D, in the next row, does list finished. The pair records that difference
    // between two otherwise similar types.
    QTest::newRow("AudioStreamPlayer sin finished") << "AudioStreamPlayer" << "tree_entered tree_exited";
    QTest::newRow("AudioStreamPlayer2D") << "AudioStreamPlayer2D" << heredados + " finished";
    QTest::newRow("ParallaxBackground") << "ParallaxBackground" << "tree_entered tree_exited";
    QTest::newRow("TouchScreenButton") << "TouchScreenButton" << heredados + " pressed released";
    QTest::newRow("Sprite2D") << "Sprite2D" << heredados;
}

void CatalogoPrueba::ordenDeAvisos() {
    QFETCH(QString, tipo);
    QFETCH(QString, avisos);
    QCOMPARE(::avisos(::tipo(tipo)), avisos);
}

void CatalogoPrueba::nombresDeCadenaSinTipo_data() {
    QTest::addColumn<QString>("nombre");
    // These thirteen are the names that appear in the chains of tipos_data without being types of
    // the catalogue. They serve to describe the inheritance and can't be looked up as nodes.
    for (const char* n : {"Objeto", "NodoBase", "ElementoVisible", "ObjetoConColision", "CuerpoFisico2D", "Luces",
                          "BaseBotones", "Contenedores", "ContenedorCartesiano", "Separadores", "Deslizadores",
                          "Rango", "Animaciones"})
        QTest::newRow(n) << QString::fromUtf8(n);
}

void CatalogoPrueba::nombresDeCadenaSinTipo() {
    QFETCH(QString, nombre);
    // A null result is the right answer here. Callers that walk a chain and look up its names have
    // to expect it.
    QCOMPARE(Catalogo::el().porNombre(nombre), nullptr);
}

void CatalogoPrueba::busquedas_data() {
    QTest::addColumn<bool>("enCastellano");
    QTest::addColumn<QString>("clave");
    // Holds the name in the other language, so a hit also proves that the two names belong to the
    // same type.
    QTest::addColumn<QString>("halla");  // el nombre del otro idioma; vacío cuando no halla nada
    QTest::newRow("Node2D") << false << "Node2D" << "Nodo2D";
    // The comparison is exact: neither a change of case nor a trailing blank is forgiven.
    QTest::newRow("node2d, otra caja") << false << "node2d" << "";
    // The fixed table translates Node to NodoBase, as enCastellano_data shows, but having a
    // translation does not make it a type of the catalogue.
    QTest::newRow("Node, solo en la tabla") << false << "Node" << "";
    QTest::newRow("Object, solo en la tabla") << false << "Object" << "";
    QTest::newRow("con blanco") << false << "Node2D " << "";
    // Finds nothing because no type here has an empty name. The lookup itself does not reject an
    // empty key, as nombresRepetidos shows.
    QTest::newRow("vacío") << false << "" << "";
    QTest::newRow("Boton") << true << "Boton" << "Button";
    // The two searches don't fall back on each other: a Godot name asked for as Spanish gives
    // null.
    QTest::newRow("Button no es castellano") << true << "Button" << "";
    QTest::newRow("Control en los dos") << true << "Control" << "Control";
    QTest::newRow("vacío en castellano") << true << "" << "";
}

void CatalogoPrueba::busquedas() {
    QFETCH(bool, enCastellano);
    QFETCH(QString, clave);
    QFETCH(QString, halla);
    const Catalogo& c = Catalogo::el();
    // The flag picks the search, so one table serves both directions.
    const NodoDef* n = enCastellano ? c.porNombre(clave) : c.porGodot(clave);
    if (halla.isEmpty()) {
        QCOMPARE(n, nullptr);
        // Leaves early because the checks below would read through the null pointer.
        return;
    }
    QVERIFY(n);
    QCOMPARE(enCastellano ? n->en : n->es, halla);
    // The result must point inside the catalogue's own list and not to a copy. It is therefore
    // valid as long as that list lives and doesn't change.
    QVERIFY(n >= c.nodos.constData() && n < c.nodos.constData() + c.nodos.size());
}

void CatalogoPrueba::enCastellano_data() {
    QTest::addColumn<QString>("godot");
    // One expected column for the free function and one for Catalogo::nombre. They agree in these
    // rows, but they are two separate routes, and the second also has a catalogue to consult.
    QTest::addColumn<QString>("tipoEnCastellano");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("Vector2") << "Vector2" << "Par" << "Par";
    QTest::newRow("Vector2i") << "Vector2i" << "ParEntero" << "ParEntero";
    // StringName is shown simply as Texto, so the translation can't be undone to recover the Godot
    // type.
    QTest::newRow("StringName") << "StringName" << "Texto" << "Texto";
    QTest::newRow("Sprite2D, del catálogo") << "Sprite2D" << "Imagen2D" << "Imagen2D";
    // Node has no entry in the catalogue, so its name can come just from the fixed table.
    QTest::newRow("Node, solo la tabla") << "Node" << "NodoBase" << "NodoBase";
    QTest::newRow("Object") << "Object" << "Objeto" << "Objeto";
    QTest::newRow("AudioStreamWAV") << "AudioStreamWAV" << "Sonido" << "Sonido";
    QTest::newRow("Node2D, en los dos") << "Node2D" << "Nodo2D" << "Nodo2D";
    QTest::newRow("Area2D, en los dos") << "Area2D" << "Area2D" << "Area2D";
    // The accent has to survive the conversion from UTF-8.
    QTest::newRow("con tilde") << "RectangleShape2D" << "Rectángulo" << "Rectángulo";
    QTest::newRow("Cápsula") << "CapsuleShape2D" << "Cápsula" << "Cápsula";
    QTest::newRow("último par") << "Resource" << "Recurso" << "Recurso";
    // A name that isn't known comes back unchanged, not empty, so there is always something to
    // show. The same goes for another case and for the empty text.
    QTest::newRow("Vector3, desconocido") << "Vector3" << "Vector3" << "Vector3";
    QTest::newRow("vector2, otra caja") << "vector2" << "vector2" << "vector2";
    QTest::newRow("vacío") << "" << "" << "";
}

void CatalogoPrueba::enCastellano() {
    QFETCH(QString, godot);
    QFETCH(QString, tipoEnCastellano);
    QFETCH(QString, nombre);
    // The namespace is needed because the QFETCH variable has the name of the function.
    QCOMPARE(tolvo::tipoEnCastellano(godot), tipoEnCastellano);
    QCOMPARE(Catalogo::el().nombre(godot), nombre);
}

void CatalogoPrueba::familias_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("es2D");
    QTest::addColumn<bool>("esControl");
    // Node2D doesn't appear in its own chain, which starts at ElementoVisible, so the test of the
    // family has to look at the type's own name as well. Control is in the same position.
    QTest::newRow("Node2D, por su nombre") << "Node2D" << true << false;
    QTest::newRow("Sprite2D, por la cadena") << "Sprite2D" << true << false;
    QTest::newRow("Area2D") << "Area2D" << true << false;
    QTest::newRow("Control, por su nombre") << "Control" << false << true;
    QTest::newRow("Label, por la cadena") << "Label" << false << true;
    QTest::newRow("CheckBox") << "CheckBox" << false << true;
    // Outside both families even though it is used for visible content: its chain has neither
    // Nodo2D nor Control.
    QTest::newRow("CanvasLayer") << "CanvasLayer" << false << false;
    QTest::newRow("Timer") << "Timer" << false << false;
    QTest::newRow("ParallaxBackground") << "ParallaxBackground" << false << false;
}

void CatalogoPrueba::familias() {
    QFETCH(QString, tipo);
    QFETCH(bool, es2D);
    QFETCH(bool, esControl);
    const NodoDef* n = Catalogo::el().porGodot(tipo);
    QVERIFY(n);
    QCOMPARE(n->es2D(), es2D);
    QCOMPARE(n->esControl(), esControl);
}

void CatalogoPrueba::recuentoDeFamilias() {
    int dos = 0, control = 0;
    QStringList otros;
    for (const NodoDef& n : Catalogo::el().nodos) {
        // No type may be in both families, since code that asks about one first would otherwise
        // depend on the order of the questions.
        QVERIFY2(!(n.es2D() && n.esControl()), qPrintable(n.en));
        dos += n.es2D();
        control += n.esControl();
        if (!n.es2D() && !n.esControl())
            otros.append(n.en);
    }
    // 22 and 24, plus the six names below, make the 52 types of the catalogue.
    QCOMPARE(dos, 22);
    QCOMPARE(control, 24);
    QCOMPARE(otros.join(u' '), QStringLiteral("AnimationPlayer AudioStreamPlayer CanvasLayer NavigationAgent2D "
                                              "ParallaxBackground Timer"));
    // Un tipo a mano: la prueba de la familia mira el nombre de Godot, no el castellano.
    NodoDef suelto;
    suelto.en = QStringLiteral("Nodo2D");
    // The own name is compared with the Godot "Node2D", so the Spanish form in that field doesn't
    // count.
    QVERIFY(!suelto.es2D());
    suelto.hereda = {QStringLiteral("Node2D")};
    // The chain is the reverse: it holds Spanish names, so "Node2D" in it doesn't count either.
    // Writing one language where the other goes would make a type lose its family.
    QVERIFY(!suelto.es2D());
}

void CatalogoPrueba::descripciones() {
    // Cada tipo tiene su ficha en la guía, con el mismo nombre de Godot y la misma familia,
    // y de ella sale su descripción.
    for (const NodoDef& n : Catalogo::el().nodos) {
        // The link with the guide is the Spanish name. Renaming a type in one place and not in the
        // other leaves it without an entry, and this fails with that name.
        const tolvo::FichaGuia* f = fichaDeNodo(n.es);
        QVERIFY2(f, qPrintable(n.es));
        QCOMPARE(f->enGodot, n.en);
        QCOMPARE(f->hereda, n.hereda);
        // Both parts are required here because joining them would hide the lack of one: the
        // description would still be non-empty.
        QVERIFY2(!f->queEs.isEmpty() && !f->paraQue.isEmpty(), qPrintable(n.es));
        // The description is not part of the catalogue's own data but the two texts of the guide
        // joined by a space, so editing the guide changes it too.
        QCOMPARE(n.descripcion, (f->queEs + u' ' + f->paraQue).trimmed());
    }
    // Sin ficha en la guía: descripción vacía, lo demás se lee igual.
    const Catalogo c = Catalogo::desdeJson(R"j({"nodos": [{"en": "Foo", "es": "NoEstaEnLaGuia",
        "propiedades": [{"en": "a"}], "avisos": [{"en": "b"}]}]})j");
    QCOMPARE(c.nodos.size(), 1);
    // A missing guide entry costs the description and nothing else; the type, its property and its
    // signal are still loaded.
    QCOMPARE(c.nodos[0].descripcion, QString());
    QCOMPARE(c.nodos[0].es, QStringLiteral("NoEstaEnLaGuia"));
    QCOMPARE(c.nodos[0].propiedades.size(), 1);
    QCOMPARE(c.nodos[0].avisos.size(), 1);
}

void CatalogoPrueba::lecturaIndulgente_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("tipos");
    QTest::newRow("vacío") << QByteArray() << 0;
    // Cut off in the middle of an object. Nothing of what came before the cut is recovered.
    QTest::newRow("no es JSON") << QByteArray("{\"nodos\": [ {\"en\": ") << 0;
    // The list has to be inside an object under "nodos"; an array at the top level is not taken as
    // the list.
    QTest::newRow("arreglo arriba") << QByteArray("[{\"en\": \"Node2D\"}]") << 0;
    QTest::newRow("sin nodos") << QByteArray("{\"nota\": \"nada\"}") << 0;
    QTest::newRow("nodos no es arreglo") << QByteArray("{\"nodos\": {\"en\": \"Node2D\"}}") << 0;
    // Elements of the wrong kind are not skipped: the five become five empty types, just like the
    // empty object. The list keeps the length and positions of the array.
    QTest::newRow("elementos que no son objetos") << QByteArray("{\"nodos\": [1, \"x\", null, [], {}]}") << 5;
}

void CatalogoPrueba::lecturaIndulgente() {
    QFETCH(QByteArray, json);
    QFETCH(int, tipos);
    const Catalogo c = Catalogo::desdeJson(json);
    QCOMPARE(c.nodos.size(), tipos);
    for (const NodoDef& n : c.nodos) {
        // A wrong element has to leave the same definition as an empty one, with no field half
        // filled.
        QVERIFY(n.en.isEmpty() && n.es.isEmpty() && n.padreGodot.isEmpty() && n.hereda.isEmpty());
        QVERIFY(n.propiedades.isEmpty() && n.avisos.isEmpty());
        // The level is 1 when it isn't given, not 0.
        QCOMPARE(n.nivel, 1);
    }
}

void CatalogoPrueba::valoresQueFaltan() {
    const Catalogo c = Catalogo::desdeJson(R"j({"nodos": [
        {"en": "A", "es": 7, "nivel": "2", "hereda": ["Nodo2D", 3, "Objeto"], "extra": true,
         "propiedades": [
            {"en": "p", "es": "pe", "tipo": "int", "de": "A", "opciones": [{"nombre": "Cero"}, {"valor": 4,
             "nombre": "Cuatro"}, {"valor": 1.5, "nombre": "Medio"}, 9]},
            {"en": "q", "nivel": 2.5, "defecto": 3},
            {"en": "r", "nivel": 2, "defecto": "Vector2(0, 0)"},
            "no soy objeto"],
         "avisos": [{"en": "s", "args": [{"nombre": "x"}, {"tipo": "int"}, 5]}, 1]},
        {"en": "B", "nivel": 3.0}]})j");
    QCOMPARE(c.nodos.size(), 2);
    const NodoDef& a = c.nodos[0];
    QCOMPARE(a.en, QStringLiteral("A"));
    // The number 7 is not turned into the text "7"; a value of the wrong type counts as missing.
    QCOMPARE(a.es, QString());
    // The level came as the text "2", which isn't read as a number either, so the default remains.
    QCOMPARE(a.nivel, 1);
    // The 3 in the middle becomes an empty name and is not removed, so the others keep their
    // place.
    QCOMPARE(a.hereda, QStringList({"Nodo2D", "", "Objeto"}));
    // One "Nodo2D" anywhere in the chain is enough, even beside an invalid element.
    QVERIFY(a.es2D());
    // Three objects plus the loose text, which gives an empty property.
    QCOMPARE(a.propiedades.size(), 4);
    const PropiedadDef& p = a.propiedades[0];
    QCOMPARE(p.es, QStringLiteral("pe"));
    QCOMPARE(p.nivel, 1);
    QCOMPARE(p.defecto, QString());
    // Piece by piece: the first option has no value and takes 0; the second is complete; 1.5 is
    // not a whole number and also falls to 0; the 9 is not an object and leaves 0 with no name.
    QCOMPARE(opciones(p), QStringLiteral("0: Cero; 4: Cuatro; 0: Medio; 0: "));
    // 2.5 is not cut to 2: a level that isn't whole is discarded and the default of 1 applies.
    QCOMPARE(a.propiedades[1].nivel, 1);
    // The default has to be text in Godot's notation. The bare number 3 counts as no default,
    // whereas "3" in quotes would be kept.
    QCOMPARE(a.propiedades[1].defecto, QString());
    QCOMPARE(a.propiedades[2].nivel, 2);
    QCOMPARE(a.propiedades[2].defecto, QStringLiteral("Vector2(0, 0)"));
    QVERIFY(a.propiedades[3].en.isEmpty() && a.propiedades[3].opciones.isEmpty());
    QCOMPARE(a.propiedades[3].nivel, 1);
    QCOMPARE(a.avisos.size(), 2);
    // The first argument lacks the type, the second the name, and the 5 lacks both. They stay in
    // place, so the number of arguments is that of the array.
    QCOMPARE(argumentos(a.avisos[0]), QStringLiteral("x: ; : int; : "));
    QVERIFY(a.avisos[1].en.isEmpty() && a.avisos[1].args.isEmpty());
    // 3.0 is a whole number even with the decimal point, so it is accepted where 2.5 was not.
    QCOMPARE(c.nodos[1].nivel, 3);
}

void CatalogoPrueba::nombresRepetidos() {
    const Catalogo c = Catalogo::desdeJson(R"j({"nodos": [
        {"en": "Timer", "es": "Primero"}, {"en": "Timer", "es": "Segundo"}, {"en": "", "es": ""},
        {"en": "Otro", "es": "Primero"}]})j");
    // Repeated entries are kept in the list; what changes is which of them a search can reach.
    QCOMPARE(c.nodos.size(), 4);
    // The first of the repeated ones wins, by either name. Comparing addresses and not contents is
    // what tells it from its duplicate.
    QCOMPARE(c.porGodot("Timer"), &c.nodos[0]);
    QCOMPARE(c.porNombre("Primero"), &c.nodos[0]);
    // Hidden from the search by Godot name, the second Timer is still found by its own Spanish
    // name.
    QCOMPARE(c.porNombre("Segundo"), &c.nodos[1]);
    // An empty key is searched for like any other, so it matches the entry whose names are empty.
    QCOMPARE(c.porGodot(""), &c.nodos[2]);
    // The translation follows the same rule as the search and takes the name from the first Timer.
    QCOMPARE(c.nombre("Timer"), QStringLiteral("Primero"));
}

void CatalogoPrueba::catalogoVacio() {
    const Catalogo vacio = Catalogo::desdeJson("ni siquiera JSON");
    // Text that can't be read gives a catalogue that is empty but usable: the searches below
    // answer null.
    QVERIFY(vacio.nodos.isEmpty());
    QCOMPARE(vacio.porGodot("Node2D"), nullptr);
    QCOMPARE(vacio.porNombre("Nodo2D"), nullptr);
    // La tabla fija sigue respondiendo.
    QCOMPARE(vacio.nombre("Vector2"), QStringLiteral("Par"));
    // The catalogue is not needed for this one: Node2D is also in the fixed table. For a name in
    // neither place, such as Vector3, the name itself comes back.
    QCOMPARE(vacio.nombre("Node2D"), QStringLiteral("Nodo2D"));
    QCOMPARE(vacio.nombre("Vector3"), QStringLiteral("Vector3"));
    // Two calls give the same object, so pointers obtained from one call also hold for the next.
    QCOMPARE(&Catalogo::el(), &Catalogo::el());
}

void CatalogoPrueba::avisoComoVariant() {
    // Viaja por valor en una señal del panel de avisos.
    const AvisoDef& a = tipo("Area2D").avisos.value(0);
    // Compiles only while AvisoDef can be copied and is a complete type that Qt's meta-type system
    // accepts.
    const QVariant v = QVariant::fromValue(a);
    QCOMPARE(v.metaType(), QMetaType::fromType<AvisoDef>());
    const AvisoDef b = v.value<AvisoDef>();
    // The first signal of Area2D is body_entered, as ordenDeAvisos fixes, so these values also
    // depend on that order. The argument list is checked too, to see that the nested list survives
    // the trip and not just the simple fields.
    QCOMPARE(b.es, QStringLiteral("cuerpo_entrando"));
    QCOMPARE(argumentos(b), QStringLiteral("cuerpo: Node2D"));
}

MI_TOLVO_PRUEBA(CatalogoPrueba)
#include "catalogo_prueba.moc"
