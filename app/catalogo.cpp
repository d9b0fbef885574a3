// Las 69 definiciones de bloques, en el orden de la paleta.
#include "app/bloques.h"

namespace quimbal {

namespace {

using T = TipoHueco;

// bloqueNuevo copies valor into the new block, so this is what the hole shows before anyone edits
// it. fromUtf8 is needed for signs such as the «¡» in some of the rows.
Hueco h(TipoHueco tipo, const char* valor = "") {
    return Hueco{tipo, QString::fromUtf8(valor)};
}

// The values follow the order in which DefBloque declares its fields, so moving a field there
// means changing this too. declaracion stays empty, and a row that needs one sets it afterwards,
// as ir_y_venir does. Saved games refer to a block by id and to its values by position: after
// renaming an id, leerObra answers Nueva for files that use the old one, and reordering huecos
// would mix up the saved values.
DefBloque fila(const char* id, const char* categoria, int forma, const char* texto, QList<Hueco> huecos,
               const char* codigo, const QStringList& modelos = {}) {
    return DefBloque{QString::fromUtf8(id), QString::fromUtf8(categoria), forma, QString::fromUtf8(texto),
                     huecos, QString::fromUtf8(codigo), modelos, QString()};
}

// Los grupos de modelos que usan las filas.
const QStringList& kPersonajes() {
    // A static inside a function is built at its first call, so this list is ready when the rows
    // ask for it, whatever the order in which the program's globals are initialised. sirveEn
    // compares these texts with modelo exactly.
    static const QStringList lista{QStringLiteral("personaje"), QStringLiteral("enemigo")};
    return lista;
}

// Limits al_tocarme, the event that opens the starting pile of these three models.
const QStringList& kAreas() {
    static const QStringList lista{QStringLiteral("moneda"), QStringLiteral("trampa"), QStringLiteral("meta")};
    return lista;
}

// Limits the blocks whose template assigns to texto: cambiar_texto, mostrar_sensor and
// mostrar_variable.
const QStringList& kCarteles() {
    static const QStringList lista{QStringLiteral("cartel"), QStringLiteral("marcador"),
                                   QStringLiteral("letrero")};
    return lista;
}

// Repeats the models of kPersonajes and kAreas and adds plataforma and pared. The lists aren't
// linked, so a model added to one of those has to be added here as well if it should get these
// blocks.
const QStringList& kCuerpos() {
    static const QStringList lista{QStringLiteral("personaje"), QStringLiteral("enemigo"),
                                   QStringLiteral("moneda"),    QStringLiteral("trampa"),
                                   QStringLiteral("meta"),      QStringLiteral("plataforma"),
                                   QStringLiteral("pared")};
    return lista;
}

// Derived from kCuerpos, so a model added there arrives here by itself. telon gets the blocks that
// act on $Aspecto, but not those limited to kCuerpos, such as al_clic or copia.
const QStringList& kConAspecto() {
    static const QStringList lista = kCuerpos() + QStringList{QStringLiteral("telon")};
    return lista;
}

// Keeps saltar and si_enemigo from enemigo, which shares the blocks limited to kPersonajes.
const QStringList& soloPersonaje() {
    static const QStringList lista{QStringLiteral("personaje")};
    return lista;
}

// These rows all have forma 0. al_recibir starts with the same text as avisar in control, so a new
// pair of them already matches with nothing typed.
void eventos(QList<DefBloque>& c) {
    c << fila("al_empezar", "Eventos", 0, "Al empezar", {}, "")
      << fila("todo_el_tiempo", "Eventos", 0, "Todo el tiempo", {}, "")
      << fila("al_apretar", "Eventos", 0, "Cuando se aprieta {0}", {h(T::Tecla, "espacio")}, "")
      << fila("al_clic", "Eventos", 0, "Cuando me hacen clic", {}, "", kCuerpos())
      << fila("al_tocarme", "Eventos", 0, "Cuando me toca un personaje", {}, "", kAreas())
      << fila("cada", "Eventos", 0, "Cada {0} segundos", {h(T::Numero, "1")}, "")
      << fila("al_recibir", "Eventos", 0, "Cuando llega el aviso {0}", {h(T::Texto, "¡Ganaste!")}, "")
      << fila("al_ser_copia", "Eventos", 0, "Cuando soy una copia", {}, "", kCuerpos())
      << fila("al_empezar_escena", "Eventos", 0, "Cuando empieza la escena {0}", {h(T::Escena, "escena_1")}, "");
}

void movimiento(QList<DefBloque>& c) {
    // A row with no model list is offered to any modelo. In the templates, \n and \t belong to the
    // generated code: they put the action on its own line, indented under its condition.
    c << fila("caminar_flechas", "Movimiento", 1, "Caminar con las flechas {0}", {h(T::Ejes, "todos")}, "",
              kPersonajes())
      << fila("saltar", "Movimiento", 1, "Saltar", {}, "si esta_en_piso():\n\tvelocidad.y = SALTO",
              soloPersonaje())
      << fila("gravedad", "Movimiento", 1, "Caer con la gravedad", {},
              "si es_falso esta_en_piso():\n\tvelocidad.y += GRAVEDAD * delta", kPersonajes());
    // Kept in a variable so that declaracion can be added before the row goes into the list, since
    // the list receives a copy. The template flips sentido at a wall and must still find it on the
    // next pass, hence a declaration apart from the template. Starting at -1, the movement goes
    // towards negative x first, and the first wall turns it to 1.
    DefBloque irYVenir = fila("ir_y_venir", "Movimiento", 1, "Ir y venir", {},
                              "si esta_en_pared():\n\tsentido = -sentido\nvelocidad.x = sentido * VELOCIDAD",
                              kPersonajes());
    irYVenir.declaracion = QStringLiteral("variable sentido: Entero = -1");
    // The marks go by hole number and not by place: in mover, {0} is 10 and {1} is derecha, and
    // the template uses them in reverse, direction times amount. arriba_al_azar keeps the x range
    // of al_azar, 40 to 920, but fixes y at -20.
    c << irYVenir
      << fila("solo", "Movimiento", 1, "Moverme solo hacia {0}", {h(T::Direccion, "abajo")}, "")
      << fila("seguir", "Movimiento", 1, "Seguir a {0}", {h(T::Pieza)}, "")
      << fila("quieto", "Movimiento", 1, "Quedarme quieto", {}, "velocidad = Par(0, 0)", kPersonajes())
      << fila("mover", "Movimiento", 1, "Mover {0} hacia {1}", {h(T::Numero, "10"), h(T::Direccion, "derecha")},
              "posicion += {1} * {0}")
      << fila("ir_a", "Movimiento", 1, "Ir a x {0} y {1}", {h(T::Numero, "480"), h(T::Numero, "270")},
              "posicion = Par({0}, {1})")
      << fila("al_azar", "Movimiento", 1, "Ir a un lugar al azar", {},
              "posicion = Par(aleatorio_entero_entre(40, 920), aleatorio_entero_entre(40, 440))")
      << fila("arriba_al_azar", "Movimiento", 1, "Ir arriba, a un lugar al azar", {},
              "posicion = Par(aleatorio_entero_entre(40, 920), -20)")
      << fila("girar", "Movimiento", 1, "Girar {0} grados", {h(T::Numero, "15")}, "rotacion += {0}");
}

void apariencia(QList<DefBloque>& c) {
    // Besides the numbered marks, some templates carry {alto} and {nombre}, which no hole
    // supplies. tamano is a percentage: 150 / 100.0 gives a scale of 1.5 on both axes.
    // decir_segundos writes its message before the line with esperar; placed after it, the message
    // would come out when the time is already over.
    c << fila("mostrar", "Apariencia", 1, "Mostrarme", {}, "visible = verdadero")
      << fila("esconder", "Apariencia", 1, "Esconderme", {}, "visible = falso")
      << fila("color", "Apariencia", 1, "Cambiar mi color a {0}", {h(T::Color, "#2F9E44")}, "$Aspecto.color = {0}",
              kConAspecto())
      << fila("tamano", "Apariencia", 1, "Cambiar mi tamaño a {0} %", {h(T::Numero, "150")},
              "escala = Par({0} / 100.0, {0} / 100.0)")
      << fila("decir", "Apariencia", 1, "Decir {0}", {h(T::Texto, "¡Hola!")},
              "Globos.decir(este_nodo, {0}, {alto})\nescribir_mensajes({nombre} + \": \" + {0})")
      << fila("decir_segundos", "Apariencia", 1, "Decir {0} durante {1} segundos",
              {h(T::Texto, "¡Hola!"), h(T::Numero, "2")},
              "escribir_mensajes({nombre} + \": \" + {0})\n"
              "esperar Globos.decir_un_rato(este_nodo, {0}, {1}, {alto})")
      << fila("pensar", "Apariencia", 1, "Pensar {0}", {h(T::Texto, "Mmm\u2026")},
              "Globos.pensar(este_nodo, {0}, {alto})")
      << fila("cambiar_disfraz", "Apariencia", 1, "Cambiar mi disfraz a {0}", {h(T::Disfraz)},
              "$Aspecto.poner_imagen({0})", kConAspecto())
      << fila("siguiente_disfraz", "Apariencia", 1, "Siguiente disfraz", {}, "$Aspecto.siguiente_imagen()",
              kConAspecto())
      << fila("ir_escena", "Apariencia", 1, "Ir a la escena {0}", {h(T::Escena, "escena_1")}, "Escenas.ir_a({0})")
      << fila("siguiente_escena", "Apariencia", 1, "Ir a la siguiente escena", {}, "Escenas.siguiente()")
      << fila("cambiar_texto", "Apariencia", 1, "Cambiar el texto a {0}", {h(T::Texto, "¡Ganaste!")},
              "texto = {0}", kCarteles());
}

void sonidoYMusica(QList<DefBloque>& c) {
    // sonar and sonar_esperar make the same call and differ in the esperar before it. In the same
    // way, musica_una_vez is musica with falso as a second argument, so a change to either call
    // has to be made in both rows.
    c << fila("sonar", "Sonido", 1, "Hacer sonar {0}", {h(T::Sonido, "moneda")}, "Sonidos.hacer_sonar({0})")
      << fila("sonar_esperar", "Sonido", 1, "Hacer sonar {0} y esperar que termine", {h(T::Sonido, "campana")},
              "esperar Sonidos.hacer_sonar({0})")
      << fila("volumen_efectos", "Sonido", 1, "Volumen de los efectos en {0} %", {h(T::Numero, "80")},
              "Sonidos.volumen_efectos({0})")
      << fila("parar_efectos", "Sonido", 1, "Parar todos los efectos", {}, "Sonidos.parar_efectos()")
      << fila("musica", "Música", 1, "Reproducir la música {0}", {h(T::Musica, "alegre")},
              "Sonidos.reproducir_musica({0})")
      << fila("musica_una_vez", "Música", 1, "Reproducir la música {0} una sola vez", {h(T::Musica, "misterio")},
              "Sonidos.reproducir_musica({0}, falso)")
      << fila("pausar_musica", "Música", 1, "Pausar la música", {}, "Sonidos.pausar_musica()")
      << fila("seguir_musica", "Música", 1, "Seguir con la música", {}, "Sonidos.seguir_musica()")
      << fila("parar_musica", "Música", 1, "Parar la música", {}, "Sonidos.parar_musica()")
      << fila("volumen", "Música", 1, "Volumen de la música en {0} %", {h(T::Numero, "50")},
              "Sonidos.volumen_musica({0})");
}

// Sensores is filled in two parts, here and in sensoresSegundos. The palette keeps the catalogue
// order when it filters by category, so these rows come before the ones added there.
void sensoresPrimeros(QList<DefBloque>& c) {
    // {cuerpo} marks the place of the blocks held in dentro, and the templates of forma 2 all have
    // it; without it those blocks would have nowhere to go. It has no tab before it, unlike the
    // fixed bodies of saltar and gravedad, so its indent isn't part of the template.
    c << fila("si_tecla", "Sensores", 2, "Si se aprieta {0}", {h(T::Tecla, "espacio")},
              "si EntradaDatos.accion_recien_presionada({0}):\n{cuerpo}")
      << fila("si_apretada", "Sensores", 2, "Si está apretada {0}", {h(T::Tecla, "flecha derecha")},
              "si EntradaDatos.accion_presionada({0}):\n{cuerpo}")
      << fila("si_toco", "Sensores", 2, "Si toco a {0}", {h(T::Pieza)}, "si _toco({0}):\n{cuerpo}", kCuerpos())
      << fila("si_piso", "Sensores", 2, "Si estoy en el piso", {}, "si esta_en_piso():\n{cuerpo}", kPersonajes())
      << fila("si_enemigo", "Sensores", 2, "Si choco con un enemigo", {}, "si _choque_con_enemigo():\n{cuerpo}",
              soloPersonaje());
}

void control(QList<DefBloque>& c) {
    // The hole may hold a number with decimals, so a_entero converts it before rango counts with
    // it. {n} is part of the loop variable's name, which leaves room for a repetir inside another
    // to count with a different variable.
    c << fila("repetir", "Control", 2, "Repetir {0} veces", {h(T::Numero, "3")},
              "por_cada _vuelta{n} en rango(a_entero({0})):\n{cuerpo}")
      << fila("esperar", "Control", 1, "Esperar {0} segundos", {h(T::Numero, "1")},
              "esperar Escenas.pausa({0})")
      << fila("copia", "Control", 1, "Crear una copia de mí", {}, "_crear_copia()", kCuerpos())
      << fila("avisar", "Control", 1, "Avisar a todos {0}", {h(T::Texto, "¡Ganaste!")},
              "Escenas.avisar({0})")
      << fila("de_nuevo", "Control", 1, "Empezar el juego de nuevo", {},
              "Escenas.de_nuevo()")
      << fila("desaparecer", "Control", 1, "Desaparecer", {}, "eliminar()")
      // Pausar el árbol no corta la función que está corriendo: «entregar» sí, así no corre nada
      // de lo que sigue.
      << fila("detener", "Control", 1, "Terminar el juego", {}, "obtener_arbol().pausado = verdadero\nentregar");
}

void sensoresSegundos(QList<DefBloque>& c) {
    // al_sensor is an event by its forma but appears under Sensores, because the palette goes by
    // categoria. The comparison is a hole too: with its starting values si_sensor tests distancia
    // < 20. hay_medida comes first in the condition, so the body depends on there being a reading
    // and not just on what medida returns.
    c << fila("al_sensor", "Sensores", 0, "Cuando {0} {1} {2}",
              {h(T::Sensor, "luz"), h(T::Comparacion, "<"), h(T::Numero, "30")}, "")
      << fila("si_sensor", "Sensores", 2, "Si {0} {1} {2}",
              {h(T::Sensor, "distancia"), h(T::Comparacion, "<"), h(T::Numero, "20")},
              "si Sensores.hay_medida({0}) y_ademas Sensores.medida({0}) {1} {2}:\n{cuerpo}")
      << fila("si_boton_robot", "Sensores", 2, "Si está apretado el botón de la placa", {},
              "si Sensores.hay_medida(\"boton\") y_ademas Sensores.medida(\"boton\") >= 1:\n{cuerpo}")
      << fila("mostrar_sensor", "Sensores", 1, "Mostrar {0} en este cartel", {h(T::Sensor, "luz")},
              "texto = {etiqueta0} + \": \" + a_texto(a_entero(Sensores.medida({0})))", kCarteles());
}

void robot(QList<DefBloque>& c) {
    // An order is sent as a name and a value. In robot_mover {0} is inside the quotes, so it must
    // go in as a bare word: adelante and 50 make the text «adelante,50». The two light blocks
    // share the name led and differ in the 1 or 0.
    c << fila("robot_mover", "Robot", 1, "Mover el robot hacia {0} al {1} %",
              {h(T::DireccionRobot, "adelante"), h(T::Numero, "50")},
              "Sensores.mandar(\"mover\", \"{0},\" + a_texto(a_entero({1})))")
      << fila("robot_parar", "Robot", 1, "Parar el robot", {}, "Sensores.mandar(\"parar\", 1)")
      << fila("robot_luz", "Robot", 1, "Prender la luz del robot", {}, "Sensores.mandar(\"led\", 1)")
      << fila("robot_apagar", "Robot", 1, "Apagar la luz del robot", {}, "Sensores.mandar(\"led\", 0)")
      << fila("robot_pitar", "Robot", 1, "Hacer pitar el robot", {}, "Sensores.mandar(\"pitar\", 1)");
}

void variables(QList<DefBloque>& c) {
    // The variable's mark follows «Marcador.» directly, so its value is used as a member name: the
    // starting values of sumar give Marcador.puntos += 1, and those of si_variable test
    // Marcador.puntos >= 10.
    c << fila("sumar", "Variables", 1, "Sumar {0} a {1}", {h(T::Numero, "1"), h(T::Variable, "puntos")},
              "Marcador.{1} += {0}")
      << fila("restar", "Variables", 1, "Restar {0} a {1}", {h(T::Numero, "1"), h(T::Variable, "vidas")},
              "Marcador.{1} -= {0}")
      // Acá la variable va primero: los bloques guardados cuentan con este orden.
      << fila("poner", "Variables", 1, "Poner {0} en {1}", {h(T::Variable, "puntos"), h(T::Numero, "0")},
              "Marcador.{0} = {1}")
      << fila("si_variable", "Variables", 2, "Si {0} {1} {2}",
              {h(T::Variable, "puntos"), h(T::Comparacion, ">="), h(T::Numero, "10")},
              "si Marcador.{0} {1} {2}:\n{cuerpo}")
      << fila("mostrar_variable", "Variables", 1, "Mostrar {0} en este cartel", {h(T::Variable, "puntos")},
              "texto = {etiqueta0} + \": \" + a_texto(a_entero(Marcador.{0}))", kCarteles());
}

// The order of these calls and of the rows inside them is the order of the catalogue. A new row
// belongs where it should appear among the others of its categoria, not necessarily at the end.
QList<DefBloque> armarCatalogo() {
    QList<DefBloque> c;
    // This reserves capacity and sets no limit: the list still grows if more rows are added.
    c.reserve(69);
    eventos(c);
    movimiento(c);
    apariencia(c);
    sonidoYMusica(c);
    sensoresPrimeros(c);
    control(c);
    sensoresSegundos(c);
    robot(c);
    variables(c);
    return c;
}

}  // namespace

// The list is built once, at the first call, and is const from then on, so the address of an
// element stays valid; PaletaBloques keeps such addresses in bloques. The functions that fill it
// must not call catalogo, defBloque or bloqueNuevo, because that would enter this same
// initialisation while it is still running.
const QList<DefBloque>& catalogo() {
    static const QList<DefBloque> lista = armarCatalogo();
    return lista;
}

}  // namespace quimbal
