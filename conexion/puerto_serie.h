#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace quimbal {

// Un puerto serie que se lee sin esperar: la placa USB y el cargador lo miran cada 30 ms.
// Cualquier implementación sirve; las pruebas usan terminales de mentira.
class PuertoSerie {
public:
    PuertoSerie() = default;
    PuertoSerie(const PuertoSerie&) = delete;
    PuertoSerie& operator=(const PuertoSerie&) = delete;
    virtual ~PuertoSerie() = default;

    // Abre solo para este programa, 8N1, DTR y RTS prendidas; si ya estaba abierto, primero lo cierra.
    virtual bool abrir(const QString& nombre, int baudios) = 0;
    virtual void cerrar() = 0;
    virtual bool abierto() const = 0;
    // Lo que llegó, hasta 8192 bytes. `ok` queda en false si el puerto está cerrado o falló.
    virtual QByteArray leer(bool& ok) = 0;
    // true solo si se escribieron todos los bytes.
    virtual bool escribir(const QByteArray& bytes) = 0;
};

// Un puerto enchufado.
struct PuertoEncontrado {
    QString puerto;       // "COM3"
    QString descripcion;  // el nombre que le da el sistema; puede ser vacío
    quint16 vid = 0;      // del adaptador USB; 0 si no es USB
    quint16 pid = 0;
};

using FabricaDePuertos = std::function<std::unique_ptr<PuertoSerie>()>;
using ListaDePuertos = std::function<QList<PuertoEncontrado>()>;

// Un puerto del sistema, cerrado.
std::unique_ptr<PuertoSerie> puertoDeVerdad();
// Los puertos serie enchufados ahora, en el orden del sistema.
QList<PuertoEncontrado> puertosEnchufados();
// Saca los ids USB del id de hardware ("USB\VID_2341&PID_0043…"); 0 y 0 cuando no tiene.
PuertoEncontrado puertoEncontrado(const QString& puerto, const QString& descripcion,
                                  const QString& idDeHardware);
// El chip del adaptador (o la placa), en palabras, por el fabricante USB.
QString queChipEs(quint16 vid);

}  // namespace quimbal
