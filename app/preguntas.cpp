/*
 * Counts blocks with their nested ones and asks before work is thrown away. Both public questions
 * word their own text and go through one dialog helper.
 */
#include "app/preguntas.h"

#include <QMessageBox>
#include <QPushButton>

namespace quimbal {

namespace {

bool preguntar(QWidget* padre, const QString& titulo, const QString& texto, const QString& si, const QString& no) {
    QMessageBox pregunta(QMessageBox::Question, titulo, texto, QMessageBox::NoButton, padre);
    QPushButton* tirar = pregunta.addButton(si, QMessageBox::DestructiveRole);
    QPushButton* dejar = pregunta.addButton(no, QMessageBox::RejectRole);
    pregunta.setDefaultButton(dejar);
    pregunta.setEscapeButton(dejar);
    // Blocks until answered, while other events keep running, so callers should look up again
    // anything that may have changed meanwhile. With custom buttons the answer is read from
    // clickedButton.
    pregunta.exec();
    return pregunta.clickedButton() == tirar;
}

}  // namespace

// Counts depth first: one block holding two simple ones gives 1 + 2 = 3. An empty list gives 0,
// which ends the recursion.
int contarBloques(const QList<Bloque>& bloques) {
    int n = 0;
    for (const Bloque& b : bloques)
        n += 1 + contarBloques(b.dentro);
    return n;
}

bool preguntarSiSacarPieza(QWidget* padre, const QString& nombre, int bloques) {
    const QString texto = bloques == 1
        ? QStringLiteral("¿Sacás «%1» del escenario? También se va su bloque, y no se puede recuperar.").arg(nombre)
        : QStringLiteral("¿Sacás «%1» del escenario? También se van sus %2 bloques, y no se pueden recuperar.")
              .arg(nombre)
              .arg(bloques);
    return preguntar(padre, QStringLiteral("Sacar del escenario"), texto,
                     QStringLiteral("🗑  Sí, sacar"), QStringLiteral("↩  No, dejar"));
}

bool preguntarSiTirarBloques(QWidget* padre, int bloques) {
    return preguntar(padre, QStringLiteral("Tirar bloques"),
                     QStringLiteral("¿Tirás estos %1 bloques? No se pueden recuperar.").arg(bloques),
                     QStringLiteral("🗑  Sí, tirarlos"), QStringLiteral("↩  No, dejarlos"));
}

}  // namespace quimbal
