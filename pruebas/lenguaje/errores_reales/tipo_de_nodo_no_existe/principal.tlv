basado_en Nodo2d

funcion _al_iniciar():
	pendiente
