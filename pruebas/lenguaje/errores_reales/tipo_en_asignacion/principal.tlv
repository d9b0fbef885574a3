basado_en Nodo2D

variable puntos: Entero = 0

funcion _al_iniciar():
	puntos = "diez"
