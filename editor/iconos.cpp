/*
 * Paints the editor's icons with code on 32 × 32 pixmaps and keeps each finished one for later
 * requests. icono finds a drawing function by interface name, while iconoDeNodo first takes a
 * colour from the node type and then lets dibujarNodo choose the shape. Both go through pintar,
 * which gives each icon its own painter, so a drawing can change pen and brush without affecting
 * the next icon. The two caches are function statics without locks, and QPixmap needs a running
 * GUI application, so these calls belong to the GUI thread.
 */
#include "editor/iconos.h"

#include "modelo/catalogo.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <functional>

namespace tolvo {

namespace {

// The coordinates in the drawings are written for this side, so changing it alone would not scale
// them.
constexpr int kLado = 32;

const QColor kClaro = QColor::fromString("#e8ede8");
const QColor kVerde = QColor::fromString("#5aac6e");
const QColor kRojo = QColor::fromString("#e06c6c");
const QColor kAmarillo = QColor::fromString("#c8a95a");
const QColor kAzul = QColor::fromString("#57b3ff");

// Colours of the node families. kControl also decides a shape at the end of dibujarNodo, so it has
// to differ from the other two.
const QColor k2D = QColor::fromString("#8da5f3");
const QColor kControl = QColor::fromString("#8eef97");
const QColor kOtro = QColor::fromString("#e0e0e0");

using Dibujo = std::function<void(QPainter&)>;

// Un lienzo transparente de 32 × 32 con el lápiz de partida y sin relleno.
QIcon pintar(const QPen& lapiz, const Dibujo& dibujo) {
    QPixmap lienzo(kLado, kLado);
    lienzo.fill(Qt::transparent);
    QPainter p(&lienzo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(lapiz);
    p.setBrush(Qt::NoBrush);
    dibujo(p);
    // Painting ends before the pixmap is handed to the icon, so the painter is no longer active on
    // it when it is shared.
    p.end();
    return QIcon(lienzo);
}

QPolygonF poligono(std::initializer_list<QPointF> puntos) {
    return QPolygonF(QList<QPointF>(puntos));
}

// The change lasts until the icon is finished: lines drawn after this call would not be seen
// unless a pen is set again.
void rellenoSinBorde(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
}

// Compartidos entre íconos.

void altavoz(QPainter& p) {
    p.drawPolygon(poligono({{5, 12}, {11, 12}, {18, 6}, {18, 26}, {11, 20}, {5, 20}}));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
    // Starting at -60° and sweeping 120° gives a wave open to the left, centred on y = 16 like the
    // speaker.
    p.drawArc(QRectF(16, 10, 10, 12), -60 * 16, 120 * 16);
}

void contornoDeOjo(QPainter& p) {
    QPainterPath ojo(QPointF(3, 16));
    // A quadratic curve goes halfway to its control point: at x = 16 the lid is at y = (16 + 2·4 +
    // 16) / 4 = 10, not 4. The lower one reaches 22, which leaves room for the pupil that ojo
    // draws between 12 and 20.
    ojo.quadTo(QPointF(16, 4), QPointF(29, 16));
    ojo.quadTo(QPointF(16, 28), QPointF(3, 16));
    p.drawPath(ojo);
}

void triangulo(QPainter& p) {
    rellenoSinBorde(p, kVerde);
    p.drawPolygon(poligono({{9, 5}, {27, 16}, {9, 27}}));
}

// Also stands in for the names that dibujosDeInterfaz does not have.
void hoja(QPainter& p) {
    p.drawPolygon(poligono({{7, 3}, {19, 3}, {25, 9}, {25, 29}, {7, 29}}));
}

// Íconos de la interfaz, por nombre.

void seleccionar(QPainter& p) {
    p.setBrush(kClaro);
    p.drawPolygon(poligono({{8, 4}, {8, 26}, {13, 21}, {16.5, 28}, {19.5, 26.5}, {16, 19.5}, {23, 19.5}}));
}

void mover(QPainter& p) {
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    p.drawPolyline(poligono({{12, 7}, {16, 3}, {20, 7}}));
    p.drawPolyline(poligono({{12, 25}, {16, 29}, {20, 25}}));
    p.drawPolyline(poligono({{7, 12}, {3, 16}, {7, 20}}));
    p.drawPolyline(poligono({{25, 12}, {29, 16}, {25, 20}}));
}

void rotar(QPainter& p) {
    // Goes from 30° counterclockwise to 310°, which leaves a gap of 80° on the right side.
    p.drawArc(QRectF(5, 5, 22, 22), 30 * 16, 280 * 16);
    // La punta donde empieza el arco, arriba a la derecha (16 + 11·cos 30°, 16 − 11·sen 30°).
    const QPointF punta(25.5, 10.5);
    p.drawLine(punta, QPointF(26.5, 4));
    p.drawLine(punta, QPointF(20, 8.5));
}

void escalar(QPainter& p) {
    p.drawRect(QRectF(4, 14, 14, 14));
    p.drawLine(QPointF(14, 18), QPointF(28, 4));
    p.drawLine(QPointF(28, 4), QPointF(21, 4));
    p.drawLine(QPointF(28, 4), QPointF(28, 11));
}

void ejecutarEscena(QPainter& p) {
    triangulo(p);
    // triangulo left the painter green and without a pen, so just the colour has to change before
    // the block covers the lower left corner of the triangle.
    rellenoSinBorde(p, kClaro);
    p.drawRect(QRectF(3, 22, 9, 7));
}

void detener(QPainter& p) {
    rellenoSinBorde(p, kRojo);
    p.drawRoundedRect(QRectF(7, 7, 18, 18), 2, 2);
}

void agregar(QPainter& p) {
    p.drawLine(QPointF(16, 5), QPointF(16, 27));
    p.drawLine(QPointF(5, 16), QPointF(27, 16));
}

void guion(QPainter& p) {
    p.drawRoundedRect(QRectF(6, 3, 20, 26), 2, 2);
    p.drawLine(QPointF(10, 10), QPointF(22, 10));
    p.drawLine(QPointF(10, 16), QPointF(22, 16));
    p.drawLine(QPointF(10, 22), QPointF(17, 22));
}

void escena(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 6, 26, 20), 2, 2);
    p.drawLine(QPointF(3, 12), QPointF(29, 12));
}

void carpeta(QPainter& p) {
    rellenoSinBorde(p, kAmarillo);
    p.drawRoundedRect(QRectF(3, 8, 26, 19), 2, 2);
    // The tab reaches down to y = 11 and the body starts at 8; with one colour and no border, the
    // two join into one shape.
    p.drawRoundedRect(QRectF(3, 5, 11, 6), 2, 2);
}

void imagen(QPainter& p) {
    p.drawRoundedRect(QRectF(4, 5, 24, 22), 2, 2);
    p.drawPolyline(poligono({{7, 24}, {13, 15}, {18, 21}, {21, 18}, {26, 24}}));
}

void ojo(QPainter& p) {
    contornoDeOjo(p);
    p.setBrush(kClaro);
    p.drawEllipse(QRectF(12, 12, 8, 8));
}

void ojoCerrado(QPainter& p) {
    contornoDeOjo(p);
    p.drawLine(QPointF(5, 27), QPointF(27, 5));
}

void aviso(QPainter& p) {
    // Replaces the light pen of the interface icons with a blue one of the same width, so that the
    // arcs match the dot.
    p.setPen(QPen(kAzul, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    p.setBrush(kAzul);
    p.drawEllipse(QRectF(4.5, 12.5, 7, 7));
    p.setBrush(Qt::NoBrush);
    // Both arcs run from -50° to 50°, and their rectangles are centred on y = 16, the height of
    // the dot, so the waves line up with it.
    p.drawArc(QRectF(6, 8, 14, 16), -50 * 16, 100 * 16);
    p.drawArc(QRectF(4, 3, 24, 26), -50 * 16, 100 * 16);
}

void buscar(QPainter& p) {
    p.drawEllipse(QRectF(5, 5, 16, 16));
    p.drawLine(QPointF(19, 19), QPointF(27, 27));
}

// Built on the first call and kept from then on. Plain function pointers are enough because the
// drawings capture nothing, and a shared drawing can serve under another name, as altavoz does for
// "sonido".
const QHash<QString, void (*)(QPainter&)>& dibujosDeInterfaz() {
    static const QHash<QString, void (*)(QPainter&)> tabla = {
        {QStringLiteral("seleccionar"), seleccionar},
        {QStringLiteral("mover"), mover},
        {QStringLiteral("rotar"), rotar},
        {QStringLiteral("escalar"), escalar},
        {QStringLiteral("ejecutar"), triangulo},
        {QStringLiteral("ejecutar_escena"), ejecutarEscena},
        {QStringLiteral("detener"), detener},
        {QStringLiteral("agregar"), agregar},
        {QStringLiteral("guion"), guion},
        {QStringLiteral("escena"), escena},
        {QStringLiteral("carpeta"), carpeta},
        {QStringLiteral("imagen"), imagen},
        {QStringLiteral("sonido"), altavoz},
        {QStringLiteral("ojo"), ojo},
        {QStringLiteral("ojo_cerrado"), ojoCerrado},
        {QStringLiteral("aviso"), aviso},
        {QStringLiteral("buscar"), buscar},
    };
    return tabla;
}

// Íconos de nodos: el color C es el de la familia del tipo.

QColor colorDe(const QString& tipo) {
    // The result may be null for a type that the catalogue lacks, hence the checks below. Node2D
    // and Control are compared by name so that their colour does not depend on being found.
    const NodoDef* def = Catalogo::el().porGodot(tipo);
    if (tipo == QLatin1String("Node2D") || (def && def->es2D()))
        return k2D;
    if (tipo == QLatin1String("Control") || (def && def->esControl()))
        return kControl;
    return kOtro;
}

// The colour arrives by value, so the caller's own stays opaque for the outline.
QColor conAlfa(QColor color, int alfa) {
    color.setAlpha(alfa);
    return color;
}

void personaje(QPainter& p) {
    p.drawEllipse(QRectF(11, 3, 10, 10));
    p.drawLine(QPointF(16, 13), QPointF(16, 21));
    p.drawLine(QPointF(9, 16), QPointF(23, 16));
    p.drawLine(QPointF(16, 21), QPointF(10, 28));
    p.drawLine(QPointF(16, 21), QPointF(22, 28));
}

void cuadro(QPainter& p) {
    p.drawRoundedRect(QRectF(5, 5, 22, 22), 3, 3);
    p.drawPolyline(poligono({{8, 24}, {14, 15}, {18, 20}, {21, 17}, {25, 24}}));
}

void rombo(QPainter& p, const QColor& c) {
    // An alpha of 70 out of 255 is about 27%, a light tint inside an outline in the full colour.
    p.setBrush(conAlfa(c, 70));
    p.drawPolygon(poligono({{16, 4}, {28, 16}, {16, 28}, {4, 16}}));
}

void area(QPainter& p) {
    // Starts from the current pen to keep the colour and width of the family and changes just the
    // line style.
    QPen punteado = p.pen();
    punteado.setStyle(Qt::DotLine);
    p.setPen(punteado);
    p.drawEllipse(QRectF(5, 5, 22, 22));
}

void bloque(QPainter& p, const QColor& c) {
    p.setBrush(conAlfa(c, 90));
    p.drawRect(QRectF(5, 12, 22, 14));
}

void pelota(QPainter& p, const QColor& c) {
    p.setBrush(conAlfa(c, 90));
    p.drawEllipse(QRectF(7, 7, 18, 18));
}

void camara(QPainter& p) {
    p.drawRoundedRect(QRectF(4, 10, 18, 14), 2, 2);
    p.drawPolygon(poligono({{22, 14}, {28, 10}, {28, 24}, {22, 20}}));
}

void tablero(QPainter& p, const QColor& c) {
    // Four corners and the centre make a checkered pattern. The squares are 7 wide, so those
    // starting at 20 end at 27, exactly on the frame drawn next.
    for (const QPointF& esquina : {QPointF(5, 5), QPointF(5, 20), QPointF(12.5, 12.5), QPointF(20, 5), QPointF(20, 20)})
        p.fillRect(QRectF(esquina, QSizeF(7, 7)), c);
    p.drawRect(QRectF(5, 5, 22, 22));
}

void pelicula(QPainter& p, const QColor& c) {
    p.drawRoundedRect(QRectF(4, 7, 24, 18), 2, 2);
    // Set after the frame is drawn, so the frame stays hollow and just the triangle is filled.
    p.setBrush(c);
    p.drawPolygon(poligono({{13, 11}, {21, 16}, {13, 21}}));
}

void reloj(QPainter& p) {
    p.drawEllipse(QRectF(5, 5, 22, 22));
    p.drawLine(QPointF(16, 16), QPointF(16, 9));
    p.drawLine(QPointF(16, 16), QPointF(21, 19));
}

void letra(QPainter& p) {
    QFont f = p.font();
    // The size is in pixels and not in points, so the letter fills the same part of the canvas
    // whatever the screen's resolution.
    f.setPixelSize(24);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(0, 0, kLado, kLado), Qt::AlignCenter, QStringLiteral("T"));
}

void boton(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 9, 26, 15), 4, 4);
}

void foco(QPainter& p) {
    p.drawEllipse(QRectF(9, 4, 14, 14));
    p.drawLine(QPointF(13, 22), QPointF(19, 22));
    p.drawLine(QPointF(14, 26), QPointF(18, 26));
}

void nodo2D(QPainter& p) {
    p.drawEllipse(QRectF(9, 9, 14, 14));
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
}

void panel(QPainter& p) {
    p.drawRoundedRect(QRectF(5, 5, 22, 22), 3, 3);
    p.drawLine(QPointF(9, 13), QPointF(23, 13));
    p.drawLine(QPointF(9, 19), QPointF(19, 19));
}

void circulo(QPainter& p) {
    p.drawEllipse(QRectF(7, 7, 18, 18));
}

// En el orden en que se comparan los tipos: el primero que sirve gana.
void dibujarNodo(QPainter& p, const QString& tipo, const QColor& c) {
    // Compares whole names, with upper and lower case told apart: "Button" does not match
    // "TextureButton", which is why both are listed.
    auto es = [&tipo](std::initializer_list<const char*> nombres) {
        for (const char* n : nombres)
            if (tipo == QLatin1String(n))
                return true;
        return false;
    };
    // Exact names go before the looser tests. Label, Button and TextureRect would fall into the
    // panel case if the colour were asked first, since that case takes whatever still has the
    // kControl colour. "AudioStreamPlayer2D" gets the speaker by its prefix and "PointLight2D" the
    // bulb by containing "Light"; what is left gets a circle.
    if (es({"CharacterBody2D"}))
        personaje(p);
    else if (es({"Sprite2D", "AnimatedSprite2D", "TextureRect"}))
        cuadro(p);
    else if (es({"CollisionShape2D"}))
        rombo(p, c);
    else if (es({"Area2D"}))
        area(p);
    else if (es({"StaticBody2D"}))
        bloque(p, c);
    else if (es({"RigidBody2D"}))
        pelota(p, c);
    else if (es({"Camera2D"}))
        camara(p);
    else if (es({"TileMapLayer"}))
        tablero(p, c);
    else if (es({"AnimationPlayer"}))
        pelicula(p, c);
    else if (es({"Timer"}))
        reloj(p);
    else if (es({"Label", "RichTextLabel"}))
        letra(p);
    else if (es({"Button", "TextureButton"}))
        boton(p);
    else if (tipo.startsWith(QLatin1String("Audio")))
        altavoz(p);
    else if (tipo.contains(QLatin1String("Light")))
        foco(p);
    else if (es({"Node2D"}))
        nodo2D(p);
    else if (c == kControl)
        panel(p);
    else
        circulo(p);
}

}  // namespace

QIcon icono(const QString& nombre) {
    static QHash<QString, QIcon> hechos;
    // A single lookup both tells whether the icon exists and gives it. Returning it by value is
    // cheap because QIcon shares its data.
    const auto hecho = hechos.constFind(nombre);
    if (hecho != hechos.constEnd())
        return *hecho;
    // An unknown name falls back to the sheet of paper, and the result is stored under that name
    // like the others.
    const auto dibujo = dibujosDeInterfaz().value(nombre, hoja);
    const QIcon nuevo = pintar(QPen(kClaro, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), dibujo);
    hechos.insert(nombre, nuevo);
    return nuevo;
}

QIcon iconoDeNodo(const QString& tipo) {
    // Kept apart from the cache of icono, because a node type and an interface name could be the
    // same text with different drawings.
    static QHash<QString, QIcon> hechos;
    const auto hecho = hechos.constFind(tipo);
    if (hecho != hechos.constEnd())
        return *hecho;
    const QColor c = colorDe(tipo);
    // Node icons use a thicker pen with square ends, unlike the rounded interface ones. The lambda
    // refers to tipo and c without copying them, which works because pintar runs it before
    // returning and does not keep it.
    const QIcon nuevo = pintar(QPen(c, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin),
                               [&tipo, &c](QPainter& p) { dibujarNodo(p, tipo, c); });
    hechos.insert(tipo, nuevo);
    return nuevo;
}

}  // namespace tolvo
