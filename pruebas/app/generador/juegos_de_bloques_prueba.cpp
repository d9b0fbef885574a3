// Obras enteras en el motor de verdad: cada bloque del catálogo al menos una vez, cada clase
// de pieza y los tres tipos de juego, jugadas con teclas y clics sin que el motor se queje; y
// lo que manda el puente de sensores llega al juego que corre (una pieza movida por un sensor
// se mueve, una orden de un bloque llega a la placa).

#include "juego_real.h"

#include "app/generador/armado.h"
#include "comun/prueba.h"
#include "conexion/placa.h"
#include "conexion/puente.h"

#include <QEventLoop>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

using namespace quimbal;

namespace {

// Los eventos que pasan en un juego jugado con teclas y clics, con su valor.
const QList<QPair<QString, QString>>& eventos() {
    static const QList<QPair<QString, QString>> lista{
        {"al_empezar", {}},       {"todo_el_tiempo", {}},       {"al_clic", {}},          {"cada", "0.5"},
        {"al_apretar", "espacio"}, {"al_recibir", "¡Ganaste!"}, {"al_empezar_escena", "escena_2"},
        {"al_tocarme", {}},       {"al_ser_copia", {}},         {"al_sensor", "luz"}};
    return lista;
}

// Bloques que cortan el juego para todos: solo donde pasan de vez en cuando.
bool cortaElJuego(const QString& id) {
    return id == QLatin1String("de_nuevo") || id == QLatin1String("detener") || id == QLatin1String("desaparecer") ||
           id == QLatin1String("esconder") || id == QLatin1String("copia");
}

// Una obra con una pieza de cada modelo; cada bloque del catálogo va a una de las piezas a las
// que sirve y debajo de uno de los eventos, rotando con `corrimiento` para que cada fila los
// reparta distinto. Los eventos encabezan cada uno una pila de alguna pieza.
Obra obraCompleta(TipoDeJuego tipo, int corrimiento) {
    Obra obra;
    obra.cambiarTipo(tipo);
    obra.escenas.append(Escena{"escena_2", "Escena 2", QColor(Qt::yellow), {}});
    int x = 60;
    for (const Modelo& modelo : biblioteca()) {
        Pieza& pieza = obra.agregar(modelo.id, QPointF(x, 120 + (x % 3) * 120));
        pieza.guion.clear();
        x += 80;
    }
    int n = corrimiento;
    for (const DefBloque& def : catalogo()) {
        if (def.forma == 0)
            continue;
        QList<Pieza*> sirve;
        for (Pieza& pieza : obra.piezas) {
            if (sirveEn(def, pieza.modelo))
                sirve.append(&pieza);
        }
        Pieza& pieza = *sirve.at(n % sirve.size());
        Bloque bloque = bloqueNuevo(def.id);
        for (int i = 0; i < def.huecos.size(); ++i) {
            if (def.huecos.at(i).tipo == TipoHueco::Pieza)
                bloque.valores[i] = obra.piezas.at((n + 1) % obra.piezas.size()).id;
        }
        if (def.forma == 2)
            bloque.dentro = {bloqueNuevo(QStringLiteral("girar"))};
        // Los que cortan el juego, en un clic o en la barra; los demás rotan por todos los eventos.
        const QPair<QString, QString> evento =
            cortaElJuego(def.id) ? eventos().at(n % 2 == 0 ? 2 : 4) : eventos().at(n % eventos().size());
        const DefBloque* cabeza = defBloque(evento.first);
        if (!sirveEn(*cabeza, pieza.modelo)) {
            pieza.guion.append(Pila{{}, {bloqueNuevo(QStringLiteral("al_empezar")), bloque}});
        } else {
            Bloque primero = bloqueNuevo(evento.first);
            if (!evento.second.isEmpty())
                primero.valores[0] = evento.second;
            pieza.guion.append(Pila{{}, {primero, bloque}});
        }
        ++n;
    }
    // Cada evento al menos una vez, en la primera pieza a la que sirve.
    for (const auto& evento : eventos()) {
        for (Pieza& pieza : obra.piezas) {
            if (!sirveEn(*defBloque(evento.first), pieza.modelo))
                continue;
            Bloque primero = bloqueNuevo(evento.first);
            if (!evento.second.isEmpty())
                primero.valores[0] = evento.second;
            pieza.guion.append(Pila{{}, {primero, bloqueNuevo(QStringLiteral("girar"))}});
            break;
        }
    }
    return obra;
}

}  // namespace

class JuegosDeBloquesPrueba : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MI_TOLVO_PIDE_MOTOR_REAL(); }
    void obrasCompletas();
    void elPuenteLlegaAlJuego();
};

void JuegosDeBloquesPrueba::obrasCompletas() {
    QList<Obra> obras;
    QStringList nombres;
    for (const TipoDeJuego tipo : {TipoDeJuego::DeCostado, TipoDeJuego::DesdeArriba, TipoDeJuego::EnElEspacio}) {
        for (int corrimiento = 0; corrimiento < 2; ++corrimiento) {
            obras.append(obraCompleta(tipo, corrimiento));
            nombres << QStringLiteral("tipo %1, reparto %2").arg(int(tipo)).arg(corrimiento);
        }
    }
    // Lo que cubren: cada bloque y cada modelo.
    QSet<QString> bloques, modelos;
    for (const Obra& obra : obras) {
        for (const Pieza& pieza : obra.piezas) {
            modelos.insert(pieza.modelo);
            for (const Pila& pila : pieza.guion)
                recorrer(pila.bloques, [&bloques](const Bloque& b) { bloques.insert(b.id); });
        }
    }
    QCOMPARE(bloques.size(), catalogo().size());
    QCOMPARE(modelos.size(), biblioteca().size());

    QTemporaryDir raiz;
    const QList<pruebas::Jugada> jugadas = pruebas::jugarVarias(obras, raiz.path(), 600, 1, 6);
    for (int i = 0; i < jugadas.size(); ++i) {
        QVERIFY2(jugadas.at(i).termino, qPrintable(nombres.at(i) + "\n" + QString::fromUtf8(jugadas.at(i).salida.left(3000))));
        QVERIFY2(jugadas.at(i).quejas.isEmpty(), qPrintable(nombres.at(i) + ": " + jugadas.at(i).quejas.mid(0, 8).join('\n')));
    }
}

// Con los sensores de prueba: al principio la placa no midió nada (la moneda que se mueve con
// «si la distancia es menos que 20» no se mueve), después 100 (tampoco) y después 10 (se mueve).
// La orden del robot que da un bloque llega a la placa.
void JuegosDeBloquesPrueba::elPuenteLlegaAlJuego() {
    Obra obra;
    obra.cambiarTipo(TipoDeJuego::DesdeArriba);
    Pieza& moneda = obra.agregar(QStringLiteral("moneda"), QPointF(300, 200));
    Bloque si = bloqueNuevo(QStringLiteral("si_sensor"));
    si.dentro = {bloqueNuevo(QStringLiteral("mover"))};
    si.dentro.first().valores = {QStringLiteral("2"), QStringLiteral("derecha")};
    moneda.guion = {Pila{{}, {bloqueNuevo(QStringLiteral("todo_el_tiempo")), si}}};
    const QString idMoneda = moneda.id;  // agregar otra pieza mueve la lista
    Pieza& personaje = obra.agregar(QStringLiteral("personaje"), QPointF(100, 300));
    Bloque cuando = bloqueNuevo(QStringLiteral("al_sensor"));  // luz < 30
    Bloque irA = bloqueNuevo(QStringLiteral("ir_a"));
    irA.valores = {QStringLiteral("700"), QStringLiteral("100")};
    personaje.guion = {Pila{{}, {cuando, irA}},
                       Pila{{}, {bloqueNuevo(QStringLiteral("al_empezar")), bloqueNuevo(QStringLiteral("robot_mover"))}}};
    const QString idPersonaje = personaje.id;

    QTemporaryDir raiz;
    const QString carpeta = raiz.filePath(QStringLiteral("juego"));
    QVERIFY(pruebas::escribirJuegoConConductor(obra, carpeta));
    Puente puente;
    QVERIFY(puente.puerto() != 0);
    auto* placa = new PlacaSimulada;
    puente.usar(placa);
    QSignalSpy ordenes(placa, &PlacaSimulada::ordenRecibida);

    QProcess motor;
    motor.setProcessChannelMode(QProcess::MergedChannels);
    motor.start(pruebas::motorReal(), QStringList{"--headless", "--path", carpeta, "--"} + puente.argumentosDelJuego() +
                                          QStringList{"--cuadros=360", "--quieto", "--mirar_cada=10"});
    QVERIFY(motor.waitForStarted(30000));
    // El juego anda a 60 cuadros por segundo de reloj: los valores llegan hacia el cuadro 90 y el 180.
    QTimer::singleShot(1500, placa, [placa] { placa->poner(QStringLiteral("distancia"), QStringLiteral("100")); });
    QTimer::singleShot(3000, placa, [placa] {
        placa->poner(QStringLiteral("distancia"), QStringLiteral("10"));
        placa->poner(QStringLiteral("luz"), QStringLiteral("10"));
    });
    QEventLoop lazo;
    connect(&motor, &QProcess::finished, &lazo, &QEventLoop::quit);
    QTimer::singleShot(60000, &lazo, &QEventLoop::quit);
    lazo.exec();
    QVERIFY2(motor.state() == QProcess::NotRunning, "el juego no terminó");
    const QByteArray salida = motor.readAll();
    QVERIFY2(pruebas::quejasDelMotor(salida).isEmpty(), qPrintable(pruebas::quejasDelMotor(salida).join('\n')));

    const QHash<QString, QList<pruebas::Vista>> vistas = pruebas::vistasDelConductor(salida);
    const QList<pruebas::Vista> deLaMoneda = vistas.value(idMoneda);
    const QList<pruebas::Vista> delPersonaje = vistas.value(idPersonaje);
    QVERIFY2(deLaMoneda.size() >= 30 && delPersonaje.size() >= 30, salida.constData());
    for (const pruebas::Vista& v : deLaMoneda) {
        if (v.cuadro <= 60)  // antes de la primera medida
            QVERIFY2(qAbs(v.lugar.x() - 300) < 0.5, qPrintable(QStringLiteral("cuadro %1: x %2").arg(v.cuadro).arg(v.lugar.x())));
    }
    QVERIFY2(deLaMoneda.last().lugar.x() > 400, qPrintable(QString::number(deLaMoneda.last().lugar.x())));
    QCOMPARE(delPersonaje.first().lugar.x(), 100.0);
    QCOMPARE(delPersonaje.last().lugar, QPointF(700, 100));
    QVERIFY(!ordenes.isEmpty());
    QCOMPARE(ordenes.first().value(0).toString(), QStringLiteral("mover"));
    QCOMPARE(ordenes.first().value(1).toString(), QStringLiteral("adelante,50"));
}

MI_TOLVO_PRUEBA(JuegosDeBloquesPrueba)
#include "juegos_de_bloques_prueba.moc"
