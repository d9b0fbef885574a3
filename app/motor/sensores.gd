extends Node

# El lado del juego del puente con el programa (el autoload Sensores): recibe las medidas de
# la placa y le manda las órdenes de los bloques. Habla por UDP con líneas de una clave, dos
# puntos y un valor. El puerto llega en el argumento --quimbal=; sin él el juego anda igual,
# con todas las medidas en 0 y las órdenes a ningún lado.

const PREFIJO = "--quimbal="
# Una orden igual repetida en cada cuadro sale a lo sumo cuatro veces por segundo; así una
# placa que se reconecta la recibe de nuevo.
const REPETIR_CADA_MS = 250

var _udp: PacketPeerUDP = PacketPeerUDP.new()
var _conectado: bool = false
var _listo: bool = false
var _valores: Dictionary = {}
var _latido: float = 0.0
# Clave → [último valor mandado, Time.get_ticks_msec() de cuando se mandó].
var _enviados: Dictionary = {}


func _ready() -> void:
	process_mode = Node.PROCESS_MODE_ALWAYS
	var puerto: int = _puerto()
	if puerto >= 1 and puerto <= 65535 and _udp.connect_to_host("127.0.0.1", puerto) == OK:
		_conectado = true
		_saludar()


func _process(delta: float) -> void:
	if not _conectado:
		return
	_latido += delta
	if _latido >= 1.0:
		_latido = 0.0
		_saludar()
	while _udp.get_available_packet_count() > 0:
		_leer(_udp.get_packet().get_string_from_utf8())


func medida(nombre) -> float:
	return float(str(_valores.get(str(nombre), "0")))


func hay_datos() -> bool:
	return _listo


# Si ya llegó alguna medida con ese nombre; hasta entonces el sensor no tiene lectura (y no 0).
func hay_medida(nombre) -> bool:
	return _valores.has(str(nombre))


func mandar(clave, valor) -> void:
	if not _conectado:
		return
	var k: String = str(clave)
	# Un valor nunca lleva saltos de línea: partirían la orden en dos líneas.
	var v: String = str(valor).replace("\n", " ").replace("\r", " ")
	var ahora: int = Time.get_ticks_msec()
	if _enviados.has(k):
		var antes: Array = _enviados[k]
		if antes[0] == v and ahora - int(antes[1]) < REPETIR_CADA_MS:
			return
	_enviados[k] = [v, ahora]
	_udp.put_packet((k + ":" + v + "\n").to_utf8_buffer())


# El puerto es el entero que sigue al primer "=" del argumento; 0 si no hay uno bueno.
func _puerto() -> int:
	for argumento in OS.get_cmdline_user_args():
		var dado: String = str(argumento)
		if dado.begins_with(PREFIJO):
			var numero: String = dado.substr(dado.find("=") + 1)
			return numero.to_int() if numero.is_valid_int() else 0
	return 0


func _saludar() -> void:
	_udp.put_packet("hola:juego\n".to_utf8_buffer())


func _leer(datos: String) -> void:
	for cruda in datos.split("\n", false):
		var linea: String = str(cruda).strip_edges()
		var dos_puntos: int = linea.find(":")
		if dos_puntos <= 0:
			continue
		var clave: String = linea.substr(0, dos_puntos).strip_edges()
		var valor: String = linea.substr(dos_puntos + 1).strip_edges()
		if clave == "listo":
			_listo = true
		else:
			_valores[clave] = valor
