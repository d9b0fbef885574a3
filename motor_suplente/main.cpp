// Un motor de mentira para las pruebas: entiende la línea de órdenes de Godot 4.6 que usa el
// programa, anota sus argumentos, revisa la carpeta del juego como el motor, abre una ventana
// de verdad y toca el guion de la prueba. Nunca se instala ni se ofrece como motor.

#include "motor_suplente/carpeta_juego.h"
#include "motor_suplente/guion.h"
#include "motor_suplente/orden.h"
#include "motor_suplente/puente.h"
#include "motor_suplente/salida.h"
#include "motor_suplente/tareas.h"
#include "motor_suplente/ventana.h"

#include <QDir>
#include <QStringList>
#include <QThread>

#include <sys/prctl.h>

#include <csignal>

namespace {

using namespace quimbal::suplente;

QStringList argumentosDe(int argc, char** argv) {
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    return argumentos;
}

// "x,y" o "AxB"; lo que no se entiende deja los valores de antes.
void leerPar(const QString& texto, QChar separador, int* a, int* b) {
    const QStringList partes = texto.split(separador);
    bool bienA = false;
    bool bienB = false;
    const int va = partes.value(0).toInt(&bienA);
    const int vb = partes.value(1).toInt(&bienB);
    if (partes.size() == 2 && bienA && bienB) {
        *a = va;
        *b = vb;
    }
}

void abrirVentana(Ventana* ventana, const Orden& orden, const Guion& guion, const ProyectoGodot& proyecto) {
    int x = 0;
    int y = 0;
    int ancho = proyecto.ancho;
    int alto = proyecto.alto;
    leerPar(orden.posicion, u',', &x, &y);
    leerPar(orden.resolucion, u'x', &ancho, &alto);
    const quint32 padre = guion.ventanaSuelta ? 0 : orden.ventana.toUInt();
    // Como Godot corrido para depurar: el título no es todavía el nombre solo.
    const QString titulo = (proyecto.nombre.isEmpty() ? QStringLiteral("Godot") : proyecto.nombre) +
                           QStringLiteral(" (DEBUG)");
    ventana->abrir(padre, x, y, ancho, alto, titulo.toUtf8());
}

int jugar(const Orden& orden) {
    const QString carpeta = orden.carpeta.isEmpty() ? QDir::currentPath() : orden.carpeta;
    saludar(!orden.sinPantalla);
    const ProyectoGodot proyecto = leerProyecto(carpeta);
    const Problemas problemas = revisar(carpeta, proyecto);
    quejarse(problemas.lineas);
    if (problemas.grave)
        return 1;
    const Guion guion = leerGuion(carpeta);
    Ventana ventana;
    if (!orden.sinPantalla && !guion.sinVentana)
        abrirVentana(&ventana, orden, guion, proyecto);
    PuenteDelJuego puente(orden.delJuego);
    // De a pedazos chicos, para saludar al puente una vez por segundo mientras espera y, como
    // Godot con --print-fps, contar los cuadros una vez por segundo.
    const bool cuadros = orden.cuadros && !guion.trabado;
    // Un arranque lento cuenta su primer segundo de cuadros después de la pausa.
    int desdeLosCuadros = -guion.pausaAlArrancar;
    int corriendo = 0;
    auto esperar = [&ventana, &puente, cuadros, &desdeLosCuadros, &corriendo, &guion](int ms) {
        for (int falta = ms; falta > 0; falta -= 100) {
            ventana.esperar(qMin(falta, 100));
            puente.atender();
            desdeLosCuadros += qMin(falta, 100);
            corriendo += qMin(falta, 100);
            const bool seTrabo = guion.trabadoALos >= 0 && corriendo >= guion.trabadoALos;
            if (cuadros && !seTrabo && desdeLosCuadros >= 1000) {
                desdeLosCuadros = 0;
                decir(QStringLiteral("Project FPS: 60 (16.66 mspf)"));
            }
        }
    };
    Escenario escenario;
    escenario.esperar = esperar;
    escenario.titular = [&ventana](const QByteArray& titulo) { ventana.titular(titulo); };
    escenario.alPuente = [&puente](const QByteArray& bytes) { puente.mandar(bytes); };
    const int codigo = tocar(guion, escenario);
    if (codigo >= 0)
        return codigo;
    // Hasta que lo maten; un tope por si una prueba se olvida de hacerlo.
    for (int segundos = 0; segundos < 300; ++segundos)
        esperar(1000);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Si la prueba que lo arrancó muere, el motor no queda huérfano.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const QStringList argumentos = argumentosDe(argc, argv);
    Orden orden;
    QString error;
    const bool entendida = leerOrden(argumentos, &orden, &error);
    if (entendida && orden.version) {
        // Una prueba puede pedir otra versión para ver el aviso al docente.
        const QString version = qEnvironmentVariable("MI_TOLVO_SUPLENTE_VERSION", QStringLiteral("4.6.3.stable.suplente"));
        decir(version);
        return 0;
    }
    anotar(argumentos, orden.carpeta);
    if (!entendida) {
        saludar(false);
        quejarse({QStringLiteral("ERROR: %1").arg(error)});
        return 1;
    }
    if (orden.importar || orden.exportar) {
        saludar(false);
        const Guion guion = leerGuion(orden.carpeta);
        QThread::msleep(static_cast<unsigned long>(orden.exportar ? guion.pausaAlExportar : guion.pausaAlImportar));
        if (orden.exportar && guion.salidaAlExportar >= 0) {
            quejarse({QStringLiteral("ERROR: Project export for preset \"%1\" failed.").arg(orden.preset)});
            return guion.salidaAlExportar;
        }
        return orden.exportar ? exportar(orden) : importar(orden.carpeta);
    }
    return jugar(orden);
}
