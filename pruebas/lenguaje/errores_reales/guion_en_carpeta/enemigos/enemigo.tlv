basado_en Nodo2D

variable vidas: Entero = 3

funcion _al_iniciar():
	variable fondo = cargar("res://imagenes/fondo.png")
	obtener_nodo("Jefe").ocultar()
