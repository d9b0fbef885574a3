/*
 * Checks the two functions that name handler methods: one turns a node name into lowercase words
 * joined by underscores, the other builds the method name for a signal from the signal, its
 * emitter and its receiver. Both tests are table driven: Qt Test calls the _data slot first and
 * then runs the test slot once per row, fetching the columns by name. The second test builds a
 * small node tree for each row, because the result depends on which node receives the signal.
 */
#include "editor/vistas/nombres_de_manejadores.h"

#include "comun/prueba.h"
#include "modelo/nodo.h"

using tolvo::Nodo;

class NombresDeManejadoresPrueba : public QObject {
    Q_OBJECT

private slots:
    void enMinusculasConGuiones_data();
    void enMinusculasConGuiones();
    void metodoParaAviso_data();
    void metodoParaAviso();
};

void NombresDeManejadoresPrueba::enMinusculasConGuiones_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("palabras pegadas") << "MonedaDeOro" << "moneda_de_oro";
    QTest::newRow("blanco y número") << "Jugador 2" << "jugador_2";
    QTest::newRow("tilde al principio") << "ÁrbolGrande" << "arbol_grande";
    // A capital after a lowercase letter starts a new word, but a digit after a letter does not:
    // "NaveX2" splits only before the X.
    QTest::newRow("letra y número") << "NaveX2" << "nave_x2";
    QTest::newRow("signos en los bordes") << "¡Hola!" << "hola";
    QTest::newRow("eñe y diéresis") << "ÑanduPingüino" << "nandu_pinguino";
    // A run of capitals stays in one piece, with no split before the last one either.
    QTest::newRow("mayúsculas seguidas") << "HTTPServidor" << "httpservidor";
    QTest::newRow("guiones de más") << "__a--b__" << "a_b";
    // Ç is not reduced to c as the accented vowels and ñ are. It counts as a separator, and a
    // separator at the edge leaves no underscore.
    QTest::newRow("letra fuera de la lista") << "Çedilla" << "edilla";
    QTest::newRow("ya está bien") << "reloj_de_juego" << "reloj_de_juego";
    QTest::newRow("sin letras ni números") << "¡¿ !?" << "";
    QTest::newRow("vacío") << "" << "";
}

void NombresDeManejadoresPrueba::enMinusculasConGuiones() {
    QFETCH(QString, nombre);
    QFETCH(QString, esperado);
    QCOMPARE(tolvo::enMinusculasConGuiones(nombre), esperado);
}

void NombresDeManejadoresPrueba::metodoParaAviso_data() {
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<QString>("emisor");
    QTest::addColumn<bool>("elMismo");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("a otro nodo") << "cuerpo_entrando" << "Moneda" << false << "_al_cuerpo_entrando_moneda";
    QTest::newRow("a sí mismo") << "cuerpo_entrando" << "Moneda" << true << "_al_cuerpo_entrando";
    QTest::newRow("aviso con al_") << "al_entrar_escena" << "Puerta" << false << "_al_entrar_escena_puerta";
    QTest::newRow("al_ a sí mismo") << "al_entrar_escena" << "Puerta" << true << "_al_entrar_escena";
    QTest::newRow("emisor en palabras") << "tiempo_terminado" << "RelojDeJuego" << false
                                        << "_al_tiempo_terminado_reloj_de_juego";
    // One leading "al_" is dropped before "_al_" goes in front: "al_al_x" becomes "al_x" and then
    // "_al_al_x".
    QTest::newRow("al_ se saca una vez") << "al_al_x" << "A" << true << "_al_al_x";
    QTest::newRow("Al_ no es al_") << "Al_x" << "A" << true << "_al_Al_x";
    QTest::newRow("el aviso no se convierte") << "CuerpoÁ" << "Moneda" << false << "_al_CuerpoÁ_moneda";
    // The emitter's name converts to nothing, but the underscore that joins it stays at the end.
    QTest::newRow("emisor sin letras") << "cuerpo_entrando" << "¡!" << false << "_al_cuerpo_entrando_";
}

void NombresDeManejadoresPrueba::metodoParaAviso() {
    QFETCH(QString, aviso);
    QFETCH(QString, emisor);
    QFETCH(bool, elMismo);
    QFETCH(QString, esperado);
    Nodo raiz;
    raiz.nombre = QStringLiteral("Principal");
    auto* desde = raiz.agregar(new Nodo);
    desde->nombre = emisor;
    // Un receptor con el mismo nombre que el emisor no es el emisor.
    auto* otro = raiz.agregar(new Nodo);
    otro->nombre = emisor;
    // Both nodes carry the same name, so the suffix can depend only on whether the two pointers
    // are equal.
    QCOMPARE(tolvo::metodoParaAviso(aviso, desde, elMismo ? desde : otro), esperado);
}

MI_TOLVO_PRUEBA(NombresDeManejadoresPrueba)
#include "nombres_de_manejadores_prueba.moc"
