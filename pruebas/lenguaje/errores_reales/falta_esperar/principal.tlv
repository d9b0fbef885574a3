basado_en Nodo2D

funcion _al_iniciar():
	variable x = tardar()
	escribir_mensajes(x)


funcion tardar():
	esperar obtener_arbol().process_frame
	entregar 3
