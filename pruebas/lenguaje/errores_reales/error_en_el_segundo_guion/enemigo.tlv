basado_en Nodo2D

funcion _al_iniciar():
	variable n = nulo
	n.posicion = Par(1, 2)
