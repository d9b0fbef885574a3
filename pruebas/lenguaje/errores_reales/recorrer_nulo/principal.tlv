basado_en Nodo2D

funcion _al_iniciar():
	variable l = nulo
	por_cada x en l:
		escribir_mensajes(x)
