basado_en Nodo2D

funcion _al_iniciar():
	variable a = 0
	escribir_mensajes(10 / a)
