// Dibuja al construir los íconos que el programa lleva adentro: el de Mi Tolvo y el que se le
// pone a cada juego exportado. Uso: dibujar_iconos CARPETA (escribe mitolvo.ico, juego.png y
// juego.ico). Son dibujos del propio programa, con los colores del tema.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtEndian>

#include <cstdio>
#include <functional>

namespace {

using Dibujo = std::function<void(QPainter&)>;

// Los tamaños que Windows pide de un ícono, del más chico al más grande.
const QList<int> kLados = {16, 24, 32, 48, 64, 128, 256};

// Todo se dibuja en una grilla de 256 × 256 y se escala al lado pedido.
QImage pintar(int lado, const Dibujo& dibujo) {
    QImage imagen(lado, lado, QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(lado / 256.0, lado / 256.0);
    dibujo(p);
    p.end();
    return imagen;
}

void fondo(QPainter& p, const QColor& arriba, const QColor& abajo) {
    QLinearGradient degradado(0, 8, 0, 248);
    degradado.setColorAt(0, arriba);
    degradado.setColorAt(1, abajo);
    p.setPen(QPen(abajo.darker(130), 6));
    p.setBrush(degradado);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
}

// Mi Tolvo: una tolva (un embudo) que deja caer un triángulo de "jugar".
void dibujarPrograma(QPainter& p) {
    fondo(p, QColor::fromString("#5aac6e"), QColor::fromString("#2d5c3a"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromString("#e8ede8"));
    p.drawPolygon(QPolygonF({{44, 52}, {212, 52}, {150, 124}, {106, 124}}));
    p.drawRect(QRectF(106, 120, 44, 20));
    p.setBrush(QColor::fromString("#c8a95a"));
    p.drawPolygon(QPolygonF({{100, 150}, {176, 192}, {100, 234}}));
}

// Un juego: un control con la cruz y dos botones.
void dibujarJuego(QPainter& p) {
    fondo(p, QColor::fromString("#57b3ff"), QColor::fromString("#1f5c99"));
    QPainterPath control;
    control.addRoundedRect(QRectF(28, 78, 200, 110), 54, 54);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromString("#e8ede8"));
    p.drawPath(control);
    p.setBrush(QColor::fromString("#1a1f1a"));
    p.drawRect(QRectF(62, 122, 52, 18));
    p.drawRect(QRectF(79, 105, 18, 52));
    p.setBrush(QColor::fromString("#e06c6c"));
    p.drawEllipse(QRectF(154, 104, 26, 26));
    p.setBrush(QColor::fromString("#5aac6e"));
    p.drawEllipse(QRectF(180, 132, 26, 26));
}

QByteArray comoPng(const QImage& imagen) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG");
    return bytes;
}

template <typename T>
void agregar(QByteArray* bytes, T valor) {
    T enDisco = qToLittleEndian(valor);
    bytes->append(reinterpret_cast<const char*>(&enDisco), sizeof(T));
}

// Un .ico con una imagen PNG por tamaño (Windows lo lee así desde Vista).
QByteArray comoIco(const Dibujo& dibujo) {
    QList<QByteArray> imagenes;
    for (int lado : kLados)
        imagenes << comoPng(pintar(lado, dibujo));
    QByteArray ico;
    agregar<quint16>(&ico, 0);
    agregar<quint16>(&ico, 1);
    agregar<quint16>(&ico, quint16(kLados.size()));
    quint32 donde = 6 + 16 * quint32(kLados.size());
    for (int i = 0; i < kLados.size(); ++i) {
        const quint8 lado = kLados[i] >= 256 ? 0 : quint8(kLados[i]);  // 0 quiere decir 256
        agregar<quint8>(&ico, lado);
        agregar<quint8>(&ico, lado);
        agregar<quint8>(&ico, 0);
        agregar<quint8>(&ico, 0);
        agregar<quint16>(&ico, 1);
        agregar<quint16>(&ico, 32);
        agregar<quint32>(&ico, quint32(imagenes[i].size()));
        agregar<quint32>(&ico, donde);
        donde += quint32(imagenes[i].size());
    }
    for (const QByteArray& imagen : imagenes)
        ico += imagen;
    return ico;
}

bool escribir(const QString& ruta, const QByteArray& bytes) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) && archivo.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Uso: dibujar_iconos CARPETA\n");
        return 2;
    }
    const QDir carpeta(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(carpeta.absolutePath());
    const bool bien = escribir(carpeta.filePath(QStringLiteral("mitolvo.ico")), comoIco(dibujarPrograma)) &&
                      escribir(carpeta.filePath(QStringLiteral("juego.ico")), comoIco(dibujarJuego)) &&
                      escribir(carpeta.filePath(QStringLiteral("juego.png")), comoPng(pintar(256, dibujarJuego)));
    if (!bien)
        std::fprintf(stderr, "dibujar_iconos: no se pudo escribir en %s\n", argv[1]);
    return bien ? 0 : 1;
}
