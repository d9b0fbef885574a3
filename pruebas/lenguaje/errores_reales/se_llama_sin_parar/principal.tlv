basado_en Nodo2D

funcion _al_iniciar():
	contar(1)

funcion contar(n):
	contar(n + 1)
