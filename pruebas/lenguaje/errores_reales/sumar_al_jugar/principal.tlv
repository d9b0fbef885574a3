basado_en Nodo2D

funcion _al_iniciar():
	variable t = "a"
	escribir_mensajes(t + 1)
