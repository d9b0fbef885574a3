#pragma once

// Lo que comparten las pruebas de la vista 2D: nodos armados en el código,
// un proyecto en una carpeta temporal con imágenes de colores y escenas.

#include "editor/escena_abierta.h"
#include "modelo/baldosas.h"
#include "modelo/escena.h"
#include "modelo/proyecto.h"
#include "modelo/valores.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace pruebas2d {

inline tolvo::Nodo* nodo(tolvo::Nodo* padre, const QString& nombre, const QString& tipo,
                         const QMap<QString, QVariant>& propiedades = {}) {
    auto* n = new tolvo::Nodo;
    n->nombre = nombre;
    n->tipo = tipo;
    n->propiedades = propiedades;
    if (padre)
        padre->agregar(n);
    return n;
}

inline QVariant textura(const QString& ruta) {
    return QVariant::fromValue(tolvo::Recurso{QStringLiteral("Texture2D"), ruta});
}

inline QVariant forma(const QString& tipo, const QPointF& tamano, double radio) {
    tolvo::Forma f;
    f.tipo = tipo;
    f.tamano = tamano;
    f.radio = radio;
    return QVariant::fromValue(f);
}

inline QVariant juegoDeBaldosas(const QString& imagen, int ancho, int alto) {
    tolvo::Baldosas b;
    b.textura = imagen;
    b.tamano = QPoint(ancho, alto);
    return tolvo::escribirBaldosas(b);
}

inline QVariant celdas(const QList<std::pair<QPoint, QPoint>>& celdaYAtlas) {
    QHash<QPoint, tolvo::Celda> c;
    for (const auto& [celda, atlas] : celdaYAtlas) {
        tolvo::Celda una;
        una.atlasX = atlas.x();
        una.atlasY = atlas.y();
        c.insert(celda, una);
    }
    return tolvo::escribirCeldas(c);
}

// Un proyecto de verdad en una carpeta temporal; las imágenes y escenas se escriben adentro.
struct ProyectoDePrueba {
    QTemporaryDir carpeta;
    tolvo::Proyecto proyecto;

    ProyectoDePrueba(int ancho = 1152, int alto = 648) {
        tolvo::Proyecto::crear(carpeta.path() + QStringLiteral("/juego"), QStringLiteral("Juego"));
        proyecto.abrir(carpeta.path() + QStringLiteral("/juego"));
        proyecto.ancho = ancho;
        proyecto.alto = alto;
    }

    QString enDisco(const QString& res) const { return proyecto.enDisco(res); }

    // Una imagen de un color; `columnas` colores distintos de izquierda a derecha
    // y `filas` de arriba abajo cuando se piden varios cuadros.
    void imagen(const QString& res, int ancho, int alto, const QList<QColor>& colores = {Qt::red},
                int columnas = 1, int filas = 1) const {
        QImage img(ancho, alto, QImage::Format_ARGB32);
        for (int y = 0; y < alto; ++y) {
            for (int x = 0; x < ancho; ++x) {
                const int i = (y * filas / alto) * columnas + x * columnas / ancho;
                img.setPixelColor(x, y, colores.at(i % colores.size()));
            }
        }
        QDir().mkpath(QFileInfo(enDisco(res)).path());
        QVERIFY(img.save(enDisco(res), "PNG"));
    }

    void texto(const QString& res, const QString& contenido) const {
        QFile f(enDisco(res));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido.toUtf8());
    }

    // Corre la fecha del archivo: dos escrituras en el mismo milisegundo no se distinguirían.
    void envejecer(const QString& res, int segundos) const {
        QFile f(enDisco(res));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(segundos), QFileDevice::FileModificationTime));
    }
};

inline std::unique_ptr<tolvo::EscenaAbierta> documento(tolvo::Nodo* raiz) {
    auto escena = std::make_unique<tolvo::Escena>();
    escena->raiz.reset(raiz);
    return std::make_unique<tolvo::EscenaAbierta>(QStringLiteral("res://prueba.tscn"), std::move(escena));
}

}  // namespace pruebas2d
