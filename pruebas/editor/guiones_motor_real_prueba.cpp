// Cada guion que escribe el programa carga en el motor Godot 4.6 de verdad, adentro de una escena
// que corre, sin errores al leerlo ni al compilarlo: los de los ejemplos, los ejemplos de la guía
// y el guion nuevo de cada tipo de nodo con una función para cada uno de sus avisos.

#include "comun/ejemplos_guia.h"
#include "comun/motor_real.h"
#include "comun/prueba.h"
#include "comun/tablas.h"
#include "editor/vistas/nombres_de_manejadores.h"
#include "lenguaje/motor.h"
#include "modelo/catalogo.h"
#include "modelo/datos_guia.h"
#include "modelo/proyecto.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct Guion {
    QString ruta;  // sin "res://", terminada en .tlv
    QString texto;
    QString tipo;  // el tipo de nodo de Godot al que se le pone; vacío: solo se carga
};

// El guion de la escena: carga cada guion, pone los de tipos de nodo en un nodo de ese tipo
// adentro del árbol y cuenta los que cargaron.
QString cargador(const QList<Guion>& guiones) {
    QStringList filas;
    for (const Guion& g : guiones)
        filas << QStringLiteral("\t[\"res://%1.gd\", \"%2\"],").arg(g.ruta.chopped(4), g.tipo);
    return QStringLiteral("extends Node\n\nconst GUIONES := [\n%1\n]\n\n\n"
                          "func _ready():\n"
                          "\tvar cargados := 0\n"
                          "\tfor par in GUIONES:\n"
                          "\t\tvar guion: Script = load(par[0])\n"
                          "\t\tif guion == null or not guion.can_instantiate():\n"
                          "\t\t\tprint(\"NO CARGA \", par[0])\n"
                          "\t\t\tcontinue\n"
                          "\t\tif par[1] != \"\":\n"
                          "\t\t\tvar nodo: Node = ClassDB.instantiate(par[1])\n"
                          "\t\t\tnodo.set_script(guion)\n"
                          "\t\t\tif nodo.get_script() != guion:\n"
                          "\t\t\t\tprint(\"NO SE PONE \", par[0])\n"
                          "\t\t\t\tcontinue\n"
                          "\t\t\tadd_child(nodo)\n"
                          "\t\tcargados += 1\n"
                          "\tprint(\"CARGADOS %d DE %d\" % [cargados, GUIONES.size()])\n"
                          "\tget_tree().quit()\n")
        .arg(filas.join(u'\n'));
}

QString nombreDeArchivo(QString texto) {
    static const QRegularExpression raro(QStringLiteral("[^A-Za-z0-9_]"));
    return texto.replace(raro, QStringLiteral("_"));
}

QList<Guion> deLosEjemplos() {
    QList<Guion> guiones;
    const QDir ejemplos(QStringLiteral(MI_TOLVO_EJEMPLOS));
    for (const QString& ejemplo : ejemplos.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        tolvo::Proyecto proyecto;
        if (!proyecto.abrir(ejemplos.filePath(ejemplo)))
            continue;
        for (const QString& ruta : proyecto.archivos()) {
            if (ruta.endsWith(QLatin1String(".tlv")))
                guiones.append({QStringLiteral("ejemplos/%1/%2").arg(nombreDeArchivo(ejemplo), ruta),
                                QString::fromUtf8(pruebas::leerArchivo(proyecto.enDisco(ruta))), QString()});
        }
    }
    return guiones;
}

QList<Guion> deLaGuia() {
    QList<Guion> guiones;
    for (const tolvo::CategoriaGuia& c : tolvo::DatosGuia::la().categorias) {
        for (const tolvo::FichaGuia& f : c.entradas) {
            if (f.comoSeUsa.trimmed().isEmpty())
                continue;
            guiones.append({QStringLiteral("guia/%1_%2.tlv").arg(nombreDeArchivo(c.id), nombreDeArchivo(f.id)),
                            pruebas::guionDeEjemplo(f, pruebas::traductorIncluido()), QString()});
        }
    }
    return guiones;
}

// Como los deja el editor: el guion nuevo y, por cada aviso, la función que agrega al conectarlo
// con el mismo nodo.
QList<Guion> nuevos() {
    QList<Guion> guiones;
    for (const tolvo::NodoDef& nodo : tolvo::Catalogo::el().nodos) {
        QString texto = tolvo::guionNuevo(nodo.es);
        for (const tolvo::AvisoDef& aviso : nodo.avisos)
            texto += QStringLiteral("\n\n") +
                     tolvo::funcionParaAviso(aviso, nodo.es, tolvo::metodoParaAviso(aviso.es, nullptr, nullptr));
        guiones.append({QStringLiteral("nuevos/%1.tlv").arg(nodo.en), texto, nodo.en});
    }
    return guiones;
}

// Una imagen chica por cada .png que nombran los guiones, una escena vacía por cada .tscn y un
// sonido del corpus por cada .ogg; true si hizo falta alguno (entonces hay que importar). En
// `fallidos` lo que no se pudo escribir.
bool agregarLoQueUsan(const quimbal::Proyecto& descripcion, const QString& juego, QStringList* fallidos) {
    static const QRegularExpression usado(QStringLiteral("\"res://([\\w/]+\\.(png|tscn|ogg))\""));
    bool alguno = false;
    for (auto it = descripcion.archivos.cbegin(); it != descripcion.archivos.cend(); ++it) {
        for (auto m = usado.globalMatch(it.value()); m.hasNext();) {
            const QRegularExpressionMatch uso = m.next();
            const QString ruta = QDir(juego).filePath(uso.captured(1));
            if (QFile::exists(ruta))
                continue;
            alguno = true;
            QDir().mkpath(QFileInfo(ruta).absolutePath());
            bool bien = false;
            if (uso.captured(2) == QLatin1String("png")) {
                QImage imagen(8, 8, QImage::Format_ARGB32);
                imagen.fill(Qt::red);
                bien = imagen.save(ruta);
            } else if (uso.captured(2) == QLatin1String("ogg")) {
                bien = QFile::copy(
                    pruebas::compartido() + QStringLiteral("/corpus/godot-demo-projects/audio/mic_record/Intro.ogg"), ruta);
            } else {
                bien = pruebas::escribirArchivo(ruta, "[gd_scene format=3]\n\n[node name=\"Escena\" type=\"Node2D\"]\n");
            }
            if (!bien)
                fallidos->append(ruta);
        }
    }
    return alguno;
}

}  // namespace

class GuionesMotorRealPrueba : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void carganEnElMotor_data();
    void carganEnElMotor();
};

void GuionesMotorRealPrueba::initTestCase() {
    MI_TOLVO_PIDE_MOTOR_REAL();
}

void GuionesMotorRealPrueba::carganEnElMotor_data() {
    QTest::addColumn<int>("cuales");
    QTest::newRow("los de los ejemplos") << 0;
    QTest::newRow("los ejemplos de la guía") << 1;
    QTest::newRow("el guion nuevo de cada tipo de nodo, con sus avisos") << 2;
}

void GuionesMotorRealPrueba::carganEnElMotor() {
    QFETCH(int, cuales);
    const QList<Guion> guiones = cuales == 0 ? deLosEjemplos() : cuales == 1 ? deLaGuia() : nuevos();
    QVERIFY(!guiones.isEmpty());
    const quimbal::Traductor& traductor = pruebas::traductorIncluido();
    quimbal::Proyecto descripcion;
    descripcion.escena = QStringLiteral("cargador.tscn");
    descripcion.archivos.insert(QStringLiteral("cargador.tscn"),
                                QStringLiteral("[gd_scene load_steps=2 format=3]\n\n"
                                               "[ext_resource type=\"Script\" path=\"res://cargador.gd\" id=\"1\"]\n\n"
                                               "[node name=\"Cargador\" type=\"Node\"]\nscript = ExtResource(\"1\")\n"));
    descripcion.archivos.insert(QStringLiteral("cargador.gd"), cargador(guiones));
    // Cada guion se traduce solo, con sus propios nombres, como en un proyecto que lo tiene a él.
    QTemporaryDir temporal;
    const QString juego = temporal.filePath(QStringLiteral("juego"));
    quimbal::Motor motor(pruebas::motorReal(), nullptr, nullptr);
    for (const Guion& g : guiones)
        descripcion.archivos.insert(g.ruta.chopped(4) + QStringLiteral(".gd"),
                                    traductor.traducir(g.texto, traductor.nombresDeclarados(g.texto)).texto);
    QVERIFY(motor.preparar(descripcion, juego));
    // Los ejemplos de la guía usan imágenes y escenas del proyecto del chico: acá hay unas de mentira.
    QStringList fallidos;
    const bool usaArchivos = agregarLoQueUsan(descripcion, juego, &fallidos);
    QVERIFY2(fallidos.isEmpty(), qPrintable(fallidos.join(u' ')));
    if (usaArchivos) {
        QByteArray importada;
        QVERIFY2(pruebas::importarConMotorReal(juego, &importada), importada.constData());
    }

    const pruebas::Corrida corrida = pruebas::correrMotorReal(
        {QStringLiteral("--headless"), QStringLiteral("--path"), juego, QStringLiteral("--quit-after"),
         QStringLiteral("600")},
        120000);
    const QString salida = QString::fromUtf8(corrida.salida);
    QVERIFY2(corrida.termino, qPrintable(salida));
    static const QRegularExpression queja(QStringLiteral("^(?:USER |SCRIPT )?(?:ERROR|WARNING): |^NO "),
                                          QRegularExpression::MultilineOption);
    QStringList quejas;
    for (auto it = queja.globalMatch(salida); it.hasNext();) {
        const qsizetype desde = it.next().capturedStart();
        quejas << salida.mid(desde, salida.indexOf(u'\n', desde) - desde);
    }
    const QString cuenta = QStringLiteral("CARGADOS %1 DE %1").arg(guiones.size());
    QVERIFY2(quejas.isEmpty() && salida.contains(cuenta), qPrintable(salida));
    qInfo("%lld guiones cargados en el motor", qlonglong(guiones.size()));
}

MI_TOLVO_PRUEBA(GuionesMotorRealPrueba)
#include "guiones_motor_real_prueba.moc"
