/*
 * Pins down the saved JSON form of an Obra: what aJson writes, and what deJson makes of complete,
 * older or damaged documents. The writing and round-trip tests compare whole objects with
 * literals, using obraRica as a game with many fields moved away from their defaults. The lectura
 * table instead reads a document, writes it again and has contiene compare just the keys that the
 * row names. Across these cases reading replaces or drops the smallest part that doesn't fit and
 * keeps the rest, so the expected texts show normalised output rather than the input.
 */
#include "app/obra.h"

#include "comun/prueba.h"

#include <QJsonDocument>

using namespace quimbal;

namespace {

// Malformed text gives a warning and an empty object, because QJsonDocument::object() returns an
// empty one when there is no object at the root.
QJsonObject objeto(const char* texto) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(texto), &error);
    if (error.error != QJsonParseError::NoError) qWarning("JSON de la prueba mal escrito: %s", texto);
    return doc.object();
}

// A QJsonDocument can only hold an object or an array at its root, so a plain value is wrapped in
// an array first: 7 is shown as [7].
QString mostrar(const QJsonValue& v) {
    if (v.isObject()) return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray()) return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
}

// Compara solo las claves que nombra lo esperado; los arreglos, elemento por elemento.
bool contiene(const QJsonValue& real, const QJsonValue& esperado, QString* donde, const QString& ruta = "") {
    // A key absent from the real object arrives as an undefined value and fails further down, with
    // its path in the message. The path grows with each call, as in ".piezas[0].posicion[1]".
    if (esperado.isObject()) {
        const QJsonObject e = esperado.toObject();
        for (auto it = e.begin(); it != e.end(); ++it)
            if (!contiene(real.toObject().value(it.key()), it.value(), donde, ruta + "." + it.key())) return false;
        // Needed for an expected {}: the loop has nothing to check there, yet a number or a list
        // must not match it.
        return real.isObject();
    }
    if (esperado.isArray()) {
        const QJsonArray e = esperado.toArray();
        const QJsonArray r = real.toArray();
        // Sizes must be equal, so an expected list also proves that nothing extra survived.
        // Objects inside the list are still compared by their named keys alone.
        if (!real.isArray() || r.size() != e.size()) {
            *donde = ruta + ": " + mostrar(real) + " en vez de " + mostrar(esperado);
            return false;
        }
        for (int i = 0; i < e.size(); ++i)
            if (!contiene(r.at(i), e.at(i), donde, ruta + QStringLiteral("[%1]").arg(i))) return false;
        return true;
    }
    // Plain values are compared without conversion, so the text "5" and the number 5 differ.
    if (real != esperado) {
        *donde = ruta + ": " + mostrar(real) + " en vez de " + mostrar(esperado);
        return false;
    }
    return true;
}

// An empty body is the usual case; aJson then leaves out the "dentro" key.
Bloque bloque(const QString& id, const QStringList& valores, const QList<Bloque>& dentro = {}) {
    return Bloque{id, valores, dentro};
}

// Una obra con de todo: escenas, recursos de las tres clases y bloques anidados tres niveles.
Obra obraRica() {
    // Fields are moved away from their defaults so that one forgotten when writing or reading
    // shows up. Three things are here because the JSON can't carry them: the alpha of 128, the
    // invalid colours and the chosen scene.
    Obra obra;
    obra.nombre = "Aventura «rara»";
    obra.tipo = TipoDeJuego::EnElEspacio;
    obra.piso = false;
    obra.alturaPiso = 90;
    obra.colorPiso = QColor(0x12, 0x34, 0x56, 128);
    obra.gravedad = false;
    obra.escenas = {Escena{"escena_1", "Bosque", QColor("#CDEBF7"), "bosque"},
                    Escena{"escena_4", "Cueva", QColor(), ""}};
    obra.idEscenaElegida = "escena_4";
    obra.recursos = {Recurso{"bosque", TipoRecurso::Imagen, "bosque.png"},
                     Recurso{"ladrido", TipoRecurso::Sonido, "ladrido.ogg"},
                     Recurso{"tema", TipoRecurso::Musica, "tema.mp3"}};
    // Ahead of the highest piece number, 8, so reading has no reason to raise it.
    obra.siguiente = 9;
    Pieza heroe;
    heroe.id = "pieza_7";
    heroe.nombre = "Héroe";
    heroe.modelo = "personaje";
    heroe.posicion = QPointF(10.5, -3);
    heroe.tamano = QSizeF(48, 64);
    heroe.color = QColor("#E8590C");
    heroe.choca = false;
    heroe.velocidad = 300;
    heroe.letra = 12;
    heroe.codigo = "funcion _ready():\n\tpendiente";
    heroe.imagen = "bosque";
    heroe.masDisfraces = {"a", "b"};
    // Built from the inside out: si_tecla holds si_piso, which holds saltar. Placed inside repetir
    // below, saltar ends up three bodies deep.
    const Bloque salto = bloque("si_tecla", {"espacio"}, {bloque("si_piso", {}, {bloque("saltar", {})})});
    heroe.guion = {Pila{QPointF(16, 16), {bloque("al_empezar", {}), bloque("repetir", {"3"}, {salto})}},
                   Pila{QPointF(200.25, 40), {bloque("mover", {"5", "izquierda"})}}};
    // Position, collision, speed, letter size and colour are left untouched, so the expected JSON
    // shows their defaults, including an unset colour written as "#000000".
    Pieza cartel;
    cartel.id = "pieza_8";
    cartel.nombre = "Cartel";
    cartel.modelo = "cartel";
    cartel.tamano = QSizeF(220, 40);
    cartel.texto = "¡Hola!";
    obra.piezas = {heroe, cartel};
    return obra;
}

// Colours come out in lower case and without alpha: (0x12, 0x34, 0x56, 128) becomes "#123456". Key
// order in this literal is free, since QJsonObject ignores it when comparing, but the order of
// lists counts. In the raw string, \n and \t reach the JSON parser as escapes and become the
// newline and tab of the code field.
const char* kObraRica = R"({
 "formato": 1, "nombre": "Aventura «rara»", "tipo": "en_el_espacio", "piso": false, "altura_piso": 90,
 "color_piso": "#123456", "gravedad": false, "siguiente": 9,
 "escenas": [{"id": "escena_1", "nombre": "Bosque", "color": "#cdebf7", "imagen": "bosque"},
             {"id": "escena_4", "nombre": "Cueva", "color": "#000000", "imagen": ""}],
 "recursos": [{"nombre": "bosque", "tipo": "imagen", "archivo": "bosque.png"},
              {"nombre": "ladrido", "tipo": "sonido", "archivo": "ladrido.ogg"},
              {"nombre": "tema", "tipo": "musica", "archivo": "tema.mp3"}],
 "piezas": [
  {"id": "pieza_7", "nombre": "Héroe", "modelo": "personaje", "posicion": [10.5, -3], "tamano": [48, 64],
   "color": "#e8590c", "choca": false, "velocidad": 300, "letra": 12, "texto": "",
   "guion": [
    {"x": 16, "y": 16, "bloques": [
      {"def": "al_empezar", "valores": []},
      {"def": "repetir", "valores": ["3"], "dentro": [
        {"def": "si_tecla", "valores": ["espacio"], "dentro": [
          {"def": "si_piso", "valores": [], "dentro": [{"def": "saltar", "valores": []}]}]}]}]},
    {"x": 200.25, "y": 40, "bloques": [{"def": "mover", "valores": ["5", "izquierda"]}]}],
   "codigo": "funcion _ready():\n\tpendiente", "imagen": "bosque", "disfraces": ["a", "b"]},
  {"id": "pieza_8", "nombre": "Cartel", "modelo": "cartel", "posicion": [0, 0], "tamano": [220, 40],
   "color": "#000000", "choca": true, "velocidad": 250, "letra": 26, "texto": "¡Hola!", "guion": [],
   "codigo": "", "imagen": "", "disfraces": []}]
})";

// The starting game in full, defaults included, because aJson writes them too. With pieces
// numbered 1 to 4, "siguiente" is 5. A change to the starting game or to a default of Pieza has to
// be repeated here.
const char* kObraNueva = R"({
 "formato": 1, "nombre": "Mi juego", "tipo": "de_costado", "piso": true, "altura_piso": 60,
 "color_piso": "#6d4c41", "gravedad": true, "siguiente": 5, "recursos": [],
 "escenas": [{"id": "escena_1", "nombre": "Escena 1", "color": "#cdebf7", "imagen": ""}],
 "piezas": [
  {"id": "pieza_1", "nombre": "Personaje", "modelo": "personaje", "posicion": [200, 448], "tamano": [48, 64],
   "color": "#e8590c", "choca": true, "velocidad": 250, "letra": 26, "texto": "", "codigo": "", "imagen": "",
   "disfraces": [],
   "guion": [{"x": 16, "y": 16, "bloques": [
     {"def": "todo_el_tiempo", "valores": []},
     {"def": "gravedad", "valores": []},
     {"def": "caminar_flechas", "valores": ["todos"]},
     {"def": "si_tecla", "valores": ["espacio"], "dentro": [
       {"def": "si_piso", "valores": [], "dentro": [
         {"def": "saltar", "valores": []}, {"def": "sonar", "valores": ["salto"]}]}]},
     {"def": "si_enemigo", "valores": [], "dentro": [
       {"def": "sonar", "valores": ["golpe"]}, {"def": "de_nuevo", "valores": []}]}]}]},
  {"id": "pieza_2", "nombre": "Plataforma", "modelo": "plataforma", "posicion": [520, 340], "tamano": [180, 20],
   "color": "#8d6e63", "choca": true, "velocidad": 250, "letra": 26, "texto": "", "codigo": "", "imagen": "",
   "disfraces": [], "guion": []},
  {"id": "pieza_3", "nombre": "Moneda", "modelo": "moneda", "posicion": [520, 300], "tamano": [28, 28],
   "color": "#f2c230", "choca": true, "velocidad": 250, "letra": 26, "texto": "", "codigo": "", "imagen": "",
   "disfraces": [],
   "guion": [{"x": 16, "y": 16, "bloques": [
     {"def": "al_tocarme", "valores": []}, {"def": "sonar", "valores": ["moneda"]},
     {"def": "sumar", "valores": ["1", "puntos"]}, {"def": "desaparecer", "valores": []}]}]},
  {"id": "pieza_4", "nombre": "Puntos", "modelo": "marcador", "posicion": [120, 34], "tamano": [200, 40],
   "color": "#2c2c2c", "choca": true, "velocidad": 250, "letra": 26, "texto": "Puntos: 0", "codigo": "",
   "imagen": "", "disfraces": [],
   "guion": [{"x": 16, "y": 16, "bloques": [
     {"def": "todo_el_tiempo", "valores": []}, {"def": "mostrar_variable", "valores": ["puntos"]}]}]}]
})";

}  // namespace

// The obraRica slot has the same name as the free function that builds the game. Inside the class
// the slot hides it, which is why the calls are written ::obraRica().
class DocumentoPrueba : public QObject {
    Q_OBJECT

private slots:
    void obraNueva();
    void obraRica();
    void idaYVuelta();
    void perdidasAlLeer();
    void lectura_data();
    void lectura();
    void colorInvalidoDeUnaPieza();
    void idNuevoConservaLaPieza();
};

void DocumentoPrueba::obraNueva() {
    // Whole objects are compared, so an extra key fails just as a missing one does.
    QCOMPARE(Obra::nueva().aJson(), objeto(kObraNueva));
    // La obra recién construida, sin piezas.
    const QJsonObject vacia = Obra().aJson();
    // Top-level keys are written even when their list is empty. A new key in the format changes
    // this count.
    QCOMPARE(vacia.keys().size(), 11);
    QCOMPARE(vacia.value("piezas").toArray().size(), 0);
    QCOMPARE(vacia.value("siguiente").toInt(), 1);
}

void DocumentoPrueba::obraRica() {
    const QJsonObject escrito = ::obraRica().aJson();
    QCOMPARE(escrito, objeto(kObraRica));
    // Un bloque con el cuerpo vacío lleva solo "def" y "valores".
    const QJsonObject primero =
        escrito["piezas"][0]["guion"][0]["bloques"][0].toObject();
    // QJsonObject returns its keys sorted, so the expected list has to be in alphabetical order.
    QCOMPARE(primero.keys(), QStringList({"def", "valores"}));
    // The same fixed set of keys is expected of a piece, whichever fields were filled in; the
    // literals give the cartel its 14 as well.
    QCOMPARE(escrito["piezas"][0].toObject().keys().size(), 14);
}

void DocumentoPrueba::idaYVuelta() {
    const Obra original = ::obraRica();
    const Obra leida = Obra::deJson(original.aJson());
    // The comparison is between JSON forms and not between Obra values, since those do differ in
    // the fields that aren't saved.
    QCOMPARE(leida.aJson(), original.aJson());
    // Lo que se pierde: la escena elegida, el alfa y el color inválido (vuelve negro).
    QVERIFY(leida.idEscenaElegida.isEmpty());
    // With an empty chosen id, escenaElegida() gives the first scene, although "escena_4" was
    // chosen before saving.
    QCOMPARE(leida.escenaElegida().id, QString("escena_1"));
    QCOMPARE(leida.colorPiso, QColor(0x12, 0x34, 0x56));
    // The invalid colour was written as "#000000" and is read as a real black, so after one round
    // trip it can no longer be told apart from a chosen one.
    QCOMPARE(leida.escenas[1].color, QColor(Qt::black));
    QCOMPARE(leida.piezas[1].color, QColor(Qt::black));
    // Lo demás vuelve igual, también lo anidado y los números con decimales.
    const Pieza& heroe = leida.piezas[0];
    QCOMPARE(heroe.posicion, QPointF(10.5, -3));
    QCOMPARE(heroe.guion[1].posicion, QPointF(200.25, 40));
    QCOMPARE(heroe.codigo, original.piezas[0].codigo);
    // The path is repetir, si_tecla, si_piso, saltar: one index in the pile and three bodies down.
    QCOMPARE(heroe.guion[0].bloques[1].dentro[0].dentro[0].dentro[0].id, QString("saltar"));
    QCOMPARE(leida.recursos[1].tipo, TipoRecurso::Sonido);
    QCOMPARE(leida.tipo, TipoDeJuego::EnElEspacio);
}

void DocumentoPrueba::perdidasAlLeer() {
    // Una pila vacía y un bloque de un id que no está en el catálogo se escriben, pero no vuelven.
    Obra obra = ::obraRica();
    // The hero then has three piles, and the checks on the written JSON show that the empty one is
    // saved.
    obra.piezas[0].guion.append(Pila{QPointF(1, 1), {}});
    // The unknown block carries a known one, saltar, in its body. On reading, both go: the body
    // isn't moved up into the parent.
    obra.piezas[0].guion[0].bloques[1].dentro.append(bloque("viejo", {"x"}, {bloque("saltar", {})}));
    const QJsonObject escrito = obra.aJson();
    QCOMPARE(escrito["piezas"][0]["guion"].toArray().size(), 3);
    QCOMPARE(escrito["piezas"][0]["guion"][0]["bloques"][1]["dentro"].toArray().size(), 2);
    // Equality with the untouched literal shows that the losses are confined to what was appended
    // and that the neighbouring blocks stay.
    QCOMPARE(Obra::deJson(escrito).aJson(), objeto(kObraRica));
}

// Each row pairs a document with the part of the output that matters to it. Both columns are
// QByteArray, hence the explicit constructors around the literals.
void DocumentoPrueba::lectura_data() {
    QTest::addColumn<QByteArray>("documento");
    QTest::addColumn<QByteArray>("esperado");  // solo las claves que importan, como las escribe aJson

    // An empty document is valid: it gets a scene, a name and a floor, but not the four pieces of
    // the starting game.
    QTest::newRow("vacío") << QByteArray("{}")
        << QByteArray(R"({"nombre": "Mi juego", "tipo": "de_costado", "piso": true, "altura_piso": 60,
            "color_piso": "#6d4c41", "gravedad": true, "recursos": [], "piezas": [], "siguiente": 1,
            "escenas": [{"id": "escena_1", "nombre": "Escena 1", "color": "#cdebf7", "imagen": ""}]})");
    // Older form with a single backdrop: with no scene list, its colour and image go to a new
    // "escena_1".
    QTest::newRow("un solo telón") << QByteArray(R"({"color_telon": "#112233", "imagen_telon": "selva"})")
        << QByteArray(R"({"escenas": [{"id": "escena_1", "nombre": "Escena 1", "color": "#112233",
            "imagen": "selva"}]})");
    // One usable scene is enough for the old backdrop keys to be ignored. A scene without a name
    // takes its id as its name.
    QTest::newRow("telón viejo con escenas")
        << QByteArray(R"({"color_telon": "#112233", "imagen_telon": "selva", "escenas": [{"id": "escena_2"}]})")
        << QByteArray(R"({"escenas": [{"id": "escena_2", "nombre": "escena_2", "color": "#cdebf7",
            "imagen": ""}]})");
    // An empty, missing or numeric id makes a scene unusable. As none is left, "escena_1" is made
    // from the old keys, and a colour text that Qt can't read ends as "#000000", not as the
    // default "#cdebf7".
    QTest::newRow("escenas que no sirven")
        << QByteArray(R"({"color_telon": "azul?", "escenas": [{"id": ""}, 3, {"nombre": "x"}, {"id": 4}]})")
        << QByteArray(R"({"escenas": [{"id": "escena_1", "nombre": "Escena 1", "color": "#000000"}]})");
    // The first scene with a repeated id wins, and the others keep their order. Colour names known
    // to Qt, such as "red", are accepted.
    QTest::newRow("escena repetida")
        << QByteArray(R"({"escenas": [{"id": "escena_2", "nombre": "A"}, {"id": "escena_2", "nombre": "B"},
            {"id": "escena_1", "nombre": "C", "color": "red"}]})")
        << QByteArray(R"({"escenas": [{"id": "escena_2", "nombre": "A"},
            {"id": "escena_1", "nombre": "C", "color": "#ff0000"}]})");
    // Type names are matched exactly: a capital letter is enough to fall back to "de_costado".
    QTest::newRow("tipos") << QByteArray(R"({"tipo": "Desde_arriba"})") << QByteArray(R"({"tipo": "de_costado"})");
    QTest::newRow("desde arriba") << QByteArray(R"({"tipo": "desde_arriba"})")
                                  << QByteArray(R"({"tipo": "desde_arriba"})");
    QTest::newRow("tipo número") << QByteArray(R"({"tipo": 2})") << QByteArray(R"({"tipo": "de_costado"})");
    // Nothing is converted: "false", 0 and "80" count as wrong types and give the defaults true,
    // true and 60.
    QTest::newRow("tipos equivocados")
        << QByteArray(R"({"nombre": 7, "piso": "false", "gravedad": 0, "altura_piso": "80",
            "color_piso": 5})")
        << QByteArray(R"({"nombre": "Mi juego", "piso": true, "gravedad": true, "altura_piso": 60,
            "color_piso": "#6d4c41"})");
    // A number with decimals is not taken as an integer, so the default applies. Here that is 60
    // as well; the speed of 2.5 that becomes 250 in a later row tells it apart from truncation.
    QTest::newRow("altura con decimales") << QByteArray(R"({"altura_piso": 60.5})")
                                          << QByteArray(R"({"altura_piso": 60})");
    // 1e10 doesn't fit in an int and also gives the default, without affecting the piso beside it.
    QTest::newRow("altura enorme") << QByteArray(R"({"altura_piso": 1e10, "piso": false})")
                                   << QByteArray(R"({"altura_piso": 60, "piso": false})");
    // The short form doubles each digit: "#ABC" becomes "#aabbcc".
    QTest::newRow("colores de Qt")
        << QByteArray(R"({"color_piso": "#ABC", "escenas": [{"id": "escena_1", "color": "no es un color"}]})")
        << QByteArray(R"({"color_piso": "#aabbcc", "escenas": [{"id": "escena_1", "color": "#000000"}]})");
    // A missing or unknown type, including "Imagen" with a capital, is read as music. The entry
    // stays in the list even when its name is not text.
    QTest::newRow("recursos")
        << QByteArray(R"({"recursos": [{"nombre": "a", "tipo": "imagen", "archivo": "a.png"},
            {"nombre": "b", "tipo": "sonido", "archivo": "b.wav"}, {"nombre": "c", "tipo": "musica",
            "archivo": "c.ogg"}, {"nombre": "d", "tipo": "Imagen", "archivo": "d.png"},
            {"nombre": "e", "archivo": "e.mp3"}, {"nombre": 5, "tipo": "sonido", "archivo": "f.wav"}]})")
        << QByteArray(R"({"recursos": [{"nombre": "a", "tipo": "imagen", "archivo": "a.png"},
            {"nombre": "b", "tipo": "sonido", "archivo": "b.wav"}, {"nombre": "c", "tipo": "musica",
            "archivo": "c.ogg"}, {"nombre": "d", "tipo": "musica", "archivo": "d.png"},
            {"nombre": "e", "tipo": "musica", "archivo": "e.mp3"},
            {"nombre": "", "tipo": "sonido", "archivo": "f.wav"}]})");
    // El archivo llega después a rutas: solo nombres sueltos.
    QTest::newRow("archivos que salen de la carpeta")
        << QByteArray(R"({"recursos": [{"nombre": "a", "archivo": "../a.png"}, {"nombre": "b", "archivo": "x/b.png"},
            {"nombre": "c", "archivo": "C:\\c.png"}, {"nombre": "d", "archivo": "..\\d.png"},
            {"nombre": "e", "archivo": ".."}, {"nombre": "f", "archivo": ""}, {"nombre": "g"},
            {"nombre": "h", "archivo": "/etc/passwd"}, {"nombre": "i", "archivo": "C:i.png"},
            {"nombre": "j", "tipo": "imagen", "archivo": "..j.png"}]})")
        << QByteArray(R"({"recursos": [{"nombre": "j", "tipo": "imagen", "archivo": "..j.png"}]})");
    // Gives the defaults of a piece read with nothing but an id. "siguiente" becomes 2, so that
    // the next new piece can't repeat pieza_1.
    QTest::newRow("pieza con poco")
        << QByteArray(R"({"piezas": [{"id": "pieza_1"}]})")
        << QByteArray(R"({"piezas": [{"id": "pieza_1", "nombre": "", "modelo": "", "posicion": [0, 0],
            "tamano": [0, 0], "color": "#000000", "choca": true, "velocidad": 250, "letra": 26, "texto": "",
            "guion": [], "codigo": "", "imagen": "", "disfraces": []}], "siguiente": 2})");
    // Pairs are repaired number by number: ["a", 5] gives [0, 5] and [7] gives [7, 0]. Qt reads
    // eight colour digits as alpha first, so "#FF000080" is an opaque "#000080". A disguise that
    // isn't text becomes empty but keeps its place in the list.
    QTest::newRow("pieza con tipos equivocados")
        << QByteArray(R"({"piezas": [{"id": "pieza_1", "nombre": 3, "posicion": ["a", 5], "tamano": [7],
            "choca": "no", "velocidad": 2.5, "letra": "30", "texto": [], "color": "#FF000080",
            "disfraces": ["a", 3, "b"], "guion": {}}]})")
        << QByteArray(R"({"piezas": [{"nombre": "", "posicion": [0, 5], "tamano": [7, 0], "choca": true,
            "velocidad": 250, "letra": 26, "texto": "", "color": "#000080", "disfraces": ["a", "", "b"],
            "guion": []}]})");
    // El id llega a nombres de archivo (<id>.tscn): solo letras ASCII, cifras y "_". Las demás
    // piezas no se pierden: reciben un id nuevo, en orden, desde el primer número libre.
    QTest::newRow("ids peligrosos")
        << QByteArray(R"({"piezas": [{"id": "../../x"}, {"id": "pieza_1"}, {"id": ""}, {"nombre": "sin id"},
            {"id": "pieza 2"}, {"id": "piña"}, {"id": "a\\b"}, {"id": 3}, {"id": "Pieza_B2"}, 7]})")
        << QByteArray(R"({"siguiente": 9, "piezas": [{"id": "pieza_2"}, {"id": "pieza_1"}, {"id": "pieza_3"},
            {"id": "pieza_4", "nombre": "sin id"}, {"id": "pieza_5"}, {"id": "pieza_6"}, {"id": "pieza_7"},
            {"id": "pieza_8"}, {"id": "Pieza_B2"}]})");
    // Repetidos sin distinguir mayúsculas (en Windows son el mismo archivo) y los nombres que ya
    // usa el juego.
    QTest::newRow("ids repetidos o del juego")
        << QByteArray(R"({"piezas": [{"id": "sol"}, {"id": "SOL"}, {"id": "sol"}, {"id": "Escenario"},
            {"id": "sensores"}]})")
        << QByteArray(R"({"siguiente": 5, "piezas": [{"id": "sol"}, {"id": "pieza_1"}, {"id": "pieza_2"},
            {"id": "pieza_3"}, {"id": "pieza_4"}]})");
    // Without a saved counter it is one more than the highest pieza_ number: 7 + 1 = 8. The 9 in
    // "otra_9" doesn't count, because its prefix is different.
    QTest::newRow("siguiente faltante")
        << QByteArray(R"({"piezas": [{"id": "pieza_3"}, {"id": "pieza_7"}, {"id": "otra_9"}]})")
        << QByteArray(R"({"siguiente": 8})");
    // A counter that lags behind is raised: with pieza_5 present, 2 becomes 6.
    QTest::newRow("siguiente viejo") << QByteArray(R"({"siguiente": 2, "piezas": [{"id": "pieza_5"}]})")
                                     << QByteArray(R"({"siguiente": 6})");
    // A counter that is ahead is respected, so numbers already given out and deleted aren't used
    // again.
    QTest::newRow("siguiente adelantado") << QByteArray(R"({"siguiente": 20, "piezas": [{"id": "pieza_5"}]})")
                                          << QByteArray(R"({"siguiente": 20})");
    // The counter never starts below 1.
    QTest::newRow("siguiente negativo") << QByteArray(R"({"siguiente": -4})") << QByteArray(R"({"siguiente": 1})");
    QTest::newRow("siguiente con decimales") << QByteArray(R"({"siguiente": 3.5})")
                                             << QByteArray(R"({"siguiente": 1})");
    // The first pile holds just an unknown block and disappears with it, together with the saltar
    // inside. In the second, the unknown block and the 7 are removed and their neighbours close
    // up; the missing y is 0.
    QTest::newRow("bloques desconocidos")
        << QByteArray(R"({"piezas": [{"id": "p", "guion": [
            {"x": 1, "y": 2, "bloques": [{"def": "viejo", "dentro": [{"def": "saltar"}]}]},
            {"x": 3, "bloques": [{"def": "al_empezar"}, {"def": "nada", "valores": ["1"]}, 7,
              {"def": "mostrar", "valores": []}]}]}]})")
        << QByteArray(R"({"piezas": [{"guion": [{"x": 3, "y": 0, "bloques": [
            {"def": "al_empezar", "valores": []}, {"def": "mostrar", "valores": []}]}]}]})");
    // Values are fitted to the block's definition: extra ones are cut and missing ones take their
    // defaults, as in ">=" and "10". A value of the wrong type is different: the 5 becomes an
    // empty text and doesn't take the default.
    QTest::newRow("valores de más y de menos")
        << QByteArray(R"({"piezas": [{"id": "p", "guion": [{"bloques": [
            {"def": "mover", "valores": ["5", "arriba", "sobra"]}, {"def": "si_variable", "valores": ["vidas"]},
            {"def": "ir_a", "valores": [5, "7"]}, {"def": "girar"}]}]}]})")
        << QByteArray(R"({"piezas": [{"guion": [{"x": 0, "y": 0, "bloques": [
            {"def": "mover", "valores": ["5", "arriba"]}, {"def": "si_variable", "valores": ["vidas", ">=", "10"]},
            {"def": "ir_a", "valores": ["", "7"]}, {"def": "girar", "valores": ["15"]}]}]}]})");
    // Bodies are read even in blocks such as saltar, and unknown blocks are filtered at that depth
    // too. An x that isn't a number is 0.
    QTest::newRow("cuerpo en cualquier bloque")
        << QByteArray(R"({"piezas": [{"id": "p", "guion": [{"x": "a", "y": 4, "bloques": [
            {"def": "al_empezar", "dentro": [{"def": "saltar", "dentro": [{"def": "viejo"}, {"def": "mostrar"}]}]}]}]}]})")
        << QByteArray(R"({"piezas": [{"guion": [{"x": 0, "y": 4, "bloques": [{"def": "al_empezar", "valores": [],
            "dentro": [{"def": "saltar", "valores": [], "dentro": [{"def": "mostrar", "valores": []}]}]}]}]}]})");
}

void DocumentoPrueba::lectura() {
    QFETCH(QByteArray, documento);
    QFETCH(QByteArray, esperado);
    // Reads and writes again before comparing, so a row can fail because of either deJson or
    // aJson.
    const QJsonObject leido = Obra::deJson(objeto(documento.constData())).aJson();
    QString donde;
    QVERIFY2(contiene(leido, objeto(esperado.constData()), &donde), qPrintable(donde));
}

void DocumentoPrueba::colorInvalidoDeUnaPieza() {
    const Obra obra = Obra::deJson(objeto(R"({"piezas": [{"id": "a"}, {"id": "b", "color": "#ABCDEF"}]})"));
    // In memory a piece without a colour keeps an invalid QColor. It turns into "#000000" only
    // when written, so code that uses the piece before saving has to expect the invalid one.
    QVERIFY(!obra.piezas[0].color.isValid());
    QCOMPARE(obra.piezas[0].tamano, QSizeF(0, 0));
    QCOMPARE(obra.piezas[1].color, QColor(0xAB, 0xCD, 0xEF));
    QVERIFY(obra.idEscenaElegida.isEmpty());
}

// Un documento tocado a mano: la pieza con un id que no sirve se queda con todo lo suyo, los
// bloques que la nombraban la siguen nombrando y se guarda de nuevo sin perderse.
void DocumentoPrueba::idNuevoConservaLaPieza() {
    // The hyphen makes "pieza-3" unusable as an id. The replacement starts from "siguiente", 4,
    // which is already above pieza_1, so the cat becomes pieza_4 and the counter moves on to 5.
    const Obra obra = Obra::deJson(objeto(R"({"siguiente": 4, "piezas": [
        {"id": "pieza-3", "nombre": "Gato", "modelo": "personaje", "posicion": [100, 200],
         "guion": [{"x": 5, "y": 6, "bloques": [{"def": "al_empezar"}, {"def": "saltar"}]}]},
        {"id": "pieza_1", "nombre": "Perro", "modelo": "enemigo", "guion": [{"bloques": [
            {"def": "todo_el_tiempo"},
            {"def": "si_toco", "valores": ["pieza-3"], "dentro": [{"def": "seguir", "valores": ["pieza-3"]}]}]}]}]})"));
    QCOMPARE(obra.piezas.size(), 2);
    const Pieza& gato = obra.piezas.at(0);
    QCOMPARE(gato.id, QStringLiteral("pieza_4"));
    QCOMPARE(gato.nombre, QStringLiteral("Gato"));
    QCOMPARE(gato.posicion, QPointF(100, 200));
    QCOMPARE(gato.guion.size(), 1);
    QCOMPARE(gato.guion.at(0).bloques.size(), 2);
    QCOMPARE(obra.siguiente, 5);
    // The second piece refers to the old id at two depths, in si_toco and in the seguir within its
    // body. Both must change, or the blocks would name a piece that no longer exists.
    const Bloque& toco = obra.piezas.at(1).guion.at(0).bloques.at(1);
    QCOMPARE(toco.valores, QStringList{QStringLiteral("pieza_4")});
    QCOMPARE(toco.dentro.at(0).valores, QStringList{QStringLiteral("pieza_4")});
    // A second round trip must leave the new id alone: pieza_4 is valid and unique, so there is
    // nothing left to repair.
    const Obra otraVez = Obra::deJson(obra.aJson());
    QCOMPARE(otraVez.piezas.size(), 2);
    QCOMPARE(otraVez.piezas.at(0).id, QStringLiteral("pieza_4"));
    QCOMPARE(otraVez.piezas.at(0).guion.size(), 1);
}

// As the Q_OBJECT class sits in a .cpp, the .moc that follows must come after its full definition.
MI_TOLVO_PRUEBA(DocumentoPrueba)
#include "documento_prueba.moc"
