extends SceneTree
# Arma orden_propiedades.json preguntándole al motor, en el orden en que él
# escribe las propiedades de cada clase de nodo (las de cada clase base antes).
# Se corre a mano cuando cambia la versión del motor:
#   godot --headless -s modelo/tablas/orden/preguntar.gd -- modelo/tablas/orden_propiedades.json
# Los cambios de tema de un Control, que cada clase arma al vuelo, quedan en
# una sola entrada «theme_override_*», donde el motor los escribe.

const SIN_PROPIEDAD := PROPERTY_USAGE_CATEGORY | PROPERTY_USAGE_GROUP | PROPERTY_USAGE_SUBGROUP


func _init() -> void:
	var clases := {}
	var nombres := Array(ClassDB.get_inheriters_from_class("Node"))
	nombres.append("Node")
	nombres.sort()
	for clase in nombres:
		if not ClassDB.can_instantiate(clase):
			continue
		var o = ClassDB.instantiate(clase)
		if not o is Node:
			continue
		var propias := {}
		var actual := ""
		for p in o.get_property_list():
			if p.usage & PROPERTY_USAGE_CATEGORY:
				actual = p.name
				continue
			if p.usage & SIN_PROPIEDAD or actual == "" or p.name == "script":
				continue
			var nombre: String = p.name
			if nombre.begins_with("theme_override_"):
				nombre = "theme_override_*"
			if not propias.has(actual):
				propias[actual] = []
			if not nombre in propias[actual]:
				propias[actual].append(nombre)
		o.free()
		# Solo lo que la clase agrega: lo de sus bases está en la entrada de cada base.
		clases[clase] = {"base": ClassDB.get_parent_class(clase), "propiedades": propias.get(clase, [])}
		for base in propias:
			if base == clase or not ClassDB.class_exists(base):
				continue
			if not clases.has(base):
				clases[base] = {"base": ClassDB.get_parent_class(base), "propiedades": []}
			for nombre in propias[base]:
				if not nombre in clases[base].propiedades:
					clases[base].propiedades.append(nombre)
	var salida := FileAccess.open(OS.get_cmdline_user_args()[0], FileAccess.WRITE)
	salida.store_string("{\n\"nota\": \"El orden en que el motor escribe las propiedades de cada clase de nodo: las propias de la clase; las de su base van antes. Lo arma orden/preguntar.gd con el motor; no se edita a mano.\",\n\"clases\": {\n")
	var claves := clases.keys()
	claves.sort()
	var lineas := []
	for c in claves:
		lineas.append("%s: %s" % [JSON.stringify(c), JSON.stringify(clases[c])])
	salida.store_string(",\n".join(lineas) + "\n}\n}\n")
	salida.close()
	quit()
