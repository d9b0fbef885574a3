// El motor de verdad juzga la ida y vuelta: cada proyecto del corpus se importa,
// y cada escena y recurso se vuelca como lo publicó el editor de Godot y después
// de leerlo y escribirlo con lo nuestro. Los dos volcados tienen que ser iguales.
#include "modelo/escena.h"
#include "modelo/texto_godot.h"

#include "comun/motor_real.h"
#include "comun/prueba.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace tolvo;

namespace {

QString carpetaCorpus() {
    return pruebas::compartido() + QStringLiteral("/corpus/godot-demo-projects");
}

QString volcador() {
    return QStringLiteral(MI_TOLVO_MOTOR_GD "/volcar.gd");
}

bool copiarCarpeta(const QString& desde, const QString& hacia) {
    QDirIterator it(desde, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QString destino = hacia + ruta.mid(desde.size());
        QDir().mkpath(QFileInfo(destino).path());
        // El corpus es de solo lectura: la copia tiene que poder reescribirse.
        if (!QFile::copy(ruta, destino) || !QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner))
            return false;
    }
    return true;
}

// Los .tscn y .tres del proyecto, como res://, ordenados.
QStringList archivosDe(const QString& proyecto) {
    QStringList r;
    QDirIterator it(proyecto, {QStringLiteral("*.tscn"), QStringLiteral("*.tres")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        if (!ruta.contains(QLatin1String("/.godot/")))
            r << QStringLiteral("res://") + ruta.mid(proyecto.size() + 1);
    }
    r.sort();
    return r;
}

// Hace `hacer(k)` para k en [0, n) con varios hilos a la vez.
void enParalelo(int n, const std::function<void(int)>& hacer) {
    std::atomic<int> siguiente{0};
    std::vector<std::thread> hilos;
    for (int h = 0; h < 6; ++h)
        hilos.emplace_back([&] {
            for (int k; (k = siguiente++) < n;)
                hacer(k);
        });
    for (std::thread& t : hilos)
        t.join();
}

// Cada archivo del volcado, por su ruta res://.
QHash<QString, QString> partirVolcado(const QByteArray& volcado) {
    QHash<QString, QString> r;
    QString actual;
    for (const QString& linea : QString::fromUtf8(volcado).split(QLatin1Char('\n'))) {
        if (linea.startsWith(QLatin1String("== "))) {
            actual = linea.mid(3);
            r.insert(actual, QString());
        } else if (!actual.isEmpty()) {
            r[actual] += linea + QLatin1Char('\n');
        }
    }
    return r;
}

// La primera línea distinta de dos volcados, para el mensaje.
QString primeraDiferencia(const QString& a, const QString& b) {
    const QStringList la = a.split(QLatin1Char('\n')), lb = b.split(QLatin1Char('\n'));
    for (int k = 0; k < std::max(la.size(), lb.size()); ++k) {
        const QString x = la.value(k), y = lb.value(k);
        if (x != y)
            return QStringLiteral("línea %1: «%2» ≠ «%3»").arg(k + 1).arg(x.left(300), y.left(300));
    }
    return {};
}

// Lee y escribe con lo nuestro; false si lo nuestro no lee la escena.
bool reescribir(const QString& ruta) {
    const QString texto = QString::fromUtf8(pruebas::leerArchivo(ruta));
    QString nuevo;
    if (ruta.endsWith(QLatin1String(".tscn"))) {
        const std::unique_ptr<Escena> escena = Escena::leer(texto);
        if (!escena)
            return false;
        nuevo = escena->escribir();
    } else {
        nuevo = escribirRecurso(leerRecurso(texto));
    }
    return pruebas::escribirArchivo(ruta, nuevo.toUtf8());
}

struct Proyecto {
    QString nombre;     // la carpeta dentro del corpus
    QString original;   // copia importada, como se publicó
    QString reescrito;  // copia con todo leído y escrito por lo nuestro
    QStringList archivos;
    QByteArray volcadoOriginal, volcadoReescrito, salidaReescrito;
    bool importado = false;
};

}  // namespace

class TextoGodotMotorPrueba : public QObject {
    Q_OBJECT

private slots:
    void elMotorVeLoMismo();
};

void TextoGodotMotorPrueba::elMotorVeLoMismo() {
    MI_TOLVO_PIDE_MOTOR_REAL();
    QTemporaryDir tmp;
    QList<Proyecto> proyectos;
    QDirIterator it(carpetaCorpus(), {QStringLiteral("project.godot")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString carpeta = QFileInfo(it.next()).path();
        Proyecto p;
        p.nombre = carpeta.mid(carpetaCorpus().size() + 1);
        const QString base = tmp.filePath(QString(p.nombre).replace(QLatin1Char('/'), QLatin1Char('_')));
        p.original = base + QStringLiteral("/original");
        p.reescrito = base + QStringLiteral("/reescrito");
        QVERIFY(copiarCarpeta(carpeta, p.original));
        p.archivos = archivosDe(p.original);
        proyectos.append(p);
    }
    std::sort(proyectos.begin(), proyectos.end(), [](const Proyecto& a, const Proyecto& b) { return a.nombre < b.nombre; });
    QVERIFY(!proyectos.isEmpty());

    enParalelo(proyectos.size(), [&](int k) { proyectos[k].importado = pruebas::importarConMotorReal(proyectos[k].original); });

    QStringList rechazados;
    for (Proyecto& p : proyectos) {
        QVERIFY2(p.importado, qPrintable(p.nombre));
        QVERIFY(copiarCarpeta(p.original, p.reescrito));
        for (const QString& res : p.archivos)
            if (!reescribir(p.reescrito + QLatin1Char('/') + res.mid(6)))
                rechazados << p.nombre + QLatin1Char('/') + res.mid(6);
    }

    enParalelo(proyectos.size() * 2, [&](int k) {
        Proyecto& p = proyectos[k / 2];
        const QString carpeta = k % 2 ? p.reescrito : p.original;
        const QString salida = carpeta + QStringLiteral("/volcado.txt");
        const pruebas::Corrida corrida = pruebas::correrMotorReal(
            QStringList{QStringLiteral("--headless"), QStringLiteral("--path"), carpeta, QStringLiteral("-s"), volcador(),
                        QStringLiteral("--")} + QStringList{salida} + p.archivos, 300000);
        (k % 2 ? p.volcadoReescrito : p.volcadoOriginal) = pruebas::leerArchivo(salida);
        if (k % 2)
            p.salidaReescrito = corrida.salida;
    });

    int total = 0, iguales = 0;
    QStringList distintos;
    for (const Proyecto& p : proyectos) {
        const QHash<QString, QString> a = partirVolcado(p.volcadoOriginal), b = partirVolcado(p.volcadoReescrito);
        for (const QString& res : p.archivos) {
            const QString nombre = p.nombre + QLatin1Char('/') + res.mid(6);
            if (rechazados.contains(nombre))
                continue;
            ++total;
            if (a.contains(res) && a.value(res) == b.value(res))
                ++iguales;
            else
                distintos << nombre + QStringLiteral(": ") + primeraDiferencia(a.value(res), b.value(res));
        }
        // Un uid perdido se ve en lo que el motor avisa al cargar lo reescrito.
        for (const QByteArray& linea : p.salidaReescrito.split('\n'))
            if (linea.contains("UID"))
                distintos << p.nombre + QStringLiteral(": ") + QString::fromUtf8(linea);
    }
    qInfo("iguales %d de %d; rechazados %d: %s", iguales, total, int(rechazados.size()), qPrintable(rechazados.join(", ")));
    for (const QString& d : distintos)
        qInfo("distinto: %s", qPrintable(d));
    QVERIFY2(rechazados.isEmpty(), qPrintable(rechazados.join(QLatin1Char('\n'))));
    QVERIFY2(distintos.isEmpty(), qPrintable(QString::number(distintos.size())));
}

MI_TOLVO_PRUEBA(TextoGodotMotorPrueba)
#include "texto_godot_motor_prueba.moc"
