basado_en Area2D
# Una moneda: gira y, cuando la toca el jugador, suma puntos y desaparece.

@export variable valor := 10
@onready variable animacion: EditorAnimacion = $EditorAnimacion


funcion _al_iniciar():
	cuerpo_entrando.conectar_aviso(_al_entrar_cuerpo)
	animacion.reproducir("girar")


funcion _al_entrar_cuerpo(cuerpo):
	si cuerpo.esta_en_grupo("jugador"):
		Marcador.sumar(valor)
		establecer_diferido("detectando", falso)
		animacion.reproducir("juntar")
		esperar animacion.animacion_terminada
		eliminar()
