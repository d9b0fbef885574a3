/*
 * Checks the guide's data against the lists and totals kept here, then checks that its examples
 * use words the language knows and translate into valid GDScript. Most slots read the shared
 * DatosGuia::la() through todas, categoria and categoriaDe, while lecturaIndulgente parses small
 * JSON texts of its own. For the examples, cortar splits a script into pieces, declarados collects
 * the names the script defines and vocabulario those of the language; a word in neither is
 * reported. Entries are handled as pointers into the shared data and told apart by address.
 */
#include "modelo/datos_guia.h"

#include "comun/prueba.h"
#include "comun/tablas.h"
#include "comun/ejemplos_guia.h"
#include "comun/revisor_gdscript.h"
#include "lenguaje/traductor.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#if __has_include("modelo/catalogo.h")
#include "modelo/catalogo.h"
// Set only when the catalogue header can be found. Without it the file still builds, and nodos
// leaves out its comparison with the catalogue.
#define HAY_CATALOGO 1
#endif

using tolvo::CategoriaGuia;
using tolvo::DatosGuia;
using tolvo::FichaGuia;

namespace {

// What categorias expects of one category. It is compared by position, so the order of the
// categories counts as much as their content.
struct CategoriaEsperada {
    const char* id;
    const char* nombre;
    QString pregunta;
    // Split on a single space, so a double space would add an empty id. Adjacent literals join
    // with nothing between them, which is why each line of a long list ends with a space, except
    // the last.
    const char* ids;  // en orden, separados por blancos
};

// Built on the first call and shared afterwards. An id can stand in two categories:
// variable_a_texto is in datos_variables and again in herramientas_frecuentes, and it counts as
// two entries.
const QList<CategoriaEsperada>& categoriasEsperadas() {
    static const QList<CategoriaEsperada> lista = {
        {"nodos", "Nodos", QStringLiteral("¿Qué nodo uso para cada cosa?"),
              "AgenteNavegacion2D Area2D BarraRecargable Boton BotonImagen BotonPantallaTactil Camara2D "
              "CaminoBase2D CapaInterfaz CapasFondo CasillaVerificacion ContadorNumerico ContenedorCentrado "
              "ContenedorCuadricula ContenedorDesplazable ContenedorHorizontal ContenedorMargen "
              "ContenedorSolapas ContenedorVertical Control DeslizadorHorizontal EditorAnimacion "
              "ElementoConFisicas2D ElementoFijo2D EntradaParrafo EntradaTexto Etiqueta FondoCapa "
              "FormaColision2D Imagen2D ImagenAnimada2D ImagenElastica ListaDesplegable LuzDireccional2D "
              "LuzPuntual2D MapaBaldosas MarcoImagen Nodo2D NodoBase ObstaculizadorLuz2D Panel Particulas2D "
              "Personaje2D PuntoReferencia RegionNavegable ReproductorAudio ReproductorAudio2D SeguirCamino2D "
              "SelectorOpcion SensorDireccion SeparadorHorizontal Temporizador TextoEnriquecido"},
        {"decisiones_bucles", "Decisiones y bucles", QStringLiteral("¿Cómo hago que mi juego decida o repita cosas?"),
              "si o_si sino coincidir cuando por_cada en mientras romper continuar pendiente y_ademas o_bien "
              "es_falso es que_sea"},
        {"datos_variables", "Datos y variables", QStringLiteral("¿Cómo guardo información?"),
              "variable constante verdadero falso nulo tipo_de a_texto a_entero a_decimal existe lista_agregar "
              "lista_agregar_al_final lista_agregar_al_inicio lista_quitar_ultimo lista_quitar_primero "
              "lista_insertar lista_quitar lista_cantidad_total lista_mezclar lista_invertir "
              "lista_redimensionar lista_fragmento texto_separar texto_unir texto_reemplazar variable_a_texto "
              "caracter_de codigo_de texto_a_variable"},
        {"funciones_estructura", "Funciones y estructura", QStringLiteral("¿Cómo organizo el código de mi juego?"),
              "funcion entregar basado_en aviso al_iniciar hacer_siempre hacer_siempre_con_fisicas "
              "al_recibir_datos clase enumeracion estatico"},
        {"matematicas_juegos", "Matemáticas para juegos", QStringLiteral("¿Cómo hago cuentas útiles para juegos?"),
              "menor_de mayor_de mantener_entre redondear redondear_abajo redondear_arriba a_positivo signo_de "
              "raiz_cuadrada elevar segun_porcentaje mover_hacia aleatorio_entero_entre aleatorio_decimal_entre "
              "grados_a_radianes seno coseno PI TAU rango rango_entre rango_salteando tangente arcoseno "
              "arcocoseno arcotangente arcotangente_par logaritmo exponencial ajustar_intensidad_lineal "
              "ajustar_intensidad_extremos multiplo_cercano hacer_ciclo rebotar_global diferencia_angular "
              "rotar_hacia obtener_porcentaje reasignar_rango interpolar_angulo es_casi_cero "
              "aleatorio_tolvo_fija aleatorio_valor_desde_tolvo INF es_finito radianes_a_grados"},
        {"movimiento_posicion", "Movimiento y posición", QStringLiteral("¿Cómo muevo cosas en la pantalla?"),
              "mover_y_deslizar mover_y_colisionar esta_en_piso esta_en_pared esta_en_techo obtener_posicion "
              "poner_posicion trasladar obtener_rotacion poner_rotacion mirar_hacia obtener_posicion_global "
              "a_global obtener_escala poner_escala par_longitud par_longitud_cuadrado par_normalizado "
              "par_distancia_a par_distancia_cuadrada par_direccion_hacia par_angulo par_con_rotacion "
              "par_interpolar par_mover_hacia par_rebotar par_reflejar par_limitar_longitud par_es_cero "
              "par_esta_normalizado par_punto par_deslizar par_mantener_en_rango rotar aplicar_escala "
              "trasladar_global a_local angulo_hacia posicion_global_prop activar_camara es_camara_activa "
              "reiniciar_suavizado obtener_zoom poner_zoom centro_de_pantalla poner_posicion_global velocidad"},
        {"deteccion_colisiones", "Detección y colisiones", QStringLiteral("¿Cómo sé si dos cosas se chocan?"),
              "toca_cuerpo cuerpos_en_area hay_cuerpos_en_area detecto_elemento obtener_elemento punto_elemento "
              "areas_en_area cantidad_colisiones esta_detectando es_detectable toca_area hay_areas_en_area "
              "excluir_nodo incluir_nodo limpiar_excepciones actualizar_elemento normal_del_piso "
              "angulo_del_piso velocidad_real ajustar_al_piso normal_de_pared velocidad_plataforma "
              "obtener_colision ultima_colision aplicar_impulso aplicar_impulso_central aplicar_fuerza "
              "aplicar_fuerza_central aplicar_torsion aplicar_impulso_torsion obtener_velocidad_lineal "
              "poner_velocidad_lineal obtener_velocidad_angular poner_velocidad_angular esta_dormido "
              "cuerpos_colisionando destino_accesible llego_al_objetivo distancia_al_destino posicion_final "
              "direccion_elemento"},
        {"nodos_escenas", "Nodos y escenas", QStringLiteral("¿Cómo organizo mi juego?"),
              "obtener_nodo agregar_hijo eliminar instanciar cambiar_escena recargar_escena cerrar_juego "
              "obtener_padre obtener_hijos tiene_nodo precargar cargar duplicar ir_hacia siguiente_posicion "
              "llego_al_destino poner_baldosa borrar_baldosa posicion_a_celda celda_a_posicion celdas_usadas "
              "obtener_ruta buscar_hijo mover_hijo esta_listo notificar establecer_proceso activar_proceso "
              "establecer_proceso_fisicas activar_proceso_fisicas establecer_proceso_entrada establecer_nombre "
              "obtener_nombre establecer_obj obtener_obj llamar_obj obtener_fotograma poner_fotograma "
              "velocidad_actual_anim obtener_animacion_actual poner_animacion_actual obtener_animacion_anim "
              "poner_animacion_anim cambiar_a_escena"},
        {"tiempo_animacion", "Tiempo y animación", QStringLiteral("¿Cómo hago que pasen cosas con el tiempo?"),
              "iniciar_temporizador esta_detenido_temporizador tiempo_restante crear_temporizador "
              "reproducir_animacion detener_animacion esta_reproduciendo_animacion animar_propiedad "
              "aguardar_anim ejecutar_al_terminar en_paralelo encadenar cancelar_anim esta_corriendo "
              "poner_suavizado_anim poner_tipo_anim reproducir_reversa buscar_segundo segundo_actual"},
        {"texto_interfaz", "Texto e interfaz", QStringLiteral("¿Cómo creo menús y muestro texto?"),
              "poner_texto obtener_texto mostrar_nodo ocultar_nodo es_visible esta_presionado esta_desactivado "
              "obtener_valor poner_valor tomar_foco poner_sugerencia agregar_bbcode obtener_valor_rango "
              "poner_porcentaje_barra agregar_opcion indice_seleccionado texto_opcion solapa_activa "
              "poner_solapa_activa desplazamiento_vertical poner_desplazamiento_vertical mostrar_elemento "
              "porcentaje_visible_texto poner_porcentaje_visible_texto cantidad_lineas lineas_visibles "
              "poner_modo_alternancia poner_medida obtener_medida consumir_evento obtener_minimo poner_minimo "
              "obtener_maximo poner_maximo obtener_incremento poner_incremento cantidad_opciones "
              "seleccionar_opcion quitar_opcion desactivar_opcion cantidad_solapas titulo_solapa "
              "poner_titulo_solapa contenido_solapa desplazamiento_horizontal poner_desplazamiento_horizontal "
              "poner_medida_minima poner_editable es_editable limpiar_texto agregar_texto_ui ir_a_linea "
              "obtener_linea insertar_texto_ui es_modo_alternancia poner_presionado desactivar_boton "
              "seleccionar_todo soltar_foco tiene_foco"},
        {"sonido", "Sonido", QStringLiteral("¿Cómo pongo música y efectos?"),
              "reproducir_audio detener_audio esta_reproduciendo_audio servidor_audio"},
        {"entrada_jugador", "Entrada del jugador", QStringLiteral("¿Cómo sé qué tecla o botón apretó?"),
              "accion_presionada accion_recien_presionada accion_recien_soltada obtener_vector posicion_mouse "
              "boton_mouse_presionado tecla_presionada hay_algo_presionado"},
        {"herramientas_frecuentes", "Herramientas de uso frecuente", QStringLiteral("¿Hay atajos para hacer cosas comunes?"),
              "escribir_mensajes mostrar_error mostrar_aviso verificar aleatorio rango_fn "
              "crear_ayudante_animador_fn esperar_kw variable_a_texto"},
        {"extras_disponibles", "Extras disponibles", QString(),
              "emitir_aviso conectar_aviso agregar_grupo esta_en_grupo llamar_diferido obtener_arbol_fn "
              "no_es_numero es_infinito son_casi_iguales tiempo_singleton sistema_operativo "
              "configuracion_proyecto geometria2d mapa_controles desconectar_aviso esta_conectado_aviso "
              "tiene_aviso tiene_metodo llamar_a_grupo nodos_en_grupo obtener_clase es_clase "
              "establecer_diferido evento_tecla evento_boton_mouse evento_accion evento_boton_control "
              "evento_eje_control tecla_enum boton_mouse_enum boton_control_enum eje_control_enum "
              "codigo_error_enum ubicacion_tecla_enum escena_cargada temporizador_escena animacion_clase "
              "biblioteca_animaciones nodo_parallax fondo_capa nodo_camino seguir_camino "
              "activacion_al_mostrarse particulas punto_referencia luz_puntual luz_direccional obstaculo_luz "
              "region_navegable capa_interfaz entrada_datos_singleton obtener_eje modo_mouse mover_mouse "
              "velocidad_mouse hay_algo_presionado_fn controles_conectados control_reconocido nombre_control "
              "vibrar es_visible_en_escena poner_visible al_entrar_escena al_salir_escena "
              "al_recibir_datos_no_procesados quitar_de_grupo"},
    };
    return lista;
}

// Las fichas cuyo título no es el id (ni el id seguido de "(...)" o "()").
const QHash<QString, QString>& titulosDistintos() {
    // An id listed here must have exactly this title, and the general rule is not tried for it.
    // Titles are not unique: rebotar_global and par_rebotar both show "rebotar(...)", so a title
    // can't stand in for the id as a key.
    static const QHash<QString, QString> tabla = {
        {"lista_agregar", "agregar(...)"}, {"lista_agregar_al_final", "agregar_al_final(...)"},
        {"lista_agregar_al_inicio", "agregar_al_inicio(...)"}, {"lista_quitar_ultimo", "quitar_ultimo()"},
        {"lista_quitar_primero", "quitar_primero()"}, {"lista_insertar", "insertar(...)"},
        {"lista_quitar", "quitar(...)"}, {"lista_cantidad_total", "cantidad_total()"},
        {"lista_mezclar", "mezclar()"}, {"lista_invertir", "invertir()"},
        {"lista_redimensionar", "redimensionar(...)"}, {"lista_fragmento", "fragmento_lista(...)"},
        {"texto_separar", "separar(...)"}, {"texto_unir", "unir(...)"},
        {"texto_reemplazar", "reemplazar(...)"}, {"al_iniciar", "_al_iniciar()"},
        {"hacer_siempre", "_hacer_siempre(delta)"},
        {"hacer_siempre_con_fisicas", "_hacer_siempre_con_fisicas(delta)"},
        {"al_recibir_datos", "_al_recibir_datos(evento)"}, {"rebotar_global", "rebotar(...)"},
        {"par_longitud", "longitud()"}, {"par_longitud_cuadrado", "longitud_al_cuadrado()"},
        {"par_normalizado", "normalizado()"}, {"par_distancia_a", "distancia_a(...)"},
        {"par_distancia_cuadrada", "distancia_cuadrada_a(...)"},
        {"par_direccion_hacia", "direccion_hacia(...)"}, {"par_angulo", "angulo()"},
        {"par_con_rotacion", "con_rotacion(...)"}, {"par_interpolar", "interpolar(...)"},
        {"par_mover_hacia", "mover_hacia(...)"}, {"par_rebotar", "rebotar(...)"},
        {"par_reflejar", "reflejar(...)"}, {"par_limitar_longitud", "limitar_longitud(...)"},
        {"par_es_cero", "es_cero()"}, {"par_esta_normalizado", "esta_normalizado()"},
        {"par_punto", "punto(...)"}, {"par_deslizar", "deslizar(...)"},
        {"par_mantener_en_rango", "mantener_en_rango(...)"}, {"posicion_global_prop", "posicion_global()"},
        {"establecer_obj", "establecer(...)"}, {"obtener_obj", "obtener(...)"},
        {"llamar_obj", "llamar(...)"}, {"velocidad_actual_anim", "velocidad_actual()"},
        {"obtener_animacion_anim", "obtener_animacion()"}, {"poner_animacion_anim", "poner_animacion(...)"},
        {"iniciar_temporizador", "iniciar(...)"}, {"esta_detenido_temporizador", "esta_detenido()"},
        {"reproducir_animacion", "reproducir(...)"}, {"detener_animacion", "detener()"},
        {"esta_reproduciendo_animacion", "esta_reproduciendo()"}, {"aguardar_anim", "aguardar(...)"},
        {"cancelar_anim", "cancelar()"}, {"poner_suavizado_anim", "poner_suavizado(...)"},
        {"poner_tipo_anim", "poner_tipo(...)"}, {"mostrar_nodo", "mostrar()"}, {"ocultar_nodo", "ocultar()"},
        {"poner_sugerencia", "texto_sugerido"}, {"obtener_valor_rango", "obtener_porcentaje()"},
        {"poner_porcentaje_barra", "poner_porcentaje(...)"},
        {"porcentaje_visible_texto", "porcentaje_visible()"},
        {"poner_porcentaje_visible_texto", "poner_porcentaje_visible(...)"},
        {"seleccionar_opcion", "seleccionar(...)"}, {"limpiar_texto", "limpiar()"},
        {"agregar_texto_ui", "agregar_texto(...)"}, {"insertar_texto_ui", "insertar_texto(...)"},
        {"desactivar_boton", "desactivar(...)"}, {"esta_reproduciendo_audio", "esta_reproduciendo()"},
        {"servidor_audio", "ServidorAudio"}, {"rango_fn", "rango(...)"},
        {"crear_ayudante_animador_fn", "crear_ayudante_animador()"}, {"esperar_kw", "esperar"},
        {"agregar_grupo", "agregar_a_grupo(...)"}, {"obtener_arbol_fn", "obtener_arbol()"},
        {"tiempo_singleton", "Tiempo"}, {"sistema_operativo", "SistemaOperativo"},
        {"configuracion_proyecto", "ConfiguracionProyecto"}, {"geometria2d", "Geometria2D"},
        {"mapa_controles", "MapaControles"}, {"esta_conectado_aviso", "esta_conectado(...)"},
        {"evento_tecla", "EventoTecla"}, {"evento_boton_mouse", "EventoBotonMouse"},
        {"evento_accion", "EventoAccion"}, {"evento_boton_control", "EventoBotonControl"},
        {"evento_eje_control", "EventoEjeControl"}, {"tecla_enum", "Tecla"},
        {"boton_mouse_enum", "BotonMouse"}, {"boton_control_enum", "BotonControl"},
        {"eje_control_enum", "EjeControl"}, {"codigo_error_enum", "CodigoError"},
        {"ubicacion_tecla_enum", "UbicacionTecla"}, {"escena_cargada", "EscenaCargada"},
        {"temporizador_escena", "TemporizadorEscena"}, {"animacion_clase", "Animacion"},
        {"biblioteca_animaciones", "BibliotecaAnimaciones"}, {"nodo_parallax", "CapasFondo"},
        {"fondo_capa", "FondoCapa"}, {"nodo_camino", "CaminoBase2D"}, {"seguir_camino", "SeguirCamino2D"},
        {"activacion_al_mostrarse", "ActivacionAlMostrarse"}, {"particulas", "Particulas2D"},
        {"punto_referencia", "PuntoReferencia"}, {"luz_puntual", "LuzPuntual2D"},
        {"luz_direccional", "LuzDireccional2D"}, {"obstaculo_luz", "ObstaculizadorLuz2D"},
        {"region_navegable", "RegionNavegable"}, {"capa_interfaz", "CapaInterfaz"},
        {"entrada_datos_singleton", "EntradaDatos"}, {"hay_algo_presionado_fn", "hay_algo_presionado()"},
        {"al_entrar_escena", "_al_entrar_escena()"}, {"al_salir_escena", "_al_salir_escena()"},
        {"al_recibir_datos_no_procesados", "_al_recibir_datos_no_procesados(evento)"}
    };
    return tabla;
}

// Lists the entries by category and then by their order within it. The pointers lead straight into
// the shared lists, so both loops must take references; a copy in either one would leave them
// dangling.
QList<const FichaGuia*> todas() {
    QList<const FichaGuia*> salida;
    for (const CategoriaGuia& c : DatosGuia::la().categorias)
        for (const FichaGuia& f : c.entradas)
            salida.append(&f);
    return salida;
}

// Exact match on the id, not on the visible name; null when there is none, which callers must
// check.
const CategoriaGuia* categoria(const QString& id) {
    for (const CategoriaGuia& c : DatosGuia::la().categorias)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Searches by address and not by id, because the two variable_a_texto entries share their id. A
// copy of an entry would therefore give null.
const CategoriaGuia* categoriaDe(const FichaGuia* f) {
    for (const CategoriaGuia& c : DatosGuia::la().categorias)
        for (const FichaGuia& e : c.entradas)
            if (&e == f)
                return &c;
    return nullptr;
}

// Un pedazo significativo de un ejemplo: palabra, texto, ruta, número u otro signo.
struct Pedazo {
    QChar clase;  // 'p' palabra, 'c' cadena, 'r' ruta, 'n' número, 'a' anotación, 'o' otro
    QString texto;
};

// Corta un ejemplo como lo hace el lenguaje, sin blancos ni comentarios.
QList<Pedazo> cortar(const QString& guion, const quimbal::Traductor& t) {
    // Alternatives are tried from left to right, so their order matters: triple quotes come before
    // single ones, and a string's r prefix is taken with it before it could pass for a word. A #
    // inside a string is no comment, since the match began at the quote. Closing quotes are
    // optional, so an unfinished string still takes the rest of its line. Blanks fit no
    // alternative and are skipped.
    static const QRegularExpression pieza(QStringLiteral(
        "(?<com>#[^\\n]*)"
        "|(?<cad>r?\"\"\"[\\s\\S]*?\"\"\"|r?\"(?:\\\\.|[^\"\\\\\\n])*\"?|r?'(?:\\\\.|[^'\\\\\\n])*'?)"
        "|(?<ruta>\\$\"[^\"\\n]*\"?|\\$[\\w/]*)|(?<anot>@\\w*)|(?<num>\\d[\\w.]*)"
        "|(?<pal>[A-Za-z_]\\w*)|(?<otro>\\S)"));
    // For example, "variable vida = 3 # x" gives p variable, p vida, o = and n 3; the comment is
    // dropped. Signs come out one character at a time, so == makes two pieces.
    QList<Pedazo> salida;
    auto it = pieza.globalMatch(guion);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.hasCaptured(QStringLiteral("com")))
            continue;
        QChar clase = QLatin1Char('o');  // la clase es la inicial del grupo que encajó
        // Only the group that matched counts as captured, so at most one name here sets the class.
        // The group otro isn't listed because it is the starting value.
        for (const char* g : {"cad", "ruta", "anot", "num", "pal"})
            if (m.hasCaptured(QLatin1String(g)))
                clase = QLatin1Char(g[0]);
        // %Nombre es una ruta salvo detrás de un valor, donde es el resto de una división.
        if (m.captured() == QLatin1String("%") && it.hasNext() && it.peekNext().hasCaptured(QStringLiteral("pal"))) {
            // The piece before % decides. After nothing, a keyword, an annotation or a sign other
            // than ) or ], it starts a path; after a number, a string, a closing ) or ], or a name
            // that is no keyword, it is a remainder. So "x = %Barra" ends in the single path
            // %Barra, while "vida % total" gives three pieces.
            const Pedazo* antes = salida.isEmpty() ? nullptr : &salida.last();
            const bool ruta = !antes || (antes->clase == QLatin1Char('p') && t.palabrasClave.contains(antes->texto))
                              || antes->clase == QLatin1Char('a')
                              || (antes->clase == QLatin1Char('o') && antes->texto != QLatin1String(")")
                                  && antes->texto != QLatin1String("]"));
            if (ruta) {
                // Taking the next match here joins the name to its sign. Otherwise it would come
                // out as a loose word and be reported as unknown.
                salida.append({QLatin1Char('r'), QLatin1Char('%') + it.next().captured()});
                continue;
            }
        }
        salida.append({clase, m.captured()});
    }
    return salida;
}

// Los nombres que declara el ejemplo: variables, funciones y sus parámetros, avisos y sus
// argumentos, clases, enumeraciones y sus nombres.
QSet<QString> declarados(const QList<Pedazo>& ps, const quimbal::Traductor& t) {
    QSet<QString> nombres;
    // Both helpers accept an index past the end and answer false or empty text, so the code below
    // can look ahead freely. Negative indexes aren't covered, but j - 1 never falls below i.
    const auto palabra = [&](int i) { return i < ps.size() && ps[i].clase == QLatin1Char('p'); };
    const auto texto = [&](int i) { return i < ps.size() ? ps[i].texto : QString(); };
    for (int i = 0; i < ps.size(); ++i) {
        if (!palabra(i))
            continue;
        const QString w = ps[i].texto;
        // Only these words open a declaration. A name that is used without one of them before it,
        // or outside the brackets that follow, is not collected here.
        static const QStringList declaran = {QStringLiteral("variable"), QStringLiteral("constante"),
                                             QStringLiteral("aviso"), QStringLiteral("clase"),
                                             QStringLiteral("por_cada"), QStringLiteral("enumeracion"),
                                             QStringLiteral("funcion")};
        if (!declaran.contains(w))
            continue;
        // The look-ahead uses its own index and i advances one piece at a time, so a declaration
        // found inside the brackets is still seen by the outer loop.
        int j = i + 1;
        if (palabra(j)) {
            // A virtual function's name belongs to the language and isn't added, but j moves past
            // it all the same so that its parameters are read. A function without a name skips
            // this step and goes straight to its parenthesis.
            if (!t.virtuales.contains(ps[j].texto))
                nombres.insert(ps[j].texto);
            ++j;
        }
        // The bracket must come right after the name. In "variable v = (a)" the next piece is =,
        // so a is not taken for a parameter.
        const QString abre = texto(j);
        if (abre != QLatin1String("(") && abre != QLatin1String("{"))
            continue;
        // Only names at depth 1 that follow an opening bracket or a comma count, which leaves out
        // types and default values. "funcion mover(ini: Par = Par(a, b), veloz)" gives mover, ini
        // and veloz: Par follows a colon or an equals sign, and a and b are at depth 2.
        int profundidad = 0;
        for (; j < ps.size(); ++j) {
            const QString x = ps[j].texto;
            if (x == QLatin1String("(") || x == QLatin1String("[") || x == QLatin1String("{")) {
                ++profundidad;
            } else if (x == QLatin1String(")") || x == QLatin1String("]") || x == QLatin1String("}")) {
                // The three kinds of bracket share one counter. The loop stops when the first one
                // closes, or at the end of the pieces if it never does.
                if (--profundidad == 0)
                    break;
            } else if (profundidad == 1 && palabra(j)
                       && (texto(j - 1) == QLatin1String("(") || texto(j - 1) == QLatin1String(",")
                           || texto(j - 1) == QLatin1String("{"))) {
                nombres.insert(x);
            }
        }
    }
    return nombres;
}

// Todas las palabras que el lenguaje conoce, más los miembros de Par que se escriben igual.
QSet<QString> vocabulario(const quimbal::Traductor& t) {
    QSet<QString> v = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("_")};
    // Only keys go in, because they are the words as a script writes them; cortar looks them up
    // the same way. The values are left out, so a word known only as a translation gets reported.
    for (const QHash<QString, QString>* tabla : {&t.palabrasClave, &t.tipos, &t.clases, &t.virtuales,
                                                  &t.funcionesGlobales})
        for (auto it = tabla->cbegin(); it != tabla->cend(); ++it)
            v.insert(it.key());
    // Same step for the tables whose values are lists; their different type keeps them out of the
    // loop above.
    for (const QHash<QString, QStringList>* tabla : {&t.metodos, &t.propiedades, &t.avisos})
        for (auto it = tabla->cbegin(); it != tabla->cend(); ++it)
            v.insert(it.key());
    // Each element is a table in itself, and the keys inside it are what a script writes.
    for (const QHash<QString, QString>& constantes : t.constantes)
        for (auto it = constantes.cbegin(); it != constantes.cend(); ++it)
            v.insert(it.key());
    return v;
}

// Mientras la traducción no esté hecha, el texto sale igual que entra.
// Un traductor que deja el texto como está haría pasar a los ejemplos sin revisarlos.
QString traduccionDePrueba() {
    // Each of the three words has to change: si to if, verdadero to true and pendiente to pass.
    // The empty second argument stands where the example tests pass the names declared in the
    // script.
    return pruebas::traductorIncluido().traducir(QStringLiteral("si verdadero:\n\tpendiente\n"), {}).texto;
}

}  // namespace

// Qt Test runs a slot once per row when another has the same name plus _data, and once otherwise.
// The slots keep nothing between them, so each one can be run alone.
class DatosGuiaPrueba : public QObject {
    Q_OBJECT
private slots:
    void categorias();
    void tiposPorCategoria_data();
    void tiposPorCategoria();
    void titulos();
    void campos();
    void ficha_data();
    void ficha();
    void relacionadas();
    void descripcionDeNodo_data();
    void descripcionDeNodo();
    void nodos();
    void lecturaIndulgente_data();
    void lecturaIndulgente();
    void palabrasDeLosEjemplos();
    void ejemplosSinAvisos();
    void ejemplosEnGdscript();
};

void DatosGuiaPrueba::categorias() {
    const QList<CategoriaGuia>& cs = DatosGuia::la().categorias;
    const QList<CategoriaEsperada>& esperadas = categoriasEsperadas();
    // Checked before the loop because cs is indexed with the positions of the expected list, which
    // also has 14 elements; a shorter guide would be read past its end.
    QCOMPARE(cs.size(), 14);
    int total = 0;
    for (int i = 0; i < esperadas.size(); ++i) {
        QCOMPARE(cs[i].id, QString::fromUtf8(esperadas[i].id));
        QCOMPARE(cs[i].nombre, QString::fromUtf8(esperadas[i].nombre));
        QCOMPARE(cs[i].pregunta, esperadas[i].pregunta);
        QStringList ids;
        for (const FichaGuia& f : cs[i].entradas)
            ids.append(f.id);
        // Comparing whole lists catches a missing, extra, repeated or moved entry in one step.
        QCOMPARE(ids, QString::fromUtf8(esperadas[i].ids).split(QLatin1Char(' ')));
        total += ids.size();
    }
    // The counts in tiposPorCategoria_data add up to the same total: 53 + 16 + 29 + 11 + 45 + 47 +
    // 41 + 44 + 19 + 60 + 4 + 8 + 9 + 66. Adding an entry means changing its id list, its row
    // there and this number.
    QCOMPARE(total, 452);
    // La pregunta null de la última categoría se lee como texto vacío.
    QVERIFY(cs.last().pregunta.isEmpty());
}

void DatosGuiaPrueba::tiposPorCategoria_data() {
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("tipos");  // "tipo:cantidad" en orden alfabético
    QTest::newRow("nodos") << "nodos" << "nodo:53";
    QTest::newRow("decisiones") << "decisiones_bucles" << "keyword:16";
    // 9 + 2 + 3 + 15 makes 29, the number of ids expected for datos_variables.
    QTest::newRow("datos") << "datos_variables" << "funcion_global:9 keyword:2 literal:3 metodo:15";
    QTest::newRow("funciones") << "funciones_estructura" << "funcion_virtual:4 keyword:7";
    QTest::newRow("matemáticas") << "matematicas_juegos" << "constante:3 funcion_global:42";
    QTest::newRow("movimiento") << "movimiento_posicion" << "metodo:46 propiedad:1";
    QTest::newRow("colisiones") << "deteccion_colisiones" << "metodo:41";
    QTest::newRow("escenas") << "nodos_escenas" << "funcion_global:1 keyword:1 metodo:42";
    QTest::newRow("tiempo") << "tiempo_animacion" << "metodo:19";
    QTest::newRow("interfaz") << "texto_interfaz" << "metodo:59 propiedad:1";
    QTest::newRow("sonido") << "sonido" << "metodo:3 singleton:1";
    QTest::newRow("entrada") << "entrada_jugador" << "metodo:8";
    QTest::newRow("herramientas") << "herramientas_frecuentes" << "funcion_global:6 keyword:2 metodo:1";
    QTest::newRow("extras") << "extras_disponibles"
                            << "clase:21 enum:6 funcion_global:3 funcion_virtual:3 metodo:27 singleton:6";
}

void DatosGuiaPrueba::tiposPorCategoria() {
    QFETCH(QString, categoria);
    QFETCH(QString, tipos);
    // The :: is required: QFETCH has just declared a local string called categoria that hides the
    // function.
    const CategoriaGuia* c = ::categoria(categoria);
    QVERIFY(c);
    // QMap keeps its keys sorted, which gives the alphabetical order the rows are written in; a
    // QHash would give no fixed order. A type seen for the first time starts at 0.
    QMap<QString, int> cuenta;
    for (const FichaGuia& f : c->entradas)
        ++cuenta[f.tipo];
    QStringList partes;
    for (auto it = cuenta.cbegin(); it != cuenta.cend(); ++it)
        partes.append(it.key() + QLatin1Char(':') + QString::number(it.value()));
    QCOMPARE(partes.join(QLatin1Char(' ')), tipos);
}

void DatosGuiaPrueba::titulos() {
    int distintos = 0;
    for (const FichaGuia* f : todas()) {
        // The iterator and the cend() it is compared with come from separate calls. That is valid
        // because both calls return the same static table.
        const auto it = titulosDistintos().constFind(f->id);
        // variable_a_texto está dos veces, las dos con su propio título.
        if (it != titulosDistintos().cend()) {
            QCOMPARE(f->nombre, it.value());
            ++distintos;
            continue;
        }
        // For the id rotar this accepts rotar, rotar(...) and rotar(). Any other form has to be
        // added to the table above.
        const bool segunRegla = f->nombre == f->id || f->nombre == f->id + QLatin1String("(...)")
                                || f->nombre == f->id + QLatin1String("()");
        QVERIFY2(segunRegla, qUtf8Printable(f->id + QLatin1String(" → ") + f->nombre));
    }
    // The table has 111 keys, so a key whose entry was removed or renamed shows up here as a lower
    // count, though no title failed.
    QCOMPARE(distintos, 111);
}

void DatosGuiaPrueba::campos() {
    int conNodo = 0;
    QStringList pendientes;
    for (const FichaGuia* f : todas()) {
        const bool esMiembro = f->tipo == QLatin1String("metodo") || f->tipo == QLatin1String("propiedad");
        // Works as an exclusive or: a method or property must name its nodo, and an entry of any
        // other type must leave it empty.
        QVERIFY2(esMiembro != f->nodo.isEmpty(), qUtf8Printable(f->id));
        conNodo += esMiembro;
        QVERIFY2(!f->queEs.isEmpty() && !f->paraQue.isEmpty() && !f->tags.isEmpty(), qUtf8Printable(f->id));
        QVERIFY2(f->queEs.endsWith(QLatin1Char('.')) && f->paraQue.endsWith(QLatin1Char('.')),
                 qUtf8Printable(f->id));
        // Only two states are accepted: empty, or exactly "pendiente".
        if (!f->estado.isEmpty()) {
            QCOMPARE(f->estado, QStringLiteral("pendiente"));
            pendientes.append(f->id);
        }
    }
    // Matches the metodo and propiedad counts of tiposPorCategoria_data: 15 + 47 + 41 + 42 + 19 +
    // 60 + 3 + 8 + 1 + 27.
    QCOMPARE(conNodo, 263);
    const QList<const FichaGuia*> fichas = todas();
    // Unlike queEs and paraQue, the fields ojo and cuando may be empty. Fixing how many are makes
    // a text lost by accident fail the test, and a newly written one needs its number lowered.
    QCOMPARE(std::count_if(fichas.cbegin(), fichas.cend(), [](const FichaGuia* f) { return f->ojo.isEmpty(); }), 92);
    QCOMPARE(std::count_if(fichas.cbegin(), fichas.cend(), [](const FichaGuia* f) { return f->cuando.isEmpty(); }),
             53);
    // Comparing the list and not its size also pins which entry is pending.
    QCOMPARE(pendientes, QStringList{QStringLiteral("texto_a_variable")});
}

void DatosGuiaPrueba::ficha_data() {
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("categoria");  // vacía: no hay ficha
    QTest::addColumn<QString>("id");
    QTest::newRow("por id") << "si" << "decisiones_bucles" << "si";
    // Neither id nor whole title matches here, so the title is compared up to its parenthesis. The
    // row below gives the whole title and reaches the same entry.
    QTest::newRow("nombre sin paréntesis") << "_al_iniciar" << "funciones_estructura" << "al_iniciar";
    QTest::newRow("nombre entero") << "_al_iniciar()" << "funciones_estructura" << "al_iniciar";
    // No entry has the id rebotar, and two are titled "rebotar(...)". The one in
    // matematicas_juegos wins because that category comes before movimiento_posicion.
    QTest::newRow("el primer nombre igual") << "rebotar" << "matematicas_juegos" << "rebotar_global";
    // par_mover_hacia has the title "mover_hacia(...)", but an entry whose id is the key goes
    // first.
    QTest::newRow("id antes que nombre") << "mover_hacia" << "matematicas_juegos" << "mover_hacia";
    QTest::newRow("id repetido: el primero") << "variable_a_texto" << "datos_variables" << "variable_a_texto";
    // The key is an id in nodos and also the title of nodo_camino in extras_disponibles; the node
    // is the one returned.
    QTest::newRow("nodo antes que extra") << "CaminoBase2D" << "nodos" << "CaminoBase2D";
    QTest::newRow("título distinto") << "ServidorAudio" << "sonido" << "servidor_audio";
    QTest::newRow("id de título distinto") << "par_rebotar" << "movimiento_posicion" << "par_rebotar";
    // The key is used as it comes, with no trimming and, as the next row shows, no change of case.
    QTest::newRow("blanco delante") << " si" << "" << "";
    QTest::newRow("mayúsculas") << "SI" << "" << "";
    QTest::newRow("vacía") << "" << "" << "";
    // Node entries do store their Godot name in enGodot, but that field is not searched.
    QTest::newRow("nombre de Godot") << "AnimatedSprite2D" << "" << "";
}

void DatosGuiaPrueba::ficha() {
    QFETCH(QString, clave);
    QFETCH(QString, categoria);
    QFETCH(QString, id);
    const FichaGuia* f = DatosGuia::ficha(clave);
    // Returning here is needed: a row without a category expects null, and the checks below read
    // through the pointer.
    if (categoria.isEmpty()) {
        QVERIFY(!f);
        return;
    }
    QVERIFY(f);
    QCOMPARE(f->id, id);
    // Relies on ficha returning a pointer into the shared lists. With a copy, categoriaDe would
    // find no match and return null.
    QCOMPARE(categoriaDe(f)->id, categoria);
}

void DatosGuiaPrueba::relacionadas() {
    // Filled in a pass of their own, because a related key may name an entry that comes later in
    // the guide.
    QSet<QString> ids, nombres;
    for (const FichaGuia* f : todas()) {
        ids.insert(f->id);
        nombres.insert(f->nombre);
    }
    // Cuántas se encuentran por id, por el título entero y por el título antes de "(".
    int porId = 0, porNombre = 0, porRaiz = 0;
    for (const FichaGuia* f : todas()) {
        for (const QString& clave : f->relacionado) {
            // Must come before the counting: once the key is known to be found, failing both sets
            // leaves the title before the parenthesis as the way it matched.
            QVERIFY2(DatosGuia::ficha(clave), qUtf8Printable(f->id + QLatin1String(" → ") + clave));
            ids.contains(clave) ? ++porId : nombres.contains(clave) ? ++porNombre : ++porRaiz;
        }
    }
    // The three totals add up to 1622 references. A key that turns from an id into a title still
    // resolves, but it moves from one count to another and fails here.
    QCOMPARE(porId, 1608);
    QCOMPARE(porNombre, 1);
    QCOMPARE(porRaiz, 13);
}

void DatosGuiaPrueba::descripcionDeNodo_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("hay");
    QTest::newRow("tipo del catálogo") << "ImagenAnimada2D" << true;
    // There are 53 node entries and 52 catalogue types, so a node can have a description without
    // being a type of the catalogue.
    QTest::newRow("familia sin tipo") << "NodoBase" << true;
    QTest::newRow("nombre de Godot") << "AnimatedSprite2D" << false;
    QTest::newRow("vacío") << "" << false;
    // The entry exists and ficha would find it, but only those in nodos count as node
    // descriptions.
    QTest::newRow("de otra categoría") << "si" << false;
}

void DatosGuiaPrueba::descripcionDeNodo() {
    QFETCH(QString, nombre);
    QFETCH(bool, hay);
    const QString descripcion = DatosGuia::descripcionDeNodo(nombre);
    if (!hay) {
        QCOMPARE(descripcion, QString());
        return;
    }
    const FichaGuia* f = DatosGuia::ficha(nombre);
    QVERIFY(f);
    // Trimming matters when one of the two texts is missing, since the joining space would be left
    // at an end.
    QCOMPARE(descripcion, (f->queEs + QLatin1Char(' ') + f->paraQue).trimmed());
}

void DatosGuiaPrueba::nodos() {
    const CategoriaGuia* c = categoria(QStringLiteral("nodos"));
    QVERIFY(c);
    for (const FichaGuia& f : c->entradas) {
        // Nodes follow a stricter rule than titulos: the title is the id itself, with no
        // parentheses.
        QCOMPARE(f.nombre, f.id);
        QCOMPARE(f.tipo, QStringLiteral("nodo"));
        QVERIFY2(!f.enGodot.isEmpty() && !f.hereda.isEmpty(), qUtf8Printable(f.id));
        // The Godot name must be among the tags in lower case. For NodoBase, whose name there is
        // Node, the tag is "node".
        QVERIFY2(f.tags.contains(f.enGodot.toLower()), qUtf8Printable(f.id));
    }
    const FichaGuia* base = DatosGuia::ficha(QStringLiteral("NodoBase"));
    QVERIFY(base);
    QCOMPARE(base->enGodot, QStringLiteral("Node"));
    QCOMPARE(base->hereda, QStringList{QStringLiteral("Objeto")});
#ifdef HAY_CATALOGO
    // Cada tipo del catálogo tiene su ficha, con el mismo nombre de Godot y la misma familia.
    const auto& tipos = tolvo::Catalogo::el().nodos;
    // One less than the 53 node entries, so the comparison below goes from catalogue to guide; the
    // other direction would not hold for each entry.
    QCOMPARE(tipos.size(), 52);
    for (const tolvo::NodoDef& n : tipos) {
        const FichaGuia* f = DatosGuia::ficha(n.es);
        // Finding an entry isn't enough, since titles in other categories are searched too; it has
        // to be one of nodos. Comparing pointers works because both lead into the same shared
        // list.
        QVERIFY2(f && categoriaDe(f) == c, qUtf8Printable(n.es));
        QCOMPARE(f->enGodot, n.en);
        QCOMPARE(f->hereda, n.hereda);
        QVERIFY2(!f->queEs.isEmpty() && !f->paraQue.isEmpty(), qUtf8Printable(n.es));
        QVERIFY(!n.descripcion.isEmpty());
    }
#endif
}

void DatosGuiaPrueba::lecturaIndulgente_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("resumen");  // categorías | fichas de la primera | campos de la primera ficha
    // A guide with no categories gives just "0": the test adds the other two parts only when there
    // is a first category.
    QTest::newRow("no es JSON") << QByteArray("{ roto") << "0";
    QTest::newRow("arreglo arriba") << QByteArray("[1, 2]") << "0";
    QTest::newRow("categorias no es arreglo") << QByteArray(R"({"categorias": {"id": "x"}})") << "0";
    // The element that isn't an object still counts as a category, with no entries. The bar at the
    // end is there because the third part is added even when empty.
    QTest::newRow("categoría que no es objeto")
        << QByteArray(R"({"categorias": [7]})") << "1|0|";
    // The same holds one level down: the text "x" becomes an entry with all its fields empty.
    QTest::newRow("pregunta null y ficha que no es objeto")
        << QByteArray(R"({"categorias": [{"id": "c", "nombre": "C", "pregunta": null, "entradas": ["x"]}]})")
        << "1|1|id=;nombre=;tags=";
    // A number or a boolean where text belongs reads as empty text, and the rest of the entry is
    // kept: id is lost, nombre stays.
    QTest::newRow("textos de otro tipo")
        << QByteArray(R"({"categorias": [{"entradas": [{"id": 3, "nombre": "n", "que_es": true,
                          "estado": "pendiente", "nivel": 2}]}]})")
        << "1|1|id=;nombre=n;tags=";
    // Elements that aren't text become empty ones and keep their place, so four elements still
    // give three commas. A list given as text, as in relacionado, reads as an empty list.
    QTest::newRow("listas con elementos que no son texto")
        << QByteArray(R"({"categorias": [{"entradas": [{"id": "a", "nombre": "a",
                          "tags": ["uno", 2, null, "cuatro"], "relacionado": "si"}]}]})")
        << "1|1|id=a;nombre=a;tags=uno,,,cuatro";
}

void DatosGuiaPrueba::lecturaIndulgente() {
    QFETCH(QByteArray, json);
    QFETCH(QString, resumen);
    const DatosGuia g = DatosGuia::desdeJson(json);
    QStringList partes{QString::number(g.categorias.size())};
    if (!g.categorias.isEmpty()) {
        const CategoriaGuia& c = g.categorias.first();
        partes.append(QString::number(c.entradas.size()));
        QString campos;
        if (!c.entradas.isEmpty()) {
            const FichaGuia& f = c.entradas.first();
            campos = QStringLiteral("id=%1;nombre=%2;tags=%3").arg(f.id, f.nombre, f.tags.join(QLatin1Char(',')));
            // Holds for each row: que_es comes once as a boolean, relacionado once as text, and
            // hereda in none of them.
            QVERIFY(f.queEs.isEmpty() && f.relacionado.isEmpty() && f.hereda.isEmpty());
        }
        partes.append(campos);
        QVERIFY(c.pregunta.isEmpty());
    }
    QCOMPARE(partes.join(QLatin1Char('|')), resumen);
}

void DatosGuiaPrueba::palabrasDeLosEjemplos() {
    const quimbal::Traductor& t = pruebas::traductorIncluido();
    // With an empty dictionary nearly every word would be reported; failing here points to the
    // real cause.
    QVERIFY(!t.palabrasClave.isEmpty());
    const QSet<QString> conocidas = vocabulario(t);
    QStringList faltan;
    for (const FichaGuia* f : todas()) {
        const QString guion = pruebas::guionDeEjemplo(*f, t);
        const QList<Pedazo> ps = cortar(guion, t);
        // The names found by declarados and by the translator are joined, so a word passes if
        // either one takes it for the script's own.
        const QSet<QString> propios = declarados(ps, t) + t.nombresDelScript(guion);
        // Only words are looked up; strings, paths, annotations and numbers are left out. A name
        // after a dot is looked up in the same set, so this doesn't check that a method belongs to
        // the type it is called on.
        for (const Pedazo& p : ps)
            if (p.clase == QLatin1Char('p') && !conocidas.contains(p.texto) && !propios.contains(p.texto))
                faltan.append(f->id + QLatin1String(": ") + p.texto);
        // An example with nothing in it has no unknown words and would pass the loop above, so it
        // needs its own check.
        QVERIFY2(!f->comoSeUsa.trimmed().isEmpty(), qUtf8Printable(f->id));
    }
    // Failures are gathered and shown together, one per line with the id of the entry, so a single
    // run shows all of them.
    QVERIFY2(faltan.isEmpty(), qUtf8Printable(faltan.join(QLatin1Char('\n'))));
}

void DatosGuiaPrueba::ejemplosSinAvisos() {
    QCOMPARE(traduccionDePrueba(), QStringLiteral("if true:\n\tpass\n"));
    const quimbal::Traductor& t = pruebas::traductorIncluido();
    QStringList avisos;
    for (const FichaGuia* f : todas()) {
        const QString guion = pruebas::guionDeEjemplo(*f, t);
        // The names the example declares go in with it. One warning from any example is enough to
        // fail, and its line carries the entry's id, the name concerned and the text.
        for (const quimbal::Traductor::Aviso& a : t.traducir(guion, t.nombresDeclarados(guion)).avisos)
            avisos.append(f->id + QLatin1String(": ") + a.nombre + QLatin1String(" → ") + a.texto);
    }
    QVERIFY2(avisos.isEmpty(), qUtf8Printable(avisos.join(QLatin1Char('\n'))));
}

void DatosGuiaPrueba::ejemplosEnGdscript() {
    QCOMPARE(traduccionDePrueba(), QStringLiteral("if true:\n\tpass\n"));
    const quimbal::Traductor& t = pruebas::traductorIncluido();
    QList<QPair<QString, QString>> textos;
    for (const FichaGuia* f : todas()) {
        const QString guion = pruebas::guionDeEjemplo(*f, t);
        // The category goes into the file name because ids can repeat: the two variable_a_texto
        // entries become datos_variables_variable_a_texto.gd and
        // herramientas_frecuentes_variable_a_texto.gd and don't clash.
        textos.append({categoriaDe(f)->id + QLatin1Char('_') + f->id + QLatin1String(".gd"),
                       t.traducir(guion, t.nombresDeclarados(guion)).texto});
    }
    // Two separate outcomes: a false result, explained by falla, and the errors listed for the
    // texts. The first is checked before the second, so an empty error list counts only when the
    // call succeeded.
    QList<pruebas::ErrorGdscript> errores;
    QString falla;
    QVERIFY2(pruebas::revisarTextosGdscript(textos, &errores, &falla), qUtf8Printable(falla));
    QVERIFY2(errores.isEmpty(), qUtf8Printable(pruebas::describir(errores)));
}

MI_TOLVO_PRUEBA(DatosGuiaPrueba)
#include "datos_guia_prueba.moc"
