basado_en Nodo2D

funcion _al_iniciar():
	variable n = este_nodo
	n.vidas = 3
