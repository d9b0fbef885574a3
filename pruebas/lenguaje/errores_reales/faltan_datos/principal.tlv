basado_en Nodo2D

funcion _al_iniciar():
	saltar()

funcion saltar(alto, lejos):
	escribir_mensajes(alto, lejos)
