/*
 * Writes the whole script of a piece in two passes that share one Armado. The first,
 * juntarCuerpos, turns the block stacks of each event into indented lines, advancing the "{n}"
 * counter and noting in usados which blocks appeared. The second wraps those lines in functions
 * and reads usados to add only the declarations and helpers they need, so it cannot start before
 * the first has ended. Groups of clocks and sensors are tied to their functions and variables by
 * their index in the lists. Finally the finished text is searched for inherited members, and a
 * comment about them is inserted near the top.
 */
#include "app/generador/guion_mi_tolvo.h"

#include "app/generador/armado.h"
#include "app/generador/heredados.h"
#include "app/opciones.h"

namespace quimbal {

namespace {

// The physics function receives delta as a parameter. The other functions that hold block code
// start with this line, so the name exists there too, with the length of one frame at 60 per
// second.
const QString kDelta = QStringLiteral("\tvariable delta: Decimal = 1.0 / 60.0");

// Un valor escrito en un comentario queda en su línea: un salto de línea del documento lo
// volvería código.
QString enUnaLinea(QString texto) {
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return texto;
}

// Las pilas de un mismo evento con el mismo valor (intervalo, escena o aviso).
struct GrupoDeEvento {
    // First value of the event block, exactly as stored; it is converted to code only when
    // written.
    QString valor;
    QStringList lineas;
};

// Las pilas `al_sensor` con la misma lista de valores.
struct GrupoDeSensor {
    // Sensor, comparison and number, in that order.
    QStringList valores;
    QStringList lineas;
};

// Lo que escribe la primera pasada: el código de cada evento.
struct Cuerpos {
    // Fixes both the indentation of `inicio` in the first pass and the si/sino around it in
    // escribirInicio, so the two must read this same value.
    bool conCopias = false;
    // Lines already indented for the place where the second pass puts them: one tab directly in a
    // function, two inside a `si`.
    QStringList inicio, copia, siempre, teclas, toque, clic;
    QList<GrupoDeEvento> relojes, escenas, mensajes;
    QList<GrupoDeSensor> sensores;
};

// The result is the script's base and also the starting point for loHeredado. It must name the
// same kind of node as tipoDeRaiz in escenas_de_piezas.cpp, or Godot cannot attach the script to
// the scene's root.
QString tipoDeNodo(const QString& modelo) {
    if (esPersonaje(modelo))
        return QStringLiteral("Personaje2D");
    if (esArea(modelo))
        return QStringLiteral("Area2D");
    if (esCartel(modelo))
        return QStringLiteral("Etiqueta");
    if (esTelon(modelo))
        return QStringLiteral("Nodo2D");
    return QStringLiteral("ElementoFijo2D");
}

// One stack for al_ser_copia is enough. Signs answer false even if they have such a stack.
bool usaCopias(const Pieza& pieza) {
    if (esCartel(pieza.modelo))
        return false;
    for (const Pila& pila : pieza.guion) {
        if (esPilaDe(pila, QStringLiteral("al_ser_copia"), pieza))
            return true;
    }
    return false;
}

// Makes one group per distinct first value, in order of appearance. The final 0 asks cuerpoDe for
// just the stacks with that value, so two stacks for the same value end up in one function or one
// `si`.
QList<GrupoDeEvento> gruposDe(const Pieza& pieza, const QString& evento, int profundidad, Armado& armado) {
    QList<GrupoDeEvento> grupos;
    for (const QString& valor : valoresDe(pieza, evento))
        grupos.append({valor, cuerpoDe(pieza, evento, profundidad, armado, false, valor, 0)});
    return grupos;
}

// Sensor stacks cannot go through gruposDe, which tells them apart by the first value alone: "> 5"
// and "< 5" on the same sensor are different events. With stacks A>5, A<5, A>5 this gives two
// groups, the first holding the lines of the first and third stacks.
QList<GrupoDeSensor> gruposDeSensores(const Pieza& pieza, Armado& armado) {
    const QString evento = QStringLiteral("al_sensor");
    QList<GrupoDeSensor> grupos;
    for (const Pila& pila : pieza.guion) {
        // This test comes before first() is called, because it confirms that the stack begins with
        // an event block.
        if (!esPilaDe(pila, evento, pieza))
            continue;
        const QStringList valores = pila.bloques.first().valores;
        bool nuevo = true;
        for (const GrupoDeSensor& grupo : grupos)
            nuevo = nuevo && grupo.valores != valores;
        if (!nuevo)
            continue;
        GrupoDeSensor grupo{valores, {}};
        // generar is called directly here, without cuerpoDe and its physics parameter, so the flag
        // is cleared by hand: these lines go in _cuando_sensorN, outside the physics function.
        armado.enFisica = false;
        for (const Pila& otra : pieza.guion) {
            // mid(1) leaves out the event block itself and keeps only what hangs from it.
            if (esPilaDe(otra, evento, pieza) && otra.bloques.first().valores == valores)
                generar(otra.bloques.mid(1), 1, armado, grupo.lineas);
        }
        grupos.append(grupo);
    }
    return grupos;
}

// Keys have no function of their own: each becomes a `si` that is checked on every physics frame,
// which is why their bodies are generated as physics code with two tabs.
QStringList lineasDeTeclas(const Pieza& pieza, Armado& armado) {
    const QString evento = QStringLiteral("al_apretar");
    QStringList lineas;
    for (const QString& tecla : valoresDe(pieza, evento)) {
        lineas.append(QStringLiteral("\tsi EntradaDatos.accion_recien_presionada(%1):")
                          .arg(valorEnCodigo(TipoHueco::Tecla, tecla, armado)));
        lineas += cuerpoDe(pieza, evento, 2, armado, true, tecla, 0);
        lineas.append(QStringLiteral("\t\tpendiente"));
    }
    return lineas;
}

// Primera pasada: el orden fija los números de "{n}" y lo que queda en `usados`.
Cuerpos juntarCuerpos(const Pieza& pieza, Armado& armado) {
    Cuerpos c;
    c.conCopias = usaCopias(pieza);
    // With copies, the starting blocks sit inside a `sino` and need one more tab.
    c.inicio = cuerpoDe(pieza, QStringLiteral("al_empezar"), c.conCopias ? 2 : 1, armado, false, {}, 1);
    if (c.conCopias)
        c.copia = cuerpoDe(pieza, QStringLiteral("al_ser_copia"), 2, armado, false, {}, 1);
    c.siempre = cuerpoDe(pieza, QStringLiteral("todo_el_tiempo"), 1, armado, true, {}, 1);
    c.teclas = lineasDeTeclas(pieza, armado);
    // Only areas get _al_tocar, so for other models the stacks are not generated and leave no
    // trace in usados or the counter.
    if (esArea(pieza.modelo))
        c.toque = cuerpoDe(pieza, QStringLiteral("al_tocarme"), 2, armado, false, {}, 1);
    if (!esCartel(pieza.modelo))
        c.clic = cuerpoDe(pieza, QStringLiteral("al_clic"), 2, armado, false, {}, 1);
    // Clocks use one tab because each has its own function; scenes and messages use two because
    // they share a function and sit in a `si`.
    c.relojes = gruposDe(pieza, QStringLiteral("cada"), 1, armado);
    c.sensores = gruposDeSensores(pieza, armado);
    c.escenas = gruposDe(pieza, QStringLiteral("al_empezar_escena"), 2, armado);
    c.mensajes = gruposDe(pieza, QStringLiteral("al_recibir"), 2, armado);
    return c;
}

// El texto que se muestra de un valor de lista; el valor mismo si no está entre las opciones.
QString textoEntreOpciones(TipoHueco tipo, const QString& valor) {
    for (const auto& opcion : opciones(tipo)) {
        if (opcion.second == valor)
            return opcion.first;
    }
    return valor;
}

// Builds, for instance, "Sensores.medida(X) > 5". The three values go in a single arg call, so a
// "%1" inside one of them is not replaced again, and value() gives an empty string where the list
// is short.
QString condicionDeSensor(const GrupoDeSensor& grupo, const Armado& armado) {
    return QStringLiteral("Sensores.medida(%1) %2 %3")
        .arg(valorEnCodigo(TipoHueco::Sensor, grupo.valores.value(0), armado),
             valorEnCodigo(TipoHueco::Comparacion, grupo.valores.value(1), armado),
             valorEnCodigo(TipoHueco::Numero, grupo.valores.value(2), armado));
}

// GRAVEDAD is declared even when the work has no gravity, as 0.0, so code that names it stays
// valid. SALTO is negative because y grows downwards in Godot.
void escribirConstantes(QStringList& g, const Armado& armado, const Cuerpos& c) {
    g << QStringLiteral("# Cómo es (se cambia en «Cómo es»)")
      << QStringLiteral("constante VELOCIDAD: Decimal = %1.0").arg(armado.pieza->velocidad)
      << QStringLiteral("constante SALTO: Decimal = -560.0")
      << QStringLiteral("constante GRAVEDAD: Decimal = %1")
             .arg(armado.obra->gravedad ? QStringLiteral("1300.0") : QStringLiteral("0.0"));
    // Several blocks may share a declaration, and writing it twice would declare the same variable
    // again. Going through the catalogue instead of usados, which is an unordered set, keeps the
    // order stable from one run to the next.
    QStringList declaraciones;
    for (const DefBloque& def : catalogo()) {
        if (armado.usados.contains(def.id) && !def.declaracion.isEmpty() && !declaraciones.contains(def.declaracion))
            declaraciones.append(def.declaracion);
    }
    g += declaraciones;
    if (usaRumboSolo(armado))
        g << QStringLiteral("variable %1: Par = Par(0, 0)").arg(kRumboSolo);
    // Starts as falso, so a condition that already holds at the first reading counts as a change
    // and fires the event.
    for (int i = 0; i < c.sensores.size(); ++i)
        g << QStringLiteral("variable antes_sensor%1: VerdaderoFalso = falso").arg(i);
    g << QString();
}

// Connections and timers are written before the user's blocks: a pause among those blocks would
// delay whatever came after it. Each connection uses the same condition as the code that writes
// its function, so that no script connects a function it lacks.
void escribirInicio(QStringList& g, const Armado& armado, const Cuerpos& c) {
    const Pieza& pieza = *armado.pieza;
    g << QStringLiteral("# Al empezar") << QStringLiteral("funcion _al_iniciar():")
      << QStringLiteral("\t# (Esto lo pone Mi Quimbal para que los bloques funcionen.)") << kDelta
      << QStringLiteral("\tagregar_a_grupo(\"obra\")") << QStringLiteral("\tagregar_a_grupo(\"%1\")").arg(pieza.id);
    // These are the group names that _al_tocar and _choque_con_enemigo test. The comparison is
    // with the exact model, not with esPersonaje.
    if (pieza.modelo == QLatin1String("personaje"))
        g << QStringLiteral("\tagregar_a_grupo(\"personajes\")");
    if (pieza.modelo == QLatin1String("enemigo"))
        g << QStringLiteral("\tagregar_a_grupo(\"enemigos\")");
    if (esArea(pieza.modelo))
        g << QStringLiteral("\tcuerpo_entrando.conectar_aviso(_al_tocar)");
    if (!c.clic.isEmpty())
        g << QStringLiteral("\t$Sensor.datos_recibidos.conectar_aviso(_al_hacer_clic)");
    // Clock i calls _cadai, written later with the same index. A stored value of 0 still waits 0.1
    // seconds. inicio_automatico has to be set before agregar_hijo, since Godot looks at it when
    // the timer enters the tree.
    for (int i = 0; i < c.relojes.size(); ++i) {
        const QString n = QString::number(i);
        g << QStringLiteral("\tvariable reloj%1: Temporizador = Temporizador.crear()").arg(n)
          << QStringLiteral("\treloj%1.tiempo_espera = mayor_de(0.1, %2)")
                 .arg(n, valorEnCodigo(TipoHueco::Numero, c.relojes.at(i).valor, armado))
          << QStringLiteral("\treloj%1.inicio_automatico = verdadero").arg(n)
          << QStringLiteral("\tagregar_hijo(reloj%1)").arg(n)
          << QStringLiteral("\treloj%1.tiempo_terminado.conectar_aviso(_cada%1)").arg(n);
    }
    g << QStringLiteral("\t# Tus bloques:");
    // The mark tells a copy from the original while this function runs, which works because
    // _crear_copia sets it before adding the copy to the tree. The closing `pendiente` keeps a
    // branch valid when it has no lines.
    if (c.conCopias) {
        g << QStringLiteral("\tsi tiene_marca(\"copia\"):") << c.copia << QStringLiteral("\t\tpendiente")
          << QStringLiteral("\tsino:") << c.inicio << QStringLiteral("\t\tpendiente");
    } else {
        g << c.inicio << QStringLiteral("\tpendiente");
    }
    g << QString();
}

void escribirFisica(QStringList& g, const Armado& armado, const Cuerpos& c) {
    g << QStringLiteral("# Todo el tiempo") << QStringLiteral("funcion _hacer_siempre_con_fisicas(delta: Decimal):");
    // Fires on the change from false to true, not for as long as the condition holds. For "> 5"
    // with readings 3, 6, 7, 4, 8 the function is called at 6 and at 8. The previous state is
    // stored after the check; storing it earlier would make the two equal and the event would not
    // fire.
    for (int i = 0; i < c.sensores.size(); ++i) {
        const QString n = QString::number(i);
        // Hasta que llega la primera medida del sensor no hay lectura: el evento no puede pasar.
        g << QStringLiteral("\tsi Sensores.hay_medida(%1):")
                 .arg(valorEnCodigo(TipoHueco::Sensor, c.sensores.at(i).valores.value(0), armado))
          << QStringLiteral("\t\tvariable ahora_sensor%1: VerdaderoFalso = %2").arg(n, condicionDeSensor(c.sensores.at(i), armado))
          << QStringLiteral("\t\tsi ahora_sensor%1 y_ademas es_falso antes_sensor%1:").arg(n)
          << QStringLiteral("\t\t\t_cuando_sensor%1()").arg(n)
          << QStringLiteral("\t\tantes_sensor%1 = ahora_sensor%1").arg(n);
    }
    // The user's blocks and keys go before the movement, so a speed they set takes effect in the
    // same frame.
    g << c.siempre << c.teclas;
    if (esPersonaje(armado.pieza->modelo))
        g << QStringLiteral("\tmover_y_deslizar()");
    else if (usaRumboSolo(armado))
        g << QStringLiteral("\tposicion += %1 * delta").arg(kRumboSolo);
    // Copies that leave the region from -400 to 1400 in x and -400 to 900 in y are removed;
    // otherwise they would keep counting towards the limit of 200 in _crear_copia. The original
    // lacks the mark and is not touched.
    if (armado.usados.contains(QStringLiteral("copia")) || !c.copia.isEmpty()) {
        g << QStringLiteral("\tsi tiene_marca(\"copia\") y_ademas (posicion_global.y > 900 o_bien posicion_global.y < -400 "
                            "o_bien posicion_global.x < -400 o_bien posicion_global.x > 1400):")
          << QStringLiteral("\t\teliminar()");
    }
    g << QStringLiteral("\tpendiente") << QString();
}

// An area gets _al_tocar even with no blocks for it, because escribirInicio connects it for every
// area. The click function depends on c.clic in both places.
void escribirToqueYClic(QStringList& g, const Armado& armado, const Cuerpos& c) {
    if (esArea(armado.pieza->modelo)) {
        g << QStringLiteral("# Cuando me toca un personaje") << QStringLiteral("funcion _al_tocar(cuerpo: Nodo2D):")
          << kDelta << QStringLiteral("\tsi cuerpo.esta_en_grupo(\"personajes\"):") << c.toque
          << QStringLiteral("\t\tpendiente") << QString();
    }
    if (!c.clic.isEmpty()) {
        g << QStringLiteral("# Cuando me hacen clic")
          << QStringLiteral("funcion _al_hacer_clic(_vista: NodoBase, evento: EventoEntrada, _forma: Entero):") << kDelta
          << QStringLiteral("\tsi evento es EventoBotonMouse y_ademas evento.esta_presionado():") << c.clic
          << QStringLiteral("\t\tpendiente") << QString();
    }
}

// The indices match the calls written by escribirFisica and the connections written by
// escribirInicio. The sensor function does not repeat its condition, which has been checked by the
// caller.
void escribirSensoresYRelojes(QStringList& g, const Cuerpos& c) {
    for (int i = 0; i < c.sensores.size(); ++i) {
        const QStringList& valores = c.sensores.at(i).valores;
        g << QStringLiteral("# Cuando %1 %2 %3")
                 .arg(enUnaLinea(textoEntreOpciones(TipoHueco::Sensor, valores.value(0))),
                      enUnaLinea(textoEntreOpciones(TipoHueco::Comparacion, valores.value(1))),
                      enUnaLinea(valores.value(2)))
          << QStringLiteral("funcion _cuando_sensor%1():").arg(i) << kDelta << c.sensores.at(i).lineas
          << QStringLiteral("\tpendiente") << QString();
    }
    for (int i = 0; i < c.relojes.size(); ++i) {
        g << QStringLiteral("# Cada %1 segundos").arg(enUnaLinea(c.relojes.at(i).valor))
          << QStringLiteral("funcion _cada%1():").arg(i) << kDelta << c.relojes.at(i).lineas
          << QStringLiteral("\tpendiente") << QString();
    }
}

// Both functions are written even without groups, and the last `pendiente` then serves as their
// body. Each group has its own `si`, with the value compared as text against the parameter.
void escribirEscenasYAvisos(QStringList& g, const Armado& armado, const Cuerpos& c) {
    g << QStringLiteral("# Cuando empieza una escena") << QStringLiteral("funcion _empieza_escena(que_escena: Texto):")
      << kDelta;
    for (const GrupoDeEvento& grupo : c.escenas) {
        g << QStringLiteral("\tsi que_escena == %1:").arg(valorEnCodigo(TipoHueco::Escena, grupo.valor, armado))
          << grupo.lineas << QStringLiteral("\t\tpendiente");
    }
    g << QStringLiteral("\tpendiente") << QString();
    g << QStringLiteral("# Cuando llega un aviso") << QStringLiteral("funcion _recibir_aviso(que_aviso: Texto):") << kDelta;
    for (const GrupoDeEvento& grupo : c.mensajes)
        g << QStringLiteral("\tsi que_aviso == %1:").arg(comillas(grupo.valor)) << grupo.lineas
          << QStringLiteral("\t\tpendiente");
    g << QStringLiteral("\tpendiente") << QString();
}

// Each helper is written only if a block that calls for it was noted in usados during the first
// pass. A new block that relies on one of them must be added to these conditions.
void escribirAyudas(QStringList& g, const QSet<QString>& usados) {
    const bool enemigo = usados.contains(QStringLiteral("si_enemigo"));
    const bool toco = usados.contains(QStringLiteral("si_toco"));
    const bool pieza = usados.contains(QStringLiteral("_pieza"));
    const bool copia = usados.contains(QStringLiteral("copia"));
    // Leaves before the heading, which would otherwise stand with nothing under it.
    if (!enemigo && !toco && !pieza && !copia)
        return;
    g << QStringLiteral("# Lo que necesitan algunos bloques (lo pone Mi Quimbal)");
    // Reads the collisions of the latest mover_y_deslizar(). Called from the physics blocks, which
    // run before that call, it sees those of the previous frame.
    if (enemigo) {
        g << QStringLiteral("funcion _choque_con_enemigo() -> VerdaderoFalso:")
          << QStringLiteral("\tpor_cada i en rango(cantidad_colisiones()):")
          << QStringLiteral("\t\tvariable otro: Objeto = obtener_colision(i).obtener_elemento()")
          << QStringLiteral("\t\tsi otro es NodoBase y_ademas otro.esta_en_grupo(\"enemigos\"):")
          << QStringLiteral("\t\t\tentregar verdadero") << QStringLiteral("\tentregar falso") << QString();
    }
    // Looks at bodies first and then at areas. An area called "Sensor" stands for its parent, the
    // piece that owns it, while another area counts as itself. The piece must be excluded because
    // its own body lies inside its own sensor.
    if (toco) {
        g << QStringLiteral("funcion _toco(grupo: Texto) -> VerdaderoFalso:") << QStringLiteral("\tsi grupo == \"\":")
          << QStringLiteral("\t\tentregar falso") << QStringLiteral("\tpor_cada otro en $Sensor.cuerpos_en_area():")
          << QStringLiteral("\t\tsi otro != este_nodo y_ademas otro.esta_en_grupo(grupo):")
          << QStringLiteral("\t\t\tentregar verdadero") << QStringLiteral("\tpor_cada otra en $Sensor.areas_en_area():")
          << QStringLiteral("\t\tvariable duenio: NodoBase = otra.obtener_padre() si otra.obtener_nombre() == \"Sensor\" sino otra")
          << QStringLiteral("\t\tsi duenio != este_nodo y_ademas duenio.esta_en_grupo(grupo):")
          << QStringLiteral("\t\t\tentregar verdadero") << QStringLiteral("\tentregar falso") << QString();
    }
    // Gives the first visible piece of the group other than itself, or nulo, which the calling
    // code has to expect. Signs are passed over, as an Etiqueta is not a Nodo2D.
    if (pieza) {
        g << QStringLiteral("funcion _pieza(grupo: Texto) -> Nodo2D:")
          << QStringLiteral("\tpor_cada otro en obtener_arbol().nodos_en_grupo(grupo):")
          << QStringLiteral("\t\tsi otro != este_nodo y_ademas otro es Nodo2D y_ademas otro.es_visible_en_escena():")
          << QStringLiteral("\t\t\tentregar otro")
          << QStringLiteral("\tentregar nulo") << QString();
    }
    // With 200 copies in the group it returns without creating one. The mark, group and position
    // are set before the copy enters the tree, so its _al_iniciar already finds them. The deferred
    // path matters while the parent is still setting up its children, when Godot refuses a direct
    // agregar_hijo.
    if (copia) {
        g << QStringLiteral("funcion _crear_copia(enseguida: VerdaderoFalso = falso):")
          << QStringLiteral("\tsi obtener_arbol().nodos_en_grupo(\"copias\").cantidad_total() >= 200:")
          << QStringLiteral("\t\tentregar") << QStringLiteral("\tvariable copia: NodoBase = cargar(ruta_escena).instanciar()")
          << QStringLiteral("\tcopia.poner_marca(\"copia\", verdadero)") << QStringLiteral("\tcopia.agregar_a_grupo(\"copias\")")
          << QStringLiteral("\tcopia.posicion = posicion")
          // Enseguida, así cuenta para el tope en este mismo cuadro (diferida, las copias de un
          // cuadro no se contaban y cada una hacía sus propias copias: cientos de cuerpos apilados).
          << QStringLiteral("\tsi enseguida:") << QStringLiteral("\t\tobtener_padre().agregar_hijo(copia)")
          << QStringLiteral("\tsino:") << QStringLiteral("\t\tobtener_padre().agregar_hijo.llamar_diferido(copia)")
          << QString();
    }
}

}  // namespace

QString guionMiTolvo(const Obra& obra, const Pieza& pieza) {
    Armado armado;
    // Armado only borrows both objects, which outlive it because it is local to this call.
    armado.obra = &obra;
    armado.pieza = &pieza;
    const Cuerpos cuerpos = juntarCuerpos(pieza, armado);
    const QString base = tipoDeNodo(pieza.modelo);

    QStringList g;
    // Exactly three entries: title, base and blank line. The insertion of the inherited comment
    // below counts on that number.
    g << QStringLiteral("# El guion de «%1», armado con bloques en Mi Quimbal.").arg(enUnaLinea(pieza.nombre))
      << QStringLiteral("basado_en ") + base << QString();
    escribirConstantes(g, armado, cuerpos);
    escribirInicio(g, armado, cuerpos);
    escribirFisica(g, armado, cuerpos);
    escribirToqueYClic(g, armado, cuerpos);
    escribirSensoresYRelojes(g, cuerpos);
    escribirEscenasYAvisos(g, armado, cuerpos);
    escribirAyudas(g, armado.usados);

    const QStringList heredado = loHeredado(base, g);
    if (!heredado.isEmpty()) {
        // Placed after the search, so the inserted comment is not part of the text searched. It
        // goes between entries 2 and 3, just before the constants.
        QStringList arriba = g.mid(0, 3) + heredado;
        arriba << QString();
        g = arriba + g.mid(3);
    }
    return g.join(QLatin1Char('\n'));
}

}  // namespace quimbal
