/*
 * Pins down the text fragments that go into Godot scene files, such as numbers, colours, quoted
 * strings, node headers and shapes, and the check on file names. Each slot ending in _data builds
 * a table of rows, and Qt Test calls the slot of the same name once per row, where QFETCH reads
 * the columns. Comparisons are exact, down to the blank line that ends a section, so a change of
 * format has to be made here as well. The tests share no state.
 */
#include "app/generador/plantillas_godot.h"

#include "comun/prueba.h"

using namespace quimbal;

// The name and type given to addColumn have to match the QFETCH that reads the column; a mismatch
// shows up at run time, not when compiling.
class PlantillasGodotPrueba : public QObject {
    Q_OBJECT

private slots:
    void largoConUnDecimal_data();
    void largoConUnDecimal();
    void colorConTresDecimales_data();
    void colorConTresDecimales();
    void textoEntreComillas_data();
    void textoEntreComillas();
    void nombreEnEncabezado_data();
    void nombreEnEncabezado();
    void rectanguloDeChoque();
    void formaDeChoque_data();
    void formaDeChoque();
    void aspectoCentrado();
    void archivoSuelto_data();
    void archivoSuelto();
};

void PlantillasGodotPrueba::largoConUnDecimal_data() {
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("entero") << 48.0 << "48.0";
    QTest::newRow("negativo") << -24.0 << "-24.0";
    QTest::newRow("medio") << 12.5 << "12.5";
    QTest::newRow("redondeo") << 33.333 << "33.3";
}

void PlantillasGodotPrueba::largoConUnDecimal() {
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QCOMPARE(plantilla::largo(valor), texto);
}

void PlantillasGodotPrueba::colorConTresDecimales_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("texto");
    // 0x6D is 109, and 109 / 255 = 0.42745 is written 0.427; likewise 76 / 255 gives 0.298 and 65
    // / 255 gives 0.255.
    QTest::newRow("piso") << QColor(0x6D, 0x4C, 0x41) << "Color(0.427, 0.298, 0.255, 1)";
    QTest::newRow("blanco") << QColor(Qt::white) << "Color(1.000, 1.000, 1.000, 1)";
    // El alfa siempre se escribe 1.
    QTest::newRow("transparente") << QColor(255, 0, 0, 0) << "Color(1.000, 0.000, 0.000, 1)";
}

void PlantillasGodotPrueba::colorConTresDecimales() {
    QFETCH(QColor, color);
    QFETCH(QString, texto);
    QCOMPARE(plantilla::color(color), texto);
}

void PlantillasGodotPrueba::textoEntreComillas_data() {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("salida");
    QTest::newRow("vacío") << "" << "\"\"";
    QTest::newRow("común") << "¡Hola!" << "\"¡Hola!\"";
    QTest::newRow("comilla, barra y salto") << "a\"b\\c\nd" << "\"a\\\"b\\\\c\\nd\"";
    // La barra se duplica antes que nada: la de un \" escrito no se vuelve a duplicar.
    QTest::newRow("barra antes de comilla") << "\\\"" << "\"\\\\\\\"\"";
    // The marks must come out untouched, which would fail if the text served as a template for
    // QString::arg.
    QTest::newRow("marcas de Qt") << "50%1 %2" << "\"50%1 %2\"";
}

void PlantillasGodotPrueba::textoEntreComillas() {
    QFETCH(QString, entrada);
    QFETCH(QString, salida);
    QCOMPARE(plantilla::texto(entrada), salida);
}

void PlantillasGodotPrueba::nombreEnEncabezado_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("escrito");
    QTest::newRow("común") << "Nave 2" << "Nave 2";
    QTest::newRow("barra") << "Mi\\Nave" << "Mi\\\\Nave";
    // Left single, this backslash would escape the quote that closes the name.
    QTest::newRow("barra al final") << "Nave\\" << "Nave\\\\";
    // Control characters are dropped, not escaped. The literal is split before D because \x01D
    // would be read as one hexadecimal escape.
    QTest::newRow("controles") << QStringLiteral("A\tB\rC\x01" "D") << "ABCD";
}

void PlantillasGodotPrueba::nombreEnEncabezado() {
    QFETCH(QString, nombre);
    QFETCH(QString, escrito);
    QCOMPARE(plantilla::nombreEnEncabezado(nombre), escrito);
}

void PlantillasGodotPrueba::rectanguloDeChoque() {
    QCOMPARE(plantilla::subForma(QStringLiteral("forma"), QSizeF(48, 64)),
             QStringLiteral("[sub_resource type=\"RectangleShape2D\" id=\"forma\"]\nsize = Vector2(48.0, 64.0)\n\n"));
}

void PlantillasGodotPrueba::formaDeChoque_data() {
    QTest::addColumn<bool>("solida");
    QTest::addColumn<bool>("unaVia");
    QTest::addColumn<QString>("cola");
    // Solid and two-way is Godot's default for a CollisionShape2D, so nothing is written. When
    // both lines appear, disabled comes first.
    QTest::newRow("sólida") << true << false << "";
    QTest::newRow("no sólida") << false << false << "disabled = true\n";
    QTest::newRow("de una vía") << true << true << "one_way_collision = true\n";
    QTest::newRow("las dos") << false << true << "disabled = true\none_way_collision = true\n";
}

void PlantillasGodotPrueba::formaDeChoque() {
    QFETCH(bool, solida);
    QFETCH(bool, unaVia);
    QFETCH(QString, cola);
    // SubResource("piso") has to repeat the id given to subForma, or the node would point at no
    // shape.
    QCOMPARE(plantilla::forma(QStringLiteral("Piso"), QStringLiteral("piso"), solida, unaVia),
             QStringLiteral("[node name=\"Forma\" type=\"CollisionShape2D\" parent=\"Piso\"]\n"
                            "shape = SubResource(\"piso\")\n") + cola + QStringLiteral("\n"));
}

void PlantillasGodotPrueba::aspectoCentrado() {
    // The offsets are half the size to each side of the origin, 48 / 2 = 24 and 64 / 2 = 32, so
    // the rectangle is centred on its parent.
    QCOMPARE(plantilla::aspecto(QStringLiteral("."), QSizeF(48, 64), QColor(0x6D, 0x4C, 0x41)),
             QStringLiteral("[node name=\"Aspecto\" type=\"ColorRect\" parent=\".\"]\n"
                            "offset_left = -24.0\noffset_top = -32.0\noffset_right = 24.0\noffset_bottom = 32.0\n"
                            "mouse_filter = 2\ncolor = Color(0.427, 0.298, 0.255, 1)\n\n"));
}

// A name passes when it can be joined to a folder without leaving it; blanks and accents are
// allowed. The backslash and drive rows expect a refusal on all systems, since the table has no
// platform condition.
void PlantillasGodotPrueba::archivoSuelto_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("suelto");
    QTest::newRow("imagen") << "gato.png" << true;
    QTest::newRow("con blancos y acentos") << "mi gatito ñandú.png" << true;
    QTest::newRow("vacío") << "" << false;
    QTest::newRow("punto") << "." << false;
    QTest::newRow("dos puntos") << ".." << false;
    QTest::newRow("subida") << "../obra.json" << false;
    QTest::newRow("carpeta") << "a/b.png" << false;
    QTest::newRow("barra de Windows") << "a\\b.png" << false;
    QTest::newRow("unidad") << "C:gato.png" << false;
    QTest::newRow("absoluta") << "/etc/passwd" << false;
    QTest::newRow("salto de línea") << "ga\nto.png" << false;
}

void PlantillasGodotPrueba::archivoSuelto() {
    QFETCH(QString, nombre);
    QFETCH(bool, suelto);
    QCOMPARE(plantilla::archivoSuelto(nombre), suelto);
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in this .cpp.
MI_TOLVO_PRUEBA(PlantillasGodotPrueba)
#include "plantillas_godot_prueba.moc"
