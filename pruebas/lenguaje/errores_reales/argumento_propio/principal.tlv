basado_en Nodo2D

funcion _al_iniciar():
	saltar("alto")

funcion saltar(alto: Entero):
	escribir_mensajes(alto)
