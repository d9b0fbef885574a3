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

// Un estado de la historia: su texto, o una copia de la escena que se escribe recién cuando
// alguien pide el texto. Escribir una escena grande en cada cambio costaba más que el cambio.
class EstadoDeEscena {
public:
    EstadoDeEscena() = default;
    EstadoDeEscena(const QString& texto);  // NOLINT: un texto es un estado
    explicit EstadoDeEscena(std::shared_ptr<const Escena> copia);

    const QString& texto() const;
    // Si es el estado de `escena`; con copia, sin escribir ninguna de las dos.
    bool esIgualA(const Escena& escena) const;
    void cambiarTexto(const std::function<QString(const QString&)>& cambiar);

private:
    mutable QString texto_;
    mutable std::shared_ptr<const Escena> copia_;
};

// Los pasos para deshacer o rehacer, el más viejo primero.
class PasosDeEscena {
public:
    qsizetype size() const { return estados.size(); }
    bool isEmpty() const { return estados.isEmpty(); }
    const QString& first() const { return estados.first().texto(); }
    const QString& last() const { return estados.last().texto(); }
    const QString& at(qsizetype i) const { return estados.at(i).texto(); }
    void append(EstadoDeEscena estado) { estados.append(std::move(estado)); }
    PasosDeEscena& operator<<(const QString& texto) {
        append(texto);
        return *this;
    }
    EstadoDeEscena takeLast() { return estados.takeLast(); }
    void removeFirst() { estados.removeFirst(); }
    void clear() { estados.clear(); }
    QStringList textos() const;
    void cambiarTextos(const std::function<QString(const QString&)>& cambiar);
    friend bool operator==(const PasosDeEscena& a, const QStringList& b) { return a.textos() == b; }

private:
    QList<EstadoDeEscena> estados;
};

// Una escena abierta en el editor: la escena, el nodo elegido, si tiene cambios
// sin guardar y su historia para deshacer. Las vistas cambian el árbol en su
// lugar y después avisan acá; cada aviso guarda el estado entero de la escena.
class EscenaAbierta : public QObject {
    Q_OBJECT
public:
    EscenaAbierta(const QString& ruta, std::unique_ptr<Escena> escena, QObject* parent = nullptr);
    ~EscenaAbierta() override;

    QString ruta;                    // res:// del archivo de la escena
    std::unique_ptr<Escena> escena;  // nunca nula
    Nodo* elegido = nullptr;         // de este árbol; no es suyo
    bool modificada = false;
    PasosDeEscena paraDeshacer;
    PasosDeEscena paraRehacer;
    QObject* ultimoQuien = nullptr;  // solo se compara, nunca se usa
    QString ultimaRuta;
    QElapsedTimer reloj;

    // El texto del estado actual, tal como se registró.
    const QString& textoActual() const;
    // La escena como está ahora pasa a ser el estado actual, sin dejar un paso: para quien
    // la arma en el lugar antes de editarla.
    void tomarEstadoActual();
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
    EstadoDeEscena actual;
    void registrar(QObject* quien, Nodo* nodo, bool fusionar);
    void saltarSinCambio(PasosDeEscena& pasos);
    void restaurar(const QString& texto);
    void marcarModificada();
};

}  // namespace tolvo
