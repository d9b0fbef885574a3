/*
 * Checks the block catalogue's categories and colours, the default values of new blocks, the
 * starting stacks of each model and the reading of numbers typed into holes. The tests call the
 * free functions of app/bloques.h directly and share no state, so their order does not matter.
 * Block trees are flattened to text by resumen and resumenes, which lets a nested stack be
 * compared with a plain list of strings. Most tests are driven by data rows, including names that
 * must not be recognised.
 */
#include "app/bloques.h"

#include "comun/prueba.h"

using namespace quimbal;

namespace {

// Un bloque en una línea, para comparar árboles: "id(v1,v2)[hijo;hijo]".
QString resumen(const Bloque& b) {
    QString texto = b.id + '(' + b.valores.join(',') + ')';
    // The brackets appear only when there are children, so a leaf such as saltar() stays short. A
    // si_piso holding two blocks gives si_piso()[saltar();sonar(salto)].
    if (!b.dentro.isEmpty()) {
        QStringList hijos;
        // Recursion handles any depth, and the order of the children is kept, so a swapped pair
        // makes the comparison fail.
        for (const Bloque& h : b.dentro) hijos << resumen(h);
        texto += '[' + hijos.join(';') + ']';
    }
    return texto;
}

QStringList resumenes(const QList<Bloque>& bloques) {
    QStringList lista;
    for (const Bloque& b : bloques) lista << resumen(b);
    return lista;
}

}  // namespace

class BloquesPrueba : public QObject {
    Q_OBJECT

private slots:
    void categoriasEnOrden();
    void colores_data();
    void colores();
    void bloquesNuevos_data();
    void bloquesNuevos();
    void pilasDeModelos_data();
    void pilasDeModelos();
    void numeros_data();
    void numeros();
};

void BloquesPrueba::categoriasEnOrden() {
    const QList<Categoria>& c = categorias();
    // The addresses are compared, not the contents: the function must return the same list each
    // time, so references to it stay good.
    QCOMPARE(&c, &categorias());
    QStringList nombres;
    QStringList colores;
    for (const Categoria& cat : c) {
        nombres << cat.nombre;
        // QColor::name gives lower-case hexadecimal, so it is raised to match the list below.
        colores << cat.color.name().toUpper();
    }
    QCOMPARE(nombres, QStringList({"Eventos", "Movimiento", "Apariencia", "Sonido", "Música", "Control",
                                   "Variables", "Sensores"}));
    QCOMPARE(colores, QStringList({"#C88A00", "#3D7EDB", "#8E5BD9", "#B83FB8", "#13897C", "#E0762B", "#D6336C",
                                   "#2891BD"}));
    // Toda fila del catálogo tiene categoría conocida, salvo las del robot.
    for (const DefBloque& def : catalogo()) {
        bool conocida = false;
        for (const Categoria& cat : c) conocida = conocida || cat.nombre == def.categoria;
        // The comparison works both ways: a Robot row with a known category would fail just like
        // any other row without one.
        QCOMPARE(conocida, def.categoria != "Robot");
    }
}

void BloquesPrueba::colores_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("color");
    QTest::newRow("Música") << "Música" << "#13897c";
    QTest::newRow("Eventos") << "Eventos" << "#c88a00";
    // The lookup is exact, capitals included. Any name it does not find gets the grey #888888, and
    // so does Robot, which has no category of its own.
    QTest::newRow("minúsculas") << "eventos" << "#888888";
    QTest::newRow("Robot") << "Robot" << "#888888";
    QTest::newRow("vacío") << "" << "#888888";
}

void BloquesPrueba::colores() {
    QFETCH(QString, nombre);
    QFETCH(QString, color);
    QCOMPARE(colorDeCategoria(nombre).name(), color);
}

void BloquesPrueba::bloquesNuevos_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("valores");
    QTest::newRow("mover") << "mover" << QStringList{"10", "derecha"};
    QTest::newRow("si_variable") << "si_variable" << QStringList{"puntos", ">=", "10"};
    QTest::newRow("si_piso") << "si_piso" << QStringList();
    // One hole with an empty value is not the same as no holes: seguir gives a list of one empty
    // string, si_piso an empty list.
    QTest::newRow("seguir") << "seguir" << QStringList{""};
    QTest::newRow("al_sensor") << "al_sensor" << QStringList{"luz", "<", "30"};
    // An unknown id is not an error: the block keeps the id and has no values.
    QTest::newRow("desconocido") << "nada" << QStringList();
}

void BloquesPrueba::bloquesNuevos() {
    QFETCH(QString, id);
    QFETCH(QStringList, valores);
    const Bloque b = bloqueNuevo(id);
    QCOMPARE(b.id, id);
    QCOMPARE(b.valores, valores);
    QVERIFY(b.dentro.isEmpty());
}

void BloquesPrueba::pilasDeModelos_data() {
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QStringList>("bloques");
    QTest::newRow("personaje")
        << "personaje"
        << QStringList{"todo_el_tiempo()", "gravedad()", "caminar_flechas(todos)",
                       "si_tecla(espacio)[si_piso()[saltar();sonar(salto)]]",
                       "si_enemigo()[sonar(golpe);de_nuevo()]"};
    QTest::newRow("enemigo") << "enemigo" << QStringList{"todo_el_tiempo()", "gravedad()", "ir_y_venir()"};
    QTest::newRow("moneda") << "moneda"
                            << QStringList{"al_tocarme()", "sonar(moneda)", "sumar(1,puntos)", "desaparecer()"};
    QTest::newRow("trampa") << "trampa" << QStringList{"al_tocarme()", "sonar(perder)", "de_nuevo()"};
    QTest::newRow("meta") << "meta" << QStringList{"al_tocarme()", "sonar(ganar)", "avisar(¡Ganaste!)"};
    QTest::newRow("marcador") << "marcador" << QStringList{"todo_el_tiempo()", "mostrar_variable(puntos)"};
    // An empty list in this table means that no stack is expected. The capitalised "Personaje"
    // shows that model names are matched exactly, and the empty model gets a readable row name.
    for (const char* sinPila : {"plataforma", "pared", "telon", "letrero", "cartel", "Personaje", ""})
        QTest::newRow(sinPila[0] ? sinPila : "vacío") << sinPila << QStringList();
}

void BloquesPrueba::pilasDeModelos() {
    QFETCH(QString, modelo);
    QFETCH(QStringList, bloques);
    const QList<Pila> pilas = pilasIniciales(modelo);
    // A model without blocks must have no stack at all, not one empty stack, and the return avoids
    // calling first() on an empty list.
    if (bloques.isEmpty()) {
        QVERIFY(pilas.isEmpty());
        return;
    }
    QCOMPARE(pilas.size(), 1);
    QCOMPARE(pilas.first().posicion, QPointF(16, 16));
    QCOMPARE(resumenes(pilas.first().bloques), bloques);
}

void BloquesPrueba::numeros_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("esNumero");
    QTest::addColumn<double>("numero");
    QTest::newRow("entero") << "15" << true << 15.0;
    // Both the comma and the point are accepted as decimal separators.
    QTest::newRow("coma") << "0,5" << true << 0.5;
    QTest::newRow("blancos") << "  -2.25 " << true << -2.25;
    QTest::newRow("vacío") << "" << false << 0.0;
    QTest::newRow("palabra") << "diez" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("-inf") << "-inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("NaN") << "NaN" << false << 0.0;
    // Well formed, but beyond the largest double, about 1.8e308.
    QTest::newRow("desborde") << "1e999" << false << 0.0;
}

void BloquesPrueba::numeros() {
    QFETCH(QString, valor);
    QFETCH(bool, esNumero);
    QFETCH(double, numero);
    // Starts as the opposite of the expected answer, so the test fails if numeroDeHueco forgets to
    // write it.
    bool ok = !esNumero;
    QCOMPARE(numeroDeHueco(valor, &ok), numero);
    QCOMPARE(ok, esNumero);
}

MI_TOLVO_PRUEBA(BloquesPrueba)
#include "bloques_prueba.moc"
