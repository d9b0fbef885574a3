#pragma once

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace pruebas {

// Espera a que el diálogo modal de arriba sea un T (unos segundos como mucho) y lo contesta.
// Para los diálogos que abre el código con su propio bucle (exec, QFileDialog::get…).
template <typename T>
void cuandoHaya(std::function<void(T*)> contestar) {
    auto* reloj = new QTimer;
    reloj->setInterval(10);
    auto vueltas = std::make_shared<int>(0);
    QObject::connect(reloj, &QTimer::timeout, [reloj, vueltas, contestar] {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d && ++*vueltas < 300)
            return;
        reloj->stop();
        reloj->deleteLater();
        if (d)
            contestar(d);
    });
    reloj->start();
}

// Mientras vive, contesta con el botón de ese papel cada caja de pregunta que aparezca, y guarda
// su texto. Al irse deja de mirar, así no contesta la pregunta de otra prueba.
class ContestarPreguntas {
public:
    explicit ContestarPreguntas(QMessageBox::ButtonRole papel) {
        reloj.setInterval(10);
        QObject::connect(&reloj, &QTimer::timeout, [this, papel] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caja || !caja->isVisible())
                return;
            preguntas << caja->text();
            for (QAbstractButton* boton : caja->buttons()) {
                if (caja->buttonRole(boton) == papel) {
                    boton->click();
                    return;
                }
            }
            caja->reject();
        });
        reloj.start();
    }

    QStringList preguntas;

private:
    QTimer reloj;
};

// Elige esas rutas en el diálogo de archivos que se abra; sin rutas, lo cancela. Se escriben
// en el campo del nombre, como haría el chico (selectFile no lo toca si tiene el foco).
inline void elegirEnDialogo(const QStringList& rutas, QString* titulo = nullptr) {
    cuandoHaya<QFileDialog>([rutas, titulo](QFileDialog* d) {
        if (titulo)
            *titulo = d->windowTitle();
        if (!rutas.isEmpty()) {
            d->selectFile(rutas.first());
            const QString texto = rutas.size() == 1
                ? rutas.first()
                : QLatin1Char('"') + rutas.join(QStringLiteral("\" \"")) + QLatin1Char('"');
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(texto);
            static_cast<QDialog*>(d)->accept();  // el de QFileDialog revisa las rutas
        }
        // Una ruta que no sirvió deja el diálogo abierto: se cierra para no colgar la prueba.
        if (d->isVisible())
            d->reject();
    });
}

inline void elegirEnDialogo(const QString& ruta, QString* titulo = nullptr) {
    elegirEnDialogo(ruta.isEmpty() ? QStringList() : QStringList{ruta}, titulo);
}

}  // namespace pruebas
