/*
 * Checks the search for scene connections whose target function is missing, and the explanation
 * shown for them. Each row builds a project in memory with one script and one scene, runs
 * conexionesRotas over it and looks at what comes back. The explanation is tested apart, with a
 * connection filled in by hand, so it needs no project. Both share one Traductor, which links the
 * engine's names with the Spanish ones.
 */
#include "lenguaje/conexiones_rotas.h"
#include "lenguaje/explicador.h"
#include "lenguaje/traductor.h"

#include "comun/prueba.h"

#include <QtTest>

using quimbal::ConexionRota;

namespace {

// Loaded on first use and kept until the program ends, so the pointers handed to the search and to
// the explicador stay valid.
const quimbal::Traductor& traductor() {
    static const quimbal::Traductor t = [] {
        quimbal::Traductor x;
        x.cargarIncluida();
        return x;
    }();
    return t;
}

// Una escena con la raíz «Principal» (principal.gd) y un hijo «Reloj» conectado a `metodo` de `hacia`.
QString escena(const QString& hacia, const QString& metodo, const QString& extra = QString()) {
    return QStringLiteral("[gd_scene format=3]\n\n"
                          "[ext_resource type=\"Script\" path=\"res://principal.gd\" id=\"1_a\"]\n"
                          "[ext_resource type=\"PackedScene\" path=\"res://otra.tscn\" id=\"2_b\"]\n\n"
                          "[node name=\"Principal\" type=\"Node2D\"]\n"
                          "script = ExtResource(\"1_a\")\n\n"
                          "[node name=\"Reloj\" type=\"Timer\" parent=\".\"]\n\n"
                          "[node name=\"Caja\" type=\"Node2D\" parent=\".\"]\n\n"
                          "[node name=\"Adentro\" type=\"Node2D\" parent=\"Caja\"]\n"
                          "script = ExtResource(\"1_a\")\n\n"
                          "[node name=\"Otra\" parent=\".\" instance=ExtResource(\"2_b\")]\n\n") +
           extra +
           QStringLiteral("[connection signal=\"timeout\" from=\"Reloj\" to=\"%1\" method=\"%2\"]\n").arg(hacia, metodo);
}

}  // namespace

class ConexionesRotasPrueba : public QObject {
    Q_OBJECT

private slots:
    void revisar_data();
    void revisar();
    void explicada();
};

// A connection counts as broken only when the receiver has a script that can be fully checked and
// neither it nor the engine has the function. When the receiver is missing, has no script, is
// instanced or extends another script, nothing is reported, since the function could come from
// elsewhere or there is nothing to check against.
void ConexionesRotasPrueba::revisar_data() {
    QTest::addColumn<QString>("guion");  // principal.tlv
    QTest::addColumn<QString>("hacia");
    QTest::addColumn<QString>("metodo");
    QTest::addColumn<bool>("rota");

    const QString conFuncion = QStringLiteral("basado_en Nodo2D\n\nfuncion _al_tiempo_terminado_reloj():\n\tpendiente\n");
    QTest::newRow("la función está") << conFuncion << "." << "_al_tiempo_terminado_reloj" << false;
    QTest::newRow("renombrada") << conFuncion << "." << "_al_terminar" << true;
    QTest::newRow("en un nodo de adentro") << conFuncion << "Caja/Adentro" << "_al_terminar" << true;
    QTest::newRow("en un nodo de adentro, está") << conFuncion << "Caja/Adentro" << "_al_tiempo_terminado_reloj" << false;
    // Functions of the engine count as present under either name, although the script doesn't
    // define them.
    QTest::newRow("una función del motor") << conFuncion << "." << "queue_free" << false;
    QTest::newRow("una función del motor en castellano") << conFuncion << "." << "eliminar" << false;
    // The script defines the Spanish name and the connection uses the engine's, so the names must
    // be translated before they are compared.
    QTest::newRow("una virtual por su nombre del motor")
        << QStringLiteral("basado_en Nodo2D\n\nfuncion _al_iniciar():\n\tpendiente\n") << "." << "_ready" << false;
    QTest::newRow("estática") << QStringLiteral("basado_en Nodo2D\n\nestatico funcion contar():\n\tpendiente\n") << "."
                              << "contar" << false;
    QTest::newRow("receptor sin guion") << conFuncion << "Caja" << "_al_terminar" << false;
    QTest::newRow("receptor instanciado") << conFuncion << "Otra" << "_al_terminar" << false;
    QTest::newRow("receptor que no está") << conFuncion << "NoEsta" << "_al_terminar" << false;
    // The missing function could be inherited from base.tlv, so the search keeps quiet.
    QTest::newRow("basado en otro guion")
        << QStringLiteral("basado_en \"res://base.tlv\"\n\nfuncion otra():\n\tpendiente\n") << "." << "_al_terminar" << false;
}

void ConexionesRotasPrueba::revisar() {
    QFETCH(QString, guion);
    QFETCH(QString, hacia);
    QFETCH(QString, metodo);
    QFETCH(bool, rota);
    quimbal::Proyecto proyecto;
    proyecto.archivos.insert(QStringLiteral("principal.tlv"), guion);
    proyecto.archivos.insert(QStringLiteral("escenario.tscn"), escena(hacia, metodo));
    const QList<ConexionRota> rotas = quimbal::conexionesRotas(proyecto, &traductor());
    QCOMPARE(rotas.size(), rota ? 1 : 0);
    // Without this return, first() would be called on an empty list.
    if (!rota)
        return;
    QCOMPARE(rotas.first().escena, QStringLiteral("escenario.tscn"));
    QCOMPARE(rotas.first().linea, 18);
    QCOMPARE(rotas.first().senal, QStringLiteral("timeout"));
    QCOMPARE(rotas.first().emisor, QStringLiteral("Reloj"));
    QCOMPARE(rotas.first().metodo, metodo);
    // The report gives the .tlv the child wrote, not the .gd named in the scene.
    QCOMPARE(rotas.first().guion, QStringLiteral("principal.tlv"));
}

// Con el texto de la tabla para un aviso que no encuentra su función, en los dos niveles.
void ConexionesRotasPrueba::explicada() {
    quimbal::Explicador explicador;
    // The explicador keeps only the address, so the traductor has to outlive it.
    explicador.traductor = &traductor();
    QVERIFY(explicador.cargarIncluida());
    ConexionRota rota;
    rota.escena = QStringLiteral("niveles/uno.tscn");
    rota.linea = 12;
    rota.senal = QStringLiteral("timeout");
    // The message keeps only the last step of the path: Caja/Reloj is shown as «Reloj». The signal
    // is translated too, from timeout to tiempo_terminado.
    rota.desde = QStringLiteral("Caja/Reloj");
    rota.hacia = QStringLiteral(".");
    rota.metodo = QStringLiteral("_al_terminar");
    rota.nodo = QStringLiteral("Principal");
    const quimbal::ErrorExplicado e = explicador.explicarConexion(rota, quimbal::Nivel::SegundoCiclo);
    QCOMPARE(e.id, QStringLiteral("funcion_no_existe_al_jugar"));
    // File and line go through unchanged, so the message points at the connection inside the
    // scene.
    QCOMPARE(e.archivo, QStringLiteral("niveles/uno.tscn"));
    QCOMPARE(e.linea, 12);
    QCOMPARE(e.texto, QStringLiteral("El aviso «tiempo_terminado» de «Reloj» está conectado a una función que no está, "
                                     "así que no va a hacer nada. «Principal» no tiene la función «_al_terminar». "
                                     "Revisá cómo está escrita o si es el nodo correcto."));
    // The first level has its own shorter wording, all in capitals, and that includes the names
    // put into it, such as «_AL_TERMINAR».
    QCOMPARE(explicador.explicarConexion(rota, quimbal::Nivel::PrimerCiclo).texto,
             QStringLiteral("EL AVISO «TIEMPO_TERMINADO» DE «RELOJ» NO LLEGA A NINGUNA FUNCIÓN: «PRINCIPAL» NO SABE "
                            "HACER «_AL_TERMINAR»."));
}

MI_TOLVO_PRUEBA(ConexionesRotasPrueba)
#include "conexiones_rotas_prueba.moc"
