basado_en Nodo2D

variable nombre: Texto = "Ana"

funcion _al_iniciar():
	variable x := nombre - 2
	escribir_mensajes(x)
