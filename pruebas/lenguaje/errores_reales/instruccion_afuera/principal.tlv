basado_en Nodo2D

escribir_mensajes("hola")

funcion _al_iniciar():
	pendiente
