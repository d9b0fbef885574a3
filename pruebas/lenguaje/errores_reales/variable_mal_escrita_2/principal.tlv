basado_en Nodo2D

variable vidas := 3

funcion _al_iniciar():
	vida -= 1
