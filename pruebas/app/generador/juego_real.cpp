/*
 * Turns works into games on disk, runs them in engine processes and reads the results out of the
 * text they print. jugarVarias drives the rounds: it deals the pending works into lotes, has each
 * lote written as one project with a subfolder per game, runs the lotes side by side and cuts each
 * output into one part per game. A game counts as finished when its part holds the conductor's
 * closing line. Works left behind by an engine that fell or ran out of time go back to the pending
 * list for another round.
 */
#include "juego_real.h"

#include "app/generador/proyecto_de_obra.h"
#include "comun/prueba.h"
#include "comun/tablas.h"
#include "lenguaje/motor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <memory>

namespace pruebas {

namespace {

void agregarConductor(quimbal::Proyecto& proyecto) {
    proyecto.autoloads.insert(QStringLiteral("Conductor"), QStringLiteral("conductor.gd"));
}

// El conductor se escribe aparte: los nombres que declara no cuentan para traducir los guiones.
bool preparar(const quimbal::Proyecto& proyecto, const QString& carpeta) {
    // The Conductor entry in autoloads decides whether conductor.gd is written as well, so
    // agregarConductor has to run first. An empty conductor.gd counts as failure.
    quimbal::Motor motor(motorReal(), &traductorIncluido(), nullptr);
    if (!motor.preparar(proyecto, carpeta))
        return false;
    if (!proyecto.autoloads.contains(QStringLiteral("Conductor")))
        return true;
    const QByteArray conductor = leerArchivo(QFINDTESTDATA("conductor.gd"));
    return !conductor.isEmpty() && escribirArchivo(carpeta + QStringLiteral("/conductor.gd"), conductor);
}

// Un juego de un lote en su carpeta juego_N/: sus escenas nombran sus archivos ahí adentro.
// Los autocargados y los sonidos van una sola vez, en la raíz del lote.
bool prepararEnLote(const quimbal::Obra& obra, const QString& lote, int n) {
    quimbal::Proyecto proyecto = quimbal::generarProyecto(obra, QString());
    const QString sub = QStringLiteral("juego_%1").arg(n);
    if (n == 0) {
        quimbal::Proyecto raiz = proyecto;
        raiz.escena = sub + QStringLiteral("/escenario.tscn");
        raiz.archivos.clear();
        // Iterating proyecto, which agregarConductor does not touch here, keeps conductor.gd from
        // being stored with empty content.
        for (const QString& guion : proyecto.autoloads)
            raiz.archivos.insert(guion, proyecto.archivos.value(guion));
        agregarConductor(raiz);
        if (!preparar(raiz, lote))
            return false;
    }
    proyecto.copias.clear();
    for (auto it = proyecto.archivos.begin(); it != proyecto.archivos.end(); ++it) {
        if (it.key().endsWith(QLatin1String(".tscn")))
            it.value().replace(QStringLiteral("path=\"res://"), QStringLiteral("path=\"res://") + sub + QLatin1Char('/'));
    }
    const QString carpeta = QDir(lote).filePath(sub);
    // The root holds the one project.godot of the lote, so the one written here is removed; not
    // finding it counts as failure.
    return preparar(proyecto, carpeta) && QFile::remove(carpeta + QStringLiteral("/project.godot"));
}

// La salida de un lote, cortada en la de cada juego.
QList<QByteArray> porJuego(const QByteArray& salida, int juegos) {
    QList<QByteArray> partes(juegos);
    int actual = 0;
    for (const QByteArray& linea : salida.split('\n')) {
        // The prefix is 16 characters long, so "CONDUCTOR juego 2" gives 2, and a number too high
        // is held to the last game. Lines before the first mark go to game 0, and a game never
        // reached keeps an empty part.
        if (linea.startsWith("CONDUCTOR juego "))
            actual = qBound(0, linea.mid(16).trimmed().toInt(), juegos - 1);
        partes[actual] += linea + '\n';
    }
    return partes;
}

}  // namespace

bool escribirJuegoConConductor(const quimbal::Obra& obra, const QString& carpeta) {
    quimbal::Proyecto proyecto = quimbal::generarProyecto(obra, QString());
    agregarConductor(proyecto);
    return preparar(proyecto, carpeta);
}

QList<Jugada> jugarVarias(const QList<quimbal::Obra>& obras, const QString& carpeta, int cuadros, int porMotor,
                          int aLaVez) {
    // porMotor and aLaVez must be at least 1. The rounds come to an end because each unfinished
    // lote either drops the game that failed or marks a new slow one, which then runs alone.
    QList<Jugada> jugadas(obras.size());
    QList<int> pendientes;
    for (int i = 0; i < obras.size(); ++i)
        pendientes.append(i);
    QSet<int> lentos;
    int vuelta = 0;
    while (!pendientes.isEmpty()) {
        // Cada lote: las obras que tiene, en orden. Repartidas salteadas: las obras vecinas se
        // parecen, y las lentas (muchas copias) no caen todas en el mismo motor.
        // Los que no terminaron a tiempo en un lote van solos, con más tiempo.
        QList<int> enLotes;
        QList<QList<int>> lotes;
        for (const int i : std::as_const(pendientes)) {
            if (lentos.contains(i))
                lotes.append(QList<int>{i});
            else
                enLotes.append(i);
        }
        const bool conLentos = !lotes.isEmpty();
        // Rounds up: 7 works with porMotor 3 give (7 + 2) / 3 = 3 lotes.
        const int cuantos = int((enLotes.size() + porMotor - 1) / porMotor);
        for (int l = 0; l < cuantos; ++l)
            lotes.append(QList<int>());
        // The lotes of slow games come first, so dealing starts after them: with 2 of those and 3
        // new ones, entries 0 to 6 go to lotes 2, 3, 4, 2, 3, 4, 2.
        for (int i = 0; i < enLotes.size(); ++i)
            lotes[lotes.size() - cuantos + i % cuantos].append(enLotes.at(i));
        pendientes.clear();
        QList<QStringList> argumentos;
        for (int l = 0; l < lotes.size(); ++l) {
            const QString lote = QDir(carpeta).filePath(QStringLiteral("lote_%1_%2").arg(vuelta).arg(l));
            for (int j = 0; j < lotes.at(l).size(); ++j) {
                if (!prepararEnLote(obras.at(lotes.at(l).at(j)), lote, j))
                    qWarning("no se pudo escribir el juego %d", lotes.at(l).at(j));
            }
            argumentos.append(argumentosDeJugada(lote, cuadros, {QStringLiteral("--juegos=%1").arg(lotes.at(l).size())}));
        }
        // One slow game in the round gives all its lotes 900 seconds; otherwise porMotor 20 means
        // 240 + 60 = 300 seconds per engine.
        const QList<Corrida> corridas = correrVarios(argumentos, aLaVez, conLentos ? 900000 : 240000 + 3000 * porMotor);
        for (int l = 0; l < lotes.size(); ++l) {
            const QList<int>& lote = lotes.at(l);
            const QList<QByteArray> partes = porJuego(corridas.at(l).salida, lote.size());
            for (int j = 0; j < lote.size(); ++j) {
                Jugada& jugada = jugadas[lote.at(j)];
                jugada.salida = partes.at(j);
                jugada.quejas = quejasDelMotor(partes.at(j));
                jugada.termino = conductorTermino(partes.at(j));
                if (jugada.termino)
                    continue;
                // Uno lento en un lote se vuelve a jugar solo; los que seguían, en otro lote.
                if (!corridas.at(l).termino && lote.size() > 1) {
                    // If lote {4, 9, 2} runs out of time in 9, work 4 keeps its result, 9 is
                    // marked slow, and 9 and 2 return to pending. Had the engine fallen instead,
                    // just 2 would return and 9 would stay unfinished.
                    lentos.insert(lote.at(j));
                    pendientes += lote.mid(j);
                    break;
                }
                // Este hizo caer (o colgar) al motor.
                if (!corridas.at(l).termino)
                    jugada.quejas << QStringLiteral("el motor no terminó a tiempo");
                pendientes += lote.mid(j + 1);
                break;
            }
            QDir(QDir(carpeta).filePath(QStringLiteral("lote_%1_%2").arg(vuelta).arg(l))).removeRecursively();
        }
        ++vuelta;
    }
    return jugadas;
}

QStringList argumentosDeJugada(const QString& carpeta, int cuadros, const QStringList& delJuego) {
    QStringList lista{QStringLiteral("--headless"), QStringLiteral("--path"), carpeta, QStringLiteral("--fixed-fps"),
                      QStringLiteral("60"), QStringLiteral("--"), QStringLiteral("--cuadros=%1").arg(cuadros)};
    return lista + delJuego;
}

QList<Corrida> correrVarios(const QList<QStringList>& argumentos, int aLaVez, int msMaximo) {
    QList<Corrida> corridas(argumentos.size());
    struct EnCurso {
        int indice;
        std::unique_ptr<QProcess> proceso;
        QElapsedTimer reloj;
    };
    std::vector<EnCurso> enCurso;
    int siguiente = 0;
    while (siguiente < argumentos.size() || !enCurso.empty()) {
        while (siguiente < argumentos.size() && int(enCurso.size()) < aLaVez) {
            EnCurso nuevo{siguiente, std::make_unique<QProcess>(), {}};
            nuevo.proceso->setProcessChannelMode(QProcess::MergedChannels);
            nuevo.proceso->start(motorReal(), argumentos.at(siguiente));
            nuevo.reloj.start();
            enCurso.push_back(std::move(nuevo));
            ++siguiente;
        }
        enCurso.front().proceso->waitForFinished(20);
        for (auto it = enCurso.begin(); it != enCurso.end();) {
            QProcess& proceso = *it->proceso;
            // With no event loop running here, a wait of even 0 ms collects output and notices
            // that a process has ended.
            proceso.waitForReadyRead(0);
            const bool paso = it->reloj.elapsed() > msMaximo;
            if (proceso.state() != QProcess::NotRunning && !paso) {
                ++it;
                continue;
            }
            Corrida& corrida = corridas[it->indice];
            // Here termino means that the process is no longer running, even after a crash;
            // jugarVarias tells a fallen engine from a hung one by it.
            corrida.termino = proceso.state() == QProcess::NotRunning;
            if (!corrida.termino) {
                proceso.kill();
                proceso.waitForFinished(5000);
            }
            corrida.salida = proceso.readAll();
            corrida.codigo = proceso.exitCode();
            // Output and exit code must be taken before this, since erase destroys the process.
            it = enCurso.erase(it);
        }
    }
    return corridas;
}

QStringList quejasDelMotor(const QByteArray& salida) {
    static const QRegularExpression queja(
        QStringLiteral("^(USER )?(ERROR|SCRIPT ERROR|WARNING|SCRIPT WARNING|Parse Error|Stack)"));
    QStringList quejas;
    const QStringList lineas = QString::fromUtf8(salida).split(QLatin1Char('\n'));
    for (int i = 0; i < lineas.size(); ++i) {
        if (!queja.match(lineas.at(i)).hasMatch())
            continue;
        QString texto = lineas.at(i).trimmed();
        // "ERROR: x" followed by "at: f (a.cpp:1)" gives "ERROR: x (at: f (a.cpp:1))". The at:
        // line does not match queja itself, so it is not counted twice.
        if (i + 1 < lineas.size() && lineas.at(i + 1).trimmed().startsWith(QLatin1String("at:")))
            texto += QStringLiteral(" (") + lineas.at(i + 1).trimmed() + QLatin1Char(')');
        quejas << texto;
    }
    return quejas;
}

QHash<QString, QList<Vista>> vistasDelConductor(const QByteArray& salida) {
    // Accepting inf and nan keeps a piece with such a position in the result. "CONDUCTOR pieza
    // moneda 90 300.5 200 true false" gives moneda in frame 90 at (300.5, 200), visible and not a
    // copy.
    static const QRegularExpression linea(QStringLiteral(
        "^CONDUCTOR pieza (\\S*) (\\d+) (-?[\\d.]+|-?inf|nan) (-?[\\d.]+|-?inf|nan) (true|false) (true|false)$"),
        QRegularExpression::MultilineOption);
    QHash<QString, QList<Vista>> vistas;
    for (auto m = linea.globalMatch(QString::fromUtf8(salida)); m.hasNext();) {
        const QRegularExpressionMatch una = m.next();
        const bool copia = una.captured(6) == QLatin1String("true");
        Vista vista{una.captured(2).toInt(), QPointF(una.captured(3).toDouble(), una.captured(4).toDouble()),
                    una.captured(5) == QLatin1String("true"), copia};
        // The copies of a piece share one key, as in moneda/copia, so a frame can appear there
        // more than once.
        vistas[copia ? una.captured(1) + QStringLiteral("/copia") : una.captured(1)].append(vista);
    }
    return vistas;
}

bool conductorTermino(const QByteArray& salida) {
    // The mark is found anywhere in the text, so the output of a lote has to be cut with porJuego
    // first; otherwise one game's end would count for the rest.
    return salida.contains("CONDUCTOR fin");
}

}  // namespace pruebas
