basado_en Nodo2D

variable puntos := 0

funcion _al_iniciar():
	si puntos == 0:
		escribir_mensajes("cero")
	o_si puntos == 1
		escribir_mensajes("uno")
