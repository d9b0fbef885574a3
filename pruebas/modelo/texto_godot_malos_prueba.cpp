// Textos rotos, al azar o enormes: un mensaje claro o una lectura correcta,
// nunca un cuelgue ni una caída.
#include "modelo/texto_godot.h"

#include "comun/prueba.h"
#include "comun/reloj_cpu.h"

#include <QFile>
#include <QRandomGenerator>

using namespace tolvo;

namespace {

// Gives an empty string if the file does not open, so callers that need real content have to check
// it.
QString delCorpus(const QString& ruta) {
    QFile f(pruebas::compartido() + QStringLiteral("/corpus/godot-demo-projects/") + ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Pedazos de la sintaxis de los archivos, para armar textos casi válidos.
QString casiValido(quint32 semilla, int pedazos) {
    // The pieces mix whole sections with halves that open a string, a header or a list and never
    // close it. There is also an integer of twenty digits, too large for 64 bits.
    static const QStringList trozos{
        "[node name=\"", "\" type=\"Node2D\"", " parent=\"", "A", ".", "/", "]\n", "[", "]", "{", "}", "(", ")",
        "\"", "\\", " = ", "=", ",", ":", "\n", "\r\n", ";", " ", "1", "-2.5e3", "Vector2(", "ExtResource(\"1\")",
        "SubResource(\"s\")", "[ext_resource type=\"Texture2D\" path=\"res://a.png\" id=\"1\"]\n",
        "[sub_resource type=\"CircleShape2D\" id=\"s\"]\n", "[connection signal=\"a\" from=\".\" to=\".\" method=\"m\"]\n",
        "[editable path=\"", "groups=[\"", "&\"", "NodePath(\"", "Array[int]([", "ñ", "\xF0\x9F\x8E\xAE", "null",
        "99999999999999999999", "[gd_resource type=\"X\"]\n", "[resource]\n"};
    QRandomGenerator azar(semilla);
    QString t;
    for (int k = 0; k < pedazos; ++k)
        t += trozos[azar.bounded(trozos.size())];
    return t;
}

// Un archivo del corpus con unos pocos caracteres puestos o sacados al azar.
QString mutado(const QString& texto, quint32 semilla) {
    static const QString raros = QStringLiteral("[](){}\"\\=\n ,:;&a0_./\t");
    QRandomGenerator azar(semilla);
    QString t = texto;
    for (int k = 0; k < 1 + int(semilla % 6); ++k) {
        // Taken from the current size on each turn, so the position is still valid after earlier
        // insertions and removals.
        const int donde = azar.bounded(int(t.size()));
        if (azar.bounded(2))
            t.insert(donde, raros[azar.bounded(int(raros.size()))]);
        else
            t.remove(donde, 1);
    }
    return t;
}

QString bytesAlAzar(quint32 semilla, int cuantos) {
    QRandomGenerator azar(semilla);
    // The bytes start uninitialized, and the loop below sets each of them before they are read.
    QByteArray b(cuantos, Qt::Uninitialized);
    for (char& c : b)
        c = char(azar.bounded(256));
    // Invalid UTF-8 sequences become replacement characters, so the parser gets a well-formed
    // QString full of noise.
    return QString::fromUtf8(b);
}

// Diez megabytes: una raíz y miles de hijos con propiedades de varias líneas.
QString diezMegas() {
    QString t = QStringLiteral("[gd_scene format=3]\n\n[node name=\"R\" type=\"Node2D\"]\n\n");
    // arg() replaces every %1, so child k is called Nk and also has k as its x coordinate;
    // diezMegasSeLeen() checks both on the last child.
    const QString hijo = QStringLiteral(
        "[node name=\"N%1\" type=\"Sprite2D\" parent=\".\"]\n"
        "position = Vector2(%1, 2.5)\n"
        "datos = {\n\"a\": PackedFloat32Array(0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2),\n\"b\": \"texto\"\n}\n\n");
    // The size limit ends the loop, not k. The text is plain ASCII, so its characters are also its
    // bytes on disk.
    for (int k = 0; t.size() < 10 * 1024 * 1024; ++k)
        t += hijo.arg(k);
    return t;
}

}  // namespace

// Each row of malos() may be rejected or accepted. A rejection needs a known message, an
// acceptance needs a stable round trip, and both must fit in the time limit. diezMegasSeLeen()
// then checks the contents of one large valid scene.
class TextoGodotMalosPrueba : public QObject {
    Q_OBJECT
private slots:
    void malos_data();
    void malos();
    void diezMegasSeLeen();
};

void TextoGodotMalosPrueba::malos_data() {
    QTest::addColumn<QString>("texto");
    const QString medio = delCorpus(QStringLiteral("2d/role_playing_game/grid_movement/exploration.tscn"));
    // The cuts below need a long file; an absent one would give an empty text and stops the rows
    // here.
    QVERIFY(medio.size() > 50000);
    for (int k = 1; k < 12; ++k) {
        // Eleven cuts near each twelfth, moved by k characters: with 60000 characters and k = 3
        // the cut falls at 15000 + 3 = 15003.
        const int corte = medio.size() * k / 12 + k;
        QTest::addRow("cortado en %d", corte) << medio.left(corte);
    }
    const QString particulas = delCorpus(QStringLiteral("2d/particles/particles.tscn"));
    // The name and its parenthesis take 19 of the 40 characters, so the cut leaves 21 characters
    // of the array's contents.
    QTest::newRow("cortado en medio de un arreglo") << particulas.left(particulas.indexOf("PackedFloat32Array(") + 40);
    const QString jugador = delCorpus(QStringLiteral("2d/platformer/player/player.tscn"));
    const QString fuente = delCorpus(QStringLiteral("gui/translation/fonts/droid_sans.tres"));
    for (quint32 s = 1; s <= 40; ++s) {
        QTest::addRow("jugador mutado %u", s) << mutado(jugador, s);
        QTest::addRow("fuente mutada %u", s) << mutado(fuente, s);
    }
    for (quint32 s = 1; s <= 4; ++s)
        QTest::addRow("bytes al azar %u", s) << bytesAlAzar(s, 65536);
    // The valid header makes the noise arrive as a property value instead of failing at the start
    // of the text.
    QTest::newRow("bytes al azar tras un nodo") << QStringLiteral("[node name=\"R\" type=\"Node\"]\nx = ") + bytesAlAzar(9, 65536);
    // From 440 pieces with seed 1 to 1600 with seed 30.
    for (quint32 s = 1; s <= 30; ++s)
        QTest::addRow("casi válido %u", s) << casiValido(s, 400 + int(s) * 40);
    // Depth is the point of this row and the next ones: one recursive call per bracket could
    // exhaust the stack at 200000 levels.
    QTest::newRow("corchetes abiertos") << QString(200000, QLatin1Char('['));
    QTest::newRow("corchetes en un valor") << QStringLiteral("[node name=\"R\" type=\"Node\"]\na = ") + QString(200000, '[');
    QTest::newRow("llaves en un valor") << QStringLiteral("[node name=\"R\" type=\"Node\"]\na = ") + QString(200000, '{') +
                                               QString(200000, '}');
    QTest::newRow("paréntesis en un valor")
        << QStringLiteral("[node name=\"R\" type=\"Node\"]\na = ") + QStringLiteral("A(").repeated(100000);
    QTest::newRow("encabezado de diez megas") << QStringLiteral("[node name=\"R\" ") + QString(10 * 1024 * 1024, 'a');
    // Each pair is an escaped quote, so the group's string never closes and the reader reaches the
    // end of the text inside it.
    QTest::newRow("grupos con diez megas de comillas")
        << QStringLiteral("[node name=\"R\" type=\"Node\" groups=[\"") + QStringLiteral("\\\"").repeated(2 * 1024 * 1024);
    QTest::newRow("clave de diez megas") << QStringLiteral("[node name=\"R\" type=\"Node\"]\n") +
                                                QString(10 * 1024 * 1024, 'k') + QStringLiteral(" = 1\n");
    QTest::newRow("comilla sin cerrar en diez megas")
        << QStringLiteral("[node name=\"R\" type=\"Node\"]\na = \"") + diezMegas();
    // All the parents come first and all their children after. Looking for each parent one sibling
    // at a time would take about 30000 × 30000 / 2 = 450 million comparisons.
    QString anchura = QStringLiteral("[node name=\"R\" type=\"Node\"]\n");
    for (int k = 0; k < 30000; ++k)
        anchura += QStringLiteral("[node name=\"N%1\" type=\"Node\" parent=\".\"]\n").arg(k);
    for (int k = 0; k < 30000; ++k)
        anchura += QStringLiteral("[node name=\"H\" type=\"Node\" parent=\"N%1\"]\n").arg(k);
    QTest::newRow("padres lejos de sus hijos") << anchura;
    // Miles de niveles: la ruta de cada padre crece, y con ella el archivo.
    QString hondo = QStringLiteral("[node name=\"R\" type=\"Node\"]\n[node name=\"a\" parent=\".\"]\n");
    QString ruta = QStringLiteral("a");
    // The parent paths measure 1, 3, 5… up to 5999 characters, nine million in all, so even the
    // input grows with the square of the depth.
    for (int k = 0; k < 3000; ++k, ruta += QStringLiteral("/a"))
        hondo += QStringLiteral("[node name=\"a\" parent=\"") + ruta + QStringLiteral("\"]\n");
    QTest::newRow("árbol de tres mil niveles") << hondo;
    QTest::newRow("solo saltos de línea") << QString(1000000, QLatin1Char('\n'));
    QTest::newRow("solo retornos") << QString(1000000, QLatin1Char('\r'));
    // A thousand null characters: the QString has length 1000 and is not empty, so a reader cannot
    // treat it as a C string.
    QTest::newRow("nulos") << QString(1000, QChar(0));
    QTest::newRow("marca de orden sola") << QString(QChar(0xFEFF));
    // Copied first because replace() changes the string in place and medio is const.
    QTest::newRow("corpus con CR LF") << QString(medio).replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

void TextoGodotMalosPrueba::malos() {
    QFETCH(QString, texto);
    // Only messages with fixed text are listed; those that carry a name or a version are matched
    // by their beginning below.
    static const QStringList mensajes{
        QStringLiteral("La escena tiene dos nodos raíz."), QStringLiteral("La escena está vacía."),
        QStringLiteral("Es un recurso de Godot, no una escena."),
        QStringLiteral("No es una escena de texto: parece un archivo binario o dañado."),
        QStringLiteral("La escena no tiene ningún nodo: puede estar cortada o no ser una escena de Godot."),
        QStringLiteral("La escena está hecha con Godot 3: abrila con Godot 4 y guardala de nuevo.")};
    // Started after the row's text is fetched, so it covers the reading and writing of both the
    // scene and the resource.
    pruebas::RelojDeCpu reloj;
    QString error;
    auto e = Escena::leer(texto, &error);
    if (!e) {
        // The path message must stay on one line even when the broken text has line breaks inside
        // a path. The failure shows 200 characters because the input can be megabytes long.
        QVERIFY2(mensajes.contains(error) ||
                     error.startsWith(QStringLiteral("La escena tiene una sección que Mi Tolvo no conoce (")) ||
                     error.startsWith(QStringLiteral("La escena está hecha con una versión de Godot más nueva")) ||
                     (error.startsWith(QStringLiteral("No se encontró dónde va «")) &&
                      error.endsWith(QStringLiteral("».")) && !error.contains('\n')),
                 qPrintable(error.left(200)));
    } else {
        // Lo que se leyó se escribe, y lo escrito se lee igual.
        const QString escrito = e->escribir();
        auto otra = Escena::leer(escrito, &error);
        QVERIFY2(otra, qPrintable(error.left(200)));
        QCOMPARE(otra->escribir(), escrito);
    }
    // The same text also goes through the resource reader, even when it is a scene. Its error is
    // not checked, only that whatever it returned is written in a stable form.
    const Interno r = leerRecurso(texto);
    const QString escrito = escribirRecurso(r);
    QCOMPARE(escribirRecurso(leerRecurso(escrito)), escrito);
    const qint64 ms = reloj.milisegundos();
    QVERIFY2(ms < 20000, qPrintable(QString::number(ms)));
}

void TextoGodotMalosPrueba::diezMegasSeLeen() {
    const QString texto = diezMegas();
    auto e = Escena::leer(texto);
    QVERIFY(e);
    // The root is also a [node section, hence the minus one. Numbering starts at 0, so with two
    // children the last is N1.
    const int hijos = int(texto.count(QStringLiteral("[node"))) - 1;
    QCOMPARE(e->raiz->hijos.size(), hijos);
    const Nodo* ultimo = e->raiz->hijos.last();
    QCOMPARE(ultimo->nombre, QStringLiteral("N%1").arg(hijos - 1));
    QCOMPARE(ultimo->propiedades.value("position"), QVariant(QPointF(hijos - 1, 2.5)));
    // The value spans several lines in the text; it has to arrive as a dictionary and not as raw
    // text.
    QCOMPARE(ultimo->propiedades.value("datos").metaType(), QMetaType::fromType<Diccionario>());
    const QString escrito = e->escribir();
    QCOMPARE(Escena::leer(escrito)->escribir(), escrito);
}

MI_TOLVO_PRUEBA(TextoGodotMalosPrueba)
#include "texto_godot_malos_prueba.moc"
