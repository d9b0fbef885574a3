extends Sprite2D

# El aspecto con imagen de una pieza, y la imagen del telón del escenario. Las imágenes se
# leen de res://imagenes/ mientras corre el juego (sin importarlas antes) y se estiran al
# tamaño de la pieza; sin imagen, la pieza es un rectángulo de su color.

@export var imagen: String = ""
@export var tamano: Vector2 = Vector2(48, 64)
# Un fondo se ubica por su esquina de arriba a la izquierda y sin imagen no dibuja nada.
@export var es_fondo: bool = false
@export var disfraces: PackedStringArray = PackedStringArray()
@export var color_base: Color = Color(0.5, 0.5, 0.5)

# Cada imagen se lee del disco una sola vez en todo el juego.
static var _guardadas: Dictionary = {}


func _ready() -> void:
	poner_imagen(imagen)


func poner_imagen(archivo) -> void:
	imagen = str(archivo)
	texture = _cargar(imagen)
	if texture != null:
		var original: Vector2 = texture.get_size()
		scale = Vector2(tamano.x / original.x, tamano.y / original.y)
		centered = not es_fondo
		# Un dibujo chico agrandado muchas veces queda nítido en vez de borroso.
		if scale.x >= 2.0 and scale.y >= 2.0:
			texture_filter = CanvasItem.TEXTURE_FILTER_NEAREST
		else:
			texture_filter = CanvasItem.TEXTURE_FILTER_PARENT_NODE
	else:
		scale = Vector2.ONE
	queue_redraw()


func siguiente_imagen() -> void:
	if disfraces.is_empty():
		return
	var indice: int = disfraces.find(imagen)
	poner_imagen(disfraces[(indice + 1) % disfraces.size()])


func pintar(c: Color) -> void:
	if texture != null:
		modulate = c
	else:
		color_base = c
		queue_redraw()


func _draw() -> void:
	if texture == null and not es_fondo:
		draw_rect(Rect2(-tamano / 2.0, tamano), color_base)


func _cargar(archivo: String) -> Texture2D:
	if archivo.is_empty():
		return null
	if _guardadas.has(archivo):
		return _guardadas[archivo]
	var ruta: String = "res://imagenes/" + archivo
	if not FileAccess.file_exists(ruta):
		return null
	var dibujo: Image = _leer(ruta, archivo.get_extension().to_lower())
	if dibujo == null or dibujo.is_empty():
		return null
	var textura: ImageTexture = ImageTexture.create_from_image(dibujo)
	_guardadas[archivo] = textura
	return textura


# Desde los bytes del archivo: la imagen no pasó por el importador del motor.
func _leer(ruta: String, extension: String) -> Image:
	var bytes: PackedByteArray = FileAccess.get_file_as_bytes(ruta)
	var dibujo: Image = Image.new()
	var error: Error = OK
	match extension:
		"svg":
			error = dibujo.load_svg_from_buffer(bytes, 2.0)
		"png":
			error = dibujo.load_png_from_buffer(bytes)
		"jpg", "jpeg":
			error = dibujo.load_jpg_from_buffer(bytes)
		"webp":
			error = dibujo.load_webp_from_buffer(bytes)
		_:
			error = dibujo.load(ruta)
	if error != OK:
		return null
	return dibujo
