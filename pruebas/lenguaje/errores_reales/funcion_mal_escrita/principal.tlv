basado_en Nodo2D

funcoin _al_iniciar():
	escribir_mensajes("hola")
