/*
 * Turns an Obra into a Proyecto held in memory: generated text goes to archivos, files to be
 * copied go to copias as destination and origin, and scripts that Godot loads at start go to
 * autoloads. Pieces are walked once, which writes their own scenes and scripts and also gathers
 * the text that the stage needs to instance them. The stage scene is assembled from that result,
 * so it has to come after the walk. Bundled scripts and sounds are read from Qt resources.
 */
#include "app/generador/proyecto_de_obra.h"

#include "app/generador/escenas_de_piezas.h"
#include "app/generador/plantillas_godot.h"
#include "lenguaje/acciones_de_teclas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace quimbal {

namespace {

using namespace plantilla;

// Has to match the line in motor/escenas.gd character for character: replace leaves the script
// untouched, with its empty list, when the text is not found.
const QString kMarcaEscenas = QStringLiteral("const LISTA = [] # MI_QUIMBAL_ESCENAS");

const QString kGuionEscenario = QStringLiteral(
    "extends Node2D\n\n"
    "# Al arrancar, la historia empieza por la primera escena (motor/escenas.gd).\n"
    "func _ready():\n"
    "\tEscenas.empezar(self)\n");

// Runs as the autoload Marcador, so its counters are reachable from any script by that name.
// segundos adds up the time between frames.
const QString kGuionMarcador = QStringLiteral(
    "extends Node\n\n"
    "var puntos = 0\n"
    "var vidas = 3\n"
    "var nivel = 1\n"
    "var segundos = 0.0\n\n"
    "func _process(delta):\n"
    "\tsegundos += delta\n");

// A file that can't be opened and an empty one both give an empty string; pudo is what tells them
// apart.
QString leerRecurso(const QString& ruta, bool* pudo = nullptr) {
    QFile archivo(ruta);
    const bool abierto = archivo.open(QIODevice::ReadOnly);
    if (pudo)
        *pudo = abierto;
    return abierto ? QString::fromUtf8(archivo.readAll()) : QString();
}

void agregarIncluido(Proyecto& p, const QString& nombre) {
    bool pudo = false;
    const QString texto = leerRecurso(QStringLiteral(":/motor/") + nombre, &pudo);
    if (pudo)
        p.archivos.insert(nombre, texto);
}

// El archivo de la imagen de telón de una escena, o vacío.
QString archivoDeTelon(const Obra& obra, const Escena& escena) {
    if (escena.imagen.isEmpty())
        return QString();
    // The scene stores a resource name, not a file. A name with no matching image, or an image
    // whose file is not a plain file name, counts as having no backdrop.
    const Recurso* r = obra.recurso(escena.imagen, TipoRecurso::Imagen);
    return r && archivoSuelto(r->archivo) ? r->archivo : QString();
}

void copiarRecursosDeLaObra(Proyecto& p, const Obra& obra, const QString& carpeta) {
    if (carpeta.isEmpty())
        return;
    const QDir dir(carpeta);
    for (const Recurso& r : obra.recursos) {
        if (!archivoSuelto(r.archivo))
            continue;
        const QString origen = dir.filePath(r.archivo);
        // A resource whose file is gone is passed over, so copias gets no entry with a missing
        // origin.
        if (!QFileInfo(origen).isFile())
            continue;
        const QString destino = r.tipo == TipoRecurso::Imagen ? QStringLiteral("imagenes/") : QStringLiteral("sonidos/");
        // Keyed by destination: two resources of the same kind that share a file end up as one
        // copy.
        p.copias.insert(destino + r.archivo, origen);
    }
}

// Lo que el escenario junta de las piezas mientras las recorre.
struct Piezas {
    // The ext_resource lines, kept apart from the nodes because they go at the top of the scene.
    QString recursos;
    QString telones;  // instancias del grupo Telón, que van detrás del piso
    // Instances of the other groups, placed after the floor.
    QString resto;
    // Counts the pieces really added, not those in the obra, since load_steps depends on it.
    int cuantas = 0;
};

// Los nombres de los hijos propios del escenario: una pieza llamada así lo reemplazaría.
QSet<QString> nombresDelEscenario() {
    return {QStringLiteral("Telon"), QStringLiteral("TelonImagen"), QStringLiteral("Bordes"), QStringLiteral("Piso")};
}

// Tries the base name, then numbers from 2: with Gato and Gato2 taken, the result is Gato3. The
// chosen name is recorded in usados, so the next call sees it.
QString nombreLibre(const QString& base, QSet<QString>& usados) {
    QString nombre = base;
    for (int n = 2; usados.contains(nombre); ++n)
        nombre = base + QString::number(n);
    usados.insert(nombre);
    return nombre;
}

Piezas agregarPiezas(Proyecto& p, const Obra& obra) {
    Piezas piezas;
    // Starting from the stage's own children makes a piece called Piso come out as Piso2.
    QSet<QString> usados = nombresDelEscenario();
    QSet<QString> ids;  // sin distinguir mayúsculas: en Windows son el mismo archivo
    for (const Pieza* pieza : obra.enOrden()) {
        // The id becomes a file name and a resource path. Of two ids that differ only in case, the
        // first in order stays and the later piece is left out of the stage too, so no instance
        // points at a scene that wasn't written.
        if (!esIdDePiezaSeguro(pieza->id) || ids.contains(pieza->id.toLower()))
            continue;
        ids.insert(pieza->id.toLower());
        QString guion;
        // escenaDePieza hands back the script through guion; a piece that leaves it empty gets a
        // scene but no .tlv file.
        p.archivos.insert(pieza->id + QStringLiteral(".tscn"), escenaDePieza(obra, *pieza, &guion));
        if (!guion.isEmpty())
            p.archivos.insert(pieza->id + QStringLiteral(".tlv"), guion);
        piezas.recursos += QStringLiteral("[ext_resource type=\"PackedScene\" path=\"res://") + pieza->id +
                           QStringLiteral(".tscn\" id=\"") + pieza->id + QStringLiteral("\"]\n");

        const QString nombre = nombreLibre(nombreDeNodo(pieza->nombre), usados);
        // Una etiqueta se ubica por su esquina de arriba a la izquierda.
        QPointF posicion = pieza->posicion;
        // The stored position is the centre, so half the size is taken off: a 100 × 40 label at
        // (480, 270) is written at (430, 250).
        if (esCartel(pieza->modelo))
            posicion -= QPointF(pieza->tamano.width() / 2.0, pieza->tamano.height() / 2.0);
        const QString instancia = QStringLiteral("[node name=\"") + nombreEnEncabezado(nombre) +
                                  QStringLiteral("\" parent=\".\" instance=ExtResource(\"") + pieza->id +
                                  QStringLiteral("\")]\nposition = Vector2(") + largo(posicion.x()) +
                                  QStringLiteral(", ") + largo(posicion.y()) + QStringLiteral(")\n\n");
        (pieza->grupo() == Grupo::Telon ? piezas.telones : piezas.resto) += instancia;
        ++piezas.cuantas;
    }
    return piezas;
}

// Writes the scenes as a GDScript array of dictionaries, in the order of the obra. Strings go
// through texto, so a quote in a scene's name doesn't close the literal early. With no scenes the
// result is an empty list.
QString listaDeEscenas(const Obra& obra) {
    QStringList entradas;
    for (const Escena& e : obra.escenas)
        entradas << QStringLiteral("{\"id\": ") + texto(e.id) + QStringLiteral(", \"nombre\": ") + texto(e.nombre) +
                        QStringLiteral(", \"color\": ") + color(e.color) + QStringLiteral(", \"imagen\": ") +
                        texto(archivoDeTelon(obra, e)) + QLatin1Char('}');
    return QStringLiteral("const LISTA = [") + entradas.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString guionDeEscenas(const Obra& obra) {
    bool pudo = false;
    QString texto = leerRecurso(QStringLiteral(":/motor/escenas.gd"), &pudo);
    // generarProyecto registers this script as an autoload in any case, so without the resource a
    // minimal valid Node stands in for it.
    if (!pudo)
        return QStringLiteral("extends Node\n");
    return texto.replace(kMarcaEscenas, listaDeEscenas(obra));
}

// Only the first scene's colour and image are written here as the starting backdrop; the data of
// all scenes travels in escenas.gd.
QString escenaDelEscenario(const Obra& obra, const Piezas& piezas) {
    // Una obra siempre tiene una escena; una armada a mano sin ninguna no hace caer al generador.
    const Escena primera = obra.escenas.isEmpty() ? Escena{} : obra.escenas.first();
    // load_steps is the number of resources plus one for the scene itself: two scripts, the border
    // shape and the scene make 4, and the floor shape makes 5. Three pieces and a floor give 8.
    QString t = QStringLiteral("[gd_scene load_steps=") + QString::number(piezas.cuantas + (obra.piso ? 5 : 4)) +
                QStringLiteral(" format=3]\n\n");
    // Godot's text format wants external resources first, then sub-resources, then nodes, and the
    // root node before its children.
    t += piezas.recursos;
    t += QStringLiteral("[ext_resource type=\"Script\" path=\"res://imagen.gd\" id=\"imagen\"]\n"
                        "[ext_resource type=\"Script\" path=\"res://escenario.gd\" id=\"escenario\"]\n\n");
    // Both walls share this shape. Centred at x = -20 it covers -40 to 0, and at x = 980 it covers
    // 960 to 1000. Centred at y = 270 it runs from -540 to 1080, well past the top and bottom of
    // the 540 high stage.
    t += subForma(QStringLiteral("borde"), QSizeF(40, 1620));
    if (obra.piso)
        t += subForma(QStringLiteral("piso"), QSizeF(960, obra.alturaPiso));
    t += QStringLiteral("[node name=\"Escenario\" type=\"Node2D\"]\nscript = ExtResource(\"escenario\")\n\n"
                        "[node name=\"Telon\" type=\"ColorRect\" parent=\".\"]\noffset_right = ") +
         largo(960) + QStringLiteral("\noffset_bottom = ") + largo(540) + QStringLiteral("\nmouse_filter = 2\ncolor = ") +
         color(primera.color) + QStringLiteral("\n\n");
    t += QStringLiteral("[node name=\"TelonImagen\" type=\"Sprite2D\" parent=\".\"]\nscript = ExtResource(\"imagen\")\nimagen = ") +
         texto(archivoDeTelon(obra, primera)) + QStringLiteral("\ntamano = Vector2(") + largo(960) + QStringLiteral(", ") +
         largo(540) + QStringLiteral(")\nes_fondo = true\n\n");
    // Dos paredes de 40 × 1620 justo afuera de los bordes izquierdo y derecho.
    t += QStringLiteral("[node name=\"Bordes\" type=\"StaticBody2D\" parent=\".\"]\n\n"
                        "[node name=\"Izquierdo\" type=\"CollisionShape2D\" parent=\"Bordes\"]\nposition = Vector2(-20, ") +
         largo(270) + QStringLiteral(")\nshape = SubResource(\"borde\")\n\n"
                                     "[node name=\"Derecho\" type=\"CollisionShape2D\" parent=\"Bordes\"]\nposition = Vector2(") +
         largo(980) + QStringLiteral(", ") + largo(270) + QStringLiteral(")\nshape = SubResource(\"borde\")\n\n");
    // Siblings are drawn in tree order, so this puts the backdrop pieces over the backdrop but
    // behind the floor, and the rest in front of both.
    t += piezas.telones;
    if (obra.piso) {
        const QSizeF tamano(960, obra.alturaPiso);
        // The body sits at the centre of the floor: with a height of 60 it goes at y = 510 and
        // covers 480 to 540, flush with the bottom edge.
        t += QStringLiteral("[node name=\"Piso\" type=\"StaticBody2D\" parent=\".\"]\nposition = Vector2(") + largo(480) +
             QStringLiteral(", ") + largo(540 - obra.alturaPiso / 2.0) + QStringLiteral(")\n\n");
        t += forma(QStringLiteral("Piso"), QStringLiteral("piso"), true, false);
        t += aspecto(QStringLiteral("Piso"), tamano, obra.colorPiso);
    }
    return t + piezas.resto;
}

}  // namespace

// The order matters where two steps write the same key, because a later insert replaces the
// earlier one.
Proyecto generarProyecto(const Obra& obra, const QString& carpeta) {
    Proyecto p;
    copiarRecursosDeLaObra(p, obra, carpeta);
    agregarIncluido(p, QStringLiteral("imagen.gd"));
    p.nombre = obra.nombre;
    p.escena = QStringLiteral("escenario.tscn");
    // Has to run before the stage scene is built, which needs the resource lines, the instances
    // and the count returned here.
    const Piezas piezas = agregarPiezas(p, obra);
    p.extra = accionesDeTeclas();
    p.autoloads.insert(QStringLiteral("Marcador"), QStringLiteral("marcador.gd"));
    agregarIncluido(p, QStringLiteral("sonidos.gd"));
    p.autoloads.insert(QStringLiteral("Sonidos"), QStringLiteral("sonidos.gd"));
    // Después de los de la obra: un sonido de la obra con el nombre de uno incluido queda tapado.
    const QStringList incluidos = QDir(QStringLiteral(":/sonidos")).entryList({QStringLiteral("*.wav")}, QDir::Files);
    // The origin is itself a Qt resource path, so whoever makes the copies must be able to read
    // from ":/".
    for (const QString& sonido : incluidos)
        p.copias.insert(QStringLiteral("sonidos/") + sonido, QStringLiteral(":/sonidos/") + sonido);
    agregarIncluido(p, QStringLiteral("globos.gd"));
    p.autoloads.insert(QStringLiteral("Globos"), QStringLiteral("globos.gd"));
    p.archivos.insert(QStringLiteral("escenas.gd"), guionDeEscenas(obra));
    p.autoloads.insert(QStringLiteral("Escenas"), QStringLiteral("escenas.gd"));
    p.archivos.insert(QStringLiteral("escenario.gd"), kGuionEscenario);
    agregarIncluido(p, QStringLiteral("sensores.gd"));
    p.autoloads.insert(QStringLiteral("Sensores"), QStringLiteral("sensores.gd"));
    p.archivos.insert(QStringLiteral("marcador.gd"), kGuionMarcador);
    p.archivos.insert(QStringLiteral("escenario.tscn"), escenaDelEscenario(obra, piezas));
    return p;
}

}  // namespace quimbal
