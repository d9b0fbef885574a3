basado_en Nodo2D

funcion _al_iniciar():
	variable n = $Puntos
	n.saltar()
