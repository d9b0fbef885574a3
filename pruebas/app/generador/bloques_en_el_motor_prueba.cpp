// Lo que hacen los bloques en el motor de verdad: cada obra chica se juega sin ventana con el
// conductor de pruebas, y se mira lo que el motor dijo y dónde quedaron las piezas.

#include "juego_real.h"

#include "comun/prueba.h"

#include <QElapsedTimer>

using namespace quimbal;

namespace {

Bloque b(const char* id, const QStringList& valores = {}, const QList<Bloque>& dentro = {}) {
    Bloque bloque = bloqueNuevo(QString::fromUtf8(id));
    for (int i = 0; i < valores.size() && i < bloque.valores.size(); ++i)
        bloque.valores[i] = valores.at(i);
    bloque.dentro = dentro;
    return bloque;
}

Pila pila(const QList<Bloque>& bloques) {
    return Pila{{}, bloques};
}

Obra obraVacia(TipoDeJuego tipo) {
    Obra obra;
    obra.cambiarTipo(tipo);
    return obra;
}

Pieza& agregar(Obra& obra, const char* modelo, QPointF lugar, const QList<Pila>& guion) {
    Pieza& pieza = obra.agregar(QString::fromUtf8(modelo), lugar);
    pieza.guion = guion;
    return pieza;
}

struct Resultado {
    pruebas::Corrida corrida;
    QStringList quejas;
    QHash<QString, QList<pruebas::Vista>> vistas;
    double segundos = 0;
};

Resultado jugar(const Obra& obra, int cuadros, const QStringList& delJuego = {}) {
    Resultado r;
    QTemporaryDir raiz;
    // MI_TOLVO_DEJAR_JUEGO=carpeta deja el juego ahí para mirarlo a mano.
    const QString carpeta = qEnvironmentVariableIsSet("MI_TOLVO_DEJAR_JUEGO")
                                ? qEnvironmentVariable("MI_TOLVO_DEJAR_JUEGO")
                                : raiz.filePath(QStringLiteral("juego"));
    if (!pruebas::escribirJuegoConConductor(obra, carpeta))
        return r;
    QElapsedTimer reloj;
    reloj.start();
    r.corrida = pruebas::correrVarios({pruebas::argumentosDeJugada(carpeta, cuadros, delJuego)}, 1).first();
    r.segundos = reloj.elapsed() / 1000.0;
    r.quejas = pruebas::quejasDelMotor(r.corrida.salida);
    r.vistas = pruebas::vistasDelConductor(r.corrida.salida);
    return r;
}

// Los puntos que escribió el conductor al final.
int puntosAlFinal(const QByteArray& salida) {
    int puntos = -1;
    for (const QByteArray& linea : salida.split('\n')) {
        if (linea.startsWith("CONDUCTOR marcador "))
            puntos = linea.split(' ').value(2).toInt();
    }
    return puntos;
}

QString resumen(const Resultado& r) {
    return QString::fromUtf8(r.corrida.salida.left(3000));
}

}  // namespace

class BloquesEnElMotorPrueba : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MI_TOLVO_PIDE_MOTOR_REAL(); }
    void unaVueltaPorCuadro_data();
    void unaVueltaPorCuadro();
    void deNuevoUnaSolaVez();
    void deNuevoSinEscena_data();
    void deNuevoSinEscena();
    void losSonidosSeSueltanAlCerrar();
    void irYVenirDaLaVuelta();
    void seguirFrenaSinObjetivo_data();
    void seguirFrenaSinObjetivo();
    void copias_data();
    void copias();
    void globosAdentroDeLaVista_data();
    void globosAdentroDeLaVista();
    void moverseSoloSigueMoviendo_data();
    void moverseSoloSigueMoviendo();
    void terminarElJuegoCortaLoQueSigue_data();
    void terminarElJuegoCortaLoQueSigue();
};

// Un aviso que se vuelve a mandar al llegar y una escena que vuelve a empezar al empezar no se
// llaman a sí mismos: dan una vuelta por cuadro, cada vez sumando un punto.
void BloquesEnElMotorPrueba::unaVueltaPorCuadro_data() {
    QTest::addColumn<QList<Pila>>("guion");
    QTest::newRow("aviso que se reenvía")
        << QList<Pila>{pila({b("al_empezar"), b("avisar", {"T"})}),
                       pila({b("al_recibir", {"T"}), b("sumar", {"1", "puntos"}), b("avisar", {"T"})})};
    QTest::newRow("escena que vuelve a empezar")
        << QList<Pila>{pila({b("al_empezar_escena", {"escena_1"}), b("sumar", {"1", "puntos"}),
                             b("ir_escena", {"escena_1"})})};
}

void BloquesEnElMotorPrueba::unaVueltaPorCuadro() {
    QFETCH(QList<Pila>, guion);
    Obra obra = obraVacia(TipoDeJuego::DeCostado);
    agregar(obra, "personaje", QPointF(300, 300), guion);
    const Resultado r = jugar(obra, 300, {QStringLiteral("--quieto")});
    QVERIFY2(pruebas::conductorTermino(r.corrida.salida), qPrintable(resumen(r)));
    QVERIFY2(r.quejas.isEmpty(), qPrintable(r.quejas.mid(0, 5).join('\n')));
    const int puntos = puntosAlFinal(r.corrida.salida);
    QVERIFY2(puntos >= 250 && puntos <= 302, qPrintable(QString::number(puntos)));
}

// Dos piezas piden empezar de nuevo en el mismo cuadro: el juego recarga una vez.
void BloquesEnElMotorPrueba::deNuevoUnaSolaVez() {
    Obra obra = obraVacia(TipoDeJuego::DeCostado);
    const QList<Pila> guion{pila({b("al_empezar"), b("esperar", {"0.5"}), b("de_nuevo")})};
    agregar(obra, "personaje", QPointF(300, 300), guion);
    agregar(obra, "enemigo", QPointF(600, 300), guion);
    agregar(obra, "moneda", QPointF(480, 200), {pila({b("al_empezar"), b("sumar", {"1", "puntos"})})});
    const Resultado r = jugar(obra, 300, {QStringLiteral("--quieto")});
    QVERIFY2(pruebas::conductorTermino(r.corrida.salida), qPrintable(resumen(r)));
    QVERIFY2(r.quejas.isEmpty(), qPrintable(r.quejas.mid(0, 5).join('\n')));
    // Cinco segundos de juego: el juego empezó unas diez veces, no veinte.
    const int veces = puntosAlFinal(r.corrida.salida);
    QVERIFY2(veces >= 8 && veces <= 11, qPrintable(QString::number(veces)));
}

// «Empezar el juego de nuevo» pedido otra vez mientras la recarga de antes todavía no puso la
// escena nueva (la pieza lo pide al empezar y en cada cuadro): el motor no se queja.
void BloquesEnElMotorPrueba::deNuevoSinEscena_data() {
    QTest::addColumn<QList<Pila>>("guion");
    QTest::newRow("al empezar y todo el tiempo")
        << QList<Pila>{pila({b("al_empezar"), b("de_nuevo")}), pila({b("todo_el_tiempo"), b("de_nuevo")})};
    QTest::newRow("una pieza al empezar, otra todo el tiempo")
        << QList<Pila>{pila({b("al_empezar"), b("de_nuevo")})};
}

void BloquesEnElMotorPrueba::deNuevoSinEscena() {
    QFETCH(QList<Pila>, guion);
    Obra obra = obraVacia(TipoDeJuego::DeCostado);
    agregar(obra, "personaje", QPointF(300, 300), guion);
    if (guion.size() == 1)
        agregar(obra, "moneda", QPointF(600, 300), {pila({b("todo_el_tiempo"), b("de_nuevo")})});
    const Resultado r = jugar(obra, 120, {QStringLiteral("--quieto")});
    QVERIFY2(pruebas::conductorTermino(r.corrida.salida), qPrintable(resumen(r)));
    QVERIFY2(r.quejas.isEmpty(), qPrintable(r.quejas.mid(0, 5).join('\n')));
}

// Con música y efectos sonando, cerrar la ventana no deja nada sin liberar en el motor.
void BloquesEnElMotorPrueba::losSonidosSeSueltanAlCerrar() {
    Obra obra = obraVacia(TipoDeJuego::DeCostado);
    agregar(obra, "personaje", QPointF(300, 300),
            {pila({b("al_empezar"), b("musica", {"alegre"})}), pila({b("cada", {"0.1"}), b("sonar", {"moneda"})}),
             pila({b("todo_el_tiempo"), b("sonar", {"clic"})})});
    for (const int cuadros : {5, 60, 240}) {
        const Resultado r = jugar(obra, cuadros);
        QVERIFY2(pruebas::conductorTermino(r.corrida.salida), qPrintable(resumen(r)));
        QVERIFY2(!r.corrida.salida.contains("CONDUCTOR no se cerró"), qPrintable(resumen(r)));
        QVERIFY2(r.quejas.isEmpty(), qPrintable(r.quejas.join('\n')));
    }
}

// El enemigo va hasta el borde del escenario, da la vuelta, cruza y vuelve a dar la vuelta
// contra una pared.
void BloquesEnElMotorPrueba::irYVenirDaLaVuelta() {
    Obra obra = obraVacia(TipoDeJuego::DeCostado);
    agregar(obra, "enemigo", QPointF(120, 440), {pila({b("todo_el_tiempo"), b("gravedad"), b("ir_y_venir")})});
    agregar(obra, "pared", QPointF(640, 400), {});
    const Resultado r = jugar(obra, 600, {QStringLiteral("--quieto"), QStringLiteral("--mirar_cada=10")});
    QVERIFY2(r.quejas.isEmpty(), qPrintable(r.quejas.mid(0, 5).join('\n')));
    const QList<pruebas::Vista> vistas = r.vistas.value(QStringLiteral("pieza_1"));
    QVERIFY2(vistas.size() >= 60, qPrintable(resumen(r)));
    double menor = 1e9, mayor = -1e9;
    for (const pruebas::Vista& v : vistas) {
        menor = qMin(menor, v.lugar.x());
        mayor = qMax(mayor, v.lugar.x());
    }
    const double final = vistas.last().lugar.x();
    QVERIFY2(menor < 60, qPrintable(QString::number(menor)));     // llegó al borde izquierdo
    QVERIFY2(mayor > 560, qPrintable(QString::number(mayor)));    // volvió hasta la pared
    QVERIFY2(final < mayor - 60, qPrintable(QString::number(final)));  // y de ahí se fue otra vez
}

// Quien sigue a una pieza que ya no está se queda donde estaba, adentro del escenario.
void BloquesEnElMotorPrueba::seguirFrenaSinObjetivo_data() {
    QTest::addColumn<QString>("seVa");
    QTest::newRow("la sacan") << QStringLiteral("desaparecer");
    QTest::newRow("se esconde") << QStringLiteral("esconder");
}

void BloquesEnElMotorPrueba::seguirFrenaSinObjetivo() {
    QFETCH(QString, seVa);
    Obra obra = obraVacia(TipoDeJuego::DesdeArriba);
    agregar(obra, "enemigo", QPointF(200, 270), {pila({b("todo_el_tiempo"), b("seguir", {"pieza_2"})})});
    agregar(obra, "moneda", QPointF(800, 270),
            {pila({b("al_empezar"), b("esperar", {"1"}), bloqueNuevo(seVa)})});
    const Resultado r = jugar(obra, 300, {QStringLiteral("--quieto"), QStringLiteral("--mirar_cada=30")});
    QVERIFY2(r.quejas.isEmpty(), qPrintable(r.quejas.mid(0, 5).join('\n')));
    const QList<pruebas::Vista> vistas = r.vistas.value(QStringLiteral("pieza_1"));
    QVERIFY2(vistas.size() >= 10, qPrintable(resumen(r)));
    // A los 30 cuadros ya se movía hacia la moneda; desde el segundo 1,5 está quieto.
    QVERIFY2(vistas.at(0).lugar.x() > 220, qPrintable(resumen(r)));
    const QPointF aLos90 = vistas.at(2).lugar;
    QVERIFY2(aLos90.x() < 500, qPrintable(resumen(r)));
    for (const pruebas::Vista& v : vistas.mid(3))
        QVERIFY2(qAbs(v.lugar.x() - aLos90.x()) < 3 && qAbs(v.lugar.y() - aLos90.y()) < 3,
                 qPrintable(QStringLiteral("cuadro %1: %2, %3").arg(v.cuadro).arg(v.lugar.x()).arg(v.lugar.y())));
}

// Tres copias por cuadro de un enemigo que también se copia: el tope de 200 copias llega
// enseguida y el juego llega a su último cuadro. Las copias hechas al empezar (cuando el
// escenario todavía arma sus piezas) y las de cada copia también entran. Las copias se cuentan
// en cada cuadro, no solo al final: las que salen volando del escenario se borran.
void BloquesEnElMotorPrueba::copias_data() {
    QTest::addColumn<QList<Pila>>("guion");
    QTest::addColumn<int>("menos");  // las que tiene que haber juntas en algún cuadro
    QTest::addColumn<int>("mas");    // las que puede haber juntas en un cuadro
    QTest::newRow("tres por cuadro") << QList<Pila>{pila({b("todo_el_tiempo"), b("copia"), b("copia"), b("copia")})}
                                     << 150 << 200;
    // Cada copia también empieza y hace otra: 200 cuerpos en un solo lugar que el motor separa
    // de golpe, y los que salen volando del escenario se borran.
    QTest::newRow("al empezar") << QList<Pila>{pila({b("al_empezar"), b("copia")})} << 150 << 200;
    QTest::newRow("cada copia hace otra")
        << QList<Pila>{pila({b("al_empezar"), b("copia")}), pila({b("al_ser_copia"), b("copia")})} << 150 << 200;
}

void BloquesEnElMotorPrueba::copias() {
    QFETCH(QList<Pila>, guion);
    QFETCH(int, menos);
    QFETCH(int, mas);
    Obra obra = obraVacia(TipoDeJuego::DeCostado);
    agregar(obra, "enemigo", QPointF(480, 300), guion);
    const Resultado r = jugar(obra, 120, {QStringLiteral("--quieto"), QStringLiteral("--mirar_cada=1")});
    QVERIFY2(pruebas::conductorTermino(r.corrida.salida), qPrintable(resumen(r)));
    QVERIFY2(r.quejas.isEmpty(), qPrintable(r.quejas.mid(0, 5).join('\n')));
    // El último cuadro se mira dos veces (cada cuadro y al final): no entra en la cuenta.
    QHash<int, int> porCuadro;
    for (const pruebas::Vista& v : r.vistas.value(QStringLiteral("pieza_1/copia"))) {
        if (v.cuadro < 120)
            ++porCuadro[v.cuadro];
    }
    int juntas = 0;
    for (const int n : std::as_const(porCuadro))
        juntas = qMax(juntas, n);
    qInfo("hasta %d copias juntas, 120 cuadros en %.1f s", juntas, r.segundos);
    QVERIFY2(juntas >= menos && juntas <= mas, qPrintable(QString::number(juntas)));
}

// Los globos quedan enteros adentro de la vista del juego (960 × 540), cerca de los bordes y
// con textos largos.
void BloquesEnElMotorPrueba::globosAdentroDeLaVista_data() {
    const QString largo = QStringLiteral("Había una vez un dragón que vivía arriba de una montaña muy alta y que "
                                         "todas las mañanas bajaba a buscar frutillas al valle.");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QPointF>("lugar");
    QTest::addColumn<QString>("bloque");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cartel arriba") << "cartel" << QPointF(480, 20) << "decir" << "¡Hola a todos!";
    QTest::newRow("texto largo") << "personaje" << QPointF(480, 200) << "decir" << largo;
    QTest::newRow("pensar en la esquina") << "personaje" << QPointF(20, 30) << "pensar" << "Mmm…";
    QTest::newRow("abajo a la derecha") << "moneda" << QPointF(950, 535) << "decir_segundos" << largo;
}

void BloquesEnElMotorPrueba::globosAdentroDeLaVista() {
    QFETCH(QString, modelo);
    QFETCH(QPointF, lugar);
    QFETCH(QString, bloque);
    QFETCH(QString, texto);
    Obra obra = obraVacia(TipoDeJuego::DesdeArriba);
    agregar(obra, qPrintable(modelo), lugar, {pila({b("al_empezar"), b(qPrintable(bloque), {texto, "30"})})});
    const Resultado r = jugar(obra, 30, {QStringLiteral("--quieto")});
    QVERIFY2(r.quejas.isEmpty(), qPrintable(r.quejas.mid(0, 5).join('\n')));
    const QByteArrayList lineas = r.corrida.salida.split('\n');
    QByteArrayList globos;
    for (const QByteArray& linea : lineas) {
        if (linea.startsWith("CONDUCTOR globo "))
            globos << linea;
    }
    QCOMPARE(globos.size(), 1);
    const QList<QByteArray> partes = globos.first().split(' ');
    const QRectF caja(partes.value(3).toDouble(), partes.value(4).toDouble(), partes.value(5).toDouble(),
                      partes.value(6).toDouble());
    QVERIFY2(caja.width() > 40 && QRectF(0, 0, 960, 540).contains(caja), qPrintable(QString::fromUtf8(globos.first())));
}

// «Moverme solo hacia …» deja la pieza andando, sea cual sea su modelo y aunque el evento pase
// una sola vez: entre el cuadro 10 y el 60 recorre unos 200 px (velocidad 250 por segundo).
void BloquesEnElMotorPrueba::moverseSoloSigueMoviendo_data() {
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("evento");
    QTest::addColumn<QString>("hacia");
    QTest::addColumn<bool>("copia");
    QTest::newRow("moneda al empezar") << "moneda" << "al_empezar" << "abajo" << false;
    QTest::newRow("pared al empezar") << "pared" << "al_empezar" << "derecha" << false;
    QTest::newRow("cartel al empezar") << "cartel" << "al_empezar" << "derecha" << false;
    QTest::newRow("telón al empezar la escena") << "telon" << "al_empezar_escena" << "izquierda" << false;
    QTest::newRow("moneda todo el tiempo") << "moneda" << "todo_el_tiempo" << "abajo" << false;
    QTest::newRow("personaje al empezar") << "personaje" << "al_empezar" << "abajo" << false;
    QTest::newRow("copias de una moneda que caen") << "moneda" << "al_ser_copia" << "abajo" << true;
}

void BloquesEnElMotorPrueba::moverseSoloSigueMoviendo() {
    QFETCH(QString, modelo);
    QFETCH(QString, evento);
    QFETCH(QString, hacia);
    QFETCH(bool, copia);
    Obra obra = obraVacia(TipoDeJuego::DesdeArriba);
    QList<Pila> guion{pila({bloqueNuevo(evento), b("solo", {hacia})})};
    if (evento == u"al_empezar_escena")
        guion.first().bloques.first().valores = {obra.escenas.first().id};
    if (copia)
        guion = {pila({b("al_empezar"), b("copia")}), pila({b("al_ser_copia"), b("ir_a", {"480", "20"}), b("solo", {hacia})})};
    agregar(obra, qPrintable(modelo), QPointF(480, 150), guion);
    const Resultado r = jugar(obra, 60, {QStringLiteral("--quieto"), QStringLiteral("--mirar_cada=10")});
    QVERIFY2(pruebas::conductorTermino(r.corrida.salida), qPrintable(resumen(r)));
    QVERIFY2(r.quejas.isEmpty(), qPrintable(r.quejas.mid(0, 5).join('\n')));
    const QList<pruebas::Vista> vistas = r.vistas.value(copia ? QStringLiteral("pieza_1/copia") : QStringLiteral("pieza_1"));
    QVERIFY2(vistas.size() >= 6, qPrintable(resumen(r)));
    const QPointF recorrido = vistas.last().lugar - vistas.first().lugar;
    const QPointF rumbo = hacia == u"abajo" ? QPointF(0, 1) : hacia == u"derecha" ? QPointF(1, 0) : QPointF(-1, 0);
    const double avance = QPointF::dotProduct(recorrido, rumbo);
    QVERIFY2(avance > 150 && avance < 250,
             qPrintable(QStringLiteral("del cuadro %1 al %2: %3, %4")
                            .arg(vistas.first().cuadro).arg(vistas.last().cuadro).arg(recorrido.x()).arg(recorrido.y())));
}

// Después de «Terminar el juego» no corre nada más: ni lo que sigue en la pila, ni otra pila que
// esperaba, ni la vuelta siguiente de una repetición.
void BloquesEnElMotorPrueba::terminarElJuegoCortaLoQueSigue_data() {
    QTest::addColumn<QList<Pila>>("guion");
    QTest::addColumn<int>("vueltas");  // cuántas veces se dice «vuelta»
    const Bloque despues = b("decir", {"después de terminar"});
    QTest::newRow("lo que sigue") << QList<Pila>{pila({b("al_empezar"), b("detener"), despues})} << 0;
    QTest::newRow("después de esperar")
        << QList<Pila>{pila({b("al_empezar"), b("esperar", {"0.2"}), b("detener"), despues})} << 0;
    QTest::newRow("dos pilas del mismo evento")
        << QList<Pila>{pila({b("al_empezar"), b("detener")}), pila({b("al_empezar"), despues})} << 0;
    QTest::newRow("otra pila que espera")
        << QList<Pila>{pila({b("al_empezar"), b("esperar", {"0.2"}), b("detener")}),
                       pila({b("al_empezar_escena", {"escena_1"}), b("esperar", {"0.5"}), despues})}
        << 0;
    QTest::newRow("otra pila que espera un sonido")
        << QList<Pila>{pila({b("al_empezar"), b("detener")}),
                       pila({b("al_empezar_escena", {"escena_1"}), b("sonar_esperar", {"campana"}), despues})}
        << 0;
    QTest::newRow("otra pila que dice un rato")
        << QList<Pila>{pila({b("al_empezar"), b("esperar", {"0.1"}), b("detener")}),
                       pila({b("al_empezar_escena", {"escena_1"}), b("decir_segundos", {"hola", "0.5"}), despues})}
        << 0;
    QTest::newRow("adentro de una repetición")
        << QList<Pila>{pila({b("al_empezar"), b("repetir", {"3"}, {b("decir", {"vuelta"}), b("detener")}), despues})}
        << 1;
    QTest::newRow("todo el tiempo") << QList<Pila>{pila({b("todo_el_tiempo"), b("decir", {"vuelta"}), b("detener"), despues})}
                                    << 1;
}

void BloquesEnElMotorPrueba::terminarElJuegoCortaLoQueSigue() {
    QFETCH(QList<Pila>, guion);
    QFETCH(int, vueltas);
    Obra obra = obraVacia(TipoDeJuego::DeCostado);
    agregar(obra, "personaje", QPointF(300, 300), guion);
    const Resultado r = jugar(obra, 120, {QStringLiteral("--quieto")});
    QVERIFY2(pruebas::conductorTermino(r.corrida.salida), qPrintable(resumen(r)));
    QVERIFY2(r.quejas.isEmpty(), qPrintable(r.quejas.mid(0, 5).join('\n')));
    QVERIFY2(!r.corrida.salida.contains("después de terminar"), qPrintable(resumen(r)));
    QCOMPARE(int(r.corrida.salida.count("Personaje: vuelta")), vueltas);
}

MI_TOLVO_PRUEBA(BloquesEnElMotorPrueba)
#include "bloques_en_el_motor_prueba.moc"
