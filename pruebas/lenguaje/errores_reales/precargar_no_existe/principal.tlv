basado_en Nodo2D

constante SALTO := precargar("res://sonidos/salto.wav")

funcion _al_iniciar():
	escribir_mensajes(SALTO)
