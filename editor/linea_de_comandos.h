#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace tolvo {

class Gestor;
class VentanaTolvo;

// Lo que se pidió por la línea de órdenes del editor; vacío lo que no se dio.
struct Opciones {
    QString motor;      // el del entorno; --motor lo reemplaza
    QString abrir;
    QString codigo;
    QString espacio;
    QString captura;
    int espera = 1500;  // milisegundos
    QString tamano;     // ancho "x" alto
    QString nodo;
    QString inspector;
    bool ejecutar = false;
    QString exportar;
};

// Lee los argumentos que siguen al nombre del programa, de izquierda a derecha. Una opción con
// valor toma el argumento siguiente, sea cual sea; si es la última, se ignora. Lo demás se saltea.
Opciones leerOpciones(const QStringList& argumentos, const QString& motorDelEntorno);

// "1280x720": se corta en cada "x" minúscula; lo que falta o no es un entero vale 0.
QSize tamanoDe(const QString& texto);

// Abre el proyecto de --abrir y muestra la ventana principal si se pudo, si no el gestor; solo
// con la ventana principal a la vista hace lo que se pidió sobre el proyecto (--codigo, --nodo,
// --inspector, --espacio, --ejecutar y --exportar). Devuelve la ventana mostrada.
QWidget* mostrarAlArrancar(Gestor* gestor, VentanaTolvo* ventana, const Opciones& opciones);

}  // namespace tolvo
