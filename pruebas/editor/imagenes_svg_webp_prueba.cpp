// «Traer» acepta SVG y WebP: la vista 2D, los paneles y el escenario tienen que poder leerlos. Sin
// los complementos de imagen de Qt (qsvg, qwebp) se ve un cuadrado de color donde el juego
// muestra el dibujo.
#include "comun/prueba.h"
#include "modelo/cuadros.h"
#include "modelo/proyecto.h"
#include "modelo/valores.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

// Un WebP de 8 × 6 rojo, sin pérdida.
const char* const kWebp = "UklGRiIAAABXRUJQVlA4TBYAAAAvB0ABAAdQjyIXpf8BgCD8b5uI6H8I";
const char* const kSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
    "<rect width=\"20\" height=\"10\" fill=\"#1e90ff\"/></svg>";

}  // namespace

class ImagenesSvgWebpPrueba : public QObject {
    Q_OBJECT

private slots:
    void seLeen_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("tamano");
        QTest::addColumn<QColor>("color");
        QTest::newRow("svg") << "nave.svg" << QByteArray(kSvg) << QSize(20, 10) << QColor("#1e90ff");
        QTest::newRow("webp") << "nave.webp" << QByteArray::fromBase64(kWebp) << QSize(8, 6) << QColor(200, 30, 40);
    }
    void seLeen() {
        QFETCH(QString, archivo);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, tamano);
        QFETCH(QColor, color);
        QTemporaryDir carpeta;
        QFile f(carpeta.filePath(archivo));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        tolvo::Proyecto proyecto;
        proyecto.carpeta = carpeta.path();
        const QPixmap imagen = tolvo::imagenDeTextura(
            QVariant::fromValue(tolvo::Recurso{QStringLiteral("Texture2D"), QStringLiteral("res://") + archivo}),
            proyecto);
        QVERIFY2(!imagen.isNull(), "falta el complemento de imagen de Qt para este formato");
        QCOMPARE(imagen.size(), tamano);
        QCOMPARE(imagen.toImage().pixelColor(2, 2), color);
    }
};

MI_TOLVO_PRUEBA(ImagenesSvgWebpPrueba)
#include "imagenes_svg_webp_prueba.moc"
