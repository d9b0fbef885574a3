basado_en Nodo2D

funcion _al_iniciar():
	saltar(3, 4)

funcion saltar(alto):
	escribir_mensajes(alto)
