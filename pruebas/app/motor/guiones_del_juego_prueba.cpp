// Los cinco guiones de GDScript que lleva todo juego de bloques (:/motor/…): su sintaxis,
// la marca de la lista de escenas y lo que esperan de ellos los guiones de las piezas.

#include "app/bloques.h"
#include "app/generador/guion_mi_tolvo.h"
#include "app/generador/proyecto_de_obra.h"
#include "comun/prueba.h"
#include "comun/revisor_gdscript.h"
#include "lenguaje/traductor.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace quimbal;

namespace {

const QStringList kGuiones = {"imagen.gd", "sonidos.gd", "globos.gd", "escenas.gd", "sensores.gd"};

QString incluido(const QString& nombre) {
    QFile archivo(QStringLiteral(":/motor/") + nombre);
    return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()) : QString();
}

// Una obra con dos escenas, una de ellas con imagen y nombre difícil.
Obra obraConEscenas() {
    Obra obra;
    obra.recursos = {Recurso{"cielo", TipoRecurso::Imagen, "cielo \"azul\".png"}};
    obra.escenas = {Escena{"escena_1", "Bosque \\ \"oscuro\"\nde noche", QColor(10, 20, 30), "cielo"},
                    Escena{"escena_2", "Playa", QColor(Qt::yellow), ""}};
    return obra;
}

// Lo que los guiones de las piezas llaman del juego: cada plantilla del catálogo y el guion
// armado de una pieza con cada bloque, al empezar y todo el tiempo.
QString loQueLlamanLasPiezas() {
    QString todo;
    Obra obra;
    for (const DefBloque& def : catalogo()) {
        todo += def.codigo + QLatin1Char('\n') + def.declaracion + QLatin1Char('\n');
        const QString modelo = def.modelos.isEmpty() ? QStringLiteral("personaje") : def.modelos.first();
        Pieza& pieza = obra.agregar(modelo, QPointF(100, 100));
        const Bloque bloque = bloqueNuevo(def.id);
        if (def.forma == 0) {
            pieza.guion = {Pila{{}, {bloque, bloqueNuevo(QStringLiteral("mostrar"))}}};
        } else {
            pieza.guion = {Pila{{}, {bloqueNuevo(QStringLiteral("al_empezar")), bloque}},
                           Pila{{}, {bloqueNuevo(QStringLiteral("todo_el_tiempo")), bloque}}};
        }
    }
    for (const Pieza& pieza : obra.piezas)
        todo += guionMiTolvo(obra, pieza) + QLatin1Char('\n');
    return todo;
}

// Lo que declara un guion en su nivel más alto: funciones y variables.
QSet<QString> miembrosDe(const QString& guion) {
    static const QRegularExpression declaracion(
        QStringLiteral(R"(^(?:static\s+)?(?:@export\s+)?(?:func|var|const)\s+(\w+))"), QRegularExpression::MultilineOption);
    QSet<QString> nombres;
    for (auto m = declaracion.globalMatch(guion); m.hasNext();)
        nombres.insert(m.next().captured(1));
    return nombres;
}

}  // namespace

class GuionesDelJuegoPrueba : public QObject {
    Q_OBJECT

private slots:
    void sintaxisDeGodot4();
    void marcaDeLaListaDeEscenas();
    void loQueLlamanLasPiezasExiste();
    void nombresQueNoTapanTraducciones();
};

void GuionesDelJuegoPrueba::sintaxisDeGodot4() {
    QList<QPair<QString, QString>> textos;
    for (const QString& nombre : kGuiones) {
        const QString texto = incluido(nombre);
        QVERIFY2(!texto.isEmpty(), qPrintable(nombre));
        textos.append({nombre, texto});
    }
    // Los que escribe el generador: la lista de escenas ya llena y los dos textos fijos.
    const Proyecto p = generarProyecto(obraConEscenas(), QString());
    for (const QString& nombre : {"escenas.gd", "escenario.gd", "marcador.gd"})
        textos.append({QStringLiteral("generado_") + nombre, p.archivos.value(nombre)});
    QList<pruebas::ErrorGdscript> errores;
    QString falla;
    QVERIFY2(pruebas::revisarTextosGdscript(textos, &errores, &falla), qPrintable(falla));
    QVERIFY2(errores.isEmpty(), qPrintable(pruebas::describir(errores)));
}

void GuionesDelJuegoPrueba::marcaDeLaListaDeEscenas() {
    const QString escenas = incluido(QStringLiteral("escenas.gd"));
    static const QRegularExpression marca(QStringLiteral("^const LISTA = \\[\\] # MI_QUIMBAL_ESCENAS$"),
                                          QRegularExpression::MultilineOption);
    int veces = 0;
    for (auto m = marca.globalMatch(escenas); m.hasNext(); m.next())
        ++veces;
    QCOMPARE(veces, 1);
}

void GuionesDelJuegoPrueba::loQueLlamanLasPiezasExiste() {
    QHash<QString, QSet<QString>> miembros;
    miembros.insert(QStringLiteral("Sonidos"), miembrosDe(incluido("sonidos.gd")));
    miembros.insert(QStringLiteral("Globos"), miembrosDe(incluido("globos.gd")));
    miembros.insert(QStringLiteral("Escenas"), miembrosDe(incluido("escenas.gd")));
    miembros.insert(QStringLiteral("Sensores"), miembrosDe(incluido("sensores.gd")));
    miembros.insert(QStringLiteral("$Aspecto"), miembrosDe(incluido("imagen.gd")));
    const Proyecto p = generarProyecto(Obra(), QString());
    miembros.insert(QStringLiteral("Marcador"), miembrosDe(p.archivos.value("marcador.gd")));

    static const QRegularExpression llamada(QStringLiteral(R"((?<![\w$])(Sonidos|Globos|Escenas|Sensores|Marcador)\.(\w+))"));
    static const QRegularExpression delAspecto(QStringLiteral(R"((\$Aspecto)\.(\w+)\()"));
    const QString piezas = loQueLlamanLasPiezas();
    QSet<QString> faltan;
    QSet<QString> usados;
    for (const QRegularExpression* patron : {&llamada, &delAspecto}) {
        for (auto m = patron->globalMatch(piezas); m.hasNext();) {
            const QRegularExpressionMatch uno = m.next();
            const QString cual = uno.captured(1) + QLatin1Char('.') + uno.captured(2);
            usados.insert(cual);
            if (!miembros.value(uno.captured(1)).contains(uno.captured(2)))
                faltan.insert(cual);
        }
    }
    QVERIFY2(faltan.isEmpty(), qPrintable(QStringList(faltan.values()).join(", ")));
    // Que el barrido de verdad pase por los cinco guiones y el marcador.
    for (const char* esperado : {"Sonidos.hacer_sonar", "Globos.decir_un_rato", "Escenas.ir_a", "Sensores.mandar",
                                    "Sensores.hay_medida", "Escenas.avisar", "Escenas.pausa", "Escenas.de_nuevo", "Marcador.puntos", "$Aspecto.siguiente_imagen"})
        QVERIFY2(usados.contains(QString::fromUtf8(esperado)), esperado);
}

void GuionesDelJuegoPrueba::nombresQueNoTapanTraducciones() {
    // Un nombre que declara un .gd del juego queda sin traducir detrás de un punto cuando no se
    // sabe la clase del objeto: si la biblioteca declarara "texto", $Cartel.texto no llegaría a
    // ser text. Solo "medida" tiene que llamarse así (Sensores.medida de los bloques).
    quimbal::Traductor traductor;
    QVERIFY(traductor.cargarIncluida());
    static const QRegularExpression declarado(QStringLiteral(R"(^\s*(?:static\s+)?(?:func|var|const|signal)\s+(\w+))"),
                                              QRegularExpression::MultilineOption);
    const Proyecto p = generarProyecto(obraConEscenas(), QString());
    QStringList tapados;
    for (const QString& nombre : kGuiones + QStringList{"escenario.gd", "marcador.gd"}) {
        for (auto m = declarado.globalMatch(p.archivos.value(nombre)); m.hasNext();) {
            const QString palabra = m.next().captured(1);
            if (palabra == QLatin1String("medida"))
                continue;
            if (traductor.metodos.contains(palabra) || traductor.propiedades.contains(palabra) ||
                traductor.avisos.contains(palabra))
                tapados << nombre + QLatin1Char(':') + palabra;
        }
    }
    QVERIFY2(tapados.isEmpty(), qPrintable(tapados.join(", ")));
}

MI_TOLVO_PRUEBA(GuionesDelJuegoPrueba)
#include "guiones_del_juego_prueba.moc"
