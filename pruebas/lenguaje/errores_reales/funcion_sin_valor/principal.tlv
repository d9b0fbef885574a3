basado_en Nodo2D

funcion _al_iniciar():
	variable s = eliminar()
	escribir_mensajes(s)
