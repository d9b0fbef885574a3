/*
 * Builds a form from a project's current values and, separately, copies the choices back into a
 * project. The constructor only reads the project; accepting or cancelling just closes the dialog
 * with its result, so the caller has to call aplicarA for the choices to take effect. The widgets
 * hold all the state between those two steps.
 */
#include "editor/dialogo_proyecto.h"

#include "modelo/proyecto.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>

namespace tolvo {

namespace {

// The combo is filled in this same order, so an index found here is also the combo's index.
const QList<QSize>& tamanos() {
    static const QList<QSize> lista = {QSize(640, 360), QSize(1152, 648), QSize(1280, 720), QSize(1920, 1080)};
    return lista;
}

QString textoDe(const QSize& s) {
    return QStringLiteral("%1 × %2").arg(s.width()).arg(s.height());
}

}  // namespace

DialogoProyecto::DialogoProyecto(const Proyecto& proyecto, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Configuración del proyecto"));
    auto* forma = new QFormLayout(this);

    nombre = new QLineEdit(proyecto.nombre, this);
    // Del ancho de las listas, un nombre de unas pocas palabras se corría fuera de la caja.
    nombre->setMinimumWidth(nombre->fontMetrics().averageCharWidth() * 40);
    forma->addRow(QStringLiteral("Nombre"), nombre);

    tamano = new QComboBox(this);
    const QSize propio(proyecto.ancho, proyecto.alto);
    for (const QSize& s : tamanos())
        tamano->addItem(textoDe(s), s);
    int actual = tamanos().indexOf(propio);
    // A size outside the list gets its own entry, so opening the dialog doesn't alter it: 800 ×
    // 600 is added fifth and selected at index 4.
    if (actual < 0) {
        tamano->addItem(textoDe(propio), propio);
        actual = tamano->count() - 1;
    }
    tamano->setCurrentIndex(actual);
    forma->addRow(QStringLiteral("Tamaño del juego"), tamano);

    escena = new QComboBox(this);
    for (const QString& archivo : proyecto.archivos())
        if (archivo.endsWith(QLatin1String(".tscn")))
            escena->addItem(archivo);
    const int principal = escena->findText(proyecto.escenaPrincipal, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (principal >= 0)
        escena->setCurrentIndex(principal);
    forma->addRow(QStringLiteral("Escena principal"), escena);

    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Guardar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    forma->addRow(botones);
}

void DialogoProyecto::aplicarA(Proyecto& proyecto) const {
    const QString elegido = nombre->text().trimmed();
    // A name of only spaces trims to empty and leaves the project's name as it was.
    if (!elegido.isEmpty())
        proyecto.nombre = elegido;
    const QSize s = tamano->currentData().toSize();
    proyecto.ancho = s.width();
    proyecto.alto = s.height();
    // The text is empty when no .tscn was listed; the main scene then stays unchanged.
    if (!escena->currentText().isEmpty())
        proyecto.escenaPrincipal = escena->currentText();
}

}  // namespace tolvo
