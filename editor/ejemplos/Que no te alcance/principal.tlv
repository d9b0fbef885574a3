basado_en Nodo2D
# La escena del juego: cuenta los segundos que aguantás sin que te alcance el enemigo.

variable segundos := 0
variable terminado := falso
@onready variable tiempo: Etiqueta = $Tiempo
@onready variable mensaje: Etiqueta = $Mensaje


# Cuando «Reloj» manda el aviso «tiempo_terminado»: pasó un segundo más.
funcion _al_tiempo_terminado_reloj():
	segundos += 1
	tiempo.texto = "Aguantaste " + a_texto(segundos) + " s"


# Cuando «Enemigo» manda el aviso «atrapo».
funcion _al_atrapo_enemigo():
	si terminado:
		entregar
	terminado = verdadero
	$Reloj.detener()
	mensaje.texto = "¡Te alcanzó! Aguantaste " + a_texto(segundos) + " segundos."
	$Reinicio.iniciar()


# Cuando «Reinicio» manda el aviso «tiempo_terminado»: se juega otra vez.
funcion _al_tiempo_terminado_reinicio():
	obtener_arbol().recargar_escena()
