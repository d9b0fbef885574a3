basado_en Nodo2D

variable x := 0

funcion _al_iniciar():
	si x = 3:
		escribir_mensajes("tres")
