basado_en CapaInterfaz
# Muestra los puntos, las vidas y el tiempo que queda del nivel.

@onready variable etiqueta_puntos: Etiqueta = $Arriba/Puntos
@onready variable barra_vida: BarraRecargable = $Arriba/Vida
@onready variable reloj_nivel: Temporizador = $RelojNivel


funcion _al_iniciar():
	Marcador.puntos_cambiados.conectar_aviso(_al_cambiar_puntos)
	barra_vida.valor_maximo = 3
	reloj_nivel.iniciar(90)
	reloj_nivel.tiempo_terminado.conectar_aviso(_al_acabarse_el_tiempo)


funcion _hacer_siempre(_delta):
	$Arriba/Tiempo.texto = "Quedan %d segundos" % a_entero(reloj_nivel.tiempo_restante())


funcion mostrar_vidas(vidas: Entero):
	$Arriba/Vida.establecer("valor_actual", vidas)


funcion _al_cambiar_puntos(nuevos: Entero):
	etiqueta_puntos.texto = "Puntos: " + a_texto(nuevos)
	si nuevos >= 100:
		etiqueta_puntos.cambiar_color = Color(1, 0.84, 0)


funcion _al_acabarse_el_tiempo():
	escribir_mensajes("Se terminó el tiempo")
	obtener_arbol().recargar_escena()
