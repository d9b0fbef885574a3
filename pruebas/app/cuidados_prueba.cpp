/*
 * Checks the warnings that cuidados gives for a game: which ones appear, their exact text and
 * their order. For avisos, small helpers glue a game together as JSON, a table pairs each document
 * with the expected list, and the test parses it, loads it through Obra::deJson and compares the
 * result. Two further tests build the Obra in memory instead, for an unknown first block and for a
 * name containing arg marks. The expected texts are templates filled with the piece's name and, in
 * two of them, a second value.
 */
#include "app/cuidados.h"

#include "app/obra.h"

#include "comun/prueba.h"

#include <QJsonDocument>

using namespace quimbal;

namespace {

// Una pieza de prueba en JSON: modelo, nombre y sus pilas, cada pila una lista de bloques.
QByteArray pieza(const char* id, const char* modelo, const char* nombre, const char* pilas) {
    // Plain concatenation with no escaping, so names must not contain quotes or backslashes. pilas
    // goes in raw and has to be a complete JSON array: "[]" yields "guion": [].
    return QByteArray(R"({"id": ")") + id + R"(", "modelo": ")" + modelo + R"(", "nombre": ")" + nombre
         + R"(", "guion": )" + pilas + "}";
}

// extra is pasted between "tipo" and "piezas", so it must bring its own trailing comma, as in
// "gravedad": false, followed by the list. Left out, the object is still valid JSON.
QByteArray obra(const char* tipo, const QList<QByteArray>& piezas, const char* extra = "") {
    return QByteArray(R"({"tipo": ")") + tipo + R"(", )" + extra + R"("piezas": [)" + piezas.join(',') + "]}";
}

// These texts are compared character by character, so a change of wording in cuidados has to be
// repeated here. %1 is the piece's name; here %2 is the key.
const QString kCaminar = "Cuidado: en «%1», la %2 ya sirve para caminar. Al apretarla van a pasar las dos cosas.";
const QString kSaltar = "Cuidado: «%1» tiene «Saltar», pero solo se salta en los juegos de costado.";
const QString kGravedad = "Cuidado: «%1» tiene «Caer con la gravedad», pero el juego está sin gravedad.";
const QString kToco = "Cuidado: en «%1», un «Si toco a…» todavía no dice a quién.";
const QString kDisfraz = "Cuidado: en «%1», un «Cambiar mi disfraz a…» todavía no dice a cuál. "
                         "Los disfraces son las imágenes que traés con «Traer».";
const QString kEscena = "Cuidado: en «%1», un bloque nombra una escena que ya no está. Va a usar la primera.";
// %2 is the event's visible label, not its def: al_clic appears as "Cuando me hacen clic". A stack
// holding just the foreign event still gets the warning, as al_ser_copia does in the table.
const QString kAjeno = "Cuidado: en «%1», «%2» no es para esta pieza: los bloques que tiene abajo no se van a usar.";
const QString kSueltos = "Cuidado: en «%1» hay bloques sueltos. No hacen nada hasta que tengan un evento arriba "
                         "(por ejemplo «Al empezar»).";

}  // namespace

class CuidadosPrueba : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with avisos through the _data suffix: it runs first to fill the
    // table, then avisos runs once per row.
    void avisos_data();
    void avisos();
    void primerBloqueDesconocido();
    void nombreConMarcas();
};

void CuidadosPrueba::avisos_data() {
    // Column names and types must match the QFETCH lines in avisos, which look them up by name at
    // run time.
    QTest::addColumn<QByteArray>("documento");
    QTest::addColumn<QStringList>("esperados");

    QTest::newRow("sin piezas") << obra("de_costado", {}) << QStringList();
    QTest::newRow("sin pilas") << obra("de_costado", {pieza("p1", "personaje", "Gato", "[]")}) << QStringList();
    // A freshly created game must carry no warnings, and must still have none after going through
    // aJson and back through deJson.
    QTest::newRow("obra nueva") << QJsonDocument(Obra::nueva().aJson()).toJson() << QStringList();

    // A template with two replaceable parts: the "%1" key and the word vertical. The walking block
    // and the key block share a stack, so the outcome depends on the game type, the axes and the
    // key.
    const char* caminarYFlecha = R"([{"bloques": [{"def": "todo_el_tiempo"},
        {"def": "caminar_flechas", "valores": ["vertical"]},
        {"def": "si_tecla", "valores": ["%1"]}]}])";
    auto caminar = [&](const char* tipo, const char* ejes, const char* tecla) {
        QByteArray pilas = QByteArray(caminarYFlecha).replace("%1", tecla).replace("vertical", ejes);
        return obra(tipo, {pieza("p1", "personaje", "Gato", pilas.constData())});
    };
    QTest::newRow("de costado, flecha izquierda") << caminar("de_costado", "vertical", "flecha izquierda")
                                                  << QStringList{kCaminar.arg("Gato", "flecha izquierda")};
    QTest::newRow("de costado, flecha arriba") << caminar("de_costado", "todos", "flecha arriba") << QStringList();
    QTest::newRow("desde arriba, horizontal y arriba") << caminar("desde_arriba", "horizontal", "flecha arriba")
                                                       << QStringList();
    QTest::newRow("desde arriba, todos y arriba") << caminar("desde_arriba", "todos", "flecha arriba")
                                                  << QStringList{kCaminar.arg("Gato", "flecha arriba")};
    // An axes value that is not recognised counts as both directions, so down clashes here.
    QTest::newRow("en el espacio, ejes raros") << caminar("en_el_espacio", "cualquiera", "flecha abajo")
                                               << QStringList{kCaminar.arg("Gato", "flecha abajo")};
    QTest::newRow("desde arriba, vertical y derecha") << caminar("desde_arriba", "vertical", "flecha derecha")
                                                      << QStringList();
    // La primera tecla en el orden en que aparecen los bloques, y una sola vez; caminar puede venir después.
    QTest::newRow("dos teclas repetidas")
        << obra("desde_arriba", {pieza("p1", "enemigo", "Bicho", R"([
               {"bloques": [{"def": "al_apretar", "valores": ["espacio"]}, {"def": "mostrar"}]},
               {"bloques": [{"def": "al_apretar", "valores": ["flecha abajo"]},
                            {"def": "si_apretada", "valores": ["flecha izquierda"]}]},
               {"bloques": [{"def": "todo_el_tiempo"}, {"def": "caminar_flechas", "valores": ["todos"]}]}])")})
        << QStringList{kCaminar.arg("Bicho", "flecha abajo")};

    // Two jump blocks in separate stacks still give a single warning for the piece.
    QTest::newRow("saltar desde arriba")
        << obra("desde_arriba", {pieza("p1", "personaje", "Gato", R"([{"bloques": [{"def": "al_empezar"},
               {"def": "saltar"}]}, {"bloques": [{"def": "al_empezar"}, {"def": "saltar"}]}])")})
        << QStringList{kSaltar.arg("Gato")};
    // The jump block in an enemy brings no warning of its own, even in a game seen from above; the
    // gravity one does, because extra turns gravity off.
    QTest::newRow("saltar en un enemigo no sirve")
        << obra("desde_arriba", {pieza("p1", "enemigo", "Bicho", R"([{"bloques": [{"def": "al_empezar"},
               {"def": "saltar"}, {"def": "gravedad"}]}])")}, R"("gravedad": false, )")
        << QStringList{kGravedad.arg("Bicho")};
    QTest::newRow("saltar de costado") << obra("de_costado", {pieza("p1", "personaje", "Gato", R"([{"bloques": [
               {"def": "al_empezar"}, {"def": "saltar"}]}])")}) << QStringList();
    // With no "gravedad" field the game counts as having gravity, so the block is accepted even
    // from above.
    QTest::newRow("gravedad con gravedad") << obra("desde_arriba", {pieza("p1", "personaje", "Gato", R"([{"bloques": [
               {"def": "al_empezar"}, {"def": "gravedad"}]}])")}) << QStringList();

    // The search has to go down into "dentro": the touch block sits inside a repeat, not at the
    // top level of the stack.
    QTest::newRow("toco a nadie, anidado")
        << obra("de_costado", {pieza("p1", "moneda", "Oro", R"([{"bloques": [{"def": "al_empezar"},
               {"def": "repetir", "dentro": [{"def": "si_toco", "valores": [""]}]}]}])")})
        << QStringList{kToco.arg("Oro")};
    // An id that matches no piece in the game is treated the same as no choice at all.
    QTest::newRow("toco a una pieza quitada")
        << obra("de_costado", {pieza("p1", "moneda", "Oro", R"([{"bloques": [{"def": "al_empezar"},
               {"def": "si_toco", "valores": ["pieza_9"]}]}])")})
        << QStringList{kToco.arg("Oro")};
    QTest::newRow("toco a una pieza que está")
        << obra("de_costado", {pieza("p1", "moneda", "Oro", R"([{"bloques": [{"def": "al_empezar"},
               {"def": "si_toco", "valores": ["p2"]}]}])"), pieza("p2", "pared", "Muro", "[]")})
        << QStringList();
    QTest::newRow("toco en un cartel, que no sirve")
        << obra("de_costado", {pieza("p1", "cartel", "Aviso", R"([{"bloques": [{"def": "al_empezar"},
               {"def": "si_toco", "valores": [""]}]}])")})
        << QStringList();

    // A matching name is not enough. The resource miau exists, but its type is sonido, and a
    // costume needs an imagen.
    QTest::newRow("disfraz que es un sonido")
        << obra("de_costado", {pieza("p1", "personaje", "Gato", R"([{"bloques": [{"def": "al_empezar"},
               {"def": "cambiar_disfraz", "valores": ["miau"]}]}])")},
               R"("recursos": [{"nombre": "miau", "tipo": "sonido", "archivo": "miau.wav"}], )")
        << QStringList{kDisfraz.arg("Gato")};
    QTest::newRow("disfraz que está")
        << obra("de_costado", {pieza("p1", "personaje", "Gato", R"([{"bloques": [{"def": "al_empezar"},
               {"def": "cambiar_disfraz", "valores": ["miau"]}]}])")},
               R"("recursos": [{"nombre": "miau", "tipo": "imagen", "archivo": "miau.png"}], )")
        << QStringList();

    // Both an event and an action name a missing scene, in different stacks, yet the piece gets
    // one warning.
    QTest::newRow("escena que no está")
        << obra("de_costado", {pieza("p1", "cartel", "Aviso", R"([{"bloques": [
               {"def": "al_empezar_escena", "valores": ["escena_3"]}]}, {"bloques": [{"def": "al_empezar"},
               {"def": "ir_escena", "valores": ["escena_4"]}]}])")})
        << QStringList{kEscena.arg("Aviso")};
    // escena_1 is accepted although the document lists no scenes, and an ir_escena without values
    // raises nothing.
    QTest::newRow("escena que está") << obra("de_costado", {pieza("p1", "cartel", "Aviso", R"([{"bloques": [
               {"def": "al_empezar_escena", "valores": ["escena_1"]}, {"def": "ir_escena"}]}])")})
        << QStringList();

    // The first block alone decides: an event further down does not rescue the stack.
    QTest::newRow("pila suelta") << obra("de_costado", {pieza("p1", "pared", "Muro", R"([{"bloques": [
               {"def": "mover"}, {"def": "al_empezar"}]}])")}) << QStringList{kSueltos.arg("Muro")};
    QTest::newRow("contenedor arriba es suelto") << obra("de_costado", {pieza("p1", "pared", "Muro", R"([
               {"bloques": [{"def": "repetir", "dentro": [{"def": "mover"}]}]}])")})
        << QStringList{kSueltos.arg("Muro")};
    QTest::newRow("anidados no son sueltos") << obra("de_costado", {pieza("p1", "pared", "Muro", R"([
               {"bloques": [{"def": "al_empezar"}, {"def": "repetir", "dentro": [{"def": "mover"}]}]}])")})
        << QStringList();

    // Todos juntos, en el orden fijo; y por pieza, en el orden de la lista (no el de dibujo).
    // Las pilas de un evento que la pieza no tiene no llegan al guion: el aviso las nombra, una
    // vez por evento y en el orden en que aparecen.
    QTest::newRow("eventos que no son de la pieza")
        << obra("de_costado", {pieza("p1", "telon", "Fondo", R"([
               {"bloques": [{"def": "al_clic"}, {"def": "mostrar"}]},
               {"bloques": [{"def": "al_ser_copia"}]},
               {"bloques": [{"def": "al_clic"}, {"def": "esconder"}]},
               {"bloques": [{"def": "al_empezar"}, {"def": "mostrar"}]}])"),
               pieza("p2", "cartel", "Aviso", R"([{"bloques": [{"def": "al_tocarme"}]},
               {"bloques": [{"def": "al_apretar"}, {"def": "mostrar"}]}])"),
               pieza("p3", "moneda", "Oro", R"([{"bloques": [{"def": "al_tocarme"}, {"def": "mostrar"}]},
               {"bloques": [{"def": "al_clic"}, {"def": "esconder"}]}])")})
        << QStringList{kAjeno.arg("Fondo", "Cuando me hacen clic"), kAjeno.arg("Fondo", "Cuando soy una copia"),
                       kAjeno.arg("Aviso", "Cuando me toca un personaje")};
    // The order follows the kind of warning, not the position in the script: Gato's loose stack
    // comes first but is reported last. Blocks in a loose stack are still examined, which is why
    // Aviso gets the scene warning too. Blocks without "valores" fall back to defaults, and the
    // default axes include up.
    QTest::newRow("todos en orden")
        << obra("desde_arriba", {pieza("p1", "cartel", "Aviso", R"([{"bloques": [{"def": "ir_escena",
               "valores": ["escena_8"]}]}])"),
               pieza("p2", "personaje", "Gato", R"([{"bloques": [{"def": "mover"}]}, {"bloques": [
               {"def": "al_apretar", "valores": ["flecha arriba"]}, {"def": "caminar_flechas"}, {"def": "saltar"},
               {"def": "gravedad"}, {"def": "si_toco"}, {"def": "cambiar_disfraz"},
               {"def": "ir_escena", "valores": ["x"]}]}])")},
               R"("gravedad": false, )")
        << QStringList{kEscena.arg("Aviso"), kSueltos.arg("Aviso"),  kCaminar.arg("Gato", "flecha arriba"),
                       kSaltar.arg("Gato"),  kGravedad.arg("Gato"),  kToco.arg("Gato"),
                       kDisfraz.arg("Gato"), kEscena.arg("Gato"),    kSueltos.arg("Gato")};
}

void CuidadosPrueba::avisos() {
    QFETCH(QByteArray, documento);
    QFETCH(QStringList, esperados);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(documento, &error);
    // Malformed JSON would leave an empty document, and rows that expect no warnings could then
    // pass without testing anything. The message prints the text that failed to parse.
    QVERIFY2(error.error == QJsonParseError::NoError, documento.constData());
    const Obra o = Obra::deJson(doc.object());
    QCOMPARE(cuidados(o), esperados);
}

void CuidadosPrueba::primerBloqueDesconocido() {
    // Un primer bloque que no está en el catálogo no hace suelta a la pila.
    Obra o;
    Pieza p;
    p.id = "p1";
    p.nombre = "Muro";
    p.modelo = "pared";
    // The second stack is empty, so it has no first block to look at; it must not count as loose
    // either.
    p.guion = {Pila{QPointF(), {Bloque{"viejo", {}, {}}, Bloque{"mover", {"1", "abajo"}, {}}}}, Pila{}};
    o.piezas << p;
    QVERIFY(cuidados(o).isEmpty());
}

void CuidadosPrueba::nombreConMarcas() {
    Obra o;
    o.tipo = TipoDeJuego::DesdeArriba;
    // The reference edits the piece inside o, so cuidados sees the new name. The piece already
    // comes with a script, whose walking and jumping blocks cause the two warnings; the test adds
    // just the key check.
    Pieza& p = o.agregar("personaje", {});
    // The name looks like arg marks. Chained calls would corrupt it: after .arg(name), a second
    // .arg(key) replaces the lowest mark left, the %1 inside the name, giving "A%2Bflecha abajo"
    // and leaving the real %2 unfilled. Filling both values in one call avoids this.
    p.nombre = "A%2B%1";
    p.guion[0].bloques << Bloque{"si_tecla", {"flecha abajo"}, {}};
    const QStringList avisos = cuidados(o);
    // Written out in full, so the expected text does not itself depend on arg.
    QCOMPARE(avisos.first(), QString("Cuidado: en «A%2B%1», la flecha abajo ya sirve para caminar. "
                                     "Al apretarla van a pasar las dos cosas."));
    QCOMPARE(avisos.at(1), kSaltar.arg("A%2B%1"));
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp, and it
// must come after the class. It supplies the meta-object through which Qt Test finds the slots.
MI_TOLVO_PRUEBA(CuidadosPrueba)
#include "cuidados_prueba.moc"
