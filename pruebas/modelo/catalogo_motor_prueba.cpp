// Cada tipo de nodo del catálogo, como lo deja «Agregar nodo» y con cada
// propiedad editable cambiada, escrito por lo nuestro y cargado por el motor de
// verdad: sin errores del motor, y cada valor llega al nodo.
#include "modelo/catalogo.h"
#include "modelo/escena.h"
#include "modelo/texto_godot.h"

#include "comun/motor_real.h"
#include "comun/en_paralelo.h"
#include "comun/prueba.h"

#include <QImage>
#include <QPointF>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace tolvo;

using pruebas::enParalelo;

namespace {

// Un sonido WAV de un décimo de segundo en silencio.
QByteArray sonido() {
    const quint32 muestras = 4410, datos = muestras * 2;
    QByteArray w;
    const auto n32 = [&](quint32 x) { for (int k = 0; k < 4; ++k) w.append(char((x >> (8 * k)) & 0xff)); };
    const auto n16 = [&](quint16 x) { w.append(char(x & 0xff)); w.append(char(x >> 8)); };
    w.append("RIFF");
    n32(36 + datos);
    w.append("WAVEfmt ");
    n32(16);
    n16(1);
    n16(1);
    n32(44100);
    n32(88200);
    n16(2);
    n16(16);
    w.append("data");
    n32(datos);
    w.append(QByteArray(int(datos), '\0'));
    return w;
}

// Las que quedan como vienen: nombran algo que la escena no tiene (una
// animación, un canal de audio), o el motor las recorta a lo que el nodo tiene
// (una opción elegida sin opciones, un fotograma sin cuadros, una dirección que
// normaliza) o solo las guarda mientras suena.
bool quedaComoViene(const QString& tipo, const PropiedadDef& p) {
    static const QStringList nombran{"animation", "autoplay", "current_animation", "bus"};
    static const QStringList recortadas{"selected", "up_direction", "stream_paused"};
    if (p.en == u"autoplay" && p.tipo == u"bool")
        return false;
    return nombran.contains(p.en) || recortadas.contains(p.en) || (tipo == u"AnimatedSprite2D" && p.en == u"frame");
}

// Otro valor que el de fábrica, del tipo de la propiedad; nulo si no se sabe hacer uno.
QVariant otroValor(const PropiedadDef& p) {
    // Sin modo interruptor no queda apretado; con largo máximo 1 el texto se corta.
    if (p.en == u"toggle_mode")
        return true;
    if (p.en == u"max_length")
        return qlonglong(10);
    const QVariant defecto = p.defecto.isEmpty() ? QVariant() : textoAValor(p.defecto);
    if (p.tipo == u"bool")
        return !defecto.toBool();
    if (p.tipo == u"int") {
        if (!p.opciones.isEmpty()) {
            for (auto it = p.opciones.crbegin(); it != p.opciones.crend(); ++it)
                if (it->first != defecto.toLongLong())
                    return qlonglong(it->first);
            return {};
        }
        return defecto.toLongLong() + 1;
    }
    // La mitad no pasa de un máximo (una proporción de 1 no llega a 1.25).
    if (p.tipo == u"float")
        return defecto.toDouble() != 0 ? defecto.toDouble() / 2 : 0.25;
    // Más grande que la medida mínima de cualquier control.
    if (p.tipo == u"Vector2")
        return defecto.toPointF() + QPointF(300, 400);
    if (p.tipo == u"Color")
        return QVariant::fromValue(Color{0.25, 0.5, 0.75, 0.125});
    if (p.tipo == u"String")
        return QStringLiteral("Hola");
    if (p.tipo == u"StringName")
        return QVariant::fromValue(NombreClave{QStringLiteral("hola")});
    if (p.tipo == u"Texture2D")
        return QVariant::fromValue(Recurso{QStringLiteral("Texture2D"), QStringLiteral("res://imagen.png")});
    if (p.tipo == u"AudioStream")
        return QVariant::fromValue(Recurso{QStringLiteral("AudioStream"), QStringLiteral("res://sonido.wav")});
    if (p.tipo == u"Shape2D")
        return QVariant::fromValue(Forma{QStringLiteral("CircleShape2D"), QPointF(32, 32), 7});
    return {};
}

// Lo que el motor tiene que mostrar del valor con var_to_str.
QString comoLoMuestraElMotor(const PropiedadDef& p, const QVariant& v) {
    if (p.tipo == u"Texture2D" || p.tipo == u"AudioStream")
        return QStringLiteral("\"") + v.value<Recurso>().ruta + QLatin1Char('"');
    if (p.tipo == u"Shape2D")
        return QStringLiteral("7.0");
    return valorATexto(v);
}

QString consulta(const PropiedadDef& p) {
    const QString base = QStringLiteral("get_node('N').") + p.en;
    if (p.tipo == u"Texture2D" || p.tipo == u"AudioStream")
        return base + QStringLiteral(".resource_path");
    if (p.tipo == u"Shape2D")
        return base + QStringLiteral(".radius");
    return base;
}

// El nodo como lo deja «Agregar nodo» debajo de la raíz.
Nodo* comoAgregado(const NodoDef& def) {
    auto* n = new Nodo;
    n->nombre = QStringLiteral("N");
    n->tipo = def.en;
    if (def.en == u"CollisionShape2D")
        n->propiedades.insert(QStringLiteral("shape"), QVariant::fromValue(Forma{}));
    else if (def.en == u"Label")
        n->propiedades.insert(QStringLiteral("text"), QStringLiteral("Texto"));
    else if (def.en == u"Button")
        n->propiedades.insert(QStringLiteral("text"), QStringLiteral("Botón"));
    if (def.es2D() || def.esControl())
        n->propiedades.insert(QStringLiteral("position"), QPointF(576, 324));
    return n;
}

struct Prueba {
    QString tipo;
    bool editado = false;
    QString archivo;
    QStringList consultas, esperadas;
    QByteArray salida;
};

}  // namespace

class CatalogoMotorPrueba : public QObject {
    Q_OBJECT

private slots:
    void cadaTipoEnElMotor();
};

void CatalogoMotorPrueba::cadaTipoEnElMotor() {
    MI_TOLVO_PIDE_MOTOR_REAL();
    registrarTiposDeValor();
    QTemporaryDir tmp;
    const QString carpeta = tmp.path();
    QVERIFY(pruebas::escribirArchivo(carpeta + "/project.godot", "config_version=5\n[application]\nconfig/name=\"nodos\"\n"));
    QImage imagen(8, 8, QImage::Format_ARGB32);
    imagen.fill(Qt::red);
    QVERIFY(imagen.save(carpeta + "/imagen.png"));
    QVERIFY(pruebas::escribirArchivo(carpeta + "/sonido.wav", sonido()));
    QVERIFY(pruebas::importarConMotorReal(carpeta));

    QList<Prueba> pruebas;
    for (const NodoDef& def : Catalogo::el().nodos) {
        for (const bool editado : {false, true}) {
            Prueba p{def.en, editado, QStringLiteral("res://%1%2.tscn").arg(def.en, editado ? "_editado" : "")};
            Escena escena;
            escena.raiz = std::make_unique<Nodo>();
            escena.raiz->nombre = QStringLiteral("Raiz");
            escena.raiz->tipo = QStringLiteral("Node2D");
            Nodo* n = escena.raiz->agregar(comoAgregado(def));
            p.consultas << QStringLiteral("get_node('N').get_class()");
            p.esperadas << QStringLiteral("\"%1\"").arg(def.en);
            if (editado) {
                for (const PropiedadDef& prop : def.propiedades) {
                    const QVariant v = otroValor(prop);
                    if (!v.isValid() || quedaComoViene(def.en, prop))
                        continue;
                    n->propiedades.insert(prop.en, v);
                    p.consultas << consulta(prop);
                    p.esperadas << comoLoMuestraElMotor(prop, v);
                }
            }
            QVERIFY(pruebas::escribirArchivo(carpeta + p.archivo.mid(5), escena.escribir().toUtf8()));
            pruebas.append(p);
        }
    }
    enParalelo(int(pruebas.size()), [&](int k) {
        Prueba& p = pruebas[k];
        p.salida = pruebas::correrMotorReal(QStringList{QStringLiteral("--headless"), QStringLiteral("--path"), carpeta,
                                                        QStringLiteral("-s"), QStringLiteral(MI_TOLVO_MOTOR_GD "/consultar.gd"),
                                                        QStringLiteral("--"), p.archivo} + p.consultas).salida;
    });
    int limpios[2] = {0, 0};
    QStringList fallas;
    for (const Prueba& p : pruebas) {
        QStringList errores, vistas;
        for (const QByteArray& linea : p.salida.split('\n')) {
            if (linea.startsWith("ERROR") || linea.startsWith("SCRIPT ERROR") || linea.startsWith("WARNING"))
                if (!linea.contains("audio driver"))
                    errores << QString::fromUtf8(linea);
            if (linea.startsWith("= "))
                vistas << QString::fromUtf8(linea.mid(linea.indexOf("\xe2\x86\x92") + 4));
        }
        QStringList distintas;
        // Un StringName que el motor guarda como String (o al revés) es el mismo texto.
        const auto sinAmpersand = [](QString t) { return t.startsWith(QLatin1Char('&')) ? t.mid(1) : t; };
        for (int k = 0; k < p.consultas.size(); ++k)
            if (sinAmpersand(vistas.value(k)) != sinAmpersand(p.esperadas[k]))
                distintas << QStringLiteral("%1 = %2 en vez de %3").arg(p.consultas[k], vistas.value(k), p.esperadas[k]);
        if (errores.isEmpty() && distintas.isEmpty())
            ++limpios[p.editado];
        else
            fallas << QStringLiteral("%1%2: %3").arg(p.tipo, p.editado ? " (editado)" : "", (errores + distintas).join(" | "));
    }
    const int total = int(Catalogo::el().nodos.size());
    qInfo("limpios como se agregan: %d de %d; con todo cambiado: %d de %d", limpios[0], total, limpios[1], total);
    for (const QString& f : fallas)
        qInfo("%s", qPrintable(f));
    QVERIFY2(fallas.isEmpty(), qPrintable(QString::number(fallas.size())));
}

MI_TOLVO_PRUEBA(CatalogoMotorPrueba)
#include "catalogo_motor_prueba.moc"
