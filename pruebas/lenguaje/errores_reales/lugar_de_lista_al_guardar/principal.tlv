basado_en Nodo2D

funcion _al_iniciar():
	variable l := [1, 2]
	l[5] = 3
