/*
 * Checks the text of the [input] section that gives a Godot project its key and mouse actions. The
 * expected text is built from small helpers, one per event, one per action and one for the whole
 * table, and compared character by character, so the order of actions and the spacing count too.
 * One action is also written out in full, without the helpers, so that a mistake in them can't
 * hide.
 */
#include "lenguaje/acciones_de_teclas.h"

#include "comun/prueba.h"

#include <QtTest>

namespace {

// Los literales de los eventos, copiados del formato del archivo de proyecto de Godot 4.
QString tecla(qint64 codigo, int unicode) {
    return QStringLiteral(
               "Object(InputEventKey,\"resource_local_to_scene\":false,\"resource_name\":\"\",\"device\":-1,"
               "\"window_id\":0,\"alt_pressed\":false,\"shift_pressed\":false,\"ctrl_pressed\":false,"
               "\"meta_pressed\":false,\"pressed\":false,\"keycode\":0,\"physical_keycode\":%1,\"key_label\":0,"
               "\"unicode\":%2,\"location\":0,\"echo\":false,\"script\":null)")
        .arg(codigo)
        .arg(unicode);
}

QString boton(int indice) {
    return QStringLiteral(
               "Object(InputEventMouseButton,\"resource_local_to_scene\":false,\"resource_name\":\"\","
               "\"device\":-1,\"window_id\":0,\"alt_pressed\":false,\"shift_pressed\":false,"
               "\"ctrl_pressed\":false,\"meta_pressed\":false,\"button_mask\":0,\"position\":Vector2(0, 0),"
               "\"global_position\":Vector2(0, 0),\"factor\":1.0,\"button_index\":%1,\"canceled\":false,"
               "\"pressed\":false,\"double_click\":false,\"script\":null)")
        .arg(indice);
}

// Events go on one line separated by a comma and a space, and an action ends with a single line
// break: no blank line comes between two actions.
QString entrada(const QString& nombre, const QStringList& eventos) {
    return nombre + QStringLiteral("={\n\"deadzone\": 0.2,\n\"events\": [") + eventos.join(QStringLiteral(", ")) +
           QStringLiteral("]\n}\n");
}

// La tabla de acciones, con los códigos de las constantes Key y MouseButton de Godot 4.
QString textoEsperado() {
    QString esperado = QStringLiteral("\n[input]\n");
    // Letters use the uppercase code for the key and the lowercase one for unicode: a is 65 and
    // 97, z is 90 and 122.
    const QString letras = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    for (int i = 0; i < letras.size(); ++i)
        esperado += entrada(QStringLiteral("key_") + letras.at(i), {tecla(65 + i, 97 + i)});
    // Each digit has two events under one action, so either key sets it off. For 5 they are 53
    // with unicode 53, and 4194438 + 5 = 4194443 with unicode 0.
    for (int d = 0; d <= 9; ++d)
        esperado += entrada(QStringLiteral("key_%1").arg(d), {tecla(48 + d, 48 + d), tecla(4194438 + d, 0)});
    esperado += entrada(QStringLiteral("key_space"), {tecla(32, 32)});
    esperado += entrada(QStringLiteral("key_enter"), {tecla(4194309, 0), tecla(4194310, 0)});
    esperado += entrada(QStringLiteral("key_escape"), {tecla(4194305, 0)});
    esperado += entrada(QStringLiteral("key_tab"), {tecla(4194306, 0)});
    esperado += entrada(QStringLiteral("key_backspace"), {tecla(4194308, 0)});
    esperado += entrada(QStringLiteral("key_delete"), {tecla(4194312, 0)});
    esperado += entrada(QStringLiteral("key_shift"), {tecla(4194325, 0)});
    esperado += entrada(QStringLiteral("key_ctrl"), {tecla(4194326, 0)});
    esperado += entrada(QStringLiteral("key_alt"), {tecla(4194328, 0)});
    // The button numbers are not consecutive: 3 is skipped between the right button and the wheel.
    esperado += entrada(QStringLiteral("mouse_left"), {boton(1)});
    esperado += entrada(QStringLiteral("mouse_right"), {boton(2)});
    esperado += entrada(QStringLiteral("mouse_wheel_up"), {boton(4)});
    esperado += entrada(QStringLiteral("mouse_wheel_down"), {boton(5)});
    return esperado;
}

}  // namespace

class AccionesDeTeclasPrueba : public QObject {
    Q_OBJECT

private slots:
    void textoEntero();
    void entradaDeLaA();
    void dosLlamadasIguales();
};

void AccionesDeTeclasPrueba::textoEntero() {
    const QString texto = quimbal::accionesDeTeclas();
    QCOMPARE(texto, textoEsperado());
    // The count doesn't depend on the helpers: 26 letters, 10 digits, 9 special keys and 4 mouse
    // actions make 49.
    QCOMPARE(texto.count(QStringLiteral("\"deadzone\": 0.2,")), 49);
    QVERIFY(texto.contains(entrada(QStringLiteral("key_5"), {tecla(53, 53), tecla(4194443, 0)})));
}

void AccionesDeTeclasPrueba::entradaDeLaA() {
    const QString texto = quimbal::accionesDeTeclas();
    const QString a = QStringLiteral(
        "key_a={\n"
        "\"deadzone\": 0.2,\n"
        "\"events\": [Object(InputEventKey,\"resource_local_to_scene\":false,\"resource_name\":\"\","
        "\"device\":-1,\"window_id\":0,\"alt_pressed\":false,\"shift_pressed\":false,\"ctrl_pressed\":false,"
        "\"meta_pressed\":false,\"pressed\":false,\"keycode\":0,\"physical_keycode\":65,\"key_label\":0,"
        "\"unicode\":97,\"location\":0,\"echo\":false,\"script\":null)]\n"
        "}\n");
    // startsWith also fixes the blank line before the section header and the place of key_a as the
    // first action.
    QVERIFY(texto.startsWith(QStringLiteral("\n[input]\n") + a));
}

// Cada proyecto que se arma la vuelve a pedir: nada de una llamada queda para la siguiente.
void AccionesDeTeclasPrueba::dosLlamadasIguales() {
    // Each round compares with the full expected text, not with the previous round, so text piling
    // up between calls would show from the second one on.
    for (int vez = 0; vez < 3; ++vez)
        QCOMPARE(quimbal::accionesDeTeclas(), textoEsperado());
}

MI_TOLVO_PRUEBA(AccionesDeTeclasPrueba)
#include "acciones_de_teclas_prueba.moc"
