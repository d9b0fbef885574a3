basado_en Nodo2D

funcion _al_iniciar():
	variable l := [1, 2]
	escribir_mensajes(l[5])
