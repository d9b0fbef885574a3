extends Node

# Las escenas de la historia y sus telones (el autoload Escenas). El programa escribe la
# lista al armar el juego: id, nombre, color e imagen del telón de cada escena.
# También reparte los avisos y vuelve a empezar el juego. Un cambio de escena y un aviso se
# entregan después de los guiones del cuadro, nunca adentro del bloque que los pidió: así
# «Cuando llega el aviso T → Avisar a todos T» da una vuelta por cuadro en vez de llamarse
# a sí mismo hasta llenar la pila del motor.

const LISTA = [] # MI_QUIMBAL_ESCENAS

var actual: int = 0
var _escenario: Node = null
# La escena pedida antes de que el escenario estuviera listo: el juego empieza por ella.
var _pedida: int = -1
# Hay que mostrar la escena actual en el próximo reparto.
var _por_mostrar: bool = false
# Los avisos de este cuadro, en el orden en que salieron.
var _avisos: Array = []
# Ya se pidió empezar de nuevo: una segunda recarga en el mismo cuadro encontraría el juego sin escena.
var _recargando: bool = false


func empezar(escenario: Node) -> void:
	_escenario = escenario
	actual = _pedida if _pedida >= 0 else 0
	_pedida = -1
	_recargando = false
	_por_mostrar = false
	_mostrar.call_deferred()


func avisar(aviso) -> void:
	_avisos.append(str(aviso))


# La señal del final de la pausa del bloque «Esperar». Un temporizador que se espera con
# `await` en la pieza misma quedaría atado a la espera y, si el juego se cierra antes, el motor
# avisa al salir que no se liberó: devuelta desde acá, la pieza solo guarda la señal. Con el
# juego terminado (el árbol en pausa) la espera no termina: lo que sigue no corre.
func pausa(segundos) -> Signal:
	return get_tree().create_timer(maxf(float(segundos), 0.0), false).timeout


func de_nuevo() -> void:
	if _recargando:
		return
	_recargando = true
	_recargar.call_deferred()


func _recargar() -> void:
	# Sin escena actual hay un cambio de escena a medio hacer (otra recarga pedida antes de que
	# `empezar` bajara la marca, o el juego que ya se cambia): la que llega empieza de cero igual,
	# y recargar ahí es un error del motor.
	if get_tree().current_scene == null:
		return
	# Los avisos del juego de antes no llegan al nuevo; los que manden sus piezas al empezar, sí.
	_avisos.clear()
	_por_mostrar = false
	get_tree().reload_current_scene()


func ir_a(cual) -> void:
	var buscada: String = str(cual)
	for i in LISTA.size():
		if str(LISTA[i]["id"]) == buscada or str(LISTA[i]["nombre"]) == buscada:
			_ir(i)
			return


func siguiente() -> void:
	if LISTA.is_empty():
		return
	var desde: int = _pedida if _pedida >= 0 else actual
	_ir((desde + 1) % LISTA.size())


func nombre_actual() -> String:
	if LISTA.is_empty():
		return ""
	return str(LISTA[actual]["nombre"])


func _ir(indice: int) -> void:
	if not is_instance_valid(_escenario) or not _escenario.is_inside_tree() or not _escenario.is_node_ready():
		_pedida = indice
		return
	actual = indice
	_por_mostrar = true


# Antes de los guiones de las piezas del cuadro siguiente: lo que pidieron en este.
func _process(_delta: float) -> void:
	if _por_mostrar:
		_por_mostrar = false
		_mostrar()
	if _avisos.is_empty():
		return
	# Los avisos que salgan mientras se reparten estos esperan al cuadro siguiente.
	var estos: Array = _avisos
	_avisos = []
	for aviso in estos:
		get_tree().call_group("obra", "_recibir_aviso", aviso)


func _mostrar() -> void:
	if LISTA.is_empty() or not is_instance_valid(_escenario):
		return
	var escena: Dictionary = LISTA[actual]
	var telon = _escenario.get_node_or_null("Telon")
	if telon is ColorRect:
		telon.color = escena["color"]
	var fondo = _escenario.get_node_or_null("TelonImagen")
	if fondo != null and fondo.has_method("poner_imagen"):
		fondo.call("poner_imagen", escena["imagen"])
	for nodo in get_tree().get_nodes_in_group("obra"):
		if nodo.has_method("_empieza_escena"):
			nodo.call("_empieza_escena", escena["id"])
