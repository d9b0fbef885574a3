basado_en Nodo2D

funcion _al_iniciar():
	escribir_mensajes("¡A jugar!")
