/*
 * Builds, as text, the input section of a Godot project, with a fixed set of named actions. The
 * helpers tecla and botonDelMouse each serialize one input event, accion wraps a list of events
 * under a name, and accionesDeTeclas appends the blocks in a fixed order. Nothing is read from
 * outside, so the text is the same on each call.
 */
#include "lenguaje/acciones_de_teclas.h"

#include <QStringList>

namespace quimbal {

namespace {

// Las teclas especiales de Godot 4 llevan el bit 1 << 22.
constexpr int kEspecial = 4194304;

// Con keycode y key_label en 0 el motor reconoce la tecla por su lugar en el teclado.
QString tecla(int codigo, int unicode) {
    return QStringLiteral(
               "Object(InputEventKey,\"resource_local_to_scene\":false,\"resource_name\":\"\",\"device\":-1,"
               "\"window_id\":0,\"alt_pressed\":false,\"shift_pressed\":false,\"ctrl_pressed\":false,"
               "\"meta_pressed\":false,\"pressed\":false,\"keycode\":0,\"physical_keycode\":%1,\"key_label\":0,"
               "\"unicode\":%2,\"location\":0,\"echo\":false,\"script\":null)")
        .arg(codigo)
        .arg(unicode);
}

QString botonDelMouse(int boton) {
    return QStringLiteral(
               "Object(InputEventMouseButton,\"resource_local_to_scene\":false,\"resource_name\":\"\","
               "\"device\":-1,\"window_id\":0,\"alt_pressed\":false,\"shift_pressed\":false,"
               "\"ctrl_pressed\":false,\"meta_pressed\":false,\"button_mask\":0,\"position\":Vector2(0, 0),"
               "\"global_position\":Vector2(0, 0),\"factor\":1.0,\"button_index\":%1,\"canceled\":false,"
               "\"pressed\":false,\"double_click\":false,\"script\":null)")
        .arg(boton);
}

QString accion(const QString& nombre, const QStringList& eventos) {
    // Both values go in through a single arg call, so a percent sign inside the events is not
    // taken for another placeholder. An action with several events answers to any of them.
    return QStringLiteral("%1={\n\"deadzone\": 0.2,\n\"events\": [%2]\n}\n").arg(nombre, eventos.join(QStringLiteral(", ")));
}

}  // namespace

QString accionesDeTeclas() {
    QString texto = QStringLiteral("\n[input]\n");
    for (char letra = 'a'; letra <= 'z'; ++letra) {
        const QString nombre = QStringLiteral("key_") + QLatin1Char(letra);
        // The key code uses the capital letter and the unicode field the small one: for c they are
        // 67 and 99.
        texto += accion(nombre, {tecla(letra - 'a' + 'A', letra)});
    }
    // For 7 the two events carry the codes 55 and 4194445.
    for (int d = 0; d <= 9; ++d)  // la fila de arriba y el teclado numérico
        texto += accion(QStringLiteral("key_%1").arg(d), {tecla('0' + d, '0' + d), tecla(kEspecial + 134 + d, 0)});
    texto += accion(QStringLiteral("key_space"), {tecla(32, 32)});
    texto += accion(QStringLiteral("key_enter"), {tecla(kEspecial + 5, 0), tecla(kEspecial + 6, 0)});
    // The numbers are offsets added to kEspecial below, so key_escape ends up as 4194305.
    const QList<QPair<const char*, int>> especiales = {
        {"key_escape", 1}, {"key_tab", 2},    {"key_backspace", 4}, {"key_delete", 8},
        {"key_shift", 21}, {"key_ctrl", 22}, {"key_alt", 24},
    };
    for (const auto& [nombre, desplazamiento] : especiales)
        texto += accion(QString::fromLatin1(nombre), {tecla(kEspecial + desplazamiento, 0)});
    // These numbers go into button_index as they are, without the special key bit.
    const QList<QPair<const char*, int>> botones = {
        {"mouse_left", 1}, {"mouse_right", 2}, {"mouse_wheel_up", 4}, {"mouse_wheel_down", 5}};
    for (const auto& [nombre, boton] : botones)
        texto += accion(QString::fromLatin1(nombre), {botonDelMouse(boton)});
    return texto;
}

}  // namespace quimbal
