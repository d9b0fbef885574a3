basado_en Nodo2D

funcion _al_iniciar():
	$Jugador.velocidad.w = 3
