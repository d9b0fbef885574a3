/*
 * Checks the step that turns a game's blocks into lines of script. It goes from the smallest piece
 * up: quoting a text, converting one slot value, writing one block with its nested body, then
 * gathering the stacks of an event and the costume files of a piece. The tests from slot values
 * onward start from a fresh obraDePrueba. Those that write code wrap it in an Armado, which points
 * to the game and the current piece and carries the physics and floor flags, the block counter and
 * the set of used names through generar.
 */
#include "app/generador/armado.h"

#include "app/generador/disfraces.h"

#include "comun/prueba.h"

using namespace quimbal;

// QtTest stores data columns as QVariant, so both types must be declared as metatypes, at global
// scope and before addColumn or QFETCH uses them.
Q_DECLARE_METATYPE(quimbal::TipoHueco)
Q_DECLARE_METATYPE(quimbal::Bloque)

namespace {

// Shorthand that keeps the tables readable: block id, slot values in order, and nested blocks.
// Leaving valores out stands for a block whose slots were not filled in.
Bloque B(const QString& id, const QStringList& valores = {}, const QList<Bloque>& dentro = {}) {
    return Bloque{id, valores, dentro};
}

// The height matters to the expected lines: speech bubbles end with it, 64.0 for the 48 x 64 piece
// and 28.0 for the 28 x 28 one.
Pieza piezaDe(const QString& id, const QString& nombre, const QString& modelo, QSizeF tamano) {
    Pieza pieza;
    pieza.id = id;
    pieza.nombre = nombre;
    pieza.modelo = modelo;
    pieza.tamano = tamano;
    return pieza;
}

// Una obra chica con lo que los valores de los huecos buscan: piezas, escenas y recursos.
Obra obraDePrueba() {
    // The order of the pieces is part of the contract, since tests reach them by position as well
    // as by id: 0 is the character, 2 the backdrop with a valid image, 5 the wall with a missing
    // one. The only scene is escena_2, and file names differ from resource ids in places so that a
    // mix-up of the two shows.
    Obra obra;
    obra.escenas.append(Escena{QStringLiteral("escena_2"), QStringLiteral("Escena 2"), QColor(Qt::white), {}});
    obra.piezas = {piezaDe("pieza_1", "Ana", "personaje", {48, 64}), piezaDe("pieza_2", "Moneda", "moneda", {28, 28}),
                   piezaDe("pieza_3", "Fondo", "telon", {480, 270}), piezaDe("pieza_4", "Cartel", "cartel", {220, 40}),
                   piezaDe("pieza_5", "Bicho", "enemigo", {48, 48}), piezaDe("pieza_6", "Sin nada", "pared", {40, 160})};
    obra.piezas[2].imagen = QStringLiteral("gato");
    obra.piezas[5].imagen = QStringLiteral("fantasma");  // un recurso que ya no está
    obra.recursos = {Recurso{"gato", TipoRecurso::Imagen, "gato_1.png"},
                     Recurso{"perro", TipoRecurso::Imagen, "perro.png"},
                     Recurso{"ladrido", TipoRecurso::Sonido, "ladrido.v2.ogg"},
                     Recurso{"tema", TipoRecurso::Musica, "tema_mio.mp3"}};
    return obra;
}

// Expected axis expressions shared by the walking rows: kH fills the x component and kV the y
// component of the speed.
const QString kH = QStringLiteral("EntradaDatos.obtener_eje(\"flecha_izquierda\", \"flecha_derecha\")");
const QString kV = QStringLiteral("EntradaDatos.obtener_eje(\"flecha_arriba\", \"flecha_abajo\")");

}  // namespace

// Functions ending in _data feed rows to the slot of the same name. The slots build their own game
// and Armado, so counters and used names start over for each row and no row depends on another.
class ArmadoPrueba : public QObject {
    Q_OBJECT
private slots:
    void comillas_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("simple") << "¡Hola!" << "\"¡Hola!\"";
        QTest::newRow("vacío") << "" << "\"\"";
        // Backslash and quote are escaped, while a newline becomes a blank so the literal stays on
        // one line. The next row shows that tab and carriage return go through untouched.
        QTest::newRow("barra, comilla y salto") << "a\\b\"c\nd" << "\"a\\\\b\\\"c d\"";
        QTest::newRow("tabulador y retorno pasan") << "a\tb\rc" << "\"a\tb\rc\"";
        // Pins the order of escaping. The input is a backslash and a quote; doubling the backslash
        // first and then escaping the quote gives three backslashes and a quote inside the outer
        // quotes. The other way round, the backslash added for the quote would be doubled too and
        // the literal would end early.
        QTest::newRow("barra antes de comilla") << "\\\"" << "\"\\\\\\\"\"";
    }
    void comillas() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(quimbal::comillas(texto), esperado);
    }

    // One row per case of turning a slot value into code. The general rule is that a value that
    // does not fit its type becomes a fixed default for that type instead of an error, so the
    // generated script keeps a usable argument in that position.
    void valores_data() {
        QTest::addColumn<TipoHueco>("tipo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        using T = TipoHueco;
        QTest::newRow("número entero") << T::Numero << "10" << "10";
        // Numbers are parsed and written again, not copied: the comma becomes a dot, surrounding
        // blanks go and redundant zeros disappear.
        QTest::newRow("número con coma") << T::Numero << "1,5" << "1.5";
        QTest::newRow("número con cero de más") << T::Numero << "0.10" << "0.1";
        QTest::newRow("número con blancos") << T::Numero << " 7 " << "7";
        QTest::newRow("número negativo") << T::Numero << "-3" << "-3";
        QTest::newRow("no es número") << T::Numero << "abc" << "0";
        QTest::newRow("número vacío") << T::Numero << "" << "0";
        // Qt's number parsing accepts "inf" and "nan", so a successful parse is not enough; both
        // must still end up as 0.
        QTest::newRow("número infinito") << T::Numero << "inf" << "0";
        QTest::newRow("número nan") << T::Numero << "nan" << "0";
        // The results fit ten significant digits with trailing zeros dropped: 12345678901 rounds
        // to 1.234567890e+10 and is written 1.23456789e+10. Very large and very small numbers
        // therefore come out in exponent form.
        QTest::newRow("número grande") << T::Numero << "12345678901" << "1.23456789e+10";
        QTest::newRow("número chico") << T::Numero << "0,00001" << "1e-05";
        QTest::newRow("diez cifras") << T::Numero << "0.1234567890123" << "0.123456789";
        QTest::newRow("texto") << T::Texto << "Soy \"yo\"" << "\"Soy \\\"yo\\\"\"";
        // Blanks turn into underscores before the key is looked up. The whole name has to match,
        // with its case: "letra_A", "F1" and "espacio2" all end as "espacio".
        QTest::newRow("tecla con blanco") << T::Tecla << "flecha derecha" << "\"flecha_derecha\"";
        QTest::newRow("tecla letra") << T::Tecla << "letra_q" << "\"letra_q\"";
        QTest::newRow("tecla letra mayúscula") << T::Tecla << "letra_A" << "\"espacio\"";
        QTest::newRow("tecla número") << T::Tecla << "numero 7" << "\"numero_7\"";
        QTest::newRow("tecla clic") << T::Tecla << "clic derecho" << "\"clic_derecho\"";
        QTest::newRow("tecla desconocida") << T::Tecla << "F1" << "\"espacio\"";
        QTest::newRow("tecla con sobra") << T::Tecla << "espacio2" << "\"espacio\"";
        QTest::newRow("dirección izquierda") << T::Direccion << "izquierda" << "Par(-1, 0)";
        // The y axis grows downwards, so up is -1 and down is 1.
        QTest::newRow("dirección arriba") << T::Direccion << "arriba" << "Par(0, -1)";
        QTest::newRow("dirección abajo") << T::Direccion << "abajo" << "Par(0, 1)";
        QTest::newRow("dirección con mayúscula") << T::Direccion << "Derecha" << "Par(1, 0)";
        QTest::newRow("color") << T::Color << "#2F9E44" << "Color(\"#2f9e44\")";
        QTest::newRow("color que no se entiende") << T::Color << "rojo" << "Color(\"#888888\")";
        QTest::newRow("color vacío") << T::Color << "" << "Color(\"#888888\")";
        QTest::newRow("pieza que está") << T::Pieza << "pieza_2" << "\"pieza_2\"";
        // A piece that is gone becomes an empty text literal, so the call that receives it still
        // has its argument.
        QTest::newRow("pieza que no está") << T::Pieza << "pieza_9" << "\"\"";
        QTest::newRow("variable") << T::Variable << "segundos" << "segundos";
        QTest::newRow("variable desconocida") << T::Variable << "Puntos" << "puntos";
        QTest::newRow("comparación") << T::Comparacion << "==" << "==";
        QTest::newRow("comparación desconocida") << T::Comparacion << "!=" << ">=";
        QTest::newRow("ejes") << T::Ejes << "vertical" << "vertical";
        QTest::newRow("ejes desconocidos") << T::Ejes << "" << "todos";
        QTest::newRow("sonido de fábrica") << T::Sonido << "explosion" << "\"explosion\"";
        // An own sound is written as its file name without the last extension only: ladrido.v2.ogg
        // gives "ladrido.v2". Cutting at the first dot would lose the ".v2".
        QTest::newRow("sonido propio") << T::Sonido << "ladrido" << "\"ladrido.v2\"";
        QTest::newRow("sonido que no hay") << T::Sonido << "maullido" << "\"moneda\"";
        // The resource must also be of the right type. "tema" exists, but as music, so in a sound
        // slot it falls back to "moneda".
        QTest::newRow("música como sonido") << T::Sonido << "tema" << "\"moneda\"";
        QTest::newRow("música propia") << T::Musica << "tema" << "\"tema_mio\"";
        QTest::newRow("música de fábrica") << T::Musica << "misterio" << "\"misterio\"";
        QTest::newRow("sonido como música") << T::Musica << "moneda" << "\"alegre\"";
        QTest::newRow("sensor") << T::Sensor << "temperatura_agua" << "\"temperatura_agua\"";
        QTest::newRow("sensor desconocido") << T::Sensor << "boton" << "\"luz\"";
        QTest::newRow("robot") << T::DireccionRobot << "atras" << "atras";
        QTest::newRow("robot con tilde") << T::DireccionRobot << "atrás" << "adelante";
        QTest::newRow("escena que está") << T::Escena << "escena_2" << "\"escena_2\"";
        QTest::newRow("escena borrada") << T::Escena << "escena_7" << "\"escena_1\"";
        // Unlike sounds and music, a costume keeps the full file name with its extension. A
        // resource that is not an image gives an empty literal.
        QTest::newRow("disfraz") << T::Disfraz << "perro" << "\"perro.png\"";
        QTest::newRow("disfraz que no es imagen") << T::Disfraz << "ladrido" << "\"\"";
        // A type value beyond those listed gets no quoting and no default: the text passes through
        // as it is.
        QTest::newRow("fuera de la lista") << static_cast<T>(15) << "a{b}" << "a{b}";
    }
    void valores() {
        QFETCH(TipoHueco, tipo);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        const Obra obra = obraDePrueba();
        // Armado holds pointers, so the game is declared first and outlives it.
        Armado armado{&obra, &obra.piezas.first()};
        QCOMPARE(valorEnCodigo(tipo, valor, armado), esperado);
    }

    // Un bloque suelto con valores difíciles: las líneas exactas que escribe.
    void bloques_data() {
        // The piece id picks who runs the block, which decides several of the outcomes. The game
        // type is a plain number cast later: 0 is seen from the side, 1 from above and 2 is space.
        // The depth is the number of tabs in front of the outermost lines, and an empty expected
        // list means that the block writes nothing.
        QTest::addColumn<QString>("pieza");
        QTest::addColumn<int>("tipoDeJuego");
        QTest::addColumn<bool>("fisica");
        QTest::addColumn<int>("profundidad");
        QTest::addColumn<Bloque>("bloque");
        QTest::addColumn<QStringList>("esperado");
        const QString ana = QStringLiteral("pieza_1");
        // Text typed by the user may look like the markers used in templates. It has to come out
        // literally, which requires that values already inserted are not searched for markers
        // again.
        QTest::newRow("decir con marcas en el texto")
            << ana << 0 << false << 1 << B("decir", {"Soy {nombre} y tengo {n} {0} {1} {alto} {etiqueta0}"})
            << QStringList{"\tGlobos.decir(este_nodo, \"Soy {nombre} y tengo {n} {0} {1} {alto} {etiqueta0}\", 64.0)",
                           "\tescribir_mensajes(\"Ana\" + \": \" + \"Soy {nombre} y tengo {n} {0} {1} {alto} {etiqueta0}\")"};
        QTest::newRow("decir con comillas, barras y saltos")
            << ana << 0 << false << 2 << B("decir", {"Dijo \"hola\"\ny chau\\"})
            << QStringList{"\t\tGlobos.decir(este_nodo, \"Dijo \\\"hola\\\" y chau\\\\\", 64.0)",
                           "\t\tescribir_mensajes(\"Ana\" + \": \" + \"Dijo \\\"hola\\\" y chau\\\\\")"};
        // A missing value comes from the block's definition, not from the default of the slot
        // type, which for a text would say nothing of "¡Hola!".
        QTest::newRow("decir sin valores toma el de la definición")
            << ana << 0 << false << 1 << B("decir")
            << QStringList{"\tGlobos.decir(este_nodo, \"¡Hola!\", 64.0)",
                           "\tescribir_mensajes(\"Ana\" + \": \" + \"¡Hola!\")"};
        QTest::newRow("pensar con puntos suspensivos de fábrica")
            << "pieza_2" << 0 << false << 1 << B("pensar") << QStringList{"\tGlobos.pensar(este_nodo, \"Mmm…\", 28.0)"};
        QTest::newRow("mover con coma y hacia la izquierda")
            << ana << 0 << false << 1 << B("mover", {"1,5", "izquierda"})
            << QStringList{"\tposicion += Par(-1, 0) * 1.5"};
        QTest::newRow("mover con valores que no sirven")
            << ana << 0 << false << 1 << B("mover", {"abc", "Derecha"}) << QStringList{"\tposicion += Par(1, 0) * 0"};
        QTest::newRow("ir a con número grande") << ana << 0 << false << 1 << B("ir_a", {"1e10", " -3 "})
                                                 << QStringList{"\tposicion = Par(1e+10, -3)"};
        // The number is normalised once, 0.50 to 0.5, and appears in both components of the scale.
        QTest::newRow("tamaño usa dos veces el valor")
            << ana << 0 << false << 1 << B("tamano", {"0.50"}) << QStringList{"\tescala = Par(0.5 / 100.0, 0.5 / 100.0)"};
        // The colour block has three outcomes. A piece without an image sets the colour directly,
        // one whose image resource exists calls pintar, and a sign writes nothing. An image whose
        // resource is gone counts as having no image.
        QTest::newRow("color sin imagen") << ana << 0 << false << 1 << B("color", {"#2F9E44"})
                                          << QStringList{"\t$Aspecto.color = Color(\"#2f9e44\")"};
        QTest::newRow("color por nombre de Qt") << ana << 0 << false << 1 << B("color", {"green"})
                                           << QStringList{"\t$Aspecto.color = Color(\"#008000\")"};
        QTest::newRow("color con imagen") << "pieza_3" << 0 << false << 1 << B("color", {"#1C7ED6"})
                                          << QStringList{"\t$Aspecto.pintar(Color(\"#1c7ed6\"))"};
        QTest::newRow("color con imagen que ya no está")
            << "pieza_6" << 0 << false << 1 << B("color", {"#FFFFFF"}) << QStringList{"\t$Aspecto.color = Color(\"#ffffff\")"};
        QTest::newRow("color en un cartel no va") << "pieza_4" << 0 << false << 1 << B("color", {"#FFFFFF"})
                                                  << QStringList{};
        QTest::newRow("sonido propio") << ana << 0 << false << 1 << B("sonar", {"ladrido"})
                                       << QStringList{"\tSonidos.hacer_sonar(\"ladrido.v2\")"};
        QTest::newRow("sonido que no existe") << ana << 0 << false << 1 << B("sonar", {"maullido"})
                                              << QStringList{"\tSonidos.hacer_sonar(\"moneda\")"};
        QTest::newRow("música propia una vez") << ana << 0 << false << 1 << B("musica_una_vez", {"tema"})
                                               << QStringList{"\tSonidos.reproducir_musica(\"tema_mio\", falso)"};
        // A container with an empty body still needs an indented line below its header, so
        // "pendiente" is written there.
        QTest::newRow("si tecla letra con cuerpo vacío")
            << ana << 0 << false << 1 << B("si_tecla", {"letra a"})
            << QStringList{"\tsi EntradaDatos.accion_recien_presionada(\"letra_a\"):", "\t\tpendiente"};
        QTest::newRow("si apretada con tecla desconocida")
            << ana << 0 << true << 1 << B("si_apretada", {"Flecha derecha"}, {B("mostrar")})
            << QStringList{"\tsi EntradaDatos.accion_presionada(\"espacio\"):", "\t\tvisible = verdadero"};
        QTest::newRow("si toco a una pieza borrada")
            << ana << 0 << false << 1 << B("si_toco", {"pieza_9"}, {B("esconder")})
            << QStringList{"\tsi _toco(\"\"):", "\t\tvisible = falso"};
        // The loop variable carries the block's counter number, 0 outside and 1 inside, so nested
        // loops never share a name.
        QTest::newRow("repetir anidados")
            << ana << 0 << false << 1 << B("repetir", {"3"}, {B("repetir", {"2,5"}, {B("sonar")})})
            << QStringList{"\tpor_cada _vuelta0 en rango(a_entero(3)):", "\t\tpor_cada _vuelta1 en rango(a_entero(2.5)):",
                           "\t\t\tSonidos.hacer_sonar(\"moneda\")"};
        // A character is steered through its speed, which must be set to zero when the target is
        // missing or it would keep the previous one. The fixed piece in the next row moves its
        // position directly, so it needs delta and has no "sino" branch.
        QTest::newRow("seguir de un personaje")
            << ana << 0 << false << 1 << B("seguir", {"pieza_5"})
            << QStringList{"\tvariable objetivo0: Nodo2D = _pieza(\"pieza_5\")", "\tsi objetivo0 != nulo:",
                           "\t\tvelocidad = (objetivo0.posicion_global - posicion_global).normalizado() * VELOCIDAD",
                           "\tsino:", "\t\tvelocidad = Par(0, 0)"};
        QTest::newRow("seguir de una pieza fija")
            << "pieza_6" << 0 << true << 2 << B("seguir", {"pieza_1"})
            << QStringList{"\t\tvariable objetivo0: Nodo2D = _pieza(\"pieza_1\")", "\t\tsi objetivo0 != nulo:",
                           "\t\t\tposicion_global = posicion_global.mover_hacia(objetivo0.posicion_global, VELOCIDAD * delta)"};
        QTest::newRow("moverse solo, personaje") << ana << 0 << true << 1 << B("solo", {"izquierda"})
                                                 << QStringList{"\tvelocidad = Par(-1, 0) * VELOCIDAD"};
        QTest::newRow("moverse solo, moneda") << "pieza_2" << 0 << true << 1 << B("solo", {"abajo"})
                                              << QStringList{"\trumbo_solo = Par(0, 1) * VELOCIDAD"};
        // Seen from the side only velocidad.x is written, whatever axis was chosen, so that
        // walking does not overwrite the vertical speed that a jump sets.
        QTest::newRow("caminar de costado, sea cual sea el eje")
            << ana << 0 << true << 1 << B("caminar_flechas", {"vertical"})
            << QStringList{"\tvelocidad.x = " + kH + " * VELOCIDAD"};
        QTest::newRow("caminar desde arriba, vertical")
            << ana << 1 << true << 1 << B("caminar_flechas", {"vertical"})
            << QStringList{"\tvelocidad = Par(0, " + kV + ") * VELOCIDAD"};
        // Two arrows at once give (1, 1), whose length is about 1.41. Limiting it to 1.0 keeps
        // diagonal walking as fast as straight walking; with a single axis the limit is not
        // needed.
        QTest::newRow("caminar desde arriba, para todos lados")
            << ana << 1 << true << 1 << B("caminar_flechas", {"todos"})
            << QStringList{"\tvelocidad = Par(" + kH + ", " + kV + ").limitar_longitud(1.0) * VELOCIDAD"};
        QTest::newRow("caminar desde arriba sin valor")
            << ana << 1 << true << 1 << B("caminar_flechas")
            << QStringList{"\tvelocidad = Par(" + kH + ", " + kV + ").limitar_longitud(1.0) * VELOCIDAD"};
        // In space the speed moves towards its target by at most 500 * delta per call instead of
        // taking it at once.
        QTest::newRow("caminar en el espacio, horizontal")
            << ana << 2 << true << 1 << B("caminar_flechas", {"horizontal"})
            << QStringList{"\tvelocidad = velocidad.mover_hacia(Par(" + kH + ", 0) * VELOCIDAD, 500 * delta)"};
        // A jump is only written under a floor check. Here the enclosing si_piso already provides
        // it, so no second one appears.
        QTest::newRow("saltar en el piso")
            << ana << 0 << true << 1 << B("si_piso", {}, {B("saltar"), B("sonar", {"salto"})})
            << QStringList{"\tsi esta_en_piso():", "\t\tvelocidad.y = SALTO", "\t\tSonidos.hacer_sonar(\"salto\")"};
        // Time passes during a pause and the piece may have left the floor, so what was checked
        // before no longer holds and the jump gets its own check again.
        QTest::newRow("saltar en el piso después de esperar")
            << ana << 0 << false << 1 << B("si_piso", {}, {B("esperar", {"1"}), B("saltar")})
            << QStringList{"\tsi esta_en_piso():",
                           "\t\tesperar Escenas.pausa(1)",
                           "\t\tsi esta_en_piso():", "\t\t\tvelocidad.y = SALTO"};
        // La pausa de un cuerpo anidado también cuenta para lo que viene después de él.
        QTest::newRow("saltar en el piso después de repetir con una pausa")
            << ana << 0 << false << 1
            << B("si_piso", {}, {B("repetir", {"2"}, {B("esperar", {"1"})}), B("saltar")})
            << QStringList{"\tsi esta_en_piso():", "\t\tpor_cada _vuelta1 en rango(a_entero(2)):",
                           "\t\t\tesperar Escenas.pausa(1)",
                           "\t\tsi esta_en_piso():", "\t\t\tvelocidad.y = SALTO"};
        // The pause sits in a branch that may not run, but it might, so it still cancels the
        // earlier floor check for what follows.
        QTest::newRow("saltar en el piso después de un si con la pausa adentro")
            << ana << 0 << false << 1
            << B("si_piso", {}, {B("si_tecla", {"espacio"}, {B("sonar_esperar", {"golpe"})}), B("saltar")})
            << QStringList{"\tsi esta_en_piso():", "\t\tsi EntradaDatos.accion_recien_presionada(\"espacio\"):",
                           "\t\t\tesperar Sonidos.hacer_sonar(\"golpe\")",
                           "\t\tsi esta_en_piso():", "\t\t\tvelocidad.y = SALTO"};
        // Desde la segunda vuelta, el salto viene después de la pausa de la vuelta anterior.
        QTest::newRow("saltar al principio de un repetir con una pausa")
            << ana << 0 << false << 1
            << B("si_piso", {}, {B("repetir", {"2"}, {B("saltar"), B("esperar", {"1"})})})
            << QStringList{"\tsi esta_en_piso():", "\t\tpor_cada _vuelta1 en rango(a_entero(2)):",
                           "\t\t\tsi esta_en_piso():", "\t\t\t\tvelocidad.y = SALTO",
                           "\t\t\tesperar Escenas.pausa(1)"};
        // The counterpart of the rows above: a nested body without pauses leaves the floor check
        // valid, and the jump stays bare.
        QTest::newRow("saltar después de un cuerpo sin pausas")
            << ana << 0 << false << 1 << B("si_piso", {}, {B("repetir", {"2"}, {B("mostrar")}), B("saltar")})
            << QStringList{"\tsi esta_en_piso():", "\t\tpor_cada _vuelta1 en rango(a_entero(2)):",
                           "\t\t\tvisible = verdadero", "\t\tvelocidad.y = SALTO"};
        QTest::newRow("saltar fuera del piso") << ana << 0 << true << 1 << B("saltar")
                                               << QStringList{"\tsi esta_en_piso():", "\t\tvelocidad.y = SALTO"};
        QTest::newRow("saltar no sirve para el enemigo") << "pieza_5" << 0 << true << 1 << B("saltar") << QStringList{};
        // Physics code runs every frame and cannot wait, so a plain wait disappears. Blocks that
        // do something besides waiting lose only the wait, as the sound in the next row does.
        QTest::newRow("esperar en la física no va") << ana << 0 << true << 1 << B("esperar", {"2"}) << QStringList{};
        QTest::newRow("sonar y esperar en la física")
            << ana << 0 << true << 1 << B("sonar_esperar", {"golpe"}) << QStringList{"\tSonidos.hacer_sonar(\"golpe\")"};
        QTest::newRow("sonar y esperar fuera de la física")
            << ana << 0 << false << 1 << B("sonar_esperar") << QStringList{"\tesperar Sonidos.hacer_sonar(\"campana\")"};
        QTest::newRow("decir un rato en la física")
            << ana << 0 << true << 1 << B("decir_segundos", {"Chau", "1,5"})
            << QStringList{"\tescribir_mensajes(\"Ana\" + \": \" + \"Chau\")",
                           "\tGlobos.decir_un_rato(este_nodo, \"Chau\", 1.5, 64.0)"};
        // An unknown block takes its whole body with it: the nested "mostrar" is not written
        // either.
        QTest::newRow("bloque desconocido con cuerpo") << ana << 0 << false << 1
                                                       << B("nada", {"1"}, {B("mostrar")}) << QStringList{};
        QTest::newRow("evento dentro de una pila") << ana << 0 << false << 1 << B("al_empezar") << QStringList{};
        QTest::newRow("mostrar variable") << "pieza_4" << 0 << false << 1 << B("mostrar_variable", {"vidas"})
                                          << QStringList{"\ttexto = \"Vidas\" + \": \" + a_texto(a_entero(Marcador.vidas))"};
        QTest::newRow("mostrar sensor")
            << "pieza_4" << 0 << false << 1 << B("mostrar_sensor", {"temperatura_agua"})
            << QStringList{"\ttexto = \"La temperatura del agua\" + \": \" + a_texto(a_entero(Sensores.medida(\"temperatura_agua\")))"};
        // Label and argument are resolved separately. The label is the raw value with a capital
        // letter and its quote escaped, while the argument goes through the sensor lookup and
        // falls back to "luz".
        QTest::newRow("mostrar sensor desconocido")
            << "pieza_4" << 0 << false << 1 << B("mostrar_sensor", {"xyz\""})
            << QStringList{"\ttexto = \"Xyz\\\"\" + \": \" + a_texto(a_entero(Sensores.medida(\"luz\")))"};
        // The three slots fall back independently: "x" to puntos, "!=" to >= and "a" to 0.
        QTest::newRow("si variable con valores que no sirven")
            << ana << 0 << false << 1 << B("si_variable", {"x", "!=", "a"})
            << QStringList{"\tsi Marcador.puntos >= 0:", "\t\tpendiente"};
        QTest::newRow("poner: la variable va primero") << ana << 0 << false << 1 << B("poner", {"nivel", "2"})
                                                       << QStringList{"\tMarcador.nivel = 2"};
        // Direction and power are joined into one text. The number keeps its decimals in the line,
        // 75,5 as 75.5, and is made an integer only when the script runs.
        QTest::newRow("robot") << ana << 0 << false << 1 << B("robot_mover", {"atras", "75,5"})
                               << QStringList{"\tSensores.mandar(\"mover\", \"atras,\" + a_texto(a_entero(75.5)))"};
        QTest::newRow("escena borrada") << ana << 0 << false << 1 << B("ir_escena", {"escena_7"})
                                        << QStringList{"\tEscenas.ir_a(\"escena_1\")"};
        QTest::newRow("disfraz") << "pieza_3" << 0 << false << 1 << B("cambiar_disfraz", {"perro"})
                                 << QStringList{"\t$Aspecto.poner_imagen(\"perro.png\")"};
        QTest::newRow("disfraz que no está") << "pieza_3" << 0 << false << 1 << B("cambiar_disfraz", {"nadie"})
                                             << QStringList{"\t$Aspecto.poner_imagen(\"\")"};
        QTest::newRow("avisar") << ana << 0 << false << 1 << B("avisar", {"Fin \\o/"})
                                << QStringList{"\tEscenas.avisar(\"Fin \\\\o/\")"};
        // En cada cuadro la copia entra enseguida (cuenta para el tope); en un evento, al final del cuadro.
        QTest::newRow("copia en cada cuadro") << ana << 0 << true << 1 << B("copia")
                                              << QStringList{"\t_crear_copia(verdadero)"};
        QTest::newRow("copia en un evento") << ana << 0 << false << 1 << B("copia") << QStringList{"\t_crear_copia()"};
    }
    void bloques() {
        QFETCH(QString, pieza);
        QFETCH(int, tipoDeJuego);
        QFETCH(bool, fisica);
        QFETCH(int, profundidad);
        QFETCH(Bloque, bloque);
        QFETCH(QStringList, esperado);
        Obra obra = obraDePrueba();
        obra.tipo = static_cast<TipoDeJuego>(tipoDeJuego);
        // Only the game and the piece are given here; the remaining fields keep their defaults,
        // and the physics flag is set afterwards from the row.
        Armado armado{&obra, obra.pieza(pieza)};
        armado.enFisica = fisica;
        QStringList lineas;
        generar({bloque}, profundidad, armado, lineas);
        QCOMPARE(lineas, esperado);
    }

    // The piece's name is user text as well: its quotes are escaped and its braces stay.
    // "{nombre}" inside the message must not be replaced by that name. Depth 0 shows lines without
    // tabs.
    void nombreConMarcas() {
        Obra obra = obraDePrueba();
        obra.piezas[0].nombre = QStringLiteral("Ana {n} \"{0}\"");
        Armado armado{&obra, &obra.piezas[0]};
        QStringList lineas;
        generar({B("decir", {"{nombre}"})}, 0, armado, lineas);
        QCOMPARE(lineas, (QStringList{"Globos.decir(este_nodo, \"{nombre}\", 64.0)",
                                      "escribir_mensajes(\"Ana {n} \\\"{0}\\\"\" + \": \" + \"{nombre}\")"}));
    }

    void contadorYUsados() {
        const Obra obra = obraDePrueba();
        Armado armado{&obra, &obra.piezas.first()};
        armado.enFisica = true;
        QStringList lineas;
        // Cada bloque escrito cuenta, use o no "{n}"; un contenedor toma su número antes que su cuerpo.
        generar({B("mostrar"), B("esperar"), B("repetir", {"2"}, {B("repetir", {"1"})}), B("seguir", {"pieza_2"}),
                 B("saltar"), B("nada")},
                1, armado, lineas);
        // Index 0 is "mostrar"; "esperar" writes nothing in physics, so the outer loop follows at
        // once. Its inner loop is empty and adds a "pendiente" at index 3, which puts the follow
        // variable at index 4.
        QCOMPARE(lineas.at(1), QStringLiteral("\tpor_cada _vuelta1 en rango(a_entero(2)):"));
        QCOMPARE(lineas.at(2), QStringLiteral("\t\tpor_cada _vuelta2 en rango(a_entero(1)):"));
        QCOMPARE(lineas.at(4), QStringLiteral("\tvariable objetivo3: Nodo2D = _pieza(\"pieza_2\")"));
        // Numbers go out as mostrar 0, outer repetir 1, inner repetir 2, seguir 3 and saltar 4,
        // leaving 5 as the next one. "esperar" and "nada" write nothing and take no number.
        QCOMPARE(armado.contador, 5);
        // Only blocks that wrote lines are recorded, once each even when repeated, plus "_pieza",
        // the helper that seguir calls.
        QCOMPARE(armado.usados, (QSet<QString>{"mostrar", "repetir", "seguir", "_pieza", "saltar"}));
        // Both flags come back as they were before the call, although saltar needs a floor check
        // while it is being written.
        QVERIFY(armado.enFisica);
        QVERIFY(!armado.enPiso);
    }

    void cuerposYValores() {
        Obra obra = obraDePrueba();
        Pieza& pieza = obra.piezas[0];
        // The stacks cover a repeated value, an empty stack, one that does not begin with an
        // event, and an event with nothing below it.
        pieza.guion = {Pila{{}, {B("cada", {"1"}), B("mostrar")}}, Pila{{}, {B("cada", {"2"}), B("esconder")}},
                       Pila{{}, {B("cada", {"1"}), B("girar", {"5"})}}, Pila{{}, {}},
                       Pila{{}, {B("al_apretar"), B("mostrar")}}, Pila{{}, {B("mostrar"), B("esconder")}},
                       Pila{{}, {B("cada", {"1"})}}};
        // Values are listed once, in order of first appearance, so the later stacks with "1" add
        // nothing. An event without values yields one empty text, which differs from the empty
        // list of an event the piece does not have.
        QCOMPARE(valoresDe(pieza, "cada"), (QStringList{"1", "2"}));
        QCOMPARE(valoresDe(pieza, "al_apretar"), (QStringList{""}));
        QCOMPARE(valoresDe(pieza, "al_clic"), QStringList{});
        Armado armado{&obra, &pieza};
        // With 0 as last argument the value filters: "1" picks the first and third stacks and
        // joins their bodies in script order, and the stack with only its event adds no line.
        QCOMPARE(cuerpoDe(pieza, "cada", 1, armado, true, "1", 0), (QStringList{"\tvisible = verdadero", "\trotacion += 5"}));
        // The physics flag passed to cuerpoDe applies only while the body is written; Armado gets
        // its own value back.
        QVERIFY(!armado.enFisica);
        // With 1 as last argument "x" excludes nothing, although no stack has that value: all the
        // "cada" bodies are joined.
        QCOMPARE(cuerpoDe(pieza, "cada", 2, armado, false, "x", 1),
                 (QStringList{"\t\tvisible = verdadero", "\t\tvisible = falso", "\t\trotacion += 5"}));
        // Un evento sin valores solo coincide con el valor vacío.
        QCOMPARE(cuerpoDe(pieza, "al_apretar", 1, armado, false, "", 0), QStringList{"\tvisible = verdadero"});
        QCOMPARE(cuerpoDe(pieza, "al_apretar", 1, armado, false, "espacio", 0), QStringList{});
        // Solo el evento: no hay líneas.
        QCOMPARE(cuerpoDe(pieza, "al_clic", 1, armado, false, "", 1), QStringList{});
    }

    void disfraces() {
        Obra obra = obraDePrueba();
        Pieza& fondo = obra.piezas[2];
        fondo.masDisfraces = {"perro", "", "gato", "ladrido", "nadie"};
        // The piece's own image goes first and the extra costumes follow. The empty id, the
        // repeated "gato", the sound "ladrido" and the unknown "nadie" are skipped, which leaves
        // two files.
        QCOMPARE(archivosDeDisfraces(obra, fondo), (QStringList{"gato_1.png", "perro.png"}));
        QVERIFY(aspectoConImagen(obra, fondo));
        // La imagen nombra un recurso que ya no está y no hay bloques de disfraz.
        Pieza& pared = obra.piezas[5];
        QCOMPARE(archivosDeDisfraces(obra, pared), QStringList{});
        QVERIFY(!aspectoConImagen(obra, pared));
        // A costume block makes the piece need an image-capable look even without a usable image.
        // Here it is two containers deep, so the search has to go down through nested bodies.
        pared.guion = {Pila{{}, {B("al_empezar"), B("repetir", {"2"}, {B("si_toco", {}, {B("siguiente_disfraz")})})}}};
        QVERIFY(aspectoConImagen(obra, pared));
        // The stack has no event on top, yet its costume block counts all the same.
        pared.guion = {Pila{{}, {B("cambiar_disfraz", {"perro"})}}};
        QVERIFY(aspectoConImagen(obra, pared));
    }
};

MI_TOLVO_PRUEBA(ArmadoPrueba)
#include "armado_prueba.moc"
