#include "editor/linea_de_comandos.h"

#include "comun/prueba.h"


using tolvo::Opciones;

class LineaDeComandosPrueba : public QObject {
    Q_OBJECT

private slots:
    void leer_data();
    void leer();
    void tamano_data();
    void tamano();
};

// Cada fila: los argumentos y lo que tiene que quedar, como "campo=valor" separados por "|".
void LineaDeComandosPrueba::leer_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("nada") << QStringList{} << "motor=entorno|espera=1500|ejecutar=0";
    QTest::newRow("motor reemplaza al del entorno")
        << QStringList{"--motor", "/otro/godot"} << "motor=/otro/godot|espera=1500|ejecutar=0";
    QTest::newRow("todas")
        << QStringList{"--abrir", "/p", "--codigo", "res://a.tlv", "--espacio", "guia:si", "--captura", "x.png",
                       "--espera", "200", "--tamano", "800x600", "--nodo", "A/B", "--inspector", "C",
                       "--ejecutar", "--exportar", "j.exe"}
        << "motor=entorno|abrir=/p|codigo=res://a.tlv|espacio=guia:si|captura=x.png|espera=200|tamano=800x600|"
           "nodo=A/B|inspector=C|ejecutar=1|exportar=j.exe";
    QTest::newRow("el valor es el siguiente, sea cual sea")
        << QStringList{"--abrir", "--ejecutar"} << "motor=entorno|abrir=--ejecutar|espera=1500|ejecutar=0";
    QTest::newRow("sin valor al final se ignora")
        << QStringList{"--ejecutar", "--abrir"} << "motor=entorno|espera=1500|ejecutar=1";
    QTest::newRow("lo demás se saltea")
        << QStringList{"suelto", "--Abrir", "/x", "-abrir", "--abrir=/y"} << "motor=entorno|espera=1500|ejecutar=0";
    QTest::newRow("espera que no es entero") << QStringList{"--espera", "mucho"} << "motor=entorno|espera=0|ejecutar=0";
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
    QTest::newRow("x mayúscula no corta") << "1280X720" << QSize(0, 0);
    QTest::newRow("no numérico") << "anchox720" << QSize(0, 720);
    QTest::newRow("partes vacías") << "x" << QSize(0, 0);
    QTest::newRow("más partes") << "10x20x30" << QSize(10, 20);
}

void LineaDeComandosPrueba::tamano() {
    QFETCH(QString, texto);
    QFETCH(QSize, tamano);
    QCOMPARE(tolvo::tamanoDe(texto), tamano);
}


MI_TOLVO_PRUEBA(LineaDeComandosPrueba)
#include "linea_de_comandos_prueba.moc"
