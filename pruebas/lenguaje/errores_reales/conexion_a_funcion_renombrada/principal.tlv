basado_en Nodo2D

# Cuando «Reloj» manda el aviso «tiempo_terminado».
funcion _al_terminar_el_reloj():
	escribir_mensajes("ya")
