basado_en Nodo2D

aviso golpe(fuerza)

funcion _al_iniciar():
	emitir_aviso("golpe", 3)

funcion _al_golpe():
	escribir_mensajes("¡ay!")
