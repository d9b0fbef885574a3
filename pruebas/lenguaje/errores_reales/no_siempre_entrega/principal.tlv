basado_en Nodo2D

funcion _al_iniciar():
	escribir_mensajes(doble(2))

funcion doble(x: Entero) -> Entero:
	si x > 0:
		entregar x * 2
