basado_en Nodo2D

variable lugar := Par(1, 2)

funcion _al_iniciar():
	lugar.z = 3
