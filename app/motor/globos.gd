extends Node

# Los globos de diálogo y de pensamiento de las piezas (el autoload Globos). Cada globo es
# un hijo de su pieza, así se va con ella, pero se dibuja fuera de su transformación: ni
# gira ni crece con la pieza, y queda por encima de todo.

const ANCHO_MAXIMO = 320.0
const LETRA = 28
const MARGEN = 14.0


class Globo extends Node2D:
	const BORDE = Color(0.55, 0.5, 0.6)
	const TINTA = Color(0.15, 0.12, 0.18)
	const ORILLA = 4.0

	# No se llama "texto": un nombre declarado acá quedaría sin traducir en $Cartel.texto.
	var contenido: String = ""
	var alto: float = 64.0
	var pensando: bool = false
	# Cuenta cada cambio: un temporizador viejo no borra lo que la pieza dijo después.
	var marca: int = 0
	var tamano_texto: Vector2 = Vector2.ZERO
	# El alto de la pieza en la pantalla (con su escala): de la punta de la cola a su pie.
	var alto_visto: float = 64.0

	func _init() -> void:
		top_level = true
		z_as_relative = false
		z_index = 100

	func _process(_delta: float) -> void:
		if visible:
			colocar()

	func poner(nuevo: String, altura: float, pensado: bool) -> void:
		contenido = nuevo
		if altura > 0.0:
			alto = altura
		pensando = pensado
		marca += 1
		visible = not contenido.is_empty()
		var letra: Font = ThemeDB.fallback_font
		tamano_texto = letra.get_multiline_string_size(contenido, HORIZONTAL_ALIGNMENT_LEFT, ANCHO_MAXIMO, LETRA)
		tamano_texto.x = minf(tamano_texto.x, ANCHO_MAXIMO)
		colocar()

	# El ancla queda arriba de la pieza, en el medio.
	func colocar() -> void:
		var dueno: Node = get_parent()
		var ancla: Vector2 = Vector2.ZERO
		var aumento: float = 1.0
		if dueno is Node2D:
			var pieza: Node2D = dueno as Node2D
			ancla = pieza.global_position
			aumento = absf(pieza.global_scale.y)
		elif dueno is Control:
			var control: Control = dueno as Control
			ancla = control.global_position + control.size / 2.0
		alto_visto = alto * aumento
		global_position = ancla - Vector2(0.0, alto / 2.0 * aumento + 6.0)
		queue_redraw()

	# La caja del texto, corrida para que no salga de la vista del juego por los costados. Si
	# arriba de la pieza no entra (un cartel alto, un texto largo), va abajo de la pieza; si
	# tampoco, se la baja lo justo, aunque tape a la pieza.
	func caja() -> Rect2:
		var tamano: Vector2 = tamano_texto + Vector2(MARGEN, MARGEN) * 2.0
		var vista: Vector2 = get_viewport_rect().size
		var origen: Vector2 = get_global_transform_with_canvas().origin
		var x: float = -tamano.x / 2.0
		var izquierda: float = origen.x + x
		if izquierda < ORILLA:
			x += ORILLA - izquierda
		elif izquierda + tamano.x > vista.x - ORILLA:
			x -= izquierda + tamano.x - (vista.x - ORILLA)
		var y: float = -MARGEN - tamano.y
		var debajo: float = alto_visto + 6.0 + MARGEN
		if origen.y + y < ORILLA and origen.y + debajo + tamano.y <= vista.y - ORILLA:
			y = debajo
		var arriba: float = origen.y + y
		# Si no entra entera, lo que se ve es el principio del texto.
		if arriba + tamano.y > vista.y - ORILLA:
			y -= arriba + tamano.y - (vista.y - ORILLA)
			arriba = origen.y + y
		if arriba < ORILLA:
			y += ORILLA - arriba
		return Rect2(Vector2(x, y), tamano)

	func _draw() -> void:
		if contenido.is_empty():
			return
		var rect: Rect2 = caja()
		var estilo: StyleBoxFlat = StyleBoxFlat.new()
		estilo.bg_color = Color.WHITE
		estilo.border_color = BORDE
		estilo.set_border_width_all(3)
		estilo.set_corner_radius_all(22 if pensando else 14)
		draw_style_box(estilo, rect)
		var abajo: float = rect.end.y
		# Una caja bajada hasta la pieza (o más) ya no tiene lugar para la cola.
		var con_cola: bool = abajo <= -6.0
		var pie: float = alto_visto + 6.0
		if rect.position.y >= pie + 6.0:
			# Abajo de la pieza: la cola sube hasta su pie.
			var arriba: float = rect.position.y
			if pensando:
				draw_circle(Vector2(0, pie + 12), 5.0, Color.WHITE)
				draw_arc(Vector2(0, pie + 12), 5.0, 0.0, TAU, 24, BORDE, 2.0)
			else:
				var hacia_arriba: PackedVector2Array = PackedVector2Array([Vector2(-11, arriba + 2), Vector2(11, arriba + 2), Vector2(0, pie)])
				draw_colored_polygon(hacia_arriba, Color.WHITE)
				draw_line(Vector2(-8, arriba + 1), Vector2(0, pie), BORDE, 2.0)
				draw_line(Vector2(8, arriba + 1), Vector2(0, pie), BORDE, 2.0)
		elif con_cola and pensando:
			draw_circle(Vector2(0, -12), 5.0, Color.WHITE)
			draw_arc(Vector2(0, -12), 5.0, 0.0, TAU, 24, BORDE, 2.0)
			draw_circle(Vector2(4, -3), 3.0, Color.WHITE)
			draw_arc(Vector2(4, -3), 3.0, 0.0, TAU, 16, BORDE, 1.5)
		elif con_cola:
			var cola: PackedVector2Array = PackedVector2Array([Vector2(-11, abajo - 2), Vector2(11, abajo - 2), Vector2.ZERO])
			draw_colored_polygon(cola, Color.WHITE)
			draw_line(Vector2(-8, abajo - 1), Vector2.ZERO, BORDE, 2.0)
			draw_line(Vector2(8, abajo - 1), Vector2.ZERO, BORDE, 2.0)
		var letra: Font = ThemeDB.fallback_font
		var linea: Vector2 = rect.position + Vector2(MARGEN, MARGEN + letra.get_ascent(LETRA))
		draw_multiline_string(letra, linea, contenido, HORIZONTAL_ALIGNMENT_LEFT, ANCHO_MAXIMO, LETRA, -1, TINTA)


func decir(nodo, texto, alto = 64.0) -> Globo:
	return _mostrar(nodo, str(texto), float(alto), false)


func pensar(nodo, texto, alto = 64.0) -> Globo:
	return _mostrar(nodo, str(texto), float(alto), true)


func callar(nodo) -> Globo:
	return _mostrar(nodo, "", 0.0, false)


# Devuelve la señal del final del rato, para que un bloque pueda esperarlo.
func decir_un_rato(nodo, texto, segundos, alto = 64.0, pensando = false) -> Signal:
	var globo: Globo = _mostrar(nodo, str(texto), float(alto), bool(pensando))
	# Con el juego terminado (el árbol en pausa) el rato no pasa: lo que lo espera no corre.
	var reloj: SceneTreeTimer = get_tree().create_timer(maxf(float(segundos), 0.1), false)
	if globo != null:
		reloj.timeout.connect(_quitar_si_sigue.bind(globo, globo.marca))
	return reloj.timeout


func _mostrar(nodo, texto: String, alto: float, pensando: bool) -> Globo:
	if not is_instance_valid(nodo) or not (nodo is Node2D or nodo is Control):
		return null
	var globo: Globo = nodo.get_node_or_null("Globo") as Globo
	if globo == null:
		globo = Globo.new()
		globo.name = "Globo"
		nodo.add_child(globo)
	globo.poner(texto, alto, pensando)
	return globo


# Solo si la pieza no dijo otra cosa mientras tanto (y el globo sigue existiendo).
func _quitar_si_sigue(globo, marca: int) -> void:
	if is_instance_valid(globo) and globo.marca == marca:
		globo.poner("", 0.0, globo.pensando)
