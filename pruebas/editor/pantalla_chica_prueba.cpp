// En la pantalla de las netbooks de la escuela (1366 × 768) cada control de cada panel de abajo
// se ve entero sin correr nada, y a la vista 2D le queda lugar para trabajar.
#include "editor/ventana_tolvo.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "editor/paneles/linea_de_tiempo.h"
#include "editor/paneles/panel_animaciones.h"
#include "editor/paneles/panel_audio.h"
#include "editor/paneles/panel_baldosas.h"
#include "editor/paneles/panel_cuadros.h"
#include "editor/tema.h"
#include "editor/vistas/vista2d.h"
#include "ventana_ayudas.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

using tolvo::VentanaTolvo;
using namespace pruebas;

namespace {

// Un nodo para cada panel de abajo, con algo adentro: una animación con su pista, cuadros con
// una imagen, un mapa sin baldosas (el formulario para armarlas) y otro ya armado (la paleta).
const char* const kConTodo =
    "[gd_scene load_steps=5 format=3]\n"
    "\n"
    "[ext_resource type=\"Texture2D\" path=\"res://cuadro.png\" id=\"1_cuadro\"]\n"
    "\n"
    "[sub_resource type=\"Animation\" id=\"Animation_salto\"]\n"
    "resource_name = \"salto\"\n"
    "length = 1.0\n"
    "tracks/0/type = \"value\"\n"
    "tracks/0/path = NodePath(\"Jugador:position\")\n"
    "tracks/0/interp = 1\n"
    "tracks/0/keys = {\n"
    "\"times\": PackedFloat32Array(0, 1),\n"
    "\"transitions\": PackedFloat32Array(1, 1),\n"
    "\"update\": 0,\n"
    "\"values\": [Vector2(0, 0), Vector2(100, 0)]\n"
    "}\n"
    "\n"
    "[sub_resource type=\"AnimationLibrary\" id=\"AnimationLibrary_1\"]\n"
    "_data = {\n"
    "\"salto\": SubResource(\"Animation_salto\")\n"
    "}\n"
    "\n"
    "[sub_resource type=\"SpriteFrames\" id=\"SpriteFrames_1\"]\n"
    "animations = [{\n"
    "\"frames\": [{\n"
    "\"duration\": 1.0,\n"
    "\"texture\": ExtResource(\"1_cuadro\")\n"
    "}],\n"
    "\"loop\": true,\n"
    "\"name\": &\"default\",\n"
    "\"speed\": 5.0\n"
    "}]\n"
    "\n"
    "[node name=\"Principal\" type=\"Node2D\"]\n"
    "\n"
    "[node name=\"Jugador\" type=\"AnimatedSprite2D\" parent=\".\"]\n"
    "position = Vector2(200, 200)\n"
    "sprite_frames = SubResource(\"SpriteFrames_1\")\n"
    "\n"
    "[node name=\"Animador\" type=\"AnimationPlayer\" parent=\".\"]\n"
    "libraries = {\n"
    "\"\": SubResource(\"AnimationLibrary_1\")\n"
    "}\n"
    "\n"
    "[node name=\"Musica\" type=\"AudioStreamPlayer\" parent=\".\"]\n"
    "\n"
    "[node name=\"Capa\" type=\"TileMapLayer\" parent=\".\"]\n"
    "\n"
    "[node name=\"Suelo\" type=\"TileMapLayer\" parent=\".\"]\n";

bool imagen(const QString& ruta, int ancho, int alto) {
    QImage dibujo(ancho, alto, QImage::Format_ARGB32);
    dibujo.fill(QColor("#40a060"));
    return dibujo.save(ruta);
}

// Lo que un chico toca o lee en un panel: botones, cajas, listas, la línea de tiempo y los textos.
QList<QWidget*> controles(QWidget* panel) {
    QList<QWidget*> lista;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        // Las partes de adentro de una caja o de una lista no cuentan aparte.
        const QWidget* padre = w->parentWidget();
        if (qobject_cast<const QAbstractSpinBox*>(padre) || qobject_cast<const QComboBox*>(padre))
            continue;
        const auto* etiqueta = qobject_cast<QLabel*>(w);
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QSlider*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QListWidget*>(w) ||
            dynamic_cast<tolvo::LineaDeTiempo*>(w) || (etiqueta && !etiqueta->text().isEmpty()))
            lista << w;
    }
    return lista;
}

// El rectángulo de la ventana donde se ve el control: el suyo recortado por cada uno de arriba.
QRect aLaVista(QWidget* w, QWidget* ventana) {
    QRect r(w->mapTo(ventana, QPoint()), w->size());
    for (QWidget* arriba = w->parentWidget(); arriba && arriba != ventana; arriba = arriba->parentWidget())
        r &= QRect(arriba->mapTo(ventana, QPoint()), arriba->size());
    return r & ventana->rect();
}

QString nombreDe(QWidget* w) {
    QString texto;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        texto = b->text().isEmpty() ? b->toolTip() : b->text();
    else if (auto* e = qobject_cast<QLabel*>(w))
        texto = e->text();
    else if (auto* c = qobject_cast<QComboBox*>(w))
        texto = c->currentText();
    return QStringLiteral("%1 «%2»").arg(QLatin1String(w->metaObject()->className()), texto.left(40));
}

// El primer control de la página que no se ve entero, con dónde está; vacío si se ven todos.
QString recortado(QWidget* pagina, QWidget* ventana) {
    for (QWidget* w : controles(pagina)) {
        const QRect entero(w->mapTo(ventana, QPoint()), w->size());
        const QRect visto = aLaVista(w, ventana);
        if (visto != entero)
            return QStringLiteral("%1 en (%2, %3) %4 × %5 se ve %6 × %7")
                .arg(nombreDe(w))
                .arg(entero.x())
                .arg(entero.y())
                .arg(entero.width())
                .arg(entero.height())
                .arg(visto.width())
                .arg(visto.height());
    }
    return QString();
}

}  // namespace

class PantallaChicaPrueba : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { tolvo::tema::aplicar(*qApp); }

    void panelesDeAbajo_data() {
        QTest::addColumn<QSize>("tamano");
        QTest::addColumn<QString>("nodo");
        QTest::addColumn<QString>("pestana");
        QTest::addColumn<QString>("despues");
        // La pantalla entera, y la ventana maximizada debajo de su barra de título y la de tareas.
        for (const QSize tamano : {QSize(1366, 768), QSize(1366, 700)}) {
            const QByteArray alto = QByteArray::number(tamano.height());
            QTest::newRow("Animaciones " + alto) << tamano << "Animador" << "Animaciones" << "";
            QTest::newRow("Cuadros " + alto) << tamano << "Jugador" << "Cuadros" << "";
            QTest::newRow("Audio " + alto) << tamano << "Musica" << "Audio" << "";
            QTest::newRow("Baldosas para armar " + alto) << tamano << "Capa" << "Baldosas" << "";
            QTest::newRow("Baldosas para pintar " + alto) << tamano << "Suelo" << "Baldosas" << "";
            // Con la pestaña ya adelante, el panel crece: se llena al elegir el nodo, o le llega
            // un canal con más controles que el principal.
            QTest::newRow("Animaciones, el nodo después " + alto) << tamano << "Animador" << "Animaciones" << "elegir";
            QTest::newRow("Audio, un canal después " + alto) << tamano << "Musica" << "Audio" << "canal";
        }
    }

    // Antes el panel de abajo medía unos 130 px: «Animaciones» escondía la fila de las pistas y
    // «Cuadros» los botones y las cajas de abajo de la lista.
    void panelesDeAbajo() {
        QFETCH(QSize, tamano);
        QFETCH(QString, nodo);
        QFETCH(QString, pestana);
        QFETCH(QString, despues);
        ProyectoDePrueba p;
        QVERIFY(p.poner(QStringLiteral("principal.tscn"), kConTodo));
        QVERIFY(imagen(p.ruta(QStringLiteral("cuadro.png")), 64, 64));
        QVERIFY(imagen(p.ruta(QStringLiteral("baldosas.png")), 128, 64));
        VentanaTolvo ventana(QStringLiteral("/no/hay/motor"), nullptr, nullptr);
        QVERIFY(ventana.abrirProyecto(p.carpeta));
        if (despues != QLatin1String("canal"))
            ventana.audio->agregarCanal(QStringLiteral("Musica"));
        ventana.resize(tamano);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));

        tolvo::EscenaAbierta* abierta = ventana.escenaActual;
        QVERIFY(abierta);
        if (despues != QLatin1String("elegir"))
            abierta->elegir(abierta->escena->raiz->buscar(nodo));
        if (nodo == QLatin1String("Suelo"))
            ventana.baldosas->crearBaldosas(QStringLiteral("res://baldosas.png"), QPoint(32, 32), true);
        // El chico toca la pestaña del panel.
        QVERIFY(pruebas::tocarPestanaDeAbajo(ventana, pestana));

        if (despues == QLatin1String("elegir"))
            abierta->elegir(abierta->escena->raiz->buscar(nodo));
        if (despues == QLatin1String("canal")) {
            QTRY_COMPARE(recortado(ventana.pestanasAbajo->currentWidget(), &ventana), QString());
            ventana.audio->agregarCanal(QStringLiteral("Musica"));
            const auto haySacar = [&ventana] {
                for (QAbstractButton* b : ventana.audio->findChildren<QAbstractButton*>())
                    if (b->isVisible() && b->text() == QLatin1String("Sacar"))
                        return true;
                return false;
            };
            QTRY_VERIFY(haySacar());
        }
        QWidget* pagina = ventana.pestanasAbajo->currentWidget();
        QTRY_VERIFY(controles(pagina).size() >= 3);
        QTRY_COMPARE(recortado(pagina, &ventana), QString());

        QString etiqueta = QString::fromUtf8(QTest::currentDataTag());
        etiqueta.replace(QLatin1Char(' '), QLatin1Char('_'));
        QVERIFY(ventana.grab().save(QStringLiteral(MI_TOLVO_CONSTRUCCION "/pantalla_chica_%1.png").arg(etiqueta)));
        // A la vista 2D le queda lugar: la pantalla del juego (1152 × 648) entra entera al 40 %.
        QVERIFY2(ventana.vista->height() >= 280, qPrintable(QString::number(ventana.vista->height())));
        QVERIFY2(ventana.vista->width() >= 600, qPrintable(QString::number(ventana.vista->width())));
    }
};

MI_TOLVO_PRUEBA(PantallaChicaPrueba)
#include "pantalla_chica_prueba.moc"
