/*
 * Turns one piece of a work into the text of its Godot scene. The model is first reduced to a
 * Clase, which decides the root node type, the collision shapes and whether there is a sensor.
 * escenaDePieza then gathers resources and child nodes in two separate strings and writes the
 * header last, because load_steps depends on which of them turned out to be needed. The script
 * text is handed back through a pointer, while the scene refers to it by the piece's id.
 */
#include "app/generador/escenas_de_piezas.h"

#include "app/generador/disfraces.h"
#include "app/generador/guion_mi_tolvo.h"
#include "app/generador/plantillas_godot.h"

#include <QStringList>

#include <algorithm>

namespace quimbal {

namespace {

using namespace plantilla;

enum class Clase { Personaje, Area, Solida, Cartel, Telon };

// Un modelo que la biblioteca no conoce queda como algo fijo: así lo toma también el
// generador de guiones, que lo hace heredar de un cuerpo fijo.
Clase claseDe(const QString& modelo) {
    if (esPersonaje(modelo))
        return Clase::Personaje;
    if (esArea(modelo))
        return Clase::Area;
    if (esCartel(modelo))
        return Clase::Cartel;
    if (esTelon(modelo))
        return Clase::Telon;
    return Clase::Solida;
}

// The root type has to agree with the base that tipoDeNodo gives the script in guion_mi_tolvo.cpp;
// both test the model with the same predicates in the same order.
QString tipoDeRaiz(Clase clase) {
    switch (clase) {
    case Clase::Personaje: return QStringLiteral("CharacterBody2D");
    case Clase::Area: return QStringLiteral("Area2D");
    case Clase::Solida: return QStringLiteral("StaticBody2D");
    case Clase::Cartel: return QStringLiteral("Label");
    case Clase::Telon: return QStringLiteral("Node2D");
    }
    // Reached only by a value outside the enum. As the switch has no default, a compiler can warn
    // when a new Clase lacks its case.
    return QString();
}

// El aspecto con imagen: el guion imagen.gd estira la primera imagen al tamaño de la pieza.
QString aspectoConImagenes(const Obra& obra, const Pieza& pieza) {
    QStringList archivos = archivosDeDisfraces(obra, pieza);
    // Names that archivoSuelto rejects are dropped while the rest keep their costume order. If
    // none remain, value(0) below yields an empty string instead of failing.
    archivos.erase(std::remove_if(archivos.begin(), archivos.end(),
                                  [](const QString& a) { return !archivoSuelto(a); }),
                   archivos.end());
    QStringList comillados;
    for (const QString& archivo : archivos)
        comillados << texto(archivo);
    return QStringLiteral("[node name=\"Aspecto\" type=\"Sprite2D\" parent=\".\"]\nscript = ExtResource(\"imagen\")\nimagen = ") +
           texto(archivos.value(0)) + QStringLiteral("\ntamano = Vector2(") + largo(pieza.tamano.width()) +
           QStringLiteral(", ") + largo(pieza.tamano.height()) + QStringLiteral(")\ndisfraces = PackedStringArray(") +
           comillados.join(QStringLiteral(", ")) + QStringLiteral(")\ncolor_base = ") + color(pieza.color) +
           QStringLiteral("\n\n");
}

// Las propiedades de la etiqueta de un cartel, centrada en el origen como las otras piezas.
QString propiedadesDeCartel(const Pieza& pieza) {
    // A Label is placed by its edges, so half the size goes to each side of the origin: 100 x 40
    // gives offsets -50, -20, 50 and 20.
    const double medioAncho = pieza.tamano.width() / 2.0;
    const double medioAlto = pieza.tamano.height() / 2.0;
    return QStringLiteral("offset_left = ") + largo(-medioAncho) + QStringLiteral("\noffset_top = ") +
           largo(-medioAlto) + QStringLiteral("\noffset_right = ") + largo(medioAncho) +
           QStringLiteral("\noffset_bottom = ") + largo(medioAlto) + QStringLiteral("\ntext = ") + texto(pieza.texto) +
           QStringLiteral("\nhorizontal_alignment = 1\nvertical_alignment = 1\ntheme_override_font_sizes/font_size = ") +
           QString::number(std::clamp(pieza.letra, 8, 200)) + QStringLiteral("\ntheme_override_colors/font_color = ") +
           color(pieza.color) + QLatin1Char('\n');
}

}  // namespace

QString nombreDeNodo(const QString& nombre) {
    static const QString kQuitados = QStringLiteral(".:@/\"%");
    QString limpio;
    for (const QChar c : nombre.trimmed()) {
        // Example: "Nave: 1/2" becomes "Nave 12", while "..." loses everything and falls back to
        // "Pieza".
        if (!kQuitados.contains(c) && c.category() != QChar::Other_Control)
            limpio += c;
    }
    return limpio.isEmpty() ? QStringLiteral("Pieza") : limpio;
}

QString escenaDePieza(const Obra& obra, const Pieza& pieza, QString* guion) {
    const Clase clase = claseDe(pieza.modelo);
    // Handwritten code wins outright: the blocks are not even generated when codigo has text.
    const QString codigo = pieza.codigo.isEmpty() ? guionMiTolvo(obra, pieza) : pieza.codigo;
    if (guion)
        *guion = codigo;
    const bool conGuion = !codigo.isEmpty();
    const bool conImagen = clase != Clase::Cartel && aspectoConImagen(obra, pieza);

    QString aspecto;
    // The plantilla:: prefix is required here, since the local variable aspecto hides the function
    // of the same name.
    if (clase != Clase::Cartel)
        aspecto = conImagen ? aspectoConImagenes(obra, pieza) : plantilla::aspecto(QStringLiteral("."), pieza.tamano, pieza.color);

    QString recursos;
    QString cuerpo;
    const QString kRaiz = QStringLiteral(".");
    const QString kForma = QStringLiteral("forma");
    // Characters and solids pass on the piece's own choca, but an area passes true whatever choca
    // says. A backdrop gets no shape, and a sign gets neither shape nor aspect because its Label
    // draws the text.
    switch (clase) {
    case Clase::Personaje:
        recursos = subForma(kForma, pieza.tamano);
        cuerpo = forma(kRaiz, kForma, pieza.choca, false) + aspecto;
        break;
    case Clase::Area:
        recursos = subForma(kForma, pieza.tamano);
        cuerpo = forma(kRaiz, kForma, true, false) + aspecto;
        break;
    case Clase::Solida:
        recursos = subForma(kForma, pieza.tamano);
        cuerpo = forma(kRaiz, kForma, pieza.choca, pieza.modelo == QLatin1String("plataforma")) + aspecto;
        break;
    case Clase::Cartel:
        break;
    case Clase::Telon:
        cuerpo = aspecto;
        break;
    }

    // Cuatro píxeles alrededor de la pieza: así se entera de lo que la toca aunque sea sólida.
    const bool conSensor = clase != Clase::Cartel && clase != Clase::Telon;
    if (conSensor) {
        // Eight more in each dimension is four per side: a 40 x 60 piece gets a 48 x 68 sensor.
        recursos += subForma(QStringLiteral("sensor"), pieza.tamano + QSizeF(8, 8));
        // The generated scripts look this node up as $Sensor and also compare the name of other
        // areas with "Sensor", so renaming it means changing guion_mi_tolvo.cpp too.
        cuerpo += QStringLiteral("[node name=\"Sensor\" type=\"Area2D\" parent=\".\"]\n\n"
                                 "[node name=\"Forma\" type=\"CollisionShape2D\" parent=\"Sensor\"]\n"
                                 "shape = SubResource(\"sensor\")\n\n");
    }

    // One for the scene itself plus one per resource. A solid piece with script and image gives 5:
    // scene, forma, sensor, guion and imagen; a backdrop with only a script gives 2.
    const int pasos = 1 + (recursos.isEmpty() ? 0 : 1) + (conGuion ? 1 : 0) + (conSensor ? 1 : 0) + (conImagen ? 1 : 0);
    QString t = QStringLiteral("[gd_scene load_steps=") + QString::number(pasos) + QStringLiteral(" format=3]\n\n");
    if (conGuion)
        t += QStringLiteral("[ext_resource type=\"Script\" path=\"res://") + pieza.id +
             QStringLiteral(".gd\" id=\"guion\"]\n\n");
    if (conImagen)
        t += QStringLiteral("[ext_resource type=\"Script\" path=\"res://imagen.gd\" id=\"imagen\"]\n\n");
    // Godot's text format wants external resources first, then subresources, then nodes.
    t += recursos;
    t += QStringLiteral("[node name=\"") + nombreEnEncabezado(nombreDeNodo(pieza.nombre)) + QStringLiteral("\" type=\"") +
         tipoDeRaiz(clase) + QStringLiteral("\"]\n");
    // Properties belong to the node header above them, so the script and the sign's properties
    // must be written before the blank line and the child nodes.
    if (conGuion)
        t += QStringLiteral("script = ExtResource(\"guion\")\n");
    if (clase == Clase::Cartel)
        t += propiedadesDeCartel(pieza);
    return t + QLatin1Char('\n') + cuerpo;
}

}  // namespace quimbal
