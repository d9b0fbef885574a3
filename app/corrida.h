#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;
class QWidget;

namespace quimbal {

class Motor;
struct ErrorExplicado;
struct Obra;

// Ensayar y presentar el juego de la obra: lo arma en la carpeta temporal, lo corre con el
// motor y cuenta en la línea de estado lo que el chico necesita saber mientras corre.
class Corrida : public QObject {
    Q_OBJECT

public:
    Corrida(Motor* motor, const Obra* obra, QObject* parent = nullptr);

    // mi-quimbal-<cuenta>/ensayo y mi-quimbal-<cuenta>/presentacion en la carpeta temporal: en una
    // computadora de la escuela cada cuenta tiene las suyas.
    static QString carpetaDeEnsayo();
    static QString carpetaDePresentacion();

    // abrirPagina muestra la página de ensayo del escenario y la devuelve: ahí va el juego.
    void ensayar(const QString& carpetaRecursos, const std::function<QWidget*()>& abrirPagina);
    void presentar(const QString& carpetaRecursos);
    // false cuando no hay nada que cuidar (y entonces no dice nada).
    bool avisarCuidados();

    // Lo que cambió mientras el juego corre no llega al juego: se avisa. `dicho` es lo que
    // muestra ahora la línea de estado.
    void cambioGuion(const QString& dicho);
    void cambioCodigo();
    void cambioOrden();

    bool ensayando = false;
    int grado = 1;

signals:
    void dijo(const QString& texto, const QColor& color);
    void empezo();
    void termino();
    // Un error del juego en la línea (desde 1) del código de esa pieza.
    void errorEnPieza(const QString& id, int linea);

private:
    // Todo lo que dice la corrida pasa por acá: lo nuevo reemplaza al aviso que se estaba leyendo.
    // `delJuego`: habla del juego que corre, y deja de ser cierto cuando termina.
    void decir(const QString& texto, const QColor& color, bool delJuego = false);
    void avisarCambio(const QString& texto);
    void dejarLeer(const QString& aviso);
    void yaSeLeyo();
    void finDelJuego();
    void errorDelJuego(const ErrorExplicado& error);
    void salidaDelJuego(const QStringList& renglones);
    void avisoDelMotor(const QString& texto);
    bool escribir(const QString& carpeta, const QString& carpetaRecursos);

    Motor* motor = nullptr;
    const Obra* obra = nullptr;
    // Mientras se arranca un juego, el final que llega es el del juego que se reemplaza.
    bool arrancando = false;
    bool sinMotor = false;
    // Mientras el chico lee el aviso del ensayo, lo que escribe el juego espera acá.
    QTimer* lectura = nullptr;
    QString retenida;
    // La línea de estado pide «Parar» y «Ensayar» por un cambio que el juego no tomó.
    bool cambioSinVer = false;
    // La línea de estado muestra algo del juego que corre: su arranque, lo que escribió, que se trabó.
    bool delJuegoEnMarcha = false;
};

}  // namespace quimbal
