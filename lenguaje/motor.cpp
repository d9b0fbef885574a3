#include "lenguaje/motor.h"

#include "lenguaje/traductor.h"
#include "plataforma/anfitrion.h"
#include "plataforma/proceso.h"
#include "plataforma/teclado_del_juego.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <utility>

namespace quimbal {

namespace {

// ---- La carpeta del juego ----

// Dentro de un valor entre comillas de project.godot la barra invertida escapa y la comilla
// cierra: ninguna de las dos puede pasar tal cual. Un salto de línea agregaría un renglón.
QString entreComillas(QString texto) {
    texto.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    return texto.replace(u'\\', u'/').replace(u'"', u'\'');
}

QString configuracion(const Proyecto& proyecto) {
    QString texto =
        QStringLiteral("config_version=5\n"
                       "\n"
                       "[application]\n"
                       "config/name=\"%1\"\n"
                       "run/main_scene=\"res://%2\"\n"
                       "config/features=PackedStringArray(\"4.6\", \"GL Compatibility\")\n"
                       "boot_splash/show_image=false\n"
                       "boot_splash/bg_color=Color(1, 1, 1, 1)\n"
                       "\n"
                       "[display]\n"
                       "window/size/viewport_width=%3\n"
                       "window/size/viewport_height=%4\n"
                       "window/stretch/mode=\"canvas_items\"\n"
                       "window/stretch/aspect=\"keep\"\n"
                       "\n"
                       "[rendering]\n"
                       "renderer/rendering_method=\"gl_compatibility\"\n"
                       "renderer/rendering_method.mobile=\"gl_compatibility\"\n")
            .arg(entreComillas(proyecto.nombre), entreComillas(proyecto.escena), QString::number(proyecto.ancho),
                 QString::number(proyecto.alto));
    if (!proyecto.autoloads.isEmpty()) {
        texto += QStringLiteral("\n[autoload]\n");
        QStringList nombres = proyecto.autoloads.keys();
        nombres.sort();  // la tabla no tiene orden: así cada escritura da el mismo archivo
        for (const QString& nombre : nombres)
            texto += QStringLiteral("%1=\"*res://%2\"\n").arg(nombre, entreComillas(proyecto.autoloads.value(nombre)));
    }
    return texto + proyecto.extra;
}

// La ruta en disco de `ruta` dentro de la carpeta, o vacía cuando es absoluta o sale de ella:
// nada de una descripción puede escribir ni borrar afuera de la carpeta del juego.
QString adentro(const QString& carpeta, const QString& ruta) {
    const bool conUnidad = ruta.size() > 1 && ruta.at(1) == u':';
    if (ruta.isEmpty() || QDir::isAbsolutePath(ruta) || ruta.startsWith(u'/') || ruta.startsWith(u'\\') || conUnidad)
        return {};
    const QDir base(QDir::cleanPath(QDir(carpeta).absolutePath()));
    const QString completa = QDir::cleanPath(base.filePath(ruta));
    const QString relativa = base.relativeFilePath(completa);
    if (relativa.isEmpty() || relativa == QLatin1String(".") || relativa == QLatin1String("..") ||
        relativa.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relativa))
        return {};
    return completa;
}

// Si el archivo ya tiene justo esos bytes. Leer es más barato que escribir, y lo que no cambió
// queda con su fecha: el motor no lo vuelve a mirar.
bool yaTiene(const QString& ruta, const QByteArray& bytes) {
    QFile archivo(ruta);
    return archivo.size() == bytes.size() && archivo.open(QIODevice::ReadOnly) && archivo.readAll() == bytes;
}

bool escribirArchivo(const QString& carpeta, const QString& ruta, const QString& texto) {
    const QString destino = adentro(carpeta, ruta);
    if (destino.isEmpty())
        return false;
    const QByteArray bytes = texto.toUtf8();
    if (yaTiene(destino, bytes))
        return true;
    QDir().mkpath(QFileInfo(destino).absolutePath());
    QFile archivo(destino);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return archivo.write(bytes) == bytes.size() && archivo.error() == QFileDevice::NoError;
}

bool copiar(const QString& carpeta, const QString& destino, const QString& origen) {
    const QString ruta = adentro(carpeta, destino);
    if (ruta.isEmpty())
        return false;
    // El destino se borra antes de copiar: si fuera el mismo archivo se perdería el original.
    const QFileInfo deOrigen(origen);
    const QFileInfo deDestino(ruta);
    if (deOrigen.exists() && deDestino.exists() && deOrigen.canonicalFilePath() == deDestino.canonicalFilePath())
        return false;
    // Una copia de una corrida anterior que no cambió no se vuelve a hacer.
    if (deDestino.isFile() && !deDestino.isSymLink() && deDestino.size() == deOrigen.size()) {
        QFile leido(origen);
        if (leido.open(QIODevice::ReadOnly) && yaTiene(ruta, leido.readAll()))
            return true;
    }
    QDir().mkpath(deDestino.absolutePath());
    QFile::remove(ruta);
    return QFile::copy(origen, ruta);
}

// Los nombres que declaran todos los guiones del juego, .tlv y .gd.
QSet<QString> declaradosEn(const Proyecto& proyecto, const Traductor* traductor) {
    static const QRegularExpression delGd(QStringLiteral(R"(^\s*(?:static\s+)?(?:func|var|const|signal)\s+(\w+))"),
                                          QRegularExpression::MultilineOption);
    QSet<QString> nombres;
    for (auto it = proyecto.archivos.cbegin(); it != proyecto.archivos.cend(); ++it) {
        if (it.key().endsWith(QLatin1String(".tlv"))) {
            if (traductor)
                nombres.unite(traductor->nombresDeclarados(it.value()));
        } else if (it.key().endsWith(QLatin1String(".gd"))) {
            for (auto m = delGd.globalMatch(it.value()); m.hasNext();)
                nombres.insert(m.next().captured(1));
        }
    }
    return nombres;
}

// ---- Lo que escribe el motor ----

const char* comoEstaba(bool adentro) {
    return adentro ? "ya estaba adentro del escenario (--wid)" : "estaba suelta: se la mete en el escenario";
}

// La primera línea de un bloque de error del motor; el juego puede escribir lo mismo, pero
// sin las líneas de abajo.
bool esEncabezado(const QString& linea) {
    static const QRegularExpression encabezado(QStringLiteral("^(?:USER |SCRIPT |USER SCRIPT )?(?:ERROR|WARNING): "));
    return encabezado.match(linea).hasMatch();
}

// Las líneas de abajo de un encabezado: dónde pasó y la traza, siempre con sangría y con la
// ubicación entre paréntesis.
bool esContinuacion(const QString& linea) {
    static const QRegularExpression continuacion(
        QStringLiteral(R"(^\s+(?:at: .*\(.*\)|GDScript backtrace \(most recent call first\):|\[\d+\] .*\(.*\))\s*$)"));
    return continuacion.match(linea).hasMatch();
}

// Lo que escriben las bibliotecas que carga el motor (el sonido sin placa de sonido, el
// servidor de sonido que no está, los controladores de video) y los cuadros por segundo
// que se le piden al motor: nada de eso lo escribió el juego.
bool esDeAfuera(const QString& t) {
    static const QStringList inicios = {
        QStringLiteral("ALSA lib "),
        QStringLiteral("ALSA: "),
        QStringLiteral("jack server is not running"),
        QStringLiteral("Cannot connect to server socket"),
        QStringLiteral("Cannot connect to server request channel"),
        QStringLiteral("libEGL warning: "),
        QStringLiteral("libEGL error: "),
        QStringLiteral("MESA: "),
        QStringLiteral("MESA-LOADER: "),
        QStringLiteral("Project FPS: "),
        QStringLiteral("Requested V-Sync mode: "),
    };
    return std::any_of(inicios.cbegin(), inicios.cend(), [&t](const QString& i) { return t.startsWith(i); });
}

// Dónde empieza el bloque de error que puede seguir al final de `texto` (renglones enteros
// hasta `fin`); `fin` cuando no queda ninguno abierto.
qsizetype inicioDelBloqueAbierto(const QString& texto, qsizetype fin) {
    qsizetype hasta = fin;
    while (hasta > 0) {
        // El primer renglón empieza en 0: lastIndexOf con -1 buscaría desde el final del texto
        // y la vuelta no terminaría nunca.
        const qsizetype desde = hasta >= 2 ? texto.lastIndexOf(u'\n', hasta - 2) + 1 : 0;
        const QString linea = texto.mid(desde, hasta - desde - 1);
        if (esEncabezado(linea))
            return desde;
        if (!esContinuacion(linea))
            return fin;
        hasta = desde;
    }
    return fin;
}

// Lo que lee el explicador: sin los encabezados sueltos, que los escribió el juego.
QString sinEncabezadosSueltos(const QString& texto) {
    const QStringList lineas = texto.split(u'\n');
    QStringList quedan;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        if (esEncabezado(lineas.at(i)) && !(i + 1 < lineas.size() && esContinuacion(lineas.at(i + 1))))
            continue;
        quedan << lineas.at(i);
    }
    return quedan.join(u'\n');
}

// La versión que dice el motor, o vacía si no dijo ninguna.
QString versionDicha(const QByteArray& salida) {
    static const QRegularExpression version(QStringLiteral(R"(^(\d+\.\d+(?:\.\d+)?)\S*\s*$)"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = version.match(QString::fromUtf8(salida));
    return m.hasMatch() ? m.captured(0).trimmed() : QString();
}

}  // namespace

Motor::Motor(const QString& ejecutable, const Traductor* traductor, const Explicador* explicador, QObject* parent)
    : QObject(parent), proceso(this), ejecutable(ejecutable), traductor(traductor), explicador(explicador) {
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    plataforma::sinConsola(proceso);
    connect(&proceso, &QProcess::readyRead, this, &Motor::leer);
    connect(&proceso, &QProcess::started, this, &Motor::empezo);
    connect(&proceso, &QProcess::finished, this, &Motor::terminar);
    connect(&proceso, &QProcess::errorOccurred, this, &Motor::noArranco);
    buscador = new QTimer(this);
    buscador->setInterval(100);
    connect(buscador, &QTimer::timeout, this, &Motor::buscar);
    // El motor escribe el encabezado de un error y su «at:» por separado, pero seguidos: si en
    // este rato no llegó nada más, el bloque terminó.
    cierre = new QTimer(this);
    cierre->setSingleShot(true);
    cierre->setInterval(100);
    connect(cierre, &QTimer::timeout, this, [this] { entregar(lector.soltar()); });
    vigia = new QTimer(this);
    vigia->setSingleShot(true);
    connect(vigia, &QTimer::timeout, this, &Motor::sinCuadros);
    adentro = new QTimer(this);
    adentro->setInterval(100);
    connect(adentro, &QTimer::timeout, this, &Motor::revisarAdentro);
    teclado = new plataforma::TecladoDelJuego(this);
    connect(teclado, &plataforma::TecladoDelJuego::pidioDetener, this, &Motor::pidioDetener);
}

Motor::~Motor() {
    // Quien nos tiene ya se está yendo: el final del motor no avisa nada.
    disconnect(&proceso, nullptr, this, nullptr);
    if (revision) {
        revision->disconnect(this);
        revision->kill();
        revision->waitForFinished(3000);
    }
    if (proceso.state() != QProcess::NotRunning) {
        proceso.kill();
        proceso.waitForFinished(3000);
    }
}

bool Motor::preparar(const Proyecto& proyecto, const QString& carpeta) {
    this->carpeta = carpeta;
    QDir().mkpath(carpeta);
    const QSet<QString> declarados = declaradosEn(proyecto, traductor);
    titulo = proyecto.nombre;
    ancho = proyecto.ancho;
    alto = proyecto.alto;
    bool bien = escribirArchivo(carpeta, QStringLiteral("project.godot"), configuracion(proyecto));
    for (auto it = proyecto.copias.cbegin(); it != proyecto.copias.cend(); ++it) {
        if (!copiar(carpeta, it.key(), it.value()))
            bien = false;
    }
    for (auto it = proyecto.archivos.cbegin(); it != proyecto.archivos.cend(); ++it) {
        QString ruta = it.key();
        QString texto = it.value();
        if (ruta.endsWith(QLatin1String(".tlv"))) {
            ruta = ruta.chopped(4) + QStringLiteral(".gd");
            if (traductor)  // sin traductor el guion va como está
                texto = traductor->traducir(texto, declarados).texto;
        }
        if (!escribirArchivo(carpeta, ruta, texto))
            bien = false;
    }
    return bien;
}

void Motor::lanzar(const QStringList& extra) {
    if (proceso.state() != QProcess::NotRunning) {
        proceso.kill();
        proceso.waitForFinished(3000);
    }
    ++corrida;
    pendiente.clear();
    vistos.clear();
    lector.empezar();
    cierre->stop();
    vigia->stop();
    trabado = false;
    dibujo = false;
    ventanaJuego = 0;
    revisarVersion();
    // Una línea por segundo mientras el juego dibuja: sin ellas, el juego está trabado.
    QStringList lista{QStringLiteral("--print-fps"), QStringLiteral("--path"), carpeta};
    lista += extra;
    if (!argumentos.isEmpty())
        lista << QStringLiteral("--") << argumentos;
    // El buscador arranca antes: si el motor no arranca, noArranco lo para.
    buscador->start();
    proceso.start(ejecutable, lista, QIODevice::ReadWrite);
}

void Motor::ensayar(QWidget* widget) {
    teclado->usar(widget);
    const plataforma::Anfitrion datos = plataforma::anfitrionDe(widget);
    anfitrion = datos.ventana;
    lanzar({QStringLiteral("--wid"), QString::number(anfitrion), QStringLiteral("--position"),
            QStringLiteral("-30000,-30000"), QStringLiteral("--resolution"),
            QStringLiteral("%1x%2").arg(datos.ancho).arg(datos.alto)});
}

void Motor::presentar(int anchoVentana, int altoVentana) {
    teclado->usar(nullptr);
    anfitrion = 0;
    lanzar({QStringLiteral("--resolution"), QStringLiteral("%1x%2").arg(anchoVentana).arg(altoVentana)});
}

void Motor::buscar() {
    const qint64 pid = proceso.processId();
    if (pid == 0)
        return;
    plataforma::Ventana hallada = 0;
    if (anfitrion != 0)
        hallada = plataforma::buscarEntreHijas(anfitrion, pid);
    if (hallada == 0)
        hallada = plataforma::buscarEntreLasDeArriba(pid);
    if (hallada == 0)
        return;
    buscador->stop();
    ventanaJuego = hallada;
    // Un juego que todavía no dibujó está arrancando (importa, arma sus primeros cuadros en una
    // máquina cargada), no trabado: la vigía empieza con su primer cuadro.
    if (dibujo)
        vigia->start(msSinCuadros);
    if (anfitrion == 0) {
        // El motor pone su propio título al arrancar: se vuelve a poner el del juego después.
        plataforma::ponerTitulo(hallada, titulo.toStdU16String());
        QTimer::singleShot(1500, this, [this, hallada] {
            if (ventanaJuego == hallada)
                plataforma::ponerTitulo(hallada, titulo.toStdU16String());
        });
        return;
    }
    const bool yaAdentro = plataforma::padreDe(hallada) == anfitrion;
    std::fprintf(stderr, "Mi Quimbal: la ventana del juego %s\n", comoEstaba(yaAdentro));
    std::fflush(stderr);
    if (!yaAdentro)
        plataforma::meterEn(hallada, anfitrion);
    const plataforma::Area area = plataforma::areaDe(anfitrion);
    acomodar(area.ancho, area.alto);
    teclado->empezar(hallada, detenerConF8);
    revisiones = 0;
    adentro->start();
}

// Con un gestor de ventanas, la ventana que se le saca de su marco puede quedar oculta (o
// volver a su marco) cuando el gestor termina de soltarla, un momento después de meterla:
// durante unos segundos se la vuelve a meter y a mostrar, y el teclado vuelve a ella.
void Motor::revisarAdentro() {
    if (ventanaJuego == 0 || anfitrion == 0 || ++revisiones > 30) {
        adentro->stop();
        return;
    }
    if (plataforma::padreDe(ventanaJuego) != anfitrion) {
        plataforma::meterEn(ventanaJuego, anfitrion);
    } else if (!plataforma::seVe(ventanaJuego) && plataforma::seVe(anfitrion)) {
        plataforma::mostrar(ventanaJuego);
    } else {
        teclado->insistir();
        return;
    }
    const plataforma::Area area = plataforma::areaDe(anfitrion);
    acomodar(area.ancho, area.alto);
    teclado->empezar(ventanaJuego, detenerConF8);
}

QRect Motor::encaje(int anchoJuego, int altoJuego, int anchoArea, int altoArea) {
    if (anchoJuego <= 0 || altoJuego <= 0 || anchoArea <= 0 || altoArea <= 0)
        return QRect(0, 0, anchoArea, altoArea);
    const int divisor = std::gcd(anchoJuego, altoJuego);
    qint64 w = anchoJuego / divisor;
    qint64 h = altoJuego / divisor;
    const qint64 k = std::min(anchoArea / w, altoArea / h);
    if (k > 1) {
        w *= k;
        h *= k;
    } else if (k == 0) {
        // Ni la forma más chica del juego entra: se achica en proporción en vez de recortarlo.
        if (qint64(anchoArea) * h <= qint64(altoArea) * w) {
            h = std::max<qint64>(1, (2 * h * anchoArea + w) / (2 * w));
            w = anchoArea;
        } else {
            w = std::max<qint64>(1, (2 * w * altoArea + h) / (2 * h));
            h = altoArea;
        }
    }
    return QRect(int((anchoArea - w) / 2), int((altoArea - h) / 2), int(w), int(h));
}

void Motor::acomodar(int anchoArea, int altoArea) {
    if (ventanaJuego == 0 || anfitrion == 0)
        return;
    const QRect lugar = encaje(ancho, alto, anchoArea, altoArea);
    plataforma::mover(ventanaJuego, lugar.x(), lugar.y(), lugar.width(), lugar.height());
}

void Motor::detener() {
    if (proceso.state() == QProcess::NotRunning)
        return;
    proceso.kill();
    proceso.waitForFinished(3000);
}

void Motor::terminar() {
    leer();
    // Primero los renglones enteros, después lo que quedó a medias.
    entregar(lector.soltar());
    entregar(lector.terminar());
    teclado->terminar();
    vigia->stop();
    adentro->stop();
    ventanaJuego = 0;
    buscador->stop();
    emit termino();
}

void Motor::sinCuadros() {
    if (proceso.state() != QProcess::Running || trabado)
        return;
    trabado = true;
    emit aviso(detenerConF8
                   ? QStringLiteral("El juego parece trabado: hace unos segundos que no dibuja nada. Puede ser una "
                                    "repetición que no termina nunca, como un «mientras» que siempre se cumple. "
                                    "Para frenarlo, ■ o F8.")
                   : QStringLiteral("El juego parece trabado: hace unos segundos que no dibuja nada. Puede ser una "
                                    "repetición que no termina nunca. Para frenarlo, tocá «Parar»."));
}

// Una vez por motor, en la primera corrida: el docente tiene que saber que ese motor no es el
// que esperan los juegos, aunque arranque.
void Motor::revisarVersion() {
    if (versionRevisada)
        return;
    versionRevisada = true;
    revision = new QProcess(this);
    revision->setProcessChannelMode(QProcess::MergedChannels);
    plataforma::sinConsola(*revision);
    connect(revision, &QProcess::finished, this, [this] {
        const QString version = versionDicha(revision->readAll());
        std::exchange(revision, nullptr)->deleteLater();
        if (version.startsWith(QLatin1String("4.6.")) || version == QLatin1String("4.6"))
            return;
        const QString ruta = QDir::toNativeSeparators(ejecutable);
        emit aviso(version.isEmpty()
                       ? QStringLiteral("Para el docente: «%1» no dice qué versión de Godot es, y los juegos se "
                                        "hacen para Godot 4.6; pueden no andar. Instalá Godot 4.6 o elegí otro motor "
                                        "con MI_TOLVO_MOTOR o --motor.")
                             .arg(ruta)
                       : QStringLiteral("Para el docente: el motor «%1» es Godot %2, y los juegos se hacen para "
                                        "Godot 4.6; pueden no andar o andar mal. Instalá Godot 4.6 o elegí otro "
                                        "motor con MI_TOLVO_MOTOR o --motor.")
                             .arg(ruta, version));
    });
    // Si no arranca, ya lo dice la corrida misma.
    connect(revision, &QProcess::errorOccurred, this, [this](QProcess::ProcessError problema) {
        if (problema == QProcess::FailedToStart && revision)
            std::exchange(revision, nullptr)->deleteLater();
    });
    revision->start(ejecutable, {QStringLiteral("--headless"), QStringLiteral("--version")});
}

void Motor::noArranco(QProcess::ProcessError problema) {
    if (problema != QProcess::FailedToStart)
        return;
    buscador->stop();
    // Se avisa desde el ciclo de eventos: quien llamó a ensayar todavía no volvió.
    QTimer::singleShot(0, this, [this, esta = corrida] {
        if (esta != corrida)
            return;
        entregar(lector.terminar() +
                 QStringLiteral("No se pudo arrancar el motor de juegos: no se encontró o no se puede abrir «%1».\n")
                     .arg(QDir::toNativeSeparators(ejecutable)));
        emit termino();
    });
}

// ---- La salida del motor ----

QString LectorDeSalida::Decodificador::vaciar() {
    const bool cortado = state.remainingChars > 0;
    resetState();
    return cortado ? QString(QChar::ReplacementCharacter) : QString();
}

QString LectorDeSalida::leer(const QByteArray& bytes) {
    return tomar(decodificador.decode(bytes), Corte::BloquesEnteros);
}

QString LectorDeSalida::soltar() {
    return tomar(QString(), Corte::Renglones);
}

QString LectorDeSalida::terminar() {
    const QString cortado = decodificador.vaciar();
    return tomar(cortado, Corte::Todo);
}

void LectorDeSalida::empezar() {
    decodificador.resetState();
    resto.clear();
    abierto = false;
}

// Solo salen líneas enteras: una línea que llega en dos lecturas no se filtra ni se explica
// por mitades. Un bloque de error del motor tampoco: su encabezado espera a su «at:», para
// explicarlo con el archivo y la línea y para saber que no lo escribió el juego; si no sigue
// nada en un rato, sale como está. Al final sale lo que quede.
QString LectorDeSalida::tomar(const QString& texto, Corte corte) {
    // Sin un salto nuevo no sale nada más que antes: una línea que no termina nunca no se vuelve
    // a recorrer entera en cada lectura.
    const bool hayRenglonNuevo = texto.contains(u'\n');
    resto += texto;
    if (corte == Corte::BloquesEnteros && !hayRenglonNuevo)
        return {};
    qsizetype hasta = corte == Corte::Todo ? resto.size() : resto.lastIndexOf(u'\n') + 1;
    abierto = false;
    if (corte == Corte::BloquesEnteros) {
        const qsizetype enteros = hasta;
        hasta = inicioDelBloqueAbierto(resto, enteros);
        abierto = hasta < enteros;
    }
    if (hasta <= 0)
        return {};
    const QString listo = resto.left(hasta);
    resto.remove(0, hasta);
    return listo;
}

void Motor::leer() {
    const QByteArray bytes = proceso.readAll();
    if (!bytes.isEmpty())
        entregar(lector.leer(bytes));
}

void Motor::entregar(const QString& listo) {
    // El bloque abierto espera a lo sumo el rato de `cierre` desde que empezó a esperar: un
    // juego que escribe renglones con forma de «at:» sin parar no lo tiene esperando siempre.
    if (!lector.esperaUnBloque())
        cierre->stop();
    else if (!cierre->isActive())
        cierre->start();
    if (listo.isEmpty())
        return;
    emit salida(listo);
    const QStringList dichos = renglonesParaElChico(listo);
    if (!dichos.isEmpty())
        emit renglones(dichos);
    if (listo.contains(QLatin1String("Project FPS: "))) {
        trabado = false;
        dibujo = true;
        if (ventanaJuego != 0)
            vigia->start(msSinCuadros);
    }
    pendiente += sinEncabezadosSueltos(listo);
    QTimer::singleShot(250, this, &Motor::explicarPendiente);
}

void Motor::explicarPendiente() {
    if (pendiente.isEmpty())
        return;
    const QString lote = std::exchange(pendiente, QString());
    if (!explicador)
        return;
    for (const ErrorExplicado& error : explicador->explicar(lote, nivel, carpeta)) {
        const QString clave = error.archivo + u':' + QString::number(error.linea) + u':' + error.original;
        if (vistos.contains(clave))
            continue;
        vistos.insert(clave);
        emit this->error(error);
    }
}

QString Motor::paraElChico(const QString& texto) const {
    static const QRegularExpression verdad(QStringLiteral(R"(\btrue\b)"));
    static const QRegularExpression mentira(QStringLiteral(R"(\bfalse\b)"));
    static const QRegularExpression nada(QStringLiteral("<null>|<Object#null>|<Freed Object>"));
    static const QRegularExpression objeto(QStringLiteral(R"(<(\w+)#(-?\d+)>)"));
    static const QStringList delMotor = {QStringLiteral("Godot Engine"), QStringLiteral("OpenGL"),
                                         QStringLiteral("Vulkan"), QStringLiteral("D3D12")};
    // Lo que escribe el juego sale como está: solo se le sacan los blancos del final.
    qsizetype largo = texto.size();
    while (largo > 0 && texto.at(largo - 1).isSpace())
        --largo;
    QString t = texto.left(largo);
    const QString limpio = t.trimmed();
    if (limpio.isEmpty() || esDeAfuera(limpio) || esContinuacion(texto))
        return {};
    for (const QString& inicio : delMotor) {
        if (limpio.startsWith(inicio))
            return {};
    }
    t.replace(verdad, QStringLiteral("verdadero"));
    t.replace(mentira, QStringLiteral("falso"));
    t.replace(nada, QStringLiteral("nulo"));
    QString dicho;
    qsizetype desde = 0;
    for (auto it = objeto.globalMatch(t); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString clase = traductor ? traductor->alCastellano.value(m.captured(1)) : QString();
        if (clase.isEmpty())
            clase = m.captured(1);
        dicho += t.mid(desde, m.capturedStart() - desde) + QStringLiteral("<%1#%2>").arg(clase, m.captured(2));
        desde = m.capturedEnd();
    }
    return dicho + t.mid(desde);
}

QStringList Motor::renglonesParaElChico(const QString& trozo) const {
    const QStringList lineas = trozo.split(u'\n');
    QStringList dichos;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        if (esEncabezado(lineas.at(i)) && i + 1 < lineas.size() && esContinuacion(lineas.at(i + 1))) {
            while (i + 1 < lineas.size() && esContinuacion(lineas.at(i + 1)))
                ++i;
            continue;
        }
        const QString dicho = paraElChico(lineas.at(i));
        if (!dicho.isEmpty())
            dichos << dicho;
    }
    return dichos;
}

}  // namespace quimbal
