#include "editor/escena_abierta.h"

#include "comun/prueba.h"

#include <QPointF>
#include <QSignalSpy>
#include <QThread>

#include <functional>
#include <memory>

using tolvo::EscenaAbierta;
using tolvo::Escena;
using tolvo::Nodo;

namespace {

// Principal ─ A ─ B, y Principal ─ C.
const char* const kEscena = R"([gd_scene format=3]

[node name="Principal" type="Node2D"]

[node name="A" type="Sprite2D" parent="."]

[node name="B" type="Sprite2D" parent="A"]

[node name="C" type="Sprite2D" parent="."]
)";

std::unique_ptr<EscenaAbierta> abrir() {
    std::unique_ptr<Escena> escena = Escena::leer(QString::fromUtf8(kEscena));
    return std::make_unique<EscenaAbierta>(QStringLiteral("res://principal.tscn"), std::move(escena));
}

Nodo* nodo(EscenaAbierta& doc, const QString& ruta) {
    return doc.escena->raiz->buscar(ruta);
}

void mover(Nodo* n, double x) {
    n->propiedades.insert(QStringLiteral("position"), QPointF(x, 0));
}

// Un paso escrito como "v1:A" (la vista 1 movió al nodo A), "nadie:A" (sin
// remitente) o "arbol" (se agregó un hijo a la raíz).
void hacer(EscenaAbierta& doc, const QString& paso, QObject* v1, QObject* v2) {
    static double x = 1;
    x += 1;
    if (paso == QLatin1String("arbol")) {
        Nodo* n = new Nodo;
        n->nombre = doc.escena->raiz->nombreLibre(QStringLiteral("Nuevo"));
        n->tipo = QStringLiteral("Node2D");
        doc.escena->raiz->agregar(n);
        doc.cambioElArbol();
        return;
    }
    const QString quien = paso.section(QLatin1Char(':'), 0, 0);
    Nodo* n = nodo(doc, paso.section(QLatin1Char(':'), 1));
    mover(n, x);
    QObject* remitente = quien == QLatin1String("v1") ? v1 : quien == QLatin1String("v2") ? v2 : nullptr;
    doc.cambioUnNodo(n, remitente);
}

}  // namespace

using CambioDeEscena = std::function<void(Escena&)>;
Q_DECLARE_METATYPE(CambioDeEscena)

class EscenaAbiertaPrueba : public QObject {
    Q_OBJECT
private slots:
    void alAbrir();
    void avisoSinCambio_data();
    void avisoSinCambio();
    void juntarPasos_data();
    void juntarPasos();
    void arrastreLargoEsUnPaso();
    void elFinalDeUnArrastreQuedaEnLaHistoria();
    void cienPasos();
    void deshacerYRehacer();
    void unPasoNuevoBorraLoRehacer();
    void eligeTrasDeshacer_data();
    void eligeTrasDeshacer();
    void ordenDeLasSenales();
    void textoIlegible();
    void guardada();
    void elegir();
    void elegidoFueraDelArbol();
    void trasDeshacerNoSeJunta();
    void cadaCambioDelArbolEsUnPaso_data();
    void cadaCambioDelArbolEsUnPaso();
    void historiaMezclada();
    void losUidSiguenTrasUnArrastre();
    void unPasoQueNoCambiaElTextoNoSeDeshace();
};

void EscenaAbiertaPrueba::alAbrir() {
    auto doc = abrir();
    QCOMPARE(doc->ruta, QStringLiteral("res://principal.tscn"));
    QCOMPARE(doc->textoActual(), doc->escena->escribir());
    QVERIFY(!doc->textoActual().isEmpty());
    QCOMPARE(doc->elegido, nullptr);
    QVERIFY(!doc->modificada);
    QVERIFY(doc->paraDeshacer.isEmpty() && doc->paraRehacer.isEmpty());
    QCOMPARE(doc->ultimoQuien, nullptr);
    QVERIFY(doc->ultimaRuta.isEmpty());
    QVERIFY(!doc->reloj.isValid());
}

void EscenaAbiertaPrueba::avisoSinCambio_data() {
    QTest::addColumn<bool>("delArbol");
    QTest::newRow("un nodo") << false;
    QTest::newRow("el árbol") << true;
}

// Un aviso sin cambio no deja paso, pero marca la escena y avisa igual.
void EscenaAbiertaPrueba::avisoSinCambio() {
    QFETCH(bool, delArbol);
    auto doc = abrir();
    QSignalSpy historia(doc.get(), &EscenaAbierta::historiaCambio);
    QSignalSpy estado(doc.get(), &EscenaAbierta::estadoCambio);
    QSignalSpy nodoCambio(doc.get(), &EscenaAbierta::nodoCambio);
    QSignalSpy arbolCambio(doc.get(), &EscenaAbierta::arbolCambio);
    Nodo* a = nodo(*doc, QStringLiteral("A"));
    for (int i = 0; i < 2; ++i) {
        if (delArbol)
            doc->cambioElArbol();
        else
            doc->cambioUnNodo(a, this);
    }
    QCOMPARE(historia.count(), 0);
    QVERIFY(doc->paraDeshacer.isEmpty());
    QVERIFY(doc->modificada);
    QCOMPARE(estado.count(), 1);
    QCOMPARE(nodoCambio.count(), delArbol ? 0 : 2);
    QCOMPARE(arbolCambio.count(), delArbol ? 2 : 0);
    if (!delArbol) {
        QCOMPARE(nodoCambio.at(0).at(0).value<Nodo*>(), a);
        QCOMPARE(nodoCambio.at(0).at(1).value<QObject*>(), this);
    }
}

void EscenaAbiertaPrueba::juntarPasos_data() {
    QTest::addColumn<QString>("primero");
    QTest::addColumn<QString>("segundo");
    QTest::addColumn<int>("esperaMs");
    QTest::addColumn<int>("pasos");
    QTest::newRow("misma vista, mismo nodo") << "v1:A" << "v1:A" << 0 << 1;
    QTest::newRow("sin remitente, mismo nodo") << "nadie:A" << "nadie:A" << 0 << 1;
    QTest::newRow("nodo hondo") << "v1:A/B" << "v1:A/B" << 0 << 1;
    QTest::newRow("la raíz") << "v1:." << "v1:." << 0 << 1;
    QTest::newRow("dos vistas") << "v1:A" << "v2:A" << 0 << 2;
    QTest::newRow("vista y nadie") << "v1:A" << "nadie:A" << 0 << 2;
    QTest::newRow("dos nodos") << "v1:A" << "v1:C" << 0 << 2;
    QTest::newRow("el árbol nunca se junta") << "arbol" << "arbol" << 0 << 2;
    QTest::newRow("tras el árbol") << "arbol" << "nadie:." << 0 << 2;
    QTest::newRow("antes del árbol") << "v1:A" << "arbol" << 0 << 2;
    // Ventana de 800 ms: se espera de más para no depender de la máquina.
    QTest::newRow("pasado el tiempo") << "v1:A" << "v1:A" << 850 << 2;
}

void EscenaAbiertaPrueba::juntarPasos() {
    QFETCH(QString, primero);
    QFETCH(QString, segundo);
    QFETCH(int, esperaMs);
    QFETCH(int, pasos);
    QObject v1, v2;
    auto doc = abrir();
    const QString inicial = doc->textoActual();
    // Un paso del árbol antes, para que la lista no esté vacía al primero.
    hacer(*doc, QStringLiteral("arbol"), &v1, &v2);
    QSignalSpy historia(doc.get(), &EscenaAbierta::historiaCambio);
    hacer(*doc, primero, &v1, &v2);
    if (esperaMs > 0)
        QThread::msleep(esperaMs);
    hacer(*doc, segundo, &v1, &v2);
    QCOMPARE(doc->paraDeshacer.size(), 1 + pasos);
    QCOMPARE(doc->paraDeshacer.first(), inicial);
    QCOMPARE(doc->textoActual(), doc->escena->escribir());
    // Juntado o no, cada aviso que cambió algo cuenta en la historia.
    QCOMPARE(historia.count(), 2);
}

// El reloj vuelve a empezar con cada aviso juntado: un arrastre largo es un paso.
void EscenaAbiertaPrueba::arrastreLargoEsUnPaso() {
    QObject vista;
    auto doc = abrir();
    Nodo* a = nodo(*doc, QStringLiteral("A"));
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            QThread::msleep(400);
        mover(a, 10 + i);
        doc->cambioUnNodo(a, &vista);
    }
    QCOMPARE(doc->paraDeshacer.size(), 1);
    doc->deshacer();
    QVERIFY(!nodo(*doc, QStringLiteral("A"))->propiedades.contains(QStringLiteral("position")));
}

// Lo que un arrastre juntado dejó es un paso entero: el cambio de otro que sigue (sobre el
// mismo árbol, ya cambiado) no lo pisa, y deshacer vuelve a su final y después a su principio.
void EscenaAbiertaPrueba::elFinalDeUnArrastreQuedaEnLaHistoria() {
    QObject vista;
    QObject otro;
    auto doc = abrir();
    Nodo* a = nodo(*doc, QStringLiteral("A"));
    const QString inicial = doc->textoActual();
    for (int i = 0; i < 5; ++i) {
        mover(a, 10 + i);
        doc->cambioUnNodo(a, &vista);
    }
    const QString finalDelArrastre = doc->escena->escribir();
    a->grupos << QStringLiteral("enemigos");
    doc->cambioUnNodo(a, &otro);
    QCOMPARE(doc->paraDeshacer, (QStringList{inicial, finalDelArrastre}));
    QCOMPARE(doc->textoActual(), doc->escena->escribir());
    doc->deshacer();
    QCOMPARE(doc->escena->escribir(), finalDelArrastre);
    doc->deshacer();
    QCOMPARE(doc->escena->escribir(), inicial);
}

// Con 101 pasos el primer estado se pierde: se deshace 100 veces y no más.
void EscenaAbiertaPrueba::cienPasos() {
    auto doc = abrir();
    QStringList estados{doc->textoActual()};
    for (int i = 0; i < 101; ++i) {
        hacer(*doc, QStringLiteral("arbol"), nullptr, nullptr);
        estados << doc->textoActual();
    }
    QCOMPARE(doc->paraDeshacer.size(), 100);
    for (int i = 0; i < 100; ++i)
        doc->deshacer();
    QCOMPARE(doc->textoActual(), estados.at(1));
    QCOMPARE(doc->escena->escribir(), estados.at(1));
    QSignalSpy historia(doc.get(), &EscenaAbierta::historiaCambio);
    doc->deshacer();
    QCOMPARE(historia.count(), 0);
    QCOMPARE(doc->textoActual(), estados.at(1));
    QCOMPARE(doc->paraRehacer.size(), 100);
    // Rehacer no tiene tope.
    for (int i = 0; i < 100; ++i)
        doc->rehacer();
    QCOMPARE(doc->textoActual(), estados.last());
    QCOMPARE(doc->paraDeshacer.size(), 100);
}

void EscenaAbiertaPrueba::deshacerYRehacer() {
    QObject vista;
    auto doc = abrir();
    const QString s0 = doc->textoActual();
    hacer(*doc, QStringLiteral("arbol"), &vista, nullptr);
    const QString s1 = doc->textoActual();
    hacer(*doc, QStringLiteral("v1:A/B"), &vista, nullptr);
    const QString s2 = doc->textoActual();
    QVERIFY(s0 != s1 && s1 != s2);

    doc->deshacer();
    QCOMPARE(doc->escena->escribir(), s1);
    QCOMPARE(doc->textoActual(), s1);
    QCOMPARE(doc->paraDeshacer, QStringList{s0});
    QCOMPARE(doc->paraRehacer, QStringList{s2});
    QCOMPARE(doc->ultimoQuien, nullptr);
    doc->deshacer();
    QCOMPARE(doc->escena->escribir(), s0);
    QCOMPARE(doc->paraRehacer, (QStringList{s2, s1}));
    doc->rehacer();
    doc->rehacer();
    QCOMPARE(doc->escena->escribir(), s2);
    QCOMPARE(doc->paraDeshacer, (QStringList{s0, s1}));
    QVERIFY(doc->paraRehacer.isEmpty());

    // Sin nada que hacer no pasa nada.
    QSignalSpy arbol(doc.get(), &EscenaAbierta::arbolCambio);
    doc->rehacer();
    QCOMPARE(arbol.count(), 0);
    QCOMPARE(doc->textoActual(), s2);
}

void EscenaAbiertaPrueba::unPasoNuevoBorraLoRehacer() {
    QObject vista;
    auto doc = abrir();
    hacer(*doc, QStringLiteral("arbol"), &vista, nullptr);
    hacer(*doc, QStringLiteral("v1:A"), &vista, nullptr);
    doc->deshacer();
    QCOMPARE(doc->paraRehacer.size(), 1);
    hacer(*doc, QStringLiteral("v1:C"), &vista, nullptr);
    QVERIFY(doc->paraRehacer.isEmpty());
    QCOMPARE(doc->paraDeshacer.size(), 2);
}

void EscenaAbiertaPrueba::eligeTrasDeshacer_data() {
    QTest::addColumn<QString>("elegido");  // vacío: nada elegido
    QTest::addColumn<bool>("renombrar");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("la misma ruta") << "A/B" << false << "A/B";
    QTest::newRow("nada elegido") << "" << false << ".";
    QTest::newRow("se deshace su nombre") << "C" << true << ".";
}

void EscenaAbiertaPrueba::eligeTrasDeshacer() {
    QFETCH(QString, elegido);
    QFETCH(bool, renombrar);
    QFETCH(QString, esperado);
    QObject vista;
    auto doc = abrir();
    if (renombrar) {
        nodo(*doc, QStringLiteral("C"))->nombre = QStringLiteral("Otro");
        doc->cambioElArbol();
        elegido = QStringLiteral("Otro");
    } else {
        hacer(*doc, QStringLiteral("v1:A"), &vista, nullptr);
    }
    Nodo* antes = elegido.isEmpty() ? nullptr : nodo(*doc, elegido);
    doc->elegir(antes);
    QSignalSpy eligio(doc.get(), &EscenaAbierta::eligio);
    doc->deshacer();
    QCOMPARE(eligio.count(), 1);
    QVERIFY(doc->elegido);
    QCOMPARE(doc->elegido, nodo(*doc, esperado));
    QCOMPARE(eligio.at(0).at(0).value<Nodo*>(), doc->elegido);
    QCOMPARE(doc->elegido->raiz(), doc->escena->raiz.get());
}

// Orden al deshacer sobre una escena limpia: estado, árbol, elegido, historia.
void EscenaAbiertaPrueba::ordenDeLasSenales() {
    auto doc = abrir();
    hacer(*doc, QStringLiteral("arbol"), nullptr, nullptr);
    doc->guardada();
    QStringList orden;
    connect(doc.get(), &EscenaAbierta::estadoCambio, this, [&] { orden << QStringLiteral("estado"); });
    connect(doc.get(), &EscenaAbierta::arbolCambio, this, [&] { orden << QStringLiteral("arbol"); });
    connect(doc.get(), &EscenaAbierta::eligio, this, [&] { orden << QStringLiteral("eligio"); });
    connect(doc.get(), &EscenaAbierta::historiaCambio, this, [&] { orden << QStringLiteral("historia"); });
    doc->deshacer();
    QCOMPARE(orden, (QStringList{"estado", "arbol", "eligio", "historia"}));
    QVERIFY(doc->modificada);
    orden.clear();
    doc->rehacer();
    QCOMPARE(orden, (QStringList{"arbol", "eligio", "historia"}));
}

// Un texto de la historia que no se puede leer gasta el paso y no toca nada más.
void EscenaAbiertaPrueba::textoIlegible() {
    auto doc = abrir();
    doc->paraDeshacer << QStringLiteral("esto no es una escena");
    Escena* escena = doc->escena.get();
    Nodo* a = nodo(*doc, QStringLiteral("A"));
    doc->elegir(a);
    const QString actual = doc->textoActual();
    QSignalSpy arbol(doc.get(), &EscenaAbierta::arbolCambio);
    QSignalSpy eligio(doc.get(), &EscenaAbierta::eligio);
    QSignalSpy estado(doc.get(), &EscenaAbierta::estadoCambio);
    QSignalSpy historia(doc.get(), &EscenaAbierta::historiaCambio);
    doc->deshacer();
    QCOMPARE(doc->escena.get(), escena);
    QCOMPARE(doc->elegido, a);
    QCOMPARE(doc->textoActual(), actual);
    QVERIFY(!doc->modificada);
    QVERIFY(doc->paraDeshacer.isEmpty());
    QCOMPARE(doc->paraRehacer, QStringList{actual});
    QCOMPARE(arbol.count() + eligio.count() + estado.count() + historia.count(), 0);
}

void EscenaAbiertaPrueba::guardada() {
    auto doc = abrir();
    QSignalSpy estado(doc.get(), &EscenaAbierta::estadoCambio);
    doc->guardada();
    QCOMPARE(estado.count(), 1);
    QVERIFY(!doc->modificada);
    hacer(*doc, QStringLiteral("arbol"), nullptr, nullptr);
    QCOMPARE(estado.count(), 2);
    hacer(*doc, QStringLiteral("arbol"), nullptr, nullptr);
    QCOMPARE(estado.count(), 2);
    doc->guardada();
    QVERIFY(!doc->modificada);
    // Volver al texto guardado con deshacer y rehacer no la deja limpia.
    doc->deshacer();
    doc->rehacer();
    QVERIFY(doc->modificada);
    QCOMPARE(doc->paraDeshacer.size(), 2);  // guardar no borra la historia
}

void EscenaAbiertaPrueba::elegir() {
    auto doc = abrir();
    QSignalSpy eligio(doc.get(), &EscenaAbierta::eligio);
    QSignalSpy historia(doc.get(), &EscenaAbierta::historiaCambio);
    Nodo* a = nodo(*doc, QStringLiteral("A"));
    doc->elegir(a);
    doc->elegir(a);
    doc->elegir(nullptr);
    doc->elegir(nullptr);
    QCOMPARE(eligio.count(), 2);
    QCOMPARE(eligio.at(0).at(0).value<Nodo*>(), a);
    QCOMPARE(eligio.at(1).at(0).value<Nodo*>(), nullptr);
    QCOMPARE(historia.count(), 0);
    QVERIFY(!doc->modificada);
}

void EscenaAbiertaPrueba::elegidoFueraDelArbol() {
    auto doc = abrir();
    // Se borra el elegido y se elige a su padre antes de avisar.
    Nodo* a = nodo(*doc, QStringLiteral("A"));
    doc->elegir(nodo(*doc, QStringLiteral("A/B")));
    delete a->sacar(nodo(*doc, QStringLiteral("A/B")));
    doc->elegir(a);
    doc->cambioElArbol();
    QCOMPARE(doc->elegido, a);

    // Sacado sin elegir otro: después del aviso no queda nada elegido, sin eligio.
    std::unique_ptr<Nodo> suelto(doc->escena->raiz->sacar(a));
    QSignalSpy eligio(doc.get(), &EscenaAbierta::eligio);
    doc->cambioElArbol();
    QCOMPARE(doc->elegido, nullptr);
    QCOMPARE(eligio.count(), 0);
    QCOMPARE(doc->paraDeshacer.size(), 2);
}

// Tras deshacer, un aviso sin remitente sobre el mismo nodo es un paso aparte:
// si se juntara, el estado al que se volvió desaparecería de la historia.
void EscenaAbiertaPrueba::trasDeshacerNoSeJunta() {
    auto doc = abrir();
    hacer(*doc, QStringLiteral("arbol"), nullptr, nullptr);
    const QString s1 = doc->textoActual();
    hacer(*doc, QStringLiteral("nadie:A"), nullptr, nullptr);
    hacer(*doc, QStringLiteral("nadie:A"), nullptr, nullptr);
    QCOMPARE(doc->paraDeshacer.size(), 2);
    doc->deshacer();
    QCOMPARE(doc->textoActual(), s1);
    hacer(*doc, QStringLiteral("nadie:A"), nullptr, nullptr);
    QCOMPARE(doc->paraDeshacer.size(), 2);
    doc->deshacer();
    QCOMPARE(doc->textoActual(), s1);
}


void EscenaAbiertaPrueba::cadaCambioDelArbolEsUnPaso_data() {
    QTest::addColumn<CambioDeEscena>("cambiar");
    const auto fila = [](const char* nombre, CambioDeEscena f) { QTest::newRow(nombre) << f; };
    fila("renombrar", [](Escena& e) { e.raiz->buscar(QStringLiteral("A"))->nombre = QStringLiteral("Z"); });
    fila("mover entre hermanos", [](Escena& e) { e.raiz->hijos.move(0, 1); });
    fila("un grupo", [](Escena& e) { e.raiz->buscar(QStringLiteral("C"))->grupos << QStringLiteral("monedas"); });
    fila("un guion", [](Escena& e) { e.raiz->buscar(QStringLiteral("C"))->guion = QStringLiteral("res://c.gd"); });
    fila("el tipo", [](Escena& e) { e.raiz->buscar(QStringLiteral("A/B"))->tipo = QStringLiteral("Node2D"); });
    fila("otro atributo", [](Escena& e) { e.raiz->buscar(QStringLiteral("C"))->extra = QStringLiteral("index=\"0\""); });
    fila("una propiedad", [](Escena& e) { mover(e.raiz->buscar(QStringLiteral("A/B")), 3); });
    fila("una conexión", [](Escena& e) {
        e.conexiones.append({QStringLiteral("ready"), QStringLiteral("C"), QStringLiteral("."), QStringLiteral("_listo"), {}});
    });
    fila("un editable", [](Escena& e) { e.editables << QStringLiteral("A"); });
    fila("el uid", [](Escena& e) { e.uid = QStringLiteral("uid://b1234"); });
}

// El paso de un cambio del árbol se guarda sin escribir la escena: lo que el texto cambió
// tiene que verse igual, y deshacer vuelve al texto de antes.
void EscenaAbiertaPrueba::cadaCambioDelArbolEsUnPaso() {
    QFETCH(CambioDeEscena, cambiar);
    auto doc = abrir();
    const QString antes = doc->escena->escribir();
    cambiar(*doc->escena);
    const QString despues = doc->escena->escribir();
    QVERIFY(despues != antes);
    doc->cambioElArbol();
    QCOMPARE(doc->paraDeshacer.size(), 1);
    // El mismo aviso otra vez no cambió nada.
    doc->cambioElArbol();
    QCOMPARE(doc->paraDeshacer.size(), 1);
    QCOMPARE(doc->textoActual(), despues);
    doc->deshacer();
    QCOMPARE(doc->escena->escribir(), antes);
    doc->rehacer();
    QCOMPARE(doc->escena->escribir(), despues);
}

// Pasos del árbol, de un arrastre juntado y de otro nodo, sin pedir nunca el texto en el
// medio: deshacer y rehacer recorren los estados de cada momento.
void EscenaAbiertaPrueba::historiaMezclada() {
    QObject vista;
    auto doc = abrir();
    QStringList estados{doc->escena->escribir()};
    hacer(*doc, QStringLiteral("arbol"), &vista, nullptr);
    estados << doc->escena->escribir();
    for (int i = 0; i < 3; ++i)
        hacer(*doc, QStringLiteral("v1:A"), &vista, nullptr);
    estados << doc->escena->escribir();
    hacer(*doc, QStringLiteral("arbol"), &vista, nullptr);
    estados << doc->escena->escribir();
    hacer(*doc, QStringLiteral("nadie:C"), &vista, nullptr);
    estados << doc->escena->escribir();
    QCOMPARE(doc->paraDeshacer.size(), estados.size() - 1);
    for (qsizetype i = estados.size() - 2; i >= 0; --i) {
        doc->deshacer();
        QCOMPARE(doc->escena->escribir(), estados.at(i));
    }
    // Un arrastre después de deshacer, y de nuevo atrás: vuelve al principio.
    hacer(*doc, QStringLiteral("v1:A"), &vista, nullptr);
    hacer(*doc, QStringLiteral("v1:A"), &vista, nullptr);
    QCOMPARE(doc->paraDeshacer.size(), 1);
    QVERIFY(doc->paraRehacer.isEmpty());
    const QString arrastrado = doc->escena->escribir();
    doc->deshacer();
    QCOMPARE(doc->escena->escribir(), estados.first());
    doc->rehacer();
    QCOMPARE(doc->escena->escribir(), arrastrado);
    QCOMPARE(doc->textoActual(), arrastrado);
}

// La copia de un paso juntado guarda también los uid de la escena y de sus recursos: al
// deshacer el paso que sigue, el archivo no los pierde.
void EscenaAbiertaPrueba::losUidSiguenTrasUnArrastre() {
    const QString texto = QStringLiteral(R"([gd_scene load_steps=2 format=3 uid="uid://c8principal"]

[ext_resource type="Texture2D" uid="uid://d4moneda" path="res://moneda.png" id="1_a"]

[node name="Principal" type="Node2D"]

[node name="A" type="Sprite2D" parent="."]
texture = ExtResource("1_a")
)");
    auto doc = std::make_unique<EscenaAbierta>(QStringLiteral("res://principal.tscn"), Escena::leer(texto));
    const QString inicial = doc->escena->escribir();
    QVERIFY(inicial.contains(QLatin1String("uid://c8principal")));
    QVERIFY(inicial.contains(QLatin1String("uid://d4moneda")));
    QObject vista;
    Nodo* a = nodo(*doc, QStringLiteral("A"));
    for (int i = 0; i < 3; ++i) {
        mover(a, 10 + i);
        doc->cambioUnNodo(a, &vista);
    }
    const QString arrastrado = doc->escena->escribir();
    hacer(*doc, QStringLiteral("arbol"), &vista, nullptr);
    doc->deshacer();
    QCOMPARE(doc->escena->escribir(), arrastrado);
    doc->deshacer();
    QCOMPARE(doc->escena->escribir(), inicial);
}


// Lo que cambia sin cambiar lo escrito no es un cambio: deshacer vuelve de una vez al estado
// anterior de verdad.
void EscenaAbiertaPrueba::unPasoQueNoCambiaElTextoNoSeDeshace() {
    auto doc = abrir();
    const QString inicial = doc->escena->escribir();
    hacer(*doc, QStringLiteral("arbol"), nullptr, nullptr);
    const QString conNuevo = doc->escena->escribir();
    // El orden de una clave que no está no se escribe.
    nodo(*doc, QStringLiteral("C"))->orden << QStringLiteral("no_esta");
    QCOMPARE(doc->escena->escribir(), conNuevo);
    doc->cambioElArbol();
    doc->deshacer();
    QCOMPARE(doc->escena->escribir(), inicial);
    QVERIFY(doc->paraDeshacer.isEmpty());
    doc->rehacer();
    QCOMPARE(doc->escena->escribir(), conNuevo);
    doc->rehacer();
    QCOMPARE(doc->escena->escribir(), conNuevo);
}

MI_TOLVO_PRUEBA(EscenaAbiertaPrueba)
#include "escena_abierta_prueba.moc"
