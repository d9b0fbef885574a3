basado_en Nodo2D

constante MAXIMO := 3

funcion _al_iniciar():
	MAXIMO = 4
