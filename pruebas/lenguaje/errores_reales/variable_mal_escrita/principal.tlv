basado_en Nodo2D

variable puntos := 0

funcion _al_iniciar():
	punto += 1
