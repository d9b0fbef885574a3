#include "editor/codigo/editor_tolvo.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QSignalSpy>
#include <QTextBlock>

#include "comun/prueba.h"
#include "comun/tablas.h"
#include "lenguaje/traductor.h"
#include "modelo/catalogo.h"

using tolvo::EditorTolvo;

namespace {

QCompleter* completadorDe(EditorTolvo& editor) {
    return editor.findChild<QCompleter*>();
}

QAbstractItemView* listaDe(EditorTolvo& editor) {
    return completadorDe(editor)->popup();
}

// Lo que la lista ofrece ahora, en su orden.
QStringList ofrecidas(EditorTolvo& editor) {
    QCompleter* c = completadorDe(editor);
    QStringList lista;
    for (int i = 0; i < c->completionCount(); ++i) {
        c->setCurrentRow(i);
        lista << c->currentCompletion();
    }
    c->setCurrentRow(0);
    return lista;
}

void ponerTexto(EditorTolvo& editor, const QString& texto, int posicion = -1) {
    editor.setPlainText(texto);
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(posicion < 0 ? texto.size() : posicion);
    editor.setTextCursor(cursor);
}

// Un editor a la vista, como en una pestaña: el completador solo muestra su lista así.
struct Pestana {
    QWidget ventana;
    EditorTolvo* editor;
    explicit Pestana(const quimbal::Traductor* traductor = &pruebas::traductorIncluido()) {
        editor = new EditorTolvo(traductor, &ventana);
        ventana.resize(600, 400);
        editor->resize(600, 400);
        ventana.show();
        editor->setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    }
};

}  // namespace

// El editor que completa: lista de palabras, constantes tras «Clase.», paréntesis y F1.
class EditorTolvoPrueba : public QObject {
    Q_OBJECT

private slots:
    void palabrasFijas() {
        Pestana p;
        QCOMPARE(p.editor->styleSheet().contains(QStringLiteral("#161b16")), true);
        QCOMPARE(listaDe(*p.editor)->styleSheet(),
                 QStringLiteral("QListView{background:#232823;color:#e8ede8;border:1px solid #4a8c5c;}"
                                "QListView::item:selected{background:#2d5c3a;}"));
        QCompleter* c = completadorDe(*p.editor);
        QCOMPARE(c->maxVisibleItems(), 10);
        QCOMPARE(c->caseSensitivity(), Qt::CaseInsensitive);
        // Ctrl+Espacio sin nada escrito: la lista entera, sin repetidos y en orden sin mayúsculas.
        QTest::keyClick(p.editor, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(listaDe(*p.editor)->isVisible());
        const QStringList todas = ofrecidas(*p.editor);
        QCOMPARE(QSet<QString>(todas.begin(), todas.end()).size(), todas.size());
        for (int i = 1; i < todas.size(); ++i)
            QVERIFY2(todas[i - 1].compare(todas[i], Qt::CaseInsensitive) <= 0, qPrintable(todas[i]));
        const quimbal::Traductor& t = pruebas::traductorIncluido();
        for (const QString& clave : {QStringLiteral("si"), QStringLiteral("Entero"), QStringLiteral("Personaje2D"),
                                     QStringLiteral("_al_iniciar"), QStringLiteral("letra_a")})
            QVERIFY2(todas.contains(clave), qPrintable(clave));
        QVERIFY(todas.contains(t.propiedades.keys().first()));
        QVERIFY(todas.contains(t.avisos.keys().first()));
        QVERIFY(todas.contains(t.metodos.keys().first()));
        const tolvo::NodoDef& primero = tolvo::Catalogo::el().nodos.first();
        QVERIFY(todas.contains(primero.propiedades.first().es));
        QVERIFY(!todas.contains(QString()));
    }

    // Una letra no abre nada; la segunda ofrece lo que empieza con las dos, en cualquier caja.
    void escribirPalabra() {
        Pestana p;
        QTest::keyClicks(p.editor, QStringLiteral("\tx = P"));
        QVERIFY(!listaDe(*p.editor)->isVisible());
        QTest::keyClicks(p.editor, QStringLiteral("o"));
        QVERIFY(listaDe(*p.editor)->isVisible());
        const QStringList lista = ofrecidas(*p.editor);
        QVERIFY(lista.size() > 1);
        for (const QString& palabra : lista)
            QVERIFY2(palabra.startsWith(QStringLiteral("po"), Qt::CaseInsensitive), qPrintable(palabra));
        QVERIFY(lista.contains(QStringLiteral("posicion")));
        QCOMPARE(listaDe(*p.editor)->currentIndex().row(), 0);
        // Debajo del cursor, no corrida a la izquierda por el margen de números.
        const QPoint bajoElCursor = p.editor->viewport()->mapToGlobal(p.editor->cursorRect().bottomLeft());
        QCOMPARE(listaDe(*p.editor)->window()->geometry().left(), bajoElCursor.x());
        // Un carácter que no es de palabra la cierra; Retroceso con la lista abierta la rehace.
        QTest::keyClick(p.editor, Qt::Key_S);
        QVERIFY(listaDe(*p.editor)->isVisible());
        QTest::keyClick(p.editor, Qt::Key_Backspace);
        QVERIFY(listaDe(*p.editor)->isVisible());
        QCOMPARE(completadorDe(*p.editor)->completionPrefix(), QStringLiteral("Po"));
        QTest::keyClick(p.editor, Qt::Key_Space);
        QVERIFY(!listaDe(*p.editor)->isVisible());
    }

    // Elegir con Intro en la lista cambia lo escrito por la palabra entera.
    void elegirConIntro() {
        Pestana p;
        QTest::keyClicks(p.editor, QStringLiteral("x = mover_y_des"));
        QVERIFY(listaDe(*p.editor)->isVisible());
        const QString primera = ofrecidas(*p.editor).first();
        QTest::keyClick(listaDe(*p.editor), Qt::Key_Return);
        QVERIFY(!listaDe(*p.editor)->isVisible());
        QCOMPARE(p.editor->toPlainText(), QStringLiteral("x = ") + primera);
        QCOMPARE(p.editor->textCursor().position(), p.editor->toPlainText().size());
        QCOMPARE(p.editor->blockCount(), 1);
    }

    // Escape con la lista abierta la cierra y no llega al editor.
    void escapeCierra() {
        Pestana p;
        QTest::keyClicks(p.editor, QStringLiteral("si"));
        QVERIFY(listaDe(*p.editor)->isVisible());
        QTest::keyClick(listaDe(*p.editor), Qt::Key_Escape);
        QVERIFY(!listaDe(*p.editor)->isVisible());
        QCOMPARE(p.editor->toPlainText(), QStringLiteral("si"));
        // Tab con la lista cerrada llega al editor como siempre.
        QTest::keyClick(p.editor, Qt::Key_Tab);
        QCOMPARE(p.editor->toPlainText(), QStringLiteral("si\t"));
    }

    // Lo que el guion declara (también más abajo del cursor) se ofrece mientras se escribe.
    void declarados_data() {
        QTest::addColumn<QString>("declaracion");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("variable") << "variable zzpuntos = 0" << "zzpuntos";
        QTest::newRow("constante") << "constante ZZMAXIMO = 3" << "ZZMAXIMO";
        QTest::newRow("función") << "funcion zzsaltar(alto):" << "zzsaltar";
        QTest::newRow("aviso") << "aviso zzgano" << "zzgano";
        QTest::newRow("con sangría") << "\tvariable zzlocal" << "zzlocal";
    }
    void declarados() {
        QFETCH(QString, declaracion);
        QFETCH(QString, nombre);
        Pestana p;
        ponerTexto(*p.editor, QStringLiteral("\n") + declaracion, 0);
        QTest::keyClicks(p.editor, QStringLiteral("zz"));
        QVERIFY(listaDe(*p.editor)->isVisible());
        QVERIFY(ofrecidas(*p.editor).contains(nombre));
    }

    // Cuando lo único que queda es lo ya escrito, la lista se cierra.
    void unicaIgual() {
        Pestana p;
        ponerTexto(*p.editor, QStringLiteral("\nvariable zzqx = 1\nvariable zzqxy = 2"), 0);
        QTest::keyClicks(p.editor, QStringLiteral("zzq"));
        QCOMPARE(ofrecidas(*p.editor), (QStringList{"zzqx", "zzqxy"}));
        QTest::keyClicks(p.editor, QStringLiteral("xy"));
        QVERIFY(!listaDe(*p.editor)->isVisible());
        // Igual pero en otra caja no es lo mismo: se sigue ofreciendo.
        ponerTexto(*p.editor, QStringLiteral("\nvariable zzqx = 1"), 0);
        QTest::keyClicks(p.editor, QStringLiteral("ZZQX"));
        QVERIFY(listaDe(*p.editor)->isVisible());
        QCOMPARE(ofrecidas(*p.editor), QStringList{"zzqx"});
    }

    // Tras «Clase.» se ofrecen sus constantes (y las de sus antecesoras) de una.
    void constantes_data() {
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("clase");
        QTest::addColumn<QString>("prefijo");
        QTest::newRow("clase") << "si tecla == Tecla." << "Tecla" << "";
        QTest::newRow("tipo") << "x = Par." << "Par" << "";
        QTest::newRow("con parte del nombre") << "x = Tecla.FL" << "Tecla" << "FL";
        QTest::newRow("en minúsculas") << "x = Tecla.fl" << "Tecla" << "fl";
        QTest::newRow("de la antecesora") << "x = Boton.NOTIF" << "Boton" << "NOTIF";
    }
    void constantes() {
        QFETCH(QString, escrito);
        QFETCH(QString, clase);
        QFETCH(QString, prefijo);
        Pestana p;
        QTest::keyClicks(p.editor, escrito);
        QVERIFY(listaDe(*p.editor)->isVisible());
        QStringList esperadas = pruebas::traductorIncluido().constantesDe(clase);
        QVERIFY(!esperadas.isEmpty());
        esperadas.sort(Qt::CaseSensitive);
        QStringList conPrefijo;
        for (const QString& nombre : esperadas) {
            if (nombre.startsWith(prefijo, Qt::CaseInsensitive))
                conPrefijo << nombre;
        }
        QCOMPARE(ofrecidas(*p.editor), conPrefijo);
        // Elegir una la escribe detrás del punto, en lugar de lo que se había escrito.
        QTest::keyClick(listaDe(*p.editor), Qt::Key_Tab);
        QCOMPARE(p.editor->toPlainText(), escrito.left(escrito.size() - prefijo.size()) + conPrefijo.first());
    }

    // Una clase sin constantes (o un nombre que no es clase) sigue las reglas de siempre.
    void claseSinConstantes() {
        Pestana p;
        QTest::keyClicks(p.editor, QStringLiteral("x = Texto."));
        QVERIFY(!listaDe(*p.editor)->isVisible());
        QTest::keyClicks(p.editor, QStringLiteral("po"));
        QVERIFY(listaDe(*p.editor)->isVisible());
        QVERIFY(ofrecidas(*p.editor).contains(QStringLiteral("posicion")));
        // Tras «Tecla.» nada calza con «zzz»: la lista se cierra y el Intro que sigue corta la línea.
        ponerTexto(*p.editor, QString());
        QTest::keyClicks(p.editor, QStringLiteral("Tecla."));
        QVERIFY(listaDe(*p.editor)->isVisible());
        QTest::keyClicks(listaDe(*p.editor), QStringLiteral("zzz"));
        QVERIFY(!listaDe(*p.editor)->isVisible());
        QTest::keyClick(p.editor, Qt::Key_Return);
        QCOMPARE(p.editor->toPlainText(), QStringLiteral("Tecla.zzz\n"));
    }

    // Sin traductor: solo las propiedades del catálogo y lo declarado; nada de constantes.
    void sinTraductor() {
        Pestana p(nullptr);
        ponerTexto(*p.editor, QStringLiteral("variable zzuno\n"));
        QTest::keyClicks(p.editor, QStringLiteral("Tecla."));
        QVERIFY(!listaDe(*p.editor)->isVisible());
        QTest::keyClick(p.editor, Qt::Key_Space, Qt::ControlModifier);
        const QStringList todas = ofrecidas(*p.editor);
        QVERIFY(todas.contains(QStringLiteral("zzuno")));
        QVERIFY(todas.contains(tolvo::Catalogo::el().nodos.first().propiedades.first().es));
        QVERIFY(!todas.contains(QStringLiteral("si")));
    }

    void parentesis_data() {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("cursor");
        QTest::newRow("abre") << "f(" << "f()" << 2;
        QTest::newRow("abre y cierra") << "f()" << "f()" << 3;
        QTest::newRow("corchetes") << "x = [1]" << "x = [1]" << 7;
        QTest::newRow("llaves") << "x = {" << "x = {}" << 5;
        QTest::newRow("anidados") << "f([" << "f([])" << 3;
        QTest::newRow("cierra los dos") << "f([])" << "f([])" << 5;
        QTest::newRow("otro cierre no salta") << "f(]" << "f(])" << 3;
        QTest::newRow("cierre suelto") << ")" << ")" << 1;
    }
    void parentesis() {
        QFETCH(QString, teclas);
        QFETCH(QString, texto);
        QFETCH(int, cursor);
        Pestana p;
        QTest::keyClicks(p.editor, teclas);
        QCOMPARE(p.editor->toPlainText(), texto);
        QCOMPARE(p.editor->textCursor().position(), cursor);
    }

    // Un paréntesis con algo elegido: queda entre los dos, reemplazándolo.
    void parentesisSobreSeleccion() {
        Pestana p;
        ponerTexto(*p.editor, QStringLiteral("a b"));
        QTextCursor cursor = p.editor->textCursor();
        cursor.setPosition(1, QTextCursor::KeepAnchor);
        p.editor->setTextCursor(cursor);
        QTest::keyClicks(p.editor, QStringLiteral("("));
        QCOMPARE(p.editor->toPlainText(), QStringLiteral("a()"));
        QCOMPARE(p.editor->textCursor().position(), 2);
    }

    void ayuda_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("posicion");
        QTest::addColumn<QString>("palabra");
        QTest::newRow("en el medio") << "x = mover_y_deslizar()" << 8 << "mover_y_deslizar";
        QTest::newRow("al final de la palabra") << "si x:" << 2 << "si";
        QTest::newRow("al principio") << "si x:" << 3 << "x";
        QTest::newRow("entre dos palabras") << "si  x" << 3 << "";
        QTest::newRow("con eñe y tilde") << "año_posición = 2" << 2 << "año_posición";
        QTest::newRow("con cifras") << "Nodo2D." << 7 << "";
        QTest::newRow("antes del punto") << "Nodo2D.x" << 6 << "Nodo2D";
        QTest::newRow("línea vacía") << "" << 0 << "";
    }
    void ayuda() {
        QFETCH(QString, texto);
        QFETCH(int, posicion);
        QFETCH(QString, palabra);
        EditorTolvo editor(&pruebas::traductorIncluido());
        ponerTexto(editor, texto, posicion);
        QSignalSpy pidio(&editor, &EditorTolvo::pidioAyuda);
        QTest::keyClick(&editor, Qt::Key_F1);
        QCOMPARE(pidio.size(), 1);
        QCOMPARE(pidio[0][0].toString(), palabra);
        QCOMPARE(editor.toPlainText(), texto);
    }

    void palabraAntes_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("palabra");
        QTest::newRow("simple") << "x = posi" << "posi";
        QTest::newRow("con tilde y eñe") << "x = posición_año" << "posición_año";
        QTest::newRow("mayúscula con tilde") << "Ñandú" << "Ñandú";
        QTest::newRow("no empieza con cifra") << "9abc" << "abc";
        QTest::newRow("cifras después") << "x2b" << "x2b";
        QTest::newRow("tras un punto") << "Tecla.ES" << "ES";
        QTest::newRow("nada") << "x = " << "";
        QTest::newRow("solo cifras") << "x = 42" << "";
    }
    void palabraAntes() {
        QFETCH(QString, texto);
        QFETCH(QString, palabra);
        EditorTolvo editor(nullptr);
        ponerTexto(editor, QStringLiteral("sobra\n") + texto + QStringLiteral(" resto"),
                   6 + texto.size());
        QCOMPARE(editor.palabraAntesDelCursor(), palabra);
    }

    // La sangría del editor base sigue funcionando con la lista cerrada.
    void introSinLista() {
        Pestana p;
        QTest::keyClicks(p.editor, QStringLiteral("si x:"));
        QVERIFY(!listaDe(*p.editor)->isVisible());
        QTest::keyClick(p.editor, Qt::Key_Return);
        QCOMPARE(p.editor->toPlainText(), QStringLiteral("si x:\n\t"));
        // Un comentario que termina en «:» no abre un bloque: la línea nueva sigue a su altura.
        ponerTexto(*p.editor, QString());
        QTest::keyClicks(p.editor, QStringLiteral("# Tus bloques:"));
        QTest::keyClick(p.editor, Qt::Key_Return);
        QTest::keyClicks(p.editor, QStringLiteral("x = 1"));
        QCOMPARE(p.editor->toPlainText(), QStringLiteral("# Tus bloques:\nx = 1"));
        QVERIFY(p.ventana.grab().save(QStringLiteral("editor_tras_un_comentario.png")));
    }
};

MI_TOLVO_PRUEBA(EditorTolvoPrueba)
#include "editor_tolvo_prueba.moc"
