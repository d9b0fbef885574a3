// Un aviso conectado a una función que el chico después renombró: Godot no dice nada y el aviso
// no hace nada. Al correr el juego se avisa en «Mensajes» y el panel de avisos marca la conexión.

#include "editor/ventana_tolvo.h"

#include "comun/prueba.h"
#include "comun/tablas.h"
#include "editor/codigo/editor_tolvo.h"
#include "editor/codigo/panel_codigo.h"
#include "editor/escena_abierta.h"
#include "editor/vistas/panel_avisos.h"
#include "lenguaje/explicador.h"
#include "modelo/catalogo.h"
#include "modelo/escena.h"
#include "modelo/nodo.h"

#include <QTemporaryDir>
#include <QTextCursor>
#include <QTreeWidget>

#include <memory>

using tolvo::VentanaTolvo;

namespace {

const QByteArray kPrincipal =
    "[gd_scene format=3]\n\n"
    "[node name=\"Principal\" type=\"Node2D\"]\n\n"
    "[node name=\"Moneda\" type=\"Area2D\" parent=\".\"]\n";

tolvo::AvisoDef avisoDe(const QString& tipo, const QString& senal) {
    for (const tolvo::AvisoDef& aviso : tolvo::Catalogo::el().porGodot(tipo)->avisos) {
        if (aviso.en == senal)
            return aviso;
    }
    return {};
}

// Las filas de conexiones del panel de avisos, con su texto y su ayuda.
QStringList filasDeConexiones(tolvo::PanelAvisos* panel) {
    QStringList filas;
    auto* arbol = panel->findChild<QTreeWidget*>();
    for (QTreeWidgetItemIterator it(arbol); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == 2)
            filas << (*it)->text(0) + QStringLiteral(" | ") + (*it)->toolTip(0);
    }
    return filas;
}

}  // namespace

class ConexionRotaPrueba : public QObject {
    Q_OBJECT

private slots:
    void renombrarLaFuncion();
};

void ConexionRotaPrueba::renombrarLaFuncion() {
    QTemporaryDir carpeta;
    const QString p = carpeta.filePath(QStringLiteral("p"));
    QVERIFY(tolvo::Proyecto::crear(p, QStringLiteral("Avisos rotos")));
    QVERIFY(pruebas::escribirArchivo(p + "/principal.tscn", kPrincipal));
    // Sin motor: solo importa lo que se avisa al preparar el juego.
    VentanaTolvo ventana(carpeta.filePath(QStringLiteral("no-hay-motor")), &pruebas::traductorIncluido(), &pruebas::explicadorIncluido());
    QVERIFY(ventana.abrirProyecto(p));
    QVERIFY(ventana.escenaActual);
    tolvo::Nodo* moneda = ventana.escenaActual->escena->raiz->buscar(QStringLiteral("Moneda"));
    QVERIFY(moneda);

    // El chico conecta el aviso: la ventana agrega la función al código y lo abre.
    const QString funcion = QStringLiteral("_al_cuerpo_entrando_moneda");
    ventana.conectarAviso(QStringLiteral("Moneda"), avisoDe(QStringLiteral("Area2D"), QStringLiteral("body_entered")),
                          QStringLiteral("."), funcion);
    tolvo::EditorTolvo* editor = ventana.codigo->editorActual();
    QVERIFY(editor);
    QVERIFY(editor->toPlainText().contains(funcion));

    // Corre: la conexión está bien y no se dice nada de ella.
    ventana.ejecutar(false);
    const auto avisosDeConexion = [&] {
        QStringList dichos;
        for (const QString& texto : ventana.textoDeMensajes()) {
            if (texto.contains(QStringLiteral("está conectado a una función que no está")))
                dichos << texto;
        }
        return dichos;
    };
    QCOMPARE(avisosDeConexion(), QStringList());
    ventana.escenaActual->elegir(moneda);
    QCOMPARE(filasDeConexiones(ventana.avisos),
             QStringList{"→ Principal · _al_cuerpo_entrando_moneda() | Doble clic: ir a la función en el código"});

    // Renombra la función en el código, como si lo escribiera, y vuelve a correr.
    const auto reescribir = [&](const QString& de, const QString& a) {
        QTextCursor cursor(editor->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(editor->toPlainText().replace(de, a));
    };
    reescribir(funcion, QStringLiteral("_al_agarrar_la_moneda"));
    ventana.ejecutar(false);
    const QString explicacion =
        QStringLiteral("El aviso «cuerpo_entrando» de «Moneda» está conectado a una función que no está, así que no "
                       "va a hacer nada. «Principal» no tiene la función «_al_cuerpo_entrando_moneda». Revisá cómo está "
                       "escrita o si es el nodo correcto.");
    QCOMPARE(avisosDeConexion(), QStringList{QStringLiteral("✖ ") + explicacion});
    ventana.escenaActual->elegir(moneda);
    QCOMPARE(filasDeConexiones(ventana.avisos),
             QStringList{"⚠ → Principal · _al_cuerpo_entrando_moneda() | " + explicacion +
                         "\nDoble clic: ir a la función en el código"});

    // La arregla: la marca se va en la próxima corrida.
    reescribir(QStringLiteral("_al_agarrar_la_moneda"), funcion);
    ventana.ejecutar(false);
    QCOMPARE(avisosDeConexion(), QStringList());
    QCOMPARE(filasDeConexiones(ventana.avisos),
             QStringList{"→ Principal · _al_cuerpo_entrando_moneda() | Doble clic: ir a la función en el código"});
}

MI_TOLVO_PRUEBA(ConexionRotaPrueba)
#include "conexion_rota_prueba.moc"
