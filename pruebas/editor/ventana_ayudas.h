#pragma once

// Lo que comparten las pruebas de la ventana principal: un proyecto de prueba
// en una carpeta temporal, contestar los diálogos modales que se abran y tocar
// las entradas de los menús.
#include "editor/ventana_tolvo.h"
#include "modelo/proyecto.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QAbstractButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace pruebas {

// La escena principal: un poco de cada cosa que los paneles de abajo muestran.
inline const char* const kPrincipal = R"~~([gd_scene format=3]

[node name="Principal" type="Node2D"]

[node name="Jugador" type="Sprite2D" parent="."]
position = Vector2(100, 100)

[node name="Capa" type="TileMapLayer" parent="."]

[node name="Animador" type="AnimationPlayer" parent="."]

[node name="Cartel" type="Label" parent="."]
text = "Hola"
)~~";

inline const char* const kUno = R"~~([gd_scene format=3]

[node name="Uno" type="Node2D"]
)~~";

// Para la foto: una nave con su imagen, un cartel y una pared con su forma.
inline const char* const kConImagen = R"~~([gd_scene load_steps=2 format=3]

[ext_resource type="Texture2D" path="res://nave.png" id="1"]

[node name="Principal" type="Node2D"]

[node name="Nave" type="Sprite2D" parent="."]
position = Vector2(576, 324)
texture = ExtResource("1")

[node name="Puntaje" type="Label" parent="."]
position = Vector2(40, 30)
text = "Puntos: 0"

[node name="Pared" type="StaticBody2D" parent="."]
position = Vector2(576, 600)

[node name="Forma" type="CollisionShape2D" parent="Pared"]
)~~";

inline bool escribir(const QString& ruta, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Deja una carpeta y lo que tiene adentro sin poder escribirse, o la vuelve a abrir.
// Para root los permisos no cuentan: también se marca inmutable (chattr). Falso si acá
// no hay forma: la prueba que lo necesita se salta.
inline bool soloLectura(const QString& carpeta, bool si) {
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-R"), si ? QStringLiteral("+i") : QStringLiteral("-i"), carpeta});
    const auto permisos = si ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::setPermissions(it.next(), it.fileInfo().isDir() ? permisos : (permisos & ~QFile::ExeOwner));
    QFile::setPermissions(carpeta, permisos);
    if (!si)
        return true;
    QFile prueba(carpeta + QStringLiteral("/.prueba"));
    if (prueba.open(QIODevice::WriteOnly)) {
        prueba.remove();
        return false;
    }
    return true;
}

// Un proyecto «Mi juego» con principal.tscn, niveles/uno.tscn y un guion.
struct ProyectoDePrueba {
    QTemporaryDir dir;
    QString carpeta;

    ProyectoDePrueba() {
        carpeta = dir.filePath(QStringLiteral("mi_juego"));
        tolvo::Proyecto::crear(carpeta, QStringLiteral("Mi juego"));
        poner(QStringLiteral("principal.tscn"), kPrincipal);
        poner(QStringLiteral("niveles/uno.tscn"), kUno);
        poner(QStringLiteral("jugador.tlv"), "basado_en Imagen2D\n");
    }
    QString ruta(const QString& relativa) const { return carpeta + QLatin1Char('/') + relativa; }
    bool poner(const QString& relativa, const QByteArray& bytes) const { return escribir(ruta(relativa), bytes); }
    QByteArray de(const QString& relativa) const { return leer(ruta(relativa)); }
};

// Contesta, en orden, los diálogos modales que se vayan abriendo; cada respuesta
// devuelve si era el diálogo que esperaba. Lo que quedó sin contestar se cuenta
// en `pendientes` para que la prueba lo vea.
using Respuesta = std::function<bool(QWidget*)>;

struct Contestador {
    std::shared_ptr<QList<Respuesta>> pendientes = std::make_shared<QList<Respuesta>>();
    QTimer* reloj = new QTimer;

    explicit Contestador(QList<Respuesta> respuestas) {
        *pendientes = respuestas;
        reloj->setInterval(5);
        auto lista = pendientes;
        QObject::connect(reloj, &QTimer::timeout, [lista] {
            QWidget* w = QApplication::activePopupWidget();
            if (!w)
                w = QApplication::activeModalWidget();
            if (!w || lista->isEmpty() || w->property("contestado").toBool())
                return;
            if (lista->first()(w)) {
                w->setProperty("contestado", true);
                lista->removeFirst();
            }
        });
        reloj->start();
    }
    ~Contestador() { delete reloj; }
    int quedan() const { return int(pendientes->size()); }
};

// Toca el botón de una caja de mensaje; guarda su título y su texto.
inline Respuesta caja(QMessageBox::StandardButton boton, QString* texto = nullptr, QString* titulo = nullptr) {
    return [=](QWidget* w) {
        auto* c = qobject_cast<QMessageBox*>(w);
        if (!c)
            return false;
        if (texto)
            *texto = c->text();
        if (titulo)
            *titulo = c->windowTitle();
        QTimer::singleShot(0, c, [c, boton] { c->button(boton)->click(); });
        return true;
    };
}

// Como el chico en un diálogo de archivos: escribe la ruta en el nombre y aprieta Enter.
inline Respuesta escribirRutaYEnter(const QString& ruta) {
    return [ruta](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d)
            return false;
        QTimer::singleShot(0, d, [d, ruta] {
            auto* nombre = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            nombre->setText(ruta);
            QTest::keyClick(nombre, Qt::Key_Return);
        });
        return true;
    };
}

// Elige la entrada de ese texto en un menú emergente.
inline Respuesta entrada(const QString& texto) {
    return [texto](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        if (!menu)
            return false;
        for (QAction* a : menu->actions())
            if (a->text() == texto)
                menu->setActiveAction(a);
        // Fuera del reloj: lo que abra la entrada corre su propio bucle.
        QTimer::singleShot(0, menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); });
        return true;
    };
}

// Escribe en un QInputDialog de texto (o elige en uno de lista) y acepta; vacío cancela.
inline Respuesta contestar(const QString& texto, QString* inicial = nullptr, QStringList* opciones = nullptr) {
    return [=](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        if (!d)
            return false;
        if (inicial)
            *inicial = d->textValue();
        if (opciones)
            *opciones = d->comboBoxItems();
        QTimer::singleShot(0, d, [d, texto] {
            if (texto.isEmpty()) {
                d->reject();
                return;
            }
            d->setTextValue(texto);
            d->accept();
        });
        return true;
    };
}

// Un diálogo cualquiera: lo arregla `hacer` y se acepta.
template <class Dialogo>
Respuesta aceptar(std::function<void(Dialogo*)> hacer) {
    return [hacer](QWidget* w) {
        auto* d = qobject_cast<Dialogo*>(w);
        if (!d)
            return false;
        QTimer::singleShot(0, d, [d, hacer] {
            hacer(d);
            d->accept();
        });
        return true;
    };
}

// La entrada del menú con ese texto; nula si no está.
inline QAction* accion(tolvo::VentanaTolvo& ventana, const QString& menu, const QString& entrada) {
    auto* barra = ventana.findChild<QMenuBar*>();
    if (!barra)
        return nullptr;
    for (QAction* m : barra->actions()) {
        if (m->text() != menu || !m->menu())
            continue;
        for (QAction* a : m->menu()->actions())
            if (a->text() == entrada)
                return a;
    }
    return nullptr;
}

inline void tocar(tolvo::VentanaTolvo& ventana, const QString& menu, const QString& entrada) {
    QAction* a = accion(ventana, menu, entrada);
    QVERIFY2(a, qPrintable(menu + QStringLiteral(" → ") + entrada));
    a->trigger();
}

// El chico toca la pestaña de abajo con ese título; verdadero si quedó adelante.
inline bool tocarPestanaDeAbajo(tolvo::VentanaTolvo& ventana, const QString& titulo) {
    QTabBar* barra = ventana.pestanasAbajo->tabBar();
    for (int i = 0; i < barra->count(); ++i)
        if (barra->tabText(i) == titulo)
            QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
    return barra->tabText(barra->currentIndex()) == titulo;
}

}  // namespace pruebas
