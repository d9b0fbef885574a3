basado_en Nodo2D

funcion _al_iniciar():
	variable x := nulo
	escribir_mensajes(x)
