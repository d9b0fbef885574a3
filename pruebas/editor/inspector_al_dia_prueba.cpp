// El inspector muestra el nodo como quedó después de lo que hicieron los otros paneles, sin
// tener que elegirlo de nuevo.
#include "editor/ventana_tolvo.h"

#include "comun/prueba.h"
#include "editor/escena_abierta.h"
#include "editor/paneles/panel_baldosas.h"
#include "editor/paneles/panel_cuadros.h"
#include "editor/sistema_archivos.h"
#include "editor/vistas/inspector.h"
#include "ventana_ayudas.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using tolvo::VentanaTolvo;
using namespace pruebas;

namespace {

// Each test works on one child: Nave for the image, Pato for the frames, Suelo for the tiles. None
// has its resource set, so the inspector starts from the empty state.
const char* const kEscena =
    "[gd_scene format=3]\n\n"
    "[node name=\"Principal\" type=\"Node2D\"]\n\n"
    "[node name=\"Nave\" type=\"Sprite2D\" parent=\".\"]\n\n"
    "[node name=\"Pato\" type=\"AnimatedSprite2D\" parent=\".\"]\n\n"
    "[node name=\"Suelo\" type=\"TileMapLayer\" parent=\".\"]\n";

// El editor de la fila «etiqueta» del inspector.
QWidget* campo(tolvo::Inspector* inspector, const QString& etiqueta) {
    // Goes from the label to its form and then across to the field in the same row. The tests call
    // this again after each action instead of keeping the widget, which may have been replaced
    // when the inspector was refreshed.
    for (QLabel* l : inspector->findChildren<QLabel*>()) {
        if (l->text() != etiqueta || !l->parentWidget())
            continue;
        auto* forma = qobject_cast<QFormLayout*>(l->parentWidget()->layout());
        // getWidgetPosition leaves -1 when the label is not in that form; the search then goes on
        // with the next label.
        int fila = -1;
        QFormLayout::ItemRole rol;
        if (forma)
            forma->getWidgetPosition(l, &fila, &rol);
        if (fila >= 0)
            return forma->itemAt(fila, QFormLayout::FieldRole)->widget();
    }
    return nullptr;
}

template <class T>
T* de(QWidget* campo) {
    if (!campo)
        return nullptr;
    // The field may be the wanted widget itself or a container around it, and findChild looks only
    // at descendants, so the widget is tried first.
    if (auto* t = qobject_cast<T*>(campo))
        return t;
    return campo->findChild<T*>();
}

QStringList textos(QComboBox* lista) {
    QStringList t;
    // A null list gives no texts, so a field that was not found shows up as a failed comparison,
    // not a crash.
    for (int i = 0; lista && i < lista->count(); ++i)
        t << lista->itemText(i);
    return t;
}

template <class Boton>
Boton* boton(QWidget* panel, const QString& texto) {
    // The text must match exactly, including the single "…" character of some buttons.
    for (Boton* b : panel->findChildren<Boton*>())
        if (b->text() == texto)
            return b;
    return nullptr;
}

void tocar(QAbstractButton* b) {
    // Fails the test before a null button is used. The macro returns from this helper alone, so
    // the calling slot still goes on to its next line.
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

}  // namespace

class InspectorAlDiaPrueba : public QObject {
    Q_OBJECT

    std::unique_ptr<ProyectoDePrueba> p;
    // Declared after the project, so it is also destroyed before it.
    std::unique_ptr<VentanaTolvo> ventana;
    QTemporaryDir afuera;

    void elegir(const QString& nombre) {
        tolvo::EscenaAbierta* abierta = ventana->escenaActual;
        // Chooses through the open scene, the state the panels share, without clicking on the
        // tree.
        abierta->elegir(abierta->escena->raiz->buscar(nombre));
    }
    void dibujar(const QString& ruta) {
        QImage imagen(64, 32, QImage::Format_ARGB32);
        imagen.fill(Qt::green);
        // The image format comes from the extension of the path.
        QVERIFY(imagen.save(ruta));
    }

private slots:
    void init() {
        p = std::make_unique<ProyectoDePrueba>();
        // The scene has to be on disk before the window opens the project. The game is never run
        // here, so the engine path can point nowhere.
        p->poner(QStringLiteral("principal.tscn"), kEscena);
        ventana = std::make_unique<VentanaTolvo>(QStringLiteral("/no/hay/motor"), nullptr, nullptr);
        QVERIFY(ventana->abrirProyecto(p->carpeta));
        ventana->show();
        // The simulated clicks need a window that is already on screen.
        QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
    }
    void cleanup() {
        // The window goes first, while the project it has open still exists.
        ventana.reset();
        p.reset();
    }

    // Antes la lista de imágenes seguía con solo «(vacío)» hasta volver a elegir el nodo.
    void traer() {
        // Created outside the project, so that the file found inside it later can only have come
        // from the import.
        dibujar(afuera.filePath(QStringLiteral("nave.png")));
        elegir(QStringLiteral("Nave"));
        QCOMPARE(textos(de<QComboBox>(campo(ventana->inspector, QStringLiteral("imagen")))),
                 QStringList{"(vacío)"});
        // Como el chico: escribe la ruta en el diálogo y aprieta Enter.
        const QString ruta = afuera.filePath(QStringLiteral("nave.png"));
        // Prepared before the click, because the click is what opens the dialog to be answered.
        Contestador c({escribirRutaYEnter(ruta)});
        tocar(boton<QToolButton>(ventana->archivos, QStringLiteral("Traer…")));
        QTRY_COMPARE(c.quedan(), 0);
        // Checked on its own so that a failed copy is told apart from an inspector that did not
        // refresh. The node is not chosen again before the next check.
        QVERIFY(QFile::exists(p->ruta(QStringLiteral("nave.png"))));
        QCOMPARE(textos(de<QComboBox>(campo(ventana->inspector, QStringLiteral("imagen")))),
                 (QStringList{"(vacío)", "nave.png"}));
    }

    // Antes: «animacion_actual: default (no está)».
    void cuadros() {
        dibujar(p->ruta(QStringLiteral("pato.png")));
        // The image was written straight to disk, not through the editor, so the file list is
        // refreshed by hand.
        ventana->archivos->refrescar();
        elegir(QStringLiteral("Pato"));
        Contestador c({[](QWidget* w) {
            auto* d = qobject_cast<QDialog*>(w);
            auto* lista = d ? d->findChild<QListWidget*>() : nullptr;
            // False means that this is not the expected dialog or that its list has no images yet.
            if (!lista || lista->count() == 0)
                return false;
            // The clicks wait for the event loop, so this function returns before OK closes the
            // dialog. With `d` as context, they are dropped if the dialog is destroyed earlier.
            QTimer::singleShot(0, d, [d, lista] {
                // The list receives the mouse in its viewport, and visualItemRect uses those same
                // coordinates.
                QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(lista->item(0)).center());
                QPushButton* bien = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                QTest::mouseClick(bien, Qt::LeftButton, {}, bien->rect().center());
            });
            return true;
        }});
        tocar(boton<QPushButton>(ventana->cuadros, QStringLiteral("Agregar imágenes…")));
        QTRY_COMPARE(c.quedan(), 0);
        // Looked up after the frames are added, so it reads what the inspector shows now.
        auto* animacion = de<QComboBox>(campo(ventana->inspector, QStringLiteral("animacion_actual")));
        QVERIFY(animacion);
        QCOMPARE(animacion->currentText(), QStringLiteral("default"));
    }

    // Antes: «conjunto_baldosas (vacío)».
    void baldosas() {
        dibujar(p->ruta(QStringLiteral("tierra.png")));
        ventana->archivos->refrescar();
        elegir(QStringLiteral("Suelo"));
        ventana->baldosas->rehacer();
        auto* antes = de<QLabel>(campo(ventana->inspector, QStringLiteral("conjunto_baldosas")));
        QVERIFY(antes);
        // The text is copied before the click, since the label may not outlive the refresh.
        // Comparing with it asks only for a change, so the test does not depend on the wording.
        const QString vacio = antes->text();
        tocar(boton<QPushButton>(ventana->baldosas, QStringLiteral("Usar esta imagen")));
        auto* despues = de<QLabel>(campo(ventana->inspector, QStringLiteral("conjunto_baldosas")));
        QVERIFY(despues);
        QVERIFY2(despues->text() != vacio, qPrintable(despues->text()));
    }
};

MI_TOLVO_PRUEBA(InspectorAlDiaPrueba)
#include "inspector_al_dia_prueba.moc"
