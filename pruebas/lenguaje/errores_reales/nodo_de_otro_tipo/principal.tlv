basado_en Nodo2D

@onready variable jugador: Personaje2D = $Puntos

funcion _al_iniciar():
	escribir_mensajes(jugador)
