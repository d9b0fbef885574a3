/*
 * Adds word completion, bracket pairs and a help key to the code editor. The constructor gathers a
 * fixed word list from the translator and the node catalogue. An ordinary key goes through
 * keyPressEvent to the base editor first, and then mostrarSugerencias looks at the text before the
 * cursor and offers either a class's constants or the fixed words plus the names declared in the
 * text. Both kinds share one modelo and one completador, so the list is reloaded before the prefix
 * is set. A chosen entry comes back through completarCon, which replaces the prefix.
 */
#include "editor/codigo/editor_tolvo.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHash>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>

#include <algorithm>

#include "lenguaje/traductor.h"
#include "modelo/catalogo.h"

namespace tolvo {

namespace {

// El prefijo que se completa: puede llevar vocales con tilde y eñe, no puede empezar con cifra.
const QRegularExpression& patronPalabra() {
    // The accented letters are listed because \w covers only ASCII here. The final $ ties the
    // match to the cursor: "x = vel" gives "vel", and so does "3vel", since the match cannot start
    // on the digit.
    static const QRegularExpression palabra(
        QStringLiteral("([A-Za-z_áéíóúñÁÉÍÓÚÑ][\\wáéíóúñÁÉÍÓÚÑ]*)$"));
    return palabra;
}

const QRegularExpression& patronClase() {
    static const QRegularExpression clase(QStringLiteral("([A-Za-z_]\\w*)\\.$"));
    return clase;
}

const QRegularExpression& patronDeclarado() {
    static const QRegularExpression declarado(QStringLiteral("(?:variable|constante|funcion|aviso)\\s+(\\w+)"));
    return declarado;
}

const QHash<QChar, QChar>& pares() {
    static const QHash<QChar, QChar> tabla = {
        {QLatin1Char('('), QLatin1Char(')')}, {QLatin1Char('['), QLatin1Char(']')}, {QLatin1Char('{'), QLatin1Char('}')}};
    return tabla;
}

bool cierra(const QString& texto) {
    return texto.size() == 1 && QStringView(u")]}").contains(texto[0]);
}

bool deLaPalabra(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Sin repetir y en el orden en que busca el completador; entre iguales sin mayúsculas
// decide el texto, para que el orden no dependa del de las tablas.
void ordenarSinMayusculas(QStringList& lista) {
    lista.removeDuplicates();
    std::sort(lista.begin(), lista.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

// A template because the translator's tables need not share a type; it is enough that keys() gives
// something a QStringList can append.
template <typename Tabla>
void agregarClaves(QStringList& lista, const Tabla& tabla) {
    lista.append(tabla.keys());
}

}  // namespace

EditorTolvo::EditorTolvo(const quimbal::Traductor* traductor, QWidget* parent)
    : quimbal::EditorCodigo(traductor, parent), traductor(traductor) {
    setOscuro(true);
    // Without a translator the list holds only the catalogue's property names, and
    // mostrarSugerencias skips the class constants.
    if (traductor) {
        agregarClaves(palabras, traductor->palabrasClave);
        agregarClaves(palabras, traductor->tipos);
        agregarClaves(palabras, traductor->clases);
        agregarClaves(palabras, traductor->virtuales);
        agregarClaves(palabras, traductor->funcionesGlobales);
        agregarClaves(palabras, traductor->metodos);
        agregarClaves(palabras, traductor->propiedades);
        agregarClaves(palabras, traductor->avisos);
        agregarClaves(palabras, traductor->acciones);
    }
    for (const NodoDef& nodo : Catalogo::el().nodos) {
        for (const PropiedadDef& propiedad : nodo.propiedades)
            palabras.append(propiedad.es);
    }
    ordenarSinMayusculas(palabras);

    modelo = new QStringListModel(palabras, this);
    completador = new QCompleter(modelo, this);
    completador->setWidget(this);
    completador->setCompletionMode(QCompleter::PopupCompletion);
    completador->setCaseSensitivity(Qt::CaseInsensitive);
    // Tells the completer it may search by halves, which misses entries if the order is not the
    // promised one. ordenarSinMayusculas gives the general word list that order.
    completador->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    completador->setMaxVisibleItems(10);
    completador->popup()->setStyleSheet(
        QStringLiteral("QListView{background:#232823;color:#e8ede8;border:1px solid #4a8c5c;}"
                       "QListView::item:selected{background:#2d5c3a;}"));
    // activated also exists with a model index, so the text overload has to be named.
    connect(completador, qOverload<const QString&>(&QCompleter::activated), this, &EditorTolvo::completarCon);
}

// Grows from the cursor in both directions, so with the cursor inside "mover(" the result is the
// whole "mover". It is empty when neither side touches a word.
QString EditorTolvo::palabraDelCursor() const {
    const QTextCursor cursor = textCursor();
    const QString linea = cursor.block().text();
    int desde = cursor.positionInBlock();
    int hasta = desde;
    while (desde > 0 && deLaPalabra(linea[desde - 1]))
        --desde;
    while (hasta < linea.size() && deLaPalabra(linea[hasta]))
        ++hasta;
    return linea.mid(desde, hasta - desde);
}

QString EditorTolvo::palabraAntesDelCursor() const {
    const QTextCursor cursor = textCursor();
    const QString antes = cursor.block().text().left(cursor.positionInBlock());
    // With no match captured(1) is an empty string, which callers take as an empty prefix.
    return patronPalabra().match(antes).captured(1);
}

void EditorTolvo::mostrarSugerencias(bool forzar) {
    const QString prefijo = palabraAntesDelCursor();
    // Goes before the length check, so the constants appear right after the dot, with nothing
    // typed yet. Common words wait for two characters unless forced.
    if (traductor && mostrarMiembros(prefijo))
        return;
    if (!forzar && prefijo.size() < 2) {
        completador->popup()->hide();
        return;
    }
    // Starts again from the fixed words instead of what modelo holds, so names deleted from the
    // text and constants of an earlier class do not linger.
    QStringList lista = palabras;
    QRegularExpressionMatchIterator it = patronDeclarado().globalMatch(toPlainText());
    while (it.hasNext())
        lista.append(it.next().captured(1));
    ordenarSinMayusculas(lista);
    modelo->setStringList(lista);
    completador->setCompletionPrefix(prefijo);
    // currentCompletion reads the current row, so it has to be set before the comparison below.
    completador->setCurrentRow(0);
    const int cuantas = completador->completionCount();
    // A single suggestion identical to what is written adds nothing, and an open list would take
    // the next Enter away from the text.
    if (cuantas == 0 || (cuantas == 1 && completador->currentCompletion() == prefijo)) {
        completador->popup()->hide();
        return;
    }
    abrirLista(completador->popup()->verticalScrollBar()->sizeHint().width() + 16);
}

// Tras «Clase.» se ofrecen sus constantes y las de sus antecesoras. Devuelve si la clase
// tenía alguna: entonces las palabras comunes no se ofrecen, aunque nada calce.
bool EditorTolvo::mostrarMiembros(const QString& prefijo) {
    const QTextCursor cursor = textCursor();
    // The prefix is cut off so that the dot ends the text: "Color.RO" with prefix "RO" leaves
    // "Color.", and the class found is "Color".
    const QString antes = cursor.block().text().left(cursor.positionInBlock() - prefijo.size());
    const QRegularExpressionMatch clase = patronClase().match(antes);
    if (!clase.hasMatch())
        return false;
    QStringList miembros = traductor->constantesDe(clase.captured(1));
    if (miembros.isEmpty())
        return false;
    miembros.sort(Qt::CaseSensitive);
    modelo->setStringList(miembros);
    completador->setCompletionPrefix(prefijo);
    if (completador->completionCount() >= 1)
        abrirLista(40);
    else
        completador->popup()->hide();  // abierta y vacía se comería el próximo Intro
    return true;
}

void EditorTolvo::abrirLista(int anchoExtra) {
    QAbstractItemView* lista = completador->popup();
    // With the first row already selected, Enter picks it without moving through the list.
    lista->setCurrentIndex(completador->completionModel()->index(0, 0));
    // cursorRect está en la vista, corrida por el margen de números; el completador lo toma
    // en el editor.
    QRect donde = cursorRect().translated(viewport()->pos());
    // complete takes the popup's width from this rectangle, and the cursor's own is too narrow to
    // show the words.
    donde.setWidth(lista->sizeHintForColumn(0) + anchoExtra);
    completador->complete(donde);
}

void EditorTolvo::completarCon(const QString& texto) {
    QTextCursor cursor = textCursor();
    // Selects the prefix so the insertion replaces it, capitals included: "vec" with "Vector2"
    // chosen becomes "Vector2", not "vecVector2".
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, palabraAntesDelCursor().size());
    cursor.insertText(texto);
    setTextCursor(cursor);
}

void EditorTolvo::keyPressEvent(QKeyEvent* event) {
    const int tecla = event->key();
    if (completador->popup()->isVisible() &&
        (tecla == Qt::Key_Escape || tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab || tecla == Qt::Key_Return ||
         tecla == Qt::Key_Enter)) {
        // The completer offers these keys to the editor first and acts only if they come back
        // ignored; accepting Enter here would keep the suggestion from being chosen.
        event->ignore();  // los maneja el completador: elegir o cerrar
        return;
    }
    if (tecla == Qt::Key_F1) {
        emit pidioAyuda(palabraDelCursor());
        return;
    }
    // Handled before any insertion, so the shortcut leaves no space in the text. Forcing opens the
    // list even with an empty prefix.
    if (tecla == Qt::Key_Space && (event->modifiers() & Qt::ControlModifier)) {
        mostrarSugerencias(true);
        return;
    }
    const QString texto = event->text();
    if (texto.size() == 1 && pares().contains(texto[0])) {
        QTextCursor cursor = textCursor();
        // Writes both halves and steps back between them. If text was selected, the pair replaces
        // it.
        cursor.insertText(texto + pares().value(texto[0]));
        cursor.movePosition(QTextCursor::Left);
        setTextCursor(cursor);
        return;
    }
    if (cierra(texto)) {
        QTextCursor cursor = textCursor();
        // Steps over a closing sign that is already there: typing ")" just before the one in "f()"
        // moves the cursor past it instead of leaving "f())".
        if (cursor.block().text().mid(cursor.positionInBlock()).startsWith(texto)) {
            cursor.movePosition(QTextCursor::Right);
            setTextCursor(cursor);
            return;
        }
    }
    // The base editor goes first, so the prefix read afterwards already includes the new character
    // or lacks the erased one.
    quimbal::EditorCodigo::keyPressEvent(event);
    // Word characters and the dot can open the list, Backspace only refreshes one that is already
    // open, and other keys that get this far close it.
    if (!texto.isEmpty() && (deLaPalabra(texto[0]) || texto[0] == QLatin1Char('.')))
        mostrarSugerencias(false);
    else if (tecla == Qt::Key_Backspace && completador->popup()->isVisible())
        mostrarSugerencias(false);
    else
        completador->popup()->hide();
}

}  // namespace tolvo
