basado_en Nodo2D

variable vidas: Entero = 3

funcion _al_iniciar():
	variable yo = este_nodo
	yo.vidas = [1, 2]
