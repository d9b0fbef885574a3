basado_en Nodo2D

funcion _al_iniciar():
	$Jugador.posicion = Par(1, 2)
