/*
 * Checks how the animations of an AnimationPlayer node go from scene data to an editable list and
 * back, and how a track inserts keys and computes values between them. Helpers build scenes as
 * text, which Escena parses; leerAnimaciones then gives the list, and escribirAnimaciones puts it
 * back into the node's properties. The rule behind most of the writing tests is that whatever the
 * list does not model, such as method tracks, curves or unknown keys, must survive the trip. The
 * last test repeats that trip over the scenes of a corpus.
 */
#include "modelo/animaciones.h"

#include "modelo/escena.h"

#include "comun/prueba.h"
#include "corpus.h"

#include <QColor>
#include <QMap>
#include <QPointF>

#include <memory>

using namespace tolvo;

namespace {

using Pares = QList<std::pair<QString, QVariant>>;

// Un AnimationPlayer leído de un texto de escena, para armar los casos como los escribe Godot.
std::unique_ptr<Escena> escenaDe(const QString& subrecursos, const QString& propiedades) {
    // The resources go before the node because its properties refer to them by id. The node is the
    // only one in the text, so it becomes the root that the tests read.
    return Escena::leer(QStringLiteral("[gd_scene format=3]\n\n") + subrecursos +
                        QStringLiteral("\n[node name=\"Animador\" type=\"AnimationPlayer\"]\n") + propiedades);
}

// Every such track has two keys, 0 at time 0 and 10 at time 1, which is why the summaries below
// show a 2 for each. The extra lines go before the keys and must end in a line break. ruta and
// extra are replaced in a single call so that a percent sign inside ruta is not taken for another
// placeholder.
QString pistaDeValores(int n, const QString& ruta, const QString& extra = {}) {
    return QStringLiteral("tracks/%1/type = \"value\"\ntracks/%1/path = NodePath(\"%2\")\n%3"
                          "tracks/%1/keys = {\n\"times\": PackedFloat32Array(0, 1),\n\"values\": [0, 10]\n}\n")
        .arg(n)
        .arg(ruta, extra);
}

QString animacion(const QString& id, const QString& cuerpo) {
    return QStringLiteral("[sub_resource type=\"Animation\" id=\"%1\"]\n%2\n").arg(id, cuerpo);
}

// The library's id is fixed as L, so the node text must refer to SubResource("L"). Each item is a
// whole entry, key included, which lets a test write the key as &"name" or as plain text.
QString biblioteca(const QStringList& pares) {
    return QStringLiteral("[sub_resource type=\"AnimationLibrary\" id=\"L\"]\n_data = {\n%1\n}\n\n")
        .arg(pares.join(QStringLiteral(",\n")));
}

// Puts a list into one line that can be compared: name, duration, loop mode, the value tracks, and
// after the + how many other tracks there are. A track shows its path, its interpolation after the
// i, its number of times and its remaining keys. The values themselves are left out, so a test
// that cares about them must check them separately.
QString resumen(const QList<Animacion>& lista) {
    QStringList partes;
    for (const Animacion& a : lista) {
        QStringList pistas;
        for (const Pista& p : a.pistas) {
            QStringList otros;
            for (const auto& [clave, valor] : p.otros)
                otros << clave + QLatin1Char('=') + valorATexto(valor);
            pistas << QStringLiteral("%1 i%2 %3 {%4}").arg(p.ruta).arg(p.interpolacion).arg(p.tiempos.size()).arg(otros.join(' '));
        }
        partes << QStringLiteral("%1 %2 %3 [%4] +%5").arg(a.nombre).arg(a.duracion).arg(a.bucle).arg(pistas.join(", ")).arg(a.otrasPistas.size());
    }
    return partes.join(QLatin1String(" | "));
}

// Las claves de cada pista de un Animation, por número de pista, sin el prefijo.
QList<QMap<QString, QVariant>> pistasDe(const Interno& animacion) {
    // The map is ordered by number, so track 10 comes after track 2, which wouldn't happen with
    // text keys. The result has the tracks in that order, without their numbers.
    QMap<int, QMap<QString, QVariant>> porNumero;
    for (const auto& [clave, valor] : animacion.propiedades) {
        if (!clave.startsWith(QLatin1String("tracks/")))
            continue;
        // The 7 is the length of "tracks/". In "tracks/12/keys" the next slash is at 9, so the
        // number is the two characters from position 7 and the rest, "keys", starts at 10.
        const int barra = int(clave.indexOf(QLatin1Char('/'), 7));
        porNumero[clave.mid(7, barra - 7).toInt()].insert(clave.mid(barra + 1), valor);
    }
    return porNumero.values();
}

// Goes straight to the stored data, without leerAnimaciones, to see exactly what was written. It
// looks only at the new form, the "libraries/" property, so it can't be used on a node that still
// has the old dictionary.
Interno animacionDe(const Nodo* nodo, int i) {
    const Interno bib = nodo->propiedades.value(QStringLiteral("libraries/")).value<Interno>();
    return bib.valor(QStringLiteral("_data")).value<Diccionario>().pares.value(i).second.value<Interno>();
}

// Leaves the path and the transitions unset. The interpolation is linear unless another is given:
// 0 holds the nearest earlier key, 2 is smooth.
Pista pista(const QList<double>& tiempos, const QVariantList& valores, int interpolacion = 1) {
    Pista p;
    p.tiempos = tiempos;
    p.valores = valores;
    p.interpolacion = interpolacion;
    return p;
}

}  // namespace

class AnimacionesPrueba : public QObject {
    Q_OBJECT

private slots:
    void leer_data();
    void leer();
    void escribirLoMinimo();
    void escribirOtrosDeLaPista();
    void escribirVacia();
    void escribirReemplazaLaFormaVieja();
    void editarUnaHechaEnGodot();
    void clavesSacadasAMano();
    void ponerClave_data();
    void ponerClave();
    void valorEn_data();
    void valorEn();
    void corpusIdaYVuelta();
};

// Each row has the resources, the node's properties and the resumen text expected. Many of the
// tracks leave out interp, so the i1 in the results also checks that a missing interpolation is
// read as linear.
void AnimacionesPrueba::leer_data() {
    QTest::addColumn<QString>("subrecursos");
    QTest::addColumn<QString>("propiedades");
    QTest::addColumn<QString>("esperado");
    const QString simple = animacion("A", pistaDeValores(0, ".:position"));
    QTest::newRow("sin biblioteca") << "" << "" << "";
    QTest::newRow("biblioteca externa")
        << "[ext_resource type=\"AnimationLibrary\" path=\"res://b.tres\" id=\"1\"]\n"
        << "libraries/ = ExtResource(\"1\")\n" << "";
    // In the old form a single dictionary holds the libraries. The list takes its animations from
    // L alone, so "otra", which belongs to the library named extra, doesn't appear.
    QTest::newRow("forma vieja con otra biblioteca con nombre")
        << simple + animacion("B", "") +
               "[sub_resource type=\"AnimationLibrary\" id=\"L\"]\n_data = {\n&\"mover\": SubResource(\"A\")\n}\n\n"
               "[sub_resource type=\"AnimationLibrary\" id=\"M\"]\n_data = {\n&\"otra\": SubResource(\"B\")\n}\n\n"
        << "libraries = {\n&\"\": SubResource(\"L\"),\n&\"extra\": SubResource(\"M\")\n}\n"
        << "mover 1 0 [.:position i1 2 {}] +0";
    // With neither length nor loop_mode in the text, the animation is read with a duration of 1
    // and a loop mode of 0.
    QTest::newRow("sin largo ni bucle") << animacion("A", "") + biblioteca({"&\"quieta\": SubResource(\"A\")"})
                                        << "libraries/ = SubResource(\"L\")\n" << "quieta 1 0 [] +0";
    QTest::newRow("largo y bucle") << animacion("A", "length = 2.5\nloop_mode = 2\n") +
                                          biblioteca({"&\"va\": SubResource(\"A\")"})
                                   << "libraries/ = SubResource(\"L\")\n" << "va 2.5 2 [] +0";
    // Reading follows the numbers from 0 and stops at the first one missing. Here 2 is absent, so
    // track 3 is neither listed nor counted after the +. The library key is plain text instead of
    // &"..." and is read just the same.
    QTest::newRow("un hueco corta las pistas")
        << animacion("A", pistaDeValores(0, "a:x") + pistaDeValores(1, "b:x") + pistaDeValores(3, "c:x")) +
               biblioteca({"\"texto\": SubResource(\"A\")"})
        << "libraries/ = SubResource(\"L\")\n" << "texto 1 0 [a:x i1 2 {}, b:x i1 2 {}] +0";
    // The method track is not shown but adds one to the count at the end, and it doesn't cut the
    // reading as a gap would.
    QTest::newRow("una pista de métodos entre dos de valores")
        << animacion("A", pistaDeValores(0, "a:x") +
                              "tracks/1/type = \"method\"\ntracks/1/path = NodePath(\".\")\n" +
                              pistaDeValores(2, "b:x", "tracks/2/interp = 2\n")) +
               biblioteca({"&\"m\": SubResource(\"A\")"})
        << "libraries/ = SubResource(\"L\")\n" << "m 1 0 [a:x i1 2 {}, b:x i2 2 {}] +1";
    // Uses eleven tracks to reach a number of two digits. Only track 1 has loop_wrap, so the key
    // must not turn up in track 10, whose prefix also starts with "tracks/1". The remaining keys
    // keep the order of the text, imported before enabled, and type, path, interp and keys are not
    // among them.
    QTest::newRow("las otras claves de cada pista")
        << animacion("A", pistaDeValores(0, "a:x", "tracks/0/imported = true\ntracks/0/enabled = false\n") +
                              [] {
                                  QString t;
                                  for (int n = 1; n <= 10; ++n)
                                      t += pistaDeValores(n, QStringLiteral("n%1:x").arg(n),
                                                          n == 1 ? "tracks/1/loop_wrap = false\n" : "");
                                  return t;
                              }()) +
               biblioteca({"&\"o\": SubResource(\"A\")"})
        << "libraries/ = SubResource(\"L\")\n"
        << "o 1 0 [a:x i1 2 {imported=true enabled=false}, n1:x i1 2 {loop_wrap=false}, n2:x i1 2 {}, "
           "n3:x i1 2 {}, n4:x i1 2 {}, n5:x i1 2 {}, n6:x i1 2 {}, n7:x i1 2 {}, n8:x i1 2 {}, n9:x i1 2 {}, "
           "n10:x i1 2 {}] +0";
}

void AnimacionesPrueba::leer() {
    QFETCH(QString, subrecursos);
    QFETCH(QString, propiedades);
    QFETCH(QString, esperado);
    const auto escena = escenaDe(subrecursos, propiedades);
    QVERIFY(escena);
    QCOMPARE(resumen(leerAnimaciones(escena->raiz.get())), esperado);
}

// Writes to a node with no previous properties, so everything in the result comes from the list or
// from the defaults. The duration and the loop mode were not changed, and neither length nor
// loop_mode is written for them.
void AnimacionesPrueba::escribirLoMinimo() {
    Nodo nodo;
    Animacion a;
    a.nombre = QStringLiteral("quieta");
    Pista p = pista({0.0}, {QPointF(1, 2)});
    p.ruta = QStringLiteral("Sprite:position");
    a.pistas = {p};
    escribirAnimaciones(&nodo, {a});
    QCOMPARE(nodo.propiedades.keys(), QStringList({"libraries/"}));
    const Interno bib = nodo.propiedades.value("libraries/").value<Interno>();
    QCOMPARE(bib.tipo, QStringLiteral("AnimationLibrary"));
    const Diccionario datos = bib.valor("_data").value<Diccionario>();
    QCOMPARE(datos.pares.size(), 1);
    // The key must be a NombreClave, the &"..." form of the scene text, and not an ordinary
    // string.
    QCOMPARE(datos.pares[0].first, QVariant::fromValue(NombreClave{"quieta"}));
    const Interno anim = animacionDe(&nodo, 0);
    QCOMPARE(anim.tipo, QStringLiteral("Animation"));
    QStringList lineas;
    // Dictionaries are written over several lines, so the breaks become spaces to keep one line
    // per property. Comparing the whole list checks the order as well as the values. The single
    // key had no transition of its own and gets a 1.
    for (const auto& [clave, valor] : anim.propiedades)
        lineas << clave + " = " + valorATexto(valor).replace('\n', ' ');
    QCOMPARE(lineas, QStringList({"resource_name = \"quieta\"", "tracks/0/type = \"value\"",
                                  "tracks/0/imported = false", "tracks/0/enabled = true",
                                  "tracks/0/path = NodePath(\"Sprite:position\")", "tracks/0/interp = 1",
                                  "tracks/0/loop_wrap = true",
                                  "tracks/0/keys = { \"times\": PackedFloat32Array(0), \"transitions\": "
                                  "PackedFloat32Array(1), \"update\": 0, \"values\": [Vector2(1, 2)] }"}));
}

// The values in otros take the place of the defaults, and the defaults not mentioned are still
// written: imported appears as false though the track never set it. A key with no default, such as
// use_blend, is kept and goes last, after the track's keys.
void AnimacionesPrueba::escribirOtrosDeLaPista() {
    Nodo nodo;
    Animacion a;
    a.nombre = QStringLiteral("x");
    a.duracion = 3;
    a.bucle = 1;
    Pista p;
    p.otros = {{"enabled", false}, {"loop_wrap", false}, {"use_blend", true}};
    a.pistas = {p};
    escribirAnimaciones(&nodo, {a});
    const Interno anim = animacionDe(&nodo, 0);
    QCOMPARE(anim.valor("length"), QVariant(3.0));
    QCOMPARE(anim.valor("loop_mode"), QVariant(1));
    QCOMPARE(anim.valor("tracks/0/imported"), QVariant(false));
    QCOMPARE(anim.valor("tracks/0/enabled"), QVariant(false));
    QCOMPARE(anim.valor("tracks/0/loop_wrap"), QVariant(false));
    QCOMPARE(anim.valor("tracks/0/use_blend"), QVariant(true));
    QCOMPARE(anim.propiedades.last().first, QStringLiteral("tracks/0/use_blend"));
}

// Writing an empty list removes the property of the new form and the one of the old form together,
// and leaves the node's other properties alone, such as autoplay.
void AnimacionesPrueba::escribirVacia() {
    const auto escena = escenaDe(animacion("A", "") + biblioteca({"&\"a\": SubResource(\"A\")"}),
                                 "libraries/ = SubResource(\"L\")\nlibraries = {}\nautoplay = &\"a\"\n");
    Nodo* nodo = escena->raiz.get();
    escribirAnimaciones(nodo, {});
    QCOMPARE(nodo->propiedades.keys(), QStringList({"autoplay"}));
}

// Follows a node with the old dictionary through reading, editing and writing. Afterwards the
// dictionary is gone and each library has a property of its own.
void AnimacionesPrueba::escribirReemplazaLaFormaVieja() {
    const auto escena = escenaDe(animacion("A", pistaDeValores(0, "a:x")) + animacion("B", "") +
                                     "[sub_resource type=\"AnimationLibrary\" id=\"L\"]\n_data = {\n&\"a\": SubResource(\"A\")\n}\n\n"
                                     "[sub_resource type=\"AnimationLibrary\" id=\"M\"]\n_data = {\n&\"b\": SubResource(\"B\")\n}\n\n",
                                 "libraries = {\n&\"\": SubResource(\"L\"),\n&\"caminatas\": SubResource(\"M\")\n}\n");
    Nodo* nodo = escena->raiz.get();
    // Taken before writing because escribirAnimaciones removes the dictionary it comes from.
    const Interno otra = nodo->propiedades.value("libraries").value<Diccionario>().valor("caminatas").value<Interno>();
    QList<Animacion> lista = leerAnimaciones(nodo);
    // The track had keys at 0 and 1, so this one goes between them and the order of the times
    // shows that it was inserted in place.
    lista[0].pistas[0].ponerClave(0.5, 5);
    escribirAnimaciones(nodo, lista);
    QCOMPARE(nodo->propiedades.keys(), QStringList({"libraries/", "libraries/caminatas"}));
    // La biblioteca con nombre no se pierde: pasa a la forma nueva.
    QCOMPARE(nodo->propiedades.value("libraries/caminatas").value<Interno>(), otra);
    QCOMPARE(leerAnimaciones(nodo)[0].pistas[0].tiempos, QList<double>({0, 0.5, 1}));
    // Y la escena se escribe y se vuelve a leer igual.
    const auto otraVez = Escena::leer(escena->escribir());
    QVERIFY(otraVez);
    QCOMPARE(resumen(leerAnimaciones(otraVez->raiz.get())), resumen(leerAnimaciones(nodo)));
}

// The scene has five tracks: method, value, audio, bezier and value, numbered from 0. The list
// shows only the two of values and counts three others. When it is written back, the numbers
// change but the contents of the other three must not.
void AnimacionesPrueba::editarUnaHechaEnGodot() {
    // Como las escribe Godot: paso, métodos, sonido, curvas, transiciones con
    // curva y una pista de actualización discreta.
    const QString cuerpo = QStringLiteral(
        "resource_name = \"salto\"\nlength = 2.0\nstep = 0.1\ncapture_included = true\n"
        "tracks/0/type = \"method\"\ntracks/0/imported = false\ntracks/0/enabled = true\n"
        "tracks/0/path = NodePath(\".\")\ntracks/0/interp = 1\ntracks/0/loop_wrap = true\n"
        "tracks/0/keys = {\n\"times\": PackedFloat32Array(0.5),\n\"transitions\": PackedFloat32Array(1),\n"
        "\"values\": [{\n\"args\": [],\n\"method\": &\"saltar\"\n}]\n}\n"
        "tracks/1/type = \"value\"\ntracks/1/imported = false\ntracks/1/enabled = true\n"
        "tracks/1/path = NodePath(\"Sprite:frame\")\ntracks/1/interp = 1\ntracks/1/loop_wrap = true\n"
        "tracks/1/keys = {\n\"times\": PackedFloat32Array(0, 1),\n\"transitions\": PackedFloat32Array(0.5, 2),\n"
        "\"update\": 1,\n\"values\": [0, 3]\n}\n"
        "tracks/2/type = \"audio\"\ntracks/2/imported = false\ntracks/2/enabled = true\n"
        "tracks/2/path = NodePath(\"Sonido\")\ntracks/2/keys = {\n\"clips\": [],\n\"times\": PackedFloat32Array()\n}\n"
        "tracks/2/use_blend = true\n"
        "tracks/3/type = \"bezier\"\ntracks/3/imported = false\ntracks/3/enabled = true\n"
        "tracks/3/path = NodePath(\".:position:x\")\ntracks/3/interp = 1\ntracks/3/loop_wrap = true\n"
        "tracks/3/keys = {\n\"handle_modes\": PackedInt32Array(0),\n\"points\": PackedFloat32Array(5, -0.25, 0, 0.25, 0),\n"
        "\"times\": PackedFloat32Array(0)\n}\n"
        "tracks/4/type = \"value\"\ntracks/4/imported = false\ntracks/4/enabled = true\n"
        "tracks/4/path = NodePath(\".:modulate\")\ntracks/4/interp = 2\ntracks/4/loop_wrap = true\n"
        "tracks/4/keys = {\n\"times\": PackedFloat32Array(0),\n\"transitions\": PackedFloat32Array(3),\n"
        "\"update\": 0,\n\"values\": [Color(1, 1, 1, 1)]\n}\n");
    const auto escena = escenaDe(animacion("A", cuerpo) + biblioteca({"&\"salto\": SubResource(\"A\")"}),
                                 "libraries/ = SubResource(\"L\")\n");
    Nodo* nodo = escena->raiz.get();
    // Kept by value before the edit, since the same node is written to further down and its old
    // data would be lost.
    const Interno antes = animacionDe(nodo, 0);
    QList<Animacion> lista = leerAnimaciones(nodo);
    QCOMPARE(resumen(lista), QStringLiteral("salto 2 0 [Sprite:frame i1 2 {imported=false enabled=true loop_wrap=true}, "
                                            ".:modulate i2 1 {imported=false enabled=true loop_wrap=true}] +3"));
    // Index 0 here is track 1 of the text, because the method track that comes first is not in the
    // list of value tracks.
    lista[0].pistas[0].ponerClave(0.5, 1);  // una clave nueva entre las dos
    lista[0].pistas[1].ponerClave(0, QColor(Qt::red));  // otro valor en una clave que ya estaba
    escribirAnimaciones(nodo, lista);
    const Interno despues = animacionDe(nodo, 0);

    // Lo de la animación queda: "step" y "capture_included".
    QCOMPARE(despues.valor("step"), antes.valor("step"));
    QCOMPARE(despues.valor("capture_included"), QVariant(true));
    // Cada clave conserva su curva y la nueva entra lineal; la actualización discreta queda.
    const QList<QMap<QString, QVariant>> pistasAntes = pistasDe(antes);
    // These positions are the new numbers. The old tracks 1, 4, 0, 2 and 3 are now 0, 1, 2, 3 and
    // 4.
    const QList<QMap<QString, QVariant>> pistas = pistasDe(despues);
    QCOMPARE(pistas.size(), 5);
    const Diccionario claves = pistas[0].value("keys").value<Diccionario>();
    QCOMPARE(valorATexto(claves.valor("times")), QStringLiteral("PackedFloat32Array(0, 0.5, 1)"));
    // The old keys had 0.5 and 2. The one inserted between them gets a 1, so the curves stay
    // beside their own keys instead of shifting by one place.
    QCOMPARE(valorATexto(claves.valor("transitions")), QStringLiteral("PackedFloat32Array(0.5, 1, 2)"));
    QCOMPARE(claves.valor("update").toInt(), 1);
    // Replacing the value of an existing key keeps its curve, 3, where a new key would have had 1.
    QCOMPARE(valorATexto(pistas[1].value("keys").value<Diccionario>().valor("transitions")),
             QStringLiteral("PackedFloat32Array(3)"));
    QCOMPARE(pistas[1].value("type").toString(), QStringLiteral("value"));
    // Las pistas que no son de valores van después, tal como estaban y en su orden.
    QCOMPARE(pistas[2], pistasAntes[0]);
    // The maps compared hold all of a track's keys without the number, so this also covers
    // use_blend, which the text places after the keys.
    QCOMPARE(pistas[3], pistasAntes[2]);
    QCOMPARE(pistas[4], pistasAntes[3]);
    // Y se leen igual otra vez.
    QCOMPARE(resumen(leerAnimaciones(nodo)), resumen(lista));
}

// Transitions are matched to keys by position, which only makes sense while both lists have the
// same length. If code outside changes the times and values alone, the curves can no longer be
// assigned.
void AnimacionesPrueba::clavesSacadasAMano() {
    Nodo nodo;
    Animacion a;
    a.nombre = QStringLiteral("a");
    Pista p = pista({0, 1, 2}, {1, 2, 3});
    p.transiciones = {0.5, 2, 4};
    // El panel saca una clave sin tocar las curvas: ya no van parejas.
    p.tiempos.removeAt(1);
    p.valores.removeAt(1);
    a.pistas = {p};
    escribirAnimaciones(&nodo, {a});
    const Diccionario claves = animacionDe(&nodo, 0).valor("tracks/0/keys").value<Diccionario>();
    // Three transitions remain for two keys, so all of them are dropped and each key is written
    // with 1. Keeping the first two would have given the last key the 2 that belonged to the
    // removed one.
    QCOMPARE(valorATexto(claves.valor("transitions")), QStringLiteral("PackedFloat32Array(1, 1)"));
}

// Each row puts a 9 at the given time. The times must stay in order, and a key close enough to an
// existing one replaces its value instead of being added.
void AnimacionesPrueba::ponerClave_data() {
    QTest::addColumn<QList<double>>("tiempos");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<double>("tiempo");
    QTest::addColumn<QList<double>>("tiemposDespues");
    QTest::addColumn<QVariantList>("valoresDespues");
    // The difference is 0.00005, so only the value changes: the key keeps its time of 0.5 and does
    // not move to 0.50005.
    QTest::newRow("casi el mismo tiempo reemplaza") << QList<double>{0, 0.5, 1} << QVariantList{1, 2, 3} << 0.50005
                                                    << QList<double>{0, 0.5, 1} << QVariantList{1, 9, 3};
    // At 0.0002 apart it already counts as a different key, so the limit between both cases lies
    // somewhere between these two distances.
    QTest::newRow("un poco después inserta") << QList<double>{0, 0.5, 1} << QVariantList{1, 2, 3} << 0.5002
                                             << QList<double>{0, 0.5, 0.5002, 1} << QVariantList{1, 2, 9, 3};
    QTest::newRow("pista vacía") << QList<double>{} << QVariantList{} << 0.3 << QList<double>{0.3} << QVariantList{9};
    QTest::newRow("antes de todas") << QList<double>{1, 2} << QVariantList{1, 2} << 0.0 << QList<double>{0, 1, 2}
                                    << QVariantList{9, 1, 2};
    QTest::newRow("después de todas") << QList<double>{1, 2} << QVariantList{1, 2} << 3.0 << QList<double>{1, 2, 3}
                                      << QVariantList{1, 2, 9};
    // There are three times but one value, so only the first pair counts as a key. The new one
    // goes right after it, at position 1 of both lists, and the leftover times 1 and 2 are pushed
    // back without being removed. The time of 2 already there is not treated as the same key.
    QTest::newRow("listas desparejas: se mira la más corta")
        << QList<double>{0, 1, 2} << QVariantList{1} << 2.0 << QList<double>{0, 2, 1, 2} << QVariantList{1, 9};
}

void AnimacionesPrueba::ponerClave() {
    QFETCH(QList<double>, tiempos);
    QFETCH(QVariantList, valores);
    QFETCH(double, tiempo);
    QFETCH(QList<double>, tiemposDespues);
    QFETCH(QVariantList, valoresDespues);
    Pista p = pista(tiempos, valores);
    p.ponerClave(tiempo, 9);
    QCOMPARE(p.tiempos, tiemposDespues);
    QCOMPARE(p.valores, valoresDespues);
}

// The expected value is a QVariant because its type is part of the result. Outside the range of
// the keys the nearest end is held, and with no keys the result is an invalid QVariant.
void AnimacionesPrueba::valorEn_data() {
    QTest::addColumn<QList<double>>("tiempos");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<int>("interpolacion");
    QTest::addColumn<double>("t");
    QTest::addColumn<QVariant>("esperado");
    const QList<double> t3{0, 1, 2};
    const QVariantList n3{0.0, 10.0, 30.0};
    QTest::newRow("sin claves") << QList<double>{} << QVariantList{} << 1 << 0.5 << QVariant();
    QTest::newRow("antes de la primera") << t3 << n3 << 1 << -1.0 << QVariant(0.0);
    QTest::newRow("después de la última") << t3 << n3 << 1 << 5.0 << QVariant(30.0);
    QTest::newRow("justo en una clave") << t3 << n3 << 1 << 1.0 << QVariant(10.0);
    // A quarter of the way from 10 to 30: 10 + 0.25 * 20 = 15.
    QTest::newRow("lineal") << t3 << n3 << 1 << 1.25 << QVariant(15.0);
    // At 1.9 the key at 2 is nearer, but the value stays at the 10 of the key at 1 until the next
    // one is reached.
    QTest::newRow("al más cercano queda en la anterior") << t3 << n3 << 0 << 1.9 << QVariant(10.0);
    // The smooth curve is 3x² - 2x³ over the fraction between the two keys. With x = 0.25 that is
    // 0.1875 - 0.03125 = 0.15625, and at the half it meets the linear value, as the next row
    // shows.
    QTest::newRow("suave a un cuarto") << QList<double>{0, 1} << QVariantList{0.0, 1.0} << 2 << 0.25
                                       << QVariant(0.15625);
    QTest::newRow("suave a la mitad") << QList<double>{0, 1} << QVariantList{0.0, 1.0} << 2 << 0.5 << QVariant(0.5);
    QTest::newRow("otra interpolación es lineal") << QList<double>{0, 1} << QVariantList{0.0, 1.0} << 7 << 0.25
                                                  << QVariant(0.25);
    // Whole numbers are interpolated as reals, so 0 and 3 give 1.5 at the half instead of being
    // cut to 1.
    QTest::newRow("enteros dan reales") << QList<double>{0, 1} << QVariantList{0, 3} << 1 << 0.5 << QVariant(1.5);
    // The keys are 2 seconds apart, so 0.5 is a fraction of 0.25: x goes from 0 to 1 and y from 10
    // to 12.5.
    QTest::newRow("punto") << QList<double>{0, 2} << QVariantList{QPointF(0, 10), QPointF(4, 20)} << 1 << 0.5
                           << QVariant(QPointF(1, 12.5));
    // The four components are mixed, transparency included, so alpha goes from 1 to 0.5.
    QTest::newRow("color") << QList<double>{0, 1}
                           << QVariantList{QColor::fromRgbF(0, 0, 0, 1), QColor::fromRgbF(1, 0.5, 0, 0)} << 1 << 0.5
                           << QVariant(QColor::fromRgbF(0.5f, 0.25f, 0.0f, 0.5f));
    QTest::newRow("un sí o no se mantiene hasta la clave siguiente")
        << QList<double>{0, 1} << QVariantList{true, false} << 1 << 0.99 << QVariant(true);
    QTest::newRow("un texto se mantiene") << QList<double>{0, 1} << QVariantList{"a", "b"} << 1 << 0.5
                                          << QVariant("a");
    // Only the point with real coordinates is interpolated. QPoint holds its previous key, as
    // booleans and texts do.
    QTest::newRow("punto entero se mantiene") << QList<double>{0, 1} << QVariantList{QPoint(0, 0), QPoint(4, 4)} << 1
                                              << 0.5 << QVariant(QPoint(0, 0));
    // The third time has no value, so the last complete key is the one at 1 and the time 1.5
    // already falls after it.
    QTest::newRow("listas desparejas") << QList<double>{0, 1, 2} << QVariantList{0.0, 10.0} << 1 << 1.5
                                       << QVariant(10.0);
}

// The free function needs its namespace because this slot has the same name and would hide it.
void AnimacionesPrueba::valorEn() {
    QFETCH(QList<double>, tiempos);
    QFETCH(QVariantList, valores);
    QFETCH(int, interpolacion);
    QFETCH(double, t);
    QFETCH(QVariant, esperado);
    const QVariant v = tolvo::valorEn(pista(tiempos, valores, interpolacion), t);
    // The type is checked apart because QVariant can find an int and a double equal after
    // converting them, and then a result of the wrong type would pass.
    QCOMPARE(v.metaType(), esperado.metaType());
    // qFuzzyCompare is relative and doesn't work near zero, so 1 is added to both sides. Some rows
    // do expect 0.
    if (esperado.metaType() == QMetaType::fromType<double>())
        QVERIFY2(qFuzzyCompare(v.toDouble() + 1, esperado.toDouble() + 1), qPrintable(QString::number(v.toDouble())));
    else
        QCOMPARE(v, esperado);
}

// Reads each node, writes the result to a copy and compares both, first by their summary and then
// property by property.
void AnimacionesPrueba::corpusIdaYVuelta() {
    int nodos = 0;
    int animaciones = 0;
    for (const auto& [donde, escena] : corpus::escenasCon(QStringLiteral("AnimationLibrary"))) {
        // donde comes from a structured binding, so it is captured under a new reference instead
        // of directly. A QVERIFY2 that fails inside returns only from the lambda: the failure is
        // recorded, but the walk goes on with the next node.
        corpus::recorrer(escena->raiz.get(), [&, &donde = donde](const Nodo* n) {
            // Nodes with only the old form are skipped because animacionDe looks for the new one
            // on both sides.
            if (!n->propiedades.contains(QStringLiteral("libraries/")))
                return;
            const QList<Animacion> leidas = leerAnimaciones(n);
            if (leidas.isEmpty())
                return;
            ++nodos;
            // The original is left untouched to be the reference, and the unique_ptr frees the
            // copy at the end of each node.
            std::unique_ptr<Nodo> copia(n->copiar());
            escribirAnimaciones(copia.get(), leidas);
            const QString aca = donde + ":" + n->nombre;
            QVERIFY2(resumen(leerAnimaciones(copia.get())) == resumen(leidas), qPrintable(aca));
            for (int i = 0; i < leidas.size(); ++i, ++animaciones) {
                // The same index is used on both sides, which relies on the animations being read
                // and written in the order of the library.
                const Interno antes = animacionDe(n, i);
                const Interno despues = animacionDe(copia.get(), i);
                // Fuera de las pistas, nada se pierde (el largo de fábrica puede no escribirse).
                for (const auto& [clave, valor] : antes.propiedades) {
                    // Tracks are compared further down, since their numbers may change, and the
                    // name is left out because writing sets it from the animation.
                    if (clave.startsWith(QLatin1String("tracks/")) || clave == QLatin1String("resource_name"))
                        continue;
                    QVERIFY2(despues.valor(clave) == valor || (clave == QLatin1String("length") && valor == 1.0),
                             qPrintable(aca + " " + clave));
                }
                // Las pistas vuelven todas, con todas sus claves: primero las de valores.
                QList<QMap<QString, QVariant>> esperadas;
                // Splits the original tracks in two while keeping the order within each group.
                // Joining them afterwards gives the order in which writing leaves them, so a node
                // with method, value and audio tracks is expected as value, method and audio.
                QList<QMap<QString, QVariant>> otras;
                for (const auto& p : pistasDe(antes))
                    (p.value("type") == QStringLiteral("value") ? esperadas : otras).append(p);
                esperadas += otras;
                QVERIFY2(pistasDe(despues) == esperadas, qPrintable(aca));
            }
        });
    }
    // These minimums keep the test from passing without having compared anything, for instance if
    // no scene in the corpus were found.
    QVERIFY2(nodos >= 20, qPrintable(QString::number(nodos)));
    QVERIFY(animaciones >= 60);
}

MI_TOLVO_PRUEBA(AnimacionesPrueba)
#include "animaciones_prueba.moc"
