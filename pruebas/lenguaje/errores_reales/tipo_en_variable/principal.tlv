basado_en Nodo2D

variable puntos: Entero = "cero"

funcion _al_iniciar():
	escribir_mensajes(puntos)
