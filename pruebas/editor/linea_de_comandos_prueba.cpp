/*
 * Runs tables of arguments through the start-up path and checks each stage: leerOpciones turns the
 * list into an Opciones, tamanoDe turns a text such as 1280x720 into a QSize, and
 * mostrarAlArrancar uses the options to show one of two windows and set it up. The first two are
 * checked by value alone. The last needs a project on disk and real widgets, so its slot builds
 * them afresh for each row and then reads the state of the main window, even in the rows where the
 * other window is the one shown.
 */
#include "editor/linea_de_comandos.h"

#include "comun/prueba.h"
#include "editor/codigo/panel_codigo.h"
#include "editor/escena_abierta.h"
#include "editor/gestor.h"
#include "editor/ventana_tolvo.h"
#include "modelo/nodo.h"
#include "ventana_ayudas.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

using tolvo::Opciones;
using tolvo::VentanaTolvo;

// Qt Test runs a slot once per row of the slot with the same name plus _data. Columns are fetched
// by name, so a column and its QFETCH have to change together.
class LineaDeComandosPrueba : public QObject {
    Q_OBJECT

private slots:
    void leer_data();
    void leer();
    void tamano_data();
    void tamano();
    void alArrancar_data();
    void alArrancar();
};

// Cada fila: los argumentos y lo que tiene que quedar, como "campo=valor" separados por "|".
void LineaDeComandosPrueba::leer_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("esperado");
    // The defaults: the engine given as second argument, a wait of 1500 and no run. Fields missing
    // from the expected text are checked too, since they have to be empty.
    QTest::newRow("nada") << QStringList{} << "motor=entorno|espera=1500|ejecutar=0";
    QTest::newRow("motor reemplaza al del entorno")
        << QStringList{"--motor", "/otro/godot"} << "motor=/otro/godot|espera=1500|ejecutar=0";
    QTest::newRow("todas")
        << QStringList{"--abrir", "/p", "--codigo", "res://a.tlv", "--espacio", "guia:si", "--captura", "x.png",
                       "--espera", "200", "--tamano", "800x600", "--nodo", "A/B", "--inspector", "C",
                       "--ejecutar", "--exportar", "j.exe"}
        << "motor=entorno|abrir=/p|codigo=res://a.tlv|espacio=guia:si|captura=x.png|espera=200|tamano=800x600|"
           "nodo=A/B|inspector=C|ejecutar=1|exportar=j.exe";
    // An option takes the next argument without looking at it, so --ejecutar becomes the value of
    // --abrir and the run flag stays 0.
    QTest::newRow("el valor es el siguiente, sea cual sea")
        << QStringList{"--abrir", "--ejecutar"} << "motor=entorno|abrir=--ejecutar|espera=1500|ejecutar=0";
    QTest::newRow("sin valor al final se ignora")
        << QStringList{"--ejecutar", "--abrir"} << "motor=entorno|espera=1500|ejecutar=1";
    // Names match exactly: another case, a single dash or the = form is skipped, and so is /x,
    // because the name before it was not recognised.
    QTest::newRow("lo demás se saltea")
        << QStringList{"suelto", "--Abrir", "/x", "-abrir", "--abrir=/y"} << "motor=entorno|espera=1500|ejecutar=0";
    QTest::newRow("espera que no es entero") << QStringList{"--espera", "mucho"} << "motor=entorno|espera=0|ejecutar=0";
    // 99999999999 is above 2147483647, the largest 32-bit int; the result is 0, neither that limit
    // nor the default of 1500.
    QTest::newRow("espera que no entra en un int")
        << QStringList{"--espera", "99999999999"} << "motor=entorno|espera=0|ejecutar=0";
    QTest::newRow("la última gana") << QStringList{"--abrir", "/a", "--abrir", "/b"}
                                    << "motor=entorno|abrir=/b|espera=1500|ejecutar=0";
}

void LineaDeComandosPrueba::leer() {
    QFETCH(QStringList, argumentos);
    QFETCH(QString, esperado);
    const Opciones o = tolvo::leerOpciones(argumentos, QStringLiteral("entorno"));
    QStringList visto;
    // This order has to match the expected texts, since both are compared as whole strings. The
    // number and the flag always give some text, so espera and ejecutar appear in each result,
    // even as 0.
    const QList<QPair<const char*, QString>> campos = {
        {"motor", o.motor},     {"abrir", o.abrir},   {"codigo", o.codigo}, {"espacio", o.espacio},
        {"captura", o.captura}, {"espera", QString::number(o.espera)},       {"tamano", o.tamano},
        {"nodo", o.nodo},       {"inspector", o.inspector},                  {"ejecutar", QString::number(o.ejecutar)},
        {"exportar", o.exportar},
    };
    for (const auto& [nombre, valor] : campos) {
        if (!valor.isEmpty())
            visto << QStringLiteral("%1=%2").arg(QLatin1String(nombre), valor);
    }
    QCOMPARE(visto.join(u'|'), esperado);
}

void LineaDeComandosPrueba::tamano_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QSize>("tamano");
    QTest::newRow("ancho y alto") << "1280x720" << QSize(1280, 720);
    QTest::newRow("solo el ancho") << "1280" << QSize(1280, 0);
    // With no lowercase x there is a single part, "1280X720", which is not a number: the width is
    // 0, and so is the missing height.
    QTest::newRow("x mayúscula no corta") << "1280X720" << QSize(0, 0);
    // Each part is read on its own, so a bad width does not spoil the height.
    QTest::newRow("no numérico") << "anchox720" << QSize(0, 720);
    QTest::newRow("partes vacías") << "x" << QSize(0, 0);
    QTest::newRow("más partes") << "10x20x30" << QSize(10, 20);
}

void LineaDeComandosPrueba::tamano() {
    QFETCH(QString, texto);
    QFETCH(QSize, tamano);
    QCOMPARE(tolvo::tamanoDe(texto), tamano);
}


namespace {

// La escena principal con un nodo adentro de otro, para elegir por una ruta larga.
const char* const kConHijos = R"~~([gd_scene format=3]

[node name="Principal" type="Node2D"]

[node name="Jugador" type="Sprite2D" parent="."]

[node name="Sombra" type="Sprite2D" parent="Jugador"]

[node name="Cartel" type="Label" parent="."]
text = "Hola"
)~~";

// Las fichas de la guía que están abiertas, por el texto de su fila.
QStringList fichasAbiertas(const QWidget& ventana) {
    QStringList abiertas;
    for (const QPushButton* fila : ventana.findChildren<QPushButton*>(QStringLiteral("guiaEnt")))
        if (fila->text().endsWith(QStringLiteral("   v")))
            abiertas << fila->text().simplified().section(u' ', -2, -2);  // "{N} Etiqueta v"
    // Counts words from the end: the last is the mark v and the one before it is the label. A
    // label of several words would come back as its last word.
    return abiertas;
}

}  // namespace

// Cada fila: los argumentos ("PROYECTO" es la carpeta del proyecto de prueba) y cómo queda la
// ventana principal. Sin un --abrir que abra algo, se ve el gestor y la ventana queda intacta.
void LineaDeComandosPrueba::alArrancar_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<bool>("principal");   // se muestra la ventana principal y no el gestor
    QTest::addColumn<int>("espacio");
    QTest::addColumn<QString>("codigo");   // el archivo a la vista en «Código»
    QTest::addColumn<QString>("elegido");  // ruta desde la raíz; al abrir queda la raíz, "."
    QTest::addColumn<int>("derecha");      // la pestaña de la derecha al frente
    QTest::addColumn<QStringList>("fichas");

    // Has no --abrir, so the same list serves for the rows where nothing may happen and, with
    // --abrir put in front, for the last row.
    const QStringList todas{"--codigo", "res://jugador.tlv", "--espacio", "guia:Etiqueta",
                            "--nodo", "Jugador", "--inspector", "Cartel"};
    QTest::newRow("nada") << QStringList{} << false << 0 << "" << "" << 0 << QStringList{};
    QTest::newRow("sin --abrir no hacen nada") << todas << false << 0 << "" << "" << 0 << QStringList{};
    QTest::newRow("--abrir que no es un proyecto")
        << QStringList{"--abrir", "NO_ES"} + todas << false << 0 << "" << "" << 0 << QStringList{};
    QTest::newRow("solo --abrir") << QStringList{"--abrir", "PROYECTO"} << true << 0 << "" << "." << 0
                                  << QStringList{};
    QTest::newRow("--codigo") << QStringList{"--abrir", "PROYECTO", "--codigo", "res://jugador.tlv"} << true << 1
                              << "res://jugador.tlv" << "." << 0 << QStringList{};
    // Opening the file is what moves to space 1; when it cannot be opened, the window stays in
    // space 0.
    QTest::newRow("--codigo de un archivo que no está")
        << QStringList{"--abrir", "PROYECTO", "--codigo", "res://no_hay.tlv"} << true << 0 << "" << "." << 0
        << QStringList{};
    QTest::newRow("--espacio codigo") << QStringList{"--abrir", "PROYECTO", "--espacio", "codigo"} << true << 1 << ""
                                      << "." << 0 << QStringList{};
    QTest::newRow("--espacio juego") << QStringList{"--abrir", "PROYECTO", "--espacio", "juego"} << true << 2 << ""
                                     << "." << 0 << QStringList{};
    QTest::newRow("--espacio guia") << QStringList{"--abrir", "PROYECTO", "--espacio", "guia"} << true << 3 << ""
                                    << "." << 0 << QStringList{};
    QTest::newRow("--espacio guia: y una clave")
        << QStringList{"--abrir", "PROYECTO", "--espacio", "guia:Etiqueta"} << true << 3 << "" << "." << 0
        << QStringList{"Etiqueta"};
    // The space changes even if the key finds nothing; no entry is left open.
    QTest::newRow("--espacio guia: y una clave que no está")
        << QStringList{"--abrir", "PROYECTO", "--espacio", "guia:no_existe"} << true << 3 << "" << "." << 0
        << QStringList{};
    QTest::newRow("--espacio con mayúscula no hace nada")
        << QStringList{"--abrir", "PROYECTO", "--espacio", "Guia"} << true << 0 << "" << "." << 0 << QStringList{};
    QTest::newRow("--espacio desconocido") << QStringList{"--abrir", "PROYECTO", "--espacio", "2d"} << true << 0
                                           << "" << "." << 0 << QStringList{};
    QTest::newRow("--nodo") << QStringList{"--abrir", "PROYECTO", "--nodo", "Jugador/Sombra"} << true << 0 << ""
                            << "Jugador/Sombra" << 1 << QStringList{};
    // The tab on the right comes to the front whether or not the node is found, while the
    // selection stays on the root.
    QTest::newRow("--nodo que no está trae igual las conexiones")
        << QStringList{"--abrir", "PROYECTO", "--nodo", "Nadie"} << true << 0 << "" << "." << 1 << QStringList{};
    QTest::newRow("--inspector") << QStringList{"--abrir", "PROYECTO", "--inspector", "Cartel"} << true << 0 << ""
                                 << "Cartel" << 0 << QStringList{};
    // The order of the arguments does not count: --inspector comes first here and still decides
    // the selection, while tab 1 remains from --nodo.
    QTest::newRow("--inspector después de --nodo")
        << QStringList{"--inspector", "Cartel", "--abrir", "PROYECTO", "--nodo", "Jugador"} << true << 0 << ""
        << "Cartel" << 1 << QStringList{};
    // Likewise --espacio has the last word over the move to space 1 made by --codigo, and the file
    // stays open behind it.
    QTest::newRow("--espacio después de --codigo")
        << QStringList{"--espacio", "guia", "--abrir", "PROYECTO", "--codigo", "res://jugador.tlv"} << true << 3
        << "res://jugador.tlv" << "." << 0 << QStringList{};
    QTest::newRow("todas") << QStringList{"--abrir", "PROYECTO"} + todas << true << 3 << "res://jugador.tlv"
                           << "Cartel" << 1 << QStringList{"Etiqueta"};
}

void LineaDeComandosPrueba::alArrancar() {
    QFETCH(QStringList, argumentos);
    QFETCH(bool, principal);
    QFETCH(int, espacio);
    QFETCH(QString, codigo);
    QFETCH(QString, elegido);
    QFETCH(int, derecha);
    QFETCH(QStringList, fichas);
    // Declared before the windows so that it is destroyed after them. Its main scene is then
    // overwritten, because the rows need Jugador/Sombra and Cartel to exist.
    pruebas::ProyectoDePrueba p;
    QVERIFY(p.poner(QStringLiteral("principal.tscn"), kConHijos));
    // QFETCH gives a local copy, so the table keeps its placeholders. The replacement works on
    // parts of strings and respects case, so guia:no_existe is left alone.
    argumentos.replaceInStrings(QStringLiteral("PROYECTO"), p.carpeta);
    argumentos.replaceInStrings(QStringLiteral("NO_ES"), p.dir.path());

    tolvo::Gestor gestor;
    VentanaTolvo ventana(QStringLiteral("/no/hay/motor"), nullptr, nullptr);
    QWidget* mostrada = tolvo::mostrarAlArrancar(&gestor, &ventana, tolvo::leerOpciones(argumentos, QString()));
    // The two window types differ, so one side is cast to give the conditional a common type.
    QCOMPARE(mostrada, principal ? static_cast<QWidget*>(&ventana) : &gestor);
    QCOMPARE(ventana.isVisible(), principal);
    QCOMPARE(gestor.isVisible(), !principal);
    QCOMPARE(ventana.escenaActual != nullptr, principal);

    // The visible page and the checked button are separate state and have to agree.
    QCOMPARE(ventana.espacios->currentIndex(), espacio);
    QCOMPARE(ventana.botonesEspacio->checkedId(), espacio);
    // Asks whether the tabs would show if the window did, so it also holds in the rows where the
    // window stays hidden.
    QCOMPARE(ventana.pestanas->isVisibleTo(&ventana), espacio == VentanaTolvo::EspacioEscena);
    QCOMPARE(ventana.codigo->actual(), codigo);
    // Without an open scene there is no node, and the empty text matches the empty column of those
    // rows.
    const tolvo::Nodo* nodo = ventana.escenaActual ? ventana.escenaActual->elegido : nullptr;
    QCOMPARE(nodo ? nodo->rutaDesdeRaiz() : QString(), elegido);
    QCOMPARE(ventana.pestanasDerecha->currentIndex(), derecha);
    QCOMPARE(fichasAbiertas(ventana), fichas);
}

MI_TOLVO_PRUEBA(LineaDeComandosPrueba)
#include "linea_de_comandos_prueba.moc"
