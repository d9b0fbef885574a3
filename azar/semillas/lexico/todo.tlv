basado_en Personaje2D
@exportar variable velocidad: Real = 3.5e2
constante NOMBRE = r"sin \escapes"
enumeracion Estado {QUIETO, SALTANDO = 2}
aviso choco(con)

funcion _al_iniciar():
	variable t = """dos
lineas"""
	$Cuerpo/Sprite2D.visible = verdadero  # comentario
	%Unico.posicion.x = 10 % 3
	si accion_presionada("saltar") y no x[1] %y:
		emitir_aviso("choco", este_nodo)
	por_cada i en rango(3):
		imprimir(café, i, 'una\
dos')
