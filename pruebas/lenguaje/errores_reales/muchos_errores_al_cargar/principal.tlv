basado_en Nodo2D

variable posicion = 3
constante VELOCIDAD: Texto = 3
variable golpe = precargar("res://sonidos/golpe.ogg")

funcion _al_iniciar():
	variable b = Par(verdadero)
	variable e = 4 / 0
	variable f = 4 % 0
	variable g = "a" que_sea Entero
	variable h: Lista[Entero] = ["x"]
	variable i = redondear_abajo("x")
	variable j: Entero = "x"
	variable k = "a" + 1
	variable m = Par.ARRIBOTA
	variable n = piso
	mover_y_deslizar()

funcion contar(x: Entero) -> Entero:
	entregar "mucho"
