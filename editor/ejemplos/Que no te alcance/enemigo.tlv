basado_en Personaje2D
# El enemigo: persigue al jugador, cada vez un poco más rápido.

aviso atrapo

@export variable rapidez := 90.0
@onready variable jugador: Personaje2D = obtener_nodo("../Jugador")


funcion _hacer_siempre_con_fisicas(delta: Decimal):
	rapidez += 4.0 * delta
	velocidad = posicion.direccion_hacia(jugador.posicion) * rapidez
	mover_y_deslizar()


# Cuando «Atrapa» manda el aviso «cuerpo_entrando».
funcion _al_cuerpo_entrando_atrapa(cuerpo: Nodo2D):
	si cuerpo.esta_en_grupo("jugador"):
		emitir_aviso("atrapo")
