basado_en Nodo2D
# La escena del juego: suma los puntos de cada moneda y festeja cuando no queda ninguna.

variable puntos := 0
variable quedan := 0
@onready variable puntaje: Etiqueta = $Puntaje
@onready variable mensaje: Etiqueta = $Mensaje


funcion _al_iniciar():
	quedan = obtener_arbol().nodos_en_grupo("monedas").cantidad_total()
	mostrar_puntos()


funcion mostrar_puntos():
	puntaje.texto = "Puntos: " + a_texto(puntos)


# Cuando una moneda manda el aviso «juntada».
funcion _al_juntada_moneda(valor: Entero):
	puntos += valor
	quedan -= 1
	mostrar_puntos()
	si quedan == 0:
		mensaje.texto = "¡Juntaste todas las monedas!"
