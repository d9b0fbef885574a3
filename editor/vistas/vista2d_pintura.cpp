// Cómo se dibuja la vista 2D: fondo, cuadrícula, ejes, el marco de la
// pantalla del juego, cada nodo por su tipo en el orden del árbol, la
// selección y el zoom. Dibujar nunca cambia la escena.
#include "editor/vistas/vista2d.h"

#include "editor/escena_abierta.h"
#include "editor/tema.h"
#include "editor/vistas/geometria_2d.h"
#include "modelo/baldosas.h"
#include "modelo/catalogo.h"
#include "modelo/cuadros.h"
#include "modelo/estilos.h"
#include "modelo/proyecto.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScopeGuard>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvo {

using geometria::prop;

namespace {

const QColor kMarco = QColor::fromString("#a17bd8");
const QColor kEjeX = QColor::fromString("#b9474b");
const QColor kEjeY = QColor::fromString("#57a35b");
const QColor kElegido = QColor::fromString("#ff9f40");

const QColor kFondoVista = QColor::fromString("#1c211c");
const QColor kMarcador = QColor::fromString("#8da5f3");
const QColor kCamara = QColor::fromString("#e07ae0");

// Una cuadrícula con más líneas que esto (una capa achicadísima) no se ve
// y colgaría la pintura.
constexpr int kLineasMaximas = 4000;
// Una capa de baldosas se guarda dibujada si no pasa de esto (4096 × 4096, 64 MB).
constexpr double kPixelesDeCapa = 4096.0 * 4096.0;

QPen lapizCosmetico(const QColor& color, Qt::PenStyle trazo = Qt::SolidLine) {
    QPen lapiz(color, 0, trazo);
    lapiz.setCosmetic(true);
    return lapiz;
}

// Las líneas cada `ancho` × `alto` que cubren `area`, en las coordenadas de `area`.
void dibujarRejilla(QPainter& p, const QRectF& area, double ancho, double alto) {
    if (ancho <= 0 || alto <= 0 || area.width() / ancho > kLineasMaximas || area.height() / alto > kLineasMaximas)
        return;
    for (double x = std::floor(area.x() / ancho) * ancho; x < area.x() + area.width(); x += ancho)
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    for (double y = std::floor(area.y() / alto) * alto; y < area.y() + area.height(); y += alto)
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
}

void dibujarFondo(QPainter& p, const QRectF& r, const estilo::Fondo& fondo) {
    p.setPen(Qt::NoPen);
    if (fondo.borde > 0) {
        p.setBrush(fondo.colorBorde);
        p.drawRoundedRect(r, fondo.radio, fondo.radio);
    }
    const double b = fondo.borde;
    const double radio = std::max(fondo.radio - fondo.borde, 0);
    p.setBrush(fondo.color);
    p.drawRoundedRect(r.adjusted(b, b, -b, -b), radio, radio);
}

void dibujarTexto(QPainter& p, const QRectF& r, Qt::Alignment alineado, const QString& texto, const Nodo* nodo) {
    const QFont letra = geometria::letraDe(nodo);
    p.setFont(letra);
    const int contorno = estilo::grosorContorno(nodo);
    if (contorno <= 0) {
        p.setPen(estilo::colorTexto(nodo));
        p.drawText(r, int(alineado), texto);
        return;
    }
    // Con contorno: cada línea como camino, primero el trazo ancho y encima el relleno.
    const QFontMetricsF medidas(letra);
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    double y = r.top();
    if (alineado & Qt::AlignVCenter)
        y += r.height() / 2 - lineas.size() * medidas.height() / 2;
    QPainterPath camino;
    for (const QString& linea : lineas) {
        const double avance = medidas.horizontalAdvance(linea);
        double x = r.left();
        if (alineado & Qt::AlignRight)
            x = r.right() - avance;
        else if (alineado & Qt::AlignHCenter)
            x = r.center().x() - avance / 2;
        camino.addText(QPointF(x, y + medidas.ascent()), letra, linea);
        y += medidas.height();
    }
    p.strokePath(camino, QPen(estilo::colorContorno(nodo), 2.0 * contorno, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(camino, estilo::colorTexto(nodo));
}

void dibujarBarra(QPainter& p, const QRectF& r, const Nodo* nodo) {
    const double minimo = prop(nodo, QStringLiteral("min_value"), 0.0).toDouble();
    const double maximo = prop(nodo, QStringLiteral("max_value"), 100.0).toDouble();
    const double valor = prop(nodo, QStringLiteral("value"), 0.0).toDouble();
    const double parte = maximo > minimo ? std::clamp((valor - minimo) / (maximo - minimo), 0.0, 1.0) : 0.0;
    const QColor relleno = estilo::colorRelleno(nodo);
    const double radio = estilo::fondo(nodo).radio;
    p.setPen(Qt::NoPen);
    p.setBrush(relleno.isValid() ? relleno : QColor::fromString("#4a8c5c"));
    p.drawRoundedRect(QRectF(r.x(), r.y(), parte * r.width(), r.height()), radio, radio);
}

void dibujarForma(QPainter& p, const Nodo* nodo, const QRectF& r, const QTransform& t) {
    const QVariant valor = prop(nodo, QStringLiteral("shape"), {});
    if (valor.metaType() != QMetaType::fromType<Forma>())
        return;
    // Cerca de un píxel de pantalla: el largo del eje x llevado, que no cambia al rotar.
    const double escala = std::max(std::hypot(t.m11(), t.m12()), 0.05);
    const bool apagada = prop(nodo, QStringLiteral("disabled"), false).toBool();
    const QColor trazo = apagada ? QColor(160, 160, 160, 120) : QColor(0, 153, 179);
    const QColor relleno = apagada ? QColor(160, 160, 160, 40) : QColor(0, 153, 179, 107);
    p.setPen(QPen(trazo, 1.0 / escala));
    p.setBrush(relleno);
    if (valor.value<Forma>().tipo == QLatin1String("CircleShape2D"))
        p.drawEllipse(r);
    else
        p.drawRect(r);
}

void dibujarLuz(QPainter& p, const Nodo* nodo, const QRectF& r) {
    const QColor color = prop(nodo, QStringLiteral("color"), QColor(Qt::white)).value<QColor>();
    QRadialGradient gradiente(QPointF(0, 0), 32);
    QColor centro = color;
    centro.setAlpha(140);
    QColor borde = color;
    borde.setAlpha(0);
    gradiente.setColorAt(0, centro);
    gradiente.setColorAt(1, borde);
    p.setPen(Qt::NoPen);
    p.setBrush(gradiente);
    p.drawEllipse(r);
}

void dibujarMarcador(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kMarcador, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

}  // namespace

// Dibuja `fuente` de `img` en `r`, dado vuelta alrededor del centro de `r` según flip_h y flip_v.
void Vista2D::dibujarDadaVuelta(QPainter& p, const Nodo* nodo, const QRectF& r, const QPixmap& img,
                                const QRectF& fuente) const {
    const bool horizontal = prop(nodo, QStringLiteral("flip_h"), false).toBool();
    const bool vertical = prop(nodo, QStringLiteral("flip_v"), false).toBool();
    p.save();
    p.translate(r.center());
    p.scale(horizontal ? -1 : 1, vertical ? -1 : 1);
    copiarEscalada(p, QRectF(-r.width() / 2, -r.height() / 2, r.width(), r.height()), img, fuente);
    p.restore();
}

void Vista2D::copiarEscalada(QPainter& p, const QRectF& r, const QPixmap& img, const QRectF& fuente) const {
    // Escalar al dibujar recorre cada píxel en cada cuadro; sin giro, la imagen se lleva una
    // vez a su tamaño en pantalla (sin suavizar, como la dibuja el pintor) y después se copia.
    constexpr qint64 kPixelesPorImagen = 2048 * 2048;
    constexpr qint64 kPixelesGuardados = 3000 * 3000;
    const QTransform t = p.transform();
    const qreal escala = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QRectF enPantalla = t.mapRect(r);
    const QRect destino(QPoint(qRound(enPantalla.left()), qRound(enPantalla.top())),
                        QPoint(qRound(enPantalla.right()) - 1, qRound(enPantalla.bottom()) - 1));
    const QSize tamano = (QSizeF(destino.size()) * escala).toSize();
    const QRect parte = fuente.toAlignedRect();
    const qint64 pixeles = qint64(tamano.width()) * tamano.height();
    if (t.type() > QTransform::TxScale || tamano.isEmpty() || pixeles > kPixelesPorImagen ||
        parte != fuente || !img.rect().contains(parte)) {
        p.drawPixmap(r, img, fuente);
        return;
    }
    const ClaveEscalada clave{img.cacheKey(), parte, tamano, t.m11() < 0, t.m22() < 0};
    auto it = escaladas.find(clave);
    if (it == escaladas.end()) {
        if (pixelesEscalados + pixeles > kPixelesGuardados) {
            escaladas.clear();
            pixelesEscalados = 0;
        }
        QImage hecha = img.copy(parte).toImage().scaled(tamano, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (clave.horizontal || clave.vertical)
            hecha = hecha.mirrored(clave.horizontal, clave.vertical);
        QPixmap lista = QPixmap::fromImage(std::move(hecha));
        lista.setDevicePixelRatio(escala);
        it = escaladas.insert(clave, lista);
        pixelesEscalados += pixeles;
    }
    p.save();
    p.resetTransform();
    p.drawPixmap(destino.topLeft(), *it);
    p.restore();
}

void Vista2D::paintEvent(QPaintEvent*) {
    if (!encuadrado && proyecto && width() > 100)
        encuadrar();
    // Mientras se pinta, cada archivo se le pregunta al disco una sola vez.
    fechasDelCuadro.clear();
    imagenesDelCuadro.clear();
    pintando = true;
    const auto listo = qScopeGuard([this] { pintando = false; });
    QPainter p(this);
    dibujarFondoDeVista(p);
    p.setRenderHint(QPainter::Antialiasing);
    const QTransform v = vista();

    if (!abierta) {
        p.setPen(tema::kTextoSecundario);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Abrí o creá una escena para empezar."));
        return;
    }
    resolver();
    if (resuelta)
        dibujar(p, resuelta.get(), v);
    dibujarSeleccion(p);

    p.setPen(tema::kTextoSecundario);
    p.setFont(font());
    p.drawText(QRectF(8, height() - 22, width() - 16, 18), Qt::AlignLeft | Qt::AlignVCenter,
               geometria::textoDeZoom(zoom));
}

void Vista2D::dibujarFondoDeVista(QPainter& p) const {
    // El fondo, la cuadrícula, los ejes y el marco solo cambian al mover o acercar la vista:
    // se guardan dibujados y cada cuadro los copia, en vez de trazar cientos de líneas.
    const qreal escala = devicePixelRatioF();
    const QTransform v = vista();
    const FondoDe para{size(), cuadricula, v, pantalla(), escala};
    if (fondo.isNull() || !(fondoDe == para)) {
        QImage hecho((QSizeF(size()) * escala).toSize(), QImage::Format_ARGB32_Premultiplied);
        hecho.fill(kFondoVista);
        if (cuadricula)
            dibujarCuadricula(hecho);
        hecho.setDevicePixelRatio(escala);
        QPainter q(&hecho);
        q.setRenderHint(QPainter::Antialiasing);
        const QPointF origenEnVista = v.map(QPointF(0, 0));
        q.setPen(QPen(kEjeX, 1.2));
        q.drawLine(QPointF(0, origenEnVista.y()), QPointF(width(), origenEnVista.y()));
        q.setPen(QPen(kEjeY, 1.2));
        q.drawLine(QPointF(origenEnVista.x(), 0), QPointF(origenEnVista.x(), height()));
        q.setPen(QPen(kMarco, 1.5));
        q.setBrush(Qt::NoBrush);
        q.drawRect(v.mapRect(QRectF(QPointF(0, 0), QSizeF(pantalla()))));
        q.end();
        fondo = QPixmap::fromImage(std::move(hecho));
        fondoDe = para;
    }
    p.drawPixmap(0, 0, fondo);
}

void Vista2D::dibujarCuadricula(QImage& img) const {
    // Líneas derechas de un píxel, de lado a lado, escritas en los píxeles: el pintor reparte cada
    // línea larga entre hilos y esperarlos costaba decenas de milisegundos por cuadrícula.
    const double paso = geometria::pasoDeCuadricula(zoom);
    const QTransform v = vista();
    const QRectF area = v.inverted().mapRect(QRectF(rect()));
    const qreal escala = devicePixelRatioF();
    const int grueso = std::max(1, qRound(escala));
    const QRgb linea = qPremultiply(qRgba(255, 255, 255, 14));
    const auto mezclar = [linea](QRgb debajo) {
        const int resto = 255 - qAlpha(linea);
        const auto canal = [resto](int arriba, int abajo) { return arriba + (abajo * resto + 127) / 255; };
        return qRgba(canal(qRed(linea), qRed(debajo)), canal(qGreen(linea), qGreen(debajo)),
                     canal(qBlue(linea), qBlue(debajo)), canal(qAlpha(linea), qAlpha(debajo)));
    };
    const int ancho = img.width();
    const int alto = img.height();
    uchar* bits = img.bits();
    const qsizetype porFila = img.bytesPerLine();
    const auto fila = [bits, porFila](int y) { return reinterpret_cast<QRgb*>(bits + y * porFila); };
    for (double x = std::floor(area.x() / paso) * paso; x < area.x() + area.width(); x += paso) {
        const int columna = int(std::floor(v.map(QPointF(x, 0)).x() * escala));
        for (int c = std::max(columna, 0); c < std::min(columna + grueso, ancho); ++c)
            for (int y = 0; y < alto; ++y) {
                QRgb& pixel = fila(y)[c];
                pixel = mezclar(pixel);
            }
    }
    for (double y = std::floor(area.y() / paso) * paso; y < area.y() + area.height(); y += paso) {
        const int arriba = int(std::floor(v.map(QPointF(0, y)).y() * escala));
        for (int f = std::max(arriba, 0); f < std::min(arriba + grueso, alto); ++f) {
            QRgb* pixel = fila(f);
            for (int x = 0; x < ancho; ++x)
                pixel[x] = mezclar(pixel[x]);
        }
    }
}

void Vista2D::dibujarSeleccion(QPainter& p) const {
    const Nodo* elegido = abierta ? abierta->elegido : nullptr;
    const Nodo* c = elegido ? copia.value(elegido) : nullptr;
    if (!c)
        return;
    const QTransform g = global(c) * vista();
    const QRectF caja = elegido->instancia.isEmpty() ? limites(c) : limitesConHijos(c);
    p.save();
    p.setPen(QPen(kElegido, 1.5));
    p.setBrush(Qt::NoBrush);
    if (!caja.isNull()) {
        const QPolygonF esquinas = geometria::esquinas(caja, g);
        p.drawPolygon(esquinas);
        for (const QPointF& e : esquinas)
            p.fillRect(QRectF(e.x() - 3, e.y() - 3, 6, 6), kElegido);
    }
    if (geometria::es2D(c) || geometria::esControl(c)) {
        const QPointF o = g.map(QPointF(0, 0));
        p.drawLine(o - QPointF(8, 0), o + QPointF(8, 0));
        p.drawLine(o - QPointF(0, 8), o + QPointF(0, 8));
        if (modo == Rotar)
            p.drawEllipse(o, 24, 24);
    }
    p.restore();
}

void Vista2D::dibujar(QPainter& p, const Nodo* nodo, const QTransform& padre) const {
    // Una escena grande tiene miles de nodos: el tipo se busca una sola vez por nodo.
    const NodoDef* def = Catalogo::el().porGodot(nodo->tipo);
    const bool control = def && def->esControl();
    const bool espacial = control || nodo->tipo == QLatin1String("Node2D") || (def && def->es2D());
    if (espacial && !geometria::visible(nodo))
        return;
    const QTransform t = espacial ? geometria::colocacion(nodo) * padre : padre;
    const QString& tipo = nodo->tipo;
    // Medir el texto de un cartel cuesta más que dibujarlo: el que cae lejos se descarta con
    // una caja que seguro lo encierra, y solo se miden los que pueden verse.
    const bool conTexto = tipo == QLatin1String("Label") || tipo == QLatin1String("Button");
    QRectF r = conTexto ? geometria::cotaDeTexto(nodo) : limites(nodo);
    // Lo que cae lejos de la vista no se dibuja (una escena grande tiene miles de nodos fuera);
    // el margen cubre contornos y trazos que salen un poco de sus límites. Una capa de baldosas
    // se recorta sola y su rejilla cubre la vista entera.
    constexpr double kMargenFuera = 32;
    const bool fuera = tipo != QLatin1String("TileMapLayer") && r.isValid() &&
                       !t.mapRect(r).adjusted(-kMargenFuera, -kMargenFuera, kMargenFuera, kMargenFuera)
                            .intersects(QRectF(rect()));
    if (!fuera) {
        if (conTexto)
            r = limites(nodo);
        p.save();
        p.setTransform(t);
        const QVariant modulate = prop(nodo, QStringLiteral("modulate"), QColor(Qt::white));
        const bool esColor =
            modulate.metaType() == QMetaType::fromType<QColor>() || modulate.metaType() == QMetaType::fromType<Color>();
        p.setOpacity(esColor ? modulate.value<QColor>().alphaF() : 1.0);
        dibujarSegunTipo(p, nodo, r, t, control);
        p.restore();
    }
    for (const Nodo* hijo : nodo->hijos)
        dibujar(p, hijo, t);
}

void Vista2D::dibujarSegunTipo(QPainter& p, const Nodo* nodo, const QRectF& r, const QTransform& t,
                               bool control) const {
    const QString& tipo = nodo->tipo;
    if (tipo == QLatin1String("AnimatedSprite2D")) {
        const QPixmap cuadro = cuadroActual(nodo);
        if (cuadro.isNull())
            dibujarMarcador(p, r);
        else
            dibujarDadaVuelta(p, nodo, r, cuadro, QRectF(cuadro.rect()));
    } else if (tipo == QLatin1String("TileMapLayer")) {
        dibujarBaldosas(p, nodo, t);
    } else if (tipo == QLatin1String("Sprite2D") || tipo == QLatin1String("TextureRect")) {
        dibujarImagen(p, nodo, r);
    } else if (tipo == QLatin1String("CollisionShape2D")) {
        dibujarForma(p, nodo, r, t);
    } else if (tipo == QLatin1String("Camera2D")) {
        p.setPen(lapizCosmetico(kCamara, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    } else if (tipo.contains(QLatin1String("Light2D"))) {
        dibujarLuz(p, nodo, r);
    } else if (control) {
        dibujarControl(p, nodo, r);
    }
}

void Vista2D::dibujarImagen(QPainter& p, const Nodo* nodo, const QRectF& r) const {
    const QVariant textura = prop(nodo, QStringLiteral("texture"), {});
    const QPixmap img =
        textura.metaType() == QMetaType::fromType<Recurso>() ? imagen(textura.value<Recurso>().ruta) : QPixmap();
    if (img.isNull()) {
        dibujarMarcador(p, r);
        return;
    }
    QRectF fuente(img.rect());
    if (nodo->tipo == QLatin1String("Sprite2D")) {
        const int columnas = std::max(1, prop(nodo, QStringLiteral("hframes"), 1).toInt());
        const int filas = std::max(1, prop(nodo, QStringLiteral("vframes"), 1).toInt());
        const int cuadro = prop(nodo, QStringLiteral("frame"), 0).toInt();
        const double ancho = double(img.width()) / columnas;
        const double alto = double(img.height()) / filas;
        fuente = QRectF((cuadro % columnas) * ancho, (cuadro / columnas) * alto, ancho, alto);
    }
    dibujarDadaVuelta(p, nodo, r, img, fuente);
}

namespace {

QRectF ocupaDe(const QRect& limite, const QSizeF& baldosa) {
    return QRectF(limite.x() * baldosa.width(), limite.y() * baldosa.height(), limite.width() * baldosa.width(),
                  limite.height() * baldosa.height());
}

// Una celda con su pedazo de la imagen, en el dibujo de la capa corrido en `corrimiento`.
void pintarCelda(QPainter& q, const QPixmap& img, const QSizeF& baldosa, const QPoint& celda, const Celda& c,
                 const QPointF& corrimiento) {
    const double ancho = baldosa.width();
    const double alto = baldosa.height();
    const QRectF destino(celda.x() * ancho - corrimiento.x(), celda.y() * alto - corrimiento.y(), ancho, alto);
    if (img.isNull())
        q.fillRect(destino, QColor(0x8d, 0xa5, 0xf3, 90));
    else
        q.drawPixmap(destino, img, QRectF(c.atlasX * ancho, c.atlasY * alto, ancho, alto));
}

}  // namespace

void Vista2D::dibujarBaldosas(QPainter& p, const Nodo* nodo, const QTransform& t) const {
    const Baldosas b = leerBaldosas(prop(nodo, QStringLiteral("tile_set"), {}));
    const CeldasLeidas& leidas = celdasDe(nodo);
    const double ancho = b.tamano.x();
    const double alto = b.tamano.y();
    const QSizeF baldosa(ancho, alto);
    // Como la de un sprite: en un cuadro, cada archivo se le pregunta al disco una sola vez.
    const QPixmap img = b.textura.isEmpty() ? QPixmap() : imagen(b.textura);
    // Miles de baldosas, una por una, no entran en un cuadro: la capa se dibuja una vez a
    // escala 1 y se reusa mientras no cambien sus celdas, su imagen ni su tamaño de baldosa.
    const QRectF ocupa = ocupaDe(leidas.limite, baldosa);
    const bool cabe = ancho > 0 && alto > 0 && ocupa.width() * ocupa.height() <= kPixelesDeCapa;
    if (!cabe) {
        for (auto it = leidas.celdas.constBegin(); it != leidas.celdas.constEnd(); ++it)
            pintarCelda(p, img, baldosa, it.key(), *it, QPointF());
    } else if (!leidas.celdas.isEmpty()) {
        if (!retocarCapa(leidas, baldosa, img))
            dibujarCapa(leidas, baldosa, img);
        copiarCapa(p, leidas, ocupa);
    }
    if (pincel && abierta && origen.value(nodo) == abierta->elegido && !b.textura.isEmpty()) {
        p.setPen(lapizCosmetico(QColor(255, 255, 255, 40)));
        dibujarRejilla(p, t.inverted().mapRect(QRectF(rect())), ancho, alto);
    }
}

// El dibujo que ya hay, con lo que cambió desde entonces: las celdas de las pinceladas y, si
// la capa creció o se achicó, lo dibujado corrido a su lugar en un dibujo del tamaño nuevo.
bool Vista2D::retocarCapa(const CeldasLeidas& leidas, const QSizeF& baldosa, const QPixmap& img) const {
    constexpr qsizetype kMuchasSinDibujar = 4096;
    if (leidas.dibujo.isNull() || leidas.imagenDelDibujo != img.cacheKey() || leidas.baldosaDelDibujo != baldosa ||
        leidas.sinDibujar.size() > kMuchasSinDibujar)
        return false;
    if (leidas.limiteDelDibujo != leidas.limite) {
        const QRectF antes = ocupaDe(leidas.limiteDelDibujo, baldosa);
        const QRectF ocupa = ocupaDe(leidas.limite, baldosa);
        QPixmap corrido(ocupa.size().toSize());
        corrido.fill(Qt::transparent);
        QPainter q(&corrido);
        q.drawPixmap(antes.topLeft() - ocupa.topLeft(), leidas.dibujo);
        q.end();
        leidas.dibujo = corrido;
        leidas.limiteDelDibujo = leidas.limite;
        // Otro tamaño en pantalla: copiarCapa la vuelve a escalar entera.
        leidas.enPantalla = QPixmap();
    }
    retocarCeldas(leidas, std::exchange(leidas.sinDibujar, {}), baldosa, img);
    return true;
}

void Vista2D::dibujarCapa(const CeldasLeidas& leidas, const QSizeF& baldosa, const QPixmap& img) const {
    // Al deshacer cambian pocas celdas: se toma el dibujo de otra lectura de la misma forma,
    // ya al día con sus celdas, y se retocan solo las distintas.
    CeldasLeidas* anterior = nullptr;
    for (CeldasLeidas& otra : celdasLeidas)
        if (&otra != &leidas && !otra.dibujo.isNull() && otra.limite == leidas.limite &&
            otra.limiteDelDibujo == otra.limite && otra.sinDibujar.isEmpty() &&
            otra.imagenDelDibujo == img.cacheKey() && otra.baldosaDelDibujo == baldosa) {
            anterior = &otra;
            break;
        }
    leidas.imagenDelDibujo = img.cacheKey();
    leidas.baldosaDelDibujo = baldosa;
    leidas.limiteDelDibujo = leidas.limite;
    leidas.sinDibujar.clear();
    if (anterior) {
        leidas.dibujo = std::exchange(anterior->dibujo, QPixmap());
        leidas.enPantalla = std::exchange(anterior->enPantalla, QPixmap());
        QList<QPoint> distintas;
        for (auto it = leidas.celdas.constBegin(); it != leidas.celdas.constEnd(); ++it) {
            const auto viejo = anterior->celdas.constFind(it.key());
            if (viejo == anterior->celdas.constEnd() || *viejo != *it)
                distintas << it.key();
        }
        for (auto it = anterior->celdas.constBegin(); it != anterior->celdas.constEnd(); ++it)
            if (!leidas.celdas.contains(it.key()))
                distintas << it.key();
        retocarCeldas(leidas, distintas, baldosa, img);
        return;
    }
    const QRectF ocupa = ocupaDe(leidas.limite, baldosa);
    leidas.dibujo = QPixmap(ocupa.size().toSize());
    leidas.dibujo.fill(Qt::transparent);
    leidas.enPantalla = QPixmap();
    QPainter q(&leidas.dibujo);
    for (auto it = leidas.celdas.constBegin(); it != leidas.celdas.constEnd(); ++it)
        pintarCelda(q, img, baldosa, it.key(), *it, ocupa.topLeft());
}

// Cada celda cambiada se borra de su lugar y se vuelve a pintar si sigue estando.
void Vista2D::retocarCeldas(const CeldasLeidas& leidas, const QList<QPoint>& cambiadas, const QSizeF& baldosa,
                            const QPixmap& img) const {
    if (cambiadas.isEmpty())
        return;
    const QPointF corrimiento = ocupaDe(leidas.limite, baldosa).topLeft();
    QList<QRectF> lugares;
    QPainter q(&leidas.dibujo);
    for (const QPoint& celda : cambiadas) {
        const QRectF lugar(celda.x() * baldosa.width() - corrimiento.x(), celda.y() * baldosa.height() - corrimiento.y(),
                           baldosa.width(), baldosa.height());
        q.setCompositionMode(QPainter::CompositionMode_Clear);
        q.fillRect(lugar, Qt::transparent);
        q.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const auto it = leidas.celdas.constFind(celda);
        if (it != leidas.celdas.constEnd())
            pintarCelda(q, img, baldosa, celda, *it, corrimiento);
        lugares << lugar;
    }
    q.end();
    retocarCopia(leidas, lugares);
}

void Vista2D::copiarCapa(QPainter& p, const CeldasLeidas& leidas, const QRectF& ocupa) const {
    // Escalar la capa entera en cada cuadro recorre cada píxel; se guarda ya llevada al tamaño
    // en pantalla (sin suavizar, como la dibuja el pintor), se retoca con las pinceladas y se copia.
    const QTransform t = p.transform();
    const qreal escala = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QRectF enVista = t.mapRect(ocupa);
    const QRect destino(QPoint(qRound(enVista.left()), qRound(enVista.top())),
                        QPoint(qRound(enVista.right()) - 1, qRound(enVista.bottom()) - 1));
    const QSize tamano = (QSizeF(destino.size()) * escala).toSize();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0 || tamano.isEmpty() ||
        double(tamano.width()) * tamano.height() > kPixelesDeCapa) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawPixmap(ocupa, leidas.dibujo, QRectF(leidas.dibujo.rect()));
        p.restore();
        return;
    }
    if (leidas.enPantalla.size() != tamano) {
        leidas.enPantalla = QPixmap(tamano);
        leidas.enPantalla.fill(Qt::transparent);
        retocarCopia(leidas, {QRectF(leidas.dibujo.rect())});
    }
    leidas.enPantalla.setDevicePixelRatio(escala);
    p.save();
    p.resetTransform();
    p.drawPixmap(destino.topLeft(), leidas.enPantalla);
    p.restore();
}

void Vista2D::retocarCopia(const CeldasLeidas& leidas, const QList<QRectF>& lugares) const {
    if (leidas.enPantalla.isNull() || leidas.dibujo.isNull())
        return;
    const double sx = double(leidas.enPantalla.width()) / leidas.dibujo.width();
    const double sy = double(leidas.enPantalla.height()) / leidas.dibujo.height();
    const qreal escala = leidas.enPantalla.devicePixelRatio();
    leidas.enPantalla.setDevicePixelRatio(1);
    QPainter q(&leidas.enPantalla);
    for (const QRectF& lugar : lugares) {
        // Los píxeles enteros que tocan el lugar, tomados del dibujo ya retocado.
        const QRect enPixeles = QRectF(lugar.x() * sx, lugar.y() * sy, lugar.width() * sx, lugar.height() * sy)
                                    .toAlignedRect()
                                    .intersected(leidas.enPantalla.rect());
        const QRectF fuente(enPixeles.x() / sx, enPixeles.y() / sy, enPixeles.width() / sx, enPixeles.height() / sy);
        q.setCompositionMode(QPainter::CompositionMode_Source);
        q.drawPixmap(QRectF(enPixeles), leidas.dibujo, fuente);
    }
    q.end();
    leidas.enPantalla.setDevicePixelRatio(escala);
}

void Vista2D::dibujarControl(QPainter& p, const Nodo* nodo, const QRectF& r) const {
    const QString& tipo = nodo->tipo;
    estilo::Fondo fondo = estilo::fondo(nodo);
    const QString texto = prop(nodo, QStringLiteral("text"), QString()).toString();
    if (tipo == QLatin1String("Label")) {
        if (fondo.hay)
            dibujarFondo(p, r, fondo);
        const int alineado = prop(nodo, QStringLiteral("horizontal_alignment"), 0).toInt();
        const Qt::Alignment horizontal = alineado == 1 ? Qt::AlignHCenter : alineado == 2 ? Qt::AlignRight : Qt::AlignLeft;
        dibujarTexto(p, r, Qt::AlignTop | horizontal, texto, nodo);
        return;
    }
    if (tipo == QLatin1String("Button")) {
        if (!fondo.hay) {
            fondo.color = QColor::fromString("#2f3530");
            fondo.borde = 1;
            fondo.colorBorde = QColor::fromString("#56605a");
            fondo.radio = 3;
        }
        dibujarFondo(p, r, fondo);
        dibujarTexto(p, r, Qt::AlignCenter, texto, nodo);
        return;
    }
    if (fondo.hay) {
        dibujarFondo(p, r, fondo);
    } else {
        p.setPen(lapizCosmetico(QColor(142, 239, 151, 120), Qt::DashLine));
        p.setBrush(tipo == QLatin1String("Panel") ? QBrush(QColor(45, 54, 45, 200)) : QBrush(Qt::NoBrush));
        p.drawRect(r);
    }
    if (tipo == QLatin1String("ProgressBar"))
        dibujarBarra(p, r, nodo);
}

}  // namespace tolvo
