basado_en Personaje2D
# El personaje que maneja el chico: corre, salta dos veces y junta monedas.

aviso murio
aviso junto_moneda(cantidad: Entero)

constante VELOCIDAD_MAXIMA = 300.0
constante FUERZA_SALTO = -450.0
constante GRAVEDAD = 980.0

@export variable vidas: Entero = 3
variable saltos_hechos := 0
variable mirando_derecha := verdadero
@onready variable imagen: ImagenAnimada2D = $ImagenAnimada2D
@onready variable sonido_salto: ReproductorAudio = $SonidoSalto
@onready variable reloj_invencible: Temporizador = $RelojInvencible

enumeracion Estado {QUIETO, CORRIENDO, SALTANDO}
variable estado: Estado = Estado.QUIETO


funcion _al_iniciar():
	agregar_a_grupo("jugador")
	reloj_invencible.una_vez = verdadero
	reloj_invencible.tiempo_espera = 1.5
	reloj_invencible.conectar_aviso("tiempo_terminado", _al_terminar_invencible)


funcion _hacer_siempre_con_fisicas(delta: Decimal):
	si es_falso esta_en_piso():
		velocidad.y += GRAVEDAD * delta
	sino:
		saltos_hechos = 0

	# Se puede saltar otra vez en el aire
	si accion_recien_presionada("espacio") y_ademas saltos_hechos < 2:
		velocidad.y = FUERZA_SALTO
		saltos_hechos += 1
		sonido_salto.reproducir()

	variable direccion := obtener_eje("flecha_izquierda", "flecha_derecha")
	si direccion != 0:
		velocidad.x = direccion * VELOCIDAD_MAXIMA
		mirando_derecha = direccion > 0
	sino:
		velocidad.x = mover_hacia(velocidad.x, 0, VELOCIDAD_MAXIMA)
	mover_y_deslizar()
	actualizar_animacion()


funcion actualizar_animacion():
	si es_falso esta_en_piso():
		estado = Estado.SALTANDO
		imagen.reproducir("saltar")
	o_si velocidad.x != 0:
		estado = Estado.CORRIENDO
		imagen.reproducir("correr")
	sino:
		estado = Estado.QUIETO
		imagen.reproducir("quieto")
	imagen.voltear_horizontal = es_falso mirando_derecha


funcion recibir_golpe(danio: Entero = 1):
	si es_falso reloj_invencible.esta_detenido():
		entregar
	vidas -= danio
	reloj_invencible.iniciar()
	cambiar_color = Color(1, 0.5, 0.5)
	si vidas <= 0:
		emitir_aviso("murio")
		eliminar()


funcion juntar_moneda(valor: Entero):
	emitir_aviso("junto_moneda", valor)


funcion _al_terminar_invencible():
	cambiar_color = Color.WHITE
