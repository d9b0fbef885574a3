#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

namespace pruebas {

// Hace `accion` con el próximo diálogo modal de la clase T que se abra, como el chico que lo
// contesta: se llama antes de lo que abre el diálogo, que no vuelve hasta que se cierra.
template <typename T>
void contestar(std::function<void(T*)> accion) {
    auto* reloj = new QTimer;
    reloj->setInterval(10);
    QObject::connect(reloj, &QTimer::timeout, [reloj, accion] {
        if (auto* dialogo = qobject_cast<T*>(QApplication::activeModalWidget())) {
            reloj->stop();
            reloj->deleteLater();
            accion(dialogo);
        }
    });
    reloj->start();
}

}  // namespace pruebas
