basado_en Personaje2D
# El personaje: corre con las flechas y salta con la barra espaciadora.

constante VELOCIDAD = 260.0
constante SALTO = -560.0
constante GRAVEDAD = 1200.0

variable inicio := Par.CERO


funcion _al_iniciar():
	agregar_a_grupo("jugador")
	inicio = posicion


funcion _hacer_siempre_con_fisicas(delta: Decimal):
	si es_falso esta_en_piso():
		velocidad.y += GRAVEDAD * delta
	si accion_recien_presionada("espacio") y_ademas esta_en_piso():
		velocidad.y = SALTO
	variable direccion := obtener_eje("flecha_izquierda", "flecha_derecha")
	velocidad.x = direccion * VELOCIDAD
	mover_y_deslizar()
	# Si se cae de la pantalla, vuelve a empezar desde donde arrancó.
	si posicion.y > 800:
		posicion = inicio
		velocidad = Par.CERO
