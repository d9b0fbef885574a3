/*
 * Checks what a 2D view works out from a scene tree: transforms, bounding boxes, animation frames,
 * loaded images, the cell under a point and the tree with its instances expanded. Simple cases set
 * proyecto on the view and ask for the box of a loose node. The others call mostrar and then
 * resolver, which builds the tree of copies in resuelta along with two maps: copia goes from an
 * edited node to its copy and origen from a copy back to the edited node. The edited nodes must
 * come out of this unchanged.
 */
#include "editor/vistas/vista2d.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "editor/vistas/geometria_2d.h"
#include "escenas_2d.h"
#include "modelo/cuadros.h"

#include <cmath>

using pruebas2d::nodo;
using tolvo::Nodo;
using tolvo::Vista2D;
using Props = QMap<QString, QVariant>;

namespace {

// The root carries its own position and scale, so the tests can tell a value inherited from here
// from one written on the instancing node.
const QString kMoneda = QStringLiteral(
    "[gd_scene format=3]\n"
    "\n"
    "[ext_resource type=\"Texture2D\" path=\"res://moneda.png\" id=\"1\"]\n"
    "\n"
    "[node name=\"Moneda\" type=\"Sprite2D\"]\n"
    "position = Vector2(5, 5)\n"
    "scale = Vector2(3, 3)\n"
    "texture = ExtResource(\"1\")\n"
    "\n"
    "[node name=\"Forma\" type=\"CollisionShape2D\" parent=\".\"]\n");

// Its child instances the same file, so expanding it without a limit would never end.
const QString kYo = QStringLiteral(
    "[gd_scene format=3]\n"
    "\n"
    "[ext_resource type=\"PackedScene\" path=\"res://yo.tscn\" id=\"1\"]\n"
    "\n"
    "[node name=\"Yo\" type=\"Node2D\"]\n"
    "\n"
    "[node name=\"Otra\" parent=\".\" instance=ExtResource(\"1\")]\n");

// Packs animations and the image paths of their frames into a sprite_frames value. The order is
// kept and an animation with no images stays in the list, and the search for a fallback frame
// depends on both.
QVariant cuadros(const QList<std::pair<QString, QStringList>>& animaciones) {
    QList<tolvo::AnimacionDeCuadros> lista;
    for (const auto& [nombre, imagenes] : animaciones) {
        tolvo::AnimacionDeCuadros a;
        a.nombre = nombre;
        for (const QString& img : imagenes)
            a.cuadros.append(tolvo::Cuadro{pruebas2d::textura(img), 1.0});
        lista.append(a);
    }
    return tolvo::escribirCuadros(lista);
}

}  // namespace

class Vista2DGeometriaPrueba : public QObject {
    Q_OBJECT

private slots:
    void transformaciones();
    void rectangulos_data();
    void rectangulos();
    void rectangulosConImagen_data();
    void rectangulosConImagen();
    void textosMinimos();
    void baldosasOcupadas();
    void cuadroActual_data();
    void cuadroActual();
    void instancias();
    void instanciaQueFalta();
    void escenaQueSeInstanciaASiMisma();
    void vistaPreviaSoloEnLaCopia();
    void cajaDeInstanciaConHijos();
    void imagenCambiadaEnDisco();
    void celdaBajoUnPunto_data();
    void celdaBajoUnPunto();
    void redondeos_data();
    void redondeos();
};

void Vista2DGeometriaPrueba::transformaciones() {
    // Un Node (ni 2D ni Control) en el medio no mueve a sus hijos, aunque tenga position.
    std::unique_ptr<Nodo> raiz(nodo(nullptr, "Raiz", "Node2D", {{"position", QPointF(10, 0)}}));
    Nodo* medio = nodo(raiz.get(), "Medio", "Node", {{"position", QPointF(1000, 1000)}});
    Nodo* hijo = nodo(medio, "Hijo", "Node2D",
                      {{"position", QPointF(5, 0)}, {"rotation", M_PI / 2}, {"scale", QPointF(2, 2)}});
    Nodo* raro = nodo(hijo, "Raro", "TipoQueNoExiste", {{"position", QPointF(7, 7)}});

    // The type decides whether position counts: a plain Node and an unknown type both give the
    // identity although they have one written.
    QVERIFY(tolvo::geometria::local(medio).isIdentity());
    QVERIFY(tolvo::geometria::local(raro).isIdentity());
    // (1, 0) se escala a (2, 0), gira a (0, 2), se corre a (5, 2) y después a (15, 2).
    const QPointF p = tolvo::geometria::global(hijo).map(QPointF(1, 0));
    // The global transform includes that of the root, whose x = 10 takes the 5 to 15. The
    // tolerance covers the rounding error of turning by π/2.
    QVERIFY2(std::abs(p.x() - 15) < 1e-9 && std::abs(p.y() - 2) < 1e-9,
             qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
    // Un valor que no es un punto cuenta como cero.
    Nodo* roto = nodo(raiz.get(), "Roto", "Node2D", {{"position", QStringLiteral("hola")}});
    // The point comes back unmoved, so an unusable position neither fails nor shifts the node.
    QCOMPARE(tolvo::geometria::local(roto).map(QPointF(1, 1)), QPointF(1, 1));
}

void Vista2DGeometriaPrueba::rectangulos_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<Props>("propiedades");
    QTest::addColumn<QRectF>("esperado");

    // The circle has a radius of 10, hence a box of side 20; the rectangle gives its full size,
    // not half of it. Both are centred on the node.
    const QVariant circulo = pruebas2d::forma("CircleShape2D", QPointF(), 10);
    const QVariant caja = pruebas2d::forma("RectangleShape2D", QPointF(30, 20), 0);
    QTest::newRow("círculo") << "CollisionShape2D" << Props{{"shape", circulo}} << QRectF(-10, -10, 20, 20);
    QTest::newRow("rectángulo") << "CollisionShape2D" << Props{{"shape", caja}} << QRectF(-15, -10, 30, 20);
    // Without a shape a 16 × 16 marker is left, so the node can still be seen and hit.
    QTest::newRow("forma sin shape") << "CollisionShape2D" << Props{} << QRectF(-8, -8, 16, 16);
    // The visible area is divided by the zoom: 1152 × 648 at zoom 2 is 576 × 324, centred on the
    // camera.
    QTest::newRow("cámara con zoom 2") << "Camera2D" << Props{{"zoom", QPointF(2, 2)}} << QRectF(-288, -162, 576, 324);
    // Zoom 0 must not divide by zero. The expected box is 1152 × 100 by 648 × 100, the same as for
    // a zoom of 0.01.
    QTest::newRow("cámara con zoom 0") << "Camera2D" << Props{{"zoom", QPointF(0, 0)}}
                                       << QRectF(-57600, -32400, 115200, 64800);
    QTest::newRow("luz") << "PointLight2D" << Props{} << QRectF(-32, -32, 64, 64);
    QTest::newRow("panel con tamaño") << "Panel" << Props{{"size", QPointF(100, 50)}} << QRectF(0, 0, 100, 50);
    // A size with one side at zero is discarded whole: the result is the 40 × 40 default and not
    // 100 × 40.
    QTest::newRow("panel sin alto") << "Panel" << Props{{"size", QPointF(100, 0)}} << QRectF(0, 0, 40, 40);
    // A null rectangle means that the node has nothing to draw by itself, which is different from
    // the markers of the other rows.
    QTest::newRow("nodo 2D sin dibujo") << "Node2D" << Props{} << QRectF();
    QTest::newRow("nodo común") << "Node" << Props{} << QRectF();
    QTest::newRow("sprite sin textura") << "Sprite2D" << Props{} << QRectF(-16, -16, 32, 32);
    // A texture that cannot be loaded gives the same marker as no texture at all.
    QTest::newRow("sprite con textura que falta")
        << "Sprite2D" << Props{{"texture", pruebas2d::textura("res://no_esta.png")}} << QRectF(-16, -16, 32, 32);
    QTest::newRow("rectángulo de textura sin textura") << "TextureRect" << Props{} << QRectF(0, 0, 40, 40);
    QTest::newRow("capa sin celdas") << "TileMapLayer" << Props{} << QRectF();
    QTest::newRow("animado sin cuadros") << "AnimatedSprite2D" << Props{} << QRectF(-16, -16, 32, 32);
}

void Vista2DGeometriaPrueba::rectangulos() {
    QFETCH(QString, tipo);
    QFETCH(Props, propiedades);
    QFETCH(QRectF, esperado);
    pruebas2d::ProyectoDePrueba p;
    Vista2D vista;
    // With the project set, limites works on a loose node: neither a document nor resolver is
    // needed.
    vista.proyecto = &p.proyecto;
    std::unique_ptr<Nodo> n(nodo(nullptr, "N", tipo, propiedades));
    QCOMPARE(vista.limites(n.get()), esperado);
}

void Vista2DGeometriaPrueba::rectangulosConImagen_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<Props>("propiedades");
    QTest::addColumn<QRectF>("esperado");

    const QVariant img = pruebas2d::textura("res://hoja.png");  // 64 × 32
    // One frame of the sheet counts, not the whole image: 64 / 4 = 16 wide, so it runs from -8 to
    // 8.
    QTest::newRow("hoja de 4 centrada") << "Sprite2D" << Props{{"texture", img}, {"hframes", 4}} << QRectF(-8, -16, 16, 32);
    // Zero columns count as one, which avoids dividing by zero.
    QTest::newRow("hframes 0 es la imagen entera")
        << "Sprite2D" << Props{{"texture", img}, {"hframes", 0}} << QRectF(-32, -16, 64, 32);
    QTest::newRow("sin centrar, con offset") << "Sprite2D"
                                             << Props{{"texture", img}, {"centered", false}, {"offset", QPointF(5, 6)}}
                                             << QRectF(5, 6, 64, 32);
    // The offset is added after centring: -32 + 5 = -27 and -16 + 6 = -10. Without centring it is
    // the top left corner itself.
    QTest::newRow("centrada con offset") << "Sprite2D" << Props{{"texture", img}, {"offset", QPointF(5, 6)}}
                                         << QRectF(-27, -10, 64, 32);
    // The frame width 64 / 3 is not rounded to whole pixels; truncating it to 21 would fail this
    // row.
    QTest::newRow("hoja de 3 × 2") << "Sprite2D" << Props{{"texture", img}, {"hframes", 3}, {"vframes", 2}}
                                   << QRectF(-32.0 / 3, -8, 64.0 / 3, 16);
    QTest::newRow("rectángulo de textura") << "TextureRect" << Props{{"texture", img}} << QRectF(0, 0, 64, 32);
    // An explicit size replaces that of the texture even when it is smaller.
    QTest::newRow("rectángulo de textura con size")
        << "TextureRect" << Props{{"texture", img}, {"size", QPointF(10, 7)}} << QRectF(0, 0, 10, 7);
    QTest::newRow("un atlas no es una imagen para el sprite")
        << "Sprite2D" << Props{{"texture", tolvo::pedazoDeImagen("res://hoja.png", QRectF(0, 0, 8, 8))}}
        << QRectF(-16, -16, 32, 32);
}

void Vista2DGeometriaPrueba::rectangulosConImagen() {
    QFETCH(QString, tipo);
    QFETCH(Props, propiedades);
    QFETCH(QRectF, esperado);
    pruebas2d::ProyectoDePrueba p;
    p.imagen("res://hoja.png", 64, 32);
    Vista2D vista;
    std::unique_ptr<Nodo> n(nodo(nullptr, "N", tipo, propiedades));
    // Sin proyecto no hay imágenes: el marcador de su tipo.
    QCOMPARE(vista.imagen("res://hoja.png").isNull(), true);
    // The path was already asked for without a project. That null result must not stick, or the
    // image would not appear now.
    vista.proyecto = &p.proyecto;
    QCOMPARE(vista.limites(n.get()), esperado);
}

void Vista2DGeometriaPrueba::textosMinimos() {
    Vista2D vista;
    std::unique_ptr<Nodo> raiz(nodo(nullptr, "Raiz", "Control"));
    const QRectF etiqueta = vista.limites(nodo(raiz.get(), "Etiqueta", "Label"));
    QCOMPARE(etiqueta.topLeft(), QPointF(0, 0));
    QCOMPARE(etiqueta.width(), 8.0);
    // The height depends on the font installed on the machine, so it gets a lower bound instead of
    // an exact value.
    QVERIFY(etiqueta.height() >= 23);
    const QRectF boton = vista.limites(nodo(raiz.get(), "Boton", "Button"));
    QCOMPARE(boton.width(), 16.0);
    QVERIFY(boton.height() >= 31);
    // El size agranda, nunca achica.
    const QRectF ancho = vista.limites(nodo(raiz.get(), "Ancho", "Button", {{"size", QPointF(200, 10)}}));
    // The width asked for, 200, wins over the minimum, but a height of 10 is below it and the
    // button keeps the height of the empty one.
    QCOMPARE(ancho.width(), 200.0);
    QCOMPARE(ancho.height(), boton.height());
    // Una letra más grande mide más.
    Nodo* chico = nodo(raiz.get(), "Chico", "Label", {{"text", QStringLiteral("Hola mundo")}});
    Nodo* grande = nodo(raiz.get(), "Grande", "Label",
                        {{"text", QStringLiteral("Hola mundo")}, {"theme_override_font_sizes/font_size", 48}});
    // The factor of 2 leaves room for fonts with different metrics while still requiring that the
    // size override takes effect.
    QVERIFY(vista.limites(grande).width() > 2 * vista.limites(chico).width());
}

void Vista2DGeometriaPrueba::baldosasOcupadas() {
    Vista2D vista;
    std::unique_ptr<Nodo> capa(nodo(nullptr, "Capa", "TileMapLayer",
                                    {{"tile_set", pruebas2d::juegoDeBaldosas("res://b.png", 16, 16)},
                                     {"tile_map_data", pruebas2d::celdas({{QPoint(0, 0), QPoint(0, 0)},
                                                                          {QPoint(2, 1), QPoint(1, 0)}})}}));
    // The box spans from the first to the last occupied cell, empty ones included: columns 0 to 2
    // and rows 0 to 1 at 16 each give 48 × 32.
    QCOMPARE(vista.limites(capa.get()), QRectF(0, 0, 48, 32));
    // The new data replaces the old on the same node, so a box remembered from the earlier call
    // would fail here. Cell (-1, -2) starts at (-16, -32).
    capa->propiedades.insert("tile_map_data", pruebas2d::celdas({{QPoint(-1, -2), QPoint(0, 0)}}));
    QCOMPARE(vista.limites(capa.get()), QRectF(-16, -32, 16, 16));
}

void Vista2DGeometriaPrueba::cuadroActual_data() {
    QTest::addColumn<QVariant>("animacion");
    QTest::addColumn<int>("cuadro");
    QTest::addColumn<int>("ancho");  // cada cuadro tiene su ancho: 10, 20, 30, 40

    const QVariant camina = QVariant::fromValue(tolvo::NombreClave{"camina"});
    QTest::newRow("cuadro 1") << camina << 1 << 20;
    // The index is clamped to the frames there are: 99 becomes the fourth, 40 wide, and -1 the
    // first, 10 wide.
    QTest::newRow("cuadro 99 es el último") << camina << 99 << 40;
    QTest::newRow("cuadro -1 es el primero") << camina << -1 << 10;
    // The animation name may come as a NombreClave or as plain text, and both must find the same
    // one.
    QTest::newRow("nombre como texto común") << QVariant(QStringLiteral("camina")) << 2 << 30;
    // A width of 5 is the frame of "quieta". Its only frame is used even though frame 2 was asked
    // for.
    QTest::newRow("animación sin cuadros") << QVariant::fromValue(tolvo::NombreClave{"vacia"}) << 2 << 5;
    QTest::newRow("animación que no existe") << QVariant(QStringLiteral("vuela")) << 0 << 5;
}

void Vista2DGeometriaPrueba::cuadroActual() {
    QFETCH(QVariant, animacion);
    QFETCH(int, cuadro);
    QFETCH(int, ancho);
    pruebas2d::ProyectoDePrueba p;
    // The width identifies the image, so comparing widths tells which frame was picked.
    for (int w : {5, 10, 20, 30, 40})
        p.imagen(QStringLiteral("res://c%1.png").arg(w), w, 8);
    // La primera animación con cuadros es "quieta": de ahí sale el cuadro cuando no se encuentra la pedida.
    const QVariant marcos = cuadros({{"vacia", {}},
                                     {"quieta", {"res://c5.png"}},
                                     {"camina", {"res://c10.png", "res://c20.png", "res://c30.png", "res://c40.png"}}});
    std::unique_ptr<Nodo> n(
        nodo(nullptr, "N", "AnimatedSprite2D", {{"sprite_frames", marcos}, {"animation", animacion}, {"frame", cuadro}}));
    Vista2D vista;
    // Without a project the images cannot be loaded, and the result is a null image instead of a
    // failure.
    QVERIFY(vista.cuadroActual(n.get()).isNull());
    vista.proyecto = &p.proyecto;
    QCOMPARE(vista.cuadroActual(n.get()).width(), ancho);
    // The box is that of the current frame, centred: for a width of 5 it runs from -2.5 to 2.5.
    QCOMPARE(vista.limites(n.get()), QRectF(-ancho / 2.0, -4, ancho, 8));
}

void Vista2DGeometriaPrueba::instancias() {
    pruebas2d::ProyectoDePrueba p;
    p.imagen("res://moneda.png", 10, 10);
    p.texto("res://moneda.tscn", kMoneda);
    Nodo* raiz = nodo(nullptr, "Raiz", "Node2D");
    Nodo* moneda = nodo(raiz, "Moneda", "", {{"position", QPointF(100, 50)}});
    moneda->instancia = "res://moneda.tscn";
    Nodo* extra = nodo(moneda, "Extra", "Node2D");
    auto doc = pruebas2d::documento(raiz);
    Vista2D vista;
    vista.mostrar(doc.get(), &p.proyecto);
    // The copies exist after this call; before it copia and origen have nothing to say about this
    // document.
    vista.resolver();

    const Nodo* copia = vista.copia.value(moneda);
    QVERIFY(copia);
    QVERIFY(copia != moneda);
    // The copy is already expanded: it takes its type from the root of the inner scene and its
    // instancia is empty, so it can be drawn like an ordinary node.
    QCOMPARE(copia->tipo, QStringLiteral("Sprite2D"));
    QVERIFY(copia->instancia.isEmpty());
    // Lo que escribe el nodo que instancia pisa lo de la raíz de adentro; lo demás se hereda.
    QCOMPARE(copia->propiedades.value("position").toPointF(), QPointF(100, 50));
    QCOMPARE(copia->propiedades.value("scale").toPointF(), QPointF(3, 3));
    // The box is in the node's own space: the image is 10 × 10 and the scale of 3 is not applied
    // here.
    QCOMPARE(vista.limites(copia), QRectF(-5, -5, 10, 10));
    // Primero los hijos de adentro, después los propios.
    QCOMPARE(copia->hijos.size(), 2);
    QCOMPARE(copia->hijos.at(0)->nombre, QStringLiteral("Forma"));
    // An inner node has no counterpart in the edited scene, so it leads back to the node that
    // instances it. This is what lets a click on an inner part select the instance.
    QCOMPARE(vista.origen.value(copia->hijos.at(0)), moneda);
    QCOMPARE(copia->hijos.at(1)->nombre, QStringLiteral("Extra"));
    QCOMPARE(vista.origen.value(copia->hijos.at(1)), extra);
    // For the node's own children both maps agree: origen undoes copia.
    QCOMPARE(vista.copia.value(extra), copia->hijos.at(1));
    QCOMPARE(vista.origen.value(vista.resuelta.get()), raiz);
    // La escena editada no cambió.
    QVERIFY(moneda->tipo.isEmpty());
    QCOMPARE(moneda->hijos.size(), 1);

    // Uno agregado adentro de la instancia se dibuja debajo del hijo de ella que nombra.
    Nodo* adentro = nodo(moneda, "Brillo", "Node2D");
    // The node is still a direct child of moneda in the edited tree; this name tells under which
    // inner node its copy must hang.
    adentro->dentroDeInstancia = QStringLiteral("Forma");
    // The tree has changed, so it is shown and resolved again. Pointers to copies taken before
    // this, such as copia, are not used any more.
    vista.mostrar(doc.get(), &p.proyecto);
    vista.resolver();
    const Nodo* copiaDeAdentro = vista.copia.value(adentro);
    QVERIFY(copiaDeAdentro && copiaDeAdentro->padre);
    QCOMPARE(copiaDeAdentro->padre->nombre, QStringLiteral("Forma"));
    QCOMPARE(vista.origen.value(copiaDeAdentro), adentro);
    // sacar takes the node out of the tree and hands it over, so the caller has to delete it.
    delete moneda->sacar(adentro);

    // Sin proyecto no hay nada resuelto.
    vista.mostrar(doc.get(), nullptr);
    vista.resolver();
    QVERIFY(!vista.resuelta);
    QVERIFY(vista.copia.isEmpty());
}

// Three ways to fail: the file does not exist, its text is not a scene, and the path leaves the
// project. None may break the rest of the tree.
void Vista2DGeometriaPrueba::instanciaQueFalta() {
    pruebas2d::ProyectoDePrueba p;
    p.texto("res://rota.tscn", "esto no es una escena");
    Nodo* raiz = nodo(nullptr, "Raiz", "Node2D");
    for (const QString& ruta : {QStringLiteral("res://no_esta.tscn"), QStringLiteral("res://rota.tscn"),
                                QStringLiteral("res://../afuera.tscn")}) {
        Nodo* n = nodo(raiz, "Instancia", "");
        n->instancia = ruta;
        nodo(n, "Propio", "Sprite2D");
    }
    auto doc = pruebas2d::documento(raiz);
    Vista2D vista;
    vista.mostrar(doc.get(), &p.proyecto);
    vista.resolver();
    for (const Nodo* c : vista.resuelta->hijos) {
        // With no scene to supply it, the type stays empty and there is no box, but the node and
        // its own child are kept in the copy.
        QVERIFY(c->tipo.isEmpty());
        QVERIFY(vista.limites(c).isNull());
        QCOMPARE(c->hijos.size(), 1);
    }
    // A failed load leaves an entry with a null scene, so code reading escenas must check second
    // before using it.
    QVERIFY(vista.escenas.contains("res://rota.tscn"));
    QVERIFY(!vista.escenas.value("res://rota.tscn").second);
}

void Vista2DGeometriaPrueba::escenaQueSeInstanciaASiMisma() {
    pruebas2d::ProyectoDePrueba p;
    p.texto("res://yo.tscn", kYo);
    auto doc = std::make_unique<tolvo::EscenaAbierta>("res://yo.tscn", p.proyecto.leerEscena("res://yo.tscn"));
    Vista2D vista;
    vista.mostrar(doc.get(), &p.proyecto);
    vista.resolver();
    // La Otra de la escena y una por cada nivel abierto (seis); la séptima queda cerrada.
    int otras = 0;
    const Nodo* n = vista.resuelta.get();
    // Goes down through the first child until a node has none. If the depth were not limited,
    // resolver would not have come back before this point.
    while (!n->hijos.isEmpty()) {
        n = n->hijos.first();
        QCOMPARE(n->nombre, QStringLiteral("Otra"));
        // The copies of all levels lead to the single Otra of the edited scene, so whichever is
        // clicked there is one node to select.
        QCOMPARE(vista.origen.value(n), doc->escena->raiz->hijos.first());
        ++otras;
    }
    // The count is 1 + 6 = 7. The last one keeps its empty type, as an instance that could not be
    // loaded does.
    QCOMPARE(otras, 7);
    QVERIFY(n->tipo.isEmpty());
}

void Vista2DGeometriaPrueba::vistaPreviaSoloEnLaCopia() {
    pruebas2d::ProyectoDePrueba p;
    p.texto("res://moneda.tscn", kMoneda);
    Nodo* raiz = nodo(nullptr, "Raiz", "Node2D");
    Nodo* sprite = nodo(raiz, "Sprite", "Sprite2D", {{"position", QPointF(1, 1)}});
    Nodo* moneda = nodo(raiz, "Moneda", "", {{"position", QPointF(100, 50)}});
    moneda->instancia = "res://moneda.tscn";
    auto doc = pruebas2d::documento(raiz);
    Vista2D vista;
    vista.mostrar(doc.get(), &p.proyecto);
    // The preview values are grouped by edited node. They may replace a property, such as
    // position, or add one the node lacks, such as frame.
    vista.setVistaPrevia({{sprite, {{"position", QPointF(7, 8)}, {"frame", 2}}},
                          {moneda, {{"position", QPointF(9, 9)}, {"scale", QPointF(1, 1)}}}});
    vista.resolver();
    // The values are applied while the copy is built, so a change of preview shows up after the
    // next resolver.
    QCOMPARE(vista.copia.value(sprite)->propiedades.value("position").toPointF(), QPointF(7, 8));
    QCOMPARE(vista.copia.value(sprite)->propiedades.value("frame").toInt(), 2);
    // En una instancia la vista previa gana también sobre lo de adentro.
    QCOMPARE(vista.copia.value(moneda)->propiedades.value("position").toPointF(), QPointF(9, 9));
    QCOMPARE(vista.copia.value(moneda)->propiedades.value("scale").toPointF(), QPointF(1, 1));
    // The edited nodes keep what they had: the sprite gains no frame and the instance still has
    // its position as the only property. Otherwise a preview could end up saved with the scene.
    QCOMPARE(sprite->propiedades.value("position").toPointF(), QPointF(1, 1));
    QVERIFY(!sprite->propiedades.contains("frame"));
    QCOMPARE(moneda->propiedades.size(), 1);

    vista.setVistaPrevia({});
    vista.resolver();
    // The copy is built again from the edited node, so an empty preview leaves no trace of the
    // previous one.
    QCOMPARE(vista.copia.value(sprite)->propiedades.value("position").toPointF(), QPointF(1, 1));
}

void Vista2DGeometriaPrueba::cajaDeInstanciaConHijos() {
    Vista2D vista;
    std::unique_ptr<Nodo> cuerpo(nodo(nullptr, "Cuerpo", "Node2D"));
    nodo(cuerpo.get(), "Forma", "CollisionShape2D", {{"position", QPointF(100, 0)}});  // (92, -8, 16, 16)
    // The scale doubles the 16 × 16 marker of Mano, and its centre is at y = 50, so it goes from
    // 34 to 66.
    Nodo* brazo = nodo(cuerpo.get(), "Brazo", "Node2D", {{"position", QPointF(0, 50)}, {"scale", QPointF(2, 2)}});
    nodo(brazo, "Mano", "CollisionShape2D");  // (-16, 34, 32, 32) en el cuerpo
    // A node without a box of its own must not stretch the union as far as (-500, -500).
    nodo(cuerpo.get(), "Vacio", "Node2D", {{"position", QPointF(-500, -500)}});
    // In x from -16 to 92 + 16 = 108, which is 124 wide; in y from -8 to 34 + 32 = 66, which is 74
    // high.
    QCOMPARE(vista.limitesConHijos(cuerpo.get()), QRectF(-16, -8, 124, 74));
    QVERIFY(vista.limites(cuerpo.get()).isNull());
}

void Vista2DGeometriaPrueba::imagenCambiadaEnDisco() {
    pruebas2d::ProyectoDePrueba p;
    p.imagen("res://img/a.png", 10, 10);
    Vista2D vista;
    vista.proyecto = &p.proyecto;
    const QPixmap primera = vista.imagen("res://img/a.png");
    QCOMPARE(primera.size(), QSize(10, 10));
    // Equal keys mean that both pixmaps share the same data, so the second request did not read
    // the file again.
    QCOMPARE(vista.imagen("res://img/a.png").cacheKey(), primera.cacheKey());

    // The new image has another size, which shows whether the view noticed the change on disk or
    // went on with the stored one.
    p.imagen("res://img/a.png", 20, 20);
    p.envejecer("res://img/a.png", 10);
    QCOMPARE(vista.imagen("res://img/a.png").size(), QSize(20, 20));

    // Lo que no se puede leer queda como imagen nula, y aparece cuando se escribe.
    QVERIFY(vista.imagen("res://img/b.png").isNull());
    // The earlier failure must not be final: the same path is read again once the file exists.
    p.imagen("res://img/b.png", 4, 4);
    QCOMPARE(vista.imagen("res://img/b.png").size(), QSize(4, 4));
}

void Vista2DGeometriaPrueba::celdaBajoUnPunto_data() {
    QTest::addColumn<QString>("imagen");
    QTest::addColumn<QPointF>("punto");  // en la capa, que está en (100, 0) con escala 2
    QTest::addColumn<bool>("hay");
    QTest::addColumn<QPoint>("celda");

    // The division rounds down: -0.5 / 32 gives column -1, where truncating would give 0. The 31.9
    // is still in row 0.
    QTest::newRow("apenas a la izquierda del origen") << "res://b.png" << QPointF(-0.5, 31.9) << true << QPoint(-1, 0);
    QTest::newRow("adentro") << "res://b.png" << QPointF(70, 33) << true << QPoint(2, 1);
    // When there is no cell, the output point must keep the (9, 9) it held before the call.
    QTest::newRow("juego de baldosas sin imagen") << "" << QPointF(70, 33) << false << QPoint(9, 9);
}

void Vista2DGeometriaPrueba::celdaBajoUnPunto() {
    QFETCH(QString, imagen);
    QFETCH(QPointF, punto);
    QFETCH(bool, hay);
    QFETCH(QPoint, celda);
    pruebas2d::ProyectoDePrueba p;
    Nodo* raiz = nodo(nullptr, "Raiz", "Node2D");
    Nodo* capa = nodo(raiz, "Capa", "TileMapLayer",
                      {{"position", QPointF(100, 0)},
                       {"scale", QPointF(2, 2)},
                       {"tile_set", pruebas2d::juegoDeBaldosas(imagen, 32, 32)}});
    auto doc = pruebas2d::documento(raiz);
    Vista2D vista;
    vista.mostrar(doc.get(), &p.proyecto);
    // A zoom and an offset other than the usual ones make celdaEn undo the view transform as well
    // as that of the layer.
    vista.zoom = 0.5;
    vista.desplazamiento = QPointF(10, 20);
    vista.resolver();

    // Goes from the layer to the scene and then to the widget: (70, 33) is (240, 66) in the scene,
    // since the layer is at (100, 0) with scale 2.
    const QPointF enLaVista = vista.vista().map(QPointF(100, 0) + 2 * punto);
    QPoint hallada(9, 9);
    // The same point gives nothing until the layer is chosen, even though the layer is there.
    QVERIFY(!vista.celdaEn(enLaVista, &hallada));  // sin la capa elegida
    doc->elegir(capa);
    QCOMPARE(vista.celdaEn(enLaVista, &hallada), hay);
    QCOMPARE(hallada, celda);
}

void Vista2DGeometriaPrueba::redondeos_data() {
    QTest::addColumn<double>("valor");
    // The number of steps per unit: 10 rounds to tenths and 100 to hundredths.
    QTest::addColumn<int>("porUnidad");
    QTest::addColumn<double>("esperado");
    // 2.25 and 2.125 are exact in binary, so these are true halves: 2.25 × 10 = 22.5 goes to 23.
    // Rounding halves to even would give 2.2.
    QTest::newRow("2.25") << 2.25 << 10 << 2.3;
    // Halves move away from zero on both sides. Adding 0.5 and rounding down would give -2.2 here,
    // and dragging left would not mirror dragging right.
    QTest::newRow("-2.25") << -2.25 << 10 << -2.3;
    QTest::newRow("2.24") << 2.24 << 10 << 2.2;
    QTest::newRow("escala 2.125") << 2.125 << 100 << 2.13;
    QTest::newRow("escala -0.125") << -0.125 << 100 << -0.13;
}

void Vista2DGeometriaPrueba::redondeos() {
    QFETCH(double, valor);
    QFETCH(int, porUnidad);
    QFETCH(double, esperado);
    QCOMPARE(tolvo::geometria::redondear(valor, porUnidad), esperado);
}

MI_TOLVO_PRUEBA(Vista2DGeometriaPrueba)
#include "vista2d_geometria_prueba.moc"
