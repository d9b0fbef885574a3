basado_en Nodo2D

variable lista: Lista[Entero] = [1, 2, 3]

funcion _al_iniciar():
	asignar_mal()
	asignar_lista()
	entregar_mal()
	convertir()
	sumar_mal()
	cambiar_lo_fijo()
	guardar_afuera()
	leer_afuera()
	leer_clave()
	usar_nulo()
	usar_borrado()
	mal_argumento()
	mal_redondeo()
	volar()
	mover_de_mas()

funcion dame(x):
	entregar x

funcion asignar_mal():
	variable v: Entero = 0
	v = dame("x")

funcion asignar_lista():
	variable a: Lista[Entero] = []
	a = dame(["x"] que_sea Lista[Texto])

funcion entregar_mal() -> Entero:
	entregar dame("x")

funcion convertir():
	variable x = dame(3) que_sea NodoBase

funcion sumar_mal():
	variable x = dame("a") + 1

funcion cambiar_lo_fijo():
	variable t = Temporizador.crear()
	agregar_hijo(t)
	dame(t).time_left = 3

funcion guardar_afuera():
	variable l = dame(lista)
	l[7] = 1

funcion leer_afuera():
	variable l = dame(lista)
	escribir_mensajes(l[4])

funcion leer_clave():
	variable d: DatoClave = {}
	escribir_mensajes(d["vidas"])

funcion usar_nulo():
	variable n = dame(nulo)
	n.reproducir()

funcion usar_borrado():
	variable n = Nodo2D.crear()
	n.free()
	escribir_mensajes(n.posicion)

funcion mal_argumento():
	escribir_mensajes(mantener_entre(1, dame("x"), 3))

funcion mal_redondeo():
	escribir_mensajes(redondear_abajo(dame("x")))

funcion volar():
	dame(este_nodo).volar_alto()

funcion mover_de_mas():
	dame(este_nodo).mover(1, 2)

funcion mover(x):
	pendiente
