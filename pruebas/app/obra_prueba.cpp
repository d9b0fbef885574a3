/*
 * Checks the model of a game being built: the library that pieces are made from, and the
 * operations of Obra that add, order and remove pieces and scenes. Two orders run through it. One
 * is the plain order of obra.piezas, which the moves change; the other is the drawing order, which
 * goes by group first and by place in the list within a group. Pieces and scenes are found by id,
 * so much of the checking is that ids stay unique and that an unknown one does no harm.
 */
#include "app/obra.h"

#include "comun/prueba.h"

using namespace quimbal;

Q_DECLARE_METATYPE(quimbal::Grupo)

namespace {

// Builds a bare piece with its id as its name, without going through Obra::agregar. The counter
// does not move, and size, colour and the rest keep the defaults of Pieza instead of those of the
// model.
Pieza pieza(const QString& id, const QString& modelo) {
    Pieza p;
    p.id = id;
    p.nombre = id;
    p.modelo = modelo;
    return p;
}

QStringList ids(const QList<Pieza>& piezas) {
    QStringList lista;
    for (const Pieza& p : piezas) lista << p.id;
    return lista;
}

// The same for lists that point at the pieces instead of holding them; the type of the list picks
// the overload.
QStringList ids(const QList<const Pieza*>& piezas) {
    QStringList lista;
    for (const Pieza* p : piezas) lista << p->id;
    return lista;
}

// QColor ignores the alpha of a QRgb built this way and gives an opaque colour, so 0x0 is black
// and not transparent.
Escena escena(const QString& id, const QString& nombre, QRgb color, const QString& imagen = {}) {
    return Escena{id, nombre, QColor(color), imagen};
}

}  // namespace

class ObraPrueba : public QObject {
    Q_OBJECT

private slots:
    void modelos_data();
    void modelos();
    void gruposYFamilias();
    void piezaPorOmision();
    void obraPorOmision();
    void disfraces();
    void escenaElegida();
    void sacarEscena();
    void ordenDeDibujo();
    void nombresParaRecursos_data();
    void nombresParaRecursos();
    void cambiarTipo();
    void obraNueva();
    void agregarPiezas();
    void agregarConContadorViejo();
    void agregarEscena();
    void moverJunto_data();
    void moverJunto();
};

void ObraPrueba::modelos_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("descripcion");
    // The group travels as the number of its Grupo value, so reordering the enum breaks these
    // rows. For example, 4 is Utileria, the group of moneda.
    QTest::addColumn<int>("grupo");
    QTest::addColumn<uint>("simbolo");
    QTest::addColumn<QSizeF>("tamano");
    QTest::addColumn<QString>("color");
    // The id doubles as the name of the row, so a failure says at once which model it comes from.
    auto fila = [](const char* id, const char* nombre, const char* desc, int g, uint s, qreal w, qreal h,
                   const char* c) {
        QTest::newRow(id) << QString(id) << QString::fromUtf8(nombre) << QString::fromUtf8(desc) << g << s
                          << QSizeF(w, h) << QString(c);
    };
    fila("personaje", "Personaje que camina", "Camina con las flechas y salta con la barra.", 3, 0x1F642, 48, 64,
         "#E8590C");
    fila("enemigo", "Enemigo que va y viene", "Camina de un lado al otro y da la vuelta al chocar.", 3, 0x1F47E, 48,
         48, "#7B2CBF");
    fila("moneda", "Moneda", "Desaparece cuando la toca un personaje.", 4, 0x1F7E1, 28, 28, "#F2C230");
    fila("trampa", "Trampa", "Si la toca un personaje, el juego vuelve a empezar.", 4, 0x1F53A, 40, 24, "#C62828");
    fila("meta", "Meta", "Cuando llega un personaje, avisa «¡Ganaste!».", 4, 0x1F3C1, 40, 64, "#2F9E44");
    fila("plataforma", "Plataforma", "Una tabla en el aire para pararse.", 1, 0x2796, 180, 20, "#8D6E63");
    fila("pared", "Pared", "Algo fijo que no se puede atravesar.", 2, 0x1F9F1, 40, 160, "#9E9E9E");
    fila("telon", "Telón", "Un fondo más: una imagen o un color detrás de todo.", 0, 0x1F5BC, 480, 270, "#A5D8FF");
    // A letrero shares group 0 with telon, which puts it behind the characters; a cartel, also
    // text, is in group 6 and goes in front of them.
    fila("letrero", "Letrero", "Un texto en el fondo: los personajes pasan por delante.", 0, 0x1F524, 360, 80,
         "#FFFFFF");
    fila("cartel", "Cartel", "Un texto adelante de todo (como los puntos).", 6, 0x1F4AC, 220, 40, "#2C2C2C");
    fila("marcador", "Cartel de puntos", "Muestra los puntos todo el tiempo.", 6, 0x1F522, 200, 40, "#2C2C2C");
}

void ObraPrueba::modelos() {
    QFETCH(QString, id);
    QFETCH(QString, nombre);
    QFETCH(QString, descripcion);
    QFETCH(int, grupo);
    QFETCH(uint, simbolo);
    QFETCH(QSizeF, tamano);
    QFETCH(QString, color);
    // A new model has to raise this count, get its own row in the table and take its place in the
    // list of gruposYFamilias.
    QCOMPARE(biblioteca().size(), 11);
    int posicion = 0;
    while (biblioteca().at(posicion).id != id) ++posicion;
    const Modelo* m = modeloPorId(id);
    // Addresses are compared, not contents: modeloPorId must point at the element inside
    // biblioteca, not at a copy.
    QVERIFY(m == &biblioteca().at(posicion));
    QCOMPARE(m->nombre, nombre);
    QCOMPARE(m->descripcion, descripcion);
    QCOMPARE(static_cast<int>(m->grupo), grupo);
    // Un solo punto de código, sin selector de variante.
    QCOMPARE(m->simbolo.toUcs4(), QList<uint>{simbolo});
    QCOMPARE(m->tamano, tamano);
    // QColor::name gives lower-case hexadecimal, while the table is written in capitals.
    QCOMPARE(m->color.name().toUpper(), color);
}

void ObraPrueba::gruposYFamilias() {
    QStringList orden;
    for (const Modelo& m : biblioteca()) orden << m.id;
    QCOMPARE(orden, QStringList({"personaje", "enemigo", "moneda", "trampa", "meta", "plataforma", "pared",
                                 "telon", "letrero", "cartel", "marcador"}));
    // Ids are matched with their case, and one that is not found gives a null pointer, so callers
    // need to check the result.
    QVERIFY(!modeloPorId("Personaje"));
    QVERIFY(!modeloPorId(""));
    QStringList nombres;
    for (Grupo g : todosLosGrupos()) nombres << nombreDeGrupo(g);
    QCOMPARE(nombres, QStringList({"Telón", "Pisos y plataformas", "Escenografía", "Personajes", "Utilería",
                                   "Sonidos", "Carteles"}));
    // There are seven groups, 0 to 6, so 7 and -1 fall just outside each end and give an empty
    // name.
    QCOMPARE(nombreDeGrupo(static_cast<Grupo>(7)), QString());
    QCOMPARE(nombreDeGrupo(static_cast<Grupo>(-1)), QString());
    // Every model is put to the four questions, so one that answers yes to the wrong family shows
    // up as an extra id. Plataforma and pared belong to none of the four.
    QStringList personajes, areas, carteles, telones;
    for (const Modelo& m : biblioteca()) {
        if (esPersonaje(m.id)) personajes << m.id;
        if (esArea(m.id)) areas << m.id;
        if (esCartel(m.id)) carteles << m.id;
        if (esTelon(m.id)) telones << m.id;
    }
    QCOMPARE(personajes, QStringList({"personaje", "enemigo"}));
    QCOMPARE(areas, QStringList({"moneda", "trampa", "meta"}));
    // Family and group are separate classifications: letrero counts as a cartel here although its
    // group is that of the telon.
    QCOMPARE(carteles, QStringList({"letrero", "cartel", "marcador"}));
    QCOMPARE(telones, QStringList({"telon"}));
    QVERIFY(!esPersonaje("Personaje"));
    QCOMPARE(extensionesDe(TipoRecurso::Imagen), QStringList({"png", "jpg", "jpeg", "webp", "svg"}));
    QCOMPARE(extensionesDe(TipoRecurso::Sonido), QStringList({"wav", "ogg", "mp3"}));
    QCOMPARE(extensionesDe(TipoRecurso::Musica), QStringList({"wav", "ogg", "mp3"}));
}

void ObraPrueba::piezaPorOmision() {
    const Pieza p;
    // This is Qt's invalid size, and the colour below is invalid too: a bare piece has neither
    // until someone sets them, as agregar does from the model.
    QCOMPARE(p.tamano, QSizeF(-1, -1));
    QVERIFY(!p.color.isValid());
    QVERIFY(p.choca);
    QCOMPARE(p.velocidad, 250);
    QCOMPARE(p.letra, 26);
    QCOMPARE(p.posicion, QPointF(0, 0));
    // Un modelo que no está en la biblioteca dibuja en Escenografía con un punto.
    QCOMPARE(p.grupo(), Grupo::Escenografia);
    QCOMPARE(p.simbolo(), QString::fromUtf8("\u2022"));
    QCOMPARE(pieza("a", "moneda").grupo(), Grupo::Utileria);
    QCOMPARE(pieza("a", "moneda").simbolo(), QString::fromUtf8("\U0001F7E1"));
}

void ObraPrueba::obraPorOmision() {
    Obra obra;
    QCOMPARE(obra.nombre, QString("Mi juego"));
    QCOMPARE(obra.tipo, TipoDeJuego::DeCostado);
    QVERIFY(obra.piso && obra.gravedad);
    QCOMPARE(obra.alturaPiso, 60);
    QCOMPARE(obra.colorPiso, QColor("#6D4C41"));
    QCOMPARE(obra.escenas.size(), 1);
    QCOMPARE(obra.escenas[0].id, QString("escena_1"));
    QCOMPARE(obra.escenas[0].nombre, QString("Escena 1"));
    QCOMPARE(obra.escenas[0].color, QColor("#CDEBF7"));
    QVERIFY(obra.escenas[0].imagen.isEmpty());
    // It must be the scene in the list itself, not a copy, because callers write through this
    // reference, as happens further down with the name.
    QCOMPARE(&obra.escenaElegida(), &obra.escenas[0]);
    QVERIFY(obra.piezas.isEmpty() && obra.recursos.isEmpty());
    // The number for the next id, so the first piece added would be pieza_1.
    QCOMPARE(obra.siguiente, 1);

    // Una copia es independiente.
    obra.piezas << pieza("pieza_1", "moneda");
    // Qt shares the list of pieces between both until one is written to, so the change below has
    // to separate them first.
    Obra copia = obra;
    copia.pieza("pieza_1")->nombre = "otra";
    copia.escenaElegida().nombre = "Otra escena";
    QCOMPARE(obra.pieza("pieza_1")->nombre, QString("pieza_1"));
    QCOMPARE(obra.escenas[0].nombre, QString("Escena 1"));
    QVERIFY(!obra.pieza(""));
}

void ObraPrueba::disfraces() {
    Pieza p;
    p.imagen = "gato";
    // The extras bring an empty entry, the main image again, a repeat and one that differs only in
    // case. The main image goes first, empties and repeats drop out, and Gato stays because case
    // counts.
    p.masDisfraces = QStringList{"perro", "", "gato", "perro", "Gato"};
    QCOMPARE(p.disfraces(), QStringList({"gato", "perro", "Gato"}));
    p.imagen.clear();
    // With no main image the order is that of the extras alone: perro leads, and gato is no longer
    // a repeat, so it takes its own place.
    QCOMPARE(p.disfraces(), QStringList({"perro", "gato", "Gato"}));
}

void ObraPrueba::escenaElegida() {
    Obra obra;
    obra.escenas << escena("escena_2", "Dos", 0x112233);
    QCOMPARE(obra.escenaElegida().id, QString("escena_1"));
    obra.idEscenaElegida = "escena_2";
    QCOMPARE(obra.escenaElegida().id, QString("escena_2"));
    obra.idEscenaElegida = "escena_9";
    // An id that no scene has leads to the first scene, so callers get a valid reference even when
    // the chosen id is stale.
    QCOMPARE(obra.escenaElegida().id, QString("escena_1"));
    const Obra& fija = obra;
    QCOMPARE(fija.escenaElegida().id, QString("escena_1"));
    QVERIFY(fija.escena("escena_2") == &obra.escenas[1]);
    QVERIFY(!fija.escena("Escena_2"));
}

void ObraPrueba::sacarEscena() {
    Obra obra;
    // The only scene left cannot be removed, which keeps the rule that escenaElegida has something
    // to return.
    QVERIFY(!obra.sacarEscena("escena_1"));
    QCOMPARE(obra.escenas.size(), 1);
    obra.escenas << escena("escena_2", "Dos", 0x112233) << escena("escena_3", "Tres", 0x445566);
    obra.idEscenaElegida = "escena_3";
    QVERIFY(!obra.sacarEscena("escena_9"));
    QVERIFY(obra.sacarEscena("escena_2"));
    // Removing a scene that was not chosen leaves the choice alone; removing the chosen one, just
    // below, passes it to the first scene.
    QCOMPARE(obra.idEscenaElegida, QString("escena_3"));
    QVERIFY(obra.sacarEscena("escena_3"));
    QCOMPARE(obra.idEscenaElegida, QString("escena_1"));
    QCOMPARE(obra.escenas.size(), 1);
    // Sacar la primera, elegida, deja elegida la nueva primera.
    obra.escenas << escena("escena_2", "Dos", 0x112233);
    obra.idEscenaElegida = "escena_1";
    QVERIFY(obra.sacarEscena("escena_1"));
    QCOMPARE(obra.idEscenaElegida, QString("escena_2"));
    QCOMPARE(obra.escenaElegida().id, QString("escena_2"));
}

void ObraPrueba::ordenDeDibujo() {
    Obra obra;
    obra.piezas << pieza("A", "personaje") << pieza("P", "plataforma") << pieza("B", "personaje")
                << pieza("X", "desconocido") << pieza("C", "cartel") << pieza("L", "letrero");
    // By group: L is 0, P is 1, X has no known model and falls into Escenografia, A and B are 3,
    // and C is 6. A goes before B because it comes first in the list.
    QCOMPARE(ids(obra.enOrden()), QStringList({"L", "P", "X", "A", "B", "C"}));
    // Only neighbours of the same group count. A has B after it, P is alone in its group, and B is
    // already the last of its own.
    QVERIFY(obra.puedeMoverse("A", +1));
    QVERIFY(!obra.puedeMoverse("P", -1));
    QVERIFY(!obra.puedeMoverse("B", +1));
    QVERIFY(!obra.puedeMoverse("nadie", +1));
    QVERIFY(!obra.moverEnOrden("B", +1));
    QVERIFY(!obra.moverEnOrden("nadie", -1));
    QCOMPARE(ids(obra.piezas), QStringList({"A", "P", "B", "X", "C", "L"}));
    QVERIFY(obra.moverEnOrden("A", +1));
    // A and B swap places, indexes 0 and 2, jumping over P. The pieces of other groups keep their
    // positions, so their drawing order is not disturbed.
    QCOMPARE(ids(obra.piezas), QStringList({"B", "P", "A", "X", "C", "L"}));
    QVERIFY(obra.moverEnOrden("A", -1));
    QCOMPARE(ids(obra.piezas), QStringList({"A", "P", "B", "X", "C", "L"}));
    obra.quitar("P");
    // Removing an id that does not exist leaves the list as it was.
    obra.quitar("nadie");
    QCOMPARE(ids(obra.piezas), QStringList({"A", "B", "X", "C", "L"}));
}

void ObraPrueba::nombresParaRecursos_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("nombre");
    // Capitals are lowered, each run of signs and blanks becomes one blank, and the ends are
    // trimmed. The extension gets no special treatment: its dot turns into a blank and png stays.
    QTest::newRow("blancos y símbolos") << "  Mi Gato (1).PNG " << "mi gato 1 png";
    QTest::newRow("acentos") << "¡Mi CANCIÓN Ñandú!" << "mi canción ñandú";
    // A text without letters or digits leaves nothing, so the result can be an empty name.
    QTest::newRow("solo símbolos") << "!!!" << "";
    // The cut comes at 40 characters and the trimming after it: 39 letters and a blank make 40,
    // the blank now at the end is dropped, and 39 remain.
    QTest::newRow("corte con blanco") << QString("a").repeated(39) + " bbbbbbbbbb" << QString("a").repeated(39);
    QTest::newRow("cincuenta") << QString("b").repeated(50) << QString("b").repeated(40);
    QTest::newRow("guiones") << "el_perro-feliz" << "el perro feliz";
}

void ObraPrueba::nombresParaRecursos() {
    QFETCH(QString, texto);
    QFETCH(QString, nombre);
    QCOMPARE(Obra::nombreParaRecurso(texto), nombre);
}

void ObraPrueba::cambiarTipo() {
    Obra obra;
    obra.cambiarTipo(TipoDeJuego::DesdeArriba);
    QCOMPARE(obra.tipo, TipoDeJuego::DesdeArriba);
    QVERIFY(!obra.piso && !obra.gravedad);
    obra.cambiarTipo(TipoDeJuego::DeCostado);
    QVERIFY(obra.piso && obra.gravedad);
    // Choosing the type the game already has is not skipped: it sets the floor and the gravity
    // again, even if they had been switched off by hand.
    obra.piso = obra.gravedad = false;
    obra.cambiarTipo(TipoDeJuego::DeCostado);
    QVERIFY(obra.piso && obra.gravedad);
    obra.cambiarTipo(TipoDeJuego::EnElEspacio);
    QVERIFY(!obra.piso && !obra.gravedad);
}

void ObraPrueba::obraNueva() {
    const Obra obra = Obra::nueva();
    QCOMPARE(ids(obra.piezas), QStringList({"pieza_1", "pieza_2", "pieza_3", "pieza_4"}));
    QCOMPARE(obra.siguiente, 5);
    QStringList modelos, nombres;
    for (const Pieza& p : obra.piezas) {
        modelos << p.modelo;
        nombres << p.nombre;
    }
    QCOMPARE(modelos, QStringList({"personaje", "plataforma", "moneda", "marcador"}));
    // These are short names, not the library's: "Personaje" instead of "Personaje que camina", and
    // "Puntos" for the marcador.
    QCOMPARE(nombres, QStringList({"Personaje", "Plataforma", "Moneda", "Puntos"}));
    QCOMPARE(obra.piezas[0].posicion, QPointF(200, 448));
    QCOMPARE(obra.piezas[1].posicion, QPointF(520, 340));
    QCOMPARE(obra.piezas[2].posicion, QPointF(520, 300));
    QCOMPARE(obra.piezas[3].posicion, QPointF(120, 34));
    QCOMPARE(obra.piezas[3].texto, QString("Puntos: 0"));
    QCOMPARE(obra.piezas[0].guion.size(), 1);
    QCOMPARE(obra.piezas[0].guion[0].bloques.size(), 5);
    QVERIFY(obra.piezas[1].guion.isEmpty());
    QCOMPARE(obra.escenas.size(), 1);
    QCOMPARE(obra.nombre, QString("Mi juego"));
}

void ObraPrueba::agregarPiezas() {
    Obra obra = Obra::nueva();
    // The new game already has a "Moneda", so numbering starts at 2.
    QCOMPARE(obra.agregar("moneda", QPointF(1, 2)).nombre, QString("Moneda 2"));
    QCOMPARE(obra.agregar("moneda", QPointF(1, 2)).nombre, QString("Moneda 3"));
    // Renaming pieza_5, the first coin added here, frees "Moneda 2", and the next coin takes it
    // although "Moneda 3" exists. Names fill gaps; ids keep going up.
    obra.pieza("pieza_5")->nombre = "Dorada";
    QCOMPARE(obra.agregar("moneda", QPointF(1, 2)).nombre, QString("Moneda 2"));

    // The three coins took pieza_5 to pieza_7, so this one is pieza_8. It is a reference into
    // obra.piezas, and the next agregar may move the elements, so it is read in full before adding
    // more.
    const Pieza& rara = obra.agregar("dragon", QPointF(5, 6));
    QCOMPARE(rara.id, QString("pieza_8"));
    QCOMPARE(rara.nombre, QString("Pieza"));
    QCOMPARE(rara.tamano, QSizeF(40, 40));
    QCOMPARE(rara.color, QColor("#888888"));
    QCOMPARE(rara.grupo(), Grupo::Escenografia);
    QVERIFY(rara.guion.isEmpty());
    QCOMPARE(rara.posicion, QPointF(5, 6));

    // From here on the pieces are kept as copies, which stay valid while the list grows.
    const Pieza letrero = obra.agregar("letrero", {});
    QCOMPARE(letrero.texto, QString("¡Nivel 1!"));
    QCOMPARE(letrero.letra, 48);
    QCOMPARE(letrero.tamano, QSizeF(360, 80));
    const Pieza enemigo = obra.agregar("enemigo", {});
    QCOMPARE(enemigo.velocidad, 120);
    QCOMPARE(enemigo.color, QColor("#7B2CBF"));
    QCOMPARE(enemigo.nombre, QString("Enemigo"));
    const Pieza cartel = obra.agregar("cartel", {});
    QCOMPARE(cartel.texto, QString("¡Hola!"));
    QCOMPARE(cartel.letra, 26);
    QCOMPARE(obra.agregar("telon", {}).nombre, QString("Telón"));
    QCOMPARE(obra.agregar("marcador", {}).nombre, QString("Puntos 2"));
    // Nine pieces were added to a counter that stood at 5: three coins, the unknown one and five
    // more, which makes 14.
    QCOMPARE(obra.siguiente, 14);
}

void ObraPrueba::agregarConContadorViejo() {
    // Un contador que quedó atrás no repite ids: quitar la pieza nueva sacaría la vieja.
    Obra obra;
    obra.piezas << pieza("pieza_1", "moneda") << pieza("pieza_2", "moneda");
    // The counter points at an id already in use. agregar passes over pieza_1 and pieza_2, gives
    // pieza_3 and leaves the counter at 4.
    obra.siguiente = 1;
    const QString id = obra.agregar("moneda", {}).id;
    QCOMPARE(id, QString("pieza_3"));
    QCOMPARE(obra.siguiente, 4);
    obra.quitar(id);
    QCOMPARE(ids(obra.piezas), QStringList({"pieza_1", "pieza_2"}));
}

void ObraPrueba::agregarEscena() {
    Obra obra;
    obra.escenas << escena("escena_3", "Tres", 0x102030, "selva");
    // With escena_1 and escena_3 taken, the id fills the gap. The name does not follow it: as the
    // third scene it is called "Escena 3", so the two numbers need not agree.
    QCOMPARE(obra.agregarEscena(), QString("escena_2"));
    QCOMPARE(obra.escenas.last().nombre, QString("Escena 3"));
    // Copia el telón de la elegida, no el de la primera.
    QCOMPARE(obra.escenas.last().color, QColor("#CDEBF7"));
    obra.idEscenaElegida = "escena_3";
    QCOMPARE(obra.agregarEscena(), QString("escena_4"));
    const Escena& cuarta = obra.escenas.last();
    QCOMPARE(cuarta.nombre, QString("Escena 4"));
    QCOMPARE(cuarta.color, QColor(0x102030));
    QCOMPARE(cuarta.imagen, QString("selva"));
    // Adding a scene does not choose it; whoever wants to show it has to set idEscenaElegida to
    // the id returned.
    QCOMPARE(obra.idEscenaElegida, QString("escena_3"));

    // El nombre salta los que ya están.
    Obra otra;
    otra.escenas << escena("escena_3", "Escena 3", 0x0);
    QCOMPARE(otra.agregarEscena(), QString("escena_2"));
    // As the third scene it would be "Escena 3", but that name is taken, so it moves on to 4 while
    // the id remains escena_2.
    QCOMPARE(otra.escenas.last().nombre, QString("Escena 4"));
}

void ObraPrueba::moverJunto_data() {
    QTest::addColumn<QString>("movida");
    QTest::addColumn<QString>("destino");
    // True asks for a place right after the target and false right before it. The column cambio is
    // the value returned.
    QTest::addColumn<bool>("despues");
    QTest::addColumn<bool>("cambio");
    QTest::addColumn<QStringList>("orden");
    // A, B and C share a group, since personaje and enemigo both belong to it; P is in another and
    // cannot be mixed with them.
    const QStringList inicial{"A", "P", "B", "C"};
    QTest::newRow("falta una") << "A" << "Z" << false << false << inicial;
    QTest::newRow("la misma") << "A" << "A" << true << false << inicial;
    QTest::newRow("otro grupo") << "P" << "A" << false << false << inicial;
    // B is already right before C, so nothing moves and the answer is false, just as when the move
    // is not allowed.
    QTest::newRow("antes de la que ya sigue") << "B" << "C" << false << false << inicial;
    QTest::newRow("después de la que ya precede") << "C" << "B" << true << false << inicial;
    QTest::newRow("después") << "A" << "C" << true << true << QStringList{"P", "B", "C", "A"};
    QTest::newRow("antes") << "C" << "A" << false << true << QStringList{"C", "A", "P", "B"};
    // In the drawing B already follows A, but P stands between them in the list. Being next to
    // each other is judged on the whole list, so this counts as a change.
    QTest::newRow("después de una con otra en medio") << "B" << "A" << true << true
                                                      << QStringList{"A", "B", "P", "C"};
}

void ObraPrueba::moverJunto() {
    QFETCH(QString, movida);
    QFETCH(QString, destino);
    QFETCH(bool, despues);
    QFETCH(bool, cambio);
    QFETCH(QStringList, orden);
    Obra obra;
    obra.piezas << pieza("A", "personaje") << pieza("P", "plataforma") << pieza("B", "personaje")
                << pieza("C", "enemigo");
    QCOMPARE(obra.moverJunto(movida, destino, despues), cambio);
    // Rows that return false expect the initial order, so a refused move must also leave the list
    // untouched.
    QCOMPARE(ids(obra.piezas), orden);
}

MI_TOLVO_PRUEBA(ObraPrueba)
#include "obra_prueba.moc"
