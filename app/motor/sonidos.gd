extends Node

# Los efectos y la música de fondo de los juegos de bloques (el autoload Sonidos). Los
# sonidos se leen de res://sonidos/ mientras corre el juego, una sola vez por nombre.

# Más efectos a la vez no se distinguen y solo cargan la máquina.
const MAXIMO_A_LA_VEZ = 24

# Nombre → sonido leído; un nombre sin archivo queda como null y no se vuelve a buscar.
var _guardados: Dictionary = {}
var _musica: AudioStreamPlayer
var _musica_actual: String = ""
var _volumen_efectos: float = 0.0
var _cerrando: bool = false


func _ready() -> void:
	process_mode = Node.PROCESS_MODE_ALWAYS
	_musica = AudioStreamPlayer.new()
	add_child(_musica)
	# El juego se cierra desde acá (ver _notification), después de soltar lo que suena.
	get_tree().auto_accept_quit = false


func _notification(que: int) -> void:
	if que == NOTIFICATION_WM_CLOSE_REQUEST:
		_cerrar()


# Un sonido que todavía suena cuando el motor se apaga queda sin liberar, y el motor lo avisa
# al salir: se para todo, se le da al mezclador un momento para soltarlo y recién ahí se sale.
func _cerrar() -> void:
	if _cerrando:
		return
	_cerrando = true
	for efecto in get_tree().get_nodes_in_group("efectos"):
		efecto.queue_free()
	_musica.stop()
	_musica.stream = null
	_musica_actual = ""
	# Con el reloj de la máquina: el del juego puede andar más rápido que el mezclador.
	var hasta: int = Time.get_ticks_msec() + 150
	while Time.get_ticks_msec() < hasta:
		await get_tree().process_frame
	get_tree().quit()


# Devuelve una señal que llega cuando el efecto tuvo tiempo de terminar: con un temporizador
# y no con `finished`, que nunca llega en una máquina sin salida de audio.
func hacer_sonar(nombre) -> Signal:
	var sonido: AudioStream = _cargar(str(nombre))
	if sonido == null or get_child_count() > MAXIMO_A_LA_VEZ or _cerrando:
		return get_tree().process_frame
	var efecto: AudioStreamPlayer = AudioStreamPlayer.new()
	efecto.stream = sonido
	efecto.volume_db = _volumen_efectos
	efecto.add_to_group("efectos")
	add_child(efecto)
	efecto.finished.connect(efecto.queue_free)
	efecto.play()
	# El efecto suena aunque el juego haya terminado; la espera no: lo que sigue al bloque no corre.
	return get_tree().create_timer(sonido.get_length(), false).timeout


func volumen_efectos(porcentaje) -> void:
	_volumen_efectos = _decibeles(porcentaje)
	for efecto in get_tree().get_nodes_in_group("efectos"):
		var jugador: AudioStreamPlayer = efecto as AudioStreamPlayer
		if jugador != null:
			jugador.volume_db = _volumen_efectos


func parar_efectos() -> void:
	for efecto in get_tree().get_nodes_in_group("efectos"):
		efecto.queue_free()


func reproducir_musica(nombre, repetir = true) -> void:
	var cual: String = str(nombre)
	# Un juego que vuelve a empezar pide la misma música: sigue sonando sin cortarse.
	if cual == musica_actual():
		return
	var sonido: AudioStream = _cargar(cual)
	if sonido == null or _cerrando:
		return
	if sonido is AudioStreamWAV:
		_repetir_wav(sonido as AudioStreamWAV, bool(repetir))
	elif "loop" in sonido:
		sonido.set("loop", bool(repetir))
	_musica.stream_paused = false
	_musica.stream = sonido
	_musica_actual = cual
	_musica.play()


func pausar_musica() -> void:
	_musica.stream_paused = true


func seguir_musica() -> void:
	_musica.stream_paused = false


func parar_musica() -> void:
	_musica.stop()
	_musica.stream_paused = false
	_musica_actual = ""


func volumen_musica(porcentaje) -> void:
	_musica.volume_db = _decibeles(porcentaje)


func musica_actual() -> String:
	if _musica_actual.is_empty() or not _musica.playing or _musica.stream_paused:
		return ""
	return _musica_actual


func _decibeles(porcentaje) -> float:
	return linear_to_db(clampf(float(porcentaje), 0.0, 100.0) / 100.0)


# Vuelta hacia adelante desde la primera muestra hasta la última.
func _repetir_wav(wav: AudioStreamWAV, repetir: bool) -> void:
	var bytes: int = 2 if wav.format == AudioStreamWAV.FORMAT_16_BITS else 1
	var canales: int = 2 if wav.stereo else 1
	wav.loop_mode = AudioStreamWAV.LOOP_FORWARD if repetir else AudioStreamWAV.LOOP_DISABLED
	wav.loop_begin = 0
	wav.loop_end = wav.data.size() / (bytes * canales)


func _cargar(nombre: String) -> AudioStream:
	if _guardados.has(nombre):
		return _guardados[nombre]
	var sonido: AudioStream = null
	for extension in ["wav", "ogg", "mp3"]:
		var ruta: String = "res://sonidos/%s.%s" % [nombre, extension]
		if FileAccess.file_exists(ruta):
			sonido = _leer(ruta, extension)
			break
	_guardados[nombre] = sonido
	return sonido


func _leer(ruta: String, extension: String) -> AudioStream:
	match extension:
		"wav":
			return AudioStreamWAV.load_from_file(ruta)
		"ogg":
			return AudioStreamOggVorbis.load_from_file(ruta)
	return AudioStreamMP3.load_from_file(ruta)
