/*
 * Turns the argument list into an Opciones and then acts on it with the manager or the main
 * window. Reading touches no window: leerOpciones only fills the struct, and mostrarAlArrancar
 * later opens the project and hands the rest to hacerConElProyecto. Running and exporting go
 * through timers, so they need the event loop to be going, and the result of an export comes back
 * by signal and becomes the exit code.
 */
#include "editor/linea_de_comandos.h"

#include "editor/gestor.h"
#include "editor/ventana_tolvo.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace tolvo {

namespace {

// Empty text, "12a" or a number too large for int all give 0, so a caller cannot tell them from a
// real 0.
int enteroODeCero(const QString& texto) {
    bool bien = false;
    const int valor = texto.toInt(&bien);
    return bien ? valor : 0;
}

void imprimir(const QString& texto) {
    const QByteArray bytes = texto.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Lo que se pide por la línea de órdenes sobre el proyecto abierto, en este orden.
void hacerConElProyecto(VentanaTolvo* ventana, const Opciones& opciones) {
    if (!opciones.codigo.isEmpty())
        ventana->abrirCodigo(opciones.codigo);
    if (!opciones.nodo.isEmpty())
        ventana->elegirNodo(opciones.nodo, true);
    if (!opciones.inspector.isEmpty())
        ventana->elegirNodo(opciones.inspector, false);
    // Goes after the code and node requests, so the workspace asked for has the last word among
    // the immediate steps. "guia:nodos" drops its first 5 characters and opens "nodos"; an unknown
    // value matches no branch and changes nothing.
    const QString& espacio = opciones.espacio;
    if (espacio == QLatin1String("codigo"))
        ventana->irA(VentanaTolvo::EspacioCodigo);
    else if (espacio == QLatin1String("juego"))
        ventana->irA(VentanaTolvo::EspacioJuego);
    else if (espacio == QLatin1String("guia"))
        ventana->irA(VentanaTolvo::EspacioGuia);
    else if (espacio.startsWith(QLatin1String("guia:")))
        ventana->abrirGuia(espacio.mid(5));
    if (opciones.ejecutar)
        QTimer::singleShot(300, ventana, [ventana] { ventana->ejecutar(false); });
    // Connected before the timer is set, so the end of the export is heard. Success exits with 0;
    // failure prints the messages joined on one line and exits with 1.
    if (!opciones.exportar.isEmpty()) {
        QObject::connect(ventana, &VentanaTolvo::exporto, qApp, [ventana](bool bien, const QString&) {
            imprimir(bien ? QStringLiteral("exportado") : ventana->textoDeMensajes().join(QStringLiteral(" | ")));
            QCoreApplication::exit(bien ? 0 : 1);
        });
        // Copied because the lambda runs after this function has returned, when the reference may
        // no longer hold.
        const QString destino = opciones.exportar;
        QTimer::singleShot(300, ventana, [ventana, destino] { ventana->exportarA(destino); });
    }
}

}  // namespace

Opciones leerOpciones(const QStringList& argumentos, const QString& motorDelEntorno) {
    Opciones o;
    o.motor = motorDelEntorno;
    QString espera;
    bool conEspera = false;
    // Each name points at the string it fills, so a repeated option keeps its last value.
    // "--espera" goes to a local string first because its field is an int.
    const QList<QPair<QString, QString*>> conValor = {
        {QStringLiteral("--motor"), &o.motor},         {QStringLiteral("--abrir"), &o.abrir},
        {QStringLiteral("--codigo"), &o.codigo},       {QStringLiteral("--espacio"), &o.espacio},
        {QStringLiteral("--captura"), &o.captura},     {QStringLiteral("--espera"), &espera},
        {QStringLiteral("--tamano"), &o.tamano},       {QStringLiteral("--nodo"), &o.nodo},
        {QStringLiteral("--inspector"), &o.inspector}, {QStringLiteral("--exportar"), &o.exportar},
    };
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos.at(i);
        if (a == QLatin1String("--ejecutar")) {
            o.ejecutar = true;
            continue;
        }
        for (const auto& [nombre, valor] : conValor) {
            // The ++i below consumes the value: in "--abrir --ejecutar" the second word becomes
            // the path and ejecutar stays false.
            if (a != nombre || i + 1 >= argumentos.size())
                continue;
            *valor = argumentos.at(++i);
            conEspera = conEspera || valor == &espera;
            break;
        }
    }
    // Without "--espera" the default of 1500 stays; given but unreadable, it becomes 0.
    if (conEspera)
        o.espera = enteroODeCero(espera);
    return o;
}

QSize tamanoDe(const QString& texto) {
    // value() gives an empty string for a missing piece: "1280" yields 1280 by 0, and a third
    // piece is ignored.
    const QStringList partes = texto.split(u'x');
    return QSize(enteroODeCero(partes.value(0)), enteroODeCero(partes.value(1)));
}

// ventana may be null when opciones.abrir is empty, because the || then stops before using it.
// With a project to open it must exist.
QWidget* mostrarAlArrancar(Gestor* gestor, VentanaTolvo* ventana, const Opciones& opciones) {
    // Lo que se abre así no pasa a los recientes del gestor, y si falla no se avisa.
    if (opciones.abrir.isEmpty() || !ventana->abrirProyecto(opciones.abrir)) {
        gestor->show();
        return gestor;
    }
    ventana->show();
    hacerConElProyecto(ventana, opciones);
    return ventana;
}

}  // namespace tolvo
