#include "app/codigo.h"

#include <QColor>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>

#include "app/generador/heredados.h"
#include "app/generador/sin_comentarios.h"
#include "lenguaje/traductor.h"

namespace quimbal {

namespace {

const QRegularExpression& patronBasado() {
    static const QRegularExpression basado(QStringLiteral("^\\s*basado_en\\s+(\\w+)"));
    return basado;
}

// Las listas en comentario de lo que presta la clase (las que llevan los guiones armados).
const QRegularExpression& patronEnLaLista() {
    static const QRegularExpression enLaLista(QStringLiteral("^#   (?:aviso )?(\\w+)"));
    return enLaLista;
}

QTextCharFormat formato(const char* color, bool negrita, bool cursiva = false) {
    QTextCharFormat f;
    f.setForeground(QColor::fromString(QLatin1String(color)));
    f.setFontItalic(cursiva);
    if (negrita)
        f.setFontWeight(700);
    return f;
}

// Las claves de las tablas como una sola regla de palabras enteras.
template <typename... Tablas>
QRegularExpression patronDePalabras(const Tablas&... tablas) {
    QStringList nombres;
    (nombres.append(tablas.keys()), ...);
    if (nombres.isEmpty())
        return {};  // sin palabras: un «\b()\b» calzaría vacío en cada borde
    for (QString& nombre : nombres)
        nombre = QRegularExpression::escape(nombre);
    return QRegularExpression(QStringLiteral("\\b(%1)\\b").arg(nombres.join(QLatin1Char('|'))));
}

}  // namespace

Resaltador::Resaltador(QTextDocument* documento, const Traductor* traductor, const Colores& colores)
    : QSyntaxHighlighter(documento) {
    if (traductor) {
        const auto agregar = [this](QRegularExpression patron, const QTextCharFormat& f) {
            if (!patron.pattern().isEmpty())
                reglas.append({patron, f});
        };
        agregar(patronDePalabras(traductor->palabrasClave), formato(colores.claves, true));
        agregar(patronDePalabras(traductor->tipos, traductor->clases), formato(colores.tiposYClases, true));
        agregar(patronDePalabras(traductor->virtuales, traductor->metodos, traductor->funcionesGlobales),
                formato(colores.funciones, false));
    }
    reglas.append({QRegularExpression(QStringLiteral("\\b\\d+(\\.\\d+)?\\b")), formato(colores.numeros, false)});
    reglas.append({QRegularExpression(QStringLiteral("\\$\\w+")), formato(colores.nodos, true)});
    reglasFinales.append({QRegularExpression(QStringLiteral("\"[^\"]*\"")), formato(colores.textos, false)});
    reglasFinales.append(
        {QRegularExpression(QStringLiteral("#[^\\n]*")), formato(colores.comentarios, false, true)});
    formatoHeredado = formato(colores.heredado, false);
    formatoHeredado.setBackground(QColor::fromString(QLatin1String(colores.fondoHeredado)));
    if (documento)
        connect(documento, &QTextDocument::contentsChanged, this, &Resaltador::revisarClase);
    // Ya, y no después desde el bucle de eventos como haría el resaltador base (que además
    // avisaría un cambio del texto): eso también le ahorra una pasada.
    recolorearTodo();
}

QString Resaltador::claseDelGuion() const {
    const QTextDocument* doc = document();
    if (!doc)
        return {};
    int n = 0;
    for (QTextBlock b = doc->firstBlock(); b.isValid() && n < 12; b = b.next(), ++n) {
        const QRegularExpressionMatch m = patronBasado().match(b.text());
        if (m.hasMatch())
            return m.captured(1);
    }
    return {};
}

// Si cambió la clase base, se vuelve a colorear todo después de este evento: las líneas que
// no se tocaron tienen los heredados de la clase vieja.
void Resaltador::revisarClase() {
    if (claseDelGuion() != claseBase)
        pedirRecoloreo();
}

void Resaltador::pedirRecoloreo() {
    QMetaObject::invokeMethod(this, &Resaltador::recolorearTodo, Qt::QueuedConnection);
}

// Con las señales del documento calladas: volver a colorear no cambia el texto, y si no el
// editor lo tomaría como un cambio y borraría la marca de la línea de error.
void Resaltador::recolorearTodo() {
    if (!document())
        return;
    const QSignalBlocker callado(document());
    recoloreandoTodo = true;
    rehighlight();
    recoloreandoTodo = false;
}

void Resaltador::aplicar(const QList<Regla>& lista, const QString& texto) {
    for (const Regla& regla : lista) {
        QRegularExpressionMatchIterator it = regla.first.globalMatch(texto);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            setFormat(m.capturedStart(), m.capturedLength(), regla.second);
        }
    }
}

void Resaltador::highlightBlock(const QString& texto) {
    if (claseBase.isNull() || currentBlock() == document()->firstBlock()) {
        const QString clase = claseDelGuion();
        if (clase != claseBase) {
            // Vacía pero no nula: una clase ya registrada deja de buscarse en cada línea.
            claseBase = clase.isNull() ? QStringLiteral("") : clase;
            heredadosDeLaClase = clase.isEmpty() ? QStringList() : nombresHeredados(clase);
            patronHeredados = QRegularExpression(
                QStringLiteral("(?<![\\w.$])(%1)(?!\\w)").arg(heredadosDeLaClase.join(QLatin1Char('|'))));
            // La clase se registró al colorear solo las líneas que cambiaron (la primera, o
            // cualquiera mientras no había clase): al revisar el texto ya no se vería distinta.
            if (!recoloreandoTodo)
                pedirRecoloreo();
        }
    }
    aplicar(reglas, texto);
    if (!heredadosDeLaClase.isEmpty()) {
        QRegularExpressionMatchIterator it = patronHeredados.globalMatch(texto);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            setFormat(m.capturedStart(), m.capturedLength(), formatoHeredado);
        }
    }
    aplicar(reglasFinales, texto);
    const QRegularExpressionMatch lista = patronEnLaLista().match(texto);
    if (lista.hasMatch() && heredadosDeLaClase.contains(lista.captured(1)))
        setFormat(lista.capturedStart(1), lista.capturedLength(1), formatoHeredado);
}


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
    // Un comentario nunca abre un bloque: el «:» de «# Tus bloques:» (en los guiones armados) es
    // del comentario, y una línea sangrada de más detrás de él el motor no la puede leer.
    const QString entera = linea.trimmed();
    if (entera.endsWith(QLatin1Char(':')) && sinComentarios(linea, nullptr).trimmed() == entera)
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
