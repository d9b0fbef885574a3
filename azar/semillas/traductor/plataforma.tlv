basado_en Nodo2D
# Una plataforma que va y viene; un temporizador la hace esperar en cada punta.

@export variable distancia := Par(200, 0)
@export variable duracion := 2.0
variable inicio: Par
variable yendo := verdadero
variable reloj: Temporizador


funcion _al_iniciar():
	inicio = posicion
	reloj = Temporizador.crear()
	reloj.tiempo_espera = 0.5
	reloj.una_vez = verdadero
	agregar_hijo(reloj)
	reloj.conectar_aviso("tiempo_terminado", _mover)
	_mover()


funcion _mover():
	variable destino := inicio + distancia si yendo sino inicio
	variable animador := crear_ayudante_animador()
	animador.poner_tipo(AyudanteAnimador.SENOIDAL)
	animador.poner_suavizado(AyudanteAnimador.SUAVE_EN_LOS_DOS)
	animador.animar_propiedad(este_nodo, "posicion", destino, duracion)
	animador.ejecutar_al_terminar(reloj.iniciar)
	yendo = es_falso yendo
