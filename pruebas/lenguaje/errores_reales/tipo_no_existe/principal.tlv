basado_en Nodo2D

variable x: Enteros = 3

funcion _al_iniciar():
	escribir_mensajes(x)
