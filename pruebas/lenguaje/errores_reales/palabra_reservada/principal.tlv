basado_en Nodo2D

variable si := 3

funcion _al_iniciar():
	escribir_mensajes(si)
