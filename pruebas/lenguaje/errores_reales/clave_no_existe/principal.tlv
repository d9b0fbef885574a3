basado_en Nodo2D

funcion _al_iniciar():
	variable d := {"a": 1}
	escribir_mensajes(d["b"])
