#pragma once

// Lo que comparten las pruebas del inspector: abrir una escena de texto,
// un proyecto en una carpeta temporal y encontrar el editor de una fila.
#include "editor/escena_abierta.h"
#include "editor/vistas/inspector.h"
#include "modelo/escena.h"
#include "modelo/proyecto.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace pruebas {

inline std::unique_ptr<tolvo::EscenaAbierta> abrirEscena(const QString& texto) {
    std::unique_ptr<tolvo::Escena> escena = tolvo::Escena::leer(texto);
    if (!escena)
        return nullptr;
    return std::make_unique<tolvo::EscenaAbierta>(QStringLiteral("res://principal.tscn"), std::move(escena));
}

inline bool escribirArchivo(const QString& ruta, const QByteArray& texto) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
}

// Un proyecto nuevo en una carpeta temporal propia.
struct ProyectoDePrueba {
    QTemporaryDir dir;
    tolvo::Proyecto proyecto;

    ProyectoDePrueba() {
        const QString carpeta = dir.path() + QStringLiteral("/juego");
        tolvo::Proyecto::crear(carpeta, QStringLiteral("Juego"));
        proyecto.abrir(carpeta);
    }
    bool poner(const QString& relativa, const QByteArray& texto) {
        return escribirArchivo(proyecto.carpeta + QLatin1Char('/') + relativa, texto);
    }
};

// El editor de la fila con esa etiqueta; `cual` elige entre etiquetas repetidas.
inline QWidget* campo(QWidget& panel, const QString& etiqueta, int cual = 0) {
    int vistas = 0;
    for (QLabel* l : panel.findChildren<QLabel*>()) {
        if (l->text() != etiqueta || !l->parentWidget())
            continue;
        auto* forma = qobject_cast<QFormLayout*>(l->parentWidget()->layout());
        if (!forma)
            continue;
        int fila = -1;
        QFormLayout::ItemRole rol;
        forma->getWidgetPosition(l, &fila, &rol);
        if (fila < 0 || rol != QFormLayout::LabelRole)
            continue;
        if (vistas++ == cual)
            return forma->itemAt(fila, QFormLayout::FieldRole)->widget();
    }
    return nullptr;
}

template <class T>
T* campoComo(QWidget& panel, const QString& etiqueta, int cual = 0) {
    QWidget* w = campo(panel, etiqueta, cual);
    return w ? qobject_cast<T*>(w) : nullptr;
}

// Los títulos de las secciones plegables, en orden.
inline QStringList secciones(QWidget& panel) {
    QStringList titulos;
    for (QToolButton* b : panel.findChildren<QToolButton*>())
        if (b->isCheckable())
            titulos << b->text();
    return titulos;
}

inline QString texto(QWidget& panel, const char* nombreDeObjeto) {
    auto* l = panel.findChild<QLabel*>(QString::fromLatin1(nombreDeObjeto), Qt::FindDirectChildrenOnly);
    return l ? l->text() : QString();
}

// Contesta el próximo diálogo de colores: lo acepta con `color`, o lo cancela
// si el color es inválido. Guarda en `titulo` el título que tenía.
inline void responderColor(const QColor& color, QString* titulo = nullptr) {
    auto* reloj = new QTimer;
    reloj->setInterval(5);
    QObject::connect(reloj, &QTimer::timeout, [reloj, color, titulo] {
        auto* dialogo = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialogo)
            return;
        reloj->stop();
        reloj->deleteLater();
        if (titulo)
            *titulo = dialogo->windowTitle();
        if (color.isValid()) {
            dialogo->setCurrentColor(color);
            dialogo->accept();
        } else {
            dialogo->reject();
        }
    });
    reloj->start();
}

}  // namespace pruebas
