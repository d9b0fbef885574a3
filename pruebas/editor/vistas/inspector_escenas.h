#pragma once

// Las escenas de texto de las pruebas del inspector. Van en un encabezado
// porque moc lee mal los textos crudos con comillas sueltas en una línea.
namespace escenas {

inline const char* const kEscena = R"~~([gd_scene load_steps=4 format=3]

[ext_resource type="Script" path="res://jugador.tlv" id="1"]
[ext_resource type="PackedScene" path="res://enemigo.tscn" id="2"]
[ext_resource type="PackedScene" path="res://falta.tscn" id="3"]
[ext_resource type="PackedScene" path="res://doble.tscn" id="4"]

[node name="Principal" type="Node2D"]

[node name="Jugador" type="Sprite2D" parent="."]
position = Vector2(10, 20)
script = ExtResource("1")

[node name="Otro" type="Sprite2D" parent="."]

[node name="Enemigo" parent="." instance=ExtResource("2")]
position = Vector2(5, 5)

[node name="Perdido" parent="." instance=ExtResource("3")]

[node name="Doble" parent="." instance=ExtResource("4")]

[node name="Raro" type="Misterio" parent="."]
)~~";

// La escena del enemigo: un Sprite2D con código, girado y escalado.
inline const char* const kEnemigo = R"~~([gd_scene load_steps=2 format=3]

[ext_resource type="Script" path="res://enemigo.tlv" id="1"]

[node name="Enemigo" type="Sprite2D"]
position = Vector2(100, 200)
scale = Vector2(2, 3)
script = ExtResource("1")
)~~";

// Una escena cuya raíz es a su vez una instancia: no se sigue.
inline const char* const kDoble = R"~~([gd_scene load_steps=2 format=3]

[ext_resource type="PackedScene" path="res://enemigo.tscn" id="1"]

[node name="Doble" instance=ExtResource("1")]
)~~";


}  // namespace escenas
