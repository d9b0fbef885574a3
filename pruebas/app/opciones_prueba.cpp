/*
 * Checks the choice lists that fill a block's slots and two lookups built on them, one from a
 * stored value to the text on screen and one from a sound's value to a playable address. A choice
 * is a pair with the displayed text first and the stored value second. Part of the lists is fixed;
 * the rest comes from program-wide state that recordarPiezas and recordarCarpetaRecursos replace.
 * Tests that need a project therefore load their own before asking, and the first test has to see
 * that state untouched.
 */
#include "app/opciones.h"

#include "app/obra.h"

#include "comun/prueba.h"

#include <QUrl>

#include <tuple>

using namespace quimbal;

// QTest columns keep their cells by metatype, so the enum is declared as one for the "tipo" column
// of textos_data. The macro specialises a Qt template, which is why it sits at global scope.
Q_DECLARE_METATYPE(quimbal::TipoHueco)

namespace {

// Keeps the list order, so comparing the result checks the order of the choices as well as their
// values.
QStringList guardados(const Opciones& lista) {
    QStringList valores;
    for (const Opcion& o : lista) valores << o.second;
    return valores;
}

// The counterpart of guardados for the on-screen side, again in list order.
QStringList mostrados(const Opciones& lista) {
    QStringList textos;
    for (const Opcion& o : lista) textos << o.first;
    return textos;
}

// Values of the built-in sounds in the order expected. The positions matter: "explosion" is at
// index 6, and the ten entries put a project's own sounds at index 10 and after.
const QStringList kSonidos{"moneda", "salto", "golpe", "ganar", "perder", "disparo", "explosion", "clic",
                           "campana", "burbuja"};

// Builds a project with traps in it: pieces that must not be offered, a resource name used twice,
// and one that clashes with a built-in sound. Adding an entry here shifts the sizes and indexes
// checked below.
Obra obraDePrueba() {
    Obra obra;
    // This kind of game is what makes three axis choices available; ejesDeCostado overrides it to
    // get down to one.
    obra.tipo = TipoDeJuego::DesdeArriba;
    // Added to the scene a default Obra already brings, so the expected list starts with
    // "escena_1" and has this one second.
    obra.escenas << Escena{"escena_2", "Cueva", QColor(), ""};
    Pieza p;
    // The tuples deduce to the same type, three const char*, so they can share one braced list.
    // Pieces 2, 3 and 4 have sign-like models and have to be left out of the piece choices; 1 and
    // 5 stay.
    for (const auto& [id, nombre, modelo] : {std::tuple{"pieza_1", "Gato", "personaje"},
                                              std::tuple{"pieza_2", "Puntos", "cartel"},
                                              std::tuple{"pieza_3", "Marcador", "marcador"},
                                              std::tuple{"pieza_4", "Letrero", "letrero"},
                                              std::tuple{"pieza_5", "Muro", "pared"}}) {
        // One Pieza is reused for the whole loop. Appending stores a copy, so overwriting these
        // three fields on the next turn does not touch the pieces already added.
        p.id = id;
        p.nombre = nombre;
        p.modelo = modelo;
        obra.piezas << p;
    }
    // "ladrido" appears twice with different files to see which file wins, and "campana" shares
    // its name with a built-in sound. The image and the music check that resources are sorted by
    // kind.
    obra.recursos = {Recurso{"ladrido", TipoRecurso::Sonido, "ladrido.ogg"},
                     Recurso{"selva", TipoRecurso::Imagen, "selva.png"},
                     Recurso{"tema", TipoRecurso::Musica, "tema.mp3"},
                     Recurso{"campana", TipoRecurso::Sonido, "campana_2.wav"},
                     Recurso{"ladrido", TipoRecurso::Sonido, "ladrido_2.wav"}};
    return obra;
}

}  // namespace

// QTest runs private slots in the order they are declared, so moving antesDeRecordar from the top
// would let another test fill the shared state before it runs.
class OpcionesPrueba : public QObject {
    Q_OBJECT

private slots:
    void antesDeRecordar();
    void listasFijas();
    void teclas();
    void recordarUnaObra();
    void textos_data();
    void textos();
    void ejesDeCostado();
    void paraEscuchar();
    void copiasIndependientes();
};

void OpcionesPrueba::antesDeRecordar() {
    // Tiene que correr primero: el estado recordado es de todo el programa.
    QVERIFY(opciones(TipoHueco::Pieza).isEmpty());
    // Scenes and costumes come from the project alone, so with none loaded there is nothing to
    // offer, while the built-in sounds and music below are already there.
    QVERIFY(opciones(TipoHueco::Escena).isEmpty());
    QVERIFY(opciones(TipoHueco::Disfraz).isEmpty());
    QCOMPARE(guardados(opciones(TipoHueco::Sonido)), kSonidos);
    QCOMPARE(guardados(opciones(TipoHueco::Musica)), QStringList({"alegre", "aventura", "misterio"}));
    // With no project loaded the axes fall back to the single horizontal choice, the same one a
    // side-view game gets.
    QCOMPARE(mostrados(opciones(TipoHueco::Ejes)), QStringList({"izquierda y derecha"}));
    QCOMPARE(guardados(opciones(TipoHueco::Ejes)), QStringList({"horizontal"}));
    // A name that is neither built in nor remembered gives an empty string, not a guessed path.
    QCOMPARE(archivoParaEscuchar(TipoHueco::Sonido, "ladrido"), QString());
}

void OpcionesPrueba::listasFijas() {
    // Numbers and free text are typed by hand, so they have no list to pick from.
    QVERIFY(opciones(TipoHueco::Numero).isEmpty());
    QVERIFY(opciones(TipoHueco::Texto).isEmpty());
    // Raw integers cast to the enum, one of them negative, have to come back as an empty list too.
    QVERIFY(opciones(static_cast<TipoHueco>(15)).isEmpty());
    QVERIFY(opciones(static_cast<TipoHueco>(-1)).isEmpty());
    // Lists compare pair by pair, so a change of order fails just like a change of wording. The
    // article is part of the displayed text and not of the stored value.
    QCOMPARE(opciones(TipoHueco::Direccion),
             Opciones({{"la derecha", "derecha"}, {"la izquierda", "izquierda"}, {"arriba", "arriba"},
                       {"abajo", "abajo"}}));
    // The hex digits are stored in upper case, and textos_data relies on that: a lower-case value
    // does not match.
    QCOMPARE(opciones(TipoHueco::Color),
             Opciones({{"verde", "#2F9E44"}, {"azul", "#1C7ED6"}, {"rojo", "#C62828"}, {"amarillo", "#F2C230"},
                       {"naranja", "#E8590C"}, {"violeta", "#7B2CBF"}, {"rosa", "#E64980"},
                       {"marrón", "#8D6E63"}, {"gris", "#9E9E9E"}, {"negro", "#2C2C2C"},
                       {"blanco", "#FFFFFF"}}));
    QCOMPARE(opciones(TipoHueco::Variable),
             Opciones({{"puntos", "puntos"}, {"vidas", "vidas"}, {"nivel", "nivel"}, {"segundos", "segundos"}}));
    QCOMPARE(opciones(TipoHueco::Comparacion),
             Opciones({{"llega a", ">="}, {"es menos que", "<"}, {"es igual a", "=="}}));
    // Stored values carry no accents, and "izquierda" here has the same value as in Direccion but
    // a different text, so a value can be turned into text only together with its kind.
    QCOMPARE(opciones(TipoHueco::DireccionRobot),
             Opciones({{"adelante", "adelante"}, {"atrás", "atras"}, {"la izquierda (girando)", "izquierda"},
                       {"la derecha (girando)", "derecha"}}));
    const Opciones sensores{{"la luz", "luz"},
                            {"la distancia", "distancia"},
                            {"el sonido", "sonido"},
                            {"la temperatura", "temperatura"},
                            {"la humedad", "humedad"},
                            {"la temperatura del agua", "temperatura_agua"},
                            {"la inclinación", "inclinacion"}};
    QCOMPARE(sensoresConocidos(), sensores);
    // Comparing addresses checks that both calls return a reference to one list, not a fresh one
    // per call.
    QCOMPARE(&sensoresConocidos(), &sensoresConocidos());
    QCOMPARE(opciones(TipoHueco::Sensor), sensores);
    // Index 6 is the value "explosion": the accent belongs to the text alone.
    QCOMPARE(mostrados(opciones(TipoHueco::Sonido)).at(6), QString("explosión"));
}

// Checks the key list by its length and its boundaries. The loop at the end then walks the
// catalogue, so that no block starts out with a key the user could not find in the list.
void OpcionesPrueba::teclas() {
    const Opciones t = opciones(TipoHueco::Tecla);
    // 9 special keys and mouse buttons + 26 letters + 10 digits = 45.
    QCOMPARE(t.size(), 45);
    QCOMPARE(t.mid(0, 9),
             Opciones({{"espacio", "espacio"}, {"intro", "intro"}, {"escape", "escape"},
                       {"flecha arriba", "flecha arriba"}, {"flecha abajo", "flecha abajo"},
                       {"flecha izquierda", "flecha izquierda"}, {"flecha derecha", "flecha derecha"},
                       {"clic izquierdo", "clic_izquierdo"}, {"clic derecho", "clic_derecho"}}));
    // Letters follow the nine specials, so A is at 9 and Z at 9 + 25 = 34. The digits start at 35
    // and end at 44, the last index.
    QCOMPARE(t.at(9), Opcion("letra A", "letra_a"));
    QCOMPARE(t.at(34), Opcion("letra Z", "letra_z"));
    QCOMPARE(t.at(35), Opcion("número 0", "numero_0"));
    QCOMPARE(t.last(), Opcion("número 9", "numero_9"));
    // Los valores por omisión del catálogo están en la lista.
    for (const DefBloque& def : catalogo())
        for (const Hueco& h : def.huecos)
            if (h.tipo == TipoHueco::Tecla) QVERIFY(guardados(t).contains(h.valor));
}

// Loads the full project, checks what it adds to the lists, then loads an empty one to see the
// additions go away.
void OpcionesPrueba::recordarUnaObra() {
    recordarPiezas(obraDePrueba());
    // Los carteles no se ofrecen como piezas.
    QCOMPARE(opciones(TipoHueco::Pieza), Opciones({{"Gato", "pieza_1"}, {"Muro", "pieza_5"}}));
    QCOMPARE(opciones(TipoHueco::Escena), Opciones({{"Escena 1", "escena_1"}, {"Cueva", "escena_2"}}));
    // Of the five resources one is an image, and costumes are drawn from images.
    QCOMPARE(opciones(TipoHueco::Disfraz), Opciones({{"selva", "selva"}}));
    const Opciones sonidos = opciones(TipoHueco::Sonido);
    // 10 built in + 3 of the project's own = 13. The second "ladrido" is counted as well, so
    // repeated names are not merged in the list.
    QCOMPARE(sonidos.size(), 13);
    QCOMPARE(guardados(sonidos.mid(0, 10)), kSonidos);
    // Own sounds come after the built-in ones in resource order, with a mark in the text that the
    // stored value lacks.
    QCOMPARE(sonidos.at(10), Opcion("ladrido (mío)", "ladrido"));
    QCOMPARE(sonidos.at(11), Opcion("campana (mío)", "campana"));
    QCOMPARE(opciones(TipoHueco::Musica).last(), Opcion("tema (mío)", "tema"));
    // Three built-in tunes plus "tema".
    QCOMPARE(opciones(TipoHueco::Musica).size(), 4);
    QCOMPARE(mostrados(opciones(TipoHueco::Ejes)),
             QStringList({"para todos lados", "izquierda y derecha", "arriba y abajo"}));

    // Cada llamada rehace todo: lo quitado desaparece.
    Obra otra;
    recordarPiezas(otra);
    QVERIFY(opciones(TipoHueco::Pieza).isEmpty());
    QCOMPARE(opciones(TipoHueco::Sonido).size(), 10);
    // A default Obra still has one scene, so this list shrinks to one entry instead of none.
    QCOMPARE(opciones(TipoHueco::Escena).size(), 1);
}

// Rows cover values that are in the list and values that are not. For the latter the fallback
// depends on the kind: a question for pieces, scenes and costumes, the raw value for numbers,
// texts, keys and colours.
void OpcionesPrueba::textos_data() {
    QTest::addColumn<TipoHueco>("tipo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("pieza") << TipoHueco::Pieza << "pieza_1" << "Gato";
    QTest::newRow("pieza quitada") << TipoHueco::Pieza << "pieza_9" << "¿a quién?";
    QTest::newRow("pieza vacía") << TipoHueco::Pieza << "" << "¿a quién?";
    QTest::newRow("cartel no es pieza") << TipoHueco::Pieza << "pieza_2" << "¿a quién?";
    QTest::newRow("escena") << TipoHueco::Escena << "escena_2" << "Cueva";
    QTest::newRow("escena quitada") << TipoHueco::Escena << "escena_7" << "¿cuál?";
    QTest::newRow("disfraz quitado") << TipoHueco::Disfraz << "perro" << "¿cuál?";
    QTest::newRow("número") << TipoHueco::Numero << "15" << "15";
    QTest::newRow("texto") << TipoHueco::Texto << "¡Hola!" << "¡Hola!";
    QTest::newRow("tecla") << TipoHueco::Tecla << "letra_q" << "letra Q";
    // A key the list does not know is shown as it was stored, so an old project keeps its value
    // readable.
    QTest::newRow("tecla vieja") << TipoHueco::Tecla << "f13" << "f13";
    QTest::newRow("color") << TipoHueco::Color << "#8D6E63" << "marrón";
    QTest::newRow("color en minúsculas") << TipoHueco::Color << "#8d6e63" << "#8d6e63";
    QTest::newRow("comparación") << TipoHueco::Comparacion << ">=" << "llega a";
    // The project sound is found under its plain value but shown with the mark that sets it apart.
    QTest::newRow("sonido propio") << TipoHueco::Sonido << "ladrido" << "ladrido (mío)";
    QTest::newRow("sonido de fábrica") << TipoHueco::Sonido << "explosion" << "explosión";
    // Un propio con el nombre de uno de fábrica muestra el de fábrica: va primero.
    QTest::newRow("sonido repetido") << TipoHueco::Sonido << "campana" << "campana";
    QTest::newRow("música propia") << TipoHueco::Musica << "tema" << "tema (mío)";
    QTest::newRow("sensor") << TipoHueco::Sensor << "temperatura_agua" << "la temperatura del agua";
    QTest::newRow("robot") << TipoHueco::DireccionRobot << "atras" << "atrás";
    QTest::newRow("ejes desde arriba") << TipoHueco::Ejes << "vertical" << "arriba y abajo";
}

// Runs once per row of textos_data. The project is loaded again for each row, so a row can be run
// by itself.
void OpcionesPrueba::textos() {
    QFETCH(TipoHueco, tipo);
    QFETCH(QString, valor);
    QFETCH(QString, texto);
    recordarPiezas(obraDePrueba());
    QCOMPARE(textoDeValor(tipo, valor), texto);
}

void OpcionesPrueba::ejesDeCostado() {
    Obra obra = obraDePrueba();
    obra.tipo = TipoDeJuego::DeCostado;
    recordarPiezas(obra);
    // With one axis to choose from, whatever was stored shows as that axis, even "cualquiera",
    // which is not a value of either list.
    for (const char* valor : {"vertical", "todos", "horizontal", "cualquiera"})
        QCOMPARE(textoDeValor(TipoHueco::Ejes, valor), QString("izquierda y derecha"));
    QCOMPARE(opciones(TipoHueco::Ejes).size(), 1);
}

void OpcionesPrueba::paraEscuchar() {
    recordarPiezas(obraDePrueba());
    // Built-in sounds live in the program's resources and play without a folder; "ladrido" needs
    // one, so until it is set the answer is empty.
    recordarCarpetaRecursos(QString());
    QCOMPARE(archivoParaEscuchar(TipoHueco::Sonido, "moneda"), QString("qrc:/sonidos/moneda.wav"));
    QCOMPARE(archivoParaEscuchar(TipoHueco::Musica, "misterio"), QString("qrc:/sonidos/misterio.wav"));
    QCOMPARE(archivoParaEscuchar(TipoHueco::Sonido, "ladrido"), QString());
    recordarCarpetaRecursos("/tmp/mi obra/recursos");
    // Un nombre repetido se queda con el archivo del último recurso.
    QCOMPARE(archivoParaEscuchar(TipoHueco::Sonido, "ladrido"),
             QUrl::fromLocalFile("/tmp/mi obra/recursos/ladrido_2.wav").toString());
    QCOMPARE(archivoParaEscuchar(TipoHueco::Musica, "tema"),
             QUrl::fromLocalFile("/tmp/mi obra/recursos/tema.mp3").toString());
    // The project has its own "campana" in campana_2.wav, yet the built-in file is the one played,
    // in line with the text shown for that value.
    QCOMPARE(archivoParaEscuchar(TipoHueco::Sonido, "campana"), QString("qrc:/sonidos/campana.wav"));
    // "selva" exists, but as an image, so it is not found among the sounds.
    QCOMPARE(archivoParaEscuchar(TipoHueco::Sonido, "selva"), QString());
    QCOMPARE(archivoParaEscuchar(TipoHueco::Sonido, "nada"), QString());
    // La música de fábrica no se busca entre los sonidos.
    QCOMPARE(archivoParaEscuchar(TipoHueco::Sonido, "alegre"), QString());
    // The folder outlives this test, so it is emptied again for whatever runs next.
    recordarCarpetaRecursos(QString());
}

// A list obtained earlier keeps its two entries, Gato and Muro, after the shared state is
// replaced, so a caller may hold on to it.
void OpcionesPrueba::copiasIndependientes() {
    recordarPiezas(obraDePrueba());
    const Opciones antes = opciones(TipoHueco::Pieza);
    recordarPiezas(Obra());
    QCOMPARE(antes.size(), 2);
}

// The moc file is included at the end because a Q_OBJECT class declared in a .cpp needs its
// generated code compiled along with it.
MI_TOLVO_PRUEBA(OpcionesPrueba)
#include "opciones_prueba.moc"
