#include "comun/prueba.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <cmath>

namespace {

struct Wav {
    int formato = 0, canales = 0, frecuencia = 0, bits = 0;
    QByteArray datos;
};

// Lee lo justo de un WAV: el bloque "fmt " y el de datos, salteando los demás.
bool leerWav(const QByteArray& b, Wav* w) {
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return false;
    for (qsizetype i = 12; i + 8 <= b.size();) {
        const QByteArray id = b.mid(i, 4);
        const quint32 largo = qFromLittleEndian<quint32>(b.constData() + i + 4);
        if (i + 8 + qsizetype(largo) > b.size())
            return false;
        const char* p = b.constData() + i + 8;
        if (id == "fmt ") {
            w->formato = qFromLittleEndian<quint16>(p);
            w->canales = qFromLittleEndian<quint16>(p + 2);
            w->frecuencia = int(qFromLittleEndian<quint32>(p + 4));
            w->bits = qFromLittleEndian<quint16>(p + 14);
        } else if (id == "data") {
            w->datos = QByteArray(p, largo);
        }
        i += 8 + largo + (largo & 1);
    }
    return w->formato != 0 && !w->datos.isEmpty();
}

qint16 muestra(const Wav& w, qsizetype i) {
    return qFromLittleEndian<qint16>(w.datos.constData() + 2 * i);
}

}  // namespace

class SonidosPrueba : public QObject {
    Q_OBJECT
private slots:
    void formatoYLargo_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<double>("segundos");
        QTest::addColumn<bool>("musica");
        QTest::newRow("moneda") << "moneda.wav" << 0.39 << false;
        QTest::newRow("salto") << "salto.wav" << 0.22 << false;
        QTest::newRow("golpe") << "golpe.wav" << 0.18 << false;
        QTest::newRow("ganar") << "ganar.wav" << 0.88 << false;
        QTest::newRow("perder") << "perder.wav" << 1.2 << false;
        QTest::newRow("disparo") << "disparo.wav" << 0.14 << false;
        QTest::newRow("explosion") << "explosion.wav" << 0.8 << false;
        QTest::newRow("clic") << "clic.wav" << 0.035 << false;
        QTest::newRow("campana") << "campana.wav" << 0.9 << false;
        QTest::newRow("burbuja") << "burbuja.wav" << 0.14 << false;
        QTest::newRow("alegre") << "alegre.wav" << 8.0 << true;
        QTest::newRow("aventura") << "aventura.wav" << 6.857 << true;
        QTest::newRow("misterio") << "misterio.wav" << 10.667 << true;
    }
    void formatoYLargo() {
        QFETCH(QString, nombre);
        QFETCH(double, segundos);
        QFETCH(bool, musica);
        QFile archivo(QStringLiteral(":/sonidos/") + nombre);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        Wav w;
        QVERIFY(leerWav(archivo.readAll(), &w));
        QCOMPARE(w.formato, 1);  // PCM
        QCOMPARE(w.canales, 1);
        QCOMPARE(w.frecuencia, 22050);
        QCOMPARE(w.bits, 16);
        const qsizetype n = w.datos.size() / 2;
        QVERIFY2(std::fabs(double(n) / 22050 - segundos) < 0.001, qPrintable(QString::number(double(n) / 22050)));

        // Suena de verdad (no es silencio) y no satura.
        int pico = 0;
        for (qsizetype i = 0; i < n; ++i)
            pico = qMax(pico, std::abs(int(muestra(w, i))));
        QVERIFY(pico > 32767 / 2);
        QVERIFY(pico < 32767);

        if (musica) {
            // El bucle empalma: del final al principio no hay un salto mayor que
            // los que hay adentro de la música.
            int mayorSalto = 0;
            for (qsizetype i = 1; i < n; ++i)
                mayorSalto = qMax(mayorSalto, std::abs(int(muestra(w, i)) - int(muestra(w, i - 1))));
            QVERIFY(std::abs(int(muestra(w, 0)) - int(muestra(w, n - 1))) <= mayorSalto);
        } else {
            // Los efectos empiezan y terminan en silencio: no chasquean.
            QVERIFY(std::abs(int(muestra(w, 0))) < 2000);
            QVERIFY(std::abs(int(muestra(w, n - 1))) < 200);
        }
    }

    // Los archivos guardados son los que escribe el generador: nadie los cambió a mano
    // ni quedó el generador cambiado sin volver a escribirlos.
    void sonIgualesAlGenerador() {
        QTemporaryDir carpeta;
        QCOMPARE(QProcess::execute(QStringLiteral(MI_TOLVO_GENERAR_SONIDOS), {carpeta.path()}), 0);
        const QStringList nombres = QDir(QStringLiteral(":/sonidos")).entryList({QStringLiteral("*.wav")});
        QCOMPARE(nombres.size(), 13);
        for (const QString& nombre : nombres) {
            QFile incluido(QStringLiteral(":/sonidos/") + nombre), generado(carpeta.filePath(nombre));
            QVERIFY(incluido.open(QIODevice::ReadOnly));
            QVERIFY2(generado.open(QIODevice::ReadOnly), qPrintable(nombre));
            // Un bit de diferencia se tolera: la biblioteca matemática puede redondear
            // distinto según el procesador.
            Wav a, b;
            QVERIFY(leerWav(incluido.readAll(), &a));
            QVERIFY(leerWav(generado.readAll(), &b));
            QCOMPARE(a.datos.size(), b.datos.size());
            for (qsizetype i = 0; i < a.datos.size() / 2; ++i)
                QVERIFY2(std::abs(int(muestra(a, i)) - int(muestra(b, i))) <= 1, qPrintable(nombre));
        }
    }
};

MI_TOLVO_PRUEBA(SonidosPrueba)
#include "sonidos_prueba.moc"
