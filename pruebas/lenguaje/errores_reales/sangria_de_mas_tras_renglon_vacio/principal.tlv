basado_en Nodo2D

funcion _al_iniciar():
	escribir_mensajes(1)

		escribir_mensajes(2)
