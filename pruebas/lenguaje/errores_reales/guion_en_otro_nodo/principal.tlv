basado_en Personaje2D

funcion _al_iniciar():
	pendiente
