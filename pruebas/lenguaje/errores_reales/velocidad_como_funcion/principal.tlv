basado_en Personaje2D

funcion _hacer_siempre_con_fisicas(delta):
	velocidad().x = 100
	mover_y_deslizar()
