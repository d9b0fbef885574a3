basado_en Nodo2D

funcion _al_iniciar():
	variable s = cargar("res://sonidos/salto.wav")
	escribir_mensajes(s)
