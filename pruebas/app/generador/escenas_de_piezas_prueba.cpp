/*
 * Builds small pieces in memory, has escenaDePieza turn each into scene text, and checks that
 * text. Some cases compare it in full or look for fragments, where blank lines, property order and
 * number format all count. Others feed it to tolvo::Escena::leer and compare the resulting node
 * tree, which proves the text can be read back and not just that it looks right. The cases share
 * no state: each builds its own Obra and piece, with helpers supplying the fixed id and the sensor
 * block that ends the scenes of bodies and areas.
 */
#include "app/generador/escenas_de_piezas.h"

#include "app/generador/guion_mi_tolvo.h"
#include "comun/prueba.h"
#include "modelo/escena.h"

using namespace quimbal;

namespace {

Pieza pieza(const QString& modelo, const QSizeF& tamano, const QColor& color, const QString& nombre = QStringLiteral("Pieza")) {
    Pieza p;
    p.id = QStringLiteral("pieza_7");
    p.nombre = nombre;
    p.modelo = modelo;
    p.tamano = tamano;
    p.color = color;
    p.codigo = QStringLiteral("# a mano\n");
    return p;
}

// El árbol leído de vuelta, un nodo por línea: ruta, tipo y, si tiene, su guion.
QStringList arbol(const QString& texto, QString* error) {
    // A failed read gives an empty list, which can't equal an expected tree because those have at
    // least the root line. The reason stays in error for the caller.
    const std::unique_ptr<tolvo::Escena> escena = tolvo::Escena::leer(texto, error);
    if (!escena || !escena->raiz)
        return {};
    QStringList lineas;
    // The lambda calls itself, so it needs a named std::function captured by reference; an auto
    // variable could not be used inside its own initializer. A parent is written before its
    // children, and siblings keep their order in hijos, so the comparison also checks node order.
    std::function<void(const tolvo::Nodo*)> visitar = [&](const tolvo::Nodo* n) {
        QString linea = n->rutaDesdeRaiz() + QLatin1Char(' ') + n->tipo;
        if (!n->guion.isEmpty())
            linea += QLatin1Char(' ') + n->guion;
        lineas << linea;
        for (const tolvo::Nodo* hijo : n->hijos)
            visitar(hijo);
    };
    visitar(escena->raiz.get());
    lineas.first().prepend(escena->raiz->nombre + QLatin1Char(':'));
    return lineas;
}

// The expected tail of a scene whose piece has a body or is an area. It includes the final blank
// line, since it is both appended to full texts and matched with endsWith.
const QString kSensor = QStringLiteral(
    "[node name=\"Sensor\" type=\"Area2D\" parent=\".\"]\n\n"
    "[node name=\"Forma\" type=\"CollisionShape2D\" parent=\"Sensor\"]\n"
    "shape = SubResource(\"sensor\")\n\n");

}  // namespace

// Qt Test runs the private slots as test functions and pairs them by name: X_data fills the table
// and X runs once per row. Renaming one of a pair without the other breaks that link.
class EscenasDePiezasPrueba : public QObject {
    Q_OBJECT

private slots:
    void nombreDeNodo_data();
    void nombreDeNodo();
    void personajeConGuionYColor();
    void cartelConSuTexto();
    void telonSinFormas();
    void aspectoConImagenes();
    void disfrazSinImagenes();
    void formaSegunElModelo_data();
    void formaSegunElModelo();
    void letraDelCartel_data();
    void letraDelCartel();
    void guionDeLosBloques();
    void seLeeDeVuelta_data();
    void seLeeDeVuelta();
    void nombreConBarra();
};

void EscenasDePiezasPrueba::nombreDeNodo_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("nodo");
    // Trimming leaves "Mi.Nave: 2"; dropping the dot and the colon then gives "MiNave 2", with the
    // inner space kept.
    QTest::newRow("seis quitados") << "  Mi.Nave: 2 " << "MiNave 2";
    QTest::newRow("todos los quitados") << "a.b:c@d/e\"f%g" << "abcdefg";
    QTest::newRow("solo blancos") << "   " << "Pieza";
    // When nothing is left after the removal, the name falls back to "Pieza", the same as for a
    // blank name.
    QTest::newRow("solo quitados") << ".:@/\"%" << "Pieza";
    // Primero se recorta y después se quitan: queda el blanco del medio.
    QTest::newRow("punto blanco punto") << ". ." << " ";
    QTest::newRow("acentos y emoji") << "Ñandú 🙂" << "Ñandú 🙂";
    QTest::newRow("barra se queda") << "Mi\\Nave" << "Mi\\Nave";
    // Tab, line break and other control characters are removed, not turned into spaces, so the
    // pieces of the name join up.
    QTest::newRow("controles adentro") << QStringLiteral("Mi\tNa\nve\x01") << "MiNave";
    QTest::newRow("solo controles") << QStringLiteral("\x01\x02") << "Pieza";
}

void EscenasDePiezasPrueba::nombreDeNodo() {
    QFETCH(QString, nombre);
    QFETCH(QString, nodo);
    QCOMPARE(quimbal::nombreDeNodo(nombre), nodo);
}

void EscenasDePiezasPrueba::personajeConGuionYColor() {
    Obra obra;
    // The numbers carry through to the expected text: 48 x 64 centred on the origin gives offsets
    // of -24 to 24 and -32 to 32, the sensor is 8 larger on each axis (56 x 72), and 0x6D is
    // 109/255, written 0.427.
    const Pieza p = pieza(QStringLiteral("personaje"), QSizeF(48, 64), QColor(0x6D, 0x4C, 0x41), QStringLiteral("Héroe"));
    QString guion;
    const QString escena = escenaDePieza(obra, p, &guion);
    // Handwritten code must come out unchanged through the third argument. Cases that don't need
    // the script pass nullptr there.
    QCOMPARE(guion, p.codigo);
    // load_steps is the number of resources plus one: one script and two shapes give 4.
    QCOMPARE(escena, QStringLiteral("[gd_scene load_steps=4 format=3]\n\n"
                                    "[ext_resource type=\"Script\" path=\"res://pieza_7.gd\" id=\"guion\"]\n\n"
                                    "[sub_resource type=\"RectangleShape2D\" id=\"forma\"]\nsize = Vector2(48.0, 64.0)\n\n"
                                    "[sub_resource type=\"RectangleShape2D\" id=\"sensor\"]\nsize = Vector2(56.0, 72.0)\n\n"
                                    "[node name=\"Héroe\" type=\"CharacterBody2D\"]\nscript = ExtResource(\"guion\")\n\n"
                                    "[node name=\"Forma\" type=\"CollisionShape2D\" parent=\".\"]\nshape = SubResource(\"forma\")\n\n"
                                    "[node name=\"Aspecto\" type=\"ColorRect\" parent=\".\"]\n"
                                    "offset_left = -24.0\noffset_top = -32.0\noffset_right = 24.0\noffset_bottom = 32.0\n"
                                    "mouse_filter = 2\ncolor = Color(0.427, 0.298, 0.255, 1)\n\n") +
                 kSensor);
}

void EscenasDePiezasPrueba::cartelConSuTexto() {
    Obra obra;
    Pieza p = pieza(QStringLiteral("cartel"), QSizeF(220, 40), QColor(Qt::white), QStringLiteral("Cartel"));
    // Quotes, backslash and line break must each come out escaped. The "%1" checks that the text
    // is not taken for a placeholder: were arg() applied after inserting it, "50%1" would change.
    p.texto = QStringLiteral("Dijo \"hola\" \\ y\nchau 50%1");
    p.letra = 26;
    // A sign is a single Label: the offsets, 220 x 40 halved to 110 and 20, go on the root itself,
    // and there are no Forma, Aspecto or Sensor nodes.
    QCOMPARE(escenaDePieza(obra, p, nullptr),
             QStringLiteral("[gd_scene load_steps=2 format=3]\n\n"
                            "[ext_resource type=\"Script\" path=\"res://pieza_7.gd\" id=\"guion\"]\n\n"
                            "[node name=\"Cartel\" type=\"Label\"]\nscript = ExtResource(\"guion\")\n"
                            "offset_left = -110.0\noffset_top = -20.0\noffset_right = 110.0\noffset_bottom = 20.0\n"
                            "text = \"Dijo \\\"hola\\\" \\\\ y\\nchau 50%1\"\n"
                            "horizontal_alignment = 1\nvertical_alignment = 1\n"
                            "theme_override_font_sizes/font_size = 26\n"
                            "theme_override_colors/font_color = Color(1.000, 1.000, 1.000, 1)\n\n"));
}

void EscenasDePiezasPrueba::telonSinFormas() {
    Obra obra;
    const Pieza p = pieza(QStringLiteral("telon"), QSizeF(480, 270), QColor(255, 0, 0), QStringLiteral("Fondo"));
    // With no shapes to declare, the script is the only resource and load_steps stays at 2.
    QCOMPARE(escenaDePieza(obra, p, nullptr),
             QStringLiteral("[gd_scene load_steps=2 format=3]\n\n"
                            "[ext_resource type=\"Script\" path=\"res://pieza_7.gd\" id=\"guion\"]\n\n"
                            "[node name=\"Fondo\" type=\"Node2D\"]\nscript = ExtResource(\"guion\")\n\n"
                            "[node name=\"Aspecto\" type=\"ColorRect\" parent=\".\"]\n"
                            "offset_left = -240.0\noffset_top = -135.0\noffset_right = 240.0\noffset_bottom = 135.0\n"
                            "mouse_filter = 2\ncolor = Color(1.000, 0.000, 0.000, 1)\n\n"));
}

void EscenasDePiezasPrueba::aspectoConImagenes() {
    Obra obra;
    // The sound's file is called raton.wav, so a costume named "raton" has something to resemble
    // here without there being an image of that name. The quotes in the other file name test
    // escaping inside the array.
    obra.recursos = {Recurso{QStringLiteral("gato"), TipoRecurso::Imagen, QStringLiteral("gato.png")},
                     Recurso{QStringLiteral("perro"), TipoRecurso::Imagen, QStringLiteral("perro \"dos\".svg")},
                     Recurso{QStringLiteral("ladrido"), TipoRecurso::Sonido, QStringLiteral("raton.wav")}};
    Pieza p = pieza(QStringLiteral("enemigo"), QSizeF(48, 48), QColor(0, 0, 255), QStringLiteral("Malo"));
    p.imagen = QStringLiteral("gato");
    // "raton" no es una imagen de la obra: se saltea.
    p.masDisfraces = {QStringLiteral("raton"), QStringLiteral("perro")};
    // The main image comes first in disfraces, followed by the extra ones that were found. The
    // second script, the one for images, raises load_steps to 5.
    QCOMPARE(escenaDePieza(obra, p, nullptr),
             QStringLiteral("[gd_scene load_steps=5 format=3]\n\n"
                            "[ext_resource type=\"Script\" path=\"res://pieza_7.gd\" id=\"guion\"]\n\n"
                            "[ext_resource type=\"Script\" path=\"res://imagen.gd\" id=\"imagen\"]\n\n"
                            "[sub_resource type=\"RectangleShape2D\" id=\"forma\"]\nsize = Vector2(48.0, 48.0)\n\n"
                            "[sub_resource type=\"RectangleShape2D\" id=\"sensor\"]\nsize = Vector2(56.0, 56.0)\n\n"
                            "[node name=\"Malo\" type=\"CharacterBody2D\"]\nscript = ExtResource(\"guion\")\n\n"
                            "[node name=\"Forma\" type=\"CollisionShape2D\" parent=\".\"]\nshape = SubResource(\"forma\")\n\n"
                            "[node name=\"Aspecto\" type=\"Sprite2D\" parent=\".\"]\nscript = ExtResource(\"imagen\")\n"
                            "imagen = \"gato.png\"\ntamano = Vector2(48.0, 48.0)\n"
                            "disfraces = PackedStringArray(\"gato.png\", \"perro \\\"dos\\\".svg\")\n"
                            "color_base = Color(0.000, 0.000, 1.000, 1)\n\n") +
                 kSensor);
}

void EscenasDePiezasPrueba::disfrazSinImagenes() {
    Obra obra;
    Pieza p = pieza(QStringLiteral("moneda"), QSizeF(28, 28), QColor(0, 255, 0));
    // Without clearing this, the handwritten code set by the helper would stand beside the blocks
    // given next.
    p.codigo.clear();
    // The piece has no image, yet a stack with siguiente_disfraz must still yield a Sprite2D with
    // the image script, an empty image and an empty list, not a ColorRect.
    p.guion = {Pila{QPointF(16, 16), {bloqueNuevo(QStringLiteral("al_empezar")), bloqueNuevo(QStringLiteral("siguiente_disfraz"))}}};
    const QString escena = escenaDePieza(obra, p, nullptr);
    QVERIFY2(escena.contains(QStringLiteral("[node name=\"Aspecto\" type=\"Sprite2D\" parent=\".\"]\nscript = ExtResource(\"imagen\")\n"
                                            "imagen = \"\"\ntamano = Vector2(28.0, 28.0)\ndisfraces = PackedStringArray()\n"
                                            "color_base = Color(0.000, 1.000, 0.000, 1)\n\n")),
             qPrintable(escena));
    // Two scripts and two shapes, plus one, give 5 even though there is no image to show.
    QVERIFY(escena.startsWith(QStringLiteral("[gd_scene load_steps=5 format=3]\n")));
}

void EscenasDePiezasPrueba::formaSegunElModelo_data() {
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<bool>("choca");
    QTest::addColumn<QString>("raiz");
    QTest::addColumn<QString>("cola");  // lo que sigue a la línea shape de la forma del cuerpo
    QTest::newRow("personaje sólido") << "personaje" << true << "CharacterBody2D" << "";
    QTest::newRow("personaje que no choca") << "personaje" << false << "CharacterBody2D" << "disabled = true\n";
    QTest::newRow("enemigo que no choca") << "enemigo" << false << "CharacterBody2D" << "disabled = true\n";
    // Un área detecta siempre, diga lo que diga `choca`.
    QTest::newRow("moneda que no choca") << "moneda" << false << "Area2D" << "";
    QTest::newRow("trampa") << "trampa" << true << "Area2D" << "";
    QTest::newRow("meta") << "meta" << false << "Area2D" << "";
    QTest::newRow("plataforma") << "plataforma" << true << "StaticBody2D" << "one_way_collision = true\n";
    // When both properties apply, disabled goes before one_way_collision; the order matters
    // because the tail is matched as one string.
    QTest::newRow("plataforma que no choca") << "plataforma" << false << "StaticBody2D"
                                             << "disabled = true\none_way_collision = true\n";
    QTest::newRow("pared") << "pared" << true << "StaticBody2D" << "";
    QTest::newRow("pared que no choca") << "pared" << false << "StaticBody2D" << "disabled = true\n";
    // Un modelo desconocido queda como algo fijo, igual que para el generador de guiones.
    QTest::newRow("desconocido") << "nave" << true << "StaticBody2D" << "";
}

void EscenasDePiezasPrueba::formaSegunElModelo() {
    QFETCH(QString, modelo);
    QFETCH(bool, choca);
    QFETCH(QString, raiz);
    QFETCH(QString, cola);
    Obra obra;
    Pieza p = pieza(modelo, QSizeF(40, 20), QColor(Qt::gray));
    p.choca = choca;
    const QString escena = escenaDePieza(obra, p, nullptr);
    QVERIFY2(escena.contains(QStringLiteral("[node name=\"Pieza\" type=\"") + raiz + QStringLiteral("\"]\n")), qPrintable(escena));
    // The line break after the tail requires a blank line there, so an unexpected extra property
    // fails the row even when the tail is empty.
    QVERIFY2(escena.contains(QStringLiteral("[node name=\"Forma\" type=\"CollisionShape2D\" parent=\".\"]\n"
                                            "shape = SubResource(\"forma\")\n") + cola + QStringLiteral("\n")),
             qPrintable(escena));
    // La forma del sensor nunca se apaga.
    QVERIFY(escena.endsWith(kSensor));
    // The condition groups as (choca || esArea(modelo)) ? 0 : 1. A "pared" that doesn't collide
    // gives 1, a "moneda" that doesn't collide gives 0. Counting over the whole scene also catches
    // a disabled written on some other node.
    QCOMPARE(escena.count(QStringLiteral("disabled")), choca || esArea(modelo) ? 0 : 1);
}

void EscenasDePiezasPrueba::letraDelCartel_data() {
    QTest::addColumn<int>("letra");
    QTest::addColumn<int>("escrita");
    // The font size is held between 8 and 200: 4 rises to 8, 500 drops to 200, and the limits
    // themselves pass unchanged.
    QTest::newRow("chica") << 4 << 8;
    QTest::newRow("justa abajo") << 8 << 8;
    QTest::newRow("común") << 26 << 26;
    QTest::newRow("justa arriba") << 200 << 200;
    QTest::newRow("grande") << 500 << 200;
}

void EscenasDePiezasPrueba::letraDelCartel() {
    QFETCH(int, letra);
    QFETCH(int, escrita);
    Obra obra;
    Pieza p = pieza(QStringLiteral("letrero"), QSizeF(360, 80), QColor(Qt::black));
    p.letra = letra;
    // The line breaks on both sides make the whole line match, so an expected 8 is not satisfied
    // by 80.
    QVERIFY(escenaDePieza(obra, p, nullptr)
                .contains(QStringLiteral("\ntheme_override_font_sizes/font_size = %1\n").arg(escrita)));
}

void EscenasDePiezasPrueba::guionDeLosBloques() {
    Obra obra = Obra::nueva();
    const Pieza& moneda = obra.piezas.at(2);
    // Guards the premise of the case: if this piece of the new Obra carried handwritten code, the
    // comparison below would no longer be about blocks.
    QVERIFY(moneda.codigo.isEmpty());
    QString guion;
    const QString escena = escenaDePieza(obra, moneda, &guion);
    // The scene must hand over the same script that guionMiTolvo makes for the same piece, so the
    // two paths can't drift apart.
    QCOMPARE(guion, guionMiTolvo(obra, moneda));
    QVERIFY(escena.contains(QStringLiteral("[ext_resource type=\"Script\" path=\"res://") + moneda.id +
                            QStringLiteral(".gd\" id=\"guion\"]\n")));
}

void EscenasDePiezasPrueba::seLeeDeVuelta_data() {
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QStringList>("nodos");
    // Only the root type varies between bodies and areas, so it is left as %1. The lambda fills it
    // in on a copy, keeping the template intact for the next row.
    const QStringList cuerpo = {"Nave:. %1 res://pieza_7.gd", "Forma CollisionShape2D", "Aspecto ColorRect",
                                "Sensor Area2D", "Sensor/Forma CollisionShape2D"};
    auto con = [&](const QString& tipo) {
        QStringList l = cuerpo;
        l[0] = l[0].arg(tipo);
        return l;
    };
    QTest::newRow("personaje") << "personaje" << con("CharacterBody2D");
    QTest::newRow("moneda") << "moneda" << con("Area2D");
    QTest::newRow("pared") << "pared" << con("StaticBody2D");
    QTest::newRow("cartel") << "cartel" << QStringList{"Nave:. Label res://pieza_7.gd"};
    QTest::newRow("marcador") << "marcador" << QStringList{"Nave:. Label res://pieza_7.gd"};
    QTest::newRow("telón") << "telon" << QStringList{"Nave:. Node2D res://pieza_7.gd", "Aspecto ColorRect"};
}

void EscenasDePiezasPrueba::seLeeDeVuelta() {
    QFETCH(QString, modelo);
    QFETCH(QStringList, nodos);
    Obra obra;
    // The name is cleaned on the way out: trimming gives "Nave." and removing the dot gives
    // "Nave", the root name in the expected rows.
    Pieza p = pieza(modelo, QSizeF(50, 30), QColor(Qt::red), QStringLiteral(" Nave. "));
    // Quotes and a line break in the text would upset the reading of the Label rows if they were
    // written unescaped.
    p.texto = QStringLiteral("con \"comillas\"\ny dos líneas");
    QString error;
    QCOMPARE(arbol(escenaDePieza(obra, p, nullptr), &error), nodos);
    // A matching tree is not enough: the reader must also have left no message.
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void EscenasDePiezasPrueba::nombreConBarra() {
    Obra obra;
    // The real name is Mi\Nave, a tab and a final backslash. The tab goes, and each backslash is
    // doubled in the file; left single, the last one would escape the closing quote of the name.
    const Pieza p = pieza(QStringLiteral("personaje"), QSizeF(48, 64), QColor(Qt::red), QStringLiteral("Mi\\Nave\t\\"));
    const QString escena = escenaDePieza(obra, p, nullptr);
    QVERIFY2(escena.contains(QStringLiteral("[node name=\"Mi\\\\Nave\\\\\" type=\"CharacterBody2D\"]\n")), qPrintable(escena));
    QString error;
    const std::unique_ptr<tolvo::Escena> leida = tolvo::Escena::leer(escena, &error);
    // Must come before the checks below, which dereference the root.
    QVERIFY2(leida && leida->raiz, qPrintable(error));
    QCOMPARE(leida->raiz->nombre, QStringLiteral("Mi\\Nave\\"));
    // Direct children only: Forma, Aspecto and Sensor. The sensor's own Forma hangs one level
    // further down.
    QCOMPARE(leida->raiz->hijos.size(), 3);
}

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included after it, at
// the end.
MI_TOLVO_PRUEBA(EscenasDePiezasPrueba)
#include "escenas_de_piezas_prueba.moc"
