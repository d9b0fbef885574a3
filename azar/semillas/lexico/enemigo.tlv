basado_en Personaje2D
# Un enemigo que camina de un lado al otro y da la vuelta en las paredes y en los bordes.

@export variable velocidad_paseo := 80.0
variable direccion := 1
@onready variable sensor_piso: SensorDireccion = $SensorPiso
@onready variable imagen: Imagen2D = $Imagen


funcion _al_iniciar():
	agregar_a_grupo("enemigos")
	$AreaGolpe.conectar_aviso("cuerpo_entrando", _al_tocar_cuerpo)


funcion _hacer_siempre_con_fisicas(delta):
	velocidad.y += 980.0 * delta
	velocidad.x = velocidad_paseo * direccion
	mover_y_deslizar()
	si esta_en_pared() o_bien es_falso sensor_piso.detecto_elemento():
		direccion = -direccion
		imagen.voltear_horizontal = direccion < 0
		sensor_piso.posicion.x = 16 * direccion


funcion _al_tocar_cuerpo(cuerpo: Nodo2D):
	si cuerpo.esta_en_grupo("jugador") y_ademas cuerpo.tiene_metodo("recibir_golpe"):
		cuerpo.recibir_golpe()
	o_si cuerpo.esta_en_grupo("bala"):
		cuerpo.eliminar()
		eliminar()
