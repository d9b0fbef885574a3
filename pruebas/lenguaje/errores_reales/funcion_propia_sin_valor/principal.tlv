basado_en Nodo2D

funcion _al_iniciar():
	variable s = saludar()
	escribir_mensajes(s)


funcion saludar() -> void:
	escribir_mensajes("hola")
