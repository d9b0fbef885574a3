#include "lenguaje/conexiones_rotas.h"
#include "lenguaje/explicador.h"
#include "lenguaje/motor.h"
#include "lenguaje/traductor.h"

#include "comun/motor_real.h"
#include "comun/prueba.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

// Errores típicos de chicos, cada uno un proyecto chico en errores_reales/<caso>/: sus guiones .tlv,
// una escena si hace falta (si no, una raíz Nodo2D «Principal» con principal.tlv), lo que el motor de
// verdad escribió al correrlo (salida.txt, tal cual salvo el renglón de la versión) y lo que se espera
// que vea el chico (esperado.txt: «guion.tlv:línea id», uno por renglón, en orden, y después las
// conexiones rotas que se ven al preparar el juego). Con
// MI_TOLVO_REGRABAR=1 en el entorno se vuelve a escribir salida.txt con lo que diga el motor.

namespace {

const QString kCasos = QStringLiteral(MI_TOLVO_ERRORES_REALES);

const quimbal::Traductor& traductor() {
    static const quimbal::Traductor t = [] {
        quimbal::Traductor x;
        x.cargarIncluida();
        return x;
    }();
    return t;
}

const quimbal::Explicador& explicador() {
    static const quimbal::Explicador e = [] {
        quimbal::Explicador x;
        x.traductor = &traductor();
        x.cargarIncluida();
        return x;
    }();
    return e;
}

const char* const kEscenaSola =
    "[gd_scene format=3]\n\n"
    "[ext_resource type=\"Script\" path=\"res://principal.gd\" id=\"1\"]\n\n"
    "[node name=\"Principal\" type=\"Node2D\"]\n"
    "script = ExtResource(\"1\")\n";

// Lo que el editor le da al motor: los textos del caso, con las escenas apuntando a los .gd.
quimbal::Proyecto descripcion(const QString& carpeta) {
    quimbal::Proyecto proyecto;
    QDirIterator it(carpeta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QString relativa = QDir(carpeta).relativeFilePath(ruta);
        if (!relativa.endsWith(QLatin1String(".tlv")) && !relativa.endsWith(QLatin1String(".tscn")) &&
            !relativa.endsWith(QLatin1String(".gd")))
            continue;
        QString texto = QString::fromUtf8(pruebas::leerArchivo(ruta));
        if (relativa.endsWith(QLatin1String(".tscn")))
            texto.replace(QLatin1String(".tlv\""), QLatin1String(".gd\""));
        proyecto.archivos.insert(relativa, texto);
    }
    if (!proyecto.archivos.contains(QStringLiteral("escenario.tscn")))
        proyecto.archivos.insert(QStringLiteral("escenario.tscn"), QString::fromUtf8(kEscenaSola));
    return proyecto;
}

// La salida sin el renglón de la versión, que cambia con cada compilación del motor.
QString normalizada(const QByteArray& bytes) {
    QString texto = QString::fromUtf8(bytes);
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (texto.startsWith(QLatin1String("Godot Engine v")))
        texto.remove(0, texto.indexOf(u'\n') + 1);
    return texto;
}

QString primerCambio(const QString& esperada, const QString& real) {
    const QStringList a = esperada.split(u'\n');
    const QStringList b = real.split(u'\n');
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        const QString x = a.value(i, QStringLiteral("(nada)"));
        const QString y = b.value(i, QStringLiteral("(nada)"));
        if (x != y)
            return QStringLiteral("renglón %1: guardado «%2», ahora «%3»").arg(i + 1).arg(x, y);
    }
    return {};
}

struct Caso {
    QString nombre;
    QString carpeta;  // la del juego, en la carpeta temporal
    quimbal::Proyecto descripcion;
    pruebas::Corrida corrida;
};

}  // namespace

class ErroresRealesPrueba : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void caso_data();
    void caso();

private:
    QTemporaryDir temporal;
    QMap<QString, Caso> casos;
};

// Todos los juegos se preparan antes y corren a la vez: cada motor tarda poco, pero son muchos.
void ErroresRealesPrueba::initTestCase() {
    MI_TOLVO_PIDE_MOTOR_REAL();
    QVERIFY(temporal.isValid());
    QVERIFY(traductor().palabrasClave.size() > 0);
    quimbal::Motor motor(pruebas::motorReal(), &traductor(), &explicador());
    const QStringList nombres = QDir(kCasos).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY(!nombres.isEmpty());
    for (const QString& nombre : nombres) {
        Caso caso{nombre, temporal.filePath(nombre), descripcion(QDir(kCasos).filePath(nombre)), {}};
        QVERIFY2(motor.preparar(caso.descripcion, caso.carpeta), qPrintable(nombre));
        casos.insert(nombre, caso);
    }

    std::vector<Caso*> lista;
    for (Caso& caso : casos)
        lista.push_back(&caso);
    std::atomic<size_t> siguiente{0};
    const unsigned hilos = qBound(1u, std::thread::hardware_concurrency() / 2, 6u);
    std::vector<std::thread> trabajadores;
    for (unsigned h = 0; h < hilos; ++h) {
        trabajadores.emplace_back([&] {
            for (size_t i = siguiente++; i < lista.size(); i = siguiente++) {
                lista[i]->corrida = pruebas::correrMotorReal(
                    {QStringLiteral("--headless"), QStringLiteral("--path"), lista[i]->carpeta,
                     QStringLiteral("--quit-after"), QStringLiteral("30")},
                    60000);
            }
        });
    }
    for (std::thread& t : trabajadores)
        t.join();
}

void ErroresRealesPrueba::caso_data() {
    QTest::addColumn<QString>("nombre");
    for (const QString& nombre : casos.keys())
        QTest::newRow(qPrintable(nombre)) << nombre;
}

void ErroresRealesPrueba::caso() {
    QFETCH(QString, nombre);
    const Caso& caso = casos[nombre];
    QVERIFY2(caso.corrida.termino, "el motor no terminó a tiempo");
    const QString salida = normalizada(caso.corrida.salida);
    const QDir fuente(QDir(kCasos).filePath(nombre));

    const auto ubicacion = [](const quimbal::ErrorExplicado& e) {
        QString archivo = e.archivo;
        if (archivo.endsWith(QLatin1String(".gd")))
            archivo = archivo.chopped(3) + QStringLiteral(".tlv");
        const QString id = e.id.isEmpty() ? QStringLiteral("(ninguna)") : e.id;
        return QStringLiteral("%1:%2 %3").arg(archivo).arg(e.linea).arg(id);
    };
    QStringList vistos;
    QStringList textos;
    for (const quimbal::ErrorExplicado& e : explicador().explicar(salida, quimbal::Nivel::SegundoCiclo, caso.carpeta)) {
        vistos << ubicacion(e);
        textos << e.texto;
    }
    const QStringList delMotor = vistos;
    QStringList deChicos;
    QStringList textosDeChicos;
    for (const quimbal::ErrorExplicado& e : explicador().explicar(salida, quimbal::Nivel::PrimerCiclo, caso.carpeta)) {
        deChicos << ubicacion(e);
        textosDeChicos << e.texto;
    }
    // Lo que Godot no dice: la revisión de las conexiones al preparar el juego.
    for (const quimbal::ConexionRota& rota : quimbal::conexionesRotas(caso.descripcion, &traductor())) {
        const quimbal::ErrorExplicado e = explicador().explicarConexion(rota, quimbal::Nivel::SegundoCiclo);
        vistos << QStringLiteral("%1:%2 %3").arg(e.archivo).arg(e.linea).arg(e.id);
        textos << e.texto;
    }

    if (qEnvironmentVariableIntValue("MI_TOLVO_REGRABAR") != 0) {
        QVERIFY(pruebas::escribirArchivo(fuente.filePath(QStringLiteral("salida.txt")), salida.toUtf8()));
        qInfo("%s\n  %s\n  %s", qPrintable(nombre), qPrintable(vistos.join(QStringLiteral("\n  "))),
              qPrintable(textos.join(QStringLiteral("\n  "))));
    }

    const QString guardada = QString::fromUtf8(pruebas::leerArchivo(fuente.filePath(QStringLiteral("salida.txt"))));
    const QString cambio = primerCambio(guardada, salida);
    QVERIFY2(cambio.isEmpty(), qPrintable(QStringLiteral("el motor escribe otra cosa que la guardada: ") + cambio));

    const QStringList esperado =
        QString::fromUtf8(pruebas::leerArchivo(fuente.filePath(QStringLiteral("esperado.txt"))))
            .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(vistos, esperado);

    // Para los más chicos se explica lo mismo, en los mismos renglones; ningún texto, de ningún
    // nivel, queda con un dato sin llenar.
    QCOMPARE(deChicos, delMotor);
    for (const QString& texto : textos + textosDeChicos)
        QVERIFY2(!texto.contains(u'{') && !texto.contains(u"«»") && !texto.contains(u"  ") && !texto.contains(u" .") &&
                     !texto.contains(u" ,"),
                 qPrintable(texto));
}

MI_TOLVO_PRUEBA(ErroresRealesPrueba)
#include "errores_reales_prueba.moc"
