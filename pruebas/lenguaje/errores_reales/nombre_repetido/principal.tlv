basado_en Nodo2D

variable puntos := 0
variable puntos := 1

funcion _al_iniciar():
	pendiente
