basado_en Nodo2D

variable cuenta = 0

# Cuando «Reloj» manda el aviso «tiempo_terminado».
funcion _al_reloj(veces):
	cuenta = cuenta + veces
