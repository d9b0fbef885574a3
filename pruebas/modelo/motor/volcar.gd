extends SceneTree
# Lo que el motor ve de cada escena y recurso: nodos, todas sus propiedades,
# qué subrecursos se comparten, conexiones y grupos. Uso:
#   godot --headless --path P -s volcar.gd -- salida.txt res://a.tscn res://b.tres …
# Cada archivo empieza con una línea «== ruta»; los reales van también en sus
# bytes, para que dos volcados iguales sean valores iguales, sin tolerancia.

const CON_REALES := [TYPE_FLOAT, TYPE_VECTOR2, TYPE_RECT2, TYPE_VECTOR3, TYPE_TRANSFORM2D, TYPE_VECTOR4,
	TYPE_PLANE, TYPE_QUATERNION, TYPE_AABB, TYPE_BASIS, TYPE_TRANSFORM3D, TYPE_PROJECTION, TYPE_COLOR,
	TYPE_PACKED_FLOAT32_ARRAY, TYPE_PACKED_FLOAT64_ARRAY, TYPE_PACKED_VECTOR2_ARRAY,
	TYPE_PACKED_VECTOR3_ARRAY, TYPE_PACKED_COLOR_ARRAY, TYPE_PACKED_VECTOR4_ARRAY]
const SALTAR := ["resource_path", "resource_scene_unique_id", "script"]
const NO_PROPIEDAD := PROPERTY_USAGE_CATEGORY | PROPERTY_USAGE_GROUP | PROPERTY_USAGE_SUBGROUP

var vistos := {}
var raiz: Node = null
var carpeta := ""


func _init() -> void:
	var args := OS.get_cmdline_user_args()
	var salida := FileAccess.open(args[0], FileAccess.WRITE)
	# Las dos copias del proyecto están en carpetas distintas: la ruta no cuenta.
	carpeta = ProjectSettings.globalize_path("res://").trim_suffix("/")
	for ruta in args.slice(1):
		vistos.clear()
		raiz = null
		salida.store_line("== " + ruta)
		salida.store_string(volcar_archivo(ruta))
	salida.close()
	quit()


func volcar_archivo(ruta: String) -> String:
	var r := ResourceLoader.load(ruta, "", ResourceLoader.CACHE_MODE_IGNORE_DEEP)
	if r == null:
		return "no carga\n"
	if r is PackedScene:
		var escena := (r as PackedScene).instantiate()
		if escena == null:
			return "no instancia\n"
		raiz = escena
		var t := volcar_nodo(escena)
		escena.free()
		return t
	return "recurso " + interno(r, "") + "\n"


func volcar_nodo(n: Node) -> String:
	var t := "nodo %s %s %s\n" % [raiz.get_path_to(n), n.get_class(), n.scene_file_path]
	t += "  guion " + valor(n.get_script(), "  ") + "\n"
	t += propiedades(n, "  ")
	var grupos := []
	for g in n.get_groups():
		if not String(g).begins_with("_"):
			grupos.append(String(g))
	t += "  grupos " + str(grupos) + "\n"
	for s in n.get_signal_list():
		for c in n.get_signal_connection_list(s.name):
			if not (c.flags & CONNECT_PERSIST):
				continue
			var cb: Callable = c.callable
			var destino = cb.get_object()
			var hacia = raiz.get_path_to(destino) if destino is Node else str(destino)
			t += "  señal %s -> %s.%s %s unbinds=%d flags=%d\n" % [s.name, hacia, cb.get_method(),
				valor(cb.get_bound_arguments(), "  "), cb.get_unbound_arguments_count(), c.flags]
	for h in n.get_children():
		t += volcar_nodo(h)
	return t


func propiedades(o: Object, sangria: String) -> String:
	var t := ""
	for p in o.get_property_list():
		if p.usage & NO_PROPIEDAD or p.name in SALTAR:
			continue
		# Las partículas sortean su semilla al instanciarse, salvo con semilla fija.
		if p.name == "seed" and "use_fixed_seed" in o and not o.use_fixed_seed:
			continue
		t += sangria + p.name + " = " + valor(o.get(p.name), sangria) + "\n"
	return t


func interno(r: Resource, sangria: String) -> String:
	var id := r.get_instance_id()
	if vistos.has(id):
		return "Sub#%d" % vistos[id]
	vistos[id] = vistos.size()
	return "Sub#%d %s guion=%s {\n%s%s}" % [vistos[id], r.get_class(), valor(r.get_script(), sangria),
		propiedades(r, sangria + "  "), sangria]


func valor(v, sangria: String) -> String:
	if v is Node:
		return "Nodo(" + str(raiz.get_path_to(v)) + ")"
	if v is Resource:
		var ruta: String = v.resource_path
		if ruta != "" and not ruta.contains("::"):
			return "Ext(%s %s)" % [v.get_class(), ruta]
		return interno(v, sangria)
	if v is Object:
		return "Objeto(" + v.get_class() + ")"
	if v is Array:
		var partes := []
		for e in v:
			partes.append(valor(e, sangria))
		return "[" + ", ".join(partes) + "]"
	if v is Dictionary:
		var partes := []
		for k in v:
			partes.append(valor(k, sangria) + ": " + valor(v[k], sangria))
		return "{" + ", ".join(partes) + "}"
	var t := var_to_str(v).replace(carpeta, "<proyecto>")
	if typeof(v) in CON_REALES:
		t += " #" + var_to_bytes(v).hex_encode()
	return t
