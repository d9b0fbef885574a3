basado_en Nodo2D

funcion _al_iniciar():
	si verdadero:
	escribir_mensajes("uno")
