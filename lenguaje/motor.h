#pragma once

#include "lenguaje/explicador.h"
#include "lenguaje/proyecto.h"
#include "plataforma/ventanas.h"

#include <QObject>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <qwindowdefs.h>

class QTimer;
class QWidget;

namespace quimbal {

class Traductor;
namespace plataforma {
class TecladoDelJuego;
}

// Junta lo que escribe el motor y lo suelta de a renglones enteros: una línea que llega en dos
// lecturas no sale por mitades, ni un bloque de error del motor (su encabezado espera a su «at:»).
// Lo que se le da sale entero y en orden, en cualquier tanda, y nunca se queda pensando.
class LectorDeSalida {
public:
    // Lo que el motor escribió en una lectura; devuelve lo que ya puede salir.
    QString leer(const QByteArray& bytes);
    // El bloque que esperaba no siguió: salen los renglones enteros.
    QString soltar();
    // El motor terminó: sale todo, y un carácter cortado como carácter de reemplazo.
    QString terminar();
    // Lo que quedó empieza un bloque de error que puede seguir.
    bool esperaUnBloque() const { return abierto; }
    void empezar();

private:
    // QStringDecoder no sabe vaciarse: los bytes de un carácter cortado quedan en su estado.
    struct Decodificador : QStringDecoder {
        Decodificador() : QStringDecoder(QStringDecoder::Utf8) {}
        QString vaciar();
    };
    enum class Corte { BloquesEnteros, Renglones, Todo };

    QString tomar(const QString& texto, Corte corte);

    Decodificador decodificador;
    QString resto;  // una línea que todavía no terminó de llegar, o un bloque que puede seguir
    bool abierto = false;
};

// Corre una carpeta de juego en el motor Godot: adentro de un widget anfitrión (un ensayo) o
// en una ventana propia (una presentación). Busca la ventana del juego por el proceso, la mete
// en el anfitrión y la acomoda, y avisa el arranque, el final, la salida y los errores explicados.
class Motor : public QObject {
    Q_OBJECT

public:
    Motor(const QString& ejecutable, const Traductor* traductor, const Explicador* explicador,
          QObject* parent = nullptr);
    ~Motor() override;

    // Escribe la carpeta del juego; true solo si se escribieron el proyecto, cada copia y cada archivo.
    bool preparar(const Proyecto& proyecto, const QString& carpeta);
    void ensayar(QWidget* anfitrion);
    void presentar(int ancho, int alto);
    // El área del anfitrión en píxeles del dispositivo.
    void acomodar(int ancho, int alto);
    void detener();
    // La línea como la ve un chico, o vacía cuando no se muestra.
    QString paraElChico(const QString& texto) const;
    // Los renglones que ve el chico de un trozo de salida hecho de bloques enteros: sin los
    // bloques de error del motor (un encabezado con su «at:» y su traza) ni lo que escriben las
    // bibliotecas que carga el motor; lo demás, lo que escribe el juego, como paraElChico lo dice.
    QStringList renglonesParaElChico(const QString& trozo) const;

    // Dónde va la ventana del juego dentro del área: el mismo aspecto, agrandado por un factor
    // entero cuando entra, o achicado cuando el juego es más grande que el área; centrada.
    static QRect encaje(int anchoJuego, int altoJuego, int anchoArea, int altoArea);

    Nivel nivel = Nivel::PrimerCiclo;
    QStringList argumentos;  // del juego, después de "--"
    QProcess proceso;        // quien lo tiene lo puede mirar
    // En el editor F8 frena el juego también cuando el teclado lo tiene el juego.
    bool detenerConF8 = false;
    // Tanto tiempo sin un cuadro nuevo, después de haber dibujado, y el juego parece trabado.
    int msSinCuadros = 5000;

signals:
    void empezo();
    void termino();
    void error(const quimbal::ErrorExplicado& error);
    void salida(const QString& texto);
    // Lo que ve el chico de cada trozo de `salida` (renglonesParaElChico); nunca vacío.
    void renglones(const QStringList& dichos);
    // Algo que decir aparte de la salida: un motor que no es el 4.6, un juego trabado.
    void aviso(const QString& texto);
    // F8 mientras el juego tenía el teclado (con detenerConF8).
    void pidioDetener();

private slots:
    void leer();

private:
    void lanzar(const QStringList& extra);
    void buscar();
    void terminar();
    void noArranco(QProcess::ProcessError problema);
    void entregar(const QString& listo);
    void explicarPendiente();
    void revisarVersion();
    void sinCuadros();
    void revisarAdentro();

    QString ejecutable;
    const Traductor* traductor = nullptr;
    const Explicador* explicador = nullptr;
    QString carpeta;
    QString titulo;
    QString pendiente;
    QSet<QString> vistos;
    WId anfitrion = 0;
    plataforma::Ventana ventanaJuego = 0;
    QTimer* buscador = nullptr;
    QTimer* cierre = nullptr;  // suelta un bloque de error que no siguió
    QTimer* vigia = nullptr;   // sin cuadros por msSinCuadros
    QTimer* adentro = nullptr;  // revisa un rato que el juego siga metido y a la vista
    int revisiones = 0;
    bool trabado = false;
    bool dibujo = false;  // llegó algún cuadro en esta corrida
    bool versionRevisada = false;
    QProcess* revision = nullptr;  // el motor diciendo su versión
    plataforma::TecladoDelJuego* teclado = nullptr;
    int ancho = 0;
    int alto = 0;
    LectorDeSalida lector;
    int corrida = 0;
};

}  // namespace quimbal
