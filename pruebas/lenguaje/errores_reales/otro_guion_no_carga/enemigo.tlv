basado_en Nodo2D

funcion arrancar():
	si verdadero
		escribir_mensajes("ya")
