basado_en Personaje2D
# El personaje, visto desde arriba: se mueve para los cuatro lados con las flechas.

constante VELOCIDAD = 240.0


funcion _al_iniciar():
	agregar_a_grupo("jugador")


funcion _hacer_siempre_con_fisicas(_delta: Decimal):
	variable direccion := obtener_vector("flecha_izquierda", "flecha_derecha", "flecha_arriba", "flecha_abajo")
	velocidad = direccion * VELOCIDAD
	mover_y_deslizar()
