/*
 * Draws the tracks of the chosen animation against time and turns mouse and keys into changes on
 * it. Drawing and clicks share one conversion, x = kCero + time * pixelesPorSegundo, with tiempoEn
 * as its inverse, so what is seen and what is grabbed coincide. A press decides in `arrastre` what
 * the following moves drag: the cursor, through irA, or a key, through moverClave. Edits are made
 * on a copy of the animations read from the panel, and guardar writes that copy back and refreshes
 * the view.
 */
#include "editor/paneles/linea_de_tiempo.h"

#include "editor/paneles/panel_animaciones.h"

#include <QColor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tolvo {

namespace {

// Geometría: el tiempo 0 cae en x = 200; la columna de nombres ocupa hasta 189.
constexpr double kCero = 200;
constexpr int kNombres = 190;
constexpr int kRegla = 22;
constexpr int kFila = 24;
constexpr double kAtino = 7;  // a cuántos píxeles de una clave un clic la toma
constexpr double kZoom = 1.2;
// Used for two limits: the least distance in pixels between ruler marks and the least zoom in
// pixels per second.
constexpr double kMinimo = 40;
constexpr double kMaximo = 2000;

const QColor kFondo(QStringLiteral("#161b16"));
const QColor kColumna(QStringLiteral("#1f261f"));
const QColor kTenue(QStringLiteral("#8a9e8a"));
const QColor kFilaElegida(QStringLiteral("#2d5c3a"));
const QColor kNombre(QStringLiteral("#e8ede8"));
const QColor kSeparador(QStringLiteral("#3a4a3a"));
const QColor kBordeClave(QStringLiteral("#1a1f1a"));
const QColor kClave(QStringLiteral("#e8b84b"));
const QColor kBordeElegida(QStringLiteral("#ffffff"));
const QColor kClaveElegida(QStringLiteral("#ffcf5a"));
const QColor kCursor(QStringLiteral("#57b3ff"));

// Hasta tres cifras significativas y coma decimal: 0; 0,4; 12,8.
QString textoDeRegla(double t) {
    // From 1000 on, 'g' with three figures would switch to exponents (1234 gives 1.23e+03), so the
    // whole number is written instead.
    const QString texto = t < 1000 ? QString::number(t, 'g', 3) : QString::number(std::llround(t));
    return QString(texto).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Looks at times and values separately because their lengths may differ. sacarClave removes the
// same index from both without checking, so its callers pass through here first.
bool hayClave(const Animacion& a, int pista, int clave) {
    return pista >= 0 && pista < a.pistas.size() && clave >= 0 && clave < a.pistas[pista].tiempos.size() &&
           clave < a.pistas[pista].valores.size();
}

// Saca una clave sin descuadrar las curvas de las demás, que el modelo
// guarda solo mientras vayan parejas con los tiempos.
double sacarClave(Pista& pista, int clave) {
    // Compared before removing anything, since taking out a time would change the answer. Without
    // paired curves the caller gets 1.0.
    const bool parejas = pista.transiciones.size() == pista.tiempos.size();
    double curva = 1.0;
    if (parejas)
        curva = pista.transiciones.takeAt(clave);
    pista.tiempos.removeAt(clave);
    pista.valores.removeAt(clave);
    return curva;
}

}  // namespace

LineaDeTiempo::LineaDeTiempo(PanelAnimaciones* panel) : QWidget(nullptr), panel(panel) {}

// At 260 pixels per second, x = 330 gives 130 / 260 = 0.5 s; anything left of the zero gives 0, so
// dragging over the names column can't produce negative times.
double LineaDeTiempo::tiempoEn(double x) const {
    return std::max(0.0, (x - kCero) / pixelesPorSegundo);
}

// --- Dibujo ------------------------------------------------------------------------------------

void LineaDeTiempo::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    pintor.fillRect(rect(), kFondo);
    pintor.fillRect(QRect(0, 0, kNombres, height()), kColumna);
    const int e = panel->elegida();
    if (e < 0) {
        pintor.setPen(kTenue);
        pintor.drawText(rect(), Qt::AlignCenter, QStringLiteral("Creá una animación con «Nueva»."));
        return;
    }
    const Animacion a = panel->animaciones()[e];
    pintarRegla(pintor, a.duracion);
    pintarPistas(pintor, a);
    // The cursor is drawn last so that rows and keys don't cover it.
    const double x = kCero + panel->cursor * pixelesPorSegundo;
    pintor.setPen(QPen(kCursor, 2));
    pintor.drawLine(QPointF(x, 0), QPointF(x, height()));
}

void LineaDeTiempo::pintarRegla(QPainter& pintor, double duracion) const {
    pintor.setPen(kTenue);
    // Marcas a 40 píxeles o más: el paso se dobla hasta que entran.
    double paso = 0.1;
    // At 260 pixels per second 0.1 s takes 26 pixels, too few, and 0.2 s takes 52, so the marks go
    // every 0.2 s. The loop ends because the zoom never drops to 0.
    while (paso * pixelesPorSegundo < kMinimo)
        paso *= 2;
    for (double t = 0;; t += paso) {
        const double x = kCero + t * pixelesPorSegundo;
        if (x >= width())
            break;
        pintor.drawLine(QPointF(x, 16), QPointF(x, kRegla));
        pintor.drawText(QPointF(x + 2, 14), textoDeRegla(t));
    }
    // Darkens from the end of the animation to the right edge; the excess width is clipped. The
    // rows are painted afterwards, on top of this shade.
    const double fin = kCero + duracion * pixelesPorSegundo;
    pintor.fillRect(QRectF(fin, kRegla, width(), height()), QColor(0, 0, 0, 70));
}

void LineaDeTiempo::pintarPistas(QPainter& pintor, const Animacion& a) const {
    for (int r = 0; r < a.pistas.size(); ++r) {
        const Pista& pista = a.pistas[r];
        // Row r starts at 22 + 24 * r. mousePressEvent undoes this same sum to know which row was
        // clicked, so both have to change together.
        const int y0 = kRegla + kFila * r;
        if (r == panel->pistaElegida)
            pintor.fillRect(QRect(0, y0, width(), kFila), kFilaElegida);
        pintor.setPen(kNombre);
        pintor.drawText(QRect(6, y0, 180, kFila), Qt::AlignLeft | Qt::AlignVCenter, panel->nombreDePista(pista));
        pintor.setPen(QPen(kSeparador, 1));
        pintor.drawLine(0, y0 + kFila, width(), y0 + kFila);
        const double c = y0 + kFila / 2;
        for (int k = 0; k < pista.tiempos.size(); ++k) {
            const double x = kCero + pista.tiempos[k] * pixelesPorSegundo;
            const bool elegida = r == panel->pistaElegida && k == claveElegida;
            pintor.setPen(QPen(elegida ? kBordeElegida : kBordeClave, 1));
            pintor.setBrush(elegida ? kClaveElegida : kClave);
            pintor.drawPolygon(QPolygonF{{x, c - 6}, {x + 6, c}, {x, c + 6}, {x - 6, c}});
        }
        pintor.setBrush(Qt::NoBrush);
    }
}

// --- Ratón y teclado ---------------------------------------------------------------------------

void LineaDeTiempo::mousePressEvent(QMouseEvent* evento) {
    // Without the focus, the Delete key wouldn't reach keyPressEvent after choosing a key with the
    // mouse.
    setFocus(Qt::OtherFocusReason);
    const int e = panel->elegida();
    if (e < 0)
        return;
    const QPointF punto = evento->position();
    // The ruler moves the cursor and leaves the chosen track and key as they were.
    if (punto.y() < kRegla) {
        arrastre = 1;
        panel->irA(tiempoEn(punto.x()));
        return;
    }
    const Animacion a = panel->animaciones()[e];
    // The ruler was ruled out above, so this can't be negative: y = 50 gives 28 / 24, row 1, the
    // second one.
    const int r = int((punto.y() - kRegla) / kFila);
    claveElegida = -1;
    if (r >= a.pistas.size()) {
        panel->pistaElegida = -1;
    } else {
        panel->pistaElegida = r;
        // Over the names a click just chooses the track. To the right of them it grabs a key or,
        // if none is near enough, brings the cursor there.
        if (punto.x() > kNombres) {
            const Pista& pista = a.pistas[r];
            // Entre dos claves muy juntas gana la última, la más tardía.
            for (int k = 0; k < pista.tiempos.size(); ++k)
                if (std::abs(kCero + pista.tiempos[k] * pixelesPorSegundo - punto.x()) < kAtino)
                    claveElegida = k;
            arrastre = claveElegida >= 0 ? 2 : 1;
            if (arrastre == 1)
                panel->irA(tiempoEn(punto.x()));
        }
    }
    // The panel has to reread the chosen track to enable its interpolation combo and show its
    // value.
    panel->rehacer();
    update();
}

void LineaDeTiempo::mouseReleaseEvent(QMouseEvent*) {
    arrastre = 0;
}

void LineaDeTiempo::mouseMoveEvent(QMouseEvent* evento) {
    // Mouse tracking is on, so moves also arrive with no button pressed; with `arrastre` at 0 they
    // do nothing.
    if (arrastre == 1)
        panel->irA(tiempoEn(evento->position().x()));
    else if (arrastre == 2)
        moverClave(evento->position().x());
}

// Moves a key by taking it out and putting it back at the new time, once per mouse move. At 260
// pixels per second, x = 333 is 0.5115… s and becomes 0.51.
void LineaDeTiempo::moverClave(double x) {
    const int e = panel->elegida();
    if (e < 0)
        return;
    QList<Animacion> lista = panel->animaciones();
    const int r = panel->pistaElegida;
    if (!hayClave(lista[e], r, claveElegida))
        return;
    Pista& pista = lista[e].pistas[r];
    const QVariant valor = pista.valores[claveElegida];
    const double curva = sacarClave(pista, claveElegida);
    // Centésimas de segundo, nunca antes de 0; la animación no se alarga.
    const double t = double(std::llround(tiempoEn(x) * 100)) / 100;
    // Counted with the key already out: if ponerClave doesn't make the list grow, the time matched
    // another key.
    const qsizetype antes = pista.tiempos.size();
    pista.ponerClave(t, valor);
    // The index is looked up again because the key may have passed its neighbours; the next move
    // of the same drag starts from it.
    claveElegida = int(pista.tiempos.indexOf(t));
    // La clave movida conserva su curva (si cayó sobre otra, queda la de aquella).
    if (pista.tiempos.size() > antes && claveElegida >= 0 && pista.transiciones.size() == pista.tiempos.size())
        pista.transiciones[claveElegida] = curva;
    panel->guardar(lista);
}

void LineaDeTiempo::wheelEvent(QWheelEvent* evento) {
    // One step takes 260 to 312 pixels per second. Time 0 stays at kCero, so the view grows or
    // shrinks from there and not from the pointer.
    pixelesPorSegundo *= evento->angleDelta().y() > 0 ? kZoom : 1 / kZoom;
    pixelesPorSegundo = std::clamp(pixelesPorSegundo, kMinimo, kMaximo);
    update();
    evento->accept();
}

void LineaDeTiempo::keyPressEvent(QKeyEvent* evento) {
    const bool borra = evento->key() == Qt::Key_Delete || evento->key() == Qt::Key_Backspace;
    const int e = panel->elegida();
    // What isn't used here goes on to QWidget, which lets the parent receive the key.
    if (!borra || e < 0) {
        QWidget::keyPressEvent(evento);
        return;
    }
    QList<Animacion> lista = panel->animaciones();
    if (!hayClave(lista[e], panel->pistaElegida, claveElegida)) {
        QWidget::keyPressEvent(evento);
        return;
    }
    sacarClave(lista[e].pistas[panel->pistaElegida], claveElegida);
    // Cleared before saving: the index would now point to the key that followed the deleted one.
    claveElegida = -1;
    panel->guardar(lista);
}

}  // namespace tolvo
