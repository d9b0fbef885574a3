/*
 * Shows the script of one piece and lets it switch between blocks and hand-written code. mostrar
 * sets the piece and the permission to edit, then armar rebuilds the buttons and the text from the
 * Obra; each mode or comment change that touches no code also ends in armar. Typing travels the
 * other way, through textoEditado into the piece's codigo, and cambio tells listeners. The armando
 * flag separates the two directions, and lineasMostradas links script lines to visible ones when
 * comments are hidden.
 */
#include "app/pestana_codigo.h"

#include "app/codigo.h"
#include "app/generador/guion_mi_tolvo.h"
#include "app/generador/sin_comentarios.h"
#include "app/obra.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace quimbal {

namespace {

// A new object on each call, all reading and writing the same stored settings.
QSettings ajustes() {
    return QSettings(QStringLiteral("Orvalia"), QStringLiteral("Mi Quimbal"));
}

const QString kClaveComentarios = QStringLiteral("codigo/sin_comentarios");

// True only for an explicit Yes; dismissing the dialog counts as No.
bool preguntar(QWidget* padre, const QString& titulo, const QString& texto) {
    return QMessageBox::question(padre, titulo, texto, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace

// The Obra is borrowed, not owned, and must outlive the panel. Texts stay blank until mostrar or
// armar is called, because the constructor does not build the view.
PanelCodigo::PanelCodigo(Obra* obra, const Traductor* traductor, QWidget* parent) : QWidget(parent), obra(obra) {
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);

    auto* barra = new QWidget(this);
    barra->setStyleSheet(QStringLiteral("background:#FBF8FC;"));
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(10, 6, 10, 6);
    etiqueta = new QLabel(barra);
    etiqueta->setObjectName(QStringLiteral("ayuda"));
    etiqueta->setWordWrap(true);
    botonComentarios = new QPushButton(barra);
    botonModo = new QPushButton(barra);
    fila->addWidget(etiqueta, 1);
    fila->addWidget(botonComentarios);
    fila->addWidget(botonModo);
    capa->addWidget(barra);

    editor = new EditorCodigo(traductor);
    // The editor was created without a parent; adding it to the layout makes this panel its owner.
    capa->addWidget(editor, 1);

    sinComentariosActivo = ajustes().value(kClaveComentarios, false).toBool();

    connect(botonModo, &QPushButton::clicked, this, &PanelCodigo::cambiarModo);
    connect(botonComentarios, &QPushButton::clicked, this, &PanelCodigo::cambiarComentarios);
    connect(editor, &QPlainTextEdit::textChanged, this, &PanelCodigo::textoEditado);
}

// Keeps the id instead of a pointer, because pointers to pieces stop being valid when the list
// changes. Each method looks the piece up again.
void PanelCodigo::mostrar(const QString& id, bool editable) {
    idPieza = id;
    puedeEditar = editable;
    armar();
}

void PanelCodigo::refrescar() {
    const Pieza* p = obra->pieza(idPieza);
    if (p && p->codigo.isEmpty())
        armar();
}

// El texto cambia solo si es otro: así el cursor y lo que se puede deshacer sobreviven.
void PanelCodigo::ponerTexto(const QString& texto) {
    if (editor->toPlainText() != texto)
        editor->setPlainText(texto);
}

// Rebuilds the whole view for one of three states: no piece, a piece with its own code, or a piece
// made of blocks. Setting text fires textChanged, so armando stays true throughout; otherwise
// merely showing a piece could be stored and announced as an edit.
void PanelCodigo::armar() {
    armando = true;
    const Pieza* p = obra->pieza(idPieza);
    // Every rebuild drops the error mark and the line map, so marcarError has to come after
    // mostrar or armar.
    editor->lineaDeError = 0;
    editor->actualizarMarcas();
    lineasMostradas.clear();

    botonComentarios->setText(sinComentariosActivo ? QStringLiteral("Mostrar comentarios")
                                                   : QStringLiteral("Ocultar comentarios"));
    botonComentarios->setVisible(p != nullptr);

    if (!p) {
        etiqueta->setText(QStringLiteral("Elegí algo del escenario para ver su código."));
        botonModo->hide();
        editor->clear();
        editor->setReadOnly(true);
    } else if (!p->codigo.isEmpty()) {
        etiqueta->setText(QStringLiteral("«%1» se programa con código: lo que escribas acá es lo que hace.").arg(p->nombre));
        botonModo->setText(QStringLiteral("Volver a los bloques"));
        botonModo->show();
        // While editing, the full code is shown even if comments are hidden elsewhere. What is in
        // the editor gets saved, so a stripped view would erase the comments at the first
        // keystroke.
        if (puedeEditar) {
            botonComentarios->setText(QStringLiteral("Sacar comentarios"));
            ponerTexto(p->codigo);
        } else {
            ponerTexto(sinComentariosActivo ? sinComentarios(p->codigo, &lineasMostradas) : p->codigo);
        }
        editor->setReadOnly(!puedeEditar);
    } else {
        // Replacing the text sends the view back to the top. Saving the scroll position keeps the
        // reader's place while the blocks change.
        const int arriba = editor->verticalScrollBar()->value();
        const QString guion = guionMiTolvo(*obra, *p);
        editor->setPlainText(sinComentariosActivo ? sinComentarios(guion, &lineasMostradas) : guion);
        editor->verticalScrollBar()->setValue(arriba);
        editor->setReadOnly(true);
        etiqueta->setText(QStringLiteral("Así es «%1» en Mi Tolvo: lo arman tus bloques.").arg(p->nombre));
        botonModo->setText(QStringLiteral("Editar el código"));
        botonModo->setVisible(puedeEditar);
    }
    armando = false;
}

// An empty codigo means the piece runs on its blocks, so clearing it is all that going back takes;
// guion is never touched. If the piece disappears while the question is open, nothing is written,
// but the view is still rebuilt and cambio still sent.
void PanelCodigo::cambiarModo() {
    Pieza* p = obra->pieza(idPieza);
    if (!p)
        return;
    const QString nombre = p->nombre;
    if (!p->codigo.isEmpty()) {
        if (!preguntar(this, QStringLiteral("Volver a los bloques"),
                       QStringLiteral("«%1» vuelve a usar sus bloques, como estaban antes de escribir el código.\n\n"
                                      "Lo que escribiste se borra. ¿Seguimos?")
                           .arg(nombre)))
            return;
        // La pregunta dejó correr eventos: la pieza se busca de nuevo.
        if ((p = obra->pieza(idPieza)))
            p->codigo.clear();
    } else {
        if (!preguntar(this, QStringLiteral("Programar con código"),
                       QStringLiteral("Desde ahora «%1» se programa escribiendo el código, y sus bloques se dejan de "
                                      "usar.\n\nSi después querés volver a los bloques, lo que escribas se borra.\n\n"
                                      "¿Seguimos?")
                           .arg(nombre)))
            return;
        if ((p = obra->pieza(idPieza))) {
            const QString guion = guionMiTolvo(*obra, *p);
            // Code starts as the generated script, in the form that was on screen: with comments
            // hidden, they are left out of the piece's code for good.
            p->codigo = sinComentariosActivo ? sinComentarios(guion) : guion;
        }
    }
    armar();
    emit cambio(true);
}

// The button has two jobs. In a read-only view it flips the remembered preference and redraws; in
// an editable one it deletes the comments from the piece's code, after asking.
void PanelCodigo::cambiarComentarios() {
    const Pieza* p = obra->pieza(idPieza);
    if (!p || p->codigo.isEmpty() || editor->isReadOnly()) {
        sinComentariosActivo = !sinComentariosActivo;
        ajustes().setValue(kClaveComentarios, sinComentariosActivo);
        armar();
        return;
    }
    if (!preguntar(this, QStringLiteral("Sacar comentarios"),
                   QStringLiteral("Se borran los comentarios (lo que va después de un #) y queda solo el código.\n\n"
                                  "Si te arrepentís, Ctrl+Z los trae de vuelta. ¿Seguimos?")))
        return;
    // Un solo paso de deshacer: reemplazar la selección de todo el documento.
    QTextCursor todo(editor->document());
    todo.select(QTextCursor::Document);
    // armando is false here, so this insertion reaches textoEditado like typing does, and that is
    // what saves the result.
    todo.insertText(sinComentarios(editor->toPlainText()));
}

void PanelCodigo::textoEditado() {
    if (armando || editor->isReadOnly())
        return;
    Pieza* p = obra->pieza(idPieza);
    if (!p || p->codigo.isEmpty())
        return;
    const QString texto = editor->toPlainText();
    // Vacía, la pieza seguiría con código pero volvería a sus bloques sin que se lo pidan.
    p->codigo = texto.isEmpty() ? QStringLiteral("basado_en Nodo2D\n") : texto;
    // False means that the text changed but the mode did not.
    emit cambio(false);
}

// Errors for a piece other than the shown one are ignored. A line below 1 points at no place in
// the script: it is stored so, without moving the cursor.
void PanelCodigo::marcarError(const QString& id, int linea) {
    if (id != idPieza)
        return;
    if (linea < 1) {
        editor->lineaDeError = linea;
        editor->actualizarMarcas();
        return;
    }
    const int mostrada = lineasMostradas.size() < linea ? linea : lineasMostradas.at(linea - 1);
    editor->lineaDeError = mostrada;
    editor->actualizarMarcas();
    if (mostrada < 1)
        return;
    // Blocks count from 0 and lines from 1. The cursor must move before centerCursor, which
    // scrolls to wherever the cursor is.
    const QTextBlock bloque = editor->document()->findBlockByNumber(mostrada - 1);
    if (!bloque.isValid())
        return;
    editor->setTextCursor(QTextCursor(bloque));
    editor->centerCursor();
}

}  // namespace quimbal
