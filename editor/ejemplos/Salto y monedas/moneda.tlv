basado_en Area2D
# Una moneda: cuando la toca el jugador, avisa cuánto vale y desaparece.

aviso juntada(valor: Entero)

@export variable valor := 10


funcion _al_iniciar():
	agregar_a_grupo("monedas")


# Cuando «Moneda» manda el aviso «cuerpo_entrando».
funcion _al_cuerpo_entrando(cuerpo: Nodo2D):
	si cuerpo.esta_en_grupo("jugador"):
		emitir_aviso("juntada", valor)
		eliminar()
