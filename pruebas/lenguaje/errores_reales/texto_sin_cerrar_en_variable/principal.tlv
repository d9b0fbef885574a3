basado_en Nodo2D

funcion _al_iniciar():
	variable saludo := "hola
	escribir_mensajes(saludo)
