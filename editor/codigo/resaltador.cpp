#include "editor/codigo/resaltador.h"

#include <QColor>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>

#include "app/generador/heredados.h"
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

}  // namespace quimbal
