// El motor de verdad juzga la ida y vuelta: cada proyecto del corpus se importa,
// y cada escena y recurso se vuelca como lo publicó el editor de Godot y después
// de leerlo y escribirlo con lo nuestro. Los dos volcados tienen que ser iguales.
#include "modelo/escena.h"
#include "modelo/revision_de_escena.h"
#include "modelo/texto_godot.h"

#include "comun/motor_real.h"
#include "comun/en_paralelo.h"
#include "comun/prueba.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace tolvo;

using pruebas::enParalelo;

namespace {

// Without a trailing slash, which the project names below allow for by cutting size() + 1
// characters.
QString carpetaCorpus() {
    return pruebas::compartido() + QStringLiteral("/corpus/godot-demo-projects");
}

// The build defines MI_TOLVO_MOTOR_GD as a string literal, and the compiler joins it with the
// script's name.
QString volcador() {
    return QStringLiteral(MI_TOLVO_MOTOR_GD "/volcar.gd");
}

// Copies every file with its relative path. Hidden entries are included because the second copy of
// a project has to carry the .godot folder that the import leaves in the first.
bool copiarCarpeta(const QString& desde, const QString& hacia) {
    QDirIterator it(desde, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        // ruta.mid() keeps the slash that follows the source folder, so the two parts join without
        // adding one.
        const QString destino = hacia + ruta.mid(desde.size());
        // QFile::copy() does not create folders, so the parent has to exist before the copy.
        QDir().mkpath(QFileInfo(destino).path());
        // El corpus es de solo lectura: la copia tiene que poder reescribirse.
        if (!QFile::copy(ruta, destino) || !QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner))
            return false;
    }
    return true;
}

// Los .tscn y .tres del proyecto, como res://, ordenados.
QStringList archivosDe(const QString& proyecto) {
    QStringList r;
    QDirIterator it(proyecto, {QStringLiteral("*.tscn"), QStringLiteral("*.tres")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        // .godot holds what the engine generates on import, not files of the project.
        if (!ruta.contains(QLatin1String("/.godot/")))
            r << QStringLiteral("res://") + ruta.mid(proyecto.size() + 1);
    }
    r.sort();
    return r;
}

// Cada archivo del volcado, por su ruta res://.
QHash<QString, QString> partirVolcado(const QByteArray& volcado) {
    QHash<QString, QString> r;
    QString actual;
    for (const QString& linea : QString::fromUtf8(volcado).split(QLatin1Char('\n'))) {
        if (linea.startsWith(QLatin1String("== "))) {
            actual = linea.mid(3);
            // The entry is created even if no lines follow, so a file with an empty dump can be
            // told apart from one that is missing.
            r.insert(actual, QString());
        } else if (!actual.isEmpty()) {
            r[actual] += linea + QLatin1Char('\n');
        }
    }
    return r;
}

// La primera línea distinta de dos volcados, para el mensaje.
QString primeraDiferencia(const QString& a, const QString& b) {
    const QStringList la = a.split(QLatin1Char('\n')), lb = b.split(QLatin1Char('\n'));
    for (int k = 0; k < std::max(la.size(), lb.size()); ++k) {
        // value() gives an empty string past the end, so a dump that was cut short is shown as «…»
        // ≠ «» instead of reading out of range.
        const QString x = la.value(k), y = lb.value(k);
        if (x != y)
            return QStringLiteral("línea %1: «%2» ≠ «%3»").arg(k + 1).arg(x.left(300), y.left(300));
    }
    return {};
}

// Lee y escribe con lo nuestro; false si lo nuestro no lee la escena.
bool reescribir(const QString& ruta) {
    const QString texto = QString::fromUtf8(pruebas::leerArchivo(ruta));
    QString nuevo;
    if (ruta.endsWith(QLatin1String(".tscn"))) {
        const std::unique_ptr<Escena> escena = Escena::leer(texto);
        if (!escena)
            return false;
        nuevo = escena->escribir();
    } else {
        QString error;
        // A rejected resource still returns an Interno, so the error text is what decides, and not
        // the returned value.
        const Interno recurso = leerRecurso(texto, nullptr, &error);
        if (!error.isEmpty())
            return false;
        nuevo = escribirRecurso(recurso);
    }
    return pruebas::escribirArchivo(ruta, nuevo.toUtf8());
}

// Carries one project through the stages of elMotorVeLoMismo(). The parallel stages write only
// fields of their own project, and those that run twice per project write a different field each
// time.
struct Proyecto {
    QString nombre;     // la carpeta dentro del corpus
    QString original;   // copia importada, como se publicó
    QString reescrito;  // copia con todo leído y escrito por lo nuestro
    QStringList archivos;
    // The engine's console output is kept only for the rewritten copy, where its warnings about
    // uids are examined.
    QByteArray volcadoOriginal, volcadoReescrito, salidaReescrito;
    bool importado = false;
};

}  // namespace

namespace {

// Un caso mínimo: la escena como la escribe el motor, lo que el motor tiene que
// ver igual después de pasar por lo nuestro, y cómo se arma del lado nuestro
// (leída de ese texto, o hecha por el editor).
struct Caso {
    const char* nombre;
    const char* texto;
    // Expressions for the query script. Each must produce exactly one answer, or casosMinimos()
    // reports the case as failed.
    QStringList consultas;
    // If set, the scene on our side is built by this function instead of being read from texto;
    // texto still gives the version that the engine is expected to match.
    std::function<std::unique_ptr<Escena>()> hechaPorElEditor = {};
    // Un .tres que la escena usa como "res://caso.tres": pasa por leerRecurso y escribirRecurso,
    // y uno que lo nuestro no lee queda como estaba.
    const char* recurso = nullptr;
    // La escena duplicada como "res://caso_copia.tscn": del lado del motor, con otro uid, como
    // la duplica el editor de Godot; del nuestro, como la duplica el panel de archivos.
    bool copia = false;
};

// El caso k con sus nombres de archivo propios.
QString conNumero(QString texto, int k) {
    return texto.replace(QStringLiteral("res://caso"), QStringLiteral("res://caso%1").arg(k));
}

// Allocates with a bare new: a node with a parent is handed over with agregar(), and one without a
// parent has to reach conRaiz().
Nodo* nodoNuevo(const QString& nombre, const QString& tipo, Nodo* padre = nullptr) {
    auto* n = new Nodo;
    n->nombre = nombre;
    n->tipo = tipo;
    if (padre)
        padre->agregar(n);
    return n;
}

// Takes ownership of the root through raiz.reset(), so the caller must not delete it.
std::unique_ptr<Escena> conRaiz(Nodo* raiz) {
    auto e = std::make_unique<Escena>();
    e->raiz.reset(raiz);
    return e;
}

// Two cases quote the uid of this header. In one of them the path points to a file that does not
// exist, so the engine can only find the scene by the uid.
const char* const kInstancia = "[gd_scene format=3 uid=\"uid://c8inst0000abc\"]\n\n"
                               "[node name=\"Inst\" type=\"Node2D\"]\n\n"
                               "[node name=\"Hijo\" type=\"Node2D\" parent=\".\"]\nposition = Vector2(5, 5)\n";

// La escena base de una escena heredada.
const char* const kBase = "[gd_scene format=3 uid=\"uid://c2base0000000\"]\n\n"
                          "[node name=\"Main\" type=\"Control\"]\n\n"
                          "[node name=\"Panel\" type=\"Panel\" parent=\".\"]\n\n"
                          "[node name=\"VBoxContainer\" type=\"VBoxContainer\" parent=\"Panel\"]\n\n"
                          "[node name=\"Connect\" type=\"HBoxContainer\" parent=\"Panel/VBoxContainer\"]\n\n"
                          "[node name=\"Host\" type=\"Label\" parent=\"Panel/VBoxContainer/Connect\"]\n\n"
                          "[node name=\"Sep\" type=\"Label\" parent=\"Panel/VBoxContainer/Connect\"]\n\n"
                          "[node name=\"Port\" type=\"Label\" parent=\"Panel/VBoxContainer/Connect\"]\ntext = \"80\"\n";

// The list is built once, and a case's position in it is its number in file names and outputs.
const QList<Caso>& casos() {
    static const QList<Caso> lista{
        {"variable del guion después de script",
         "[gd_scene format=3]\n\n[ext_resource type=\"Script\" path=\"res://velocidad.gd\" id=\"1\"]\n\n"
         "[node name=\"R\" type=\"Node2D\"]\nscript = ExtResource(\"1\")\nvelocidad = 300\n",
         {"velocidad"}},
        {"frame después de hframes", "[gd_scene format=3]\n\n[node name=\"R\" type=\"Sprite2D\"]\nhframes = 3\nframe = 2\n",
         {"frame", "hframes"}},
        {"frame y hframes puestos en el editor",
         "[gd_scene format=3]\n\n[node name=\"R\" type=\"Sprite2D\"]\nhframes = 3\nframe = 2\n", {"frame", "hframes"},
         [] {
             // frame is set before hframes on purpose. Sprite2D starts with one column and rejects
             // frame 2 until hframes is 3, so the writer has to put hframes first whatever the
             // order of editing.
             Nodo* r = nodoNuevo("R", "Sprite2D");
             r->propiedades.insert("frame", qlonglong(2));
             r->propiedades.insert("hframes", qlonglong(3));
             return conRaiz(r);
         }},
        {"guion y variable puestos en el editor",
         "[gd_scene format=3]\n\n[ext_resource type=\"Script\" path=\"res://velocidad.gd\" id=\"1\"]\n\n"
         "[node name=\"R\" type=\"Node2D\"]\nscript = ExtResource(\"1\")\nvelocidad = 300\n",
         {"velocidad"},
         [] {
             Nodo* r = nodoNuevo("R", "Node2D");
             // The script is a field of the node and not one more property. It must still be
             // written before velocidad, because the engine does not know that variable until the
             // script is attached.
             r->guion = "res://velocidad.gd";
             // Different from the script's own default of 100, so a lost value shows in the
             // answer.
             r->propiedades.insert("velocidad", qlonglong(300));
             return conRaiz(r);
         }},
        {"layout_mode antes de las anclas",
         "[gd_scene format=3]\n\n[node name=\"R\" type=\"Control\"]\nlayout_mode = 3\nanchors_preset = 15\n"
         "anchor_right = 1.0\nanchor_bottom = 1.0\ngrow_horizontal = 2\ngrow_vertical = 2\n\n"
         "[node name=\"P\" type=\"Panel\" parent=\".\"]\nlayout_mode = 0\nanchor_right = 1.0\nanchor_bottom = 1.0\n",
         {"get_node('P').anchor_right", "get_node('P').anchor_bottom", "anchor_right"}},
        {"item_count antes de los elementos",
         "[gd_scene format=3]\n\n[node name=\"R\" type=\"ItemList\"]\nitem_count = 2\nitem_0/text = \"uno\"\n"
         "item_1/text = \"dos\"\n",
         {"get_item_text(0)", "get_item_text(1)"}},
        {"min_value antes de max_value",
         "[gd_scene format=3]\n\n[node name=\"R\" type=\"HSlider\"]\nmin_value = -1.0\nmax_value = -0.1\n",
         {"min_value", "max_value"}},
        {"toggle_mode antes de button_pressed",
         "[gd_scene format=3]\n\n[node name=\"R\" type=\"Button\"]\ntoggle_mode = true\nbutton_pressed = true\n",
         {"button_pressed"}},
        {"real chico", "[gd_scene format=3]\n\n[node name=\"R\" type=\"RigidBody2D\"]\nmass = 1e-07\n", {"mass"}},
        {"color con sus reales",
         "[gd_scene format=3]\n\n[node name=\"R\" type=\"Node2D\"]\nmodulate = Color(0.123456, 0.56, 3.29442, 0.1)\n",
         {"modulate"}},
        {"subrecursos iguales aparte",
         "[gd_scene format=3]\n\n[sub_resource type=\"RectangleShape2D\" id=\"a\"]\nsize = Vector2(4, 4)\n\n"
         "[sub_resource type=\"RectangleShape2D\" id=\"b\"]\nsize = Vector2(4, 4)\n\n"
         "[node name=\"R\" type=\"Node2D\"]\n\n"
         "[node name=\"A\" type=\"CollisionShape2D\" parent=\".\"]\nshape = SubResource(\"a\")\n\n"
         "[node name=\"B\" type=\"CollisionShape2D\" parent=\".\"]\nshape = SubResource(\"b\")\n\n"
         "[node name=\"C\" type=\"CollisionShape2D\" parent=\".\"]\nshape = SubResource(\"a\")\n",
         {"get_node('A').shape == get_node('B').shape", "get_node('A').shape == get_node('C').shape"}},
        {"formas iguales hechas en el editor",
         "[gd_scene format=3]\n\n[sub_resource type=\"RectangleShape2D\" id=\"a\"]\nsize = Vector2(4, 4)\n\n"
         "[sub_resource type=\"RectangleShape2D\" id=\"b\"]\nsize = Vector2(4, 4)\n\n"
         "[node name=\"R\" type=\"Node2D\"]\n\n"
         "[node name=\"A\" type=\"CollisionShape2D\" parent=\".\"]\nshape = SubResource(\"a\")\n\n"
         "[node name=\"B\" type=\"CollisionShape2D\" parent=\".\"]\nshape = SubResource(\"b\")\n",
         {"get_node('A').shape == get_node('B').shape"},
         [] {
             Nodo* r = nodoNuevo("R", "Node2D");
             // One value is given to both nodes. The reference text has two subresources, so the
             // writer must not merge equal shapes: editing one in the engine would then change the
             // other.
             const Forma f{"RectangleShape2D", QPointF(4, 4), 16};
             nodoNuevo("A", "CollisionShape2D", r)->propiedades.insert("shape", QVariant::fromValue(f));
             nodoNuevo("B", "CollisionShape2D", r)->propiedades.insert("shape", QVariant::fromValue(f));
             return conRaiz(r);
         }},
        {"uid del encabezado",
         "[gd_scene format=3 uid=\"uid://b3k2x5qyf7d1a\"]\n\n[node name=\"R\" type=\"Node2D\"]\n",
         {"ResourceUID.id_to_text(ResourceLoader.get_resource_uid('res://caso.tscn'))"}},
        {"uid de un recurso externo movido",
         "[gd_scene format=3]\n\n"
         "[ext_resource type=\"PackedScene\" uid=\"uid://c8inst0000abc\" path=\"res://ya_no_esta.tscn\" id=\"1\"]\n\n"
         "[node name=\"R\" type=\"Node2D\"]\n\n[node name=\"I\" parent=\".\" instance=ExtResource(\"1\")]\n",
         {"get_node('I/Hijo').position"}},
        {"binds con un blanco",
         "[gd_scene format=3]\n\n[node name=\"R\" type=\"Node\"]\n\n[node name=\"B\" type=\"Button\" parent=\".\"]\n\n"
         "[connection signal=\"pressed\" from=\"B\" to=\".\" method=\"add_to_group\" binds= [7]]\n",
         {"get_node('B').get_signal_connection_list('pressed')[0].callable.get_bound_arguments()"}},
        {"nodo agregado adentro de una instancia",
         "[gd_scene format=3]\n\n[ext_resource type=\"PackedScene\" uid=\"uid://c8inst0000abc\" path=\"res://inst.tscn\" id=\"1\"]\n\n"
         "[node name=\"R\" type=\"Node2D\"]\n\n[node name=\"I\" parent=\".\" instance=ExtResource(\"1\")]\n\n"
         "[node name=\"X\" type=\"Node2D\" parent=\"I/Hijo\"]\nposition = Vector2(3, 4)\n\n"
         "[node name=\"Y\" type=\"Node2D\" parent=\"I/Hijo/X\"]\nposition = Vector2(1, 1)\n",
         {"get_node('I/Hijo/X').position", "get_node('I/Hijo/X/Y').position", "get_node('I/Hijo').get_child_count()"}},
        {"claves entre comillas",
         "[gd_scene format=3]\n\n[sub_resource type=\"AnimationNodeAnimation\" id=\"1\"]\nanimation = &\"saltar\"\n\n"
         "[sub_resource type=\"AnimationNodeBlendTree\" id=\"2\"]\n\"nodes/Animation 2/node\" = SubResource(\"1\")\n"
         "\"nodes/Animation 2/position\" = Vector2(120, 40)\nnode_connections = [&\"output\", 0, &\"Animation 2\"]\n\n"
         "[node name=\"R\" type=\"AnimationTree\"]\ntree_root = SubResource(\"2\")\n",
         {"tree_root.has_node('Animation 2')", "tree_root.get_node_position('Animation 2')",
          "tree_root.get_node('Animation 2').animation", "tree_root.get('node_connections')"}},
        {"formas con la medida del motor",
         "[gd_scene format=3]\n\n[sub_resource type=\"CircleShape2D\" id=\"c\"]\n\n"
         "[sub_resource type=\"RectangleShape2D\" id=\"r\"]\n\n[node name=\"R\" type=\"Node2D\"]\n\n"
         "[node name=\"C\" type=\"CollisionShape2D\" parent=\".\"]\nshape = SubResource(\"c\")\n\n"
         "[node name=\"Q\" type=\"CollisionShape2D\" parent=\".\"]\nshape = SubResource(\"r\")\n",
         {"get_node('C').shape.radius", "get_node('Q').shape.size"}},
        {"recurso de Godot 3 sin tocar",
         "[gd_scene format=3]\n\n[ext_resource type=\"Resource\" path=\"res://caso.tres\" id=\"1\"]\n\n"
         "[node name=\"R\" type=\"Node\"]\nmetadata/datos = ExtResource(\"1\")\n",
         {"get_meta('datos').vida", "get_meta('datos').get_script().resource_path"},
         {},
         "[gd_resource type=\"Resource\" load_steps=2 format=2]\n\n"
         "[ext_resource path=\"res://datos.gd\" type=\"Script\" id=1]\n\n"
         "[resource]\nscript = ExtResource( 1 )\nvida = 7\n"},
        {"escapes en cadenas",
         "[gd_scene format=3]\n\n[node name=\"R\" type=\"Label\"]\n"
         "text = \"caf\\u00e9 \\U01F422 x\\u0000y \\u00c3\\u00a9 \\ud83d\\udc22 \\b\\f\\r\\a\\' fin\"\n"
         "tooltip_text = \"\\u00e2\\u0082\\u00ac \\u00f0\\u009f\\u0090x \\\\u0041\"\n",
         {"text", "tooltip_text", "text.length()"}},
        {"escena heredada que cambia nodos de la base",
         "[gd_scene format=3]\n\n[ext_resource type=\"PackedScene\" uid=\"uid://c2base0000000\" path=\"res://base.tscn\" id=\"1\"]\n\n"
         "[node name=\"Main\" instance=ExtResource(\"1\")]\n\n"
         "[node name=\"Panel\" parent=\".\"]\nmodulate = Color(1, 0, 0, 1)\n\n"
         "[node name=\"Port\" parent=\"Panel/VBoxContainer/Connect\" index=\"2\"]\ntext = \"8080\"\n\n"
         "[node name=\"Nuevo\" type=\"Label\" parent=\"Panel/VBoxContainer/Connect/Port\"]\ntext = \"nuevo\"\n",
         {"get_node('Panel/VBoxContainer/Connect/Port').text", "get_node('Panel').modulate",
          "get_node('Panel/VBoxContainer/Connect/Port/Nuevo').text", "get_node('Panel/VBoxContainer/Connect').get_child_count()"}},
        {"copia con su propio uid",
         "[gd_scene format=3 uid=\"uid://d6copia0000x1\"]\n\n[node name=\"Moneda\" type=\"Node2D\"]\n",
         {"ResourceUID.get_id_path(ResourceUID.text_to_id('uid://d6copia0000x1'))",
          "ResourceLoader.load('res://caso_copia.tscn').instantiate().name"},
         {}, nullptr, true},
    };
    return lista;
}

// Un proyecto con lo que usan los casos: el guion con una variable exportada y una escena para instanciar.
bool armarProyecto(const QString& carpeta) {
    // The smallest project that the cases need; && stops at the first file that cannot be written.
    // The exported defaults, 100 and 3, differ from the 300 and 7 used in the cases, so a value
    // that was not applied cannot pass for one that was.
    return pruebas::escribirArchivo(carpeta + "/project.godot", "config_version=5\n[application]\nconfig/name=\"casos\"\n") &&
           pruebas::escribirArchivo(carpeta + "/velocidad.gd", "extends Node2D\n@export var velocidad = 100\n") &&
           pruebas::escribirArchivo(carpeta + "/datos.gd", "extends Resource\n@export var vida = 3\n") &&
           pruebas::escribirArchivo(carpeta + "/inst.tscn", kInstancia) && pruebas::escribirArchivo(carpeta + "/base.tscn", kBase);
}

// This script receives a scene and its queries; casosMinimos() takes each line that begins with «=
// » as an answer.
QString consultor() {
    return QStringLiteral(MI_TOLVO_MOTOR_GD "/consultar.gd");
}

}  // namespace

// Both tests keep an original and a rewritten project side by side, run the engine on each and
// compare what it says. casosMinimos() asks precise questions about small scenes, while
// elMotorVeLoMismo() compares whole dumps of the corpus.
class TextoGodotMotorPrueba : public QObject {
    Q_OBJECT

private slots:
    void casosMinimos();
    void elMotorVeLoMismo();
};

void TextoGodotMotorPrueba::casosMinimos() {
    MI_TOLVO_PIDE_MOTOR_REAL();
    QTemporaryDir tmp;
    // Both folders hang from the temporary one and disappear with it when the test ends.
    const QString original = tmp.filePath("original"), reescrito = tmp.filePath("reescrito");
    // Both projects start with the same support files, so any difference in the answers comes from
    // the case files.
    QVERIFY(armarProyecto(original) && armarProyecto(reescrito));
    for (int k = 0; k < casos().size(); ++k) {
        const Caso& c = casos()[k];
        const QString archivo = QStringLiteral("/caso%1.tscn").arg(k);
        // The same numbered text is written to the original and read by our side, so both start
        // from identical input.
        const QString texto = conNumero(QString::fromUtf8(c.texto), k);
        QVERIFY(pruebas::escribirArchivo(original + archivo, texto.toUtf8()));
        QString error;
        // A scene made by the editor has no text to fail on, so error can only be filled by the
        // reader.
        const std::unique_ptr<Escena> escena = c.hechaPorElEditor ? c.hechaPorElEditor() : Escena::leer(texto, &error);
        QVERIFY2(escena, qPrintable(QStringLiteral("%1: %2").arg(c.nombre, error)));
        QVERIFY(pruebas::escribirArchivo(reescrito + archivo, escena->escribir().toUtf8()));
        if (c.recurso) {
            const QString recurso = QStringLiteral("/caso%1.tres").arg(k);
            QVERIFY(pruebas::escribirArchivo(original + recurso, c.recurso));
            QString rechazo;
            // The original gets the resource text untouched; ours goes through the reader first,
            // and rechazo tells whether it accepted it.
            const Interno leido = leerRecurso(QString::fromUtf8(c.recurso), nullptr, &rechazo);
            // A rejected resource is copied byte for byte, which is how the Godot 3 case checks
            // that a file we cannot read keeps working next to a rewritten scene. The text does
            // not go through conNumero(), so it must not name numbered files.
            QVERIFY(pruebas::escribirArchivo(reescrito + recurso,
                                             rechazo.isEmpty() ? escribirRecurso(leido).toUtf8() : QByteArray(c.recurso)));
        }
        if (c.copia) {
            const QString copia = QStringLiteral("/caso%1_copia.tscn").arg(k);
            QString otroUid = texto;
            // The engine's copy gets a uid of its own by changing the end of the original one.
            // This only works if the case's uid ends in the text searched for here.
            otroUid.replace(QStringLiteral("0000x1\""), QStringLiteral("0000x2\""));
            QVERIFY(pruebas::escribirArchivo(original + copia, otroUid.toUtf8()));
            // Our copy is made without a uid. If it kept the original's, two files would claim the
            // same one and the query for its path could lead to the copy.
            QVERIFY(pruebas::escribirArchivo(reescrito + copia, sinUidPropio(texto.toUtf8())));
        }
    }
    // Importados, para que el motor conozca los uid; lo que avisa de ellos tiene que ser lo mismo.
    bool importados[2] = {false, false};
    // One slot per project: each job writes only its own index, so the two imports need no lock.
    QByteArray importacion[2];
    enParalelo(2, [&](int k) { importados[k] = pruebas::importarConMotorReal(k ? reescrito : original, &importacion[k]); });
    QVERIFY(importados[0] && importados[1]);
    // Keeps the lines that mention a UID and renames the rewritten folder to the original one,
    // since the paths in the messages would otherwise always differ.
    const auto avisosDeUid = [](const QByteArray& salida) {
        QStringList r;
        for (const QByteArray& linea : salida.split('\n'))
            if (linea.contains("UID"))
                r << QString::fromUtf8(linea).replace(QStringLiteral("reescrito"), QStringLiteral("original"));
        return r;
    };
    // The warnings must match in text, number and order; a uid that our writer changed or dropped
    // can show up here before any scene is loaded.
    QCOMPARE(avisosDeUid(importacion[1]), avisosDeUid(importacion[0]));

    // Sized before the jobs start so that each one fills its own slot. Even slots are the original
    // and odd ones the rewritten: k = 7 is the rewritten side of case 3.
    QList<QByteArray> salidas(casos().size() * 2);
    enParalelo(int(salidas.size()), [&](int k) {
        const Caso& c = casos()[k / 2];
        QStringList consultas = c.consultas;
        // Queries can name the case's own files, so they need the same numbering as the scene
        // text.
        for (QString& consulta : consultas)
            consulta = conNumero(consulta, k / 2);
        // What follows «--» is left by the engine for the script: first the scene, then one
        // argument per query.
        salidas[k] = pruebas::correrMotorReal(QStringList{QStringLiteral("--headless"), QStringLiteral("--path"),
                                                          k % 2 ? reescrito : original, QStringLiteral("-s"), consultor(),
                                                          QStringLiteral("--"), QStringLiteral("res://caso%1.tscn").arg(k / 2)} +
                                              consultas).salida;
    });
    QStringList fallas;
    for (int k = 0; k < casos().size(); ++k) {
        // Keeps the answers and the errors and drops the rest of the engine's output, such as its
        // banner. Errors stay in the list so that one on our side breaks the comparison.
        const auto respuestas = [](const QByteArray& salida) {
            QStringList r;
            for (const QByteArray& linea : salida.split('\n'))
                if (linea.startsWith("= ") || linea.startsWith("ERROR") || linea.startsWith("SCRIPT ERROR"))
                    r << QString::fromUtf8(linea);
            return r;
        };
        const QStringList esperadas = respuestas(salidas[2 * k]), vistas = respuestas(salidas[2 * k + 1]);
        // The original is judged first. If both sides failed in the same way their answers would
        // be equal, so a case is only valid when the original gives one answer per query and no
        // error.
        if (esperadas.size() != casos()[k].consultas.size() || esperadas.join(' ').contains("ERROR"))
            fallas << QStringLiteral("%1: el original no da lo esperado: %2").arg(casos()[k].nombre, esperadas.join(" | "));
        else if (vistas != esperadas)
            fallas << QStringLiteral("%1: %2 en vez de %3").arg(casos()[k].nombre, vistas.join(" | "), esperadas.join(" | "));
    }
    // Failures are gathered for all the cases and shown together, so one bad case does not hide
    // the others.
    QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join('\n')));
}

void TextoGodotMotorPrueba::elMotorVeLoMismo() {
    MI_TOLVO_PIDE_MOTOR_REAL();
    QTemporaryDir tmp;
    QList<Proyecto> proyectos;
    // Each project.godot marks the root of a project, and everything from here on is done per
    // project.
    QDirIterator it(carpetaCorpus(), {QStringLiteral("project.godot")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString carpeta = QFileInfo(it.next()).path();
        Proyecto p;
        p.nombre = carpeta.mid(carpetaCorpus().size() + 1);
        // The slashes are replaced so that each project takes a single folder under the temporary
        // one: 2d/platformer becomes 2d_platformer. The copy is needed because replace() works in
        // place and p.nombre is used later.
        const QString base = tmp.filePath(QString(p.nombre).replace(QLatin1Char('/'), QLatin1Char('_')));
        p.original = base + QStringLiteral("/original");
        p.reescrito = base + QStringLiteral("/reescrito");
        QVERIFY(copiarCarpeta(carpeta, p.original));
        // Listed before the import, so that files generated by the engine are not taken for files
        // of the project.
        p.archivos = archivosDe(p.original);
        proyectos.append(p);
    }
    // The iterator gives no fixed order; sorting keeps the report comparable from one run to the
    // next.
    std::sort(proyectos.begin(), proyectos.end(), [](const Proyecto& a, const Proyecto& b) { return a.nombre < b.nombre; });
    QVERIFY(!proyectos.isEmpty());

    // Only the original is imported. Each job touches its own project, and the result is checked
    // afterwards on the main thread.
    enParalelo(proyectos.size(), [&](int k) { proyectos[k].importado = pruebas::importarConMotorReal(proyectos[k].original); });

    QStringList rechazados;
    for (Proyecto& p : proyectos) {
        QVERIFY2(p.importado, qPrintable(p.nombre));
        // Copied after the import so that the rewritten project starts with the same imported
        // data, and the scenes and resources are the only thing that changes between the two.
        QVERIFY(copiarCarpeta(p.original, p.reescrito));
        for (const QString& res : p.archivos)
            if (!reescribir(p.reescrito + QLatin1Char('/') + res.mid(6)))
                rechazados << p.nombre + QLatin1Char('/') + res.mid(6);
    }

    // Two runs per project: k / 2 chooses the project and k % 2 the copy, so k = 5 dumps the
    // rewritten copy of project 2.
    enParalelo(proyectos.size() * 2, [&](int k) {
        Proyecto& p = proyectos[k / 2];
        const QString carpeta = k % 2 ? p.reescrito : p.original;
        // The dump goes to a file and not to the console, so the engine's own messages cannot mix
        // with it.
        const QString salida = carpeta + QStringLiteral("/volcado.txt");
        // The arguments after «--» are for the script: the output file first and then the files to
        // dump.
        const pruebas::Corrida corrida = pruebas::correrMotorReal(
            QStringList{QStringLiteral("--headless"), QStringLiteral("--path"), carpeta, QStringLiteral("-s"), volcador(),
                        QStringLiteral("--")} + QStringList{salida} + p.archivos, 300000);
        (k % 2 ? p.volcadoReescrito : p.volcadoOriginal) = pruebas::leerArchivo(salida);
        // Both runs of a project share p, but each writes different fields, so they do not step on
        // each other.
        if (k % 2)
            p.salidaReescrito = corrida.salida;
    });

    int total = 0, iguales = 0;
    QStringList distintos;
    for (const Proyecto& p : proyectos) {
        // Split by file so that one different scene is reported by name and does not spoil the
        // comparison of the rest.
        const QHash<QString, QString> a = partirVolcado(p.volcadoOriginal), b = partirVolcado(p.volcadoReescrito);
        for (const QString& res : p.archivos) {
            // Has to be put together exactly as the names in rechazados were, because the next
            // check looks it up there.
            const QString nombre = p.nombre + QLatin1Char('/') + res.mid(6);
            // A rejected file is identical in both copies and would count as equal without having
            // been tested.
            if (rechazados.contains(nombre))
                continue;
            ++total;
            // Two missing entries would also compare as equal empty strings, so the original's
            // dump must contain the file. One that the engine did not dump counts as different.
            if (a.contains(res) && a.value(res) == b.value(res))
                ++iguales;
            else
                distintos << nombre + QStringLiteral(": ") + primeraDiferencia(a.value(res), b.value(res));
        }
        // Un uid perdido se ve en lo que el motor avisa al cargar lo reescrito.
        for (const QByteArray& linea : p.salidaReescrito.split('\n'))
            if (linea.contains("UID"))
                distintos << p.nombre + QStringLiteral(": ") + QString::fromUtf8(linea);
    }
    // Printed on success too, so that the log shows how many files were really compared.
    qInfo("iguales %d de %d; rechazados %d: %s", iguales, total, int(rechazados.size()), qPrintable(rechazados.join(", ")));
    // Each difference goes to the log before the checks, because the final message only carries
    // their number.
    for (const QString& d : distintos)
        qInfo("distinto: %s", qPrintable(d));
    // A rejected file is a failure in its own right: the editor published it, so our reader has to
    // accept it.
    QVERIFY2(rechazados.isEmpty(), qPrintable(rechazados.join(QLatin1Char('\n'))));
    QVERIFY2(distintos.isEmpty(), qPrintable(QString::number(distintos.size())));
}

MI_TOLVO_PRUEBA(TextoGodotMotorPrueba)
#include "texto_godot_motor_prueba.moc"
