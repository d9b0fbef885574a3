#include "editor/codigo/panel_codigo.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "editor/codigo/editor_tolvo.h"
#include "editor/seguir_rutas.h"
#include "modelo/proyecto.h"
#include "plataforma/archivos.h"

namespace tolvo {

namespace {

QString nombreDeArchivo(const QString& ruta) {
    return ruta.mid(ruta.lastIndexOf(QLatin1Char('/')) + 1);
}

// Lo que se muestra de una ruta: sin el "res://" del principio, si lo tiene.
QString sinRes(const QString& ruta) {
    return ruta.startsWith(QLatin1String("res://")) ? ruta.mid(6) : ruta;
}

// Los guiones de los chicos no pasan de unos cientos de KB; uno de 50 MB tardaría casi un minuto
// en abrirse en el editor.
constexpr qint64 kLimiteDeGuion = 2 * 1024 * 1024;

// Lo que no está (o queda afuera del proyecto) no se abre, sin aviso; lo que está y no se deja
// leer (un caño, un dispositivo, uno enorme) dice por qué en `motivo`.
bool leer(const QString& archivo, QByteArray* bytes, QString* motivo = nullptr) {
    const QFileInfo info(archivo);
    if (archivo.isEmpty() || !info.exists() || info.isDir())
        return false;
    return quimbal::plataforma::leerEntero(archivo, bytes, motivo, kLimiteDeGuion);
}

// Todo o nada: si algo falla, el archivo anterior queda entero. Nada se escribe afuera del
// proyecto (tampoco a través de un enlace) ni en una carpeta del proyecto que ya no está.
bool escribir(const Proyecto* proyecto, const QString& ruta, const QByteArray& bytes, QString* motivo) {
    const QString archivo = proyecto ? proyecto->paraEscribir(ruta, motivo) : QString();
    return !archivo.isEmpty() && quimbal::plataforma::escribirEntero(archivo, bytes, motivo);
}

// El texto como lo devuelve el editor: los renglones terminan en "\n" solo (también los de
// Windows) y el blanco duro es un blanco común. Así se compara un archivo con lo que muestra.
QString comoEnElEditor(QString texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : texto) {
        if (c == QLatin1Char('\r') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char('\n');
        else if (c == QChar::Nbsp)
            c = QLatin1Char(' ');
    }
    return texto;
}

// El primer final de renglón del archivo: "\r\n" (Windows), "\r" o "\n".
QString finDeLineaDe(const QString& texto) {
    const int i = texto.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (i < 0 || texto[i] == QLatin1Char('\n'))
        return QStringLiteral("\n");
    return texto.mid(i, 2) == QLatin1String("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\r");
}

void ponerTexto(EditorTolvo* editor, const QString& texto) {
    editor->setPlainText(texto);
    editor->document()->setModified(false);
    editor->finDeLinea = finDeLineaDe(texto);
}

// Se guarda con los finales de renglón que traía el archivo.
QString textoParaDisco(const EditorTolvo* editor) {
    QString texto = editor->toPlainText();
    if (editor->finDeLinea != QLatin1String("\n"))
        texto.replace(QLatin1Char('\n'), editor->finDeLinea);
    return texto;
}

const QRegularExpression& patronFuncion() {
    static const QRegularExpression patron(QStringLiteral("^funcion\\s+(\\w+)"));
    return patron;
}

// La primera línea (desde 1) que abre la función `nombre`; 0 si ninguna.
int lineaDelEncabezado(const QString& texto, const QString& nombre) {
    const QRegularExpression patron(QStringLiteral("^funcion\\s+") +
                                    QRegularExpression::escape(nombre) + QStringLiteral("\\s*\\("));
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    for (int i = 0; i < lineas.size(); ++i)
        if (patron.match(lineas[i]).hasMatch())
            return i + 1;
    return 0;
}

// Blancos por nivel si el archivo sangra con blancos; 0 si con tabulaciones o no se sabe.
int blancosDeSangria(const QString& texto) {
    for (const QString& linea : texto.split(QLatin1Char('\n'))) {
        if (linea.startsWith(QLatin1Char('\t')))
            return 0;
        if (linea.startsWith(QLatin1Char(' ')) && !linea.trimmed().isEmpty()) {
            int n = 0;
            while (n < linea.size() && linea[n] == QLatin1Char(' '))
                ++n;
            return n;
        }
    }
    return 0;
}

QString sangrarConBlancos(const QString& texto, int n) {
    QStringList lineas = texto.split(QLatin1Char('\n'));
    for (QString& linea : lineas) {
        int k = 0;
        while (k < linea.size() && linea[k] == QLatin1Char('\t'))
            ++k;
        linea = QString(k * n, QLatin1Char(' ')) + linea.mid(k);
    }
    return lineas.join(QLatin1Char('\n'));
}

}  // namespace

PanelCodigo::PanelCodigo(const quimbal::Traductor* traductor, QWidget* parent)
    : QWidget(parent), traductor(traductor) {
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    auto* cabecera = new QHBoxLayout;
    cabecera->setContentsMargins(8, 4, 8, 4);
    titulo = new QLabel(this);
    titulo->setObjectName(QStringLiteral("titulo"));
    busqueda = new QLineEdit(this);
    busqueda->setPlaceholderText(QStringLiteral("Buscar en el código (Enter: el siguiente)"));
    busqueda->setClearButtonEnabled(true);
    busqueda->setMaximumWidth(260);
    funciones = new QComboBox(this);
    funciones->setMinimumWidth(180);
    funciones->setToolTip(QStringLiteral("Las funciones de este archivo: elegí una para ir"));
    cabecera->addWidget(titulo);
    cabecera->addStretch();
    cabecera->addWidget(busqueda);
    cabecera->addWidget(funciones);
    columna->addLayout(cabecera);

    pestanas = new QTabWidget(this);
    pestanas->setTabsClosable(true);
    pestanas->setDocumentMode(true);
    columna->addWidget(pestanas, 1);

    auto* pie = new QHBoxLayout;
    pie->setContentsMargins(8, 2, 8, 2);
    estado = new QLabel(this);
    estado->setObjectName(QStringLiteral("secundario"));
    pie->addStretch();
    pie->addWidget(estado);
    columna->addLayout(pie);

    connect(pestanas, &QTabWidget::currentChanged, this, &PanelCodigo::actualizarBarra);
    connect(pestanas, &QTabWidget::tabCloseRequested, this, &PanelCodigo::cerrar);
    connect(busqueda, &QLineEdit::returnPressed, this, &PanelCodigo::buscar);
    connect(funciones, qOverload<int>(&QComboBox::activated), this, &PanelCodigo::irAFuncion);
}

void PanelCodigo::setProyecto(const Proyecto* nuevo) {
    quitarTodas();
    actualizarBarra();
    proyecto = nuevo;
}

void PanelCodigo::cerrarTodo() {
    quitarTodas();
    actualizarBarra();
}

void PanelCodigo::seguirRenombre(const QString& viejo, const QString& nuevo) {
    for (int i = 0; i < pestanas->count(); ++i) {
        EditorTolvo* editor = editorEn(i);
        if (!editor)
            continue;
        if (editor->ruta == viejo || editor->ruta.startsWith(viejo + QLatin1Char('/'))) {
            // Sin esto, el próximo Ctrl+S vuelve a escribir el archivo con el nombre viejo.
            editor->ruta = nuevo + editor->ruta.mid(viejo.size());
            pestanas->setTabToolTip(i, editor->ruta);
            actualizarTitulo(editor);
        }
        seguirRutasEnElTexto(editor, viejo, nuevo);
    }
    actualizarBarra();
}

// Lo que no tenía cambios se vuelve a leer (el archivo ya se reescribió con las rutas nuevas);
// lo que sí, se cambia en un solo paso que se puede deshacer.
void PanelCodigo::seguirRutasEnElTexto(EditorTolvo* editor, const QString& viejo, const QString& nuevo) {
    // Si el archivo tenía lo que se leyó acá, lo que le dejó el renombre no es un cambio de afuera.
    QByteArray enDisco;
    const bool hayArchivo = proyecto && leer(proyecto->enDisco(editor->ruta), &enDisco);
    if (hayArchivo && leidos.contains(editor) &&
        enDisco == cambiarRutas(QString::fromUtf8(leidos.value(editor)), viejo, nuevo).toUtf8())
        leidos.insert(editor, enDisco);
    const QString texto = editor->toPlainText();
    const QString cambiado = cambiarRutas(texto, viejo, nuevo);
    if (cambiado == texto)
        return;
    if (!editor->document()->isModified() && hayArchivo) {
        ponerTexto(editor, QString::fromUtf8(enDisco));
        leidos.insert(editor, enDisco);
        return;
    }
    const int posicion = editor->textCursor().position();
    QTextCursor cursor(editor->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(cambiado);
    cursor.endEditBlock();
    cursor.setPosition(qMin(posicion, int(cambiado.size())));
    editor->setTextCursor(cursor);
}

void PanelCodigo::quitarTodas() {
    leidos.clear();
    while (pestanas->count() > 0) {
        QWidget* pagina = pestanas->widget(0);
        pestanas->removeTab(0);
        delete pagina;
    }
}

EditorTolvo* PanelCodigo::editorEn(int indice) const {
    return qobject_cast<EditorTolvo*>(pestanas->widget(indice));
}

EditorTolvo* PanelCodigo::editorActual() const {
    return qobject_cast<EditorTolvo*>(pestanas->currentWidget());
}

QString PanelCodigo::actual() const {
    EditorTolvo* editor = editorActual();
    return editor ? editor->ruta : QString();
}

bool PanelCodigo::hayCambios() const {
    for (int i = 0; i < pestanas->count(); ++i)
        if (EditorTolvo* editor = editorEn(i); editor && editor->document()->isModified())
            return true;
    return false;
}

void PanelCodigo::deshacer() {
    if (EditorTolvo* editor = editorActual())
        editor->undo();
}

void PanelCodigo::rehacer() {
    if (EditorTolvo* editor = editorActual())
        editor->redo();
}

EditorTolvo* PanelCodigo::nuevaPestana(const QString& ruta, const QString& texto) {
    auto* editor = new EditorTolvo(traductor);
    editor->ruta = ruta;
    ponerTexto(editor, texto);
    const int indice = pestanas->addTab(editor, nombreDeArchivo(ruta));
    pestanas->setTabToolTip(indice, ruta);
    connect(editor->document(), &QTextDocument::modificationChanged, this,
            [this, editor] { actualizarTitulo(editor); });
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &PanelCodigo::actualizarBarra);
    connect(editor, &EditorTolvo::pidioAyuda, this, &PanelCodigo::pidioAyuda);
    connect(editor, &QPlainTextEdit::textChanged, this, &PanelCodigo::actualizarBarra);
    return editor;
}

void PanelCodigo::actualizarTitulo(EditorTolvo* editor) {
    const int indice = pestanas->indexOf(editor);
    if (indice < 0)
        return;
    QString texto = nombreDeArchivo(editor->ruta);
    if (editor->document()->isModified())
        texto += QStringLiteral(" *");
    pestanas->setTabText(indice, texto);
    emit cambio();
}

bool PanelCodigo::abrir(const QString& ruta, int linea) {
    problema.clear();
    EditorTolvo* editor = mostrarArchivo(ruta, linea);
    if (!editor) {
        if (!problema.isEmpty())
            QMessageBox::warning(this, QStringLiteral("Abrir"),
                                 QStringLiteral("No se pudo abrir «%1»: %2.").arg(sinRes(ruta), problema));
        return false;
    }
    editor->setFocus();
    return true;
}

// Abre o trae adelante sin tocar el foco: marcar un error mientras el juego corre no
// puede quitarle el teclado al juego.
EditorTolvo* PanelCodigo::mostrarArchivo(const QString& ruta, int linea) {
    if (!proyecto)
        return nullptr;
    EditorTolvo* editor = nullptr;
    for (int i = 0; i < pestanas->count() && !editor; ++i)
        if (EditorTolvo* e = editorEn(i); e && e->ruta == ruta)
            editor = e;
    QByteArray bytes;
    if (!editor) {
        if (!leer(proyecto->enDisco(ruta), &bytes, &problema))
            return nullptr;
        editor = nuevaPestana(ruta, QString::fromUtf8(bytes));
        leidos.insert(editor, bytes);
    } else if (!editor->document()->isModified() && leer(proyecto->enDisco(ruta), &bytes)) {
        // Cambió en disco y acá no había nada sin guardar: se trae lo nuevo.
        const QString texto = QString::fromUtf8(bytes);
        if (comoEnElEditor(texto) != editor->toPlainText())
            ponerTexto(editor, texto);
        leidos.insert(editor, bytes);
    }
    pestanas->setCurrentWidget(editor);
    if (linea > 0)
        irALinea(editor, linea);
    actualizarBarra();
    return editor;
}

void PanelCodigo::irALinea(EditorTolvo* editor, int linea) {
    const QTextBlock bloque = editor->document()->findBlockByNumber(linea - 1);
    if (!bloque.isValid())
        return;
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(bloque.position());
    editor->setTextCursor(cursor);
    editor->centerCursor();
}

void PanelCodigo::marcarError(const QString& ruta, int linea) {
    if (EditorTolvo* editor = mostrarArchivo(ruta, linea))
        editor->marcarLinea(linea);
}

int PanelCodigo::agregarFuncion(const QString& ruta, const QString& nombre, const QString& texto) {
    if (!proyecto || !abrir(ruta, 0))
        return 0;
    EditorTolvo* editor = editorActual();
    const QString actualTexto = editor->toPlainText();
    if (const int linea = lineaDelEncabezado(actualTexto, nombre); linea > 0)
        return linea + 1;
    if (texto.isEmpty())
        return 0;
    const int blancos = blancosDeSangria(actualTexto);
    QString nuevo = blancos > 0 ? sangrarConBlancos(texto, blancos) : texto;
    QString separacion;
    while (!actualTexto.isEmpty() && !(actualTexto + separacion).endsWith(QStringLiteral("\n\n\n")))
        separacion += QLatin1Char('\n');
    QTextCursor cursor(editor->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(separacion + nuevo);
    const QString final = editor->toPlainText();
    // Si no se pudo escribir, o el archivo cambió afuera y hay que preguntar, queda con su «*» y
    // se guarda con lo demás.
    if (!cambioEnElDisco(editor))
        escribirPestana(editor);
    const int linea = lineaDelEncabezado(final, nombre);
    return linea > 0 ? linea + 1 : 0;
}

bool PanelCodigo::cambioEnElDisco(const EditorTolvo* editor) const {
    const auto it = leidos.constFind(editor);
    if (it == leidos.constEnd() || !proyecto)
        return false;
    // Un archivo que ya no está no pisa nada: guardarlo no pierde lo de nadie.
    QByteArray bytes;
    if (!leer(proyecto->enDisco(editor->ruta), &bytes))
        return false;
    return bytes != *it;
}

bool PanelCodigo::reemplazarCambioDeAfuera(const EditorTolvo* editor) {
    return QMessageBox::question(
               this, QStringLiteral("Guardar"),
               QStringLiteral("«%1» cambió en el disco desde que Mi Tolvo lo abrió. ¿Reemplazarlo con lo que ves acá?")
                   .arg(sinRes(editor->ruta)),
               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool PanelCodigo::escribirPestana(EditorTolvo* editor, QString* motivo) {
    const QByteArray bytes = textoParaDisco(editor).toUtf8();
    if (!escribir(proyecto, editor->ruta, bytes, motivo))
        return false;
    leidos.insert(editor, bytes);
    editor->document()->setModified(false);
    return true;
}

bool PanelCodigo::guardarTodo(QString* error, bool preguntar) {
    bool todo = true;
    for (int i = 0; i < pestanas->count(); ++i) {
        // Vigilado: mientras la pregunta está abierta, la pestaña puede desaparecer.
        QPointer<EditorTolvo> editor = editorEn(i);
        if (!editor || !editor->document()->isModified())
            continue;
        if (cambioEnElDisco(editor) && !preguntar) {
            todo = false;
            if (error)
                *error = QStringLiteral("«%1» cambió en el disco afuera de Mi Tolvo: no se guardó solo para no pisar "
                                        "ese cambio.")
                             .arg(sinRes(editor->ruta));
            continue;
        }
        // Si el chico no lo quiere reemplazar, queda con su «*»: no es un error que haya que avisar.
        if (cambioEnElDisco(editor) && (!reemplazarCambioDeAfuera(editor) || !editor)) {
            todo = false;
            continue;
        }
        QString motivo;
        if (escribirPestana(editor, &motivo))
            continue;
        todo = false;
        if (error)
            *error = quimbal::plataforma::conMotivo(QStringLiteral("No se pudo guardar ") + sinRes(editor->ruta),
                                                    motivo);
    }
    return todo;
}

void PanelCodigo::cerrar(int indice) {
    // Vigilado: mientras la pregunta está abierta, la pestaña puede desaparecer.
    QPointer<EditorTolvo> editor = editorEn(indice);
    if (!editor)
        return;
    if (editor->document()->isModified()) {
        QMessageBox pregunta(QMessageBox::Question, QStringLiteral("Cerrar"),
                             QStringLiteral("¿Guardar los cambios de «%1»?").arg(sinRes(editor->ruta)),
                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        const int respuesta = pregunta.exec();
        if (!editor || (respuesta != QMessageBox::Save && respuesta != QMessageBox::Discard))
            return;
        // Lo que otro guardó después no se pisa sin preguntar; si el chico no quiere, la pestaña
        // queda abierta con lo suyo.
        if (respuesta == QMessageBox::Save && cambioEnElDisco(editor) && (!reemplazarCambioDeAfuera(editor) || !editor))
            return;
        // Si no se pudo escribir, la pestaña queda abierta: cerrarla perdería lo escrito.
        QString motivo;
        if (respuesta == QMessageBox::Save && !escribirPestana(editor, &motivo)) {
            QMessageBox::warning(this, QStringLiteral("Cerrar"),
                                 quimbal::plataforma::conMotivo(
                                     QStringLiteral("No se pudo guardar ") + sinRes(editor->ruta), motivo));
            return;
        }
        indice = pestanas->indexOf(editor);
        if (indice < 0)
            return;
    }
    pestanas->removeTab(indice);
    leidos.remove(editor.data());
    delete editor.data();
    actualizarBarra();
}

void PanelCodigo::actualizarBarra() {
    EditorTolvo* editor = editorActual();
    if (editor) {
        titulo->setText(quimbal::plataforma::textoAcotado(sinRes(editor->ruta)));
        const QTextCursor cursor = editor->textCursor();
        estado->setText(QStringLiteral("Línea %1, Columna %2")
                            .arg(cursor.blockNumber() + 1)
                            .arg(cursor.positionInBlock() + 1));
    } else {
        titulo->setText(QStringLiteral("Ningún código abierto"));
        estado->clear();
    }
    const QSignalBlocker bloqueo(funciones);
    const QString elegida = funciones->currentText();
    funciones->clear();
    funciones->addItem(QStringLiteral("Funciones…"), 0);
    if (editor) {
        const QStringList lineas = editor->toPlainText().split(QLatin1Char('\n'));
        for (int i = 0; i < lineas.size(); ++i) {
            const QRegularExpressionMatch m = patronFuncion().match(lineas[i]);
            if (m.hasMatch())
                funciones->addItem(m.captured(1) + QStringLiteral("()"), i + 1);
        }
    }
    const int indice = funciones->findText(elegida, Qt::MatchExactly | Qt::MatchCaseSensitive);
    funciones->setCurrentIndex(indice >= 0 ? indice : 0);
}

void PanelCodigo::irAFuncion(int indice) {
    EditorTolvo* editor = editorActual();
    const int linea = funciones->itemData(indice).toInt();
    if (!editor || linea <= 0)
        return;
    irALinea(editor, linea);
    editor->setFocus();
}

void PanelCodigo::buscar() {
    EditorTolvo* editor = editorActual();
    const QString texto = busqueda->text();
    if (!editor || texto.isEmpty())
        return;
    if (editor->find(texto))
        return;
    // Una sola vuelta desde el principio.
    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::Start);
    editor->setTextCursor(cursor);
    editor->find(texto);
}

}  // namespace tolvo
