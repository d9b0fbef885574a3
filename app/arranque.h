#pragma once

#include <QString>
#include <QStringList>

class QTranslator;

// Lo que hace el programa mi_quimbal al arrancar, antes de mostrar la ventana.
namespace quimbal {

class Ventana;

// El motor de juegos, como lo busca el editor: MI_TOLVO_MOTOR, que --motor reemplaza; si no,
// "motor/motor.exe" al lado del programa cuando existe; si no, el de la máquina de desarrollo.
QString motorDeLosArgumentos(const QStringList& argumentos, const QString& delEntorno,
                             const QString& carpetaDelPrograma);

// Los textos propios de Qt en castellano, los que van adentro del programa.
bool cargarTraduccionDeQt(QTranslator* traduccion);

// El nivel con que arranca: el de las opciones (lo fija la escuela), el que quedó guardado, o
// el que el chico elige en la bienvenida, que se guarda. Una opción que pide un nivel que no hay
// no fija nada y se avisa en la línea de estado.
void ponerNivelAlArrancar(Ventana* ventana, const QStringList& argumentos);

}  // namespace quimbal
