// Cuánto tarda F5 en un proyecto de 100 archivos que no tiene nada que importar: desde la orden
// hasta que el proceso del motor (el suplente) arrancó. Incluye guardar, traducir los guiones,
// limpiar y llenar la carpeta del juego; el arranque del motor mismo no es nuestro.
#include "editor/ventana_tolvo.h"
#include "lenguaje/explicador.h"
#include "lenguaje/motor.h"
#include "lenguaje/traductor.h"
#include "modelo/proyecto.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kGuiones = 30;
constexpr int kEscenas = 30;
constexpr int kImagenes = 39;
constexpr int kVeces = 40;

bool escribir(const QString& ruta, const QByteArray& texto) {
    // Creates the missing parent folders, since QFile does not create them.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly) && archivo.write(texto) == texto.size();
}

// project.godot, la escena principal y 98 más: guiones, escenas que los usan e imágenes.
bool armarProyecto(const QString& carpeta, const QString& guiones) {
    if (!tolvo::Proyecto::crear(carpeta, QStringLiteral("Cien archivos")))
        return false;
    // Every script in the project is a copy of this one, so each costs the same to translate.
    QFile moneda(guiones + QStringLiteral("/moneda.tlv"));
    if (!moneda.open(QIODevice::ReadOnly))
        return false;
    const QByteArray guion = moneda.readAll();
    QImage imagen(64, 64, QImage::Format_ARGB32);
    for (int i = 0; i < kImagenes; ++i) {
        // The hue reaches 38 * 9 = 342, within the 0 to 359 that fromHsv accepts, and gives each
        // image its own colour.
        imagen.fill(QColor::fromHsv(i * 9, 180, 220));
        // If the first save fails, the folder is created and the save is tried again. Once the
        // folder exists the first attempt is enough and the rest of the condition is skipped.
        if (!imagen.save(QStringLiteral("%1/imagenes/imagen%2.png").arg(carpeta).arg(i)) &&
            !(QDir().mkpath(carpeta + QStringLiteral("/imagenes")) &&
              imagen.save(QStringLiteral("%1/imagenes/imagen%2.png").arg(carpeta).arg(i))))
            return false;
    }
    for (int i = 0; i < kGuiones; ++i)
        if (!escribir(QStringLiteral("%1/guiones/moneda%2.tlv").arg(carpeta).arg(i), guion))
            return false;
    for (int i = 0; i < kEscenas; ++i) {
        // Both %1 take the same number, so scene 7 uses script 7 and image 7. Images from 30 on
        // are in the project without any of these scenes using them.
        const QByteArray escena = QStringLiteral(
                                      "[gd_scene load_steps=3 format=3]\n\n"
                                      "[ext_resource type=\"Script\" path=\"res://guiones/moneda%1.tlv\" id=\"1\"]\n"
                                      "[ext_resource type=\"Texture2D\" path=\"res://imagenes/imagen%1.png\" id=\"2\"]\n\n"
                                      "[node name=\"Moneda\" type=\"Area2D\"]\nscript = ExtResource(\"1\")\n\n"
                                      "[node name=\"Imagen\" type=\"Sprite2D\" parent=\".\"]\n"
                                      "texture = ExtResource(\"2\")\n")
                                      .arg(i % kGuiones)
                                      .toUtf8();
        if (!escribir(QStringLiteral("%1/escenas/moneda%2.tscn").arg(carpeta).arg(i), escena))
            return false;
    }
    return true;
}

// Espera `senal` de `objeto` a lo sumo `ms`; false si no llegó.
template <class Objeto, class Senal>
bool esperar(Objeto* objeto, Senal senal, int ms) {
    // Only signals emitted after the connection below are seen, so callers depend on the signal
    // coming from the event loop and not from inside the call that starts the work.
    QEventLoop bucle;
    bool llego = false;
    // bucle is the context object: when it is destroyed the connection goes too, and a late signal
    // cannot write to llego after the function has returned.
    QObject::connect(objeto, senal, &bucle, [&] {
        llego = true;
        bucle.quit();
    });
    // Timing out also ends the loop but leaves llego false, which is how the two endings are told
    // apart.
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
    return llego;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString carpeta = dir.filePath(QStringLiteral("cien"));
    if (!armarProyecto(carpeta, QStringLiteral(MI_TOLVO_GUIONES))) {
        std::fprintf(stderr, "No se pudo armar el proyecto de la medición.\n");
        return 1;
    }
    // The translator and the explainer are declared before the window, so they outlive it; the
    // window receives pointers to both.
    quimbal::Traductor traductor;
    traductor.cargarIncluida();
    quimbal::Explicador explicador;
    explicador.traductor = &traductor;
    explicador.cargarIncluida();
    tolvo::VentanaTolvo ventana(QStringLiteral(MI_TOLVO_SUPLENTE), &traductor, &explicador);
    if (!ventana.abrirProyecto(carpeta))
        return 1;
    ventana.resize(1200, 800);
    ventana.show();
    QCoreApplication::processEvents();
    // A separate Proyecto, used just to report the file count.
    tolvo::Proyecto contado;
    contado.abrir(carpeta);
    std::printf("archivos en el proyecto: %d\n", int(contado.archivos().size()));

    // La primera vez se importan las imágenes: no se mide.
    ventana.ejecutar(false);
    // This wait is longer than the 10 seconds given to the measured runs, because the import
    // happens first.
    if (!esperar(ventana.motor, &quimbal::Motor::empezo, 30000)) {
        std::fprintf(stderr, "El motor suplente no arrancó.\n");
        return 1;
    }
    std::vector<double> tiempos;
    QElapsedTimer reloj;
    for (int i = 0; i < kVeces; ++i) {
        ventana.detener();
        // The previous engine must be gone before the clock starts, or its shutdown would overlap
        // the new run. The wait is at most five seconds.
        if (ventana.motor->proceso.state() != QProcess::NotRunning)
            ventana.motor->proceso.waitForFinished(5000);
        // Delivers whatever the shutdown left pending, so it is not charged to the next
        // measurement.
        QCoreApplication::processEvents();
        reloj.start();
        ventana.ejecutar(false);
        // An import under way at this point would add its own time to the figure, so the whole
        // measurement is abandoned.
        if (ventana.importacion) {
            std::fprintf(stderr, "F5 volvió a importar: no debía haber nada que importar.\n");
            return 1;
        }
        if (!esperar(ventana.motor, &quimbal::Motor::empezo, 10000)) {
            std::fprintf(stderr, "El motor suplente no arrancó.\n");
            return 1;
        }
        tiempos.push_back(reloj.nsecsElapsed() / 1e6);
    }
    ventana.detener();
    std::sort(tiempos.begin(), tiempos.end());
    // With 40 samples the median is index 20 and the 99 % is index 39, the last one: here that
    // figure is simply the worst time.
    std::printf("F5 hasta el motor arrancado: %.1f ms (mediana de %d), %.1f ms el 99 %%, el menor %.1f ms\n",
                tiempos[tiempos.size() / 2], kVeces, tiempos[tiempos.size() * 99 / 100], tiempos.front());
    std::printf("Lo pedido: menos de 100 ms\n");
    return 0;
}
