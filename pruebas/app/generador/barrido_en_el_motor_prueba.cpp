// Cada juego que sale de los bloques, en el motor de verdad: cada bloque × cada modelo al que
// sirve × cada tipo de juego, con valores de fábrica y con valores raros o que ya no sirven.
// Cada juego se juega unos cientos de cuadros con teclas y clics, y el motor no se queja.
//
// Para que entre en el tiempo de una corrida de todas las pruebas, cada bloque × modelo × clase
// de valores se juega en uno de los tres tipos de juego, rotando; la rotación empieza según la
// cantidad de commits de la rama, para que tres commits seguidos jueguen los tres tipos de cada
// uno (BARRIDO_VUELTA=N la fija, para repetir una corrida). A mano, BARRIDO_TODO=1 juega
// los tres tipos de cada uno (tres veces más); BARRIDO_CUADROS y BARRIDO_MOTORES lo corren más
// largo o con más motores; BARRIDO_MUESTRA=N juega uno de cada N de los elegidos y BARRIDO_SOLO,
// los que tienen ese texto en el nombre.

#include "juego_real.h"
#include "valores_dificiles.h"

#include "comun/prueba.h"

#include <QDate>
#include <QElapsedTimer>
#include <QProcess>

using namespace quimbal;
using pruebas::valorDificil;

namespace {

// De fábrica el hueco de pieza queda vacío: se elige la otra pieza, como haría un chico.
Bloque bloqueDe(const DefBloque& def, bool dificil) {
    Bloque bloque = bloqueNuevo(def.id);
    for (int i = 0; i < def.huecos.size(); ++i) {
        if (dificil)
            bloque.valores[i] = valorDificil(def.huecos.at(i).tipo);
        else if (def.huecos.at(i).tipo == TipoHueco::Pieza)
            bloque.valores[i] = QStringLiteral("pieza_2");
    }
    if (def.forma == 2)
        bloque.dentro = {bloqueNuevo(QStringLiteral("girar"))};
    if (def.forma == 2 && dificil)
        bloque.dentro = {bloqueNuevo(QStringLiteral("mostrar")), bloqueNuevo(QStringLiteral("saltar"))};
    return bloque;
}

QList<Pila> pilasCon(const DefBloque& def, bool dificil) {
    const Bloque bloque = bloqueDe(def, dificil);
    if (def.forma == 0)
        return {Pila{{}, {bloque, bloqueNuevo(QStringLiteral("girar")), bloqueNuevo(QStringLiteral("sonar"))}}};
    return pruebas::bajoCadaEvento(bloque, dificil);
}

// La pieza con el bloque, otra pieza que la toca y un personaje que camina con las flechas.
Obra obraPara(const Modelo& modelo, int tipo, const DefBloque& def, bool dificil) {
    Obra obra;
    obra.cambiarTipo(static_cast<TipoDeJuego>(tipo));
    obra.escenas.append(Escena{"escena_2", "Escena 2", QColor(Qt::white), {}});
    obra.recursos = {Recurso{"gato", TipoRecurso::Imagen, "gato.png"},
                     Recurso{"ladrido", TipoRecurso::Sonido, "ladrido.ogg"},
                     Recurso{"tema", TipoRecurso::Musica, "tema.mp3"}};
    Pieza& pieza = obra.agregar(modelo.id, QPointF(480, 300));
    pieza.imagen = dificil ? QStringLiteral("gato") : QString();
    pieza.guion = pilasCon(def, dificil);
    Pieza& otra = obra.agregar(QStringLiteral("personaje"), QPointF(440, 300));
    otra.nombre = QStringLiteral("Otra");
    return obra;
}

struct Caso {
    QString nombre;
    Obra obra;
};

// Todos los tipos de juego, o uno solo por bloque × modelo × clase de valores, desde `vuelta`.
QList<Caso> casos(bool todosLosTipos, int vuelta) {
    QList<Caso> todos;
    for (const DefBloque& def : catalogo()) {
        for (const Modelo& modelo : biblioteca()) {
            if (!sirveEn(def, modelo.id))
                continue;
            for (const bool dificil : {false, true}) {
                for (int tipo = 0; tipo < 3; ++tipo) {
                    if (!todosLosTipos && tipo != vuelta % 3)
                        continue;
                    todos.append({QStringLiteral("%1-%2-%3%4").arg(def.id, modelo.id).arg(tipo).arg(dificil ? "-raro" : ""),
                                  obraPara(modelo, tipo, def, dificil)});
                }
                ++vuelta;
            }
        }
    }
    return todos;
}

int delEntorno(const char* nombre, int siNo) {
    bool bien = false;
    const int valor = qEnvironmentVariableIntValue(nombre, &bien);
    return bien && valor > 0 ? valor : siNo;
}

// Dónde empieza la rotación: BARRIDO_VUELTA, o los commits hasta el de las fuentes; sin git,
// el día, que también va cambiando.
int vueltaDeLaCorrida() {
    bool bien = false;
    const int dada = qEnvironmentVariableIntValue("BARRIDO_VUELTA", &bien);
    if (bien)
        return dada;
    QProcess git;
    git.start(QStringLiteral("git"), {QStringLiteral("-C"), QStringLiteral(MI_TOLVO_FUENTES), QStringLiteral("rev-list"),
                                      QStringLiteral("--count"), QStringLiteral("HEAD")});
    if (git.waitForFinished(60000) && git.exitStatus() == QProcess::NormalExit && git.exitCode() == 0) {
        const int commits = git.readAllStandardOutput().trimmed().toInt(&bien);
        if (bien)
            return commits;
    }
    return int(QDate::currentDate().toJulianDay() % 3);
}

}  // namespace

class BarridoEnElMotorPrueba : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MI_TOLVO_PIDE_MOTOR_REAL(); }
    void cadaJuegoCorreSinQuejas();
};

void BarridoEnElMotorPrueba::cadaJuegoCorreSinQuejas() {
    const int cuadros = delEntorno("BARRIDO_CUADROS", 300);
    const int motores = delEntorno("BARRIDO_MOTORES", 6);
    const int muestra = delEntorno("BARRIDO_MUESTRA", 1);
    const bool todosLosTipos = qEnvironmentVariableIntValue("BARRIDO_TODO") > 0;
    const int vuelta = (vueltaDeLaCorrida() % 3 + 3) % 3;
    qInfo("BARRIDO_VUELTA=%d la repite", vuelta);
    const QList<Caso> todos = casos(todosLosTipos, vuelta);
    QVERIFY(todos.size() > (todosLosTipos ? 3000 : 1000));
    // BARRIDO_SOLO=texto juega solo los casos cuyo nombre lo tiene (por ejemplo «copia-enemigo»).
    const QString solo = qEnvironmentVariable("BARRIDO_SOLO");
    QList<Caso> elegidos;
    for (int i = 0; i < todos.size(); i += muestra) {
        if (todos.at(i).nombre.contains(solo))
            elegidos.append(todos.at(i));
    }
    QList<Obra> obras;
    for (const Caso& caso : elegidos)
        obras.append(caso.obra);

    QTemporaryDir raiz;
    QElapsedTimer reloj;
    reloj.start();
    const QList<pruebas::Jugada> jugadas = pruebas::jugarVarias(obras, raiz.path(), cuadros, 40, motores);
    // BARRIDO_VER=i muestra lo que escribió el motor en el juego i.
    if (qEnvironmentVariableIsSet("BARRIDO_VER")) {
        const int ver = qEnvironmentVariableIntValue("BARRIDO_VER");
        if (ver >= 0 && ver < jugadas.size())
            qInfo().noquote() << elegidos.at(ver).nombre << "\n" << jugadas.at(ver).salida;
    }
    QStringList fallas;
    int limpios = 0;
    for (int i = 0; i < jugadas.size(); ++i) {
        const pruebas::Jugada& jugada = jugadas.at(i);
        if (jugada.termino && jugada.quejas.isEmpty()) {
            ++limpios;
            continue;
        }
        fallas << elegidos.at(i).nombre + QStringLiteral(": ") +
                      (jugada.quejas.isEmpty() ? QStringLiteral("no llegó al final") : jugada.quejas.mid(0, 3).join(QStringLiteral(" | ")));
    }
    qInfo("%d juegos de %d cuadros, %d sin quejas, en %.1f s", int(jugadas.size()), cuadros, limpios,
          reloj.elapsed() / 1000.0);
    QVERIFY2(fallas.isEmpty(), qPrintable(QString::number(fallas.size()) + QStringLiteral(" con quejas:\n") +
                                          fallas.mid(0, 40).join(QLatin1Char('\n'))));
}

MI_TOLVO_PRUEBA(BarridoEnElMotorPrueba)
#include "barrido_en_el_motor_prueba.moc"
