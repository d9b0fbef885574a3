basado_en Nodo2D

variable velocidad := 3

funcion _al_iniciar():
	escribir_mensajes(velocidad())
