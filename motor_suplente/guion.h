#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace quimbal::suplente {

// El guion de una prueba: el archivo guion_suplente.txt de la carpeta del juego o, cuando la
// carpeta no lo tiene (la arma el programa), el que nombra MI_TOLVO_SUPLENTE_GUION; una orden
// por línea ("#" empieza un comentario):
//   linea TEXTO    escribe TEXTO y un salto de línea en la salida estándar
//   trozo TEXTO    escribe TEXTO sin salto de línea
//   error TEXTO    escribe TEXTO y un salto de línea en la salida de errores
//   pausa MS       espera MS milisegundos
//   titulo TEXTO   le pone TEXTO de título a la ventana del juego
//   salir N        termina con el código N
//   esperar        sigue corriendo hasta que lo maten (también sin guion o al acabarlo)
//   puente TEXTO   manda TEXTO en un datagrama al puente de Mi Quimbal (con --quimbal=)
//   inundar N TEXTO  manda TEXTO en N datagramas seguidos
//   ventana suelta la ventana se abre arriba de todo aunque llegue --wid
//   sin ventana    no se abre ninguna ventana
//   trabado        con --print-fps no escribe los cuadros por segundo, como un juego que no dibuja
//   se traba a los MS   deja de escribir los cuadros por segundo a los MS milisegundos de arrancar
//   al arrancar pausa MS   el primer cuadro llega a los MS milisegundos, con la ventana ya abierta
//   al importar pausa MS   la importación (--import) tarda MS milisegundos
//   al exportar pausa MS   la exportación (--export-release) tarda MS milisegundos
//   al exportar salir N    la exportación falla con el código N, sin escribir nada
// En TEXTO valen \n, \r, \t, \\ y \xHH (un byte cualquiera, para cortar un carácter UTF-8).
struct Paso {
    enum class Tipo { Linea, Trozo, Error, Pausa, Titulo, Salir, Esperar, Puente, Inundar };
    Tipo tipo = Tipo::Esperar;
    QByteArray texto;
    int numero = 0;
};

struct Guion {
    QList<Paso> pasos;
    bool ventanaSuelta = false;
    bool sinVentana = false;
    bool trabado = false;
    int trabadoALos = -1;  // -1: no se traba
    int pausaAlArrancar = 0;
    int pausaAlImportar = 0;
    int pausaAlExportar = 0;
    int salidaAlExportar = -1;  // -1: exporta de verdad
};

Guion leerGuion(const QString& carpeta);
QByteArray desescapar(const QString& texto);

// Lo que el guion necesita de afuera: esperar atendiendo la ventana, cambiarle el título y
// mandarle algo al puente.
struct Escenario {
    std::function<void(int milisegundos)> esperar;
    std::function<void(const QByteArray& titulo)> titular;
    std::function<void(const QByteArray& bytes)> alPuente;
};

// Toca el guion; devuelve el código de salida, o -1 cuando hay que seguir hasta que lo maten.
int tocar(const Guion& guion, const Escenario& escenario);

}  // namespace quimbal::suplente
