extends Node

# Las escenas de la historia y sus telones (el autoload Escenas). El programa escribe la
# lista al armar el juego: id, nombre, color e imagen del telón de cada escena.

const LISTA = [] # MI_QUIMBAL_ESCENAS

var actual: int = 0
var _escenario: Node = null
# La escena pedida antes de que el escenario estuviera listo: el juego empieza por ella.
var _pedida: int = -1


func empezar(escenario: Node) -> void:
	_escenario = escenario
	actual = _pedida if _pedida >= 0 else 0
	_pedida = -1
	_mostrar.call_deferred()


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
	_mostrar()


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
