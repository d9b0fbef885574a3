// El programa de las placas, el de los .hex, corriendo en simavr: se le habla por su puerto (una
// pseudoterminal) como el programa le habla a una placa enchufada, y se le mueven los sensores.
#include "conexion/cargador.h"
#include "conexion/modelos_de_placa.h"
#include "conexion/placa_usb.h"
#include "conexion/protocolo.h"
#include "conexion/puerto_serie.h"

#include "comun/prueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using quimbal::Mensaje;
using quimbal::Placa;

namespace {

// Lo más que se espera, en la hora de la computadora, algo que tiene que llegar. Lo que se mide
// se mide en la hora de la placa: en una máquina cargada el simulador corre más despacio, y un
// plazo corto fallaría sin que la placa haga nada mal.
constexpr int kPlazo = 60000;

// Una línea que mandó la placa, con la hora de la placa.
struct Linea {
    qint64 ms = 0;
    QString texto;
};

// El simulador: la placa con el programa de `chip`, su terminal y lo que fue mandando.
class Simulador {
public:
    ~Simulador() {
        proceso.closeWriteChannel();  // al ver cerrada su entrada, termina
        if (!proceso.waitForFinished(2000))
            proceso.kill();
        proceso.waitForFinished(2000);
    }

    // Rápida cuando solo se miran sus líneas; a la hora de verdad cuando la usa el programa.
    bool empezar(const QString& chip, bool rapida = true) {
        QStringList argumentos{chip, QDir(QStringLiteral(MI_TOLVO_PROGRAMAS)).filePath(chip + QStringLiteral(".hex"))};
        if (rapida)
            argumentos.prepend(QStringLiteral("--rapido"));
        proceso.start(QStringLiteral(MI_TOLVO_SIMULADOR), argumentos);
        return esperar([this] { return !terminal.isEmpty(); }, kPlazo);
    }

    void ordenar(const QString& orden) { proceso.write(orden.toUtf8() + '\n'); }

    // Espera a que se cumpla `condicion` leyendo lo que dice el simulador; false si no llegó.
    bool esperar(const std::function<bool()>& condicion, int ms) {
        QElapsedTimer reloj;
        reloj.start();
        while (!condicion()) {
            if (reloj.elapsed() > ms || proceso.state() == QProcess::NotRunning)
                return false;
            proceso.waitForReadyRead(20);
            QCoreApplication::processEvents();
            tomar();
        }
        return true;
    }

    // La primera línea igual a `texto` desde la línea `desde`; -1 si todavía no vino.
    int buscar(const QString& texto, int desde = 0) const {
        for (int i = desde; i < lineas.size(); ++i) {
            if (lineas.at(i).texto == texto)
                return i;
        }
        return -1;
    }

    bool esperarLinea(const QString& texto, int desde = 0, int ms = kPlazo) {
        return esperar([&] { return buscar(texto, desde) >= 0; }, ms);
    }

    // El pedazo de hora de la placa más largo sin ninguna línea, entre dos líneas dadas.
    qint64 silencioMasLargo(int desde, int hasta) const {
        qint64 mayor = 0;
        for (int i = desde + 1; i <= hasta && i < lineas.size(); ++i)
            mayor = qMax(mayor, lineas.at(i).ms - lineas.at(i - 1).ms);
        return mayor;
    }

    int escrituras() {
        respuesta.clear();
        ordenar(QStringLiteral("escrituras"));
        esperar([this] { return !respuesta.isEmpty(); }, kPlazo);
        return respuesta.mid(11).toInt();
    }

    QString terminal;
    QList<Linea> lineas;

private:
    void tomar() {
        while (proceso.canReadLine()) {
            const QString linea = QString::fromUtf8(proceso.readLine()).chopped(1);
            if (linea.startsWith(QLatin1String("terminal:")))
                terminal = linea.mid(9);
            else if (linea.startsWith(QLatin1String("escrituras ")))
                respuesta = linea;
            else
                lineas.append({linea.section(u' ', 0, 0).toLongLong(), linea.section(u' ', 1)});
        }
    }

    QProcess proceso;
    QString respuesta;
};

// Del lado del programa: el puerto de verdad abierto en la terminal de la placa.
class Puerto {
public:
    bool abrir(const QString& ruta) { return puerto->abrir(ruta, 115200); }
    void mandar(const QString& clave, const QString& valor) { puerto->escribir(quimbal::escribirMensaje(clave, valor)); }

    // Los mensajes que llegaron hasta que vino `clave` (después de `antes`, si se da); vacío si
    // no vino a tiempo.
    QList<Mensaje> hasta(const QString& clave, const QString& antes = QString(), int ms = kPlazo) {
        QList<Mensaje> vistos;
        bool vinoAntes = antes.isEmpty();
        QElapsedTimer reloj;
        reloj.start();
        while (reloj.elapsed() < ms) {
            bool ok = true;
            recibido += puerto->leer(ok);
            for (const Mensaje& m : quimbal::leerMensajes(recibido)) {
                vinoAntes = vinoAntes || m.clave == antes;
                if (!vinoAntes)
                    continue;
                vistos.append(m);
                if (m.clave == clave)
                    return vistos;
            }
            QTest::qWait(20);
        }
        return {};
    }

private:
    std::unique_ptr<quimbal::PuertoSerie> puerto = quimbal::puertoDeVerdad();
    QByteArray recibido;
};

QString valorDe(const QList<Mensaje>& mensajes, const QString& clave) {
    for (const Mensaje& m : mensajes) {
        if (m.clave == clave)
            return m.valor;
    }
    return QStringLiteral("(no vino)");
}

}  // namespace

class ProgramaEnSimavrPrueba : public QObject {
    Q_OBJECT

private slots:
    void saludo_data();
    void saludo();
    void configuracionGuardada();
    void cadaSensor_data();
    void cadaSensor();
    void sensoresMuertos_data();
    void sensoresMuertos();
    void sensorQueSeSuelta();
    void latidoSinSensores();
    void placaUsbConUnSensorMuertoSigueConectada();
    void elCargadorLaPrepara();

private:
    // Arranca la placa, le manda la configuración por su puerto y devuelve el índice de su
    // "configurado" en las líneas; -1 si algo falló.
    int configurada(Simulador& placa, const QString& configuracion, const QStringList& ordenes = {},
                    const QString& chip = QStringLiteral("atmega328p"), bool rapida = true);
};

int ProgramaEnSimavrPrueba::configurada(Simulador& placa, const QString& configuracion, const QStringList& ordenes,
                                        const QString& chip, bool rapida) {
    if (!placa.empezar(chip, rapida))
        return -1;
    for (const QString& orden : ordenes)
        placa.ordenar(orden);
    Puerto puerto;
    if (!puerto.abrir(placa.terminal))
        return -1;
    puerto.mandar(QStringLiteral("configurar"), configuracion);
    if (!placa.esperarLinea(QStringLiteral("configurado:1")))
        return -1;
    return placa.buscar(QStringLiteral("configurado:1"));
}

void ProgramaEnSimavrPrueba::saludo_data() {
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("Uno o Nano") << "atmega328p" << "Placa Mi Quimbal";
    QTest::newRow("Mega") << "atmega2560" << "Placa Mi Quimbal (Mega)";
}

// Nueva, sin configuración: se presenta al arrancar y cada vez que la saludan.
void ProgramaEnSimavrPrueba::saludo() {
    QFETCH(QString, chip);
    QFETCH(QString, nombre);
    Simulador placa;
    QVERIFY(placa.empezar(chip));
    QVERIFY(placa.esperarLinea(QStringLiteral("tiene:led")));
    QCOMPARE(placa.lineas.first().texto, QStringLiteral("soy:") + nombre);
    Puerto puerto;
    QVERIFY(puerto.abrir(placa.terminal));
    puerto.mandar(QStringLiteral("hola"), QStringLiteral("mi-quimbal"));
    const QList<Mensaje> respuesta = puerto.hasta(QStringLiteral("tiene"), QStringLiteral("soy"));
    QCOMPARE(valorDe(respuesta, QStringLiteral("soy")), nombre);
    QCOMPARE(valorDe(respuesta, QStringLiteral("tiene")), QStringLiteral("led"));
}

// Lo que se configura queda en la EEPROM: vuelve después de un reinicio. La misma configuración
// otra vez (los juegos pueden mandarla a cada rato) no la vuelve a grabar.
void ProgramaEnSimavrPrueba::configuracionGuardada() {
    Simulador placa;
    QVERIFY(placa.empezar(QStringLiteral("atmega328p")));
    Puerto puerto;
    QVERIFY(puerto.abrir(placa.terminal));
    puerto.mandar(QStringLiteral("configurar"), QStringLiteral("luz@A0,boton@2"));
    QList<Mensaje> respuesta = puerto.hasta(QStringLiteral("tiene"), QStringLiteral("configurado"));
    QCOMPARE(valorDe(respuesta, QStringLiteral("configurado")), QStringLiteral("1"));
    QCOMPARE(valorDe(respuesta, QStringLiteral("soy")), QStringLiteral("Placa Mi Quimbal"));
    QCOMPARE(valorDe(respuesta, QStringLiteral("tiene")), QStringLiteral("luz,boton,led"));
    const int grabadas = placa.escrituras();
    QVERIFY(grabadas > 0);

    puerto.mandar(QStringLiteral("configurar"), QStringLiteral("luz@A0,boton@2"));
    respuesta = puerto.hasta(QStringLiteral("tiene"), QStringLiteral("configurado"));
    QCOMPARE(valorDe(respuesta, QStringLiteral("tiene")), QStringLiteral("luz,boton,led"));
    QCOMPARE(placa.escrituras(), grabadas);

    const int antes = placa.lineas.size();
    placa.ordenar(QStringLiteral("reiniciar"));
    QVERIFY(placa.esperarLinea(QStringLiteral("tiene:luz,boton,led"), antes));
    QCOMPARE(placa.lineas.at(placa.buscar(QStringLiteral("tiene:luz,boton,led"), antes) - 1).texto,
             QStringLiteral("soy:Placa Mi Quimbal"));

    puerto.mandar(QStringLiteral("configurar"), QStringLiteral("luz@A1"));
    respuesta = puerto.hasta(QStringLiteral("tiene"), QStringLiteral("configurado"));
    QCOMPARE(valorDe(respuesta, QStringLiteral("tiene")), QStringLiteral("luz,led"));
    QVERIFY(placa.escrituras() > grabadas);
}

void ProgramaEnSimavrPrueba::cadaSensor_data() {
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("configuracion");
    QTest::addColumn<QStringList>("ordenes");
    QTest::addColumn<QStringList>("esperadas");
    const QString uno = QStringLiteral("atmega328p");
    // Las del conversor: 5 V son 1023; la LM35 da 10 mV por grado, en pasos de unos 5 mV.
    QTest::newRow("luz") << uno << "luz@A0" << QStringList{"adc 0 2500"} << QStringList{"luz:50"};
    QTest::newRow("luz a oscuras") << uno << "luz@A0" << QStringList{"adc 0 0"} << QStringList{"luz:0"};
    QTest::newRow("inclinación") << uno << "inclinacion@A3" << QStringList{"adc 3 5000"} << QStringList{"inclinacion:100"};
    QTest::newRow("LM35") << uno << "lm35@A2" << QStringList{"adc 2 1000"} << QStringList{"temperatura:99.7"};
    QTest::newRow("sonido en silencio") << uno << "sonido@A1" << QStringList{"adc 1 2500"} << QStringList{"sonido:0"};
    // Un vaivén de 1 V de pico a pico es el 40 % de lo más fuerte (2,5 V).
    QTest::newRow("sonido") << uno << "sonido@A1" << QStringList{"adc 1 2000 3000"} << QStringList{"sonido:40"};
    QTest::newRow("botón apretado") << uno << "boton@2" << QStringList{"boton 2 1"} << QStringList{"boton:1"};
    QTest::newRow("botón suelto") << uno << "boton@2" << QStringList{"boton 2 0"} << QStringList{"boton:0"};
    QTest::newRow("distancia") << uno << "distancia@7/8" << QStringList{"distancia 7 8 35"} << QStringList{"distancia:35"};
    QTest::newRow("distancia sin eco cerca") << uno << "distancia@7/8" << QStringList{"distancia 7 8 250"}
                                            << QStringList{"distancia:100"};
    QTest::newRow("DHT11") << uno << "dht11@4" << QStringList{"dht 4 11 215 450"}
                           << QStringList{"temperatura:21.5", "humedad:45.0"};
    QTest::newRow("DHT22 bajo cero") << uno << "dht22@4" << QStringList{"dht 4 22 -52 612"}
                                     << QStringList{"temperatura:-5.2", "humedad:61.2"};
    QTest::newRow("DS18B20") << uno << "agua@5" << QStringList{"agua 5 218"} << QStringList{"temperatura_agua:21.8"};
    QTest::newRow("DS18B20 en una analógica") << uno << "agua@A4" << QStringList{"agua 18 -52"}
                                              << QStringList{"temperatura_agua:-5.2"};
    QTest::newRow("Mega: luz y botón en la 22") << "atmega2560" << "luz@A0,boton@22"
                                                << QStringList{"adc 0 5000", "boton 22 1"}
                                                << QStringList{"luz:100", "boton:1"};
    QTest::newRow("Mega: DHT22 en la 40") << "atmega2560" << "dht22@40" << QStringList{"dht 40 22 235 500"}
                                          << QStringList{"temperatura:23.5", "humedad:50.0"};
}

void ProgramaEnSimavrPrueba::cadaSensor() {
    QFETCH(QString, chip);
    QFETCH(QString, configuracion);
    QFETCH(QStringList, ordenes);
    QFETCH(QStringList, esperadas);
    Simulador placa;
    const int configurado = configurada(placa, configuracion, ordenes, chip);
    QVERIFY(configurado >= 0);
    // Los DHT y la sonda miden cada uno o dos segundos.
    for (const QString& esperada : esperadas)
        QVERIFY2(placa.esperarLinea(esperada, configurado), qPrintable(esperada));
}

void ProgramaEnSimavrPrueba::sensoresMuertos_data() {
    QTest::addColumn<QString>("configuracion");
    QTest::addColumn<QStringList>("ordenes");
    QTest::addColumn<QStringList>("esperadas");
    QTest::newRow("DHT22 sin enchufar") << "dht22@4" << QStringList{"muerto 4"}
                                        << QStringList{"temperatura:", "humedad:"};
    QTest::newRow("DS18B20 sin enchufar") << "agua@5" << QStringList{"muerto 5"}
                                          << QStringList{"temperatura_agua:"};
    QTest::newRow("DHT11 muerto y luz") << "dht11@4,luz@A0" << QStringList{"muerto 4", "adc 0 2500"}
                                        << QStringList{"temperatura:", "luz:50"};
}

// Un sensor roto no calla a la placa: manda su medida vacía y las otras siguen llegando, sin
// silencios que hagan al programa darla por perdida (la suelta a los 4 s).
void ProgramaEnSimavrPrueba::sensoresMuertos() {
    QFETCH(QString, configuracion);
    QFETCH(QStringList, ordenes);
    QFETCH(QStringList, esperadas);
    Simulador placa;
    const int configurado = configurada(placa, configuracion, ordenes);
    QVERIFY(configurado >= 0);
    for (const QString& esperada : esperadas)
        QVERIFY2(placa.esperarLinea(esperada, configurado), qPrintable(esperada));
    const qint64 desde = placa.lineas.at(configurado).ms;
    QVERIFY(placa.esperar([&] { return placa.lineas.last().ms > desde + 4500; }, kPlazo));
    const qint64 silencio = placa.silencioMasLargo(configurado, int(placa.lineas.size()) - 1);
    QVERIFY2(silencio < 1500, qPrintable(QString::number(silencio)));
}

// Un DHT que se suelta andando: después de unas lecturas fallidas su medida sale vacía, en vez
// de quedarse para siempre con la última.
void ProgramaEnSimavrPrueba::sensorQueSeSuelta() {
    Simulador placa;
    const int configurado = configurada(placa, QStringLiteral("dht22@4"), {QStringLiteral("dht 4 22 235 500")});
    QVERIFY(configurado >= 0);
    QVERIFY(placa.esperarLinea(QStringLiteral("temperatura:23.5"), configurado));
    placa.ordenar(QStringLiteral("muerto 4"));
    const int suelto = int(placa.lineas.size());
    QVERIFY(placa.esperarLinea(QStringLiteral("temperatura:"), suelto));
    QVERIFY(placa.esperarLinea(QStringLiteral("humedad:"), suelto));
}

// Sin sensores no hay medidas: un latido por segundo mantiene la conexión.
void ProgramaEnSimavrPrueba::latidoSinSensores() {
    Simulador placa;
    const int configurado = configurada(placa, QString());
    QVERIFY(configurado >= 0);
    const qint64 desde = placa.lineas.at(configurado).ms;
    QVERIFY(placa.esperar([&] { return placa.lineas.last().ms > desde + 3000; }, kPlazo));
    int latidos = 0;
    for (int i = configurado; i < placa.lineas.size(); ++i)
        latidos += placa.lineas.at(i).texto == QLatin1String("latido:1");
    QVERIFY2(latidos >= 3, qPrintable(QString::number(latidos)));
    const qint64 silencio = placa.silencioMasLargo(configurado, int(placa.lineas.size()) - 1);
    QVERIFY2(silencio <= 1100, qPrintable(QString::number(silencio)));
}

// De punta a punta: la placa USB del programa, conectada a la placa simulada con un DHT
// desenchufado, no la suelta por callada.
void ProgramaEnSimavrPrueba::placaUsbConUnSensorMuertoSigueConectada() {
    Simulador placa;
    QVERIFY(configurada(placa, QStringLiteral("dht22@4"), {QStringLiteral("muerto 4")}, QStringLiteral("atmega328p"),
                        false) >= 0);
    const QString ruta = placa.terminal;
    quimbal::PlacaUsb usb([ruta] { return QList<quimbal::PuertoEncontrado>{{ruta, QString(), 0x2341, 0x0043}}; },
                          quimbal::puertoDeVerdad);
    usb.setTiempos(100, 3000, 500);
    QStringList textos;
    QObject::connect(&usb, &Placa::cambioEstado, &usb, [&] { textos.append(usb.texto); });
    usb.conectar();
    QVERIFY(placa.esperar([&] { return usb.estado == Placa::Conectada; }, kPlazo));
    const int conectada = int(textos.size());
    QVERIFY(usb.sensores.contains(QStringLiteral("temperatura")));
    placa.esperar([] { return false; }, 5500);
    QCOMPARE(usb.estado, Placa::Conectada);
    // Lo que cambió desde que se conectó fue el nombre, dicho de nuevo al saludarla.
    for (const QString& texto : textos.mid(conectada))
        QVERIFY2(texto.startsWith(QLatin1String("Conectad")), qPrintable(texto));
    usb.desconectar();
}

// El cargador, sin avrdude, le guarda los sensores a la placa y la placa se presenta.
void ProgramaEnSimavrPrueba::elCargadorLaPrepara() {
    Simulador placa;
    QVERIFY(placa.empezar(QStringLiteral("atmega328p"), false));
    quimbal::Cargador cargador;
    cargador.setEspera(300);
    QSignalSpy final(&cargador, &quimbal::Cargador::termino);
    cargador.preparar(placa.terminal, *quimbal::modeloDePlaca(QStringLiteral("uno_nano")),
                      QStringLiteral("luz@A0,boton@2,agua@5"), false);
    QVERIFY(placa.esperar([&] { return final.count() == 1; }, kPlazo));
    QCOMPARE(final.at(0), QVariantList({true, QStringLiteral("¡Lista! «Placa Mi Quimbal» ya está preparada (mide: luz, "
                                                             "botón, temperatura del agua). Desde ahora se usa sola, "
                                                             "sin instalar nada.")}));
}

MI_TOLVO_PRUEBA(ProgramaEnSimavrPrueba)
#include "programa_en_simavr_prueba.moc"
