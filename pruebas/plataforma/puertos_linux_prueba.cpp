#include "plataforma/serie.h"

#include "comun/prueba.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Un sysfs de mentira con lo que importa: las terminales de class/tty, su enlace "device" y,
// para las USB, el dispositivo con sus ids unos niveles más arriba.
class SysDeMentira {
public:
    QString raiz() const { return carpeta.path(); }

    void escribir(const QString& ruta, const QByteArray& texto) {
        QDir(carpeta.path()).mkpath(QFileInfo(ruta).path());
        QFile archivo(carpeta.filePath(ruta));
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(texto);
    }

    void enlazar(const QString& ruta, const QString& destino) {
        QDir(carpeta.path()).mkpath(QFileInfo(ruta).path());
        QDir(carpeta.path()).mkpath(destino);
        QVERIFY(QFile::link(carpeta.filePath(destino), carpeta.filePath(ruta)));
    }

    // Una terminal cuyo dispositivo está en `dispositivo`, del subsistema `bus`.
    void terminal(const QString& nombre, const QString& dispositivo, const QString& bus) {
        QDir(carpeta.path()).mkpath(QStringLiteral("bus/") + bus);
        enlazar(dispositivo + QStringLiteral("/subsystem"), QStringLiteral("bus/") + bus);
        enlazar(QStringLiteral("class/tty/") + nombre + QStringLiteral("/device"), dispositivo);
    }

private:
    QTemporaryDir carpeta;
};

QString enTexto(const std::vector<quimbal::plataforma::PuertoDelSistema>& puertos) {
    QStringList lineas;
    for (const auto& p : puertos) {
        lineas.append(QString::fromStdString(p.nombre) + u'|' + QString::fromStdString(p.descripcion) + u'|' +
                      QString::fromStdString(p.idDeHardware));
    }
    return lineas.join(u'\n');
}

}  // namespace

class PuertosLinuxPrueba : public QObject {
    Q_OBJECT

private slots:
    void puertosDeSysfs();
    void sinSysfs();
    void sistemaDeVerdad();
};

void PuertosLinuxPrueba::puertosDeSysfs() {
    SysDeMentira sys;
    const QString uno = QStringLiteral("devices/pci0000:00/usb1/1-2");
    sys.escribir(uno + "/idVendor", "2341\n");
    sys.escribir(uno + "/idProduct", "0043\n");
    sys.escribir(uno + "/manufacturer", "Arduino (www.arduino.cc)\n");
    sys.escribir(uno + "/product", "Arduino Uno\n");
    sys.terminal(QStringLiteral("ttyACM0"), uno + "/1-2:1.0", QStringLiteral("usb"));
    // Un adaptador CH340: la terminal cuelga de un puerto usb-serial, dos niveles abajo del dispositivo.
    const QString ch = QStringLiteral("devices/pci0000:00/usb1/1-3");
    sys.escribir(ch + "/idVendor", "1a86\n");
    sys.escribir(ch + "/idProduct", "7523\n");
    sys.escribir(ch + "/product", "USB Serial\n");
    sys.terminal(QStringLiteral("ttyUSB0"), ch + "/1-3:1.0/ttyUSB0", QStringLiteral("usb-serial"));
    // Un FTDI cuyo producto ya dice el fabricante.
    const QString ftdi = QStringLiteral("devices/pci0000:00/usb1/1-4");
    sys.escribir(ftdi + "/idVendor", "0403\n");
    sys.escribir(ftdi + "/idProduct", "6001\n");
    sys.escribir(ftdi + "/manufacturer", "FTDI\n");
    sys.escribir(ftdi + "/product", "FTDI FT232R USB UART\n");
    sys.terminal(QStringLiteral("ttyUSB1"), ftdi + "/1-4:1.0/ttyUSB1", QStringLiteral("usb-serial"));
    // El COM1 de la placa madre: sin ids USB.
    sys.terminal(QStringLiteral("ttyS0"), QStringLiteral("devices/pnp0/00:01"), QStringLiteral("pnp"));
    // Un lugar vacío de 8250 y una consola virtual: no son puertos.
    sys.terminal(QStringLiteral("ttyS5"), QStringLiteral("devices/platform/serial8250"), QStringLiteral("platform"));
    QDir(sys.raiz()).mkpath(QStringLiteral("class/tty/tty1"));

    QCOMPARE(enTexto(quimbal::plataforma::puertosEnSys(sys.raiz().toStdString())),
             QStringLiteral("/dev/ttyACM0|Arduino (www.arduino.cc) Arduino Uno|USB\\VID_2341&PID_0043\n"
                            "/dev/ttyS0||\n"
                            "/dev/ttyUSB0|USB Serial|USB\\VID_1a86&PID_7523\n"
                            "/dev/ttyUSB1|FTDI FT232R USB UART|USB\\VID_0403&PID_6001"));
}

void PuertosLinuxPrueba::sinSysfs() {
    QVERIFY(quimbal::plataforma::puertosEnSys("/no/hay/tal/sys").empty());
}

void PuertosLinuxPrueba::sistemaDeVerdad() {
    // En la máquina de las pruebas puede no haber ninguno; lo que haya tiene nombre de /dev.
    for (const auto& puerto : quimbal::plataforma::puertosDelSistema())
        QVERIFY(puerto.nombre.rfind("/dev/tty", 0) == 0);
}

MI_TOLVO_PRUEBA(PuertosLinuxPrueba)
#include "puertos_linux_prueba.moc"
