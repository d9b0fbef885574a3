extends SceneTree
# Instancia una escena y evalúa expresiones sobre su raíz. Uso:
#   godot --headless --path P -s consultar.gd -- res://escena.tscn "expresión" …
# Escribe «= expresión → var_to_str(resultado)» por cada una.


func _init() -> void:
	var args := OS.get_cmdline_user_args()
	var escena := ResourceLoader.load(args[0], "", ResourceLoader.CACHE_MODE_IGNORE) as PackedScene
	var raiz := escena.instantiate() if escena else null
	for texto in args.slice(1):
		var e := Expression.new()
		var resultado = null
		if raiz and e.parse(texto, ["ResourceUID", "ResourceLoader"]) == OK:
			resultado = e.execute([ResourceUID, ResourceLoader], raiz)
		print("= %s → %s" % [texto, var_to_str(resultado)])
	if raiz:
		raiz.free()
	quit()
