extends Node

# Juega un juego de bloques en las pruebas, como un chico apurado: aprieta las teclas que
# los bloques conocen, hace clic sobre las piezas y en lugares cualquiera, y al final del
# último cuadro escribe dónde quedó cada pieza y termina el juego.
#
# Argumentos del juego (después de "--"):
#   --cuadros=N         cuántos cuadros de física dura (300 si no se dice)
#   --quieto            no aprieta ni hace clic: solo mira
#   --mirar_cada=N      escribe las piezas también cada N cuadros
#   --juegos=N          la carpeta tiene N juegos, en juego_0/ … juego_N-1/: los juega uno
#                       tras otro en el mismo motor, cada uno desde cero

const TECLAS = [KEY_RIGHT, KEY_LEFT, KEY_UP, KEY_DOWN, KEY_SPACE, KEY_ENTER, KEY_A, KEY_W, KEY_1, KEY_ESCAPE]

var cuadro: int = 0
var cuadros: int = 300
var quieto: bool = false
var mirar_cada: int = 0
var _azar: RandomNumberGenerator = RandomNumberGenerator.new()
var _apretadas: Array = []
var _cerrado_en: int = 0
var juegos: int = 1
var _por_cambiar: bool = false
var _esperando: int = 0
var juego: int = 0


func _ready() -> void:
	process_mode = Node.PROCESS_MODE_ALWAYS
	_azar.seed = 7
	for argumento in OS.get_cmdline_user_args():
		var dado: String = str(argumento)
		if dado.begins_with("--cuadros="):
			cuadros = dado.get_slice("=", 1).to_int()
		elif dado == "--quieto":
			quieto = true
		elif dado.begins_with("--mirar_cada="):
			mirar_cada = dado.get_slice("=", 1).to_int()
		elif dado.begins_with("--juegos="):
			juegos = dado.get_slice("=", 1).to_int()
	print("CONDUCTOR empieza")
	print("CONDUCTOR juego 0")


func _physics_process(_delta: float) -> void:
	if _por_cambiar:
		# Con una recarga del juego a medio hacer (no hay escena), se espera a que termine; un
		# juego que se recarga en cada cuadro no termina nunca: se cambia igual.
		_esperando += 1
		if get_tree().current_scene != null or _esperando > 10:
			_por_cambiar = false
			_esperando = 0
			_siguiente_juego()
		return
	cuadro += 1
	if cuadro > cuadros:
		# Se pidió cerrar: el juego se termina solo; si no, se lo corta (la prueba lo ve).
		if Time.get_ticks_msec() - _cerrado_en > 5000:
			print("CONDUCTOR no se cerró")
			get_tree().quit()
		return
	if not quieto:
		_teclas()
		_clics()
	if mirar_cada > 0 and cuadro % mirar_cada == 0:
		_mirar()
	if cuadro == cuadros:
		_mirar()
		print("CONDUCTOR fin ", cuadro)
		_soltar_todas()
		if juego + 1 < juegos:
			_por_cambiar = true
			return
		_cerrado_en = Time.get_ticks_msec()
		_cerrar_la_ventana()


# El juego siguiente empieza como en un motor recién abierto: sin pausa, sin sonidos y con
# el marcador de fábrica.
func _siguiente_juego() -> void:
	juego += 1
	cuadro = 0
	get_tree().paused = false
	var sonidos: Node = get_node_or_null("/root/Sonidos")
	if sonidos != null:
		sonidos.parar_musica()
		sonidos.parar_efectos()
	var marcador: Node = get_node_or_null("/root/Marcador")
	if marcador != null:
		marcador.set("puntos", 0)
		marcador.set("vidas", 3)
		marcador.set("nivel", 1)
		marcador.set("segundos", 0.0)
	print("CONDUCTOR juego ", juego)
	get_tree().change_scene_to_file("res://juego_%d/escenario.tscn" % juego)


# Como cuando el chico cierra la ventana del juego.
func _cerrar_la_ventana() -> void:
	get_tree().root.propagate_notification(NOTIFICATION_WM_CLOSE_REQUEST)
	get_tree().root.close_requested.emit()


# Cada 7 cuadros cambia lo que tiene apretado: a veces una tecla sola, a veces dos.
func _teclas() -> void:
	if cuadro % 7 != 0:
		return
	_soltar_todas()
	var cuantas: int = _azar.randi_range(0, 2)
	for i in cuantas:
		var tecla: int = TECLAS[_azar.randi_range(0, TECLAS.size() - 1)]
		_tecla(tecla, true)
		_apretadas.append(tecla)


func _soltar_todas() -> void:
	for tecla in _apretadas:
		_tecla(tecla, false)
	_apretadas.clear()


func _tecla(tecla: int, abajo: bool) -> void:
	var evento: InputEventKey = InputEventKey.new()
	evento.physical_keycode = tecla
	evento.keycode = tecla
	evento.pressed = abajo
	Input.parse_input_event(evento)
	get_viewport().push_input(evento)


# Cada 11 cuadros un clic: sobre una pieza del juego o en un lugar cualquiera.
func _clics() -> void:
	if cuadro % 11 == 0:
		var lugar: Vector2 = Vector2(_azar.randf_range(0, 960), _azar.randf_range(0, 540))
		var piezas: Array = get_tree().get_nodes_in_group("obra")
		if not piezas.is_empty() and _azar.randf() < 0.7:
			var pieza = piezas[_azar.randi_range(0, piezas.size() - 1)]
			if pieza is Node2D:
				lugar = (pieza as Node2D).get_global_transform_with_canvas().origin
			elif pieza is Control:
				lugar = (pieza as Control).get_global_rect().get_center()
		_clic(lugar, true)
	elif cuadro % 11 == 2:
		_clic(Vector2(480, 270), false)


func _clic(lugar: Vector2, abajo: bool) -> void:
	var evento: InputEventMouseButton = InputEventMouseButton.new()
	evento.button_index = MOUSE_BUTTON_LEFT
	evento.pressed = abajo
	evento.position = lugar
	evento.global_position = lugar
	Input.parse_input_event(evento)
	get_viewport().push_input(evento)


# Una línea por pieza: su grupo (el id de la pieza), su lugar y si se ve.
func _mirar() -> void:
	for nodo in get_tree().get_nodes_in_group("obra"):
		var id: String = ""
		for grupo in nodo.get_groups():
			if str(grupo).begins_with("pieza_"):
				id = str(grupo)
		var lugar: Vector2 = Vector2.ZERO
		if nodo is Node2D:
			lugar = (nodo as Node2D).global_position
		elif nodo is Control:
			lugar = (nodo as Control).global_position
		var visto: bool = nodo.is_visible_in_tree() if nodo is CanvasItem else true
		var copia: bool = nodo.has_meta("copia")
		print("CONDUCTOR pieza %s %d %.1f %.1f %s %s" % [id, cuadro, lugar.x, lugar.y, visto, copia])
		var globo: Node = nodo.get_node_or_null("Globo")
		if globo != null and globo.visible and globo.has_method("caja"):
			# La caja del globo en la vista del juego.
			var caja: Rect2 = globo.get_global_transform_with_canvas() * globo.caja()
			print("CONDUCTOR globo %s %.1f %.1f %.1f %.1f" % [id, caja.position.x, caja.position.y, caja.size.x, caja.size.y])
	var marcador: Node = get_node_or_null("/root/Marcador")
	if marcador != null:
		print("CONDUCTOR marcador %d %d" % [int(marcador.get("puntos")), cuadro])
