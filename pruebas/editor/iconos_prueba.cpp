/*
 * Draws the editor's icons into 32 × 32 images and checks their pixels: size and transparent
 * corners, main colour, shape, and that different names or node types do not share a drawing. The
 * helpers reduce a QIcon to one of three views (full image, alpha mask, most frequent opaque
 * colour), and each slot picks the view that suits its question. The slots with a `_data` partner
 * run once per row of that table. Whether an icon is kept between calls is judged by cacheKey,
 * since two equal drawings can still be separate icons.
 */
#include "editor/iconos.h"

#include "comun/prueba.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cmath>

namespace {

// "archivo" is left out because it is the drawing that unknown names also get. The slots that want
// it append it to their own copy, so this shared list stays unchanged.
const QStringList& nombresDeInterfaz() {
    static const QStringList nombres = {"seleccionar", "mover", "rotar", "escalar", "ejecutar", "ejecutar_escena",
                                        "detener", "agregar", "guion", "escena", "carpeta", "imagen", "sonido",
                                        "ojo", "ojo_cerrado", "aviso", "buscar"};
    return nombres;
}

QImage imagen(const QIcon& icono) {
    // One fixed format for all comparisons: QImage equality also looks at the format, and ARGB32
    // keeps the colour unpremultiplied, so pixel() can be compared with plain colour values.
    return icono.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Solo la forma, sin el color.
QImage forma(const QIcon& icono) {
    // Alpha8 keeps the alpha channel alone, so the same drawing in two colours gives equal images.
    return imagen(icono).convertToFormat(QImage::Format_Alpha8);
}

// El color que más se repite entre los puntos del todo opacos.
QColor colorPrincipal(const QIcon& icono) {
    const QImage img = imagen(icono);
    // Edge points blended by antialiasing have alpha below 255 and are skipped; otherwise their
    // mixed tones would enter the count.
    QHash<QRgb, int> cuenta;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) == 255)
                ++cuenta[img.pixel(x, y)];
    // With no fully opaque point this stays 0, a transparent black that matches none of the
    // expected colours, which are opaque.
    QRgb mejor = 0;
    int veces = 0;
    // The hash has no fixed order and a tie keeps the first one found, so an icon tested this way
    // needs one colour clearly ahead of the rest.
    for (auto it = cuenta.cbegin(); it != cuenta.cend(); ++it)
        if (it.value() > veces) {
            mejor = it.key();
            veces = it.value();
        }
    return QColor::fromRgba(mejor);
}

bool opaco(const QImage& img, int x, int y) {
    // A point counts from alpha 129 up, so an edge that is half covered or less is taken as empty.
    return qAlpha(img.pixel(x, y)) > 128;
}

}  // namespace

// Qt Test finds the private slots through the meta-object and pairs `colores` with `colores_data`
// by name, so both must be renamed together. As Q_OBJECT sits in a .cpp, the .moc include at the
// end is needed.
class IconosPrueba : public QObject {
    Q_OBJECT
private slots:
    void lienzo();
    void todosDistintos();
    void desconocidoEsHoja();
    void ojos();
    void colores_data();
    void colores();
    void deNodo_data();
    void deNodo();
    void dibujosDeNodoDistintos();
    void nodosGuardados();
};

// Cada ícono es de 32 × 32, con el fondo transparente y algo dibujado.
void IconosPrueba::lienzo() {
    QStringList nombres = nombresDeInterfaz();
    nombres << QStringLiteral("archivo");
    for (const QString& nombre : nombres) {
        const QIcon i = tolvo::icono(nombre);
        // The message carries the name, because the loop would not otherwise show which icon
        // failed.
        QVERIFY2(i.availableSizes().contains(QSize(32, 32)), qPrintable(nombre));
        const QImage img = imagen(i);
        // Checked before reading points: the coordinates below go up to 31 and need the full size.
        QCOMPARE(img.size(), QSize(32, 32));
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(img.pixel(31, 31)), 0);
        int tinta = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                tinta += opaco(img, x, y);
        // At least 21 of the 1024 points must be opaque, so an empty or nearly empty canvas fails.
        QVERIFY2(tinta > 20, qPrintable(nombre));
    }
}

// Un nombre mal puesto en la tabla daría la hoja por defecto o el dibujo de otro.
void IconosPrueba::todosDistintos() {
    QStringList nombres = nombresDeInterfaz();
    nombres << QStringLiteral("archivo");
    // Starting j at i + 1 compares each pair once: 18 names give 153 pairs. Here the full image
    // counts, so two icons with one shape in different colours are accepted.
    for (int i = 0; i < nombres.size(); ++i)
        for (int j = i + 1; j < nombres.size(); ++j)
            QVERIFY2(imagen(tolvo::icono(nombres[i])) != imagen(tolvo::icono(nombres[j])),
                     qPrintable(nombres[i] + QStringLiteral(" = ") + nombres[j]));
}

void IconosPrueba::desconocidoEsHoja() {
    const QIcon archivo = tolvo::icono(QStringLiteral("archivo"));
    // The same key on a second call means that the stored icon came back, not a new drawing of it.
    QCOMPARE(tolvo::icono(QStringLiteral("archivo")).cacheKey(), archivo.cacheKey());
    QCOMPARE(imagen(tolvo::icono(QStringLiteral("cualquier cosa"))), imagen(archivo));
    // A null name must take the same path as an unknown one.
    QCOMPARE(imagen(tolvo::icono(QString())), imagen(archivo));
    // The drawing is the same but the icon is not: an unknown name does not get the very icon of
    // "archivo".
    QVERIFY(tolvo::icono(QStringLiteral("cualquier cosa")).cacheKey() != archivo.cacheKey());
    // El borde de la hoja, con su esquina cortada arriba a la derecha.
    const QImage img = imagen(archivo);
    // Left side, right side and top edge. The point (24, 4) lies inside that frame but must be
    // empty, which proves the cut corner.
    QVERIFY(opaco(img, 7, 16) && opaco(img, 25, 16) && opaco(img, 16, 3));
    QVERIFY(!opaco(img, 24, 4));
}

// Comparten el contorno; solo "ojo" tiene pupila y solo "ojo_cerrado" la raya.
void IconosPrueba::ojos() {
    const QImage abierto = imagen(tolvo::icono(QStringLiteral("ojo")));
    const QImage cerrado = imagen(tolvo::icono(QStringLiteral("ojo_cerrado")));
    // The centre of (14, 14) is about 2.1 from (16, 16), inside the pupil; (24, 8) is about 0.7
    // from the diagonal of the stroke and far from the pupil.
    QVERIFY(opaco(abierto, 14, 14));
    QVERIFY(!opaco(cerrado, 14, 14));
    QVERIFY(opaco(cerrado, 24, 8));
    QVERIFY(!opaco(abierto, 24, 8));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Distance from the centre of the point, hence the + 0.5, to the line x + y = 32. For
            // (24, 8): |24.5 + 8.5 - 32| / √2 ≈ 0.71.
            const double aLaRaya = std::abs(x + 0.5 + y + 0.5 - 32) / std::sqrt(2.0);
            const double aLaPupila = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
            // The margins of 3 and 6 leave out the stroke and the pupil with their soft edges;
            // everything beyond must match exactly, colour included.
            if (aLaRaya > 3 && aLaPupila > 6)
                QVERIFY2(abierto.pixel(x, y) == cerrado.pixel(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

void IconosPrueba::colores_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QColor>("color");
    // QColor built from a number like this ignores its alpha and is opaque, as the points counted
    // by colorPrincipal are.
    QTest::newRow("ejecutar") << "ejecutar" << QColor(0x5aac6e);
    QTest::newRow("ejecutar la escena") << "ejecutar_escena" << QColor(0x5aac6e);
    QTest::newRow("detener") << "detener" << QColor(0xe06c6c);
    QTest::newRow("carpeta") << "carpeta" << QColor(0xc8a95a);
    QTest::newRow("aviso") << "aviso" << QColor(0x57b3ff);
    QTest::newRow("guion") << "guion" << QColor(0xe8ede8);
    QTest::newRow("seleccionar") << "seleccionar" << QColor(0xe8ede8);
    QTest::newRow("archivo") << "archivo" << QColor(0xe8ede8);
}

void IconosPrueba::colores() {
    QFETCH(QString, nombre);
    QFETCH(QColor, color);
    QCOMPARE(colorPrincipal(tolvo::icono(nombre)), color);
}

void IconosPrueba::deNodo_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("mismaForma");    // otro tipo con el mismo dibujo; vacío si es solo suyo
    QTest::addColumn<QString>("otraForma");     // un tipo con otro dibujo
    // In these rows the 2D types, TileMapLayer among them, expect the first colour, the interface
    // ones the second, and the rest, even an unknown type, the third.
    const QColor dosD(0x8da5f3), control(0x8eef97), otro(0xe0e0e0);
    QTest::newRow("luz 2D") << "PointLight2D" << dosD << "SpotLight3D" << "Node";
    QTest::newRow("sonido 2D") << "AudioStreamPlayer2D" << dosD << "AudioStreamPlayer" << "Node";
    QTest::newRow("sonido") << "AudioStreamPlayer" << otro << "AudioStreamPlayer2D" << "PointLight2D";
    QTest::newRow("control") << "Control" << control << "Panel" << "Node";
    QTest::newRow("panel") << "Panel" << control << "VBoxContainer" << "Label";
    QTest::newRow("nodo") << "Node" << otro << "TipoQueNoExiste" << "Control";
    QTest::newRow("no está en el catálogo") << "TipoQueNoExiste" << otro << "Node" << "Node2D";
    // Node2D has a drawing of its own, while Marker2D in the next row falls back to the circle of
    // Node with the 2D colour.
    QTest::newRow("nodo 2D") << "Node2D" << dosD << "" << "Marker2D";
    QTest::newRow("otro 2D es círculo") << "Marker2D" << dosD << "Node" << "Node2D";
    QTest::newRow("imagen de control") << "TextureRect" << control << "Sprite2D" << "Panel";
    QTest::newRow("letra") << "Label" << control << "RichTextLabel" << "Panel";
    QTest::newRow("botón") << "TextureButton" << control << "Button" << "Panel";
    QTest::newRow("personaje") << "CharacterBody2D" << dosD << "" << "Marker2D";
    QTest::newRow("forma") << "CollisionShape2D" << dosD << "" << "Area2D";
    QTest::newRow("área") << "Area2D" << dosD << "" << "Marker2D";
    QTest::newRow("bloque") << "StaticBody2D" << dosD << "" << "Marker2D";
    QTest::newRow("pelota") << "RigidBody2D" << dosD << "" << "Marker2D";
    QTest::newRow("cámara") << "Camera2D" << dosD << "" << "Marker2D";
    QTest::newRow("baldosas") << "TileMapLayer" << dosD << "" << "Marker2D";
    QTest::newRow("animación") << "AnimationPlayer" << otro << "" << "Node";
    QTest::newRow("reloj") << "Timer" << otro << "" << "Node";
}

void IconosPrueba::deNodo() {
    QFETCH(QString, tipo);
    QFETCH(QColor, color);
    QFETCH(QString, mismaForma);
    QFETCH(QString, otraForma);
    const QIcon i = tolvo::iconoDeNodo(tipo);
    QVERIFY(i.availableSizes().contains(QSize(32, 32)));
    QCOMPARE(colorPrincipal(i), color);
    // Only the shape is compared because the partner may have another colour: AudioStreamPlayer2D
    // and AudioStreamPlayer share a drawing but not a colour.
    if (!mismaForma.isEmpty())
        QCOMPARE(forma(i), forma(tolvo::iconoDeNodo(mismaForma)));
    // This runs for every row, so `otraForma` can't be left empty the way `mismaForma` can.
    QVERIFY(forma(i) != forma(tolvo::iconoDeNodo(otraForma)));
}

// Un tipo por dibujo de la tabla: si uno diera el dibujo de otro (o el círculo de cualquier
// tipo), dos formas serían iguales.
void IconosPrueba::dibujosDeNodoDistintos() {
    // Node stands for the default circle, so a type that lost its drawing would equal it. A new
    // drawing needs one type added here; two types that share a drawing would fail.
    const QStringList tipos{"CharacterBody2D", "Sprite2D",         "CollisionShape2D", "Area2D",
                            "StaticBody2D",    "RigidBody2D",      "Camera2D",         "TileMapLayer",
                            "AnimationPlayer", "Timer",            "Label",            "Button",
                            "AudioStreamPlayer", "PointLight2D",   "Node2D",           "Panel",
                            "Node"};
    for (int i = 0; i < tipos.size(); ++i)
        for (int j = i + 1; j < tipos.size(); ++j)
            QVERIFY2(forma(tolvo::iconoDeNodo(tipos[i])) != forma(tolvo::iconoDeNodo(tipos[j])),
                     qPrintable(tipos[i] + QStringLiteral(" = ") + tipos[j]));
}

void IconosPrueba::nodosGuardados() {
    const QIcon a = tolvo::iconoDeNodo(QStringLiteral("Sprite2D"));
    // Equal keys show that the second request was answered with the stored icon.
    QCOMPARE(tolvo::iconoDeNodo(QStringLiteral("Sprite2D")).cacheKey(), a.cacheKey());
    // Los dos cachés no se mezclan: un tipo y un nombre iguales dan íconos distintos.
    QVERIFY(tolvo::icono(QStringLiteral("Sprite2D")).cacheKey() != a.cacheKey());
}

MI_TOLVO_PRUEBA(IconosPrueba)
#include "iconos_prueba.moc"
