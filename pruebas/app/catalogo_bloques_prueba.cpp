/*
 * Compares the block catalogue with bloques_tabla.tsv, field by field, and then checks the rules
 * that the rows must keep among themselves. filasDeLaTabla splits the file into rows and
 * sinEscapes turns its escaped code templates back into real text. Positions in the table start at
 * 1 and the catalogue's at 0, hence the subtraction wherever they meet. The remaining tests cover
 * the lookup by id, which blocks suit which model, and which holes are filled from a list.
 */
#include "app/bloques.h"

#include "comun/prueba.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace quimbal;

namespace {

// Los nombres de TipoHueco en el orden de sus valores, como los escribe la tabla.
const QStringList kTiposHueco{"Numero", "Texto", "Tecla", "Direccion", "Color", "Pieza", "Variable",
                              "Comparacion", "Ejes", "Sonido", "Musica", "Sensor", "DireccionRobot",
                              "Escena", "Disfraz"};

QString sinEscapes(const QString& texto) {
    QString salida;
    for (int i = 0; i < texto.size(); ++i) {
        // A backslash at the very end has nothing to escape and is copied as it is.
        if (texto[i] == '\\' && i + 1 < texto.size()) {
            const QChar c = texto[++i];
            // The increment consumes the escaped character. \n and \t become a line break and a
            // tab; anything else stands for itself, so a doubled backslash gives one.
            salida += c == 'n' ? QChar('\n') : c == 't' ? QChar('\t') : c;
        } else {
            salida += texto[i];
        }
    }
    return salida;
}

QList<QStringList> filasDeLaTabla() {
    QList<QStringList> filas;
    QFile archivo(QFINDTESTDATA("bloques_tabla.tsv"));
    // A missing file gives an empty list, which the row count in filas_data then reports.
    if (!archivo.open(QIODevice::ReadOnly)) return filas;
    for (const QString& linea : QString::fromUtf8(archivo.readAll()).split('\n')) {
        if (linea.isEmpty() || linea.startsWith('#')) continue;
        // Empty fields are kept, so a row whose last columns are blank still has its 9 fields.
        filas << linea.split('\t');
    }
    return filas;
}

}  // namespace

class CatalogoBloquesPrueba : public QObject {
    Q_OBJECT

private slots:
    void filas_data();
    void filas();
    void cuentasEInvariantes();
    void busqueda_data();
    void busqueda();
    void sirveEnModelos_data();
    void sirveEnModelos();
    void paletaDeSensores_data();
    void paletaDeSensores();
    void listasYTecleados();
};

void CatalogoBloquesPrueba::filas_data() {
    QTest::addColumn<int>("posicion");
    QTest::addColumn<QStringList>("campos");
    const QList<QStringList> tabla = filasDeLaTabla();
    // Checked before any row is added, so a lost or shortened table cannot pass as a smaller set
    // of tests.
    QVERIFY2(tabla.size() == 69, "la tabla de la prueba tiene que tener 69 filas");
    for (const QStringList& campos : tabla) {
        QVERIFY(campos.size() == 9);
        QTest::newRow(qPrintable(campos[1])) << campos[0].toInt() << campos;
    }
}

void CatalogoBloquesPrueba::filas() {
    QFETCH(int, posicion);
    QFETCH(QStringList, campos);
    // Comes first because at() needs an index inside the list.
    QCOMPARE(catalogo().size(), 69);
    const DefBloque& def = catalogo().at(posicion - 1);
    QCOMPARE(def.id, campos[1]);
    QCOMPARE(def.categoria, campos[2]);
    QCOMPARE(def.forma, campos[3].toInt());
    QCOMPARE(def.texto, campos[4]);
    // Splitting an empty string gives one empty element, not an empty list, so a block without
    // holes is handled apart. The models column below needs the same care.
    const QStringList huecos = campos[5].isEmpty() ? QStringList() : campos[5].split('|');
    QCOMPARE(def.huecos.size(), huecos.size());
    for (int i = 0; i < huecos.size(); ++i) {
        // The type is what comes before the first equals sign and the value is all the rest, even
        // if it contains another: "Comparacion=>=" gives Comparacion and ">=".
        const QString tipo = huecos[i].section('=', 0, 0);
        // value() returns an empty string for an index out of range, so a type with no name here
        // fails the comparison instead of stopping the program. The names must follow the order of
        // the enum.
        QCOMPARE(kTiposHueco.value(static_cast<int>(def.huecos[i].tipo)), tipo);
        QCOMPARE(def.huecos[i].valor, huecos[i].section('=', 1));
    }
    QCOMPARE(def.modelos, campos[6].isEmpty() ? QStringList() : campos[6].split(','));
    QCOMPARE(def.codigo, sinEscapes(campos[7]));
    QCOMPARE(def.declaracion, campos[8]);
}

void CatalogoBloquesPrueba::cuentasEInvariantes() {
    const QList<DefBloque>& c = catalogo();
    QCOMPARE(c.size(), 69);
    // The catalogue must be one lasting list, since defBloque hands out pointers into it.
    QCOMPARE(&c, &catalogo());
    int porForma[3] = {0, 0, 0};
    QSet<QString> ids;
    const QRegularExpression idValido("^[a-z_]+$");
    const QRegularExpression marca("\\{([0-9])\\}");
    for (const DefBloque& def : c) {
        QVERIFY2(!ids.contains(def.id), qPrintable(def.id));
        ids << def.id;
        QVERIFY(idValido.match(def.id).hasMatch());
        // The range is checked before forma is used as an index into the three counters.
        QVERIFY(def.forma >= 0 && def.forma <= 2);
        ++porForma[def.forma];
        QVERIFY(def.huecos.size() <= 3);
        // Una marca por hueco en la etiqueta, y ninguna otra.
        QList<int> marcas;
        for (auto m = marca.globalMatch(def.texto); m.hasNext();) marcas << m.next().captured(1).toInt();
        // Equal counts, together with finding every index below, mean that each hole is marked
        // exactly once. With two holes, {0} and {0} would pass the count but fail on the missing
        // {1}.
        QCOMPARE(marcas.size(), def.huecos.size());
        for (int i = 0; i < def.huecos.size(); ++i) {
            QVERIFY2(marcas.contains(i), qPrintable(def.id));
            if (!def.codigo.isEmpty())
                QVERIFY2(def.codigo.contains(QStringLiteral("{%1}").arg(i)), qPrintable(def.id));
        }
        // A block of form 2 wraps others, so its template ends with {cuerpo} alone on the last
        // line, without indentation. The other forms must not contain it.
        if (def.forma == 2) QVERIFY2(def.codigo.split('\n').last() == "{cuerpo}", qPrintable(def.id));
        else QVERIFY(!def.codigo.contains("{cuerpo}"));
        if (def.forma == 0) QVERIFY(def.codigo.isEmpty());
        if (def.id != "ir_y_venir") QVERIFY(def.declaracion.isEmpty());
    }
    // The three counts add up to the 69 rows: 10 + 50 + 9.
    QCOMPARE(porForma[0], 10);
    QCOMPARE(porForma[1], 50);
    QCOMPARE(porForma[2], 9);
    QCOMPARE(c.at(0).id, QString("al_empezar"));
    // Indexes start at 0 here, so this is row 44 of the table.
    QCOMPARE(c.at(43).id, QString("si_tecla"));
    QCOMPARE(c.at(68).id, QString("mostrar_variable"));
    // Solo tres órdenes no tienen plantilla: las escribe el generador.
    QStringList sinPlantilla;
    for (const DefBloque& def : c)
        if (def.forma != 0 && def.codigo.isEmpty()) sinPlantilla << def.id;
    QCOMPARE(sinPlantilla, QStringList({"caminar_flechas", "solo", "seguir"}));
    // The default text ends in the single ellipsis character, not in three full stops.
    QCOMPARE(defBloque("pensar")->huecos.first().valor, QString::fromUtf8("Mmm\u2026"));
}

void CatalogoBloquesPrueba::busqueda_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("posicion");  // 0: no está
    QTest::newRow("vacío") << "" << 0;
    QTest::newRow("mayúscula") << "Saltar" << 0;
    QTest::newRow("blanco al final") << "saltar " << 0;
    QTest::newRow("saltar") << "saltar" << 11;
    QTest::newRow("primera") << "al_empezar" << 1;
    QTest::newRow("robot") << "robot_pitar" << 64;
}

void CatalogoBloquesPrueba::busqueda() {
    QFETCH(QString, id);
    QFETCH(int, posicion);
    const DefBloque* def = defBloque(id);
    if (posicion == 0) {
        QVERIFY(def == nullptr);
    } else {
        // The addresses must match: the result points into the catalogue itself and is not a copy.
        QVERIFY(def == &catalogo().at(posicion - 1));
        QCOMPARE(defBloque(id), def);  // el puntero dura
    }
}

void CatalogoBloquesPrueba::sirveEnModelos_data() {
    QTest::addColumn<QString>("bloque");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<bool>("sirve");
    QTest::newRow("saltar personaje") << "saltar" << "personaje" << true;
    QTest::newRow("saltar enemigo") << "saltar" << "enemigo" << false;
    QTest::newRow("gravedad personaje") << "gravedad" << "personaje" << true;
    QTest::newRow("gravedad enemigo") << "gravedad" << "enemigo" << true;
    // A block without restrictions suits any model, even an unknown or empty one. The copia rows
    // show the opposite case: with restrictions, the empty name and a different capital are
    // refused.
    QTest::newRow("decir cualquiera") << "decir" << "lo que sea" << true;
    QTest::newRow("decir vacío") << "decir" << "" << true;
    QTest::newRow("color cartel") << "color" << "cartel" << false;
    QTest::newRow("color telón") << "color" << "telon" << true;
    QTest::newRow("al_tocarme personaje") << "al_tocarme" << "personaje" << false;
    QTest::newRow("al_tocarme moneda") << "al_tocarme" << "moneda" << true;
    QTest::newRow("copia vacío") << "copia" << "" << false;
    QTest::newRow("copia mayúscula") << "copia" << "Pared" << false;
}

void CatalogoBloquesPrueba::sirveEnModelos() {
    QFETCH(QString, bloque);
    QFETCH(QString, modelo);
    QFETCH(bool, sirve);
    // An unknown id would give a null pointer, so it is ruled out before the dereference.
    QVERIFY(defBloque(bloque));
    QCOMPARE(sirveEn(*defBloque(bloque), modelo), sirve);
}

void CatalogoBloquesPrueba::paletaDeSensores_data() {
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("personaje") << "personaje"
                               << QStringList{"si_tecla", "si_apretada", "si_toco", "si_piso", "si_enemigo",
                                              "al_sensor", "si_sensor", "si_boton_robot"};
    QTest::newRow("marcador") << "marcador"
                              << QStringList{"si_tecla", "si_apretada", "al_sensor", "si_sensor",
                                             "si_boton_robot", "mostrar_sensor"};
}

void CatalogoBloquesPrueba::paletaDeSensores() {
    QFETCH(QString, modelo);
    QFETCH(QStringList, ids);
    QStringList vistos;
    // The catalogue is walked in order, so the expected lists fix the order of the blocks as well
    // as their presence.
    for (const DefBloque& def : catalogo())
        if (def.categoria == "Sensores" && sirveEn(def, modelo)) vistos << def.id;
    QCOMPARE(vistos, ids);
}

void CatalogoBloquesPrueba::listasYTecleados() {
    // Values 0 and 1, Numero and Texto, are typed by hand; 2 to 14 are picked from a list. A new
    // hole type needs this limit and kTiposHueco extended.
    for (int t = 0; t <= 14; ++t) QCOMPARE(seEligeDeUnaLista(static_cast<TipoHueco>(t)), t > 1);
}

MI_TOLVO_PRUEBA(CatalogoBloquesPrueba)
#include "catalogo_bloques_prueba.moc"
