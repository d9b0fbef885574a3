basado_en Nodo2D

funcion _al_iniciar():
	variable t = "a"
	saltar(t)

funcion saltar(alto: Entero):
	escribir_mensajes(alto)
