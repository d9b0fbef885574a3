variable a = 1
funcion f(x: Par, y := [1, {2: 3}]):
	devolver x
