#pragma once

#include "modelo/escena.h"
#include "modelo/nodo.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tolvo {

// Una escena abierta en el editor: la escena, el nodo elegido, si tiene cambios
// sin guardar y su historia para deshacer. Las vistas cambian el árbol en su
// lugar y después avisan acá; cada aviso guarda el texto entero de la escena.
class EscenaAbierta : public QObject {
    Q_OBJECT
public:
    EscenaAbierta(const QString& ruta, std::unique_ptr<Escena> escena, QObject* parent = nullptr);
    ~EscenaAbierta() override;

    QString ruta;                    // res:// del archivo de la escena
    std::unique_ptr<Escena> escena;  // nunca nula
    Nodo* elegido = nullptr;         // de este árbol; no es suyo
    bool modificada = false;
    QStringList paraDeshacer;        // el más viejo primero
    QStringList paraRehacer;
    // Texto del estado actual, tal como se registró. Dentro de un paso que se junta (un
    // arrastre, un trazo) puede quedar atrás: textoActual() lo da siempre al día.
    QString actual;
    QObject* ultimoQuien = nullptr;  // solo se compara, nunca se usa
    QString ultimaRuta;
    QElapsedTimer reloj;

    const QString& textoActual();
    void elegir(Nodo* nodo);
    // Cambiaron los datos de un nodo (propiedades, grupos o guion).
    void cambioUnNodo(Nodo* nodo, QObject* quien);
    // Cambió la forma del árbol o la lista de conexiones.
    void cambioElArbol();
    void deshacer();
    void rehacer();
    void guardada();
    // Otro archivo cambió de ruta: el árbol y su historia lo nombran por la nueva. No cuenta
    // como un cambio de la escena ni como un paso para deshacer; verdadero si algo cambió.
    bool seguirRutas(const std::function<QString(const QString&)>& cambiar);

signals:
    void eligio(tolvo::Nodo* nodo);
    void arbolCambio();
    void nodoCambio(tolvo::Nodo* nodo, QObject* quien);
    void estadoCambio();
    void historiaCambio();

private:
    // El estado de un paso que se junta, copiado sin escribir: escribir la escena entera en
    // cada movimiento de un arrastre costaba más que el resto del cambio.
    std::unique_ptr<Escena> sinEscribir;
    void registrar(QObject* quien, Nodo* nodo, bool fusionar);
    void restaurar(const QString& texto);
    void marcarModificada();
};

}  // namespace tolvo
