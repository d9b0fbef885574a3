basado_en Nodo2D

funcion _al_iniciar():
	por_cada i en rango(3)
		escribir_mensajes(i)
