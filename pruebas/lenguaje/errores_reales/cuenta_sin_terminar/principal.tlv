basado_en Nodo2D

funcion _al_iniciar():
	variable x := 3 +
	escribir_mensajes(x)
