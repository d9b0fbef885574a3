/*
 * Checks how a text key becomes a level of use, where that key can come from (command line,
 * welcome dialog) and how the menu and the settings keep it. The key is the thread through all of
 * it: reading arguments or answering the dialog gives a key, nivelDeUso turns it into a name and a
 * number, and the menu actions carry it as their data. An empty key means that nothing was chosen.
 * The slots ending in _data fill tables, and Qt Test runs the slot of the same name without the
 * ending once per row.
 */
#include "app/nivel_de_uso.h"

#include "comun/prueba.h"

#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

using namespace quimbal;

// Qt Test pairs a table with its test by name alone, so renaming one of these slots means renaming
// its _data partner too.
class NivelDeUsoPrueba : public QObject {
    Q_OBJECT
private slots:
    void nivelDeUnaClave_data();
    void nivelDeUnaClave();
    void nivelesOfrecidos();
    void argumentos_data();
    void argumentos();
    void argumentoDesconocido_data();
    void argumentoDesconocido();
    void bienvenida_data();
    void bienvenida();
    void menu();
    void guardarLaClave();
};

// A key that is not recognised falls back whole to principiantes, number 1: the kept key changes
// along with the name, so the bad text does not survive.
void NivelDeUsoPrueba::nivelDeUnaClave_data() {
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("guardada");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("grado");
    QTest::newRow("principiantes") << "principiantes" << "principiantes" << "Principiantes" << 1;
    QTest::newRow("avanzados") << "avanzados" << "avanzados" << "Avanzados" << 6;
    // Case counts here, although the command line accepts --nivel Avanzados and lowers it first.
    QTest::newRow("mayúscula") << "Avanzados" << "principiantes" << "Principiantes" << 1;
    QTest::newRow("grado 1") << "grado:1" << "grado:1" << "1° grado" << 1;
    QTest::newRow("grado 6") << "grado:6" << "grado:6" << "6° grado" << 6;
    // Just outside the range there is no clamping: grado:7 does not become grado:6, it falls back
    // like any other bad key.
    QTest::newRow("grado 0") << "grado:0" << "principiantes" << "Principiantes" << 1;
    QTest::newRow("grado 7") << "grado:7" << "principiantes" << "Principiantes" << 1;
    QTest::newRow("grado con letras") << "grado:3a" << "principiantes" << "Principiantes" << 1;
    QTest::newRow("grado sin número") << "grado:" << "principiantes" << "Principiantes" << 1;
    QTest::newRow("grado sin dos puntos") << "grado" << "principiantes" << "Principiantes" << 1;
    // What follows a second colon does not affect the number, yet the key comes back as written.
    // Two different keys can therefore name the same level, here 2° grado.
    QTest::newRow("segundos dos puntos") << "grado:2:x" << "grado:2:x" << "2° grado" << 2;
    QTest::newRow("Grado mayúscula") << "Grado:2" << "principiantes" << "Principiantes" << 1;
    // Years 1 and 7 both carry number 6, the same as avanzados and sixth grade, so the number
    // alone does not tell these levels apart; the key does.
    QTest::newRow("año 1") << "anio:1" << "anio:1" << "1° año" << 6;
    QTest::newRow("año 7") << "anio:7" << "anio:7" << "7° año" << 6;
    QTest::newRow("año 8") << "anio:8" << "principiantes" << "Principiantes" << 1;
    QTest::newRow("año con tilde") << "año:2" << "principiantes" << "Principiantes" << 1;
    QTest::newRow("vacía") << "" << "principiantes" << "Principiantes" << 1;
}

void NivelDeUsoPrueba::nivelDeUnaClave() {
    QFETCH(QString, clave);
    QFETCH(QString, guardada);
    QFETCH(QString, nombre);
    QFETCH(int, grado);
    const NivelDeUso n = nivelDeUso(clave);
    QCOMPARE(n.clave, guardada);
    QCOMPARE(n.nombre, nombre);
    QCOMPARE(n.nivel, grado);
}

void NivelDeUsoPrueba::nivelesOfrecidos() {
    QStringList claves;
    for (const NivelDeUso& n : nivelesParaElegir()) claves << n.clave;
    // The order is part of the check, since the list is compared whole. It ends at anio:6 although
    // nivelDeUso also accepts anio:7: a level can be valid without being offered.
    QCOMPARE(claves, QStringList({"principiantes", "avanzados", "grado:1", "grado:2", "grado:3", "grado:4",
                                  "grado:5", "grado:6", "anio:1", "anio:2", "anio:3", "anio:4", "anio:5",
                                  "anio:6"}));
    // Index 5 comes after the two named levels and three grades, so it is the fourth grade.
    QCOMPARE(nivelesParaElegir().at(5).nombre, QStringLiteral("4° grado"));
}

// Rows that must leave no warning, even when they choose nothing. Those that do warn are in
// argumentoDesconocido_data.
void NivelDeUsoPrueba::argumentos_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("clave");
    QTest::newRow("sin nada") << QStringList{"quimbal"} << "";
    QTest::newRow("opción sola") << QStringList{"quimbal", "--grado"} << "";
    QTest::newRow("grado") << QStringList{"quimbal", "--grado", "3"} << "grado:3";
    QTest::newRow("año") << QStringList{"quimbal", "--anio", "2"} << "anio:2";
    QTest::newRow("año con ñ") << QStringList{"quimbal", "--año", "5"} << "anio:5";
    // The key comes out in lower case, which nivelDeUso needs to recognise it.
    QTest::newRow("nivel en minúscula") << QStringList{"quimbal", "--nivel", "Avanzados"} << "avanzados";
    // A cycle is reduced to its first grade: 4-6 gives grado:4 and 1-3 gives grado:1.
    QTest::newRow("grados 4-6") << QStringList{"quimbal", "--grados", "4-6"} << "grado:4";
    QTest::newRow("grados 1-3") << QStringList{"quimbal", "--grados", "1-3"} << "grado:1";
    QTest::newRow("la última gana") << QStringList{"quimbal", "--grado", "3", "--nivel", "avanzados"}
                                    << "avanzados";
    // An option left without a value does not erase the earlier choice.
    QTest::newRow("opción final sin valor") << QStringList{"quimbal", "--grado", "3", "--nivel"} << "grado:3";
    // The word after --nivel still counts as an option in its own right: --grado takes the 2, and
    // no warning is left over for --nivel.
    QTest::newRow("valor tomado como opción")
        << QStringList{"quimbal", "--nivel", "--grado", "2"} << "grado:2";
    QTest::newRow("otras opciones") << QStringList{"quimbal", "--abrir", "x", "--tamano", "800x600"} << "";
    // The first element is skipped as the program's name, so x is not read as a grade and gives no
    // warning.
    QTest::newRow("el programa no cuenta") << QStringList{"--grado", "x", "y"} << "";
    QTest::newRow("principiantes") << QStringList{"quimbal", "--nivel", "principiantes"} << "principiantes";
    QTest::newRow("séptimo año") << QStringList{"quimbal", "--anio", "7"} << "anio:7";
    // A later good value also clears the warning of the earlier bad one.
    QTest::newRow("uno malo y después uno bueno")
        << QStringList{"quimbal", "--grado", "7", "--grado", "2"} << "grado:2";
}

void NivelDeUsoPrueba::argumentos() {
    QFETCH(QStringList, argumentos);
    QFETCH(QString, clave);
    QString error;
    QCOMPARE(nivelDeLosArgumentos(argumentos, &error), clave);
    QCOMPARE(error, QString());
}

// Un nivel que no hay no se toma por otro: no da ninguna clave y el aviso lo nombra.
void NivelDeUsoPrueba::argumentoDesconocido_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("error");
    const QString elegi = QStringLiteral(" Elegí el nivel en Proyecto → Nivel.");
    QTest::newRow("séptimo grado") << QStringList{"quimbal", "--grado", "7"}
                                   << "Cuidado: «--grado 7» no es un grado de Mi Quimbal, que va de 1° a 6° grado." + elegi;
    QTest::newRow("grado cero") << QStringList{"quimbal", "--grado", "0"}
                                << "Cuidado: «--grado 0» no es un grado de Mi Quimbal, que va de 1° a 6° grado." + elegi;
    QTest::newRow("grado en letras") << QStringList{"quimbal", "--grado", "tres"}
                                     << "Cuidado: «--grado tres» no es un grado de Mi Quimbal, que va de 1° a 6° grado." + elegi;
    // The warning repeats the option as typed, with ñ, and not the anio used in the key.
    QTest::newRow("octavo año") << QStringList{"quimbal", "--año", "8"}
                                << "Cuidado: «--año 8» no es un año de Mi Quimbal, que va de 1° a 7° año." + elegi;
    QTest::newRow("otro ciclo") << QStringList{"quimbal", "--grados", "7-9"}
                                << "Cuidado: «--grados 7-9» no es un ciclo de Mi Quimbal, que puede ser «1-3» o «4-6»." + elegi;
    QTest::newRow("otro nivel") << QStringList{"quimbal", "--nivel", "expertos"}
                                << "Cuidado: «--nivel expertos» no es un nivel de Mi Quimbal, que puede ser "
                                   "«principiantes» o «avanzados»." + elegi;
    // The last one wins even when it is wrong: grado:3 is dropped and the key comes out empty.
    QTest::newRow("uno bueno y después uno malo") << QStringList{"quimbal", "--grado", "3", "--grado", "9"}
                                   << "Cuidado: «--grado 9» no es un grado de Mi Quimbal, que va de 1° a 6° grado." + elegi;
}

void NivelDeUsoPrueba::argumentoDesconocido() {
    QFETCH(QStringList, argumentos);
    QString error;
    QCOMPARE(nivelDeLosArgumentos(argumentos, &error), QString());
    // QTEST compares with the column named "error" in the current row, so it needs no QFETCH.
    QTEST(error, "error");
    // The error pointer is optional, and leaving it out does not change the key returned.
    QCOMPARE(nivelDeLosArgumentos(argumentos), QString());
}

void NivelDeUsoPrueba::bienvenida_data() {
    // The button is looked up by its objectName, not by its caption. An empty one stands for
    // closing the dialog without choosing.
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QString>("clave");
    QTest::newRow("principiantes") << "principiantes" << "principiantes";
    QTest::newRow("avanzados") << "avanzados" << "avanzados";
    QTest::newRow("cerrado") << "" << "";
}

void NivelDeUsoPrueba::bienvenida() {
    QFETCH(QString, boton);
    QFETCH(QString, clave);
    // Set once the dialog is found, so the slot fails if preguntarNivel returns without having
    // shown one.
    bool visto = false;
    // preguntarNivel does not return until the dialog closes, so the checks are queued beforehand
    // and run inside the dialog's own event loop. Queued after the call, they would never get to
    // press the button.
    QTimer::singleShot(0, this, [&] {
        auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialogo);
        visto = true;
        QCOMPARE(dialogo->windowTitle(), QStringLiteral("Bienvenidos a Mi Quimbal"));
        QCOMPARE(dialogo->minimumWidth(), 460);
        QStringList textos;
        for (auto* l : dialogo->findChildren<QLabel*>()) textos << l->text();
        QVERIFY(textos.contains(QStringLiteral("¿Cómo querés empezar?")));
        QVERIFY(textos.contains(QStringLiteral("Se puede cambiar cuando quieras en Proyecto → Nivel.")));
        if (boton.isEmpty()) {
            dialogo->reject();
            return;
        }
        auto* b = dialogo->findChild<QPushButton*>(boton);
        QVERIFY(b);
        QCOMPARE(b->minimumHeight(), 72);
        QTest::mouseClick(b, Qt::LeftButton);
    });
    const QString elegida = preguntarNivel();
    QVERIFY(visto);
    QCOMPARE(elegida, clave);
}

void NivelDeUsoPrueba::menu() {
    QMenu menu(QStringLiteral("Nivel"));
    QActionGroup grupo(&menu);
    llenarMenuDeNiveles(&menu, &grupo);
    // Two named levels, six grades and six years make 14. The group is flat, while the menu
    // spreads the same actions over submenus.
    QCOMPARE(grupo.actions().size(), 14);
    QCOMPARE(grupo.actions().at(0)->text(), QStringLiteral("Principiantes (solo bloques)"));
    QCOMPARE(grupo.actions().at(1)->text(), QStringLiteral("Avanzados (fichas y código)"));

    // Los dos niveles con nombre, un separador y los dos submenús.
    const QList<QAction*> arriba = menu.actions();
    QCOMPARE(arriba.size(), 5);
    QVERIFY(arriba.at(2)->isSeparator());
    QCOMPARE(arriba.at(3)->text(), QStringLiteral("Primaria, por grado"));
    QCOMPARE(arriba.at(4)->text(), QStringLiteral("Secundaria, por año"));
    QMenu* primaria = arriba.at(3)->menu();
    QVERIFY(primaria);
    QCOMPARE(primaria->actions().size(), 6);
    QCOMPARE(primaria->actions().at(4)->text(), QStringLiteral("5° grado"));
    QCOMPARE(primaria->actions().at(4)->data().toString(), QStringLiteral("grado:5"));
    QCOMPARE(arriba.at(4)->menu()->actions().at(0)->text(), QStringLiteral("1° año"));

    // Gathers the checked keys of the whole group, so an extra mark fails as surely as a missing
    // one.
    auto marcadas = [&] {
        QStringList claves;
        for (QAction* a : grupo.actions())
            if (a->isChecked()) claves << a->data().toString();
        return claves;
    };
    mostrarNivelEnElMenu(&menu, &grupo, nivelDeUso(QStringLiteral("grado:5")), false);
    QCOMPARE(marcadas(), QStringList{"grado:5"});
    QCOMPARE(menu.title(), QStringLiteral("Nivel: 5° grado"));
    QVERIFY(grupo.actions().at(0)->isEnabled());

    // With true as the last argument the level is fixed from outside: the mark and title still
    // change, but no action can be chosen.
    mostrarNivelEnElMenu(&menu, &grupo, nivelDeUso(QStringLiteral("avanzados")), true);
    QCOMPARE(marcadas(), QStringList{"avanzados"});
    QCOMPARE(menu.title(), QStringLiteral("Nivel: Avanzados (lo elige la escuela)"));
    for (QAction* a : grupo.actions()) QVERIFY(!a->isEnabled());

    // El año 7 no está en el menú: ninguna acción queda marcada.
    mostrarNivelEnElMenu(&menu, &grupo, nivelDeUso(QStringLiteral("anio:7")), false);
    QCOMPARE(marcadas(), QStringList{});
    QCOMPARE(menu.title(), QStringLiteral("Nivel: 7° año"));
}

void NivelDeUsoPrueba::guardarLaClave() {
    guardarNivel(QStringLiteral("grado:4"));
    // Reading through a separate QSettings also pins down where the level is stored. Changing the
    // organisation, the application name or the "nivel" entry would leave levels already saved out
    // of reach.
    QCOMPARE(QSettings("Orvalia", "Mi Quimbal").value("nivel").toString(), QStringLiteral("grado:4"));
}

MI_TOLVO_PRUEBA(NivelDeUsoPrueba)
#include "nivel_de_uso_prueba.moc"
