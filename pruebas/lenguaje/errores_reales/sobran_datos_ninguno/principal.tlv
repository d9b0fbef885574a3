basado_en Nodo2D

funcion _al_iniciar():
	saltar(3)

funcion saltar():
	pendiente
