basado_en Control
# El menú del principio: jugar, cambiar el volumen y salir.

@onready variable boton_jugar: Boton = $Centro/Botones/Jugar
@onready variable boton_salir: Boton = $Centro/Botones/Salir
@onready variable titulo: Etiqueta = %Titulo
@onready variable volumen: DeslizadorHorizontal = %Volumen


funcion _al_iniciar():
	boton_jugar.boton_presionado.conectar_aviso(_al_jugar)
	boton_salir.conectar_aviso("boton_presionado", _al_salir)
	volumen.conectar_aviso("valor_cambiado", _al_cambiar_volumen)
	titulo.texto = "¡Mi juego! 🎮"
	$"Centro/Pie de página".texto = 'Hecho en la escuela'
	volumen.valor_actual = 80
	boton_jugar.tomar_foco()


funcion _al_jugar():
	obtener_arbol().cambiar_escena("res://nivel_1.tscn")


funcion _al_salir():
	obtener_arbol().cerrar_juego()


funcion _al_cambiar_volumen(valor: Decimal):
	variable canal := ServidorAudio.indice_de_canal("Master")
	ServidorAudio.poner_volumen_canal(canal, linear_to_db(valor / 100.0))


funcion _al_recibir_datos(evento: EventoEntrada):
	si evento es EventoTecla y_ademas evento.codigo_tecla == Tecla.ESCAPE:
		_al_salir()
