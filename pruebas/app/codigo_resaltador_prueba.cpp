/*
 * Checks how a script gets coloured by reading back the formats the highlighter leaves in each
 * line's layout; only the inherited background is also looked for in drawn pixels. All tests but
 * the last build a Coloreado, which colours a bare document at once, with no window. From there
 * formatoEn fetches the format of one character, claseDe turns it into a class name by its colour,
 * and the data tables compare that name with the expected one. The last test uses a live editor
 * instead, because it checks when recolouring happens, so its order of edits and waits matters.
 */
#include "app/codigo.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "comun/prueba.h"
#include "comun/tablas.h"

using quimbal::Resaltador;

namespace {

// El formato que el resaltador le dio a un carácter; uno vacío si no le dio ninguno.
QTextCharFormat formatoEn(const QTextDocument& doc, int linea, int columna) {
    // The line must exist, since an invalid block has no layout to ask. Lines and columns both
    // count from zero.
    const QTextBlock bloque = doc.findBlockByNumber(linea);
    for (const QTextLayout::FormatRange& tramo : bloque.layout()->formats()) {
        // Each range is half open: start 4 with length 3 covers columns 4, 5 and 6, but not 7.
        if (columna >= tramo.start && columna < tramo.start + tramo.length)
            return tramo.format;
    }
    // Column -1, which a failed indexOf gives, falls in no range and also ends here.
    return {};
}

// Brings a palette string to the form QColor::name() gives, lowercase #rrggbb. Without it, the
// same colour written with capitals would compare as different text.
QString color(const char* texto) {
    return QColor::fromString(QLatin1String(texto)).name();
}

// La clase de coloreo de un carácter, por su color de la paleta clara.
QString claseDe(const QTextCharFormat& f) {
    // The property has to be asked for first: foreground() on a format without it still returns a
    // brush, whose black would pass for a real colour.
    if (!f.hasProperty(QTextFormat::ForegroundBrush))
        return QStringLiteral("nada");
    const QString frente = f.foreground().color().name();
    const auto& c = quimbal::kClaros;
    // Inherited names need both colours to match. The right text colour without the background
    // goes on to the list below.
    if (frente == color(c.heredado) && f.background().color().name() == color(c.fondoHeredado))
        return QStringLiteral("heredado");
    // Compared in this order and the first match wins, so a class can only be told apart while its
    // colour differs from those before it.
    const std::pair<const char*, const char*> clases[] = {
        {c.claves, "clave"},   {c.tiposYClases, "tipo"}, {c.funciones, "función"},   {c.numeros, "número"},
        {c.nodos, "nodo"},     {c.textos, "texto"},      {c.comentarios, "comentario"}};
    // The names go through fromUtf8 because some carry accents.
    for (const auto& [valor, nombre] : clases) {
        if (frente == color(valor))
            return QString::fromUtf8(nombre);
    }
    // The unknown colour goes into the result, so a failed comparison shows which one was found.
    return QStringLiteral("otro ") + frente;
}

// Colorea el guion ya, sin esperar al bucle de eventos.
struct Coloreado {
    QTextDocument doc;
    // Not deleted by hand: a highlighter built on a QTextDocument becomes its child and goes with
    // it.
    Resaltador* resaltador;
    Coloreado(const QString& guion, const quimbal::Traductor* traductor) : doc(guion) {
        resaltador = new Resaltador(&doc, traductor, quimbal::kClaros);
        // Goes through the whole document, so a test may ask about any line right after
        // construction.
        resaltador->rehighlight();
    }
    // La clase de cada carácter de la primera aparición de «pedazo» en la línea; una sola si todos coinciden.
    QString clase(int linea, const QString& pedazo, int desde = 0) const {
        // Plain substring search, not by whole words: «si» in «x = sirena» is found at column 4.
        // That is what lets the tables ask about a piece of a longer word.
        const int inicio = doc.findBlockByNumber(linea).text().indexOf(pedazo, desde);
        if (inicio < 0)
            return QStringLiteral("no está");
        QStringList clases;
        for (int i = inicio; i < inicio + pedazo.size(); ++i) {
            const QString una = claseDe(formatoEn(doc, linea, i));
            // Classes are kept once, in order of appearance. In x = "a # b" + 1, the piece "a # b"
            // would give «texto+comentario», so a piece coloured only in part never passes for a
            // whole one.
            if (!clases.contains(una))
                clases.append(una);
        }
        return clases.join(QLatin1Char('+'));
    }
};

// Cuántos píxeles de la vista tienen el fondo de lo heredado.
int fondosHeredados(quimbal::EditorCodigo& editor) {
    // grab() paints the viewport into an image, so this sees what is drawn and not just the stored
    // formats.
    const QImage imagen = editor.viewport()->grab().toImage();
    const QColor fondo = QColor::fromString(QLatin1String(quimbal::kClaros.fondoHeredado));
    int cuantos = 0;
    for (int y = 0; y < imagen.height(); ++y) {
        // Exact match, with no tolerance: the background is a flat fill, and letter edges blended
        // with it are left out of the count.
        for (int x = 0; x < imagen.width(); ++x)
            cuantos += imagen.pixelColor(x, y) == fondo;
    }
    return cuantos;
}

}  // namespace

// El coloreo de un guion: palabras de las tablas, números, rutas, textos, comentarios y lo heredado.
class ResaltadorPrueba : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs colores() once per row added here, pairing the two by the _data suffix. The
    // column names and types must match its QFETCH lines.
    void colores_data() {
        QTest::addColumn<QString>("guion");
        QTest::addColumn<int>("linea");
        QTest::addColumn<QString>("pedazo");
        QTest::addColumn<int>("desde");
        QTest::addColumn<QString>("esperado");
        // Palabras de las tablas, enteras
        QTest::newRow("palabra clave") << "si x:" << 0 << "si" << 0 << "clave";
        // «si» is also a keyword. If only those two letters were coloured, the result would be
        // «clave+nada».
        QTest::newRow("clave más larga") << "sino:" << 0 << "sino" << 0 << "clave";
        QTest::newRow("clave al principio de otra palabra") << "x = sirena" << 0 << "si" << 0 << "nada";
        QTest::newRow("clave al final de otra palabra") << "casi" << 0 << "si" << 0 << "nada";
        QTest::newRow("tipo") << "variable x: Entero" << 0 << "Entero" << 0 << "tipo";
        QTest::newRow("clase") << "basado_en Personaje2D" << 0 << "Personaje2D" << 0 << "tipo";
        QTest::newRow("virtual") << "funcion _al_iniciar():" << 0 << "_al_iniciar" << 0 << "función";
        QTest::newRow("función global") << "x = a_texto(3)" << 0 << "a_texto" << 0 << "función";
        QTest::newRow("propiedad: sin color") << "centrado = 1" << 0 << "centrado" << 0 << "nada";
        // Números
        QTest::newRow("entero suelto") << "x = 42" << 0 << "42" << 0 << "número";
        QTest::newRow("decimal con punto") << "x = 3.14" << 0 << "3.14" << 0 << "número";
        // The 2 takes the class of the word it belongs to, not that of a number.
        QTest::newRow("cifra que termina una palabra") << "basado_en Nodo2D" << 0 << "2" << 0 << "tipo";
        QTest::newRow("cifra dentro de un nombre") << "x2 = 1" << 0 << "x2" << 0 << "nada";
        // Rutas de nodos
        QTest::newRow("ruta de nodo") << "$Sprite.visible = falso" << 0 << "$Sprite" << 0 << "nodo";
        // The digit must not split the path, which would give «nodo+número».
        QTest::newRow("número tras el signo") << "$Sprite2" << 0 << "$Sprite2" << 0 << "nodo";
        // Textos y comentarios
        QTest::newRow("clave dentro de un texto") << "x = \"si o no\"" << 0 << "\"si o no\"" << 0 << "texto";
        QTest::newRow("comentario con texto") << "# dice \"hola\" si" << 0 << "# dice \"hola\" si" << 0
                                              << "comentario";
        QTest::newRow("numeral dentro de un texto") << "x = \"a # b\" + 1" << 0 << "\"a " << 0 << "texto";
        // The comment runs from the # to the end of the line despite the quotes, so the text class
        // keeps only columns 4 to 6.
        QTest::newRow("resto tras el numeral") << "x = \"a # b\" + 1" << 0 << "# b\" + 1" << 0 << "comentario";
        QTest::newRow("comentario tras código") << "si x: # veremos 3" << 0 << "# veremos 3" << 0
                                                << "comentario";
        // Text colour ends with its line, even without a closing quote: the next line starts
        // afresh and its «si» is a keyword.
        QTest::newRow("texto sin cerrar no sigue abajo") << "x = \"abc\nsi y" << 1 << "si" << 0 << "clave";
        // Lo heredado de la clase base
        const QString personaje = QStringLiteral("basado_en Personaje2D\n");
        QTest::newRow("heredado suelto") << personaje + "velocidad = Par(1, 2)" << 1 << "velocidad" << 0
                                         << "heredado";
        QTest::newRow("heredado antes de un punto") << personaje + "velocidad.x = 3" << 1 << "velocidad" << 0
                                                    << "heredado";
        QTest::newRow("heredado antes de un paréntesis")
            << personaje + "\tmover_y_deslizar()" << 1 << "mover_y_deslizar" << 0 << "heredado";
        // After a dot the name belongs to another object, so the base class of the script does not
        // count.
        QTest::newRow("heredado tras un punto") << personaje + "otro.velocidad = 1" << 1 << "velocidad" << 0
                                                << "nada";
        QTest::newRow("heredado tras un signo") << personaje + "$velocidad" << 1 << "$velocidad" << 0 << "nodo";
        QTest::newRow("principio de otra palabra") << personaje + "velocidades = 1" << 1 << "velocidad" << 0
                                                   << "nada";
        QTest::newRow("heredado de un ancestro") << personaje + "posicion = 0" << 1 << "posicion" << 0
                                                 << "heredado";
        QTest::newRow("heredado en un texto") << personaje + "x = \"velocidad\"" << 1 << "velocidad" << 0
                                              << "texto";
        QTest::newRow("de otra clase") << personaje + "texto = 1" << 1 << "texto" << 0 << "nada";
        QTest::newRow("sin basado_en nada se hereda") << "velocidad = 1" << 0 << "velocidad" << 0 << "nada";
        QTest::newRow("basado_en con sangría") << "  basado_en Etiqueta\ntexto = \"a\"" << 1 << "texto" << 0
                                               << "heredado";
        // Las listas que los guiones armados llevan en comentario
        const QString area = QStringLiteral("basado_en Area2D\n");
        // In these lists the name is marked after # and three blanks, with or without «aviso» in
        // between. The rows below set the limits: two blanks are not enough, the name must be
        // inherited, and only the first name counts.
        QTest::newRow("lista con aviso") << area + "#   aviso cuerpo_entrando(cuerpo: Nodo2D)" << 1
                                         << "cuerpo_entrando" << 0 << "heredado";
        QTest::newRow("lista sin aviso") << personaje + "#   velocidad: Par — hacia dónde" << 1 << "velocidad" << 0
                                         << "heredado";
        QTest::newRow("resto de la lista") << personaje + "#   velocidad: Par — hacia dónde" << 1 << ": Par" << 0
                                           << "comentario";
        QTest::newRow("lista con dos blancos") << area + "#  aviso cuerpo_entrando" << 1 << "cuerpo_entrando" << 0
                                               << "comentario";
        QTest::newRow("lista con un nombre no heredado") << area + "#   velocidad: Par" << 1 << "velocidad" << 0
                                                         << "comentario";
        QTest::newRow("segundo nombre de la lista") << personaje + "#   velocidad y posicion" << 1 << "posicion" << 0
                                                    << "comentario";
    }
    void colores() {
        QFETCH(QString, guion);
        QFETCH(int, linea);
        QFETCH(QString, pedazo);
        QFETCH(int, desde);
        QFETCH(QString, esperado);
        const Coloreado c(guion, &pruebas::traductorIncluido());
        QCOMPARE(c.clase(linea, pedazo, desde), esperado);
    }

    // Sin traductor (o con sus tablas vacías) no hay palabras de tablas, pero sí el resto.
    void sinTablas_data() {
        QTest::addColumn<bool>("conTraductorVacio");
        QTest::newRow("sin traductor") << false;
        QTest::newRow("tablas vacías") << true;
    }
    void sinTablas() {
        QFETCH(bool, conTraductorVacio);
        // Declared before the Coloreado that receives its address, so it is destroyed after it.
        const quimbal::Traductor vacio;
        const Coloreado c(QStringLiteral("basado_en Personaje2D\nsi $Nodo: velocidad = 4 # fin \"x\"\nz = \"si\""),
                          conTraductorVacio ? &vacio : nullptr);
        QCOMPARE(c.clase(0, QStringLiteral("basado_en")), QStringLiteral("nada"));
        QCOMPARE(c.clase(0, QStringLiteral("Personaje")), QStringLiteral("nada"));
        QCOMPARE(c.clase(1, QStringLiteral("si")), QStringLiteral("nada"));
        QCOMPARE(c.clase(1, QStringLiteral(":")), QStringLiteral("nada"));
        QCOMPARE(c.clase(1, QStringLiteral("$Nodo")), QStringLiteral("nodo"));
        // Still marked with no tables at all: the base class is read from the script itself, and
        // the names it lends do not come from the translator.
        QCOMPARE(c.clase(1, QStringLiteral("velocidad")), QStringLiteral("heredado"));
        QCOMPARE(c.clase(1, QStringLiteral("4")), QStringLiteral("número"));
        QCOMPARE(c.clase(1, QStringLiteral("# fin \"x\"")), QStringLiteral("comentario"));
        QCOMPARE(c.clase(2, QStringLiteral("\"si\"")), QStringLiteral("texto"));
    }

    // Negrita y cursiva: las palabras clave, los tipos y las rutas van en negrita; solo los
    // comentarios en cursiva, y los demás dicen explícitamente que no.
    void letra_data() {
        QTest::addColumn<QString>("pedazo");
        QTest::addColumn<bool>("negrita");
        QTest::addColumn<bool>("cursiva");
        QTest::newRow("clave") << "si" << true << false;
        QTest::newRow("tipo") << "Entero" << true << false;
        QTest::newRow("función") << "a_texto" << false << false;
        QTest::newRow("número") << "7" << false << false;
        QTest::newRow("ruta") << "$Nodo" << true << false;
        QTest::newRow("texto") << "\"a\"" << false << false;
        QTest::newRow("comentario") << "# fin" << false << true;
        QTest::newRow("heredado") << "posicion" << false << false;
    }
    void letra() {
        QFETCH(QString, pedazo);
        QFETCH(bool, negrita);
        QFETCH(bool, cursiva);
        const Coloreado c(QStringLiteral("basado_en Nodo2D\nsi Entero a_texto 7 $Nodo \"a\" posicion # fin"),
                          &pruebas::traductorIncluido());
        // Only the first character of the piece is examined.
        const int columna = c.doc.findBlockByNumber(1).text().indexOf(pedazo);
        const QTextCharFormat f = formatoEn(c.doc, 1, columna);
        // fontItalic() also returns false when nothing was set, so the property itself is checked
        // to tell an explicit «no» from silence.
        QVERIFY(f.hasProperty(QTextFormat::FontItalic));
        QCOMPARE(f.fontItalic(), cursiva);
        // Weight works the other way round from italics: formats that are not bold leave it unset.
        QCOMPARE(f.hasProperty(QTextFormat::FontWeight), negrita);
        if (negrita)
            QCOMPARE(f.fontWeight(), 700);
    }

    void claseDelGuion_data() {
        QTest::addColumn<QString>("guion");
        QTest::addColumn<QString>("clase");
        const QString once = QStringLiteral("#\n").repeated(11);
        // With two declarations, the first one wins.
        QTest::newRow("primera línea") << "basado_en Area2D\nbasado_en Etiqueta" << "Area2D";
        QTest::newRow("línea 12") << once + "basado_en Area2D" << "Area2D";
        QTest::newRow("línea 13") << once + "#\nbasado_en Area2D" << "";
        QTest::newRow("con blancos") << "\t basado_en   Etiqueta # nota" << "Etiqueta";
        QTest::newRow("comentada") << "# basado_en Area2D" << "";
        QTest::newRow("sin nombre") << "basado_en" << "";
        QTest::newRow("documento vacío") << "" << "";
    }
    void claseDelGuion() {
        QFETCH(QString, guion);
        QFETCH(QString, clase);
        const Coloreado c(guion, nullptr);
        // A null and an empty QString compare equal, so either one meets the rows that expect "".
        QCOMPARE(c.resaltador->claseDelGuion(), clase);
    }

    // Una clase base que aparece o cambia vuelve a colorear todo el documento, pero después
    // del evento que la cambió, no en el medio.
    void cambioDeClase() {
        quimbal::EditorCodigo editor(&pruebas::traductorIncluido(), nullptr);
        editor.resize(500, 400);
        editor.show();
        // Thirteen notes fill blocks 0 to 12, which leaves the class in block 13, beyond the
        // twelve lines searched, and «velocidad» in block 14.
        QStringList lineas(13, QStringLiteral("# nota"));
        lineas << QStringLiteral("basado_en Personaje2D") << QStringLiteral("velocidad = 1");
        editor.setPlainText(lineas.join(QLatin1Char('\n')));
        QTextDocument& doc = *editor.document();
        // Looks up the last block on every call, because the edits below change how many there
        // are.
        const auto claseDeVelocidad = [&] { return claseDe(formatoEn(doc, doc.blockCount() - 1, 0)); };
        // Waits for the first colouring. Without this, the «nada» checked next would hold simply
        // because nothing had been coloured yet.
        QTRY_COMPARE(claseDe(formatoEn(doc, 0, 0)), QStringLiteral("comentario"));
        QCOMPARE(claseDeVelocidad(), QStringLiteral("nada"));

        // La línea de la clase sube a la tercera.
        QTextCursor cursor(doc.findBlockByNumber(2));
        // Selects blocks 2 to 11, ten lines with their breaks. Removing them takes the class from
        // block 13 to block 3, within the lines searched.
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 10);
        cursor.removeSelectedText();
        QCOMPARE(doc.findBlockByNumber(3).text(), QStringLiteral("basado_en Personaje2D"));
        // Checked without letting events run: the edit did not touch this line, so it keeps its
        // old colour until the deferred pass, which the next line waits for.
        QCOMPARE(claseDeVelocidad(), QStringLiteral("nada"));
        QTRY_COMPARE(claseDeVelocidad(), QStringLiteral("heredado"));
        // Y se ve: el fondo de lo heredado está dibujado en la vista.
        QTRY_VERIFY(fondosHeredados(editor) > 0);

        // Otra clase, que no presta «velocidad», en la primera línea.
        QTextCursor(doc.firstBlock()).insertText(QStringLiteral("basado_en Etiqueta\n"));
        QTRY_COMPARE(claseDeVelocidad(), QStringLiteral("nada"));
        QCOMPARE(claseDe(formatoEn(doc, 0, 0)), QStringLiteral("clave"));
        // Zero can be required because «velocidad» was the only inherited name in the script.
        QTRY_COMPARE(fondosHeredados(editor), 0);

        // Comentada la primera, vale la de más abajo; comentadas las dos, nada se marca.
        QTextCursor(doc.firstBlock()).insertText(QStringLiteral("#"));
        QTRY_COMPARE(claseDeVelocidad(), QStringLiteral("heredado"));
        QTextCursor(doc.findBlockByNumber(4)).insertText(QStringLiteral("#"));
        // Makes sure the # landed on the declaration. On another line, the wait below would fail
        // for a reason hard to see.
        QCOMPARE(doc.findBlockByNumber(4).text(), QStringLiteral("#basado_en Personaje2D"));
        QTRY_COMPARE(claseDeVelocidad(), QStringLiteral("nada"));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp; without
// it, its meta-object code would be missing at link time.
MI_TOLVO_PRUEBA(ResaltadorPrueba)
#include "codigo_resaltador_prueba.moc"
