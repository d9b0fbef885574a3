// Los proyectos de ejemplo que el programa copia a la carpeta del chico: cada uno abre, sus
// escenas se leen y nombran archivos que están, sus guiones se traducen sin advertencias a
// GDScript que se puede leer, y el juego arranca en el motor suplente sin errores.

#include "comun/prueba.h"
#include "comun/revisor_gdscript.h"
#include "comun/tablas.h"
#include "editor/escena_abierta.h"
#include "editor/ventana_tolvo.h"
#include "lenguaje/explicador.h"
#include "lenguaje/motor.h"
#include "modelo/proyecto.h"
#include "modelo/valores.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

namespace {

const QString kEjemplos = QStringLiteral(MI_TOLVO_EJEMPLOS);

QStringList rutasDe(const tolvo::Nodo* nodo) {
    QStringList rutas;
    for (const QString& ruta : {nodo->guion, nodo->instancia}) {
        if (!ruta.isEmpty())
            rutas << ruta;
    }
    for (const QVariant& valor : nodo->propiedades) {
        if (valor.userType() == qMetaTypeId<tolvo::Recurso>())
            rutas << valor.value<tolvo::Recurso>().ruta;
    }
    for (const tolvo::Nodo* hijo : nodo->hijos)
        rutas << rutasDe(hijo);
    return rutas;
}

}  // namespace

class EjemplosPrueba : public QObject {
    Q_OBJECT

private slots:
    void ejemplo_data();
    void ejemplo();
};

void EjemplosPrueba::ejemplo_data() {
    QTest::addColumn<QString>("carpeta");
    const QStringList carpetas = QDir(kEjemplos).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QCOMPARE(carpetas.size(), 2);
    for (const QString& carpeta : carpetas)
        QTest::newRow(carpeta.toUtf8().constData()) << QDir(kEjemplos).filePath(carpeta);
}

void EjemplosPrueba::ejemplo() {
    QFETCH(QString, carpeta);
    tolvo::Proyecto proyecto;
    QString error;
    QVERIFY2(proyecto.abrir(carpeta, &error), qPrintable(error));
    QVERIFY(!proyecto.nombre.isEmpty());

    const QStringList archivos = proyecto.archivos();
    QVERIFY(archivos.contains(proyecto.escenaPrincipal));
    QSet<QString> declarados;
    for (const QString& ruta : archivos) {
        if (ruta.endsWith(QLatin1String(".tscn"))) {
            const auto escena = proyecto.leerEscena(QStringLiteral("res://") + ruta);
            QVERIFY2(escena, qPrintable(ruta));
            for (const QString& usada : rutasDe(escena->raiz.get()))
                QVERIFY2(QFile::exists(proyecto.enDisco(usada)), qPrintable(ruta + u' ' + usada));
        }
    }

    // Los guiones, traducidos como los traduce el motor: con los nombres de todos.
    const quimbal::Proyecto juego = proyecto.paraElMotor();
    for (auto it = juego.archivos.cbegin(); it != juego.archivos.cend(); ++it) {
        if (it.key().endsWith(QLatin1String(".tlv")))
            declarados.unite(pruebas::traductorIncluido().nombresDeclarados(it.value()));
    }
    QList<QPair<QString, QString>> traducidos;
    for (auto it = juego.archivos.cbegin(); it != juego.archivos.cend(); ++it) {
        if (!it.key().endsWith(QLatin1String(".tlv")))
            continue;
        const auto traduccion = pruebas::traductorIncluido().traducir(it.value(), declarados);
        QStringList avisos;
        for (const auto& aviso : traduccion.avisos)
            avisos << QStringLiteral("%1:%2 %3").arg(it.key()).arg(aviso.linea).arg(aviso.texto);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(u'\n')));
        traducidos.append({it.key().chopped(4) + QStringLiteral(".gd"), traduccion.texto});
    }
    QVERIFY(!traducidos.isEmpty());
    QList<pruebas::ErrorGdscript> errores;
    QString falla;
    QVERIFY2(pruebas::revisarTextosGdscript(traducidos, &errores, &falla), qPrintable(falla));
    QVERIFY2(errores.isEmpty(), qPrintable(pruebas::describir(errores)));

    // En la ventana principal abre sin ningún mensaje.
    {
        tolvo::VentanaTolvo ventana(QString(), &pruebas::traductorIncluido(), nullptr);
        QVERIFY(ventana.abrirProyecto(carpeta));
        QVERIFY(ventana.escenaActual);
        QCOMPARE(ventana.escenaActual->ruta, QStringLiteral("res://") + proyecto.escenaPrincipal);
        QCOMPARE(ventana.textoDeMensajes(), QStringList());
    }

    // Corre en el motor suplente, adentro de un widget, sin que el motor se queje.
    quimbal::Explicador explicador;
    explicador.traductor = &pruebas::traductorIncluido();
    explicador.cargarIncluida();
    QWidget anfitrion;
    anfitrion.resize(640, 360);
    anfitrion.show();
    QVERIFY(QTest::qWaitForWindowExposed(&anfitrion));
    quimbal::Motor motor(QStringLiteral(MI_TOLVO_SUPLENTE), &pruebas::traductorIncluido(), &explicador);
    QTemporaryDir destino;
    QVERIFY(motor.preparar(juego, destino.path()));
    QString salida;
    connect(&motor, &quimbal::Motor::salida, this, [&salida](const QString& texto) { salida += texto; });
    QSignalSpy empezo(&motor, &quimbal::Motor::empezo);
    QSignalSpy errado(&motor, &quimbal::Motor::error);
    QSignalSpy termino(&motor, &quimbal::Motor::termino);
    motor.ensayar(&anfitrion);
    QVERIFY(empezo.wait(5000));
    QTest::qWait(1200);  // lo que el motor diga al abrir la escena y 250 ms de explicación
    QVERIFY2(!salida.contains(QLatin1String("ERROR")), qPrintable(salida));
    QCOMPARE(errado.count(), 0);
    QCOMPARE(termino.count(), 0);
    motor.detener();
    QTRY_COMPARE(termino.count(), 1);
}

MI_TOLVO_PRUEBA(EjemplosPrueba)
#include "ejemplos_prueba.moc"
