#include "editor/vistas/vista2d.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "editor/tema.h"
#include "editor/vistas/geometria_2d.h"
#include "escenas_2d.h"

#include <QElapsedTimer>
#include <QPainter>

#include <cmath>

using pruebas2d::nodo;
using tolvo::Nodo;
using tolvo::Vista2D;
using Props = QMap<QString, QVariant>;

namespace {

const QColor kFondoVista = QColor::fromString("#1c211c");
const QColor kElegido = QColor::fromString("#ff9f40");

bool cerca(const QColor& a, const QColor& b, int margen = 14) {
    return std::abs(a.red() - b.red()) <= margen && std::abs(a.green() - b.green()) <= margen
           && std::abs(a.blue() - b.blue()) <= margen;
}

// Cuántos píxeles de `zona` se parecen a `color`.
int contar(const QImage& img, const QRect& zona, const QColor& color, int margen = 14) {
    int n = 0;
    const QRect r = zona.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            n += cerca(img.pixelColor(x, y), color, margen) ? 1 : 0;
    }
    return n;
}

// Cuántos píxeles de `zona` no son el fondo de la vista (las líneas finas se
// suavizan y no tienen nunca su color exacto).
int distinto(const QImage& img, const QRect& zona) {
    const QRect r = zona.intersected(img.rect());
    return r.width() * r.height() - contar(img, r, kFondoVista, 6);
}

// El color que deja `arriba` con su alfa sobre el fondo de la vista.
QColor sobreElFondo(const QColor& arriba) {
    const double a = arriba.alphaF();
    return QColor::fromRgbF(arriba.redF() * a + kFondoVista.redF() * (1 - a),
                            arriba.greenF() * a + kFondoVista.greenF() * (1 - a),
                            arriba.blueF() * a + kFondoVista.blueF() * (1 - a));
}

// Una vista de 400 × 300 a escala 1 con el origen de la escena arriba a la izquierda.
struct Escenario {
    pruebas2d::ProyectoDePrueba p;
    std::unique_ptr<tolvo::EscenaAbierta> doc;
    Vista2D vista;
    Nodo* raiz = nullptr;

    Escenario() {
        raiz = nodo(nullptr, "Raiz", "Node2D");
        doc = pruebas2d::documento(raiz);
        vista.resize(400, 300);
        vista.mostrar(doc.get(), &p.proyecto);
        vista.encuadrado = true;
        vista.cuadricula = false;
        vista.zoom = 1;
        vista.desplazamiento = QPointF(0, 0);
    }

    QImage pintar() {
        QImage img(vista.size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        vista.render(&img);
        return img;
    }
};

}  // namespace

class Vista2DPinturaPrueba : public QObject {
    Q_OBJECT

private slots:
    void pasoDeCuadricula_data();
    void pasoDeCuadricula();
    void textoDeZoom_data();
    void textoDeZoom();
    void sinEscena();
    void encuadraAlPrimerDibujo();
    void visibilidad();
    void opacidadSoloDelNodo();
    void marcadores_data();
    void marcadores();
    void cuadroDeLaHoja();
    void espejoAlrededorDelCentro();
    void baldosas();
    void baldosasQueCambian();
    void pinceladas_data();
    void pinceladas();
    void rejillaAchicadaNoCuelga();
    void cuadriculaEnSuLugar();
    void cartelQueEntraDeCostado();
    void botonSinEstilo();
    void barraDeProgreso_data();
    void barraDeProgreso();
    void contornoDeTexto();
    void formaDeChoqueGirada();
    void seleccion();
    void seleccionDeInstancia();
};

void Vista2DPinturaPrueba::pasoDeCuadricula_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("paso");
    QTest::newRow("0.5") << 0.5 << 64.0;
    QTest::newRow("0.2") << 0.2 << 128.0;
    QTest::newRow("0.05") << 0.05 << 512.0;
    QTest::newRow("2.5 no pasa el tope") << 2.5 << 64.0;
    QTest::newRow("2.6") << 2.6 << 32.0;
    QTest::newRow("3") << 3.0 << 32.0;
    QTest::newRow("16 se queda en 8") << 16.0 << 8.0;
}

void Vista2DPinturaPrueba::pasoDeCuadricula() {
    QFETCH(double, zoom);
    QFETCH(double, paso);
    QCOMPARE(tolvo::geometria::pasoDeCuadricula(zoom), paso);
}

void Vista2DPinturaPrueba::textoDeZoom_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("texto");
    QTest::newRow("0.5") << 0.5 << "50 %";
    QTest::newRow("0.125 redondea la mitad hacia arriba") << 0.125 << "13 %";
    QTest::newRow("16") << 16.0 << "1600 %";
}

void Vista2DPinturaPrueba::textoDeZoom() {
    QFETCH(double, zoom);
    QFETCH(QString, texto);
    QCOMPARE(tolvo::geometria::textoDeZoom(zoom), texto);
}

void Vista2DPinturaPrueba::sinEscena() {
    Escenario e;
    e.vista.mostrar(nullptr, nullptr);
    e.vista.desplazamiento = QPointF(100, 60);
    e.vista.zoom = 0.25;
    QImage img = e.pintar();
    // Marco de la pantalla del juego de 1152 × 648 a escala 0.25: de (100, 60) a (388, 222).
    QVERIFY(distinto(img, QRect(150, 220, 100, 4)) > 150);
    const QColor marco = img.pixelColor(200, 222);
    QVERIFY(marco.blue() > marco.red() && marco.red() > marco.green());
    // Los ejes: x rojo en y = 60, y verde en x = 100.
    QVERIFY(img.pixelColor(50, 60).red() > img.pixelColor(50, 60).green() + 30);
    QVERIFY(img.pixelColor(100, 30).green() > img.pixelColor(100, 30).red() + 30);
    QVERIFY(distinto(img, QRect(130, 140, 140, 20)) > 20);  // el aviso del medio
    QCOMPARE(distinto(img, QRect(0, 278, 90, 22)), 0);       // sin zoom abajo

    // Con una escena abierta se ve el zoom y no el aviso.
    Escenario con;
    img = con.pintar();
    QVERIFY(distinto(img, QRect(5, 278, 85, 22)) > 20);
    QCOMPARE(distinto(img, QRect(130, 140, 140, 20)), 0);
}

void Vista2DPinturaPrueba::encuadraAlPrimerDibujo() {
    Escenario e;
    e.vista.encuadrado = false;
    QSignalSpy zoom(&e.vista, &Vista2D::zoomCambio);
    e.pintar();
    QVERIFY(e.vista.encuadrado);
    QCOMPARE(zoom.size(), 1);
    // Una vista angosta (100 píxeles o menos) espera a tener lugar.
    Escenario angosta;
    angosta.vista.setMinimumSize(0, 0);
    angosta.vista.resize(100, 300);
    angosta.vista.encuadrado = false;
    angosta.pintar();
    QVERIFY(!angosta.vista.encuadrado);
}

void Vista2DPinturaPrueba::visibilidad() {
    Escenario e;
    e.p.imagen("res://rojo.png", 20, 20, {Qt::red});
    Nodo* oculto = nodo(e.raiz, "Oculto", "Node2D", {{"visible", false}, {"position", QPointF(50, 50)}});
    nodo(oculto, "Imagen", "Sprite2D", {{"texture", pruebas2d::textura("res://rojo.png")}});
    Nodo* comun = nodo(e.raiz, "Comun", "Node", {{"visible", false}});
    nodo(comun, "Imagen", "Sprite2D",
         {{"texture", pruebas2d::textura("res://rojo.png")}, {"position", QPointF(200, 50)}});
    const QImage img = e.pintar();
    QCOMPARE(contar(img, QRect(40, 40, 20, 20), Qt::red), 0);
    QCOMPARE(contar(img, QRect(192, 42, 16, 16), Qt::red), 256);
}

void Vista2DPinturaPrueba::opacidadSoloDelNodo() {
    Escenario e;
    e.p.imagen("res://rojo.png", 20, 20, {Qt::red});
    e.p.imagen("res://azul.png", 20, 20, {Qt::blue});
    Nodo* padre = nodo(e.raiz, "Padre", "Sprite2D",
                       {{"texture", pruebas2d::textura("res://rojo.png")},
                        {"position", QPointF(50, 50)},
                        {"modulate", QColor(255, 255, 255, 0)}});
    nodo(padre, "Hijo", "Sprite2D", {{"texture", pruebas2d::textura("res://azul.png")}, {"position", QPointF(30, 0)}});
    const QImage img = e.pintar();
    QCOMPARE(contar(img, QRect(42, 42, 16, 16), Qt::red, 40), 0);
    QCOMPARE(contar(img, QRect(72, 42, 16, 16), Qt::blue), 256);
}

void Vista2DPinturaPrueba::marcadores_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QRect>("rect");  // el marcador en la vista, con el nodo en (100, 100)
    QTest::newRow("sprite") << "Sprite2D" << QRect(84, 84, 32, 32);
    QTest::newRow("rectángulo de textura") << "TextureRect" << QRect(100, 100, 40, 40);
    QTest::newRow("animado") << "AnimatedSprite2D" << QRect(84, 84, 32, 32);
}

void Vista2DPinturaPrueba::marcadores() {
    QFETCH(QString, tipo);
    QFETCH(QRect, rect);
    Escenario e;
    nodo(e.raiz, "N", tipo, {{"position", QPointF(100, 100)}, {"texture", pruebas2d::textura("res://no_esta.png")}});
    const QImage img = e.pintar();
    // Guiones sobre el borde izquierdo, nada adentro.
    const int borde = distinto(img, QRect(rect.left() - 1, rect.top() + 2, 2, rect.height() - 4));
    QVERIFY2(borde > 8 && borde < 2 * (rect.height() - 4), qPrintable(QString::number(borde)));
    const QColor guion = img.pixelColor(rect.left(), rect.top() + 1);
    QVERIFY(guion.blue() > guion.green() && guion.green() > guion.red());
    QCOMPARE(distinto(img, rect.adjusted(4, 4, -4, -4)), 0);
}

void Vista2DPinturaPrueba::cuadroDeLaHoja() {
    Escenario e;
    const QList<QColor> colores = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta, Qt::white, Qt::gray};
    e.p.imagen("res://hoja.png", 80, 40, colores, 4, 2);
    nodo(e.raiz, "Hoja", "Sprite2D",
         {{"texture", pruebas2d::textura("res://hoja.png")},
          {"hframes", 4},
          {"vframes", 2},
          {"frame", 5},
          {"position", QPointF(100, 100)}});
    const QImage img = e.pintar();
    // El cuadro 5 es la segunda columna de la segunda fila: magenta, de 20 × 20.
    QCOMPARE(contar(img, QRect(92, 92, 16, 16), Qt::magenta), 256);
    QCOMPARE(contar(img, QRect(70, 70, 60, 60), Qt::magenta), 400);
}

void Vista2DPinturaPrueba::espejoAlrededorDelCentro() {
    Escenario e;
    e.p.imagen("res://mitades.png", 40, 20, {Qt::red, Qt::blue}, 2, 1);
    Nodo* n = nodo(e.raiz, "N", "Sprite2D",
                   {{"texture", pruebas2d::textura("res://mitades.png")},
                    {"centered", false},
                    {"position", QPointF(100, 100)}});
    QImage img = e.pintar();
    QCOMPARE(contar(img, QRect(102, 102, 16, 16), Qt::red), 256);
    n->propiedades.insert("flip_h", true);
    img = e.pintar();
    // Se da vuelta en su lugar: el azul pasa a la izquierda y nada se corre a la izquierda del origen.
    QCOMPARE(contar(img, QRect(102, 102, 16, 16), Qt::blue), 256);
    QCOMPARE(contar(img, QRect(122, 102, 16, 16), Qt::red), 256);
    QCOMPARE(contar(img, QRect(60, 100, 38, 20), Qt::red) + contar(img, QRect(60, 100, 38, 20), Qt::blue), 0);
}

void Vista2DPinturaPrueba::baldosas() {
    Escenario e;
    e.p.imagen("res://baldosas.png", 64, 32, {Qt::red, Qt::green}, 2, 1);
    Nodo* sinImagen = nodo(e.raiz, "SinImagen", "TileMapLayer",
                           {{"tile_set", pruebas2d::juegoDeBaldosas("", 32, 32)},
                            {"tile_map_data", pruebas2d::celdas({{QPoint(0, 0), QPoint(0, 0)}})},
                            {"position", QPointF(10, 10)}});
    nodo(e.raiz, "ConImagen", "TileMapLayer",
         {{"tile_set", pruebas2d::juegoDeBaldosas("res://baldosas.png", 32, 32)},
          {"tile_map_data", pruebas2d::celdas({{QPoint(0, 0), QPoint(1, 0)}, {QPoint(1, 0), QPoint(0, 0)}})},
          {"position", QPointF(200, 10)}});
    QImage img = e.pintar();
    const QColor translucido = sobreElFondo(QColor(0x8d, 0xa5, 0xf3, 90));
    QCOMPARE(contar(img, QRect(12, 12, 28, 28), translucido, 4), 28 * 28);
    QCOMPARE(contar(img, QRect(202, 12, 28, 28), Qt::green), 28 * 28);
    QCOMPARE(contar(img, QRect(234, 12, 28, 28), Qt::red), 28 * 28);

    // Con el pincel y la capa sin imagen elegida no hay rejilla.
    const QRect abajo(5, 150, 395, 120);  // lejos de los ejes, las celdas y el zoom
    e.vista.setPincel([](const QPoint&, bool) {});
    e.doc->elegir(sinImagen);
    img = e.pintar();
    QCOMPARE(distinto(img, abajo), 0);
    // Con la capa con imagen elegida, la rejilla cubre toda la vista, cada 32 desde la capa.
    e.doc->elegir(e.raiz->hijos.at(1));
    img = e.pintar();
    QVERIFY(distinto(img, QRect(199, 150, 2, 120)) > 110);
    QVERIFY(distinto(img, QRect(5, 233, 395, 2)) > 350);
    QCOMPARE(distinto(img, QRect(210, 175, 12, 24)), 0);  // entre las líneas de 170 y 202
    // Sin pincel, tampoco.
    e.vista.setPincel({});
    img = e.pintar();
    QCOMPARE(distinto(img, abajo), 0);
}

// La capa se guarda dibujada y al cambiar unas celdas se retoca: lo que se ve tiene que ser
// lo mismo que una vista nueva dibuja de cero, sin restos de la baldosa de antes.
void Vista2DPinturaPrueba::baldosasQueCambian() {
    Escenario e;
    e.p.imagen("res://baldosas.png", 64, 32, {Qt::red, Qt::green}, 2, 1);
    Nodo* capa = nodo(e.raiz, "Capa", "TileMapLayer",
                      {{"tile_set", pruebas2d::juegoDeBaldosas("res://baldosas.png", 32, 32)},
                       {"tile_map_data", pruebas2d::celdas({{QPoint(0, 0), QPoint(1, 0)},
                                                            {QPoint(1, 0), QPoint(0, 0)},
                                                            {QPoint(2, 0), QPoint(1, 0)}})}});
    e.pintar();
    const auto cambiar = [&](const QList<QPair<QPoint, QPoint>>& celdas) {
        capa->propiedades.insert("tile_map_data", pruebas2d::celdas(celdas));
        Escenario nueva;
        nueva.p.imagen("res://baldosas.png", 64, 32, {Qt::red, Qt::green}, 2, 1);
        nodo(nueva.raiz, "Capa", "TileMapLayer",
             {{"tile_set", capa->propiedades.value("tile_set")}, {"tile_map_data", capa->propiedades.value("tile_map_data")}});
        return qMakePair(e.pintar(), nueva.pintar());
    };
    // Una celda cambia de baldosa y la del medio se borra (el mismo rectángulo ocupado).
    auto [retocada, deCero] = cambiar({{QPoint(0, 0), QPoint(0, 0)}, {QPoint(2, 0), QPoint(1, 0)}});
    QCOMPARE(retocada, deCero);
    QCOMPARE(contar(retocada, QRect(2, 2, 28, 28), Qt::red), 28 * 28);
    QCOMPARE(contar(retocada, QRect(34, 2, 28, 28), Qt::red), 0);
    // Crece: se dibuja entera otra vez.
    std::tie(retocada, deCero) = cambiar({{QPoint(0, 0), QPoint(0, 0)}, {QPoint(0, 1), QPoint(1, 0)}});
    QCOMPARE(retocada, deCero);
}

// Cada pincelada arregla solo su celda en lo leído y en el dibujo guardado (sin leer la capa
// otra vez): lo que se ve y lo que ocupa tiene que ser lo de una vista nueva, también cuando
// la capa crece o se achica, a escala 1 y achicada.
void Vista2DPinturaPrueba::pinceladas_data() {
    QTest::addColumn<QList<QPoint>>("pintadas");
    QTest::addColumn<QList<QPoint>>("pinceladas");  // x, y; con atlas x = -1 se borra
    QTest::addColumn<QList<int>>("atlas");
    QTest::addColumn<double>("zoom");
    const QList<QPoint> tres{{0, 0}, {1, 0}, {2, 1}};
    for (const double zoom : {1.0, 0.5}) {
        const auto fila = [zoom](const char* nombre) -> QTestData& {
            return QTest::addRow("%s, zoom %g", nombre, zoom);
        };
        fila("otra baldosa adentro") << tres << QList<QPoint>{{1, 0}} << QList<int>{0} << zoom;
        fila("una vacía adentro") << tres << QList<QPoint>{{0, 1}} << QList<int>{1} << zoom;
        fila("crece arriba a la izquierda") << tres << QList<QPoint>{{-2, -1}} << QList<int>{1} << zoom;
        fila("crece abajo a la derecha") << tres << QList<QPoint>{{4, 3}, {5, 3}} << QList<int>{0, 1} << zoom;
        fila("se achica al borrar el borde") << tres << QList<QPoint>{{2, 1}, {0, 0}} << QList<int>{-1, -1} << zoom;
        fila("borra una de adentro") << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}} << QList<QPoint>{{1, 0}} << QList<int>{-1}
                                     << zoom;
        fila("borra la última y vuelve a pintar") << QList<QPoint>{{3, 2}} << QList<QPoint>{{3, 2}, {0, 0}}
                                                  << QList<int>{-1, 1} << zoom;
        fila("crece, se achica y cambia") << tres << QList<QPoint>{{6, 0}, {6, 0}, {1, 0}, {-1, 2}}
                                          << QList<int>{1, -1, 0, 0} << zoom;
    }
}

void Vista2DPinturaPrueba::pinceladas() {
    QFETCH(QList<QPoint>, pintadas);
    QFETCH(QList<QPoint>, pinceladas);
    QFETCH(QList<int>, atlas);
    QFETCH(double, zoom);
    const auto armar = [zoom](Escenario& e) {
        e.p.imagen("res://baldosas.png", 64, 32, {Qt::red, Qt::green}, 2, 1);
        e.vista.zoom = zoom;
        e.vista.desplazamiento = QPointF(100, 100);
    };
    Escenario e;
    armar(e);
    QList<QPair<QPoint, QPoint>> inicio;
    for (const QPoint& c : pintadas)
        inicio.append({c, QPoint((c.x() + c.y()) & 1, 0)});
    Nodo* capa = nodo(e.raiz, "Capa", "TileMapLayer",
                      {{"tile_set", pruebas2d::juegoDeBaldosas("res://baldosas.png", 32, 32)},
                       {"tile_map_data", pruebas2d::celdas(inicio)}});
    e.pintar();
    for (int i = 0; i < pinceladas.size(); ++i) {
        QVariant valor = capa->propiedades.value("tile_map_data");
        const tolvo::Celda baldosa{0, atlas[i], 0, 0};
        QVERIFY(tolvo::cambiarCelda(valor, pinceladas[i], atlas[i] < 0 ? nullptr : &baldosa));
        capa->propiedades.insert("tile_map_data", valor);
        const QImage retocada = e.pintar();
        QCOMPARE(e.vista.celdasLeidas.size(), 1);

        Escenario nueva;
        armar(nueva);
        Nodo* otra = nodo(nueva.raiz, "Capa", "TileMapLayer", capa->propiedades);
        const QImage deCero = nueva.pintar();
        QCOMPARE(e.vista.limites(e.vista.copia.value(capa)), nueva.vista.limites(nueva.vista.copia.value(otra)));
        QCOMPARE(e.vista.celdasLeidas.first().celdas, nueva.vista.celdasLeidas.first().celdas);
        QVERIFY2(retocada == deCero, qPrintable(QStringLiteral("pincelada %1").arg(i)));
    }
}

void Vista2DPinturaPrueba::rejillaAchicadaNoCuelga() {
    Escenario e;
    e.p.imagen("res://baldosas.png", 32, 32);
    Nodo* capa = nodo(e.raiz, "Capa", "TileMapLayer",
                      {{"tile_set", pruebas2d::juegoDeBaldosas("res://baldosas.png", 1, 1)},
                       {"scale", QPointF(1e-7, 1e-7)}});
    e.vista.setPincel([](const QPoint&, bool) {});
    e.doc->elegir(capa);
    QElapsedTimer reloj;
    reloj.start();
    e.pintar();
    QVERIFY2(reloj.elapsed() < 2000, qPrintable(QString::number(reloj.elapsed())));
}

void Vista2DPinturaPrueba::cuadriculaEnSuLugar() {
    Escenario e;
    e.vista.cuadricula = true;
    e.vista.desplazamiento = QPointF(10.5, 20.25);
    QCOMPARE(tolvo::geometria::pasoDeCuadricula(1), 64.0);
    const QImage img = e.pintar();
    const QColor linea = sobreElFondo(QColor(255, 255, 255, 14));
    // Cada 64 desde el origen, en la columna y la fila del píxel donde cae la línea, de lado a lado.
    for (const int x : {74, 138, 266, 394}) {
        QVERIFY2(contar(img, QRect(x, 0, 1, 300), linea, 2) >= 290, qPrintable(QString::number(x)));
        QCOMPARE(contar(img, QRect(x + 1, 30, 1, 30), kFondoVista, 2), 30);
    }
    for (const int y : {84, 148, 276})
        QVERIFY2(contar(img, QRect(0, y, 400, 1), linea, 2) >= 390, qPrintable(QString::number(y)));
    QCOMPARE(contar(img, QRect(100, 85, 30, 1), kFondoVista, 2), 30);
    // Donde se cruzan, las dos líneas se suman.
    QVERIFY(img.pixelColor(138, 148).red() > linea.red());
    // El marco de la pantalla del juego, desde el origen, queda encima de la cuadrícula.
    QVERIFY(cerca(img.pixelColor(10, 150), QColor::fromString("#a17bd8"), 4));
}

void Vista2DPinturaPrueba::cartelQueEntraDeCostado() {
    // El cartel empieza lejos, a la izquierda de la vista, y su texto largo llega hasta adentro.
    Escenario e;
    nodo(e.raiz, "Cartel", "Label",
         {{"position", QPointF(-400, 100)}, {"text", QString(QStringLiteral("Bienvenidos al nivel ")).repeated(4)}});
    const QRectF ocupa = tolvo::geometria::medirTexto(e.raiz->hijos.first());
    QVERIFY(ocupa.width() > 480);
    const QImage img = e.pintar();
    QVERIFY(distinto(img, QRect(0, 100, int(ocupa.width()) - 400, 20)) > 20);
}

void Vista2DPinturaPrueba::botonSinEstilo() {
    Escenario e;
    nodo(e.raiz, "Boton", "Button", {{"position", QPointF(100, 100)}, {"size", QPointF(80, 40)}});
    const QImage img = e.pintar();
    QCOMPARE(contar(img, QRect(105, 105, 70, 30), QColor::fromString("#2f3530"), 3), 70 * 30);
    QVERIFY(contar(img, QRect(110, 100, 60, 1), QColor::fromString("#56605a"), 8) > 50);
    // Las esquinas redondeadas dejan ver el fondo.
    QVERIFY(cerca(img.pixelColor(100, 100), kFondoVista, 20));
}

void Vista2DPinturaPrueba::barraDeProgreso_data() {
    QTest::addColumn<Props>("valores");
    QTest::addColumn<int>("llena");  // píxeles de relleno en la fila del medio, de 102 a 197
    QTest::newRow("150 de 0..100 está llena") << Props{{"value", 150}} << 96;
    QTest::newRow("25 de 0..100") << Props{{"value", 25}} << 23;
    QTest::newRow("mínimo igual al máximo, vacía") << Props{{"value", 5}, {"min_value", 10}, {"max_value", 10}} << 0;
    QTest::newRow("bajo el mínimo, vacía") << Props{{"value", -5}} << 0;
}

void Vista2DPinturaPrueba::barraDeProgreso() {
    QFETCH(Props, valores);
    QFETCH(int, llena);
    Escenario e;
    Props propiedades = valores;
    propiedades.insert("position", QPointF(100, 100));
    propiedades.insert("size", QPointF(100, 20));
    nodo(e.raiz, "Barra", "ProgressBar", propiedades);
    const QImage img = e.pintar();
    QCOMPARE(contar(img, QRect(102, 110, 96, 1), QColor::fromString("#4a8c5c"), 20), llena);
}

void Vista2DPinturaPrueba::contornoDeTexto() {
    Escenario e;
    Nodo* etiqueta = nodo(e.raiz, "Cartel", "Label",
                          {{"position", QPointF(50, 50)},
                           {"text", QStringLiteral("HH\nHH")},
                           {"theme_override_font_sizes/font_size", 40},
                           {"theme_override_colors/font_outline_color", QColor(Qt::red)}});
    QImage img = e.pintar();
    const QRect zona(40, 40, 200, 120);
    QCOMPARE(contar(img, zona, Qt::red, 60), 0);
    const int sinContorno = contar(img, zona, Qt::white, 30);
    QVERIFY(sinContorno > 100);
    etiqueta->propiedades.insert("theme_override_constants/outline_size", 2);
    img = e.pintar();
    // El trazo de 4 unidades queda debajo: rojo alrededor, el blanco de la letra encima.
    const int rojo = contar(img, zona, Qt::red, 60);
    QVERIFY2(rojo > 200, qPrintable(QString::number(rojo)));
    QVERIFY(contar(img, zona, Qt::white, 30) > sinContorno / 2);
}

void Vista2DPinturaPrueba::formaDeChoqueGirada() {
    Escenario e;
    Nodo* cuerpo = nodo(e.raiz, "Cuerpo", "CharacterBody2D", {{"position", QPointF(200, 150)}});
    nodo(cuerpo, "Forma", "CollisionShape2D",
         {{"shape", pruebas2d::forma("RectangleShape2D", QPointF(60, 60), 0)}});
    const QColor relleno = sobreElFondo(QColor(0, 153, 179, 107));
    QImage img = e.pintar();
    QCOMPARE(contar(img, QRect(175, 125, 50, 50), relleno, 6), 50 * 50);
    // Girado un cuarto de vuelta el trazo sigue siendo de un píxel de pantalla.
    cuerpo->propiedades.insert("rotation", M_PI / 2);
    img = e.pintar();
    QCOMPARE(contar(img, QRect(175, 125, 50, 50), relleno, 6), 50 * 50);
    // Apagada se ve gris.
    cuerpo->hijos.first()->propiedades.insert("disabled", true);
    img = e.pintar();
    QCOMPARE(contar(img, QRect(175, 125, 50, 50), sobreElFondo(QColor(160, 160, 160, 40)), 6), 50 * 50);
}

void Vista2DPinturaPrueba::seleccion() {
    Escenario e;
    Nodo* vacio = nodo(e.raiz, "Vacio", "Node2D", {{"position", QPointF(200, 150)}});
    e.doc->elegir(vacio);
    QImage img = e.pintar();
    // Solo la cruz del origen, de 8 píxeles para cada lado.
    QVERIFY(distinto(img, QRect(192, 148, 17, 4)) > 16);
    QCOMPARE(distinto(img, QRect(150, 100, 100, 100)), distinto(img, QRect(191, 141, 19, 19)));
    QVERIFY(img.pixelColor(196, 150).red() > 2 * img.pixelColor(196, 150).blue());
    QCOMPARE(distinto(img, QRect(222, 145, 5, 10)), 0);
    // Con la herramienta de rotar, el anillo de 24 píxeles.
    e.vista.setModo(Vista2D::Rotar);
    img = e.pintar();
    QVERIFY(distinto(img, QRect(222, 145, 5, 10)) > 5);
    QVERIFY(distinto(img, QRect(195, 122, 10, 5)) > 5);

    // Un sprite elegido: el contorno y los cuatro cuadraditos en las esquinas.
    e.vista.setModo(Vista2D::Seleccionar);
    Nodo* sprite = nodo(e.raiz, "Sprite", "Sprite2D", {{"position", QPointF(100, 100)}});
    e.doc->elegir(sprite);
    img = e.pintar();
    for (const QPoint& esquina : {QPoint(84, 84), QPoint(116, 84), QPoint(84, 116), QPoint(116, 116)})
        QCOMPARE(contar(img, QRect(esquina - QPoint(2, 2), QSize(5, 5)), kElegido, 10), 25);
}

void Vista2DPinturaPrueba::seleccionDeInstancia() {
    Escenario e;
    e.p.texto("res://par.tscn",
              "[gd_scene format=3]\n\n[node name=\"Par\" type=\"Node2D\"]\n\n"
              "[node name=\"Lejos\" type=\"CollisionShape2D\" parent=\".\"]\nposition = Vector2(100, 0)\n");
    Nodo* par = nodo(e.raiz, "Par", "", {{"position", QPointF(100, 100)}});
    par->instancia = "res://par.tscn";
    e.doc->elegir(par);
    const QImage img = e.pintar();
    // La caja es la de la forma de adentro, en (200, 100), aunque el nodo elegido no ocupe nada.
    for (const QPoint& esquina : {QPoint(192, 92), QPoint(208, 92), QPoint(192, 108), QPoint(208, 108)})
        QCOMPARE(contar(img, QRect(esquina - QPoint(2, 2), QSize(5, 5)), kElegido, 10), 25);
}

MI_TOLVO_PRUEBA(Vista2DPinturaPrueba)
#include "vista2d_pintura_prueba.moc"
