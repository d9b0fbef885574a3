/*
 * Checks the table of inherited names and the two functions that read it: nombresHeredados, which
 * gives the names available to a base type, and loHeredado, which writes the header comment for
 * the names a script really uses. The first test pins the table's size and some of its rows, and
 * the expected names in the second are taken from the table by row number, so a row added or moved
 * means revising those ranges. The comment test spells out its lines in full.
 */
#include "app/generador/heredados.h"

#include "comun/prueba.h"

// Lo que el tipo base presta al guion: los nombres para el resaltador y el comentario de arriba.
class HeredadosPrueba : public QObject {
    Q_OBJECT

    // Los nombres de las filas desde..hasta (contadas desde 1) de la tabla.
    static QStringList filas(int desde, int hasta) {
        // Rows count from 1 and both ends are included, so filas(7, 7) gives one name, the one at
        // index 6. The range must lie within the table, since at() does not accept an index
        // outside it.
        QStringList nombres;
        for (int i = desde; i <= hasta; ++i)
            nombres.append(quimbal::heredados().at(i - 1).nombre);
        return nombres;
    }

private slots:
    void tabla() {
        const auto& tabla = quimbal::heredados();
        // The ranges used further down end at row 20, so this size and the fixed rows below are
        // what keep them meaningful. Index 6 is row 7, the one that filas(7, 7) takes for Area2D.
        QCOMPARE(tabla.size(), 20);
        QCOMPARE(tabla.first().nombre, QStringLiteral("velocidad"));
        QCOMPARE(tabla.at(6).firma, QStringLiteral("aviso cuerpo_entrando(cuerpo: Nodo2D)"));
        QCOMPARE(tabla.last().descripcion, QStringLiteral("si tiene esa marca (las copias tienen «copia»)"));
    }

    void nombres_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("esperados");
        // These twelve rows are common to all the bases. A character adds rows 1 to 6 and gets 18
        // names, and a label adds row 8 and gets 13. An unknown or empty base, or one in different
        // case, gets just the twelve and no error.
        const QStringList deNodo2D = filas(9, 20);
        QTest::newRow("personaje") << "Personaje2D" << filas(1, 6) + deNodo2D;
        QTest::newRow("fijo") << "ElementoFijo2D" << deNodo2D;
        QTest::newRow("área") << "Area2D" << filas(7, 7) + deNodo2D;
        QTest::newRow("etiqueta") << "Etiqueta" << filas(8, 20);
        QTest::newRow("nodo2d") << "Nodo2D" << deNodo2D;
        QTest::newRow("desconocido") << "Personaje" << deNodo2D;
        QTest::newRow("vacío") << "" << deNodo2D;
        QTest::newRow("mayúsculas distintas") << "personaje2d" << deNodo2D;
    }
    void nombres() {
        QFETCH(QString, base);
        QFETCH(QStringList, esperados);
        // The lists are compared in order, so the names must also come out in table order.
        QCOMPARE(quimbal::nombresHeredados(base), esperados);
    }

    void comentario_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("codigo");
        QTest::addColumn<QStringList>("esperado");
        const QString cabezaPersonaje = QStringLiteral(
            "# Personaje2D hereda de CuerpoFisico2D → ObjetoConColision → Nodo2D → ElementoVisible → NodoBase → Objeto.");
        const QString traeHecho = QStringLiteral("# Lo que trae de cada una ya viene hecho: se usa sin declararlo.");
        // Usage is searched for in the lines of code, and the result is grouped by the class that
        // provides each name. posicion is used first here but is listed last, because the groups
        // follow the table.
        QTest::newRow("personaje que camina")
            << "Personaje2D"
            << QStringList{"funcion _al_iniciar():", "\tposicion = Par(0, 0)", "\tvelocidad.x = 3",
                           "\tmover_y_deslizar()"}
            << QStringList{cabezaPersonaje, traeHecho, "# Heredado de Personaje2D:",
                           "#   velocidad: Par — hacia dónde y qué tan rápido va (píxeles por segundo)",
                           "#   mover_y_deslizar() — avanza con su velocidad y frena contra lo que choca",
                           "# Heredado de Nodo2D:", "#   posicion: Par — dónde está (x, y)"};
        // With no name in use the result is an empty list: the line with the chain of types and
        // the one after it are left out too.
        QTest::newRow("solo en textos y comentarios")
            << "Personaje2D"
            << QStringList{"\tdecir(\"mi velocidad\")", "\tx = 1 # velocidad"}
            << QStringList{};
        QTest::newRow("no cuentan detrás de punto, $ ni como parte de otro nombre")
            << "Personaje2D"
            << QStringList{"\totro.velocidad = 1", "\t$velocidad.x = 1", "\tvelocidad_maxima = 2", "\tx = 1"}
            << QStringList{};
        QTest::newRow("cuenta con punto detrás")
            << "Personaje2D" << QStringList{"\tvelocidad.x += 1"}
            << QStringList{cabezaPersonaje, traeHecho, "# Heredado de Personaje2D:",
                           "#   velocidad: Par — hacia dónde y qué tan rápido va (píxeles por segundo)"};
        // The shared rows change owner with the base: escala is credited to Control here, as a
        // label has no Nodo2D above it, whereas posicion belongs to Nodo2D for a character.
        QTest::newRow("etiqueta: lo 2D viene de Control")
            << "Etiqueta" << QStringList{"\ttexto = \"hola\"", "\tescala = Par(2, 2)", "\ttiene_marca(\"x\")"}
            << QStringList{"# Etiqueta hereda de Control → ElementoVisible → NodoBase → Objeto.", traeHecho,
                           "# Heredado de Etiqueta:", "#   texto: Texto — lo que dice el cartel",
                           "# Heredado de Control:", "#   escala: Par — su tamaño (1 es el normal)",
                           "# Heredado de Objeto:",
                           "#   tiene_marca(marca: Texto) -> VerdaderoFalso — si tiene esa marca (las copias tienen «copia»)"};
        // velocidad is in the table, but in a row for Personaje2D, so an area that uses that name
        // gets no line for it.
        QTest::newRow("filas de otra base no cuentan")
            << "Area2D" << QStringList{"\tvelocidad = 1", "\tcuerpo_entrando.conectar_aviso(f)", "\tvisible = falso"}
            << QStringList{"# Area2D hereda de ObjetoConColision → Nodo2D → ElementoVisible → NodoBase → Objeto.",
                           traeHecho, "# Heredado de Area2D:",
                           "#   aviso cuerpo_entrando(cuerpo: Nodo2D) — avisa cuando algo entra en la pieza",
                           "# Heredado de ElementoVisible:", "#   visible: VerdaderoFalso — si se ve o está escondida"};
        QTest::newRow("orden de la tabla dentro de la clase")
            << "Nodo2D" << QStringList{"\teliminar()", "\tagregar_a_grupo(\"obra\")"}
            << QStringList{"# Nodo2D hereda de ElementoVisible → NodoBase → Objeto.", traeHecho,
                           "# Heredado de NodoBase:",
                           "#   agregar_a_grupo(grupo: Texto) — la anota en un grupo para encontrarla",
                           "#   eliminar() — la saca del juego"};
    }
    void comentario() {
        QFETCH(QString, base);
        QFETCH(QStringList, codigo);
        QFETCH(QStringList, esperado);
        QCOMPARE(quimbal::loHeredado(base, codigo), esperado);
    }
};

MI_TOLVO_PRUEBA(HeredadosPrueba)
#include "heredados_prueba.moc"
