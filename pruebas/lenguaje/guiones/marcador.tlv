basado_en NodoBase
# Lleva los puntos y el récord de todo el juego (se carga solo, como autoload).

aviso puntos_cambiados(nuevos: Entero)

constante ARCHIVO_RECORD = "user://record.txt"
variable puntos := 0
variable record := 0
variable historial: Lista = []
variable premios: DatoClave = {"bronce": 100, "plata": 500, "oro": 1000}


funcion _al_iniciar():
	modo_proceso = NodoBase.PROCESO_SIEMPRE
	cargar_record()


funcion sumar(cantidad: Entero) -> void:
	puntos += cantidad
	historial.agregar(cantidad)
	si puntos > record:
		record = puntos
		guardar_record()
	emitir_aviso("puntos_cambiados", puntos)


funcion premio_actual() -> Texto:
	variable mejor := ""
	por_cada nombre en premios:
		si puntos >= premios[nombre]:
			mejor = nombre
	entregar mejor


funcion reiniciar():
	puntos = 0
	historial.vaciar()
	emitir_aviso("puntos_cambiados", puntos)


funcion guardar_record():
	variable archivo := FileAccess.open(ARCHIVO_RECORD, FileAccess.WRITE)
	si archivo:
		archivo.store_string(a_texto(record))


funcion cargar_record():
	si es_falso FileAccess.file_exists(ARCHIVO_RECORD):
		entregar
	variable archivo := FileAccess.open(ARCHIVO_RECORD, FileAccess.READ)
	record = archivo.get_as_text().a_entero()
