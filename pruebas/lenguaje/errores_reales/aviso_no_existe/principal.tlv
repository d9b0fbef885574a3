basado_en Nodo2D

funcion _al_iniciar():
	emitir_aviso("gane")
