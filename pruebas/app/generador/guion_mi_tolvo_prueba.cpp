/*
 * Checks the text that guionMiTolvo writes for a piece, mostly as whole scripts against lines
 * spelled out by hand. Small builders make the blocks, stacks and pieces, and other helpers supply
 * the runs of lines that several expected scripts share. Those scripts are put together in output
 * order: header comment, constants and variables, start function, the all-the-time function, event
 * functions, scenes, notices, and last the support functions some blocks need. The two data-driven
 * tests at the end compare two generated scripts with each other instead. Tests share no state, as
 * each builds its own Obra.
 */
#include "app/generador/guion_mi_tolvo.h"

#include "comun/prueba.h"

using namespace quimbal;

namespace {

// Values are positional and are text even when they mean numbers, such as "10" or "0,5", so the
// tests also exercise the conversion to script numbers. The third argument holds nested blocks, as
// in repetir with copia and esperar inside; the defaults let a block like mostrar be written with
// its id alone.
Bloque B(const QString& id, const QStringList& valores = {}, const QList<Bloque>& dentro = {}) {
    return Bloque{id, valores, dentro};
}

// The position is fixed because no expected script depends on where a stack lies. What matters is
// the order of the blocks: the first one names the event, and a stack that starts with anything
// else is left out of the script.
Pila P(const QList<Bloque>& bloques) {
    return Pila{QPointF(16, 16), bloques};
}

// Fields not set here keep the defaults of Pieza. That is why tests that leave velocidad alone
// expect VELOCIDAD to be 250.0, while those that set 100 or 120 expect 100.0 and 120.0. The stacks
// also start empty.
Pieza piezaDe(const QString& id, const QString& nombre, const QString& modelo, QSizeF tamano) {
    Pieza pieza;
    pieza.id = id;
    pieza.nombre = nombre;
    pieza.modelo = modelo;
    pieza.tamano = tamano;
    return pieza;
}

// Las líneas del guion, cada una con su salto: así se ve bien qué se espera.
QString texto(const QStringList& lineas) {
    // The closing line break is part of what is checked. {"a", "b"} becomes "a\nb\n", which splits
    // into "a", "b" and an empty string, so a script with no final break, or with two, does not
    // match.
    return lineas.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Expected as the first line of functions that take no delta, so that blocks using delta work
// there too. The all-the-time function receives delta as a parameter and therefore must not have
// this line.
const QString kDelta = QStringLiteral("\tvariable delta: Decimal = 1.0 / 60.0");
const QString kTraeHecho = QStringLiteral("# Lo que trae de cada una ya viene hecho: se usa sin declararlo.");
// Part of every expected header in this test class, because the start function itself calls
// agregar_a_grupo, even for a piece with no blocks.
const QString kAgregarAGrupo =
    QStringLiteral("#   agregar_a_grupo(grupo: Texto) — la anota en un grupo para encontrarla");

// Takes both numbers as finished script text, so the caller also states the format: a decimal
// point and one decimal, as in "250.0". SALTO is the same in all the tests and is written in
// place.
QStringList constantes(const QString& velocidad, const QString& gravedad) {
    return {"# Cómo es (se cambia en «Cómo es»)", "constante VELOCIDAD: Decimal = " + velocidad,
            "constante SALTO: Decimal = -560.0", "constante GRAVEDAD: Decimal = " + gravedad};
}

// Stops after the group named by the piece's id because what follows depends on the piece: more
// groups, notice connections or timers. Callers add those and then the "Tus bloques" line, which
// must come after them.
QStringList inicioHasta(const QString& id) {
    return {"# Al empezar", "funcion _al_iniciar():", "\t# (Esto lo pone Mi Quimbal para que los bloques funcionen.)",
            kDelta, "\tagregar_a_grupo(\"obra\")", "\tagregar_a_grupo(\"" + id + "\")"};
}

// Las funciones de escena y de aviso cuando no hay pilas para ellas (van al final sin ayudas).
QStringList escenaYAvisoVacios() {
    // There is no blank line at either end, so callers put "" before this run, and another after
    // it when support functions follow. Both functions are expected even with nothing to do,
    // holding just pendiente.
    return {"# Cuando empieza una escena", "funcion _empieza_escena(que_escena: Texto):", kDelta, "\tpendiente", "",
            "# Cuando llega un aviso", "funcion _recibir_aviso(que_aviso: Texto):", kDelta, "\tpendiente"};
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without it. As the class has Q_OBJECT and is defined in a .cpp,
// its moc output has to be included after it.
class GuionMiTolvoPrueba : public QObject {
    Q_OBJECT
private slots:
    // The smallest script there is here: with no stacks, the header, constants and four functions
    // still appear. It is the base to compare with when another test gains lines.
    void telonSinPilas() {
        Obra obra;
        const Pieza fondo = piezaDe("pieza_1", "Fondo", "telon", {480, 270});
        QStringList esperado{"# El guion de «Fondo», armado con bloques en Mi Quimbal.",
                             "basado_en Nodo2D",
                             "",
                             "# Nodo2D hereda de ElementoVisible → NodoBase → Objeto.",
                             kTraeHecho,
                             "# Heredado de NodoBase:",
                             kAgregarAGrupo,
                             ""};
        // Adding a QStringList with << appends its lines one by one, so runs and single strings
        // can be mixed. An empty string stands for a blank line, and these count in the
        // comparison.
        esperado << constantes("250.0", "1300.0") << "" << inicioHasta("pieza_1") << "\t# Tus bloques:"
                 << "\tpendiente" << ""
                 << "# Todo el tiempo" << "funcion _hacer_siempre_con_fisicas(delta: Decimal):" << "\tpendiente" << ""
                 << escenaYAvisoVacios();
        // Both sides are split into lines because QCOMPARE on string lists reports the index of
        // the first difference, which is far easier to find than a mismatch inside one long text.
        QCOMPARE(guionMiTolvo(obra, fondo).split('\n'), texto(esperado).split('\n'));
    }

    void monedaDeFabrica() {
        Obra obra;
        Pieza moneda = piezaDe("pieza_3", "Moneda", "moneda", {28, 28});
        // The stacks come from pilasIniciales, so this test covers two things at once: changing
        // the initial blocks of a coin breaks it just as changing the generator does.
        moneda.guion = pilasIniciales("moneda");
        QStringList esperado{"# El guion de «Moneda», armado con bloques en Mi Quimbal.",
                             "basado_en Area2D",
                             "",
                             "# Area2D hereda de ObjetoConColision → Nodo2D → ElementoVisible → NodoBase → Objeto.",
                             kTraeHecho,
                             "# Heredado de Area2D:",
                             "#   aviso cuerpo_entrando(cuerpo: Nodo2D) — avisa cuando algo entra en la pieza",
                             "# Heredado de NodoBase:",
                             kAgregarAGrupo,
                             "#   eliminar() — la saca del juego",
                             ""};
        // The notice is connected in the start function, before the user's blocks, and its handler
        // comes after the all-the-time function. The group "personajes" checked in the handler has
        // to be the same one that a character joins in its own start function, as the next test
        // expects.
        esperado << constantes("250.0", "1300.0") << "" << inicioHasta("pieza_3")
                 << "\tcuerpo_entrando.conectar_aviso(_al_tocar)" << "\t# Tus bloques:" << "\tpendiente" << ""
                 << "# Todo el tiempo" << "funcion _hacer_siempre_con_fisicas(delta: Decimal):" << "\tpendiente" << ""
                 << "# Cuando me toca un personaje" << "funcion _al_tocar(cuerpo: Nodo2D):" << kDelta
                 << "\tsi cuerpo.esta_en_grupo(\"personajes\"):" << "\t\tSonidos.hacer_sonar(\"moneda\")"
                 << "\t\tMarcador.puntos += 1" << "\t\teliminar()" << "\t\tpendiente" << ""
                 << escenaYAvisoVacios();
        QCOMPARE(guionMiTolvo(obra, moneda).split('\n'), texto(esperado).split('\n'));
    }

    void personajeDeFabrica() {
        Obra obra;
        Pieza ana = piezaDe("pieza_1", "Personaje", "personaje", {48, 64});
        ana.guion = pilasIniciales("personaje");
        // The header is drawn from the whole script, support functions included:
        // cantidad_colisiones and obtener_colision are listed although they are used only in
        // _choque_con_enemigo, at the very end.
        QStringList esperado{
            "# El guion de «Personaje», armado con bloques en Mi Quimbal.",
            "basado_en Personaje2D",
            "",
            "# Personaje2D hereda de CuerpoFisico2D → ObjetoConColision → Nodo2D → ElementoVisible → NodoBase → Objeto.",
            kTraeHecho,
            "# Heredado de Personaje2D:",
            "#   velocidad: Par — hacia dónde y qué tan rápido va (píxeles por segundo)",
            "#   mover_y_deslizar() — avanza con su velocidad y frena contra lo que choca",
            "#   esta_en_piso() -> VerdaderoFalso — si está parado sobre algo",
            "#   cantidad_colisiones() -> Entero — con cuántas cosas chocó recién",
            "#   obtener_colision(numero: Entero) — uno de esos choques: con qué y dónde",
            "# Heredado de NodoBase:",
            kAgregarAGrupo,
            ""};
        // The order inside the all-the-time function matters. Gravity and the keys set velocidad
        // first, and mover_y_deslizar comes after them so that it moves with the values of this
        // same step. The support function is written because a block calls it; the coin, which has
        // no such block, expects none.
        esperado << constantes("250.0", "1300.0") << "" << inicioHasta("pieza_1") << "\tagregar_a_grupo(\"personajes\")"
                 << "\t# Tus bloques:" << "\tpendiente" << ""
                 << "# Todo el tiempo" << "funcion _hacer_siempre_con_fisicas(delta: Decimal):"
                 << "\tsi es_falso esta_en_piso():" << "\t\tvelocidad.y += GRAVEDAD * delta"
                 << "\tvelocidad.x = EntradaDatos.obtener_eje(\"flecha_izquierda\", \"flecha_derecha\") * VELOCIDAD"
                 << "\tsi EntradaDatos.accion_recien_presionada(\"espacio\"):" << "\t\tsi esta_en_piso():"
                 << "\t\t\tvelocidad.y = SALTO" << "\t\t\tSonidos.hacer_sonar(\"salto\")" << "\tsi _choque_con_enemigo():"
                 << "\t\tSonidos.hacer_sonar(\"golpe\")" << "\t\tEscenas.de_nuevo()"
                 << "\tmover_y_deslizar()" << "\tpendiente" << ""
                 << escenaYAvisoVacios() << ""
                 << "# Lo que necesitan algunos bloques (lo pone Mi Quimbal)"
                 << "funcion _choque_con_enemigo() -> VerdaderoFalso:" << "\tpor_cada i en rango(cantidad_colisiones()):"
                 << "\t\tvariable otro: Objeto = obtener_colision(i).obtener_elemento()"
                 << "\t\tsi otro es NodoBase y_ademas otro.esta_en_grupo(\"enemigos\"):" << "\t\t\tentregar verdadero"
                 << "\tentregar falso";
        QCOMPARE(guionMiTolvo(obra, ana).split('\n'), texto(esperado).split('\n'));
    }

    void cartelDePuntosDeFabrica() {
        Obra obra;
        Pieza puntos = piezaDe("pieza_4", "Puntos", "marcador", {200, 40});
        puntos.guion = pilasIniciales("marcador");
        // A label descends from Control and not from Nodo2D, so its chain of types has no Nodo2D
        // in it. The row for texto is listed because the all-the-time function assigns it.
        QStringList esperado{"# El guion de «Puntos», armado con bloques en Mi Quimbal.",
                             "basado_en Etiqueta",
                             "",
                             "# Etiqueta hereda de Control → ElementoVisible → NodoBase → Objeto.",
                             kTraeHecho,
                             "# Heredado de Etiqueta:",
                             "#   texto: Texto — lo que dice el cartel",
                             "# Heredado de NodoBase:",
                             kAgregarAGrupo,
                             ""};
        // The text is assigned in the all-the-time function and not at the start, so the label
        // keeps up with the score. a_entero comes before a_texto, so the score is shown as a whole
        // number.
        esperado << constantes("250.0", "1300.0") << "" << inicioHasta("pieza_4") << "\t# Tus bloques:"
                 << "\tpendiente" << ""
                 << "# Todo el tiempo" << "funcion _hacer_siempre_con_fisicas(delta: Decimal):"
                 << "\ttexto = \"Puntos\" + \": \" + a_texto(a_entero(Marcador.puntos))" << "\tpendiente" << ""
                 << escenaYAvisoVacios();
        QCOMPARE(guionMiTolvo(obra, puntos).split('\n'), texto(esperado).split('\n'));
    }

    // Teclas agrupadas por tecla, relojes por intervalo y sensores por su lista de valores.
    void teclasRelojesYSensores() {
        Obra obra;
        // With gravity off, the constant is still declared, with the value 0.0, so code that names
        // GRAVEDAD needs no special case.
        obra.gravedad = false;
        Pieza tabla = piezaDe("pieza_2", "Tabla", "plataforma", {180, 20});
        tabla.velocidad = 100;
        // Stacks with equal events are deliberately kept apart, to show that they are joined by
        // value and not by being neighbours. Groups are numbered by first appearance: "1" gets
        // timer 0 and "0,5" timer 1, and the later stack with "1" goes into _cada0 after esconder.
        // The sensor with just "nada" tests missing values.
        tabla.guion = {P({B("al_apretar", {"espacio"}), B("mover", {"10", "derecha"})}),
                       P({B("al_apretar", {"flecha derecha"}), B("girar", {"15"})}),
                       P({B("al_apretar", {"espacio"}), B("mostrar")}),
                       P({B("cada", {"1"}), B("esconder")}),
                       P({B("cada", {"0,5"}), B("mostrar")}),
                       P({B("cada", {"1"}), B("ir_a", {"480", "270"})}),
                       P({B("al_sensor", {"luz", "<", "30"}), B("sonar", {"moneda"})}),
                       P({B("al_sensor", {"distancia", ">=", "30"}), B("girar", {"-5"})}),
                       P({B("al_sensor", {"luz", "<", "30"}), B("esconder")}),
                       P({B("al_sensor", {"nada"}), B("mostrar")}),
                       P({B("mostrar"), B("esconder")})};  // suelta: no entra
        // Names count when used bare, so posicion, rotacion, visible and agregar_hijo are listed,
        // the last one because the timers are added as children. The rows follow the order of the
        // inheritance table and not the order of use.
        QStringList esperado{
            "# El guion de «Tabla», armado con bloques en Mi Quimbal.",
            "basado_en ElementoFijo2D",
            "",
            "# ElementoFijo2D hereda de CuerpoFisico2D → ObjetoConColision → Nodo2D → ElementoVisible → NodoBase → Objeto.",
            kTraeHecho,
            "# Heredado de Nodo2D:",
            "#   posicion: Par — dónde está (x, y)",
            "#   rotacion: Decimal — cuánto está girada, en grados",
            "# Heredado de ElementoVisible:",
            "#   visible: VerdaderoFalso — si se ve o está escondida",
            "# Heredado de NodoBase:",
            kAgregarAGrupo,
            "#   agregar_hijo(nodo: NodoBase) — le pone otra cosa adentro",
            ""};
        // One flag per distinct sensor condition makes its function run on the change from false
        // to true, not on every step. With light readings of 40, 25 and 20, "< 30" fires at 25 and
        // stays quiet at 20. Without a reading the flag is left as it was. The incomplete sensor
        // becomes luz >= 0, while its comment keeps "nada" and the two spaces left by the empty
        // values, which must stay in the expected string.
        esperado << constantes("100.0", "0.0") << "variable antes_sensor0: VerdaderoFalso = falso"
                 << "variable antes_sensor1: VerdaderoFalso = falso" << "variable antes_sensor2: VerdaderoFalso = falso"
                 << "" << inicioHasta("pieza_2")
                 << "\tvariable reloj0: Temporizador = Temporizador.crear()" << "\treloj0.tiempo_espera = mayor_de(0.1, 1)"
                 << "\treloj0.inicio_automatico = verdadero" << "\tagregar_hijo(reloj0)"
                 << "\treloj0.tiempo_terminado.conectar_aviso(_cada0)"
                 << "\tvariable reloj1: Temporizador = Temporizador.crear()" << "\treloj1.tiempo_espera = mayor_de(0.1, 0.5)"
                 << "\treloj1.inicio_automatico = verdadero" << "\tagregar_hijo(reloj1)"
                 << "\treloj1.tiempo_terminado.conectar_aviso(_cada1)"
                 << "\t# Tus bloques:" << "\tpendiente" << ""
                 << "# Todo el tiempo" << "funcion _hacer_siempre_con_fisicas(delta: Decimal):"
                 << "\tsi Sensores.hay_medida(\"luz\"):"
                 << "\t\tvariable ahora_sensor0: VerdaderoFalso = Sensores.medida(\"luz\") < 30"
                 << "\t\tsi ahora_sensor0 y_ademas es_falso antes_sensor0:" << "\t\t\t_cuando_sensor0()"
                 << "\t\tantes_sensor0 = ahora_sensor0"
                 << "\tsi Sensores.hay_medida(\"distancia\"):"
                 << "\t\tvariable ahora_sensor1: VerdaderoFalso = Sensores.medida(\"distancia\") >= 30"
                 << "\t\tsi ahora_sensor1 y_ademas es_falso antes_sensor1:" << "\t\t\t_cuando_sensor1()"
                 << "\t\tantes_sensor1 = ahora_sensor1"
                 << "\tsi Sensores.hay_medida(\"luz\"):"
                 << "\t\tvariable ahora_sensor2: VerdaderoFalso = Sensores.medida(\"luz\") >= 0"
                 << "\t\tsi ahora_sensor2 y_ademas es_falso antes_sensor2:" << "\t\t\t_cuando_sensor2()"
                 << "\t\tantes_sensor2 = ahora_sensor2"
                 << "\tsi EntradaDatos.accion_recien_presionada(\"espacio\"):" << "\t\tposicion += Par(1, 0) * 10"
                 << "\t\tvisible = verdadero" << "\t\tpendiente"
                 << "\tsi EntradaDatos.accion_recien_presionada(\"flecha_derecha\"):" << "\t\trotacion += 15"
                 << "\t\tpendiente" << "\tpendiente" << ""
                 << "# Cuando la luz es menos que 30" << "funcion _cuando_sensor0():" << kDelta
                 << "\tSonidos.hacer_sonar(\"moneda\")" << "\tvisible = falso" << "\tpendiente" << ""
                 << "# Cuando la distancia llega a 30" << "funcion _cuando_sensor1():" << kDelta << "\trotacion += -5"
                 << "\tpendiente" << ""
                 << "# Cuando nada  " << "funcion _cuando_sensor2():" << kDelta << "\tvisible = verdadero"
                 << "\tpendiente" << ""
                 << "# Cada 1 segundos" << "funcion _cada0():" << kDelta << "\tvisible = falso"
                 << "\tposicion = Par(480, 270)" << "\tpendiente" << ""
                 << "# Cada 0,5 segundos" << "funcion _cada1():" << kDelta << "\tvisible = verdadero" << "\tpendiente"
                 << "" << escenaYAvisoVacios();
        QCOMPARE(guionMiTolvo(obra, tabla).split('\n'), texto(esperado).split('\n'));
    }

    // Copias, seguir a otra pieza, clic, escenas y avisos; el texto del chico con marcas queda entero.
    void copiasSeguirYAvisos() {
        Obra obra;
        // Adds a second scene so that the stack for "escena_2" has a real one to match. "escena_9"
        // is not added, and its stack is expected under "escena_1", so a stack that points to an
        // unknown scene is kept.
        obra.escenas.append(Escena{"escena_2", "Escena 2", QColor(Qt::white), {}});
        obra.piezas = {piezaDe("pieza_1", "Ana", "personaje", {48, 64}), piezaDe("pieza_5", "Bicho", "enemigo", {48, 48})};
        // A reference and not a copy, so the changes below reach the piece inside obra as well.
        // Adding to or removing from obra.piezas after this line could leave it dangling.
        Pieza& bicho = obra.piezas[1];
        bicho.velocidad = 120;
        // The eight stacks mix events on purpose. al_ser_copia and al_empezar share the start
        // function as the two branches of one condition, so a copy runs the first and skips the
        // second; since the copying loop is in the second, copies do not go on to copy themselves.
        bicho.guion = {P({B("todo_el_tiempo"), B("gravedad"), B("ir_y_venir")}),
                       P({B("al_ser_copia"), B("decir_segundos", {"Soy {nombre}", "2"})}),
                       P({B("al_empezar"), B("seguir", {"pieza_1"}),
                          B("repetir", {"3"}, {B("copia"), B("esperar", {"0,5"})})}),
                       P({B("al_clic"), B("saltar"), B("quieto")}),
                       P({B("al_empezar_escena", {"escena_2"}), B("sonar_esperar", {"campana"})}),
                       P({B("al_empezar_escena", {"escena_9"}), B("mostrar")}),
                       P({B("al_recibir", {"¡Ganaste!"}), B("detener")}),
                       P({B("al_tocarme"), B("desaparecer")})};  // no es un área: no entra
        // The row for posicion depends on a single bare use, in "copia.posicion = posicion" inside
        // _crear_copia. The name after the dot does not count, and posicion_global is a different
        // name with its own row.
        QStringList esperado{
            "# El guion de «Bicho», armado con bloques en Mi Quimbal.",
            "basado_en Personaje2D",
            "",
            "# Personaje2D hereda de CuerpoFisico2D → ObjetoConColision → Nodo2D → ElementoVisible → NodoBase → Objeto.",
            kTraeHecho,
            "# Heredado de Personaje2D:",
            "#   velocidad: Par — hacia dónde y qué tan rápido va (píxeles por segundo)",
            "#   mover_y_deslizar() — avanza con su velocidad y frena contra lo que choca",
            "#   esta_en_piso() -> VerdaderoFalso — si está parado sobre algo",
            "#   esta_en_pared() -> VerdaderoFalso — si está contra una pared",
            "# Heredado de Nodo2D:",
            "#   posicion: Par — dónde está (x, y)",
            "#   posicion_global: Par — dónde está en todo el escenario",
            "# Heredado de ElementoVisible:",
            "#   visible: VerdaderoFalso — si se ve o está escondida",
            "# Heredado de NodoBase:",
            kAgregarAGrupo,
            "#   obtener_padre() -> NodoBase — dentro de qué está",
            "#   obtener_arbol() — el juego entero, con todas sus piezas",
            "#   eliminar() — la saca del juego",
            "#   ruta_escena: Texto — de qué archivo salió (para hacer copias)",
            "# Heredado de Objeto:",
            "#   tiene_marca(marca: Texto) -> VerdaderoFalso — si tiene esa marca (las copias tienen «copia»)",
            ""};
        // Local names carry one running number across kinds, hence objetivo0 followed by _vuelta1.
        // The patrol starts with sentido at -1, so velocidad.x is -120 until a wall flips it. In
        // the click function saltar leaves no line for this piece and quieto does. The check that
        // removes copies beyond the limits comes after the move, and its tiene_marca condition
        // spares the original piece. The support functions come last, _pieza before _crear_copia.
        esperado << constantes("120.0", "1300.0") << "variable sentido: Entero = -1" << "" << inicioHasta("pieza_5")
                 << "\tagregar_a_grupo(\"enemigos\")" << "\t$Sensor.datos_recibidos.conectar_aviso(_al_hacer_clic)"
                 << "\t# Tus bloques:" << "\tsi tiene_marca(\"copia\"):"
                 << "\t\tescribir_mensajes(\"Bicho\" + \": \" + \"Soy {nombre}\")"
                 << "\t\tesperar Globos.decir_un_rato(este_nodo, \"Soy {nombre}\", 2, 48.0)" << "\t\tpendiente"
                 << "\tsino:" << "\t\tvariable objetivo0: Nodo2D = _pieza(\"pieza_1\")" << "\t\tsi objetivo0 != nulo:"
                 << "\t\t\tvelocidad = (objetivo0.posicion_global - posicion_global).normalizado() * VELOCIDAD"
                 << "\t\tsino:" << "\t\t\tvelocidad = Par(0, 0)"
                 << "\t\tpor_cada _vuelta1 en rango(a_entero(3)):" << "\t\t\t_crear_copia()"
                 << "\t\t\tesperar Escenas.pausa(0.5)"
                 << "\t\tpendiente" << ""
                 << "# Todo el tiempo" << "funcion _hacer_siempre_con_fisicas(delta: Decimal):"
                 << "\tsi es_falso esta_en_piso():" << "\t\tvelocidad.y += GRAVEDAD * delta"
                 << "\tsi esta_en_pared():" << "\t\tsentido = -sentido" << "\tvelocidad.x = sentido * VELOCIDAD"
                 << "\tmover_y_deslizar()"
                 << "\tsi tiene_marca(\"copia\") y_ademas (posicion_global.y > 900 o_bien posicion_global.y < -400 "
                    "o_bien posicion_global.x < -400 o_bien posicion_global.x > 1400):"
                 << "\t\teliminar()" << "\tpendiente" << ""
                 << "# Cuando me hacen clic"
                 << "funcion _al_hacer_clic(_vista: NodoBase, evento: EventoEntrada, _forma: Entero):" << kDelta
                 << "\tsi evento es EventoBotonMouse y_ademas evento.esta_presionado():" << "\t\tvelocidad = Par(0, 0)"
                 << "\t\tpendiente" << ""
                 << "# Cuando empieza una escena" << "funcion _empieza_escena(que_escena: Texto):" << kDelta
                 << "\tsi que_escena == \"escena_2\":" << "\t\tesperar Sonidos.hacer_sonar(\"campana\")" << "\t\tpendiente"
                 << "\tsi que_escena == \"escena_1\":" << "\t\tvisible = verdadero" << "\t\tpendiente" << "\tpendiente"
                 << ""
                 << "# Cuando llega un aviso" << "funcion _recibir_aviso(que_aviso: Texto):" << kDelta
                 << "\tsi que_aviso == \"¡Ganaste!\":" << "\t\tobtener_arbol().pausado = verdadero" << "\t\tentregar"
                 << "\t\tpendiente"
                 << "\tpendiente" << ""
                 << "# Lo que necesitan algunos bloques (lo pone Mi Quimbal)"
                 << "funcion _pieza(grupo: Texto) -> Nodo2D:"
                 << "\tpor_cada otro en obtener_arbol().nodos_en_grupo(grupo):" << "\t\tsi otro != este_nodo y_ademas otro es Nodo2D y_ademas otro.es_visible_en_escena():"
                 << "\t\t\tentregar otro" << "\tentregar nulo" << ""
                 << "funcion _crear_copia(enseguida: VerdaderoFalso = falso):"
                 << "\tsi obtener_arbol().nodos_en_grupo(\"copias\").cantidad_total() >= 200:" << "\t\tentregar"
                 << "\tvariable copia: NodoBase = cargar(ruta_escena).instanciar()"
                 << "\tcopia.poner_marca(\"copia\", verdadero)" << "\tcopia.agregar_a_grupo(\"copias\")"
                 << "\tcopia.posicion = posicion" << "\tsi enseguida:" << "\t\tobtener_padre().agregar_hijo(copia)"
                 << "\tsino:" << "\t\tobtener_padre().agregar_hijo.llamar_diferido(copia)";
        QCOMPARE(guionMiTolvo(obra, bicho).split('\n'), texto(esperado).split('\n'));
    }

    // Un obra.json tocado a mano: un salto de línea en un valor que va a un comentario no
    // puede volverse una línea de código.
    void valoresDeComentariosEnSuLinea_data() {
        // The last row has two characters, which shows that each one is replaced separately:
        // "\r\n" has to become two spaces, not one. The literals can be given as they are because
        // Qt Test stores a const char* as a QString.
        QTest::addColumn<QString>("salto");
        QTest::newRow("salto de línea") << "\n";
        QTest::newRow("retorno") << "\r";
        QTest::newRow("retorno y salto") << "\r\n";
    }
    void valoresDeComentariosEnSuLinea() {
        QFETCH(QString, salto);
        // Builds the same piece around any separator, so that two scripts can differ in nothing
        // else. The separator goes into the three places whose text ends up in a comment: the
        // name, the interval and the sensor's number. What follows it looks like code, so it would
        // stand out as a line of its own.
        auto pieza = [](const QString& corte) {
            Pieza p = piezaDe("pieza_1", "Gato" + corte + "funcion _x():", "personaje", {48, 64});
            p.guion = {Pila{{}, {B("cada", {"2" + corte + "eliminar()"}), B("mostrar")}},
                       Pila{{}, {B("al_sensor", {"luz", "<", "30" + corte + "eliminar()"}), B("mostrar")}}};
            return p;
        };
        const Obra obra;
        // As many spaces as the break has characters, which makes both inputs equally long. With
        // "\n", the name "Gato\nfuncion _x():" must give the same script as "Gato funcion _x():".
        const QString blancos(salto.size(), QLatin1Char(' '));
        const QString guion = guionMiTolvo(obra, pieza(salto));
        // Comparing whole scripts covers the lines of code made from these values too, not just
        // the comments.
        QCOMPARE(guion, guionMiTolvo(obra, pieza(blancos)));
        QVERIFY(!guion.contains(QLatin1Char('\r')));
        // Equality alone would also hold if both scripts lost the text after the separator, so
        // these checks fix the exact comments. The line breaks around the searched text make sure
        // that it fills a whole line.
        QVERIFY(guion.startsWith("# El guion de «Gato" + blancos + "funcion _x():», armado con bloques en Mi Quimbal.\n"));
        QVERIFY(guion.contains("\n# Cada 2" + blancos + "eliminar() segundos\n"));
        QVERIFY(guion.contains("\n# Cuando la luz es menos que 30" + blancos + "eliminar()\n"));
    }

    // Los eventos que no sirven para el modelo de la pieza no llegan al guion: un telón no tiene
    // el área "Sensor" a la que se conectaría un clic, ni un cartel hace copias.
    void eventosQueNoSirvenQuedanAfuera_data() {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("evento");
        QTest::newRow("clic en un telón") << "telon" << "al_clic";
        QTest::newRow("copia de un telón") << "telon" << "al_ser_copia";
        QTest::newRow("clic en un cartel") << "cartel" << "al_clic";
        QTest::newRow("me toca en una pared") << "pared" << "al_tocarme";
    }
    void eventosQueNoSirvenQuedanAfuera() {
        QFETCH(QString, modelo);
        QFETCH(QString, evento);
        const Obra obra;
        // The same piece without stacks provides the expected script, so no text has to be written
        // out for each model.
        const Pieza sola = piezaDe("pieza_1", "Fondo", modelo, {480, 270});
        Pieza conEvento = sola;
        // mostrar and copia would leave clear traces if the stack got in: a row for visible in the
        // header and the _crear_copia function at the end. Equality therefore proves that the
        // event is dropped together with its blocks, header and support functions included.
        conEvento.guion = {Pila{{}, {B(evento), B("mostrar"), B("copia")}}};
        QCOMPARE(guionMiTolvo(obra, conEvento), guionMiTolvo(obra, sola));
    }
};

MI_TOLVO_PRUEBA(GuionMiTolvoPrueba)
#include "guion_mi_tolvo_prueba.moc"
