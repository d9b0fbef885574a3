// La ficha que se abre debajo de la fila de una entrada de la guía.
#include "editor/codigo/guia.h"

#include "modelo/catalogo.h"
#include "modelo/datos_guia.h"

#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace tolvo {

namespace {

// Shared by the code inside texts and by the property names of a node.
const QString kCodigo = QStringLiteral("<span style='font-family:Consolas;color:#bce0ff'>%1</span>");

// Lista para un texto enriquecido; lo que va entre comillas invertidas se ve como código.
QString escapar(const QString& texto) {
    // Needs at least one character between two backticks; a lone backtick stays in the text as it
    // is.
    static const QRegularExpression entreComillas(QStringLiteral("`([^`]+)`"));
    // Escaping goes first: done after the replacement, it would turn the span tags into visible
    // text. The \1 placed in the template stands for the captured code, so `x` ends up as x inside
    // the span, without its backticks.
    return texto.toHtmlEscaped().replace(entreComillas, kCodigo.arg(QStringLiteral("\\1")));
}

// The body enters the label as HTML, so plain text has to go through escapar before. Both values
// go in a single arg call, so a "%2" written in the title is not taken for a placeholder. The
// label has no parent until a layout adopts it.
QLabel* seccion(const QString& titulo, const QString& cuerpo) {
    auto* etiqueta = new QLabel(QStringLiteral("<b style='color:#7ab87a'>%1</b><br>%2").arg(titulo, cuerpo));
    etiqueta->setObjectName(QStringLiteral("guiaTexto"));
    etiqueta->setWordWrap(true);
    etiqueta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return etiqueta;
}

QString cuandoUsarla(const QStringList& cuando) {
    QStringList lineas;
    for (const QString& c : cuando)
        lineas.append(QStringLiteral("- ") + escapar(c));
    return lineas.join(QStringLiteral("<br>"));
}

// Las propiedades que el inspector ofrece para el nodo; vacío si el catálogo no lo conoce.
QString propiedadesDeNodo(const QString& nombre) {
    const NodoDef* def = Catalogo::el().porNombre(nombre);
    if (!def)
        return QString();
    QStringList nombres;
    for (const PropiedadDef& p : def->propiedades)
        nombres.append(kCodigo.arg(p.es));
    return nombres.join(QStringLiteral(", "));
}

void agregarEjemplo(QVBoxLayout* capas, const FichaGuia& f) {
    // The pending state wins over comoSeUsa: such an entry gets this notice and no example, even
    // if it has one.
    if (f.estado == QLatin1String("pendiente")) {
        auto* aviso = new QLabel(QStringLiteral(
            "[ próximamente ]\nEsta función está planificada para una versión futura de Mi Tolvo."));
        aviso->setObjectName(QStringLiteral("guiaPendiente"));
        // As plain text the "\n" is a line break; rich text would fold it into a space.
        aviso->setTextFormat(Qt::PlainText);
        aviso->setWordWrap(true);
        capas->addWidget(aviso);
        return;
    }
    // Leaves before the subtitle, so that no heading is left with nothing under it.
    if (f.comoSeUsa.isEmpty())
        return;
    auto* subtitulo = new QLabel(QStringLiteral("Cómo se usa"));
    subtitulo->setObjectName(QStringLiteral("guiaSubtitulo"));
    capas->addWidget(subtitulo);
    auto* codigo = new QLabel;
    codigo->setObjectName(QStringLiteral("guiaCodigo"));
    // As plain text, a "<" in the code shows as written and needs no escaping.
    codigo->setTextFormat(Qt::PlainText);
    // replace edits in place and the entry is const, hence the copy. Two tabs become eight spaces.
    QString texto = f.comoSeUsa;
    codigo->setText(texto.replace(QLatin1Char('\t'), QStringLiteral("    ")));
    codigo->setWordWrap(true);
    codigo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    capas->addWidget(codigo);
}

// Las claves relacionadas que la guía conoce son enlaces a sí mismas; las otras, texto gris.
QString relacionadas(const QStringList& claves) {
    QStringList partes;
    for (const QString& clave : claves) {
        const QString texto = clave.toHtmlEscaped();
        if (DatosGuia::ficha(clave))
            partes.append(QStringLiteral("<a href='%1' style='color:#7ab87a;text-decoration:none'>%1</a>").arg(texto));
        else
            partes.append(QStringLiteral("<span style='color:#556055'>%1</span>").arg(texto));
    }
    return QStringLiteral("<span style='color:#c8c8c8'>Relacionado con: </span>")
           + partes.join(QStringLiteral(" <span style='color:#4a6a4a'>|</span> "));
}

}  // namespace

// Builds the widget from top to bottom, leaving out the blocks whose data is empty. It returns it
// without a parent: alternarEntrada inserts it under its row, and that layout takes ownership. The
// labels pass to the widget as they are added to its layout.
QWidget* Guia::armarContenido(const FichaGuia& f) {
    auto* ficha = new QWidget;
    // The style sheet of aplicarZoom and the highlight border of navegarA find the widget by this
    // name.
    ficha->setObjectName(QStringLiteral("guiaFicha"));
    auto* capas = new QVBoxLayout(ficha);
    capas->setContentsMargins(12, 10, 12, 10);
    capas->setSpacing(10);

    const bool esNodo = f.tipo == QLatin1String("nodo");
    if (esNodo && !f.hereda.isEmpty())
        capas->addWidget(seccion(QStringLiteral("Hereda de"), escapar(f.hereda.join(QStringLiteral(" → ")))));
    if (!f.nodo.isEmpty())
        capas->addWidget(seccion(QStringLiteral("Es de"), escapar(f.nodo)));
    capas->addWidget(seccion(QStringLiteral("Qué es"), escapar(f.queEs)));
    if (!f.paraQue.isEmpty())
        capas->addWidget(seccion(QStringLiteral("Para qué sirve"), escapar(f.paraQue)));
    if (!f.cuando.isEmpty())
        capas->addWidget(seccion(QStringLiteral("Cuándo usarla"), cuandoUsarla(f.cuando)));
    // The catalogue is consulted just for nodes; an empty result leaves the section out.
    const QString propiedades = esNodo ? propiedadesDeNodo(f.nombre) : QString();
    if (!propiedades.isEmpty())
        capas->addWidget(seccion(QStringLiteral("Qué se puede cambiar (Inspector)"), propiedades));
    agregarEjemplo(capas, f);

    if (!f.ojo.isEmpty()) {
        auto* ojo = new QLabel(
            QStringLiteral("<b style='color:#e8b84b'>¡Ojo!</b><br><span style='color:#e8d8b0'>%1</span>")
                .arg(escapar(f.ojo)));
        ojo->setObjectName(QStringLiteral("guiaOjo"));
        ojo->setWordWrap(true);
        capas->addWidget(ojo);
    }
    if (!f.relacionado.isEmpty()) {
        auto* enlaces = new QLabel(relacionadas(f.relacionado));
        enlaces->setObjectName(QStringLiteral("guiaLinks"));
        enlaces->setWordWrap(true);
        // A click on a link carries its key to navegarA and is recorded in the history, so "Atrás"
        // can return from it.
        connect(enlaces, &QLabel::linkActivated, this, [this](const QString& clave) { navegarA(clave, true); });
        capas->addWidget(enlaces);
    }
    return ficha;
}

}  // namespace tolvo
