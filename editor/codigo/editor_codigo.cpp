#include "editor/codigo/editor_codigo.h"

#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextBlock>

#include "editor/codigo/resaltador.h"

namespace quimbal {

// El margen con los números de línea; el editor lo pinta.
class Numeros : public QWidget {
public:
    explicit Numeros(EditorCodigo* editor) : QWidget(editor), editor(editor) {}
    QSize sizeHint() const override { return QSize(editor->anchoNumeros(), 0); }

protected:
    void paintEvent(QPaintEvent* event) override { editor->pintarNumeros(event); }

private:
    EditorCodigo* editor;
};

namespace {

struct Aspecto {
    const char* hoja;
    const char* fondoMargen;
    const char* numeros;
    const char* numeroDeError;
    const char* fondoDeError;
};

constexpr Aspecto kClaro = {"QPlainTextEdit{background:#FFFFFF;border:none;}", "#F3E6F5", "#9A8E9E", "#C62828",
                            "#FFBDBD"};
constexpr Aspecto kOscuro = {
    "QPlainTextEdit{background:#161b16;color:#e8ede8;border:none;selection-background-color:#2d5c3a;}", "#1a1f1a",
    "#556055", "#ff8080", "#5a2626"};

QColor color(const char* texto) {
    return QColor::fromString(QLatin1String(texto));
}

}  // namespace

EditorCodigo::EditorCodigo(const Traductor* traductor, QWidget* parent)
    : QPlainTextEdit(parent), traductor(traductor) {
    QFont letra(QStringLiteral("Consolas"));
    letra.setStyleHint(QFont::Monospace);
    letra.setPointSize(11);
    setFont(letra);
    setTabStopDistance(4 * QFontMetrics(font()).horizontalAdvance(QLatin1Char(' ')));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setStyleSheet(QLatin1String(kClaro.hoja));
    resaltador = new Resaltador(document(), traductor, kClaros);
    margen = new Numeros(this);
    margen->setObjectName(QStringLiteral("numeros"));

    // El margen se acomoda en resizeEvent, que también llega cuando la vista se corre.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(anchoNumeros(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0)
            margen->scroll(0, dy);
        else
            margen->update(0, rect.y(), margen->width(), rect.height());
    });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (lineaDeError != 0) {
            lineaDeError = 0;
            actualizarMarcas();
        }
    });
    setViewportMargins(anchoNumeros(), 0, 0, 0);
}

void EditorCodigo::setOscuro(bool oscuro) {
    this->oscuro = oscuro;
    {
        // El resaltador que se va borra sus colores: eso no es cambiar el texto (ni la marca).
        const QSignalBlocker callado(document());
        delete resaltador;
    }
    resaltador = new Resaltador(document(), traductor, oscuro ? kOscuros : kClaros);
    setStyleSheet(QLatin1String(oscuro ? kOscuro.hoja : kClaro.hoja));
    // La fila marcada toma el fondo del aspecto nuevo; esto también repinta el margen.
    actualizarMarcas();
}

void EditorCodigo::marcarLinea(int linea) {
    lineaDeError = linea;
    actualizarMarcas();
    if (linea <= 0)
        return;
    // Una línea que ya no existe (el guion se acortó después de correr): la última.
    QTextBlock bloque = document()->findBlockByNumber(linea - 1);
    if (!bloque.isValid())
        bloque = document()->lastBlock();
    setTextCursor(QTextCursor(bloque));
    centerCursor();
}

void EditorCodigo::actualizarMarcas() {
    QList<QTextEdit::ExtraSelection> marcas;
    const QTextBlock bloque = document()->findBlockByNumber(lineaDeError - 1);
    if (lineaDeError > 0 && bloque.isValid()) {
        QTextEdit::ExtraSelection marca;
        marca.format.setBackground(color(oscuro ? kOscuro.fondoDeError : kClaro.fondoDeError));
        marca.format.setProperty(QTextFormat::FullWidthSelection, true);
        marca.cursor = QTextCursor(bloque);
        marcas.append(marca);
    }
    setExtraSelections(marcas);
    margen->update();
}

int EditorCodigo::anchoNumeros() const {
    int cifras = 1;
    for (int n = blockCount(); n >= 10; n /= 10)
        ++cifras;
    return fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(2, cifras) + 14;
}

void EditorCodigo::pintarNumeros(QPaintEvent* event) {
    const Aspecto& aspecto = oscuro ? kOscuro : kClaro;
    QPainter pintor(margen);
    pintor.fillRect(event->rect(), color(aspecto.fondoMargen));
    QFont normal = font();
    normal.setWeight(QFont::Normal);
    QFont negrita = font();
    negrita.setWeight(QFont::Bold);

    QTextBlock bloque = firstVisibleBlock();
    int numero = bloque.blockNumber() + 1;
    int arriba = qRound(blockBoundingGeometry(bloque).translated(contentOffset()).top());
    int abajo = arriba + qRound(blockBoundingRect(bloque).height());
    const int alto = fontMetrics().height();
    while (bloque.isValid() && arriba <= event->rect().bottom()) {
        if (bloque.isVisible() && abajo >= event->rect().top()) {
            const bool deError = numero == lineaDeError;
            pintor.setPen(color(deError ? aspecto.numeroDeError : aspecto.numeros));
            pintor.setFont(deError ? negrita : normal);
            pintor.drawText(0, arriba, margen->width() - 6, alto, Qt::AlignRight, QString::number(numero));
        }
        bloque = bloque.next();
        arriba = abajo;
        abajo = arriba + qRound(blockBoundingRect(bloque).height());
        ++numero;
    }
}

void EditorCodigo::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString linea = textCursor().block().text();
    int n = 0;
    while (n < linea.size() && (linea[n] == QLatin1Char('\t') || linea[n] == QLatin1Char(' ')))
        ++n;
    QString sangria = linea.left(n);
    if (linea.trimmed().endsWith(QLatin1Char(':')))
        sangria += QLatin1Char('\t');
    // Todo Intro corta la línea: con Mayúscula el cuadro de texto haría un corte blando que el
    // margen no cuenta (al guardar sobraría una línea y el error quedaría corrido) y con
    // Control no cortaría, pero la sangría se escribiría igual.
    QKeyEvent corte(event->type(), event->key(), event->modifiers() & Qt::KeypadModifier, event->text(),
                    event->isAutoRepeat(), event->count());
    // Un solo paso de deshacer para el corte y su sangría.
    QTextCursor paso = textCursor();
    paso.beginEditBlock();
    QPlainTextEdit::keyPressEvent(&corte);
    if (!sangria.isEmpty())
        textCursor().insertText(sangria);
    paso.endEditBlock();
    event->setAccepted(corte.isAccepted());
}

void EditorCodigo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect cr = contentsRect();
    margen->setGeometry(QRect(cr.left(), cr.top(), anchoNumeros(), cr.height()));
}

}  // namespace quimbal
