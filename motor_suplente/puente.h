#pragma once

#include <QByteArray>
#include <QStringList>

namespace quimbal::suplente {

// El lado del juego del puente de Mi Quimbal, como lo hace la biblioteca de los juegos de
// bloques: con "--quimbal=PUERTO" entre los argumentos del juego saluda con "hola:juego" al
// arrancar y una vez por segundo, por UDP a la dirección de vuelta, siempre del mismo puerto.
class PuenteDelJuego {
public:
    explicit PuenteDelJuego(const QStringList& delJuego);
    ~PuenteDelJuego();
    PuenteDelJuego(const PuenteDelJuego&) = delete;
    PuenteDelJuego& operator=(const PuenteDelJuego&) = delete;

    void mandar(const QByteArray& bytes);
    // Saluda si pasó un segundo desde el último saludo.
    void atender();

private:
    int socket = -1;
    quint16 puerto = 0;
    qint64 saludado = 0;
};

}  // namespace quimbal::suplente
