extends SceneTree
# Lo que el motor sabe de sus clases, para las tablas del traductor. Una línea por dato:
#   T<TAB>tipo              cada tipo de valor incorporado (Nil, bool, int, … sin Object)
#   C<TAB>clase<TAB>padre   cada clase de ClassDB con su padre directo ("" para Object)
#   M<TAB>clase<TAB>nombre  cada método, propiedad (con su setter y su getter) y aviso que la
#                           clase declara ella misma; lo heredado no se repite
# Se corre con: godot --headless -s leer_clases.gd

const NO_ES_MIEMBRO = PROPERTY_USAGE_CATEGORY | PROPERTY_USAGE_GROUP | PROPERTY_USAGE_SUBGROUP

func _init() -> void:
	var salida := PackedStringArray()
	for tipo in range(TYPE_MAX):
		if tipo != TYPE_OBJECT:
			salida.append("T\t%s" % type_string(tipo))
	for clase in ClassDB.get_class_list():
		salida.append("C\t%s\t%s" % [clase, ClassDB.get_parent_class(clase)])
		for nombre in declarados(clase):
			salida.append("M\t%s\t%s" % [clase, nombre])
	print("\n".join(salida))
	quit()

func declarados(clase: StringName) -> Array:
	var nombres := {}
	for metodo in ClassDB.class_get_method_list(clase, true):
		nombres[metodo.name] = true
	for propiedad in propiedades(clase):
		if propiedad.usage & NO_ES_MIEMBRO:
			continue
		nombres[propiedad.name] = true
		for accesor in [ClassDB.class_get_property_setter(clase, propiedad.name),
				ClassDB.class_get_property_getter(clase, propiedad.name)]:
			if accesor != &"":
				nombres[String(accesor)] = true
	for aviso in ClassDB.class_get_signal_list(clase, true):
		nombres[aviso.name] = true
	return nombres.keys()

# Object agrega "script" a su lista de propiedades en cada instancia, no en ClassDB.
func propiedades(clase: StringName) -> Array:
	if clase == &"Object":
		var objeto := Object.new()
		var lista := objeto.get_property_list()
		objeto.free()
		return lista
	return ClassDB.class_get_property_list(clase, true)
