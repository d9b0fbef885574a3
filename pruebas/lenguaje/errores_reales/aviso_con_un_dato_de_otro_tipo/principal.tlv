basado_en Nodo2D

aviso puntos_cambiaron(puntos)

funcion _al_iniciar():
	conectar_aviso("puntos_cambiaron", _al_cambiar_puntos)
	emitir_aviso("puntos_cambiaron", "muchos")

funcion _al_cambiar_puntos(puntos: Entero):
	escribir_mensajes(puntos)

# Cuando «Reloj» manda el aviso «tiempo_terminado».
funcion _al_terminar_el_reloj(cuanto):
	escribir_mensajes(cuanto)
