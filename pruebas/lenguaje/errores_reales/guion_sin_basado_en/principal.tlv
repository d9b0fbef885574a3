# Mi primer juego.

funcion _al_iniciar():
	escribir_mensajes("hola")
